// Every window the program has, opened one after the other as the user opens it (the group keys,
// F11 on each sheet and view, the configuration keys, the tool bar's menus), stands inside the
// screen's free area; the hint strip is seen over the sheets. Runs on the tests' screen and again
// on a 1024 x 768 one.
#include <gtest/gtest.h>

#include <QAction>
#include <QLabel>
#include <QApplication>
#include <QElapsedTimer>
#include <QLayout>
#include <QThread>
#include <QMenu>
#include <QPainter>
#include <QPixmap>
#include <QProcess>
#include <QPushButton>
#include <QScreen>
#include <QTest>

#include <stdlib.h>

#include <algorithm>
#include <map>
#include <set>
#include <string_view>
#include <memory>

#include "../../sheets/qt/SampleNetwork.h"
#include "../MainFormFixture.h"
#include "QtTestSupport.h"
#include "data/Program.h"
#include "edit/ProfileRecalculation.h"
#include "shell/WindowGroups.h"
#include "shell/qt/MainWindow.h"
#include "shell/qt/Startup.h"
#include "shell/qt/ToolMenus.h"
#include "platform/ui/ShellServices.h"

namespace {

namespace fs = std::filesystem;
using qttest::WaitUntil;
using shell::qt::ProgramRun;

class WindowsOnScreenTest : public ::testing::Test {
 protected:
  void SetUp() override {
    folder = shelltest::FreshFolder("qt-on-screen");
    data = folder / "dane";
    shelltest::CopyTemplates(data);
    ASSERT_FALSE(shortFolder.path.empty());
    std::map<std::string, tables::Value> config;
    config["Path1"] = shortFolder.path.string();
    shelltest::SetConfig(data, config);
    run = std::make_unique<ProgramRun>();
    ASSERT_EQ(run->Start(data, shortFolder.path, std::nullopt), ProgramRun::Outcome::Started);
    ASSERT_TRUE(WaitUntil([&] { return Main().StartFinished(); }));
    sheetstest::FillSampleNetwork(*run->Program());
    edit::RecalculateAllProfiles(*run->Program(), ui::Shell(), 0);
  }
  void TearDown() override {
    if (run && run->Main() && run->Main()->isVisible()) {
      run->Program()->SetDataModified(false);
      run->Main()->close();
    }
    run.reset();
  }
  shell::qt::MainWindow& Main() { return *run->Main(); }
  QWidget& Window(int group) { return Main().CreateGroupWindow(shell::LayoutNumberOfGroup(group)); }
  // A window manager may pass over a request while windows come and go, or hand the focus to a
  // window just shown a moment later: asked again until the window has stayed active a while.
  void Activate(QWidget& w) {
    QElapsedTimer asked, active;
    ASSERT_TRUE(WaitUntil([&] {
      if (QApplication::activeWindow() != &w) {
        active.invalidate();
        if (!asked.isValid() || asked.elapsed() > 300) {
          w.activateWindow();
          asked.start();
        }
        return false;
      }
      if (!active.isValid()) active.start();
      return !WindowManaged() || active.elapsed() > 150;
    }, 5000)) << w.objectName().toStdString();
  }
  void Press(const char* key) { ASSERT_TRUE(qttest::PressKey(QString::fromLatin1(key))) << key; }
  // A tool bar button pressed and an item of its popup clicked.
  void ClickMenuItem(const char* button, shell::ToolMenu menu, const char* item) {
    ASSERT_NO_FATAL_FAILURE(Activate(Main()));
    auto* b = Main().findChild<QPushButton*>(button);
    QMenu* popup = Main().MenusOnScreen().Menu(menu);
    ASSERT_TRUE(b && popup);
    QTest::mouseClick(b, Qt::LeftButton);
    ASSERT_TRUE(WaitUntil([&] { return popup->isVisible(); }, 3000)) << item;
    QAction* a = popup->findChild<QAction*>(item);
    ASSERT_TRUE(a && a->isEnabled() && a->isVisible()) << item;
    QTest::mouseClick(popup, Qt::LeftButton, {}, popup->actionGeometry(a).center());
    QApplication::processEvents();
  }
  // The visible windows whose frames leave the screen's free area.
  std::vector<std::string> Outside(const std::string& step) {
    std::vector<std::string> out;
    const QRect area = Main().screen()->availableGeometry();
    for (QWidget* w : QApplication::topLevelWidgets()) {
      if (!w->isVisible() || qobject_cast<QMenu*>(w)) continue;
      const QRect f = w->frameGeometry();
      if (area.contains(f)) continue;
      out.push_back(step + ": " + w->objectName().toStdString() + " (" + w->metaObject()->className() + ") " +
                    std::to_string(f.x()) + "," + std::to_string(f.y()) + " " + std::to_string(f.width()) + "x" +
                    std::to_string(f.height()));
    }
    return out;
  }

