/*
 * Puts boreholes and geological layers on two pages, each with a grid and a panel of edits for the
 * values joined to its current row. The widgets hold no rules: keys, clicks and panel exits go to
 * form_, and behaviour_ runs the sheet's show, activate, deactivate and close steps through the
 * callbacks given to it. The control registry carries the page, options and edit texts, and
 * binder_ ties the widgets to it. The constructor therefore builds models, pages and behaviour_
 * first and binds the registry last. Showing_ state is kept in shown_, which pairs one opening
 * with one closing and makes activation events before the first show count for nothing.
 */
#include "sheets/qt/GeologySheetWindow.h"

#include <QAction>
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QShortcut>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>

#include <functional>
#include <tuple>

#include "data/ControlNames.h"
#include "data/MainCursorSet.h"
#include "data/Program.h"
#include "data/RowFields.h"
#include "platform/qt/CursorTableModel.h"
#include "platform/qt/SheetFont.h"
#include "platform/qt/TwinGridView.h"
#include "sheets/SheetCommands.h"
#include "sheets/qt/SheetWindowSetup.h"

namespace sheets::qt {

using namespace geology;
namespace field = data::field;

namespace {

// Ctrl+Tab and Shift+Ctrl+Tab switch windows here: taken before any widget of the window and
// before the program's own Ctrl+Tab (a restore point), which a shortcut bound here would make
// ambiguous, so that neither fired.
class WindowSwitchKeys : public QObject {
 public:
  // A child of the sheet, so it is destroyed with it; Qt then drops the event filter from the
  // application by itself.
  WindowSwitchKeys(QWidget& owner, std::function<void(bool back)> run) : QObject(&owner), owner_(owner), run_(std::move(run)) {}

  // Installed on the application, so it sees the events of every widget. The window test lets
  // through whatever belongs to another top-level window, and true stops the key from going any
  // further.
  bool eventFilter(QObject* watched, QEvent* e) override {
    if (e->type() != QEvent::ShortcutOverride && e->type() != QEvent::KeyPress) return false;
    auto* w = qobject_cast<QWidget*>(watched);
    if (!w || w->window() != owner_.window()) return false;
    const auto* k = static_cast<QKeyEvent*>(e);
    // Keypad keys carry a modifier of their own, which would spoil the exact comparisons below.
    const Qt::KeyboardModifiers m = k->modifiers() & ~Qt::KeypadModifier;
    const bool next = k->key() == Qt::Key_Tab && m == Qt::ControlModifier;
    // With Shift held Qt usually reports Tab as Backtab, so both codes are accepted.
    const bool back = (k->key() == Qt::Key_Backtab || k->key() == Qt::Key_Tab) && m == (Qt::ControlModifier | Qt::ShiftModifier);
    if (!next && !back) return false;
    // Accepting the ShortcutOverride makes Qt send the key on as an ordinary key press and not as
    // a shortcut. The switch runs on that press only, so one stroke switches once.
    e->accept();
    if (e->type() == QEvent::KeyPress) run_(back);
    return true;
  }

