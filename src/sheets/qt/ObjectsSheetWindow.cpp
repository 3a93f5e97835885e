/*
 * Shows the objects table as a sheet and turns the user's input into calls on sheet_. One model
 * over the objects cursor feeds five grids, which therefore share the current row. Most commands
 * go through Run, and the state they leave in the control registry comes back through
 * SyncFromRegistry, which updates the widgets, columns and titles. The show, activate, deactivate
 * and close events go to behaviour_, which works through the steps given to it in the constructor.
 * The constructor has to make the model first, then the widgets, and bind the registry last, since
 * each stage uses what the one before it made.
 */
#include "sheets/qt/ObjectsSheetWindow.h"

#include <algorithm>

#include <QAction>
#include <QButtonGroup>
#include <QCheckBox>
#include <QApplication>
#include <QClipboard>
#include <QEvent>
#include <QFontMetrics>
#include <QFrame>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QShortcut>
#include <QTabBar>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include "data/ControlNames.h"
#include "data/MainCursorSet.h"
#include "data/Program.h"
#include "data/RowFields.h"
#include "sheets/TypeShortcuts.h"
#include "platform/qt/CellPainterDelegate.h"
#include "platform/qt/CursorTableModel.h"
#include "platform/qt/ScreenText.h"
#include "platform/qt/SheetFont.h"
#include "platform/qt/TwinGridView.h"
#include "platform/tables/Errors.h"
#include "platform/text/DecimalMark.h"
#include "platform/text/ShownNumber.h"
#include "sheets/CoordinatePaste.h"
#include "sheets/qt/SheetWindowSetup.h"
#include "sheets/qt/TypeShortcutFilter.h"

