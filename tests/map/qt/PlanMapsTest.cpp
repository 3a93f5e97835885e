// The plan window's maps on a started program over the small sample network. A DXF map chosen by
// "Plik" is read and painted under the routes, with its counts in the filter boxes, grey unless
// "kolor", and only the kinds checked while "Filtry DXF" is down; a damaged one leaves the map
// shown before; "Raport DXF" tells what was left out and "Usuń" takes the map off. Bitmap maps: "Lista" docks
// the map list, "Dodaj" adds a scan that is read on a worker thread and painted under the routes,
// two picked points and a true distance calibrate its scale, a damaged file leaves the map shown
// before and says why, deleting a scan keeps the DXF map's drawing, and the origin edits give the
// plan's origin in whole metres. The split view's lower pane paints both maps too. With
// "Przesunięcie względem siatki" the pan keys move the scan over the grid; the list marks the row
// being typed and the point edit in use; "Odśwież" reads the chosen scan from its file again.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QFont>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPalette>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QTest>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <utility>

#include "../../sheets/qt/SampleNetwork.h"
#include "../../shell/MainFormFixture.h"
#include "data/ControlNames.h"
#include "data/Program.h"
#include "edit/ProfileRecalculation.h"
#include "platform/ui/HeadlessShell.h"
#include "shell/FileCommands.h"
#include "shell/qt/MainWindow.h"
#include "shell/sheetwindow/qt/PlanMapControls.h"
#include "shell/qt/QtTestSupport.h"
#include "shell/sheetwindow/qt/SheetWindow.h"
#include "PlanMapsRun.h"
#include "shell/qt/Startup.h"
#include "view/FormView.h"
#include "map/BitmapMapList.h"
#include "map/qt/MapPictureLayer.h"
#include "view/qt/SecondSheetPane.h"
#include "view/qt/SheetPane.h"

