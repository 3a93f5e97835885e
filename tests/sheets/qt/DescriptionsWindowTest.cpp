// The vertical descriptions window inside the started program: its menu item opens and closes it,
// the list is built after the window shows, the kind filter, the keys of the read-only grid, the
// collision band's colours, and the list following the current profile after a run over others.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QHeaderView>
#include <QHelpEvent>
#include <QImage>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QPointer>
#include <QRadioButton>
#include <QTest>
#include <QTimer>
#include <QToolTip>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "../../shell/MainFormFixture.h"
#include "SampleNetwork.h"
#include "compute/DescriptionList.h"
#include "data/ControlNames.h"
#include "data/MainCursorSet.h"
#include "data/ProfileReaders.h"
#include "data/Program.h"
#include "platform/qt/CursorTableModel.h"
#include "platform/qt/TwinGridView.h"
#include "platform/tables/Table.h"
#include "platform/ui/HeadlessShell.h"
#include "sheets/qt/DescriptionsWindow.h"
#include "printing/qt/PrintWindow.h"
#include "shell/qt/MainWindow.h"
#include "shell/qt/QtTestSupport.h"
#include "shell/qt/Startup.h"
#include "shell/qt/ToolMenus.h"

namespace {

namespace fs = std::filesystem;
using qttest::WaitUntil;
using sheets::qt::DescriptionsWindow;
using Values = std::vector<std::pair<std::string, tables::Value>>;

// The sample network's collector 1 (W1 0, W2 20, W3 38.03) with what gives descriptions: three
// utilities and a crossing near its pipe (0.30 at 98.00; band 97.785 .. 98.515 with the project's
// 200 mm clearance), a fitting, a road, W2's text and two connections at W3.
class DescriptionsWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    folder = shelltest::FreshFolder("qt-descriptions");
    dataFolder = folder / "dane";
    shelltest::CopyTemplates(dataFolder);
    ASSERT_FALSE(shortFolder.path.empty());
    shelltest::SetConfig(dataFolder, {{"Path1", shortFolder.path.string()}, {"T1", int64_t{1}}});
    quiet.SetDataFolder(dataFolder);
    scoped = std::make_unique<ui::ScopedShell>(quiet);
    run = std::make_unique<shell::qt::ProgramRun>();
    ASSERT_EQ(run->Start(dataFolder, shortFolder.path, std::nullopt), shell::qt::ProgramRun::Outcome::Started);
    ASSERT_TRUE(WaitUntil([&] { return Main().StartFinished(); }));
    FillNetwork();
  }
  void TearDown() override {
    qttest::UnansweredBoxes unanswered;
    if (run && run->Main() && run->Main()->isVisible()) {
      // The program's own shell stands in front of the quiet one since the start: a changed
      // project's question whether to save reaches the script only while it is put back in front.
      ui::ScopedShell answering(quiet);
      quiet.QueueAnswer(ui::TModalAnswer::No);
      run->Main()->close();
    }
    run.reset();
    scoped.reset();
    EXPECT_TRUE(unanswered.Left().isEmpty()) << unanswered.Left().join("; ").toStdString();
  }

  data::Program& P() { return *run->Program(); }
  shell::qt::MainWindow& Main() { return *run->Main(); }

  void Change(const char* table, const std::function<void(tables::Cursor&)>& fill) {
    tables::Cursor c("fxDescriptions");
    c.SetTable(P().WorkDb(), table);
    c.Open();
    data::BusyScope busy(P());
    fill(c);
    c.Close();
  }
  void Obj(const char* id, double mb, const char* typ, Values extra) {
    Values v{{"N0", int64_t(1)}, {"N1", int64_t(1)}, {"N2", int64_t(0)}, {"N3", int64_t(0)},
             {"N6", int64_t(std::llround(mb * 100))}, {"N7", int64_t(0)}, {"N8", mb}, {"N9", std::string(id)},
             {"N12", 1.0}, {"N32", std::string(typ)}, {"N20", 0.3}, {"N22", 98.0}};
    v.insert(v.end(), extra.begin(), extra.end());
    Change("Baza4.db", [&](tables::Cursor& c) {
      c.Append();
      for (const auto& [name, value] : v) c.FieldByName(name).SetValue(value);
      c.Post();
    });
  }
  void SetNode(const char* name, const Values& values) {
    Change("Baza3.db", [&](tables::Cursor& c) {
      for (c.First(); !c.Eof(); c.Next())
        if (c.FieldByName("N0").AsInteger() == 1 && c.FieldByName("N1").AsInteger() == 1 &&
            c.FieldByName("N2").AsInteger() == 0 && c.FieldByName("N11").AsString() == name) {
          c.Edit();
          for (const auto& [field, value] : values) c.FieldByName(field).SetValue(value);
          c.Post();
          return;
        }
      ADD_FAILURE() << "no node " << name;
    });
  }
  void FillNetwork() {
    Change("Baza4.db", [](tables::Cursor& c) {
      for (c.First(); !c.IsEmpty();) c.Delete();
    });
    sheetstest::FillSampleNetwork(P());
    Obj("uzbr", 5, "Kabel", {{"N78", 98.1}, {"N86", 0.2}});       // top 98.2 inside the band
    Obj("uzbr", 12, "Gaz", {{"N78", 99.5}, {"N86", 0.2}});        // wholly above
    Obj("ski", 15, "Kolizja", {{"N78", 97.9}, {"N86", 0.1}});     // a crossing, top inside
    Obj("arm", 25, "Zasuwa", {});
    Obj("uzbr", 30, "Droga", {{"N83", std::string("DROGA")}, {"N85", 4.0}, {"N78", 98.0}, {"N86", 1.0}});
    SetNode("W2", {{"N88", std::string("Studnia S2")}});
    SetNode("W3", {{"N113", 97.5}, {"N118", 0.15}, {"N126", std::string("Przyłącze")},
                   {"N115", 97.6}, {"N120", 0.1}, {"N128", std::string("Włączenie 3")}});
    P().DM->FirstAllProjectTables();
    P().DP->RefreshAuxTables();
    P().DP->SelectProject(1);
    data::SelectProfile(1, 0, 0);
    P().DP->LocateProject(1);
    P().DP->LocateProfile(1, 0, 0);
  }

  QAction& MenuItem() {
    QAction* a = Main().MenusOnScreen().Menu(shell::ToolMenu::Reports)->findChild<QAction*>("ZestawienieOpisy");
    EXPECT_NE(a, nullptr);
    return *a;
  }
  // Opens the list by its menu item and waits for its build.
  DescriptionsWindow& Open() {
    Main().MenusOnScreen().Refresh();
    EXPECT_TRUE(MenuItem().isEnabled());
    MenuItem().trigger();
    DescriptionsWindow* w = Main().Descriptions();
    EXPECT_NE(w, nullptr);
    EXPECT_TRUE(WaitUntil([&] { return w->Built(); }, 5000));
    w->activateWindow();
    WaitUntil([&] { return QApplication::activeWindow() == w; }, 2000);
    return *w;
  }

  tables::Cursor& List() { return P().DM->Opisy; }
  // The kinds of the rows the list shows, in its order; the cursor stays where it was.
  std::vector<std::string> Kinds() {
    std::vector<std::string> out;
    qtgrid::CursorTableModel& m = Main().Descriptions()->Model();
    for (int r = 0; r < m.rowCount(); ++r) out.push_back(m.RowAt(r).Text(9));
    return out;
  }
  // A click on the item's round button (a radio button takes clicks on its mark and caption only).
  void Choose(int item) {
    auto* b = Main().Descriptions()->findChild<QRadioButton*>(QString("RGOpis%1").arg(item));
    QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(8, b->height() / 2));
    QApplication::processEvents();
  }
  std::string Current(const char* field) { return List().FieldByName(field).AsString(); }
  QString Shown(const char* label) { return Main().Descriptions()->findChild<QLabel*>(label)->text(); }

  // The share of the cell's inner pixels in exactly that colour.
  double Share(int row, int column, QColor colour) {
    qtgrid::CursorGridView& g = Main().Descriptions()->Grid();
    g.viewport()->update();
    QApplication::processEvents();
    const QImage img = g.viewport()->grab().toImage();
    const QRect r = g.visualRect(g.model()->index(row, column)) & img.rect();
    int hit = 0, all = 0;
    for (int y = r.top() + 2; y < r.bottom() - 1; ++y)
      for (int x = r.left() + 2; x < r.right() - 1; ++x, ++all) hit += img.pixelColor(x, y) == colour;
    return all ? static_cast<double>(hit) / all : 0;
  }

  qttest::ShortFolder shortFolder;
  fs::path folder, dataFolder;
  ui::HeadlessShell quiet;
  std::unique_ptr<ui::ScopedShell> scoped;
  std::unique_ptr<shell::qt::ProgramRun> run;
};

