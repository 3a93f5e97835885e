// The sheets and views over the main window as a user meets them: tool windows of the main window,
// so a click on it never buries them, and a group key pressed there brings its open window
// forward instead of closing it unseen; the file keys pressed in a sheet's grid; every window
// inside the screen's free area, a small screen's too; the windows where they stood after a
// restart.
#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QFileDialog>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>
#include <QProcess>
#include <QPushButton>
#include <QScreen>
#include <QTabWidget>
#include <QWindow>

#include <stdlib.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <memory>

#include "../MainFormFixture.h"
#include "QtTestSupport.h"
#include "platform/ui/ShellServices.h"
#include "shell/FileCommands.h"
#include "data/MainCursorSet.h"
#include "compute/NewProfiles.h"
#include "data/Program.h"
#include "platform/qt/TwinGridView.h"
#include "sheets/qt/RouteSheetWindow.h"
#include "shell/WindowGroups.h"
#include "shell/qt/MainWindow.h"
#include "shell/qt/Startup.h"

namespace {

namespace fs = std::filesystem;
using qttest::WaitUntil;
using shell::qt::ProgramRun;

// The group keys and the windows they open.
const struct GroupKey {
  int group;
  const char* key;
  const char* button;
} kGroupKeys[] = {{2, "Alt+S", "SBSiec"},    {3, "Alt+T", "SBTrasa"},    {4, "Alt+D", "SBOdcinki"},
                  {5, "Alt+O", "SBObiekty"}, {6, "Alt+G", "SBGeologia"}, {9, "F9", "SBPlan"},
                  {10, "F10", "SBProfil"}};

// The data folder a run of the screen test inherits from the test that started it.
constexpr const char* kSharedDataVariable = "WDL_WINDOWS_TEST_DATA";

class WindowStackingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A run started by the screen test works in that test's folder: a fresh folder of its own
    // would be the one the same test run by itself is using at the same time.
    if (const char* shared = std::getenv(kSharedDataVariable)) {
      data = shared;
      folder = data.parent_path();
    } else {
      folder = shelltest::FreshFolder("qt-stacking");
      data = folder / "dane";
    }
    if (!fs::exists(data / std::string(data::kTemplateFolderName))) shelltest::CopyTemplates(data);
    instance = shortFolder.path;
    ASSERT_FALSE(instance.empty());
    config["Path1"] = instance.string();
    config["T1"] = int64_t{1};
    for (const char* t : {"T2", "T3", "T4", "T5", "T6", "T7", "T8"}) config[t] = int64_t{0};
    config["F7"] = int64_t{0};
    // The layout of the last run comes back, and the windows that were open open again.
    config["T10"] = int64_t{1};
    config["W5"] = int64_t{2};
  }
  void Start() {
    shelltest::SetConfig(data, config);
    run = std::make_unique<ProgramRun>();
    ASSERT_EQ(run->Start(data, instance, std::nullopt), ProgramRun::Outcome::Started);
    ASSERT_TRUE(WaitUntil([&] { return Main().StartFinished(); }));
  }
  // Closes the program as the user does; the layout is stored on the way out.
  void Close() {
    Main().close();
    ASSERT_FALSE(Main().isVisible());
    run.reset();
  }
  void TearDown() override {
    if (run && run->Main() && run->Main()->isVisible()) run->Main()->close();
    run.reset();
  }
  shell::qt::MainWindow& Main() { return *run->Main(); }
  QWidget& Window(int group) { return Main().CreateGroupWindow(shell::LayoutNumberOfGroup(group)); }
  QWidget* Active() { return QApplication::activeWindow(); }
  // A click on the main window's project list: the window system brings the clicked window to
  // the front and gives it the keyboard.
  void ClickMain() {
    auto* grid = Main().findChild<QAbstractItemView*>("DBGrid1");
    ASSERT_NE(grid, nullptr);
    Main().activateWindow();
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, QPoint(20, 10));
    ASSERT_TRUE(WaitUntil([&] { return Active() == &Main(); }, 3000));
  }
  void Press(const char* key) { ASSERT_TRUE(qttest::PressKey(QString::fromLatin1(key))) << key; }
  QPushButton& Button(const char* name) { return *Main().findChild<QPushButton*>(name); }
  QRect Available() { return Main().screen()->availableGeometry(); }
  // The screen with the windows standing on it, for people to look at.
  void ScreenShot(const std::string& file) {
    const QRect screen = Main().screen()->geometry();
    QPixmap all(screen.size());
    all.fill(Qt::darkCyan);
    QPainter painter(&all);
    painter.drawPixmap(Main().geometry().topLeft(), Main().grab());
    for (int g : shell::kGroupWindows)
      if (Window(g).isVisible()) {
        painter.setPen(Qt::black);
        painter.drawRect(Window(g).frameGeometry().adjusted(0, 0, -1, -1));
        painter.drawPixmap(Window(g).geometry().topLeft(), Window(g).grab());
      }
    painter.end();
    all.save(QString::fromStdString((qttest::ScreensFolder() / file).string()));
  }

  qttest::ShortFolder shortFolder;  // the instance channel's socket needs a short path
  fs::path folder, data, instance;
  std::map<std::string, tables::Value> config;
  std::unique_ptr<ProgramRun> run;
};

