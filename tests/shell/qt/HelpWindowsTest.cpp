// The help windows on a started program: F1's callouts follow the user through the windows and
// survive the window they stand on being freed, Ctrl+F1's quick-help panel jumps and shows its
// keyboard reference, and the training window's demonstration types its steps at top speed into
// its own demo.db, never into a user's file of that name.
#include <gtest/gtest.h>

#include <QAbstractScrollArea>
#include <QAbstractSlider>
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QSlider>
#include <QSpinBox>
#include <QTabBar>
#include <QGuiApplication>
#include <QProcess>
#include <QScreen>
#include <QTabWidget>
#include <QTest>
#include <QTableView>
#include <QRadioButton>
#include <set>
#include <QHeaderView>
#include <QTimer>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <utility>
#include <vector>

#include "data/MainCursorSet.h"
#include "data/Program.h"
#include "data/SettingsModules.h"
#include "platform/tables/Cursor.h"
#include "platform/ui/HeadlessShell.h"
#include "shell/MainFormFixture.h"
#include "shell/WindowGroups.h"
#include "shell/qt/ConfigWindowKinds.h"
#include "shell/qt/ConfigWindows.h"
#include "shell/qt/HelpCalloutSet.h"
#include "shell/qt/HelpSheets.h"
#include "shell/qt/MainWindow.h"
#include "shell/qt/QtTestSupport.h"
#include "shell/qt/QuickHelpPanel.h"
#include "shell/qt/Startup.h"
#include "shell/qt/TrainingWindow.h"
#include "edit/ProfileRecalculation.h"
#include "printing/qt/PrintWindow.h"
#include "sheets/GeologySheetRules.h"
#include "sheets/qt/DescriptionsWindow.h"
#include "sheets/qt/GeologySheetWindow.h"
#include "view/qt/SheetPane.h"
#include "../../sheets/qt/SampleNetwork.h"
#include "platform/ui/ShellServices.h"

namespace {

namespace fs = std::filesystem;
using qttest::WaitUntil;

class HelpWindowsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    folder = shelltest::FreshFolder("qt-help");
    data = folder / "dane";
    shelltest::CopyTemplates(data);
    ASSERT_FALSE(instance.path.empty());
    // The blocks folder holds the demonstration's title block.
    const fs::path blocks = folder / "bloki";
    fs::create_directories(blocks);
    std::ofstream(blocks / "tabdemo.dwg") << "AC1015";
    shelltest::SetConfig(data, {{"Path1", instance.path.string()}, {"T1", int64_t{1}}, {"Path6", blocks.string()}});
    run = std::make_unique<shell::qt::ProgramRun>();
    ASSERT_EQ(run->Start(data, instance.path, std::nullopt), shell::qt::ProgramRun::Outcome::Started);
    ASSERT_TRUE(WaitUntil([&] { return run->Main()->StartFinished(); }));
    ActivateMain();
  }
  void TearDown() override {
    if (run && run->Program()) run->Program()->SetDataModified(false);
    ui::HeadlessShell quiet;
    quiet.SetDataFolder(data);
    quiet.QueueAnswer(ui::TModalAnswer::No);
    ui::ScopedShell scoped(quiet);
    if (run && run->Main() && run->Main()->isVisible()) run->Main()->close();
    run.reset();
  }
  shell::qt::MainWindow& Main() { return *run->Main(); }
  data::Program& P() { return *run->Program(); }
  shell::qt::HelpSheets& Help() { return Main().Help(); }
  void ActivateMain() {
    Main().activateWindow();
    // A window manager on a busy machine answers late.
    ASSERT_TRUE(WaitUntil([&] { return QApplication::activeWindow() == &Main(); }, 10000));
  }
  QWidget& Group(int group) { return Main().CreateGroupWindow(shell::LayoutNumberOfGroup(group)); }
  int ShownTexts() {
    int n = 0;
    for (int i = 0; i < shell::kCallouts; ++i)
      if (Help().Callouts()->Text(i)->isVisible()) ++n;
    return n;
  }
  // The window with the main window's tool bar above it, as the user sees them together.
  void Shot(QWidget& w, const std::string& name) {
    const QPixmap bar = Main().grab(QRect(0, 0, Main().width(), shell::qt::MainWindow::kToolBarHeight));
    const QPixmap body = w.grab();
    QPixmap all(std::max(bar.width(), body.width()), bar.height() + body.height());
    all.fill(Qt::white);
    QPainter painter(&all);
    painter.drawPixmap(0, 0, bar);
    painter.drawPixmap(0, bar.height(), body);
    painter.end();
    all.save(QString::fromStdString((qttest::ScreensFolder() / name).string()));
  }
  int ChildOrder(QWidget* parent, QWidget* child) { return parent->children().indexOf(child); }

  struct Callout {
    int i;
    const char* text;
    const char* control;
  };
  // Sheet 20: the plan's seven callouts.
  static std::vector<Callout> PlanCallouts() {
    return {{0, "Konfiguracja podglądu", "PanelKonfig"},
            {1, "Ustawienia generatora", "SBGenerator"},
            {2, "Obsługa widoku (prawy klawisz myszki)", "PB01"},
            {3, "Zakres podglądu", "RGTrasa"},
            {4, "Obszar podglądu planu sytuacyjnego", "PB01"},
            {5, "Ładowanie map DXF, JPEG, BMP i WMF", "SBMapa"},
            {6, "Wydruk roboczy", "SBDrukuj"}};
  }
  // A number typed into the spinner, as the user types it.
  void TypeSheet(int n) {
    ActivateMain();
    QSpinBox* spinner = Help().Spinner();
    spinner->setFocus();
    QTest::keyClick(spinner, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(spinner, QString::number(n));
    QTest::qWait(200);  // the second layout, once the window has laid out its controls
  }
  static bool WindowManaged() { return QGuiApplication::platformName() == "xcb"; }
  // What the user sees: on a window system the screen itself, else the window under the tool bar.
  void SeenShot(QWidget& w, const std::string& name) {
    const std::string file = name + qttest::ScreenSuffix() + (WindowManaged() ? "-wm" : "") + ".png";
    if (WindowManaged()) Main().screen()->grabWindow(0).save(QString::fromStdString((qttest::ScreensFolder() / file).string()));
    else Shot(w, file);
  }
  // Every callout listed is shown with its text, whole inside the window it stands on, its marker
  // on its control (the first of its name that `in` shows) or, for a control that a panel
  // scrolling sideways has scrolled out of view, at that panel's edge on the control's side and at
  // the control's height; no other callout is shown.
  void ExpectCalloutsOnControls(QWidget& in, const std::vector<Callout>& listed) {
    shell::qt::HelpCalloutSet& c = *Help().Callouts();
    ASSERT_NE(c.Target(), nullptr);
    for (const Callout& e : listed) {
      SCOPED_TRACE(e.text);
      QWidget* control = nullptr;
      for (QWidget* w : in.findChildren<QWidget*>(e.control))
        if (w->isVisible()) {
          control = w;
          break;
        }
      ASSERT_NE(control, nullptr) << e.control;
      QLabel* text = c.Text(e.i);
      ASSERT_TRUE(text->isVisible());
      EXPECT_EQ(text->text(), QString::fromUtf8(e.text));
      EXPECT_TRUE(c.Target()->rect().contains(text->geometry())) << "the text is cut at the window's edge";
      EXPECT_TRUE(c.Line(e.i)->isVisible());
      const QPoint marker = c.Marker(e.i)->mapToGlobal(c.Marker(e.i)->rect().center());
      const QRect place(control->mapToGlobal(QPoint(0, 0)), control->size());
      if (!control->visibleRegion().isEmpty()) {
        EXPECT_TRUE(place.contains(marker)) << e.control;
        continue;
      }
      QAbstractScrollArea* area = nullptr;
      for (QWidget* a = control->parentWidget(); a && !area; a = a->parentWidget())
        area = qobject_cast<QAbstractScrollArea*>(a);
      ASSERT_NE(area, nullptr) << e.control << " is out of view and nothing scrolls it";
      const QRect port(area->viewport()->mapToGlobal(QPoint(0, 0)), area->viewport()->size());
      const bool left = place.right() < port.left();
      ASSERT_TRUE(left || place.left() > port.right()) << e.control << " is out of view beside no edge";
      const int edge = left ? port.left() : port.right();
      EXPECT_LE(std::abs(marker.x() - edge), shell::kMarkerSize) << e.control << ": marker at " << marker.x()
                                                                 << ", the edge at " << edge;
      EXPECT_TRUE(port.contains(marker)) << e.control;
      EXPECT_GE(marker.y(), place.top()) << e.control;
      EXPECT_LE(marker.y(), place.bottom()) << e.control;
    }
    EXPECT_EQ(ShownTexts(), static_cast<int>(listed.size()));
  }

  fs::path folder, data;
  qttest::ShortFolder instance;
  std::unique_ptr<shell::qt::ProgramRun> run;
};

