// How the plan's and the profile's windows hold their panels on the screen they stand on, in the
// started program over the small sample network: "Vodura" in sight without scrolling the tool
// panel, and the generator panel docked into the profile with every group whole (scrolled when the
// sheet is lower). Runs on the usual screen, on a 1024 x 768 one and under a window manager.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QGroupBox>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

#include "view/SheetTransform.h"

#include <string>

#include "view/qt/SampleNetworkRun.h"

namespace {

using qttest::WaitUntil;

class SheetWindowLayoutTest : public qttest::SampleNetworkRun {
 protected:
  SheetWindowLayoutTest() : SampleNetworkRun("qt-sheet-layout") {}
  // `w`'s place in `in`'s coordinates.
  static QRect PlaceIn(const QWidget& w, const QWidget& in) { return QRect(w.mapTo(&in, QPoint(0, 0)), w.size()); }
};

// Each window as it opens: its tool panel not scrolled, "Vodura" lies whole in the panel's visible
// part, and a click there switches the editor on.
TEST_F(SheetWindowLayoutTest, TheEditorSwitchIsInSightAsTheWindowOpens) {
  const struct {
    const char* button;
    int number;
    const char* name;
  } windows[] = {{"SBPlan", 7, "plan"}, {"SBProfil", 8, "profile"}};
  for (const auto& c : windows) {
    SCOPED_TRACE(c.name);
    view::qt::SheetPane* pane = OpenSheetPane(c.button, c.number);
    ASSERT_NE(pane, nullptr);
    ASSERT_TRUE(qttest::WaitForPaneToSettle(*pane));
    QWidget& window = *pane->window();
    auto* scroller = window.findChild<QScrollArea*>("PageScroller1");
    auto* vodura = window.findChild<QAbstractButton*>("SBVodura");
    ASSERT_TRUE(scroller && vodura);
    ASSERT_EQ(scroller->horizontalScrollBar()->value(), 0);
    const QRect seen = scroller->viewport()->rect();
    EXPECT_TRUE(seen.contains(PlaceIn(*vodura, *scroller->viewport())))
        << "Vodura at " << PlaceIn(*vodura, *scroller->viewport()).x() << ", panel seen to " << seen.right();
    qttest::Screenshot(window, std::string("sheet-window-") + c.name + qttest::ScreenSuffix() + ".png");
    QTest::mouseClick(vodura, Qt::LeftButton, {}, vodura->rect().center());
    QWidget* editor = window.findChild<QWidget*>("PanelEdycjaHolder");
    ASSERT_NE(editor, nullptr);
    EXPECT_TRUE(WaitUntil([&] { return editor->isVisible(); }, 3000));
    QTest::mouseClick(vodura, Qt::LeftButton, {}, vodura->rect().center());
    EXPECT_TRUE(WaitUntil([&] { return !editor->isVisible(); }, 3000));
  }
}

// The plan's editor switched on by "Vodura", its "Lokalizacja" pressed, the side panel's "Dane" and
// "Sterowanie" unfolded, then Esc: at every step the side panel stands beside the editor's panel,
// never over it nor over the status line (it scrolls on a low sheet), and "Lokalizacja" leaves the
// drawing where it was.
TEST_F(SheetWindowLayoutTest, TheSidePanelNeverCoversTheEditorsPanel) {
  view::qt::SheetPane* pane = OpenSheetPane("SBPlan", 7);
  ASSERT_NE(pane, nullptr);
  ASSERT_TRUE(qttest::WaitForPaneToSettle(*pane));
  QWidget& window = *pane->window();
  QWidget* side = window.findChild<QWidget*>("PanelSide");
  QWidget* editor = window.findChild<QWidget*>("PanelEdycjaHolder");
  ASSERT_TRUE(side && editor);
  auto click = [&](const char* name) {
    auto* b = window.findChild<QAbstractButton*>(name);
    ASSERT_TRUE(b && b->isVisible()) << name;
    QTest::mouseClick(b, Qt::LeftButton, {}, b->rect().center());
  };
  auto check = [&](const std::string& step) {
    SCOPED_TRACE(step);
    // As the click's events end, and once the layout has settled.
    for (int pass = 0; pass < 2; ++pass) {
      if (pass == 0) QApplication::processEvents();
      else ASSERT_TRUE(qttest::WaitForPaneToSettle(*pane));
      // What shows of the panel lies on the sheet: never over the status line below it.
      const QRect shown = side->visibleRegion().boundingRect().translated(side->mapTo(&window, QPoint(0, 0)));
      EXPECT_TRUE(PlaceIn(*pane->parentWidget(), window).contains(shown))
          << "pass " << pass << ": the side panel reaches to " << shown.bottom() << ", the sheet ends at "
          << PlaceIn(*pane->parentWidget(), window).bottom();
      if (!editor->isVisible()) {
        EXPECT_EQ(side->mapTo(&window, QPoint(0, 0)).x(), PlaceIn(*pane, window).left());
        continue;
      }
      const QRect over = PlaceIn(*side, window).intersected(PlaceIn(*editor, window));
      EXPECT_TRUE(over.isEmpty()) << "pass " << pass << ": the side panel covers " << over.width() << "x"
                                  << over.height() << " px of the editor's panel";
    }
  };
  click("SBVodura");
  check("Vodura");
  qttest::Screenshot(window, "plan-editor-and-side-panel" + qttest::ScreenSuffix() + ".png");
  const view::TSheetTransform before = pane->Transform();
  click("SBLokalizacja");
  check("Lokalizacja");
  EXPECT_EQ(pane->Transform().PanX, before.PanX) << "Lokalizacja moved the drawing sideways";
  for (const char* unfold : {"SBSterowanie", "SBDane"}) {
    click(unfold);
    check(unfold);
  }
  qttest::Screenshot(window, "plan-editor-and-side-panel-unfolded" + qttest::ScreenSuffix() + ".png");
  QTest::keyClick(pane, Qt::Key_Escape);
  check("Esc");
  EXPECT_FALSE(editor->isVisible());
}

// "Generator" pressed in the profile's window: the panel lies over the sheet's right side and no
// group of it is squashed below what it holds; the format buttons (SCR .. CDL) come into sight when
// the panel is scrolled to them and one is clicked there.
TEST_F(SheetWindowLayoutTest, TheDockedGeneratorKeepsEveryGroupWhole) {
  view::qt::SheetPane* pane = OpenSheetPane("SBProfil", 8);
  ASSERT_NE(pane, nullptr);
  QWidget& window = *pane->window();
  auto* generator = window.findChild<QAbstractButton*>("SBGenerator");
  ASSERT_NE(generator, nullptr);
  QTest::mouseClick(generator, Qt::LeftButton, {}, generator->rect().center());
  QWidget* panel = nullptr;
  ASSERT_TRUE(WaitUntil([&] {
    panel = window.findChild<QWidget*>("FormGDR");
    return panel && panel->isVisible();
  }, 3000));
  ASSERT_TRUE(qttest::WaitForPaneToSettle(*pane));
  const QRect sheet = PlaceIn(*pane, window);
  const QWidget* holder = panel->parentWidget();
  ASSERT_NE(holder, nullptr);
  EXPECT_TRUE(sheet.contains(PlaceIn(*holder, window))) << "the docked panel leaves the sheet";
  for (QGroupBox* box : panel->findChildren<QGroupBox*>()) {
    if (!box->isVisibleTo(panel)) continue;
    EXPECT_GE(box->height(), box->minimumSizeHint().height()) << box->title().toStdString() << " squashed";
  }
  qttest::Screenshot(window, "profile-generator-docked" + qttest::ScreenSuffix() + ".png");
  auto* area = qobject_cast<QScrollArea*>(holder->parentWidget());
  const struct {
    const char* caption;
    int format;
  } formats[] = {{"SCR-1", 0}, {"MST", 3}, {"DXF", 4}, {"CDL", 5}};
  for (const auto& f : formats) {
    SCOPED_TRACE(f.caption);
    QRadioButton* button = nullptr;
    for (QRadioButton* r : panel->findChildren<QRadioButton*>())
      if (r->text() == f.caption) button = r;
    ASSERT_NE(button, nullptr);
    ASSERT_TRUE(button->isVisibleTo(panel));
    EXPECT_GE(button->height(), button->minimumSizeHint().height());
    if (area) area->ensureWidgetVisible(button);
    QApplication::processEvents();
    const QRect seen = area ? area->viewport()->rect() : panel->rect();
    EXPECT_TRUE(seen.contains(PlaceIn(*button, area ? *area->viewport() : *panel)));
    QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(7, button->height() / 2));
    EXPECT_TRUE(button->isChecked());
    EXPECT_EQ(P().DMC->Config.FieldByName("R1").AsInteger(), f.format);
  }
  qttest::Screenshot(window, "profile-generator-docked-scrolled" + qttest::ScreenSuffix() + ".png");
}

}  // namespace
