#include "data/ControlNames.h"
#include "shell/qt/MainWindow.h"
#include "shell/qt/HelpSheets.h"
#include "shell/sheetwindow/qt/MapImportPanel.h"
#include "shell/qt/QuickHelpPanel.h"
#include "shell/qt/TrainingWindow.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QWheelEvent>
#include <QTabBar>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QFrame>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QHideEvent>
#include <QLabel>
#include <QMenu>
#include <QProcess>
#include <QPushButton>
#include <QScreen>
#include <QShortcut>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTabWidget>
#include <QUrl>
#include <QVBoxLayout>

#include <algorithm>
#include <span>
#include <utility>

#include "sheets/ObjectTypePickers.h"
#include "sheets/ObjectsSheetRules.h"
#include "shell/DefaultOptions.h"
#include "shell/FileCommands.h"
#include "data/MainCursorSet.h"
#include "data/Program.h"
#include "data/RowFields.h"
#include "data/SettingsModules.h"
#include "platform/qt/ElidedLabel.h"
#include "platform/qt/SheetFont.h"
#include "platform/tables/Cursor.h"
#include "sheets/qt/NetworkSheetWindow.h"
#include "sheets/qt/NumericImportWindow.h"
#include "shell/SingleInstance.h"
#include "shell/qt/ConfigWindows.h"
#include "shell/qt/FolderSettingsWindow.h"
#include "shell/qt/ProjectGridPanel.h"
#include "shell/qt/TextConfigWindow.h"
#include "shell/qt/WorkModePanel.h"
#include "shell/qt/WorkstationPanels.h"
#include "shell/qt/GeneratorPanel.h"
#include "sheets/qt/ObjectTypeMenus.h"
#include "shell/qt/RouteChangeReportWindow.h"
#include "shell/ProjectCheckNavigation.h"
#include "shell/ProjectCommands.h"
#include "statements/qt/ProjectCheckWindow.h"
#include "sheets/SheetCommands.h"
#include "sheets/qt/RouteSheetWindow.h"
#include "sheets/qt/ObjectsSheetWindow.h"
#include "sheets/qt/ObjectTypeMenus.h"
#include "shell/qt/QtShell.h"
#include "shell/qt/ScreenFit.h"
#include "shell/qt/ServiceReport.h"
#include "shell/sheetwindow/qt/PlanMapControls.h"
#include "shell/sheetwindow/qt/SheetViewPanel.h"
#include "shell/sheetwindow/qt/SheetWindow.h"
#include "shell/sheetwindow/PlanDxfMap.h"
#include "map/DxfMapInstall.h"
#include "shell/qt/ToolMenus.h"
#include "sheets/qt/DescriptionsWindow.h"
#include "statements/NodeList.h"
#include "statements/StatementDriver.h"
#include "statements/qt/EarthworksWindow.h"
#include "statements/qt/MaterialBalanceWindow.h"
#include "statements/qt/NodeListWindow.h"
#include "statements/qt/WellElementsWindow.h"
#include "platform/tables/Database.h"
#include "platform/ui/ShellServices.h"
#include "printing/PrintJob.h"
#include "printing/TextExport.h"
#include "printing/qt/PrintWindow.h"
#include "printing/qt/QtPrintCanvas.h"
#include "shell/qt/VersionFetcher.h"
#include "view/qt/SheetPane.h"
#include "shell/qt/DesktopLinks.h"
#include "shell/qt/DesktopSummary.h"
#include "drawing/PlanDriver.h"
#include "drawing/ProfileDriver.h"
#include "data/DrawingConfig.h"
#include "editor/EditorPanel.h"
#include "editor/qt/SheetEditor.h"
#include "sheets/qt/SegmentsSheetWindow.h"
#include "sheets/qt/GeologySheetWindow.h"

namespace shell::qt {

namespace field = data::field;

namespace {

QString Q(std::string_view s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }

QString HintOf(const char* button) {
  for (const ButtonHint& h : MainButtonHints())
    if (std::string_view(h.Button) == button) return QString::fromUtf8(h.Hint);
  return {};
}

// The segments sheet with what the main window does around it.
// A sheet's window caption: the group's word with the project and profile facts.
std::string GroupCaption(data::Program& p, std::string_view word) {
  return p.Hooks.FormatGroupCaption ? p.Hooks.FormatGroupCaption(word) : std::string(word);
}

QWidget* NewSegmentsSheet(data::Program& p, MainWindow& main, const sheets::SheetShellLink& link) {
  TFormMain& f = main.Form();
  auto* sheet = new sheets::qt::SegmentsSheetWindow(p, link);
  sheets::TSegmentsSheetServices& s = sheet->Form().Services;
  s.ShowAutoValues = [&f] { return f.ShowAutoValues; };
  s.SetDeferRecalc = [&f](bool on) { f.DeferRecalc = on; };
  s.SetLevelPrecision = [&f](int decimals, int rounding) {
    f.LevelDecimals = decimals;
    f.LevelRoundingFactor = rounding;
  };
  s.ToggleSidewaysCursor = [&p](int sheetNumber) { sheets::ToggleSidewaysCursor(p, sheetNumber); };
  // An empty catalogue is filled in its editor: the descriptions window's ODCINKI tab (help sheet
  // 35 describes it), with the default sets shown to take the sizes from.
  s.OpenCatalogueEditor = [&main] {
    QWidget* w = main.ShowConfigSheet(35);
    if (auto* sets = w ? w->findChild<QCheckBox*>("CBZestaw") : nullptr; sets && !sets->isChecked()) sets->click();
  };
  return sheet;
}

// The objects sheet with the main window's part: the sideways cursor, the type pickers' popups and
// the route or segments sheet focused on a kind change (left unset: the profile view's scale and
// visibility, which have no view yet).
QWidget* NewObjectsSheet(data::Program& p, MainWindow& main, sheets::SheetShellLink& link) {
  auto* sheet = new sheets::qt::ObjectsSheetWindow(p, link);
  sheets::objects::ObjectsSheetLinks& s = sheet->Sheet().Links;
  s.ToggleSidewaysCursor = [&p](int group) { sheets::ToggleSidewaysCursor(p, group); };
  s.FocusRouteOrSegmentsSheet = [] {
    for (const char* name : {"FormTrasa", "FormOdcinki"})
      for (QWidget* t : QApplication::topLevelWidgets())
        if (t->objectName() == name && t->isVisible()) {
          t->raise();
          t->activateWindow();
          return;
        }
  };
  s.PopupPicker = [sheet, &main](std::string_view name) {
    for (sheets::TypeFamily family : {sheets::TypeFamily::Utility, sheets::TypeFamily::Node, sheets::TypeFamily::Element}) {
      if (sheets::PickerMenuName(family) != name) continue;
      QMenu* menu = sheets::qt::BuildObjectTypeMenu(family, sheet);
      menu->setAttribute(Qt::WA_DeleteOnClose);
      const QWidget* w = sheet->window();
      menu->popup(QPoint(w->x() + 450, w->y() + main.Placement().UpperTop()));
    }
  };
  return sheet;
}

// The boreholes and layers sheet with what the main window does around it. No drawing
// configuration store exists yet: its option stores stay unset.
QWidget* NewGeologySheet(data::Program& p, MainWindow& main, sheets::SheetShellLink& shell) {
  auto* sheet = new sheets::qt::GeologySheetWindow(p, shell);
  sheets::geology::GeologySheetLinks& l = sheet->Form().Links;
  l.ToggleSidewaysCursor = [&p](int group) { sheets::ToggleSidewaysCursor(p, group); };
  using W = sheets::geology::SheetWindow;
  auto windowOf = [](W w) -> QWidget* {
    static const std::pair<W, const char*> names[] = {{W::PlanView, "PlanView"},         {W::ProfileView, "ProfileView"},
                                                      {W::NetworkSheet, "FormSiec"},     {W::RouteSheet, "FormTrasa"},
                                                      {W::SegmentsSheet, "FormOdcinki"}, {W::ObjectsSheet, "FormObiekty"}};
    for (const auto& [which, name] : names)
      if (which == w)
        for (QWidget* t : QApplication::topLevelWidgets())
          if (t->objectName() == name) return t;
    return nullptr;
  };
  l.WindowVisible = [windowOf](W w) {
    QWidget* t = windowOf(w);
    return t && t->isVisible();
  };
  l.FocusWindow = [windowOf](W w) {
    if (QWidget* t = windowOf(w)) {
      t->raise();
      t->activateWindow();
    }
  };
  l.CloseSheet = [sheet] { sheet->window()->hide(); };
  l.OpenObjectsGroup = [&main] { main.GroupButtonClick(kGroupObjects); };
  return sheet;
}

}  // namespace

// ---------------------------------------------------------------- group windows

namespace {
// A window of the main window for the window system (its transient parent), which keeps it over
// the main window. A dialog by kind only: a tool window would take the main window's own keys
// too, so that a key both bind would fire in neither; a plain window gets no transient parent.
// The views may be maximised.
Qt::WindowFlags GroupWindowFlags(int number) {
  const Qt::WindowFlags flags = Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
  return IsGroupView(GroupOfLayoutNumber(number)) ? flags | Qt::WindowMaximizeButtonHint : flags;
}
}  // namespace

GroupWindow::GroupWindow(int number, const QString& name, const QString& caption, QWidget* main)
    : QWidget(main, GroupWindowFlags(number)), number_(number) {
  setObjectName(name);
  setWindowTitle(caption);
  setProperty("programWindow", true);
  auto* v = new QVBoxLayout(this);
  v->setContentsMargins(0, 0, 0, 0);
  resize(MainWindow::kWidth, 332);
}

// The sheet or view fills the window; its button named "SBTop" is the window's "Rozwiń" button.
void GroupWindow::SetContent(QWidget* content) {
  content->setParent(this);
  static_cast<QVBoxLayout*>(layout())->addWidget(content, 1);
  if (auto* own = content->findChild<QPushButton*>("SBTop")) {
    top_ = own;
    connect(own, &QPushButton::clicked, this, [this] { ToggleExpanded(); });
  }
}

// The place of the frame (where Move puts it back) and the size of the client area (what Resize
// sets): stored and restored, the window stands where it stood.
WindowRect GroupWindow::Geometry() const {
  const QRect f = frameGeometry();
  return {f.left(), f.top(), width(), height()};
}

void GroupWindow::Move(int left, int top) {
  move(left, top);
  if (isVisible()) FitFrameOnScreen(*this);
}

void GroupWindow::showEvent(QShowEvent* e) {
  QWidget::showEvent(e);
  FitFrameOnScreen(*this);
}
void GroupWindow::Resize(int width, int height) { resize(width, height); }

void GroupWindow::hideEvent(QHideEvent* e) {
  QWidget::hideEvent(e);
  if (!e->spontaneous() && Hidden) Hidden(*this);
}

void GroupWindow::changeEvent(QEvent* e) {
  QWidget::changeEvent(e);
  if (e->type() == QEvent::ActivationChange && isActiveWindow() && Activated) Activated(*this);
}

void GroupWindow::SetExpanded(bool expanded) {
  expanded_ = expanded;
  if (top_) top_->setText(QString::fromUtf8(expanded_ ? sheets::kCollapseCaption : sheets::kExpandCaption));
}

void GroupWindow::ToggleExpanded() {
  SetExpanded(!expanded_);
  if (!expanded_) {
    resize(width(), standardHeight_);
  } else if (QScreen* s = screen()) {
    // The frame ends at the bottom of the screen's free area.
    const int border = frameGeometry().height() - height();
    resize(width(), ExpandedHeight(frameGeometry().top(), s->availableGeometry().bottom() + 1, border));
  }
}

void GroupWindow::ClickTop() {
  if (top_) top_->click();
}

void GroupWindow::OpenByGroupButton() {
  if (Open) Open(*this);
  else show();
  if (maximiseOnShow_) {
    maximiseOnShow_ = false;
    showMaximized();
  }
}

// ---------------------------------------------------------------- main window

// A group window: its group (which gives its layout number and caption), its tool bar button, its
// object name and the member that makes its content. In the order of the buttons and of the layout
// store's window numbers.
struct MainWindow::GroupWindowKind {
  int group;
  const char* button;
  std::string_view name;
  QWidget* (MainWindow::*content)();
};

std::span<const MainWindow::GroupWindowKind> MainWindow::GroupWindowKinds() {
  static const GroupWindowKind kinds[] = {
      {kGroupNetwork, "SBSiec", ctl::FormSiec.Name, &MainWindow::MakeNetworkSheet},
      {kGroupRoute, "SBTrasa", ctl::FormTrasa.Name, &MainWindow::MakeRouteSheet},
      {kGroupSegments, "SBOdcinki", ctl::FormOdcinki.Name, &MainWindow::MakeSegmentsSheet},
      {kGroupObjects, "SBObiekty", ctl::FormObiekty.Name, &MainWindow::MakeObjectsSheet},
      {kGroupBoreholes, "SBGeologia", ctl::FormGeologia.Name, &MainWindow::MakeGeologySheet},
      {kGroupPlan, "SBPlan", ctl::PlanView.Name, &MainWindow::MakePlanView},
      {kGroupProfile, "SBProfil", ctl::ProfileView.Name, &MainWindow::MakeProfileView},
  };
  return kinds;
}

MainWindow::MainWindow(data::Program& program, QtShell& shell)
    : p_(program), shell_(shell), form_(program, *this), fetcher_(new VersionFetcher(this)) {
  setObjectName("FormMain");
  setProperty("programWindow", true);
  setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                 Qt::WindowCloseButtonHint);
  setAttribute(Qt::WA_QuitOnClose, false);
  if (const QScreen* s = QGuiApplication::primaryScreen()) placement_ = WindowPlacement(kToolBarHeight, s->geometry().height());

