// The level computation over real rows: what RecalculateRouteLevels writes into the route and
// profile rows, the limits and level fractions it leaves for others, its guard, and that a second
// run changes nothing.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "LabelsFixture.h"
#include "compute/RouteAccessors.h"
#include "compute/RouteLevels.h"
#include "data/AuxCursorSet.h"
#include "data/MainCursorSet.h"
#include "data/Program.h"
#include "platform/ui/HeadlessShell.h"

namespace {

using computetest::RouteRow;
using computetest::Str;
using computetest::Values;

// Project 1: gravity, invert levels rounded to centimetres, slope limits "/" and 5 %, cover 1.2 m,
// depth 5 m, pipes of 200 mm. Profile 1 (maximum slope 3 %) with nodes at 0, 40, 80 and 120 under
// terrain rising from 100 to 103; the node at 80 has an entered slope and end level, the one at
// 120 a run marker. Profile 2 has no route.
class RouteLevelsRowTest : public computetest::ComputeRowsFixture {
 protected:
  void SetUp() override {
    ComputeRowsFixture::SetUp();
    AddProject(1, {{"N7", int64_t(0)}, {"N13", 0.0}, {"N14", 1.0}, {"N27", Str("/")}, {"N28", Str("5")},
                   {"N29", Str("1.2")}, {"N30", Str("5")}, {"N34", Str("200mm")}});
    AddProfile(1, 1, 0, 0, {{"N27", Str("/")}, {"N28", Str("3")}});
    AddProfile(1, 2, 0, 0);
    AddRoute(1, 1, 0, 0,
             {{0, "PZ", {{"N11", Str("S1")}, {"N18", 100.0}}},
              {40, "PZ", {{"N11", Str("S2")}, {"N12", 40.0}, {"N18", 101.0}}},
              {80, "PZ", {{"N11", Str("S3")}, {"N12", 40.0}, {"N18", 102.0}, {"N64", Str("1,5")}, {"N65", Str("$100")}}},
              {120, "PZ", {{"N11", Str("S4")}, {"N12", 40.0}, {"N18", 103.0}, {"N64", Str("->")}}}});
    Position(1);
  }

  void Recalculate(int tag = 9) {
    datatest::Busy busy(P());
    compute::RecalculateRouteLevels(P(), shell, tag);
  }
  double F(const char* name) { return Nodes().FieldByName(name).AsFloat(); }