namespace sheets::qt {

namespace {

using namespace sheets::objects;
namespace field = data::field;
namespace derived = data::derived;
using data::field::OtherEnd;
constexpr auto& kUi = ctl::FormObiekty;

QColor Q(Rgb c) { return QColor(c.R, c.G, c.B); }
QString S(std::string_view s) { return QString::fromUtf8(s.data(), static_cast<int>(s.size())); }

// The model with the titles the sheet changes at run time (level units, placement columns).
class ObjectsModel : public qtgrid::CursorTableModel {
 public:
  using CursorTableModel::CursorTableModel;
  // Points at the window's map from model column to title. Without a map, or for a column with no
  // entry in it, the header keeps the title of the column table.
  const std::map<int, std::string>* Titles = nullptr;
  QVariant headerData(int section, Qt::Orientation o, int role) const override {
    if (o == Qt::Horizontal && role == Qt::DisplayRole && Titles)
      if (auto it = Titles->find(section); it != Titles->end()) return QString::fromStdString(it->second);
    return CursorTableModel::headerData(section, o, role);
  }
};

// A number field's value; a text field (a level word, a name) reads as 0.
double NumberOf(const ui::GridRow& r, int n) {
  const tables::Value v = r.Value(n);
  if (const double* d = std::get_if<double>(&v)) return *d;
  if (const int64_t* i = std::get_if<int64_t>(&v)) return static_cast<double>(*i);
  return 0;
}

// The three functions hold the row by reference, so the reader must be used up while the row is
// alive. The painters do this by passing it straight to ReadObjectRow or ReadFixedRow.
ObjectRowReader ReaderOf(const ui::GridRow& r) {
  return {[&r](int n) { return r.Text(n); }, [&r](int n) { return NumberOf(r, n); },
          [&r](int n) { return r.IsNull(n); }};
}

ui::Rgb U(Rgb c) { return ui::RgbOf(c.R, c.G, c.B); }

// The painting rules' look as the grid layer's delegate draws it; `width` is the column's, `font`
// the grid's (the text's place is given in pixels from the cell's left edge).
void ToCellLook(const ObjectCellLook& o, int width, const QFont& font, ui::CellLook& look) {
  // A silver frame overrides the background the rule chose: the cell is filled silver and framed
  // in white.
  look.background = U(o.SilverFrame ? kSilver : o.Background);
  if (o.SilverFrame) look.frame = U(kWhite);
  look.hatch = o.Hatch != HatchStyle::None;
  look.crossHatch = o.Hatch == HatchStyle::DiagonalCross;
  look.hatchColour = U(o.HatchColour);
  look.textColour = U(o.Font);
  look.textBackground = U(o.TextBackground);
  look.bold = o.Bold;
  // A missing text becomes an empty string, so look.text holds a value by the time the centring
  // branch below dereferences it.
  look.text = o.Text.value_or(std::string());
  look.alignment = tables::Field::Align::Left;
  // The rule gives the right edge in pixels from the cell's left, while a right-aligned margin
  // counts from the other side. With a column 80 wide and a right edge at 70, the margin is 10.
  if (o.RightEdge) {
    look.alignment = tables::Field::Align::Right;
    look.textMargin = width - *o.RightEdge;
  } else if (o.Centred50) {
    // Bold text is wider, so it is measured in the weight it will be drawn in. The text is centred
    // in the first 50 pixels of the cell, whatever the column's width: a text 30 wide starts at
    // 10, and one 60 wide starts at -5.
    QFont f = font;
    f.setBold(o.Bold);
    look.textMargin = (50 - QFontMetrics(f).horizontalAdvance(QString::fromStdString(*look.text))) / 2;
  } else {
    look.textMargin = o.X;
  }
}

// The Qt key as the sheet's key rules take it (0: a key they do not know).
int SheetKey(const QKeyEvent& e) {
  switch (e.key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter: return kKeyEnter;
    case Qt::Key_PageUp: return kKeyPgUp;
    case Qt::Key_PageDown: return kKeyPgDn;
    case Qt::Key_Left: return kKeyLeft;
    case Qt::Key_Up: return kKeyUp;
    case Qt::Key_Right: return kKeyRight;
    case Qt::Key_Down: return kKeyDown;
    default: return ShortcutKeyOf(e).Key;
  }
}

// Any name not listed here gives DBGrid1, so a new grid needs its own line or its column would be
// noted under the object grid.
const ui::ControlId& GridControl(std::string_view grid) {
  if (grid == "DBGrid2") return kUi.DBGrid2;
  if (grid == "DBGrid3") return kUi.DBGrid3;
  if (grid == "DBGrid11") return kUi.DBGrid11;
  if (grid == "DBGrid12") return kUi.DBGrid12;
  return kUi.DBGrid1;
}

// The default also takes TypeShortcutKind::None, so a caller has to rule that out first, as the
// shortcut claim in BuildGrids does.
TypeFamily FamilyOf(TypeShortcutKind k) {
  switch (k) {
    case TypeShortcutKind::UtilityOfRow: return TypeFamily::Utility;
    case TypeShortcutKind::NodeOfRow: return TypeFamily::Node;
    default: return TypeFamily::Element;
  }
}

QLabel* ValueLabel(QWidget* parent, const char* name, int width) {
  auto* l = new QLabel(parent);
  l->setObjectName(name);
  // Colour sets the background through the palette's Window role, and a child label paints that
  // role only when it fills its own background.
  l->setAutoFillBackground(true);
  l->setMinimumWidth(width);
  l->setFrameShape(QFrame::Panel);
  l->setFrameShadow(QFrame::Sunken);
  return l;
}

// Labels draw with Window and WindowText, line edits with Base and Text. Setting both pairs lets
// one function colour the value labels and the description edits alike.
void Colour(QWidget* w, const PanelColours& c) {
  QPalette pal = w->palette();
  pal.setColor(QPalette::Window, Q(c.Background));
  pal.setColor(QPalette::Base, Q(c.Background));
  pal.setColor(QPalette::WindowText, Q(c.Font));
  pal.setColor(QPalette::Text, Q(c.Font));
  w->setPalette(pal);
}

}  // namespace

ObjectsSheetWindow::ObjectsSheetWindow(data::Program& program, SheetShellLink shell, QWidget* parent)
    : QWidget(parent),
      p_(program),
      binder_(program.Controls, this, {.Enabled = false}),
      shell_(std::move(shell)),
      sheet_(program, shell_) {
  // The links only store callbacks here. The widgets and the model they use are made further down,
  // so none of them may be called before the build steps have run.
  ObjectsSheetLinks& s = sheet_.Links;
  SetUpSheetWindow(*this, "FormObiektyContent", s);
  s.FocusControl = [this](std::string_view name) {
    if (name == "EditXY") {
      // The entry is normally hidden and a hidden widget cannot hold the keyboard, so it is shown
      // before it gets the focus.
      editXY_->show();
      editXY_->setFocus(Qt::OtherFocusReason);
    } else if (auto it = grids_.find(std::string(name)); it != grids_.end() && it->second->isVisibleTo(this)) {
      // isVisibleTo asks whether the grid would show if this window did, so the test also holds
      // while the window itself is hidden. An unknown name or a grid of another page is passed
      // over.
      it->second->setFocus(Qt::OtherFocusReason);
    }
  };
  s.FocusColumn = [this](int n) {
    qtgrid::CursorGridView& g = EditGrid();
    const int column = ColumnOf(g.objectName().toStdString(), n);
    // With no current row the first one is taken. In an empty table row 0 fails the test against
    // rowCount, so the grid gets the focus but no cell is chosen.
    const int row = std::max(0, model_->CurrentRow());
    if (column >= 0 && row < model_->rowCount()) g.setCurrentIndex(model_->index(row, column));
    g.setFocus(Qt::OtherFocusReason);
  };
  s.SetHelpSheet = [this](int sheet) { helpSheet_ = sheet; };
  s.ShowAbbreviationList = [this](const std::vector<std::string>& items) {
    // The old list goes first, so repeated calls do not pile up entries. The focus given at the
    // end matters as well, because eventFilter hides the list as soon as it loses it.
    lBox1_->clear();
    for (const std::string& i : items) lBox1_->addItem(QString::fromStdString(i));
    lBox1_->setCurrentRow(0);
    lBox1_->show();
    lBox1_->raise();
    lBox1_->setFocus(Qt::OtherFocusReason);
  };
  s.ClipboardText = [] { return QGuiApplication::clipboard()->text().toStdString(); };
  // X and Y are dereferenced only after Complete has agreed. Otherwise the sheet gets no pair at
  // all, not half of one.
  s.ParsePastedCoordinates = [](std::string_view text) -> std::optional<std::pair<double, double>> {
    const PastedCoordinates c = sheets::ParsePastedCoordinates(text);
    if (!c.Complete()) return std::nullopt;
    return std::pair{*c.X, *c.Y};
  };
  // The program now holds this window as a listener and in two hooks. The destructor has to take
  // back all of these, together with the registry listener.
  p_.AddListener(this);
  p_.Hooks.LayoutObjectTab = [this] { sheet_.LayoutObjectTab(); };
  p_.Hooks.FocusObjectGrid = [this] { sheet_.FocusObjectGrid(); };

  // One model over the objects cursor: every grid's columns, with both sets of placement columns
  // (the view chosen shows one of them).
  columns_ = ObjectColumns(PlacementView::Profile, KindChoice::Utilities);
  for (const ObjectColumn& c : ObjectColumns(PlacementView::Plan, KindChoice::Utilities)) {
    bool known = false;
    // A column is known by its grid and field together, so the same field in two grids counts as
    // two columns. Columns found only in the plan view go to the end. The position in columns_ is
    // the model's column number, which titles_, ColumnOf and the grids' column lists all rely on.
    for (const ObjectColumn& k : columns_) known |= k.Grid == c.Grid && k.Column.field == c.Column.field;
    if (!known) columns_.push_back(c);
  }
  // The widths are the column table's, laid out for the sheets' compact font.
  std::vector<ui::GridColumn> columns;
  for (const ObjectColumn& c : columns_) {
    // Pushed in the order of columns_, so that one index means the same column in both lists.
    columns.push_back(c.Column);
    // The cell editor offers the column's list.
    for (const QString& item : S(c.PickList).split('\n', Qt::SkipEmptyParts)) columns.back().pickList.push_back(item.toStdString());
  }
  auto* model = new ObjectsModel(p_.DM->Obiekty, columns, &p_.Session, this);
  // The model reads the window's map through this pointer, so ApplyColumns can change headings by
  // rewriting titles_ and sending headerDataChanged, without touching the column definitions.
  model->Titles = &titles_;
  model_ = model;

  auto* v = new QVBoxLayout(this);
  v->setContentsMargins(2, 2, 2, 2);
  v->setSpacing(2);
  BuildTop(v);
  BuildGrids(v);
  BuildEditPanel(v);

  SheetTraits traits;
  traits.Group = ObjectsSheetIdentity::Group;
  traits.CaptionWord = ObjectsSheetIdentity::CaptionWord;
  SheetSteps steps;
  steps.OnShow = [this] {
    // This flag is set here and cleared in OnClose. The next line reads the same kind of flag for
    // FormTrasa and FormOdcinki, to tell the sheet which of those two are showing.
    p_.Controls.SetChecked(kUi.Showing, true);
    sheet_.Shown(p_.Controls.Checked(ctl::FormTrasa.Showing), p_.Controls.Checked(ctl::FormOdcinki.Showing));
  };
  steps.OnRefresh = [this] {
    sheet_.RefreshTimer();
    RepaintGrids();
  };
  steps.Focus = [this] { sheet_.FocusObjectGrid(); };
  steps.SetHelpSheet = [this] { helpSheet_ = ObjectsHelpSheet(sheet_.Page()); };
  steps.CancelPendingEdit = [this] { sheet_.Deactivated(); };
  steps.CancelPendingInsert = [this] { model_->CancelPendingInsert(); };
  steps.OnClose = [this] { p_.Controls.SetChecked(kUi.Showing, false); };
  // The refresh runs from the event loop 10 ms later, after the step that asked for it has
  // returned. Having this window as its context, the call is dropped if the window is destroyed
  // first.
  steps.StartRefreshTimer = [this] { QTimer::singleShot(10, this, [this] { Run([&] { behaviour_->RefreshTimer(); }); }); };
  steps.TakeFocus = [this] { setFocus(Qt::OtherFocusReason); };
  steps.SetCaption = [this](const std::string& caption) {
    // The caption belongs to the window this widget stands in. When the widget is itself the
    // top-level window, the caption is not applied.
    if (window() != this) window()->setWindowTitle(QString::fromStdString(caption));
  };
  behaviour_ = std::make_unique<SheetBehaviour>(std::move(traits), shell_, std::move(steps));
  // The window it stands in collapses and expands it; the grid keeps the keyboard.
  connect(sbTop_, &QPushButton::clicked, this, [this] { sheet_.FocusObjectGrid(); });
  BindRegistry();
}

void ObjectsSheetWindow::ProgramChanged(const data::TChanges& changes) {
  // Changes without the ObjectPanel flag are ignored. The call goes to the sheet's own panel step,
  // not to this class's RefreshEditPanel.
  if (changes.ObjectPanel) sheet_.RefreshObjectEditPanel();
}

// The listeners and hooks all reach this object, so they are removed in the destructor's body,
// while the members they use still exist.
ObjectsSheetWindow::~ObjectsSheetWindow() {
  p_.Controls.RemoveListener(listener_);
  p_.RemoveListener(this);
  p_.Hooks.LayoutObjectTab = nullptr;
  p_.Hooks.FocusObjectGrid = nullptr;
}

void ObjectsSheetWindow::BuildTop(QVBoxLayout* v) {
  auto* top = new QHBoxLayout();
  top->setSpacing(4);
  auto* zakres = new QFrame(this);
  zakres->setObjectName("PanelZakres");
  zakres->setFrameShape(QFrame::StyledPanel);
  // The chosen kind's button stays down, drawn so on every style.
  zakres->setStyleSheet("QPushButton { padding: 2px 8px; } QPushButton:checked { background: #808080; color: white; }");
  auto* zh = new QHBoxLayout(zakres);
  zh->setContentsMargins(2, 1, 2, 1);
  // The sheet decides which kind stays chosen.
  auto kindButton = [&](const ui::ControlId& id, const char* caption, KindChoice k) {
    auto* b = new QPushButton(zakres);
    b->setObjectName(S(id.Name));
    b->setText(caption);
    b->setCheckable(true);
    zh->addWidget(b);
    // The kind decides the titles and which columns are current, so ApplyColumns follows the
    // command. The button's new checked state is ignored, as the sheet sets the choice.
    binder_.Check(b, id, [this, k](bool) {
      Run([&] { sheet_.ChooseKind(k); });
      ApplyColumns();
    });
    return b;
  };
  sbUzbrojenie_ = kindButton(kUi.SBUzbrojenie, "&Uzbrojenie", KindChoice::Utilities);
  sbArmatura_ = kindButton(kUi.SBArmatura, "&Armatura", KindChoice::Fittings);
  sbElementy_ = kindButton(kUi.SBElementy, "&Elementy", KindChoice::Elements);
  top->addWidget(zakres);
  cbObiektyAll_ = new QCheckBox("&Filtrowanie obiektów", this);
  cbObiektyAll_->setObjectName("CBObiektyAll");
  top->addWidget(cbObiektyAll_);
  cbTrasa_ = new QCheckBox("Synchronizacja z trasą", this);
  cbTrasa_->setObjectName("CBTrasa");
  top->addWidget(cbTrasa_);
  sbBiblioteka_ = new QToolButton(this);
  sbBiblioteka_->setObjectName("SBBiblioteka");
  sbBiblioteka_->setAutoRaise(true);
  sbBiblioteka_->setText("&Biblioteka");
  top->addWidget(sbBiblioteka_);
  top->addStretch();
  sbTop_ = new QPushButton(kExpandCaption, this);
  sbTop_->setObjectName("SBTop");
  sbTop_->setToolTip("<F11>");
  top->addWidget(sbTop_);
  v->addLayout(top);

  auto* second = new QHBoxLayout();
  tabs_ = new QTabBar(this);
  tabs_->setObjectName("TabControl1");
  for (const char* t : {"OBIEKT", "OPIS", "DODATEK"}) tabs_->addTab(t);
  tabs_->setExpanding(false);
  second->addWidget(tabs_);
  auto* panel1 = new QFrame(this);
  panel1->setObjectName("Panel1");
  auto* ph = new QHBoxLayout(panel1);
  ph->setContentsMargins(2, 0, 2, 0);
  cbKontynuacja_ = new QCheckBox("&Powtórzenie poprzedniego węzła", panel1);
  cbKontynuacja_->setObjectName("CBKontynuacja");
  ph->addWidget(cbKontynuacja_);
  rgViewBox_ = new QGroupBox(panel1);
  rgViewBox_->setObjectName("RGView");
  rgViewBox_->setFlat(true);
  auto* rh = new QHBoxLayout(rgViewBox_);
  rh->setContentsMargins(2, 0, 2, 0);
  rgView_ = new QButtonGroup(rgViewBox_);
  int i = 0;
  for (const char* item : {"Plan", "Profil"}) {
    auto* b = new QRadioButton(item, rgViewBox_);
    // The ids follow the order of the words: Plan is 0 and Profil is 1. Reordering the list would
    // change what each id stands for.
    rgView_->addButton(b, i++);
    rh->addWidget(b);
  }
  ph->addWidget(rgViewBox_);
  second->addWidget(panel1);
  second->addStretch();
  v->addLayout(second);

  // The labels over the level and placement columns; placed over their columns.
  auto* strip = new QWidget(this);
  strip->setObjectName("LabelStrip");
  // The labels inside have no layout, because ApplyColumns moves them by hand. Without a fixed
  // height the strip would have no size of its own to claim in the column of widgets.
  strip->setFixedHeight(fontMetrics().height() + 2);
  for (const char* name : {"Label1", "Label2", "Label3", "LabelLokal", "LabelFormat", "LabelOdl", "LabelX", "LabelY"}) {
    auto* l = new QLabel(strip);
    l->setObjectName(name);
    labels_[name] = l;
  }
  labels_["LabelLokal"]->setText("Lokalizacja");
  labels_["LabelX"]->setText("[cm]");
  labels_["LabelY"]->setText("[cm]");
  v->addWidget(strip);
}

void ObjectsSheetWindow::BuildGrids(QVBoxLayout* v) {
  std::map<std::string, std::vector<int>> shown;
  // Sorts the model's column numbers by grid, keeping the order of columns_ within each grid.
  for (size_t c = 0; c < columns_.size(); ++c) shown[std::string(columns_[c].Grid)].push_back(static_cast<int>(c));

  ui::CellPainter editPainter = [this](const ui::GridRow& r, int column, const ui::CellState& state, ui::CellLook& look) {
    const int n = model_->FieldOf(column);
    const std::string kind = r.Text(field::ID);
    // A cell the rules do not paint leaves look untouched, so it keeps the grid's ordinary
    // appearance.
    if (!PaintsObjectCell(n, kind)) return;
    ObjectCellInput in;
    in.Field = n;
    in.Row = ReadObjectRow(ReaderOf(r));
    in.OwnText = OwnCellText(n, kind, r.Text(n), NumberOf(r, n));
    in.ShowAutoValues = sheet_.ShowAutoValues();
    in.Selected = state.focused;
    // The painting depends on whether the surrounding window is active, which is why event()
    // repaints the grids on each activation and deactivation.
    in.SheetActive = window()->isActiveWindow();
    in.Choice = sheet_.Choice();
    // This is the defined width, not the one on screen. Right-aligned text therefore keeps its
    // distance from the right edge when the column is drawn wider or narrower.
    const int width = model_->Columns()[static_cast<size_t>(column)].width;
    ToCellLook(PaintObjectCell(in, sheet_.ReadEnv(kind, in.Row.Typ)), width, EditGrid().font(), look);
  };
  auto setUp = [&](qtgrid::CursorGridView& g, const char* name, bool editable) {
    // Every grid is entered in grids_, also the read-only ones, because RepaintGrids and
    // ApplyColumns go through that map. The editing set-up below is for the editable grids alone.
    g.setObjectName(name);
    grids_[name] = &g;
    if (!editable) return;
    // A view does not take ownership of its delegate, so the grid is made the delegate's parent to
    // have it deleted with the grid.
    g.setItemDelegate(new qtgrid::CellPainterDelegate(*model_, editPainter, &g));
    g.KeyHandler = [this](QKeyEvent& e) { return OnGridKey(e); };
    g.KeepsDownFlag(p_.Controls, ctl::FormObiekty.MovedDown);
    g.CancelInsertOnExit = true;
    g.DeletesRowOnCtrlDelete = true;
    // The connection is to the selection model the grid has now. Giving the grid another model
    // would replace it, and the current column would no longer be noted.
    connect(g.selectionModel(), &QItemSelectionModel::currentChanged, this, [this] { NoteColumn(); });
    connect(&g, &QAbstractItemView::clicked, this, [this] {
      NoteColumn();
      Run([&] { sheet_.CellClicked(); });
      RefreshEditPanel();
    });
    // The grid's type shortcuts win over its own Ctrl keys and the window's shortcuts.
    auto claims = [this](const TShortcutKey& k) {
      // The registry must name the current column before SelectedField is asked, since the
      // shortcut plan depends on the field.
      NoteColumn();
      const int n = sheet_.SelectedField();
      tables::Cursor& o = p_.DM->Obiekty;
      const ObjectKeyPlan plan =
          ObjectKeyRule({k.Key, k.Shift, sheet_.Page(), n, o.State() == tables::DataSetState::Browse, sheet_.Choice()});
      // Returning false leaves the key to the grid and the window. That happens for a key without
      // a type shortcut, and for a closed or empty table, where there is no row whose type could
      // be read.
      if (plan.Shortcut == TypeShortcutKind::None || !o.Active() || o.IsEmpty()) return false;
      // A shortcut for the addition reads the type from the field of the row's other end; the
      // other kinds read the row's own type.
      const int typeField = plan.Shortcut == TypeShortcutKind::ElementOfAddition ? derived::OtherEnd(derived::Typ) : derived::Typ;
      return ResolveTypeShortcut(FamilyOf(plan.Shortcut), n, false, o.Fields(typeField).AsString(), k.Key, k.Shift)
          .has_value();
    };
    // The handler keeps its own copy of claims, as the local one ends with setUp. It asks again
    // before acting, so the key is judged by the column and table state of that moment.
    new TypeShortcutFilter(&g, claims, [this, claims](const TShortcutKey& k) {
      if (!claims(k)) return false;
      Run([&] { sheet_.KeyDown(k.Key, k.Shift); });
      RepaintGrids();
      RefreshEditPanel();
      return true;
    });
  };

  objectGrids_ = new QWidget(this);
  auto* row = new QHBoxLayout(objectGrids_);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(0);
  // The fixed grids through the grid layer's painter: silver, navy on the cursor's row.
  ui::CellPainter fixedPainter = [this](const ui::GridRow& r, int column, const ui::CellState&, ui::CellLook& look) {
    const FixedCellLook f = PaintObjectFixedCell(model_->FieldOf(column), ReadFixedRow(ReaderOf(r)), r.current);
    look.background = ui::RgbOf(f.Background.R, f.Background.G, f.Background.B);
    look.textColour = ui::RgbOf(f.Font.R, f.Font.G, f.Font.B);
    look.text = f.Text;
    look.alignment = tables::Field::Align::Left;
  };
  auto* twin = new qtgrid::TwinGridView(*model_, shown["DBGrid12"], shown["DBGrid1"], fixedPainter, nullptr, objectGrids_);
  setUp(twin->Fixed(), "DBGrid12", false);
  setUp(twin->Editable(), "DBGrid1", true);
  twin->Fixed().setEnabled(false);
  row->addWidget(twin, 1);
  // The element letters stand on the right of the object grid, scrolled with it.
  auto* g11 = new qtgrid::CursorGridView(*model_, shown["DBGrid11"], fixedPainter, objectGrids_);
  setUp(*g11, "DBGrid11", false);
  g11->setEditTriggers(QAbstractItemView::NoEditTriggers);
  g11->setSelectionBehavior(QAbstractItemView::SelectRows);
  g11->setFocusPolicy(Qt::NoFocus);
  g11->setEnabled(false);
  g11->verticalHeader()->hide();
  g11->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  g11->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  // Row heights must match the object grid's, or the letters would drift away from their rows as
  // the two scroll together.
  g11->verticalHeader()->setDefaultSectionSize(twin->Editable().verticalHeader()->defaultSectionSize());
  // With the scroll bars off, the grid must be exactly as wide as its frame and columns. A frame
  // of 1 on both sides and two columns of 20 give 42.
  int width = g11->frameWidth() * 2;
  for (int c : g11->ShownColumns()) width += g11->columnWidth(c);
  g11->setFixedWidth(width);
  // The link runs one way: the object grid leads and the letters follow. A scroll bar that is
  // switched off still keeps a value, so it can be driven like this.
  connect(twin->Editable().verticalScrollBar(), &QScrollBar::valueChanged, g11->verticalScrollBar(), &QScrollBar::setValue);
  row->addWidget(g11);
  v->addWidget(objectGrids_, 1);

  for (const char* name : {"DBGrid2", "DBGrid3"}) {
    auto* g = new qtgrid::CursorGridView(*model_, shown[name], nullptr, this);
    setUp(*g, name, true);
    g->setTabKeyNavigation(true);
    g->setSelectionBehavior(QAbstractItemView::SelectItems);
    g->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                       QAbstractItemView::AnyKeyPressed);
    g->verticalHeader()->setFixedWidth(12);
    v->addWidget(g, 1);
  }