TEST_F(HelpWindowsTest, CalloutsFollowTheUserAndOutliveTheWindowTheyStandOn) {
  ASSERT_TRUE(qttest::PressKey("F1"));
  ASSERT_TRUE(Help().On());
  QSpinBox* spinner = Help().Spinner();
  EXPECT_TRUE(spinner->isVisible());
  EXPECT_FALSE(Main().findChild<QPushButton*>("SBTemat")->isVisible()) << "the strip stands for the command buttons";
  EXPECT_EQ(spinner->value(), 1);
  EXPECT_EQ(Help().Title()->text(), QString::fromUtf8("Pasek narzędzi"));
  shell::qt::HelpCalloutSet& c = *Help().Callouts();
  EXPECT_EQ(c.Target(), &Main());
  EXPECT_EQ(ShownTexts(), 6);
  EXPECT_FALSE(c.Marker(3)->isVisible()) << "an empty callout shows no marker";
  // "Formularze okien podglądu" stands on the plan's button (once the tool bar has laid out its
  // help strip), its text inside the window.
  {
    auto* planButton = Main().findChild<QPushButton*>("SBPlan");
    EXPECT_TRUE(WaitUntil(
        [&] {
          const QPoint marker = c.Marker(2)->mapToGlobal(c.Marker(2)->rect().center());
          return QRect(planButton->mapToGlobal(QPoint(0, 0)), planButton->size()).contains(marker);
        },
        1000));
    EXPECT_TRUE(Main().rect().contains(c.Text(2)->geometry()));
  }
  // Lines over texts over markers.
  EXPECT_GT(ChildOrder(&Main(), c.Line(0)), ChildOrder(&Main(), c.Text(6)));
  EXPECT_GT(ChildOrder(&Main(), c.Text(0)), ChildOrder(&Main(), c.Marker(6)));
  Shot(Main(), "help-sheet-01.png");

  // The route sheet opened by the user puts its own sheet up; its pages switch it.
  ASSERT_TRUE(qttest::PressKey("Alt+T"));
  QWidget& route = Group(3);
  ASSERT_TRUE(WaitUntil([&] { return route.isVisible() && QApplication::activeWindow() == &route; }, 5000));
  ASSERT_TRUE(WaitUntil([&] { return spinner->value() == 8; }, 3000)) << spinner->value();
  EXPECT_EQ(c.Target(), &route);
  // PRZEBIEG's variant by its two check boxes: A to D.
  EXPECT_TRUE(QString("ABCD").contains(Help().Title()->text().left(1)) && Help().Title()->text().mid(1, 2) == ". ")
      << Help().Title()->text().toStdString();
  EXPECT_GT(ShownTexts(), 0);
  Shot(route, "help-sheet-08.png");
  // "&Przestrzeń" switched by its key: the sheet describes the other layout (A and B, C and D).
  const QString variant = Help().Title()->text().left(1);
  const QString other = variant == "A" ? "B" : variant == "B" ? "A" : variant == "C" ? "D" : "C";
  ASSERT_TRUE(qttest::PressKey("Alt+P"));
  EXPECT_EQ(Help().Title()->text().left(1), other);
  EXPECT_EQ(spinner->value(), 8);
  ASSERT_TRUE(qttest::PressKey("Alt+P"));
  EXPECT_EQ(Help().Title()->text().left(1), variant);
  route.findChild<QTabWidget*>("PageControl1")->setCurrentIndex(1);
  ASSERT_TRUE(WaitUntil([&] { return spinner->value() == 9; }, 3000));
  EXPECT_EQ(Help().Title()->text(), QString::fromUtf8("Charakterystyka węzłów"));
  // The library's button shows once the page has set up its controls, its callout with it.
  EXPECT_TRUE(WaitUntil([&] { return ShownTexts() == 7; }, 1000)) << ShownTexts();
  Shot(route, "help-sheet-09.png");

  // While another window is active the main window's own sheets change nothing, not the title.
  spinner->setValue(2);
  EXPECT_EQ(Help().Title()->text(), QString::fromUtf8("Charakterystyka węzłów"));

  // A number typed in the spinner opens the window it describes.
  spinner->setValue(13);
  QWidget& segments = Group(4);
  ASSERT_TRUE(WaitUntil([&] { return segments.isVisible(); }, 5000));
  EXPECT_EQ(Help().Title()->text(), QString::fromUtf8("Opis odcinków"));
  EXPECT_EQ(c.Target(), &segments);
  EXPECT_EQ(ShownTexts(), 4);
  Shot(segments, "help-sheet-13.png");

  // The descriptions list frees itself when closed: the callouts on it are taken back first.
  spinner->setValue(23);
  QPointer<QWidget> list = Main().Descriptions();
  ASSERT_TRUE(list);
  ASSERT_TRUE(WaitUntil([&] { return list->isVisible(); }, 3000));
  EXPECT_EQ(c.Target(), list.data());
  EXPECT_EQ(Help().Title()->text(), QString::fromUtf8("Zestawienie opisów"));
  EXPECT_EQ(ShownTexts(), 3);
  Shot(*list, "help-sheet-23.png");
  QPointer<QLabel> text = c.Text(0);
  list->close();
  ASSERT_TRUE(WaitUntil([&] { return list.isNull(); }, 3000));
  ASSERT_TRUE(text) << "the callouts died with the window";
  // They went back to their owner and on to the window the user is in now.
  EXPECT_TRUE(c.Target() == nullptr || c.Target() == QApplication::activeWindow());
  EXPECT_EQ(text->parent(), c.Target());
  // The next layout puts them up again.
  spinner->setValue(9);
  ASSERT_TRUE(WaitUntil([&] { return c.Target() == &route; }, 3000));
  EXPECT_TRUE(text->isVisible());

  // F1 again: help off, the callouts gone, the command buttons back.
  ActivateMain();
  ASSERT_TRUE(qttest::PressKey("F1"));
  EXPECT_FALSE(Help().On());
  EXPECT_TRUE(text.isNull());
  EXPECT_TRUE(Main().findChild<QPushButton*>("SBTemat")->isVisible());
  EXPECT_FALSE(spinner->isVisible());
}

// Sheets 24 to 36 open the configuration window they describe on its page and lay their callouts
// on it; the options window closed with the callouts on it takes them back first.
TEST_F(HelpWindowsTest, TheConfigurationSheetsOpenTheirWindows) {
  ASSERT_TRUE(qttest::PressKey("F1"));
  ASSERT_TRUE(Help().On());
  QSpinBox* spinner = Help().Spinner();
  shell::qt::HelpCalloutSet& c = *Help().Callouts();
  shell::qt::ConfigWindows& config = Main().Config();

  spinner->setValue(28);
  // Shown and active, as the window system tells it before the user's next click.
  ASSERT_TRUE(WaitUntil([&] { return config.Options() && config.Options()->isActiveWindow(); }, 3000));
  QPointer<QWidget> options = config.Options();
  EXPECT_EQ(options->findChild<QTabWidget*>("Pages")->currentIndex(), 1);
  EXPECT_EQ(Help().Title()->text(), QString::fromUtf8("Opcje 2 - Rozmieszczenie opisów"));
  EXPECT_EQ(c.Target(), options.data());
  EXPECT_EQ(ShownTexts(), 5);
  Shot(*options, "help-sheet-28.png");

  // The vertical descriptions list activated while help is on closes the configuration windows.
  spinner->setValue(23);
  QPointer<QWidget> list = Main().Descriptions();
  ASSERT_TRUE(WaitUntil([&] { return list && list->isActiveWindow(); }, 3000));
  EXPECT_TRUE(WaitUntil([&] { return options.isNull() || !options->isVisible(); }, 3000));
  list->close();
  ASSERT_TRUE(WaitUntil([&] { return list.isNull(); }, 3000));

  spinner->setValue(24);
  ASSERT_TRUE(WaitUntil([&] { return config.Drawing() && config.Drawing()->isVisible(); }, 3000));
  EXPECT_EQ(c.Target(), static_cast<QWidget*>(config.Drawing()));
  EXPECT_EQ(ShownTexts(), 6);

  spinner->setValue(35);
  QWidget* text = nullptr;
  ASSERT_TRUE(WaitUntil(
      [&] {
        text = Main().findChild<QWidget*>("FormTxt", Qt::FindDirectChildrenOnly);
        return text && text->isVisible();
      },
      3000));
  EXPECT_EQ(text->findChild<QTabBar*>("TabControl1")->currentIndex(), 4);
  EXPECT_EQ(Help().Title()->text(), QString::fromUtf8("Konfiguracja odcinków"));
  EXPECT_EQ(c.Target(), text);
  Shot(*text, "help-sheet-35.png");

  // The options window once more, then closed under its callouts.
  spinner->setValue(27);
  ASSERT_TRUE(WaitUntil([&] { return config.Options() && config.Options()->isVisible(); }, 3000));
  options = config.Options();
  ASSERT_EQ(c.Target(), options.data());
  QPointer<QLabel> label = c.Text(0);
  const QWidget* closed = options.data();
  options->close();
  ASSERT_TRUE(WaitUntil([&] { return options.isNull() || !options->isVisible(); }, 3000));
  QApplication::processEvents();
  ASSERT_FALSE(label.isNull()) << "the callouts went down with the window";
  EXPECT_NE(c.Target(), closed);
}

