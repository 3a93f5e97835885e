// The side-inlet scheme of a route point and the marks of all route points: the network scheme,
// the point names and the dimension chain with its bends. Arrows and angle marks are another
// operation's; these tests look at what this one draws itself, and compute levels and lengths
// through the same conversions the drawing uses.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "ProfileFixture.h"
#include "cad/DrawingOutput.h"
#include "data/NumberText.h"
#include "profile/RoutePointMarks.h"
#include "profile/SheetConversions.h"

namespace profiletest {
namespace {

using cad::rec::Circle;
using cad::rec::Line3D;
using cad::rec::Text;

// Degrees to radians, for working out where an inlet circle should stand.
constexpr double kDeg = M_PI / 180;

// The sign of the bend is dropped, so 30 and -30 read alike. Bit 0x8000 asks for the inner angle,
// 180 - 30 = 150, and bit 0x4000 for whole degrees: 12.46 reads 12.5° without it and 12° with it.
// 0xC000 is both bits together.
TEST(RoutePointMarkRules, BendAngleText) {
  struct Case {
    double kt;
    int32_t word12;
    const char* text;
  } cases[] = {
      {30, 0, "30.0°"},       {-30, 0, "30.0°"},      {30, 0x8000, "150.0°"}, {-30, 0x8000, "150.0°"},
      {30, 0xC000, "150°"},   {12.46, 0x4000, "12°"}, {12.46, 0, "12.5°"},
  };
  for (const Case& c : cases) EXPECT_EQ(profile::BendAngleText(c.kt, c.word12), c.text) << c.kt << " " << c.word12;
}

// A positive place counts up from y 100, 10 mm a unit, whatever the frame top: 0.5 gives 105. A
// negative one counts down from the frame top: -0.5 gives 160 - 5 = 155. Zero selects the default,
// 10 mm and twelve text heights below the top: 160 - 10 - 30 = 120. Places 2 and 0 therefore meet
// at 120 here, though by different rules.
TEST(RoutePointMarkRules, DimensionChainPlace) {
  struct Case {
    double place, y;
  } cases[] = {{2, 120}, {0.5, 105}, {0, 160 - 10 - 12 * 2.5}, {-5, 110}, {-0.5, 155}};
  for (const Case& c : cases) EXPECT_DOUBLE_EQ(profile::DimensionChainY(160, c.place, 2.5), c.y) << c.place;
}

// A straight route of four points at chainages 0, 40, 70, 100 drawn from x = 50 at 1:1000; point
// "|C" has two side inlets, the first at the network's level.
class RoutePointMarksTest : public ProfileFixture {
 protected:
  // The 150 and 5 in this sum are FrameValues[1] and [2] from SetUp; changing them there without
  // changing kFrameTop shifts the levels measured from the top.
  static constexpr double kFrameBottom = 20, kFrameTop = 160;  // 20 + 150 - 2 x 5
  static constexpr double kH13 = 3, kH24 = 2.5, kW24 = 0.8;
  // Must repeat the chainages given to AddRouteAt, in route order: the tests take mbs[i - 1] and
  // mbs[i] as the two ends of a segment.
  const std::vector<double> mbs{0, 40, 70, 100};

