/*
 * Draws print pages with one QPainter, either on a system printer or into a PDF held in memory,
 * and chooses between the two for the print job. Both constructors set device_ and go through
 * Begin, so an active painter is the sign that the document opened; measuring and drawing give 0
 * or do nothing without it. EndDoc or Abort ends the painter, and EndDoc is the step that puts the
 * PDF bytes on disk. The factory functions return null when a document could not begin or the user
 * backed out.
 */
#include "printing/qt/QtPrintCanvas.h"

#include <QFile>
#include <QFontMetrics>
#include <QPageLayout>
#include <QPageSize>
#include <QPrintDialog>
#include <QPrinterInfo>

#include "platform/files/FileServices.h"

namespace printing::qt {

namespace {

QString Q(std::string_view s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }

// The printable width of a portrait A4 page with the usual margins, mm.
constexpr double kPortraitRoomMm = 190;

}  // namespace

QtPrintCanvas::QtPrintCanvas(std::unique_ptr<QPrinter> printer) : printer_(std::move(printer)) {
  device_ = printer_.get();
  Begin();
}

// When the buffer cannot be opened, device_ stays null and Started() is false; check that before
// asking for LogPixelsX or LogPixelsY, which use device_ directly.
QtPrintCanvas::QtPrintCanvas(std::filesystem::path file, const QPageLayout& layout, int dpi) : file_(std::move(file)) {
  // Tables of text and lines make small documents: held in memory until they are whole.
  if (!pdfBytes_.open(QIODevice::WriteOnly)) return;
  pdf_ = std::make_unique<QPdfWriter>(&pdfBytes_);
  pdf_->setResolution(dpi);
  pdf_->setPageLayout(layout);
  device_ = pdf_.get();
  Begin();
}

void QtPrintCanvas::Begin() {
  if (!device_ || !painter_.begin(device_)) return;
  const int dpi = printer_ ? printer_->resolution() : pdf_->resolution();
  page_ = device_->pageLayout().paintRectPixels(dpi);
  QPen pen(Qt::black);
  // About 1/300 inch: 2 pixels at 600 dpi. Below 300 dpi the division gives 0, which Qt takes as a
  // cosmetic pen, hence the minimum of 1.
  pen.setWidth(std::max(1, dpi / 300));
  painter_.setPen(pen);
  SetFont(font_);
}

// The painter must end while its device still exists. A PDF dropped here without EndDoc is not
// written to its file.
QtPrintCanvas::~QtPrintCanvas() {
  if (painter_.isActive()) painter_.end();
}

int QtPrintCanvas::LogPixelsX() const { return device_->logicalDpiX(); }
int QtPrintCanvas::LogPixelsY() const { return device_->logicalDpiY(); }
int QtPrintCanvas::PageWidth() const { return page_.width(); }
int QtPrintCanvas::PageHeight() const { return page_.height(); }

void QtPrintCanvas::SetFont(const TPrintFont& font) {
  // Keeps the font as requested, so Font() returns an empty family or a zero size unchanged
  // although the painter gets the substitutes below.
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
  // The caller's y is the top of the text, while drawText at a point expects the baseline, so the
  // ascent is added.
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
  // Qt strokes the right and bottom edges at left + width and top + height, so they fall on
  // r.Right and r.Bottom and adjoining cells share a line.
  painter_.drawRect(QRect(r.Left, r.Top, r.Right - r.Left, r.Bottom - r.Top));
}

void QtPrintCanvas::NewPage() {
  if (aborted_ || !painter_.isActive()) return;
  device_->newPage();
}

void QtPrintCanvas::Abort() {
  if (aborted_) return;
  aborted_ = true;
  // Aborted before the painter ends, since ending it first would complete the print job.
  if (printer_) printer_->abort();
  if (painter_.isActive()) painter_.end();
  // A PDF file was never touched: what was drawn goes with the memory.
  pdfBytes_.close();
  // QBuffer ignores setData while it is open, so it has to be closed first.
  pdfBytes_.setData(QByteArray());
}

// An aborted, unstarted or already ended document also gives nullopt, so the caller must ask
// Aborted() to tell it from success.
std::optional<TDocFailure> QtPrintCanvas::EndDoc() {
  if (aborted_ || !painter_.isActive()) return std::nullopt;
  // Ending the painter completes the PDF, so the bytes may be taken only after this.
  painter_.end();
  if (!pdf_) return std::nullopt;
  pdfBytes_.close();
  const QByteArray& bytes = pdfBytes_.data();
  try {
    files::AtomicWriteFile(file_, std::string_view(bytes.constData(), static_cast<size_t>(bytes.size())));
  } catch (const files::FileError& e) {
    return TDocFailure{file_.string(), files::FailureReason(e.Code())};
  }
  return std::nullopt;
}

// A 180 mm table still fits upright (190 is not above 190); 181 mm turns the page.
bool WantsLandscape(double widestTableMm) { return widestTableMm + 10 > kPortraitRoomMm; }

TOpenPrinter PdfPrinter(std::filesystem::path file, int dpi) {
  return [file = std::move(file), dpi](double widestMm) -> std::unique_ptr<PrintCanvas> {
    const QPageLayout a4(QPageSize(QPageSize::A4), WantsLandscape(widestMm) ? QPageLayout::Landscape : QPageLayout::Portrait,
                         QMarginsF(10, 10, 10, 10), QPageLayout::Millimeter);
    auto canvas = std::make_unique<QtPrintCanvas>(file, a4, dpi);
    if (!canvas->Started()) return nullptr;
    return canvas;
  };
}

// In the PDF case the QPrinter is read just for its file name, layout and resolution, and is
// destroyed on return without being painted on.
std::unique_ptr<PrintCanvas> CanvasFor(std::unique_ptr<QPrinter> printer) {
  std::unique_ptr<QtPrintCanvas> canvas;
  // Printing to a file: the PDF engine would write over the file as it goes.
  if (printer->outputFormat() == QPrinter::PdfFormat && !printer->outputFileName().isEmpty())
    canvas = std::make_unique<QtPrintCanvas>(std::filesystem::path(QFile::encodeName(printer->outputFileName()).toStdString()),
                                             printer->pageLayout(), printer->resolution());
  else
    canvas = std::make_unique<QtPrintCanvas>(std::move(printer));
  if (!canvas->Started()) return nullptr;
  return canvas;
}

bool PrinterMissing() { return QPrinterInfo::availablePrinters().isEmpty(); }

TOpenPrinter DialogPrinter(QWidget* parent, TAskPdfFile askPdfFile) {
  return [parent, askPdfFile = std::move(askPdfFile)](double widestMm) -> std::unique_ptr<PrintCanvas> {
    if (PrinterMissing()) {
      const std::optional<std::filesystem::path> file = askPdfFile ? askPdfFile() : std::nullopt;
      return file ? PdfPrinter(*file)(widestMm) : nullptr;
    }
    auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    // Set before the dialog opens, so it is a proposal that the user can still change there.
    printer->setPageOrientation(WantsLandscape(widestMm) ? QPageLayout::Landscape : QPageLayout::Portrait);
    QPrintDialog dialog(printer.get(), parent);
    if (dialog.exec() != QDialog::Accepted) return nullptr;
    return CanvasFor(std::move(printer));
  };
}

}  // namespace printing::qt