 private:
  QWidget& owner_;
  std::function<void(bool)> run_;
};

constexpr int kSheetWidth = 800;
// The groups eventFilter looks through to find which edit an event belongs to; a group left out
// here would get no key navigation and no panel clicks.
constexpr JoinedGroup kGroups[] = {JoinedGroup::ZO, JoinedGroup::OO, JoinedGroup::OP, JoinedGroup::RP,
                                   JoinedGroup::LP};

// Slot of a grid in models_ and grids_: boreholes 0, layers 1.
size_t Index(GeologyGrid g) { return g == GeologyGrid::Boreholes ? 0 : 1; }
// Uses the enumerator's value as the slot in edits_, so the enumerators must remain consecutive
// from zero.
size_t Index(JoinedGroup g) { return static_cast<size_t>(g); }

// Registry ids of a group's seven edits. LP leaves the switch and is returned at the end, so there
// is a result on every path.
const std::array<ui::ControlId, 7>& EditIds(JoinedGroup g) {
  const auto& f = ctl::FormGeologia;
  switch (g) {
    case JoinedGroup::ZO: return f.ZO;
    case JoinedGroup::OO: return f.OO;
    case JoinedGroup::OP: return f.OP;
    case JoinedGroup::RP: return f.RP;
    case JoinedGroup::LP: break;
  }
  return f.LP;
}

const ui::ControlId& GridId(GeologyGrid g) {
  return g == GeologyGrid::Boreholes ? ctl::FormGeologia.DBGrid1 : ctl::FormGeologia.DBGrid2;
}

// In the order of boxes_, since BindRegistry pairs them by index: 0 and 1 stand on the layers
// page, 2 to 4 on the boreholes page.
const std::array<ui::ControlId, 5> kBoxIds = {ctl::FormGeologia.CB1703, ctl::FormGeologia.CB1704,
                                              ctl::FormGeologia.CB1705, ctl::FormGeologia.CB1706,
                                              ctl::FormGeologia.CB1707};

// Reduces Qt's key codes to those the sheet's rules know, so that the rules do not depend on Qt.
// The main Enter and the keypad one become the same key.
GeologyKey KeyOf(int key) {
  switch (key) {
    case Qt::Key_Return:
    case Qt::Key_Enter: return GeologyKey::Enter;
    case Qt::Key_Up: return GeologyKey::Up;
    case Qt::Key_Down: return GeologyKey::Down;
    case Qt::Key_PageUp: return GeologyKey::PageUp;
    case Qt::Key_PageDown: return GeologyKey::PageDown;
    case Qt::Key_Left: return GeologyKey::Left;
    case Qt::Key_Right: return GeologyKey::Right;
    default: return GeologyKey::Other;
  }
}

KeyModifiers ModifiersOf(Qt::KeyboardModifiers m) {
  KeyModifiers out;
  out.ctrl = m & Qt::ControlModifier;
  out.alt = m & Qt::AltModifier;
  out.shift = m & Qt::ShiftModifier;
  return out;
}

// The labels over a grid's columns: a text over a run of columns ("" leaves them bare).
struct LabelSpan {
  const char* text;
  int columns;
};

QLabel* SmallLabel(const QString& text, QWidget* parent) {
  auto* l = new QLabel(text, parent);
  QFont f = l->font();
  f.setPointSizeF(f.pointSizeF() * 0.9);
  l->setFont(f);
  return l;
}

}  // namespace

// The order of building counts: BuildGrid needs the models, BindRegistry needs the pages and the
// boxes on them, and the callbacks given to SheetSteps use behaviour_ only when they run, after it
// has been assigned.
GeologySheetWindow::GeologySheetWindow(data::Program& program, SheetShellLink shell, QWidget* parent)
    : QWidget(parent),
      p_(program),
      binder_(program.Controls, this, {.Enabled = false}),
      shell_(std::move(shell)),
      form_(program, shell_) {
  SetUpSheetWindow(*this, "FormGeologiaContent", form_.Links);
  // Showing this sheet leaves the deferred recalculation as it is.
  shell_.SetDeferRecalc = nullptr;
  // The sheet is a child widget, so raising and activating go to the top-level window that holds
  // it.
  form_.Links.BringToFront = [this] { window()->raise(); };
  form_.Links.FocusSheet = [this] { window()->activateWindow(); };

  // The data module's column moves (after an entry, on an append) for this sheet's cursors; the
  // hook is shared, so other cursors go on to whoever set it before.
  QPointer<GeologySheetWindow> self(this);
  // The hook set before is kept and called for other cursors. Once this sheet is destroyed the
  // guarded pointer is null and every call goes on to the earlier hook, so the chain still works.
  auto focusBefore = p_.Hooks.FocusField;
  p_.Hooks.FocusField = [self, focusBefore](std::string_view cursor, int f) {
    const bool mine = cursor == "Odwierty" || cursor == "Warstwy";
    if (!mine || !self) {
      if (focusBefore) focusBefore(cursor, f);
      return;
    }
    const GeologyGrid grid = cursor == "Odwierty" ? GeologyGrid::Boreholes : GeologyGrid::Layers;
    // After the data module's handler has finished with the cursor.
    QTimer::singleShot(0, self, [self, grid, f] {
      if (self) self->FocusField(grid, f);
    });
  };

  // One model for each grid over the form's own cursor. They must exist before the pages are
  // built, because BuildGrid reads them.
  for (GeologyGrid g : {GeologyGrid::Boreholes, GeologyGrid::Layers}) {
    const auto& columns = GeologyColumns(g);
    models_[Index(g)] = new qtgrid::CursorTableModel(form_.CursorOf(g), {columns.begin(), columns.end()},
                                                     &p_.Session, this);
  }

  auto* v = new QVBoxLayout(this);
  v->setContentsMargins(2, 2, 2, 2);
  v->setSpacing(1);
  auto* top = new QHBoxLayout();
  top->addWidget(new QLabel("<b>GEOLOGIA</b>", this));
  top->addStretch();
  sbTop_ = new QPushButton(kExpandCaption, this);
  sbTop_->setObjectName("SBTop");
  sbTop_->setToolTip("<F11>");
  top->addWidget(sbTop_);
  v->addLayout(top);

  pages_ = new QTabWidget(this);
  pages_->setObjectName("PageControl1");
  pages_->addTab(BuildBoreholePage(), "ODWIERTY");
  pages_->addTab(BuildLayerPage(), "WARSTWY");
  v->addWidget(pages_, 1);

  popup_ = new QMenu(this);
  popup_->setObjectName("SchowekRekordu");
  copyRow_ = popup_->addAction("Kopiuj wiersz");
  copyRow_->setObjectName("Kopiuj1");
  pasteRow_ = popup_->addAction("Wklej wiersz");
  pasteRow_->setObjectName("Wklej1");
  pasteRow_->setEnabled(false);
  // The clipboard state is read each time the menu opens, and again after a copy, so the paste
  // item does not show an old state.
  connect(popup_, &QMenu::aboutToShow, this, [this] {
    pasteRow_->setEnabled(form_.PasteEnabled());
    form_.PopupOpened();
  });
  connect(copyRow_, &QAction::triggered, this, [this] {
    models_[Index(form_.Page())]->RunUserCommand([&] { form_.CopyRow(); });
    pasteRow_->setEnabled(form_.PasteEnabled());
  });
  connect(pasteRow_, &QAction::triggered, this, [this] {
    // The page is read once, before the paste, so the command, the model and the grid below all
    // belong to the same page.
    const GeologyGrid page = form_.Page();
    qtgrid::CursorTableModel& m = *models_[Index(page)];
    m.RunUserCommand([&] { form_.PasteRow(); });
    // The grid stands in the position column, where the pasted row was placed.
    qtgrid::CursorGridView& g = Grid(page);
    // No current row means there is nothing to stand on, and the grid's position is left as it
    // was.
    if (m.CurrentRow() >= 0) g.setCurrentIndex(m.index(m.CurrentRow(), 0));
  });

  // The hidden menu's window switching.
  qApp->installEventFilter(new WindowSwitchKeys(*this, [this](bool back) { form_.SwitchWindow(back); }));

  SheetTraits traits;
  traits.Group = GeologySheetIdentity::Group;
  traits.CaptionWord = GeologySheetIdentity::CaptionWord;
  SheetSteps steps;
  // The registry flag is set before the form's own show step, and the focus goes to the grid after
  // it, when the form has settled.
  steps.OnShow = [this] {
    p_.Controls.SetChecked(ctl::FormGeologia.Showing, true);
    form_.Shown();
    FocusGeologyGrid();
  };
  steps.OnRefresh = [this] {
    form_.RefreshTimer();
    RepaintGrids();
  };
  steps.SetHelpSheet = [this] { helpSheet_ = GeologyHelpSheet(form_.Page()); };
  steps.CancelPendingEdit = [this] { form_.Deactivated(); };
  steps.OnClose = [this] { p_.Controls.SetChecked(ctl::FormGeologia.Showing, false); };
  // The sheet is the timer's context object, so a refresh still waiting when the sheet is
  // destroyed is dropped and not run on a dead object.
  steps.StartRefreshTimer = [this] {
    QTimer::singleShot(10, this, [this] { behaviour_->RefreshTimer(); });
  };
  steps.TakeFocus = [this] { setFocus(Qt::OtherFocusReason); };
  // A caption is set only on a window that holds the sheet; a sheet that stands alone as its own
  // window is left without it.
  steps.SetCaption = [this](const std::string& caption) {
    if (window() != this) window()->setWindowTitle(QString::fromStdString(caption));
  };
  behaviour_ = std::make_unique<SheetBehaviour>(std::move(traits), shell_, std::move(steps));
  connect(qApp, &QApplication::focusChanged, this, &GeologySheetWindow::OnFocusChanged);
  BindRegistry();
}

// The registry outlives the sheet and its listener holds a bare this, so the listener must be
// taken off here.
GeologySheetWindow::~GeologySheetWindow() { p_.Controls.RemoveListener(listener_); }

// Makes a page's grid and returns it in a column with headings above. The column's width is fixed
// to the sum of the parts, so all columns fit without scrolling sideways.
QWidget* GeologySheetWindow::BuildGrid(GeologyGrid grid, QWidget* page) {
  qtgrid::CursorTableModel& m = *models_[Index(grid)];
  std::vector<int> shown(GeologyColumns(grid).size());
  // Every model column is shown in its own order, so shown[i] is simply i; the heading loop and
  // the width sum rely on this list.
  for (size_t i = 0; i < shown.size(); ++i) shown[i] = static_cast<int>(i);
  // Collects what the colouring rule needs to know about a cell and leaves the decision to
  // PaintGeologyGridCell. It runs on every repaint, so a change of ShowAutoValues is seen after
  // RepaintGrids.
  ui::CellPainter painter = [this, grid](const ui::GridRow& r, int column, const ui::CellState& s,
                                         ui::CellLook& look) {
    const int f = models_[Index(grid)]->FieldOf(column);
    GeologyCellInput in;
    in.grid = grid;
    in.field = f;
    in.ownValueEmpty = r.Text(f).empty();
    // Set only when the row has a value, so the rule can tell an empty level from a level of zero.
    if (!r.IsNull(field::RTi)) in.rti = r.Float(field::RTi);
    in.showAutoValues = form_.ShowAutoValues();
    in.selected = s.selected;
    in.focused = s.focused;
    in.sheetActive = isActiveWindow();
    PaintGeologyGridCell(in, look);
  };
  auto* g = new qtgrid::CursorGridView(m, shown, std::move(painter), page);
  g->setObjectName(grid == GeologyGrid::Boreholes ? "DBGrid1" : "DBGrid2");
  g->setTabKeyNavigation(true);
  g->setSelectionBehavior(QAbstractItemView::SelectItems);
  g->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                     QAbstractItemView::AnyKeyPressed);
  g->verticalHeader()->setFixedWidth(12);
  g->CancelInsertOnExit = true;
  g->DeletesRowOnCtrlDelete = true;
  g->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(g, &QWidget::customContextMenuRequested, this,
          [this, g](const QPoint& at) { popup_->popup(g->viewport()->mapToGlobal(at)); });
  // The handler is asked about the grid's keys; OnGridKey returns true for a key it has dealt
  // with.
  g->KeyHandler = [this, grid](QKeyEvent& e) { return OnGridKey(grid, e); };
  g->KeepsDownFlag(p_.Controls, ctl::FormGeologia.MovedDown);
  connect(g->selectionModel(), &QItemSelectionModel::currentChanged, this, [this, grid] { OnColumnChanged(grid); });
  grids_[Index(grid)] = g;