  // "Kopiuj wiersz" / "Wklej wiersz" on the object grid.
  qtgrid::CursorGridView& g1 = twin->Editable();
  schowek_ = new QMenu(&g1);
  schowek_->setObjectName("SchowekRekordu");
  kopiuj1_ = schowek_->addAction("Kopiuj wiersz");
  kopiuj1_->setObjectName("Kopiuj1");
  wklej1_ = schowek_->addAction("Wklej wiersz");
  wklej1_->setObjectName("Wklej1");
  // The paste item is not enabled or disabled here. Its state comes from the registry's Wklej1
  // entry, which SyncFromRegistry copies to the action.
  connect(schowek_, &QMenu::aboutToShow, this, [this] { Run([&] { sheet_.ClipboardPopup(); }); });
  connect(kopiuj1_, &QAction::triggered, this, [this] { Run([&] { sheet_.CopyObjectRecord(); }); });
  connect(wklej1_, &QAction::triggered, this, [this] {
    Run([&] { sheet_.PasteObjectRecord(); });
    RepaintGrids();
  });
  // For a scroll area such as this grid, Qt reports the requested position in the viewport's
  // coordinates, hence the mapping through the viewport and not the grid.
  g1.setContextMenuPolicy(Qt::CustomContextMenu);
  connect(&g1, &QWidget::customContextMenuRequested, this,
          [this, &g1](const QPoint& at) { schowek_->popup(g1.viewport()->mapToGlobal(at)); });
}

