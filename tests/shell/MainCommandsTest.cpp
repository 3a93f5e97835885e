// The main window's command set: one key per command, the group keys the group buttons own, which
// commands are live, and the handlers of Esc, F12, Alt+P, Ctrl+/ and Ctrl+Tab.
#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string_view>
#include <utility>

#include "MainFormFixture.h"
#include "data/ControlNames.h"
#include "data/MainCursorSet.h"
#include "platform/ui/HeadlessShell.h"
#include "shell/MainCommands.h"
#include "shell/WindowGroups.h"

namespace shelltest {
namespace {

using shell::MainCommand;
using shell::MainCommandEntry;

// KeysBoundTwice returns the clashing keys as text, so comparing it with an empty vector makes a
// failure print which keys clash. The set gives the same check for item names: insert reports
// false in `second` when the name is already there.
TEST(MainCommandTableTest, NoKeyIsBoundTwiceAndEveryItemIsListedOnce) {
  EXPECT_EQ(shell::KeysBoundTwice(shell::MainCommandTable()), std::vector<std::string>{});
  std::set<std::string> items;
  for (const MainCommandEntry& e : shell::MainCommandTable()) EXPECT_TRUE(items.insert(e.Item).second) << e.Item;

  // The check sees one key however its modifiers are written.
  const struct {
    const char *a, *b;
    bool same;
  } cases[] = {{"Ctrl+Shift+P", "Shift+Ctrl+P", true}, {"shift+alt+backspace", "Alt+Shift+Backspace", true},
               {"Ctrl+F1", "F1", false},           {"Ctrl+/", "Ctrl+/", true},
               {"Alt+Backspace", "Shift+Alt+Backspace", false}};
  // Each pair goes into a table of two entries that share command, owner and scope, so the
  // spelling of the keys alone decides the result. "Ctrl+Shift+P" and "Shift+Ctrl+P" give one
  // clash, while "Ctrl+F1" and "F1" give none because the modifiers differ.
  for (const auto& c : cases) {
    const std::vector<MainCommandEntry> two = {{MainCommand::Taken, "A", c.a, shell::KeyOwner::Commands,
                                                shell::KeyScope::MainWindow, true},
                                               {MainCommand::Taken, "B", c.b, shell::KeyOwner::Commands,
                                                shell::KeyScope::MainWindow, true}};
    // A clash counts once per key, not once per command holding it: two entries on one key give
    // size 1, not 2.
    EXPECT_EQ(shell::KeysBoundTwice(two).size(), c.same ? 1u : 0u) << c.a << " / " << c.b;
  }
}

TEST(MainCommandTableTest, TheGroupKeysAreTheGroupButtonsOwn) {
  const struct {
    MainCommand command;
    int group;
  } cases[] = {{MainCommand::GroupNetwork, 2}, {MainCommand::GroupRoute, 3},   {MainCommand::GroupSegments, 4},
               {MainCommand::GroupObjects, 5}, {MainCommand::GroupBoreholes, 6}, {MainCommand::PlanButton, 9},
               {MainCommand::ProfileButton, 10}};
  for (const auto& c : cases) {
    const MainCommandEntry* e = shell::FindMainCommand(c.command);
    // Must stop the test here, since the lines below read through the pointer.
    ASSERT_NE(e, nullptr) << c.group;
    // Compares the characters, not the pointers, so the table may hold its own copy of the key
    // text as long as it reads the same as the group button's.
    EXPECT_STREQ(e->Key, shell::GroupKey(c.group));
    EXPECT_EQ(e->Owner, shell::KeyOwner::GroupButtons) << e->Item;
  }
  // The other direction, over the whole table: an entry added later under the group buttons'
  // ownership must have program scope too, even if it is not in the cases above.
  for (const MainCommandEntry& e : shell::MainCommandTable()) {
    if (e.Owner == shell::KeyOwner::GroupButtons) {
      EXPECT_EQ(e.Scope, shell::KeyScope::Program) << e.Item;
    }
  }
}

class MainCommandsTest : public MainFormFixture {
 protected:
  // The order matters: the base makes the data folder and settings, Start builds the program and
  // the form, and only then is there a form for the commands to be built on. The calls recorded
  // during the start are dropped last, so that each test sees only its own boxes.
  void SetUp() override {
    MainFormFixture::SetUp();
    Start();
    commands = std::make_unique<shell::TMainCommands>(*form);
    shell.ClearCalls();
  }
  // The commands were built on the form, so they go first; the base's TearDown destroys the form
  // and then the program.
  void TearDown() override {
    commands.reset();
    MainFormFixture::TearDown();
  }
  std::unique_ptr<shell::TMainCommands> commands;
};

TEST_F(MainCommandsTest, LaterWindowsStayDisabledAndTheRestorePointKeyStaysLive) {
  const struct {
    MainCommand command;
    // `enabled` is the answer expected with CommandsEnabled on, `whileBusy` with it off. Print is
    // false in both because ShowPrintWindow is not set here; the next test sets it and finds the
    // command live.
    bool enabled, whileBusy;
  } cases[] = {{MainCommand::Desktop, true, false},    {MainCommand::Save, true, false},
               {MainCommand::Cancel, true, false},     {MainCommand::RestorePoint, true, true},
               {MainCommand::Taken, true, true},       {MainCommand::HelpCallouts, false, false},
               {MainCommand::Collapse, true, false},  {MainCommand::DrawingConfig, false, false},
               {MainCommand::Print, false, false},     {MainCommand::FilesPopup, true, false},
               {MainCommand::Training, false, false}};
  for (const auto& c : cases) {
    const MainCommandEntry* e = shell::FindMainCommand(c.command);
    ASSERT_NE(e, nullptr);
    SCOPED_TRACE(e->Item);
    form->CommandsEnabled = true;
    EXPECT_EQ(commands->Enabled(c.command), c.enabled);
    form->CommandsEnabled = false;
    EXPECT_EQ(commands->Enabled(c.command), c.whileBusy);
  }
  // Run has to refuse by itself, without the caller asking Enabled first. Desktop is live with the
  // flag on, so the flag is what stops it here.
  form->CommandsEnabled = false;
  commands->Run(MainCommand::Desktop);
  EXPECT_EQ(commands->RunCount(), 0u) << "a disabled command runs nothing";
}

// The print commands open the print window once it is provided, each for its output.
TEST_F(MainCommandsTest, PrintCommandsOpenThePrintWindowForTheirOutput) {
  std::vector<int> opened;
  // The callback holds a reference to the local `opened`, while the commands live until TearDown,
  // so no print command may run after the test body ends. The outputs expected are 0 for Print, 1
  // for PrintCad and 2 for PrintText.
  commands->ShowPrintWindow = [&](int output) { opened.push_back(output); };
  form->CommandsEnabled = true;
  for (MainCommand c : {MainCommand::Print, MainCommand::PrintCad, MainCommand::PrintText}) {
    EXPECT_TRUE(commands->Enabled(c));
    commands->Run(c);
  }
  EXPECT_EQ(opened, (std::vector<int>{0, 1, 2}));
  form->CommandsEnabled = false;
  commands->Run(MainCommand::Print);
  EXPECT_EQ(opened.size(), 3u) << "not while the commands are off";
}

TEST_F(MainCommandsTest, RestorePointWithoutChangesShowsWhyAsAMessageHint) {
  // With the flag off the key still runs, but it saves no point: Position stays 0 and the hint is
  // shown. The next test begins from the same start with the flag on, and there the first press
  // saves point 1.
  form->CommandsEnabled = false;
  commands->Run(MainCommand::RestorePoint);
  EXPECT_EQ(shell.HintStripKind(), ui::kHintMessage);
  EXPECT_EQ(shell.HintStripText(), "Zapis punktu przywracania dostepny jest po wprowadzeniu zmian w projekcie.");
  EXPECT_EQ(form->Program().Restore.Position, 0);
}

TEST_F(MainCommandsTest, TheHistoryKeysSaveUndoAndRedoPoints) {
  data::Program& p = form->Program();
  form->CommandsEnabled = true;
  EXPECT_FALSE(commands->Enabled(MainCommand::Undo));
  EXPECT_FALSE(commands->Enabled(MainCommand::Redo));
  commands->Run(MainCommand::RestorePoint);
  EXPECT_EQ(p.Restore.Position, 1);
  EXPECT_EQ(shell.HintStripKind(), 0);
  // Nothing changed since point 1: the key says why no point is saved.
  commands->Run(MainCommand::RestorePoint);
  EXPECT_EQ(p.Restore.Position, 1);
  EXPECT_EQ(shell.HintStripKind(), ui::kHintMessage);
  p.SetDataModified(true);
  ASSERT_TRUE(commands->Enabled(MainCommand::Undo));
  // Undo with unsaved changes first keeps the present state as a point of its own, so that Redo
  // can return to it. From point 1 of 1 the history becomes "1/2", and Redo then moves it to
  // "2/2".
  commands->Run(MainCommand::Undo);
  EXPECT_EQ(data::HistoryText(p.Restore), "1/2");
  ASSERT_TRUE(commands->Enabled(MainCommand::Redo));
  commands->Run(MainCommand::Redo);
  EXPECT_EQ(data::HistoryText(p.Restore), "2/2");
  // Two RestorePoint runs, one Undo and one Redo: the press that only showed a hint counts as a
  // run as well.
  EXPECT_EQ(commands->RunCount(), 4u);
  EXPECT_EQ(commands->LastRun(), MainCommand::Redo);
  p.SetDataModified(false);
}

TEST_F(MainCommandsTest, DesktopProjectsAndAutoValues) {
  ASSERT_TRUE(host.desktopOpen);
  commands->Run(MainCommand::Desktop);
  EXPECT_FALSE(host.desktopOpen);
  commands->Run(MainCommand::Desktop);
  EXPECT_TRUE(host.desktopOpen);

  int focused = 0, repainted = 0;
  commands->FocusProjectGrid = [&] { ++focused; };
  commands->RepaintGroupGrids = [&] { ++repainted; };
  host.ShowDesktopStatus("a", "b");
  // The host logs one entry for a show and one for a hide, so the count is taken after the show
  // above, and the command must add exactly one more.
  const size_t statusCalls = host.status.size();
  commands->Run(MainCommand::Projects);
  EXPECT_EQ(focused, 1);
  EXPECT_EQ(host.status.size(), statusCalls + 1) << "the desktop status is hidden";

  // The starting value is read, not assumed; two runs must bring it back, with one repaint for
  // each run.
  const bool before = form->ShowAutoValues;
  commands->Run(MainCommand::AutoValues);
  EXPECT_NE(form->ShowAutoValues, before);
  commands->Run(MainCommand::AutoValues);
  EXPECT_EQ(form->ShowAutoValues, before);
  EXPECT_EQ(repainted, 2);
}

TEST_F(MainCommandsTest, TheBusyPanelClearsALeftBusyStateOnlyWhileNothingRuns) {
  // Set by hand with no command running, which stands for a busy state left behind.
  P().BusyFlag = true;
  form->ShowBusyPanel();
  ASSERT_TRUE(host.busy);
  // A click that comes through the box of a command still under way is refused.
  // The click comes while the drawing's wait notice is up.
  struct ClickingShell : ui::HeadlessShell {
    std::function<void()> click;
    void ShowWaitNotice(std::string_view a, std::string_view b, std::string_view c) override {
      HeadlessShell::ShowWaitNotice(a, b, c);
      // The exchange empties `click` before the call, so a further wait notice, even one raised
      // from within the click, does not click again.
      if (click) std::exchange(click, nullptr)();
    }
  } clicking;
  clicking.SetDataFolder(folder);
  // Both start at the value the checks below reject, so the test cannot pass if the wait notice
  // never came up.
  bool accepted = true, clicked = false;
  clicking.click = [&] { accepted = commands->BusyPanelClick(), clicked = true; };
  {
    ui::ScopedShell scopedClicking(clicking);
    P().Controls.SetText(ctl::Screen.ActiveForm, "PlanView");
    commands->Run(MainCommand::DrawProfile);
  }
  EXPECT_TRUE(clicked);
  EXPECT_FALSE(accepted);
  EXPECT_TRUE(P().BusyFlag);
  EXPECT_TRUE(host.busy);

  // The same click as before, but DrawProfile has returned by now, so it is accepted and clears
  // both the flag and the indicator.
  EXPECT_TRUE(commands->BusyPanelClick());
  EXPECT_FALSE(P().BusyFlag);
  EXPECT_FALSE(host.busy);
}

TEST_F(MainCommandsTest, EscCancelsPendingEditsHidesTheHintAndEndsTheDemonstration) {
  tables::Cursor& projects = P().DM->Projekty;
  ASSERT_TRUE(projects.Active());
  ASSERT_FALSE(projects.IsEmpty());
  projects.Edit();
  ASSERT_EQ(projects.State(), tables::DataSetState::Edit);
  // Everything Esc is expected to close is opened first; otherwise the checks after Run could pass
  // without it having done anything.
  for (ui::ControlId edit : {ctl::FormTrasa.EditXY, ctl::FormObiekty.EditXY}) P().Controls.SetVisible(edit, true);
  P().Controls.SetChecked(ctl::FormOdcinki.SBKatalog, true);
  P().Controls.SetVisible(ctl::FormOdcinki.Panel1, true);
  P().Controls.SetChecked(ctl::FormOdcinki.CBPobierz, true);
  ui::Shell().ShowHintStrip(ui::kHintTip, "x");
  commands->Run(MainCommand::Cancel);
  EXPECT_EQ(projects.State(), tables::DataSetState::Browse);
  EXPECT_FALSE(P().Controls.Visible(ctl::FormTrasa.EditXY)) << "the pasted-coordinates edits go";
  EXPECT_FALSE(P().Controls.Visible(ctl::FormObiekty.EditXY));
  EXPECT_FALSE(P().Controls.Checked(ctl::FormOdcinki.SBKatalog)) << "the catalogue closes";
  EXPECT_FALSE(P().Controls.Visible(ctl::FormOdcinki.Panel1));
  EXPECT_FALSE(P().Controls.Checked(ctl::FormOdcinki.CBPobierz));
  EXPECT_EQ(shell.HintStripKind(), 0);
  EXPECT_TRUE(Boxes().empty()) << "no question without a demonstration";

  const struct {
    ui::TModalAnswer answer;
    // The step expected afterwards: No leaves it at the 7 set below, Yes moves it to 100.
    int step;
  } cases[] = {{ui::TModalAnswer::No, 7}, {ui::TModalAnswer::Yes, 100}};
  for (const auto& c : cases) {
    shell.ClearCalls();
    form->DemoRunning = true;
    form->DemoStep = 7;
    // The headless shell answers boxes from its queue, so the answer has to be there before Run
    // raises the question.
    shell.QueueAnswer(c.answer);
    commands->Run(MainCommand::Cancel);
    // Boxes joins caption and first line with " / ", so the trailing separator means that the
    // first line is empty. ClearCalls at the top of the loop keeps the previous pass's question
    // out of the list.
    EXPECT_EQ(Boxes(), std::vector<std::string>{"Przerwanie prezentacji! / "});
    EXPECT_EQ(form->DemoStep, c.step);
    EXPECT_FALSE(form->DemoRunning) << "either answer ends the run";
  }
}

}  // namespace
}  // namespace shelltest
