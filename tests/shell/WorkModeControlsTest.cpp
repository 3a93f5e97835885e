// The main window's work-mode switches over the fixture's projects: what each writes, what it
// leaves alone while busy or locked, and the network kind's change with its defaults.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "../data/DataModulesFixture.h"
#include "data/ControlNames.h"
#include "data/DrawingConfig.h"
#include "data/RowFields.h"
#include "shell/WorkModeControls.h"

namespace {

namespace field = data::field;

class WorkModeControlsTest : public datatest::DataModulesFixture {
 protected:
  void SetUp() override {
    DataModulesFixture::SetUp();
    AddFixtureProjects();
    SelectMain(1, 1, 0, 0);
    LocateAux(1, 1, 0, 0);
    P().DP->RefreshProjectSummary();
  }
  tables::Cursor& Project() { return P().DM->Projekty; }
  // The project's drawing-configuration rows: row number and tag (Opis1).
  std::vector<std::string> DrawingRows(int project) {
    tables::Cursor c("probeRows");
    c.SetTable(P().WorkDb(), "Baza11.db");
    c.Open();
    std::vector<std::string> out;
    for (c.First(); !c.Eof(); c.Next())
      if (c.Fields(0).AsInteger() == project)
        out.push_back(std::to_string(c.Fields(1).AsInteger()) + ":" + c.Fields(field::Opis1).AsString());
    return out;
  }
  int Asked() {
    int n = 0;
    for (const ui::ShellCall& c : shell.Calls()) n += c.kind == ui::ShellCall::Kind::AskYesNo;
    return n;
  }
};

TEST_F(WorkModeControlsTest, ANetworkKindChangeTakesTheKindsDefaultsOrNothing) {
  ui::Controls& ui = P().Controls;
  const std::vector<std::string> before = DrawingRows(1);
  ASSERT_EQ(before.size(), size_t(data::kDrawingConfigRows));
  ASSERT_EQ(Project().Fields(field::Mb).AsFloat(), 0);

  // Declined: nothing changes and the box shows the stored kind again.
  ui.SetItemIndex(ctl::FormMain.CmBoxConfig, 1);
  shell.QueueAnswer(ui::TModalAnswer::No);
  shell::NetworkKindChanged(P());
  EXPECT_EQ(Asked(), 1);
  EXPECT_EQ(ui.ItemIndex(ctl::FormMain.CmBoxConfig), 0);
  EXPECT_EQ(Project().Fields(field::Mb).AsFloat(), 0);
  EXPECT_EQ(DrawingRows(1), before);

  // "Wodociąg": pressure flow at axis levels, and 29 rows of the kind's set in place of the old.
  ui.SetItemIndex(ctl::FormMain.CmBoxConfig, 1);
  shell.QueueAnswer(ui::TModalAnswer::Yes);
  shell::NetworkKindChanged(P());
  EXPECT_FALSE(P().BusyFlag);
  EXPECT_EQ(Project().Fields(field::Mb).AsFloat(), 1);
  EXPECT_EQ(Project().Fields(field::ODC).AsInteger(), 1);
  EXPECT_EQ(Project().Fields(field::Kt).AsFloat(), 1);
  const std::vector<std::string> after = DrawingRows(1);
  ASSERT_EQ(after.size(), size_t(data::kDrawingConfigRows));
  for (int r = 0; r < data::kDrawingConfigRows; ++r) {
    EXPECT_EQ(after[size_t(r)].substr(0, after[size_t(r)].find(':')), std::to_string(r));
    EXPECT_EQ(after[size_t(r)].find("dwg1-"), std::string::npos) << after[size_t(r)];
  }
  EXPECT_EQ(ui.ItemIndex(ctl::FormMain.CmBoxConfig), 1);
  EXPECT_EQ(ui.ItemIndex(ctl::FormMain.CmBoxSpadek), 1);
  EXPECT_EQ(DrawingRows(2).size(), size_t(data::kDrawingConfigRows));  // the other project keeps its own
  EXPECT_NE(DrawingRows(2).front().find("dwg2-"), std::string::npos);

  // Back to "Kanalizacja": gravity flow at invert levels.
  ui.SetItemIndex(ctl::FormMain.CmBoxConfig, 0);
  shell.QueueAnswer(ui::TModalAnswer::Yes);
  shell::NetworkKindChanged(P());
  EXPECT_EQ(Project().Fields(field::ODC).AsInteger(), 0);
  EXPECT_EQ(Project().Fields(field::Kt).AsFloat(), 0);
}

TEST_F(WorkModeControlsTest, ANetworkKindChangeThatCannotWriteItsRowsKeepsTheOldOnes) {
  const std::vector<std::string> before = DrawingRows(1);
  int posts = 0;
  P().DP->CfgDwgPom.BeforePost = [&](tables::Cursor&) {
    if (++posts == 5) throw std::runtime_error("disk full");
  };
  P().Controls.SetItemIndex(ctl::FormMain.CmBoxConfig, 2);
  shell.QueueAnswer(ui::TModalAnswer::Yes);
  EXPECT_THROW(shell::NetworkKindChanged(P()), std::runtime_error);
  P().DP->CfgDwgPom.BeforePost = nullptr;
  EXPECT_EQ(DrawingRows(1), before);
  // The project stays of its kind, and the box shows it.
  EXPECT_EQ(Project().Fields(field::Mb).AsFloat(), 0);
  EXPECT_EQ(Project().Fields(field::ODC).AsInteger(), 0);
  EXPECT_EQ(P().Controls.ItemIndex(ctl::FormMain.CmBoxConfig), 0);
  EXPECT_FALSE(P().BusyFlag);
}

// A project of one profile whose route is its first point alone: that point takes the kind's node.
TEST_F(WorkModeControlsTest, ALoneFirstPointTakesTheKindsNode) {
  SelectMain(2, 1, 0, 0);
  LocateAux(2, 1, 0, 0);
  tables::Cursor& route = P().DP->TrasaPom;
  {
    datatest::Busy busy(P());
    route.Refresh();
    route.Last();
    while (route.RecordCount() > 1) {
      route.Delete();
      route.Last();
    }
  }
  ASSERT_EQ(P().DP->ProfilePom.RecordCount(), 1);
  for (const auto& [kind, want] : {std::pair{1, ""}, std::pair{0, "Studnia"}}) {
    P().Controls.SetItemIndex(ctl::FormMain.CmBoxConfig, kind);
    shell.QueueAnswer(ui::TModalAnswer::Yes);
    shell::NetworkKindChanged(P());
    EXPECT_EQ(Project().Fields(field::Projekt).AsInteger(), 2);
    route.Refresh();
    route.First();
    ASSERT_EQ(route.RecordCount(), 1);
    EXPECT_EQ(route.Fields(field::Typ).AsString(), want) << kind;
  }
}

TEST_F(WorkModeControlsTest, SwitchesStoreTheirValueUnlessBusyOrLocked) {
  ui::Controls& ui = P().Controls;
  // The route model goes into the project row and the program follows it.
  ui.SetItemIndex(ctl::FormMain.RGModel, 1);
  shell::ProjectSwitchChanged(P(), shell::TProjectSwitch::RouteModel);
  EXPECT_EQ(Project().Fields(field::PZ).AsInteger(), 1);
  EXPECT_EQ(P().CarryOver.RouteModelSpatial, 1);
  ui.SetItemIndex(ctl::FormMain.CmBoxObliczenia, 1);
  shell::ProjectSwitchChanged(P(), shell::TProjectSwitch::Precision);
  EXPECT_EQ(Project().Fields(field::Az).AsFloat(), 1);
  // While the controls are being filled nothing is stored.
  ui.SetItemIndex(ctl::FormMain.CmBoxObliczenia, 0);
  {
    datatest::Busy busy(P());
    shell::ProjectSwitchChanged(P(), shell::TProjectSwitch::Precision);
  }
  EXPECT_EQ(Project().Fields(field::Az).AsFloat(), 1);

  // The slope direction only while "Konfiguracja" is checked.
  data::TDrawingConfig& cfg = *P().DrawingConfig;
  ui.SetItemIndex(ctl::FormMain.RG1401, 1);
  ui.SetChecked(ctl::FormMain.CBKonfiguracja, false);
  shell::SlopeDirectionClicked(P());
  EXPECT_EQ(cfg.OptionWords[14], 0);
  ui.SetChecked(ctl::FormMain.CBKonfiguracja, true);
  shell::SlopeDirectionClicked(P());
  EXPECT_EQ(cfg.OptionWords[14], 1);

  // Option word 11 from its switches.
  ui.SetChecked(ctl::FormMain.CB1103, true);
  shell::WorkOptionChanged(P(), shell::TWorkOption::AsBuilt);
  EXPECT_EQ(cfg.OptionWords[11] & (1 << 2), 1 << 2);
  ui.SetItemIndex(ctl::FormMain.CmBoxSp, 1);
  shell::WorkOptionChanged(P(), shell::TWorkOption::ProfileSlope);
  EXPECT_EQ(cfg.OptionWords[11] & (1 << 8), 1 << 8);
  EXPECT_EQ(shell.HintStripText().rfind("Spadek na profilu jest wyliczony", 0), 0u);
}

TEST_F(WorkModeControlsTest, KonfiguracjaUnlocksItsFourSwitches) {
  ui::Controls& ui = P().Controls;
  for (bool on : {true, false}) {
    ui.SetChecked(ctl::FormMain.CBKonfiguracja, on);
    shell::KonfiguracjaClicked(P());
    for (const ui::ControlId& id :
         {ctl::FormMain.CmBoxConfig, ctl::FormMain.CmBoxSiec, ctl::FormMain.CmBoxSpadek, ctl::FormMain.RG1401})
      EXPECT_EQ(ui.Enabled(id), on) << id.Name;
    EXPECT_TRUE(ui.Enabled(ctl::FormMain.CmBoxObliczenia));
  }
}

// Leaving a description edit posts the row the user changed, unless the program is filling the
// controls; the other cursors and the file's state follow.
TEST_F(WorkModeControlsTest, LeavingADescriptionEditPostsTheProjectRow) {
  tables::Cursor& row = Project();
  P().SetDataModified(false);
  row.Edit();
  row.Fields(field::Opis2).SetString("Opis zmieniony");
  {
    datatest::Busy busy(P());
    shell::ProjectDescriptionExit(P());
  }
  EXPECT_EQ(row.State(), tables::DataSetState::Edit);
  EXPECT_FALSE(P().File.DataModified);
  shell::ProjectDescriptionExit(P());
  EXPECT_EQ(row.State(), tables::DataSetState::Browse);
  EXPECT_TRUE(P().File.DataModified);
  EXPECT_FALSE(P().BusyFlag);
  P().DP->LocateProject(1);
  EXPECT_EQ(P().DP->ProjektyPom.Fields(field::Opis2).AsString(), "Opis zmieniony");
  // Left without a change: nothing to post.
  shell::ProjectDescriptionExit(P());
  EXPECT_EQ(row.State(), tables::DataSetState::Browse);
}

// Who enables what: the file label by the file's projects, the error recovery (and a file read's
// end) by its argument; "Konfiguracja" still guards its four switches.
TEST_F(WorkModeControlsTest, TheFileLabelAndTheRecoveryEnableTheSwitches) {
  ui::Controls& ui = P().Controls;
  const auto& m = ctl::FormMain;
  std::vector<bool> commands;
  P().Hooks.EnableMainCommands = [&](bool on) { commands.push_back(on); };
  auto guarded = [&] {
    int on = 0;
    for (const ui::ControlId& id : {m.CmBoxConfig, m.CmBoxSiec, m.CmBoxSpadek, m.RG1401}) on += ui.Enabled(id);
    return on;
  };
  auto edits = [&] {
    int on = 0;
    for (const ui::ControlId& id : {m.DBEditOpis1, m.DBEditOpis2, m.LabelOpis1, m.LabelOpis2}) on += ui.Enabled(id);
    return on;
  };
  const struct {
    bool konfiguracja;
    int call;  // 0 the file label, 1 recovery on, 2 off
    int guarded, precision, edits;
  } cases[] = {
      {true, 0, 4, 1, 0}, {false, 0, 0, 1, 0}, {true, 1, 4, 1, 4}, {false, 1, 0, 1, 4}, {true, 2, 0, 0, 0},
  };
  for (const auto& c : cases) {
    // Everything off first, so that each call shows what it enables.
    for (const ui::ControlId& id : {m.CmBoxConfig, m.CmBoxSiec, m.CmBoxSpadek, m.RG1401, m.CmBoxObliczenia,
                                    m.DBEditOpis1, m.DBEditOpis2, m.LabelOpis1, m.LabelOpis2})
      ui.SetEnabled(id, false);
    ui.SetChecked(m.CBKonfiguracja, c.konfiguracja);
    commands.clear();
    if (c.call == 0) shell::UpdateWorkModeEnabling(P());
    else shell::EnableWorkModeControls(P(), c.call == 1);
    const std::string what = std::to_string(c.call) + (c.konfiguracja ? " konfiguracja" : "");
    EXPECT_EQ(guarded(), c.guarded) << what;
    EXPECT_EQ(ui.Enabled(m.CmBoxObliczenia), c.precision == 1) << what;
    EXPECT_EQ(edits(), c.edits) << what;
    EXPECT_EQ(commands, c.call == 0 ? std::vector<bool>{} : std::vector<bool>{c.call == 1}) << what;
  }

  // A file without projects enables none of them.
  {
    datatest::Busy busy(P());
    while (!Project().IsEmpty()) {
      Project().First();
      Project().Delete();
    }
  }
  ui.SetChecked(m.CBKonfiguracja, true);
  shell::UpdateWorkModeEnabling(P());
  EXPECT_EQ(guarded(), 0);
  EXPECT_FALSE(ui.Enabled(m.CmBoxObliczenia));
}

}  // namespace
