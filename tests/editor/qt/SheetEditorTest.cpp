// The on-sheet editor in the started program over the small sample network: "Vodura" shows the
// editor's panel, a click places a route node and Enter, the OK button or the held button writes
// it, a typed value that is no number is refused with a hint, Escape leaves without writing, and
// a restore point's undo takes a confirmation back. The library buttons open the table's picker,
// whose choice lands in the placement grid or the picked record, and the placement grids' Ctrl
// keys write statuses and types. With the panel shown the window keeps its size inside the screen
// and the picks follow the nodes where the pane paints them, at 1280 x 1024 and 1024 x 768.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QImage>
#include <QAction>
#include <QLabel>
#include <QLineF>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QShortcut>
#include <QTableWidget>
#include <QTest>
#include <QWheelEvent>
#include <QScreen>
#include <QScrollBar>
#include <QScrollArea>
#include <QProcess>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "compute/Wells.h"
#include "data/AuxCursorSet.h"
#include "data/ControlNames.h"
#include "data/MainCursorSet.h"
#include "data/Program.h"
#include "data/RowFields.h"
#include "editor/EditorPanel.h"
#include "editor/EntryWrites.h"
#include "platform/tables/Cursor.h"
#include "platform/tables/Database.h"
#include "sheets/ObjectTypes.h"
#include "shell/CompleteFileOpen.h"
#include "shell/FileCommands.h"
#include "shell/sheetwindow/qt/SheetWindow.h"
#include "view/qt/SheetPane.h"
#include "view/qt/SampleNetworkRun.h"

namespace {

using qttest::WaitUntil;

// Every text a sheet's display list draws.
std::set<std::string> ListTexts(const cad::TDisplayList& list) {
  std::set<std::string> out;
  for (const auto& group : list)
    for (const auto& entry : group.Entries)
      for (const auto& layer : entry.Layers)
        for (int i = 0; i < layer.TextCount && i < int(layer.Texts.size()); ++i) out.insert(layer.Texts[i].Text);
  return out;
}
namespace f = data::field;

// The colour of the square that marks the record a change acts on.
constexpr QRgb kMarkerColour = 0xff0000ff;

// The centre of the pixels of `colour` in the picture; (-1, -1) when there are none.
QPoint CentreOf(const QImage& image, QRgb colour) {
  long sx = 0, sy = 0, n = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x)
      if ((image.pixel(x, y) | 0xff000000) == colour) {
        sx += x;
        sy += y;
        ++n;
      }
  return n ? QPoint(int(sx / n), int(sy / n)) : QPoint(-1, -1);
}

struct Node {
  std::string Name;
  double Mb = 0, X = 0, Y = 0;
};

class SheetEditorTest : public qttest::SampleNetworkRun {
 protected:
  SheetEditorTest() : SampleNetworkRun("qt-sheet-editor") {}
  // The sample as a user meets it after opening its file: the opening's checks link the segments
  // (the node names objects take from them), so that a saved and reopened file compares alike.
  void SetUp() override {
    SampleNetworkRun::SetUp();
    if (HasFatalFailure()) return;
    shell::RunFileDiagnostics(0);
    P().SetDataModified(false);
  }

  // The window opened by its group button, with "Vodura" down; at `size`, or where and as large
  // as the program places it when `size` is empty.
  view::qt::SheetPane* OpenEditor(const char* button, int number, QSize size = QSize(1400, 800)) {
    auto* b = Main().findChild<QPushButton*>(button);
    if (!b) return nullptr;
    QTest::mouseClick(b, Qt::LeftButton);
    QWidget& w = Main().CreateGroupWindow(number);
    if (!WaitUntil([&] { return w.isVisible(); }, 3000)) return nullptr;
    if (!size.isEmpty()) w.resize(size);
    auto* pane = w.findChild<view::qt::SheetPane*>("PB01");
    if (!pane || !WaitUntil([&] { return pane->Paintings() > 0; }, 3000)) return nullptr;
    auto* vodura = w.findChild<QPushButton*>("SBVodura");
    if (!vodura || !vodura->isEnabled()) return nullptr;
    QTest::mouseClick(vodura, Qt::LeftButton);
    if (!WaitUntil([&] { return Panel(*pane) && Panel(*pane)->isVisible(); }, 3000)) return nullptr;
    // The panel took its room: the pane settles at its new size (later on a loaded machine), else
    // the pixels computed here would point elsewhere once the layout lands.
    Settle(*pane);
    return pane;
  }
  // The pane keeps one size for five turns of the event loop: its layout has landed.
  static void Settle(view::qt::SheetPane& pane) {
    QSize last;
    int still = 0;
    WaitUntil(
        [&] {
          QTest::qWait(20);
          still = pane.size() == last ? still + 1 : 0;
          last = pane.size();
          return still >= 5;
        },
        3000);
  }
  static QWidget* Panel(view::qt::SheetPane& pane) { return pane.window()->findChild<QWidget*>("PanelEdycja"); }
  template <class W>
  static W* Child(view::qt::SheetPane& pane, const char* name) {
    return pane.window()->findChild<W*>(name);
  }
  static void ClickButton(view::qt::SheetPane& pane, const char* name) {
    auto* b = Child<QAbstractButton>(pane, name);
    ASSERT_NE(b, nullptr) << name;
    // A radio button takes a click on its mark or caption, not on the room beside a short caption.
    const bool radio = b->inherits("QRadioButton");
    QTest::mouseClick(b, Qt::LeftButton, {}, radio ? QPoint(8, b->height() / 2) : b->rect().center());
  }
  // A radio button takes a click on its circle or caption, not on the room beside them.
  static void ClickRadio(view::qt::SheetPane& pane, const char* name) {
    auto* b = Child<QAbstractButton>(pane, name);
    ASSERT_NE(b, nullptr) << name;
    QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(8, b->height() / 2));
    EXPECT_TRUE(b->isChecked()) << name;
  }
  // The pixel of a plan world point, or of a profile chainage and level.
  static QPoint Pixel(view::qt::SheetPane& pane, double x, double y) {
    const view::TSheetTransform& t = pane.PointerTransform();
    const double sx = t.Plan ? t.ListToSheetX(x) : t.SheetXOfChainage(x);
    const double sy = t.Plan ? t.ListToSheetY(y) : t.SheetYOfLevel(y);
    return QPoint(view::ToPixel(t.SheetToPixelX(sx)), view::ToPixel(t.SheetToPixelY(sy, t.PanY)));
  }
  // How far a click can land from the place it aims at on a plan: the aim is rounded to a whole
  // pixel and the release reads the pointer once more a pixel right and down (the feedback follows
  // the released position), so within a pixel and a half; never tighter than half a metre.
  static double PlanClickReach(view::qt::SheetPane& pane) {
    const int px = std::abs(Pixel(pane, 100, 0).x() - Pixel(pane, 0, 0).x());
    return px > 0 ? std::max(0.5, 1.6 * 100.0 / px) : 0.5;
  }
  // The pointer moved onto `at` as the user moves it (from a pixel beside it).
  static void HoverAt(view::qt::SheetPane& pane, QPoint at) {
    Move(&pane, at - QPoint(3, 2));
    Move(&pane, at);
  }
  // The wheel turned over W2 until the first collector (W1 to W3) spans a third of the pane.
  void ZoomOntoTheFirstCollector(view::qt::SheetPane& pane) {
    const std::vector<Node> nodes = Nodes();
    ASSERT_EQ(nodes.size(), 3u);
    for (int i = 0; i < 60; ++i) {
      const QPoint w1 = Pixel(pane, nodes[0].X, nodes[0].Y), w3 = Pixel(pane, nodes[2].X, nodes[2].Y);
      if (w3.x() - w1.x() > pane.width() / 3 || w1.y() - w3.y() > pane.height() / 3) break;
      const QPoint aim = Pixel(pane, nodes[1].X, nodes[1].Y);
      QTest::mouseMove(&pane, aim);
      QWheelEvent e(QPointF(aim), pane.mapToGlobal(QPointF(aim)), QPoint(), QPoint(0, 120), Qt::NoButton,
                    Qt::NoModifier, Qt::NoScrollPhase, true);
      QApplication::sendEvent(&pane, &e);
    }
    QTest::qWait(100);
  }
  // The nodes of profile 1 in chainage order, read from the work table.
  std::vector<Node> Nodes() {
    tables::Cursor route("fxEditorRoute");
    route.SetTable(P().WorkDb(), "Baza3.db");
    route.Open();
    std::vector<Node> out;
    for (route.First(); !route.Eof(); route.Next()) {
      const std::string kind = route.Fields(f::ID).AsString();
      if (route.Fields(f::Kolektor).AsInteger() != 1 || route.Fields(f::Profil).AsInteger() != 0 ||
          route.Fields(f::Trasa).AsInteger() != 0 || (kind != "PZ" && kind != "PW"))
        continue;
      out.push_back({route.Fields(f::Pkt).AsString(), route.Fields(f::Mb).AsFloat(), route.Fields(f::X).AsFloat(),
                     route.Fields(f::Y).AsFloat()});
    }
    return out;
  }
  static std::string Cell(view::qt::SheetPane& pane, const char* grid, int column) {
    auto* g = Child<QTableWidget>(pane, grid);
    return g && g->item(1, column) ? g->item(1, column)->text().toStdString() : std::string("?");
  }
  // Every row of a work table, each field as text: what a saved file must give back.
  std::vector<std::string> TableRows(const char* table) {
    tables::Cursor c("fxEditorDump");
    c.SetTable(P().WorkDb(), table);
    c.Open();
    std::vector<std::string> out;
    for (c.First(); !c.Eof(); c.Next()) {
      std::string row;
      for (int i = 0; i < c.FieldCount(); ++i) row += c.Fields(i).AsString() + "|";
      out.push_back(row);
    }
    return out;
  }
  // What a file keeps of the route and objects: kind, name, chainage, levels (the row numbers and
  // the derived values are given anew on opening).
  std::vector<std::string> KeptRows(const char* table) {
    tables::Cursor c("fxEditorKept");
    c.SetTable(P().WorkDb(), table);
    c.Open();
    std::vector<std::string> out;
    for (c.First(); !c.Eof(); c.Next())
      out.push_back(c.Fields(f::ID).AsString() + "|" + c.Fields(f::Pkt).AsString() + "|" +
                    std::to_string(std::llround(c.Fields(f::Mb).AsFloat() * 100)) + "|" + c.Fields(f::RC1).AsString() +
                    "|" + c.Fields(f::RC2).AsString() + "|" + c.Fields(f::Typ).AsString());
    return out;
  }
  // Save As and opening the saved file give the same route and objects back (a row added in the
  // session comes back in its key's place).
  void ExpectSavedAndReopened(const char* name) {
    auto sorted = [this](const char* table) {
      std::vector<std::string> rows = KeptRows(table);
      std::sort(rows.begin(), rows.end());
      return rows;
    };
    const std::vector<std::string> route = sorted("Baza3.db"), objects = sorted("Baza4.db");
    const auto file = folder / name;
    quiet.QueueFileAnswer(file);
    ASSERT_TRUE(shell::SaveProjectFileAs(0));
    ASSERT_TRUE(shell::OpenProjectFile(0, file, false));
    EXPECT_EQ(sorted("Baza3.db"), route);
    EXPECT_EQ(sorted("Baza4.db"), objects);
  }
  // The route sheet's cursor on the row named `name` of profile 1 (a node or a terrain point).
  tables::Cursor& SheetRow(const std::string& name) {
    tables::Cursor& route = *&P().DM->Trasa;
    route.Refresh();
    for (route.First(); !route.Eof(); route.Next())
      if (route.Fields(f::Pkt).AsString() == name) return route;
    ADD_FAILURE() << "no row " << name;
    return route;
  }
  // The boxes shown since the last ClearCalls, as "caption|line1".
  std::vector<std::string> Boxes() {
    std::vector<std::string> out;
    for (const auto& c : quiet.Calls())
      if (c.kind == ui::ShellCall::Kind::MessageBox) out.push_back(c.caption + "|" + c.line1);
    return out;
  }
  // A click on the pane: hover, press, release.
  static void ClickAt(view::qt::SheetPane& pane, QPoint at) {
    HoverAt(pane, at);
    Press(&pane, at, Qt::LeftButton);
    Release(&pane, at, Qt::LeftButton);
  }
  // Enter in the entry field with `typed` in it.
  static void EnterTyped(view::qt::SheetPane& pane, const char* typed) {
    auto* entry = Child<QLineEdit>(pane, "Edit_1");
    entry->setFocus();
    entry->setText(QString::fromUtf8(typed));
    entry->setModified(true);
    QTest::keyClick(entry, Qt::Key_Return);
  }
  void TearDown() override {
    if (run && run->Main()) P().SetDataModified(false);
    SampleNetworkRun::TearDown();
  }
};

