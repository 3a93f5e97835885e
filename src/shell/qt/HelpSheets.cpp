#include "shell/qt/HelpSheets.h"

#include <QApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QTimer>

#include <algorithm>
#include <exception>

#include "data/ControlNames.h"
#include "data/MainCursorSet.h"
#include "data/Program.h"
#include "platform/tables/Cursor.h"
#include "printing/qt/PrintWindow.h"
#include "sheets/qt/DescriptionsWindow.h"
#include "shell/WindowGroups.h"
#include "shell/qt/HelpCalloutSet.h"
#include "shell/qt/MainWindow.h"

namespace shell::qt {

namespace {

constexpr int kNetwork = 2, kRoute = 3, kSegments = 4, kObjects = 5, kGeology = 6, kPlan = 9, kProfile = 10;

QLabel* NavyLabel(const QString& text, QWidget* parent, const char* name, int px) {
  auto* l = new QLabel(text, parent);
  l->setObjectName(name);
  QFont f = l->font();
  f.setPixelSize(px);
  l->setFont(f);
  QPalette pal = l->palette();
  pal.setColor(QPalette::WindowText, QColor(0, 0, 128));
  l->setPalette(pal);
  return l;
}

int Rows(data::Program& p, tables::Cursor data::TDM::*table) {
  if (!p.DM) return 0;
  tables::Cursor& c = (*p.DM).*table;
  try {
    return c.Active() ? c.RecordCount() : 0;
  } catch (const std::exception&) {
    return 0;  // a table that cannot be counted has no row line to follow
  }
}

// The top of the first grid shown in `w`, in its client area.
int GridTop(QWidget& w) {
  for (QTableView* t : w.findChildren<QTableView*>())
    if (t->isVisibleTo(&w)) return t->mapTo(&w, QPoint(0, 0)).y();
  return 0;
}

}  // namespace

HelpSheets::HelpSheets(MainWindow& main, QWidget* bar, QHBoxLayout* row, std::vector<QWidget*> covers)
    : QObject(&main), main_(main), covers_(std::move(covers)) {
  strip_ = new QWidget(bar);
  strip_->setObjectName("PanelNr");
  // The number over the title: the tool bar keeps its group buttons beside them.
  auto* h = new QGridLayout(strip_);
  h->setContentsMargins(0, 0, 0, 0);
  h->setSpacing(1);
  label_ = NavyLabel("Arkusz nr", strip_, "LabelNr", 17);
  spinner_ = new QSpinBox(strip_);
  spinner_->setObjectName("NrArkusza");
  spinner_->setRange(1, kHelpSheets);
  spinner_->setValue(1);
  spinner_->setStyleSheet("QSpinBox { background: navy; color: yellow; font-size: 16px; }");
  spinner_->setFixedWidth(56);
  title_ = NavyLabel("", strip_, "LabelArkusz", 15);
  h->addWidget(label_, 0, 0);
  h->addWidget(spinner_, 0, 1, Qt::AlignLeft);
  h->addWidget(title_, 1, 0, 1, 3);
  h->setColumnStretch(2, 1);
  strip_->setMinimumWidth(300);
  strip_->hide();
  row->insertWidget(0, strip_);
  // Arrows and typed digits both land here; the guard in ShowHelpSheet stops re-entry.
  connect(spinner_, &QSpinBox::valueChanged, this, [this](int) { ShowHelpSheet(); });
  // The dispatcher's own moves are not the user's. The rest are followed once the event is done:
  // the focus also moves while a window is being destroyed, whose children are half gone.
  connect(qApp, &QApplication::focusChanged, this, [this] {
    if (!laying_) QMetaObject::invokeMethod(this, [this] { Follow(); }, Qt::QueuedConnection);
  });
}

HelpSheets::~HelpSheets() = default;

void HelpSheets::NumberShown(bool on) {
  strip_->setVisible(on);
  spinner_->setVisible(on);
  for (QWidget* w : covers_) w->setVisible(!on);
}

void HelpSheets::Toggle() {
  if (On()) {
    ClosePrintWindow(true);
    callouts_.reset();
    NumberShown(false);
    title_->clear();
    return;
  }
  main_.CloseSettingsPanels();
  callouts_ = std::make_unique<HelpCalloutSet>();
  spinner_->setValue(std::clamp(main_.Form().HelpSheet, 1, kHelpSheets));
  ShowHelpSheet();
}

void HelpSheets::SetSheet(int sheet) {
  main_.Form().HelpSheet = sheet;
  if (On() && sheet >= 1 && sheet <= kHelpSheets && !laying_) spinner_->setValue(sheet);
}

QWidget* HelpSheets::OpenSheetWindow(int group, int page) {
  GroupWindow& w = main_.CreateGroupWindow(LayoutNumberOfGroup(group));
  if (!w.isVisible()) main_.GroupButtonClick(group);
  if (!w.isVisible()) return nullptr;  // the user declined what the sheet needs
  if (page >= 0) {
    if (auto* tabs = w.findChild<QTabWidget*>("PageControl1"); tabs && tabs->currentIndex() != page)
      tabs->setCurrentIndex(page);
    else if (auto* bar = w.findChild<QTabBar*>("TabControl1"); bar && bar->currentIndex() != page)
      bar->setCurrentIndex(page);
  }
  w.raise();
  w.activateWindow();
  return &w;
}

void HelpSheets::ShowHelpSheet() {
  if (!On() || laying_ || main_.Form().Program().Closing) return;
  laying_ = true;
  struct Done {
    bool& f;
    ~Done() { f = false; }
  } done{laying_};
  const int n = spinner_->value();
  main_.Form().HelpSheet = n;
  NumberShown(true);
  data::Program& p = main_.Form().Program();
  HelpSheetContext c;
  QWidget* ref = nullptr;
  auto rowLine = [&](QWidget* w, int rows) {
    c.Width = w->width();
    c.Height = w->height();
    c.RowLine = SheetRowLine(rows, 0, GridTop(*w), w->height());
  };
  // The print settings' panel shows in the main window for sheet 4 alone.
  ClosePrintWindow(n > 4);
  if (n <= 4) {
    if (!main_.DesktopOpen()) {
      if (n == 4) main_.OpenDesktop();
      else NumberShown(false);  // no callouts over a collapsed desktop
    }
    if (n == 4) {
      // The window itself stays hidden; its panel stands under the tool bar.
      QWidget& panel = main_.PrintWindowFor(nullptr).LendPanel(&main_, QPoint(0, MainWindow::kToolBarHeight + 10));
      // A job run from the panel ends its window: the callouts go with the panel.
      connect(&panel, &QObject::destroyed, this, [this] {
        if (On() && callouts_->Target() == &main_ && spinner_->value() == 4) callouts_->Attach(nullptr);
      });
      // Over the main window, so that no text is cut at the panel's edge.
      LayOutOnControls(n, panel, main_, c);
      return;
    }
    // The main window describes itself only while it is the active window.
    if (QApplication::activeWindow() != &main_) return;
    if (main_.DesktopOpen()) {
      LayOutOnControls(n, main_, main_, c);
      return;
    }
    ref = &main_;
    c.Width = main_.width();
    c.Height = main_.height();
  } else if (n <= 7) {
    if ((ref = OpenSheetWindow(kNetwork, n - 5))) rowLine(ref, Rows(p, &data::TDM::Profile));
  } else if (n <= 11) {
    if ((ref = OpenSheetWindow(kRoute, n - 8))) {
      rowLine(ref, Rows(p, &data::TDM::Trasa));
      // The sheet's own state: its boxes on screen follow it later.
      c.RouteTerrain = p.Controls.Checked(ctl::FormTrasa.CBTeren);
      c.RouteSpace = p.Controls.Checked(ctl::FormTrasa.CBPlanXY);
    }
  } else if (n <= 14) {
    if ((ref = OpenSheetWindow(kSegments, n - 12))) rowLine(ref, Rows(p, &data::TDM::Wykopy));
    if (ref && p.DM && p.DM->Profile.Active()) {
      try {
        c.BranchProfile = p.DM->Profile.FieldByName("Profil").AsInteger() != 0;
      } catch (const std::exception&) {
      }
    }
  } else if (n <= 17) {
    if ((ref = OpenSheetWindow(kObjects, n - 15))) {
      c.Width = ref->width();
      c.RowLine = ObjectsRowLine(Rows(p, &data::TDM::Obiekty), GridTop(*ref), ref->height());
      c.ObjectsGroup = p.Controls.ItemIndex(ctl::FormObiekty.RGZakres);
    }
  } else if (n <= 19) {
    if ((ref = OpenSheetWindow(kGeology, n - 18)))
      rowLine(ref, Rows(p, n == 18 ? &data::TDM::Odwierty : &data::TDM::Warstwy));
  } else if (n <= 22) {
    if ((ref = OpenViewSheet(n, c))) {
      LayOutOnControls(n, *ref, *ref, c);
      return;
    }
  } else if (n == 23) {
    if (!main_.Descriptions() || !main_.Descriptions()->isVisible()) main_.ToggleDescriptionsList();
    if ((ref = main_.Descriptions())) {
      ref->raise();
      ref->activateWindow();
      c.Width = ref->width();
      c.RowLine = DescriptionsRowLine(Rows(p, &data::TDM::Opisy), GridTop(*ref), ref->height());
    }
  } else if (OpenConfigWindow) {
    ref = OpenConfigWindow(n);
    if (ref) c.Width = ref->width();
  }
  const THelpCallouts h = HelpSheetLayout(n, c);
  title_->setText(QString::fromStdString(h.Title));
  title_->repaint();
  callouts_->Attach(ref);
  callouts_->LayOut(h, !spinner_->isHidden());
}

QWidget* HelpSheets::OpenViewSheet(int n, HelpSheetContext& c) {
  auto generator = [](QWidget& w, bool down) {
    // The user's button: the view docks or lets go of the panel and sets its own sheet.
    if (auto* b = w.findChild<QPushButton*>("SBGenerator"); b && b->isChecked() != down) b->click();
  };
  GroupWindow& plan = main_.CreateGroupWindow(LayoutNumberOfGroup(kPlan));
  GroupWindow& profile = main_.CreateGroupWindow(LayoutNumberOfGroup(kProfile));
  if (n != 22) {
    GroupWindow& w = n == 20 ? plan : profile;
    c.PlanView = n == 20;
    if (w.isVisible()) generator(w, false);
    return OpenSheetWindow(n == 20 ? kPlan : kProfile, -1);
  }
  if (!plan.isVisible() && !profile.isVisible()) OpenSheetWindow(kProfile, -1);
  // The plan while the user is in it, else the profile, else a plan shown behind another window.
  GroupWindow* w = plan.isVisible() && QApplication::activeWindow() == &plan ? &plan
                   : profile.isVisible()                                     ? &profile
                   : plan.isVisible()                                        ? &plan
                                                                             : nullptr;
  if (!w) return nullptr;
  c.PlanView = w == &plan;
  generator(*w, true);
  w->raise();
  w->activateWindow();
  return w;
}

void HelpSheets::ClosePrintWindow(bool lentOnly) {
  printing::qt::PrintWindow* w = main_.PrintSettings();
  if (!w || (lentOnly && w->isVisible())) return;
  if (callouts_ && (callouts_->Target() == &w->Panel() || callouts_->Target() == w)) callouts_->Attach(nullptr);
  delete w;
}

namespace {

// The part of the first control of that name that `in` shows and no ancestor cuts off (a panel
// scrolled sideways), in the client area of `on`; not shown when nothing of it is in view.
ControlPlace PlaceOf(QWidget& in, QWidget& on, const std::string& name) {
  if (name.empty()) return {};
  for (QWidget* w : in.findChildren<QWidget*>(QString::fromStdString(name))) {
    if (!w->isVisibleTo(&in)) continue;
    QRect seen(w->mapTo(&on, QPoint(0, 0)), w->size());
    for (QWidget* a = w->parentWidget(); a && a != &on; a = a->parentWidget())
      seen &= QRect(a->mapTo(&on, QPoint(0, 0)), a->size());
    seen &= on.rect();
    if (seen.isEmpty()) continue;
    return {seen.x(), seen.y(), seen.width(), seen.height(), true};
  }
  return {};
}

}  // namespace

void HelpSheets::LayOutOnControls(int n, QWidget& controls, QWidget& on, HelpSheetContext c) {
  auto layOut = [this, n, c](QWidget& in, QWidget& over) mutable {
    c.Width = over.width();
    c.Height = over.height();
    const std::array<std::string, kCallouts> names = HelpSheetControls(n, c);
    for (size_t i = 0; i < names.size(); ++i) c.Controls[i] = PlaceOf(in, over, names[i]);
    const THelpCallouts h = HelpSheetLayout(n, c);
    title_->setText(QString::fromStdString(h.Title));
    title_->repaint();
    callouts_->Attach(&over);
    callouts_->LayOut(h, !spinner_->isHidden());
  };
  layOut(controls, on);
  // A panel just docked or shown lays its controls out when the events come: once more then, if
  // the user still looks at this sheet.
  QTimer::singleShot(100, this, [this, n, layOut, in = QPointer<QWidget>(&controls), over = QPointer<QWidget>(&on)]() mutable {
    if (On() && in && over && spinner_->value() == n && callouts_->Target() == over) layOut(*in, *over);
  });
}

// The sheet the active window describes now: a sheet's number by its page, the views', the list's.
int HelpSheets::SheetOfActiveWindow() const {
  QWidget* w = QApplication::activeWindow();
  if (!w) return 0;
  if (w == main_.Descriptions()) return 23;
  auto* g = dynamic_cast<GroupWindow*>(w);
  if (!g) return 0;
  auto page = [g](int base) {
    if (auto* tabs = g->findChild<QTabWidget*>("PageControl1")) return base + tabs->currentIndex();
    if (auto* bar = g->findChild<QTabBar*>("TabControl1")) return base + bar->currentIndex();
    return base;
  };
  switch (GroupOfLayoutNumber(g->Number())) {
    case kNetwork: return page(5);
    case kRoute: {
      const int s = page(8);
      return s <= 11 ? s : 0;  // UWAGI has no sheet of its own
    }
    case kSegments: return page(12);
    case kObjects: return page(15);
    case kGeology: return page(18);
    case kPlan: return main_.Form().HelpSheet == 22 ? 22 : 20;
    case kProfile: return main_.Form().HelpSheet == 22 ? 22 : 21;
    default: return 0;
  }
}

void HelpSheets::Follow() {
  if (!On() || laying_) return;
  QWidget* w = QApplication::activeWindow();
  // A page switched without moving the focus tells us through its tabs.
  if (w) {
    for (QTabWidget* t : w->findChildren<QTabWidget*>("PageControl1"))
      if (std::none_of(watched_.begin(), watched_.end(), [t](const QPointer<QObject>& o) { return o == t; })) {
        watched_.emplace_back(t);
        connect(t, &QTabWidget::currentChanged, this, [this] { Follow(); });
      }
    for (QTabBar* t : w->findChildren<QTabBar*>("TabControl1"))
      if (std::none_of(watched_.begin(), watched_.end(), [t](const QPointer<QObject>& o) { return o == t; })) {
        watched_.emplace_back(t);
        connect(t, &QTabBar::currentChanged, this, [this] { Follow(); });
      }
  }
  const int n = SheetOfActiveWindow();
  if (n > 0 && n != spinner_->value()) spinner_->setValue(n);
}

}  // namespace shell::qt