void ObjectsSheetWindow::BuildEditPanel(QVBoxLayout* v) {
  auto* info = new QFrame(this);
  info->setObjectName("PanelInfo");
  auto* h = new QHBoxLayout(info);
  h->setContentsMargins(2, 1, 2, 1);
  h->setSpacing(3);
  auto caption = [&](QWidget* parent, QBoxLayout* l, const char* text) { l->addWidget(new QLabel(text, parent)); };
  auto value = [&](QWidget* parent, QBoxLayout* l, const char* name, int w) {
    // RefreshEditPanel finds the labels in panel_ by these names, so a name changed here has to be
    // changed there too.
    QLabel* label = ValueLabel(parent, name, w);
    panel_[name] = label;
    l->addWidget(label);
  };
  caption(info, h, "mb:");
  value(info, h, "DBTextMb", 50);
  value(info, h, "DBTextStat", 40);
  value(info, h, "DBTextTyp", 70);
  value(info, h, "DBTextRodz", 60);
  value(info, h, "DBTextMat", 40);
  caption(info, h, "Odstęp:");
  value(info, h, "DBTextK3", 40);
  caption(info, h, "Szer./wys.");
  value(info, h, "PanelDn", 40);
  caption(info, h, "/");
  value(info, h, "PanelDw", 40);
  auto* label4 = new QLabel("Zagł:", info);
  label4->setObjectName("Label4");
  labels_["Label4"] = label4;
  h->addWidget(label4);
  value(info, h, "PanelRN1", 40);
  h->addStretch();
  v->addWidget(info);

  auto* rz = new QFrame(this);
  rz->setObjectName("PanelLabelRz");
  auto* hr = new QHBoxLayout(rz);
  hr->setContentsMargins(2, 1, 2, 1);
  hr->setSpacing(3);
  caption(rz, hr, "Rz. str.:");
  value(rz, hr, "PanelRz3", 50);
  caption(rz, hr, "Rz. osi:");
  value(rz, hr, "PanelRz", 50);
  caption(rz, hr, "Rz. dna:");
  value(rz, hr, "PanelRz2", 50);
  dbOpis1_ = new QLineEdit(rz);
  dbOpis1_->setObjectName("DBOpis1");
  dbOpis2_ = new QLineEdit(rz);
  dbOpis2_->setObjectName("DBOpis2");
  for (QLineEdit* e : {dbOpis1_, dbOpis2_}) {
    // These edits only display text. A mouse press on one is caught by eventFilter and becomes a
    // sheet command.
    e->setReadOnly(true);
    e->installEventFilter(this);
    hr->addWidget(e, 1);
  }
  v->addWidget(rz);

  lBox1_ = new QListWidget(this);
  lBox1_->setObjectName("LBox1");
  lBox1_->hide();
  lBox1_->installEventFilter(this);
  editXY_ = new QLineEdit(this);
  editXY_->setObjectName("EditXY");
  editXY_->hide();
  // No layout holds this entry; it floats over the top rows at a fixed place and needs its size
  // set by hand.
  editXY_->setGeometry(300, 34, 200, editXY_->sizeHint().height());
  editXY_->installEventFilter(this);
  connect(lBox1_, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem* item) {
    // The text is copied before the command runs, because a command that fills the list again
    // would delete the item.
    const std::string text = item->text().toStdString();
    Run([&] { sheet_.AbbreviationChosen(text); });
    lBox1_->hide();
    RepaintGrids();
  });
  connect(editXY_, &QLineEdit::textChanged, this, [this](const QString& text) {
    // Text set by a registry sync, or while the program is busy, is not typing and must not reach
    // the sheet as coordinates.
    if (binder_.Syncing() || p_.BusyFlag) return;
    const std::string t = text.toStdString();
    Run([&] { sheet_.CoordinatesTyped(t); });
  });
  // Qt sends this on Enter as well as on loss of focus, so either way of leaving the entry hides
  // it.
  connect(editXY_, &QLineEdit::editingFinished, this, [this] { editXY_->hide(); });
}

