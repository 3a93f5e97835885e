// What the plan window tells of its DXF map, in the started program over the small sample network
// with the program's own notices and dialogs: a map that ezdxf wrote, chosen by "Plik" in the file
// dialog, leaves the strip counting what was read of it and why the rest was left out, and the
// strip stays longer than a plain hint; the pointer over "Plik" names the map's file, or "---"
// while the plan has none; over "Lista" (bitmap maps) it says nothing of the DXF map.
#include <gtest/gtest.h>

#include <QApplication>
#include <QEvent>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QTest>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "../../view/qt/SampleNetworkRun.h"
#include "data/Program.h"
#include "shell/MainForm.h"
#include "shell/qt/MainWindow.h"
#include "shell/qt/QtShell.h"
#include "shell/qt/QtTestSupport.h"
#include "view/qt/SheetPane.h"

namespace {

using qttest::WaitUntil;
namespace fs = std::filesystem;

class PlanDxfMapStatusTest : public qttest::SampleNetworkRun {
 protected:
  PlanDxfMapStatusTest() : SampleNetworkRun("qt-plan-dxf-status") {}

  template <class T>
  T* Find(const char* name) {
    return window->findChild<T*>(name);
  }
  std::string Status() { return Find<QLabel>("STView1")->text().toStdString(); }
  // The pointer moved onto a button of the top panel.
  // A button the window's tool panel holds out of sight on a small screen is scrolled to first, as
  // the user scrolls the panel.
  static void PointAt(QWidget* w) {
    for (QWidget* up = w->parentWidget(); up; up = up->parentWidget())
      if (auto* area = qobject_cast<QScrollArea*>(up)) {
        area->ensureWidgetVisible(w);
        break;
      }
    QTest::mouseMove(w, w->rect().center());
  }
  // The strip on screen: its title and text; empty when none shows.
  std::pair<std::string, std::string> Strip() {
    QWidget* strip = run->Shell()->HintStrip();
    if (!strip || !strip->isVisible()) return {};
    return {strip->findChild<QLabel*>("HintTitle")->text().toStdString(),
            strip->findChild<QLabel*>("HintText")->text().toStdString()};
  }
  // The file dialog answered as a user: the folder it shows checked, the file's name typed into
  // its name field, then Enter.
  static void TypeIntoNextFileDialog(const fs::path& file) {
    qttest::OnNextModal([file](QWidget* w) {
      auto* dialog = qobject_cast<QFileDialog*>(w);
      auto* edit = w->findChild<QLineEdit*>("fileNameEdit");
      if (!dialog || !edit) {
        ADD_FAILURE() << "no file dialog: " << w->windowTitle().toStdString();
        w->close();
        return;
      }
      EXPECT_EQ(fs::canonical(dialog->directory().absolutePath().toStdString()), fs::canonical(file.parent_path()));
      w->activateWindow();
      edit->setFocus();
      EXPECT_TRUE(WaitUntil([&] { return edit->hasFocus(); }, 3000));
      QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
      QTest::keyClicks(edit, QString::fromStdString(file.filename().string()));
      QTest::keyClick(edit, Qt::Key_Return);
    });
  }

  QWidget* window = nullptr;
  view::qt::SheetPane* pane = nullptr;
};

TEST_F(PlanDxfMapStatusTest, TheStripCountsWhatWasReadAndPlikNamesTheMap) {
  pane = OpenSheetPane("SBPlan", 7);
  ASSERT_NE(pane, nullptr);
  window = pane->window();
  // The program's own notices and dialogs from here on.
  scoped.reset();
  for (const qttest::ScreenSize& size : qttest::kScreenSizes) {
    SCOPED_TRACE(size.Name);
    ASSERT_TRUE(qttest::ShowPaneAt(*pane, size));
    auto* dxf = Find<QRadioButton>("RGMapa0");
    if (!dxf->isChecked()) QTest::mouseClick(dxf, Qt::LeftButton, {}, QPoint(8, dxf->height() / 2));
    auto* plik = Find<QPushButton>("SBMapa");
    ASSERT_EQ(plik->text(), "Plik");

    // No map yet (the first size), or one read before (the second).
    PointAt(pane);
    PointAt(plik);
    const fs::path maps = Main().Form().MapsFolder;
    const std::string& before = P().PlanMaps.DxfMapRef.FileName;
    EXPECT_EQ(Status(), before.empty() ? "---   ---" : (maps / before).string() + "   ---");

    // 40 lines over the pane, 3 hatches, 5 lines on a frozen layer, where maps are kept (where
    // the dialog opens).
    const view::TSheetTransform& t = pane->Transform();
    const view::TSheetPoint a = t.PixelToWorld(60, pane->height() - 60, t.PanX, t.PanY);
    const view::TSheetPoint b = t.PixelToWorld(pane->width() - 60, 60, t.PanX, t.PanY);
    fs::create_directories(maps);
    const fs::path file = maps / (std::string("pominiete-") + size.Name + ".dxf");
    const std::string command = "timeout 120 /usr/bin/python3 '" FIXTURES_DIR "/../map/dxf_map_skips.py' '" +
                                file.string() + "' 40 3 5 " + std::to_string(a.WorldX) + " " +
                                std::to_string(a.WorldY) + " " + std::to_string((b.WorldX - a.WorldX) / 45) +
                                " > /dev/null 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    run->Shell()->HideHintStrip();
    TypeIntoNextFileDialog(file);
    QTest::mouseClick(plik, Qt::LeftButton, {}, plik->rect().center());
    ASSERT_TRUE(WaitUntil([&] { return !Strip().first.empty(); }, 5000)) << "no strip after the reading";
    EXPECT_EQ(Strip().first, " Komunikat:  Wczytano:  40 z 48  obiektów.");
    EXPECT_EQ(Strip().second, "Pominięto 8:  nieobsługiwanych 3,  na wyłączonych warstwach 5.");
    EXPECT_EQ(P().PlanMaps.DxfMapRef.FileName, file.filename().string());
    // Over the window that has the keyboard after the dialog.
    qttest::Screenshot(*run->Shell()->HintStrip()->window(), std::string("plan-dxf-read-summary-") + size.Name + ".png");
    qttest::Screenshot(*window, std::string("plan-dxf-read-") + size.Name + ".png");

    // The pointer over the strip's title takes a plain hint away at once; this one stays a period
    // longer, and goes at the next touch.
    auto* title = run->Shell()->HintStrip()->findChild<QLabel*>("HintTitle");
    QEvent touch(QEvent::Enter);
    QApplication::sendEvent(title, &touch);
    QTest::qWait(300);
    EXPECT_FALSE(Strip().first.empty()) << "the report stays";
    QApplication::sendEvent(title, &touch);
    EXPECT_TRUE(WaitUntil([&] { return Strip().first.empty(); }, 3000));

    // "Plik" names the map's file.
    PointAt(pane);
    ASSERT_NE(Status(), file.string() + "   ---");
    PointAt(plik);
    EXPECT_EQ(Status(), file.string() + "   ---");
    EXPECT_LE(window->width(), size.Width) << "the path is cut at the window's edge";

    // Over "Lista" the bitmap maps' button says nothing of the DXF map.
    auto* bmp = Find<QRadioButton>("RGMapa1");
    QTest::mouseClick(bmp, Qt::LeftButton, {}, QPoint(8, bmp->height() / 2));
    ASSERT_EQ(plik->text(), "Lista");
    PointAt(pane);
    const std::string shown = Status();
    PointAt(plik);
    EXPECT_EQ(Status(), shown);
    run->Shell()->HideHintStrip();
  }
  P().SetDataModified(false);
}

}  // namespace
