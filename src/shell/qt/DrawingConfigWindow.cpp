// The drawing-configuration window on screen ("Konfiguracja rysunku").
#include <QButtonGroup>
#include <QFont>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTabBar>
#include <QVBoxLayout>

#include <algorithm>

#include "data/ControlNames.h"
#include "data/DrawingConfig.h"
#include "data/MainCursorSet.h"
#include "data/Program.h"
#include "platform/qt/CursorTableModel.h"
#include "platform/qt/TwinGridView.h"
#include "shell/ConfigWindows.h"
#include "shell/qt/ConfigWindowKinds.h"
#include "view/DisplayPainter.h"

namespace shell::qt {

namespace {
const auto& D = ctl::FormDwg;
QString Q(const char* s) { return QString::fromUtf8(s); }
namespace row = data::drawingrow;
// The caption column and the grids both use this height; they line up row by row only while they
// share it.
constexpr int kRowHeight = 18;
constexpr int kWidths[] = {70, 100, 35, 35};
}  // namespace

// The base class supplies contents_, into which everything here is laid: the tab bar with the
// style choice, the two grid boxes, the route colour line, the notes and the foot buttons.
// TabChanged later decides which of them show.
DrawingConfigWindow::DrawingConfigWindow(data::Program& p, QWidget* main)
    : ConfigWindow(p, kGroupDrawingConfig, D.Name, D.exists, D.TabControl1, main), logic_(p) {
  auto* v = new QVBoxLayout(contents_);
  v->setContentsMargins(2, 0, 2, 2);
  auto* head = new QHBoxLayout();
  tabs_ = new QTabBar(contents_);
  tabs_->setObjectName("Tabs");
  tabs_->setStyleSheet("QTabBar::tab { width: 175px; height: 20px; }");
  for (const char* name : kDrawingTabNames) tabs_->addTab(Q(name));
  // Connected after the tabs are added: the first tab added to an empty bar becomes current and
  // emits this signal, and TabChanged would then use boxes and models that are still null.
  connect(tabs_, &QTabBar::currentChanged, this, [this](int tab) {
    {
      // The inner block ends the busy scope before TabChanged, which opens its own. The index is
      // stored first so that the registry already agrees with the tab bar.
      data::BusyScope busy(P());
      P().Controls.SetItemIndex(D.TabControl1, tab);
    }
    TabChanged();
  });
  head->addWidget(tabs_);
  // The order of the items is a rule: index 0 is the plan, which is how TabChanged and Open read
  // and write it.
  styleChoice_ = Radios(contents_, D.RGStyl, "", {"Plan", "Profil"}, [this] { TabChanged(); }, false);
  head->addWidget(styleChoice_);
  head->addStretch();
  v->addLayout(head);
  auto* grids = new QHBoxLayout();
  grids->setSpacing(4);
  grids->addWidget(BuildGridBox(1));
  grids->addWidget(BuildGridBox(2));
  v->addLayout(grids);

  routeColour_ = new QWidget(contents_);
  auto* rc = new QHBoxLayout(routeColour_);
  rc->setContentsMargins(0, 0, 0, 0);
  rc->addWidget(new QLabel(Q("Kolor trasy w planie sytuacyjnym:"), routeColour_));
  rc->addWidget(Edit(routeColour_, D.EditNr, 40, [this] { logic_.EditNrChange(); }));
  rc->addWidget(new QLabel(Q("(jeżeli 0 to obowiązuje kolor odcinka)"), routeColour_));
  rc->addStretch();
  v->addWidget(routeColour_);
  notes_ = new QWidget(contents_);
  auto* nl = new QVBoxLayout(notes_);
  nl->setContentsMargins(0, 0, 0, 0);
  for (const char* note : {"* - podgląd  profilu nie uwzględnia wsp. szerokości dla tekstów poziomych",
                           "oraz indywidualnej wysokości dla tekstów pionowych"}) {
    auto* l = new QLabel(Q(note), notes_);
    l->setStyleSheet("color: grey;");
    nl->addWidget(l);
  }
  v->addWidget(notes_);
  // Restore and save pass the tab now shown, cast from its index, so the order of the tabs must
  // match the order of TDrawingTab.
  v->addWidget(FootButtons(contents_, "SBOdczyt1", "SBClose", "SBZapis1",
                           [this] { logic_.RestoreDefaults(static_cast<TDrawingTab>(tabs_->currentIndex())); Sync(); },
                           [this] { logic_.SaveDefaults(static_cast<TDrawingTab>(tabs_->currentIndex())); }));
  v->addStretch();
  // Titles and row captions are still empty after this; they are filled when Open calls
  // TabChanged.
  Sync();
}

// Builds one half of the 28 rows, with n being 1 or 2: column titles above, captions with colour
// strips at the left, and a grid over CfgDwg1 or CfgDwg2. It stores the widgets in the members
// that TabChanged and ShowLayerColours index later.
QWidget* DrawingConfigWindow::BuildGridBox(int n) {
  auto* box = new QGroupBox(contents_);
  box->setObjectName(n == 1 ? "GroupBox1" : "GroupBox2");
  boxes_[size_t(n - 1)] = box;
  auto* g = new QGridLayout(box);
  g->setContentsMargins(4, 4, 4, 4);
  g->setHorizontalSpacing(4);
  g->setVerticalSpacing(0);
  auto* titles = new QHBoxLayout();
  titles->setSpacing(0);
  for (int c = 0; c < 4; ++c) {
    auto* t = new QLabel(box);
    // The last title may run past its narrow column ("grubość", "Wsp. szer.").
    if (c < 3) t->setFixedWidth(kWidths[c]);
    else t->setMinimumWidth(kWidths[c]);
    titles_[size_t(n - 1)][size_t(c)] = t;
    titles->addWidget(t);
  }
  titles->addStretch();
  g->addLayout(titles, 0, 1);
  auto* captions = new QWidget(box);
  auto* cl = new QVBoxLayout(captions);
  cl->setContentsMargins(0, 0, 0, 0);
  cl->setSpacing(0);
  for (int i = 0; i < 14; ++i) {
    // Rows count from 0 here and from 1 in the object names: box 2 starts at r = 14, named Label15
    // and Panel15, and ends at r = 27, named Label28 and Panel28.
    const int r = (n - 1) * 14 + i;
    auto* l = new QLabel(captions);
    l->setObjectName(QString("Label%1").arg(r + 1));
    // The caption's 15 pixels and the strip's 3 make the 18 of a grid row.
    l->setFixedHeight(kRowHeight - 3);
    // A caption and its strip share a grid row: the caption's font fits what the strip leaves.
    QFont f = l->font();
    f.setPixelSize(kRowHeight - 6);
    l->setFont(f);
    captions_[size_t(r)] = l;
    auto* strip = new QFrame(captions);
    strip->setObjectName(QString("Panel%1").arg(r + 1));
    strip->setFixedHeight(3);
    // Without this the strip would not paint its palette's Window colour, which is where
    // ShowLayerColours puts the layer's colour.
    strip->setAutoFillBackground(true);
    strips_[size_t(r)] = strip;
    cl->addWidget(l);
    cl->addWidget(strip);
  }
  cl->addStretch();
  captions->setMinimumWidth(100);
  g->addWidget(captions, 1, 0);
  g->setColumnStretch(0, 1);  // the captions take what the fixed grid leaves
  // Room right of the grid for the last title, wider than its column.
  g->setColumnMinimumWidth(1, kWidths[0] + kWidths[1] + kWidths[2] + kWidths[3] + 26);
  // The layers fields are only a starting point; TabChanged binds the columns again to the fields
  // of the tab and style shown.
  const TDrawingTabView view = DrawingTabView(TDrawingTab::Layers, false);
  std::vector<ui::GridColumn> columns;
  const char* names[] = {"N9", "N32", "N10", "N18"};
  for (int c = 0; c < 4; ++c)
    columns.push_back({.field = view.Fields[size_t(c)], .fieldName = names[c], .width = kWidths[c]});
  // A reference to the member pointer, so the assignment below sets model1_ or model2_ itself.
  auto*& model = n == 1 ? model1_ : model2_;
  tables::Cursor& cursor = n == 1 ? P().DM->CfgDwg1 : P().DM->CfgDwg2;
  model = new qtgrid::CursorTableModel(cursor, columns, &P().Session, box);
  model->PostAtOnce = true;
  auto*& grid = n == 1 ? grid1_ : grid2_;
  // Read-only columns show yellow.
  ui::CellPainter painter = [model](const ui::GridRow&, int column, const ui::CellState&, ui::CellLook& look) {
    // The flag is read at each painting, so a later SetReadOnly changes the colour without a new
    // painter. The lambda copies the model pointer and therefore has to come after its assignment.
    if (model->Columns()[size_t(column)].readOnly) look.background = ui::RgbOf(255, 255, 0);
  };
  grid = new qtgrid::CursorGridView(*model, {0, 1, 2, 3}, std::move(painter), box);
  grid->setObjectName(n == 1 ? "DBGrid1" : "DBGrid2");
  grid->verticalHeader()->hide();
  grid->horizontalHeader()->hide();
  grid->verticalHeader()->setDefaultSectionSize(kRowHeight);
  grid->verticalHeader()->setMinimumSectionSize(kRowHeight);
  for (int c = 0; c < 4; ++c) grid->setColumnWidth(c, kWidths[c]);
  // Exactly 14 rows of 18 pixels fit, which is why both scroll bars can be switched off below.
  grid->setFixedSize(kWidths[0] + kWidths[1] + kWidths[2] + kWidths[3] + 4, 14 * kRowHeight + 4);
  grid->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  grid->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  // The lambda copies the grid pointer, so it is made only after the grid is assigned.
  grid->KeyHandler = [this, grid](QKeyEvent& e) { return GridKey(*grid, e); };
  g->addWidget(grid, 1, 1, Qt::AlignTop);
  return box;
}

// Takes Ctrl with an arrow or page key and copies the current cell in that direction; for anything
// else it returns false. Only the Control bit is tested, so further modifiers held with it make no
// difference.
bool DrawingConfigWindow::GridKey(qtgrid::CursorGridView& grid, QKeyEvent& e) {
  if (!(e.modifiers() & Qt::ControlModifier)) return false;
  TCopyDirection d;
  switch (e.key()) {
    case Qt::Key_Down: d = TCopyDirection::Down; break;
    case Qt::Key_Up: d = TCopyDirection::Up; break;
    case Qt::Key_PageDown: d = TCopyDirection::AllDown; break;
    case Qt::Key_PageUp: d = TCopyDirection::AllUp; break;
    default: return false;
  }
  // With no current cell the column is -1, which becomes 0. The field is asked of the model
  // because the column's binding changes with the tab.
  const int column = std::max(0, grid.currentIndex().column());
  logic_.CopyCell(grid.Model().Cursor(), grid.Model().FieldOf(column), d);
  return true;
}

// Fits the whole window to the tab and style: box titles, column titles, bound fields, captions,
// strips and read-only columns. It runs after a change of tab or style and at the end of Open, and
// reads the style from the registry, so that must be set beforehand.
void DrawingConfigWindow::TabChanged() {
  if (Closing()) return;
  // An empty tab bar reports -1; the clamp keeps the cast within the three tabs.
  const TDrawingTab tab = static_cast<TDrawingTab>(std::clamp(tabs_->currentIndex(), 0, 2));
  const bool plan = P().Controls.ItemIndex(D.RGStyl) == 0;
  const TDrawingTabView view = DrawingTabView(tab, plan);
  boxes_[0]->setTitle(Q(view.Box1));
  boxes_[1]->setTitle(Q(view.Box2));
  for (auto& t : titles_)
    for (int c = 0; c < 4; ++c) t[size_t(c)]->setText(Q(view.Titles[size_t(c)]));
  // Both grids get the same four fields, since they show two halves of one list of settings.
  for (qtgrid::CursorTableModel* m : {model1_, model2_})
    for (int c = 0; c < 4; ++c) m->BindColumn(c, view.Fields[size_t(c)]);
  for (int r = 1; r <= 28; ++r) {
    // DrawingRowCaption counts rows from 1 to 28, while the label arrays start at 0, hence r - 1
    // below.
    const TDrawingRowCaption c = DrawingRowCaption(tab, plan, r);
    captions_[size_t(r - 1)]->setText(Q(c.Text));
    captions_[size_t(r - 1)]->setStyleSheet(c.Grey ? "color: grey;" : "");
    strips_[size_t(r - 1)]->setVisible(tab == TDrawingTab::Layers);
    // Without its strip a caption takes the whole row, level with the grid's.
    captions_[size_t(r - 1)]->setFixedHeight(tab == TDrawingTab::Layers ? kRowHeight - 3 : kRowHeight);
  }
  // WARSTWY: the second grid's line type and weight are fixed.
  for (int c : {1, 3}) model2_->SetReadOnly(c, view.SecondGridFixedColumns);
  {
    data::BusyScope busy(P());
    // These two go through the registry because they are bound controls; the Sync below brings
    // their visibility to the widgets.
    P().Controls.SetVisible(D.RGStyl, tab == TDrawingTab::Texts);
    P().Controls.SetVisible(D.EditNr, tab == TDrawingTab::Layers);
  }
  // The two containers are not bound to the registry, so they are shown or hidden directly.
  routeColour_->setVisible(tab == TDrawingTab::Layers);
  notes_->setVisible(tab == TDrawingTab::Texts);
  Sync();
  // Focus moves only when the contents can be seen, which is why Open shows them before it calls
  // this method.
  if (contents_ && contents_->isVisible()) grid1_->setFocus();
}

void DrawingConfigWindow::ShowLayerColours() {
  // The configuration may be absent, and then the strips keep the colours they have.
  if (Closing() || !P().DrawingConfig) return;
  for (int r = 1; r <= 28; ++r) {
    // The layer table is indexed from 1 like the rows, the strips from 0.
    const int colour = P().DrawingConfig->LayerTable[size_t(r)].Colour;
    // A negative colour number is taken as 0 before the conversion to unsigned, which would
    // otherwise turn it into a huge index.
    const uint32_t c = view::AciToColor(uint32_t(std::max(0, colour)), false, view::TBackground::White);
    QPalette pal = strips_[size_t(r - 1)]->palette();
    // Red is in the lowest byte, then green, then blue: 0x000080FF gives QColor(255, 128, 0).
    pal.setColor(QPalette::Window, QColor(int(c & 0xff), int((c >> 8) & 0xff), int((c >> 16) & 0xff)));
    strips_[size_t(r - 1)]->setPalette(pal);
  }
}

void DrawingConfigWindow::Open(const std::string& caption, bool inPlanView) {
  {
    data::BusyScope busy(P());
    P().Controls.SetVisible(D.TabControl1, true);
    P().Controls.SetItemIndex(D.RGStyl, inPlanView ? 0 : 1);
  }
  // The tab index is read only after this call, so whatever page the logic leaves in the registry
  // is the one shown.
  logic_.FormShow();
  const int tab = std::clamp(P().Controls.ItemIndex(D.TabControl1), 0, 2);
  {
    // Setting the index would emit currentChanged and run TabChanged before the contents are
    // shown. With the signal blocked, the call at the end runs it once, even when the index stays
    // the same and no signal would come.
    const QSignalBlocker block(tabs_);
    tabs_->setCurrentIndex(tab);
  }
  ShowContents(caption);
  TabChanged();
}

// Only the values are filled again; the tab, the titles and the column bindings stay as TabChanged
// left them.
void DrawingConfigWindow::Refresh() {
  if (Closing()) return;
  logic_.Refresh();
  Sync();
}

void DrawingConfigWindow::BeforeClose() {
  {
    // The grids' filter goes back to the table rows before they are read again.
    data::BusyScope busy(P());
    // The shown tab is stored and the contents marked hidden before FormClose runs, so the logic
    // finds both already in the registry. The busy scope ends before that call.
    P().Controls.SetItemIndex(D.TabControl1, tabs_->currentIndex());
    P().Controls.SetVisible(D.TabControl1, false);
  }
  logic_.FormClose();
}

}  // namespace shell::qt
