// Default trench widths, plan label angles and the backward pass that copies each segment's and
// next node's values onto the rows of a profile.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <string>

#include "LabelsFixture.h"
#include "compute/SegmentValues.h"
#include "data/AuxCursorSet.h"
#include "data/Program.h"

namespace computetest {
namespace {

using compute::DefaultTrenchWidth;

TEST(TrenchWidthTest, AllowanceByDiameterAndWalls) {
  const struct {
    const char* kind;
    double size, wallSlope, width;
  } cases[] = {
      {"", 0.1, 0, 0.75},     // 100 mm is raised to the 150 mm class
      {"", 0.1, 1, 0.5},      // sloped walls
      {"", 0.15, 0, 0.8},     {"", 0.151, 0, 0.851}, {"", 0.3, 0, 1.0},    {"", 0.3, 0.5, 0.7},
      {"", 0.301, 0, 1.051},  {"", 0.5, 0, 1.3},     {"", 0.6, 0, 1.45},   {"", 0.7, 1, 1.3},
      {"", 0.8, 0, 1.75},     {"", 0.9, 0, 1.9},     {"", 1.0, 0, 2.05},   {"", 1.2, 0, 2.3},
      {"", 1.201, 0, 2.401},  {"", 1.201, 1, 2.001}, {"", 2.0, -0.2, 2.8},  // any slope but 0 is sloped
      {"U", 0.3, 0, 1.1},     {"ulica", 0.3, 1, 0.8}, {"Ulica", 0.1, 0, 0.85},
      {"ąu", 0.3, 0, 1.0},    {"AUTO", 0.3, 0, 1.0}, {"-", 0.3, 0, 1.0},
      {"", 0, 0, 0.65},       {"", -1, 0, -0.35},    {"", NAN, 0, 0.65},   {"", 1e9, 0, 1e9 + 1.2},
  };
  for (const auto& c : cases)
    EXPECT_NEAR(DefaultTrenchWidth(c.kind, c.size, c.wallSlope, ""), c.width, 1e-9)
        << c.kind << " " << c.size << " " << c.wallSlope;
}

TEST(TrenchWidthTest, OfficeRuleForVerticalWalls) {
  const char* office = "MIRVAL Sp. z o.o.";
  const struct {
    double size, wallSlope, width;
  } cases[] = {
      {1.25, 0, 2.45}, {1.2, 0, 2.45}, {0.1, 0, 0.9}, {0.35, 0, 1.2}, {0.3, 1, 0.7},  // sloped: the common rule
  };
  for (const auto& c : cases)
    EXPECT_NEAR(DefaultTrenchWidth("", c.size, c.wallSlope, office), c.width, 1e-9) << c.size;
  EXPECT_NEAR(DefaultTrenchWidth("", 0.1, 0, "MIRVAL Sp. z o.o"), 0.75, 1e-9);  // only the name exactly
}

TEST(SegmentLabelAngleTest, BesideTheLineAndInRange) {
  const struct {
    double az, deflection;
    bool first, entered;
    double value, angle;
  } cases[] = {
      {45, 0, false, false, 0, 15},   {100, 0, false, false, 0, 130}, {350, 0, false, false, 0, -40},
      {200, 0, false, false, 0, -130}, {10, 0, false, false, 0, 40},  {150, 0, false, false, 0, 120},
      {300, 0, false, false, 0, -30}, {45.123, 0, false, false, 0, 15.12},
      {0, 0, true, false, 0, 120},    // the first point of a straight start
      {0, 0, false, false, 0, -60},
      {100, -5, false, false, 0, 160}, {100, 5, false, false, 0, 40}, {100, -0.00005, false, false, 0, 40},
      {170, -20, false, false, 0, -130},  // 230 brought into range
      {10, 0, false, true, 200, -160},    // an entered angle wins
      {10, 0, false, true, 720.5, 0.5},  {10, 0, false, true, -180, 180}, {10, 0, false, true, 180, 180},
      {10, 0, false, true, INFINITY, 0},   {NAN, 0, false, false, 0, 0},
  };
  for (const auto& c : cases)
    EXPECT_NEAR(compute::SegmentLabelAngle(c.az, c.deflection, c.first, c.entered, c.value), c.angle, 1e-9)
        << c.az << " " << c.deflection << " " << c.value;
}

// ---- One step of the pass ----------------------------------------------------------------------

using compute::SegmentPassState;
using compute::SegmentRowInput;
using compute::SegmentRowValues;
using Opt = std::optional<double>;

void ExpectOpt(const Opt& actual, const Opt& expected, const std::string& what) {
  ASSERT_EQ(actual.has_value(), expected.has_value()) << what;
  if (expected) {
    EXPECT_NEAR(*actual, *expected, 1e-9) << what;
  }
}

// A terrain point as the pass reads it: its direction, walls, entered width and trench kind.
SegmentRowInput PointRow(double az, double wallSlope = 0, const char* width = "", const char* kind = "") {
  SegmentRowInput in;
  in.Az = az;
  in.WallSlope = wallSlope;
  in.WidthEntry = width;
  in.TrenchKind = kind;
  return in;
}
// A node: direction, segment length, level (RN4) and start level (RN2), its segment's pipe sizes
// (_ODn, _ORC3, _ORC4), deflection, drop and slope.
SegmentRowInput NodeRow(double az, double length, double level, Opt start, Opt size, Opt outer, Opt crossing,
                        Opt deflection, Opt drop, Opt slope) {
  SegmentRowInput in = PointRow(az);
  in.Node = true;
  in.Length = length;
  in.PipeLevel = level;
  in.StartLevel = start;
  in.Size = size;
  in.OuterSize = outer;
  in.CrossingSize = crossing;
  in.Deflection = deflection;
  in.Drop = drop;
  in.Slope = slope;
  return in;
}
template <class Edit>
SegmentRowInput With(SegmentRowInput in, Edit edit) {
  edit(in);
  return in;
}

SegmentRowValues PointValues(Opt size, Opt outer, Opt crossing, double angle, double width) {
  SegmentRowValues v;
  v.Size = size;
  v.OuterSize = outer;
  v.CrossingSize = crossing;
  v.LabelAngle = angle;
  v.TrenchWidth = width;
  return v;
}
// OKt, _RW0, _D0, ORN1, ORN2, ORN3, ORN4, OK4, _ODw.
SegmentRowValues NodeValues(Opt okt, Opt rw0, Opt d0, Opt orn1, Opt orn2, Opt orn3, double orn4, double angle,
                            double width) {
  SegmentRowValues v;
  v.Node = true;
  v.NextDeflection = okt;
  v.IncomingLevel = rw0;
  v.IncomingSize = d0;
  v.NextDrop = orn1;
  v.NextStartLevel = orn2;
  v.NextSlope = orn3;
  v.OwnSlope = orn4;
  v.LabelAngle = angle;
  v.TrenchWidth = width;
  return v;
}

// A profile read from its last row to its first: a point beyond the last node, the last node, a
// point of its segment, a node without deflection or start level, and the first point. The
// state starts from the last node as the node cursor reads it.
TEST(SegmentPassTest, NodesTakeTheNextNodeAndPointsTheirSegment) {
  SegmentPassState state = compute::StartSegmentPass("", 0.5, 0.55, std::nullopt, 99.3);
  const Opt none;
  const struct {
    const char* what;
    SegmentRowInput in;
    SegmentRowValues out;
  } rows[] = {
      {"point beyond the last node: the last node's segment, an empty size carried as empty",
       With(PointRow(35), [](SegmentRowInput& r) { r.Size = 0.2; }),  // a point's own size is not used
       PointValues(0.5, 0.55, none, 5, 0.5 + 0.8)},
      {"last node: nothing comes after it, its own pipe sizes the trench",
       NodeRow(35, 40, 99.3, 99.5, 0.4, 0.44, 0.4, 20, 0, -0.005),
       NodeValues(0, none, none, 0, 99.3, 0, -0.005, 5, 0.4 + 0.75)},
      {"point of the last segment: an entered width with a comma, sloped walls of its own",
       PointRow(45, 1, "1,25"), PointValues(0.4, 0.44, 0.4, -15, 1.25)},
      {"node before it: the last node's values; no length, no slope; a street trench with sloped walls",
       With(NodeRow(45, 0, 99.9, none, 0.3, none, none, none, 0.05, -0.01),
            [](SegmentRowInput& r) {
              r.WallSlope = 0.5;
              r.TrenchKind = "ulica";
            }),
       NodeValues(20, 99.5, 0.4, 0, 99.5, -0.005, 0, -15, 0.3 + 0.4 + 0.1)},
      {"first point: an empty deflection and start level are written empty",
       With(NodeRow(0, 4, 100.004, 99.996, none, none, none, none, none, none),
            [](SegmentRowInput& r) { r.FirstPoint = true; }),
       NodeValues(none, none, 0.3, 0.05, none, -0.01, 0, 120, 0.65)},  // both levels 100.00: no slope
  };
  for (const auto& r : rows) {
    const SegmentRowValues v = compute::ComputeSegmentRow(r.in, state);
    const std::string what = r.what;
    EXPECT_EQ(v.Node, r.out.Node) << what;
    ExpectOpt(v.NextDeflection, r.out.NextDeflection, what + ": OKt");
    ExpectOpt(v.IncomingLevel, r.out.IncomingLevel, what + ": _RW0");
    ExpectOpt(v.IncomingSize, r.out.IncomingSize, what + ": _D0");
    ExpectOpt(v.NextDrop, r.out.NextDrop, what + ": ORN1");
    ExpectOpt(v.NextStartLevel, r.out.NextStartLevel, what + ": ORN2");
    ExpectOpt(v.NextSlope, r.out.NextSlope, what + ": ORN3");
    EXPECT_NEAR(v.OwnSlope, r.out.OwnSlope, 1e-12) << what << ": ORN4";
    ExpectOpt(v.Size, r.out.Size, what + ": _ODn");
    ExpectOpt(v.OuterSize, r.out.OuterSize, what + ": _ORC3");
    ExpectOpt(v.CrossingSize, r.out.CrossingSize, what + ": _ORC4");
    EXPECT_NEAR(v.LabelAngle, r.out.LabelAngle, 1e-9) << what << ": OK4";
    EXPECT_NEAR(v.TrenchWidth, r.out.TrenchWidth, 1e-9) << what << ": _ODw";
  }
  EXPECT_EQ(state.Nodes, 3);
}

TEST(SegmentPassTest, OwnSlopeFromLevelsRoundedToCentimetres) {
  const struct {
    double length, end, start, slope;
  } cases[] = {
      {2, 100.006, 100.0, 0.005},   // 100.006 counts as 100.01
      {2, 100.004, 100.0, 0},       // and 100.004 as 100.00
      {4, 99.996, 100.004, 0},      // both 100.00
      {10, 98.0, 99.0, -0.1},
      {0, 98.0, 99.0, 0},           // no length: no slope
      {-5, 98.0, 99.0, 0},
      {1e-9, 100.01, 100.0, 0.01 / 1e-9},
  };
  for (const auto& c : cases) {
    SegmentPassState state = compute::StartSegmentPass("", {}, {}, {}, {});
    const SegmentRowInput in = NodeRow(0, c.length, c.end, c.start, {}, {}, {}, {}, {}, {});
    EXPECT_NEAR(compute::ComputeSegmentRow(in, state).OwnSlope, c.slope, 1e-9 * std::fabs(c.slope) + 1e-12)
        << c.length << " " << c.end << " " << c.start;
  }
}

TEST(SegmentPassTest, OfficeAllowancesFollowTheState) {
  SegmentPassState state = compute::StartSegmentPass("MIRVAL Sp. z o.o.", 0.1, {}, {}, {});
  EXPECT_NEAR(compute::ComputeSegmentRow({}, state).TrenchWidth, 0.9, 1e-9);
  state.Office = "";
  EXPECT_NEAR(compute::ComputeSegmentRow({}, state).TrenchWidth, 0.75, 1e-9);
}

// The whole pass from its rows, last first: a profile without rows gets nothing; a profile of one
// node is its own last node (nothing comes after it, no pipe meets it); a node whose segment has
// no length gets no slope; a point before every node keeps the last node's segment.
TEST(SegmentPassTest, TheWholePassOverItsRows) {
  compute::SegmentValuesInput in;
  in.Start = compute::StartSegmentPass("", 0.3, {}, {}, 99.0);
  EXPECT_TRUE(compute::ComputeSegmentValues(in).empty());

  in.Rows = {NodeRow(0, 0, 99.0, 99.0, 0.3, {}, {}, 5, 0.1, 0.01)};
  std::vector<SegmentRowValues> v = compute::ComputeSegmentValues(in);
  ASSERT_EQ(v.size(), 1u);
  EXPECT_EQ(v[0].NextDeflection, 0.0);
  EXPECT_EQ(v[0].NextDrop, 0.0);
  EXPECT_EQ(v[0].NextSlope, 0.0);
  EXPECT_EQ(v[0].NextStartLevel, 99.0);
  EXPECT_FALSE(v[0].IncomingLevel);
  EXPECT_FALSE(v[0].IncomingSize);
  EXPECT_EQ(v[0].OwnSlope, 0);

  // Two nodes 10 m apart, the second one's segment falling 0.1 m, and a point before the first.
  in.Rows = {NodeRow(0, 10, 98.9, 99.0, 0.3, {}, {}, 5, 0.02, -0.01), NodeRow(0, 0, 99.0, {}, 0.25, {}, {}, {}, {}, {}),
             PointRow(0)};
  in.Start = compute::StartSegmentPass("", 0.3, {}, {}, 98.9);
  v = compute::ComputeSegmentValues(in);
  ASSERT_EQ(v.size(), 3u);
  EXPECT_NEAR(v[0].OwnSlope, -0.01, 1e-12);
  EXPECT_EQ(v[1].NextDeflection, 5.0);
  EXPECT_EQ(v[1].NextDrop, 0.02);
  EXPECT_EQ(v[1].NextSlope, -0.01);
  EXPECT_EQ(v[1].IncomingLevel, 99.0);
  EXPECT_EQ(v[1].IncomingSize, 0.3);
  EXPECT_EQ(v[2].Size, 0.25);
  // The same values as the steps one by one, from the same state.
  compute::SegmentPassState state = in.Start;
  for (size_t i = 0; i < in.Rows.size(); ++i) {
    const SegmentRowValues step = compute::ComputeSegmentRow(in.Rows[i], state);
    EXPECT_EQ(step.NextStartLevel, v[i].NextStartLevel) << i;
    EXPECT_EQ(step.TrenchWidth, v[i].TrenchWidth) << i;
    EXPECT_EQ(step.LabelAngle, v[i].LabelAngle) << i;
  }
}

// ---- The pass over a profile --------------------------------------------------------------------

class SegmentValuesTest : public ComputeRowsFixture {
 protected:
  // Profile 1: nodes at 0, 30 and 70 m, terrain points at 10 and 50 m and at 80 m beyond the last
  // node. Profile 2: a single 4 m segment whose rounded levels give no slope.
  void SetUp() override {
    ComputeRowsFixture::SetUp();
    AddProject(1, {{"N26", 0.0}});
    AddProfile(1, 1, 0, 0);
    AddProfile(1, 2, 0, 0);
    AddRoute(1, 1, 0, 0,
             {{0, "PZ", {{"N13", 0.0}, {"N14", 45.0}, {"N12", 0.0}, {"N19", 0.1}, {"N20", 100.0},
                         {"N21", 0.0}, {"N22", 100.0}}},
              {10, "punkt", {{"N14", 45.0}, {"N26", 1.0}, {"N68", Str("ulica")}}},
              {30, "PZ", {{"N13", -10.0}, {"N14", 45.0}, {"N12", 30.0}, {"N19", 0.05}, {"N20", 99.9},
                          {"N21", -0.01}, {"N22", 99.604}, {"N103", 0.3}, {"N98", 0.33}, {"N70", Str("1,25")}}},
              {50, "punkt", {{"N14", 35.0}, {"N60", 200.0}}},
              {70, "PZ", {{"N13", 20.0}, {"N14", 35.0}, {"N12", 40.0}, {"N19", 0.0}, {"N20", 99.5},
                          {"N21", -0.005}, {"N22", 99.3}, {"N103", 0.4}, {"N98", 0.44}, {"N99", 0.4}}},
              {80, "punkt", {{"N14", 35.0}}}});
    AddRoute(1, 2, 0, 0,
             {{0, "PZ", {{"N14", 0.0}, {"N22", 100.004}}},
              {4, "PZ", {{"N14", 0.0}, {"N12", 4.0}, {"N20", 100.004}, {"N22", 99.996}, {"N103", 0.2}}}});
  }

