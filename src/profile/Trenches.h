#pragma once
// Trenches on the profile: the bedding band under the pipe and the cover band over it, the
// drainage and covering lines, and the trench descriptions, per run of equal descriptions, in
// table row 21 ("Opis wykopu") and as a dimension on the description base line.
#include <cstdint>
#include <string>

namespace profile {

class TProfileSheet;

// The trench's set-backs at a route point (m): a by its outer size _Dx, b by its size _Dn (the
// wall), c its foundation.
struct TTrenchSetBacks {
  double A = 0, B = 0, C = 0;
};
struct TTrenchNode {
  std::string Id;   // ID: "PZ"/"PW" for a route node
  std::string Typ;  // _Typ
  std::string Dn;   // Dn, as entered
  double Dx = 0, Inner = 0, Outer = 0;  // _Dx, _Dn, _Dw
};
// detail: the drawing's detail level (manhole factors from 2 on); setUp: the profile's first row,
// where a gully takes the well factors.
TTrenchSetBacks TrenchSetBacks(const TTrenchNode& node, int detail, bool setUp);

// The x range of a text centred in a cell between x1 and x2 with half the free width (at least
// 0.5 mm) each side; Fits false when the text does not fit.
struct TCellFit {
  bool Fits = false;
  double X1 = 0, X2 = 0;
};
TCellFit FitTextInCell(std::string_view text, double widthFactor, double height, double x1, double x2);

void DrawTrenches(TProfileSheet& s, uint8_t mode, int group, int column);

}  // namespace profile
