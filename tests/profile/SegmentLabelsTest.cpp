// Slope and pipe labels: the slope text's decimals, where a text fits in a span, the lines of the
// diameter-and-material cell (rules, by case tables), and the two table cells as drawn.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ProfileFixture.h"
#include "cad/CadText.h"
#include "profile/SegmentLabels.h"

namespace profiletest {
namespace {

using cad::rec::FittedText;
using cad::rec::Line3D;
using cad::rec::Text;

// Per cent has two decimals, or one when rounded; per mille has one, or none. Trailing zeros go,
// so 0.02 reads 2 and not 2.00.
TEST(SegmentLabelRules, SlopeTextDecimals) {
  struct Case {
    double slope;
    bool rounded, perMille;
    const char* text;
  } cases[] = {
      {0.01234, false, false, "1.23"}, {0.01234, true, false, "1.2"}, {0.01234, false, true, "12.3"},
      {0.01234, true, true, "12"},     {0.005, false, false, "0.5"},  {0.005, false, true, "5"},
      {-0.01234, false, false, "1.23"},  // the sign is the slope line's, not the text's
      {0, false, false, "0"},          {0, false, true, "0"},         {0.02, false, false, "2"},
      {0.0125, false, false, "1.25"},  {0.1, false, true, "100"},     {0.00049, false, false, "0.05"},
      {0.00049, true, false, "0"},  // rounded per mille first: 0.49 reads 0
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.slope) + (c.rounded ? " rounded" : "") + (c.perMille ? " per mille" : ""));
    EXPECT_EQ(profile::FormatSlope(c.slope, c.rounded, c.perMille), c.text);
  }
}

// Each character counts 2 mm here (height 2, width factor 1), so "abcd" takes 8 mm. In a span of
// 10.5 that leaves 2.5, half at each side: 1.25 to 9.25. Ten characters fill 20 mm completely, and
// the 0.5 mm minimum applies. Start and end come out in rising x whichever way the profile is
// drawn.
TEST(SegmentLabelRules, TextSpanKeepsHalfTheFreeWidthAndAtLeastHalfAMillimetre) {
  struct Case {
    const char* text;
    double span, x1, x2;
    int direction;
    double startX, endX;
  } cases[] = {
      {"abcd", 20, 0, 20, 1, 6, 14},      // 8 mm of text in 20: 6 each side
      {"abcd", 20, 20, 0, -1, 6, 14},     // drawn from the end: from the second end
      {"abcdefghij", 20, 0, 20, 1, 0.5, 19.5},  // longer than the span: 0.5 inside the ends
      {"abcdefghi", 19, 0, 19, 1, 0.5, 18.5},   // 18 mm in 19: less than 2 mm to spare
      {"abcd", 10.5, 0, 10.5, 1, 1.25, 9.25},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const profile::TTextSpan t = profile::TextSpan(c.text, c.span, c.x1, c.x2, 2, 1, c.direction);
    EXPECT_DOUBLE_EQ(t.StartX, c.startX);
    EXPECT_DOUBLE_EQ(t.EndX, c.endX);
  }
}