  // The labels over the columns, then the grid; the column shows every column without scrolling.
  int width = g->frameWidth() * 2 + g->verticalHeader()->width() + g->verticalScrollBar()->sizeHint().width();
  for (int c : shown) width += g->columnWidth(c);
  auto* column = new QWidget(page);
  column->setFixedWidth(width);
  auto* v = new QVBoxLayout(column);
  v->setContentsMargins(0, 0, 0, 0);
  v->setSpacing(1);
  auto* labels = new QHBoxLayout();
  labels->setSpacing(0);
  // Skips the grid's left frame and row header, so that the first heading starts where the first
  // column does.
  labels->addSpacing(g->frameWidth() + g->verticalHeader()->width());
  // The spans must add up to the grid's columns: 3 + 1 + 1 + 1 = 6 for boreholes and 3 + 1 + 1 + 1
  // + 1 = 7 for layers. The loop below steps through shown by them, and a larger sum would read
  // past its end.
  const std::vector<LabelSpan> spans =
      grid == GeologyGrid::Boreholes
          ? std::vector<LabelSpan>{{"Lokalizacja odwiertu", 3}, {"Rz. t. istn.", 1}, {"", 1}, {"Rz. odn.", 1}}
          : std::vector<LabelSpan>{{"Lokalizacja warstwy", 3}, {"Rz. t. istn.", 1}, {"", 1}, {"Rz. warstwy", 1},
                                   {"Rz. odn.", 1}};
  int at = 0;
  for (const LabelSpan& s : spans) {
    int w = 0;
    // A heading is as wide as the columns under it: the first takes columns 0 to 2, the next
    // column 3, and so on, with at running on across the spans.
    for (int k = 0; k < s.columns; ++k) w += g->columnWidth(shown[static_cast<size_t>(at++)]);
    QLabel* l = SmallLabel(QString::fromUtf8(s.text), column);
    l->setFixedWidth(w);
    l->setAlignment(Qt::AlignHCenter | Qt::AlignBottom);
    // A title wider than its column goes on two lines.
    l->setWordWrap(true);
    labels->addWidget(l);
  }
  labels->addStretch();
  v->addLayout(labels);
  v->addWidget(g, 1);
  return column;
}

