/*
 * Lets the user choose which profiles a statement covers: one of four scopes, or an exact list
 * typed in or picked from a box. The choice is kept in the program's tables, not here: Load reads
 * D8, D9 and the list text into the controls, and the handlers write changes back through run_,
 * the callback given by the owner. UpdateEnabling then settles which controls are open, as an
 * exact list in force locks the scope buttons. While loading_ is above zero the handlers that
 * store a setting ignore changes.
 */
#include "statements/qt/ScopeControls.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>
#include <QToolButton>
#include <QVBoxLayout>

#include <string>

#include "data/MainCursorSet.h"
#include "data/Program.h"
#include "data/RowFields.h"
#include "data/SettingsModules.h"
#include "platform/tables/Cursor.h"
#include "platform/ui/ShellServices.h"
#include "statements/StatementDriver.h"

namespace statements::qt {

namespace {

QString Q(const std::string& s) { return QString::fromUtf8(s.data(), static_cast<int>(s.size())); }

// A closed or empty table reads as 0, which Load takes as the first scope and an unticked exact
// list.
int ConfigInt(data::Program& p, const char* name) {
  tables::Cursor& c = p.DMC->Config;
  return c.Active() && !c.IsEmpty() ? c.FieldByName(name).AsInteger() : 0;
}

std::string ProjectList(data::Program& p) {
  tables::Cursor& c = p.DM->Projekty;
  return c.Active() && !c.IsEmpty() ? c.Fields(data::field::Ozn1).AsString() : std::string();
}

constexpr const char* kScopes[4] = {"projekt", "sieć", "odgałęzienie", "profil bieżący"};
constexpr const char* kScopeNotes[4] = {"wszystkie profile", "kolektor + odgał. + przył.", "odgał. + przył.",
                                        "jeden profil"};
constexpr const char* kRangeHint =
    "Możliwe jest stosowanie znaku  \"-\"  do określenia zakresu profili  (np. 14-23,25-36,42-58).";

}  // namespace

// The handlers pass run_ lambdas that capture locals by reference, so run_ has to call its
// argument before it returns and must not keep it for later.
ScopeControls::ScopeControls(data::Program& program, std::function<void(const std::function<void()>&)> run,
                             QWidget* parent)
    : QGroupBox("Zakres zestawienia", parent), p_(program), run_(std::move(run)) {
  setObjectName("GBZakres");
  auto* v = new QVBoxLayout(this);
  v->setContentsMargins(6, 2, 6, 4);
  v->setSpacing(2);

  auto* scopes = new QGridLayout();
  scopes->setHorizontalSpacing(14);
  scopes->setVerticalSpacing(0);
  scope_ = new QButtonGroup(this);
  for (int i = 0; i < 4; ++i) {
    auto* b = new QRadioButton(QString::fromUtf8(kScopes[i]), this);
    b->setObjectName(QString("RGZakres2%1").arg(i));
    // The id is the value stored as D8, so the order of kScopes is part of the stored data.
    scope_->addButton(b, i);
    scopes->addWidget(b, 0, i);
    auto* note = new QLabel(QString::fromUtf8(kScopeNotes[i]), this);
    note->setObjectName(QString("StaticText%1").arg(i + 1));
    QFont small = note->font();
    // Scaled from the label's own font, so a 10 point font gives a note of 8.5.
    small.setPointSizeF(small.pointSizeF() * 0.85);
    note->setFont(small);
    note->setIndent(18);
    scopes->addWidget(note, 1, i);
  }
  v->addLayout(scopes);

  auto* exact = new QHBoxLayout();
  exact_ = new QCheckBox("Dokładnie:", this);
  exact_->setObjectName("CBLpProfil2");
  listText_ = new QLineEdit(this);
  listText_->setObjectName("DBEdit2");
  listText_->setMaxLength(50);
  listButton_ = new QToolButton(this);
  listButton_->setObjectName("SBLBox2");
  listButton_->setText("Lista profili ...");
  listButton_->setCheckable(true);
  exact->addWidget(exact_);
  exact->addWidget(listText_, 1);
  exact->addWidget(listButton_);
  v->addLayout(exact);

  list_ = new QListWidget(this);
  list_->setObjectName("LBoxProfil");
  list_->setFixedHeight(110);
  list_->hide();
  v->addWidget(list_);

  connect(scope_, &QButtonGroup::idClicked, this, [this](int id) {
    if (loading_) return;
    run_([&] { SetStatementScope(p_, id); });
    UpdateEnabling();
  });
  connect(exact_, &QCheckBox::toggled, this, [this](bool on) {
    if (loading_) return;
    UpdateEnabling();
    run_([&] { SetExactProfileList(p_, on); });
  });
  connect(listText_, &QLineEdit::editingFinished, this, [this] {
    if (loading_) return;
    const std::string text = listText_->text().toStdString();
    // editingFinished comes on Enter and also when the field loses focus, so an unchanged text has
    // to be turned away here or the statement's update would run for nothing.
    if (text == ProjectList(p_)) return;
    run_([&] { SetExactListText(p_, text); });
    ++loading_;
    // The field is filled from the table again, to show what was stored and not what was typed.
    listText_->setText(Q(ProjectList(p_)));
    --loading_;
  });
  connect(listButton_, &QToolButton::toggled, this, [this](bool down) {
    // The box opens only with the button down and the exact list ticked; each other case closes
    // it. UpdateEnabling relies on this when it releases the button.
    if (!down || !exact_->isChecked()) {
      list_->hide();
      return;
    }
    list_->show();
    ui::Shell().ShowHintStrip(ui::kHintTip, kRangeHint);
    // Filled on each opening, so the items follow the scope chosen at that moment.
    FillProfileList();
  });
  connect(list_, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) {
    if (!item) return;
    const std::string text = item->text().toStdString();
    // The picked text is handed over as it stands, and the field then shows the list as it reads
    // after the addition.
    run_([&] { AddProfileToExactList(p_, text); });
    ++loading_;
    listText_->setText(Q(ProjectList(p_)));
    --loading_;
  });
}

