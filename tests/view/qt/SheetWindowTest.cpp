// The plan and profile sheet windows on a started program over the small sample network: each
// paints its drawing when its group button opens it, pans by the arrow keys and by dragging, zooms
// by PgUp/PgDn and the wheel, reads out the pointer's position, and paints again after an edit.
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QCheckBox>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSplitter>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <utility>
#include <fstream>
#include <memory>
#include <set>
#include <string>

#include "../../cad/DxfTestSupport.h"
#include "../../sheets/qt/SampleNetwork.h"
#include "../../shell/MainFormFixture.h"
#include "data/AuxCursorSet.h"
#include "data/MainCursorSet.h"
#include "data/Program.h"
#include "data/RowFields.h"
#include "edit/DrawingViews.h"
#include "platform/tables/Cursor.h"
#include "platform/ui/HeadlessShell.h"
#include "data/DrawingConfig.h"
#include "shell/qt/MainWindow.h"
#include "shell/qt/QtTestSupport.h"
#include "shell/qt/Startup.h"
#include "drawing/ProfileDriver.h"
#include "profile/ProfileSheet.h"
#include "edit/ProfileRecalculation.h"
#include "view/SheetGrid.h"
#include "view/qt/SecondSheetPane.h"
#include "view/qt/SheetPane.h"
#include "SampleNetworkRun.h"

namespace {

using qttest::WaitUntil;

class SheetWindowTest : public qttest::SampleNetworkRun {
 protected:
  SheetWindowTest() : SampleNetworkRun("qt-sheet-window") {}
  void SetUp() override {
    SampleNetworkRun::SetUp();
    if (HasFatalFailure()) return;
    // Computed as the program leaves a network: the profiles' routes' extents too.
    StoreRouteExtents();
  }
  // Each profile row's Kt, Az, X, Y: the smallest and largest plan coordinates of its route nodes,
  // as the route geometry stores them after an edit.
  void StoreRouteExtents() {
    namespace f = data::field;
    tables::Cursor profiles("fxProfiles"), route("fxRoute");
    profiles.SetTable(P().WorkDb(), "Baza2.db");
    route.SetTable(P().WorkDb(), "Baza3.db");
    profiles.Open();
    route.Open();
    data::BusyScope busy(P());
    for (profiles.First(); !profiles.Eof(); profiles.Next()) {
      double x1 = 1e300, y1 = 1e300, x2 = -1e300, y2 = -1e300;
      for (route.First(); !route.Eof(); route.Next()) {
        bool same = true;
        for (int k : {f::Projekt, f::Kolektor, f::Profil, f::Trasa})
          same = same && route.Fields(k).AsInteger() == profiles.Fields(k).AsInteger();
        const std::string kind = route.Fields(f::ID).AsString();
        if (!same || (kind != "PZ" && kind != "PW")) continue;
        x1 = std::min(x1, route.Fields(f::X).AsFloat());
        y1 = std::min(y1, route.Fields(f::Y).AsFloat());
        x2 = std::max(x2, route.Fields(f::X).AsFloat());
        y2 = std::max(y2, route.Fields(f::Y).AsFloat());
      }
      if (x1 > x2) continue;
      profiles.Edit();
      profiles.Fields(f::Kt).SetFloat(x1);
      profiles.Fields(f::Az).SetFloat(y1);
      profiles.Fields(f::X).SetFloat(x2);
      profiles.Fields(f::Y).SetFloat(y2);
      profiles.Post();
    }
    P().DM->RefreshProjectTables();
    P().DP->RefreshAuxTables();
  }
  // Opens the window by its group button and gives back its pane once it painted.
  view::qt::SheetPane* Open(const char* button, int number) {
    auto* b = Main().findChild<QPushButton*>(button);
    if (!b) return nullptr;
    QTest::mouseClick(b, Qt::LeftButton);
    QWidget& w = Main().CreateGroupWindow(number);
    if (!WaitUntil([&] { return w.isVisible(); }, 3000)) return nullptr;
    auto* pane = w.findChild<view::qt::SheetPane*>("PB01");
    if (!pane || !WaitUntil([&] { return pane->Paintings() > 0; }, 3000)) return nullptr;
    return pane;
  }
  static std::string Fixed(double v, int decimals) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.*f", decimals, v);
    return buf;
  }
  static std::string F2(double v) { return Fixed(v, 2); }
  static std::string F1(double v) { return Fixed(v, 1); }
  // Pixels of the pane's picture that are not its background.
  static int Inked(view::qt::SheetPane& pane) {
    const QImage image = pane.grab().toImage();
    const QRgb background = qRgb(255, 255, 255);
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
      for (int x = 0; x < image.width(); ++x) n += (image.pixel(x, y) | 0xFF000000) != background;
    return n;
  }

};

TEST_F(SheetWindowTest, ThePlanPaintsPansZoomsAndReadsOutThePointer) {
  view::qt::SheetPane* pane = Open("SBPlan", 7);
  ASSERT_NE(pane, nullptr);
  EXPECT_TRUE(P().Controls.Checked(ctl::PlanView.Showing));
  EXPECT_GT(Inked(*pane), 50) << "the routes are drawn";
  qttest::Screenshot(*pane->window(), "plan-routes.png");

  pane->setFocus();
  const double panX = pane->Transform().PanX, zoom = pane->Transform().Zoom;
  const int paintings = pane->Paintings();
  QTest::keyClick(pane, Qt::Key_Right);
  EXPECT_DOUBLE_EQ(pane->Transform().PanX, panX - 100);
  EXPECT_EQ(pane->Paintings(), paintings) << "a pan paints only what it uncovers";
  QTest::keyClick(pane, Qt::Key_PageUp);
  EXPECT_NEAR(pane->Transform().Zoom, zoom / 0.7, 1e-9);
  QTest::keyClick(pane, Qt::Key_PageDown);
  EXPECT_NEAR(pane->Transform().Zoom, zoom / 0.7 / 1.42, 1e-9);

  // Dragging moves the drawing with the pointer: five pixels per pixel with the left button (the
  // step right after the press does not move), pixel for pixel with Shift.
  const double before = pane->Transform().PanX, beforeY = pane->Transform().PanY;
  Press(pane, {100, 100}, Qt::LeftButton);
  Move(pane, {110, 100}, Qt::LeftButton);
  EXPECT_DOUBLE_EQ(pane->Transform().PanX, before);
  Move(pane, {112, 99}, Qt::LeftButton);
  EXPECT_DOUBLE_EQ(pane->Transform().PanX, before + 10);
  EXPECT_DOUBLE_EQ(pane->Transform().PanY, beforeY - 5);
  Release(pane, {112, 99}, Qt::LeftButton);
  Move(pane, {130, 110}, Qt::LeftButton, Qt::ShiftModifier);
  EXPECT_DOUBLE_EQ(pane->Transform().PanX, before + 28);
  EXPECT_DOUBLE_EQ(pane->Transform().PanY, beforeY + 6);

  // The wheel zooms in about the pointer: the world point under it stays.
  const std::string at = pane->ReadOut(150, 80);
  QWheelEvent wheel(QPointF(150, 80), pane->mapToGlobal(QPointF(150, 80)), QPoint(), QPoint(0, 120), Qt::NoButton,
                    Qt::NoModifier, Qt::NoScrollPhase, false);
  QApplication::sendEvent(pane, &wheel);
  EXPECT_GT(pane->Transform().Zoom, zoom / 0.7 / 1.42);
  EXPECT_EQ(pane->ReadOut(150, 80), at);

  // Home and End bring the drawing's edges to the pane's; Shift+Ctrl+Enter fits it whole again;
  // Ctrl+PgUp is the fine step.
  QTest::keyClick(pane, Qt::Key_Home);
  EXPECT_NEAR(pane->Transform().PanX, 0, 0.5);
  QTest::keyClick(pane, Qt::Key_End);
  EXPECT_NEAR(pane->Transform().PanX + pane->Transform().DrawingWidthPx, pane->width(), 0.5);
  const double beforeFine = pane->Transform().Zoom;
  QTest::keyClick(pane, Qt::Key_PageUp, Qt::ControlModifier);
  EXPECT_NEAR(pane->Transform().Zoom, beforeFine / (0.3 / -50 + 1), 1e-9);
  QTest::keyClick(pane, Qt::Key_Return, Qt::ShiftModifier | Qt::ControlModifier);
  EXPECT_NEAR(pane->Transform().Zoom, zoom, 1e-9);

  auto* status = pane->window()->findChild<QLabel*>("STView1");
  ASSERT_NE(status, nullptr);
  EXPECT_TRUE(status->text().startsWith("X = ")) << status->text().toStdString();
}