namespace {

using qttest::kScanInk;
using qttest::WaitUntil;
namespace fs = std::filesystem;

class PlanMapsTest : public qttest::PlanMapsRun {
 protected:
  PlanMapsTest() : PlanMapsRun("qt-plan-maps") {}
};

TEST_F(PlanMapsTest, AScanIsAddedCalibratedAndPaintedUnderTheRoutes) {
  ASSERT_TRUE(OpenPlan());
  // Room for the sheet under the panel.
  pane->window()->resize(1300, 860);
  ASSERT_TRUE(WaitUntil([&] { return pane->height() > 500; }, 3000));
  EXPECT_FALSE(Find<QCheckBox>("CBMapa")->isEnabled()) << "no map of either kind";
  EXPECT_TRUE(Find<QLineEdit>("EditWX")->text().isEmpty());
  const int before = Inked(kScanInk);
  ASSERT_TRUE(AddMap(WriteScan("skan.bmp")));
  ASSERT_TRUE(maps->LastError().empty()) << maps->LastError();
  ASSERT_EQ(P().PlanMaps.BitmapMapList.size(), 1u);
  EXPECT_EQ(P().PlanMaps.BitmapMapList[0].Folder, "dirprj");
  EXPECT_EQ(Find<QSpinBox>("SNrMapa")->value(), 1);
  EXPECT_TRUE(Find<QCheckBox>("CBMapa")->isChecked());
  EXPECT_TRUE(Find<QCheckBox>("CBUCS2")->isChecked()) << "selecting a map switches the origin on";
  EXPECT_TRUE(maps->Layer().HasPicture());
  EXPECT_EQ(maps->Layer().SourceWidth(), 400);

  // The scan laid over most of the drawing: its lower-left corner and metres per pixel typed.
  const view::TSheetTransform& t = pane->Transform();
  const view::TSheetPoint lowLeft = t.PixelToWorld(40, pane->height() - 40, t.PanX, t.PanY);
  const view::TSheetPoint upRight = t.PixelToWorld(pane->width() - 40, 40, t.PanX, t.PanY);
  const double scale = (upRight.WorldX - lowLeft.WorldX) / 400;
  TypeCell(0, 2, QString::number(lowLeft.WorldX, 'f', 2));
  TypeCell(0, 3, QString::number(lowLeft.WorldY, 'f', 2));
  TypeCell(0, 4, QString::number(scale / 2, 'f', 4));
  QApplication::processEvents();
  EXPECT_NEAR(double(P().PlanMaps.BitmapMapList[0].Cells[2].Value), scale / 2, 1e-3);

  // Two points picked on the plan, the true distance twice the measured one: the scale doubles.
  Find<QCheckBox>("CBKalibracja")->setChecked(true);
  Find<QPushButton>("SBPunkt1")->setChecked(true);
  QTest::mouseClick(pane, Qt::LeftButton, {}, QPoint(100, 200));
  Find<QPushButton>("SBPunkt2")->setChecked(true);
  QTest::mouseClick(pane, Qt::LeftButton, {}, QPoint(300, 200));
  // (The panel has a label of that name too: the list's own.)
  const std::string measured = maps->List()->findChild<QLabel*>("LabelOdl")->text().toStdString();
  ASSERT_FALSE(measured.empty());
  EXPECT_NEAR(std::stod(measured), 200 / t.Zoom * t.BaseHorzScale, 0.01);
  ASSERT_TRUE(Find<QPushButton>("BBOK2")->isEnabled());
  const double before2 = double(P().PlanMaps.BitmapMapList[0].Cells[2].Value);
  Find<QLineEdit>("Edit3")->setText(QString::number(std::stod(measured) * 2, 'f', 2));
  QTest::mouseClick(Find<QPushButton>("BBOK2"), Qt::LeftButton);
  EXPECT_NEAR(double(P().PlanMaps.BitmapMapList[0].Cells[2].Value), before2 * 2, before2 * 0.01);
  EXPECT_TRUE(P().PlanMaps.BitmapMapList[0].Cells[2].Text.empty()) << "a computed scale is no typed text";

  // "Lista" up: the list goes, the map stays under the drawing.
  QTest::mouseClick(Find<QPushButton>("SBMapa"), Qt::LeftButton);
  QApplication::processEvents();
  EXPECT_EQ(maps->List(), nullptr);
  ASSERT_TRUE(WaitUntil([&] { return Inked(kScanInk) > before + 500; }, 3000)) << "the scan is painted";
  qttest::Screenshot(*pane->window(), "plan-bitmap.png");

  // "Mapa" off: the plan without the scan.
  QTest::mouseClick(Find<QCheckBox>("CBMapa"), Qt::LeftButton);
  ASSERT_TRUE(WaitUntil([&] { return Inked(kScanInk) <= before; }, 3000));
}

// The file keeps the chosen scan: a new file has none, and the saved file opened again shows the
// same scan under its number.
TEST_F(PlanMapsTest, TheChosenScanIsShownAgainWhenItsFileOpens) {
  ASSERT_TRUE(OpenPlan());
  ASSERT_TRUE(AddMap(WriteScan("skan.bmp")));
  ASSERT_TRUE(maps->LastError().empty()) << maps->LastError();
  QTest::mouseClick(Find<QPushButton>("SBMapa"), Qt::LeftButton);
  ASSERT_TRUE(WaitUntil([&] { return maps->Layer().HasPicture(); }, 5000)) << maps->LastError();
  quiet.QueueFileAnswer(folder / "ze-skanem.db");
  ASSERT_TRUE(shell::SaveProjectFileAs(0));
  ASSERT_TRUE(shell::NewProjectFile());
  EXPECT_TRUE(P().PlanMaps.BitmapMapList.empty());
  EXPECT_FALSE(Find<QCheckBox>("CBMapa")->isEnabled()) << "no map of either kind";
  ASSERT_TRUE(shell::OpenProjectFile(0, folder / "ze-skanem.db", false));
  ASSERT_EQ(P().PlanMaps.BitmapMapList.size(), 1u);
  EXPECT_EQ(Find<QSpinBox>("SNrMapa")->value(), 1);
  EXPECT_TRUE(Find<QCheckBox>("CBMapa")->isEnabled());
  // The scan is read in the background.
  EXPECT_TRUE(WaitUntil([&] { return maps->Layer().HasPicture(); }, 5000)) << maps->LastError();
  EXPECT_EQ(maps->Layer().SourceWidth(), 400);
  P().SetDataModified(false);
}

// With "Podziel" on, pane 2 paints both maps under the routes as pane 1 does, with its own
// vertical offset: the scan where the plan's placement puts it for pane 2 (its top the placement's
// second top), painted again as soon as it is calibrated; "Mapa" off takes both maps off pane 2.
TEST_F(PlanMapsTest, TheSplitViewsLowerPanePaintsBothMaps) {
  ASSERT_TRUE(OpenPlan());
  pane->window()->resize(1300, 860);
  ASSERT_TRUE(WaitUntil([&] { return pane->height() > 500; }, 3000));
  constexpr QRgb kRed = qRgb(255, 0, 0), kGrey = qRgb(0xC0, 0xC0, 0xC0), kPaper = qRgb(0xF4, 0xEE, 0xD8);
  ASSERT_TRUE(ReadDxfMap(WriteDxfMap("ulice.dxf")));
  Tick(Find<QCheckBox>("CBKolor"));
  auto* second = window->findChild<view::qt::SecondSheetPane*>("PB02");
  ASSERT_NE(second, nullptr);
  Find<QCheckBox>("CBSplitter")->click();
  ASSERT_TRUE(WaitUntil([&] { return second->isVisible() && second->Paintings() > 0; }, 3000));
  // Pane 2 continues the sheet below pane 1, where the drawing ends: dragged down with Shift, it
  // shows what pane 1 shows from 50 px down.
  const double pane2 = pane->Transform().Pane2PanY;
  Move(second, {600, 20});
  Move(second, {601, 20});
  Press(second, {601, 20}, Qt::LeftButton, Qt::ShiftModifier);
  Move(second, {601, 20 + pane->height() - 50}, Qt::LeftButton, Qt::ShiftModifier);
  Release(second, {601, 20 + pane->height() - 50}, Qt::LeftButton);
  ASSERT_DOUBLE_EQ(pane->Transform().Pane2PanY, pane2 + pane->height() - 50);
  ASSERT_TRUE(WaitUntil([&] { return InkedIn(*second, kRed) > 200; }, 3000)) << "the DXF map in pane 2";
  EXPECT_EQ(InkedIn(*second, kPaper), 0);

  // A scan calibrated to end 20 px above pane 2's bottom, 40 px in from its sides.
  ASSERT_TRUE(AddMap(WriteScan("skan.bmp")));
  ASSERT_TRUE(maps->LastError().empty()) << maps->LastError();
  const view::TSheetTransform& t = pane->Transform();
  const view::TSheetPoint lowLeft = t.PixelToWorld(40, second->height() - 20, t.PanX, t.Pane2PanY);
  const view::TSheetPoint lowRight = t.PixelToWorld(second->width() - 40, second->height() - 20, t.PanX, t.Pane2PanY);
  TypeCell(0, 2, QString::number(lowLeft.WorldX, 'f', 3));
  TypeCell(0, 3, QString::number(lowLeft.WorldY, 'f', 3));
  TypeCell(0, 4, QString::number((lowRight.WorldX - lowLeft.WorldX) / 400, 'f', 6));
  QApplication::processEvents();
  // Where the plan places the scan in pane 2, whatever the view became.
  const auto placed = [&] {
    view::TSheetTransform t2 = pane->Transform();
    t2.PanY = t2.Pane2PanY;
    return maps->Layer().Place(t2);
  };
  view::TMapPlacement at = placed();
  ASSERT_TRUE(at.Shown);
  EXPECT_NEAR(at.Top + at.Height, second->height() - 20, 2);
  EXPECT_EQ(at.Top, maps->Layer().Place(pane->Transform()).Top2) << "pane 2's top of the placement";
  ASSERT_TRUE(WaitUntil([&] { return InkedIn(*second, kScanInk) > 300; }, 3000)) << "the scan in pane 2";

  // "Lista" up: the list goes, the scan stays where the placement puts it in pane 2.
  QTest::mouseClick(Find<QPushButton>("SBMapa"), Qt::LeftButton);
  ASSERT_TRUE(WaitUntil([&] { return maps->List() == nullptr && InkedIn(*second, kScanInk) > 300; }, 3000));
  at = placed();
  const QImage lower = second->grab().toImage();
  const int bottom = int(std::lround(at.Top + at.Height)), left = int(std::lround(at.Left));
  ASSERT_TRUE(bottom > 10 && bottom < lower.height() - 10 && left > 10) << at.Top << " " << at.Height << " " << at.Left;
  int inside = 0, below = 0, beside = 0;
  for (int x = left + 5; x < left + 300 && x < lower.width(); ++x) {
    inside += (lower.pixel(x, bottom - 4) | 0xFF000000) == kPaper;
    below += (lower.pixel(x, bottom + 4) | 0xFF000000) == kPaper;
  }
  for (int y = std::max(0, bottom - 100); y < bottom - 4; ++y) beside += (lower.pixel(left - 4, y) | 0xFF000000) == kPaper;
  EXPECT_GT(inside, 150) << "the scan's paper just above its lower edge";
  EXPECT_EQ(below, 0) << "nothing of it below";
  EXPECT_EQ(beside, 0) << "nor left of it";
  // The map group on "BMP" leaves "kolor" off: the DXF map is grey.
  EXPECT_GT(InkedIn(*second, kGrey), 100) << "the DXF map over the scan";
  qttest::Screenshot(*pane->window(), "plan-bitmap-split.png");

  // "Mapa" off: neither map in pane 2.
  QTest::mouseClick(Find<QCheckBox>("CBMapa"), Qt::LeftButton);
  ASSERT_TRUE(WaitUntil([&] { return InkedIn(*second, kScanInk) == 0 && InkedIn(*second, kGrey) == 0; }, 3000));
  P().SetDataModified(false);
}

TEST_F(PlanMapsTest, ADamagedScanLeavesTheMapShownBeforeAndSaysWhy) {
  ASSERT_TRUE(OpenPlan());
  ASSERT_TRUE(AddMap(WriteScan("dobry.bmp")));
  ASSERT_TRUE(maps->Layer().HasPicture());
  // A scan cut short.
  const fs::path damaged = WriteScan("uciety.bmp");
  fs::resize_file(damaged, fs::file_size(damaged) / 2);
  ASSERT_TRUE(AddMap(damaged));
  EXPECT_NE(maps->LastError().find("niepełny"), std::string::npos) << maps->LastError();
  EXPECT_EQ(maps->Layer().Number(), 1) << "the good scan stays";
  EXPECT_TRUE(maps->Layer().HasPicture());
  EXPECT_EQ(Find<QSpinBox>("SNrMapa")->value(), 1) << "and so does its number";
  EXPECT_NE(quiet.HintStripText().find("niepełny"), std::string::npos) << quiet.HintStripText();
  EXPECT_EQ(P().PlanMaps.BitmapMapList.size(), 2u) << "the entry is kept: its file may be mended";
}

TEST_F(PlanMapsTest, DeletingScansKeepsTheDxfMapsDrawing) {
  ASSERT_TRUE(OpenPlan());
  ASSERT_TRUE(AddMap(WriteScan("a.bmp")));
  ASSERT_TRUE(AddMap(WriteScan("b.bmp")));
  ASSERT_TRUE(AddMap(WriteScan("c.bmp")));
  ASSERT_EQ(Find<QSpinBox>("SNrMapa")->value(), 3);
  // A typed scale copied to every row below by Ctrl+PgDn.
  QTableWidget* cells = Find<QTableWidget>("SGridMapa");
  TypeCell(0, 4, "0.5");
  cells->setCurrentCell(0, 4);
  QTest::keyClick(cells, Qt::Key_PageDown, Qt::ControlModifier);
  for (const auto& m : P().PlanMaps.BitmapMapList) EXPECT_EQ(m.Cells[2].Text, "0.5") << m.FileName;
  // A DXF map's drawing in group 0, as its reader leaves it.
  view::TFormView& sheet = const_cast<view::TFormView&>(pane->Sheet());
  ASSERT_FALSE(sheet.DisplayList.empty());
  sheet.DisplayList[0].HighestEntry = 1;
  P().PlanMaps.DxfMapRef = {"dirmap", "podkład.dxf"};
  QTableWidget* grid = Find<QTableWidget>("SGridMapa");
  grid->setCurrentCell(0, 1);  // map 1 of 3 while map 3 is selected
  QTest::mouseClick(Find<QPushButton>("SBUsun2"), Qt::LeftButton);
  EXPECT_EQ(Find<QSpinBox>("SNrMapa")->value(), 2) << "the selected map, one number less";
  ASSERT_TRUE(WaitUntil([&] { return !maps->Layer().Loading(); }, 5000));
  EXPECT_EQ(P().PlanMaps.BitmapMapList[1].FileName, "c.bmp");
  EXPECT_EQ(sheet.DisplayList[0].HighestEntry, 1u) << "the DXF map's drawing stays";
  QTest::mouseClick(Find<QPushButton>("SBUsunAll"), Qt::LeftButton);
  EXPECT_TRUE(P().PlanMaps.BitmapMapList.empty());
  EXPECT_EQ(Find<QSpinBox>("SNrMapa")->value(), 0);
  EXPECT_FALSE(maps->Layer().HasPicture());
  EXPECT_TRUE(Find<QCheckBox>("CBMapa")->isEnabled()) << "the DXF map is still named";
  EXPECT_EQ(sheet.DisplayList[0].HighestEntry, 1u);
  EXPECT_TRUE(Find<QLineEdit>("EditWX")->text().isEmpty()) << "the last scan took the origin with it";
}

TEST_F(PlanMapsTest, TheOriginEditsGiveWholeMetresWithinThirtyTwoBits) {
  ASSERT_TRUE(OpenPlan());
  auto* ucs = Find<QCheckBox>("CBUCS2");
  auto* x = Find<QLineEdit>("EditWX");
  auto* y = Find<QLineEdit>("EditWY");
  ASSERT_TRUE(ucs && x && y);
  EXPECT_FALSE(x->isEnabled());
  QTest::mouseClick(ucs, Qt::LeftButton);
  EXPECT_TRUE(x->isEnabled());
  const view::TFormView& sheet = pane->Sheet();
  struct {
    const char* text;
    double want;
  } cases[] = {
      {"5 500 123,4", 5500123},
      {"-250", -250},
      {"99999999999", 2147483647.0},  // clamped, and said
  };
  for (const auto& c : cases) {
    x->clear();
    QTest::keyClicks(x, c.text);
    EXPECT_EQ(sheet.OriginX, c.want) << c.text;
    EXPECT_EQ(P().PlanMaps.OriginX, int32_t(c.want)) << c.text;
  }
  EXPECT_NE(quiet.HintStripText().find("2147483647"), std::string::npos) << quiet.HintStripText();
  // No number: the origin stays.
  x->setText("777");
  QTest::keyClicks(x, "x");
  EXPECT_EQ(sheet.OriginX, 777);
  EXPECT_TRUE(sheet.EnterPending) << "typed, the plan waits for Enter";
  x->setText("1200");
  QTest::keyClick(x, Qt::Key_Return);
  EXPECT_FALSE(sheet.EnterPending);
  EXPECT_EQ(sheet.OriginX, 1200);
  // Unchecked: the origin 0, the texts kept; checked again: back from the texts.
  QTest::mouseClick(ucs, Qt::LeftButton);
  EXPECT_EQ(sheet.OriginX, 0);
  EXPECT_EQ(x->text(), "1200");
  QTest::mouseClick(ucs, Qt::LeftButton);
  EXPECT_EQ(sheet.OriginX, 1200);
}

// A map as ezdxf writes a drawing by default (its header and tables, the empty blocks of model and
// paper space before the entities), written over what the pane shows at either screen size: "Plik"
// reads it whole, its counts in the filter boxes, its Polish texts whole, and it is painted under
// the routes; "Usuń" takes it off again.
TEST_F(PlanMapsTest, AMapAsEzdxfWritesItByDefaultIsReadAndPainted) {
  ASSERT_TRUE(OpenPlan());
  constexpr QRgb kGrey = qRgb(0xC0, 0xC0, 0xC0);
  const struct {
    int width, height;
    const char* name;
  } sizes[] = {{1280, 1024, "1280x1024"}, {1024, 768, "1024x768"}};
  for (const auto& size : sizes) {
    SCOPED_TRACE(size.name);
    pane->window()->resize(size.width, size.height - 60);
    // The pane settles at its size and view.
    ASSERT_TRUE(qttest::WaitForPaneToSettle(*pane));
    const int greyBefore = Inked(kGrey);
    // 400 entities in 20 columns from 60 px inside the pane's lower left corner to as far inside
    // its right edge.
    const view::TSheetTransform& t = pane->Transform();
    const view::TSheetPoint a = t.PixelToWorld(60, pane->height() - 60, t.PanX, t.PanY);
    const view::TSheetPoint b = t.PixelToWorld(pane->width() - 60, 60, t.PanX, t.PanY);
    const std::string name = std::string("ezdxf-") + size.name + ".dxf";
    const fs::path file = P().ProjectsFolder / name;
    const std::string command = "timeout 120 /usr/bin/python3 '" FIXTURES_DIR "/../map/dxf_map_default.py' '" +
                                file.string() + "' R2000 400 " + std::to_string(a.WorldX) + " " +
                                std::to_string(a.WorldY) + " " + std::to_string((b.WorldX - a.WorldX) / 250) +
                                " > /dev/null 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    ASSERT_TRUE(ReadDxfMap(file));
    EXPECT_EQ(P().PlanMaps.DxfMapRef.FileName, name);
    const struct {
      const char* box;
      const char* caption;
    } boxes[] = {{"CBLine", "linie  (58)"},   {"CBPline", "polilinie  (57)"}, {"CBCircle", "okręgi  (57)"},
                 {"CBArc", "łuki  (57)"},     {"CBPunkty", "punkty  (57)"},   {"CBText", "teksty  (114)"}};
    for (const auto& box : boxes) EXPECT_EQ(Find<QCheckBox>(box.box)->text().toStdString(), box.caption);
    int polish = 0;
    for (const auto& L : pane->Sheet().MapLayerLists)
      for (const auto& text : L.Texts) polish += text.Text == "Zażółć gęślą jaźń";
    EXPECT_EQ(polish, 57);
    ASSERT_TRUE(WaitUntil([&] { return Inked(kGrey) > greyBefore + 2000; }, 3000)) << "the map is painted grey";
    qttest::Screenshot(*pane->window(), std::string("plan-ezdxf-map-") + size.name + ".png");
    quiet.QueueAnswer(ui::TModalAnswer::Yes);
    QTest::mouseClick(Find<QPushButton>("BBMapaOff"), Qt::LeftButton);
    ASSERT_TRUE(pane->Sheet().MapLayerLists.empty());
    ASSERT_TRUE(WaitUntil([&] { return Inked(kGrey) <= greyBefore; }, 3000));
  }
  P().SetDataModified(false);
}

}  // namespace

