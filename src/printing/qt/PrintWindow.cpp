/*
 * Builds the print settings dialog, keeps its controls in step with the stored settings and hands
 * a finished choice to the job. Prepare loads the controls before the panel is shown, either in
 * this window by ShowFor or inside another one by LendPanel. Option clicks are stored at once
 * through Run, while loading_ keeps the handlers quiet during loading. Execute collects a Choice
 * and calls link_.RunJob; between SetPrinterRunning(true) and SetPrinterRunning(false) an
 * application-wide event filter holds back input and closing.
 */
#include "printing/qt/PrintWindow.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCoreApplication>
#include <QCloseEvent>
#include <QCheckBox>
#include <QFontDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QVBoxLayout>

#include <algorithm>
#include <utility>

#include "data/Program.h"
#include "platform/qt/ControlBinder.h"
#include "platform/tables/Cursor.h"
#include "platform/tables/Errors.h"
#include "statements/qt/ScopeControls.h"

namespace printing::qt {

namespace {

QString Q(const char* s) { return QString::fromUtf8(s); }
QString Q(const std::string& s) { return QString::fromUtf8(s.data(), static_cast<int>(s.size())); }

}  // namespace

PrintWindow::PrintWindow(data::Program& program, PrintWindowLink link, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint),
      p_(program),
      link_(std::move(link)) {
  setObjectName("FormPrint");
  // The window deletes itself once closed, so it has to be created with new, and its pointer must
  // not be used after that.
  setAttribute(Qt::WA_DeleteOnClose);
  setWindowModality(Qt::ApplicationModal);
  setWindowTitle("Ustawienia drukowania");

  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  // The dialog follows its size hint, so it shrinks and grows as UpdateOutputControls hides and
  // shows groups.
  outer->setSizeConstraint(QLayout::SetFixedSize);
  // Every control sits in this one panel, so that LendPanel can move them all by changing a single
  // parent.
  panel_ = new QWidget(this);
  panel_->setObjectName("PanelAll");
  outer->addWidget(panel_);
  auto* all = new QVBoxLayout(panel_);
  all->setContentsMargins(6, 6, 6, 6);

  // ---- PanelPrinter: options, output, file name and the buttons.
  printer_ = new QWidget(panel_);
  printer_->setObjectName("PanelPrinter");
  auto* ph = new QHBoxLayout(printer_);
  ph->setContentsMargins(0, 0, 0, 0);

  auto* options = new QVBoxLayout();
  printOptions_ = new QGroupBox("Opcje wydruku", printer_);
  printOptions_->setObjectName("GBOpcjePrint");
  {
    auto* g = new QGridLayout(printOptions_);
    g->addWidget(OptionBox("DBCBNgPrint", "brak nagłówka", "A1", printOptions_), 0, 0);
    g->addWidget(OptionBox("DBCBSiatkaPrint", "brak siatki", "A2", printOptions_), 1, 0);
    g->addWidget(OptionBox("DBCBProfilePrint", "osobne strony", "A3", printOptions_), 2, 0);
    auto* spacing = new QGroupBox(printOptions_);
    spacing->setObjectName("DBRadioOdstep");
    OptionRadio(spacing, "A4", {"pojedynczy", "1.5 wiersza"});
    g->addWidget(spacing, 0, 1, 3, 1);
    font_ = new QPushButton("Czcionka", printOptions_);
    font_->setObjectName("BBFonty");
    g->addWidget(font_, 3, 0, 1, 2);
  }
  textOptions_ = new QGroupBox("Opcje pliku tekstowego", printer_);
  textOptions_->setObjectName("GBOpcjeTxt");
  {
    auto* g = new QGridLayout(textOptions_);
    g->addWidget(OptionBox("DBCBNgTxt", "brak nagłówka", "B1", textOptions_), 0, 0);
    g->addWidget(OptionBox("DBCBSiatkaTxt", "brak siatki", "B2", textOptions_), 1, 0);
    delimit_ = OptionBox("DBCBFormatTxt", "ograniczenie tekstu:", "B3", textOptions_);
    g->addWidget(delimit_, 2, 0);
    delimiterBox_ = new QGroupBox(textOptions_);
    delimiterBox_->setObjectName("DBRadioOgranicznik");
    OptionRadio(delimiterBox_, "B4", {"apostrof", "cudzysłów"});
    g->addWidget(delimiterBox_, 0, 1, 3, 1);
    g->addWidget(OptionBox("DBCBPlansza", "wszystkie pola w jednej linii", "B5", textOptions_), 3, 0, 1, 2);
  }
  options->addWidget(printOptions_);
  options->addWidget(textOptions_);
  options->addStretch(1);
  ph->addLayout(options);
  // Side by side, so that the panel also fits under the main window's tool bar (help sheet 4).
  auto* valuesColumn = new QVBoxLayout();
  auto* values = new QGroupBox("Wartości", printer_);
  values->setObjectName("DBRadioAUTO");
  OptionRadio(values, "A7", {"bezwzględne", "ekranowe", "użytkownika"});
  valuesColumn->addWidget(values);
  valuesColumn->addStretch(1);
  ph->addLayout(valuesColumn);

  auto* right = new QVBoxLayout();
  auto* kind = new QGroupBox("Rodzaj wydruku", printer_);
  kind->setObjectName("RGZapis");
  {
    auto* v = new QVBoxLayout(kind);
    // The ids 0 to 2 follow the order of the items; Choice passes the checked id on as the output.
    output_ = new QButtonGroup(this);
    const char* items[] = {"Drukarka", "Plik GDR", "Plik TXT"};
    for (int i = 0; i < 3; ++i) {
      auto* b = new QRadioButton(Q(items[i]), kind);
      b->setObjectName(QString("RGZapis%1").arg(i));
      output_->addButton(b, i);
      v->addWidget(b);
    }
  }
  right->addWidget(kind);
  fileLabel_ = new QLabel("Nazwa pliku:", printer_);
  fileLabel_->setObjectName("STxtEdit");
  file_ = new QLineEdit(printer_);
  file_->setObjectName("FileEdit");
  right->addWidget(fileLabel_);
  right->addWidget(file_);
  right->addStretch(1);
  ph->addLayout(right);
  auto* buttons = new QVBoxLayout();
  ok_ = new QPushButton("Wykonaj", printer_);
  ok_->setObjectName("BBOK");
  cancel_ = new QPushButton("Przerwij...", printer_);
  cancel_->setObjectName("BBCancel");
  close_ = new QPushButton("Zamknij", printer_);
  close_->setObjectName("BBClose");
  for (QPushButton* b : {ok_, cancel_, close_}) {
    // In a dialog a push button is an automatic default by default, and Enter could press it from
    // another field.
    b->setAutoDefault(false);
    buttons->addWidget(b);
  }
  buttons->addStretch(1);
  // Enabled only while a job prints.
  cancel_->setEnabled(false);
  ok_->setEnabled(static_cast<bool>(link_.RunJob));
  ph->addLayout(buttons);
  all->addWidget(printer_);

  // ---- GBZakres: the scope of the statements and of printing is one setting.
  scope_ = new statements::qt::ScopeControls(p_, [this](const std::function<void()>& c) { Run(c); }, panel_);
  scope_->setTitle("Zakres wydruku");
  all->addWidget(scope_);

  // ---- PanelControl: the content groups, each item heading its tables' boxes.
  content_ = new QWidget(panel_);
  content_->setObjectName("PanelControl");
  auto* ch = new QHBoxLayout(content_);
  ch->setContentsMargins(0, 0, 0, 0);
  all_ = new QCheckBox("Całość", content_);
  all_->setObjectName("CBAll");
  ch->addWidget(all_, 0, Qt::AlignTop);
  contentItem_ = new QButtonGroup(this);
  auto* dane = new QGroupBox("DANE UŻYTKOWNIKA:", content_);
  dane->setObjectName("GBDane");
  auto* wyniki = new QGroupBox("WYNIKI:", content_);
  wyniki->setObjectName("GBWyniki");
  auto* daneGrid = new QGridLayout(dane);
  auto* wynikiGrid = new QGridLayout(wyniki);
  for (int g = 0; g < kContentGroups; ++g) {
    QGroupBox* box = g < 4 ? dane : wyniki;
    QGridLayout* grid = g < 4 ? daneGrid : wynikiGrid;
    // Groups 0 to 3 fill the left box and the others start again at column 0 of the right one:
    // group 5 stands in its column 1.
    const int column = g < 4 ? g : g - 4;
    const TContentGroup& group = ContentGroups()[static_cast<size_t>(g)];
    auto* item = new QRadioButton(Q(group.Caption), box);
    item->setObjectName(QString("RGZawartosc%1").arg(g));
    QFont bold = item->font();
    bold.setBold(true);
    item->setFont(bold);
    contentItem_->addButton(item, g);
    grid->addWidget(item, 0, column);
    for (size_t i = 0; i < group.Boxes.size(); ++i) {
      auto* cb = new QCheckBox(Q(group.Boxes[i].Caption), box);
      cb->setObjectName(Q(group.Boxes[i].Name));
      // Kept in the order of group.Boxes: Load pairs the two lists by index, and ContentBoxClicked
      // passes the ticks to GroupMask in this order.
      boxes_[static_cast<size_t>(g)].push_back(cb);
      grid->addWidget(cb, static_cast<int>(i) + 1, column);
      // The clicked signal comes from the user's action and not from setChecked, so ticking boxes
      // in Load stores nothing through this handler.
      connect(cb, &QCheckBox::clicked, this, [this, g] { ContentBoxClicked(g); });
    }
  }
  // Row 6 takes the spare height, which keeps the items and their boxes together at the top.
  daneGrid->setRowStretch(6, 1);
  wynikiGrid->setRowStretch(6, 1);
  ch->addWidget(dane);
  ch->addWidget(wyniki);
  all->addWidget(content_);
  // Lent to a larger host, the panel keeps its controls at its top.
  all->addStretch(1);

  connect(output_, &QButtonGroup::idClicked, this, [this] {
    if (!loading_) UpdateOutputControls();
  });
  // A second handler on this box: the one from OptionBox stores B3, this one only updates the
  // delimiter choice beside it.
  connect(delimit_, &QCheckBox::clicked, this, [this](bool on) { delimiterBox_->setEnabled(DelimiterEnabled(on)); });
  connect(font_, &QPushButton::clicked, this, [this] {
    // A reference into the program's print state: the chosen font is kept there directly, without
    // WritePrintSetting, and Choice reads it from there.
    TPrintFont& f = PrintWindowState(p_).Font;
    QFont initial = font();
    // An empty family means that no font is set yet; the font dialog then starts from this
    // window's own font.
    if (!f.Family.empty()) {
      initial.setFamily(Q(f.Family));
      if (f.SizePt > 0) initial.setPointSizeF(f.SizePt);
      initial.setBold(f.Bold);
      initial.setItalic(f.Italic);
    }
    bool ok = false;
    const QFont chosen = QFontDialog::getFont(&ok, initial, this, "Czcionka");
    if (!ok) return;
    f.Family = chosen.family().toStdString();
    // Qt reports a size of -1 for a font given in pixels, so 10 points are taken instead.
    f.SizePt = chosen.pointSizeF() > 0 ? chosen.pointSizeF() : 10;
    f.Bold = chosen.bold();
    f.Italic = chosen.italic();
  });
  connect(all_, &QCheckBox::clicked, this, [this] { AllClicked(); });
  connect(contentItem_, &QButtonGroup::idClicked, this, [this] {
    if (!loading_) UpdateContentEnabling();
  });
  connect(ok_, &QPushButton::clicked, this, [this] { Execute(); });
  connect(close_, &QPushButton::clicked, this, [this] { close(); });
  // Only raises a flag; the job is not interrupted here and has to look at the flag itself.
  connect(cancel_, &QPushButton::clicked, this, [this] {
    if (running_) abortRequested_ = true;
  });
}

PrintWindow::~PrintWindow() {
  // A panel lent to another window is not among this window's children.
  if (panel_ && panel_->parent() != this) delete panel_;
}

// Brings the controls up to date before each showing. The open windows are read first, because
// Load chooses the preset and the visible parts from them, and Choice and Execute use the same
// snapshot later. The output is selected after loading.
void PrintWindow::Prepare(int requestedOutput) {
  requested_ = requestedOutput;
  windows_ = link_.OpenWindows ? link_.OpenWindows() : TPrintWindows{};
  Load();
  // FormActivate: the requested output, with its options.
  ++loading_;
  ui::qt::ShowItem(output_, OutputOnActivate(requested_));
  --loading_;
}

// Shows the panel inside another window while this dialog itself stays unshown. The dialog must
// live on, because the handlers of the panel's controls belong to it; its destructor deletes a
// lent panel.
QWidget& PrintWindow::LendPanel(QWidget* host, QPoint at) {
  Prepare(kOutputPrinter);
  panel_->setParent(host);
  // It covers what the host shows from there to its corner.
  panel_->setAutoFillBackground(true);
  panel_->move(at);
  // Comes after setParent and move, because the panel's size is worked out from its new host and
  // its position there.
  UpdateOutputControls();
  // Changing the parent hides a widget, so it has to be shown again.
  panel_->show();
  panel_->raise();
  return *panel_;
}

// Makes a check box tied to one stored setting, written as 1 or 0 on each click, and registers it
// for Load. The handler keeps the field pointer itself, so the name must live as long as the box;
// the callers pass string literals.
QCheckBox* PrintWindow::OptionBox(const char* name, const char* caption, const char* field, QWidget* parent) {
  auto* b = new QCheckBox(Q(caption), parent);
  b->setObjectName(name);
  optionBoxes_.emplace_back(b, field);
  connect(b, &QCheckBox::clicked, this, [this, field](bool on) {
    if (!loading_) Run([&] { WritePrintSetting(p_, field, on ? 1 : 0); });
  });
  return b;
}

// Makes radio buttons whose ids count from 0 in the order of the items, and the id is the value
// stored: "1.5 wiersza" writes 1 to A4. Changing the order would change the meaning of settings
// already stored. As in OptionBox, field must outlive the buttons.
QButtonGroup* PrintWindow::OptionRadio(QGroupBox* box, const char* field, std::initializer_list<const char*> items) {
  auto* v = new QVBoxLayout(box);
  auto* g = new QButtonGroup(box);
  int i = 0;
  for (const char* item : items) {
    auto* b = new QRadioButton(Q(item), box);
    b->setObjectName(box->objectName() + QString::number(i));
    g->addButton(b, i++);
    v->addWidget(b);
  }
  optionRadios_.emplace_back(g, field);
  connect(g, &QButtonGroup::idClicked, this, [this, field](int id) {
    if (!loading_) Run([&] { WritePrintSetting(p_, field, id); });
  });
  return g;
}

// Runs a command inside one session action. A SilentAbort ends the command without a message,
// after the scope has been unwound; other exceptions go on to the caller.
void PrintWindow::Run(const std::function<void()>& command) {
  try {
    tables::Session::ActionScope action(p_.Session);
    command();
  } catch (const tables::SilentAbort&) {
  }
}

void PrintWindow::ShowFor(int requestedOutput, QWidget* active) {
  Prepare(requestedOutput);
  UpdateOutputControls();
  adjustSize();

  // Over the main window under its tool bar, or centred over the window printed from.
  const QSize size = sizeHint();
  const QRect main = link_.MainWindowFrame ? link_.MainWindowFrame() : QRect();
  QPoint at;
  if (active && active != parentWidget()) {
    const QRect a = active->frameGeometry();
    at = QPoint(a.left() + (a.width() - size.width()) / 2, a.top() + (a.height() - size.height()) / 2);
  } else if (main.isValid()) {
    // Centred across only: a main window at 100 and 1200 wide puts a dialog 800 wide at 300. The
    // height comes from DockTop where that is set.
    at = QPoint(main.left() + (main.width() - size.width()) / 2, link_.DockTop ? link_.DockTop() : main.top());
  }
  move(at);
  show();
  raise();
  activateWindow();
}

// Fills the controls from the stored settings in a fixed order: the preset first completes the
// masks, then the boxes are ticked from the completed masks, and last the enabling is worked out
// from the item chosen.
void PrintWindow::Load() {
  ++loading_;
  scope_->Load();
  file_->setText(Q(PrintFileName(p_)));
  --loading_;

  // The preset ticks the page's box on show and stores its group's mask.
  const TContentPreset preset = PresetPrintContent(windows_);
  if (preset.Caption) setWindowTitle(Q(*preset.Caption));
  TPrintSettings s = ReadPrintSettings(p_);
  for (const auto& [group, bit] : preset.Check) {
    int& mask = s.D[static_cast<size_t>(group)];
    // A bit already set needs no write. Otherwise a mask of 4 with the preset bit 1 becomes 5,
    // both in the copy shown below and in the store.
    if (mask & bit) continue;
    mask |= bit;
    // The initialised captures are needed because C++17 does not let a lambda capture structured
    // bindings.
    Run([&, g = group, m = mask] { StoreGroupMask(p_, g, m); });
  }

  ++loading_;
  ui::qt::ShowItem(contentItem_, preset.Item);
  for (int g = 0; g < kContentGroups; ++g) {
    const auto& group = ContentGroups()[static_cast<size_t>(g)];
    for (size_t i = 0; i < group.Boxes.size(); ++i)
      boxes_[static_cast<size_t>(g)][i]->setChecked((s.D[static_cast<size_t>(g)] & group.Boxes[i].Bit) != 0);
  }
  // Runs parallel to names below: both lists need the same fields in the same order.
  const int fields[] = {s.A1, s.A2, s.A3, s.B1, s.B2, s.B3, s.B5};
  const char* names[] = {"A1", "A2", "A3", "B1", "B2", "B3", "B5"};
  for (auto& [box, field] : optionBoxes_)
    for (size_t i = 0; i < std::size(names); ++i)
      if (std::string_view(field) == names[i]) box->setChecked(fields[i] == 1);
  for (auto& [group, field] : optionRadios_) {
    const std::string_view f(field);
    // The last case stands for B4, the one other field the constructor gives to OptionRadio; a new
    // radio group needs its own case here.
    ui::qt::ShowItem(group, f == "A4" ? s.A4 : f == "A7" ? s.A7 : s.B4);
  }
  --loading_;
  all_->setChecked(false);
  // Called directly, since setChecked sends no clicked signal. It needs the content item selected
  // above, which decides the boxes that are enabled.
  AllClicked();

  // A statement window shown holds the scope; the descriptions print their own list.
  scope_->setVisible(ScopeShown(windows_));
  content_->setVisible(ContentShown(windows_, preset));
}

// Shows the options that belong to the chosen output and then fits the size. In its own window the
// dialog adjusts itself; a lent panel reaches to the host's lower right corner but stays at least
// as large as its hint. In a host 1000 wide, a panel at x = 40 with a hint of 700 becomes 960
// wide.
void PrintWindow::UpdateOutputControls() {
  const TOutputControls c = PrintOutputControls(output_->checkedId());
  printOptions_->setVisible(c.PrinterOptions);
  font_->setVisible(c.Font);
  textOptions_->setVisible(c.TextOptions);
  file_->setEnabled(c.FileName);
  fileLabel_->setEnabled(c.FileName);
  delimiterBox_->setEnabled(DelimiterEnabled(delimit_->isChecked()));
  if (QWidget* host = panel_->parentWidget(); host != this)
    panel_->resize(std::max(panel_->sizeHint().width(), host->width() - panel_->x()),
                   std::max(panel_->sizeHint().height(), host->height() - panel_->y()));
  else
    adjustSize();
}

// Disabling a box leaves its tick and the stored mask as they are, so the selection is still there
// when the group is enabled again.
void PrintWindow::UpdateContentEnabling() {
  const std::array<bool, kContentGroups> on = ContentBoxesEnabled(contentItem_->checkedId(), all_->isChecked());
  for (int g = 0; g < kContentGroups; ++g)
    for (QCheckBox* b : boxes_[static_cast<size_t>(g)]) b->setEnabled(on[static_cast<size_t>(g)]);
}

void PrintWindow::AllClicked() {
  // Every content group printed: no single one is chosen.
  if (all_->isChecked()) ui::qt::ShowItem(contentItem_, -1);
  // The items are enabled again here too when the box is cleared, which is why Load calls this
  // after unticking it.
  for (QAbstractButton* b : contentItem_->buttons()) b->setEnabled(ContentRadioEnabled(all_->isChecked()));
  UpdateContentEnabling();
}

// Rebuilds the group's whole mask from its boxes instead of changing one bit, so the stored value
// matches what the group shows.
void PrintWindow::ContentBoxClicked(int group) {
  if (loading_) return;
  std::vector<bool> checked;
  for (QCheckBox* b : boxes_[static_cast<size_t>(group)]) checked.push_back(b->isChecked());
  const int mask = GroupMask(group, checked);
  Run([&] { StoreGroupMask(p_, group, mask); });
}

// Gathers what a job needs into one value, or nothing when JobContentKind finds no content to
// print. The settings are read again from the program, because clicks since Load have been stored
// there and not in this window.
std::optional<PrintWindowChoice> PrintWindow::Choice() const {
  const std::optional<int> kind =
      JobContentKind(windows_.DescriptionsExists, contentItem_->checkedId(), all_->isChecked());
  if (!kind) return std::nullopt;
  const TPrintSettings s = ReadPrintSettings(p_);
  PrintWindowChoice c;
  // The button group gives -1 when no output is selected; the printer is then taken.
  c.Output = output_->checkedId() < 0 ? kOutputPrinter : output_->checkedId();
  c.ContentKind = *kind;
  c.Masks = FillPrintMasks(s.D, contentItem_->checkedId(), windows_);
  c.Settings = s;
  c.Font = PrintWindowState(p_).Font;
  c.FileName = file_->text().toStdString();
  return c;
}

void PrintWindow::Execute() {
  if (!link_.RunJob) return;
  const std::optional<PrintWindowChoice> choice = Choice();
  // Without a choice the window stays open, since closeAfter does not exist yet.
  if (!choice) return;
  // The job ends by closing the window, also when it fails.
  struct CloseAfter {
    PrintWindow* w;
    // Queued, so the close runs from the event loop after RunJob has returned or thrown, and not
    // in the middle of this method. closeEvent refuses while running_ is set, so the job must have
    // called SetPrinterRunning(false) by then.
    ~CloseAfter() { QMetaObject::invokeMethod(w, "close", Qt::QueuedConnection); }
  } closeAfter{this};
  link_.RunJob(*choice, windows_);
}

// Switches the window between setting up and printing. A repeated call with the same value does
// nothing, so the filter and the abort flag are touched only on a real change.
void PrintWindow::SetPrinterRunning(bool running) {
  if (running == running_) return;
  running_ = running;
  if (running) {
    // An abort asked for in an earlier run must not stop this one.
    abortRequested_ = false;
    // Installed on the application, the filter sees the events of other windows as well, not only
    // those of this dialog.
    qApp->installEventFilter(this);
  } else {
    qApp->removeEventFilter(this);
  }
  cancel_->setEnabled(running);
  close_->setEnabled(!running);
  ok_->setEnabled(!running && static_cast<bool>(link_.RunJob));
}

// Lets waiting events be handled, for up to 50 milliseconds, while a job keeps the thread busy.
// Outside a job it does nothing.
void PrintWindow::ProcessEvents() {
  if (running_) QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
}

bool PrintWindow::eventFilter(QObject* watched, QEvent* e) {
  if (!running_) return false;
  switch (e->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::Wheel:
    case QEvent::ShortcutOverride:
    case QEvent::Shortcut:
      // True swallows the event: mouse, wheel and key events pass only when their target is the
      // cancel button itself. Other kinds, such as painting, fall to the default case and go
      // through.
      return watched != cancel_;
    case QEvent::Close:
      // No window closes under the job (the program's end included).
      return watched->isWidgetType() && static_cast<QWidget*>(watched)->isWindow();
    default:
      return false;
  }
}

void PrintWindow::closeEvent(QCloseEvent* e) {
  // Refusing the close keeps this window alive for the job, as closing would also delete it.
  if (running_) {
    e->ignore();
    return;
  }
  // A lent panel leaves its host with the window.
  if (panel_ && panel_->parent() != this) panel_->hide();
  QDialog::closeEvent(e);
}

}  // namespace printing::qt
