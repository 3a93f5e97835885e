#include "shell/qt/HelpSheets.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QGridLayout>
#include <QHeaderView>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QTimer>

#include <algorithm>
#include <ranges>
#include <exception>

#include "data/ControlNames.h"
#include "data/MainCursorSet.h"
#include "data/Program.h"
#include "platform/qt/CursorTableModel.h"
#include "platform/qt/TwinGridView.h"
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
  // The window F1 was pressed in describes itself.
  if (const int own = SheetOfActiveWindow(); own > 0) main_.Form().HelpSheet = own;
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
  // The print settings' panel shows in the main window for sheet 4 alone.
  ClosePrintWindow(n > 4);
  if (n <= 4) {
    if (!main_.DesktopOpen()) {
      if (n == 4) main_.OpenDesktop();
      else NumberShown(false);  // no callouts over a collapsed desktop
    }
    if (n == 4) {
      // The window itself stays hidden; its panel stands under the tool bar, 10 pixels down.
      QWidget& holder = PrintSheetHolder();
      QWidget& panel = main_.PrintWindowFor(nullptr).LendPanel(&holder, QPoint(0, 10));
      // A job run from the panel ends its window: the holder and the callouts on it go too.
      connect(&panel, &QObject::destroyed, &holder, [&holder] { delete &holder; }, Qt::QueuedConnection);
      holder.show();
      holder.raise();
      // Over the whole holder, so that no text is cut at the panel's edge.
      LayOutOnControls(n, panel, holder, c);
      return;
    }
    // The main window describes itself only while it is the active window.
    if (QApplication::activeWindow() != &main_) return;
    if (main_.DesktopOpen()) {
      LayOutOnControls(n, main_, main_, c);
      return;
    }
    ref = &main_;
  } else if (n <= 7) {
    ref = OpenSheetWindow(kNetwork, n - 5);
  } else if (n <= 11) {
    if ((ref = OpenSheetWindow(kRoute, n - 8))) {
      // The sheet's own state: its boxes on screen follow it later.
      c.RouteTerrain = p.Controls.Checked(ctl::FormTrasa.CBTeren);
      c.RouteSpace = p.Controls.Checked(ctl::FormTrasa.CBPlanXY);
    }
  } else if (n <= 14) {
    ref = OpenSheetWindow(kSegments, n - 12);
    if (ref && p.DM && p.DM->Profile.Active()) {
      try {
        c.BranchProfile = p.DM->Profile.FieldByName("Profil").AsInteger() != 0;
      } catch (const std::exception&) {
      }
    }
  } else if (n <= 17) {
    if ((ref = OpenSheetWindow(kObjects, n - 15))) c.ObjectsGroup = p.Controls.ItemIndex(ctl::FormObiekty.RGZakres);
  } else if (n <= 19) {
    ref = OpenSheetWindow(kGeology, n - 18);
  } else if (n <= 22) {
    ref = OpenViewSheet(n, c);
  } else if (n == 23) {
    if (!main_.Descriptions() || !main_.Descriptions()->isVisible()) main_.ToggleDescriptionsList();
    if ((ref = main_.Descriptions())) {
      ref->raise();
      ref->activateWindow();
    }
  } else if (OpenConfigWindow) {
    ref = OpenConfigWindow(n);
  }
  if (ref && !(n <= 3 && ref == &main_)) {
    LayOutOnControls(n, *ref, *ref, c);
    return;
  }
  // Nothing to describe (the user declined the window): the title alone.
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
  if (w && !(lentOnly && w->isVisible())) {
    if (callouts_ && (callouts_->Target() == &w->Panel() || callouts_->Target() == w)) callouts_->Attach(nullptr);
    delete w;
  }
  // The panel went with its window, or is back in the window the user opened: none is lent.
  delete printHolder_.data();
}

bool HelpSheets::eventFilter(QObject* watched, QEvent* e) {
  if (watched == &main_ && printHolder_ && (e->type() == QEvent::Move || e->type() == QEvent::Resize))
    PrintSheetHolder();
  return QObject::eventFilter(watched, e);
}