// The print settings' sheet and the drawing views' sheets, opened as the user opens them: each
// shown callout has the sheet's text and its marker on the control that text names, its text whole
// inside the window. Sheet 4 lends the print window's panel to the main window under the tool bar;
// another sheet takes it away with the window. The views' sheets follow the generator's button.
// Sheets 1 to 3 describe the main window: each marker on the control its text names, each text
// inside the window, at the size of the screen the program runs on (both sizes below).
TEST_F(HelpWindowsTest, MainWindowSheetsPointAtTheControlsTheyName) {
  ASSERT_TRUE(qttest::PressKey("F1"));
  ASSERT_TRUE(Help().On());
  const QSize screen = QGuiApplication::primaryScreen()->size();
  const std::string at = std::to_string(screen.width()) + "x" + std::to_string(screen.height());
  QSpinBox* spinner = Help().Spinner();
  struct Callout {
    int i;
    const char* text;
    const char* control;
  };
  const struct {
    int sheet;
    std::vector<Callout> callouts;
  } sheets[] = {
      {1,
       {{0, "Pasek menu", "PanelNr"},
        {1, "Formularze danych projektowych", "SBSiec"},
        {2, "Formularze okien podglądu", "SBPlan"},
        {4, "Przełącznik zakresu obliczeń", "RBProfileAll"},
        {5, "Aktualny stan obliczeń", "STxtObliczenia"},
        {6, "Parametry globalne projektu", "WorkModes"}}},
      {2,
       {{0, "Przycisk dostępu do pulpitu", "SBPulpit"},
        {1, "Tabela projektów", "ProjectGrid"},
        {2, "Parametry edytora", "WorkModes"},
        {3, "Nawigator projektów", "DBNavigator1"},
        {4, "Informacja o zawartości bieżącego projektu", "DBEditOpis1"},
        {6, "Nawigator profili", "DBNavigator2"}}},
      {3,
       {{0, "Spadek sieci", "CmBoxSpadek"},
        {1, "Projektowana rzędna sieci", "CmBoxSiec"},
        {2, "Metoda określania zagłębień", "CmBoxZg"},
        {3, "Kierunek projektowania sieci", "CmBoxConfig"},
        {4, "Metoda wprowadzania trasy", "RGModel"},
        {5, "Domyślny kierunek projektowania profilu", "RG1401"},
        {6, "Opcje opisowe", "RG1104"}}},
  };
  for (const auto& sheet : sheets) {
    SCOPED_TRACE(sheet.sheet);
    // The number typed into the spinner, as the user types it.
    ActivateMain();
    spinner->setFocus();
    QTest::keyClick(spinner, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(spinner, QString::number(sheet.sheet));
    QTest::qWait(150);  // the second layout, once the tool bar shows the help strip
    shell::qt::HelpCalloutSet& c = *Help().Callouts();
    ASSERT_EQ(c.Target(), &Main());
    for (const Callout& e : sheet.callouts) {
      SCOPED_TRACE(e.text);
      QWidget* control = nullptr;
      for (QWidget* w : Main().findChildren<QWidget*>(e.control))
        if (w->isVisible() && w->window() == &Main()) {
          control = w;
          break;
        }
      ASSERT_NE(control, nullptr) << e.control;
      QLabel* text = c.Text(e.i);
      ASSERT_TRUE(text->isVisible());
      EXPECT_EQ(text->text(), QString::fromUtf8(e.text));
      EXPECT_TRUE(Main().rect().contains(text->geometry())) << "the text is cut at the window's edge";
      const QPoint marker = c.Marker(e.i)->mapToGlobal(c.Marker(e.i)->rect().center());
      EXPECT_TRUE(QRect(control->mapToGlobal(QPoint(0, 0)), control->size()).contains(marker)) << e.control;
    }
    EXPECT_EQ(ShownTexts(), static_cast<int>(sheet.callouts.size()));
    char name[64];
    std::snprintf(name, sizeof name, "help-sheet-%02d-%s.png", sheet.sheet, at.c_str());
    qttest::Screenshot(Main(), name);
  }
}

// The same at 1280 x 1024 and 1024 x 768, each in a program of its own on a screen of that size.
TEST_F(HelpWindowsTest, MainWindowSheetsPointAtTheirControlsOnBothScreens) {
  if (std::getenv("WDL_HELP_SCREEN")) GTEST_SKIP() << "run by this test";
  for (const QSize size : {QSize(1280, 1024), QSize(1024, 768)}) {
    SCOPED_TRACE(size.width());
    QProcess child;
    QProcessEnvironment env = qttest::ChildRunOnScreen(folder, size.width(), size.height());
    env.insert("WDL_HELP_SCREEN", "1");
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(QCoreApplication::applicationFilePath(),
                {"--gtest_filter=HelpWindowsTest.MainWindowSheetsPointAtTheControlsTheyName"});
    ASSERT_TRUE(child.waitForFinished(120000));
    const QString output = QString::fromUtf8(child.readAll());
    EXPECT_EQ(child.exitCode(), 0) << output.toStdString();
    EXPECT_TRUE(output.contains("[  PASSED  ] 1 test")) << output.toStdString();
  }
}

// The sheets of the data and configuration windows, opened as the user opens them (the number
// typed into the spinner): each shown callout has the sheet's text and its marker on the control
// that text names (a column of a grid on the line under its last row, where the next row is
// typed), its text whole inside the window and clear of the other texts. One table per window
// family; the same at 1280 x 1024 and 1024 x 768 below.
class SheetCalloutsTest : public HelpWindowsTest {
 protected:
  // Where a callout's marker stands on its control.
  enum Kind { Plain, RowLine, LastRow, FirstRow, Optional };
  struct Callout {
    int i;
    const char* text;
    std::string control;  // an object name, or "grid|column title" ("grid|#n": model column n)
    Kind kind = Plain;
  };
  struct Sheet {
    int sheet;
    std::vector<Callout> callouts;
  };

  void SetUp() override {
    HelpWindowsTest::SetUp();
    sheetstest::FillSampleNetwork(P());
    {
      tables::Session::ActionScope action(P().Session);
      edit::RecalculateAllProfiles(P(), ui::Shell(), 0);
    }
    ASSERT_TRUE(qttest::PressKey("F1"));
    ASSERT_TRUE(Help().On());
  }
  static std::string ScreenName() {
    const QSize s = QGuiApplication::primaryScreen()->size();
    return std::to_string(s.width()) + "x" + std::to_string(s.height());
  }
  // The number typed into the spinner, as the user types it.
  void Type(int n) {
    ActivateMain();
    QSpinBox* spinner = Help().Spinner();
    spinner->setFocus();
    QTest::keyClick(spinner, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(spinner, QString::number(n));
    QTest::qWait(200);  // the second layout, once the window has laid out its controls
  }
  // The painted rectangle of a control of `w` on screen: a widget, or the part of a grid's column
  // that the grid shows; `line` gets a column's line under its last row and `row` its row height.
  static QRect ControlRect(QWidget& w, const std::string& name, int* line = nullptr, int* row = nullptr) {
    const QString full = QString::fromUtf8(name.c_str());
    for (QWidget* c : w.findChildren<QWidget*>(full.section('|', 0, 0))) {
      if (!c->isVisible() || c->visibleRegion().isEmpty()) continue;
      if (!full.contains('|')) return QRect(c->mapToGlobal(QPoint(0, 0)), c->size());
      auto* grid = qobject_cast<QTableView*>(c);
      if (!grid) continue;
      const QString key = full.section('|', 1);
      for (int col = 0; col < grid->model()->columnCount(); ++col) {
        const bool named =
            key.startsWith('#')
                ? key.mid(1).toInt() == col
                : grid->model()->headerData(col, Qt::Horizontal).toString().section('\n', 0, 0).trimmed() == key;
        if (!named || grid->isColumnHidden(col)) continue;
        QWidget* port = grid->viewport();
        const QRect all(port->mapToGlobal(QPoint(0, 0)), port->size());
        const QRect column(port->mapToGlobal(QPoint(grid->columnViewportPosition(col), 0)),
                           QSize(grid->columnWidth(col), port->height()));
        const int rows = grid->model()->rowCount();
        if (line)
          *line = all.top() + (rows ? grid->rowViewportPosition(rows - 1) + grid->rowHeight(rows - 1) : 0);
        if (row) *row = rows ? grid->rowHeight(rows - 1) : grid->verticalHeader()->defaultSectionSize();
        return column & all;
      }
    }
    return {};
  }
  // The sheet's callouts as the window shows them now.
  void Check(const Sheet& sheet, const QString& title = {}) {
    SCOPED_TRACE(sheet.sheet);
    shell::qt::HelpCalloutSet& c = *Help().Callouts();
    ASSERT_NE(c.Target(), nullptr);
    QWidget& on = *c.Target();
    if (!title.isEmpty()) EXPECT_EQ(Help().Title()->text(), title);
    int shown = 0;
    for (const Callout& e : sheet.callouts) {
      SCOPED_TRACE(e.text);
      int line = 0, row = 0;
      const QRect control = ControlRect(on, e.control, &line, &row);
      QLabel* text = c.Text(e.i);
      if (control.isEmpty()) {
        ASSERT_EQ(e.kind, Optional) << e.control << " is not on the window";
        EXPECT_FALSE(text->isVisible()) << "a callout on a control the window does not show";
        continue;
      }
      ++shown;
      ASSERT_TRUE(text->isVisible());
      EXPECT_EQ(text->text(), QString::fromUtf8(e.text));
      EXPECT_TRUE(on.rect().contains(text->geometry())) << "the text is cut at the window's edge";
      const QPoint marker = c.Marker(e.i)->mapToGlobal(c.Marker(e.i)->rect().center());
      EXPECT_TRUE(control.contains(marker)) << e.control << ": marker at " << marker.x() << "," << marker.y()
                                            << ", control " << control.x() << "," << control.y() << " "
                                            << control.width() << "x" << control.height();
      // A callout of a grid's column stands where the rows end: under the last row (in the first
      // row of an empty table, on the lowest line the grid shows of a long one), on the last row,
      // or on the first row for the defaults.
      const int lowest = control.bottom() - shell::kMarkerSize / 2;
      const int highest = control.top() + shell::kMarkerSize / 2;
      if (e.kind == RowLine) EXPECT_NEAR(marker.y(), std::clamp(line, highest, std::max(highest, lowest)), 1);
      if (e.kind == LastRow) EXPECT_NEAR(marker.y(), std::min(line, lowest) - row / 2, row / 2);
      if (e.kind == FirstRow) EXPECT_LT(marker.y(), control.top() + row);
      EXPECT_TRUE(c.Line(e.i)->isVisible());
    }
    EXPECT_EQ(ShownTexts(), shown);
    // No text lies over another.
    for (int a = 0; a < shell::kCallouts; ++a)
      for (int b = a + 1; b < shell::kCallouts; ++b)
        if (c.Text(a)->isVisible() && c.Text(b)->isVisible())
          EXPECT_FALSE(c.Text(a)->geometry().intersects(c.Text(b)->geometry()))
              << c.Text(a)->text().toStdString() << " over " << c.Text(b)->text().toStdString();
  }
  void CheckTyped(const std::vector<Sheet>& sheets) {
    for (const Sheet& s : sheets) {
      Type(s.sheet);
      Check(s);
      char name[64];
      std::snprintf(name, sizeof name, "help-sheet-%02d-%s.png", s.sheet, ScreenName().c_str());
      if (QWidget* on = Help().Callouts()->Target()) Shot(*on->window(), name);
    }
  }
};

TEST_F(SheetCalloutsTest, NetworkSheetCalloutsStandOnTheirControls) {
  CheckTyped({
      {5,
       {{0, "Numer porządkowy profilu", "DBGrid11|Lp", RowLine},
        {1, "Numer strukturalny profilu", "DBGrid11|Status profilu", RowLine},
        {2, "Numer sieci lub miejsce włączenia", "DBGrid11|Lokalizacja profilu", RowLine},
        {3, "Kolejność włączenia", "DBGrid11|kolejność", RowLine},
        {4, "Kopiowanie, Obracanie, Szukanie profilu", "BObrot"},
        {5, "Nazwa punktu włączenia (pierwszy pusty)", "DBGrid1|Wylot", RowLine},
        {6, "Oznaczenie profilu", "DBGrid1|Ozn", RowLine}}},
      {6,
       {{0, "Dane dotyczące wylotu profilu", "DBGrid12|Wylot", RowLine},
        {6, "Opis wylotu", "DBGrid2|Opis wylotu na początku profilu", RowLine}}},
      {7,
       {{0, "Początkowa wartość metrażu", "DBGrid3|Metraż", RowLine},
        {1, "Odstęp między profilami", "DBGrid3|Odstęp", RowLine},
        {2, "Poziom porównawczy", "DBGrid3|PP", RowLine},
        {3, "Indywidualna skala pozioma", "DBGrid3|Skala", RowLine},
        {4, "Strefa ochronna", "DBGrid3|Strefa", RowLine},
        {5, "Wartości graniczne spadku profilu", "DBGrid3|I min.", RowLine},
        {6, "Wartości graniczne zagłębienia profilu", "DBGrid3|Z min.", RowLine}}},
  });
}

// PRZEBIEG's four variants by its two check boxes, clicked as the user clicks them.
TEST_F(SheetCalloutsTest, RouteSheetCalloutsStandOnTheirControls) {
  const std::map<QString, Sheet> variants = {
      {"A",
       {8,
        {{0, "Status punktu", "DBGrid11|#0", RowLine},
         {1, "Opcja modelu trasy", "CBProjektPZ"},
         {2, "Rodzaj dostawianego punktu trasy", "RGPunkt"},
         {3, "Odległość od początku trasy (tylko do odczytu)", "DBGrid21|Mb", RowLine},
         {4, "Obowiązkowe oznaczenie punktów", "DBGrid21|PZ", RowLine},
         {5, "Odległość między punktami", "DBGrid21|Odl.", RowLine},
         {6, "Poziom porównawczy wewnątrz profilu", "DBGrid21|PP", RowLine}}}},
      {"B",
       {8,
        {{0, "Przełącznik danych przestrzennych", "CBPlanXY"},
         {1, "Import współrzędnych z programu CAD (schowek)", "CBEditXY"},
         {2, "Załamanie odcinka", "DBGrid1|Zał.[°]", RowLine},
         {3, "Azymut odcinka", "DBGrid1|Az. [°]", RowLine},
         {4, "Współrzędne X, Y", "DBGrid1|X", RowLine}}}},
      {"C",
       {8,
        {{0, "Odległość od początku trasy", "DBGrid21|Mb", RowLine},
         {1, "Opcjonalne oznaczenie punktów", "DBGrid21|PZ", RowLine},
         {2, "Odległość od punktu trasy", "DBGrid21|Odl.", RowLine},
         {3, "Podgląd punktów terenu", "CBTeren"},
         {4, "Teren istniejący", "DBGrid21|Ter. istn.", RowLine},
         {5, "Teren projektowany", "DBGrid21|Ter. proj.", RowLine},
         {6, "Poziom porównawczy między punktami trasy", "DBGrid21|PP", RowLine}}}},
      {"D", {8, {{6, "Załamanie, azymut i współrzędne terenu - tylko do odczytu", "DBGrid1|Zał.[°]", RowLine}}}},
  };
  Type(8);
  QWidget& route = Group(3);
  ASSERT_TRUE(route.isVisible());
  // Each box clicked where it is painted, the sheet typed again: all four variants in turn.
  auto click = [&](const char* box) {
    auto* b = route.findChild<QCheckBox*>(box);
    ASSERT_NE(b, nullptr);
    QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(8, b->height() / 2));
    Type(8);
  };
  for (const char* box : {"CBPlanXY", "CBTeren", "CBPlanXY", "CBTeren"}) {
    const QString variant = Help().Title()->text().left(1);
    ASSERT_TRUE(variants.count(variant)) << Help().Title()->text().toStdString();
    Check(variants.at(variant));
    Shot(route, "help-sheet-08" + variant.toLower().toStdString() + "-" + ScreenName() + ".png");
    click(box);
  }
  CheckTyped({
      {9,
       {{0, "Biblioteka obiektów węzłowych", "SBBiblioteka"},
        {1, "Typ węzła", "DBGrid2|Typ", RowLine},
        {2, "Rodzaj węzła", "DBGrid2|Rodz", RowLine},
        {3, "Szerokość węzła", "DBGrid2|Szer.", RowLine},
        {4, "Opis węzła", "DBGrid2|Opis nad tabelą", RowLine},
        {5, "Opis w tabeli", "DBGrid2|Tabela", RowLine},
        {6, "Wymiar węzła", "DBGrid2|H pref.", RowLine}}},
      {10,
       {{0, "Rzędna górna (dla studni - rzędna włazu)", "DBGrid3|Rz. górna", RowLine},
        {1, "Rzędna dolna (dla studni - rzędna dna)", "DBGrid3|Rz. dolna", RowLine},
        {2, "Grubość płyty stropowej", "DBGrid3|PP", RowLine},
        {3, "Wysokość kręgów kominowych", "DBGrid3|Kr.- komin", RowLine},
        {4, "Wysokość kręgów części dolnej", "DBGrid3|Kr.- komora", RowLine},
        {5, "Liczba kręgów", "DBGrid3|liczba", RowLine},
        {6, "Grubość fundamentów", "DBGrid3|F1", RowLine}}},
      {11, {{0, "Automatyczny opis włączenia kolejnego profilu", "DBGrid4|Włączenie 1", RowLine}}},
  });
}

TEST_F(SheetCalloutsTest, SegmentsSheetCalloutsStandOnTheirControls) {
  CheckTyped({
      {12,
       {{0, "Kierunek obliczeń", "LabelPrzebieg"},
        {1, "Wymiar odcinka wylotowego", "DBGridODn"},
        {2, "Wymiar odcinka", "DBGrid1|#9", LastRow},
        {3, "Próg", "DBGrid1|#10", LastRow},
        {4, "Rzędna początkowa", "DBGrid1|#11", LastRow},
        {5, "Spadek", "DBGrid1|#12", LastRow},
        {6, "Rzędna końcowa", "DBGrid1|#13", LastRow}}},
      {13,
       {{0, "Zakreskowany (szary): automatyczny (powtórzenie wymiaru)", "DBGrid2|#20", RowLine},
        {1, "Zakreskowany (oliwka): automatyczny (katalogowy)", "DBGrid2|#20", RowLine},
        {2, "Poprzedzony znakiem '+': wartość dodana do opisu", "DBGrid2|#20", RowLine},
        {3, "Pozostałe: opis indywidualny", "DBGrid2|#20", RowLine}}},
      {14,
       {{0, "Nazwa odcinka", "DBGrid13|Odc.", RowLine},
        {1, "Parametr szerokości wykopu", "DBGrid3|#23", RowLine},
        {2, "Opis wykopu na rysunku", "CB2102"},
        {3, "Położenie linii bazowej opisu", "Edit22"},
        {4, "Wartość opisu wykopu", "DBGrid3|Typ", RowLine},
        {5, "Wartości domyślne dla projektu", "DBGrid3|#24", FirstRow}}},
  });
  // On MATERIAŁ the four leaders of one column pass left of the texts nearer to the row line.
  Type(13);
  shell::qt::HelpCalloutSet& c = *Help().Callouts();
  for (int i = 0; i + 1 < 4; ++i) {
    const QRect nearer = c.Text(i)->geometry(), farther = c.Text(i + 1)->geometry();
    EXPECT_LT(std::abs(nearer.top() - c.Marker(i)->y()), std::abs(farther.top() - c.Marker(i + 1)->y()));
    EXPECT_LT(c.Line(i + 1)->x() + c.Line(i + 1)->width(), nearer.left() + 1) << i;
  }
}

TEST_F(SheetCalloutsTest, ObjectsSheetCalloutsStandOnTheirControls) {
  CheckTyped({
      {15,
       {{0, "Lokalizacja obiektu", "DBGrid1|[mb]", RowLine},
        {1, "Wprowadzanie samej odległości do PZ", "CBKontynuacja"},
        {2, "Oznaczenie obiektu", "DBGrid1|Ozn", RowLine},
        {3, "Rzędne obiektu", "DBGrid1|#14", RowLine},
        {4, "Wymiar obiektu (0-10 [m], od 11 [mm])", "DBGrid1|[mm,m]", RowLine},
        {5, "Aktywna grupa obiektów", "SBUzbrojenie"},
        {6, "Biblioteka obiektów (Typ i Rodzaj)", "SBBiblioteka"}}},
      {16,
       {{0, "Dane w tabeli pod obiektem", "DBGrid2|Tabela", RowLine},
        {3, "Pierwsza linia opisu", "DBGrid2|Opis 1", RowLine},
        {4, "Druga linia opisu", "DBGrid2|Opis 2", RowLine},
        {5, "Położenie opisu", "DBGrid2|Odl.", RowLine}}},
      {17,
       {{0, "Typ, Rodzaj dodatkowego elementu", "DBGrid3|Element II", RowLine},
        {2, "Oznaczenie obiektu", "DBGrid3|Ozn", RowLine},
        {3, "Pierwsza linia opisu", "DBGrid3|Opis 1", RowLine},
        {4, "Druga linia opisu", "DBGrid3|Opis 2", RowLine},
        {5, "Położenie opisu", "DBGrid3|Odl.", RowLine},
        {6, "Biblioteka dodatków (Element II i Rodzaj)", "SBBiblioteka"}}},
  });
}

TEST_F(SheetCalloutsTest, GeologySheetCalloutsStandOnTheirControls) {
  CheckTyped({
      {18,
       {{0, "Lokalizacja odwiertu", "DBGrid1|[mb]", RowLine},
        {1, "Oznaczenie odwiertu", "DBGrid1|Ozn", RowLine},
        {2, "Rzędna odniesienia", "DBGrid1|#5", RowLine},
        {3, "Zagłębienie warstw", "ZO1"},
        {4, "Oznaczenie warstw", "OO1"}}},
      {19,
       {{0, "Lokalizacja pierwszego punktu", "DBGrid2|[mb]", RowLine},
        {1, "Oznaczenie pierwszego punktu warstwy", "DBGrid2|Ozn", RowLine},
        {2, "Rzędna pierwszego punktu warstwy", "DBGrid2|#5", RowLine},
        {3, "Rzędna odniesienia (dla warstw poza trasą)", "DBGrid2|#6", RowLine},
        {4, "Lokalizacja kolejnych punktów warstwy", "OP1"},
        {5, "Rzędna kolejnych punktów warstwy (opcjonalna)", "RP3"},
        {6, "Oznaczenie kolejnych punktów warstwy (opcjonalne)", "LP5"}}},
  });
}

TEST_F(SheetCalloutsTest, DescriptionsListCalloutsStandOnTheirControls) {
  const Sheet sheet = {23,
                       {{0, "Filtr opisów", "RGOpis"},
                        {1, "Dane bieżącego obiektu", "GroupBox1"},
                        {2, "Wykaz pionowych opisów nad tabelą profilu", "DBGrid1|Opis1", RowLine}}};
  CheckTyped({sheet});
  // Each filter clicked: the list is built again with other rows, the callout of its column
  // follows the line under the last one.
  QWidget& list = *Main().Descriptions();
  std::set<int> lines;
  for (const char* filter : {"RGOpis3", "RGOpis1", "RGOpis0"}) {
    SCOPED_TRACE(filter);
    auto* b = list.findChild<QRadioButton*>(filter);
    ASSERT_NE(b, nullptr);
    QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(8, b->height() / 2));
    QTest::qWait(300);  // the list is built on its timer
    Check(sheet);
    lines.insert(Help().Callouts()->Marker(2)->y());
  }
  EXPECT_GT(lines.size(), 1u) << "no filter changed the rows";
}