TEST_F(PlanMapsTest, ADxfMapIsReadUnderTheRoutesWithItsCountsColourAndFilters) {
  ASSERT_TRUE(OpenPlan());
  pane->window()->resize(1300, 860);
  ASSERT_TRUE(WaitUntil([&] { return pane->height() > 500; }, 3000));
  constexpr QRgb kRed = qRgb(255, 0, 0), kGrey = qRgb(0xC0, 0xC0, 0xC0);
  const int greyBefore = Inked(kGrey);
  EXPECT_EQ(Find<QCheckBox>("CBLine")->text(), "linie");
  EXPECT_FALSE(Find<QCheckBox>("CBLine")->isEnabled());

  // The bitmap list open, then "DXF": the list closes and "Plik" asks for a file at once.
  QTest::mouseClick(Find<QRadioButton>("RGMapa1"), Qt::LeftButton);
  QTest::mouseClick(Find<QPushButton>("SBMapa"), Qt::LeftButton);
  ASSERT_NE(maps->List(), nullptr);
  QTest::mouseClick(Find<QRadioButton>("RGMapa0"), Qt::LeftButton);
  EXPECT_EQ(maps->List(), nullptr);
  ASSERT_TRUE(ReadDxfMap(WriteDxfMap("ulice.dxf")));
  EXPECT_EQ(P().PlanMaps.DxfMapRef.Folder, "dirprj");
  EXPECT_EQ(P().PlanMaps.DxfMapRef.FileName, "ulice.dxf");
  EXPECT_TRUE(Find<QLabel>("STView1")->text().endsWith("ulice.dxf   ")) << "the status line names the map";
  // The counts in the boxes; the kinds the map lacks stay bare and disabled.
  const struct {
    const char* box;
    const char* caption;
    bool enabled;
  } boxes[] = {{"CBLine", "linie  (22)", true}, {"CBCircle", "okręgi  (1)", true}, {"CBText", "teksty  (1)", true},
               {"CBArc", "łuki", false},        {"CBMText", "MTEXT", false}};
  for (const auto& b : boxes) {
    SCOPED_TRACE(b.box);
    EXPECT_EQ(Find<QCheckBox>(b.box)->text().toStdString(), b.caption);
    EXPECT_EQ(Find<QCheckBox>(b.box)->isEnabled(), b.enabled);
  }
  EXPECT_FALSE(Find<QCheckBox>("CBElipsy")->isVisible());
  EXPECT_TRUE(Find<QCheckBox>("CBMapa")->isChecked());
  EXPECT_TRUE(Find<QPushButton>("SBFiltr")->isEnabled());

  // Grey under the routes until "kolor" gives the map its own red.
  ASSERT_TRUE(WaitUntil([&] { return Inked(kGrey) > greyBefore + 2000; }, 3000)) << "the map is painted grey";
  EXPECT_EQ(Inked(kRed), 0);
  Tick(Find<QCheckBox>("CBKolor"));
  ASSERT_TRUE(WaitUntil([&] { return Inked(kRed) > 2000; }, 3000));
  qttest::Screenshot(*pane->window(), "plan-over-dxf.png");

  // "Filtry DXF" down with "linie" off: the circle and the text stay, the lines go.
  const int withLines = Inked(kRed);
  QTest::mouseClick(Find<QPushButton>("SBFiltr"), Qt::LeftButton);
  Tick(Find<QCheckBox>("CBLine"));
  ASSERT_TRUE(WaitUntil([&] { return Inked(kRed) < withLines / 2; }, 3000));
  EXPECT_GT(Inked(kRed), 50) << "the circle and the text are still painted";
  // The filters up again: everything back.
  QTest::mouseClick(Find<QPushButton>("SBFiltr"), Qt::LeftButton);
  ASSERT_TRUE(WaitUntil([&] { return Inked(kRed) == withLines; }, 3000));

  // A damaged file leaves the map shown before and says why.
  const fs::path bad = P().ProjectsFolder / "zla.dxf";
  std::ofstream(bad, std::ios::binary) << "0\nSECTION\n2\nENTITIES\n0\nLINE\n8\n0\n10\n1";
  quiet.ClearCalls();
  ASSERT_TRUE(ReadDxfMap(bad));
  EXPECT_TRUE(std::any_of(quiet.Calls().begin(), quiet.Calls().end(),
                          [](const ui::ShellCall& c) { return c.kind == ui::ShellCall::Kind::MessageBox; }))
      << "the failure is said";
  EXPECT_EQ(Inked(kRed), withLines) << "the map shown before stays";
  EXPECT_EQ(P().PlanMaps.DxfMapRef.FileName, "ulice.dxf") << "and stays the project's map";

  // "Raport DXF": what was read and what was left out, in the service report window.
  ASSERT_TRUE(Find<QPushButton>("SBAlert")->isEnabled());
  QString report;
  qttest::OnNextModal([&](QWidget* w) {
    if (auto* memo = w->findChild<QPlainTextEdit*>("Memo1")) report = memo->toPlainText();
    w->close();
  });
  QTest::mouseClick(Find<QPushButton>("SBAlert"), Qt::LeftButton);
  EXPECT_TRUE(report.contains("HATCH (1)")) << report.toStdString();
  EXPECT_TRUE(report.contains("ulice.dxf")) << report.toStdString();

  // The file keeps the map: a new file has none, the saved file opened again reads it.
  const view::TFormView& plan = pane->Sheet();
  quiet.QueueFileAnswer(folder / "z-mapa.db");
  ASSERT_TRUE(shell::SaveProjectFileAs(0));
  ASSERT_TRUE(shell::NewProjectFile());
  EXPECT_TRUE(plan.MapLayerLists.empty());
  EXPECT_EQ(Find<QCheckBox>("CBLine")->text(), "linie");
  ASSERT_TRUE(shell::OpenProjectFile(0, folder / "z-mapa.db", false));
  EXPECT_FALSE(plan.MapLayerLists.empty());
  EXPECT_EQ(Find<QCheckBox>("CBLine")->text(), "linie  (22)");

  // "Usuń": asked first; "Nie" keeps the map, "Tak" takes it off the plan and the file.
  ASSERT_TRUE(Find<QPushButton>("BBMapaOff")->isEnabled());
  quiet.QueueAnswer(ui::TModalAnswer::No);
  QTest::mouseClick(Find<QPushButton>("BBMapaOff"), Qt::LeftButton);
  EXPECT_FALSE(plan.MapLayerLists.empty());
  quiet.QueueAnswer(ui::TModalAnswer::Yes);
  QTest::mouseClick(Find<QPushButton>("BBMapaOff"), Qt::LeftButton);
  EXPECT_TRUE(plan.MapLayerLists.empty());
  EXPECT_TRUE(P().PlanMaps.DxfMapRef.FileName.empty());
  EXPECT_EQ(Find<QLabel>("STView1")->text(), "---   ---");
  EXPECT_EQ(Find<QCheckBox>("CBLine")->text(), "linie");
  EXPECT_FALSE(Find<QPushButton>("BBMapaOff")->isEnabled());
  EXPECT_FALSE(Find<QCheckBox>("CBMapa")->isEnabled()) << "no map of either kind is left";
  ASSERT_TRUE(WaitUntil([&] { return Inked(kRed) == 0; }, 3000));
  P().SetDataModified(false);
}

