// The objects sheet's window inside the started program: its keys through the real grids, an edit
// through the cell editor, a type through the picker and a shortcut, the level titles per kind
// choice, and the colours the painting rules give the cells.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QLineEdit>
#include <QPushButton>
#include <QLabel>
#include <QShortcut>
#include <QMenu>
#include <QTabBar>
#include <QTest>
#include <QToolButton>

#include <string>
#include <vector>

#include "ObjectsSheetFixture.h"
#include "SheetFit.h"
#include "data/ControlNames.h"
#include "platform/qt/CursorTableModel.h"
#include "platform/qt/TwinGridView.h"
#include "sheets/ObjectsSheetRules.h"

namespace {

using sheets::objects::ObjectPage;
using sheets::qt::ObjectsSheetWindow;
namespace field = data::field;
using field::OtherEnd;
using qttest::WaitUntil;

class ObjectsSheetWindowTest : public objqt::ObjectsSheetFixture {
 protected:
  ObjectsSheetWindow& Sheet() { return *Window(); }
  qtgrid::CursorGridView& Grid() { return Sheet().EditGrid(); }
  void ShowPage(ObjectPage page) {
    Sheet().Tabs().setCurrentIndex(static_cast<int>(page));
    QApplication::processEvents();
    ASSERT_EQ(Sheet().Sheet().Page(), page);
  }
  // The edit grid's cell of the row at a chainage.
  QModelIndex Cell(double mb, int n) {
    qtgrid::CursorTableModel& m = Sheet().Model();
    const int column = Sheet().ColumnOf(Grid().objectName().toStdString(), n);
    for (int r = 0; r < m.rowCount(); ++r)
      if (m.RowAt(r).Float(field::Mb) == mb) return m.index(r, column);
    ADD_FAILURE() << "no row at " << mb;
    return {};
  }
  void ClickCell(double mb, int n) {
    const QModelIndex i = Cell(mb, n);
    ASSERT_TRUE(i.isValid()) << mb << " N" << n;
    Grid().scrollTo(i);
    QTest::mouseClick(Grid().viewport(), Qt::LeftButton, {}, Grid().visualRect(i).center());
    QApplication::processEvents();
    ASSERT_EQ(Objects().Fields(field::Mb).AsFloat(), mb);
    ASSERT_EQ(Grid().currentIndex().column(), i.column());
  }
  void Key(Qt::Key key, Qt::KeyboardModifiers mods = {}) {
    QTest::keyClick(&Grid(), key, mods);
    QApplication::processEvents();
  }
  // How many pixels of a cell of the grid have the colour.
  int PixelsOf(qtgrid::CursorGridView& g, const QModelIndex& i, QColor colour) {
    g.scrollTo(i);  // the sheet is narrower than its columns
    g.viewport()->update();
    QApplication::processEvents();
    const QImage img = g.viewport()->grab().toImage();
    const QRect r = g.visualRect(i) & img.rect();
    int n = 0;
    for (int y = r.top(); y <= r.bottom(); ++y)
      for (int x = r.left(); x <= r.right(); ++x) n += img.pixelColor(x, y) == colour;
    return n;
  }
};

struct Expect {
  double mb;
  int field;
  const char* text;
};

struct KeyCase {
  const char* name;
  ObjectPage page;
  double mb;
  int field;
  Qt::Key key;
  Qt::KeyboardModifiers mods;
  std::vector<Expect> after;
  ObjectPage pageAfter;
  bool confirm = false;
};

TEST_F(ObjectsSheetWindowTest, KeysChangeTheTablesAsTheRulesSay) {
  const auto O = ObjectPage::Object, D = ObjectPage::Description, A = ObjectPage::Addition;
  const Qt::KeyboardModifiers ctrl = Qt::ControlModifier;
  const int oTyp = OtherEnd(field::Typ), rc4 = field::RC4;
  const std::vector<KeyCase> cases = {
      // A description takes the automatic text up to its first comma (before any edit of the
      // row recomputes its texts).
      {"automatic description", D, 12, field::Ozn1, Qt::Key_Return, ctrl, {{12, field::Ozn1, "gaz"}}, D},
      {"automatic description cleared", D, 12, field::Ozn1, Qt::Key_Return, ctrl, {{12, field::Ozn1, ""}}, D},
      {"status existing", O, 5, field::Stat, Qt::Key_I, ctrl, {{5, field::Stat, "Istn."}}, O},
      {"status outlet", O, 5, field::Stat, Qt::Key_Y, ctrl, {{5, field::Stat, "Wylot"}}, O},
      {"status, a level letter", O, 5, field::Stat, Qt::Key_D, ctrl, {{5, field::Stat, "Wylot"}}, O},
      {"level bottom", O, 5, field::RC1, Qt::Key_D, ctrl, {{5, field::RC1, "Dno"}}, O},
      {"level terrain", O, 12, field::RC2, Qt::Key_T, ctrl, {{12, field::RC2, "Teren"}}, O},
      {"copy up", O, 8, field::Stat, Qt::Key_Up, ctrl, {{5, field::Stat, "Proj."}, {8, field::Stat, "Proj."}}, O},
      // The run of equal kinds ends at the first row of another type.
      {"copy the run down",
       O, 5, field::Rodz, Qt::Key_PageDown, ctrl,
       {{8, field::Rodz, "a"}, {12, field::Rodz, "a"}, {16, field::Rodz, "b"}}, O, true},
      {"copy down", O, 12, field::Typ, Qt::Key_Down, ctrl, {{16, field::Typ, "GAZ"}, {12, field::Typ, "GAZ"}}, O},
      {"automatic value clears a typed level", O, 5, field::RC1, Qt::Key_Return, ctrl, {{5, field::RC1, ""}}, O},
      {"to descriptions", O, 12, field::Dn, Qt::Key_Right, ctrl, {}, D},
      {"back to objects", D, 12, field::Dw, Qt::Key_Left, ctrl, {}, O},
      {"to additions", D, 12, rc4, Qt::Key_Right, ctrl, {}, A},
      {"back to descriptions", A, 12, oTyp, Qt::Key_Left, ctrl, {}, D},
      {"an arrow elsewhere stays", O, 12, field::Typ, Qt::Key_Right, ctrl, {}, O},
  };
  for (const KeyCase& c : cases) {
    SCOPED_TRACE(c.name);
    ShowPage(c.page);
    ClickCell(c.mb, c.field);
    if (c.confirm) quiet.QueueAnswer(ui::TModalAnswer::Yes);
    Key(c.key, c.mods);
    EXPECT_EQ(Sheet().Sheet().Page(), c.pageAfter);
    EXPECT_EQ(Sheet().Tabs().currentIndex(), static_cast<int>(c.pageAfter));
    EXPECT_EQ(Objects().State(), tables::DataSetState::Browse);
    for (const Expect& e : c.after) EXPECT_EQ(ValueAt(e.mb, e.field), e.text) << e.mb << " N" << e.field;
  }
}

// The grid's Ctrl+Delete deletes the object it stands on, without a question; the data module
// refuses a crossing and a deletion on another page, each with its hint.
TEST_F(ObjectsSheetWindowTest, CtrlDeleteDeletesAnObjectAsTheDataModuleAllows) {
  const int rows = ObjectRows();
  const struct {
    const char* name;
    ObjectPage page;
    double mb;
    int field;
    const char* hint;  // "" deleted
  } cases[] = {
      {"a crossing", ObjectPage::Object, 20, field::Typ,
       "Nieodpowiednie polecenie. Skrzyżowanie wyznaczane jest automatycznie i nie może być skasowane."},
      {"on the descriptions", ObjectPage::Description, 16, field::Dw,
       "Nieodpowiednie miejsce polecenia. Skasowanie obiektu możliwe jest w tabeli: OBIEKT"},
      {"an object", ObjectPage::Object, 16, field::Typ, ""},
  };
  // The handler's page rule holds while the user works in the sheet: the user comes to it from
  // the main window.
  QWidget* window = Sheet().window();
  Main().activateWindow();
  ASSERT_TRUE(WaitUntil([&] { return QApplication::activeWindow() == &Main(); }, 3000));
  window->activateWindow();
  ASSERT_TRUE(WaitUntil([&] { return QApplication::activeWindow() == window; }, 3000));
  ASSERT_EQ(P().Controls.Text(ctl::Screen.ActiveForm), "FormObiekty");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ShowPage(c.page);
    ClickCell(c.mb, c.field);
    quiet.ClearCalls();
    qttest::HideHints();
    Key(Qt::Key_Delete, Qt::ControlModifier);
    // The delete is the grid's own: its refusal reaches the hint strip the program shows.
    const std::vector<std::string> hints = qttest::ShownHints();
    for (const ui::ShellCall& call : quiet.Calls()) EXPECT_NE(call.kind, ui::ShellCall::Kind::AskYesNo) << "the grid asked";
    if (*c.hint) {
      EXPECT_EQ(hints, std::vector<std::string>{c.hint});
      EXPECT_EQ(ObjectRows(), rows);
    } else {
      EXPECT_EQ(ObjectRows(), rows - 1);
      EXPECT_EQ(ValueAt(16, field::Typ), "<none>");
    }
    EXPECT_EQ(Objects().State(), tables::DataSetState::Browse);
  }
}

