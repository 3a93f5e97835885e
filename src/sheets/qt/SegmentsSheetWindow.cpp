/*
 * Builds the segments sheet as Qt widgets and joins them to `form_`, which holds the sheet's
 * behaviour. The constructor turns the layout tables of `SegmentPages()` into three tab pages
 * whose grids share one model over the segment cursor, then adds the option boxes and the yellow
 * edits. User actions go from the widgets into `form_`, often inside `RunUserCommand`; results
 * come back through the control registry, `SyncFromRegistry`, `ShowEditPanel` and `RepaintGrids`.
 * Cells are painted from rules that get the row, the cell and the cached `Settings()`. Pages must
 * exist before controls are put on them, and widgets before `BindRegistry` ties them to the
 * registry.
 */
#include "sheets/qt/SegmentsSheetWindow.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QShortcut>
#include <QStackedWidget>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QPainter>
#include <QScrollBar>
#include <QStyle>
#include <QStyledItemDelegate>

#include "data/ControlNames.h"
#include "data/MainCursorSet.h"
#include "data/OptionWords.h"
#include "data/Program.h"
#include "data/RowFields.h"
#include "platform/qt/CellPainterDelegate.h"
#include "platform/qt/CursorTableModel.h"
#include "platform/qt/ScreenText.h"
#include "platform/qt/SheetFont.h"
#include "platform/qt/TwinGridView.h"
#include "platform/qt/QuietWidgetChanges.h"
#include "sheets/qt/SheetWindowSetup.h"