bool ObjectsSheetWindow::eventFilter(QObject* watched, QEvent* e) {
  if (e->type() == QEvent::MouseButtonPress && (watched == dbOpis1_ || watched == dbOpis2_)) {
    // The edits display Opis1 and Opis2 of the derived fields, but the command is given the fields
    // Ozn1 and Ozn2. Returning true keeps the press from the edit, so it never takes the focus or
    // places a caret.
    const int n = watched == dbOpis1_ ? field::Ozn1 : field::Ozn2;
    behaviour_->ResetPageChanges();
    Run([&] { sheet_.DescriptionEditClicked(n); });
    return true;
  }
  if (watched == lBox1_ && e->type() == QEvent::KeyPress) {
    const auto* k = static_cast<QKeyEvent*>(e);
    if ((k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) && lBox1_->currentItem()) {
      // Enter sends the double-click signal, so both ways of choosing share one handler. Without a
      // current item the key goes on to the list.
      emit lBox1_->itemDoubleClicked(lBox1_->currentItem());
      return true;
    }
  }
  // The event is not swallowed: the list hides and still handles its own loss of focus through the
  // base call below.
  if (watched == lBox1_ && e->type() == QEvent::FocusOut) lBox1_->hide();
  if (watched == editXY_ && e->type() == QEvent::FocusOut) editXY_->hide();
  return QWidget::eventFilter(watched, e);
}