  for (MainTimer t : {MainTimer::Start, MainTimer::Reminder, MainTimer::Autosave, MainTimer::Close}) {
    auto* timer = new QTimer(this);
    timer->setSingleShot(t == MainTimer::Start || t == MainTimer::Close);
    timers_[t] = timer;
  }
  connect(timers_[MainTimer::Start], &QTimer::timeout, this, [this] {
    struct Finished {
      MainWindow& w;
      ~Finished() {
        w.startFinished_ = true;
        // A message that came while the start ran is carried out now, when it can close cleanly.
        if (const int m = std::exchange(w.pendingMessage_, 0)) QTimer::singleShot(0, &w, [&w = w, m] { w.HandleInstanceMessage(m); });
        emit w.StartSequenceEnded();
      }
    } finished{*this};
    form_.OnStartTick();
  });
  connect(timers_[MainTimer::Reminder], &QTimer::timeout, this, [this] { form_.OnReminderTick(); });
  connect(timers_[MainTimer::Autosave], &QTimer::timeout, this, [this] { form_.OnAutosaveTick(); });
  connect(timers_[MainTimer::Close], &QTimer::timeout, this, [this] { form_.OnCloseTimer(); });
  handOverTimer_ = new QTimer(this);
  handOverTimer_->setInterval(100);
  connect(handOverTimer_, &QTimer::timeout, this, [this] { OpenHandedOverFiles(); });

  // ---- tool bar
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  outer->setSpacing(0);
  auto* bar = new QFrame(this);
  bar->setObjectName("ToolBar");
  bar->setFixedHeight(kToolBarHeight);
  bar->setFrameStyle(QFrame::Panel | QFrame::Raised);
  auto* row = new QHBoxLayout(bar);
  row->setContentsMargins(6, 4, 6, 4);
  auto addButton = [&](const char* name, const QString& text) {
    auto* b = new QPushButton(text, bar);
    b->setObjectName(name);
    b->setToolTip(HintOf(name));
    b->setMinimumHeight(40);
    // The whole caption stays readable when the bar is full.
    b->setMinimumWidth(b->fontMetrics().horizontalAdvance(text) + 14);
    row->addWidget(b);
    return b;
  };
  for (const MenuButton& m : ToolMenuButtons()) menuButtons_[m.Menu] = addButton(m.Name, QString::fromUtf8(m.Caption));
  {
    // While help is on, "Arkusz nr" with its spinner and title stands where the command buttons do.
    std::vector<QWidget*> covers;
    for (auto& [menu, button] : menuButtons_) covers.push_back(button);
    help_ = new HelpSheets(*this, bar, row, std::move(covers));
    help_->OpenConfigWindow = [this](int sheet) { return ShowConfigSheet(sheet); };
  }
  QPushButton* pulpit = pulpit_ = addButton("SBPulpit", "Pulpit");
  pulpit->setCheckable(true);
  pulpit->setChecked(true);
  connect(pulpit, &QPushButton::clicked, this, [this] {
    if (desktopOpen_) CollapseDesktop();
    else OpenDesktop();
  });
  row->addSpacing(12);
  for (const GroupWindowKind& g : GroupWindowKinds()) {
    const int group = g.group;
    QPushButton* b = addButton(g.button, QString::fromUtf8(GroupName(group)));
    b->setCheckable(true);
    b->setToolTip(Q(GroupButtonHint(group, HintState::Initial)));
    groupButtons_[LayoutNumberOfGroup(group)] = b;
    connect(b, &QPushButton::clicked, this, [this, group] { GroupButtonClick(group); });
    // The button's key reaches it from every window of the program.
    auto* key = new QShortcut(QKeySequence(QString::fromLatin1(GroupKey(group))), this);
    key->setContext(Qt::ApplicationShortcut);
    connect(key, &QShortcut::activated, this, [this, group] { GroupButtonClick(group, GroupPress::Key); });
  }
  // The generator settings standing on their own; the sheet windows dock them by their own button.
  QPushButton* generator = addButton("SBGenerator", "Generator");
  generator->setToolTip("Ustawienia generatora rysunku");
  help_->Cover(generator);
  connect(generator, &QPushButton::clicked, this, [this] { GeneratorPanelWindow().ShowUndocked(); });
  row->addStretch();
  repair_ = addButton("SBKopiaBazy", "Regeneracja plików bazy danych");
  repair_->hide();
  connect(repair_, &QPushButton::clicked, this, [this] { form_.RepairWorkDatabase(); });
  busy_ = new QFrame(bar);
  busy_->setObjectName("PanelOpen");
  busy_->setFixedSize(82, 18);
  busy_->setAutoFillBackground(true);
  {
    QPalette pal = busy_->palette();
    pal.setColor(QPalette::Window, Qt::red);
    busy_->setPalette(pal);
    auto* l = new QLabel("PROJEKT", busy_);
    l->setAlignment(Qt::AlignCenter);
    l->setGeometry(0, 0, 82, 18);
    QPalette white = l->palette();
    white.setColor(QPalette::WindowText, Qt::white);
    l->setPalette(white);
  }
  {
    // The whole panel takes the click that clears a busy state left behind.
    auto* click = new QPushButton(busy_);
    click->setObjectName("PanelOpenClick");
    click->setFlat(true);
    click->setStyleSheet("background: transparent; border: none;");
    click->setGeometry(0, 0, 82, 18);
    connect(click, &QPushButton::clicked, this, [this] { commands_.BusyPanelClick(); });
  }
  busy_->hide();
  row->addWidget(busy_);
  outer->addWidget(bar);

