// The sheet windows' top panel over the fixture's projects: where each setting goes, what it leaves
// alone in the other window or while busy, the tool buttons that exclude one another, and the
// comparison levels recomputed by the fixed-level switch.
#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "../../data/DataModulesFixture.h"
#include "data/ControlNames.h"
#include "data/DrawingConfig.h"
#include "data/OptionWords.h"
#include "data/RowFields.h"
#include "shell/ConfigWindows.h"
#include "shell/sheetwindow/DrawingSheets.h"
#include "shell/GeneratorPanel.h"
#include "shell/sheetwindow/SheetViewSwitches.h"
#include "shell/WorkModeControls.h"
#include "platform/tables/Database.h"

namespace {

namespace field = data::field;
using shell::TToolGroup;

TEST(SheetViewSwitchesRule, ScalesBackgroundsAndTheFrameHint) {
  const struct {
    int item, denominator;
  } scales[] = {{0, 100}, {2, 250}, {3, 500}, {7, 10000}, {-1, 500}, {8, 500}};
  for (const auto& c : scales) EXPECT_EQ(shell::ProfileScaleDenominator(c.item), c.denominator) << c.item;

  const struct {
    const char* typed;
    std::optional<int> scale;
  } typed[] = {
      {"", 100},       {"  ", 100},     {"250", 250},          {" 50 ", 50},           {"99,6", 100},
      {"99.4", 99},    {"1", 1},        {"100000", 100000},    {"0", std::nullopt},    {"-5", std::nullopt},
      {"1x0", std::nullopt},            {"200MM", std::nullopt}, {"1e3", std::nullopt}, {"100001", std::nullopt},
      {"nan", std::nullopt},            {"1.2.3", std::nullopt},
  };
  for (const auto& c : typed) EXPECT_EQ(shell::VerticalScaleOf(c.typed), c.scale) << '"' << c.typed << '"';

  EXPECT_EQ(shell::BackgroundOf(0), view::TBackground::White);
  EXPECT_EQ(shell::BackgroundOf(1), view::TBackground::Grey);
  EXPECT_EQ(shell::BackgroundOf(2), view::TBackground::Black);
  EXPECT_EQ(shell::BackgroundOf(-1), view::TBackground::White);
  EXPECT_EQ(shell::FrameLengthHint(1234), "Całkowita długość rysunku z ramką:  123.4cm");
}

// The scope switch's items name what the window shows; no other item names anything.
TEST(SheetViewSwitchesRule, ScopeCaptions) {
  const struct {
    int item;
    const char* caption;
  } cases[] = {{0, "Podgląd trasy profilu"}, {1, "Podgląd tras projektu"}, {2, "Podgląd tras tematu"}, {-1, ""}, {3, ""}};
  for (const auto& c : cases) EXPECT_EQ(shell::ScopeCaption(c.item), c.caption) << c.item;
}

class SheetViewSwitchesTest : public datatest::DataModulesFixture {
 protected:
  struct Counts {
    int repaints = 0, fits = 0, focus = 0, networkGrid = 0;
    std::vector<bool> keys;  // the view's keys given (true) or taken, in order
  };
  void SetUp() override {
    DataModulesFixture::SetUp();
    AddFixtureProjects();
    SelectMain(1, 1, 0, 0);
    LocateAux(1, 1, 0, 0);
    sheets = std::make_unique<shell::TDrawingSheets>(P());
    generator = std::make_unique<shell::TFormGDR>(P());
    generator->FillAtStartup();
    plan = std::make_unique<shell::TSheetViewSwitches>(P(), sheets->PlanView, LinksFor(planCounts));
    profile = std::make_unique<shell::TSheetViewSwitches>(P(), sheets->ProfileView, LinksFor(profileCounts));
  }
  void TearDown() override {
    plan.reset();
    profile.reset();
    generator.reset();
    sheets.reset();
    DataModulesFixture::TearDown();
  }
  shell::TSheetViewLinks LinksFor(Counts& c) {
    shell::TSheetViewLinks l;
    l.RepaintPane = [&c] { ++c.repaints; };
    l.FitDrawing = [&c] { ++c.fits; };
    l.FocusWorkControl = [&c] { ++c.focus; };
    l.RepaintNetworkGrid = [&c] { ++c.networkGrid; };
    l.EnableShortcuts = [&c](bool on) { c.keys.push_back(on); };
    l.Generator = [this](bool) { return generator.get(); };
    return l;
  }
  tables::Cursor& Project() { return P().DM->Projekty; }
  tables::Cursor& Config() { return P().DMC->Config; }
  int ConfigInt(const char* name) { return int(Config().FieldByName(name).AsInteger()); }
  int Shown(ui::ShellCall::Kind kind) {
    int n = 0;
    for (const ui::ShellCall& c : shell.Calls()) n += c.kind == kind;
    return n;
  }