// The placement grid's row 1 as the user sees it after a click: the placement values bold navy on
// silver, the empty fields hatched white, "Rzędna z ekranu" blanking the level columns.
TEST_F(SheetEditorTest, ThePlacementGridPaintsItsFixedColumnsAndHatchesItsEmptyFields) {
  view::qt::SheetPane* pane = OpenEditor("SBPlan", 7);
  ASSERT_NE(pane, nullptr);
  ClickButton(*pane, "SBDodaj");
  const QPoint at = Pixel(*pane, 45, 15);
  HoverAt(*pane, at);
  Press(pane, at, Qt::LeftButton);
  Release(pane, at, Qt::LeftButton);
  auto* grid = Child<QTableWidget>(*pane, "SGrid1");
  ASSERT_TRUE(grid && grid->isVisible());
  ASSERT_FALSE(Cell(*pane, "SGrid1", 1).empty());
  QApplication::processEvents();
  // The grid is narrower than its columns: each is scrolled into sight first.
  const auto colours = [&](int column) {
    grid->scrollTo(grid->model()->index(1, column));
    QApplication::processEvents();
    const QImage image = grid->viewport()->grab().toImage();
    const QRect r = grid->visualRect(grid->model()->index(1, column)).adjusted(1, 1, -1, -1) & image.rect();
    std::map<QRgb, int> out;
    for (int y = r.top(); y <= r.bottom(); ++y)
      for (int x = r.left(); x <= r.right(); ++x) ++out[image.pixel(x, y) | 0xff000000];
    return out;
  };
  constexpr QRgb kWhite = 0xffffffff, kSilver = 0xffc0c0c0, kNavy = 0xff000080;
  const auto placed = colours(1);
  EXPECT_GT(placed.count(kSilver) ? placed.at(kSilver) : 0, 0) << "the X on silver";
  EXPECT_TRUE(placed.count(kNavy)) << "written in navy";
  EXPECT_FALSE(placed.count(kWhite));
  int hatched = 0;
  for (int column = 3; column <= 8; ++column) {
    if (!Cell(*pane, "SGrid1", column).empty()) continue;
    const auto c = colours(column);
    EXPECT_TRUE(c.count(kWhite) && c.count(kSilver) && c.at(kWhite) > c.at(kSilver)) << "empty field " << column;
    ++hatched;
  }
  EXPECT_GT(hatched, 0) << "some field is empty after a click";
  grid->scrollTo(grid->model()->index(1, 8));
  QApplication::processEvents();
  qttest::Screenshot(*grid, "editor-grid.png");

  // "Rzędna z ekranu": the terrain levels come from the pointer and show silver without text.
  auto* fromScreen = Child<QAbstractButton>(*pane, "CBRzedna");
  if (fromScreen && fromScreen->isVisible() && fromScreen->isEnabled()) {
    if (!fromScreen->isChecked()) QTest::mouseClick(fromScreen, Qt::LeftButton);
    QApplication::processEvents();
    const auto level = colours(4);
    EXPECT_EQ(level.size(), 1u) << "silver only";
    EXPECT_TRUE(level.count(kSilver));
  }
  P().SetDataModified(false);
}

TEST_F(SheetEditorTest, APlanClickAndEnterAddsARouteNodeWhichUndoTakesBack) {
  view::qt::SheetPane* pane = OpenEditor("SBPlan", 7);
  ASSERT_NE(pane, nullptr);
  EXPECT_TRUE(P().Controls.Checked(ctl::PlanView.SBVodura));
  EXPECT_TRUE(P().Controls.Checked(ctl::PlanView.CBPomiar)) << "measuring goes with the editor";
  EXPECT_FALSE(P().Controls.Enabled(ctl::PlanView.CBSplitter));
  ClickButton(*pane, "SBDodaj");
  EXPECT_TRUE(Child<QWidget>(*pane, "SGrid1")->isVisible());
  EXPECT_TRUE(Child<QWidget>(*pane, "LabelAzymut")->isVisible());

  // A restore point before the edit.
  ClickButton(*pane, "SBPunktPrzywr");

  const std::vector<Node> before = Nodes();
  ASSERT_EQ(before.size(), 3u);
  const QPoint at = Pixel(*pane, 45, 15);
  const double reach = PlanClickReach(*pane);
  HoverAt(*pane, at);
  EXPECT_EQ(Child<QLabel>(*pane, "LabelInfo")->text().toStdString(), "Dostawienie nowego punktu na końcu trasy");
  Press(pane, at, Qt::LeftButton);
  Release(pane, at, Qt::LeftButton);
  auto* ok = Child<QPushButton>(*pane, "BBOK1");
  EXPECT_TRUE(ok->isEnabled());
  EXPECT_NEAR(std::stod(Cell(*pane, "SGrid1", 1)), 45, reach) << "the grid shows the clicked X";
  EXPECT_NEAR(std::stod(Cell(*pane, "SGrid1", 2)), 15, reach);
  // Released early: nothing is written until the user confirms.
  QTest::qWait(1200);
  EXPECT_EQ(Nodes().size(), before.size());
  qttest::Screenshot(*pane->window(), "editor-panel.png");

  auto* entry = Child<QLineEdit>(*pane, "Edit_1");
  entry->setFocus();
  QTest::keyClick(entry, Qt::Key_Return);
  std::vector<Node> after = Nodes();
  ASSERT_EQ(after.size(), before.size() + 1) << "Enter added the node";
  EXPECT_NEAR(after.back().X, 45, reach);
  EXPECT_NEAR(after.back().Y, 15, reach);
  EXPECT_GT(after.back().Mb, before.back().Mb + 10) << "the chainage was computed";
  EXPECT_TRUE(P().File.DataModified);
  // Enter again, with nothing placed since: no second node (none at 0, 0).
  QTest::keyClick(entry, Qt::Key_Return);
  EXPECT_EQ(Nodes().size(), after.size());

  // Undo takes the confirmation back whole.
  ASSERT_TRUE(WaitUntil([&] { return Child<QAbstractButton>(*pane, "SBCofnij")->isEnabled(); }, 3000));
  ClickButton(*pane, "SBCofnij");
  EXPECT_TRUE(WaitUntil([&] { return Nodes().size() == before.size(); }, 5000));
}

