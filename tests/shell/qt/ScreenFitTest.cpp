// The program's rule that keeps every window inside the screen's free area, as the application runs
// it for all its windows: windows the program places at the screen's edges before the window
// manager has framed them. Runs on the tests' screen and under a window manager at 1024 x 768 and
// 1280 x 1024.
#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QScreen>
#include <QThread>

#include <memory>
#include <string>
#include <vector>

#include "QtTestSupport.h"

namespace {

using qttest::WaitUntil;

bool WindowManaged() { return QGuiApplication::platformName() == "xcb"; }

// Until the window's frame has stood still a while: a window manager answers in its own time.
void Settle(const QWidget& w) {
  QRect last = w.frameGeometry();
  QElapsedTimer total, still;
  total.start();
  still.start();
  while (total.elapsed() < 5000 && still.elapsed() < (WindowManaged() ? 400 : 30)) {
    QApplication::processEvents(QEventLoop::AllEvents, 10);
    QThread::msleep(5);
    if (w.frameGeometry() != last) {
      last = w.frameGeometry();
      still.restart();
    }
  }
}

std::string Frame(const QWidget& w) {
  const QRect f = w.frameGeometry();
  return std::to_string(f.x()) + "," + std::to_string(f.y()) + " " + std::to_string(f.width()) + "x" +
         std::to_string(f.height());
}

void ShootScreen(const QWidget& w, const std::string& name) {
  if (WindowManaged())
    w.screen()->grabWindow(0).save(QString::fromStdString((qttest::ScreensFolder() / (name + qttest::ScreenSuffix() + ".png")).string()));
}

// Windows placed by the program at the screen's left, right and bottom edges as they open, their
// frames still unknown (a window manager frames them a moment later): once framed, each frame lies
// inside the screen's free area.
TEST(ScreenFitTest, WindowsPlacedAtTheEdgesBeforeTheirFramesAreKnownEndInside) {
  QWidget owner;
  owner.resize(400, 60);
  owner.show();
  ASSERT_TRUE(WaitUntil([&] { return owner.isVisible(); }, 3000));
  const QRect area = owner.screen()->availableGeometry();
  const struct {
    const char* name;
    QRect client;  // where the program puts the window and how large, before it is framed
  } cases[] = {
      {"left, the screen's width", QRect(area.left(), area.top() + 95, area.width(), 400)},
      {"right edge", QRect(area.right() + 1 - 500, area.top() + 95, 500, 300)},
      {"foot", QRect(area.left() + 10, area.bottom() + 1 - 300, 500, 300)},
  };
  std::vector<std::unique_ptr<QWidget>> windows;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto window = std::make_unique<QWidget>(&owner, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    window->setMinimumSize(100, 100);
    window->resize(c.client.size());
    window->move(c.client.topLeft());
    window->show();
    ASSERT_TRUE(WaitUntil([&] { return window->isVisible(); }, 3000));
    Settle(*window);
    EXPECT_TRUE(area.contains(window->frameGeometry())) << Frame(*window);
    windows.push_back(std::move(window));
  }
  ShootScreen(owner, "screen-fit-placed-at-edges");
}

}  // namespace
