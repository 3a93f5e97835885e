/*
 * Compares what a widget has now with what is asked and calls into Qt only on a difference;
 * stacking is read from the parent's child list, where later children lie on top.
 */
#include "platform/qt/QuietWidgetChanges.h"

#include <QLineEdit>
#include <QWidget>

namespace ui::qt {

void RaiseOverSiblings(QWidget* w) {
  if (!w) return;
  QWidget* parent = w->parentWidget();
  if (!parent || w->isWindow()) {
    w->raise();
    return;
  }
  const QObjectList& siblings = parent->children();
  const QRect place = w->geometry();
  // Children before `w` lie under it, so the scan starts one past it.
  for (qsizetype i = siblings.indexOf(w) + 1; i < siblings.size(); ++i) {
    auto* s = qobject_cast<QWidget*>(siblings[i]);
    if (s && !s->isWindow() && s->isVisible() && s->geometry().intersects(place)) {
      w->raise();
      return;
    }
  }
}

void SetStyleSheet(QWidget& w, const QString& sheet) {
  if (w.styleSheet() != sheet) w.setStyleSheet(sheet);
}

void SetText(QLineEdit& e, const QString& text) {
  if (e.text() != text) e.setText(text);
}

}  // namespace ui::qt