TEST_F(SheetEditorTest, ATypedDistanceIsReadStrictlyAndEscapeWritesNothing) {
  view::qt::SheetPane* pane = OpenEditor("SBPlan", 7);
  ASSERT_NE(pane, nullptr);
  ClickButton(*pane, "SBDodaj");
  const std::vector<Node> before = Nodes();
  const QPoint at = Pixel(*pane, 45, 10);
  auto* entry = Child<QLineEdit>(*pane, "Edit_1");
  struct Case {
    const char* typed;
    bool written;
    double distance;  // from the last node, along the pointed direction
  } cases[] = {{"12a", false, 0}, {"--5", false, 0}, {"7.5", true, 7.5}};
  size_t expected = before.size();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    quiet.ClearCalls();
    HoverAt(*pane, at);
    Press(pane, at, Qt::LeftButton);
    Release(pane, at, Qt::LeftButton);
    entry->setText(QString::fromUtf8(c.typed));
    entry->setModified(true);
    // OK confirms as Enter does.
    QTest::mouseClick(Child<QPushButton>(*pane, "BBOK1"), Qt::LeftButton);
    const std::vector<Node> now = Nodes();
    if (!c.written) {
      EXPECT_EQ(now.size(), expected);
      EXPECT_EQ(quiet.HintStripText(), editor::NotANumberHint(c.typed));
      continue;
    }
    ASSERT_EQ(now.size(), ++expected);
    const Node& last = now.back();
    const Node& prev = now[now.size() - 2];
    EXPECT_NEAR(std::hypot(last.X - prev.X, last.Y - prev.Y), c.distance, 1e-6);
  }

  // A placement waiting for its confirmation; Escape closes the editor and writes nothing.
  HoverAt(*pane, Pixel(*pane, 60, 20));
  Press(pane, Pixel(*pane, 60, 20), Qt::LeftButton);
  Release(pane, Pixel(*pane, 60, 20), Qt::LeftButton);
  auto* escape = pane->window()->findChild<QShortcut*>("Escape1");
  ASSERT_NE(escape, nullptr);
  pane->window()->activateWindow();
  if (!qttest::PressKey("Esc")) emit escape->activated();
  EXPECT_TRUE(WaitUntil([&] { return !P().Controls.Checked(ctl::PlanView.SBVodura); }, 2000));
  EXPECT_FALSE(Panel(*pane)->isVisible());
  EXPECT_TRUE(P().Controls.Enabled(ctl::PlanView.CBSplitter));
  QTest::qWait(1100);
  EXPECT_EQ(Nodes().size(), expected);
}

TEST_F(SheetEditorTest, AProfileNodeMovedByHoldingTheButtonForASecond) {
  // The sample network stores coordinates only: the move measures the segment by the chainages.
  view::qt::SheetPane* pane = OpenEditor("SBProfil", 8);
  ASSERT_NE(pane, nullptr);
  // Moving a node of the route: "&Lokalizacja" through its key item (greyed on the profile for the
  // route, as the panel shows it).
  ClickButton(*pane, "SBEdycja");
  pane->window()->findChild<QAction*>("Lokalizacja1")->trigger();
  EXPECT_TRUE(Child<QWidget>(*pane, "PanelPrzesun")->isVisible());
  EXPECT_TRUE(Child<QAbstractButton>(*pane, "CBPrzesun")->isChecked()) << "the following points move along";
  const std::vector<Node> before = Nodes();
  ASSERT_EQ(before.size(), 3u);
  const double level = P().DM->Profile.Fields(f::RTp).AsFloat() + 1;

  // Moving looks for the node on every hover, with no hint of a double click: the pointer in the
  // first half of the segment after W2 marks W2, in its second half W3; the press at chainage 24
  // places W2 there.
  EXPECT_NE(quiet.HintStripText(), editor::kDoubleClickHint);
  for (const auto& [chainage, node] : {std::pair{24.0, 1}, std::pair{before[2].Mb - 4, 2}, std::pair{20.3, 1}}) {
    SCOPED_TRACE(chainage);
    HoverAt(*pane, Pixel(*pane, chainage, level));
    QApplication::processEvents();
    const QPoint marker = CentreOf(pane->grab().toImage().convertToFormat(QImage::Format_RGB32), kMarkerColour);
    EXPECT_NEAR(marker.x(), Pixel(*pane, before[size_t(node)].Mb, level).x(), 3) << before[size_t(node)].Name;
  }
  const QPoint to = Pixel(*pane, 24, level);
  Move(pane, to);
  Press(pane, to, Qt::LeftButton);
  // Released too early: nothing.
  QTest::qWait(300);
  Release(pane, to, Qt::LeftButton);
  QTest::qWait(900);
  EXPECT_NEAR(Nodes()[1].Mb, 20, 1e-6);
  qttest::Screenshot(*pane, "editor-feedback.png");

  // Chainage 24 pointed again where the sheet shows it now (the release tracked the pointer there).
  const QPoint again = Pixel(*pane, 24, level);
  Move(pane, again);
  Press(pane, again, Qt::LeftButton);
  EXPECT_TRUE(Child<QPushButton>(*pane, "BBOK1")->isEnabled()) << Cell(*pane, "SGrid1", 0) << " " << Cell(*pane, "SGrid1", 1)
      << " " << Child<QLabel>(*pane, "LabelInfo")->text().toStdString() << " " << quiet.HintStripText();
  EXPECT_TRUE(WaitUntil([&] { return std::abs(Nodes()[1].Mb - 20) > 1; }, 3000)) << "held for a second";
  Release(pane, again, Qt::LeftButton);
  const std::vector<Node> after = Nodes();
  ASSERT_EQ(after.size(), 3u);
  EXPECT_NEAR(after[1].Mb, 24, 0.6);
  EXPECT_NEAR(after[2].Mb - before[2].Mb, after[1].Mb - before[1].Mb, 0.01) << "the following node moved with it";
}

TEST_F(SheetEditorTest, APlanNodeHoveredIsMovedToTheClickedPoint) {
  view::qt::SheetPane* pane = OpenEditor("SBPlan", 7);
  ASSERT_NE(pane, nullptr);
  ClickButton(*pane, "SBEdycja");
  ClickButton(*pane, "SBLokalizacja");
  const std::vector<Node> before = Nodes();
  ASSERT_EQ(before.size(), 3u);
  // Moving looks for the node on every hover: the click beside W2 moves W2.
  HoverAt(*pane, Pixel(*pane, before[1].X, before[1].Y));
  const double x = before[1].X + 4, y = before[1].Y + 3;
  ClickAt(*pane, Pixel(*pane, x, y));
  // The release reads the pointer once more a pixel further.
  const double reach = PlanClickReach(*pane);
  EXPECT_NEAR(std::stod(Cell(*pane, "SGrid1", 1)), x, reach) << "the grid shows the new place";
  auto* entry = Child<QLineEdit>(*pane, "Edit_1");
  entry->setFocus();
  QTest::keyClick(entry, Qt::Key_Return);
  const std::vector<Node> after = Nodes();
  ASSERT_EQ(after.size(), 3u);
  EXPECT_EQ(after[1].Name, "W2");
  EXPECT_NEAR(after[1].X, x, reach);
  EXPECT_NEAR(after[1].Y, y, reach);
  EXPECT_NEAR(after[0].X, before[0].X, 1e-9) << "the node before it stays";
  EXPECT_NE(after[1].Mb, before[1].Mb) << "the chainage follows the new place";
  ExpectSavedAndReopened("plan-move.db");
}