  // ---- desktop
  desktop_ = new QWidget(this);
  desktop_->setObjectName("Desktop");
  auto* dv = new QVBoxLayout(desktop_);
  auto* fileRow = new QHBoxLayout();
  auto* fileBox = new QFrame(desktop_);
  fileBox->setFrameStyle(QFrame::StyledPanel);
  auto* fv = new QVBoxLayout(fileBox);
  QFont big = font();
  big.setPointSize(big.pointSize() + 4);
  big.setBold(true);
  // A long name or folder leaves the summary beside them its room.
  fileTitle_ = new ui::qt::ElidedLabel(Qt::ElideRight, fileBox);
  fileTitle_->setObjectName("LabelPlik");
  fileTitle_->setFont(big);
  fileState_ = new QLabel(fileBox);
  fileState_->setObjectName("LabelStan");
  fileFolder_ = new ui::qt::ElidedLabel(Qt::ElideMiddle, fileBox);
  fileFolder_->setObjectName("LabelFolder");
  fv->addWidget(fileTitle_);
  fv->addWidget(fileState_);
  fv->addWidget(fileFolder_);
  fileRow->addWidget(fileBox, 1);
  fileRow->addWidget(new DesktopSummary(p_, desktop_), 2);
  auto* version = new QLabel(desktop_);
  version->setObjectName("Label7");
  version->setAlignment(Qt::AlignRight | Qt::AlignTop);
  fileRow->addWidget(version);
  fileRow->addWidget(new DesktopLinks(form_, commands_, menus_, desktop_));
  dv->addLayout(fileRow);

  desktopPages_ = new QStackedWidget(desktop_);
  auto* group = new QFrame(desktopPages_);
  group->setObjectName("GroupBox0");
  auto* gv = new QVBoxLayout(group);
  gv->setContentsMargins(4, 2, 4, 2);  // the work modes take the desktop's height to its last line
  gv->addWidget(new QLabel("Projekty", group));
  projects_ = new ProjectGridPanel(p_, form_, group);
  gv->addWidget(projects_);
  gv->addWidget(new WorkModePanel(p_, form_, group));
  desktopPages_->addWidget(group);
  auto* status = new QWidget(desktopPages_);
  auto* sv = new QVBoxLayout(status);
  status1_ = new QLabel(status);
  status2_ = new QLabel(status);
  for (QLabel* l : {status1_, status2_}) {
    l->setAlignment(Qt::AlignCenter);
    l->setFont(big);
    sv->addWidget(l);
  }
  desktopPages_->addWidget(status);
  dv->addWidget(desktopPages_, 1);
  outer->addWidget(desktop_, 1);

  setFixedSize(kWidth, kToolBarHeight + kDesktopHeight);
  shell_.SetMainWindow(this);
  shell_.DesktopOpen = [this] { return desktopOpen_; };
  shell_.AfterBox = [this] { form_.ShowPendingVersionNotices(); };
  connect(qApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState s) {
    if (!form_.ActivationHooksOn || closed_) return;
    if (s == Qt::ApplicationActive) form_.RefreshConfigTables();
    else if (s == Qt::ApplicationInactive) form_.PostEditsOnDeactivate();
  });

  BindCommandKeys();
  InstallToolMenus();
  InstallSheetShell();

  form_.FormCreate();
  // The file commands close the windows before a read and reopen those that were open after it.
  p_.Hooks.CloseGroupWindows = [this](int except) { CloseGroupWindowsExcept(except); };
  p_.Hooks.ReopenGroupWindows = [this] { ReopenGroupWindows(form_.ClosedWindows); };
  // The numeric import window, made on first use and kept.
  p_.Hooks.ShowNumericImport = [this] {
    auto* w = findChild<sheets::numeric::NumericImportWindow*>("FormGeoXY");
    if (!w) {
      sheets::numeric::ImportFormLinks links;
      links.RoutesFolder = [this] { return form_.RoutesFolder; };
      // A template's profiles are appended by the program, whether the network sheet is open or not.
      links.Files.AppendProfile = [this](std::string_view id, std::string_view pkt) {
        return sheets::network::AppendProfile(p_, id, pkt);
      };
      w = new sheets::numeric::NumericImportWindow(p_, std::move(links), this);
    }
    w->ShowCentred();
  };
  InstallReportAndFolderWindows();
  InstallProjectCheck();
  InstallTextConfigWindow(*this, p_);
  version->setText(Q(p_.Controls.Text(ctl::FormMain.Label7)));
  setWindowTitle(Q(form_.ProgramTitle));
}

// The command set's keys (the group buttons bind their own above). A command whose window comes
// later keeps its key disabled, so the key still reaches whatever has the focus.
void MainWindow::BindCommandKeys() {
  commands_.ShowPrintWindow = [this](int output) { ShowPrintWindow(output); };
  configWindows_ = new ConfigWindows(p_, *this);
  configWindows_->ActiveGroup = &form_.ActiveGroup;
  configWindows_->PreviousGroup = &form_.PreviousGroup;
  configWindows_->CloseOtherWindows = [this](int except) {
    for (QWidget* w : std::initializer_list<QWidget*>{earthworks_, balance_, nodeList_, wellElements_})
      if (w && w->isVisible()) w->hide();
    if (auto* t = findChild<TextConfigWindow*>("FormTxt", Qt::FindDirectChildrenOnly);
        t && t->isVisible() && except != kTextConfigGroup)
      t->close();
    if (descriptions_ && descriptions_->isVisible() && except != sheets::kDescriptionsGroup) descriptions_->close();
  };
  commands_.ToggleConfigWindow = [this](MainCommand c) { configWindows_->Toggle(c); };
  sheetShell_.CloseConfigWindows = [this](int except) { configWindows_->CloseConfigWindows(except); };
  commands_.ToggleHelpCallouts = [this] { help_->Toggle(); };
  commands_.ToggleQuickHelp = [this] { ToggleQuickHelp(); };
  commands_.ToggleTraining = [this] { Training().Toggle(false); };
  // Only the open desktop's list: the configuration keys and Alt+P leave a folded desktop folded.
  commands_.FocusProjectGrid = [this] {
    if (desktopOpen_ && !DesktopStatusShown()) projects_->Grid()->setFocus();
  };
  for (const MainCommandEntry& e : MainCommandTable()) {
    if (e.Owner != KeyOwner::Commands || !*e.Key) continue;
    auto* key = new QShortcut(QKeySequence(QString::fromLatin1(e.Key)), this);
    key->setObjectName(QString::fromLatin1(e.Item));
    key->setContext(e.Scope == KeyScope::Program ? Qt::ApplicationShortcut : Qt::WindowShortcut);
    key->setEnabled(e.Available);
    connect(key, &QShortcut::activated, this, [this, c = e.Command] { commands_.Run(c); });
  }
}

// The popups of the tool bar's buttons; Alt+M pops up "Pliki".
void MainWindow::InstallToolMenus() {
  menus_.ProgramFolder = QCoreApplication::applicationDirPath().toStdString();
  menus_.ToggleFolderSettings = [this] { ToggleFolderSettings(); };
  menus_.FocusProjectGrid = commands_.FocusProjectGrid;
  menus_.ShowWorkstationPanel = [this](int panel) {
    switch (static_cast<WorkstationPanel>(panel)) {
      case WorkstationPanel::Settings: ShowSettingsPanel(); break;
      case WorkstationPanel::Placement: ShowPlacementPanel(); break;
      case WorkstationPanel::About: ShowAboutPanel(); break;
    }
  };
  menus_.OpenManualsFolder = [](const std::filesystem::path& data) { return OpenManualsFolder(data); };
  menus_.OpenWebPage = [](const std::string& url) { return QDesktopServices::openUrl(QUrl(QString::fromStdString(url))); };
  menus_.StartProgram = [](const std::filesystem::path& program, const std::vector<std::string>& args) {
    QStringList list;
    for (const std::string& a : args) list << QString::fromStdString(a);
    return QProcess::startDetached(QString::fromStdString(program.string()), list);
  };
  menus_.ToggleDescriptionsList = [this] { ToggleDescriptionsList(); };
  menus_.ToggleKeyboardHelp = [this] {
    if (quickHelp_ && quickHelp_->isVisible()) {
      quickHelp_->close();
      return;
    }
    ToggleQuickHelp();
    QTimer::singleShot(200, this, [this] {
      if (quickHelp_ && !quickHelp_->KeysShown()) quickHelp_->ToggleKeys();
    });
  };
  menus_.ToggleTraining = [this](bool demoList) { Training().Toggle(demoList); };
  statements::StatementState(p_).Window(statements::TStatementKind::Earthworks).Show = [this] { ShowEarthworks(); };
  statements::StatementState(p_).Window(statements::TStatementKind::Balance).Show = [this] { ShowMaterialBalance(); };
  statements::StatementState(p_).Window(statements::TStatementKind::NodeList).Show = [this] { ShowNodeList(); };
  statements::StatementState(p_).Window(statements::TStatementKind::WellElements).Show = [this] {
    ShowWellElements();
  };
  toolMenus_ = new ToolMenus(menus_, this);
  for (auto& [menu, button] : menuButtons_) {
    connect(button, &QPushButton::clicked, this, [this, m = menu, b = button] {
      CloseSettingsPanels();
      HideDesktopStatus();
      toolMenus_->PopupUnder(m, b);
    });
  }
  commands_.PopupFilesMenu = [this] { menuButtons_.at(ToolMenu::Files)->click(); };
  // A closing popup hands the activation back to the main window: that is not the user coming
  // back to it, and must not close the panel the popup's item has just opened.
  for (const MenuButton& b : ToolMenuButtons())
    connect(toolMenus_->Menu(b.Menu), &QMenu::aboutToHide, this, [this] {
      popupClosing_ = true;
      QTimer::singleShot(300, this, [this] { popupClosing_ = false; });
    });
}

