#pragma once
// The header column left of the first profile of a row (scale symbol, captions, profile marking,
// comparison level, credit and project lines), the table lines and hectometres of a profile, and
// the values of one point written into the table rows.
#include <cstdint>
#include <string_view>

namespace tables {
class Cursor;
}

namespace profile {

class TProfileSheet;

void DrawProfileHeader(TProfileSheet& s, uint8_t mode, int group, int column, double startOffset, double captionWidth);
void DrawTableGrid(const TProfileSheet& s, uint8_t mode, int group, int column);
// The number of rows 1..n shown.
int CountEnabledTableRows(const TProfileSheet& s, int n);

// The first hectometre mark of a table whose start shows chainage s (m): its number (signed; the
// table writes its absolute value) and its distance from the start (m). Marks follow every 100 m.
struct THectometreStart {
  double Number = 0;
  double Distance = 0;
};
THectometreStart FirstHectometre(double s);

// TTableValueKind bits: 0x1 "Punkty dodatkowe", 0x2 "Uzbr. podziemne", 0x4 "Uzbr. nadziemne",
// 0x8 "Skrzyżowania", 0x10 "Armatura", 0x20 "Rury ochronne".
// pointRow stands on the point's row in the common row layout (Mb, X, Y, RTi, RTp, RN4 by position).
void WriteTableValue(TProfileSheet& s, uint8_t mode, int group, int column, int kind, std::string_view force, double x,
                     double innerDiameter, double outerDiameter, double bedding, tables::Cursor& pointRow,
                     bool withDepths);

}  // namespace profile
