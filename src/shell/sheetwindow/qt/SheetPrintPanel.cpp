/*
 * Shows the print controls of a sheet window and draws the sheet on a printer page, into a PDF
 * file or on a live preview. Switched() refills the printer list and shows the panel, and
 * ViewClicked() measures the chosen page into page_ and sizes the preview from it. Preview and
 * print take one path: PrintZoom() gives the zoom for the target's width and the pane paints the
 * page with it. page_ is shared by the preview and the edge alignment, so it has to be measured
 * before either is used; a print measures it anew from its own device.
 */
#include "shell/sheetwindow/qt/SheetPrintPanel.h"

#include <QApplication>
#include <QBuffer>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QPrinterInfo>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cerrno>

#include "data/AuxCursorSet.h"
#include "data/MainCursorSet.h"
#include "data/Program.h"
#include "platform/files/FileServices.h"
#include "platform/tables/Database.h"
#include "platform/ui/ShellServices.h"
#include "shell/sheetwindow/qt/SheetWindowHost.h"
#include "view/qt/SheetPane.h"
#include "platform/qt/QuietWidgetChanges.h"

namespace shell::qt {

namespace {

QString Q(const char* s) { return QString::fromUtf8(s); }

// A PDF page: A4 with the margins of the table print.
constexpr int kPdfDpi = 600;
// Taken off each side: a portrait A4 page, 210 mm wide, keeps 190 mm, which is about 4490 pixels
// at 600 dots per inch.
constexpr double kPdfMarginMm = 10;

// Button ids are the positions in `items`, and Scale(), Landscape() and the colour tests compare
// them with 1, so the order of the captions matters. The list must not be empty, since button 0 is
// checked at the end. Object names get the position appended, as in "RGPrintSkala0".
QButtonGroup* Radios(QWidget* parent, QLayout* into, const char* name, const QStringList& items) {
  auto* holder = new QGroupBox(parent);
  holder->setObjectName(Q(name));
  auto* row = new QHBoxLayout(holder);
  row->setContentsMargins(4, 2, 4, 2);
  auto* group = new QButtonGroup(holder);
  for (int i = 0; i < items.size(); ++i) {
    auto* b = new QRadioButton(items[i], holder);
    b->setObjectName(Q(name) + QString::number(i));
    group->addButton(b, i);
    row->addWidget(b);
  }
  group->button(0)->setChecked(true);
  into->addWidget(holder);
  return group;
}

// The auxiliary cursors on the current project and profile, before the page is painted and again
// after it, however the painting ends.
struct AuxOnCurrent {
  explicit AuxOnCurrent(data::Program& p) : p_(p) { Locate(); }
  ~AuxOnCurrent() {
    // Destructors are noexcept by default: a table failure leaving this one would end the program.
    try {
      Locate();
    } catch (...) {
      // Put back as far as the tables allow: the painting's own failure is the one that counts.
    }
  }
  // Does nothing without the cursor sets or without a current project. The project is located
  // before the profile, and the profile only when its table is open and has rows.
  void Locate() {
    if (!p_.DP || !p_.DM || !p_.DM->Projekty.Active() || p_.DM->Projekty.IsEmpty()) return;
    p_.DP->LocateProject(0);
    if (p_.DM->Profile.Active() && !p_.DM->Profile.IsEmpty()) p_.DP->LocateProfile(0, 0, 0);
  }
  data::Program& p_;
};

}  // namespace

PrintPreview::PrintPreview(std::function<void(QPainter&, QSize)> paint, QWidget* parent)
    : QWidget(parent), paint_(std::move(paint)) {
  setObjectName("Image1");
  // Qt no longer clears the background before a paint, so the paint callback has to cover the
  // whole widget.
  setAttribute(Qt::WA_OpaquePaintEvent);
}

void PrintPreview::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  if (paint_) paint_(painter, size());
  painter.setPen(Qt::gray);
  // An outline drawn with a thin pen reaches one pixel past the rectangle's width and height. For
  // a widget 200 pixels wide the rectangle is 199 wide and its right line falls on column 199, the
  // last visible one.
  painter.drawRect(rect().adjusted(0, 0, -1, -1));
}

