#include "compute/TerrainLevels.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <utility>

#include "compute/RecalcFlags.h"
#include "compute/RouteLevels.h"
#include "compute/SlopeCorridor.h"
#include "data/AuxCursorSet.h"
#include "data/DrawingConfig.h"
#include "data/Program.h"
#include "data/ProfileReaders.h"
#include "data/RowFields.h"
#include "platform/tables/Cursor.h"
#include "platform/ui/Reporter.h"

namespace compute {

namespace field = data::field;

using tables::Cursor;
using tables::Field;

namespace {

constexpr size_t kNone = static_cast<size_t>(-1);

bool Has(const TerrainRow& r, TerrainKind kind) {
  return kind == TerrainKind::Design ? r.HasDesignEntry : r.HasExistingEntry;
}
double Level(const TerrainRow& r, TerrainKind kind) { return kind == TerrainKind::Design ? r.Design : r.Existing; }

// A cursor over the rows that moves as TerenSpr does: Next on the last row and Prior on the first
// stay where they are and set Eof or Bof.
struct Walk {
  const std::vector<TerrainRow>& rows;
  TerrainKind kind;
  int count;
  std::vector<std::string>* stops;
  size_t pos = 0;
  bool eof = false, bof = false;

  bool Here() const { return Has(rows[pos], kind); }
  void Next() {
    if (pos + 1 < rows.size()) {
      ++pos;
      eof = bof = false;
    } else {
      eof = true;
    }
  }
  void Prior() {
    if (pos > 0) {
      --pos;
      eof = bof = false;
    } else {
      bof = true;
    }
  }
  void Stop(std::string_view reason) {
    if (stops) stops->emplace_back(reason);
  }
  // Looks at the current row, then steps; a search that has looked at more than count + 1 rows
  // without an entry stops with its reason.
  bool FindNext() {
    for (long looked = 1;; ++looked) {
      if (Here()) return true;
      if (looked > static_cast<long>(count) + 1) {
        Stop(kTerrainSearchForward);
        return false;
      }
      if (pos + 1 >= rows.size()) {
        eof = true;
        return false;
      }
      Next();
    }
  }
  bool FindPrior() {
    for (long looked = 1;; ++looked) {
      if (Here()) return true;
      if (looked > static_cast<long>(count) + 1) {
        Stop(kTerrainSearchBackward);
        return false;
      }
      if (pos == 0) {
        bof = true;
        return false;
      }
      Prior();
    }
  }
};

double Between(double c1, double z1, double c2, double z2, double x) {
  return c2 - c1 > 0.0001 ? z1 + (z2 - z1) * (x - c1) / (c2 - c1) : z2;
}

// The first index at or after `from` whose prefix maximum lies above x; reach.size() when none.
size_t FirstBeyond(const std::vector<double>& reach, size_t from, double x) {
  auto it = std::upper_bound(reach.begin() + static_cast<std::ptrdiff_t>(std::min(from, reach.size())),
                             reach.end(), x);
  return static_cast<size_t>(it - reach.begin());
}

}  // namespace

// ---------------------------------------------------------------- the walk

TerrainLine::TerrainLine(std::vector<TerrainRow> rows, bool designLikeExisting)
    : rows_(std::move(rows)), designLikeExisting_(designLikeExisting) {}

void TerrainLine::SetLevels(size_t row, double existing, double design) {
  rows_[row].Existing = existing;
  rows_[row].Design = design;
}

double TerrainLine::LevelAt(TerrainKind kind, double x, int count, std::vector<std::string>* stops,
                            size_t standing) const {
  if (rows_.empty()) return 0;
  if (count <= 0) return rows_[std::min(standing, rows_.size() - 1)].Existing;
  const bool design = kind == TerrainKind::Design;
  Walk w{rows_, kind, count, stops};
  // Where the design terrain is not defined, the existing terrain; where the existing terrain
  // has no row to go by, the level of the row the cursor stands on.
  auto notFound = [&] { return design ? LevelAt(TerrainKind::Existing, x, count, stops) : rows_[w.pos].Existing; };

  if (!w.FindNext()) return notFound();
  double m = rows_[w.pos].Mb;
  const double first = Level(rows_[w.pos], kind);
  bool a = true, b = true;  // continuity of the design terrain
  if (!design && x <= m) return first;  // constant before the first entry

  const bool gapRule = design && !designLikeExisting_;
  int steps = 0;
  bool stopped = false;
  while (!w.eof && x >= m && !stopped) {
    if (gapRule) {
      w.Next();
      if (!w.Here()) {
        w.Next();
        if (!w.eof && !w.Here()) a = b = false;  // two rows without an entry break the line
      }
      if (w.Here()) {
        if (a) b = true;
        if (!b) a = true;
      }
    } else {
      w.Next();
      if (!w.FindNext()) {
        w.FindPrior();
        stopped = true;
      }
    }
    m = rows_[w.pos].Mb;
    ++steps;
  }
  if (gapRule && !(a && b)) return notFound();
  if (steps == 0) return notFound();
  if (x >= m) return design ? notFound() : rows_[w.pos].Existing;  // constant after the last entry

  w.Prior();
  double c1, z1;
  if (w.FindPrior()) {
    c1 = rows_[w.pos].Mb;
    z1 = Level(rows_[w.pos], kind);
    w.Next();
    // Past the last design entry the design terrain is not defined. (Else the line would run on
    // to the level the last row happens to hold, which a pass itself rewrites: a second pass
    // would change what the first wrote.)
    if (!w.FindNext() && design) return notFound();
  } else {
    w.Next();
    w.FindNext();
    c1 = rows_[w.pos].Mb;
    z1 = Level(rows_[w.pos], kind);
  }
  return Between(c1, z1, rows_[w.pos].Mb, Level(rows_[w.pos], kind), x);
}

// ---------------------------------------------------------------- the index

// The walk of LevelAt visits the rows with entries in order (the existing terrain, and the design
// terrain without the gap rule) or a fixed sequence of rows (the gap rule steps one row, or two
// over a row without an entry, whatever x is). Only where it stops depends on x: at the first
// visited row beyond x. The index keeps the visited rows with the running maximum of their
// chainages, so that a binary search finds that row, and the rows with entries on either side of
// every row for the interpolation.
void TerrainLine::BuildIndex() const {
  if (indexed_) return;
  indexed_ = true;
  const size_t n = rows_.size();
  for (size_t i = 0; i < n; ++i) {
    if (rows_[i].HasExistingEntry) existingRows_.push_back(i);
    if (rows_[i].HasDesignEntry) designRows_.push_back(i);
  }
  auto reachOf = [&](const std::vector<size_t>& visited, std::vector<double>& reach) {
    double top = -INFINITY;
    for (size_t i : visited) reach.push_back(top = std::max(top, rows_[i].Mb));
  };
  reachOf(existingRows_, existingReach_);
  reachOf(designRows_, designReach_);

  designBefore_.assign(n, kNone);
  designAfter_.assign(n, kNone);
  for (size_t i = 0, last = kNone; i < n; ++i) designBefore_[i] = last = rows_[i].HasDesignEntry ? i : last;
  for (size_t i = n, next = kNone; i-- > 0;) designAfter_[i] = next = rows_[i].HasDesignEntry ? i : next;

  if (designRows_.empty()) return;
  // The gap rule's walk, as LevelAt takes it, up to the end of the rows.
  WalkState s;
  s.pos = designRows_.front();
  s.m = rows_[s.pos].Mb;
  designWalk_.push_back(s);
  auto has = [&](size_t i) { return rows_[i].HasDesignEntry; };
  while (!s.eof) {
    auto next = [&] {
      if (s.pos + 1 < n) ++s.pos;
      else s.eof = true;
    };
    next();
    if (!has(s.pos)) {
      const bool wasEof = s.eof;
      next();
      if (!wasEof && !s.eof && !has(s.pos)) s.a = s.b = false;
    }
    if (has(s.pos)) {
      if (s.a) s.b = true;
      if (!s.b) s.a = true;
    }
    s.m = rows_[s.pos].Mb;
    designWalk_.push_back(s);
  }
  double top = -INFINITY;
  for (const WalkState& w : designWalk_) designWalkReach_.push_back(top = std::max(top, w.m));
}

double TerrainLine::Interpolate(size_t from, size_t to, TerrainKind kind, double x) const {
  return Between(rows_[from].Mb, Level(rows_[from], kind), rows_[to].Mb, Level(rows_[to], kind), x);
}

double TerrainLine::IndexedExisting(double x) const {
  const std::vector<size_t>& e = existingRows_;
  if (e.empty()) return rows_.back().Existing;  // the search ran to the last row
  if (x <= rows_[e.front()].Mb) return rows_[e.front()].Existing;
  const size_t k = FirstBeyond(existingReach_, 1, x);
  if (k == e.size()) return rows_[e.back()].Existing;
  return Interpolate(e[k - 1], e[k], TerrainKind::Existing, x);
}

double TerrainLine::IndexedDesign(double x) const {
  const std::vector<size_t>& e = designRows_;
  if (e.empty() || x < rows_[e.front()].Mb) return IndexedExisting(x);
  if (designLikeExisting_) {
    const size_t k = FirstBeyond(designReach_, 1, x);
    if (k == e.size()) return IndexedExisting(x);
    return Interpolate(e[k - 1], e[k], TerrainKind::Design, x);
  }
  size_t k = FirstBeyond(designWalkReach_, 1, x);
  if (k == designWalk_.size()) k = designWalk_.size() - 1;  // the walk ended at the last row
  const WalkState& s = designWalk_[k];
  if (!(s.a && s.b) || x >= s.m) return IndexedExisting(x);
  // Back one row to the entry before, then forward to the entry after it (the last row when none).
  const size_t back = s.pos > 0 ? s.pos - 1 : 0;
  const size_t from = designBefore_[back];
  const size_t n = rows_.size();
  auto entryFrom = [&](size_t i) { return designAfter_[i] == kNone ? n - 1 : designAfter_[i]; };
  if (from == kNone) {
    // The backward search ran to the first row; one row on, the next entry gives the level.
    return rows_[entryFrom(std::min<size_t>(1, n - 1))].Design;
  }
  const size_t to = designAfter_[std::min(from + 1, n - 1)];
  if (to == kNone) return IndexedExisting(x);  // past the last design entry
  return Interpolate(from, to, TerrainKind::Design, x);
}

double TerrainLine::IndexedLevelAt(TerrainKind kind, double x) const {
  if (rows_.empty()) return 0;
  BuildIndex();
  return kind == TerrainKind::Design ? IndexedDesign(x) : IndexedExisting(x);
}

// ---------------------------------------------------------------- the pass

std::vector<TerrainLevelPair> RouteTerrainPass(const std::vector<TerrainRow>& rows, bool designLikeExisting,
                                               bool keepFirstRow, int count, std::vector<std::string>* stops,
                                               size_t standing) {
  const size_t n = rows.size();
  std::vector<TerrainLevelPair> out(n);
  if (n == 0) return out;
  TerrainLine line(rows, designLikeExisting);
  // A count that bounds no search lets the index stand in for the walks.
  const bool indexed = count > 0 && static_cast<long>(count) + 1 >= static_cast<long>(n);
  auto at = [&](TerrainKind kind, double x) {
    return indexed ? line.IndexedLevelAt(kind, x) : line.LevelAt(kind, x, count, stops, standing);
  };
  const bool anyDesign = std::any_of(rows.begin(), rows.end(), [](const TerrainRow& r) { return r.HasDesignEntry; });
  for (size_t i = 0; i < n; ++i) {
    const TerrainRow& r = rows[i];
    if (i == 0 && keepFirstRow) {
      out[0] = {r.Existing, r.Design};
      continue;
    }
    const double existing = r.HasExistingEntry ? r.ExistingEntry : at(TerrainKind::Existing, r.Mb);
    double design;
    if (r.HasDesignEntry) design = r.DesignEntry;
    else if (i == 0 || anyDesign) design = at(TerrainKind::Design, r.Mb);
    else design = existing;
    out[i] = {existing, design};
    // Posted: the rows after it read its new levels.
    line.SetLevels(i, existing, design);
  }
  return out;
}

// ---------------------------------------------------------------- on the cursors

namespace {

bool DesignLikeExisting(const data::Program& p) { return p.DrawingConfig->Option(11, 7); }

// The first row of a branch with a connection point is its parent's point: it keeps its levels.
bool ConnectedBranch(data::TDP& dp) {
  Cursor& profile = dp.ProfilePom;
  return profile.Active() && !profile.IsEmpty() && !profile.Fields(field::Pkt).AsString().empty() &&
         profile.Fields(field::Profil).AsInteger() != 0;
}

TerrainKind KindOf(std::string_view kind) { return kind == "TP" ? TerrainKind::Design : TerrainKind::Existing; }

void ShowStops(ui::Reporter& report, const std::vector<std::string>& stops) {
  for (const std::string& reason : stops) StopComputation(report, reason);
}

// The index among the rows read of the row that `c` stands on; the last row when none.
size_t StandingRow(Cursor& c, const std::vector<size_t>& tableRows) {
  if (!c.Active() || c.IsEmpty()) return kNone;
  const size_t at = c.RowIndex();
  for (size_t i = 0; i < tableRows.size(); ++i)
    if (tableRows[i] == at) return i;
  return kNone;
}

std::vector<TerrainRow> ReadRows(Cursor& c, std::vector<size_t>* tableRows) {
  std::vector<TerrainRow> rows;
  if (!c.Active()) return rows;
  Field& mb = c.Fields(field::Mb);
  Field& rti = c.Fields(field::RTi);
  Field& rtp = c.Fields(field::RTp);
  Field& orti = c.Fields(field::OtherEnd(field::RTi));
  Field& ortp = c.Fields(field::OtherEnd(field::RTp));
  for (c.First(); !c.Eof(); c.Next()) {
    TerrainRow r;
    r.Mb = mb.AsFloat();
    r.HasExistingEntry = !orti.IsNull();
    r.HasDesignEntry = !ortp.IsNull();
    r.ExistingEntry = orti.AsFloat();
    r.DesignEntry = ortp.AsFloat();
    r.Existing = rti.AsFloat();
    r.Design = rtp.AsFloat();
    rows.push_back(r);
    if (tableRows) tableRows->push_back(c.RowIndex());
  }
  return rows;
}

// Writes the levels into the row the cursor stands on; a row that already has them is left as it
// is (its post would change nothing).
void WriteLevels(Cursor& row, double existing, double design) {
  Field& rti = row.Fields(field::RTi);
  Field& rtp = row.Fields(field::RTp);
  if (!rti.IsNull() && !rtp.IsNull() && rti.AsFloat() == existing && rtp.AsFloat() == design) return;
  row.Edit();
  try {
    rti.SetFloat(existing);
    rtp.SetFloat(design);
    row.Post();
  } catch (...) {
    if (row.State() == tables::DataSetState::Edit) row.Cancel();
    throw;
  }
}

void WriteOne(Cursor& row, int fieldIndex, double value) {
  row.Edit();
  try {
    row.Fields(fieldIndex).SetFloat(value);
    row.Post();
  } catch (...) {
    if (row.State() == tables::DataSetState::Edit) row.Cancel();
    throw;
  }
}

void MarkTerrainEdit(TRecalcFlags& f) {
  f.TerrainChanged = f.DescriptionChanged = f.LevelChanged = 1;
}

}  // namespace

std::vector<TerrainRow> ReadTerrainRows(Cursor& rows) { return ReadRows(rows, nullptr); }

bool StopComputation(ui::Reporter& report, std::string_view reason) {
  report.Show(
      ui::Message::Box("Kontrolowane przerwanie obliczeń", reason, "Należy sprawdzić poprawność danych!", true));
  return true;
}

namespace {

bool FindEnteredTerrain(data::TDP& dp, ui::Reporter& report, std::string_view kind, int count, bool forward) {
  Cursor& c = dp.TerenSpr;
  if (!c.Active() || c.IsEmpty()) return false;
  Field& entry = c.Fields(kind == "TP" ? field::OtherEnd(field::RTp) : field::OtherEnd(field::RTi));
  for (long looked = 1;; ++looked) {
    if (!entry.IsNull()) return true;
    if (looked > static_cast<long>(count) + 1) {
      StopComputation(report, forward ? kTerrainSearchForward : kTerrainSearchBackward);
      return false;
    }
    if (forward) c.Next();
    else c.Prior();
    if (forward ? c.Eof() : c.Bof()) return false;
  }
}

}  // namespace

bool FindNextEnteredTerrain(data::TDP& dp, ui::Reporter& report, std::string_view kind, int count) {
  return FindEnteredTerrain(dp, report, kind, count, true);
}
bool FindPriorEnteredTerrain(data::TDP& dp, ui::Reporter& report, std::string_view kind, int count) {
  return FindEnteredTerrain(dp, report, kind, count, false);
}

double TerrainLevelAt(data::Program& p, ui::Reporter& report, int count, std::string_view kind, double chainage) {
  Cursor& terrain = p.DP->TerenSpr;
  if (!terrain.Active() || terrain.IsEmpty()) return 0;
  if (count <= 0) return terrain.Fields(field::RTi).AsFloat();  // the row it stands on
  const TerrainLine line(ReadRows(terrain, nullptr), DesignLikeExisting(p));
  std::vector<std::string> stops;
  const double level = line.LevelAt(KindOf(kind), chainage, count, &stops);
  ShowStops(report, stops);
  return level;
}

namespace {

// The levels of an appended last row when every other row lies at or before its chainage and no
// search can stop (count reaches over every row), or nullopt. Then the searches from the last
// row end beyond every row, so the existing terrain there is the level held by the last row with
// an entry (by the first when that one lies at the same chainage; the last row's own level when
// no row has an entry), and the design terrain, without an entry of its own, follows the existing
// terrain. Reads the chainages and the leading rows up to the first entry, then steps back from
// the end to the last entry, in place of reading every row's levels.
std::optional<TerrainLevelPair> AppendedRowLevels(Cursor& rows, int count) {
  if (count <= 0 || !rows.Active()) return std::nullopt;
  Field& mb = rows.Fields(field::Mb);
  Field& rti = rows.Fields(field::RTi);
  Field& orti = rows.Fields(field::OtherEnd(field::RTi));
  Field& ortp = rows.Fields(field::OtherEnd(field::RTp));
  long n = 0;
  double before = -INFINITY, x = 0;  // the highest chainage before the current row; its chainage
  std::optional<std::pair<double, double>> firstEntry;  // its chainage and level
  for (rows.First(); !rows.Eof(); rows.Next(), ++n) {
    if (n > 0) before = std::max(before, x);
    x = mb.AsFloat();
    if (!firstEntry && !orti.IsNull()) firstEntry.emplace(x, rti.AsFloat());
  }
  if (n == 0 || before > x || static_cast<long>(count) + 1 < n) return std::nullopt;
  rows.Last();
  double existing = rti.AsFloat();
  if (firstEntry && x <= firstEntry->first) {
    existing = firstEntry->second;
  } else if (firstEntry) {
    while (orti.IsNull()) rows.Prior();  // ends on an entry: the first one lies before
    existing = rti.AsFloat();
    rows.Last();
  }
  TerrainLevelPair out{existing, existing};
  if (!orti.IsNull()) out.Existing = orti.AsFloat();
  if (!ortp.IsNull()) out.Design = ortp.AsFloat();
  return out;
}

}  // namespace

void UpdateRouteTerrainLevels(data::Program& p, ui::Reporter& report, int count, bool all) {
  data::TDP& dp = *p.DP;
  Cursor& rows = dp.TrasaAll;
  rows.Refresh();
  dp.TerenSpr.Refresh();
  const bool designLikeExisting = DesignLikeExisting(p);
  std::vector<size_t> tableRows;
  if (p.CarryOver.AppendAtEnd) {
    // Only the appended row; the full pass runs once the append ends.
    std::optional<TerrainLevelPair> tail;
    if (!RouteLevelState(p).WholeLevelWalks) tail = AppendedRowLevels(rows, count);
    std::vector<TerrainRow> read;
    if (tail) WriteLevels(rows, tail->Existing, tail->Design);  // on the last row
    else read = ReadRows(rows, &tableRows);
    if (!read.empty()) {
      const size_t standing = StandingRow(dp.TerenSpr, tableRows);
      const TerrainRow last = read.back();
      const TerrainLine line(std::move(read), designLikeExisting);
      std::vector<std::string> stops;
      const double existing = last.HasExistingEntry
                                  ? last.ExistingEntry
                                  : line.LevelAt(TerrainKind::Existing, last.Mb, count, &stops, standing);
      const double design = last.HasDesignEntry ? last.DesignEntry
                                                : line.LevelAt(TerrainKind::Design, last.Mb, count, &stops, standing);
      ShowStops(report, stops);
      rows.Last();
      WriteLevels(rows, existing, design);
    }
  }
  if (all || !p.CarryOver.AppendAtEnd) {
    tableRows.clear();
    const std::vector<TerrainRow> read = ReadRows(rows, &tableRows);
    std::vector<std::string> stops;
    const bool keepFirst = ConnectedBranch(dp);
    const std::vector<TerrainLevelPair> levels =
        RouteTerrainPass(read, designLikeExisting, keepFirst, count, &stops, StandingRow(dp.TerenSpr, tableRows));
    ShowStops(report, stops);
    size_t i = 0;
    for (rows.First(); !rows.Eof() && i < levels.size(); rows.Next(), ++i)
      if (i > 0 || !keepFirst) WriteLevels(rows, levels[i].Existing, levels[i].Design);
  }
  for (Cursor* c : {&dp.TrasaPom, &dp.TrasaSpr, &dp.TerenSpr, &dp.TerenPom, &dp.WykopyPom})
    if (c->Active()) c->Refresh();
}

void UpdateNodeExistingTerrain(data::Program& p, TRecalcFlags& recalc, ui::Reporter& report, int count) {
  MarkTerrainEdit(recalc);
  Cursor& node = p.DP->TrasaPom;
  if (!node.Active() || node.IsEmpty()) return;
  Field& entry = node.Fields(field::OtherEnd(field::RTi));
  const double level =
      entry.IsNull() ? TerrainLevelAt(p, report, count, "TI", node.Fields(field::Mb).AsFloat()) : entry.AsFloat();
  WriteOne(node, field::RTi, level);
  UpdateNodeDesignTerrain(p, recalc, report, count);
}

void UpdateNodeDesignTerrain(data::Program& p, TRecalcFlags& recalc, ui::Reporter& report, int count) {
  MarkTerrainEdit(recalc);
  Cursor& node = p.DP->TrasaPom;
  if (!node.Active() || node.IsEmpty()) return;
  Field& entry = node.Fields(field::OtherEnd(field::RTp));
  const double level =
      entry.IsNull() ? TerrainLevelAt(p, report, count, "TP", node.Fields(field::Mb).AsFloat()) : entry.AsFloat();
  WriteOne(node, field::RTp, level);
}

bool RunMarkerBefore(data::TDP& dp, double chainage) {
  if (data::ProfileCalcDirection() == "K") return true;
  // A cursor walk on purpose: the edit goes on from the node where it stops.
  Cursor& nodes = dp.TrasaPom;
  if (!nodes.Active()) return false;
  Field& mb = nodes.Fields(field::Mb);
  Field& slope = nodes.Fields(field::OtherEnd(field::RC3));
  for (nodes.First(); !nodes.Eof() && mb.AsFloat() < chainage; nodes.Next()) {
    std::string entry = slope.AsString();
    const size_t start = entry.find_first_not_of(' ');
    if (start != std::string::npos && IsRunMarker(std::string_view(entry).substr(start))) return true;
  }
  return false;
}

}  // namespace compute
