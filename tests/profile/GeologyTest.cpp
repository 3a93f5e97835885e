// Geological layers and boreholes on the profile: the mark codes and their symbols, a layer's line
// through its points (a repeated chainage, a comparison level that changes on the way), the
// borehole's ticks, marks and values (hidden behind "#", moved aside when crowded).
// Flat existing terrain at 100 m; 1 mm per metre, 10 mm per metre of level, datum 100 at y = 100.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "GeoFixture.h"
#include "profile/AngleMarks.h"
#include "profile/Geology.h"

namespace profiletest {
namespace {

using computetest::Str;
using profile::TGeologyMark;

TEST(GeologyRulesTest, MarkCodesAndBracketReach) {
  struct Case {
    const char* code;
    TGeologyMark want;
  };
  const Case cases[] = {{"", TGeologyMark::None},   {"W", TGeologyMark::Water},  {"w", TGeologyMark::Water},
                        {"wW", TGeologyMark::Water}, {"s", TGeologyMark::Seepage}, {"Pi", TGeologyMark::Bracket},
                        {"WWW", TGeologyMark::Text}, {"Gp", TGeologyMark::Text}};
  for (const Case& c : cases) EXPECT_EQ(profile::ClassifyGeologyMark(c.code), c.want) << c.code;
  EXPECT_EQ(profile::BracketReach(3, 1).Before, 1.5);
  EXPECT_EQ(profile::BracketReach(3, 1).After, 1.5);
  EXPECT_EQ(profile::BracketReach(3, 2).Before, 3);
  EXPECT_EQ(profile::BracketReach(3, 2).After, 0);
  EXPECT_EQ(profile::BracketReach(3, 0).Before, 0);
  EXPECT_EQ(profile::BracketReach(3, 0).After, 3);
}

class GeologyTest : public GeoFixture {
 protected:
  void SetUp() override {
    GeoFixture::SetUp();
    SetOption(16, 1, false);
    SetOption(16, 2, false);
    Config().OptionWords[17] = 0;
  }
  void Flat(std::vector<TerrainRow> rows = {{0, 100, 100, 100, "PZ"}, {100, 100, 100, 100, "PZ"}}) {
    MakeProfile(rows);
  }
  // A layer from 20 m at `level`, with further points.
  void Layer(const std::string& level, const std::string& mark, const std::string& at = "",
             const std::string& levels = "", const std::string& marks = "") {
    AddObject("warstwa", 20,
              {{"N17", 100.0}, {"N28", Str(level)}, {"N32", Str(mark)}, {"N38", Str(at)}, {"N39", Str(levels)},
               {"N40", Str(marks)}});
    Reposition();
  }
  void Borehole(const std::string& top, const std::string& levels, const std::string& marks,
                const std::string& name = "") {
    AddObject("odwiert", 30, {{"N27", Str(top)}, {"N36", Str(name)}, {"N39", Str(levels)}, {"N40", Str(marks)}});
    Reposition();
  }
};

TEST_F(GeologyTest, LayerLineThroughItsPoints) {
  struct Case {
    const char* what;
    std::string at, levels;
    std::vector<std::vector<double>> lines;  // x1, level 1, x2, level 2
  };
  const std::vector<Case> cases = {
      {"no further points: no line", "", "", {}},
      {"two points", "10|30", "98|97.5", {{70, 98.5, 80, 98}, {80, 98, 100, 97.5}}},
      {"location 0 repeats the chainage: a vertical line", "10|0", "98|97", {{70, 98.5, 80, 98}, {80, 98, 80, 97}}},
      {"a point without a level of its own takes the first", "10", "", {{70, 98.5, 80, 98.5}}},
      {"a location that is no number is none: the chainage repeats", "10|1..5", "98|97", {{70, 98.5, 80, 98}, {80, 98, 80, 97}}},
  };
  bool first = true;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (!first) {
      TearDown();
      SetUp();
    }
    first = false;
    Flat();
    Layer("98.50", "", c.at, c.levels);
    profile::DrawGeology(*sheet, 1, 0, 0);
    const auto lines = LinesOn(3);
    ASSERT_EQ(lines.size(), c.lines.size());
    for (size_t i = 0; i < lines.size(); ++i) {
      EXPECT_NEAR(lines[i].X1, c.lines[i][0], 1e-9);
      EXPECT_NEAR(lines[i].Y1, Y(c.lines[i][1]), 1e-9);
      EXPECT_NEAR(lines[i].X2, c.lines[i][2], 1e-9);
      EXPECT_NEAR(lines[i].Y2, Y(c.lines[i][3]), 1e-9);
    }
  }
}

TEST_F(GeologyTest, LayerMarks) {
  struct Case {
    const char* what;
    std::string mark;
    size_t markLines;                 // on layer 17
    std::vector<std::string> texts;   // on layer 17
  };
  const std::vector<Case> cases = {
      {"water table, open", "W", 3, {"98.50"}},
      {"water table written \"w\": filled", "w", 12, {"98.50"}},
      {"two water tables, the second filled", "Ww", 15, {"98.50"}},
      {"seepage", "S", 7, {"98.50"}},
      {"bracket", "PI", 3, {}},
      {"a layer code", "Gp", 0, {"Gp"}},
      {"no mark", "", 0, {}},
  };
  bool first = true;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (!first) {
      TearDown();
      SetUp();
    }
    first = false;
    Flat();
    Layer("98.50", c.mark);
    profile::DrawGeology(*sheet, 1, 0, 0);
    EXPECT_EQ(LinesOn(17).size(), c.markLines);
    const auto texts = TextsOn(17);
    ASSERT_EQ(texts.size(), c.texts.size());
    for (size_t i = 0; i < texts.size(); ++i) EXPECT_EQ(texts[i].Value, c.texts[i]);
    if (c.mark == "w") {
      // The level with 2 decimals, centred 2 mm above the apex.
      EXPECT_EQ(texts[0].Justification, 1);
      EXPECT_EQ(texts[0].Style, 22);
      EXPECT_NEAR(texts[0].X, 70, 1e-9);
      EXPECT_NEAR(texts[0].Y, Y(98.5) + 2, 1e-9);
      // Filled: nine horizontal lines above the apex, as wide as the triangle there.
      const auto l = LinesOn(17);
      EXPECT_NEAR(l[3].Y1, Y(98.5) + 0.1, 1e-9);
      EXPECT_NEAR(l[3].X2 - l[3].X1, 0.2, 1e-9);
    }
    if (c.mark == "Gp") {
      EXPECT_NEAR(texts[0].X, 71, 1e-9);
      EXPECT_NEAR(texts[0].Y, Y(98.5) + 1, 1e-9);
      EXPECT_EQ(texts[0].Convert, 1);
    }
  }
}

