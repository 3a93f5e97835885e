// The comparison level in force at a chainage (the tolerance, the row the cursor is left on, the
// key seek against the walk from the first row that it replaces), and the level a profile takes:
// entered, the project's, or derived from its terrain and the vertical scale, with the datum
// changes along its route.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "LabelsFixture.h"
#include "compute/ComparisonLevel.h"
#include "../data/DataModulesFixture.h"

namespace {

// Profile 1:1 of the fixture: rows at 0 (W1), 10 (t1), 20 (W2), 30 (t2), 45 (W3), 50 (t3), each
// with its own comparison level.
class ComparisonLevelTest : public datatest::DataModulesFixture {
 protected:
  void SetUp() override {
    DataModulesFixture::SetUp();
    AddFixtureProjects();
    const std::map<std::string, int> levels = {{"W1", 90}, {"t1", 91}, {"W2", 92},
                                               {"t2", 93}, {"W3", 94}, {"t3", 95}};
    tables::Cursor route("levels");
    route.SetTable(P().WorkDb(), "Baza3.db");
    route.Open();
    datatest::Busy busy(P());
    for (route.First(); !route.Eof(); route.Next()) {
      if (route["N0"].AsInteger() != 1 || route["N1"].AsInteger() != 1 || route["N2"].AsInteger() != 0) continue;
      route.Edit();
      route["N42"].SetInteger(levels.at(route["N39"].AsString()));
      route.Post();
    }
    route.Close();
    LocateAux(1, 1, 0, 0);
  }
};

TEST_F(ComparisonLevelTest, LevelInForceAtAChainage) {
  struct Case {
    double chainage;
    int level;
    double rowMb;  // where the cursor is left
  };
  const Case cases[] = {
      {-5.0, 90, 0.0},     // before the first row
      {0.0, 90, 0.0},      // at the first row
      {9.9998, 90, 0.0},   // just short of a row
      {9.99995, 91, 10.0}, // within 0.0001 of a row counts as at it
      {10.0, 91, 10.0},    // exactly at a row
      {15.0, 91, 10.0},    // between rows
      {44.9999, 94, 45.0},
      {50.0, 95, 50.0},    // at the last row
      {1000.0, 95, 50.0},  // beyond the last row
  };
  for (const auto& c : cases) {
    EXPECT_EQ(compute::ComparisonLevelAt(*P().DP, c.chainage), c.level) << c.chainage;
    EXPECT_DOUBLE_EQ(P().DP->TerenSpr["Mb"].AsFloat(), c.rowMb) << c.chainage;
  }
}

TEST_F(ComparisonLevelTest, ProfileWithoutRows) {
  tables::Cursor& t = P().DP->TerenSpr;
  t.SetFilter("N8 > 1000");
  t.SetFiltered(true);
  EXPECT_EQ(compute::ComparisonLevelAt(t, 10.0), 0);
  t.SetFiltered(false);
  EXPECT_EQ(compute::ComparisonLevelAt(t, 10.0), 91);
}

TEST(ComparisonRowAppliesTest, RowsUpToATenthOfAMillimetreAhead) {
  const struct {
    double row, at;
    bool applies;
  } cases[] = {
      {10.0, 10.0, true},      {10.0, 9.99995, true},    {10.0, 9.9999, true},  // 0.0001 ahead still counts
      {10.0, 9.9998, false},   {10.0, 9.99989, false},   {9.0, 10.0, true},     {-1.0, -1.0001, true},
      {0.0, -0.0002, false},   {1e9, 1e9, true},         {NAN, 10.0, false},    {10.0, NAN, false},
      {10.0, INFINITY, true},  {10.0, -INFINITY, false}, {-INFINITY, -INFINITY, true},
  };
  for (const auto& c : cases) EXPECT_EQ(compute::ComparisonRowApplies(c.row, c.at), c.applies) << c.row << " at " << c.at;
}

// Profiles laid out in both ways route rows are keyed (terrain points under the node that ends
// their segment, or under the node that starts it), with rows at one chainage, rows a fraction of
// a millimetre apart and points beyond the last node; every chainage asked is answered by the seek
// as by a walk from the first row, with the cursor left on the same row with the same flags.
class ComparisonSeekTest : public computetest::ComputeRowsFixture {
 protected:
  struct Row {
    int64_t pz, odc;
    double mb;
    bool node;
  };