// Makes one of a group's seven edits, ties it to its registry id and stores it in edits_, where
// Edit and eventFilter look it up. Typing runs the form's change step as a user command of the
// model whose row the group belongs to.
QLineEdit* GeologySheetWindow::NewEdit(JoinedGroup group, int index, int width, QWidget* parent) {
  auto* e = new QLineEdit(parent);
  const ui::ControlId& id = EditIds(group)[static_cast<size_t>(index)];
  e->setObjectName(QString::fromUtf8(id.Name.data(), static_cast<int>(id.Name.size())));
  e->setFixedWidth(width);
  // A length of zero means no limit of its own, so the edit keeps Qt's default.
  if (const int length = JoinedField(group).editLength) e->setMaxLength(length);
  e->installEventFilter(this);
  binder_.Typing(e, id, [this, group] {
    models_[Index(JoinedField(group).grid)]->RunUserCommand([&] { form_.JoinedFieldChanged(group); });
  });
  edits_[Index(group)][static_cast<size_t>(index)] = e;
  return e;
}

QComboBox* GeologySheetWindow::NewCornerBox(const char* name, QWidget* parent) {
  auto* c = new QComboBox(parent);
  c->setObjectName(name);
  for (const char* item : kCornerItems) c->addItem(QString::fromUtf8(item));
  // The corner is chosen with the mouse only.
  c->installEventFilter(this);
  return c;
}

