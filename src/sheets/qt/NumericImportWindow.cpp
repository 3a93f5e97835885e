/*
 * Shows a two-page window for bringing in route and terrain points, and leaves the parsing and the
 * import itself to an ImportForm. User input goes from the widgets into the control registry or
 * straight to the form; registry changes come back through a listener to FollowControls, which
 * updates the bound widgets. The text page pairs a free text with a four-column work sheet that is
 * refilled from the form's rows, while the file page also edits column widths and row limits held
 * in the CONFIG cursor. Three flags keep these paths apart: following_ while widgets are set from
 * the registry, filling_ while the sheet is rebuilt, and inCommand_ while a command may open boxes
 * that take the activation away. The pages must be built before the listener and the first
 * FollowControls run, since building them registers the widgets to be followed.
 */
#include "sheets/qt/NumericImportWindow.h"

#include <QAbstractButton>
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QScrollBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <array>
#include <charconv>
#include <fstream>
#include <sstream>

#include "data/ControlNames.h"
#include "data/MainCursorSet.h"
#include "data/NumberText.h"
#include "data/Program.h"
#include "data/SettingsModules.h"
#include "platform/tables/Cursor.h"
#include "platform/text/CodePage.h"
#include "platform/ui/ShellServices.h"

namespace sheets::numeric {

namespace {

const auto& ui_ = ctl::FormGeoXY;

// The length is passed on explicitly because a string_view need not end in a null character.
QString Q(std::string_view s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }
std::string S(const QString& s) { return s.toStdString(); }

// The twelve width settings of CONFIG in column order.
constexpr std::array<const char*, kColumnCount> kWidthFields = {"X1", "X2", "X3", "X4",  "X5", "X6",
                                                                "X7", "X8", "X9", "X10", "G1", "G2"};

// Accepts a text only if all of it is one decimal integer: "12" and "-3" pass, while "", "12a",
// "+5" and " 5" give nullopt, as does a number too large for int64_t. Callers trim the text first,
// since from_chars does not skip spaces.
std::optional<int64_t> Integer(const std::string& t) {
  int64_t v = 0;
  const char* end = t.data() + t.size();
  const auto r = std::from_chars(t.data(), end, v);
  if (t.empty() || r.ec != std::errc() || r.ptr != end) return std::nullopt;
  return v;
}

}  // namespace

// The order matters here: the links are in place before the form's Create, the widgets exist
// before anything follows the registry, and the listener is in place before Create so that changes
// announced from there find their widgets.
NumericImportWindow::NumericImportWindow(data::Program& p, ImportFormLinks links, QWidget* parent)
    : QWidget(parent, Qt::Window), p_(p), form_(std::make_unique<ImportForm>(p)) {
  setObjectName(Q(ui_.Name));
  form_->Links = std::move(links);

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(4, 4, 4, 4);
  pages_ = new QTabWidget(this);
  pages_->setObjectName(Q(ui_.PageControl1.Name));
  pages_->addTab(BuildTextPage(), "Okno tekstowe");
  pages_->addTab(BuildFilePage(), "Plik XYZ, TXT");
  layout->addWidget(pages_);
  // Connected only after both pages are added, because adding the first tab already changes the
  // current index and would otherwise report a page change to the form.
  connect(pages_, &QTabWidget::currentChanged, this, [this](int page) {
    // A page set by FollowControls comes from the registry and must not be reported back to the
    // form as the user's choice.
    if (following_) return;
    form_->PageChanged(page);
    setWindowTitle(Q(form_->Caption()));
    if (page == 0) sheet_->setFocus();
    else if (auto* e = findChild<QLineEdit*>(Q(ui_.Edit1.Name))) e->setFocus();
  });

  listener_ = p_.Controls.AddListener(ctl::FormGeoXY.Window, [this](std::string_view window, std::string_view control) {
    if (window == ctl::FormGeoXY.Name) FollowControls(control);
  });
  form_->Create();
  // An empty control name means every bound widget, which brings the new widgets in line with the
  // state that Create left behind.
  FollowControls({});
  resize(560, 470);
}

// The listener's lambda holds this window's pointer, so it has to be removed before the window
// goes.
NumericImportWindow::~NumericImportWindow() { p_.Controls.RemoveListener(listener_); }

QWidget* NumericImportWindow::BuildTextPage() {
  auto* page = new QWidget(this);
  auto* grid = new QGridLayout(page);

  memo_ = new QPlainTextEdit(page);
  memo_->setObjectName(Q(ui_.Memo1.Name));
  memo_->setLineWrapMode(QPlainTextEdit::NoWrap);
  memo_->setToolTip("Separatory: X=,  Y=,  Z=,  PZ=");
  Bind(ui_.Memo1, memo_);
  // textChanged also fires when code sets the text. FollowControls is shut out by following_, but
  // AppendTextFile relies on this path to get its text stored and parsed. The registry is written
  // before the form is told, and the sheet is refilled last from the rows that result.
  connect(memo_, &QPlainTextEdit::textChanged, this, [this] {
    if (following_) return;
    p_.Controls.SetText(ui_.Memo1, S(memo_->toPlainText()));
    form_->TextChanged();
    FillWorkSheet();
  });
  grid->addWidget(memo_, 0, 0, 1, 2);

  sheet_ = new QTableWidget(1, 4, page);
  sheet_->setObjectName(Q(ui_.SGrid.Name));
  sheet_->setHorizontalHeaderLabels({"PZ", "X", "Y", "Z"});
  const int widths[] = {58, 90, 90, 60};
  for (int c = 0; c < 4; ++c) sheet_->setColumnWidth(c, widths[c]);
  sheet_->verticalHeader()->setDefaultSectionSize(20);
  // The title row is the only header: the four columns fit without a horizontal scroll.
  sheet_->verticalHeader()->hide();
  // The columns take 58 + 90 + 90 + 60 = 298 pixels; the vertical scroll bar and both frame edges
  // are added so that its appearance does not force a horizontal one.
  sheet_->setMinimumWidth(58 + 90 + 90 + 60 + sheet_->verticalScrollBar()->sizeHint().width() + 2 * sheet_->frameWidth());
  Bind(ui_.SGrid, sheet_);
  // The filter sees key presses before the table does, so the form can take over some of them.
  sheet_->installEventFilter(this);
  // cellChanged fires for items placed by code too; filling_ lets through only the edits that do
  // not come from FillWorkSheet.
  connect(sheet_, &QTableWidget::cellChanged, this, [this](int row, int column) {
    if (!filling_) form_->EditCell(static_cast<size_t>(row), column, S(sheet_->item(row, column)->text()));
  });
  grid->addWidget(sheet_, 1, 0, 3, 1);

  // Terrain points carry no names: the panel covers the name column while a terrain item is chosen.
  auto* panelPZ = new QLabel(sheet_->viewport());
  panelPZ->setObjectName(Q(ui_.PanelPZ.Name));
  panelPZ->setAutoFillBackground(true);
  // The panel is a child of the viewport, so it starts below the header. Its 58 pixels repeat the
  // width of the first column and must change together with it; the large height covers the column
  // however tall the sheet gets.
  panelPZ->setGeometry(0, 0, 58, 4000);
  Bind(ui_.PanelPZ, panelPZ);

  auto* side = new QVBoxLayout();
  auto* separator = new QCheckBox("Z separatorem", page);
  separator->setObjectName(Q(ui_.CBSeparator.Name));
  Bind(ui_.CBSeparator, separator);
  auto* sep = new QLineEdit(page);
  sep->setObjectName(Q(ui_.EditSep.Name));
  sep->setMaximumWidth(40);
  Bind(ui_.EditSep, sep);
  // Both separator controls change how the same text is read, so each stores its own value first
  // and then has the text parsed again. The lambda is copied into the connections because this
  // local ends with the function.
  auto reparse = [this] {
    form_->TextChanged();
    FillWorkSheet();
  };
  // clicked is emitted for the user's action but not for setChecked, so FollowControls can set the
  // box without starting a new parse.
  connect(separator, &QCheckBox::clicked, this, [this, reparse](bool on) {
    p_.Controls.SetChecked(ui_.CBSeparator, on);
    reparse();
  });
  connect(sep, &QLineEdit::textEdited, this, [this, reparse](const QString& t) {
    p_.Controls.SetText(ui_.EditSep, S(t));
    reparse();
  });
  auto* sepRow = new QHBoxLayout();
  sepRow->addWidget(separator);
  sepRow->addWidget(sep);
  sepRow->addStretch(1);
  side->addLayout(sepRow);

  auto* kind = new QGroupBox("Punkty", page);
  kind->setObjectName(Q(ui_.RGTrasaTeren.Name));
  auto* kindRow = new QHBoxLayout(kind);
  // Button ids are given in list order from 0, so "Trasa" is 0, "RTi" 1 and "RTp" 2. They serve as
  // the item index both for PointsChosen and when FollowControls looks a button up, so reordering
  // the texts changes their meaning.
  pointsKind_ = new QButtonGroup(this);
  int id = 0;
  for (const char* item : {"Trasa", "RTi", "RTp"}) {
    auto* r = new QRadioButton(item, kind);
    kindRow->addWidget(r);
    pointsKind_->addButton(r, id++);
  }
  connect(pointsKind_, &QButtonGroup::idClicked, this, [this](int item) { form_->PointsChosen(item); });
  side->addWidget(kind);

  // Creates a button, binds it to its registry entry and puts it in the side column, so the order
  // of the calls below is the order on screen.
  auto button = [&](ui::ControlId c, const char* text) {
    auto* b = new QPushButton(text, page);
    b->setObjectName(Q(c.Name));
    Bind(c, b);
    side->addWidget(b);
    return b;
  };
  // The sheet is refilled after the command because the form works on its own rows and the table
  // holds only a copy of them.
  connect(button(ui_.BBSprawdz, "Kontrola nazw PZ"), &QPushButton::clicked, this, [this] {
    Command([this] { form_->CheckNames(); });
    FillWorkSheet();
  });
  connect(button(ui_.BBWstaw, "Wstaw do profilu"), &QPushButton::clicked, this, [this] {
    Command([this] { form_->Insert(); });
    FillWorkSheet();
  });
  connect(button(ui_.BBKasuj, "Usuń zawartość okna"), &QPushButton::clicked, this, [this] {
    form_->ClearText();
    FillWorkSheet();
  });
  auto* fromFile = button(ui_.BBPlikTxt, "Odczyt z pliku");
  fromFile->setToolTip("Szablon: Ozn. spacje, X, spacje, Y, spacje, Z");
  connect(fromFile, &QPushButton::clicked, this, [this] { AppendTextFile(); });
  side->addStretch(1);
  grid->addLayout(side, 1, 1, 3, 1);
  grid->setRowStretch(0, 2);
  grid->setRowStretch(1, 3);
  return page;
}

// Builds an up/down pair that acts on the registry entry named by edit, not on a line edit. The
// form's StepName gets the direction, so one builder serves both file names and the section start
// text.
QWidget* NumericImportWindow::Arrows(ui::ControlId edit, ui::ControlId arrows) {
  auto* box = new QWidget(this);
  box->setObjectName(Q(arrows.Name));
  auto* col = new QVBoxLayout(box);
  col->setContentsMargins(0, 0, 0, 0);
  col->setSpacing(0);
  for (bool up : {true, false}) {
    auto* b = new QToolButton(box);
    b->setObjectName(Q(arrows.Name) + (up ? "Up" : "Down"));
    b->setArrowType(up ? Qt::UpArrow : Qt::DownArrow);
    b->setFixedSize(16, 11);
    col->addWidget(b);
    connect(b, &QToolButton::clicked, this, [this, edit, up] { form_->StepName(edit, up); });
  }
  return box;
}

QWidget* NumericImportWindow::BuildFilePage() {
  auto* page = new QWidget(this);
  auto* v = new QVBoxLayout(page);

  auto* dirRow = new QHBoxLayout();
  auto* katalog = new QPushButton("Katalog:", page);
  katalog->setObjectName(Q(ui_.BBKatalog.Name));
  Bind(ui_.BBKatalog, katalog);
  auto* dir = new QLabel(page);
  dir->setObjectName(Q(ui_.LabelDirPlan.Name));
  Bind(ui_.LabelDirPlan, dir);
  dirRow->addWidget(katalog);
  dirRow->addWidget(dir, 1);
  v->addLayout(dirRow);

  auto* files = new QGridLayout();
  // Builds one line of the file grid. The outer lambda captures by reference and is used only
  // inside this function, while the connections copy editId and terrain because they outlive it.
  auto fileRow = [&](int row, const char* title, ui::ControlId editId, ui::ControlId arrowsId, ui::ControlId browseId,
                     bool terrain) {
    files->addWidget(new QLabel(title, page), row, 0);
    auto* e = new QLineEdit(page);
    e->setObjectName(Q(editId.Name));
    Bind(editId, e);
    connect(e, &QLineEdit::textEdited, this, [this, editId](const QString& t) { p_.Controls.SetText(editId, S(t)); });
    files->addWidget(e, row, 1);
    files->addWidget(Arrows(editId, arrowsId), row, 2);
    auto* b = new QPushButton("Przeglądaj", page);
    b->setObjectName(Q(browseId.Name));
    connect(b, &QPushButton::clicked, this, [this, terrain] { ChooseFile(terrain); });
    files->addWidget(b, row, 3);
  };
  fileRow(0, "Plik punktów trasy (*.xyz)", ui_.Edit1, ui_.UpDown1, ui_.BBPlik1, false);
  fileRow(1, "Plik punktów terenu (*.txt)", ui_.Edit2, ui_.UpDown2, ui_.BBPlik2, true);
  v->addLayout(files);

  v->addWidget(new QLabel("FORMAT PLIKU TEKSTOWEGO:", page));
  v->addWidget(new QLabel("Liczba znaków (szerokość pola):", page));
  widths_ = new QTableWidget(1, kColumnCount, page);
  widths_->setObjectName(Q(ui_.DBGrid1.Name));
  QStringList titles;
  for (int c = 0; c < kColumnCount; ++c) titles << Q(ColumnTitle(c));
  widths_->setHorizontalHeaderLabels(titles);
  widths_->verticalHeader()->hide();
  widths_->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
  widths_->setFixedHeight(widths_->horizontalHeader()->sizeHint().height() + 26);
  // Reports edits of the one row of widths. Code that fills the cells has to block this table's
  // signals, as ReadWidths does, or each cell set would be written back to CONFIG.
  connect(widths_, &QTableWidget::cellChanged, this, &NumericImportWindow::WidthEdited);
  v->addWidget(widths_);
  v->addWidget(new QLabel("Liczba 0 oznacza pominięcie pola", page));

  auto* rows = new QWidget(page);
  rows->setObjectName(Q(ui_.PanelWiersz.Name));
  Bind(ui_.PanelWiersz, rows);
  auto* rowsLayout = new QHBoxLayout(rows);
  rowsLayout->setContentsMargins(0, 0, 0, 0);
  firstRow_ = new QLineEdit(rows);
  firstRow_->setObjectName(Q(ui_.DBEdit1.Name));
  lastRow_ = new QLineEdit(rows);
  lastRow_->setObjectName(Q(ui_.DBEdit2.Name));
  Bind(ui_.DBEdit2, lastRow_);
  for (QLineEdit* e : {firstRow_, lastRow_}) e->setMaximumWidth(70);
  auto* label2 = new QLabel(rows);
  label2->setObjectName(Q(ui_.Label2.Name));
  Bind(ui_.Label2, label2);
  rowsLayout->addWidget(new QLabel("Od wiersza:", rows));
  rowsLayout->addWidget(firstRow_);
  rowsLayout->addWidget(new QLabel("Do wiersza:", rows));
  rowsLayout->addWidget(lastRow_);
  rowsLayout->addWidget(label2, 1);
  // editingFinished comes on Enter or on loss of focus, so a limit is checked and stored once as a
  // whole and not after each keystroke.
  connect(firstRow_, &QLineEdit::editingFinished, this, [this] { RowLimitEdited("B9", firstRow_); });
  connect(lastRow_, &QLineEdit::editingFinished, this, [this] { RowLimitEdited("B10", lastRow_); });
  v->addWidget(rows);

  auto* startRow = new QHBoxLayout();
  startRow->addWidget(new QLabel("Wiersz 0 w miejscu wystąpienia tekstu:", page));
  auto* start = new QLineEdit(page);
  start->setObjectName(Q(ui_.EditStart.Name));
  Bind(ui_.EditStart, start);
  connect(start, &QLineEdit::textEdited, this, [this](const QString& t) {
    p_.Controls.SetText(ui_.EditStart, S(t));
    form_->SectionChanged();
  });
  startRow->addWidget(start, 1);
  startRow->addWidget(Arrows(ui_.EditStart, ui_.UpDown3));
  v->addLayout(startRow);

  auto* terrain = new QGroupBox(page);
  terrain->setObjectName(Q(ui_.RGPunkty.Name));
  auto* terrainRow = new QHBoxLayout(terrain);
  // The ids follow the list order, 0 for removing the existing points and 1 for adding to them,
  // and are stored unchanged as the item index of the registry entry.
  terrainMode_ = new QButtonGroup(this);
  int id = 0;
  for (const char* item : {"Usuń dotychczasowe", "Dodaj do istniejących"}) {
    auto* r = new QRadioButton(item, terrain);
    terrainRow->addWidget(r);
    terrainMode_->addButton(r, id++);
  }
  connect(terrainMode_, &QButtonGroup::idClicked, this,
          [this](int item) { p_.Controls.SetItemIndex(ui_.RGPunkty, item); });
  v->addWidget(terrain);

  auto* run = new QHBoxLayout();
  auto* exportBox = new QCheckBox("Zapis do pliku", page);
  exportBox->setObjectName(Q(ui_.CBExport.Name));
  Bind(ui_.CBExport, exportBox);
  connect(exportBox, &QCheckBox::clicked, this, [this](bool on) { form_->ExportClicked(on); });
  auto* execute = new QPushButton(page);
  execute->setObjectName(Q(ui_.BBWykonaj.Name));
  Bind(ui_.BBWykonaj, execute);
  // Runs inside Command so that a box opened during the import does not make changeEvent hide the
  // window.
  connect(execute, &QPushButton::clicked, this, [this] { Command([this] { form_->Execute(); }); });
  auto* batch = new QPushButton("Według szablonu", page);
  batch->setObjectName(Q(ui_.SBAllinone.Name));
  Bind(ui_.SBAllinone, batch);
  connect(batch, &QPushButton::clicked, this, [this] { Command([this] { form_->RunTemplate(); }); });
  run->addWidget(exportBox);
  run->addWidget(execute);
  run->addWidget(batch);
  run->addStretch(1);
  v->addLayout(run);

  auto* info = new QLabel(page);
  info->setObjectName(Q(ui_.LabelInfo.Name));
  info->setWordWrap(true);
  Bind(ui_.LabelInfo, info);
  v->addWidget(info);
  v->addStretch(1);
  return page;
}

// Subtracting the window's own centre from the screen's gives the top left corner. On a 1920 x
// 1040 area at the origin, a 560 x 470 window gets (959, 519) - (279, 234) = (680, 285).
void NumericImportWindow::ShowCentred() {
  if (const QScreen* s = QApplication::primaryScreen()) move(s->availableGeometry().center() - rect().center());
  show();
  raise();
  activateWindow();
}

// The window is hidden and shown again during its life, so the form is told, and the CONFIG values
// and the caption are read anew, at each showing.
void NumericImportWindow::showEvent(QShowEvent* e) {
  QWidget::showEvent(e);
  form_->Show();
  ReadWidths();
  setWindowTitle(Q(form_->Caption()));
}

// A loss of activation hides the window unless a command is running or a modal widget is open.
// Without inCommand_, a dialog that is not a Qt modal widget would make the window vanish in the
// middle of its own command.
void NumericImportWindow::changeEvent(QEvent* e) {
  QWidget::changeEvent(e);
  // Leaving the window closes it, but not for the boxes and dialogs of its own commands.
  if (e->type() == QEvent::ActivationChange && isVisible() && !isActiveWindow() && !inCommand_ &&
      !QApplication::activeModalWidget())
    hide();
}

// Translates a key press on the work sheet into the form's terms. Returning false leaves the key
// to the table's normal handling; true swallows it once the form has used it.
bool NumericImportWindow::eventFilter(QObject* watched, QEvent* e) {
  if (watched != sheet_ || e->type() != QEvent::KeyPress) return QWidget::eventFilter(watched, e);
  const auto* k = static_cast<QKeyEvent*>(e);
  const int code = k->key();
  using Key = ImportForm::SheetKey;
  const bool ctrl = k->modifiers().testFlag(Qt::ControlModifier);
  // A key counts as a character when its code lies between Key_0 and Key_Z and Ctrl is up. Ctrl
  // combinations go through as Other together with the ctrl flag, so the form can still tell them
  // apart.
  const Key key = code == Qt::Key_Down       ? Key::Down
                  : code == Qt::Key_PageDown ? Key::PageDown
                  : code >= Qt::Key_0 && code <= Qt::Key_Z && !ctrl ? Key::Character
                                                                    : Key::Other;
  const int row = sheet_->currentRow(), column = sheet_->currentColumn();
  // The table reports -1 when it has no current cell; this must be caught before the row is cast
  // to an unsigned type.
  if (row < 0 || column < 0) return false;
  const ImportForm::SheetMove move = form_->SheetKeyDown(static_cast<size_t>(row), column, key, ctrl);
  if (!move.Used) return false;
  // The refill comes first because the target may be a row that the form has just added, which the
  // table does not have until its row count is set again.
  FillWorkSheet();
  sheet_->setCurrentCell(static_cast<int>(move.Row), move.Column);
  return true;
}

template <typename F>
void NumericImportWindow::Command(F&& f) {
  // The former value is kept and put back, so a command started within another one does not clear
  // the flag while the outer one still runs.
  const bool was = std::exchange(inCommand_, true);
  f();
  inCommand_ = was;
}

// Copies registry state into the bound widgets: all of them for an empty name, otherwise those
// with that name. Line edits and the memo are set only when their text differs, since setting it
// again would move the cursor while the user types. A push button keeps its built-in caption when
// the registry text is empty.
void NumericImportWindow::FollowControls(std::string_view control) {
  // Set for the whole update so that the memo and page handlers ignore the signals it causes; the
  // former value returns at the end, which keeps nested notifications guarded.
  const bool was = std::exchange(following_, true);
  ui::Controls& c = p_.Controls;
  for (const auto& [id, w] : bound_) {
    if (!control.empty() && control != id.Name) continue;
    w->setEnabled(c.Enabled(id));
    w->setVisible(c.Visible(id));
    const QString text = Q(c.Text(id));
    if (auto* l = qobject_cast<QLabel*>(w); l && id.Name == ui_.LabelDirPlan.Name) {
      // A long folder keeps both ends in sight; the whole path is the tip.
      l->setText(l->fontMetrics().elidedText(text, Qt::ElideMiddle, 480));
      l->setToolTip(text);
    } else if (l && id.Name != ui_.PanelPZ.Name) {
      l->setText(text);
    }
    else if (auto* e = qobject_cast<QLineEdit*>(w); e && e->text() != text) e->setText(text);
    else if (auto* m = qobject_cast<QPlainTextEdit*>(w); m && m->toPlainText() != text) m->setPlainText(text);
    else if (auto* b = qobject_cast<QCheckBox*>(w)) b->setChecked(c.Checked(id));
    else if (auto* b = qobject_cast<QPushButton*>(w); b && !text.isEmpty()) b->setText(text);
  }
  // Radio groups are not in bound_, so they are handled apart. An index without a button, such as
  // -1, gives a null pointer and leaves the choice as it is; setChecked does not emit idClicked,
  // so nothing goes back to the form.
  if (control.empty() || control == ui_.RGTrasaTeren.Name)
    if (QAbstractButton* b = pointsKind_->button(c.ItemIndex(ui_.RGTrasaTeren))) b->setChecked(true);
  if (control.empty() || control == ui_.RGPunkty.Name)
    if (QAbstractButton* b = terrainMode_->button(c.ItemIndex(ui_.RGPunkty))) b->setChecked(true);
  if (control.empty() || control == ui_.PageControl1.Name) {
    // Any index other than 1 shows the text page, so an unset index of -1 is harmless.
    const int page = c.ItemIndex(ui_.PageControl1) == 1 ? 1 : 0;
    if (pages_->currentIndex() != page) pages_->setCurrentIndex(page);
    // The page handler returns early while following_ is set, so the caption has to be renewed
    // here.
    setWindowTitle(Q(form_->Caption()));
  }
  following_ = was;
}

// Rebuilds the table from the form's rows, which are the real data. Anything that changes those
// rows has to be followed by this call, or the table shows old values and edits land on rows that
// no longer match.
void NumericImportWindow::FillWorkSheet() {
  const bool was = std::exchange(filling_, true);
  const auto& rows = form_->Sheet().Rows;
  // The title row and at least one row, as an empty work sheet has.
  sheet_->setRowCount(std::max<int>(1, static_cast<int>(rows.size())));
  sheet_->clearContents();
  for (int r = 0; r < static_cast<int>(rows.size()); ++r) {
    const WorkRow& w = rows[static_cast<size_t>(r)];
    int c = 0;
    for (const std::string* t : {&w.Name, &w.X, &w.Y, &w.Z}) {
      // The table takes ownership of each item and deletes the one it replaces.
      auto* item = new QTableWidgetItem(Q(*t));
      if (c > 0) item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
      sheet_->setItem(r, c++, item);
    }
  }
  filling_ = was;
}

void NumericImportWindow::ReadWidths() {
  tables::Cursor& config = p_.DMC->Config;
  // Without the blocker each setItem would emit cellChanged, and WidthEdited would write the value
  // just read back to CONFIG.
  const QSignalBlocker quiet(widths_);
  for (int c = 0; c < kColumnCount; ++c)
    widths_->setItem(0, c,
                     new QTableWidgetItem(QString::number(config.FieldByName(kWidthFields[static_cast<size_t>(c)]).AsInteger())));
  firstRow_->setText(QString::number(config.FieldByName("B9").AsInteger()));
  lastRow_->setText(QString::number(config.FieldByName("B10").AsInteger()));
}

// Stores a width typed by the user if it is a whole number from -kMaxColumnWidth to
// kMaxColumnWidth, then shows the setting again in either case. " 8 " is trimmed and shown as 8,
// whereas "8a" leaves the setting alone and the cell returns to its old number.
void NumericImportWindow::WidthEdited(int row, int column) {
  if (row != 0 || column < 0 || column >= kColumnCount) return;
  tables::Cursor& config = p_.DMC->Config;
  const char* name = kWidthFields[static_cast<size_t>(column)];
  const auto v = Integer(S(widths_->item(0, column)->text().trimmed()));
  if (v && *v >= -kMaxColumnWidth && *v <= kMaxColumnWidth) {
    config.Edit();
    config.FieldByName(name).SetFloat(static_cast<double>(*v));
    config.Post();
  }
  // A typing error is not kept: the cell shows the setting again.
  const QSignalBlocker quiet(widths_);
  widths_->item(0, column)->setText(QString::number(config.FieldByName(name).AsInteger()));
}

// Stores a row limit from 0 to 2,000,000,000, a bound that still fits a signed 32-bit integer. Bad
// input is dropped and the field shows the stored value again; setText does not emit
// editingFinished, so no blocker is needed.
void NumericImportWindow::RowLimitEdited(const char* field, QLineEdit* edit) {
  tables::Cursor& config = p_.DMC->Config;
  if (const auto v = Integer(S(edit->text().trimmed())); v && *v >= 0 && *v <= 2'000'000'000) {
    config.Edit();
    config.FieldByName(field).SetFloat(static_cast<double>(*v));
    config.Post();
  }
  edit->setText(QString::number(config.FieldByName(field).AsInteger()));
}

void NumericImportWindow::ChooseFile(bool terrain) {
  // The folder link is optional; without it the dialog gets an empty path.
  const auto folder = form_->Links.RoutesFolder ? form_->Links.RoutesFolder() : std::filesystem::path();
  std::optional<std::filesystem::path> chosen;
  // Command returns nothing, so the result goes into a variable captured by reference. It stays
  // empty when no file is chosen, and the method then changes nothing.
  Command([&] {
    chosen = ui::Shell().AskOpenFile("Export / Import trasy",
                                     terrain ? "Pliki punktów terenu (XYZ)|*.txt" : "Pliki współrzędnych (XYZ)|*.xyz",
                                     folder);
  });
  if (!chosen) return;
  // Only the bare file name is kept, without folder or extension, and it goes to the registry
  // entry rather than to the line edit.
  p_.Controls.SetText(terrain ? ui_.Edit2 : ui_.Edit1, ::FileNameWithoutExt(chosen->string()));
}

// Adds a file's content after the text already in the memo. A cancelled dialog or a file that
// cannot be opened leaves the memo as it was.
void NumericImportWindow::AppendTextFile() {
  const auto folder = form_->Links.RoutesFolder ? form_->Links.RoutesFolder() : std::filesystem::path();
  std::optional<std::filesystem::path> chosen;
  Command([&] { chosen = ui::Shell().AskOpenFile("Export / Import trasy", "Pliki punktów trasy (XYZ)|*.txt", folder); });
  if (!chosen) return;
  // Binary mode hands over the bytes unchanged, so line ends and code page are dealt with after
  // reading.
  std::ifstream in(ui::WithDefaultExtension(*chosen, "txt"), std::ios::binary);
  if (!in) return;
  std::stringstream bytes;
  bytes << in.rdbuf();
  // The listings come from Windows programs: code page 1250.
  QString text = memo_->toPlainText();
  // Keeps the file's first line from joining the last one present: "X=1" followed by a file
  // starting with "X=2" becomes two lines, not "X=1X=2".
  if (!text.isEmpty() && !text.endsWith('\n')) text += '\n';
  // Setting the text fires textChanged, whose handler stores it, has it parsed and refills the
  // sheet, so nothing more is called here.
  memo_->setPlainText(text + Q(text::Cp1250ToUtf8(bytes.str())));
}

}  // namespace sheets::numeric
