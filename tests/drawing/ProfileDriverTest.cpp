// The profile driver: which profiles a sheet shows, where each goes, its range, scale and
// chainage offset, the frames of a grid of pages, the info texts and the regeneration's rules.
#include <gtest/gtest.h>

#include <cmath>

#include "DriverFixture.h"
#include "data/AuxCursorSet.h"
#include "data/MainCursorSet.h"
#include "data/NumberText.h"
#include "data/Program.h"
#include "data/ShownWindows.h"
#include "drawing/ProfileDriver.h"
#include "edit/DrawingViews.h"
#include "platform/ui/ShellServices.h"

namespace drawingtest {
namespace {

using drawing::ProfileHorzScale;

// One stored number carries two meanings, told apart by its size. From 100 up it is a scale
// denominator and is divided by 1000, so 500 gives 0.5. A smaller positive number divides the base
// instead, so 2 on a base of 0.5 gives 0.25. Zero and negative numbers leave the base as it is.
TEST(ProfileDriverRules, HorizontalScaleFromRn3) {
  const struct {
    double rn3, base, expected;
  } cases[] = {
      {500, 1, 0.5},     // a scale denominator: 0.5 m per mm
      {100, 1, 0.1},     // the smallest denominator
      {2, 1, 0.5},       // a stretch factor: the profile drawn twice as long
      {2, 0.5, 0.25},    //   of the project's scale
      {0.5, 1, 2},       // a factor below 1 shrinks
      {0, 0.5, 0.5},     // not set: the project's scale
      {-3, 0.5, 0.5},
  };
  for (const auto& c : cases) EXPECT_DOUBLE_EQ(ProfileHorzScale(c.rn3, c.base), c.expected) << c.rn3;
}

// Places count from 1 across a row, then down the rows, then on to the next page, and each row
// stands f1 / rows lower than the one above. On a 2 x 2 grid with f1 = 280, places 1 and 2 stand
// at 380, places 3 and 4 at 240, and place 5 opens page 2 at 380 - 280 = 100.
TEST(ProfileDriverRules, GridRowsRunDownwardsPageAfterPage) {
  const double f1 = 280;
  const struct {
    int columns, rows, column;
    double expected;
  } cases[] = {
      {0, 1, 1, 100}, {0, 3, 7, 100},  // no grid: one row
      {2, 2, 1, 100 + f1}, {2, 2, 2, 100 + f1}, {2, 2, 3, 100 + f1 / 2}, {2, 2, 4, 100 + f1 / 2},
      {2, 2, 5, 100},  // page 2, its top row
      {1, 3, 2, 100 + f1 - f1 / 3}, {3, 1, 4, 100},
  };
  for (const auto& c : cases)
    EXPECT_DOUBLE_EQ(drawing::GridRefLineY(c.columns, c.rows, c.column, f1), c.expected)
        << c.columns << "x" << c.rows << " place " << c.column;
}

// The arguments are whether Mb is filled, its value, the direction, and the chainage of the
// profile's end. The flag is needed beside the value because an entered 0 and an empty field both
// arrive as 0: drawn backwards, the first gives 0 and the second -73.5.
TEST(ProfileDriverRules, ChainageOffset) {
  EXPECT_EQ(drawing::ChainageOffsetFor(false, 0, -1, 73.5), -73.5) << "drawn from its end, Mb empty";
  EXPECT_EQ(drawing::ChainageOffsetFor(true, 12.5, -1, 73.5), 12.5) << "Mb filled wins";
  EXPECT_EQ(drawing::ChainageOffsetFor(true, 0, -1, 73.5), 0) << "an entered 0 is filled";
  EXPECT_EQ(drawing::ChainageOffsetFor(false, 0, 1, 73.5), 0);
}

TEST(ProfileDriverRules, ExplicitListPartsAndInfo) {
  using Ends = std::array<std::string, 2>;
  // The ends come back as text in the order typed. Descending ends are not turned round here; the
  // swap shows only in what the driver draws, in the ExplicitList test below.
  EXPECT_EQ(drawing::ExplicitListEnds("3-1", 7), (Ends{"3", "1"}));
  EXPECT_EQ(drawing::ExplicitListEnds("-4", 7), (Ends{"1", "4"})) << "an empty start is profile 1";
  EXPECT_EQ(drawing::ExplicitListEnds("2-", 7), (Ends{"2", "7"})) << "an empty end is the profile count";
  EXPECT_EQ(drawing::ExplicitListEnds("5", 7), (Ends{"5", "5"}));
  // The hyphen is what splits a part: a number with a point stays whole and stands for both ends.
  EXPECT_EQ(drawing::ExplicitListEnds("1.2", 7), (Ends{"1.2", "1.2"}));

  // Pads the given parts with empty texts to the fixed 20 that the function takes, so a case may
  // pass 20 parts at most.
  auto info = [](std::vector<std::string> parts) {
    std::array<std::string, 20> a{};
    for (size_t i = 0; i < parts.size(); ++i) a[i] = parts[i];
    return drawing::ExplicitListInfo(a);
  };
  EXPECT_EQ(info({}), "brak wskazania profili");
  // An empty first part counts as no list at all, even with a filled one behind it, while an empty
  // part further on is merely left out, as in the last case.
  EXPECT_EQ(info({"", "4"}), "brak wskazania profili");
  EXPECT_EQ(info({"3"}), "Profil: 3");
  // A single part is worded in the plural when it is a range.
  EXPECT_EQ(info({"3-5"}), "Profile: 3-5");
  EXPECT_EQ(info({"3", "4"}), "Profile: 3, 4");
  EXPECT_EQ(info({"3", "4", "", "7-9"}), "Profile: 3, 4, 7-9");
}

// Polish needs three forms of the noun: one for 1, one for 2 to 4, and one for 5 and more. The
// case of 12 guards the exception that the teens take the third form although they may end in 2 to
// 4. The flag picks the noun, and 0 has a sentence of its own.
TEST(ProfileDriverRules, BranchScopeInfo) {
  const struct {
    int n;
    bool branch;
    const char* expected;
  } cases[] = {
      {0, false, "bieżący profil nr: 1 nie posiada odgałęzień"},
      {1, false, "1 odgałęzienie do bieżącego profilu nr: 1"},
      {3, false, "3 odgałęzienia do bieżącego profilu nr: 1"},
      {4, true, "4 włączenia do bieżącego profilu nr: 1"},
      {5, false, "5 odgałęzień do bieżącego profilu nr: 1"},
      {12, true, "12 włączeń do bieżącego profilu nr: 1"},
  };
  for (const auto& c : cases) EXPECT_EQ(drawing::BranchScopeInfo(c.n, c.branch, "1"), c.expected);
}

class ProfileDriverTest : public DriverFixture {
 protected:
  void SetUp() override {
    DriverFixture::SetUp();
    profileView.SetGroupCount(0);
    // The header content marks the row's header column as drawn; it runs before the nodes.
    auto nodes = content.Nodes;
    // The wrapper calls the earlier callback through its own copy. Going through content.Nodes
    // instead would call the wrapper itself without end.
    content.Nodes = [this, nodes](uint8_t mode, int group, int column, double& top) {
      nodes(mode, group, column, top);
      State().HeaderDrawn = true;
    };
    // Comes after the callback is replaced, so that the driver runs the wrapped one; a test that
    // replaces a callback later installs the content again.
    InstallContent();
  }