TEST_F(WindowStackingTest, AClickOnTheMainWindowBuriesNoWindowAndItsKeyBringsItForward) {
  ASSERT_NO_FATAL_FAILURE(Start());
  for (const GroupKey& k : kGroupKeys) {
    SCOPED_TRACE(k.key);
    ASSERT_NO_FATAL_FAILURE(ClickMain());
    Press(k.key);
    QWidget& w = Window(k.group);
    ASSERT_TRUE(w.isVisible());
    // A window of the main window, its transient parent: the window system keeps it above the
    // main window (on X11 only a dialog or tool window is given its transient parent, and a tool
    // window would take the main window's own keys).
    EXPECT_EQ(w.windowType(), Qt::Dialog);
    EXPECT_EQ(w.parentWidget(), &Main());
    ASSERT_NE(w.windowHandle(), nullptr);
    EXPECT_EQ(w.windowHandle()->transientParent(), Main().windowHandle());
  }
  ScreenShot("stacking-all-open.png");
  // The main window's own keys stay with it: Esc in the route sheet is the sheet's. Ctrl+Tab is
  // the program's, there as everywhere: a restore point.
  const uint64_t runs = Main().Commands().RunCount();
  Window(3).activateWindow();
  ASSERT_TRUE(WaitUntil([&] { return Active() == &Window(3); }, 3000));
  Press("Esc");
  EXPECT_EQ(Main().Commands().RunCount(), runs) << "a command of the main window ran";
  Press("Ctrl+Tab");
  EXPECT_EQ(Main().Commands().RunCount(), runs + 1) << "the restore point's key did nothing";

  for (const GroupKey& k : kGroupKeys) {
    SCOPED_TRACE(k.key);
    QWidget& w = Window(k.group);
    // The user clicks on the main window, then presses the key: the window comes forward and
    // takes the keyboard; it is not closed.
    ASSERT_NO_FATAL_FAILURE(ClickMain());
    Press(k.key);
    EXPECT_TRUE(w.isVisible());
    EXPECT_TRUE(WaitUntil([&] { return Active() == &w; }, 3000));
    EXPECT_TRUE(w.isActiveWindow());
    EXPECT_TRUE(Button(k.button).isChecked());
    // Pressed again in the window itself, the key closes it.
    Press(k.key);
    EXPECT_FALSE(w.isVisible());
    EXPECT_FALSE(Button(k.button).isChecked());
    // And opens it again from the main window.
    ASSERT_NO_FATAL_FAILURE(ClickMain());
    Press(k.key);
    EXPECT_TRUE(w.isVisible());
  }

  // The tool bar's button, clicked while its window stands open over the main window, closes it.
  for (const GroupKey& k : kGroupKeys) {
    SCOPED_TRACE(k.button);
    ASSERT_NO_FATAL_FAILURE(ClickMain());
    QTest::mouseClick(&Button(k.button), Qt::LeftButton);
    EXPECT_FALSE(Window(k.group).isVisible());
  }
}

// Answers a file dialog with `file`, typed into its name field as a user would (selectFile leaves
// the field alone while it has the keyboard).
std::function<void(QWidget*)> Choose(const fs::path& file) {
  return [file](QWidget* w) {
    auto* d = qobject_cast<QFileDialog*>(w);
    ASSERT_NE(d, nullptr) << w->metaObject()->className();
    auto* name = d->findChild<QLineEdit*>("fileNameEdit");
    ASSERT_NE(name, nullptr);
    name->setText(QString::fromStdString(file.string()));
    QMetaObject::invokeMethod(d, "accept");
  };
}

