// The boreholes and layers sheet's handlers over the data modules' cursors, each run once over the
// small sample network with a few more boreholes, the tables checked after every step.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "../data/DataModulesFixture.h"
#include "../drawing/PreviewSheets.h"
#include "data/ControlNames.h"
#include "data/MainCursorSet.h"
#include "edit/ObjectEvents.h"
#include "data/RowFields.h"
#include "edit/TableEventSupport.h"
#include "platform/tables/Errors.h"
#include "sheets/GeologySheet.h"

namespace {

using namespace sheets::geology;
namespace field = data::field;

// Project 1, profile 1 (route from 0 to 45 m): the sample's borehole at 5 m and four more, its two
// layer lines at 6 and 7 m; the sheet shown on it.
class GeologySheetTest : public datatest::DataModulesFixture {
 protected:
  void SetUp() override {
    DataModulesFixture::SetUp();
    AddFixtureProjects();
    {
      datatest::Busy busy(P());
      tables::Cursor objects("fxGeology");
      objects.SetTable(P().WorkDb(), "Baza4.db");
      objects.Open();
      for (objects.First(); !objects.Eof(); objects.Next()) {
        const std::string kind = objects.Fields(field::ID).AsString();
        if (objects.Fields(field::Projekt).AsInteger() != 1 || (kind != "odwiert" && kind != "warstwa")) continue;
        objects.Edit();
        objects.Fields(field::RTi).SetFloat(100.5 + objects.Fields(field::Mb).AsFloat());
        objects.Fields(field::Mat).SetString(kind == "odwiert" ? "B0" : "");
        objects.Post();
      }
      const std::pair<double, const char*> more[] = {{10, "99.00"}, {15, "99.00"}, {20, "98.00"}, {25, "99.00"}};
      int key = 1000;
      for (const auto& [mb, rc1] : more)
        Put(objects, {{"N0", int64_t(1)},
                      {"N1", int64_t(1)},
                      {"N2", int64_t(0)},
                      {"N3", int64_t(0)},
                      {"N4", int64_t(0)},
                      {"N5", int64_t(1)},
                      {"N6", int64_t(key += 100)},
                      {"N8", mb},
                      {"N9", std::string("odwiert")},
                      {"N17", 100.0 + mb},
                      {"N27", std::string(rc1)},
                      {"N36", "B" + std::to_string(int(mb))}});
    }
    P().DM->FirstAllProjectTables();
    P().DP->RefreshAuxTables();
    SelectMain(1, 1, 0, 0);
    // The profile preview drawn for real; a regeneration counts when its repaint shows a drawing.
    previews = std::make_unique<drawingtest::PreviewSheets>(P(), std::initializer_list<int32_t>{1});
    previews->NoteRepaints([this](const std::string& s) {
      if (s == "profile") ++regenerations;
    });
    sheet = std::make_unique<GeologySheet>(P());
    sheet->Shown();
    sheet->RefreshTimer();
  }

  tables::Cursor& Boreholes() { return P().DM->Odwierty; }
  tables::Cursor& Layers() { return P().DM->Warstwy; }

  // A field of every borehole (or layer line) of the profile by its position, read through a
  // cursor of the test's own so that the sheet's cursors stay where they are.
  std::map<double, std::string> Column(const char* kind, int f) {
    tables::Cursor c("fxGeologyRead");
    c.SetTable(P().WorkDb(), "Baza4.db");
    c.Open();
    std::map<double, std::string> out;
    for (c.First(); !c.Eof(); c.Next())
      if (c.Fields(field::Projekt).AsInteger() == 1 && c.Fields(field::Kolektor).AsInteger() == 1 &&
          c.Fields(field::Profil).AsInteger() == 0 && c.Fields(field::ID).AsString() == kind)
        out[c.Fields(field::Mb).AsFloat()] = c.Fields(f).AsString();
    return out;
  }