// A project whose map is read while no plan window is open: the map is under the plan when it
// opens, and the reading's hint about skipped entities is not shown over the other windows.
TEST_F(PlanMapsTest, AMapReadWithTheProjectAndNoPlanShownSaysNothingOfThePlan) {
  ASSERT_TRUE(OpenPlan());
  ASSERT_TRUE(ReadDxfMap(WriteDxfMap("ulice.dxf")));
  quiet.QueueFileAnswer(folder / "z-mapa.db");
  ASSERT_TRUE(shell::SaveProjectFileAs(0));
  P().Hooks.CloseGroupWindows(0);
  ASSERT_TRUE(WaitUntil([&] { return !window->isVisible(); }));
  const view::TFormView& plan = pane->Sheet();
  ASSERT_TRUE(shell::NewProjectFile());
  quiet.ClearCalls();
  ASSERT_TRUE(shell::OpenProjectFile(0, folder / "z-mapa.db", false));
  EXPECT_FALSE(plan.MapLayerLists.empty()) << "the map is read with the project";
  for (const ui::ShellCall& c : quiet.Calls())
    EXPECT_FALSE(c.kind == ui::ShellCall::Kind::ShowHintStrip && c.line1.find("Pominięto") != std::string::npos)
        << c.line1;
  P().SetDataModified(false);
}

