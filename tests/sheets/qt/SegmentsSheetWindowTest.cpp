// The segments sheet's window inside the started program: its keys through the real grids, the
// copy run's one recalculation, the automatic-value switch, an edit through the cell editor, the
// page-change tip, and the colours the painting rules give the cells.
#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QImage>
#include <QLineEdit>
#include <QTabWidget>
#include <QTest>

#include <utility>
#include <vector>

#include "SegmentsSheetFixture.h"
#include "data/ControlNames.h"
#include "data/RowFields.h"
#include "platform/qt/CursorTableModel.h"
#include "platform/qt/TwinGridView.h"
#include "data/ProfileReaders.h"
#include "platform/ui/HeadlessShell.h"
#include "sheets/qt/SegmentsSheetWindow.h"

namespace {

using namespace sheets;
using sheets::qt::SegmentsSheetWindow;
using qttest::WaitUntil;
namespace field = data::field;

class SegmentsSheetWindowTest : public segqt::SegmentsSheetFixture {
 protected:
  void SetUp() override {
    SegmentsSheetFixture::SetUp();
    if (HasFatalFailure()) return;
    quiet.SetDataFolder(dataFolder);
    scoped = std::make_unique<ui::ScopedShell>(quiet);
    shell::qt::GroupWindow& w = Main().CreateGroupWindow(4);
    sheet = w.findChild<SegmentsSheetWindow*>();
    ASSERT_NE(sheet, nullptr);
    Main().GroupButtonClick(4);
    ASSERT_TRUE(WaitUntil([&] { return w.isVisible(); }, 3000));
    w.activateWindow();
    WaitUntil([&] { return QApplication::activeWindow() == &w; }, 3000);
    QApplication::processEvents();
  }
  void TearDown() override {
    // Closed while the quiet shell answers the closing questions: the test's changes are not saved.
    if (run && run->Main() && run->Main()->isVisible()) {
      quiet.QueueAnswer(ui::TModalAnswer::No);
      run->Main()->close();
    }
    scoped.reset();
    SegmentsSheetFixture::TearDown();
  }

  tables::Cursor& Segments() { return P().DM->Wykopy; }
  std::string Current() { return Segments().Fields(field::Pkt).AsString(); }
  qtgrid::CursorGridView& Grid() { return sheet->EditGrid(sheet->Form().Page()); }
  // The grid's cell of the named row and field, made current as a click does.
  QModelIndex Cell(const std::string& name, int n) {
    qtgrid::CursorTableModel& m = sheet->Model();
    int column = -1;
    for (int c : Grid().ShownColumns())
      if (m.FieldOf(c) == n) column = c;
    for (int r = 0; r < m.rowCount(); ++r)
      if (m.RowAt(r).Text(field::Pkt) == name) return m.index(r, column);
    ADD_FAILURE() << "no row " << name;
    return {};
  }
  void ClickCell(const std::string& name, int n) {
    const QModelIndex i = Cell(name, n);
    ASSERT_TRUE(i.isValid());
    Grid().scrollTo(i);
    QTest::mouseClick(Grid().viewport(), Qt::LeftButton, {}, Grid().visualRect(i).center());
    QApplication::processEvents();
    ASSERT_EQ(Current(), name);
  }
  void Key(Qt::Key key, Qt::KeyboardModifiers mods = {}) {
    QTest::keyClick(&Grid(), key, mods);
    QApplication::processEvents();
  }
  // How many pixels of the cell have the colour.
  int PixelsOf(const QModelIndex& i, QColor colour) {
    Grid().viewport()->update();
    QApplication::processEvents();
    const QImage img = Grid().viewport()->grab().toImage();
    const QRect r = Grid().visualRect(i) & img.rect();
    int n = 0;
    for (int y = r.top(); y <= r.bottom(); ++y)
      for (int x = r.left(); x <= r.right(); ++x) n += img.pixelColor(x, y) == colour;
    return n;
  }
  // Writes a row's fields as the computation does (no change handlers).
  void SetRow(const std::string& name, const std::vector<std::pair<int, double>>& values) {
    tables::Cursor& w = Segments();
    for (w.First(); !w.Eof() && Current() != name; w.Next()) {
    }
    ASSERT_FALSE(w.Eof()) << name;
    const bool was = std::exchange(P().BusyFlag, true);
    w.Edit();
    for (const auto& [n, v] : values) w.Fields(n).SetFloat(v);
    w.Post();
    P().BusyFlag = was;
  }

