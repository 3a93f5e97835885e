/*
 * Builds the panel of widgets around the project list and ties it to the main form's commands and
 * to the registry of controls. A click goes out through Run to a command function that takes the
 * form. Changes come back by two listeners: one on the registry, which calls Sync, and one on the
 * projects cursor, which renews the number label. The constructor ends by reading the present
 * state once, and the destructor removes both listeners.
 */
#include "shell/qt/ProjectGridPanel.h"

#include <exception>

#include <QButtonGroup>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "data/ControlNames.h"
#include "data/MainCursorSet.h"
#include "data/RowFields.h"
#include "platform/qt/ControlBinder.h"
#include "platform/qt/CursorTableModel.h"
#include "platform/qt/TwinGridView.h"
#include "platform/tables/Cursor.h"
#include "platform/tables/Database.h"
#include "shell/MainForm.h"
#include "shell/ProjectCommands.h"
#include "shell/qt/DesktopSummary.h"

namespace shell::qt {

namespace field = data::field;

namespace {

// The length is passed along because a string_view need not end in a zero byte.
QString Q(std::string_view s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }

// A linear search by control name; a control without an entry gives a null string, which leaves
// the widget without a tooltip.
QString HintOf(const char* control) {
  for (const ButtonHint& h : MainButtonHints())
    if (std::string_view(h.Button) == control) return QString::fromUtf8(h.Hint);
  return {};
}

}  // namespace

ProjectGridPanel::ProjectGridPanel(data::Program& p, TFormMain& form, QWidget* parent)
    : QWidget(parent), p_(p), form_(form) {
  setObjectName("ProjectGrid");
  auto* outer = new QHBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);

  // The number stands in a fixed grid of its own; the name and the kind are typed in place, each
  // cell one edit of the project row through its field's handler.
  const std::vector<ui::GridColumn> columns = {
      {.field = field::Projekt, .fieldName = "Projekt", .title = "Nr", .width = 50, .readOnly = true},
      {.field = field::ID, .fieldName = "ID", .title = "Nazwa projektu", .width = 360, .fitField = true},
      {.field = field::Rodz, .fieldName = "Rodz", .title = "Rodzaj", .width = 200, .fitField = true}};
  model_ = new qtgrid::CursorTableModel(p_.DM->Projekty, columns, &p_.Session, this);
  model_->PostAtOnce = true;
  model_->CommitCell = [this](int field, const std::string& text) { CommitProjectCell(p_, field, text); };
  // The index lists point into columns: {0} puts "Nr" in the fixed grid, {1, 2} put the name and
  // the kind in the editable one. Reordering columns means changing these too.
  auto* grids = new qtgrid::TwinGridView(*model_, {0}, {1, 2}, {}, {}, this);
  grids->setObjectName("ProjectGrids");
  grids->Fixed().setObjectName("DBGrid11");
  grid_ = &grids->Editable();
  grid_->setObjectName("DBGrid1");
  grid_->horizontalHeader()->setStretchLastSection(true);
  outer->addWidget(grids, 1);

  auto* side = new QVBoxLayout();
  side->setContentsMargins(0, 0, 0, 0);
  auto* buttons = new QHBoxLayout();
  // The helper captures by reference since it is called only within the constructor. The click
  // handler inside it outlives that call, so it holds its own copies of b and command.
  auto button = [&](const char* name, const char* caption, void (*command)(TFormMain&)) {
    auto* b = new QPushButton(QString::fromUtf8(caption), this);
    b->setObjectName(name);
    b->setToolTip(HintOf(name));
    connect(b, &QPushButton::clicked, this, [this, b, command] {
      Run([this, command] { command(form_); });
      KeyboardBackToList(*b);
    });
    buttons->addWidget(b);
  };
  button("SBDodaj", "Dodaj", &AddProjectClick);
  // A lambda without captures converts to the plain function pointer that button takes.
  button("SBUsun", "Usuń", [](TFormMain& f) { DeleteProjectClick(f); });
  button("SBKopiuj", "Kopiuj", &CopyProjectClick);
  side->addLayout(buttons);

  auto* nav = new QGridLayout();
  nav->addWidget(new QLabel("Projekt", this), 0, 0);
  nav->addWidget(Navigator("DBNavigator1",
                           [this](int s) { ProjectNavigatorClick(form_, static_cast<Step>(s)); }),
                 0, 1);
  projectNumber_ = new QLabel(this);
  projectNumber_->setObjectName("DBTextNavProjekt");
  nav->addWidget(projectNumber_, 0, 2);
  nav->addWidget(new QLabel("Profil", this), 1, 0);
  nav->addWidget(Navigator("DBNavigator2",
                           [this](int s) { ProfileNavigatorClick(form_, static_cast<Step>(s)); }),
                 1, 1);
  profile_ = new QLabel(this);
  profile_->setObjectName("LpNavProfil");
  profile_->setMinimumWidth(60);
  nav->addWidget(profile_, 1, 2);
  side->addLayout(nav);

  auto* statusRow = new QHBoxLayout();
  status_ = new QPushButton(this);
  status_->setObjectName("STxtObliczenia");
  status_->setFlat(true);
  status_->setCursor(Qt::PointingHandCursor);
  connect(status_, &QPushButton::clicked, this, [this] { Run([this] { StatusTextClick(form_); }); });
  statusRow->addWidget(status_);
  statusRow->addStretch();
  side->addLayout(statusRow);

