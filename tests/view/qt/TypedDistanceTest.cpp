// A distance typed into the route sheet's grid while both sheet windows are open, as the user types
// it: the cell clicked where the grid paints it, the keys into its editor, Return. The route takes
// the value and the plan and the profile show the longer segment without being asked.
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <cmath>

#include "data/MainCursorSet.h"
#include "data/Program.h"
#include "data/RowFields.h"
#include "platform/qt/CursorTableModel.h"
#include "platform/qt/TwinGridView.h"
#include "platform/tables/Cursor.h"
#include "sheets/qt/RouteSheetWindow.h"
#include "SampleNetworkRun.h"

namespace {

using qttest::WaitUntil;
namespace f = data::field;

// Paint events a widget receives. Counted by Qt alone: while the edit's road runs, the test calls
// nothing of the program's own (scripts/edit_road.py records that road through this test).
class PaintsSeen : public QObject {
 public:
  explicit PaintsSeen(QWidget& w) { w.installEventFilter(this); }
  bool eventFilter(QObject*, QEvent* e) override {
    count += e->type() == QEvent::Paint;
    return false;
  }
  int count = 0;
};

class TypedDistanceTest : public qttest::SampleNetworkRun {
 protected:
  TypedDistanceTest() : SampleNetworkRun("qt-typed-distance") {}

  sheets::qt::RouteSheetWindow* RouteWindow() {
    for (QWidget* w : QApplication::topLevelWidgets())
      if (auto* s = w->findChild<sheets::qt::RouteSheetWindow*>("FormTrasa")) return s;
    return nullptr;
  }
};

TEST_F(TypedDistanceTest, TheRouteTakesItAndBothSheetsRepaintIt) {
  view::qt::SheetPane* plan = OpenSheetPane("SBPlan", 7);
  ASSERT_NE(plan, nullptr);
  view::qt::SheetPane* profile = OpenSheetPane("SBProfil", 8);
  ASSERT_NE(profile, nullptr);
  auto* routeButton = Main().findChild<QPushButton*>("SBTrasa");
  ASSERT_NE(routeButton, nullptr);
  QTest::mouseClick(routeButton, Qt::LeftButton);
  ASSERT_TRUE(WaitUntil([&] { return RouteWindow() && RouteWindow()->isVisible(); }, 3000));
  sheets::qt::RouteSheetWindow& sheet = *RouteWindow();
  sheet.window()->activateWindow();
  WaitUntil([&] { return QApplication::activeWindow() == sheet.window(); }, 3000);
  QTest::qWait(50);  // the sheet's deferred refresh and the panes' last paintings

  // The collector's last node W3, 18.03 m from the pipe node W2: the grid follows the route.
  tables::Cursor& route = P().DM->Trasa;
  route.Last();
  ASSERT_EQ(route.Fields(f::Pkt).AsString(), "W3");
  const double mbBefore = route.Fields(f::Mb).AsFloat();
  sheet.Pages().setCurrentIndex(static_cast<int>(sheets::RoutePage::Course));
  qtgrid::CursorGridView& grid = sheet.EditableGrid(sheets::RoutePage::Course);
  QApplication::processEvents();
  const QModelIndex cell = grid.model()->index(sheet.Model(sheets::RoutePage::Course).CurrentRow(),
                                               sheet.ColumnOfField(sheets::RoutePage::Course, f::Odl));
  const QRect place = grid.visualRect(cell);
  ASSERT_TRUE(place.isValid());
  QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, place.center());
  ASSERT_EQ(grid.currentIndex(), cell);

  const QImage planBefore = plan->grab().toImage(), profileBefore = profile->grab().toImage();
  QTest::keyClick(&grid, '2');  // the first key opens the editor
  auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
  ASSERT_NE(editor, nullptr);
  QTest::keyClicks(editor, "5.5");
  PaintsSeen planPaints(*plan), profilePaints(*profile);
  QTest::keyClick(editor, Qt::Key_Return);
  EXPECT_TRUE(WaitUntil([&] { return planPaints.count > 0; }, 5000)) << "the plan is painted again";
  EXPECT_TRUE(WaitUntil([&] { return profilePaints.count > 0; }, 5000)) << "the profile is painted again";
  QTest::qWait(500);  // what the edit left queued has run

  ASSERT_EQ(route.Fields(f::Pkt).AsString(), "W3");
  EXPECT_NEAR(route.Fields(f::Odl).AsFloat(), 25.5, 1e-9);
  EXPECT_NEAR(route.Fields(f::Mb).AsFloat(), mbBefore + 25.5 - 18.03, 1e-6) << "the chainage follows the distance";
  EXPECT_NE(plan->grab().toImage(), planBefore) << "the plan shows the moved node";
  EXPECT_NE(profile->grab().toImage(), profileBefore) << "the profile shows the longer segment";
  qttest::Screenshot(*plan->window(), "typed-distance-plan.png");
  qttest::Screenshot(*profile->window(), "typed-distance-profile.png");
  qttest::Screenshot(*sheet.window(), "typed-distance-route.png");
}

}  // namespace
