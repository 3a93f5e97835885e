// Angle marks, arrowheads and arrows, the plan's flow arrow, a profile element's direction mark,
// the level marker and the leader corner: what is drawn, where, in which order and on which layer.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "ProfileFixture.h"
#include "cad/DrawingOutput.h"
#include "profile/AngleMarks.h"

namespace profiletest {
namespace {

using cad::rec::Arc;
using cad::rec::Line3D;
using cad::rec::Polyline;
using cad::rec::SelectLayer;
using cad::rec::Text;

constexpr double kDeg = M_PI / 180;

class AngleMarksTest : public ProfileFixture {
 protected:
  // A project of the given network and flow kind with one profile whose node at 0 carries the
  // inlet angles _Kt1.._Kt4 (N122..N125) and the size _D3 (N120); both cursor sets on it.
  void MakeProject(int networkKind = 0, int flowKind = 0, const std::string& id = "", int project = 1) {
    AddProject(project, {{"N8", double(networkKind)}, {"N7", int64_t(flowKind)}, {"N9", computetest::Str(id)}});
    AddProfile(project, 1, 0, 0);
    AddRoute(project, 1, 0, 0,
             {{0, "PZ", {{"N122", 10.0}, {"N123", 25.0}, {"N124", 80.0}, {"N125", 95.0}, {"N120", 0.2}}},
              {50, "PZ"}});
    Position(project);
    DP().TrasaPom.First();
    Record(1);
  }
  void SetStyle(int s, double height, double width = 1) {
    Config().TextStyles[static_cast<size_t>(s)].Height = height;
    Config().TextStyles[static_cast<size_t>(s)].WidthFactor = width;
  }
  // The layers selected, in order.
  std::vector<int> Layers() const {
    std::vector<int> out;
    for (const auto& l : Recorded<SelectLayer>()) out.push_back(l.N);
    return out;
  }
};

TEST_F(AngleMarksTest, DeflectionMarkDrawsArcArrowAndTextByTheAngle) {
  MakeProject();
  SetStyle(28, 1.0);  // not taller than 1 mm: the text sits at the arc
  struct Case {
    double angle;
    size_t arcs, arrowheads;
    double arcStart, arcEnd;  // with the reference direction 180 + 0 and the direction 40
    int sense;                // of the arrowhead: +1 its base behind the tip along the direction - 90
    std::string text;
  };
  const Case cases[] = {
      {40, 1, 1, 0, 40, -1, "40.0°"},
      {-40, 1, 1, 40, 0, 1, "-40.0°"},
      {0.5, 0, 1, 0, 0, -1, "0.5°"},  // below 1 degree: no arc, still the arrowhead
      {0.005, 0, 0, 0, 0, 0, "0.0°"},  // a trace of a bend: the text alone
  };
  for (const Case& c : cases) {
    recorder.Clear();
    profile::DrawAngleMark(*sheet, 1, 0, 0, 0, 0, 10, 20, 5, c.angle, 180, 40);
    const auto arcs = Recorded<Arc>();
    ASSERT_EQ(arcs.size(), c.arcs) << c.angle;
    if (c.arcs) {
      EXPECT_DOUBLE_EQ(arcs[0].StartAngle, c.arcStart);
      EXPECT_DOUBLE_EQ(arcs[0].EndAngle, c.arcEnd);
      EXPECT_EQ(arcs[0].Radius, 5);
    }
    const auto heads = Recorded<Polyline>();
    ASSERT_EQ(heads.size(), c.arrowheads) << c.angle;
    if (c.arrowheads) {
      const auto& v = heads[0].Vertices;
      EXPECT_NEAR(v[0].X, 10 + 5 * std::cos(40 * kDeg), 1e-12);
      EXPECT_NEAR(v[0].Y, 20 + 5 * std::sin(40 * kDeg), 1e-12);
      // The base lies behind the tip along -50 degrees for sense +1.
      const double along = ((v[1].X + v[2].X) / 2 - v[0].X) * std::cos(-50 * kDeg) +
                           ((v[1].Y + v[2].Y) / 2 - v[0].Y) * std::sin(-50 * kDeg);
      EXPECT_NEAR(along, -c.sense * 0.5 * std::cos(15 * kDeg), 1e-9) << c.angle;
    }
    const auto texts = Recorded<Text>();
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0].Value, c.text);
    EXPECT_EQ(texts[0].Convert, 1);
    EXPECT_EQ(texts[0].Justification, 1);
    EXPECT_EQ(texts[0].Style, 28);
    EXPECT_EQ(Layers(), (std::vector<int>{16, 27})) << "the text on layer 16, layer 27 left selected";
    EXPECT_EQ(recorder.Calls().back().Args, cad::rec::Args(SelectLayer{27}));
  }
}

