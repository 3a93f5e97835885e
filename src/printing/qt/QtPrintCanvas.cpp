#include "printing/qt/QtPrintCanvas.h"

#include <QFile>
#include <QFontMetrics>
#include <QPageLayout>
#include <QPageSize>
#include <QPrintDialog>
#include <QPrinterInfo>

namespace printing::qt {

namespace {

QString Q(std::string_view s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }

// The printable width of a portrait A4 page with the usual margins, mm.
constexpr double kPortraitRoomMm = 190;

}  // namespace

QtPrintCanvas::QtPrintCanvas(std::unique_ptr<QPrinter> printer) : printer_(std::move(printer)) {
  if (!painter_.begin(printer_.get())) return;
  page_ = printer_->pageLayout().paintRectPixels(printer_->resolution());
  QPen pen(Qt::black);
  pen.setWidth(std::max(1, printer_->resolution() / 300));
  painter_.setPen(pen);
  SetFont(font_);
}

QtPrintCanvas::~QtPrintCanvas() {
  if (painter_.isActive()) painter_.end();
}

int QtPrintCanvas::LogPixelsX() const { return printer_->logicalDpiX(); }
int QtPrintCanvas::LogPixelsY() const { return printer_->logicalDpiY(); }
int QtPrintCanvas::PageWidth() const { return page_.width(); }
int QtPrintCanvas::PageHeight() const { return page_.height(); }

void QtPrintCanvas::SetFont(const TPrintFont& font) {
  font_ = font;
  QFont f(font.Family.empty() ? QStringLiteral("DejaVu Sans") : Q(font.Family));
  f.setPointSizeF(font.SizePt > 0 ? font.SizePt : 10);
  f.setBold(font.Bold);
  f.setUnderline(font.Underline);
  f.setItalic(font.Italic);
  if (painter_.isActive()) painter_.setFont(f);
}

int QtPrintCanvas::TextWidth(std::string_view text) {
  return painter_.isActive() ? painter_.fontMetrics().horizontalAdvance(Q(text)) : 0;
}

int QtPrintCanvas::TextHeight(std::string_view) { return painter_.isActive() ? painter_.fontMetrics().height() : 0; }

void QtPrintCanvas::TextOut(int x, int y, std::string_view text) {
  if (aborted_ || !painter_.isActive()) return;
  painter_.drawText(QPoint(x, y + painter_.fontMetrics().ascent()), Q(text));
}

void QtPrintCanvas::TextRect(const TPrintRect& r, std::string_view text, TTextAlign align) {
  if (aborted_ || !painter_.isActive()) return;
  const int h = align == TTextAlign::Center ? Qt::AlignHCenter : align == TTextAlign::Right ? Qt::AlignRight : Qt::AlignLeft;
  // A text longer than its cell is clipped by it.
  painter_.drawText(QRect(r.Left, r.Top, r.Right - r.Left, r.Bottom - r.Top), h | Qt::AlignTop | Qt::TextSingleLine,
                    Q(text));
}

void QtPrintCanvas::Line(int x1, int y1, int x2, int y2) {
  if (aborted_ || !painter_.isActive()) return;
  painter_.drawLine(x1, y1, x2, y2);
}

void QtPrintCanvas::Box(const TPrintRect& r) {
  if (aborted_ || !painter_.isActive()) return;
  painter_.drawRect(QRect(r.Left, r.Top, r.Right - r.Left, r.Bottom - r.Top));
}

void QtPrintCanvas::NewPage() {
  if (aborted_ || !painter_.isActive()) return;
  printer_->newPage();
}

void QtPrintCanvas::Abort() {
  if (aborted_) return;
  aborted_ = true;
  printer_->abort();
  if (painter_.isActive()) painter_.end();
  // A PDF printer cannot drop what it wrote: the partial file goes.
  if (printer_->outputFormat() == QPrinter::PdfFormat && !printer_->outputFileName().isEmpty())
    QFile::remove(printer_->outputFileName());
}

void QtPrintCanvas::EndDoc() {
  if (painter_.isActive()) painter_.end();
}

bool WantsLandscape(double widestTableMm) { return widestTableMm + 10 > kPortraitRoomMm; }

TOpenPrinter PdfPrinter(std::filesystem::path file, int dpi) {
  return [file = std::move(file), dpi](double widestMm) -> std::unique_ptr<PrintCanvas> {
    auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    printer->setOutputFormat(QPrinter::PdfFormat);
    printer->setOutputFileName(QString::fromStdString(file.string()));
    printer->setResolution(dpi);
    printer->setPageSize(QPageSize(QPageSize::A4));
    printer->setPageMargins(QMarginsF(10, 10, 10, 10), QPageLayout::Millimeter);
    printer->setPageOrientation(WantsLandscape(widestMm) ? QPageLayout::Landscape : QPageLayout::Portrait);
    auto canvas = std::make_unique<QtPrintCanvas>(std::move(printer));
    if (!canvas->Started()) return nullptr;
    return canvas;
  };
}

bool PrinterMissing() { return QPrinterInfo::availablePrinters().isEmpty(); }

TOpenPrinter DialogPrinter(QWidget* parent, std::filesystem::path fallbackPdf) {
  return [parent, fallbackPdf = std::move(fallbackPdf)](double widestMm) -> std::unique_ptr<PrintCanvas> {
    if (PrinterMissing()) return PdfPrinter(fallbackPdf)(widestMm);
    auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    printer->setPageOrientation(WantsLandscape(widestMm) ? QPageLayout::Landscape : QPageLayout::Portrait);
    QPrintDialog dialog(printer.get(), parent);
    if (dialog.exec() != QDialog::Accepted) return nullptr;
    auto canvas = std::make_unique<QtPrintCanvas>(std::move(printer));
    if (!canvas->Started()) return nullptr;
    return canvas;
  };
}

}  // namespace printing::qt