TEST_F(ObjectsSheetWindowTest, DownAppendsNoRowOnTheDescriptionPages) {
  const int rows = ObjectRows();
  for (ObjectPage page : {ObjectPage::Description, ObjectPage::Addition}) {
    ShowPage(page);
    const int last = Sheet().Model().rowCount() - 1;
    const double mb = Sheet().Model().RowAt(last).Float(field::Mb);
    ClickCell(mb, page == ObjectPage::Description ? field::Dw : OtherEnd(field::Typ));
    Key(Qt::Key_Down);
    EXPECT_TRUE(P().Controls.Checked(ctl::FormObiekty.MovedDown));
    EXPECT_EQ(Sheet().Model().rowCount(), last + 1);
    EXPECT_EQ(Objects().State(), tables::DataSetState::Browse);
    Key(Qt::Key_Up);
    EXPECT_FALSE(P().Controls.Checked(ctl::FormObiekty.MovedDown));
  }
  EXPECT_EQ(ObjectRows(), rows);
}

TEST_F(ObjectsSheetWindowTest, AltEnterTogglesTheSidewaysCursor) {
  tables::Cursor& config = P().DMC->Config;
  const int64_t before = config.FieldByName("K5").AsInteger();
  ClickCell(5, field::Typ);
  Key(Qt::Key_Return, Qt::AltModifier);
  EXPECT_NE(config.FieldByName("K5").AsInteger(), before);
  EXPECT_EQ(ValueAt(5, field::Typ), "GAZ");
}

