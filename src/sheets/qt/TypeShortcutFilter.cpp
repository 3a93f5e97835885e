#include "sheets/qt/TypeShortcutFilter.h"

#include <QEvent>
#include <QKeyEvent>

#include "sheets/TypeShortcuts.h"

namespace sheets::qt {

TShortcutKey ShortcutKeyOf(const QKeyEvent& e) {
  TShortcutKey k;
  const Qt::KeyboardModifiers m = e.modifiers();
  if (m & Qt::ShiftModifier) k.Shift |= kShiftState;
  if (m & Qt::AltModifier) k.Shift |= kAltState;
  if (m & Qt::ControlModifier) k.Shift |= kCtrlState;
  if (m & Qt::MetaModifier) k.Shift |= kAltState;  // any other modifier spoils an exact Ctrl
  const int key = e.key();
  if (key >= Qt::Key_0 && key <= Qt::Key_9)
    k.Key = (m & Qt::KeypadModifier) ? kKeypad0 + (key - Qt::Key_0) : '0' + (key - Qt::Key_0);
  else if (key >= Qt::Key_A && key <= Qt::Key_Z)
    k.Key = 'A' + (key - Qt::Key_A);
  return k;
}

TypeShortcutFilter::TypeShortcutFilter(QObject* grid, std::function<bool(const TShortcutKey&)> claims,
                                       std::function<bool(const TShortcutKey&)> dispatch)
    : QObject(grid), claims_(std::move(claims)), dispatch_(std::move(dispatch)) {
  grid->installEventFilter(this);
}

bool TypeShortcutFilter::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::ShortcutOverride) {
    // Accepted: no window shortcut takes the key, which comes to the grid as a key press.
    const TShortcutKey k = ShortcutKeyOf(*static_cast<QKeyEvent*>(event));
    if (k.Key && claims_(k)) {
      event->accept();
      return true;
    }
  } else if (event->type() == QEvent::KeyPress) {
    const TShortcutKey k = ShortcutKeyOf(*static_cast<QKeyEvent*>(event));
    if (k.Key && dispatch_(k)) return true;  // the grid's own handling never sees it
  }
  return QObject::eventFilter(watched, event);
}

}  // namespace sheets::qt
