/*
 * Drives the shared sheet behaviour, the size table and the copy and switch helpers with no real
 * window. The fixture fills two sets of callbacks, one standing for the main window and one for
 * the sheet, and nearly all of them append a word to one shared log. A test builds a behaviour
 * from traits and those callbacks, calls it, then compares the log, so the order of the steps is
 * checked as well as their presence. Hints and questions are read back from a headless shell.
 */
#include "sheets/SheetBehaviour.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/ui/HeadlessShell.h"

namespace {

// A main window and a sheet that record what the shared behaviour asks of them.
struct SheetBehaviourFixture : ::testing::Test {
  ui::HeadlessShell shell;
  // Must stay below shell: members are built in declaration order and destroyed in reverse, so the
  // shell outlives the scope that refers to it.
  ui::ScopedShell scoped{shell};
  std::vector<std::string> log;
  // defer starts true and autoValues false, the opposite of what the show and refresh test expects
  // at its end, so those checks pass only if the link was really called.
  bool defer = true, autoValues = false, desktopOpen = false, helpOn = false;
  sheets::SheetShellLink link;
  sheets::SheetSteps steps;

  // The callbacks capture this, so they are valid only while the fixture of the running test
  // lives. GoogleTest builds a new fixture for each test, which also gives each one an empty log.
  void SetUp() override {
    link.SetDeferRecalc = [this](bool on) { defer = on; };
    link.SetShowAutoValues = [this](bool on) { autoValues = on; };
    link.FormatGroupCaption = [](std::string_view w) { return std::string(w) + " - Profil: 1"; };
    link.DesktopOpen = [this] { return desktopOpen; };
    link.CollapseDesktop = [this] { log.push_back("collapse desktop"); };
    link.HelpCalloutsOpen = [this] { return helpOn; };
    // The argument goes into the log, so an expected "close config 0" also fixes the value that
    // activation passes.
    link.CloseConfigWindows = [this](int except) { log.push_back("close config " + std::to_string(except)); };
    link.CloseSettingsPanels = [this] { log.push_back("close panels"); };
    link.RepaintGroupGrids = [this] { log.push_back("repaint groups"); };
    steps.Focus = [this] { log.push_back("focus"); };
    steps.SetHelpSheet = [this] { log.push_back("help sheet"); };
    steps.CancelPendingEdit = [this] { log.push_back("cancel edit"); };
    steps.CancelPendingInsert = [this] { log.push_back("cancel insert"); };
    steps.StartRefreshTimer = [this] { log.push_back("timer"); };
    steps.OnShow = [this] { log.push_back("own show"); };
    steps.OnRefresh = [this] { log.push_back("own refresh"); };
    steps.OnClose = [this] { log.push_back("own close"); };
    steps.TakeFocus = [this] { log.push_back("take focus"); };
  }
  // Returns a fresh value on each call, so a test can change a trait, such as the tip count,
  // without touching the others.
  sheets::SheetTraits Route() {
    sheets::SheetTraits t;
    t.Group = 3;
    t.CaptionWord = "TRASA";
    return t;
  }
};

TEST_F(SheetBehaviourFixture, ShowCaptionsTheSheetAndArmsTheRefresh) {
  sheets::SheetBehaviour b(Route(), link, steps);
  b.Show();
  EXPECT_FALSE(defer);
  EXPECT_EQ(b.Caption(), "TRASA - Profil: 1");
  EXPECT_EQ(log, (std::vector<std::string>{"own show", "timer"}));
  // Automatic values are still off after Show; they come on only when the refresh timer fires,
  // which the test does by hand.
  EXPECT_FALSE(autoValues);
  b.RefreshTimer();
  EXPECT_TRUE(autoValues);
  EXPECT_EQ(log.back(), "own refresh");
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

// Activating a sheet collapses an open desktop first and, while help is on, closes the
// configuration windows, so that only the sheet's own callouts stand; the settings panels go
// whatever the state.
TEST_F(SheetBehaviourFixture, ActivationCollapsesTheDesktopAndWithHelpOnClosesTheConfigurationWindows) {
  const struct {
    bool desktopOpen, helpOn;
    std::vector<std::string> steps;
  } cases[] = {
      {false, false, {"close panels", "focus", "help sheet"}},
      {true, false, {"collapse desktop", "close panels", "focus", "help sheet"}},
      {false, true, {"close config 0", "close panels", "focus", "help sheet"}},
      {true, true, {"collapse desktop", "close config 0", "close panels", "focus", "help sheet"}},
  };
  // The two flags are read through the link callbacks, so setting the fixture's fields is enough
  // to change what the behaviour sees.
  for (const auto& c : cases) {
    desktopOpen = c.desktopOpen;
    helpOn = c.helpOn;
    log.clear();
    sheets::SheetBehaviour b(Route(), link, steps);
    b.Activate();
    EXPECT_EQ(log, c.steps) << c.desktopOpen << " " << c.helpOn;
  }
  log.clear();
  sheets::SheetBehaviour b(Route(), link, steps);
  b.Deactivate();
  EXPECT_EQ(log, std::vector<std::string>{"cancel edit"});
}

TEST_F(SheetBehaviourFixture, PageTipComesWithTheChangeAfterTheGivenCount) {
  for (int after : {50, 3}) {
    sheets::SheetTraits t = Route();
    t.TipAfterChanges = after;
    sheets::SheetBehaviour b(t, link, steps);
    shell.ClearCalls();
    // With a limit of 3, three changes leave the strip hidden and the count at 3; the fourth shows
    // the tip and puts the count back to 0.
    for (int i = 0; i < after; ++i) b.PageChanged();
    EXPECT_FALSE(shell.HintStripShown()) << after;
    EXPECT_EQ(b.PageChanges(), after);
    // Drops what the earlier changes logged, so the list below holds only the steps of the change
    // that brings the tip.
    log.clear();
    b.PageChanged();
    EXPECT_TRUE(shell.HintStripShown()) << after;
    EXPECT_EQ(shell.HintStripKind(), ui::kHintAdvice);
    EXPECT_EQ(shell.HintStripText(), sheets::kPageKeysTip);
    EXPECT_EQ(b.PageChanges(), 0);
    EXPECT_EQ(log, (std::vector<std::string>{"help sheet", "cancel insert", "focus", "take focus"}));
    // Counting starts again: the next change hides the tip and shows nothing.
    b.PageChanged();
    EXPECT_FALSE(shell.HintStripShown());
  }
}

TEST_F(SheetBehaviourFixture, ShowAndCloseRestartTheCount) {
  sheets::SheetBehaviour b(Route(), link, steps);
  // Each run of 30 gives the count something to lose, so the zeros after Close and after Show
  // prove that each of them resets it.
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
    // The answer is queued before the call, because the question returns its result at once and
    // nobody is there to press a button.
    sh.QueueAnswer(c.answer);
    EXPECT_EQ(c.up ? sheets::ConfirmCopyUp() : sheets::ConfirmCopyDown(), c.result) << c.line1;
    // An assertion that stops the test, since the lines below index the first call and would read
    // past an empty list.
    ASSERT_EQ(sh.Calls().size(), 1u);
    EXPECT_EQ(sh.Calls()[0].caption, "Uwaga !");
    EXPECT_EQ(sh.Calls()[0].line1, c.line1);
    EXPECT_EQ(sh.Calls()[0].line2, "Kontynuować ?");
  }
}

}  // namespace