  // The visible windows smaller than what they hold needs: a window below the least size of its
  // layout shows its contents cut (a part that scrolls asks only for its scroll area's least).
  std::vector<std::string> Cut(const std::string& step) {
    std::vector<std::string> out;
    for (QWidget* w : QApplication::topLevelWidgets()) {
      if (!w->isVisible() || qobject_cast<QMenu*>(w) || !w->layout()) continue;
      const QSize need = w->layout()->totalMinimumSize();
      if (w->width() >= need.width() && w->height() >= need.height()) continue;
      out.push_back(step + ": " + w->objectName().toStdString() + " " + std::to_string(w->width()) + "x" +
                    std::to_string(w->height()) + " holds " + std::to_string(need.width()) + "x" +
                    std::to_string(need.height()));
    }
    // A wrapped caption's lines are not in its layout's least size: each shown one is as high as
    // its lines at its width.
    for (QWidget* w : QApplication::topLevelWidgets()) {
      if (!w->isVisible() || qobject_cast<QMenu*>(w)) continue;
      for (QLabel* l : w->findChildren<QLabel*>())
        if (l->window() == w && l->isVisible() && l->wordWrap() && !l->text().isEmpty() && l->height() < l->heightForWidth(l->width()))
          out.push_back(step + ": " + w->objectName().toStdString() + " cuts \"" + l->text().toStdString() + "\" " +
                        std::to_string(l->height()) + " of " + std::to_string(l->heightForWidth(l->width())) + " px");
    }
    return out;
  }
  // A window manager answers moves and resizes in its own time: the windows' frames are read once
  // they have stood still for a while.
  static void Settle() {
    auto frames = [] {
      std::vector<QRect> out;
      for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible()) out.push_back(w->frameGeometry());
      return out;
    };
    QElapsedTimer total;
    total.start();
    std::vector<QRect> last = frames();
    QElapsedTimer still;
    still.start();
    while (total.elapsed() < 5000 && still.elapsed() < (WindowManaged() ? 300 : 20)) {
      QApplication::processEvents(QEventLoop::AllEvents, 10);
      QThread::msleep(5);
      if (std::vector<QRect> now = frames(); now != last) {
        last = std::move(now);
        still.restart();
      }
    }
  }
  static bool WindowManaged() { return QGuiApplication::platformName() == "xcb"; }
  // What stands outside the screen or is cut once the windows have settled. A window manager slow
  // to answer (a busy machine) may still be moving a window: what it shows is read again a while
  // later, and only what stays wrong is told.
  std::vector<std::string> Wrong(const std::string& step) {
    auto read = [&] {
      Settle();
      std::vector<std::string> out = Outside(step);
      for (std::string& s : Cut(step)) out.push_back(std::move(s));
      return out;
    };
    std::vector<std::string> out = read();
    if (out.empty() || !WindowManaged()) return out;
    WaitUntil([] { return false; }, 2000);
    return read();
  }

  // The screen with the windows standing on it, for people to look at: on a window system, the
  // screen itself with the window manager's frames.
  void ScreenShot(const std::string& file) {
    if (WindowManaged()) {
      Main().screen()->grabWindow(0).save(QString::fromStdString((qttest::ScreensFolder() / file).string()));
      return;
    }
    const QRect screen = Main().screen()->geometry();
    QPixmap all(screen.size());
    all.fill(Qt::darkCyan);
    QPainter painter(&all);
    painter.setPen(Qt::black);
    QWidgetList windows = QApplication::topLevelWidgets();
    std::stable_partition(windows.begin(), windows.end(), [&](QWidget* w) { return w == &Main(); });
    for (QWidget* w : windows)
      if (w->isVisible() && !qobject_cast<QMenu*>(w)) {
        painter.drawRect(w->frameGeometry().adjusted(0, 0, -1, -1));
        painter.drawPixmap(w->geometry().topLeft(), w->grab());
      }
    painter.end();
    all.save(QString::fromStdString((qttest::ScreensFolder() / file).string()));
  }

