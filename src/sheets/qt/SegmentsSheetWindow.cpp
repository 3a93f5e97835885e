#include "sheets/qt/SegmentsSheetWindow.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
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
#include <QStyledItemDelegate>

#include "data/ControlNames.h"
#include "data/MainCursorSet.h"
#include "data/Program.h"
#include "platform/qt/CellPainterDelegate.h"
#include "platform/qt/CursorTableModel.h"
#include "platform/qt/TwinGridView.h"
#include "platform/tables/Errors.h"

namespace sheets::qt {

namespace {

constexpr int kSheetWidth = 800;

ui::Rgb ToRgb(TRgb c) { return ui::RgbOf(c.R, c.G, c.B); }

tables::Field::Align ToAlign(TTextPlace p) {
  switch (p) {
    case TTextPlace::Right: return tables::Field::Align::Right;
    case TTextPlace::Centre: return tables::Field::Align::Center;
    default: return tables::Field::Align::Left;
  }
}

QColor Q(TRgb c) { return QColor(c.R, c.G, c.B); }

// Draws a cell as the sheet's painting rules say: fill, hatch, the text on its own background,
// and the slope column's right half. Editing stays the default delegate's.
class SegmentCellDelegate : public QStyledItemDelegate {
 public:
  using Rule = std::function<TCellPaint(const ui::GridRow& row, int column, bool selected, bool focused)>;
  SegmentCellDelegate(qtgrid::CursorTableModel& model, Rule rule, QObject* parent)
      : QStyledItemDelegate(parent), model_(model), rule_(std::move(rule)) {}

  void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    const bool selected = option.state & QStyle::State_Selected;
    const bool focused = selected && (option.state & QStyle::State_HasFocus);
    const TCellPaint c = rule_(model_.RowAt(index.row()), index.column(), selected, focused);
    if (c.DrawnByGrid) {
      QStyledItemDelegate::paint(p, option, index);
      return;
    }
    const QRect r = option.rect;
    p->save();
    p->fillRect(r, Q(c.Fill));
    if (c.Hatch) p->fillRect(r, QBrush(Q(c.HatchColour), Qt::BDiagPattern));
    QFont font = option.font;
    font.setBold(c.Bold);
    p->setFont(font);
    const QFontMetrics fm(font);
    const int half = c.RightHalf ? r.left() + r.width() / 2 + 5 : r.right() + 1;
    const QString text = QString::fromStdString(c.Text);
    if (!text.isEmpty()) {
      const int w = fm.horizontalAdvance(text);
      const int x = c.Place == TTextPlace::Left     ? r.left() + c.Offset
                    : c.Place == TTextPlace::Centre ? r.left() + (half - r.left() - w) / 2
                                                    : half - c.Offset - w;
      const QRect box(x, r.top() + 1, w, r.height() - 2);
      p->fillRect(box, Q(c.TextBackground));
      p->setPen(Q(c.Font));
      p->drawText(box, Qt::AlignLeft | Qt::AlignVCenter, text);
    }
    if (c.RightHalf) {
      const QRect right(half, r.top(), r.right() - half + 1, r.height());
      p->fillRect(right, Q(c.RightFill));
      p->setPen(Q(c.RightFont));
      p->drawText(right.adjusted(0, 0, -2, 0), Qt::AlignRight | Qt::AlignVCenter, QString::fromStdString(c.RightText));
    }
    p->restore();
  }

 private:
  qtgrid::CursorTableModel& model_;
  Rule rule_;
};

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
    default: return key >= Qt::Key_A && key <= Qt::Key_Z ? key : 0;
  }
}

uint8_t SheetModifiers(Qt::KeyboardModifiers m) {
  uint8_t out = 0;
  if (m & Qt::ShiftModifier) out |= segkey::Shift;
  if (m & Qt::AltModifier) out |= segkey::Alt;
  if (m & Qt::ControlModifier) out |= segkey::Ctrl;
  return out;
}

const ui::ControlId& EditGridControl(TSegmentPage page) {
  switch (page) {
    case TSegmentPage::Material: return ctl::FormOdcinki.DBGrid2;
    case TSegmentPage::Trench: return ctl::FormOdcinki.DBGrid3;
    default: return ctl::FormOdcinki.DBGrid1;
  }
}

