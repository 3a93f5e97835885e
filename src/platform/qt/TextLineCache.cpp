#include "platform/qt/TextLineCache.h"

#include <QFontMetrics>
#include <QHash>
#include <QPaintDevice>
#include <QPainter>
#include <QStaticText>
#include <QTextLayout>

#include <tuple>
#include <utility>
#include <vector>

namespace qtgrid {

namespace {

struct LaidOut {
  QStaticText glyphs;
  qreal width = 0;       // the line's natural width: drawText clips a wider text to its box
  qreal shift = 0;       // the line's advance, by which drawText aligns it
  qreal height = 0;      // the line's height without leading, by which drawText centres it
  bool oneLine = false;  // nothing drawText would treat otherwise than one plain line
};

// No control character, line break, character beyond the basic plane or character that could
// turn the line right to left.
bool PlainOneLine(const QString& text) {
  for (QChar c : text) {
    if (c.unicode() < 0x20 || c == QChar::LineSeparator || c == QChar::ParagraphSeparator || c.isSurrogate())
      return false;
    switch (c.direction()) {
      case QChar::DirL:
      case QChar::DirEN:
      case QChar::DirES:
      case QChar::DirET:
      case QChar::DirCS:
      case QChar::DirON:
      case QChar::DirWS:
      case QChar::DirNSM:
      case QChar::DirBN: break;
      default: return false;
    }
  }
  return true;
}

// Texts kept per font, the font told apart also by the resolution it is drawn at. A grid shows a
// few thousand texts; the bound only keeps a long session from growing.
template <typename Value>
class PerFont {
 public:
  QHash<QString, Value>& Of(const QFont& font, int dpi) {
    for (auto& [f, d, texts] : fonts_)
      if (d == dpi && f == font && f.resolveMask() == font.resolveMask()) return Bounded(texts);
    if (fonts_.size() >= 16) fonts_.clear();
    return std::get<2>(fonts_.emplace_back(font, dpi, QHash<QString, Value>{}));
  }

 private:
  static QHash<QString, Value>& Bounded(QHash<QString, Value>& texts) {
    if (texts.size() >= 20000) texts.clear();
    return texts;
  }
  std::vector<std::tuple<QFont, int, QHash<QString, Value>>> fonts_;
};

LaidOut LayOut(const QString& text, const QFont& font) {
  LaidOut l;
  if (!PlainOneLine(text)) return l;
  // The line as drawText lays out a text it does not wrap: trailing spaces count and the width is
  // unbounded.
  QTextLayout layout(text, font);
  QTextOption option;
  option.setFlags(QTextOption::IncludeTrailingSpaces);
  layout.setTextOption(option);
  layout.beginLayout();
  QTextLine line = layout.createLine();
  if (line.isValid()) {
    line.setLineWidth(0x01000000);
    l.width = line.naturalTextWidth();
    l.shift = line.horizontalAdvance();
    l.height = line.ascent() + line.descent();
  }
  l.oneLine = line.isValid() && !layout.createLine().isValid();
  layout.endLayout();
  l.glyphs.setText(text);
  l.glyphs.setTextFormat(Qt::PlainText);
  l.glyphs.prepare(QTransform(), font);
  return l;
}

}  // namespace

int TextLineWidth(const QFont& font, const QString& text) {
  static PerFont<int> widths;
  QHash<QString, int>& texts = widths.Of(font, 0);
  if (auto it = texts.constFind(text); it != texts.constEnd()) return *it;
  return *texts.insert(text, QFontMetrics(font).horizontalAdvance(text));
}

bool DrawTextLine(QPainter& p, const QRect& box, int flags, const QString& text) {
  static PerFont<LaidOut> lines;
  const QFont& font = p.font();
  QHash<QString, LaidOut>& texts = lines.Of(font, p.device() ? p.device()->logicalDpiY() : 0);
  auto it = texts.constFind(text);
  if (it == texts.constEnd()) it = texts.insert(text, LayOut(text, font));
  const LaidOut& l = *it;
  constexpr int kAligned = Qt::AlignLeft | Qt::AlignRight | Qt::AlignHCenter | Qt::AlignTop | Qt::AlignBottom |
                           Qt::AlignVCenter;
  // drawText clips a text that overflows its box, and mirrors the alignment right to left.
  if (!l.oneLine || (flags & ~kAligned) || p.layoutDirection() == Qt::RightToLeft || l.width > box.width() ||
      l.height > box.height()) {
    p.drawText(box, flags, text);
    return false;
  }
  qreal x = 0;
  qreal y = 0;
  if (flags & Qt::AlignRight) x = box.width() - l.shift;
  else if (flags & Qt::AlignHCenter) x = (box.width() - l.shift) / 2;
  if (flags & Qt::AlignBottom) y = box.height() - l.height;
  else if (flags & Qt::AlignVCenter) y = (box.height() - l.height) / 2;
  p.drawStaticText(QPointF(box.x() + x, box.y() + y), l.glyphs);
  return true;
}

}  // namespace qtgrid
