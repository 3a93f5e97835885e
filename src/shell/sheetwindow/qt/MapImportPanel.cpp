/*
 * Builds the import panel and turns the crossings of the current profile's route with a map layer
 * into grid rows that the user edits and then imports. The chosen kind steers it all: headers,
 * editable columns, usable filters and the layer, whose index is kept per kind in PlanMaps.
 * FindCrossings reads the route, computes the crossings and refills the grid; Confirm and
 * DeleteImported run their command and then search again. Profile changes arrive as listener
 * calls, and QueueCheck gathers them into one delayed CheckProfile, which searches only when the
 * drawing's generation or the profile's numbers have changed.
 */
#include "shell/sheetwindow/qt/MapImportPanel.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <exception>

#include "data/AuxCursorSet.h"
#include "data/ControlNames.h"
#include "data/MainCursorSet.h"
#include "data/Program.h"
#include "data/RowFields.h"
#include "editor/EntryWrites.h"
#include "editor/PlacementGrid.h"
#include "editor/PlacementGridPaint.h"
#include "platform/qt/CellPainterDelegate.h"
#include "platform/tables/Database.h"
#include "platform/tables/Errors.h"
#include "platform/ui/ShellServices.h"
#include "sheets/ObjectTypePickers.h"
#include "shell/sheetwindow/qt/SheetViewPanel.h"
#include "shell/sheetwindow/qt/SheetWindowHost.h"
#include "sheets/qt/ObjectTypeMenus.h"
#include "view/FormView.h"
#include "map/MapLayerCrossings.h"
#include "view/qt/SheetPane.h"

