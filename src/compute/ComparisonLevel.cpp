#include "compute/ComparisonLevel.h"

#include "data/AuxCursorSet.h"
#include "data/Program.h"
#include "platform/tables/Cursor.h"

namespace compute {

int32_t ComparisonLevelAt(tables::Cursor& rows, double chainage) {
  rows.First();
  if (rows.Eof()) return 0;  // no rows at all
  // Past the last row the cursor stays on it with Eof set; otherwise it stopped on the first row
  // beyond the chainage and steps back (on the first row it stays there).
  while (!rows.Eof() && rows["Mb"].AsFloat() <= chainage + 0.0001) rows.Next();
  if (!rows.Eof()) rows.Prior();
  return rows["OODC"].AsInteger();
}

int32_t ComparisonLevelAt(double chainage) { return ComparisonLevelAt(data::App().DP->TerenSpr, chainage); }

}  // namespace compute
