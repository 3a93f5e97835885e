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

class ScreenFitFilter : public QObject {
 public:
  using QObject::QObject;
  bool eventFilter(QObject* watched, QEvent* e) override {
    const QEvent::Type t = e->type();
    // A window the user drags partly off the screen stays there: only the program's moves.
    const bool placed = t == QEvent::Resize || (t == QEvent::Move && !e->spontaneous());
    if ((t == QEvent::Show || placed) && watched->isWidgetType()) {
      auto& w = *static_cast<QWidget*>(watched);
      if (!Fitted(w) || (t != QEvent::Show && !w.isVisible()) || fitting_) return false;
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
}

void InstallScreenFit(QApplication& app) { app.installEventFilter(new ScreenFitFilter(&app)); }

}  // namespace shell::qt
