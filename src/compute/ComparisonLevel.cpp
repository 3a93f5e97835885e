#include "compute/ComparisonLevel.h"

#include <cmath>
#include <limits>
#include <vector>

#include "data/AuxCursorSet.h"
#include "data/Program.h"
#include "data/RowFields.h"
#include "platform/tables/Cursor.h"

namespace compute {

namespace field = data::field;

namespace {

// A chainage key at or below x metres (x x 100, rounded down, held in the key field's range).
int64_t KeyAtOrBelow(double x) {
  const long double k = std::floor(static_cast<long double>(x) * 100.0L);
  if (!(k > std::numeric_limits<int32_t>::min())) return std::numeric_limits<int32_t>::min();
  if (k >= std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
  return static_cast<int64_t>(k);
}

}  // namespace

bool ComparisonRowApplies(double rowChainage, double chainage) { return rowChainage <= chainage + 0.0001; }

// A profile's rows come in chainage order (its first row, then by the chainage key of their node
// and by chainage), so the rows that apply at a chainage are a leading run. A key seek lands near
// the run's end and a few steps either way find the last row of it, where a walk from the first
// row would stop; the cursor flags end as that walk leaves them.
int32_t ComparisonLevelAt(tables::Cursor& rows, double chainage) {
  tables::Field& mb = rows.Fields(field::Mb);
  auto applies = [&] { return ComparisonRowApplies(mb.AsFloat(), chainage); };
  rows.First();
  if (rows.Eof()) return 0;  // no rows at all
  tables::Field& level = rows.Fields(field::OtherEnd(field::ODC));
  if (!applies()) {
    rows.Prior();  // on the first row with Bof set
    return level.AsInteger();
  }
  const size_t first = rows.RowIndex();
  rows.Last();
  if (applies()) {
    // The walk ran past the last row: Eof set (as Last leaves it), and Bof still set when the
    // first row is the only one.
    if (rows.RowIndex() == first) {
      rows.First();
      rows.Next();
    }
    return level.AsInteger();
  }
  // The first row applies and the last does not: the seek on the last row's profile, Wersja,
  // Obiekt and the chainage key finds the first row that does not, and the cursor steps back.
  std::vector<tables::Value> key;
  key.reserve(7);
  for (int f = field::Projekt; f <= field::Obiekt; ++f) key.emplace_back(int64_t(rows.Fields(f).AsInteger()));
  key.emplace_back(KeyAtOrBelow(chainage));
  rows.FindNearest(key);
  if (applies()) {
    do rows.Next();
    while (applies());  // the last row does not apply: this ends before Eof
  } else {
    for (rows.Prior(); !rows.Bof() && !applies(); rows.Prior()) {
    }
    rows.Next();
  }
  rows.Prior();
  return level.AsInteger();
}

int32_t ComparisonLevelAt(double chainage) { return ComparisonLevelAt(data::App().DP->TerenSpr, chainage); }

}  // namespace compute
