/*
 * Builds the node list's window: grids over one shared set of model columns, legends that can be
 * folded away, and a side panel with the choice of nodes and the print fields. The chosen scope is
 * kept in NodeListState; ChooseNodes writes it, refreshes the list, and ShowInletsOrNodes then
 * reads it back to decide which of the first page's two grids is visible. The print boxes travel
 * the other way on show: AfterShow loads the stored set into them, and a user's click stores the
 * whole set again. The loading_ counter keeps the first path from setting off the second.
 */
#include "statements/qt/NodeListWindow.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QShowEvent>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <string>
#include <vector>

#include "data/ControlNames.h"
#include "data/DrawingConfig.h"
#include "data/Program.h"
#include "data/StatementCursors.h"
#include "platform/qt/CursorTableModel.h"
#include "platform/qt/TwinGridView.h"
#include "platform/ui/Controls.h"
#include "statements/NodeList.h"
#include "statements/StatementDriver.h"
#include "statements/qt/ScopeControls.h"

namespace statements::qt {

namespace {

// The model's columns: DBGrid1's, then the inlets', the connections' and the remarks' own.
constexpr StatementColumn kColumns[] = {
    // 0..18 nodes and wells
    {"N9", "Profil", 56}, {"N8", "Mb", 60}, {"N11", "PZ", 50}, {"N15", "X", 80}, {"N16", "Y", 80},
    {"N17", "RTi", 56}, {"N18", "RTp", 56}, {"N32", "Typ", 80}, {"N33", "Rodz", 70}, {"N86", "Dn", 50},
    {"N78", "Rz. 1", 56}, {"N79", "Rz. 2", 56}, {"N81", "Gł.", 46}, {"SK24", "H1", 46}, {"SK15", "L1", 40},
    {"SK26", "H2", 46}, {"SK17", "L2", 40}, {"SK27", "Hs", 46}, {"SK30", "st.", 36},
    // 19..24 inlets
    {"N78", "Rz. kr.", 56}, {"N22", "Rz. 1", 56}, {"N20", "Rz. 2", 56}, {"N12", "Dł.", 50},
    {"N83", "Spadek", 60}, {"N46", "Nr studni", 70},
    // 25..41 connections
    {"N22", "RD1", 56}, {"N103", "D1", 50}, {"N48", "K0", 46}, {"N112", "RD2", 56}, {"N117", "D2", 50},
    {"N122", "K1", 46}, {"N113", "RW1", 56}, {"N118", "DW1", 50}, {"N123", "K2", 46}, {"N114", "RW2", 56},
    {"N119", "DW2", 50}, {"N124", "K3", 46}, {"N115", "RW3", 56}, {"N120", "DW3", 50}, {"N125", "K4", 46},
    {"N116", "RW4", 56}, {"N121", "DW4", 50},
    // 42..43 remarks
    {"N74", "Informacja 1", 200}, {"N75", "Informacja 2", 200},
};

// Both ends are included: Range(25, 41) gives 17 indexes. A from greater than to gives an empty
// list.
std::vector<int> Range(int from, int to) {
  std::vector<int> out;
  for (int i = from; i <= to; ++i) out.push_back(i);
  return out;
}

constexpr const char* kNodesLegend =
    "Dn - wymiar węzła (Szer. w tabeli TRASA)\n"
    "Rz. 1 - rzędna górna\n"
    "Rz. 2 - rzędna dolna\n"
    "Gł - Głębokość studni (Gł = Rz. 1 - Rz. 2)\n"
    "H1 - (kręgi) wysokość komina studni\n"
    "L1 - liczba kręgów komina\n"
    "H2 - wysokość komory roboczej studni bez części dolnej\n"
    "L2 - liczba kręgów komory\n"
    "Hs - wysokość części dolnej bez kręgów lub elementu prefabrykowanego\n"
    "st - liczba stopni złazowych";

constexpr const char* kConnectionsLegend =
    "RD1, D1 - rzędna i wymiar rury wylotowej (godz. 9)\n"
    "K0 - kąt od wylotu do rury wlotowej\n"
    "RD2, D2 - rzędna i wymiar rury wlotowej (godz. 3)\n"
    "K1 ... K4 - kąty od wylotu do pierwszego ... czwartego włączenia\n"
    "RW1 ... RW4, DW1 ... DW4 - rzędne i wymiary włączeń";

constexpr const char* kNodeChoices[3] = {"Wszystkie węzły", "Studnie, zbiorniki itp.", "Wpusty"};
constexpr const char* kFirstTab[3] = {"WĘZŁY", "STUDNIE", "WPUSTY"};

// The order is that of printFields_ and of the stored set, which are matched by index alone. Entry
// 0 has to stay first, as it switches the other nine on and off.
constexpr std::pair<const char*, const char*> kPrintBoxes[10] = {
    {"CBPrintCB", "Drukowanie wybranych pól"}, {"CBMb", "Mb"},   {"CBPZ", "PZ"},   {"CBXY", "X, Y"},
    {"CBRTi", "RTi"},   {"CBRTp", "RTp"},     {"CBTypRodz", "Typ, Rodz"},        {"CBDn", "Dn"},
    {"CBRz1", "Rz. 1"}, {"CBRz2", "Rz. 2"}};

// A grid with its legend at the right, shown while the legend's button under them is down.
QWidget* WithLegend(QWidget* grid, const char* button, const char* panel, const char* memo, const char* legend,
                    QWidget* parent) {
  // The layouts below give the grid a new parent, the page, so the parent it was made with matters
  // only until then. The caller puts the returned page into its tabs.
  auto* page = new QWidget(parent);
  auto* column = new QVBoxLayout(page);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(2);
  auto* row = new QHBoxLayout();
  row->addWidget(grid, 1);
  auto* box = new QWidget(page);
  box->setObjectName(panel);
  auto* v = new QVBoxLayout(box);
  v->setContentsMargins(0, 0, 0, 0);
  auto* text = new QPlainTextEdit(QString::fromUtf8(legend), box);
  text->setObjectName(memo);
  text->setReadOnly(true);
  text->setFixedWidth(250);
  v->addWidget(text);
  // The legend starts hidden, in step with the toggle, which starts up; from then on the toggled
  // signal alone drives it.
  box->setVisible(false);
  row->addWidget(box);
  column->addLayout(row, 1);
  auto* under = new QHBoxLayout();
  under->addStretch(1);
  auto* toggle = new QToolButton(page);
  toggle->setObjectName(button);
  toggle->setText(QString::fromUtf8("Komentarz do oznaczeń"));
  toggle->setCheckable(true);
  // Without this a click on the button would take the keyboard focus away from the grid.
  toggle->setFocusPolicy(Qt::NoFocus);
  under->addWidget(toggle);
  column->addLayout(under);
  QObject::connect(toggle, &QToolButton::toggled, box, &QWidget::setVisible);
  return page;
}

}  // namespace

NodeListWindow::NodeListWindow(data::Program& program, StatementWindowLink link, QWidget* parent)
    : StatementWindow(program, std::move(link), TStatementKind::NodeList, "FormWykaz", kWidth, program.DZ->Wykaz,
                      kColumns, NodeListTitle(NodeListState(program).Scope), parent) {
  // The first page: the nodes' grid, or under it the inlets' panel.
  auto* first = new QWidget(tabs_);
  auto* stack = new QVBoxLayout(first);
  stack->setContentsMargins(0, 0, 0, 0);
  // Model columns 0 to 18 make up this grid, X and Y among them at 3 and 4, the indexes that
  // kColumnX and kColumnY name. A column inserted earlier in kColumns has to move those constants
  // too.
  grids_[0] = MakeGrid(Range(0, 18), "DBGrid1", first);
  stack->addWidget(grids_[0], 1);
  inlets_ = new QWidget(first);
  inlets_->setObjectName("PanelWpusty");
  auto* inletColumn = new QVBoxLayout(inlets_);
  inletColumn->setContentsMargins(0, 0, 0, 0);
  // The inlets borrow columns 0, 1, 2, 7 and 8 from the nodes and add 19 to 24. Index 19 reads the
  // same field as 10, N78, but under the title "Rz. kr.".
  grids_[1] = MakeGrid({0, 1, 2, 19, 7, 8, 20, 21, 22, 23, 24}, "DBGrid3", inlets_);
  inletColumn->addWidget(grids_[1], 1);
  for (const char* note : {"Rz. 1 - rzędna dna przykanalika wpustu (wylot)",
                           "Rz. 2 - rzędna dna przykanalika przy wlocie do studni"})
    inletColumn->addWidget(new QLabel(QString::fromUtf8(note), inlets_));
  stack->addWidget(inlets_, 1);
  // Both grids sit in one layout, and hiding one gives its room to the other. The end of the
  // constructor calls ShowInletsOrNodes, which sets the pair by the stored scope.
  inlets_->setVisible(false);
  tabs_->addTab(WithLegend(first, "SBKomentarz1", "PanelK1", "Memo1", kNodesLegend, tabs_),
                QString::fromUtf8(kFirstTab[0]));

  // The profile, Mb and PZ columns come first to identify the node, then the 17 connection
  // columns, 20 in all.
  std::vector<int> connections{0, 1, 2};
  for (int c : Range(25, 41)) connections.push_back(c);
  grids_[2] = MakeGrid(connections, "DBGrid2", tabs_);
  tabs_->addTab(WithLegend(grids_[2], "SBKomentarz2", "PanelK2", "Memo2", kConnectionsLegend, tabs_),
                QString::fromUtf8("Włączenia"));
  grids_[3] = MakeGrid({0, 1, 2, 5, 6, 7, 8, 9, 42, 43}, "DBGrid4", tabs_);
  tabs_->addTab(grids_[3], QString::fromUtf8("Uwagi"));

  // The side panel: the choice of nodes, the print fields and the outputs.
  QVBoxLayout* side = side_;
  auto* box = new QGroupBox(this);
  box->setObjectName("RGZakresWykaz");
  auto* column = new QVBoxLayout(box);
  column->setContentsMargins(6, 2, 6, 2);
  nodes_ = new QButtonGroup(this);
  for (int i = 0; i < 3; ++i) {
    auto* b = new QRadioButton(QString::fromUtf8(kNodeChoices[i]), box);
    b->setObjectName(QString("RGZakresWykaz%1").arg(i));
    // The button's id is the value cast to TNodeListScope in ChooseNodes, so the order of
    // kNodeChoices has to follow that enum.
    nodes_->addButton(b, i);
    column->addWidget(b);
  }
  // Checking a button from code does not emit idClicked, so setting the stored scope here computes
  // nothing.
  nodes_->button(static_cast<int>(NodeListState(p_).Scope))->setChecked(true);
  connect(nodes_, &QButtonGroup::idClicked, this, [this](int item) { ChooseNodes(item); });
  side->addWidget(box);

  auto* fields = new QGroupBox(this);
  fields->setObjectName("GBPrintFields");
  auto* fieldColumn = new QVBoxLayout(fields);
  fieldColumn->setContentsMargins(6, 2, 6, 2);
  fieldColumn->setSpacing(0);
  for (size_t i = 0; i < printFields_.size(); ++i) {
    auto* b = new QCheckBox(QString::fromUtf8(kPrintBoxes[i].second), fields);
    b->setObjectName(kPrintBoxes[i].first);
    b->setChecked(true);
    printFields_[i] = b;
    fieldColumn->addWidget(b);
    connect(b, &QCheckBox::toggled, this, [this, i] {
      // setChecked emits toggled for each box it changes. Without this test a load would store a
      // half-filled set over the one being loaded.
      if (loading_) return;
      if (i == 0) UpdatePrintFieldsEnabled();
      SavePrintFields();
    });
  }
  side->addWidget(fields);
  side->addStretch(1);
  AddOutputButtons();

  // The handler captures this, so its id is kept for the destructor to remove it by. Both names
  // are compared, so a change of some other control of the main window leaves the titles alone.
  controlsListener_ = p_.Controls.AddListener(ctl::FormMain.Window, [this](std::string_view window, std::string_view control) {
    if (window == ctl::FormMain.Name && control == ctl::FormMain.CBGeoXY.Name) UpdateXYCaptions();
  });
  ShowInletsOrNodes();
}

NodeListWindow::~NodeListWindow() {
  // Has to happen before the window is gone: a later change of CBGeoXY would otherwise call into a
  // destroyed object.
  p_.Controls.RemoveListener(controlsListener_);
}

void NodeListWindow::Refresh() { RefreshNodeList(p_); }

int NodeListWindow::PlacementRows() const { return p_.DZ->Wykaz.Active() ? p_.DZ->Wykaz.RecordCount() : 0; }

// The scope is stored first because ShowInletsOrNodes reads it from the state, not from item.
// Focus comes last, when the grid to receive it has been uncovered. For item 2 on the first page
// the tab reads "WPUSTY" and focus goes to grids_[1]; for 0 or 1 it goes to grids_[0]. On the
// remarks page focus is left as it is.
void NodeListWindow::ChooseNodes(int item) {
  if (item < 0 || item > 2) return;
  tabs_->setTabText(0, QString::fromUtf8(kFirstTab[item]));
  NodeListState(p_).Scope = static_cast<TNodeListScope>(item);
  Run([this] { RefreshNodeList(p_); });
  ShowInletsOrNodes();
  // The 2 here stands for TNodeListScope::Inlets, tested by name in ShowInletsOrNodes; the two
  // have to agree, or focus would go to the hidden grid.
  if (tabs_->currentIndex() == 0) grids_[item == 2 ? 1 : 0]->setFocus();
  else if (tabs_->currentIndex() == 1) grids_[2]->setFocus();
}

// The inlets have a grid of their own, uncovered when the nodes' grid is hidden.
void NodeListWindow::ShowInletsOrNodes() {
  const bool inlets = NodeListState(p_).Scope == TNodeListScope::Inlets;
  grids_[0]->setVisible(!inlets);
  inlets_->setVisible(inlets);
}

// Only the titles trade places; the fields under them stay, N15 in column 3 and N16 in column 4.
// With the box ticked N15 is headed "Y" and N16 "X".
void NodeListWindow::UpdateXYCaptions() {
  const bool geodetic = p_.Controls.Checked(ctl::FormMain.CBGeoXY);
  model_->SetTitle(kColumnX, geodetic ? "Y" : "X");
  model_->SetTitle(kColumnY, geodetic ? "X" : "Y");
}

void NodeListWindow::LoadPrintFields() {
  const TNodeListPrintFields fields = LoadNodeListPrintFields(p_);
  data::BusyScope busy(p_);
  // A counter and not a flag, so that a nested load would not lift the guard early.
  ++loading_;
  for (size_t i = 0; i < fields.size(); ++i) printFields_[i]->setChecked(fields[i]);
  --loading_;
  // Called by hand because the toggled handler, which does this for a user's click, returned early
  // during the load.
  UpdatePrintFieldsEnabled();
}

// Takes all ten boxes, also those disabled by the first, so their ticks are kept while the choice
// of fields is off. The set is copied into the lambda.
void NodeListWindow::SavePrintFields() {
  TNodeListPrintFields fields{};
  for (size_t i = 0; i < fields.size(); ++i) fields[i] = printFields_[i]->isChecked();
  Run([this, fields] { SaveNodeListPrintFields(p_, fields); });
}

void NodeListWindow::UpdatePrintFieldsEnabled() {
  const bool on = printFields_[0]->isChecked();
  for (size_t i = 1; i < printFields_.size(); ++i) printFields_[i]->setEnabled(on);
}

void NodeListWindow::AfterShow() {
  const data::TDrawingConfig* dc = p_.DrawingConfig.get();
  // Bit 0 of the second option word picks the title: a word of 5 has it set and gives "Spadek", a
  // word of 4 gives "Spadek [%]". With no drawing configuration the title is "Spadek [%]" too.
  model_->SetTitle(kColumnSlope, dc && (dc->OptionWords[1] & 0x1) ? "Spadek" : "Spadek [%]");
  UpdateXYCaptions();
  LoadPrintFields();
}

}  // namespace statements::qt
