// The plan and profile windows around the program's commands, in the started program over the
// small sample network: an open (F3) draws both windows anew from the file read and leaves their
// editors in "Edycja" with the profile's off; a new file (Ctrl+F3) closes them with their editors
// off; a window closed lets its editor and its map list go; activating a data sheet or a sheet
// window collapses the open desktop, and with help on a data sheet closes the configuration
// windows while a sheet window keeps them; activating a sheet window sets the objects sheet's view;
// leaving one closes the descriptions window unless the user went to it; the plan's scope switch
// names what the window shows.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <filesystem>
#include <string>
#include <vector>

#include "data/AuxCursorSet.h"
#include "data/ControlNames.h"
#include "data/MainCursorSet.h"
#include "data/Program.h"
#include "data/RowFields.h"
#include "edit/FieldEdit.h"
#include "editor/qt/SheetEditor.h"
#include "platform/tables/Cursor.h"
#include "platform/ui/ShellServices.h"
#include "shell/WindowGroups.h"
#include "shell/qt/ConfigWindows.h"
#include "shell/qt/HelpSheets.h"
#include "shell/sheetwindow/qt/PlanMapControls.h"
#include "shell/sheetwindow/qt/SheetWindow.h"
#include "sheets/qt/ObjectsSheetWindow.h"
#include "view/FormView.h"
#include "view/qt/SampleNetworkRun.h"

namespace {

namespace fs = std::filesystem;
namespace f = data::field;
using qttest::WaitUntil;

class SheetWindowLifecycleTest : public qttest::SampleNetworkRun {
 protected:
  SheetWindowLifecycleTest() : SampleNetworkRun("qt-sheet-lifecycle") {}

