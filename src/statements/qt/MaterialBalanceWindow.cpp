#include "statements/qt/MaterialBalanceWindow.h"

#include <QButtonGroup>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QRadioButton>
#include <QShowEvent>
#include <QTabWidget>
#include <QVBoxLayout>

#include <string>
#include <vector>

#include "data/Program.h"
#include "data/StatementCursors.h"
#include "platform/qt/CursorTableModel.h"
#include "platform/qt/TwinGridView.h"
#include "statements/MaterialBalance.h"
#include "statements/StatementDriver.h"
#include "statements/qt/ScopeControls.h"

namespace statements::qt {

namespace {

QString Q(const std::string& s) { return QString::fromUtf8(s.data(), static_cast<int>(s.size())); }

struct Column {
  const char* field;
  const char* title;
  int width;
};

// The model's columns; N31 has a title of its own on three tabs.
constexpr Column kColumns[] = {
    {"N31", "System", 70}, {"N32", "Typ", 110},         {"N33", "Rodzaj", 110}, {"N34", "Wymiar", 80},
    {"Li", "szt.", 50},    {"Dl", "Dług. całk.", 80}, {"N38", "Opis", 220},    {"N31", "Ozn", 70},
    {"N31", "Stat", 70},
};

std::vector<ui::GridColumn> ModelColumns() {
  std::vector<ui::GridColumn> out;
  for (const Column& c : kColumns) {
    ui::GridColumn g;
    g.fieldName = c.field;
    g.title = c.title;
    g.width = c.width;
    g.readOnly = true;
    out.push_back(std::move(g));
  }
  return out;
}

}  // namespace

MaterialBalanceWindow::MaterialBalanceWindow(data::Program& program, StatementWindowLink link, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint),
      p_(program),
      link_(std::move(link)) {
  setObjectName("FormBilans");
  setProperty("programWindow", true);
  resize(kWidth, 420);

  auto* outer = new QHBoxLayout(this);
  outer->setContentsMargins(4, 4, 4, 4);

  auto* left = new QVBoxLayout();
  model_ = new qtgrid::CursorTableModel(p_.DZ->Raport, ModelColumns(), &p_.Session, this);
  scope_ = new ScopeControls(p_, [this](const std::function<void()>& c) { Run(c); }, this);
  left->addWidget(scope_);
  tabs_ = new QTabWidget(this);
  tabs_->setObjectName("PageControl1");
  struct Page {
    const char* grid;
    const char* title;
    std::vector<int> columns;
  };
  const Page pages[] = {{"DBGrid1", "Węzły, Armatura", {0, 1, 2, 3, 4}},
                        {"DBGrid2", "Odcinki", {0, 3, 4, 5, 6}},
                        {"DBGrid3", "Rury ochronne", {3, 4, 5, 1, 2, 7, 6}},
                        {"DBGrid4", "Uzbrojenie", {8, 1, 2, 3, 4}}};
  for (size_t i = 0; i < 4; ++i) {
    auto* g = new qtgrid::CursorGridView(*model_, pages[i].columns, nullptr, tabs_);
    g->setObjectName(pages[i].grid);
    g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    g->horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);
    grids_[i] = g;
    tabs_->addTab(g, QString::fromUtf8(pages[i].title));
  }
  connect(tabs_, &QTabWidget::currentChanged, this, [this](int tab) { FilterForTab(tab); });
  left->addWidget(tabs_, 1);
  outer->addLayout(left, 1);

  // The side panel: the part of the routes and the outputs.
  auto* side = new QVBoxLayout();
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
  auto* row = new QHBoxLayout();
  AddOutputButtons(*this, *row, link_);
  side->addLayout(row);
  outer->addLayout(side);

  TStatementWindow& w = StatementState(p_).Window(TStatementKind::Balance);
  w.Exists = true;
  w.SetCaption = [this](const std::string& caption) { setWindowTitle(Q(caption)); };
  setWindowTitle(Q(FormatProjectCaption(p_, kBalanceTitle)));
  FilterForTab(0);
}

MaterialBalanceWindow::~MaterialBalanceWindow() {
  TStatementWindow& w = StatementState(p_).Window(TStatementKind::Balance);
  w.Exists = false;
  w.Visible = false;
  w.SetCaption = nullptr;
  tables::Cursor& shown = p_.DZ->Raport;
  if (shown.Active()) shown.SetFiltered(false);
}

void MaterialBalanceWindow::Run(const std::function<void()>& command) { model_->RunUserCommand(command); }

void MaterialBalanceWindow::FilterForTab(int tab) {
  tables::Cursor& shown = p_.DZ->Raport;
  if (!shown.Active() || tab < 0 || tab > 3) return;
  shown.SetFilter("(N1 = " + std::to_string(tab + 1) + ")");
  if (!shown.Filtered()) shown.SetFiltered(true);
}

void MaterialBalanceWindow::showEvent(QShowEvent* e) {
  QWidget::showEvent(e);
  if (e->spontaneous()) return;
  StatementState(p_).Window(TStatementKind::Balance).Visible = true;
  scope_->Load();
  // Every show computes the balance afresh.
  Run([this] { RefreshBalance(p_); });
  FilterForTab(tabs_->currentIndex());
  if (!placed_) {
    placed_ = true;
    const int rows = p_.DZ->RaportPom.Active() ? p_.DZ->RaportPom.RecordCount() : 0;
    const QRect r = FirstPlacement(*this, link_, scope_->sizeHint().height(), rows, false);
    resize(r.size());
    move(r.topLeft());
  }
}

void MaterialBalanceWindow::hideEvent(QHideEvent* e) {
  QWidget::hideEvent(e);
  if (e->spontaneous()) return;
  StatementState(p_).Window(TStatementKind::Balance).Visible = false;
}

}  // namespace statements::qt
