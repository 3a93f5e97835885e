/*
 * Shows a tool window with pages of working notes and plays demonstrations that type sample data
 * into the program's own sheets. A click queues steps as tasks, and a single-shot timer runs one
 * task per tick, so the event loop stays alive between entries. A running step puts its follow-up
 * tasks (clearing, announcing, typing, posting) at the front of that queue, ahead of the steps
 * still waiting. The main form's DemoStep is the shared signal: once it is kDemoStop, the next
 * checkpoint empties the queue. A run starts only with the demo file open and ends in Finish.
 */
#include "shell/qt/TrainingWindow.h"
#include "shell/qt/HelpPanelStyle.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QSlider>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

#include <exception>

#include "data/MainCursorSet.h"
#include "data/Program.h"
#include "data/SettingsModules.h"
#include "platform/qt/CursorTableModel.h"
#include "platform/qt/TwinGridView.h"
#include "platform/tables/Cursor.h"
#include "platform/tables/Database.h"
#include "platform/ui/ShellServices.h"
#include "shell/FileCommands.h"
#include "shell/WindowGroups.h"
#include "shell/qt/MainWindow.h"
#include "data/AuxCursorSet.h"
#include "sheets/GeologySheetRules.h"
#include "sheets/qt/GeologySheetWindow.h"
#include "sheets/qt/ObjectsSheetWindow.h"
#include "shell/qt/ConfigWindows.h"