// The entry is recognised by this text alone, both when the printer is made and when printing
// starts.
QString SheetPrintPanel::PdfEntry() { return Q("Plik PDF"); }

// Both frames are children of the window and start hidden. The pane is watched through an event
// filter so that the preview can follow it.
SheetPrintPanel::SheetPrintPanel(data::Program& p, SheetWindowHost& host, view::qt::SheetPane& pane, bool plan,
                                 QWidget* window)
    : QObject(window), p_(p), host_(host), pane_(pane), plan_(plan) {
  panel_ = new QFrame(window);
  panel_->setObjectName("PanelDrukuj");
  panel_->setFrameStyle(QFrame::Panel | QFrame::Raised);
  panel_->setAutoFillBackground(true);
  auto* v = new QVBoxLayout(panel_);
  v->setContentsMargins(6, 6, 6, 6);
  v->setSpacing(3);
  auto* printerRow = new QHBoxLayout();
  auto* label = new QLabel(Q("Drukarka:"), panel_);
  label->setObjectName("Label6");
  printerRow->addWidget(label);
  printers_ = new QComboBox(panel_);
  printers_->setObjectName("CmBoxPrinter");
  printers_->setMinimumWidth(160);
  printerRow->addWidget(printers_, 1);
  v->addLayout(printerRow);
  scale_ = Radios(panel_, v, "RGPrintSkala", {Q("dopasuj do strony"), Q("skala rysunku")});
  colour_ = Radios(panel_, v, "RGPrintKolor", {Q("kolor"), Q("mono")});
  side_ = Radios(panel_, v, "RGPrintStrona", {Q("pionowo"), Q("poziomo")});
  align_ = new QCheckBox(Q("Wyrównanie"), panel_);
  align_->setObjectName("CBDopasuj");
  // Alignment works on the measured preview, so the box stays disabled until ViewClicked() shows
  // one.
  align_->setEnabled(false);
  v->addWidget(align_);
  auto* buttons = new QHBoxLayout();
  view_ = new QPushButton(Q("Podgląd wydruku"), panel_);
  view_->setObjectName("SBView");
  view_->setCheckable(true);
  print_ = new QPushButton(Q("Wykonaj"), panel_);
  print_->setObjectName("SBPrint");
  buttons->addWidget(view_);
  buttons->addWidget(print_);
  v->addLayout(buttons);
  panel_->adjustSize();
  panel_->hide();

  preview_ = new QFrame(window);
  preview_->setObjectName("PanelShowPrint");
  preview_->setFrameStyle(QFrame::Panel | QFrame::Raised);
  preview_->setAutoFillBackground(true);
  auto* pv = new QVBoxLayout(preview_);
  pv->setContentsMargins(4, 4, 4, 4);
  image_ = new PrintPreview([this](QPainter& painter, QSize size) { PaintPreview(painter, size); }, preview_);
  pv->addWidget(image_, 0, Qt::AlignCenter);
  alignBox_ = new QWidget(preview_);
  auto* ab = new QHBoxLayout(alignBox_);
  ab->setContentsMargins(0, 0, 0, 0);
  auto* edgeLabel = new QLabel(Q("Wyrównanie do krawędzi"), alignBox_);
  edgeLabel->setObjectName("Label10");
  ab->addWidget(edgeLabel);
  const struct {
    const char* name;
    const char* caption;
    view::TPageEdge edge;
  } edges[] = {{"SBUp", "^", view::TPageEdge::Up},
               {"SBDown", "V", view::TPageEdge::Down},
               {"SBLeft", "<", view::TPageEdge::Left},
               {"SBRight", ">", view::TPageEdge::Right}};
  for (const auto& e : edges) {
    auto* b = new QPushButton(Q(e.caption), alignBox_);
    b->setObjectName(Q(e.name));
    b->setFixedWidth(28);
    // The edge is copied into the lambda because `e` and the array are gone by the time a button
    // is clicked.
    connect(b, &QPushButton::clicked, this, [this, edge = e.edge] { AlignClicked(edge); });
    ab->addWidget(b);
  }
  ab->addStretch();
  alignBox_->hide();
  pv->addWidget(alignBox_);
  preview_->hide();

  pane_.installEventFilter(this);
  // `clicked` is not sent by setChecked(), so Closed() can raise the button without running
  // ViewClicked().
  connect(view_, &QPushButton::clicked, this, [this] { ViewClicked(); });
  connect(print_, &QPushButton::clicked, this, [this] { PrintClicked(); });
  // `activated` comes only from the user's choice; refilling the list in Switched() does not
  // measure the page for every change of index.
  connect(printers_, &QComboBox::activated, this, [this] { PrinterChanged(); });
  connect(side_, &QButtonGroup::idClicked, this, [this] { OrientationClicked(); });
  // The scale and colour modes show on the preview at once.
  for (QButtonGroup* g : {scale_, colour_}) connect(g, &QButtonGroup::idClicked, image_, [this] { image_->update(); });
  connect(align_, &QCheckBox::toggled, alignBox_, &QWidget::setVisible);
  // Connected after the line that shows or hides the edge buttons. Slots run in order of
  // connection, so adjustSize() already counts the row's new visibility.
  connect(align_, &QCheckBox::toggled, this, [this] { preview_->adjustSize(); Place(area_); });
}