  QWidget& Window(int number) { return Main().CreateGroupWindow(number); }
  view::TFormView& PlanSheet() { return Main().Form().DrawingSheets->PlanView; }
  view::TFormView& ProfileSheet() { return Main().Form().DrawingSheets->ProfileView; }
  void Activate(QWidget& w) {
    w.activateWindow();
    ASSERT_TRUE(WaitUntil([&] { return QApplication::activeWindow() == &w; }, 3000)) << w.objectName().toStdString();
  }
  // A key pressed in the main window, as the user presses it there.
  void Key(const char* key) {
    ASSERT_NO_FATAL_FAILURE(Activate(Main()));
    ASSERT_TRUE(qttest::PressKey(QString::fromLatin1(key))) << key;
  }
  template <class W = QAbstractButton>
  static W* Child(QWidget& w, const char* name) {
    return w.findChild<W*>(QString::fromLatin1(name));
  }
  // A button of a window clicked with the mouse: a push button at its middle, a check box or a
  // radio button on its mark.
  static void Click(QWidget& w, const char* name) {
    auto* b = Child(w, name);
    ASSERT_NE(b, nullptr) << name;
    ASSERT_TRUE(b->isVisible() && b->isEnabled()) << name;
    const bool marked = qobject_cast<QCheckBox*>(b) || qobject_cast<QRadioButton*>(b);
    QTest::mouseClick(b, Qt::LeftButton, Qt::NoModifier, marked ? QPoint(7, b->height() / 2) : b->rect().center());
  }
  static bool Down(QWidget& w, const char* name) {
    auto* b = Child(w, name);
    return b && b->isChecked();
  }
  // The window of layout number 7 (plan) or 8 (profile) opened by its group button, painted.
  QWidget& OpenView(int number) {
    view::qt::SheetPane* pane = OpenSheetPane(number == 7 ? "SBPlan" : "SBProfil", number);
    EXPECT_NE(pane, nullptr) << number;
    return Window(number);
  }
  // "Vodura" pressed in a shown window: its editor's panel comes.
  void EditorOn(QWidget& w) {
    ASSERT_NO_FATAL_FAILURE(Click(w, "SBVodura"));
    ASSERT_TRUE(WaitUntil([&] { return Child<QWidget>(w, "PanelEdycja")->isVisible(); }, 3000));
  }
  // The Y of a route node of the current profile typed in as the route sheet's grid posts it.
  void TypeNodeY(const std::string& node, double y) {
    tables::Cursor& route = P().DM->Trasa;
    bool found = false;
    for (route.First(); !route.Eof() && !found; route.Next())
      if (route.Fields(f::Pkt).AsString() == node) found = true;
    ASSERT_TRUE(found) << node;
    route.Prior();
    edit::EditRouteCell(P(), ui::Shell(), {f::Y, 0, 1}, [&](tables::Cursor& row) { row.Fields(f::Y).SetFloat(y); });
    route.Post();
  }
  // The sample saved under a name with F2 (an untitled file asks for one).
  fs::path SaveSample(const char* name) {
    const fs::path file = shortFolder.path / name;
    quiet.QueueFileAnswer(file);
    Key("F2");
    EXPECT_TRUE(WaitUntil([&] { return fs::exists(file); }, 5000));
    EXPECT_FALSE(P().File.DataModified);
    return file;
  }
};

// F3 with both windows shown: they close while the file is read, come back, and each draws the
// file read anew; the plan went back there without the former file's extents, both waiting for
// their drawing. The profile's editor is off, and both editors start from "Edycja" again.
TEST_F(SheetWindowLifecycleTest, AnOpenDrawsBothWindowsAnewAndPutsTheEditorsBackToEdycja) {
  QWidget& plan = OpenView(7);
  QWidget& profile = OpenView(8);
  ASSERT_FALSE(HasFatalFailure());
  data::SelectProfile(1, 0, 0);
  const fs::path file = SaveSample("siec.db");
  const double savedTop = PlanSheet().SheetYMax;

  // W3 moved north after the save: the plan reaches further up.
  ASSERT_NO_FATAL_FAILURE(TypeNodeY("W3", 80));
  ASSERT_TRUE(WaitUntil([&] { return PlanSheet().SheetYMax > savedTop; }, 3000)) << PlanSheet().SheetYMax;
  P().SetDataModified(false);

  // Both editors on; the plan's adds, the profile's edits.
  ASSERT_NO_FATAL_FAILURE(EditorOn(plan));
  ASSERT_NO_FATAL_FAILURE(Click(plan, "SBDodaj"));
  ASSERT_TRUE(Down(plan, "SBDodaj"));
  ASSERT_NO_FATAL_FAILURE(EditorOn(profile));
  ASSERT_TRUE(P().Controls.Checked(ctl::ProfileView.SBVodura));

  // What the windows wait for when the program brings them back after the read.
  struct Waiting {
    bool planPending = false, profilePending = false;
    double planXMin = -1, planXMax = -1, planZoom = 0, profileZoom = 0;
  } waiting;
  bool planShown = true, profileShown = true;
  auto reopen = P().Hooks.ReopenGroupWindows;
  P().Hooks.ReopenGroupWindows = [&, reopen] {
    waiting = {PlanSheet().RegenPending, ProfileSheet().RegenPending, PlanSheet().SheetXMin,
               PlanSheet().SheetXMax,    PlanSheet().Zoom,            ProfileSheet().Zoom};
    planShown = plan.isVisible();
    profileShown = profile.isVisible();
    reopen();
  };
  const uint64_t planBefore = PlanSheet().Generation, profileBefore = ProfileSheet().Generation;
  quiet.QueueFileAnswer(file);
  ASSERT_NO_FATAL_FAILURE(Key("F3"));
  ASSERT_TRUE(WaitUntil([&] { return P().File.FilePath == file.string() && plan.isVisible() && profile.isVisible(); },
                        10000));

  EXPECT_FALSE(planShown) << "the windows close while the file is read";
  EXPECT_FALSE(profileShown);
  EXPECT_TRUE(waiting.planPending);
  EXPECT_TRUE(waiting.profilePending);
  EXPECT_EQ(waiting.planXMin, 0);
  EXPECT_EQ(waiting.planXMax, 0);
  EXPECT_EQ(waiting.planZoom, -1);
  EXPECT_EQ(waiting.profileZoom, -1);
  // Drawn anew from the file: W3 back where it was saved.
  EXPECT_GT(PlanSheet().Generation, planBefore);
  EXPECT_GT(ProfileSheet().Generation, profileBefore);
  EXPECT_FALSE(PlanSheet().RegenPending);
  EXPECT_FALSE(ProfileSheet().RegenPending);
  EXPECT_DOUBLE_EQ(PlanSheet().SheetYMax, savedTop);

  // The editors: off in both (the windows closed), and "Edycja" down when switched on again.
  EXPECT_FALSE(P().Controls.Checked(ctl::ProfileView.SBVodura));
  EXPECT_FALSE(P().Controls.Checked(ctl::PlanView.SBVodura));
  EXPECT_FALSE(Child<QWidget>(profile, "PanelEdycja")->isVisible());
  for (QWidget* w : {&plan, &profile}) {
    SCOPED_TRACE(w->objectName().toStdString());
    EXPECT_TRUE(Down(*w, "SBEdycja"));
    EXPECT_FALSE(Down(*w, "SBDodaj"));
  }
  ASSERT_NO_FATAL_FAILURE(EditorOn(plan));
  EXPECT_TRUE(Down(plan, "SBEdycja"));
  qttest::Screenshot(plan, "sheet-window-after-open.png");
  qttest::Screenshot(profile, "sheet-window-profile-after-open.png");
}

// The plan's options panel shows the options of the project in work: an open brings those the
// file keeps for it, while the plan's window exists.
TEST_F(SheetWindowLifecycleTest, AnOpenShowsTheFilesPlanOptionsInThePlanWindow) {
  QWidget& plan = OpenView(7);
  ASSERT_FALSE(HasFatalFailure());
  ASSERT_NO_FATAL_FAILURE(Click(plan, "SBOpcje"));
  ASSERT_TRUE(WaitUntil([&] { return Child<QWidget>(plan, "PanelOpcje")->isVisible(); }, 3000));
  // "Rzędne" ticked and kept in the file; then unticked in the work tables.
  const bool before = Down(plan, "CBoxPZ2");
  ASSERT_NO_FATAL_FAILURE(Click(plan, "CBoxPZ2"));
  ASSERT_EQ(Down(plan, "CBoxPZ2"), !before);
  const fs::path file = SaveSample("opcje.db");
  ASSERT_NO_FATAL_FAILURE(Activate(plan));
  if (!Child<QWidget>(plan, "PanelOpcje")->isVisible()) ASSERT_NO_FATAL_FAILURE(Click(plan, "SBOpcje"));
  ASSERT_NO_FATAL_FAILURE(Click(plan, "CBoxPZ2"));
  ASSERT_EQ(Down(plan, "CBoxPZ2"), before);
  P().SetDataModified(false);

  quiet.QueueFileAnswer(file);
  ASSERT_NO_FATAL_FAILURE(Key("F3"));
  ASSERT_TRUE(WaitUntil([&] { return P().File.FilePath == file.string() && plan.isVisible(); }, 10000));
  EXPECT_EQ(P().Controls.Checked(ctl::PlanView.CBoxPZ2), !before);
  EXPECT_EQ(Down(plan, "CBoxPZ2"), !before);
}

// Ctrl+F3 closes both windows before the new file is made: a window with its editor on lets it go
// as it closes, so none comes back adding into the new file; opened again, both show the new
// file's one project with their editors off.
TEST_F(SheetWindowLifecycleTest, ANewFileClosesTheWindowsWithTheirEditorsOff) {
  QWidget& plan = OpenView(7);
  QWidget& profile = OpenView(8);
  ASSERT_FALSE(HasFatalFailure());
  ASSERT_NO_FATAL_FAILURE(EditorOn(plan));
  ASSERT_NO_FATAL_FAILURE(EditorOn(profile));
  P().SetDataModified(false);
  const uint64_t planBefore = PlanSheet().Generation;

  ASSERT_NO_FATAL_FAILURE(Key("Ctrl+F3"));
  ASSERT_TRUE(WaitUntil([&] { return P().File.FileState == data::kStateNew; }, 10000));
  EXPECT_FALSE(plan.isVisible());
  EXPECT_FALSE(profile.isVisible());
  EXPECT_FALSE(P().Controls.Checked(ctl::PlanView.SBVodura));
  EXPECT_FALSE(P().Controls.Checked(ctl::ProfileView.SBVodura));
  EXPECT_TRUE(PlanSheet().RegenPending) << "the plan is drawn when its window shows it";

  QWidget& again = OpenView(7);
  EXPECT_FALSE(P().Controls.Checked(ctl::PlanView.SBVodura));
  EXPECT_FALSE(Child<QWidget>(again, "PanelEdycja")->isVisible());
  EXPECT_GT(PlanSheet().Generation, planBefore);
  EXPECT_FALSE(PlanSheet().RegenPending);
}

// Closing the plan's window with its editor on and its bitmap-map list open: the editor is off
// and its panel gone, the list closed with "Lista" up, the print panel's button up; opened again,
// the window shows none of them.
TEST_F(SheetWindowLifecycleTest, ClosingASheetWindowLetsItsEditorAndMapListGo) {
  QWidget& plan = OpenView(7);
  ASSERT_FALSE(HasFatalFailure());
  shell::qt::SheetWindow* sheet = plan.findChild<shell::qt::SheetWindow*>();
  ASSERT_NE(sheet, nullptr);
  ASSERT_NE(sheet->Maps(), nullptr);
  // "BMP", then "Lista": the map list stands over the sheet.
  ASSERT_NO_FATAL_FAILURE(Click(plan, "RGMapa1"));
  ASSERT_NO_FATAL_FAILURE(Click(plan, "SBMapa"));
  ASSERT_TRUE(WaitUntil([&] { return sheet->Maps()->List() && sheet->Maps()->List()->isVisible(); }, 3000));
  EXPECT_TRUE(P().Controls.Checked(ctl::PlanView.SBMapa));
  qttest::Screenshot(plan, "sheet-window-map-list-open.png");
  // "Vodura" closes the other tools' panels, the list's too: "Lista" again with the editor on.
  ASSERT_NO_FATAL_FAILURE(EditorOn(plan));
  if (!P().Controls.Checked(ctl::PlanView.SBMapa)) ASSERT_NO_FATAL_FAILURE(Click(plan, "SBMapa"));

  ASSERT_NO_FATAL_FAILURE(Activate(Main()));
  ASSERT_NO_FATAL_FAILURE(Click(Main(), "SBPlan"));
  ASSERT_TRUE(WaitUntil([&] { return !plan.isVisible(); }, 3000));
  EXPECT_FALSE(P().Controls.Checked(ctl::PlanView.SBVodura));
  EXPECT_FALSE(sheet->Editor().On());
  EXPECT_FALSE(P().Controls.Checked(ctl::PlanView.SBMapa));
  EXPECT_EQ(sheet->Maps()->List(), nullptr);
  EXPECT_FALSE(Down(plan, "SBMapa"));
  EXPECT_FALSE(P().Controls.Checked(ctl::FormMain.SBPlan));

  OpenView(7);
  EXPECT_FALSE(Child<QWidget>(plan, "PanelEdycja")->isVisible());
  EXPECT_EQ(sheet->Maps()->List(), nullptr);
  EXPECT_FALSE(Down(plan, "SBVodura"));
  qttest::Screenshot(plan, "sheet-window-reopened.png");
}

// The editor's tables are named as each window edits them.
TEST_F(SheetWindowLifecycleTest, TheEditorsTablesAreNamedPerWindow) {
  QWidget& plan = OpenView(7);
  QWidget& profile = OpenView(8);
  ASSERT_FALSE(HasFatalFailure());
  const struct {
    QWidget* window;
    const char* first;
    const char* second;
  } cases[] = {{&plan, "Tr&asa", "Tere&n dod."}, {&profile, "S&ieć", "Tere&n"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.window->objectName().toStdString());
    EXPECT_EQ(Child(*c.window, "RGTabela0")->text(), QString::fromUtf8(c.first));
    EXPECT_EQ(Child(*c.window, "RGTabela1")->text(), QString::fromUtf8(c.second));
    EXPECT_EQ(Child(*c.window, "RGTabela2")->text(), QString::fromUtf8("&Uzbrojenie"));
  }
  ASSERT_NO_FATAL_FAILURE(EditorOn(profile));
  qttest::Screenshot(profile, "sheet-window-profile-editor.png");
}

// A data sheet or a sheet window taken by the user collapses the open desktop.
TEST_F(SheetWindowLifecycleTest, ActivatingASheetOrASheetWindowCollapsesTheDesktop) {
  QWidget& plan = OpenView(7);
  ASSERT_FALSE(HasFatalFailure());
  QWidget& network = Window(2);
  Main().GroupButtonClick(shell::kGroupNetwork);
  ASSERT_TRUE(WaitUntil([&] { return network.isVisible(); }, 3000));
  for (QWidget* w : {&network, &plan}) {
    SCOPED_TRACE(w->objectName().toStdString());
    ASSERT_NO_FATAL_FAILURE(Key("F12"));
    ASSERT_TRUE(WaitUntil([&] { return Main().DesktopOpen(); }, 3000));
    ASSERT_TRUE(Main().findChild<QWidget*>("Desktop")->isVisible());
    ASSERT_NO_FATAL_FAILURE(Activate(*w));
    EXPECT_TRUE(WaitUntil([&] { return !Main().DesktopOpen(); }, 3000));
    EXPECT_FALSE(Main().findChild<QWidget*>("Desktop")->isVisible());
    EXPECT_FALSE(Down(Main(), "SBPulpit"));
    EXPECT_EQ(Main().Form().ActiveGroup, shell::GroupOfLayoutNumber(w == &plan ? 7 : 2));
  }
}

// With help on: a data sheet taken by the user closes the configuration windows (the callouts
// follow it alone), a sheet window keeps them, and leaving a sheet window for the other one keeps
// the configuration docked in it; the main window coming forward closes it all the same. With help
// off, leaving the sheet window closes the docked one.
TEST_F(SheetWindowLifecycleTest, WithHelpOnADataSheetClosesTheConfigurationWindowsAndASheetWindowKeepsThem) {
  QWidget& plan = OpenView(7);
  ASSERT_FALSE(HasFatalFailure());
  QWidget& route = Window(3);
  Main().GroupButtonClick(shell::kGroupRoute);
  ASSERT_TRUE(WaitUntil([&] { return route.isVisible(); }, 3000));
  shell::qt::ConfigWindows& config = Main().Config();

  ASSERT_NO_FATAL_FAILURE(Key("F1"));
  ASSERT_TRUE(Main().Help().On());
  ASSERT_NO_FATAL_FAILURE(Key("Ctrl+F9"));
  ASSERT_TRUE(WaitUntil([&] { return config.Drawing() && config.Drawing()->isVisible(); }, 3000));
  ASSERT_NO_FATAL_FAILURE(Activate(plan));
  QApplication::processEvents();
  EXPECT_TRUE(config.Drawing() && config.Drawing()->isVisible()) << "a sheet window keeps it";
  ASSERT_NO_FATAL_FAILURE(Activate(route));
  EXPECT_TRUE(WaitUntil([&] { return !config.Drawing() || !config.Drawing()->isVisible(); }, 3000))
      << "a data sheet closes it while help is on";

  // "Rysunek" docks the drawing configuration into the plan; help on, leaving the plan keeps it.
  ASSERT_NO_FATAL_FAILURE(Activate(plan));
  ASSERT_NO_FATAL_FAILURE(Click(plan, "SBRysunek"));
  auto* sheet = plan.findChild<shell::qt::SheetWindow*>();
  ASSERT_TRUE(WaitUntil([&] { return sheet->Docked() != nullptr; }, 3000));
  qttest::Screenshot(plan, "sheet-window-docked-with-help.png");
  QWidget& profile = OpenView(8);
  ASSERT_FALSE(HasFatalFailure());
  ASSERT_NO_FATAL_FAILURE(Activate(profile));
  QApplication::processEvents();
  EXPECT_NE(sheet->Docked(), nullptr);
  EXPECT_TRUE(P().Controls.Checked(ctl::PlanView.SBRysunek));
  ASSERT_NO_FATAL_FAILURE(Activate(Main()));
  EXPECT_TRUE(WaitUntil([&] { return sheet->Docked() == nullptr; }, 3000));
  EXPECT_FALSE(P().Controls.Checked(ctl::PlanView.SBRysunek));

  // Help off: leaving the plan closes it and its button comes up.
  ASSERT_NO_FATAL_FAILURE(Key("F1"));
  ASSERT_FALSE(Main().Help().On());
  ASSERT_NO_FATAL_FAILURE(Activate(plan));
  ASSERT_NO_FATAL_FAILURE(Click(plan, "SBRysunek"));
  ASSERT_TRUE(WaitUntil([&] { return sheet->Docked() != nullptr; }, 3000));
  ASSERT_NO_FATAL_FAILURE(Activate(profile));
  EXPECT_TRUE(WaitUntil([&] { return sheet->Docked() == nullptr; }, 3000));
  EXPECT_FALSE(P().Controls.Checked(ctl::PlanView.SBRysunek));
}

// The objects sheet places its objects on the sheet window the user works in: activating the plan
// chooses "Plan" with its placement columns (azimuth and distances), the profile "Profil" with its
// own (chainage and levels).
TEST_F(SheetWindowLifecycleTest, ActivatingASheetWindowSetsTheObjectsSheetsView) {
  QWidget& plan = OpenView(7);
  QWidget& profile = OpenView(8);
  ASSERT_FALSE(HasFatalFailure());
  QWidget& objects = Window(5);
  Main().GroupButtonClick(shell::kGroupObjects);
  ASSERT_TRUE(WaitUntil([&] { return objects.isVisible(); }, 3000));
  auto* sheet = objects.findChild<sheets::qt::ObjectsSheetWindow*>();
  ASSERT_NE(sheet, nullptr);
  auto* views = Child<QGroupBox>(objects, "RGView");
  ASSERT_NE(views, nullptr);
  const QList<QRadioButton*> items = views->findChildren<QRadioButton*>();
  ASSERT_EQ(items.size(), 2);
  const struct {
    QWidget* window;
    int item;
    int shown, hidden;  // the description page's first placement column
  } cases[] = {{&plan, 0, f::OtherEnd(f::RN1), f::OtherEnd(f::Mb)},
               {&profile, 1, f::OtherEnd(f::Mb), f::OtherEnd(f::RN1)},
               {&plan, 0, f::OtherEnd(f::RN1), f::OtherEnd(f::Mb)}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.window->objectName().toStdString());
    ASSERT_NO_FATAL_FAILURE(Activate(objects));
    ASSERT_NO_FATAL_FAILURE(Activate(*c.window));
    EXPECT_EQ(P().Controls.ItemIndex(ctl::FormObiekty.RGView), c.item);
    EXPECT_TRUE(items[c.item]->isChecked());
    EXPECT_GE(sheet->ColumnOf("DBGrid2", c.shown), 0);
    EXPECT_EQ(sheet->ColumnOf("DBGrid2", c.hidden), -1);
  }
}