// The pane moves its picture for the pan keys and a drag, painting only the strips they uncover;
// a zoom shows the picture scaled, then paints it whole.
TEST_F(SheetWindowTest, PansMoveThePictureAndZoomsPaintItWhole) {
  view::qt::SheetPane* pane = Open("SBPlan", 7);
  ASSERT_NE(pane, nullptr);
  pane->setFocus();
  ASSERT_TRUE(WaitUntil([&] { return pane->Paintings() > 0; }));
  QApplication::processEvents();
  const int paintings = pane->Paintings(), shifts = pane->Shifts();
  const struct {
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
  } keys[] = {{Qt::Key_Right, Qt::NoModifier},
              {Qt::Key_Down, Qt::NoModifier},
              {Qt::Key_Left, Qt::ControlModifier},
              {Qt::Key_Up, Qt::ControlModifier}};
  int expected = shifts;
  for (const auto& k : keys) {
    QTest::keyClick(pane, k.key, k.modifiers);
    ++expected;
    EXPECT_TRUE(WaitUntil([&] { return pane->Shifts() == expected; }, 3000)) << k.key;
  }
  EXPECT_EQ(pane->Paintings(), paintings) << "the pans painted strips only";
  QTest::keyClick(pane, Qt::Key_PageUp);
  EXPECT_TRUE(WaitUntil([&] { return pane->Paintings() == paintings + 1; }, 3000)) << "painted whole after the zoom";
  QApplication::processEvents();
  EXPECT_EQ(pane->Paintings(), paintings + 1);
}

TEST_F(SheetWindowTest, TheProfilePaintsAndFollowsAnEdit) {
  view::qt::SheetPane* pane = Open("SBProfil", 8);
  ASSERT_NE(pane, nullptr);
  EXPECT_TRUE(P().Controls.Checked(ctl::ProfileView.Showing));
  EXPECT_GT(Inked(*pane), 200) << "the profile sheet is drawn";
  qttest::Screenshot(*pane->window(), "profile-sheet.png");
  EXPECT_TRUE(pane->ReadOut(10, 10).starts_with("mb = "));

  // A regeneration of the profile is painted again without being asked.
  const int paintings = pane->Paintings();
  edit::RegenerateProfileView(data::App(), ui::Shell());
  EXPECT_TRUE(WaitUntil([&] { return pane->Paintings() > paintings; }, 3000));

  // Told, not left to look: a new drawing is painted once the events it queued are handled, with
  // no timer to wait for.
  const int told = pane->Paintings();
  profile::Sheet().View.LayOut();
  for (int i = 0; i < 3; ++i) QApplication::processEvents();
  EXPECT_GT(pane->Paintings(), told);
}

TEST_F(SheetWindowTest, ARouteEditShowsInBothWindows) {
  view::qt::SheetPane* plan = Open("SBPlan", 7);
  ASSERT_NE(plan, nullptr);
  view::qt::SheetPane* profile = Open("SBProfil", 8);
  ASSERT_NE(profile, nullptr);
  // What each pane shows: a plan whose drawing changed in one place is painted again only there.
  const QImage planBefore = plan->Picture().copy(), profileBefore = profile->Picture().copy();
  // The collector's last node a few metres further, as the route grid posts a typed distance.
  tables::Cursor& route = P().DM->Trasa;
  route.Last();
  {
    tables::Session::ActionScope action(P().Session);
    route.Edit();
    route.Fields(data::field::Odl).SetFloat(route.Fields(data::field::Odl).AsFloat() + 5);
    route.Post();
  }
  EXPECT_TRUE(WaitUntil([&] { return plan->Picture() != planBefore; }, 3000));
  EXPECT_TRUE(WaitUntil([&] { return profile->Picture() != profileBefore; }, 3000));
  P().SetDataModified(false);
}

// A command's new drawing is painted as the command ends, ahead of the repaints already waiting in
// the event queue (the route grid's); a second command in the same turn of the event loop is painted
// when the turn is over.
TEST_F(SheetWindowTest, ACommandsNewDrawingIsPaintedAsItEnds) {
  view::qt::SheetPane* plan = Open("SBPlan", 7);
  ASSERT_NE(plan, nullptr);
  view::qt::SheetPane* profile = Open("SBProfil", 8);
  ASSERT_NE(profile, nullptr);
  for (int i = 0; i < 5; ++i) QApplication::processEvents();
  const QImage planBefore = plan->Picture().copy(), profileBefore = profile->Picture().copy();
  tables::Cursor& route = P().DM->Trasa;
  route.Last();
  const double odl = route.Fields(data::field::Odl).AsFloat();
  auto edit = [&](double value) {
    tables::Session::ActionScope action(P().Session);
    route.Last();
    route.Edit();
    route.Fields(data::field::Odl).SetFloat(value);
    route.Post();
  };
  edit(odl + 5);
  EXPECT_NE(plan->Picture(), planBefore) << "painted before the event loop turned";
  EXPECT_NE(profile->Picture(), profileBefore) << "painted before the event loop turned";

  const QImage profileLonger = profile->Picture().copy();
  const int paintings = profile->Paintings();
  edit(odl + 2);
  EXPECT_EQ(profile->Paintings(), paintings) << "one painting at a command's end per turn";
  EXPECT_EQ(profile->Picture(), profileLonger);
  EXPECT_TRUE(WaitUntil([&] { return profile->Picture() != profileLonger; }, 3000))
      << "the turn's last drawing painted after it";
  P().SetDataModified(false);
}

// The restore points' buttons and counters of a sheet window follow the history and run its
// commands.
TEST_F(SheetWindowTest, TheRestorePointButtonsFollowTheHistory) {
  view::qt::SheetPane* pane = Open("SBPlan", 7);
  ASSERT_NE(pane, nullptr);
  QWidget& window = *pane->window();
  auto* save = window.findChild<QPushButton*>("SBPunktPrzywr");
  auto* undo = window.findChild<QPushButton*>("SBCofnij");
  auto* redo = window.findChild<QPushButton*>("SBDalej");
  auto* history = window.findChild<QLabel*>("LabelHistoria");
  ASSERT_TRUE(save && undo && redo && history);
  EXPECT_EQ(undo->toolTip(), "Cofnij < Alt+Bksp >");
  EXPECT_TRUE(save->isEnabled());
  EXPECT_FALSE(undo->isEnabled());
  EXPECT_EQ(history->text(), "0/0");
  save->click();
  EXPECT_EQ(history->text(), "1/1");
  EXPECT_FALSE(save->isEnabled());
  P().SetDataModified(true);
  EXPECT_TRUE(undo->isEnabled());
  EXPECT_TRUE(save->isEnabled());
  undo->click();
  EXPECT_EQ(history->text(), "1/2");
  EXPECT_TRUE(redo->isEnabled());
  EXPECT_FALSE(undo->isEnabled());
  redo->click();
  EXPECT_EQ(history->text(), "2/2");
  qttest::Screenshot(window, "plan-window-history.png");
  // The keys the hints name work in the window too.
  window.activateWindow();
  ASSERT_TRUE(WaitUntil([&] { return QApplication::activeWindow() == &window; }, 3000));
  QTest::keyClick(&window, Qt::Key_Backspace, Qt::AltModifier);
  EXPECT_EQ(history->text(), "1/2");
  QTest::keyClick(&window, Qt::Key_Backspace, Qt::AltModifier | Qt::ShiftModifier);
  EXPECT_EQ(history->text(), "2/2");
  P().SetDataModified(false);
}

