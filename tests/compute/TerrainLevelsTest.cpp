// Terrain levels along a profile: the walk over the rows with entries (the edge cases of the
// interpolation, the gap rule of the design terrain, the search guard), the one-sweep pass held to
// a literal rescan per row, and the operations on the cursors (the whole profile, an appended
// row, the edited node, the run-marker test).
#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "LabelsFixture.h"
#include "compute/RecalcFlags.h"
#include "compute/TerrainLevels.h"
#include "data/AuxCursorSet.h"
#include "data/MainCursorSet.h"
#include "data/ProfileReaders.h"
#include "data/Program.h"
#include "platform/ui/HeadlessShell.h"

namespace {

using compute::RouteTerrainPass;
using compute::TerrainKind;
using compute::TerrainLevelPair;
using compute::TerrainLine;
using compute::TerrainRow;

constexpr double kStale = 999;  // a level left from earlier that no search may read

TerrainRow Row(double mb, std::optional<double> existing, std::optional<double> design = std::nullopt,
               double stale = kStale) {
  TerrainRow r;
  r.Mb = mb;
  r.HasExistingEntry = existing.has_value();
  r.HasDesignEntry = design.has_value();
  r.ExistingEntry = existing.value_or(0);
  r.DesignEntry = design.value_or(0);
  r.Existing = existing.value_or(stale);
  r.Design = design.value_or(stale);
  return r;
}

// ---------------------------------------------------------------- the walk

struct LevelCase {
  const char* what;
  std::vector<TerrainRow> rows;
  bool designLikeExisting;
  TerrainKind kind;
  double x;
  double expected;
};

// Existing terrain 10 at 0 rising to 14 at 40 in the design cases below.
const std::vector<TerrainRow> kDesign124 = {Row(0, 10, 50), Row(10, {}, 52), Row(20, {}), Row(30, {}, 56),
                                            Row(40, 14)};
const std::vector<TerrainRow> kDesign125 = {Row(0, 10, 50), Row(10, {}, 52), Row(20, {}), Row(30, {}),
                                            Row(40, 14, 58)};
// A break (rows 2, 3 without entry), then entries at 30, 40 and 50, and a last row without.
const std::vector<TerrainRow> kDesignBreak = {Row(0, 10, 50), Row(10, {}),     Row(20, {}),    Row(30, {}, 53),
                                              Row(40, {}, 54), Row(50, {}, 55), Row(60, 16)};

TEST(TerrainLineTest, LevelsAlongTheRowsWithEntries) {
  const std::vector<TerrainRow> existing = {Row(0, 100), Row(20, {}), Row(50, 102), Row(70, {})};
  const std::vector<TerrainRow> close = {Row(0, 100), Row(10, 101), Row(10.00005, 103), Row(20, 104)};
  const LevelCase cases[] = {
      {"existing: between the entries", existing, false, TerrainKind::Existing, 20, 100.8},
      {"existing: before the first entry", existing, false, TerrainKind::Existing, -5, 100},
      {"existing: at the first entry", existing, false, TerrainKind::Existing, 0, 100},
      {"existing: at the last entry", existing, false, TerrainKind::Existing, 50, 102},
      {"existing: after the last entry", existing, false, TerrainKind::Existing, 70, 102},
      {"no design entry: the existing terrain", existing, false, TerrainKind::Design, 35, 101.4},
      {"entries 0.00005 apart: the second one's", close, false, TerrainKind::Existing, 10.00002, 103},
      {"one row without design entry is bridged", kDesign124, false, TerrainKind::Design, 20, 54},
      {"design: between the first two entries", kDesign124, false, TerrainKind::Design, 5, 51},
      {"design: past its last entry, the existing", kDesign124, false, TerrainKind::Design, 35, 13.5},
      {"design: before its first entry, the existing", kDesign124, false, TerrainKind::Design, -5, 10},
      {"two rows without entry break the design terrain", kDesign125, false, TerrainKind::Design, 15, 11.5},
      {"... all the way to the next entry", kDesign125, false, TerrainKind::Design, 35, 13.5},
      {"... still defined before the gap", kDesign125, false, TerrainKind::Design, 5, 51},
      {"bit 128: interpolated across the gap", kDesign125, true, TerrainKind::Design, 25, 55},
      {"bit 128: past the last entry, the existing", kDesign125, true, TerrainKind::Design, 45, 14},
      {"after a break, not before the first entry", kDesignBreak, false, TerrainKind::Design, 25, 12.5},
      {"after a break, defined from the first entry", kDesignBreak, false, TerrainKind::Design, 35, 53.5},
      {"after a break, between the next entries", kDesignBreak, false, TerrainKind::Design, 45, 54.5},
      {"after a break, past the last entry", kDesignBreak, false, TerrainKind::Design, 55, 15.5},
  };
  for (const auto& c : cases) {
    const TerrainLine line(c.rows, c.designLikeExisting);
    const int count = static_cast<int>(c.rows.size());
    std::vector<std::string> stops;
    EXPECT_NEAR(line.LevelAt(c.kind, c.x, count, &stops), c.expected, 1e-9) << c.what;
    EXPECT_TRUE(stops.empty()) << c.what;
    EXPECT_NEAR(line.IndexedLevelAt(c.kind, c.x), c.expected, 1e-9) << c.what << " (indexed)";
  }
}

TEST(TerrainLineTest, WithoutEntriesTheLevelOfTheLastRowLookedAt) {
  const std::vector<TerrainRow> rows = {Row(0, {}, {}, 5), Row(10, {}, {}, 6), Row(20, {}, {}, 7)};
  const TerrainLine line(rows, false);
  for (double x : {-1.0, 0.0, 15.0, 99.0}) {
    EXPECT_EQ(line.LevelAt(TerrainKind::Existing, x, 3, nullptr), 7) << x;
    EXPECT_EQ(line.LevelAt(TerrainKind::Design, x, 3, nullptr), 7) << x;
    EXPECT_EQ(line.IndexedLevelAt(TerrainKind::Design, x), 7) << x;
  }
  // A count of 0: the row the cursor stands on; no rows: 0.
  EXPECT_EQ(line.LevelAt(TerrainKind::Existing, 15, 0, nullptr, 1), 6);
  EXPECT_EQ(TerrainLine({}, false).LevelAt(TerrainKind::Design, 15, 3, nullptr), 0);
}

// Every search is bounded by the row count taken before it: a count smaller than the rows stops
// the search with the reason of its direction, and the walk goes on with what it has.
TEST(TerrainLineTest, SearchesLookingBeyondTheCountStop) {
  {
    const std::vector<TerrainRow> rows = {Row(0, {}, {}, 1), Row(10, {}, {}, 2), Row(20, {}, {}, 3), Row(30, 104)};
    std::vector<std::string> stops;
    // Rows 1 to 3 looked at with a count of 1: the search stops on the third, whose level is used.
    EXPECT_EQ(TerrainLine(rows, false).LevelAt(TerrainKind::Existing, 30, 1, &stops), 3);
    EXPECT_EQ(stops, std::vector<std::string>{std::string(compute::kTerrainSearchForward)});
  }
  {
    const std::vector<TerrainRow> rows = {Row(0, 100), Row(10, {}), Row(20, {}), Row(30, {}), Row(40, {}),
                                          Row(50, 105)};
    std::vector<std::string> stops;
    TerrainLine(rows, false).LevelAt(TerrainKind::Existing, 45, 1, &stops);
    EXPECT_EQ(stops, (std::vector<std::string>{std::string(compute::kTerrainSearchForward),
                                               std::string(compute::kTerrainSearchBackward)}));
  }
}

// ---------------------------------------------------------------- the pass

std::vector<TerrainRow> RandomRows(std::mt19937& rng, size_t n) {
  std::uniform_real_distribution<double> gap(0.5, 20), level(90, 110);
  std::uniform_int_distribution<int> pick(0, 99);
  std::vector<TerrainRow> rows;
  double mb = 0;
  for (size_t i = 0; i < n; ++i) {
    TerrainRow r;
    r.Mb = mb;
    r.HasExistingEntry = pick(rng) < 30;
    r.HasDesignEntry = pick(rng) < 55;  // gaps of none, one, two and more rows
    r.ExistingEntry = level(rng);
    r.DesignEntry = level(rng);
    // Mostly levels that agree with their entries, some left from an earlier state.
    r.Existing = r.HasExistingEntry && pick(rng) < 80 ? r.ExistingEntry : level(rng);
    r.Design = r.HasDesignEntry && pick(rng) < 80 ? r.DesignEntry : level(rng);
    rows.push_back(r);
    const int step = pick(rng);
    mb += step < 5 ? 0.00005 : step < 8 ? 0 : gap(rng);  // a few rows (almost) at one chainage
  }
  return rows;
}

// The pass row by row: each row's levels from the walk over the rows, the rows before it already
// carrying their new levels.
std::vector<TerrainLevelPair> RescanPerRow(const std::vector<TerrainRow>& rows, bool designLikeExisting,
                                           bool keepFirst) {
  TerrainLine line(rows, designLikeExisting);
  const int count = static_cast<int>(rows.size());
  bool anyDesign = false;
  for (const TerrainRow& r : rows) anyDesign = anyDesign || r.HasDesignEntry;
  std::vector<TerrainLevelPair> out;
  for (size_t i = 0; i < rows.size(); ++i) {
    const TerrainRow& r = rows[i];
    if (i == 0 && keepFirst) {
      out.push_back({r.Existing, r.Design});
      continue;
    }
    const double e = r.HasExistingEntry ? r.ExistingEntry : line.LevelAt(TerrainKind::Existing, r.Mb, count, nullptr);
    const double d = r.HasDesignEntry          ? r.DesignEntry
                     : (i == 0 || anyDesign) ? line.LevelAt(TerrainKind::Design, r.Mb, count, nullptr)
                                             : e;
    out.push_back({e, d});
    line.SetLevels(i, e, d);
  }
  return out;
}

TEST(RouteTerrainPassTest, OneSweepGivesWhatARescanPerRowGives) {
  std::mt19937 rng(2024);
  for (int trial = 0; trial < 400; ++trial) {
    const std::vector<TerrainRow> rows = RandomRows(rng, 1 + trial % 45);
    const bool designLikeExisting = trial % 3 == 0, keepFirst = trial % 5 == 0;
    const std::vector<TerrainLevelPair> swept =
        RouteTerrainPass(rows, designLikeExisting, keepFirst, static_cast<int>(rows.size()), nullptr);
    const std::vector<TerrainLevelPair> rescanned = RescanPerRow(rows, designLikeExisting, keepFirst);
    ASSERT_EQ(swept.size(), rescanned.size());
    for (size_t i = 0; i < rows.size(); ++i) {
      ASSERT_EQ(swept[i].Existing, rescanned[i].Existing) << "trial " << trial << " row " << i;
      ASSERT_EQ(swept[i].Design, rescanned[i].Design) << "trial " << trial << " row " << i;
    }
  }
}

TEST(RouteTerrainPassTest, RowsWithoutDesignEntriesTakeTheirExistingTerrain) {
  const std::vector<TerrainRow> rows = {Row(0, 100), Row(10, {}), Row(20, 102), Row(30, {})};
  const std::vector<TerrainLevelPair> levels = RouteTerrainPass(rows, false, false, 4, nullptr);
  const double expected[] = {100, 101, 102, 102};
  for (size_t i = 0; i < rows.size(); ++i) {
    EXPECT_NEAR(levels[i].Existing, expected[i], 1e-12) << i;
    EXPECT_EQ(levels[i].Design, levels[i].Existing) << i;
  }
  // The first row of a branch with a connection point keeps what it has.
  const std::vector<TerrainLevelPair> kept = RouteTerrainPass(rows, false, true, 4, nullptr);
  EXPECT_EQ(kept[0].Existing, 100);
  EXPECT_EQ(kept[0].Design, kStale);
}

// A pass reads what it wrote itself: run twice, it changes nothing the second time (the rows with
// entries carrying their entries, as every edit leaves them).
TEST(RouteTerrainPassTest, ASecondPassChangesNothing) {
  std::mt19937 rng(77);
  for (int trial = 0; trial < 200; ++trial) {
    std::vector<TerrainRow> rows = RandomRows(rng, 2 + trial % 30);
    for (TerrainRow& r : rows) {
      if (r.HasExistingEntry) r.Existing = r.ExistingEntry;
      if (r.HasDesignEntry) r.Design = r.DesignEntry;
    }
    const bool designLikeExisting = trial % 2 == 0;
    const int count = static_cast<int>(rows.size());
    const std::vector<TerrainLevelPair> first = RouteTerrainPass(rows, designLikeExisting, false, count, nullptr);
    for (size_t i = 0; i < rows.size(); ++i) {
      rows[i].Existing = first[i].Existing;
      rows[i].Design = first[i].Design;
    }
    const std::vector<TerrainLevelPair> second = RouteTerrainPass(rows, designLikeExisting, false, count, nullptr);
    for (size_t i = 0; i < rows.size(); ++i) {
      ASSERT_EQ(second[i].Existing, first[i].Existing) << "trial " << trial << " row " << i;
      ASSERT_EQ(second[i].Design, first[i].Design) << "trial " << trial << " row " << i;
    }
  }
}

// ---------------------------------------------------------------- on the cursors

using computetest::RouteRow;
using computetest::Str;
using computetest::Values;

// The walk written out plainly on TerenSpr itself, step by step: the reference the pass over the
// tables is held to. It keeps the computation's rule that past the last design entry the design
// terrain is the existing terrain.
class LiteralTerrain {
 public:
  LiteralTerrain(tables::Cursor& t, bool designLikeExisting) : t_(t), bit128_(designLikeExisting) {}