// A small map that inserts a block of 3,000 red lines 3,000 times at the middle of the view (the
// work of such a painting is bounded, see the map insert painting tests): read by "Plik", its block
// is painted whole, and the window answers: "Mapa" off takes the map away, on brings it back.
TEST_F(PlanMapsTest, AMapOfOneDenseBlockInsertedManyTimesPaintsAndTheWindowAnswers) {
  ASSERT_TRUE(OpenPlan());
  pane->window()->resize(1300, 860);
  ASSERT_TRUE(WaitUntil([&] { return pane->height() > 500; }, 3000));
  const view::TSheetTransform& t = pane->Transform();
  const view::TSheetPoint a = t.PixelToWorld(60, pane->height() - 60, t.PanX, t.PanY);
  const view::TSheetPoint b = t.PixelToWorld(pane->width() - 60, 60, t.PanX, t.PanY);
  const double w = (b.WorldX - a.WorldX) / 4, h = (b.WorldY - a.WorldY) / 4;
  std::ostringstream dxf;
  dxf.precision(12);
  dxf << "0\nSECTION\n2\nBLOCKS\n0\nBLOCK\n2\nGESTY\n10\n0\n20\n0\n";
  constexpr int n = 3000;
  for (int k = 0; k < n; ++k)
    dxf << "0\nLINE\n8\n0\n62\n1\n10\n0\n20\n" << h * k / n << "\n11\n" << w << "\n21\n" << h * k / n + h / 4 << "\n";
  dxf << "0\nENDBLK\n0\nENDSEC\n0\nSECTION\n2\nENTITIES\n";
  dxf << "0\nLINE\n8\n0\n62\n1\n10\n" << a.WorldX << "\n20\n" << a.WorldY << "\n11\n" << b.WorldX << "\n21\n"
      << b.WorldY << "\n";
  const double x = (a.WorldX + b.WorldX) / 2, y = (a.WorldY + b.WorldY) / 2;
  for (int k = 0; k < n; ++k) dxf << "0\nINSERT\n8\n0\n2\nGESTY\n10\n" << x << "\n20\n" << y << "\n";
  dxf << "0\nENDSEC\n0\nEOF\n";
  const fs::path file = P().ProjectsFolder / "gesty.dxf";
  std::ofstream(file, std::ios::binary) << dxf.str();
  ASSERT_LT(fs::file_size(file), 500'000u);

  ASSERT_TRUE(ReadDxfMap(file));
  Tick(Find<QCheckBox>("CBKolor"));
  constexpr QRgb kRed = qRgb(255, 0, 0);
  ASSERT_TRUE(WaitUntil([&] { return Inked(kRed) > 5000; }, 5000)) << "the block is painted";
  qttest::Screenshot(*pane->window(), "plan-dense-inserts.png");
  QCheckBox* shown = Find<QCheckBox>("CBMapa");
  Tick(shown);
  EXPECT_TRUE(WaitUntil([&] { return Inked(kRed) == 0; }, 3000)) << "the window answers";
  Tick(shown);
  EXPECT_TRUE(WaitUntil([&] { return Inked(kRed) > 5000; }, 3000));
  quiet.QueueAnswer(ui::TModalAnswer::Yes);
  QTest::mouseClick(Find<QPushButton>("BBMapaOff"), Qt::LeftButton);
  P().SetDataModified(false);
}

// A map whose block references name drawings beside it: the drawing that reads joins the map's
// counts and picture; the one that does not is told, and the map is shown without it.
TEST_F(PlanMapsTest, AMapsBlockReferencesBringTheirDrawingsAndABrokenOneIsTold) {
  ASSERT_TRUE(OpenPlan());
  pane->window()->resize(1300, 860);
  ASSERT_TRUE(WaitUntil([&] { return pane->height() > 500; }, 3000));
  WriteDxfMap("ulice.dxf");
  std::ostringstream dxf, junk;
  for (int i = 0; i < 1200; ++i) junk << "x\n";
  std::ofstream(P().ProjectsFolder / "zla.dxf", std::ios::binary) << junk.str();
  for (const char* pair : {"0", "SECTION", "2", "ENTITIES"}) dxf << pair << "\n";
  for (const char* block : {"ulice", "zla"})
    dxf << "0\nINSERT\n100\nAcDbEntity\n8\n0\n100\nAcDbBlockReference\n2\n" << block << "\n10\n0\n20\n0\n";
  dxf << "0\nENDSEC\n0\nEOF\n";
  const fs::path plac = P().ProjectsFolder / "plac.dxf";
  std::ofstream(plac, std::ios::binary) << dxf.str();

  quiet.ClearCalls();
  ASSERT_TRUE(ReadDxfMap(plac));
  EXPECT_EQ(P().PlanMaps.DxfMapRef.FileName, "plac.dxf");
  EXPECT_EQ(Find<QCheckBox>("CBLine")->text(), "linie  (22)") << "the referenced drawing's lines";
  EXPECT_EQ(Find<QCheckBox>("CBInsert")->text(), "bloki") << "the references are not inserts";
  const auto told = std::find_if(quiet.Calls().begin(), quiet.Calls().end(), [](const ui::ShellCall& c) {
    return c.kind == ui::ShellCall::Kind::MessageBox && c.caption.ends_with("zla.dxf");
  });
  ASSERT_NE(told, quiet.Calls().end()) << "the drawing that could not be read is told";
  EXPECT_EQ(told->line1, "Niemożliwe odczytanie pliku DXF.");
  Tick(Find<QCheckBox>("CBKolor"));
  EXPECT_TRUE(WaitUntil([&] { return Inked(qRgb(255, 0, 0)) > 2000; }, 3000)) << "the drawing is painted";
}

namespace {

std::pair<double, double> CalibrationOf(data::Program& p, int map) {
  const data::TRecordMapa& m = p.PlanMaps.BitmapMapList[size_t(map - 1)];
  return {double(m.Cells[view::kCalibrationX].Value), double(m.Cells[view::kCalibrationY].Value)};
}

// "Przesunięcie względem siatki": the 10 cm grid comes on and the plan takes the keys, which move
// the chosen scan, not the view, until the box goes off with "Kalibracja skali mapy" or with the
// list when the editor takes the sheet; "Lista" in turn switches the editor off.
TEST_F(PlanMapsTest, ThePanKeysMoveTheScanAgainstTheGridWhileItsSwitchIsOn) {
  ASSERT_TRUE(OpenPlan());
  for (const qttest::ScreenSize& size : qttest::kScreenSizes) {
    SCOPED_TRACE(size.Name);
    FitTo(*pane, size);
    auto* grid = Find<QCheckBox>("CBSiatka");
    if (grid->isChecked()) Tick(grid);
    ASSERT_FALSE(P().Controls.Checked(ctl::PlanView.CBSiatka));
    ASSERT_TRUE(AddMap(WriteScan("skan.bmp")));
    const int n = Find<QSpinBox>("SNrMapa")->value();
    ASSERT_GE(n, 1);
    ASSERT_NE(maps->List(), nullptr);
    // Laid over the middle of the drawing, a third of the pane wide.
    LayScan(n - 1, {pane->width() / 3, pane->height() * 2 / 3}, pane->width() / 3);
    ASSERT_TRUE(WaitUntil([&] { return Inked(kScanInk) > 300; }, 3000));
    auto* move = maps->List()->findChild<QCheckBox*>("CBPrzesuniecie");
    ASSERT_TRUE(move && move->isVisible());
    const int background = P().Controls.ItemIndex(ctl::PlanView.RGPaint);

    Tick(move);
    EXPECT_TRUE(move->isChecked());
    EXPECT_TRUE(grid->isChecked()) << "the grid the map moves against";
    EXPECT_TRUE(P().Controls.Checked(ctl::PlanView.CBSiatka));
    EXPECT_EQ(quiet.HintStripText(), "Przesuń mapę względem siatki lub wpisz odpowiednie wartości do tabeli.");
    ASSERT_TRUE(WaitUntil([&] { return pane->hasFocus(); }, 3000)) << "the plan takes the keys";
    // The grid coming on may lay the pane out again; measure once it is still.
    qttest::WaitForPaneToSettle(*pane);
    const auto [x0, y0] = CalibrationOf(P(), n);
    const double panX = pane->Transform().PanX, panY = pane->Transform().PanY;
    const view::TMapPlacement before = maps->Layer().Place(pane->Transform());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Right);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Up);
    const auto [x1, y1] = CalibrationOf(P(), n);
    EXPECT_NE(x1, x0) << "the map moved";
    EXPECT_NE(y1, y0);
    // One pan step of 100 pixels each way, as the drawing would have moved.
    const view::TMapPlacement after = maps->Layer().Place(pane->Transform());
    EXPECT_NEAR(std::abs(after.Left - before.Left), 100, 1);
    EXPECT_NEAR(std::abs(after.Top - before.Top), 100, 1);
    EXPECT_EQ(pane->Transform().PanX, panX) << "the view stays";
    EXPECT_EQ(pane->Transform().PanY, panY);
    EXPECT_EQ(P().Controls.ItemIndex(ctl::PlanView.RGPaint), background) << "the keys change no background";
    qttest::Screenshot(*window, std::string("plan-map-moved-") + size.Name + ".png");

    // "Kalibracja skali mapy" unchecked takes the moving along: the keys pan the view again.
    ASSERT_NE(maps->List(), nullptr);
    auto* calibrate = maps->List()->findChild<QCheckBox*>("CBKalibracja");
    Tick(calibrate);
    ASSERT_TRUE(maps->List()->findChild<QWidget*>("GBKalibracja")->isVisible());
    Tick(calibrate);
    EXPECT_FALSE(move->isChecked());
    EXPECT_FALSE(quiet.HintStripShown());
    ASSERT_TRUE(WaitUntil([&] { return pane->hasFocus(); }, 3000));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Right);
    EXPECT_EQ(CalibrationOf(P(), n), std::pair(x1, y1));
    EXPECT_NE(pane->Transform().PanX, panX) << "the view panned";

    // The editor takes the sheet: the box goes off and the list closes.
    Tick(move);
    ASSERT_TRUE(move->isChecked());
    const QPointer<QCheckBox> box = move;
    QTest::mouseClick(Find<QPushButton>("SBVodura"), Qt::LeftButton);
    ASSERT_TRUE(P().Controls.Checked(ctl::PlanView.SBVodura));
    if (box) {
      EXPECT_FALSE(box->isChecked());
    }
    EXPECT_EQ(maps->List(), nullptr);
    QTest::keyClick(pane, Qt::Key_Right);
    EXPECT_EQ(CalibrationOf(P(), n), std::pair(x1, y1));

    // "Lista" is a tool panel of its own: the editor gives way, and the new list's box is off.
    QTest::mouseClick(Find<QPushButton>("SBMapa"), Qt::LeftButton);
    EXPECT_FALSE(P().Controls.Checked(ctl::PlanView.SBVodura));
    EXPECT_FALSE(Find<QPushButton>("SBVodura")->isChecked());
    EXPECT_FALSE(window->findChild<QWidget*>("PanelEdycjaHolder")->isVisible());
    ASSERT_NE(maps->List(), nullptr);
    EXPECT_FALSE(maps->List()->findChild<QCheckBox*>("CBPrzesuniecie")->isChecked());
    QTest::mouseClick(maps->List()->findChild<QPushButton*>("SBUsunAll"), Qt::LeftButton);
  }
  P().SetDataModified(false);
}

