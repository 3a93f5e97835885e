// The configuration windows on a started program: Ctrl+F9, Ctrl+F10, Ctrl+F11 and the menu's
// items open them, only one stays open, a user's click is stored in the project's rows at once,
// a refilled window stores nothing, and every page and tab is shot for people to look at.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QGroupBox>
#include <QScrollArea>
#include <QScrollBar>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>

#include <memory>

#include "../MainFormFixture.h"
#include "QtTestSupport.h"
#include "data/ControlNames.h"
#include "data/MainCursorSet.h"
#include "data/Program.h"
#include "data/RowFields.h"
#include "data/SettingsModules.h"
#include "platform/qt/CellPainterDelegate.h"
#include "platform/qt/CursorTableModel.h"
#include "platform/qt/TwinGridView.h"
#include "platform/tables/Cursor.h"
#include "shell/ToolMenus.h"
#include "shell/qt/ConfigWindowKinds.h"
#include "shell/qt/ConfigWindows.h"
#include "shell/qt/MainWindow.h"
#include "shell/qt/Startup.h"

namespace {

namespace fs = std::filesystem;
namespace row = data::drawingrow;
using qttest::WaitUntil;
using shell::qt::ProgramRun;

class ConfigWindowsQtTest : public ::testing::Test {
 protected:
  void SetUp() override {
    folder = shelltest::FreshFolder("qt-config");
    data = folder / "dane";
    shelltest::CopyTemplates(data);
    instance = shortFolder.path;
    ASSERT_FALSE(instance.empty());
    std::map<std::string, tables::Value> config;
    config["Path1"] = instance.string();
    config["P4"] = int64_t{0};
    shelltest::SetConfig(data, config);
    run = std::make_unique<ProgramRun>();
    ASSERT_EQ(run->Start(data, instance, std::nullopt), ProgramRun::Outcome::Started);
    ASSERT_TRUE(WaitUntil([&] { return Main().StartFinished(); }));
    Activate(Main());
  }
  void TearDown() override {
    if (run && run->Program()) run->Program()->SetDataModified(false);
    if (run && run->Main() && run->Main()->isVisible()) run->Main()->close();
    run.reset();
  }
  shell::qt::MainWindow& Main() { return *run->Main(); }
  data::Program& P() { return *run->Program(); }
  void Activate(QWidget& w) {
    w.activateWindow();
    WaitUntil([&] { return QApplication::activeWindow() == &w; }, 3000);
  }
  void Press(const char* key) { ASSERT_TRUE(qttest::PressKey(QString::fromLatin1(key))) << key; }
  void Shot(QWidget& w, const std::string& file) {
    QApplication::processEvents();
    w.grab().save(QString::fromStdString((qttest::ScreensFolder() / file).string()));
  }
  tables::Cursor& Own(int r) {
    tables::Cursor& own = P().DM->CfgDwgAll;
    const int64_t project = P().DM->Projekty.Fields(data::field::Projekt).AsInteger();
    EXPECT_TRUE(own.FindKey({project, int64_t(r)})) << r;
    return own;
  }
  shell::qt::ConfigWindows& Config() { return Main().Config(); }
  // The boxes' least widths, to tell which one is too wide.
  static std::string Widths(QWidget& w) {
    std::string out;
    for (auto* g : w.findChildren<QGroupBox*>())
      out += " [" + g->title().toStdString() + " " + std::to_string(g->minimumSizeHint().width()) + "]";
    return out;
  }
  // Every page fits the window's width, expanded and collapsed (the vertical bar shown): none
  // scrolls sideways. `show` brings page i up.
  void ExpectNoSidewaysScroll(shell::qt::ConfigWindow& w, int pages, const std::function<void(int)>& show) {
    auto* scroller = w.findChild<QScrollArea*>("Scroller");
    ASSERT_NE(scroller, nullptr);
    for (int turn = 0; turn < 2; ++turn) {
      for (int i = 0; i < pages; ++i) {
        show(i);
        QApplication::processEvents();
        QApplication::processEvents();
        EXPECT_EQ(scroller->horizontalScrollBar()->maximum(), 0)
            << w.objectName().toStdString() << " page " << i << (w.Collapsed() ? " collapsed" : " expanded") << ": "
            << w.Contents().minimumSizeHint().width() << " px wide in " << scroller->viewport()->width() << Widths(w);
      }
      w.ClickTop();
    }
    show(0);
  }