void ObjectsSheetWindow::BindRegistry() {
  ui::Controls& ui = p_.Controls;
  // The listener's number is kept for the destructor. The window's name is checked again before
  // the control's name is passed on to the sync.
  listener_ = ui.AddListener(kUi.Window, [this](std::string_view window, std::string_view control) {
    if (window == kUi.Name) SyncFromRegistry(control);
  });
  // The coordinate entry is hidden until Alt+X shows it.
  ui.SetVisible(kUi.EditXY, false);
  // The sheet's tab change and the behaviour's page step form one user command. The columns come
  // afterwards, because the new page decides which grid the labels are placed over.
  binder_.Choice(tabs_, kUi.TabControl1, [this] {
    Run([&] {
      sheet_.TabChanged();
      behaviour_->PageChanged();
    });
    ApplyColumns();
  });
  // An empty registry text leaves the caption the button was built with.
  binder_.Follow(kUi.SBBiblioteka, sbBiblioteka_).Then([this](const ui::ControlState& s) {
    if (!s.text.empty()) sbBiblioteka_->setText(S(s.text));
  });
  binder_.Toggle(cbObiektyAll_, kUi.CBObiektyAll, [this] { Run([&] { sheet_.FilterToggled(); }); });
  binder_.Toggle(cbTrasa_, kUi.CBTrasa, [this] { Run([&] { sheet_.KindChanged(); }); }).Enabled(true);
  binder_.Toggle(cbKontynuacja_, kUi.CBKontynuacja, [this] { sheet_.FocusObjectGrid(); }).Visible(true);
  binder_.Choice(rgView_, rgViewBox_, kUi.RGView, [this] {
    sheet_.ViewChanged();
    ApplyColumns();
  }).Visible(true);
  // DBGrid1's visibility is applied to the whole container, so the fixed columns and the element
  // letters come and go with the object grid.
  binder_.Follow(kUi.DBGrid1, objectGrids_).Visible(true);
  binder_.Follow(kUi.DBGrid2, grids_["DBGrid2"]).Visible(true);
  binder_.Follow(kUi.DBGrid3, grids_["DBGrid3"]).Visible(true);
  const std::pair<const ui::ControlId*, const char*> labels[] = {
      {&kUi.Label1, "Label1"},      {&kUi.Label2, "Label2"},           {&kUi.Label3, "Label3"},
      {&kUi.Label4, "Label4"},      {&kUi.LabelFormat, "LabelFormat"}, {&kUi.LabelOdl, "LabelOdl"},
      {&kUi.LabelLokal, "LabelLokal"}};
  for (const auto& [id, name] : labels) {
    QLabel* l = labels_[name];
    // Visible is given false for Label4 alone, which stands in the info panel and not in the
    // strip. The strip's labels have no layout to resize them, so adjustSize must follow each new
    // caption.
    binder_.Caption(l, *id).EmptyKeeps(true).Visible(id->Name != kUi.Label4.Name).Then([l](const ui::ControlState&) {
      l->adjustSize();
    });
  }
  // The distance's units stand and go with it.
  binder_.Follow(kUi.LabelOdl, labels_["LabelX"]).Visible(true);
  binder_.Follow(kUi.LabelOdl, labels_["LabelY"]).Visible(true);
  binder_.Follow(kUi.EditXY, editXY_).Visible(true).Then([this](const ui::ControlState& s) {
    // When the registry's text has been emptied, the entry is cleared too. The check avoids
    // clearing an entry that is already empty.
    if (s.text.empty() && !editXY_->text().isEmpty()) editXY_->clear();
  });
  connect(sbBiblioteka_, &QToolButton::clicked, this, [this] { Run([&] { sheet_.Library(); }); });
  // The tab's layout and titles at once; the objects' filter waits for the first show.
  sheet_.UpdateLibraryButton();
  // The layout and the titles are settled in the registry first. The sync with an empty name then
  // carries every control's state to the widgets, and ApplyColumns works from the result.
  sheet_.LayoutObjectTab();
  Run([&] { sheet_.UpdateObjectColumnTitles(); });
  SyncFromRegistry("");
  ApplyColumns();
}

void ObjectsSheetWindow::SyncFromRegistry(std::string_view control) {
  ui::Controls& ui = p_.Controls;
  // An empty control name stands for all controls, as in the first sync from BindRegistry.
  const auto is = [&](const ui::ControlId& id) { return control.empty() || control == id.Name; };
  // The widgets take their state before the columns are worked out, because ApplyColumns measures
  // the grid as it stands.
  binder_.Sync(control);
  if (is(kUi.Wklej1)) wklej1_->setEnabled(ui.Enabled(kUi.Wklej1));
  // The placement view set by the program (a sheet window activated) shows its columns too.
  if (is(kUi.ColumnRC2) || is(kUi.ColumnDn) || control == kUi.RGView.Name) ApplyColumns();
  // Only a full sync repaints the grids and the panel. A change to one control does not pay for
  // that.
  if (control.empty()) {
    RepaintGrids();
    RefreshEditPanel();
  }
}

