// Fittings on the profile: the description mark and its text, the bubbles' stack (also for a
// profile drawn from its end), the strip texts, and the one level marker of a fitting.
// A route of two nodes (0 and 100 m) on flat terrain at 100 m; datum 100 at y = 100, 1 mm per metre.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "GeoFixture.h"
#include "profile/Fittings.h"

namespace profiletest {
namespace {

using computetest::Str;
using computetest::Values;

TEST(FittingRulesTest, MarkAndText) {
  struct Case {
    const char* mat;
    char mark;
    const char* text;
  };
  const Case cases[] = {
      {"", 0, ""},
      {"ZASUWA", 0, "ZASUWA"},
      {".ABC", '.', "ABC"},
      {"|pion", '|', "pion"},
      {"^", '^', ""},
      {"^ABCDEFGHIJKLMNOPQRS", '^', "ABCDEFGHIJKLMNO"},
      // Fifteen characters, not bytes.
      {"^ąąąąąąąąąąąąąąąąą", '^', "ąąąąąąąąąąąąąąą"},
  };
  for (const Case& c : cases) {
    const profile::TFittingText t = profile::SplitFittingText(c.mat);
    EXPECT_EQ(t.Mark, c.mark) << c.mat;
    EXPECT_EQ(t.Text, c.text) << c.mat;
  }
}

TEST(FittingRulesTest, BubbleStack) {
  struct Case {
    double previousX, x, bubbleY, upperY, want;
  };
  // Text height 2.5 (a step of 10), base 50.
  const Case cases[] = {
      {0, 100, 70, 0, 50},     // far from the previous object: back at the base
      {98, 100, 50, 0, 60},    // 2 mm to the right of it: one step up
      {100, 98, 60, 0, 70},    // 2 mm to its left (drawn from the end): one step up as well
      {90, 100, 70, 0, 50},    // exactly 4 heights away: back at the base
      {98, 100, 50, 65, 67},   // the upper level lifts the bubble 2 mm above it
      {98, 100, 67, 0, 77},    // and the next stacks on from there
  };
  for (const Case& c : cases)
    EXPECT_DOUBLE_EQ(profile::NextBubbleY(c.previousX, c.x, 2.5, c.bubbleY, 50, c.upperY), c.want)
        << c.previousX << " " << c.x;
}

class FittingsTest : public GeoFixture {
 protected:
  void SetUp() override {
    GeoFixture::SetUp();
    AddProject(1);
    AddProfile(1, 1, 0, 0);
    AddRoute(1, 1, 0, 0,
             {{0, "PZ", {{"N17", 100.0}, {"N18", 100.0}, {"N42", int64_t(100)}}},
              {100, "PZ", {{"N17", 100.0}, {"N18", 100.0}, {"N42", int64_t(100)}, {"N12", 100.0}}}});
  }
  // A fitting at mb: terrain 100, pipe 0.2 m at 98, upper level 99, lower level 97.
  void AddFitting(double mb, const std::string& typ, const std::string& mat, const Values& extra = {}) {
    Values v{{"N18", 100.0}, {"N20", 0.2},  {"N22", 98.0},     {"N36", Str(mat)},
             {"N78", 99.0},  {"N79", 97.0}, {"N83", Str(typ)}, {"N85", 0.5}};
    v.insert(v.end(), extra.begin(), extra.end());
    AddObject("arm", mb, v);
  }
  void ClearObjects() {
    tables::Cursor c{"fxObjects"};
    c.SetTable(P().WorkDb(), "Baza4.db");
    c.Open();
    c.EmptyTable();
  }
  // Each case sets its options in memory before it draws: they are the project's own.
  void Position(int project) {
    KeepDrawingConfig(/*replace=*/true);
    ProfileFixture::Position(project);
  }
  void Draw(int direction = 1) {
    Position(1);
    PlaceProfile(0, 100, 50, 100, direction);
    Record(1);
    profile::DrawFittings(*sheet, 1, 0, 0);
  }
  double H13() { return sheet->Style(13).Height; }
  double H7() { return sheet->Style(7).Height; }
  double StripY() {
    return sheet->RowOn(28) ? sheet->RowBottom[27] - 3 - H13() : sheet->RowBottom[27] - 2 - H7() - H13();
  }
  double BubbleBase() {
    const double raise = sheet->Float(12);
    if (raise > 0) return sheet->RowBottom[0] + 10 * raise;
    const auto& cfg = Config();
    return State().FrameBottomY + cfg.FrameValues[1] - 2 * cfg.FrameValues[2] - (raise == 0 ? 2 : 0) + 10 * raise;
  }
  // The bubble texts (those above the strip) in drawing order.
  std::vector<cad::rec::Text> Bubbles() {
    std::vector<cad::rec::Text> out;
    for (const auto& t : TextsOn(16))
      if (t.Y > StripY() + 1) out.push_back(t);
    return out;
  }
};

TEST_F(FittingsTest, BubblesStackWhileNearAndStartAgainFartherOn) {
  // Three bubbles 0.4 text heights apart (nearer than 4 heights), a fourth 8 heights farther on.
  const double step = 0.4 * H13();
  for (int i = 0; i < 3; ++i) AddFitting(20 + i * step, "", "^N" + std::to_string(i));
  AddFitting(20 + 2 * step + 8 * H13(), "", "^N3");
  for (int direction : {1, -1}) {
    SCOPED_TRACE(direction);
    Draw(direction);
    const auto b = Bubbles();
    ASSERT_EQ(b.size(), 4u);
    const double base = BubbleBase(), h = H13();
    // Drawn from the end the objects walk from right to left: the stack still ends at the gap.
    const double want[] = {base, base + 4 * h, base + 8 * h, base};
    for (int i = 0; i < 4; ++i) {
      EXPECT_EQ(b[i].Value, "N" + std::to_string(i));
      EXPECT_NEAR(b[i].Y, want[i], 1e-9) << i;
    }
    // The leader runs from the terrain to 2 heights under the text; the circle is about the text.
    const auto circles = Recorded<cad::rec::Circle>();
    ASSERT_EQ(circles.size(), 4u);
    EXPECT_NEAR(circles[1].Y, want[1] + h / 2, 1e-9);
    EXPECT_NEAR(circles[1].Radius, 2.5 * h, 1e-9);
  }
}

TEST_F(FittingsTest, BubbleRisesAboveAHighUpperLevel) {
  AddFitting(20, "", "^A", {{"N78", 100.0 + (BubbleBase() - 100) / 10 + 1}});  // 10 mm above the base
  AddFitting(20 + 0.4 * H13(), "", "^B");
  Draw();
  const auto b = Bubbles();
  ASSERT_EQ(b.size(), 2u);
  EXPECT_NEAR(b[0].Y, BubbleBase() + 12, 1e-6);
  EXPECT_NEAR(b[1].Y, BubbleBase() + 12 + 4 * H13(), 1e-6);
}

TEST_F(FittingsTest, StripTextByMark) {
  struct Case {
    const char* mat;
    size_t texts;  // on the description layer
    const char* shown;
    int angle, justification;
    double dy;  // above the strip's y, in text heights
  };
  const Case cases[] = {
      {".ABC", 0, "", 0, 0, 0},
      {"ABC", 1, "ABC", 0, 1, 0},
      {"|ABC", 1, "ABC", 90, 2, 1},
      // The field holds 15 characters, the mark among them; strip and bubble show the same text.
      {"^ABCDEFGHIJKLMN", 2, "ABCDEFGHIJKLMN", 0, 1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mat);
    ClearObjects();
    AddFitting(40, "ZLACZKA", c.mat);
    Draw();
    const auto t = TextsOn(16);
    ASSERT_EQ(t.size(), c.texts);
    if (!c.texts) continue;
    EXPECT_EQ(t[0].Value, c.shown);
    EXPECT_EQ(t[0].Angle, c.angle);
    EXPECT_EQ(t[0].Justification, c.justification);
    EXPECT_NEAR(t[0].X, 90, 1e-9);
    EXPECT_NEAR(t[0].Y, StripY() + c.dy * H13(), 1e-9);
    for (const auto& u : t) EXPECT_EQ(u.Value, c.shown);
  }
}

TEST_F(FittingsTest, OneLevelMarkerOnlyWithASideLetter) {
  struct Case {
    const char *rc1, *rc2;
    int32_t word16;
    std::vector<std::string> values;  // the marker texts
  };
  const Case cases[] = {
      {"", "", 0, {}},
      {"X", "Y", 0, {}},            // no side letter: no marker outside buildings
      {"", "xP2", 0, {"97.00"}},    // the lower level
      {"P", "L", 0, {"99.00"}},     // the upper level wins
      {"L", "", 0x10, {"-1.00"}},   // depth labels: below the designed terrain
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.rc1) + "/" + c.rc2);
    ClearObjects();
    Config().OptionWords[16] = c.word16;
    AddFitting(40, "ZLACZKA", ".", {{"N27", Str(c.rc1)}, {"N28", Str(c.rc2)}});
    Draw();
    std::vector<std::string> got;
    for (const auto& t : Recorded<cad::rec::Text>()) got.push_back(t.Value);
    EXPECT_EQ(got, c.values);
  }
}

