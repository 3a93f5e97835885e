// Pipe symbols: cross-sections with their axis cross, the fence post, the pipe outline at each
// detail level with its preview-only joints, the straight piece and the bend; what is drawn, in
// which order and on which layer. Scales 1:1000 / 1:100 (h(1 m) = 1 mm, v(1 m) = 10 mm).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "SymbolsFixture.h"
#include "profile/PipeSections.h"

namespace profiletest {
namespace {

using profile::DrawBendOutline;
using profile::DrawFenceSymbol;
using profile::DrawPipeOutline;
using profile::DrawPipePiece;
using profile::DrawRectSection;
using profile::DrawRoundSection;
using Lines = std::vector<std::string>;

// The tests compare Described(), which gives one string per recorded call in drawing order: C for
// a circle with its radius and scale kind k, L for a line, P1 for a closed outline, S for a layer
// selection. Where a symbol switches layers, the S entries therefore fix both the layer and the
// moment of the switch.
class PipeSectionsTest : public SymbolsFixture {};

TEST_F(PipeSectionsTest, RoundSectionCirclesAndAxisCross) {
  struct Case {
    const char* name;
    // Either value at 0 suppresses the whole symbol, including a cross that is switched on.
    double radius, guard;
    int detail;
    bool cross;
    // Sets the circle's scale kind (0.1 gives k10, 1 gives k100) and the width of the cross. The
    // arms reach 1.5 times the radius: 0.2 / 0.1 x 1.5 = 3 mm, but only 0.3 mm across when the
    // scale is 1. Upwards it stays 3 mm.
    double scaleB;
    Lines expected;
  };
  const Case cases[] = {
      {"radius 0 draws nothing, not even the cross", 0, 1, 3, true, 0.1, {}},
      {"guard 0 draws nothing", 0.2, 0, 3, true, 0.1, {}},
      {"detail 1: the bore only", 0.2, 1, 1, false, 0.1, {"C 100,90 r0.2 k10"}},
      {"detail 2: bore and wall", 0.2, 1, 2, false, 0.1, {"C 100,90 r0.2 k10", "C 100,90 r0.25 k10"}},
      {"scale kind from the horizontal scale", 0.2, 1, 1, false, 1, {"C 100,90 r0.2 k100"}},
      {"cross on layer 14, then the caller's layer",
       0.2,
       1,
       3,
       true,
       0.1,
       {"C 100,90 r0.2 k10", "C 100,90 r0.25 k10", "S14", "L 97,90 103,90", "L 100,87 100,93", "S8"}},
      {"cross across by the given scale, upwards by the vertical one",
       0.2,
       1,
       1,
       true,
       1,
       {"C 100,90 r0.2 k100", "S14", "L 99.7,90 100.3,90", "L 100,87 100,93", "S8"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Bit 0x10 of word 13 switches the axis cross on.
    Config().OptionWords[13] = c.cross ? 0x10 : 0;
    Detail(c.detail);
    recorder.Clear();
    DrawRoundSection(*sheet, 1, 0, 1, 8, 100, 90, c.radius, c.guard, 0.05, c.scaleB);
    EXPECT_EQ(Described(), c.expected);
  }
  // The last case drew a cross on layer 14, so this shows that the caller's layer 8 really is
  // current again.
  EXPECT_EQ(cad::Output().CurrentLayer, 8);
}

TEST_F(PipeSectionsTest, RectSectionOutlineAndCrossBeyondIt) {
  DrawRectSection(*sheet, 1, 0, 1, 6, 100, 90, 0.4, 2, 0.5);  // w = 1 / 0.5 = 2 mm, t = 0.2 / 0.1 = 2 mm
  EXPECT_EQ(Described(), (Lines{"P1 98,88 102,88 102,92 98,92"}));
  // Without this the second list would begin with the first rectangle.
  recorder.Clear();
  SetBits(13, 0x10);
  // The cross reaches 1.5 times the half size, as in the round section: 2 mm becomes 3 mm on both
  // axes. The layer to return to is the 6 passed in.
  DrawRectSection(*sheet, 1, 0, 1, 6, 100, 90, 0.4, 2, 0.5);
  EXPECT_EQ(Described(), (Lines{"P1 98,88 102,88 102,92 98,92", "S14", "L 97,90 103,90", "L 100,87 100,93", "S6"}));
}

TEST_F(PipeSectionsTest, FenceSymbolPostWithThreeCrosses) {
  // The crosses are centred at 3, 6 and 9 mm on the 10 mm post, at y 93, 96 and 99, each 1 mm to
  // either side and 0.5 mm up and down.
  DrawFenceSymbol(*sheet, 1, 0, 1, 100, 90, 1);  // g = 10 mm
  EXPECT_EQ(Described(), (Lines{"L 100,90 100,100", "L 99,92.5 101,93.5", "L 99,93.5 101,92.5", "L 99,95.5 101,96.5",
                                "L 99,96.5 101,95.5", "L 99,98.5 101,99.5", "L 99,99.5 101,98.5"}));
}

// From (80, 110) to (60, 100): p = v(0.2) = 2 mm, q = v(0.05) = 0.5 mm.
TEST_F(PipeSectionsTest, PipeOutlineByDetailSidesJointAndAxis) {
  struct Case {
    const char* name;
    // For sides, -2 keeps the upper half at each detail level. At detail 0, 2 draws both edges, 1
    // only the axis and -1 nothing. A joint of 0 adds the two preview-only end lines, -1 leaves
    // them out.
    int detail, sides, joint;
    bool axis;
    double wall;
    Lines expected;
  };
  // Edges are shifted straight up or down, not at right angles to the slope: the end (60, 100)
  // gives 102 and 98, and the wall adds 0.5 outwards, 102.5 and 97.5. Without a wall, detail 2
  // falls back to single lines.
  const Case cases[] = {
      {"detail 0, both edges", 0, 2, 0, false, 0.05, {"L 60,102 80,112", "L 60,98 80,108"}},
      {"detail 0, sides -2: the upper line only", 0, -2, 0, false, 0.05, {"L 60,102 80,112"}},
      {"detail 0, one side: the axis on the current layer", 0, 1, 0, false, 0.05, {"L 60,100 80,110"}},
      {"detail 0, one side, axis option: layer 14", 0, 1, 0, true, 0.05, {"S14", "L 60,100 80,110"}},
      {"detail 0, sides -1: nothing", 0, -1, 0, false, 0.05, {}},
      {"detail 1: the closed outline",
       1, 1, 0, false, 0.05,
       {"L 60,102 80,112", "L 60,102 60,98", "L 80,112 80,108", "L 80,108 60,98"}},
      {"detail 1, sides -2: the upper half",
       1, -2, 0, false, 0.05,
       {"L 60,102 80,112", "L 60,102 60,100", "L 80,112 80,110"}},
      {"detail 1 with the axis",
       1, -2, 0, true, 0.05,
       {"L 60,102 80,112", "L 60,102 60,100", "L 80,112 80,110", "S14", "L 60,100 80,110"}},
      {"detail 2, joint 0: walls and preview-only joints",
       2, 1, 0, false, 0.05,
       {"P1 60,102 80,112 80,112.5 60,102.5", "L 60,102 60,98 c-7", "L 80,112 80,108 c-8",
        "P1 60,98 80,108 80,107.5 60,97.5"}},
      {"detail 3, joint -1, upper half", 3, -2, -1, false, 0.05, {"P1 60,102 80,112 80,112.5 60,102.5"}},
      {"detail 2 without a wall: two lines", 2, 1, 0, false, 0, {"L 60,102 80,112", "L 60,98 80,108"}},
      {"detail 2 with the axis last",
       2, 1, -1, true, 0.05,
       {"P1 60,102 80,112 80,112.5 60,102.5", "P1 60,98 80,108 80,107.5 60,97.5", "S14", "L 60,100 80,110"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Config().OptionWords[12] = c.axis ? 0x1 : 0;
    Detail(c.detail);
    // Needed for each case, since a case with the axis leaves layer 14 current. It comes before
    // the clear, so that this selection is not part of the list.
    cad::Output().SelectLayer(1, 8);
    recorder.Clear();
    // The 999 appears in no expected coordinate: the outline is built from the two end points, the
    // size and the wall.
    DrawPipeOutline(*sheet, 1, 0, 1, c.joint, 60, 100, 80, 110, 999, 0.4, c.wall, static_cast<int8_t>(c.sides));
    EXPECT_EQ(Described(), c.expected);
    // The axis leaves layer 14 selected.
    EXPECT_EQ(cad::Output().CurrentLayer, c.axis ? 14 : 8);
  }
}

// From (100, 90), D = 0.4 (h(0.2) = 0.2 mm, v(0.2) = 2 mm), wall 0.1, length 2.
TEST_F(PipeSectionsTest, PipePieceByDetailAndAngle) {
  // The angle decides which scale applies to which measure. Upwards, the length 2 is 20 mm and the
  // half width 0.2 mm; to the right, the length is 2 mm and the half width 2 mm. The wall follows
  // the width: 0.1 mm or 1 mm.
  struct Case {
    const char* name;
    int detail;
    double angle;
    bool bothWalls;
    Lines expected;
  };
  const Case cases[] = {
      {"detail 0: the axis", 0, 90, true, {"L 100,90 100,110"}},
      {"detail 0 horizontal", 0, 0, true, {"L 100,90 102,90"}},
      {"detail 1: the closed outline", 1, 90, true, {"P1 100.2,90 100.2,110 99.8,110 99.8,90"}},
      {"detail 1 horizontal", 1, 0, true, {"P1 100,88 102,88 102,92 100,92"}},
      {"detail 2: two wall strips",
       2, 90, true,
       {"P1 100.2,90 100.2,110 100.3,110 100.3,90", "P1 99.8,90 99.8,110 99.7,110 99.7,90"}},
      {"detail 3, one wall asked", 3, 0, false, {"P1 100,88 102,88 102,87 100,87"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Detail(c.detail);
    recorder.Clear();
    DrawPipePiece(*sheet, 1, 0, 1, 100, 90, 0.4, 0.1, 2, c.angle, c.bothWalls);
    EXPECT_EQ(Described(), c.expected);
  }
}

TEST_F(PipeSectionsTest, BendArcsByDetailSweepAndStyle) {
  // The pipe runs between the radii D and 2 D around the axis at 1.5 D. Walls lie outside the
  // bore, so the inner one shrinks to D - W = 0.38 and the outer one grows to 2 D + W = 0.82. End
  // lines need a sweep of exactly 90 degrees and no extra angle.
  struct Case {
    const char* name;
    int detail;
    double sweep;
    int extra;
    // The thin form needs both flags; with only one of them the bend is drawn as usual. Its edges
    // lie close to the axis, at 1.45 D = 0.58 and 1.55 D = 0.62, and it has no end lines.
    bool hydrantStyle, thinOption;
    std::vector<double> radii;  // of the arcs, in order
    int endLines;
  };
  const double D = 0.4, W = 0.02;
  const Case cases[] = {
      {"detail 0: one arc on the axis", 0, 90, 0, false, false, {1.5 * D}, 0},
      {"90 degrees at detail 1: end lines and two arcs", 1, 90, 0, false, false, {D, 2 * D}, 2},
      {"90 degrees at detail 3: four arcs", 3, 90, 0, false, false, {D, D - W, 2 * D, 2 * D + W}, 2},
      {"another sweep: no end lines", 2, 45, 0, false, false, {D, D - W, 2 * D, 2 * D + W}, 0},
      {"turned by an extra angle: no end lines", 1, 90, 10, false, false, {D, 2 * D}, 0},
      {"hydrant style without its option: as usual", 1, 90, 0, true, false, {D, 2 * D}, 2},
      {"thin hydrant at detail 1", 1, 90, 0, true, true, {1.45 * D, 1.55 * D}, 0},
      {"thin hydrant at detail 2", 2, 90, 0, true, true, {1.45 * D, 1.45 * D - W, 1.55 * D, 1.55 * D + W}, 0},
      {"thin option for a bend not in hydrant style", 1, 90, 0, false, true, {D, 2 * D}, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Config().OptionWords[13] = c.thinOption ? 0x40 : 0;
    Detail(c.detail);
    recorder.Clear();
    DrawBendOutline(*sheet, 1, 0, 1, 100, 90, D, W, c.sweep, 4, c.extra, c.hydrantStyle);
    std::vector<double> radii;
    for (const auto& a : Recorded<cad::rec::ScaledArc>()) {
      radii.push_back(a.Radius);
      EXPECT_DOUBLE_EQ(a.StartAngle, 270 + c.extra);
      // An arc is divided into ten steps, so a sweep of 45 gives 4.5 degrees each.
      EXPECT_DOUBLE_EQ(a.Step, c.sweep / 10);
      // The two divisors stretch the arc tenfold in height, matching the 1:1000 and 1:100 scales.
      EXPECT_DOUBLE_EQ(a.DivisorX, 1);
      EXPECT_DOUBLE_EQ(a.DivisorY, 0.1);
      EXPECT_EQ(a.Sign, 1);
    }
    // Has to stop the test on a wrong count, because the loop below reads both lists by the same
    // index.
    ASSERT_EQ(radii.size(), c.radii.size());
    for (size_t i = 0; i < radii.size(); ++i) EXPECT_NEAR(radii[i], c.radii[i], 1e-12) << i;
    EXPECT_EQ(Count('L'), c.endLines);
    // End lines come first.
    if (c.endLines) {
      EXPECT_EQ(Described()[0][0], 'L');
    }
  }
}

TEST_F(PipeSectionsTest, BendQuadrantsSetStartAngleAndEndLines) {
  struct Case {
    int quadrant;
    double start;
    Lines endLines;  // D = 0.4: 0.9 D and 2.1 D are 3.6 / 8.4 mm up, 0.36 / 0.84 mm across
  };
  // The start angle is (quadrant - 1) x 90. The first end line goes up for quadrants 1 and 2 and
  // down for 3 and 4; the second goes right for 1 and 4 and left for 2 and 3.
  const Case cases[] = {
      {1, 0, {"L 100,93.6 100,98.4", "L 100.36,90 100.84,90"}},
      {2, 90, {"L 100,93.6 100,98.4", "L 99.64,90 99.16,90"}},
      {3, 180, {"L 100,86.4 100,81.6", "L 99.64,90 99.16,90"}},
      {4, 270, {"L 100,86.4 100,81.6", "L 100.36,90 100.84,90"}},
  };
  Detail(1);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.quadrant);
    recorder.Clear();
    DrawBendOutline(*sheet, 1, 0, 1, 100, 90, 0.4, 0.02, 90, c.quadrant, 0, false);
    const Lines d = Described();
    // Two end lines and two arcs at detail 1. The count must hold before the first two entries are
    // taken out below.
    ASSERT_EQ(d.size(), 4u);
    EXPECT_EQ(Lines(d.begin(), d.begin() + 2), c.endLines);
    EXPECT_DOUBLE_EQ(Recorded<cad::rec::ScaledArc>()[0].StartAngle, c.start);
  }
  // A quadrant outside 1 to 4 draws nothing at all, not even the end lines.
  for (int bad : {0, 5, -1}) {
    recorder.Clear();
    DrawBendOutline(*sheet, 1, 0, 1, 100, 90, 0.4, 0.02, 90, bad, 0, false);
    EXPECT_TRUE(recorder.Calls().empty()) << bad;
  }
}

}  // namespace
}  // namespace profiletest
