// Reducers, offset pieces, double-bend lines and branch bends: when a reducer becomes an offset
// piece, where its middle sits, the level-step variant, the bend sweeps and their rounding, the
// degenerate arcs that draw nothing, and the branch bend's arcs and straight piece.
// Scales 1:1000 / 1:100, datum 100 m at y = 100, invert levels.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "SymbolsFixture.h"
#include "profile/ReducerSymbols.h"

namespace profiletest {
namespace {

using namespace profile;
using Lines = std::vector<std::string>;

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

class ReducerSymbolsTest : public SymbolsFixture {
 protected:
  // A fitting 1 m long at x = 100 between pipes of 0.3 m at 99 m (backward) and 98.98 m.
  static TReducerSpec Spec(double d2 = 0.3, double d1 = 0.3, double offset = 0) {
    TReducerSpec s;
    s.Typ = "REDUKCJA";
    s.MidLevel = 98.5;
    s.Offset = offset;
    s.D1 = d1;
    s.Level1 = 98.98;
    s.Wall1 = d1 / 20;
    s.Outer1 = s.Ref1 = d1 + 0.02;
    s.D2 = d2;
    s.Level2 = 99;
    s.Wall2 = d2 / 20;
    s.Outer2 = s.Ref2 = d2 + 0.02;
    s.Length = 1;
    s.X = 100;
    return s;
  }
  static double Y(double level) { return (level - 100) / 0.1 + 100; }
};

TEST_F(ReducerSymbolsTest, LargeOffsetsMakeAnOffsetPiece) {
  struct Case {
    double offset, d2, d1;
    bool piece;
  };
  const Case cases[] = {
      {0, 0.3, 0.3, false},     // nothing to offset
      {0.01, 0.3, 0.3, true},   // equal sizes: every non-zero offset
      {-0.01, 0.3, 0.3, true},
      {0.3, 0.3, 0.5, false},   // 0.3 - 0.2 is not above 0.2
      {0.4, 0.3, 0.5, false},   // 0.4 - 0.2 equals 0.2
      {0.5, 0.5, 0.3, true},
      {-0.5, 0.3, 0.5, true},
      {0, 0.3, 0.5, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.offset << " " << c.d2 << " " << c.d1);
    EXPECT_EQ(ReducerNeedsOffsetPiece(c.offset, c.d2, c.d1), c.piece);
    // The drawing follows the rule: an offset piece is one 21-point line per wall line.
    recorder.Clear();
    Detail(1);
    DrawReducerSection(*sheet, 1, 0, 1, Spec(c.d2, c.d1, c.offset));
    const auto lines = Recorded<cad::rec::Polyline>();
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines[0].Vertices.size(), c.piece ? 21u : 3u);
  }
}

TEST_F(ReducerSymbolsTest, ReducerMiddleSitsAtMidLevelOnlyForEqualSizesWithoutOffset) {
  struct Case {
    const char* name;
    double d2, d1;
    double middleY;  // of the bore's bottom line
  };
  const Case cases[] = {
      {"equal sizes: MidLevel", 0.3, 0.3, Y(98.5)},
      {"two sizes: the mean of the bottoms", 0.3, 0.4, Y(98.99)},
  };
  Detail(1);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    recorder.Clear();
    DrawReducerSection(*sheet, 1, 0, 1, Spec(c.d2, c.d1));
    const Lines d = Described();
    // Bottom and top polylines of the bore, then the two end lines.
    ASSERT_EQ(d.size(), 4u);
    const auto p = Recorded<cad::rec::Polyline>();
    EXPECT_EQ(p[0].Closed, 0);
    EXPECT_NEAR(p[0].Vertices[0].X, 99.5, 1e-9);
    EXPECT_NEAR(p[0].Vertices[0].Y, Y(99), 1e-9);
    EXPECT_NEAR(p[0].Vertices[1].X, 100, 1e-9);
    EXPECT_NEAR(p[0].Vertices[1].Y, c.middleY, 1e-9);
    EXPECT_NEAR(p[0].Vertices[2].X, 100.5, 1e-9);
    EXPECT_NEAR(p[0].Vertices[2].Y, Y(98.98), 1e-9);
    // The top: the bottoms raised by each size, the middle by their mean.
    EXPECT_NEAR(p[1].Vertices[1].Y, c.middleY + (c.d2 + c.d1) / 2 / 0.1, 1e-9);
    EXPECT_EQ(d[2], "L 99.5," + Num(Y(99) + 3) + " 99.5," + Num(Y(99)));
  }
}

