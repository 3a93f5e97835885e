// The main window's keys on a started program: every key of the command set reaches its handler
// through Qt's shortcut handling (a key bound twice would fire nothing), the keys of commands
// whose windows come later fire nothing, and F12 and Ctrl+Tab do what they say.
#include <gtest/gtest.h>

#include <QApplication>
#include <QShortcut>

#include <stdlib.h>

#include <algorithm>
#include <memory>

#include "../MainFormFixture.h"
#include "QtTestSupport.h"
#include "platform/ui/HeadlessShell.h"
#include "shell/MainCommands.h"
#include "shell/qt/MainWindow.h"
#include "shell/qt/Startup.h"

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
  std::vector<MainCommand> ran;
  Main().Commands().Dispatched = [&](MainCommand c) { ran.push_back(c); };
  // The commands' boxes and file dialogs answer at once here (a cancelled dialog, the default
  // button), so every key can be pressed in one run.
  ui::HeadlessShell quiet;
  quiet.SetDataFolder(data);
  ui::ScopedShell scoped(quiet);
  int pressed = 0;
  for (const shell::MainCommandEntry& e : shell::MainCommandTable()) {
    if (!*e.Key || e.Owner != shell::KeyOwner::Commands) continue;
    SCOPED_TRACE(std::string(e.Item) + " " + e.Key);
    ASSERT_NO_FATAL_FAILURE(ActivateMain());
    ran.clear();
    ASSERT_TRUE(qttest::PressKey(QString::fromLatin1(e.Key)));
    ++pressed;
    const bool reached = std::find(ran.begin(), ran.end(), e.Command) != ran.end();
    EXPECT_EQ(reached, e.Available) << (e.Available ? "the key fires nothing" : "a disabled key fired");
    EXPECT_LE(ran.size(), 1u) << "one key, one command";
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

  ASSERT_NO_FATAL_FAILURE(ActivateMain());
  ASSERT_TRUE(qttest::PressKey("Ctrl+Tab"));
  EXPECT_EQ(quiet.HintStripKind(), ui::kHintMessage);
  EXPECT_EQ(quiet.HintStripText(), shell::kRestorePointHint);
  ASSERT_TRUE(qttest::PressKey("Esc"));
  EXPECT_EQ(quiet.HintStripKind(), 0) << "Esc hides the hint";
}

}  // namespace
