// The segments sheet's copy runs and its catalogue button in the started program, with the
// program's own boxes and hint strip: Ctrl+PgDn and Ctrl+PgUp write the column and then compute
// the profile again (the current one alone, or with its connections when "wszystkie" is chosen),
// and "DN" over an empty catalogue opens the catalogue's editor.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QTabBar>
#include <QTest>
#include <QToolButton>

#include <cmath>
#include <memory>
#include <string>

#include "SegmentsSheetFixture.h"
#include "data/ControlNames.h"
#include "data/RouteEditState.h"
#include "data/RowFields.h"
#include "platform/qt/CursorTableModel.h"
#include "platform/qt/TwinGridView.h"
#include "platform/ui/HeadlessShell.h"
#include "shell/qt/TextConfigWindow.h"
#include "sheets/SegmentsSheet.h"
#include "sheets/qt/SegmentsSheetWindow.h"

namespace {

using namespace sheets;
using qttest::WaitUntil;
namespace field = data::field;

class SegmentsSheetCopyRunTest : public segqt::SegmentsSheetFixture {
 protected:
  void SetUp() override {
    SegmentsSheetFixture::SetUp();
    if (HasFatalFailure()) return;
    shell::qt::GroupWindow& w = Main().CreateGroupWindow(4);
    sheet = w.findChild<sheets::qt::SegmentsSheetWindow*>();
    ASSERT_NE(sheet, nullptr);
    Main().GroupButtonClick(4);
    ASSERT_TRUE(WaitUntil([&] { return w.isVisible(); }, 3000));
    w.activateWindow();
    WaitUntil([&] { return QApplication::activeWindow() == &w; }, 3000);
    QApplication::processEvents();
  }
  void TearDown() override {
    // The test's changes are not saved: the closing question is answered by a script.
    if (run && run->Main() && run->Main()->isVisible()) {
      ui::HeadlessShell quiet;
      quiet.SetDataFolder(dataFolder);
      ui::ScopedShell answering(quiet);
      quiet.QueueAnswer(ui::TModalAnswer::No);
      run->Main()->close();
    }
    SegmentsSheetFixture::TearDown();
  }

  tables::Cursor& Segments() { return P().DM->Wykopy; }
  std::string Current() { return Segments().Fields(field::Pkt).AsString(); }
  qtgrid::CursorGridView& Grid() { return sheet->EditGrid(sheet->Form().Page()); }
  void ClickCell(const std::string& name, int n) {
    qtgrid::CursorTableModel& m = sheet->Model();
    int column = -1;
    for (int c : Grid().ShownColumns())
      if (m.FieldOf(c) == n) column = c;
    QModelIndex i;
    for (int r = 0; r < m.rowCount(); ++r)
      if (m.RowAt(r).Text(field::Pkt) == name) i = m.index(r, column);
    ASSERT_TRUE(i.isValid()) << name;
    Grid().scrollTo(i);
    QTest::mouseClick(Grid().viewport(), Qt::LeftButton, {}, Grid().visualRect(i).center());
    QApplication::processEvents();
    ASSERT_EQ(Current(), name);
  }
  // The key in the grid, with the copy's question answered "Tak" in the program's own box.
  qttest::SeenBox CopyKey(Qt::Key key) {
    qttest::SeenBox seen;
    qttest::OnNextModal(qttest::Press("B1"), &seen);
    QTest::keyClick(&Grid(), key, Qt::ControlModifier);
    QApplication::processEvents();
    return seen;
  }
  // A route row's field, by its point name, as the table holds it.
  double RouteNumber(const std::string& name, int n) {
    tables::Cursor c("fxNumber");
    c.SetTable(P().WorkDb(), "Baza3.db");
    c.Open();
    for (c.First(); !c.Eof(); c.Next())
      if (c.FieldByName("N0").AsInteger() == kProject && c.FieldByName("N11").AsString() == name)
        return c.Fields(n).AsFloat();
    ADD_FAILURE() << "no route row " << name;
    return NAN;
  }
  // The entered slope of a segment, written as a value the user typed earlier (no recomputation).
  void EnterSlope(const std::string& name, const std::string& text) {
    tables::Cursor c("fxSlope");
    c.SetTable(P().WorkDb(), "Baza3.db");
    c.Open();
    data::BusyScope busy(P());
    for (c.First(); !c.Eof(); c.Next())
      if (c.FieldByName("N0").AsInteger() == kProject && c.FieldByName("N11").AsString() == name) {
        c.Edit();
        c.Fields(segcol::ORC3).SetString(text);
        c.Post();
      }
    Segments().Refresh();
  }
  void ChooseScope(bool all) {
    P().Controls.SetChecked(ctl::FormMain.RBProfileAll, all);
    P().Controls.SetChecked(ctl::FormMain.RBProfileLokal, !all);
  }

