// The project desktop on a started program: its summary follows the current profile and project,
// F12 folds it only over a project and with pending edits posted, the keys that focus its list
// leave it folded, a sheet opened brings an open route-change report forward, the main window's
// activation and the quick-help panel close the configuration windows, and the switches locked
// by "Konfiguracja" say so in their hint.
#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QHelpEvent>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QPixmap>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QSpinBox>
#include <QToolTip>

#include <map>
#include <memory>
#include <string>

#include "../MainFormFixture.h"
#include "QtTestSupport.h"
#include "compute/RouteChangeReport.h"
#include "data/AuxCursorSet.h"
#include "data/ControlNames.h"
#include "data/MainCursorSet.h"
#include "data/Program.h"
#include "data/RowFields.h"
#include "edit/CurrentProfile.h"
#include "platform/tables/Cursor.h"
#include "platform/tables/Database.h"
#include "sheets/qt/SampleNetwork.h"
#include "shell/WindowGroups.h"
#include "shell/qt/FolderSettingsWindow.h"
#include "shell/qt/MainWindow.h"
#include "shell/qt/QuickHelpPanel.h"
#include "shell/qt/RouteChangeReportWindow.h"
#include "shell/qt/Startup.h"
#include "sheets/qt/DescriptionsWindow.h"
#include "statements/qt/EarthworksWindow.h"
#include "shell/HelpCallouts.h"
#include "shell/qt/HelpSheets.h"
#include "shell/qt/ToolMenus.h"
#include "shell/ToolMenus.h"
#include "platform/ui/ShellServices.h"