MainWindow::~MainWindow() {
  p_.RemoveListener(this);
  // The descriptions window gives the sheet windows their keys back as it goes: it goes while they
  // stand.
  delete findChild<TextConfigWindow*>("FormTxt", Qt::FindDirectChildrenOnly);
  shell_.SetMainWindow(nullptr);
  shell_.DesktopOpen = nullptr;
  shell_.AfterBox = nullptr;
}

GeneratorPanel& MainWindow::GeneratorPanelWindow() {
  if (generator_) return *generator_;
  auto* panel = new GeneratorPanel(p_, this);
  generator_ = panel;
  // "< F4 >" runs the commands of the keys, with their minimising afterwards.
  panel->Logic().RunF4 = [this] { form_.F41Click(); };
  panel->Logic().RunCtrlF4 = [this] { form_.CF41Click(); };
  panel->Logic().OpenFolderLocations = [this] { ToggleFolderSettings(); };
  return *panel;
}

void MainWindow::InstallReportAndFolderWindows() {
  ui::WindowHooks& h = p_.Hooks;
  p_.AddListener(this);
  // The report goes with the group windows.
  h.CloseGroupWindows = [this, closeGroups = h.CloseGroupWindows](int group) {
    if (closeGroups) closeGroups(group);
    if (auto* w = findChild<RouteChangeReportWindow*>("FormAlert", Qt::FindDirectChildrenOnly)) w->close();
  };
}

void MainWindow::ProgramChanged(const data::TChanges& changes) {
  // Any change of the data, a save or an open included, makes the check report stale.
  if (changes.Modified && projectCheck_) projectCheck_->Logic().MarkStale();
  if (changes.RouteReport) {
    if (auto* w = findChild<RouteChangeReportWindow*>("FormAlert", Qt::FindDirectChildrenOnly)) {
      w->Logic().FormShow();
      w->Sync();
    }
  }
  if (changes.ShowRouteReport) RouteChangeReport().ShowReport();
}

// The plan's maps: the DXF map the project names is read into the plan whether its window exists
// or not; the window's map controls follow when it exists.
void MainWindow::PlanMapsDropped() {
  if (form_.DrawingSheets) view::RemoveDxfMap(form_.DrawingSheets->PlanView);
}

void MainWindow::PlanMapsEmptied() {
  if (PlanMapControls* maps = PlanMaps()) {
    maps->ShowDxfReading({});
    maps->Shown();
  }
}

void MainWindow::PlanMapsRead() {
  if (PlanMapControls* maps = PlanMaps()) {
    const SheetWindow* plan = SheetWindowOf(7);
    maps->LoadDxfMap(plan && plan->isVisible());
    maps->Shown();
  } else if (form_.DrawingSheets) {
    LoadPlanDxfMap(p_, Services(), form_.DrawingSheets->PlanView, form_.MapsFolder, /*planShown=*/false);
  }
}

void MainWindow::ChosenPlanMapReopened() {
  if (PlanMapControls* maps = PlanMaps()) maps->SelectMap(maps->Selected());
}

void MainWindow::InstallProjectCheck() {
  menus_.ShowProjectCheck = [this] {
    // FormShow: just under the main window, at its left.
    MakeProjectCheck().Open(QPoint(frameGeometry().left(), LineUnderToolBar()));
  };
  ui::WindowHooks& h = p_.Hooks;
  h.CloseGroupWindows = [this, closeGroups = h.CloseGroupWindows](int group) {
    if (closeGroups) closeGroups(group);
    if (projectCheck_) projectCheck_->close();
  };
}

statements::qt::ProjectCheckWindow* MainWindow::ProjectCheck() const { return projectCheck_; }

statements::qt::ProjectCheckWindow& MainWindow::MakeProjectCheck() {
  if (projectCheck_) return *projectCheck_;
  auto* w = new statements::qt::ProjectCheckWindow(p_, this);
  projectCheck_ = w;
  w->GoToFinding = [this](statements::CheckGrid grid, const statements::TCheckLocation& at) {
    // The sheet first: opening it places its cursor, which the finding's row then overrides.
    const int group = SheetOfFinding(grid);
    GroupWindow& sheet = CreateGroupWindow(LayoutNumberOfGroup(group));
    if (!sheet.isVisible()) GroupButtonClick(group);
    GoToCheckFinding(p_, grid, at);
    if (!sheet.isVisible()) return;
    sheet.raise();
    sheet.activateWindow();
  };
  return *w;
}

RouteChangeReportWindow& MainWindow::RouteChangeReport() {
  if (auto* existing = findChild<RouteChangeReportWindow*>("FormAlert", Qt::FindDirectChildrenOnly)) return *existing;
  return *new RouteChangeReportWindow(p_, this);
}

void MainWindow::ToggleFolderSettings() {
  if (auto* shown = findChild<FolderSettingsWindow*>("FormDir", Qt::FindDirectChildrenOnly)) {
    shown->close();
    return;
  }
  auto* w = new FolderSettingsWindow(p_, form_, this);
  w->OnClosed = [this] {
    if (GeneratorPanel* panel = generator_) {
      panel->Logic().LblPathClick();
      panel->Sync();
    }
    raise();
    activateWindow();
  };
  // Just under the main window as it stands collapsed: its frame above the client and the tool bar.
  const int upperTop = frameGeometry().height() - geometry().height() + kToolBarHeight;
  w->ShowUnder(frameGeometry(), upperTop);
}

WorkstationPanelWindow* MainWindow::ShowSettingsPanel() {
  WorkstationPanelWindow*& slot = panels_[static_cast<int>(WorkstationPanel::Settings) - 1];
  if (!slot) slot = new SettingsPanel(p_, form_, this);
  return ShowPanel(slot);
}

WorkstationPanelWindow* MainWindow::ShowPlacementPanel() {
  WorkstationPanelWindow*& slot = panels_[static_cast<int>(WorkstationPanel::Placement) - 1];
  if (!slot) slot = new PlacementPanel(p_, form_, this);
  return ShowPanel(slot);
}

WorkstationPanelWindow* MainWindow::ShowAboutPanel() {
  WorkstationPanelWindow*& slot = panels_[static_cast<int>(WorkstationPanel::About) - 1];
  if (!slot) slot = new AboutPanel(p_, form_, this);
  return ShowPanel(slot);
}

WorkstationPanelWindow* MainWindow::ShowPanel(WorkstationPanelWindow*& slot) {
  slot->OnClosed = [this, &slot] {
    slot = nullptr;
    raise();
    activateWindow();
  };
  // Just under the tool bar: the frame's own title bar is the panels' fixed step below it.
  slot->ShowUnder(frameGeometry(), kToolBarHeight);
  return slot;
}

void MainWindow::SwitchHelpCalloutsOff() {
  if (help_ && help_->On()) help_->Toggle();
}

void MainWindow::CloseSettingsPanels() {
  if (auto* folders = findChild<FolderSettingsWindow*>("FormDir", Qt::FindDirectChildrenOnly);
      folders && folders->isVisible())
    folders->close();
  for (WorkstationPanelWindow* w : panels_)
    if (w) w->close();
  if (quickHelp_ && quickHelp_->isVisible()) quickHelp_->close();
  if (training_ && training_->isVisible()) training_->close();
}

QuickHelpPanel* MainWindow::QuickHelp() const { return quickHelp_; }

// Ctrl+F1: the quick-help panel shown over the desktop, or closed when it is shown.
void MainWindow::ToggleQuickHelp() {
  if (quickHelp_ && quickHelp_->isVisible()) {
    quickHelp_->close();
    return;
  }
  if (!quickHelp_) {
    quickHelp_ = new QuickHelpPanel(*this);
    quickHelp_->SelectConfigPage = [this](MainCommand command, int page) { SelectConfigPage(command, page); };
  }
  quickHelp_->ShowUnder();
}

TrainingWindow& MainWindow::Training() {
  if (!training_) training_ = new TrainingWindow(*this);
  return *training_;
}

GroupWindow& MainWindow::CreateGroupWindow(int number) {
  auto it = groups_.find(number);
  if (it != groups_.end()) return *it->second;
  const std::span<const GroupWindowKind> kinds = GroupWindowKinds();
  const auto kind = std::ranges::find(kinds, GroupOfLayoutNumber(number), &GroupWindowKind::group);
  const bool known = kind != kinds.end();
  // Owned here and freed before the main window's own children are.
  auto w = std::make_unique<GroupWindow>(number, known ? Q(kind->name) : QString(),
                                         known ? QString::fromUtf8(GroupName(kind->group)) : QString::number(number), this);
  // A sheet keeps its own width whatever resizes it (the user, a stored layout).
  if (const sheets::SheetSize size = sheets::SheetSizeOfGroup(GroupOfLayoutNumber(number)); size.Width > 0) {
    w->setFixedWidth(size.Width);
    w->setMinimumHeight(size.MinHeight);
    qtgrid::ApplySheetFont(*w);
  }
  w->resize(w->width(), placement_.LowerOffset());
  w->SetStandardHeight(placement_.LowerOffset());
  w->Open = [this](GroupWindow& win) { ShowGroupWindow(win); };
  w->Hidden = [this](GroupWindow& win) { GroupWindowHidden(win); };
  w->Activated = [this](GroupWindow& win) {
    const int group = GroupOfLayoutNumber(win.Number());
    if (form_.ActiveGroup != group) form_.PreviousGroup = std::exchange(form_.ActiveGroup, group);
    // A sheet window collapses the desktop and closes the settings panels as the data sheets do
    // through their shared behaviour.
    if (IsGroupView(group)) {
      if (desktopOpen_) CollapseDesktop();
      CloseSettingsPanels();
      // The objects sheet places objects on the view the user works in.
      using sheets::objects::PlacementView;
      if (groups_.count(LayoutNumberOfGroup(kGroupObjects)))
        p_.Controls.SetItemIndex(ctl::FormObiekty.RGView,
                                 static_cast<int>(group == kGroupPlan ? PlacementView::Plan : PlacementView::Profile));
    }
  };
  if (known)
    if (QWidget* content = (this->*kind->content)()) w->SetContent(content);
  GroupWindow& ref = *w;
  groups_[number] = std::move(w);
  return ref;
}