TEST_F(GeologyTest, ComparisonLevelStepBreaksTheLayerLineAtTheNode) {
  // The comparison level goes from 100 to 102 at the node at 40 m.
  Flat({{0, 100, 100, 100, "PZ"}, {40, 100, 100, 102, "PZ"}, {100, 100, 100, 102, "PZ"}});
  State().DatumVaries = true;
  Layer("98", "", "40", "99");  // from 98 m at 20 m to 99 m at 60 m
  profile::DrawGeology(*sheet, 1, 0, 0);
  const auto lines = LinesOn(3);
  ASSERT_EQ(lines.size(), 2u);
  auto y = [&](double level, int datum) { return (level - datum) / 0.1 + 100; };
  // Up to the node still at the old comparison level, on from it at the new one.
  EXPECT_NEAR(lines[0].X1, 70, 1e-9);
  EXPECT_NEAR(lines[0].Y1, y(98, 100), 1e-9);
  EXPECT_NEAR(lines[0].X2, 90, 1e-9);
  EXPECT_NEAR(lines[0].Y2, y(98.5, 100), 1e-9);
  EXPECT_NEAR(lines[1].X1, 90, 1e-9);
  EXPECT_NEAR(lines[1].Y1, y(98.5, 102), 1e-9);
  EXPECT_NEAR(lines[1].X2, 110, 1e-9);
  EXPECT_NEAR(lines[1].Y2, y(99, 102), 1e-9);
}

TEST_F(GeologyTest, BoreholeTicksMarksAndValues) {
  Flat();
  Borehole("100.00", "#98|97", "Gp|", "O-1");
  profile::DrawGeology(*sheet, 1, 0, 0);
  // A tick at each boundary and the borehole line from the top to the lowest.
  const auto lines = LinesOn(4);
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_NEAR(lines[0].X1, 79.5, 1e-9);
  EXPECT_NEAR(lines[0].Y1, Y(98), 1e-9);
  EXPECT_NEAR(lines[2].Y1, Y(100), 1e-9);
  EXPECT_NEAR(lines[2].Y2, Y(97), 1e-9);
  // "#": the mark but no value; the second boundary its value; the name over the top.
  std::vector<std::string> texts;
  for (const auto& t : Recorded<cad::rec::Text>()) texts.push_back(t.Value);
  EXPECT_EQ(texts, (std::vector<std::string>{"Gp", "97.00", "O-1"}));
}

TEST_F(GeologyTest, CrowdedBoreholeMarkMovesAsideByTwiceThePreviousMark) {
  Flat();
  Borehole("100.00", "98|97.95", "Gp|Pd");
  profile::DrawGeology(*sheet, 1, 0, 0);
  const profile::TCornerSides side = profile::LeaderCornerDirection(*sheet, 3);
  const auto& s12 = Config().TextStyles[12];
  std::vector<cad::rec::Text> marks;
  for (const auto& t : TextsOn(18))
    if (t.Style == 12) marks.push_back(t);
  ASSERT_EQ(marks.size(), 2u);
  EXPECT_NEAR(marks[0].X, 80 - 0.5 * side.Horizontal, 1e-9);
  EXPECT_NEAR(marks[1].X, 80 - 2 * s12.Height * s12.WidthFactor * side.Horizontal * 2 - 0.5 * side.Horizontal, 1e-6);
}

}  // namespace
}  // namespace profiletest
