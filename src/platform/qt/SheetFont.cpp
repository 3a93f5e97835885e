#include "platform/qt/SheetFont.h"

#include <QApplication>
#include <QFontDatabase>
#include <QWidget>

namespace qtgrid {

namespace {
constexpr const char* kFamily = "DejaVu Sans Condensed";
constexpr int kPoints = 8;
constexpr const char* kCellFamily = "DejaVu Sans";
}  // namespace

QFont SheetFont() {
  QFont f = QApplication::font();
  // fonts-dejavu-extra carries the condensed face; a missing family would otherwise fall to any
  // match fontconfig picks, often a wide one.
  if (QFontDatabase::hasFamily(kFamily)) f.setFamily(kFamily);
  f.setPointSize(kPoints);
  // Solid strokes: smoothed 8-point text fades its colour (navy, purple, the automatic values' black)
  // into the cell's background.
  f.setStyleStrategy(QFont::NoAntialias);
  return f;
}

void ApplySheetFont(QWidget& sheet) { sheet.setFont(SheetFont()); }

QFont CellFont() {
  QFont f = SheetFont();
  if (QFontDatabase::hasFamily(kCellFamily)) f.setFamily(kCellFamily);
  f.setStretch(QFont::Unstretched);
  // Not left to the desktop's settings: unhinted, the face's S and 5 fall together again.
  f.setHintingPreference(QFont::PreferFullHinting);
  return f;
}

}  // namespace qtgrid
