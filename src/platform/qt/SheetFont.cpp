#include "platform/qt/SheetFont.h"

#include <QApplication>
#include <QFontDatabase>
#include <QFontInfo>
#include <QScreen>
#include <QWidget>

#include <algorithm>
#include <optional>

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
  // Kept while the sheet font and the screen's resolution stay: the font matching behind
  // QFontInfo cost a fifth of a cell's paint.
  struct Kept {
    QFont sheet;
    qreal dpi = 0;
    QFont cell[2];
  };
  static std::optional<Kept> kept;
  const QFont sheet = SheetFont();
  const QScreen* screen = QGuiApplication::primaryScreen();
  const qreal dpi = screen ? screen->logicalDotsPerInchY() : 0;
  if (!kept || kept->dpi != dpi || !(kept->sheet == sheet) || kept->sheet.resolveMask() != sheet.resolveMask()) {
    QFont f = sheet;
    const int pixels = QFontInfo(f).pixelSize();
    static const bool plain = QFontDatabase::hasFamily(kCellFamily);
    if (plain) f.setFamily(kCellFamily);
    f.setStretch(QFont::Unstretched);
    f.setPixelSize(std::max(1, pixels - 1));
    // Not left to the desktop's settings: unhinted, the face's S and 5 fall together again.
    f.setHintingPreference(QFont::PreferFullHinting);
    kept = Kept{sheet, dpi, {f, f}};
    kept->cell[1].setBold(true);
    kept->cell[0].setBold(false);
  }
  return kept->cell[bold ? 1 : 0];
}

}  // namespace qtgrid