TEST_F(FittingsTest, StreetBoxAtTheStartDrawsOnlyItsSpindle) {
  for (double mb : {0.0, 40.0}) {
    SCOPED_TRACE(mb);
    ClearObjects();
    AddFitting(mb, "SKRZYNKA", ".", {{"N84", Str("ULICZNA")}});
    Draw();
    const size_t withBox = recorder.Calls().size();
    ClearObjects();
    AddFitting(mb, "ARMATURA", ".", {{"N84", Str("INNA")}});
    Draw();
    // A box at chainage 0 has no fitting outline; elsewhere it draws what other armature draws.
    if (mb == 0) EXPECT_LT(withBox, recorder.Calls().size());
    else EXPECT_EQ(withBox, recorder.Calls().size());
  }
}

}  // namespace
}  // namespace profiletest

namespace profiletest {
namespace {

class FittingSymbolsTest : public FittingsTest {
 protected:
  void SetFlow(int64_t odc) {
    tables::Cursor c{"fxProject"};
    c.SetTable(P().WorkDb(), "Baza1.db");
    c.Open();
    c.First();
    c.Edit();
    c.FieldByName("N7").SetValue(odc);
    c.Post();
  }
};

TEST_F(FittingSymbolsTest, PumpTrianglePointsAlongTheFlowWhicheverWayTheProfileIsDrawn) {
  struct Case {
    int64_t flow;
    int direction;
    double x;  // the pump at 40 m: x 90, or 110 drawn from the end
    int sense;
  };
  const Case cases[] = {{1, 1, 90, 1}, {1, -1, 110, 1}, {0, 1, 90, -1}, {0, -1, 110, -1}};
  AddFitting(40, "ARMATURA", ".", {{"N84", Str("POMPA")}, {"N85", 2.0}});
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.flow) + " " + std::to_string(c.direction));
    SetFlow(c.flow);
    Draw(c.direction);
    const double r = 1.0 / profileView.VertScale;
    const auto circles = Recorded<cad::rec::Circle>();
    ASSERT_EQ(circles.size(), 1u);
    EXPECT_NEAR(circles[0].X, c.x, 1e-9);
    EXPECT_EQ(circles[0].ScaleMode, 10);
    const auto polylines = Recorded<cad::rec::Polyline>();
    ASSERT_FALSE(polylines.empty());
    const auto& tri = polylines.back();
    ASSERT_EQ(tri.Vertices.size(), 3u);
    EXPECT_EQ(tri.Closed, 1);
    EXPECT_NEAR(tri.Vertices[0].X, c.x + c.sense * 1.1 * r, 1e-9);
    EXPECT_NEAR(tri.Vertices[1].X, c.x - c.sense * 0.45 * r, 1e-9);
    EXPECT_NEAR(tri.Vertices[2].Y - tri.Vertices[1].Y, 2 * r, 1e-9);
  }
}

}  // namespace
}  // namespace profiletest

