#include "compute/ComparisonLevel.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <optional>
#include <vector>

#include "compute/RouteLevels.h"
#include "data/AuxCursorSet.h"
#include "data/DrawingConfig.h"
#include "data/NumberText.h"
#include "data/Program.h"
#include "data/RowFields.h"
#include "platform/tables/Cursor.h"
#include "platform/tables/Table.h"

namespace compute {

namespace field = data::field;

using tables::Cursor;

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

int32_t ComparisonLevelAt(data::TDP& dp, double chainage) { return ComparisonLevelAt(dp.TerenSpr, chainage); }

// ---------------------------------------------------------------- the profile's level

namespace {

// Whole metres towards zero, held in the range of the row fields.
double WholeMetres(double v) {
  if (!(v == v)) return 0;
  return std::trunc(std::clamp(v, double(std::numeric_limits<int32_t>::min()), double(std::numeric_limits<int32_t>::max())));
}

}  // namespace

int32_t DerivedComparisonLevel(double lowest, double highest, double verticalScale) {
  if (lowest == 0 && highest == 0) return -10;
  const double s = verticalScale >= 1 ? verticalScale / 100 : 1;
  const double f = s >= 1 ? s : std::sqrt(s);
  const double a = WholeMetres(lowest - WrapToStep(lowest, 5 * f) - 5 * f);
  const double b = WholeMetres(highest - WrapToStep(highest, 5 * f) - 10 * f);
  return static_cast<int32_t>(std::min(a, b));
}

ComparisonLevelResult ComputeComparisonLevel(const ComparisonLevelInput& in) {
  ComparisonLevelResult out;
  if (in.EnteredLevel) {
    out.ProfileLevel = WholeMetres(*in.EnteredLevel);
  } else if (in.ProjectWide && !in.MainCollector) {
    out.ProfileLevel = WholeMetres(in.ProjectLevel);
  } else {
    double lo = 0, hi = 0;
    if (!in.TerrainLevels.empty()) {
      const auto [min, max] = std::minmax_element(in.TerrainLevels.begin(), in.TerrainLevels.end());
      lo = *min;
      hi = *max;
    }
    out.ProfileLevel = DerivedComparisonLevel(lo, hi, in.VerticalScale);
  }
  double level = WholeMetres(out.ProfileLevel);
  if (in.WritesProject) out.ProjectLevel = level;
  // Datum changes along the route: above 10 m a new level, else a shift.
  out.RowLevels.reserve(in.DatumEntries.size());
  for (int32_t v : in.DatumEntries) {
    if (v != 0) level = std::abs(static_cast<int64_t>(v)) > 10 ? v : WholeMetres(level + v);
    out.RowLevels.push_back(static_cast<int32_t>(level));
  }
  return out;
}

namespace {

// `held`, when given, receives what each row holds in OODC (nullopt when null), read in the same walk.
ComparisonLevelInput ReadInput(data::Program& p, std::vector<std::optional<double>>* held) {
  Cursor& profile = p.DP->ProfilePom;
  Cursor& project = ProfileProjectRow(p);
  ComparisonLevelInput in;
  tables::Field& entered = profile.Fields(field::RTi);
  if (!entered.IsNull()) in.EnteredLevel = entered.AsFloat();
  in.ProjectWide = p.DrawingConfig->Option(11, 0);
  const int32_t collector = profile.Fields(field::Kolektor).AsInteger();
  in.MainCollector = !(collector > 1 || profile.Fields(field::Profil).AsInteger() > 0);
  in.WritesProject = collector == 1 && profile.Fields(field::Pkt).AsString().empty();
  if (project.Active() && !project.IsEmpty()) {
    in.ProjectLevel = project.Fields(field::RTp).AsFloat();
    in.VerticalScale = project.Fields(field::Y).AsFloat();
  }
  Cursor& rows = p.DP->TrasaAll;
  tables::Field& kind = rows.Fields(field::ID);
  tables::Field& terrain = rows.Fields(field::RTi);
  tables::Field& datum = rows.Fields(field::OtherEnd(field::PZ));
  tables::Field& level = rows.Fields(field::OtherEnd(field::ODC));
  bool counting = false;
  for (rows.First(); !rows.Eof(); rows.Next()) {
    counting = counting || !kind.AsString().empty();
    if (counting) in.TerrainLevels.push_back(terrain.AsFloat());
    in.DatumEntries.push_back(datum.AsInteger());
    if (held) held->push_back(level.IsNull() ? std::nullopt : std::optional<double>(level.AsFloat()));
  }
  return in;
}

void Post(Cursor& c, int fieldIndex, double value, bool integer) {
  tables::Field& f = c.Fields(fieldIndex);
  if (!f.IsNull() && f.AsFloat() == value) return;  // its post would change nothing
  c.Edit();
  try {
    if (integer) f.SetInteger(static_cast<int32_t>(value));
    else f.SetFloat(value);
    c.Post();
  } catch (...) {
    if (c.State() == tables::DataSetState::Edit) c.Cancel();
    throw;
  }
}

void WriteProfileLevels(data::Program& p, const ComparisonLevelResult& r) {
  Post(p.DP->ProfilePom, field::RTp, r.ProfileLevel, false);
  if (r.ProjectLevel) {
    Cursor& project = ProfileProjectRow(p);
    if (project.Active() && !project.IsEmpty()) Post(project, field::RTp, *r.ProjectLevel, false);
    p.DP->ProjektyPom.Refresh();
  }
}

}  // namespace

ComparisonLevelInput ReadComparisonLevelInput(data::Program& p) { return ReadInput(p, nullptr); }

void WriteComparisonLevel(data::Program& p, const ComparisonLevelResult& r) {
  WriteProfileLevels(p, r);
  Cursor& rows = p.DP->TrasaAll;
  size_t i = 0;
  for (rows.First(); !rows.Eof() && i < r.RowLevels.size(); rows.Next(), ++i)
    Post(rows, field::OtherEnd(field::ODC), r.RowLevels[i], true);
  p.DP->TerenSpr.Refresh();
}

void UpdateComparisonLevel(data::Program& p) {
  Cursor& profile = p.DP->ProfilePom;
  if (!profile.Active() || profile.IsEmpty()) return;
  if (RouteLevelState(p).WholeComparisonWalks) {
    WriteComparisonLevel(p, ComputeComparisonLevel(ReadComparisonLevelInput(p)));
    return;
  }
  // One walk reads the rows and what they hold; the rows whose level changes are posted alone,
  // unless the profile's posts changed the rows meanwhile.
  Cursor& rows = p.DP->TrasaAll;
  std::vector<std::optional<double>> held;
  const ComparisonLevelResult r = ComputeComparisonLevel(ReadInput(p, &held));
  const tables::Table* table = rows.Active() ? rows.GetTable() : nullptr;
  const uint64_t version = table ? table->DataVersion() : 0;
  WriteProfileLevels(p, r);
  if (!table || table->DataVersion() != version || held.size() != r.RowLevels.size() ||
      static_cast<size_t>(rows.RecordCount()) != held.size()) {
    WriteComparisonLevel(p, r);
    return;
  }
  for (size_t i = 0; i < held.size(); ++i) {
    if (held[i] && *held[i] == r.RowLevels[i]) continue;
    rows.SetRecNo(static_cast<int>(i + 1));
    const uint64_t before = table->DataVersion();
    Post(rows, field::OtherEnd(field::ODC), r.RowLevels[i], true);
    if (table->DataVersion() != before + 1) {
      // The post changed more than its row: the walk reads what the rows hold now.
      WriteComparisonLevel(p, r);
      return;
    }
  }
  // Where the walk leaves the cursor: past the last row.
  if (held.empty()) {
    rows.First();
  } else {
    rows.Last();
    rows.Next();
  }
  p.DP->TerenSpr.Refresh();
}

}  // namespace compute
