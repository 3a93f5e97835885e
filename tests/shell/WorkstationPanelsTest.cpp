// The workstation panels: the values each control stores, the autosave minutes and timer, the
// placement panel's synchronisation switch, the about panel, and the busy panel's click.
#include "shell/WorkstationPanels.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

#include "MainFormFixture.h"

namespace {

using shell::WorkstationPanel;

// Checks what the workstation panels' controls store and show. The first three tests run the plain
// rule functions over small tables of values. The others start the program through the fixture,
// call a panel's handlers directly, and read the outcome back from the Config row, the layout
// table, the control states and the host's timers and counters. Panels are shown with FormShow
// before their handlers are called. BusyFlag and the session's action depth are shared by the
// whole program, so several tests also check how a handler leaves them.
TEST(WorkstationPanelRulesTest, AutosaveMinutesAreLimitedToAnHour) {
  const struct {
    int typed, stored;
  } cases[] = {{75, 60}, {60, 60}, {59, 59}, {1, 1}, {0, 0}, {-3, 0}};
  for (const auto& c : cases) EXPECT_EQ(shell::StoredAutosaveMinutes(c.typed), c.stored) << c.typed;
}

// A stored number need not be one the control can show. A check box is ticked by one exact value,
// not by any non-zero one, and a radio group answers -1, no item chosen, for a number it has no
// item for: F8 shows 1 as item 1, but 2 as -1.
TEST(WorkstationPanelRulesTest, StoredValuesShowAsTheControlsRead) {
  const auto& checks = shell::SettingsPanelChecks();
  // The box is looked up by its field name, so its place in the list may change; checks.front()
  // below does depend on the order and needs a box ticked by 1.
  const auto w5 = std::find_if(checks.begin(), checks.end(), [](const auto& c) { return std::string(c.Field) == "W5"; });
  ASSERT_NE(w5, checks.end());
  // W5 keeps the work tables only at 2: a 1 (or anything else) shows unticked.
  EXPECT_TRUE(shell::CheckShownTicked(*w5, 2));
  EXPECT_FALSE(shell::CheckShownTicked(*w5, 1));
  EXPECT_FALSE(shell::CheckShownTicked(*w5, 0));
  EXPECT_TRUE(shell::CheckShownTicked(checks.front(), 1));
  EXPECT_FALSE(shell::CheckShownTicked(checks.front(), 2));

  const auto& radios = shell::PlacementPanelRadios();
  const struct {
    const char* field;
    int stored, shown;
  } cases[] = {{"T2", 0, 0}, {"T2", 2, 2}, {"T2", 3, -1}, {"T8", -1, -1}, {"F7", 2, 2},
               {"F8", 1, 1}, {"F8", 2, -1}, {"F10", 2, -1}, {"F10", 0, 0}};
  for (const auto& c : cases) {
    const auto r = std::find_if(radios.begin(), radios.end(), [&](const auto& x) { return std::string(x.Field) == c.field; });
    ASSERT_NE(r, radios.end()) << c.field;
    EXPECT_EQ(shell::RadioShownItem(*r, c.stored), c.shown) << c.field << " " << c.stored;
  }
}

TEST(WorkstationPanelRulesTest, PanelsStandSideBySideUnderTheToolBar) {
  const struct {
    WorkstationPanel panel;
    int left;
  } cases[] = {{WorkstationPanel::Settings, 105}, {WorkstationPanel::Placement, 310}, {WorkstationPanel::About, 565}};
  for (const auto& c : cases) {
    // The panel's left edge is counted from the first argument and its top from the sum of the
    // other two plus 22: here Settings starts at 100 + 5 and every panel's top is 152.
    const shell::PanelPlace at = shell::WorkstationPanelPlace(c.panel, 100, 40, 90);
    EXPECT_EQ(at.Left, c.left);
    EXPECT_EQ(at.Top, 40 + 90 + 22);
  }
}

// ---- the panels in a running program

class WorkstationPanelsTest : public shelltest::MainFormFixture {
 protected:
  // The base fixture must be set up before Start, and each test body then finds the program
  // running.
  void SetUp() override {
    MainFormFixture::SetUp();
    Start();
  }
  // Moves the shared Config cursor to its first row before reading, so the answer does not depend
  // on where a handler left it.
  int Field(const char* name) {
    P().DMC->Config.First();
    return static_cast<int>(P().DMC->Config.FieldByName(name).AsInteger());
  }
  // Writes straight to the row, past the panels' handlers, so a test can choose the stored state a
  // panel finds when it is shown.
  void SetField(const char* name, int value) {
    tables::Cursor& c = P().DMC->Config;
    c.First();
    c.Edit();
    c.FieldByName(name).SetInteger(value);
    c.Post();
  }
  // Opens the layout table just for this read and closes it again; an empty table reads as 0.
  int StoredLayout(const char* field) {
    tables::Cursor& c = P().DMT->Wymiary;
    c.Open();
    c.First();
    const int v = c.IsEmpty() ? 0 : static_cast<int>(c.FieldByName(field).AsInteger());
    c.Close();
    return v;
  }
};

TEST_F(WorkstationPanelsTest, CheckBoxesStoreTheirOwnValues) {
  shell::TFormPanel1 panel(P(), *form);
  std::vector<bool> platformHints;
  panel.SetPlatformHints = [&](bool on) { platformHints.push_back(on); };
  panel.FormShow();
  const auto& c = ctl::FormPanel1;
  const struct {
    ui::ControlId control;
    const char* field;
    int ticked, unticked;
  } cases[] = {{c.DBCBPodpowiedzi, "P1", 1, 0}, {c.DBCBHint, "P2", 1, 0}, {c.DBCBInfo, "P3", 1, 0},
               {c.DBCBAlert, "P4", 1, 0},       {c.DBCBBackup, "W4", 1, 0}, {c.DBCBW5, "W5", 2, 1}};
  for (const auto& k : cases) {
    SCOPED_TRACE(k.field);
    panel.CheckClick(k.control, true);
    EXPECT_EQ(Field(k.field), k.ticked);
    panel.CheckClick(k.control, false);
    EXPECT_EQ(Field(k.field), k.unticked);
    EXPECT_FALSE(P().Controls.Checked(k.control));
    // Each click must close the action it opened, or the session would still count a write as
    // under way.
    EXPECT_EQ(P().Session.ActionDepth(), 0);
  }
  // Only "Podpowiedzi" reaches the platform's hints, at once.
  EXPECT_EQ(platformHints, (std::vector<bool>{true, false}));

  // Showing the panel again reads back what was stored.
  SetField("W5", 2);
  // The loop left W5 at 1 and P3 at 0, both shown unticked, so the ticks expected below can come
  // only from FormShow reading the row again.
  SetField("P3", 1);
  panel.FormShow();
  EXPECT_TRUE(P().Controls.Checked(c.DBCBW5));
  EXPECT_TRUE(P().Controls.Checked(c.DBCBInfo));
}

TEST_F(WorkstationPanelsTest, AutosaveMinutesDriveTheTimerAtOnce) {
  shell::TFormPanel1 panel(P(), *form);
  panel.FormShow();
  const auto& c = ctl::FormPanel1;
  // The rows switch between on and off, so each one has to start or stop the timer and not just
  // find it in the right state.
  const struct {
    int typed, stored;
    bool labelOn;
  } cases[] = {{75, 60, true}, {0, 0, false}, {5, 5, true}, {-2, 0, false}};
  for (const auto& k : cases) {
    SCOPED_TRACE(k.typed);
    panel.SpinEdit1Change(k.typed);
    EXPECT_EQ(Field("W1"), k.stored);
    // The box shows the stored minutes, not the typed ones.
    EXPECT_EQ(P().Controls.Text(c.SpinEdit1), std::to_string(k.stored));
    EXPECT_EQ(P().Controls.Enabled(c.LAutoZapis), k.labelOn);
    EXPECT_EQ(host.TimerActive(shell::MainTimer::Autosave), k.stored > 0);
    if (k.stored > 0) {
      // The interval is in milliseconds: 75 typed is stored as 60 and gives 60 * 60000 = 3600000.
      EXPECT_EQ(host.timers[shell::MainTimer::Autosave], k.stored * 60000);
    }
    EXPECT_EQ(form->AutosaveWasOn, k.stored > 0);
    EXPECT_FALSE(P().BusyFlag);
  }
  // While the program is busy nothing is written, but the timer still follows the stored minutes.
  panel.SpinEdit1Change(10);
  P().BusyFlag = true;
  panel.SpinEdit1Change(30);
  // The handler must not clear a flag that someone else raised.
  EXPECT_TRUE(P().BusyFlag);
  P().BusyFlag = false;
  EXPECT_EQ(Field("W1"), 10);
  EXPECT_EQ(host.timers[shell::MainTimer::Autosave], 10 * 60000);

  EXPECT_TRUE(shell::TFormPanel1::SpinEdit1KeyDown(45));
  EXPECT_FALSE(shell::TFormPanel1::SpinEdit1KeyDown(46));
}

TEST_F(WorkstationPanelsTest, RadioGroupsStoreTheirItem) {
  shell::TFormPanel2 panel(P(), *form);
  panel.FormShow();
  const auto& c = ctl::FormPanel2;
  const struct {
    ui::ControlId control;
    const char* field;
    int item;
  } cases[] = {{c.DBRSiec, "T2", 2},  {c.DBRTrasa, "T3", 1},   {c.DBROdcinki, "T4", 0},
               {c.DBRObiekty, "T5", 2}, {c.DBRGeologia, "T6", 1}, {c.DBRPlan, "T7", 2},
               {c.DBRProfil, "T8", 1},  {c.DBRTabel, "F7", 2},  {c.DBRRozmiar, "F8", 1},
               {c.DBRRozmiarCfg, "F10", 1}};
  for (const auto& k : cases) {
    SCOPED_TRACE(k.field);
    panel.RadioClick(k.control, k.item);
    EXPECT_EQ(Field(k.field), k.item);
    EXPECT_EQ(P().Controls.ItemIndex(k.control), k.item);
  }
  // An item a group does not have writes nothing.
  panel.RadioClick(c.DBRRozmiar, 2);
  // The loop stored 1 here, so a written 2 would show.
  EXPECT_EQ(Field("F8"), 1);
}

TEST_F(WorkstationPanelsTest, ShowingThePlacementPanelOnlySetsTheEnabling) {
  const auto& c = ctl::FormPanel2;
  // A new panel is made for each stored value, so the enabling comes from T1 and not from the
  // round before.
  for (int t1 : {0, 1}) {
    SCOPED_TRACE(t1);
    SetField("T1", t1);
    const int closedBefore = host.groupWindowsClosed;
    shell::TFormPanel2 panel(P(), *form);
    panel.FormShow();
    EXPECT_EQ(Field("T1"), t1);
    // Filling the switch must not run its click handler, which closes the group windows.
    EXPECT_EQ(host.groupWindowsClosed, closedBefore);
    EXPECT_FALSE(P().BusyFlag);
    EXPECT_EQ(P().Controls.Checked(c.CBoxSynchro), t1 == 1);
    EXPECT_EQ(P().Controls.Enabled(c.DBRSiec), t1 == 1);
    EXPECT_EQ(P().Controls.Enabled(c.DBRRozmiarCfg), t1 == 1);
    // Form access and the restore box stay usable either way.
    EXPECT_TRUE(P().Controls.Enabled(c.DBRTabel));
    EXPECT_TRUE(P().Controls.Enabled(c.DBCBMonitor));
  }
}

TEST_F(WorkstationPanelsTest, SwitchingSynchronisationSavesPositionsOnlyWhenLeavingFreePlacement) {
  const auto& c = ctl::FormPanel2;
  const struct {
    int t1Before;
    bool tick;
    bool positionsSaved;
  } cases[] = {{1, false, false}, {0, true, true}};
  for (const auto& k : cases) {
    SCOPED_TRACE(k.t1Before);
    SetField("T1", k.t1Before);
    shell::TFormPanel2 panel(P(), *form);
    panel.FormShow();
    const int storedLeft = StoredLayout("TF31");
    // Moves the sheet 37 away from its stored place; without the difference a saved position could
    // not be told from an untouched one.
    host.sheet.Left = storedLeft + 37;
    const int closedBefore = host.groupWindowsClosed;
    // The click handler takes no argument, so the box has to hold its new state before the call.
    P().Controls.SetChecked(c.CBoxSynchro, k.tick);
    panel.CBoxSynchroClick();
    EXPECT_EQ(Field("T1"), k.tick ? 1 : 0);
    // Unticking from T1 = 1 leaves the stored place alone; ticking from T1 = 0 stores the shifted
    // one.
    EXPECT_EQ(StoredLayout("TF31"), k.positionsSaved ? storedLeft + 37 : storedLeft);
    EXPECT_EQ(host.groupWindowsClosed, closedBefore + 1);
    EXPECT_EQ(P().Controls.Enabled(c.DBRPlan), k.tick);
    EXPECT_FALSE(P().BusyFlag);
  }
}

TEST_F(WorkstationPanelsTest, RestoreBoxAndSaveButton) {
  shell::TFormPanel2 panel(P(), *form);
  panel.FormShow();
  panel.DBCBMonitorClick(true);
  EXPECT_EQ(Field("T10"), 1);
  panel.DBCBMonitorClick(false);
  EXPECT_EQ(Field("T10"), 0);
  EXPECT_EQ(P().Session.ActionDepth(), 0);

  host.sheet.Left = 222;
  panel.SBZerowanieClick();
  EXPECT_EQ(StoredLayout("TF31"), 222);
  bool hinted = false;
  // Searches all recorded calls, since the hint need not be the last one, and matches part of the
  // line.
  for (const ui::ShellCall& call : shell.Calls())
    if (call.kind == ui::ShellCall::Kind::ShowHintStrip && call.line1.find(shell::kLayoutSavedHint) != std::string::npos)
      hinted = true;
  EXPECT_TRUE(hinted);
}

TEST_F(WorkstationPanelsTest, AboutPanelShowsTheProgramsTitleVersionAndDate) {
  shell::TFormPanel3 panel(P(), *form);
  panel.FormShow();
  const auto& c = ctl::FormPanel3;
  EXPECT_EQ(P().Controls.Text(c.LabelPP), form->ProgramTitle);
  EXPECT_EQ(P().Controls.Text(c.Numer), P().VersionText);
  // Without this, an empty label would match an empty version and the check above would prove
  // nothing.
  EXPECT_FALSE(P().VersionText.empty());
  EXPECT_EQ(P().Controls.Text(c.Data), form->ReleaseDate);
}

TEST_F(WorkstationPanelsTest, BusyPanelClearsALeftOverFlagButNotAWriteUnderWay) {
  P().BusyFlag = true;
  form->ShowBusyPanel();
  {
    // Keeps an action open until the closing brace, so the first click meets a write under way and
    // is refused; the second comes after the scope has ended and clears both the flag and the
    // panel.
    tables::Session::ActionScope writing(P().Session);
    EXPECT_FALSE(shell::BusyPanelClick(P(), *form));
    EXPECT_TRUE(P().BusyFlag);
    EXPECT_TRUE(host.busy);
  }
  EXPECT_TRUE(shell::BusyPanelClick(P(), *form));
  EXPECT_FALSE(P().BusyFlag);
  EXPECT_FALSE(host.busy);
}

}  // namespace
