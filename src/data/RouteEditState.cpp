#include "data/ControlNames.h"
#include "data/RouteEditState.h"

#include "data/Program.h"

namespace data {

void ApplyRouteModel() {
  Program& p = App();
  p.AppendAtEnd = 0;
  p.EditedIsLast = 0;
  ui::Controls& ui = p.Controls;
  ui.SetEnabled(ctl::FormTrasa.CBProjektPZ, true);
  ui.Repaint(ctl::FormTrasa.Window);
  // Item 0 (and no choice) is the linear model, "stałe odległości i kąty".
  const bool spatial = ui.ItemIndex(ctl::FormMain.RGModel) > 0;
  p.RouteModelSpatial = spatial ? 1 : 0;
  ui.SetChecked(ctl::FormTrasa.CBProjektPZ, spatial);
}

}  // namespace data