// The descriptions window ("Wartości", Ctrl+F12) goes when the user leaves a sheet window for
// another window, and stays when the user goes to it, or while help is on.
TEST_F(SheetWindowLifecycleTest, LeavingASheetWindowClosesTheDescriptionsWindowUnlessTheUserWentToIt) {
  QWidget& plan = OpenView(7);
  QWidget& profile = OpenView(8);
  ASSERT_FALSE(HasFatalFailure());
  const auto descriptions = [&] { return Main().findChild<QWidget*>("FormTxt", Qt::FindDirectChildrenOnly); };
  const auto open = [&] {
    ASSERT_NO_FATAL_FAILURE(Key("Ctrl+F12"));
    ASSERT_TRUE(WaitUntil([&] { return descriptions() && descriptions()->isVisible(); }, 3000));
  };
  ASSERT_NO_FATAL_FAILURE(open());
  ASSERT_NO_FATAL_FAILURE(Activate(plan));
  ASSERT_NO_FATAL_FAILURE(Activate(*descriptions()));
  QApplication::processEvents();
  EXPECT_TRUE(descriptions() && descriptions()->isVisible()) << "the user went to it";
  qttest::Screenshot(*descriptions(), "sheet-window-left-for-descriptions.png");
  ASSERT_NO_FATAL_FAILURE(Activate(plan));
  ASSERT_NO_FATAL_FAILURE(Activate(profile));
  EXPECT_TRUE(WaitUntil([&] { return !descriptions() || !descriptions()->isVisible(); }, 3000))
      << "the user went to the other sheet window";
  EXPECT_FALSE(P().Controls.Checked(ctl::FormTxt.exists));

  // Help on: leaving the sheet window closes nothing.
  ASSERT_NO_FATAL_FAILURE(Key("F1"));
  ASSERT_TRUE(Main().Help().On());
  ASSERT_NO_FATAL_FAILURE(open());
  ASSERT_NO_FATAL_FAILURE(Activate(plan));
  ASSERT_NO_FATAL_FAILURE(Activate(profile));
  QApplication::processEvents();
  EXPECT_TRUE(descriptions() && descriptions()->isVisible());
  ASSERT_NO_FATAL_FAILURE(Key("F1"));
}

