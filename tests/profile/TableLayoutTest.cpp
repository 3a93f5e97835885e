// The table's layout under a row of profiles and the sheet frame around a page.
#include <gtest/gtest.h>

#include <cmath>

#include "TableFixture.h"
#include "profile/TableLayout.h"

namespace profiletest {
namespace {

using profile::ComputeTableLayout;

// Holds one project with one profile. The base SetUp hides every table row and zeroes the options
// and frame values, so a test's result depends just on the rows, styles and flags it sets itself.
// The 123.45 under N18 matters to the caption width test, which counts its six characters.
class TableLayoutTest : public TableFixture {
 protected:
  void SetUp() override {
    TableFixture::SetUp();
    AddProject(1, {{"N18", 123.45}});
    AddProfile(1, 1, 0, 0);
    Position(1);
  }
};

TEST_F(TableLayoutTest, AllRowsOffLeaveEveryBottomOnTheComparisonLine) {
  Style(13, 3, 1);
  Frame(5) = 4;
  ComputeTableLayout(*sheet, 100, 20);
  for (int r = 0; r <= 28; ++r) EXPECT_EQ(sheet->RowBottom[r], 100) << r;
  EXPECT_DOUBLE_EQ(State().FrameBottomY, 100 - 3 - 3 - 4);
}

// Heights accumulate downwards from the comparison line: 100 - 8 = 92, row 2 is off and repeats
// 92, then 92 - 6 = 86 carries through to row 26, and 86 - 5 = 81. Since a hidden row keeps a
// valid bottom, the difference between two neighbouring bottoms is the height of the lower row.
TEST_F(TableLayoutTest, HiddenRowsTakeTheBottomOfTheRowAbove) {
  ShowRow(1, 8);
  ShowRow(3, 6);
  ShowRow(27, 5);
  ComputeTableLayout(*sheet, 100, 20);
  EXPECT_EQ(sheet->RowBottom[1], 92);
  EXPECT_EQ(sheet->RowBottom[2], 92);
  EXPECT_EQ(sheet->RowBottom[3], 86);
  EXPECT_EQ(sheet->RowBottom[26], 86);
  EXPECT_EQ(sheet->RowBottom[27], 81);
  EXPECT_EQ(sheet->RowBottom[28], 81);
}

TEST_F(TableLayoutTest, OnlyTheHectometreRowAndTheFrameBottomFlags) {
  // option word 12 bits, FrameValues 5, expected FrameBottomY (row 28 ends at 90, style 7 is 2.5 high)
  struct Case {
    int32_t word12;
    float f5;
    double bottom;
  };
  // Bit 0x20 lowers the frame bottom by 2 (85.5 to 83.5), and setting 0x40 with it cancels that.
  // FrameValues 5 shows here once it is large enough: with 0x20 set, 0 and 1.5 both give 83.5,
  // while 3 gives 82.5.
  for (const Case& c : {Case{0, 0, 85.5}, Case{0x20, 0, 83.5}, Case{0x20 | 0x40, 0, 85.5}, Case{0x40, 0, 85.5},
                        Case{0x20, 1.5f, 83.5}, Case{0x20, 3, 82.5}}) {
    SCOPED_TRACE(testing::Message() << "word 12 " << c.word12 << ", F5 " << c.f5);
    ShowRow(28, 10);
    Word(12) = c.word12;
    Frame(5) = c.f5;
    ComputeTableLayout(*sheet, 100, 20);
    for (int r = 0; r <= 27; ++r) EXPECT_EQ(sheet->RowBottom[r], 100) << r;
    EXPECT_EQ(sheet->RowBottom[28], 90);
    EXPECT_DOUBLE_EQ(State().FrameBottomY, c.bottom);
  }
}

TEST_F(TableLayoutTest, CaptionWidthFromTheLongestShownCaptionOrTheComparisonCaption) {
  // The comparison caption needs (len("123.45") + len(caption 0) + 12) x h10 x w10 - s.
  struct Case {
    // The result is the larger of two widths. The row captions need 16 x 3 x 0.8 x 1.05 = 40.32.
    // The last case needs 27 x 3 - 40 = 41 and so just wins; counted in bytes it would be 29 x 3 -
    // 40 = 47, which is how the case tells characters from bytes.
    const char* caption0;
    double h10, s;
    double width;
  };
  Style(1, 3, 0.8);
  ShowRow(2, 10, "Teren Istniejący");  // 16 characters (17 bytes)
  ShowRow(5, 10, "0123456789");
  // Written directly rather than through ShowRow, so the row stays off and its long caption must
  // not count.
  Config().TableRows[7].Caption1 = "a caption of a hidden row, far longer";
  const double captions = 16 * 3 * 0.8 * 1.05;
  for (const Case& c : {Case{"", 1, 20, captions},                    // 18 x 1 - 20 < captions
                        Case{"Poziom por.", 2, 20, (6 + 11 + 12) * 2 - 20.0},  // 38 < captions
                        Case{"Poziom por.", 3, 20, (6 + 11 + 12) * 3 - 20.0},
                        Case{"Poziom ąę", 3, 40, (6 + 9 + 12) * 3 - 40.0}}) {  // counted in characters
    SCOPED_TRACE(c.caption0);
    Config().TableRows[0].Caption1 = c.caption0;
    Style(10, c.h10, 1);
    EXPECT_NEAR(ComputeTableLayout(*sheet, 100, c.s), std::max(captions, c.width), 1e-9);
  }
  // With row 2 off, the ten characters of row 5 are the longest shown caption; the comparison
  // caption needs 18 x 1 - 20 = -2 and cannot win.
  Config().TableRows[2].On = 0;
  Config().TableRows[0].Caption1 = "";
  Style(10, 1, 1);
  EXPECT_NEAR(ComputeTableLayout(*sheet, 100, 20), 10 * 3 * 0.8 * 1.05, 1e-9) << "25.2 mm for ten characters";
}

TEST(FrameExtension, ReachesTheNextWholeUsableSheetWidthAndNeverGoesBack) {
  struct Case {
    double v, u, e;
  };
  // 900 is extended to 1200, three widths of 400. An exact multiple above one width still gains a
  // whole width (800 to 1200), but a drawing of exactly one width gains nothing. Zero, negative
  // and tiny usable widths give 0.
  for (const Case& c : {Case{900, 400, 300}, Case{800, 400, 400}, Case{150, 400, 250}, Case{400, 400, 0},
                        Case{900, 0, 0}, Case{900, -30, 0}, Case{900, 0.00005, 0}}) {
    SCOPED_TRACE(testing::Message() << "v " << c.v << ", u " << c.u);
    EXPECT_NEAR(profile::FrameExtension(c.v, c.u), c.e, 1e-9);
    EXPECT_GE(profile::FrameExtension(c.v, c.u), 0);
  }
}

// Sets the measures the frame is built from: height 200, inner margin 5, left margin 15, and 180
// added to the right of the cursor at 600. FrameBottomY is the bottom of the inner frame, so the
// outer one starts 5 lower.
class SheetFrameTest : public TableLayoutTest {
 protected:
  void SetUp() override {
    TableLayoutTest::SetUp();
    Frame(1) = 200;
    Frame(2) = 5;
    Frame(3) = 15;
    Frame(6) = 180;
    profileView.SheetCursorX = 600;
    State().FrameBottomY = 40;
  }
  // Keeps just X and Y, so that comparisons ignore whatever else a vertex carries.
  static std::vector<std::pair<double, double>> Corners(const cad::rec::Polyline& p) {
    std::vector<std::pair<double, double>> out;
    for (const auto& v : p.Vertices) out.emplace_back(v.X, v.Y);
    return out;
  }
  using Corner = std::pair<double, double>;
};

TEST_F(SheetFrameTest, InnerAndOuterFrameOnTheTableLayerAndTheTitleBlockAtTheInnerCorner) {
  Record(1);
  profile::DrawProfileSheetFrame(*sheet, 1, 0, 0, 0, "TABL");
  const auto frames = OnLayer<cad::rec::Polyline>(15);
  ASSERT_EQ(frames.size(), 2u);
  const double R = 600 + 180;
  // Inner left is 15 + 5 = 20 and inner top is 40 + 200 - 2 x 5 = 230. The outer frame runs from
  // 40 - 5 = 35 to 235, which is the full height of 200.
  EXPECT_EQ(Corners(frames[0]), (std::vector<Corner>{{20, 40}, {R, 40}, {R, 230}, {20, 230}}));
  EXPECT_EQ(Corners(frames[1]), (std::vector<Corner>{{0, 35}, {R + 5, 35}, {R + 5, 235}, {0, 235}}));
  EXPECT_EQ(frames[0].Closed, 1);
  EXPECT_EQ(frames[1].Closed, 1);
  const auto blocks = OnLayer<cad::rec::InsertTitleBlock>(0);
  ASSERT_EQ(blocks.size(), 1u);
  EXPECT_EQ(blocks[0], (cad::rec::InsertTitleBlock{"TABL", R, 40}));
}

TEST_F(SheetFrameTest, ExtendedToWholeSheetWidths) {
  // v = SheetCursorX + F6 + F2 - F3 with F7 = 420 and F3 = 20: usable width 400.
  Frame(10) = 1;
  Frame(7) = 420;
  Frame(3) = 20;
  struct Case {
    double cursor, extension;
  };
  // The cursors are solved backwards from v = 900 and v = 800. Both right edges end at 1215: 735 +
  // 300 + 180 and 635 + 400 + 180.
  for (const Case& c : {Case{900 - 180 - 5 + 20, 300}, Case{800 - 180 - 5 + 20, 400}}) {
    SCOPED_TRACE(c.cursor);
    profileView.SheetCursorX = c.cursor;
    Record(1);
    profile::DrawProfileSheetFrame(*sheet, 1, 0, 0, 0, "");
    const auto frames = Recorded<cad::rec::Polyline>();
    ASSERT_EQ(frames.size(), 2u);
    EXPECT_NEAR(frames[0].Vertices[1].X, c.cursor + c.extension + 180, 1e-9);
  }
}

TEST_F(SheetFrameTest, ASheetNarrowerThanItsLeftMarginDoesNotPullTheFrameBack) {
  Frame(10) = 1;
  // The usable width becomes 10 - 15 = -5, for which the extension is 0.
  Frame(7) = 10;  // not above the left margin F3 = 15
  Record(1);
  profile::DrawProfileSheetFrame(*sheet, 1, 0, 0, 0, "");
  const auto frames = Recorded<cad::rec::Polyline>();
  ASSERT_EQ(frames.size(), 2u);
  EXPECT_EQ(frames[0].Vertices[1].X, 600 + 180) << "the right edge stays right of the drawing";
}

TEST_F(SheetFrameTest, WithoutInnerMarginOnlyTheOuterFrameFromZero) {
  Frame(2) = 0;
  Record(1);
  profile::DrawProfileSheetFrame(*sheet, 1, 0, 0, 0, "");
  const auto frames = Recorded<cad::rec::Polyline>();
  ASSERT_EQ(frames.size(), 1u);
  EXPECT_EQ(Corners(frames[0]), (std::vector<Corner>{{0, 40}, {780, 40}, {780, 240}, {0, 240}}));
}

TEST_F(SheetFrameTest, StackedTablesOfAContinuedRouteRaiseTheFrame) {
  ShowRow(1, 10);
  ShowRow(28, 15);
  ComputeTableLayout(*sheet, 100, 20);  // row 28 ends 25 below the comparison line
  // ComputeTableLayout writes FrameBottomY itself, so the value from SetUp is put back after it.
  State().FrameBottomY = 40;
  sheet->Options.Scope = 2;
  sheet->Options.ContinueRoute = true;
  struct Case {
    int count;
    double height;
  };
  // Each table beyond the first adds the table's depth of 25, so three give 200 + 2 x 25 = 250,
  // while counts of 0 and 1 leave the height alone.
  for (const Case& c : {Case{0, 200}, Case{1, 200}, Case{3, 250}}) {
    SCOPED_TRACE(c.count);
    Record(1);
    profile::DrawProfileSheetFrame(*sheet, 1, 0, 0, c.count, "");
    const auto frames = Recorded<cad::rec::Polyline>();
    ASSERT_EQ(frames.size(), 2u);
    EXPECT_EQ(frames[1].Vertices[2].Y - frames[1].Vertices[1].Y, c.height);
  }
}

TEST_F(SheetFrameTest, PreviewRecordsTheOuterFrameAsEntryZero) {
  // The group and its entry must exist before the preview run, because the test reads entry 0 of
  // group 0 afterwards.
  ASSERT_TRUE(profileView.SetGroupCount(1));
  ASSERT_TRUE(profileView.EnsureEntryCount(0, 1));
  Record(0);
  profile::DrawProfileSheetFrame(*sheet, 0, 0, 0, 0, "");
  const auto& e = profileView.DisplayList[0].Entries[0];
  EXPECT_EQ(e.XMin, 0);
  EXPECT_EQ(e.YMin, 35);
  EXPECT_EQ(e.XMax, 785);
  EXPECT_EQ(e.YMax, 235);
  EXPECT_EQ(e.Kolektor, 0);
}

TEST_F(SheetFrameTest, NoFrameHeightDrawsNothingAtAll) {
  Frame(1) = 0;
  ASSERT_TRUE(profileView.SetGroupCount(1));
  ASSERT_TRUE(profileView.EnsureEntryCount(0, 1));
  // A marker value: a preview run that wrote the entry would replace the 7 with the frame's right
  // edge.
  profileView.DisplayList[0].Entries[0].XMax = 7;
  for (uint8_t mode : {0, 1}) {
    Record(mode);
    profile::DrawProfileSheetFrame(*sheet, mode, 0, 0, 0, "TABL");
    EXPECT_TRUE(recorder.Calls().empty()) << int(mode);
  }
  EXPECT_EQ(profileView.DisplayList[0].Entries[0].XMax, 7) << "no preview entry";
}

}  // namespace
}  // namespace profiletest