// Makes the two reference choices with ids 0 and 1 in the order of their captions. The result is
// the button group, while box hands back the widget that goes into the layout; the buttons are
// children of that box, which BindRegistry relies on.
QButtonGroup* GeologySheetWindow::NewReferenceModes(const char* name, QWidget* parent, QWidget*& box) {
  auto* g = new QGroupBox(parent);
  g->setObjectName(name);
  auto* h = new QHBoxLayout(g);
  h->setContentsMargins(4, 2, 4, 2);
  auto* buttons = new QButtonGroup(g);
  int i = 0;
  for (const char* item : {"Rzędna", "Zagłębienie"}) {
    auto* b = new QRadioButton(QString::fromUtf8(item), g);
    buttons->addButton(b, i++);
    h->addWidget(b);
  }
  box = g;
  return buttons;
}

QCheckBox* GeologySheetWindow::NewOptionBox(const char* name, const char* caption, QWidget* parent) {
  auto* b = new QCheckBox(QString::fromUtf8(caption), parent);
  b->setObjectName(name);
  return b;
}

// Grid on the left, the current borehole's panel on the right. Edits and options share one panel
// here, so moving from an edit to a check box does not leave it in the sense of OnFocusChanged.
QWidget* GeologySheetWindow::BuildBoreholePage() {
  auto* page = new QWidget();
  page->setObjectName("ODWIERTY");
  auto* row = new QHBoxLayout(page);
  row->setContentsMargins(2, 2, 2, 2);
  row->addWidget(BuildGrid(GeologyGrid::Boreholes, page));

  auto* right = new QVBoxLayout();
  right->setSpacing(1);
  labelOdwiert_ = new QLabel("Ozn", page);
  labelOdwiert_->setObjectName("LabelOdwiert");
  right->addWidget(labelOdwiert_);
  auto* panel = new QFrame(page);
  panel->setObjectName("PanelOdwiert");
  panel->setFrameShape(QFrame::StyledPanel);
  // Slot 0 is the borehole panel and slot 1 the layer panel; OnFocusChanged tells them apart by
  // this index.
  panels_[0] = panel;
  auto* h = new QHBoxLayout(panel);
  h->setContentsMargins(4, 2, 4, 2);
  auto* edits = new QGridLayout();
  edits->setVerticalSpacing(0);
  edits->setHorizontalSpacing(2);
  edits->addWidget(SmallLabel("Gł.", panel), 0, 0);
  edits->addWidget(SmallLabel("Warstwa", panel), 0, 1);
  for (int i = 0; i < 7; ++i) {
    edits->addWidget(NewEdit(JoinedGroup::ZO, i, 45, panel), i + 1, 0);
    edits->addWidget(NewEdit(JoinedGroup::OO, i, 115, panel), i + 1, 1);
  }
  edits->setRowStretch(8, 1);
  h->addLayout(edits);

  auto* options = new QVBoxLayout();
  options->setSpacing(1);
  options->addWidget(SmallLabel("zw. wody - w, W", panel));
  options->addWidget(SmallLabel("sączenie wody - s", panel));
  options->addWidget(SmallLabel("Odnośnik rzędnej:", panel));
  comboBox3_ = NewCornerBox("ComboBox3", panel);
  options->addWidget(comboBox3_);
  QWidget* rg3 = nullptr;
  rg3_ = NewReferenceModes("RG3", panel, rg3);
  options->addWidget(rg3);
  boxes_[2] = NewOptionBox("CB1705", "Otwór odwiertu", panel);
  boxes_[3] = NewOptionBox("CB1706", "Warstwy odwiertu", panel);
  boxes_[4] = NewOptionBox("CB1707", "Zwierciadło odwiertu", panel);
  for (int i = 2; i < 5; ++i) options->addWidget(boxes_[static_cast<size_t>(i)]);
  options->addStretch();
  h->addLayout(options, 1);
  right->addWidget(panel, 1);
  row->addLayout(right, 1);
  return page;
}

