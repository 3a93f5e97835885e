// The main window's keys on a started program: every key of the command set reaches its handler
// through Qt's shortcut handling (a key bound twice would fire nothing), the keys of commands
// whose windows come later fire nothing, and F12 and Ctrl+Tab do what they say. The logo opens
// the maker's site, and the wheel over the main window zooms the profile window.
#include <gtest/gtest.h>

#include <QApplication>
#include <QAction>
#include <QDesktopServices>
#include <QLabel>
#include <QUrl>
#include <QWheelEvent>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QShortcut>
#include <QTest>
#include <QtTest/qtestspontaneevent.h>
#include <QTimer>

#include <stdlib.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>

#include "../MainFormFixture.h"
#include "QtTestSupport.h"
#include "data/Program.h"
#include "data/SettingsModules.h"
#include "shell/WindowGroups.h"
#include "view/qt/SheetPane.h"
#include "platform/ui/HeadlessShell.h"
#include "shell/MainCommands.h"
#include "shell/qt/MainWindow.h"
#include "shell/qt/ToolMenus.h"
#include "shell/qt/WorkstationPanels.h"
#include "shell/WorkstationPanels.h"
#include "shell/qt/Startup.h"

// Takes the addresses the program hands to the desktop's browser.
class UrlCatcher : public QObject {
  Q_OBJECT
 public:
  QStringList urls;
  Q_INVOKABLE void Open(const QUrl& url) { urls << url.toString(); }
};

namespace {

namespace fs = std::filesystem;
using qttest::WaitUntil;
using shell::MainCommand;
using shell::qt::ProgramRun;

class MainCommandsQtTest : public ::testing::Test {
 protected:
  void SetUp() override {
    folder = shelltest::FreshFolder("qt-commands");
    data = folder / "dane";
    shelltest::CopyTemplates(data);
    instance = shortFolder.path;
    ASSERT_FALSE(instance.empty());
    shelltest::SetConfig(data, {{"Path1", instance.string()}, {"T1", int64_t{1}}});
    run = std::make_unique<ProgramRun>();
    ASSERT_EQ(run->Start(data, instance, std::nullopt), ProgramRun::Outcome::Started);
    ASSERT_TRUE(WaitUntil([&] { return Main().StartFinished(); }));
  }
  void TearDown() override {
    // The keys' cancelled Save As left the work "Nie zapisany": the question at the close is
    // answered "&Nie".
    QTimer discard;
    discard.setInterval(10);
    QObject::connect(&discard, &QTimer::timeout, [] {
      if (QWidget* w = QApplication::activeModalWidget()) qttest::Press("B2")(w);
    });
    discard.start();
    if (run && run->Main() && run->Main()->isVisible()) run->Main()->close();
    run.reset();
  }
  shell::qt::MainWindow& Main() { return *run->Main(); }
  void ActivateMain() {
    Main().activateWindow();
    ASSERT_TRUE(WaitUntil([&] { return QApplication::activeWindow() == &Main(); }, 3000));
  }

