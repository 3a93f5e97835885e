// Every window the program has, opened one after the other as the user opens it (the group keys,
// F11 on each sheet and view, the configuration keys, the tool bar's menus), stands inside the
// screen's free area; the hint strip is seen over the sheets. Runs on the tests' screen and again
// on a 1024 x 768 one.
#include <gtest/gtest.h>

#include <QAction>
#include <QLabel>
#include <QApplication>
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
    edit::RecalculateAllProfiles(0);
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
  void Activate(QWidget& w) {
    w.activateWindow();
    ASSERT_TRUE(WaitUntil([&] { return QApplication::activeWindow() == &w; }, 3000)) << w.objectName().toStdString();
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

  // The screen with the windows standing on it, for people to look at.
  void ScreenShot(const std::string& file) {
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

// "-1024x768" when the screen is not the usual 1280 x 1024.
std::string ScreenSuffix() {
  const QSize s = QGuiApplication::primaryScreen()->size();
  return s == QSize(1280, 1024) ? "" : "-" + std::to_string(s.width()) + "x" + std::to_string(s.height());
}

TEST_F(WindowsOnScreenTest, EveryWindowStandsInsideTheScreen) {
  qttest::UnansweredBoxes boxes;
  std::vector<std::string> outside;
  auto check = [&](const std::string& step) {
    QApplication::processEvents();
    for (std::string& s : Outside(step)) outside.push_back(std::move(s));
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
  }
  ScreenShot("every-window-expanded" + ScreenSuffix() + ".png");
  // The configuration windows by their keys (the descriptions and default sets on Ctrl+F12) and
  // every window of the tool bar's menus.
  for (const char* key : {"Ctrl+F9", "Ctrl+F10", "Ctrl+F11", "Ctrl+F12"}) {
    ASSERT_NO_FATAL_FAILURE(Activate(Main()));
    Press(key);
    check(key);
  }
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
    bool opened = false;
    for (QWidget* w : QApplication::topLevelWidgets())
      if (w->isVisible() && seen.insert(w->objectName()).second) opened = true;
    EXPECT_TRUE(opened || std::string_view(i.item) == "Klawiatura1") << i.item << " opened no window";
  }
  // The descriptions window (Ctrl+F12) and the descriptions list, 1024 pixels wide by design.
  for (const char* name : {"FormTxt", "FormOpisy"}) {
    QWidget* w = Main().findChild<QWidget*>(name);
    ASSERT_TRUE(w && w->isVisible()) << name;
    w->raise();
    qttest::Screenshot(*w, std::string(name) + ScreenSuffix() + ".png");
  }
  ScreenShot("every-window" + ScreenSuffix() + ".png");
  EXPECT_EQ(outside, std::vector<std::string>{});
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
