// The node drawing helpers (description lines, connection sections, start-shaft length, capped
// maximum) and the node steps that use them: the inlet scheme with the bend mark at the previous
// node, and the node description with its connection labels.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "ProfileFixture.h"
#include "cad/DrawingOutput.h"
#include "compute/LabelDictionary.h"
#include "data/AuxCursorSet.h"
#include "data/RowFields.h"
#include "profile/AngleMarks.h"
#include "profile/NodeDescriptions.h"
#include "profile/NodeDrawingHelpers.h"
#include "profile/RouteNodes.h"
#include "profile/SheetConversions.h"

namespace profiletest {
namespace {

using cad::rec::Circle;
using cad::rec::Line3D;
using cad::rec::Polyline;
using cad::rec::SelectLayer;
using cad::rec::Text;
using computetest::Str;

// The size picks the length by steps: above 1.15 gives 5.6 m, above 0.95 gives 5.2 m, anything
// less 3.2 m. Sizes up to 0.35 drop to 2.1 m, but only for codes below 1900, so 0.2 gives 2.1 at
// 1899 and 3.2 at 2500. The limits carry a small tolerance: 0.35005 still counts as 0.35, while
// 1.1502 is already past 1.15.
TEST(NodeDrawingRules, StartShaftLengthThresholds) {
  struct Case {
    double size;
    int32_t code;
    double metres;
  } cases[] = {
      {1.15, 1000, 5.2},    // not above 1.15 by more than the tolerance
      {1.1502, 1000, 5.6},  {2.0, 1000, 5.6},   {0.96, 1000, 5.2},  {0.95, 1000, 3.2},
      {0.35, 1899, 2.1},    {0.35, 1900, 3.2},  {0.35005, 1899, 2.1}, {0.36, 1899, 3.2},
      {0.2, 1899, 2.1},     {0.2, 2500, 3.2},   {0.5, 1000, 3.2},
  };
  for (const Case& c : cases)
    EXPECT_DOUBLE_EQ(profile::StartShaftLengthMetres(c.code, c.size), c.metres) << c.size << " " << c.code;
}

// The larger argument wins, then is cut to 0.15: (0.1, 0.2) gives 0.15 and (0.1, 0.12) gives 0.12.
// There is no lower limit, so (-1, -2) stays -1. Each unequal pair that could hide an order
// dependence is tried both ways round.
TEST(NodeDrawingRules, CappedMax) {
  struct Case {
    double a, b, result;
  } cases[] = {{0.1, 0.2, 0.15}, {0.2, 0.1, 0.15}, {0.1, 0.12, 0.12}, {0.12, 0.1, 0.12}, {0.15, 0.0, 0.15},
               {-1, -2, -1},     {5, 5, 0.15}};
  for (const Case& c : cases) EXPECT_DOUBLE_EQ(profile::CappedMax(c.a, c.b), c.result) << c.a << " " << c.b;
}

// One profile of four nodes at chainages 0, 40, 70 and 100 drawn from x = 50 (1:1000, 1:100,
// comparison level 100 at y = 100). Node "C" has connection slot 1 filled and slot 2 with a level
// only.
class NodeStepsTest : public ProfileFixture {
 protected:
  // The heights differ so that a text drawn with the wrong style shows up in its height, its
  // column pitch and the position of whatever follows it.
  static constexpr double kH15 = 2.5, kW15 = 0.8, kH17 = 2.0, kH13 = 3;

  // The rows must exist before Select and PlaceProfile are called on them. Tests that need other
  // options or row values change them afterwards, on top of this common state.
  void SetUp() override {
    ProfileFixture::SetUp();
    AddProject(1, {{"N7", int64_t(0)}});
    AddProfile(1, 1, 0, 0);
    const computetest::Values level{{"N18", 104.0}, {"N22", 101.0}};
    computetest::Values c = level;
    // The connection values are appended to a copy of the plain levels, so "C" keeps the same
    // upper and lower levels as the other nodes and differs from them only by its slots.
    c.insert(c.end(), {{"N113", 101.5}, {"N118", 0.2}, {"N126", Str("przykanalik")}, {"N130", Str("PK1")},
                       {"N134", Str("opis PK1")}, {"N114", 102.0}});
    AddRouteAt(1, 1, 0, 0,
               {{"A", 0, 0, "PZ", level}, {"B", 40, 0, "PZ", level}, {"C", 70, 0, "PZ", c}, {"D", 100, 0, "PZ", level}});
    Select(1);
    PlaceProfile(0, 100);
    auto& cfg = Config();
    cfg.TextStyles[13].Height = kH13;
    cfg.TextStyles[15].Height = kH15;
    cfg.TextStyles[15].WidthFactor = kW15;
    cfg.TextStyles[17].Height = kH17;
    // The option words are bit sets. Clearing them here lets a test set just the bits it is about,
    // and lets the expected positions start from the default placement.
    for (int g : {12, 13, 23, 24}) cfg.OptionWords[g] = 0;
    cfg.OptionFloats[13] = 0;
    cfg.OptionFloats[23] = 0;
    // The first spelling ends in a space and the other two do not, so an expected text shows which
    // one was used: "Kąt = 30.0°" after a plain description, "Kąt =30.0°" after a marking.
    compute::LabelDictionary(P()).Labels.AngleLabel = {"Kąt = ", "Kąt =", "Kąt ="};
    Record(1);
  }

