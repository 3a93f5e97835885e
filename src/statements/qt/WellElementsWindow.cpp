/*
 * Shows the well element bill in a single grid and narrows it by system and card. All choices meet
 * in ApplyChoices, which reads the controls and from them sets the enabling, the card captions and
 * the filter of the program's Elementy cursor. It runs at the end of the constructor, after each
 * show's Refresh and on the user's clicks. The filter sits on the cursor itself, which belongs to
 * the program, so the destructor takes it off.
 */
#include "statements/qt/WellElementsWindow.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include "data/Program.h"
#include "data/StatementCursors.h"
#include "platform/qt/TwinGridView.h"
#include "platform/tables/Cursor.h"
#include "statements/WellElements.h"

namespace statements::qt {

namespace {

constexpr StatementColumn kColumns[] = {
    {"System", "System", 70}, {"Symbol", "Symbol", 90}, {"Typ", "Typ", 110},
    {"Rodz", "Rodz", 110},    {"Ozn", "Wymiar", 110},   {"Li", "szt.", 50},
};

}  // namespace

WellElementsWindow::WellElementsWindow(data::Program& program, StatementWindowLink link, QWidget* parent)
    : StatementWindow(program, std::move(link), TStatementKind::WellElements, "FormElem", kWidth,
                      program.DZ->Elementy, kColumns, kWellElementsTitle, parent) {
  // The numbers are indexes into kColumns, so a column added or moved there has to be followed
  // here.
  grid_ = MakeGrid({0, 1, 2, 3, 4, 5}, "DBGrid1", tabs_);
  tabs_->addTab(grid_, QString::fromUtf8("Elementy studni"));

  // The side panel: the system and card filter, then the outputs.
  auto* filter = new QGroupBox(this);
  filter->setObjectName("GBSelekcja");
  auto* column = new QVBoxLayout(filter);
  column->setContentsMargins(6, 2, 6, 2);
  selection_ = new QCheckBox(QString::fromUtf8("Selekcja systemu"), filter);
  selection_->setObjectName("CBSelekcja");
  column->addWidget(selection_);
  systemBox_ = new QGroupBox(filter);
  systemBox_->setObjectName("RGRadioSystemProfil");
  auto* systems = new QVBoxLayout(systemBox_);
  systems->setContentsMargins(6, 2, 6, 2);
  system_ = new QButtonGroup(this);
  int id = 0;
  for (const char* item : {"Indywidualny", "Prefabrykowany"}) {
    auto* b = new QRadioButton(QString::fromUtf8(item), systemBox_);
    b->setObjectName(QString("RGRadioSystemProfil%1").arg(id));
    // Explicit ids from 0 are needed, because ApplyChoices passes the checked id on as the
    // system's number; ids given by Qt itself would be negative.
    system_->addButton(b, id++);
    systems->addWidget(b);
  }
  // One button is checked from the start, so checkedId never returns -1 to ApplyChoices.
  system_->button(0)->setChecked(true);
  column->addWidget(systemBox_);
  byCard_ = new QCheckBox(QString::fromUtf8("Elementy"), filter);
  byCard_->setObjectName("CBElementy");
  column->addWidget(byCard_);
  cardBox_ = new QGroupBox(filter);
  cardBox_->setObjectName("RGKartaElementy");
  auto* cards = new QGridLayout(cardBox_);
  cards->setContentsMargins(6, 2, 6, 2);
  card_ = new QButtonGroup(this);
  for (int i = 0; i < 7; ++i) {
    // Made without text: the captions depend on the system and come from ApplyChoices.
    auto* b = new QRadioButton(cardBox_);
    b->setObjectName(QString("RGKartaElementy%1").arg(i));
    card_->addButton(b, i);
    // Filled downwards, four to a column: button 3 is at row 3, column 0 and button 5 at row 1,
    // column 1.
    cards->addWidget(b, i % 4, i / 4);  // two columns
  }
  card_->button(0)->setChecked(true);
  column->addWidget(cardBox_);
  side_->addWidget(filter);
  side_->addStretch(1);
  AddOutputButtons();

  // Only what the user clicks changes the filter.
  connect(selection_, &QCheckBox::clicked, this, [this] { ApplyChoices(); });
  connect(byCard_, &QCheckBox::clicked, this, [this] { ApplyChoices(); });
  connect(system_, &QButtonGroup::idClicked, this, [this] {
    // The clicked button stays checked even when the program is busy, so the next ApplyChoices
    // takes it up.
    if (p_.BusyFlag) return;
    grid_->setFocus();
    ApplyChoices();
  });
  connect(card_, &QButtonGroup::idClicked, this, [this] { ApplyChoices(); });
  ApplyChoices();
}

WellElementsWindow::~WellElementsWindow() {
  tables::Cursor& shown = p_.DZ->Elementy;
  if (shown.Active()) shown.SetFiltered(false);
}

void WellElementsWindow::Refresh() { RefreshWellElements(p_); }

int WellElementsWindow::PlacementRows() const {
  // An inactive cursor counts as no rows, which leaves the height to the scope, the extra and the
  // standard minimum.
  return p_.DZ->Elementy.Active() ? p_.DZ->Elementy.RecordCount() : 0;
}

// The constructor's call sets no filter if the cursor was not active yet, so the choices are
// applied again once the bill is computed.
void WellElementsWindow::AfterShow() { ApplyChoices(); }

void WellElementsWindow::ApplyChoices() {
  TWellElementsFilter f;
  f.BySystem = selection_->isChecked();
  f.System = system_->checkedId();
  // The card choice counts only within the system choice: with byCard_ checked but selection_ off,
  // ByCard is false and the card box is disabled.
  f.ByCard = f.BySystem && byCard_->isChecked();
  f.Card = card_->checkedId();
  systemBox_->setEnabled(f.BySystem);
  byCard_->setEnabled(f.BySystem);
  cardBox_->setEnabled(f.ByCard);
  const auto& captions = WellCardCaptions(f.System);
  // Done before the cursor is looked at, so the buttons are labelled even without a computed bill.
  // The captions must hold at least seven entries.
  for (int i = 0; i < 7; ++i) card_->button(i)->setText(QString::fromUtf8(captions[static_cast<size_t>(i)]));
  tables::Cursor& shown = p_.DZ->Elementy;
  if (!shown.Active()) return;
  const std::string text = WellElementsFilterText(f);
  // No text means no restriction, so filtering is switched off instead of being given an empty
  // condition.
  if (text.empty()) {
    if (shown.Filtered()) shown.SetFiltered(false);
    return;
  }
  shown.SetFilter(text);
  if (!shown.Filtered()) shown.SetFiltered(true);
}

}  // namespace statements::qt
