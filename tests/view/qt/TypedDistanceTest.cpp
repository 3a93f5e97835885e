// A distance typed into the route sheet's grid while both sheet windows are open, as the user types
// it: the cell clicked where the grid paints it, the keys into its editor, Return. The route takes
// the value and the plan and the profile show the longer segment without being asked.
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QWheelEvent>

#include <cmath>
#include <string>
#include <vector>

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

  // Both sheet windows open, then the route sheet, active, on its course page.
  void OpenAll() {
    plan = OpenSheetPane("SBPlan", 7);
    ASSERT_NE(plan, nullptr);
    profile = OpenSheetPane("SBProfil", 8);
    ASSERT_NE(profile, nullptr);
    auto* routeButton = Main().findChild<QPushButton*>("SBTrasa");
    ASSERT_NE(routeButton, nullptr);
    QTest::mouseClick(routeButton, Qt::LeftButton);
    ASSERT_TRUE(WaitUntil([&] { return RouteWindow() && RouteWindow()->isVisible(); }, 3000));
    sheet = RouteWindow();
    sheet->window()->activateWindow();
    WaitUntil([&] { return QApplication::activeWindow() == sheet->window(); }, 3000);
    QTest::qWait(50);  // the sheet's deferred refresh and the panes' last paintings
    sheet->Pages().setCurrentIndex(static_cast<int>(sheets::RoutePage::Course));
  }

  // The collector's last node W3 (18.03 m from the pipe node W2): its distance cell clicked where
  // the grid paints it and `text` typed: its first key opens the editor. The grid follows the route.
  // The editor, Return not yet pressed.
  QLineEdit* TypeDistance(const std::string& text) {
    tables::Cursor& route = P().DM->Trasa;
    route.Last();
    EXPECT_EQ(route.Fields(f::Pkt).AsString(), "W3");
    qtgrid::CursorGridView& grid = sheet->EditableGrid(sheets::RoutePage::Course);
    QApplication::processEvents();
    const QModelIndex cell = grid.model()->index(sheet->Model(sheets::RoutePage::Course).CurrentRow(),
                                                 sheet->ColumnOfField(sheets::RoutePage::Course, f::Odl));
    const QRect place = grid.visualRect(cell);
    if (!place.isValid()) return nullptr;
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, place.center());
    if (grid.currentIndex() != cell) return nullptr;
    QTest::keyClick(&grid, text[0]);
    auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    if (editor) QTest::keyClicks(editor, QString::fromStdString(text.substr(1)));
    return editor;
  }

  view::qt::SheetPane* plan = nullptr;
  view::qt::SheetPane* profile = nullptr;
  sheets::qt::RouteSheetWindow* sheet = nullptr;
};

TEST_F(TypedDistanceTest, TheRouteTakesItAndBothSheetsRepaintIt) {
  OpenAll();
  tables::Cursor& route = P().DM->Trasa;
  route.Last();
  const double mbBefore = route.Fields(f::Mb).AsFloat();
  const QImage planBefore = plan->grab().toImage(), profileBefore = profile->grab().toImage();
  QLineEdit* editor = TypeDistance("25.5");
  ASSERT_NE(editor, nullptr);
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
  qttest::Screenshot(*sheet->window(), "typed-distance-route.png");
}

// Alt+Backspace after a typed distance brings back the route as the restore point holds it, with
// both pictures as they were and the grid on the row it was on.
TEST_F(TypedDistanceTest, AnUndoBringsBackTheRouteAndBothPictures) {
  OpenAll();
  tables::Cursor& route = P().DM->Trasa;
  route.Last();
  const double odlBefore = route.Fields(f::Odl).AsFloat(), mbBefore = route.Fields(f::Mb).AsFloat();
  QTest::qWait(300);  // the panes' last paintings
  const QImage planBefore = plan->grab().toImage(), profileBefore = profile->grab().toImage();
  // A restore point saved with Ctrl+Tab, as the user saves one before edits to undo.
  QTest::keyClick(sheet->window(), Qt::Key_Tab, Qt::ControlModifier);
  ASSERT_TRUE(WaitUntil([&] { return P().Restore.Position == 1; }, 3000)) << "Ctrl+Tab saved a restore point";

  QLineEdit* editor = TypeDistance("25.5");
  ASSERT_NE(editor, nullptr);
  QTest::keyClick(editor, Qt::Key_Return);
  QTest::qWait(300);
  ASSERT_NEAR(route.Fields(f::Odl).AsFloat(), 25.5, 1e-9);
  ASSERT_NE(plan->grab().toImage(), planBefore);

  qtgrid::CursorGridView& grid = sheet->EditableGrid(sheets::RoutePage::Course);
  QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : sheet->window(), Qt::Key_Backspace,
                  Qt::AltModifier);
  QTest::qWait(500);  // what the undo left queued has run
  // The grid as the undo left it, before the test moves the cursor.
  const qtgrid::CursorTableModel& model = sheet->Model(sheets::RoutePage::Course);
  EXPECT_EQ(grid.currentIndex().row(), model.CurrentRow()) << "the grid stands on the cursor's row";
  EXPECT_EQ(model.RowAt(model.CurrentRow()).Text(f::Pkt), "W3") << "the row the edit was made on";
  route.Last();
  EXPECT_EQ(route.Fields(f::Pkt).AsString(), "W3");
  EXPECT_NEAR(route.Fields(f::Odl).AsFloat(), odlBefore, 1e-9);
  EXPECT_NEAR(route.Fields(f::Mb).AsFloat(), mbBefore, 1e-9);
  EXPECT_EQ(plan->grab().toImage(), planBefore) << "the plan as it was";
  EXPECT_EQ(profile->grab().toImage(), profileBefore) << "the profile as it was";
}