  void GoTo(tables::Cursor& c, double mb) {
    for (c.First(); !c.Eof(); c.Next())
      if (c.Fields(field::Mb).AsFloat() == mb) return;
    FAIL() << "no row at " << mb;
  }

  void Select(GeologyGrid grid, int f) {
    p().Controls.SetItemIndex(grid == GeologyGrid::Boreholes ? ctl::FormGeologia.DBGrid1 : ctl::FormGeologia.DBGrid2,
                              f);
  }
  data::Program& p() { return P(); }

  std::vector<std::string> Hints(int kind) {
    std::vector<std::string> out;
    for (const auto& c : shell.Calls())
      if (c.kind == ui::ShellCall::Kind::ShowHintStrip && c.hintKind == kind) out.push_back(c.line1);
    return out;
  }

  std::unique_ptr<GeologySheet> sheet;
  int regenerations = 0;
  std::unique_ptr<drawingtest::PreviewSheets> previews;
  const KeyModifiers ctrl{true};
};

TEST_F(GeologySheetTest, ColumnsAreBoundToTheFieldsTheyName) {
  for (GeologyGrid g : {GeologyGrid::Boreholes, GeologyGrid::Layers}) {
    tables::Cursor& c = sheet->CursorOf(g);
    for (const ui::GridColumn& col : GeologyColumns(g)) {
      EXPECT_EQ(&c.FieldByName(col.fieldName), &c.Fields(col.field)) << col.fieldName;
      // Only the existing terrain level is read-only: the route computation fills it.
      EXPECT_EQ(col.readOnly, col.field == field::RTi) << col.fieldName;
    }
  }
}

TEST_F(GeologySheetTest, CtrlEnterTogglesTheBoreholeReferenceLevel) {
  GoTo(Boreholes(), 5);
  const auto before = Column("odwiert", field::RC1);
  ASSERT_EQ(before.at(5), "");

  // Outside the reference-level column the key does nothing.
  Select(GeologyGrid::Boreholes, field::Mat);
  sheet->GridKeyDown(GeologyGrid::Boreholes, GeologyKey::Enter, ctrl);
  EXPECT_EQ(Column("odwiert", field::RC1), before);

  Select(GeologyGrid::Boreholes, field::RC1);
  // The cell shows the terrain level hatched before the key is pressed.
  EXPECT_EQ(PaintGeologyCell(sheet->CellInputOfCurrentRow(GeologyGrid::Boreholes, field::RC1, false, false, true))->text,
            "105.50");
  sheet->GridKeyDown(GeologyGrid::Boreholes, GeologyKey::Enter, ctrl);
  auto expected = before;
  expected[5] = "105.50";
  EXPECT_EQ(Column("odwiert", field::RC1), expected);
  EXPECT_EQ(Boreholes().State(), tables::DataSetState::Browse);
  EXPECT_FALSE(PaintGeologyCell(sheet->CellInputOfCurrentRow(GeologyGrid::Boreholes, field::RC1, false, false, true)));

  sheet->GridKeyDown(GeologyGrid::Boreholes, GeologyKey::Enter, ctrl);
  EXPECT_EQ(Column("odwiert", field::RC1), before);
}

TEST_F(GeologySheetTest, CtrlEnterWritesTheTerrainLevelIntoAnEmptyLayerLevel) {
  GoTo(Layers(), 7);
  Select(GeologyGrid::Layers, field::RC2);
  sheet->GridKeyDown(GeologyGrid::Layers, GeologyKey::Enter, ctrl);
  EXPECT_EQ(Column("warstwa", field::RC2), (std::map<double, std::string>{{6, ""}, {7, "107.50"}}));
  EXPECT_EQ(Column("warstwa", field::RC1), (std::map<double, std::string>{{6, ""}, {7, ""}}));
  // The borehole rows are another kind and stay as they were.
  EXPECT_EQ(Column("odwiert", field::RC2).at(5), "");
}

TEST_F(GeologySheetTest, CopyKeysCopyToTheNeighbourOrOverTheFollowingRun) {
  auto rc1 = [&] { return Column("odwiert", field::RC1); };
  using M = std::map<double, std::string>;
  Select(GeologyGrid::Boreholes, field::RC1);
  GoTo(Boreholes(), 5);
  Boreholes().Edit();
  Boreholes().Fields(field::RC1).SetString("97.50");
  edit::PostWhenEditing(Boreholes());
  ASSERT_EQ(rc1(), (M{{5, "97.50"}, {10, "99.00"}, {15, "99.00"}, {20, "98.00"}, {25, "99.00"}}));

  // A declined question changes nothing, and the key event still ends silently.
  sheet->Links.ConfirmCopyDown = [] { return false; };
  EXPECT_THROW(sheet->GridKeyDown(GeologyGrid::Boreholes, GeologyKey::PageDown, ctrl), tables::SilentAbort);
  EXPECT_EQ(rc1(), (M{{5, "97.50"}, {10, "99.00"}, {15, "99.00"}, {20, "98.00"}, {25, "99.00"}}));

  // Ctrl+PgDn replaces the run equal to the next row's value and stops at the first other value.
  GoTo(Boreholes(), 5);
  int asked = 0;
  sheet->Links.ConfirmCopyDown = [&] { return ++asked > 0; };
  EXPECT_THROW(sheet->GridKeyDown(GeologyGrid::Boreholes, GeologyKey::PageDown, ctrl), tables::SilentAbort);
  EXPECT_EQ(asked, 1);
  EXPECT_EQ(rc1(), (M{{5, "97.50"}, {10, "97.50"}, {15, "97.50"}, {20, "98.00"}, {25, "99.00"}}));
  EXPECT_EQ(Boreholes().Fields(field::Mb).AsFloat(), 20);

  // Ctrl+Down writes the next row only; Ctrl+Up the previous one.
  EXPECT_THROW(sheet->GridKeyDown(GeologyGrid::Boreholes, GeologyKey::Down, ctrl), tables::SilentAbort);
  EXPECT_EQ(rc1(), (M{{5, "97.50"}, {10, "97.50"}, {15, "97.50"}, {20, "98.00"}, {25, "98.00"}}));
  GoTo(Boreholes(), 10);
  Boreholes().Edit();
  Boreholes().Fields(field::RC1).SetString("96.00");
  edit::PostWhenEditing(Boreholes());
  EXPECT_THROW(sheet->GridKeyDown(GeologyGrid::Boreholes, GeologyKey::Up, ctrl), tables::SilentAbort);
  EXPECT_EQ(rc1(), (M{{5, "96.00"}, {10, "96.00"}, {15, "97.50"}, {20, "98.00"}, {25, "98.00"}}));

  // At the first row there is nothing above.
  EXPECT_EQ(Boreholes().Fields(field::Mb).AsFloat(), 5);
  EXPECT_THROW(sheet->GridKeyDown(GeologyGrid::Boreholes, GeologyKey::Up, ctrl), tables::SilentAbort);
  EXPECT_EQ(rc1(), (M{{5, "96.00"}, {10, "96.00"}, {15, "97.50"}, {20, "98.00"}, {25, "98.00"}}));

  // Ctrl+PgUp asks its own question and runs upwards.
  sheet->Links.ConfirmCopyUp = [] { return true; };
  GoTo(Boreholes(), 20);
  EXPECT_THROW(sheet->GridKeyDown(GeologyGrid::Boreholes, GeologyKey::PageUp, ctrl), tables::SilentAbort);
  EXPECT_EQ(rc1(), (M{{5, "96.00"}, {10, "96.00"}, {15, "98.00"}, {20, "98.00"}, {25, "98.00"}}));
  EXPECT_EQ(asked, 1);
}

TEST_F(GeologySheetTest, ShowingFillsBothPanelsFromTheCurrentRowsAndRestartsTheClickCounts) {
  const auto& f = ctl::FormGeologia;
  {
    // Moved and written under the busy flag, the panels are not refilled.
    datatest::Busy busy(p());
    GoTo(Boreholes(), 15);
    Boreholes().Edit();
    Boreholes().Fields(field::Opis2).SetString("glina|piasek|||||");
    Boreholes().Post();
    GoTo(Layers(), 7);
    Layers().Edit();
    Layers().Fields(field::Ozn2).SetString("|2.5||||||");
    Layers().Post();
  }
  ASSERT_NE(p().Controls.Text(f.LabelOdwiert), "B15");
  for (int i = 0; i < 3; ++i) sheet->PanelClick(GeologyPanel::Layer);
  sheet->Shown();
  EXPECT_EQ(p().Controls.Text(f.LabelOdwiert), "B15");
  EXPECT_EQ(p().Controls.Text(f.OO[0]), "glina");
  EXPECT_EQ(p().Controls.Text(f.OO[1]), "piasek");
  EXPECT_EQ(p().Controls.Text(f.OP[0]), "");
  EXPECT_EQ(p().Controls.Text(f.OP[1]), "2.5");
  EXPECT_EQ(sheet->ClickCount(GeologyPanel::Layer), 0);
}

TEST_F(GeologySheetTest, DownArrowMarksTheGridForTheDataModule) {
  Select(GeologyGrid::Layers, field::Typ);
  sheet->GridKeyDown(GeologyGrid::Layers, GeologyKey::Down, {});
  EXPECT_TRUE(p().Controls.Checked(ctl::FormGeologia.MovedDown));
  sheet->GridKeyDown(GeologyGrid::Layers, GeologyKey::Other, {});
  EXPECT_FALSE(p().Controls.Checked(ctl::FormGeologia.MovedDown));
}

TEST_F(GeologySheetTest, JoinedFieldsKeepEmptyPiecesAndReadBackIntoTheSameEdits) {
  const auto& f = ctl::FormGeologia;
  GoTo(Boreholes(), 10);
  p().Controls.SetText(f.ZO[0], "1.5");
  p().Controls.SetText(f.ZO[2], "4");
  sheet->JoinedFieldChanged(JoinedGroup::ZO);
  EXPECT_EQ(Column("odwiert", field::Opis1).at(10), "1.5||4|||||");
  EXPECT_EQ(regenerations, 1);
  EXPECT_TRUE(Hints(ui::kHintWarning).empty());

  // Away and back: the data module fills the edits from the stored text.
  GoTo(Boreholes(), 15);
  EXPECT_EQ(p().Controls.Text(f.ZO[0]), "");
  GoTo(Boreholes(), 10);
  EXPECT_EQ(p().Controls.Text(f.ZO[0]), "1.5");
  EXPECT_EQ(p().Controls.Text(f.ZO[1]), "");
  EXPECT_EQ(p().Controls.Text(f.ZO[2]), "4");

  // Layer names of 44 characters in all warn and lose only the last separator.
  const char* names[] = {"glina", "piasek drobny", "żwir", "torf", "namuł", "pospółka", "skała"};
  for (int i = 0; i < 7; ++i) p().Controls.SetText(f.OO[i], names[i]);
  sheet->JoinedFieldChanged(JoinedGroup::OO);
  EXPECT_EQ(Column("odwiert", field::Opis2).at(10), "glina|piasek drobny|żwir|torf|namuł|pospółka|skała");
  EXPECT_EQ(Hints(ui::kHintWarning), std::vector<std::string>{kLayerNamesTooLong});

  // The layer panel writes the current layer line; the program's own writes are not entries.
  GoTo(Layers(), 6);
  p().Controls.SetText(f.OP[1], "2.0");
  sheet->JoinedFieldChanged(JoinedGroup::OP);
  EXPECT_EQ(Column("warstwa", field::Ozn2), (std::map<double, std::string>{{6, "|2.0||||||"}, {7, ""}}));
  {
    datatest::Busy busy(p());
    p().Controls.SetText(f.LP[0], "x");
    sheet->JoinedFieldChanged(JoinedGroup::LP);
  }
  EXPECT_EQ(Column("warstwa", field::Opis2).at(6), "");
}

TEST_F(GeologySheetTest, RowClipboardPastesABoreholeFromEitherPage) {
  EXPECT_FALSE(sheet->PasteEnabled());
  // A row with nothing descriptive (the sample's tags taken off) leaves pasting off.
  {
    datatest::Busy busy(p());
    for (Layers().First(); !Layers().Eof(); Layers().Next()) {
      Layers().Edit();
      Layers().Fields(field::Opis1).Clear();
      Layers().Post();
    }
  }
  GoTo(Layers(), 6);
  p().Controls.SetItemIndex(ctl::FormGeologia.PageControl1, 1);
  sheet->CopyRow();
  EXPECT_FALSE(sheet->PasteEnabled());
  sheet->PopupOpened();
  EXPECT_TRUE(Hints(ui::kHintMessage).empty());

  p().Controls.SetItemIndex(ctl::FormGeologia.PageControl1, 0);
  GoTo(Boreholes(), 25);
  sheet->CopyRow();
  EXPECT_TRUE(sheet->PasteEnabled());
  EXPECT_EQ(sheet->Clipboard().ID, "odwiert");
  sheet->PopupOpened();
  EXPECT_EQ(Hints(ui::kHintMessage), std::vector<std::string>{"Aktualna zawartość schowka: Mb = 25.00    B25"});

  // Pasted on WARSTWY, the borehole stays a borehole (the copied one moved away first).
  GoTo(Boreholes(), 25);
  Select(GeologyGrid::Boreholes, field::Mb);
  Boreholes().Edit();
  Boreholes().Fields(field::Mb).SetFloat(30);
  edit::PostWhenEditing(Boreholes());
  p().Controls.SetItemIndex(ctl::FormGeologia.PageControl1, 1);
  const auto layersBefore = Column("warstwa", field::Mat);
  sheet->PasteRow();
  EXPECT_FALSE(p().BusyFlag);
  EXPECT_EQ(Column("warstwa", field::Mat), layersBefore);
  const auto mats = Column("odwiert", field::Mat);
  ASSERT_EQ(mats.size(), 6u);
  EXPECT_EQ(mats.at(25), "B25");
  EXPECT_EQ(mats.at(30), "B25");
  // Every copied field came along, not only the designation.
  EXPECT_EQ(Column("odwiert", field::RC1).at(25), "99.00");
  EXPECT_EQ(Column("odwiert", field::RC1).at(30), "99.00");
  // A later copy of an empty row keeps pasting on.
  GoTo(Layers(), 7);
  sheet->CopyRow();
  EXPECT_TRUE(sheet->PasteEnabled());
}

TEST_F(GeologySheetTest, EighthClickOnOnePanelShowsTheTip) {
  int fronts = 0, focuses = 0;
  sheet->Links.BringToFront = [&] { ++fronts; };
  sheet->Links.FocusSheet = [&] { ++focuses; };
  for (int i = 0; i < 7; ++i) sheet->PanelClick(GeologyPanel::Borehole);
  for (int i = 0; i < 7; ++i) sheet->PanelClick(GeologyPanel::Layer);
  EXPECT_TRUE(Hints(ui::kHintAdvice).empty());
  sheet->PanelClick(GeologyPanel::Layer);
  EXPECT_EQ(Hints(ui::kHintAdvice), std::vector<std::string>{kPanelNavigationTip});
  EXPECT_EQ(focuses, 1);
  EXPECT_EQ(sheet->ClickCount(GeologyPanel::Layer), 0);
  EXPECT_EQ(sheet->ClickCount(GeologyPanel::Borehole), 7);
  // Leaving the panel starts its count again.
  sheet->PanelExit(GeologyPanel::Borehole);
  sheet->PanelClick(GeologyPanel::Borehole);
  EXPECT_EQ(fronts, 0);
  EXPECT_EQ(sheet->ClickCount(GeologyPanel::Borehole), 1);
}

TEST_F(GeologySheetTest, LeavingTheSheetCancelsPendingEntriesOfBothCursors) {
  GoTo(Boreholes(), 10);
  Boreholes().Edit();
  Boreholes().Fields(field::Stat).SetString("x");
  Layers().Edit();
  Layers().Fields(field::Stat).SetString("y");
  sheet->Deactivated();
  EXPECT_EQ(Boreholes().State(), tables::DataSetState::Browse);
  EXPECT_EQ(Layers().State(), tables::DataSetState::Browse);
  EXPECT_EQ(Column("odwiert", field::Stat).at(10), "");
  EXPECT_EQ(Column("warstwa", field::Stat).at(6), "");
}

TEST_F(GeologySheetTest, OptionsAreStoredUnlessBusyAndRedrawTheProfile) {
  data::TDrawingConfig& cfg = *p().DrawingConfig;
  ui::Controls& ui = p().Controls;
  const auto& f = ctl::FormGeologia;
  cfg.OptionWords[16] = 0;
  cfg.OptionWords[17] = 0b11;  // the options window's two leaders, which it keeps while closed
  cfg.OptionFloats[3] = 0;
  ui.SetChecked(f.CB1704, true);
  ui.SetItemIndex(f.RG3, 1);
  {
    datatest::Busy busy(p());
    sheet->OptionBoxClicked();
    sheet->ReferenceModeClicked();
    sheet->CornerChanged(2, 3);
  }
  EXPECT_EQ(cfg.OptionWords[16], 0);
  EXPECT_EQ(cfg.OptionWords[17], 0b11);
  EXPECT_EQ(regenerations, 0);
  sheet->OptionBoxClicked();
  sheet->ReferenceModeClicked();
  sheet->CornerChanged(3, 2);
  EXPECT_EQ(cfg.OptionWords[17], 0b1011);
  EXPECT_EQ(cfg.OptionWords[16], 0b100);
  EXPECT_FLOAT_EQ(cfg.OptionFloats[3], 2);
  EXPECT_EQ(regenerations, 3);
  // The project's rows hold them: word in N7, number in N17.
  tables::Cursor& rows = p().DM->CfgDwgAll;
  ASSERT_TRUE(rows.FindKey({int64_t(1), int64_t(17)}));
  EXPECT_EQ(rows.Fields(7).AsInteger(), 0b1011);
  ASSERT_TRUE(rows.FindKey({int64_t(1), int64_t(3)}));
  EXPECT_EQ(rows.Fields(17).AsFloat(), 2);
}

TEST_F(GeologySheetTest, WithNoOtherWindowCtrlTabClosesAndShiftCtrlTabOpensObjects) {
  std::vector<std::string> log;
  sheet->Links.CloseSheet = [&] { log.push_back("close"); };
  sheet->Links.OpenObjectsGroup = [&] { log.push_back("objects"); };
  sheet->Links.FocusWindow = [&](SheetWindow w) { log.push_back("focus " + std::to_string(int(w))); };
  sheet->SwitchWindow(false);
  sheet->SwitchWindow(true);
  EXPECT_EQ(log, (std::vector<std::string>{"close", "close", "objects"}));
  log.clear();
  sheet->Links.WindowVisible = [](SheetWindow w) { return w == SheetWindow::SegmentsSheet; };
  sheet->SwitchWindow(true);
  EXPECT_EQ(log, std::vector<std::string>{"focus 4"});
}

}  // namespace