// The labels over a page's grids.
const char* PageHeading(TSegmentPage page) {
  switch (page) {
    case TSegmentPage::Material:
      return "Przesunięcie opisu na planie [mm]: dx, dy   |   Opis materiału w tabeli profilu";
    case TSegmentPage::Trench:
      return "Odcinki terenu   |   Szer. dna, Pods., Obs. [m]   Nach. ścian [ ° ] [tan]   Dren., Przykr.   |   Opis wykopu";
    default: return "Dn/Dz [m, mm]   |   Próg   |   Rz. pocz.   |   Spadek [%]   |   Rz. końc.";
  }
}

TFixedGrid FixedGridOf(std::string_view name) {
  if (name == "DBGrid21") return TFixedGrid::SpadekRight;
  if (name == "DBGrid12") return TFixedGrid::Material;
  if (name == "DBGrid13") return TFixedGrid::Trench;
  return TFixedGrid::Spadek;
}

}  // namespace

SegmentsSheetWindow::SegmentsSheetWindow(data::Program& program, SheetShellLink shell, QWidget* parent)
    : QWidget(parent), p_(program), shell_(std::move(shell)), form_(program) {
  setObjectName("FormOdcinkiContent");
  TSegmentsSheetServices& s = form_.Services;
  s.ConfirmCopyUp = [] { return sheets::ConfirmCopyUp(); };
  s.ConfirmCopyDown = [] { return sheets::ConfirmCopyDown(); };
  s.FocusGrid = [this](TSegmentPage page) {
    if (pages_->currentIndex() != static_cast<int>(page)) return;
    EditGrid(page).setFocus(Qt::OtherFocusReason);
  };
  s.SetHelpSheet = [this](int sheet) { helpSheet_ = sheet; };
  p_.Hooks.RefreshSegmentEditPanel = [this] { form_.RefreshSegmentEditPanel(); };

  // One model over the segment cursor for the three pages: each page's grids show their columns.
  std::vector<ui::GridColumn> columns;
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
        g.readOnly = grid.Fixed || c.ReadOnly;
        g.alignment = ToAlign(c.Align);
        ids.push_back(static_cast<int>(columns.size()));
        columns.push_back(std::move(g));
      }
      shown[static_cast<size_t>(page.Page)].push_back(std::move(ids));
    }
  }
  model_ = new qtgrid::CursorTableModel(p_.DM->Wykopy, columns, &p_.Session, this);

  auto* v = new QVBoxLayout(this);
  v->setContentsMargins(2, 2, 2, 2);
  auto* top = new QHBoxLayout();
  auto* title = new QLabel("<b>ODCINKI</b>", this);
  sbTop_ = new QPushButton(kExpandCaption, this);
  sbTop_->setObjectName("SBTop");
  top->addWidget(title);
  top->addStretch();
  top->addWidget(sbTop_);
  v->addLayout(top);

  pages_ = new QTabWidget(this);
  pages_->setObjectName("PageControl1");
  v->addWidget(pages_, 1);
  for (const TSegmentPageLayout& layout : SegmentPages()) {
    auto* page = new QWidget(pages_);
    page->setObjectName(QString::fromUtf8(layout.Caption.data(), static_cast<int>(layout.Caption.size())));
    auto* column = new QVBoxLayout(page);
    column->setContentsMargins(2, 2, 2, 2);
    column->setSpacing(1);
    auto* heading = new QLabel(QString::fromUtf8(PageHeading(layout.Page)), page);
    heading->setObjectName("Heading");
    column->addWidget(heading);
    auto* row = new QHBoxLayout();
    row->setSpacing(0);
    column->addLayout(row, 1);
    const auto& ids = shown[static_cast<size_t>(layout.Page)];
    auto ruleOf = [this, &layout](const TSegmentGrid& grid) -> SegmentCellDelegate::Rule {
      if (grid.Fixed) {
        const TFixedGrid which = FixedGridOf(grid.Name);
        return [this, which](const ui::GridRow& r, int column, bool, bool) {
          const std::string& name = model_->Columns()[static_cast<size_t>(column)].fieldName;
          return PaintSegmentFixedCell(Settings(), RowOf(r), which, name, r.current);
        };
      }
      const bool trench = layout.Page == TSegmentPage::Trench;
      return [this, trench](const ui::GridRow& r, int column, bool, bool focused) {
        const int n = model_->FieldOf(column);
        const TSegmentCell cell{n, r.Text(n), focused};
        return trench ? PaintTrenchCell(Settings(), RowOf(r), cell) : PaintSegmentCell(Settings(), RowOf(r), cell);
      };
    };
    auto paintWith = [this](qtgrid::CursorGridView& g, SegmentCellDelegate::Rule rule) {
      g.setItemDelegate(new SegmentCellDelegate(*model_, std::move(rule), &g));
    };
    // The first fixed grid and the editable one as a twin; a second fixed grid stands on the right.
    const TSegmentGrid& fixed = layout.Grids.front();
    const TSegmentGrid& edit = layout.Grids.back();
    auto* twin = new qtgrid::TwinGridView(*model_, ids.front(), ids.back(), nullptr, nullptr, page);
    paintWith(twin->Fixed(), ruleOf(fixed));
    paintWith(twin->Editable(), ruleOf(edit));
    twin->Fixed().setObjectName(QString::fromUtf8(fixed.Name.data(), static_cast<int>(fixed.Name.size())));
    twin->Editable().setObjectName(QString::fromUtf8(edit.Name.data(), static_cast<int>(edit.Name.size())));
    auto& list = grids_[static_cast<size_t>(layout.Page)];
    list.push_back(&twin->Fixed());
    row->addWidget(twin, 1);
    if (layout.Grids.size() == 3) {
      const TSegmentGrid& right = layout.Grids[1];
      auto* g = new qtgrid::CursorGridView(*model_, ids[1], nullptr, page);
      paintWith(*g, ruleOf(right));
      g->setObjectName(QString::fromUtf8(right.Name.data(), static_cast<int>(right.Name.size())));
      g->setEditTriggers(QAbstractItemView::NoEditTriggers);
      g->setSelectionBehavior(QAbstractItemView::SelectRows);
      g->setFocusPolicy(Qt::NoFocus);
      g->viewport()->setAttribute(Qt::WA_TransparentForMouseEvents);
      g->verticalHeader()->hide();
      g->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
      g->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
      int width = g->frameWidth() * 2;
      for (int c : g->ShownColumns()) width += g->columnWidth(c);
      g->setFixedWidth(width);
      QScrollBar* a = twin->Editable().verticalScrollBar();
      connect(a, &QScrollBar::valueChanged, g->verticalScrollBar(), &QScrollBar::setValue);
      row->addWidget(g);
      list.push_back(g);
    }
    list.push_back(&twin->Editable());
    // The editable grid shows all its columns without scrolling sideways.
    int editWidth = twin->Editable().frameWidth() * 2 + twin->Editable().verticalHeader()->width() + 20;
    for (int c : twin->Editable().ShownColumns()) editWidth += twin->Editable().columnWidth(c);
    twin->Editable().setMinimumWidth(editWidth);
    qtgrid::CursorGridView& editable = twin->Editable();
    editable.KeyHandler = [this](QKeyEvent& e) { return OnGridKey(e); };
    const TSegmentPage which = layout.Page;
    connect(editable.selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this, which] { OnColumnChanged(which); });
    connect(&editable, &QAbstractItemView::clicked, this, [this, which] {
      OnColumnChanged(which);
      model_->RunUserCommand([&] { form_.DBGrid1CellClick(); });
    });
    pages_->addTab(page, QString::fromUtf8(layout.Caption.data(), static_cast<int>(layout.Caption.size())));
  }
  BuildSpadekControls(pages_->widget(0));

  SheetTraits traits;
  traits.Group = 4;
  traits.CaptionWord = "ODCINKI";
  traits.ForcedWidth = kSheetWidth;
  SheetSteps steps;
  steps.OnShow = [this] {
    p_.Controls.SetChecked(ctl::FormOdcinki.Showing, true);
    form_.ShowOwnSteps();
  };
  steps.OnRefresh = [this] { RepaintGrids(); };
  steps.Focus = [this] { form_.FocusSegmentGrid(); };
  steps.SetHelpSheet = [this] { helpSheet_ = SegmentPageLayout(form_.Page()).HelpSheet; };
  steps.CancelPendingEdit = [this] { form_.DeactivateOwnSteps(); };
  steps.CancelPendingInsert = [this] { model_->CancelPendingInsert(); };
  steps.OnClose = [this] {
    p_.Controls.SetChecked(ctl::FormOdcinki.Showing, false);
    form_.CloseOwnSteps();
  };
  steps.StartRefreshTimer = [this] {
    QTimer::singleShot(10, this, [this] { behaviour_->RefreshTimer(); });
  };
  steps.TakeFocus = [this] { setFocus(Qt::OtherFocusReason); };
  steps.SetCaption = [this](const std::string& caption) {
    if (window() != this) window()->setWindowTitle(QString::fromStdString(caption));
  };
  behaviour_ = std::make_unique<SheetBehaviour>(std::move(traits), shell_, std::move(steps));
  connect(sbTop_, &QPushButton::clicked, this, [this] {
    behaviour_->ToggleCollapse();
    sbTop_->setText(QString::fromStdString(behaviour_->CollapseButtonCaption()));
  });
  connect(pages_, &QTabWidget::currentChanged, this, &SegmentsSheetWindow::OnPageChanged);
  BindRegistry();
}

