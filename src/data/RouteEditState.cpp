#include "data/RouteEditState.h"

#include "data/Program.h"

namespace data {

void ApplyRouteModel() {
  Program& p = App();
  p.AppendAtEnd = 0;
  p.EditedIsLast = 0;
  ui::Controls& ui = p.Controls;
  ui.SetEnabled("FormTrasa", "CBProjektPZ", true);
  ui.Repaint("FormTrasa");
  // Item 0 (and no choice) is the linear model, "stałe odległości i kąty".
  const bool spatial = ui.ItemIndex("FormMain", "RGModel") > 0;
  p.RouteModelSpatial = spatial ? 1 : 0;
  ui.SetChecked("FormTrasa", "CBProjektPZ", spatial);
}

}  // namespace data