namespace sheets::qt {

namespace {

ui::Rgb ToRgb(TRgb c) { return ui::RgbOf(c.R, c.G, c.B); }

tables::Field::Align ToAlign(TTextPlace p) {
  switch (p) {
    case TTextPlace::Right: return tables::Field::Align::Right;
    case TTextPlace::Centre: return tables::Field::Align::Center;
    default: return tables::Field::Align::Left;
  }
}

// The look the shared delegate draws from the sheet's painting rule.
void ApplyPaint(const TCellPaint& c, ui::CellLook& look) {
  // A cell marked `DrawnByGrid` leaves `look` as it was passed in, so no colour, text or alignment
  // of the sheet's rule reaches it.
  if (c.DrawnByGrid) return;
  look.background = ToRgb(c.Fill);
  look.hatch = c.Hatch;
  look.hatchColour = ToRgb(c.HatchColour);
  look.textColour = ToRgb(c.Font);
  look.bold = c.Bold;
  look.text = c.Text;
  look.alignment = ToAlign(c.Place);
  look.textMargin = c.Offset;
  look.textBackground = ToRgb(c.TextBackground);
  // The right part is set just for a cell split in two; without `RightHalf` the look keeps
  // whatever right part it came with.
  if (c.RightHalf) look.rightPart = ui::CellLook::RightPart{5, ToRgb(c.RightFill), c.RightText, ToRgb(c.RightFont), 2};
}

// The length is passed along because a `string_view` need not end in a zero byte.
QString Utf(std::string_view s) { return QString::fromUtf8(s.data(), static_cast<int>(s.size())); }

// The yellow edits show a derived text; the sheet colours them by the row's value sources.
void Colour(QLineEdit& e, TRgb fill, TRgb font) {
  // The chained `arg` calls fill %1 to %6 in order, the fill first and the font after it. The
  // casts to int make each channel come out as a decimal number: a fill of 255, 255, 0 gives
  // `rgb(255,255,0)`.
  ui::qt::SetStyleSheet(e, QString("QLineEdit { background: rgb(%1,%2,%3); color: rgb(%4,%5,%6); }")
                      .arg(int(fill.R)).arg(int(fill.G)).arg(int(fill.B)).arg(int(font.R)).arg(int(font.G)).arg(int(font.B)));
}

TSegmentRow RowOf(const ui::GridRow& r) {
  return ReadSegmentRow({[&](int n) { return static_cast<int32_t>(r.Float(n)); }, [&](int n) { return r.Float(n); },
                         [&](int n) { return r.Text(n); }});
}

// The Qt key as the sheet's key rules take it (0: a key they do not know).
int SheetKey(int key) {
  switch (key) {
    case Qt::Key_Return:
    case Qt::Key_Enter: return segkey::Enter;
    case Qt::Key_PageUp: return segkey::PageUp;
    case Qt::Key_PageDown: return segkey::PageDown;
    case Qt::Key_Left: return segkey::Left;
    case Qt::Key_Up: return segkey::Up;
    case Qt::Key_Right: return segkey::Right;
    case Qt::Key_Down: return segkey::Down;
    // Letters pass through with their Qt code, which for A to Z equals the ASCII capital (`Key_A`
    // is 65). Digits, function keys, Delete and the like give 0, and `OnGridKey` then leaves them
    // to the grid without asking the rules.
    default: return key >= Qt::Key_A && key <= Qt::Key_Z ? key : 0;
  }
}

// Packs the three modifiers the key rules know into one byte, so Shift and Ctrl held together set
// both bits. Others, such as Meta or the keypad flag, are dropped.
uint8_t SheetModifiers(Qt::KeyboardModifiers m) {
  uint8_t out = 0;
  if (m & Qt::ShiftModifier) out |= segkey::Shift;
  if (m & Qt::AltModifier) out |= segkey::Alt;
  if (m & Qt::ControlModifier) out |= segkey::Ctrl;
  return out;
}

// The registry entry that stands for a page's editable grid; `OnColumnChanged` writes the current
// field number there. A page without a case of its own shares `DBGrid1` with "SPADEK".
const ui::ControlId& EditGridControl(TSegmentPage page) {
  switch (page) {
    case TSegmentPage::Material: return ctl::FormOdcinki.DBGrid2;
    case TSegmentPage::Trench: return ctl::FormOdcinki.DBGrid3;
    default: return ctl::FormOdcinki.DBGrid1;
  }
}

// The one label over the grids of "MATERIAŁ" and "WYKOPY" ("SPADEK" has a label a column).
const char* PageHeading(TSegmentPage page) {
  return page == TSegmentPage::Material
             ? "Przesunięcie opisu na planie [mm]: dx, dy   |   Opis materiału w tabeli profilu"
             : "Odcinki terenu   |   Szer. dna, Pods., Obs. [m]   Nach. ścian [ ° ] [tan]   Dren., Przykr.   |   Opis wykopu";
}

// Chooses the painting rule of a fixed grid by its name in the layout table. A name not listed
// here falls to the left "SPADEK" rule, so a new fixed grid needs its own line or it is painted as
// that one.
TFixedGrid FixedGridOf(std::string_view name) {
  if (name == "DBGrid21") return TFixedGrid::SpadekRight;
  if (name == "DBGrid12") return TFixedGrid::Material;
  if (name == "DBGrid13") return TFixedGrid::Trench;
  return TFixedGrid::Spadek;
}

}  // namespace

// The order of the steps matters: services, model, pages, the controls on the pages, the behaviour
// steps, and last the registry binding and the project listeners. `program` is kept by reference
// and used again in the destructor, so it must outlive the window. The binder starts with
// `Enabled` off; `CBEdycja` and `RG15` switch it on for themselves in `BindRegistry`.
SegmentsSheetWindow::SegmentsSheetWindow(data::Program& program, SheetShellLink shell, QWidget* parent)
    : QWidget(parent),
      p_(program),
      form_(program),
      binder_(program.Controls, this, {.Enabled = false}) {
  TSegmentsSheetServices& s = form_.Services;
  SetUpSheetWindow(*this, "FormOdcinkiContent", s);
  s.FocusGrid = [this](TSegmentPage page) {
    // A request for a page that is not in front is ignored, so focus is not sent to a grid on a
    // hidden tab. The lambda reads `pages_`, which is created further down, so nothing may ask for
    // focus before then.
    if (pages_->currentIndex() != static_cast<int>(page)) return;
    EditGrid(page).setFocus(Qt::OtherFocusReason);
  };
  s.SetHelpSheet = [this](int sheet) { helpSheet_ = sheet; };
  p_.AddListener(this);

  // One model over the segment cursor for the three pages: each page's grids show their columns.
  std::vector<ui::GridColumn> columns;
  // For each page, for each of its grids, the model columns that grid shows. Numbers run on across
  // grids and pages: if the first grid has two columns and the next three, their lists are {0, 1}
  // and {2, 3, 4}.
  std::array<std::vector<std::vector<int>>, 3> shown;
  for (const TSegmentPageLayout& page : SegmentPages()) {
    for (const TSegmentGrid& grid : page.Grids) {
      std::vector<int> ids;
      for (const TSegmentColumn& c : grid.Columns) {
        ui::GridColumn g;
        g.field = c.Field;
        g.fieldName = std::string(c.Name);
        g.title = std::string(c.Title);
        g.width = c.Width;
        // A column of a fixed grid is read-only whatever its own flag says; in the editable grid
        // the column's flag decides.
        g.readOnly = grid.Fixed || c.ReadOnly;
        g.alignment = ToAlign(c.Align);
        for (std::string_view item : c.PickList) g.pickList.emplace_back(item);
        // Taken before the column is appended, so the current size is the index the new column is
        // about to get.
        ids.push_back(static_cast<int>(columns.size()));
        columns.push_back(std::move(g));
      }
      shown[static_cast<size_t>(page.Page)].push_back(std::move(ids));
    }
  }
  model_ = new qtgrid::CursorTableModel(p_.DM->Wykopy, columns, &p_.Session, this);
  // A typed cell goes to the sheet, which hands the edit on with its field and page.
  model_->CommitCell = [this](int field, const std::string& text) { form_.CommitCell(field, text); };

  auto* v = new QVBoxLayout(this);
  v->setContentsMargins(2, 2, 2, 2);
  auto* top = new QHBoxLayout();
  auto* title = new QLabel("<b>ODCINKI</b>", this);
  sbTop_ = new QPushButton(kExpandCaption, this);
  sbTop_->setObjectName("SBTop");
  sbTop_->setToolTip("<F11>");
  top->addWidget(title);
  top->addStretch();
  top->addWidget(sbTop_);
  v->addLayout(top);

  pages_ = new QTabWidget(this);
  pages_->setObjectName("PageControl1");
  v->addWidget(pages_, 1);
  // Tabs are added in the order of `SegmentPages()`, which must match the values of
  // `TSegmentPage`. `FocusGrid` compares the tab index with the enum value, and the build methods
  // take `widget(0)`, `widget(1)` and `widget(2)` as "SPADEK", "MATERIAŁ" and "WYKOPY".
  for (const TSegmentPageLayout& layout : SegmentPages()) {
    auto* page = new QWidget(pages_);
    page->setObjectName(QString::fromUtf8(layout.Caption.data(), static_cast<int>(layout.Caption.size())));
    auto* column = new QVBoxLayout(page);
    column->setContentsMargins(2, 2, 2, 2);
    column->setSpacing(1);
    if (layout.Page == TSegmentPage::Spadek) {
      column->addWidget(SpadekHeading(page));
    } else {
      auto* heading = new QLabel(QString::fromUtf8(PageHeading(layout.Page)), page);
      heading->setObjectName("Heading");
      column->addWidget(heading);
    }
    auto* row = new QHBoxLayout();
    row->setSpacing(0);
    column->addLayout(row, 1);
    const auto& ids = shown[static_cast<size_t>(layout.Page)];
    // Makes the painter for one grid of this page. It is called within this pass of the loop, so
    // it may hold `layout` by reference; the painters it returns live as long as the grids and
    // therefore copy `which` or `trench` instead.
    auto painterOf = [this, &layout](const TSegmentGrid& grid) -> ui::CellPainter {
      if (grid.Fixed) {
        const TFixedGrid which = FixedGridOf(grid.Name);
        return [this, which](const ui::GridRow& r, int column, const ui::CellState&, ui::CellLook& look) {
          // The rule for fixed cells goes by the column's name and by whether the row is current,
          // while the rule for editable cells below goes by field number, text and focus.
          const std::string& name = model_->Columns()[static_cast<size_t>(column)].fieldName;
          ApplyPaint(PaintSegmentFixedCell(Settings(), RowOf(r), which, name, r.current), look);
        };
      }
      const bool trench = layout.Page == TSegmentPage::Trench;
      return [this, trench](const ui::GridRow& r, int column, const ui::CellState& state, ui::CellLook& look) {
        const int n = model_->FieldOf(column);
        const TSegmentCell cell{n, r.Text(n), state.focused};
        ApplyPaint(trench ? PaintTrenchCell(Settings(), RowOf(r), cell) : PaintSegmentCell(Settings(), RowOf(r), cell),
                   look);
      };
    };
    // The first fixed grid and the editable one as a twin; a second fixed grid stands on the right.
    const TSegmentGrid& fixed = layout.Grids.front();
    // The layout must list a fixed grid first and the editable one last. With three grids the
    // middle one, `Grids[1]`, is the extra fixed grid.
    const TSegmentGrid& edit = layout.Grids.back();
    auto* twin = new qtgrid::TwinGridView(*model_, ids.front(), ids.back(), painterOf(fixed), painterOf(edit), page);
    twin->setObjectName("Twin");
    twin->Fixed().setObjectName(Utf(fixed.Name));
    twin->Editable().setObjectName(Utf(edit.Name));
    twins_[static_cast<size_t>(layout.Page)] = twin;
    // The list keeps the order of `layout.Grids`: left fixed grid, the right one if there is one,
    // then the editable grid. `EditGrid` relies on the editable grid being last.
    auto& list = grids_[static_cast<size_t>(layout.Page)];
    list.push_back(&twin->Fixed());
    row->addWidget(twin, 1);
    if (layout.Grids.size() == 3) {
      const TSegmentGrid& right = layout.Grids[1];
      auto* g = new qtgrid::CursorGridView(*model_, ids[1], painterOf(right), page);
      g->setObjectName(Utf(right.Name));
      g->setEditTriggers(QAbstractItemView::NoEditTriggers);
      g->setSelectionBehavior(QAbstractItemView::SelectRows);
      // This grid is for looking at: it takes no focus, and its viewport lets mouse events
      // through, so the current cell is chosen in the twin beside it.
      g->setFocusPolicy(Qt::NoFocus);
      g->viewport()->setAttribute(Qt::WA_TransparentForMouseEvents);
      g->verticalHeader()->hide();
      g->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
      g->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
      // Exactly wide enough for its columns and the frame on both sides: with a frame of 1 and
      // columns of 60 and 80 the width is 142.
      int width = g->frameWidth() * 2;
      for (int c : g->ShownColumns()) width += g->columnWidth(c);
      g->setFixedWidth(width);
      QScrollBar* a = twin->Editable().verticalScrollBar();
      // The link runs one way. The right grid has its scroll bars switched off and gets no mouse
      // events, so the editable grid leads and the rows of both stay side by side.
      connect(a, &QScrollBar::valueChanged, g->verticalScrollBar(), &QScrollBar::setValue);
      row->addWidget(g);
      list.push_back(g);
      rightGrid_ = g;
    }
    list.push_back(&twin->Editable());
    // The editable grid shows all its columns without scrolling sideways, beside its vertical
    // scroll bar as wide as the style draws it (a guess wider than that widened the sheet past its
    // own width).
    QWidget& e = twin->Editable();
    int editWidth = twin->Editable().frameWidth() * 2 + twin->Editable().verticalHeader()->width() +
                    e.style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, &e);
    for (int c : twin->Editable().ShownColumns()) editWidth += twin->Editable().columnWidth(c);
    twin->Editable().setMinimumWidth(editWidth);
    qtgrid::CursorGridView& editable = twin->Editable();
    if (layout.Page == TSegmentPage::Spadek) {
      // Until this is set, `eventFilter` does not place the captions: the heading is watched from
      // `SpadekHeading` on, which runs before the grid exists.
      spadekGrid_ = &editable;
      editable.installEventFilter(this);
    }
    editable.KeyHandler = [this](QKeyEvent& e) { return OnGridKey(e); };
    editable.KeepsDownFlag(p_.Controls, ctl::FormOdcinki.MovedDown);
    // The segments' delete handler says where a segment is deleted.
    editable.DeletesRowOnCtrlDelete = true;
    const TSegmentPage which = layout.Page;
    connect(editable.selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this, which] { OnColumnChanged(which); });
    // A click on the cell that is already current raises no `currentChanged`, so the column is
    // written to the registry here as well, before the click handler runs.
    connect(&editable, &QAbstractItemView::clicked, this, [this, which] {
      OnColumnChanged(which);
      model_->RunUserCommand([&] { form_.DBGrid1CellClick(); });
    });
    pages_->addTab(page, QString::fromUtf8(layout.Caption.data(), static_cast<int>(layout.Caption.size())));
  }
  BuildSpadekControls(pages_->widget(0));
  BuildOptionControls();
  BuildEditPanel(*v);
  auto* edycja = new QShortcut(QKeySequence(Qt::ALT | Qt::Key_E), this);
  edycja->setObjectName("Edycja");
  // Alt+E works while the focus is in this sheet or a child of it, so it does not fire from
  // elsewhere in the main window.
  edycja->setContext(Qt::WidgetWithChildrenShortcut);
  connect(edycja, &QShortcut::activated, this, [this] { model_->RunUserCommand([&] { form_.EdycjaShortcut(); }); });
  connect(model_, &qtgrid::CursorTableModel::currentRowChanged, this, [this] { ShowEditPanel(); });

  // The form's own steps (help sheet, focus, filter, catalogue) run before these.
  SheetSteps steps;
  steps.OnShow = [this] { p_.Controls.SetChecked(ctl::FormOdcinki.Showing, true); };
  steps.OnRefresh = [this] { RepaintGrids(); };
  steps.CancelPendingInsert = [this] { model_->CancelPendingInsert(); };
  steps.OnClose = [this] { p_.Controls.SetChecked(ctl::FormOdcinki.Showing, false); };
  steps.StartRefreshTimer = [this] {
    // With `this` as the context object the pending call is dropped if the window is destroyed
    // within the 10 ms.
    QTimer::singleShot(10, this, [this] { Behaviour().RefreshTimer(); });
  };
  steps.TakeFocus = [this] { setFocus(Qt::OtherFocusReason); };
  steps.SetCaption = [this](const std::string& caption) {
    // The caption goes to the surrounding window when the sheet is embedded in one; a sheet that
    // is itself the top-level window leaves its title alone.
    if (window() != this) window()->setWindowTitle(QString::fromStdString(caption));
  };
  // Show, close, activation and resize all go through `Behaviour()`, so the steps have to be
  // handed over before the window is shown. `shell` is moved from and must not be used after this.
  form_.SetBehaviour(std::move(shell), std::move(steps));
  binder_.Choice(pages_, ctl::FormOdcinki.PageControl1, [this] {
    model_->RunUserCommand([&] { form_.PageControl1Change(); });
    RepaintGrids();
  });
  // Comes before `BindRegistry`, whose last step brings the widgets in line with what the registry
  // holds by then.
  data::ShowSegmentOptions(p_);
  BindRegistry();
  // The project's dictionary mode may change through any cursor over the projects, or another
  // project becomes current: the yellow edits show that mode's descriptions.
  tables::Cursor& project = p_.DM->Projekty;
  projectListener_ = project.AddListener([this](tables::Cursor&, tables::CursorEvent e) {
    // A mere change of the cursor's state does not refill the yellow edits; the other cursor
    // events do.
    if (e != tables::CursorEvent::StateChanged) ShowEditPanel();
  });
  projectRowListener_ = project.AddRowListener([this](tables::Cursor&, const tables::Cursor::RowNotice&) { ShowEditPanel(); });
}

