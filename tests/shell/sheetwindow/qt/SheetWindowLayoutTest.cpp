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