TEST_F(AngleMarksTest, AngleBetweenLegsAndWholeDegrees) {
  MakeProject();
  SetStyle(28, 1.0);
  Config().OptionWords[12] |= 0x8000;  // RG1212 "Kąt"
  struct Case {
    double deflection;
    bool whole;  // CB1215
    std::string text;
  };
  for (const Case& c : {Case{30, false, "150.0°"}, Case{-30, false, "210.0°"}, Case{30, true, "150°"},
                        Case{-30, true, "210°"}}) {
    if (c.whole)
      Config().OptionWords[12] |= 0x4000;
    else
      Config().OptionWords[12] &= ~0x4000;
    recorder.Clear();
    profile::DrawAngleMark(*sheet, 1, 0, 0, 0, 0, 0, 0, 5, c.deflection, 200, 30);
    const auto texts = Recorded<Text>();
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0].Value, c.text);
    const auto arcs = Recorded<Arc>();
    ASSERT_EQ(arcs.size(), 1u) << "between the legs the arc is always drawn";
    EXPECT_EQ(arcs[0].StartAngle, 30);
    EXPECT_EQ(arcs[0].EndAngle, 200);
  }
}

TEST_F(AngleMarksTest, InletLabelBesideTheNodeWithNumberOrPipeSize) {
  MakeProject();
  const double h = 2.0;
  SetStyle(28, h);
  struct Case {
    bool pipeSize;  // CB1216
    std::string text;
  };
  for (const Case& c : {Case{false, "12.5°(K3)"}, Case{true, "12.5°¤200"}}) {
    if (c.pipeSize)
      Config().OptionWords[13] |= 0x4000;
    else
      Config().OptionWords[13] &= ~0x4000;
    recorder.Clear();
    profile::DrawAngleMark(*sheet, 1, 0, 0, 0, 3, 100, 50, 6, 12.5, 180, 102.5);
    const auto texts = Recorded<Text>();
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0].Value, c.text);
    EXPECT_DOUBLE_EQ(texts[0].X, 100 + 6 + h);
    EXPECT_DOUBLE_EQ(texts[0].Y, 50 - 2.6 * h);
    EXPECT_EQ(texts[0].Justification, 0);
    EXPECT_EQ(texts[0].Angle, 0);
    EXPECT_EQ(texts[0].Height, h);
  }
}

TEST_F(AngleMarksTest, TextBesideTheArcMovesOutForCloseInlets) {
  MakeProject();
  SetStyle(28, 1.0);
  // Direction 0: A = -90 + 30 = -60 reads upright, so s = 0.2 plus the inlet's correction.
  struct Case {
    int kind, flags;
    double extra;
  };
  const Case cases[] = {
      {0, 0, 0.2},
      {1, 0, 0.2},        // inlet 2 not there
      {1, 0x2, 0.7},      // _Kt2 - _Kt1 = 15 < 30
      {2, 0, 1.4},        // |_Kt2 - _Kt1| < 30
      {3, 0, 0.2},        // |_Kt3 - _Kt2| = 55
      {4, 0, 1.4},        // |_Kt4 - _Kt3| = 15
  };
  for (const Case& c : cases) {
    recorder.Clear();
    profile::DrawAngleMark(*sheet, 1, 0, 0, c.flags, c.kind, 0, 0, 5, 20, 160, 0);
    const auto texts = Recorded<Text>();
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_NEAR(texts[0].X, (5 + c.extra) * std::cos(30 * kDeg), 1e-9) << c.kind << "/" << c.flags;
    EXPECT_NEAR(texts[0].Y, (5 + c.extra) * std::sin(30 * kDeg), 1e-9) << c.kind << "/" << c.flags;
    EXPECT_EQ(texts[0].Angle, -60);
  }
  // A small radius: offset 50, A = 140 turns the text over, s = -0.5.
  recorder.Clear();
  profile::DrawAngleMark(*sheet, 1, 0, 0, 0, 0, 0, 0, 3, 20, 160, 180);
  const auto texts = Recorded<Text>();
  ASSERT_EQ(texts.size(), 1u);
  EXPECT_EQ(texts[0].Angle, 320);
  EXPECT_NEAR(texts[0].X, 2.5 * std::cos(230 * kDeg), 1e-9);
}