SheetPrintPanel::~SheetPrintPanel() = default;

// A repaint of the pane means that its drawing or view may have changed, so a visible preview is
// repainted too. The event is passed on, and update() only queues the preview's paint.
bool SheetPrintPanel::eventFilter(QObject* watched, QEvent* e) {
  if (watched == &pane_ && e->type() == QEvent::Paint && preview_->isVisible()) image_->update();
  return QObject::eventFilter(watched, e);
}

void SheetPrintPanel::Closed() {
  view_->setChecked(false);
  align_->setEnabled(false);
  Switched(false);
}

// Id 1 is the second caption, "skala rysunku"; anything else means fitting to the page.
view::TPrintScale SheetPrintPanel::Scale() const {
  return scale_->checkedId() == 1 ? view::TPrintScale::DrawingScale : view::TPrintScale::FitPage;
}

bool SheetPrintPanel::Landscape() const { return side_->checkedId() == 1; }

// Going up hides both frames but leaves "Podgląd wydruku" as it was, so the next time down brings
// an open preview back. Closed() is the way that also raises that button.
void SheetPrintPanel::Switched(bool down) {
  if (!down) {
    panel_->hide();
    preview_->hide();
    return;
  }
  // The printers as the system lists them now, each once, and the PDF file; the choice kept.
  const QString chosen = printers_->currentText();
  printers_->clear();
  QStringList names = QPrinterInfo::availablePrinterNames();
  names.removeDuplicates();
  // A system printer with the same name as the PDF entry would be taken for it.
  names.removeAll(PdfEntry());
  printers_->addItems(names);
  printers_->addItem(PdfEntry());
  // The choice falls back in steps: the previous printer if still listed, then the system's
  // default, then the PDF entry. That entry was just added, so the index is always found.
  QString current = chosen;
  if (current.isEmpty() || printers_->findText(current) < 0) current = QPrinterInfo::defaultPrinterName();
  if (current.isEmpty() || printers_->findText(current) < 0) current = PdfEntry();
  printers_->setCurrentIndex(printers_->findText(current));
  panel_->show();
  panel_->raise();
  Place(area_);
  // Run again because the refilled list may have changed the printer, and with it the page size.
  if (view_->isChecked()) ViewClicked();
}