// The top panel's switches change what the pane paints, and store where they belong.
// The pointer over a sheet takes the keyboard from the main window, so the wheel and the keys
// reach the sheet at once; over a sheet that another program window has, it takes nothing.
TEST_F(SheetWindowTest, ThePointerOverTheSheetTakesTheKeyboardFromTheMainWindow) {
  view::qt::SheetPane* pane = Open("SBPlan", 7);
  ASSERT_NE(pane, nullptr);
  Main().activateWindow();
  ASSERT_TRUE(WaitUntil([&] { return QApplication::activeWindow() == &Main(); }, 3000));
  Move(pane, {100, 100});
  Move(pane, {101, 100});
  EXPECT_TRUE(WaitUntil([&] { return QApplication::activeWindow() == pane->window(); }, 3000));
  EXPECT_TRUE(WaitUntil([&] { return pane->hasFocus(); }, 3000));
}

// "Trasa:" off leaves the plan without routes; the scope "Profil" paints the current profile
// alone (and shows "Z przyłączami"), "Projekt" the current project's profiles.
TEST_F(SheetWindowTest, ThePlansRouteSwitchAndScopeChooseWhatItPaints) {
  view::qt::SheetPane* pane = Open("SBPlan", 7);
  ASSERT_NE(pane, nullptr);
  QWidget& window = *pane->window();
  auto* route = window.findChild<QCheckBox*>("CBTrasa");
  auto* family = window.findChild<QCheckBox*>("CBPZ");
  auto* profile = window.findChild<QAbstractButton*>("RGTrasa0");
  auto* project = window.findChild<QAbstractButton*>("RGTrasa1");
  ASSERT_TRUE(route && family && profile && project);
  EXPECT_TRUE(route->isChecked());
  EXPECT_TRUE(project->isChecked());
  EXPECT_FALSE(family->isVisible());
  const int all = Inked(*pane);
  ASSERT_GT(all, 0);
  route->click();
  // Without "Trasa:" only the frame around the grid range is left.
  const view::TSheetTransform& t = pane->Transform();
  const view::TGridRange range = view::PlanGridRange(t.SheetXMin, t.SheetYMin, t.SheetXMax, t.SheetYMax);
  const QRect frame(QPoint(view::ToPixel(t.SheetToPixelX(range.Left)), view::ToPixel(t.SheetToPixelY(range.Top, t.PanY))),
                    QPoint(view::ToPixel(t.SheetToPixelX(range.Right)),
                           view::ToPixel(t.SheetToPixelY(range.Bottom, t.PanY))));
  auto inkedInside = [&] {
    const QImage image = pane->grab().toImage();
    const QRect inside = frame.adjusted(1, 1, -1, -1) & image.rect();
    int n = 0;
    for (int y = inside.top(); y <= inside.bottom(); ++y)
      for (int x = inside.left(); x <= inside.right(); ++x) n += (image.pixel(x, y) | 0xFF000000) != qRgb(255, 255, 255);
    return n;
  };
  EXPECT_TRUE(WaitUntil([&] { return inkedInside() == 0; }, 3000)) << "no routes without Trasa:";
  route->click();
  EXPECT_TRUE(WaitUntil([&] { return Inked(*pane) == all; }, 3000));
  profile->click();
  EXPECT_EQ(P().Controls.ItemIndex(ctl::PlanView.RGTrasa), 0);
  EXPECT_TRUE(WaitUntil([&] { return Inked(*pane) < all; }, 3000)) << "the other profiles go";
  const int one = Inked(*pane);
  EXPECT_GT(one, 0);
  EXPECT_TRUE(family->isVisible());
  family->click();
  EXPECT_TRUE(WaitUntil([&] { return Inked(*pane) > one; }, 3000)) << "its branches come back";
  family->click();
  project->click();
  EXPECT_TRUE(WaitUntil([&] { return Inked(*pane) == all; }, 3000));
  EXPECT_FALSE(family->isVisible());
}

TEST_F(SheetWindowTest, TheBackgroundAndTheGridChangeThePicture) {
  view::qt::SheetPane* pane = Open("SBPlan", 7);
  ASSERT_NE(pane, nullptr);
  QWidget& window = *pane->window();
  // A pixel of the pane's edge, where no drawing reaches.
  auto corner = [&] { return pane->grab().toImage().pixel(1, 1) | 0xFF000000; };
  auto count = [&](QRgb colour) {
    const QImage image = pane->grab().toImage();
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
      for (int x = 0; x < image.width(); ++x) n += (image.pixel(x, y) | 0xFF000000) == colour;
    return n;
  };
  const struct {
    const char* item;
    QRgb colour;
    int stored;
  } backgrounds[] = {{"RGPaint2", qRgb(0, 0, 0), 2}, {"RGPaint1", qRgb(0xC0, 0xC0, 0xC0), 1},
                     {"RGPaint0", qRgb(255, 255, 255), 0}};
  for (const auto& b : backgrounds) {
    auto* radio = window.findChild<QAbstractButton*>(b.item);
    ASSERT_NE(radio, nullptr) << b.item;
    radio->click();
    EXPECT_TRUE(WaitUntil([&] { return corner() == b.colour; }, 3000)) << b.item;
    EXPECT_EQ(P().DMC->Config.FieldByName("W8").AsInteger(), b.stored) << b.item;
  }
  EXPECT_EQ(P().DMC->Config.FieldByName("W9").AsInteger(), 0) << "the profile keeps its own";

  // The grid: CAD colour 5, blue on white.
  const QRgb blue = qRgb(0, 0, 255);
  const int before = count(blue);
  auto* grid = window.findChild<QCheckBox*>("CBSiatka");
  ASSERT_NE(grid, nullptr);
  EXPECT_EQ(grid->text(), "Siatka 10cm");
  grid->click();
  EXPECT_TRUE(WaitUntil([&] { return count(blue) > before + 100; }, 3000));
  window.resize(1200, window.height());
  qttest::Screenshot(window, "plan-top-panel.png");
  grid->click();
  EXPECT_TRUE(WaitUntil([&] { return count(blue) == before; }, 3000));

  // What comes later stands disabled with its caption ("Lista" of the bitmap maps works: its
  // own tests are PlanBitmapMapTest; "Rysunek" and "Tabela profilu" SheetConfigDockTest).
  for (const char* name : {"SBRysunek", "SBTabela", "SBFiltr"}) {
    auto* b = window.findChild<QAbstractButton*>(name);
    ASSERT_NE(b, nullptr) << name;
    EXPECT_EQ(b->isEnabled(), std::string(name) != "SBFiltr") << name;
    EXPECT_TRUE(b->isVisible()) << name;
  }
}

