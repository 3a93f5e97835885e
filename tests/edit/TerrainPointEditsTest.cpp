// Terrain point edits: the point placed on its segment by its distance, its terrain entered or
// found, its pipe level, the refusals that put the distance back, and the status and scope.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <optional>
#include <string>
#include <vector>

#include "../data/RouteEditFixture.h"
#include "edit/TerrainPointEdits.h"
#include "data/MainCursorSet.h"

namespace {

using datatest::RouteRowSpec;
using datatest::Text;
using tables::Value;
namespace field = data::field;

TEST(TerrainPointChainage, TheDistanceMustLieOnTheSegment) {
  struct Case {
    const char* what;
    double distance;
    int64_t pointKey, nodeKey;
    std::optional<double> mb;
  } cases[] = {
      {"inside", 15, 11000, 14000, 115.0},
      {"below 1 cm", 0.005, 11000, 14000, std::nullopt},
      {"1 cm", 0.01, 11000, 14000, 100.01},
      {"the segment's length", 40, 11000, 14000, std::nullopt},
      {"beyond the segment", 45, 11000, 14000, std::nullopt},
      {"beyond the last node: any length", 45, 15000, 14000, 145.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const auto mb = edit::TerrainPointChainage(c.distance, 10000, 40, c.pointKey, c.nodeKey);
    ASSERT_EQ(mb.has_value(), c.mb.has_value());
    if (mb) {
      EXPECT_NEAR(*mb, *c.mb, 1e-9);
    }
  }
}

// Collector 1: S1 (0), S2 (100) on the X axis, S3 (140) 40 m from S2 at 30 degrees, with entered
// terrain and levels; a terrain point p1 at 110. Collector 2 makes the project a network of two
// profiles. The real computation runs; the previews are recorded.
class TerrainPointEditsTest : public datatest::RouteEditFixture {
 protected:
  void SetUp() override {
    RouteEditFixture::SetUp();
    AddProject(1);
    AddProfile(1, 1, 0, 0);
    AddProfile(1, 2, 0, 0);
    const double a = 30 * std::numbers::pi / 180;
    // Entered levels fix the pipe at every node; entered terrain at the nodes gives the point's.
    AddRoute(1, 1, 0, 0,
             {{0, "PZ", {{"N11", Text("S1")}, {"N15", 0.0}, {"N16", 0.0}, {"N52", 100.0}, {"N53", 101.0}}},
              {100, "PZ",
               {{"N11", Text("S2")}, {"N15", 100.0}, {"N16", 0.0}, {"N52", 101.0}, {"N53", 102.0},
                {"N65", Text("98")}, {"N63", Text("99")}}},
              {110, "punkt", {{"N11", Text("p1")}}},
              {140, "PZ",
               {{"N11", Text("S3")},
                {"N14", 30.0},
                {"N15", 100 + 40 * std::cos(a)},
                {"N16", 40 * std::sin(a)},
                {"N50", 100.0},
                {"N51", 0.0},
                {"N52", 101.4},
                {"N53", 102.4},
                {"N63", Text("98")},
                {"N65", Text("96")}}}});
    AddRoute(1, 2, 0, 0, {{0, "PZ", {{"N11", Text("C1")}}}, {30, "PZ", {{"N11", Text("C2")}}}});
    Select(1);
    OnRouteSheet();
    Route().SetFiltered(false);  // the terrain-point preview
    P().Controls.SetItemIndex(ctl::FormTrasa.RGPunkt, 2);
    RecordViews();
    // The network computed, as the program leaves it.
    RecalculateWhole();
  }
  std::string Status() { return P().Controls.Text(ctl::FormMain.STxtObliczenia); }
};

// A point on a 40 m segment starting at 100, moved to a distance of 15: its chainage is 115, its
// plan position 15 m along the segment, its pipe level between the segment's ends.
TEST_F(TerrainPointEditsTest, TheDistancePlacesThePointAlongItsSegment) {
  P().Controls.SetChecked(ctl::FormMain.RBProfileLokal, true);
  P().Controls.SetChecked(ctl::FormMain.RBProfileAll, false);
  ASSERT_TRUE(RowNamed(Route(), "p1"));
  EXPECT_TRUE(Enter(Route(), field::Odl, 15.0));
  const double a = 30 * std::numbers::pi / 180;
  EXPECT_NEAR(RouteNumber("p1", field::Mb), 115, 1e-9);
  EXPECT_NEAR(RouteNumber("p1", field::X), 100 + 15 * std::cos(a), 1e-9);
  EXPECT_NEAR(RouteNumber("p1", field::Y), 15 * std::sin(a), 1e-9);
  EXPECT_NEAR(RouteNumber("p1", field::RN4), 97.25, 1e-9);
  EXPECT_NEAR(RouteNumber("p1", field::RTi), 101.15, 1e-9);
  EXPECT_NEAR(RouteNumber("p1", field::RTp), 102.15, 1e-9);
  EXPECT_EQ(calls, (std::vector<std::string>{"profile", "plan"}));
  EXPECT_EQ(Status(), "oczekiwane");  // the local scope: no connected profile recomputed
  EXPECT_TRUE(P().Controls.Checked(ctl::FormTrasa.CBTeren));
  EXPECT_EQ(Route().Fields(field::Pkt).AsString(), "p1");
  ExpectNoGuardLeft();
}

// Entered terrain stays as entered; the scope "wszystkie" carries the edit into the network.
TEST_F(TerrainPointEditsTest, EnteredTerrainStaysAndTheWholeScopeTracesTheNetwork) {
  P().Controls.SetChecked(ctl::FormMain.RBProfileAll, true);
  ASSERT_TRUE(RowNamed(Route(), "p1"));
  EXPECT_TRUE(Enter(Route(), 52, 101.1));
  EXPECT_NEAR(RouteNumber("p1", field::RTi), 101.1, 1e-9);
  EXPECT_NEAR(RouteNumber("p1", field::Mb), 110, 1e-9);
  EXPECT_NEAR(RouteNumber("p1", field::Odl), 10, 1e-9);
  EXPECT_EQ(Status(), "wykonane");
  ExpectNoGuardLeft();
  ExpectAsWholeRecalculation();

  // A description changes no comparison level.
  {
    datatest::Busy busy(P());
    P().DM->Profile.Edit();
    P().DM->Profile.Fields(field::RTp).SetFloat(55.5);
    P().DM->Profile.Post();
  }
  ASSERT_TRUE(RowNamed(Route(), "p1"));
  EXPECT_TRUE(Enter(Route(), field::Ozn1, Text("skarpa")));
  P().DM->Profile.Refresh();
  EXPECT_EQ(P().DM->Profile.Fields(field::RTp).AsFloat(), 55.5);
}

// A refused distance is put back to where the point lies, and nothing else happens.
TEST_F(TerrainPointEditsTest, ARefusedDistanceIsPutBackSilently) {
  for (double distance : {0.005, 40.0, 45.0}) {
    SCOPED_TRACE(distance);
    calls.clear();
    ASSERT_TRUE(RowNamed(Route(), "p1"));
    EXPECT_FALSE(Enter(Route(), field::Odl, distance));
    EXPECT_NEAR(RouteNumber("p1", field::Odl), 10, 1e-9);
    EXPECT_NEAR(RouteNumber("p1", field::Mb), 110, 1e-9);
    EXPECT_TRUE(calls.empty());
    EXPECT_TRUE(Boxes().empty());
    ExpectNoGuardLeft();
  }
  // The next edit is carried out.
  ASSERT_TRUE(RowNamed(Route(), "p1"));
  EXPECT_TRUE(Enter(Route(), field::Odl, 12.0));
  EXPECT_NEAR(RouteNumber("p1", field::Mb), 112, 1e-9);
}

TEST_F(TerrainPointEditsTest, ADeferredEditIsOnlyPosted) {
  P().Hooks.DeferRecalc = [] { return true; };
  ASSERT_TRUE(RowNamed(Route(), "p1"));
  EXPECT_TRUE(Enter(Route(), field::Odl, 15.0));
  EXPECT_NEAR(RouteNumber("p1", field::Odl), 15, 1e-9);
  EXPECT_NEAR(RouteNumber("p1", field::Mb), 110, 1e-9);
  EXPECT_TRUE(calls.empty());
  ExpectNoGuardLeft();
}

}  // namespace
