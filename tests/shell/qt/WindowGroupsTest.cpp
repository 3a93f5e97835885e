// The group buttons and their keys on a started program: the sheets and views open where the
// placement rules put them, a button of a window that is open behind another only brings it
// forward, the form-access mode closes sheets, and the windows a file read closed come back.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLayout>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>
#include <QProcess>
#include <QPushButton>
#include <QTableView>
#include <QScreen>
#include <QTest>

#include <stdlib.h>

#include <functional>
#include <map>
#include <memory>
#include <set>
#include <vector>

#include "../MainFormFixture.h"
#include "QtTestSupport.h"
#include "data/MainCursorSet.h"
#include "data/Program.h"
#include "data/RestorePoints.h"
#include "data/RowFields.h"
#include "platform/files/FileServices.h"
#include "platform/qt/CursorTableModel.h"
#include "platform/qt/TwinGridView.h"
#include "platform/tables/Cursor.h"
#include "shell/WindowGroups.h"
#include "shell/qt/MainWindow.h"
#include "shell/qt/Startup.h"
#include "sheets/qt/GeologySheetWindow.h"
#include "sheets/qt/NetworkSheetWindow.h"
#include "sheets/qt/ObjectsSheetWindow.h"
#include "sheets/qt/RouteSheetWindow.h"
#include "sheets/qt/SampleNetwork.h"
#include "sheets/qt/SegmentsSheetWindow.h"
#include "shell/sheetwindow/DrawingSheets.h"
#include "shell/sheetwindow/qt/SheetWindow.h"
#include "view/qt/SheetPane.h"

namespace {

namespace fs = std::filesystem;
using qttest::WaitUntil;
using shell::qt::ProgramRun;

class WindowGroupsQtTest : public ::testing::Test {
 protected:
  void SetUp() override {
    folder = shelltest::FreshFolder("qt-groups");
    data = folder / "dane";
    shelltest::CopyTemplates(data);
    instance = shortFolder.path;
    ASSERT_FALSE(instance.empty());
    config["Path1"] = instance.string();
    config["T1"] = int64_t{1};
    for (const char* t : {"T2", "T3", "T4", "T5", "T6", "T7", "T8"}) config[t] = int64_t{0};
    config["F7"] = int64_t{0};
  }
  void Start() {
    shelltest::SetConfig(data, config);
    run = std::make_unique<ProgramRun>();
    ASSERT_EQ(run->Start(data, instance, std::nullopt), ProgramRun::Outcome::Started);
    ASSERT_TRUE(WaitUntil([&] { return Main().StartFinished(); }));
    Activate(Main());
  }
  void TearDown() override {
    if (run && run->Main() && run->Main()->isVisible()) run->Main()->close();
    run.reset();
  }
  shell::qt::MainWindow& Main() { return *run->Main(); }
  QWidget& Window(int group) { return Main().CreateGroupWindow(shell::LayoutNumberOfGroup(group)); }
  void Activate(QWidget& w) {
    w.activateWindow();
    ASSERT_TRUE(WaitUntil([&] { return QApplication::activeWindow() == &w; }, 3000));
  }
  // Presses a key in the active window, as the user would.
  void Press(const char* key) { ASSERT_TRUE(qttest::PressKey(QString::fromLatin1(key))) << key; }
  void SetConfigValue(const char* field, int value) {
    tables::Cursor& c = run->Program()->DMC->Config;
    c.Edit();
    c.FieldByName(field).SetValue(int64_t{value});
    c.Post();
  }
  // The windows shown at their places on one picture of the screen.
  void ScreenShot(const std::string& file) {
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    QPixmap all(screen.size());
    all.fill(Qt::darkCyan);
    QPainter painter(&all);
    painter.drawPixmap(Main().frameGeometry().topLeft(), Main().grab());
    for (int g : shell::kGroupWindows)
      if (Window(g).isVisible()) painter.drawPixmap(Window(g).frameGeometry().topLeft(), Window(g).grab());
    painter.end();
    all.save(QString::fromStdString((qttest::ScreensFolder() / file).string()));
  }
  QPushButton& Button(const char* name) { return *Main().findChild<QPushButton*>(name); }
  // The program's top-level windows of that object name.
  static std::vector<QWidget*> Named(const QString& name) {
    std::vector<QWidget*> out;
    for (QWidget* w : QApplication::topLevelWidgets())
      if (w->objectName() == name) out.push_back(w);
    return out;
  }
  template <class Content>
  static bool Holds(QWidget& w) {
    return w.findChild<Content*>() != nullptr;
  }
  // "-1024x768" when the screen is not the usual 1280 x 1024.
  static std::string ScreenSuffix() {
    const QSize s = QGuiApplication::primaryScreen()->size();
    return s == QSize(1280, 1024) ? "" : "-" + std::to_string(s.width()) + "x" + std::to_string(s.height());
  }
  // Every sheet and view opened with its key from the main window.
  void OpenEveryWindow() {
    for (const char* key : {"Alt+S", "Alt+T", "Alt+D", "Alt+O", "Alt+G", "F9", "F10"}) {
      ASSERT_NO_FATAL_FAILURE(Activate(Main()));
      Press(key);
    }
  }
  // The first route point renamed, as the route grid posts it.
  void RenameFirstRoutePoint(const char* name) {
    data::Program& p = *run->Program();
    tables::Cursor& route = p.DM->Trasa;
    ASSERT_FALSE(route.IsEmpty());
    route.First();
    {
      tables::Session::ActionScope action(p.Session);
      route.Edit();
      route.Fields(data::field::Pkt).SetString(name);
      route.Post();
    }
    p.SetDataModified(true);
    QApplication::processEvents();
  }