  qttest::ShortFolder shortFolder;  // the instance channel's socket needs a short path
  fs::path folder, data, instance;
  std::unique_ptr<ProgramRun> run;
};

TEST_F(MainCommandsQtTest, EveryKeyOfTheCommandSetReachesItsHandler) {
  // The commands' boxes and file dialogs answer at once here (a cancelled dialog, the default
  // button), so every key can be pressed in one run.
  ui::HeadlessShell quiet;
  quiet.SetDataFolder(data);
  ui::ScopedShell scoped(quiet);
  int pressed = 0;
  // Alt+F4 closes the window: it goes last.
  std::vector<shell::MainCommandEntry> keys = shell::MainCommandTable();
  std::stable_partition(keys.begin(), keys.end(), [](const shell::MainCommandEntry& e) { return e.Command != MainCommand::Quit; });
  for (const shell::MainCommandEntry& e : keys) {
    if (!*e.Key || e.Owner != shell::KeyOwner::Commands) continue;
    SCOPED_TRACE(std::string(e.Item) + " " + e.Key);
    ASSERT_NO_FATAL_FAILURE(ActivateMain());
    const uint64_t runs = Main().Commands().RunCount();
    // Undo and redo are live only once the history has points to go to.
    const bool history = e.Command == MainCommand::Undo || e.Command == MainCommand::Redo;
    const bool live = e.Available && !history;
    EXPECT_EQ(Main().Commands().Enabled(e.Command), live);
    ASSERT_TRUE(qttest::PressKey(QString::fromLatin1(e.Key)));
    ++pressed;
    const uint64_t ran = Main().Commands().RunCount() - runs;
    const bool reached = ran > 0 && Main().Commands().LastRun() == e.Command;
    EXPECT_EQ(reached, live) << (live ? "the key fires nothing" : "a disabled key fired");
    EXPECT_LE(ran, 1u) << "one key, one command";
    // Alt+M leaves the file popup open, and it would take the next keys.
    while (QWidget* popup = QApplication::activePopupWidget()) popup->close();
    // The print keys leave the modal print window open.
    if (QWidget* modal = QApplication::activeModalWidget()) {
      QPointer<QWidget> w = modal;
      modal->close();
      ASSERT_TRUE(WaitUntil([&] { return w.isNull() || !w->isVisible(); }, 3000));
    }
  }
  EXPECT_GT(pressed, 0);
  // Each key bound by the command set is one shortcut of the main window.
  for (const shell::MainCommandEntry& e : shell::MainCommandTable()) {
    if (*e.Key && e.Owner == shell::KeyOwner::Commands) {
      EXPECT_EQ(Main().findChildren<QShortcut*>(QString::fromLatin1(e.Item)).size(), 1) << e.Item;
    }
  }
}

TEST_F(MainCommandsQtTest, F12FoldsTheDesktopAndCtrlTabTellsWhyNoRestorePointIsSaved) {
  ui::HeadlessShell quiet;
  ui::ScopedShell scoped(quiet);
  ASSERT_NO_FATAL_FAILURE(ActivateMain());
  ASSERT_TRUE(Main().DesktopOpen());
  ASSERT_TRUE(qttest::PressKey("F12"));
  EXPECT_FALSE(Main().DesktopOpen());
  ASSERT_NO_FATAL_FAILURE(ActivateMain());
  ASSERT_TRUE(qttest::PressKey("F12"));
  EXPECT_TRUE(Main().DesktopOpen());

  // The first Ctrl+Tab starts the history with point 1; with nothing changed since, the next one
  // says why no point is saved.
  ASSERT_NO_FATAL_FAILURE(ActivateMain());
  ASSERT_TRUE(qttest::PressKey("Ctrl+Tab"));
  EXPECT_EQ(run->Program()->Restore.Position, 1);
  EXPECT_EQ(quiet.HintStripKind(), 0);
  ASSERT_NO_FATAL_FAILURE(ActivateMain());
  ASSERT_TRUE(qttest::PressKey("Ctrl+Tab"));
  EXPECT_EQ(run->Program()->Restore.Position, 1);
  EXPECT_EQ(quiet.HintStripKind(), ui::kHintMessage);
  EXPECT_EQ(quiet.HintStripText(), shell::kRestorePointHint);
  ASSERT_TRUE(qttest::PressKey("Esc"));
  EXPECT_EQ(quiet.HintStripKind(), 0) << "Esc hides the hint";
}

TEST_F(MainCommandsQtTest, ToolBarPopupsShowTheirItemsBindNoKeysAndRunTheirCommands) {
  ui::HeadlessShell quiet;
  quiet.SetDataFolder(data);
  ui::ScopedShell scoped(quiet);
  shell::TFormMenu& logic = Main().Menus();
  std::vector<std::string> opened;
  logic.ToggleFolderSettings = [&] { opened.push_back("folders"); };
  const std::map<shell::ToolMenu, const char*> shots = {
      {shell::ToolMenu::Files, "menu-pliki.png"},          {shell::ToolMenu::Edit, "menu-edycja.png"},
      {shell::ToolMenu::Config, "menu-konfiguracja.png"}, {shell::ToolMenu::Reports, "menu-zestawienia.png"},
      {shell::ToolMenu::Help, "menu-pomoc.png"}};
  for (const shell::MenuButton& b : shell::ToolMenuButtons()) {
    SCOPED_TRACE(b.Caption);
    auto* button = Main().findChild<QPushButton*>(QString::fromLatin1(b.Name));
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->text(), QString::fromUtf8(b.Caption));
    button->click();
    QMenu* menu = Main().MenusOnScreen().Menu(b.Menu);
    ASSERT_TRUE(WaitUntil([&] { return menu->isVisible(); }));
    // Every item of the table is an action of the menu (or its submenu), live exactly when the logic
    // says; none binds a key (the main window binds each key once).
    for (const shell::MenuItem& i : shell::ToolMenuItems()) {
      if (i.Menu != b.Menu) continue;
      auto* a = menu->findChild<QAction*>(QString::fromLatin1(i.Name));
      if (!a)
        for (QMenu* sub : menu->findChildren<QMenu*>())
          if ((a = sub->findChild<QAction*>(QString::fromLatin1(i.Name)))) break;
      ASSERT_NE(a, nullptr) << i.Name;
      EXPECT_EQ(a->isVisible(), logic.Shown(i)) << i.Name;
      if (a->isVisible()) EXPECT_EQ(a->isEnabled(), logic.Enabled(i)) << i.Name;  // Qt disables a hidden action
      EXPECT_TRUE(a->shortcut().isEmpty()) << i.Name;
    }
    qttest::Screenshot(*menu, shots.at(b.Menu));
    menu->close();
  }
  // A chosen item runs its command: "Ścieżki dostępu ..." toggles the folder window.
  Main().MenusOnScreen().Menu(shell::ToolMenu::Config)->findChild<QAction*>("Path1")->trigger();
  EXPECT_EQ(opened, std::vector<std::string>{"folders"});
  // The panels open from their menus by a click on the item, and stay open once the popup is gone.
  const struct {
    shell::ToolMenu menu;
    const char* item;
    shell::WorkstationPanel panel;
  } panels[] = {{shell::ToolMenu::Config, "KonfigStanowiska", shell::WorkstationPanel::Settings},
                {shell::ToolMenu::Config, "Formularze1", shell::WorkstationPanel::Placement},
                {shell::ToolMenu::Help, "Oprogramie1", shell::WorkstationPanel::About}};
  for (const auto& c : panels) {
    SCOPED_TRACE(c.item);
    ASSERT_NO_FATAL_FAILURE(ActivateMain());
    QMenu* menu = Main().MenusOnScreen().Menu(c.menu);
    for (const shell::MenuButton& b : shell::ToolMenuButtons())
      if (b.Menu == c.menu) Main().findChild<QPushButton*>(QString::fromLatin1(b.Name))->click();
    ASSERT_TRUE(WaitUntil([&] { return menu->isVisible(); }));
    auto* action = menu->findChild<QAction*>(c.item);
    ASSERT_TRUE(action->isEnabled());
    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(action).center());
    ASSERT_TRUE(WaitUntil([&] { return Main().Panel(c.panel) && Main().Panel(c.panel)->isVisible(); }));
    QTest::qWait(150);
    EXPECT_TRUE(Main().Panel(c.panel) && Main().Panel(c.panel)->isVisible());
  }
  EXPECT_FALSE(Main().Form().Program().BusyFlag);
  Main().CloseSettingsPanels();

  // Alt+M pops up "Pliki".
  ASSERT_NO_FATAL_FAILURE(ActivateMain());
  ASSERT_TRUE(qttest::PressKey("Alt+M"));
  EXPECT_TRUE(WaitUntil([&] { return Main().MenusOnScreen().Menu(shell::ToolMenu::Files)->isVisible(); }));
  Main().MenusOnScreen().Menu(shell::ToolMenu::Files)->close();
}