// Grid on the left, on the right the points of the current layer, with the options below them.
QWidget* GeologySheetWindow::BuildLayerPage() {
  auto* page = new QWidget();
  page->setObjectName("WARSTWY");
  auto* row = new QHBoxLayout(page);
  row->setContentsMargins(2, 2, 2, 2);
  row->addWidget(BuildGrid(GeologyGrid::Layers, page));

  auto* panel = new QFrame(page);
  panel->setObjectName("PanelWarstwy");
  auto* right = new QVBoxLayout(panel);
  right->setContentsMargins(0, 0, 0, 0);
  right->setSpacing(1);
  right->addWidget(SmallLabel("Kolejne punkty warstwy:", panel));
  auto* points = new QFrame(panel);
  points->setObjectName("PanelPunkty");
  points->setFrameShape(QFrame::StyledPanel);
  // Only the frame with the point edits counts as the panel. The options stand outside it, so
  // going from an edit to one of them is a panel exit, unlike on the boreholes page.
  panels_[1] = points;
  auto* grid = new QGridLayout(points);
  grid->setContentsMargins(4, 2, 4, 2);
  grid->setHorizontalSpacing(1);
  grid->setVerticalSpacing(1);
  // Each group is a line of seven edits: the label is in column 0, the edits in columns 1 to 7,
  // and column 8 takes the free space.
  const std::pair<JoinedGroup, const char*> rows[] = {
      {JoinedGroup::OP, "Lokalizacja:"}, {JoinedGroup::RP, "rzędna/zagł."}, {JoinedGroup::LP, "ozn. punktu"}};
  int r = 0;
  for (const auto& [group, label] : rows) {
    grid->addWidget(SmallLabel(QString::fromUtf8(label), points), r, 0);
    for (int i = 0; i < 7; ++i) grid->addWidget(NewEdit(group, i, 47, points), r, i + 1);
    ++r;
  }
  grid->setColumnStretch(8, 1);
  right->addWidget(points);

  auto* below = new QHBoxLayout();
  auto* legend = new QVBoxLayout();
  legend->setSpacing(1);
  legend->addWidget(SmallLabel("zw. wody - w, W", panel));
  legend->addWidget(SmallLabel("sączenie wody - s", panel));
  boxes_[0] = NewOptionBox("CB1703", "Warstwy geologiczne", panel);
  boxes_[1] = NewOptionBox("CB1704", "Zwierciadło wody", panel);
  legend->addWidget(boxes_[0]);
  legend->addWidget(boxes_[1]);
  legend->addStretch();
  below->addLayout(legend);
  auto* reference = new QVBoxLayout();
  reference->setSpacing(1);
  reference->addWidget(SmallLabel("Odnośnik rzędnej:", panel));
  QWidget* rg2 = nullptr;
  rg2_ = NewReferenceModes("RG2", panel, rg2);
  reference->addWidget(rg2);
  comboBox2_ = NewCornerBox("ComboBox2", panel);
  reference->addWidget(comboBox2_);
  reference->addStretch();
  below->addLayout(reference);
  below->addStretch();
  right->addLayout(below, 1);
  row->addWidget(panel, 1);
  return page;
}