// A bar marks a split and takes precedence over blanks: "PVC 200|SN8" keeps "PVC 200" together.
// Where the text stays on one line the bar disappears without leaving a blank, so "PVC|200"
// becomes "PVC200".
TEST(SegmentLabelRules, MaterialCellLines) {
  struct Case {
    const char* name;
    const char* text;
    const char* second;
    double q;
    int kind;
    const char* l1;
    const char* l2;
    const char* l3;
  } cases[] = {
      {"two words on a 30 mm segment: three lines", "PVC 200", "", 30, 3, "PVC", "200", "L=30.00m"},
      {"a bar splits before a blank", "PVC 200|SN8", "", 30, 3, "PVC 200", "SN8", "L=30.00m"},
      {"one word: the length below it", "PVC-200", "", 30, 3, "PVC-200", "L=30.00m", ""},
      {"a long segment: one line with the length", "PVC|200", "", 100, 3, "PVC200 L=30.00m", "", ""},
      {"too short for the length", "PVC 200", "", 10, 3, "PVC", "200", ""},
      {"two points: never the length", "PVC 200", "", 30, 2, "PVC", "200", ""},
      {"three parts on a short segment", "PE|110|SDR 11", "", 10, 3, "PE", "110", "SDR 11"},
      {"three blank-separated parts", "PE 110 SDR11", "", 10, 3, "PE", "110", "SDR11"},
      {"a text too long for its segment", "polietylen 110", "", 30, 3, "polietylen", "110", ""},
      {"with a second text the main one stays whole", "PE|110", "rura ochronna", 10, 3, "PE110", "rura ochronna",
       ""},
      {"the second text takes the length where it fits", "PE 110", "ochr.", 30, 3, "PE 110 L=30.00m",
       "ochr. L=30.00m", ""},
      {"only a second text", "", "ochr.", 10, 3, "", "ochr.", ""},
      {"the part after the separator is trimmed", "PVC    200", "", 10, 3, "PVC", "200", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The length text is the same in every case; q, the segment's size on the sheet, is what
    // decides whether it fits. That is why the 100 mm case also prints L=30.00m.
    const profile::TMaterialLines l = profile::MaterialLabelLines(c.text, c.second, "30.00", c.q, c.kind);
    EXPECT_EQ(l.L1, c.l1);
    EXPECT_EQ(l.L2, c.l2);
    EXPECT_EQ(l.L3, c.l3);
  }
}

// The table rows 5 mm apart below y 100 (row 15 between y 30 and 25, row 16 between 25 and 20),
// text styles 4 and 5 2 mm high, at 1:1000.
class SegmentLabelsTest : public ProfileFixture {
 protected:
  // The base SetUp comes first, and the rows are added before Select and LocateProfile look for
  // them. Recording starts last, once the configuration is complete.
  void SetUp() override {
    ProfileFixture::SetUp();
    AddProject(1);
    AddProfile(1, 1, 0, 0);
    AddRouteAt(1, 1, 0, 0, {{"A", 0, 0}, {"B", 40, 0}});
    Select(1);
    DP().LocateProfile(1, 0, 0);
    PlaceProfile(0, 40);
    auto& cfg = Config();
    for (int s : {4, 5}) {
      cfg.TextStyles[s].Height = 2;
      cfg.TextStyles[s].WidthFactor = 1;
    }
    // Cleared words give slopes in per cent, unrounded, and no material dimension; tests set
    // single bits on top of this.
    for (int g : {1, 2, 11, 21}) cfg.OptionWords[g] = 0;
    cfg.OptionFloats[11] = 0;
    for (int r = 0; r <= 28; ++r) {
      cfg.TableRows[r].On = 1;
      cfg.TableRows[r].Height = 5;
      // Gives row 15 its bottom at 25 and row 16 at 20, from which the expected y values below
      // follow.
      sheet->RowBottom[size_t(r)] = 100 - 5.0 * r;
    }
    Record(1);
  }
  // Collects plain texts only. The slope cell writes these, while the material cell writes
  // FittedText and has to be read separately.
  std::vector<std::string> TextValues() const {
    std::vector<std::string> out;
    for (const Text& t : Recorded<Text>()) out.push_back(t.Value);
    return out;
  }
};

// What is left out depends on the width: at 8 mm both the sign and the unit go, at 15 mm only the
// unit. A two-point profile, kind 2, is exempt and gets its full entry even at 4 mm, where kind 1
// draws nothing, not even the cell lines.
TEST_F(SegmentLabelsTest, SlopeCellShortSegmentsAndTwoPointProfiles) {
  struct Case {
    const char* name;
    int kind;
    double xEnd;
    size_t lines;
    std::vector<std::string> texts;
  } cases[] = {
      {"4 mm, kind 1: nothing", 1, 54, 0, {}},
      {"4 mm of a two-point profile: the full entry", 2, 54, 3, {"1.23%", "4.00m"}},
      {"8 mm: no sign, no unit", 1, 58, 3, {"1.23", "8.00"}},
      {"15 mm: the sign, no unit", 1, 65, 3, {"1.23%", "15.00"}},
      {"25 mm: both", 1, 75, 3, {"1.23%", "25.00m"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Starts a fresh recording, so the counts below belong to this case alone.
    Record(1);
    // At 1:1000 a millimetre on the sheet is a metre of pipe, so xEnd - 50 serves as the length
    // too: 54 gives 4.00m.
    profile::DrawSegmentSlopeLabel(*sheet, 1, 0, 1, c.kind, 50, c.xEnd, c.xEnd - 50, 0.01234, false);
    EXPECT_EQ(Recorded<Line3D>().size(), c.lines);
    EXPECT_EQ(TextValues(), c.texts);
  }
}

// Texts stand 1 mm in from the ends, at 50 + 1 = 51 and 80 - 1 = 79. Drawing from the end swaps
// the anchors, to 80 + 1 = 81 and 50 - 1 = 49, and turns the sense of the slope round: a falling
// pipe then gets the heights of a rising one, 27 and 26. A level pipe has both texts centred at
// 65.
TEST_F(SegmentLabelsTest, SlopeCellPlacesTextsByTheWayThePipeRuns) {
  struct Case {
    const char* name;
    double slope;
    int direction;
    double slopeX, slopeY;
    int slopeJust;
    double lengthX, lengthY;
    int lengthJust;
  } cases[] = {
      // Row 15 from y 30 down to 25; h4 2.
      {"level: both centred", 0, 1, 65, 27, 1, 65, 26, 1},
      {"rising: slope above at the start", 0.01, 1, 51, 27, 0, 79, 26, 2},
      {"falling: slope below", -0.01, 1, 51, 26, 0, 79, 27, 2},
      {"drawn from its end, falling: above at the other end", -0.01, -1, 81, 27, 0, 49, 26, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    State().Direction = c.direction;
    Record(1);
    profile::DrawSegmentSlopeLabel(*sheet, 1, 0, 1, 3, 50, 80, 30, c.slope, false);
    const auto texts = Recorded<Text>();
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_DOUBLE_EQ(texts[0].X, c.slopeX);
    EXPECT_DOUBLE_EQ(texts[0].Y, c.slopeY);
    EXPECT_EQ(texts[0].Justification, c.slopeJust);
    EXPECT_DOUBLE_EQ(texts[1].X, c.lengthX);
    EXPECT_DOUBLE_EQ(texts[1].Y, c.lengthY);
    EXPECT_EQ(texts[1].Justification, c.lengthJust);
    // Two cell lines, and the slope line unless level.
    EXPECT_EQ(Recorded<Line3D>().size(), c.slope == 0 ? 2u : 3u);
  }
}

TEST_F(SegmentLabelsTest, SlopeLineRunsUpOrDownInsideTheCell) {
  profile::DrawSegmentSlopeLabel(*sheet, 1, 0, 1, 3, 50, 80, 30, 0.01, false);
  const auto lines = Recorded<Line3D>();
  ASSERT_EQ(lines.size(), 3u);
  // The slope line is recorded third, after the two cell lines. On 30 mm it keeps 2 mm from the
  // segment's ends and 1 mm from the row's edges at 25 and 30.
  EXPECT_EQ(lines[2], (Line3D{52, 26, 0, 78, 29, 0, 0, 0}));
  Record(1);
  // 8 mm: between the texts' lines.
  profile::DrawSegmentSlopeLabel(*sheet, 1, 0, 1, 3, 50, 58, 8, -0.01, false);
  // On 8 mm the ends still keep 2 mm, but the height shrinks to 1.5 mm inside the row, from 26.5
  // to 28.5.
  EXPECT_EQ(Recorded<Line3D>()[2], (Line3D{52, 26.5, 0, 56, 28.5, 0, 0, 0}));
  Record(1);
  // Under 5 mm (a two-point profile): 0.5 mm inside the ends.
  profile::DrawSegmentSlopeLabel(*sheet, 1, 0, 1, 2, 50, 54, 4, -0.01, false);
  EXPECT_EQ(Recorded<Line3D>()[2], (Line3D{50.5, 26.5, 0, 53.5, 28.5, 0, 0, 0}));
}

TEST_F(SegmentLabelsTest, PerMilleSlopesGetTheSignInsteadOfPerCent) {
  // Bit 0x1 of word 1 switches the slopes to per mille.
  Config().OptionWords[1] = 0x1;
  profile::DrawSegmentSlopeLabel(*sheet, 1, 0, 1, 3, 50, 80, 30, 0.01234, false);
  const auto texts = Recorded<Text>();
  ASSERT_FALSE(texts.empty());
  // The text carries the number alone, unlike per cent, where the sign is part of the string; the
  // per mille sign is drawn separately.
  EXPECT_EQ(texts[0].Value, "12.3");
  // The sign's strokes follow the text (more than the three lines of the cell).
  EXPECT_GT(recorder.Calls().size(), 9u);
  Record(1);
  profile::DrawSegmentSlopeLabel(*sheet, 1, 0, 1, 3, 50, 58, 8, 0.01234, false);  // 8 mm: no sign
  EXPECT_EQ(Recorded<Line3D>().size(), 3u);
}

TEST_F(SegmentLabelsTest, SecondSlopeOnly) {
  Config().OptionWords[1] = 0;
  // The last argument asks for the second slope alone: one centred text, with no cell lines and no
  // slope line. It appears even on 2 mm, and its height is 1.5 rather than the 2 of the text
  // styles.
  profile::DrawSegmentSlopeLabel(*sheet, 1, 0, 1, 3, 50, 52, 2, 0.015, true);
  EXPECT_TRUE(Recorded<Line3D>().empty());
  const auto texts = Recorded<Text>();
  ASSERT_EQ(texts.size(), 1u);
  EXPECT_EQ(texts[0].Value, "w=1.5");
  EXPECT_EQ(texts[0].Height, 1.5);
  EXPECT_EQ(texts[0].Justification, 1);
}

TEST_F(SegmentLabelsTest, MaterialCellThreeLinesAndTheTick) {
  // 30 m at 1:1000 is 30 mm; row 16: bottom 20, height 5, yc 22.5; v = min(2, 0.25 x 5) = 1.25.
  profile::DrawSegmentMaterialLabel(*sheet, 1, 0, 1, 3, 50, 80, 30, "PVC 200", "", 0, 0, 2, 1);
  const auto texts = Recorded<FittedText>();
  ASSERT_EQ(texts.size(), 3u);
  // The baselines come to 23.5, 22 and 20.5, that is 1.2 text heights apart, which keeps all three
  // lines inside the row from 20 to 25.
  const double v = 1.25, yc = 22.5;
  EXPECT_EQ(texts[0].Value, "PVC");
  EXPECT_DOUBLE_EQ(texts[0].Y1, yc + 0.8 * v);
  EXPECT_EQ(texts[1].Value, "200");
  EXPECT_DOUBLE_EQ(texts[1].Y1, yc - 0.4 * v);
  EXPECT_EQ(texts[2].Value, "L=30.00m");
  EXPECT_DOUBLE_EQ(texts[2].Y1, yc - 1.6 * v);
  for (const auto& t : texts) EXPECT_DOUBLE_EQ(t.Height, v);
  const auto lines = Recorded<Line3D>();
  ASSERT_EQ(lines.size(), 1u);
  // The tick closes the segment at its far end and spans the full height of row 16.
  EXPECT_EQ(lines[0], (Line3D{80, 25, 0, 80, 20, 0, 0, 0}));
}

TEST_F(SegmentLabelsTest, LengthAtAnotherScaleIsUnderlinedInTheFormatsThatCan) {
  // At half the scale number 15 m takes 30 mm, so x still runs from 50 to 80 while the length
  // passed is 15. The scale differing from the base scale is what brings the underline.
  profileView.HorzScale = 0.5;  // the base scale stays 1
  profile::DrawSegmentMaterialLabel(*sheet, 1, 0, 1, 3, 50, 80, 15, "PVC 200", "", 0, 0, 2, 1);
  const auto texts = Recorded<FittedText>();
  ASSERT_EQ(texts.size(), 3u);
  // The mark goes between "L=" and the number, so the prefix stays outside it.
  EXPECT_EQ(texts[2].Value, "L=" + std::string(cad::kUnderlineMark) + "15.00m");
  EXPECT_EQ(texts[2].Convert, 1);
  Record(1);
  profile::DrawSegmentSlopeLabel(*sheet, 1, 0, 1, 3, 50, 80, 15, 0.01, false);
  EXPECT_EQ(Recorded<Text>()[1].Value, "15.00m");  // the slope row's length is not underlined
}

// The same call is made without and with bit 0x1 of word 21, and only the number of calls is
// compared, so the exact shape of the dimension is left open.
TEST_F(SegmentLabelsTest, MaterialDimensionOnlyWithItsOption) {
  profile::DrawSegmentMaterialLabel(*sheet, 1, 0, 1, 3, 50, 80, 30, "PVC 200", "", 95, 1, 2, 1);
  const size_t without = recorder.Calls().size();
  Record(1);
  Config().OptionWords[21] = 0x1;
  profile::DrawSegmentMaterialLabel(*sheet, 1, 0, 1, 3, 50, 80, 30, "PVC 200", "", 95, 1, 2, 1);
  EXPECT_GT(recorder.Calls().size(), without);
  Record(1);
  // The option is still set here, since Record does not touch the configuration. An empty material
  // text suppresses the dimension all the same.
  profile::DrawSegmentMaterialLabel(*sheet, 1, 0, 1, 3, 50, 80, 30, "", "", 95, 1, 2, 1);
  EXPECT_EQ(Recorded<FittedText>().size(), 0u);
  EXPECT_EQ(Recorded<Line3D>().size(), 1u);  // the tick only
}

}  // namespace
}  // namespace profiletest
