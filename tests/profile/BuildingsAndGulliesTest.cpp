// The ditch and outlet footings at each detail level, the outlet's opening and sides, the building
// wall's top and slab mark, and the surface inlets of each kind: lift, upper bends, wall, riser and
// grate; each symbol drawn from the profile's end is its mirror image where it mirrors.
// Scales 1:1000 / 1:100, datum 100 m at y = 100.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "SymbolsFixture.h"
#include "profile/BuildingsAndGullies.h"

namespace profiletest {
namespace {

using profile::DrawBuildingWall;
using profile::DrawDitchSymbol;
using profile::DrawOutletSymbol;
using profile::DrawSurfaceInlet;
using Lines = std::vector<std::string>;

class BuildingsAndGulliesTest : public SymbolsFixture {
 protected:
  // Bottom at y 80, top at 95; an outgoing pipe 3 mm high with its invert at pipeY.
  void Ditch(std::string_view side = "", int32_t step = 0) {
    DrawDitchSymbol(*sheet, 1, 0, 1, 100, 1.0, 80, 95, 97, side, 82, 3, step);
  }
  void Outlet(std::string_view side = "", double pipeY = 82, int32_t step = 0) {
    DrawOutletSymbol(*sheet, 1, 0, 1, 100, 1.0, 80, 95, 97, side, pipeY, 3, step);
  }
  // A gully at x 100 on a 0.2 m connection at axisLevel falling 1 %: bottom 97 m, terrain 100 m.
  void Inlet(const char* typ, const char* kind, double axisLevel = 97.5, int pz = 1, double top = 99.5,
             double terrain = 100, double slope = 0.01) {
    DrawSurfaceInlet(*sheet, 1, 0, 1, pz, 5, 100, 0.2, 97, 0.5, 0.2, 0.01, axisLevel, slope, terrain, top, typ, kind);
  }