// The spatial route model ("Przestrzenny (stałe położenie PZ)", which ticks "Stałe wsp. PZ"):
// W2 picked on the plan and clicked 10 m south of it, then Enter, moves W2 alone; W1 and W3 keep
// their places as they do when W2's coordinates are typed in TRASA, and W3's segment takes up the
// change. At both screen sizes.
TEST_F(SheetEditorTest, APlanMoveInTheSpatialModelLeavesTheFollowingNodesWhereTheyAre) {
  QWidget* desktop = Main().findChild<QWidget*>("WorkModes");
  ASSERT_NE(desktop, nullptr);
  if (!desktop->isVisible()) QTest::mouseClick(Main().findChild<QPushButton*>("SBPulpit"), Qt::LeftButton);
  ASSERT_TRUE(WaitUntil([&] { return desktop->isVisible(); }, 3000));
  for (const char* name : {"CBKonfiguracja", "RGModel1"}) {
    auto* b = desktop->findChild<QAbstractButton*>(name);
    ASSERT_NE(b, nullptr) << name;
    if (!b->isChecked()) QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(8, b->height() / 2));
    QApplication::processEvents();
    EXPECT_TRUE(b->isChecked()) << name;
  }
  EXPECT_TRUE(P().Controls.Checked(ctl::FormTrasa.CBProjektPZ)) << "Stałe wsp. PZ";

  view::qt::SheetPane* pane = OpenEditor("SBPlan", 7);
  ASSERT_NE(pane, nullptr);
  ClickButton(*pane, "SBEdycja");
  ClickButton(*pane, "SBLokalizacja");
  for (const qttest::ScreenSize& size : qttest::kScreenSizes) {
    SCOPED_TRACE(size.Name);
    ASSERT_TRUE(qttest::ShowPaneAt(*pane, size));
    Settle(*pane);
    const std::vector<Node> before = Nodes();
    ASSERT_EQ(before.size(), 3u);
    const QPoint w2 = Pixel(*pane, before[1].X, before[1].Y);
    HoverAt(*pane, w2);
    QTest::mouseDClick(pane, Qt::LeftButton, {}, w2);
    QTest::mouseRelease(pane, Qt::LeftButton, {}, w2);
    const double x = before[1].X, y = before[1].Y - 10;
    ClickAt(*pane, Pixel(*pane, x, y));
    qttest::Screenshot(*pane->window(), std::string("editor-spatial-move-placed-") + size.Name + ".png");
    quiet.ClearCalls();
    auto* entry = Child<QLineEdit>(*pane, "Edit_1");
    entry->setFocus();
    QTest::keyClick(entry, Qt::Key_Return);
    const std::vector<Node> after = Nodes();
    ASSERT_EQ(after.size(), 3u);
    EXPECT_EQ(after[1].Name, "W2");
    const double reach = PlanClickReach(*pane);
    EXPECT_NEAR(after[1].X, x, reach);
    EXPECT_NEAR(after[1].Y, y, reach);
    for (size_t i : {0u, 2u}) {
      EXPECT_EQ(after[i].X, before[i].X) << after[i].Name;
      EXPECT_EQ(after[i].Y, before[i].Y) << after[i].Name;
    }
    EXPECT_NEAR(after[2].Mb - after[1].Mb, std::hypot(after[2].X - after[1].X, after[2].Y - after[1].Y), 0.01)
        << "W3's segment takes up the move";
    EXPECT_TRUE(Boxes().empty());
    pane->grab();
    qttest::Screenshot(*pane->window(), std::string("editor-spatial-move-done-") + size.Name + ".png");
  }
}

TEST_F(SheetEditorTest, TheDataOperationWritesTheTypedTextOfThePickedNode) {
  view::qt::SheetPane* pane = OpenEditor("SBPlan", 7);
  ASSERT_NE(pane, nullptr);
  ClickButton(*pane, "SBEdycja");
  ClickButton(*pane, "SBInne");
  ASSERT_TRUE(Child<QWidget>(*pane, "RGInne")->isVisible());
  ClickButton(*pane, "RGInne1");  // "Opis w tabeli"
  EXPECT_EQ(Child<QAbstractButton>(*pane, "RGInne1")->text().toStdString(), "Opis w tabeli");
  const QPoint w2 = Pixel(*pane, 20, 0);
  HoverAt(*pane, w2);
  Press(pane, w2, Qt::LeftButton);
  Release(pane, w2, Qt::LeftButton);
  EXPECT_EQ(Child<QLabel>(*pane, "Lbl1")->text().toStdString(), "Tab :");
  EXPECT_EQ(P().DM->Trasa.Fields(f::Pkt).AsString(), "W2") << "the data sheets follow the pick";
  auto* entry = Child<QLineEdit>(*pane, "Edit_1");
  entry->setFocus();
  QTest::keyClicks(entry, "studnia A");
  QTest::mouseClick(Child<QPushButton>(*pane, "BBOK1"), Qt::LeftButton);
  tables::Cursor route("fxEditorDw");
  route.SetTable(P().WorkDb(), "Baza3.db");
  route.Open();
  std::string dw;
  for (route.First(); !route.Eof(); route.Next())
    if (route.Fields(f::Kolektor).AsInteger() == 1 && route.Fields(f::Profil).AsInteger() == 0 &&
        route.Fields(f::Pkt).AsString() == "W2")
      dw = route.Fields(f::Dw).AsString();
  EXPECT_EQ(dw, "studnia A");
  EXPECT_EQ(Child<QLabel>(*pane, "LabelEdit")->text().toStdString(), "studnia A");
}

// "Rzędna" on the profile: the picked node's bottom level typed and written, in the route sheet's
// row and in the saved file; a level of 1e9 gets the box and changes nothing.
TEST_F(SheetEditorTest, AProfileNodeReLevelledByATypedLevel) {
  view::qt::SheetPane* pane = OpenEditor("SBProfil", 8);
  ASSERT_NE(pane, nullptr);
  ClickButton(*pane, "SBEdycja");
  ClickButton(*pane, "SBRzedna");
  const double level = P().DM->Profile.Fields(f::RTp).AsFloat() - 1.5;
  ClickAt(*pane, Pixel(*pane, 20, level));
  EXPECT_EQ(Child<QLabel>(*pane, "Lbl1")->text().toStdString(), "Rz.d. =");
  EXPECT_EQ(Cell(*pane, "SGrid1", 0), "20.00") << "W2 picked";
  EnterTyped(*pane, "98.25");
  EXPECT_EQ(SheetRow("W2").Fields(f::RC2).AsString(), "98.25");

  quiet.ClearCalls();
  const std::vector<std::string> before = TableRows("Baza3.db");
  ClickAt(*pane, Pixel(*pane, 20, level));
  EnterTyped(*pane, "1e9");
  EXPECT_EQ(Boxes().size(), 1u);
  for (const std::string& b : Boxes()) EXPECT_EQ(b.rfind(std::string(editor::kRefusalCaption) + "|", 0), 0u) << b;
  EXPECT_EQ(TableRows("Baza3.db"), before);
  EXPECT_EQ(SheetRow("W2").Fields(f::RC2).AsString(), "98.25");
  ExpectSavedAndReopened("z-rzedna.db");
}

// "Teren dod.", "2. Dodaj" on the profile: without a level (none typed, "Rzędna z ekranu" off) the
// hint asks for one and nothing is written.
TEST_F(SheetEditorTest, ATerrainPointWithoutALevelIsNotAdded) {
  view::qt::SheetPane* pane = OpenEditor("SBProfil", 8);
  ASSERT_NE(pane, nullptr);
  ClickButton(*pane, "RGTabela1");
  ClickButton(*pane, "SBDodaj");
  ASSERT_FALSE(Child<QAbstractButton>(*pane, "CBRzedna")->isChecked());
  const double level = P().DM->Profile.Fields(f::RTp).AsFloat() + 0.5;
  const std::vector<std::string> before = TableRows("Baza3.db");
  ClickAt(*pane, Pixel(*pane, 15, level));
  EnterTyped(*pane, "");
  EXPECT_EQ(quiet.HintStripText(), "Wymagane jest określenie rzędnej terenu.");
  EXPECT_EQ(TableRows("Baza3.db"), before);

}

// "Uzbrojenie", "2. Dodaj" on the profile: without a type the hint asks for one and nothing is
// written.
TEST_F(SheetEditorTest, AnObjectWithoutATypeIsNotAdded) {
  view::qt::SheetPane* pane = OpenEditor("SBProfil", 8);
  ASSERT_NE(pane, nullptr);
  ClickButton(*pane, "RGTabela2");
  ClickButton(*pane, "SBDodaj");
  const double level = P().DM->Profile.Fields(f::RTp).AsFloat() - 1;
  ClickAt(*pane, Pixel(*pane, 12, level));
  EnterTyped(*pane, "");
  EXPECT_EQ(quiet.HintStripText(), "Wymagane jest określenie typu obiektu.");
  EXPECT_TRUE(TableRows("Baza4.db").empty());

}

