// The work-mode switches shown from the project row, the crossing descriptions' hint and the
// question and report around a default set.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "DataModulesFixture.h"
#include "data/ControlNames.h"
#include "data/ProjectOptions.h"
#include "data/RowFields.h"

namespace {

using data::ProjectOptionView;
using data::TProjectOptionValues;
using data::TProjectOptionView;
namespace field = data::field;

TEST(ProjectOptions, SwitchesShowTheRowsValuesRoundedToWholeNumbers) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  // The eighth input is a scale and comes out as a list index: 100 gives 0, 250 gives 2, 5000
  // gives 6, and 9999.6 rounds to 10000 and gives 7. A scale that is not offered, such as 750, 0
  // or NaN, falls back to index 3. The ninth input comes out as text, so 99.5 reads "100" and NaN
  // leaves it empty.
  struct Case {
    const char* what;
    TProjectOptionValues in;
    TProjectOptionView want;
  } cases[] = {
      {"all zero", {}, {0, 0, 0, 0, 0, 0, 0, 3, "0"}},
      {"each switch on", {1, 3, 1, 1, 1, 1, 1, 100, 50}, {1, 3, 1, 1, 1, 1, 1, 0, "50"}},
      {"kind 7 is a sewer, scale 750 shows 1 : 500", {7, 4, 0, 0, 0, 0, 0, 750, 100}, {0, 0, 0, 0, 0, 0, 0, 3, "100"}},
      {"rounded first", {2.6, 0.6, 0.6, 0.4, 1.4, 0.5, 2, 9999.6, 99.5}, {3, 1, 1, 0, 1, 1, 1, 7, "100"}},
      {"negative and junk", {-1, nan, -5, nan, 1e300, -0.4, nan, nan, nan}, {0, 0, 0, 0, 0, 0, 0, 3, ""}},
      {"every offered scale", {0, 0, 0, 0, 0, 0, 0, 250, 10}, {0, 0, 0, 0, 0, 0, 0, 2, "10"}},
      {"", {0, 0, 0, 0, 0, 0, 0, 5000, 10}, {0, 0, 0, 0, 0, 0, 0, 6, "10"}},
  };
  for (const Case& c : cases) EXPECT_EQ(ProjectOptionView(c.in), c.want) << c.what;
}

// Bit 3 chooses the ending, "wymiar" when set and "opis" when clear. Bit 6 adds "oznaczenie" and
// bit 5 adds "oznaczenie profilu" before it. The eight rows cover every combination.
TEST(ProjectOptions, CrossingDescriptionHintByItsThreeBits) {
  struct Case {
    int bit3, bit6, bit5;
    const char* text;
  } cases[] = {
      {1, 1, 0, "Opis skrzyżowań obejmuje nazwę projektu, oznaczenie i wymiar odcinka"},
      {1, 1, 1, "Opis skrzyżowań obejmuje nazwę projektu, oznaczenie profilu, oznaczenie i wymiar odcinka"},
      {1, 0, 0, "Opis skrzyżowań obejmuje nazwę projektu i wymiar odcinka"},
      {1, 0, 1, "Opis skrzyżowań obejmuje nazwę projektu, oznaczenie profilu i wymiar odcinka"},
      {0, 1, 0, "Opis skrzyżowań obejmuje nazwę projektu, oznaczenie i opis odcinka"},
      {0, 1, 1, "Opis skrzyżowań obejmuje nazwę projektu, oznaczenie profilu, oznaczenie i opis odcinka"},
      {0, 0, 0, "Opis skrzyżowań obejmuje nazwę projektu i opis odcinka"},
      {0, 0, 1, "Opis skrzyżowań obejmuje nazwę projektu, oznaczenie profilu i opis odcinka"},
  };
  for (const Case& c : cases) {
    // Other bits of the word change nothing.
    const int32_t others = 0x7f07 & ~(1 << 3 | 1 << 5 | 1 << 6);
    // Shifts bind tighter than |, so each flag lands on its own bit: the first row gives 0x7f07 |
    // 0x08 | 0x40 = 0x7f4f.
    EXPECT_EQ(data::CrossingDescriptionHint(others | c.bit3 << 3 | c.bit6 << 6 | c.bit5 << 5), c.text);
  }
}

class ProjectOptionsTest : public datatest::DataModulesFixture {
 protected:
  void SetUp() override {
    DataModulesFixture::SetUp();
    AddFixtureProjects();
  }
  data::TDP& DP() { return *P().DP; }
  data::TDM& DM() { return *P().DM; }
  // Changes the row the Config cursor stands on, without moving it. In the tests below, P4 decides
  // whether ConfirmDefaultsTransfer asks.
  void Warnings(bool on) {
    tables::Cursor& c = P().DMC->Config;
    c.Edit();
    c.FieldByName("P4").SetInteger(on ? 1 : 0);
    c.Post();
  }
  // Gives the recorded calls of one kind as "caption|line1". Calls pile up until ClearCalls, so
  // clear them before counting the calls of a later step.
  std::vector<std::string> Shown(ui::ShellCall::Kind kind) {
    std::vector<std::string> out;
    for (const ui::ShellCall& call : shell.Calls())
      if (call.kind == kind) out.push_back(call.caption + "|" + call.line1);
    return out;
  }
};