  sheets::qt::SegmentsSheetWindow* sheet = nullptr;
};

// Ctrl+PgDn copies the entered slope down the run of empty cells; the profile is computed again
// at once, so the copied slopes are the pipe's slopes (they were written while the recomputation
// of single edits was held back). The route model the main window shows stands again for the next
// edit.
TEST_F(SegmentsSheetCopyRunTest, CtrlPgDnComputesTheProfileWithTheCopiedValues) {
  ChooseScope(false);
  P().Controls.SetItemIndex(ctl::FormMain.RGModel, 1);  // the spatial route model
  data::ApplyRouteModel();
  ASSERT_EQ(P().CarryOver.RouteModelSpatial, 1);
  EnterSlope("S2", "1.5");
  for (const char* node : {"S3", "S4", "S5"}) ASSERT_GT(std::fabs(RouteNumber(node, field::RN3) - 0.015), 1e-6);

  ClickCell("S2", segcol::ORC3);
  const qttest::SeenBox seen = CopyKey(Qt::Key_PageDown);
  EXPECT_EQ(seen.line1.toStdString(), "Kopiowanie w dół (do końca następnej wartości).");
  for (const char* node : {"S3", "S4", "S5"}) {
    EXPECT_EQ(RouteText(node, segcol::ORC3), "1.5") << node;
    EXPECT_NEAR(RouteNumber(node, field::RN3), 0.015, 1e-9) << node;
  }
  // The end levels follow: 1.5 % over the 50 m between S3 and S4 (both of one size).
  EXPECT_NEAR(std::fabs(RouteNumber("S4", field::RN4) - RouteNumber("S3", field::RN4)), 0.75, 1e-6);
  EXPECT_EQ(P().CarryOver.RouteModelSpatial, 1);
  EXPECT_FALSE(Main().Form().DeferRecalc);
  EXPECT_FALSE(P().BusyFlag);
  EXPECT_TRUE(P().Controls.Checked(ctl::FormMain.RBProfileLokal));
  EXPECT_EQ(Segments().State(), tables::DataSetState::Browse);
}

// With "wszystkie" chosen, Ctrl+PgUp's run ends as choosing "wszystkie" does: the pending
// recalculation computes the profile and the ones connected to it and the status word says so.
TEST_F(SegmentsSheetCopyRunTest, CtrlPgUpWithEveryProfileChosenRunsThePendingRecalculation) {
  ChooseScope(true);
  EnterSlope("S5", "2");
  ClickCell("S5", segcol::ORC3);
  const qttest::SeenBox seen = CopyKey(Qt::Key_PageUp);
  EXPECT_FALSE(seen.line1.isEmpty());
  // Up to the collector's first segment, which a copy upwards ends with.
  for (const char* node : {"S4", "S3", "S2"}) {
    EXPECT_EQ(RouteText(node, segcol::ORC3), "2") << node;
    EXPECT_NEAR(RouteNumber(node, field::RN3), 0.02, 1e-9) << node;
  }
  EXPECT_EQ(P().Controls.Text(ctl::FormMain.STxtObliczenia), "wykonane");
  EXPECT_TRUE(P().Controls.Checked(ctl::FormMain.RBProfileAll));
  EXPECT_FALSE(P().Controls.Checked(ctl::FormMain.RBProfileLokal));
  EXPECT_FALSE(Main().Form().DeferRecalc);
  EXPECT_FALSE(P().BusyFlag);
}

// "DN" over an empty segment catalogue hands the user over to the catalogue's editor: the
// descriptions window on its ODCINKI tab with the default sets shown, to take the sizes from.
TEST_F(SegmentsSheetCopyRunTest, TheCatalogueButtonOverAnEmptyCatalogueOpensItsEditor) {
  ClickCell("S3", segcol::ODn);
  auto* button = sheet->findChild<QToolButton*>("SBKatalog");
  ASSERT_NE(button, nullptr);
  QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
  QApplication::processEvents();
  EXPECT_FALSE(button->isChecked());
  EXPECT_FALSE(sheet->findChild<QWidget*>("Panel1")->isVisible());
  auto* editor = Main().findChild<shell::qt::TextConfigWindow*>("FormTxt", Qt::FindDirectChildrenOnly);
  ASSERT_NE(editor, nullptr);
  ASSERT_TRUE(WaitUntil([&] { return editor->isVisible(); }, 3000));
  auto* tabs = editor->findChild<QTabBar*>("TabControl1");
  ASSERT_NE(tabs, nullptr);
  EXPECT_EQ(tabs->tabText(tabs->currentIndex()), "ODCINKI");
  auto* sets = editor->findChild<QCheckBox*>("CBZestaw");
  ASSERT_NE(sets, nullptr);
  EXPECT_TRUE(sets->isChecked());
  EXPECT_TRUE(editor->Logic().DefaultSets()) << "the window shows the default sets, not the box alone";
  EXPECT_EQ(editor->Logic().Tab(), 4);
  EXPECT_FALSE(P().BusyFlag);
  qttest::Screenshot(*editor, "segments-empty-catalogue-editor.png");
}

}  // namespace