  void SetUp() override {
    ProfileFixture::SetUp();
    AddProject(1, {{"N7", int64_t(1)}});
    AddProfile(1, 1, 0, 0);
    // Shared by all four points. The tall verticals of the dimension chain take their upper end
    // from N18's 104, and the inlets of "|C" are compared with N22's 101.
    const computetest::Values level{{"N18", 104.0}, {"N22", 101.0}};
    computetest::Values inlets = level;
    // N113 equals N22, so the first inlet gets no circle. N115 at 100.5 differs, and its circle
    // stands at N124's 60 degrees. N14's 30 is the azimuth that turns the scheme when bit 0x1000
    // is set.
    inlets.insert(inlets.end(), {{"N113", 101.0}, {"N122", 90.0}, {"N115", 100.5}, {"N124", 60.0}, {"N14", 30.0}});
    AddRouteAt(1, 1, 0, 0,
               {{".A", 0, 0, "PZ", level}, {"^B", 40, 0, "PZ", level}, {"|C", 70, 0, "PZ", inlets},
                {"D", 100, 0, "PZ", level}});
    Select(1);
    PlaceProfile(0, 100);
    // Set after PlaceProfile; the tests that place the profile anew set it again as well.
    State().FrameBottomY = kFrameBottom;
    auto& cfg = Config();
    cfg.FrameValues[1] = 150;
    cfg.FrameValues[2] = 5;
    cfg.TextStyles[13].Height = kH13;
    cfg.TextStyles[24].Height = kH24;
    cfg.TextStyles[24].WidthFactor = kW24;
    cfg.TableRows[28].On = 1;
    // Options start cleared, so what a test sees drawn comes from the bits it sets itself.
    for (int g : {1, 12, 13, 24}) cfg.OptionWords[g] = 0;
    // Index 18 is the place of the dimension chain, where zero means its default place; index 23
    // is the place of the node descriptions.
    cfg.OptionFloats[18] = 0;
    cfg.OptionFloats[23] = 0;
    Record(1);
  }

  // Chainage to sheet x, 1 mm to the metre: 40 lies at 90 drawn forwards and at 110 drawn from the
  // end. The mirrored form holds only while the drawn stretch ends at 100.
  double X(double mb) { return State().Direction == 1 ? 50 + mb : 50 + (100 - mb); }
  // The y the dimension chain's labels are drawn at: its sheet y through the level and back.
  static double DimensionY(double yChain) {
    return profile::LevelToSheetY(profile::Sheet(), profile::SheetYToLevel(profile::Sheet(), yChain));
  }
  // Rounds as the drawing does and prints as many decimals as the rounding reports, so the
  // expected text follows the rounding instead of a fixed format.
  static std::string LengthText(double odl) {
    const data::TRoundedValue r = profile::RoundChainage(profile::Sheet(), false, 0, false, odl, 1);
    return FormatFixedDot(r.Value, r.Decimals);
  }