TEST_F(SheetCalloutsTest, ConfigurationSheetCalloutsStandOnTheirControls) {
  auto columns = [](const char* grid, std::vector<std::pair<int, const char*>> texts) {
    std::vector<Callout> out;
    for (auto [i, text] : texts) out.push_back({i, text, std::string(grid) + "|#" + std::to_string(i)});
    return out;
  };
  std::vector<Sheet> sheets = {
      {24, columns("DBGrid1", {{0, "Nazwa warstwy"}, {1, "Rodzaj linii"}, {2, "Kolor warstwy"}, {3, "Grubość linii"}})},
      {25, columns("DBGrid1", {{0, "Nazwa stylu"}, {1, "Rodzaj czcionki"}, {2, "Wysokość czcionki"},
                               {3, "Współczynnik szerokości czcionki"}})},
      {26, columns("DBGrid1", {{0, "Nazwa kreskowania (niewykorzystana)"}, {1, "Rodzaj kreskowania (wg konfiguracja CAD)"},
                               {2, "Kąt kreskowania"}, {3, "Skala kreskowania (indywidualna)"}})},
      {27,
       {{0, "Opcje rysunkowe węzłów", "FrameNodes"},
        {1, "Opcje rysunkowe obiektów", "CB1305"},
        {4, "Wymiary ramki rysunkowej względem rysunku", "EditR2"},
        {5, "Przedłużenie ramki", "CBRamka10"},
        {6, "Umowna szerokość arkusza rysunku", "EditR7"}}},
      {28,
       {{0, "Schemat rysunkowy węzła", "CB1204"},
        {1, "Dołączenie zał. do opisu węzła", "RG1209"},
        {2, "Dotyczy również odnośników sprzężonych z obiektami", "RG2201"},
        {3, "Opcje przydatne w przypadku zagęszczenia opisów", "CB2301"},
        {4, "Konwersja wybranej grupy na wielkie litery", "CB2701"}}},
      {29,
       {{0, "Opis dwuwierszowy", "CBTabGrid", Optional},  // under the page's fold in a small window
        {1, "Opis poziomu porównawczego", "CBPoziom"},
        {2, "Podgląd nagłówka tabeli", "DBGrid1|#0"},
        {3, "Wysokość wiersza tabeli", "DBGrid1|#1"},
        {4, "Włączenie/wyłączenie wybranego wiersza", "CheckBox1"}}},
      {30,
       {{0, "Rysunkowa zmiana jednostki spadku i symbolu hektometru", "CB101"},
        {1, "Zaokrąglanie/obcinanie wartości", "CB104"},
        {2, "Pominięcie w tabeli wartości (dodatkowych) położonych zbyt blisko siebie", "CB107"},
        {3, "Włączenie/wyłączenie wartości w tabeli pod obiektem", "CB301"}}},
      {31,
       {{0, "Identyfikator wartości", "DBGrid1|Identyfikator"},
        {1, "Wartość identyfikatora w opisach automatycznych (metoda: znaczenie)", "DBGrid1|Znaczenie"},
        {2, "Wartość identyfikatora w opisach automatycznych (metoda: tłumaczenie)", "DBGrid1|Tłumaczenie"},
        {3, "Opcje zaawansowane", "GBoxUserSlownik", Optional},
        {6, "Biblioteka nazw wewnętrznych", "PanelEdycja"}}},
      {32,
       {{0, "Identyfikator typu", "DBGrid2|Typ lub Rodz"},
        {1, "Domyślna rzędna", "DBGrid2|Rz. osi"},
        {2, "Domyślny wymiar", "DBGrid2|Wymiar"},
        {3, "Domyślny opis", "DBGrid2|Opis 1"},
        {6, "Biblioteka uzbrojenia", "SBUzbrojenie"}}},
      {33,
       {{0, "Identyfikator typu", "DBGrid2|Typ lub Rodz"},
        {1, "Domyślna rzędna", "DBGrid2|Rz. górna"},
        {2, "Domyślny wymiar", "DBGrid2|Szer. (dł.)"},
        {3, "Domyślny opis", "DBGrid2|Opis 1"},
        {6, "Biblioteka armatury", "SBArmatura"}}},
      {34,
       {{0, "Identyfikator typu", "DBGrid2|Typ lub Rodz"},
        {1, "Domyślna długość", "DBGrid2|Długość"},
        {2, "Domyślny wymiar", "DBGrid2|Wymiar"},
        {3, "Domyślny opis", "DBGrid2|Opis 1"},
        {6, "Biblioteka elementów", "SBElementy"}}},
      {35,
       {{0, "Identyfikator wymiaru", "DBGrid3|Wymiar"},
        {1, "Wymiar zewnętrzny", "DBGrid3|Dz"},
        {2, "Grubość ścianek", "DBGrid3|gr"},
        {3, "Izolacja", "DBGrid3|Izolacja"},
        {6, "Opis odcinka", "DBGrid3|Opis"}}},
      {36,
       {{0, "Identyfikator wymiaru", "DBGrid4|Wymiar"},
        {1, "Wysokość włazu", "DBGrid4|Właz"},
        {2, "Grubość płyty stropowej", "DBGrid4|PP"},
        {3, "Grubość pierścienia odciążającego", "DBGrid4|P. odc."},
        {4, "Wysokość kręgów kominowych", "DBGrid4|Kr. komin"},
        {5, "Wysokość kręgów części dolnej", "DBGrid4|Kr. komora"},
        {6, "Grubość fundamentów", "DBGrid4|Fund. 1"}}},
  };
  sheets[0].callouts.push_back({4, "Wartość niedostępna (tylko do odczytu)", "DBGrid2|#1"});
  sheets[0].callouts.push_back({5, "Symulacja koloru warstwy (tylko nr 0-9)", "Panel1"});
  CheckTyped(sheets);
  // Sheet 36's staircase: one row of markers, each text one step nearer to it than the last.
  shell::qt::HelpCalloutSet& c = *Help().Callouts();
  for (int i = 0; i + 1 < shell::kCallouts; ++i) {
    EXPECT_EQ(c.Marker(i)->y(), c.Marker(i + 1)->y());
    EXPECT_GT(c.Text(i)->y(), c.Text(i + 1)->y()) << i;
  }
}