  qttest::ShortFolder shortFolder;
  fs::path folder, data, instance;
  std::unique_ptr<ProgramRun> run;
};

TEST_F(ConfigWindowsQtTest, OptionsWindowStoresClicksAndShowsBothPages) {
  const shell::MenuItem* item = shell::FindMenuItem("Opcje");
  ASSERT_NE(item, nullptr);
  EXPECT_TRUE(Main().Menus().Enabled(*item));
  Press("Ctrl+F10");
  ASSERT_TRUE(WaitUntil([&] { return Config().Options() && Config().Options()->isVisible(); }));
  shell::qt::OptionsWindow& w = *Config().Options();
  EXPECT_TRUE(w.windowTitle().startsWith("Ustawienie opcji"));
  // The controls are filled just after the window shows, and filling stores nothing.
  const int64_t before = Own(12).Fields(row::OptionWord).AsInteger();
  ASSERT_TRUE(WaitUntil([&] { return !P().BusyFlag; }));
  QTest::qWait(50);
  EXPECT_EQ(Own(12).Fields(row::OptionWord).AsInteger(), before);
  EXPECT_FALSE(P().File.DataModified);

  auto* axis = w.findChild<QCheckBox*>("CB1201");
  ASSERT_NE(axis, nullptr);
  const bool was = axis->isChecked();
  axis->click();
  EXPECT_EQ((Own(12).Fields(row::OptionWord).AsInteger() & 1) != 0, !was);
  EXPECT_TRUE(P().File.DataModified);
  // Typing into a frame edit stores as it is typed.
  auto* height = w.findChild<QLineEdit*>("EditR1");
  ASSERT_NE(height, nullptr);
  height->clear();
  QTest::keyClicks(height, "12,5");
  EXPECT_EQ(Own(1).Fields(row::FrameValue).AsFloat(), 12.5);
  // Unticking "Oznaczenie węzłów:" disables its radio group.
  auto* nodes = w.findChild<QCheckBox*>("CB1202");
  if (!nodes->isChecked()) nodes->click();
  EXPECT_TRUE(w.findChild<QWidget*>("RG1203")->isEnabled());
  nodes->click();
  EXPECT_FALSE(w.findChild<QWidget*>("RG1203")->isEnabled());

  auto* pages = w.findChild<QTabWidget*>("Pages");
  ExpectNoSidewaysScroll(w, 2, [&](int i) { pages->setCurrentIndex(i); });
  Shot(w, "config-options-rysunek.png");
  pages->setCurrentIndex(1);
  Shot(w, "config-options-opisy.png");
  // Closed on "OPISY", it opens on "OPISY".
  w.close();
  ASSERT_TRUE(WaitUntil([&] { return !Config().Options(); }));
  Activate(Main());
  Press("Ctrl+F10");
  ASSERT_TRUE(WaitUntil([&] { return Config().Options() && Config().Options()->isVisible(); }));
  EXPECT_EQ(Config().Options()->findChild<QTabWidget*>("Pages")->currentIndex(), 1);
  // Ctrl+F10 again while it is the active window closes it.
  Activate(*Config().Options());
  Press("Ctrl+F10");
  EXPECT_TRUE(WaitUntil([&] { return !Config().Options(); }));
}

TEST_F(ConfigWindowsQtTest, TableWindowSwitchesRowsAndShowsBothPages) {
  Press("Ctrl+F11");
  ASSERT_TRUE(WaitUntil([&] { return Config().Table() && Config().Table()->isVisible(); }));
  shell::qt::TableConfigWindow& w = *Config().Table();
  EXPECT_TRUE(w.windowTitle().startsWith("Konfiguracja tabeli"));
  EXPECT_FALSE(P().File.DataModified);
  // Row 19 ("---") is off in the shipped sets: switching it on adds it to the grid.
  auto* box = w.findChild<QCheckBox*>("CheckBox19");
  ASSERT_NE(box, nullptr);
  const bool was = box->isChecked();
  const int rows = w.Grid(false).model()->rowCount();
  box->click();
  EXPECT_EQ(Own(19).Fields(row::TableRowOn).AsInteger(), was ? 0 : 1);
  EXPECT_EQ(w.Grid(false).model()->rowCount(), rows + (was ? -1 : 1));
  Shot(w, "config-table-tabela.png");
  auto* twoLines = w.findChild<QCheckBox*>("CBTabGrid");
  twoLines->click();
  EXPECT_TRUE(w.Grid(twoLines->isChecked()).isVisible());
  EXPECT_FALSE(w.Grid(!twoLines->isChecked()).isVisible());
  EXPECT_EQ(P().DM->Projekty.Fields(data::field::RTi).AsFloat(), twoLines->isChecked() ? 1 : 0);
  Shot(w, "config-table-tabela-two-lines.png");
  w.findChild<QTabWidget*>("Pages")->setCurrentIndex(1);
  auto* distances = w.findChild<QCheckBox*>("CB104");
  if (distances->isChecked()) distances->click();
  EXPECT_FALSE(w.findChild<QWidget*>("CBox1")->isEnabled());
  EXPECT_FALSE(w.findChild<QWidget*>("CBox2")->isEnabled());
  distances->click();
  EXPECT_TRUE(w.findChild<QWidget*>("CBox1")->isEnabled());
  EXPECT_EQ((Own(1).Fields(row::OptionWord).AsInteger() >> 3) & 1, 1);
  Shot(w, "config-table-zawartosc.png");
  ExpectNoSidewaysScroll(w, 2, [&](int i) { w.findChild<QTabWidget*>("Pages")->setCurrentIndex(i); });
  twoLines->click();
  ExpectNoSidewaysScroll(w, 1, [&](int i) { w.findChild<QTabWidget*>("Pages")->setCurrentIndex(i); });

  // Opening another configuration window closes this one.
  Activate(Main());
  Press("Ctrl+F10");
  ASSERT_TRUE(WaitUntil([&] { return Config().Options() && Config().Options()->isVisible(); }));
  EXPECT_TRUE(WaitUntil([&] { return !Config().Table(); }));
}

TEST_F(ConfigWindowsQtTest, DrawingWindowShowsEveryTabAndItsGrids) {
  const shell::MenuItem* item = shell::FindMenuItem("Rysunek");
  ASSERT_NE(item, nullptr);
  ASSERT_TRUE(Main().Menus().Enabled(*item));
  Main().Menus().Run(*item);
  ASSERT_TRUE(WaitUntil([&] { return Config().Drawing() && Config().Drawing()->isVisible(); }));
  shell::qt::DrawingConfigWindow& w = *Config().Drawing();
  EXPECT_TRUE(w.windowTitle().startsWith("Konfiguracja rysunku"));
  // The grids show the tab's 14 rows each while the window is open.
  EXPECT_EQ(w.Grid(1).model()->rowCount(), 14);
  EXPECT_EQ(w.Grid(2).model()->rowCount(), 14);
  Shot(w, "config-drawing-warstwy.png");
  // On WARSTWY the second grid's line type and weight are read-only and yellow, nothing else is.
  auto yellow = [&](int grid, int column) {
    const auto& g = w.Grid(grid);
    return g.Delegate().LookOf(g.model()->index(0, column), {}).background == ui::RgbOf(255, 255, 0);
  };
  for (int c = 0; c < 4; ++c) {
    EXPECT_EQ(yellow(2, c), c == 1 || c == 3) << c;
    EXPECT_FALSE(yellow(1, c)) << c;
  }
  ExpectNoSidewaysScroll(w, 3, [&](int i) { w.Tabs().setCurrentIndex(i); });
  // A layer name with a character the CAD files cannot carry is refused and kept as it was.
  const std::string name = Own(1).Fields(row::LayerName).AsString();
  qttest::SeenBox seen;
  qttest::OnNextModal(
      [](QWidget* box) {
        if (auto* d = qobject_cast<QDialog*>(box)) d->accept();
        else box->close();
      },
      &seen);
  w.Grid(1).model()->setData(w.Grid(1).model()->index(0, 0), "A;B");
  EXPECT_EQ(Own(1).Fields(row::LayerName).AsString(), name);
  EXPECT_EQ(seen.title, "Nieodpowiednia wartość!");
  w.Tabs().setCurrentIndex(1);
  Shot(w, "config-drawing-teksty-profil.png");
  w.findChild<QWidget*>("RGStyl0")->setFocus();
  static_cast<QAbstractButton*>(w.findChild<QWidget*>("RGStyl0"))->click();
  Shot(w, "config-drawing-teksty-plan.png");
  w.Tabs().setCurrentIndex(2);
  Shot(w, "config-drawing-kreskowanie.png");
  for (int c = 0; c < 4; ++c) EXPECT_FALSE(yellow(2, c)) << c;
  EXPECT_EQ(w.Grid(1).model()->rowCount(), 14);
  w.close();
  ASSERT_TRUE(WaitUntil([&] { return !Config().Drawing(); }));
  // Closed, the first grid's cursor shows the table's switched-on rows again.
  tables::Cursor& g = P().DM->CfgDwg1;
  g.Refresh();
  for (g.First(); !g.Eof(); g.Next()) EXPECT_EQ(g.Fields(row::TableRowOn).AsInteger(), 1);
}

// A colour typed into a layer's row is stored, and the layer's swatch beside the grid takes it
// once the edit is over; the other swatches keep theirs.
TEST_F(ConfigWindowsQtTest, ALayerColourTypedColoursItsSwatch) {
  const shell::MenuItem* item = shell::FindMenuItem("Rysunek");
  ASSERT_NE(item, nullptr);
  Main().Menus().Run(*item);
  ASSERT_TRUE(WaitUntil([&] { return Config().Drawing() && Config().Drawing()->isVisible(); }));
  shell::qt::DrawingConfigWindow& w = *Config().Drawing();
  qtgrid::CursorGridView& grid = w.Grid(1);
  auto* model = dynamic_cast<qtgrid::CursorTableModel*>(grid.model());
  ASSERT_NE(model, nullptr);
  int column = -1;
  for (int c = 0; c < model->columnCount(); ++c)
    if (model->FieldOf(c) == row::Colour) column = c;
  ASSERT_GE(column, 0);
  auto swatch = [&](int layer) {
    auto* strip = w.findChild<QWidget*>(QString("Panel%1").arg(layer));
    EXPECT_NE(strip, nullptr) << layer;
    return strip ? strip->palette().color(QPalette::Window) : QColor();
  };
  Activate(w);
  const QColor blue(0, 0, 255), red(255, 0, 0);
  // Layer 3 becomes blue (5), then red (1): whatever it had, one of them is a change.
  const QColor neighbour = swatch(4);
  for (const auto& [aci, colour] : {std::pair{5, blue}, std::pair{1, red}}) {
    SCOPED_TRACE(aci);
    ASSERT_TRUE(qttest::TypeIntoCell(grid, model->index(2, column), QString::number(aci)));
    grid.setFocus();
    QTest::keyClick(&grid, Qt::Key_Down);
    QApplication::processEvents();
    EXPECT_EQ(Own(3).Fields(row::Colour).AsInteger(), aci);
    EXPECT_EQ(swatch(3), colour);
    EXPECT_EQ(swatch(4), neighbour);
  }
  Shot(w, "config-drawing-warstwy-kolor.png");
  w.close();
}

// One configuration window at a time: the options window gives way to the descriptions window
// (Ctrl+F12) and that one to the table window.
TEST_F(ConfigWindowsQtTest, TheDescriptionsWindowAndTheOthersTakeTurns) {
  auto textWindow = [&] { return Main().findChild<QWidget*>("FormTxt", Qt::FindDirectChildrenOnly); };
  Press("Ctrl+F10");
  ASSERT_TRUE(WaitUntil([&] { return Config().Options() && Config().Options()->isVisible(); }));
  Activate(Main());
  Press("Ctrl+F12");
  ASSERT_TRUE(WaitUntil([&] { return textWindow() && textWindow()->isVisible(); }));
  EXPECT_TRUE(WaitUntil([&] { return !Config().Options() || !Config().Options()->isVisible(); }))
      << "the options window stayed open beside the descriptions window";
  Activate(Main());
  Press("Ctrl+F11");
  ASSERT_TRUE(WaitUntil([&] { return Config().Table() && Config().Table()->isVisible(); }));
  EXPECT_TRUE(WaitUntil([&] { return !textWindow() || !textWindow()->isVisible(); }))
      << "the descriptions window stayed open beside the table window";
}

// Ctrl+F12 pressed in the descriptions window itself closes it, as it does the other way round.
TEST_F(ConfigWindowsQtTest, CtrlF12InTheDescriptionsWindowClosesIt) {
  auto textWindow = [&] { return Main().findChild<QWidget*>("FormTxt", Qt::FindDirectChildrenOnly); };
  Activate(Main());
  Press("Ctrl+F12");
  ASSERT_TRUE(WaitUntil([&] { return textWindow() && textWindow()->isVisible(); }));
  Activate(*textWindow());
  ASSERT_EQ(QApplication::activeWindow(), textWindow());
  Press("Ctrl+F12");
  EXPECT_TRUE(WaitUntil([&] { return !textWindow() || !textWindow()->isVisible(); }))
      << "the key did not reach the window's own command";
}

}  // namespace