  double LevelAt(int count, const std::string& kind, double x) {
    double m, c1, z1;
    bool a = true, b = true, stopped = false;
    int steps = 0;
    if (count <= 0) goto notFound;
    t_.First();
    if (!FindNext(kind, count)) goto notFound;
    m = Mb();
    if (kind == "TI" && x <= m) return Value(kind);
    while (!t_.Eof() && x >= m && !stopped) {
      if (kind == "TP" && !bit128_) {
        t_.Next();
        if (!Has("TP")) {
          t_.Next();
          if (!t_.Eof() && !Has("TP")) a = b = false;
        }
        if (Has("TP")) {
          if (a) b = true;
          if (!b) a = true;
        }
      } else {
        t_.Next();
        if (!FindNext(kind, count)) {
          FindPrior(kind, count);
          stopped = true;
        }
      }
      m = Mb();
      ++steps;
    }
    if (kind == "TP" && !bit128_ && !(a && b)) goto notFound;
    if (steps == 0) goto notFound;
    if (x >= m) {
      if (kind == "TI") return Value("TI");
      goto notFound;
    }
    t_.Prior();
    if (FindPrior(kind, count)) {
      c1 = Mb();
      z1 = Value(kind);
      t_.Next();
      if (!FindNext(kind, count) && kind == "TP") goto notFound;  // past the last design entry
    } else {
      t_.Next();
      FindNext(kind, count);
      c1 = Mb();
      z1 = Value(kind);
    }
    {
      const double c2 = Mb(), z2 = Value(kind);
      return c2 - c1 > 0.0001 ? z1 + (z2 - z1) * (x - c1) / (c2 - c1) : z2;
    }
  notFound:
    if (kind == "TI") return Value("TI");
    return LevelAt(count, "TI", x);
  }