// The sheets above at 1280 x 1024 and 1024 x 768, each in a program of its own on a screen of
// that size.
TEST_F(HelpWindowsTest, SheetCalloutsStandOnTheirControlsOnBothScreens) {
  if (std::getenv("WDL_HELP_SCREEN")) GTEST_SKIP() << "run by this test";
  for (const QSize size : {QSize(1280, 1024), QSize(1024, 768)}) {
    SCOPED_TRACE(size.width());
    QProcess child;
    QProcessEnvironment env = qttest::ChildRunOnScreen(folder, size.width(), size.height());
    env.insert("WDL_HELP_SCREEN", "1");
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(QCoreApplication::applicationFilePath(), {"--gtest_filter=SheetCalloutsTest.*"});
    ASSERT_TRUE(child.waitForFinished(600000));
    const QString output = QString::fromUtf8(child.readAll());
    EXPECT_EQ(child.exitCode(), 0) << output.toStdString();
    EXPECT_TRUE(output.contains("[  PASSED  ] 7 tests")) << output.toStdString();
  }
}

TEST_F(HelpWindowsTest, PrintAndViewSheetsPointAtTheControlsTheyName) {
  sheetstest::FillSampleNetwork(P());
  {
    tables::Session::ActionScope action(P().Session);
    edit::RecalculateAllProfiles(P(), ui::Shell(), 0);
  }
  QSpinBox* spinner = Help().Spinner();
  // The callouts while help is on (made by F1 below).
  auto callouts = [&]() -> shell::qt::HelpCalloutSet& { return *Help().Callouts(); };
  // A number typed into the spinner, as the user types it.
  auto type = [&](int n) {
    ActivateMain();
    spinner->setFocus();
    QTest::keyClick(spinner, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(spinner, QString::number(n));
    QApplication::processEvents();
  };
  auto expectCallouts = [&](QWidget& in, const std::vector<Callout>& listed) {
    QTest::qWait(150);  // the second layout, once docked panels have laid out their controls
    ExpectCalloutsOnControls(in, listed);
  };
  // A view as the user works in it: expanded to the screen's height.
  auto expand = [](QWidget& view) {
    auto* top = view.findChild<QPushButton*>("SBTop");
    if (top && top->text() == QString::fromUtf8("Rozwiń")) QTest::mouseClick(top, Qt::LeftButton);
    QApplication::processEvents();
  };

  // Both views open, as the user works in them: expanded to the screen's height.
  QWidget& plan = Group(9);
  QWidget& profile = Group(10);
  for (auto [button, view] : {std::pair{"SBPlan", &plan}, std::pair{"SBProfil", &profile}}) {
    QTest::mouseClick(Main().findChild<QPushButton*>(button), Qt::LeftButton);
    ASSERT_TRUE(WaitUntil([&] { return view->isVisible(); }, 5000)) << button;
    expand(*view);
  }
  ActivateMain();
  ASSERT_TRUE(qttest::PressKey("F1"));
  ASSERT_TRUE(Help().On());
  shell::qt::HelpCalloutSet& c = callouts();

  // Sheet 4: the print settings over the main window, 65 pixels from its top; the window not shown.
  type(4);
  EXPECT_EQ(Help().Title()->text(), QString::fromUtf8("Opcje wydruku"));
  printing::qt::PrintWindow* print = Main().PrintSettings();
  ASSERT_NE(print, nullptr);
  EXPECT_FALSE(print->isVisible());
  QWidget& panel = print->Panel();
  EXPECT_TRUE(panel.isVisible());
  EXPECT_EQ(panel.mapToGlobal(QPoint(0, 0)), Main().mapToGlobal(QPoint(0, shell::qt::MainWindow::kToolBarHeight + 10)));
  expectCallouts(panel, {{0, "Opcje wydruku", "GBOpcjePrint"},
                         {1, "Lista profili do wyboru (aktywna po zaznaczeniu opcji \"Dokładnie\")", "SBLBox2"},
                         {2, "Zakres wydruku", "GBZakres"},
                         {3, "Drukowanie selektywne", "CBLpProfil2"},
                         {4, "Wybór urządzenia", "RGZapis"},
                         {5, "Wybór arkusza danych (tylko z poziomu pulpitu)", "RGZawartosc0"},
                         {6, "Wybór tabel do jednoczesnego wydrukowania", "CBBilans1"}});
  Shot(*panel.window(), "help-sheet-04.png");
  // Another sheet: the panel goes with its window.
  QPointer<QWidget> lent = &panel;
  type(1);
  EXPECT_EQ(Main().PrintSettings(), nullptr);
  EXPECT_TRUE(lent.isNull());
  EXPECT_EQ(ShownTexts(), 6);


  // The plan brought forward: sheet 20 on it.
  plan.raise();
  plan.activateWindow();
  ASSERT_TRUE(WaitUntil([&] { return spinner->value() == 20; }, 3000)) << spinner->value();
  EXPECT_EQ(Help().Title()->text(), QString::fromUtf8("Podgląd planu sytuacyjnego"));
  EXPECT_EQ(c.Target(), &plan);
  const std::vector<Callout> planCallouts = PlanCallouts();
  expectCallouts(plan, planCallouts);
  Shot(plan, "help-sheet-20.png");

  // Its "Generator": sheet 22 on the panel docked in the plan.
  auto* planGenerator = plan.findChild<QPushButton*>("SBGenerator");
  QTest::mouseClick(planGenerator, Qt::LeftButton);
  ASSERT_TRUE(WaitUntil([&] { return spinner->value() == 22; }, 3000)) << spinner->value();
  EXPECT_EQ(Help().Title()->text(), QString::fromUtf8("Parametry generatora"));
  const std::vector<Callout> generatorCallouts = {{0, "Dokładność wykonania rysunku", "CmBoxRysunek"},
                                                  {1, "Skala rysunkowa", "CmBoxSkalaX"},
                                                  {2, "Zakres wydruku", "RGTrasa"},
                                                  {4, "Selektywny wybór profili", "CBLpProfil1"},
                                                  {5, "Format rysunku", "DBFormat"},
                                                  {6, "Opcje rysunkowe", "DBRodzKresk"}};
  std::vector<Callout> planGeneratorCallouts = generatorCallouts;
  planGeneratorCallouts.push_back({3, "Układ współrzędnych w punkcie 0.0,0.0 [cm]", "CBUCS2"});
  expectCallouts(plan, planGeneratorCallouts);
  Shot(plan, "help-sheet-22-plan.png");

  // Sheet 21 typed: the profile comes forward; sheet 22 from its own "Generator" moves the panel
  // there.
  type(21);
  ASSERT_TRUE(WaitUntil([&] { return QApplication::activeWindow() == &profile; }, 5000));
  EXPECT_EQ(Help().Title()->text(), QString::fromUtf8("Podgląd profilu podłużnego"));
  EXPECT_EQ(c.Target(), &profile);
  expectCallouts(profile, {{1, "Ustawienia generatora", "SBGenerator"},
                           {2, "Obsługa widoku (prawy klawisz myszki)", "PB01"},
                           {3, "Zakres podglądu", "RGTrasa"},
                           {4, "Obszar podglądu profilu podłużnego", "PB01"},
                           {6, "Wydruk roboczy", "SBDrukuj"}});
  Shot(profile, "help-sheet-21.png");
  QTest::mouseClick(profile.findChild<QPushButton*>("SBGenerator"), Qt::LeftButton);
  ASSERT_TRUE(WaitUntil([&] { return spinner->value() == 22; }, 3000)) << spinner->value();
  EXPECT_EQ(c.Target(), &profile);
  std::vector<Callout> profileGeneratorCallouts = generatorCallouts;
  profileGeneratorCallouts.push_back({3, "Ograniczenie profilu do wybranych PZ", "CmBoxPZ1"});
  expectCallouts(profile, profileGeneratorCallouts);
  Shot(profile, "help-sheet-22-profile.png");

  // Sheet 21 typed while the generator is down in the profile: the panel goes, the view's sheet.
  type(21);
  QTest::qWait(50);
  EXPECT_FALSE(profile.findChild<QPushButton*>("SBGenerator")->isChecked());
  EXPECT_EQ(Help().Title()->text(), QString::fromUtf8("Podgląd profilu podłużnego"));
  EXPECT_GE(ShownTexts(), 4);

  // The plan's top panel scrolled to its end: typed again, its sheet shows the working print's
  // callout on "Drukuj", and those of the controls scrolled out at the panel's left edge.
  QScrollBar* across = plan.findChild<QScrollArea*>("PageScroller1")->horizontalScrollBar();
  across->setValue(across->maximum());
  type(20);
  ASSERT_TRUE(WaitUntil([&] { return c.Target() == &plan; }, 3000));
  expectCallouts(plan, planCallouts);
  EXPECT_TRUE(c.Text(6)->isVisible());
  Shot(plan, "help-sheet-20-scrolled.png");

  // The print command while sheet 4 shows: the window opens with its own panel, the one lent to
  // the main window goes and its callouts with it.
  type(4);
  QPointer<QWidget> lentAgain = &Main().PrintSettings()->Panel();
  ASSERT_NE(lentAgain->window(), Main().PrintSettings());
  QPointer<QWidget> holder = lentAgain->window();
  Main().Commands().Run(shell::MainCommand::Print);
  printing::qt::PrintWindow* shown = Main().PrintSettings();
  ASSERT_NE(shown, nullptr);
  EXPECT_TRUE(shown->isVisible());
  EXPECT_EQ(shown->Panel().parentWidget(), shown);
  EXPECT_TRUE(lentAgain.isNull());
  EXPECT_TRUE(WaitUntil([&] { return holder.isNull(); }, 1000)) << "the empty holder stays over the main window";
  EXPECT_EQ(ShownTexts(), 0);
  shown->close();
  QApplication::processEvents();

  // Help off: the callouts go.
  ActivateMain();
  ASSERT_TRUE(qttest::PressKey("F1"));
  EXPECT_FALSE(Help().On());
}

// F1 pressed in the window the user works in switches help on there, with that window's sheet,
// and pressed there again switches it off.
TEST_F(HelpWindowsTest, F1SwitchesHelpOnAndOffInTheWindowTheUserIsIn) {
  sheetstest::FillSampleNetwork(P());
  {
    tables::Session::ActionScope action(P().Session);
    edit::RecalculateAllProfiles(P(), ui::Shell(), 0);
  }
  const struct {
    const char* key;
    int group;
    int sheet;
    const char* title;
  } windows[] = {{"Alt+T", 3, 8, nullptr},
                 {"Alt+S", 2, 5, "Struktura sieci"},
                 {"F9", 9, 20, "Podgląd planu sytuacyjnego"},
                 {"F10", 10, 21, "Podgląd profilu podłużnego"}};
  for (const auto& w : windows) {
    SCOPED_TRACE(w.key);
    ActivateMain();
    QWidget& window = Group(w.group);
    if (!window.isVisible()) ASSERT_TRUE(qttest::PressKey(w.key));
    window.activateWindow();
    ASSERT_TRUE(WaitUntil([&] { return window.isVisible() && QApplication::activeWindow() == &window; }, 5000));
    ASSERT_TRUE(qttest::PressKey("F1"));
    ASSERT_TRUE(Help().On()) << "F1 in the window did not switch help on";
    EXPECT_TRUE(WaitUntil([&] { return Help().Spinner()->value() == w.sheet; }, 3000)) << Help().Spinner()->value();
    if (w.title) EXPECT_EQ(Help().Title()->text(), QString::fromUtf8(w.title));
    EXPECT_TRUE(WaitUntil([&] { return Help().Callouts()->Target() == &window && ShownTexts() > 0; }, 3000));
    Shot(window, "help-f1-on-" + std::to_string(w.sheet) + qttest::ScreenSuffix() + ".png");
    ASSERT_EQ(QApplication::activeWindow(), &window);
    ASSERT_TRUE(qttest::PressKey("F1"));
    EXPECT_FALSE(Help().On()) << "F1 in the window did not switch help off";
    EXPECT_TRUE(Main().findChild<QPushButton*>("SBTemat")->isVisible());
    EXPECT_FALSE(Help().Spinner()->isVisible());
    Shot(window, "help-f1-off-" + std::to_string(w.sheet) + qttest::ScreenSuffix() + ".png");
  }
}

// Sheet 4 typed while a sheet stands over the main window: the print settings and every callout
// stand above that sheet, where the user sees them; the sheet stays open.
TEST_F(HelpWindowsTest, PrintSheetStandsOverTheSheetsOpenOverTheMainWindow) {
  ASSERT_TRUE(qttest::PressKey("Alt+T"));
  QWidget& route = Group(3);
  ASSERT_TRUE(WaitUntil([&] { return route.isVisible() && QApplication::activeWindow() == &route; }, 5000));
  ActivateMain();
  ASSERT_TRUE(qttest::PressKey("F1"));
  ASSERT_TRUE(Help().On());
  TypeSheet(4);
  ASSERT_EQ(Help().Title()->text(), QString::fromUtf8("Opcje wydruku"));
  ASSERT_NE(Main().PrintSettings(), nullptr);
  QWidget& panel = Main().PrintSettings()->Panel();
  ASSERT_TRUE(panel.isVisible());
  EXPECT_TRUE(route.isVisible()) << "the user's sheet was closed";
  const QRect routeFrame = route.frameGeometry();
  const QRect panelPlace(panel.mapToGlobal(QPoint(0, 0)), panel.size());
  ASSERT_TRUE(routeFrame.intersects(panelPlace)) << "the sheet does not stand over the panel's place";
  // A window system tells its stacking late.
  QTest::qWait(WindowManaged() ? 500 : 50);
  auto onTop = [&](QWidget& w) {
    const QPoint centre = w.mapToGlobal(w.rect().center());
    QWidget* top = QApplication::topLevelAt(centre);
    return top == panel.window();
  };
  EXPECT_TRUE(WaitUntil([&] { return onTop(panel); }, 3000)) << "the panel is under another window";
  shell::qt::HelpCalloutSet& c = *Help().Callouts();
  EXPECT_EQ(ShownTexts(), 7);
  for (int i = 0; i < shell::kCallouts; ++i)
    if (c.Text(i)->isVisible()) {
      EXPECT_TRUE(onTop(*c.Text(i))) << c.Text(i)->text().toStdString() << " is under another window";
      EXPECT_TRUE(onTop(*c.Marker(i))) << c.Text(i)->text().toStdString();
    }
  SeenShot(*panel.window(), "help-sheet-04-over-route");
}

// Sheet 20 on the plan opened and sized as the user opens it on this screen: all seven callouts,
// those of the controls that its tool panel has scrolled out of view at the panel's edge, at
// either end of the panel's scroll.
TEST_F(HelpWindowsTest, PlanSheetNamesEveryControlOfItsScrolledToolPanel) {
  sheetstest::FillSampleNetwork(P());
  {
    tables::Session::ActionScope action(P().Session);
    edit::RecalculateAllProfiles(P(), ui::Shell(), 0);
  }
  ASSERT_TRUE(qttest::PressKey("F9"));
  QWidget& plan = Group(9);
  ASSERT_TRUE(WaitUntil([&] { return plan.isVisible() && QApplication::activeWindow() == &plan; }, 5000));
  ASSERT_TRUE(qttest::PressKey("F1"));
  ASSERT_TRUE(Help().On());
  ASSERT_TRUE(WaitUntil([&] { return Help().Callouts()->Target() == &plan; }, 3000));
  QScrollBar* across = plan.findChild<QScrollArea*>("PageScroller1")->horizontalScrollBar();
  ASSERT_GT(across->maximum(), 0) << "the tool panel does not scroll at this width";
  const struct {
    int value;
    const char* name;
  } ends[] = {{0, "start"}, {across->maximum(), "end"}};
  for (const auto& end : ends) {
    SCOPED_TRACE(end.name);
    // The scroll bar dragged to that end, as the user drags it, and the sheet typed again.
    across->setValue(end.value);
    TypeSheet(20);
    plan.activateWindow();
    ASSERT_TRUE(WaitUntil([&] { return Help().Callouts()->Target() == &plan; }, 3000));
    QTest::qWait(150);
    ExpectCalloutsOnControls(plan, PlanCallouts());
    SeenShot(plan, std::string("help-sheet-20-scrolled-to-") + end.name);
  }
}

// Every text of the keyboard reference is whole: inside its group and the panel, as wide and high
// as it needs, on each of its four pages.
TEST_F(HelpWindowsTest, QuickHelpKeyTextsAreWholeOnEveryPage) {
  ASSERT_TRUE(qttest::PressKey("Ctrl+F1"));
  shell::qt::QuickHelpPanel* panel = Main().QuickHelp();
  ASSERT_TRUE(panel && panel->isVisible());
  QTest::mouseClick(panel->findChild<QPushButton*>("SBKey"), Qt::LeftButton);
  ASSERT_TRUE(panel->KeysShown());
  QTabWidget* keys = panel->Keys();
  for (int page = 0; page < keys->count(); ++page) {
    SCOPED_TRACE(page);
    QTabBar* bar = keys->tabBar();
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(page).center());
    ASSERT_EQ(keys->currentIndex(), page);
    QApplication::processEvents();
    QWidget* shown = keys->currentWidget();
    const QRect inside(keys->mapTo(panel, QPoint(0, 0)), keys->size());
    int texts = 0;
    for (QLabel* l : shown->findChildren<QLabel*>()) {
      if (!l->isVisible() || l->text().isEmpty()) continue;
      SCOPED_TRACE(l->text().toStdString());
      ++texts;
      const QRect at(l->mapTo(panel, QPoint(0, 0)), l->size());
      EXPECT_TRUE(inside.contains(at)) << "cut at the panel's edge";
      if (auto* group = qobject_cast<QWidget*>(l->parentWidget()); group && group != shown)
        EXPECT_TRUE(group->contentsRect().contains(l->geometry())) << "cut at its group's edge";
      if (l->wordWrap()) EXPECT_LE(l->heightForWidth(l->width()), l->height()) << "its last lines cut";
      else EXPECT_LE(l->sizeHint().width(), l->width()) << "cut on the right";
    }
    EXPECT_GT(texts, 10);
    qttest::Screenshot(*panel, "quick-help-keys-" + std::to_string(page + 1) + qttest::ScreenSuffix() + ".png");
  }
}