// The sheets open over the main window stay above it whatever the main window does, so the
// print settings' panel cannot stand in the main window itself: it stands in a borderless
// window of its own laid exactly over the main window's client area under the tool bar, shown
// above every sheet. It follows the main window when that moves.
QWidget& HelpSheets::PrintSheetHolder() {
  if (!printHolder_) {
    printHolder_ = new QWidget(&main_, Qt::Tool | Qt::FramelessWindowHint);
    printHolder_->setObjectName("PrintHelpHolder");
    printHolder_->setAttribute(Qt::WA_ShowWithoutActivating);
    printHolder_->setAutoFillBackground(true);
    main_.installEventFilter(this);
  }
  const QPoint corner = main_.mapToGlobal(QPoint(0, MainWindow::kToolBarHeight));
  printHolder_->setGeometry(QRect(corner, QSize(main_.width(), main_.height() - MainWindow::kToolBarHeight)));
  return *printHolder_;
}

namespace {

// What is left of `w`'s rectangle `r` (in `w`) once every ancestor up to `on` has cut it, in the
// client area of `on`.
QRect Seen(QWidget& w, QRect r, QWidget& on) {
  r.moveTopLeft(w.mapTo(&on, r.topLeft()));
  for (QWidget* a = &w; a && a != &on; a = a->parentWidget()) r &= QRect(a->mapTo(&on, QPoint(0, 0)), a->size());
  return r & on.rect();
}

// A control that a panel scrolling sideways has scrolled out of view: the strip at the panel's
// edge on the control's side, at the control's height, where scrolling brings it in. Empty when
// nothing scrolls it out.
QRect ScrollEdge(QWidget& w, QWidget& on) {
  for (QWidget* a = w.parentWidget(); a && a != &on; a = a->parentWidget()) {
    auto* area = qobject_cast<QAbstractScrollArea*>(a);
    if (!area) continue;
    QWidget& port = *area->viewport();
    const QRect shown = Seen(port, port.rect(), on);
    const QRect r(w.mapTo(&on, QPoint(0, 0)), w.size());
    const int top = std::max(r.top(), shown.top()), bottom = std::min(r.bottom(), shown.bottom());
    if (shown.isEmpty() || top > bottom) return {};
    if (r.right() < shown.left()) return QRect(shown.left(), top, kMarkerSize, bottom - top + 1);
    if (r.left() > shown.right()) return QRect(shown.right() + 1 - kMarkerSize, top, kMarkerSize, bottom - top + 1);
    return {};
  }
  return {};
}

// The column `key` of a grid: the field it shows, its title's first line, or "#" and its model
// column.
bool IsColumn(QTableView& grid, int column, const QString& key) {
  if (key.startsWith('#')) return key.mid(1).toInt() == column;
  if (auto* g = dynamic_cast<qtgrid::CursorGridView*>(&grid)) {
    qtgrid::CursorTableModel& m = g->Model();
    if (QString::fromStdString(m.Columns()[static_cast<size_t>(column)].fieldName) == key) return true;
    const int field = m.FieldOf(column);
    if (field >= 0 && field < m.Cursor().FieldCount() && QString::fromStdString(m.Cursor().Fields(field).Name()) == key)
      return true;
  }
  const QString title = grid.model()->headerData(column, Qt::Horizontal).toString();
  return title.section('\n', 0, 0).trimmed() == key;
}

// A grid's column as the grid shows it, with the line under its last row.
ControlPlace ColumnPlace(QTableView& grid, const QString& key, QWidget& on) {
  QAbstractItemModel* m = grid.model();
  if (!m) return {};
  for (int col = 0; col < m->columnCount(); ++col) {
    if (grid.isColumnHidden(col) || !IsColumn(grid, col, key)) continue;
    QWidget& port = *grid.viewport();
    const QRect seen = Seen(port, QRect(grid.columnViewportPosition(col), 0, grid.columnWidth(col), port.height()), on);
    if (seen.isEmpty()) return {};
    int rows = m->rowCount();
    int below = 0;  // the line under the last row, in the viewport
    int rowHeight = grid.verticalHeader()->defaultSectionSize();
    if (rows > 0) {
      below = grid.rowViewportPosition(rows - 1) + grid.rowHeight(rows - 1);
      rowHeight = grid.rowHeight(rows - 1);
    }
    const int top = port.mapTo(&on, QPoint(0, 0)).y();
    // The marker whole inside the column: an empty table's first row, a long table's last line
    // the grid shows.
    const int line = std::clamp(top + below, seen.top() + kMarkerSize / 2,
                                std::max(seen.top() + kMarkerSize / 2, seen.bottom() - kMarkerSize / 2));
    return {seen.x(), seen.y(), seen.width(), seen.height(), true, line, rowHeight};
  }
  return {};
}

// The part of the first control of that name that `in` shows and no ancestor cuts off (a panel
// scrolled sideways), in the client area of `on`; not shown when nothing of it is in view. A name
// "grid|column" is that column of the grid.
ControlPlace PlaceOf(QWidget& in, QWidget& on, const std::string& name) {
  if (name.empty()) return {};
  const QString full = QString::fromStdString(name);
  const QString object = full.section('|', 0, 0);
  for (QWidget* w : in.findChildren<QWidget*>(object)) {
    if (!w->isVisibleTo(&in)) continue;
    if (full.contains('|')) {
      if (auto* grid = qobject_cast<QTableView*>(w))
        if (const ControlPlace at = ColumnPlace(*grid, full.section('|', 1), on); at.Shown) return at;
      continue;
    }
    QRect seen = Seen(*w, w->rect(), on);
    if (seen.isEmpty()) seen = ScrollEdge(*w, on);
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
    // The texts' sizes, so that none is laid over another or out of the window.
    c.TextHeight = 0;
    for (const THelpCallouts first = HelpSheetLayout(n, c); int i : std::views::iota(0, kCallouts)) {
      const QSize size = callouts_->SizeOf(i, first.Texts[static_cast<size_t>(i)]);
      c.TextWidth[static_cast<size_t>(i)] = size.width();
      c.TextHeight = std::max(c.TextHeight, size.height());
    }
    const THelpCallouts h = HelpSheetLayout(n, c);
    title_->setText(QString::fromStdString(h.Title));
    title_->repaint();
    callouts_->Attach(&over);
    callouts_->LayOut(h, !spinner_->isHidden());
  };
  layOut(controls, on);
  // Only the last layout is repeated: an earlier one knows an earlier state of its window.
  auto again = [this, n, layOut, in = QPointer<QWidget>(&controls), over = QPointer<QWidget>(&on),
                generation = ++layouts_]() mutable {
    if (On() && !laying_ && generation == layouts_ && in && over && spinner_->value() == n &&
        callouts_->Target() == over)
      layOut(*in, *over);
  };
  // A panel just docked or shown lays its controls out when the events come: once more then, if
  // the user still looks at this sheet.
  QTimer::singleShot(100, this, again);
  // Callouts on a grid's columns follow its rows as they come and go (a list built after it
  // shows, a row typed), once the grid has laid them out.
  for (QMetaObject::Connection& k : rowWatch_) disconnect(k);
  rowWatch_.clear();
  std::vector<QAbstractItemModel*> models;
  for (const std::string& name : HelpSheetControls(n, c)) {
    const size_t bar = name.find('|');
    if (bar == std::string::npos) continue;
    for (QTableView* t : controls.findChildren<QTableView*>(QString::fromStdString(name.substr(0, bar))))
      if (QAbstractItemModel* m = t->model(); m && std::find(models.begin(), models.end(), m) == models.end())
        models.push_back(m);
  }
  auto follow = [this, again]() mutable { QTimer::singleShot(0, this, again); };
  for (QAbstractItemModel* m : models) {
    rowWatch_.push_back(connect(m, &QAbstractItemModel::rowsInserted, this, follow));
    rowWatch_.push_back(connect(m, &QAbstractItemModel::rowsRemoved, this, follow));
    rowWatch_.push_back(connect(m, &QAbstractItemModel::modelReset, this, follow));
  }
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