  // Every value of every row of the profile and of its profile row, as text.
  std::vector<std::string> Snapshot() {
    std::vector<std::string> out;
    for (tables::Cursor* c : {&AllRows(), &P().DP->ProfilePom}) {
      const bool all = c == &AllRows();
      if (all) c->First();
      for (; !c->Eof(); c->Next()) {
        for (int f = 0; f < c->FieldCount(); ++f) out.push_back(c->Fields(f).AsString());
        if (!all) break;
      }
    }
    return out;
  }
};

TEST_F(RouteLevelsRowTest, WritesTheLevelsIntoTheRoute) {
  Recalculate();
  EXPECT_EQ(Nodes().FieldByName("Mb").AsFloat(), 0);  // left on the first node
  EXPECT_EQ(F("RN4"), 95);                              // forward: the maximum depth
  EXPECT_EQ(F("RN2"), 95);
  double previous = 95;
  for (Nodes().Next(); !Nodes().Eof(); Nodes().Next()) {
    // Stored levels to the centimetre; the slope between them over the free length.
    for (const char* level : {"RN1", "RN2", "RN4"})
      EXPECT_NEAR(F(level) * 100, std::nearbyint(F(level) * 100), 1e-6) << level;
    EXPECT_NEAR(F("RN2") - previous, F("RN1"), 1e-9);
    EXPECT_NEAR(F("RN4") - F("RN2"), F("RN3") * F("OOdl"), 0.0051);
    EXPECT_GT(F("_ODn"), 0);  // the pipe dimensions follow the stored segment
    previous = F("RN4");
  }
  ASSERT_TRUE(NodeAt(80));
  EXPECT_EQ(F("RN4"), 100);  // the entered end level wins over the entered slope...
  EXPECT_EQ(Nodes().FieldByName("ORC3").AsString(), "");  // ...and empties it
  ASSERT_TRUE(NodeAt(120));
  EXPECT_EQ(Nodes().FieldByName("ORC3").AsString(), "->");
  EXPECT_NEAR(F("RN4"), 103 - 1.2, 1e-9);  // a run to the last node ends at minimum cover

  // The first segment's data in the profile row.
  ASSERT_TRUE(NodeAt(40));
  const double start = F("RN2");
  const std::string label = compute::FormatDiameterLabel(*P().DP);
  tables::Cursor& profile = P().DP->ProfilePom;
  EXPECT_EQ(profile.FieldByName("_RW2").AsFloat(), start);
  EXPECT_EQ(profile.FieldByName("_D2").AsFloat(), F("_ODn"));
  EXPECT_EQ(profile.FieldByName("_Rodz2").AsString(), label);
  EXPECT_EQ(profile.FieldByName("_Mat").AsString(), Nodes().FieldByName("_Text2").AsString());

  // The limits and level fractions stay for the computations after it.
  EXPECT_EQ(compute::MinSlopeLimit(P()), 0);  // "/" in the profile, "/" in the project
  EXPECT_NEAR(compute::MaxSlopeLimit(P()), 0.03, 1e-12);
  EXPECT_NEAR(compute::MinCoverLimit(P()), 1.2, 1e-12);
  EXPECT_NEAR(compute::MaxDepthLimit(P()), 5, 1e-12);
  EXPECT_EQ(compute::RouteLevelState(P()).LevelAxisFraction, 0.0f);
  EXPECT_EQ(compute::RouteLevelState(P()).LevelTopFraction, 1.0f);
  EXPECT_TRUE(shell.Calls().empty());
  EXPECT_FALSE(P().BusyFlag);
}

TEST_F(RouteLevelsRowTest, ASecondRunChangesNothing) {
  Recalculate();
  const std::vector<std::string> first = Snapshot();
  Recalculate();
  EXPECT_EQ(Snapshot(), first);
}

TEST_F(RouteLevelsRowTest, BackwardWithAxisLevels) {
  {
    datatest::Busy busy(P());
    P().DP->ProfilePom.Edit();
    P().DP->ProfilePom.FieldByName("Typ").SetString("kanał");  // any other letter: forward
    P().DP->ProfilePom.Post();
    P().DM->Projekty.Edit();
    P().DM->Projekty.FieldByName("Kt").SetFloat(1);
    P().DM->Projekty.Post();
    P().DP->ProfilePom.Edit();
    P().DP->ProfilePom.FieldByName("Typ").SetString("K");
    P().DP->ProfilePom.Post();
    compute::RecalculateRouteLevels(P(), shell, 5);
  }
  ASSERT_TRUE(NodeAt(120));
  EXPECT_NEAR(F("RN4"), 103 - 1.2, 1e-9);  // backward: the minimum cover at the last node
  EXPECT_EQ(compute::RouteLevelState(P()).LevelAxisFraction, 0.5f);
  EXPECT_EQ(compute::RouteLevelState(P()).LevelTopFraction, 0.5f);
  EXPECT_TRUE(shell.Calls().empty());
}

TEST_F(RouteLevelsRowTest, TheOldVersionWarningIsLogged) {
  P().File.LoadedVersion = "{7.25c}";
  {
    datatest::Busy busy(P());
    tables::Cursor& profile = P().DP->ProfilePom;
    profile.Edit();
    profile.FieldByName("Typ").SetString("K");
    profile.FieldByName("ID").SetString("Kanał A");
    profile.FieldByName("Wersja").SetInteger(4);
    profile.Post();
    Nodes().First();
    Nodes().Edit();
    Nodes().FieldByName("RC2").SetString("0.5");
    Nodes().Post();
  }
  Recalculate();
  ASSERT_EQ(shell.Calls().size(), 1u);
  const ui::ShellCall& box = shell.Calls()[0];
  EXPECT_EQ(box.caption, "Uwaga! Odczyt z wersji 7.25");
  EXPECT_EQ(box.line1, "Projekt nr: 1, Profil nr: 4   Kanał A");
  EXPECT_TRUE(box.logged);
  P().File.LoadedVersion = "{7.33c}";
  shell.ClearCalls();
  Recalculate();
  EXPECT_TRUE(shell.Calls().empty());
}

// Called without the busy flag, the guard logs a service message and the recalculation goes on;
// the flag is given back as it was found, so later edits are not ignored.
TEST_F(RouteLevelsRowTest, TheGuardLeavesTheBusyFlagAsItFoundIt) {
  ASSERT_FALSE(P().BusyFlag);
  for (int call = 0; call < 2; ++call) {
    shell.ClearCalls();
    compute::RecalculateRouteLevels(P(), shell, 9);
    ASSERT_EQ(shell.Calls().size(), 1u) << call;
    const ui::ShellCall& box = shell.Calls()[0];
    EXPECT_EQ(box.caption, "Wewnętrzny komunikat serwisowy:");
    EXPECT_EQ(box.line1, "Kontrolowana korekta obliczeń");
    EXPECT_EQ(box.line2, "Nieprawidłowe warunki wywołania: Przebieg Trasy - 9");
    EXPECT_TRUE(box.logged);
    EXPECT_FALSE(P().BusyFlag) << call;
  }
  ASSERT_TRUE(NodeAt(0));
  EXPECT_EQ(F("RN4"), 95);  // it went on
}

TEST_F(RouteLevelsRowTest, AProfileWithoutRouteIsLeftAlone) {
  Position(1, 2, 0, 0);
  const std::vector<std::string> before = Snapshot();
  compute::RecalculateRouteLevels(P(), shell, 9);
  EXPECT_EQ(Snapshot(), before);
  EXPECT_TRUE(shell.Calls().empty());
  EXPECT_FALSE(P().BusyFlag);
}

// The flow is the project row's own (its N7): a default row of the network kind saying otherwise
// does not count. Under pressure a pipe follows a falling terrain.
TEST_F(RouteLevelsRowTest, TheFlowIsTheProjectRowsOwn) {
  datatest::Busy busy(P());
  tables::Cursor& defaults = P().DP->CfgDwgAdm;
  defaults.SetFilter("N0 = 1");
  defaults.SetFiltered(true);
  defaults.First();
  ASSERT_FALSE(defaults.Eof());  // the sewer kind's default row
  defaults.Edit();
  defaults.FieldByName("N7").SetInteger(1);
  defaults.Post();
  EXPECT_TRUE(compute::ReadRouteLevelInput(P()).Slopes.Gravity);

  P().DM->Projekty.Edit();
  P().DM->Projekty.FieldByName("N7").SetInteger(1);
  P().DM->Projekty.Post();
  tables::Cursor& nodes = Nodes();
  double level = 100;
  for (nodes.First(); !nodes.Eof(); nodes.Next()) {  // terrain falling by 1 m per node, no entries
    nodes.Edit();
    nodes.FieldByName("RTp").SetFloat(level);
    nodes.FieldByName("ORC3").SetString("");
    nodes.FieldByName("ORC4").SetString("");
    nodes.Post();
    level -= 1;
  }
  EXPECT_FALSE(compute::ReadRouteLevelInput(P()).Slopes.Gravity);
  compute::RecalculateRouteLevels(P(), shell, 9);
  ASSERT_TRUE(NodeAt(40));
  EXPECT_NEAR(F("RN3"), -1.0 / 40, 1e-9);  // the terrain's slope, within the depth and cover
}

}  // namespace
