#include "platform/qt/ElidedLabel.h"

#include <QPainter>
#include <QStyle>

namespace ui::qt {

ElidedLabel::ElidedLabel(Qt::TextElideMode mode, QWidget* parent) : QLabel(parent), mode_(mode) {}

void ElidedLabel::SetText(const QString& text) {
  setText(text);
  setToolTip(text);
}

// A few letters wide at the least: the layout gives it what the others leave.
QSize ElidedLabel::minimumSizeHint() const {
  return {fontMetrics().averageCharWidth() * 8, QLabel::minimumSizeHint().height()};
}

void ElidedLabel::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  const QRect area = contentsRect();
  const QString shown = fontMetrics().elidedText(text(), mode_, area.width());
  style()->drawItemText(&painter, area, alignment(), palette(), isEnabled(), shown, foregroundRole());
}

}  // namespace ui::qt
