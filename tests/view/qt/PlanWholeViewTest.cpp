// The plan's whole view on a started program over the small sample network (its routes within
// 120 m of the origin), at 1280 x 1024 and 1024 x 768: a DXF map on the national grid, thousands of
// kilometres from the routes, leaves "Całość" marking both where they lie instead of an empty
// sheet, with a scan and the origin it switches on too, until "Usuń" brings the routes back
// whole; a refused map leaves the view, the origin and the status line as they were; a file whose
// kept view shows none of its drawing opens on the whole drawing; the map list's "Dodaj" and, with
// the editor on, the whole drawing stand right of the panel menu laid over the sheet.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QTest>

#include <algorithm>
#include <array>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "SampleNetworkRun.h"
#include "shell/FileCommands.h"
#include "shell/sheetwindow/qt/PlanMapControls.h"
#include "shell/sheetwindow/qt/SheetWindow.h"
#include "view/FormView.h"
#include "map/qt/MapPictureLayer.h"

namespace {

using qttest::WaitUntil;
namespace fs = std::filesystem;

constexpr QRgb kWhite = qRgb(255, 255, 255);

class PlanWholeViewTest : public qttest::SampleNetworkRun {
 protected:
  PlanWholeViewTest() : SampleNetworkRun("qt-plan-whole") {}