// Ties the widgets to the registry in both directions: the listener passes outside changes to the
// binder, and the callbacks tell the form what the user chose. The final Sync brings the widgets
// to the registry's present state once they are all bound.
void GeologySheetWindow::BindRegistry() {
  ui::Controls& ui = p_.Controls;
  listener_ = ui.AddListener(ctl::FormGeologia.Window, [this](std::string_view window, std::string_view control) {
    if (window == ctl::FormGeologia.Name) binder_.Sync(control);
  });
  const auto& f = ctl::FormGeologia;
  // A choice not made yet reads as a negative index. It becomes 0 before the widgets are bound, so
  // that each starts with an item chosen; a choice already there is kept.
  for (const ui::ControlId& id : {f.PageControl1, f.RG2, f.RG3, f.ComboBox2, f.ComboBox3})
    if (ui.ItemIndex(id) < 0) ui.SetItemIndex(id, 0);
  binder_.Choice(pages_, f.PageControl1, [this] {
    // This sheet's page change sets the help sheet only: no tip, no caption change.
    helpSheet_ = GeologyHelpSheet(form_.Page());
    RepaintGrids();
  });
  // An empty text in the registry shows as "Ozn", so the label above the panel does not go blank
  // when there is no name to show.
  binder_.Caption(labelOdwiert_, f.LabelOdwiert).Value(false).Then([this](const ui::ControlState& s) {
    labelOdwiert_->setText(QString::fromStdString(s.text.empty() ? "Ozn" : s.text));
  });
  for (size_t i = 0; i < boxes_.size(); ++i) binder_.Check(boxes_[i], kBoxIds[i], [this] { form_.OptionBoxClicked(); });
  for (const auto& [buttons, id] : {std::pair{rg2_, f.RG2}, std::pair{rg3_, f.RG3}})
    binder_.Choice(buttons, buttons->buttons().front()->parentWidget(), id, [this] { form_.ReferenceModeClicked(); });
  // The numeric option of group 2 or 3 is the corner's item index.
  for (const auto& [box, id, group] : {std::tuple{comboBox2_, f.ComboBox2, 2}, std::tuple{comboBox3_, f.ComboBox3, 3}})
    binder_.Choice(box, id, [this, id, group] { form_.CornerChanged(group, p_.Controls.ItemIndex(id)); });
  binder_.Sync();
}

qtgrid::CursorTableModel& GeologySheetWindow::Model(GeologyGrid grid) const { return *models_[Index(grid)]; }
qtgrid::CursorGridView& GeologySheetWindow::Grid(GeologyGrid grid) const { return *grids_[Index(grid)]; }
QLineEdit& GeologySheetWindow::Edit(JoinedGroup group, int index) const {
  return *edits_[Index(group)][static_cast<size_t>(index)];
}

void GeologySheetWindow::FocusGeologyGrid() {
  Grid(form_.Page()).setFocus(Qt::OtherFocusReason);
}

// Moves the grid to the column of a field in the current row, and does nothing when there is no
// row. The position is set even when the grid is on the hidden page, but the focus is taken only
// on the page shown.
void GeologySheetWindow::FocusField(GeologyGrid grid, int f) {
  qtgrid::CursorGridView& g = Grid(grid);
  qtgrid::CursorTableModel& m = Model(grid);
  const int row = m.CurrentRow();
  if (row < 0) return;
  for (int c = 0; c < m.columnCount(); ++c)
    if (m.FieldOf(c) == f) g.setCurrentIndex(m.index(row, c));
  if (form_.Page() == grid) g.setFocus(Qt::OtherFocusReason);
}

void GeologySheetWindow::RepaintGrids() {
  for (qtgrid::CursorGridView* g : grids_) g->viewport()->update();
}

// Stores the field number and not the column index, with -1 for no current cell, so readers of the
// registry do not depend on the column order.
void GeologySheetWindow::OnColumnChanged(GeologyGrid grid) {
  const QModelIndex cur = Grid(grid).currentIndex();
  p_.Controls.SetItemIndex(GridId(grid), cur.isValid() ? Model(grid).FieldOf(cur.column()) : -1);
}

// Gives the key to the form's rules first and handles only what they let through. The current
// column is written to the registry beforehand, so that it is up to date when the rules run.
// Returning false leaves the key to the grid.
bool GeologySheetWindow::OnGridKey(GeologyGrid grid, QKeyEvent& e) {
  OnColumnChanged(grid);
  // A copy ends the key with a silent abort, which the grid swallows as handled.
  const KeyModifiers mods = ModifiersOf(e.modifiers());
  const GeologyKeyOutcome out = form_.GridKeyDown(grid, KeyOf(e.key()), mods);
  if (out.action != GeologyKeyAction::None) {
    RepaintGrids();
    return true;
  }
  // What the data grid does itself with the keys the rules let through: Down on the last row
  // appends (once: an untouched new row stays the last), Insert inserts, Esc drops the change.
  tables::Cursor& c = form_.CursorOf(grid);
  // Shift is not excluded, so Shift+Down on the last row and Shift+Insert work here like the bare
  // keys, provided the rules let them through.
  const bool plain = !mods.ctrl && !mods.alt;
  const bool editing = c.State() != tables::DataSetState::Browse;
  // In an empty grid rowCount() - 1 is -1. If there is no current row either, the two are equal,
  // and Down appends the first row.
  if (e.key() == Qt::Key_Down && plain && Model(grid).CurrentRow() == Model(grid).rowCount() - 1) {
    if (c.State() == tables::DataSetState::Insert && !c.Modified()) return true;
    // The open change is saved before the new row is begun; the same goes for Insert below.
    if (editing) c.Post();
    c.Append();
    return true;
  }
  if (e.key() == Qt::Key_Insert && plain) {
    if (editing) c.Post();
    c.Insert();
    return true;
  }
  // Esc is taken only while a row is being changed or inserted; otherwise it goes on to the grid.
  if (e.key() == Qt::Key_Escape && editing) {
    c.Cancel();
    return true;
  }
  return false;
}

