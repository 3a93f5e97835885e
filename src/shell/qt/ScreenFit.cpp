#include "shell/qt/ScreenFit.h"

#include <QApplication>
#include <QEvent>
#include <QMargins>
#include <QScreen>
#include <QTimer>
#include <QWidget>


namespace shell::qt {

namespace {

QMargins FrameMargins(const QWidget& w) {
  const QRect f = w.frameGeometry(), g = w.geometry();
  return QMargins(g.left() - f.left(), g.top() - f.top(), f.right() - g.right(), f.bottom() - g.bottom());
}

bool Framed(const QWidget& w) { return w.frameGeometry() != w.geometry(); }

bool Fitted(const QWidget& w) {
  if (!w.isWindow() || w.isMaximized() || w.isFullScreen()) return false;
  const Qt::WindowType type = w.windowType();
  return type == Qt::Window || type == Qt::Dialog;
}

// Set on a window fitted before the window system framed it: its frame was a guess, and the window
// is fitted again once the real one is known.
constexpr const char* kFrameGuessed = "screenFitFrameGuessed";

bool FrameGuessed(const QWidget& w) { return w.property(kFrameGuessed).toBool(); }

class ScreenFitFilter : public QObject {
 public:
  using QObject::QObject;
  bool eventFilter(QObject* watched, QEvent* e) override {
    const QEvent::Type t = e->type();
    // A window the user drags partly off the screen stays there: only the program's moves.
    const bool placed = t == QEvent::Resize || (t == QEvent::Move && !e->spontaneous());
    // The window system's answers that come with a window's frame: its first paint once mapped,
    // its activation, the frame's own move.
    const bool framing = t == QEvent::Paint || t == QEvent::WindowActivate || t == QEvent::Move;
    if ((t == QEvent::Show || placed || framing) && watched->isWidgetType()) {
      auto& w = *static_cast<QWidget*>(watched);
      if (!w.isWindow() || fitting_) return false;
      if (framing && !placed && !(FrameGuessed(w) && Framed(w))) return false;
      if (!Fitted(w) || (t != QEvent::Show && !w.isVisible())) return false;
      if (!w.testAttribute(Qt::WA_Mapped)) {
        // Its frame is known once the window system has it (and the window's own show step may
        // still place it): fitted right after.
        QTimer::singleShot(0, &w, [&w] {
          if (w.isVisible() && Fitted(w)) FitFrameOnScreen(w);
        });
        return false;
      }
      fitting_ = true;
      FitFrameOnScreen(w);
      fitting_ = false;
    }
    return false;
  }

 private:
  bool fitting_ = false;
};

}  // namespace

std::vector<WindowRect> ScreenAreas(bool available) {
  std::vector<WindowRect> out;
  const QScreen* primary = QGuiApplication::primaryScreen();
  auto add = [&](const QScreen* s) {
    const QRect r = available ? s->availableGeometry() : s->geometry();
    out.push_back({r.left(), r.top(), r.width(), r.height()});
  };
  if (primary) add(primary);
  for (const QScreen* s : QGuiApplication::screens())
    if (s != primary) add(s);
  return out;
}

void FitFrameOnScreen(QWidget& w) {
  const std::vector<WindowRect> areas = ScreenAreas(true);
  if (areas.empty()) return;
  // A window the window system has not framed yet is taken to get the frame its owner has.
  const QWidget* owner = w.parentWidget() ? w.parentWidget()->window() : nullptr;
  const QMargins m = Framed(w) || !owner ? FrameMargins(w) : FrameMargins(*owner);
  const int across = m.left() + m.right(), down = m.top() + m.bottom();
  const QPoint at = Framed(w) ? w.frameGeometry().topLeft() : w.pos();
  const WindowRect frame{at.x(), at.y(), w.width() + across, w.height() + down};
  const QSize least = w.minimumSize();
  const WindowRect fitted = FitOnScreen(frame, least.width() + across, least.height() + down, areas);
  if (fitted.Width != frame.Width || fitted.Height != frame.Height) w.resize(fitted.Width - across, fitted.Height - down);
  if (fitted.Left != frame.Left || fitted.Top != frame.Top) w.move(fitted.Left, fitted.Top);
  if (FrameGuessed(w) != !Framed(w)) w.setProperty(kFrameGuessed, !Framed(w));
}

void InstallScreenFit(QApplication& app) { app.installEventFilter(new ScreenFitFilter(&app)); }

}  // namespace shell::qt