// Takes back the four registrations made during construction. The callbacks hold `this`, so one
// left behind in the program, the registry or the project cursor would call into a destroyed
// window.
SegmentsSheetWindow::~SegmentsSheetWindow() {
  p_.DM->Projekty.RemoveListener(projectListener_);
  p_.DM->Projekty.RemoveRowListener(projectRowListener_);
  p_.Controls.RemoveListener(listener_);
  p_.RemoveListener(this);
}

void SegmentsSheetWindow::ProgramChanged(const data::TChanges& changes) {
  if (changes.NodePanels) form_.RefreshSegmentEditPanel();
}

void SegmentsSheetWindow::BuildSpadekControls(QWidget* page) {
  // At this point the page's layout holds the heading as item 0 and the row of grids as item 1.
  // The method itself inserts another row at the top as its last step, which moves the grids to
  // item 2, so this lookup must come first.
  auto* row = static_cast<QHBoxLayout*>(page->layout()->itemAt(1)->layout());
  // A narrow panel: its captions wrap, so the grids beside it keep the page's width.
  auto* sidePanel = new QWidget(page);
  sidePanel->setObjectName("SidePanel");
  auto* side = new QVBoxLayout(sidePanel);
  side->setContentsMargins(2, 0, 0, 0);
  side->setSpacing(2);
  row->addWidget(sidePanel);

  sbKatalog_ = new QToolButton(sidePanel);
  sbKatalog_->setObjectName("SBKatalog");
  sbKatalog_->setText("DN");
  sbKatalog_->setCheckable(true);
  side->addWidget(sbKatalog_);

  // The catalogue lies over the options below the button while it is open, as tall as they are.
  sideStack_ = new QStackedWidget(sidePanel);
  sideStack_->setObjectName("SideStack");
  side->addWidget(sideStack_, 1);
  sideOptions_ = new QWidget(sideStack_);
  sideOptions_->setObjectName("SideOptions");
  auto* options = new QVBoxLayout(sideOptions_);
  options->setContentsMargins(0, 0, 0, 0);
  options->setSpacing(2);
  sideStack_->addWidget(sideOptions_);

  panel1_ = new QFrame(sideStack_);
  panel1_->setObjectName("Panel1");
  panel1_->setFrameShape(QFrame::StyledPanel);
  auto* pv = new QVBoxLayout(panel1_);
  pv->setContentsMargins(2, 2, 2, 2);
  cbPobierz_ = new QCheckBox("Pobierz identyfikator\nz katalogu odcinków", panel1_);
  cbPobierz_->setObjectName("CBPobierz");
  listOdc1_ = new QListWidget(panel1_);
  listOdc1_->setObjectName("ListOdc1");
  // With the width ignored, long catalogue entries do not widen the side panel; the list takes the
  // width the other controls give it.
  listOdc1_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Expanding);
  pv->addWidget(cbPobierz_);
  pv->addWidget(listOdc1_, 1);
  sideStack_->addWidget(panel1_);

  // The group's caption on two lines in a label (a group box title never wraps), the items in one
  // row. Broken by hand: a wrapped label's lines are not in the layout's least height, so a low
  // sheet cut them.
  auto* rg15 = new QGroupBox(sideOptions_);
  rg15->setObjectName("RG15");
  rg15_ = new QButtonGroup(rg15);
  auto* r15 = new QVBoxLayout(rg15);
  r15->setContentsMargins(3, 2, 3, 2);
  r15->setSpacing(1);
  auto* r15Caption = new QLabel(QString::fromUtf8("Łączenie odcinków\nkanalizacji"), rg15);
  r15Caption->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
  r15->addWidget(r15Caption);
  auto* r15Items = new QHBoxLayout();
  r15Items->setSpacing(4);
  r15->addLayout(r15Items);
  // Each button's id is its place in the list: "dno" 0, "oś" 1, "strop" 2. Changing the order of
  // the texts changes the index a choice is known by.
  int i = 0;
  for (const char* item : {"dno", "oś", "strop"}) {
    auto* b = new QRadioButton(QString::fromUtf8(item), rg15);
    rg15_->addButton(b, i++);
    r15Items->addWidget(b);
  }
  options->addWidget(rg15);

  cbEdycja_ = new QCheckBox(QString::fromUtf8("Edycja rzędnej\nwylotu"), sideOptions_);
  cbEdycja_->setObjectName("CBEdycja");
  options->addWidget(cbEdycja_);

  auto* dec = new QGroupBox("Precycja", sideOptions_);
  dec->setObjectName("RGDec");
  rgDec_ = new QButtonGroup(dec);
  auto* rd = new QHBoxLayout(dec);
  rd->setContentsMargins(3, 2, 3, 2);
  // The counter starts again for the second group, so "2" gets id 0 and "3" id 1; carried on from
  // the group above, they would be 3 and 4.
  i = 0;
  for (const char* item : {"2", "3"}) {
    auto* b = new QRadioButton(item, dec);
    rgDec_->addButton(b, i++);
    rd->addWidget(b);
  }
  options->addWidget(dec);

  options->addStretch();
  // As wide as its widest item; the wrapped caption and the catalogue list take that width.
  sidePanel->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);

  // Above the grids: the connection header, the project's default size, the direction.
  auto* top = new QHBoxLayout();
  panelL_ = new QLabel(page);
  panelL_->setObjectName("PanelL");
  top->addWidget(panelL_);
  top->addStretch();

  // The project's default pipe size, edited in place on the project's row.
  ui::GridColumn dn;
  dn.field = data::field::Dn;
  dn.fieldName = "Dn";
  dn.width = 70;
  projectModel_ = new qtgrid::CursorTableModel(p_.DM->Projekty, {dn}, &p_.Session, this);
  projectModel_->PostAtOnce = true;
  // One row that is always the current one: drawn as an edit box, not as a selection.
  gridODn_ = new qtgrid::CursorGridView(
      *projectModel_, {0}, [](const ui::GridRow&, int, const ui::CellState&, ui::CellLook& look) {
        look.background = ui::RgbOf(255, 255, 255);
        look.textColour = ui::RgbOf(0, 0, 0);
      },
      page);
  gridODn_->setObjectName("DBGridODn");
  gridODn_->horizontalHeader()->hide();
  gridODn_->verticalHeader()->hide();
  gridODn_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  gridODn_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  // Room for exactly one row and one column: with a frame of 1 the width is 70 + 2 = 72, and the
  // height is one default row plus the frame.
  gridODn_->setFixedSize(dn.width + 2 * gridODn_->frameWidth(),
                         gridODn_->verticalHeader()->defaultSectionSize() + 2 * gridODn_->frameWidth());
  gridODn_->KeyHandler = [](QKeyEvent& e) {
    // Up and Down are told apart, and every other key is passed on as 0. The handler returns
    // false, so a key that `DBGridODnKeyDown` lets through goes on to the grid.
    TFormOdcinki::DBGridODnKeyDown(e.key() == Qt::Key_Up ? segkey::Up : e.key() == Qt::Key_Down ? segkey::Down : 0);
    return false;
  };
  top->addWidget(gridODn_);
  top->addWidget(new QLabel("- domyślny wymiar Dn projektu", page));
  top->addSpacing(12);
  top->addWidget(new QLabel("Kierunek obliczeń:", page));
  labelPrzebieg_ = new QLabel("Obliczenia", page);
  labelPrzebieg_->setObjectName("LabelPrzebieg");
  top->addWidget(labelPrzebieg_);
  static_cast<QVBoxLayout*>(page->layout())->insertLayout(0, top);
}

