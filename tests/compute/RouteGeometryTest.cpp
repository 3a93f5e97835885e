// Directions, deflections, positions and lengths of a route's segments, the check of an entered
// node distance, and the linking pass that copies each segment's start into its end row.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "RouteFixture.h"
#include "compute/RecalcFlags.h"
#include "compute/RouteChangeReport.h"
#include "compute/RouteGeometry.h"
#include "data/AuxCursorSet.h"
#include "data/Program.h"
#include "platform/ui/HeadlessShell.h"

namespace computetest {
namespace {

using compute::LinkRowInput;

// ---- Rules ----------------------------------------------------------------------------------

TEST(SegmentAzimuthTest, QuadrantsZeroLengthsAndClampedArguments) {
  // Angles run from +X towards +Y in degrees, so +Y is 90. In the last two rows the ratio 10 to 5
  // is 2, beyond what an arc function accepts; the expected 0 and 180 are what a ratio limited to
  // 1 or -1 gives.
  const struct {
    const char* what;
    double dx, dy, length, previous, az;
  } cases[] = {
      {"north (+Y)", 0, 10, 10, 0, 90},
      {"west", -10, 0, 10, 0, 180},
      {"south", 0, -10, 10, 0, 270},
      {"a hair below east", 10, -0.0001, std::hypot(10, 0.0001), 0, 360 - std::asin(0.00001) * 180 / M_PI},
      {"third quadrant by the tangent", -10, -10, std::hypot(10, 10), 0, 225},
      {"second quadrant", -10, 10, std::hypot(10, 10), 0, 135},
      {"shorter than 0.001 m: the previous direction", 3, 4, 0.0009, 123, 123},
      {"coincident points: the previous direction", 0, 0, 5, 77, 77},
      {"a stored length shorter than the difference still gives a direction", 10, 0, 5, 0, 0},
      {"the same, pointing back", -10, 1, 5, 0, 180},
  };
  for (const auto& c : cases)
    EXPECT_NEAR(compute::SegmentAzimuth(c.dx, c.dy, c.length, c.previous), c.az, 1e-9) << c.what;
  // The offset is about 0.0006 degrees, so the direction is near 359.9994 and must not be rounded
  // up to a full turn.
  const double below = compute::SegmentAzimuth(10, -0.0001, std::hypot(10, 0.0001), 0);
  EXPECT_LT(below, 360);
  // A direction that rounds to 360 is 0, never 360.
  EXPECT_EQ(compute::SegmentAzimuth(10, -1e-20, 10, 0), 0);
}

TEST(DeflectionAngleTest, IntoTheRangeAboveMinus180UpTo180) {
  // The difference is shifted by a full turn when it leaves the range: 10 - 350 = -340 becomes 20,
  // and 271 - 90 = 181 becomes -179. A half turn comes out as +180 from either side, so 0 - 180
  // gives 180.
  const struct {
    double az, previous, kt;
  } cases[] = {
      {10, 350, 20}, {350, 10, -20}, {180, 0, 180}, {0, 180, 180}, {90, 90, 0}, {271, 90, -179}, {269, 90, 179},
  };
  for (const auto& c : cases) EXPECT_NEAR(compute::DeflectionAngle(c.az, c.previous), c.kt, 1e-12) << c.az;
  // The reverse step adds the deflection and brings the sum into 0 up to but not including 360:
  // 350 + 20 = 370 becomes 10, and 180 + 180 becomes 0.
  const struct {
    double previous, kt, az;
  } after[] = {{350, 20, 10}, {10, -20, 350}, {0, 360, 0}, {180, 180, 0}, {90, -90, 0}, {0, 90, 90}};
  for (const auto& c : after) EXPECT_NEAR(compute::AzimuthAfterDeflection(c.previous, c.kt), c.az, 1e-12) << c.kt;
}

TEST(SegmentLengthTest, CoincidentPointsGiveATenthOfAMillimetre) {
  // The limit for coincident points lies between 4e-8 and 6e-8. A distance just above it is kept
  // as it is, although it is smaller than the 0.0001 given to coincident points.
  const struct {
    double x, y, ox, oy, length;
  } cases[] = {
      {3, 4, 0, 0, 5}, {5, 5, 5, 5, 0.0001}, {4e-8, 0, 0, 0, 0.0001}, {6e-8, 0, 0, 0, 6e-8}, {-3, -4, 0, 0, 5},
  };
  for (const auto& c : cases) EXPECT_DOUBLE_EQ(compute::SegmentLengthBetween(c.x, c.y, c.ox, c.oy), c.length) << c.x;
  // A direction of 90 moves the point along Y alone, from 20 to 25. The tolerance is there because
  // the cosine of 90 degrees is not exactly 0 in floating point.
  const compute::PlanPoint p = compute::PlaceFromDirection(10, 20, 90, 5);
  EXPECT_NEAR(p.X, 10, 1e-12);
  EXPECT_NEAR(p.Y, 25, 1e-12);
}

TEST(SegmentLengthCheckTest, LimitsBoxesAndCorrections) {
  // The old length is not stored as such: it is SnapshotMb less PreviousMb, 75 - 50 = 25, which is
  // what a refused length goes back to.
  compute::SegmentLengthInput existing;
  existing.ExistingNode = true;
  existing.PreviousMb = 50;
  existing.SnapshotMb = 75;  // 25 m before the edit
  existing.NextLength = 30;
  compute::SegmentLengthInput inserted;  // into a 20 m segment S2 (50) - S3 (70), typed 30 m
  inserted.NextLength = 20;
  inserted.PreviousMb = 50;
  inserted.SnapshotMb = 80;
  inserted.SplitSegment = "S2 - S3";
  // The input is taken by value, so a case changes its own copy and the two templates stay as set
  // above.
  auto with = [](compute::SegmentLengthInput in, double length, bool append = false, bool last = false) {
    in.Length = length;
    in.AppendAtEnd = append;
    in.EditedIsLast = last;
    return in;
  };
  // The upper limit depends on the kind of node. An existing, appended or last node may reach 1000
  // m inclusive, while a node put into a segment must stay strictly below that segment's length,
  // so 19.99 passes and 20 does not. A refused length is replaced by the old one, by half the
  // split segment (20 / 2 = 10), or by 500 for an appended node. When the length is too short,
  // Line2 states the minimum, but the replacement is the same.
  const struct {
    const char* what;
    compute::SegmentLengthInput in;
    bool accepted;
    const char *line1, *line2;
    double length;
    double mb;  // NAN: the chainage is not corrected
  } cases[] = {
      {"an existing node within 1000 m", with(existing, 40), true, "", "", 40, NAN},
      {"1000 m itself", with(existing, 1000), true, "", "", 1000, NAN},
      {"longer: the old length comes back and the box names it", with(existing, 1000.001), false,
       "Podano niewłaściwą długość odcinka", "Odległość zostanie zmieniona na 25.00m", 25, NAN},
      {"too short", with(existing, 0.009), false, "Podano niewłaściwą długość odcinka",
       "Odległość nie może być mniejsza od 0.01", 25, NAN},
      {"0.01 m", with(existing, 0.01), true, "", "", 0.01, NAN},
      {"a new node inside the segment it splits", with(inserted, 19.99), true, "", "", 19.99, NAN},
      {"a new node at the segment's end is outside", with(inserted, 20), false,
       "Nowy punkt trasy umieszczony został poza odcinkiem: S2 - S3", "Odległość zostanie zmieniona na 10.00m", 10,
       70},
      {"a new node past it goes to the middle", with(inserted, 30), false,
       "Nowy punkt trasy umieszczony został poza odcinkiem: S2 - S3", "Odległość zostanie zmieniona na 10.00m", 10,
       70},
      {"a new node too short", with(inserted, 0.001), false,
       "Nowy punkt trasy umieszczony został poza odcinkiem: S2 - S3", "Odległość nie może być mniejsza od 0.01", 10,
       70},
      {"appended: any length up to 1000", with(inserted, 1000, true), true, "", "", 1000, NAN},
      {"appended and longer", with(inserted, 1200, true), false, "Podano niewłaściwą długość odcinka",
       "Odległość zostanie zmieniona na 500.00m", 500, 80 - 500},
      {"the last node has no segment to split", with(inserted, 200, false, true), true, "", "", 200, NAN},
  };
  for (const auto& c : cases) {
    const compute::SegmentLengthVerdict v = compute::CheckSegmentLength(c.in);
    EXPECT_EQ(v.Accepted, c.accepted) << c.what;
    EXPECT_EQ(v.Line1, c.line1) << c.what;
    EXPECT_EQ(v.Line2, c.line2) << c.what;
    EXPECT_DOUBLE_EQ(v.Length, c.length) << c.what;
    EXPECT_EQ(v.Mb.has_value(), !std::isnan(c.mb)) << c.what;
    // Both sides are tested again because a failed EXPECT does not stop the test, and an empty
    // optional must not be dereferenced.
    if (v.Mb && !std::isnan(c.mb)) {
      EXPECT_DOUBLE_EQ(*v.Mb, c.mb) << c.what;
    }
  }
  // Without a following length there is no segment to stay inside, so 900 passes although the same
  // input with 20 m would be refused.
  compute::SegmentLengthInput noNext = with(inserted, 900);
  noNext.NextLength.reset();
  EXPECT_TRUE(compute::CheckSegmentLength(noNext).Accepted);
}

// Position and sizes default to 0 for terrain points, which are given none in these tests.
LinkRowInput RowOf(int nr, bool node, double mb, double odl, const char* pkt, double x = 0, double y = 0,
                   double dx = 0, double odn = 0) {
  LinkRowInput r;
  r.Nr = nr;
  r.Node = node;
  r.Mb = mb;
  r.Odl = odl;
  r.Pkt = pkt;
  r.X = x;
  r.Y = y;
  r.Dx = dx;
  r.ODn = odn;
  return r;
}

TEST(LinkRouteTest, SegmentStartsNamesRelativeChainagesAndSizes) {
  const std::vector<LinkRowInput> rows = {
      RowOf(1, true, 0, 0, "S1", 0, 0, 1.0, 0.2), RowOf(2, false, 10, 10, "T1"),
      RowOf(3, true, 20, 20, "S2", 20, -5, 1.2, 0.3), RowOf(4, false, 25, 5, "T2"),
      RowOf(5, false, 22, 2, "T3"),  // out of order: the base stays at 25
      RowOf(6, true, 40, 20, "S3", 35, 8, 1.4, 0.4)};
  // The first segment takes its start values from the arguments and not from the first row: ODn is
  // passed as 0.25 while S1's row says 0.2, and S2 is expected to receive 0.25.
  const compute::LinkedRoute r = compute::LinkRoute(0, 0, 1.0, 0.25, rows);
  ASSERT_EQ(r.Rows.size(), rows.size());
  EXPECT_FALSE(r.Rows[0].OMb.has_value());  // the first row keeps its relative chainage
  EXPECT_FALSE(r.Rows[0].OID.has_value());
  EXPECT_FALSE(r.Rows[0].Mb.has_value());
  // OMb is the distance from the highest chainage so far. T3 at 22 comes after T2 at 25 and gets
  // -3, and S3 is then measured from 25, giving 15. OPkt names the last node passed, whereas OID
  // joins the names of neighbouring rows, terrain points included.
  const struct {
    double omb;
    const char *opkt, *oid;
    double ox, oy;
    double odx, ody;  // NAN: not written (terrain points)
  } expected[] = {
      {10, "S1", "S1 - T1", 0, 0, NAN, NAN},  {10, "S1", "T1 - S2", 0, 0, 1.0, 0.25},
      {5, "S2", "S2 - T2", 20, -5, NAN, NAN}, {-3, "S2", "T2 - T3", 20, -5, NAN, NAN},
      {15, "S2", "T3 - S3", 20, -5, 1.2, 0.3},
  };
  for (size_t i = 1; i < rows.size(); ++i) {
    const auto& v = r.Rows[i];
    const auto& e = expected[i - 1];
    EXPECT_EQ(v.Nr, rows[i].Nr);
    EXPECT_DOUBLE_EQ(*v.OMb, e.omb) << i;
    EXPECT_EQ(*v.OPkt, e.opkt) << i;
    EXPECT_EQ(*v.OID, e.oid) << i;
    EXPECT_DOUBLE_EQ(v.OX, e.ox) << i;
    EXPECT_DOUBLE_EQ(v.OY, e.oy) << i;
    EXPECT_EQ(v.ODx.has_value(), !std::isnan(e.odx)) << i;
    if (v.ODx) {
      EXPECT_DOUBLE_EQ(*v.ODx, e.odx) << i;
      EXPECT_DOUBLE_EQ(*v.ODy, e.ody) << i;
    }
  }
  // The extent covers the nodes' positions: S2 gives the smallest Y, and S3 the largest X and Y.
  EXPECT_DOUBLE_EQ(r.Extent.MinX, 0);
  EXPECT_DOUBLE_EQ(r.Extent.MinY, -5);
  EXPECT_DOUBLE_EQ(r.Extent.MaxX, 35);
  EXPECT_DOUBLE_EQ(r.Extent.MaxY, 8);
}

TEST(LinkRouteTest, AFirstChainageBeyondAMillionRebuildsTheChainagesFromTheDistances) {
  const std::vector<LinkRowInput> rows = {RowOf(1, true, 2000000, 0, "A"), RowOf(2, false, 2000004, 4, "a"),
                                          RowOf(3, true, 2000010, 10, "B"), RowOf(4, true, 2000030, 5, "C")};
  const compute::LinkedRoute r = compute::LinkRoute(0, 0, 0, 0, rows);
  // A row's chainage is its segment start's plus its own distance, so B is 0 + 10 and not 4 + 10,
  // and C is 10 + 5 = 15 whatever was stored. The relative chainages then follow from the new
  // values: 10 - 4 = 6 for B.
  const double mb[] = {0, 4, 10, 15}, omb[] = {0, 4, 6, 5};
  for (size_t i = 0; i < rows.size(); ++i) {
    ASSERT_TRUE(r.Rows[i].Mb.has_value()) << i;
    EXPECT_DOUBLE_EQ(*r.Rows[i].Mb, mb[i]) << i;
    EXPECT_DOUBLE_EQ(*r.Rows[i].OMb, omb[i]) << i;
  }
  // At a million exactly the chainages stay.
  EXPECT_FALSE(compute::LinkRoute(0, 0, 0, 0, {RowOf(1, true, 1000000, 0, "A")}).Rows[0].Mb.has_value());
  // No rows: the extent is the first node's position.
  const compute::LinkedRoute none = compute::LinkRoute(3, 4, 0, 0, {});
  EXPECT_TRUE(none.Rows.empty());
  EXPECT_DOUBLE_EQ(none.Extent.MaxX, 3);
  EXPECT_DOUBLE_EQ(none.Extent.MinY, 4);
}

// ---- On the cursors -----------------------------------------------------------------------------

class RouteGeometryTest : public RouteFixture {
 protected:
  // S1 (0, 0) - S2 (50, 0) - S3 (50, 40) - S4 (20, 80): segments of 50, 40 and 50 m, with
  // terrain points t1 at 20 and t2 at 70.
  void SetUp() override {
    // The rows are added unlinked and without an extent in the profile row, so a test that needs
    // either has to run the linking pass, directly or through EditNode.
    RouteFixture::SetUp();
    AddProject(1);
    AddProfile(1, 1, 0, 0, {{"N9", Str("Kolektor")}});
    AddRouteAt(1, 1, 0, 0, {{"S1", 0, 0}, {"S2", 50, 0}, {"S3", 50, 40}, {"S4", 20, 80}},
               {{"t1", 20}, {"t2", 70}});
    Select(1);
  }
  void TearDown() override {
    // Checked after each test, so an operation that raises this flag and returns early without
    // lowering it fails here.
    EXPECT_FALSE(P().CarryOver.RouteChangeInProgress);
    RouteFixture::TearDown();
  }
};

TEST_F(RouteGeometryTest, TheLinkingPassWritesSegmentStartsNamesAndTheExtent) {
  compute::LinkRouteSegments(P());
  EXPECT_EQ(RouteOrder(), (std::vector<std::string>{"S1", "t1", "S2", "t2", "S3", "S4"}));
  auto s2 = Row("S2");
  EXPECT_EQ(s2->Text("OID"), "t1 - S2");
  EXPECT_EQ(s2->Text("OPkt"), "S1");
  // Measured from the row before it, t1 at 20, and not from the segment's start: 50 - 20 = 30.
  EXPECT_DOUBLE_EQ(s2->Num("OMb"), 30);
  auto t2 = Row("t2");
  EXPECT_EQ(t2->Text("OID"), "S2 - t2");
  EXPECT_DOUBLE_EQ(t2->Num("OX"), 50);
  EXPECT_DOUBLE_EQ(t2->Num("OY"), 0);
  auto s4 = Row("S4");
  EXPECT_DOUBLE_EQ(s4->Num("OX"), 50);
  EXPECT_DOUBLE_EQ(s4->Num("OY"), 40);
  // In the profile row these four fields hold the extent, although the same names mean an angle, a
  // direction and a position in a route row.
  tables::Cursor& profile = DP().ProfilePom;
  EXPECT_DOUBLE_EQ(profile.FieldByName("Kt").AsFloat(), 0);   // smallest X
  EXPECT_DOUBLE_EQ(profile.FieldByName("Az").AsFloat(), 0);   // smallest Y
  EXPECT_DOUBLE_EQ(profile.FieldByName("X").AsFloat(), 50);   // largest X
  EXPECT_DOUBLE_EQ(profile.FieldByName("Y").AsFloat(), 80);   // largest Y
  EXPECT_EQ(profile.FieldByName("N39").AsString(), "");
  // A second pass finds nothing to change.
  const int rows = DP().TrasaAll.RecordCount();
  // The pass must post just the rows whose values differ, so a repeat on linked rows posts
  // nothing. The handler captures a local by reference and is removed before that local goes out
  // of scope.
  int posts = 0;
  DP().TrasaAll.AfterPost = [&](tables::Cursor&) { ++posts; };
  compute::LinkRouteSegments(P());
  DP().TrasaAll.AfterPost = nullptr;
  EXPECT_EQ(posts, 0) << rows;
}

TEST_F(RouteGeometryTest, AppendingLinksTheTailAsAWholePassWould) {
  // This full pass stores the extent and the links of S1 to S4, which the appending pass below
  // goes on from.
  compute::LinkRouteSegments(P());
  // After the last node S4 (at 140): a terrain point beyond it and a new node.
  Append("Baza3.db", {{"N0", int64_t(1)}, {"N1", int64_t(1)}, {"N2", int64_t(0)}, {"N3", int64_t(0)},
                      {"N4", int64_t(1)}, {"N5", int64_t(1)}, {"N6", int64_t(14000)}, {"N7", int64_t(14000)},
                      {"N8", 150.0}, {"N9", Str("punkt")}, {"N11", Str("t9")}, {"N12", 10.0}, {"N39", Str("t9")}});
  Append("Baza3.db", {{"N0", int64_t(1)}, {"N1", int64_t(1)}, {"N2", int64_t(0)}, {"N3", int64_t(0)},
                      {"N4", int64_t(1)}, {"N5", int64_t(1)}, {"N6", int64_t(16000)}, {"N7", int64_t(14000)},
                      {"N8", 160.0}, {"N9", Str("PZ")}, {"N11", Str("S5")}, {"N12", 20.0}, {"N15", -5.0},
                      {"N16", 92.0}, {"N76", 1.5}, {"N103", 0.4}, {"N39", Str("S5")}});
  std::vector<std::string> posted;
  DP().TrasaAll.AfterPost = [&](tables::Cursor& c) { posted.push_back(c.FieldByName("N39").AsString()); };
  // With this flag set the pass starts from the last node already linked instead of the first row.
  P().CarryOver.AppendAtEnd = 1;
  compute::LinkRouteSegments(P());
  EXPECT_EQ(posted, (std::vector<std::string>{"t9", "S5"}));  // the rows after S4 only
  auto s5 = Row("S5");
  EXPECT_EQ(s5->Text("OID"), "t9 - S5");
  EXPECT_EQ(s5->Text("OPkt"), "S4");
  // The base is t9 at 150, so 160 - 150 = 10, while the segment start is still S4 at (20, 80),
  // since a terrain point does not begin a segment.
  EXPECT_DOUBLE_EQ(s5->Num("OMb"), 10);
  EXPECT_DOUBLE_EQ(s5->Num("OX"), 20);
  EXPECT_DOUBLE_EQ(s5->Num("OY"), 80);
  // The stored extent is widened, not rebuilt: S5 at (-5, 92) lowers the smallest X from 0 and
  // raises the largest Y from 80.
  EXPECT_DOUBLE_EQ(DP().ProfilePom.FieldByName("Kt").AsFloat(), -5);
  EXPECT_DOUBLE_EQ(DP().ProfilePom.FieldByName("Y").AsFloat(), 92);
  // The whole pass finds nothing left to write.
  posted.clear();
  // The full pass serves as the reference: if it posts no route row and no profile row, the
  // shortcut wrote the same values.
  P().CarryOver.AppendAtEnd = 0;
  int profilePosts = 0;
  DP().ProfilePom.AfterPost = [&](tables::Cursor&) { ++profilePosts; };
  compute::LinkRouteSegments(P());
  EXPECT_TRUE(posted.empty());
  EXPECT_EQ(profilePosts, 0);
  DP().TrasaAll.AfterPost = nullptr;
  DP().ProfilePom.AfterPost = nullptr;
}

TEST_F(RouteGeometryTest, AppendingWithoutAStoredExtentLinksTheWholeProfile) {
  // Never linked: no extent in the profile row, so nothing to go on from.
  P().CarryOver.AppendAtEnd = 1;
  compute::LinkRouteSegments(P());
  // S2 lies before the last node, so its name being filled shows that the flag was overridden and
  // the pass began at the first row.
  EXPECT_EQ(Row("S2")->Text("OID"), "t1 - S2");
  EXPECT_DOUBLE_EQ(DP().ProfilePom.FieldByName("Y").AsFloat(), 80);
}

TEST_F(RouteGeometryTest, AFirstNodeWithoutCoordinatesGetsZeros) {
  {
    datatest::Busy busy(P());
    AtNode("S1");
    tables::Cursor& n = DP().TrasaPom;
    n.Edit();
    n.FieldByName("X").Clear();
    n.Post();
  }
  compute::LinkRouteSegments(P());
  // Num gives NAN for a null field, so reading 0 shows that a zero was really written into the
  // cleared X.
  auto s1 = Row("S1");
  EXPECT_DOUBLE_EQ(s1->Num("X"), 0);
  EXPECT_DOUBLE_EQ(s1->Num("Y"), 0);
}

TEST_F(RouteGeometryTest, AChainageBeyondAMillionOnTheFirstRowIsRebuilt) {
  {
    datatest::Busy busy(P());
    AtNode("S1");
    tables::Cursor& n = DP().TrasaPom;
    n.Edit();
    // S1 alone gets the large value; the first row decides on the rebuild, whatever the others
    // hold.
    n.FieldByName("Mb").SetFloat(2000000);
    n.Post();
  }
  compute::LinkRouteSegments(P());
  // A node from the node before it, a terrain point from its segment's start.
  const struct {
    const char* tag;
    double mb, omb;
  } rows[] = {{"S1", 0, 0}, {"t1", 20, 20}, {"S2", 50, 30}, {"t2", 70, 20}, {"S3", 90, 20}, {"S4", 140, 50}};
  // t2 is 50 + 20 = 70 from S2, and S3 is 50 + 40 = 90 from the same node, but OMb is taken from
  // the row before, so S3 has 90 - 70 = 20.
  for (const auto& r : rows) {
    EXPECT_DOUBLE_EQ(Row(r.tag)->Num("Mb"), r.mb) << r.tag;
    EXPECT_DOUBLE_EQ(Row(r.tag)->Num("OMb"), r.omb) << r.tag;
  }
  // The order follows the keys, which must survive the rewriting of the chainages.
  EXPECT_EQ(RouteOrder(), (std::vector<std::string>{"S1", "t1", "S2", "t2", "S3", "S4"}));
}

TEST_F(RouteGeometryTest, ANodeMovedOntoThePreviousNodeKeepsThePreviousDirection) {
  // EditNode writes one field, so X gets the 50 it already has and Y is changed by hand below.
  // That puts S3 on S2 at (50, 0). The linking and the step back to the node are repeated because
  // those in EditNode ran before Y changed.
  EditNode("S3", data::field::X, 50.0);
  P().DM->Trasa.Edit();
  P().DM->Trasa.FieldByName("Y").SetFloat(0);
  P().DM->Trasa.Post();
  compute::LinkRouteSegments(P());
  AtNode("S3");
  compute::ApplyCoordinateEdit(*P().DP);
  auto s3 = Row("S3");
  // Coincident points get this substitute length, which is below the 0.001 m limit for a direction
  // of its own. S3 therefore takes the previous 0, and the deflection is 0 - 0.
  EXPECT_DOUBLE_EQ(s3->Num("Odl"), 0.0001);
  EXPECT_DOUBLE_EQ(s3->Num("Az"), 0);  // S1-S2 runs east
  EXPECT_DOUBLE_EQ(s3->Num("Kt"), 0);
}

TEST_F(RouteGeometryTest, AnEnteredDeflectionTurnsTheSegmentFromThePreviousDirection) {
  // S2's segment runs east (0); a deflection of 20 at S3 turns S2-S3 to 20 degrees, keeping 40 m.
  EditNode("S3", data::field::Kt, 20.0);
  compute::ApplyDeflectionAngleEdit(*P().DP);
  auto s3 = Row("S3");
  EXPECT_NEAR(s3->Num("Az"), 20, 1e-9);
  // The node is placed anew from S2 with the kept length: about 87.59 in X and 13.68 in Y.
  EXPECT_NEAR(s3->Num("X"), 50 + 40 * std::cos(20 * M_PI / 180), 1e-9);
  EXPECT_NEAR(s3->Num("Y"), 40 * std::sin(20 * M_PI / 180), 1e-9);
  EXPECT_DOUBLE_EQ(s3->Num("Kt"), 20);  // stored as entered
}

TEST_F(RouteGeometryTest, ADeflectionPastNorthWrapsTheDirection) {
  // S3-S4 runs at about 126.87 degrees; make the previous direction 350 first.
  {
    datatest::Busy busy(P());
    AtNode("S3");
    tables::Cursor& n = DP().TrasaPom;
    n.Edit();
    // The stored direction is changed while the coordinates stay, so a result of 350 + 20 = 370,
    // wrapped to 10, shows that the previous direction is read from the row and not worked out
    // from positions.
    n.FieldByName("Az").SetFloat(350);
    n.Post();
  }
  EditNode("S4", data::field::Kt, 20.0);
  compute::ApplyDeflectionAngleEdit(*P().DP);
  auto s4 = Row("S4");
  EXPECT_NEAR(s4->Num("Az"), 10, 1e-9);
  EXPECT_NEAR(s4->Num("X"), 50 + 50 * std::cos(10 * M_PI / 180), 1e-9);
  EXPECT_NEAR(s4->Num("Y"), 40 + 50 * std::sin(10 * M_PI / 180), 1e-9);
}

// The box goes to the shell the edit hands in, never to the program-wide one: a computation run
// for a window other than the main one, or for a tool, tells its own caller.
TEST_F(RouteGeometryTest, ARefusedLengthOfAnExistingNodeComesBackAndTheBoxNamesIt) {
  const struct {
    double typed;
    const char* line2;
  } cases[] = {{1500.0, "Odległość zostanie zmieniona na 40.00m"},
               {0.0, "Odległość nie może być mniejsza od 0.01"},
               {-3.0, "Odległość nie może być mniejsza od 0.01"}};
  for (const auto& c : cases) {
    // A refusal puts S3 back to 40 m, so the next case takes its snapshot from the same state.
    EditNode("S3", data::field::Odl, c.typed);
    shell.ClearCalls();
    ui::HeadlessShell elsewhere;
    {
      // The other shell is made the program-wide one during the call, so a box sent there instead
      // of to the argument would show up in its calls.
      ui::ScopedShell programWide(elsewhere);
      compute::CheckSegmentLengthEdit(P(), Edit(), shell);
    }
    EXPECT_TRUE(elsewhere.Calls().empty()) << c.typed;
    ASSERT_EQ(shell.Calls().size(), 2u) << c.typed;
    // The wait notice has to be hidden before the box appears, so the order of the two calls
    // matters.
    EXPECT_EQ(shell.Calls()[0].kind, ui::ShellCall::Kind::HideWaitNotice);
    const ui::ShellCall& box = shell.Calls()[1];
    EXPECT_EQ(box.caption, "Nieodpowiednia wartość!");
    EXPECT_EQ(box.line1, "Podano niewłaściwą długość odcinka");
    EXPECT_EQ(box.line2, c.line2) << c.typed;
    EXPECT_FALSE(box.logged);
    auto s3 = Row("S3");
    EXPECT_DOUBLE_EQ(s3->Num("Odl"), 40) << c.typed;
    EXPECT_NEAR(s3->Num("X"), 50, 1e-9);
    EXPECT_NEAR(s3->Num("Y"), 40, 1e-9);
    // The main cursor must show the restored length as well, not just the row read through a
    // separate cursor.
    EXPECT_DOUBLE_EQ(P().DM->Trasa.FieldByName("Odl").AsFloat(), 40);
  }
}

TEST_F(RouteGeometryTest, AnAcceptedLengthPlacesTheNodeAlongItsDirection) {
  EditNode("S3", data::field::Odl, 60.0);
  shell.ClearCalls();
  compute::CheckSegmentLengthEdit(P(), Edit(), shell);
  EXPECT_TRUE(shell.Calls().empty());
  auto s3 = Row("S3");
  // The stored direction of S3 is 90, so 60 m from S2 at (50, 0) leads to (50, 60).
  EXPECT_NEAR(s3->Num("X"), 50, 1e-9);
  EXPECT_NEAR(s3->Num("Y"), 60, 1e-9);
}

TEST_F(RouteGeometryTest, TheNodeMoveCarriesTheNextSegmentStartAndTheLengthChange) {
  // Linear model: S3 10 m further north moves S4 with it.
  EditNode("S3", data::field::Odl, 50.0);
  compute::CheckSegmentLengthEdit(P(), Edit(), shell);
  // The flags are cleared after the length check, so the one expected below can come from the node
  // move alone.
  Edit().Recalc = {};
  compute::PropagateNodeMove(P(), Edit(), shell);
  EXPECT_EQ(Edit().Recalc.RegenerateAll, 1);
  auto s4 = Row("S4");
  // S3 now stands at (50, 50), which becomes the start of S4's segment. S4 is shifted by the same
  // 10 m and keeps its 50 m length, so its chainage goes from 140 to 150 and its key, in
  // hundredths, to 15000.
  EXPECT_NEAR(s4->Num("OX"), 50, 1e-9);
  EXPECT_NEAR(s4->Num("OY"), 50, 1e-9);
  EXPECT_NEAR(s4->Num("X"), 20, 1e-9);
  EXPECT_NEAR(s4->Num("Y"), 90, 1e-9);
  EXPECT_NEAR(s4->Num("Mb"), 150, 1e-9);
  EXPECT_EQ(s4->Int("PZ"), 15000);
  EXPECT_NEAR(Row("S3")->Num("Mb"), 100, 1e-9);
}

TEST_F(RouteGeometryTest, TheOnlyRowOfAProfileMovesNothing) {
  AddProfile(1, 2, 0, 0);
  AddRouteAt(1, 2, 0, 0, {{"K1", 5, 5}});
  Select(1, 2);
  // With one row the edited node is both the first and the last, so there is neither a segment
  // before it to measure nor a node after it to move.
  EditNode("K1", data::field::X, 7.0);
  compute::ApplyCoordinateEdit(*P().DP);  // the first point has no segment
  compute::PropagateNodeMove(P(), Edit(), shell);
  auto k1 = Row("K1");
  EXPECT_DOUBLE_EQ(k1->Num("X"), 7);
  // The length stays 0 and does not become the 0.0001 used for coincident points, because the
  // first point is not measured.
  EXPECT_DOUBLE_EQ(k1->Num("Odl"), 0);
  EXPECT_TRUE(compute::TheRouteChangeReport(P()).Choices.empty());
}

}  // namespace
}  // namespace computetest