TEST_F(ObjectsSheetWindowTest, CellEditorCommitsByFieldAssignment) {
  ClickCell(5, field::Mat);
  Key(Qt::Key_X);  // a letter opens the cell's editor with it
  QWidget* editor = QApplication::focusWidget();
  ASSERT_NE(editor, &Grid());
  QTest::keyClicks(editor, "1");
  QTest::keyClick(editor, Qt::Key_Return);
  QApplication::processEvents();
  ClickCell(12, field::Mat);  // leaving the row posts it
  EXPECT_EQ(ValueAt(5, field::Mat), "x1");
  EXPECT_EQ(Objects().State(), tables::DataSetState::Browse);
}

TEST_F(ObjectsSheetWindowTest, TypeThroughShortcutAndPicker) {
  // Ctrl+G on a gas pipe's type: the type list's own spelling.
  ClickCell(5, field::Typ);
  Key(Qt::Key_G, Qt::ControlModifier);
  if (Objects().State() != tables::DataSetState::Browse) Objects().Post();
  EXPECT_EQ(ValueAt(5, field::Typ), "Gaz.");

  // The library button opens the utilities' picker; an item writes the type.
  ClickCell(12, field::Typ);
  QTest::mouseClick(Sheet().findChild<QToolButton*>("SBBiblioteka"), Qt::LeftButton);
  QApplication::processEvents();
  auto* menu = Sheet().findChild<QMenu*>("UzbrMenu");
  ASSERT_NE(menu, nullptr);
  std::function<QAction*(QMenu*)> leaf = [&](QMenu* m) -> QAction* {
    for (QAction* a : m->actions()) {
      if (a->isSeparator() || !a->isEnabled()) continue;
      if (a->menu()) {
        if (QAction* in = leaf(a->menu())) return in;
      } else if (!a->text().isEmpty()) {
        return a;
      }
    }
    return nullptr;
  };
  QAction* item = leaf(menu);
  ASSERT_NE(item, nullptr);
  item->trigger();
  menu->close();
  QApplication::processEvents();
  if (Objects().State() != tables::DataSetState::Browse) Objects().Post();
  EXPECT_NE(ValueAt(12, field::Typ), "GAZ");
  EXPECT_FALSE(ValueAt(12, field::Typ).empty());
}