const std::vector<std::string> kAllRows{"uzbr", "uzbr", "ski", "opis", "droga", "arm", "w1", "w3"};

TEST_F(DescriptionsWindowTest, TheMenuItemOpensTheListWhichIsBuiltAfterItShowsAndClosesIt) {
  EXPECT_FALSE(P().Controls.Checked(ctl::FormOpisy.exists));
  Main().MenusOnScreen().Refresh();
  ASSERT_TRUE(MenuItem().isEnabled());
  MenuItem().trigger();
  DescriptionsWindow* w = Main().Descriptions();
  ASSERT_NE(w, nullptr);
  EXPECT_TRUE(w->isVisible());
  EXPECT_TRUE(P().Controls.Checked(ctl::FormOpisy.exists));
  // Shown first with the table emptied; the timer builds it.
  EXPECT_FALSE(w->Built());
  EXPECT_TRUE(w->Timer().isActive());
  EXPECT_EQ(P().DP->OpisyPom.RecordCount(), 0);
  EXPECT_EQ(w->size(), QSize(DescriptionsWindow::kWidth, DescriptionsWindow::kHeight));
  ASSERT_TRUE(WaitUntil([&] { return w->Built(); }, 5000));
  EXPECT_EQ(Kinds(), kAllRows);
  EXPECT_TRUE(w->windowTitle().startsWith("OPISY PIONOWE,   Projekt: 1  Osiedle")) << w->windowTitle().toStdString();
  EXPECT_TRUE(w->windowTitle().endsWith("Liczba rekordów: 8")) << w->windowTitle().toStdString();
  EXPECT_EQ(w->findChild<QRadioButton*>("RGOpis0")->isChecked(), true);
  // The road is listed at its middle, after W2; the fitting's axis from the pipe's invert.
  for (List().First(); !List().Eof() && Current("N9") != "droga"; List().Next()) {
  }
  EXPECT_DOUBLE_EQ(List().FieldByName("N8").AsFloat(), 32.0);
  EXPECT_EQ(List().FieldByName("N6").AsInteger(), 2000);

  // The item again closes and frees the window; the table keeps its rows.
  Main().MenusOnScreen().Refresh();
  MenuItem().trigger();
  ASSERT_TRUE(WaitUntil([&] { return Main().Descriptions() == nullptr; }, 3000));
  EXPECT_FALSE(P().Controls.Checked(ctl::FormOpisy.exists));
  EXPECT_EQ(P().DP->OpisyPom.RecordCount(), 8);
  // And opens a new one, built afresh.
  DescriptionsWindow& again = Open();
  EXPECT_EQ(Kinds(), kAllRows);
  qttest::Screenshot(again, "descriptions.png");
}

