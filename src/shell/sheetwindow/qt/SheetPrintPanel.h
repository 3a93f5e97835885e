#pragma once
// The working print of a sheet window ("Drukuj"): the print panel ("PanelDrukuj") with the
// printer, the scale, colour and orientation choices and the print command, and the preview
// ("PanelShowPrint") with its alignment buttons, both laid over the sheet. The page is painted by
// the pane's painter at the chosen scale from the pane's top-left corner. Besides the system's
// printers the list offers a PDF file, so that a workstation without a printer prints too.
#include <QFrame>
#include <QString>

#include <functional>
#include <memory>

#include "view/SheetPrint.h"

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QPrinter;
class QPushButton;

namespace data {
class Program;
}
namespace view::qt {
class SheetPane;
}

namespace shell::qt {

class SheetWindowHost;

// The preview's paint box ("Image1").
class PrintPreview : public QWidget {
 public:
  PrintPreview(std::function<void(QPainter&, QSize)> paint, QWidget* parent);

 protected:
  void paintEvent(QPaintEvent* e) override;

 private:
  std::function<void(QPainter&, QSize)> paint_;
};

class SheetPrintPanel : public QObject {
 public:
  // The list's entry that prints into a PDF file.
  static QString PdfEntry();

  // The panels are children of `window` (the sheet window), hidden until "Drukuj" goes down; the
  // services of `host` ask for the PDF file and tell how the printing went.
  SheetPrintPanel(data::Program& p, SheetWindowHost& host, view::qt::SheetPane& pane, bool plan, QWidget* window);
  ~SheetPrintPanel() override;

  // "Drukuj" went down (true) or up: the panels shown with the printers listed, or hidden.
  void Switched(bool down);
  // The window closed: the preview's button comes up too.
  void Closed();
  // The panels placed at the top right of the sheet area `area` (host coordinates).
  void Place(const QRect& area);
  QWidget& PrintPanel() { return *panel_; }
  QWidget& PreviewPanel() { return *preview_; }
  const view::TPageMetrics& Page() const { return page_; }
  view::TPrintScale Scale() const;

 protected:
  // The pane painted again: the preview follows.
  bool eventFilter(QObject* watched, QEvent* e) override;

 private:
  // The printer of the list's choice, with the chosen orientation; for the PDF entry `pdfFile`.
  std::unique_ptr<QPrinter> MakePrinter(const QString& pdfFile) const;
  void ReadPageMetrics();
  // "Podgląd wydruku": the metrics read, the preview sized and shown exactly while it is down.
  void ViewClicked();
  // "Wykonaj".
  void PrintClicked();
  void PrinterChanged();
  void OrientationClicked();
  void AlignClicked(view::TPageEdge edge);
  void PaintPreview(QPainter& painter, QSize size);
  bool Landscape() const;

  data::Program& p_;
  SheetWindowHost& host_;
  view::qt::SheetPane& pane_;
  bool plan_;
  QFrame* panel_ = nullptr;
  QFrame* preview_ = nullptr;
  PrintPreview* image_ = nullptr;
  QComboBox* printers_ = nullptr;
  QPushButton* view_ = nullptr;
  QPushButton* print_ = nullptr;
  QButtonGroup* scale_ = nullptr;
  QButtonGroup* colour_ = nullptr;
  QButtonGroup* side_ = nullptr;
  QCheckBox* align_ = nullptr;
  QWidget* alignBox_ = nullptr;
  view::TPageMetrics page_;
  QRect area_;
};

}  // namespace shell::qt