  bool OpenPlan() {
    pane = OpenSheetPane("SBPlan", 7);
    if (!pane) return false;
    window = &Main().CreateGroupWindow(7);
    auto* sheet = window->findChild<QWidget*>("PanelAll");
    maps = sheet ? static_cast<shell::qt::SheetWindow*>(sheet)->Maps() : nullptr;
    return maps != nullptr;
  }
  template <class T>
  T* Find(const char* name) {
    return window->findChild<T*>(name);
  }
  // The window at a screen's size; the pane settled at its size and view.
  void Resize(QSize screen) {
    pane->window()->resize(screen.width(), screen.height() - 60);
    Settle();
  }
  void Settle() { ASSERT_TRUE(qttest::WaitForPaneToSettle(*pane)); }
  // A click where a control is painted: the pointer goes to the widget the window shows there.
  void ClickWhereShown(QWidget* control) {
    ASSERT_NE(control, nullptr);
    ASSERT_TRUE(control->isVisible()) << control->objectName().toStdString();
    // The top panel scrolls sideways in a narrow window: scrolled to the control first.
    for (QWidget* w = control->parentWidget(); w; w = w->parentWidget())
      if (auto* scroller = qobject_cast<QScrollArea*>(w)) {
        scroller->ensureWidgetVisible(control);
        QApplication::processEvents();
      }
    const QPoint at = control->mapTo(window, control->rect().center());
    QWidget* shown = window->childAt(at);
    ASSERT_EQ(shown, control) << control->objectName().toStdString() << " lies under "
                              << (shown ? shown->objectName().toStdString() : std::string("nothing"));
    QTest::mouseClick(shown, Qt::LeftButton, {}, shown->mapFrom(window, at));
    QApplication::processEvents();
  }
  // "Całość": from "Sterowanie", as the user reaches it.
  void Whole() {
    if (!Find<QPushButton>("BBProfilAll")->isVisible()) ClickWhereShown(Find<QPushButton>("SBSterowanie"));
    ClickWhereShown(Find<QPushButton>("BBProfilAll"));
    Settle();
  }
  // A DXF map of a 300 x 200 m street grid with its lower left corner at (x, y).
  fs::path WriteGrid(const std::string& name, double x, double y) {
    std::vector<std::array<double, 4>> lines;
    for (int i = 0; i <= 10; ++i) {
      lines.push_back({x + i * 30, y, x + i * 30, y + 200});
      lines.push_back({x, y + i * 20, x + 300, y + i * 20});
    }
    return WriteLines(name, lines);
  }
  fs::path WriteLines(const std::string& name, const std::vector<std::array<double, 4>>& lines) {
    std::ostringstream dxf;
    dxf.precision(12);
    dxf << "0\nSECTION\n2\nENTITIES\n";
    for (const auto& [x1, y1, x2, y2] : lines)
      dxf << "0\nLINE\n8\n0\n62\n1\n10\n" << x1 << "\n20\n" << y1 << "\n11\n" << x2 << "\n21\n" << y2 << "\n";
    dxf << "0\nENDSEC\n0\nEOF\n";
    const fs::path path = P().ProjectsFolder / name;
    std::ofstream(path, std::ios::binary) << dxf.str();
    return path;
  }
  // "Plik" with "DXF" chosen, the file given to its dialog.
  void ReadDxfMap(const fs::path& file) {
    if (auto* dxf = Find<QRadioButton>("RGMapa0"); !dxf->isChecked()) ClickWhereShown(dxf);
    auto* button = Find<QPushButton>("SBMapa");
    ASSERT_EQ(button->text(), "Plik");
    quiet.QueueFileAnswer(file);
    ClickWhereShown(button);
    ASSERT_FALSE(button->isChecked());
  }
  fs::path WriteScan(const std::string& name) {
    QImage scan(400, 300, QImage::Format_RGB32);
    scan.fill(qRgb(0xF4, 0xEE, 0xD8));
    const fs::path path = P().ProjectsFolder / name;
    scan.save(QString::fromStdString(path.string()));
    return path;
  }
  // "Lista" down with "BMP" chosen, and a scan added through "Dodaj" clicked where it is shown.
  void AddScan(const fs::path& file) {
    if (auto* bmp = Find<QRadioButton>("RGMapa1"); !bmp->isChecked()) ClickWhereShown(bmp);
    auto* list = Find<QPushButton>("SBMapa");
    if (!list->isChecked()) ClickWhereShown(list);
    ASSERT_NE(maps->List(), nullptr);
    quiet.QueueFileAnswer(file);
    ClickWhereShown(Find<QPushButton>("SBWczytaj2"));
    ASSERT_TRUE(WaitUntil([&] { return !maps->Layer().Loading(); }, 5000));
  }
  // The pane as shown, with what is drawn over its picture.
  QImage Shown() { return pane->grab().toImage().convertToFormat(QImage::Format_RGB32); }
  // Pixels of `colour` within `radius` of `at`.
  static int Near(const QImage& image, QPoint at, int radius, QRgb colour) {
    int n = 0;
    for (int y = std::max(0, at.y() - radius); y <= std::min(image.height() - 1, at.y() + radius); ++y)
      for (int x = std::max(0, at.x() - radius); x <= std::min(image.width() - 1, at.x() + radius); ++x)
        n += (image.pixel(x, y) | 0xFF000000) == colour;
    return n;
  }
  // Where the pane shows a world point, held inside the pane as far as a mark stands from its edge.
  QPoint MarkAt(double x, double y) {
    const view::TSheetTransform& t = pane->Transform();
    const double px = t.SheetToPixelX(t.ListToSheetX(x)), py = t.SheetToPixelY(t.ListToSheetY(y), t.PanY);
    return QPoint(int(std::clamp(px, 7.0, pane->width() - 8.0)), int(std::clamp(py, 7.0, pane->height() - 8.0)));
  }
  // Pixels of the picture (without the marks) that are not the white sheet.
  int Ink(const QImage& picture, int fromX, int toX, int toY = 1 << 20) {
    int n = 0;
    for (int y = 0; y < std::min(picture.height(), toY); ++y)
      for (int x = std::max(0, fromX); x < std::min(picture.width(), toX); ++x) n += (picture.pixel(x, y) | 0xFF000000) != kWhite;
    return n;
  }

