/*
 * Builds a guide panel whose buttons lead to the program's windows, with a tabbed keyboard
 * reference that can cover them. The constructor first creates the buttons through Jump, which
 * gives each an object name, and then wires them by looking those names up, so a name has to match
 * in both places. The handlers go through a few shared steps: DesktopStep uncovers the desktop,
 * SheetStep opens a data window on a page, ObjectsJump adds a check of the route, and ConfigJump
 * runs a command and picks a page. The reference pages are built once with the panel and then only
 * shown or hidden by ToggleKeys.
 */
#include "shell/qt/QuickHelpPanel.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>
#include <QWidget>

#include "data/MainCursorSet.h"
#include "data/Program.h"
#include "platform/tables/Cursor.h"
#include "platform/ui/ShellServices.h"
#include "shell/WindowGroups.h"
#include "shell/qt/HelpPanelStyle.h"
#include "shell/qt/MainWindow.h"
#include "shell/qt/WorkstationPanels.h"

namespace shell::qt {

namespace {


// The box comes with a vertical layout, which Jump relies on when it adds a button to its parent's
// layout. The style sheet gives buttons their own colour and size, because they would otherwise
// take on the maroon 16-pixel look of the caption.
QGroupBox* Group(const char* title, QWidget* parent) {
  auto* g = new QGroupBox(QString::fromUtf8(title), parent);
  g->setStyleSheet("QGroupBox { color: #800000; font-size: 16px; } QPushButton { color: black; font-size: 13px; }");
  auto* v = new QVBoxLayout(g);
  v->setSpacing(2);
  v->setContentsMargins(6, 2, 6, 4);
  return g;
}

QLabel* Text(const char* text, QWidget* parent, int px = 13, const QColor& colour = Qt::black) {
  return HelpLabel(QString::fromUtf8(text), parent, px, colour);
}

}  // namespace

// The order matters here: the buttons, then the reference pages, then the connections, since the
// wiring at the end finds the buttons by name. A button added after that part would do nothing
// when clicked.
QuickHelpPanel::QuickHelpPanel(MainWindow& main) : QWidget(&main, Qt::Tool | Qt::FramelessWindowHint), main_(main) {
  setObjectName("FormHelp");
  setAttribute(Qt::WA_DeleteOnClose);
  setFixedSize(792, 498);
  PaintHelpBackground(this, kHelpMoneyGreen);
  auto* all = new QWidget(this);
  all->setObjectName("PanelAll");
  // This sheet is larger than the fixed 792 by 498 panel, and the layout margins make up for it:
  // 528 less the bottom 32 ends the content at 496, and 794 less the right 6 ends it at 788, both
  // inside the panel.
  all->setGeometry(0, 0, 794, 528);
  PaintHelpBackground(all, kHelpMoneyGreen);
  auto* v = new QVBoxLayout(all);
  v->setContentsMargins(6, 2, 6, 32);
  v->setSpacing(2);

  auto* top = new QWidget(all);
  top->setObjectName("PanelTop");
  PaintHelpBackground(top, kHelpMoneyGreen);
  auto* th = new QHBoxLayout(top);
  th->setContentsMargins(0, 0, 0, 0);
  th->addWidget(Text("Przewodnik po programie:", top, 16));
  auto* program = Text("", top, 16, kHelpMaroon);
  program->setObjectName("LabelProgram");
  program->setText(QString::fromStdString(main_.Form().ProgramTitle + " " + main_.Form().VersionNumber));
  th->addWidget(program);
  th->addStretch();
  sbKey_ = new QPushButton("Wykorzystanie klawiatury", top);
  sbKey_->setObjectName("SBKey");
  sbKey_->setCheckable(true);
  sbKey_->setToolTip("Wykaz klawiszy funkcyjnych i specjalnego znaczenia");
  // The signal is clicked, not toggled: ToggleKeys sets the check mark itself, and with toggled
  // that would call it again.
  connect(sbKey_, &QPushButton::clicked, this, [this] { ToggleKeys(); });
  th->addWidget(sbKey_);
  v->addWidget(top);

  auto* heading = Text("SZYBKI  DOSTĘP", all, 16, kHelpMaroon);
  heading->setAlignment(Qt::AlignCenter);
  v->addWidget(heading);
  // Three columns: the groups on drawing and project settings span rows 0 and 1, the profile group
  // spans rows 1 and 2 on the left, and the last group takes the whole of row 3. A new group must
  // fit around these spans or it will overlap a neighbour.
  auto* grid = new QGridLayout();
  v->addLayout(grid, 1);

  auto* global = Group("Parametry globalne", all);
  Jump(global, "SBStart", "Ustawienia startowe", "Ścieżki dostępu, konfiguracja programu");
  Jump(global, "SBCfgTab", "Panel konfiguracyjny", "Lokalizacja przycisków konfiguracji projektu");
  Jump(global, "SBParametryProjektu", "Parametry projektu", "Lokalizacja panelu parametrów projektu");
  grid->addWidget(global, 0, 0);

  auto* drawing = Group("Konfiguracja rysunku", all);
  drawing->layout()->addWidget(Text("RYSUNEK", drawing));
  Jump(drawing, "SBDWG1", "Warstwy", "Konfiguracja warstw rysunkowych, rodzaj, kolor i grubość linii");
  Jump(drawing, "SBDWG2", "Style tekstu", "Konfiguracja tekstów DWG, rodzaj, wysokość i szerokość fontów");
  Jump(drawing, "SBDWG3", "Kreskowanie", "Konfiguracja kreskowania DWG, rodzaj, skala i kąt wzorca");
  drawing->layout()->addWidget(Text("OPCJE", drawing));
  Jump(drawing, "SBOpcje1", "Rysunek", "Konfiguracja szczegółowa rysunku");
  Jump(drawing, "SBOpcje2", "Opisy", "Konfiguracja położenia opisów");
  grid->addWidget(drawing, 0, 1, 2, 1);

  auto* project = Group("Konfiguracja projektu", all);
  project->layout()->addWidget(Text("TABELA", project));
  Jump(project, "SBTabela1", "Tabela projektu", "Konfiguracja tabeli projektowej");
  Jump(project, "SBTabela2", "Zawartość", "Konfiguracja dodatkowej zawartości tabeli");
  project->layout()->addWidget(Text("WARTOŚCI", project));
  Jump(project, "SBWart1", "Słownik", "Konfiguracja słownika i wartości skrótowych");
  Jump(project, "SBWart2", "Uzbrojenie", "Konfiguracja wartości domyślnych uzbrojenia");
  Jump(project, "SBWart3", "Armatura", "Konfiguracja wartości domyslnych armatury i węzłów");
  // The empty hint leaves the button without a tool tip, see Jump.
  Jump(project, "SBWart4", "Odcinki", "");
  grid->addWidget(project, 0, 2, 2, 1);

  auto* profile = Group("Profil sieci", all);
  Jump(profile, "SBParametryProfilu", "Parametry profilu", "Lokalizacja tabeli parametrów profilu");
  Jump(profile, "SBTrasa1", "Określenie trasy profilu", "Lokalizacja tabeli PLAN SYTUACYJNY");
  Jump(profile, "SBTrasa2", "Charakterystyka punktów węzłowych", "Lokalizacja tabeli WĘZŁY");
  Jump(profile, "SBTrasa3", "Przebieg profilu", "Lokalizacja tabeli PROFIL PODŁUŻNY");
  Jump(profile, "SBTrasa4", "Opis odcinków sieci", "Lokalizacja tabeli MATERIAŁ");
  Jump(profile, "SBTrasa5", "Podsypka, obsypka", "");
  grid->addWidget(profile, 1, 0, 2, 1);

  auto* utilities = Group("Uzbrojenie terenu", all);
  Jump(utilities, "SBUzbrojenie1", "Lokalizacja uzbrojenia", "Lokalizacja tabeli uzbrojenia terenu");
  Jump(utilities, "SBUzbrojenie2", "Opis uzbrojenia", "Lokalizacja tabeli opisów uzbrojenia terenu");
  Jump(utilities, "SBUzbrojenie3", "Rury ochronne przy uzbrojeniu", "Lokalizacja tabeli elementów dodatkowych przy uzbrojeniu");
  Jump(utilities, "SBUzbrojenie4", "Odnośniki przy uzbrojeniu", "Lokalizacja tabeli elementów dodatkowych przy uzbrojeniu");
  grid->addWidget(utilities, 2, 1);

  auto* extra = Group("Wyposażenie dodatkowe", all);
  Jump(extra, "SBObiekty1", "Dodatkowa armatura sieci", "Lokalizacja tabeli ARMATURA SIECI");
  Jump(extra, "SBObiekty2", "Rury ochronne", "Lokalizacja tabeli ELEMENTY");
  Jump(extra, "SBObiekty3", "Teksty, opisy", "Lokalizacja tabeli ELEMENTY");
  grid->addWidget(extra, 2, 2);

  auto* scope = Group("Rozszerzenie projektu i tematu", all);
  {
    // Two buttons a row: the panel keeps its height.
    auto* pair1 = new QWidget(scope);
    auto* pair2 = new QWidget(scope);
    // Each row needs its layout before the Jump calls below, which add their button to
    // parent->layout() without testing it for null.
    for (QWidget* w : {pair1, pair2}) {
      auto* h = new QHBoxLayout(w);
      h->setContentsMargins(0, 0, 0, 0);
      scope->layout()->addWidget(w);
    }
    Jump(pair1, "SBZakres1", "Wprowadzenie kolejnego profilu", "Dostawienie kolejnego profilu");
    Jump(pair1, "SBZakres2", "Wprowadzenie kolejnego projektu", "Dostawienie kolejnego projektu");
    Jump(pair2, "SBViewPlan", "Podgląd planu", "Podgląd planu sytuacyjnego (wszystkie projekty)");
    Jump(pair2, "SBViewProfil", "Podgląd profilu", "Podgląd rysunku bieżącego profilu");
  }
  grid->addWidget(scope, 3, 0, 1, 3);
  grid->setVerticalSpacing(2);

  keys_ = new QTabWidget(this);
  keys_->setObjectName("PageControlKey");
  keys_->addTab(KeyboardPage(), "Obsługa programu");
  keys_->addTab(EditingPage(), "Edycja projektu");
  keys_->addTab(SignsPage(), QString::fromUtf8("Szczególne znaki"));
  keys_->addTab(CommandsPage(), QString::fromUtf8("Szczególne polecenia"));
  // The pages start 38 pixels down and end at 38 + 460 = 498, the panel's bottom edge. The strip
  // above stays free, so the button that hides the reference again can still be reached.
  keys_->setGeometry(0, 38, 792, 460);
  keys_->setCurrentIndex(0);
  // An explicit hide, so that isHidden() is true from the start; KeysShown and ToggleKeys read the
  // state from it.
  keys_->hide();

  // The jumps.
  auto on = [this](const char* name, std::function<void()> act) {
    // A name that matches no button is passed over silently, so a misspelt one shows up only as a
    // button that does not react.
    if (auto* b = findChild<QPushButton*>(name)) connect(b, &QPushButton::clicked, this, std::move(act));
  };
  on("SBStart", [this] {
    DesktopStep();
    // DesktopStep may have closed the panel, which is freed on close, and the timer below fires a
    // second later. The delayed call therefore captures the main window and not this, and has the
    // main window as its context, so it is dropped if that window goes first.
    MainWindow& m = main_;
    m.activateWindow();
    m.ShowSettingsPanel();
    // The placement panel follows a second later, without holding up the event loop.
    QTimer::singleShot(1000, &m, [&m] { m.ShowPlacementPanel(); });
  });
  // These two only uncover the desktop and bring the main window forward; nothing is opened or
  // selected there.
  for (const char* name : {"SBCfgTab", "SBParametryProjektu"})
    on(name, [this] {
      DesktopStep();
      main_.activateWindow();
    });
  // One row for each configuration jump: the button, the command that opens the window, and the
  // page handed to SelectConfigPage. Pages count from 0, and the numbers need not be consecutive:
  // the Descriptions buttons use 0, 1, 2 and 4.
  const struct {
    const char* name;
    MainCommand command;
    int page;
  } configs[] = {{"SBDWG1", MainCommand::DrawingConfig, 0}, {"SBDWG2", MainCommand::DrawingConfig, 1},
                 {"SBDWG3", MainCommand::DrawingConfig, 2}, {"SBOpcje1", MainCommand::Options, 0},
                 {"SBOpcje2", MainCommand::Options, 1},      {"SBTabela1", MainCommand::TableConfig, 0},
                 {"SBTabela2", MainCommand::TableConfig, 1}, {"SBWart1", MainCommand::Descriptions, 0},
                 {"SBWart2", MainCommand::Descriptions, 1},  {"SBWart3", MainCommand::Descriptions, 2},
                 {"SBWart4", MainCommand::Descriptions, 4}};
  for (const auto& c : configs) {
    // The result is used without a null test, so each name in the table needs its Jump call above.
    auto* b = findChild<QPushButton*>(c.name);
    // A configuration window that does not exist yet leaves its jumps disabled.
    b->setEnabled(main_.Commands().Enabled(c.command));
    // The row is captured by value, because the table is a local of the constructor and is gone by
    // the time of a click.
    on(c.name, [this, c] { ConfigJump(c.command, c.page); });
  }
  on("SBParametryProfilu", [this] {
    // Tables on pages that are not in front report isVisible() as false, so the first visible one
    // belongs to the page just chosen, and it takes the keyboard focus.
    if (QWidget* w = SheetStep(2, 2))
      for (QTableView* t : w->findChildren<QTableView*>())
        if (t->isVisible()) {
          t->setFocus();
          break;
        }
  });
  // In these calls the first number is the window group and the second its page: the first two go
  // to pages 0 and 1 of group 3, the next three to pages 0 to 2 of group 4.
  on("SBTrasa1", [this] { SheetStep(3, 0); });
  on("SBTrasa2", [this] { SheetStep(3, 1); });
  on("SBTrasa3", [this] { SheetStep(4, 0); });
  on("SBTrasa4", [this] { SheetStep(4, 1); });
  on("SBTrasa5", [this] { SheetStep(4, 2); });
  on("SBUzbrojenie1", [this] { ObjectsJump("SBUzbrojenie", 0); });
  on("SBUzbrojenie2", [this] { ObjectsJump("SBUzbrojenie", 1); });
  on("SBUzbrojenie3", [this] { ObjectsJump("SBUzbrojenie", 2); });
  // The same tab as the button before it: protective pipes and references are entered in one table
  // of additional elements, as both tool tips say.
  on("SBUzbrojenie4", [this] { ObjectsJump("SBUzbrojenie", 2); });
  on("SBObiekty1", [this] { ObjectsJump("SBArmatura", 0); });
  on("SBObiekty2", [this] { ObjectsJump("SBElementy", 0); });
  on("SBObiekty3", [this] { ObjectsJump("SBElementy", 0); });
  on("SBZakres1", [this] {
    // Null means the window could not be shown, and then no key may be sent.
    QWidget* w = SheetStep(2, 0);
    if (!w) return;
    // The structure grid's Down key on its last row appends a profile, as the user's would.
    for (QTableView* t : w->findChildren<QTableView*>())
      if (t->isVisible() && t->model()) {
        t->setFocus();
        // The cursor has to stand on the last row for the Down key to append: with 4 rows it goes
        // to row 3, column 1. The max keeps the row number from becoming -1 when the table is
        // empty.
        t->setCurrentIndex(t->model()->index(std::max(0, t->model()->rowCount() - 1), 1));
        QKeyEvent down(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier);
        // sendEvent delivers at once and does not take ownership, which is why the event can live
        // on the stack; postEvent would need one allocated on the heap.
        QCoreApplication::sendEvent(t, &down);
        break;
      }
  });
  on("SBZakres2", [this] {
    DesktopStep();
    main_.activateWindow();
    // The new project is made by the main window's own button, so it follows the same path as a
    // user's click. If that button is absent or disabled, nothing is added.
    if (auto* add = main_.findChild<QPushButton*>("SBDodaj")) add->click();
  });
  // The same calls as the F9 and F10 buttons of the keyboard page, so a change to one should be
  // made to the other.
  on("SBViewPlan", [this] { main_.GroupButtonClick(9, GroupPress::Key); });
  on("SBViewProfil", [this] { main_.GroupButtonClick(10, GroupPress::Key); });
}

// Makes a button and puts it at the end of the parent's layout, so the order of the calls is the
// order on screen. It connects nothing: the object name is what the constructor later uses to
// attach the action.
QPushButton* QuickHelpPanel::Jump(QWidget* parent, const char* name, const char* caption, const char* hint) {
  auto* b = new QPushButton(QString::fromUtf8(caption), parent);
  b->setObjectName(name);
  if (*hint) b->setToolTip(QString::fromUtf8(hint));
  b->setMinimumHeight(21);
  parent->layout()->addWidget(b);
  return b;
}

// Can be called again for a panel that already exists: the title is formed anew from the program's
// current data, and the position is worked out again from where the main window now stands.
void QuickHelpPanel::ShowUnder() {
  setWindowTitle(QString::fromStdString(FormatGroupCaption("PLAN PROJEKTU", GatherCaptionFacts(main_.Form().Program()))));
  // It lies over the desktop, where the configuration windows stand.
  main_.CloseConfigWindows(0);
  main_.CloseSettingsPanels();
  main_.HideDesktopStatus();
  const QRect m = main_.frameGeometry();
  // The panel is a top-level window, so these are screen coordinates. With a main window at left
  // 100 and 1000 wide, the panel goes to 100 + (1000 - 792) / 2 = 204. The width is taken with the
  // frame, but the top without it, so that the title bar does not shift the panel away from the
  // tool bar.
  move(m.left() + (m.width() - width()) / 2, main_.geometry().top() + MainWindow::kToolBarHeight - 1);
  show();
  raise();
}

// Asks for the explicit hidden state and not isVisible(), which would also be false whenever the
// panel itself is not on screen.
bool QuickHelpPanel::KeysShown() const { return !keys_->isHidden(); }

// Called from the check button and from the Esc button of the keyboard page. A click on the first
// has already flipped its check mark, a click on the second has not, so the mark is set from the
// actual state each time.
void QuickHelpPanel::ToggleKeys() {
  const bool show = keys_->isHidden();
  keys_->setVisible(show);
  if (show) keys_->raise();
  sbKey_->setChecked(show);
  sbKey_->setToolTip(show ? QString::fromUtf8("Wyłączenie wykazu klawiszy funkcyjnych i specjalnego znaczenia")
                          : QString::fromUtf8("Wykaz klawiszy funkcyjnych i specjalnego znaczenia"));
}

// Raises the main window before the panel goes. WA_DeleteOnClose then frees the panel through the
// event loop, not inside close().
void QuickHelpPanel::closeEvent(QCloseEvent* e) {
  main_.raise();
  QWidget::closeEvent(e);
}

// When the desktop is open the panel only closes; otherwise opening the desktop closes it.
void QuickHelpPanel::DesktopStep() {
  // Callers go on using main_ after this step. That works because close() only schedules the
  // deletion, so the members stay valid until control returns to the event loop.
  if (main_.DesktopOpen()) close();
  else main_.OpenDesktop();
  // Covers the case where opening the desktop left the panel on screen; after the first branch it
  // is already hidden and this does nothing.
  if (isVisible()) close();
}

// Brings the window of a group to the front and returns it, or null if it stays hidden, so callers
// must test the result before they search in it. A negative page leaves the current page as it is;
// ObjectsJump passes -1 because it chooses the tab itself.
QWidget* QuickHelpPanel::SheetStep(int group, int page) {
  GroupWindow& w = main_.CreateGroupWindow(LayoutNumberOfGroup(group));
  // The group's button is pressed only for a hidden window; one already on screen goes straight on
  // to the page choice. The press takes the group number itself, while the window above is found
  // by its layout number.
  if (!w.isVisible()) main_.GroupButtonClick(group);
  if (!w.isVisible()) return nullptr;
  if (page >= 0) {
    // A window has its pages either in a tab widget or behind a bare tab bar, and the widget is
    // tried first. If neither is found, the window still comes forward on its current page.
    if (auto* tabs = w.findChild<QTabWidget*>("PageControl1")) tabs->setCurrentIndex(page);
    else if (auto* bar = w.findChild<QTabBar*>("TabControl1")) bar->setCurrentIndex(page);
  }
  w.raise();
  w.activateWindow();
  return &w;
}

// Tells whether the route has at least two records. With one record, or none, it shows the message
// and returns false, and the caller must then stop.
bool QuickHelpPanel::RequireRoute() {
  data::Program& p = main_.Form().Program();
  // Stays 0 when the data module is missing or the route table is not active, so both count as an
  // empty route.
  int rows = 0;
  if (p.DM && p.DM->Trasa.Active()) rows = p.DM->Trasa.RecordCount();
  if (rows >= 2) return true;
  ui::Shell().ShowMessageBox("Uwaga !", "Wprowadzanie danych należy zacząć od trasy profilu.",
                             "Wszystkie obiekty określane są względem trasy.", false);
  return false;
}

// The route is checked before anything opens, so a refused jump leaves the windows as they were.
// After that the kind of object is chosen first and the tab second.
void QuickHelpPanel::ObjectsJump(const char* kindButton, int tab) {
  if (!RequireRoute()) return;
  QWidget* w = SheetStep(5, -1);
  if (!w) return;
  // The click is skipped when this kind is already chosen, so its handler does not run again for
  // nothing.
  if (auto* b = w->findChild<QPushButton*>(kindButton); b && !b->isChecked()) b->click();
  if (auto* bar = w->findChild<QTabBar*>("TabControl1")) bar->setCurrentIndex(tab);
}

// The command runs first, since a page can be picked only in a window that is open. The test of
// SelectConfigPage is needed because calling an empty std::function throws.
void QuickHelpPanel::ConfigJump(MainCommand command, int page) {
  main_.Commands().Run(command);
  if (SelectConfigPage) SelectConfigPage(command, page);
}

namespace {

// A key button with its meaning beside it; a row without a key is a heading over the keys below.
void KeyRow(QGridLayout* g, int row, const char* key, const char* meaning, const std::function<void()>& act,
            QWidget* parent) {
  // The heading spans both columns, so it does not widen the narrow column of keys.
  if (!*key) {
    QLabel* heading = Text(meaning, parent, 11, kHelpMaroon);
    heading->setObjectName(QString("Head") + meaning);
    g->addWidget(heading, row, 0, 1, 2);
    return;
  }
  auto* b = new QPushButton(QString::fromUtf8(key), parent);
  // The name is the key's text with "Key" before it, so "F1" becomes "KeyF1" and "Ctrl + F1"
  // becomes "KeyCtrl + F1". KeyboardPage finds the F1 button by this name.
  b->setObjectName(QString("Key") + key);
  b->setFixedWidth(64);
  if (act) QObject::connect(b, &QPushButton::clicked, parent, act);
  else b->setEnabled(false);  // pictures only
  g->addWidget(b, row, 0);
  QLabel* l = Text(meaning, parent);
  l->setWordWrap(true);
  g->addWidget(l, row, 1);
}

}  // namespace

// The page is made without a parent; addTab in the constructor gives it to the tab widget, which
// then owns it.
QWidget* QuickHelpPanel::KeyboardPage() {
  auto* page = new QWidget();
  PaintHelpBackground(page, QColor(0xC0, 0xC0, 0xC0));
  auto* h = new QHBoxLayout(page);
  // Turns a command into a click handler. The inner lambda copies the command, because it is kept
  // in the button's connection long after this function has returned.
  auto run = [this](MainCommand c) { return [this, c] { main_.Commands().Run(c); }; };
  auto hide = [this] { ToggleKeys(); };
  // Lays out one titled column from its rows: key, meaning, action. An empty key makes a heading,
  // and a null action gives a disabled button.
  auto box = [&](const char* title, std::initializer_list<std::tuple<const char*, const char*, std::function<void()>>> rows) {
    auto* g = new QGroupBox(QString::fromUtf8(title), page);
    auto* gl = new QGridLayout(g);
    int r = 0;
    for (const auto& [k, m, a] : rows) KeyRow(gl, r++, k, m, a, g);
    // By now r is one past the last row, so this empty row takes up the spare height and the keys
    // stay together at the top.
    gl->setRowStretch(r, 1);
    h->addWidget(g);
  };
  box("Obsługa środowiska", {{"Esc", "Rezygnacja:", hide},
                              {"Ctrl + F1", "Szybki dostęp", run(MainCommand::QuickHelp)},
                              {"Alt + ...", "Skróty systemowe", nullptr},
                              {"F1", "Od czego zacząć ...", run(MainCommand::HelpCallouts)}});
  box("Obsługa danych", {{"F2", "Zapis", run(MainCommand::Save)},
                         {"F3", "Otwórz plik", run(MainCommand::Open)},
                         {"", "Zadanie zewnętrzne", nullptr},
                         {"F4", "Generator", run(MainCommand::DrawProfile)},
                         {"Ctrl + F2", "Zapis w Archiwum", run(MainCommand::TemporaryCopy)},
                         {"Ctrl + F3", "Nowy plik", run(MainCommand::NewFile)},
                         {"Ctrl + F4", "---", run(MainCommand::DrawPlan)}});
  box("Zmiana profilu / projektu", {{"", "PROFILE", nullptr},
                                    {"F5", "Pierwszy", run(MainCommand::FirstProfile)},
                                    {"F6", "Poprzedni", run(MainCommand::PreviousProfile)},
                                    {"F7", "Następny", run(MainCommand::NextProfile)},
                                    {"F8", "Ostatni", run(MainCommand::LastProfile)},
                                    {"", "PROJEKTY", nullptr},
                                    {"Ctrl + F5", "Pierwszy", run(MainCommand::FirstProject)},
                                    {"Ctrl + F6", "Poprzedni", run(MainCommand::PreviousProject)},
                                    {"Ctrl + F7", "Następny", run(MainCommand::NextProject)},
                                    {"Ctrl + F8", "Ostatni", run(MainCommand::LastProject)}});
  box("Podgląd / Konfiguracja", {{"F9", "Plan", [this] { main_.GroupButtonClick(9, GroupPress::Key); }},
                                 {"F10", "Profil", [this] { main_.GroupButtonClick(10, GroupPress::Key); }},
                                 {"F11", "Zwiń/rozwiń", run(MainCommand::Collapse)},
                                 {"F12", "Pulpit", run(MainCommand::Desktop)},
                                 {"", "KONFIGURACJA", nullptr},
                                 {"Ctrl + F9", "DWG", run(MainCommand::DrawingConfig)},
                                 {"Ctrl + F10", "Opcje", run(MainCommand::Options)},
                                 {"Ctrl + F11", "Tabela", run(MainCommand::TableConfig)},
                                 {"Ctrl + F12", "Wartości", run(MainCommand::Descriptions)}});
  // F1's meaning stays hidden.
  for (QLabel* l : page->findChildren<QLabel*>())
    if (l->text() == QString::fromUtf8("Od czego zacząć ...")) l->hide();
  // F1 twice in a row rebuilds shown callouts from the current window.
  if (auto* f1 = page->findChild<QPushButton*>("KeyF1")) {
    // Drops the connection KeyRow made; without this a click would run the command three times.
    f1->disconnect();
    connect(f1, &QPushButton::clicked, this, [this] {
      main_.Commands().Run(MainCommand::HelpCallouts);
      main_.Commands().Run(MainCommand::HelpCallouts);
    });
  }
  return page;
}

// The keys here are framed labels and not buttons: they depend on the table or drawing that has
// the focus, so there is nothing to run from the panel.
QWidget* QuickHelpPanel::EditingPage() {
  auto* page = new QWidget();
  PaintHelpBackground(page, QColor(0xC0, 0xC0, 0xC0));
  auto* h = new QHBoxLayout(page);
  auto column = [&](const char* title, std::initializer_list<std::pair<const char*, const char*>> rows) {
    auto* g = new QGroupBox(QString::fromUtf8(title), page);
    auto* gl = new QGridLayout(g);
    int r = 0;
    for (const auto& [k, m] : rows) {
      auto* key = Text(k, g);
      key->setFrameStyle(QFrame::Box | QFrame::Plain);
      key->setAlignment(Qt::AlignCenter);
      // Aligned to the top, so the key keeps its own height beside a meaning that wraps to several
      // lines.
      gl->addWidget(key, r, 0, Qt::AlignTop);
      // The meanings wrap in what the keys leave of the column: none runs past the page's edge.
      QLabel* meaning = Text(m, g);
      meaning->setWordWrap(true);
      gl->addWidget(meaning, r++, 1);
    }
    gl->setColumnStretch(1, 1);
    gl->setRowStretch(r, 1);
    h->addWidget(g);
  };
  column("Podgląd danych i rysunku", {{"~", "Zmiana programu"},
                                      {"Tab", "Zmiana okna"},
                                      {"Insert / Home / Pg Up", "Powiększenie"},
                                      {"Delete / End / Pg Down", "Pomniejszenie"},
                                      {"Up / Down / Left / Right", "Przewijanie rysunku"},
                                      {"Ctrl + Home / End", "Zwolnione powiększenie/ pomniejszenie "},
                                      {"Ctrl + strzałki", "Zwolnione przewijanie rysunku"}});
  column("Edycja danych w tabelach", {{"Insert", "Wstawienie nowego wiersza "},
                                      {"Delete", "Usunięcie wiersza "},
                                      {"Home", "Kopiowanie pola do końca tabeli "},
                                      {"Pg Up", "Kopiowanie pola w górę "},
                                      {"Pg Down", "Kopiowanie pola w dół"},
                                      {"Up / Down / Left / Right", "W skrajnych polach tabeli przejście do sąsiedniej strony"},
                                      {"Enter", "Edycja/ zatwierdzenie wartości pola"},
                                      {"Esc", "Anulowanie edycji"},
                                      {"Alt + Enter", "Ustawienie kierunku przesuwania kursora"},
                                      {"Alt + litera", "Skrót do wartości pola"},
                                      {"Ctrl", "Zmiana kierunku kursora"}});
  return page;
}

// A plain table of sign, example, place and meaning. Row 0 holds the headings and the entries
// start at row 1.
QWidget* QuickHelpPanel::SignsPage() {
  auto* page = new QWidget();
  PaintHelpBackground(page, kHelpMoneyGreen);
  auto* g = new QGridLayout(page);
  const char* heads[] = {"", "Przykład:", "Miejsce:", "Znaczenie:"};
  for (int c = 0; c < 4; ++c) g->addWidget(Text(heads[c], page, 13, kHelpMaroon), 0, c);
  const char* rows[][4] = {
      {" + ", "+wA110;   +do likwidacji;", "Pole typu \"opis\"", "dołączenie do opisu automatycznego"},
      {" | ", "|S12/234;   |S1istn.;", "\"oznaczenie\" PZ", "pionowe oznaczenie węzła pod tabelą"},
      {" ^ ", "^S12/234;   ^S1istn.;", "\"oznaczenie\" PZ", "dodatkowe oznaczenie węzła nad terenem"},
      {" . ", ".;   .S12/234;   .S1istn.;", "\"oznaczenie\" PZ", "pominięcie oznaczenia węzła"},
      {" M ", "M1.2;   M2.5;", "\"wymiar\" węzła", "rzędne w ścianach zbiornika ze spadkiem"},
      {" B ", "B1.2;   B2.5;", "\"wymiar\" węzła", "rzędne w ścianach zbiornika bez spadku"},
      {" ! ", "!KD1; (nazwa projektu)", "Typ uzbrojenia", "półautomatyczna lokalizacja skrzyżowań"},
      {" x ", "x5;   x12;   x25;   (1-99)", "Pole \"Rodz\" typ: Kabel", "wielokrotne rysowanie obiektu"},
      {" ~ ", "~124,75;   ~-1.72;   @~-1.5;", "Pole \"rzędna\" - uzbrojenie", "przybliżona wartość rzędnej w opisie"},
      {" @ ", "@-1.5;   @-2.83;", "Pole \"rzędna\"", "niezależna wartość względna"},
      {" $ ", "$-0.5;   $6.32;", "Pole \"rzędna\"", "niezależna wartość bezwzględna"},
      {" # ", "#124.12;   #@-2.83;", "Pole \"rzędna\" - uzbrojenie", "pominięcie rzędnej w opisie"},
      {" Z ", "Z400;   Z2000;", "Pole \"wymiar\" - uzbrojenie", "pominięcie grubości ścian"},
      {" L, l, P, p ", "124.12L;   L@-2.83;", "Pole \"rzędna\" - węzły, uzbrojenie", "dodatkowy odnośnik rzędnej przy obiekcie"},
  };
  int r = 1;
  for (const auto& row : rows) {
    // The sign itself is drawn at 15 pixels and the rest at 13, since characters such as a dot or
    // a tilde are hard to make out.
    for (int c = 0; c < 4; ++c) g->addWidget(Text(row[c], page, c == 0 ? 15 : 13), r, c);
    ++r;
  }
  g->setRowStretch(r, 1);
  return page;
}

// Built like SignsPage, but with three columns. An empty first cell means that the row gives
// another use of the combination above it.
QWidget* QuickHelpPanel::CommandsPage() {
  auto* page = new QWidget();
  PaintHelpBackground(page, kHelpMoneyGreen);
  auto* g = new QGridLayout(page);
  const char* heads[] = {"Kombinacja klawiszy:", "Miejsce:", "Znaczenie:"};
  for (int c = 0; c < 3; ++c) g->addWidget(Text(heads[c], page, 13, kHelpMaroon), 0, c);
  const char* rows[][3] = {
      {" Ctrl+Enter ", "Pole typu \"Auto\"", "przepisanie/przywrócenie wartości pola \"Auto\""},
      {"", "Pole wartości konfiguracyjnych", "przepisanie wartości konfiguracyjnej do tabeli"},
      {" Ctrl+S ", "Spadek odcinka", "stały spadek na wybranych odcinkach\nwyznaczony przez rzędne określone punktowo"},
      {" Ctrl+? ", "Wszystkie tabele", "włączenie/wyłączenie wyświetlania wartości\ndobieranych automatycznie dla pól zakreskowanych"},
      {" Shift + Ctrl + P ", "Wszystkie tabele", "wysłanie danych aktualnej tabeli do drukarki\nwedług ustawień karty: Zestawienia"},
      {" Shift + Ctrl + T ", "Wszystkie tabele", "wysłanie danych aktualnej tabeli do pliku tekstowego\nwedług ustawień karty: Zestawienia"},
  };
  int r = 1;
  for (const auto& row : rows) {
    // These labels are not set to wrap, so long meanings carry their own line breaks in the text.
    for (int c = 0; c < 3; ++c) g->addWidget(Text(row[c], page), r, c);
    ++r;
  }
  g->setRowStretch(r, 1);
  return page;
}

}  // namespace shell::qt