TEST_F(WindowStackingTest, F2AndF3PressedInTheRouteSheetsGridSaveAndOpenTheFile) {
  // A file of three profiles, saved by an earlier run.
  qttest::ShortFolder elsewhere;
  const fs::path other = elsewhere.path / "siec.db";
  {
    const fs::path scratch = folder / "zapis";
    shelltest::CopyTemplates(scratch);
    ui::HeadlessShell quiet;
    ui::ScopedShell scoped(quiet);
    shelltest::HeadlessHost host;
    data::Program p(scratch);
    shell::TFormMain form(p, host);
    form.FormCreate();
    form.FormShow(12, 1000);
    form.OnStartTick();
    for (int n = 2; n <= 3; ++n) compute::AddProfile(p, ui::Shell(), 1, n, 0, 0);
    quiet.QueueFileAnswer(other);
    ASSERT_TRUE(shell::SaveProjectFileAs(0));
    ASSERT_TRUE(form.FormClose());
  }
  ASSERT_NO_FATAL_FAILURE(Start());
  data::Program& p = *run->Program();
  qttest::UnansweredBoxes boxes;

  // The route sheet open, a cell of its grid clicked: the grid has the keyboard.
  auto focusRouteGrid = [&]() -> QAbstractItemView* {
    QWidget& route = Window(3);
    if (!route.isVisible()) {
      ClickMain();
      Press("Alt+T");
    }
    auto* sheet = route.findChild<sheets::qt::RouteSheetWindow*>();
    if (!sheet) return nullptr;
    QAbstractItemView& grid = sheet->EditableGrid(sheets::RoutePage(sheet->findChild<QTabWidget*>("PageControl1")->currentIndex()));
    route.activateWindow();
    if (!WaitUntil([&] { return Active() == &route; }, 3000)) return nullptr;
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, grid.visualRect(grid.model()->index(0, 1)).center());
    QApplication::processEvents();
    return QApplication::focusWidget() == &grid || grid.isAncestorOf(QApplication::focusWidget()) ? &grid : nullptr;
  };

  // F2 on the untitled file: the save dialog, and the file is saved under the name chosen.
  QAbstractItemView* grid = focusRouteGrid();
  ASSERT_NE(grid, nullptr) << "the route sheet's grid has no keyboard";
  const fs::path saved = instance / "trasa.db";
  qttest::OnNextModal(Choose(saved));
  Press("F2");
  ASSERT_TRUE(WaitUntil([&] { return p.File.FileTitle == "trasa"; }, 10000))
      << p.File.FileTitle << " " << boxes.Left().join("; ").toStdString();
  EXPECT_TRUE(fs::exists(saved));
  const QList<QWidget*> editors = grid->viewport()->findChildren<QWidget*>();
  EXPECT_TRUE(std::none_of(editors.begin(), editors.end(), [](QWidget* e) { return e->isVisible(); }))
      << "F2 went to the grid as its edit key";

  // F3: the open dialog, and the other file is the program's.
  grid = focusRouteGrid();
  ASSERT_NE(grid, nullptr) << "the route sheet's grid has no keyboard";
  qttest::OnNextModal(Choose(other));
  Press("F3");
  ASSERT_TRUE(WaitUntil([&] { return p.File.FileTitle == "siec"; }, 10000))
      << p.File.FileTitle << " " << boxes.Left().join("; ").toStdString();
  EXPECT_EQ(p.DM->Profile.RecordCount(), 3);

  // F2 on a named file saves it without a dialog.
  grid = focusRouteGrid();
  ASSERT_NE(grid, nullptr) << "the route sheet's grid has no keyboard";
  const auto before = fs::last_write_time(other);
  p.SetDataModified(true);
  Press("F2");
  EXPECT_TRUE(WaitUntil([&] { return fs::last_write_time(other) != before; }, 10000));
  EXPECT_TRUE(boxes.Left().isEmpty()) << boxes.Left().join("; ").toStdString();
}

// Every window opened by its key stands inside the screen's free area, the sheets under the main
// window's tool bar, the main window at the top. Runs on whatever screen the tests have; the next
// test runs it again on a 1024 x 768 screen and then on a larger one over the same data.
TEST_F(WindowStackingTest, EveryWindowOpensInsideTheScreen) {
  ASSERT_NO_FATAL_FAILURE(Start());
  const QRect area = Available();
  auto inside = [&](const QRect& r) {
    return ::testing::AssertionResult(area.contains(r))
           << r.x() << "," << r.y() << " " << r.width() << "x" << r.height() << " outside " << area.width() << "x"
           << area.height();
  };
  EXPECT_TRUE(inside(Main().frameGeometry()));
  EXPECT_EQ(Main().frameGeometry().top(), area.top());
  const int underToolBar = Main().geometry().top() + shell::qt::MainWindow::kToolBarHeight;
  int above = underToolBar - 1;
  for (const GroupKey& k : kGroupKeys) {
    SCOPED_TRACE(k.key);
    ASSERT_NO_FATAL_FAILURE(ClickMain());
    Press(k.key);
    QWidget& w = Window(k.group);
    ASSERT_TRUE(w.isVisible());
    EXPECT_TRUE(inside(w.frameGeometry()));
    EXPECT_GE(w.frameGeometry().top(), underToolBar) << "covers the main window's tool bar";
    // Each window stands where the rules put it, the lower ones cascading: one that does not fit
    // is cut at the bottom rather than moved up over the window before it.
    EXPECT_GT(w.frameGeometry().top(), above);
    above = w.frameGeometry().top();
  }
  ScreenShot("windows-" + std::to_string(area.width()) + "x" + std::to_string(area.height()) + ".png");
  Close();  // the windows stay open for the next start
}

