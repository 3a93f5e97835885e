/*
 * Shows the profile table as three tabbed pages of paired grids and passes what the user does
 * there to NetworkSheet. One model over p_.DM->Profile serves all the grids; a page shows its own
 * share of NetworkColumns(), split into a fixed and an editable grid. Clicks, keys and page
 * changes go to sheet_, mostly inside the model's RunUserCommand, and results come back through
 * the links, the repaint callbacks and the control registry, which FollowControls copies to the
 * widgets. The registry holds the chosen page and column, and the constructor builds model, pages
 * and timer before it starts listening there.
 */
#include "sheets/qt/NetworkSheetWindow.h"

#include <QApplication>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

#include "data/ControlNames.h"
#include "data/MainCursorSet.h"
#include "data/Program.h"
#include "platform/qt/CursorTableModel.h"
#include "platform/qt/SheetFont.h"
#include "platform/qt/TwinGridView.h"
#include "platform/tables/Errors.h"
#include "sheets/SheetCommands.h"
#include "sheets/qt/NetworkDialogWindow.h"
#include "sheets/qt/SheetWindowSetup.h"

namespace sheets::network {

namespace {

QString Q(std::string_view s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }

ui::Rgb ToRgb(Rgb c) { return ui::RgbOf(c.R, c.G, c.B); }

tables::Field::Align ToAlign(CellAlign a) {
  switch (a) {
    case CellAlign::Centre: return tables::Field::Align::Center;
    case CellAlign::Right: return tables::Field::Align::Right;
    default: return tables::Field::Align::Left;
  }
}

// The fixed grids are the ones whose name ends in two digits.
bool IsFixed(const NetworkColumn& c) { return c.Grid.size() == std::string_view("DBGrid11").size(); }

// The number is a position in the whole of NetworkColumns(), the list the model is built from, not
// a position within a page or grid. It is not range checked.
const NetworkColumn& ColumnAt(int column) { return NetworkColumns()[static_cast<size_t>(column)]; }

// A column wide enough for its title (or its painted texts) in the grid's font.
int WidthOf(const NetworkColumn& c) {
  if (c.Width > 0) return c.Width;
  const QFontMetrics m(qtgrid::SheetFont());
  int widest = 0;
  for (const QString& line : Q(c.Title).split('\n')) widest = std::max(widest, m.horizontalAdvance(line));
  widest = std::max(widest, m.horizontalAdvance(Q(c.Group)));
  // Painted structure texts are longer than their titles ("włączenie do odgał. nr 1.1").
  if (c.Field == "PZ") widest = std::max(widest, m.horizontalAdvance("włączenie do przył. nr 1.1.1"));
  if (c.Field == "Kolektor") widest = std::max(widest, m.horizontalAdvance("magistrala 1.1.1"));
  if (c.Field == "Ozn2") widest = std::max(widest, m.horizontalAdvance("przył. 1.1.1") + 40);
  // An automatic value shows in full ("1/D[mm]").
  if (const std::optional<AutoValue> v = AutoValueFor(c.Field, AutoValueInput{}))
    widest = std::max(widest, m.horizontalAdvance(Q(v->Shown)));
  // 14 pixels of margin with a floor of 40: a widest text of 20 gives 40 (34 is below the floor),
  // one of 90 gives 104.
  return std::max(40, widest + 14);
}

// Keeps the list's order, one grid column per entry. ColumnAt, ColumnOf and BuildGrids use the
// list position as the model's column number, so an entry dropped or moved here would shift their
// columns.
std::vector<ui::GridColumn> GridColumnsOf(std::span<const NetworkColumn> columns) {
  std::vector<ui::GridColumn> out;
  for (const NetworkColumn& c : columns) {
    ui::GridColumn g;
    g.fieldName = std::string(c.Field);
    // A parameter's group stands above its unit.
    g.title = c.Group.empty() ? std::string(c.Title) : std::string(c.Group) + "\n" + std::string(c.Title);
    g.width = WidthOf(c);
    g.readOnly = c.ReadOnly;
    g.alignment = ToAlign(c.Align);
    out.push_back(std::move(g));
  }
  return out;
}

NetworkKey KeyOf(int key) {
  switch (key) {
    case Qt::Key_Down: return NetworkKey::Down;
    case Qt::Key_Up: return NetworkKey::Up;
    case Qt::Key_Left: return NetworkKey::Left;
    case Qt::Key_Right: return NetworkKey::Right;
    case Qt::Key_Return:
    case Qt::Key_Enter: return NetworkKey::Enter;
    case Qt::Key_PageUp: return NetworkKey::PageUp;
    case Qt::Key_PageDown: return NetworkKey::PageDown;
    default: return NetworkKey::Other;
  }
}

// Indexed by the number of a NetworkPage, so the order must follow the enum and the tabs.
const ui::ControlId kGridControls[] = {ctl::FormSiec.DBGrid1, ctl::FormSiec.DBGrid2, ctl::FormSiec.DBGrid3};

}  // namespace

NetworkSheetWindow::NetworkSheetWindow(data::Program& p, SheetShellLink& shell, SheetHost* host, QWidget* parent)
    : QWidget(parent), p_(p), sheet_(std::make_unique<NetworkSheet>(p, shell, host)) {
  NetworkSheetLinks& links = sheet_->Links;
  sheets::qt::SetUpSheetWindow(*this, "FormSiec", links);
  model_ = new qtgrid::CursorTableModel(p.DM->Profile, GridColumnsOf(NetworkColumns()), &p.Session, this);
  // A typed cell goes to the table when the row is left, as the data module's handlers expect.
  model_->PostAtOnce = false;

  links.AskInput = [this](const NetworkDialogRequest& rq) { return NetworkDialogWindow::Ask(p_, rq, this); };
  links.ToggleSidewaysCursor = [this](int group) {
    ToggleSidewaysCursor(p_, group);
    // The key never reaches the grid.
    throw tables::SilentAbort();
  };
  links.FocusGrid = [this] { FocusGrid(); };
  sheet_->RepaintGrids = [this] { RepaintGrids(); };
  // refresh_ is read when the callback runs, not here; the timer is made further down, so nothing
  // in between may start it.
  sheet_->StartRefreshTimer = [this] { refresh_->start(); };

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(2, 2, 2, 2);
  auto* top = new QHBoxLayout();
  top->addStretch(1);
  auto* expand = new QPushButton("Rozwiń", this);
  expand->setObjectName(Q(ctl::FormSiec.SBTop.Name));
  expand->setToolTip("<F11>");
  bound_.push_back({ctl::FormSiec.SBTop, expand});
  top->addWidget(expand);
  layout->addLayout(top);

  pages_ = new QTabWidget(this);
  pages_->setObjectName("PageControl1");
  pages_->addTab(BuildStructurePage(), "STRUKTURA");
  pages_->addTab(BuildOutletsPage(), "WYLOTY");
  pages_->addTab(BuildParametersPage(), "PARAMETRY");
  pages_->widget(0)->setObjectName("TabSheet1");
  pages_->widget(1)->setObjectName("TabSheet2");
  pages_->widget(2)->setObjectName("TabSheet3");
  layout->addWidget(pages_, 1);
  // Connected once the tabs are in: adding the first tab emits currentChanged, which would
  // otherwise run PageShown in the middle of construction.
  connect(pages_, &QTabWidget::currentChanged, this, &NetworkSheetWindow::PageShown);

  refresh_ = new QTimer(this);
  refresh_->setObjectName("TimerSiecRefresh");
  refresh_->setSingleShot(true);
  refresh_->setInterval(10);
  // Single shot, 10 ms: start() on a running timer begins the wait again, so requests closer
  // together than that end in one RefreshTimer call.
  connect(refresh_, &QTimer::timeout, this, [this] { model_->RunUserCommand([&] { sheet_->RefreshTimer(); }); });

  // The data module asks for the grid's focus and repaints through the program's hooks and the
  // registry; the window follows both while it lives.
  QPointer<NetworkSheetWindow> self(this);
  // Set after the pages are built, as FocusGrid reads grids_. The destructor does not take the
  // hook back; the QPointer is null once the window is gone, and a later call does nothing.
  p_.Hooks.FocusNetworkGrid = [self] {
    if (self) self->FocusGrid();
  };
  // This one captures the bare pointer, so the destructor has to take the listener out of the
  // registry.
  listener_ = p_.Controls.AddListener(ctl::FormSiec.Window, [this](std::string_view window, std::string_view control) {
    if (window == ctl::FormSiec.Name) FollowControls(control);
  });
  p_.Controls.SetItemIndex(ctl::FormSiec.PageControl1, 0);
  for (int page = 0; page < 3; ++page) ColumnSelected(static_cast<NetworkPage>(page), -1);
}

NetworkSheetWindow::~NetworkSheetWindow() { p_.Controls.RemoveListener(listener_); }

// A field may have a column in both grids of a page; the editable one wins, because the first pass
// skips fixed columns and only the second accepts them. The result is a position in
// NetworkColumns(), or -1 when the page has no such field.
int NetworkSheetWindow::ColumnOf(NetworkPage page, std::string_view field) const {
  const auto columns = NetworkColumns();
  for (size_t i = 0; i < columns.size(); ++i)
    if (columns[i].Page == page && columns[i].Field == field && !IsFixed(columns[i])) return static_cast<int>(i);
  for (size_t i = 0; i < columns.size(); ++i)
    if (columns[i].Page == page && columns[i].Field == field) return static_cast<int>(i);
  return -1;
}

// Splits the page's columns between the two grids and wires the pair: painting goes to PaintFixed
// or PaintEditable, keys of the editable grid to KeyPressed, and its column changes to the
// registry. Both grids are built on model_.
qtgrid::TwinGridView* NetworkSheetWindow::BuildGrids(NetworkPage page, QWidget* parent) {
  std::vector<int> fixed, editable;
  const auto columns = NetworkColumns();
  for (size_t i = 0; i < columns.size(); ++i) {
    if (columns[i].Page != page) continue;
    (IsFixed(columns[i]) ? fixed : editable).push_back(static_cast<int>(i));
  }
  auto* grids = new qtgrid::TwinGridView(
      *model_, fixed, editable,
      [this](const ui::GridRow& r, int c, const ui::CellState& s, ui::CellLook& l) { PaintFixed(r, c, s, l); },
      [this](const ui::GridRow& r, int c, const ui::CellState& s, ui::CellLook& l) { PaintEditable(r, c, s, l); },
      parent);
  const int n = static_cast<int>(page);
  grids->setObjectName(QString("Grids%1").arg(n + 1));
  grids->Fixed().setObjectName(QString("DBGrid1%1").arg(n + 1));
  grids->Editable().setObjectName(Q(kGridControls[n].Name));
  grids->Fixed().setStyleSheet("QTableView { background: silver; }");
  grids->Editable().CancelInsertOnExit = true;
  grids->Editable().KeyHandler = [this](QKeyEvent& e) { return KeyPressed(e); };
  grids->Editable().KeepsDownFlag(p_.Controls, ctl::FormSiec.MovedDown);
  grids->Editable().DeletesRowOnCtrlDelete = true;
  // A table view gets its keys itself but its mouse presses on the viewport, so eventFilter has to
  // watch both.
  grids->Editable().installEventFilter(this);
  grids->Editable().viewport()->installEventFilter(this);
  connect(grids->Editable().selectionModel(), &QItemSelectionModel::currentColumnChanged, this,
          [this, page](const QModelIndex& now) { ColumnSelected(page, now.isValid() ? now.column() : -1); });
  grids_[static_cast<size_t>(n)] = grids;
  return grids;
}

QWidget* NetworkSheetWindow::BuildStructurePage() {
  auto* page = new QWidget();
  auto* layout = new QVBoxLayout(page);
  layout->setContentsMargins(2, 2, 2, 2);
  layout->addWidget(BuildGrids(NetworkPage::Structure, page), 1);
  auto* buttons = new QHBoxLayout();
  struct Button {
    ui::ControlId id;
    const char* text;
    void (NetworkSheet::*run)();
  };
  const Button list[] = {{ctl::FormSiec.BKopiuj, "Kopiuj", &NetworkSheet::Copy},
                         {ctl::FormSiec.BObrot, "Obróć", &NetworkSheet::Rotate},
                         {ctl::FormSiec.BDodaj, "Dodaj", &NetworkSheet::Add},
                         {ctl::FormSiec.BUsun, "Usuń", &NetworkSheet::Delete},
                         {ctl::FormSiec.BSzukaj, "Szukaj", &NetworkSheet::Search},
                         {ctl::FormSiec.SBPlanTrasy, "&Import/Export trasy profilu", &NetworkSheet::ImportExport}};
  for (const Button& b : list) {
    auto* button = new QPushButton(QString::fromUtf8(b.text), page);
    button->setObjectName(Q(b.id.Name));
    bound_.push_back({b.id, button});
    // The buttons take no focus, so a click does not pull it out of the grid.
    button->setFocusPolicy(Qt::NoFocus);
    // run is copied into the lambda, because the table it comes from is a local that ends with
    // this method.
    connect(button, &QPushButton::clicked, this, [this, run = b.run] {
      model_->RunUserCommand([&] { (sheet_.get()->*run)(); });
      FocusGrid();
    });
    buttons->addWidget(button);
  }
  buttons->addStretch(1);
  layout->addLayout(buttons);
  return page;
}

QWidget* NetworkSheetWindow::BuildOutletsPage() {
  auto* page = new QWidget();
  auto* layout = new QVBoxLayout(page);
  layout->setContentsMargins(2, 2, 2, 2);
  description_ = new QLineEdit(page);
  description_->setObjectName(Q(ctl::FormSiec.DBEditWylot.Name));
  description_->setReadOnly(true);
  description_->setFocusPolicy(Qt::NoFocus);
  description_->setStyleSheet("QLineEdit { background: yellow; }");
  layout->addWidget(description_);
  layout->addWidget(BuildGrids(NetworkPage::Outlets, page), 1);
  connect(model_, &qtgrid::CursorTableModel::currentRowChanged, this, [this] { RefreshDescription(); });
  connect(model_, &QAbstractItemModel::dataChanged, this, [this] { RefreshDescription(); });
  return page;
}

QWidget* NetworkSheetWindow::BuildParametersPage() {
  auto* page = new QWidget();
  auto* layout = new QVBoxLayout(page);
  layout->setContentsMargins(2, 2, 2, 2);
  qtgrid::TwinGridView* grids = BuildGrids(NetworkPage::Parameters, page);
  // Two-line titles: the group over the unit.
  grids->Editable().horizontalHeader()->setMinimumHeight(2 * fontMetrics().height() + 8);
  // Two lines of text plus 8 pixels: a font height of 16 gives 40.
  grids->Fixed().horizontalHeader()->setMinimumHeight(2 * fontMetrics().height() + 8);
  layout->addWidget(grids, 1);
  return page;
}

// Shows the current row's outlet description. The dictionary bits choose which description field
// is read, so the line follows that setting at its next refresh. With the table closed or without
// rows there is no record to read, and the line is emptied.
void NetworkSheetWindow::RefreshDescription() {
  if (!description_) return;
  tables::Cursor& c = p_.DM->Profile;
  if (!c.Active() || c.IsEmpty()) {
    description_->clear();
    return;
  }
  const AutoValueInput in = sheet_->ReadAutoValueInput();
  const std::string text = c.FieldByName(OutletDescriptionField(in.DictionaryBits)).AsString();
  description_->setText(Q(text));
  p_.Controls.SetText(ctl::FormSiec.DBEditWylot, text);
}

ProfileRowValues NetworkSheetWindow::RowValues(const ui::GridRow& row) {
  // Field positions are looked up by name once and kept, since this runs again and again while
  // cells are painted. They hold as long as the table's fields keep their order.
  if (!fields_) {
    tables::Cursor& c = p_.DM->Profile;
    auto at = [&](const char* name) { return c.FieldByName(name).Index(); };
    fields_ = std::make_unique<Fields>(Fields{at("Kolektor"), at("Profil"), at("Trasa"), at("PZ"), at("ODC"),
                                              at("Pkt"), at("ID"), at("Ozn2"), at("RTp"), at("_D2"),
                                              {at("_Opis"), at("_Opis1"), at("_Opis2")}});
  }
  const Fields& f = *fields_;
  ProfileRowValues v;
  // A null collector is skipped and the member keeps its default; D2 below likewise. The other
  // numbers are read without asking for null.
  if (!row.IsNull(f.Kolektor)) v.Collector = static_cast<int32_t>(row.Float(f.Kolektor));
  v.Branch = static_cast<int32_t>(row.Float(f.Profil));
  v.Connection = static_cast<int32_t>(row.Float(f.Trasa));
  v.ParentBranch = static_cast<int32_t>(row.Float(f.PZ));
  v.ParentConnection = static_cast<int32_t>(row.Float(f.ODC));
  v.Pkt = row.Text(f.Pkt);
  v.ID = row.Text(f.ID);
  v.Ozn2 = row.Text(f.Ozn2);
  v.RTp = row.Float(f.RTp);
  v.RTpText = row.Text(f.RTp);
  if (!row.IsNull(f.D2)) v.D2 = row.Float(f.D2);
  for (int i = 0; i < 3; ++i) v.OutletDescriptions[i] = row.Text(f.Opis[i]);
  return v;
}

// The look is changed only when all the steps give a result: a painted column, a placed row, a
// text from StructureCellText and a paint for that text. An early return leaves the grid's own
// drawing.
void NetworkSheetWindow::PaintFixed(const ui::GridRow& row, int column, const ui::CellState&, ui::CellLook& look) {
  const NetworkColumn& c = ColumnAt(column);
  if (!c.Painted) return;
  const ProfileRowValues values = RowValues(row);
  const StructureCellInput in = sheet_->ReadStructureInput(values, c.Field);
  if (!in.Collector) return;  // a row not yet placed: the grid's own drawing
  const std::optional<std::string> text = StructureCellText(c.Field, in);
  if (!text) return;
  // The grid centres and indents by the look's alignment; the rule gives the colours and weight.
  const std::optional<CellText> paint = PaintStructureCell(c.Field, *text, row.current, CellBox{});
  if (!paint) return;
  look.text = paint->Text;
  look.background = ToRgb(paint->Background);
  look.textColour = ToRgb(paint->Colour);
  look.bold = paint->Bold;
}

// Draws the automatic value, hatched, in place of an empty cell. A stored text wins, and a row
// being edited is left alone so the hatch does not cover an entry.
void NetworkSheetWindow::PaintEditable(const ui::GridRow& row, int column, const ui::CellState& state,
                                       ui::CellLook& look) {
  const NetworkColumn& c = ColumnAt(column);
  if (!c.Painted || row.editing) return;
  const int field = model_->FieldOf(column);
  if (field < 0 || !row.Text(field).empty()) return;
  const ProfileRowValues values = RowValues(row);
  const std::optional<AutoValue> value = AutoValueFor(c.Field, sheet_->ReadAutoValueInput(values));
  if (!value) return;
  AutoCellInput in;
  in.ShowAutoValues = sheet_->ShowAutoValues();
  in.SelectedFocused = state.focused;
  in.SheetActive = isActiveWindow();
  in.Text = value->Shown;
  const AutoCellPaint paint = PaintAutoCell(c.Field, in, CellBox{});
  look.hatch = true;
  look.hatchColour = ToRgb(paint.Hatch);
  if (paint.Text) {
    look.text = paint.Text->Text;
    look.textColour = ToRgb(paint.Text->Colour);
    // A highlighted cell shows its text on the highlight; elsewhere the hatch shows on white.
    look.background = ToRgb(state.focused ? paint.Text->Background : paint.Fill);
  } else {
    // No text to show: it is blanked and its colour set to the background's, so just the hatch is
    // seen.
    look.text = std::string();
    look.background = ToRgb(paint.Fill);
    look.textColour = ToRgb(paint.Fill);
  }
}

bool NetworkSheetWindow::KeyPressed(QKeyEvent& e) {
  const Qt::KeyboardModifiers m = e.modifiers();
  KeyModifiers mods;
  mods.Shift = m & Qt::ShiftModifier;
  mods.Ctrl = m & Qt::ControlModifier;
  mods.Alt = m & Qt::AltModifier;
  const NetworkKeyOutcome out = sheet_->KeyDown(KeyOf(e.key()), mods);
  return out.Action != NetworkKeyAction::None;
}

// Brings the widgets in line with the registry. A name limits the work to that control; an empty
// name means all of them, as on showing the sheet, and repaints the grids too.
void NetworkSheetWindow::FollowControls(std::string_view control) {
  for (const auto& [id, widget] : bound_)
    if (control.empty() || control == id.Name) {
      widget->setEnabled(p_.Controls.Enabled(id));
      widget->setVisible(p_.Controls.Visible(id));
    }
  if (control == ctl::FormSiec.PageControl1.Name || control.empty()) {
    // An index outside the tabs is pulled in: -1 becomes 0, 5 becomes 2.
    const int page = std::clamp(p_.Controls.ItemIndex(ctl::FormSiec.PageControl1), 0, 2);
    if (pages_->currentIndex() != page) {
      // A page the program chooses is no user's page change: the counter stays.
      settingPage_ = true;
      // currentChanged fires inside this call, so PageShown runs while settingPage_ is still set
      // and takes its short way.
      pages_->setCurrentIndex(page);
      settingPage_ = false;
    }
  }
  if (control.empty()) RepaintGrids();
}

void NetworkSheetWindow::RepaintGrids() {
  for (auto* g : grids_) g->Editable().viewport()->update(), g->Fixed().viewport()->update();
}

// Reached by the user's tab clicks and by FollowControls. For the latter the registry already has
// the page, so the sheet is not told and just the focus moves.
void NetworkSheetWindow::PageShown(int index) {
  if (settingPage_) {
    FocusGrid();
    return;
  }
  sheet_->PageChanged(static_cast<NetworkPage>(index));
  RefreshDescription();
}

// Stores the model's field index and not the grid column, so a reader of the registry need not
// know the column layout; -1 stands for no column.
void NetworkSheetWindow::ColumnSelected(NetworkPage page, int column) {
  const int field = column >= 0 ? model_->FieldOf(column) : -1;
  p_.Controls.SetItemIndex(kGridControls[static_cast<int>(page)], field);
}

void NetworkSheetWindow::FocusGrid() {
  const int page = std::clamp(p_.Controls.ItemIndex(ctl::FormSiec.PageControl1), 0, 2);
  qtgrid::CursorGridView& grid = grids_[static_cast<size_t>(page)]->Editable();
  if (isVisible()) grid.setFocus();
  // Focus alone gives no cell to move from. When none is current, the first shown column of the
  // model's current row is taken; without a current row or a shown column the grid stays as it is.
  if (!grid.currentIndex().isValid() && model_->CurrentRow() >= 0 && !grid.ShownColumns().empty())
    grid.setCurrentIndex(model_->index(model_->CurrentRow(), grid.ShownColumns().front()));
}

void NetworkSheetWindow::showEvent(QShowEvent* e) {
  QWidget::showEvent(e);
  // At construction the sheet may not yet be inside its top-level window, so the filter goes on at
  // the first show; shown_ keeps later shows from repeating it.
  if (!shown_ && window() != this) window()->installEventFilter(this);
  shown_ = true;
  // Spontaneous events come from the window system, as when a minimised window is restored; the
  // sheet was not left then, so it is not opened again. hideEvent makes the same test.
  if (e->spontaneous()) return;
  p_.Controls.SetChecked(ctl::FormSiec.Showing, true);
  // Runs first, because it may change the registry and the current row that the three calls after
  // it read.
  model_->RunUserCommand([&] { sheet_->Shown(); });
  FollowControls({});
  FocusGrid();
  RefreshDescription();
}

void NetworkSheetWindow::hideEvent(QHideEvent* e) {
  QWidget::hideEvent(e);
  if (e->spontaneous()) return;
  // Leaving the sheet drops a pending entry and makes the row the program's profile.
  model_->RunUserCommand([&] {
    // The profile is synchronised before the close, both in one user command; the Showing flag
    // falls only after them.
    sheet_->SyncCurrentProfile(true);
    sheet_->Behaviour().Close();
  });
  p_.Controls.SetChecked(ctl::FormSiec.Showing, false);
}

// Watches the top-level window, the editable grids and their viewports, and lets the events go on.
// A filter runs before the watched object's own handler: pressing Down in row 4 first calls
// BeforeRowMove with row 4 current, then the grid moves to row 5, and the release lets
// SyncCurrentProfile take up row 5.
bool NetworkSheetWindow::eventFilter(QObject* watched, QEvent* e) {
  if (watched == window() && watched != this) {
    // A question box of the sheet's own command is no leaving of the sheet.
    if (e->type() == QEvent::WindowActivate)
      model_->RunUserCommand([&] { sheet_->Activated(); });
    else if (e->type() == QEvent::WindowDeactivate && !QApplication::activeModalWidget())
      model_->RunUserCommand([&] { sheet_->Behaviour().Deactivate(); });
    // Window events end here, so a key press that reaches the top-level window is not mistaken for
    // one in a grid.
    return QWidget::eventFilter(watched, e);
  }
  // A press in a grid, before the grid moves its row: the profile left is computed first.
  if (e->type() == QEvent::KeyPress || e->type() == QEvent::MouseButtonPress)
    model_->RunUserCommand([&] { sheet_->BeforeRowMove(); });
  // A click in a grid or a released key: the row the user moved to becomes the current profile.
  if (e->type() == QEvent::KeyRelease || e->type() == QEvent::MouseButtonRelease)
    model_->RunUserCommand([&] { sheet_->SyncCurrentProfile(false); });
  return QWidget::eventFilter(watched, e);
}

}  // namespace sheets::network
