// The sheet panes' pointer and the split switch in the started program over the small sample
// network, at 1280 x 1024 and 1024 x 768. Over both panes the pointer is the hand point, and a
// cross, or an arrow on the black sheet, while a click picks on the sheet: with the editor on, the
// import on, or a calibration point button of the map list down; the background chosen meanwhile
// turns it at once. "Podziel" is held while the editor is on, whose panel moves the sheet and the
// panels laid over it aside.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QCursor>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <functional>
#include <string>

#include "data/ControlNames.h"
#include "data/Program.h"
#include "map/qt/PlanMapsRun.h"
#include "shell/sheetwindow/qt/PlanMapControls.h"
#include "view/qt/SecondSheetPane.h"
#include "view/qt/SheetPane.h"

namespace {

using qttest::WaitUntil;

class PaneCursorTest : public qttest::PlanMapsRun {
 protected:
  PaneCursorTest() : PlanMapsRun("qt-pane-cursor") {}

  // The pointer of both panes when they agree; Qt::BitmapCursor (none of the program's) otherwise.
  Qt::CursorShape Pointer() const {
    const auto* second = window->findChild<view::qt::SecondSheetPane*>("PB02");
    const Qt::CursorShape first = pane->cursor().shape();
    return second && second->cursor().shape() == first ? first : Qt::BitmapCursor;
  }
  void Click(const char* name) {
    auto* b = Find<QAbstractButton>(name);
    ASSERT_NE(b, nullptr) << name;
    ASSERT_TRUE(b->isEnabled()) << name;
    QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(8, b->height() / 2));
  }
  void ClickInList(const char* name) {
    ASSERT_NE(maps->List(), nullptr);
    auto* b = maps->List()->findChild<QAbstractButton*>(name);
    ASSERT_NE(b, nullptr) << name;
    QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(8, b->height() / 2));
  }
};

// The picking modes of the plan, each switched on and off by the user's clicks, on each
// background: white and grey show a cross, black an arrow, and every mode ends in the hand point.
TEST_F(PaneCursorTest, ThePlansPointerShowsWhetherAClickPicks) {
  ASSERT_TRUE(OpenPlan());
  // A scan for the map list's calibration and a DXF map for the import.
  ASSERT_TRUE(AddMap(WriteScan("skan.bmp")));
  Click("SBMapa");
  ASSERT_EQ(maps->List(), nullptr);
  ASSERT_TRUE(ReadDxfMap(WriteDxfMap("ulice.dxf")));

  const struct {
    const char* name;
    std::function<void()> on, off;
  } modes[] = {
      {"the editor", [&] { Click("SBVodura"); }, [&] { Click("SBVodura"); }},
      {"the import", [&] { Click("SBImport"); }, [&] { Click("SBImport"); }},
      {"a calibration point",
       [&] {
         Click("RGMapa1");
         Click("SBMapa");
         ClickInList("CBKalibracja");
         ClickInList("SBPunkt1");
       },
       [&] {
         ClickInList("SBPunkt1");
         Click("RGMapa0");
       }},
  };
  const struct {
    int item;
    Qt::CursorShape picking;
  } backgrounds[] = {{0, Qt::CrossCursor}, {1, Qt::CrossCursor}, {2, Qt::ArrowCursor}};

  for (const qttest::ScreenSize& size : qttest::kScreenSizes) {
    SCOPED_TRACE(size.Name);
    FitTo(*pane, size);
    for (const auto& background : backgrounds) {
      SCOPED_TRACE(background.item);
      Click(("RGPaint" + std::to_string(background.item)).c_str());
      ASSERT_EQ(P().Controls.ItemIndex(ctl::PlanView.RGPaint), background.item);
      EXPECT_EQ(Pointer(), Qt::PointingHandCursor);
      for (const auto& mode : modes) {
        SCOPED_TRACE(mode.name);
        mode.on();
        EXPECT_EQ(Pointer(), background.picking);
        mode.off();
        EXPECT_EQ(Pointer(), Qt::PointingHandCursor);
      }
    }
    qttest::Screenshot(*window, std::string("plan-black-") + size.Name + ".png");

    // The background chosen while the editor is on turns its pointer at once.
    Click("SBVodura");
    EXPECT_EQ(Pointer(), Qt::ArrowCursor);
    Click("RGPaint0");
    EXPECT_EQ(Pointer(), Qt::CrossCursor);
    qttest::Screenshot(*window, std::string("plan-editor-pointer-") + size.Name + ".png");
    Click("SBVodura");
    EXPECT_EQ(Pointer(), Qt::PointingHandCursor);

    // A calibration point ends when its button goes up by the other's, by entering the point
    // edits, by the OK of the calibration, and with the list.
    Click("RGMapa1");
    Click("SBMapa");
    ClickInList("CBKalibracja");
    ClickInList("SBPunkt1");
    ClickInList("SBPunkt2");
    EXPECT_EQ(Pointer(), Qt::CrossCursor) << "the other point";
    QTest::mouseClick(pane, Qt::LeftButton, {}, QPoint(pane->width() / 2, pane->height() / 2));
    ClickInList("SBPunkt1");
    QTest::mouseClick(maps->List()->findChild<QLineEdit*>("Edit3"), Qt::LeftButton);
    EXPECT_EQ(Pointer(), Qt::PointingHandCursor) << "the point edit entered";
    ClickInList("SBPunkt1");
    QTest::mouseClick(pane, Qt::LeftButton, {}, QPoint(pane->width() / 2 - 80, pane->height() / 2));
    EXPECT_EQ(Pointer(), Qt::CrossCursor) << "a picked point keeps its button down";
    auto* ok = maps->List()->findChild<QPushButton*>("BBOK2");
    ASSERT_TRUE(ok->isEnabled());
    QTest::mouseClick(ok, Qt::LeftButton);
    EXPECT_EQ(Pointer(), Qt::PointingHandCursor) << "calibrated";
    ClickInList("SBPunkt2");
    EXPECT_EQ(Pointer(), Qt::CrossCursor);
    Click("SBMapa");
    ASSERT_EQ(maps->List(), nullptr);
    EXPECT_EQ(Pointer(), Qt::PointingHandCursor) << "the list closed";
    Click("RGMapa0");
  }
  P().SetDataModified(false);
}