 private:
  bool Has(const std::string& kind) { return !t_.FieldByName(kind == "TP" ? "ORTp" : "ORTi").IsNull(); }
  double Value(const std::string& kind) { return t_.FieldByName(kind == "TP" ? "RTp" : "RTi").AsFloat(); }
  double Mb() { return t_.FieldByName("Mb").AsFloat(); }
  bool FindNext(const std::string& kind, int count) {
    for (int looked = 1;; ++looked) {
      if (Has(kind)) return true;
      if (looked > count + 1) return false;
      t_.Next();
      if (t_.Eof()) return false;
    }
  }
  bool FindPrior(const std::string& kind, int count) {
    for (int looked = 1;; ++looked) {
      if (Has(kind)) return true;
      if (looked > count + 1) return false;
      t_.Prior();
      if (t_.Bof()) return false;
    }
  }

  tables::Cursor& t_;
  bool bit128_;
};

class TerrainRowsTest : public computetest::ComputeRowsFixture {
 protected:
  tables::Cursor& Terrain() { return P().DP->TerenSpr; }
  int Count() { return Terrain().RecordCount(); }

  // RTi and RTp of every row of the auxiliary profile, in order.
  std::vector<std::pair<double, double>> Levels() {
    std::vector<std::pair<double, double>> out;
    tables::Cursor& all = AllRows();
    for (all.First(); !all.Eof(); all.Next())
      out.emplace_back(all.FieldByName("RTi").AsFloat(), all.FieldByName("RTp").AsFloat());
    return out;
  }
  void SetLevels(const std::vector<std::pair<double, double>>& levels) {
    datatest::Busy busy(P());
    tables::Cursor& all = AllRows();
    size_t i = 0;
    for (all.First(); !all.Eof(); all.Next(), ++i) {
      all.Edit();
      all.FieldByName("RTi").SetFloat(levels[i].first);
      all.FieldByName("RTp").SetFloat(levels[i].second);
      all.Post();
    }
  }