TEST_F(AngleMarksTest, ArrowheadPointsAlongOrAgainstItsAngle) {
  MakeProject();
  for (int sense : {1, -1}) {
    recorder.Clear();
    profile::DrawArrowhead(*sheet, 1, 0, 0, sense, 5, 5, 90, 2);
    const auto p = Recorded<Polyline>();
    ASSERT_EQ(p.size(), 1u);
    EXPECT_EQ(p[0].Closed, 1);
    EXPECT_EQ(p[0].Hatch, 0);
    ASSERT_EQ(p[0].Vertices.size(), 3u);
    EXPECT_EQ(p[0].Vertices[0].X, 5);
    EXPECT_EQ(p[0].Vertices[0].Y, 5);
    EXPECT_NEAR(p[0].Vertices[1].Y, 5 - sense * 2 * std::cos(15 * kDeg), 1e-12);
    EXPECT_NEAR(std::fabs(p[0].Vertices[1].X - p[0].Vertices[2].X), 4 * std::sin(15 * kDeg), 1e-12);
  }
}

TEST_F(AngleMarksTest, DirectionArrowHeadByFlowKind) {
  struct Case {
    int sense, network, flow;
    double distance;
    int headSense;
  };
  const Case cases[] = {
      {0, 0, 0, 1.7, -1},  // gravity sewer: close to the node, pointing at it
      {0, 0, 1, 3, 1},     // pressure flow: further out, pointing away
      {0, 1, 0, 3, 1},     // a water network
      {-1, 1, 1, 0.4, -1},
      {1, 0, 0, 8, 1},  // at the line's end
  };
  int project = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.sense << " " << c.network << " " << c.flow);
    MakeProject(c.network, c.flow, "", ++project);
    profile::DrawDirectionArrow(*sheet, 1, 0, 0, c.sense, 10, 10, 8, 0, 0.3);
    const auto lines = Recorded<Line3D>();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].X2, 18);
    EXPECT_EQ(lines[0].Width, 0.3);
    const auto heads = Recorded<Polyline>();
    ASSERT_EQ(heads.size(), 1u);
    EXPECT_DOUBLE_EQ(heads[0].Vertices[0].X, 10 + c.distance);
    EXPECT_NEAR(heads[0].Vertices[1].X, 10 + c.distance - c.headSense * std::cos(15 * kDeg), 1e-12);
  }
}

TEST_F(AngleMarksTest, ArrowLineHeadShrinksOnShortLines) {
  MakeProject();
  struct Case {
    double length, side;
  };
  for (const Case& c : {Case{6, 1}, Case{2, 2.0 / 3}, Case{-2, 2.0 / 3}, Case{-9, 1}}) {
    recorder.Clear();
    profile::DrawArrowLine(*sheet, 1, 0, 0, 1, 0, 0, c.length, 0, 0.2);  // angle 0 points up
    const auto lines = Recorded<Line3D>();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NEAR(lines[0].X2, 0, 1e-12);
    EXPECT_DOUBLE_EQ(lines[0].Y2, c.length);
    const auto head = Recorded<Polyline>();
    ASSERT_EQ(head.size(), 1u);
    const auto& v = head[0].Vertices;
    EXPECT_EQ(head[0].Width, 0.2);
    const double m = c.length > 0 ? 1 : -1;
    EXPECT_NEAR(v[0].Y, c.length + m * 0.707107 * c.side, 1e-12) << c.length;
    EXPECT_NEAR(std::hypot(v[1].X - v[0].X, v[1].Y - v[0].Y), c.side, 1e-12) << c.length;
    EXPECT_NEAR(std::hypot(v[2].X - v[0].X, v[2].Y - v[0].Y), c.side, 1e-12) << c.length;
    EXPECT_NEAR(v[1].Y, c.length, 1e-6) << "the base lies on the line's end";
  }
}