  std::unique_ptr<shell::TDrawingSheets> sheets;
  std::unique_ptr<shell::TFormGDR> generator;
  Counts planCounts, profileCounts;
  std::unique_ptr<shell::TSheetViewSwitches> plan, profile;
};

TEST_F(SheetViewSwitchesTest, TheScaleBoxWritesTheProfilesProjectAndRefitsThePlan) {
  ui::Controls& ui = P().Controls;
  Project().Edit();
  Project().Fields(field::X).SetFloat(1000);
  Project().Post();
  P().DP->ProjektyPom.Refresh();

  // "1 : 250" in the plan: the project keeps its scale, the plan's own scale follows and it refits.
  ui.SetItemIndex(ctl::PlanView.CmBoxSkalaX, 2);
  plan->CmBoxSkalaXChange(shell);
  EXPECT_EQ(Project().Fields(field::X).AsFloat(), 1000);
  EXPECT_DOUBLE_EQ(sheets->PlanView.BaseHorzScale, 0.25);
  EXPECT_EQ(planCounts.fits, 1);
  EXPECT_TRUE(sheets->PlanView.RegenPending);

  // The same item in the profile: the project takes 250 and the profile is scaled by it.
  const struct {
    int item;
    double written;
  } cases[] = {{2, 250}, {7, 10000}, {-1, 500}};
  for (const auto& c : cases) {
    ui.SetItemIndex(ctl::ProfileView.CmBoxSkalaX, c.item);
    profile->CmBoxSkalaXChange(shell);
    EXPECT_EQ(Project().Fields(field::X).AsFloat(), c.written) << c.item;
    EXPECT_DOUBLE_EQ(sheets->ProfileView.BaseHorzScale, c.written / 1000) << c.item;
  }
  EXPECT_EQ(profileCounts.fits, 0);
  EXPECT_FALSE(P().BusyFlag);

  // While the program fills the box, nothing is written.
  {
    datatest::Busy busy(P());
    ui.SetItemIndex(ctl::ProfileView.CmBoxSkalaX, 0);
    profile->CmBoxSkalaXChange(shell);
  }
  EXPECT_EQ(Project().Fields(field::X).AsFloat(), 500);
}

TEST_F(SheetViewSwitchesTest, TheVerticalScaleTakesWhatIsTypedOrRefusesIt) {
  ui::Controls& ui = P().Controls;
  const struct {
    const char* typed;
    double stored;
    const char* shown;
    bool refused;
  } cases[] = {
      {"250", 250, "250", false},
      {"", 100, "100", false},
      {"50,4", 50, "50", false},
      {"abc", 50, "50", true},
      {"0", 50, "50", true},
  };
  for (const auto& c : cases) {
    shell.ClearCalls();
    ui.SetText(ctl::ProfileView.SkalaY, c.typed);
    EXPECT_EQ(profile->SkalaYEnter(shell), !c.refused) << c.typed;
    EXPECT_EQ(Project().Fields(field::Y).AsFloat(), c.stored) << c.typed;
    EXPECT_EQ(ui.Text(ctl::ProfileView.SkalaY), c.shown) << c.typed;
    EXPECT_EQ(Shown(ui::ShellCall::Kind::MessageBox), c.refused ? 1 : 0) << c.typed;
    if (!c.refused) {
      EXPECT_DOUBLE_EQ(sheets->ProfileView.VertScale, c.stored / 1000) << c.typed;
    }
  }
}

TEST_F(SheetViewSwitchesTest, SettingsGoToTheirWindowsFields) {
  ui::Controls& ui = P().Controls;
  for (const char* f : {"W8", "W9", "F3", "F4", "F5"}) {
    Config().Edit();
    Config().FieldByName(f).SetInteger(0);
    Config().Post();
  }
  ui.SetItemIndex(ctl::PlanView.RGPaint, 2);
  plan->RGPaintClick();
  ui.SetItemIndex(ctl::ProfileView.RGPaint, 1);
  profile->RGPaintClick();
  EXPECT_EQ(ConfigInt("W8"), 2);
  EXPECT_EQ(ConfigInt("W9"), 1);
  EXPECT_EQ(plan->Background(), view::TBackground::Black);
  EXPECT_EQ(profile->Background(), view::TBackground::Grey);

  // The rounding steps: distances per window, angles of the plan only.
  ui.SetItemIndex(ctl::PlanView.CBox1, 3);
  plan->CBox1Change();
  ui.SetItemIndex(ctl::ProfileView.CBox1, 5);
  profile->CBox1Change();
  ui.SetItemIndex(ctl::PlanView.CBox2, 4);
  plan->CBox2Change();
  ui.SetItemIndex(ctl::ProfileView.CBox2, 6);
  profile->CBox2Change();
  EXPECT_EQ(ConfigInt("F3"), 3);
  EXPECT_EQ(ConfigInt("F4"), 5);
  EXPECT_EQ(ConfigInt("F5"), 4);
  EXPECT_EQ(planCounts.repaints, 3);
  EXPECT_EQ(profileCounts.repaints, 3);

  // Busy: neither stores nor repaints.
  {
    datatest::Busy busy(P());
    ui.SetItemIndex(ctl::PlanView.RGPaint, 0);
    plan->RGPaintClick();
    ui.SetItemIndex(ctl::PlanView.CBox1, 1);
    plan->CBox1Change();
  }
  EXPECT_EQ(ConfigInt("W8"), 2);
  EXPECT_EQ(ConfigInt("F3"), 3);
  EXPECT_EQ(planCounts.repaints, 3);

  // The detail level: the profile's goes into the project, the plan's does not.
  Project().Edit();
  Project().Fields(field::Odl).SetFloat(0);
  Project().Post();
  ui.SetItemIndex(ctl::PlanView.CmBoxRysunek, 3);
  plan->CmBoxRysunekChange(shell);
  EXPECT_EQ(Project().Fields(field::Odl).AsFloat(), 0);
  EXPECT_FALSE(ui.Enabled(ctl::FormGDR.CBox3D));
  ui.SetItemIndex(ctl::ProfileView.CmBoxRysunek, 2);
  profile->CmBoxRysunekChange(shell);
  EXPECT_EQ(Project().Fields(field::Odl).AsFloat(), 2);
  ui.SetItemIndex(ctl::ProfileView.CmBoxRysunek, -1);
  profile->CmBoxRysunekChange(shell);
  EXPECT_EQ(Project().Fields(field::Odl).AsFloat(), 0);
}

TEST_F(SheetViewSwitchesTest, TheFontGoesToBothWindowsWithoutASecondRun) {
  ui::Controls& ui = P().Controls;
  // The other window's box told of its new text calls its handler, as a box's change event would.
  int mirrored = 0;
  const auto listener = ui.AddListener(ctl::ProfileView.Window, [&](std::string_view window, std::string_view control) {
    if (window == ctl::ProfileView.Name && control == ctl::ProfileView.CmBoxFont.Name) {
      ++mirrored;
      profile->CmBoxFontChange();
    }
  });
  ui.SetText(ctl::PlanView.CmBoxFont, "DejaVu Serif");
  plan->CmBoxFontChange();
  ui.RemoveListener(listener);
  EXPECT_EQ(Config().FieldByName("Txt5").AsString(), "DejaVu Serif");
  EXPECT_EQ(ui.Text(ctl::ProfileView.CmBoxFont), "DejaVu Serif");
  EXPECT_EQ(mirrored, 1);
  EXPECT_EQ(planCounts.repaints, 1);
  EXPECT_EQ(profileCounts.repaints, 0) << "the mirrored box must not run its handler";
  EXPECT_FALSE(P().BusyFlag);
}

TEST_F(SheetViewSwitchesTest, ToolPanelsExcludeOneAnother) {
  ui::Controls& ui = P().Controls;
  const auto& pv = ctl::PlanView;
  // "Opcje" pressed shows the plan's options panel.
  ui.SetChecked(pv.SBOpcje, true);
  plan->SBOpcjeClick(shell);
  EXPECT_TRUE(ui.Visible(pv.PanelOpcje));
  EXPECT_TRUE(ui.Checked(pv.SBOpcje));

  // "Generator" closes the options and docks the generator with its plan part.
  ui.SetChecked(pv.SBGenerator, true);
  plan->SBGeneratorClick(shell);
  EXPECT_FALSE(ui.Visible(pv.PanelOpcje));
  EXPECT_FALSE(ui.Checked(pv.SBOpcje));
  EXPECT_TRUE(generator->Shown());
  EXPECT_EQ(generator->Docked(), shell::GeneratorDock::Plan);
  EXPECT_TRUE(ui.Visible(ctl::FormGDR.PanelPlan));

  // Pressed in the profile window, it leaves the plan and shows without the plan part.
  ui.SetChecked(ctl::ProfileView.SBGenerator, true);
  profile->SBGeneratorClick(shell);
  EXPECT_FALSE(ui.Checked(pv.SBGenerator));
  EXPECT_TRUE(ui.Checked(ctl::ProfileView.SBGenerator));
  EXPECT_EQ(generator->Docked(), shell::GeneratorDock::Profile);
  EXPECT_FALSE(ui.Visible(ctl::FormGDR.PanelPlan));

  // Back in the plan: "Opcje" releases the generator docked there.
  ui.SetChecked(pv.SBGenerator, true);
  plan->SBGeneratorClick(shell);
  ui.SetChecked(pv.SBOpcje, true);
  plan->SBOpcjeClick(shell);
  EXPECT_FALSE(ui.Checked(pv.SBGenerator));
  EXPECT_FALSE(generator->Shown());
  EXPECT_FALSE(ui.Visible(ctl::FormGDR.PanelGenerator));
  EXPECT_TRUE(ui.Visible(pv.PanelOpcje));

  // Buttons of modes still to come are released by the rule too; the kept group stays down.
  ui.SetChecked(pv.SBDrukuj, true);
  ui.SetChecked(pv.SBVodura, true);
  plan->ClosePanelsExcept(shell, TToolGroup::Print);
  EXPECT_TRUE(ui.Checked(pv.SBDrukuj));
  EXPECT_FALSE(ui.Checked(pv.SBVodura));
  EXPECT_FALSE(ui.Visible(pv.PanelOpcje));

  ui.SetChecked(pv.SBOpcje, true);
  plan->SBOpcjeClick(shell);
  ui.SetChecked(pv.SBOpcje, false);
  plan->SBOpcjeClick(shell);
  EXPECT_FALSE(ui.Visible(pv.PanelOpcje));
  ui.SetChecked(pv.SBOpcje, true);
  plan->SBOpcjeClick(shell);
  plan->SBCloseClick();
  EXPECT_FALSE(ui.Visible(pv.PanelOpcje));
  EXPECT_FALSE(ui.Checked(pv.SBOpcje));

  // Released by its own button, the generator closes.
  ui.SetChecked(ctl::ProfileView.SBGenerator, true);
  profile->SBGeneratorClick(shell);
  ui.SetChecked(ctl::ProfileView.SBGenerator, false);
  profile->SBGeneratorClick(shell);
  EXPECT_FALSE(generator->Shown());
}

TEST_F(SheetViewSwitchesTest, PlanOptionsAreStoredAndTheirEnableRulesFollow) {
  ui::Controls& ui = P().Controls;
  const auto& pv = ctl::PlanView;
  data::ShowPlanViewOptions(P());
  const int32_t before = P().DrawingConfig->OptionWords[25];
  ui.SetChecked(pv.CBoxPZ2, !ui.Checked(pv.CBoxPZ2));
  plan->PlanOptionClick(shell, 25);
  EXPECT_EQ(P().DrawingConfig->OptionWords[25], before ^ 2);
  EXPECT_EQ(ui.Enabled(pv.CBoxOpisRz), ui.Checked(pv.CBoxPZ2));
  EXPECT_TRUE(sheets->PlanView.RegenPending);

  ui.SetItemIndex(pv.RGKatOdn, 2);
  plan->PlanOptionClick(shell, 18);
  EXPECT_EQ(P().DrawingConfig->OptionWords[18], 2);

  // Busy: the word stays.
  {
    datatest::Busy busy(P());
    ui.SetItemIndex(pv.RGKatOdn, 3);
    plan->PlanOptionClick(shell, 18);
  }
  EXPECT_EQ(P().DrawingConfig->OptionWords[18], 2);
}

TEST_F(SheetViewSwitchesTest, TheFixedLevelSwitchRecomputesEveryProfilesLevel) {
  ui::Controls& ui = P().Controls;
  // Every profile's level made wrong; profile 1.1 stays current in the main set.
  SelectMain(1, 1, 1, 0);
  tables::Cursor profiles("probeProfiles");
  profiles.SetTable(P().WorkDb(), "Baza2.db");
  profiles.Open();
  {
    datatest::Busy busy(P());
    for (profiles.First(); !profiles.Eof(); profiles.Next()) {
      if (profiles.Fields(field::Projekt).AsInteger() != 1) continue;
      profiles.Edit();
      profiles.Fields(field::RTi).Clear();
      profiles.Fields(field::RTp).SetFloat(-777);
      profiles.Post();
    }
  }
  ui.SetChecked(ctl::ProfileView.CB1101, true);
  profile->CB1101Click(shell);
  EXPECT_TRUE(P().DrawingConfig->Option(11, 0));
  EXPECT_FALSE(P().BusyFlag);
  const double projectLevel = Project().Fields(field::RTp).AsFloat();
  int walked = 0;
  for (profiles.First(); !profiles.Eof(); profiles.Next()) {
    if (profiles.Fields(field::Projekt).AsInteger() != 1) continue;
    ++walked;
    const double level = profiles.Fields(field::RTp).AsFloat();
    EXPECT_NE(level, -777) << profiles.Fields(field::Opis1).AsString();
    const bool main = profiles.Fields(field::Kolektor).AsInteger() == 1 && profiles.Fields(field::Profil).AsInteger() == 0;
    if (!main) {
      EXPECT_EQ(level, projectLevel) << profiles.Fields(field::Opis1).AsString();
    }
  }
  EXPECT_EQ(walked, 4);
  // The auxiliary set is back on the main set's profile.
  EXPECT_EQ(P().DP->ProfilePom.Fields(field::Opis1).AsString(), "1:1.1");
}

TEST_F(SheetViewSwitchesTest, CrossingAndFrameSwitchesAndLabelsTellTheirState) {
  ui::Controls& ui = P().Controls;
  for (const auto& [external, internal, text] :
       {std::tuple{true, false, "Automatyczna lokalizacja skrzyżowań w bieżącym pliku jest aktywna."},
        std::tuple{false, true, "Automatyczna lokalizacja skrzyżowań w bieżącym pliku jest aktywna."},
        std::tuple{false, false, "Automatyczna lokalizacja skrzyżowań w bieżącym pliku została wyłączona."}}) {
    shell.ClearCalls();
    ui.SetChecked(ctl::ProfileView.CBKolizje, external);
    ui.SetChecked(ctl::ProfileView.CBKolizjeWewn, internal);
    profile->CBKolizjeClick(shell);
    ASSERT_EQ(Shown(ui::ShellCall::Kind::ShowHintStrip), 1);
    EXPECT_EQ(shell.Calls().back().line1, text);
    EXPECT_EQ(shell.Calls().back().hintKind, ui::kHintMessage);
  }
  EXPECT_TRUE(sheets->PlanView.RegenPending);

  // "Długość ramki" on the profile tells the drawing's length while checked.
  sheets->ProfileView.SheetXMax = 1234;
  shell.ClearCalls();
  ui.SetChecked(ctl::ProfileView.CBInfo, true);
  profile->CBInfoClick(shell);
  ASSERT_EQ(Shown(ui::ShellCall::Kind::ShowHintStrip), 1);
  EXPECT_EQ(shell.Calls().back().line1, "Całkowita długość rysunku z ramką:  123.4cm");
  ui.SetChecked(ctl::ProfileView.CBInfo, false);
  profile->CBInfoClick(shell);
  EXPECT_EQ(Shown(ui::ShellCall::Kind::HideHintStrip), 1);

  for (const auto& [geodetic, x, y] : {std::tuple{false, "X =", "Y ="}, std::tuple{true, "Y =", "X ="}}) {
    ui.SetChecked(ctl::FormMain.CBGeoXY, geodetic);
    shell::GeoAxesClicked(P());
    EXPECT_EQ(ui.Text(ctl::PlanView.LabelX), x);
    EXPECT_EQ(ui.Text(ctl::PlanView.LabelY), y);
  }
}

// The network sheet's grid reads the plan's scale and detail level for its automatic values: the
// plan's boxes have it painted again; the profile's leave it alone.
TEST_F(SheetViewSwitchesTest, ThePlansScaleAndDetailRepaintTheNetworkGrid) {
  ui::Controls& ui = P().Controls;
  const struct {
    bool plan;
    bool scale;  // CmBoxSkalaX, else CmBoxRysunek
    int repaints;
  } cases[] = {{true, true, 1}, {true, false, 1}, {false, true, 0}, {false, false, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << (c.plan ? "plan" : "profile") << (c.scale ? " scale" : " detail"));
    Counts& counts = c.plan ? planCounts : profileCounts;
    const ctl::SheetViewControls& v = c.plan ? ctl::PlanView : ctl::ProfileView;
    shell::TSheetViewSwitches& s = c.plan ? *plan : *profile;
    const int before = counts.networkGrid;
    if (c.scale) {
      ui.SetItemIndex(v.CmBoxSkalaX, 4);
      s.CmBoxSkalaXChange(shell);
    } else {
      ui.SetItemIndex(v.CmBoxRysunek, 2);
      s.CmBoxRysunekChange(shell);
    }
    EXPECT_EQ(counts.networkGrid - before, c.repaints);
  }
  // Busy, the boxes do nothing.
  datatest::Busy busy(P());
  plan->CmBoxSkalaXChange(shell);
  plan->CmBoxRysunekChange(shell);
  EXPECT_EQ(planCounts.networkGrid, 2);
}

// Shown, the window gives the view's keys. Deactivated, it closes the configuration windows docked
// in it ("Opcje" with the plan's options panel) and gives the keys back, which the docked generator
// had taken; the generator itself stays.
TEST_F(SheetViewSwitchesTest, DeactivationClosesTheDockedWindowsAndGivesTheKeysBack) {
  ui::Controls& ui = P().Controls;
  const auto& pv = ctl::PlanView;
  plan->FormShow();
  EXPECT_EQ(planCounts.keys, std::vector<bool>{true});
  ui.SetChecked(pv.SBOpcje, true);
  plan->SBOpcjeClick(shell);
  for (const ui::ControlId& id : {pv.SBRysunek, pv.SBTabela}) ui.SetChecked(id, true);
  plan->FormDeactivate();
  for (const ui::ControlId& id : {pv.SBRysunek, pv.SBOpcje, pv.SBTabela}) EXPECT_FALSE(ui.Checked(id)) << id.Name;
  EXPECT_FALSE(ui.Visible(pv.PanelOpcje));

  planCounts.keys.clear();
  ui.SetChecked(pv.SBGenerator, true);
  plan->SBGeneratorClick(shell);
  plan->FormDeactivate();
  EXPECT_EQ(planCounts.keys, (std::vector<bool>{false, true}));
  EXPECT_TRUE(generator->Shown());
  EXPECT_TRUE(ui.Checked(pv.SBGenerator));
  // Released, the generator gives them too.
  ui.SetChecked(pv.SBGenerator, false);
  plan->SBGeneratorClick(shell);
  EXPECT_EQ(planCounts.keys, (std::vector<bool>{false, true, true}));
  EXPECT_TRUE(profileCounts.keys.empty()) << "the other window's keys are its own";
}

// The configuration windows as the sheet windows see them: which exist, in which window each is
// docked, and the button of that window released as one closes (as the windows do).
struct DockedWindows {
  data::Program* p = nullptr;
  std::map<int, const ctl::SheetViewControls*> open;  // group -> the sheet window it is docked in
  std::vector<std::string> log;
  static const ui::ControlId& ButtonOf(const ctl::SheetViewControls& v, int group) {
    return group == shell::kGroupDrawingConfig ? v.SBRysunek : group == shell::kGroupOptions ? v.SBOpcje : v.SBTabela;
  }
  void Link(shell::TSheetViewSwitches& s, const ctl::SheetViewControls& v, std::vector<std::string>& panels) {
    const std::string where = v.Name == ctl::PlanView.Name ? "plan" : "profile";
    s.Links.ConfigWindowExists = [this](int g) { return open.count(g) > 0; };
    s.Links.CloseConfigWindow = [this](int g) {
      log.push_back("close " + std::to_string(g));
      const auto it = open.find(g);
      if (it == open.end()) return;
      p->Controls.SetChecked(ButtonOf(*it->second, g), false);
      open.erase(it);
    };
    s.Links.DockConfigWindow = [this, &v, where](int g) {
      log.push_back("dock " + std::to_string(g) + " " + where);
      // Activated, the window closes the other configuration windows.
      for (auto it = open.begin(); it != open.end();) {
        if (it->first == g) {
          ++it;
          continue;
        }
        p->Controls.SetChecked(ButtonOf(*it->second, it->first), false);
        it = open.erase(it);
      }
      open[g] = &v;
    };
    s.Links.ShowConfigPanel = [&panels, where] { panels.push_back(where); };
  }
};

// "Rysunek" and "Tabela profilu" dock their windows into the sheet window and take its keys; the
// other tool panels and the other window give way; pressed again the window closes with its
// button up; the profile's "Opcje" docks the options window the same way, the plan's shows its
// panel. Deactivation and the exclusion rule close only what is docked.
TEST_F(SheetViewSwitchesTest, ConfigurationButtonsDockOneWindowAtATime) {
  ui::Controls& ui = P().Controls;
  const auto& pv = ctl::PlanView;
  const auto& fv = ctl::ProfileView;
  DockedWindows w;
  w.p = &P();
  std::vector<std::string> panels;
  w.Link(*plan, pv, panels);
  w.Link(*profile, fv, panels);
  const auto press = [&](shell::TSheetViewSwitches& s, const ui::ControlId& id,
                         void (shell::TSheetViewSwitches::*h)(ui::ShellServices&)) {
    ui.SetChecked(id, !ui.Checked(id));
    (s.*h)(shell);
  };
  using S = shell::TSheetViewSwitches;
  const std::vector<std::string> none;

  // Over the plan's options panel, the print and the editor.
  press(*plan, pv.SBOpcje, &S::SBOpcjeClick);
  ui.SetChecked(pv.SBDrukuj, true);
  ui.SetChecked(pv.SBVodura, true);
  planCounts.keys.clear();
  press(*plan, pv.SBRysunek, &S::SBRysunekClick);
  EXPECT_TRUE(ui.Checked(pv.SBRysunek));
  for (const ui::ControlId& id : {pv.SBOpcje, pv.SBDrukuj, pv.SBVodura, pv.SBTabela})
    EXPECT_FALSE(ui.Checked(id)) << id.Name;
  EXPECT_FALSE(ui.Visible(pv.PanelOpcje));
  EXPECT_EQ(w.open.count(shell::kGroupDrawingConfig), 1u);
  EXPECT_EQ(w.log.back(), "dock 11 plan");
  EXPECT_EQ(planCounts.keys.back(), false) << "docked, the window takes the view's keys";
  EXPECT_EQ(panels, std::vector<std::string>{"plan"});

  // "Tabela profilu" closes the drawing configuration first.
  w.log.clear();
  press(*plan, pv.SBTabela, &S::SBTabelaClick);
  EXPECT_EQ(w.log, (std::vector<std::string>{"close 11", "dock 13 plan"}));
  EXPECT_FALSE(ui.Checked(pv.SBRysunek));
  EXPECT_TRUE(ui.Checked(pv.SBTabela));

  // Pressed again: closed, button up, nothing docked.
  w.log.clear();
  press(*plan, pv.SBTabela, &S::SBTabelaClick);
  EXPECT_EQ(w.log, std::vector<std::string>{"close 13"});
  EXPECT_FALSE(ui.Checked(pv.SBTabela));
  EXPECT_TRUE(w.open.empty());

  // Docked in the plan, it gives way to the profile's: the plan's button comes up.
  press(*plan, pv.SBRysunek, &S::SBRysunekClick);
  press(*profile, fv.SBTabela, &S::SBTabelaClick);
  EXPECT_FALSE(ui.Checked(pv.SBRysunek));
  EXPECT_TRUE(ui.Checked(fv.SBTabela));
  EXPECT_EQ(w.open.size(), 1u);

  // The profile's "Opcje" docks the options window and closes the table's; again, it closes.
  w.log.clear();
  press(*profile, fv.SBOpcje, &S::SBOpcjeClick);
  EXPECT_EQ(w.log, (std::vector<std::string>{"close 13", "dock 12 profile"}));
  EXPECT_TRUE(ui.Checked(fv.SBOpcje));
  EXPECT_FALSE(ui.Checked(fv.SBTabela));
  press(*profile, fv.SBOpcje, &S::SBOpcjeClick);
  EXPECT_FALSE(ui.Checked(fv.SBOpcje));
  EXPECT_TRUE(w.open.empty());

  // Another tool closes the docked window; deactivation too, and gives the keys back.
  press(*profile, fv.SBRysunek, &S::SBRysunekClick);
  profile->ClosePanelsExcept(shell, TToolGroup::Print);
  EXPECT_TRUE(w.open.empty());
  EXPECT_FALSE(ui.Checked(fv.SBRysunek));
  press(*profile, fv.SBOpcje, &S::SBOpcjeClick);
  // While help is shown the user reads it across the windows: leaving this one closes nothing.
  bool help = true;
  profile->Links.HelpShown = [&help] { return help; };
  profileCounts.keys.clear();
  profile->FormDeactivate();
  EXPECT_EQ(w.open.count(shell::kGroupOptions), 1u);
  EXPECT_TRUE(ui.Checked(fv.SBOpcje));
  EXPECT_TRUE(profileCounts.keys.empty());
  help = false;
  profile->FormDeactivate();
  EXPECT_TRUE(w.open.empty());
  EXPECT_FALSE(ui.Checked(fv.SBOpcje));
  EXPECT_EQ(profileCounts.keys, std::vector<bool>{true});

  // The plan's "Opcje" is its own panel: its deactivation leaves the options window (opened on
  // its own, not docked) alone.
  w.open[shell::kGroupOptions] = &fv;
  ui.SetChecked(fv.SBOpcje, false);
  press(*plan, pv.SBOpcje, &S::SBOpcjeClick);
  w.log.clear();
  plan->FormDeactivate();
  EXPECT_EQ(w.log, none);
  EXPECT_FALSE(ui.Visible(pv.PanelOpcje));
  w.open.clear();

  // Without the windows (no link), the buttons stay up.
  plan->Links.DockConfigWindow = nullptr;
  press(*plan, pv.SBRysunek, &S::SBRysunekClick);
  EXPECT_FALSE(ui.Checked(pv.SBRysunek));
}

// The plan paints every project but the current one with that project's own drawing
// configuration, read from its own rows; the groups take the projects in the order of their
// numbers, gaps and all. Reading them leaves the auxiliary project cursor where it stood, and a
// change of the rows is read again.
TEST_F(SheetViewSwitchesTest, EachPlanProjectHasItsOwnDrawingConfiguration) {
  tables::Database& db = P().WorkDb();
  tables::Cursor rows("fxRows"), projects("fxProjects");
  rows.SetTable(db, "Baza11.db");
  projects.SetTable(db, "Baza1.db");
  rows.Open();
  projects.Open();
  // Layer 4 ("Rysunek" row 4) of each project: its colour, line type and weight.
  auto setLayer = [&](int project, int colour, const char* type, double weight) {
    data::BusyScope busy(P());
    for (rows.First(); !rows.Eof(); rows.Next())
      if (rows.Fields(field::Projekt).AsInteger() == project && rows.Fields(field::Kolektor).AsInteger() == 4) {
        rows.Edit();
        rows.Fields(data::drawingrow::Colour).SetInteger(colour);
        rows.Fields(data::drawingrow::LineType).SetString(type);
        rows.Fields(data::drawingrow::Weight).SetFloat(weight);
        rows.Post();
      }
  };
  setLayer(1, 1, "CONTINUOUS", 0.25);
  setLayer(2, 3, "DASHED", 0.5);
  // A third project numbered 5, with a configuration of its own: the groups go 1, 2, 3.
  {
    data::BusyScope busy(P());
    projects.Append();
    projects.Fields(field::Projekt).SetInteger(5);
    projects.Fields(field::ID).SetString("P5");
    projects.Post();
    for (int r = 0; r <= 28; ++r) {
      rows.Append();
      rows.Fields(field::Projekt).SetInteger(5);
      rows.Fields(field::Kolektor).SetInteger(r);
      rows.Fields(field::Profil).SetInteger(data::DrawingConfigPageMarker(r));
      rows.Post();
    }
  }
  setLayer(5, 5, "DOTTED", 1);
  using view::TPenStyle;
  struct Layer4 {
    int32_t colour;
    TPenStyle type;
    double weight;
  };
  const Layer4 one{1, TPenStyle::Solid, 0.25}, two{3, TPenStyle::Dashed, 0.5}, five{5, TPenStyle::Dotted, 1};
  const struct {
    int32_t current;
    int currentGroup;
    std::optional<Layer4> groups[3];
  } cases[] = {
      {1, 1, {std::nullopt, two, five}},
      {2, 2, {one, std::nullopt, five}},
      {5, 3, {one, two, std::nullopt}},
      {7, 0, {one, two, five}},  // no such project: every group its own
  };
  shell::TPlanPaintStyles styles;
  P().DP->LocateProject(2);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.current);
    P().CurrentProject = c.current;
    const shell::TPlanPaintStyles::TStyles& s = styles.For(P());
    EXPECT_EQ(s.CurrentGroup, c.currentGroup);
    ASSERT_EQ(s.ByGroup.size(), 4u);
    EXPECT_FALSE(s.ByGroup[0]) << "the map has no project";
    for (int g = 1; g <= 3; ++g) {
      const std::optional<Layer4>& want = c.groups[g - 1];
      ASSERT_EQ(s.ByGroup[size_t(g)].has_value(), want.has_value()) << g;
      if (!want) continue;
      const view::TLayerStyle& l = s.ByGroup[size_t(g)]->Layers[4];
      EXPECT_EQ(l.Colour, want->colour) << g;
      EXPECT_EQ(l.LineType, want->type) << g;
      EXPECT_DOUBLE_EQ(l.Weight, want->weight) << g;
    }
    EXPECT_EQ(P().DP->ProjektyPom.Fields(field::Projekt).AsInteger(), 2) << "the auxiliary cursor stays";
  }
  // The rows change: read again.
  P().CurrentProject = 1;
  setLayer(2, 6, "CENTER", 0.5);
  const shell::TPlanPaintStyles::TStyles& s = styles.For(P());
  ASSERT_TRUE(s.ByGroup[2]);
  EXPECT_EQ(s.ByGroup[2]->Layers[4].Colour, 6);
  EXPECT_EQ(s.ByGroup[2]->Layers[4].LineType, TPenStyle::DashDot);
}

}  // namespace