SegmentsSheetWindow::~SegmentsSheetWindow() {
  p_.Controls.RemoveListener(listener_);
  if (p_.Hooks.RefreshSegmentEditPanel) p_.Hooks.RefreshSegmentEditPanel = nullptr;
}

void SegmentsSheetWindow::BuildSpadekControls(QWidget* page) {
  auto* row = static_cast<QHBoxLayout*>(page->layout()->itemAt(1)->layout());
  auto* side = new QVBoxLayout();
  row->addLayout(side);

  sbKatalog_ = new QToolButton(page);
  sbKatalog_->setObjectName("SBKatalog");
  sbKatalog_->setText("DN");
  sbKatalog_->setCheckable(true);
  side->addWidget(sbKatalog_);

  panel1_ = new QFrame(page);
  panel1_->setObjectName("Panel1");
  panel1_->setFrameShape(QFrame::StyledPanel);
  auto* pv = new QVBoxLayout(panel1_);
  cbPobierz_ = new QCheckBox("Pobierz identyfikator z katalogu odcinków", panel1_);
  cbPobierz_->setObjectName("CBPobierz");
  listOdc1_ = new QListWidget(panel1_);
  listOdc1_->setObjectName("ListOdc1");
  pv->addWidget(cbPobierz_);
  pv->addWidget(listOdc1_, 1);
  side->addWidget(panel1_, 1);
  panel1_->hide();

  auto* rg15 = new QGroupBox("Łączenie odcinków kanalizacji", page);
  rg15->setObjectName("RG15");
  rg15_ = new QButtonGroup(rg15);
  auto* r15 = new QVBoxLayout(rg15);
  int i = 0;
  for (const char* item : {"dno", "oś", "strop"}) {
    auto* b = new QRadioButton(QString::fromUtf8(item), rg15);
    rg15_->addButton(b, i++);
    r15->addWidget(b);
  }
  side->addWidget(rg15);

  cbEdycja_ = new QCheckBox("&Edycja rzędnej wylotu", page);
  cbEdycja_->setObjectName("CBEdycja");
  side->addWidget(cbEdycja_);

  auto* dec = new QGroupBox("Precycja", page);
  dec->setObjectName("RGDec");
  rgDec_ = new QButtonGroup(dec);
  auto* rd = new QHBoxLayout(dec);
  i = 0;
  for (const char* item : {"2", "3"}) {
    auto* b = new QRadioButton(item, dec);
    rgDec_->addButton(b, i++);
    rd->addWidget(b);
  }
  side->addWidget(dec);
  side->addStretch();
}