  void Run(int k) {
    Position(1, k, 0, 0);
    datatest::Busy busy(P());
    compute::UpdateSegmentDerivedValues(P());
  }
  // A field of the row at mb; NAN when empty.
  double At(double mb, const char* field) {
    EXPECT_TRUE(RowAt(mb)) << mb;
    tables::Field& f = AllRows().FieldByName(field);
    return f.IsNull() ? NAN : f.AsFloat();
  }
};

void ExpectValue(double actual, double expected, const std::string& what) {
  if (std::isnan(expected)) EXPECT_TRUE(std::isnan(actual)) << what << " should be empty, is " << actual;
  else EXPECT_NEAR(actual, expected, 1e-9) << what;
}

TEST_F(SegmentValuesTest, NodesCarryTheNextNodeAndPointsTheirSegment) {
  Run(1);
  const struct {
    double mb;
    const char* field;
    double value;
  } cases[] = {
      // The last node.
      {70, "OKt", 0}, {70, "_RW0", NAN}, {70, "_D0", NAN}, {70, "ORN1", 0}, {70, "ORN2", 99.3}, {70, "ORN3", 0},
      {70, "ORN4", -0.005},  // (9930 - 9950) / 100 / 40
      {70, "OK4", 5}, {70, "_ODw", 1.15},
      // The middle node: the last node's deflection, start level, size, drop and slope.
      {30, "OKt", 20}, {30, "_RW0", 99.5}, {30, "_D0", 0.4}, {30, "ORN1", 0}, {30, "ORN2", 99.5},
      {30, "ORN3", -0.005}, {30, "ORN4", -0.01},  // 99.604 counts as 99.60
      {30, "OK4", -15}, {30, "_ODw", 1.25},       // the entered width, written with a comma
      // The first point.
      {0, "OKt", -10}, {0, "_RW0", 99.9}, {0, "_D0", 0.3}, {0, "ORN1", 0.05}, {0, "ORN2", 99.9},
      {0, "ORN3", -0.01}, {0, "ORN4", 0},  // no length
      {0, "OK4", 105}, {0, "_ODw", 0.65},
      // Terrain points take their segment's pipe and end values.
      {80, "_ODn", 0.4}, {80, "_ORC3", 0.44}, {80, "_ORC4", 0.4}, {80, "OK4", 5}, {80, "_ODw", 1.15},
      {50, "_ODn", 0.4}, {50, "_ORC3", 0.44}, {50, "_ORC4", 0.4}, {50, "OK4", -160},
      {10, "_ODn", 0.3}, {10, "_ORC3", 0.33}, {10, "_ORC4", NAN},  // an empty value stays empty
      {10, "OK4", 105}, {10, "_ODw", 0.8},  // own sloped walls, a street: 0.3 + 0.4 + 0.1
  };
  for (const auto& c : cases)
    ExpectValue(At(c.mb, c.field), c.value, std::to_string(c.mb) + " " + c.field);
  EXPECT_EQ(AllRows().State(), tables::DataSetState::Browse);
}

TEST_F(SegmentValuesTest, CentimetreLevelsAndTheFirstPointOfAStraightStart) {
  Run(2);
  ExpectValue(At(4, "ORN4"), 0, "100.004 to 99.996 over 4 m");
  ExpectValue(At(0, "OK4"), 120, "first point, Az 0");
  ExpectValue(At(4, "OK4"), -60, "last node, Az 0");
  ExpectValue(At(0, "_D0"), 0.2, "size of the segment");
  ExpectValue(At(0, "_ODw"), 0.65, "project walls");
}

TEST_F(SegmentValuesTest, TheProgramsOfficeNameChoosesTheAllowances) {
  P().OfficeName = "MIRVAL Sp. z o.o.";
  Run(1);
  ExpectValue(At(70, "_ODw"), 0.4 + 0.85, "the office's allowance for vertical walls");
  ExpectValue(At(10, "_ODw"), 0.8, "sloped walls: the common rule");
}

TEST_F(SegmentValuesTest, AProfileWithoutRowsIsLeftAlone) {
  AddProfile(1, 3, 0, 0);
  Run(3);
  EXPECT_TRUE(AllRows().IsEmpty());
}

TEST_F(SegmentValuesTest, TrenchWallsComeFromTheProfileWhenTheRowHasNone) {
  {
    Position(1);
    datatest::Busy busy(P());
    P().DP->ProfilePom.Edit();
    P().DP->ProfilePom.FieldByName("K4").SetFloat(0.5);
    P().DP->ProfilePom.Post();
  }
  Run(1);
  ExpectValue(At(70, "_ODw"), 0.9, "0.4 m pipe, sloped walls");
  ExpectValue(At(10, "_ODw"), 0.8, "the row's own slope");
}

}  // namespace
}  // namespace computetest