// The map list marks the current row ">" and, while the user types into one of its cells, "*";
// the point edit the user is in writes in red, and entering one raises the point buttons.
TEST_F(PlanMapsTest, TheRowBeingTypedAndThePointEditInUseAreMarked) {
  ASSERT_TRUE(OpenPlan());
  for (const qttest::ScreenSize& size : qttest::kScreenSizes) {
    SCOPED_TRACE(size.Name);
    FitTo(*pane, size);
    ASSERT_TRUE(AddMap(WriteScan("a.bmp")));
    ASSERT_TRUE(AddMap(WriteScan("b.bmp")));
    shell::qt::MapListWindow* list = maps->List();
    QTableWidget* cells = &list->Grid();
    auto marker = [&](int row) { return cells->item(row, 0)->text().toStdString(); };
    ASSERT_EQ(cells->currentRow(), 1);
    EXPECT_EQ(marker(1), ">");
    EXPECT_EQ(marker(0), "");
    cells->setFocus();
    QTest::keyClick(cells, Qt::Key_Up);
    EXPECT_EQ(marker(0), ">") << "the marker goes with the current row";
    EXPECT_EQ(marker(1), "");

    // Typing into the scale cell opens its editor: "*" while the user types, ">" once Enter took
    // the value.
    auto startTyping = [&](int row, int column, const char* first) -> QLineEdit* {
      const QRect r = cells->visualRect(cells->model()->index(row, column));
      QTest::mouseClick(cells->viewport(), Qt::LeftButton, {}, r.center());
      if (cells->currentRow() != row || cells->currentColumn() != column) return nullptr;
      QTest::keyClicks(cells, first);
      auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
      return editor && cells->isAncestorOf(editor) ? editor : nullptr;
    };
    QLineEdit* editor = startTyping(0, 4, "0");
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(marker(0), "*");
    EXPECT_EQ(marker(1), "");
    QTest::keyClicks(editor, ".05");
    qttest::Screenshot(*window, std::string("plan-map-list-typing-") + size.Name + ".png");
    QTest::keyClick(editor, Qt::Key_Return);
    QApplication::processEvents();  // the cell takes the value once the key is handled
    EXPECT_EQ(marker(0), ">");
    EXPECT_EQ(P().PlanMaps.BitmapMapList[0].Cells[view::kScale].Text, "0.05");
    // Escape leaves the cell and the marker as they were.
    editor = startTyping(0, 4, "7");
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(marker(0), "*");
    QTest::keyClick(editor, Qt::Key_Escape);
    QApplication::processEvents();
    EXPECT_EQ(marker(0), ">");
    EXPECT_EQ(P().PlanMaps.BitmapMapList[0].Cells[view::kScale].Text, "0.05");

    // Two points picked on the plan; the edits written in red while the user is in them.
    QTest::mouseClick(list->findChild<QCheckBox*>("CBKalibracja"), Qt::LeftButton, {},
                      QPoint(8, list->findChild<QCheckBox*>("CBKalibracja")->height() / 2));
    auto* point1 = list->findChild<QPushButton*>("SBPunkt1");
    auto* point2 = list->findChild<QPushButton*>("SBPunkt2");
    auto* edit2 = list->findChild<QLineEdit*>("Edit2");
    auto* edit3 = list->findChild<QLineEdit*>("Edit3");
    ASSERT_TRUE(point1 && point2 && edit2 && edit3);
    ASSERT_TRUE(point1->isVisible());
    QTest::mouseClick(point1, Qt::LeftButton);
    QTest::mouseClick(pane, Qt::LeftButton, {}, QPoint(pane->width() / 2 - 100, pane->height() - 60));
    QTest::mouseClick(point2, Qt::LeftButton);
    QTest::mouseClick(pane, Qt::LeftButton, {}, QPoint(pane->width() / 2 + 100, pane->height() - 60));
    ASSERT_FALSE(edit2->text().isEmpty());
    ASSERT_FALSE(edit3->text().isEmpty());
    auto ink = [](QLineEdit* e) { return e->palette().color(QPalette::Text).name().toStdString(); };
    QTest::mouseClick(point1, Qt::LeftButton);
    ASSERT_TRUE(point1->isChecked());
    QTest::mouseClick(edit3, Qt::LeftButton);
    EXPECT_EQ(ink(edit3), "#ff0000");
    EXPECT_EQ(ink(edit2), "#000000");
    EXPECT_FALSE(point1->isChecked()) << "the point buttons go up";
    EXPECT_FALSE(point2->isChecked());
    qttest::Screenshot(*window, std::string("plan-map-calibration-") + size.Name + ".png");
    QTest::mouseClick(edit2, Qt::LeftButton);
    EXPECT_EQ(ink(edit2), "#ff0000");
    EXPECT_EQ(ink(edit3), "#000000");
    QTest::mouseClick(point2, Qt::LeftButton);
    EXPECT_TRUE(point2->isChecked());
    EXPECT_EQ(ink(edit2), "#000000") << "left, it writes in black";
    QTest::mouseClick(list->findChild<QPushButton*>("SBUsunAll"), Qt::LeftButton);
    QTest::mouseClick(Find<QPushButton>("SBMapa"), Qt::LeftButton);
    ASSERT_EQ(maps->List(), nullptr);
  }
  P().SetDataModified(false);
}

