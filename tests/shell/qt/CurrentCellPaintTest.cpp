// The current cell of a grid shows its value while the grid has the keyboard, on a started
// program reached with the user's keys and clicks: TRASA's automatic terrain level in the row
// just appended with Down (its text on the focus colour's box), and the first caption of the
// table configuration window (Ctrl+F11).
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QTest>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>

#include "../MainFormFixture.h"
#include "QtTestSupport.h"
#include "platform/qt/CellPainterDelegate.h"
#include "platform/qt/CursorTableModel.h"
#include "platform/qt/TwinGridView.h"
#include "platform/ui/HeadlessShell.h"
#include "shell/qt/ConfigWindowKinds.h"
#include "shell/qt/ConfigWindows.h"
#include "shell/qt/MainWindow.h"
#include "shell/qt/Startup.h"
#include "sheets/RouteSheetFields.h"
#include "sheets/qt/RouteSheetWindow.h"

namespace {

namespace fs = std::filesystem;
namespace rf = sheets::rf;
using qttest::WaitUntil;
using sheets::RoutePage;

class CurrentCellPaintTest : public ::testing::Test {
 protected:
  void SetUp() override {
    folder = shelltest::FreshFolder("qt-current-cell");
    data = folder / "dane";
    shelltest::CopyTemplates(data);
    ASSERT_FALSE(instance.path.empty());
    shelltest::SetConfig(data, {{"Path1", instance.path.string()}, {"T1", int64_t{1}}});
    run = std::make_unique<shell::qt::ProgramRun>();
    ASSERT_EQ(run->Start(data, instance.path, std::nullopt), shell::qt::ProgramRun::Outcome::Started);
    ASSERT_TRUE(WaitUntil([&] { return Main().StartFinished(); }));
  }
  void TearDown() override {
    ui::HeadlessShell quiet;
    quiet.SetDataFolder(data);
    quiet.QueueAnswer(ui::TModalAnswer::No);
    ui::ScopedShell scoped(quiet);
    if (run && run->Main() && run->Main()->isVisible()) run->Main()->close();
    run.reset();
  }
  shell::qt::MainWindow& Main() { return *run->Main(); }
  static void Activate(QWidget& w) {
    w.activateWindow();
    ASSERT_TRUE(WaitUntil([&] { return QApplication::activeWindow() == &w; }, 3000));
  }
  // A key from the main window, as the user presses it there.
  void KeyInMain(const char* key) {
    ASSERT_NO_FATAL_FAILURE(Activate(Main()));
    ASSERT_TRUE(qttest::PressKey(QString::fromLatin1(key))) << key;
  }
  static void Click(qtgrid::CursorGridView& g, const QModelIndex& at) {
    g.scrollTo(at);
    QTest::mouseClick(g.viewport(), Qt::LeftButton, Qt::NoModifier, g.visualRect(at).center());
    QApplication::processEvents();
  }
  // Keys go where the keyboard is: the grid, or the cell editor the first key opened.
  static void Key(Qt::Key key) {
    QWidget* w = QApplication::focusWidget();
    ASSERT_NE(w, nullptr);
    QTest::keyClick(w, key);
    QApplication::processEvents();
  }
  static void Type(const QString& text) {
    for (QChar c : text) {
      QWidget* w = QApplication::focusWidget();
      ASSERT_NE(w, nullptr);
      QTest::keyClick(w, c.toLatin1());
      QApplication::processEvents();
    }
  }

 public:
  // The route sheet opened with Alt+T: the first point's terrain level typed, then a point
  // appended with Down; the sideways cursor leaves the new row's terrain level current, empty,
  // showing the level it takes over. Returns that grid.
  qtgrid::CursorGridView* RouteWithAppendedPoint() {
    KeyInMain("Alt+T");
    sheets::qt::RouteSheetWindow* route = nullptr;
    EXPECT_TRUE(WaitUntil([&] {
      for (QWidget* top : QApplication::topLevelWidgets())
        if (auto* s = top->findChild<sheets::qt::RouteSheetWindow*>("FormTrasa"); s && s->isVisible()) route = s;
      return route != nullptr;
    }));
    if (!route) return nullptr;
    QTest::qWait(30);  // the sheet's deferred refresh
    Activate(*route->window());
    qtgrid::CursorGridView& g = route->EditableGrid(RoutePage::Course);
    auto cell = [&](int row, int field) { return g.model()->index(row, route->ColumnOfField(RoutePage::Course, field)); };
    Click(g, cell(0, rf::ORTi));
    Type("120.50");
    Key(Qt::Key_Return);
    Click(g, cell(0, rf::Odl));
    Key(Qt::Key_Down);
    Type("30");
    Key(Qt::Key_Return);
    EXPECT_EQ(g.currentIndex(), cell(1, rf::ORTi));
    return &g;
  }
  // The table configuration opened with Ctrl+F11, its first caption clicked.
  qtgrid::CursorGridView* TableCaptions() {
    KeyInMain("Ctrl+F11");
    shell::qt::ConfigWindows& config = Main().Config();
    EXPECT_TRUE(WaitUntil([&] { return config.Table() && config.Table()->isVisible(); }));
    if (!config.Table()) return nullptr;
    shell::qt::TableConfigWindow& w = *config.Table();
    qtgrid::CursorGridView& g = w.Grid(false).isVisible() ? w.Grid(false) : w.Grid(true);
    Click(g, g.model()->index(0, 0));
    return &g;
  }

 protected:
  fs::path folder, data;
  qttest::ShortFolder instance;
  std::unique_ptr<shell::qt::ProgramRun> run;
};

// The spread of lightness inside the cell, its frame left out: a cell whose text has the colour
// of what it stands on shows one flat colour.
int LightnessSpread(const QImage& cell) {
  int lo = 255, hi = 0;
  for (int y = 2; y < cell.height() - 2; ++y)
    for (int x = 2; x < cell.width() - 2; ++x) {
      const int l = QColor(cell.pixel(x, y)).lightness();
      lo = std::min(lo, l);
      hi = std::max(hi, l);
    }
  return hi - lo;
}

TEST_F(CurrentCellPaintTest, TheCurrentCellShowsItsValueWhileTheGridHasTheKeyboard) {
  struct Case {
    const char* name;
    std::function<qtgrid::CursorGridView*(CurrentCellPaintTest&)> open;
    const char* shown;  // the value the cell shows
  } cases[] = {
      {"route-appended-point", [](CurrentCellPaintTest& t) { return t.RouteWithAppendedPoint(); }, "120.50"},
      {"table-first-caption", [](CurrentCellPaintTest& t) { return t.TableCaptions(); }, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    qtgrid::CursorGridView* g = c.open(*this);
    ASSERT_NE(g, nullptr);
    ASSERT_TRUE(WaitUntil([&] { return QApplication::focusWidget() == g; }, 3000)) << "the grid has the keyboard";
    const QModelIndex cur = g->currentIndex();
    ASSERT_TRUE(cur.isValid());
    const ui::CellLook look = g->Delegate().LookOf(cur, {true, true});
    const std::string text = look.text ? *look.text : g->model()->data(cur).toString().toStdString();
    if (c.shown) EXPECT_EQ(text, c.shown);
    EXPECT_FALSE(text.empty());
    g->viewport()->repaint();
    const QImage cell = g->viewport()->grab(g->visualRect(cur)).toImage();
    EXPECT_GT(LightnessSpread(cell), 128) << "the current cell is drawn blank";
    qttest::Screenshot(*g->window(), std::string("current-cell-") + c.name + qttest::ScreenSuffix() + ".png");
    g->window()->close();
    QApplication::processEvents();
  }
}

}  // namespace