namespace shell::qt {

namespace {

const QColor kInfo(0xFF, 0xFF, 0xE1);


// Numbers as GroupButtonClick takes them. CreateGroupWindow wants a layout number instead, so they
// go through LayoutNumberOfGroup first.
constexpr int kRouteGroup = 3, kSegmentsGroup = 4, kObjectsGroup = 5, kGeologyGroup = 6;

// Any page other than kDemoLayersPage counts as the boreholes page; RemoveGeologyRows makes the
// same choice between the two cursors, and the two must agree.
sheets::geology::GeologyGrid GridOfPage(int page) {
  return page == kDemoLayersPage ? sheets::geology::GeologyGrid::Layers : sheets::geology::GeologyGrid::Boreholes;
}

}  // namespace

// The notes and the demonstration's list share one place: both start at (2, 39) in PanelAll, and
// ShowList raises the list over the notes or hides it. The notes are never hidden themselves, so
// hiding the list is enough to bring them back.
TrainingWindow::TrainingWindow(MainWindow& main) : QWidget(&main, Qt::Tool | Qt::FramelessWindowHint), main_(main) {
  setObjectName("FormVodura");
  setFixedSize(792, 498);
  auto* all = new QWidget(this);
  all->setObjectName("PanelAll");
  all->setGeometry(0, 0, 792, 528);
  PaintHelpBackground(all, kHelpMoneyGreen);

  list_ = new QPushButton("Ilustracja wprowadzania danych", all);
  list_->setObjectName("SBAutoVodura");
  list_->setCheckable(true);
  list_->setGeometry(792 - 250 - 6, 8, 250, 22);
  list_->setToolTip("Wykaz edycji automatycznej");
  // A checkable button flips its own state on a click, so the handler asks the panel what is
  // showing, and ShowList then sets the button to match.
  connect(list_, &QPushButton::clicked, this, [this] { ShowList(!ListShown()); });

  notes_ = new QTabWidget(all);
  notes_->setObjectName("PageControlInstr");
  notes_->setGeometry(2, 39, 788, 460);
  notes_->setStyleSheet("QTabBar::tab { width: 190px; height: 25px; }");
  notes_->addTab(NotesPage("Utworzenie nowego opracowania:",
                           {"1. Polecenie \"Nowy temat\" przygotowuje bazę do przyjęcia danych.",
                            "2. Automatycznie wykonywane jest polecenie: Dodaj projekt.",
                            "3. Do użytkownika należy wybór konfiguracji projektowanej sieci.",
                            "4. W każdym nowym projekcie:",
                            "          - automatycznie dodawany jest pierwszy profil i pierwszy punkt węzłowy trasy.",
                            "          - konfiguracja i parametry pobierane są z odpowiednich zestawów konfiguracyjnych.",
                            "          - konfiguracja i parametry mogą być ustawione indywidualnie dla każdego projektu.",
                            "5. Zawartość zestawów konfiguracyjnych można zmienić poprzez zapisanie bieżących ustawień jako domyślnych."},
                           {"1. Wszystkie ustawienia, parametry i konfiguracja mogą być zmieniane w dowolnym momencie.",
                            "2. Parametry projektu i profilu tworzone są na podstawie wartości z pierwszego wiersza arkuszy:",
                            "    SIEĆ >> PARAMETRY (spadek, zagłębienie, strefa)",
                            "    ODCINKI >> PRZEBIEG (wymiar sieci)  i WYKOPY (podsypka, obsypka, nachylenie ścian, drenaż, przykrycie)",
                            "3. Parametry i wartości typowe projektu są domyślnymi parametrami i wartościami typowymi każdego profilu.",
                            "4. Parametry i wartości typowe każdego profilu mogą być ustawiane indywidualnie w arkuszu: SIEĆ >> PARAMETRY"},
                           {}),
                 "Rozpoczęcie pracy");
  notes_->addTab(NotesPage("Trasa profilu:",
                           {"1. Określenie trasy należy rozpocząć od profilu spełniającego rolę kolektora lub magistrali.",
                            "2. Pierwszy profil w arkuszu SIEĆ >> STRUKTURA założony jest automatycznie w momencie utworzenia nowego projektu.",
                            "3. W arkuszu TRASA >> PRZEBIEG należy określić lokalizację punktów trasy wprowadzając odległości lub współrzędne X,Y.",
                            "4. Punkty pośrednie umożliwiają określenie dodatkowych punktów terenu bez podziału sieci na nowe odcinki.",
                            "5. Arkusze WĘZŁY i WYMIARY są przedłużeniem arkusza PRZEBIEG i służą do określenia charakteru punktu węzłowego.",
                            "6. Arkusz WŁĄCZENIA pokazuje miejsce i opis włączeń bocznych na trasie profilu.",
                            "7. Dostawienie kolejnego punktu trasy realizuje klawisz <Strzałka w dół> (wyłącznie w arkuszu TRASA >> PRZEBIEG).",
                            "8. Wstawienie punktu nad kursorem realizuje klawisz <Insert>,   usunięcie punktu realizują klawisze <Ctrl + Del>."},
                           {"1. Określanie przebiegu trasy przy użyciu odległosci należy wykonywać w modelu liniowym.",
                            "2. Określanie przebiegu trasy przy użyciu współrzędnych należy wykonywać w modelu przestrzennym.",
                            "3. Widoczna w arkuszu TRASA >> PRZEBIEG opcja: \"St. wsp. PZ\" służy do chwilowej zmiany modelu trasy.",
                            "4. Automatyczne przesuwanie kursora w bok po zatwierdzeniu wartości pola włączają/wyłączają klawisze <Alt + Enter>)."},
                           {"5. Nie należy wypełniać w arkuszu  TRASA >> WYMIARY pól \"Rz. górna\" i \"Rz. dolna\"",
                            "przed określeniem wysokościowego przebiegu sieci w arkuszu ODCINKI >> PRZEBIEG."}),
                 "Określenie trasy profilu");
  notes_->addTab(NotesPage("Uzbrojenie, Armatura, Elementy, Odwierty, Warstwy geologiczne:",
                           {"1. Kolejność wprowadzania i dostawiania obiektów profilu jest bezwarunkowo dowolna.",
                            "2. Wprowadzanie obiektów należy poprzedzić wyznaczeniem trasy.",
                            "3. Wszystkie obiekty profilu lokalizowane są do punktów trasy (PZ).",
                            "4. Określenie lokalizacji względem PZ może być dodatnie i ujemne.",
                            "5. Lokalizację można również określić poprzez metr bieżący.",
                            "6. Wszystkie obiekty profilu lokalizowane są liniowo wzdłuż trasy, niezależnie od przyjętego modelu trasy.",
                            "7. Dostawienie kolejnego wiersza realizuje klawisz <Strzałka w dół>.",
                            "8. Wstawienie wiersza nad kursorem realizuje klawisz <Insert>,   usunięcie wiersza z tabeli realizują klawisze <Ctrl + Del>."},
                           {"1. Wszystkie obiekty sortowane są pod względem odległości od początku profilu (metr bieżący).",
                            "2. Rzędne mogą być wprowadzane jako wyniesienie nad teren (do 10 m) lub zagłębienie (do -10 m).",
                            "3. Pola zakreskowane pokazują wartości automatyczne (włączenie\\wyłączenie kombinacją klawiszy <Ctrl + ?>).",
                            "4. Wartość automatyczną można przepisać lub przywrócić kombinacją klawiszy <Ctrl + Enter>."},
                           {"5. Początkującym użytkownikom zaleca się przeanalizowanie przydatności wartości automatycznych",
                            "przed zastąpieniem ich wartościami wprowadzonymi ręcznie."}),
                 "Obiekty profilu");
  notes_->addTab(NotesPage("Kolejne profile:",
                           {"1. Kolejne profile należy wprowadzić dostawiając kolejne wiersze w arkuszu SIEĆ >> STRUKTURA.",
                            "2. W polu \"Wylot\" należy wpisać nazwę punktu obecnego w innym profilu lub pozostawić je nie wypełnione.",
                            "3. W każdym nowym profilu automatycznie dodawany jest pierwszy punkt węzłowy trasy.",
                            "4. Arkusz SIEĆ >> WYLOT umożliwia zmianę automatycznego opisu wylotu.",
                            "5. Arkusz SIEĆ >> PARAMETRY steruje wyglądem rysunku i obliczeniami indywidualnie dla każdego profilu.",
                            "6. Pola zakreskowane w arkuszu PARAMETRY pokazują wartości domyślnie ustawione dla całego projektu.",
                            "7. Dostawienie kolejnego wiersza realizuje klawisz <Strzałka w dół> (wyłącznie w arkuszu SIEĆ >> STRUKTURA).",
                            "8. Wstawienie wiersza nad kursorem realizuje klawisz <Insert>,   usunięcie wiersza z tabeli realizują klawisze <Ctrl + Del>."},
                           {"1. Wszystkie profile sortowane są pod względem kolejności włączeń.",
                            "2. Oznaczenie profilu uczestniczy w automatycznym opisie włączeń. Opis profilu jest tylko jego komentarzem.",
                            "3. Miejsce włączenia profilu można zmienić wpisując nową nazwę punktu w polu \"Wylot\".",
                            "4. Skutek zmiany włączenia profilu uzależniony jest od ustawionego modelu trasy (liniowy/przestrzenny)."},
                           {"5. Nie należy zmieniać punktów włączeń w arkuszu SIEĆ >> STRUKTURA przed zapoznaniem się z działaniem",
                            "programu w modelu liniowym i przestrzennym."}),
                 "Rozszerzenie projektu");
  notes_->setCurrentIndex(0);

  // ---- the demonstration's list
  panel_ = new QWidget(all);
  panel_->setObjectName("PanelAutoVodura");
  panel_->setGeometry(2, 39, 788, 465);
  PaintHelpBackground(panel_, kHelpMoneyGreen);
  auto* pv = new QVBoxLayout(panel_);
  pv->addWidget(HelpLabel("Ilustracja wprowadzania danych", panel_, 16, kHelpMaroon));
  auto* all_ = new QPushButton("Wprowadzenie wszystkich obiektów profilu", panel_);
  all_->setObjectName("SBInsertObiektyAll");
  connect(all_, &QPushButton::clicked, this, [this] { RunAll(); });
  pv->addWidget(all_);
  pv->addWidget(HelpLabel("Szybkość wprowadzania danych", panel_, 13));
  auto* sh = new QHBoxLayout();
  sh->addWidget(HelpLabel("Wolno", panel_, 13));
  speed_ = new QSlider(Qt::Horizontal, panel_);
  speed_->setObjectName("TrackBar1");
  speed_->setRange(0, kDemoSpeedMax);
  speed_->setValue(5);
  speed_->setTickPosition(QSlider::TicksBelow);
  // A user's move stores at once; the window's own setting of the bar does not.
  connect(speed_, &QSlider::sliderMoved, this, [this](int v) { StoreSpeed(v); });
  // Covers keys and clicks beside the handle, which do not emit sliderMoved. The bar's value is
  // not yet updated when this signal comes, so the new setting is read from sliderPosition().
  connect(speed_, &QSlider::actionTriggered, this, [this] { StoreSpeed(speed_->sliderPosition()); });
  sh->addWidget(speed_, 1);
  sh->addWidget(HelpLabel("Szybko", panel_, 13));
  pv->addLayout(sh);
  auto* groups = new QHBoxLayout();
  // Each pair is a button's object name and its step number. The caption is read straight through
  // the result of FindDemoStep, so a number listed here must have an entry in the step table. Gaps
  // in the numbering do no harm.
  const struct {
    const char* title;
    std::initializer_list<std::pair<const char*, int>> buttons;
  } boxes[] = {
      {"Obiekty typowe",
       {{"SBInsertTrasa", 1}, {"SBInsertTI", 2}, {"SBInsertTP", 3}, {"SBInsertPZ", 4}, {"SBInsertODC", 5},
        {"SBInsertOpisODC", 6}, {"SBInsertUT", 7}, {"SBInsertOpisUT", 8}, {"SBInsertArmatura", 9}, {"SBInsertRO", 10}}},
      {"Obiekty opcjonalne", {{"SBInsertPO", 11}, {"SBInsertOG", 12}, {"SBInsertWG", 13}}},
      {"Obiekty nietypowe", {{"SBInsertODN", 16}, {"SBInsertTeksty", 17}, {"SBInsertWymiary", 18}, {"SBInsertWektory", 19}}},
      {"Opis profilu", {{"SBInsertTabela", 21}, {"SBInsertTabFirm", 22}}},
  };
  for (const auto& box : boxes) {
    auto* g = new QGroupBox(QString::fromUtf8(box.title), panel_);
    PaintHelpBackground(g, kInfo);
    auto* gv = new QVBoxLayout(g);
    for (const auto& [name, step] : box.buttons) {
      auto* b = new QPushButton(QString::fromUtf8(FindDemoStep(step)->Button), g);
      b->setObjectName(name);
      // The step number is copied into the lambda, since the loop's binding is gone by the time of
      // the click.
      connect(b, &QPushButton::clicked, this, [this, s = step] { RunStep(s); });
      gv->addWidget(b);
    }
    gv->addStretch();
    groups->addWidget(g);
  }
  pv->addLayout(groups, 1);
  panel_->hide();

  // Single shot, so that no tick can come while a task is still at work; Tick starts the timer
  // again after the task returns.
  timer_.setSingleShot(true);
  connect(&timer_, &QTimer::timeout, this, [this] { Tick(); });
}

// Builds a page of two panels: `upper` under the given heading, `lower` under a heading common to
// the pages. The warning lines go into the lower panel, and an empty list adds nothing. The panels
// have fixed sizes (225 and 180 pixels high), so a line added to a page has to fit the space left
// in its panel.
QWidget* TrainingWindow::NotesPage(const char* upperHeading, std::initializer_list<const char*> upper,
                                   std::initializer_list<const char*> lower, std::initializer_list<const char*> warning) {
  // Made without a parent, because the tab widget takes the page over in addTab.
  auto* page = new QWidget();
  PaintHelpBackground(page, kHelpMoneyGreen);
  auto* v = new QVBoxLayout(page);
  auto panel = [&](const char* heading, std::initializer_list<const char*> lines, int height,
                   std::initializer_list<const char*> maroon) {
    auto* p = new QFrame(page);
    p->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    p->setFixedSize(770, height);
    PaintHelpBackground(p, kInfo);
    auto* pv = new QVBoxLayout(p);
    pv->setSpacing(1);
    pv->addWidget(HelpLabel(QString::fromUtf8(heading), p, 16));
    // Item lines at 12 pixels: the longest of them fit the panel's width in this font.
    for (const char* l : lines) pv->addWidget(HelpLabel("     " + QString::fromUtf8(l), p, 12));
    bool first = true;
    for (const char* l : maroon) {
      // A warning is one sentence split over lines: its first line is indented by 5 spaces like
      // the numbered items, the continuation by 10.
      pv->addWidget(HelpLabel(QString(first ? 5 : 10, ' ') + QString::fromUtf8(l), p, 12, kHelpMaroon));
      first = false;
    }
    pv->addStretch();
    v->addWidget(p);
  };
  panel(upperHeading, upper, 225, {});
  panel("Chcesz wiedzieć więcej?   Przeczytaj...", lower, 180, warning);
  v->addStretch();
  return page;
}

void TrainingWindow::ShowUnder() {
  const QRect m = main_.frameGeometry();
  // Centres the window across the main one and sets it at the tool bar's lower edge, overlapping
  // by one pixel. With a main window 1200 wide at left 100, the left edge is 100 + (1200 - 792) /
  // 2 = 304.
  move(m.left() + (m.width() - width()) / 2, main_.geometry().top() + MainWindow::kToolBarHeight - 1);
  show();
  raise();
}

// Asks for the panel's own hidden flag and not isVisible(), which would also be false while the
// whole window is hidden.
bool TrainingWindow::ListShown() const { return !panel_->isHidden(); }

void TrainingWindow::ShowList(bool on) {
  if (on) {
    // The list opens on the stored speed, whatever the bar showed last.
    speed_->setValue(Speed());
    panel_->show();
    panel_->raise();
  } else {
    panel_->hide();
  }
  // Set in both directions here, because the list is also opened and closed by code, without a
  // click on the button.
  list_->setChecked(on);
  list_->setToolTip(on ? QString::fromUtf8("Wyłączenie wykazu edycji automatycznej") : "Wykaz edycji automatycznej");
}

// Opens a hidden window or closes a visible one, whichever of its two views is showing; demoList
// matters only when it opens. The list is put away first, so the window next opens on the notes.
void TrainingWindow::Toggle(bool demoList) {
  if (ListShown()) ShowList(false);
  if (isVisible()) {
    close();
    return;
  }
  ShowUnder();
  if (demoList) {
    repaint();
    // The notes are painted at once and the list follows 200 ms later, so the user sees the window
    // first and then the list coming up over it.
    QTimer::singleShot(200, this, [this] { ShowList(true); });
  }
}

void TrainingWindow::closeEvent(QCloseEvent* e) {
  main_.raise();
  QWidget::closeEvent(e);  // hidden, kept
}

// The stored speed, or 5 when the settings are not open or P9 cannot be read. The constructor
// gives the bar the same 5.
int TrainingWindow::Speed() const {
  data::Program& p = main_.Form().Program();
  try {
    if (p.DMC && p.DMC->Config.Active()) return p.DMC->Config.FieldByName("P9").AsInteger();
  } catch (const std::exception&) {
  }
  return 5;
}

// Writes the speed to P9 of the settings. Without open settings the move is dropped silently, and
// the next opening of the list puts the bar back to what Speed() returns. A failed write is shown
// to the user and goes no further.
void TrainingWindow::StoreSpeed(int value) {
  data::Program& p = main_.Form().Program();
  if (!p.DMC || !p.DMC->Config.Active()) return;
  try {
    tables::Session::ActionScope action(p.Session);
    tables::Cursor& c = p.DMC->Config;
    // The cursor may already be in an edit, which is then carried on; the Post below stores that
    // edit together with the speed.
    if (c.State() == tables::DataSetState::Browse) c.Edit();
    c.FieldByName("P9").SetInteger(value);
    c.Post();
  } catch (const std::exception& e) {
    ui::Shell().ShowMessageBox("Uwaga!", e.what(), "", false);
  }
}

// The demonstration always works in demo.db of the projects folder: a new file is made there
// only when the user agrees and the question about his unsaved work is not cancelled.
bool TrainingWindow::PrepareDemoFile(bool askFirst) {
  data::Program& p = main_.Form().Program();
  ui::ShellServices& sh = ui::Shell();
  // A single step goes on in a demo file that is already open, without a question. With askFirst
  // the user is asked even then, and a new file is made each time.
  if (!askFirst && IsDemoFile(p.File.FilePath, p.ProjectsFolder)) return true;
  const ui::TModalAnswer a =
      askFirst ? sh.AskYesNo("Uwaga !", "Włączono procedurę pokazu szkoleniowego.", "Kontynuować ?")
               : sh.AskYesNo("Uwaga!", "Baza danych zawiera dane projektowe użytkownika", "Czy utworzyć nowy plik danych ?");
  if (a != ui::TModalAnswer::Yes) return false;
  if (!NewProjectFile()) return false;
  // The path, folder and title are set after the new file exists and before it is saved. Each
  // earlier way out leaves them as they were.
  p.File.FilePath = DemoFilePath(p.ProjectsFolder).string();
  p.File.FileFolder = p.ProjectsFolder;
  p.File.FileTitle = "demo";
  if (!SaveProjectFile(0)) return false;
  try {
    // The first project gets its ID here, before any step runs. If that fails, the preparation
    // counts as failed and the caller starts nothing.
    tables::Session::ActionScope action(p.Session);
    tables::Cursor& prj = p.DM->Projekty;
    prj.First();
    prj.Edit();
    prj.FieldByName("ID").SetString("KS");
    prj.Post();
  } catch (const std::exception&) {
    return false;
  }
  main_.Refresh();
  return true;
}

// Starts one step chosen from the list. A click during a run is ignored, since the queue and its
// flags serve one run at a time.
void TrainingWindow::RunStep(int step) {
  if (running_) return;
  TFormMain& f = main_.Form();
  data::Program& p = f.Program();
  // Replaces a kDemoStop left by an earlier run; otherwise the first tick's checkpoint would end
  // the new one at once.
  f.DemoStep = step;
  if (!IsDemoFile(p.File.FilePath, p.ProjectsFolder)) {
    if (!PrepareDemoFile(false)) {
      f.DemoStep = kDemoStop;
      return;
    }
    ShowList(true);
    ui::Shell().ShowHintStrip(ui::kHintMessage, "Baza danych została przygotowana do przeprowadzenia ilustracji");
    // A file just created holds nothing for a later step to build on, so the run begins with step
    // 1 whichever button was clicked.
    step = 1;
  }
  // Finish brings the window back with its list open after a single step. RunAll clears the flag,
  // so after the full run the window stays hidden.
  reopen_ = true;
  running_ = true;
  Queue(step, false, false);
  Schedule(0);
}

// Queues the steps in the order NextDemoStep gives, each asking the user before it starts. A
// number without an entry in the step table is passed over. Nothing runs here yet: the tasks wait
// for the timer, and a "no" to one of the questions discards those still queued.
void TrainingWindow::RunAll() {
  if (running_) return;
  if (!PrepareDemoFile(true)) return;
  TFormMain& f = main_.Form();
  f.DemoStep = 1;
  reopen_ = false;
  running_ = true;
  for (int s = 1; s < kDemoStop; s = NextDemoStep(s)) {
    if (FindDemoStep(s)) Queue(s, true, false);
    // The closing message is a task of its own, so it appears only after the steps queued before
    // it have finished their typing.
    if (s == 98)
      tasks_.push_back({0, [] {
                          ui::Shell().ShowMessageBox("Wprowadzanie danych", "Koniec procedury pokazowej", "", false);
                        }});
  }
  Schedule(0);
}

// Wraps the step in a task without delay, so BeginStep runs from Tick, under its checkpoint and
// its error handling, and not inside the click's handler.
void TrainingWindow::Queue(int step, bool interactive, bool silent, bool front) {
  Task t{0, [this, step, interactive, silent] { BeginStep(step, interactive, silent); }};
  if (front) tasks_.push_front(std::move(t));
  else tasks_.push_back(std::move(t));
}

void TrainingWindow::Schedule(int delayMs) {
  if (tasks_.empty()) {
    Finish();
    return;
  }
  // Waits for the longer of the two delays: Schedule(0) before a task of 60 ms waits 60 ms. An
  // empty queue has ended the run above, so front() is valid here.
  timer_.start(std::max(delayMs, tasks_.front().DelayMs));
}

// Runs one task and arranges the next tick. The stop signal is tested before the task, for what
// happened during the wait, and after it, for what the task itself decided, such as a "no" to the
// question before a step.
void TrainingWindow::Tick() {
  if (!Checkpoint()) return;
  // Nothing is typed while a box waits for the user (Esc's question among them).
  if (QApplication::activeModalWidget()) {
    // The queue stays untouched and the box is looked for again after 50 ms, so the task in front
    // is delayed, not lost.
    timer_.start(50);
    return;
  }
  if (tasks_.empty()) {
    Finish();
    return;
  }
  // Taken off the queue before it runs, because a task pushes its follow-ups to the front;
  // removing it afterwards would drop the first of those instead.
  Task t = std::move(tasks_.front());
  tasks_.pop_front();
  try {
    t.Act();
  } catch (const std::exception& e) {
    // An error ends the demonstration; the rows already written stay in its file.
    main_.Form().DemoStep = kDemoStop;
    ui::Shell().ShowMessageBox("Uwaga!", e.what(), "", false);
  }
  if (!Checkpoint()) return;
  Schedule(0);
}

// Esc and closing the program ask the demonstration to stop: it ends before the next entry.
bool TrainingWindow::Checkpoint() {
  const TFormMain& f = main_.Form();
  // Two conditions stop a run: DemoStep set to kDemoStop, by whatever part of the program, and the
  // program closing. The queue is emptied before Finish, so nothing of the old run is left for the
  // next one.
  if (f.DemoStep != kDemoStop && !main_.Form().Program().Closing) return true;
  tasks_.clear();
  timer_.stop();
  Finish();
  return false;
}

// Ends a run once: later calls return at the first line, so Checkpoint and Schedule may both call
// it. It undoes what BeginStep switched, the DemoRunning flag and the main commands. While the
// program is closing the window is not shown again.
void TrainingWindow::Finish() {
  if (!running_) return;
  running_ = false;
  timer_.stop();
  TFormMain& f = main_.Form();
  f.DemoRunning = false;
  data::Program& p = f.Program();
  if (p.Hooks.EnableMainCommands) p.Hooks.EnableMainCommands(true);
  if (reopen_ && !p.Closing) {
    ShowUnder();
    ShowList(true);
  }
}

// Prepares a step and leaves its typing to tasks at the front of the queue. With `interactive` the
// user is asked before the step; `silent` drops the hint and the closing pause, and also keeps the
// step from looking for prerequisites, which is what stops the repeated call from queuing them
// again.
void TrainingWindow::BeginStep(int step, bool interactive, bool silent) {
  TFormMain& f = main_.Form();
  data::Program& p = f.Program();
  if (!p.DM || !p.DM->Projekty.Active() || p.DM->Projekty.RecordCount() == 0 || !p.DM->Profile.Active() ||
      p.DM->Profile.RecordCount() == 0)
    return;  // no project or no profile: the step does nothing
  f.DemoRunning = true;
  if (p.Hooks.EnableMainCommands) p.Hooks.EnableMainCommands(false);
  // Read anew for each step, so a speed stored during a run takes effect with the next step.
  delays_ = DemoSpeedDelays(Speed());
  if (isVisible()) hide();
  const int routeRows = p.DM->Trasa.Active() ? p.DM->Trasa.RecordCount() : 0;
  bool rtpNegative = false;
  try {
    // An RTp that cannot be read counts as not negative.
    rtpNegative = p.DM->Profile.FieldByName("RTp").AsFloat() < 0;
  } catch (const std::exception&) {
  }
  const int objectRows = p.DM->Obiekty.Active() ? p.DM->Obiekty.RecordCount() : 0;
  std::vector<int> first = DemoPrerequisites(step, routeRows, rtpNegative, objectRows);
  // What a step needs runs first, silently; the step itself then begins again with it in place.
  if (!first.empty() && !silent) {
    Task again{0, [this, step, interactive] { BeginStep(step, interactive, true); }};
    tasks_.push_front(std::move(again));
    // Pushed in reverse because each goes to the front: for needs {1, 4} the queue becomes 1, 4,
    // then this step again. Step 1 puts its own tasks at the front as well, so it is complete
    // before step 4 begins.
    for (auto it = first.rbegin(); it != first.rend(); ++it) {
      const int s = *it;
      tasks_.push_front({0, [this, s] { BeginStep(s, false, true); }});
    }
    return;
  }
  f.DemoStep = step;
  // Done before the rows are counted again below: with 6 route points the cut leaves 1, and the
  // entries must be made for that 1, not for 6.
  if (step == 1 && routeRows > 1) RemoveRouteDownToFirst();
  // The segments' pages show route and trench rows; an entry past a grid's last row is skipped.
  const int routeNow = p.DM->Trasa.Active() ? p.DM->Trasa.RecordCount() : 0;
  // The larger count is taken because an entry may be meant for either grid. With 5 route rows and
  // 4 trench rows it is 5, and TypeEntry drops the fifth entry in the trench grid.
  const int segmentRows = std::max(routeNow, p.DM->Wykopy.Active() ? p.DM->Wykopy.RecordCount() : 0);
  DemoStepInput in{routeNow, segmentRows, {}};
  // Gives the name of the route point at or before the key, found with the auxiliary cursors so
  // that the visible route grid keeps its row. The result is empty without those cursors or when
  // the route has no rows.
  in.PointAtOrBefore = [&p](int32_t key) -> std::string {
    if (!p.DP) return {};
    p.DP->LocateProfile(0, 0, 0);
    p.DP->SeekTrasaSprAtOrBefore(key);
    return p.DP->TrasaSpr.IsEmpty() ? std::string() : p.DP->TrasaSpr.FieldByName("Pkt").AsString();
  };
  const std::vector<DemoEntry> entries = DemoStepEntries(step, in);
  // Every step starts from the profile view alone, with the step's own window opened over it.
  main_.CloseGroupWindowsExcept(0);
  if (GroupWindow& view = main_.CreateGroupWindow(LayoutNumberOfGroup(kGroupProfile)); !view.isVisible())
    main_.GroupButtonClick(kGroupProfile);
  // The first entry's sheet is opened now, ahead of the settling pause; a sheet needed later is
  // opened by TypeEntry. Project entries are written straight to the table and need no window.
  if (!entries.empty() && entries.front().Window != DemoWindow::Project)
    OpenSheet(entries.front().Window, entries.front().Page, entries.front().Kind);
  // A window just opened refreshes its rows on a short timer of its own; the step types after it.
  constexpr int kSettleMs = 60;
  // The entries are copied into the task, since the local list is gone when it runs. If DemoStep
  // has changed during the pause, the step is dropped before it deletes anything.
  tasks_.push_front({kSettleMs, [this, step, interactive, silent, entries] {
                       if (main_.Form().DemoStep == step) ClearAndAnnounce(step, interactive, silent, entries);
                     }});
}

// Clears the rows the step is going to enter again, then announces it. Clearing waits until here
// so that the sheet opened by BeginStep has settled. A step with a pause before its announcement
// gets that pause as a separate task, which keeps the window responsive meanwhile.
void TrainingWindow::ClearAndAnnounce(int step, bool interactive, bool silent, const std::vector<DemoEntry>& entries) {
  if (const DemoObjectKind cleared = DemoObjectKindCleared(step); cleared != DemoObjectKind::None)
    RemoveObjectsOfKind(cleared);
  if (const int page = DemoGeologyPageCleared(step); page >= 0) RemoveGeologyRows(page);
  const DemoAnnouncementPauses pauses = DemoPausesAroundAnnouncement(step);
  if (pauses.Before)
    tasks_.push_front({delays_.LongMs, [this, step, interactive, silent, entries, after = pauses.After] {
                         AnnounceStep(step, interactive, silent, entries, after);
                       }});
  else
    AnnounceStep(step, interactive, silent, entries, pauses.After);
}

// Asks or tells the user about the step, then queues its entries. A "no" sets kDemoStop, nothing
// is queued, and the checkpoint after this task ends the whole run.
void TrainingWindow::AnnounceStep(int step, bool interactive, bool silent, const std::vector<DemoEntry>& entries,
                                  bool pauseFirst) {
  TFormMain& f = main_.Form();
  const DemoStepInfo* info = FindDemoStep(step);
  if (info && interactive) {
    if (ui::Shell().AskYesNo("Przerwanie prezentacji!", "Wprowadzono: ", std::string("Następny: ") + info->Title) !=
        ui::TModalAnswer::Yes)
      f.DemoStep = kDemoStop;
  } else if (info && !silent) {
    ui::Shell().ShowHintStrip(ui::kHintMessage, std::string("Ilustracja:   ") + info->Title);
  }
  if (f.DemoStep != step) return;
  // The entries: focus the field, a short pause, write it, a long pause.
  std::deque<Task> typed;
  for (const DemoEntry& e : entries) {
    // Two tasks per entry, focus and then write. For two entries without pauseFirst the delays are
    // 0, short, long, short, and a long one before the final post, so each written value stays in
    // view for the long pause.
    typed.push_back({typed.empty() && !pauseFirst ? 0 : delays_.LongMs, [this, e] { TypeEntry(e, true); }});
    typed.push_back({delays_.ShortMs, [this, e] { TypeEntry(e, false); }});
  }
  // The end of a step: its last edit posted, a pause while the result is shown.
  typed.push_back({delays_.LongMs, [this, &f] {
                     data::Program& pr = f.Program();
                     // A value typed last may still be an open edit; without this Post it would
                     // stay pending when the next step begins. Cursors that are closed or have no
                     // edit are left alone.
                     for (tables::Cursor* c :
                          {&pr.DM->Trasa, &pr.DM->Wykopy, &pr.DM->Projekty, &pr.DM->Odwierty, &pr.DM->Warstwy})
                       if (c->Active() && c->State() != tables::DataSetState::Browse) {
                         tables::Session::ActionScope action(pr.Session);
                         c->Post();
                       }
                   }});
  // An empty task that only holds the result on screen: 100 ms when the short delay is exactly
  // 100, otherwise 2 seconds.
  if (!silent) typed.push_back({delays_.ShortMs == 100 ? 100 : 2000, [] {}});
  // Moved to the front from last to first, which keeps their order and puts them before the steps
  // that still wait.
  for (auto it = typed.rbegin(); it != typed.rend(); ++it) tasks_.push_front(std::move(*it));
}

// Brings up the sheet an entry needs and returns the widget to search for its fields, or null when
// the window did not open. It is called again for each entry, so a tab or window the user has
// changed in between is put back before the next value is typed.
QWidget* TrainingWindow::OpenSheet(DemoWindow w, int page, DemoObjectKind kind) {
  if (w == DemoWindow::TableConfig) {
    // Through its Ctrl command when hidden, on the page asked for.
    ConfigWindows& config = main_.Config();
    if (!config.Table() || !config.Table()->ContentsVisible()) config.Toggle(MainCommand::TableConfig);
    TableConfigWindow* t = config.Table();
    if (!t) return nullptr;
    if (auto* pages = t->Contents().findChild<QTabWidget*>("Pages"); pages && pages->currentIndex() != page)
      pages->setCurrentIndex(page);
    // A docked settings window has no window of its own to raise, so the one it is docked in is
    // brought forward.
    QWidget* top = t->DockedIn() ? t->DockedIn()->window() : t;
    top->raise();
    top->activateWindow();
    return &t->Contents();
  }
  // Any window not named here falls to the segments group. Project would too, so callers deal with
  // it before they get here.
  const int group = w == DemoWindow::Route     ? kRouteGroup
                    : w == DemoWindow::Objects ? kObjectsGroup
                    : w == DemoWindow::Geology ? kGeologyGroup
                                               : kSegmentsGroup;
  GroupWindow& g = main_.CreateGroupWindow(LayoutNumberOfGroup(group));
  if (!g.isVisible()) main_.GroupButtonClick(group);
  if (!g.isVisible()) return nullptr;
  if (auto* tabs = g.findChild<QTabWidget*>("PageControl1"); tabs && tabs->currentIndex() != page)
    tabs->setCurrentIndex(page);
  if (auto* objects = g.findChild<sheets::qt::ObjectsSheetWindow*>()) {
    // The kind's button and the object filter, as the user chooses them, then the tab.
    static const char* const kKindButtons[] = {"SBUzbrojenie", "SBArmatura", "SBElementy"};
    if (kind != DemoObjectKind::None)
      if (auto* b = objects->findChild<QPushButton*>(kKindButtons[static_cast<int>(kind)]); b && !b->isChecked())
        b->click();
    if (auto* filter = objects->findChild<QCheckBox*>("CBObiektyAll"); filter && !filter->isChecked()) filter->click();
    if (objects->Tabs().currentIndex() != page) objects->Tabs().setCurrentIndex(page);
  }
  g.raise();
  g.activateWindow();
  return &g;
}

// Finds the grid that shows `field` and gives its model, view and column. Table columns need not
// follow the order of the fields, so FieldOf translates them. On null the two outputs are left as
// they were, and the caller must not use them.
qtgrid::CursorTableModel* TrainingWindow::ModelWith(QWidget* w, const std::string& field, int page,
                                                    QTableView** view, int* column) {
  data::Program& p = main_.Form().Program();
  if (auto* geology = w->findChild<sheets::qt::GeologySheetWindow*>()) {
    // Both grids have Mb, Pkt, Odl and RC1: the entry's page names the grid typed into.
    const sheets::geology::GeologyGrid grid = GridOfPage(page);
    qtgrid::CursorTableModel& m = geology->Model(grid);
    const tables::Field* f = m.Cursor().FindField(field);
    for (int i = 0; f && i < m.columnCount(); ++i)
      if (m.FieldOf(i) == f->Index()) {
        *view = &geology->Grid(grid);
        *column = i;
        return &m;
      }
    return nullptr;
  }
  for (auto* m : w->findChildren<qtgrid::CursorTableModel*>()) {
    if (&m->Cursor() == &p.DM->Projekty) continue;  // the project's defaults beside the grids
    const tables::Field* f = m->Cursor().FindField(field);
    if (!f) continue;
    for (int i = 0; i < m->columnCount(); ++i) {
      if (m->FieldOf(i) != f->Index()) continue;
      // Several grids may hold the same field; the one taken is visible and has that column
      // showing, so the typing happens where the user can see it.
      for (QTableView* v : w->findChildren<QTableView*>())
        if (v->model() == m && v->isVisible() && !v->isColumnHidden(i)) {
          *view = v;
          *column = i;
          return m;
        }
    }
  }
  return nullptr;
}

// Called twice per entry: with focusOnly it moves to the cell, adding a row where the entry asks
// for one, and the second call writes the value. The sheet and the cell are looked up afresh both
// times, as the user may have changed something during the pause.
void TrainingWindow::TypeEntry(const DemoEntry& e, bool focusOnly) {
  data::Program& p = main_.Form().Program();
  if (e.Window == DemoWindow::Project) {
    if (focusOnly) return;
    tables::Session::ActionScope action(p.Session);
    tables::Cursor& prj = p.DM->Projekty;
    prj.Edit();
    prj.FieldByName(e.Field).SetString(e.Value);
    prj.Post();
    return;
  }
  if (e.Window == DemoWindow::TableConfig) {
    TypeTableBox(e, focusOnly);
    return;
  }
  QWidget* w = OpenSheet(e.Window, e.Page, e.Kind);
  // Fields edited in pieces beside the grid are tried first; false means the field belongs to a
  // grid column.
  if (e.Window == DemoWindow::Geology && TypeJoinedField(w, e, focusOnly)) return;
  QTableView* view = nullptr;
  int column = 0;
  qtgrid::CursorTableModel* m = w ? ModelWith(w, e.Field, e.Page, &view, &column) : nullptr;
  if (!m) {
    main_.Form().DemoStep = kDemoStop;  // the window the step types into is not there
    return;
  }
  if (focusOnly) {
    const int last = std::max(0, m->rowCount() - 1);
    view->setFocus();
    // An appending entry goes to the last row, a negative row means the current one, and a row too
    // far is held to the last. The second call does not hold it: row 5 in a grid of 3 focuses row
    // 2 and then writes nothing.
    const int at = e.Append ? last : e.Row < 0 ? std::max(0, m->CurrentRow()) : std::min(e.Row, last);
    view->setCurrentIndex(m->index(at, column));
    if (e.Append && (e.Window == DemoWindow::Objects || e.Window == DemoWindow::Geology)) {
      // The objects and geology grids append as the data grid does on Down past its last row
      // (also when empty).
      tables::Cursor& c = m->Cursor();
      m->RunUserCommand([&] {
        // The previous entry's edit may still be open in the old row; it is posted before the new
        // row is added.
        if (c.State() != tables::DataSetState::Browse) c.Post();
        c.Append();
      });
      if (m->CurrentRow() >= 0) view->setCurrentIndex(m->index(m->CurrentRow(), column));
    } else if (e.Append) {
      // The Down key on the last row appends, as the user's does.
      QKeyEvent down(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier);
      QCoreApplication::sendEvent(view, &down);
      QKeyEvent up(QEvent::KeyRelease, Qt::Key_Down, Qt::NoModifier);
      QCoreApplication::sendEvent(view, &up);
    }
    return;
  }
  const bool appendsItself = e.Window == DemoWindow::Objects || e.Window == DemoWindow::Geology;
  // Where the cursor itself appended, the new row is the current one. Where the Down key appended,
  // it is the last row.
  const int row = e.Append && !appendsItself ? m->rowCount() - 1 : e.Append || e.Row < 0 ? m->CurrentRow() : e.Row;
  if (row < 0 || row >= m->rowCount()) return;
  // Compares the displayed text without blanks at its ends, so a value already showing in the cell
  // is kept.
  if (e.OnlyIfEmpty && !m->data(m->index(row, column), Qt::DisplayRole).toString().trimmed().isEmpty()) return;
  m->setData(m->index(row, column), QString::fromStdString(e.Value), Qt::EditRole);
  if (e.Window == DemoWindow::Geology) {
    // A borehole's or layer's field is posted as it is written, so that its panel stores into it.
    tables::Cursor& c = m->Cursor();
    m->RunUserCommand([&] {
      if (c.State() != tables::DataSetState::Browse) c.Post();
    });
  }
}

// Handles a geology field whose text is split over several edits. It returns true when the entry
// has been dealt with, and false, with nothing changed, when the sheet or field is not of that
// sort, so that TypeEntry goes on to the grid.
bool TrainingWindow::TypeJoinedField(QWidget* sheet, const DemoEntry& e, bool focusOnly) {
  using namespace sheets::geology;
  auto* geology = sheet ? sheet->findChild<sheets::qt::GeologySheetWindow*>() : nullptr;
  if (!geology) return false;
  const GeologyGrid grid = GridOfPage(e.Page);
  const tables::Field* f = geology->Form().CursorOf(grid).FindField(e.Field);
  if (!f) return false;
  for (JoinedGroup group : {JoinedGroup::ZO, JoinedGroup::OO, JoinedGroup::OP, JoinedGroup::RP, JoinedGroup::LP}) {
    const JoinedFieldSpec& spec = JoinedField(group);
    if (spec.grid != grid || spec.field != f->Index()) continue;
    if (focusOnly) {
      geology->Edit(group, 0).setFocus();
      return true;
    }
    // Each piece typed over its edit as the user types it; the panel stores the joined text.
    const Pieces pieces = SplitPieces(e.Value);
    for (int i = 0; i < static_cast<int>(pieces.size()); ++i) {
      QLineEdit& edit = geology->Edit(group, i);
      const QString piece = QString::fromStdString(pieces[static_cast<size_t>(i)]);
      // A piece that already reads the same is passed over, so an unchanged edit neither takes the
      // focus nor reports a change.
      if (edit.text() == piece) continue;
      edit.setFocus();
      edit.selectAll();
      edit.insert(piece);
    }
    return true;
  }
  return false;
}

// Sets a check box of the table settings, found by its object name in e.Field. The value "1" means
// checked and anything else unchecked.
void TrainingWindow::TypeTableBox(const DemoEntry& e, bool focusOnly) {
  QWidget* contents = OpenSheet(DemoWindow::TableConfig, e.Page);
  auto* box = contents ? contents->findChild<QCheckBox*>(QString::fromStdString(e.Field)) : nullptr;
  if (!box) {
    main_.Form().DemoStep = kDemoStop;  // the window the step works in is not there
    return;
  }
  if (focusOnly) {
    box->setFocus();
    return;
  }
  // Clicked rather than set, so the handlers of a user's click run too, and only when the state
  // differs, since a click on a box already right would reverse it.
  if (box->isChecked() != (e.Value == "1")) box->click();
}

// The objects steps start from an empty group: the rows the filter shows for it go.
void TrainingWindow::RemoveObjectsOfKind(DemoObjectKind kind) {
  data::Program& p = main_.Form().Program();
  tables::Cursor& o = p.DM->Obiekty;
  if (!o.Active()) return;
  // Must come before the deletion: the loop below removes whatever rows the cursor shows, and
  // choosing the kind here is what limits them to one group.
  OpenSheet(DemoWindow::Objects, 0, kind);
  tables::Session::ActionScope action(p.Session);
  try {
    o.CheckBrowseMode();
    o.First();
    while (!o.IsEmpty()) o.Delete();
  } catch (const std::exception&) {
    // a row a guard keeps stays: the new rows go beside it
  }
}

// The boreholes and layers steps start from an empty page: the profile's rows of it go.
void TrainingWindow::RemoveGeologyRows(int page) {
  data::Program& p = main_.Form().Program();
  // Picked with the same page test as GridOfPage, so the table cleared is the one behind the grid
  // the step types into.
  tables::Cursor& c = page == kDemoLayersPage ? p.DM->Warstwy : p.DM->Odwierty;
  if (!c.Active()) return;
  tables::Session::ActionScope action(p.Session);
  // The try surrounds the whole loop: a refused deletion leaves it at the first exception, where a
  // try inside would meet the same row forever.
  try {
    c.CheckBrowseMode();
    c.First();
    while (!c.IsEmpty()) c.Delete();
  } catch (const std::exception&) {
    // a row a guard keeps stays: the new rows go beside it
  }
}

// Step 1 starts from the route's first point: the demonstration file's later points go.
void TrainingWindow::RemoveRouteDownToFirst() {
  data::Program& p = main_.Form().Program();
  tables::Cursor& t = p.DM->Trasa;
  tables::Session::ActionScope action(p.Session);
  try {
    // Deletes from the end, so a route of 5 points loses the fifth first and stops with the first
    // one left. The count is read again each time round.
    while (t.RecordCount() > 1) {
      t.Last();
      t.Delete();
    }
  } catch (const std::exception&) {
    // a guard kept a point: the new points go after it
  }
}

}  // namespace shell::qt