// "Odśwież" reads the chosen scan from its file again: a file drawn anew shows as it now is; one
// that is gone or damaged leaves the picture shown (the damage told); "Mapa" stays as the user set it.
TEST_F(PlanMapsTest, RedrawReadsTheChosenScanFromItsFileAgain) {
  ASSERT_TRUE(OpenPlan());
  constexpr QRgb kNewInk = qRgb(0xB0, 0x30, 0x90);
  for (const qttest::ScreenSize& size : qttest::kScreenSizes) {
    SCOPED_TRACE(size.Name);
    FitTo(*pane, size);
    const fs::path file = WriteScan(std::string("skan-") + size.Name + ".bmp");
    ASSERT_TRUE(AddMap(file));
    ASSERT_TRUE(maps->LastError().empty()) << maps->LastError();
    const int n = Find<QSpinBox>("SNrMapa")->value();
    // Laid over most of the drawing.
    LayScan(n - 1, {40, pane->height() - 40}, pane->width() - 80);
    QTest::mouseClick(Find<QPushButton>("SBMapa"), Qt::LeftButton);
    ASSERT_EQ(maps->List(), nullptr);
    ASSERT_TRUE(WaitUntil([&] { return Inked(kScanInk) > 500; }, 3000));
    auto* redraw = Find<QPushButton>("SBRedraw");
    auto reloaded = [&](int64_t width) {
      return WaitUntil([&] { return !maps->Layer().Loading() && maps->Layer().SourceWidth() == width; }, 5000);
    };

    // Drawn anew, half as wide in another ink: the plan shows the new drawing, at the scan's scale.
    WriteScan(file.filename().string(), {200, 300}, kNewInk);
    QTest::mouseClick(redraw, Qt::LeftButton);
    ASSERT_TRUE(reloaded(200));
    EXPECT_EQ(Find<QSpinBox>("SNrMapa")->value(), n);
    EXPECT_TRUE(WaitUntil([&] { return Inked(kNewInk) > 300 && Inked(kScanInk) == 0; }, 3000));
    qttest::Screenshot(*window, std::string("plan-map-redrawn-") + size.Name + ".png");

    // "Mapa" off stays off: the scan is read, not shown.
    Tick(Find<QCheckBox>("CBMapa"));
    WriteScan(file.filename().string());
    QTest::mouseClick(redraw, Qt::LeftButton);
    ASSERT_TRUE(reloaded(400));
    EXPECT_FALSE(Find<QCheckBox>("CBMapa")->isChecked());
    EXPECT_TRUE(WaitUntil([&] { return Inked(kScanInk) == 0 && Inked(kNewInk) == 0; }, 3000));
    Tick(Find<QCheckBox>("CBMapa"));
    EXPECT_TRUE(WaitUntil([&] { return Inked(kScanInk) > 500; }, 3000));

    // Damaged: the picture shown stays, and the hint says why.
    WriteScan(file.filename().string(), {200, 300}, kNewInk);
    fs::resize_file(file, fs::file_size(file) / 2);
    QTest::mouseClick(redraw, Qt::LeftButton);
    ASSERT_TRUE(WaitUntil([&] { return !maps->Layer().Loading(); }, 5000));
    EXPECT_NE(quiet.HintStripText().find("niepełny"), std::string::npos) << quiet.HintStripText();
    EXPECT_EQ(maps->Layer().SourceWidth(), 400);
    EXPECT_EQ(Find<QSpinBox>("SNrMapa")->value(), n) << "the scan stays chosen";
    // Gone: the picture shown stays.
    fs::remove(file);
    QTest::mouseClick(redraw, Qt::LeftButton);
    ASSERT_TRUE(WaitUntil([&] { return !maps->Layer().Loading(); }, 5000));
    EXPECT_TRUE(maps->Layer().HasPicture());
    EXPECT_EQ(maps->Layer().SourceWidth(), 400);
    EXPECT_GT(Inked(kScanInk), 500);
  }
  P().SetDataModified(false);
}

}  // namespace
