// The sheet window's editor panel ("PanelEdycja").
#include "editor/qt/EditorPanelWidget.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QTableWidget>
#include <QVBoxLayout>

#include "platform/qt/CellPainterDelegate.h"
#include "platform/qt/ControlBinder.h"

namespace editor::qt {

namespace {
// Captions hold Polish letters as UTF-8, so texts are converted through these two and not left to
// an implicit conversion.
QString Q(const char* s) { return QString::fromUtf8(s); }
QString Q(const std::string& s) { return QString::fromStdString(s); }
using E = TEditOperation;
}  // namespace

// Fills the box with one radio button per item and returns their group, which the box owns. Each
// button is named after the box with its index added, such as RGTabela0.
QButtonGroup* EditorPanelWidget::Radios(QGroupBox* box, const char* name, const std::vector<const char*>& items,
                                        bool vertical) {
  box->setObjectName(Q(name));
  QBoxLayout* l = vertical ? static_cast<QBoxLayout*>(new QVBoxLayout(box)) : new QHBoxLayout(box);
  l->setContentsMargins(4, 2, 4, 2);
  l->setSpacing(1);
  auto* group = new QButtonGroup(box);
  for (size_t i = 0; i < items.size(); ++i) {
    auto* b = new QRadioButton(Q(items[i]), box);
    b->setObjectName(Q(name) + QString::number(i));
    // The id is the item's index. ReadInto turns it back into the state's table, data field or
    // terrain level and ShowState looks buttons up by it, so the order of the items must match
    // those values.
    group->addButton(b, int(i));
    l->addWidget(b);
  }
  return group;
}

// Makes a checkable button of an exclusive group: pressing one releases the others. It gets no id
// of its own choosing, so Qt assigns a negative one below -1, and callers compare buttons or ask
// the group.
QPushButton* EditorPanelWidget::Button(const char* name, const char* caption, QButtonGroup* group) {
  auto* b = new QPushButton(Q(caption), this);
  b->setObjectName(Q(name));
  b->setCheckable(true);
  // Without focus on click, the keyboard stays in the entry field or the grid cell in use.
  b->setFocusPolicy(Qt::NoFocus);
  group->addButton(b);
  return b;
}

// Builds every control once for both kinds of window; ShowPanel later decides what is visible and
// enabled. The signals are connected last, after the initial state is set.
EditorPanelWidget::EditorPanelWidget(bool plan, QWidget* parent) : QFrame(parent), plan_(plan) {
  setObjectName("PanelEdycja");
  setFrameStyle(QFrame::Panel | QFrame::Raised);
  setAutoFillBackground(true);
  auto* v = new QVBoxLayout(this);
  v->setContentsMargins(4, 4, 4, 4);
  v->setSpacing(3);

  auto* tableBox = new QGroupBox(this);
  // The first two tables are named as each window edits them: the plan's route and extra terrain,
  // the profile's network and terrain.
  table_ = Radios(tableBox, "RGTabela",
                  {plan ? "Tr&asa" : "S&ieć", plan ? "Tere&n dod." : "Tere&n", "&Uzbrojenie", "&Armatura", "&Elementy"},
                  true);
  v->addWidget(tableBox);

  // The library of the table's types, with the thin strip under its button that acts as it.
  panelB1_ = new QWidget(this);
  panelB1_->setObjectName("PanelB1");
  auto* b1 = new QVBoxLayout(panelB1_);
  b1->setContentsMargins(0, 0, 0, 0);
  b1->setSpacing(0);
  library_ = new QPushButton(Q("Biblioteka"), panelB1_);
  library_->setObjectName("SBBiblioteka1");
  library_->setFocusPolicy(Qt::NoFocus);
  libraryStrip_ = new QFrame(panelB1_);
  libraryStrip_->setObjectName("PanelBiblioteka1");
  static_cast<QFrame*>(libraryStrip_)->setFrameStyle(QFrame::Panel | QFrame::Raised);
  libraryStrip_->setFixedHeight(6);
  // A plain frame has no click signal, so its mouse release is caught in eventFilter.
  libraryStrip_->installEventFilter(this);
  b1->addWidget(library_);
  b1->addWidget(libraryStrip_);
  v->addWidget(panelB1_);

  // "&1. Edycja" / "&2. Dodaj".
  addEdit_ = new QButtonGroup(this);
  auto* modes = new QHBoxLayout();
  edycja_ = Button("SBEdycja", "&1. Edycja", addEdit_);
  dodaj_ = Button("SBDodaj", "&2. Dodaj", addEdit_);
  modes->addWidget(edycja_);
  modes->addWidget(dodaj_);
  v->addLayout(modes);

  // The change operations.
  panelButton_ = new QWidget(this);
  panelButton_->setObjectName("PanelButton");
  operations_ = new QButtonGroup(this);
  auto* ops = new QVBoxLayout(panelButton_);
  ops->setContentsMargins(0, 0, 0, 0);
  ops->setSpacing(1);
  lokalizacja_ = Button("SBLokalizacja", "&Lokalizacja", operations_);
  rzedna_ = Button("SBRzedna", "&Rzędna", operations_);
  dostosuj_ = Button("SBDostosuj", "Dostosowanie opisu", operations_);
  inne_ = Button("SBInne", "Dane (&i)", operations_);
  for (QPushButton* b : {lokalizacja_, rzedna_, dostosuj_, inne_}) {
    // As children of panelButton_ the four buttons are shown and hidden together with it in
    // ShowPanel.
    b->setParent(panelButton_);
    ops->addWidget(b);
  }
  v->addWidget(panelButton_);

  rgInne_ = new QGroupBox(this);
  // These captions are only the initial ones: ShowPanel replaces all six by index, so the number
  // of items and the panel's captions must agree.
  dataFields_ = Radios(rgInne_, "RGInne", {"Mb", "Status", "Ozn", "Wymiar", "Opis1", "Opis2"}, true);
  v->addWidget(rgInne_);

  ok1_ = new QCheckBox(Q("bez wyszukiwania"), this);
  ok1_->setObjectName("CBOK1");
  v->addWidget(ok1_);
  levelFromPointer_ = new QCheckBox(Q("Rzędna z ekranu"), this);
  levelFromPointer_->setObjectName("CBRzedna");
  v->addWidget(levelFromPointer_);
  rgRzedne_ = new QGroupBox(this);
  terrainLevel_ = Radios(rgRzedne_, "RGRzedne", {"istn.", "proj."}, false);
  v->addWidget(rgRzedne_);
  panelPrzesun_ = new QWidget(this);
  panelPrzesun_->setObjectName("PanelPrzesun");
  auto* przesun = new QHBoxLayout(panelPrzesun_);
  przesun->setContentsMargins(0, 0, 0, 0);
  moveFollowing_ = new QCheckBox(Q("Przesuń pozostałe"), panelPrzesun_);
  moveFollowing_->setObjectName("CBPrzesun");
  // On from the start. ReadInto and ShowState do not carry this box; its value is read through
  // MoveFollowing.
  moveFollowing_->setChecked(true);
  przesun->addWidget(moveFollowing_);
  v->addWidget(panelPrzesun_);

  // The rounding: the switch here, its steps in the window's top panel.
  gbZaokr_ = new QGroupBox(this);
  gbZaokr_->setObjectName("GBZaokrEdycja");
  auto* zaokr = new QVBoxLayout(gbZaokr_);
  zaokr->setContentsMargins(4, 2, 4, 2);
  rounding_ = new QCheckBox(Q("&Wskazanie zaokrąglone"), gbZaokr_);
  rounding_->setObjectName("CBZaokr");
  zaokr->addWidget(rounding_);
  v->addWidget(gbZaokr_);
  azimuth_ = new QLabel(Q("---"), this);
  azimuth_->setObjectName("LabelAzymut");
  v->addWidget(azimuth_);

  auto* panelInfo = new QFrame(this);
  panelInfo->setObjectName("PanelInfo");
  panelInfo->setFrameStyle(QFrame::Panel | QFrame::Sunken);
  auto* infoRow = new QHBoxLayout(panelInfo);
  infoRow->setContentsMargins(3, 2, 3, 2);
  info_ = new QLabel(Q("---"), panelInfo);
  info_->setObjectName("LabelInfo");
  info_->setWordWrap(true);
  infoRow->addWidget(info_);
  v->addWidget(panelInfo);

  // The entry panel.
  panelEdit_ = new QFrame(this);
  panelEdit_->setObjectName("PanelEdit");
  auto* entry = new QGridLayout(panelEdit_);
  entry->setContentsMargins(0, 0, 0, 0);
  caption_ = new QLabel(Q("Kąt ="), panelEdit_);
  caption_->setObjectName("Lbl1");
  value_ = new QLabel(Q("---"), panelEdit_);
  value_->setObjectName("LabelEdit");
  edit_ = new QLineEdit(panelEdit_);
  edit_->setObjectName("Edit_1");
  // The filter catches Return in the field before the line edit handles it.
  edit_->installEventFilter(this);
  ok_ = new QPushButton(Q("OK"), panelEdit_);
  ok_->setObjectName("BBOK1");
  // Disabled until ShowPlacement brings a placement with ConfirmEnabled set.
  ok_->setEnabled(false);
  ok_->setFocusPolicy(Qt::NoFocus);
  entry->addWidget(caption_, 0, 0);
  entry->addWidget(value_, 0, 1);
  entry->addWidget(edit_, 1, 0, 1, 2);
  entry->addWidget(ok_, 2, 0, 1, 2);
  v->addWidget(panelEdit_);

  // The placement grids.
  panelDodaj_ = new QWidget(this);
  panelDodaj_->setObjectName("PanelDodaj1");
  auto* dodaj = new QVBoxLayout(panelDodaj_);
  dodaj->setContentsMargins(0, 0, 0, 0);
  // Builds a grid of two rows, headers in row 0 and values in row 1. Every cell gets its item
  // here, because FillGrid, ReadGrids and SetGridCell use the items without a null test.
  auto grid = [this](QGroupBox* box, const char* name, int columns, bool itemGrid) {
    auto* l = new QVBoxLayout(box);
    l->setContentsMargins(2, 2, 2, 2);
    auto* g = new QTableWidget(2, columns, box);
    g->setObjectName(Q(name));
    g->horizontalHeader()->hide();
    g->verticalHeader()->hide();
    g->horizontalHeader()->setDefaultSectionSize(56);
    g->verticalHeader()->setDefaultSectionSize(22);
    // Room for both rows and the horizontal scroll bar, which is needed since nine columns of 56
    // pixels take 504. With a scroll bar 16 high the grid is 2 * 22 + 16 + 4 = 64 pixels.
    g->setFixedHeight(2 * 22 + g->horizontalScrollBar()->sizeHint().height() + 4);
    g->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    for (int c = 0; c < columns; ++c) {
      auto* head = new QTableWidgetItem();
      // Enabled only: a header cell can be neither selected nor edited.
      head->setFlags(Qt::ItemIsEnabled);
      g->setItem(0, c, head);
      g->setItem(1, c, new QTableWidgetItem());
    }
    // Row 1 is painted by the rules of its columns; the headers as the grid draws them.
    g->setItemDelegate(new qtgrid::ItemLookDelegate(
        [this, itemGrid](const QModelIndex& index, const ui::CellState& state) {
          // The focused cell is passed on as the selected one. Row 0 returns an unset look, which
          // leaves its painting to the grid.
          return index.row() == 1 ? GridCellLook(itemGrid, index.column(), state.focused) : ui::CellLook{};
        },
        g));
    l->addWidget(g);
    return g;
  };
  gbTrasa_ = new QGroupBox(panelDodaj_);
  gbTrasa_->setObjectName("GBTrasa");
  // The column counts are those of the TPlacementGrid arrays, and FillGrid and ReadGrids index
  // both with the same constants.
  grid1_ = grid(gbTrasa_, "SGrid1", kRouteGridColumns, false);
  gbUzbrojenie_ = new QGroupBox(panelDodaj_);
  gbUzbrojenie_->setObjectName("GBUzbrojenie");
  grid2_ = grid(gbUzbrojenie_, "SGrid2", kItemGridColumns, true);
  dodaj->addWidget(gbTrasa_);
  dodaj->addWidget(gbUzbrojenie_);
  v->addWidget(panelDodaj_);
  v->addStretch();

  // The keys of the captions belong to the window's menu items (Alt+1, Alt+L, Alt+P, ...), which
  // press a button also while it is greyed.
  for (QAbstractButton* b : findChildren<QAbstractButton*>()) b->setShortcut(QKeySequence());
  // Runs a callback unless the panel is being filled from code. The callback is looked up at the
  // moment of the click, so the owner may set it after construction, and one left empty does
  // nothing.
  auto run = [this](const std::function<void()>& h) {
    if (!syncing_ && h) h();
  };
  // idClicked and clicked follow a click and not setChecked, so showing a state does not call
  // these handlers.
  connect(table_, &QButtonGroup::idClicked, this, [this, run](int) { run(TableClicked); });
  for (QButtonGroup* g : {addEdit_, operations_, dataFields_})
    connect(g, &QButtonGroup::idClicked, this, [this, run](int) { run(ModeClicked); });
  connect(ok1_, &QCheckBox::clicked, this, [this, run] { run(SearchClicked); });
  connect(levelFromPointer_, &QCheckBox::clicked, this, [this, run] { run(LevelClicked); });
  connect(terrainLevel_, &QButtonGroup::idClicked, this, [this, run](int) { run(LevelClicked); });
  connect(rounding_, &QCheckBox::clicked, this, [this, run] { run(RoundingClicked); });
  connect(ok_, &QPushButton::clicked, this, [this, run] { run(OkClicked); });
  connect(library_, &QPushButton::clicked, this, [this] { OpenLibrary(); });
  grid2_->installEventFilter(this);
  // cellChanged comes also when code sets a text, hence the syncing_ test. Only the value row
  // counts as an edit; the argument tells the route grid (false) from the object grid (true).
  connect(grid1_, &QTableWidget::cellChanged, this, [this](int row, int) {
    if (!syncing_ && row == 1 && GridEdited) GridEdited(false);
  });
  connect(grid2_, &QTableWidget::cellChanged, this, [this](int row, int) {
    if (!syncing_ && row == 1 && GridEdited) GridEdited(true);
  });
}

void EditorPanelWidget::OpenLibrary() {
  // The button and the strip both arrive here. The strip does not follow the button's enabled
  // state, so it is tested explicitly.
  if (syncing_ || !LibraryClicked || !library_->isEnabled()) return;
  // Beside the panel's library at the window's top, as the pickers open in the sheet windows.
  QWidget* w = window();
  // x is the panel's left edge in the window plus the library's offset in the panel, y a fixed 100
  // pixels from the top: a panel at 600 with the library at 4 gives (604, 100), then turned into
  // screen coordinates.
  LibraryClicked(w->mapToGlobal(QPoint(mapTo(w, QPoint(0, 0)).x() + panelB1_->x(), 100)));
}

// Handles a Ctrl key in the object grid's status column and tells whether the event was used. Qt
// first sends ShortcutOverride and, if that is accepted, the KeyPress, so both pass the same
// tests.
bool EditorPanelWidget::StatusKey(QEvent* e) {
  if (e->type() != QEvent::KeyPress && e->type() != QEvent::ShortcutOverride) return false;
  auto* k = static_cast<QKeyEvent*>(e);
  // The modifiers must be exactly Ctrl; Ctrl+Shift with the same letter is left to others.
  if (k->modifiers() != Qt::ControlModifier || grid2_->currentColumn() != kItemStatusColumn) return false;
  const std::string_view word = StatusKeyWord(k->key());
  if (word.empty()) return false;
  // The key is the grid's: no window shortcut takes it.
  if (e->type() == QEvent::ShortcutOverride) {
    e->accept();
    return true;
  }
  // In a disabled grid the key is used up but nothing is written. Since syncing_ is not raised
  // here, the changed text is reported through GridEdited like a typed one.
  if (grid2_->isEnabled()) grid2_->item(1, kItemStatusColumn)->setText(QString::fromUtf8(word.data(), qsizetype(word.size())));
  return true;
}

// Returning true stops the event at this filter; whatever is not handled goes on to QFrame. One
// filter serves the strip, the object grid and the entry field.
bool EditorPanelWidget::eventFilter(QObject* watched, QEvent* e) {
  if (watched == libraryStrip_ && e->type() == QEvent::MouseButtonRelease &&
      static_cast<QMouseEvent*>(e)->button() == Qt::LeftButton) {
    OpenLibrary();
    return true;
  }
  if (watched == grid2_ && StatusKey(e)) return true;
  if (watched == edit_ && e->type() == QEvent::KeyPress) {
    auto* k = static_cast<QKeyEvent*>(e);
    if ((k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) && k->modifiers() == Qt::NoModifier) {
      // Return is used up even when no callback is set, so it never goes on to the line edit.
      if (EnterPressed) EnterPressed();
      return true;
    }
  }
  return QFrame::eventFilter(watched, e);
}

// Overwrites only the fields the panel has controls for and leaves the rest of the state as it
// was. A group with nothing checked reports -1, which std::max turns into the first choice, 0.
void EditorPanelWidget::ReadInto(TEditorState& e) const {
  e.Table = static_cast<TEditTable>(std::max(0, table_->checkedId()));
  e.Adding = dodaj_->isChecked();
  // The operation buttons exclude each other, so the order of these tests does not matter; with
  // none pressed the operation is None.
  e.Operation = lokalizacja_->isChecked() ? E::Location
                : rzedna_->isChecked()    ? E::Level
                : dostosuj_->isChecked()  ? E::Adjust
                : inne_->isChecked()      ? E::Data
                                          : E::None;
  e.DataField = std::max(0, dataFields_->checkedId());
  e.NoSearch = ok1_->isChecked();
  e.Rounding = rounding_->isChecked();
  e.LevelFromPointer = levelFromPointer_->isChecked();
  e.TerrainLevel = std::max(0, terrainLevel_->checkedId());
}

// The reverse of ReadInto. syncing_ is a counter and not a flag, so nested fillings keep the
// handlers silent until the outermost one ends; a return between the two steps would silence them
// for good.
void EditorPanelWidget::ShowState(const TEditorState& e) {
  ++syncing_;
  // An index without a button leaves the current choice standing.
  if (QAbstractButton* b = table_->button(e.TableIndex())) b->setChecked(true);
  (e.Adding ? dodaj_ : edycja_)->setChecked(true);
  QPushButton* op = e.Operation == E::Location ? lokalizacja_
                    : e.Operation == E::Level  ? rzedna_
                    : e.Operation == E::Adjust ? dostosuj_
                    : e.Operation == E::Data   ? inne_
                                               : nullptr;
  // Qt does not let an exclusive group be emptied by unchecking its button, so the change goes
  // through ShowItem. The -1 means no operation and cannot be a button's id here.
  ui::qt::ShowItem(operations_, op ? operations_->id(op) : -1);
  if (QAbstractButton* b = dataFields_->button(e.DataField)) b->setChecked(true);
  ok1_->setChecked(e.NoSearch);
  rounding_->setChecked(e.Rounding);
  levelFromPointer_->setChecked(e.LevelFromPointer);
  if (QAbstractButton* b = terrainLevel_->button(e.TerrainLevel)) b->setChecked(true);
  --syncing_;
}

// Applies the panel's rules to the controls. It does not touch what is checked, which is
// ShowState's part, nor the grids' values, which come through ShowPlacement.
void EditorPanelWidget::ShowPanel(const TEditorPanel& p) {
  ++syncing_;
  panelB1_->setVisible(p.LibraryEnabled);
  library_->setEnabled(p.LibraryEnabled);
  rzedna_->setEnabled(p.LevelEnabled);
  lokalizacja_->setEnabled(p.LocationEnabled);
  dostosuj_->setEnabled(p.AdjustEnabled);
  dostosuj_->setText(Q(p.AdjustCaption));
  // setText makes a shortcut again from an "&" in the caption, so the shortcut is removed after
  // each change, as the constructor does for all buttons.
  dostosuj_->setShortcut(QKeySequence());
  rgRzedne_->setEnabled(p.TerrainLevelEnabled);
  ok1_->setEnabled(p.SearchSwitchEnabled);
  levelFromPointer_->setVisible(p.LevelFromPointerVisible);
  rgRzedne_->setVisible(p.TerrainLevelVisible);
  panelButton_->setVisible(p.OperationsVisible);
  panelEdit_->setVisible(p.EntryVisible);
  panelDodaj_->setVisible(p.PlacementVisible);
  gbTrasa_->setVisible(p.RouteGridVisible);
  gbUzbrojenie_->setVisible(p.ItemGridVisible);
  rgInne_->setVisible(p.DataFieldsVisible);
  azimuth_->setVisible(p.AzimuthVisible);
  gbZaokr_->setVisible(p.RoundingVisible);
  panelPrzesun_->setVisible(p.MoveFollowingVisible);
  for (int i = 0; i < 6; ++i)
    if (QAbstractButton* b = dataFields_->button(i)) b->setText(Q(p.DataFieldCaptions[size_t(i)]));
  // The headers are optional, and only the three placement columns have any; without them the
  // present texts stay.
  if (p.RouteHeaders)
    for (int c = 0; c < 3; ++c) grid1_->item(0, c)->setText(Q((*p.RouteHeaders)[size_t(c)]));
  info_->setText(Q(p.Prompt));
  --syncing_;
}

// Both arrays must hold at least `columns` texts. Callers raise syncing_ first, or each cell
// written would count as an edit.
void EditorPanelWidget::FillGrid(QTableWidget* grid, const std::string* headers, const std::string* values,
                                 int columns) {
  for (int c = 0; c < columns; ++c) {
    // Headers the placement leaves empty keep the ones the panel wrote.
    if (!headers[c].empty()) grid->item(0, c)->setText(Q(headers[c]));
    // A cell being typed into keeps what the user typed.
    if (grid->currentRow() == 1 && grid->currentColumn() == c && QApplication::focusWidget() &&
        grid->viewport()->isAncestorOf(QApplication::focusWidget()))
      continue;
    // Reached for every cell but the one with an open editor, which is recognised by the focus
    // lying on a child of the grid's viewport.
    grid->item(1, c)->setText(Q(values[c]));
  }
}

// Collects what the painting rules need from the controls as they stand now, so a changed switch
// takes effect at the next repaint without being stored for the grid.
ui::CellLook EditorPanelWidget::GridCellLook(bool itemGrid, int column, bool selected) const {
  const QTableWidget* g = itemGrid ? grid2_ : grid1_;
  TPlacementCell c;
  c.Column = column;
  if (const QTableWidgetItem* item = g->item(1, column)) c.Text = item->text().toStdString();
  c.GridEnabled = g->isEnabled();
  c.LevelFromScreen = levelFromPointer_->isChecked();
  // Id 1 is the second table button, the terrain.
  c.TerrainTable = table_->checkedId() == 1;
  c.State.WindowActive = isActiveWindow();
  c.State.Selected = selected;
  // Called last, so the owner can add what the panel does not know, such as the project's type and
  // width hints and the highlighting switch, and can override the values set above.
  if (CellContext) CellContext(c);
  return itemGrid ? ObjectGridCellLook(c) : EntryGridCellLook(c);
}

// Writes both grids, visible or not, with syncing_ raised so that the new texts do not come back
// through GridEdited.
void EditorPanelWidget::ShowPlacement(const TPlacement& pl) {
  ++syncing_;
  FillGrid(grid1_, pl.RouteGrid.Headers.data(), pl.RouteGrid.Values.data(), kRouteGridColumns);
  FillGrid(grid2_, pl.ItemGrid.Headers.data(), pl.ItemGrid.Values.data(), kItemGridColumns);
  ok_->setEnabled(pl.ConfirmEnabled);
  azimuth_->setText(Q(pl.AzimuthLabel));
  --syncing_;
}

// Takes only the value rows; headers and Tag in pl stay. ShowPlacement writes all columns back, so
// texts typed since the last showing have to be read into pl before it is shown again.
void EditorPanelWidget::ReadGrids(TPlacement& pl) const {
  for (int c = 0; c < kRouteGridColumns; ++c) pl.RouteGrid.Values[size_t(c)] = grid1_->item(1, c)->text().toStdString();
  for (int c = 0; c < kItemGridColumns; ++c) pl.ItemGrid.Values[size_t(c)] = grid2_->item(1, c)->text().toStdString();
}

void EditorPanelWidget::ShowEntry(const TEntryPanel& entry) {
  // A wide entry takes the panel's width less 12 pixels; 0 lifts that minimum again.
  if (entry.Wide) panelEdit_->setMinimumWidth(width() - 12);
  else panelEdit_->setMinimumWidth(0);
  caption_->setText(Q(entry.Caption));
  value_->setText(Q(entry.Value));
  // The text being typed stays until the record under the pointer changes it.
  if (entry.EditText && !edit_->isModified()) edit_->setText(Q(*entry.EditText));
}

// Gives -1 when no table is checked, unlike ReadInto, which makes that 0.
int EditorPanelWidget::TableChoice() const { return table_->checkedId(); }

// Writes one value without raising GridEdited; NotifyGridEdited is there for a caller that wants
// the change treated as an edit. A column outside the grid is ignored.
void EditorPanelWidget::SetGridCell(bool itemGrid, int column, const std::string& text) {
  QTableWidget* g = itemGrid ? grid2_ : grid1_;
  if (column < 0 || column >= g->columnCount()) return;
  ++syncing_;
  g->item(1, column)->setText(Q(text));
  --syncing_;
}

void EditorPanelWidget::NotifyGridEdited(bool itemGrid) {
  if (GridEdited) GridEdited(itemGrid);
}

void EditorPanelWidget::ShowPrompt(const std::string& prompt) { info_->setText(Q(prompt)); }
void EditorPanelWidget::ShowAzimuth(const std::string& text) { azimuth_->setText(Q(text)); }

void EditorPanelWidget::ClearEntry() {
  edit_->clear();
  // An entry emptied this way counts as untouched, so the next ShowEntry may fill it.
  edit_->setModified(false);
}

std::string EditorPanelWidget::EntryText() const { return edit_->text().toStdString(); }

// Selects the text so that the next key replaces it, and marks it as untouched so that ShowEntry
// may replace it too.
void EditorPanelWidget::SelectEntry() {
  edit_->setModified(false);
  if (!edit_->text().isEmpty()) edit_->selectAll();
}

bool EditorPanelWidget::MoveFollowing() const { return moveFollowing_->isChecked(); }

}  // namespace editor::qt
