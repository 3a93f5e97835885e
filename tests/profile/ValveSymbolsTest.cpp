// Hydrants of the four kinds in both symbols, the hydrant at a profile's last node, the riser's
// least height, the gate valve's size and level step, and the spindle's height and parts.
// Scales 1:1000 / 1:100, datum 100 m at y = 100.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "SymbolsFixture.h"
#include "profile/ValveSymbols.h"

namespace profiletest {
namespace {

using profile::DrawHydrant;
using profile::DrawValveSpindle;
using profile::DrawValveSymbol;
using Lines = std::vector<std::string>;

class ValveSymbolsTest : public SymbolsFixture {
 protected:
  // D = 0.1 m at x = 100 on a supply pipe at 98 m falling 1 %, terrain 100 m, node top `top`.
  void Hydrant(const char* kind, int pz = 4, int lastPZ = 5, double top = 99) {
    DrawHydrant(*sheet, 1, 0, 1, pz, lastPZ, 100, 0.2, 1.0, 0.1, 0.005, 98, 0.01, 100, top, "HYDRANT", kind);
  }
};

TEST_F(ValveSymbolsTest, HydrantKindsAndThinSymbolDrawTheirParts) {
  struct Case {
    const char* kind;
    bool thin;
    int lines, arcs, polylines, bars, circles;
  };
  // At detail 1 a pipe outline is 4 lines, a bend 2 end lines and 2 arcs (thin: the 2 arcs), a
  // pipe piece one closed outline, the valve its outline, the stem, the handwheel and 2 blocks.
  const Case cases[] = {
      {"BEZ ZASUWY", false, 10, 2, 1, 1, 0},  // connection, bend, riser, flange, outlet
      {"NADZIEMNY", false, 15, 2, 2, 4, 0},   // + valve and the second pipe
      {"PODZIEMNY", false, 12, 4, 2, 2, 0},   // + upper bend with its piece and flange
      {"ZASUWA", false, 17, 4, 3, 5, 0},      // + valve, second pipe and upper bend
      {"BEZ ZASUWY", true, 4, 2, 1, 0, 1},    // ends in a circle, no flange or outlet
      {"NADZIEMNY", true, 9, 2, 2, 3, 1},
      {"PODZIEMNY", true, 4, 4, 2, 0, 0},
      {"ZASUWA", true, 9, 4, 3, 3, 0},
  };
  Detail(1);
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.kind) + (c.thin ? " thin" : ""));
    Config().OptionWords[13] = c.thin ? 0x40 : 0;
    recorder.Clear();
    Hydrant(c.kind);
    EXPECT_EQ(Count('L'), c.lines);
    EXPECT_EQ(Count('A'), c.arcs);
    EXPECT_EQ(Count('P'), c.polylines);
    EXPECT_EQ(Count('B'), c.bars);
    EXPECT_EQ(Count('C'), c.circles);
    // Layer 5 after each group and at the end.
    EXPECT_EQ(Described().back(), "S5");
    EXPECT_EQ(cad::Output().CurrentLayer, 5);
    if (c.circles) {
      const auto circle = Recorded<cad::rec::Circle>()[0];
      EXPECT_DOUBLE_EQ(circle.Radius, 0.5);
      EXPECT_EQ(circle.ScaleMode, 0);
      const int q = std::string(c.kind) == "NADZIEMNY" ? 4 : 0;
      EXPECT_NEAR(circle.X, 100 + (q + 5) * 0.05, 1e-9);  // x(Q + 5) = X + (Q + 5) D / 2 / HorzScale
      EXPECT_NEAR(circle.Y, 90, 1e-9);     // the top at 99 m
    }
  }
}

TEST_F(ValveSymbolsTest, HydrantAtTheLastNodeStandsBackAndFollowsTheSlope) {
  struct Case {
    const char* name;
    int pz, direction;
    std::string firstLine;  // the connection pipe's upper line, from X2 to X1 = x(2), p = 0.5 mm
  };
  const Case cases[] = {
      {"inner node", 4, 1, "L 100,80.5 100.1,80.5"},
      // o = 0.5 m: X2 = 99.5, X1 = 99.6; the axis 0.005 m lower (1 % over 0.5 m).
      {"last node", 5, 1, "L 99.5,80.45 99.6,80.45"},
      {"last node drawn from the end", 5, -1, "L 100.5,80.55 100.4,80.55"},
  };
  Detail(1);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    State().Direction = c.direction;
    recorder.Clear();
    Hydrant("BEZ ZASUWY", c.pz, 5);
    EXPECT_EQ(Described()[0], c.firstLine);
  }
}

