// The boreholes and layers sheet's window inside the started program: its grid keys through the
// real grids with the tables after every step, the row clipboard through the popup, the joined
// fields through the panel edits, the panels' Ctrl+arrow moves and tip, appending a row, the
// colours the painting rules give the cells, the window switching and the screenshots.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QImage>
#include <QLineEdit>
#include <QMenu>
#include <QTabBar>
#include <QTabWidget>
#include <QShortcut>
#include <QTest>

#include <optional>
#include <vector>

#include "GeologySheetFixture.h"
#include "SheetFit.h"
#include "data/SettingsModules.h"
#include "platform/qt/CellPainterDelegate.h"

namespace {

using namespace geoqt;
using sheets::geology::JoinedGroup;
using qttest::WaitUntil;
constexpr GeologyGrid B = GeologyGrid::Boreholes, L = GeologyGrid::Layers;
using Values = std::multimap<double, std::string>;

class GeologySheetWindowTest : public GeologySheetFixture {
 protected:
  std::vector<std::string> Hints(int kind) {
    std::vector<std::string> out;
    for (const auto& c : quiet.Calls())
      if (c.kind == ui::ShellCall::Kind::ShowHintStrip && c.hintKind == kind) out.push_back(c.line1);
    return out;
  }
  // How many pixels of the cell have the colour.
  int PixelsOf(GeologyGrid g, const QModelIndex& i, QColor colour) {
    Grid(g).viewport()->update();
    QApplication::processEvents();
    const QImage img = Grid(g).viewport()->grab().toImage();
    const QRect r = Grid(g).visualRect(i) & img.rect();
    int n = 0;
    for (int y = r.top(); y <= r.bottom(); ++y)
      for (int x = r.left(); x <= r.right(); ++x) n += img.pixelColor(x, y) == colour;
    return n;
  }
  void Type(QLineEdit& e, const QString& text) {
    QTest::mouseClick(&e, Qt::LeftButton);
    e.selectAll();
    if (text.isEmpty()) QTest::keyClick(&e, Qt::Key_Delete);
    else QTest::keyClicks(&e, text);
    QApplication::processEvents();
  }
  int SidewaysSwitch() { return P().DMC->Config.FieldByName("K6").AsInteger(); }
};

// Every key rule of both grids, one after another over the same tables; each step's changes are
// applied to what the step before left.
TEST_F(GeologySheetWindowTest, GridKeysChangeTheTablesStepByStep) {
  struct Step {
    const char* name;
    GeologyGrid grid;
    double at;
    int field;  // the column clicked before the key
    Qt::Key key;
    Qt::KeyboardModifiers mods;
    std::optional<ui::TModalAnswer> answer;
    int checked;    // the column compared after the key
    Values changes;  // chainage -> new value
  };
  const auto ctrl = Qt::ControlModifier;
  const Step steps[] = {
      {"CtrlEnterWritesTheTerrainLevel", B, 5, field::RC1, Qt::Key_Return, ctrl, {}, field::RC1, {{5, "100.50"}}},
      {"CtrlDownCopiesToTheNextRow", B, 5, field::RC1, Qt::Key_Down, ctrl, {}, field::RC1, {{15, "100.50"}}},
      {"CtrlEnterAgainClearsIt", B, 5, field::RC1, Qt::Key_Return, ctrl, {}, field::RC1, {{5, ""}}},
      {"CtrlEnterOutsideTheLevelColumn", B, 5, field::Mat, Qt::Key_Return, ctrl, {}, field::RC1, {}},
      {"CtrlPgDnDeclined", B, 15, field::RC1, Qt::Key_PageDown, ctrl, ui::TModalAnswer::No, field::RC1, {}},
      {"CtrlPgDnReplacesTheRunOfTheNextValue", B, 15, field::RC1, Qt::Key_PageDown, ctrl, ui::TModalAnswer::Yes,
       field::RC1, {{20, "100.50"}, {25, "100.50"}}},
      {"CtrlUpCopiesToThePreviousRow", B, 30, field::RC1, Qt::Key_Up, ctrl, {}, field::RC1, {{25, "97.00"}}},
      {"CtrlPgUpReplacesTheRunAbove", B, 25, field::RC1, Qt::Key_PageUp, ctrl, ui::TModalAnswer::Yes, field::RC1,
       {{20, "97.00"}, {15, "97.00"}}},
      {"CtrlDownInAnotherColumnCopiesNothing", B, 15, field::Mat, Qt::Key_Down, ctrl, {}, field::Mat, {}},
      {"LayerLevelTakesTheTerrainLevelThoughItShowsNone", L, 6, field::RC2, Qt::Key_Return, ctrl, {}, field::RC2,
       {{6, "100.60"}}},
      {"LayerLevelCleared", L, 12, field::RC2, Qt::Key_Return, ctrl, {}, field::RC2, {{12, ""}}},
      {"LayerLevelCopiedDown", L, 6, field::RC2, Qt::Key_Down, ctrl, {}, field::RC2, {{12, "100.60"}}},
      {"LayerReferenceLevel", L, 6, field::RC1, Qt::Key_Return, ctrl, {}, field::RC1, {{6, "100.60"}}},
  };
  std::map<int, Values> expected[2];
  for (GeologyGrid g : {B, L})
    for (int f : {int(field::RC1), int(field::RC2), int(field::Mat)}) expected[g == L][f] = Column(g, f);
  const int rows[2] = {Count(B), Count(L)};
  for (const Step& s : steps) {
    SCOPED_TRACE(s.name);
    ShowPage(s.grid);
    ClickCell(s.grid, s.at, s.field);
    if (s.answer) quiet.QueueAnswer(*s.answer);
    Key(s.grid, s.key, s.mods);
    EXPECT_EQ(quiet.PendingExits(), 0u);
    Values& want = expected[s.grid == L][s.checked];
    for (const auto& [mb, value] : s.changes) want.find(mb)->second = value;
    EXPECT_EQ(Column(s.grid, s.checked), want);
    EXPECT_EQ(Cursor(s.grid).State(), tables::DataSetState::Browse);
    EXPECT_EQ(Count(B), rows[0]);
    EXPECT_EQ(Count(L), rows[1]);
  }

  // A plain Down moves and is remembered for the data module's sideways advance; Up forgets it.
  ClickCell(L, 6, field::Typ);
  Key(L, Qt::Key_Down);
  EXPECT_EQ(Cursor(L).Fields(field::Mb).AsFloat(), 12);
  EXPECT_TRUE(P().Controls.Checked(ctl::FormGeologia.MovedDown));
  Key(L, Qt::Key_Up);
  EXPECT_FALSE(P().Controls.Checked(ctl::FormGeologia.MovedDown));

  // Alt+Enter switches the sheet's sideways cursor, and back.
  const int sideways = SidewaysSwitch();
  Key(L, Qt::Key_Return, Qt::AltModifier);
  EXPECT_NE(SidewaysSwitch(), sideways);
  Key(L, Qt::Key_Return, Qt::AltModifier);
  EXPECT_EQ(SidewaysSwitch(), sideways);
}

TEST_F(GeologySheetWindowTest, BoreholeAndLayerRowsAreCopiedAndPastedThroughThePopup) {
  QAction& copy = sheet->CopyRowAction();
  QAction& paste = sheet->PasteRowAction();
  EXPECT_FALSE(paste.isEnabled());

  // A row with nothing worth pasting leaves pasting off.
  ShowPage(B);
  ClickCell(B, 15, field::Mb);
  {
    data::BusyScope busy(P());
    tables::Cursor& c = Cursor(B);
    c.Edit();
    for (int f : {field::Mat, field::RC1}) c.Fields(f).SetString("");
    c.Post();
  }
  copy.trigger();
  EXPECT_FALSE(paste.isEnabled());

  // The borehole O1 with its depths and layer names.
  ClickCell(B, 5, field::Mb);
  copy.trigger();
  ASSERT_TRUE(paste.isEnabled());
  // Opening the popup tells what the clipboard holds.
  const QPoint at = Grid(B).visualRect(Cell(B, 5, field::Mat)).center();
  QContextMenuEvent open(QContextMenuEvent::Mouse, at, Grid(B).viewport()->mapToGlobal(at));
  QApplication::sendEvent(Grid(B).viewport(), &open);
  ASSERT_TRUE(WaitUntil([&] { return sheet->RowPopup().isVisible(); }, 3000));
  sheet->RowPopup().hide();
  ASSERT_FALSE(Hints(ui::kHintMessage).empty());
  EXPECT_EQ(Hints(ui::kHintMessage).back(), "Aktualna zawartość schowka: Mb = 5.00    O1");

  const Values opis1 = Column(B, field::Opis1), opis2 = Column(B, field::Opis2), names = Column(B, field::Mat);
  paste.trigger();
  QApplication::processEvents();
  auto plus = [](Values c, double mb, const std::string& v) {
    c.emplace(mb, v);
    return c;
  };
  EXPECT_EQ(Column(B, field::Mat), plus(names, 5, "O1"));
  EXPECT_EQ(Column(B, field::Opis1), plus(opis1, 5, "1.2|2.5||||||"));
  EXPECT_EQ(Column(B, field::Opis2), plus(opis2, 5, "piasek|glina||||||"));
  EXPECT_EQ(Cursor(B).State(), tables::DataSetState::Browse);
  EXPECT_EQ(sheet->Model(B).rowCount(), Count(B));

  // Pasted on the layers page, the row is still a borehole.
  const int layers = Count(L);
  ShowPage(L);
  ClickCell(L, 12, field::Typ);
  paste.trigger();
  QApplication::processEvents();
  EXPECT_EQ(Count(L), layers);
  EXPECT_EQ(Column(B, field::Mat), plus(plus(names, 5, "O1"), 5, "O1"));

  // A layer line with its further points.
  ClickCell(L, 6, field::Typ);
  copy.trigger();
  paste.trigger();
  QApplication::processEvents();
  const Values ozn2 = Column(L, field::Ozn2);
  EXPECT_EQ(ozn2.count(6), 2u);
  for (auto [it, end] = ozn2.equal_range(6); it != end; ++it) EXPECT_EQ(it->second, "6|9||||||");
  EXPECT_EQ(Column(L, field::Typ).count(6), 2u);
  EXPECT_EQ(sheet->Model(L).rowCount(), Count(L));
}

TEST_F(GeologySheetWindowTest, PanelEditsKeepEmptyPiecesOfTheJoinedFields) {
  ShowPage(B);
  ClickCell(B, 15, field::Mat);
  // Only the first and the third depth typed: the empty piece between keeps its place.
  Type(sheet->Edit(JoinedGroup::ZO, 0), "1.0");
  Type(sheet->Edit(JoinedGroup::ZO, 2), "3.5");
  EXPECT_EQ(Column(B, field::Opis1).find(15)->second, "1.0||3.5|||||");
  // Read back into the same edits when the row is shown again.
  ClickCell(B, 20, field::Mat);
  EXPECT_EQ(sheet->Edit(JoinedGroup::ZO, 0).text(), "");
  ClickCell(B, 15, field::Mat);
  EXPECT_EQ(sheet->Edit(JoinedGroup::ZO, 0).text(), "1.0");
  EXPECT_EQ(sheet->Edit(JoinedGroup::ZO, 1).text(), "");
  EXPECT_EQ(sheet->Edit(JoinedGroup::ZO, 2).text(), "3.5");
  // A depth edit takes six characters.
  Type(sheet->Edit(JoinedGroup::ZO, 1), "1234567");
  EXPECT_EQ(Column(B, field::Opis1).find(15)->second, "1.0|123456|3.5|||||");

  // Layer names of 44 characters in all warn and lose only the last separator.
  quiet.ClearCalls();
  Type(sheet->Edit(JoinedGroup::OO, 0), QString(44, 'x'));
  EXPECT_EQ(Column(B, field::Opis2).find(15)->second, std::string(44, 'x') + "||||||");
  ASSERT_EQ(Hints(ui::kHintWarning).size(), 1u);
  EXPECT_EQ(Hints(ui::kHintWarning).front(), "Suma długości wszystkich pól nie może przekroczyć liczby 44.");

  // The layer line's three rows: a position emptied in the middle keeps its place.
  ShowPage(L);
  ClickCell(L, 6, field::Typ);
  EXPECT_EQ(sheet->Edit(JoinedGroup::OP, 1).text(), "9");
  Type(sheet->Edit(JoinedGroup::OP, 0), "");
  Type(sheet->Edit(JoinedGroup::LP, 3), "d");
  EXPECT_EQ(Column(L, field::Ozn2).find(6)->second, "|9||||||");
  EXPECT_EQ(Column(L, field::Opis2).find(6)->second, "a|b||d||||");
  EXPECT_EQ(Column(L, field::Opis1).find(6)->second, "99.1|98.7||||||");
}

TEST_F(GeologySheetWindowTest, CtrlArrowsMoveBetweenThePanelEditsAndClicksBringTheTip) {
  struct Case {
    JoinedGroup from;
    int index;
    Qt::Key key;
    JoinedGroup to;
    int toIndex;
  };
  using G = JoinedGroup;
  const Case cases[] = {
      {G::ZO, 0, Qt::Key_Right, G::OO, 0}, {G::OO, 0, Qt::Key_Down, G::OO, 1}, {G::OO, 1, Qt::Key_Left, G::ZO, 1},
      {G::ZO, 1, Qt::Key_Up, G::ZO, 0},    {G::ZO, 0, Qt::Key_Up, G::ZO, 0},   {G::OO, 6, Qt::Key_Right, G::OO, 6},
      {G::OP, 0, Qt::Key_Right, G::OP, 1}, {G::OP, 1, Qt::Key_Down, G::RP, 1}, {G::RP, 1, Qt::Key_Down, G::LP, 1},
      {G::LP, 1, Qt::Key_Down, G::LP, 1},  {G::LP, 6, Qt::Key_Right, G::LP, 6}, {G::RP, 0, Qt::Key_Left, G::RP, 0},
  };
  for (const Case& c : cases) {
    ShowPage(c.from == G::ZO || c.from == G::OO ? B : L);
    QLineEdit& from = sheet->Edit(c.from, c.index);
    from.setFocus();
    ASSERT_TRUE(WaitUntil([&] { return from.hasFocus(); }, 2000));
    QTest::keyClick(&from, c.key, Qt::ControlModifier);
    QApplication::processEvents();
    EXPECT_TRUE(sheet->Edit(c.to, c.toIndex).hasFocus())
        << int(c.from) << "/" << c.index << " key " << c.key << " -> " << int(c.to) << "/" << c.toIndex;
  }

  // The eighth click on one panel's edits shows the tip; the other panel counts on its own.
  ShowPage(L);
  quiet.ClearCalls();
  for (int i = 0; i < 5; ++i) QTest::mouseClick(&sheet->Edit(JoinedGroup::OP, i), Qt::LeftButton);
  EXPECT_EQ(sheet->Form().ClickCount(sheets::geology::GeologyPanel::Layer), 5);
  ShowPage(B);
  EXPECT_EQ(sheet->Form().ClickCount(sheets::geology::GeologyPanel::Layer), 0);
  for (int i = 0; i < 7; ++i) QTest::mouseClick(&sheet->Edit(JoinedGroup::ZO, i), Qt::LeftButton);
  EXPECT_TRUE(Hints(ui::kHintAdvice).empty());
  QTest::mouseClick(&sheet->Edit(JoinedGroup::OO, 0), Qt::LeftButton);
  ASSERT_EQ(Hints(ui::kHintAdvice).size(), 1u);
  EXPECT_EQ(Hints(ui::kHintAdvice).front(),
            "Przechodzenie między polami edycyjnymi umożliwiają klawisze: <Ctrl + strzałka>");
  EXPECT_EQ(sheet->Form().ClickCount(sheets::geology::GeologyPanel::Borehole), 0);
}

// Down on the last row appends an empty row and the data module puts the cursor in the point-name
// column; the grid's Esc drops it. The sheet steps no names: the new row's name stays empty.
TEST_F(GeologySheetWindowTest, DownOnTheLastRowAppendsAnEmptyRowInThePointNameColumn) {
  ShowPage(B);
  const int rows = sheet->Model(B).rowCount();
  const Values names = Column(B, field::Mat);
  ClickCell(B, 30, field::RC1);
  Key(B, Qt::Key_Down);
  ASSERT_EQ(Cursor(B).State(), tables::DataSetState::Insert);
  EXPECT_EQ(sheet->Model(B).rowCount(), rows + 1);
  EXPECT_EQ(Cursor(B).Fields(field::Mat).AsString(), "");
  ASSERT_TRUE(WaitUntil([&] { return sheet->Model(B).FieldOf(Grid(B).currentIndex().column()) == field::Pkt; }, 2000));
  EXPECT_EQ(Grid(B).currentIndex().row(), rows);
  // A second Down on the empty row appends nothing more.
  Key(B, Qt::Key_Down);
  EXPECT_EQ(sheet->Model(B).rowCount(), rows + 1);
  Key(B, Qt::Key_Escape);
  EXPECT_EQ(Cursor(B).State(), tables::DataSetState::Browse);
  EXPECT_EQ(sheet->Model(B).rowCount(), rows);
  EXPECT_EQ(Column(B, field::Mat), names);
}

// The grids' Ctrl+Delete deletes the borehole or layer line they stand on, without a question,
// and a new row not yet posted is dropped.
TEST_F(GeologySheetWindowTest, CtrlDeleteDeletesABoreholeAndALayerLine) {
  const struct {
    GeologyGrid grid;
    double mb;
    int name;  // the field holding the row's name
    const char* gone;
  } cases[] = {{B, 20, field::Mat, "O3"}, {L, 12, field::Typ, "G2"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.gone);
    ShowPage(c.grid);
    const int rows = sheet->Model(c.grid).rowCount();
    Values names = Column(c.grid, c.name);
    ClickCell(c.grid, c.mb, field::RC1);
    quiet.ClearCalls();
    Key(c.grid, Qt::Key_Delete, Qt::ControlModifier);
    for (const ui::ShellCall& call : quiet.Calls()) EXPECT_NE(call.kind, ui::ShellCall::Kind::AskYesNo) << "the grid asked";
    names.erase(c.mb);
    EXPECT_EQ(Column(c.grid, c.name), names);
    EXPECT_EQ(sheet->Model(c.grid).rowCount(), rows - 1);
    // Down on the last row opens a new one; Ctrl+Delete drops it, the rows stay.
    const double last = sheet->Model(c.grid).RowAt(rows - 2).Float(field::Mb);
    ClickCell(c.grid, last, field::RC1);
    Key(c.grid, Qt::Key_Down);
    ASSERT_EQ(Cursor(c.grid).State(), tables::DataSetState::Insert);
    Key(c.grid, Qt::Key_Delete, Qt::ControlModifier);
    EXPECT_EQ(Cursor(c.grid).State(), tables::DataSetState::Browse);
    EXPECT_EQ(sheet->Model(c.grid).rowCount(), rows - 1);
    EXPECT_EQ(Column(c.grid, c.name), names);
  }
}

TEST_F(GeologySheetWindowTest, EmptyLevelCellsArePaintedHatchedOverTheTerrainLevel) {
  ShowPage(B);
  const QColor yellow(255, 255, 0), silver(192, 192, 192), navy(0, 0, 128);
  // A painted cell has many pixels of its colours, an unpainted one at most a stray few.
  constexpr int kMarked = 40, kStray = 5;
  ClickCell(B, 15, field::Mat);
  // The terrain level column is yellow; an empty reference level shows its hatch and text box.
  EXPECT_GT(PixelsOf(B, Cell(B, 5, field::RTi), yellow), kMarked);
  EXPECT_GT(PixelsOf(B, Cell(B, 5, field::RC1), silver), kMarked);
  EXPECT_EQ(PixelsOf(B, Cell(B, 5, field::RC1), navy), 0);
  // A filled one is the grid's own (a grid line's pixel or so).
  EXPECT_LT(PixelsOf(B, Cell(B, 20, field::RC1), silver), kStray);
  EXPECT_LT(PixelsOf(B, Cell(B, 20, field::Mat), yellow), kStray);
  // Focused in the active sheet: navy hatch and box.
  ClickCell(B, 5, field::RC1);
  EXPECT_GT(PixelsOf(B, Cell(B, 5, field::RC1), navy), kMarked);

  // The layer level shows no automatic text, its reference level does.
  ShowPage(L);
  ClickCell(L, 12, field::Typ);
  const QModelIndex rc2 = Cell(L, 6, field::RC2), rc1 = Cell(L, 6, field::RC1);
  EXPECT_GT(PixelsOf(L, rc2, silver), kMarked);
  const ui::CellState plain;
  EXPECT_EQ(Grid(L).Delegate().LookOf(rc2, plain).text, "");
  EXPECT_EQ(Grid(L).Delegate().LookOf(rc1, plain).text, "100.60");
  EXPECT_LT(PixelsOf(L, Cell(L, 12, field::RC2), silver), kStray);

  // The main window's one switch (Ctrl+/ there) hides the automatic text here too.
  auto* autoKey = Main().findChild<QShortcut*>("Auto1");
  ASSERT_NE(autoKey, nullptr);
  emit autoKey->activated();
  ASSERT_FALSE(Main().Form().ShowAutoValues);
  EXPECT_NE(Grid(L).Delegate().LookOf(rc1, plain).text, std::optional<std::string>("100.60"));
  emit autoKey->activated();
  EXPECT_EQ(Grid(L).Delegate().LookOf(rc1, plain).text, "100.60");
}

TEST_F(GeologySheetWindowTest, OpensFromItsGroupButtonAndSwitchesWindowsWithCtrlTab) {
  QWidget* w = sheet->window();
  EXPECT_TRUE(w->isVisible());
  EXPECT_TRUE(w->windowTitle().contains("GEOLOGIA"));
  EXPECT_TRUE(P().Controls.Checked(ctl::FormGeologia.Showing));
  EXPECT_EQ(sheet->HelpSheet(), 18);
  ShowPage(L);
  EXPECT_EQ(sheet->HelpSheet(), 19);
  EXPECT_EQ(P().Controls.ItemIndex(ctl::FormGeologia.PageControl1), 1);

  // The corner boxes take no keys.
  auto* corner = sheet->findChild<QComboBox*>("ComboBox2");
  ASSERT_NE(corner, nullptr);
  corner->setFocus();
  QTest::keyClick(corner, Qt::Key_Down);
  QTest::keyClick(corner, Qt::Key_L);
  EXPECT_EQ(corner->currentIndex(), 0);

  // Only this sheet open: Ctrl+Tab closes it; Shift+Ctrl+Tab closes it and opens the objects group.
  ClickCell(L, 6, field::Typ);
  QTest::keyClick(&Grid(L), Qt::Key_Tab, Qt::ControlModifier);
  ASSERT_TRUE(WaitUntil([&] { return !w->isVisible(); }, 3000));
  EXPECT_FALSE(P().Controls.Checked(ctl::FormGeologia.Showing));
  Main().GroupButtonClick(6);
  ASSERT_TRUE(WaitUntil([&] { return w->isVisible(); }, 3000));
  // The offscreen platform leaves no window active after the active one hid.
  QApplication::setActiveWindow(w);
  ASSERT_TRUE(WaitUntil([&] { return QApplication::activeWindow() == w; }, 3000));
  ClickCell(L, 6, field::Typ);
  QTest::keyClick(&Grid(L), Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier);
  ASSERT_TRUE(WaitUntil([&] { return !w->isVisible(); }, 3000));
  QWidget* objects = nullptr;
  for (QWidget* t : QApplication::topLevelWidgets())
    if (t->objectName() == "FormObiekty") objects = t;
  ASSERT_NE(objects, nullptr);
  EXPECT_TRUE(WaitUntil([&] { return objects->isVisible(); }, 3000));
}

TEST_F(GeologySheetWindowTest, ScreenshotsOfBothPages) {
  for (GeologyGrid g : {B, L}) {
    ShowPage(g);
    ClickCell(g, g == B ? 5 : 6, field::Mb);
    QApplication::processEvents();
    qttest::Screenshot(*sheet->window(), g == B ? "geology-odwierty.png" : "geology-warstwy.png");
    sheetfit::ExpectPageFits(*sheet->window());
  }
}

}  // namespace