namespace {

namespace fs = std::filesystem;
namespace field = data::field;
using qttest::ScreenSuffix;
using qttest::WaitUntil;
using shell::qt::ProgramRun;

class DesktopQtTest : public ::testing::Test {
 protected:
  void SetUp() override {
    folder = shelltest::FreshFolder("qt-desktop");
    data = folder / "dane";
    shelltest::CopyTemplates(data);
    instance = shortFolder.path;
    ASSERT_FALSE(instance.empty());
    std::map<std::string, tables::Value> config{{"Path1", instance.string()}, {"T1", int64_t{1}}, {"F7", int64_t{0}}};
    for (const char* t : {"T2", "T3", "T4", "T5", "T6", "T7", "T8"}) config[t] = int64_t{0};
    shelltest::SetConfig(data, config);
    run = std::make_unique<ProgramRun>();
    ASSERT_EQ(run->Start(data, instance, std::nullopt), ProgramRun::Outcome::Started);
    ASSERT_TRUE(WaitUntil([&] { return Main().StartFinished(); }));
    ASSERT_NO_FATAL_FAILURE(Activate(Main()));
  }
  void TearDown() override {
    if (run && run->Program()) run->Program()->SetDataModified(false);  // closing would ask about the change
    if (run && run->Main() && run->Main()->isVisible()) run->Main()->close();
    run.reset();
  }
  shell::qt::MainWindow& Main() { return *run->Main(); }
  data::Program& P() { return *run->Program(); }
  QWidget& Window(int group) { return Main().CreateGroupWindow(shell::LayoutNumberOfGroup(group)); }
  void Activate(QWidget& w) {
    const std::string name = w.objectName().toStdString();
    QPointer<QWidget> alive(&w);
    w.activateWindow();
    ASSERT_TRUE(WaitUntil([&] { return alive && QApplication::activeWindow() == alive; }, 3000)) << name;
  }
  // A key pressed in the active window, as the user presses it.
  void Press(const char* key) { ASSERT_TRUE(qttest::PressKey(QString::fromLatin1(key))) << key; }
  void PressInMain(const char* key) {
    ASSERT_NO_FATAL_FAILURE(Activate(Main()));
    ASSERT_NO_FATAL_FAILURE(Press(key));
  }
  template <class W = QWidget>
  W& Child(const char* name) {
    W* w = Main().findChild<W*>(name);
    EXPECT_NE(w, nullptr) << name;
    return *w;
  }
  QString Label(const char* name) { return Child<QLabel>(name).text(); }
  QPushButton& Desktop() { return Child<QPushButton>("SBPulpit"); }
  bool Folded() { return !Main().DesktopOpen() && !Child("DBGrid1").isVisible(); }
  void Navigate(const char* navigator, const char* button) {
    auto* b = Child(navigator).findChild<QPushButton*>(button);
    ASSERT_NE(b, nullptr) << navigator << " " << button;
    b->click();
    QApplication::processEvents();
  }
  // The file emptied of its projects, as a file that holds none.
  void EmptyFile() {
    data::TDM& dm = *P().DM;
    data::BusyScope busy(P());
    for (tables::Cursor* c : {&dm.Profile, &dm.CfgDwgAll, &dm.CfgTxt, &dm.Projekty}) {
      c->First();
      while (!c->IsEmpty()) c->Delete();
    }
  }
  // The window the main window's configuration command made, shown or not.
  QWidget* Shown(const char* name) {
    for (QWidget* w : QApplication::topLevelWidgets())
      if (w->objectName() == name && w->isVisible()) return w;
    return nullptr;
  }
  // The hint the pointer resting on a widget shows.
  static QString HintOver(QWidget& w) {
    QToolTip::hideText();
    EXPECT_TRUE(WaitUntil([] { return !QToolTip::isVisible(); }, 3000)) << "the last hint stays";
    const QPoint at = w.rect().center();
    QHelpEvent hover(QEvent::ToolTip, at, w.mapToGlobal(at));
    QApplication::sendEvent(&w, &hover);
    return QToolTip::isVisible() ? QToolTip::text() : QString();
  }
  // The main window, the open sheets and views and `over` at their places on one picture of the
  // screen.
  void ScreenShot(const std::string& file, QWidget* over = nullptr) {
    QPixmap all(QGuiApplication::primaryScreen()->geometry().size());
    all.fill(Qt::darkCyan);
    QPainter painter(&all);
    painter.drawPixmap(Main().frameGeometry().topLeft(), Main().grab());
    for (int g : shell::kGroupWindows)
      if (Window(g).isVisible()) painter.drawPixmap(Window(g).frameGeometry().topLeft(), Window(g).grab());
    if (over) painter.drawPixmap(over->frameGeometry().topLeft(), over->grab());
    painter.end();
    all.save(QString::fromStdString((qttest::ScreensFolder() / file).string()));
  }