// "Teren dod.", "2. Dodaj" on the profile with "Rzędna z ekranu" on: a click and Enter add a
// terrain point at the pointed chainage and level; the route sheet and a saved and reopened file
// hold it.
TEST_F(SheetEditorTest, ATerrainPointAddedAtThePointedLevel) {
  view::qt::SheetPane* pane = OpenEditor("SBProfil", 8);
  ASSERT_NE(pane, nullptr);
  ClickButton(*pane, "RGTabela1");
  ClickButton(*pane, "SBDodaj");
  // A check box takes a click on its box or caption only, not on the empty room beside them.
  {
    auto* b = Child<QAbstractButton>(*pane, "CBRzedna");
    QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(8, b->height() / 2));
  }
  ASSERT_TRUE(Child<QAbstractButton>(*pane, "CBRzedna")->isChecked());
  const double level = P().DM->Profile.Fields(f::RTp).AsFloat() + 0.5;
  const size_t rows = TableRows("Baza3.db").size();
  ClickAt(*pane, Pixel(*pane, 15, level));
  Child<QTableWidget>(*pane, "SGrid1")->item(1, 3)->setText("tq");
  const std::string pointedMb = Cell(*pane, "SGrid1", 0), pointedLevel = Cell(*pane, "SGrid1", 2);
  ASSERT_FALSE(ListTexts(pane->Sheet().DisplayList).count(pointedMb)) << pointedMb;
  EnterTyped(*pane, "");
  EXPECT_EQ(quiet.HintStripText().rfind("Wymagane", 0), std::string::npos) << quiet.HintStripText();
  ASSERT_EQ(TableRows("Baza3.db").size(), rows + 1);
  tables::Cursor* point = nullptr;
  tables::Cursor& route = *&P().DM->Trasa;
  route.Refresh();
  for (route.First(); !route.Eof(); route.Next())
    if (route.Fields(f::ID).AsString() == "punkt") point = &route;
  ASSERT_NE(point, nullptr) << "no terrain point in the route sheet";
  EXPECT_NEAR(point->Fields(f::Mb).AsFloat(), std::stod(pointedMb), 0.005) << pointedMb;
  EXPECT_NEAR(point->Fields(f::Mb).AsFloat(), 15, 0.5);
  EXPECT_NEAR(point->Fields(f::RTp).AsFloat(), std::stod(pointedLevel), 0.005) << "the pointed design level";
  // The release tracks the pointer again a pixel further on, and the level rounds to 5 cm.
  EXPECT_NEAR(point->Fields(f::RTp).AsFloat(), level, 0.1);
  EXPECT_EQ(point->Fields(f::Pkt).AsString(), "tq");
  // The profile writes its chainage in the distance row (the plan draws no terrain points).
  EXPECT_TRUE(ListTexts(pane->Sheet().DisplayList).count(pointedMb)) << pointedMb;
  ExpectSavedAndReopened("z-teren.db");
}

// "Uzbrojenie", "2. Dodaj" on the profile: a click, the type typed in the grid and Enter add a
// crossing at the pointed chainage; the objects sheet and a saved and reopened file hold it.
TEST_F(SheetEditorTest, AnObjectAddedWithItsTypedType) {
  view::qt::SheetPane* pane = OpenEditor("SBProfil", 8);
  ASSERT_NE(pane, nullptr);
  ClickButton(*pane, "RGTabela2");
  ClickButton(*pane, "SBDodaj");
  const double level = P().DM->Profile.Fields(f::RTp).AsFloat() - 1;
  ASSERT_FALSE(ListTexts(pane->Sheet().DisplayList).count("gaz"));
  ClickAt(*pane, Pixel(*pane, 12, level));
  auto* grid = Child<QTableWidget>(*pane, "SGrid2");
  ASSERT_NE(grid, nullptr);
  grid->item(1, 4)->setText("gaz");
  EnterTyped(*pane, "");
  const std::vector<std::string> objects = TableRows("Baza4.db");
  ASSERT_EQ(objects.size(), 1u);
  tables::Cursor& sheet = *&P().DM->Obiekty;
  sheet.Refresh();
  ASSERT_EQ(sheet.RecordCount(), 1);
  sheet.First();
  EXPECT_EQ(sheet.Fields(f::Typ).AsString(), "gaz");
  EXPECT_EQ(sheet.Fields(f::Pkt).AsString(), "W1") << "the node at the segment's start";
  // Both windows show it.
  EXPECT_TRUE(ListTexts(pane->Sheet().DisplayList).count("gaz"));
  QTest::mouseClick(Main().findChild<QPushButton*>("SBPlan"), Qt::LeftButton);
  view::qt::SheetPane* plan = Main().CreateGroupWindow(7).findChild<view::qt::SheetPane*>("PB01");
  ASSERT_TRUE(plan && WaitUntil([&] { return plan->Paintings() > 0; }, 3000));
  EXPECT_TRUE(ListTexts(plan->Sheet().DisplayList).count("gaz ")) << "the plan labels it by its type";
  EXPECT_NEAR(sheet.Fields(f::Mb).AsFloat(), 12, 0.5);
  ExpectSavedAndReopened("z-obiekt.db");
}

// A click on a cell of row 1 of a placement grid, as the user gives it.
void ClickGridCell(QTableWidget* grid, int column) {
  grid->scrollTo(grid->model()->index(1, column));
  QApplication::processEvents();
  QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(grid->model()->index(1, column)).center());
}

// The open popup, waited for.
QMenu* OpenPopup() {
  QMenu* menu = nullptr;
  WaitUntil([&] { return (menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) != nullptr; }, 2000);
  return menu;
}

QAction* TopItem(QMenu& menu, const char* caption) {
  for (QAction* a : menu.actions())
    if (a->text() == QString::fromUtf8(caption)) return a;
  return nullptr;
}

// "Biblioteka" by the table: the node picker for route nodes (its well items enabled) and for
// fittings (disabled), the utility picker, none for terrain points. A utility picked by the pointer
// lands in the object grid, and Enter adds the object with it.
TEST_F(SheetEditorTest, TheLibraryOpensTheTablesPickerAndThePickLandsInTheGrid) {
  view::qt::SheetPane* pane = OpenEditor("SBProfil", 8);
  ASSERT_NE(pane, nullptr);
  ClickButton(*pane, "SBDodaj");
  auto* library = Child<QPushButton>(*pane, "SBBiblioteka1");
  ASSERT_NE(library, nullptr);
  const struct {
    const char* table;
    const char* menu;  // none: no library
    bool wellsEnabled;
  } tables[] = {{"RGTabela0", "WezlyMenu", true},
                {"RGTabela3", "WezlyMenu", false},
                {"RGTabela4", "ElementyMenu", true},
                {"RGTabela1", nullptr, false}};
  for (const auto& t : tables) {
    SCOPED_TRACE(t.table);
    ClickRadio(*pane, t.table);
    if (!t.menu) {
      EXPECT_FALSE(library->isVisible());
      EXPECT_FALSE(library->isEnabled());
      continue;
    }
    ASSERT_TRUE(library->isVisible() && library->isEnabled());
    QTest::mouseClick(library, Qt::LeftButton);
    QMenu* menu = OpenPopup();
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->objectName().toStdString(), t.menu);
    if (std::string(t.menu) == "WezlyMenu") {
      ASSERT_NE(TopItem(*menu, "&Studnia"), nullptr);
      EXPECT_EQ(TopItem(*menu, "&Studnia")->isEnabled(), t.wellsEnabled);
      EXPECT_TRUE(TopItem(*menu, "&Armatura")->isEnabled());
      if (t.wellsEnabled) qttest::Screenshot(*pane->window(), "editor-library.png");
      qttest::Screenshot(*menu, t.wellsEnabled ? "editor-library-nodes.png" : "editor-library-fittings.png");
    }
    QTest::keyClick(menu, Qt::Key_Escape);
    WaitUntil([] { return !QApplication::activePopupWidget(); }, 2000);
  }

  // Utilities: a click places the object, "Kab&el" > "&NN" picked by the pointer.
  ClickRadio(*pane, "RGTabela2");
  const double level = P().DM->Profile.Fields(f::RTp).AsFloat() - 1;
  ClickAt(*pane, Pixel(*pane, 12, level));
  // The thin strip under the button opens the library as the button does.
  auto* strip = Child<QWidget>(*pane, "PanelBiblioteka1");
  ASSERT_TRUE(strip && strip->isVisible());
  QTest::mouseClick(strip, Qt::LeftButton, {}, strip->rect().center());
  QMenu* menu = OpenPopup();
  ASSERT_NE(menu, nullptr);
  EXPECT_EQ(menu->objectName(), "UzbrMenu");
  QAction* cable = TopItem(*menu, "Kab&el");
  ASSERT_NE(cable, nullptr);
  QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(cable).center());
  QMenu* kinds = nullptr;
  ASSERT_TRUE(WaitUntil([&] { return (kinds = cable->menu()) && kinds->isVisible(); }, 2000));
  QAction* nn = TopItem(*kinds, "&NN");
  ASSERT_NE(nn, nullptr);
  QTest::mouseClick(kinds, Qt::LeftButton, {}, kinds->actionGeometry(nn).center());
  WaitUntil([] { return !QApplication::activePopupWidget(); }, 2000);
  const std::string typ(sheets::ObjectTypeRow(sheets::TypeFamily::Utility, 7).Typ);
  const std::string rodz(sheets::ObjectTypeKind(sheets::TypeFamily::Utility, 7, 2));
  EXPECT_EQ(Cell(*pane, "SGrid2", 4), typ);
  EXPECT_EQ(Cell(*pane, "SGrid2", 5), rodz);
  EnterTyped(*pane, "");
  tables::Cursor& objects = *&P().DM->Obiekty;
  objects.Refresh();
  ASSERT_EQ(objects.RecordCount(), 1) << quiet.HintStripText();
  objects.First();
  EXPECT_EQ(objects.Fields(f::Typ).AsString(), typ);
  EXPECT_EQ(objects.Fields(f::Rodz).AsString(), rodz);
}

