// The configuration windows docked into the sheet windows on a started program over the small
// sample network: "Rysunek", "Tabela profilu" and the profile's "Opcje" lay their window's pages
// into the sheet window beside its panel menu, a change made there is stored and drawn, only one
// stays, pressed again it closes with its button up, and Ctrl+F9 finds it where it is docked.
// The docked windows are shot for people to look at.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>

#include <string>

#include "SampleNetworkRun.h"
#include "data/ControlNames.h"
#include "data/DrawingConfig.h"
#include "data/MainCursorSet.h"
#include "data/Program.h"
#include "data/RowFields.h"
#include "shell/ConfigWindows.h"
#include "shell/MainCommands.h"
#include "shell/qt/ConfigWindowKinds.h"
#include "shell/qt/ConfigWindows.h"
#include "shell/qt/HelpSheets.h"
#include "shell/sheetwindow/qt/SheetWindow.h"
#include "view/qt/SheetPane.h"

namespace {

using qttest::WaitUntil;

class SheetConfigDockTest : public qttest::SampleNetworkRun {
 protected:
  SheetConfigDockTest() : SampleNetworkRun("qt-sheet-config-dock") {}
  // The sheet window opened and painted, made the active window.
  shell::qt::SheetWindow* Open(const char* button, int number) {
    if (!OpenSheetPane(button, number)) return nullptr;
    QWidget& w = Main().CreateGroupWindow(number);
    w.activateWindow();
    WaitUntil([&] { return QApplication::activeWindow() == &w; }, 3000);
    return w.findChild<shell::qt::SheetWindow*>();
  }
  QPushButton* Button(QWidget& w, const char* name) {
    auto* b = w.findChild<QPushButton*>(QString::fromLatin1(name));
    EXPECT_NE(b, nullptr) << name;
    return b;
  }
  void Click(QWidget& w, const char* name) {
    if (QPushButton* b = Button(w, name)) {
      b->click();
      QApplication::processEvents();
    }
  }
  shell::qt::ConfigWindows& Config() { return Main().Config(); }
  // The contents of the window of `group` stand inside `sheet`, shown, the window itself hidden.
  void ExpectDocked(shell::qt::SheetWindow& sheet, int group) {
    shell::qt::ConfigWindow* w = Config().Window(group);
    ASSERT_NE(w, nullptr) << group;
    EXPECT_EQ(sheet.Docked(), w);
    EXPECT_TRUE(sheet.isAncestorOf(&w->Contents()));
    EXPECT_TRUE(w->Contents().isVisible());
    EXPECT_FALSE(w->isVisible()) << "the window's own frame stays hidden";
    EXPECT_TRUE(w->ContentsVisible());
    // Beside the panel menu, at the sheet's top.
    auto* side = sheet.findChild<QWidget*>("PanelSide");
    auto* dock = sheet.findChild<QScrollArea*>("PanelDock");
    ASSERT_TRUE(side && dock);
    EXPECT_EQ(w->DockedIn(), dock);
    EXPECT_TRUE(dock->isVisible());
    // The panel stands in a holder laid over the sheet: compared where both stand in the window.
    const QRect dockAt(dock->mapTo(&sheet, QPoint(0, 0)), dock->size());
    const QRect sideShown = side->visibleRegion().boundingRect().translated(side->mapTo(&sheet, QPoint(0, 0)));
    EXPECT_EQ(dockAt.left(), sideShown.right() + 1);
    EXPECT_EQ(dockAt.top(), sideShown.top());
    EXPECT_FALSE(sheet.Pane().ShortcutsEnabled()) << "docked, the window has the view's keys";
  }
  void Shot(QWidget& w, const std::string& file) {
    QApplication::processEvents();
    qttest::Screenshot(w, file);
  }
  int64_t RouteColour() { return P().DM->Projekty.Fields(data::field::Nr).AsInteger(); }
};

TEST_F(SheetConfigDockTest, RysunekDocksTheDrawingConfigurationIntoThePlanAndTakesItBack) {
  shell::qt::SheetWindow* plan = Open("SBPlan", 7);
  ASSERT_NE(plan, nullptr);
  QWidget& frame = *plan->window();
  frame.resize(1200, 760);
  QPushButton* rysunek = Button(*plan, "SBRysunek");
  ASSERT_NE(rysunek, nullptr);
  EXPECT_TRUE(rysunek->isEnabled());

  Click(*plan, "SBRysunek");
  ExpectDocked(*plan, shell::kGroupDrawingConfig);
  if (HasFatalFailure()) return;
  EXPECT_TRUE(rysunek->isChecked());
  shell::qt::DrawingConfigWindow& dwg = *Config().Drawing();
  // Docked in the plan it shows the plan's text styles.
  EXPECT_EQ(P().Controls.ItemIndex(ctl::FormDwg.RGStyl), 0);
  EXPECT_EQ(QApplication::activeWindow(), &frame) << "the plan stays the active window";
  Shot(frame, "sheet-dock-plan-drawing.png");
  dwg.Tabs().setCurrentIndex(1);
  Shot(frame, "sheet-dock-plan-drawing-texts.png");
  dwg.Tabs().setCurrentIndex(0);

  // A route colour typed there is stored in the project and the plan drawn again.
  auto* edit = plan->findChild<QLineEdit*>("EditNr");
  ASSERT_NE(edit, nullptr) << "the edit stands in the plan window";
  auto& pane = plan->Pane();
  const int paintings = pane.Paintings();
  edit->setFocus();
  edit->selectAll();
  QTest::keyClicks(edit, "3");
  EXPECT_EQ(RouteColour(), 3);
  EXPECT_TRUE(WaitUntil([&] { return pane.Paintings() > paintings; }, 3000)) << "the plan is drawn again";

  // Pressed again: the window closes, its pages leave the plan and the button comes up.
  QPointer<QWidget> contents = &dwg.Contents();
  Click(*plan, "SBRysunek");
  EXPECT_FALSE(rysunek->isChecked());
  EXPECT_EQ(Config().Window(shell::kGroupDrawingConfig), nullptr);
  EXPECT_FALSE(P().Controls.Visible(ctl::FormDwg.TabControl1));
  EXPECT_EQ(plan->Docked(), nullptr);
  EXPECT_FALSE(plan->findChild<QScrollArea*>("PanelDock")->isVisible());
  EXPECT_TRUE(pane.ShortcutsEnabled()) << "closed, the keys come back";
  EXPECT_TRUE(WaitUntil([&] { return contents.isNull(); }, 3000)) << "the docked pages are freed";
  EXPECT_EQ(plan->findChild<QLineEdit*>("EditNr"), nullptr);

  // And again: a fresh window docks.
  Click(*plan, "SBRysunek");
  ExpectDocked(*plan, shell::kGroupDrawingConfig);
  EXPECT_EQ(plan->findChild<QTabBar*>("Tabs")->currentIndex(), 0);

  // Its own "Zamknij" closes it too, and the button comes up.
  Click(Config().Drawing()->Contents(), "SBClose");
  EXPECT_FALSE(rysunek->isChecked());
  EXPECT_EQ(plan->Docked(), nullptr);
  EXPECT_TRUE(pane.ShortcutsEnabled());
}

TEST_F(SheetConfigDockTest, OneDockedWindowAtATimeAcrossBothSheets) {
  shell::qt::SheetWindow* plan = Open("SBPlan", 7);
  ASSERT_NE(plan, nullptr);
  shell::qt::SheetWindow* profile = Open("SBProfil", 8);
  ASSERT_NE(profile, nullptr);
  profile->window()->resize(1200, 760);

  // The plan's "Rysunek" docks there; "Tabela profilu" in the profile window closes it.
  plan->window()->activateWindow();
  WaitUntil([&] { return QApplication::activeWindow() == plan->window(); }, 3000);
  Click(*plan, "SBRysunek");
  ExpectDocked(*plan, shell::kGroupDrawingConfig);
  profile->window()->activateWindow();
  WaitUntil([&] { return QApplication::activeWindow() == profile->window(); }, 3000);
  Click(*profile, "SBTabela");
  ExpectDocked(*profile, shell::kGroupTableConfig);
  EXPECT_EQ(Config().Window(shell::kGroupDrawingConfig), nullptr);
  EXPECT_FALSE(Button(*plan, "SBRysunek")->isChecked());
  EXPECT_EQ(plan->Docked(), nullptr);
  EXPECT_TRUE(plan->Pane().ShortcutsEnabled());
  EXPECT_TRUE(Button(*profile, "SBTabela")->isChecked());
  Shot(*profile->window(), "sheet-dock-profile-table.png");
  if (auto* pages = profile->findChild<QTabWidget*>("Pages")) {
    pages->setCurrentIndex(1);
    Shot(*profile->window(), "sheet-dock-profile-table-contents.png");
    pages->setCurrentIndex(0);
  }

  // The profile's "Opcje" docks the options window in the table's place.
  Click(*profile, "SBOpcje");
  ExpectDocked(*profile, shell::kGroupOptions);
  EXPECT_EQ(Config().Window(shell::kGroupTableConfig), nullptr);
  EXPECT_FALSE(Button(*profile, "SBTabela")->isChecked());
  EXPECT_TRUE(Button(*profile, "SBOpcje")->isChecked());
  ASSERT_TRUE(WaitUntil([&] { return !P().BusyFlag; }));
  QTest::qWait(50);
  Shot(*profile->window(), "sheet-dock-profile-options.png");
  if (auto* pages = profile->findChild<QTabWidget*>("Pages")) {
    pages->setCurrentIndex(1);
    Shot(*profile->window(), "sheet-dock-profile-options-descriptions.png");
  }

  // Opened by its key from the main window, a configuration window closes the docked one.
  Main().activateWindow();
  WaitUntil([&] { return QApplication::activeWindow() == &Main(); }, 3000);
  EXPECT_FALSE(Button(*profile, "SBOpcje")->isChecked()) << "left, the profile lets its docked window go";
  EXPECT_EQ(profile->Docked(), nullptr);
  EXPECT_TRUE(profile->Pane().ShortcutsEnabled());
}

// Ctrl+F9 while the drawing configuration is docked in the plan: it stays there and the plan is
// brought forward; from the main window, which the plan left (closing its docked window), it opens
// on its own, and pressed again while that window is active it closes.
TEST_F(SheetConfigDockTest, CtrlF9FindsTheDockedWindowInThePlan) {
  shell::qt::SheetWindow* plan = Open("SBPlan", 7);
  ASSERT_NE(plan, nullptr);
  Click(*plan, "SBRysunek");
  ExpectDocked(*plan, shell::kGroupDrawingConfig);
  if (HasFatalFailure()) return;
  Main().Commands().Run(shell::MainCommand::DrawingConfig);
  QApplication::processEvents();
  ExpectDocked(*plan, shell::kGroupDrawingConfig);
  EXPECT_EQ(QApplication::activeWindow(), plan->window());

  Main().activateWindow();
  ASSERT_TRUE(WaitUntil([&] { return QApplication::activeWindow() == &Main(); }, 3000));
  EXPECT_EQ(Config().Window(shell::kGroupDrawingConfig), nullptr);
  EXPECT_FALSE(Button(*plan, "SBRysunek")->isChecked());
  ASSERT_TRUE(qttest::PressKey("Ctrl+F9"));
  ASSERT_TRUE(WaitUntil([&] { return Config().Drawing() && Config().Drawing()->isVisible(); }, 3000));
  shell::qt::DrawingConfigWindow& own = *Config().Drawing();
  EXPECT_EQ(own.DockedIn(), nullptr);
  EXPECT_EQ(own.Contents().window(), &own);
  EXPECT_EQ(P().Controls.ItemIndex(ctl::FormDwg.RGStyl), 1) << "on its own it shows the profile's styles";
  ASSERT_TRUE(WaitUntil([&] { return QApplication::activeWindow() == &own; }, 3000));
  ASSERT_TRUE(qttest::PressKey("Ctrl+F9"));
  EXPECT_TRUE(WaitUntil([&] { return Config().Drawing() == nullptr; }, 3000));
}

// With help on the user reads it across the windows: leaving the plan for the profile keeps its
// docked window, and Ctrl+F9's command run there brings the plan forward with it. The main window
// coming forward closes it, help or not.
TEST_F(SheetConfigDockTest, WithHelpOnLeavingThePlanKeepsItsDockedWindow) {
  shell::qt::SheetWindow* plan = Open("SBPlan", 7);
  ASSERT_NE(plan, nullptr);
  Click(*plan, "SBRysunek");
  ExpectDocked(*plan, shell::kGroupDrawingConfig);
  if (HasFatalFailure()) return;
  Main().Help().Toggle();
  ASSERT_TRUE(Main().Help().On());
  ASSERT_NE(Open("SBProfil", 8), nullptr);
  ASSERT_TRUE(WaitUntil([&] { return QApplication::activeWindow() == &Main().CreateGroupWindow(8); }, 3000));
  QApplication::processEvents();
  ExpectDocked(*plan, shell::kGroupDrawingConfig);
  EXPECT_TRUE(Button(*plan, "SBRysunek")->isChecked());
  Main().Commands().Run(shell::MainCommand::DrawingConfig);
  EXPECT_TRUE(WaitUntil([&] { return QApplication::activeWindow() == plan->window(); }, 3000));
  ExpectDocked(*plan, shell::kGroupDrawingConfig);
  Main().activateWindow();
  ASSERT_TRUE(WaitUntil([&] { return QApplication::activeWindow() == &Main(); }, 3000));
  EXPECT_TRUE(WaitUntil([&] { return plan->Docked() == nullptr; }, 3000));
  EXPECT_FALSE(Button(*plan, "SBRysunek")->isChecked());
  Main().Help().Toggle();
  EXPECT_FALSE(Main().Help().On());
}

// The plan's "Opcje" shows its own panel: "Zapisz jako domyślne" keeps groups 25 and 26 as the
// network kind's defaults, "Przywróć ustwienia domyślne" brings them back and draws the plan
// again, each only when the question is answered yes; "Zamknij" hides the panel, button up.
TEST_F(SheetConfigDockTest, ThePlansOptionsPanelSavesAndRestoresItsDefaults) {
  shell::qt::SheetWindow* plan = Open("SBPlan", 7);
  ASSERT_NE(plan, nullptr);
  Click(*plan, "SBOpcje");
  auto* panel = plan->findChild<QWidget*>("PanelOpcje");
  ASSERT_NE(panel, nullptr);
  ASSERT_TRUE(panel->isVisible());
  EXPECT_EQ(plan->Docked(), nullptr) << "the plan's options are a panel, not the options window";
  auto* levels = panel->findChild<QCheckBox*>("CBoxPZ2");
  ASSERT_NE(levels, nullptr);
  const int32_t word = P().DrawingConfig->OptionWords[25];
  const bool was = levels->isChecked();

  quiet.QueueAnswer(ui::TModalAnswer::Yes);
  Click(*panel, "SBDefaultOut");
  levels->click();
  ASSERT_EQ(P().DrawingConfig->OptionWords[25], word ^ 2);

  quiet.QueueAnswer(ui::TModalAnswer::No);
  Click(*panel, "SBDefaultIn");
  EXPECT_EQ(P().DrawingConfig->OptionWords[25], word ^ 2) << "refused, nothing is restored";

  const int paintings = plan->Pane().Paintings();
  quiet.QueueAnswer(ui::TModalAnswer::Yes);
  Click(*panel, "SBDefaultIn");
  EXPECT_EQ(P().DrawingConfig->OptionWords[25], word);
  EXPECT_EQ(levels->isChecked(), was);
  EXPECT_TRUE(WaitUntil([&] { return plan->Pane().Paintings() > paintings; }, 3000)) << "the plan is drawn again";

  Click(*panel, "SBClose");
  EXPECT_FALSE(panel->isVisible());
  EXPECT_FALSE(Button(*plan, "SBOpcje")->isChecked());
}

}  // namespace
