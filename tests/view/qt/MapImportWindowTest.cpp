// The plan's import of points from a DXF map layer in the started program over the small sample
// network: a map whose gas lines cross every segment of profile 1 is read under the plan,
// "Import" lists the crossings with the chosen layer, OK writes them as terrain points in one
// action that the restore point's undo takes back, utilities are imported with their typed type
// (or one picked from the library or by the grid's Ctrl keys) and deleted again after the
// question; plot boundaries from a map another program wrote come in as utility rows without a
// type; "Import" going down takes the pane's switches and the keyboard; the editor adding nodes is
// caught by a map vertex.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QCheckBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QTest>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "SampleNetworkRun.h"
#include "data/AuxCursorSet.h"
#include "data/ProfileReaders.h"
#include "edit/CurrentProfile.h"
#include "editor/MapImport.h"
#include "data/ControlNames.h"
#include "data/Program.h"
#include "data/RowFields.h"
#include "platform/tables/Cursor.h"
#include "platform/tables/Database.h"
#include "sheets/ObjectTypes.h"
#include "shell/qt/QtTestSupport.h"
#include "shell/sheetwindow/qt/SheetWindow.h"
#include "view/FormView.h"
#include "view/qt/SecondSheetPane.h"
#include "view/qt/SheetPane.h"
#include "platform/ui/ShellServices.h"

namespace {

using qttest::WaitUntil;
namespace fs = std::filesystem;
namespace f = data::field;

struct Node {
  double X = 0, Y = 0;
};

class MapImportWindowTest : public qttest::SampleNetworkRun {
 protected:
  MapImportWindowTest() : SampleNetworkRun("qt-map-import") {}