void MainWindow::ShowGroupWindow(GroupWindow& w) {
  if (!w.isVisible()) OpenGroupWindow(w);
  w.raise();
}

// The sheets' windows, with the main window's part of their behaviour.
void MainWindow::InstallSheetShell() {
  sheetShell_.SetDeferRecalc = [this](bool on) { form_.DeferRecalc = on; };
  sheetShell_.SetShowAutoValues = [this](bool on) { form_.ShowAutoValues = on; };
  sheetShell_.ShowAutoValues = [this] { return form_.ShowAutoValues; };
  sheetShell_.FormatGroupCaption = [this](std::string_view word) { return GroupCaption(p_, word); };
  sheetShell_.RepaintGroupGrids = [this] { RepaintGroupGrids(); };
  sheetShell_.CloseSettingsPanels = [this] { CloseSettingsPanels(); };
  sheetShell_.DesktopOpen = [this] { return desktopOpen_; };
  sheetShell_.CollapseDesktop = [this] { CollapseDesktop(); };
  sheetShell_.HelpCalloutsOpen = [this] { return help_ && help_->On(); };
  commands_.RepaintGroupGrids = [this] { RepaintGroupGrids(); };
}

QWidget* MainWindow::MakeNetworkSheet() {
  return new sheets::network::NetworkSheetWindow(p_, sheetShell_, static_cast<sheets::SheetHost*>(this));
}
QWidget* MainWindow::MakeRouteSheet() {
  return new sheets::qt::RouteSheetWindow(p_, sheetShell_, static_cast<sheets::SheetHost*>(this));
}
QWidget* MainWindow::MakeSegmentsSheet() { return NewSegmentsSheet(p_, *this, sheetShell_); }
QWidget* MainWindow::MakeObjectsSheet() { return NewObjectsSheet(p_, *this, sheetShell_); }
QWidget* MainWindow::MakeGeologySheet() { return NewGeologySheet(p_, *this, sheetShell_); }
QWidget* MainWindow::MakePlanView() { return MakeDrawingView(true); }
QWidget* MainWindow::MakeProfileView() { return MakeDrawingView(false); }

QWidget* MainWindow::MakeDrawingView(bool plan) {
  if (!form_.DrawingSheets) return nullptr;
  auto* sheet = new SheetWindow(p_, plan ? form_.DrawingSheets->PlanView : form_.DrawingSheets->ProfileView, plan,
                                form_.DrawingSheets->Picks, *this);
  // The plan's import lists the current profile's crossings: its drawing anew searches them again.
  if (MapImportPanel* import = sheet->Import()) import->FollowProfile(&form_.DrawingSheets->ProfileView);
  return sheet;
}

// The shell installed for the program, where everything else in it reports too: a notice the sheet
// windows show is hidden, and a question they ask answered, where the others are.
ui::ShellServices& MainWindow::Services() { return ui::Shell(); }

void MainWindow::RunSheetCommand(SheetCommand command) {
  switch (command) {
    // The sheet's data buttons press the group buttons.
    case SheetCommand::Network: return GroupButtonClick(kGroupNetwork);
    case SheetCommand::Route: return GroupButtonClick(kGroupRoute);
    case SheetCommand::Segments: return GroupButtonClick(kGroupSegments);
    case SheetCommand::Objects: return GroupButtonClick(kGroupObjects);
    case SheetCommand::Boreholes: return GroupButtonClick(kGroupBoreholes);
    case SheetCommand::Desktop: return commands_.Run(MainCommand::Desktop);
    case SheetCommand::RestorePoint: return commands_.Run(MainCommand::RestorePoint);
    case SheetCommand::Undo: return commands_.Run(MainCommand::Undo);
    case SheetCommand::Redo: return commands_.Run(MainCommand::Redo);
    case SheetCommand::DrawPlan: return commands_.Run(MainCommand::DrawPlan);
    case SheetCommand::DrawProfile: return commands_.Run(MainCommand::DrawProfile);
  }
}

void MainWindow::SetHelpSheet(int sheet) { help_->SetSheet(sheet); }

int MainWindow::HelpSheet() const { return help_->Spinner()->value(); }

void MainWindow::ShowHelpSheet() { help_->ShowHelpSheet(); }

void MainWindow::ShowPlanWindow() { ShowGroupWindow(CreateGroupWindow(LayoutNumberOfGroup(kGroupPlan))); }

void MainWindow::SwitchPlanEditorOff() {
  if (SheetWindow* plan = SheetWindowOf(LayoutNumberOfGroup(kGroupPlan))) plan->SwitchEditorOff();
}

void MainWindow::PopNodePicker(int x, int y) {
  auto* menu = findChild<QMenu*>("WezlyMenu", Qt::FindDirectChildrenOnly);
  if (!menu) menu = sheets::qt::BuildObjectTypeMenu(sheets::TypeFamily::Node, this);
  menu->popup(QPoint(x, y));
}

void MainWindow::CloseDescriptionsWindow() {
  if (auto* t = findChild<TextConfigWindow*>("FormTxt", Qt::FindDirectChildrenOnly);
      t && t->isVisible() && QApplication::activeWindow() != t)
    t->close();
}

bool MainWindow::HelpShown() const { return help_ && help_->On(); }

void MainWindow::TransferDefaultOptions(std::string_view page, bool restore) {
  shell::TransferDefaultOptions(p_, page, restore);
}

DockablePanel* MainWindow::Generator(bool create) {
  return create || generator_ ? &GeneratorPanelWindow() : nullptr;
}

DockableWindow* MainWindow::ConfigWindowOfGroup(int group) const {
  return configWindows_ ? configWindows_->Window(group) : nullptr;
}

DockableWindow& MainWindow::DockConfigWindow(int group, QScrollArea& area, bool inPlan, std::function<void()> released) {
  return configWindows_->Dock(group, area, inPlan, std::move(released));
}

PlanMapControls* MainWindow::PlanMaps() {
  SheetWindow* plan = SheetWindowOf(LayoutNumberOfGroup(kGroupPlan));
  return plan ? plan->Maps() : nullptr;
}

SheetWindow* MainWindow::SheetWindowOf(int number) const {
  const auto it = groups_.find(number);
  return it == groups_.end() ? nullptr : it->second->findChild<SheetWindow*>();
}

void MainWindow::RepaintGroupGrids() {
  for (const auto& [number, g] : groups_)
    if (g->isVisible())
      for (QAbstractItemView* grid : g->findChildren<QAbstractItemView*>()) grid->viewport()->update();
}

int MainWindow::ConfigValue(const char* field) const {
  tables::Cursor& c = p_.DMC->Config;
  if (!c.Active() || c.IsEmpty()) return 0;
  return c.FieldByName(field).AsInteger();
}

void MainWindow::GroupButtonClick(int group, GroupPress how) {
  const int number = LayoutNumberOfGroup(group);
  if (!number) return;
  GroupWindow& w = CreateGroupWindow(number);
  const QWidget* active = QApplication::activeWindow();
  const ActiveWindow has = active == &w ? ActiveWindow::Own
                           : active == this || active == nullptr ? ActiveWindow::Main
                                                                 : ActiveWindow::Other;
  switch (GroupButtonPressed(w.isVisible(), has, how)) {
    case GroupButtonAction::Open:
      // The route-related sheets need a profile to show; the user may decline to make one.
      if (group >= 3 && group <= 6 && !form_.CheckProfileExists([this] {
            if (GroupWindow* net = groups_.count(LayoutNumberOfGroup(2)) ? groups_[LayoutNumberOfGroup(2)].get() : nullptr;
                !net || !net->isVisible())
              GroupButtonClick(2);
          })) {
        if (QPushButton* b = groupButtons_[number]) b->setChecked(false);
        return;
      }
      w.OpenByGroupButton();
      // An open route-change report stays in front of a sheet: its entries are what to see next.
      if (auto* report = findChild<RouteChangeReportWindow*>("FormAlert", Qt::FindDirectChildrenOnly);
          report && report->isVisible() && !IsGroupView(group)) {
        report->raise();
        report->activateWindow();
      }
      break;
    case GroupButtonAction::Close:
      w.hide();
      break;
    case GroupButtonAction::Focus:
      w.raise();
      w.activateWindow();
      break;
  }
  if (QPushButton* b = groupButtons_[number]) b->setChecked(w.isVisible());
}

void MainWindow::OpenGroupWindow(GroupWindow& w) {
  CloseSettingsPanels();
  const int group = GroupOfLayoutNumber(w.Number());
  if (OpeningClosesOthers(group, ConfigValue("F7"))) CloseGroupWindowsExcept(group);
  const int top = placement_.Place(group, PlacementModeOf(ConfigValue(PlacementModeField(group))));
  // Placed by the program only when CONFIG T1 says so; else where the layout store put it. The
  // rules' tops count from the line under the main window's tool bar as it stands now: its frame
  // may not have been known when the table was made.
  const bool placed = ConfigValue("T1") == 1;
  const QPoint at = placed ? PlaceGroupWindow(w, top + LineUnderToolBar() - placement_.UpperTop()) : QPoint();
  // A view placed at its full height, and a sheet so placed (CONFIG F8), offers "Zwiń" first.
  if (placed) w.SetExpanded(IsGroupView(group) || ConfigValue("F8") == 1);
  if (p_.Hooks.FormatGroupCaption) w.setWindowTitle(Q(p_.Hooks.FormatGroupCaption(GroupName(group))));
  w.show();
  // A window the window system has framed already (a platform that knows its frame at once) and
  // that took the place as its client area's is put right.
  if (placed && w.frameGeometry() != w.geometry() && w.frameGeometry().topLeft() != at) w.move(at);
  if (QPushButton* b = groupButtons_[w.Number()]) {
    b->setChecked(true);
    b->setToolTip(Q(GroupButtonHint(group, HintState::Open)));
  }
  form_.PreviousGroup = form_.ActiveGroup;
  form_.ActiveGroup = group;
  setPalette(QPalette());
}