  // UpdateRouteTerrainLevels row by row: every row, one after the other, from the plain walk.
  void RescanProfile(bool designLikeExisting, bool keepFirst) {
    datatest::Busy busy(P());
    tables::Cursor& all = AllRows();
    Terrain().Refresh();
    const int count = Count();
    LiteralTerrain literal(Terrain(), designLikeExisting);
    bool anyDesign = false;
    for (all.First(); !all.Eof(); all.Next()) anyDesign = anyDesign || !all.FieldByName("ORTp").IsNull();
    int i = 0;
    for (all.First(); !all.Eof(); all.Next(), ++i) {
      if (i == 0 && keepFirst) continue;
      const double mb = all.FieldByName("Mb").AsFloat();
      tables::Field& orti = all.FieldByName("ORTi");
      tables::Field& ortp = all.FieldByName("ORTp");
      const double rti = orti.IsNull() ? literal.LevelAt(count, "TI", mb) : orti.AsFloat();
      const double rtp = !ortp.IsNull() ? ortp.AsFloat() : (i == 0 || anyDesign) ? literal.LevelAt(count, "TP", mb) : rti;
      all.Edit();
      all.FieldByName("RTi").SetFloat(rti);
      all.FieldByName("RTp").SetFloat(rtp);
      all.Post();
    }
  }