TEST_F(ProjectOptionsTest, TheProjectSummaryShowsTheRowsSwitches) {
  // A water main of project 1 with pressure flow, axis levels and the spatial model.
  tables::Cursor& project = DM().Projekty;
  SelectMain(1, 1, 0, 0);
  {
    // The guard covers only the row edit and ends with this block, so the refresh below runs
    // outside it.
    datatest::Busy busy(P());
    project.Edit();
    project.Fields(field::Mb).SetFloat(1);
    project.Fields(field::ODC).SetInteger(1);
    project.Fields(field::Kt).SetFloat(1);
    project.Fields(field::PZ).SetInteger(1);
    project.Fields(field::X).SetFloat(2000);
    project.Fields(field::Y).SetFloat(200);
    project.Post();
  }
  LocateAux(1, 1, 0, 0);
  DP().RefreshProjectSummary();
  ui::Controls& ui = P().Controls;
  EXPECT_EQ(ui.ItemIndex(ctl::FormMain.CmBoxConfig), 1);
  EXPECT_EQ(ui.ItemIndex(ctl::FormMain.CmBoxSpadek), 1);
  EXPECT_EQ(ui.ItemIndex(ctl::FormMain.CmBoxSiec), 1);
  EXPECT_EQ(ui.ItemIndex(ctl::FormMain.CmBoxObliczenia), 0);
  EXPECT_EQ(ui.ItemIndex(ctl::FormMain.RGModel), 1);
  // The refresh also carries the spatial model switch over into the program's state, beyond
  // setting the control.
  EXPECT_EQ(P().CarryOver.RouteModelSpatial, 1);
  // The 2000 put into X is shown as its list index, whereas the 200 in Y is shown as plain text.
  EXPECT_EQ(ui.ItemIndex(ctl::ProfileView.CmBoxSkalaX), 5);
  EXPECT_EQ(ui.Text(ctl::ProfileView.SkalaY), "200");
  EXPECT_FALSE(P().BusyFlag);
}

TEST_F(ProjectOptionsTest, DefaultsTransferAsksOnlyWithWarningsOnAndReportsTheNetwork) {
  // Item 2 is what makes the report below name "sieci cieplnej".
  P().Controls.SetItemIndex(ctl::FormMain.CmBoxConfig, 2);
  Warnings(false);
  // Cleared first, so that the flag found set below can only come from the report.
  P().SetDataModified(false);
  // With warnings off the answer is true at once, and no reply needs to be queued.
  EXPECT_TRUE(data::ConfirmDefaultsTransfer(P(), true, "PARAMETRY"));
  EXPECT_TRUE(Shown(ui::ShellCall::Kind::AskYesNo).empty());
  data::ReportDefaultsTransfer(P(), true, "PARAMETRY");
  EXPECT_TRUE(P().File.DataModified);
  ASSERT_EQ(Shown(ui::ShellCall::Kind::ShowHintStrip).size(), 1u);
  EXPECT_EQ(shell.HintStripText(), "Wartości konfiguracyjne: PARAMETRY pobrane zostały z zestawu dla sieci cieplnej.");

  Warnings(true);
  // Drops the calls of the first half, so the list compared below holds just the two questions.
  shell.ClearCalls();
  shell.QueueAnswer(ui::TModalAnswer::No);
  // The flag gives the direction: false saves the current settings as defaults, true replaces them
  // with the defaults. The queued No makes the result false.
  EXPECT_FALSE(data::ConfirmDefaultsTransfer(P(), false, "PLAN"));
  shell.QueueAnswer(ui::TModalAnswer::Yes);
  EXPECT_TRUE(data::ConfirmDefaultsTransfer(P(), true, "OPISY"));
  EXPECT_EQ(Shown(ui::ShellCall::Kind::AskYesNo),
            (std::vector<std::string>{"Zmiana konfiguracji!|Czy zapisać bieżące ustawienia: PLAN jako domyślne?",
                                      "Zmiana konfiguracji!|Czy zastąpić bieżące ustawienia: OPISY wartościami domyślnymi?"}));
  // Saving a set changes no data of the file.
  P().SetDataModified(false);
  // Item 9 has no network name, so the report ends right after "dla ".
  P().Controls.SetItemIndex(ctl::FormMain.CmBoxConfig, 9);
  data::ReportDefaultsTransfer(P(), false, "PLAN");
  EXPECT_FALSE(P().File.DataModified);
  EXPECT_EQ(shell.HintStripText(), "Wartości konfiguracyjne: PLAN zapisane zostały w zestawie dla ");
}

}  // namespace