  // Writes into the row the cursor stands on, so the caller has to position it first, with AtNode
  // or Node for the route. The Busy guard lives until the end of the function and so covers the
  // edit, the assignment and the post.
  void SetField(tables::Cursor& c, int f, const tables::Value& value) {
    datatest::Busy busy(P());
    c.Edit();
    c.Fields(f).SetValue(value);
    c.Post();
  }
  void SetProject(int f, const tables::Value& value) { SetField(DP().ProjektyPom, f, value); }
  // TrasaPom on the n-th node (0 = "A").
  void AtNode(int n) {
    // Starts from the first row each time, so the result does not depend on where an earlier step
    // left the shared cursor. The end is not checked: n has to be below the number of nodes.
    DP().TrasaPom.First();
    for (int i = 0; i < n; ++i) DP().TrasaPom.Next();
  }
  // At 1:1000 one metre of chainage is one sheet millimetre, so "C" at 70 stands at x = 120.
  double X(double mb) { return 50 + mb; }

  // Node values as the node loop gives them for the n-th node, and its run state.
  profile::TNodeValues Node(int n) {
    // Leaves the cursor on the node as well as returning its values. Both are needed, because the
    // drawing steps take v but also read the current TrasaPom row; a later SetField on TrasaPom
    // then changes this same node.
    AtNode(n);
    profile::TNodeValues v;
    auto& row = DP().TrasaPom;
    v.Obiekt = static_cast<int32_t>(row.Fields(data::field::Obiekt).AsInteger());
    v.ODC = static_cast<int32_t>(row.Fields(data::field::ODC).AsInteger());
    v.PZ = static_cast<int32_t>(row.Fields(data::field::PZ).AsInteger());
    v.Mb = row.Fields(data::field::Mb).AsFloat();
    v.NodeX = X(v.Mb);
    // At 1:100 a metre of level is 10 mm on the sheet, so with level 100 at y = 100 these become
    // 140, 110, 105, 113 and 110. They are the same for every node; tests override the ones they
    // depend on.
    v.UpperY = profile::LevelToSheetY(*sheet, 104);
    v.LowerY = profile::LevelToSheetY(*sheet, 101);
    v.BaseY = profile::LevelToSheetY(*sheet, 100.5);
    v.InCrownY = profile::LevelToSheetY(*sheet, 101.3);
    v.InInvertY = profile::LevelToSheetY(*sheet, 101);
    v.Stat = "1";
    return v;
  }