  bool OpenPlan() {
    pane = OpenSheetPane("SBPlan", 7);
    if (!pane) return false;
    window = &Main().CreateGroupWindow(7);
    window->resize(1500, 900);
    return true;
  }
  template <class T>
  T* Find(const char* name) {
    return window->findChild<T*>(name);
  }
  // Profile 1's nodes in chainage order.
  std::vector<Node> Nodes() {
    tables::Cursor route("fxImportNodes");
    route.SetTable(P().WorkDb(), "Baza3.db");
    route.Open();
    std::vector<Node> out;
    for (route.First(); !route.Eof(); route.Next()) {
      const std::string kind = route.Fields(f::ID).AsString();
      if (route.Fields(f::Kolektor).AsInteger() == 1 && route.Fields(f::Profil).AsInteger() == 0 &&
          route.Fields(f::Trasa).AsInteger() == 0 && (kind == "PZ" || kind == "PW"))
        out.push_back({route.Fields(f::X).AsFloat(), route.Fields(f::Y).AsFloat()});
    }
    return out;
  }
  int Count(const char* table, const char* kind) {
    tables::Cursor c("fxImportCount");
    c.SetTable(P().WorkDb(), table);
    c.Open();
    int n = 0;
    for (c.First(); !c.Eof(); c.Next()) n += c.Fields(f::ID).AsString() == kind;
    return n;
  }
  // Layer "GAZ": a line with levels across the middle of every segment of profile 1; layer
  // "ULICE": a polyline whose first vertex lies 3 m beside the first node.
  fs::path WriteMap(const std::vector<Node>& nodes) {
    std::ostringstream dxf;
    dxf.precision(12);
    auto pair = [&](int code, const auto& value) { dxf << code << "\n" << value << "\n"; };
    pair(0, "SECTION"), pair(2, "TABLES"), pair(0, "TABLE"), pair(2, "LAYER");
    for (const char* layer : {"ULICE", "GAZ"}) pair(0, "LAYER"), pair(2, layer), pair(62, 1), pair(6, "CONTINUOUS");
    pair(0, "ENDTAB"), pair(0, "ENDSEC"), pair(0, "SECTION"), pair(2, "ENTITIES");
    for (size_t i = 1; i < nodes.size(); ++i) {
      const Node &a = nodes[i - 1], &b = nodes[i];
      // At two fifths of the segment: the sample's terrain points stand at the middles.
      const double mx = a.X + (b.X - a.X) * 0.4, my = a.Y + (b.Y - a.Y) * 0.4, len = std::hypot(b.X - a.X, b.Y - a.Y);
      const double nx = -(b.Y - a.Y) / len * 5, ny = (b.X - a.X) / len * 5;
      pair(0, "LINE"), pair(5, 0xA0 + i), pair(8, "GAZ"), pair(62, 2);
      pair(10, mx - nx), pair(20, my - ny), pair(30, 100.0 + double(i));
      pair(11, mx + nx), pair(21, my + ny), pair(31, 100.0 + double(i));
    }
    pair(0, "LWPOLYLINE"), pair(8, "ULICE"), pair(62, 3), pair(90, 2), pair(70, 0);
    pair(10, nodes[0].X + 3), pair(20, nodes[0].Y - 20), pair(10, nodes[0].X + 3), pair(20, nodes[0].Y + 20);
    pair(0, "ENDSEC"), pair(0, "EOF");
    const fs::path path = P().ProjectsFolder / "gaz.dxf";
    std::ofstream(path, std::ios::binary) << dxf.str();
    return path;
  }
  bool ReadMap(const fs::path& file) {
    if (auto* dxf = Find<QRadioButton>("RGMapa0"); dxf && !dxf->isChecked()) QTest::mouseClick(dxf, Qt::LeftButton);
    auto* button = Find<QPushButton>("SBMapa");
    if (!button || !button->isEnabled()) return false;
    quiet.QueueFileAnswer(file);
    QTest::mouseClick(button, Qt::LeftButton);
    QApplication::processEvents();
    return !sheet().MapLayers.empty();
  }
  const view::TFormView& sheet() { return pane->Sheet(); }
  std::string Cell(int row, int column) {
    auto* grid = Find<QTableWidget>("SGrid3");
    return grid && grid->item(row, column) ? grid->item(row, column)->text().toStdString() : "?";
  }
  // How many pixels of each colour a cell of the import grid shows (its edge left out).
  std::map<QRgb, int> CellColours(int row, int column) {
    auto* grid = Find<QTableWidget>("SGrid3");
    const QImage image = grid->viewport()->grab().toImage();
    const QRect r = grid->visualRect(grid->model()->index(row, column)).adjusted(1, 1, -1, -1) & image.rect();
    std::map<QRgb, int> out;
    for (int y = r.top(); y <= r.bottom(); ++y)
      for (int x = r.left(); x <= r.right(); ++x) ++out[image.pixel(x, y) | 0xff000000];
    return out;
  }
  // The bottom pixel row of a cell, where an existing record's line runs.
  std::map<QRgb, int> CellBottom(int row, int column) {
    auto* grid = Find<QTableWidget>("SGrid3");
    const QImage image = grid->viewport()->grab().toImage();
    const QRect r = grid->visualRect(grid->model()->index(row, column));
    std::map<QRgb, int> out;
    for (int x = r.left() + 1; x < r.right(); ++x) ++out[image.pixel(x, r.bottom()) | 0xff000000];
    return out;
  }
  std::string Status() { return Find<QLabel>("STView1")->text().toStdString(); }
  // The fixture map (written by another program) read under the plan.
  bool ReadFixtureMap() {
    const fs::path path = P().ProjectsFolder / "plot-boundaries.dxf";
    fs::copy_file(fs::path(FIXTURES_DIR) / "maps" / "plot-boundaries.dxf", path, fs::copy_options::overwrite_existing);
    return ReadMap(path);
  }
  // A click on a widget's spot as the user gives it.
  static void ClickOn(QWidget* w, QPoint at) { QTest::mouseClick(w, Qt::LeftButton, {}, at); }
  // A check box takes a click on its box, not on the room beside its caption.
  static void ClickBox(QAbstractButton* b) { ClickOn(b, QPoint(8, b->height() / 2)); }
  // The layer named `name` chosen in the layer list by a click on its line.
  bool ChooseLayer(const char* name) {
    auto* layers = Find<QListWidget>("LBox1");
    const auto found = layers->findItems(QString::fromUtf8(name), Qt::MatchExactly);
    if (found.size() != 1) return false;
    layers->scrollToItem(found[0]);
    ClickOn(layers->viewport(), layers->visualItemRect(found[0]).center());
    return layers->currentItem() == found[0];
  }
  // A click on a cell of the crossings' grid.
  void ClickCell(int row, int column) {
    auto* grid = Find<QTableWidget>("SGrid3");
    grid->scrollToItem(grid->item(row, column));
    ClickOn(grid->viewport(), grid->visualItemRect(grid->item(row, column)).center());
  }
  // The objects of profile 1 as "chainage in cm|type".
  std::vector<std::string> Objects() {
    tables::Cursor c("fxImportObjects");
    c.SetTable(P().WorkDb(), "Baza4.db");
    c.Open();
    std::vector<std::string> out;
    for (c.First(); !c.Eof(); c.Next())
      if (c.Fields(f::ID).AsString() == "uzbr")
        out.push_back(std::to_string(std::llround(c.Fields(f::Mb).AsFloat() * 100)) + "|" + c.Fields(f::Typ).AsString());
    std::sort(out.begin(), out.end());
    return out;
  }
  std::vector<std::string> Notices() {
    std::vector<std::string> out;
    for (const ui::ShellCall& c : quiet.Calls())
      if (c.kind == ui::ShellCall::Kind::ShowWaitNotice) out.push_back(c.line2);
    return out;
  }
  void TearDown() override {
    if (run && run->Main()) P().SetDataModified(false);
    SampleNetworkRun::TearDown();
  }