void SegmentsSheetWindow::BindRegistry() {
  ui::Controls& ui = p_.Controls;
  listener_ = ui.AddListener([this](std::string_view window, std::string_view control) {
    if (window == ctl::FormOdcinki.Name) SyncFromRegistry(control);
  });
  if (ui.ItemIndex(ctl::FormOdcinki.PageControl1) < 0) ui.SetItemIndex(ctl::FormOdcinki.PageControl1, 0);
  if (ui.ItemIndex(ctl::FormOdcinki.RGDec) < 0) ui.SetItemIndex(ctl::FormOdcinki.RGDec, 0);
  if (ui.ItemIndex(ctl::FormOdcinki.RG15) < 0) ui.SetItemIndex(ctl::FormOdcinki.RG15, 0);
  SyncFromRegistry("");

  connect(sbKatalog_, &QToolButton::clicked, this, [this](bool down) {
    if (syncing_) return;
    model_->RunUserCommand([&] { form_.SBKatalogClick(down); });
  });
  connect(cbPobierz_, &QCheckBox::toggled, this, [this](bool on) {
    if (!syncing_) p_.Controls.SetChecked(ctl::FormOdcinki.CBPobierz, on);
  });
  connect(listOdc1_, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) {
    const int index = listOdc1_->row(item);
    p_.Controls.SetItemIndex(ctl::FormOdcinki.ListOdc1, index);
    model_->RunUserCommand([&] { form_.ListOdc1Click(index); });
  });
  connect(cbEdycja_, &QCheckBox::toggled, this, [this](bool on) {
    if (syncing_) return;
    p_.Controls.SetChecked(ctl::FormOdcinki.CBEdycja, on);
    form_.CBEdycjaClick();
  });
  connect(rgDec_, &QButtonGroup::idClicked, this, [this](int id) {
    if (syncing_) return;
    p_.Controls.SetItemIndex(ctl::FormOdcinki.RGDec, id);
    form_.RGDecClick();
  });
  connect(rg15_, &QButtonGroup::idClicked, this, [this](int id) {
    if (syncing_) return;
    p_.Controls.SetItemIndex(ctl::FormOdcinki.RG15, id);
    form_.OptionChanged(TSegmentOption::RG15);
  });
}

