#pragma once
// Helpers of the window tests: waiting while the event loop runs, acting on the next modal box,
// screenshots for people to look at.
#include <QAbstractItemView>
#include <QApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QDialog>
#include <QKeySequence>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QProcessEnvironment>
#include <QRect>
#include <QPushButton>
#include <QStringList>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <QWidget>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <system_error>
#include <vector>

#include <stdlib.h>


namespace qttest {

// Presses a key ("Alt+S", "Ctrl+F2") in the focused widget of the active window, as the user
// would, and lets its handler run; false when no window has the keyboard.
inline bool PressKey(const QString& key) {
  const QKeyCombination k = QKeySequence(key)[0];
  QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : QApplication::activeWindow();
  if (!target) return false;
  // The entry Qt's own key simulation uses: the press goes through the application's shortcut map
  // as a key from the window system would.
  qt_sendShortcutOverrideEvent(target, 0, k.key(), k.keyboardModifiers());
  QApplication::processEvents();
  return true;
}

// Keys typed into a widget as the user types them, Polish letters too (each key carries its
// character).
inline void TypeText(QWidget* w, const QString& text) {
  for (const QChar ch : text) {
    if (ch.unicode() < 0x80) QTest::keyClick(w, ch.toLatin1());
    else QTest::sendKeyEvent(QTest::Click, w, Qt::Key_unknown, QString(ch), Qt::NoModifier);
  }
}

// A grid's cell typed into as the user does it: the cell clicked, the first key opens its editor,
// the rest typed there, Enter. False when the cell is not shown or typing opened no editor.
inline bool TypeIntoCell(QAbstractItemView& grid, const QModelIndex& cell, const QString& text) {
  const QRect place = grid.visualRect(cell);
  if (!place.isValid()) return false;
  QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, place.center());
  if (grid.currentIndex() != cell) return false;
  TypeText(&grid, text.left(1));
  auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
  if (!editor) return false;
  TypeText(editor, text.mid(1));
  QTest::keyClick(editor, Qt::Key_Return);
  QApplication::processEvents();
  return true;
}

// Runs the event loop until `done` holds or the time is up; whether it held.
inline bool WaitUntil(const std::function<bool()>& done, int timeoutMs = 10000) {
  QElapsedTimer t;
  t.start();
  while (!done()) {
    if (t.elapsed() > timeoutMs) return false;
    QApplication::processEvents(QEventLoop::AllEvents, 20);
    QThread::msleep(2);
  }
  return true;
}

// What a modal box showed.
struct SeenBox {
  QString title, line1, line2;
};

// The hint strips the program shows, as the user reads them. HideHints first, so that only the
// hints a step brings count.
inline void HideHints() {
  for (QWidget* w : QApplication::allWidgets())
    if (w->objectName() == "HintPanel") w->hide();
}
inline std::vector<std::string> ShownHints() {
  std::vector<std::string> hints;
  for (QWidget* w : QApplication::allWidgets())
    if (w->objectName() == "HintPanel" && w->isVisible())
      if (auto* text = w->findChild<QLabel*>("HintText")) hints.push_back(text->text().toStdString());
  return hints;
}

// Acts on the next modal window that appears (polled from the event loop, so it also works while
// the code under test runs a nested modal loop); `seen` gets its texts.
inline void OnNextModal(std::function<void(QWidget*)> act, SeenBox* seen = nullptr) {
  auto* timer = new QTimer();
  timer->setInterval(10);
  QObject::connect(timer, &QTimer::timeout, [timer, act, seen] {
    QWidget* w = QApplication::activeModalWidget();
    if (!w || !w->isVisible()) return;
    timer->stop();
    timer->deleteLater();
    if (seen) {
      seen->title = w->windowTitle();
      if (auto* l = w->findChild<QLabel*>("Label1")) seen->line1 = l->text();
      if (auto* l = w->findChild<QLabel*>("Label2")) seen->line2 = l->text();
    }
    act(w);
  });
  timer->start();
}

inline std::function<void(QWidget*)> Press(const char* button) {
  return [button](QWidget* w) {
    if (auto* b = w->findChild<QPushButton*>(button)) b->click();
  };
}