// The built test program again on another screen, over the data of this test.
int RunOnScreen(const fs::path& folder, const fs::path& data, int width, int height, QString* output) {
  const fs::path screen = folder / ("ekran-" + std::to_string(width) + ".json");
  std::ofstream(screen) << R"({"screens": [{"name": "s1", "x": 0, "y": 0, "width": )" << width << R"(, "height": )"
                        << height << R"(, "logicalDpiX": 96, "logicalDpiY": 96}]})";
  QProcess child;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert("QT_QPA_PLATFORM", QString::fromStdString("offscreen:configfile=" + screen.string()));
  env.insert(kSharedDataVariable, QString::fromStdString(data.string()));
  child.setProcessEnvironment(env);
  child.setProcessChannelMode(QProcess::MergedChannels);
  child.setWorkingDirectory(QString::fromStdString(folder.string()));
  child.start(QCoreApplication::applicationFilePath(), {"--gtest_filter=WindowStackingTest.EveryWindowOpensInsideTheScreen"});
  if (!child.waitForFinished(120000)) return -1;
  *output = QString::fromUtf8(child.readAll());
  return child.exitStatus() == QProcess::NormalExit ? child.exitCode() : -1;
}

TEST_F(WindowStackingTest, WindowsStayInsideASmallScreenAndComeBackOnALargerOne) {
  if (std::getenv(kSharedDataVariable)) GTEST_SKIP() << "run by this test";
  QString output;
  EXPECT_EQ(RunOnScreen(folder, data, 1024, 768, &output), 0) << output.toStdString();
  EXPECT_TRUE(output.contains("[  PASSED  ] 1 test")) << output.toStdString();
  // The same data, the windows stored open: on the larger screen they come back under the main
  // window, which stands at the top where it stood.
  const int left = shelltest::LayoutField(data, "TF11");
  EXPECT_EQ(RunOnScreen(folder, data, 1280, 1024, &output), 0) << output.toStdString();
  EXPECT_TRUE(output.contains("[  PASSED  ] 1 test")) << output.toStdString();
  EXPECT_EQ(shelltest::LayoutField(data, "TF11"), left);
  EXPECT_EQ(shelltest::LayoutField(data, "TF12"), 0);
}

// The main window and a sheet the user moved stand at the same place after each restart.
TEST_F(WindowStackingTest, WindowsStandWhereTheyStoodAfterEachRestart) {
  config["T1"] = int64_t{0};  // the sheets keep the places the user gave them
  ASSERT_NO_FATAL_FAILURE(Start());
  // Places inside the screen whatever its size, and away from where the program puts them.
  const QRect area = Available();
  const QPoint mainPlace(area.right() + 1 - Main().frameGeometry().width(), area.top());
  Main().move(mainPlace);
  ASSERT_NO_FATAL_FAILURE(ClickMain());
  Press("Alt+T");
  ASSERT_TRUE(Window(3).isVisible());
  const QPoint sheetPlace(area.left() + 5, area.bottom() + 1 - Window(3).frameGeometry().height() - 7);
  Window(3).move(sheetPlace);
  const QPoint mainAt = Main().frameGeometry().topLeft(), sheetAt = Window(3).frameGeometry().topLeft();
  const QSize mainSize = Main().size(), sheetSize = Window(3).size();
  ASSERT_EQ(mainAt, mainPlace);
  ASSERT_EQ(sheetAt, sheetPlace);
  ASSERT_NE(mainAt.x(), (area.width() - Main().frameGeometry().width()) / 2) << "the centre is where it starts";
  for (int start = 1; start <= 3; ++start) {
    SCOPED_TRACE(start);
    ASSERT_NO_FATAL_FAILURE(Close());
    ASSERT_NO_FATAL_FAILURE(Start());
    EXPECT_EQ(Main().frameGeometry().topLeft(), mainAt);
    EXPECT_EQ(Main().size(), mainSize);
    ASSERT_TRUE(WaitUntil([&] { return Window(3).isVisible(); }, 3000));
    EXPECT_EQ(Window(3).frameGeometry().topLeft(), sheetAt);
    EXPECT_EQ(Window(3).size(), sheetSize);
  }
}

}  // namespace
