#include "plan/PlanUnits.h"

#include "cad/DrawingOutput.h"
#include "profile/ProfileSheet.h"
#include "view/FormView.h"

namespace plan {

view::TFormView& PlanView() { return profile::Sheet().PlanView; }

double K() { return PlanView().BaseHorzScale; }

double World(uint8_t mode, double metres) { return mode ? metres / K() : metres; }

double Size(uint8_t mode, double millimetres) { return mode ? millimetres : millimetres * K(); }

double StoredDistance(uint8_t mode, double field) {
  const double d = field * 10;
  if (mode && PlanView().Out().Settings.PlanScale != cad::TPlanDrawingScale::AsScreen) return d / PlanView().PlanScale;
  return d;
}

double StyleHeight(int style) { return profile::Sheet().Style(style).Height; }
double StyleWidth(int style) { return profile::Sheet().Style(style).WidthFactor; }

bool Detailed() { return PlanView().DetailLevel >= 2; }

}  // namespace plan
