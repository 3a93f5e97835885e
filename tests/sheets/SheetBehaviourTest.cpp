#include "sheets/SheetBehaviour.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/ui/HeadlessShell.h"

namespace {

// A main window and a sheet that record what the shared behaviour asks of them.
struct SheetBehaviourFixture : ::testing::Test {
  ui::HeadlessShell shell;
  ui::ScopedShell scoped{shell};
  std::vector<std::string> log;
  int active = 1, previous = 1;
  bool defer = true, autoValues = false, desktopOpen = false, synchronised = false;
  int screenHeight = 768, sizeSetting = 0;
  sheets::SheetShellLink link;
  sheets::SheetSteps steps;

  void SetUp() override {
    link.SetDeferRecalc = [this](bool on) { defer = on; };
    link.SetShowAutoValues = [this](bool on) { autoValues = on; };
    link.SetGroupButton = [this](int g, bool down) { log.push_back("button " + std::to_string(g) + (down ? " down" : " up")); };
    link.FormatGroupCaption = [](std::string_view w) { return std::string(w) + " - Profil: 1"; };
    link.PlaceGroupWindow = [this](int g) { log.push_back("place " + std::to_string(g)); return 200; };
    link.ReleaseGroupSlot = [this](int g) { log.push_back("release " + std::to_string(g)); };
    link.GroupTop = [](int) { return 180; };
    link.MainWindowLeft = [] { return 7; };
    link.ScreenHeight = [this] { return screenHeight; };
    link.LowerOffset = [this] { return screenHeight <= 700 ? 250 : 332; };
    link.PlacementSynchronised = [this] { return synchronised; };
    link.SheetSizeSetting = [this] { return sizeSetting; };
    link.DesktopOpen = [this] { return desktopOpen; };
    link.CollapseDesktop = [this] { log.push_back("collapse desktop"); };
    link.CloseSettingsPanels = [this] { log.push_back("close panels"); };
    link.RepaintGroupGrids = [this] { log.push_back("repaint groups"); };
    link.RefocusAfterGroupClose = [this] { log.push_back("refocus"); };
    link.ActiveGroup = &active;
    link.PreviousGroup = &previous;
    steps.Focus = [this] { log.push_back("focus"); };
    steps.CancelPendingEdit = [this] { log.push_back("cancel edit"); };
    steps.CancelPendingInsert = [this] { log.push_back("cancel insert"); };
    steps.StartRefreshTimer = [this] { log.push_back("timer"); };
    steps.OnShow = [this] { log.push_back("own show"); };
    steps.OnRefresh = [this] { log.push_back("own refresh"); };
    steps.TakeFocus = [this] { log.push_back("take focus"); };
  }
  sheets::SheetTraits Route() {
    sheets::SheetTraits t;
    t.Group = 3;
    t.CaptionWord = "TRASA";
    t.ForcedWidth = 800;
    return t;
  }
};

TEST_F(SheetBehaviourFixture, ShowPlacesTheSheetAndArmsTheRefresh) {
  sheets::SheetBehaviour b(Route(), link, steps);
  b.Show();
  EXPECT_FALSE(defer);
  EXPECT_EQ(b.Caption(), "TRASA - Profil: 1");
  EXPECT_EQ(b.Geometry().Top, 200);
  EXPECT_EQ(log, (std::vector<std::string>{"button 3 down", "place 3", "own show", "timer"}));
  EXPECT_FALSE(autoValues);
  b.RefreshTimer();
  EXPECT_TRUE(autoValues);
  EXPECT_EQ(log.back(), "own refresh");
}

TEST_F(SheetBehaviourFixture, SynchronisedPlacementAppliesTheStoredSize) {
  synchronised = true;
  const struct {
    int setting;
    int height;
    const char* button;
  } cases[] = {{0, 332, sheets::kExpandCaption}, {1, 768 - 180 - 25, sheets::kCollapseCaption}};
  for (const auto& c : cases) {
    sizeSetting = c.setting;
    sheets::SheetBehaviour b(Route(), link, steps);
    b.Show();
    EXPECT_EQ(b.Geometry().Left, 7) << c.setting;
    EXPECT_EQ(b.Geometry().Top, 180) << c.setting;
    EXPECT_EQ(b.Geometry().Height, c.height) << c.setting;
    EXPECT_EQ(b.CollapseButtonCaption(), c.button) << c.setting;
  }
}

TEST_F(SheetBehaviourFixture, CollapseAndExpandHeights) {
  const struct {
    int screen, top;
    int expanded, collapsed;
  } cases[] = {{768, 200, 543, 332}, {700, 200, 475, 250}, {600, 400, 250, 250}, {1080, 0, 1055, 332}};
  for (const auto& c : cases) {
    screenHeight = c.screen;
    sheets::SheetBehaviour b(Route(), link, steps);
    b.SetGeometry({0, c.top, 800, 332});
    b.ToggleCollapse();
    EXPECT_EQ(b.Geometry().Height, c.expanded) << c.screen << " " << c.top;
    EXPECT_EQ(b.CollapseButtonCaption(), sheets::kCollapseCaption);
    b.ToggleCollapse();
    EXPECT_EQ(b.Geometry().Height, c.collapsed) << c.screen << " " << c.top;
    EXPECT_EQ(b.CollapseButtonCaption(), sheets::kExpandCaption);
  }
}

TEST_F(SheetBehaviourFixture, ResizeKeepsTheWidthAndTheLeastHeight) {
  const struct {
    int forcedWidth;
    int width, height;
    int keptWidth, keptHeight;
  } cases[] = {{800, 500, 90, 800, 120}, {800, 1200, 400, 800, 400}, {0, 640, 119, 640, 120}, {0, 640, 120, 640, 120}};
  for (const auto& c : cases) {
    sheets::SheetTraits t = Route();
    t.ForcedWidth = c.forcedWidth;
    int resized = 0;
    steps.ResizeGrids = [&] { ++resized; };
    sheets::SheetBehaviour b(t, link, steps);
    b.Resize({3, 4, c.width, c.height});
    EXPECT_EQ(b.Geometry().Width, c.keptWidth);
    EXPECT_EQ(b.Geometry().Height, c.keptHeight);
    EXPECT_EQ(resized, 1);
  }
}

// Every data sheet keeps 800 pixels; its least height is its own. The views and the main window
// are free.
TEST(SheetSizeTest, EverySheetHasItsWidthAndLeastHeight) {
  const struct {
    int group, width, minHeight;
  } cases[] = {{1, 0, 0}, {2, 800, 120}, {3, 800, 120}, {4, 800, 120}, {5, 800, 165}, {6, 800, 250}, {9, 0, 0}};
  for (const auto& c : cases) {
    EXPECT_EQ(sheets::SheetSizeOfGroup(c.group).Width, c.width) << c.group;
    EXPECT_EQ(sheets::SheetSizeOfGroup(c.group).MinHeight, c.minHeight) << c.group;
  }
}

TEST_F(SheetBehaviourFixture, ActivationTakesTheGroupAndClosingGivesItBack) {
  desktopOpen = true;
  active = 2;
  sheets::SheetBehaviour b(Route(), link, steps);
  b.Activate();
  EXPECT_EQ(active, 3);
  EXPECT_EQ(previous, 2);
  EXPECT_EQ(log, (std::vector<std::string>{"collapse desktop", "close panels", "focus"}));
  b.Activate();  // again: the previous group stays the one before this sheet
  EXPECT_EQ(previous, 2);
  log.clear();
  b.Deactivate();
  EXPECT_EQ(log, std::vector<std::string>{"cancel edit"});
  log.clear();
  b.Close();
  EXPECT_EQ(active, 2);
  EXPECT_EQ(log, (std::vector<std::string>{"button 3 up", "release 3", "refocus"}));
}

TEST_F(SheetBehaviourFixture, ClosingAnInactiveSheetLeavesTheActiveGroup) {
  active = 4;
  previous = 2;
  sheets::SheetBehaviour b(Route(), link, steps);
  b.Close();
  EXPECT_EQ(active, 4);
}

TEST_F(SheetBehaviourFixture, PageTipComesWithTheChangeAfterTheGivenCount) {
  for (int after : {50, 3}) {
    sheets::SheetTraits t = Route();
    t.TipAfterChanges = after;
    sheets::SheetBehaviour b(t, link, steps);
    shell.ClearCalls();
    for (int i = 0; i < after; ++i) b.PageChanged();
    EXPECT_FALSE(shell.HintStripShown()) << after;
    EXPECT_EQ(b.PageChanges(), after);
    log.clear();
    b.PageChanged();
    EXPECT_TRUE(shell.HintStripShown()) << after;
    EXPECT_EQ(shell.HintStripKind(), ui::kHintAdvice);
    EXPECT_EQ(shell.HintStripText(), sheets::kPageKeysTip);
    EXPECT_EQ(b.PageChanges(), 0);
    EXPECT_EQ(log, (std::vector<std::string>{"cancel insert", "focus", "take focus"}));
    // Counting starts again: the next change hides the tip and shows nothing.
    b.PageChanged();
    EXPECT_FALSE(shell.HintStripShown());
  }
}

TEST_F(SheetBehaviourFixture, ShowAndCloseRestartTheCount) {
  sheets::SheetBehaviour b(Route(), link, steps);
  for (int i = 0; i < 30; ++i) b.PageChanged();
  b.Close();
  EXPECT_EQ(b.PageChanges(), 0);
  for (int i = 0; i < 30; ++i) b.PageChanged();
  b.Show();
  EXPECT_EQ(b.PageChanges(), 0);
  for (int i = 0; i < 30; ++i) b.PageChanged();
  EXPECT_FALSE(shell.HintStripShown());
}

TEST(SheetQuestionsTest, TheSidewaysSwitchTurnsZeroOnAndEverythingElseOff) {
  const struct {
    int in, out;
  } cases[] = {{0, 1}, {1, 0}, {5, 0}, {-1, 0}};
  for (const auto& c : cases) EXPECT_EQ(sheets::ToggledSidewaysSwitch(c.in), c.out) << c.in;
}

TEST(SheetQuestionsTest, CopyQuestionsNameTheirDirectionAndTakeOnlyYes) {
  const struct {
    bool up;
    ui::TModalAnswer answer;
    const char* line1;
    bool result;
  } cases[] = {{true, ui::TModalAnswer::Yes, "Kopiowanie w górę (do końca poprzedniej wartości).", true},
               {true, ui::TModalAnswer::No, "Kopiowanie w górę (do końca poprzedniej wartości).", false},
               {false, ui::TModalAnswer::Yes, "Kopiowanie w dół (do końca następnej wartości).", true},
               {false, ui::TModalAnswer::No, "Kopiowanie w dół (do końca następnej wartości).", false}};
  for (const auto& c : cases) {
    ui::HeadlessShell sh;
    ui::ScopedShell scoped(sh);
    sh.QueueAnswer(c.answer);
    EXPECT_EQ(c.up ? sheets::ConfirmCopyUp() : sheets::ConfirmCopyDown(), c.result) << c.line1;
    ASSERT_EQ(sh.Calls().size(), 1u);
    EXPECT_EQ(sh.Calls()[0].caption, "Uwaga !");
    EXPECT_EQ(sh.Calls()[0].line1, c.line1);
    EXPECT_EQ(sh.Calls()[0].line2, "Kontynuować ?");
  }
}

}  // namespace
