/*
 * Puts the route cursor on screen as tab pages of grids, with a corner panel for the current row's
 * size and description, and leaves the rules to a RouteSheet object. A user action is first
 * written to the control registry, then passed to the sheet through Run, and SyncWidgets finally
 * copies the registry and the sheet's page back to the widgets. Requests from the sheet travel the
 * other way through the callbacks in RouteSheetLink. The page models stand on one shared cursor,
 * so moving or editing a row on one page concerns them all. The sheet has to exist before the
 * pages are built, because the columns ask it which fields to show.
 */
#include "sheets/qt/RouteSheetWindow.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QFontMetrics>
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
#include <QScrollBar>
#include <QShortcut>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <optional>

#include "data/ControlNames.h"
#include "data/MainCursorSet.h"
#include "data/Program.h"
#include "platform/qt/CellPainterDelegate.h"
#include "platform/qt/CursorTableModel.h"
#include "platform/qt/ScreenText.h"
#include "platform/qt/SheetFont.h"
#include "platform/qt/TwinGridView.h"
#include "platform/tables/Cursor.h"
#include "platform/tables/Errors.h"
#include "platform/ui/ShellServices.h"
#include "sheets/RouteSheetFields.h"
#include "sheets/RouteSheetRows.h"
#include "sheets/SheetCommands.h"
#include "platform/qt/QuietWidgetChanges.h"
#include "sheets/qt/SheetWindowSetup.h"