  qttest::ShortFolder shortFolder;  // the instance channel's socket needs a short path
  fs::path folder, data, instance;
  std::map<std::string, tables::Value> config;
  std::unique_ptr<ProgramRun> run;
};

TEST_F(WindowGroupsQtTest, ButtonsAndKeysOpenAndCloseWindowsWhereTheRulesPutThem) {
  config["T7"] = int64_t{2};  // the plan always lower
  ASSERT_NO_FATAL_FAILURE(Start());
  const shell::WindowPlacement& place = Main().Placement();
  const int upper = place.UpperTop(), lower = upper + place.LowerOffset();
  EXPECT_EQ(place.LowerOffset(), 332);  // a screen above 700 pixels: 1024 and 768 alike
  const QRect area = Main().screen()->availableGeometry();
  EXPECT_EQ(Button("SBSiec").toolTip(), "Otwarcie grupy SIEĆ <Alt + S>");

  Button("SBSiec").click();
  ASSERT_TRUE(Window(2).isVisible());
  EXPECT_EQ(Window(2).frameGeometry().top(), upper);
  EXPECT_EQ(Window(2).frameGeometry().left(), Main().frameGeometry().left());
  EXPECT_TRUE(Button("SBSiec").isChecked());
  EXPECT_EQ(Button("SBSiec").toolTip(), "Zamknięcie grupy SIEĆ <Alt + S>");
  // The captions of an untitled file's one project without a name.
  EXPECT_EQ(Window(2).windowTitle(), "SIEĆ,   Projekt: 1  ,          Profil: 1  (1)   Liczba profili: 1     przesuwanie kursora w bok");
  EXPECT_EQ(Main().windowTitle(), "Bez nazwy (Nowy), 1 projekt, grawitacyjny");

  Activate(Main());
  Press("Alt+T");
  ASSERT_TRUE(Window(3).isVisible());
  EXPECT_EQ(Window(3).frameGeometry().top(), lower);
  Press("F9");
  ASSERT_TRUE(Window(9).isVisible());
  EXPECT_EQ(Window(9).frameGeometry().top(), lower + 20);
  // A view across the screen, cut at its bottom where the cascade reaches it.
  EXPECT_EQ(Window(9).frameGeometry().left(), area.left());
  EXPECT_EQ(Window(9).frameGeometry().width(), area.width());
  EXPECT_LE(Window(9).frameGeometry().bottom(), area.bottom());
  EXPECT_EQ(Button("SBPlan").toolTip(), "Zamknięcie podglądu Planu sytuacyjnego");
  ScreenShot("window-groups" + ScreenSuffix() + ".png");

  // Alt+S while the route sheet is in front only brings the network forward; again, it closes it.
  ASSERT_NO_FATAL_FAILURE(Activate(Window(3)));
  Press("Alt+S");
  EXPECT_TRUE(Window(2).isVisible());
  EXPECT_TRUE(WaitUntil([&] { return QApplication::activeWindow() == &Window(2); }, 3000));
  Press("Alt+S");
  EXPECT_FALSE(Window(2).isVisible());
  EXPECT_FALSE(Button("SBSiec").isChecked());
  EXPECT_EQ(Button("SBSiec").toolTip(), "Otwarcie grupy SIEĆ <Alt + S>");
  EXPECT_FALSE(place.TopSlotTaken());

  // The freed upper slot goes to the next Auto window; the lower cascade starts again.
  ASSERT_NO_FATAL_FAILURE(Activate(Main()));
  Press("Alt+D");
  EXPECT_EQ(Window(4).frameGeometry().top(), upper);
  Press("Alt+O");
  EXPECT_EQ(Window(5).frameGeometry().top(), lower);
  Press("Alt+G");
  EXPECT_EQ(Window(6).frameGeometry().top(), lower + 20);
  Press("F10");
  EXPECT_EQ(Window(10).frameGeometry().top(), lower + 40);
  for (int g : shell::kGroupWindows)
    if (Window(g).isVisible()) EXPECT_TRUE(area.contains(Window(g).frameGeometry())) << g;

  // Closing the plan through its button and the profile from its own window.
  ASSERT_NO_FATAL_FAILURE(Activate(Main()));
  Button("SBPlan").click();
  EXPECT_FALSE(Window(9).isVisible());
  EXPECT_EQ(Button("SBPlan").toolTip(), "Podgląd Planu sytuacyjnego");
  Window(10).close();
  EXPECT_FALSE(Button("SBProfil").isChecked());
  EXPECT_EQ(place.GroupTop(shell::kGroupProfile), 0);
  EXPECT_EQ(place.GroupTop(shell::kGroupPlan), 0);
}

TEST_F(WindowGroupsQtTest, FormAccessModeAndAFileReadCloseAndReopenWindows) {
  config["F7"] = int64_t{2};
  ASSERT_NO_FATAL_FAILURE(Start());
  for (const char* key : {"Alt+S", "Alt+T", "Alt+D", "F10"}) {
    ASSERT_NO_FATAL_FAILURE(Activate(Main()));
    Press(key);
  }
  // "Sieć + Trasa + 1": the objects close the segments only.
  ASSERT_NO_FATAL_FAILURE(Activate(Main()));
  Press("Alt+O");
  EXPECT_TRUE(Window(2).isVisible());
  EXPECT_TRUE(Window(3).isVisible());
  EXPECT_FALSE(Window(4).isVisible());
  EXPECT_TRUE(Window(5).isVisible());
  EXPECT_TRUE(Window(10).isVisible());
  // "Sieć + 1": the boreholes close the route and the objects; the network and the view stay.
  SetConfigValue("F7", 1);
  ASSERT_NO_FATAL_FAILURE(Activate(Main()));
  Press("Alt+G");
  EXPECT_TRUE(Window(2).isVisible());
  EXPECT_FALSE(Window(3).isVisible());
  EXPECT_FALSE(Window(5).isVisible());
  EXPECT_TRUE(Window(6).isVisible());
  EXPECT_TRUE(Window(10).isVisible());

  // Before a file is read every window closes; those that were open come back after it.
  data::Program& p = *run->Program();
  p.Hooks.CloseGroupWindows(0);
  EXPECT_EQ(Main().Form().ClosedWindows, 2 | 32 | 128);
  for (int g : shell::kGroupWindows) EXPECT_FALSE(Window(g).isVisible()) << g;
  EXPECT_FALSE(Main().Placement().TopSlotTaken());
  p.Hooks.ReopenGroupWindows();
  for (int g : shell::kGroupWindows) EXPECT_EQ(Window(g).isVisible(), g == 2 || g == 6 || g == 10) << g;
  EXPECT_EQ(Window(2).frameGeometry().top(), Main().Placement().UpperTop());

  // With the program's placement off (T1 other than 1) a window opens where it was left, while
  // the placement table still counts it.
  // The place is low on the screen, well away from where the rules would put the sheet, and
  // inside the screen whatever its size.
  SetConfigValue("T1", 0);
  const QRect area = Main().screen()->availableGeometry();
  const QPoint left(area.left() + 100, area.bottom() + 1 - Window(4).frameGeometry().height() - 20);
  ASSERT_GT(left.y(), Main().Placement().UpperTop() + 332 + 20);
  Window(4).move(left);
  ASSERT_NO_FATAL_FAILURE(Activate(Main()));
  Press("Alt+D");
  ASSERT_TRUE(Window(4).isVisible());
  EXPECT_EQ(Window(4).frameGeometry().topLeft(), left);
  EXPECT_EQ(Main().Placement().GroupTop(shell::kGroupSegments), Main().Placement().UpperTop() + 332);
}

// With "pełny" (F8) a sheet opens down to the screen's bottom; a view always does.
TEST_F(WindowGroupsQtTest, FullHeightSheetsAndViewsReachTheScreenBottom) {
  config["F8"] = int64_t{0};
  ASSERT_NO_FATAL_FAILURE(Start());
  const QRect area = Main().screen()->availableGeometry();
  QWidget& sheet = Window(2);
  for (const int f8 : {0, 1}) {
    SCOPED_TRACE(f8);
    SetConfigValue("F8", f8);
    Main().GroupButtonClick(2);
    ASSERT_TRUE(WaitUntil([&] { return sheet.isVisible(); }));
    EXPECT_EQ(sheet.frameGeometry().bottom() == area.bottom(), f8 == 1);
    Main().GroupButtonClick(2);
    ASSERT_TRUE(WaitUntil([&] { return !sheet.isVisible(); }));
  }
  Main().GroupButtonClick(10);
  QWidget& view = Window(10);
  ASSERT_TRUE(WaitUntil([&] { return view.isVisible(); }));
  EXPECT_EQ(view.frameGeometry().bottom(), area.bottom());
  EXPECT_EQ(view.findChild<QPushButton*>("SBTop")->text(), "Zwiń");
}

// F11 collapses or expands the window that is active, whichever sheet or view it is, as its
// button's hint says (a view opens expanded, a sheet collapsed); with the main window active it
// touches none.
TEST_F(WindowGroupsQtTest, F11ExpandsAndCollapsesTheActiveSheetOrView) {
  ASSERT_NO_FATAL_FAILURE(Start());
  for (int group : shell::kGroupWindows) {
    SCOPED_TRACE(group);
    Main().GroupButtonClick(group);
    QWidget& w = Window(group);
    ASSERT_TRUE(WaitUntil([&] { return w.isVisible(); }));
    auto* top = w.findChild<QPushButton*>("SBTop");
    ASSERT_TRUE(top && top->isVisible());
    EXPECT_EQ(top->toolTip(), "<F11>");
    const bool view = shell::IsGroupView(group);
    const char* opened = view ? "Zwiń" : "Rozwiń";
    const char* pressed = view ? "Rozwiń" : "Zwiń";
    EXPECT_EQ(top->text(), opened);
    const int height = w.height();
    ASSERT_NO_FATAL_FAILURE(Activate(w));
    Press("F11");
    EXPECT_EQ(top->text(), pressed);
    EXPECT_TRUE(view ? w.height() < height : w.height() > height) << w.height() << " from " << height;
    ASSERT_NO_FATAL_FAILURE(Activate(Main()));
    Press("F11");
    EXPECT_EQ(top->text(), pressed) << "F11 in the main window leaves the sheets alone";
    ASSERT_NO_FATAL_FAILURE(Activate(w));
    Press("F11");
    EXPECT_EQ(top->text(), opened);
    EXPECT_EQ(w.height(), height);
    Main().GroupButtonClick(group);
    ASSERT_TRUE(WaitUntil([&] { return !w.isVisible(); }));
  }
}

// The program's placement of the views with two screens: the one opened while the other is closed
// takes the second screen whole, the other then opens across the main window's screen down to its
// bottom; "Zwiń" and "Rozwiń" on the second screen reach that screen's bottom. Run here on this
// screen (each view across it, down to its bottom) and again on two screens.
TEST_F(WindowGroupsQtTest, AViewOpensOnTheSecondScreenWhileTheOtherIsClosed) {
  const QList<QScreen*> screens = QGuiApplication::screens();
  if (screens.size() < 2) {
    ASSERT_NO_FATAL_FAILURE(Start());
    const QRect area = Main().screen()->availableGeometry();
    for (const char* key : {"F9", "F10"}) {
      ASSERT_NO_FATAL_FAILURE(Activate(Main()));
      Press(key);
    }
    for (int group : {shell::kGroupPlan, shell::kGroupProfile}) {
      const QRect f = Window(group).frameGeometry();
      EXPECT_EQ(f.left(), area.left()) << group;
      EXPECT_EQ(f.width(), area.width()) << group;
      EXPECT_EQ(f.bottom(), area.bottom()) << group;
    }
    ScreenShot("views-placed" + ScreenSuffix() + ".png");
    // The same on a 1280 x 1024 screen with a 1024 x 768 one to its right.
    const std::string test =
        std::string("WindowGroupsQtTest.") + ::testing::UnitTest::GetInstance()->current_test_info()->name();
    QProcess child;
    child.setProcessEnvironment(qttest::ChildRunOnScreens(folder, {QRect(0, 0, 1280, 1024), QRect(1280, 0, 1024, 768)}));
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(QCoreApplication::applicationFilePath(), {QString::fromStdString("--gtest_filter=" + test)});
    ASSERT_TRUE(child.waitForFinished(240000));
    const QString output = QString::fromUtf8(child.readAll());
    EXPECT_EQ(child.exitCode(), 0) << output.toStdString();
    EXPECT_TRUE(output.contains("[  PASSED  ] 1 test")) << output.toStdString();
    return;
  }
  ASSERT_NO_FATAL_FAILURE(Start());
  QScreen* own = Main().screen();
  QScreen* second = screens[0] == own ? screens[1] : screens[0];
  const QRect first = own->availableGeometry(), other = second->availableGeometry();
  QWidget& plan = Window(shell::kGroupPlan);
  QWidget& profile = Window(shell::kGroupProfile);
  // The plan first: the second screen whole; the profile then on the main window's screen.
  ASSERT_NO_FATAL_FAILURE(Activate(Main()));
  Press("F9");
  ASSERT_TRUE(plan.isVisible());
  EXPECT_EQ(plan.frameGeometry(), other);
  ASSERT_NO_FATAL_FAILURE(Activate(Main()));
  Press("F10");
  ASSERT_TRUE(profile.isVisible());
  EXPECT_EQ(profile.frameGeometry().left(), first.left());
  EXPECT_EQ(profile.frameGeometry().width(), first.width());
  EXPECT_EQ(profile.frameGeometry().bottom(), first.bottom());
  EXPECT_EQ(profile.findChild<QPushButton*>("SBTop")->text(), "Zwiń");
  {
    // Both screens on one picture, for people to look at.
    const QRect all = first.united(other);
    QPixmap shot(all.size());
    shot.fill(Qt::darkCyan);
    QPainter painter(&shot);
    for (QWidget* w : {static_cast<QWidget*>(&Main()), &plan, &profile})
      painter.drawPixmap(w->frameGeometry().topLeft() - all.topLeft(), w->grab());
    painter.end();
    shot.save(QString::fromStdString((qttest::ScreensFolder() / "views-on-two-screens.png").string()));
  }
  // Collapsed and expanded again on the second screen: down to that screen's bottom.
  ASSERT_NO_FATAL_FAILURE(Activate(plan));
  Press("F11");
  EXPECT_EQ(plan.findChild<QPushButton*>("SBTop")->text(), "Rozwiń");
  EXPECT_LT(plan.frameGeometry().bottom(), other.bottom());
  Press("F11");
  EXPECT_EQ(plan.frameGeometry().bottom(), other.bottom());
  // Both closed, the profile first takes the second screen.
  for (QWidget* w : {&plan, &profile}) w->close();
  ASSERT_NO_FATAL_FAILURE(Activate(Main()));
  Press("F10");
  ASSERT_TRUE(profile.isVisible());
  EXPECT_EQ(profile.frameGeometry(), other);
}

// Every data sheet's caption carries the project and profile, whatever its own show step sets.
TEST_F(WindowGroupsQtTest, EverySheetsCaptionNamesTheProjectAndProfile) {
  ASSERT_NO_FATAL_FAILURE(Start());
  const std::pair<int, QString> sheets[] = {{2, "SIEĆ"}, {3, "TRASA"}, {4, "ODCINKI"}, {5, "OBIEKTY"}, {6, "GEOLOGIA"}};
  for (const auto& [group, word] : sheets) {
    Main().GroupButtonClick(group);
    QWidget& sheet = Window(group);
    ASSERT_TRUE(WaitUntil([&] { return sheet.isVisible(); })) << word.toStdString();
    QApplication::processEvents();
    EXPECT_TRUE(sheet.windowTitle().startsWith(word + ",   Projekt: 1  ,")) << sheet.windowTitle().toStdString();
    EXPECT_TRUE(sheet.windowTitle().contains("Profil: 1  (1)")) << sheet.windowTitle().toStdString();
  }
}

// Each group button opens a window of its own, named as its group's sheet or view is and holding
// that sheet or view; a number that names no group window makes a bare window with the number as
// its caption.
TEST_F(WindowGroupsQtTest, EachGroupButtonOpensItsOwnWindowWithItsOwnSheet) {
  ASSERT_NO_FATAL_FAILURE(Start());
  const shell::TDrawingSheets& drawings = *Main().Form().DrawingSheets;
  auto showsView = [](QWidget& w, const view::TFormView& sheet) {
    auto* view = w.findChild<shell::qt::SheetWindow*>();
    return view && &view->Pane().Sheet() == &sheet;
  };
  const struct {
    const char* button;
    int group;
    const char* name;
    std::function<bool(QWidget&)> holdsItsOwn;
  } cases[] = {
      {"SBSiec", shell::kGroupNetwork, "FormSiec", Holds<sheets::network::NetworkSheetWindow>},
      {"SBTrasa", shell::kGroupRoute, "FormTrasa", Holds<sheets::qt::RouteSheetWindow>},
      {"SBOdcinki", shell::kGroupSegments, "FormOdcinki", Holds<sheets::qt::SegmentsSheetWindow>},
      {"SBObiekty", shell::kGroupObjects, "FormObiekty", Holds<sheets::qt::ObjectsSheetWindow>},
      {"SBGeologia", shell::kGroupBoreholes, "FormGeologia", Holds<sheets::qt::GeologySheetWindow>},
      {"SBPlan", shell::kGroupPlan, "PlanView", [&](QWidget& w) { return showsView(w, drawings.PlanView); }},
      {"SBProfil", shell::kGroupProfile, "ProfileView", [&](QWidget& w) { return showsView(w, drawings.ProfileView); }},
  };
  std::set<QWidget*> opened;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_NO_FATAL_FAILURE(Activate(Main()));
    QPushButton& button = Button(c.button);
    QTest::mouseClick(&button, Qt::LeftButton, {}, button.rect().center());
    QWidget& w = Window(c.group);
    ASSERT_TRUE(WaitUntil([&] { return w.isVisible(); }, 3000));
    EXPECT_EQ(w.objectName(), c.name);
    EXPECT_TRUE(w.windowTitle().startsWith(button.text())) << w.windowTitle().toStdString();
    EXPECT_TRUE(c.holdsItsOwn(w));
    EXPECT_TRUE(opened.insert(&w).second) << "a window no other button opened";
    EXPECT_EQ(Named(c.name), std::vector<QWidget*>{&w}) << "the one window of the program named so";
    qttest::Screenshot(w, std::string("group-window-") + c.name + ScreenSuffix() + ".png");
  }

