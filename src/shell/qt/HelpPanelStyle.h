#pragma once
// The look the quick help and the training window share: their panels' colours and the labels
// sized in pixels, which keep their size whatever the desktop's font.

#include <QColor>
#include <QFont>
#include <QLabel>
#include <QPalette>
#include <QString>
#include <QWidget>

namespace shell::qt {

inline const QColor kHelpMoneyGreen(0xC0, 0xDC, 0xC0);
inline const QColor kHelpMaroon(0x80, 0, 0);

inline void PaintHelpBackground(QWidget* w, const QColor& c) {
  w->setAutoFillBackground(true);
  QPalette pal = w->palette();
  pal.setColor(QPalette::Window, c);
  w->setPalette(pal);
}

inline QLabel* HelpLabel(const QString& text, QWidget* parent, int px, const QColor& colour = Qt::black) {
  auto* l = new QLabel(text, parent);
  QFont f = l->font();
  f.setPixelSize(px);
  l->setFont(f);
  QPalette pal = l->palette();
  pal.setColor(QPalette::WindowText, colour);
  l->setPalette(pal);
  return l;
}

}  // namespace shell::qt
