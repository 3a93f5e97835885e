// Texts of several lines, leader labels and dimension labels on the profile sheet: which lines
// are written where, in which order and on which layer.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "ProfileFixture.h"
#include "data/RowFields.h"
#include "profile/ProfileTexts.h"
#include "profile/SheetConversions.h"

namespace profiletest {
namespace {

using cad::rec::FittedText;
using cad::rec::Line3D;
using cad::rec::Text;

// A text as the tests expect it: value, anchor, justification, angle.
struct Shown {
  // The defaults stand for a left-justified, horizontal text, so expectations name just what
  // departs from that.
  std::string value;
  double x, y;
  int justification = 0, angle = 0;
};

// Compares in drawing order, so the same texts drawn in another order fail. The size check ends
// this helper before any index can run past the shorter list, but the calling test goes on with
// its next check.
void ExpectTexts(const std::vector<Text>& actual, const std::vector<Shown>& expected, const std::string& what) {
  SCOPED_TRACE(what);
  ASSERT_EQ(actual.size(), expected.size());
  for (size_t i = 0; i < expected.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(actual[i].Value, expected[i].value);
    EXPECT_NEAR(actual[i].X, expected[i].x, 1e-9);
    EXPECT_NEAR(actual[i].Y, expected[i].y, 1e-9);
    EXPECT_EQ(actual[i].Justification, expected[i].justification);
    EXPECT_EQ(actual[i].Angle, expected[i].angle);
  }
}

struct Segment {
  double x1, y1, x2, y2;
};

// End points are compared in the order they were drawn: a line drawn from its other end fails even
// though it looks the same. Layers are not compared here; the tests check them separately.
void ExpectLines(const std::vector<Line3D>& actual, const std::vector<Segment>& expected, const std::string& what) {
  SCOPED_TRACE(what);
  ASSERT_EQ(actual.size(), expected.size());
  for (size_t i = 0; i < expected.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_NEAR(actual[i].X1, expected[i].x1, 1e-9);
    EXPECT_NEAR(actual[i].Y1, expected[i].y1, 1e-9);
    EXPECT_NEAR(actual[i].X2, expected[i].x2, 1e-9);
    EXPECT_NEAR(actual[i].Y2, expected[i].y2, 1e-9);
  }
}

class ProfileTextsTest : public ProfileFixture {
 protected:
  // Adds the rows that SetVariants later edits, and places the profile with comparison level 100
  // at y 100. At 0.1 m per mm a level of 105 then lies at y 150.
  void SetUp() override {
    ProfileFixture::SetUp();
    AddProject(1);
    AddProfile(1, 1, 0, 0);
    Position(1);
    PlaceProfile(0, 100);
    Record(1);
  }

  // The project's description variants (Wersja).
  void SetVariants(int32_t w) {
    auto& p = DP().ProjektyPom;
    // Stays in force until the function returns, so it covers the edit through to its Post.
    datatest::Busy busy(P());
    p.Edit();
    p.Fields(data::field::Wersja).SetInteger(w);
    p.Post();
  }