// Works in three passes: hide the columns not in use and collect titles, let the registry override
// two of the titles, then move the labels over their columns. It has to run again after a change
// of page, kind, view or window size, since the labels do not follow by themselves.
void ObjectsSheetWindow::ApplyColumns() {
  const PlacementView view = sheet_.View();
  // Columns of the view not chosen are hidden; the titles of the chosen ones follow the kind.
  const std::vector<ObjectColumn> now = ObjectColumns(view, sheet_.Choice());
  titles_.clear();
  for (size_t c = 0; c < columns_.size(); ++c) {
    bool current = false;
    for (const ObjectColumn& k : now)
      if (k.Grid == columns_[c].Grid && k.Column.field == columns_[c].Column.field) {
        current = true;
        titles_[static_cast<int>(c)] = k.Column.title;
      }
    if (auto it = grids_.find(std::string(columns_[c].Grid)); it != grids_.end()) {
      const auto& shown = it->second->ShownColumns();
      // A grid is only touched for columns it was given. Unhiding a current column outside that
      // list would bring up one the grid leaves out.
      if (std::find(shown.begin(), shown.end(), static_cast<int>(c)) != shown.end())
        it->second->setColumnHidden(static_cast<int>(c), !current);
    }
  }
  const std::string rc2 = p_.Controls.Text(kUi.ColumnRC2), dn = p_.Controls.Text(kUi.ColumnDn);
  // ColumnOf skips hidden columns, so this must come after the loop above. If the column is hidden
  // or the registry holds no text, the title from the column table stays.
  if (int c = ColumnOf("DBGrid1", field::RC2); c >= 0 && !rc2.empty()) titles_[c] = rc2;
  if (int c = ColumnOf("DBGrid1", field::Dn); c >= 0 && !dn.empty()) titles_[c] = dn;
  // The titles live in this window's map, so the model cannot notice the change and the signal is
  // sent for it.
  emit model_->headerDataChanged(Qt::Horizontal, 0, model_->columnCount() - 1);
  // The labels stand over their columns.
  const bool addition = sheet_.Page() == ObjectPage::Addition;
  const char* grid = addition ? "DBGrid3" : sheet_.Page() == ObjectPage::Description ? "DBGrid2" : "DBGrid1";
  qtgrid::CursorGridView& g = Grid(grid);
  QWidget* strip = labels_["Label1"]->parentWidget();
  auto place = [&](const char* label, int n) {
    const int c = ColumnOf(grid, n);
    if (c < 0) return;
    // The column's place goes from viewport to window to strip. With the column at 120, the
    // viewport 15 and the strip 2 from the window's left, the label lands at 120 + 15 - 2 + 2 =
    // 135. A hidden column leaves its label where it was.
    const QPoint at = g.viewport()->mapTo(this, QPoint(g.columnViewportPosition(c), 0));
    labels_[label]->move(strip->mapFrom(this, at).x() + 2, 0);
  };
  // On the addition page the labels belong to the other end's fields, which are the ones its grid
  // shows.
  const int f1 = addition ? OtherEnd(field::RC1) : field::RC1, f2 = addition ? OtherEnd(field::RC2) : field::RC2,
            f3 = addition ? OtherEnd(field::Dn) : field::Dn;
  place("Label1", f1);
  place("Label2", f2);
  place("Label3", f3);
  place("LabelLokal", field::Pkt);
  if (sheet_.Page() != ObjectPage::Object) {
    const std::vector<int>& shown = g.ShownColumns();
    std::vector<int> visible;
    for (int c : shown)
      if (!g.isColumnHidden(c)) visible.push_back(c);
    if (visible.size() >= 3) {
      // The last three visible columns carry these labels: with five visible, k is 2 and the
      // labels go over the columns at 2, 3 and 4. The size test matters because the subtraction is
      // unsigned and would wrap round for fewer than three.
      const size_t k = visible.size() - 3;
      auto over = [&](const char* label, int c, int shift) {
        const QPoint at = g.viewport()->mapTo(this, QPoint(g.columnViewportPosition(c), 0));
        labels_[label]->move(strip->mapFrom(this, at).x() + shift, 0);
      };
      over("LabelOdl", visible[k], 2);
      over("LabelX", visible[k + 1], 2);
      over("LabelY", visible[k + 2], 2);
      // This label ends 4 pixels before the first of the three columns: with a width of 40 the
      // shift is -44.
      over("LabelFormat", visible[k], -labels_["LabelFormat"]->sizeHint().width() - 4);
    }
  }
}

void ObjectsSheetWindow::RefreshEditPanel() {
  tables::Cursor& o = p_.DM->Obiekty;
  // With a closed or empty table every value is blank, and no field is read. The colours and the
  // caption of Label4 are still set.
  const bool row = o.Active() && !o.IsEmpty();
  auto text = [&](int n) { return row ? qtgrid::ScreenText(o.Fields(n).DisplayText()) : QString(); };
  auto fixed = [&](int n, int decimals) {
    // A null number shows as blank, so it cannot be mistaken for a real 0.00.
    return row && !o.Fields(n).IsNull()
               ? QString::fromStdString(text::ShownNumber(o.Fields(n).AsFloat(), decimals, text::DecimalSeparator))
               : QString();
  };
  panel_["DBTextMb"]->setText(text(field::Mb));
  panel_["DBTextStat"]->setText(text(field::Stat));
  panel_["DBTextTyp"]->setText(text(field::Typ));
  panel_["DBTextRodz"]->setText(text(field::Rodz));
  panel_["DBTextMat"]->setText(text(field::Mat));
  panel_["DBTextK3"]->setText(fixed(field::K3, 2));
  panel_["PanelDn"]->setText(fixed(derived::Dn, 2));
  panel_["PanelDw"]->setText(fixed(derived::Dw, 2));
  panel_["PanelRN1"]->setText(fixed(field::RN1, 2));
  panel_["PanelRz3"]->setText(fixed(derived::RC3, 2));
  panel_["PanelRz"]->setText(fixed(derived::RC1, 2));
  panel_["PanelRz2"]->setText(fixed(derived::RC2, 2));
  dbOpis1_->setText(text(derived::Opis1));
  dbOpis2_->setText(text(derived::Opis2));
  const EditPanelLook look = sheet_.EditPanel();
  for (const char* n : {"PanelRz3", "PanelRz", "PanelRz2"}) Colour(panel_[n], look.Rz);
  Colour(panel_["PanelRN1"], look.RN1);
  Colour(panel_["PanelDn"], look.Dn);
  Colour(panel_["PanelDw"], look.Dw);
  for (const char* n : {"DBTextMb", "DBTextStat", "DBTextTyp", "DBTextRodz", "DBTextMat"}) Colour(panel_[n], {});
  // The background is yellow in either case; the alarm turns the text red and, below, bold. The
  // weight is set on every refresh so that it also goes back when the alarm ends.
  Colour(panel_["DBTextK3"], {kYellow, look.K3Alarm ? kRed : kBlack});
  QFont bold = panel_["DBTextK3"]->font();
  bold.setBold(look.K3Alarm);
  panel_["DBTextK3"]->setFont(bold);
  Colour(dbOpis1_, look.Opis1);
  Colour(dbOpis2_, look.Opis2);
  labels_["Label4"]->setText(S(look.Label4));
}