TEST_F(AngleMarksTest, ElementAngleMark) {
  MakeProject();
  const double h = 1.5, wf = 0.8;
  SetStyle(28, h, wf);
  // No rotation: the reference arrow alone, on layer 28.
  profile::DrawElementAngleMark(*sheet, 1, 0, 0, 1, 10, 10, 5, 0, "PIONOWY");
  EXPECT_EQ(Recorded<Line3D>().size(), 1u);
  EXPECT_EQ(Recorded<Polyline>().size(), 1u);
  EXPECT_TRUE(Recorded<Text>().empty());
  EXPECT_EQ(Layers(), std::vector<int>{28});

  struct Case {
    std::string kind;
    double length, start;  // quadrant's start angle
  };
  for (const Case& c : {Case{"PIONOWY", 5, 90}, Case{"PIONOWY", -5, 270}, Case{"POZIOMY", 5, 0},
                        Case{"POZIOMY", -5, 180}}) {
    recorder.Clear();
    profile::DrawElementAngleMark(*sheet, 1, 0, 0, 1, 10, 10, c.length, 30, c.kind);
    EXPECT_EQ(Recorded<Line3D>().size(), 2u);
    const auto polys = Recorded<Polyline>();
    ASSERT_EQ(polys.size(), 3u) << "two heads and the arc";
    const auto& arc = polys[2];
    EXPECT_EQ(arc.Closed, 0);
    ASSERT_EQ(arc.Vertices.size(), 11u);
    const double r = 2 * h;
    EXPECT_NEAR(arc.Vertices.front().X, 10 + r * std::cos(c.start * kDeg), 1e-9) << c.kind << c.length;
    EXPECT_NEAR(arc.Vertices.back().Y, 10 + r * std::sin((c.start + 30) * kDeg), 1e-9) << c.kind << c.length;
    const auto texts = Recorded<Text>();
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0].Value, "30°");
    const double mid = (c.start + 15) * kDeg;
    EXPECT_NEAR(texts[0].X, 10 + 2 * r * std::cos(mid) - 2 * h * wf / 2, 1e-9);
    EXPECT_NEAR(texts[0].Y, 10 + 2 * r * std::sin(mid) - h / 2, 1e-9);
    EXPECT_EQ(Layers(), (std::vector<int>{28, 27}));
  }
}