  // Regenerates the preview of the current selection.
  void Preview() {
    // Room for one profile is enough here even for tests that draw five, because the run makes the
    // further entries itself. The driver is called directly, so the deferral and the wait notice
    // of edit::RegenerateProfileView play no part in tests that use this helper.
    profileView.EnsureEntryCount(0, 1);
    drawing::GenerateProfileDrawing(shell, *sheet, output, data::ReadShownWindows(data::App().Controls), 0, 0, false);
  }

  // Writes one field through a cursor of its own on the working database. The row is the first
  // whose N1 equals k, except in Baza1.db, where the first row is taken and k serves only the
  // failure message.
  void SetRow(const char* table, int64_t k, const char* field, const tables::Value& value) {
    tables::Cursor c("fxSet");
    c.SetTable(P().WorkDb(), table);
    c.Open();
    for (c.First(); !c.Eof(); c.Next())
      if (std::string(table) == "Baza1.db" || c.FieldByName("N1").AsInteger() == k) {
        c.Edit();
        c.FieldByName(field).SetValue(value);
        c.Post();
        return;
      }
    ADD_FAILURE() << "no row " << k;
  }

  // Keeps the drawing order and any repeats, which the explicit list test relies on.
  std::vector<int> DrawnCollectors() const {
    std::vector<int> out;
    for (const auto& d : drawn) out.push_back(d.kolektor);
    return out;
  }
};

TEST_F(ProfileDriverTest, FiveProfilesOnATwoByTwoGrid) {
  MakeProject();
  for (int k = 1; k <= 5; ++k) AddStraight(k, 0, 0, k, 30);
  Select(1, 1);
  // Scope 0 draws the current profile, 1 its branches, and 2 the profiles of the whole project.
  Scope(2);
  Grid(2, 2);
  Preview();
  const double f1 = Config().FrameValues[1];
  ASSERT_EQ(drawn.size(), 5u);
  const double expectedY[] = {100 + f1, 100 + f1, 100 + f1 / 2, 100 + f1 / 2, 100};
  for (size_t i = 0; i < 5; ++i) {
    EXPECT_EQ(drawn[i].column, int(i) + 1);
    EXPECT_DOUBLE_EQ(drawn[i].refLineY, expectedY[i]) << "profile " << i + 1;
  }
  // Rows start at the left again; the second profile of a row continues right of the first.
  EXPECT_DOUBLE_EQ(drawn[2].state.SheetStartX, drawn[0].state.SheetStartX);
  EXPECT_DOUBLE_EQ(drawn[4].state.SheetStartX, drawn[0].state.SheetStartX);
  EXPECT_DOUBLE_EQ(drawn[1].state.SheetStartX, drawn[0].sheetCursorX + 20) << "the default start offset";
  // A full page gets its frame after its fourth profile; the last page its own at the end, where a
  // full page's would stand.
  ASSERT_EQ(frames.size(), 2u);
  EXPECT_EQ(frames[0].afterProfiles, 4);
  // On a grid the frame carries a count of 0; without one, as in the next test, it carries the
  // number of profiles drawn.
  EXPECT_EQ(frames[0].count, 0);
  EXPECT_EQ(frames[1].afterProfiles, 5);
  EXPECT_EQ(frames[1].count, 0);
  // Page 2 has its top row at 100, so its lower row stands at 100 - f1 / 2. The frame is placed
  // there although only the top row is used.
  EXPECT_DOUBLE_EQ(frames[1].refLineY, 100 - f1 / 2);
  EXPECT_EQ(frames[1].name, "tabela");
  // Each profile's preview entry names it.
  for (int column = 1; column <= 5; ++column)
    EXPECT_EQ(profileView.DisplayList[0].Entries[column].Kolektor, column);
}

TEST_F(ProfileDriverTest, WithoutAGridOneFrameCountsTheProfiles) {
  MakeProject();
  for (int k = 1; k <= 3; ++k) AddStraight(k, 0, 0, k, 20);
  Select(1, 1);
  Scope(2);
  Grid(0, 1);
  Preview();
  ASSERT_EQ(drawn.size(), 3u);
  ASSERT_EQ(frames.size(), 1u);
  EXPECT_EQ(frames[0].count, 3);
  EXPECT_DOUBLE_EQ(drawn[2].state.SheetStartX, drawn[1].sheetCursorX + 20);
  // Two profiles of 20 m come before the third.
  EXPECT_DOUBLE_EQ(drawn[2].state.AccumulatedLength, 40) << "the lengths drawn before it";
}

TEST_F(ProfileDriverTest, Rn3ScalesTheProfileLength) {
  const struct {
    double rn3, horzScale;
  } cases[] = {{500, 0.5}, {2, 0.5}, {0, 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.rn3);
    drawn.clear();
    Values extra;
    if (c.rn3 != 0) extra.push_back({"N21", c.rn3});
    // Each case needs a fresh program, as the project and its profile are added anew. Tearing down
    // first keeps the calls paired with the SetUp before the test body and the TearDown after it.
    TearDown();
    SetUp();
    MakeProject();  // 1 : 1000
    AddStraight(1, 0, 0, 1, 100, extra);
    Select(1, 1);
    Preview();
    ASSERT_EQ(drawn.size(), 1u);
    EXPECT_DOUBLE_EQ(drawn[0].horzScale, c.horzScale);
    // The scale is metres per sheet millimetre, so 100 m take 200 mm at 0.5 and 100 mm at 1.
    EXPECT_NEAR(drawn[0].sheetCursorX - drawn[0].state.SheetStartX, 100 / c.horzScale, 1e-9);
  }
}

TEST_F(ProfileDriverTest, ProfileDrawnFromItsEnd) {
  MakeProject();
  // Either case of the letter in N33 turns the profile round. N8 is the Mb field, left empty in
  // the first profile and filled in the second.
  AddStraight(1, 0, 0, 1, 30, {{"N33", Str("K")}});
  AddStraight(2, 0, 0, 2, 30, {{"N33", Str("k")}, {"N8", 12.5}});
  Select(1, 1);
  Scope(2);
  Preview();
  ASSERT_EQ(drawn.size(), 2u);
  EXPECT_EQ(drawn[0].state.Direction, -1);
  EXPECT_DOUBLE_EQ(drawn[0].state.ChainageOffset, -30) << "Mb empty: minus the end's chainage";
  EXPECT_EQ(drawn[1].state.Direction, -1);
  EXPECT_DOUBLE_EQ(drawn[1].state.ChainageOffset, 12.5);
}

// The end is looked for only past the start, so C to C runs from 20 to the profile's end at 40
// with the end not found. A name that matches no point leaves its side unlimited: X with an empty
// end draws 0 to 40.
TEST_F(ProfileDriverTest, RangeByPointNames) {
  MakeProject();
  AddStraight(1, 0, 0, 1, 40);  // A 0, B 10, C 20, D 30, E 40
  Select(1, 1);
  Scope(0);
  UI().SetChecked(ctl::ProfileView.CBPZ, true);
  const struct {
    const char *from, *to;
    double startMb, endMb;
    bool startFound, endFound;
  } cases[] = {
      {"B", "D", 10, 30, true, true},
      {"D", "B", 30, 40, true, false},  // "Do PZ:" before "Od PZ:" is ignored
      {"", "C", 0, 20, false, true},
      {"X", "", 0, 40, false, false},
      {"C", "C", 20, 40, true, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.from) + "-" + c.to);
    drawn.clear();
    UI().SetText(ctl::ProfileView.CmBoxPZ1, c.from);
    UI().SetText(ctl::ProfileView.CmBoxPZ2, c.to);
    Preview();
    ASSERT_EQ(drawn.size(), 1u);
    const auto& s = drawn[0].state;
    EXPECT_DOUBLE_EQ(s.StartMb, c.startMb);
    EXPECT_DOUBLE_EQ(s.EndMb, c.endMb);
    // StartPZ is the same start in hundredths of a metre: 10 m gives 1000.
    EXPECT_DOUBLE_EQ(s.StartPZ, c.startMb * 100);
    EXPECT_EQ(s.StartFound, c.startFound);
    EXPECT_EQ(s.EndFound, c.endFound);
    // At 1 : 1000 a metre is one sheet millimetre, so the cursor moves by just the length of the
    // range.
    EXPECT_NEAR(drawn[0].sheetCursorX - s.SheetStartX, c.endMb - c.startMb, 1e-9);
  }
}

TEST_F(ProfileDriverTest, ExplicitList) {
  MakeProject();
  for (int k = 1; k <= 5; ++k) AddStraight(k, 0, 0, k, 10);
  Select(1, 1);
  UI().SetChecked(ctl::FormGDR.CBLpProfil1, true);
  const struct {
    const char* list;
    std::vector<int> drawn;
  } cases[] = {
      {"3-1", {1, 2, 3}},  // descending ends are swapped
      {"-2", {1, 2}},      // from profile 1
      {"4-", {4, 5}},      // to the profile count
      {"2,5", {2, 5}},
      {"1-3,2", {1, 2, 3, 2}},  // overlapping parts draw a profile twice
      {"9", {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.list);
    drawn.clear();
    SetRow("Baza1.db", 0, "N38", Str(c.list));
    // The group is taken away and made again for each case, so that numbers left in the entries by
    // an earlier list cannot satisfy the check at the end of the loop.
    profileView.SetGroupCount(-1);
    profileView.SetGroupCount(0);
    profileView.EnsureEntryCount(0, 5);  // what the view sizes: the project's profile count
    drawing::GenerateProfileDrawing(shell, *sheet, output, data::ReadShownWindows(data::App().Controls), 0, 0, false);
    EXPECT_EQ(DrawnCollectors(), c.drawn);
    // Every profile drawn has its content and its entry, also beyond the project's count.
    for (size_t i = 0; i < c.drawn.size(); ++i)
      EXPECT_EQ(profileView.DisplayList[0].Entries[i + 1].Kolektor, c.drawn[i]);
  }
}

TEST_F(ProfileDriverTest, EmptyExplicitListDrawsNothingAndSaysSo) {
  MakeProject();
  AddStraight(1, 0, 0, 1, 10);
  Select(1, 1);
  UI().SetChecked(ctl::FormGDR.CBLpProfil1, true);
  UI().SetChecked(ctl::ProfileView.CBInfo, true);
  Preview();
  EXPECT_TRUE(drawn.empty());
  EXPECT_TRUE(frames.empty());
  // The missing list is told as advice, whereas the length after a completed run is told as a
  // message.
  EXPECT_EQ(shell.HintStripKind(), ui::kHintAdvice);
  EXPECT_EQ(shell.HintStripText(), "brak wskazania profili");
}

TEST_F(ProfileDriverTest, BranchScopeDrawsTheBranchesAndTellsTheLength) {
  MakeProject();
  AddStraight(1, 0, 0, 1, 40);
  for (int b = 1; b <= 3; ++b) AddStraight(1, b, 0, 1 + b, 10, {{"N6", int64_t(0)}, {"N7", int64_t(0)}});
  AddStraight(2, 0, 0, 5, 10);
  Select(1, 1);
  Scope(1);
  UI().SetChecked(ctl::ProfileView.CBInfo, true);
  Preview();
  ASSERT_EQ(drawn.size(), 3u);
  // Neither the current profile itself, which has number 0, nor the one of collector 2 is drawn.
  for (int i = 0; i < 3; ++i) EXPECT_EQ(drawn[i].profil, i + 1);
  const std::string expected = "Całkowita długość rysunku z ramką (3 odgałęzienia do bieżącego profilu nr: 1):  ";
  EXPECT_EQ(shell.HintStripKind(), ui::kHintMessage);
  EXPECT_EQ(shell.HintStripText().substr(0, expected.size()), expected);
  EXPECT_EQ(shell.HintStripText().substr(shell.HintStripText().size() - 2), "cm");
  // The run leaves the profile list as it found it and the cursors on the current profile.
  EXPECT_FALSE(DP().ProfilePom.Filtered());
  // One main profile, its three branches and collector 2 make five; the 0 in field 2 below is the
  // main profile's number.
  EXPECT_EQ(DP().ProfilePom.RecordCount(), 5);
  EXPECT_EQ(DP().ProfilePom.Fields(2).AsInteger(), 0);
}

TEST_F(ProfileDriverTest, ContinuedRouteDrawsObjectsWithItsFirstProfileOnly) {
  MakeProject();
  for (int k = 1; k <= 3; ++k) AddStraight(k, 0, 0, k, 10);
  Select(1, 1);
  Scope(2);
  UI().SetChecked(ctl::ProfileView.CBTrasa, true);
  Preview();
  ASSERT_EQ(drawn.size(), 3u);
  // Objects are counted per profile drawn: repeating them with the later profiles would put the
  // same ones on the continued route again.
  EXPECT_EQ(drawn[0].objects, 1);
  EXPECT_EQ(drawn[1].objects, 0);
  EXPECT_EQ(drawn[2].objects, 0);
  // The route continues: the x values stay, each table lies one table height lower.
  EXPECT_DOUBLE_EQ(drawn[1].state.SheetStartX, drawn[0].state.SheetStartX);
}

TEST_F(ProfileDriverTest, RunningNumbersOutsideTheChosenRangeAreSkipped) {
  MakeProject();
  // The running numbers are 11 to 15 and so differ from the collector numbers 1 to 5. This shows
  // that the limits 12 and 14 are compared with the former. In this scope the two boxes hold
  // running numbers, not point names.
  for (int k = 1; k <= 5; ++k) AddStraight(k, 0, 0, 10 + k, 10);
  Select(1, 1);
  Scope(2);
  UI().SetChecked(ctl::ProfileView.CBPZ, true);
  UI().SetText(ctl::ProfileView.CmBoxPZ1, "12");
  UI().SetText(ctl::ProfileView.CmBoxPZ2, "14");
  Preview();
  EXPECT_EQ(DrawnCollectors(), (std::vector<int>{2, 3, 4}));
  UI().SetText(ctl::ProfileView.CmBoxPZ2, "");
  drawn.clear();
  Preview();
  EXPECT_EQ(DrawnCollectors(), (std::vector<int>{2, 3, 4, 5})) << "an empty box does not limit";
  // A box that holds no number limits as little as an empty one, and is no error.
  for (const char* junk : {"1..4", "X", "1-4"}) {
    UI().SetText(ctl::ProfileView.CmBoxPZ2, junk);
    drawn.clear();
    EXPECT_NO_THROW(Preview());
    EXPECT_EQ(DrawnCollectors(), (std::vector<int>{2, 3, 4, 5})) << junk;
  }
}

// A node typed thousands of kilometres away makes a route longer than the sheet: the run says so
// once as a warning, however many profiles reach past the sheet's end; a route the sheet holds
// gets no warning.
TEST_F(ProfileDriverTest, ARouteLongerThanTheSheetIsToldOnce) {
  MakeProject();
  AddProfile(1, 1, 0, 0, {{"N4", int64_t(1)}, {"N9", Str("1.0")}});
  AddRouteAt(1, 1, 0, 0, {{"A", 0, 0}, {"B", 10, 0}, {"C", 5'000'000, 0}});
  AddProfile(1, 2, 0, 0, {{"N4", int64_t(2)}, {"N9", Str("2.0")}});
  AddRouteAt(1, 2, 0, 0, {{"A", 0, 0}, {"B", 7'000'000, 0}});
  AddStraight(3, 0, 0, 3, 30);
  // Counts the calls recorded since the last ClearCalls, not just the hint now showing, so a
  // warning given twice would be noticed.
  const auto warnings = [&] {
    int n = 0;
    for (const auto& c : shell.Calls())
      n += c.kind == ui::ShellCall::Kind::ShowHintStrip && c.line1 == profile::kBeyondSheetNotice;
    return n;
  };
  struct Case {
    int scope, kolektor;
    int warnings;
  };
  // Scope 2 draws both overlong routes and still expects one warning; profile 3 alone, 30 m long,
  // expects none.
  for (const Case& c : {Case{0, 1, 1}, Case{2, 1, 1}, Case{0, 3, 0}}) {
    SCOPED_TRACE(testing::Message() << "scope " << c.scope << ", profile " << c.kolektor);
    Select(1, c.kolektor);
    Scope(c.scope);
    shell.ClearCalls();
    drawn.clear();
    Preview();
    EXPECT_EQ(warnings(), c.warnings);
    if (c.warnings > 0) EXPECT_EQ(shell.HintStripKind(), ui::kHintWarning);
  }
}

TEST_F(ProfileDriverTest, DeferredRecalculationOnlyMarksTheView) {
  MakeProject();
  AddStraight(1, 0, 0, 1, 10);
  Select(1, 1);
  ShowProfileView();
  bool deferred = true;
  // The hook reads the local variable by reference, so clearing it further down lets the second
  // regeneration run without a new hook.
  P().Hooks.DeferRecalc = [&] { return deferred; };
  const size_t entries = profileView.DisplayList[0].Entries.size();
  edit::RegenerateProfileView(data::App(), shell, {.UpdateCrossings = true, .FitX = true, .FitY = true});
  EXPECT_TRUE(profileView.RegenPending);
  EXPECT_TRUE(drawn.empty());
  // A deferred call must leave the old preview standing, with its entries neither dropped nor
  // resized.
  EXPECT_EQ(profileView.DisplayList[0].Entries.size(), entries);
  EXPECT_FALSE(shell.WaitNoticeShown());

  deferred = false;
  edit::RegenerateProfileView(data::App(), shell);
  EXPECT_FALSE(profileView.RegenPending);
  ASSERT_EQ(drawn.size(), 1u);
  EXPECT_EQ(drawn[0].mode, 0);
}

TEST_F(ProfileDriverTest, RegenerationWaitNoticeOnlyForLongRoutesAndNeverLeftUp) {
  MakeProject();
  AddStraight(1, 0, 0, 1, 50);   // 6 points
  AddStraight(2, 0, 0, 2, 300);  // 31 points
  ShowProfileView();
  auto notices = [&] {
    std::vector<std::string> out;
    for (const auto& c : shell.Calls())
      if (c.kind == ui::ShellCall::Kind::ShowWaitNotice) out.push_back(c.line3);
    // Clearing after reading makes each call report just the notices since the one before.
    shell.ClearCalls();
    return out;
  };
  Select(1, 1);
  shell.ClearCalls();
  edit::RegenerateProfileView(data::App(), shell);
  EXPECT_TRUE(notices().empty()) << "a small profile regenerates silently";

  Select(1, 2);
  // The content fails in the middle of the run, after the notice is up, so the checks below cover
  // what must be undone on the way out: the notice and the filter on the profile list. The view
  // stays marked as pending, since its drawing was not completed.
  content.Nodes = [](uint8_t, int, int, double&) { throw std::runtime_error("content failed"); };
  InstallContent();
  EXPECT_THROW(edit::RegenerateProfileView(data::App(), shell), std::runtime_error);
  EXPECT_EQ(notices(), (std::vector<std::string>{"Regeneracja profilu nr: 2"}));
  EXPECT_FALSE(shell.WaitNoticeShown()) << "a failed regeneration takes its notice down";
  EXPECT_TRUE(profileView.RegenPending);
  EXPECT_FALSE(DP().ProfilePom.Filtered());
}

TEST_F(ProfileDriverTest, ProjectWithoutProfilesDrawsNothing) {
  MakeProject();
  // There is no profile to select, so only the project is positioned; an empty list must give no
  // frame either.
  Position(1);
  Scope(2);
  Preview();
  EXPECT_TRUE(drawn.empty());
  EXPECT_TRUE(frames.empty());
}

}  // namespace
}  // namespace drawingtest