  // A walk from the first row, as the comparison level was found before the seek.
  static int32_t Walk(tables::Cursor& rows, double chainage) {
    rows.First();
    if (rows.Eof()) return 0;
    while (!rows.Eof() && rows["Mb"].AsFloat() <= chainage + 0.0001) rows.Next();
    if (!rows.Eof()) rows.Prior();
    return rows["OODC"].AsInteger();
  }

  void AddRows(int k, const std::vector<Row>& rows) {
    AddProfile(1, k, 0, 0);
    int level = 1000 * k;
    bool first = true;
    for (const Row& r : rows) {
      Append("Baza3.db", {{"N0", int64_t(1)}, {"N1", int64_t(k)}, {"N2", int64_t(0)}, {"N3", int64_t(0)},
                          {"N4", int64_t(0)}, {"N5", int64_t(first ? 0 : 1)}, {"N6", r.pz}, {"N7", r.odc},
                          {"N8", r.mb}, {"N9", computetest::Str(r.node ? "PZ" : "punkt")},
                          {"N42", int64_t(++level)}});
      first = false;
    }
  }

  // A route of `nodes` nodes with up to three points per segment and two beyond the last node;
  // points keyed by the node that ends their segment, or (`byStart`) the one that starts it.
  static std::vector<Row> Route(int nodes, bool byStart, std::mt19937& rng) {
    std::uniform_int_distribution<int> gapCm(1, 2500), points(0, 3), odd(0, 9);
    std::vector<double> nodeMb{0};
    for (int n = 1; n < nodes; ++n) nodeMb.push_back(nodeMb.back() + gapCm(rng) / 100.0);
    auto key = [](double mb) { return static_cast<int64_t>(std::llround(mb * 100)); };
    std::vector<Row> rows;
    for (size_t n = 0; n < nodeMb.size(); ++n) {
      const int64_t here = key(nodeMb[n]), before = n ? key(nodeMb[n - 1]) : 0;
      const bool last = n + 1 == nodeMb.size();
      if (!byStart && n > 0) {
        // The points of the segment ending here come first, by chainage.
        std::vector<double> mbs;
        for (int p = points(rng); p > 0; --p) {
          double mb = nodeMb[n - 1] + (nodeMb[n] - nodeMb[n - 1]) * (p / 4.0);
          if (odd(rng) == 0) mb = nodeMb[n] - 0.00005;  // a fraction of a millimetre before the node
          mbs.push_back(mb);
        }
        std::sort(mbs.begin(), mbs.end());
        for (double mb : mbs) rows.push_back({here, before, mb, false});
      }
      rows.push_back({here, before, nodeMb[n], true});
      if (byStart && !last) {
        const int count = points(rng);
        for (int p = 1; p <= count; ++p) {
          const double mb = odd(rng) == 0 ? nodeMb[n] : nodeMb[n] + (nodeMb[n + 1] - nodeMb[n]) * (p / 4.0);
          rows.push_back({here, here, mb, false});  // at the node's own chainage, or along the segment
        }
      }
    }
    // Points beyond the last node, each under its own chainage key.
    for (double extra : {0.5, 7.25}) {
      const double mb = nodeMb.back() + extra;
      rows.push_back({key(mb), key(nodeMb.back()), mb, false});
    }
    return rows;
  }

  // Every row's chainage and its neighbourhood, between the rows, before the first and beyond the
  // last, and values that are no chainage at all.
  static std::vector<double> ChainagesAround(const std::vector<Row>& rows) {
    std::vector<double> at = {-1e9, -1, NAN, INFINITY, -INFINITY, 1e12};
    for (const Row& r : rows)
      for (double d : {-0.0002, -0.0001, -0.00009, -0.00005, 0.0, 0.00005, 0.0001, 0.3})
        at.push_back(r.mb + d);
    return at;
  }