  QWidget* window = nullptr;
  view::qt::SheetPane* pane = nullptr;
};

TEST_F(MapImportWindowTest, TheCrossingsOfALayerAreImportedAsOneActionAndDeletedAfterTheQuestion) {
  ASSERT_TRUE(OpenPlan());
  const std::vector<Node> nodes = Nodes();
  ASSERT_EQ(nodes.size(), 3u);
  ASSERT_TRUE(ReadMap(WriteMap(nodes)));
  ASSERT_EQ(sheet().MapLayers.size(), 2u);

  auto* import = Find<QPushButton>("SBImport");
  ASSERT_TRUE(import && import->isEnabled());
  QTest::mouseClick(import, Qt::LeftButton);
  auto* panel = Find<QWidget>("PanelImport");
  ASSERT_TRUE(panel && panel->isVisible());
  EXPECT_FALSE(P().Controls.Enabled(ctl::PlanView.CBPomiar)) << "measuring is off while importing";
  EXPECT_EQ(Find<QLabel>("Label2")->text().toStdString(), "Punkty terenu istn. z bieżącej warstwy mapy DXF.");
  // The layer "ULICE" crosses nothing; "GAZ" crosses both segments at their middles.
  auto* layers = Find<QListWidget>("LBox1");
  ASSERT_EQ(layers->count(), 2);
  layers->setCurrentRow(0);
  auto* grid = Find<QTableWidget>("SGrid3");
  EXPECT_EQ(grid->rowCount(), 2) << "the vertical line crosses the first segment once";
  layers->setCurrentRow(1);
  ASSERT_EQ(grid->rowCount(), 3);
  EXPECT_EQ(Cell(0, 6), "Ter. istn.");
  EXPECT_EQ(Cell(1, 6), "101.00");
  EXPECT_EQ(Cell(2, 6), "102.00");
  EXPECT_FALSE(Cell(1, 1).empty()) << "to be imported";
  EXPECT_EQ(P().PlanMaps.MapLayerChoice[0], 1);
  qttest::Screenshot(*window, "plan-import.png");

  // Another current profile lists its own crossings (profile 2 meets no gas line), and back.
  data::SelectProfile(2, 0, 0);
  edit::ApplyCurrentProfile(P(), ui::Shell());
  EXPECT_TRUE(WaitUntil([&] { return grid->rowCount() == 1; }, 3000)) << grid->rowCount();
  data::SelectProfile(1, 0, 0);
  edit::ApplyCurrentProfile(P(), ui::Shell());
  EXPECT_TRUE(WaitUntil([&] { return grid->rowCount() == 3; }, 3000)) << grid->rowCount();
  // While the user types into a cell the list stands; the typing over, it follows the profile.
  ClickCell(1, 6);
  QTest::keyClick(grid, Qt::Key_1);
  QWidget* typing = QApplication::focusWidget();
  ASSERT_TRUE(typing && typing != grid && grid->isAncestorOf(typing));
  data::SelectProfile(2, 0, 0);
  edit::ApplyCurrentProfile(P(), ui::Shell());
  QTest::qWait(300);
  EXPECT_EQ(grid->rowCount(), 3) << "not under the user's typing";
  QTest::keyClick(typing, Qt::Key_Return);
  EXPECT_TRUE(WaitUntil([&] { return grid->rowCount() == 1; }, 3000)) << grid->rowCount();
  data::SelectProfile(1, 0, 0);
  edit::ApplyCurrentProfile(P(), ui::Shell());
  ASSERT_TRUE(WaitUntil([&] { return grid->rowCount() == 3; }, 3000)) << grid->rowCount();

  // A restore point, the import, and its undo.
  QTest::mouseClick(Find<QAbstractButton>("SBPunktPrzywr"), Qt::LeftButton);
  const int before = Count("Baza3.db", "punkt");
  QTest::mouseClick(Find<QPushButton>("BBOK2Import"), Qt::LeftButton);
  ASSERT_EQ(Count("Baza3.db", "punkt"), before + 2);
  EXPECT_TRUE(Cell(1, 1).empty()) << "the imported crossings are listed as existing";
  ASSERT_TRUE(WaitUntil([&] { return Find<QAbstractButton>("SBCofnij")->isEnabled(); }, 3000));
  QTest::mouseClick(Find<QAbstractButton>("SBCofnij"), Qt::LeftButton);
  EXPECT_TRUE(WaitUntil([&] { return Count("Baza3.db", "punkt") == before; }, 5000)) << "one undo takes it all back";

  // Utilities: a typed type, OK, then the delete button asks first.
  QTest::mouseClick(Find<QRadioButton>("RGImport2"), Qt::LeftButton);
  EXPECT_EQ(Cell(0, 6), "Typ");
  layers->setCurrentRow(1);
  ASSERT_EQ(grid->rowCount(), 3);
  // The grid's Ctrl keys: a status word, and the type copied to the row below with Ctrl+Down.
  grid->setFocus();
  grid->setCurrentCell(1, 5);
  QTest::keyClick(grid, Qt::Key_L, Qt::ControlModifier);
  EXPECT_EQ(Cell(1, 5), "Likw.");
  grid->item(1, 6)->setText("Gaz");
  grid->setCurrentCell(1, 6);
  QTest::keyClick(grid, Qt::Key_Up, Qt::ControlModifier);
  EXPECT_EQ(grid->currentRow(), 1) << "nothing above the first row";
  QTest::keyClick(grid, Qt::Key_Down, Qt::ControlModifier);
  EXPECT_EQ(Cell(2, 6), "Gaz");
  EXPECT_EQ(grid->currentRow(), 2);
  grid->item(2, 6)->setText("");
  const int objects = Count("Baza4.db", "uzbr");
  QTest::mouseClick(Find<QPushButton>("BBOK2Import"), Qt::LeftButton);
  ASSERT_EQ(Count("Baza4.db", "uzbr"), objects + 1) << "only the row with a type";
  quiet.ClearCalls();
  quiet.QueueAnswer(ui::TModalAnswer::No);
  QTest::mouseClick(Find<QPushButton>("SBKasuj"), Qt::LeftButton);
  EXPECT_EQ(Count("Baza4.db", "uzbr"), objects + 1);
  ASSERT_FALSE(quiet.Calls().empty());
  quiet.QueueAnswer(ui::TModalAnswer::Yes);
  QTest::mouseClick(Find<QPushButton>("SBKasuj"), Qt::LeftButton);
  EXPECT_EQ(Count("Baza4.db", "uzbr"), objects);
  QTest::mouseClick(import, Qt::LeftButton);
  EXPECT_FALSE(panel->isVisible());
  EXPECT_TRUE(P().Controls.Enabled(ctl::PlanView.CBPomiar));
}

constexpr QRgb kWhite = 0xffffffff, kSilver = 0xffc0c0c0, kBlack = 0xff000000;

// The import grid as the user sees it: rows to import white with their empty fields hatched, an
// imported (existing) record's row silver and underlined, the fixed columns silver; the status
// line names the chosen layer, and measuring after the import reads from it.
TEST_F(MapImportWindowTest, TheImportGridShowsWhatIsImportedAndTheStatusNamesTheLayer) {
  ASSERT_TRUE(OpenPlan());
  const std::vector<Node> nodes = Nodes();
  ASSERT_TRUE(ReadMap(WriteMap(nodes)));
  QTest::mouseClick(Find<QPushButton>("SBImport"), Qt::LeftButton);
  QTest::mouseClick(Find<QRadioButton>("RGImport2"), Qt::LeftButton);
  auto* layers = Find<QListWidget>("LBox1");
  layers->setCurrentRow(1);
  EXPECT_EQ(Status(), "Bieżąca warstwa: GAZ (1)   ");
  layers->setCurrentRow(0);
  EXPECT_EQ(Status(), "Bieżąca warstwa: ULICE (0)   ");
  layers->setCurrentRow(1);
  auto* grid = Find<QTableWidget>("SGrid3");
  ASSERT_EQ(grid->rowCount(), 3);
  // The first crossing imported with a type: it becomes an existing record's row.
  grid->item(1, 6)->setText("Gaz");
  QTest::mouseClick(Find<QPushButton>("BBOK2Import"), Qt::LeftButton);
  ASSERT_EQ(grid->rowCount(), 3);
  ASSERT_TRUE(Cell(1, 1).empty());
  ASSERT_FALSE(Cell(2, 1).empty());
  grid->setCurrentCell(2, 6);
  grid->setFocus();
  QApplication::processEvents();

  const auto silverOnly = [&](int row, int column) {
    const auto c = CellColours(row, column);
    return c.size() == 1 && c.count(kSilver);
  };
  const auto hatched = [&](int row, int column) {
    const auto c = CellColours(row, column);
    return c.count(kWhite) && c.count(kSilver) && c.at(kWhite) > c.at(kSilver) && c.at(kSilver) > 10;
  };
  EXPECT_TRUE(hatched(2, 8)) << "an empty marking to import";
  EXPECT_TRUE(hatched(2, 11)) << "an empty size to import";
  EXPECT_FALSE(hatched(2, 2)) << "the chainage is no field";
  EXPECT_TRUE(CellColours(2, 2).count(kSilver));
  EXPECT_TRUE(silverOnly(1, 8)) << "an existing record's empty field is silver, not hatched";
  for (int column : {5, 8, 11}) EXPECT_GT(CellBottom(1, column)[kBlack], 0) << "the line under column " << column;
  EXPECT_EQ(CellBottom(2, 8).count(kBlack), 0u) << "no line under a row to import";
  EXPECT_EQ(CellBottom(1, 4).count(kBlack), 0u) << "the line starts at the status column";
  qttest::Screenshot(*grid, "plan-import-grid.png");

  // Measuring after the import reads from the chosen layer.
  QTest::mouseClick(Find<QPushButton>("SBImport"), Qt::LeftButton);
  auto* measuring = Find<QAbstractButton>("CBPomiar");
  ASSERT_TRUE(measuring->isEnabled());
  QTest::mouseClick(measuring, Qt::LeftButton);
  ASSERT_TRUE(P().Controls.Checked(ctl::PlanView.CBPomiar));
  Move(pane, pane->rect().center());
  Move(pane, pane->rect().center() + QPoint(5, 5));
  EXPECT_EQ(Status().rfind("Odczyt z warstwy:  GAZ   odl.= ", 0), 0u) << Status();
  // The pointer over "Import" names the layer again.
  QEvent enter(QEvent::Enter);
  QApplication::sendEvent(Find<QPushButton>("SBImport"), &enter);
  EXPECT_EQ(Status(), "Bieżąca warstwa: GAZ (1)   ");
}

// "Filtry DXF" going down closes the other tool panels: the import, and the editor.
TEST_F(MapImportWindowTest, OpeningTheFiltersClosesTheOtherToolPanels) {
  ASSERT_TRUE(OpenPlan());
  ASSERT_TRUE(ReadMap(WriteMap(Nodes())));
  auto* import = Find<QPushButton>("SBImport");
  auto* filters = Find<QPushButton>("SBFiltr");
  ASSERT_TRUE(filters && filters->isEnabled());
  QTest::mouseClick(import, Qt::LeftButton);
  ASSERT_TRUE(Find<QWidget>("PanelImport")->isVisible());
  QTest::mouseClick(filters, Qt::LeftButton);
  EXPECT_TRUE(filters->isChecked());
  EXPECT_TRUE(P().Controls.Checked(ctl::PlanView.SBFiltr));
  EXPECT_FALSE(import->isChecked());
  EXPECT_FALSE(Find<QWidget>("PanelImport")->isVisible());
  EXPECT_FALSE(P().Controls.Checked(ctl::PlanView.SBImport));
  EXPECT_TRUE(P().Controls.Enabled(ctl::PlanView.CBPomiar)) << "the import's switch-off ran";

  // The filters go up again by their own button; the editor then closes when they go down.
  QTest::mouseClick(filters, Qt::LeftButton);
  EXPECT_FALSE(filters->isChecked());
  EXPECT_FALSE(P().Controls.Checked(ctl::PlanView.SBFiltr));
  auto* vodura = Find<QPushButton>("SBVodura");
  QTest::mouseClick(vodura, Qt::LeftButton);
  ASSERT_TRUE(WaitUntil([&] { return Find<QWidget>("PanelEdycja")->isVisible(); }));
  QTest::mouseClick(filters, Qt::LeftButton);
  EXPECT_FALSE(vodura->isChecked());
  EXPECT_TRUE(WaitUntil([&] { return !Find<QWidget>("PanelEdycja")->isVisible(); }));
  EXPECT_TRUE(filters->isChecked());

  // Another tool going down ("Import") releases the filters.
  QTest::mouseClick(import, Qt::LeftButton);
  EXPECT_TRUE(Find<QWidget>("PanelImport")->isVisible());
  EXPECT_FALSE(filters->isChecked());
  EXPECT_FALSE(P().Controls.Checked(ctl::PlanView.SBFiltr));
}

// The editor adding route nodes on the plan is caught by a map vertex 8 px from the click (the node
// stands on the vertex) and not by one 25 px away in x (the node stands where the user clicked).
TEST_F(MapImportWindowTest, ANodeAddedNearAMapVertexStandsOnIt) {
  ASSERT_TRUE(OpenPlan());
  const std::vector<Node> nodes = Nodes();
  ASSERT_EQ(nodes.size(), 3u);
  ASSERT_TRUE(ReadMap(WriteMap(nodes)));
  if (auto* map = Find<QAbstractButton>("CBMapa"); map && !map->isChecked()) QTest::mouseClick(map, Qt::LeftButton);
  ASSERT_TRUE(P().Controls.Checked(ctl::PlanView.CBMapa));
  auto* vodura = Find<QPushButton>("SBVodura");
  ASSERT_TRUE(vodura && vodura->isEnabled());
  QTest::mouseClick(vodura, Qt::LeftButton);
  ASSERT_TRUE(WaitUntil([&] { return Find<QWidget>("PanelEdycja") && Find<QWidget>("PanelEdycja")->isVisible(); }));
  QTest::mouseClick(Find<QPushButton>("SBDodaj"), Qt::LeftButton);
  if (auto* rounding = Find<QAbstractButton>("CBZaokr"); rounding && rounding->isChecked())
    QTest::mouseClick(rounding, Qt::LeftButton, {}, QPoint(8, rounding->height() / 2));
  // The pane settles at its size once the panel took its room.
  QSize last;
  int still = 0;
  WaitUntil([&] {
    QTest::qWait(20);
    still = pane->size() == last ? still + 1 : 0;
    last = pane->size();
    return still >= 5;
  });
  auto pixel = [&](double x, double y) {
    const view::TSheetTransform& t = pane->PointerTransform();
    return QPoint(view::ToPixel(t.SheetToPixelX(t.ListToSheetX(x))), view::ToPixel(t.SheetToPixelY(t.ListToSheetY(y), t.PanY)));
  };
  // The polyline's upper vertex, 20 m beside the first node.
  const Node vertex{nodes[0].X + 3, nodes[0].Y + 20};
  // Zoomed in at the vertex by the wheel: the snap needs more than 2 px a metre.
  for (int i = 0; i < 12 && pixel(vertex.X + 1, vertex.Y).x() - pixel(vertex.X, vertex.Y).x() < 6; ++i) {
    const QPoint at = pixel(vertex.X, vertex.Y);
    QWheelEvent wheel(QPointF(at), pane->mapToGlobal(QPointF(at)), QPoint(), QPoint(0, 120), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(pane, &wheel);
    QApplication::processEvents();
  }
  ASSERT_GE(pixel(vertex.X + 1, vertex.Y).x() - pixel(vertex.X, vertex.Y).x(), 6);
  ASSERT_TRUE(pane->rect().contains(pixel(vertex.X, vertex.Y) + QPoint(25, 8)));
  auto add = [&](QPoint at) {
    Move(pane, at - QPoint(3, 2));
    Move(pane, at);
    Press(pane, at, Qt::LeftButton);
    Release(pane, at, Qt::LeftButton);
    auto* entry = Find<QLineEdit>("Edit_1");
    entry->setFocus();
    entry->clear();
    QTest::keyClick(entry, Qt::Key_Return);
    return Nodes();
  };
  const std::vector<Node> caught = add(pixel(vertex.X, vertex.Y) + QPoint(8, 8));
  ASSERT_EQ(caught.size(), 4u);
  EXPECT_NEAR(caught.back().X, vertex.X, 1e-6);
  EXPECT_NEAR(caught.back().Y, vertex.Y, 1e-6);
  const std::vector<Node> free = add(pixel(vertex.X, vertex.Y) + QPoint(25, 0));
  ASSERT_EQ(free.size(), 5u);
  EXPECT_GT(std::abs(free.back().X - vertex.X), 0.5) << "a vertex 25 px away caught the click";
  qttest::Screenshot(*window, "plan-snap.png");
}

// The fourth kind on a map another program wrote: the boundary lines of layer "GRANICE_DZIALEK"
// crossing profile 1 are listed by chainage with nothing past the distance, come in only with
// "wszystkie znalezione obiekty" as utility rows without a type in one action under the wait notice,
// are not written twice, and their button refreshes without deleting or asking. The same crossings
// as terrain points show the terrain import's notice.
TEST_F(MapImportWindowTest, PlotBoundariesOfAMapLayerComeInAsUtilityRowsWithoutAType) {
  ASSERT_TRUE(OpenPlan());
  window->resize(1024, 768);
  ASSERT_TRUE(ReadFixtureMap());
  auto* import = Find<QPushButton>("SBImport");
  ClickOn(import, import->rect().center());
  ASSERT_TRUE(Find<QWidget>("PanelImport")->isVisible());
  auto* kind = Find<QRadioButton>("RGImport3");
  ASSERT_NE(kind, nullptr);
  EXPECT_EQ(kind->text().toStdString(), "&Granice działek");
  ClickOn(kind, QPoint(8, kind->height() / 2));
  ASSERT_TRUE(kind->isChecked());
  EXPECT_EQ(P().Controls.ItemIndex(editor::kImportKindSwitch), 3);
  EXPECT_EQ(Find<QLabel>("Label2")->text().toStdString(), "Granice działek z bieżącej warstwy mapy DXF.");
  EXPECT_EQ(Find<QPushButton>("SBKasuj")->text().toStdString(), "Odświeżenie informacji o granicach działek");
  EXPECT_FALSE(Find<QWidget>("PanelB2")->isVisible()) << "the library is the utilities'";
  EXPECT_FALSE(Find<QWidget>("RGZakres0")->isEnabled()) << "the terrain filters are off";
  EXPECT_FALSE(Find<QWidget>("CBOdstep")->isEnabled());

  // The building's layer lists its own crossings; the boundaries' layer is kept for this kind.
  ASSERT_TRUE(ChooseLayer("BUDYNKI"));
  auto* grid = Find<QTableWidget>("SGrid3");
  EXPECT_EQ(grid->rowCount(), 3);
  ASSERT_TRUE(ChooseLayer("GRANICE_DZIALEK"));
  ASSERT_EQ(grid->rowCount(), 4);
  const int layer = Find<QListWidget>("LBox1")->currentRow();
  EXPECT_EQ(P().PlanMaps.MapLayerChoice[3], layer);
  const struct {
    const char *mb, *node, *odl;
  } crossings[] = {{"8.00", "W1", "8.00"}, {"26.10", "W2", "6.10"}, {"32.59", "W2", "12.59"}};
  for (int r = 1; r <= 3; ++r) {
    EXPECT_EQ(Cell(r, 2), crossings[r - 1].mb);
    EXPECT_EQ(Cell(r, 3), crossings[r - 1].node);
    EXPECT_EQ(Cell(r, 4), crossings[r - 1].odl);
    EXPECT_FALSE(Cell(r, 1).empty()) << "to be imported";
    for (int c = 5; c < 12; ++c) EXPECT_EQ(Cell(r, c), "") << r << "/" << c;
  }
  for (int c = 5; c < 12; ++c) EXPECT_EQ(Cell(0, c), "") << "no header past the distance";
  QApplication::processEvents();
  qttest::Screenshot(*window, "plan-import-plot-boundaries.png");

  // Without "wszystkie znalezione obiekty" nothing comes in: the rows carry no type.
  const std::vector<std::string> before = Objects();
  auto* ok = Find<QPushButton>("BBOK2Import");
  ClickOn(ok, ok->rect().center());
  EXPECT_EQ(Objects(), before);
  EXPECT_EQ(quiet.HintStripText(),
            "Polecenie obejmuje tylko obiekty z wypełnionym polem Typ (jeszcze nie wstawione do arkusza danych).");

  auto* all = Find<QCheckBox>("CBOK3");
  ClickBox(all);
  ASSERT_TRUE(all->isChecked());
  EXPECT_EQ(quiet.HintStripText(),
            "Polecenie OK obejmuje wszystkie znalezione obiekty (jeszcze nie wstawione do arkusza danych).");
  quiet.ClearCalls();
  const uint64_t commits = P().WorkDb().Commits();
  ClickOn(ok, ok->rect().center());
  std::vector<std::string> want = before;
  for (const char* mb : {"800|", "2610|", "3259|"}) want.push_back(mb);
  std::sort(want.begin(), want.end());
  EXPECT_EQ(Objects(), want) << "three utility rows without a type";
  EXPECT_EQ(P().WorkDb().Commits(), commits + 1) << "one action";
  const std::vector<std::string> notices = Notices();
  EXPECT_NE(std::find(notices.begin(), notices.end(), "Aktualizacja danych"), notices.end());
  EXPECT_FALSE(quiet.WaitNoticeShown());
  for (int r = 1; r <= 3; ++r) EXPECT_TRUE(Cell(r, 1).empty()) << "listed as existing: " << Cell(r, 2);
  QApplication::processEvents();
  qttest::Screenshot(*grid, "plan-import-plot-boundaries-imported.png");

  // A second OK writes nothing; the refresh deletes nothing and asks nothing.
  ClickOn(ok, ok->rect().center());
  EXPECT_EQ(Objects(), want);
  quiet.ClearCalls();
  auto* refresh = Find<QPushButton>("SBKasuj");
  ClickOn(refresh, refresh->rect().center());
  EXPECT_EQ(Objects(), want);
  for (const ui::ShellCall& c : quiet.Calls()) EXPECT_NE(c.kind, ui::ShellCall::Kind::AskYesNo) << c.line1;
  EXPECT_EQ(grid->rowCount(), 4) << "listed again";
  EXPECT_EQ(Find<QPushButton>("SBKasuj")->text().toStdString(), "Odświeżenie informacji o granicach działek");

  // The same crossings as existing terrain points, every one found: the terrain import's notice.
  ClickOn(Find<QRadioButton>("RGImport0"), QPoint(8, Find<QRadioButton>("RGImport0")->height() / 2));
  ASSERT_TRUE(ChooseLayer("GRANICE_DZIALEK"));
  ASSERT_EQ(grid->rowCount(), 4);
  ASSERT_TRUE(all->isChecked());
  const int points = Count("Baza3.db", "punkt");
  quiet.ClearCalls();
  ClickOn(ok, ok->rect().center());
  EXPECT_EQ(Count("Baza3.db", "punkt"), points + 3);
  const std::vector<std::string> terrain = Notices();
  const auto importing = std::find(terrain.begin(), terrain.end(), "Import punktów terenu");
  ASSERT_NE(importing, terrain.end()) << ::testing::PrintToString(terrain);
  EXPECT_NE(std::find(importing, terrain.end(), "Aktualizacja danych"), terrain.end()) << "after the import";
  EXPECT_FALSE(quiet.WaitNoticeShown());
}

// "Biblioteka" of the utilities: a type picked from its menu lands in the current row of the
// crossings' grid, and OK imports the row with it.
TEST_F(MapImportWindowTest, ATypePickedFromTheLibraryLandsInTheCurrentRow) {
  ASSERT_TRUE(OpenPlan());
  window->resize(1280, 1024);
  ASSERT_TRUE(ReadFixtureMap());
  auto* import = Find<QPushButton>("SBImport");
  ClickOn(import, import->rect().center());
  auto* kind = Find<QRadioButton>("RGImport2");
  ClickOn(kind, QPoint(8, kind->height() / 2));
  ASSERT_TRUE(ChooseLayer("GRANICE_DZIALEK"));
  auto* grid = Find<QTableWidget>("SGrid3");
  ASSERT_EQ(grid->rowCount(), 4);
  auto* library = Find<QPushButton>("SBBiblioteka2");
  ASSERT_TRUE(library && library->isVisible() && library->isEnabled());
  ClickCell(2, 6);
  ASSERT_EQ(grid->currentRow(), 2);
  ClickOn(library, library->rect().center());
  auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
  ASSERT_NE(menu, nullptr) << "the picker is open";
  EXPECT_EQ(menu->objectName(), "UzbrMenu");
  qttest::Screenshot(*Find<QWidget>("PanelImport")->window(), "plan-import-library.png");
  qttest::Screenshot(*menu, "plan-import-library-menu.png");
  // "&Gazociąg", then "&Niskoprężny", by their keys.
  QTest::keyClick(menu, Qt::Key_G);
  auto* sub = qobject_cast<QMenu*>(QApplication::activePopupWidget());
  ASSERT_TRUE(sub && sub != menu);
  QTest::keyClick(sub, Qt::Key_N);
  EXPECT_TRUE(WaitUntil([&] { return !QApplication::activePopupWidget(); }, 2000));
  const std::string typ(sheets::ObjectTypeRow(sheets::TypeFamily::Utility, 6).Typ);
  const std::string rodz(sheets::ObjectTypeKind(sheets::TypeFamily::Utility, 6, 1));
  EXPECT_EQ(Cell(2, 6), typ);
  EXPECT_EQ(Cell(2, 7), rodz);
  EXPECT_EQ(Cell(1, 6), "") << "only the current row";
  const std::vector<std::string> before = Objects();
  auto* ok = Find<QPushButton>("BBOK2Import");
  ClickOn(ok, ok->rect().center());
  std::vector<std::string> want = before;
  want.push_back("2610|" + typ);
  std::sort(want.begin(), want.end());
  EXPECT_EQ(Objects(), want);
}

// The crossings' grid's Ctrl keys of the utilities: in the type column a letter picks the type
// (its kind the type's first), in the kind column a letter of that type's kinds picks the kind, each
// into the current row only; a letter the column does not know, the status column and the terrain
// kinds' level columns change nothing. OK imports the row with what the keys chose.
TEST_F(MapImportWindowTest, TheGridsTypeAndKindKeysFillTheCurrentUtilityRow) {
  ASSERT_TRUE(OpenPlan());
  ASSERT_TRUE(ReadFixtureMap());
  auto* import = Find<QPushButton>("SBImport");
  ClickOn(import, import->rect().center());
  auto* utilities = Find<QRadioButton>("RGImport2");
  ClickBox(utilities);
  ASSERT_TRUE(ChooseLayer("GRANICE_DZIALEK"));
  auto* grid = Find<QTableWidget>("SGrid3");
  ASSERT_EQ(grid->rowCount(), 4);
  using sheets::TypeFamily;
  const std::string gas(sheets::ObjectTypeRow(TypeFamily::Utility, 6).Typ);
  const std::string first(sheets::ObjectTypeKind(TypeFamily::Utility, 6, 0));
  const std::string low(sheets::ObjectTypeKind(TypeFamily::Utility, 6, 1));
  const struct {
    int column;
    Qt::Key key;
    std::string type, kind;
  } cases[] = {
      {6, Qt::Key_G, gas, first},  // "Gazociąg"
      {7, Qt::Key_N, gas, low},    // its "Niskoprężny"
      {7, Qt::Key_D, gas, low},    // no kind of gas lines
      {5, Qt::Key_G, gas, low},    // the status column takes status words only
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.column);
    ClickCell(2, c.column);
    ASSERT_EQ(grid->currentRow(), 2);
    QTest::keyClick(grid, c.key, Qt::ControlModifier);
    EXPECT_EQ(Cell(2, 6), c.type);
    EXPECT_EQ(Cell(2, 7), c.kind);
    EXPECT_EQ(Cell(1, 6), "") << "only the current row";
    EXPECT_EQ(Cell(3, 7), "");
  }
  qttest::Screenshot(*Find<QWidget>("PanelImport"), "plan-import-type-keys.png");
  const std::vector<std::string> before = Objects();
  auto* ok = Find<QPushButton>("BBOK2Import");
  ClickOn(ok, ok->rect().center());
  std::vector<std::string> want = before;
  want.push_back("2610|" + gas);
  std::sort(want.begin(), want.end());
  EXPECT_EQ(Objects(), want);

  // The terrain points' level column: the key picks nothing.
  ClickBox(Find<QRadioButton>("RGImport0"));
  ASSERT_TRUE(ChooseLayer("GRANICE_DZIALEK"));
  ASSERT_EQ(Cell(0, 6), "Ter. istn.");
  ASSERT_GE(grid->rowCount(), 2);
  const std::string level = Cell(1, 6);
  ClickCell(1, 6);
  QTest::keyClick(grid, Qt::Key_G, Qt::ControlModifier);
  EXPECT_EQ(Cell(1, 6), level);
  EXPECT_EQ(Cell(1, 7), "");
}

// "Import" going down takes the pane as the editor does: the zoom rectangle's switch comes up (and
// stays usable), the route shows, the split view closes, measuring goes off and is held; "kolor" is
// held, so the map is painted grey but for the layer being imported; the crossings' grid takes the
// keyboard, also after another kind is chosen. Going up gives "kolor" and measuring back.
TEST_F(MapImportWindowTest, TheImportGoingDownTakesThePaneAndTheKeyboard) {
  ASSERT_TRUE(OpenPlan());
  ASSERT_TRUE(ReadMap(WriteMap(Nodes())));
  auto* sheetWindow = window->findChild<shell::qt::SheetWindow*>();
  ASSERT_NE(sheetWindow, nullptr);
  QWidget& lower = sheetWindow->SecondPane();
  // The gas lines' yellow (the layer imported is the other, "ULICE").
  constexpr QRgb kYellow = qRgb(255, 255, 0);
  const auto yellow = [&] {
    const QImage image = pane->grab().toImage();
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
      for (int x = 0; x < image.width(); ++x) n += (image.pixel(x, y) | 0xff000000) == kYellow;
    return n;
  };
  for (const qttest::ScreenSize& size : qttest::kScreenSizes) {
    SCOPED_TRACE(size.Name);
    ASSERT_TRUE(qttest::ShowPaneAt(*pane, size));
    auto* colour = Find<QCheckBox>("CBKolor");
    if (!colour->isChecked()) ClickBox(colour);
    ASSERT_TRUE(WaitUntil([&] { return yellow() > 20; }, 3000)) << "the map in its colours";
    // The switches as the user left them.
    for (const char* name : {"CBZoom", "CBSplitter", "CBPomiar"})
      if (!Find<QCheckBox>(name)->isChecked()) ClickBox(Find<QCheckBox>(name));
    if (Find<QCheckBox>("CBTrasa")->isChecked()) ClickBox(Find<QCheckBox>("CBTrasa"));
    ASSERT_TRUE(lower.isVisible());

    auto* import = Find<QPushButton>("SBImport");
    ClickOn(import, import->rect().center());
    ASSERT_TRUE(Find<QWidget>("PanelImport")->isVisible());
    EXPECT_FALSE(Find<QCheckBox>("CBZoom")->isChecked());
    EXPECT_TRUE(Find<QCheckBox>("CBZoom")->isEnabled());
    EXPECT_TRUE(Find<QCheckBox>("CBTrasa")->isChecked());
    EXPECT_TRUE(P().Controls.Checked(ctl::PlanView.CBTrasa));
    EXPECT_FALSE(Find<QCheckBox>("CBSplitter")->isChecked());
    EXPECT_FALSE(lower.isVisible());
    EXPECT_FALSE(Find<QCheckBox>("CBPomiar")->isChecked());
    EXPECT_FALSE(Find<QCheckBox>("CBPomiar")->isEnabled());
    EXPECT_FALSE(colour->isEnabled());
    EXPECT_TRUE(colour->isChecked());
    EXPECT_TRUE(WaitUntil([&] { return yellow() == 0; }, 3000)) << "the map grey";
    auto* grid = Find<QTableWidget>("SGrid3");
    EXPECT_TRUE(grid->hasFocus());
    qttest::Screenshot(*window, std::string("plan-import-down-") + size.Name + ".png");
    ClickBox(Find<QRadioButton>("RGImport2"));
    EXPECT_TRUE(grid->hasFocus()) << "another kind: the grid again";

    ClickOn(import, import->rect().center());
    ASSERT_FALSE(Find<QWidget>("PanelImport")->isVisible());
    EXPECT_TRUE(colour->isEnabled());
    EXPECT_TRUE(WaitUntil([&] { return yellow() > 20; }, 3000)) << "the map in its colours again";
    EXPECT_TRUE(Find<QCheckBox>("CBPomiar")->isEnabled());
    EXPECT_FALSE(Find<QCheckBox>("CBPomiar")->isChecked());
    ClickBox(Find<QRadioButton>("RGImport0"));
  }
}

}  // namespace