// A sheet under the main window's left edge with its own width from `top` down with its height (its
// full height with CONFIG F8 = 1), inside the screen's available area: cut at its bottom, moved up
// only when its smallest height does not fit. A view across the screen from `top` down to its
// bottom, or on a second screen whole while the other view is closed. The frame of a window not
// shown yet is taken to be like the main window's. Gives the frame's place.
QPoint MainWindow::PlaceGroupWindow(GroupWindow& w, int top) {
  const QScreen* s = screen() ? screen() : QGuiApplication::primaryScreen();
  const QRect area = s ? s->availableGeometry() : QRect(0, 0, kWidth, 768);
  auto marginsOf = [](const QWidget& x) {
    const QRect f = x.frameGeometry(), g = x.geometry();
    return QMargins(g.left() - f.left(), g.top() - f.top(), f.right() - g.right(), f.bottom() - g.bottom());
  };
  const QMargins m = w.frameGeometry() != w.geometry() ? marginsOf(w) : marginsOf(*this);
  const int across = m.left() + m.right(), down = m.top() + m.bottom();
  const int group = GroupOfLayoutNumber(w.Number());
  // Never lower than its contents need: its set least height is lower, for the user shrinking it by hand.
  const int least = std::max(w.minimumHeight(), w.minimumSizeHint().height());
  WindowRect fitted;
  if (IsGroupView(group)) {
    // The main window's screen first, then the others.
    std::vector<WindowRect> areas{{area.left(), area.top(), area.width(), area.height()}};
    for (const QScreen* other : QGuiApplication::screens())
      if (other != s) {
        const QRect r = other->availableGeometry();
        areas.push_back({r.left(), r.top(), r.width(), r.height()});
      }
    const auto otherView = groups_.find(LayoutNumberOfGroup(group == kGroupPlan ? kGroupProfile : kGroupPlan));
    const bool otherShown = otherView != groups_.end() && otherView->second->isVisible();
    fitted = ViewOpeningFrame(top, std::max(least, kLeastExpandedHeight) + down, otherShown, areas);
  } else {
    const WindowRect frame{frameGeometry().left(), top, w.width() + across,
                           down + SheetOpeningHeight(ConfigValue("F8"), placement_.LowerOffset(), top + down,
                                                     area.bottom() + 1)};
    fitted = FitPlacedWindow(frame, least + down, {area.left(), area.top(), area.width(), area.height()});
  }
  w.resize(fitted.Width - across, fitted.Height - down);
  w.move(fitted.Left, fitted.Top);
  return {fitted.Left, fitted.Top};
}

void MainWindow::GroupWindowHidden(GroupWindow& w) {
  const int group = GroupOfLayoutNumber(w.Number());
  placement_.Release(group);
  if (QPushButton* b = groupButtons_[w.Number()]) {
    b->setChecked(false);
    b->setToolTip(Q(GroupButtonHint(group, HintState::Closed)));
  }
  if (closed_ || !isVisible()) return;
  if (form_.ActiveGroup == group) form_.ActiveGroup = form_.PreviousGroup;
  RefocusAfterGroupClose();
}

void MainWindow::RefocusAfterGroupClose() {
  uint32_t visible = 0;
  for (auto& [n, g] : groups_)
    if (g->isVisible()) visible |= 1u << GroupOfLayoutNumber(n);
  // Grey while no sheet, view, desktop or configuration window is open.
  const bool configOpen = (configWindows_ && (configWindows_->Drawing() || configWindows_->Options() ||
                                              configWindows_->Table())) ||
                          descriptions_ || findChild<TextConfigWindow*>("FormTxt", Qt::FindDirectChildrenOnly);
  QPalette idle;
  if (!visible && !desktopOpen_ && !configOpen) idle.setColor(QPalette::Window, QColor(192, 192, 192));
  setPalette(idle);
  const int target = RefocusTarget(form_.ActiveGroup, form_.PreviousGroup, visible);
  if (target == kGroupDesktop) activateWindow();
  else if (const int n = LayoutNumberOfGroup(target)) groups_.at(n)->activateWindow();
}

void MainWindow::CloseGroupWindowsExcept(int except) {
  std::vector<int> closedVisible;
  for (int group : GroupsToClose(except, ConfigValue("F7"))) {
    auto it = groups_.find(LayoutNumberOfGroup(group));
    if (it == groups_.end() || !it->second->isVisible()) continue;
    closedVisible.push_back(group);
    it->second->hide();
  }
  form_.ClosedWindows = ClosedWindowsMask(closedVisible);
  if (!p_.BusyFlag) Refresh();
}

void MainWindow::ReopenGroupWindows(int mask) {
  for (int group : GroupsToReopen(mask)) {
    GroupWindow& w = CreateGroupWindow(LayoutNumberOfGroup(group));
    if (!w.isVisible()) GroupButtonClick(group);
  }
}

void MainWindow::HandleInstanceMessage(int message, const std::optional<std::filesystem::path>& file) {
  if (file) handedOverFiles_.push_back(*file);
  if (!startFinished_) {
    // Messages may come in any order while the start runs: a close asked for is never dropped.
    if (pendingMessage_ != kInstanceBringToFrontAndClose) pendingMessage_ = message;
    return;
  }
  if (isMinimized()) showNormal();
  show();
  raise();
  activateWindow();
  if (!handedOverFiles_.empty()) handOverTimer_->start();
  if (message == kInstanceBringToFrontAndClose) QTimer::singleShot(0, this, [this] { close(); });
}

void MainWindow::OpenHandedOverFiles() {
  // Not inside a box, a dialog or a command: the open asks its own questions when its turn comes.
  if (closed_ || handedOverFiles_.empty()) {
    handOverTimer_->stop();
    return;
  }
  if (ModalBoxOpen() || p_.BusyFlag || !form_.CommandsEnabled || form_.StartupPending) return;
  const std::filesystem::path file = handedOverFiles_.front();
  handedOverFiles_.pop_front();
  if (handedOverFiles_.empty()) handOverTimer_->stop();
  form_.OpenNamedFile(file);
}

// ---------------------------------------------------------------- host: timers, screens

QTimer& MainWindow::TimerOf(MainTimer t) { return *timers_.at(t); }

void MainWindow::StartTimer(MainTimer timer, int intervalMs) {
  QTimer& t = TimerOf(timer);
  t.stop();
  t.setInterval(intervalMs);
  t.start();
}

void MainWindow::StopTimer(MainTimer timer) { TimerOf(timer).stop(); }

// The start sequence's timer only lets the window appear first: once the window has painted, the
// rest of its wait would be idle, so the sequence runs next.
void MainWindow::paintEvent(QPaintEvent* e) {
  QWidget::paintEvent(e);
  if (std::exchange(painted_, true)) return;
  QTimer& start = TimerOf(MainTimer::Start);
  if (start.isActive()) start.start(0);
}

// The wheel over the main window zooms the profile window as the wheel over the profile itself
// does, about the pointer's last place there; while the profile window is hidden it goes nowhere.
void MainWindow::wheelEvent(QWheelEvent* e) {
  const auto it = groups_.find(LayoutNumberOfGroup(kGroupProfile));
  auto* pane = it != groups_.end() && it->second->isVisible() ? it->second->findChild<view::qt::SheetPane*>("PB01")
                                                              : nullptr;
  if (!pane) {
    QWidget::wheelEvent(e);
    return;
  }
  const QPointF at(pane->Pointer().LastMouseX, pane->Pointer().LastMouseY);
  QWheelEvent forwarded(at, pane->mapToGlobal(at), e->pixelDelta(), e->angleDelta(), e->buttons(), e->modifiers(),
                        e->phase(), e->inverted());
  QApplication::sendEvent(pane, &forwarded);
  e->accept();
}

bool MainWindow::TimerActive(MainTimer timer) const { return timers_.at(timer)->isActive(); }

std::vector<WindowRect> MainWindow::Screens() const { return ScreenAreas(false); }

void MainWindow::MoveMainWindow(int left, int top) {
  move(left, top);
  if (isVisible()) FitFrameOnScreen(*this);
}

std::vector<WindowRect> MainWindow::AvailableAreas() const { return ScreenAreas(true); }

WindowRect MainWindow::MainGeometry() const {
  const QRect g = frameGeometry();
  return {g.left(), g.top(), width(), height()};
}

LayoutWindow* MainWindow::Window(int n) {
  if (n < kFirstLayoutWindow || n > kLastLayoutWindow) return nullptr;
  return &CreateGroupWindow(n);
}

// ---------------------------------------------------------------- host: window

// The first show runs the start's placement before the window exists on screen: a place given then
// is the frame's, and the window system puts the frame there; given to a window already made but
// not yet framed, it would be the client area's, and every start would move the frame off by its
// border (and its title bar above the screen's top).
void MainWindow::setVisible(bool visible) {
  if (!visible || shown_) {
    QWidget::setVisible(visible);
    return;
  }
  shown_ = true;
  const QScreen* s = QGuiApplication::primaryScreen();
  const int designLeft = s ? s->geometry().left() + (s->geometry().width() - width()) / 2 : 0;
  form_.FormShow(designLeft, width());
  QWidget::setVisible(true);
  placement_ = WindowPlacement(LineUnderToolBar(), s ? s->geometry().height() : 0);
  Refresh();
}

