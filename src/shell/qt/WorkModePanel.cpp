#include "shell/qt/WorkModePanel.h"

#include <exception>

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QRadioButton>

#include "data/ControlNames.h"
#include "platform/tables/Database.h"
#include "shell/MainForm.h"
#include "shell/WorkModeControls.h"

namespace shell::qt {

namespace {
QString Q(const char* s) { return QString::fromUtf8(s); }
}  // namespace

WorkModePanel::WorkModePanel(data::Program& p, TFormMain& form, QWidget* parent)
    : QWidget(parent), p_(p), form_(form) {
  setObjectName("WorkModes");
  const auto& m = ctl::FormMain;
  auto* grid = new QGridLayout(this);
  grid->setContentsMargins(0, 4, 0, 0);
  auto label = [this](const char* text) { return new QLabel(Q(text), this); };
  using S = TProjectSwitch;
  using W = TWorkOption;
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

  listener_ = p_.Controls.AddListener([this](std::string_view window, std::string_view control) {
    if (window == ctl::FormMain.Name) Sync(control);
  });
  // Locked until "Konfiguracja" is checked.
  KonfiguracjaClicked(p_);
  Sync("");
}

WorkModePanel::~WorkModePanel() { p_.Controls.RemoveListener(listener_); }

void WorkModePanel::Run(const std::function<void()>& handler) {
  try {
    tables::Session::ActionScope action(p_.Session);
    handler();
  } catch (...) {
    form_.AppException(std::current_exception());
  }
}

QComboBox* WorkModePanel::Combo(ui::ControlId id, const QStringList& items, std::function<void()> changed) {
  auto* combo = new QComboBox(this);
  combo->setObjectName(QString::fromUtf8(id.Name.data(), int(id.Name.size())));
  combo->addItems(items);
  connect(combo, &QComboBox::activated, this, [this, id, changed](int index) {
    if (syncing_) return;
    p_.Controls.SetItemIndex(id, index);
    Run(changed);
  });
  bound_.push_back({id, combo, nullptr, nullptr, combo});
  return combo;
}

QCheckBox* WorkModePanel::Box(ui::ControlId id, const QString& caption, std::function<void()> changed) {
  auto* box = new QCheckBox(caption, this);
  box->setObjectName(QString::fromUtf8(id.Name.data(), int(id.Name.size())));
  connect(box, &QCheckBox::clicked, this, [this, id, changed](bool on) {
    if (syncing_) return;
    p_.Controls.SetChecked(id, on);
    Run(changed);
  });
  bound_.push_back({id, nullptr, box, nullptr, box});
  return box;
}

QWidget* WorkModePanel::Radios(ui::ControlId id, const QStringList& items, std::function<void()> changed) {
  auto* holder = new QWidget(this);
  holder->setObjectName(QString::fromUtf8(id.Name.data(), int(id.Name.size())));
  auto* row = new QHBoxLayout(holder);
  row->setContentsMargins(0, 0, 0, 0);
  auto* group = new QButtonGroup(holder);
  for (int i = 0; i < items.size(); ++i) {
    auto* b = new QRadioButton(items[i], holder);
    group->addButton(b, i);
    row->addWidget(b);
  }
  connect(group, &QButtonGroup::idClicked, this, [this, id, changed](int index) {
    if (syncing_) return;
    p_.Controls.SetItemIndex(id, index);
    Run(changed);
  });
  bound_.push_back({id, nullptr, nullptr, group, holder});
  return holder;
}

void WorkModePanel::Sync(std::string_view control) {
  ui::Controls& ui = p_.Controls;
  ++syncing_;
  for (const Bound& b : bound_) {
    if (!control.empty() && control != b.id.Name) continue;
    b.widget->setEnabled(ui.Enabled(b.id));
    if (b.combo) b.combo->setCurrentIndex(ui.ItemIndex(b.id));
    if (b.box) b.box->setChecked(ui.Checked(b.id));
    if (b.radios) {
      if (QAbstractButton* button = b.radios->button(ui.ItemIndex(b.id))) {
        button->setChecked(true);
      } else if (QAbstractButton* checked = b.radios->checkedButton()) {
        b.radios->setExclusive(false);
        checked->setChecked(false);
        b.radios->setExclusive(true);
      }
    }
  }
  --syncing_;
}

}  // namespace shell::qt