QWidget* SegmentsSheetWindow::SpadekHeading(QWidget* page) {
  spadekHeading_ = new QWidget(page);
  spadekHeading_->setObjectName("SpadekHeading");
  // The start and end level change places when the profile is calculated from its end: those two
  // show the registry's captions.
  const struct {
    const char* name;
    const char* caption;
    int field;
    const ui::ControlId* bound;
  } labels[] = {{"LabelODn", "Dn/Dz [m, mm]", segcol::ODn, nullptr},
                {"LabelORC1", "Próg", segcol::ORC1, nullptr},
                {"LabelORC2", "Rz. pocz.", segcol::ORC2, &ctl::FormOdcinki.LabelORC2},
                {"LabelORC3", "Spadek [%]", segcol::ORC3, nullptr},
                {"LabelORC4", "Rz. końc.", segcol::ORC4, &ctl::FormOdcinki.LabelORC4}};
  int height = 0;
  for (const auto& l : labels) {
    auto* label = new QLabel(QString::fromUtf8(l.caption), spadekHeading_);
    label->setObjectName(l.name);
    label->setAlignment(Qt::AlignHCenter | Qt::AlignBottom);
    if (l.bound) binder_.Caption(label, *l.bound).EmptyKeeps(true);
    spadekLabels_.emplace_back(label, l.field);
    height = std::max(height, label->sizeHint().height());
  }
  // The labels are placed by hand and not by a layout, so the heading has no height of its own; it
  // takes that of the tallest label.
  spadekHeading_->setFixedHeight(height);
  spadekHeading_->installEventFilter(this);
  return spadekHeading_;
}