TEST_F(DescriptionsWindowTest, EachKindOfTheFilterShowsItsRowsAndTheCaptionCountsThem) {
  DescriptionsWindow& w = Open();
  struct Case {
    int item;
    std::vector<std::string> kinds;
  } cases[] = {
      {1, {"uzbr", "uzbr", "droga"}},
      {2, {"arm"}},
      {3, {"w1", "w3"}},  // every connection, the third too
      {4, {"ski"}},
      {0, kAllRows},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.item);
    Choose(c.item);
    EXPECT_EQ(P().Controls.ItemIndex(ctl::FormOpisy.RGOpis), c.item);
    EXPECT_EQ(Kinds(), c.kinds);
    EXPECT_EQ(List().RecordCount(), static_cast<int>(c.kinds.size()));
    EXPECT_TRUE(w.windowTitle().endsWith("Liczba rekordów: " + QString::number(c.kinds.size())));
    EXPECT_EQ(QApplication::focusWidget(), &w.Grid());  // the filter hands the keyboard to the grid
  }
  // While the program is busy a choice changes nothing.
  P().BusyFlag = true;
  Choose(2);
  P().BusyFlag = false;
  EXPECT_EQ(Kinds(), kAllRows);
}

TEST_F(DescriptionsWindowTest, TheGridMovesTheListCursorAndShowsTheRowButEditsNothing) {
  DescriptionsWindow& w = Open();
  qtgrid::CursorGridView& g = w.Grid();
  g.setFocus();
  g.setCurrentIndex(g.model()->index(0, sheets::kDescriptionTypeColumn));
  QApplication::processEvents();
  EXPECT_EQ(Current("N32"), "Kabel");
  EXPECT_EQ(Shown("DBTextTyp"), "Kabel");
  EXPECT_EQ(Shown("DBText_RC1"), "98.10");
  EXPECT_EQ(Shown("DBText_Dw"), "0.20");
  struct Step {
    Qt::Key key;
    Qt::KeyboardModifiers mods;
    const char *kind, *typ;
  } steps[] = {
      {Qt::Key_Down, {}, "uzbr", "Gaz"},
      {Qt::Key_Down, {}, "ski", "Kolizja"},
      {Qt::Key_Down, {}, "opis", "Opis"},
      {Qt::Key_End, Qt::ControlModifier, "w3", "Włączenie"},
      {Qt::Key_Up, {}, "w1", "Włączenie"},
      {Qt::Key_Home, Qt::ControlModifier, "uzbr", "Kabel"},
  };
  for (const Step& s : steps) {
    QTest::keyClick(&g, s.key, s.mods);
    QApplication::processEvents();
    EXPECT_EQ(Current("N9"), s.kind) << s.typ;
    EXPECT_EQ(Shown("DBTextTyp").toStdString(), s.typ);
  }
  // Tab goes to the next cell of the row.
  const int column = g.currentIndex().column();
  QTest::keyClick(&g, Qt::Key_Tab);
  EXPECT_NE(g.currentIndex().column(), column);
  EXPECT_EQ(Current("N32"), "Kabel");
  // Typing edits nothing: the list is read-only.
  const uint64_t changes = List().GetTable()->ChangeCount();
  QTest::keyClicks(&g, "x");
  QTest::keyClick(&g, Qt::Key_Return);
  QApplication::processEvents();
  EXPECT_EQ(List().GetTable()->ChangeCount(), changes);
  EXPECT_EQ(Current("N32"), "Kabel");
}