  QWidget* window = nullptr;
  view::qt::SheetPane* pane = nullptr;
  shell::qt::PlanMapControls* maps = nullptr;
};

const struct {
  QSize size;
  const char* name;
} kScreens[] = {{{1280, 1024}, "1280x1024"}, {{1024, 768}, "1024x768"}};

TEST_F(PlanWholeViewTest, AMapFarFromTheRoutesIsMarkedInTheWholeDrawingAndARefusedMapChangesNothing) {
  ASSERT_TRUE(OpenPlan());
  Resize(kScreens[0].size);
  // A street grid on the national grid, 5,500 km and 6,500 km from the routes.
  constexpr double kMapX = 5500000, kMapY = 6500000;
  ReadDxfMap(WriteGrid("daleko.dxf", kMapX, kMapY));
  ASSERT_FALSE(pane->Sheet().MapLayerLists.empty()) << "the map is read";
  for (const auto& screen : kScreens) {
    SCOPED_TRACE(screen.name);
    Resize(screen.size);
    Whole();
    // Both too small to see at this scale: each is marked where it lies.
    const QImage shown = Shown();
    EXPECT_GT(Near(shown, MarkAt(kMapX + 150, kMapY + 100), 9, view::qt::kSmallPartColour), 20) << "the map";
    EXPECT_GT(Near(shown, MarkAt(56, 7.5), 9, view::qt::kSmallPartColour), 20) << "the routes";
    qttest::Screenshot(*pane->window(), std::string("plan-whole-far-map-") + screen.name + ".png");
  }

  // A map refused for its area: the view, the origin edits and the status line stay as they were.
  const view::TSheetTransform before = pane->Transform();
  const QString x = Find<QLineEdit>("EditWX")->text(), y = Find<QLineEdit>("EditWY")->text();
  const QString status = Find<QLabel>("STView1")->text();
  ASSERT_TRUE(status.contains("daleko.dxf")) << status.toStdString();
  quiet.ClearCalls();
  ReadDxfMap(WriteLines("za-duza.dxf", {{0, 0, 1, 1}, {40000, 40000, 40001, 40001}}));
  EXPECT_TRUE(std::any_of(quiet.Calls().begin(), quiet.Calls().end(),
                          [](const ui::ShellCall& c) { return c.kind == ui::ShellCall::Kind::MessageBox; }))
      << "the refusal is said";
  EXPECT_EQ(P().PlanMaps.DxfMapRef.FileName, "daleko.dxf");
  const view::TSheetTransform& after = pane->Transform();
  EXPECT_EQ(after.PanX, before.PanX);
  EXPECT_EQ(after.PanY, before.PanY);
  EXPECT_EQ(after.Zoom, before.Zoom);
  EXPECT_EQ(Find<QLineEdit>("EditWX")->text(), x);
  EXPECT_EQ(Find<QLineEdit>("EditWY")->text(), y);
  EXPECT_EQ(Find<QLabel>("STView1")->text(), status) << "the status line names the map shown";

  // A scan switches the origin on at the map's corner; the whole drawing still marks both.
  AddScan(WriteScan("skan.bmp"));
  ASSERT_TRUE(Find<QCheckBox>("CBUCS2")->isChecked());
  EXPECT_EQ(pane->Sheet().OriginX, kMapX);
  ClickWhereShown(Find<QPushButton>("SBMapa"));  // the list up
  Whole();
  {
    const QImage shown = Shown();
    EXPECT_GT(Near(shown, MarkAt(kMapX + 150, kMapY + 100), 9, view::qt::kSmallPartColour), 20) << "the map";
    EXPECT_GT(Near(shown, MarkAt(56, 7.5), 9, view::qt::kSmallPartColour), 20) << "the routes";
    qttest::Screenshot(*pane->window(), "plan-whole-far-map-origin.png");
  }

  // "Usuń" with "DXF": the routes fill the whole view again, unmarked.
  ClickWhereShown(Find<QRadioButton>("RGMapa0"));
  quiet.QueueAnswer(ui::TModalAnswer::Yes);
  ClickWhereShown(Find<QPushButton>("BBMapaOff"));
  Whole();
  const QImage shown = Shown();
  EXPECT_EQ(Near(shown, QPoint(shown.width() / 2, shown.height() / 2), 10000, view::qt::kSmallPartColour), 0);
  EXPECT_GT(Ink(pane->Picture(), 0, pane->width()), 500) << "the routes are drawn";
  qttest::Screenshot(*pane->window(), "plan-whole-map-removed.png");
  P().SetDataModified(false);
}

// A file saved with the plan moved away from its drawing (its kept view shows none of it) opens
// on the whole drawing, in an open window and in one opened after the file.
TEST_F(PlanWholeViewTest, AFileWhoseKeptViewShowsNoneOfTheDrawingOpensOnTheWholeDrawing) {
  ASSERT_TRUE(OpenPlan());
  Resize(kScreens[1].size);
  const int whole = Ink(pane->Picture(), 0, pane->width());
  ASSERT_GT(whole, 500);
  pane->setFocus();
  for (int i = 0; i < 40; ++i) QTest::keyClick(pane, Qt::Key_Right);
  Settle();
  ASSERT_EQ(Ink(pane->Picture(), 0, pane->width()), 0) << "the view is off the drawing";
  quiet.QueueFileAnswer(folder / "odsuniety.db");
  ASSERT_TRUE(shell::SaveProjectFileAs(0));

  for (const bool open : {true, false}) {
    SCOPED_TRACE(open ? "window open" : "window opened after the file");
    ASSERT_TRUE(shell::NewProjectFile());
    if (!open) {
      P().Hooks.CloseGroupWindows(0);
      ASSERT_TRUE(WaitUntil([&] { return !window->isVisible(); }));
    }
    ASSERT_TRUE(shell::OpenProjectFile(0, folder / "odsuniety.db", false));
    ASSERT_TRUE(OpenPlan());
    Resize(kScreens[1].size);
    EXPECT_GT(Ink(pane->Picture(), 0, pane->width()), whole / 2) << "the drawing is shown";
    qttest::Screenshot(*pane->window(), std::string("plan-opened-on-whole-") + (open ? "open" : "reopened") + ".png");
  }
  P().SetDataModified(false);
}

// The panel menu ("Dane", "Konfiguracja", "Sterowanie") lies over the sheet's left side: the map
// list opens right of it, so that "Dodaj" is clicked where it is shown; with "Vodura" on, "Całość"
// fits the whole drawing right of it, so that no node lies under it.
TEST_F(PlanWholeViewTest, TheMapListAndTheWholeDrawingStandRightOfThePanelMenu) {
  ASSERT_TRUE(OpenPlan());
  auto* side = Find<QWidget>("PanelSide");
  ASSERT_NE(side, nullptr);
  for (const auto& screen : kScreens) {
    SCOPED_TRACE(screen.name);
    Resize(screen.size);
    AddScan(WriteScan(std::string("skan-") + screen.name + ".bmp"));
    EXPECT_TRUE(maps->LastError().empty()) << maps->LastError();
    EXPECT_EQ(P().PlanMaps.BitmapMapList.size(), 1u);
    qttest::Screenshot(*pane->window(), std::string("plan-map-list-") + screen.name + ".png");
    // The scans go again, and the origin marker with them.
    ClickWhereShown(Find<QPushButton>("SBUsunAll"));
    ASSERT_TRUE(P().PlanMaps.BitmapMapList.empty());
    ClickWhereShown(Find<QPushButton>("SBMapa"));  // the list up
    ASSERT_EQ(maps->List(), nullptr);

    auto* vodura = Find<QPushButton>("SBVodura");
    ClickWhereShown(vodura);
    ASSERT_TRUE(WaitUntil([&] { return Find<QWidget>("PanelEdycjaHolder") && Find<QWidget>("PanelEdycjaHolder")->isVisible(); }, 3000));
    Settle();
    Whole();
    // What shows of the panel (its holder may cut it at the sheet's foot), in the pane's pixels.
    QWidget* window = pane->window();
    const QRect shown = side->visibleRegion().boundingRect().translated(side->mapTo(window, QPoint(0, 0)));
    const QPoint paneAt = pane->mapTo(window, QPoint(0, 0));
    const int covered = shown.right() + 1 - paneAt.x();
    ASSERT_GT(covered, 20) << "the panel lies over the pane";
    const QImage picture = pane->Picture().convertToFormat(QImage::Format_RGB32);
    EXPECT_EQ(Ink(picture, 0, covered - 1, shown.bottom() - paneAt.y()), 0) << "nothing drawn under the panel";
    EXPECT_GT(Ink(picture, covered, picture.width()), 200) << "the drawing right of it";
    qttest::Screenshot(*pane->window(), std::string("plan-editor-whole-") + screen.name + ".png");
    ClickWhereShown(vodura);
    ASSERT_TRUE(WaitUntil([&] { return !Find<QWidget>("PanelEdycjaHolder")->isVisible(); }, 3000));
  }
  P().SetDataModified(false);
}

}  // namespace