namespace shell::qt {

namespace {

QString Q(const char* s) { return QString::fromUtf8(s); }
QString Q(const std::string& s) { return QString::fromStdString(s); }

// Widths, header texts and the copying between grid and rows all run to this count, so a
// TImportRow must have at least as many fields.
constexpr int kColumns = 12;

// Indexed by the import kind's number, so the order must stay that of the radio buttons and of
// TImportKind.
const char* const kLabels[editor::kImportKindCount] = {
    "Punkty terenu istn. z bieżącej warstwy mapy DXF.", "Punkty terenu proj. z bieżącej warstwy mapy DXF.",
    "Uzbrojenie terenu z bieżącej warstwy mapy DXF.", "Granice działek z bieżącej warstwy mapy DXF."};
// Same index as kLabels. DeleteImported also hands the kind's text on to the delete command, so it
// serves as more than the button's caption.
const char* const kErase[editor::kImportKindCount] = {
    "Skasowanie dodatkowych punktów terenu", "Skasowanie terenu projektowanego",
    "Skasowanie uzbrojenia w bieżącym profilu", "Odświeżenie informacji o granicach działek"};

// Runs a command of the panel as one user action; a guard's silent abort ends it quietly.
template <class F>
void Command(data::Program& p, ui::ShellServices& shell, F&& f) {
  // Declared outside the try, so the action is still open while a handler below shows its message
  // box.
  tables::Session::ActionScope action(p.Session);
  try {
    f();
  } catch (const tables::SilentAbort&) {
  } catch (const std::exception& e) {
    shell.ShowMessageBox("Błąd", e.what(), "", false);
  }
}

}  // namespace

MapImportPanel::MapImportPanel(data::Program& p, view::TFormView& plan, SheetViewPanel& top,
                               view::qt::SheetPane& pane, SheetWindowHost& host, QWidget* parent)
    : QFrame(parent), p_(p), host_(host), plan_(plan), top_(top), pane_(pane) {
  setObjectName("PanelImport");
  setFrameShape(QFrame::StyledPanel);
  setFixedWidth(620);
  auto* v = new QVBoxLayout(this);
  v->setContentsMargins(4, 4, 4, 4);
  label_ = new QLabel(this);
  label_->setObjectName("Label2");
  v->addWidget(label_);

  auto* head = new QHBoxLayout();
  auto* kindBox = new QGroupBox(Q("Typ"), this);
  kindBox->setObjectName("RGImport");
  auto* kv = new QVBoxLayout(kindBox);
  kinds_ = new QButtonGroup(this);
  // The ids run 0 to 3 in the captions' order and are read back as the import kind: Kind() casts
  // the checked id straight to TImportKind.
  int id = 0;
  for (const char* caption : {"Teren &istn.", "Teren &proj.", "U&zbrojenie", "&Granice działek"}) {
    auto* r = new QRadioButton(Q(caption), kindBox);
    r->setObjectName(QString("RGImport%1").arg(id));
    kinds_->addButton(r, id++);
    kv->addWidget(r);
  }
  kinds_->button(0)->setChecked(true);
  head->addWidget(kindBox);
  auto* layerBox = new QVBoxLayout();
  layerName_ = new QLabel(this);
  layerName_->setObjectName("STxtWarstwa");
  layerBox->addWidget(layerName_);
  layers_ = new QListWidget(this);
  layers_->setObjectName("LBox1");
  layers_->setMaximumHeight(110);
  layerBox->addWidget(layers_);
  head->addLayout(layerBox, 1);

  auto* filters = new QGroupBox(this);
  filters->setObjectName("GBImport");
  auto* fg = new QGridLayout(filters);
  all_ = new QCheckBox(Q("wszystkie znalezione obiekty"), filters);
  all_->setObjectName("CBOK3");
  fg->addWidget(all_, 0, 0, 1, 3);
  range_ = new QButtonGroup(this);
  auto* rangeBox = new QGroupBox(Q("Punkty"), filters);
  rangeBox->setObjectName("RGZakres");
  auto* rv = new QHBoxLayout(rangeBox);
  id = 0;
  for (const char* caption : {"całość", "konstr."}) {
    auto* r = new QRadioButton(Q(caption), rangeBox);
    r->setObjectName(QString("RGZakres%1").arg(id));
    range_->addButton(r, id++);
    rv->addWidget(r);
  }
  range_->button(0)->setChecked(true);
  fg->addWidget(rangeBox, 1, 0, 1, 3);
  // Makes one filter line and stores the new check box and spin box through the references, so the
  // members are set by this call. The values are whole centimetres, 0 to 100000, that is up to 1
  // km.
  auto spin = [&](QCheckBox*& box, QSpinBox*& edit, const char* caption, const char* boxName, const char* editName,
                  int row) {
    box = new QCheckBox(Q(caption), filters);
    box->setObjectName(boxName);
    edit = new QSpinBox(filters);
    edit->setObjectName(editName);
    edit->setRange(0, 100000);
    fg->addWidget(box, row, 0);
    fg->addWidget(edit, row, 1);
    fg->addWidget(new QLabel(Q("[cm]"), filters), row, 2);
  };
  spin(spacing_, spacingCm_, "odstęp", "CBOdstep", "SEDeltaMb", 2);
  spin(jump_, jumpCm_, "skok", "CBSkok", "SESkokRz", 3);
  // Starting values of 1 m between points and a 10 cm jump; neither counts until its box is
  // checked.
  spacingCm_->setValue(100);
  jumpCm_->setValue(10);
  ok_ = new QPushButton(Q("OK"), filters);
  // "BBOK2" names the map list's OK in this window already.
  ok_->setObjectName("BBOK2Import");
  fg->addWidget(ok_, 4, 0);
  head->addWidget(filters);
  v->addLayout(head);
  // Its caption names what it deletes in full: the panel's width, not the filters' column.
  auto* line = new QHBoxLayout();
  erase_ = new QPushButton(this);
  erase_->setObjectName("SBKasuj");
  line->addWidget(erase_, 1);
  // The utilities' library, with the thin strip under its button that acts as it.
  library_ = new QWidget(this);
  library_->setObjectName("PanelB2");
  auto* b2 = new QVBoxLayout(library_);
  b2->setContentsMargins(0, 0, 0, 0);
  b2->setSpacing(0);
  auto* libraryButton = new QPushButton(Q("Biblioteka"), library_);
  libraryButton->setObjectName("SBBiblioteka2");
  // A click on it must not take the keyboard away from the grid.
  libraryButton->setFocusPolicy(Qt::NoFocus);
  libraryStrip_ = new QFrame(library_);
  libraryStrip_->setObjectName("PanelBiblioteka2");
  libraryStrip_->setFrameStyle(QFrame::Panel | QFrame::Raised);
  libraryStrip_->setFixedHeight(6);
  // A plain frame has no clicked signal, so eventFilter watches for the left button's release on
  // it and opens the same menu as the button.
  libraryStrip_->installEventFilter(this);
  b2->addWidget(libraryButton);
  b2->addWidget(libraryStrip_);
  line->addWidget(library_);
  v->addLayout(line);
  connect(libraryButton, &QPushButton::clicked, this, [this] { OpenLibrary(); });

  // The crossings' grid in its own panel, which the side panels make room for.
  auto* gridPanel = new QWidget(this);
  gridPanel->setObjectName("PanelDodaj2");
  auto* gv = new QVBoxLayout(gridPanel);
  gv->setContentsMargins(0, 0, 0, 0);
  // Row 0 is the header, made of ordinary cells, so data row r of the crossings sits in grid row r
  // + 1 and the grid never has fewer than one row.
  grid_ = new QTableWidget(1, kColumns, gridPanel);
  grid_->setObjectName("SGrid3");
  grid_->horizontalHeader()->hide();
  grid_->verticalHeader()->hide();
  grid_->verticalHeader()->setDefaultSectionSize(20);
  static const int kWidths[kColumns] = {30, 0, 60, 50, 55, 50, 70, 70, 50, 55, 55, 40};
  for (int c = 0; c < kColumns; ++c) grid_->setColumnWidth(c, kWidths[c]);
  // Hidden but not left out: the column keeps its text, and GridRows passes it on to the import
  // with the others.
  grid_->setColumnHidden(1, true);
  grid_->installEventFilter(this);
  // The data rows are painted by their columns' rules; the header row as the grid draws it.
  grid_->setItemDelegate(new qtgrid::ItemLookDelegate(
      [this](const QModelIndex& index, const ui::CellState& state) {
        return index.row() >= 1 ? CellLook(index.row(), index.column(), state.focused) : ui::CellLook{};
      },
      grid_));
  // The current row's bold number follows the current cell.
  connect(grid_, &QTableWidget::currentCellChanged, grid_->viewport(), qOverload<>(&QWidget::update));
  // The user's typing over, a check put off for it is made.
  connect(grid_->itemDelegate(), &QAbstractItemDelegate::closeEditor, this, [this] {
    if (deferred_) QueueCheck();
  });
  gv->addWidget(grid_);
  v->addWidget(gridPanel, 1);

  // The crossings' rows of the kind chosen are what the user works on next.
  connect(kinds_, &QButtonGroup::idClicked, this, [this](int k) {
    ChooseKind(k);
    grid_->setFocus();
  });
  // FillLayers clears and reselects the list, which raises this signal too; filling_ keeps that
  // from being taken for a choice, and row -1 means no row is current.
  connect(layers_, &QListWidget::currentRowChanged, this, [this](int row) {
    if (!filling_ && row >= 0) ChooseLayer(row);
  });
  connect(range_, &QButtonGroup::idClicked, this, [this] { KindControls(); });
  for (QCheckBox* b : {spacing_, jump_}) connect(b, &QCheckBox::clicked, this, [this] { KindControls(); });
  connect(all_, &QCheckBox::clicked, this, [this](bool on) {
    const std::string text = on ? "Polecenie OK obejmuje wszystkie znalezione obiekty (jeszcze nie wstawione do arkusza "
                                  "danych)."
                           : !editor::TerrainKind(Kind())
                               ? "Polecenie OK obejmuje tylko obiekty z wypełnionym polem Typ (jeszcze nie wstawione do "
                                 "arkusza danych)."
                               : "Polecenie OK obejmuje tylko obiekty z wypełnionym polem rzędna terenu (jeszcze nie "
                                 "wstawione do arkusza danych).";
    host_.Services().ShowHintStrip(ui::kHintTip, text);
  });
  connect(ok_, &QPushButton::clicked, this, [this] { Confirm(); });
  connect(erase_, &QPushButton::clicked, this, [this] { DeleteImported(); });

  // "Import" in the top panel: a switch of this panel.
  button_ = top.findChild<QPushButton*>("SBImport");
  if (button_) {
    button_->setCheckable(true);
    button_->setEnabled(true);
    // toggled, not clicked, so that a release made by code, as in the listener below, closes the
    // panel as well.
    connect(button_, &QPushButton::toggled, this, [this](bool on) { Switch(on); });
    // The pointer over "Import" names the layer the import reads.
    button_->installEventFilter(this);
  }
  // Another tool panel opening releases "Import" through the switches.
  listener_ = p_.Controls.AddListener(ctl::PlanView.Window, [this](std::string_view window, std::string_view control) {
    const ctl::SheetViewControls& v = ctl::PlanView;
    if (window == v.Name && (control.empty() || control == v.SBImport.Name) && button_ && button_->isChecked() &&
        !p_.Controls.Checked(v.SBImport))
      button_->setChecked(false);
  });
  p_.AddListener(this);
  hide();
}

// The panel is registered in three places and must leave all of them. The profile's drawing has to
// be alive here, so a drawing that goes earlier must first be let go with FollowProfile.
MapImportPanel::~MapImportPanel() {
  p_.Controls.RemoveListener(listener_);
  p_.RemoveListener(this);
  if (profile_) profile_->RemoveListener(this);
}

// isVisible() is false while the window around the panel is hidden, so the button being down
// counts too. Searching, importing and deleting all depend on this answer.
bool MapImportPanel::On() const { return isVisible() || (button_ && button_->isChecked()); }

// With no button checked the id is -1, which the clamp turns into kind 0, so the result can always
// index the per-kind tables.
editor::TImportKind MapImportPanel::Kind() const {
  return static_cast<editor::TImportKind>(std::clamp(kinds_->checkedId(), 0, editor::kImportKindCount - 1));
}

// A box that is checked but disabled does not count: "odstęp" left checked under terrain has no
// effect once the kind is utilities or the range is "konstr.".
editor::TImportFilters MapImportPanel::Filters() const {
  editor::TImportFilters f;
  f.All = all_->isChecked();
  f.Construction = range_->checkedId() == 1;
  f.Spacing = spacing_->isEnabled() && spacing_->isChecked();
  f.SpacingCm = spacingCm_->value();
  f.Jump = jump_->isEnabled() && jump_->isChecked();
  f.JumpCm = jumpCm_->value();
  return f;
}

// Called directly, it may run twice: with the button still up, Switch(true) presses it and
// returns, and the button's toggled signal calls Switch(true) again, which now finds them equal
// and does the work.
void MapImportPanel::Switch(bool on) {
  // The switch goes first, because the listener releases a button that is down while its switch is
  // not.
  p_.Controls.SetChecked(ctl::PlanView.SBImport, on);
  // The button's own toggle comes back here.
  if (button_ && button_->isChecked() != on) return button_->setChecked(on);
  {
    // The inner block ends this action before ChooseKind, whose search opens an action of its own
    // through Command.
    tables::Session::ActionScope action(p_.Session);
    top_.Logic().SBImportClick(host_.Services());
  }
  setVisible(on);
  if (!on) return;
  // The kind used last is kept in the switches, so the panel opens with it; a number out of range
  // is brought to the nearest kind.
  ChooseKind(std::clamp(p_.Controls.ItemIndex(editor::kImportKindSwitch), 0, editor::kImportKindCount - 1));
  grid_->setFocus();
  // What changed while the panel was closed is looked at once it shows.
  QueueCheck();
}

// Spacing and jump need a terrain kind and the range "całość", and their numbers need the box
// checked as well. With terrain, "całość" and only "odstęp" checked, its number can be edited
// while that of "skok" cannot.
void MapImportPanel::KindControls() {
  const editor::TImportKind kind = Kind();
  const bool terrain = editor::TerrainKind(kind);
  library_->setVisible(kind == editor::TImportKind::Utilities);
  library_->setEnabled(kind == editor::TImportKind::Utilities);
  for (QAbstractButton* b : range_->buttons()) b->setEnabled(terrain);
  const bool whole = terrain && range_->checkedId() == 0;
  spacing_->setEnabled(whole);
  jump_->setEnabled(whole);
  spacingCm_->setEnabled(whole && spacing_->isChecked());
  jumpCm_->setEnabled(whole && jump_->isChecked());
}

void MapImportPanel::ChooseKind(int kind) { ChooseKind(kind, true); }

// The radio button has to be set first, since KindControls, FillLayers and FindCrossings all ask
// Kind(), which reads it. The number also goes into the switches, from where other controls of the
// window take the import kind.
void MapImportPanel::ChooseKind(int kind, bool search) {
  kind = std::clamp(kind, 0, editor::kImportKindCount - 1);
  if (kinds_->checkedId() != kind) kinds_->button(kind)->setChecked(true);
  p_.Controls.SetItemIndex(editor::kImportKindSwitch, kind);
  KindControls();
  label_->setText(Q(kLabels[kind]));
  erase_->setText(Q(kErase[kind]));
  static const char* const kTerrain[kColumns] = {"Lp", "", "Mb", "PZ", "Odl", "Status", "Ter. istn.", "Ter. proj.",
                                                 "", "", "", ""};
  static const char* const kUtilities[kColumns] = {"Lp",     "",    "Mb",  "PZ",      "Odl",     "Status",
                                                   "Typ",    "Rodz", "Ozn", "Rz. osi", "Rz. dna", "Dn"};
  const char* const* headers = kind == 2 ? kUtilities : kTerrain;
  for (int c = 0; c < kColumns; ++c) {
    // Plot boundaries fill the first five columns only.
    auto* item = new QTableWidgetItem(kind == 3 && c > 4 ? QString() : Q(headers[c]));
    // Enabled alone: a header cell can be neither selected nor edited.
    item->setFlags(Qt::ItemIsEnabled);
    QFont f = item->font();
    f.setBold(true);
    item->setFont(f);
    // setItem takes ownership and deletes the item that was there, so repeated choices do not pile
    // up header cells.
    grid_->setItem(0, c, item);
  }
  host_.Services().HideHintStrip();
  FillLayers();
  if (search) FindCrossings(true);
}

// The list holds the layers in the order of plan_.MapLayers, so a row number is a layer index. A
// stored index that the map does not have selects nothing and clears the name, but the stored
// choice itself is kept.
void MapImportPanel::FillLayers() {
  filling_ = true;
  layers_->clear();
  for (const view::TMapLayerRecord& l : plan_.MapLayers) layers_->addItem(Q(l.Name));
  const int kind = int(Kind());
  const int32_t layer = p_.PlanMaps.MapLayerChoice[size_t(kind)];
  if (layer >= 0 && layer < layers_->count()) {
    layers_->setCurrentRow(layer);
    layerName_->setText(Q(plan_.MapLayers[size_t(layer)].Name));
  } else {
    layerName_->clear();
  }
  filling_ = false;
  ShowLayerStatus();
}

std::optional<std::string> MapImportPanel::ChosenLayer() const {
  return editor::ChosenLayerName(plan_.MapLayers, p_.PlanMaps.MapLayerChoice[size_t(Kind())]);
}

void MapImportPanel::ShowLayerStatus() {
  const std::optional<std::string> status =
      editor::CurrentLayerStatus(plan_.MapLayers, p_.PlanMaps.MapLayerChoice[size_t(Kind())]);
  if (status && SetStatusTexts) SetStatusTexts({*status, ""});
}

// The choice is stored before the search, because FindCrossings reads the layer from PlanMaps and
// not from the list.
void MapImportPanel::ChooseLayer(int layer) {
  if (layer < 0 || size_t(layer) >= plan_.MapLayers.size()) return;
  p_.PlanMaps.MapLayerChoice[size_t(Kind())] = layer;
  layerName_->setText(Q(plan_.MapLayers[size_t(layer)].Name));
  ShowLayerStatus();
  FindCrossings(false);
}

// Does nothing while the import is off. If the command fails, rows stays empty and the grid is
// left with its header row, so no crossings of an earlier search remain in it.
void MapImportPanel::FindCrossings(bool itemTextsOnly) {
  if (!On()) return;
  const editor::TImportKind kind = Kind();
  std::vector<editor::TImportRow> rows;
  Command(p_, host_.Services(), [&] {
    p_.DP->LocateProject(0);
    p_.DP->LocateProfile(0, 0, 0);
    const editor::TImportRoute route = editor::ReadImportRoute(p_);
    std::vector<view::TMapCrossing> found;
    // With the map switched off, found stays empty and the marking starts from no crossings.
    if (p_.Controls.Checked(ctl::PlanView.CBMapa))
      found = view::CrossRouteWithMapLayer(view::MapLayerSourceOf(plan_), p_.PlanMaps.MapLayerChoice[size_t(kind)],
                                           kind == editor::TImportKind::Design, route.Segments);
    crossings_ = editor::MarkImportCrossings(found, kind, route);
    // Columns 6 and 7 of the first data row are read before FillGrid replaces the cells; with no
    // data row both texts are empty.
    const auto text = [this](int c) { return grid_->rowCount() > 1 && grid_->item(1, c) ? grid_->item(1, c)->text().toStdString() : std::string(); };
    rows = editor::ImportGridRows(crossings_, kind, p_.PlanMaps.ImportKindList, itemTextsOnly, text(6), text(7));
  });
  FillGrid(rows);
}

// Makes new items for each data row, so whatever the user typed is gone unless it was read with
// GridRows before.
void MapImportPanel::FillGrid(const std::vector<editor::TImportRow>& rows) {
  grid_->setRowCount(int(rows.size()) + 1);
  const editor::TImportKind kind = Kind();
  const bool utilities = kind == editor::TImportKind::Utilities, terrain = editor::TerrainKind(kind);
  for (size_t r = 0; r < rows.size(); ++r) {
    for (int c = 0; c < kColumns; ++c) {
      auto* item = new QTableWidgetItem(Q(rows[r][size_t(c)]));
      // Editable columns are 5 to 11 for utilities and 5 to 7 for terrain; plot boundaries have
      // none. The flag set here is also what SetCurrentRowCell and the Ctrl keys obey.
      const bool field = c >= 5 && (utilities || (terrain && c <= 7));
      item->setFlags(field ? Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable : Qt::ItemIsEnabled);
      grid_->setItem(int(r) + 1, c, item);
    }
  }
}

// A row counts as one to import when its key column holds text, so its look changes as soon as the
// user fills or empties that cell.
ui::CellLook MapImportPanel::CellLook(int row, int column, bool selected) const {
  editor::TImportCell c;
  c.Column = column;
  if (const QTableWidgetItem* item = grid_->item(row, column)) c.Text = item->text().toStdString();
  c.Kind = Kind();
  const QTableWidgetItem* key = grid_->item(row, editor::kImportKeyColumn);
  c.ToImport = key && !key->text().isEmpty();
  c.SelectedRow = row == grid_->currentRow();
  c.State.WindowActive = isActiveWindow();
  c.State.Highlighting = host_.ShowAutoValues();
  c.State.Selected = selected;
  return editor::ImportGridCellLook(c);
}

// Leaves the old drawing before joining the new one; null is allowed. The state found now is
// recorded as already searched, so changing the drawing does not by itself start a search.
void MapImportPanel::FollowProfile(view::TFormView* profile) {
  if (profile_) profile_->RemoveListener(this);
  profile_ = profile;
  searched_ = SearchedNow();
  if (profile_) profile_->AddListener(this);
}

void MapImportPanel::SheetChanged() { QueueCheck(); }

void MapImportPanel::CurrentProfileApplied() {
  if (profile_) QueueCheck();
}

// While one check is waiting, further calls are dropped, even those asking for a shorter delay.
// The timer is bound to the panel, so it does not fire after the panel is gone.
void MapImportPanel::QueueCheck(int delayMs) {
  // A drawing is built within one event: the panel looks when it is over, once.
  if (checkQueued_ || !profile_) return;
  checkQueued_ = true;
  QTimer::singleShot(delayMs, this, [this] {
    checkQueued_ = false;
    CheckProfile();
  });
}

// Without an active profile row the three numbers stay 0, so gaining or losing the current profile
// shows up as a difference too.
MapImportPanel::TSearchedFor MapImportPanel::SearchedNow() const {
  TSearchedFor s;
  if (profile_) s.Generation = profile_->Generation;
  if (p_.DM && p_.DM->Profile.Active() && !p_.DM->Profile.IsEmpty()) {
    s.Kolektor = p_.DM->Profile.Fields(data::field::Kolektor).AsInteger();
    s.Profil = p_.DM->Profile.Fields(data::field::Profil).AsInteger();
    s.Trasa = p_.DM->Profile.Fields(data::field::Trasa).AsInteger();
  }
  return s;
}

void MapImportPanel::CheckProfile() {
  if (!On()) return;
  // Not under a command, nor under the user's typing in the grid: the end of the typing looks
  // again, a command's end is waited for once more.
  const QWidget* focus = QApplication::focusWidget();
  // Focus on the grid itself is mere walking over cells; focus on a widget inside it is an open
  // cell editor, whose text a refill would destroy.
  const bool typing = focus && focus != grid_ && grid_->isAncestorOf(focus);
  deferred_ = p_.BusyFlag || typing;
  if (deferred_) {
    // Only a running command needs the timer, 100 ms on. Typing needs none: deferred_ stays set
    // and the closing editor queues the check.
    if (p_.BusyFlag) QueueCheck(100);
    return;
  }
  const TSearchedFor now = SearchedNow();
  if (now == searched_) return;
  // Noted before the search, so a search that fails is not repeated for the same drawing and
  // profile.
  searched_ = now;
  FindCrossings(false);
}

// Serves both the button and the strip. The menu is built once and kept; it opens 5 pixels right
// of the library's left edge and 140 below the window's top.
void MapImportPanel::OpenLibrary() {
  if (!library_->isVisible() || !library_->isEnabled()) return;
  auto& pickers = p_.LayerState<sheets::TPickerState>();
  pickers.PickerContext = "Plan";
  if (!libraryMenu_) libraryMenu_ = sheets::qt::BuildObjectTypeMenu(sheets::TypeFamily::Utility, this);
  QWidget* w = window();
  libraryMenu_->popup(w->mapToGlobal(QPoint(library_->mapTo(w, QPoint(0, 0)).x() + 5, 140)));
}

// A cell that is not editable for the current kind is left alone, as are the header row and the
// case of no current row.
void MapImportPanel::SetCurrentRowCell(int column, const std::string& text) {
  const int row = grid_->currentRow();
  if (row < 1 || column < 0 || column >= kColumns) return;
  QTableWidgetItem* item = grid_->item(row, column);
  if (item && (item->flags() & Qt::ItemIsEditable)) item->setText(Q(text));
}

// True swallows the event and false lets it go on. Enter is swallowed in the grid, keys without
// exactly Ctrl pass, and Ctrl with another modifier passes as well.
bool MapImportPanel::eventFilter(QObject* watched, QEvent* e) {
  if (watched == libraryStrip_ && e->type() == QEvent::MouseButtonRelease &&
      static_cast<QMouseEvent*>(e)->button() == Qt::LeftButton) {
    OpenLibrary();
    return true;
  }
  if (watched == button_ && e->type() == QEvent::Enter) ShowLayerStatus();
  if (watched != grid_ || e->type() != QEvent::KeyPress) return QFrame::eventFilter(watched, e);
  auto* k = static_cast<QKeyEvent*>(e);
  if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) return true;
  if (k->modifiers() != Qt::ControlModifier) return false;
  const int row = grid_->currentRow(), column = grid_->currentColumn();
  // In the status column each Ctrl key ends in this branch, so the copying between rows below is
  // not reached from there. A key without a word changes nothing.
  if (row >= 1 && column == editor::kImportStatusColumn) {
    const std::string_view word = editor::StatusKeyWord(k->key());
    if (!word.empty())
      if (QTableWidgetItem* item = grid_->item(row, column); item && (item->flags() & Qt::ItemIsEditable))
        item->setText(QString::fromUtf8(word.data(), qsizetype(word.size())));
  } else if (row >= 1 && (k->key() == Qt::Key_Down || k->key() == Qt::Key_Up)) {
    // StepImportGridRow counts data rows from 0: from grid row 3 it gets index 2, and an answer of
    // 3 is written to grid row 4.
    std::vector<editor::TImportRow> rows = GridRows();
    if (const auto to = editor::StepImportGridRow(rows, size_t(row - 1), column, k->key() == Qt::Key_Down)) {
      const int target = int(*to) + 1;
      // Column 6 takes column 7 along; for any other column the list names the same cell twice,
      // which is harmless.
      for (int c : {column, column == 6 ? 7 : column})
        if (QTableWidgetItem* item = grid_->item(target, c)) item->setText(Q(rows[*to][size_t(c)]));
      grid_->setCurrentCell(target, column);
    }
  }
  // After any Ctrl key the grid's own handling of it is left out.
  return true;
}