// Every widget painted anywhere while it lives, by the named widgets it lies in.
class PaintedWidgets : public QObject {
 public:
  explicit PaintedWidgets(const QWidget& main) : main_(main) { qApp->installEventFilter(this); }
  ~PaintedWidgets() override { qApp->removeEventFilter(this); }
  bool eventFilter(QObject* o, QEvent* e) override {
    if (e->type() != QEvent::Paint || !o->isWidgetType()) return false;
    std::string path = o->metaObject()->className();
    for (QObject* up = o; up; up = up->parent())
      if (!up->objectName().isEmpty()) path += " < " + up->objectName().toStdString();
    paths.push_back(path);
    if (static_cast<QWidget*>(o)->window() == &main_) inMainWindow.push_back(path);
    return false;
  }
  // The paints of widgets lying in (or named) `name`.
  std::vector<std::string> In(const std::string& name) const {
    std::vector<std::string> out;
    for (const std::string& p : paths)
      if (p.find("< " + name + " ") != std::string::npos || p.ends_with("< " + name)) out.push_back(p);
    return out;
  }
  std::vector<std::string> paths, inMainWindow;

 private:
  const QWidget& main_;
};

std::string Joined(const std::vector<std::string>& v) {
  std::string out;
  for (const std::string& s : v) out += s + "\n";
  return out;
}

// A short edit paints what it changed and nothing else: no wait notice for work nobody waits for,
// not the sheet windows' side panels, not the main window; and a plan whose view the user chose
// keeps it.
TEST_F(TypedDistanceTest, AnEditPaintsOnlyWhatItChanged) {
  OpenAll();
  // The user zooms the plan in over its middle: the view is theirs from now on.
  const QPointF middle(plan->width() / 2.0, plan->height() / 2.0);
  QWheelEvent wheel(middle, plan->mapToGlobal(middle), {}, {0, 120}, Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
  QApplication::sendEvent(plan, &wheel);
  QTest::qWait(300);  // the scaled picture, then the sharp one
  const view::TSheetTransform chosen = plan->Transform();
  sheet->window()->activateWindow();
  WaitUntil([&] { return QApplication::activeWindow() == sheet->window(); }, 3000);

  // Two edits of the last distance, a few centimetres each; the second one's paints are watched
  // (the first is the first since the windows opened).
  for (const char* typed : {"18", "17.5"}) {
    const QImage planBefore = plan->grab().toImage();
    QLineEdit* editor = TypeDistance(typed);
    ASSERT_NE(editor, nullptr);
    QApplication::processEvents();
    PaintedWidgets painted(Main());
    QTest::keyClick(editor, Qt::Key_Return);
    QTest::qWait(800);  // longer than the wait notice's delay: what the edit left queued has run
    EXPECT_NEAR(P().DM->Trasa.Fields(f::Odl).AsFloat(), std::stod(typed), 1e-9);
    EXPECT_NE(plan->grab().toImage(), planBefore) << "the plan shows the moved node";
    EXPECT_EQ(plan->Transform().Zoom, chosen.Zoom) << "the user's view stays";
    EXPECT_EQ(plan->Transform().PanX, chosen.PanX);
    EXPECT_EQ(plan->Transform().PanY, chosen.PanY);
    if (std::string(typed) == "18") continue;

    EXPECT_EQ(Joined(painted.In("WaitPanel")) + Joined(painted.In("FormWait")), "") << "no wait notice";
    EXPECT_EQ(Joined(painted.In("PanelSide")), "") << "the sheet windows' side panels did not change";
    EXPECT_EQ(Joined(painted.inMainWindow), "") << "the main window did not change";
  }
}

// After Return the new picture comes first: both panes paint the edit's drawing before the route
// grid repaints the rows it changed (the grid's repaint was asked before the edit ran).
TEST_F(TypedDistanceTest, ThePicturesComeBeforeTheGridsRepaint) {
  OpenAll();
  for (const char* typed : {"18", "17.5"}) {
    QLineEdit* editor = TypeDistance(typed);
    ASSERT_NE(editor, nullptr);
    QApplication::processEvents();
    PaintedWidgets painted(Main());
    QTest::keyClick(editor, Qt::Key_Return);
    QTest::qWait(500);  // what the edit left queued has run
    EXPECT_NEAR(P().DM->Trasa.Fields(f::Odl).AsFloat(), std::stod(typed), 1e-9);
    const auto first = [&](const std::string& in) {
      for (size_t i = 0; i < painted.paths.size(); ++i)
        if (painted.paths[i].find(in) != std::string::npos) return static_cast<int>(i);
      return -1;
    };
    const int planAt = first("< PB01 < Splitter1 < PanelAll < PlanView");
    const int profileAt = first("< PB01 < Splitter1 < PanelAll < ProfileView");
    const int gridAt = first("< qt_scrollarea_viewport < DBGrid1 ");
    ASSERT_GE(planAt, 0) << Joined(painted.paths);
    ASSERT_GE(profileAt, 0) << Joined(painted.paths);
    ASSERT_GE(gridAt, 0) << "the grid shows the new distance\n" << Joined(painted.paths);
    EXPECT_LT(planAt, gridAt) << Joined(painted.paths);
    EXPECT_LT(profileAt, gridAt) << Joined(painted.paths);
  }
}

}  // namespace