  ui::HeadlessShell quiet;
  std::unique_ptr<ui::ScopedShell> scoped;
  SegmentsSheetWindow* sheet = nullptr;
};

TEST_F(SegmentsSheetWindowTest, DownNeverLeavesTheLastNode) {
  const int rows = sheet->Model().rowCount();
  ClickCell("S4", segcol::ORC2);
  Key(Qt::Key_Down);
  EXPECT_EQ(Current(), "S5");
  EXPECT_TRUE(P().Controls.Checked(ctl::FormOdcinki.MovedDown));
  // The last node: Down neither moves nor appends, Ctrl+Down copies nothing beyond it.
  Key(Qt::Key_Down);
  Key(Qt::Key_Down, Qt::ControlModifier);
  EXPECT_EQ(Current(), "S5");
  EXPECT_EQ(Grid().currentIndex().row(), rows - 1);
  EXPECT_EQ(sheet->Model().rowCount(), rows);
  EXPECT_EQ(Segments().State(), tables::DataSetState::Browse);
  Key(Qt::Key_Up);
  EXPECT_EQ(Current(), "S4");
  EXPECT_FALSE(P().Controls.Checked(ctl::FormOdcinki.MovedDown));
}

TEST_F(SegmentsSheetWindowTest, CtrlPgDnCopiesTheRunAndRecomputesOnce) {
  int recalculations = 0;
  auto before = P().Hooks.RecalculateCurrentProfileAndRedraw;
  P().Hooks.RecalculateCurrentProfileAndRedraw = [&] {
    ++recalculations;
    if (before) before();
  };
  // The current profile alone is recalculated (with every profile chosen, that choice recalculates).
  P().Controls.SetChecked(ctl::FormMain.RBProfileAll, false);
  P().Controls.SetChecked(ctl::FormMain.RBProfileLokal, true);
  // Declined: nothing changes.
  ClickCell("S2", segcol::ODn);
  quiet.QueueAnswer(ui::TModalAnswer::No);
  Key(Qt::Key_PageDown, Qt::ControlModifier);
  EXPECT_EQ(RouteText("S3", segcol::ODn), "0.2");
  EXPECT_EQ(recalculations, 0);

  quiet.QueueAnswer(ui::TModalAnswer::Yes);
  Key(Qt::Key_PageDown, Qt::ControlModifier);
  EXPECT_EQ(RouteText("S3", segcol::ODn), "0.4");
  EXPECT_EQ(RouteText("S4", segcol::ODn), "0.4");
  EXPECT_EQ(RouteText("S5", segcol::ODn), "0.3");  // another value ends the run
  EXPECT_EQ(recalculations, 1);
  EXPECT_FALSE(Main().Form().DeferRecalc);
  EXPECT_EQ(Segments().State(), tables::DataSetState::Browse);
}

TEST_F(SegmentsSheetWindowTest, CtrlEnterTogglesTheAutomaticValue) {
  // A value gives way to the automatic one.
  ClickCell("S3", segcol::ODn);
  Key(Qt::Key_Return, Qt::ControlModifier);
  EXPECT_EQ(RouteText("S3", segcol::ODn), "");
  // An empty start level takes the automatic value the grid shows (the computed one) as its own,
  // and gives it back on the next press.
  ClickCell("S3", segcol::ORC2);
  ASSERT_EQ(RouteText("S3", segcol::ORC2), "");
  const std::string shown = PaintSegmentCell(sheet->Form().ReadPaintSettings(), TFormOdcinki::ReadRow(Segments()),
                                             {segcol::ORC2, "", false})
                                .Text;
  ASSERT_FALSE(shown.empty());
  Key(Qt::Key_Return, Qt::ControlModifier);
  EXPECT_EQ(RouteText("S3", segcol::ORC2), shown);
  ClickCell("S3", segcol::ORC2);  // the entry may have moved the cursor sideways
  Key(Qt::Key_Return, Qt::ControlModifier);
  EXPECT_EQ(RouteText("S3", segcol::ORC2), "");
  EXPECT_EQ(Current(), "S3");
  EXPECT_EQ(Segments().State(), tables::DataSetState::Browse);
}

TEST_F(SegmentsSheetWindowTest, AnEditThroughTheCellEditorAssignsTheField) {
  ClickCell("S4", segcol::ODn);
  const QModelIndex i = Grid().currentIndex();
  Grid().edit(i);
  auto* editor = Grid().viewport()->findChild<QLineEdit*>();
  if (!editor) editor = Grid().findChild<QLineEdit*>();
  ASSERT_NE(editor, nullptr);
  editor->setText("0.25");
  QTest::keyClick(editor, Qt::Key_Return);
  QApplication::processEvents();
  // The row is posted when it is left.
  Key(Qt::Key_Up);
  EXPECT_EQ(RouteText("S4", segcol::ODn), "0.25");
  EXPECT_EQ(Current(), "S3");
}

TEST_F(SegmentsSheetWindowTest, ThePageTipComesWithTheFiftyFirstChange) {
  QTabWidget& pages = sheet->Pages();
  auto tips = [&] {
    int n = 0;
    for (const ui::ShellCall& c : quiet.Calls())
      if (c.kind == ui::ShellCall::Kind::ShowHintStrip && c.line1 == kPageKeysTip) ++n;
    return n;
  };
  quiet.ClearCalls();
  for (int i = 1; i <= 50; ++i) pages.setCurrentIndex(i % 3);
  EXPECT_EQ(tips(), 0);
  EXPECT_EQ(sheet->HelpSheet(), SegmentPageLayout(TSegmentPage(50 % 3)).HelpSheet);
  pages.setCurrentIndex(0);
  EXPECT_EQ(tips(), 1);
  EXPECT_EQ(P().Controls.ItemIndex(ctl::FormOdcinki.PageControl1), 0);
}

TEST_F(SegmentsSheetWindowTest, TheEndLevelOutsideTheDepthCorridorIsRed) {
  // S3 lies 3 m deep, S4 1 m; the corridor ends at 2.5 m.
  SetRow("S3", {{field::RTp, 103}, {field::RN4, 100}});
  SetRow("S4", {{field::RTp, 101}, {field::RN4, 100}});
  tables::Cursor& profile = P().DP->ProfilePom;
  const bool was = std::exchange(P().BusyFlag, true);
  profile.Edit();
  profile.Fields(field::RC4).SetString("2.5");
  profile.Post();
  P().BusyFlag = was;
  ClickCell("S2", segcol::ODn);
  const QColor red(255, 0, 0);
  EXPECT_GT(PixelsOf(Cell("S3", segcol::ORC4), red), 0);
  EXPECT_EQ(PixelsOf(Cell("S4", segcol::ORC4), red), 0);
  // Only the end level is judged by the corridor.
  EXPECT_EQ(PixelsOf(Cell("S3", segcol::ORC2), red), 0);
}

TEST_F(SegmentsSheetWindowTest, ABranchLocksItsFirstPoint) {
  const QColor yellow(255, 255, 0), silver(192, 192, 192);
  auto expect = [&](const char* first, const char* next, bool sizeLocked, bool endLocked) {
    ClickCell(next, segcol::ORC3);
    EXPECT_EQ(PixelsOf(Cell(first, segcol::ODn), yellow) > 0, sizeLocked);
    EXPECT_EQ(PixelsOf(Cell(first, segcol::ORC4), yellow) > 0, endLocked);
    // The first point ends no segment: its drop and levels are not applicable, locked or not.
    for (int n : {segcol::ORC1, segcol::ORC2, segcol::ORC3}) {
      EXPECT_GT(PixelsOf(Cell(first, n), silver), 0) << n;
      EXPECT_EQ(PixelsOf(Cell(first, n), yellow), 0) << n;
    }
    for (int n : {segcol::ODn, segcol::ORC4}) EXPECT_EQ(PixelsOf(Cell(next, n), yellow), 0) << n;
  };
  {
    SCOPED_TRACE("collector");
    expect("S1", "S2", false, false);
  }
  data::SelectProfile(1, 1, 0);
  P().DP->LocateProfile(1, 1, 0);
  sheet->Form().ApplySegmentPageFilter();
  QApplication::processEvents();
  {
    SCOPED_TRACE("branch");
    expect("K1", "K2", true, true);
  }
  // "Edycja rzędnej wylotu" frees the outlet level.
  auto* box = sheet->findChild<QCheckBox*>("CBEdycja");
  ASSERT_NE(box, nullptr);
  box->click();
  EXPECT_TRUE(P().Controls.Checked(ctl::FormOdcinki.CBEdycja));
  {
    SCOPED_TRACE("outlet level edited");
    expect("K1", "K2", true, false);
  }
}

TEST_F(SegmentsSheetWindowTest, ScreenshotsOfEveryPage) {
  SetRow("S3", {{field::RTp, 103}, {field::RN4, 100}});
  QWidget& w = *sheet->window();
  const char* names[] = {"spadek", "material", "wykopy"};
  for (int page = 0; page < 3; ++page) {
    sheet->Pages().setCurrentIndex(page);
    QApplication::processEvents();
    EXPECT_GT(sheet->EditGrid(TSegmentPage(page)).model()->rowCount(), 2) << names[page];
    qttest::Screenshot(w, std::string("segments-") + names[page] + ".png");
  }
}

}  // namespace