TEST_F(AngleMarksTest, LevelMarkerLeaderAndValue) {
  MakeProject();
  const double h = 2, wf = 1;
  SetStyle(22, h, wf);
  SetStyle(23, 3, wf);
  struct Case {
    double size;
    bool shortLeader;
    int hs, vs;
    size_t lines;
    double textX, textY, leaderTop;
    int justification;
  };
  // Marker at (100, 50); HorzScale 1 puts u at 100 + hs * size / 2; E = 50 + h * vs.
  const Case cases[] = {
      {0, false, 1, 1, 3, 101, 52.8, 55, 0},     // text 0.5 h from the leader, 0.4 h over the underline
      {0, true, -1, -1, 3, 99, 45.2, 47, 2},     // below: the value under the underline, right-justified
      {4, false, 1, 1, 4, 106, 52.8, 55, 0},     // an object of size 4: text 2 h beyond u = 102
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.size);
    recorder.Clear();
    profile::DrawLevelMarker(*sheet, 1, 0, 0, 0, c.shortLeader, 100, 50, c.size, 0, 123.456, c.hs, c.vs);
    const auto lines = Recorded<Line3D>();
    ASSERT_EQ(lines.size(), c.lines);
    // The underline ends 7 h f beyond u.
    EXPECT_DOUBLE_EQ(lines.back().X2, 100 + c.hs * c.size / 2 + 7 * c.hs * h * wf);
    EXPECT_DOUBLE_EQ(lines.back().Y2, 50 + h * c.vs);
    // The vertical leader reaches 0.5 h (short) or 1.5 h past the underline.
    const auto& vertical = lines[c.lines == 4 ? 1 : 0];
    EXPECT_DOUBLE_EQ(vertical.Y1, c.shortLeader ? 50 + c.vs * h * 1.5 : c.leaderTop);
    const auto texts = Recorded<Text>();
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0].Value, "123.46");
    EXPECT_DOUBLE_EQ(texts[0].X, c.textX);
    EXPECT_DOUBLE_EQ(texts[0].Y, c.textY);
    EXPECT_EQ(texts[0].Justification, c.justification);
    EXPECT_EQ(texts[0].Convert, 0);
    EXPECT_EQ(texts[0].Style, 22);
    EXPECT_EQ(Layers(), (std::vector<int>{28, 27}));
    EXPECT_EQ(recorder.Calls().back().Layer, 27) << "the value on layer 27";
  }
  // StyleSelect other than 0 takes style 23 and a row shifts the underline by whole heights.
  recorder.Clear();
  profile::DrawLevelMarker(*sheet, 1, 0, 0, 1, false, 100, 50, 0, -2, 1, 1, 1);
  EXPECT_EQ(Recorded<Text>()[0].Style, 23);
  EXPECT_DOUBLE_EQ(Recorded<Line3D>().back().Y2, 50 + 3 * 3);
}

TEST_F(AngleMarksTest, FlowArrowIntoThePlanFilledForSewerProjects) {
  struct Case {
    int network;
    std::string id;
    int sense;
    bool filled;
    int headSense;
  };
  const Case cases[] = {
      {0, "", 0, true, -1},
      {0, "Kan-1", 0, true, -1},
      {0, "kd-1", 1, false, 1},  // an identifier with "D" (any case) is not filled
      {1, "W-1", 0, false, 1},   // water: sense +1, not filled
      {1, "", 0, true, 1},       // an empty identifier is always filled
  };
  int project = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    MakeProject(c.network, 0, c.id, ++project);
    profile::DrawFlowArrow(*sheet, 1, 0, 0, c.sense, 5, 0, 0, 0, 3);
    const auto polys = Recorded<Polyline>();
    ASSERT_EQ(polys.size(), 2u) << "the outline twice";
    EXPECT_EQ(polys[0], polys[1]);
    EXPECT_EQ(polys[0].Colour, 5);
    EXPECT_NEAR(polys[0].Vertices[1].X, -c.headSense * 3 * std::cos(30 * kDeg), 1e-12);
    const auto lines = Recorded<Line3D>();
    EXPECT_EQ(lines.size(), c.filled ? 19u : 0u);
    for (const auto& call : recorder.Calls())
      EXPECT_TRUE(!call.Sheet || call.Sheet == &planView) << "drawn into the plan";
  }
}

TEST_F(AngleMarksTest, LeaderCornerFromTheOptionFloat) {
  MakeProject();
  struct Case {
    float code;
    int direction, h, v;
  };
  const Case cases[] = {
      {0, 1, 1, 1},   {1, 1, 1, -1},  {2, 1, -1, 1},  {3, 1, -1, -1}, {7, 1, 1, 1},
      {-1, 1, 1, 1},  {1.4f, 1, 1, -1}, {2.6f, 1, -1, -1},
      {0, -1, -1, 1}, {1, -1, -1, -1}, {2, -1, 1, 1},  {3, -1, 1, -1},  // drawn from its end: x mirrored
  };
  for (const Case& c : cases) {
    Config().OptionFloats[5] = c.code;
    State().Direction = c.direction;
    const auto corner = profile::LeaderCornerDirection(*sheet, 5);
    EXPECT_EQ(corner.Horizontal, c.h) << c.code << " " << c.direction;
    EXPECT_EQ(corner.Vertical, c.v) << c.code << " " << c.direction;
  }
}

}  // namespace
}  // namespace profiletest