  // Gives every recorded call in drawing order, layer selections included. Recorded<T>() picks out
  // one kind and so cannot show how kinds are interleaved.
  std::vector<cad::TRecordedCall> Calls() const { return recorder.Calls(); }
};

// HorzScale is metres per sheet millimetre, so the length in metres is divided by it: 5.2 / 0.5 =
// 10.4, 2.1 / 0.5 = 4.2 and 3.2 / 0.5 = 6.4. The sizes sit exactly on the limits, which must hold
// for long double arguments too.
TEST_F(NodeStepsTest, StartShaftLengthInSheetMillimetres) {
  profileView.HorzScale = 0.5;
  EXPECT_DOUBLE_EQ(profile::ProfileStartShaftLength(*sheet, 1000, 1.15L), 10.4);
  EXPECT_DOUBLE_EQ(profile::ProfileStartShaftLength(*sheet, 1899, 0.35L), 4.2);
  EXPECT_DOUBLE_EQ(profile::ProfileStartShaftLength(*sheet, 1900, 0.35L), 6.4);
}

// Bit 0x1 replaces the plain text by the marking, 0x4 adds the second line and 0x2 swaps the two.
// Without 0x1 the other bits have no effect, so 0x2 alone still gives "plain"; with 0x1 | 0x2 only
// the description is left.
TEST_F(NodeStepsTest, DescriptionLinesByVersionBitsAndAdvance) {
  struct Case {
    int64_t version;
    bool advance;
    std::vector<std::string> lines;
  } cases[] = {
      {0, true, {"plain"}},           {0x2, false, {"plain"}},         {0x1, true, {"ozn"}},
      {0x1 | 0x4, true, {"ozn", "opis"}}, {0x1 | 0x4, false, {"ozn", "opis"}}, {0x1 | 0x2, true, {"opis"}},
      {0x1 | 0x2 | 0x4, true, {"opis", "ozn"}}, {0x1 | 0x2 | 0x4, false, {"opis", "ozn"}},
  };
  for (const Case& c : cases) {
    SetProject(data::field::Wersja, c.version);
    recorder.Clear();
    // x is an offset from the node passed by reference: text is placed at 90 + x, and the caller
    // uses the changed value to put the next label beside this one.
    double x = -0.5;
    profile::DrawNodeDescriptionLines(*sheet, 1, c.advance, 0, 1, 19, 15, 2, 90, 120, x, "plain", "ozn", "opis");
    std::vector<Text> expected;
    // One column is the text height plus a 0.8 mm gap, here 3.3 mm. Two lines therefore stand at
    // 89.5 and 92.8, and with Advance x ends at -0.5 + 6.6 = 6.1.
    const double pitch = 0.8 + kH15;
    for (size_t i = 0; i < c.lines.size(); ++i)
      expected.push_back(Text{1, c.lines[i], 90 - 0.5 + i * pitch, 120, kH15, 0, 90, 2, 15});
    EXPECT_EQ(Recorded<Text>(), expected) << c.version << " " << c.advance;
    EXPECT_TRUE(Calls().front().Args == cad::rec::Args(SelectLayer{19}));
    // Without Advance X stays put; the second line still stands one pitch to the right.
    EXPECT_DOUBLE_EQ(x, c.advance ? -0.5 + c.lines.size() * pitch : -0.5) << c.version;
  }
}

// An empty line takes no column: "opis" stands at 10 + 1 = 11, where the marking would have been,
// and x moves by one pitch of 2.8 to 3.8. The plain text is not a fallback, so with both lines
// empty no text is drawn.
TEST_F(NodeStepsTest, DescriptionLinesSkipAnEmptyFirstLine) {
  SetProject(data::field::Wersja, int64_t(0x1 | 0x4));
  double x = 1;
  profile::DrawNodeDescriptionLines(*sheet, 1, true, 0, 1, 21, 17, 0, 10, 50, x, "plain", "", "opis");
  EXPECT_EQ(Recorded<Text>(), (std::vector<Text>{Text{1, "opis", 11, 50, kH17, 0, 90, 0, 17}}));
  EXPECT_DOUBLE_EQ(x, 1 + 0.8 + kH17);
  recorder.Clear();
  profile::DrawNodeDescriptionLines(*sheet, 1, true, 0, 1, 21, 17, 0, 10, 50, x, "plain", "", "");
  EXPECT_TRUE(Recorded<Text>().empty());
}

// Sections of a 0.4 m connection at (100, 80), H = 1: circles of radius 0.2 (and 0.22 with the
// wall at detail 2) at scale kind 100, or rectangles 0.4 wide (0.2 mm) and 0.4 high (4 mm).
TEST_F(NodeStepsTest, ConnectionSectionByNetworkAndShape) {
  const double size = 0.4, wall = 0.02;
  auto circles = [&](double x) {
    return std::vector<Circle>{{x, 80, 0, size / 2, 100}, {x, 80, 0, size / 2 + wall, 100}};
  };
  // The half sizes are divided by the two scales, 1 m per mm across and 0.1 m per mm up. For 0.4 m
  // the corners lie 0.2 mm to each side and 2 mm above and below y = 80; the corner order starts
  // at the lower left and is part of the check.
  auto rect = [](double x, double s) {
    const double w = s / 2, t = s / 2 / 0.1;
    return std::vector<TTaggedPoint>{{x - w, 80 - t}, {x + w, 80 - t}, {x + w, 80 + t}, {x - w, 80 + t}};
  };
  // Two pipes stand 0.8 of the size to each side of the node, 0.32 mm here, so their axes are at
  // 99.68 and 100.32.
  const double o = 0.8 * size;
  // The order of the shapes matters because they are compared by position. Circles go pipe by
  // pipe, inner then outer; rectangles go outline by outline, first the inner one of both pipes
  // and then the outer one of both.
  struct Case {
    int64_t network, shape;
    std::vector<Circle> circles;
    std::vector<std::vector<TTaggedPoint>> rects;
  } cases[] = {
      {0, 0, circles(100), {}},
      {2, 0, [&] { auto a = circles(100 - o), b = circles(100 + o); a.insert(a.end(), b.begin(), b.end()); return a; }(), {}},
      {0, 1, {}, {rect(100, size), rect(100, size + 2 * wall)}},
      {2, 1, {}, {rect(100 - o, size), rect(100 + o, size), rect(100 - o, size + 2 * wall), rect(100 + o, size + 2 * wall)}},
  };
  for (const Case& c : cases) {
    // In the project row Mb carries the network setting, where 2 means two pipes, and Obiekt the
    // section shape, where 1 means rectangles. On the route row the same field constants hold the
    // chainage and the node's number.
    SetProject(data::field::Mb, c.network);
    SetProject(data::field::Obiekt, c.shape);
    recorder.Clear();
    profile::DrawConnectionSection(*sheet, 1, false, false, 0, 1, 8, 100, 80, 90, 70, size, wall, 1);
    EXPECT_TRUE(Calls().front().Args == cad::rec::Args(SelectLayer{8})) << c.network << " " << c.shape;
    EXPECT_EQ(Recorded<Circle>(), c.circles) << c.network << " " << c.shape;
    const auto polys = Recorded<Polyline>();
    // Stops the test on a wrong count, since the loops below index both lists. The corners are
    // compared with a tolerance because the two sides may reach the same value through different
    // roundings.
    ASSERT_EQ(polys.size(), c.rects.size()) << c.network << " " << c.shape;
    for (size_t i = 0; i < polys.size(); ++i) {
      EXPECT_EQ(polys[i].Closed, 1);
      ASSERT_EQ(polys[i].Vertices.size(), 4u);
      for (size_t k = 0; k < 4; ++k) {
        EXPECT_NEAR(polys[i].Vertices[k].X, c.rects[i][k].X, 1e-9) << c.network << " rect " << i << " " << k;
        EXPECT_NEAR(polys[i].Vertices[k].Y, c.rects[i][k].Y, 1e-9) << c.network << " rect " << i << " " << k;
      }
    }
  }
}

TEST_F(NodeStepsTest, RiserLinesLeadFromTheConnectionToThePipe) {
  const double size = 0.4, top = 90, bottom = 70;
  // Riser lines need all of this: riser asked for, force or a pressure flow (flow 1), a node that
  // is not at the start, and an axis outside the pipe between 70 and 90. They run along the sides
  // of the connection, 0.2 mm from its axis. With two pipes the axes are 0.32 mm out, giving 0.52
  // and 0.12, with the outer line first on both sides.
  struct Case {
    const char* what;
    int node;  // 0 stands at chainage 0, 2 at 70
    int64_t network, flow;
    bool riser, force;
    double y;
    std::vector<double> xs;  // riser x in order; end y from y
  } cases[] = {
      {"above the crown", 2, 0, 0, true, true, 95, {99.8, 100.2}},
      {"below the invert", 2, 0, 0, true, true, 60, {99.8, 100.2}},
      {"axis within the pipe", 2, 0, 0, true, true, 80, {}},
      {"no riser asked", 2, 0, 0, false, true, 95, {}},
      {"gravity, not forced", 2, 0, 0, true, false, 95, {}},
      {"pressure, not forced", 2, 0, 1, true, false, 95, {99.8, 100.2}},
      {"at the profile's start", 0, 0, 0, true, true, 95, {}},
      {"two pipes", 2, 2, 0, true, true, 95, {100 - 0.52, 100 - 0.12, 100 + 0.52, 100 + 0.12}},
  };
  for (const Case& c : cases) {
    SetProject(data::field::Mb, c.network);
    SetProject(data::field::ODC, c.flow);
    // The section call gets no node argument, so whether the node is the profile's start follows
    // from the current route row.
    AtNode(c.node);
    recorder.Clear();
    profile::DrawConnectionSection(*sheet, 1, c.riser, c.force, 0, 1, 8, 100, c.y, top, bottom, size, 0.02, 1);
    // A connection above the crown ends on the crown, otherwise on the invert. For the axis inside
    // the pipe this value goes unused, as no lines are expected there.
    const double endY = c.y > top ? top : bottom;
    std::vector<Line3D> expected;
    for (double x : c.xs) expected.push_back(Line3D{x, c.y, 0, x, endY, 0, 0, 0});
    const auto lines = Recorded<Line3D>();
    ASSERT_EQ(lines.size(), expected.size()) << c.what;
    for (size_t i = 0; i < lines.size(); ++i) {
      EXPECT_NEAR(lines[i].X1, expected[i].X1, 1e-9) << c.what << " " << i;
      EXPECT_NEAR(lines[i].X2, expected[i].X2, 1e-9) << c.what << " " << i;
      EXPECT_DOUBLE_EQ(lines[i].Y1, expected[i].Y1) << c.what;
      EXPECT_DOUBLE_EQ(lines[i].Y2, expected[i].Y2) << c.what;
    }
  }
}

// ---- Step 13: the inlet scheme's height.

TEST_F(NodeStepsTest, InletSchemeHeightAndStacking) {
  // With the frame from 20 to 200 and the node's lines at 140 and 110, each reference line gives a
  // different height, so an expected y shows which one was used.
  sheet->State.FrameBottomY = 20;
  profile::TNodeValues v;
  v.UpperY = 140;
  v.LowerY = 110;
  v.Obiekt = 1;
  v.NodeX = 105;
  profile::TNodeRunState run;
  run.FrameTop = 200;
  // Bit 0x10 puts the scheme above, and one unit of place is 10 mm. Above, a positive place counts
  // down from the frame top (200 - 20 = 180) and a negative one up from the node (140 + 10 = 150),
  // with 0x2 adding the marking's height. Below, a positive place counts down from the node (110 -
  // 20 = 90) and a negative one up from the frame bottom (20 + 20 = 40). Zero means 30 mm under
  // the frame top, or 10 mm under the node's lower line.
  struct Case {
    const char* what;
    int32_t word12;
    double place, prevX, prevY;
    int direction;
    double y;
  } cases[] = {
      {"above, option 0: frame top - 30", 0x18, 0, 0, 0, 1, 170},
      {"above, node higher than the place", 0x18, 0, 0, 0, 1, 170},
      {"above, positive place", 0x18, 2, 0, 0, 1, 180},
      {"above, negative place from the node", 0x18, -1, 0, 0, 1, 150},
      {"above with the node marking", 0x18 | 0x2, -1, 0, 0, 1, 140 + 10 + kH13},
      {"above, 5 mm after a scheme at the same height", 0x18, 0, 100, 170, 1, 182},
      {"above, 5 mm after a scheme 11 mm lower", 0x18, 0, 100, 159, 1, 171},
      {"above, 12 mm apart", 0x18, 0, 93, 170, 1, 170},
      {"above, previous 20 mm higher", 0x18, 0, 100, 190, 1, 170},
      {"below, option 0", 0x8, 0, 0, 0, 1, 100},
      {"below, positive place", 0x8, 2, 0, 0, 1, 90},
      {"below, negative place from the frame bottom", 0x8, -2, 0, 0, 1, 40},
      {"below, 5 mm after", 0x8, 0, 100, 100, 1, 88},
      {"drawn from the end, 5 mm after", 0x18, 0, 110, 170, -1, 182},
      {"drawn from the end, 15 mm apart", 0x18, 0, 120, 170, -1, 170},
  };
  for (const Case& c : cases) {
    Config().OptionWords[12] = c.word12;
    Config().OptionFloats[13] = c.place;
    sheet->State.Direction = c.direction;
    // A scheme less than 12 mm away both along the sheet and in height pushes this one 12 mm past
    // it: up when above (159 becomes 171), down when below (100 becomes 88). Exactly 12 mm along
    // the sheet is far enough. Drawn from the end, the previous node lies to the right, so 110
    // against 105 also counts as 5 mm.
    run.PrevNodeX = c.prevX;
    run.PrevInletLabelY = c.prevY;
    EXPECT_DOUBLE_EQ(profile::InletSchemeY(*sheet, v, run), c.y) << c.what;
  }
  // The first node of a profile never stacks.
  Config().OptionWords[12] = 0x18;
  Config().OptionFloats[13] = 0;
  sheet->State.Direction = 1;
  run.PrevNodeX = 100;
  run.PrevInletLabelY = 170;
  // The position and height kept in run would otherwise stack it to 182, as in the table.
  v.Obiekt = 0;
  EXPECT_DOUBLE_EQ(profile::InletSchemeY(*sheet, v, run), 170);
}

// ---- Step 13: the bend mark at the previous node, compared with the same symbols drawn directly.

// Node "D" (no inlets of its own) after "C".
TEST_F(NodeStepsTest, BendMarkAtThePreviousNode) {
  const double px = X(70), py = 150;
  // The mark needs bit 0x8 and at least one reason: a real bend, inlets at the previous node, or
  // the angle captions of 0x2000. An angle of 0.05 counts as straight. Node 1 gets none, whatever
  // the reasons, because its previous node is the first one of the route.
  struct Case {
    const char* what;
    int32_t word12;
    int64_t flow;
    int direction;
    double kt, az;
    bool prevInlets;
    int node;
    bool mark;
  } cases[] = {
      {"gravity, local directions", 0x8, 0, 1, 30, 0, false, 3, true},
      {"pressure: the first arrow turns round", 0x8, 1, 1, 30, 0, false, 3, true},
      {"with the angle mark and its leg", 0x8 | 0x2000, 0, 1, 30, 0, false, 3, true},
      {"angle mark without the leg", 0x8 | 0x2000 | 0x8000, 0, 1, 30, 0, false, 3, true},
      {"real directions", 0x8 | 0x1000 | 0x2000, 0, 1, 30, 75, false, 3, true},
      {"drawn from the end", 0x8 | 0x2000, 0, -1, 30, 0, false, 3, true},
      {"straight route after a node with inlets", 0x8, 0, 1, 0, 0, true, 3, true},
      {"straight route, angle captions asked", 0x8 | 0x2000, 0, 1, 0.05, 0, false, 3, true},
      {"straight route", 0x8, 0, 1, 0.05, 0, false, 3, false},
      {"first segment of a main collector", 0x8 | 0x2000, 0, 1, 30, 0, true, 1, false},
      {"no scheme option", 0x2000, 0, 1, 30, 0, true, 3, false},
  };
  for (const Case& c : cases) {
    Config().OptionWords[12] = c.word12;
    SetProject(data::field::ODC, c.flow);
    sheet->State.Direction = c.direction;
    profile::TNodeValues v = Node(c.node);
    // The angles are set by hand, so one route serves for all the bends. The mark belongs to the
    // previous node but is drawn while handling this one, at the position and height that run
    // kept.
    v.Kt = c.kt;
    v.Az = c.az;
    profile::TNodeRunState run;
    run.FrameTop = 200;
    run.PrevNodeX = px;
    run.PrevInletLabelY = py;
    run.PrevInletDrawn = c.prevInlets;
    recorder.Clear();
    profile::DrawNodeInletMarks(*sheet, 1, 0, 1, v, run);
    const auto actual = Calls();

    // The expected calls go through the same recorder, so layers, arguments and order must agree
    // call for call. A case without a mark leaves this list empty and so requires that nothing at
    // all was drawn.
    recorder.Clear();
    if (c.mark) {
      // Local directions take the incoming pipe as horizontal: its arrow is at 180 and the
      // outgoing one at the bend angle. Real directions come from the azimuth: az 75 and kt 30
      // give a1 = 75 - 30 - 180 = -135 and a2 = 75.
      double a1 = 180, a2 = c.kt;
      if (c.word12 & 0x1000) {
        a1 = c.az - c.kt - 180;
        a2 = c.az;
      }
      // Drawing from the end mirrors the route, so both arrows turn by half a circle: 180 and 30
      // become 360 and 210.
      if (c.direction == -1) a1 += 180, a2 += 180;
      // The two arrows always take opposite signs, one leading to the node and one away from it;
      // pressure flow swaps them.
      const int s1 = c.flow ? -1 : 1;
      cad::Output().SelectLayer(1, 28);
      profileView.DrawCircle(1, 0, 1, px, py, 0, 0.4, 0);
      profile::DrawDirectionArrow(*sheet, 1, 0, 1, s1, px, py, 7, a1, 0);
      if (v.ODC >= 1) {
        profile::DrawDirectionArrow(*sheet, 1, 0, 1, -s1, px, py, 7, a2, 0);
        if (c.word12 & 0x2000) {
          profile::DrawAngleMark(*sheet, 1, 0, 1, 0, 0, px, py, 3.5, c.kt, a1, a2);
          // The leg carries the incoming direction 8 mm on past the node, so that the angle has a
          // second side to be read from. With a1 = 180 it ends at (128, 150); with a1 = -135 it
          // rises at 45 degrees.
          if (!(c.word12 & 0x8000)) {
            cad::Output().SelectLayer(1, 14);
            profileView.DrawLine(1, 0, 1, px, py, px + 8 * std::cos((a1 - 180) * M_PI / 180),
                                 py + 8 * std::sin((a1 - 180) * M_PI / 180), 0, 0);
          }
        }
      }
    }
    const auto expected = Calls();
    ASSERT_EQ(actual.size(), expected.size()) << c.what;
    for (size_t i = 0; i < actual.size(); ++i)
      EXPECT_TRUE(actual[i] == expected[i]) << c.what << ": call " << i << " of kind " << actual[i].Args.index();
  }
}

// The previous node at 90 is 30 mm from "C" at 120, so nothing stacks and the default 170 is kept.
// The second call reuses run for a node without inlets and must reset the flag, or the next node
// would take it as having a scheme.
TEST_F(NodeStepsTest, InletSchemeFlagAndHeightAreKeptForTheNextNode) {
  Config().OptionWords[12] = 0x18;
  profile::TNodeValues v = Node(2);
  profile::TNodeRunState run;
  run.FrameTop = 200;
  run.PrevNodeX = X(40);
  profile::DrawNodeInletMarks(*sheet, 1, 0, 1, v, run);
  EXPECT_TRUE(run.InletDrawn);
  EXPECT_DOUBLE_EQ(run.InletLabelY, 170);

  v = Node(1);
  profile::DrawNodeInletMarks(*sheet, 1, 0, 1, v, run);
  EXPECT_FALSE(run.InletDrawn);
}

TEST_F(NodeStepsTest, StepsSkippedForLaterProfilesOfAContinuedRoute) {
  Config().OptionWords[12] = 0x8 | 0x2000;
  // The scope and the continued route together limit these steps to the first profile column, the
  // fourth argument. The bend and the text are set so that both steps have something to draw, and
  // the silence for column 2 comes from the column alone.
  sheet->Options.Scope = 2;
  sheet->Options.ContinueRoute = true;
  profile::TNodeValues v = Node(2);
  v.Kt = 30;
  SetField(DP().TrasaPom, data::derived::Text1, Str("Studnia"));
  profile::TNodeRunState run;
  run.FrameTop = 200;
  profile::DrawNodeInletMarks(*sheet, 1, 0, 2, v, run);
  EXPECT_FALSE(profile::DrawNodeDescriptions(*sheet, 1, 0, 2, v, run));
  EXPECT_TRUE(Calls().empty());
  // The first column still gets them.
  profile::DrawNodeInletMarks(*sheet, 1, 0, 1, v, run);
  EXPECT_TRUE(profile::DrawNodeDescriptions(*sheet, 1, 0, 1, v, run));
  EXPECT_FALSE(Calls().empty());
}

// ---- Step 15: the node description and the connection labels.

TEST_F(NodeStepsTest, DescriptionOpensOnlyForATextABendAConnectionOrASlot) {
  profile::TNodeValues v = Node(1);  // "B": no slots
  profile::TNodeRunState run;
  // A marking by itself does not open the description: the step returns false, draws nothing and
  // leaves the width at 0.
  SetField(DP().TrasaPom, data::derived::Ozn1, Str("S2"));
  EXPECT_FALSE(profile::DrawNodeDescriptions(*sheet, 1, 0, 1, v, run));
  EXPECT_TRUE(Calls().empty());
  EXPECT_DOUBLE_EQ(run.DescriptionWidth, 0);

  // A bend with the textual description ticked opens it, and the marking then shows.
  Config().OptionWords[12] = 0x80;
  SetProject(data::field::Wersja, int64_t(0x1));
  v.OKt = 30;
  EXPECT_TRUE(profile::DrawNodeDescriptions(*sheet, 1, 0, 1, v, run));
  EXPECT_EQ(Recorded<Text>().at(0).Value, "S2, Kąt =30.0°");
}

TEST_F(NodeStepsTest, BendSuffixAndSeparateBendDescription) {
  AtNode(1);
  SetField(DP().TrasaPom, data::derived::Text1, Str("Studnia"));
  // Bit 0x80 adds the angle with its sign, 0x400 shows the inner angle (-30 becomes 150), 0x4000
  // rounds to whole degrees and 0x100 moves it to a text of its own. Nothing is added for a bend
  // of 0.05 or for a reversal. The reversal is judged on the shown value: -179.96 reads as 180.0
  // and is left out.
  struct Case {
    const char* what;
    int32_t word12;
    double okt;
    std::vector<std::string> texts;
  } cases[] = {
      {"suffix", 0x80, 30, {"Studnia, Kąt = 30.0°"}},
      {"suffix of a right turn", 0x80, -30, {"Studnia, Kąt = -30.0°"}},
      {"inner angle", 0x80 | 0x400, -30, {"Studnia, Kąt = 150.0°"}},
      {"whole degrees", 0x80 | 0x4000, 30.4, {"Studnia, Kąt = 30°"}},
      {"no textual option", 0, 30, {"Studnia"}},
      {"small bend", 0x80, 0.05, {"Studnia"}},
      {"reversal", 0x80, 180, {"Studnia"}},
      {"reversal as shown", 0x80, -179.96, {"Studnia"}},
      {"separate description", 0x80 | 0x100, 30, {"Studnia", "Kąt = 30.0°"}},
  };
  for (const Case& c : cases) {
    Config().OptionWords[12] = c.word12;
    profile::TNodeValues v = Node(1);
    v.OKt = c.okt;
    profile::TNodeRunState run;
    recorder.Clear();
    EXPECT_TRUE(profile::DrawNodeDescriptions(*sheet, 1, 0, 1, v, run)) << c.what;
    std::vector<std::string> texts;
    for (const Text& t : Recorded<Text>()) texts.push_back(t.Value);
    EXPECT_EQ(texts, c.texts) << c.what;
  }
  // The separate description stands on the comparison line one column to the right.
  const auto t = Recorded<Text>();
  // The recorder still holds the last case of the table, so the separate description has to stay
  // there. Its column is 3.3 mm further, one pitch of style 15.
  EXPECT_DOUBLE_EQ(t[1].X, t[0].X + 0.8 + kH15);
  EXPECT_DOUBLE_EQ(t[1].Y, 101);
  EXPECT_EQ(t[1].Justification, 0);
}

TEST_F(NodeStepsTest, DescriptionPlacement) {
  AtNode(1);
  SetField(DP().TrasaPom, data::derived::Text1, Str("Studnia"));
  // The length is estimated from the letter count: 7 letters of 2.5 * 0.8 = 2 mm plus 1 mm make
  // 15.
  const double width = 7 * kH15 * kW15 + 1;
  // A previous label 1 mm to the left of the node is in the way, one 4 mm to the left is not. If
  // both fit, the new text goes past it and the width grows by its length: 101 + 5 = 106. With
  // length 40 it would reach 156, over the base at 150, so it stays at 101. Bit 0x4 hangs the text
  // 5 mm under the base, or 15 mm with a scheme below. "^" puts it above the terrain at 140 + 3 +
  // 3 = 146, and "&" overrides the option that does the same.
  struct Case {
    const char* what;
    int32_t word12, word23, word24;
    std::string mark;
    double prevTableX, prevLength;
    double y;
    int justification;
    double width;
  } cases[] = {
      {"on the comparison line", 0, 0, 0, "", 0, 5, 101, 0, width},
      {"above the previous node's label", 0, 0, 0, "", X(40) - 1, 5, 106, 0, width + 5},
      {"previous label too long to fit", 0, 0, 0, "", X(40) - 1, 40, 101, 0, width},
      {"moved up under the node", 0, 0x4, 0, "", 0, 5, 145, 2, width},
      {"moved up, inlet scheme below", 0x8, 0x4, 0, "", 0, 5, 135, 2, width},
      {"moved up, below the previous label", 0, 0x4, 0, "", X(40) - 1, 3, 141, 2, width + 3},
      {"moved up, no room below the previous label", 0, 0x4, 0, "", X(40) - 1, 35, 145, 2, width},
      {"previous label far enough", 0, 0, 0, "", X(40) - 4, 5, 101, 0, width},
      {"above the terrain by the marking", 0, 0x4, 0, "^", X(40) - 1, 3, 140 + kH13 + 3, 0, width},
      {"above the terrain by the option", 0, 0, 0x80, "", 0, 0, 140 + kH13 + 3, 0, width},
      {"kept in the table by the marking", 0, 0, 0x80, "&", 0, 0, 101, 0, width},
  };
  for (const Case& c : cases) {
    Config().OptionWords[12] = c.word12;
    Config().OptionWords[23] = c.word23;
    Config().OptionWords[24] = c.word24;
    profile::TNodeValues v = Node(1);
    v.BaseY = 150;
    v.UpperY = 140;
    v.DescMark = c.mark;
    // A fresh state for each case, since the width written to it would otherwise carry over into
    // the next one.
    profile::TNodeRunState run;
    run.PrevExtent.TableX = c.prevTableX;
    run.PrevLabelLength = c.prevLength;
    recorder.Clear();
    profile::DrawNodeDescriptions(*sheet, 1, 0, 1, v, run);
    const auto t = Recorded<Text>();
    ASSERT_EQ(t.size(), 1u) << c.what;
    EXPECT_DOUBLE_EQ(t[0].Y, c.y) << c.what;
    EXPECT_DOUBLE_EQ(t[0].X, X(40) - 0.5) << c.what;
    EXPECT_EQ(t[0].Justification, c.justification) << c.what;
    EXPECT_EQ(t[0].Style, 15);
    EXPECT_DOUBLE_EQ(run.DescriptionWidth, c.width) << c.what;
  }
}

// Node "C": its description on layer 19, then slot 1's label on layer 21 and its section on layer 8
// with the riser lines; slot 2 has a level but no size and draws nothing.
TEST_F(NodeStepsTest, ConnectionLabelsFollowTheDescriptionInOrder) {
  AtNode(2);
  SetField(DP().TrasaPom, data::derived::Text1, Str("Studnia"));
  // These bits select the marking and then the description for the node and the slot alike. The
  // node has no second text, so "S3" stands alone and "Studnia" only opens the description, while
  // slot 1 gets two lines.
  SetProject(data::field::Wersja, int64_t(0x1 | 0x4));
  SetField(DP().TrasaPom, data::derived::Ozn1, Str("S3"));
  profile::TNodeValues v = Node(2);
  profile::TNodeRunState run;
  ASSERT_TRUE(profile::DrawNodeDescriptions(*sheet, 1, 0, 1, v, run));

  const double x0 = X(70) - 0.5;
  // The columns continue from one label to the next, each by the pitch of its own style: 119.5 for
  // "S3", 122.8 for "PK1" and 125.6 for its description.
  const double p15 = 0.8 + kH15, p17 = 0.8 + kH17;
  const double axisY = profile::LevelToSheetY(*sheet, 101.5 + 0.1);  // invert levels: axis half a size up
  std::vector<cad::TRecordedCall> expected;
  // Only Args is filled in and only Args is compared below; the other members are placeholders.
  auto add = [&](cad::rec::Args a) { expected.push_back(cad::TRecordedCall{nullptr, nullptr, 0, 0, 0, a}); };
  add(SelectLayer{19});
  add(Text{1, "S3", x0, 101, kH15, 0, 90, 0, 15});
  add(SelectLayer{21});
  add(Text{1, "PK1", x0 + p15, 101, kH17, 0, 90, 0, 17});
  add(Text{1, "opis PK1", x0 + p15 + p17, 101, kH17, 0, 90, 0, 17});
  add(SelectLayer{8});
  add(Circle{X(70), axisY, 0, 0.1, 100});
  // The wall is taken as 5 % of the size: 0.2 gives 0.01, so the outer radius is 0.11.
  add(Circle{X(70), axisY, 0, 0.11, 100});
  const auto actual = Calls();
  ASSERT_EQ(actual.size(), expected.size());
  for (size_t i = 0; i < expected.size(); ++i)
    EXPECT_TRUE(actual[i].Args == expected[i].Args) << "call " << i << " of kind " << actual[i].Args.index();
}

TEST_F(NodeStepsTest, ConnectionOfABranchAtItsFirstNode) {
  SetField(DP().ProfilePom, data::field::Profil, int64_t(1));
  SetField(DP().ProfilePom, 41, 102.0);  // _RW1
  SetField(DP().ProfilePom, 43, 0.3);    // _D1
  SetField(DP().ProfilePom, 49, Str("włączenie do kanału"));
  // With axis levels 102 is used as it stands, which puts the section at y = 120. Read as an
  // invert it would be raised by half the size, to 121.5.
  SetProject(data::field::Kt, 1.0);      // axis levels
  // The text stands at 140 + 3 + 3 = 146 in the first column. "A" has no description and no slots,
  // so the profile's own connection alone opens the step and gives the only text.
  Config().OptionWords[24] = 0x200;      // connection texts above the terrain: no advance
  profile::TNodeValues v = Node(0);
  v.UpperY = 140;
  profile::TNodeRunState run;
  ASSERT_TRUE(profile::DrawNodeDescriptions(*sheet, 1, 0, 1, v, run));
  EXPECT_EQ(Recorded<Text>(),
            (std::vector<Text>{Text{1, "włączenie do kanału", X(0) - 0.5, 140 + kH13 + 3, kH17, 0, 90, 0, 17}}));
  const double axisY = profile::LevelToSheetY(*sheet, 102);
  EXPECT_EQ(Recorded<Circle>(),
            (std::vector<Circle>{{X(0), axisY, 0, 0.15, 100}, {X(0), axisY, 0, 0.15 + 0.015, 100}}));
  EXPECT_TRUE(Recorded<Line3D>().empty());  // no riser lines for the profile's own connection
}

}  // namespace
}  // namespace profiletest