void ScopeControls::Load() {
  // Ticking exact_ from code emits toggled, which would write D9 back while it is being read.
  ++loading_;
  const int scope = ConfigInt(p_, "D8");
  // A D8 outside 0 to 3 has no button; the lookup gives null and the present choice stays.
  if (QAbstractButton* b = scope_->button(scope)) b->setChecked(true);
  exact_->setChecked(ConfigInt(p_, "D9") == 1);
  listText_->setText(Q(ProjectList(p_)));
  --loading_;
  // Needed in its own right, because the toggled handler that would have called it returned early.
  UpdateEnabling();
}

// "Dokładnie:" is offered for the scopes 0 to 2; the list is in force while it is ticked and
// offered, and the scope is then chosen by the list alone.
void ScopeControls::UpdateEnabling() {
  // With no button checked the id is -1, which disables "Dokładnie:" just as scope 3 does.
  const int scope = scope_->checkedId();
  exact_->setEnabled(scope >= 0 && scope <= 2);
  const bool active = ExactListActive(scope, exact_->isChecked());
  for (QAbstractButton* b : scope_->buttons()) b->setEnabled(!active);
  listText_->setEnabled(active);
  QPalette pal = listText_->palette();
  // The background is set by hand, grey while the list is not in force, white while it is.
  pal.setColor(QPalette::Base, active ? QColor(Qt::white) : QColor(192, 192, 192));
  listText_->setPalette(pal);
  listButton_->setEnabled(active);
  if (!active) {
    // Releasing a pressed button emits toggled, whose handler hides the box; the direct hide
    // covers a button that was already up.
    listButton_->setChecked(false);
    list_->hide();
  }
}

void ScopeControls::FillProfileList() {
  // The button says so while the list fills: painted at once, the loop does not run meanwhile.
  listButton_->setText(QString::fromUtf8(kProfileListFilling));
  listButton_->repaint();
  // Cleared before filling, as the box keeps its items while hidden and would otherwise show them
  // twice.
  list_->clear();
  for (const std::string& item : ScopeProfileItems(p_, scope_->checkedId())) list_->addItem(Q(item));
  listButton_->setText(QString::fromUtf8(kProfileListFilled));
}

}  // namespace statements::qt