TEST_F(ObjectsSheetWindowTest, LevelTitlesFollowTheKindChoice) {
  struct Case {
    const char* button;
    const char* label1;
    const char* rc2;
    const char* dn;
  };
  const Case cases[] = {{"SBArmatura", "Rz.g.", "[m]", "[mm]"},
                        {"SBElementy", "Rzędna", "[mm, m]", "[mm, ° ]"},
                        {"SBUzbrojenie", "Rz. osi", "[m]", "[mm,m]"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.button);
    QTest::mouseClick(Sheet().findChild<QAbstractButton*>(c.button), Qt::LeftButton);
    QApplication::processEvents();
    EXPECT_EQ(Sheet().findChild<QLabel*>("Label1")->text().toStdString(), c.label1);
    qtgrid::CursorTableModel& m = Sheet().Model();
    EXPECT_EQ(m.headerData(Sheet().ColumnOf("DBGrid1", field::RC2), Qt::Horizontal).toString().toStdString(), c.rc2);
    EXPECT_EQ(m.headerData(Sheet().ColumnOf("DBGrid1", field::Dn), Qt::Horizontal).toString().toStdString(), c.dn);
  }
  // The plan's placement columns: "R", "L" only while elements are chosen.
  P().Controls.SetItemIndex(ctl::FormObiekty.RGView, 0);
  QTest::mouseClick(Sheet().findChild<QAbstractButton*>("SBElementy"), Qt::LeftButton);
  QApplication::processEvents();
  qtgrid::CursorTableModel& m = Sheet().Model();
  auto title = [&](int n) { return m.headerData(Sheet().ColumnOf("DBGrid2", n), Qt::Horizontal).toString().toStdString(); };
  EXPECT_EQ(title(OtherEnd(field::RN1)), "Az.");
  EXPECT_EQ(title(OtherEnd(field::RN3)), "R");
  EXPECT_EQ(Sheet().ColumnOf("DBGrid2", field::RC3), -1);
  QTest::mouseClick(Sheet().findChild<QAbstractButton*>("SBUzbrojenie"), Qt::LeftButton);
  QApplication::processEvents();
  EXPECT_EQ(title(OtherEnd(field::RN3)), "L1");
}

TEST_F(ObjectsSheetWindowTest, CollisionCrossingAndAutomaticColours) {
  const QColor red(255, 0, 0), silver(192, 192, 192), purple(128, 0, 128), olive(128, 128, 0);
  ClickCell(16, field::Mb);  // no painted cell under test is the selected one
  qtgrid::CursorGridView& g = Grid();
  const int area = g.visualRect(Cell(8, field::Typ)).width() * g.visualRect(Cell(8, field::Typ)).height();
  // The type cell of the utility inside the band is red; one far above it is not.
  EXPECT_GT(PixelsOf(g, Cell(8, field::Typ), red), area / 2);
  EXPECT_EQ(PixelsOf(g, Cell(5, field::Typ), red), 0);
  // The crossing row is read-only: silver with purple text.
  EXPECT_GT(PixelsOf(g, Cell(20, field::Mb), silver), area / 4);
  EXPECT_GT(PixelsOf(g, Cell(20, field::Mb), purple), 0);
  // An empty level: hatched silver with its automatic value; from the catalogue: olive.
  EXPECT_GT(PixelsOf(g, Cell(12, field::RC1), silver), 0);
  EXPECT_EQ(PixelsOf(g, Cell(12, field::RC1), olive), 0);
  EXPECT_GT(PixelsOf(g, Cell(12, field::RC2), olive), 0);
  // The level of the colliding utility is red, the typed one of another is not.
  EXPECT_GT(PixelsOf(g, Cell(8, field::RC1), red), 0);
  EXPECT_EQ(PixelsOf(g, Cell(5, field::RC1), red), 0);
}

// The grid paints by the main window's one switch: Ctrl+/ there hides the automatic value of an
// empty level, the sheet's next refresh shows it again.
TEST_F(ObjectsSheetWindowTest, AutomaticValuesFollowTheMainWindowsSwitch) {
  const QColor black(0, 0, 0);
  ClickCell(16, field::Mb);
  qtgrid::CursorGridView& g = Grid();
  ASSERT_TRUE(Main().Form().ShowAutoValues);
  ASSERT_GT(PixelsOf(g, Cell(12, field::RC1), black), 0);

  auto* key = Main().findChild<QShortcut*>("Auto1");
  ASSERT_NE(key, nullptr);
  emit key->activated();
  ASSERT_FALSE(Main().Form().ShowAutoValues);
  EXPECT_EQ(PixelsOf(g, Cell(12, field::RC1), black), 0);
  EXPECT_GT(PixelsOf(g, Cell(12, field::RC1), QColor(192, 192, 192)), 0);  // the hatch stays

  // Set by another sheet's refresh: shown here too.
  Main().Form().ShowAutoValues = true;
  EXPECT_GT(PixelsOf(g, Cell(12, field::RC1), black), 0);
}

