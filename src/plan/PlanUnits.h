#pragma once
// The plan's coordinate rule, which every argument of a plan primitive goes through. The file holds
// sheet millimetres at the output scale, so world coordinates (metres) are divided by the plan's
// base scale there; the preview's display list holds metres, so a size given in sheet millimetres
// is multiplied by it there.
#include <cstdint>

namespace view {
class TFormView;
}

namespace profile {
class TProfileSheet;
}

namespace plan {

// k: metres of the world per sheet millimetre (the plan view's BaseHorzScale).
double K(const profile::TProfileSheet& s);
// A world coordinate or size (metres) as the primitives take it: / k in file mode.
double World(const profile::TProfileSheet& s, uint8_t mode, double metres);
// A size defined in sheet millimetres as the primitives take it: x k in preview.
double Size(const profile::TProfileSheet& s, uint8_t mode, double millimetres);
// A label distance kept in a record (sheet millimetres / 10, set when the label was dragged) in
// sheet millimetres; in file mode divided by the plan's PlanScale when "Skala rysunku" is
// "1 : 1000" or "1 : 1", not when it is "wg ustawień".
double StoredDistance(const profile::TProfileSheet& s, uint8_t mode, double field);
// Height and width factor of text style s of the drawing configuration the run reads.
double StyleHeight(const profile::TProfileSheet& s, int style);
double StyleWidth(const profile::TProfileSheet& s, int style);
// The plan sheet's detail level is "Szczegółowy" or "Rzeczywisty".
bool Detailed(const profile::TProfileSheet& s);

}  // namespace plan