  // The radius tells the marks apart: 1 for a route point, 0.2 for an inlet. Drawing order is
  // kept, so the tests can match circles to points by index.
  std::vector<Circle> CirclesOfRadius(double r) const {
    std::vector<Circle> out;
    for (const Circle& c : Recorded<Circle>())
      if (c.Radius == r) out.push_back(c);
    return out;
  }
  // The ends are compared in order, so a line drawn the other way round does not match; z is not
  // compared.
  bool HasLine(double x1, double y1, double x2, double y2) const {
    for (const Line3D& l : Recorded<Line3D>())
      if (std::abs(l.X1 - x1) < 1e-9 && std::abs(l.Y1 - y1) < 1e-9 && std::abs(l.X2 - x2) < 1e-9 &&
          std::abs(l.Y2 - y2) < 1e-9)
        return true;
    return false;
  }
  // Styles separate the kinds of text: 13 for point names, 24 for segment lengths, 6 for bends.
  std::vector<Text> TextsOfStyle(int style) const {
    std::vector<Text> out;
    for (const Text& t : Recorded<Text>())
      if (t.Style == style) out.push_back(t);
    return out;
  }
};

TEST_F(RoutePointMarksTest, InletSchemeDrawsACircleForEachInletOffTheNetworkLevel) {
  struct Case {
    const char* name;
    int32_t word12;
    int direction;
    double r;  // the scheme's main direction
  } cases[] = {
      {"local", 0, 1, 0},
      {"turned by the azimuth", 0x1000, 1, 30},
      {"drawn from its end", 0, -1, 180},
      {"both", 0x1000, -1, 210},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Config().OptionWords[12] = c.word12;
    State().Direction = c.direction;
    AtNode("|C");
    // Cleared after moving to the node, so that the first recorded call is the scheme's own layer
    // selection.
    recorder.Clear();
    EXPECT_TRUE(profile::DrawInletScheme(*sheet, 1, 0, 1, 10, 20, false));
    ASSERT_FALSE(recorder.Calls().empty());
    EXPECT_EQ(recorder.Calls().front().Args, cad::rec::Args(cad::rec::SelectLayer{27}));
    // Inlet 1 lies at RN4: no circle; inlet 3 at 60 degrees gets one.
    const auto circles = Recorded<Circle>();
    ASSERT_EQ(circles.size(), 1u);
    // Drawing from the end adds 180 degrees and the azimuth option 30. With both, 60 + 210 = 270,
    // which puts the circle straight below the centre, at (10, 18.5).
    const double a = (60 + c.r) * kDeg;
    EXPECT_NEAR(circles[0].X, 10 + 1.5 * std::cos(a), 1e-9);
    EXPECT_NEAR(circles[0].Y, 20 + 1.5 * std::sin(a), 1e-9);
    EXPECT_EQ(circles[0].Radius, 0.2);
    EXPECT_EQ(circles[0].ScaleMode, 0);
  }
}

TEST_F(RoutePointMarksTest, APointWithoutInletsDrawsNoSchemeAndSelectsNoLayer) {
  // A known layer beforehand makes a stray selection show, even if nothing were drawn on it.
  cad::Output().CurrentLayer = 15;
  for (const char* node : {".A", "^B", "D"}) {
    AtNode(node);
    EXPECT_FALSE(profile::DrawInletScheme(*sheet, 1, 0, 1, 10, 20, true)) << node;
  }
  EXPECT_TRUE(recorder.Calls().empty());
  EXPECT_EQ(cad::Output().CurrentLayer, 15);
}

TEST_F(RoutePointMarksTest, NetworkSchemeJoinsThePointsAndNamesThem) {
  // Bit 0x20 turns the network scheme on, 10 mm above the frame bottom.
  Config().OptionWords[12] = 0x20;
  cad::Output().CurrentLayer = 15;
  profile::DrawRoutePointMarks(*sheet, 1, 0, 1, 1);
  const double y = kFrameBottom + 10;
  for (size_t i = 1; i < mbs.size(); ++i)
    EXPECT_TRUE(HasLine(X(mbs[i - 1]), y, X(mbs[i]), y)) << "scheme line to point " << i;
  EXPECT_FALSE(HasLine(50, y, X(0), y)) << "no line to the first point";

  const auto points = CirclesOfRadius(1);
  ASSERT_EQ(points.size(), mbs.size());
  for (size_t i = 0; i < mbs.size(); ++i) {
    EXPECT_EQ(points[i].X, X(mbs[i]));
    EXPECT_EQ(points[i].Y, y);
  }
  EXPECT_EQ(CirclesOfRadius(0.2).size(), 1u) << "the inlet scheme of |C";

  // Circles before the first inlet scheme stay on the current layer; from it on, layer 27.
  std::vector<int32_t> layers;
  for (const auto& call : recorder.Calls())
    if (const auto* c = std::get_if<Circle>(&call.Args); c && c->Radius == 1) layers.push_back(call.Layer);
  // The circle of "|C" is still on layer 15 because a point's circle comes before its inlet
  // scheme. The scheme leaves layer 27 selected, which "D" then inherits.
  EXPECT_EQ(layers, (std::vector<int32_t>{15, 15, 15, 27}));

  // ".A" is never written; a leading "^" or "|" is dropped.
  const auto names = TextsOfStyle(13);
  ASSERT_EQ(names.size(), 3u);
  const std::vector<std::pair<std::string, double>> expected{{"B", 40}, {"C", 70}, {"D", 100}};
  for (size_t i = 0; i < names.size(); ++i) {
    EXPECT_EQ(names[i].Value, expected[i].first);
    EXPECT_EQ(names[i].X, X(expected[i].second));
    EXPECT_EQ(names[i].Y, y + 2);
    EXPECT_EQ(names[i].Justification, 2);
    EXPECT_EQ(names[i].Angle, 0);
    EXPECT_EQ(names[i].Height, 0);
    EXPECT_EQ(names[i].Convert, 0);
  }
}

// Adding 0x40 to 0x20 moves the scheme to 10 mm below the frame top, and there the names no longer
// depend on row 28. The point circles appear in all four cases, so only the names are conditional.
TEST_F(RoutePointMarksTest, PointNamesNeedTheFlagAndTheirRowOrTheSchemeAbove) {
  struct Case {
    int32_t word12;
    bool row28;
    int flags;
    double y;  // of the scheme; names expected when > 0
    bool names;
  } cases[] = {
      {0x20, true, 1, kFrameBottom + 10, true},
      {0x20, true, 0, kFrameBottom + 10, false},
      {0x20, false, 1, kFrameBottom + 10, false},
      {0x60, false, 1, kFrameTop - 10, true},
  };
  for (const Case& c : cases) {
    Config().OptionWords[12] = c.word12;
    Config().TableRows[28].On = c.row28 ? 1 : 0;
    recorder.Clear();
    profile::DrawRoutePointMarks(*sheet, 1, 0, 1, c.flags);
    const auto names = TextsOfStyle(13);
    EXPECT_EQ(names.size(), c.names ? 3u : 0u) << c.word12 << " " << c.row28 << " " << c.flags;
    for (const Text& t : names) EXPECT_EQ(t.Y, c.y + 2);
    EXPECT_EQ(CirclesOfRadius(1).front().Y, c.y);
  }
}

TEST_F(RoutePointMarksTest, DimensionChainLiesAtItsPlaceWithVerticalLinesBelowTheFrameTop) {
  struct Case {
    double place, yChain;
    bool verticals;
  } cases[] = {
      {2, 120, false},
      {0, kFrameTop - 10 - 12 * kH24, false},
      {-5, kFrameTop - 50, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.place);
    // Bit 0x80 turns the dimension chain on.
    Config().OptionWords[13] = 0x80;
    Config().OptionFloats[18] = static_cast<float>(c.place);
    recorder.Clear();
    profile::DrawRoutePointMarks(*sheet, 1, 0, 1, 1);
    const double yd = DimensionY(c.yChain);
    // One dimension per segment, from the previous point to this one, its text the length.
    const auto lengths = TextsOfStyle(24);
    ASSERT_EQ(lengths.size(), 3u);
    for (size_t i = 1; i < mbs.size(); ++i) {
      const double x0 = X(mbs[i - 1]), x1 = X(mbs[i]);
      EXPECT_TRUE(HasLine(x0, yd, x1, yd)) << i;
      EXPECT_TRUE(HasLine(x1, yd + 2, x1, yd)) << "the extension line at the point rises 2 mm " << i;
      EXPECT_EQ(lengths[i - 1].Value, LengthText(mbs[i] - mbs[i - 1]));
      EXPECT_NEAR(lengths[i - 1].X, (x0 + x1) / 2, 1e-9);
      EXPECT_EQ(lengths[i - 1].Justification, 1);
    }
    // The verticals end above the terrain level of 104 by one name height and 5 mm. They start at
    // the chain's own y, not at the y converted through the level.
    const double top = profile::LevelToSheetY(*sheet, 104) + kH13 + 5;
    // Four points give four verticals but three dimensions: the first point has a vertical
    // although no segment ends there.
    for (double mb : mbs) EXPECT_EQ(HasLine(X(mb), c.yChain, X(mb), top), c.verticals) << mb;
  }
}

TEST_F(RoutePointMarksTest, DimensionChainRunsBackwardsForAProfileDrawnFromItsEnd) {
  PlaceProfile(0, 100, 50, 100, -1);
  State().FrameBottomY = kFrameBottom;
  Config().OptionWords[13] = 0x80;
  profile::DrawRoutePointMarks(*sheet, 1, 0, 1, 1);
  const double yd = DimensionY(kFrameTop - 10 - 12 * kH24);
  // Segments still follow the route, so each line runs towards smaller x: the first goes from 150
  // to 110.
  for (size_t i = 1; i < mbs.size(); ++i) EXPECT_TRUE(HasLine(X(mbs[i - 1]), yd, X(mbs[i]), yd)) << i;
  EXPECT_EQ(X(100), 50);
  EXPECT_EQ(TextsOfStyle(24).size(), 3u);
}

// With the stretch ending at 70, "|C" on its very edge is still drawn while "D" at 100 drops out.
// That leaves three circles and two dimensions.
TEST_F(RoutePointMarksTest, RowsOutsideTheDrawnStretchDrawNothing) {
  PlaceProfile(0, 70);
  State().FrameBottomY = kFrameBottom;
  Config().OptionWords[12] = 0x20;
  Config().OptionWords[13] = 0x80;
  profile::DrawRoutePointMarks(*sheet, 1, 0, 1, 1);
  EXPECT_EQ(CirclesOfRadius(1).size(), 3u);
  EXPECT_EQ(TextsOfStyle(24).size(), 2u);
  for (const Text& t : TextsOfStyle(13)) EXPECT_NE(t.Value, "D");
}

// The bend text keeps the "^" that point names lose. Place -2 puts the chain at 140, only 20 mm
// below the frame top, and the text splits in two, side by side at x 89.5 and 93. In the last case
// the chain is at 110 and the node descriptions, at place -1, correspond to 150, hence the rise of
// 40.
TEST_F(RoutePointMarksTest, BendsWriteTheirTextAtThePreviousPointAndRaiseItsExtensionLine) {
  struct Case {
    const char* name;
    double kt, place;
    int32_t word12, word24;
    float nodesPlace;
    std::vector<std::pair<std::string, double>> texts;  // value, x offset from the bend point
    double rise;  // how far the extension line at the bend point reaches above the chain
  } cases[] = {
      {"one text", 30, 0, 0, 0, 0, {{"Załom ^B - 30.0°", -0.5}}, 12 * kH24},
      {"inner angle", -30, 0, 0x8000, 0, 0, {{"Załom ^B - 150.0°", -0.5}}, 12 * kH24},
      {"inner angle, whole degrees", 30, 0, 0xC000, 0, 0, {{"Załom ^B - 150°", -0.5}}, 12 * kH24},
      {"two texts near the frame", 30, -2, 0, 0, 0, {{"Załom ^B", -0.5}, {"30.0°", 0.5 + kH24}}, 15},
      {"far from the frame", 30, -5, 0, 0, 0, {{"Załom ^B - 30.0°", -0.5}}, 12 * kH24},
      {"a bend of 0.05 degrees", 0.05, 0, 0, 0, 0, {}, 2},
      {"reaching up to the node descriptions", 30, -5, 0, 0x80, -1, {{"Załom ^B - 30.0°", -0.5}}, 40},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    {
      auto& n = DP().TrasaPom;
      // The bend at "^B" is stored with the next point, so the angle is written to the row of "|C"
      // but looked for at chainage 40.
      AtNode("|C");
      datatest::Busy busy(P());
      // The row must be in edit state before the field is set, and Post stores it before the
      // drawing reads it. The row persists between cases, so each case writes its own angle.
      n.Edit();
      n.Fields(data::field::Kt).SetFloat(c.kt);
      n.Post();
    }
    auto& cfg = Config();
    cfg.OptionWords[12] = c.word12;
    cfg.OptionWords[13] = 0x80 | 0x100;
    cfg.OptionWords[24] = c.word24;
    cfg.OptionFloats[18] = static_cast<float>(c.place);
    cfg.OptionFloats[23] = c.nodesPlace;
    recorder.Clear();
    profile::DrawRoutePointMarks(*sheet, 1, 0, 1, 1);
    const double yChain = profile::DimensionChainY(kFrameTop, c.place, kH24);
    const auto texts = TextsOfStyle(6);
    ASSERT_EQ(texts.size(), c.texts.size());
    for (size_t i = 0; i < texts.size(); ++i) {
      EXPECT_EQ(texts[i].Value, c.texts[i].first);
      EXPECT_NEAR(texts[i].X, X(40) + c.texts[i].second, 1e-9);
      EXPECT_EQ(texts[i].Y, yChain + 2);
      EXPECT_EQ(texts[i].Angle, 90);
      EXPECT_EQ(texts[i].Justification, 0);
      EXPECT_EQ(texts[i].Convert, 0);
    }
    const double yd = DimensionY(yChain);
    // With no bend text, as at 0.05 degrees, the line keeps the ordinary 2 mm rise.
    EXPECT_TRUE(HasLine(X(40), yd + c.rise, X(40), yd));
  }
}

}  // namespace
}  // namespace profiletest