namespace profiletest {
namespace {

// Each type's symbol by what it records on the symbol layers (5, and 7 for the building): how many
// polylines, bars and inserts, and the vertices and bars that place it. The fitting at 40 m: x 90;
// levels to y by y = 100 + 10 (level - 100): terrain 100, axis 98.1 -> 81, invert 98 -> 80,
// upper 99 -> 90, lower 97 -> 70; length 0.5 m (0.5 mm), bore 0.2 m.
TEST_F(FittingSymbolsTest, EachTypeDrawsItsSymbol) {
  struct Pt {
    double x, y;
  };
  struct BarAt {
    double x1, x2, y, thickness;
  };
  struct Case {
    const char *typ, *rodz;
    size_t polylines, bars, inserts;
    std::vector<Pt> vertices;
    std::vector<BarAt> barsAt;
  };
  const double a = 5 * 0.5 * 0.5 / 1.4;  // the valve's half-length: 5 Dn u, u = 0.5 / (HorzScale + 0.4)
  const double u0 = 0.5 / 2.4;           // the building's unit
  // The spindle under the upper level: its handwheel ends stand on 0.2 m blocks under y 89.9.
  const BarAt wheel{90 - 1.1 * 0.5 / 1.4, 90 - 0.5 / 1.4, 87.9, 2};
  const Case cases[] = {
      // Two triangles about the axis point, with the spindle.
      {"ARMATURA", "ZASUWA", 1, 3, 0, {{90 - a, 80}, {90 + a, 80}, {90 - a, 82}, {90 + a, 82}}, {wheel}},
      {"ARMATURA", "ZAWOR", 1, 3, 0, {{90 - a, 80}, {90 + a, 82}}, {wheel}},
      // The fitting outline (bore and walls, the bore's bottom at the invert), and the spindle.
      {"ARMATURA", "ZWROTNY", 4, 3, 0, {{89.75, 80}, {90, 80}, {90.25, 80}, {89.75, 82}}, {wheel}},
      {"ZLACZKA", "", 4, 0, 0, {{89.75, 80}, {90, 80}, {90.25, 82}}, {}},
      {"LIFT", "", 4, 0, 0, {{89.75, 80}, {90.25, 82}}, {}},
      {"LUK", "", 4, 0, 0, {{89.75, 80}, {90.25, 82}}, {}},
      {"REDUKCJA", "", 4, 0, 0, {{89.75, 80}, {90.25, 82}}, {}},
      {"TROJNIK", "", 4, 0, 0, {{89.75, 80}, {90.25, 82}}, {}},
      {"ZASLEPKA", "", 4, 0, 0, {{89.75, 80}, {90.25, 82}}, {}},
      // A pipe of 1.2 bores about the axis, as long as the clamp.
      {"OBEJMA", "", 2, 0, 0, {{89.75, 82.2}, {90.25, 82.3}, {89.75, 79.8}, {90.25, 79.7}}, {}},
      // The walls 2 m above the terrain, down to the lower level; no slab without a code or side.
      {"BUDYNEK", "", 1, 0, 0, {{90 + 4.5 * u0, 120}, {90, 70}, {90 - 4.5 * u0, 120}}, {}},
      // The riser's flange at the upper level, 4.5 c beyond x above ground (c = 0.15), 2.5 c under
  // ground; the pipes are wall strips, the valve and its spindle only above ground.
      {"HYDRANT", "NADZIEMNY", 9, 4, 0, {}, {{90.525, 90.825, 90, 0.1}}},
      {"HYDRANT", "PODZIEMNY", 8, 2, 0, {}, {{90.225, 90.525, 90, 0.1}}},
      // A gutter's grate at its upper level; a box's body from 0.5 m above the terrain down by the
      // depth of its lower level, and the box on it.
      {"RYNNA", "", 2, 1, 0, {}, {{90.075, 90.375, 90, 0.1}}},
      {"SKRZYNKA", "ZAWOROWA", 2, 2, 0, {}, {{90.075, 90.375, 105, 30}, {90.075, 90.375, 105, 5}}},
      // A post as wide as its length, a marker 0.05 m, both capped 0.02 m under the upper level.
      {"SLUPEK", "SLUPEK", 0, 2, 0, {}, {{89.75, 90.25, 70, 19.8}, {89.75, 90.25, 89.8, 0.2}}},
      {"ZNACZNIK", "", 0, 2, 0, {}, {{89.975, 90.025, 70, 19.8}, {89.75, 90.25, 89.8, 0.2}}},
      // A column from a bore above the invert to the lower level, a thin stem on to the upper one.
      {"KOLUMNA", "", 0, 4, 0, {}, {{89.75, 90.25, 81.5, -11.7}, {89.975, 90.025, 70, 19.8}, {89.9, 90.1, 89.8, 0.2}}},
      // No symbol for a word the table does not list.
      {"OPIS", "", 0, 0, 0, {}, {}},
      {"", "", 0, 0, 0, {}, {}},
      {"armatura", "ZASUWA", 0, 0, 0, {}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.typ) + " " + c.rodz);
    ClearObjects();
    AddFitting(40, c.typ, ".", {{"N84", Str(c.rodz)}, {"N86", 0.6}});
    Draw();
    std::vector<cad::rec::Polyline> polylines;
    std::vector<cad::rec::Bar> bars;
    size_t inserts = 0;
    for (const auto& call : recorder.Calls()) {
      if (call.Layer != 5 && call.Layer != 7) continue;
      if (const auto* p = std::get_if<cad::rec::Polyline>(&call.Args)) polylines.push_back(*p);
      if (const auto* b = std::get_if<cad::rec::Bar>(&call.Args)) bars.push_back(*b);
      inserts += std::holds_alternative<cad::rec::InsertBlock>(call.Args);
    }
    EXPECT_EQ(polylines.size(), c.polylines);
    EXPECT_EQ(bars.size(), c.bars);
    EXPECT_EQ(inserts, c.inserts);
    for (const Pt& want : c.vertices) {
      bool found = false;
      for (const auto& p : polylines)
        for (const auto& v : p.Vertices) found = found || (std::fabs(v.X - want.x) < 1e-6 && std::fabs(v.Y - want.y) < 1e-6);
      EXPECT_TRUE(found) << "vertex " << want.x << ", " << want.y;
    }
    for (const BarAt& want : c.barsAt) {
      bool found = false;
      for (const auto& b : bars)
        found = found || (std::fabs(b.X1 - want.x1) < 1e-6 && std::fabs(b.X2 - want.x2) < 1e-6 &&
                          std::fabs(b.Y1 - want.y) < 1e-6 && std::fabs(b.Thickness - want.thickness) < 1e-6);
      EXPECT_TRUE(found) << "bar " << want.x1 << ".." << want.x2 << " at " << want.y;
    }
  }
}

// A building's slab leaves the wall on the side its kind names; at the sheet's start an empty or
// "LEWY" kind is the left side. The clamp follows the pipe's slope whichever way the profile is
// drawn: the end nearer the profile's start lies at the start level.
TEST_F(FittingSymbolsTest, BuildingSideAndClampSlopeByPlaceAndDirection) {
  struct Case {
    double mb;
    const char* rodz;
    int direction;
    double slabFrom;  // the slab's start x: the wall at T u0 = 5 x 0.5 x 0.5 / 2.4 mm either side of x
    double slabTo;
  };
  const double t = 2.5 * 0.5 / 2.4;
  const Case cases[] = {
      {0, "", 1, 50 - t, 50 - t - 10},      {0, "LEWY", 1, 50 - t, 50 - t - 10},
      {0, "PRAWY", 1, 50 + t, 50 + t + 10}, {40, "SCIANA", 1, 0, 0},
      {40, "PRAWY", 1, 90 + t, 90 + t + 10}, {100, "", -1, 50 - t, 50 - t - 10},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.mb) + " " + c.rodz + " " + std::to_string(c.direction));
    ClearObjects();
    AddFitting(c.mb, "BUDYNEK", ".", {{"N84", Str(c.rodz)}, {"N86", 0.6}});
    Draw(c.direction);
    const auto bars = Recorded<cad::rec::Bar>();
    if (c.slabFrom == 0) {
      EXPECT_TRUE(bars.empty());
      continue;
    }
    ASSERT_EQ(bars.size(), 1u);
    EXPECT_NEAR(bars[0].X1, c.slabFrom, 1e-9);
    EXPECT_NEAR(bars[0].X2, c.slabTo, 1e-9);
  }
  // A clamp 10 m long on a pipe rising 1 in 10: its ends 1 m apart in level (10 mm on the sheet).
  for (int direction : {1, -1}) {
    SCOPED_TRACE(direction);
    ClearObjects();
    AddFitting(40, "OBEJMA", ".", {{"N85", 10.0}, {"N21", 0.1}});
    Draw(direction);
    const auto strips = Recorded<cad::rec::Polyline>();
    ASSERT_EQ(strips.size(), 2u);
    // The upper strip's outer edge: from the start level's end to the end level's end.
    const double x = direction == 1 ? 90 : 110;
    double startX = 0, startY = 0, endX = 0, endY = 0;
    for (const auto& v : strips[0].Vertices) {
      if ((v.X < x) == (direction == 1)) startX = v.X, startY = std::max(startY, v.Y);
      else endX = v.X, endY = std::max(endY, v.Y);
    }
    EXPECT_NEAR(startX, x - direction * 5, 1e-9);
    EXPECT_NEAR(endX, x + direction * 5, 1e-9);
    EXPECT_NEAR(endY - startY, 10, 1e-9);
  }
}

}  // namespace
}  // namespace profiletest
