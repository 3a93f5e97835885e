// The plan and profile sheet windows on a started program over the small sample network: each
// paints its drawing when its group button opens it, pans by the arrow keys and by dragging, zooms
// by PgUp/PgDn and the wheel, reads out the pointer's position, and paints again after an edit.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QWheelEvent>

#include <algorithm>
#include <memory>
#include <string>

#include "../../sheets/qt/SampleNetwork.h"
#include "../../shell/MainFormFixture.h"
#include "data/AuxCursorSet.h"
#include "data/MainCursorSet.h"
#include "data/Program.h"
#include "data/RowFields.h"
#include "platform/tables/Cursor.h"
#include "platform/ui/HeadlessShell.h"
#include "shell/qt/MainWindow.h"
#include "shell/qt/QtTestSupport.h"
#include "shell/qt/Startup.h"
#include "drawing/ProfileDriver.h"
#include "edit/ProfileRecalculation.h"
#include "view/qt/SheetPane.h"

namespace {

using qttest::WaitUntil;

class SheetWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    folder = shelltest::FreshFolder("qt-sheet-window");
    dataFolder = folder / "dane";
    shelltest::CopyTemplates(dataFolder);
    ASSERT_FALSE(shortFolder.path.empty());
    shelltest::SetConfig(dataFolder, {{"Path1", shortFolder.path.string()}, {"T1", int64_t{1}}});
    run = std::make_unique<shell::qt::ProgramRun>();
    ASSERT_EQ(run->Start(dataFolder, shortFolder.path, std::nullopt), shell::qt::ProgramRun::Outcome::Started);
    ASSERT_TRUE(WaitUntil([&] { return Main().StartFinished(); }));
    sheetstest::FillSampleNetwork(P());
    // Computed as the program leaves a network: the profiles' levels and their routes' extents.
    edit::RecalculateAllProfiles(0);
    StoreRouteExtents();
    quiet.SetDataFolder(dataFolder);
    scoped = std::make_unique<ui::ScopedShell>(quiet);
  }
  void TearDown() override {
    if (run && run->Main() && run->Main()->isVisible()) {
      P().SetDataModified(false);
      run->Main()->close();
    }
    scoped.reset();
    run.reset();
  }
  data::Program& P() { return *run->Program(); }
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
  shell::qt::MainWindow& Main() { return *run->Main(); }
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
  // Pixels of the pane's picture that are not its background.
  static int Inked(view::qt::SheetPane& pane) {
    const QImage image = pane.grab().toImage();
    const QRgb background = qRgb(255, 255, 255);
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
      for (int x = 0; x < image.width(); ++x) n += (image.pixel(x, y) | 0xFF000000) != background;
    return n;
  }

  qttest::ShortFolder shortFolder;
  std::filesystem::path folder, dataFolder;
  std::unique_ptr<shell::qt::ProgramRun> run;
  ui::HeadlessShell quiet;
  std::unique_ptr<ui::ScopedShell> scoped;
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

  // Dragging moves the drawing with the pointer.
  const double before = pane->Transform().PanX;
  QTest::mousePress(pane, Qt::LeftButton, Qt::NoModifier, QPoint(100, 100));
  QMouseEvent move(QEvent::MouseMove, QPointF(130, 110), QPointF(130, 110), Qt::NoButton, Qt::LeftButton,
                   Qt::NoModifier);
  QApplication::sendEvent(pane, &move);
  QTest::mouseRelease(pane, Qt::LeftButton, Qt::NoModifier, QPoint(130, 110));
  EXPECT_DOUBLE_EQ(pane->Transform().PanX, before + 30);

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
  EXPECT_TRUE(status->text().startsWith("X: ")) << status->text().toStdString();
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
  EXPECT_TRUE(pane->ReadOut(10, 10).starts_with("Km: "));

  // A regeneration of the profile is painted again without being asked.
  const int paintings = pane->Paintings();
  drawing::RegenerateProfileView(false, false, false);
  EXPECT_TRUE(WaitUntil([&] { return pane->Paintings() > paintings; }, 3000));
}

TEST_F(SheetWindowTest, ARouteEditShowsInBothWindows) {
  view::qt::SheetPane* plan = Open("SBPlan", 7);
  ASSERT_NE(plan, nullptr);
  view::qt::SheetPane* profile = Open("SBProfil", 8);
  ASSERT_NE(profile, nullptr);
  const int planPaintings = plan->Paintings(), profilePaintings = profile->Paintings();
  // The collector's last node a few metres further, as the route grid posts a typed distance.
  tables::Cursor& route = P().DM->Trasa;
  route.Last();
  {
    tables::Session::ActionScope action(P().Session);
    route.Edit();
    route.Fields(data::field::Odl).SetFloat(route.Fields(data::field::Odl).AsFloat() + 5);
    route.Post();
  }
  EXPECT_TRUE(WaitUntil([&] { return plan->Paintings() > planPaintings; }, 3000));
  EXPECT_TRUE(WaitUntil([&] { return profile->Paintings() > profilePaintings; }, 3000));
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

}  // namespace