TEST_F(SheetWindowTest, ThePlansOptionsPanelShowsAndStores) {
  view::qt::SheetPane* pane = Open("SBPlan", 7);
  ASSERT_NE(pane, nullptr);
  QWidget& window = *pane->window();
  window.resize(1280, 720);
  auto* options = window.findChild<QAbstractButton*>("SBOpcje");
  auto* panel = window.findChild<QWidget*>("PanelOpcje");
  ASSERT_TRUE(options && panel);
  EXPECT_FALSE(panel->isVisible());
  options->click();
  EXPECT_TRUE(panel->isVisible());
  EXPECT_TRUE(options->isChecked());

  // "Rzędne" is stored in word 25 and enables its dependants.
  auto* levels = panel->findChild<QCheckBox*>("CBoxPZ2");
  auto* described = panel->findChild<QCheckBox*>("CBoxOpisRz");
  ASSERT_TRUE(levels && described);
  const int32_t word = P().DrawingConfig->OptionWords[25];
  const bool was = levels->isChecked();
  levels->click();
  EXPECT_EQ(P().DrawingConfig->OptionWords[25], word ^ 2);
  EXPECT_EQ(described->isEnabled(), !was);
  qttest::Screenshot(window, "plan-options-panel.png");
  levels->click();
  EXPECT_EQ(P().DrawingConfig->OptionWords[25], word);

  panel->findChild<QPushButton*>("SBClose")->click();
  EXPECT_FALSE(panel->isVisible());
  EXPECT_FALSE(options->isChecked());
  P().SetDataModified(false);
}

TEST_F(SheetWindowTest, TheGeneratorDocksIntoTheWindowWhoseButtonIsDown) {
  view::qt::SheetPane* plan = Open("SBPlan", 7);
  ASSERT_NE(plan, nullptr);
  view::qt::SheetPane* profile = Open("SBProfil", 8);
  ASSERT_NE(profile, nullptr);
  QWidget& planWindow = *plan->window();
  QWidget& profileWindow = *profile->window();
  auto* planButton = planWindow.findChild<QAbstractButton*>("SBGenerator");
  auto* profileButton = profileWindow.findChild<QAbstractButton*>("SBGenerator");
  ASSERT_TRUE(planButton && profileButton);

  planButton->click();
  // The panel carries no meta-object of its own: it is found by its name.
  auto docked = [](QWidget& window) { return window.findChild<QWidget*>("FormGDR"); };
  QWidget* panel = docked(planWindow);
  ASSERT_NE(panel, nullptr);
  EXPECT_TRUE(panel->isVisible());
  EXPECT_TRUE(planButton->isChecked());
  EXPECT_TRUE(panel->findChild<QWidget*>("PanelPlan")->isVisible()) << "the plan part shows in the plan";
  EXPECT_EQ(Main().Form().HelpSheet, 22);
  planWindow.resize(1200, 700);
  qttest::Screenshot(planWindow, "plan-generator-docked.png");

  profileButton->click();
  EXPECT_EQ(docked(profileWindow), panel);
  EXPECT_EQ(docked(planWindow), nullptr);
  EXPECT_FALSE(planButton->isChecked());
  EXPECT_TRUE(panel->isVisible());
  EXPECT_FALSE(panel->findChild<QWidget*>("PanelPlan")->isVisible()) << "and not in the profile";
  profileWindow.resize(1200, 700);
  qttest::Screenshot(profileWindow, "profile-generator-docked.png");

  profileButton->click();
  EXPECT_FALSE(panel->isVisible());
  EXPECT_FALSE(profileButton->isChecked());
  EXPECT_EQ(Main().Form().HelpSheet, 21);
  // Closing the window it is docked in lets it go.
  profileButton->click();
  EXPECT_TRUE(panel->isVisible());
  profileWindow.close();
  EXPECT_FALSE(panel->isVisible());
  EXPECT_FALSE(P().Controls.Checked(ctl::ProfileView.SBGenerator));
  // The main window's button still shows it on its own.
  Main().findChild<QPushButton*>("SBGenerator")->click();
  EXPECT_TRUE(panel->isWindow());
  EXPECT_TRUE(panel->isVisible());
  P().SetDataModified(false);
}

TEST_F(SheetWindowTest, TheProfilesScaleIsTheProjects) {
  view::qt::SheetPane* pane = Open("SBProfil", 8);
  ASSERT_NE(pane, nullptr);
  QWidget& window = *pane->window();
  auto* scale = window.findChild<QComboBox*>("CmBoxSkalaX");
  ASSERT_NE(scale, nullptr);
  const int paintings = pane->Paintings();
  emit scale->activated(2);
  EXPECT_EQ(P().DM->Projekty.Fields(data::field::X).AsFloat(), 250);
  EXPECT_TRUE(WaitUntil([&] { return pane->Paintings() > paintings; }, 3000));
  auto* vertical = window.findChild<QLineEdit*>("SkalaY");
  ASSERT_NE(vertical, nullptr);
  vertical->setFocus();
  vertical->clear();
  QTest::keyClick(vertical, Qt::Key_Return);
  EXPECT_EQ(P().DM->Projekty.Fields(data::field::Y).AsFloat(), 100);
  EXPECT_EQ(vertical->text(), "100");
  // The profile's options are the options window, docked by "Opcje" (SheetConfigDockTest).
  EXPECT_TRUE(window.findChild<QAbstractButton*>("SBOpcje")->isEnabled());
  window.resize(1200, window.height());
  qttest::Screenshot(window, "profile-top-panel.png");
  P().SetDataModified(false);
}

// The preview font chosen in one window shows in both, and is kept in the settings.
TEST_F(SheetWindowTest, ThePreviewFontIsBothWindows) {
  view::qt::SheetPane* plan = Open("SBPlan", 7);
  ASSERT_NE(plan, nullptr);
  view::qt::SheetPane* profile = Open("SBProfil", 8);
  ASSERT_NE(profile, nullptr);
  auto* planFont = plan->window()->findChild<QComboBox*>("CmBoxFont");
  auto* profileFont = profile->window()->findChild<QComboBox*>("CmBoxFont");
  ASSERT_TRUE(planFont && profileFont);
  ASSERT_GT(planFont->count(), 1);
  // Another family than the one shown.
  const int other = planFont->currentIndex() == 0 ? 1 : 0;
  const QString family = planFont->itemText(other);
  planFont->setCurrentIndex(other);
  emit planFont->activated(other);
  EXPECT_EQ(QString::fromStdString(P().DMC->Config.FieldByName("Txt5").AsString()), family);
  EXPECT_EQ(profileFont->currentText(), family);
  EXPECT_EQ(plan->font().family(), family);
  EXPECT_EQ(profile->font().family(), family);
}