  auto* scopeRow = new QHBoxLayout();
  scopeRow->addWidget(new QLabel("Zakres obliczeń:", this));
  all_ = new QRadioButton("wszystkie", this);
  all_->setObjectName("RBProfileAll");
  local_ = new QRadioButton("bieżące", this);
  local_->setObjectName("RBProfileLokal");
  auto* scope = new QButtonGroup(this);
  // Sync selects by these ids: 0 is the whole scope, 1 the current one.
  scope->addButton(all_, 0);
  scope->addButton(local_, 1);
  // The signal is clicked, not toggled: Qt does not emit clicked when code checks a button, so a
  // refresh by Sync cannot start the command again. The registry is brought up to date before the
  // command runs, the old choice cleared before the new one is set.
  connect(all_, &QRadioButton::clicked, this, [this] {
    p_.Controls.SetChecked(ctl::FormMain.RBProfileLokal, false);
    p_.Controls.SetChecked(ctl::FormMain.RBProfileAll, true);
    Run([this] { ScopeAllClick(form_); });
  });
  connect(local_, &QRadioButton::clicked, this, [this] {
    p_.Controls.SetChecked(ctl::FormMain.RBProfileAll, false);
    p_.Controls.SetChecked(ctl::FormMain.RBProfileLokal, true);
    Run([this] { ScopeLocalClick(form_); });
  });
  scopeRow->addWidget(all_);
  scopeRow->addWidget(local_);
  scopeRow->addStretch();
  side->addLayout(scopeRow);
  side->addStretch();
  outer->addLayout(side);

  // The changed control's name is ignored: a change reported for this window refreshes everything
  // Sync shows.
  listener_ = p_.Controls.AddListener(ctl::FormMain.Window, [this](std::string_view window, std::string_view) {
    if (window == ctl::FormMain.Name) Sync();
  });
  // The current project's number beside its navigator follows the projects' row.
  projectListener_ = p_.DM->Projekty.AddListener([this](tables::Cursor& c, tables::CursorEvent) {
    // The kind of event is not looked at; comparing the texts leaves the label alone when the
    // number is the same.
    if (const QString n = CurrentRowText(c, field::Projekt); projectNumber_->text() != n) projectNumber_->setText(n);
  });
  projectNumber_->setText(CurrentRowText(p_.DM->Projekty, field::Projekt));
  Sync();
}

// Both callbacks capture this, so they go before the base class deletes the child widgets they
// write to. The registry and the projects cursor must therefore still exist here.
ProjectGridPanel::~ProjectGridPanel() {
  p_.Controls.RemoveListener(listener_);
  p_.DM->Projekty.RemoveListener(projectListener_);
}

QWidget* ProjectGridPanel::Grid() const { return grid_; }

QWidget* ProjectGridPanel::Navigator(const char* name, const std::function<void(int)>& step) {
  auto* holder = new QWidget(this);
  holder->setObjectName(name);
  holder->setToolTip(HintOf(name));
  auto* row = new QHBoxLayout(holder);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(1);
  const char* captions[] = {"|◀", "◀", "▶", "▶|"};
  // The position in these arrays is the number passed to step, which the constructor's callers
  // cast to Step: "▶" is 2. Their order must match that enumeration. Both navigators use these
  // four names, so a lookup by name has to start from the holder.
  const char* names[] = {"First", "Prior", "Next", "Last"};
  for (int s = 0; s < 4; ++s) {
    auto* b = new QPushButton(QString::fromUtf8(captions[s]), holder);
    b->setObjectName(names[s]);
    b->setFixedSize(30, 24);
    b->setToolTip(HintOf(name));
    // step is copied into the handler, as the parameter is gone by the time of a click.
    connect(b, &QPushButton::clicked, this, [this, b, step, s] {
      Run([step, s] { step(s); });
      KeyboardBackToList(*b);
    });
    row->addWidget(b);
  }
  return holder;
}

void ProjectGridPanel::Run(const std::function<void()>& command) {
  try {
    command();
  } catch (...) {
    // Qt does not support exceptions leaving a slot, so they stop here. Run then returns normally,
    // and the click handlers still go on to KeyboardBackToList.
    form_.AppException(std::current_exception());
  }
}

void ProjectGridPanel::KeyboardBackToList(QWidget& clicked) {
  // If the command moved the focus elsewhere, the clicked button no longer has it and the new
  // place keeps it.
  if (clicked.hasFocus() && grid_->isVisible()) grid_->setFocus(Qt::OtherFocusReason);
}

void ProjectGridPanel::Sync() {
  ui::Controls& ui = p_.Controls;
  const auto& m = ctl::FormMain;
  status_->setText(Q(ui.Text(m.STxtObliczenia)));
  // Both clear while neither is chosen.
  ui::qt::ShowItem(all_->group(), ui.Checked(m.RBProfileAll) ? 0 : ui.Checked(m.RBProfileLokal) ? 1 : -1);
  profile_->setText(Q(ui.Text(m.LpNavProfil)));
}

}  // namespace shell::qt