void SegmentsSheetWindow::SyncFromRegistry(std::string_view control) {
  ui::Controls& ui = p_.Controls;
  const auto is = [&](const ui::ControlId& id) { return control.empty() || control == id.Name; };
  ++syncing_;
  if (control.empty()) RepaintGrids();
  if (is(ctl::FormOdcinki.PageControl1)) {
    const int i = ui.ItemIndex(ctl::FormOdcinki.PageControl1);
    if (i >= 0 && i < pages_->count() && pages_->currentIndex() != i) pages_->setCurrentIndex(i);
  }
  if (is(ctl::FormOdcinki.SBKatalog)) sbKatalog_->setChecked(ui.Checked(ctl::FormOdcinki.SBKatalog));
  if (is(ctl::FormOdcinki.Panel1)) panel1_->setVisible(ui.Visible(ctl::FormOdcinki.Panel1));
  if (is(ctl::FormOdcinki.CBPobierz)) cbPobierz_->setChecked(ui.Checked(ctl::FormOdcinki.CBPobierz));
  if (is(ctl::FormOdcinki.ListOdc1)) {
    const QStringList lines = QString::fromStdString(ui.Text(ctl::FormOdcinki.ListOdc1)).split('\n', Qt::SkipEmptyParts);
    QStringList now;
    for (int i = 0; i < listOdc1_->count(); ++i) now << listOdc1_->item(i)->text();
    if (now != lines) {
      listOdc1_->clear();
      listOdc1_->addItems(lines);
    }
    listOdc1_->setCurrentRow(ui.ItemIndex(ctl::FormOdcinki.ListOdc1));
  }
  if (is(ctl::FormOdcinki.CBEdycja)) {
    cbEdycja_->setChecked(ui.Checked(ctl::FormOdcinki.CBEdycja));
    cbEdycja_->setEnabled(ui.Enabled(ctl::FormOdcinki.CBEdycja));
    const std::string caption = ui.Text(ctl::FormOdcinki.CBEdycja);
    if (!caption.empty()) cbEdycja_->setText(QString::fromStdString(caption));
  }
  if (is(ctl::FormOdcinki.RGDec))
    if (QAbstractButton* b = rgDec_->button(ui.ItemIndex(ctl::FormOdcinki.RGDec))) b->setChecked(true);
  if (is(ctl::FormOdcinki.RG15)) {
    if (QAbstractButton* b = rg15_->button(ui.ItemIndex(ctl::FormOdcinki.RG15))) b->setChecked(true);
    rg15_->buttons().front()->parentWidget()->setEnabled(ui.Enabled(ctl::FormOdcinki.RG15));
  }
  --syncing_;
}