TEST_F(ValveSymbolsTest, RiserReachesTheTopButIsNeverShorterThanThreeDiameters) {
  struct Case {
    double top;
    double flangeY;  // the riser's flange at the top T = max(top, A + 4.5 D)
  };
  const Case cases[] = {{99, 90}, {90, 84.5}, {98.45, 84.5}};
  Detail(2);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.top);
    recorder.Clear();
    Hydrant("BEZ ZASUWY", 4, 5, c.top);
    const auto bars = Recorded<cad::rec::Bar>();
    ASSERT_EQ(bars.size(), 1u);
    EXPECT_NEAR(bars[0].Y1, c.flangeY, 1e-9);
    EXPECT_NEAR(bars[0].Thickness, 0.1, 1e-12);  // v(0.01)
    EXPECT_NEAR(bars[0].X1, 100.15, 1e-9);       // x(5) -/+ h(D)
    EXPECT_NEAR(bars[0].X2, 100.35, 1e-9);
  }
}

TEST_F(ValveSymbolsTest, SpindleHeightAndParts) {
  struct Case {
    const char* name;
    int detail;
    double topY;
    int levelStep;
    Lines expected;  // w = 0.1 / 0.5 = 0.2 mm
  };
  const Case cases[] = {
      {"at least 0.5 m tall",
       1, 84, 0,
       {"B 99.98..100.02 y80 t5 d0", "L 99.78,85 100.22,85 w0.1", "B 99.78..99.8 y83 t2 d0",
        "B 100.22..100.2 y83 t2 d0"}},
      {"up to 0.01 m under a higher terrain",
       2, 90, 0,
       {"B 99.98..100.02 y80 t9.9 d0", "L 99.78,89.9 100.22,89.9 w0.1", "B 99.78..99.8 y87.9 t2 d0",
        "B 100.22..100.2 y87.9 t2 d0"}},
      {"detail 0: the stem is a line",
       0, 84, 0,
       {"L 100,80 100,85", "L 99.78,85 100.22,85 w0.1", "B 99.78..99.8 y83 t2 d0", "B 100.22..100.2 y83 t2 d0"}},
      {"a level step raises the backward half",
       1, 84, 1,
       {"B 99.98..100.02 y80 t5 d10", "L 99.78,85 100.22,85 w0.1", "B 99.78..99.8 y93 t2 d0",
        "B 100.22..100.2 y83 t2 d0"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Detail(c.detail);
    recorder.Clear();
    DrawValveSpindle(*sheet, 1, 0, 1, 100, 80, c.topY, c.levelStep, 0.5);
    EXPECT_EQ(Described(), c.expected);
  }
}

TEST_F(ValveSymbolsTest, ValveHalfLengthByScale) {
  struct Case {
    double scaleB, horzScale;
    double halfLength;
  };
  const Case cases[] = {
      {1, 1, 2.5 * 0.14 / 1.4},    // ScaleB 1: 2.5 Length / (HorzScale + 0.4)
      {1, 0.5, 2.5 * 0.14 / 0.9},
      {0.5, 1, 5 * 0.14 * 0.2},    // else 5 Length x 0.1 / ScaleB
      {2, 1, 5 * 0.14 * 0.05},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.scaleB);
    profileView.HorzScale = c.horzScale;
    recorder.Clear();
    DrawValveSymbol(*sheet, 1, 0, 1, 100, 80, 0.14, 0.2, 90, 0, false, c.scaleB);
    const auto p = Recorded<cad::rec::Polyline>();
    ASSERT_EQ(p.size(), 1u);
    EXPECT_EQ(p[0].Closed, 1);
    ASSERT_EQ(p[0].Vertices.size(), 4u);
    // Its edges cross at (x, y): the two triangles' tips.
    EXPECT_NEAR(p[0].Vertices[0].X, 100 - c.halfLength, 1e-12);
    EXPECT_NEAR(p[0].Vertices[1].X, 100 + c.halfLength, 1e-12);
    EXPECT_NEAR(p[0].Vertices[0].Y, 79, 1e-12);
    EXPECT_NEAR(p[0].Vertices[2].Y, 81, 1e-12);
  }
  // A zero scale has no unit: nothing, instead of points at infinity.
  recorder.Clear();
  DrawValveSymbol(*sheet, 1, 0, 1, 100, 80, 0.14, 0.2, 90, 0, true, 0);
  EXPECT_TRUE(recorder.Calls().empty());
}

TEST_F(ValveSymbolsTest, ValveWithLevelStepRaisesItsBackwardTriangle) {
  DrawValveSymbol(*sheet, 1, 0, 1, 100, 80, 0.2, 0.2, 84, 1, true, 0.5);  // a = 0.2, b = 1, LS = 10
  const Lines d = Described();
  ASSERT_EQ(d.size(), 5u);  // the spindle first, then the outline
  EXPECT_EQ(d[0], "B 99.98..100.02 y80 t5 d10");
  EXPECT_EQ(d[4], "P0 100,90 99.8,89 99.8,91 100,90 100,80 100.2,79 100.2,81 100,80");
}

}  // namespace
}  // namespace profiletest