  for (int number : {0, 1, 9}) {
    shell::qt::GroupWindow& bare = Main().CreateGroupWindow(number);
    EXPECT_EQ(bare.windowTitle(), QString::number(number));
    EXPECT_TRUE(bare.objectName().isEmpty()) << number;
    EXPECT_EQ(bare.layout()->count(), 0) << number;
    EXPECT_FALSE(bare.isVisible()) << number;
  }
}

}  // namespace

namespace {

// The desktop's work-mode switches on a started program: they show the project's values, stay
// locked until "Konfiguracja" is ticked, and a click stores its switch in the project.
TEST_F(WindowGroupsQtTest, TheDesktopsWorkModeSwitchesShowAndStoreTheProjects) {
  ASSERT_NO_FATAL_FAILURE(Start());
  data::Program& p = *run->Program();
  QWidget* panel = Main().findChild<QWidget*>("WorkModes");
  ASSERT_NE(panel, nullptr);
  auto* kind = panel->findChild<QComboBox*>("CmBoxConfig");
  auto* lock = panel->findChild<QCheckBox*>("CBKonfiguracja");
  auto* asBuilt = panel->findChild<QCheckBox*>("CB1103");
  ASSERT_TRUE(kind && lock && asBuilt);
  EXPECT_EQ(kind->currentText(), "Kanalizacja");
  EXPECT_FALSE(kind->isEnabled());
  lock->click();
  EXPECT_TRUE(kind->isEnabled());
  ASSERT_TRUE(p.DrawingConfig);
  const int32_t before = p.DrawingConfig->OptionWords[11];
  asBuilt->click();
  EXPECT_EQ(p.DrawingConfig->OptionWords[11], before | 1 << 2);
  tables::Cursor rows("probeWord11");
  rows.SetTable(p.WorkDb(), "Baza11.db");
  rows.Open();
  ASSERT_TRUE(rows.FindKey({p.DM->Projekty.Fields(0).AsInteger(), int64_t(11)}));
  EXPECT_EQ(rows.Fields(7).AsInteger(), before | 1 << 2);
  EXPECT_TRUE(p.File.DataModified);

  // A description typed and left goes into the project row.
  auto* contents = panel->findChild<QLineEdit*>("DBEditOpis1");
  ASSERT_NE(contents, nullptr);
  contents->setFocus();
  contents->selectAll();
  QTest::keyClicks(contents, "Sie");
  contents->insert(QString::fromUtf8("ć wodociągowa"));  // typed Polish letters (the key helper knows ASCII only)
  QTest::keyClick(contents, Qt::Key_Return);
  EXPECT_EQ(p.DM->Projekty.State(), tables::DataSetState::Browse);
  EXPECT_EQ(p.DM->Projekty.Fields(data::field::Opis1).AsString(), "Sieć wodociągowa");

  // "PROJEKT:" writes the project's routes into the text output folder, named by its number when
  // it has no ID, with the pairs in geodetic order once the switch is ticked.
  auto* geo = panel->findChild<QCheckBox*>("CBGeoXY");
  ASSERT_NE(geo, nullptr);
  geo->click();
  EXPECT_TRUE(p.Controls.Checked(ctl::FormMain.CBGeoXY));
  {
    tables::Cursor route("probeRoute");
    route.SetTable(p.WorkDb(), "Baza3.db");
    route.Open();
    ASSERT_EQ(route.RecordCount(), 1);
    route.First();
    route.Edit();
    route.Fields(data::field::X).SetFloat(5300);
    route.Fields(data::field::Y).SetFloat(7100.5);
    route.Post();
  }
  auto* exportButton = panel->findChild<QPushButton*>("SpeedButton1");
  ASSERT_NE(exportButton, nullptr);
  EXPECT_EQ(exportButton->text(), "PROJEKT:");
  const fs::path file = data / "DANE" / "1.txt";
  fs::remove(file);
  exportButton->click();
  ASSERT_TRUE(fs::is_regular_file(file));
  EXPECT_EQ(files::ReadFile(file), "1 7100.50,5300.00;\r\n");
  EXPECT_FALSE(p.BusyFlag);

  QApplication::processEvents();
  qttest::Screenshot(Main(), "desktop-work-modes.png");
  p.SetDataModified(false);  // closing would ask about the change
}

// Whether any grid of the window shows this text in one of its cells.
bool GridShows(QWidget& window, const QString& text) {
  for (QTableView* grid : window.findChildren<QTableView*>()) {
    const QAbstractItemModel* m = grid->model();
    if (!m) continue;
    for (int r = 0; r < m->rowCount(); ++r)
      for (int c = 0; c < m->columnCount(); ++c)
        if (m->data(m->index(r, c)).toString() == text) return true;
  }
  return false;
}

TEST_F(WindowGroupsQtTest, UndoAndRedoWithEverySheetOpenBringBackWhatTheGridsShow) {
  ASSERT_NO_FATAL_FAILURE(Start());
  data::Program& p = *run->Program();
  ASSERT_NO_FATAL_FAILURE(OpenEveryWindow());
  for (int g : shell::kGroupWindows) EXPECT_TRUE(Window(g).isVisible()) << g;
  ASSERT_NO_FATAL_FAILURE(Activate(Main()));
  Press("Ctrl+Tab");
  ASSERT_EQ(p.Restore.Position, 1);

  tables::Cursor& route = p.DM->Trasa;
  ASSERT_FALSE(route.IsEmpty());
  route.First();
  const QString before = QString::fromStdString(route.Fields(data::field::Pkt).AsString());
  ASSERT_NO_FATAL_FAILURE(RenameFirstRoutePoint("ZMIANA"));
  ASSERT_TRUE(GridShows(Window(3), "ZMIANA"));

  ASSERT_NO_FATAL_FAILURE(Activate(Main()));
  Press("Alt+Backspace");
  EXPECT_EQ(data::HistoryText(p.Restore), "1/2");
  QApplication::processEvents();
  EXPECT_FALSE(GridShows(Window(3), "ZMIANA"));
  EXPECT_TRUE(before.isEmpty() || GridShows(Window(3), before));
  EXPECT_EQ(route.RecordCount(), 1);
  EXPECT_TRUE(p.File.DataModified);
  ScreenShot("undo-every-sheet.png");

  ASSERT_NO_FATAL_FAILURE(Activate(Main()));
  Press("Shift+Alt+Backspace");
  EXPECT_EQ(data::HistoryText(p.Restore), "2/2");
  QApplication::processEvents();
  EXPECT_TRUE(GridShows(Window(3), "ZMIANA"));
  for (int g : shell::kGroupWindows) EXPECT_TRUE(Window(g).isVisible()) << g;
  p.SetDataModified(false);  // closing would ask about the change
}

// After an undo every grid of every open window shows the rows of its cursor, the desktop's list
// of projects among them: the tables are read back whole, with as many rows as before.
TEST_F(WindowGroupsQtTest, AfterAnUndoEveryOpenGridShowsTheRowsOfItsCursor) {
  ASSERT_NO_FATAL_FAILURE(Start());
  data::Program& p = *run->Program();
  sheetstest::FillSampleNetwork(p);
  auto* projects = Main().findChild<QAbstractItemView*>("DBGrid1");
  ASSERT_NE(projects, nullptr);
  if (!projects->isVisible()) Press("F12");
  ASSERT_TRUE(WaitUntil([&] { return projects->isVisible(); }, 3000));
  Button("SBDodaj").click();
  QApplication::processEvents();
  ASSERT_EQ(projects->model()->rowCount(), 2);
  // Back to the sample's project, as the desktop's navigator goes there.
  auto* navigator = Main().findChild<QWidget*>("DBNavigator1");
  ASSERT_NE(navigator, nullptr);
  navigator->findChild<QPushButton*>("First")->click();
  QApplication::processEvents();
  ASSERT_EQ(p.DM->Projekty.Fields(data::field::Projekt).AsInteger(), 1);
  ASSERT_NO_FATAL_FAILURE(OpenEveryWindow());
  ASSERT_NO_FATAL_FAILURE(Activate(Main()));
  Press("Ctrl+Tab");
  ASSERT_EQ(data::HistoryText(p.Restore), "1/1");

  // Every grid's rows against its cursor's; a grid whose window is open counts, whatever its page.
  auto mismatches = [&] {
    std::vector<std::string> out;
    int grids = 0;
    for (QWidget* top : QApplication::topLevelWidgets()) {
      if (!top->isVisible()) continue;
      for (qtgrid::CursorGridView* g : top->findChildren<qtgrid::CursorGridView*>()) {
        tables::Cursor& c = g->Model().Cursor();
        if (!c.Active()) continue;
        ++grids;
        const int pending = c.State() == tables::DataSetState::Insert ? 1 : 0;
        if (g->Model().rowCount() != c.RecordCount() + pending)
          out.push_back(top->objectName().toStdString() + "/" + g->objectName().toStdString() + ": " +
                        std::to_string(g->Model().rowCount()) + " of " + std::to_string(c.RecordCount()));
      }
    }
    EXPECT_GE(grids, 20) << "the open windows' grids";
    return out;
  };
  EXPECT_EQ(mismatches(), std::vector<std::string>{});

  // Every table keeps its number of rows.
  ASSERT_NO_FATAL_FAILURE(RenameFirstRoutePoint("ZMIANA"));
  ASSERT_TRUE(GridShows(Window(3), "ZMIANA"));

  ASSERT_NO_FATAL_FAILURE(Activate(Main()));
  Press("Alt+Backspace");
  ASSERT_EQ(data::HistoryText(p.Restore), "1/2");
  QApplication::processEvents();
  EXPECT_EQ(mismatches(), std::vector<std::string>{});
  EXPECT_EQ(projects->model()->rowCount(), 2);
  EXPECT_EQ(projects->model()->index(0, 1).data().toString(), "Osiedle");
  EXPECT_TRUE(Main().windowTitle().simplified().contains("2 projekty")) << Main().windowTitle().toStdString();
  EXPECT_TRUE(GridShows(Window(3), "W1"));
  EXPECT_FALSE(GridShows(Window(3), "ZMIANA"));
  EXPECT_TRUE(GridShows(Window(2), "K1"));
  const std::string suffix = ScreenSuffix();
  ScreenShot("undo-every-grid" + suffix + ".png");
  // The desktop, which the sheets' activation folded, opened again: both projects are listed.
  ASSERT_NO_FATAL_FAILURE(Activate(Main()));
  if (!projects->isVisible()) Press("F12");
  ASSERT_TRUE(WaitUntil([&] { return projects->isVisible(); }, 3000));
  EXPECT_TRUE(projects->visualRect(projects->model()->index(1, 1)).isValid());
  qttest::Screenshot(Main(), "undo-desktop-projects" + suffix + ".png");
  p.SetDataModified(false);  // closing would ask about the change
}

// The restore points' keys are the program's in every window, with the keyboard in the window's
// grid: Ctrl+Tab writes a point and Alt+Backspace goes back. The geology sheet keeps its own
// Ctrl+Tab, which goes to the next window.
TEST_F(WindowGroupsQtTest, TheRestorePointKeysWorkFromEveryWindow) {
  ASSERT_NO_FATAL_FAILURE(Start());
  data::Program& p = *run->Program();
  ASSERT_NO_FATAL_FAILURE(OpenEveryWindow());
  auto keyClick = [](Qt::Key key, Qt::KeyboardModifiers mods) {
    QWidget* w = QApplication::focusWidget() ? QApplication::focusWidget() : QApplication::activeWindow();
    ASSERT_NE(w, nullptr);
    QTest::keyClick(w, key, mods);
    QApplication::processEvents();
  };
  // A first point, from the main window.
  ASSERT_NO_FATAL_FAILURE(Activate(Main()));
  p.SetDataModified(true);
  Press("Ctrl+Tab");
  ASSERT_EQ(data::HistoryText(p.Restore), "1/1");
  auto history = [](int32_t n, int32_t t) { return std::to_string(n) + "/" + std::to_string(t); };
  for (int g : shell::kGroupWindows) {
    SCOPED_TRACE(g);
    QWidget& w = Window(g);
    ASSERT_NO_FATAL_FAILURE(Activate(w));
    for (qtgrid::CursorGridView* grid : w.findChildren<qtgrid::CursorGridView*>())
      if (grid->isVisible() && grid->focusPolicy() != Qt::NoFocus) {
        grid->setFocus();
        break;
      }
    QApplication::processEvents();
    p.SetDataModified(true);  // a change since the last point
    const int32_t before = p.Restore.Position;
    const uint64_t runs = Main().Commands().RunCount();
    keyClick(Qt::Key_Tab, Qt::ControlModifier);
    if (g == shell::kGroupBoreholes) {
      EXPECT_EQ(Main().Commands().RunCount(), runs) << "the sheet's own Ctrl+Tab ran a command";
      EXPECT_EQ(p.Restore.Position, before);
      EXPECT_TRUE(WaitUntil([&] { return QApplication::activeWindow() != &w; }, 3000)) << "no other window came";
      ASSERT_NO_FATAL_FAILURE(Activate(w));
      // Undo keeps the change as the newest point and goes back to the last one.
      keyClick(Qt::Key_Backspace, Qt::AltModifier);
      EXPECT_EQ(data::HistoryText(p.Restore), history(before, before + 1));
    } else {
      EXPECT_EQ(data::HistoryText(p.Restore), history(before + 1, before + 1));
      keyClick(Qt::Key_Backspace, Qt::AltModifier);
      EXPECT_EQ(data::HistoryText(p.Restore), history(before, before + 1));
    }
  }
  p.SetDataModified(false);  // closing would ask about the change
}

}  // namespace
