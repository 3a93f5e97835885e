// Levels to sheet y and back, the fixed symbols of the profile sheet, and the rounding of labels.
#include <gtest/gtest.h>

#include <cmath>

#include "TableFixture.h"
#include "profile/SheetConversions.h"

namespace profiletest {
namespace {

using cad::rec::Circle;

class SheetConversionsTest : public TableFixture {};

// The cases pin down y = RefLineY + (level - CurrentDatum) / VertScale, where VertScale is metres
// of level per sheet unit. For the third case that is 60 + (97.5 - 98) / 0.05 = 50. The last case
// has a zero datum and a negative level, so the sign has to survive both directions.
TEST_F(SheetConversionsTest, LevelAndSheetYAreInverse) {
  struct Case {
    int32_t datum;
    double vertScale, refY, level, y;
  };
  for (const Case& c : {Case{100, 0.1, 100, 100, 100}, Case{100, 0.1, 100, 102.5, 125},
                        Case{98, 0.05, 60, 97.5, 50}, Case{0, 0.2, 0, -3.7, -18.5}}) {
    SCOPED_TRACE(c.level);
    State().CurrentDatum = c.datum;
    profileView.VertScale = c.vertScale;
    profileView.RefLineY = c.refY;
    EXPECT_NEAR(profile::LevelToSheetY(*sheet, c.level), c.y, 1e-9);
    EXPECT_NEAR(profile::SheetYToLevel(*sheet, c.y), c.level, 1e-9);
    // The round trip uses a level off the table's values, so a conversion that rounded on the way
    // would fail here even if the two checks above passed.
    EXPECT_NEAR(profile::SheetYToLevel(*sheet, profile::LevelToSheetY(*sheet, c.level + 0.123)), c.level + 0.123, 1e-9);
  }
}

// The expected numbers are all fractions of the size 2.5 added to the point (10, 20). The radius
// is 0.2 of it (0.5), the first circle sits 0.2 across and 0.8 up (10.5, 22), and the slash runs
// from 0.7 across at full height (11.75, 22.5) to 0.1 left of the point on the base line (9.75,
// 20).
TEST_F(SheetConversionsTest, PerMilleSignCirclesAroundItsSlash) {
  Record(1);
  profile::DrawPerMilleSign(*sheet, 1, 0, 1, 10, 20, 2.5);
  const auto& calls = recorder.Calls();
  ASSERT_EQ(calls.size(), 4u);
  EXPECT_EQ(std::get<Circle>(calls[0].Args), (Circle{10.5, 22, 0, 0.5, 0}));
  // std::get throws if the call is of another kind, so the order circle, slash, circle, circle is
  // part of what is checked.
  const auto slash = std::get<cad::rec::Line3D>(calls[1].Args);
  EXPECT_DOUBLE_EQ(slash.X1, 11.75);
  EXPECT_DOUBLE_EQ(slash.Y1, 22.5);
  EXPECT_DOUBLE_EQ(slash.X2, 9.75);
  EXPECT_DOUBLE_EQ(slash.Y2, 20);
  EXPECT_EQ(std::get<Circle>(calls[2].Args), (Circle{11.25, 20.5, 0, 0.5, 0}));
  EXPECT_EQ(std::get<Circle>(calls[3].Args), (Circle{12.5, 20.5, 0, 0.5, 0}));
}

TEST_F(SheetConversionsTest, ScaleSymbolAxesArrowsAndTexts) {
  Style(8, 2, 1);
  Record(1);
  profile::DrawScaleSymbol(*sheet, 1, 0, 1, 30, 150, 20, false);
  const auto arrows = OnLayer<cad::rec::Polyline>(28);
  ASSERT_EQ(arrows.size(), 2u);
  EXPECT_EQ(arrows[0].Vertices[1].X - arrows[0].Vertices[0].X, 1) << "arrowheads of L / 20";
  EXPECT_EQ(arrows[0].Vertices[0].Y - arrows[0].Vertices[1].Y, 1);
  // The second arrow starts at the far end of the horizontal axis, 30 + 20.
  EXPECT_EQ(arrows[1].Vertices[0].X, 50);
  EXPECT_EQ(OnLayer<cad::rec::Line3D>(28).size(), 2u);
  const auto texts = OnLayer<cad::rec::Text>(27);
  ASSERT_EQ(texts.size(), 2u);
  EXPECT_EQ(texts[0].Value, "1:100");
  EXPECT_EQ(texts[0].Angle, 90);
  EXPECT_NEAR(texts[0].X, 28, 1e-9);
  // The upright text is placed a third of the axis length up, less 2: 150 + 6.67 - 2 = 154.67. The
  // horizontal one below lies 4 under the origin, at 146.
  EXPECT_NEAR(texts[0].Y, 150 + 20.0 / 3 - 2, 1e-9);
  EXPECT_EQ(texts[1].Value, "1:1000");
  EXPECT_EQ(texts[1].Angle, 0);
  EXPECT_NEAR(texts[1].Y, 146, 1e-9);
  EXPECT_EQ(texts[1].Style, 8);
}

// A scale of 0.5 m per mm reads 1:500 and the base scale of 2 reads 1:2000. The base scale is
// named only when it is asked for and the sheet has either a non-zero scope or an explicit list;
// the first and last cases each lack one of the two conditions and fall back to 1:500.
TEST_F(SheetConversionsTest, ScaleSymbolNamesTheBaseScaleOnlyOnASheetOfSeveralProfiles) {
  profileView.HorzScale = 0.5;
  profileView.BaseHorzScale = 2;
  struct Case {
    bool base;
    int scope;
    bool list;
    const char* text;
  };
  for (const Case& c : {Case{true, 0, false, "1:500"}, Case{true, 1, false, "1:2000"}, Case{true, 0, true, "1:2000"},
                        Case{false, 2, true, "1:500"}}) {
    SCOPED_TRACE(testing::Message() << c.base << c.scope << c.list);
    sheet->Options.Scope = c.scope;
    sheet->Options.ExplicitList = c.list;
    Record(1);
    profile::DrawScaleSymbol(*sheet, 1, 0, 1, 30, 150, 20, c.base);
    // Index 1 is the horizontal scale's text, as the vertical one is drawn first; at() throws if
    // fewer than two texts were recorded.
    EXPECT_EQ(Recorded<cad::rec::Text>().at(1).Value, c.text);
  }
}

TEST_F(SheetConversionsTest, HeaderFrameAndItsRowLines) {
  ShowRow(1, 10);
  ShowRow(27, 5);
  State().SheetStartX = 100;
  sheet->RowBottom.fill(0);
  sheet->RowBottom[0] = 80;
  sheet->RowBottom[1] = 70;
  // Hidden rows repeat the bottom of the shown row above them and so have no height. Only rows 1
  // and 27 take up space, which is why two row lines are expected below.
  for (int r = 2; r <= 28; ++r) sheet->RowBottom[r] = r >= 27 ? 65 : 70;
  struct Case {
    int scope;
    bool continued;
    int32_t word1;
    double bottom, top, ppY, ppWidth;
  };
  // The frame normally reaches 2 beyond the rows, from 65 - 2 = 63 to 80 + 2 = 82. On a continued
  // route it ends exactly on them, at 65 and 80. Bit 0x400 of word 1 moves the comparison line
  // down to 79.75 and gives it a width.
  for (const Case& c : {Case{0, false, 0, 63, 82, 80, 0}, Case{2, true, 0, 65, 80, 80, 0},
                        Case{2, false, 0x400, 63, 82, 79.75, 0.6}}) {
    SCOPED_TRACE(c.scope);
    sheet->Options.Scope = c.scope;
    sheet->Options.ContinueRoute = c.continued;
    Word(1) = c.word1;
    Record(1);
    profile::DrawHeaderFrame(*sheet, 1, 0, 1, 20, 30);
    const auto frame = OnLayer<cad::rec::Polyline>(15);
    ASSERT_EQ(frame.size(), 1u);
    // The left edge is the sheet start less both arguments, 100 - 20 - 30 = 50, and the right edge
    // is 30 further on. The row lines run past it to the sheet start at 100.
    EXPECT_EQ(frame[0].Vertices[0].X, 50);
    EXPECT_EQ(frame[0].Vertices[1].X, 80);
    EXPECT_EQ(frame[0].Vertices[0].Y, c.bottom);
    EXPECT_EQ(frame[0].Vertices[2].Y, c.top);
    const auto lines = OnLayer<cad::rec::Line3D>(15);
    ASSERT_EQ(lines.size(), 3u) << "the comparison line and one per shown row";
    EXPECT_EQ(lines[0].Y1, c.ppY);
    EXPECT_EQ(lines[0].Width, c.ppWidth);
    EXPECT_EQ(lines[0].X1, 50);
    EXPECT_EQ(lines[0].X2, 100);
    EXPECT_EQ(lines[1].Y1, 70);
    EXPECT_EQ(lines[2].Y1, 65);
  }
}

TEST_F(SheetConversionsTest, HectometreMarkFillings) {
  struct Case {
    int32_t word1;
    double r;
    size_t lines;
    bool cross;
  };
  // A radius of zero or less draws nothing at all, not even the circle. Otherwise there are 22
  // filling lines, and without bit 0x10 two more for the cross.
  for (const Case& c : {Case{0, 0, 0, false}, Case{0x10, -1, 0, false}, Case{0, 1.25, 22 + 2, true},
                        Case{0x10, 1.25, 22, false}}) {
    SCOPED_TRACE(testing::Message() << c.word1 << " r " << c.r);
    Word(1) = c.word1;
    Record(1);
    profile::DrawHectometreMark(*sheet, 1, 0, 1, 200, 50, c.r);
    const auto lines = Recorded<cad::rec::Line3D>();
    ASSERT_EQ(lines.size(), c.lines);
    EXPECT_EQ(Recorded<Circle>().size(), c.r > 0 ? 1u : 0u);
    // back() on an empty vector is undefined, so the empty cases have to leave here.
    if (c.lines == 0) continue;
    const auto& last = lines.back();
    // The upright stroke of the cross is drawn last and reaches 1.5 radii each way: for r = 1.25
    // from 51.875 to 48.125.
    EXPECT_EQ(c.cross, last.X1 == 200 && last.Y1 == 50 + 1.5 * c.r && last.Y2 == 50 - 1.5 * c.r);
    if (c.word1 & 0x10)
      for (const auto& l : lines) EXPECT_EQ(l.X1, l.X2) << "chords of the right half are vertical";
    else
      EXPECT_NEAR(lines[0].X1 + lines[0].X2, 400, 1e-9) << "diameters through the centre";
  }
}

TEST_F(SheetConversionsTest, HectometreMarkInTheDistanceRowLabelledRightOfTheStartOnly) {
  ShowRow(27, 6);
  ShowRow(28, 8);
  State().SheetStartX = 100;
  sheet->RowBottom[27] = 60;
  sheet->RowBottom[28] = 52;
  Word(1) = 0x4 | 0x8;
  Config().OptionFloats[11] = 2;  // 0.1 m: one decimal
  for (double x : {100.0, 150.0}) {
    SCOPED_TRACE(x);
    Record(1);
    profile::DrawHectometreMark(*sheet, 1, 0, 1, x, 52, 1);
    const auto lines = Recorded<cad::rec::Line3D>();
    ASSERT_FALSE(lines.empty());
    // The tick is drawn last and spans row 28, from the bottom of row 27 at 60 down to its own
    // bottom at 52.
    EXPECT_EQ(lines.back(), (cad::rec::Line3D{x, 60, 0, x, 52, 0, 0, 0}));
    const auto texts = Recorded<cad::rec::Text>();
    if (x == 100) {
      EXPECT_TRUE(texts.empty()) << "no 0 at the profile's start";
    } else {
      ASSERT_EQ(texts.size(), 1u);
      EXPECT_EQ(texts[0].Value, "0.0");
      EXPECT_EQ(texts[0].X, 149.5);
      EXPECT_EQ(texts[0].Y, 59);
      EXPECT_EQ(texts[0].Angle, 90);
      EXPECT_EQ(texts[0].Justification, 2);
      EXPECT_EQ(texts[0].Style, 2);
    }
  }
}

TEST_F(SheetConversionsTest, ChainageWithinItsHectometreOnlyWhenAskedAndSwitchedOn) {
  struct Case {
    bool asked;
    int32_t word1;
    double chainage, rounded;
  };
  // With both the argument and bit 0x4 set, whole hundreds are dropped: 1234.56 gives 34.6. If
  // either is missing, the value is only rounded, to 1234.6. The last three cases fix the
  // boundary: 300 becomes 0, but 100 itself stays 100 and 99.94 is merely rounded.
  for (const Case& c : {Case{true, 0x4, 1234.56, 34.6}, Case{true, 0, 1234.56, 1234.6}, Case{false, 0x4, 1234.56, 1234.6},
                        Case{true, 0x4, 300, 0}, Case{true, 0x4, 99.94, 99.9},
                        Case{true, 0x4, 100, 100}}) {
    SCOPED_TRACE(c.chainage);
    Word(1) = c.word1;
    EXPECT_NEAR(profile::RoundChainage(*sheet, true, 2, c.asked, c.chainage, 1).Value, c.rounded, 1e-9);
  }
}

}  // namespace
}  // namespace profiletest