int MainWindow::LineUnderToolBar() const {
  return geometry().top() + kToolBarHeight + frameGeometry().bottom() - geometry().bottom();
}

void MainWindow::closeEvent(QCloseEvent* e) {
  if (terminating_ || closed_) {
    e->accept();
  } else {
    bool go = false;
    try {
      go = form_.FormClose();
    } catch (...) {
      form_.AppException(std::current_exception());
      go = terminating_;
    }
    if (!go) {
      e->ignore();
      return;
    }
    e->accept();
  }
  if (closed_) return;
  closed_ = true;
  for (auto& [n, g] : groups_) g->hide();
  emit Closed();
}

void MainWindow::changeEvent(QEvent* e) {
  QWidget::changeEvent(e);
  if (e->type() == QEvent::ActivationChange && isActiveWindow() && startFinished_ && !closed_) {
    // Not what a closing popup opened. The configuration windows give way to the main window,
    // unless help shows its last sheet, the wells' page of the descriptions window.
    if (!popupClosing_) {
      if (!(help_->On() && form_.HelpSheet == kHelpSheets)) CloseConfigWindows(0);
      CloseSettingsPanels();
    }
    form_.FormActivate();
  }
}

void MainWindow::RequestClose() { QTimer::singleShot(0, this, [this] { close(); }); }

void MainWindow::Terminate() {
  terminating_ = true;
  QTimer::singleShot(0, this, [this] { close(); });
}

void MainWindow::OpenDesktop() {
  form_.ShowBusyPanel();
  desktopOpen_ = true;
  ShowDesktopButton(true);
  // The desktop unfolds from the top of the screen, its left edge kept.
  if (isVisible() && frameGeometry().top() != 0) MoveMainWindow(frameGeometry().left(), 0);
  desktop_->show();
  setFixedSize(kWidth, kToolBarHeight + kDesktopHeight);
  commands_.FocusProjectGrid();
  CloseSettingsPanels();
  // The profile left is computed with its connections before another project can be chosen here.
  if (!p_.BusyFlag) shell::StatusTextClick(form_);
  if (isVisible()) activateWindow();
  if (form_.HelpSheet > 4) help_->SetSheet(1);
  if (form_.ActiveGroup != kGroupDesktop) form_.PreviousGroup = std::exchange(form_.ActiveGroup, kGroupDesktop);
  setPalette(QPalette());
}

void MainWindow::CollapseDesktop() {
  if (!form_.DesktopMayCollapse()) return;
  desktopOpen_ = false;
  CloseSettingsPanels();
  HideDesktopStatus();
  desktop_->hide();
  setFixedSize(kWidth, kToolBarHeight);
  ShowDesktopButton(false);
  Refresh();
  // Folded by F12 or its button, the keyboard goes where the user worked; folded because another
  // window came forward, that window keeps it.
  const QWidget* active = QApplication::activeWindow();
  if (!active || active == this) RefocusAfterGroupClose();
}

void MainWindow::ShowDesktopButton(bool open) {
  pulpit_->setChecked(open);
  pulpit_->setToolTip(QString::fromUtf8(open ? kDesktopCloseHint : kDesktopReturnHint));
}

void MainWindow::CollapseActiveWindow() {
  if (configWindows_ && configWindows_->CollapseShown()) return;
  // An open descriptions window takes the key, whether it is active or not (it has no collapse
  // button of its own yet).
  if (descriptions_ && descriptions_->isVisible()) return;
  // The descriptions and default-sets window: its own button while it is the active window.
  if (auto* t = findChild<TextConfigWindow*>("FormTxt", Qt::FindDirectChildrenOnly); t && t->isVisible()) {
    if (t->isActiveWindow()) {
      t->Logic().SBTopClick();
    }
    return;
  }
  for (const auto& [number, g] : groups_)
    if (g->isVisible() && g->isActiveWindow()) return g->ClickTop();
}

void MainWindow::ShowDesktopStatus(std::string_view line1, std::string_view line2) {
  status1_->setText(Q(line1));
  status2_->setText(Q(line2));
  desktopPages_->setCurrentIndex(1);
  desktopPages_->repaint();
}

void MainWindow::HideDesktopStatus() { desktopPages_->setCurrentIndex(0); }

bool MainWindow::DesktopStatusShown() const { return desktopPages_->currentIndex() != 0; }

void MainWindow::ShowRepairButton(bool on) { repair_->setVisible(on); }

void MainWindow::ShowPlatformHints(bool on) { SetToolTipsShown(on); }

void MainWindow::CommandButtonsEnabled(bool on) {
  for (auto& [menu, b] : menuButtons_) b->setEnabled(on);
  for (auto& [n, b] : groupButtons_) {
    b->setEnabled(on);
    const auto g = groups_.find(n);
    b->setChecked(g != groups_.end() && g->second->isVisible());
  }
  ShowDesktopButton(desktopOpen_);
}

void MainWindow::ShowBusyIndicator(bool on) {
  busy_->setVisible(on);
  busy_->repaint();
}

void MainWindow::Refresh() {
  const data::TFileValues& f = p_.File;
  if (p_.Hooks.FormatGroupCaption) {
    setWindowTitle(Q(p_.Hooks.FormatGroupCaption("PULPIT")));
    for (auto& [n, g] : groups_)
      if (g->isVisible()) g->setWindowTitle(Q(p_.Hooks.FormatGroupCaption(GroupName(GroupOfLayoutNumber(n)))));
  }
  if (descriptions_ && descriptions_->isVisible()) descriptions_->RefreshList();
  fileTitle_->SetText("Plik: " + Q(f.FileTitle));
  fileState_->setText("Stan: " + Q(shell::ShownFileState(f)));
  fileFolder_->SetText("Folder: " + Q(f.FileFolder.string()));
}

void MainWindow::FileStateChanged() {
  // Every posted edit says so: the state and caption are shown once the edit's events are over.
  if (fileStatePending_) return;
  fileStatePending_ = true;
  QTimer::singleShot(0, this, [this] {
    fileStatePending_ = false;
    if (closed_) return;
    fileState_->setText("Stan: " + Q(shell::ShownFileState(p_.File)));
    if (p_.Hooks.FormatGroupCaption) setWindowTitle(Q(p_.Hooks.FormatGroupCaption("PULPIT")));
  });
}

sheets::qt::DescriptionsWindow* MainWindow::Descriptions() const { return descriptions_; }

// Help sheets 24 to 36: the configuration window a sheet describes, opened on its page.
QWidget* MainWindow::ShowConfigSheet(int sheet) {
  if (sheet < 24 || sheet > 36) return nullptr;
  MainCommand command;
  int page;
  if (sheet <= 26) command = MainCommand::DrawingConfig, page = sheet - 24;
  else if (sheet <= 28) command = MainCommand::Options, page = sheet - 27;
  else if (sheet <= 30) command = MainCommand::TableConfig, page = sheet - 29;
  else command = MainCommand::Descriptions, page = sheet - 31;
  QWidget* w = ConfigWindowOf(command);
  if (!w || !w->isVisible()) {
    // Not open: its command opens it (the project check and the other windows' closing included).
    commands_.Run(command);
    w = ConfigWindowOf(command);
  }
  if (!w || !w->isVisible()) return nullptr;
  SelectConfigPage(command, page);
  w->raise();
  w->activateWindow();
  return w;
}

QWidget* MainWindow::ConfigWindowOf(MainCommand command) const {
  if (command == MainCommand::Descriptions) return findChild<TextConfigWindow*>("FormTxt", Qt::FindDirectChildrenOnly);
  return configWindows_ ? configWindows_->WindowOf(command) : nullptr;
}

// A quick-help jump: the configuration window its command opened, on the page asked for.
void MainWindow::SelectConfigPage(MainCommand command, int page) {
  QWidget* w = ConfigWindowOf(command);
  if (!w || !w->isVisible()) return;
  if (command == MainCommand::Descriptions) {
    auto* t = static_cast<TextConfigWindow*>(w);
    if (auto* bar = t->findChild<QTabBar*>("TabControl1"); bar && page < bar->count()) {
      bar->setCurrentIndex(page);
      t->Run([t, page] { t->Logic().TabChange(page); });
    }
    return;
  }
  if (auto* pages = w->findChild<QTabWidget*>("Pages"); pages && page < pages->count()) pages->setCurrentIndex(page);
  else if (auto* tabs = w->findChild<QTabBar*>("Tabs"); tabs && page < tabs->count()) tabs->setCurrentIndex(page);
}

void MainWindow::CloseConfigWindows(int except) {
  if (configWindows_) configWindows_->CloseConfigWindows(except);
}