// "Pomiar": a click makes the base point; the status line then shows the distance and direction
// to the pointer on the plan (the labels following the geodetic axes), the chainage and level
// differences on the profile, levels counted from the current profile's comparison level.
TEST_F(SheetWindowTest, MeasuringShowsDistanceAndDirectionFromTheClickedBase) {
  view::qt::SheetPane* pane = Open("SBPlan", 7);
  ASSERT_NE(pane, nullptr);
  QWidget& window = *pane->window();
  auto* status = window.findChild<QLabel*>("STView1");
  auto* measure = window.findChild<QCheckBox*>("CBPomiar");
  ASSERT_TRUE(status && measure);
  const view::TSheetTransform& t = pane->Transform();
  Move(pane, {40, 40});
  Move(pane, {100, 120});
  const view::TSheetPoint a = t.PixelToWorld(100, 120, t.PanX, t.PanY);
  EXPECT_TRUE(status->text().toStdString().starts_with("X = " + F2(a.WorldX) + ",     Y = " + F2(a.WorldY) + "   x = "))
      << status->text().toStdString();
  measure->click();
  EXPECT_TRUE(P().Controls.Checked(ctl::PlanView.CBPomiar));
  Press(pane, {100, 120}, Qt::LeftButton);
  Release(pane, {100, 120}, Qt::LeftButton);
  // 30 px right and 40 px up: 50 px away, 53.13 degrees from +X towards +Y.
  Move(pane, {130, 80});
  const double metres = 50 / t.Zoom * t.BaseHorzScale;
  EXPECT_EQ(status->text().toStdString(), "odległość od:  X = " + F2(a.WorldX) + ",   Y = " + F2(a.WorldY) +
                                              "   wynosi  " + F2(metres) + "m   (< 53.13°)");
  EXPECT_EQ(window.findChild<QLabel*>("STView2")->text().toStdString(), "wynosi  " + F2(metres) + "m   (< 53.13°)");
  qttest::Screenshot(window, "plan-measuring.png");
  // The anchor cross is over the picture, not in it.
  EXPECT_NE(pane->grab().toImage().convertToFormat(QImage::Format_RGB32), pane->Picture());
  P().Controls.SetChecked(ctl::FormMain.CBGeoXY, true);
  Move(pane, {70, 120});
  EXPECT_EQ(status->text().toStdString(), "odległość od:  Y = " + F2(a.WorldX) + ",   X = " + F2(a.WorldY) +
                                              "   wynosi  " + F2(30 / t.Zoom * t.BaseHorzScale) + "m   (< 180.00°)");
  measure->click();
  Move(pane, {70, 121});
  EXPECT_TRUE(status->text().startsWith("Y = ")) << status->text().toStdString();
  EXPECT_EQ(pane->grab().toImage().convertToFormat(QImage::Format_RGB32), pane->Picture())
      << "no cross without measuring";

  view::qt::SheetPane* profile = Open("SBProfil", 8);
  ASSERT_NE(profile, nullptr);
  QWidget& pw = *profile->window();
  auto* pstatus = pw.findChild<QLabel*>("STView1");
  const view::TSheetTransform& u = profile->Transform();
  Move(profile, {40, 40});
  Move(profile, {200, 150});
  // The level under the pointer counts from the current profile's comparison level.
  const double datum = P().DM->Profile.Fields(data::field::RTp).AsFloat();
  const double sheetY = u.SheetYMax - (150 - u.PanY) / u.Zoom;
  const double level = datum + (sheetY - u.RefLineY) * u.VertScale;
  const std::string hover = pstatus->text().toStdString();
  EXPECT_NE(hover.find(",     Rz = " + F2(level) + " m n.p.m.   x = "), std::string::npos) << hover;
  const std::string chainage = hover.substr(5, hover.find(',') - 5);
  pw.findChild<QCheckBox*>("CBPomiar")->click();
  Press(profile, {200, 150}, Qt::LeftButton);
  Release(profile, {200, 150}, Qt::LeftButton);
  Move(profile, {230, 110});
  const double d = 30 / u.Zoom * u.HorzScale, h = 40 / u.Zoom * u.VertScale;
  EXPECT_EQ(pstatus->text().toStdString(), "odległość od:  Mb = " + chainage + ",   Rz = " + F2(level) +
                                               "   wynosi  " + F2(d) + "m,  Rz = " + F2(level + h) + "  (h = " +
                                               F2(h) + ")");
  ASSERT_TRUE(P().Hooks.FormatGroupCaption);
  EXPECT_EQ(pw.windowTitle().toStdString(), P().Hooks.FormatGroupCaption("PROFIL"));
}

// Ctrl with the left button draws a dotted rectangle over the picture (never into it) and holds
// "zaznaczenie obszaru" on; the next click inside zooms so that the rectangle's width fills the
// pane about its centre, and frees the switch. Turning the switch off removes a rectangle.
TEST_F(SheetWindowTest, TheZoomRectangleIsDrawnOverThePictureAndAppliedByTheNextClick) {
  view::qt::SheetPane* pane = Open("SBPlan", 7);
  ASSERT_NE(pane, nullptr);
  auto* zoom = pane->window()->findChild<QCheckBox*>("CBZoom");
  ASSERT_NE(zoom, nullptr);
  const view::TSheetTransform& t = pane->Transform();
  Move(pane, {30, 30});
  Press(pane, {60, 50}, Qt::LeftButton, Qt::ControlModifier);
  EXPECT_TRUE(zoom->isChecked());
  EXPECT_FALSE(zoom->isEnabled());
  const double panX = t.PanX;
  Move(pane, {200, 120}, Qt::LeftButton, Qt::ControlModifier);
  Move(pane, {260, 170}, Qt::LeftButton, Qt::ControlModifier);
  Release(pane, {260, 170}, Qt::LeftButton);
  EXPECT_EQ(t.PanX, panX) << "the rectangle does not pan";
  qttest::Screenshot(*pane->window(), "plan-zoom-rectangle.png");

  // The rectangle is on the screen only, on its outline.
  auto marks = [&] {
    const QImage shown = pane->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QImage& cached = pane->Picture();
    int onOutline = 0, elsewhere = 0;
    for (int y = 0; y < shown.height(); ++y)
      for (int x = 0; x < shown.width(); ++x) {
        if (shown.pixel(x, y) == cached.pixel(x, y)) continue;
        auto near = [](int v, int at) { return std::abs(v - at) <= 1; };
        const bool outline = ((near(x, 60) || near(x, 260)) && y >= 49 && y <= 171) ||
                             ((near(y, 50) || near(y, 170)) && x >= 59 && x <= 261);
        ++(outline ? onOutline : elsewhere);
      }
    return std::pair{onOutline, elsewhere};
  };
  auto [outline, elsewhere] = marks();
  EXPECT_GT(outline, 150) << "dotted along 640 pixels of outline";
  EXPECT_EQ(elsewhere, 0);

  const view::TSheetPoint left = t.PixelToWorld(60, 110, t.PanX, t.PanY), right = t.PixelToWorld(260, 110, t.PanX, t.PanY);
  const double zoomBefore = t.Zoom;
  Press(pane, {150, 100}, Qt::LeftButton);
  Release(pane, {150, 100}, Qt::LeftButton);
  EXPECT_NEAR(t.Zoom, zoomBefore * pane->width() / 200.0, 1e-9 * t.Zoom);
  const view::TSheetPoint origin = t.PixelToWorld(0, 0, t.PanX, t.PanY);
  EXPECT_NEAR(t.ListToPixelX(left.WorldX, origin.WorldX, t.Zoom), 0, 1);
  EXPECT_NEAR(t.ListToPixelX(right.WorldX, origin.WorldX, t.Zoom), pane->width(), 1);
  EXPECT_NEAR(t.ListToPixelY(left.WorldY, origin.WorldY, t.Zoom), pane->height() / 2, 1);
  EXPECT_FALSE(zoom->isChecked());
  EXPECT_TRUE(zoom->isEnabled());
  EXPECT_EQ(marks(), std::pair(0, 0));

  // With the switch on a left drag draws; switching it off takes the rectangle away and the next
  // drag pans again.
  zoom->click();
  Press(pane, {40, 40}, Qt::LeftButton);
  Move(pane, {120, 90}, Qt::LeftButton);
  EXPECT_GT(marks().first, 0);
  zoom->click();
  EXPECT_EQ(marks(), std::pair(0, 0));
  // (The first drag step after the zoom's click does not move.)
  const double panX2 = t.PanX;
  Move(pane, {121, 90}, Qt::LeftButton);
  Move(pane, {122, 90}, Qt::LeftButton);
  EXPECT_DOUBLE_EQ(t.PanX, panX2 + 5);
}