  qttest::ShortFolder shortFolder;
  fs::path folder, data;
  std::unique_ptr<ProgramRun> run;
};

// "-1024x768" when the screen is not the usual 1280 x 1024; "-wm" under a window manager.
std::string ScreenSuffix() {
  const QSize s = QGuiApplication::primaryScreen()->size();
  const std::string size = s == QSize(1280, 1024) ? "" : "-" + std::to_string(s.width()) + "x" + std::to_string(s.height());
  return QGuiApplication::platformName() == "xcb" ? size + "-wm" : size;
}

TEST_F(WindowsOnScreenTest, EveryWindowStandsInsideTheScreen) {
  qttest::UnansweredBoxes boxes;
  std::vector<std::string> wrong;
  auto check = [&](const std::string& step) {
    for (std::string& s : Wrong(step)) wrong.push_back(std::move(s));
  };
  // The sheets and views by their keys, then each expanded with F11 where it stands.
  for (const char* key : {"Alt+S", "Alt+T", "Alt+D", "Alt+O", "Alt+G", "F9", "F10"}) {
    ASSERT_NO_FATAL_FAILURE(Activate(Main()));
    Press(key);
    check(key);
  }
  for (int g : shell::kGroupWindows) {
    QWidget& w = Window(g);
    ASSERT_NO_FATAL_FAILURE(Activate(w));
    Press("F11");
    check("F11 in " + w.objectName().toStdString());
    if (g == shell::kGroupSegments || g == shell::kGroupProfile)
      ScreenShot("expanded-" + w.objectName().toStdString() + ScreenSuffix() + ".png");
  }
  ScreenShot("every-window-expanded" + ScreenSuffix() + ".png");
  // The configuration windows by their keys (the descriptions and default sets on Ctrl+F12) and
  // every window of the tool bar's menus.
  // The main window's coming forward closes each before the next; the descriptions window and the
  // descriptions list, 1024 pixels wide by design, are looked at as they open.
  auto shoot = [&](const char* name) {
    QWidget* w = Main().findChild<QWidget*>(name);
    ASSERT_TRUE(w && w->isVisible()) << name;
    qttest::Screenshot(*w, std::string(name) + ScreenSuffix() + ".png");
  };
  for (const char* key : {"Ctrl+F9", "Ctrl+F10", "Ctrl+F11", "Ctrl+F12"}) {
    ASSERT_NO_FATAL_FAILURE(Activate(Main()));
    Press(key);
    check(key);
  }
  ASSERT_NO_FATAL_FAILURE(shoot("FormTxt"));
  const struct {
    const char* button;
    shell::ToolMenu menu;
    const char* item;
  } items[] = {
      {"SBZestawienia", shell::ToolMenu::Reports, "ZestawienieOpisy"},
      {"SBZestawienia", shell::ToolMenu::Reports, "Bilans"},
      {"SBZestawienia", shell::ToolMenu::Reports, "Wykaz"},
      {"SBZestawienia", shell::ToolMenu::Reports, "Roboty"},
      {"SBZestawienia", shell::ToolMenu::Reports, "Elementy_studni1"},
      {"SBZestawienia", shell::ToolMenu::Reports, "Raport1"},
      {"SBKonfiguracja", shell::ToolMenu::Config, "Path1"},
      {"SBKonfiguracja", shell::ToolMenu::Config, "KonfigStanowiska"},
      {"SBKonfiguracja", shell::ToolMenu::Config, "Formularze1"},
      {"SBPomoc", shell::ToolMenu::Help, "PlanProgramu1"},
      {"SBPomoc", shell::ToolMenu::Help, "Klawiatura1"},
      {"SBPomoc", shell::ToolMenu::Help, "AutoVodura1"},
      {"SBPomoc", shell::ToolMenu::Help, "Oprogramie1"},
  };
  std::set<QString> seen;
  for (QWidget* w : QApplication::topLevelWidgets())
    if (w->isVisible()) seen.insert(w->objectName());
  for (const auto& i : items) {
    ASSERT_NO_FATAL_FAILURE(ClickMenuItem(i.button, i.menu, i.item));
    check(i.item);
    if (std::string_view(i.item) == "ZestawienieOpisy") ASSERT_NO_FATAL_FAILURE(shoot("FormOpisy"));
    bool opened = false;
    for (QWidget* w : QApplication::topLevelWidgets())
      if (w->isVisible() && seen.insert(w->objectName()).second) opened = true;
    EXPECT_TRUE(opened || std::string_view(i.item) == "Klawiatura1") << i.item << " opened no window";
  }
  ScreenShot("every-window" + ScreenSuffix() + ".png");
  EXPECT_EQ(wrong, std::vector<std::string>{});
  EXPECT_TRUE(boxes.Left().isEmpty()) << boxes.Left().join("; ").toStdString();
}

