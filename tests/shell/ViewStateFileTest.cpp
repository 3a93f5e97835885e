// The sheets' views in the project file: saved with the program's decimal mark and read back under
// either, held to values the windows can take whatever a file holds, and the pane's view made of
// them.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>

#include "../data/DataModulesFixture.h"
#include "data/ProjectFile.h"
#include "platform/tables/FieldCodec.h"
#include "platform/text/DecimalMark.h"
#include "platform/tables/ParadoxFile.h"
#include "shell/sheetwindow/DrawingSheets.h"
#include "view/ViewState.h"

namespace {

namespace fs = std::filesystem;
using view::TStoredView;

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kLimit = view::kStoredViewLimit;

// The program's decimal mark for the length of a scope.
struct DecimalMark {
  explicit DecimalMark(char c) : saved(text::DecimalSeparator) { text::DecimalSeparator = c; }
  ~DecimalMark() { text::DecimalSeparator = saved; }
  char saved;
};

TEST(ViewStateTest, FileValuesAreHeldToWhatAWindowTakes) {
  const struct {
    const char* name;
    double panX, panY, width;
    TStoredView want;
  } cases[] = {
      {"plain", -120.5, 33.25, 2400, {-120.5, 33.25, 2400}},
      {"not numbers", kNaN, kNaN, kNaN, {0, 0, 0}},
      {"huge", 1e300, -1e300, 1e300, {kLimit, -kLimit, kLimit}},
      {"infinite", std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity(),
       std::numeric_limits<double>::infinity(), {kLimit, -kLimit, kLimit}},
      {"width below 1", 0, 0, 0.999, {0, 0, 0}},
      {"negative width", 0, 0, -300, {0, 0, 0}},
      {"width 1", 0, 0, 1, {0, 0, 1}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(view::ClampStoredView(c.panX, c.panY, c.width), c.want);
  }
}

TEST(ViewStateTest, ProfileTextsFitTheirFieldsWholeAndReadBackUnderEitherMark) {
  const struct {
    double value;
    int decimals;
    const char* comma;  // written with ","
    double readBack;
  } cases[] = {
      {-1234.567, 2, "-1234,57", -1234.57},
      {0, 2, "0,00", 0},
      {999999.994, 2, "999999,99", 999999.99},
      // Too long for 2 decimals: fewer, never the first 10 characters of a longer text.
      {-2345678.26, 2, "-2345678,3", -2345678.3},
      {-9999999.99, 2, "-10000000", -1e7},
      {4567.4, 0, "4567", 4567},
      // A width of 30 000 000 000 would be cut to "3000000000": held to the limit instead.
      {3e10, 0, "10000000", kLimit},
      {kNaN, 2, "0,00", 0},
      {-1e300, 2, "-10000000", -kLimit},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.comma);
    std::string text;
    {
      DecimalMark comma(',');
      text = view::StoredViewText(c.value, c.decimals);
    }
    EXPECT_EQ(text, c.comma);
    EXPECT_LE(text.size(), view::kViewTextWidth);
    for (char mark : {'.', ','}) {
      DecimalMark read(mark);
      const TStoredView v = view::ReadStoredViewTexts(text, text, "");
      EXPECT_NEAR(v.PanX, c.readBack, 1e-9) << "read with '" << mark << "'";
    }
  }
}

TEST(ViewStateTest, JunkTextsReadAsNoValue) {
  const struct {
    const char* panX;
    const char* width;
    TStoredView want;
  } cases[] = {
      {"", "", {0, 0, 0}},
      {"abc", "nan", {0, 0, 0}},
      {"12a", "inf", {0, 0, 0}},
      {"1e300", "1e300", {kLimit, 0, kLimit}},
      {"  -5,5 ", " 800,4", {-5.5, 0, 800}},
      {"1,2,3", "0", {0, 0, 0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.panX);
    EXPECT_EQ(view::ReadStoredViewTexts(c.panX, "", c.width), c.want);
  }
}

TEST(ViewStateTest, APaneTakesTheStoredViewOrItsOwnWidth) {
  const struct {
    const char* name;
    TStoredView stored;
    double sheetW, sheetH;
    view::TPaneView want;
  } cases[] = {
      {"stored", {-40, 25, 3000}, 600, 200, {-40, 25, 25 - 400, 3000, 1000}},
      {"none stored: the pane's width", {10, 5, 0}, 600, 300, {10, 5, 5 - 400, 800, 400}},
      {"a drawing without width: half of it", {0, 0, 1200}, 0, 300, {0, 0, -400, 1200, 600}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const view::TPaneView v = view::PaneViewOf(c.stored, 800, 400, 100, 100 + c.sheetW, 50, 50 + c.sheetH);
    EXPECT_DOUBLE_EQ(v.PanX, c.want.PanX);
    EXPECT_DOUBLE_EQ(v.PanY, c.want.PanY);
    EXPECT_DOUBLE_EQ(v.Pane2PanY, c.want.Pane2PanY);
    EXPECT_DOUBLE_EQ(v.DrawingWidthPx, c.want.DrawingWidthPx);
    EXPECT_DOUBLE_EQ(v.DrawingHeightPx, c.want.DrawingHeightPx);
  }
}

// The sheets over the data modules, with their hooks filled: a project file saved and read back.
class ViewStateFileTest : public datatest::DataModulesFixture {
 protected:
  void SetUp() override {
    DataModulesFixture::SetUp();
    AddFixtureProjects();
    sheets = std::make_unique<shell::TDrawingSheets>(P());
  }
  void TearDown() override {
    sheets.reset();
    DataModulesFixture::TearDown();
  }
  // A window's view as its pane keeps it in the sheet.
  static void Shown(view::TFormView& v, double panX, double panY, double width) {
    v.PanX = panX;
    v.PanY = panY;
    v.DrawingWidthPx = width;
    v.ViewTaken = v.ViewSerial;
  }
  fs::path Save(const std::string& name) {
    const fs::path target = folder / name;
    EXPECT_TRUE(data::SaveWorkCopyToFile(target, "Zapis pliku", 0));
    return target;
  }
  // The view each sheet was given by the last read; the pending view is what the window takes.
  void ExpectRestored(const view::TFormView& v, const TStoredView& want) {
    EXPECT_NE(v.ViewTaken, v.ViewSerial) << "a view waits for the window";
    EXPECT_FALSE(v.ViewReset);
    EXPECT_NEAR(v.StoredView.PanX, want.PanX, 1e-9);
    EXPECT_NEAR(v.StoredView.PanY, want.PanY, 1e-9);
    EXPECT_NEAR(v.StoredView.WidthPx, want.WidthPx, 1e-9);
  }
  std::unique_ptr<shell::TDrawingSheets> sheets;
};

TEST_F(ViewStateFileTest, ViewsSavedWithADecimalCommaComeBackUnderADot) {
  const struct {
    char saveMark, readMark;
    double panX, panY, width;
    TStoredView profile;  // as the profile's texts keep it
  } cases[] = {
      {',', '.', -1234.567, 88.004, 5321.6, {-1234.57, 88.0, 5322}},
      {'.', ',', 15.5, -2345678.26, 900, {15.5, -2345678.3, 900}},
      {',', ',', 0.126, -0.126, 1, {0.13, -0.13, 1}},
  };
  int n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(n);
    Shown(sheets->PlanView, c.panX, c.panY, c.width);
    Shown(sheets->ProfileView, c.panX, c.panY, c.width);
    fs::path file;
    {
      DecimalMark save(c.saveMark);
      file = Save("widok" + std::to_string(n++) + ".db");
    }
    Shown(sheets->PlanView, 1, 2, 3);
    Shown(sheets->ProfileView, 1, 2, 3);
    DecimalMark read(c.readMark);
    ASSERT_TRUE(data::ReadProjectFileAt(file, 0));
    ExpectRestored(sheets->PlanView, {c.panX, c.panY, c.width});
    ExpectRestored(sheets->ProfileView, c.profile);
    // A view not taken by a window yet is the one the next save keeps.
    EXPECT_EQ(sheets->ProfileView.KeptView(), sheets->ProfileView.StoredView);
  }
}

// A hostile header: numbers that are no numbers or far beyond any view, texts that are none.
TEST_F(ViewStateFileTest, AHostileHeaderGivesViewsWithinTheLimits) {
  const fs::path good = Save("dobry.db");
  tables::ParadoxData data = tables::ReadParadoxFile(good);
  const auto offsets = data.schema.Offsets();
  uint8_t* header = data.records[0].get();
  auto number = [&](int k, double v) { tables::EncodeNumber(header + offsets[data::FileField(k)], v); };
  auto alpha = [&](int k, std::string_view v) {
    const int f = data::FileField(k);
    tables::EncodeAlphaRaw(header + offsets[f], data.schema.fields[f].size, v);
  };
  using namespace data::headerrow;
  number(PlanPanX, kNaN);
  number(PlanPanY, 1e300);
  number(PlanWidth, 1e300);
  alpha(ProfilePanX, "1e300");
  alpha(ProfilePanY, "abc");
  alpha(ProfileWidth, "nan");
  std::vector<const uint8_t*> rows;
  for (const auto& r : data.records) rows.push_back(r.get());
  const fs::path hostile = folder / "wrogi.db";
  tables::WriteParadoxFile(hostile, data.schema, rows, {});

  ASSERT_TRUE(data::ReadProjectFileAt(hostile, 0));
  ExpectRestored(sheets->PlanView, {0, kLimit, kLimit});
  ExpectRestored(sheets->ProfileView, {kLimit, 0, 0});
  // Saved again, nothing beyond the limits reaches the file.
  const fs::path again = Save("ponownie.db");
  const tables::ParadoxData saved = tables::ReadParadoxFile(again);
  const uint8_t* h = saved.records[0].get();
  EXPECT_EQ(tables::DecodeNumber(h + offsets[data::FileField(PlanPanX)]), 0);
  EXPECT_EQ(tables::DecodeNumber(h + offsets[data::FileField(PlanWidth)]), kLimit);
  EXPECT_EQ(tables::DecodeAlphaRaw(h + offsets[data::FileField(ProfileWidth)], 10).substr(0, 1), "0");
}

// Opening or making a file puts both sheets back to their neutral view.
TEST_F(ViewStateFileTest, AResetLeavesNoStoredView) {
  Shown(sheets->PlanView, 5, 6, 700);
  P().Hooks.RestoreViewState(1, ui::TFileViewState{-1, -2, 300, "1", "2", "3"}, shell);
  for (const view::TFormView* v : {&sheets->PlanView, &sheets->ProfileView}) {
    EXPECT_TRUE(v->ViewReset);
    EXPECT_EQ(v->StoredView, TStoredView{});
    EXPECT_NE(v->ViewTaken, v->ViewSerial);
  }
}

}  // namespace