  void ExpectSeekAsWalk(int k, const std::vector<Row>& rows) {
    Position(1, k, 0, 0);
    tables::Cursor& c = P().DP->TerenSpr;
    for (double x : ChainagesAround(rows)) {
      const int32_t walked = Walk(c, x);
      const size_t row = c.RowIndex();
      const bool eof = c.Eof(), bof = c.Bof();
      EXPECT_EQ(compute::ComparisonLevelAt(*P().DP, x), walked) << "profile " << k << " at " << x;
      EXPECT_EQ(c.RowIndex(), row) << "profile " << k << " at " << x;
      EXPECT_EQ(c.Eof(), eof) << "profile " << k << " at " << x;
      EXPECT_EQ(c.Bof(), bof) << "profile " << k << " at " << x;
    }
  }
};

TEST_F(ComparisonSeekTest, TheSeekFindsWhatAWalkFinds) {
  AddProject(1);
  std::mt19937 rng(5);
  std::map<int, std::vector<Row>> profiles;
  profiles[1] = Route(40, false, rng);
  profiles[2] = Route(40, true, rng);
  profiles[3] = {{0, 0, 12.5, true}};                     // a single row
  profiles[4] = {{0, 0, 0, true}, {0, 0, 0, false}};      // two rows at one chainage
  profiles[5] = {{0, 0, 3, true}, {200, 0, 2, true}};     // a damaged first row beyond the next
  for (const auto& [k, rows] : profiles) AddRows(k, rows);
  for (const auto& [k, rows] : profiles) {
    if (k == 5) continue;  // out of chainage order: see below
    ExpectSeekAsWalk(k, rows);
  }
  // The filter of the cursor holds for the seek as for the walk: the points alone.
  tables::Cursor& c = P().DP->TerenSpr;
  c.SetFilter("N9 = 'punkt'");
  c.SetFiltered(true);
  ExpectSeekAsWalk(1, profiles[1]);
  ExpectSeekAsWalk(2, profiles[2]);
  c.SetFiltered(false);
  // A first row beyond the next still answers before it and beyond them both.
  Position(1, 5, 0, 0);
  EXPECT_EQ(compute::ComparisonLevelAt(*P().DP, 1), 5001);
  EXPECT_EQ(compute::ComparisonLevelAt(*P().DP, 10), 5002);
}

// ---------------------------------------------------------------- the profile's level

TEST(DerivedComparisonLevelTest, BelowTheTerrainRangeByTheVerticalScale) {
  const struct {
    const char* what;
    double lowest, highest, scale;
    int32_t level;
  } cases[] = {
      {"1:100, terrain 102.5 to 107.5: a = b = 95", 102.5, 107.5, 100, 95},
      {"1:200: a = 90, b = 80", 102.5, 107.5, 200, 80},
      {"1:100, a narrow range: b governs", 101, 101.5, 100, 90},
      {"1:50: f is the square root of 0.5", 101, 101.5, 50, 91},
      {"1:25: f is 0.5", 101, 101.5, 25, 95},
      {"no scale counts as 1:100", 101, 101.5, 0, 90},
      {"1:500", 250.2, 251.7, 500, 200},
      {"no terrain at all", 0, 0, 100, -10},
      {"terrain about 0", -2.5, 3, 100, -10},
  };
  for (const auto& c : cases) EXPECT_EQ(compute::DerivedComparisonLevel(c.lowest, c.highest, c.scale), c.level) << c.what;
}

TEST(ComputeComparisonLevelTest, EnteredProjectWideOrDerived) {
  using compute::ComparisonLevelInput;
  auto input = [](std::optional<double> entered, bool projectWide, bool main) {
    ComparisonLevelInput in;
    in.EnteredLevel = entered;
    in.ProjectWide = projectWide;
    in.MainCollector = main;
    in.ProjectLevel = 87.9;
    in.VerticalScale = 100;
    in.TerrainLevels = {104.0, 102.5, 107.5, 0.0 + 103};
    return in;
  };
  const struct {
    const char* what;
    ComparisonLevelInput in;
    double level;
  } cases[] = {
      {"entered 95.8 is truncated", input(95.8, false, true), 95},
      {"entered -3.6 is truncated towards zero", input(-3.6, false, true), -3},
      {"entered wins over the project's", input(95.8, true, false), 95},
      {"one level per project: a branch takes the project's", input({}, true, false), 87},
      {"... the main collector derives its own", input({}, true, true), 95},
      {"derived from the terrain", input({}, false, false), 95},
  };
  for (const auto& c : cases) {
    const compute::ComparisonLevelResult r = compute::ComputeComparisonLevel(c.in);
    EXPECT_EQ(r.ProfileLevel, c.level) << c.what;
    EXPECT_FALSE(r.ProjectLevel) << c.what;
  }
  ComparisonLevelInput main = input({}, false, true);
  main.WritesProject = true;
  EXPECT_EQ(compute::ComputeComparisonLevel(main).ProjectLevel, std::optional<double>(95));
}

TEST(ComputeComparisonLevelTest, DatumChangesAlongTheRoute) {
  compute::ComparisonLevelInput in;
  in.EnteredLevel = 95;
  in.DatumEntries = {0, 2, 0, 120, 0, -10, 0, 11, -11, 10};
  // +2 shifts; 120 sets (above 10 m); -10 shifts down; 11 and -11 set; 10 shifts.
  const std::vector<int32_t> expected = {95, 97, 97, 120, 120, 110, 110, 11, -11, -1};
  EXPECT_EQ(compute::ComputeComparisonLevel(in).RowLevels, expected);
}

// Project 1 at 1:200 with a comparison level of 87.9; collector 1 on terrain from 102.5 to
// 107.5 with datum changes along it; branch 1.1 at its node W2; collector 2.
class UpdateComparisonLevelTest : public computetest::ComputeRowsFixture {
 protected:
  void SetUp() override {
    ComputeRowsFixture::SetUp();
    AddProject(1, {{"N16", 200.0}, {"N18", 87.9}});
    AddProfile(1, 1, 0, 0);
    AddProfile(1, 1, 1, 0, {{"N11", computetest::Str("W2")}});
    AddProfile(1, 2, 0, 0);
    const std::vector<computetest::RouteRow> route = {
        {0, "PZ", {{"N17", 104.0}}},
        {10, "punkt", {{"N17", 102.5}, {"N41", int64_t(2)}}},
        {20, "PZ", {{"N17", 107.5}, {"N41", int64_t(120)}}},
        {30, "PZ", {{"N17", 105.0}, {"N41", int64_t(-10)}}}};
    for (auto [k, b] : {std::pair{1, 0}, std::pair{1, 1}, std::pair{2, 0}}) AddRoute(1, k, b, 0, route);
  }
  double ProjectLevel() { return P().DM->Projekty.FieldByName("RTp").AsFloat(); }
  std::vector<int32_t> RowLevels() {
    std::vector<int32_t> out;
    for (AllRows().First(); !AllRows().Eof(); AllRows().Next()) out.push_back(AllRows().FieldByName("OODC").AsInteger());
    return out;
  }
};

TEST_F(UpdateComparisonLevelTest, TheMainCollectorsLevelGoesToTheProject) {
  datatest::Busy busy(P());
  Position(1, 1, 0, 0);
  compute::UpdateComparisonLevel(P());
  EXPECT_EQ(P().DP->ProfilePom.FieldByName("RTp").AsFloat(), 80);
  EXPECT_EQ(ProjectLevel(), 80);
  EXPECT_EQ(P().DP->ProjektyPom.FieldByName("RTp").AsFloat(), 80);
  EXPECT_EQ(RowLevels(), (std::vector<int32_t>{80, 82, 120, 110}));

  // Collector 2 derives its own level and leaves the project's alone.
  Position(1, 2, 0, 0);
  P().DP->ProfilePom.Edit();
  P().DP->ProfilePom.FieldByName("RTi").SetFloat(90.7);
  P().DP->ProfilePom.Post();
  compute::UpdateComparisonLevel(P());
  EXPECT_EQ(P().DP->ProfilePom.FieldByName("RTp").AsFloat(), 90);
  EXPECT_EQ(RowLevels(), (std::vector<int32_t>{90, 92, 120, 110}));
  EXPECT_EQ(ProjectLevel(), 80);
  EXPECT_TRUE(shell.Calls().empty());
}

TEST_F(UpdateComparisonLevelTest, OneLevelPerProjectForItsBranches) {
  datatest::Busy busy(P());
  SetOption(11, 0, true);
  Position(1, 1, 1, 0);
  compute::UpdateComparisonLevel(P());
  EXPECT_EQ(P().DP->ProfilePom.FieldByName("RTp").AsFloat(), 87);
  EXPECT_EQ(ProjectLevel(), 87.9);  // a branch never writes it
  Position(1, 1, 0, 0);
  compute::UpdateComparisonLevel(P());
  EXPECT_EQ(ProjectLevel(), 80);
  Position(1, 1, 1, 0);
  compute::UpdateComparisonLevel(P());
  EXPECT_EQ(P().DP->ProfilePom.FieldByName("RTp").AsFloat(), 80);
}

}  // namespace