// The vertical descriptions list: shown when it is not, closed (and freed) when it is.
void MainWindow::ToggleDescriptionsList() {
  if (descriptions_ && descriptions_->isVisible()) {
    descriptions_->close();
    return;
  }
  if (!descriptions_) {
    sheets::qt::DescriptionsWindowLink link;
    link.Logic.ObjectsSheetVisible = [this] { return p_.Controls.Checked(ctl::FormObiekty.Showing); };
    link.Logic.ProfileViewVisible = [this] {
      return p_.Controls.Checked(ctl::ProfileView.Showing) && p_.Controls.Visible(ctl::ProfileView.PanelAll);
    };
    link.Logic.RefreshWindowCaptions = [this] { Refresh(); };
    link.Logic.ActiveGroup = &form_.ActiveGroup;
    link.Logic.PreviousGroup = &form_.PreviousGroup;
    link.Logic.HelpCalloutsOpen = [this] { return help_ && help_->On(); };
    link.Logic.CloseConfigWindows = [this](int except) { configWindows_->CloseConfigWindows(except); };
    auto printCommand = [](int mode) {
      return mode == 0 ? MainCommand::Print : mode == 1 ? MainCommand::PrintCad : MainCommand::PrintText;
    };
    link.Print = [this, printCommand](int mode) { commands_.Run(printCommand(mode)); };
    link.PrintAvailable = [printCommand](int mode) {
      const MainCommandEntry* e = FindMainCommand(printCommand(mode));
      return e && e->Available;
    };
    link.MainWindowLeft = [this] { return frameGeometry().left(); };
    descriptions_ = new sheets::qt::DescriptionsWindow(p_, std::move(link), this);
  }
  descriptions_->show();
  descriptions_->raise();
  descriptions_->activateWindow();
}

namespace {

// The statement windows' link to the main window: its output commands and its frame.
statements::qt::StatementWindowLink StatementLink(MainWindow& main, TMainCommands& commands) {
  statements::qt::StatementWindowLink link;
  auto printCommand = [](int mode) {
    return mode == 0 ? MainCommand::Print : mode == 1 ? MainCommand::PrintCad : MainCommand::PrintText;
  };
  link.Print = [&commands, printCommand](int mode) { commands.Run(printCommand(mode)); };
  link.PrintAvailable = [printCommand](int mode) {
    const MainCommandEntry* e = FindMainCommand(printCommand(mode));
    return e && e->Available;
  };
  link.MainWindowFrame = [&main] { return main.frameGeometry(); };
  return link;
}

}  // namespace

statements::qt::EarthworksWindow* MainWindow::Earthworks() const { return earthworks_; }

// The sheet windows close first; the statement's window stays once made and keeps its place.
void MainWindow::ShowEarthworks() {
  CloseViews();
  if (!earthworks_) earthworks_ = new statements::qt::EarthworksWindow(p_, StatementLink(*this, commands_), this);
  earthworks_->show();
  earthworks_->raise();
  earthworks_->activateWindow();
}

statements::qt::MaterialBalanceWindow* MainWindow::MaterialBalance() const { return balance_; }
statements::qt::NodeListWindow* MainWindow::NodeList() const { return nodeList_; }

void MainWindow::ShowMaterialBalance() {
  CloseViews();
  if (!balance_) balance_ = new statements::qt::MaterialBalanceWindow(p_, StatementLink(*this, commands_), this);
  balance_->show();
  balance_->raise();
  balance_->activateWindow();
}

void MainWindow::ShowNodeList() {
  CloseViews();
  if (!nodeList_) nodeList_ = new statements::qt::NodeListWindow(p_, StatementLink(*this, commands_), this);
  nodeList_->show();
  nodeList_->raise();
  nodeList_->activateWindow();
}

statements::qt::WellElementsWindow* MainWindow::WellElements() const { return wellElements_; }

void MainWindow::ShowWellElements() {
  CloseViews();
  if (!wellElements_)
    wellElements_ = new statements::qt::WellElementsWindow(p_, StatementLink(*this, commands_), this);
  wellElements_->show();
  wellElements_->raise();
  wellElements_->activateWindow();
}

void MainWindow::CloseGroupWindows() { CloseGroupWindowsExcept(0); }

void MainWindow::ResetSheetPages() {
  for (auto& [number, w] : groups_)
    for (QTabWidget* pages : w->findChildren<QTabWidget*>("PageControl1"))
      if (pages->count() > 0) pages->setCurrentIndex(0);
}

void MainWindow::MinimizeProgram() { showMinimized(); }

printing::qt::PrintWindow* MainWindow::PrintSettings() const { return print_; }

namespace {

printing::TOpenWindow StatementWindowState(statements::qt::StatementWindow* w) {
  printing::TOpenWindow out;
  if (!w) return out;
  out.Exists = true;
  out.Visible = w->isVisible();
  out.Page = w->Tabs().currentIndex();
  return out;
}

}  // namespace

// The window printed from decides the content; it is read before the views close.
void MainWindow::ShowPrintWindow(int output) {
  QWidget* active = QApplication::activeWindow();
  CloseViews();
  if (print_ && print_->isVisible()) {
    print_->raise();
    print_->activateWindow();
    return;
  }
  // One whose panel help sheet 4 shows goes: the window opens for the window printed from.
  delete print_;
  PrintWindowFor(active).ShowFor(output, active && active != this ? active : nullptr);
}

printing::qt::PrintWindow& MainWindow::PrintWindowFor(QWidget* active) {
  if (print_) return *print_;
  printing::qt::PrintWindowLink link;
  link.OpenWindows = [this, active] {
    printing::TPrintWindows w;
    using O = printing::TPrintOpener;
    if (auto* g = dynamic_cast<GroupWindow*>(active)) {
      switch (GroupOfLayoutNumber(g->Number())) {
        case 2: w.Active = O::Network; break;
        case 3: w.Active = O::Route; break;
        case 4: w.Active = O::Segments; break;
        case 5: w.Active = O::Objects; break;
        default: break;
      }
    } else if (active && active == earthworks_.data()) {
      w.Active = O::Earthworks;
    } else if (active && active == balance_.data()) {
      w.Active = O::Balance;
    } else if (active && active == nodeList_.data()) {
      w.Active = O::NodeList;
    } else if (active && active == descriptions_.data()) {
      w.Active = O::Descriptions;
    }
    ui::Controls& c = p_.Controls;
    auto sheet = [&c](ui::ControlId showing, ui::ControlId pages) {
      printing::TOpenWindow s;
      s.Exists = s.Visible = c.Checked(showing);
      s.Page = c.ItemIndex(pages);
      return s;
    };
    w.Network = sheet(ctl::FormSiec.Showing, ctl::FormSiec.PageControl1);
    w.Route = sheet(ctl::FormTrasa.Showing, ctl::FormTrasa.PageControl1);
    w.Segments = sheet(ctl::FormOdcinki.Showing, ctl::FormOdcinki.PageControl1);
    w.Objects = sheet(ctl::FormObiekty.Showing, ctl::FormObiekty.PageControl1);
    w.ObjectsAllKinds = c.Checked(ctl::FormObiekty.CBObiektyAll);
    w.ObjectsKind = c.ItemIndex(ctl::FormObiekty.RGZakres);
    w.Earthworks = StatementWindowState(earthworks_);
    w.Balance = StatementWindowState(balance_);
    w.NodeList = StatementWindowState(nodeList_);
    const statements::TNodeListPrintFields fields = statements::LoadNodeListPrintFields(p_);
    w.NodeListPrintFields = fields[0];
    for (size_t i = 0; i < w.NodeListFields.size(); ++i) w.NodeListFields[i] = fields[i + 1];
    w.NodeListScope = static_cast<int>(statements::NodeListState(p_).Scope);
    w.DescriptionsExists = !descriptions_.isNull();
    w.GeodeticXY = c.Checked(ctl::FormMain.CBGeoXY);
    return w;
  };
  // "Wykonaj": one job, one user command. With no printer set up the pages go to a PDF file the
  // user names (the text folder and the file name proposed), and the hint strip says where.
  link.RunJob = [this](const printing::PrintWindowChoice& choice, const printing::TPrintWindows& windows) {
    printing::TPrintLinks links;
    links.TextFolder = form_.TextFolder;
    const std::string proposed =
        printing::SafeTextFileName(choice.FileName.empty() ? "dane" : choice.FileName) + ".pdf";
    const bool toPdf = printing::qt::PrinterMissing();
    std::filesystem::path pdf;
    links.OpenPrinter = printing::qt::DialogPrinter(print_, [this, &pdf, &proposed]() -> std::optional<std::filesystem::path> {
      std::optional<std::filesystem::path> file = ui::AskFileToWrite(ui::Shell(), "Drukowanie do pliku",
                                                                     "Pliki PDF (*.pdf)|*.pdf", form_.TextFolder, proposed, "pdf");
      if (file) pdf = *file;
      return file;
    });
    links.ProcessEvents = [this] { print_->ProcessEvents(); };
    links.PrinterRunning = [this](bool running) { print_->SetPrinterRunning(running); };
    links.AbortRequested = [this] { return print_->AbortRequested(); };
    tables::Session::ActionScope action(p_.Session);
    const printing::TPrintJobResult r = printing::RunPrintJob(p_, choice, windows, links);
    if (choice.Output == printing::kOutputPrinter && toPdf && r.Finished)
      ui::Shell().ShowHintStrip(ui::kHintMessage, "Dane zostały zapisane w pliku: " + pdf.string());
  };
  link.MainWindowFrame = [this] { return frameGeometry(); };
  link.DockTop = [this] { return LineUnderToolBar(); };
  print_ = new printing::qt::PrintWindow(p_, std::move(link), this);
  return *print_;
}

void MainWindow::CloseViews() {
  for (int n : {7, 8})
    if (auto it = groups_.find(n); it != groups_.end()) it->second->hide();
}

void MainWindow::ShowServiceReport(const std::vector<std::string>& lines, std::string_view logName) {
  ServiceReportDialog report(isVisible() ? this : nullptr, p_.DataFolder, lines, std::string(logName));
  report.exec();
}

void MainWindow::FetchText(const std::string& url, std::function<void(std::optional<std::string>)> done) {
  fetcher_->Fetch(url, form_.VersionCheckTimeoutMs, std::move(done));
}

bool MainWindow::ModalBoxOpen() const { return shell_.BoxOpen() || QApplication::activeModalWidget() != nullptr; }

}  // namespace shell::qt
