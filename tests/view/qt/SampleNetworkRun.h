#pragma once
// The started program over the small sample network with its profiles computed, for the sheet
// window tests; questions and notices go to a quiet shell that the tests script and read.
#include <gtest/gtest.h>

#include <QApplication>
#include <QMouseEvent>
#include <QPushButton>
#include <QTest>
#include <QWidget>

#include <array>
#include <filesystem>
#include <memory>
#include <string>

#include "../../sheets/qt/SampleNetwork.h"
#include "../../shell/MainFormFixture.h"
#include "data/Program.h"
#include "edit/ProfileRecalculation.h"
#include "platform/ui/HeadlessShell.h"
#include "shell/qt/MainWindow.h"
#include "shell/qt/QtTestSupport.h"
#include "shell/qt/Startup.h"
#include "view/qt/SheetPane.h"
#include "platform/ui/ShellServices.h"

namespace qttest {

// Until the pane keeps its size and its view for five turns of the event loop: its layout landed
// and its picture is painted. False when it never settles within `timeoutMs`.
inline bool WaitForPaneToSettle(view::qt::SheetPane& pane, int timeoutMs = 3000) {
  QSize last;
  std::array<double, 3> view{};
  int still = 0;
  return WaitUntil(
      [&] {
        QTest::qWait(20);
        const view::TSheetTransform& t = pane.Transform();
        const std::array<double, 3> now{t.Zoom, t.PanX, t.PanY};
        still = pane.size() == last && now == view ? still + 1 : 0;
        last = pane.size();
        view = now;
        return still >= 5;
      },
      timeoutMs);
}

// The pane's sheet window sized as on a screen of `size` (less the main window's tool bar) and
// brought forward, its picture settled; false when it never did.
inline bool ShowPaneAt(view::qt::SheetPane& pane, const ScreenSize& size) {
  QWidget* window = pane.window();
  window->resize(size.Width, size.Height - 60);
  window->activateWindow();
  return WaitUntil([&] { return QApplication::activeWindow() == window; }, 3000) && WaitForPaneToSettle(pane);
}

class SampleNetworkRun : public ::testing::Test {
 protected:
  // `folderName`: the test's folder under the test output.
  explicit SampleNetworkRun(std::string folderName) : folderName_(std::move(folderName)) {}
  void SetUp() override {
    folder = shelltest::FreshFolder(folderName_);
    dataFolder = folder / "dane";
    shelltest::CopyTemplates(dataFolder);
    ASSERT_FALSE(shortFolder.path.empty());
    shelltest::SetConfig(dataFolder, {{"Path1", shortFolder.path.string()}, {"T1", int64_t{1}}});
    run = std::make_unique<shell::qt::ProgramRun>();
    ASSERT_EQ(run->Start(dataFolder, shortFolder.path, std::nullopt), shell::qt::ProgramRun::Outcome::Started);
    ASSERT_TRUE(WaitUntil([&] { return Main().StartFinished(); }));
    sheetstest::FillSampleNetwork(P());
    edit::RecalculateAllProfiles(P(), ui::Shell(), 0);
    quiet.SetDataFolder(dataFolder);
    scoped = std::make_unique<ui::ScopedShell>(quiet);
  }
  void TearDown() override {
    if (run && run->Main() && run->Main()->isVisible()) {
      P().SetDataModified(false);
      run->Main()->close();
    }
    scoped.reset();
    run.reset();
  }
  data::Program& P() { return *run->Program(); }
  // The pointer over a pane as the user moves it: held buttons and keys with each move.
  static void Move(QWidget* w, QPoint at, Qt::MouseButtons held = Qt::NoButton,
                   Qt::KeyboardModifiers keys = Qt::NoModifier) {
    QMouseEvent e(QEvent::MouseMove, QPointF(at), w->mapToGlobal(QPointF(at)), Qt::NoButton, held, keys);
    QApplication::sendEvent(w, &e);
  }
  static void Press(QWidget* w, QPoint at, Qt::MouseButton button, Qt::KeyboardModifiers keys = Qt::NoModifier) {
    QMouseEvent e(QEvent::MouseButtonPress, QPointF(at), w->mapToGlobal(QPointF(at)), button, button, keys);
    QApplication::sendEvent(w, &e);
  }
  static void Release(QWidget* w, QPoint at, Qt::MouseButton button) {
    QMouseEvent e(QEvent::MouseButtonRelease, QPointF(at), w->mapToGlobal(QPointF(at)), button, Qt::NoButton,
                  Qt::NoModifier);
    QApplication::sendEvent(w, &e);
  }
  shell::qt::MainWindow& Main() { return *run->Main(); }
  // The sheet window of the plan (7) or the profile (8), opened by its group button when hidden,
  // once its first pane has painted.
  view::qt::SheetPane* OpenSheetPane(const char* button, int number) {
    auto* b = Main().findChild<QPushButton*>(button);
    if (!b) return nullptr;
    QWidget& w = Main().CreateGroupWindow(number);
    if (!w.isVisible()) QTest::mouseClick(b, Qt::LeftButton);
    if (!WaitUntil([&] { return w.isVisible(); }, 3000)) return nullptr;
    auto* pane = w.findChild<view::qt::SheetPane*>("PB01");
    if (!pane || !WaitUntil([&] { return pane->Paintings() > 0; }, 3000)) return nullptr;
    return pane;
  }

  ShortFolder shortFolder;
  std::filesystem::path folder, dataFolder;
  std::unique_ptr<shell::qt::ProgramRun> run;
  ui::HeadlessShell quiet;
  std::unique_ptr<ui::ScopedShell> scoped;

 private:
  std::string folderName_;
};

}  // namespace qttest
