// Cell texts drawn from laid-out texts kept between paints look exactly as QPainter::drawText
// draws them: every pixel, at a first paint and at a repaint, in every alignment and box the
// grids use, and where the text does not fit or is not one plain line.
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QPainter>

#include <string>
#include <vector>

#include "platform/qt/SheetFont.h"
#include "platform/qt/TextLineCache.h"

namespace {

QImage Painted(const QFont& font, const QString& text, int flags, QSize box, bool cached, bool* kept = nullptr) {
  QImage image(box.width() + 20, box.height() + 20, QImage::Format_RGB32);
  image.fill(Qt::white);
  QPainter p(&image);
  p.setFont(font);
  p.setPen(Qt::black);
  const QRect r(QPoint(10, 10), box);
  if (cached) {
    const bool drawnFromKept = qtgrid::DrawTextLine(p, r, flags, text);
    if (kept) *kept = drawnFromKept;
  }
  else p.drawText(r, flags, text);
  return image;
}

TEST(TextLineCache, DrawsEveryPixelAsDrawTextDoes) {
  const std::vector<QString> texts = {
      "123.45",          "-0.07",
      "S12",             QString::fromUtf8("Zażółć gęślą jaźń"),
      "  lead",          "trail  ",
      "",                QString::fromUtf8("Pref…"),
      "WWWWWWWWWWWWWWWWWWWWWWWW",  // wider than every box: drawText clips it
      "a\tb",            "two\nlines",
      QString::fromUtf8("שלום"),   // right to left
      QString::fromUtf8("√ Ω ∅ 中"),  // glyphs from other fonts
      QString::fromUtf8("𝛼 beyond the basic plane")};
  const std::vector<int> flags = {Qt::AlignLeft | Qt::AlignVCenter,  Qt::AlignRight | Qt::AlignVCenter,
                                  Qt::AlignHCenter | Qt::AlignVCenter, Qt::AlignLeft | Qt::AlignTop,
                                  Qt::AlignRight | Qt::AlignBottom,  Qt::AlignHCenter,
                                  Qt::AlignJustify | Qt::AlignVCenter, Qt::AlignLeft | Qt::TextWordWrap};
  const std::vector<QSize> boxes = {{80, 18}, {77, 17}, {121, 21}, {30, 18}, {80, 9}};
  QFont large = qtgrid::CellFont();
  large.setPixelSize(large.pixelSize() > 0 ? large.pixelSize() * 2 : 26);
  const std::vector<QFont> fonts = {qtgrid::CellFont(), qtgrid::CellFont(true), large};
  int compared = 0, kept = 0;
  for (const QFont& font : fonts)
    for (const QString& text : texts)
      for (int f : flags)
        for (QSize box : boxes) {
          const QImage expected = Painted(font, text, f, box, false);
          // The first paint lays the text out, the second draws what was kept.
          for (int paint = 0; paint < 2; ++paint) {
            bool fromKept = false;
            ASSERT_EQ(Painted(font, text, f, box, true, &fromKept), expected)
                << "\"" << text.toStdString() << "\" flags " << f << " in " << box.width() << "x" << box.height()
                << " at paint " << paint << ", font " << font.toString().toStdString();
            ++compared;
            kept += fromKept;
          }
        }
  EXPECT_EQ(compared, 3 * 14 * 8 * 5 * 2);
  // Most cases above are the grids' own: a plain line that fits its box.
  EXPECT_GT(kept, compared / 5);
}

TEST(TextLineCache, KeepsOnlyWhatDrawTextDrawsAsOnePlainLineInsideItsBox) {
  const QFont font = qtgrid::CellFont();
  struct Case {
    const char* text;
    int flags;
    QSize box;
    bool kept;
  };
  const Case cases[] = {
      {"123.45", Qt::AlignRight | Qt::AlignVCenter, {80, 18}, true},
      {"Zażółć", Qt::AlignHCenter | Qt::AlignVCenter, {80, 18}, true},
      {"", Qt::AlignLeft | Qt::AlignVCenter, {80, 18}, true},
      {"WWWWWWWWWWWWWWWWWWWWWWWW", Qt::AlignLeft | Qt::AlignVCenter, {80, 18}, false},  // clipped
      {"123.45", Qt::AlignLeft | Qt::AlignVCenter, {80, 6}, false},                      // clipped
      {"two\nlines", Qt::AlignLeft | Qt::AlignVCenter, {80, 40}, false},
      {"two lines", Qt::AlignLeft | Qt::AlignVCenter | Qt::TextWordWrap, {80, 40}, false},
      {"a\tb", Qt::AlignLeft | Qt::AlignVCenter, {80, 18}, false},
      {"שלום", Qt::AlignLeft | Qt::AlignVCenter, {80, 18}, false},
  };
  for (const Case& c : cases) {
    const QString text = QString::fromUtf8(c.text);
    bool kept = !c.kept;
    Painted(font, text, c.flags, c.box, true, &kept);
    EXPECT_EQ(kept, c.kept) << c.text;
  }
}

TEST(TextLineCache, WidthIsTheFontsAdvance) {
  for (const QFont& font : {qtgrid::CellFont(), qtgrid::CellFont(true)})
    for (const QString& text : {QString("123.45"), QString::fromUtf8("Zażółć"), QString(), QString("x  ")})
      for (int pass = 0; pass < 2; ++pass)
        EXPECT_EQ(qtgrid::TextLineWidth(font, text), QFontMetrics(font).horizontalAdvance(text)) << text.toStdString();
}

}  // namespace