  qttest::ShortFolder shortFolder;  // the instance channel's socket needs a short path
  fs::path folder, data, instance;
  std::unique_ptr<ProgramRun> run;
};

// The summary's labels against what the profile and project summaries left in the registry, and
// against the project and profile rows.
TEST_F(DesktopQtTest, TheSummaryFollowsAChangeOfProfileAndOfProject) {
  sheetstest::FillSampleNetwork(P());
  {
    tables::Session::ActionScope action(P().Session);
    edit::ApplyCurrentProject(P(), ui::Shell());  // as an opened file's first project
  }
  const auto& m = ctl::FormMain;
  const std::pair<const char*, ui::ControlId> counters[] = {
      {"LiczbaProjekty", m.LiczbaProjekty}, {"LiczbaProfili", m.LiczbaProfili}, {"LpProfilu", m.LpProfilu},
      {"LpNavProfil", m.LpNavProfil},       {"LpStatusProfilu", m.LpStatusProfilu}, {"LpWylot", m.LpWylot},
      {"LpPZ", m.LpPZ},                     {"LpWL", m.LpWL},                   {"LpUzbr", m.LpUzbr},
      {"LpUzbr2", m.LpUzbr2},               {"LpArm", m.LpArm},                 {"LpArm2", m.LpArm2},
      {"LpElem", m.LpElem},                 {"LpElem2", m.LpElem2},             {"LpCfgSl", m.LpCfgSl},
      {"LpCfgUT", m.LpCfgUT},               {"LpCfgUS", m.LpCfgUS},             {"LpCfgOdc", m.LpCfgOdc}};
  auto everyCounterShown = [&] {
    for (const auto& [name, id] : counters) EXPECT_EQ(Label(name).toStdString(), P().Controls.Text(id)) << name;
  };
  struct Shows {
    QString number, kind, id, outlet, nodes, branchNodes;
  };
  auto expectProfile = [&](const Shows& s) {
    SCOPED_TRACE(s.number.toStdString());
    EXPECT_EQ(Label("LpProfilu"), s.number);
    EXPECT_EQ(Label("LpNavProfil"), s.number);
    EXPECT_EQ(Label("LpStatusProfilu"), s.kind);
    EXPECT_EQ(Label("DBTextIDProfil"), s.id);
    EXPECT_EQ(Label("LpWylot"), s.outlet);
    EXPECT_EQ(Label("LpPZ"), s.nodes);
    EXPECT_EQ(Label("LpWL"), s.branchNodes);
    everyCounterShown();
  };
  EXPECT_EQ(Label("DBTextProjekt"), "1");
  EXPECT_EQ(Label("DBTextNavProjekt"), "1");
  EXPECT_EQ(Label("DBTextIDProjekt"), "Osiedle");
  EXPECT_EQ(Label("LiczbaProjekty"), "1");
  EXPECT_EQ(Label("LiczbaProfili"), "4");
  EXPECT_FALSE(Label("LpCfgSl").isEmpty()) << "the project's dictionary entries are counted";
  expectProfile({"1", "Kolektor", "K1", "W1", "3", "1"});

  // Down the network with the profiles' navigator: a branch, its connection, the next collector.
  const Shows down[] = {{"1.1", "Odgałęzienie", "O1", "W2", "2", "1"},
                        {"1.1.2", "Przyłącze", "P1", "B1", "2", "0"},
                        {"2", "Kolektor", "K2", "C1", "2", "0"}};
  for (const Shows& s : down) {
    ASSERT_NO_FATAL_FAILURE(Navigate("DBNavigator2", "Next"));
    expectProfile(s);
  }
  ASSERT_NO_FATAL_FAILURE(Navigate("DBNavigator2", "Prior"));
  expectProfile(down[1]);
  qttest::Screenshot(Main(), "desktop-summary" + ScreenSuffix() + ".png");

  // Another project: a new one with its first profile, then back to the sample's, which comes
  // back on the profile it was left on.
  Child<QPushButton>("SBDodaj").click();
  QApplication::processEvents();
  EXPECT_EQ(Label("DBTextProjekt"), "2");
  EXPECT_EQ(Label("DBTextNavProjekt"), "2");
  EXPECT_EQ(Label("DBTextIDProjekt"), "");
  EXPECT_EQ(Label("LiczbaProjekty"), "2");
  EXPECT_EQ(Label("LiczbaProfili"), "1");
  expectProfile({"1", "Kolektor", "", QString::fromStdString(P().Controls.Text(m.LpWylot)), "1", "0"});
  ASSERT_NO_FATAL_FAILURE(Navigate("DBNavigator1", "First"));
  EXPECT_EQ(Label("DBTextProjekt"), "1");
  EXPECT_EQ(Label("DBTextNavProjekt"), "1");
  EXPECT_EQ(Label("DBTextIDProjekt"), "Osiedle");
  EXPECT_EQ(Label("LiczbaProjekty"), "2");
  EXPECT_EQ(Label("LiczbaProfili"), "4");
  expectProfile(down[1]);
  qttest::Screenshot(Main(), "desktop-summary-projects" + ScreenSuffix() + ".png");
}

// A file of a long name in a long folder: its labels show what fits and keep the rest in their
// hint, the summary beside them stays whole.
TEST_F(DesktopQtTest, ALongFileNameAndFolderLeaveTheSummaryWhole) {
  const std::string title = "Osiedle Zielone - sieć kanalizacji sanitarnej, etap II, wariant 3";
  const std::string folder = "/home/uzytkownik/.local/share/wodoliniarz/PROJEKTY/Osiedle Zielone 2024/etap II";
  P().File.FileTitle = title;
  P().File.FileFolder = folder;
  // The widest project and profile names their fields hold.
  const std::string widest = "WWWWWWWWWWWWWWW";
  for (tables::Cursor* row : {&P().DM->Projekty, &P().DM->Profile}) {
    data::BusyScope busy(P());
    row->Edit();
    row->Fields(field::ID).SetString(widest + "X");
    row->Post();
  }
  EXPECT_EQ(Label("DBTextIDProjekt").toStdString(), widest);
  EXPECT_EQ(Label("DBTextIDProfil").toStdString(), widest);
  Main().Refresh();
  QApplication::processEvents();
  auto inside = [&](QWidget& w) { return Main().rect().contains(QRect(w.mapTo(&Main(), QPoint(0, 0)), w.size())); };
  QWidget& summary = Child("DesktopSummary");
  EXPECT_TRUE(inside(summary));
  for (QLabel* label : summary.findChildren<QLabel*>())
    EXPECT_GE(label->width(), label->sizeHint().width()) << label->text().toStdString() << " is cut";
  EXPECT_TRUE(Child("LogoImage").isVisible());
  EXPECT_TRUE(inside(Child("LogoImage")));
  EXPECT_EQ(Label("LabelPlik").toStdString(), "Plik: " + title);
  EXPECT_EQ(Child("LabelFolder").toolTip().toStdString(), "Folder: " + folder);
  qttest::Screenshot(Main(), "desktop-long-folder" + ScreenSuffix() + ".png");
}

// F12 folds the desktop once the pending edits are posted, and only over a project: on an empty
// file it asks, and stays open on "Nie". Its button's hint says what the next press does.
TEST_F(DesktopQtTest, F12FoldsTheDesktopOnlyOverAProjectWithItsEditsPosted) {
  qttest::UnansweredBoxes guard;
  EXPECT_EQ(Desktop().toolTip(), "Zamknięcie pulpitu <F12>");
  // An edit of the project row and one of the settings still pending, as a bound edit leaves them.
  tables::Cursor& project = P().DM->Projekty;
  project.Edit();
  project.Fields(field::ID).SetString("Nowa nazwa");
  tables::Cursor& config = P().DMC->Config;
  config.Edit();
  config.FieldByName("W1").SetInteger(7);
  ASSERT_NO_FATAL_FAILURE(PressInMain("F12"));
  EXPECT_TRUE(Folded());
  EXPECT_EQ(Main().height(), shell::qt::MainWindow::kToolBarHeight);
  EXPECT_FALSE(Desktop().isChecked());
  EXPECT_EQ(Desktop().toolTip(), "Powrót do pulpitu <F12>");
  EXPECT_EQ(project.State(), tables::DataSetState::Browse);
  EXPECT_EQ(config.State(), tables::DataSetState::Browse);
  {
    tables::Cursor rows("probeProjects");
    rows.SetTable(P().WorkDb(), "Baza1.db");
    rows.Open();
    rows.First();
    EXPECT_EQ(rows.Fields(field::ID).AsString(), "Nowa nazwa");
  }
  EXPECT_TRUE(Main().windowTitle().endsWith(": Nowa nazwa, grawitacyjny")) << Main().windowTitle().toStdString();
  qttest::Screenshot(Main(), "desktop-folded" + ScreenSuffix() + ".png");

  ASSERT_NO_FATAL_FAILURE(PressInMain("F12"));
  EXPECT_TRUE(Main().DesktopOpen());
  EXPECT_TRUE(Child("DBGrid1").isVisible());
  EXPECT_TRUE(Desktop().isChecked());
  EXPECT_EQ(Desktop().toolTip(), "Zamknięcie pulpitu <F12>");

  // A file without a project: the desktop stays while the user declines to make one.
  ASSERT_NO_FATAL_FAILURE(EmptyFile());
  qttest::SeenBox asked;
  qttest::OnNextModal(qttest::Press("B2"), &asked);
  ASSERT_NO_FATAL_FAILURE(PressInMain("F12"));
  EXPECT_EQ(asked.title, "Brak projektu!");
  EXPECT_EQ(asked.line1, "Baza danych nie zawiera żadnego projektu");
  EXPECT_TRUE(Main().DesktopOpen());
  EXPECT_TRUE(Child("DBGrid1").isVisible());
  EXPECT_TRUE(Desktop().isChecked());
  EXPECT_EQ(Desktop().toolTip(), "Zamknięcie pulpitu <F12>");
  EXPECT_TRUE(P().DM->Projekty.IsEmpty());
  // On "Tak" the project is made, and the desktop folds over it.
  qttest::OnNextModal(qttest::Press("B1"), &asked);
  ASSERT_NO_FATAL_FAILURE(PressInMain("F12"));
  EXPECT_EQ(P().DM->Projekty.RecordCount(), 1);
  EXPECT_TRUE(Folded());
  EXPECT_TRUE(guard.Left().isEmpty()) << guard.Left().join("; ").toStdString();
}

// Folded by F12, the keyboard goes to the sheet the user worked in; a sheet or view coming
// forward folds the desktop and keeps the keyboard.
TEST_F(DesktopQtTest, TheFoldedDesktopLeavesTheKeyboardWithTheSheets) {
  ASSERT_NO_FATAL_FAILURE(PressInMain("Alt+T"));
  QWidget& route = Window(shell::kGroupRoute);
  ASSERT_TRUE(route.isVisible());
  EXPECT_TRUE(WaitUntil([&] { return QApplication::activeWindow() == &route; }, 3000));
  EXPECT_TRUE(Folded()) << "the route sheet's activation folds the desktop";

  ASSERT_NO_FATAL_FAILURE(PressInMain("F12"));
  ASSERT_TRUE(Main().DesktopOpen());
  ASSERT_NO_FATAL_FAILURE(PressInMain("F12"));
  EXPECT_TRUE(Folded());
  EXPECT_TRUE(WaitUntil([&] { return QApplication::activeWindow() == &route; }, 3000))
      << "the keyboard stays with the main window";

  ASSERT_NO_FATAL_FAILURE(PressInMain("F12"));
  ASSERT_NO_FATAL_FAILURE(PressInMain("F10"));
  QWidget& profile = Window(shell::kGroupProfile);
  ASSERT_TRUE(WaitUntil([&] { return QApplication::activeWindow() == &profile; }, 3000));
  EXPECT_TRUE(Folded());
  QApplication::processEvents();
  EXPECT_EQ(QApplication::activeWindow(), &profile) << "the view coming forward keeps the keyboard";

  // An open sheet taken again while the desktop is open, the route sheet having been the last
  // one worked in: it folds the desktop and keeps the keyboard.
  ASSERT_NO_FATAL_FAILURE(PressInMain("Alt+S"));
  QWidget& network = Window(shell::kGroupNetwork);
  ASSERT_TRUE(network.isVisible());
  ASSERT_NO_FATAL_FAILURE(Activate(route));
  ASSERT_NO_FATAL_FAILURE(PressInMain("F12"));
  ASSERT_TRUE(Main().DesktopOpen());
  ASSERT_NO_FATAL_FAILURE(Activate(network));
  EXPECT_TRUE(Folded());
  QApplication::processEvents();
  EXPECT_EQ(QApplication::activeWindow(), &network);
}

// F12 over a folded desktop unfolds it from the top of the screen, the project list in front, and
// makes the desktop the group the user works in.
TEST_F(DesktopQtTest, F12UnfoldsTheDesktopAtTheTopWithTheListInFront) {
  ASSERT_NO_FATAL_FAILURE(PressInMain("Alt+T"));
  QWidget& route = Window(shell::kGroupRoute);
  ASSERT_TRUE(WaitUntil([&] { return QApplication::activeWindow() == &route; }, 3000));
  ASSERT_TRUE(Folded());
  ASSERT_EQ(Main().Form().ActiveGroup, shell::kGroupRoute);
  Main().move(Main().frameGeometry().left(), 60);
  ASSERT_TRUE(WaitUntil([&] { return Main().frameGeometry().top() == 60; }, 3000));
  Main().Form().HelpSheet = 12;

  ASSERT_NO_FATAL_FAILURE(PressInMain("F12"));
  ASSERT_TRUE(Main().DesktopOpen());
  EXPECT_TRUE(WaitUntil([&] { return Main().frameGeometry().top() == 0; }, 3000)) << Main().frameGeometry().top();
  EXPECT_EQ(QApplication::activeWindow(), &Main());
  EXPECT_EQ(QApplication::focusWidget(), &Child("DBGrid1"));
  EXPECT_EQ(Main().Form().ActiveGroup, shell::kGroupDesktop);
  EXPECT_EQ(Main().Form().PreviousGroup, shell::kGroupRoute);
  EXPECT_EQ(Main().Form().HelpSheet, 1) << "a sheet's help page gives way to the desktop's";
}

// The configuration keys and Alt+P focus the project list only where it shows: a folded desktop
// stays folded. The open one gives the list the keyboard.
TEST_F(DesktopQtTest, KeysThatFocusTheProjectListLeaveAFoldedDesktopFolded) {
  ASSERT_NO_FATAL_FAILURE(PressInMain("F12"));
  ASSERT_TRUE(Folded());
  const std::pair<const char*, const char*> keys[] = {
      {"Ctrl+F9", "FormDwg"}, {"Ctrl+F10", "FormOpcje"}, {"Ctrl+F11", "FormTab"}, {"Ctrl+F12", "FormTxt"}};
  for (const auto& [key, window] : keys) {
    SCOPED_TRACE(key);
    ASSERT_NO_FATAL_FAILURE(PressInMain(key));
    EXPECT_TRUE(WaitUntil([&] { return Shown(window) != nullptr; }, 3000));
    EXPECT_TRUE(Folded());
  }
  ASSERT_NO_FATAL_FAILURE(PressInMain("Alt+P"));
  EXPECT_TRUE(Folded());

  ASSERT_NO_FATAL_FAILURE(PressInMain("F12"));
  ASSERT_TRUE(Main().DesktopOpen());
  Child<QWidget>("CBKonfiguracja").setFocus();
  ASSERT_NO_FATAL_FAILURE(PressInMain("Alt+P"));
  EXPECT_EQ(QApplication::focusWidget(), &Child("DBGrid1"));
}

// A sheet opened by its button comes under an open route-change report, whose entries are what
// the user reads next; a view opened does not.
TEST_F(DesktopQtTest, AnOpenRouteChangeReportStaysInFrontOfAnOpenedSheet) {
  compute::RouteChangeReport& r = compute::TheRouteChangeReport(P());
  r = compute::RouteChangeReport{};
  r.Entries[0] = compute::MakeRouteChangeEntry("1", "Kolektor", "S1", "S2", "S3", 42.5L, 37.25L, 45, 34.75L);
  r.Choices = {"Kolektor"};
  r.ChoiceEntries = {0};
  P().Changed({.ShowRouteReport = true});
  auto* report = Main().findChild<shell::qt::RouteChangeReportWindow*>("FormAlert");
  ASSERT_TRUE(report && WaitUntil([&] { return report->isVisible(); }));

  ASSERT_NO_FATAL_FAILURE(PressInMain("Alt+S"));
  ASSERT_TRUE(Window(shell::kGroupNetwork).isVisible());
  EXPECT_TRUE(WaitUntil([&] { return QApplication::activeWindow() == report; }, 3000));
  ScreenShot("route-change-report-over-sheet" + ScreenSuffix() + ".png", report);

  ASSERT_NO_FATAL_FAILURE(PressInMain("F9"));
  QWidget& plan = Window(shell::kGroupPlan);
  ASSERT_TRUE(plan.isVisible());
  EXPECT_TRUE(WaitUntil([&] { return QApplication::activeWindow() == &plan; }, 3000));
}

// The configuration windows, the vertical descriptions and the statements give way to the main
// window coming forward, and to the quick-help panel; while help shows its last sheet the
// descriptions window it points into stays. The settings panels go with them, the folder
// settings among them.
TEST_F(DesktopQtTest, TheMainWindowComingForwardClosesTheConfigurationWindows) {
  const char* configs[] = {"FormDwg", "FormOpcje", "FormTab", "FormTxt"};
  const char* keys[] = {"Ctrl+F9", "Ctrl+F10", "Ctrl+F11", "Ctrl+F12"};
  for (size_t i = 0; i < 4; ++i) {
    SCOPED_TRACE(keys[i]);
    ASSERT_NO_FATAL_FAILURE(PressInMain(keys[i]));
    QWidget* w = nullptr;
    ASSERT_TRUE(WaitUntil([&] { return (w = Shown(configs[i])) != nullptr; }, 3000));
    ASSERT_NO_FATAL_FAILURE(Activate(*w));
    ASSERT_NO_FATAL_FAILURE(Activate(Main()));
    EXPECT_TRUE(WaitUntil([&] { return !Shown(configs[i]); }, 3000));
  }
  // The vertical descriptions and a statement window, each opened from its menu.
  auto trigger = [&](shell::ToolMenu menu, const char* item) {
    auto* action = Main().MenusOnScreen().Menu(menu)->findChild<QAction*>(item);
    ASSERT_NE(action, nullptr) << item;
    action->trigger();
    QApplication::processEvents();
  };
  ASSERT_NO_FATAL_FAILURE(trigger(shell::ToolMenu::Reports, "ZestawienieOpisy"));
  ASSERT_TRUE(Main().Descriptions() && Main().Descriptions()->isVisible());
  ASSERT_NO_FATAL_FAILURE(Activate(*Main().Descriptions()));
  ASSERT_NO_FATAL_FAILURE(trigger(shell::ToolMenu::Reports, "Roboty"));
  QWidget* earthworks = Main().Earthworks();
  ASSERT_TRUE(earthworks && earthworks->isVisible());
  ASSERT_NO_FATAL_FAILURE(Activate(Main()));
  EXPECT_TRUE(WaitUntil([&] { return !Main().Descriptions() || !Main().Descriptions()->isVisible(); }, 3000));
  EXPECT_FALSE(earthworks->isVisible());

  // The folder settings go as the main window comes forward again.
  ASSERT_NO_FATAL_FAILURE(trigger(shell::ToolMenu::Config, "Path1"));
  QWidget* folders = nullptr;
  ASSERT_TRUE(WaitUntil([&] { return (folders = Shown("FormDir")) != nullptr; }, 3000));
  ASSERT_NO_FATAL_FAILURE(Activate(*folders));
  ASSERT_NO_FATAL_FAILURE(Activate(Main()));
  EXPECT_TRUE(WaitUntil([&] { return !Shown("FormDir"); }, 3000));

  // The quick-help panel shown from the help menu while a configuration window has the keyboard.
  ASSERT_NO_FATAL_FAILURE(PressInMain("Ctrl+F10"));
  QWidget* options = nullptr;
  ASSERT_TRUE(WaitUntil([&] { return (options = Shown("FormOpcje")) != nullptr; }, 3000));
  ASSERT_NO_FATAL_FAILURE(Activate(*options));
  ASSERT_NO_FATAL_FAILURE(trigger(shell::ToolMenu::Help, "PlanProgramu1"));
  ASSERT_TRUE(Main().QuickHelp() && Main().QuickHelp()->isVisible());
  EXPECT_TRUE(WaitUntil([&] { return !Shown("FormOpcje"); }, 3000));
  Main().QuickHelp()->close();

  // Help on, at its last sheet: the descriptions window it shows stays as the main window comes
  // forward.
  ASSERT_NO_FATAL_FAILURE(PressInMain("F1"));
  ASSERT_TRUE(Main().Help().On());
  Main().Help().Spinner()->setValue(shell::kHelpSheets);
  QWidget* descriptions = nullptr;
  ASSERT_TRUE(WaitUntil([&] { return (descriptions = Shown("FormTxt")) != nullptr; }, 3000));
  ASSERT_NO_FATAL_FAILURE(Activate(*descriptions));
  ASSERT_NO_FATAL_FAILURE(Activate(Main()));
  QApplication::processEvents();
  EXPECT_TRUE(Shown("FormTxt"));
  ASSERT_NO_FATAL_FAILURE(PressInMain("F1"));
  ASSERT_FALSE(Main().Help().On());

  // The folder settings go when a sheet opens too.
  ASSERT_NO_FATAL_FAILURE(trigger(shell::ToolMenu::Config, "Path1"));
  ASSERT_TRUE(WaitUntil([&] { return (folders = Shown("FormDir")) != nullptr; }, 3000));
  ASSERT_NO_FATAL_FAILURE(Activate(*folders));
  ASSERT_NO_FATAL_FAILURE(Press("Alt+S"));
  EXPECT_TRUE(Window(shell::kGroupNetwork).isVisible());
  EXPECT_TRUE(WaitUntil([&] { return !Shown("FormDir"); }, 3000));
}

// The network kind, the flow, the level reference and the slopes' direction say in their hint
// what unlocks them, locked or not.
TEST_F(DesktopQtTest, TheSwitchesKonfiguracjaLocksSayWhatUnlocksThem) {
  QWidget& panel = Child("WorkModes");
  const QString hint = QString::fromUtf8("Przełącznik aktywny po włączeniu opcji \"Konfiguracja\"");
  std::vector<QWidget*> guarded;
  for (const char* name : {"CmBoxConfig", "CmBoxSiec", "CmBoxSpadek"})
    guarded.push_back(panel.findChild<QComboBox*>(name));
  for (QRadioButton* r : panel.findChildren<QRadioButton*>())
    if (r->text() == "Od początku" || r->text() == "Od końca") guarded.push_back(r);
  ASSERT_EQ(guarded.size(), 5u);
  auto* lock = panel.findChild<QAbstractButton*>("CBKonfiguracja");
  ASSERT_NE(lock, nullptr);
  for (bool locked : {true, false}) {
    for (QWidget* w : guarded) {
      ASSERT_NE(w, nullptr);
      EXPECT_EQ(w->isEnabled(), !locked) << w->objectName().toStdString();
      EXPECT_EQ(HintOver(*w), hint) << w->objectName().toStdString();
    }
    if (locked) {
      // The hint as it shows over the locked network kind.
      EXPECT_EQ(HintOver(*guarded[0]), hint);
      QWidget* tip = nullptr;
      for (QWidget* w : QApplication::topLevelWidgets())
        if (w->inherits("QTipLabel") && w->isVisible()) tip = w;
      ScreenShot("desktop-locked-switch-hint" + ScreenSuffix() + ".png", tip);
      lock->click();
    }
  }
  // A switch "Konfiguracja" does not lock has a hint of its own, or none.
  auto* precision = panel.findChild<QComboBox*>("CmBoxObliczenia");
  ASSERT_NE(precision, nullptr);
  EXPECT_NE(HintOver(*precision), hint);
  QToolTip::hideText();
}

}  // namespace
