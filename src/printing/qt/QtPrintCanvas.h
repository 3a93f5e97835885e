#pragma once
// The printer canvas: QPainter on a system printer, or on a PDF document for a file.
#include <QBuffer>
#include <QFont>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>

#include <filesystem>
#include <functional>
#include <optional>
#include <memory>

#include "printing/PrintCanvas.h"
#include "printing/PrintJob.h"

class QWidget;

namespace printing::qt {

class QtPrintCanvas : public PrintCanvas {
 public:
  // Begins the document on a system printer.
  explicit QtPrintCanvas(std::unique_ptr<QPrinter> printer);
  // Begins a PDF document for `file`. It is drawn in memory and written beside the file, then
  // renamed over it when whole: a full disk, a missing folder or "Przerwij..." leave the file as
  // it was.
  QtPrintCanvas(std::filesystem::path file, const QPageLayout& layout, int dpi);
  ~QtPrintCanvas() override;

  bool Started() const { return painter_.isActive(); }

  int LogPixelsX() const override;
  int LogPixelsY() const override;
  int PageWidth() const override;
  int PageHeight() const override;
  void SetFont(const TPrintFont& font) override;
  TPrintFont Font() const override { return font_; }
  int TextWidth(std::string_view text) override;
  int TextHeight(std::string_view text) override;
  void TextOut(int x, int y, std::string_view text) override;
  void TextRect(const TPrintRect& r, std::string_view text, TTextAlign align) override;
  void Line(int x1, int y1, int x2, int y2) override;
  void Box(const TPrintRect& r) override;
  void NewPage() override;
  void Abort() override;
  bool Aborted() const override { return aborted_; }
  std::optional<TDocFailure> EndDoc() override;

 private:
  void Begin();

  std::unique_ptr<QPrinter> printer_;
  // A PDF file: the document's bytes and the file they go to.
  QBuffer pdfBytes_;
  std::unique_ptr<QPdfWriter> pdf_;
  std::filesystem::path file_;
  QPagedPaintDevice* device_ = nullptr;
  QPainter painter_;
  TPrintFont font_;
  QRect page_;
  bool aborted_ = false;
};

// Tables as wide as this (mm) turn an A4 page to landscape.
bool WantsLandscape(double widestTableMm);

// A PDF file as the printer: A4, turned to landscape for wide tables.
TOpenPrinter PdfPrinter(std::filesystem::path file, int dpi = 600);
// No printer is set up on this machine.
bool PrinterMissing();
// The canvas for a printer as the print dialog left it: a file it names is written as a PDF file
// is (QtPrintCanvas's file constructor). Null when the document could not begin.
std::unique_ptr<PrintCanvas> CanvasFor(std::unique_ptr<QPrinter> printer);
// The print dialog over the system's printers; with no printer set up, a PDF file at the path
// `askPdfFile` gives (nullopt: nothing is printed).
using TAskPdfFile = std::function<std::optional<std::filesystem::path>()>;
TOpenPrinter DialogPrinter(QWidget* parent, TAskPdfFile askPdfFile);

}  // namespace printing::qt
