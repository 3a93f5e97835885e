#include "data/ControlNames.h"
#include "data/RouteEditState.h"

#include "data/Program.h"

namespace data {

namespace {

void ApplyRouteModelTo(Program& p) {
  p.CarryOver.AppendAtEnd = 0;
  ui::Controls& ui = p.Controls;
  ui.SetEnabled(ctl::FormTrasa.CBProjektPZ, true);
  ui.Repaint(ctl::FormTrasa.Window);
  // Item 0 (and no choice) is the linear model, "stałe odległości i kąty".
  const bool spatial = ui.ItemIndex(ctl::FormMain.RGModel) > 0;
  p.CarryOver.RouteModelSpatial = spatial ? 1 : 0;
  ui.SetChecked(ctl::FormTrasa.CBProjektPZ, spatial);
}

}  // namespace

void ApplyRouteModel(TRouteEdit& edit) {
  edit.EditedIsLast = 0;
  ApplyRouteModelTo(App());
}

void ApplyRouteModel() { ApplyRouteModelTo(App()); }

}  // namespace data