// "Podziel" shows pane 2 under pane 1, continuing the sheet below it at the same zoom; pane 2 pans
// vertically on its own, the horizontal offset is shared.
TEST_F(SheetWindowTest, TheSplitViewsLowerPanePansOnItsOwn) {
  view::qt::SheetPane* pane = Open("SBProfil", 8);
  ASSERT_NE(pane, nullptr);
  QWidget& window = *pane->window();
  auto* split = window.findChild<QCheckBox*>("CBSplitter");
  auto* second = window.findChild<view::qt::SecondSheetPane*>("PB02");
  ASSERT_TRUE(split && second);
  EXPECT_FALSE(second->isVisible());
  // Tall enough to show the sheet legibly in two halves.
  window.resize(window.width(), 900);
  ASSERT_TRUE(WaitUntil([&] { return pane->height() > 600; }, 3000));
  const int whole = pane->height();
  split->click();
  EXPECT_TRUE(P().Controls.Checked(ctl::ProfileView.CBSplitter));
  ASSERT_TRUE(WaitUntil([&] { return second->isVisible() && second->Paintings() > 0; }, 3000));
  EXPECT_NEAR(second->height(), std::max(100, whole / 2), 8) << "half the view, at least 100 pixels";
  const view::TSheetTransform& t = pane->Transform();
  EXPECT_DOUBLE_EQ(t.Pane2PanY, t.PanY - pane->height()) << "pane 2 continues the sheet below pane 1";
  // The same sheet point in both panes at the same zoom and horizontal offset.
  const view::TSheetPoint lowest = t.PixelToWorld(50, pane->height() - 1, t.PanX, t.PanY);
  const view::TSheetPoint top2 = t.PixelToWorld(50, -1, t.PanX, t.Pane2PanY);
  EXPECT_NEAR(lowest.SheetY, top2.SheetY, 1e-9);
  qttest::Screenshot(window, "profile-split.png");

  const double panX = t.PanX, panY = t.PanY, pane2 = t.Pane2PanY;
  const QImage before = second->CachedImage();
  Move(second, {100, 50});
  Move(second, {101, 50});
  Press(second, {101, 50}, Qt::LeftButton, Qt::ShiftModifier);
  Move(second, {101, 80}, Qt::LeftButton, Qt::ShiftModifier);
  Release(second, {101, 80}, Qt::LeftButton);
  EXPECT_DOUBLE_EQ(t.Pane2PanY, pane2 + 30);
  EXPECT_DOUBLE_EQ(t.PanY, panY) << "pane 1 keeps its vertical offset";
  EXPECT_DOUBLE_EQ(t.PanX, panX);
  EXPECT_TRUE(WaitUntil([&] { return second->CachedImage() != before; }, 3000)) << "pane 2 shows the moved sheet";
  // The read-out over pane 2 uses its own offset.
  auto* status = window.findChild<QLabel*>("STView1");
  Move(second, {101, 81});
  const view::TSheetPoint p = t.PixelToWorld(101, 81, t.PanX, t.Pane2PanY);
  EXPECT_TRUE(status->text().toStdString().ends_with("y = " + F1(p.SheetY / 10) + " [cm]"))
      << status->text().toStdString();

  // Off and on again keeps the user's offsets.
  split->click();
  EXPECT_FALSE(second->isVisible());
  split->click();
  EXPECT_DOUBLE_EQ(t.Pane2PanY, pane2 + 30);

  // Moving the splitter joins pane 2 to pane 1 again; pane 2 keeps at least 100 pixels.
  auto* splitter = window.findChild<QSplitter*>("Splitter1");
  ASSERT_NE(splitter, nullptr);
  QWidget* handle = splitter->handle(1);
  auto drag = [&](int dy) {
    const QPoint from = handle->rect().center();
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(from), handle->mapToGlobal(QPointF(from)), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(handle, &press);
    const QPointF to(from.x(), from.y() + dy);
    QMouseEvent move(QEvent::MouseMove, to, handle->mapToGlobal(to), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(handle, &move);
    QMouseEvent release(QEvent::MouseButtonRelease, to, handle->mapToGlobal(to), Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QApplication::sendEvent(handle, &release);
  };
  const int height2 = second->height();
  drag(-20);
  EXPECT_EQ(second->height(), height2 + 20);
  EXPECT_DOUBLE_EQ(t.Pane2PanY, t.PanY - pane->height());
  drag(second->height());
  EXPECT_EQ(second->height(), 100);
  EXPECT_DOUBLE_EQ(t.Pane2PanY, t.PanY - pane->height());
}

// "Pomiar" draws its anchor cross as the pointer moves over the window while that window is the
// active one: moves over a window that another window deactivated draw none; active again, its
// first move only makes it so and the next draws. The status line measures all the same.
TEST_F(SheetWindowTest, TheMeasuringCrossIsDrawnOnlyWhileTheWindowIsActive) {
  view::qt::SheetPane* plan = Open("SBPlan", 7);
  ASSERT_NE(plan, nullptr);
  QWidget& window = *plan->window();
  auto* measure = window.findChild<QCheckBox*>("CBPomiar");
  auto* status = window.findChild<QLabel*>("STView1");
  ASSERT_TRUE(measure && status);
  auto crossOnScreen = [&] {
    return plan->grab().toImage().convertToFormat(QImage::Format_RGB32) != plan->Picture();
  };
  EXPECT_TRUE(plan->ViewActive()) << "shown";
  measure->click();
  Move(plan, {40, 40});
  Press(plan, {100, 100}, Qt::LeftButton);
  Release(plan, {100, 100}, Qt::LeftButton);
  Move(plan, {110, 100});
  EXPECT_TRUE(plan->AnchorShown());
  EXPECT_TRUE(crossOnScreen());

  view::qt::SheetPane* profile = Open("SBProfil", 8);
  ASSERT_NE(profile, nullptr);
  profile->window()->activateWindow();
  ASSERT_TRUE(WaitUntil([&] { return !plan->ViewActive(); }, 3000)) << "deactivated";
  // "Pomiar" off and on again takes the cross away; the inactive window's moves draw none.
  measure->click();
  measure->click();
  Move(plan, {120, 90});
  Move(plan, {130, 80});
  EXPECT_FALSE(plan->AnchorShown());
  EXPECT_FALSE(crossOnScreen());
  EXPECT_TRUE(status->text().startsWith("odległość od:  X = ")) << status->text().toStdString();

  window.activateWindow();
  ASSERT_TRUE(WaitUntil([&] { return QApplication::activeWindow() == &window; }, 3000));
  Move(plan, {140, 70});
  EXPECT_FALSE(plan->AnchorShown()) << "the first move makes the window active";
  EXPECT_TRUE(plan->ViewActive());
  Move(plan, {150, 60});
  EXPECT_TRUE(plan->AnchorShown());
  EXPECT_TRUE(crossOnScreen());
}

// The docked generator takes the view's keys (the pans, zooms and edges do nothing) and gives them
// back when it goes. Deactivated, the window gives them back too, and closes its options panel
// with "Opcje" released; the generator stays.
TEST_F(SheetWindowTest, TheDockedGeneratorTakesTheViewsKeysAndDeactivationGivesThemBack) {
  view::qt::SheetPane* pane = Open("SBPlan", 7);
  ASSERT_NE(pane, nullptr);
  QWidget& window = *pane->window();
  auto* options = window.findChild<QAbstractButton*>("SBOpcje");
  auto* panel = window.findChild<QWidget*>("PanelOpcje");
  auto* generator = window.findChild<QAbstractButton*>("SBGenerator");
  ASSERT_TRUE(options && panel && generator);
  auto activate = [&](QWidget& w) {
    w.activateWindow();
    return WaitUntil([&] { return QApplication::activeWindow() == &w; }, 3000);
  };
  ASSERT_TRUE(activate(window));
  options->click();
  EXPECT_TRUE(panel->isVisible());
  ASSERT_TRUE(activate(Main()));
  EXPECT_TRUE(WaitUntil([&] { return !panel->isVisible(); }, 3000));
  EXPECT_FALSE(options->isChecked());
  EXPECT_FALSE(P().Controls.Checked(ctl::PlanView.SBOpcje));

  ASSERT_TRUE(activate(window));
  pane->setFocus();
  const view::TSheetTransform& t = pane->Transform();
  const struct {
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
  } keys[] = {{Qt::Key_Right, Qt::NoModifier}, {Qt::Key_Up, Qt::ControlModifier}, {Qt::Key_PageUp, Qt::NoModifier},
              {Qt::Key_PageDown, Qt::ControlModifier}, {Qt::Key_Home, Qt::NoModifier}, {Qt::Key_End, Qt::NoModifier}};
  // Whether each key moves the view (each from a view the key can move).
  auto keysMove = [&](bool expected) {
    for (const auto& k : keys) {
      QTest::keyClick(pane, Qt::Key_Down);  // the edges then move the view whatever it was
      const double panX = t.PanX, panY = t.PanY, zoom = t.Zoom;
      QTest::keyClick(pane, k.key, k.modifiers);
      const bool moved = t.PanX != panX || t.PanY != panY || t.Zoom != zoom;
      EXPECT_EQ(moved, expected) << k.key;
    }
  };
  keysMove(true);
  generator->click();
  ASSERT_NE(window.findChild<QWidget*>("FormGDR"), nullptr);
  EXPECT_FALSE(pane->ShortcutsEnabled());
  keysMove(false);
  generator->click();
  EXPECT_TRUE(pane->ShortcutsEnabled());
  keysMove(true);
  generator->click();
  EXPECT_FALSE(pane->ShortcutsEnabled());
  ASSERT_TRUE(activate(Main()));
  EXPECT_TRUE(WaitUntil([&] { return pane->ShortcutsEnabled(); }, 3000));
  EXPECT_TRUE(generator->isChecked()) << "the generator stays docked";
  ASSERT_TRUE(activate(window));
  pane->setFocus();
  keysMove(true);
  P().SetDataModified(false);
}

// The right button opens the panes' menu: its navigation items move the view as their keys do,
// and its zoom-window item is the twin of "zaznaczenie obszaru" both ways.
TEST_F(SheetWindowTest, TheRightButtonOpensThePanesMenu) {
  view::qt::SheetPane* pane = Open("SBPlan", 7);
  ASSERT_NE(pane, nullptr);
  QWidget& window = *pane->window();
  auto* menu = window.findChild<QMenu*>("PopupMenu1");
  auto* zoom = window.findChild<QCheckBox*>("CBZoom");
  ASSERT_TRUE(menu && zoom);
  // The right button's press, and the context menu event the window system makes of it.
  Press(pane, {120, 90}, Qt::RightButton);
  QContextMenuEvent asked(QContextMenuEvent::Mouse, QPoint(120, 90), pane->mapToGlobal(QPoint(120, 90)));
  QApplication::sendEvent(pane, &asked);
  Release(pane, {120, 90}, Qt::RightButton);
  ASSERT_TRUE(WaitUntil([&] { return menu->isVisible(); }, 3000));
  std::vector<std::pair<std::string, std::string>> items;
  for (QAction* a : menu->actions())
    if (!a->isSeparator()) items.push_back({a->objectName().toStdString(), a->text().toStdString()});
  const std::vector<std::pair<std::string, std::string>> expected = {
      {"HomeMenu", "Lewy brzeg profilu    <Home>"}, {"EndMenu", "Prawy brzeg profilu   <End>"},
      {"PageUpMenu", "Powiększenie <Pg Up>"},       {"PgDnMenu", "Pomniejszenie <Pg Dn>"},
      {"ZoomAllMenu", "Całość"},                    {"OknoMenu", "Wskazanie obszaru  <Ctrl + M.Left>"},
      {"Redraw1", "Redraw"},                        {"Generator1", "Generator"}};
  EXPECT_EQ(items, expected);
  qttest::Screenshot(*menu, "plan-pane-menu.png");
  menu->hide();
  auto item = [&](const char* name) { return menu->findChild<QAction*>(name); };

  const view::TSheetTransform& t = pane->Transform();
  const double fitted = t.Zoom;
  item("PageUpMenu")->trigger();
  EXPECT_NEAR(t.Zoom, fitted / 0.7, 1e-9);
  item("PgDnMenu")->trigger();
  EXPECT_NEAR(t.Zoom, fitted / 0.7 / 1.42, 1e-9);
  item("HomeMenu")->trigger();
  EXPECT_NEAR(t.PanX, 0, 0.5);
  item("EndMenu")->trigger();
  EXPECT_NEAR(t.PanX + t.DrawingWidthPx, pane->width(), 0.5);
  item("ZoomAllMenu")->trigger();
  EXPECT_NEAR(t.Zoom, fitted, 1e-9);

  QAction* okno = item("OknoMenu");
  ASSERT_TRUE(okno->isCheckable());
  okno->trigger();
  EXPECT_TRUE(zoom->isChecked());
  EXPECT_TRUE(P().Controls.Checked(ctl::PlanView.CBZoom));
  EXPECT_TRUE(okno->isChecked());
  zoom->click();
  EXPECT_FALSE(okno->isChecked());
  zoom->click();
  EXPECT_TRUE(okno->isChecked());
  okno->trigger();
  EXPECT_FALSE(zoom->isChecked());
  EXPECT_FALSE(okno->isChecked());
  // A rectangle that Ctrl started checks the item; the item taking the switch off drops the
  // rectangle and frees the switch.
  Move(pane, {30, 30});
  Press(pane, {60, 50}, Qt::LeftButton, Qt::ControlModifier);
  Move(pane, {200, 120}, Qt::LeftButton, Qt::ControlModifier);
  Release(pane, {200, 120}, Qt::LeftButton);
  EXPECT_TRUE(okno->isChecked());
  EXPECT_FALSE(zoom->isEnabled());
  okno->trigger();
  EXPECT_FALSE(zoom->isChecked());
  EXPECT_TRUE(zoom->isEnabled());
  EXPECT_FALSE(pane->Pointer().Rect.Shown);
  EXPECT_EQ(pane->grab().toImage().convertToFormat(QImage::Format_RGB32), pane->Picture());
}

// The network sheet's parameter grid shows automatic values that follow the plan's detail level
// and scale: the plan's boxes have it painted again.
TEST_F(SheetWindowTest, ThePlansDetailAndScaleRepaintTheNetworkSheetsGrid) {
  view::qt::SheetPane* pane = Open("SBPlan", 7);
  ASSERT_NE(pane, nullptr);
  QWidget& window = *pane->window();
  Main().GroupButtonClick(2);
  QWidget& network = Main().CreateGroupWindow(2);
  ASSERT_TRUE(WaitUntil([&] { return network.isVisible(); }, 3000));
  auto* pages = network.findChild<QTabWidget*>("PageControl1");
  auto* grid = network.findChild<QAbstractItemView*>("DBGrid3");
  ASSERT_TRUE(pages && grid);
  pages->setCurrentIndex(2);
  ASSERT_TRUE(WaitUntil([&] { return grid->isVisible(); }, 3000));
  struct PaintCounter : QObject {
    int paints = 0;
    bool eventFilter(QObject*, QEvent* e) override {
      paints += e->type() == QEvent::Paint;
      return false;
    }
  } counter;
  grid->viewport()->installEventFilter(&counter);
  const struct {
    const char* box;
    int item;
  } boxes[] = {{"CmBoxRysunek", 3}, {"CmBoxSkalaX", 4}};
  for (const auto& b : boxes) {
    SCOPED_TRACE(b.box);
    // The grid is quiet first.
    QTest::qWait(200);
    counter.paints = 0;
    QTest::qWait(200);
    ASSERT_EQ(counter.paints, 0);
    auto* combo = window.findChild<QComboBox*>(b.box);
    ASSERT_NE(combo, nullptr);
    combo->setCurrentIndex(b.item);
    emit combo->activated(b.item);
    EXPECT_TRUE(WaitUntil([&] { return counter.paints > 0; }, 3000));
  }
  grid->viewport()->removeEventFilter(&counter);
}

// The plan gives the painter every other project's own drawing configuration by its group (the
// current project paints with the program's), and the current project's group.
TEST_F(SheetWindowTest, ThePlanPaintsEachProjectWithItsOwnDrawingConfiguration) {
  view::qt::SheetPane* pane = Open("SBPlan", 7);
  ASSERT_NE(pane, nullptr);
  namespace f = data::field;
  tables::Cursor projects("fxProjects"), rows("fxRows");
  projects.SetTable(P().WorkDb(), "Baza1.db");
  rows.SetTable(P().WorkDb(), "Baza11.db");
  projects.Open();
  rows.Open();
  {
    // A second project: its configuration is the first's with layer 4 dashed in colour 3; the
    // first's layer 4 is solid in colour 1.
    data::BusyScope busy(P());
    std::vector<std::vector<tables::Value>> second;
    for (rows.First(); !rows.Eof(); rows.Next()) {
      if (rows.Fields(f::Projekt).AsInteger() != 1) continue;
      const bool layer4 = rows.Fields(f::Kolektor).AsInteger() == 4;
      if (layer4) {
        rows.Edit();
        rows.Fields(data::drawingrow::Colour).SetInteger(1);
        rows.Fields(data::drawingrow::LineType).SetString("CONTINUOUS");
        rows.Post();
      }
      std::vector<tables::Value> v(size_t(rows.FieldCount()));
      for (int i = 0; i < rows.FieldCount(); ++i) v[size_t(i)] = rows.Fields(i).AsValue();
      v[f::Projekt] = int64_t(2);
      if (layer4) {
        v[data::drawingrow::Colour] = int64_t(3);
        v[data::drawingrow::LineType] = std::string("DASHED");
      }
      second.push_back(std::move(v));
    }
    ASSERT_EQ(second.size(), 29u);
    for (const auto& v : second) rows.AppendRecord(v);
    projects.AppendRecord({int64_t(2)});
  }
  const struct {
    int32_t current;
    int currentGroup;
    int ownGroup;  // the other project's group, with its own configuration
    int32_t colour;
    view::TPenStyle type;
  } cases[] = {{1, 1, 2, 3, view::TPenStyle::Dashed}, {2, 2, 1, 1, view::TPenStyle::Solid}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.current);
    P().CurrentProject = c.current;
    view::TPaintSettings s;
    pane->FillSettings(s);
    EXPECT_EQ(s.CurrentProject, c.currentGroup);
    ASSERT_EQ(s.ProjectStyles.size(), 3u);
    EXPECT_FALSE(s.ProjectStyles[size_t(c.currentGroup)]);
    ASSERT_TRUE(s.ProjectStyles[size_t(c.ownGroup)]);
    EXPECT_EQ(s.ProjectStyles[size_t(c.ownGroup)]->Layers[4].Colour, c.colour);
    EXPECT_EQ(s.ProjectStyles[size_t(c.ownGroup)]->Layers[4].LineType, c.type);
  }
  P().CurrentProject = 1;
  P().SetDataModified(false);
}

}  // namespace