// Finds the column of each label by field number, works out the label's place from the column's
// position on screen, and then clears overlaps from right to left. It runs whenever the heading or
// the grid is shown, moved or resized. `spadekLabels_` must not be empty, because the loop starts
// from `size() - 1`.
void SegmentsSheetWindow::PlaceSpadekHeading() {
  qtgrid::CursorGridView& grid = *spadekGrid_;
  // Each caption centred over its column; one wider than its column moves the captions on its
  // left further left, so none covers another (the first may stand over the row marks).
  std::vector<QRect> places;
  for (const auto& [label, n] : spadekLabels_) {
    QRect at;
    for (int c : grid.ShownColumns())
      if (model_->FieldOf(c) == n) {
        // Neither widget is the parent of the other, so the position is mapped through the sheet,
        // which contains both: up from the grid's viewport, then down into the heading.
        const QPoint column = grid.viewport()->mapTo(this, QPoint(grid.columnViewportPosition(c), 0));
        const int left = spadekHeading_->mapFrom(this, column).x();
        const int width = std::max(grid.columnWidth(c), label->sizeHint().width());
        // A label of 60 over a column of 40 keeps its 60 and starts at left + (40 - 60) / 2, which
        // is 10 to the left of the column. Over a column of 80 it is given the full 80 and starts
        // with the column.
        at = QRect(left + (grid.columnWidth(c) - width) / 2, 0, width, spadekHeading_->height());
      }
    places.push_back(at);
  }
  constexpr int kGap = 4;
  // The test lowers `i` first, so five labels give pairs 3-4 down to 0-1, each measured against a
  // right neighbour already in its final place. If the neighbour starts at 100 and this label ends
  // at 110, its right edge moves to 95; `QRect::right()` is the last pixel inside, so 96 to 99
  // stay free.
  for (size_t i = places.size() - 1; i-- > 0;)
    if (places[i].right() + kGap >= places[i + 1].left()) places[i].moveRight(places[i + 1].left() - kGap - 1);
  for (size_t i = 0; i < places.size(); ++i) spadekLabels_[i].first->setGeometry(places[i]);
}