// The plan's scope switch names what the window shows, until the captions are refreshed.
TEST_F(SheetWindowLifecycleTest, ThePlansScopeSwitchNamesWhatTheWindowShows) {
  QWidget& plan = OpenView(7);
  ASSERT_FALSE(HasFatalFailure());
  const struct {
    const char* item;
    const char* caption;
  } cases[] = {{"RGTrasa0", "Podgląd trasy profilu"}, {"RGTrasa2", "Podgląd tras tematu"},
               {"RGTrasa1", "Podgląd tras projektu"}};
  for (const auto& c : cases) {
    ASSERT_NO_FATAL_FAILURE(Click(plan, c.item));
    EXPECT_EQ(plan.windowTitle(), QString::fromUtf8(c.caption)) << c.item;
  }
  {
    // The offscreen windows have no frame: the caption is written over the window's picture.
    const QPixmap window = plan.grab();
    QPixmap shot(window.width(), window.height() + 24);
    shot.fill(QColor(200, 210, 230));
    QPainter painter(&shot);
    painter.drawText(QRect(8, 0, window.width() - 16, 24), Qt::AlignVCenter, plan.windowTitle());
    painter.drawPixmap(0, 24, window);
    painter.end();
    shot.save(QString::fromStdString((qttest::ScreensFolder() / "sheet-window-scope-caption.png").string()));
  }
  // The next refresh of the captions brings the group's own back.
  Main().Refresh();
  EXPECT_TRUE(plan.windowTitle().startsWith("PLAN,")) << plan.windowTitle().toStdString();
}

}  // namespace
