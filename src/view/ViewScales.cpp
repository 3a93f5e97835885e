// TFormView.SetupScale: the scales of the two sheets for the screen and for a drawing run.
#include <cmath>

#include "data/AuxCursorSet.h"
#include "data/ControlNames.h"
#include "data/Program.h"
#include "data/RowFields.h"
#include "view/FormView.h"

namespace view {

int PlanScreenDenominator(int item) {
  static constexpr int kDenominators[] = {100, 200, 250, 500, 1000, 2000, 5000, 10000};
  return item >= 0 && item < 8 ? kDenominators[item] : 1000;
}

TViewScales PlanScalesFor(int screenItem, bool output, cad::TPlanDrawingScale outputScale) {
  const double screen = PlanScreenDenominator(screenItem) / 1000.0;
  TViewScales s;
  s.BaseHorzScale = screen;
  s.Second = 1 / screen;
  if (!output) return s;
  switch (outputScale) {
    case cad::TPlanDrawingScale::Scale1000: s.BaseHorzScale = 1; break;
    case cad::TPlanDrawingScale::Scale1:
      s.BaseHorzScale = 0.001;
      s.Second /= 1000;
      break;
    case cad::TPlanDrawingScale::AsScreen: break;
  }
  return s;
}

TViewScales ProfileScalesFor(double horizontalDenominator, double verticalDenominator) {
  auto metresPerMm = [](double denominator) {
    return std::isfinite(denominator) && denominator >= 1 ? denominator / 1000 : 0.1;
  };
  return {metresPerMm(horizontalDenominator), metresPerMm(verticalDenominator)};
}

void TFormView::SetupScale(bool output) {
  data::Program& p = data::App();
  if (ViewMode == kPlanViewMode) {
    const int item = p.Controls.ItemIndex(ctl::PlanView.CmBoxSkalaX);
    const int choice = p.Controls.ItemIndex(ctl::FormGDR.RGSkala);
    const auto outputScale = choice >= 0 && choice <= 2 ? static_cast<cad::TPlanDrawingScale>(choice)
                                                        : cad::TPlanDrawingScale::Scale1000;
    const TViewScales s = PlanScalesFor(item, output, outputScale);
    BaseHorzScale = s.BaseHorzScale;
    // The plan has one scale both ways: lengths on the sheet (a segment's room for its labels)
    // and world-size circles (scale mode 10) divide by it, not by the profile's defaults.
    HorzScale = VertScale = s.BaseHorzScale;
    PlanScale = s.Second;
    return;
  }
  tables::Cursor& project = p.DP->ProjektyPom;
  double x = 0, y = 0;
  if (project.Active() && !project.IsEmpty()) {
    x = project.Fields(data::field::X).AsFloat();
    y = project.Fields(data::field::Y).AsFloat();
  }
  const TViewScales s = ProfileScalesFor(x, y);
  BaseHorzScale = s.BaseHorzScale;
  VertScale = s.Second;
}

}  // namespace view
