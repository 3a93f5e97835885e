/*
 * Builds a grid of switches over the program's data and keeps them in step with the control
 * registry. A user's change goes from the binder to Run, which wraps the handler in an action
 * scope and passes exceptions to the main form; a change in the registry comes back through a
 * listener to Sync. The two description edits also read and write the project cursor directly, and
 * a second listener refreshes them. The constructor creates the widgets first, then registers the
 * listeners, then brings everything up to date; the destructor removes both listeners.
 */
#include "shell/qt/WorkModePanel.h"

#include <exception>

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include "data/ControlNames.h"
#include "data/MainCursorSet.h"
#include "data/RowFields.h"
#include "platform/tables/Cursor.h"
#include "platform/tables/Database.h"
#include "shell/MainForm.h"
#include "shell/RoutePolylineExport.h"
#include "shell/WorkModeControls.h"

namespace shell::qt {

namespace {
QString Q(const char* s) { return QString::fromUtf8(s); }

// A switch that "Konfiguracja" locks says so in its hint, locked or not.
QWidget* HintIfGuarded(ui::ControlId id, QWidget* w) {
  // Controls are matched by name; a widget that is not in the guarded list passes through
  // unchanged, so callers can send any control here.
  for (const ui::ControlId& guarded : GuardedSwitches())
    if (guarded.Name == id.Name) w->setToolTip(Q(kGuardedSwitchHint));
  return w;
}
}  // namespace

WorkModePanel::WorkModePanel(data::Program& p, TFormMain& form, QWidget* parent)
    : QWidget(parent), p_(p), form_(form),
      binder_(p.Controls, this, [this](const std::function<void()>& h) { Run(h); }) {
  setObjectName("WorkModes");
  const auto& m = ctl::FormMain;
  auto* grid = new QGridLayout(this);
  grid->setContentsMargins(0, 4, 0, 0);
  // Nine rows of switches under the project grid in the desktop's fixed height: rows close
  // together, else the layout squeezes each below its combo box's height and cuts them.
  grid->setVerticalSpacing(1);
  auto label = [this](const char* text) { return new QLabel(Q(text), this); };
  using S = TProjectSwitch;
  using W = TWorkOption;
  // These two build the handlers given to the binder. The enum value is captured by copy because
  // the handler runs long after the constructor has returned.
  auto project = [this](S s) { return [this, s] { ProjectSwitchChanged(p_, s); }; };
  auto option = [this](W w) { return [this, w] { WorkOptionChanged(p_, w); }; };

  grid->addWidget(Box(m.CBKonfiguracja, Q("Konfiguracja"), [this] { KonfiguracjaClicked(p_); }), 0, 0);
  grid->addWidget(Combo(m.CmBoxConfig, {Q("Kanalizacja"), Q("Wodociąg"), Q("Sieć cieplna"), Q("Sieć gazowa")},
                        [this] { NetworkKindChanged(p_); }),
                  0, 1);
  grid->addWidget(Combo(m.CmBoxSpadek, {Q("Przepływ grawitacyjny"), Q("Przepływ ciśnieniowy")}, project(S::Flow)), 0, 2);
  grid->addWidget(
      Combo(m.CmBoxSiec, {Q("Projektowana rzędna dna"), Q("Projektowana rzędna osi")}, project(S::LevelReference)), 0, 3);
  grid->addWidget(
      Combo(m.CmBoxObliczenia, {Q("Zmiennoprzecinkowa"), Q("Zaokrąglona do [cm]")}, project(S::Precision)), 1, 3);

  grid->addWidget(label("Model trasy"), 1, 0);
  grid->addWidget(Radios(m.RGModel, {Q("Liniowy (stałe odległości i kąty)"), Q("Przestrzenny (stałe położenie PZ)")},
                         project(S::RouteModel)),
                  1, 1, 1, 2);
  grid->addWidget(Radios(m.RGPrzekr, {Q("okrągły"), Q("prost.")}, project(S::CrossSection)), 2, 3);
  grid->addWidget(label("Obliczenia spadku profili * "), 2, 0);
  grid->addWidget(Radios(m.RG1401, {Q("Od początku"), Q("Od końca")}, [this] { SlopeDirectionClicked(p_); }), 2, 1);

  grid->addWidget(label("Interpretacja zagłębień"), 3, 0);
  grid->addWidget(Combo(m.CmBoxZg, {Q("Automatyczna do 10m"), Q("Tylko z przedrostkiem \"@\"")}, option(W::Depths)), 3, 1);
  grid->addWidget(label("Interpolacja terenu projektowanego"), 4, 0);
  grid->addWidget(Combo(m.CmBoxTeren, {Q("Dowiązanie do terenu istn."), Q("Niezależna od terenu istn.")},
                        option(W::DesignTerrain)),
                  4, 1);
  grid->addWidget(label("Spadek profilu"), 5, 0);
  grid->addWidget(Combo(m.CmBoxSp, {Q("Rzeczywisty"), Q("Wyliczony")}, option(W::ProfileSlope)), 5, 1);
  grid->addWidget(Box(m.CB1120Sp, Q("Zaokrąglony do 0.1%"), option(W::SlopeRounded)), 5, 2);
  grid->addWidget(Box(m.CB1103, Q("Powykonawczy (istniejący)"), option(W::AsBuilt)), 3, 2);
  grid->addWidget(label("Dane sieci"), 3, 3);
  grid->addWidget(Radios(m.RG1104, {Q("pełny opis odcinka"), Q("tylko wymiar odcinka")}, option(W::SegmentDescription)),
                  4, 3);
  grid->addWidget(label("Dane skrzyżowań"), 4, 2);
  auto* crossings = new QWidget(this);
  auto* ch = new QHBoxLayout(crossings);
  ch->setContentsMargins(0, 0, 0, 0);
  ch->addWidget(Box(m.CB1106, Q("oznaczenie profilu"), option(W::CrossingProfileMark)));
  ch->addWidget(Box(m.CB1107, Q("nazwa odcinka"), option(W::CrossingSegmentName)));
  grid->addWidget(crossings, 5, 3);

  auto* exportButton = new QPushButton(Q("PROJEKT:"), this);
  exportButton->setObjectName("SpeedButton1");
  // This button is not created through the binder, so it calls Run itself to get the same action
  // scope and error handling. The folder is read from the form at the click, not when the panel is
  // built.
  connect(exportButton, &QPushButton::clicked, this, [this] { Run([this] { ExportRoutePolylines(p_, form_.TextFolder); }); });
  grid->addWidget(exportButton, 6, 0);
  grid->addWidget(Box(m.CBGeoXY, Q("Wsp. geodezyjne"), [this] { GeoAxesClicked(p_); }), 6, 1);
  auto* opis1 = label("Zawartość projektu:");
  opis1->setObjectName("LabelOpis1");
  binder_.Follow(m.LabelOpis1, opis1);
  grid->addWidget(opis1, 7, 0);
  grid->addWidget(ProjectEdit(m.DBEditOpis1, data::field::Opis1), 7, 1, 1, 3);
  auto* opis2 = label("Opis projektu:");
  opis2->setObjectName("LabelOpis2");
  binder_.Follow(m.LabelOpis2, opis2);
  grid->addWidget(opis2, 8, 0);
  grid->addWidget(ProjectEdit(m.DBEditOpis2, data::field::Opis2), 8, 1, 1, 3);

  // The listener gets the window's name too and ignores changes that belong to other windows; only
  // the named control is synchronised.
  listener_ = p_.Controls.AddListener(ctl::FormMain.Window, [this](std::string_view window, std::string_view control) {
    if (window == ctl::FormMain.Name) Sync(control);
  });
  // The kind of cursor event is ignored: the texts are compared again after each one, which costs
  // little because equal texts are not set.
  projectListener_ = p_.DM->Projekty.AddListener([this](tables::Cursor&, tables::CursorEvent) { ShowProjectTexts(); });
  ShowProjectTexts();
  // Locked until "Konfiguracja" is checked.
  KonfiguracjaClicked(p_);
  // Comes last so that the widgets show the state left by the calls above.
  Sync("");
}

// Both listeners capture this panel, while the program's data lives on without it. Left
// registered, they would call into a destroyed object at the next change.
WorkModePanel::~WorkModePanel() {
  p_.Controls.RemoveListener(listener_);
  p_.DM->Projekty.RemoveListener(projectListener_);
}

QLineEdit* WorkModePanel::ProjectEdit(ui::ControlId id, int field) {
  auto* edit = new QLineEdit(this);
  edit->setObjectName(QString::fromUtf8(id.Name.data(), int(id.Name.size())));
  connect(edit, &QLineEdit::editingFinished, this, [this, edit, field] {
    // Qt signals the end of editing on Enter as well as on loss of focus, even when nothing was
    // typed. Only text the user changed goes on; text set by code leaves the modified flag off.
    if (showingTexts_ || binder_.Syncing() || !edit->isModified()) return;
    // Must be cleared before ShowProjectTexts runs below, since that skips modified edits and
    // would leave the typed text standing even if it was not stored.
    edit->setModified(false);
    const std::string text = edit->text().toStdString();
    Run([this, field, text] {
      tables::Cursor& row = p_.DM->Projekty;
      // With no project row there is nowhere to store the text, and an equal text must not put the
      // row into edit state.
      if (!row.Active() || row.IsEmpty() || row.Fields(field).AsString() == text) return;
      // A row already being edited or inserted keeps its state and the changes pending in it.
      if (row.State() == tables::DataSetState::Browse) row.Edit();
      row.Fields(field).SetString(text);
      ProjectDescriptionExit(p_);
    });
    // Runs even after a failed handler, as Run catches the exception, so the edit ends up showing
    // what the row really holds.
    ShowProjectTexts();
  });
  binder_.Follow(id, edit);
  projectEdits_.push_back({edit, field});
  return edit;
}

void WorkModePanel::ShowProjectTexts() {
  tables::Cursor& row = p_.DM->Projekty;
  const bool any = row.Active() && !row.IsEmpty();
  // A counter and not a flag: if a cursor event calls this method again from inside, the inner
  // call's end does not lift the guard of the outer one.
  ++showingTexts_;
  for (const auto& [edit, field] : projectEdits_) {
    if (edit->isModified()) continue;  // the user's typing stands until the edit is left
    // The field's width in characters: what is typed beyond it would be cut when stored.
    if (row.Active() && row.Fields(field).Size() > 0) edit->setMaxLength(row.Fields(field).Size());
    // Without a current row the edits are emptied, so the texts of the previous project do not
    // linger.
    const QString text = any ? QString::fromStdString(row.Fields(field).AsString()) : QString();
    // Setting an equal text would still move the text cursor to the end and clear the undo
    // history.
    if (edit->text() != text) edit->setText(text);
  }
  --showingTexts_;
}

void WorkModePanel::Run(const std::function<void()>& handler) {
  try {
    // The scope lives inside the try block, so it is closed by unwinding before the exception
    // reaches the form.
    tables::Session::ActionScope action(p_.Session);
    handler();
  } catch (...) {
    // Exceptions of every type are taken here because handlers are called from Qt signals, and Qt
    // does not support exceptions thrown through its event dispatch.
    form_.AppException(std::current_exception());
  }
}

QComboBox* WorkModePanel::Combo(ui::ControlId id, const QStringList& items, std::function<void()> changed) {
  QComboBox* combo = binder_.Combo(this, id, items, std::move(changed));
  HintIfGuarded(id, combo);
  return combo;
}

QCheckBox* WorkModePanel::Box(ui::ControlId id, const QString& caption, std::function<void()> changed) {
  return binder_.Box(this, id, caption, std::move(changed));
}

QWidget* WorkModePanel::Radios(ui::ControlId id, const QStringList& items, std::function<void()> changed) {
  // The buttons share one holder so that the group fills a single grid cell and one hint covers
  // all of it.
  auto* holder = new QWidget(this);
  auto* row = new QHBoxLayout(holder);
  row->setContentsMargins(0, 0, 0, 0);
  binder_.Radios(holder, row, id, items, std::move(changed));
  return HintIfGuarded(id, holder);
}

void WorkModePanel::Sync(std::string_view control) { binder_.Sync(control); }

}  // namespace shell::qt