TEST_F(DescriptionsWindowTest, TheTypeCellsOfUtilitiesInThePipesBandAreRed) {
  DescriptionsWindow& w = Open();
  qtgrid::CursorGridView& g = w.Grid();
  // The cursor on the text of W2's row, away from the type cells sampled.
  g.setFocus();
  g.setCurrentIndex(g.model()->index(3, 0));
  QApplication::processEvents();
  const int typ = sheets::kDescriptionTypeColumn;
  const QColor red(255, 0, 0), yellow(255, 255, 0), navy(0, 0, 128), silver(192, 192, 192);
  struct Case {
    int row;
    int column;
    QColor fill;
  } cases[] = {
      {0, typ, red},     // Kabel: its top inside the band
      {1, typ, yellow},  // Gaz: above it
      {2, typ, red},     // the crossing
      {4, typ, yellow},  // a road keeps the grid's drawing, whatever its levels
      {5, typ, yellow},  // the fitting
      {0, 0, yellow},    // only the type cell is painted
  };
  for (const Case& c : cases)
    EXPECT_GT(Share(c.row, c.column, c.fill), 0.5) << c.row << "," << c.column << " " << c.fill.name().toStdString();
  // The focused cell on a colliding row: navy.
  g.setCurrentIndex(g.model()->index(0, typ));
  QApplication::processEvents();
  EXPECT_GT(Share(0, typ, navy), 0.5);
  EXPECT_GT(Share(2, typ, red), 0.5);

  // A profile without descriptions: an empty list, a silver grid.
  data::SelectProfile(2, 0, 0);
  P().DP->LocateProfile(0, 0, 0);
  Main().Refresh();
  EXPECT_EQ(List().RecordCount(), 0);
  const QImage img = g.viewport()->grab().toImage();
  EXPECT_EQ(img.pixelColor(img.width() / 2, 5), silver);
  EXPECT_EQ(img.pixelColor(20, img.height() / 2), silver);
}