// PanelNavigation works out the edit to go to from the present group, index and key. Without a
// target the key stays with the edit, so ordinary typing passes through.
bool GeologySheetWindow::OnEditKey(JoinedGroup group, int index, QKeyEvent& e) {
  const auto to = PanelNavigation({group, index}, KeyOf(e.key()), ModifiersOf(e.modifiers()));
  if (!to) return false;
  Edit(to->group, to->index).setFocus(Qt::OtherFocusReason);
  return true;
}

// Serves the two corner boxes and the edits of both panels. For an edit only a key press can be
// swallowed; a mouse press tells the form which panel was clicked and then still reaches the edit,
// which needs it to place the caret.
bool GeologySheetWindow::eventFilter(QObject* watched, QEvent* e) {
  if (watched == comboBox2_ || watched == comboBox3_) {
    // Every key typed into a corner box is swallowed.
    return e->type() == QEvent::KeyPress || e->type() == QEvent::KeyRelease;
  }
  for (JoinedGroup g : kGroups)
    for (int i = 0; i < 7; ++i) {
      if (watched != edits_[Index(g)][static_cast<size_t>(i)]) continue;
      if (e->type() == QEvent::KeyPress) return OnEditKey(g, i, *static_cast<QKeyEvent*>(e));
      if (e->type() == QEvent::MouseButtonPress) form_.PanelClick(PanelOf(g));
      return false;
    }
  return QWidget::eventFilter(watched, e);
}

// A panel is left when the focus was inside it and goes outside. Moving between two edits of one
// panel is no exit, but losing the focus altogether is, since now is then null.
void GeologySheetWindow::OnFocusChanged(QWidget* old, QWidget* now) {
  for (size_t i = 0; i < panels_.size(); ++i) {
    QWidget* panel = panels_[i];
    if (old && panel->isAncestorOf(old) && !(now && panel->isAncestorOf(now)))
      form_.PanelExit(i == 0 ? GeologyPanel::Borehole : GeologyPanel::Layer);
  }
}

// Later show events find shown_ set and do nothing, so the show steps run once until the sheet has
// been hidden by the program.
void GeologySheetWindow::showEvent(QShowEvent* e) {
  QWidget::showEvent(e);
  if (shown_) return;
  shown_ = true;
  Model(form_.Page()).RunUserCommand([&] { behaviour_->Show(); });
}

// A spontaneous hide comes from the window system, as when the window is minimised. It is no
// closing, so shown_ stays set and the restore does not run the show steps again.
void GeologySheetWindow::hideEvent(QHideEvent* e) {
  QWidget::hideEvent(e);
  if (e->spontaneous() || !shown_) return;
  shown_ = false;
  Model(form_.Page()).RunUserCommand([&] { behaviour_->Close(); });
}

// Qt's own handling comes first, then the sheet's activation steps. Before the first show and
// after a close the events are only passed on. The grids are repainted because their cell colours
// depend on whether the window is active.
bool GeologySheetWindow::event(QEvent* e) {
  // The window's activation reaches its children as these two events (not as a change event).
  const bool activate = e->type() == QEvent::WindowActivate, deactivate = e->type() == QEvent::WindowDeactivate;
  const bool handled = QWidget::event(e);
  if ((!activate && !deactivate) || !shown_) return handled;
  if (activate) {
    p_.Controls.SetText(ctl::Screen.ActiveForm, ctl::FormGeologia.Name);
    Model(form_.Page()).RunUserCommand([&] { behaviour_->Activate(); });
  } else {
    // Cleared only while it still names this sheet: another sheet may have put its own name there
    // already, and that must not be wiped out.
    if (p_.Controls.Text(ctl::Screen.ActiveForm) == ctl::FormGeologia.Name) p_.Controls.SetText(ctl::Screen.ActiveForm, "");
    Model(form_.Page()).RunUserCommand([&] { behaviour_->Deactivate(); });
  }
  RepaintGrids();
  return handled;
}

// Passes on the geometry of the top-level window, since the sheet's own rectangle is relative to
// its parent.
void GeologySheetWindow::resizeEvent(QResizeEvent* e) {
  QWidget::resizeEvent(e);
  const QRect g = window()->geometry();
  behaviour_->SetGeometry({g.left(), g.top(), g.width(), g.height()});
}

}  // namespace sheets::qt
