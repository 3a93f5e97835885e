/*
 * Builds the balance's window on one table of column definitions, from which four pages pick their
 * columns. The pages share the cursor DZ->Raport, narrowed by a filter on N1 to the row kind of
 * the page in front. Turning a page changes that filter, while choosing a part of the routes
 * stores it in the balance's state and then computes the rows again through Run. The filter sits
 * on the program's cursor and not on a copy, so the destructor takes it off.
 */
#include "statements/qt/MaterialBalanceWindow.h"

#include <QButtonGroup>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include <string>
#include <vector>

#include "data/Program.h"
#include "data/StatementCursors.h"
#include "platform/qt/TwinGridView.h"
#include "statements/MaterialBalance.h"

namespace statements::qt {

namespace {

// The model's columns; N31 has a title of its own on three tabs.
constexpr StatementColumn kColumns[] = {
    {"N31", "System", 70}, {"N32", "Typ", 110},         {"N33", "Rodzaj", 110}, {"N34", "Wymiar", 80},
    {"Li", "szt.", 50},    {"Dl", "Dług. całk.", 80}, {"N38", "Opis", 220},    {"N31", "Ozn", 70},
    {"N31", "Stat", 70},
};

}  // namespace

MaterialBalanceWindow::MaterialBalanceWindow(data::Program& program, StatementWindowLink link, QWidget* parent)
    : StatementWindow(program, std::move(link), TStatementKind::Balance, "FormBilans", kWidth, program.DZ->Raport,
                      kColumns, kBalanceTitle, parent) {
  struct Page {
    const char* grid;
    const char* title;
    std::vector<int> columns;
  };
  // The numbers are indexes into kColumns, so a column inserted there shifts these lists. N31 is
  // picked by title: index 0 heads it "System", 7 "Ozn" and 8 "Stat".
  const Page pages[] = {{"DBGrid1", "Węzły, Armatura", {0, 1, 2, 3, 4}},
                        {"DBGrid2", "Odcinki", {0, 3, 4, 5, 6}},
                        {"DBGrid3", "Rury ochronne", {3, 4, 5, 1, 2, 7, 6}},
                        {"DBGrid4", "Uzbrojenie", {8, 1, 2, 3, 4}}};
  for (size_t i = 0; i < 4; ++i) {
    auto* g = MakeGrid(pages[i].columns, pages[i].grid, tabs_);
    grids_[i] = g;
    tabs_->addTab(g, QString::fromUtf8(pages[i].title));
  }
  // Connected after the pages are added, because the first addTab already changes the current
  // page; the constructor's last call sets the first filter instead.
  connect(tabs_, &QTabWidget::currentChanged, this, [this](int tab) { FilterForTab(tab); });

  // The side panel: the part of the routes and the outputs.
  QVBoxLayout* side = side_;
  auto* box = new QGroupBox("Zakres", this);
  box->setObjectName("RGZakresBilans");
  auto* column = new QVBoxLayout(box);
  column->setContentsMargins(6, 2, 6, 2);
  part_ = new QButtonGroup(this);
  int id = 0;
  for (const char* item : {"całość", "do gr.dz.", "od gr. dz."}) {
    auto* b = new QRadioButton(QString::fromUtf8(item), box);
    b->setObjectName(QString("RGZakresBilans%1").arg(id));
    part_->addButton(b, id++);
    column->addWidget(b);
  }
  part_->button(static_cast<int>(BalanceState(p_).Part))->setChecked(true);
  connect(part_, &QButtonGroup::idClicked, this, [this](int item) {
    BalanceState(p_).Part = static_cast<TBalancePart>(item);
    Run([this] { RefreshBalance(p_); });
  });
  side->addWidget(box);
  side->addStretch(1);
  AddOutputButtons();
  FilterForTab(0);
}

MaterialBalanceWindow::~MaterialBalanceWindow() {
  tables::Cursor& shown = p_.DZ->Raport;
  if (shown.Active()) shown.SetFiltered(false);
}

void MaterialBalanceWindow::Refresh() { RefreshBalance(p_); }

int MaterialBalanceWindow::PlacementRows() const {
  return p_.DZ->RaportPom.Active() ? p_.DZ->RaportPom.RecordCount() : 0;
}

// Applied again on show, since FilterForTab does nothing while the cursor is closed, as it may
// have been at construction.
void MaterialBalanceWindow::AfterShow() { FilterForTab(tabs_->currentIndex()); }

void MaterialBalanceWindow::FilterForTab(int tab) {
  tables::Cursor& shown = p_.DZ->Raport;
  if (!shown.Active() || tab < 0 || tab > 3) return;
  // Pages count from 0 and row kinds from 1: page 0 gives "(N1 = 1)", page 3 gives "(N1 = 4)".
  shown.SetFilter("(N1 = " + std::to_string(tab + 1) + ")");
  if (!shown.Filtered()) shown.SetFiltered(true);
}

}  // namespace statements::qt