// The drawing of several profiles builds the list for each in turn and leaves it holding the last;
// the window then lists the profile its caption names again.
TEST_F(DescriptionsWindowTest, AfterARunOverOtherProfilesTheListFollowsTheCurrentProfile) {
  DescriptionsWindow& w = Open();
  ASSERT_EQ(Kinds(), kAllRows);
  Choose(1);
  // As the drawing does: the builder on the branch 1.1 (its own connection only), then the
  // auxiliary cursors put back.
  P().DP->LocateProfile(1, 1, 0);
  compute::RebuildDescriptionList(P());
  ASSERT_EQ(P().DP->OpisyPom.RecordCount(), 1);
  EXPECT_EQ(P().DP->OpisyPom.FieldByName("N9").AsString(), "w0");
  P().DP->LocateProfile(0, 0, 0);
  P().Changed({.Captions = true});
  // The current profile's rows, still under the filter chosen.
  EXPECT_EQ(Kinds(), (std::vector<std::string>{"uzbr", "uzbr", "droga"}));
  EXPECT_TRUE(w.windowTitle().endsWith("Liczba rekordów: 3"));
  Choose(0);
  EXPECT_EQ(Kinds(), kAllRows);
}

TEST_F(DescriptionsWindowTest, TheTextColumnFollowsTheDictionaryMode) {
  DescriptionsWindow& w = Open();
  qtgrid::CursorGridView& g = w.Grid();
  // The text column shown: the fifth visible one after the four before it.
  auto shownTextField = [&] {
    const int logical = g.horizontalHeader()->logicalIndex(sheets::kDescriptionTextColumn);
    return g.Model().Columns()[static_cast<size_t>(logical)].fieldName;
  };
  EXPECT_EQ(shownTextField(), "N88");
  struct Case {
    int bits;
    const char* field;
  } cases[] = {{1, "N90"}, {3, "N92"}, {0, "N88"}};
  for (const Case& c : cases) {
    // Through the program's own projects cursor: its post marks the project changed, so closing
    // asks whether to save it.
    tables::Cursor& projects = P().DM->Projekty;
    {
      data::BusyScope busy(P());
      projects.Edit();
      projects.Fields(data::field::Wersja).SetInteger(c.bits);
      projects.Post();
    }
    EXPECT_TRUE(P().File.DataModified);
    EXPECT_EQ(shownTextField(), c.field) << c.bits;
    int visible = 0;
    for (int col = 0; col < g.model()->columnCount(); ++col) visible += !g.isColumnHidden(col);
    EXPECT_EQ(visible, sheets::kDescriptionColumnCount);
  }
}

// The three print buttons open the print window for their output; it prints the descriptions
// list, so it shows its printer panel alone.
TEST_F(DescriptionsWindowTest, ThePrintButtonsOpenThePrintWindowForTheirOutput) {
  DescriptionsWindow& w = Open();
  const std::pair<const char*, int> buttons[] = {{"BBDrukuj", 0}, {"BBGDR", 1}, {"BBTXT", 2}};
  for (const auto& [name, output] : buttons) {
    SCOPED_TRACE(name);
    w.activateWindow();
    ASSERT_TRUE(WaitUntil([&] { return QApplication::activeWindow() == &w; }, 3000));
    auto* b = w.findChild<QPushButton*>(name);
    ASSERT_NE(b, nullptr);
    EXPECT_TRUE(b->isEnabled());
    EXPECT_EQ(b->toolTip().toStdString(), "Shift + Ctrl + P lub T");
    b->click();
    ASSERT_TRUE(WaitUntil([&] { return Main().PrintSettings() && Main().PrintSettings()->isVisible(); }, 3000));
    QPointer<printing::qt::PrintWindow> print = Main().PrintSettings();
    EXPECT_EQ(print->RequestedOutput(), output);
    auto* chosen = print->findChild<QRadioButton*>(QString("RGZapis%1").arg(output));
    ASSERT_NE(chosen, nullptr);
    EXPECT_TRUE(chosen->isChecked());
    EXPECT_FALSE(print->findChild<QWidget*>("GBZakres")->isVisibleTo(print));
    EXPECT_FALSE(print->findChild<QWidget*>("PanelControl")->isVisibleTo(print));
    print->close();
    ASSERT_TRUE(WaitUntil([&] { return print.isNull(); }, 3000));
  }
}

}  // namespace