// Each sheet and view opened alone and expanded with F11, then opened last, at the foot of the
// placement rules' cascade under all the others: it stands inside the screen and holds what it
// shows, at either place.
TEST_F(WindowsOnScreenTest, EachWindowAloneOrLastInTheCascadeHoldsItsContents) {
  qttest::UnansweredBoxes boxes;
  std::vector<std::string> wrong;
  auto check = [&](const std::string& step) {
    for (std::string& s : Wrong(step)) wrong.push_back(std::move(s));
  };
  auto closeAll = [&] {
    for (int g : shell::kGroupWindows) Window(g).close();
    Settle();
  };
  for (int g : shell::kGroupWindows) {
    const std::string key = shell::GroupKey(g);
    QWidget& w = Window(g);
    const std::string name = w.objectName().toStdString();
    ASSERT_NO_FATAL_FAILURE(Activate(Main()));
    Press(key.c_str());
    ASSERT_TRUE(w.isVisible()) << key;
    check(name + " alone");
    ASSERT_NO_FATAL_FAILURE(Activate(w));
    Press("F11");
    check(name + " alone, F11");
    if (g == shell::kGroupSegments || g == shell::kGroupProfile)
      ScreenShot("alone-expanded-" + name + ScreenSuffix() + ".png");
    closeAll();
    for (int other : shell::kGroupWindows) {
      if (other == g) continue;
      ASSERT_NO_FATAL_FAILURE(Activate(Main()));
      Press(shell::GroupKey(other));
    }
    ASSERT_NO_FATAL_FAILURE(Activate(Main()));
    Press(key.c_str());
    ASSERT_TRUE(w.isVisible()) << key;
    check(name + " last");
    if (g == shell::kGroupSegments) ScreenShot("last-" + name + ScreenSuffix() + ".png");
    closeAll();
  }
  EXPECT_EQ(wrong, std::vector<std::string>{});
  EXPECT_TRUE(boxes.Left().isEmpty()) << boxes.Left().join("; ").toStdString();
}

}  // namespace

namespace {

// F4 pressed on the desktop while the network sheet stands over it: the hint strip that names the
// drawing's file is on the main window, where no window of the program covers it.
TEST_F(WindowsOnScreenTest, TheDrawingsFileHintIsNotCoveredByASheet) {
  qttest::UnansweredBoxes boxes;
  ASSERT_NO_FATAL_FAILURE(Activate(Main()));
  Press("Alt+S");
  ASSERT_TRUE(Window(2).isVisible());
  ASSERT_NO_FATAL_FAILURE(Activate(Main()));
  Press("F12");
  ASSERT_TRUE(Main().DesktopOpen());
  ASSERT_NO_FATAL_FAILURE(Activate(Main()));
  Press("F4");
  QLabel* text = nullptr;
  ASSERT_TRUE(WaitUntil([&] {
    text = Main().findChild<QLabel*>("HintText", Qt::FindChildrenRecursively);
    return text && text->isVisible() && text->window() == &Main();
  }, 20000));
  EXPECT_TRUE(text->text().startsWith("Profil podłużny zapisano w pliku: Rysunek.dxf")) << text->text().toStdString();
  QWidget* strip = text->parentWidget();
  const QRect place(strip->mapToGlobal(QPoint(0, 0)), strip->size());
  EXPECT_TRUE(Main().geometry().contains(place));
  for (QWidget* w : QApplication::topLevelWidgets())
    if (w != &Main() && w->parentWidget() == &Main() && w->isVisible())
      EXPECT_FALSE(w->frameGeometry().intersects(place)) << w->objectName().toStdString() << " covers the hint";
  ScreenShot("drawing-hint-over-sheets" + ScreenSuffix() + ".png");
  EXPECT_TRUE(boxes.Left().isEmpty()) << boxes.Left().join("; ").toStdString();
}

}  // namespace