// The status line measures from the base while the editor is on and reads the pointer's place
// again as soon as the editor goes off, before the pointer moves.
TEST_F(PaneCursorTest, TheStatusLineLeavesTheDistanceWithTheEditor) {
  ASSERT_TRUE(OpenPlan());
  auto* line = window->findChild<QLabel*>("STView1");
  ASSERT_NE(line, nullptr);
  for (const qttest::ScreenSize& size : qttest::kScreenSizes) {
    SCOPED_TRACE(size.Name);
    FitTo(*pane, size);
    Click("SBVodura");
    QTest::mouseMove(pane, QPoint(pane->width() / 2, pane->height() / 2));
    QTest::mouseMove(pane, QPoint(pane->width() / 2 + 20, pane->height() / 2 + 10));
    EXPECT_TRUE(line->text().startsWith(QString::fromUtf8("odległość od:"))) << line->text().toStdString();
    Click("SBVodura");
    ASSERT_FALSE(P().Controls.Checked(ctl::PlanView.SBVodura));
    EXPECT_FALSE(line->text().startsWith(QString::fromUtf8("odległość od:"))) << line->text().toStdString();
    EXPECT_TRUE(line->text().startsWith("X = ") || line->text().startsWith("Y = ")) << line->text().toStdString();
  }
}

// The profile's editor: an arrow on its black sheet, a cross on white, the hand point when off.
TEST_F(PaneCursorTest, TheProfilesEditorPointerFollowsItsBackground) {
  pane = OpenSheetPane("SBProfil", 8);
  ASSERT_NE(pane, nullptr);
  window = pane->window();
  for (const qttest::ScreenSize& size : qttest::kScreenSizes) {
    SCOPED_TRACE(size.Name);
    FitTo(*pane, size);
    Click("RGPaint2");
    EXPECT_EQ(Pointer(), Qt::PointingHandCursor);
    Click("SBVodura");
    EXPECT_EQ(Pointer(), Qt::ArrowCursor);
    qttest::Screenshot(*window, std::string("profile-editor-black-") + size.Name + ".png");
    Click("RGPaint0");
    EXPECT_EQ(Pointer(), Qt::CrossCursor);
    Click("SBVodura");
    EXPECT_EQ(Pointer(), Qt::PointingHandCursor);
  }
}

// "Podziel" is held while the editor is on: a click on it splits nothing and leaves the editor on;
// the editor off, it splits, and the editor on again joins the panes.
TEST_F(PaneCursorTest, TheSplitSwitchIsHeldWhileTheEditorIsOn) {
  const struct {
    const char* button;
    int number;
    const ctl::SheetViewControls& controls;
  } windows[] = {{"SBPlan", 7, ctl::PlanView}, {"SBProfil", 8, ctl::ProfileView}};
  for (const auto& w : windows) {
    SCOPED_TRACE(w.button);
    pane = OpenSheetPane(w.button, w.number);
    ASSERT_NE(pane, nullptr);
    window = pane->window();
    auto* split = Find<QCheckBox>("CBSplitter");
    auto* second = Find<view::qt::SecondSheetPane>("PB02");
    auto* editor = Find<QWidget>("PanelEdycjaHolder");
    ASSERT_TRUE(split && second && editor);
    for (const qttest::ScreenSize& size : qttest::kScreenSizes) {
      SCOPED_TRACE(size.Name);
      FitTo(*pane, size);
      Click("SBVodura");
      ASSERT_TRUE(P().Controls.Checked(w.controls.SBVodura));
      EXPECT_FALSE(split->isEnabled());
      QTest::mouseClick(split, Qt::LeftButton, {}, QPoint(8, split->height() / 2));
      EXPECT_FALSE(split->isChecked());
      EXPECT_FALSE(second->isVisible()) << "nothing split";
      EXPECT_TRUE(P().Controls.Checked(w.controls.SBVodura)) << "the editor stays on";
      EXPECT_TRUE(editor->isVisible());
      qttest::WaitForPaneToSettle(*pane);
      // The side panel laid over the sheet moves aside with it, off the editor's panel.
      auto* side = Find<QWidget>("PanelSide");
      ASSERT_TRUE(side && side->isVisible());
      const auto place = [&](QWidget* w) { return QRect(w->mapTo(window, QPoint(0, 0)), w->size()); };
      EXPECT_FALSE(place(side).intersects(place(editor)));
      qttest::Screenshot(*window, std::string(w.button) + "-editor-split-held-" + size.Name + ".png");

      Click("SBVodura");
      EXPECT_TRUE(split->isEnabled());
      Click("CBSplitter");
      EXPECT_TRUE(split->isChecked());
      EXPECT_TRUE(WaitUntil([&] { return second->isVisible(); }, 3000));
      Click("SBVodura");
      EXPECT_FALSE(split->isChecked());
      EXPECT_FALSE(split->isEnabled());
      EXPECT_FALSE(second->isVisible()) << "the editor takes the whole sheet";
      Click("SBVodura");
      EXPECT_TRUE(split->isEnabled());
    }
    window->close();
  }
}

}  // namespace
