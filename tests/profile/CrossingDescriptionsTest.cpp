// Placement of the crossing descriptions: the lines a project shows, the pitches, the column
// after the previous one, the fit between the nodes' labels, the two lanes with their stacks,
// and the node-label extents the lanes keep clear of.
#include <gtest/gtest.h>

#include <string>

#include "profile/CrossingDescriptions.h"

namespace profiletest {
namespace {

using profile::TDescriptionRunState;
using profile::TNodeLabelExtent;
using profile::TNodeLabelInput;
using profile::TPlacementContext;
using profile::TPlacementInput;

// Bit 0x1 switches from the plain texts to the ozn/opis pairs. Bit 0x2 then puts opis first
// instead of ozn, 0x4 adds the other one as a second line to the first text, and 0x8 does the same
// for the second text. So 0x7 gives opis1 with ozn1 below it, but opis2 alone.
TEST(CrossingDescriptionRules, LinesByTheProjectsVariantBits) {
  const profile::TDescriptionTexts t{"text1", "text2", "ozn1", "ozn2", "opis1", "opis2"};
  struct Case {
    int32_t wersja;
    const char *l1, *l1b, *l2, *l2b;
  } cases[] = {
      {0x0, "text1", "", "text2", ""},
      {0xE, "text1", "", "text2", ""},  // without 0x1 the other bits do nothing
      {0x1, "ozn1", "", "ozn2", ""},
      {0x3, "opis1", "", "opis2", ""},
      {0x5, "ozn1", "opis1", "ozn2", ""},
      {0x7, "opis1", "ozn1", "opis2", ""},
      {0x9, "ozn1", "", "ozn2", "opis2"},
      {0xF, "opis1", "ozn1", "opis2", "ozn2"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.wersja);
    const profile::TDescriptionLines l = profile::ChooseDescriptionLines(c.wersja, t);
    EXPECT_EQ(l.Line1, c.l1);
    EXPECT_EQ(l.Line1b, c.l1b);
    EXPECT_EQ(l.Line2, c.l2);
    EXPECT_EQ(l.Line2b, c.l2b);
  }
}

// The presets of -1 show which outputs are written: a pitch whose line is empty is not touched,
// not even set to zero, so a caller has to give all four a value beforehand.
TEST(CrossingDescriptionRules, PitchesOnlyForLinesThatExist) {
  double e1 = -1, e2 = -1, e3 = -1, e4 = -1;
  profile::SetDescriptionPitches({"a", "", "", "d"}, 3.3, e1, e2, e3, e4);
  EXPECT_EQ(e1, 3.3);
  EXPECT_EQ(e2, -1);  // left as preset
  EXPECT_EQ(e3, -1);
  EXPECT_EQ(e4, 3.3);
}

// A wish is kept when wanted - w1 does not fall before prevEnd: 13 - 3 = 10 just touches and
// stays. Otherwise the column goes to prevEnd + w1, so 12 becomes 13. Going behind the leader
// instead keeps x at 12 and moves the width from w1 to w2, which needs w2 to be zero and the wish
// to lie past prevEnd.
TEST(CrossingDescriptionRules, PlaceAfterPrevious) {
  struct Case {
    const char* what;
    double prevEnd, wanted, w1, w2;
    bool behind;
    double result, w1After, w2After;
  } cases[] = {
      {"room left of the leader", 10, 14, 3, 0, false, 14, 3, 0},
      {"exactly touching", 10, 13, 3, 0, false, 13, 3, 0},
      {"overlap: after the previous", 10, 12, 3, 3, false, 13, 3, 3},
      {"overlap, behind the leader", 10, 12, 3, 0, true, 12, 0, 3},
      {"behind needs no line right of it", 10, 12, 3, 3, true, 13, 3, 3},
      {"behind needs the wish past the end", 10, 9, 3, 0, true, 13, 3, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The widths are passed by reference and may be swapped, so each case works on copies and
    // compares them with its expected values afterwards.
    double w1 = c.w1, w2 = c.w2;
    EXPECT_DOUBLE_EQ(profile::PlaceAfterPrevious(c.prevEnd, c.wanted, w1, w2, c.behind), c.result);
    EXPECT_EQ(w1, c.w1After);
    EXPECT_EQ(w2, c.w2After);
  }
}

// Against the previous node, 21 - 3 = 18 lies before 20, so x becomes 20 + 3 = 23. Against the
// next, 79 + 3 = 82 passes 80, so x becomes 80 - 3 = 77, provided 77 - 3 = 74 is not before the
// lane's end. With that end at 76 the text goes past the node, to the larger of 90 and the lane's
// end, plus w1: 93, or 103 when the lane ends at 100. Past endX the next node is ignored and
// laneEnd is left as it was.
TEST(CrossingDescriptionRules, FitBetweenNodes) {
  struct Case {
    const char* what;
    double x, laneEnd, endX, prevX, nextX, w1, w2;
    double xAfter, laneEndAfter;
    bool suppressed, askedAfterNext;
  } cases[] = {
      {"free between the nodes", 50, 0, 200, 20, 80, 3, 3, 50, 20, false, false},
      {"into the previous node's labels", 21, 0, 200, 20, 80, 3, 3, 23, 20, false, false},
      {"into the next node's labels: before them", 79, 0, 200, 20, 80, 3, 3, 77, 20, false, false},
      {"no room before the next node: after it", 79, 76, 200, 20, 80, 3, 3, 93, 76, true, true},
      {"after it, but not before the lane's end", 79, 100, 200, 20, 80, 3, 3, 103, 100, true, true},
      {"beyond the profile end keeps its x", 250, 0, 200, 20, 80, 3, 3, 250, 0, false, false},
      {"beyond the end, clear of the previous node", 250, 0, 200, 249, 80, 3, 3, 252, 0, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    double x = c.x, laneEnd = c.laneEnd;
    std::string sw = "TAK";
    bool asked = false;
    // The extent after the next node comes through a callback, which is called only when there is
    // no room before that node. The same rows turn the switch from TAK to NIE; the others must
    // leave it alone.
    profile::FitDescriptionBetweenNodes(2, x, laneEnd, c.endX, c.prevX, c.nextX, c.w1, c.w2, sw, [&] {
      asked = true;
      return 90.0;
    });
    EXPECT_DOUBLE_EQ(x, c.xAfter);
    EXPECT_DOUBLE_EQ(laneEnd, c.laneEndAfter);
    EXPECT_EQ(sw, c.suppressed ? "NIE" : "TAK");
    EXPECT_EQ(asked, c.askedAfterNext);
  }
}

// ---- the two lanes

struct Lanes : ::testing::Test {
  // A utility 20 mm above the comparison-level line (y 100), nodes at x 0 and 500.
  TPlacementInput Utility(double x, double l = 12) {
    // W2 is not set here, and the expected positions rest on a column ending at its own x: after a
    // text at 100 the next free x is 100 + W1 = 103.
    TPlacementInput in;
    in.X = x;
    in.YAxis = in.YSurface = 120;
    in.YBottom = 118;
    in.YTerrain = 140;
    in.Type = "WOD.";
    in.W1 = 3;
    in.L = l;
    in.Category = 2;
    return in;
  }
  // Both nodes have labels of no length and stand far from the utilities near x 100, so by default
  // only the earlier descriptions push a text aside. Tests move a node or a lane end to bring the
  // node rules into play.
  TPlacementContext Context(int32_t word23 = 0) {
    TPlacementContext c;
    c.RefLineY = 100;
    c.ProfileEndX = 1000;
    c.VertScale = 0.1;
    c.Word23 = word23;
    c.Prev.AboveTerrainX = c.Prev.TableX = 0;
    c.Next.AboveTerrainX = c.Next.TableX = 500;
    c.AfterNext = [] { return TNodeLabelExtent{510, 510, 0, 0}; };
    return c;
  }
  // Carries the lane ends and stacks from one placement to the next, so the order of calls within
  // a test matters. GoogleTest builds a new fixture for each test, which starts every test with
  // fresh lanes.
  TDescriptionRunState run;
};

TEST_F(Lanes, TableLaneSecondColumnMovesRightAndItsLeaderBendsAboveTheTallerText) {
  const auto ctx = Context();
  const auto first = profile::PlaceDescription(Utility(100, 12), ctx, "", run);
  EXPECT_DOUBLE_EQ(first.XText, 100);
  EXPECT_DOUBLE_EQ(first.YText, 100);
  EXPECT_DOUBLE_EQ(first.P2y, 100);  // straight down to the line
  EXPECT_DOUBLE_EQ(first.YObj, 120);

  const auto second = profile::PlaceDescription(Utility(101, 8), ctx, "", run);
  EXPECT_DOUBLE_EQ(second.XText, 103);  // the end of the first plus its W1
  // The bend 10 mm above the taller of the two texts (the first, 12 long).
  EXPECT_DOUBLE_EQ(second.P2y, 120);    // min(stack top 122, the object)
  EXPECT_DOUBLE_EQ(second.P3y, 112);    // the stack top less 10
  EXPECT_DOUBLE_EQ(second.YEnd, 100);
}

TEST_F(Lanes, TableLaneWithoutHorizontalShiftStacksOnTheLeaderOrWarns) {
  auto ctx = Context(0x1);
  // The result is dropped on purpose: the call is needed for what it leaves in run, a text at x
  // 100 reaching from 100 to 112.
  profile::PlaceDescription(Utility(100, 12), ctx, "", run);
  const auto stacked = profile::PlaceDescription(Utility(101, 4), ctx, "", run);
  EXPECT_DOUBLE_EQ(stacked.XText, 101);
  EXPECT_DOUBLE_EQ(stacked.YText, 112);  // above the first: 100 + 12, and 116 < the bottom 118
  EXPECT_FALSE(stacked.TooTallHint);
  const auto tooTall = profile::PlaceDescription(Utility(102, 4), ctx, "", run);
  EXPECT_DOUBLE_EQ(tooTall.YText, 100);  // 100 + 16 + 4 would reach the bottom
  EXPECT_TRUE(tooTall.TooTallHint);
}

TEST_F(Lanes, TableLaneStackStartsAgainAtANewNodeInterval) {
  auto ctx = Context();
  profile::PlaceDescription(Utility(100, 30), ctx, "", run);
  // The node has to lie past the first text at 100 for the stack to restart. The wish of 101 - 3 =
  // 98 then falls before 102, giving 102 + 3 = 105, and the stack height is the larger of 5 and 8.
  ctx.Prev.TableX = 102;  // a node between them, with labels 5 long
  ctx.Prev.TableLength = 5;
  const auto next = profile::PlaceDescription(Utility(101, 8), ctx, "", run);
  EXPECT_DOUBLE_EQ(next.XText, 105);  // after the node's labels
  EXPECT_DOUBLE_EQ(next.P3y, 108);    // stack from the node's 5 and its own 8, not the 30 before
}

TEST_F(Lanes, AboveTerrainLaneOverTheObjectAndOverTheTerrain) {
  auto ctx = Context();
  auto in = Utility(100, 12);
  in.AboveTerrain = true;
  auto p = profile::PlaceDescription(in, ctx, "", run);
  // The text starts 2 above the object at 120, and its end at 133 is 120 + 12 + 1. For class 32
  // the same sum starts from the terrain: 140 + 12 + 1 = 153.
  EXPECT_DOUBLE_EQ(p.YObj, 120);
  EXPECT_DOUBLE_EQ(p.YText, 122);
  EXPECT_DOUBLE_EQ(p.YEnd, 133);
  EXPECT_EQ(p.Justification, 0);

  // Class 32 over the terrain; a downward offset hangs the text below the object, right-justified.
  TDescriptionRunState fresh;
  in.Category = 32;
  p = profile::PlaceDescription(in, ctx, "", fresh);
  EXPECT_DOUBLE_EQ(p.YText, 140);
  EXPECT_DOUBLE_EQ(p.YEnd, 153);
  // Each variant gets its own run state. With a shared one the lane would already end at 100, and
  // the same wish of 100 would be moved to 103.
  TDescriptionRunState down;
  in.Category = 2;
  in.Dy = -1;
  p = profile::PlaceDescription(in, ctx, "", down);
  EXPECT_EQ(p.Justification, 2);
  // Counted down from the object at 120: the offset of 1, the text length of 12 and a further 10
  // give 97.
  EXPECT_DOUBLE_EQ(p.YEnd, 120 - 1 - 12 - 10);
}

TEST_F(Lanes, LanesKeepTheirOwnEnds) {
  auto ctx = Context();
  auto above = Utility(100);
  above.AboveTerrain = true;
  profile::PlaceDescription(above, ctx, "", run);
  // The table lane is still free at 100.5; the above-terrain lane is not.
  EXPECT_DOUBLE_EQ(profile::PlaceDescription(Utility(100.5), ctx, "", run).XText, 100.5);
  // In this lane 100.5 - 3 = 97.5 overlaps the text ending at 100, so the column moves to 103,
  // while the same wish stayed put in the table lane.
  above.X = 100.5;
  EXPECT_DOUBLE_EQ(profile::PlaceDescription(above, ctx, "", run).XText, 103);
}

TEST_F(Lanes, NoRoomBeforeTheNextNodeSuppressesTheTableValue) {
  auto ctx = Context();
  // EndA is the table lane's end. At 498 it leaves no room before the node at 500, since 500 - 3 =
  // 497 would start at 494. The text goes past the extent that AfterNext returns: 510 + 3 = 513.
  run.EndA = 498;
  const auto p = profile::PlaceDescription(Utility(499), ctx, "TAK", run);
  EXPECT_DOUBLE_EQ(p.XText, 513);
  EXPECT_EQ(p.TableSwitch, "NIE");
}

// ---- node label extents

TNodeLabelInput Node() {
  // The heights differ so that a length shows which one it came from: the name S12 gives 3
  // characters x 2 = 6, while an inlet text uses H17, so DN 150 gives 6 x 3 = 18.
  TNodeLabelInput in;
  in.X = 100;
  in.H15 = 2;
  in.F15 = 1;
  in.H17 = 3;
  in.F17 = 1;
  return in;
}

// An extent lists the above-terrain x, the table x, then the two lengths in the same order. The
// end extent reaches right of the node at 100 and the start extent left of it. Inlet texts count
// in full at the start but at 0.9 at the end, hence 18 against 16.2. An angle of 179.6 already
// counts as straight.
TEST(NodeLabelExtents, NamesAnglesAndInletsInTheirLanes) {
  struct Case {
    const char* what;
    std::string name;
    int32_t obiekt;
    double angle;
    int32_t word12, word23, word24, wersja;
    bool inlet;
    TNodeLabelExtent end, start;
  } cases[] = {
      {"nothing", "", 1, 0, 0, 0, 0, 0, false, {100, 100, 0, 0}, {100, 100, 0, 0}},
      {"a name in the table lane", "S12", 1, 0, 0, 0, 0, 0, false, {100, 100, 0, 6}, {100, 97.2, 0, 6}},
      {"a name above the terrain", "S12", 1, 0, 0, 0, 0x80, 0, false, {100, 100, 6, 0}, {97.2, 100, 6, 0}},
      {"names off the table lane", "S12", 1, 0, 0, 0x4, 0, 0, false, {100, 100, 0, 0}, {100, 100, 0, 0}},
      {"two variants double the pitch", "S12", 1, 0, 0, 0, 0, 0x5, false, {100, 102.8, 0, 6}, {100, 97.2, 0, 6}},
      {"an angle joined to the name", "", 1, 30, 0x80, 0, 0, 0, false, {100, 100, 0, 0}, {100, 97.2, 0, 0}},
      {"an angle on its own line", "", 1, 30, 0x180, 0, 0, 0, false, {100, 100, 0, 20}, {100, 97.2, 0, 20}},
      {"180 degrees is no angle", "", 1, 179.6, 0x180, 0, 0, 0, false, {100, 100, 0, 0}, {100, 100, 0, 0}},
      {"an inlet", "", 1, 0, 0, 0, 0, 0, true, {100, 100, 0, 16.2}, {100, 96.2, 0, 18}},
      {"an inlet above the terrain", "", 1, 0, 0, 0, 0x200, 0, true, {100, 100, 16.2, 0}, {96.2, 100, 18, 0}},
      // The columns add up at the end; the last text counted sets the length.
      {"a name and an inlet", "S12", 1, 0, 0, 0, 0, 0, true, {100, 103.8, 0, 16.2}, {100, 97.2, 0, 18}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TNodeLabelInput in = Node();
    in.Name = c.name;
    in.Obiekt = c.obiekt;
    in.Deflection = c.angle;
    in.Word12 = c.word12;
    in.Word23 = c.word23;
    in.Word24 = c.word24;
    in.Wersja = c.wersja;
    // The flag and the text are separate fields, and the inlet rows set both at the same index.
    if (c.inlet) {
      in.InletSet[1] = true;
      in.Inlets[1] = "DN 150";
    }
    const TNodeLabelExtent e = profile::NodeLabelExtentEndOf(in), s = profile::NodeLabelExtentStartOf(in);
    EXPECT_NEAR(e.AboveTerrainX, c.end.AboveTerrainX, 1e-9);
    EXPECT_NEAR(e.TableX, c.end.TableX, 1e-9);
    EXPECT_NEAR(e.AboveTerrainLength, c.end.AboveTerrainLength, 1e-9);
    EXPECT_NEAR(e.TableLength, c.end.TableLength, 1e-9);
    EXPECT_NEAR(s.AboveTerrainX, c.start.AboveTerrainX, 1e-9);
    EXPECT_NEAR(s.TableX, c.start.TableX, 1e-9);
    EXPECT_NEAR(s.AboveTerrainLength, c.start.AboveTerrainLength, 1e-9);
    EXPECT_NEAR(s.TableLength, c.start.TableLength, 1e-9);
  }
}

TEST(NodeLabelExtents, TheBranchTextCountsAtTheStartOnlyWhenDrawnFromTheStart) {
  TNodeLabelInput in = Node();
  in.Obiekt = 0;
  in.BranchText = true;
  in.BranchDescription = "Włączenie";  // 9 characters
  // The length counts characters, not bytes: 9 x 3 = 27, although the word takes 11 bytes in
  // UTF-8. Drawn from the other direction, the text leaves the start extent and counts at the end
  // with the 0.9 factor, 27 x 0.9 = 24.3.
  EXPECT_NEAR(profile::NodeLabelExtentStartOf(in).TableLength, 27, 1e-9);
  in.Direction = -1;
  EXPECT_NEAR(profile::NodeLabelExtentStartOf(in).TableLength, 0, 1e-9);
  EXPECT_NEAR(profile::NodeLabelExtentEndOf(in).TableLength, 24.3, 1e-9);
}

}  // namespace
}  // namespace profiletest