// The four tests above on a 1024 x 768 screen, in a program of its own.
TEST_F(HelpWindowsTest, HelpKeysSheetsAndTextsHoldOnTheSmallScreen) {
  if (std::getenv("WDL_HELP_SCREEN")) GTEST_SKIP() << "run by this test";
  QProcess child;
  QProcessEnvironment env = qttest::ChildRunOnScreen(folder, 1024, 768);
  env.insert("WDL_HELP_SCREEN", "1");
  child.setProcessEnvironment(env);
  child.setProcessChannelMode(QProcess::MergedChannels);
  child.start(QCoreApplication::applicationFilePath(),
              {"--gtest_filter=HelpWindowsTest.F1Switches*:HelpWindowsTest.PrintSheetStands*:"
               "HelpWindowsTest.PlanSheetNames*:HelpWindowsTest.QuickHelpKeyTexts*"});
  ASSERT_TRUE(child.waitForFinished(300000));
  const QString output = QString::fromUtf8(child.readAll());
  EXPECT_EQ(child.exitCode(), 0) << output.toStdString();
  EXPECT_TRUE(output.contains("[  PASSED  ] 4 tests")) << output.toStdString();
}

TEST_F(HelpWindowsTest, QuickHelpJumpsToTheSheetsAndShowsTheKeys) {
  ASSERT_TRUE(qttest::PressKey("Ctrl+F1"));
  shell::qt::QuickHelpPanel* panel = Main().QuickHelp();
  ASSERT_TRUE(panel);
  ASSERT_TRUE(panel->isVisible());
  EXPECT_EQ(panel->size(), QSize(792, 498));
  EXPECT_TRUE(panel->findChild<QPushButton*>("SBOpcje1")->isEnabled());
  qttest::Screenshot(*panel, "quick-help.png");

  EXPECT_TRUE(panel->windowTitle().startsWith("PLAN PROJEKTU")) << panel->windowTitle().toStdString();
  panel->findChild<QPushButton*>("SBKey")->click();
  EXPECT_TRUE(panel->KeysShown());
  // The keyboard tab's headings over their keys; F1's meaning stays hidden.
  for (const char* heading : {"Zadanie zewnętrzne", "PROFILE", "PROJEKTY", "KONFIGURACJA"}) {
    auto* label = panel->findChild<QLabel*>(QString("Head") + QString::fromUtf8(heading));
    ASSERT_NE(label, nullptr) << heading;
    EXPECT_TRUE(label->isVisible()) << heading;
    EXPECT_EQ(label->text(), QString::fromUtf8(heading));
  }
  for (QLabel* l : panel->Keys()->widget(0)->findChildren<QLabel*>())
    if (l->text() == QString::fromUtf8("Od czego zacząć ...")) EXPECT_FALSE(l->isVisible());
  // Each heading stands over the first key it heads.
  auto below = [&](const char* heading, const char* key) {
    auto* h = panel->findChild<QLabel*>(QString("Head") + QString::fromUtf8(heading));
    auto* k = panel->findChild<QPushButton*>(QString("Key") + key);
    ASSERT_TRUE(h && k) << heading;
    EXPECT_LT(h->mapTo(panel, QPoint(0, h->height())).y(), k->mapTo(panel, QPoint(0, 1)).y() + 1) << heading;
    EXPECT_GT(h->mapTo(panel, QPoint(0, 0)).y(), k->mapTo(panel, QPoint(0, 0)).y() - 2 * k->height()) << heading;
  };
  below("Zadanie zewnętrzne", "F4");
  below("PROFILE", "F5");
  below("PROJEKTY", "Ctrl + F5");
  below("KONFIGURACJA", "Ctrl + F9");
  for (int i = 0; i < panel->Keys()->count(); ++i) {
    panel->Keys()->setCurrentIndex(i);
    qttest::Screenshot(*panel, "quick-help-keys-" + std::to_string(i + 1) + ".png");
  }
  panel->Keys()->setCurrentIndex(0);
  panel->findChild<QPushButton*>("KeyEsc")->click();
  EXPECT_FALSE(panel->KeysShown()) << "Esc hides the reference";

  // Objects need a route of two points: the message, and nothing opens.
  qttest::SeenBox seen;
  qttest::OnNextModal([](QWidget* w) { w->close(); }, &seen);
  panel->findChild<QPushButton*>("SBUzbrojenie1")->click();
  EXPECT_EQ(seen.line1, QString::fromUtf8("Wprowadzanie danych należy zacząć od trasy profilu."));
  EXPECT_FALSE(Group(5).isVisible());

  // "Charakterystyka punktów węzłowych": the route sheet on its WĘZŁY page.
  panel->findChild<QPushButton*>("SBTrasa2")->click();
  QWidget& route = Group(3);
  ASSERT_TRUE(WaitUntil([&] { return route.isVisible(); }, 5000));
  EXPECT_EQ(route.findChild<QTabWidget*>("PageControl1")->currentIndex(), 1);

  // "OPISY" of the options: the options window on its second page.
  Main().Commands().Run(shell::MainCommand::QuickHelp);
  ASSERT_TRUE(Main().QuickHelp() && Main().QuickHelp()->isVisible());
  Main().QuickHelp()->findChild<QPushButton*>("SBOpcje2")->click();
  shell::qt::ConfigWindows& config = Main().Config();
  ASSERT_TRUE(WaitUntil([&] { return config.Options() && config.Options()->isVisible(); }, 3000));
  EXPECT_EQ(config.Options()->findChild<QTabWidget*>("Pages")->currentIndex(), 1);
  config.Options()->close();
  if (Main().QuickHelp() && Main().QuickHelp()->isVisible()) Main().Commands().Run(shell::MainCommand::QuickHelp);

  // Ctrl+F1's command shows it again and once more hides it.
  Main().Commands().Run(shell::MainCommand::QuickHelp);
  ASSERT_TRUE(Main().QuickHelp() && Main().QuickHelp()->isVisible());
  Main().Commands().Run(shell::MainCommand::QuickHelp);
  ASSERT_TRUE(WaitUntil([&] { return !Main().QuickHelp() || !Main().QuickHelp()->isVisible(); }, 3000));
}