// Alt+X opens the coordinate entry; a readout pasted into it sets Odl as measured from the route
// point the row hangs on (W1 at 0,0), and the chainage follows. The row, saved, takes the next
// entry alike.
TEST_F(ObjectsSheetWindowTest, CoordinateEntryMeasuresFromTheRowsRoutePoint) {
  struct Entry {
    const char* clipboard;
    double mbBefore, odl;
  };
  const Entry entries[] = {
      {"X = 3 Y = 4 Z = 0", 5, 5},
      {"X = 6 Y = 8 Z = 0", 5, 10},
      {"X = 9 Y = 12 Z = 0", 10, 15},
      // Not two numbers: nothing changes.
      {"X = 9", 15, 15},
  };
  auto* editXY = Sheet().findChild<QLineEdit*>("EditXY");
  ASSERT_NE(editXY, nullptr);
  for (const Entry& e : entries) {
    SCOPED_TRACE(e.clipboard);
    ClickCell(e.mbBefore, field::Odl);
    ASSERT_EQ(Objects().State(), tables::DataSetState::Browse);
    Key(Qt::Key_X, Qt::AltModifier);
    ASSERT_TRUE(editXY->isVisible());
    ASSERT_TRUE(WaitUntil([&] { return editXY->hasFocus(); }, 2000));
    QGuiApplication::clipboard()->setText(e.clipboard);
    QTest::keyClick(editXY, Qt::Key_V, Qt::ControlModifier);
    QApplication::processEvents();
    EXPECT_FALSE(editXY->isVisible());
    EXPECT_TRUE(editXY->text().isEmpty());
    ClickCell(16, field::Mb);  // leaving the row saves it
    EXPECT_EQ(ValueAt(e.odl, field::Odl), QString::number(e.odl).toStdString());
  }
  EXPECT_EQ(ValueAt(5, field::Odl), "<none>");
}

// With "Synchronizacja z trasą" a kind change hands the focus to the route sheet when it is open.
TEST_F(ObjectsSheetWindowTest, KindChangeFocusesTheRouteSheet) {
  shell::qt::GroupWindow& route = Main().CreateGroupWindow(3);
  Main().GroupButtonClick(3);
  ASSERT_TRUE(WaitUntil([&] { return route.isVisible(); }, 3000));
  Sheet().window()->activateWindow();
  ASSERT_TRUE(WaitUntil([&] { return QApplication::activeWindow() == Sheet().window(); }, 3000));
  auto* sync = Sheet().findChild<QCheckBox*>("CBTrasa");
  ASSERT_NE(sync, nullptr);
  sync->setChecked(true);  // its own click hands the focus over already
  ASSERT_TRUE(WaitUntil([&] { return QApplication::activeWindow() == &route; }, 3000));
  Sheet().window()->activateWindow();
  ASSERT_TRUE(WaitUntil([&] { return QApplication::activeWindow() == Sheet().window(); }, 3000));
  QTest::mouseClick(Sheet().findChild<QPushButton*>("SBArmatura"), Qt::LeftButton);
  EXPECT_TRUE(WaitUntil([&] { return QApplication::activeWindow() == &route; }, 3000));
}

TEST_F(ObjectsSheetWindowTest, ScreenshotsOfEveryPage) {
  const char* names[] = {"OBIEKT", "OPIS", "DODATEK"};
  for (int i = 0; i < 3; ++i) {
    ShowPage(static_cast<ObjectPage>(i));
    ClickCell(12, i == 0 ? field::Typ : i == 1 ? field::Ozn1 : OtherEnd(field::Typ));
    EXPECT_GE(Grid().model()->rowCount(), 5);
    qttest::Screenshot(*Sheet().window(), std::string("objects-") + names[i] + ".png");
    sheetfit::ExpectPageFits(*Sheet().window());
  }
}

TEST_F(ObjectsSheetWindowTest, GroupButtonClosesAndReopensTheSheet) {
  auto* button = Main().findChild<QPushButton*>("SBObiekty");
  ASSERT_TRUE(button->isChecked());
  EXPECT_TRUE(P().Controls.Checked(ctl::FormObiekty.Showing));
  Main().activateWindow();
  QTest::mouseClick(button, Qt::LeftButton);
  ASSERT_TRUE(WaitUntil([&] { return !Sheet().isVisible(); }, 3000));
  EXPECT_FALSE(P().Controls.Checked(ctl::FormObiekty.Showing));
  QTest::mouseClick(button, Qt::LeftButton);
  ASSERT_TRUE(WaitUntil([&] { return Sheet().isVisible(); }, 3000));
  EXPECT_TRUE(P().Controls.Checked(ctl::FormObiekty.Showing));
}

}  // namespace