TEST_F(MainCommandsQtTest, TheToolBarFollowsTheMainCommandsState) {
  ui::WindowHooks& hooks = Main().Form().Program().Hooks;
  ASSERT_TRUE(hooks.EnableMainCommands);
  Main().GroupButtonClick(3);  // TRASA open
  hooks.EnableMainCommands(false);
  for (const char* name : {"SBTemat", "SBEdycja", "SBKonfiguracja", "SBZestawienia", "SBPomoc", "SBSiec", "SBTrasa",
                           "SBPlan", "SBProfil"})
    EXPECT_FALSE(Main().findChild<QPushButton*>(name)->isEnabled()) << name;
  hooks.EnableMainCommands(true);
  EXPECT_TRUE(Main().findChild<QPushButton*>("SBTemat")->isEnabled());
  EXPECT_TRUE(Main().findChild<QPushButton*>("SBTrasa")->isChecked()) << "its window is open";
  EXPECT_FALSE(Main().findChild<QPushButton*>("SBSiec")->isChecked());
  EXPECT_EQ(Main().findChild<QPushButton*>("SBPulpit")->isChecked(), Main().DesktopOpen());
}

// The logo opens the maker's site once a host is set; the wheel over the main window zooms the
// profile window about the pointer's last place there, up in, down out, and nothing while that
// window is hidden.
TEST_F(MainCommandsQtTest, TheLogoOpensTheSiteAndTheWheelOverTheMainWindowZoomsTheProfile) {
  UrlCatcher browser;
  QDesktopServices::setUrlHandler("http", &browser, "Open");
  struct Unset {
    ~Unset() { QDesktopServices::unsetUrlHandler("http"); }
  } unset;
  auto* logo = Main().findChild<QPushButton*>("LogoImage");
  ASSERT_NE(logo, nullptr);
  ASSERT_TRUE(logo->isVisible());
  QTest::mouseClick(logo, Qt::LeftButton, {}, logo->rect().center());
  EXPECT_TRUE(browser.urls.isEmpty()) << "no host set: nothing to open";
  {
    data::Program& p = Main().Form().Program();
    data::BusyScope busy(p);
    tables::Cursor& config = p.DMC->Config;
    config.First();
    config.Edit();
    config.FieldByName("Txt9").SetString("127.0.0.1:9");
    config.Post();
  }
  QTest::mouseClick(logo, Qt::LeftButton, {}, logo->rect().center());
  EXPECT_EQ(browser.urls, QStringList{"http://127.0.0.1:9/"});

  auto* fileLabel = Main().findChild<QLabel*>("LabelPlik");
  ASSERT_NE(fileLabel, nullptr);
  // A wheel turn over a widget, as the window system delivers it: what the widget does not take
  // goes on to its parents.
  auto wheel = [&](QWidget* over, QPoint at, int delta) {
    QWheelEvent e(QPointF(at), over->mapToGlobal(QPointF(at)), QPoint(), QPoint(0, delta), Qt::NoButton,
                  Qt::NoModifier, Qt::NoScrollPhase, false);
    QSpontaneKeyEvent::setSpontaneous(&e);
    qApp->notify(over, &e);  // sendEvent would make it the program's own
    QApplication::processEvents();
  };
  auto overMain = [&](int delta) { wheel(fileLabel, fileLabel->rect().center(), delta); };
  // The profile window, the whole drawing fitted, its pointer last at a third of the pane.
  Main().findChild<QPushButton*>("SBProfil")->click();
  QWidget& window = Main().CreateGroupWindow(shell::LayoutNumberOfGroup(shell::kGroupProfile));
  ASSERT_TRUE(WaitUntil([&] { return window.isVisible(); }, 5000));
  auto* pane = window.findChild<view::qt::SheetPane*>("PB01");
  ASSERT_NE(pane, nullptr);
  ASSERT_TRUE(WaitUntil([&] { return pane->Paintings() > 0 && pane->Transform().Zoom > 0; }, 5000));
  const QPoint at(pane->width() / 3, pane->height() / 3);
  auto start = [&] {
    pane->Whole();
    for (const QPoint& p : {at + QPoint(1, 1), at}) {
      QMouseEvent move(QEvent::MouseMove, QPointF(p), pane->mapToGlobal(QPointF(p)), Qt::NoButton, Qt::NoButton,
                       Qt::NoModifier);
      QApplication::sendEvent(pane, &move);
    }
    ASSERT_EQ(pane->Pointer().LastMouseX, at.x());
    ASSERT_NO_FATAL_FAILURE(ActivateMain());
  };
  // The sheet point under the pointer's place, and the zoom.
  struct View {
    double zoom, x, y;
  };
  auto view = [&] {
    const view::TSheetTransform& t = pane->Transform();
    const view::TSheetPoint p = t.PixelToWorld(at.x(), at.y(), t.PanX, t.PanY);
    return View{t.Zoom, p.SheetX, p.SheetY};
  };
  // Over the profile itself, then over the main window from the same start: the same step.
  ASSERT_NO_FATAL_FAILURE(start());
  const View ownBefore = view();
  wheel(pane, at, 120);
  const View own = view();
  ASSERT_NO_FATAL_FAILURE(start());
  const View before = view();
  const double z0 = before.zoom;
  ASSERT_NEAR(z0, ownBefore.zoom, z0 * 1e-9);
  overMain(120);
  const View forwarded = view();
  EXPECT_NEAR(forwarded.zoom, z0 / 0.9, z0 * 1e-6) << "the wheel up zooms in";
  EXPECT_NEAR(forwarded.zoom, own.zoom, z0 * 1e-9);
  // The point under the pointer's last place stays, as under the profile's own wheel.
  EXPECT_NEAR(forwarded.x, before.x, 1 / forwarded.zoom) << "about the pointer's last place";
  EXPECT_NEAR(forwarded.y, before.y, 1 / forwarded.zoom);
  EXPECT_NEAR(forwarded.x - before.x, own.x - ownBefore.x, 1e-6);
  EXPECT_NEAR(forwarded.y - before.y, own.y - ownBefore.y, 1e-6);
  overMain(-120);
  EXPECT_LT(pane->Transform().Zoom, forwarded.zoom) << "the wheel down zooms out";
  qttest::Screenshot(window, "profile-after-main-window-wheel.png");

  window.hide();
  const double hidden = pane->Transform().Zoom;
  overMain(120);
  EXPECT_EQ(pane->Transform().Zoom, hidden) << "a hidden profile window is not zoomed";
}

}  // namespace

#include "MainCommandsTest.moc"