  // The layers the calls of one kind were made on.
  template <class T>
  std::vector<int32_t> LayersOf() const {
    // One entry for each call of the kind, and an empty result when there was none. Loops over it
    // then check nothing, so the number of calls has to be tested beside it.
    std::vector<int32_t> out;
    for (const auto& c : recorder.Calls())
      if (std::holds_alternative<T>(c.Args)) out.push_back(c.Layer);
    return out;
  }
};

// Bars separate and do not end lines: n bars give n + 1 lines, up to ten, and an empty text is one
// empty line. Empty lines are kept here; dropping them is left to the drawing.
TEST(ProfileTextLines, SplitAtBarsIntoAtMostTenLines) {
  struct Case {
    const char* text;
    std::vector<std::string_view> lines;
  } cases[] = {
      {"", {""}},
      {"A", {"A"}},
      {"A|B", {"A", "B"}},
      {"A||B", {"A", "", "B"}},
      {"|A", {"", "A"}},
      {"A|", {"A", ""}},
      {"1|2|3|4|5|6|7|8|9|10", {"1", "2", "3", "4", "5", "6", "7", "8", "9", "10"}},
      // From the tenth "|" on the rest is dropped.
      {"1|2|3|4|5|6|7|8|9|10|11", {"1", "2", "3", "4", "5", "6", "7", "8", "9", "10"}},
      {"1|2|3|4|5|6|7|8|9|10|11|12", {"1", "2", "3", "4", "5", "6", "7", "8", "9", "10"}},
  };
  for (const Case& c : cases) EXPECT_EQ(profile::SplitTextLines(c.text), c.lines) << c.text;
}

// With two lines the bar is written even when a part is empty, giving "|B" or "A|". With one line
// the second part is a stand-by, used when the first is empty and otherwise ignored.
TEST(ProfileTextLines, JoinsADescriptionsTwoParts) {
  struct Case {
    const char *first, *second;
    bool twoLines;
    const char* joined;
  } cases[] = {
      {"A", "B", true, "A|B"},   {"A", "B", false, "A"}, {"", "B", false, "B"},
      {"A", "", false, "A"},     {"", "B", true, "|B"},  {"A", "", true, "A|"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(profile::JoinDescription(c.first, c.second, c.twoLines), c.joined)
        << c.first << " / " << c.second << " " << c.twoLines;
}

// An empty line takes no place, so "A||B" puts B directly one step under A. At height 2 a pitch of
// 10 moves 8 mm, from 20 to 12. Where lines climb or step left, the last is drawn at the anchor:
// A|B|C climbing puts C at 20, B at 28 and A at 36, which still reads A, B, C from the top.
TEST_F(ProfileTextsTest, MultilineTextPlacesEachNonEmptyLineInItsOrder) {
  struct Case {
    const char* name;
    std::string text;
    int justification;
    double pitch, stepX;
    std::vector<Shown> expected;
  } cases[] = {
      {"two bars in a row take one place", "A||B", 0, -10, 0, {{"A", 5, 20}, {"B", 5, 12}}},
      {"a leading bar draws what follows", "|A", 0, -10, 0, {{"A", 5, 20}}},
      {"a trailing bar adds nothing", "A|", 0, -10, 0, {{"A", 5, 20}}},
      {"twelve parts draw the first ten", "1|2|3|4|5|6|7|8|9|10|11|12", 0, -10, 0,
       {{"1", 5, 20}, {"2", 5, 12}, {"3", 5, 4}, {"4", 5, -4}, {"5", 5, -12}, {"6", 5, -20}, {"7", 5, -28},
        {"8", 5, -36}, {"9", 5, -44}, {"10", 5, -52}}},
      {"lines climbing are taken last first", "A|B|C", 0, 10, 0, {{"C", 5, 20}, {"B", 5, 28}, {"A", 5, 36}}},
      {"lines stepping left are taken last first", "A|B", 0, 0, -3, {{"B", 5, 20}, {"A", 2, 20}}},
      {"lines stepping right keep their order", "A|B", 0, 0, 3, {{"A", 5, 20}, {"B", 8, 20}}},
      {"a single line is never reversed", "A", 0, 10, 0, {{"A", 5, 20}}},
      {"reversed, an empty line still takes no place", "A||C", 0, 10, 0, {{"C", 5, 20}, {"A", 5, 28}}},
      {"right-justified at the end anchor", "A|B", 2, -10, 0, {{"A", 40, 30, 2}, {"B", 40, 22, 2}}},
      {"centred at the start anchor", "A", 1, 0, 0, {{"A", 5, 20, 1}}},
      {"any other justification is left", "A", 7, 0, 0, {{"A", 5, 20, 0}}},
  };
  for (const Case& c : cases) {
    recorder.Clear();
    profile::TMultilineText t;
    t.Justification = c.justification;
    t.Angle = 0;
    t.LinePitch = c.pitch;
    t.LineStepX = c.stepX;
    // The two anchors differ in both coordinates, so a result shows which was used: (40, 30) for
    // right-justified texts, (5, 20) for the others.
    t.StartX = 5;
    t.StartY = 20;
    t.EndX = 40;
    t.EndY = 30;
    t.Height = 2;
    t.Style = 19;
    t.Text = c.text;
    profile::DrawMultilineText(*sheet, 1, 0, 1, t);
    const auto texts = Recorded<Text>();
    ExpectTexts(texts, c.expected, c.name);
    for (const Text& r : texts) {
      EXPECT_EQ(r.Convert, 1) << c.name << ": prepared for CAD";
      EXPECT_EQ(r.Style, 19);
      EXPECT_EQ(r.Height, 2);
    }
  }
}

// The expected width is characters times height times width factor, centred in the 20 mm span.
// ABCDE gives 5 * 2 = 10 mm, from 5 to 15. ŁÓDŹ gives 4 * 2 = 8 mm, from 6 to 14, where its seven
// UTF-8 bytes would give 14 mm. A width equal to the span or beyond it is held 0.1 mm inside both
// anchors.
TEST_F(ProfileTextsTest, FittedLineIsCentredAtItsWidthOrKeptJustInsideTheAnchors) {
  // Differs from the 2 mm of the other rows, so the row of height 0 can prove that the style's
  // height was measured: 3 * 3 = 9 mm, from 5.5 to 14.5.
  Config().TextStyles[19].Height = 3;
  struct Case {
    const char* text;
    double height, widthFactor;
    double x1, x2;
  } cases[] = {
      {"ABCDE", 2, 1, 5, 15},                  // 10 mm wide in a 20 mm span
      {"ABCDEFGHIJKL", 2, 1, 0.1, 19.9},       // 24 mm: wider than the span
      {"ABCDEFGHIJ", 2, 1, 0.1, 19.9},         // exactly the span
      {"ŁÓDŹ", 2, 1, 6, 14},                   // characters, not bytes
      {"ABCD", 2, 0.5, 8, 12},                 // the width factor narrows it
      {"ABC", 0, 1, 5.5, 14.5},                // height 0 draws at the style's 3 mm
  };
  for (const Case& c : cases) {
    recorder.Clear();
    profile::TMultilineText t;
    t.Justification = 5;
    t.StartX = 0;
    t.StartY = 50;
    t.EndX = 20;
    t.EndY = 52;
    t.Height = c.height;
    t.WidthFactor = c.widthFactor;
    t.Style = 19;
    t.Text = c.text;
    profile::DrawMultilineText(*sheet, 1, 0, 1, t);
    const auto fitted = Recorded<FittedText>();
    ASSERT_EQ(fitted.size(), 1u) << c.text;
    EXPECT_EQ(fitted[0].Value, c.text);
    EXPECT_NEAR(fitted[0].X1, c.x1, 1e-9) << c.text;
    EXPECT_NEAR(fitted[0].X2, c.x2, 1e-9) << c.text;
    // The Y values are those of the anchors themselves; narrowing the text moves its ends along X
    // alone.
    EXPECT_EQ(fitted[0].Y1, 50);
    EXPECT_EQ(fitted[0].Y2, 52);
    // For height 0 the call still carries 0: the style's height serves to measure the text and is
    // not written into it.
    EXPECT_EQ(fitted[0].Height, c.height);
    EXPECT_EQ(fitted[0].Convert, 1);
  }
}

// The label is built from its point (30, 150): Dx and Dy lead to (40, 155), and the shelf runs on
// from there by its signed length. Texts start 2 mm along the shelf, at 42, or at 38 and
// right-justified when it runs left. The upper one stands 0.25 * 2 + 0.5 = 1 mm off the shelf, the
// lower one two text heights further down. A vertical shelf turns all this by 90 degrees.
TEST_F(ProfileTextsTest, LeaderLabelDrawsLeaderShelfAndTexts) {
  const double level = 105;
  const double y = profile::LevelToSheetY(*sheet, level);
  const double h = 2;
  struct Case {
    const char* name;
    double shelf;
    const char *orientation, *kind, *mode;
    const char *above1, *below1;
    std::vector<Segment> lines;
    std::vector<Shown> texts;
  } cases[] = {
      {"no texts: the leader only", 20, "", "", "", "", "", {{30, y, 40, y + 5}}, {}},
      {"no texts, ODNOSNIK: leader and shelf", 20, "", "", "ODNOSNIK", "", "",
       {{30, y, 40, y + 5}, {40, y + 5, 60, y + 5}}, {}},
      {"texts above and below", 20, "", "", "", "UP", "DOWN",
       {{30, y, 40, y + 5}, {40, y + 5, 60, y + 5}},
       {{"UP", 42, y + 5 + 0.25 * h + 0.5}, {"DOWN", 42, y + 5 + 0.25 * h + 0.5 - 2 * h}}},
      {"negative shelf: on the left, texts right-justified", -20, "", "", "", "UP", "",
       {{30, y, 40, y + 5}, {40, y + 5, 20, y + 5}}, {{"UP", 38, y + 5 + 0.25 * h + 0.5, 2}}},
      {"TEKST: no lines at all", 20, "", "TEKST", "ODNOSNIK", "UP", "", {}, {{"UP", 42, y + 5 + 0.25 * h + 0.5}}},
      {"vertical shelf", 20, "PIONOWY", "", "", "UP", "DOWN",
       {{30, y, 40, y + 5}, {40, y + 5, 40, y + 25}},
       {{"UP", 40 - 0.5 - 0.25 * h, y + 7, 0, 90}, {"DOWN", 40 - 0.5 - 0.25 * h + 2 * h, y + 7, 0, 90}}},
      {"vertical, negative shelf", -20, "PIONOWY", "", "", "UP", "",
       {{30, y, 40, y + 5}, {40, y + 5, 40, y - 15}}, {{"UP", 40 - 0.5 - 0.25 * h, y + 3, 2, 90}}},
  };
  for (const Case& c : cases) {
    recorder.Clear();
    profile::TLeaderLabel l;
    l.Dx = 10;
    l.Dy = 5;
    l.Shelf = c.shelf;
    l.Level = level;
    l.X = 30;
    l.Height = h;
    l.Style = 19;
    l.Layer = 20;
    l.Above1 = c.above1;
    l.Below1 = c.below1;
    l.Orientation = c.orientation;
    l.Kind = c.kind;
    l.LeaderMode = c.mode;
    profile::DrawLeaderLabel(*sheet, 1, 0, 1, l);
    ExpectLines(Recorded<Line3D>(), c.lines, c.name);
    ExpectTexts(Recorded<Text>(), c.texts, c.name);
    // The label's own Layer, 20 here, applies to its texts; leader and shelf go to layer 28
    // regardless.
    for (int32_t layer : LayersOf<Line3D>()) EXPECT_EQ(layer, 28) << c.name;
    for (int32_t layer : LayersOf<Text>()) EXPECT_EQ(layer, 20) << c.name;
  }
}

// Bit 0x4 writes both parts of the text above the line and bit 0x8 both parts below; without its
// bit a text shows its first part, or the second when the first is empty. With 0x4 and an empty
// first part the joined text is "|A2", whose empty line takes no place, so A2 stands alone.
TEST_F(ProfileTextsTest, DescriptionVariantsJoinTheTwoPartsOfEachText) {
  struct Case {
    int32_t variants;
    const char *above1, *above2, *below1, *below2;
    std::vector<std::string> shown;  // top to bottom
  } cases[] = {
      {0, "A1", "A2", "B1", "B2", {"A1", "B1"}},
      {0x4, "A1", "A2", "B1", "B2", {"A1", "A2", "B1"}},
      {0x8, "A1", "A2", "B1", "B2", {"A1", "B1", "B2"}},
      {0xC, "A1", "A2", "B1", "B2", {"A1", "A2", "B1", "B2"}},
      {0, "", "A2", "", "B2", {"A2", "B2"}},
      {0x4, "", "A2", "", "", {"A2"}},
  };
  for (const Case& c : cases) {
    SetVariants(c.variants);
    // The same variants must act alike on both kinds of label, so each case runs through both with
    // one expected list.
    for (bool dimension : {false, true}) {
      recorder.Clear();
      if (dimension) {
        profile::TDimensionLabel d;
        d.Length = 30;
        d.X = 10;
        d.Height = 2;
        d.Style = 24;
        d.Above1 = c.above1;
        d.Above2 = c.above2;
        d.Below1 = c.below1;
        d.Below2 = c.below2;
        profile::DrawDimensionLabel(*sheet, 1, 0, 1, d);
      } else {
        profile::TLeaderLabel l;
        l.Dx = 5;
        l.Dy = 5;
        l.Shelf = 20;
        l.X = 10;
        l.Height = 2;
        l.Style = 19;
        l.Above1 = c.above1;
        l.Above2 = c.above2;
        l.Below1 = c.below1;
        l.Below2 = c.below2;
        profile::DrawLeaderLabel(*sheet, 1, 0, 1, l);
      }
      auto texts = Recorded<Text>();
      // The lines of a label may be drawn last first, so they are sorted by height before they are
      // compared with the list from top to bottom.
      std::sort(texts.begin(), texts.end(), [](const Text& a, const Text& b) { return a.Y > b.Y; });
      std::vector<std::string> shown;
      for (const Text& t : texts) shown.push_back(t.Value);
      EXPECT_EQ(shown, c.shown) << "variants " << c.variants << (dimension ? " dimension" : " leader");
    }
  }
}

// Horizontally, Offset moves the dimension line from X 10 to 12, and the extensions start Rise1
// and Rise2 away from it, at y + 2 and y - 1. Drawing backwards turns the length, 12 - 30 = -18,
// but not the offset at the first end. Vertically the rises lengthen the line itself, from y - 2
// to y + 31, and the direction decides on which side the extensions start, x 8 or 12.
TEST_F(ProfileTextsTest, DimensionLabelDrawsItsLinesInOrderOnTheLeaderLayer) {
  const double level = 103;
  const double y = profile::LevelToSheetY(*sheet, level);
  const double h = 2;
  struct Case {
    const char* name;
    const char* orientation;
    int direction;
    std::vector<Segment> lines;  // dimension line, extension at 1, extension at 2, tick 1, tick 2
    std::vector<Shown> texts;
  } cases[] = {
      {"horizontal", "", 1,
       {{12, y, 42, y}, {10, y + 2, 12, y}, {40, y - 1, 42, y}, {11.5, y - 0.5, 12.5, y + 0.5},
        {41.5, y - 0.5, 42.5, y + 0.5}},
       {{"L", 27, y + 0.25 * h + 0.5, 1}, {"B", 27, y + 0.25 * h + 0.5 - 2 * h, 1}}},
      {"horizontal, drawn from its end", "", -1,
       {{12, y, -18, y}, {10, y + 2, 12, y}, {-20, y - 1, -18, y}, {11.5, y - 0.5, 12.5, y + 0.5},
        {-18.5, y - 0.5, -17.5, y + 0.5}},
       {{"L", -3, y + 0.25 * h + 0.5, 1}, {"B", -3, y + 0.25 * h + 0.5 - 2 * h, 1}}},
      {"vertical", "PIONOWY", 1,
       {{10, y - 2, 10, y + 30 + 1}, {8, y, 10, y - 2}, {8, y + 30, 10, y + 31}, {9.5, y - 1.5, 10.5, y - 2.5},
        {9.5, y + 31.5, 10.5, y + 30.5}},
       {{"L", 10 - 0.5 - 0.25 * h, y - 2 + 15, 1, 90}, {"B", 10 - 0.5 - 0.25 * h + 2 * h, y - 2 + 15, 1, 90}}},
      {"vertical, drawn from its end", "PIONOWY", -1,
       {{10, y - 2, 10, y + 31}, {12, y, 10, y - 2}, {12, y + 30, 10, y + 31}, {9.5, y - 1.5, 10.5, y - 2.5},
        {9.5, y + 31.5, 10.5, y + 30.5}},
       {{"L", 10 - 0.5 - 0.25 * h, y - 2 + 15, 1, 90}, {"B", 10 - 0.5 - 0.25 * h + 2 * h, y - 2 + 15, 1, 90}}},
  };
  for (const Case& c : cases) {
    recorder.Clear();
    // Kept in the sheet state from one case to the next, so each case has to set it.
    State().Direction = c.direction;
    profile::TDimensionLabel d;
    d.Rise1 = -2;
    d.Rise2 = 1;
    d.Offset = 2;
    d.Length = 30;
    d.Level = level;
    d.X = 10;
    d.Height = h;
    d.Style = 24;
    d.Layer = 27;
    d.Above1 = "L";
    d.Below1 = "B";
    d.Orientation = c.orientation;
    profile::DrawDimensionLabel(*sheet, 1, 0, 1, d);
    ExpectLines(Recorded<Line3D>(), c.lines, c.name);
    ExpectTexts(Recorded<Text>(), c.texts, c.name);
    for (int32_t layer : LayersOf<Line3D>()) EXPECT_EQ(layer, 28) << c.name;
    for (int32_t layer : LayersOf<Text>()) EXPECT_EQ(layer, 27) << c.name;
  }
}

// The values 2 and 3 differ from each other and from the 0 and 1 used elsewhere in these tests, so
// exchanged or fixed arguments would show up in the recorded calls.
TEST_F(ProfileTextsTest, PreviewCallsGoToTheProfileSheetWithTheirGroupAndColumn) {
  // Replaces the recorder that SetUp installed for the file mode.
  Record(0);
  profile::TLeaderLabel l;
  l.Dx = 5;
  l.Shelf = 10;
  l.Height = 2;
  l.Style = 19;
  l.Layer = 26;
  l.Above1 = "A";
  l.Below1 = "B";
  profile::DrawLeaderLabel(*sheet, 0, 2, 3, l);
  profile::TDimensionLabel d;
  d.Length = 10;
  d.Height = 2;
  d.Style = 24;
  d.Above1 = "L";
  profile::DrawDimensionLabel(*sheet, 0, 2, 3, d);
  int drawn = 0;
  for (const auto& c : recorder.Calls()) {
    if (std::holds_alternative<cad::rec::SelectLayer>(c.Args)) continue;
    ++drawn;
    EXPECT_EQ(c.Sheet, &profileView);
    EXPECT_EQ(c.Group, 2);
    EXPECT_EQ(c.Column, 3);
  }
  // Leader and shelf, two texts, five dimension lines and one text make 10. The count also keeps
  // the loop above from passing when nothing was recorded.
  EXPECT_EQ(drawn, 2 + 2 + 5 + 1);
}

}  // namespace
}  // namespace profiletest