void ObjectsSheetWindow::RepaintGrids() {
  // A scroll area paints its cells in the viewport, so that is what must be updated. Updates are
  // queued, so several calls in a row cost one repaint.
  for (auto& [name, g] : grids_) g->viewport()->update();
}

// The name must be one registered by setUp; at() throws for any other.
qtgrid::CursorGridView& ObjectsSheetWindow::Grid(std::string_view name) const { return *grids_.at(std::string(name)); }

// Goes by the registry's visibility, not the widgets', so it names the page's grid even while this
// window is hidden. DBGrid3 is the answer when neither of the others is visible.
qtgrid::CursorGridView& ObjectsSheetWindow::EditGrid() const {
  ui::Controls& ui = p_.Controls;
  if (ui.Visible(kUi.DBGrid1)) return Grid("DBGrid1");
  if (ui.Visible(kUi.DBGrid2)) return Grid("DBGrid2");
  return Grid("DBGrid3");
}

// Returns the model's column number, not a position within the grid. Hidden columns do not count,
// so a field that is hidden in the present view gives -1, like a field the grid does not have.
int ObjectsSheetWindow::ColumnOf(std::string_view grid, int n) const {
  auto it = grids_.find(std::string(grid));
  for (size_t c = 0; c < columns_.size(); ++c)
    if (columns_[c].Grid == grid && columns_[c].Column.field == n &&
        (it == grids_.end() || !it->second->isColumnHidden(static_cast<int>(c))))
      return static_cast<int>(c);
  return -1;
}

void ObjectsSheetWindow::NoteColumn() {
  qtgrid::CursorGridView& g = EditGrid();
  const QModelIndex cur = g.currentIndex();
  // The registry gets the field's number, not the column's, so the sheet's rules need not know the
  // grid's layout. With no current cell it gets -1.
  p_.Controls.SetItemIndex(GridControl(g.objectName().toStdString()), cur.isValid() ? model_->FieldOf(cur.column()) : -1);
}

// Commands share the model's handling of a user command this way. OnGridKey calls KeyDown without
// it, as it has to catch SilentAbort itself.
void ObjectsSheetWindow::Run(const std::function<void()>& command) { model_->RunUserCommand(command); }

// Both the grids and the window's own key event ask this, so the Alt shortcuts work whichever of
// them gets the key. False means nothing was done and the key may go on.
bool ObjectsSheetWindow::MenuKey(QKeyEvent& e) {
  if (!(e.modifiers() & Qt::AltModifier)) return false;
  const TShortcutKey k = ShortcutKeyOf(e);
  if (!k.Key || ObjectMenuShortcut(k.Key, k.Shift) == ObjectMenuCommand::None) return false;
  Run([&] { sheet_.MenuKey(k.Key, k.Shift); });
  ApplyColumns();
  RepaintGrids();
  return true;
}

// Returns true when the key is finished and false when the grid should still do its own move. The
// sheet's key-down step runs before that move, and its key-up step is queued to run after it.
bool ObjectsSheetWindow::OnGridKey(QKeyEvent& e) {
  if (MenuKey(e)) return true;
  const int key = SheetKey(e);
  const TShortcutKey mods = ShortcutKeyOf(e);
  NoteColumn();
  // Remembered so that a page change made by KeyDown can be noticed. The key must then stop here,
  // or it would also move the cursor in the grid just left.
  const int tab = tabs_->currentIndex();
  bool aborted = false;
  try {
    sheet_.KeyDown(key, mods.Shift);
  } catch (const tables::SilentAbort&) {
    aborted = true;
  }
  RepaintGrids();
  RefreshEditPanel();
  // The key ends here: the grid does nothing more with it.
  if (aborted) return true;
  if (tabs_->currentIndex() != tab) {
    ApplyColumns();
    return true;
  }
  // After the grid's own move, the sheet follows the row (its key-up step).
  QTimer::singleShot(0, this, [this] {
    // A key that opened the cell's editor is typing, not moving.
    QWidget* focus = QApplication::focusWidget();
    if (focus && focus != &EditGrid() && EditGrid().isAncestorOf(focus)) return;
    Run([&] { sheet_.KeyUp(); });
    RefreshEditPanel();
  });
  return false;
}

void ObjectsSheetWindow::keyPressEvent(QKeyEvent* e) {
  if (MenuKey(*e)) return;
  QWidget::keyPressEvent(e);
}

void ObjectsSheetWindow::showEvent(QShowEvent* e) {
  QWidget::showEvent(e);
  // shown_ pairs each Show with one Close. A window restored after being minimised gets another
  // show event, which must not start the sheet again.
  if (shown_) return;
  shown_ = true;
  Run([&] { behaviour_->Show(); });
  // Column positions are right only after the layouts have run, so the labels are placed once more
  // from the event loop.
  QTimer::singleShot(0, this, [this] { ApplyColumns(); });
}

void ObjectsSheetWindow::hideEvent(QHideEvent* e) {
  QWidget::hideEvent(e);
  // A spontaneous hide comes from the window system, as when minimising, and does not close the
  // sheet.
  if (e->spontaneous() || !shown_) return;
  shown_ = false;
  Run([&] { behaviour_->Close(); });
}

bool ObjectsSheetWindow::event(QEvent* e) {
  // The window's activation reaches its children as these two events (no change event comes to a
  // widget inside a window).
  const bool activate = e->type() == QEvent::WindowActivate, deactivate = e->type() == QEvent::WindowDeactivate;
  const bool handled = QWidget::event(e);
  if ((!activate && !deactivate) || !shown_) return handled;
  if (activate) {
    p_.Controls.SetText(ctl::Screen.ActiveForm, kUi.Name);
    Run([&] { behaviour_->Activate(); });
  } else {
    // The name is cleared only if it is still this window's. Another window may already have
    // entered its own, and that must stay.
    if (p_.Controls.Text(ctl::Screen.ActiveForm) == kUi.Name) p_.Controls.SetText(ctl::Screen.ActiveForm, "");
    Run([&] { behaviour_->Deactivate(); });
  }
  RepaintGrids();
  return handled;
}

void ObjectsSheetWindow::resizeEvent(QResizeEvent* e) {
  QWidget::resizeEvent(e);
  // The geometry recorded is that of the surrounding window, not of this widget inside it. The
  // columns may have shifted with the new size, so the labels are placed again.
  const QRect g = window()->geometry();
  behaviour_->SetGeometry({g.left(), g.top(), g.width(), g.height()});
  ApplyColumns();
}

}  // namespace sheets::qt