// The area is remembered even when empty, since later changes of size place the frames again from
// area_.
void SheetPrintPanel::Place(const QRect& area) {
  area_ = area;
  if (area.isEmpty()) return;
  panel_->adjustSize();
  // The panel is right-aligned within the first 1024 pixels of the area. With an area 1400 wide
  // and a panel 300 wide it starts 724 from the left; in an area narrower than the panel it starts
  // at the left edge.
  const int left = area.left() + std::max(0, std::min(1024, area.width()) - panel_->width());
  panel_->move(left, area.top());
  preview_->adjustSize();
  // The preview goes left of the panel with a gap of 5. At 500 wide beside a panel at 724 it
  // starts at 219; when there is no room it stops at the area's left edge and may overlap the
  // panel.
  preview_->move(std::max(area.left(), left - preview_->width() - 5), area.top());
  ui::qt::RaiseOverSiblings(panel_);
  ui::qt::RaiseOverSiblings(preview_);
}

// Each call makes a new printer that the caller owns. An empty selection counts as the PDF entry,
// as it does in PrintClicked().
std::unique_ptr<QPrinter> SheetPrintPanel::MakePrinter(const QString& pdfFile) const {
  std::unique_ptr<QPrinter> printer;
  if (printers_->currentText() == PdfEntry() || printers_->currentIndex() < 0) {
    printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    printer->setOutputFormat(QPrinter::PdfFormat);
    printer->setOutputFileName(pdfFile);
    printer->setResolution(kPdfDpi);
    printer->setPageSize(QPageSize(QPageSize::A4));
    printer->setPageMargins(QMarginsF(kPdfMarginMm, kPdfMarginMm, kPdfMarginMm, kPdfMarginMm), QPageLayout::Millimeter);
  } else {
    printer = std::make_unique<QPrinter>(QPrinterInfo::printerInfo(printers_->currentText()), QPrinter::HighResolution);
  }
  printer->setPageOrientation(Landscape() ? QPageLayout::Landscape : QPageLayout::Portrait);
  return printer;
}

// The printer made here serves only for measuring. Sizes are those of the printable rectangle,
// without margins, in the orientation now chosen.
void SheetPrintPanel::ReadPageMetrics() {
  const std::unique_ptr<QPrinter> printer = MakePrinter(QString());
  const QPageLayout layout = printer->pageLayout();
  const QRect px = layout.paintRectPixels(printer->resolution());
  page_.WidthPx = px.width();
  page_.HeightPx = px.height();
  page_.WidthMm = layout.paintRect(QPageLayout::Millimeter).width();
}

// Also called to refresh an open preview after a change of printer or orientation. The page is
// measured first because the preview's size is worked out from it, and the image is resized before
// Place() so that the frame adjusts around it.
void SheetPrintPanel::ViewClicked() {
  const bool on = view_->isChecked();
  if (on) {
    tables::Session::ActionScope action(p_.Session);
    ReadPageMetrics();
    AuxOnCurrent located(p_);
    const view::TPreviewSize size = view::PreviewSize(Landscape(), page_);
    image_->setFixedSize(size.Width, size.Height);
  }
  preview_->setVisible(on);
  align_->setEnabled(on);
  Place(area_);
  image_->update();
}

// With the preview closed nothing needs measuring: opening it or printing reads the page again.
void SheetPrintPanel::PrinterChanged() {
  if (view_->isChecked()) ViewClicked();
}

void SheetPrintPanel::OrientationClicked() {
  if (view_->isChecked()) ViewClicked();
}

// Moves the pane's own view, not just the preview, so the sheet on screen shifts as well. It
// relies on page_ and the image size left by ViewClicked().
void SheetPrintPanel::AlignClicked(view::TPageEdge edge) {
  const view::TPrintScale scale = Scale();
  const int previewW = image_->width(), previewH = image_->height();
  pane_.MoveView([&](view::TSheetTransform& t) {
    view::AlignToPageEdge(t, edge, scale, page_, pane_.width(), pane_.height(), previewW, previewH);
  });
  image_->update();
}

void SheetPrintPanel::PaintPreview(QPainter& painter, QSize size) {
  // The preview's width stands in for the page's pixel width here, while PrintClicked() passes the
  // real one.
  const double z = view::PrintZoom(Scale(), page_, size.width(), pane_.Transform().Zoom, pane_.width());
  pane_.PaintPage(painter, size, z, colour_->checkedId() == 1);
}

