// The object and valve families of the route nodes, drawn from node values filled by hand: start
// fittings and their rise angle, clamps, buildings on their side with their level labels, supports
// with their spacing in the table (and the closing spacing), valves and their spindle, pumps, drain
// valves, and external blocks whose names stay data or are refused.
// Scales 1:1000 / 1:100, datum 100 m at y = 100; the profile from 0 to 300 m at x 50 to 350.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "SymbolsFixture.h"
#include "cad/OutputFormat.h"
#include "data/AuxCursorSet.h"
#include "data/RowFields.h"
#include "profile/AngleMarks.h"
#include "profile/PipeSections.h"
#include "profile/ReducerSymbols.h"
#include "profile/RouteNodes.h"
#include "profile/SheetConversions.h"
#include "profile/ValveSymbols.h"

namespace profiletest {
namespace {

using namespace profile;

// Fixture for nodes filled by hand: a test fills a TNodeValues, sends it through Object or Valve
// and judges what the recorder caught. Some tests compare with literal coordinates. Others record
// the lower drawing functions called directly and require the same list of calls; these prove that
// the node picks the right symbols, arguments and order, but not that the symbols themselves are
// right. Such a comparison would also pass on two empty lists, so these tests check separately
// whether the expected list is empty.
class ObjectNodesTest : public SymbolsFixture {
 protected:
  // The base fixture must come first, because the project, the sheet and the recorder used below
  // come from it. The recorder is cleared last, so that calls made while setting up do not count
  // as drawing.
  void SetUp() override {
    SymbolsFixture::SetUp();
    AddProject(1, {{"N8", 0.0}, {"N7", int64_t(0)}});
    AddProfile(1, 1, 0, 0);
    Position(1);
    Config().OptionFloats[5] = 0;  // leader corner of style 5: right and above
    Config().OptionWords[19] = 0;
    // The three rows get 10, 15 and 20 in this order. The support tests build on them: spacing
    // texts of fixed supports stand at y 21, 1 above row 23, and those of sliding supports at y
    // 16, 1 above row 22.
    for (int r : {21, 22, 23}) {
      Config().TableRows[static_cast<size_t>(r)].On = 1;
      sheet->RowBottom[static_cast<size_t>(r)] = 10 + 5 * (r - 21);  // 10, 15, 20
    }
    // Chainage in hundredths of a metre, as in TNodeValues::PZ: 30000 is the profile's end at 300
    // m.
    run.LastPZ = 30000;
    Detail(1);
    recorder.Clear();
  }
  // Changes one field of the project row on which the cursor stands; the value is set between Edit
  // and Post. It stays set afterwards, so the loops that use this set the field anew for each
  // case.
  void SetProject(int field, const tables::Value& value) {
    tables::Cursor& p = DP().ProjektyPom;
    p.Edit();
    p.Fields(field).SetValue(value);
    p.Post();
  }

  // A node at chainage mb on a 0.2 m pipe, invert 98 m (y 80), axis 98.1 m, top 100 m (y 100),
  // bottom 97 m (y 70).
  static TNodeValues Node(const std::string& typ, const std::string& rodz, double mb = 50) {
    TNodeValues v;
    v.Typ = typ;
    v.Rodz = rodz;
    v.Mb = mb;
    // Same unit as run.LastPZ, so that a node at 300 m gets 30000 and counts as the route's last
    // row.
    v.PZ = static_cast<int32_t>(mb * 100);
    // At 1:1000 one metre is 1 mm across and the profile starts at x 50, so chainage 50 lies at x
    // 100. This holds for drawing from the start; a test on the mirrored sheet has to set NodeX
    // itself.
    v.NodeX = 50 + mb;
    v.NodeSize = 0.5;
    v.NodeSize2 = 0.4;
    v.InSize = v.OutSize = 0.2;
    v.InDim1 = v.OutDim1 = 0.24;
    v.InDim2 = v.OutDim2 = 0.01;
    v.InDim3 = v.OutDim3 = 0.24;
    // Levels in metres and heights on the sheet are filled separately, and nothing here ties them
    // together. By hand they follow y = 100 + (level - 100) x 10: the invert 98 gives 80 and the
    // axis 98.1 gives 81. A test that changes a level leaves the matching Y as it was.
    v.InInvert = v.OutInvert = v.InWallLevel = v.OutWallLevel = 98;
    v.InAxis = v.OutAxis = 98.1;
    v.InInvertY = v.OutInvertY = 80;
    v.InAxisY = 81;
    v.InCrownY = 82;
    v.UpperLevel = v.DesignTerrain = 100;
    v.LowerLevel = 97;
    v.UpperY = v.TerrainY = 100;
    v.LowerY = 70;
    v.OutSizeMm = 2;
    v.LabelUpper = 100;
    v.LabelLower = 97;
    return v;
  }

