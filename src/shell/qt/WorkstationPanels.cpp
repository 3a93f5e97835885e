/*
 * Builds three small frameless tool windows on a common frame and ties their widgets to the
 * control registry. A user's click goes through the binder to the panel's logic object, and the
 * whole panel is synchronised afterwards. ShowUnder runs the panel's LogicShow before it sizes and
 * places the window; closing runs LogicClose and then tells OnClosed. A window deletes itself when
 * closed, so an instance serves one opening. Switching tool tips off works differently: it is one
 * event filter on the application, shared by all windows.
 */
#include "shell/qt/WorkstationPanels.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDesktopServices>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QUrl>
#include <QVBoxLayout>

#include "data/ControlNames.h"
#include "data/Program.h"
#include "edit/TableEventSupport.h"
#include "shell/MainForm.h"
#include "shell/VersionCheck.h"

namespace shell::qt {

namespace {

QString Q(std::string_view s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }
QString Name(ui::ControlId id) { return Q(id.Name); }

// Swallows tool tips while the platform's hints are off.
class ToolTipSwallower : public QObject {
 public:
  // Installed on the application object, it sees the events of every widget; returning true ends
  // the tool tip event before its widget gets it.
  bool eventFilter(QObject*, QEvent* e) override { return e->type() == QEvent::ToolTip; }
};

// The minutes box swallows Insert.
class InsertSwallower : public QObject {
 public:
  using QObject::QObject;
  bool eventFilter(QObject*, QEvent* e) override {
    // Qt offers a key as a ShortcutOverride event before it sends the KeyPress, so both are
    // checked. Other events go on to the box untouched.
    if (e->type() != QEvent::KeyPress && e->type() != QEvent::ShortcutOverride) return false;
    // The logic decides whether the key is swallowed; it is given its own key number, 45, and not
    // Qt's value for Insert.
    return static_cast<QKeyEvent*>(e)->key() == Qt::Key_Insert && TFormPanel1::SpinEdit1KeyDown(45);
  }
};

QLabel* Plain(const QString& text, QWidget* parent, bool bold = false) {
  auto* l = new QLabel(text, parent);
  // By default a label guesses whether its text is markup; here the characters are shown as they
  // are, which matters for texts that come from settings.
  l->setTextFormat(Qt::PlainText);
  if (bold) {
    QFont f = l->font();
    f.setBold(true);
    l->setFont(f);
  }
  return l;
}

QFrame* Bevel(QWidget* parent) {
  auto* f = new QFrame(parent);
  f->setFrameShape(QFrame::HLine);
  f->setFrameShadow(QFrame::Sunken);
  return f;
}

}  // namespace

// The static pointer doubles as the state: non-null means the filter is installed. Repeated calls
// with the same value therefore do nothing; switching off twice installs one filter, and a single
// switch on removes it. Without an application object the call has no effect.
void SetToolTipsShown(bool on) {
  static ToolTipSwallower* swallower = nullptr;
  if (!qApp) return;
  if (on && swallower) {
    qApp->removeEventFilter(swallower);
    delete swallower;
    swallower = nullptr;
  } else if (!on && !swallower) {
    swallower = new ToolTipSwallower();
    qApp->installEventFilter(swallower);
  }
}

// ---------------------------------------------------------------- the common frame

WorkstationPanelWindow::WorkstationPanelWindow(data::Program& p, WorkstationPanel which, std::string_view name,
                                               QSize client, QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint),
      p_(p),
      binder_(p.Controls, this,
              [this](const std::function<void()>& h) {
                // The synchronisation sits in a destructor so that it also happens when the
                // handler throws. Otherwise a box the user has just ticked could keep its mark
                // although the change was not taken.
                struct Resync {
                  WorkstationPanelWindow& w;
                  ~Resync() { w.Sync(); }
                } resync{*this};
                h();
              }),
      which_(which) {
  setObjectName(Q(name));
  setProperty("programWindow", true);
  // Whoever keeps a pointer to the panel must drop it when the window closes; OnClosed is the
  // moment to do so.
  setAttribute(Qt::WA_DeleteOnClose);
  setAutoFillBackground(true);
  QPalette pal = palette();
  pal.setColor(QPalette::Window, QColor(192, 220, 192));  // money green
  pal.setColor(QPalette::Button, QColor(192, 220, 192));
  setPalette(pal);
  // The panels are small: the captions fit at the platform's small size.
  QFont f = font();
  f.setPointSizeF(8);
  setFont(f);
  // Narrow columns: the marks stand close to their captions.
  setStyleSheet("QRadioButton, QCheckBox { spacing: 3px; }");
  // This is the least size: ShowUnder may enlarge it but never makes it smaller.
  setFixedSize(client);
}

QCheckBox* WorkstationPanelWindow::Check(ui::ControlId id, const QString& text, QWidget* parent,
                                         std::function<void(bool)> clicked) {
  auto* b = new QCheckBox(text, parent);
  b->setObjectName(Name(id));
  binder_.Check(b, id, std::move(clicked));
  return b;
}

QWidget* WorkstationPanelWindow::Radios(ui::ControlId id, const QString& title, const std::vector<const char*>& items,
                                        QWidget* parent, std::function<void(int)> clicked) {
  auto* g = new QGroupBox(title, parent);
  g->setObjectName(Name(id));
  auto* buttons = new QButtonGroup(g);
  buttons->setObjectName(Name(id) + "Items");
  auto* v = new QVBoxLayout(g);
  v->setContentsMargins(2, 2, 0, 2);
  v->setSpacing(1);
  int n = 0;
  for (const char* text : items) {
    auto* b = new QRadioButton(QString::fromUtf8(text), g);
    b->setObjectName(Name(id) + QString::number(n));
    // The button's id is its position in the list, counted from 0, and its object name ends in the
    // same number: the third item gets id 2. Reordering the items therefore changes the value that
    // each one stands for.
    buttons->addButton(b, n++);
    v->addWidget(b);
  }
  binder_.Choice(buttons, g, id, std::move(clicked));
  return g;
}

QLabel* WorkstationPanelWindow::Label(ui::ControlId id, const QString& text, QWidget* parent) {
  QLabel* l = Plain(text, parent);
  l->setObjectName(Name(id));
  binder_.Caption(l, id).EmptyKeeps(true);
  return l;
}

void WorkstationPanelWindow::Run(const std::function<void()>& handler) { binder_.Run(handler); }

void WorkstationPanelWindow::Sync() { binder_.Sync(); }

void WorkstationPanelWindow::ShowUnder(const QRect& mainFrame, int upperTop) {
  // Must come before the size is worked out, because LogicShow may change captions, as the about
  // panel does with its site address, and the layout's minimum depends on them.
  Run([this] { LogicShow(); });
  const PanelPlace at = WorkstationPanelPlace(which_, mainFrame.left(), mainFrame.top(), upperTop);
  // Its own size, or larger where its captions need more (a larger font, a screen of more dots
  // per inch): never cut.
  if (layout()) setFixedSize(size().expandedTo(layout()->totalMinimumSize()));
  move(at.Left, at.Top);
  show();
  raise();
  activateWindow();
}

// The logic closes first, while widgets and registry bindings are still whole. Qt deletes the
// window only after this handler has returned, so OnClosed still runs on a living object.
void WorkstationPanelWindow::closeEvent(QCloseEvent* e) {
  Run([this] { LogicClose(); });
  QWidget::closeEvent(e);
  // Freed soon: the next opening makes a panel of its own.
  setObjectName(QString());
  if (OnClosed) OnClosed();
}

// ---------------------------------------------------------------- "Konfiguracja stanowiska"

SettingsPanel::SettingsPanel(data::Program& p, TFormMain& main, QWidget* parent)
    : WorkstationPanelWindow(p, WorkstationPanel::Settings, ctl::FormPanel1.Name, QSize(195, 474), parent),
      logic_(p, main) {
  const auto& c = ctl::FormPanel1;
  setWindowTitle("Konfiguracja stanowiska");
  // The logic switches hints through this function and so needs no knowledge of Qt; the effect
  // reaches the whole application, not only this panel.
  logic_.SetPlatformHints = [](bool on) { SetToolTipsShown(on); };
  auto* v = new QVBoxLayout(this);
  v->setContentsMargins(2, 4, 2, 4);
  v->setSpacing(6);
  // The id is copied into the handler, so one logic method serves every box and can tell them
  // apart.
  auto check = [this](ui::ControlId id, const QString& caption, QWidget* parent) {
    return Check(id, caption, parent, [this, id](bool on) { logic_.CheckClick(id, on); });
  };
  const std::vector<PanelCheck>& checks = SettingsPanelChecks();
  // Captions come from the logic's table. An id missing there gives an empty string, and its box
  // would appear without text, so a new box needs an entry in that table.
  auto captionOf = [&checks](ui::ControlId id) {
    for (const PanelCheck& k : checks)
      if (k.Control.Name == id.Name) return QString::fromUtf8(k.Caption);
    return QString();
  };

  auto* help = new QGroupBox("Pomoc", this);
  auto* hv = new QVBoxLayout(help);
  hv->setContentsMargins(4, 2, 2, 2);
  hv->setSpacing(2);
  for (ui::ControlId id : {c.DBCBPodpowiedzi, c.DBCBHint, c.DBCBInfo, c.DBCBAlert}) {
    hv->addWidget(check(id, captionOf(id), help));
  }
  v->addWidget(help);

  auto* reading = new QGroupBox("Rezygnacja z odczytu pliku", this);
  auto* rv = new QVBoxLayout(reading);
  rv->setContentsMargins(4, 2, 2, 2);
  rv->addWidget(check(c.DBCBW5, captionOf(c.DBCBW5), reading));
  v->addWidget(reading);

  auto* autosave = new QGroupBox("Autozapis", this);
  auto* av = new QVBoxLayout(autosave);
  av->setContentsMargins(4, 2, 2, 2);
  av->setSpacing(2);
  av->addWidget(Plain("Katalog PROJEKTY:", autosave, true));
  av->addWidget(Label(c.LAutoZapis, "Zapis do pliku:", autosave));
  av->addWidget(Plain("$$$.db", autosave));
  auto* every = new QHBoxLayout();
  every->addWidget(Plain("co", autosave));
  auto* spin = new QSpinBox(autosave);
  spin->setObjectName(Name(c.SpinEdit1));
  // Wider than the stored range: a typed 75 reaches the logic, which stores 60.
  spin->setRange(0, 999);
  spin->installEventFilter(new InsertSwallower(spin));
  // A filter watches only the object it is installed on, and a spin box holds a line edit of its
  // own, so each gets one. Each filter is a child of the spin box and is freed with it.
  spin->findChild<QLineEdit*>()->installEventFilter(new InsertSwallower(spin));
  binder_.Number(spin, c.SpinEdit1, [this](int v) { logic_.SpinEdit1Change(v); });
  every->addWidget(spin);
  every->addWidget(Plain("min.", autosave));
  every->addStretch();
  av->addLayout(every);
  av->addWidget(Bevel(autosave));
  av->addWidget(Plain("Katalog ARCHIWUM:", autosave, true));
  av->addWidget(Plain("Zapis do pliku:", autosave));
  av->addWidget(Plain("temat (data).db", autosave));
  av->addWidget(Plain("Codziennie", autosave));
  av->addWidget(Bevel(autosave));
  av->addWidget(Plain("Katalog BACKUP:", autosave, true));
  av->addWidget(check(c.DBCBBackup, captionOf(c.DBCBBackup), autosave));
  av->addWidget(Plain("wersji pliku:", autosave));
  av->addWidget(Plain("temat.dbk", autosave));
  v->addWidget(autosave);
  v->addStretch();
}

// ---------------------------------------------------------------- "Rozmieszczenie formularzy"

PlacementPanel::PlacementPanel(data::Program& p, TFormMain& main, QWidget* parent)
    : WorkstationPanelWindow(p, WorkstationPanel::Placement, ctl::FormPanel2.Name, QSize(409, 317), parent),
      logic_(p, main) {
  const auto& c = ctl::FormPanel2;
  setWindowTitle("Rozmieszczenie formularzy");
  auto* v = new QVBoxLayout(this);
  v->setContentsMargins(3, 6, 3, 6);
  v->setSpacing(6);

  auto* head = new QHBoxLayout();
  auto* synchro = new QCheckBox("Synchronizacja rozmieszczenia formularzy:", this);
  synchro->setObjectName(Name(c.CBoxSynchro));
  binder_.Check(synchro, c.CBoxSynchro, [this] { logic_.CBoxSynchroClick(); });
  head->addWidget(synchro);
  head->addStretch();
  auto* save = new QPushButton("Zapisz", this);
  save->setObjectName("SBZerowanie");
  // The button has no binding in the registry, so the click is passed through Run by hand to be
  // handled like the bound controls.
  connect(save, &QPushButton::clicked, this, [this] { Run([this] { logic_.SBZerowanieClick(); }); });
  head->addWidget(save);
  v->addLayout(head);

  auto radios = [this](const PanelRadio& r, QWidget* parent) {
    // The init capture copies the control's id, so the handler does not depend on the reference to
    // the table entry.
    return Radios(r.Control, QString::fromUtf8(r.Caption), r.Items, parent,
                  [this, id = r.Control](int item) { logic_.RadioClick(id, item); });
  };
  // The groups are taken by position: 0 to 6 form the upper row, 7 stands alone below and 8 and 9
  // share the size box. The table must keep at least these ten entries in this order; an entry
  // inserted near the front would move every later group to another place.
  const std::vector<PanelRadio>& all = PlacementPanelRadios();
  auto row = new QHBoxLayout();
  row->setSpacing(1);
  // The seven window groups first, then the access mode and the two sizes.
  for (size_t i = 0; i < 7; ++i) row->addWidget(radios(all[i], this));
  v->addLayout(row);

  auto* lower = new QHBoxLayout();
  lower->addWidget(radios(all[7], this));
  auto* size = new QGroupBox("Rozmiar formularzy", this);
  auto* sh = new QHBoxLayout(size);
  sh->setContentsMargins(4, 2, 4, 4);
  sh->addWidget(radios(all[8], size));
  sh->addWidget(radios(all[9], size));
  lower->addWidget(size);
  lower->addStretch();
  v->addLayout(lower);

  const PanelCheck& restore = RestoreSessionCheck();
  v->addWidget(Check(restore.Control, QString::fromUtf8(restore.Caption), this,
                     [this](bool on) { logic_.DBCBMonitorClick(on); }));
  v->addStretch();
}

// ---------------------------------------------------------------- the about panel

AboutPanel::AboutPanel(data::Program& p, TFormMain& main, QWidget* parent)
    : WorkstationPanelWindow(p, WorkstationPanel::About, ctl::FormPanel3.Name, QSize(210, 476), parent),
      logic_(p, main) {
  const auto& c = ctl::FormPanel3;
  setWindowTitle("O programie");
  // The opener is a replaceable member, so the click can be redirected without starting a browser;
  // when it is empty, a click does nothing.
  OpenUrl = [](const QUrl& url) { return QDesktopServices::openUrl(url); };
  auto* v = new QVBoxLayout(this);
  v->setContentsMargins(8, 10, 8, 10);
  v->setSpacing(4);
  QLabel* title = Label(c.LabelPP, "", this);
  QFont big = title->font();
  big.setBold(true);
  big.setPointSizeF(12);
  title->setFont(big);
  title->setAlignment(Qt::AlignHCenter);
  title->setWordWrap(true);
  v->addWidget(title);
  auto* version = new QHBoxLayout();
  version->addStretch();
  version->addWidget(Plain("wersja", this));
  version->addWidget(Label(c.Numer, "", this));
  version->addStretch();
  v->addLayout(version);
  QLabel* date = Label(c.Data, "", this);
  date->setAlignment(Qt::AlignHCenter);
  v->addWidget(date);
  v->addWidget(Bevel(this));

  // The maker's block.
  auto* maker = new QWidget(this);
  maker->setObjectName("PanelProducent");
  auto* mv = new QVBoxLayout(maker);
  mv->setContentsMargins(0, 0, 0, 0);
  mv->setSpacing(2);
  mv->addWidget(Plain("Producent:", maker, true));
  for (const char* line : {"Pracownia Wodoliniarz", "ul. Wodna 7", "00-001 Warszawa", "", "tel. 22 000 00 00",
                           "tel. kom. 600 000 000", "", "e-mail:", "biuro@wodoliniarz.invalid",
                           "pomoc@wodoliniarz.invalid"})
    mv->addWidget(Plain(QString::fromUtf8(line), maker));
  v->addWidget(maker);
  v->addWidget(Bevel(this));
  v->addWidget(Plain("Strona internetowa:", this, true));
  web_ = Plain("", this);
  web_->setObjectName("Label4");
  web_->setWordWrap(true);
  // A label has no click signal, so the panel watches the label's events itself in eventFilter.
  web_->installEventFilter(this);
  v->addWidget(web_);
  v->addStretch();
}

// The address is worked out from the "Txt9" setting at every call and not kept, so a click follows
// the setting as it is then. An empty string means that no address could be formed.
std::string AboutPanel::SiteAddress() const {
  const std::optional<std::string> url = VersionUrl(edit::ConfigText(p_, "Txt9"), "/");
  return url ? *url : std::string();
}

void AboutPanel::LogicShow() {
  logic_.FormShow();
  const std::string site = SiteAddress();
  // Without a host the label is plain text: nothing to click.
  web_->setText(site.empty() ? QString("brak adresu") : Q(site));
  web_->setCursor(site.empty() ? Qt::ArrowCursor : Qt::PointingHandCursor);
  QFont f = web_->font();
  f.setUnderline(!site.empty());
  web_->setFont(f);
  QPalette pal = web_->palette();
  // Without an address the label takes the panel's own text colour, so it looks like the captions
  // around it.
  pal.setColor(QPalette::WindowText, site.empty() ? palette().color(QPalette::WindowText) : QColor(0, 0, 160));
  web_->setPalette(pal);
}

void AboutPanel::Label4Click() {
  const std::string site = SiteAddress();
  // The event filter stays on the label even when it reads "brak adresu", so a click can arrive
  // with no address to open.
  if (site.empty() || !OpenUrl) return;
  OpenUrl(QUrl(Q(site)));
}

bool AboutPanel::eventFilter(QObject* o, QEvent* e) {
  // Acts on the release of the left button and ends the event there; everything else, including
  // other buttons on the label, takes the normal path.
  if (o == web_ && e->type() == QEvent::MouseButtonRelease &&
      static_cast<QMouseEvent*>(e)->button() == Qt::LeftButton) {
    Label4Click();
    return true;
  }
  return QWidget::eventFilter(o, e);
}

}  // namespace shell::qt