// The data operation's library writes the picked node's type in one action.
TEST_F(SheetEditorTest, TheLibraryInTheDataOperationWritesThePickedNodesType) {
  view::qt::SheetPane* pane = OpenEditor("SBPlan", 7);
  ASSERT_NE(pane, nullptr);
  ClickButton(*pane, "SBEdycja");
  ClickButton(*pane, "SBInne");
  ClickAt(*pane, Pixel(*pane, 20, 0));
  ASSERT_EQ(P().DM->Trasa.Fields(f::Pkt).AsString(), "W2");
  const uint64_t commits = P().WorkDb().Commits();
  QTest::mouseClick(Child<QPushButton>(*pane, "SBBiblioteka1"), Qt::LeftButton);
  QMenu* menu = OpenPopup();
  ASSERT_NE(menu, nullptr);
  EXPECT_EQ(menu->objectName(), "WezlyMenu");
  // "&Komora", then "&Zasuw", by their keys.
  QTest::keyClick(menu, Qt::Key_K);
  QMenu* kinds = OpenPopup();
  ASSERT_TRUE(kinds && kinds != menu);
  QTest::keyClick(kinds, Qt::Key_Z);
  WaitUntil([] { return !QApplication::activePopupWidget(); }, 2000);
  const std::string typ(sheets::ObjectTypeRow(sheets::TypeFamily::Node, 2).Typ);
  std::string written;
  for (const std::string& row : KeptRows("Baza3.db"))
    if (row.rfind("PW|W2|", 0) == 0 || row.rfind("PZ|W2|", 0) == 0) written = row.substr(row.rfind('|') + 1);
  EXPECT_EQ(written, typ) << "posted in the pick's action";
  EXPECT_EQ(P().WorkDb().Commits(), commits + 1) << "one action";
}

// The placement grids' Ctrl keys where the user stands: the object grid's status column takes the
// six status words, its type and kind columns the table's picker; the route grid's type column the
// node picker. Other keys and columns change nothing.
TEST_F(SheetEditorTest, ThePlacementGridsCtrlKeysWriteStatusesAndTypes) {
  view::qt::SheetPane* pane = OpenEditor("SBPlan", 7);
  ASSERT_NE(pane, nullptr);
  pane->window()->resize(1024, 768);
  ClickButton(*pane, "SBDodaj");
  ClickRadio(*pane, "RGTabela2");
  auto* grid = Child<QTableWidget>(*pane, "SGrid2");
  ASSERT_TRUE(grid && grid->isVisible());
  ClickGridCell(grid, 3);
  ASSERT_EQ(grid->currentColumn(), 3);
  const struct {
    Qt::Key key;
    const char* status;
  } statuses[] = {{Qt::Key_I, "Istn."}, {Qt::Key_P, "Proj."}, {Qt::Key_W, "Włącz."},
                  {Qt::Key_L, "Likw."}, {Qt::Key_Y, "Wylot"}, {Qt::Key_N, "Niecz."}};
  for (const auto& s : statuses) {
    QTest::keyClick(grid, s.key, Qt::ControlModifier);
    EXPECT_EQ(Cell(*pane, "SGrid2", 3), s.status);
  }
  QTest::keyClick(grid, Qt::Key_Q, Qt::ControlModifier);
  EXPECT_EQ(Cell(*pane, "SGrid2", 3), "Niecz.") << "no status on Ctrl+Q";
  QTest::keyClick(grid, Qt::Key_I, Qt::ControlModifier | Qt::ShiftModifier);
  EXPECT_EQ(Cell(*pane, "SGrid2", 3), "Niecz.") << "only with Ctrl alone";

  // The type column: Ctrl+G the gas line; the kind column then its kinds.
  ClickGridCell(grid, 4);
  QTest::keyClick(grid, Qt::Key_G, Qt::ControlModifier);
  EXPECT_EQ(Cell(*pane, "SGrid2", 4), sheets::ObjectTypeRow(sheets::TypeFamily::Utility, 6).Typ);
  ClickGridCell(grid, 5);
  QTest::keyClick(grid, Qt::Key_W, Qt::ControlModifier);
  EXPECT_EQ(Cell(*pane, "SGrid2", 5), sheets::ObjectTypeKind(sheets::TypeFamily::Utility, 6, 3));
  QTest::keyClick(grid, Qt::Key_I, Qt::ControlModifier);
  EXPECT_EQ(Cell(*pane, "SGrid2", 3), "Niecz.") << "the status keys belong to the status column";
  qttest::Screenshot(*grid, "editor-object-grid-keys.png");

  // Route nodes: Ctrl+K in the type column chooses the chamber.
  ClickRadio(*pane, "RGTabela0");
  auto* nodes = Child<QTableWidget>(*pane, "SGrid1");
  ASSERT_TRUE(nodes && nodes->isVisible());
  ClickGridCell(nodes, 6);
  QTest::keyClick(nodes, Qt::Key_K, Qt::ControlModifier);
  EXPECT_EQ(Cell(*pane, "SGrid1", 6), sheets::ObjectTypeRow(sheets::TypeFamily::Node, 2).Typ);
  ClickGridCell(nodes, 3);
  const std::string name = Cell(*pane, "SGrid1", 3);
  QTest::keyClick(nodes, Qt::Key_K, Qt::ControlModifier);
  EXPECT_EQ(Cell(*pane, "SGrid1", 3), name) << "no picker in the name column";
}

}  // namespace

namespace {

namespace fs = std::filesystem;

// The route's colour on the plan of the sample (its collectors' layer).
constexpr QRgb kRouteColour = 0xff673425;

// Where pane 1's own picture (the drawing as painted, without the marks over it) shows the sample's
// first collector: W1 at the left end of its line, W2 where the line turns, W3 at the far end of the
// line going up to the right. Read from the pixels of the route's colour: the longest horizontal run
// of that colour, the branch rising from its right end, the line going on from there.
struct PaintedCollector {
  bool Found = false;
  QPoint W1, W2, W3;
};
// `w2ToW3`: W3's place from W2 in metres, x to the right and y up.
PaintedCollector FindPaintedCollector(const QImage& image, QPointF w2ToW3) {
  PaintedCollector out;
  auto route = [&](int x, int y) {
    return image.rect().contains(x, y) && (image.pixel(x, y) | 0xff000000) == kRouteColour;
  };
  // The longest horizontal run of the route's colour: the line W1 - W2. The arrow drawn on the line
  // breaks the colour for a few pixels: a gap that short does not end the run.
  constexpr int kArrowGap = 12;
  int bestRow = -1, bestLeft = 0, bestRight = -1;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width();) {
      if (!route(x, y)) {
        ++x;
        continue;
      }
      int end = x;
      for (int next = end + 1; next <= end + kArrowGap + 1 && next < image.width(); ++next)
        if (route(next, y)) end = next;
      if (end - x > bestRight - bestLeft) {
        bestRow = y;
        bestLeft = x;
        bestRight = end;
      }
      x = end + 1;
    }
  if (bestRow < 0 || bestRight - bestLeft < 40) return out;
  // W2: where the branch going straight up from the line meets it, at the line's right end (its
  // column holds the most of the route's pixels above the line: texts drawn over the branch break
  // it, so its pieces are counted whether joined or not).
  std::vector<int> column(size_t(image.width()), 0);
  for (int y = 0; y < bestRow - 2; ++y)
    for (int x = bestLeft; x <= std::min(image.width() - 1, bestRight + 2); ++x) column[size_t(x)] += route(x, y);
  const QPoint turn(int(std::max_element(column.begin(), column.end()) - column.begin()), bestRow);
  // The line going up to the right from W2 (texts drawn over it break it, the nodes' label leaders
  // join it): its farthest pixel in W3's direction.
  const QPoint& turnPoint = turn;
  const double length = std::hypot(w2ToW3.x(), w2ToW3.y());
  if (!(length > 0)) return out;
  const QPointF u = QPointF(w2ToW3.x(), -w2ToW3.y()) / length;
  QPoint end = turnPoint;
  double reach = 3;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) {
      if (!route(x, y)) continue;
      const QPointF d = QPointF(x, y) - QPointF(turnPoint);
      const double along = d.x() * u.x() + d.y() * u.y(), across = std::fabs(d.x() * u.y() - d.y() * u.x());
      if (across <= 2.5 && along > reach) {
        reach = along;
        end = QPoint(x, y);
      }
    }
  if (end == turnPoint) return out;
  out.Found = true;
  // W1: the left end of the line (the label leader joined to it reaches farther left).
  out.W1 = QPoint(bestLeft, bestRow);
  out.W2 = turn;
  out.W3 = end;
  return out;
}

// The window tests' second screen: this program run again on a 1024 x 768 screen for one test.
constexpr const char* kSmallScreenRun = "WDL_EDITOR_SMALL_SCREEN";

