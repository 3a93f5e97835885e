#pragma once
// A grid's type and kind shortcuts in Qt: the key of a QKeyEvent as the dispatchers take it, and
// an event filter that lets a grid's shortcut keys win over the grid's own select-all, copy and
// undo and over any window shortcut bound to the same key.
#include <QObject>

#include <cstdint>
#include <functional>

class QKeyEvent;

namespace sheets::qt {

struct TShortcutKey {
  int Key = 0;        // a letter's capital, a top-row digit; keypad digits have codes of their own
  uint8_t Shift = 0;  // kShiftState, kAltState, kCtrlState bits
};
TShortcutKey ShortcutKeyOf(const QKeyEvent& e);

class TypeShortcutFilter : public QObject {
 public:
  // `claims` tells whether the key is a shortcut where the grid stands now (nothing written);
  // `dispatch` calls the dispatcher with the grid's context set.
  TypeShortcutFilter(QObject* grid, std::function<bool(const TShortcutKey&)> claims,
                     std::function<bool(const TShortcutKey&)> dispatch);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  std::function<bool(const TShortcutKey&)> claims_, dispatch_;
};

}  // namespace sheets::qt
