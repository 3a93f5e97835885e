/*
 * Builds the column at the left of a sheet window and links its buttons to the sheet pane, the
 * host's commands and the program's named controls. The menu's checked buttons are the source of
 * truth for what is shown: MenuClicked derives each panel's visibility from them and fits the
 * column again. On the profile, user edits are written to the named controls and followed by a
 * redraw, while a listener on those controls brings outside changes back through Sync. The
 * syncing_ counter keeps that return path from being taken for a user's edit. Plan and profile
 * build different widgets, so Sync may run only on the profile.
 */
#include "shell/sheetwindow/qt/SheetSidePanels.h"

#include <QCheckBox>
#include <QEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTimer>
#include <QVBoxLayout>
#include <utility>

#include <string>

#include "data/ControlNames.h"
#include "data/NumberText.h"
#include "data/Program.h"
#include "edit/DrawingViews.h"
#include "platform/tables/Database.h"
#include "platform/ui/ShellServices.h"
#include "shell/sheetwindow/DrawingRangeLists.h"
#include "view/qt/SheetPane.h"

namespace shell::qt {

namespace {
QString Q(const char* s) { return QString::fromUtf8(s); }
// The length is passed along with the pointer, so the name needs no terminating zero.
QString Name(ui::ControlId id) { return QString::fromUtf8(id.Name.data(), int(id.Name.size())); }

// A range list read again each time it opens.
class RangeList : public QComboBox {
 public:
  using QComboBox::QComboBox;
  // Run on each opening, before the base class shows the popup, so that the popup already holds
  // the fresh items. Setting the index from code does not come through here and so reads nothing.
  std::function<void()> Opening;
  void showPopup() override {
    if (Opening) Opening();
    QComboBox::showPopup();
  }
};

// A spin box stepped by its arrows only: no typed input.
class ArrowSpin : public QSpinBox {
 public:
  // Only the inner line edit is read-only. Setting the spin box itself read-only would also stop
  // its arrows from stepping.
  explicit ArrowSpin(QWidget* parent) : QSpinBox(parent) { lineEdit()->setReadOnly(true); }
};

// Makes a button owned by `parent` and appends it to `into`. It takes no keyboard focus, so a
// click leaves the keys with the widget that had them.
QPushButton* Button(QWidget* parent, QLayout* into, const char* name, const char* caption) {
  auto* b = new QPushButton(Q(caption), parent);
  b->setObjectName(Q(name));
  b->setFocusPolicy(Qt::NoFocus);
  into->addWidget(b);
  return b;
}
}  // namespace

// Builds the panels from top to bottom, then adds the listener, and only then sets the first
// visibility and values, because the listener and those calls use the widgets made here.
// `configPanel` stands elsewhere in the window and may be null; it is shown and hidden from here
// but is not placed in this column.
SheetSidePanels::SheetSidePanels(data::Program& p, view::qt::SheetPane& pane, bool plan, QWidget* configPanel,
                                 SheetWindowHost& host, QWidget* parent)
    : QWidget(parent), p_(p), host_(host), pane_(pane), plan_(plan), config_(configPanel) {
  setObjectName("PanelSide");
  setAutoFillBackground(true);
  auto* v = new QVBoxLayout(this);
  v->setContentsMargins(2, 2, 2, 2);
  v->setSpacing(4);

  auto* menu = new QWidget(this);
  menu->setObjectName("PanelMenu");
  auto* mv = new QVBoxLayout(menu);
  mv->setContentsMargins(0, 0, 0, 0);
  mv->setSpacing(1);
  dane_ = Button(menu, mv, "SBDane", "Dane");
  konfig_ = Button(menu, mv, "SBKonfiguracja", "Konfiguracja");
  sterowanie_ = Button(menu, mv, "SBSterowanie", "Sterowanie");
  // The three buttons toggle independently, so several panels can be open at once. `clicked` comes
  // from the user only: checking a button from code does not run MenuClicked, which is why the
  // constructor calls it itself at its end.
  for (QPushButton* b : {dane_, konfig_, sterowanie_}) {
    b->setCheckable(true);
    connect(b, &QPushButton::clicked, this, [this] { MenuClicked(); });
  }
  // The configuration shows as the window opens; the data and navigation buttons on demand.
  konfig_->setChecked(true);
  v->addWidget(menu);

  // The data sheets, as the main window's group buttons open and close them.
  panelDane_ = new QWidget(this);
  panelDane_->setObjectName("PanelDane");
  auto* dv = new QVBoxLayout(panelDane_);
  dv->setContentsMargins(0, 0, 0, 0);
  dv->setSpacing(1);
  const struct {
    const char* name;
    const char* caption;
    SheetCommand command;
  } data[] = {{"SpeedButton5", "Projekt", SheetCommand::Desktop},
              {"SpeedButton6", "Sieć", SheetCommand::Network},
              {"SpeedButton7", "Trasa", SheetCommand::Route},
              {"SpeedButton8", "Odcinki", SheetCommand::Segments},
              {"SpeedButton9", "Obiekty", SheetCommand::Objects},
              {"SpeedButton10", "Geologia", SheetCommand::Boreholes}};
  for (const auto& d : data) {
    QPushButton* b = Button(panelDane_, dv, d.name, d.caption);
    // The command is copied into the lambda because the `data` array is gone when the constructor
    // returns. `host` is held by reference and has to outlive the button.
    connect(b, &QPushButton::clicked, this, [&host, c = d.command] { host.RunSheetCommand(c); });
  }
  v->addWidget(panelDane_);

  // Navigation: the pans and zooms of the keys.
  panelZoom_ = new QWidget(this);
  panelZoom_->setObjectName("PanelZoom");
  auto* zg = new QGridLayout(panelZoom_);
  zg->setContentsMargins(0, 0, 0, 0);
  zg->setSpacing(1);
  const struct {
    const char* name;
    const char* caption;
    int dx, dy, row, column;
  } pans[] = {{"SpeedButton1", "^", 0, 1, 0, 1},
              {"SpeedButton3", "<", -1, 0, 1, 0},
              {"SpeedButton4", ">", 1, 0, 1, 2},
              {"SpeedButton2", "v", 0, -1, 2, 1}};
  for (const auto& m : pans) {
    auto* b = new QPushButton(Q(m.caption), panelZoom_);
    b->setObjectName(Q(m.name));
    b->setFocusPolicy(Qt::NoFocus);
    b->setFixedWidth(28);
    // The step is copied out of the local table for the same reason as the commands above. Each
    // click moves by one step on one axis: "^" passes dx 0 and dy 1, "<" passes dx -1 and dy 0.
    connect(b, &QPushButton::clicked, this, [this, dx = m.dx, dy = m.dy] {
      pane_.MoveView([&](view::TSheetTransform& t) { t.PanStep(false, dx, dy, 1); });
    });
    zg->addWidget(b, m.row, m.column);
  }
  auto* zoomIn = new QPushButton(Q("Powiększenie"), panelZoom_);
  zoomIn->setObjectName("BPageUp");
  connect(zoomIn, &QPushButton::clicked, this, [this] { pane_.StepZoom(-1); });
  auto* zoomOut = new QPushButton(Q("Pomniejszenie"), panelZoom_);
  zoomOut->setObjectName("BPageDn");
  connect(zoomOut, &QPushButton::clicked, this, [this] { pane_.StepZoom(1); });
  auto* whole = new QPushButton(Q("Całość"), panelZoom_);
  whole->setObjectName("BBProfilAll");
  connect(whole, &QPushButton::clicked, this, [this] { pane_.Whole(); });
  for (QPushButton* b : {zoomIn, zoomOut, whole}) b->setFocusPolicy(Qt::NoFocus);
  // The arrows form a cross in rows 0 to 2 of a three-column grid; these buttons follow in rows 3
  // to 5, each across all three columns.
  zg->addWidget(zoomIn, 3, 0, 1, 3);
  zg->addWidget(zoomOut, 4, 0, 1, 3);
  zg->addWidget(whole, 5, 0, 1, 3);
  v->addWidget(panelZoom_);

  // Only one branch runs. On the profile labelOdg_ stays null; on the plan columns_, rows_, from_
  // and to_ stay null, so code that uses them has to check plan_ first.
  if (plan_) {
    // What "Z przyłączami" draws besides the current profile, shown while it is checked.
    auto* family = new QLabel(Q("do odgał. - wszystkie, do przyłączy - tylko bezpośrednie"), this);
    family->setObjectName("LabelOdg");
    family->setWordWrap(true);
    // Wrapped text needs a width to wrap at. It is taken from the navigation panel, whose size
    // hint is right only once its buttons are in the grid, so this must come after them.
    family->setFixedWidth(panelZoom_->sizeHint().width() + 20);
    // Hidden explicitly, since a child that was never hidden by a call appears together with its
    // parent.
    family->hide();
    labelOdg_ = family;
    v->addWidget(family);
  } else {
    auto* layout = new QGroupBox(this);
    layout->setObjectName("GBPoziom");
    BuildLayout(layout);
    v->addWidget(layout);
    auto* range = new QGroupBox(this);
    range->setObjectName("GBGenerator");
    BuildRange(range);
    v->addWidget(range);
  }
  v->addStretch();
  // An empty control name stands for the whole window. The profile syncs on a change of any of its
  // controls, the plan only when its one switch may have changed.
  listener_ = p_.Controls.AddListener(plan_ ? ctl::PlanView.Window : ctl::ProfileView.Window, [this](std::string_view window, std::string_view control) {
    if (window == ctl::ProfileView.Name && !plan_) Sync();
    const ui::ControlId& family = ctl::PlanView.CBPZ;
    if (window == ctl::PlanView.Name && plan_ && (control.empty() || control == family.Name)) ShowFamilyLabel();
  });
  MenuClicked();
  if (!plan_) Sync();
  else ShowFamilyLabel();
  // The import panel is made after this one: it is watched from the first turn of the event loop.
  QTimer::singleShot(0, this, [this] { WatchImportGrid(); });
}

// Does nothing on the profile, which has no such label.
void SheetSidePanels::ShowFamilyLabel() {
  if (!labelOdg_) return;
  const ui::ControlId& family = ctl::PlanView.CBPZ;
  // Its switch hidden (the scopes beyond "Profil"), the switch draws nothing and the label goes too.
  const bool on = p_.Controls.Checked(family) && p_.Controls.Visible(family);
  // The two are equal exactly when the label is in the wrong state: hidden (true) while it should
  // be on (true), or shown (false) while it should be off (false). Otherwise the column is not
  // resized for nothing. isHidden() tells the label's own state even while a parent is hidden.
  if (labelOdg_->isHidden() == on) {
    labelOdg_->setVisible(on);
    adjustSize();
    resize(sizeHint());
  }
}

// Looks the panel up until it is found, then watches it once. The pointer clears itself if the
// panel is destroyed, and the next call searches again. The MenuClicked call below comes back
// here, but returns at the first line because importGrid_ is set by then.
void SheetSidePanels::WatchImportGrid() {
  if (importGrid_ || !parentWidget()) return;
  // The panel stands in a holder: the import panel is found from the window that holds both.
  importGrid_ = window()->findChild<QWidget*>("PanelImport");
  if (!importGrid_) return;
  importGrid_->installEventFilter(this);
  MenuClicked();
}

// These two events tell of the panel's own state, not of its window's, which matches the
// isHidden() test in MenuClicked. The event is only observed: the base class's answer is returned,
// so the panel still handles it.
bool SheetSidePanels::eventFilter(QObject* watched, QEvent* e) {
  // The import grid shown or hidden: the navigation gives it its place or takes it back.
  if (watched == importGrid_ && (e->type() == QEvent::ShowToParent || e->type() == QEvent::HideToParent))
    MenuClicked();
  return QWidget::eventFilter(watched, e);
}

// The listener's callback holds `this`, so it must not outlive the widget.
SheetSidePanels::~SheetSidePanels() { p_.Controls.RemoveListener(listener_); }

// Works everything out from the buttons' present state, so it can be called at any time and
// repeated without harm.
void SheetSidePanels::MenuClicked() {
  panelDane_->setVisible(dane_->isChecked());
  // Laid over the sheet, the column is as high as what it shows.
  const auto refit = [this] {
    adjustSize();
    resize(sizeHint());
  };
  if (config_) config_->setVisible(konfig_->isChecked());
  // The import grid (the plan's import panel holds it) takes the navigation's place.
  WatchImportGrid();
  // The search comes just before, so that a panel found in this very call already counts.
  // isHidden() is asked rather than isVisible(), which would also be false while the whole window
  // is not yet shown.
  panelZoom_->setVisible(sterowanie_->isChecked() && !(importGrid_ && !importGrid_->isHidden()));
  refit();
}

void SheetSidePanels::BuildLayout(QWidget* box) {
  const auto& v = ctl::ProfileView;
  auto* g = new QGridLayout(box);
  g->setContentsMargins(4, 2, 4, 2);
  auto spin = [&](const ui::ControlId& id, const char* labelName, const char* caption, int row) {
    auto* label = new QLabel(Q(caption), box);
    label->setObjectName(Q(labelName));
    auto* s = new ArrowSpin(box);
    s->setObjectName(Name(id));
    s->setRange(0, 99);
    // `id` refers to an entry of ctl::ProfileView, not to a local, so the reference stays good
    // after this method returns. valueChanged also fires when Sync sets the value, hence the
    // syncing_ test: without it each sync would redraw the profile.
    connect(s, &QSpinBox::valueChanged, this, [this, &id](int value) {
      if (!syncing_) SpinChanged(id, value);
    });
    g->addWidget(label, row, 0);
    g->addWidget(s, row, 1);
    return s;
  };
  columns_ = spin(v.SNrKol, "LabelKol", "Kolumny", 0);
  rows_ = spin(v.SNrRow, "LabelRow", "Wiersze", 1);
  rows_->setMaximum(3);
}

// Stores the new value as text and then redraws, both within one action of the session. While the
// program is busy the change is ignored.
void SheetSidePanels::SpinChanged(const ui::ControlId& id, int value) {
  if (p_.BusyFlag) return;
  tables::Session::ActionScope action(p_.Session);
  if (value < 0) {
    data::BusyScope busy(p_);
    p_.Controls.SetText(id, "0");
    return;
  }
  p_.Controls.SetText(id, std::to_string(value));
  edit::RegenerateProfileView(p_, host_.Services(), {.UpdateCrossings = true, .FitX = true, .FitY = true});
}

// The list labels get no text here; Sync fills them in, because their wording depends on the
// chosen scope.
void SheetSidePanels::BuildRange(QWidget* box) {
  const auto& v = ctl::ProfileView;
  auto* g = new QGridLayout(box);
  g->setContentsMargins(4, 2, 4, 2);
  auto* exact = new QCheckBox(Q("Dokładnie"), box);
  exact->setObjectName(Name(v.CBPZ));
  // `clicked` is not sent by the setChecked call in Sync, so this connection needs no syncing_
  // test.
  connect(exact, &QCheckBox::clicked, this, [this](bool on) { RangeChecked(on); });
  g->addWidget(exact, 0, 0, 1, 2);
  auto list = [&](const ui::ControlId& id, const char* labelName, int row, bool startList) {
    auto* label = new QLabel(box);
    label->setObjectName(Q(labelName));
    auto* c = new RangeList(box);
    c->setObjectName(Name(id));
    c->setMinimumWidth(70);
    c->setInsertPolicy(QComboBox::NoInsert);
    c->Opening = [this, c, startList] { FillRange(c, startList); };
    // `activated` comes from the user's choice only, and also when the entry already shown is
    // picked again, which then redraws too.
    connect(c, &QComboBox::activated, this, [this, c, &id] {
      if (syncing_) return;
      tables::Session::ActionScope action(p_.Session);
      p_.Controls.SetText(id, c->currentText().toStdString());
      edit::RegenerateProfileView(p_, host_.Services(), {.UpdateCrossings = true, .FitX = true, .FitY = true});
    });
    g->addWidget(label, row, 0);
    g->addWidget(c, row, 1);
    return c;
  };
  from_ = list(v.CmBoxPZ1, "LabelPZ1", 1, true);
  to_ = list(v.CmBoxPZ2, "LabelPZ2", 2, false);
}

void SheetSidePanels::RangeChecked(bool on) {
  if (p_.BusyFlag) return;
  tables::Session::ActionScope action(p_.Session);
  p_.Controls.SetChecked(ctl::ProfileView.CBPZ, on);
  edit::RegenerateProfileView(p_, host_.Services(), {.UpdateCrossings = true, .FitX = true, .FitY = true});
}

// Refills one list as it opens. The text of the other end is handed to the reader together with
// the scope. The action covers only the reading and is closed before the widget is touched.
void SheetSidePanels::FillRange(QComboBox* list, bool startList) {
  const auto& v = ctl::ProfileView;
  const std::string other = p_.Controls.Text(startList ? v.CmBoxPZ2 : v.CmBoxPZ1);
  const std::string own = p_.Controls.Text(startList ? v.CmBoxPZ1 : v.CmBoxPZ2);
  std::vector<std::string> items;
  {
    tables::Session::ActionScope action(p_.Session);
    items = ReadRangeList(p_, p_.Controls.ItemIndex(v.RGTrasa), startList, other);
  }
  // A counter rather than a flag, so that one refill or sync inside another does not lift the
  // guard too early.
  ++syncing_;
  list->clear();
  for (const std::string& s : items) list->addItem(QString::fromStdString(s));
  // clear() drops the choice, so it is set again from the named control. A text that is not among
  // the new items gives index -1 and nothing is selected, while the control keeps its text.
  list->setCurrentIndex(list->findText(QString::fromStdString(own)));
  --syncing_;
}

// Copies the profile's named controls into the widgets, writing nothing back. It uses the spin
// boxes and lists without a null test and so must not run on the plan.
void SheetSidePanels::Sync() {
  const auto& v = ctl::ProfileView;
  ui::Controls& ui = p_.Controls;
  ++syncing_;
  const int scope = ui.ItemIndex(v.RGTrasa);
  // Text without a leading number gives the fallback, 0 for the columns and 1 for the rows.
  // Fractions are cut: 2.7 becomes 2. The box then limits the value to its range, so 5 rows show
  // as 3.
  auto number = [&](const ui::ControlId& id, int fallback) {
    const std::optional<double> n = ReadLeadingNumber(ui.Text(id));
    return n ? int(*n) : fallback;
  };
  // A spin box paints itself again on every value set, the same one too.
  for (const auto& [box, value] : {std::pair{columns_, number(v.SNrKol, 0)}, std::pair{rows_, number(v.SNrRow, 1)}})
    if (box->value() != value) box->setValue(value);
  // Several profiles on a sheet only beyond the scope "Profil"; rows only with columns.
  columns_->setEnabled(scope > 0);
  // Reads the column count from the box, so it has to follow the loop that sets it.
  rows_->setEnabled(scope > 0 && columns_->value() > 0);
  if (auto* l = findChild<QLabel*>("LabelKol")) l->setEnabled(columns_->isEnabled());
  if (auto* l = findChild<QLabel*>("LabelRow")) l->setEnabled(rows_->isEnabled());
  const bool exact = ui.Checked(v.CBPZ);
  if (auto* c = findChild<QCheckBox*>(Name(v.CBPZ))) c->setChecked(exact);
  // No choice at all (-1) counts as the first scope, like 0.
  const bool nodes = scope <= 0;
  const struct {
    const char* label;
    const char* nodeText;
    const char* numberText;
    QComboBox* list;
    const ui::ControlId& id;
  } lists[] = {{"LabelPZ1", "Od PZ:", "Od nr:", from_, v.CmBoxPZ1}, {"LabelPZ2", "Do PZ:", "Do nr:", to_, v.CmBoxPZ2}};
  for (const auto& l : lists) {
    // Found by the object name given in BuildRange and used without a null test: the names here
    // and there must stay the same.
    auto* label = findChild<QLabel*>(Q(l.label));
    label->setText(Q(nodes ? l.nodeText : l.numberText));
    label->setEnabled(exact);
    l.list->setEnabled(exact);
    const QString text = QString::fromStdString(ui.Text(l.id));
    if (l.list->currentText() != text) {
      // The lists are filled only on opening, so the stored text may not be among the items yet.
      // It is added so that it can be shown, and the next opening replaces it. An empty text
      // selects nothing.
      if (l.list->findText(text) < 0 && !text.isEmpty()) l.list->addItem(text);
      l.list->setCurrentIndex(text.isEmpty() ? -1 : l.list->findText(text));
    }
  }
  --syncing_;
}

}  // namespace shell::qt
