// Fittings on the profile: the description mark and its text, the bubbles' stack (also for a
// profile drawn from its end), the strip texts, and the one level marker of a fitting.
// A route of two nodes (0 and 100 m) on flat terrain at 100 m; datum 100 at y = 100, 1 mm per metre.
#include <gtest/gtest.h>

#include <iostream>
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
  void Draw(int direction = 1) {
    Position(1);
    PlaceProfile(0, 100, 50, 100, direction);
    Record(1);
    profile::DrawFittings(1, 0, 0);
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
TEST_F(FittingSymbolsTest, ZzDump) {
  const char* types[][2] = {{"ARMATURA", "ZASUWA"}, {"ARMATURA", "INNA"}, {"ZLACZKA", ""}, {"OBEJMA", ""},
                            {"BUDYNEK", ""}, {"HYDRANT", "NADZIEMNY"}, {"RYNNA", ""}, {"SKRZYNKA", "X"},
                            {"SLUPEK", "SLUPEK"}, {"ZNACZNIK", ""}, {"KOLUMNA", ""}, {"PLIK", "blok"}, {"XYZ", ""}};
  for (auto& t : types) {
    ClearObjects();
    AddFitting(40, t[0], ".", {{"N84", Str(t[1])}, {"N86", 0.6}});
    Draw();
    std::cout << "== " << t[0] << " " << t[1] << " VS " << profileView.VertScale << " HS " << profileView.HorzScale
              << " ref " << State().LevelRefAbove << "/" << State().LevelRefBelow << "\n";
    for (const auto& c : recorder.Calls()) {
      std::cout << " L" << c.Layer << " idx" << c.Args.index();
      if (auto* p = std::get_if<cad::rec::Polyline>(&c.Args)) {
        std::cout << " poly closed" << p->Closed << " n" << p->Vertices.size() << ":";
        for (auto& v : p->Vertices) std::cout << " (" << v.X << "," << v.Y << ")";
      } else if (auto* b = std::get_if<cad::rec::Bar>(&c.Args)) {
        std::cout << " bar " << b->X1 << "," << b->Y1 << " " << b->X2 << "," << b->Y2 << " th" << b->Thickness << " st" << b->Step;
      } else if (auto* l = std::get_if<cad::rec::Line3D>(&c.Args)) {
        std::cout << " line " << l->X1 << "," << l->Y1 << " " << l->X2 << "," << l->Y2;
      } else if (auto* ci = std::get_if<cad::rec::Circle>(&c.Args)) {
        std::cout << " circle " << ci->X << "," << ci->Y << " r" << ci->Radius;
      } else if (auto* i = std::get_if<cad::rec::InsertBlock>(&c.Args)) {
        std::cout << " insert " << i->Name << " " << i->X << "," << i->Y << " " << i->Sx << "," << i->Sy << " k" << i->ScaleKind;
      } else if (auto* s = std::get_if<cad::rec::SelectLayer>(&c.Args)) {
        std::cout << " select " << s->N;
      }
      std::cout << "\n";
    }
  }
}
}  // namespace
}  // namespace profiletest