namespace {

// The ASCII texts of a DXF file's entities (names, levels), as a CAD program reads them.
std::set<std::string> DxfTexts(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
  }
  std::set<std::string> out;
  for (const std::string& t : cadtest::ValuesOf(cadtest::Section(cadtest::Groups(lines), "ENTITIES"), "  1"))
    out.insert(t);
  return out;
}

// The texts a sheet's display list holds, which its window paints.
std::set<std::string> ListTexts(const cad::TDisplayList& list) {
  std::set<std::string> out;
  for (const auto& group : list)
    for (const auto& entry : group.Entries)
      for (const auto& layer : entry.Layers)
        for (int i = 0; i < layer.TextCount && i < int(layer.Texts.size()); ++i) out.insert(layer.Texts[i].Text);
  return out;
}

// The windows show what the drawing files hold: F4 and Ctrl+F4 write the profile and the plan of
// the same network, each file is rendered beside its window's screenshot for a person to compare
// (plan-routes.png with plan-routes-dxf.png, profile-sheet.png with profile-sheet-dxf.png), and
// the node names the files write are the ones the windows paint.
TEST_F(SheetWindowTest, TheWindowsShowWhatTheDrawingFilesHold) {
  view::qt::SheetPane* plan = Open("SBPlan", 7);
  ASSERT_NE(plan, nullptr);
  view::qt::SheetPane* profile = Open("SBProfil", 8);
  ASSERT_NE(profile, nullptr);
  const std::filesystem::path drawings = P().DataFolder / "RYSUNEK";
  const std::filesystem::path screens = qttest::ScreensFolder();
  const struct {
    shell::MainCommand command;
    const char* file;
    const char* kept;
    view::qt::SheetPane* pane;
    std::set<std::string> names;
  } sheets[] = {
      {shell::MainCommand::DrawPlan, "Rysunek_plan.dxf", "plan-routes-dxf.dxf", plan,
       {"W1", "W2", "W3", "A1", "A2", "B1", "B2", "C1", "C2"}},
      {shell::MainCommand::DrawProfile, "Rysunek.dxf", "profile-sheet-dxf.dxf", profile, {"W1", "W2", "W3"}},
  };
  for (const auto& s : sheets) {
    SCOPED_TRACE(s.file);
    std::error_code ec;
    std::filesystem::remove(drawings / s.file, ec);
    Main().Commands().Run(s.command);
    ASSERT_TRUE(WaitUntil([&] { return std::filesystem::exists(drawings / s.file); }, 20000));
    const std::filesystem::path kept = screens / s.kept;
    std::filesystem::copy_file(drawings / s.file, kept, std::filesystem::copy_options::overwrite_existing);
    const auto [code, log] = cadtest::RenderDxfToPng(kept);
    EXPECT_EQ(code, 0) << log;
    const std::set<std::string> inFile = DxfTexts(kept);
    const std::set<std::string> onScreen = ListTexts(s.pane->Sheet().DisplayList);
    std::set<std::string> fileNames, screenNames;
    for (const std::string& name : s.names) {
      if (inFile.count(name)) fileNames.insert(name);
      if (onScreen.count(name)) screenNames.insert(name);
    }
    EXPECT_GE(fileNames.size(), 3u);
    EXPECT_EQ(screenNames, fileNames);
  }
  // The plan fits with 200 m of margin on each side of so small a network: nearer, its labels
  // can be set beside the file's.
  plan->window()->resize(plan->window()->width(), 800);
  QApplication::processEvents();
  plan->ZoomAll();
  QApplication::processEvents();
  // About the drawing's middle, where the fit put it.
  Move(plan, {plan->width() / 2 - 1, plan->height() / 2});
  Move(plan, {plan->width() / 2, plan->height() / 2});
  for (int i = 0; i < 4; ++i) QTest::keyClick(plan, Qt::Key_PageUp);
  QApplication::processEvents();
  qttest::Screenshot(*plan->window(), "plan-routes-near.png");
  // The files are the drawings the windows were painting: their regeneration left them shown.
  EXPECT_GT(Inked(*plan), 0);
  EXPECT_GT(Inked(*profile), 0);
}

}  // namespace