std::string Bytes(const fs::path& f) {
  std::ifstream in(f, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

TEST_F(HelpWindowsTest, TheDemonstrationTypesItsStepsIntoItsOwnFileOnly) {
  // A user's own demo.db elsewhere, and a user's unsaved work in the open file.
  const fs::path mine = folder / "moje" / "demo.db";
  fs::create_directories(mine.parent_path());
  std::ofstream(mine, std::ios::binary) << "dane uzytkownika";
  const fs::path demo = P().ProjectsFolder / "demo.db";
  ASSERT_FALSE(fs::exists(demo));

  Main().Menus().Run("AutoVodura1");
  shell::qt::TrainingWindow& t = Main().Training();
  ASSERT_TRUE(WaitUntil([&] { return t.isVisible() && t.ListShown(); }, 3000));
  qttest::Screenshot(t, "training-list.png");
  // The speed bar moved by the user stores at once; the list opens on the stored value.
  t.SpeedBar()->triggerAction(QAbstractSlider::SliderToMaximum);
  EXPECT_EQ(t.Speed(), 10);
  t.SpeedBar()->setValue(3);
  t.ShowList(false);
  t.ShowList(true);
  EXPECT_EQ(t.SpeedBar()->value(), 10);

  // The new-file question cancelled: the user's work stays where it is, nothing is saved.
  P().SetDataModified(true);
  const std::string title = P().File.FileTitle;
  qttest::OnNextModal([](QWidget* w) {
    qttest::Press("B1")(w);  // "Tak": a new file
    qttest::OnNextModal(qttest::Press("B3"));  // "Czy zachować zmiany ?": "Anuluj"
  });
  t.findChild<QPushButton*>("SBInsertTI")->click();
  EXPECT_FALSE(t.Running());
  EXPECT_FALSE(fs::exists(demo));
  EXPECT_EQ(P().File.FileTitle, title);
  EXPECT_TRUE(P().File.DataModified) << "the user's work was neither saved nor emptied";
  // "Nie": nothing at all.
  qttest::OnNextModal(qttest::Press("B2"));
  t.findChild<QPushButton*>("SBInsertTI")->click();
  EXPECT_FALSE(t.Running());
  EXPECT_FALSE(fs::exists(demo));

  // "Tak" with the work given up: the demonstration file in the projects folder, step 1 typed.
  P().SetDataModified(false);
  qttest::UnansweredBoxes guard(5000);
  qttest::OnNextModal(qttest::Press("B1"));
  t.findChild<QPushButton*>("SBInsertTI")->click();
  ASSERT_TRUE(fs::exists(demo));
  EXPECT_EQ(P().File.FileTitle, "demo");
  ASSERT_TRUE(WaitUntil([&] { return !t.Running(); }, 60000)) << "step 1 did not end";
  tables::Cursor& route = P().DM->Trasa;
  EXPECT_EQ(route.RecordCount(), 7);
  route.Last();
  EXPECT_DOUBLE_EQ(route.FieldByName("Odl").AsFloat(), 27.0);
  EXPECT_TRUE(t.ListShown()) << "a step's button brings the list back";

  // Then the steps by their buttons, each under a time-out.
  for (const char* step : {"SBInsertTI", "SBInsertTP", "SBInsertPZ", "SBInsertODC", "SBInsertOpisODC", "SBInsertPO",
                           "SBInsertUT", "SBInsertOpisUT", "SBInsertTabFirm"}) {
    t.findChild<QPushButton*>(step)->click();
    ASSERT_TRUE(WaitUntil([&] { return !t.Running(); }, 60000)) << step;
  }
  route.First();
  EXPECT_DOUBLE_EQ(route.FieldByName("ORTi").AsFloat(), 227.32);
  P().DM->Projekty.First();
  EXPECT_EQ(P().DM->Projekty.FieldByName("Pkt").AsString(), "tabdemo");
  // The utilities: seven rows of the group, placed by chainage and by route points, described.
  std::map<double, std::pair<std::string, std::string>> utilities;  // Mb: Typ, Ozn1
  tables::Cursor& objects = P().DM->Obiekty;
  for (objects.First(); !objects.Eof(); objects.Next())
    utilities[objects.FieldByName("Mb").AsFloat()] = {objects.FieldByName("Typ").AsString(),
                                                      objects.FieldByName("Ozn1").AsString()};
  const std::map<double, std::pair<std::string, std::string>> expected = {
      {15, {"Kan.", ""}},       {22, {"Wod.", ""}},  {24, {"Gaz.", ""}},       {43, {"Kabel", "+do likwidacji"}},
      {45, {"Droga", "Proj. droga osiedlowa"}},       {60, {"Rów", ""}},      {76, {"Ogrodzenie", ""}}};
  EXPECT_EQ(utilities, expected);
  Shot(Group(5), "training-demo-objects.png");
  // The fittings, then the elements' steps, each emptying the elements first: the vectors stay.
  for (const char* step : {"SBInsertArmatura", "SBInsertRO", "SBInsertODN", "SBInsertTeksty", "SBInsertWymiary",
                           "SBInsertWektory"}) {
    t.findChild<QPushButton*>(step)->click();
    ASSERT_TRUE(WaitUntil([&] { return !t.Running(); }, 60000)) << step;
  }
  std::map<double, std::pair<std::string, std::string>> elements;
  for (objects.First(); !objects.Eof(); objects.Next())
    elements[objects.FieldByName("Mb").AsFloat()] = {objects.FieldByName("Typ").AsString(),
                                                     objects.FieldByName("Ozn1").AsString()};
  const std::map<double, std::pair<std::string, std::string>> vectors = {
      {-5, {"Wektor", ""}}, {28, {"Wektor", ""}}, {61, {"Wektor", "1 wiersz opisu"}}, {71, {"Wektor", ""}}};
  EXPECT_EQ(elements, vectors);
  Shot(Group(5), "training-demo-elements.png");

  // The boreholes, then the layers: each page's own grid and panel, placed by chainage and by
  // the route point found for the chainage.
  for (const char* step : {"SBInsertOG", "SBInsertWG"}) {
    t.findChild<QPushButton*>(step)->click();
    ASSERT_TRUE(WaitUntil([&] { return !t.Running(); }, 60000)) << step;
  }
  const auto rows = [](tables::Cursor& c, std::initializer_list<const char*> fields) {
    std::vector<std::vector<std::string>> out;
    for (c.First(); !c.Eof(); c.Next()) {
      std::vector<std::string> row;
      for (const char* f : fields) {
        const std::string_view name = f;
        if (name != "Mb" && name != "Odl") {
          row.push_back(c.FieldByName(f).AsString());
          continue;
        }
        std::ostringstream n;
        n << c.FieldByName(f).AsFloat();
        row.push_back(n.str());
      }
      out.push_back(std::move(row));
    }
    return out;
  };
  using Rows = std::vector<std::vector<std::string>>;
  const auto pieces = [](const std::string& joined) {
    const auto p = sheets::geology::SplitPieces(joined);
    return std::string(p[0] + "/" + p[1] + "/" + p[2] + "/" + p[3] + "/" + p[4]);
  };
  Rows boreholes = rows(P().DM->Odwierty, {"Mb", "Pkt", "Odl", "Mat", "Opis1", "Opis2"});
  for (auto& r : boreholes) r[4] = pieces(r[4]), r[5] = pieces(r[5]);
  // Placed by chainage, a row finds its route point itself; the second borehole is placed 9 m on
  // from the route point at or before 81 m (71 m), the second layer 7 m on from the one before 54 m.
  EXPECT_EQ(boreholes, (Rows{{"38", "S2", "10", "T1", "-1/-2/-3/-4/", "Pg/Gp/S/W/"},
                             {"80", "S3", "9", "T2", "-1/-2/-3/-4/", "Pg/Gp/S/W/"}}));
  Rows layers = rows(P().DM->Warstwy, {"Mb", "Pkt", "Odl", "RC1", "Ozn2", "Opis2"});
  for (auto& r : layers) r[4] = pieces(r[4]), r[5] = pieces(r[5]);
  EXPECT_EQ(layers, (Rows{{"5", "S1", "5", "-1", "0/5/10/17/", "/Gp/Gp//"},
                          {"35", "S2", "7", "-6.5", "1/11/23/32/", "/W//w/"}}));
  auto* geology = Group(6).findChild<sheets::qt::GeologySheetWindow*>();
  ASSERT_NE(geology, nullptr);
  EXPECT_EQ(geology->Pages().currentIndex(), 1) << "the layers' step ends on its page";
  Shot(Group(6), "training-demo-layers.png");
  geology->Pages().setCurrentIndex(0);
  Shot(Group(6), "training-demo-boreholes.png");

  // The table description: the two rows ticked in the table configuration, then cleared again.
  t.findChild<QPushButton*>("SBInsertTabela")->click();
  const auto box = [&](const char* name) -> QCheckBox* {
    shell::qt::TableConfigWindow* w = Main().Config().Table();
    return w ? w->Contents().findChild<QCheckBox*>(name) : nullptr;
  };
  const auto ticked = [&](const char* name) { return box(name) && box(name)->isChecked(); };
  ASSERT_TRUE(WaitUntil([&] { return ticked("CheckBox4") && ticked("CheckBox7"); }, 60000))
      << "the two rows were not ticked";
  qttest::Screenshot(*Main().Config().Table(), "training-demo-table.png");
  ASSERT_TRUE(WaitUntil([&] { return !t.Running(); }, 60000)) << "SBInsertTabela";
  EXPECT_FALSE(ticked("CheckBox4"));
  EXPECT_FALSE(ticked("CheckBox7"));
  if (Main().Config().Table()) Main().Config().Table()->close();
  Shot(Group(3), "training-demo-route.png");
  Shot(Group(4), "training-demo-segments.png");
  EXPECT_TRUE(guard.Left().isEmpty()) << guard.Left().join("; ").toStdString();

  // Esc while a step types: asked, and the step ends before its next entry.
  t.findChild<QPushButton*>("SBInsertOpisODC")->click();
  ASSERT_TRUE(t.Running());
  ASSERT_TRUE(WaitUntil([&] { return Main().Form().DemoRunning; }, 3000));
  qttest::OnNextModal(qttest::Press("B1"));
  Main().Commands().Cancel();
  ASSERT_TRUE(WaitUntil([&] { return !t.Running(); }, 5000));

  EXPECT_EQ(Bytes(mine), "dane uzytkownika") << "a user's demo.db elsewhere is never touched";
  t.ShowList(false);
  t.Notes()->setCurrentIndex(1);
  qttest::Screenshot(t, "training-notes.png");
}

// The full run at top speed: one question before it, one before every step, the closing message;
// every step types its entries, the boreholes, the layers and the table's rows among them.
TEST_F(HelpWindowsTest, TheFullRunAsksBeforeEachStepAndTypesThemAll) {
  const fs::path mine = folder / "moje" / "demo.db";
  fs::create_directories(mine.parent_path());
  std::ofstream(mine, std::ios::binary) << "dane uzytkownika";
  Main().Menus().Run("AutoVodura1");
  shell::qt::TrainingWindow& t = Main().Training();
  ASSERT_TRUE(WaitUntil([&] { return t.isVisible() && t.ListShown(); }, 3000));
  t.SpeedBar()->triggerAction(QAbstractSlider::SliderToMaximum);
  ASSERT_EQ(t.Speed(), 10);
  P().SetDataModified(false);

  // Every box answered "Tak" (or "Ok"), its last line kept; ticks of the table rows seen.
  std::vector<std::string> asked;
  bool tableTicked = false;
  QTimer answer;
  QObject::connect(&answer, &QTimer::timeout, [&] {
    if (shell::qt::TableConfigWindow* w = Main().Config().Table()) {
      auto* a = w->Contents().findChild<QCheckBox*>("CheckBox4");
      auto* b = w->Contents().findChild<QCheckBox*>("CheckBox7");
      if (a && b && a->isChecked() && b->isChecked()) tableTicked = true;
    }
    QWidget* box = QApplication::activeModalWidget();
    if (!box || !box->isVisible()) return;
    auto* line1 = box->findChild<QLabel*>("Label1");
    auto* line2 = box->findChild<QLabel*>("Label2");
    const QLabel* last = line2 && !line2->text().isEmpty() ? line2 : line1;
    asked.push_back(last ? last->text().toStdString() : std::string());
    if (auto* yes = box->findChild<QPushButton*>("B1")) yes->click();
  });
  answer.start(10);
  t.findChild<QPushButton*>("SBInsertObiektyAll")->click();
  ASSERT_TRUE(WaitUntil([&] { return !t.Running(); }, 300000)) << "the full run did not end";
  answer.stop();

  std::vector<std::string> expected = {"Kontynuować ?"};
  for (const shell::DemoStepInfo& s : shell::DemoSteps()) expected.push_back(std::string("Następny: ") + s.Title);
  expected.push_back("Koniec procedury pokazowej");
  EXPECT_EQ(asked, expected);
  EXPECT_TRUE(shell::IsDemoFile(P().File.FilePath, P().ProjectsFolder));
  EXPECT_EQ(P().DM->Trasa.RecordCount(), 7);
  EXPECT_EQ(P().DM->Odwierty.RecordCount(), 2);
  EXPECT_EQ(P().DM->Warstwy.RecordCount(), 2);
  P().DM->Warstwy.Last();
  EXPECT_EQ(P().DM->Warstwy.FieldByName("RC1").AsString(), "-6.5");
  EXPECT_TRUE(tableTicked) << "the table's two rows were never ticked";
  P().DM->Projekty.First();
  EXPECT_EQ(P().DM->Projekty.FieldByName("Pkt").AsString(), "tabdemo");
  EXPECT_EQ(Bytes(mine), "dane uzytkownika") << "a user's demo.db elsewhere is never touched";

  // PLAN and PROFIL then show the network the demonstration typed: each pane draws it, dark on the
  // white sheet. Under the tool bar, the two make the picture of the README.
  std::vector<QWidget*> shown;
  for (const auto& [button, number] : {std::pair{"SBPlan", 7}, std::pair{"SBProfil", 8}}) {
    QWidget& w = Main().CreateGroupWindow(number);
    if (!w.isVisible()) QTest::mouseClick(Main().findChild<QPushButton*>(button), Qt::LeftButton);
    ASSERT_TRUE(WaitUntil([&] { return w.isVisible(); }, 3000)) << button;
    auto* pane = w.findChild<view::qt::SheetPane*>("PB01");
    ASSERT_NE(pane, nullptr);
    ASSERT_TRUE(WaitUntil([&] { return pane->Paintings() > 0; }, 3000)) << button;
    // Opened at its full height ("Zwiń" offered): the window reaches down the screen.
    auto* top = w.findChild<QPushButton*>("SBTop");
    ASSERT_NE(top, nullptr);
    EXPECT_EQ(top->text(), "Zwiń") << button;
    EXPECT_EQ(w.frameGeometry().bottom(), w.screen()->availableGeometry().bottom()) << button;
    const QImage image = pane->grab().toImage();
    int dark = 0;
    for (int y = 0; y < image.height(); y += 2)
      for (int x = 0; x < image.width(); x += 2) dark += qGray(image.pixel(x, y)) < 128;
    EXPECT_GT(dark, 200) << button << ": the pane shows next to nothing of the network";
    shown.push_back(&w);
  }
  const QPixmap bar = Main().grab(QRect(0, 0, Main().width(), shell::qt::MainWindow::kToolBarHeight));
  int height = bar.height(), width = bar.width();
  std::vector<QPixmap> windows;
  for (QWidget* w : shown) {
    windows.push_back(w->grab());
    height += windows.back().height();
    width = std::max(width, windows.back().width());
  }
  QPixmap all(width, height);
  all.fill(Qt::white);
  QPainter painter(&all);
  painter.drawPixmap(0, 0, bar);
  int y = bar.height();
  for (const QPixmap& w : windows) {
    painter.drawPixmap(0, y, w);
    y += w.height();
  }
  painter.end();
  all.save(QString::fromStdString((qttest::ScreensFolder() / "demo-plan-and-profile.png").string()));
}

}  // namespace
