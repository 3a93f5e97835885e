#pragma once
// The printer canvas: QPainter on a QPrinter (a system printer or a PDF file).
#include <QFont>
#include <QPainter>
#include <QPrinter>

#include <filesystem>
#include <memory>

#include "printing/PrintCanvas.h"
#include "printing/PrintJob.h"

class QWidget;

namespace printing::qt {

class QtPrintCanvas : public PrintCanvas {
 public:
  // Begins the document on the printer (which must outlive the canvas when not owned).
  explicit QtPrintCanvas(std::unique_ptr<QPrinter> printer);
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
  void EndDoc() override;

 private:
  std::unique_ptr<QPrinter> printer_;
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
// The print dialog over the system's printers; with no printer set up, a PDF file at `fallbackPdf`.
TOpenPrinter DialogPrinter(QWidget* parent, std::filesystem::path fallbackPdf);

}  // namespace printing::qt
