// The three configuration windows' logic over the fixture's project 1: the enable rules, every
// change stored at once in the project's drawing rows, and the transfers to and from the network
// kinds' default rows, by key, with rows missing and with every answer to the question.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <map>
#include <string>

#include "../data/DataModulesFixture.h"
#include "data/ControlNames.h"
#include "data/DrawingConfig.h"
#include "data/NewProject.h"
#include "data/OptionWords.h"
#include "data/ProjectOptions.h"
#include "edit/ConfigEvents.h"
#include "shell/ConfigWindows.h"
#include "shell/DrawingConfigWindow.h"
#include "shell/OptionsWindow.h"
#include "shell/TableConfigWindow.h"

namespace {

namespace row = data::drawingrow;
using shell::TOptionHeads;
using shell::TOptionStates;

TEST(ConfigWindowRules, OptionsWindowEnableRules) {
  const struct {
    TOptionHeads heads;
    TOptionStates want;
  } cases[] = {
      // Nothing ticked: every dependent control off, Edit13's labels for "pod węzłem".
      {{}, {.Label13Plus = "(+) pod węzłem", .Label13Minus = "(-) nad dolną ramką"}},
      // "Oznaczenie węzłów:" alone: its radio group; Edit12 only with "w odnośniku".
      {{.CB1202 = true}, {.RG1203 = true, .Label13Plus = "(+) pod węzłem", .Label13Minus = "(-) nad dolną ramką"}},
      {{.CB1202 = true, .RG1203 = 1},
       {.RG1203 = true, .Edit12 = true, .Label13Plus = "(+) pod węzłem", .Label13Minus = "(-) nad dolną ramką"}},
      // "w odnośniku" without its head: Edit12 stays off.
      {{.RG1203 = 1}, {.Label13Plus = "(+) pod węzłem", .Label13Minus = "(-) nad dolną ramką"}},
      // "Schemat": RG1205, RG1213, CB1214; CB1216 only with CB1214 as well; RG1212 by CB1214 alone.
      {{.CB1204 = true},
       {.RG1205 = true, .RG1213 = true, .CB1214 = true, .Label13Plus = "(+) pod węzłem",
        .Label13Minus = "(-) nad dolną ramką"}},
      {{.CB1204 = true, .CB1214 = true},
       {.RG1205 = true, .RG1213 = true, .CB1214 = true, .RG1212 = true, .CB1216 = true,
        .Label13Plus = "(+) pod węzłem", .Label13Minus = "(-) nad dolną ramką"}},
      {{.CB1214 = true}, {.RG1212 = true, .Label13Plus = "(+) pod węzłem", .Label13Minus = "(-) nad dolną ramką"}},
      {{.CB1206 = true}, {.RG1207 = true, .Label13Plus = "(+) pod węzłem", .Label13Minus = "(-) nad dolną ramką"}},
      {{.CB1208 = true},
       {.RG1209 = true, .RG1211 = true, .Label13Plus = "(+) pod węzłem", .Label13Minus = "(-) nad dolną ramką"}},
      {{.CB1308 = true},
       {.Edit18 = true, .CB1309 = true, .Label13Plus = "(+) pod węzłem", .Label13Minus = "(-) nad dolną ramką"}},
      {{.CB1304 = true}, {.Memo1 = true, .Label13Plus = "(+) pod węzłem", .Label13Minus = "(-) nad dolną ramką"}},
      // "nad węzłem" turns Edit13's labels, whether the schema is on or not.
      {{.RG1205 = 1}, {.Label13Plus = "(+) pod ramką", .Label13Minus = "(-) nad terenem"}},
  };
  for (size_t i = 0; i < std::size(cases); ++i) EXPECT_EQ(shell::OptionStates(cases[i].heads), cases[i].want) << i;
}

TEST(ConfigWindowRules, TableWindowRoundingRulesAndItems) {
  using S = shell::TTableEnableStates;
  EXPECT_EQ(shell::TableEnableStates(false, false), (S{false, false, false}));
  // CBox2 stays off while CB104 is unticked, even with CB106 ticked.
  EXPECT_EQ(shell::TableEnableStates(false, true), (S{false, false, false}));
  EXPECT_EQ(shell::TableEnableStates(true, false), (S{true, false, true}));
  EXPECT_EQ(shell::TableEnableStates(true, true), (S{true, true, true}));
  const std::pair<double, int> items[] = {{0, 0}, {1, 1}, {6, 6}, {6.4, 6}, {7, 0}, {-1, 0}, {1e300, 0}, {NAN, 0}};
  for (const auto& [number, item] : items) EXPECT_EQ(shell::RoundingItem(number), item) << number;
}

TEST(ConfigWindowRules, CollapseRouteColourAndNames) {
  EXPECT_EQ(shell::ConfigWindowHeight(true), (shell::TConfigWindowHeight{250, 450, "Rozwiń"}));
  EXPECT_EQ(shell::ConfigWindowHeight(false), (shell::TConfigWindowHeight{480, 0, "Zwiń"}));
  for (bool collapsed : {false, true}) {
    EXPECT_TRUE(shell::CollapsedOnShow(0, collapsed));
    EXPECT_FALSE(shell::CollapsedOnShow(1, collapsed));
    EXPECT_EQ(shell::CollapsedOnShow(2, collapsed), collapsed);
  }
  const std::pair<const char*, int> colours[] = {{"0", 0}, {"", 0}, {"-12", 12}, {"255", 255}, {"256", 0},
                                                 {"7,4", 7}, {"abc", 0}, {"1000000000", 0}, {"0.4", 0}};
  for (const auto& [text, colour] : colours) EXPECT_EQ(shell::RouteColourOf(text), colour) << text;
  EXPECT_EQ(shell::RouteColourText(0), "");
  EXPECT_EQ(shell::RouteColourText(12), "12");

  // Names go into DXF tables and script arguments.
  for (const char* good : {"OSIE", "Teren_proj", "Węzły-1", "ŁĄKA.2"}) EXPECT_EQ(edit::CadNameFault(good), "") << good;
  for (const char* bad : {"A;B", "A,B", "A/B", "A\\B", "A\"B", "A:B", "A?B", "A*B", "A|B", "A=B", "A`B", "A<B",
                          "A>B", "A\tB", "A\x7f"})
    EXPECT_NE(edit::CadNameFault(bad), "") << bad;
  EXPECT_EQ(edit::CadNameFault("Ж"), "Znak spoza polskiego alfabetu.");
}

// Project 1 of the fixture, a sewer; the kinds' default rows hold 1000 * kind + row in their words
// and heights and "def<kind>-<row>" in their names and captions.
class ConfigWindowsTest : public datatest::DataModulesFixture {
 protected:
  void SetUp() override {
    DataModulesFixture::SetUp();
    AddFixtureProjects();
    SelectMain(1, 1, 0, 0);
    SetKind(0);
    SetWarnings(0);
    datatest::Busy busy(P());
    for (int kind = 0; kind < 4; ++kind) {
      tables::Cursor& defaults = data::ConfigSetOfKind(kind);
      for (defaults.First(); !defaults.Eof(); defaults.Next()) {
        const int i = defaults.Fields(row::RowNo).AsInteger();
        const std::string tag = "def" + std::to_string(kind) + "-" + std::to_string(i);
        defaults.Edit();
        defaults.Fields(row::OptionWord).SetInteger(Mark(kind, i));
        defaults.Fields(row::TableRowOn).SetInteger(i % 2);
        defaults.Fields(row::TableRowHeight).SetFloat(i == 4 ? 0 : Mark(kind, i));
        defaults.Fields(row::Colour).SetInteger(kind * 10 + i % 10 + 1);
        for (int f : {row::LayerName, row::ProfileStyleName, row::HatchName, row::PlanStyleName, row::Caption1,
                      row::Caption2, row::LineType, row::Pattern})
          defaults.Fields(f).SetString(tag);
        defaults.Fields(row::ProfileHeight).SetFloat(Mark(kind, i));
        defaults.Fields(row::HatchScale).SetFloat(Mark(kind, i));
        defaults.Post();
      }
    }
    data::LoadProjectDrawingConfig();
    P().SetDataModified(false);
  }
  static int Mark(int kind, int row) { return 1000 * kind + row; }
  void SetKind(int kind) { P().Controls.SetItemIndex(ctl::FormMain.CmBoxConfig, kind); }
  void SetWarnings(int p4) {
    tables::Cursor& c = P().DMC->Config;
    c.First();
    c.Edit();
    c.FieldByName("P4").SetInteger(p4);
    c.Post();
  }
  tables::Cursor& Own(int r) {
    tables::Cursor& own = P().DM->CfgDwgAll;
    EXPECT_TRUE(own.FindKey({int64_t(1), int64_t(r)})) << r;
    return own;
  }
  tables::Cursor& Default(int kind, int r) {
    tables::Cursor& d = data::ConfigSetOfKind(kind);
    EXPECT_TRUE(d.FindKey({int64_t(kind + 1), int64_t(r)})) << r;
    return d;
  }
  void DropDefault(int kind, int r) {
    datatest::Busy busy(P());
    Default(kind, r).Delete();
  }
  std::vector<int> GridRows() {
    std::vector<int> rows;
    tables::Cursor& g = P().DM->CfgDwg1;
    g.Refresh();
    for (g.First(); !g.Eof(); g.Next()) rows.push_back(g.Fields(row::RowNo).AsInteger());
    return rows;
  }
};

TEST_F(ConfigWindowsTest, TableWindowStoresEachChangeInItsRow) {
  data::Program& p = P();
  ui::Controls& ui = p.Controls;
  const auto& T = ctl::FormTab;
  shell::TFormTab tab(p);
  ui.SetChecked(T.exists, true);
  tab.FormShow();
  EXPECT_EQ(GridRows(), (std::vector<int>{3, 6, 9, 12, 15, 18, 21, 24, 27}));
  EXPECT_TRUE(ui.Checked(T.CheckBox[2]));
  EXPECT_FALSE(ui.Checked(T.CheckBox[4]));

  // A row switched on is not in the grid: it is switched through the project's rows, then the
  // grid gains it and stands on it.
  ui.SetChecked(T.CheckBox[4], true);
  tab.CheckBoxClick(5);
  EXPECT_EQ(Own(5).Fields(row::TableRowOn).AsInteger(), 1);
  EXPECT_EQ(p.DM->CfgDwg1.Fields(row::RowNo).AsInteger(), 5);
  EXPECT_EQ(p.DrawingConfig->TableRows[5].On, 1);
  ui.SetChecked(T.CheckBox[2], false);
  tab.CheckBoxClick(3);
  EXPECT_EQ(Own(3).Fields(row::TableRowOn).AsInteger(), 0);
  EXPECT_EQ(GridRows(), (std::vector<int>{5, 6, 9, 12, 15, 18, 21, 24, 27}));
  EXPECT_TRUE(p.File.DataModified);

  // Group 1 whole from its boxes; the rounding controls follow CB104 and CB106.
  ui.SetChecked(T.CB10[3], true);
  ui.SetChecked(T.CB10[5], true);
  ui.SetChecked(T.CBZRTi, true);
  tab.OptionBoxClick(1);
  EXPECT_EQ(Own(1).Fields(row::OptionWord).AsInteger(), (1 << 3) | (1 << 5) | (1 << 15));
  EXPECT_TRUE(ui.Enabled(T.CBox2));
  ui.SetChecked(T.CB10[3], false);
  tab.OptionBoxClick(1);
  EXPECT_FALSE(ui.Enabled(T.CBox1));
  EXPECT_FALSE(ui.Enabled(T.CBox2));
  EXPECT_FALSE(ui.Enabled(T.CB10[5]));
  ui.SetChecked(T.CBValue[7][5], true);  // "odległości" of "Rury ochronne"
  tab.OptionBoxClick(10);
  EXPECT_EQ(Own(10).Fields(row::OptionWord).AsInteger(), 1 << 5);

  ui.SetItemIndex(T.CBox1, 3);
  tab.CBox1Change();
  EXPECT_EQ(Own(11).Fields(row::OptionFloat).AsFloat(), 3);
  ui.SetItemIndex(T.CBox2, 6);
  tab.CBox2Change();
  EXPECT_EQ(Own(15).Fields(row::OptionFloat).AsFloat(), 6);
  EXPECT_EQ(p.DrawingConfig->OptionFloats[15], 6);

  ui.SetText(T.Edit1, "Poziom porównawczy");
  tab.Edit1Change();
  EXPECT_EQ(Own(0).Fields(row::Caption1).AsString(), "Poziom porównawczy");
  ui.SetChecked(T.CBPoziom, true);
  tab.CBPoziomClick();
  EXPECT_EQ(Own(0).Fields(row::TableRowOn).AsInteger(), 1);
  ui.SetChecked(T.CBTabGrid, true);
  tab.CBTabGridClick();
  EXPECT_EQ(p.DM->Projekty.Fields(data::field::RTi).AsFloat(), 1);
  EXPECT_TRUE(ui.Visible(T.Edit2));

  // Filling never stores: the handlers return while the program is busy.
  {
    datatest::Busy busy(p);
    ui.SetChecked(T.CheckBox[0], true);
    tab.CheckBoxClick(1);
  }
  EXPECT_EQ(Own(1).Fields(row::TableRowOn).AsInteger(), 0);
  EXPECT_FALSE(p.BusyFlag);
  p.SetDataModified(false);
}

TEST_F(ConfigWindowsTest, OptionsWindowStoresEveryGroupItsControlsHold) {
  data::Program& p = P();
  ui::Controls& ui = p.Controls;
  const auto& O = ctl::FormOpcje;
  ui.SetChecked(O.exists, true);
  ui.SetVisible(O.PageControl1, true);
  shell::TFormOpcje window(p);
  window.Refresh();
  int stored = 0;
  for (const shell::TOptionHandler& h : shell::OptionHandlers()) {
    if (!h.Group) continue;
    for (const ui::ControlId& c : h.Controls) {
      // Each control set the other way: a box ticked, a radio group on its second item.
      if (c.Name.starts_with("RG")) ui.SetItemIndex(c, 1);
      else ui.SetChecked(c, !ui.Checked(c));
      window.Changed(c.Name);
      const int32_t word = data::ComposeOptionWord(ui, h.Group, 0);
      EXPECT_EQ(Own(h.Group).Fields(row::OptionWord).AsInteger(), word) << c.Name;
      EXPECT_EQ(p.DrawingConfig->OptionWords[size_t(h.Group)], word) << c.Name;
      ++stored;
    }
  }
  EXPECT_GT(stored, 60);
  // CB1905 leaves group 19 with bit 4 alone; CB2301 ticked is bit 0 clear.
  EXPECT_EQ(Own(19).Fields(row::OptionWord).AsInteger(), 16);
  EXPECT_EQ(Own(23).Fields(row::OptionWord).AsInteger() & 1, ui.Checked(O.CB2301) ? 0 : 1);

  ui.SetText(O.EditR[0], "12,5");
  window.Changed(O.EditR[0].Name);
  EXPECT_EQ(Own(1).Fields(row::FrameValue).AsFloat(), 12.5);
  EXPECT_FLOAT_EQ(p.DrawingConfig->FrameValues[1], 125);
  ui.SetChecked(O.CBRamka10, true);
  window.Changed(O.CBRamka10.Name);
  // Row 10 is a switch: 1 in memory, a tenth in the row, as every frame value.
  EXPECT_FLOAT_EQ(Own(10).Fields(row::FrameValue).AsFloat(), 0.1);
  EXPECT_FLOAT_EQ(p.DrawingConfig->FrameValues[10], 1);
  // An absurd frame is refused and the edit shows the stored value again.
  const double before = Own(2).Fields(row::FrameValue).AsFloat();
  shell.ClearCalls();
  ui.SetText(O.EditR[1], "5000");
  window.Changed(O.EditR[1].Name);
  ASSERT_FALSE(shell.Calls().empty());
  EXPECT_EQ(shell.Calls()[0].line1, "Niepoprawna wartość: 5000");
  EXPECT_EQ(Own(2).Fields(row::FrameValue).AsFloat(), before);
  EXPECT_NE(ui.Text(O.EditR[1]), "5000");

  ui.SetItemIndex(O.RGDec, 2);
  window.Changed(O.RGDec.Name);
  EXPECT_EQ(ui.ItemIndex(ctl::PlanView.RGDec), 2);
  EXPECT_EQ(Own(25).Fields(row::OptionFloat).AsFloat(), 2);

  // Ticking "Schemat" warns; unticking disables its dependents.
  ui.SetChecked(O.CB1204, true);
  window.Changed(O.CB1204.Name);
  EXPECT_EQ(shell.HintStripText(), "Schemat obejmuje do 4 włączeń w jednym punkcie (kolejne włączenia są pomijane).");
  EXPECT_TRUE(ui.Enabled(O.RG1205));
  ui.SetChecked(O.CB1204, false);
  window.Changed(O.CB1204.Name);
  for (const ui::ControlId& id : {O.RG1205, O.RG1213, O.CB1214, O.CB1216}) EXPECT_FALSE(ui.Enabled(id)) << id.Name;
  EXPECT_FALSE(p.BusyFlag);
  p.SetDataModified(false);
}

// Every page and tab, both ways, for two network kinds, with default row 7 missing: a missing
// row is passed over and no row takes another row's values.
TEST_F(ConfigWindowsTest, DefaultsRestoredAndSavedPerKindByKey) {
  data::Program& p = P();
  for (int kind : {0, 2}) DropDefault(kind, 7);
  auto ownInt = [&](int r, int f) { return Own(r).Fields(f).AsInteger(); };
  auto ownText = [&](int r, int f) { return Own(r).Fields(f).AsString(); };
  for (int kind : {0, 2}) {
    SetKind(kind);
    const std::string d = "def" + std::to_string(kind) + "-";
    shell::TFormTab tab(p);
    shell::TFormDwg dwg(p);

    // "TABELA": switches, heights (0 or less becomes 1), captions, row 0's switch from N7.
    ASSERT_TRUE(tab.RestoreDefaults(0));
    EXPECT_EQ(ownInt(0, row::TableRowOn), Mark(kind, 0));
    EXPECT_EQ(ownText(0, row::Caption1), d + "0");
    EXPECT_EQ(Own(4).Fields(row::TableRowHeight).AsFloat(), 1);
    EXPECT_EQ(Own(5).Fields(row::TableRowHeight).AsFloat(), Mark(kind, 5));
    EXPECT_EQ(ownText(8, row::Caption2), d + "8");
    EXPECT_EQ(ownText(7, row::Caption1), "dwg1-7");  // no default row 7: left alone
    EXPECT_EQ(ownInt(9, row::TableRowOn), 1);
    EXPECT_EQ(shell.HintStripText(), "Wartości konfiguracyjne: TABELA pobrane zostały z zestawu dla " +
                                         data::NetworkWord(kind));
    // "ZAWARTOŚĆ" restores groups 1..10 only.
    ASSERT_TRUE(tab.RestoreDefaults(1));
    EXPECT_EQ(ownInt(10, row::OptionWord), Mark(kind, 10));
    EXPECT_EQ(p.DrawingConfig->OptionWords[10], Mark(kind, 10));
    EXPECT_NE(ownInt(11, row::OptionWord), Mark(kind, 11));
    EXPECT_NE(ownInt(7, row::OptionWord), Mark(kind, 7));

    // The drawing tabs: WARSTWY brings the route colour from row 0 too.
    ASSERT_TRUE(dwg.RestoreDefaults(shell::TDrawingTab::Layers));
    EXPECT_EQ(ownText(3, row::LayerName), d + "3");
    EXPECT_EQ(ownInt(3, row::Colour), kind * 10 + 4);
    EXPECT_EQ(p.DM->Projekty.Fields(data::field::Nr).AsInteger(), kind * 10 + 1);
    EXPECT_NE(ownText(3, row::HatchName), d + "3");
    EXPECT_NE(ownText(7, row::LayerName), d + "6");
    ASSERT_TRUE(dwg.RestoreDefaults(shell::TDrawingTab::Texts));
    EXPECT_EQ(ownText(20, row::ProfileStyleName), d + "20");
    EXPECT_EQ(ownText(20, row::PlanStyleName), d + "20");
    EXPECT_EQ(Own(20).Fields(row::ProfileHeight).AsFloat(), Mark(kind, 20));
    ASSERT_TRUE(dwg.RestoreDefaults(shell::TDrawingTab::Hatches));
    EXPECT_EQ(ownText(28, row::HatchName), d + "28");
    EXPECT_EQ(Own(28).Fields(row::HatchScale).AsFloat(), Mark(kind, 28));
    EXPECT_EQ(p.DrawingConfig->HatchTable[28].Pattern, d + "28");
  }

  // Saving: the project's values into the chosen kind's rows, the other kinds untouched.
  SetKind(3);
  {
    datatest::Busy busy(p);
    tables::Cursor& own = p.DM->CfgDwgAll;
    for (own.First(); !own.Eof(); own.Next()) {
      own.Edit();
      own.Fields(row::OptionWord).SetInteger(-own.Fields(row::RowNo).AsInteger());
      own.Fields(row::LayerName).SetString("own" + std::to_string(own.Fields(row::RowNo).AsInteger()));
      own.Post();
    }
  }
  DropDefault(3, 12);
  shell::TFormTab tab(p);
  ASSERT_TRUE(tab.SaveDefaults(1));  // all 28 words
  for (int r : {1, 10, 11, 28}) EXPECT_EQ(Default(3, r).Fields(row::OptionWord).AsInteger(), -r) << r;
  EXPECT_EQ(Default(3, 13).Fields(row::OptionWord).AsInteger(), -13);
  EXPECT_EQ(Default(0, 11).Fields(row::OptionWord).AsInteger(), Mark(0, 11));
  ASSERT_TRUE(tab.SaveDefaults(0));
  EXPECT_EQ(Default(3, 0).Fields(row::OptionWord).AsInteger(), ownInt(0, row::TableRowOn));
  EXPECT_EQ(Default(3, 5).Fields(row::Caption1).AsString(), ownText(5, row::Caption1));
  shell::TFormDwg dwg(p);
  ASSERT_TRUE(dwg.SaveDefaults(shell::TDrawingTab::Layers));
  EXPECT_EQ(Default(3, 13).Fields(row::LayerName).AsString(), "own13");
  EXPECT_EQ(Default(3, 0).Fields(row::Colour).AsInteger(), p.DM->Projekty.Fields(data::field::Nr).AsInteger());
  EXPECT_EQ(shell.HintStripText(), "Wartości konfiguracyjne: WARSTWY zapisane zostały w zestawie dla sieci gazowej.");
  EXPECT_FALSE(p.BusyFlag);
  p.SetDataModified(false);
}

// The question with the warnings on: only "Tak" moves anything, "Nie" and a box closed by its
// title bar leave both sides alone; each window and direction asks with its own words.
TEST_F(ConfigWindowsTest, TransfersMoveOnlyOnYes) {
  struct Case {
    const char* window;
    bool restore;
    const char* what;
  };
  const Case cases[] = {{"table", true, "TABELA"},       {"table", false, "ZAWARTOŚĆ"},
                        {"drawing", true, "KRESKOWANIE"}, {"drawing", false, "WARSTWY"},
                        {"options", true, "OPISY"},       {"options", false, "PARAMETRY"}};
  for (const Case& c : cases)
    for (ui::TModalAnswer answer : {ui::TModalAnswer::Yes, ui::TModalAnswer::No, ui::TModalAnswer::Cancel}) {
      TearDown();
      SetUp();
      SetWarnings(1);
      data::Program& p = P();  // a fresh program each round
      const std::string label = std::string(c.what) + (c.restore ? " restore " : " save ") +
                                std::to_string(static_cast<int>(answer));
      shell.ClearCalls();
      shell.QueueAnswer(answer);
      const std::string w = c.window;
      bool done = false;
      if (w == "table") {
        shell::TFormTab t(p);
        const int page = std::string(c.what) == "ZAWARTOŚĆ" ? 1 : 0;
        done = c.restore ? t.RestoreDefaults(page) : t.SaveDefaults(page);
      } else if (w == "drawing") {
        shell::TFormDwg d(p);
        const auto tab = std::string(c.what) == "WARSTWY" ? shell::TDrawingTab::Layers : shell::TDrawingTab::Hatches;
        done = c.restore ? d.RestoreDefaults(tab) : d.SaveDefaults(tab);
      } else {
        shell::TFormOpcje o(p);
        done = o.TransferDefaults(std::string(c.what) == "OPISY" ? 1 : 0, c.restore);
      }
      EXPECT_EQ(done, answer == ui::TModalAnswer::Yes) << label;
      ASSERT_FALSE(shell.Calls().empty()) << label;
      EXPECT_EQ(shell.Calls()[0].line1, std::string(c.restore ? "Czy zastąpić bieżące ustawienia: "
                                                              : "Czy zapisać bieżące ustawienia: ") +
                                            c.what + (c.restore ? " wartościami domyślnymi?" : " jako domyślne?"))
          << label;
      // What a transfer of this page would have written.
      const bool tableRow = w == "table" && c.restore;
      if (tableRow) {
        EXPECT_EQ(Own(9).Fields(row::Caption1).AsString() == "def0-9", done) << label;
      }
      if (w == "table" && !c.restore) {
        EXPECT_EQ(Default(0, 20).Fields(row::OptionWord).AsInteger() != Mark(0, 20), done) << label;
      }
      if (w == "drawing" && c.restore) {
        EXPECT_EQ(Own(9).Fields(row::HatchName).AsString() == "def0-9", done) << label;
      }
      if (w == "drawing" && !c.restore) {
        EXPECT_EQ(Default(0, 9).Fields(row::LayerName).AsString() != "def0-9", done) << label;
      }
      if (w == "options" && c.restore) {
        EXPECT_EQ(Own(20).Fields(row::OptionWord).AsInteger() == Mark(0, 20), done) << label;
      }
      if (w == "options" && !c.restore) {
        EXPECT_EQ(Default(0, 13).Fields(row::OptionWord).AsInteger() != Mark(0, 13), done) << label;
      }
      EXPECT_EQ(p.File.DataModified, done && c.restore) << label;
      p.SetDataModified(false);
    }
}

TEST_F(ConfigWindowsTest, DrawingGridCopiesAndNames) {
  data::Program& p = P();
  ui::Controls& ui = p.Controls;
  ui.SetChecked(ctl::FormDwg.exists, true);
  ui.SetVisible(ctl::FormDwg.TabControl1, true);
  shell::TFormDwg dwg(p);
  dwg.FormShow();
  tables::Cursor& g = p.DM->CfgDwg1;
  EXPECT_EQ(g.RecordCount(), 14);
  {
    datatest::Busy busy(p);
    for (g.First(); !g.Eof(); g.Next()) {
      g.Edit();
      g.Fields(row::Colour).SetInteger(g.Fields(row::RowNo).AsInteger());
      g.Fields(row::LayerName).SetString("L" + std::to_string(g.Fields(row::RowNo).AsInteger()));
      g.Post();
    }
  }
  // Ctrl+PgDn on row 3's colour: rows 4..14 only (the grid's rows), after the question.
  ASSERT_TRUE(g.FindKey({int64_t(1), int64_t(3)}));
  shell.QueueAnswer(ui::TModalAnswer::Yes);
  EXPECT_EQ(dwg.CopyCell(g, row::Colour, shell::TCopyDirection::AllDown), 11);
  for (int r = 4; r <= 14; ++r) EXPECT_EQ(Own(r).Fields(row::Colour).AsInteger(), 3) << r;
  EXPECT_EQ(Own(15).Fields(row::Colour).AsInteger(), 0);
  EXPECT_EQ(p.DrawingConfig->LayerTable[14].Colour, 3);
  // Declined: nothing.
  ASSERT_TRUE(g.FindKey({int64_t(1), int64_t(1)}));
  shell.QueueAnswer(ui::TModalAnswer::No);
  EXPECT_EQ(dwg.CopyCell(g, row::Colour, shell::TCopyDirection::AllDown), 0);
  EXPECT_EQ(Own(2).Fields(row::Colour).AsInteger(), 2);
  // Ctrl+Down on a name column: the row moves, no value changes.
  ASSERT_TRUE(g.FindKey({int64_t(1), int64_t(5)}));
  EXPECT_EQ(dwg.CopyCell(g, row::LayerName, shell::TCopyDirection::Down), 1);
  EXPECT_EQ(g.Fields(row::RowNo).AsInteger(), 6);
  EXPECT_EQ(Own(6).Fields(row::LayerName).AsString(), "L6");

  // A typed layer name: blanks removed, repeats, emptiness and the characters CAD files cannot
  // carry refused with the edit cancelled.
  const std::pair<const char*, const char*> names[] = {
      {"N E W", "NEW"}, {"L2", "L6"}, {"", "L6"}, {"A;B", "L6"}, {"X,Y", "L6"}, {"Ж", "L6"}};
  for (const auto& [typed, kept] : names) {
    ASSERT_TRUE(g.FindKey({int64_t(1), int64_t(6)}));
    if (std::string(kept) != "NEW" && Own(6).Fields(row::LayerName).AsString() != "L6") {
      datatest::Busy busy(p);
      ASSERT_TRUE(g.FindKey({int64_t(1), int64_t(6)}));
      g.Edit();
      g.Fields(row::LayerName).SetString("L6");
      g.Post();
    }
    ASSERT_TRUE(g.FindKey({int64_t(1), int64_t(6)}));
    shell.ClearCalls();
    g.Edit();
    g.Fields(row::LayerName).SetString(typed);
    if (g.State() != tables::DataSetState::Browse) g.Post();
    EXPECT_EQ(Own(6).Fields(row::LayerName).AsString(), kept) << typed;
    EXPECT_EQ(shell.Calls().empty(), std::string(kept) == "NEW") << typed;
  }

  // The route colour: the sign dropped, beyond 255 nothing.
  for (const auto& [typed, stored, shown] : {std::tuple{"-12", 12, "12"}, std::tuple{"0", 0, ""},
                                            std::tuple{"300", 0, ""}, std::tuple{"", 0, ""}}) {
    ui.SetText(ctl::FormDwg.EditNr, typed);
    dwg.EditNrChange();
    EXPECT_EQ(p.DM->Projekty.Fields(data::field::Nr).AsInteger(), stored) << typed;
    EXPECT_EQ(ui.Text(ctl::FormDwg.EditNr), shown) << typed;
  }
  ui.SetVisible(ctl::FormDwg.TabControl1, false);
  dwg.FormClose();
  EXPECT_EQ(GridRows(), (std::vector<int>{3, 6, 9, 12, 15, 18, 21, 24, 27}));
  EXPECT_FALSE(p.BusyFlag);
  p.SetDataModified(false);
}

}  // namespace