  // A random profile: nodes and terrain points, entries with gaps, levels partly stale.
  std::vector<RouteRow> RandomRoute(std::mt19937& rng, int n) {
    std::uniform_real_distribution<double> gap(0.5, 25), level(90, 110);
    std::uniform_int_distribution<int> pick(0, 99);
    std::vector<RouteRow> rows;
    double mb = 0;
    for (int i = 0; i < n; ++i) {
      RouteRow r{mb, i == 0 || i == n - 1 || pick(rng) < 50 ? "PZ" : "punkt"};
      const bool ti = pick(rng) < 30, tp = pick(rng) < 55;
      const double orti = level(rng), ortp = level(rng);
      if (ti) r.values.emplace_back("N52", orti);
      if (tp) r.values.emplace_back("N53", ortp);
      r.values.emplace_back("N17", ti && pick(rng) < 85 ? orti : level(rng));
      r.values.emplace_back("N18", tp && pick(rng) < 85 ? ortp : level(rng));
      rows.push_back(r);
      mb += gap(rng);
    }
    return rows;
  }
};

TEST_F(TerrainRowsTest, PassOverTheTablesEqualsTheLiteralRescan) {
  std::mt19937 rng(11);
  int profile = 0;
  for (int trial = 0; trial < 12; ++trial) {
    const bool designLikeExisting = trial % 2 == 1;
    const bool branch = trial % 4 == 3;  // a branch with a connection point keeps its first row
    ++profile;
    if (trial == 0) AddProject(1);
    AddProfile(1, profile, branch ? 1 : 0, 0, branch ? Values{{"N11", Str("W1")}} : Values{});
    AddRoute(1, profile, branch ? 1 : 0, 0, RandomRoute(rng, 8 + trial * 4));
    Position(1, profile, branch ? 1 : 0, 0);
    SetOption(11, 7, designLikeExisting);
    P().CarryOver.AppendAtEnd = 0;

    const auto before = Levels();
    RescanProfile(designLikeExisting, branch);
    const auto literal = Levels();
    SetLevels(before);
    {
      datatest::Busy busy(P());
      compute::UpdateRouteTerrainLevels(P(), shell, Count(), false);
    }
    const auto swept = Levels();
    ASSERT_EQ(swept.size(), literal.size());
    for (size_t i = 0; i < swept.size(); ++i) {
      EXPECT_DOUBLE_EQ(swept[i].first, literal[i].first) << "trial " << trial << " row " << i;
      EXPECT_DOUBLE_EQ(swept[i].second, literal[i].second) << "trial " << trial << " row " << i;
    }
    if (branch) {
      EXPECT_EQ(swept[0], before[0]) << "trial " << trial;
    }
  }
  EXPECT_TRUE(shell.Calls().empty());
  EXPECT_FALSE(P().BusyFlag);
}

// Existing terrain 100 at 0 and 104 at 40; design terrain only at 30.
class ProfileTerrainTest : public TerrainRowsTest {
 protected:
  void SetUp() override {
    TerrainRowsTest::SetUp();
    AddProject(1);
    AddProfile(1, 1, 0, 0);
    AddRoute(1, 1, 0, 0,
             {{0, "PZ", {{"N11", Str("W1")}, {"N52", 100.0}, {"N17", 100.0}, {"N18", 100.0}}},
              {10, "punkt", {{"N17", 1.0}, {"N18", 1.0}}},
              {20, "PZ", {{"N11", Str("W2")}, {"N17", 2.0}, {"N18", 2.0}, {"N64", Str("->")}}},
              {30, "punkt", {{"N53", 110.0}, {"N17", 3.0}, {"N18", 110.0}}},
              {40, "PZ", {{"N11", Str("W3")}, {"N52", 104.0}, {"N17", 104.0}, {"N18", 4.0}}}});
    Position(1);
  }
};

TEST_F(ProfileTerrainTest, AnAppendedRowAloneUnlessAllAreAsked) {
  datatest::Busy busy(P());
  P().CarryOver.AppendAtEnd = 1;
  compute::UpdateRouteTerrainLevels(P(), shell, Count(), false);
  // The last row: its own entry and, the design terrain past its last entry, the existing one.
  auto levels = Levels();
  EXPECT_EQ(levels.back(), std::make_pair(104.0, 104.0));
  EXPECT_EQ(levels[1], std::make_pair(1.0, 1.0));  // untouched
  compute::UpdateRouteTerrainLevels(P(), shell, Count(), true);
  levels = Levels();
  const std::pair<double, double> expected[] = {{100, 100}, {101, 101}, {102, 102}, {103, 110}, {104, 104}};
  for (size_t i = 0; i < levels.size(); ++i) {
    EXPECT_NEAR(levels[i].first, expected[i].first, 1e-9) << i;
    EXPECT_NEAR(levels[i].second, expected[i].second, 1e-9) << i;
  }
  P().CarryOver.AppendAtEnd = 0;
}

TEST_F(ProfileTerrainTest, TheEditedNodeTakesItsEntryOrTheLineAndMarksTheEdit) {
  datatest::Busy busy(P());
  compute::TRecalcFlags flags;  // the edit's
  ASSERT_TRUE(NodeAt(20));
  compute::UpdateNodeExistingTerrain(P(), flags, shell, Count());
  EXPECT_NEAR(Nodes().FieldByName("RTi").AsFloat(), 102, 1e-9);
  EXPECT_NEAR(Nodes().FieldByName("RTp").AsFloat(), 102, 1e-9);  // no design terrain defined here
  const compute::TRecalcFlags& f = flags;
  EXPECT_TRUE(f.TerrainChanged && f.DescriptionChanged && f.LevelChanged);
  EXPECT_FALSE(f.RegenerateAll || f.NameChanged || f.DatumEntryChanged);

  flags = {};
  Nodes().Edit();
  Nodes().FieldByName("ORTi").SetFloat(99.5);
  Nodes().FieldByName("ORTp").SetFloat(98.25);
  Nodes().Post();
  compute::UpdateNodeDesignTerrain(P(), flags, shell, Count());
  EXPECT_EQ(Nodes().FieldByName("RTp").AsFloat(), 98.25);
  EXPECT_NEAR(Nodes().FieldByName("RTi").AsFloat(), 102, 1e-9);  // the design update alone
  EXPECT_TRUE(flags.TerrainChanged);
  compute::UpdateNodeExistingTerrain(P(), flags, shell, Count());
  EXPECT_EQ(Nodes().FieldByName("RTi").AsFloat(), 99.5);
  EXPECT_TRUE(shell.Calls().empty());
}

TEST_F(ProfileTerrainTest, TerrainLevelAtReadsTheProfileAndStopsAStaleCount) {
  EXPECT_NEAR(compute::TerrainLevelAt(P(), shell, Count(), "TI", 20), 102, 1e-9);
  EXPECT_NEAR(compute::TerrainLevelAt(P(), shell, Count(), "TP", 20), 102, 1e-9);
  // A count taken before rows were added bounds the searches: the logged box, and the walk goes
  // on with what it has.
  shell.ClearCalls();
  compute::TerrainLevelAt(P(), shell, 1, "TP", 35);
  ASSERT_FALSE(shell.Calls().empty());
  const ui::ShellCall& box = shell.Calls().front();
  EXPECT_EQ(box.kind, ui::ShellCall::Kind::MessageBox);
  EXPECT_EQ(box.caption, "Kontrolowane przerwanie obliczeń");
  EXPECT_EQ(box.line1, "Przekroczony zakres przeszukiwania terenu +1.");
  EXPECT_EQ(box.line2, "Należy sprawdzić poprawność danych!");
  EXPECT_TRUE(box.logged);
}

TEST_F(ProfileTerrainTest, FindEnteredTerrainMovesTheCursorBothWays) {
  tables::Cursor& t = Terrain();
  t.First();
  ASSERT_TRUE(compute::FindNextEnteredTerrain(*P().DP, shell, "TP", Count()));
  EXPECT_EQ(t.FieldByName("Mb").AsFloat(), 30);
  t.Next();
  EXPECT_FALSE(compute::FindNextEnteredTerrain(*P().DP, shell, "TP", Count()));
  t.Last();
  t.Prior();
  ASSERT_TRUE(compute::FindPriorEnteredTerrain(*P().DP, shell, "TI", Count()));
  EXPECT_EQ(t.FieldByName("Mb").AsFloat(), 0);
  EXPECT_TRUE(shell.Calls().empty());
}

TEST_F(ProfileTerrainTest, RunMarkerBeforeAChainage) {
  P().DP->SelectProject(1);
  data::SelectProfile(1, 0, 0);
  const struct {
    double chainage;
    bool marker;
    double leftOn;  // where TrasaPom stands afterwards
  } cases[] = {{30, true, 20}, {20, false, 20}, {10, false, 20}, {50, true, 20}, {0, false, 0}};
  for (const auto& c : cases) {
    EXPECT_EQ(compute::RunMarkerBefore(*P().DP, c.chainage), c.marker) << c.chainage;
    EXPECT_EQ(Nodes().FieldByName("Mb").AsFloat(), c.leftOn) << c.chainage;
  }
  // Computed from the end: always.
  datatest::Busy busy(P());
  P().DM->Profile.Edit();
  P().DM->Profile.FieldByName("Typ").SetString("K");
  P().DM->Profile.Post();
  EXPECT_TRUE(compute::RunMarkerBefore(*P().DP, 0));
}

}  // namespace