// The box gets the registry's name for the control as its object name. A toggle by the user is
// reported to `form_` with the option it belongs to, as a user command.
QCheckBox* SegmentsSheetWindow::OptionBox(const ui::ControlId& id, const char* caption, TSegmentOption option,
                                          QWidget* parent) {
  auto* box = new QCheckBox(QString::fromUtf8(caption), parent);
  box->setObjectName(Utf(id.Name));
  binder_.Toggle(box, id, [this, option] { model_->RunUserCommand([&] { form_.OptionChanged(option); }); });
  return box;
}

QLineEdit* SegmentsSheetWindow::OptionEdit(const ui::ControlId& id, TSegmentOption option, QWidget* parent) {
  auto* edit = new QLineEdit(parent);
  edit->setObjectName(Utf(id.Name));
  edit->setFixedWidth(50);
  edit->setAlignment(Qt::AlignRight);
  binder_.Typing(edit, id, [this, option] { model_->RunUserCommand([&] { form_.OptionChanged(option); }); });
  return edit;
}

void SegmentsSheetWindow::BuildOptionControls() {
  // "MATERIAŁ": where the material description stands on the drawing, and the connection header.
  QWidget* material = pages_->widget(1);
  auto* m = new QHBoxLayout();
  m->addWidget(OptionBox(ctl::FormOdcinki.CB2101, "Opis materiału na linii bazowej:", TSegmentOption::CB2101, material));
  m->addWidget(OptionEdit(ctl::FormOdcinki.Edit21, TSegmentOption::Edit21, material));
  m->addWidget(new QLabel("[cm]", material));
  auto* legend = new QLabel(QString::fromUtf8("( -  ) pod ramką   ( + ) nad tabelą\n( 0 ) środek rysunku   ( > PP ) nad tabelą w m n.p.m."),
                            material);
  legend->setObjectName("Legend21");
  QFont small = legend->font();
  // Scaled from the label's own font: 10 points become 8.5.
  small.setPointSizeF(small.pointSizeF() * 0.85);
  legend->setFont(small);
  m->addWidget(legend);
  m->addStretch();
  panel2_ = new QLabel(material);
  panel2_->setObjectName("Panel2");
  m->addWidget(panel2_);
  auto* crossings = new QLabel(QString::fromUtf8("Przejścia"), material);
  crossings->setObjectName("LabelPrzejscia");
  // Hidden and put into no layout, so it takes no room on the page, which owns it.
  crossings->hide();
  static_cast<QVBoxLayout*>(material->layout())->insertLayout(0, m);

  // "WYKOPY": the trench description on the drawing and how the trench is measured.
  QWidget* trench = pages_->widget(2);
  auto* t = new QHBoxLayout();
  t->addWidget(OptionBox(ctl::FormOdcinki.CB2102, "Opis wykopu na linii bazowej:", TSegmentOption::CB2102, trench));
  t->addWidget(OptionEdit(ctl::FormOdcinki.Edit22, TSegmentOption::Edit22, trench));
  t->addWidget(new QLabel("[m n.p.m.]", trench));
  t->addSpacing(8);
  auto* wall = new QVBoxLayout();
  wall->setSpacing(0);
  wall->addWidget(OptionBox(ctl::FormOdcinki.CB2103, "Grubość ścianki przewodu (5%)", TSegmentOption::CB2103, trench));
  wall->addWidget(new QLabel("przy braku średicy zewnętrznej", trench));
  t->addLayout(wall);
  t->addWidget(OptionBox(ctl::FormOdcinki.CB2104, "Opis2 + długość wykopu", TSegmentOption::CB2104, trench));
  t->addStretch();
  // Index 0 puts the options above the heading label and the grids, while the descriptions added
  // with `addLayout` below land at the end, under the grids.
  static_cast<QVBoxLayout*>(trench->layout())->insertLayout(0, t);
  // The trench descriptions in force, below the grids.
  auto* d = new QHBoxLayout();
  d->addWidget(YellowEdit("DBEditOOzn1", segcol::OOzn1, trench), 1);
  d->addWidget(YellowEdit("DBEditOOzn2", segcol::OOzn2, trench), 1);
  static_cast<QVBoxLayout*>(trench->layout())->addLayout(d);
}

// Makes an edit that shows text but cannot be typed in or focused. Its mouse presses are caught by
// `eventFilter`, and its entry in `yellowEdits_` is what lets `ShowEditPanel` fill it and
// `eventFilter` recognise it.
QLineEdit* SegmentsSheetWindow::YellowEdit(const char* name, int field, QWidget* parent) {
  auto* e = new QLineEdit(parent);
  e->setObjectName(name);
  e->setReadOnly(true);
  e->setFocusPolicy(Qt::NoFocus);
  e->installEventFilter(this);
  Colour(*e, colour::Yellow, colour::Black);
  yellowEdits_.push_back({e, field});
  return e;
}

// This panel stands below the tabs and not on a page, so it stays in view whichever page is open.
// `Ozn2` takes the width left over.
void SegmentsSheetWindow::BuildEditPanel(QVBoxLayout& v) {
  auto* panel = new QFrame(this);
  panel->setObjectName("PanelOpisOdcinka");
  auto* h = new QHBoxLayout(panel);
  h->setContentsMargins(0, 0, 0, 0);
  h->addWidget(YellowEdit("DBEditODn", segcol::ODn, panel));
  h->addWidget(YellowEdit("DBEditOzn2", segcol::Ozn2, panel), 1);
  v.addWidget(panel);
}