void SheetPrintPanel::PrintClicked() {
  tables::Session::ActionScope action(p_.Session);
  ui::ShellServices& sh = host_.Services();
  std::filesystem::path file;
  const bool toPdf = printers_->currentText() == PdfEntry() || printers_->currentIndex() < 0;
  if (toPdf) {
    const std::optional<std::filesystem::path> chosen = ui::AskFileToWrite(
        sh, "Drukowanie do pliku", "Pliki PDF (*.pdf)|*.pdf", p_.ProjectsFolder, plan_ ? "Plan" : "Profil", "pdf");
    if (!chosen) return;
    file = *chosen;
  }
  // For a PDF this printer only supplies the resolution and page layout; the drawing goes to the
  // QPdfWriter below.
  std::unique_ptr<QPrinter> printer = MakePrinter(QString());
  const QString docName = QApplication::applicationDisplayName() +
                          (plan_ ? Q(" - Drukowanie planu") : Q(" - Drukowanie profilu"));
  printer->setDocName(docName);
  // A PDF file is drawn in memory and replaces the file only when whole: Qt's PDF engine would
  // write over the file as it goes, and a full disk would leave half a page under the old name.
  QBuffer bytes;
  // Declared after the buffer it writes to, so it is destroyed first.
  std::unique_ptr<QPdfWriter> pdf;
  QPagedPaintDevice* device = printer.get();
  int dpi = printer->resolution();
  if (toPdf) {
    bytes.open(QIODevice::WriteOnly);
    pdf = std::make_unique<QPdfWriter>(&bytes);
    pdf->setTitle(docName);
    pdf->setResolution(dpi);
    pdf->setPageLayout(printer->pageLayout());
    device = pdf.get();
  }
  // Placed after the file dialog, so a cancelled print moves no cursors. It is declared before the
  // painter and therefore puts the cursors back after the painter is gone, on the early returns
  // too.
  AuxOnCurrent located(p_);
  QPainter painter;
  if (!painter.begin(device)) {
    sh.ShowMessageBox("Drukowanie", "Nie udało się rozpocząć wydruku na:", printers_->currentText().toStdString(),
                      false);
    return;
  }
  const QPageLayout layout = device->pageLayout();
  const QRect px = layout.paintRectPixels(dpi);
  // Measured from the device actually painted on, as the preview may never have been opened.
  page_.WidthPx = px.width();
  page_.HeightPx = px.height();
  page_.WidthMm = layout.paintRect(QPageLayout::Millimeter).width();
  const double z = view::PrintZoom(Scale(), page_, page_.WidthPx, pane_.Transform().Zoom, pane_.width());
  // The origin is the corner of the printable area, so this clip keeps the drawing out of the
  // right and bottom margins.
  painter.setClipRect(QRect(0, 0, page_.WidthPx, page_.HeightPx));
  pane_.PaintPage(painter, QSize(page_.WidthPx, page_.HeightPx), z, colour_->checkedId() == 1);
  // Ending the painter completes the document, so it must come before the buffer is closed and
  // read.
  const bool ended = painter.end();
  if (!toPdf) {
    if (!ended)
      sh.ShowMessageBox("Drukowanie", "Nie udało się zakończyć wydruku na:", printers_->currentText().toStdString(),
                        false);
    return;
  }
  bytes.close();
  try {
    // A painting that did not finish is reported through the same message as a failed write, and
    // the chosen file is left untouched.
    if (!ended) throw files::FileError(file.string(), EIO);
    files::AtomicWriteFile(file, std::string_view(bytes.data().constData(), static_cast<size_t>(bytes.data().size())));
  } catch (const files::FileError& e) {
    sh.ShowMessageBox("Błąd zapisu pliku!", "Dane nie zostały zapisane do pliku: " + file.string(),
                      "Przyczyna: " + files::FailureReason(e.Code()) + ".", true);
    return;
  }
  sh.ShowHintStrip(ui::kHintMessage, "Dane zostały zapisane w pliku: " + file.string());
}

}  // namespace shell::qt