qtgrid::CursorGridView& SegmentsSheetWindow::EditGrid(TSegmentPage page) const {
  return *grids_[static_cast<size_t>(page)].back();
}

qtgrid::CursorGridView& SegmentsSheetWindow::Grid(TSegmentPage page, int index) const {
  return *grids_[static_cast<size_t>(page)][static_cast<size_t>(index)];
}

const TSegmentPaintSettings& SegmentsSheetWindow::Settings() {
  if (!settings_) {
    settings_ = form_.ReadPaintSettings();
    // Dropped when the event loop comes back: the next paint pass reads them afresh.
    QTimer::singleShot(0, this, [this] { settings_.reset(); });
  }
  return *settings_;
}

void SegmentsSheetWindow::RepaintGrids() {
  settings_.reset();
  for (auto& page : grids_)
    for (qtgrid::CursorGridView* g : page) g->viewport()->update();
}

void SegmentsSheetWindow::OnPageChanged(int index) {
  if (syncing_) return;
  p_.Controls.SetItemIndex(ctl::FormOdcinki.PageControl1, index);
  model_->RunUserCommand([&] {
    form_.ApplySegmentPageFilter();
    behaviour_->PageChanged();
  });
  RepaintGrids();
}

void SegmentsSheetWindow::OnColumnChanged(TSegmentPage page) {
  qtgrid::CursorGridView& g = EditGrid(page);
  const QModelIndex cur = g.currentIndex();
  p_.Controls.SetItemIndex(EditGridControl(page), cur.isValid() ? model_->FieldOf(cur.column()) : -1);
}

bool SegmentsSheetWindow::OnGridKey(QKeyEvent& e) {
  const int key = SheetKey(e.key());
  if (!key) return false;
  OnColumnChanged(form_.Page());
  try {
    form_.DBGrid1KeyDown(key, SheetModifiers(e.modifiers()));
  } catch (const tables::SilentAbort&) {
    // The key ends here: the grid does nothing more with it.
    RepaintGrids();
    return true;
  }
  // After the grid's own move, the sheet follows the row (its key-up step).
  QTimer::singleShot(0, this, [this] {
    model_->RunUserCommand([&] { form_.DBGrid1KeyUp(); });
  });
  return false;
}

void SegmentsSheetWindow::showEvent(QShowEvent* e) {
  QWidget::showEvent(e);
  if (shown_) return;
  shown_ = true;
  model_->RunUserCommand([&] { behaviour_->Show(); });
}

void SegmentsSheetWindow::hideEvent(QHideEvent* e) {
  QWidget::hideEvent(e);
  if (e->spontaneous() || !shown_) return;
  shown_ = false;
  model_->RunUserCommand([&] { behaviour_->Close(); });
}

void SegmentsSheetWindow::changeEvent(QEvent* e) {
  QWidget::changeEvent(e);
  if (e->type() != QEvent::ActivationChange || !shown_) return;
  if (window()->isActiveWindow()) {
    p_.Controls.SetText(ctl::Screen.ActiveForm, ctl::FormOdcinki.Name);
    model_->RunUserCommand([&] { behaviour_->Activate(); });
  } else {
    if (p_.Controls.Text(ctl::Screen.ActiveForm) == ctl::FormOdcinki.Name) p_.Controls.SetText(ctl::Screen.ActiveForm, "");
    model_->RunUserCommand([&] { behaviour_->Deactivate(); });
  }
  RepaintGrids();
}

void SegmentsSheetWindow::resizeEvent(QResizeEvent* e) {
  QWidget::resizeEvent(e);
  const QRect g = window()->geometry();
  behaviour_->SetGeometry({g.left(), g.top(), g.width(), g.height()});
}

}  // namespace sheets::qt