  // Each call's shape mirrored about x = 100 must be the call drawn from the end (a bar's two ends
  // in either order).
  void ExpectMirrored(const std::function<void()>& draw) {
    State().Direction = 1;
    recorder.Clear();
    draw();
    const auto forward = Shapes();
    State().Direction = -1;
    recorder.Clear();
    draw();
    const auto backward = Shapes();
    State().Direction = 1;
    ASSERT_EQ(backward.size(), forward.size());
    ASSERT_FALSE(forward.empty());
    for (size_t i = 0; i < forward.size(); ++i) {
      SCOPED_TRACE(i);
      ASSERT_EQ(backward[i].Kind, forward[i].Kind);
      ASSERT_EQ(backward[i].Xs.size(), forward[i].Xs.size());
      if (forward[i].Kind == 'B') {
        const auto& f = forward[i].Xs;
        const auto& b = backward[i].Xs;
        EXPECT_NEAR(std::min(b[0], b[1]), 200 - std::max(f[0], f[1]), 1e-9);
        EXPECT_NEAR(std::max(b[0], b[1]), 200 - std::min(f[0], f[1]), 1e-9);
        EXPECT_EQ(backward[i].Ys, forward[i].Ys);
        EXPECT_EQ(backward[i].Extra, forward[i].Extra);
        continue;
      }
      for (size_t k = 0; k < forward[i].Xs.size(); ++k) {
        EXPECT_NEAR(backward[i].Xs[k], 200 - forward[i].Xs[k], 1e-9);
        EXPECT_NEAR(backward[i].Ys[k], forward[i].Ys[k], 1e-9);
      }
      EXPECT_EQ(backward[i].Extra, forward[i].Extra);
    }
  }
};

TEST_F(BuildingsAndGulliesTest, FootingsByDetailLevel) {
  struct Case {
    const char* name;
    bool outlet;
    int detail;
    std::string side;
    double pipeY;
    int32_t step;
    Lines expected;
  };
  // v(0.4) = 4, v(0.5) = 5, v(1) = 10; ditch a = 0, b = 1.75; outlet a = 0.3, b = 1.45.
  const Case cases[] = {
      {"ditch at detail 0: six points back down the line to the footing", false, 0, "", 82, 0,
       {"S7", "P1 100,80 100,76 98.25,76 98.25,80 100,80 100,95"}},
      {"ditch at detail 0 with a level step", false, 0, "", 82, 1,
       {"S7", "P1 100,80 100,76 98.25,76 98.25,80 100,80 100,105"}},
      {"ditch at detail 1", false, 1, "", 82, 0, {"S7", "P1 100,80 100,76 98.25,76 98.25,80"}},
      {"ditch at detail 2 adds a 0.1 m layer", false, 2, "", 82, 0,
       {"S7", "P1 100,80 100,76 98.25,76 98.25,80", "P1 100,76 100,75 98.25,75 98.25,76"}},
      {"ditch at detail 3 adds a 0.5 m layer", false, 3, "", 82, 0,
       {"S7", "P1 100,80 100,76 98.25,76 98.25,80", "P1 100,76 100,75 98.25,75 98.25,76",
        "P1 100,75 100,70 98.25,70 98.25,75"}},
      {"outlet at detail 0", true, 0, "", 82, 0, {"S7", "P1 100.3,95 100.3,76 98.55,76 98.55,80 100,80 100,95"}},
      {"outlet at detail 1: the opening as high as the pipe", true, 1, "", 82, 0,
       {"S7", "P1 100.3,95 100.3,85 100,85 100,95", "P1 100.3,82 100.3,76 98.55,76 98.55,80 100,80 100,82"}},
      {"outlet at detail 2: the opening 5 % wider on both sides", true, 2, "", 82, 0,
       {"S7", "P1 100.3,95 100.3,85.15 100,85.15 100,95", "P1 100.3,81.85 100.3,76 98.55,76 98.55,80 100,80 100,81.85",
        "P1 100.3,76 100.3,75 98.55,75 98.55,76"}},
      {"outlet whose pipe reaches above the top: no wall above", true, 1, "", 93, 0,
       {"S7", "P1 100.3,93 100.3,76 98.55,76 98.55,80 100,80 100,93"}},
      {"outlet on the right side", true, 1, "PRAWY", 82, 0,
       {"S7", "P1 99.7,95 99.7,85 100,85 100,95", "P1 99.7,82 99.7,76 101.45,76 101.45,80 100,80 100,82"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Detail(c.detail);
    recorder.Clear();
    if (c.outlet)
      Outlet(c.side, c.pipeY, c.step);
    else
      Ditch(c.side, c.step);
    EXPECT_EQ(Described(), c.expected);
  }
}

TEST_F(BuildingsAndGulliesTest, FootingsMirrorAtEveryDetailLevel) {
  for (int detail = 0; detail <= 3; ++detail) {
    SCOPED_TRACE(detail);
    Detail(detail);
    ExpectMirrored([&] { Ditch("", 1); });
    ExpectMirrored([&] { Outlet("PRAWY", 82, 1); });
  }
}

TEST_F(BuildingsAndGulliesTest, BuildingWallOutlineAndSlabMark) {
  // u0 = 0.5 / 2.4; T = 1.5, V = 3 (size 0.3, 0.6); terrain above the top; a step of 1 m = 10 mm.
  const double u0 = 0.5 / 2.4;
  struct Case {
    const char* name;
    std::string code, side;
    int direction;
    double top;       // the walls' top (the backward one raised by the step)
    int slab;         // 0 none, -1 to the left, +1 to the right
    bool slabRaised;  // on the backward wall
  };
  const Case cases[] = {
      {"no code, no side: no slab", "", "", 1, 117, 0, false},
      {"a code beginning with # draws no slab", "#1", "LEWY", 1, 117, 0, false},
      {"a wall ends at the top level, no slab", "s", "SCIANA", 1, 95, 0, false},
      {"left wall, from the start: raised", "", "LEWY", 1, 117, -1, true},
      {"left wall, from the end: not raised", "", "LEWY", -1, 117, -1, false},
      {"right side by a code", "s", "", 1, 117, +1, false},
      {"right side, from the end: raised", "", "PRAWY", -1, 117, +1, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    State().Direction = c.direction;
    recorder.Clear();
    DrawBuildingWall(*sheet, 1, 0, 1, 100, 0.3, 0.6, 80, 95, 97, c.code, c.side, 1);
    const auto calls = recorder.Calls();
    ASSERT_GE(calls.size(), 2u);
    EXPECT_EQ(std::get<cad::rec::SelectLayer>(calls[0].Args).N, 7);
    const auto& p = std::get<cad::rec::Polyline>(calls[1].Args);
    EXPECT_EQ(p.Closed, 0);
    ASSERT_EQ(p.Vertices.size(), 14u);
    const double u = c.direction * u0;
    const double xs[14] = {3.5 * u, 0.5 * u, 1.5 * u, 1.5 * u, 3 * u, 3 * u, 0, 0, -3 * u, -3 * u, -1.5 * u,
                           -1.5 * u, -0.5 * u, -3.5 * u};
    const double ys[14] = {c.top, c.top, c.top, 83, 83, 80, 80, 90, 90, 93, 93, c.top + 10, c.top + 10, c.top + 10};
    for (size_t k = 0; k < 14; ++k) {
      EXPECT_NEAR(p.Vertices[k].X, 100 + xs[k], 1e-9) << k;
      EXPECT_NEAR(p.Vertices[k].Y, ys[k], 1e-9) << k;
    }
    const auto bars = Recorded<cad::rec::Bar>();
    ASSERT_EQ(bars.size(), c.slab ? 1u : 0u);
    if (c.slab) {
      const double x1 = 100 + c.slab * 1.5 * u0;
      EXPECT_NEAR(bars[0].X1, x1, 1e-9);
      EXPECT_NEAR(bars[0].X2, x1 + c.slab * 10, 1e-9);
      EXPECT_NEAR(bars[0].Y1, 93.5 + (c.slabRaised ? 10 : 0), 1e-9);
      EXPECT_NEAR(bars[0].Thickness, 1.5, 1e-9);
    }
  }
  State().Direction = 1;
  ExpectMirrored([] { DrawBuildingWall(profile::Sheet(), 1, 0, 1, 100, 0.3, 0.6, 80, 95, 97, "", "", 1); });
}

TEST_F(BuildingsAndGulliesTest, SurfaceInletPartsByKind) {
  struct Case {
    const char* name;
    const char* typ;
    const char* kind;
    double axis;
    int bends, pieces, walls;
    std::vector<double> barY, barThickness;  // grate or body first, then the box's bar
  };
  // Detail 1: a bend is two arcs, a pipe piece one closed outline. The lift threshold is 97.5 m
  // (ACO 97.15 m); diff = 3 m = 30 mm; S = A + (2 + N) D + M.
  const Case cases[] = {
      {"gutter: grate 0.01 m thick at the top", "RYNNA", "", 97.5, 1, 1, 0, {95}, {0.1}},
      {"gutter at a building at the threshold: no lift, no upper bends; wall, slab and riser", "RYNNA",
       "PRZY BUD.", 97.5, 1, 1, 1, {93.5, 117}, {1.5, 0.1}},
      {"gutter at a building below the threshold: two upper bends", "RYNNA", "PRZY BUD.", 97.2, 3, 1, 1,
       {93.5, 117}, {1.5, 0.1}},
      {"box at a building far below: a lift pipe; the box's top wins", "SKRZYNKA", "PRZY BUD.", 96.8, 3, 2, 1,
       {93.5, 105, 105}, {1.5, 30, 5}},
      {"free-standing box: its bar 1 m high under the terrain", "SKRZYNKA", "WOLNOST", 97.5, 1, 1, 0, {98, 98},
       {30, 10}},
      {"channel drain: one upper bend, a body, no riser", "WPUST", "ACO", 97.5, 2, 0, 0, {65}, {30}},
      {"trough: its grate as deep as the gully", "WPUST", "KORYTO", 97.5, 1, 1, 0, {65}, {30}},
  };
  Detail(1);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    recorder.Clear();
    Inlet(c.typ, c.kind, c.axis);
    EXPECT_EQ(Count('A'), 2 * c.bends);
    int pieces = 0, walls = 0;
    for (const auto& p : Recorded<cad::rec::Polyline>()) (p.Closed ? pieces : walls)++;
    EXPECT_EQ(pieces, c.pieces);
    EXPECT_EQ(walls, c.walls);
    const auto bars = Recorded<cad::rec::Bar>();
    ASSERT_EQ(bars.size(), c.barY.size());
    for (size_t i = 0; i < bars.size(); ++i) {
      EXPECT_NEAR(bars[i].Y1, c.barY[i], 1e-9) << i;
      EXPECT_NEAR(bars[i].Thickness, c.barThickness[i], 1e-9) << i;
    }
  }
}

TEST_F(BuildingsAndGulliesTest, SurfaceInletLayersFollowTheWallAndRiser) {
  // The parts before the first selection stay on the caller's layer.
  Detail(1);
  cad::Output().SelectLayer(1, 3);
  recorder.Clear();
  Inlet("SKRZYNKA", "PRZY BUD.", 96.8);
  const auto& calls = recorder.Calls();
  ASSERT_FALSE(calls.empty());
  EXPECT_EQ(calls[0].Layer, 3);  // the first bend
  std::vector<int> selected;
  for (const auto& l : Recorded<cad::rec::SelectLayer>()) selected.push_back(l.N);
  // After the lift pipe, the wall's own layer, after the wall, after the riser.
  EXPECT_EQ(selected, (std::vector<int>{5, 7, 5, 5}));
  EXPECT_EQ(std::get_if<cad::rec::Bar>(&calls.back().Args) != nullptr, true);
  EXPECT_EQ(calls.back().Layer, 5);
}

TEST_F(BuildingsAndGulliesTest, SurfaceInletLevelMarkersAtTheWall) {
  Detail(1);
  struct Case {
    int32_t word19;
    std::vector<std::string> texts;
  };
  const Case cases[] = {{0, {}}, {0x20, {"99.50"}}, {0x40, {"97.00"}}, {0x60, {"99.50", "97.00"}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.word19);
    Config().OptionWords[19] = c.word19;
    recorder.Clear();
    Inlet("SKRZYNKA", "PRZY BUD.");
    std::vector<std::string> texts;
    for (const auto& t : Recorded<cad::rec::Text>()) texts.push_back(t.Value);
    EXPECT_EQ(texts, c.texts);
  }
}

TEST_F(BuildingsAndGulliesTest, ChannelDrainAtTheLastNodeStandsAtTheNode) {
  struct Case {
    int pz, direction;
    double x1, x2;  // the body: xr -/+ h(0.75 D)
  };
  const Case cases[] = {
      {5, 1, 99.85, 100.15},   // last node: at X
      {1, 1, 100.6, 100.9},    // 3 InSize + 0.75 D = 0.75 m beyond
      {1, -1, 99.1, 99.4},     // ... in the drawing direction
      {5, -1, 99.85, 100.15},
  };
  Detail(1);
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.pz) + " " + std::to_string(c.direction));
    State().Direction = c.direction;
    recorder.Clear();
    Inlet("RYNNA", "ACO", 97.5, c.pz);
    const auto bars = Recorded<cad::rec::Bar>();
    ASSERT_EQ(bars.size(), 1u);
    EXPECT_NEAR(bars[0].X1, c.x1, 1e-9);
    EXPECT_NEAR(bars[0].X2, c.x2, 1e-9);
  }
}

TEST_F(BuildingsAndGulliesTest, SurfaceInletsMirror) {
  Config().OptionWords[19] = 0;
  // A box's bar and a wall's slab mark keep their side, and at the last node the connection's level
  // follows the signed shift (so a level slope is taken); the rest mirrors.
  struct Case {
    const char* typ;
    const char* kind;
    double axis;
    int pz;
  };
  const Case cases[] = {{"RYNNA", "", 97.5, 1},          {"RYNNA", "", 97.5, 5},
                        {"RYNNA", "ACO", 97.5, 1},       {"RYNNA", "ACO", 97.5, 5},
                        {"RYNNA", "KORYTO", 97.5, 5},    {"RYNNA", "PRZY BUD.", 96.8, 1},
                        {"RYNNA", "PRZY BUD.", 96.8, 5}, {"RYNNA", "WOLNOST", 97.5, 5}};
  for (int detail = 0; detail <= 3; ++detail) {
    Detail(detail);
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.kind) + " pz " + std::to_string(c.pz) + " detail " + std::to_string(detail));
      ExpectMirrored([&] { Inlet(c.typ, c.kind, c.axis, c.pz, 100, 100, 0); });
    }
  }
}

}  // namespace
}  // namespace profiletest