namespace sheets::qt {

namespace {

const auto& T = ctl::FormTrasa;
using qtgrid::CursorGridView;
using qtgrid::CursorTableModel;
using qtgrid::TwinGridView;

QString Q(const char* s) { return QString::fromUtf8(s); }
QString Q(const std::string& s) { return QString::fromStdString(s); }

ui::Rgb ToRgb(Rgb c) { return ui::RgbOf(c.R, c.G, c.B); }

// With no default label the compiler can warn when an enumerator is left out; the return after the
// switch serves a value outside the enumeration.
tables::Field::Align ToAlign(TextAlign a) {
  switch (a) {
    case TextAlign::Left: return tables::Field::Align::Left;
    case TextAlign::Centre: return tables::Field::Align::Center;
    case TextAlign::Right: return tables::Field::Align::Right;
  }
  return tables::Field::Align::Left;
}

tables::Field::Align ToAlign(ColumnAlign a) {
  switch (a) {
    case ColumnAlign::Left: return tables::Field::Align::Left;
    case ColumnAlign::Centre: return tables::Field::Align::Center;
    case ColumnAlign::Right: return tables::Field::Align::Right;
  }
  return tables::Field::Align::Left;
}

// Return and the keypad's Enter count as the same key. Letters and digits all become Other, so the
// callers pass their code to the sheet separately.
GridKey KeyOf(int key) {
  switch (key) {
    case Qt::Key_Insert: return GridKey::Insert;
    case Qt::Key_Down: return GridKey::Down;
    case Qt::Key_Up: return GridKey::Up;
    case Qt::Key_PageDown: return GridKey::PageDown;
    case Qt::Key_PageUp: return GridKey::PageUp;
    case Qt::Key_Return:
    case Qt::Key_Enter: return GridKey::Enter;
    case Qt::Key_Left: return GridKey::Left;
    case Qt::Key_Right: return GridKey::Right;
    default: return GridKey::Other;
  }
}

// A button's mnemonic stays underlined, its key belongs to the sheet's hidden menu (a key bound twice
// would fire nothing).
template <class B>
B* Button(const char* name, const char* text, QWidget* parent) {
  auto* b = new B(Q(text), parent);
  b->setObjectName(name);
  // Has to follow the constructor: setting a text with & makes Qt assign the Alt shortcut, and
  // this takes it away again. A later setText with a mnemonic would bring it back.
  b->setShortcut(QKeySequence());
  return b;
}

QLabel* Label(const char* text, QWidget* parent) {
  auto* l = new QLabel(Q(text), parent);
  // Qt would otherwise guess from the content whether a text is markup.
  l->setTextFormat(Qt::PlainText);
  return l;
}

// The grid on the right: shows only, scrolls with the editable grid.
void MakeInert(CursorGridView& g, CursorGridView& scrollWith) {
  g.setEditTriggers(QAbstractItemView::NoEditTriggers);
  g.setSelectionBehavior(QAbstractItemView::SelectRows);
  g.setFocusPolicy(Qt::NoFocus);
  // Mouse events pass the viewport by, so a click or the wheel over this grid cannot select or
  // scroll it apart from its partner.
  g.viewport()->setAttribute(Qt::WA_TransparentForMouseEvents);
  g.verticalHeader()->hide();
  g.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  g.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  // The width is the frame on both sides plus the shown columns, with no room for a header or
  // scroll bar since both are off. A frame of 1 and columns of 40 and 50 give 2 + 90 = 92. It is
  // measured once, so the columns need their widths before this call.
  int width = g.frameWidth() * 2;
  for (int c : g.ShownColumns()) width += g.columnWidth(c);
  g.setFixedWidth(width);
  QScrollBar* a = g.verticalScrollBar();
  QScrollBar* b = scrollWith.verticalScrollBar();
  // The range has to follow as well as the value, because a scroll bar clamps setValue to its own
  // range. The link runs one way, from the editable grid to this one, and ends when either bar is
  // destroyed.
  QObject::connect(b, &QScrollBar::rangeChanged, a, [a](int lo, int hi) { a->setRange(lo, hi); });
  QObject::connect(b, &QScrollBar::valueChanged, a, [a](int v) { a->setValue(v); });
}

// The captions of the panel over each page's fixed grid.
const char* FixedCaption(RoutePage page) {
  // An empty caption tells BuildPage to add no label at all. The runs of spaces push the second
  // word over its column.
  switch (page) {
    case RoutePage::Course: return "Status          Typ";
    case RoutePage::Nodes: return "";
    case RoutePage::Dimensions: return "Punkty                Rzędna sieci";
    case RoutePage::Connections:
    case RoutePage::Notes: return "Punkty trasy";
  }
  return "";
}

const char* kLegend[] = {"Właz - wysokość włazu",
                         "PP - wysokość płyty pokrywowej (jeżeli PP >= 0.3 to",
                         "zwężka zamiast płyty pokrywowej)",
                         "P. odc. - wysokość pierścienia odciążającego",
                         "(opcjonalna)",
                         "Kr. komin - wysokość kręgów komina (opcjonalna)",
                         "L1 - liczba kręgów komina",
                         "Kr. komora - wysokość kręgów komory roboczej",
                         "L2 - liczba kręgów komory",
                         "F1 - wysokość pierwszej warstwy fundamentu",
                         "F2 - wysokość drugiej warstwy fundamentu",
                         "pods - wysokość dodatkowej trzeciej warstwy",
                         "(opcjonalna)",
                         "===============================",
                         "Hs - wysokość części dolnej bez kręgów lub wysokość",
                         "prefabrykatu (H pref)",
                         "Gł.- głębokość studni (Gł. = Rz.górna - Rz.dolna)"};

// Each arg call fills the lowest marker still open, so the order of the calls is the order of the
// numbers. Back 255,255,0 and font 0,0,0 give "background-color: rgb(255,255,0); color:
// rgb(0,0,0);".
QString Colours(Rgb back, Rgb font) {
  return QString("background-color: rgb(%1,%2,%3); color: rgb(%4,%5,%6);")
      .arg(back.R).arg(back.G).arg(back.B).arg(font.R).arg(font.G).arg(font.B);
}

}  // namespace

// The order of the steps matters: sheet_ comes before the pages, which ask it for fields, and the
// pages come before SyncWidgets, which uses their widgets without testing them. The registry,
// project and program listeners are added only when the pages stand.
RouteSheetWindow::RouteSheetWindow(data::Program& p, SheetShellLink& shell, SheetHost* host, QWidget* parent)
    : QWidget(parent), p_(p) {
  SetUpSheetWindow(*this, "FormTrasa");
  // The core's own requests that touch the window come back here.
  RouteSheetLink link;
  link.ToggleSidewaysCursor = [this](int sheet) { sheets::ToggleSidewaysCursor(p_, sheet); };
  link.RepaintGrids = [this] { Repaint(); };
  // Moves sideways within the current row. Nothing happens when the page has no column for the
  // field or the grid has no current cell.
  link.FocusColumn = [this](int field) {
    CursorGridView& g = EditableGrid(sheet_->Page());
    const int c = ColumnOfField(sheet_->Page(), field);
    if (c >= 0 && g.currentIndex().isValid()) g.setCurrentIndex(g.model()->index(g.currentIndex().row(), c));
  };
  link.SheetActive = [this] { return isActiveWindow(); };
  // The data module's column moves for the route cursor (to the distance of a new row, to the next
  // column after an entry); the hook is shared, so other cursors go on to whoever set it before.
  QPointer<RouteSheetWindow> self(this);
  // The new hook keeps a copy of the former one and may stay installed after this window is gone.
  // The guarded pointer is then null, and requests for the route cursor go to the former hook too.
  auto focusBefore = p_.Hooks.FocusField;
  p_.Hooks.FocusField = [self, focusBefore](std::string_view cursor, int field) {
    if (cursor == "Trasa" && self) self->FocusField(field);
    else if (focusBefore) focusBefore(cursor, field);
  };
  link.ColumnsRebound = [this] { RebindColumns(); };
  sheet_ = std::make_unique<RouteSheet>(p, shell, std::move(link), host);
  // The sheet starts in the spatial layout. EditableGrid and SyncWidgets choose between the two
  // course grids by this flag, so it is set before either is used.
  p_.Controls.SetChecked(T.CBPlanXY, true);

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  pages_ = new QTabWidget(this);
  pages_->setObjectName("PageControl1");
  static const char* kTitles[] = {"PRZEBIEG", "WĘZŁY", "WYMIARY", "WŁĄCZENIA", "UWAGI"};
  // The tabs go in by enumerator value, so a tab index and a RoutePage convert into each other
  // directly; the change handler and SyncWidgets both rely on it.
  for (int i = 0; i < kRoutePageCount; ++i) pages_->addTab(BuildPage(RoutePage(i)), Q(kTitles[i]));
  pages_->setCornerWidget(BuildCornerPanel(), Qt::TopRightCorner);
  layout->addWidget(pages_);
  // Connected after the tabs are in, since adding the first tab already changes the current index.
  // The syncing_ test keeps a page turned by SyncWidgets from going back to the sheet as a user's
  // choice.
  connect(pages_, &QTabWidget::currentChanged, this, [this](int i) {
    if (syncing_) return;
    // The sheet has the last word: if it stays on its old page, the sync at the end of Run turns
    // the tab back, and the focus goes to the page the sheet reports.
    Run([&] { sheet_->SetPage(RoutePage(i)); });
    FocusPageGrid();
  });

  // The hidden menu: its keys toggle the boxes and choose the new point's kind.
  auto key = [this](const char* name, const char* seq, std::function<void()> f) {
    // The shortcut works while the focus is in this window or one of its children, so the same
    // keys stay free for other parts of the program.
    auto* s = new QShortcut(QKeySequence(Q(seq)), this, nullptr, nullptr, Qt::WidgetWithChildrenShortcut);
    s->setObjectName(name);
    connect(s, &QShortcut::activated, this, [this, f] { Run(f); });
  };
  key("TabXY", "Alt+P", [this] { sheet_->ToggleLayout(); });
  key("Punkt", "Alt+K", [this] { sheet_->ToggleTerrainPreview(); });
  key("Wezel1", "Alt+W", [this] { sheet_->PointKindKey(1); });
  key("Teren1", "Alt+E", [this] { sheet_->PointKindKey(2); });
  key("MenuXY1", "Alt+X", [this] {
    sheet_->PasteFieldKey();
    // The focus waits for the next turn of the event loop: this code runs inside Run, and the
    // SyncWidgets that shows the field comes after it. A hidden widget could not take the focus
    // now.
    if (p_.Controls.Visible(T.EditXY)) QTimer::singleShot(0, editXY_, [this] { editXY_->setFocus(); });
  });

  p_.Controls.SetVisible(T.EditXY, false);
  ListenForBindings();
  SyncWidgets();
  // After a cancelled entry the page's grid takes the focus again; after every route edit the
  // edit panel follows the row.
  p_.Hooks.FocusRouteGrid = [self] {
    if (!self) return;
    self->sheet_->FocusGrid();
    self->FocusPageGrid();
  };
  // Paired with RemoveListener in the destructor.
  p_.AddListener(this);
}

void RouteSheetWindow::ProgramChanged(const data::TChanges& changes) {
  if (changes.NodePanels) sheet_->RefreshEditPanel();
}

// The handlers removed here hold a bare pointer to this window and would be called on a dead
// object if they stayed. The FocusField hook is left alone because it tests its guarded pointer
// first.
RouteSheetWindow::~RouteSheetWindow() {
  tables::Cursor& project = p_.DM->Projekty;
  project.RemoveListener(projectListener_);
  project.RemoveRowListener(projectRowListener_);
  p_.Controls.RemoveListener(controlsListener_);
  p_.Hooks.FocusRouteGrid = nullptr;
  p_.RemoveListener(this);
}

// Keeps the id of each listener for the destructor, which needs it for removal.
void RouteSheetWindow::ListenForBindings() {
  // The main window's geodetic axes (its box, or a project file read) rebind the coordinate
  // columns.
  controlsListener_ = p_.Controls.AddListener(ctl::FormMain.Window, [this](std::string_view window, std::string_view control) {
    // The listener is registered for the whole main window, so changes of its other controls
    // arrive here too and are passed over.
    if (window == ctl::FormMain.Name && control == ctl::FormMain.CBGeoXY.Name) sheet_->UpdateXYColumns();
  });
  // The project's dictionary mode may change through any cursor over the projects, or another
  // project becomes current: the description columns follow.
  tables::Cursor& project = p_.DM->Projekty;
  projectListener_ = project.AddListener([this](tables::Cursor&, tables::CursorEvent e) {
    // A change of the cursor's state alone does not rebind; the other events do, which takes in a
    // move to another project.
    if (e != tables::CursorEvent::StateChanged) sheet_->BindDescriptionFields();
  });
  projectRowListener_ = project.AddRowListener([this](tables::Cursor&, const tables::Cursor::RowNotice&) {
    sheet_->BindDescriptionFields();
  });
}

// Decides by the field a column was designed with, not by the one bound to it now, so the outcome
// is the same however often the axes are swapped. If FieldTitledX returns rf::Y, the column
// designed for rf::X shows rf::Y under its old title.
void RouteSheetWindow::RebindColumns() {
  // Column 8 keeps the title "X" and column 9 "Y"; the connection columns keep theirs.
  for (PageGrids& g : grids_) {
    // The sheet is created before the pages and can ask for a rebind through its link, so a page
    // may have no model yet.
    if (!g.model) continue;
    for (size_t c = 0; c < g.columns.size(); ++c) {
      const RouteColumn& col = *g.columns[c];
      int field = -1;
      if (col.Field == rf::X) field = sheet_->FieldTitledX();
      else if (col.Field == rf::Y) field = sheet_->FieldTitledY();
      else if (col.Field == rf::OpisW1) field = sheet_->Descriptions().Connection1;
      else if (col.Field == rf::OpisW2) field = sheet_->Descriptions().Connection2;
      // A field of -1 means the column is none of the four that change. The comparison spares the
      // model a rebind to the field it already shows. The index c fits both lists because
      // BuildPage fills them in step.
      if (field >= 0 && g.model->FieldOf(static_cast<int>(c)) != field) g.model->BindColumn(static_cast<int>(c), field);
    }
  }
  SyncWidgets();
}

// Both line edits are read-only and get their text and colours from SyncWidgets. A mouse press on
// them is caught in eventFilter and sent to the sheet as a choice of field.
QWidget* RouteSheetWindow::BuildCornerPanel() {
  auto* panel = new QWidget(this);
  auto* h = new QHBoxLayout(panel);
  h->setContentsMargins(4, 0, 0, 0);
  h->setSpacing(4);
  editDn_ = new QLineEdit(panel);
  editDn_->setObjectName("DBEditDn");
  editDn_->setFixedWidth(54);
  editOzn1_ = new QLineEdit(panel);
  editOzn1_->setObjectName("DBEditOzn1");
  editOzn1_->setFixedWidth(184);
  for (QLineEdit* e : {editDn_, editOzn1_}) {
    e->setReadOnly(true);
    e->installEventFilter(this);
    h->addWidget(e);
  }
  h->addWidget(Label("Precycja", panel));
  auto* dec = new QGroupBox(panel);
  dec->setObjectName("RGDec");
  auto* dh = new QHBoxLayout(dec);
  dh->setContentsMargins(2, 0, 2, 0);
  auto* group = new QButtonGroup(dec);
  for (int i = 0; i < 2; ++i) {
    rgDec_[i] = Button<QRadioButton>(i ? "RGDec3" : "RGDec2", i ? "3" : "2", dec);
    // The button's id is its index in the registry: 0 stands for the button "2" and 1 for the
    // button "3".
    group->addButton(rgDec_[i], i);
    dh->addWidget(rgDec_[i]);
  }
  // idClicked comes from the user's click and not from setChecked, so SyncWidgets can set the
  // buttons without starting this handler. PrecisionClick takes no argument, hence the index is
  // stored before the call.
  connect(group, &QButtonGroup::idClicked, this, [this](int i) {
    Run([&] {
      p_.Controls.SetItemIndex(T.RGDec, i);
      sheet_->PrecisionClick();
    });
  });
  h->addWidget(dec);
  auto* top = new QPushButton(Q(kExpandCaption), panel);
  top->setObjectName("SBTop");
  top->setToolTip("<F11>");
  // As wide as its caption: the style's least button width leaves the page tabs too little room.
  const QFontMetrics m = top->fontMetrics();
  // Measures both captions so that either one fits. With 60 and 75 pixels the width is 75 + 16 =
  // 91.
  top->setFixedWidth(std::max(m.horizontalAdvance(Q(kExpandCaption)), m.horizontalAdvance(Q(kCollapseCaption))) + 16);
  h->addWidget(top);
  return panel;
}

QWidget* RouteSheetWindow::BuildCoursePanel() {
  auto* panel = new QWidget(this);
  auto* h = new QHBoxLayout(panel);
  h->setContentsMargins(2, 2, 2, 2);
  h->addWidget(Label("Nowy punkt:", panel));
  auto* kind = new QGroupBox(panel);
  kind->setObjectName("RGPunkt");
  auto* kh = new QHBoxLayout(kind);
  kh->setContentsMargins(2, 0, 2, 0);
  auto* group = new QButtonGroup(kind);
  static const char* kItems[] = {"---", "&węzłowy", "t&erenu"};
  for (int i = 0; i < 3; ++i) {
    // The temporary string lives until the end of the statement, and setObjectName keeps its own
    // copy of the name.
    rgPunkt_[i] = Button<QRadioButton>(("RGPunkt" + std::to_string(i)).c_str(), kItems[i], kind);
    group->addButton(rgPunkt_[i], i);
    kh->addWidget(rgPunkt_[i]);
  }
  connect(group, &QButtonGroup::idClicked, this, [this](int i) {
    Run([&] {
      p_.Controls.SetItemIndex(T.RGPunkt, i);
      sheet_->PointKindClick();
    });
  });
  h->addWidget(kind);
  cbTeren_ = Button<QCheckBox>("CBTeren", "Podgląd pun&któw terenu", panel);
  cbProjektPZ_ = Button<QCheckBox>("CBProjektPZ", "Stałe wsp. PZ", panel);
  // Takes the focus by a click and not by Tab.
  cbProjektPZ_->setFocusPolicy(Qt::ClickFocus);
  cbPlanXY_ = Button<QCheckBox>("CBPlanXY", "&Przestrzeń", panel);
  cbEditXY_ = Button<QCheckBox>("CBEditXY", "Pole importu &X,Y", panel);
  struct Box {
    QCheckBox* box;
    ui::ControlId id;
    std::function<void()> click;
  };
  // Pairs each box with its registry id and the sheet's handler, so one loop can wire all four.
  // SyncWidgets has its own list of the same boxes, and a box added here belongs there too.
  const Box boxes[] = {
      {cbTeren_, T.CBTeren, [this] { sheet_->TerrainPreviewClick(); }},
      {cbProjektPZ_, T.CBProjektPZ, [this] { sheet_->FixedCoordinatesClick(); }},
      {cbPlanXY_, T.CBPlanXY, [this] { sheet_->LayoutClick(); }},
      {cbEditXY_, T.CBEditXY, [this] { sheet_->PasteFieldClick(); }},
  };
  for (const Box& b : boxes) {
    h->addWidget(b.box);
    // The id and the handler are copied into the lambda because the table is local to this method.
    // The new state is stored first, since the click handlers take no argument. The signal is
    // clicked, not toggled, so setChecked in SyncWidgets does not start it.
    connect(b.box, &QCheckBox::clicked, this, [this, id = b.id, click = b.click](bool on) {
      Run([&] {
        p_.Controls.SetChecked(id, on);
        click();
      });
    });
  }
  editXY_ = new QLineEdit(panel);
  editXY_->setObjectName("EditXY");
  editXY_->setMinimumWidth(160);
  connect(editXY_, &QLineEdit::textChanged, this, [this](const QString& text) {
    // SyncWidgets clears the field when it hides it, and that change must not be read as a paste;
    // an empty text holds nothing to paste either.
    if (syncing_ || text.isEmpty()) return;
    Run([&] { sheet_->PasteChanged(text.toStdString()); });
    // If the sheet hid the field while handling the text, the focus goes back to the page's grid;
    // otherwise the user goes on typing here.
    if (!p_.Controls.Visible(T.EditXY)) FocusPageGrid();
  });
  editXY_->installEventFilter(this);
  h->addWidget(editXY_);
  h->addStretch(1);
  return panel;
}

// Sorts the page's columns into lists, makes one model holding all of them, and then lays views
// over it that each show a part. As the views share the model, a row added or an edit made in one
// shows in the others without further work.
QWidget* RouteSheetWindow::BuildPage(RoutePage page) {
  auto* w = new QWidget(pages_);
  auto* v = new QVBoxLayout(w);
  v->setContentsMargins(2, 2, 2, 2);
  v->setSpacing(2);
  PageGrids& g = grids_[static_cast<size_t>(page)];

  // The page's model: its fixed, editable and right-hand columns; the linear layout of PRZEBIEG
  // shows the first six columns of the spatial one.
  std::vector<ui::GridColumn> columns;
  // These lists hold positions in the model's columns, not field numbers.
  std::vector<int> fixed, editable, linear, right, levels;
  std::string leftGrid;
  for (const RouteColumn& c : RouteSheetColumns()) {
    // Columns of the Defaults kind go to a separate model over the projects. The entries for
    // DBGrid21 are left out because the linear grid reuses the model columns of the editable grid.
    if (c.Page != page || c.Kind == RouteGridKind::Defaults || std::string_view(c.Grid) == "DBGrid21") continue;
    ui::GridColumn col;
    col.field = c.Field;
    // The sheet may already have the axes swapped or other description fields chosen, so the first
    // binding asks it too. Later changes arrive through RebindColumns, which has to treat the same
    // four fields.
    if (c.Field == rf::X) col.field = sheet_->FieldTitledX();
    if (c.Field == rf::Y) col.field = sheet_->FieldTitledY();
    if (c.Field == rf::OpisW1) col.field = sheet_->Descriptions().Connection1;
    if (c.Field == rf::OpisW2) col.field = sheet_->Descriptions().Connection2;
    // A column with a negative field number is known by its name instead; the painter hands that
    // name to PaintRouteFixedCell.
    if (c.Field < 0) col.fieldName = c.Name;
    col.title = c.Title;
    col.width = c.Width;
    col.readOnly = c.ReadOnly;
    col.alignment = ToAlign(c.Align);
    if (page == RoutePage::Course && c.Field == rf::Mb) col.hint = kChainageHint;
    const int index = static_cast<int>(columns.size());
    columns.push_back(col);
    // Keeps a pointer into the column table, which must therefore stay in place as long as the
    // window lives. The position here has to equal the model column, since the painter and
    // RebindColumns use one index for both.
    g.columns.push_back(&c);
    if (c.Kind == RouteGridKind::Editable) {
      editable.push_back(index);
      // The size is tested after the push, so the first six editable columns qualify. If the
      // editable ones stand at model positions 3 to 12, the linear layout gets 3 to 8.
      if (editable.size() <= 6) linear.push_back(index);
    } else if (std::string_view(c.Grid) == "DBGrid31") {
      levels.push_back(index);
    } else if (leftGrid.empty() || leftGrid == c.Grid) {
      leftGrid = c.Grid;
      fixed.push_back(index);
    } else {
      right.push_back(index);
    }
  }
  g.model = new CursorTableModel(p_.DM->Trasa, std::move(columns), &p_.Session, this);
  g.model->setObjectName(QString("Model%1").arg(static_cast<int>(page)));
  // A typed cell goes to the sheet, which hands the edit on with its field, page and point kind.
  g.model->CommitCell = [this, page](int field, const std::string& text) { sheet_->CommitCell(page, field, text); };

  if (page == RoutePage::Course) v->addWidget(BuildCoursePanel());
  if (page == RoutePage::Nodes) {
    auto* top = new QHBoxLayout;
    std::vector<ui::GridColumn> dc;
    std::vector<int> shown;
    for (const RouteColumn& c : RouteSheetColumns())
      if (c.Kind == RouteGridKind::Defaults) {
        ui::GridColumn col;
        col.field = c.Field;
        col.width = c.Width;
        shown.push_back(static_cast<int>(dc.size()));
        dc.push_back(col);
      }
    defaultsModel_ = new CursorTableModel(p_.DM->Projekty, std::move(dc), &p_.Session, this);
    defaultsModel_->PostAtOnce = true;
    auto* typ = new CursorGridView(*defaultsModel_, shown, {}, w);
    typ->setObjectName("DBGridTyp");
    typ->horizontalHeader()->hide();
    typ->verticalHeader()->hide();
    typ->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    typ->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Room for a single row: with a row height of 24 the grid is 28 pixels high.
    typ->setFixedSize(156, typ->verticalHeader()->defaultSectionSize() + 4);
    typ->KeyHandler = [this, typ](QKeyEvent& e) {
      const int c = typ->currentIndex().column();
      // DefaultsKeyDown is not told the column, so the field of the selected cell is left in the
      // registry first, or -1 when no cell is current.
      p_.Controls.SetItemIndex(T.DBGridTyp, c >= 0 ? defaultsModel_->FieldOf(c) : -1);
      // Qt numbers these keys like the ASCII digits and capital letters, with or without Shift:
      // the A key gives 65. Any other key, such as F5, gives 0.
      const int code = (e.key() >= Qt::Key_0 && e.key() <= Qt::Key_9) || (e.key() >= Qt::Key_A && e.key() <= Qt::Key_Z) ? e.key() : 0;
      const Qt::KeyboardModifiers m = e.modifiers();
      return sheet_->DefaultsKeyDown(KeyOf(e.key()), {bool(m & Qt::ControlModifier), bool(m & Qt::AltModifier), bool(m & Qt::ShiftModifier)}, code);
    };
    top->addWidget(typ);
    top->addWidget(Label("- domyślna wartość Typ i Szer. dla całego projektu", w));
    top->addStretch(1);
    // Made directly and not through Button, so the mnemonic in its text keeps its own shortcut.
    sbBiblioteka_ = new QPushButton(Q("&Biblioteka"), w);
    sbBiblioteka_->setObjectName("SBBiblioteka");
    sbBiblioteka_->setFlat(true);
    connect(sbBiblioteka_, &QPushButton::clicked, this, [this] {
      // The picker stands beside the window where it is now (a move tells the sheet nothing).
      const QRect r = window()->geometry();
      sheet_->Behaviour().SetGeometry({r.left(), r.top(), r.width(), r.height()});
      Run([&] { sheet_->LibraryClick(); });
    });
    top->addWidget(sbBiblioteka_);
    top->addWidget(Label("System", w));
    labelSystem_ = Label("---", w);
    labelSystem_->setObjectName("LabelSystem");
    labelSystem_->setMinimumWidth(80);
    top->addWidget(labelSystem_);
    v->addLayout(top);
  }
  if (page == RoutePage::Dimensions) {
    auto* top = new QHBoxLayout;
    top->addWidget(Label("Opcjonalne szczegółowe wysokości elementów węzła", w));
    sbKomentarz1_ = new QToolButton(w);
    sbKomentarz1_->setObjectName("SBKomentarz1");
    sbKomentarz1_->setText(Q("Komentarz do oznaczeń"));
    sbKomentarz1_->setCheckable(true);
    top->addWidget(sbKomentarz1_);
    top->addStretch(1);
    v->addLayout(top);
  }
  if (page == RoutePage::Connections)
    v->addWidget(Label("W tym miejscu można odczytać włączenia na trasie bieżącego profilu", w));
  if (page == RoutePage::Notes)
    v->addWidget(Label("W tym miejscu można wprowadzić np. dane o numerze działki (niewidoczne na profilu - dostępne w zestawieniach)", w));

  if (!std::string_view(FixedCaption(page)).empty()) v->addWidget(Label(FixedCaption(page), w));
  auto* grids = new QHBoxLayout;
  grids->setSpacing(0);
  // The notes page passes an empty painter for its editable grid; its fixed grid is still painted
  // by the sheet's rules.
  const bool painted = page != RoutePage::Notes;
  g.twin = new TwinGridView(*g.model, fixed, editable, Painter(page, true), painted ? Painter(page, false) : ui::CellPainter{}, w);
  grids->addWidget(g.twin, 1);
  static const char* kEditable[] = {"DBGrid1", "DBGrid2", "DBGrid3", "DBGrid4", "DBGrid5"};
  static const char* kFixed[] = {"DBGrid11", "DBGrid12", "DBGrid13", "DBGrid14", "DBGrid15"};
  const size_t i = static_cast<size_t>(page);
  BindGrid(page, g.twin->Editable(), kEditable[i]);
  g.twin->Fixed().setObjectName(kFixed[i]);
  if (page == RoutePage::Course) {
    // The second layout of the course page stands beside the first on the same model, and
    // SyncWidgets shows one of the two at a time.
    g.linear = new TwinGridView(*g.model, fixed, linear, Painter(page, true), Painter(page, false), w);
    BindGrid(page, g.linear->Editable(), "DBGrid21");
    g.linear->Fixed().setObjectName("DBGrid11");
    grids->addWidget(g.linear, 1);
    linearLevels_ = new QWidget(w);
    linearLevels_->setObjectName("PanelTabXY");
    auto* lv = new QVBoxLayout(linearLevels_);
    lv->setContentsMargins(0, 0, 0, 0);
    auto* levelsGrid = new CursorGridView(*g.model, levels, Painter(page, true), linearLevels_);
    levelsGrid->setObjectName("DBGrid31");
    // Called once the grid has its columns, because it fixes the width from them.
    MakeInert(*levelsGrid, g.linear->Editable());
    lv->addWidget(levelsGrid);
    grids->addWidget(linearLevels_);
  }
  if (!right.empty()) {
    g.right = new CursorGridView(*g.model, right, Painter(page, true), w);
    g.right->setObjectName(page == RoutePage::Nodes ? "DBGrid22" : "DBGrid23");
    MakeInert(*g.right, g.twin->Editable());
    grids->addWidget(g.right);
  }
  v->addLayout(grids, 1);

  if (page == RoutePage::Dimensions) {
    legend_ = new QWidget(w);
    legend_->setObjectName("PanelK1");
    auto* lv = new QVBoxLayout(legend_);
    lv->setContentsMargins(0, 0, 0, 0);
    auto* memo = new QPlainTextEdit(legend_);
    memo->setReadOnly(true);
    QStringList lines;
    for (const char* line : kLegend) lines << Q(line);
    memo->setPlainText(lines.join('\n'));
    lv->addWidget(memo);
    // Starts hidden to match the unchecked button, whose toggled signal alone shows and hides it
    // from then on.
    legend_->hide();
    v->addWidget(legend_, 1);
    connect(sbKomentarz1_, &QToolButton::toggled, legend_, &QWidget::setVisible);
  }
  return w;
}

// Wires an editable grid to the registry and the sheet. The fixed halves and the grids on the
// right do not come through here, so they send neither keys nor clicks to the sheet.
void RouteSheetWindow::BindGrid(RoutePage page, CursorGridView& grid, const char* name) {
  grid.setObjectName(name);
  grid.CancelInsertOnExit = page != RoutePage::Course;
  // The name is tested before the page because the course page has two editable grids, and the
  // page alone would give DBGrid1 for both.
  const ui::ControlId id{T.Name, name == std::string_view("DBGrid21") ? T.DBGrid21.Name
                                 : page == RoutePage::Course         ? T.DBGrid1.Name
                                 : page == RoutePage::Nodes          ? T.DBGrid2.Name
                                 : page == RoutePage::Dimensions     ? T.DBGrid3.Name
                                 : page == RoutePage::Connections    ? T.DBGrid4.Name
                                                                     : T.DBGrid5.Name};
  // The registry keeps the field of the selected column.
  connect(grid.selectionModel(), &QItemSelectionModel::currentChanged, this, [this, page, id](const QModelIndex& cur) {
    if (cur.isValid()) p_.Controls.SetItemIndex(id, Model(page).FieldOf(cur.column()));
  });
  // A click on the cell that is already current raises no currentChanged, so the field is stored
  // here as well before the sheet hears of the click.
  connect(&grid, &QAbstractItemView::clicked, this, [this, page, id](const QModelIndex& cur) {
    if (!cur.isValid()) return;
    p_.Controls.SetItemIndex(id, Model(page).FieldOf(cur.column()));
    Run([&] { sheet_->CellClick(Model(page).FieldOf(cur.column())); });
  });
  // Holding the grid by reference is fine as the handler is a member of that same grid.
  grid.KeyHandler = [this, page, &grid](QKeyEvent& e) { return GridKeyDown(page, grid, e); };
  grid.KeepsDownFlag(p_.Controls, ctl::FormTrasa.MovedDown);
  // Deleting a point: the route's delete handler refuses it outside PRZEBIEG and asks for a node.
  grid.DeletesRowOnCtrlDelete = true;
  // Brings the grid's key releases to eventFilter, which reports them to the sheet as KeyUp.
  grid.installEventFilter(this);
}

// The returned function runs for every cell drawn, so it keeps the sheet's context for a paint
// pass and the facts of the row last read. In a pass over 20 rows of 10 columns, drawn row by row
// with none in edit, the context is fetched once and the row facts 20 times, not 200.
ui::CellPainter RouteSheetWindow::Painter(RoutePage page, bool fixed) {
  return [this, page, fixed](const ui::GridRow& row, int column, const ui::CellState& state, ui::CellLook& look) {
    const PageGrids& g = grids_[static_cast<size_t>(page)];
    if (column < 0 || static_cast<size_t>(column) >= g.columns.size()) return;
    const RouteColumn& col = *g.columns[static_cast<size_t>(column)];
    tables::Cursor& c = *row.cursor;
    // The row is read where it lies; the cursor stays where it is.
    std::optional<tables::Cursor::RowRead> at;
    // Stays in force to the end of the function, because both ReadRouteRow and ReadOwnValue read
    // through the cursor. A row being edited is read from the cursor's buffer without it.
    if (!row.editing) at.emplace(c, row.tableRow);
    PaintKept& kept = paintKept_;
    // Pass 0 stands for drawing outside a numbered pass, where nothing kept may be reused. A new
    // pass also drops the kept row, as its values may have changed since.
    if (row.paintPass == 0 || kept.pass != row.paintPass) {
      kept.sheet = sheet_->CellContext(page);
      kept.pass = row.paintPass;
      kept.row = static_cast<size_t>(-1);
    }
    // A copy, so that the focus and selection of one cell do not carry over to the next.
    RouteCellFacts cell = kept.sheet;
    cell.Focused = state.focused;
    // Cells of the current row count as selected even when the view has not selected them.
    cell.Selected = state.selected || row.current;
    // A row shown from the cursor's buffer is read afresh: the buffer is not the stored row.
    if (row.paintPass == 0 || row.editing || kept.row != row.tableRow) {
      kept.facts = ReadRouteRow(c);
      // After an edited row or a pass of 0 the mark is -1, which matches no row, so the next cell
      // reads its facts again.
      kept.row = row.paintPass == 0 || row.editing ? static_cast<size_t>(-1) : row.tableRow;
    }
    const RouteRowFacts& facts = kept.facts;
    const int field = g.model->FieldOf(column);
    // A column without a field has no value of its own to read; the fixed painter works from its
    // name instead.
    if (field >= 0) ReadOwnValue(c, field, cell);
    const CellPaint out = fixed ? PaintRouteFixedCell(facts, cell, col.Field < 0 ? col.Name : "") : PaintRouteCell(facts, cell);
    // Text, alignment and margin are left as they came, so the look's own values stand.
    if (out.Default) {
      // The field's own text on its column's colour.
      look.background = ToRgb(col.Colour);
      if (col.GrayFont) look.textColour = ToRgb(colour::Gray);
      return;
    }
    look.background = ToRgb(out.Background);
    look.textColour = ToRgb(out.Font);
    look.text = out.Text;
    look.bold = out.Bold;
    look.hatch = out.Hatched;
    // The hatch and the box behind an automatic value carry its source (or the focus): without
    // them the focused cell's white text stood on white.
    if (out.Hatched) look.hatchColour = ToRgb(out.Hatch);
    if (out.TextBox) look.textBackground = ToRgb(out.Box);
    look.alignment = ToAlign(out.Align);
    look.textMargin = out.Offset;
  };
}

// Returns true when the key is used up and false when the grid should treat it itself. The sheet's
// rules come first, and what follows them applies to the keys they let through.
bool RouteSheetWindow::GridKeyDown(RoutePage page, CursorGridView& grid, QKeyEvent& e) {
  tables::Cursor& route = p_.DM->Trasa;
  const QModelIndex cur = grid.currentIndex();
  // The sheet has to know the field before it judges the key, and KeyDown is not given one.
  if (cur.isValid()) sheet_->SelectField(Model(page).FieldOf(cur.column()));
  // Escape does not go through KeyDown; it is handled by the sheet's own method and always counts
  // as used.
  if (e.key() == Qt::Key_Escape) {
    sheet_->Escape();
    SyncWidgets();
    return true;
  }
  const Qt::KeyboardModifiers m = e.modifiers();
  const KeyModifiers mods{bool(m & Qt::ControlModifier), bool(m & Qt::AltModifier), bool(m & Qt::ShiftModifier)};
  const GridKey key = KeyOf(e.key());
  const int code = (e.key() >= Qt::Key_0 && e.key() <= Qt::Key_9) || (e.key() >= Qt::Key_A && e.key() <= Qt::Key_Z) ? e.key() : 0;
  const bool used = sheet_->KeyDown(key, mods, code);
  SyncWidgets();
  if (used) return true;
  // A character typed into the computed chainage says where the chainage comes from.
  if (cur.isValid() && Model(page).FieldOf(cur.column()) == rf::Mb && !mods.Ctrl && !mods.Alt && !e.text().isEmpty() &&
      e.text().at(0).isPrint()) {
    ui::Shell().ShowHintStrip(ui::kHintTip, kChainageHint);
    return true;
  }
  // What the data grid does itself with the keys the rules let through: Insert inserts before the
  // current point, Down on the last row appends.
  if (key == GridKey::Insert && !mods.Ctrl && !mods.Alt) {
    route.Insert();
    return true;
  }
  // Rows count from 0, so with 12 rows this applies on row 11; higher up, Down falls through to
  // the grid as a plain move.
  if (key == GridKey::Down && !mods.Ctrl && !mods.Alt && Model(page).CurrentRow() == Model(page).rowCount() - 1) {
    // A new row with nothing entered is kept as it is, so holding Down does not pile up empty
    // points.
    if (route.State() == tables::DataSetState::Insert && !route.Modified()) return true;
    // A pending row is stored before the next one is begun.
    if (route.State() == tables::DataSetState::Edit || route.State() == tables::DataSetState::Insert) route.Post();
    route.Append();
    return true;
  }
  return false;
}

bool RouteSheetWindow::eventFilter(QObject* watched, QEvent* e) {
  // These are events of the window around the sheet, for which showEvent installed the filter.
  if (watched == window() && watched != this) {
    // The data module's guards ask which sheet the user works in (an append on the route sheet,
    // its page rules).
    if (e->type() == QEvent::WindowActivate) {
      p_.Controls.SetText(ctl::Screen.ActiveForm, T.Name);
      Run([&] { sheet_->Behaviour().Activate(); });
    } else if (e->type() == QEvent::WindowDeactivate) {
      // Cleared only while the name is still this sheet's: another sheet may have entered its own
      // before this event arrives, and that must stay.
      if (p_.Controls.Text(ctl::Screen.ActiveForm) == T.Name) p_.Controls.SetText(ctl::Screen.ActiveForm, "");
      Run([&] { sheet_->Behaviour().Deactivate(); });
    }
  } else if (e->type() == QEvent::KeyRelease && qobject_cast<CursorGridView*>(watched)) {
    Run([&] { sheet_->KeyUp(); });
  } else if (e->type() == QEvent::MouseButtonPress && (watched == editDn_ || watched == editOzn1_)) {
    // The press is not swallowed, so the line edit still gets it; the grid then takes the focus.
    Run([&] { sheet_->EditPanelClick(watched == editDn_ ? rf::Dn : rf::Ozn1); });
    FocusPageGrid();
  } else if (watched == editXY_ && e->type() == QEvent::FocusOut) {
    p_.Controls.SetVisible(T.EditXY, false);
    SyncWidgets();
  } else if (watched == editXY_ && e->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(e)->key() == Qt::Key_Escape) {
    p_.Controls.SetVisible(T.EditXY, false);
    SyncWidgets();
    FocusPageGrid();
    // The key ends here, so it does not travel on and act as Escape a second time.
    return true;
  }
  return QWidget::eventFilter(watched, e);
}

void RouteSheetWindow::showEvent(QShowEvent* e) {
  QWidget::showEvent(e);
  // The surrounding window is looked up at the first show, when the sheet has its place in it. The
  // shown_ flag keeps this to one installation.
  if (!shown_ && window() != this) window()->installEventFilter(this);
  shown_ = true;
  // A spontaneous event comes from the window system, as when a minimised window is restored, and
  // is no opening of the sheet. hideEvent makes the same distinction, so Show and Close stay
  // paired.
  if (e->spontaneous()) return;
  p_.Controls.SetChecked(T.Showing, true);
  Run([&] { sheet_->Behaviour().Show(); });
  // Lets the show finish first. The timer is tied to this window and lapses if it is destroyed,
  // and FocusPageGrid does nothing if the sheet was hidden meanwhile.
  QTimer::singleShot(10, this, [this] {
    Run([&] { sheet_->Behaviour().RefreshTimer(); });
    FocusPageGrid();
  });
}

void RouteSheetWindow::hideEvent(QHideEvent* e) {
  QWidget::hideEvent(e);
  if (e->spontaneous()) return;
  // The mirror of showEvent: Close runs while the Showing flag is still set, and the flag falls
  // afterwards.
  Run([&] { sheet_->Behaviour().Close(); });
  p_.Controls.SetChecked(T.Showing, false);
}

void RouteSheetWindow::resizeEvent(QResizeEvent* e) {
  QWidget::resizeEvent(e);
  const QRect r = window()->geometry();
  // Reports the frame of the whole window, not of this widget inside it.
  sheet_->Behaviour().SetGeometry({r.left(), r.top(), r.width(), r.height()});
}

// The way user commands reach the sheet. It uses the course page's model whichever page is open,
// as the page models share the cursor, so it cannot run before that page is built. The sync
// afterwards shows whatever the command changed in the registry.
void RouteSheetWindow::Run(const std::function<void()>& handler) {
  Model(RoutePage::Course).RunUserCommand(handler);
  SyncWidgets();
}

// update() only asks for a repaint, so several calls in one turn of the event loop merge into one
// drawing.
void RouteSheetWindow::Repaint() {
  for (const PageGrids& g : grids_) {
    if (g.twin) {
      g.twin->Fixed().viewport()->update();
      g.twin->Editable().viewport()->update();
    }
    if (g.linear) g.linear->Editable().viewport()->update();
    if (g.right) g.right->viewport()->update();
  }
}

void RouteSheetWindow::FocusField(int field) {
  const RoutePage page = sheet_->Page();
  const int column = ColumnOfField(page, field);
  // The open page does not show this field, so the current cell stays.
  if (column < 0) return;
  EditableGrid(page).WhenNotEditing([this, page, column] {
    // The grid and the row are looked up again here, because the call may come later, when the
    // layout or the current row has changed. Setting the index only when it differs avoids a
    // needless change of cell.
    CursorGridView& g = EditableGrid(page);
    const int row = Model(page).CurrentRow();
    if (row >= 0 && g.currentIndex() != Model(page).index(row, column)) g.setCurrentIndex(Model(page).index(row, column));
  });
}

void RouteSheetWindow::FocusPageGrid() {
  if (!isVisible()) return;
  EditableGrid(sheet_->Page()).setFocus();
}

qtgrid::CursorGridView& RouteSheetWindow::EditableGrid(RoutePage page) const {
  const PageGrids& g = grids_[static_cast<size_t>(page)];
  // The course page alone has a linear grid, so the page is tested before the pointer is used.
  if (page == RoutePage::Course && !p_.Controls.Checked(T.CBPlanXY)) return g.linear->Editable();
  return g.twin->Editable();
}

qtgrid::CursorGridView& RouteSheetWindow::FixedGrid(RoutePage page) const {
  return grids_[static_cast<size_t>(page)].twin->Fixed();
}

qtgrid::CursorTableModel& RouteSheetWindow::Model(RoutePage page) const { return *grids_[static_cast<size_t>(page)].model; }

// Searches the fields bound now, so after a swap of the axes rf::X is found in another column than
// before. The first match wins, and -1 means that no column shows the field.
int RouteSheetWindow::ColumnOfField(RoutePage page, int field) const {
  const CursorTableModel& m = Model(page);
  for (int c = 0; c < m.columnCount(); ++c)
    if (m.FieldOf(c) == field) return c;
  return -1;
}

// Copies state one way, from the registry, the sheet and the current row to the widgets. A widget
// changed without its registry entry is set back at the next call.
void RouteSheetWindow::SyncWidgets() {
  // The flag also stops a nested call: hiding the import field while it has the focus raises a
  // focus loss, and eventFilter then calls this method again. The tab control is still null while
  // the sheet is being created.
  if (syncing_ || !pages_) return;
  syncing_ = true;
  ui::Controls& ui = p_.Controls;
  pages_->setCurrentIndex(static_cast<int>(sheet_->Page()));
  const std::pair<QCheckBox*, ui::ControlId> boxes[] = {
      {cbTeren_, T.CBTeren}, {cbProjektPZ_, T.CBProjektPZ}, {cbPlanXY_, T.CBPlanXY}, {cbEditXY_, T.CBEditXY}};
  for (const auto& [box, id] : boxes) {
    box->setChecked(ui.Checked(id));
    box->setEnabled(ui.Enabled(id));
  }
  const int kind = ui.ItemIndex(T.RGPunkt);
  for (int i = 0; i < 3; ++i) rgPunkt_[i]->setChecked(i == kind);
  const int dec = ui.ItemIndex(T.RGDec);
  for (int i = 0; i < 2; ++i) rgDec_[i]->setChecked(i == dec);
  editXY_->setVisible(ui.Visible(T.EditXY));
  // A hidden field is emptied so that its old text does not come back at the next opening.
  if (!ui.Visible(T.EditXY) && !editXY_->text().isEmpty()) editXY_->clear();
  sbBiblioteka_->setVisible(ui.Visible(T.SBBiblioteka));
  labelSystem_->setText(ui.Text(T.LabelSystem).empty() ? QString("---") : Q(ui.Text(T.LabelSystem)));
  const bool spatial = ui.Checked(T.CBPlanXY);
  PageGrids& course = grids_[0];
  course.twin->setVisible(spatial);
  course.linear->setVisible(!spatial);
  linearLevels_->setVisible(!spatial);
  // The edit panel: the current row's size and description, coloured by where they came from.
  tables::Cursor& route = p_.DM->Trasa;
  if (route.Active() && !route.IsEmpty()) {
    // Stays 0 when no project row can be read, and the colours are then chosen for that value.
    int32_t wersja = 0;
    if (p_.DM->Projekty.Active() && !p_.DM->Projekty.IsEmpty()) wersja = p_.DM->Projekty.Fields(rf::Wersja).AsInteger();
    const EditPanelColours c = RouteEditPanelColours(route.Fields(rf::ONr).AsInteger(), wersja);
    ui::qt::SetText(*editDn_, Q(route.Fields(rf::Dn).DisplayText()));
    ui::qt::SetText(*editOzn1_, qtgrid::ScreenText(route.Fields(sheet_->Descriptions().EditDescription).AsString()));
    ui::qt::SetStyleSheet(*editDn_, Colours(c.SizeBack, c.SizeFont));
    ui::qt::SetStyleSheet(*editOzn1_, Colours(c.DescriptionBack, c.DescriptionFont));
  } else {
    // With no route row there is nothing to read, so the panel is blanked and given fixed colours.
    ui::qt::SetText(*editDn_, {});
    ui::qt::SetText(*editOzn1_, {});
    ui::qt::SetStyleSheet(*editDn_, Colours(colour::Yellow, colour::Black));
    ui::qt::SetStyleSheet(*editOzn1_, Colours(colour::Yellow, colour::Black));
  }
  // An early return added above would have to clear this flag too, or no later sync would run.
  syncing_ = false;
}

}  // namespace sheets::qt
