#pragma once
// One line of plain text drawn as QPainter::drawText(box, flags, text) draws it, pixel for pixel,
// from texts laid out once. A grid paints the same cell texts at every repaint, and laying a
// text out (shaping it) costs most of a cell's paint. GUI thread only.
#include <QFont>
#include <QRect>
#include <QString>

class QPainter;

namespace qtgrid {

// The width QFontMetrics(font).horizontalAdvance(text) gives.
int TextLineWidth(const QFont& font, const QString& text);
// Draws `text` in the painter's font as drawText(box, flags, text) would. A text that drawText
// would clip, break, expand or mirror is left to drawText itself; false then.
bool DrawTextLine(QPainter& p, const QRect& box, int flags, const QString& text);

}  // namespace qtgrid