void RunAgainOnASmallScreen(const fs::path& folder, const std::string& test) {
  QProcess child;
  QProcessEnvironment env = qttest::ChildRunOnScreen(folder, 1024, 768);
  env.insert(kSmallScreenRun, "1");
  child.setProcessEnvironment(env);
  child.setProcessChannelMode(QProcess::MergedChannels);
  child.start(QCoreApplication::applicationFilePath(), {QString::fromStdString("--gtest_filter=" + test)});
  ASSERT_TRUE(child.waitForFinished(240000));
  const QString output = QString::fromUtf8(child.readAll());
  EXPECT_EQ(child.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(child.exitCode(), 0) << output.toStdString();
  EXPECT_TRUE(output.contains("[  PASSED  ] 1 test")) << output.toStdString();
}

std::string ScreenName() {
  const QRect s = QGuiApplication::primaryScreen()->geometry();
  return std::to_string(s.width()) + "x" + std::to_string(s.height());
}

// The pixels of the pane's marks (the feedback's inverted dots, the blue square) within `reach`
// pixels of `at`: where the window as painted differs from the pane's own picture.
int MarksNear(const QImage& shown, const QImage& picture, QPoint at, int reach) {
  int n = 0;
  for (int y = at.y() - reach; y <= at.y() + reach; ++y)
    for (int x = at.x() - reach; x <= at.x() + reach; ++x)
      if (shown.rect().contains(x, y) && picture.rect().contains(x, y) &&
          (shown.pixel(x, y) | 0xff000000) != (picture.pixel(x, y) | 0xff000000))
        ++n;
  return n;
}

// Moving on the plan ("1. Edycja", "Lokalizacja"; "bez wyszukiwania" greyed and unchecked) looks
// for the node under the pointer: as the pointer goes from node to node the blue square marks the
// nearest one and the small cross follows the pointer, with no mark left on W1; a single click
// beside W3 and Enter move W3 there, no double click asked. At both screen sizes.
TEST_F(SheetEditorTest, AMoveOnThePlanMarksTheNodeNearestThePointerAndASingleClickMovesIt) {
  view::qt::SheetPane* pane = OpenEditor("SBPlan", 7);
  ASSERT_NE(pane, nullptr);
  ClickButton(*pane, "SBEdycja");
  ClickButton(*pane, "SBLokalizacja");
  auto* search = Child<QAbstractButton>(*pane, "CBOK1");
  ASSERT_NE(search, nullptr);
  EXPECT_FALSE(search->isEnabled());
  EXPECT_FALSE(search->isChecked());
  EXPECT_NE(quiet.HintStripText(), editor::kDoubleClickHint);
  for (const qttest::ScreenSize& size : qttest::kScreenSizes) {
    SCOPED_TRACE(size.Name);
    ASSERT_TRUE(qttest::ShowPaneAt(*pane, size));
    Settle(*pane);
    ZoomOntoTheFirstCollector(*pane);
    const std::vector<Node> before = Nodes();
    ASSERT_EQ(before.size(), 3u);
    std::vector<QPoint> at;
    for (const Node& n : before) at.push_back(Pixel(*pane, n.X, n.Y));
    const double pxPerMetre = (at[1].x() - at[0].x()) / (before[1].X - before[0].X);
    ASSERT_GT(pxPerMetre, 2);
    // Beside W3, W2, W3 again and W1, each 3 m to the right of the node and 2 m down.
    for (size_t i : {2u, 1u, 2u, 0u}) {
      SCOPED_TRACE(before[i].Name);
      const QPoint pointer = Pixel(*pane, before[i].X + 3, before[i].Y - 2);
      QTest::mouseMove(pane, pointer - QPoint(2, 1));
      QTest::mouseMove(pane, pointer);
      QApplication::processEvents();
      const QImage shown = pane->grab().toImage().convertToFormat(QImage::Format_RGB32);
      const QImage picture = pane->Picture().convertToFormat(QImage::Format_RGB32);
      const QPoint marker = CentreOf(shown, kMarkerColour);
      EXPECT_NEAR(marker.x(), at[i].x(), 3) << "the square on the nearest node";
      EXPECT_NEAR(marker.y(), at[i].y(), 3) << "the square on the nearest node";
      EXPECT_GT(MarksNear(shown, picture, pointer, 4), 0) << "the cross at the pointer";
      if (i != 0) {
        EXPECT_EQ(MarksNear(shown, picture, at[0], 6), 0) << "nothing left on W1";
      }
      qttest::Screenshot(*pane->window(), "editor-move-hover-" + before[i].Name + "-" + size.Name + ".png");
    }
    // One click beside W3, then Enter.
    quiet.ClearCalls();
    const double x = before[2].X + 3, y = before[2].Y - 2;
    const QPoint target = Pixel(*pane, x, y);
    QTest::mouseMove(pane, target - QPoint(2, 1));
    QTest::mouseMove(pane, target);
    QTest::mouseClick(pane, Qt::LeftButton, {}, target);
    qttest::Screenshot(*pane->window(), std::string("editor-move-clicked-") + size.Name + ".png");
    auto* entry = Child<QLineEdit>(*pane, "Edit_1");
    entry->setFocus();
    QTest::keyClick(entry, Qt::Key_Return);
    const std::vector<Node> after = Nodes();
    ASSERT_EQ(after.size(), 3u);
    EXPECT_EQ(after[2].Name, "W3");
    const double reach = PlanClickReach(*pane);
    EXPECT_NEAR(after[2].X, x, reach);
    EXPECT_NEAR(after[2].Y, y, reach);
    for (size_t i : {0u, 1u}) {
      EXPECT_EQ(after[i].X, before[i].X) << after[i].Name;
      EXPECT_EQ(after[i].Y, before[i].Y) << after[i].Name;
    }
    EXPECT_FALSE(std::any_of(quiet.Calls().begin(), quiet.Calls().end(), [](const ui::ShellCall& c) {
      return c.kind == ui::ShellCall::Kind::ShowHintStrip && c.line1 == editor::kDoubleClickHint;
    }));
  }
  P().SetDataModified(false);
}

// "Vodura" on the plan as the program places its window, on this screen and on a 1024 x 768 one:
// the panel stands beside the pane and scrolls inside the window, which keeps its place and size
// inside the screen's free area, and switched off the window's layout is as it was. With the panel
// shown, the pointer and the picks follow the nodes where the pane paints them: a move picks the
// node hovered as painted and moves it to the pixel clicked.
TEST_F(SheetEditorTest, ThePanelFitsTheWindowAndThePickFollowsThePaintedNodes) {
  const std::string screen = ScreenName();
  SCOPED_TRACE(screen);
  auto* button = Main().findChild<QPushButton*>("SBPlan");
  ASSERT_NE(button, nullptr);
  QTest::mouseClick(button, Qt::LeftButton);
  QWidget& w = Main().CreateGroupWindow(7);
  ASSERT_TRUE(WaitUntil([&] { return w.isVisible(); }, 3000));
  auto* pane = w.findChild<view::qt::SheetPane*>("PB01");
  ASSERT_TRUE(pane && WaitUntil([&] { return pane->Paintings() > 0; }, 3000));
  Settle(*pane);
  const QRect area = w.screen()->availableGeometry();
  const QRect frame = w.frameGeometry(), paneBefore(pane->mapTo(&w, QPoint(0, 0)), pane->size());
  ASSERT_TRUE(area.contains(frame)) << frame.x() << "," << frame.y() << " " << frame.width() << "x" << frame.height();

  // The pointer rests on the sheet's left part, then goes up to "Vodura".
  QTest::mouseMove(pane, QPoint(20, pane->height() / 2));
  QTest::mouseMove(pane, QPoint(20, 2));
  auto* vodura = w.findChild<QPushButton*>("SBVodura");
  ASSERT_TRUE(vodura && vodura->isEnabled());
  QTest::mouseMove(vodura, vodura->rect().center());
  QTest::mouseClick(vodura, Qt::LeftButton, {}, vodura->rect().center());
  ASSERT_TRUE(WaitUntil([&] { return Panel(*pane) && Panel(*pane)->isVisible(); }, 3000));
  Settle(*pane);

  // The window keeps its place and size; the panel stands beside the pane inside it, its entry and
  // confirm button reached by scrolling it, the status line and the restore-point buttons shown.
  EXPECT_EQ(w.frameGeometry(), frame);
  EXPECT_TRUE(area.contains(w.frameGeometry()));
  auto* holder = w.findChild<QScrollArea*>("PanelEdycjaHolder");
  ASSERT_NE(holder, nullptr);
  const QRect inWindow(QPoint(0, 0), w.size());
  EXPECT_TRUE(inWindow.contains(QRect(holder->mapTo(&w, QPoint(0, 0)), holder->size())));
  EXPECT_GE(pane->mapTo(&w, QPoint(0, 0)).x(), holder->mapTo(&w, QPoint(0, 0)).x() + holder->width())
      << "the pane beside the panel";
  for (const char* name : {"STView1", "SBPunktPrzywr", "SBCofnij", "SBDalej"}) {
    auto* c = w.findChild<QWidget*>(name);
    ASSERT_NE(c, nullptr) << name;
    EXPECT_TRUE(inWindow.contains(QRect(c->mapTo(&w, QPoint(0, 0)), c->size()))) << name;
  }
  for (const char* name : {"Edit_1", "BBOK1"}) {
    auto* c = w.findChild<QWidget*>(name);
    ASSERT_NE(c, nullptr) << name;
    holder->ensureWidgetVisible(c);
    QApplication::processEvents();
    EXPECT_FALSE(c->visibleRegion().isEmpty()) << name << " reached by scrolling the panel";
  }
  holder->verticalScrollBar()->setValue(0);

  // "1. Edycja" and "Lokalizacja" on the panel: the pointer is there, not on the sheet, so no
  // node is chosen for the move (the pointer's last place on the sheet was taken before the panel
  // shifted the pane).
  for (const char* name : {"SBEdycja", "SBLokalizacja"}) {
    auto* b = Child<QAbstractButton>(*pane, name);
    QTest::mouseMove(b, b->rect().center());
    QTest::mouseClick(b, Qt::LeftButton, {}, b->rect().center());
  }
  ASSERT_TRUE(Child<QAbstractButton>(*pane, "SBLokalizacja")->isChecked());
  EXPECT_EQ(CentreOf(pane->grab().toImage().convertToFormat(QImage::Format_RGB32), kMarkerColour), QPoint(-1, -1))
      << "no node marked";

  // Closer to the first collector, by the wheel over it (aimed where the pane says W2 lies: what
  // is checked below is read from the picture).
  const std::vector<Node> before = Nodes();
  ASSERT_EQ(before.size(), 3u);
  ZoomOntoTheFirstCollector(*pane);
  // The picture as painted now (the grab paints what is due).
  const auto paintedNow = [&] {
    pane->grab();
    const std::vector<Node> now = Nodes();
    const QPointF w2ToW3 = now.size() == 3 ? QPointF(now[2].X - now[1].X, now[2].Y - now[1].Y) : QPointF();
    return FindPaintedCollector(pane->Picture().convertToFormat(QImage::Format_RGB32), w2ToW3);
  };
  const PaintedCollector painted = paintedNow();
  ASSERT_TRUE(painted.Found);
  qttest::Screenshot(w, "editor-pick-" + screen + ".png");
  // The picture's scale from the painted nodes (W2 20 m right of W1, W3 35 m right and 10 m up),
  // and the world point painted at a pixel.
  const double pxPerMetre =
      double((painted.W2.x() - painted.W1.x()) + (painted.W3.x() - painted.W1.x()) + (painted.W1.y() - painted.W3.y())) /
      (20 + 35 + 10);
  ASSERT_GT(pxPerMetre, 2);
  const auto worldAt = [&](QPoint px) {
    return QPointF((px.x() - painted.W1.x()) / pxPerMetre, (painted.W1.y() - px.y()) / pxPerMetre);
  };
  for (const auto& [node, at] : {std::pair{before[1], painted.W2}, std::pair{before[2], painted.W3}}) {
    EXPECT_NEAR(worldAt(at).x(), node.X, 3 / pxPerMetre) << node.Name;
    EXPECT_NEAR(worldAt(at).y(), node.Y, 3 / pxPerMetre) << node.Name;
  }

  // The pointer last rested on W2, where the wheel turned: the blue square stands on W2 as painted.
  QPoint marker = CentreOf(pane->grab().toImage().convertToFormat(QImage::Format_RGB32), kMarkerColour);
  EXPECT_NEAR(marker.x(), painted.W2.x(), 3);
  EXPECT_NEAR(marker.y(), painted.W2.y(), 3);
  // Hovering W3 where it is painted chooses it: the square goes onto it.
  const QPoint beside = painted.W3 + QPoint(int(4 * pxPerMetre), int(-3 * pxPerMetre) / 2);
  QTest::mouseMove(pane, painted.W3 - QPoint(2, 1));
  QTest::mouseMove(pane, painted.W3);
  QApplication::processEvents();
  marker = CentreOf(pane->grab().toImage().convertToFormat(QImage::Format_RGB32), kMarkerColour);
  EXPECT_NEAR(marker.x(), painted.W3.x(), 3);
  EXPECT_NEAR(marker.y(), painted.W3.y(), 3);
  qttest::Screenshot(w, "editor-pick-chosen-" + screen + ".png");
  // A click beside it and Enter move W3 to the world point painted there, and the pane paints it
  // at the clicked pixel; W1 and W2 stay where they were, in the tables and in the picture.
  QTest::mouseMove(pane, beside);
  QTest::mouseClick(pane, Qt::LeftButton, {}, beside);
  EnterTyped(*pane, "");
  const std::vector<Node> after = Nodes();
  ASSERT_EQ(after.size(), 3u);
  EXPECT_EQ(after[2].Name, "W3");
  EXPECT_NEAR(after[2].X, worldAt(beside).x(), 4 / pxPerMetre);
  EXPECT_NEAR(after[2].Y, worldAt(beside).y(), 4 / pxPerMetre);
  for (size_t i : {0u, 1u}) {
    EXPECT_EQ(after[i].X, before[i].X) << after[i].Name;
    EXPECT_EQ(after[i].Y, before[i].Y) << after[i].Name;
  }
  const PaintedCollector moved = paintedNow();
  ASSERT_TRUE(moved.Found);
  EXPECT_LE((moved.W3 - beside).manhattanLength(), 3);
  EXPECT_LE((moved.W1 - painted.W1).manhattanLength(), 1);
  EXPECT_LE((moved.W2 - painted.W2).manhattanLength(), 1);
  qttest::Screenshot(w, "editor-pick-moved-" + screen + ".png");

  // "Vodura" off: the window and the pane stand as before it was on.
  QTest::mouseClick(vodura, Qt::LeftButton, {}, vodura->rect().center());
  ASSERT_TRUE(WaitUntil([&] { return !holder->isVisible(); }, 3000));
  Settle(*pane);
  EXPECT_EQ(w.frameGeometry(), frame);
  EXPECT_EQ(QRect(pane->mapTo(&w, QPoint(0, 0)), pane->size()), paneBefore);
  P().SetDataModified(false);

  if (!std::getenv(kSmallScreenRun))
    RunAgainOnASmallScreen(folder, "SheetEditorTest.ThePanelFitsTheWindowAndThePickFollowsThePaintedNodes");
}

// "Rzędna" on the profile as the program places its window, on this screen and on a 1024 x 768
// one: a level typed with a decimal comma, as the route sheet and the stored level texts take it,
// is the node's level; the stored text reads back as the same number.
TEST_F(SheetEditorTest, ALevelTypedWithADecimalCommaIsTaken) {
  const std::string screen = ScreenName();
  SCOPED_TRACE(screen);
  view::qt::SheetPane* pane = OpenEditor("SBProfil", 8, QSize());
  ASSERT_NE(pane, nullptr);
  const QRect area = pane->window()->screen()->availableGeometry();
  EXPECT_TRUE(area.contains(pane->window()->frameGeometry()));
  ClickButton(*pane, "SBEdycja");
  ClickButton(*pane, "SBRzedna");
  const double level = P().DM->Profile.Fields(f::RTp).AsFloat() - 1.5;
  auto* entry = Child<QLineEdit>(*pane, "Edit_1");
  auto* holder = pane->window()->findChild<QScrollArea*>("PanelEdycjaHolder");
  ASSERT_TRUE(entry && holder);
  struct Case {
    const char* typed;
    const char* stored;
    double value;
  } cases[] = {{"12,5", "12.5", 12.5}, {"98,25", "98.25", 98.25}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    quiet.ClearCalls();
    ClickAt(*pane, Pixel(*pane, 20, level));
    ASSERT_EQ(Cell(*pane, "SGrid1", 0), "20.00") << "W2 picked";
    holder->ensureWidgetVisible(entry);
    // Typed key by key into the entry, as a user types it, and confirmed by Enter.
    entry->setFocus();
    entry->selectAll();
    QTest::keyClick(entry, Qt::Key_Delete);
    QTest::keyClicks(entry, QString::fromUtf8(c.typed));
    if (std::string_view(c.typed) == "12,5") qttest::Screenshot(*pane->window(), "editor-level-comma-" + screen + ".png");
    QTest::keyClick(entry, Qt::Key_Return);
    EXPECT_NE(quiet.HintStripText(), editor::NotANumberHint(c.typed));
    for (const std::string& b : Boxes()) EXPECT_NE(b.rfind(std::string(editor::kRefusalCaption) + "|", 0), 0u) << b;
    const std::string stored = SheetRow("W2").Fields(f::RC2).AsString();
    EXPECT_EQ(stored, c.stored);
    EXPECT_EQ(compute::ParseLevelValue(stored, 0, true), c.value);
  }
  P().SetDataModified(false);
  if (!std::getenv(kSmallScreenRun))
    RunAgainOnASmallScreen(folder, "SheetEditorTest.ALevelTypedWithADecimalCommaIsTaken");
}

}  // namespace
