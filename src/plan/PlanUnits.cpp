/*
 * Converts metres and sheet millimetres into what plan primitives take; in either mode one of
 * World and Size passes its value through. With k = 0.5, 10 m becomes 20 in the file and 3 mm
 * becomes 1.5 in the preview.
 */
#include "plan/PlanUnits.h"

#include "cad/DrawingOutput.h"
#include "profile/ProfileSheet.h"
#include "view/FormView.h"

namespace plan {

double K(const profile::TProfileSheet& s) { return s.PlanView.BaseHorzScale; }

double World(const profile::TProfileSheet& s, uint8_t mode, double metres) { return mode ? metres / K(s) : metres; }

double Size(const profile::TProfileSheet& s, uint8_t mode, double millimetres) {
  return mode ? millimetres : millimetres * K(s);
}

double StoredDistance(const profile::TProfileSheet& s, uint8_t mode, double field) {
  // A stored 1.2 means 12 mm; a PlanScale of 2 makes it 6.
  const double d = field * 10;
  if (mode && s.PlanView.Out().Settings.PlanScale != cad::TPlanDrawingScale::AsScreen) return d / s.PlanView.PlanScale;
  return d;
}

double StyleHeight(const profile::TProfileSheet& s, int style) { return s.Style(style).Height; }
double StyleWidth(const profile::TProfileSheet& s, int style) { return s.Style(style).WidthFactor; }

bool Detailed(const profile::TProfileSheet& s) { return s.PlanView.DetailLevel >= 2; }

}  // namespace plan