// Turns a box nobody answers into a failure instead of a hang: a modal window still open after
// `boundMs` is recorded and left the Escape way, so the code that showed it goes on.
class UnansweredBoxes {
 public:
  explicit UnansweredBoxes(int boundMs = 2000) {
    QObject::connect(&timer_, &QTimer::timeout, [this, boundMs] {
      QWidget* w = QApplication::activeModalWidget();
      if (!w || !w->isVisible()) {
        open_.invalidate();
        return;
      }
      if (!open_.isValid()) open_.start();
      if (open_.elapsed() < boundMs) return;
      const auto* line = w->findChild<QLabel*>("Label1");
      left_ << w->windowTitle() + (line ? " / " + line->text() : QString());
      open_.invalidate();
      if (auto* d = qobject_cast<QDialog*>(w)) d->reject();
      else w->close();
    });
    timer_.start(20);
  }
  // The boxes left open, by caption and first line.
  const QStringList& Left() const { return left_; }

 private:
  QTimer timer_;
  QElapsedTimer open_;
  QStringList left_;
};

// A short folder under /tmp (socket paths and project folders must stay short), removed at the end.
struct ShortFolder {
  std::filesystem::path path;
  ShortFolder() {
    char name[] = "/tmp/wdl-XXXXXX";
    if (::mkdtemp(name)) path = name;
  }
  ~ShortFolder() {
    std::error_code ec;
    std::filesystem::remove_all(path, ec);
  }
  ShortFolder(const ShortFolder&) = delete;
  ShortFolder& operator=(const ShortFolder&) = delete;
};

// The environment of this test program run again in a child process on the offscreen platform
// with these screens, the first the primary (their file written into `folder`). The child's test
// folders carry a tag of their own: a test of the same name that ctest runs beside it would
// otherwise have its data folder replaced under it.
inline QProcessEnvironment ChildRunOnScreens(const std::filesystem::path& folder, const std::vector<QRect>& screens) {
  std::string name, list;
  for (size_t i = 0; i < screens.size(); ++i) {
    const QRect& r = screens[i];
    name += (i ? "+" : "") + std::to_string(r.width()) + "x" + std::to_string(r.height());
    list += std::string(i ? ", " : "") + R"({"name": "s)" + std::to_string(i + 1) + R"(", "x": )" +
            std::to_string(r.x()) + R"(, "y": )" + std::to_string(r.y()) + R"(, "width": )" +
            std::to_string(r.width()) + R"(, "height": )" + std::to_string(r.height()) +
            R"(, "logicalDpiX": 96, "logicalDpiY": 96})";
  }
  const std::filesystem::path screen = folder / ("ekran-" + name + ".json");
  std::ofstream(screen) << R"({"screens": [)" << list << "]}";
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert("QT_QPA_PLATFORM", QString::fromStdString("offscreen:configfile=" + screen.string()));
  const QString tag = env.value("WDL_TEST_OUTPUT_TAG");
  env.insert("WDL_TEST_OUTPUT_TAG", (tag.isEmpty() ? QString() : tag + "-") + "child-" + QString::fromStdString(name));
  return env;
}
// The same on one width x height screen.
inline QProcessEnvironment ChildRunOnScreen(const std::filesystem::path& folder, int width, int height) {
  return ChildRunOnScreens(folder, {QRect(0, 0, width, height)});
}

// The two screen sizes the window tests show their windows at.
struct ScreenSize {
  int Width, Height;
  const char* Name;
};
inline constexpr ScreenSize kScreenSizes[] = {{1280, 1024, "1280x1024"}, {1024, 768, "1024x768"}};

inline std::filesystem::path ScreensFolder() {
  const std::filesystem::path f = std::filesystem::path(TEST_OUTPUT_DIR) / "screens";
  std::filesystem::create_directories(f);
  return f;
}

inline void Screenshot(QWidget& w, const std::string& name) {
  w.grab().save(QString::fromStdString((ScreensFolder() / name).string()));
}

// "" on the usual 1280x1024 screen, "-1024x768" on another: screenshots of both sizes side by side.
inline std::string ScreenSuffix() {
  const QSize s = QGuiApplication::primaryScreen()->size();
  return s == QSize(1280, 1024) ? "" : "-" + std::to_string(s.width()) + "x" + std::to_string(s.height());
}

}  // namespace qttest