// Refills every yellow edit from `form_`. The colours are renewed for `ODn` and `Ozn2` alone; the
// two trench descriptions keep the yellow and black they were built with.
void SegmentsSheetWindow::ShowEditPanel() {
  const TSegmentEditPanel& colours = form_.EditPanel;
  for (const auto& [edit, n] : yellowEdits_) {
    ui::qt::SetText(*edit, qtgrid::ScreenText(form_.EditPanelText(n)));
    if (n == segcol::ODn) Colour(*edit, colours.DnFill, colours.DnFont);
    if (n == segcol::Ozn2) Colour(*edit, colours.Ozn2Fill, colours.Ozn2Font);
  }
}

bool SegmentsSheetWindow::eventFilter(QObject* watched, QEvent* e) {
  // The captions of "SPADEK" follow their columns wherever the layout puts the grid.
  if (spadekGrid_ && (watched == spadekHeading_ || watched == spadekGrid_) &&
      (e->type() == QEvent::Resize || e->type() == QEvent::Move || e->type() == QEvent::Show))
    PlaceSpadekHeading();
  if (e->type() == QEvent::MouseButtonPress)
    for (const auto& [edit, n] : yellowEdits_)
      if (edit == watched) {
        EditPanelClicked(n);
        // The press ends here and does not reach the line edit. Placing the captions above does
        // not end its event, which goes on to normal handling.
        return true;
      }
  return QWidget::eventFilter(watched, e);
}

void SegmentsSheetWindow::EditPanelClicked(int n) {
  model_->RunUserCommand([&] { form_.EditPanelClick(n); });
  // The field the edit shows takes the focus in its page's grid.
  qtgrid::CursorGridView& g = EditGrid(form_.Page());
  for (int c : g.ShownColumns())
    if (model_->FieldOf(c) == n && model_->CurrentRow() >= 0) {
      g.setCurrentIndex(model_->index(model_->CurrentRow(), c));
      g.setFocus(Qt::MouseFocusReason);
    }
  // Written even if the current cell did not move, in which case no `currentChanged` would have
  // reported the column.
  OnColumnChanged(form_.Page());
}

// Starts listening, gives the three choices a first value, binds each widget and finishes with a
// full sync. The widgets must all have been built by then.
void SegmentsSheetWindow::BindRegistry() {
  ui::Controls& ui = p_.Controls;
  listener_ = ui.AddListener(ctl::FormOdcinki.Window, [this](std::string_view window, std::string_view control) {
    if (window == ctl::FormOdcinki.Name) SyncFromRegistry(control);
  });
  // An index below 0 means nothing is chosen yet. The first entry is then taken before the widgets
  // are bound, so the tabs and both button groups start with a choice.
  if (ui.ItemIndex(ctl::FormOdcinki.PageControl1) < 0) ui.SetItemIndex(ctl::FormOdcinki.PageControl1, 0);
  if (ui.ItemIndex(ctl::FormOdcinki.RGDec) < 0) ui.SetItemIndex(ctl::FormOdcinki.RGDec, 0);
  if (ui.ItemIndex(ctl::FormOdcinki.RG15) < 0) ui.SetItemIndex(ctl::FormOdcinki.RG15, 0);
  const auto& c = ctl::FormOdcinki;
  binder_.Check(sbKatalog_, c.SBKatalog,
                [this](bool down) { model_->RunUserCommand([&] { form_.SBKatalogClick(down); }); });
  binder_.Follow(c.Panel1, panel1_).Visible(false).Then([this](const ui::ControlState& s) {
    // The stack shows either the catalogue or the options, so the registry's visible flag for
    // `Panel1` is turned into a change of stack page.
    sideStack_->setCurrentWidget(s.visible ? static_cast<QWidget*>(panel1_) : sideOptions_);
  });
  binder_.Toggle(cbPobierz_, c.CBPobierz, nullptr).Then([this](const ui::ControlState& s) {
    const TRgb font = SegmentCatalogueListFont(s.checked);
    QPalette pal = listOdc1_->palette();
    pal.setColor(QPalette::Text, QColor(font.R, font.G, font.B));
    listOdc1_->setPalette(pal);
  });
  binder_.Choice(listOdc1_, c.ListOdc1, [this] {
    // Read before the command starts, so nothing the command does to the list can change which
    // entry counts as clicked.
    const int index = p_.Controls.ItemIndex(ctl::FormOdcinki.ListOdc1);
    model_->RunUserCommand([&] { form_.ListOdc1Click(index); });
  });
  binder_.Toggle(cbEdycja_, c.CBEdycja, [this] { form_.CBEdycjaClick(); })
      .Enabled(true)
      .Then([this](const ui::ControlState& s) {
        // The hidden menu item owns Alt+E: the box shows its caption without the mnemonic.
        // Its last word on a line of its own keeps the side panel narrow.
        if (s.text.empty()) return;
        QString text = QString::fromStdString(s.text).remove('&');
        // "&Edycja rzędnej wylotu" becomes "Edycja rzędnej" with "wylotu" below it. A caption
        // without a space gives -1 here and stays on one line.
        if (const qsizetype space = text.lastIndexOf(' '); space > 0) text[space] = '\n';
        cbEdycja_->setText(text);
      });
  // A `QButtonGroup` is not a widget, so the group box around the buttons is passed too, found as
  // the parent of the first button.
  binder_.Choice(rgDec_, rgDec_->buttons().front()->parentWidget(), c.RGDec, [this] { form_.RGDecClick(); });
  binder_.Choice(rg15_, rg15_->buttons().front()->parentWidget(), c.RG15,
                 [this] { form_.OptionChanged(TSegmentOption::RG15); })
      .Enabled(true);
  binder_.Caption(labelPrzebieg_, c.LabelPrzebieg).EmptyKeeps(true);
  SyncFromRegistry("");
}

