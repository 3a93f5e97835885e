#include "platform/qt/SheetFont.h"

#include <QApplication>
#include <QFontDatabase>
#include <QFontInfo>
#include <QWidget>

#include <algorithm>

namespace qtgrid {

namespace {
constexpr const char* kFamily = "DejaVu Sans Condensed";
constexpr int kPoints = 8;
constexpr const char* kCellFamily = "DejaVu Sans";
}  // namespace

QFont SheetFont() {
  QFont f = QApplication::font();
  // fonts-dejavu-extra carries the condensed face; a missing family would otherwise fall to any
  // match fontconfig picks, often a wide one. Asked once: the grids paint every cell with it, and
  // the font database's answer cost most of a grid's paint.
  static const bool condensed = QFontDatabase::hasFamily(kFamily);
  if (condensed) f.setFamily(kFamily);
  f.setPointSize(kPoints);
  // Solid strokes: smoothed 8-point text fades its colour (navy, purple, the automatic values' black)
  // into the cell's background.
  f.setStyleStrategy(QFont::NoAntialias);
  return f;
}

void ApplySheetFont(QWidget& sheet) { sheet.setFont(SheetFont()); }

QFont CellFont(bool bold) {
  QFont f = SheetFont();
  const int pixels = QFontInfo(f).pixelSize();
  static const bool plain = QFontDatabase::hasFamily(kCellFamily);
  if (plain) f.setFamily(kCellFamily);
  f.setStretch(QFont::Unstretched);
  f.setPixelSize(std::max(1, pixels - 1));
  // Not left to the desktop's settings: unhinted, the face's S and 5 fall together again.
  f.setHintingPreference(QFont::PreferFullHinting);
  f.setBold(bold);
  return f;
}

}  // namespace qtgrid