  // The node is taken by value, so the caller's copy stays unchanged, while run is the fixture's
  // own and carries over to the next node drawn. Tests of spacing between nodes depend on that.
  void Object(TNodeValues v) { DrawObjectFamilyNode(*sheet, 1, 0, 1, v, run); }
  void Valve(TNodeValues v) { DrawValveFamilyNode(*sheet, 1, 0, 1, v, run); }

  // The calls `draw` records, from a clear recorder; the recorder is cleared again.
  std::vector<cad::TRecordedCall> CallsOf(const std::function<void()>& draw) {
    // The first clear drops whatever was recorded earlier. The list must be copied before the
    // second clear, which would otherwise empty it.
    recorder.Clear();
    draw();
    auto calls = recorder.Calls();
    recorder.Clear();
    return calls;
  }

  // The texts drawn with their place, in order.
  std::vector<std::string> TextsAt() const {
    // One string per text, such as "50.00 @75,21 s6 j1": the value, the place, the style and the
    // justification.
    std::vector<std::string> out;
    for (const auto& t : Recorded<cad::rec::Text>())
      out.push_back(t.Value + " @" + Pt(t.X, t.Y) + " s" + std::to_string(t.Style) + " j" +
                    std::to_string(t.Justification));
    return out;
  }

  // What the drawing remembers from node to node, such as the chainage of the last fixed and the
  // last sliding support. A test that loops over independent cases has to reset it, or a spacing
  // would be measured from the previous case.
  TNodeRunState run;
};

// ---------------------------------------------------------------- fittings

TEST_F(ObjectNodesTest, StartFittingRisesAtTheAngleOfItsCode) {
  // networkKind goes into the project's Mb field. With 2 an empty code gives 45 degrees and two
  // risers, with 1 it gives 90 degrees and one. A written code sets the angle itself: K30 gives 30
  // in both kinds of network, while K120 comes out as 90.
  struct Case {
    const char* name;
    std::string typ, dn;
    double networkKind;
    double nextDrop, outAxis;
    double angle;  // of the expected branch bends; 0: none
    int risers;
  };
  // The branch's pipe rises 0.9 m out of the main pipe (0.2 m pipes).
  const Case cases[] = {
      {"K30 rises at 30 degrees", "LUK", "K30", 0, 0, 99, 30, 1},
      {"K120 rises at 90", "LUK", "K120", 0, 0, 99, 90, 1},
      {"an empty code outside a heating network rises at 90", "TROJNIK", "", 1, 0, 99, 90, 1},
      {"an empty code in a heating network rises at 45, two pipes", "TROJNIK", "", 2, 0, 99, 45, 2},
      {"a code in a heating network keeps its angle", "TROJNIK", "K30", 2, 0, 99, 30, 2},
      {"a clamp at the first node with a drop is a start fitting", "OBEJMA", "K30", 0, 0.9, 99, 30, 1},
      {"a rise within the pipe sizes draws nothing", "LUK", "K30", 0, 0, 98.15, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetProject(data::field::Mb, c.networkKind);
    TNodeValues v = Node(c.typ, "", 0);
    v.PZ = 0;
    v.Dn = c.dn;
    v.NextDrop = c.nextDrop;
    // Together with InAxis 98.1 this sets the rise: 99 gives 0.9 m, enough for a bend, while 98.15
    // gives only 0.05 m, less than the 0.2 m pipes, and nothing is drawn.
    v.OutAxis = c.outAxis;
    const auto got = CallsOf([&] { Object(v); });
    const auto expected = CallsOf([&] {
      // The second riser of a heating network stands 0.32 to the right of the first, at x 50.32,
      // and is otherwise the same bend.
      for (int i = 0; i < c.risers; ++i)
        DrawBranchBend(*sheet, 1, 0, 1, 50 + i * 0.32, 0.5, 98, 0.2, 98, 0.2, c.nextDrop, c.angle, int(c.networkKind));
    });
    // Makes sure that the direct calls really drew something where risers are expected; otherwise
    // the comparison below could pass on two empty lists.
    EXPECT_EQ(expected.empty(), c.risers == 0);
    EXPECT_EQ(got, expected);
  }
}

TEST_F(ObjectNodesTest, ClampsAndFittingsAtInnerNodes) {
  // The flags choose which direct calls make up the expected list. A node may need more than one
  // symbol: the tapping clamp takes spindle and outline, the street box reducer and spindle.
  struct Case {
    const char* name;
    std::string typ, rodz;
    bool reducer, spindle, outline;
  };
  const Case cases[] = {
      {"a fitting on the route is a reducer", "REDUKCJA", "", true, false, false},
      {"a clamp is an outline", "OBEJMA", "", false, false, true},
      {"a tapping clamp carries a spindle", "OBEJMA", "NAWIERTKA", false, true, true},
      {"a street box: reducer and spindle", "SKRZYNKA", "ULICZNA", true, true, false},
  };
  // Only supplies the axis height 81 and the upper height 100 between which the spindle is
  // expected.
  const TNodeValues base = Node("", "");
  TReducerSpec spec;
  spec.Typ = "";
  // The section that Node's values should lead to: invert 98, bore 0.2, outer size 0.24 and wall
  // 0.01 on both sides, the node size 0.5 as length, and x 100 for chainage 50.
  spec.MidLevel = 98;
  spec.Outer1 = spec.Ref1 = spec.Outer2 = spec.Ref2 = 0.24;
  spec.Wall1 = spec.Wall2 = 0.01;
  spec.D1 = spec.D2 = 0.2;
  spec.Level1 = spec.Level2 = 98;
  spec.Length = 0.5;
  spec.X = 100;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto got = CallsOf([&] { Object(Node(c.typ, c.rodz)); });
    const auto expected = CallsOf([&] {
      spec.Typ = c.typ;
      // The order of these three steps is part of the check, since the lists are compared call by
      // call: the spindle comes after the reducer and before the outline.
      if (c.reducer) DrawReducerSection(*sheet, 1, 0, 1, spec);
      if (c.spindle) DrawValveSpindle(*sheet, 1, 0, 1, 100, base.InAxisY, base.UpperY, 0, 1.0);
      // The outline spans the node size around x 100: 100 - 0.25 = 99.75 to 100 + 0.25 = 100.25,
      // level at the axis height 81.
      if (c.outline)
        DrawPipeOutline(*sheet, 1, 0, 1, -1, 99.75, LevelToSheetY(*sheet, 98.1), 100.25, LevelToSheetY(*sheet, 98.1),
                        LevelToSheetY(*sheet, 98.1), 0.24, 0.01, 1);
    });
    ASSERT_FALSE(expected.empty());
    EXPECT_EQ(got, expected);
  }
}

// ---------------------------------------------------------------- buildings

TEST_F(ObjectNodesTest, BuildingSideAtTheFirstDrawnNode) {
  // Without a side in Rodz the position decides: the slab mark points left at the first drawn node
  // and right at a later one. LEWY and PRAWY override this. SCIANA still gets a left mark at the
  // first node but none at 50 m.
  struct Case {
    double mb;  // 0: the first drawn node
    std::string rodz;
    int slab;  // the slab mark's direction: -1 left, +1 right, 0 none
  };
  const Case cases[] = {
      {0, "", -1}, {0, "PRAWY", +1}, {0, "SCIANA", -1}, {50, "", +1}, {50, "LEWY", -1}, {50, "SCIANA", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.mb) + " " + c.rodz);
    TNodeValues v = Node("BUDYNEK", c.rodz, c.mb);
    v.RC1 = "s";
    recorder.Clear();
    Object(v);
    const auto bars = Recorded<cad::rec::Bar>();
    // Must stop the test on a wrong count, because the next line reads bars[0].
    ASSERT_EQ(bars.size(), c.slab ? 1u : 0u);
    // The direction is read from the order of the bar's ends: X2 greater than X1 means right.
    if (c.slab) EXPECT_EQ(bars[0].X2 > bars[0].X1 ? 1 : -1, c.slab);
  }
}

TEST_F(ObjectNodesTest, BuildingLevelLabelsBySideLetters) {
  // The letter chooses the side of the upper label: L puts it at 99.75, P at 100.25. Whether it is
  // raised depends on the wall and the drawing direction together: the left wall is raised when
  // drawing from the start, the right wall when drawing from the end.
  struct Case {
    const char* name;
    std::string rodz, upper, lower;
    int direction;
    int32_t word19;
    std::vector<std::string> markers;  // the leader's first point and the text of each marker
  };
  // xu = NodeX + NodeSize / 2 / H x LabelSide; a step of 1 m raises the backward wall's label 10 mm.
  const Case cases[] = {
      {"no letters, no bits: no labels", "", "", "", 1, 0, {}},
      {"bits alone: both labels on the default side", "", "", "", 1, 0x60, {"100.25,100 100.00", "100,70 97.00"}},
      {"L on the left wall from the start: raised", "LEWY", "L", "", 1, 0, {"99.75,110 100.00"}},
      {"P on the left wall from the start: raised, on the right", "LEWY", "P", "", 1, 0, {"100.25,110 100.00"}},
      {"P on the right wall from the start: not raised", "PRAWY", "P", "", 1, 0, {"100.25,100 100.00"}},
      {"L on the right wall from the end: raised", "PRAWY", "L", "", -1, 0, {"99.75,110 100.00"}},
      {"a lower letter labels the bottom", "", "", "l", 1, 0, {"100,70 97.00"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    State().Direction = c.direction;
    Config().OptionWords[19] = c.word19;
    TNodeValues v = Node("BUDYNEK", c.rodz);
    v.NodeX = 100;
    v.RC1 = "#";
    // A datum step of 1 m is 10 mm at 1:100, which moves a raised label from y 100 to y 110.
    v.DatumStep = 1;
    v.SideCodes.LetterUpper = c.upper;
    v.SideCodes.LetterLower = c.lower;
    recorder.Clear();
    Object(v);
    std::vector<std::string> markers;
    const auto& calls = recorder.Calls();
    size_t text = 0;
    const auto texts = Recorded<cad::rec::Text>();
    // A marker is recognised by the selection of layer 28 directly followed by a line. The n-th
    // marker is paired with the n-th recorded text, so this works only while a marker writes
    // exactly one text and no other text comes between. A marker without a text left is dropped
    // and shows up as a missing entry.
    for (size_t i = 0; i + 1 < calls.size(); ++i) {
      const auto* l = std::get_if<cad::rec::SelectLayer>(&calls[i].Args);
      const auto* line = std::get_if<cad::rec::Line3D>(&calls[i + 1].Args);
      if (l && l->N == 28 && line && text < texts.size())
        markers.push_back(Pt(line->X1, line->Y1) + " " + texts[text++].Value);
    }
    EXPECT_EQ(markers, c.markers);
  }
}

// ---------------------------------------------------------------- supports

TEST_F(ObjectNodesTest, SupportSpacingInTheTable) {
  // A spacing text stands midway between the two supports. From chainage 50 to 80 the sheet runs
  // from x 100 to x 130, so "30.00" is expected at 115. Mirrored, the start lies at x 350 and the
  // support at 300, which gives 325.
  struct Case {
    const char* name;
    std::string rodz;
    std::vector<double> supports;
    int direction;
    bool rowOn;
    std::vector<std::string> texts;
  };
  const Case cases[] = {
      {"the first fixed support measures from chainage 0", "STALA", {50}, 1, true, {"50.00 @75,21 s6 j1"}},
      {"sliding supports in row 22", "", {50, 80}, 1, true, {"50.00 @75,16 s6 j1", "30.00 @115,16 s6 j1"}},
      // 0.4 m at 1 m/mm is not more than 0.5 mm: no mark, and the next one measures from 50.
      {"a support 0.4 m after the last gets no mark", "STALA", {50, 50.4, 51}, 1, true,
       {"50.00 @75,21 s6 j1", "1.00 @100.5,21 s6 j1"}},
      {"drawn from the end: midway on the mirrored sheet", "STALA", {50}, -1, true, {"50.00 @325,21 s6 j1"}},
      {"the table row off: no marks", "STALA", {50, 80}, 1, false, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    State().Direction = c.direction;
    // Fixed supports (STALA) use row 23, the others row 22.
    Config().TableRows[c.rodz == "STALA" ? 23 : 22].On = c.rowOn ? 1 : 0;
    // Forgets the supports of the previous case, so that the first one measures from chainage 0
    // again. The reset also wipes LastPZ, which therefore has to be set after it.
    run = TNodeRunState{};
    run.LastPZ = 30000;
    recorder.Clear();
    for (double mb : c.supports) {
      TNodeValues v = Node("PODPORA", c.rodz, mb);
      // Mirrors the node for drawing from the end: chainage 50 then lies at 350 - 50 = 300.
      v.NodeX = c.direction == 1 ? 50 + mb : 350 - mb;
      Object(v);
    }
    EXPECT_EQ(TextsAt(), c.texts);
    Config().TableRows[c.rodz == "STALA" ? 23 : 22].On = 1;
  }
}

TEST_F(ObjectNodesTest, FixedSupportEntityOrder) {
  // The spacing line and text on the current layer, then the post through the pipe and its crosses.
  cad::Output().SelectLayer(1, 5);
  // Drops the layer selection just made, so that the list starts with the support itself.
  recorder.Clear();
  Object(Node("PODPORA", "STALA"));
  // The "?" stands for the spacing text, which Described does not spell out. The post runs 4 mm
  // either way from the axis at y 81, with one cross near each end.
  const std::vector<std::string> expected = {
      "L 100,15 100,20", "?",
      "L 100,77 100,85", "L 99,77 101,79", "L 99,79 101,77", "L 99,85 101,83", "L 99,83 101,85"};
  EXPECT_EQ(Described(), expected);
  // The node selects no layer of its own and draws on the caller's, unlike the closing spacing,
  // which switches between layers 15 and 16.
  for (const auto& call : recorder.Calls()) EXPECT_EQ(call.Layer, 5);
  // Only the record of the drawn kind moves on, so fixed and sliding supports are measured
  // independently.
  EXPECT_DOUBLE_EQ(run.LastFixedSupportMb, 50);
  EXPECT_DOUBLE_EQ(run.LastSlidingSupportMb, 0);
}

TEST_F(ObjectNodesTest, ClosingSupportSpacing) {
  // The spacing runs from the last support to the last drawn node: 290 - 50 = 240, with the text
  // midway between x 100 and x 340, at 220. From 286 to 290 it is only 4 mm, below the limit. A
  // support at 300 m equals the route's end given by lastPZ 30000.
  struct Case {
    const char* name;
    double lastSupport, lastNode;
    int32_t lastPZ;
    std::vector<std::string> texts;
  };
  // The last drawn node at lastNode m; the fixed and sliding supports both last at lastSupport.
  const Case cases[] = {
      {"more than 5 mm to the last node", 50, 290, 30000, {"240.00 @220,21 s6 j1", "240.00 @220,16 s6 j1"}},
      {"5 mm or less: nothing", 286, 290, 30000, {}},
      {"the last support at the route's end: nothing", 300, 290, 30000, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    run = TNodeRunState{};
    run.LastPZ = c.lastPZ;
    run.LastFixedSupportMb = run.LastSlidingSupportMb = c.lastSupport;
    run.PrevMb = c.lastNode;
    // Has to agree with PrevMb, as the spacing is valued in chainage but placed by x.
    run.PrevNodeX = 50 + c.lastNode;
    recorder.Clear();
    DrawClosingSupportSpacing(*sheet, 1, 0, 1, run);
    EXPECT_EQ(TextsAt(), c.texts);
    if (!c.texts.empty()) {
      // Lines on layer 15, texts on layer 16: the fixed supports' first.
      std::vector<std::string> order;
      // Keeps the part before the first blank, so "L 340,15 340,20" becomes "L"; an entry without
      // a blank, like "?", stays whole.
      for (const auto& d : Described()) order.push_back(d.substr(0, d.find(' ')));
      EXPECT_EQ(order, (std::vector<std::string>{"S15", "L", "S16", "?", "S15", "L", "S16", "?"}));
      EXPECT_EQ(Described()[1], "L 340,15 340,20");
      EXPECT_EQ(Described()[5], "L 340,10 340,15");
    }
  }
}

// ---------------------------------------------------------------- valves

TEST_F(ObjectNodesTest, ValveSpindleOnlyWithinTheDrawnStretch) {
  // Both ends of the stretch, x 50 and x 350, still count as inside. Beyond them the valve symbol
  // is drawn all the same and only its spindle is left out.
  struct Case {
    double nodeX;
    bool spindle;
  };
  const Case cases[] = {{50, true}, {100, true}, {350, true}, {351, false}, {49, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.nodeX);
    TNodeValues v = Node("ARMATURA", "ZASUWA");
    // Only the place on the sheet changes; the chainage stays 50 m, so it is NodeX that decides
    // here.
    v.NodeX = c.nodeX;
    v.DatumStep = 1;
    const auto got = CallsOf([&] { Valve(v); });
    const auto expected =
        CallsOf([&] { DrawValveSymbol(*sheet, 1, 0, 1, c.nodeX, 81, 0.5, 0.2, 100, 1, c.spindle, 1.0); });
    ASSERT_FALSE(expected.empty());
    EXPECT_EQ(got, expected);
  }
}

TEST_F(ObjectNodesTest, PumpPointsAlongTheFlow) {
  // The triangle's corner on the axis gives the direction. With ODC 0 it lies to the left, at 100
  // - 0.25 - 2.5 = 97.25; with 1 the figure is mirrored about x 100 and the corner lies at 102.75.
  struct Case {
    int64_t flow;
    std::string triangle;
  };
  // r = 0.25 / 0.1 = 2.5 mm; the base at the axis -/+ half the node size.
  const Case cases[] = {{0, "P1 97.25,81 101.125,78.5 101.125,83.5"}, {1, "P1 102.75,81 98.875,78.5 98.875,83.5"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.flow);
    SetProject(data::field::ODC, c.flow);
    recorder.Clear();
    Valve(Node("ARMATURA", "POMPA"));
    EXPECT_EQ(Described(), (std::vector<std::string>{"C 100,81 r0.25 k10", c.triangle}));
  }
}

TEST_F(ObjectNodesTest, DrainValveArrowWidthByTheLayerWeight) {
  // A layer with a weight gets an arrow of width 0; only with weight 0 is the arrow given a width
  // of its own, 0.25.
  struct Case {
    float weight;
    double width;
  };
  const Case cases[] = {{0.35f, 0}, {0, 0.25}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.weight);
    Config().LayerTable[5].Weight = c.weight;
    // The weight was set for layer 5, so that layer has to be the current one when the valve is
    // drawn.
    cad::Output().SelectLayer(1, 5);
    const auto got = CallsOf([&] { Valve(Node("ARMATURA", "ODWADN.")); });
    const auto expected = CallsOf([&] {
      // At 1:100 the radius 0.05 is 0.5 mm, so a circle centred at 80.5 rests on the invert at y
      // 80, where the arrow is placed.
      Sheet().View.DrawCircle(1, 0, 1, 100, 80.5, 0, 0.05, 10);
      DrawArrowLine(*sheet, 1, 0, 1, 1, 100, 80, 10, 180, c.width);
    });
    ASSERT_FALSE(expected.empty());
    EXPECT_EQ(got, expected);
  }
}

TEST_F(ObjectNodesTest, OtherValvesAreReducersWithASpindleInside) {
  // The reducer is expected in all four cases. The spindle is left out at chainage 0 and at the
  // row where PZ equals lastPZ: 300 m gives 30000.
  struct Case {
    const char* name;
    std::string rodz;
    double mb;
    int32_t lastPZ;
    double spindleY;  // 0: none
  };
  const Case cases[] = {
      {"an air valve's spindle stands on the crown", "ODPOW.", 50, 30000, 82},
      {"another kind's on the axis", "KULOWY", 50, 30000, 81},
      {"none at the profile's start", "ODPOW.", 0, 30000, 0},
      {"none at the route's last row", "ODPOW.", 300, 30000, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    run.LastPZ = c.lastPZ;
    const TNodeValues v = Node("ARMATURA", c.rodz, c.mb);
    const auto got = CallsOf([&] { Valve(v); });
    TReducerSpec spec;
    spec.Typ = "ARMATURA";
    spec.MidLevel = 98;
    spec.Outer1 = spec.Ref1 = spec.Outer2 = spec.Ref2 = 0.24;
    spec.Wall1 = spec.Wall2 = 0.01;
    spec.D1 = spec.D2 = 0.2;
    spec.Level1 = spec.Level2 = 98;
    spec.Length = 0.5;
    spec.X = v.NodeX;
    const auto expected = CallsOf([&] {
      DrawReducerSection(*sheet, 1, 0, 1, spec);
      if (c.spindleY) DrawValveSpindle(*sheet, 1, 0, 1, v.NodeX, c.spindleY, 100, 0, 1.0);
    });
    ASSERT_FALSE(expected.empty());
    EXPECT_EQ(got, expected);
  }
}

// ---------------------------------------------------------------- blocks

TEST_F(ObjectNodesTest, BlockNamesStayDataOrAreRefused) {
  // MST looks no file up, so every bare name reaches the writer as it stands.
  output.Settings.Format = cad::TOutputFormat::Mst;
  struct Case {
    std::string name;
    bool inserted;
  };
  // Quotes, semicolons and text that looks like a command are ordinary characters of a name and
  // arrive unchanged. Refused are names with a slash, a backslash, a colon or a line break, the
  // name "..", and the empty name.
  const Case cases[] = {
      {"hydrant1", true},        {"a;b", true},           {"zasuwa \"x\"", true}, {"(command \"_shell\")", true},
      {"../x", false},           {"a/b", false},          {"a\\b", false},        {"C:x", false},
      {"x\ny", false},           {"x\r_erase _all", false}, {"..", false},      {"", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TNodeValues v = Node("PLIK", c.name);
    // A negative size must not mirror the block; its amount alone becomes the scale.
    v.NodeSize = -2;
    v.NodeSize2 = 3;
    recorder.Clear();
    Object(v);
    const auto inserts = Recorded<cad::rec::InsertBlock>();
    ASSERT_EQ(inserts.size(), c.inserted ? 1u : 0u);
    if (c.inserted) {
      EXPECT_EQ(inserts[0].Name, c.name);
      EXPECT_EQ(inserts[0].ScaleKind, 0);
      EXPECT_DOUBLE_EQ(inserts[0].X, 100);
      // The block stands at the node's lower height, LowerY.
      EXPECT_DOUBLE_EQ(inserts[0].Y, 70);
      EXPECT_DOUBLE_EQ(inserts[0].Sx, 2);  // |NodeSize|
      EXPECT_DOUBLE_EQ(inserts[0].Sy, 3);
    }
    EXPECT_EQ(recorder.Calls().size(), c.inserted ? 1u : 0u);  // and nothing else
  }
}

// Types are matched with their case: PLIK inserts a block, while "plik" is unknown like the empty
// type and leaves no call at all.
TEST_F(ObjectNodesTest, UnknownTypesDrawNothing) {
  for (const char* typ : {"", "OPIS", "WPUSTX", "plik"}) {
    SCOPED_TRACE(typ);
    recorder.Clear();
    Object(Node(typ, "x"));
    EXPECT_TRUE(recorder.Calls().empty());
  }
}

}  // namespace
}  // namespace profiletest