TEST_F(ReducerSymbolsTest, ReducerOutlinesByDetailAndOuterSize) {
  struct Case {
    const char* name;
    int detail;
    bool outer;
    int levelStep;
    int polylines, lines;
  };
  const Case cases[] = {
      {"detail 1: the bore", 1, false, 0, 2, 2},
      {"detail 2: bore and walls", 2, false, 0, 4, 2},
      {"an outer size of its own adds its outline", 1, true, 0, 4, 2},
      {"detail 3 with all three", 3, true, 0, 6, 2},
      // Separate lines with a break at the middle in place of the polylines.
      {"level step, detail 1", 1, false, 1, 0, 4 + 3},
      {"level step, detail 2 with the outer outline", 2, true, 1, 0, 12 + 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Detail(c.detail);
    TReducerSpec s = Spec(0.3, 0.4);
    s.LevelStep = c.levelStep;
    if (c.outer) s.Outer1 = 0.5;
    recorder.Clear();
    DrawReducerSection(*sheet, 1, 0, 1, s);
    EXPECT_EQ(Count('P'), c.polylines);
    EXPECT_EQ(Count('L'), c.lines);
  }
}

TEST_F(ReducerSymbolsTest, ReducerWithLevelStepRaisesTheBackwardHalf) {
  Detail(1);
  TReducerSpec s = Spec(0.3, 0.4);
  s.LevelStep = 1;  // 10 mm
  DrawReducerSection(*sheet, 1, 0, 1, s);
  const double y2 = Y(99), y1 = Y(98.98), ym = Y(98.99), t = (3 + 4) / 2.0;
  EXPECT_EQ(Described(), (Lines{
                             "L 100," + Num(ym + 10) + " 99.5," + Num(y2 + 10),
                             "L 99.5," + Num(y2 + 13) + " 100," + Num(ym + 10 + t),
                             "L 100," + Num(ym + t) + " 100.5," + Num(y1 + 4),
                             "L 100.5," + Num(y1) + " 100," + Num(ym),
                             "L 100," + Num(ym + 10 + t) + " 100," + Num(ym + t),  // the break
                             "L 99.5," + Num(y2 + 10) + " 99.5," + Num(y2 + 13),
                             "L 100.5," + Num(y1 + 4) + " 100.5," + Num(y1),
                         }));
}

TEST_F(ReducerSymbolsTest, OffsetPieceSweeps) {
  struct Case {
    const char* name;
    double length, offset, d2, d1;
    const char* dn;
    double side2, side1;
  };
  const double deg = 180 / M_PI;
  const Case cases[] = {
      {"no size text: each side's own turn", 1, 0.5, 0.3, 0.3, "", std::atan(0.5 / 0.2) * deg,
       std::atan(0.5 / 0.2) * deg},
      {"a fitting's size text: the offset's slope", 1, 0.5, 0.3, 0.3, "S1", std::atan(0.5) * deg,
       std::atan(0.5) * deg},
      {"a K text turns as with none", 1, 0.5, 0.3, 0.3, "k45", std::atan(0.5 / 0.2) * deg,
       std::atan(0.5 / 0.2) * deg},
      {"no length: own turns", 0, 0.5, 0.3, 0.3, "S1", 0, 0},
      {"bend radius short of half the offset: 90", 1, 1.0, 0.3, 0.3, "", 90, 90},
      {"two sizes turn apart", 1, -0.8, 0.3, 0.5, "", std::atan(0.5 / 0.05) * deg, std::atan(0.5 / 0.35) * deg},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const TOffsetSweeps s = OffsetPieceSweeps(c.length, c.offset, c.d2, c.d1, c.dn);
    EXPECT_NEAR(s.Side2, c.side2, 1e-9);
    EXPECT_NEAR(s.Side1, c.side1, 1e-9);
  }
}

TEST_F(ReducerSymbolsTest, DoubleBendSweepsRoundUpAndDegenerateOnesAreRefused) {
  struct Case {
    double sense, sweep2, sweep1;
    bool degenerate;
    double a2, a1;
  };
  const Case cases[] = {
      {1, 45, 30, false, 46, 32.2},  // side 1 in steps of 4.6
      {-1, 45, 30, false, 46, 32.2},
      {1, 45.5, 0, false, 46, 4.6},
      {1, 0, 0, false, 1, 0.1},
      {1, 45, -3, false, 46, 0},
      {2, 45, 30, false, 46, 32.2},
      {1, -5, 30, true, 0, 0},  // no side-2 step: no multiple of 0 above 30
      {1, -5, -5, true, 0, 0},
      {0, 45, 30, true, 0, 0},
      {1, kNaN, 30, true, 0, 0},
      {1, 45, kInf, true, 0, 0},
      {kInf, 45, 30, true, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.sense << " " << c.sweep2 << " " << c.sweep1);
    const TDoubleBendSweeps s = RoundDoubleBendSweeps(c.sense, c.sweep2, c.sweep1);
    EXPECT_EQ(s.Degenerate, c.degenerate);
    if (!c.degenerate) {
      EXPECT_NEAR(s.A2, c.a2, 1e-9);
      EXPECT_NEAR(s.A1, c.a1, 1e-9);
    }
    recorder.Clear();
    DrawDoubleBendArc(*sheet, 1, 0, 1, 270, 99.5, 90, 100.5, 95, 0.3, 0, c.sweep2, 0.3, 0, c.sweep1, c.sense, 2, 1, -1,
                      0);
    EXPECT_EQ(recorder.Calls().size(), c.degenerate ? 0u : 1u);
  }
}

TEST_F(ReducerSymbolsTest, DoubleBendLineRunsOutAlongSideTwoAndBackToSideOnesStart) {
  // Sweeps 89 and 45: side 2 turns 90 in steps of 9, side 1 54 (the multiple of 9 above 45) in steps of 5.4.
  DrawDoubleBendArc(*sheet, 1, 0, 1, 270, 99.5, 90, 100.5, 95, 0.3, 0.01, 89, 0.2, 0.02, 45, 1, 2, 1, -1, 1);
  const auto p = Recorded<cad::rec::Polyline>();
  ASSERT_EQ(p.size(), 1u);
  EXPECT_EQ(p[0].Closed, 0);
  ASSERT_EQ(p[0].Vertices.size(), 21u);
  const double rho2 = 0.01 + 0.3, rho1 = 2 * 0.2 + 0.02, t1 = 5.4;
  const auto at = [](double deg) { return deg * M_PI / 180; };
  // Side 2 starts at 270 degrees, raised by the level step (10 mm), and turns 90 degrees.
  EXPECT_NEAR(p[0].Vertices[0].X, 99.5, 1e-9);
  EXPECT_NEAR(p[0].Vertices[0].Y, 90 - rho2 / 0.1 + 10, 1e-9);
  EXPECT_NEAR(p[0].Vertices[10].X, 99.5 + rho2, 1e-9);
  EXPECT_NEAR(p[0].Vertices[10].Y, 90 + 10, 1e-9);
  // Side 1 from its far end (k = 9) back to its start at -180 + 270 = 90 degrees, not raised.
  EXPECT_NEAR(p[0].Vertices[11].X, 100.5 + std::cos(at(90 + 9 * t1)) * rho1, 1e-9);
  EXPECT_NEAR(p[0].Vertices[11].Y, 95 + std::sin(at(90 + 9 * t1)) * rho1 / 0.1, 1e-9);
  EXPECT_NEAR(p[0].Vertices[20].X, 100.5, 1e-9);
  EXPECT_NEAR(p[0].Vertices[20].Y, 95 + rho1 / 0.1, 1e-9);
}

TEST_F(ReducerSymbolsTest, OffsetPieceWallLinesByDetailAndDirectionOfTheOffset) {
  struct Case {
    const char* name;
    int detail;
    double offset;
    bool outer;
    size_t lines;
    double firstY, lastY;  // where the first wall line starts and ends
  };
  // Pipes of 0.3 m: bottoms at 99 and 98.98 m.
  const Case cases[] = {
      {"detail 0: the axis line", 0, 0.5, false, 1, Y(99 + 0.6 - 0.45), Y(98.98 - 0.3 + 0.45)},
      {"detail 1, rising: inner and outer", 1, 0.5, false, 2, Y(99 + 0.3), Y(98.98 + 0.3)},
      {"detail 2: with the walls", 2, 0.5, false, 4, Y(99 + 0.3), Y(98.98 + 0.3)},
      {"outer outline adds two", 2, 0.5, true, 6, Y(99 + 0.3), Y(98.98 + 0.3)},
      {"detail 1, falling: from the other side", 1, -0.5, false, 2, Y(99), Y(98.98)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Detail(c.detail);
    TReducerSpec s = Spec(0.3, 0.3, c.offset);
    if (c.outer) s.Outer2 = 0.4;
    recorder.Clear();
    DrawReducerSection(*sheet, 1, 0, 1, s);
    const auto p = Recorded<cad::rec::Polyline>();
    ASSERT_EQ(p.size(), c.lines);
    for (const auto& l : p) EXPECT_EQ(l.Vertices.size(), 21u);
    EXPECT_EQ(recorder.Calls().size(), c.lines);  // nothing else
    EXPECT_NEAR(p[0].Vertices.front().X, 99.5, 1e-9);
    EXPECT_NEAR(p[0].Vertices.front().Y, c.firstY, 1e-9);
    EXPECT_NEAR(p[0].Vertices.back().X, 100.5, 1e-9);
    EXPECT_NEAR(p[0].Vertices.back().Y, c.lastY, 1e-9);
  }
}

// A branch of 0.2 m leaving a main pipe of 0.4 m (invert 98 m) at a node 1 m long at x = 100.
TEST_F(ReducerSymbolsTest, BranchBendArcsByDirectionAngleAndDetail) {
  struct Case {
    const char* name;
    int detail;
    double outLevel, angle;
    Lines arcs;
  };
  // Rising: centre at ya = 99 - 0.2 = 98.8 m (y 88); falling (97 m): ya = 97.2 + 0.2 = 97.4 m (y 74).
  const double e1 = 0.2 - std::sqrt(0.04 - 0.05 * 0.05), e2 = 0.2 - std::sqrt(0.04 - 0.13 * 0.13);
  const std::string l1 = Num(99 - (98.4 - e2)), l2 = Num(99.2 - (98.4 - e1));  // enables at 90 degrees
  const Case cases[] = {
      {"rising at 45: scaled arcs from 90", 1, 99, 45, {"A 90 100.5,88 r0.2 d4.5 s1", "A 90 100.5,88 r0.4 d4.5 s1"}},
      {"falling at 45: from 270, turning back", 1, 97, 45,
       {"A 270 100.5,74 r0.2 d-4.5 s1", "A 270 100.5,74 r0.4 d-4.5 s1"}},
      {"rising at 90: stepped arcs",
       2,
       99,
       90,
       {"T 90 100.5,88 r0.2 l90 d1 e" + l1 + " s1", "T 90 100.5,88 r0.19 l90 d1 e" + l1 + " s1",
        "T 90 100.5,88 r0.4 l90 d1 e" + l2 + " s1", "T 90 100.5,88 r0.41 l90 d1 e" + l2 + " s1"}},
      {"detail 0: the axis arc", 0, 99, 45, {"A 90 100.5,88 r0.3 d4.5 s1"}},
      {"detail 0 stepped: enabled by the height", 0, 97, 120, {"T 270 100.5,74 r0.3 l120 d-1 e1 s-1"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Detail(c.detail);
    recorder.Clear();
    DrawBranchBend(*sheet, 1, 0, 1, 100, 1, 98, 0.4, c.outLevel, 0.2, 0.5, c.angle, 0);
    Lines arcs;
    for (const auto& d : Described())
      if (d[0] == 'A' || d[0] == 'T') arcs.push_back(d);
    EXPECT_EQ(arcs, c.arcs);
  }
}

TEST_F(ReducerSymbolsTest, BranchBendStraightPiece) {
  struct Case {
    const char* name;
    double outLevel, drop, angle;
    int kind;
    double length;  // of the piece; 0: none
  };
  const double s45 = std::sqrt(0.5);
  // At 90 degrees the piece runs from the bend's centre level (98.8 m) down to where the branch
  // meets the main pipe's wall (98.4 m less the sagitta at 0.1 m off its axis).
  const double at90 = 98.8 - (98.4 - (0.2 - std::sqrt(0.04 - 0.01)));
  // Otherwise: from the bend's end to the main pipe's axis (98.2 m), less its radius.
  const double dx45 = 0.5 - 0.3 * s45, dy45 = 98.8 + 0.3 * s45 - 98.2;
  const Case cases[] = {
      {"90 degrees, drop and levels agree", 99, 0.5, 90, 0, at90},
      {"90 degrees, drop against the levels: none", 99, -0.5, 90, 0, 0},
      {"90 degrees, no drop: none", 99, 0, 90, 0, 0},
      {"45 degrees", 99, 0.5, 45, 0, std::hypot(dx45, dy45) - 0.2},
      {"45 degrees, heating: the pipes stand apart", 99, 0.5, 45, 2, std::hypot(dx45 + 0.32, dy45) - 0.2},
      // A bend through 0 degrees has no arc; the piece still leads to the main pipe.
      {"0 degrees", 99, 0.5, 0, 0, std::hypot(0.5, 98.8 + 0.3 - 98.2) - 0.2},
  };
  Detail(0);  // the piece is then one line
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    recorder.Clear();
    DrawBranchBend(*sheet, 1, 0, 1, 100, 1, 98, 0.4, c.outLevel, 0.2, c.drop, c.angle, c.kind);
    const auto lines = Recorded<cad::rec::Line3D>();
    if (c.length == 0) {
      EXPECT_TRUE(lines.empty());
      continue;
    }
    ASSERT_EQ(lines.size(), 1u);
    const double a = (c.angle + 180) * M_PI / 180;  // rising: L = +1
    EXPECT_NEAR(lines[0].X2 - lines[0].X1, c.length * std::cos(a), 1e-9);
    EXPECT_NEAR(lines[0].Y2 - lines[0].Y1, c.length * std::sin(a) / 0.1, 1e-9);
    if (c.angle == 0) {
      EXPECT_EQ(Count('A') + Count('T'), 0);
    }
  }
}

TEST_F(ReducerSymbolsTest, BranchBendAtDegenerateAnglesFinishesWithFinitePoints) {
  for (double angle : {0.0, -0.0, 90.0, 180.0, -30.0, kNaN, kInf}) {
    for (double drop : {0.0, 0.5, -0.5}) {
      SCOPED_TRACE(testing::Message() << angle << " " << drop);
      for (int detail = 0; detail <= 3; ++detail) {
        Detail(detail);
        recorder.Clear();
        DrawBranchBend(*sheet, 1, 0, 1, 100, 1, 98, 0.4, 99, 0.2, drop, angle, 0);
        for (const auto& s : Shapes())
          for (size_t i = 0; i < s.Xs.size(); ++i) {
            EXPECT_TRUE(std::isfinite(s.Xs[i]) && std::isfinite(s.Ys[i])) << s.Kind;
          }
        for (const auto& a : Recorded<cad::rec::StepArc>()) {
          EXPECT_TRUE(std::isfinite(a.Enable));
          EXPECT_NE(a.Limit, 0) << "a stepped arc through 0 degrees";
        }
        // A bend through 0 degrees has no arc, whatever the drop and the detail.
        if (angle == 0) EXPECT_EQ(Count('A') + Count('T'), 0) << detail;
        if (!std::isfinite(angle)) {
          EXPECT_TRUE(recorder.Calls().empty());
        }
      }
    }
  }
}

}  // namespace
}  // namespace profiletest