// Index 0 of the result is grid row 1. A cell without an item gives an empty field.
std::vector<editor::TImportRow> MapImportPanel::GridRows() const {
  std::vector<editor::TImportRow> rows;
  for (int r = 1; r < grid_->rowCount(); ++r) {
    editor::TImportRow& row = rows.emplace_back();
    for (int c = 0; c < kColumns; ++c)
      if (const QTableWidgetItem* item = grid_->item(r, c)) row[size_t(c)] = item->text().toStdString();
  }
  return rows;
}

// The rows are taken from the grid, so the user's typing is what gets imported. A refusal box goes
// before a hint, and the search and repaint follow in either case.
void MapImportPanel::Confirm() {
  if (!On()) return;
  editor::TMapImportResult r;
  const editor::TImportKind kind = Kind();
  const std::vector<editor::TImportRow> rows = GridRows();
  Command(p_, host_.Services(), [&] { r = editor::ImportMapRows(p_, kind, rows, Filters()); });
  if (r.Box) host_.Services().ShowMessageBox(editor::kRefusalCaption, r.Box->Line1, r.Box->Line2, false);
  else if (!r.Hint.empty()) host_.Services().ShowHintStrip(ui::kHintTip, r.Hint);
  FindCrossings(false);
  pane_.Repaint();
}

void MapImportPanel::DeleteImported() {
  if (!On()) return;
  editor::TMapImportResult r;
  const editor::TImportKind kind = Kind();
  if (kind == editor::TImportKind::PlotBoundaries) {
    // Nothing goes: the profiles are computed again and the crossings listed anew.
    Command(p_, host_.Services(), [&] { r = editor::RefreshPlotBoundaries(p_); });
    // No search here, because one follows below for both branches. ChooseKind also hides the hint
    // strip, so the result's hint has to be shown after it.
    ChooseKind(int(kind), false);
  } else {
    Command(p_, host_.Services(), [&] { r = editor::DeleteImportedRows(p_, kind, crossings_, kErase[int(kind)]); });
  }
  if (!r.Hint.empty()) host_.Services().ShowHintStrip(ui::kHintTip, r.Hint);
  FindCrossings(false);
  pane_.Repaint();
}

}  // namespace shell::qt
