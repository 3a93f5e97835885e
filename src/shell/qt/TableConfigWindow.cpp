// The table-configuration window on screen ("Konfiguracja tabeli").
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>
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

namespace shell::qt {

namespace {
// The same control names serve the widgets built below and the state read and written through
// P().Controls, so window and logic meet by name, not by widget pointer.
const auto& T = ctl::FormTab;
QString Q(const char* s) { return QString::fromUtf8(s); }
namespace row = data::drawingrow;

// The layout must stay a QVBoxLayout, because Lay casts it back without a check.
QGroupBox* GroupBox(QWidget* parent, const char* title) {
  auto* g = new QGroupBox(Q(title), parent);
  auto* v = new QVBoxLayout(g);
  v->setContentsMargins(3, 2, 3, 2);
  v->setSpacing(1);
  return g;
}
// Only for boxes made by GroupBox: the static_cast tests nothing, and a widget with another kind
// of layout would give undefined behaviour.
QVBoxLayout* Lay(QWidget* w) { return static_cast<QVBoxLayout*>(w->layout()); }

// Builds one of the two caption grids and hands its model back through the reference. The
// one-column form is 409 + 30 wide and the two-column form 204 + 204 + 30, so 439 against 438, and
// swapping them hardly moves the page.
qtgrid::CursorGridView* CaptionGrid(data::Program& p, qtgrid::CursorTableModel*& model, bool two, QWidget* parent) {
  std::vector<ui::GridColumn> columns = {{.field = row::Caption1, .fieldName = "Opis1", .width = two ? 204 : 409}};
  if (two) columns.push_back({.field = row::Caption2, .fieldName = "Opis2", .width = 204});
  columns.push_back({.field = row::TableRowHeight, .fieldName = "Mb", .width = 30});
  // The columns are passed without a move, since their count and widths are read again below.
  model = new qtgrid::CursorTableModel(p.DM->CfgDwg1, columns, &p.Session, parent);
  model->PostAtOnce = true;
  // Shows the model's columns in their own order: 0, 1 for one caption column, 0, 1, 2 for two.
  std::vector<int> shown(columns.size());
  for (size_t i = 0; i < shown.size(); ++i) shown[i] = int(i);
  // White cells on the silver grid, painted by the grid's own painter: a style sheet's white item
  // took the selection's white text along, and the current cell showed blank.
  auto white = [](const ui::GridRow&, int, const ui::CellState&, ui::CellLook& look) { look.background = ui::RgbOf(255, 255, 255); };
  auto* grid = new qtgrid::CursorGridView(*model, shown, white, parent);
  grid->setObjectName(two ? "DBGrid2" : "DBGrid1");
  grid->verticalHeader()->hide();
  grid->horizontalHeader()->hide();
  for (size_t i = 0; i < columns.size(); ++i) grid->setColumnWidth(int(i), columns[i].width);
  grid->setStyleSheet("QTableView { background: silver; }");
  return grid;
}
}  // namespace

// Both pages are built before Sync, which needs their widgets in place to show the stored state.
TableConfigWindow::TableConfigWindow(data::Program& p, QWidget* main)
    : ConfigWindow(p, kGroupTableConfig, T.Name, T.exists, T.PageControl1, main), logic_(p) {
  auto* v = new QVBoxLayout(contents_);
  v->setContentsMargins(0, 0, 0, 0);
  pages_ = new QTabWidget(contents_);
  pages_->setObjectName("Pages");
  pages_->setStyleSheet("QTabBar::tab { width: 175px; height: 20px; }");
  pages_->addTab(BuildTablePage(), Q("TABELA PROJEKTU"));
  pages_->addTab(BuildContentsPage(), Q("ZAWARTOŚĆ"));
  v->addWidget(pages_);
  // Connected only after both addTab calls. The first tab added to an empty QTabWidget becomes
  // current and emits currentChanged, which would otherwise overwrite the stored page with 0
  // during construction.
  connect(pages_, &QTabWidget::currentChanged, this, [this](int page) {
    data::BusyScope busy(P());
    P().Controls.SetItemIndex(T.PageControl1, page);
  });
  Sync();
}

// Puts the caption edits and grids on the left, the row boxes on the right and the foot buttons
// under both, spanning the two columns.
QWidget* TableConfigWindow::BuildTablePage() {
  auto* page = new QWidget();
  page->setObjectName("TABELA");
  auto* grid = new QGridLayout(page);
  grid->setContentsMargins(2, 2, 2, 2);
  grid->setHorizontalSpacing(4);
  // One handler for several boxes: the logic learns the option group, not which box was clicked.
  // The contents page uses group 1 as well.
  auto group1 = [this] { logic_.OptionBoxClick(1); };

  auto* left = new QWidget(page);
  auto* l = new QVBoxLayout(left);
  l->setContentsMargins(0, 0, 0, 0);
  auto* top = new QHBoxLayout();
  top->addWidget(Box(left, T.CBLiniaPP, Q("Pogrubiona linia PP"), group1));
  top->addWidget(Box(left, T.CBNrProfilu, Q("Nr profilu"), group1));
  top->addStretch();
  l->addLayout(top);
  l->addWidget(Box(left, T.CBZmianaPP, Q("Opis zmiany poziomu na linii PP"), group1));
  auto* level = new QHBoxLayout();
  level->addWidget(Box(left, T.CBPoziom, Q("Dodatkowy opis PP"), [this] { logic_.CBPoziomClick(); }));
  level->addWidget(new QLabel(Q("(przy każdym profilu)"), left));
  level->addWidget(Label(left, T.LabelPoziom));
  level->addWidget(new QLabel(Q("m n.p.m."), left));
  level->addStretch();
  l->addLayout(level);
  auto* captions = new QHBoxLayout();
  captions->addWidget(Edit(left, T.Edit1, 408, [this] { logic_.Edit1Change(); }));
  captions->addWidget(Edit(left, T.Edit2, 204, [this] { logic_.Edit2Change(); }));
  auto* heights = new QLabel(Q("Wys.\n[cm]"), left);
  heights->setFixedWidth(30);  // over the grid's height column
  captions->setSpacing(2);
  captions->addWidget(heights);
  captions->addStretch();
  l->addLayout(captions);
  // Both grids stand on the same cursor, CfgDwg1, and both exist from the start; Layout only
  // chooses which one is visible.
  grid1_ = CaptionGrid(P(), model1_, false, left);
  grid2_ = CaptionGrid(P(), model2_, true, left);
  grid1_->setMinimumHeight(200);
  grid2_->setMinimumHeight(200);
  l->addWidget(grid1_, 1);
  l->addWidget(grid2_, 1);
  // The logic runs first, so that Layout picks the edit width and the grid from the state the
  // click leaves behind.
  l->addWidget(Box(left, T.CBTabGrid, Q("Opis dwuwierszowy"), [this] {
    logic_.CBTabGridClick();
    Layout();
  }));
  l->addWidget(new QLabel(Q("Uwaga: Nazwy wierszy nie uwzględniają danych ze słownika"), left));
  grid->addWidget(left, 0, 0);

  // The four boxes of the rows, two by two.
  auto* right = new QWidget(page);
  auto* r = new QGridLayout(right);
  r->setContentsMargins(0, 0, 0, 0);
  r->setSpacing(2);
  QGroupBox* box = nullptr;
  const char* boxTitle = "";
  int boxes = 0;
  // Rows count from 1 for TableRowCaption and CheckBoxClick, but the name array counts from 0,
  // hence i - 1. A new box opens whenever the title differs from the previous row's, so rows of
  // one box must be neighbours in the caption table; a title that came back later would open a
  // second box.
  for (int i = 1; i <= 28; ++i) {
    const TTableRowCaption& c = TableRowCaption(i);
    if (!box || std::string_view(boxTitle) != c.Box) {
      boxTitle = c.Box;
      box = GroupBox(right, c.Box);
      // Fills left to right, then down: the third box, with boxes at 2, lands in row 1, column 0.
      r->addWidget(box, boxes / 2, boxes % 2, Qt::AlignTop);
      ++boxes;
    }
    Lay(box)->addWidget(Box(box, T.CheckBox[size_t(i - 1)], Q(c.Caption), [this, i] { logic_.CheckBoxClick(i); }));
  }
  grid->addWidget(right, 0, 1);

  // The 0 is this page's number for the defaults; the contents page passes 1. Restoring may change
  // the two-line switch, so Layout follows it.
  grid->addWidget(FootButtons(page, "SpeedButton1", "SBClose1", "SpeedButton2",
                              [this] { logic_.RestoreDefaults(0); Layout(); },
                              [this] { logic_.SaveDefaults(0); }),
                  1, 0, 1, 2);
  return page;
}

QWidget* TableConfigWindow::BuildContentsPage() {
  auto* page = new QWidget();
  page->setObjectName("ZAWARTOSC");
  auto* grid = new QGridLayout(page);
  grid->setContentsMargins(4, 4, 4, 4);
  // Makes a click handler for a given option group. The number is captured by value because the
  // handler outlives this call.
  auto group = [this](int g) { return [this, g] { logic_.OptionBoxClick(g); }; };
  // The index into CB10 is not the order on screen: the first box shows 0, 4 and 9. Each of the
  // ten is placed once across the three upper boxes, so a moved line must keep its index.
  const auto& b = T.CB10;

  QGroupBox* units = GroupBox(page, "Jednostki, symbole");
  Lay(units)->addWidget(Box(units, b[0], Q("Spadki w promilach"), group(1)));
  Lay(units)->addWidget(Box(units, b[4], Q("zmiana symbolu hektometru"), group(1)));
  Lay(units)->addWidget(Box(units, b[9], Q("Rzędne w milimetrach"), group(1)));
  Lay(units)->addWidget(Box(units, T.CBLiniaSP, Q("Pogrubiona linia spadku"), group(1)));
  Lay(units)->addStretch();
  grid->addWidget(units, 0, 0);

  QGroupBox* values = GroupBox(page, "Wartości");
  Lay(values)->addWidget(Box(values, b[1], Q("Zmiana hektometrów na kilometry"), group(1)));
  Lay(values)->addWidget(Box(values, b[2], Q("Odległości do hektometrów"), group(1)));
  Lay(values)->addWidget(Box(values, T.CBSpadkiPZ, Q("Spadki między punktami trasy"), group(1)));
  Lay(values)->addWidget(Box(values, T.CBZRTi, Q("Dodatkowo zagłębienie do RTi"), group(1)));
  Lay(values)->addWidget(new QLabel(Q("Zaokrąglanie:"), values));
  QStringList items;
  for (const char* item : kRoundingItems) items << Q(item);
  auto* r1 = new QHBoxLayout();
  r1->addWidget(Box(values, b[3], Q("odległości"), group(1)));
  r1->addWidget(Combo(values, T.CBox1, items, [this] { logic_.CBox1Change(); }));
  Lay(values)->addLayout(r1);
  auto* r2 = new QHBoxLayout();
  r2->addWidget(Box(values, b[5], Q("współrzędnych"), group(1)));
  r2->addWidget(Combo(values, T.CBox2, items, [this] { logic_.CBox2Change(); }));
  Lay(values)->addLayout(r2);
  Lay(values)->addWidget(Box(values, b[7], Q("spadków"), group(1)));
  Lay(values)->addWidget(Box(values, b[8], Q("kątów"), group(1)));
  Lay(values)->addWidget(new QLabel(Q("(Auto - w zależności od skali rysunku)"), values));
  grid->addWidget(values, 0, 1);

  QGroupBox* check = GroupBox(page, "Kontrola");
  Lay(check)->addWidget(Box(check, b[6], Q("Czytelność"), group(1)));
  Lay(check)->addWidget(new QLabel(Q("danych"), check));
  Lay(check)->addWidget(Box(check, T.CB20[0], Q("odległości"), group(2)));
  Lay(check)->addWidget(new QLabel(Q("dodatkowych"), check));
  Lay(check)->addWidget(Box(check, T.CB20[1], Q("spadki wyliczone"), group(2)));
  Lay(check)->addStretch();
  grid->addWidget(check, 0, 2);

  QGroupBox* extra = GroupBox(page, "Dane dodatkowe");
  // Three object boxes a line: six side by side are wider than the window.
  auto* eg = new QGridLayout();
  eg->setSpacing(2);
  const char* kinds[] = {"Punkty dodatkowe", "Uzbr. podziemne", "Uzbr. nadziemne", "Skrzyżowania", "Armatura",
                         "Rury ochronne"};
  const char* values8[] = {"teren proj.", "teren istn.", "rzędne sieci", "rzędna wykopu", "zagł. sieci",
                           "zagł. wykopu", "wsp. X, Y", "odległości"};
  for (int k = 0; k < 6; ++k) {
    // The option group follows the value, not the object kind, so each group number from 3 to 10
    // appears once in all six boxes. With g = 7 and k = 2 the name is CBValue[4][2], "zagł. sieci"
    // of "Uzbr. nadziemne".
    QGroupBox* kb = GroupBox(extra, kinds[k]);
    for (int g = 3; g <= 10; ++g)
      Lay(kb)->addWidget(Box(kb, T.CBValue[size_t(g - 3)][size_t(k)], Q(values8[g - 3]), group(g)));
    // Three to a line: k = 4 goes to row 1, column 1.
    eg->addWidget(kb, k / 3, k % 3);
  }
  Lay(extra)->addLayout(eg);
  grid->addWidget(extra, 1, 0, 1, 3);
  {
    // "zagł. sieci" and "zagł. wykopu" of overground utilities mean nothing.
    data::BusyScope busy(P());
    P().Controls.SetEnabled(T.CBValue[4][2], false);
    P().Controls.SetEnabled(T.CBValue[5][2], false);
  }

  grid->addWidget(FootButtons(page, "SpeedButton3", "SBClose2", "SpeedButton4",
                              [this] { logic_.RestoreDefaults(1); }, [this] { logic_.SaveDefaults(1); }),
                  2, 0, 1, 3);
  return page;
}

// Fits the table page to the two-line switch: sets the width of the first edit and swaps the
// grids, then calls Sync. Does nothing once the window is closing.
void TableConfigWindow::Layout() {
  if (Closing()) return;
  const TTableCaptionLayout l = TableCaptionLayout(P().Controls.Checked(T.CBTabGrid));
  if (auto* e = Find<QLineEdit*>("Edit1")) e->setFixedWidth(l.Edit1Width);
  grid1_->setVisible(!l.TwoColumns);
  grid2_->setVisible(l.TwoColumns);
  Sync();
}

// FormShow comes first, because the layout and the page are both read from the control state
// afterwards. The clamp keeps a stored page within the two tabs: -1 opens page 0 and 5 opens page
// 1.
void TableConfigWindow::Open(const std::string& caption) {
  logic_.FormShow();
  Layout();
  pages_->setCurrentIndex(std::clamp(P().Controls.ItemIndex(T.PageControl1), 0, 1));
  ShowContents(caption);
  Sync();
}

// The order matters: the logic may enable boxes again, so the two depths are switched off after
// it, and Sync comes last to show the result.
void TableConfigWindow::Refresh() {
  if (Closing()) return;
  logic_.Refresh();
  // The two overground depths stay off whatever the rules did.
  {
    data::BusyScope busy(P());
    P().Controls.SetEnabled(T.CBValue[4][2], false);
    P().Controls.SetEnabled(T.CBValue[5][2], false);
  }
  Sync();
}

// Stores the current page before FormClose, so the logic closes with the page the user last saw.
void TableConfigWindow::BeforeClose() {
  {
    data::BusyScope busy(P());
    P().Controls.SetItemIndex(T.PageControl1, pages_->currentIndex());
  }
  logic_.FormClose();
}

}  // namespace shell::qt