// Brings the widgets in line with one control of the registry, or with all of them when the name
// is empty. Repainting the grids and refilling the yellow edits belong to the full sync.
void SegmentsSheetWindow::SyncFromRegistry(std::string_view control) {
  const auto is = [&](const ui::ControlId& id) { return control.empty() || control == id.Name; };
  if (control.empty()) RepaintGrids();
  binder_.Sync(control);
  // Both connection headers are rebuilt together when either profile label or a control whose name
  // begins with "DBText" changes.
  if (is(ctl::FormOdcinki.LabelProfil1) || is(ctl::FormOdcinki.LabelProfil2) || control.starts_with("DBText")) {
    panelL_->setText("Włączenie do profilu:  " + QString::fromStdString(form_.ConnectionHeader(1)));
    panel2_->setText("Włączenie do profilu:  " + QString::fromStdString(form_.ConnectionHeader(2)));
  }
  if (control.empty()) ShowEditPanel();
}

qtgrid::CursorGridView& SegmentsSheetWindow::EditGrid(TSegmentPage page) const {
  return *grids_[static_cast<size_t>(page)].back();
}

// `index` follows the order of the page's layout and must be below its number of grids: on a page
// with three, 0 is the left fixed grid, 1 the right one and 2 the editable one.
qtgrid::CursorGridView& SegmentsSheetWindow::Grid(TSegmentPage page, int index) const {
  return *grids_[static_cast<size_t>(page)][static_cast<size_t>(index)];
}

// The painters call this for each cell, so the settings are read once and shared by the cells
// painted in the same pass. The reference is good until the cache is dropped; use it at once and
// do not keep it.
const TSegmentPaintSettings& SegmentsSheetWindow::Settings() {
  if (!settings_) {
    settings_ = form_.ReadPaintSettings();
    // Dropped when the event loop comes back: the next paint pass reads them afresh.
    QTimer::singleShot(0, this, [this] { settings_.reset(); });
  }
  return *settings_;
}

void SegmentsSheetWindow::RepaintGrids() {
  // Dropped first, so the coming paint does not use settings read before the change. `update()` on
  // the viewports just schedules that paint.
  settings_.reset();
  for (auto& page : grids_)
    for (qtgrid::CursorGridView* g : page) g->viewport()->update();
}

void SegmentsSheetWindow::OnColumnChanged(TSegmentPage page) {
  qtgrid::CursorGridView& g = EditGrid(page);
  const QModelIndex cur = g.currentIndex();
  // The registry gets the field number and not the column's place in the grid; -1 says that no
  // cell is current.
  p_.Controls.SetItemIndex(EditGridControl(page), cur.isValid() ? model_->FieldOf(cur.column()) : -1);
}

bool SegmentsSheetWindow::OnGridKey(QKeyEvent& e) {
  const int key = SheetKey(e.key());
  if (!key) return false;
  // The key rules are to see the column the cursor is in now, so it is written before they run.
  OnColumnChanged(form_.Page());
  // A key the rules end raises a silent abort, which ends it in the grid.
  form_.DBGrid1KeyDown(key, SheetModifiers(e.modifiers()));
  // After the grid's own move, the sheet follows the row (its key-up step).
  QTimer::singleShot(0, this, [this] {
    // A key ended by `DBGrid1KeyDown` leaves the method before this is scheduled, so the step
    // follows just those keys that go on to the grid.
    model_->RunUserCommand([&] { form_.DBGrid1KeyUp(); });
  });
  return false;
}

void SegmentsSheetWindow::showEvent(QShowEvent* e) {
  QWidget::showEvent(e);
  // Restoring a minimised window sends another show event, while `hideEvent` leaves `shown_` set
  // for the minimising. The flag thus keeps `Show()` to one call for each opening.
  if (shown_) return;
  shown_ = true;
  model_->RunUserCommand([&] { Behaviour().Show(); });
}

void SegmentsSheetWindow::hideEvent(QHideEvent* e) {
  QWidget::hideEvent(e);
  // A spontaneous hide comes from the window system, for example on minimising, and does not close
  // the sheet. The second test keeps `Close()` paired with an earlier `Show()`.
  if (e->spontaneous() || !shown_) return;
  shown_ = false;
  model_->RunUserCommand([&] { Behaviour().Close(); });
}

bool SegmentsSheetWindow::event(QEvent* e) {
  // The window's activation reaches its children as these two events (no change event comes to a
  // widget inside a window).
  const bool activate = e->type() == QEvent::WindowActivate, deactivate = e->type() == QEvent::WindowDeactivate;
  const bool handled = QWidget::event(e);
  if ((!activate && !deactivate) || !shown_) return handled;
  if (activate) {
    // The name is set before `Activate()` runs, so the handlers already find this sheet as the
    // active form.
    p_.Controls.SetText(ctl::Screen.ActiveForm, ctl::FormOdcinki.Name);
    model_->RunUserCommand([&] { Behaviour().Activate(); });
  } else {
    // Cleared only while it still names this sheet: another form may have entered its own name
    // before this event arrives, and that must stay.
    if (p_.Controls.Text(ctl::Screen.ActiveForm) == ctl::FormOdcinki.Name) p_.Controls.SetText(ctl::Screen.ActiveForm, "");
    model_->RunUserCommand([&] { Behaviour().Deactivate(); });
  }
  RepaintGrids();
  return handled;
}

void SegmentsSheetWindow::resizeEvent(QResizeEvent* e) {
  QWidget::resizeEvent(e);
  // The grids grow with the sheet up to the heights its layout gives them.
  const TSegmentGridHeights h = SegmentGridHeights(height());
  // Page 0 is "SPADEK", which has its own height; the other two share one. The limit never drops
  // below 40, so a computed height of 25 still leaves 40.
  for (size_t page = 0; page < twins_.size(); ++page)
    if (twins_[page]) twins_[page]->setMaximumHeight(std::max(40, page == 0 ? h.Spadek : h.OtherPages));
  // The same limit as the "SPADEK" twin, so that both grids can show the same rows and the copied
  // scroll value means the same in each.
  if (rightGrid_) rightGrid_->setMaximumHeight(std::max(40, h.Spadek));
  panel1_->setMaximumHeight(std::max(40, h.Catalogue));
  // The geometry handed on is that of the top-level window around the sheet, not of the sheet
  // inside it.
  const QRect g = window()->geometry();
  Behaviour().SetGeometry({g.left(), g.top(), g.width(), g.height()});
}

}  // namespace sheets::qt
