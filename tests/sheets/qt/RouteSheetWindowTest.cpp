// The route sheet's window inside the started program: keys typed into its grids, coordinates
// pasted into its hidden field, a cell edited through the grid's editor, the colours its cells are
// painted in, and a screenshot of each page.
#include <gtest/gtest.h>

#include <QAbstractItemDelegate>
#include <QCheckBox>
#include <QRadioButton>
#include <QToolButton>
#include <QImage>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>

#include <cmath>
#include <optional>
#include <iterator>
#include <sstream>

#include "RouteSheetFixture.h"
#include "SheetFit.h"
#include "platform/qt/CellPainterDelegate.h"
#include "data/ControlNames.h"
#include "platform/ui/HeadlessShell.h"
#include "sheets/CoordinatePaste.h"
#include "../../printing/PrintChoice.h"
#include "../../support/CommandOutput.h"
#include "printing/PrintJob.h"
#include "printing/qt/QtPrintCanvas.h"

namespace routeqt {
namespace {

const auto& T = ctl::FormTrasa;

using RouteSheetWindowTest = RouteSheetFixture;

// A key typed into the page's editable grid as the user types it.
void Type(qtgrid::CursorGridView& g, Qt::Key key, Qt::KeyboardModifiers mods = Qt::NoModifier) {
  QTest::keyClick(&g, key, mods);
  QApplication::processEvents();
}

TEST_F(RouteSheetWindowTest, DownOnTheLastRowAppendsOnlyOnTheCoursePageAndOnlyWithoutCtrl) {
  const struct {
    RoutePage page;
    int field;
    Qt::KeyboardModifiers mods;
    bool appends;
  } cases[] = {
      {RoutePage::Course, rf::Odl, Qt::NoModifier, true},
      {RoutePage::Course, rf::Odl, Qt::ControlModifier, false},
      {RoutePage::Nodes, rf::Dn, Qt::NoModifier, false},
      {RoutePage::Dimensions, rf::SK(1), Qt::NoModifier, false},
      {RoutePage::Notes, rf::OOpis1, Qt::NoModifier, false},
  };
  const std::vector<std::string> before = Names();
  ASSERT_EQ(before, (std::vector<std::string>{"W1", "W2", "W3", "W4"}));
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.page));
    ASSERT_TRUE(GoTo("W4"));
    qtgrid::CursorGridView& g = OnPage(c.page, c.field);
    const int rows = W().Model(c.page).rowCount();
    Type(g, Qt::Key_Down, c.mods);
    EXPECT_EQ(Route().State() == tables::DataSetState::Insert, c.appends);
    EXPECT_EQ(W().Model(c.page).rowCount(), rows + (c.appends ? 1 : 0));
    if (c.appends) EXPECT_EQ(g.currentIndex().row(), rows) << "the new row is the current one";
    else EXPECT_EQ(Route().Fields(rf::Pkt).AsString(), "W4");
    // Esc drops the new row; the route is as it was.
    Type(g, Qt::Key_Escape);
    EXPECT_EQ(Route().State(), tables::DataSetState::Browse);
    EXPECT_EQ(W().Model(c.page).rowCount(), rows);
    EXPECT_EQ(Names(), before);
  }
}

TEST_F(RouteSheetWindowTest, InsertBeforeTheFirstPointIsRefusedAndEscCancelsAnInsert) {
  const std::vector<std::string> before = Names();
  ASSERT_TRUE(GoTo("W1"));
  qtgrid::CursorGridView& g = OnPage(RoutePage::Course, rf::Odl);
  const int rows = W().Model(RoutePage::Course).rowCount();
  Type(g, Qt::Key_Insert);
  EXPECT_EQ(Route().State(), tables::DataSetState::Browse);
  EXPECT_EQ(W().Model(RoutePage::Course).rowCount(), rows);
  EXPECT_EQ(Route().Fields(rf::Pkt).AsString(), "W1");

  ASSERT_TRUE(GoTo("W3"));
  QApplication::processEvents();
  Type(g, Qt::Key_Insert);
  EXPECT_EQ(Route().State(), tables::DataSetState::Insert);
  EXPECT_EQ(W().Model(RoutePage::Course).rowCount(), rows + 1);
  // The new row stands where W3 stood, W3 one row down.
  EXPECT_EQ(W().Model(RoutePage::Course).CurrentRow(), 2);
  Type(g, Qt::Key_Escape);
  EXPECT_EQ(Route().State(), tables::DataSetState::Browse);
  EXPECT_EQ(W().Model(RoutePage::Course).rowCount(), rows);
  EXPECT_EQ(Names(), before);
}

TEST_F(RouteSheetWindowTest, CtrlPageDownCopiesDownTheRunAndEndsTheDeferral) {
  ui::HeadlessShell quiet;
  quiet.SetDataFolder(data);
  ui::ScopedShell scoped(quiet);
  quiet.QueueAnswer(ui::TModalAnswer::Yes);
  // This profile's scope (its recalculation at the end: RecalculationCallersTest).
  P().Controls.SetChecked(ctl::FormMain.RBProfileAll, false);
  ASSERT_TRUE(GoTo("W1"));
  Route().Edit();
  Route().Fields(rf::SK(1)).SetFloat(0.15);
  Route().Post();
  ASSERT_TRUE(GoTo("W1"));
  qtgrid::CursorGridView& g = OnPage(RoutePage::Dimensions, rf::SK(1));
  edits = 0;
  Type(g, Qt::Key_PageDown, Qt::ControlModifier);
  EXPECT_FALSE(P().Hooks.DeferRecalc && P().Hooks.DeferRecalc()) << "the deferral ends with the run";
  // Every node down to the end takes the value, except the fitting: its well dimensions are refused
  // (their cell is not shown), and the run goes on past it.
  for (Route().First(); !Route().Eof(); Route().Next()) {
    SCOPED_TRACE(Route().Fields(rf::Pkt).AsString());
    EXPECT_EQ(Route().Fields(rf::SK(1)).DisplayText().empty(), Route().Fields(rf::Pkt).AsString() == "W3");
  }
  EXPECT_EQ(Route().State(), tables::DataSetState::Browse);
}

TEST_F(RouteSheetWindowTest, PastedCoordinatesLandInTheNodeOrChangeNothingAndSayWhy) {
  ui::HeadlessShell quiet;
  quiet.SetDataFolder(data);
  ui::ScopedShell scoped(quiet);
  P().Controls.SetItemIndex(ctl::FormMain.RGModel, 1);  // the spatial model takes pasted coordinates
  const struct {
    const char* text;
    double x, y;        // NaN: nothing written
    const char* problem;  // the hint shown, "" none
  } cases[] = {
      {"X = 1020.5  Y = 480.25  Z = 0.0", 1020.5, 480.25, ""},
      {"x=1010.125 y=490", 1010.125, 490, ""},
      {"X = 0  Y = 0  Z = 12", 0, 0, ""},  // 0 is a coordinate
      {"Y = 480.25", NAN, NAN, sheets::kPasteNoX},
      {"X = 1020.5", NAN, NAN, sheets::kPasteNoY},
      {"X = abc Y = 480", NAN, NAN, sheets::kPasteBadX},
      {"X = 1020 Y = ?", NAN, NAN, sheets::kPasteBadY},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    ASSERT_TRUE(GoTo("W2"));
    const double x0 = Route().Fields(rf::X).AsFloat(), y0 = Route().Fields(rf::Y).AsFloat();
    OnPage(RoutePage::Course, rf::Odl);
    ASSERT_TRUE(qttest::PressKey("Alt+X"));  // the paste field, then the edit for the text
    if (!W().findChild<QLineEdit*>("EditXY")->isVisible()) {
      ASSERT_TRUE(qttest::PressKey("Alt+X"));
    }
    auto* edit = W().findChild<QLineEdit*>("EditXY");
    ASSERT_TRUE(WaitUntil([&] { return edit->isVisible(); }, 2000))
        << P().Controls.Checked(T.CBEditXY) << P().Controls.Checked(T.CBPlanXY) << " focus "
        << (QApplication::focusWidget() ? QApplication::focusWidget()->objectName().toStdString() : "-") << " hint "
        << quiet.HintStripText() << " calls " << quiet.Calls().size();
    quiet.ClearCalls();
    edit->setText(QString::fromUtf8(c.text));
    QApplication::processEvents();
    EXPECT_FALSE(edit->isVisible());
    ASSERT_TRUE(GoTo("W2"));
    if (std::isnan(c.x)) {
      EXPECT_EQ(Route().Fields(rf::X).AsFloat(), x0);
      EXPECT_EQ(Route().Fields(rf::Y).AsFloat(), y0);
      EXPECT_EQ(quiet.HintStripText(), c.problem);
    } else {
      EXPECT_DOUBLE_EQ(Route().Fields(rf::X).AsFloat(), c.x);
      EXPECT_DOUBLE_EQ(Route().Fields(rf::Y).AsFloat(), c.y);
    }
  }
}

TEST_F(RouteSheetWindowTest, AnEditThroughTheGridsEditorIsAssignedToTheFieldAndRecomputed) {
  ASSERT_TRUE(GoTo("W2"));
  qtgrid::CursorGridView& g = OnPage(RoutePage::Course, rf::ORTi);
  edits = 0;
  g.edit(g.currentIndex());
  auto* editor = g.findChild<QLineEdit*>();
  ASSERT_NE(editor, nullptr);
  editor->selectAll();
  QTest::keyClicks(editor, "123.45");
  QTest::keyClick(editor, Qt::Key_Return);
  QApplication::processEvents();
  // The row is posted when left.
  Type(g, Qt::Key_Up);
  ASSERT_TRUE(GoTo("W2"));
  EXPECT_NEAR(Route().Fields(rf::ORTi).AsFloat(), 123.45, 1e-9);
  EXPECT_GE(edits, 1) << "the route table's change handler ran the computation";
}

// A coordinate typed on an exact tie of its last shown digit, which makes the node's length and
// chainage ties too: the grid's cells and the route table printed to PDF from the same program
// read the same digits.
TEST_F(RouteSheetWindowTest, ATypedCoordinateReadsTheSameInTheGridAndOnThePrintedPage) {
  // The last node: its longer segment moves no point that the program would ask about.
  qttest::UnansweredBoxes boxes;
  ASSERT_TRUE(GoTo("W4"));
  qtgrid::CursorGridView& g = OnPage(RoutePage::Course, rf::X);
  g.edit(g.currentIndex());
  auto* editor = g.findChild<QLineEdit*>();
  ASSERT_NE(editor, nullptr);
  editor->selectAll();
  QTest::keyClicks(editor, "1150.125");
  QTest::keyClick(editor, Qt::Key_Return);
  QApplication::processEvents();
  Type(g, Qt::Key_Up);
  EXPECT_TRUE(boxes.Left().isEmpty()) << boxes.Left().join("; ").toStdString();
  ASSERT_TRUE(GoTo("W4"));
  ASSERT_EQ(Route().Fields(rf::X).AsFloat(), 1150.125);
  ASSERT_EQ(Route().Fields(rf::Odl).AsFloat(), 50.125);
  OnPage(RoutePage::Course, rf::X);
  const int row = W().Model(RoutePage::Course).CurrentRow();
  auto shown = [&](int field) {
    const QModelIndex i = g.model()->index(row, W().ColumnOfField(RoutePage::Course, field));
    return g.Delegate().LookOf(i, {}).text.value_or(g.model()->data(i).toString().toStdString());
  };
  const std::string mb = shown(rf::Mb), odl = shown(rf::Odl), x = shown(rf::X);
  EXPECT_EQ(mb, "150.12");
  EXPECT_EQ(odl, "50.12");
  EXPECT_EQ(x, "1150.12");  // the current cell shows the field's own two decimals
  qttest::Screenshot(*W().window(), "route-typed-coordinate.png");

  const fs::path dir = fs::path(TEST_OUTPUT_DIR) / "print";
  fs::create_directories(dir);
  const fs::path pdf = dir / "route-typed-coordinate.pdf";
  fs::remove(pdf);
  printing::PrintWindowChoice choice = printingtest::TableChoice(printing::kOutputPrinter, 1, 1);
  choice.Settings.D8 = 3;  // the current profile
  printing::TPrintLinks links;
  links.Today = "2024-3-7";
  links.OpenPrinter = printing::qt::PdfPrinter(pdf, 300);
  ASSERT_TRUE(printing::RunPrintJob(P(), choice, {}, links).AnyTable);
  const std::string words = testsupport::CommandOutput("pdftotext -layout '" + pdf.string() + "' - 2>/dev/null").second;
  std::string printed;  // the printed row of W4: Mb, Pkt, Odc, ..., X, Y
  for (std::istringstream in(words); std::getline(in, printed);)
    if (printed.find(" W4 ") != std::string::npos) break;
  std::istringstream cells(printed);
  std::vector<std::string> c{std::istream_iterator<std::string>(cells), {}};
  ASSERT_EQ(c.size(), 10u) << printed;
  EXPECT_EQ(c[0], mb);
  EXPECT_EQ(c[2], odl);
  EXPECT_EQ(c[8], x);
}

// The share of a cell's pixels in exactly that colour.
double Share(const QImage& img, const QRect& r, QColor colour) {
  int hit = 0, all = 0;
  for (int y = r.top() + 2; y < r.bottom() - 1; ++y)
    for (int x = r.left() + 2; x < r.right() - 1; ++x, ++all) hit += img.pixelColor(x, y) == colour;
  return all ? double(hit) / all : 0;
}

TEST_F(RouteSheetWindowTest, NotApplicableAndFirstPointCellsTakeTheirColours) {
  const QColor silver(192, 192, 192), yellow(255, 255, 0);
  auto cellShare = [&](RoutePage page, int row, int field, QColor colour) {
    qtgrid::CursorGridView& g = W().EditableGrid(page);
    const QRect r = g.visualRect(g.model()->index(row, W().ColumnOfField(page, field)));
    return Share(g.viewport()->grab().toImage(), r, colour);
  };
  // The focus stays on a column the checks do not read.
  ASSERT_TRUE(GoTo("W4"));
  OnPage(RoutePage::Dimensions, rf::RC1);
  // The fitting W3 (row 2) has no well: its well columns are silver; the well W2's are not.
  EXPECT_GT(cellShare(RoutePage::Dimensions, 2, rf::SK(2), silver), 0.9);
  EXPECT_GT(cellShare(RoutePage::Dimensions, 2, rf::RC2, silver), 0.9);
  EXPECT_LT(cellShare(RoutePage::Dimensions, 1, rf::SK(2), silver), 0.5);
  ASSERT_TRUE(GoTo("W4"));
  OnPage(RoutePage::Course, rf::Pkt);
  // The profile's first point: its length, fall and level offset yellow; the next point's not.
  for (int field : {int(rf::Odl), int(rf::Kt), rf::OPZ}) {
    SCOPED_TRACE(field);
    EXPECT_GT(cellShare(RoutePage::Course, 0, field, yellow), 0.5);
    EXPECT_LT(cellShare(RoutePage::Course, 1, field, yellow), 0.1);
  }
}

// A paint reads the sheet's facts once and each row's once: every cell still looks as it looks
// when asked alone, on every page, whatever order the cells come in, and a row in the cursor's
// edit buffer shows the buffer.
TEST_F(RouteSheetWindowTest, CellsLookTheSameInAPaintAsAskedAlone) {
  auto text = [](const ui::CellLook& l) {
    std::ostringstream o;
    o << l.background.value_or(1u << 31) << "/" << l.textColour.value_or(1u << 31) << "/"
      << l.text.value_or("<none>") << "/" << (l.alignment ? static_cast<int>(*l.alignment) : -1) << "/" << l.bold
      << l.hatch;
    return o.str();
  };
  auto looks = [&](qtgrid::CursorGridView& g, bool inPaint, bool backwards) {
    std::vector<std::string> out;
    QAbstractItemModel& m = *g.model();
    if (inPaint) g.Delegate().BeginPaint();
    const int rows = m.rowCount(), columns = m.columnCount();
    for (int k = 0; k < rows * columns; ++k) {
      const int at = backwards ? rows * columns - 1 - k : k;
      out.push_back(text(g.Delegate().LookOf(m.index(at / columns, at % columns), {})));
    }
    if (inPaint) g.Delegate().EndPaint();
    if (backwards) std::reverse(out.begin(), out.end());
    return out;
  };
  ASSERT_TRUE(GoTo("W2"));
  for (RoutePage page : {RoutePage::Course, RoutePage::Nodes, RoutePage::Dimensions, RoutePage::Connections,
                         RoutePage::Notes}) {
    SCOPED_TRACE(static_cast<int>(page));
    qtgrid::CursorGridView& g = OnPage(page, rf::Pkt);
    const std::vector<std::string> alone = looks(g, false, false);
    EXPECT_EQ(looks(g, true, false), alone);
    EXPECT_EQ(looks(g, true, true), alone);
  }
  // The current row edited in the buffer, not posted.
  qtgrid::CursorGridView& g = OnPage(RoutePage::Course, rf::Pkt);
  tables::Cursor& c = Route();
  c.Edit();
  c.Fields(rf::Pkt).SetString("ZMIENIONY");
  const std::vector<std::string> alone = looks(g, false, false);
  EXPECT_EQ(looks(g, true, false), alone);
  EXPECT_EQ(looks(g, true, true), alone);
  c.Cancel();
}

TEST_F(RouteSheetWindowTest, EveryPageShowsTheSampleProfile) {
  ASSERT_TRUE(GoTo("W2"));
  W().window()->resize(1000, 330);
  const struct {
    RoutePage page;
    int field;
    const char* file;
  } pages[] = {
      {RoutePage::Course, rf::Odl, "route-przebieg.png"},   {RoutePage::Nodes, rf::Typ, "route-wezly.png"},
      {RoutePage::Dimensions, rf::RC1, "route-wymiary.png"}, {RoutePage::Connections, rf::OpisW1, "route-wlaczenia.png"},
      {RoutePage::Notes, rf::OOpis1, "route-uwagi.png"},
  };
  for (const auto& pg : pages) {
    SCOPED_TRACE(pg.file);
    OnPage(pg.page, pg.field);
    EXPECT_EQ(P().Controls.ItemIndex(T.PageControl1), static_cast<int>(pg.page));
    EXPECT_EQ(W().Model(pg.page).rowCount(), 4);
    QTest::qWait(20);
    qttest::Screenshot(*W().window(), pg.file);
    sheetfit::ExpectPageFits(*W().window());
  }
}

}  // namespace
}  // namespace routeqt

namespace routeqt {
namespace {

TEST_F(RouteSheetWindowTest, TheBoxesSwitchLayoutPreviewPrecisionAndLegend) {
  ASSERT_TRUE(GoTo("W2"));
  OnPage(RoutePage::Course, rf::Odl);
  auto* planXY = W().findChild<QCheckBox*>("CBPlanXY");
  auto* editXY = W().findChild<QCheckBox*>("CBEditXY");
  auto* spatial = W().findChild<QWidget*>("DBGrid1");
  auto* linear = W().findChild<QWidget*>("DBGrid21");
  auto* levels = W().findChild<QWidget*>("PanelTabXY");
  // The linear layout: the coordinate grid gives way, the paste field is off and cannot be set.
  QTest::mouseClick(editXY, Qt::LeftButton, {}, QPoint(4, editXY->height() / 2));
  ASSERT_TRUE(P().Controls.Checked(T.CBEditXY));
  QTest::mouseClick(planXY, Qt::LeftButton, {}, QPoint(4, planXY->height() / 2));
  EXPECT_FALSE(spatial->isVisible());
  EXPECT_TRUE(linear->isVisible());
  EXPECT_TRUE(levels->isVisible());
  EXPECT_FALSE(editXY->isChecked());
  EXPECT_FALSE(editXY->isEnabled());
  QTest::mouseClick(planXY, Qt::LeftButton, {}, QPoint(4, planXY->height() / 2));
  EXPECT_TRUE(spatial->isVisible());
  EXPECT_FALSE(linear->isVisible());
  EXPECT_TRUE(editXY->isEnabled());

  // The terrain-point preview lets t70 in between W2 and W3, and out again.
  auto* teren = W().findChild<QCheckBox*>("CBTeren");
  QTest::mouseClick(teren, Qt::LeftButton, {}, QPoint(4, teren->height() / 2));
  EXPECT_EQ(W().Model(RoutePage::Course).rowCount(), 5);
  EXPECT_EQ(Route().Fields(rf::Pkt).AsString(), "W2") << "the same point stays current";
  QTest::mouseClick(teren, Qt::LeftButton, {}, QPoint(4, teren->height() / 2));
  EXPECT_EQ(W().Model(RoutePage::Course).rowCount(), 4);

  // Precision "3", then "2": the chainages show three decimals, then two.
  qtgrid::CursorGridView& g = W().EditableGrid(RoutePage::Course);
  auto mbText = [&] {
    const QModelIndex i = g.model()->index(1, W().ColumnOfField(RoutePage::Course, rf::Mb));
    return g.Delegate().LookOf(i, {}).text.value_or(g.model()->data(i).toString().toStdString());
  };
  for (const auto& [button, text] : {std::pair{"RGDec3", "50.000"}, std::pair{"RGDec2", "50.00"}}) {
    auto* b = W().findChild<QRadioButton*>(button);
    QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(4, b->height() / 2));
    EXPECT_EQ(mbText(), text) << button;
  }

  // The legend of the well dimensions shows while its button is down.
  OnPage(RoutePage::Dimensions, rf::RC1);
  auto* legend = W().findChild<QWidget*>("PanelK1");
  auto* komentarz = W().findChild<QToolButton*>("SBKomentarz1");
  EXPECT_FALSE(legend->isVisible());
  QTest::mouseClick(komentarz, Qt::LeftButton);
  EXPECT_TRUE(legend->isVisible());
  QTest::mouseClick(komentarz, Qt::LeftButton);
  EXPECT_FALSE(legend->isVisible());
}

}  // namespace
}  // namespace routeqt

namespace routeqt {
namespace {

class RouteSheetBindingsWindowTest : public RouteSheetFixture {
 protected:
  // The model column under a title of the page's editable grid.
  int ColumnTitled(RoutePage page, const char* title) {
    qtgrid::CursorTableModel& m = W().Model(page);
    for (int c = 0; c < m.columnCount(); ++c)
      if (m.headerData(c, Qt::Horizontal).toString() == QString::fromUtf8(title)) return c;
    return -1;
  }
  // Fields written into the route row of that name as the computation would leave them.
  void Write(const std::string& name, const std::vector<Set>& values) {
    ASSERT_TRUE(GoTo(name));
    data::BusyScope busy(P());
    Route().Edit();
    for (const auto& [field, v] : values) Route().Fields(field).SetValue(v);
    Route().Post();
  }
  void SetWersja(int32_t wersja) {
    data::BusyScope busy(P());
    P().DM->Projekty.Edit();
    P().DM->Projekty.Fields(rf::Wersja).SetInteger(wersja);
    P().DM->Projekty.Post();
  }
};

TEST_F(RouteSheetBindingsWindowTest, GeodeticAxesBindColumnsEightAndNineToTheOtherFieldUnderTheSameTitles) {
  ASSERT_TRUE(GoTo("W2"));
  OnPage(RoutePage::Course, rf::Odl);
  qtgrid::CursorTableModel& m = W().Model(RoutePage::Course);
  const int x = ColumnTitled(RoutePage::Course, "X"), y = ColumnTitled(RoutePage::Course, "Y");
  ASSERT_GE(x, 0);
  ASSERT_EQ(y, x + 1);
  auto shown = [&](int column) {
    qtgrid::CursorGridView& g = W().EditableGrid(RoutePage::Course);
    const QModelIndex i = m.index(1, column);
    return QString::fromStdString(g.Delegate().LookOf(i, {}).text.value_or(m.data(i).toString().toStdString()));
  };
  const QString textX = shown(x), textY = shown(y);
  ASSERT_NE(textX, textY);
  // The main window's switch (its box, or a project file read) goes through the registry.
  for (const bool geodetic : {true, false}) {
    SCOPED_TRACE(geodetic);
    P().Controls.SetChecked(ctl::FormMain.CBGeoXY, geodetic);
    QApplication::processEvents();
    EXPECT_EQ(m.FieldOf(x), geodetic ? rf::Y : rf::X);
    EXPECT_EQ(m.FieldOf(y), geodetic ? rf::X : rf::Y);
    EXPECT_EQ(m.headerData(x, Qt::Horizontal).toString(), "X");
    EXPECT_EQ(m.headerData(y, Qt::Horizontal).toString(), "Y");
    EXPECT_EQ(shown(x), geodetic ? textY : textX);
    EXPECT_EQ(shown(y), geodetic ? textX : textY);
  }
  // On geodetic axes the cursor in the column titled "X" stands in Y: the field an edit there
  // assigns and the key rules read.
  P().Controls.SetChecked(ctl::FormMain.CBGeoXY, true);
  qtgrid::CursorGridView& g = OnPage(RoutePage::Course, rf::Y);
  EXPECT_EQ(g.currentIndex().column(), x);
  EXPECT_EQ(W().Sheet().SelectedField(), rf::Y);
  // A value typed under "Y" lands in X. W2 moves 10 m away from W1, so the recalculation asks
  // once whether the terrain point behind it (t70) keeps its distance; answered yes, it does.
  ui::HeadlessShell quiet;
  quiet.SetDataFolder(data);
  ui::ScopedShell scoped(quiet);
  quiet.QueueAnswer(ui::TModalAnswer::Yes);
  qttest::UnansweredBoxes unanswered;
  ASSERT_TRUE(GoTo("W2"));
  OnPage(RoutePage::Course, rf::X);
  EXPECT_EQ(g.currentIndex().column(), y);
  g.edit(g.currentIndex());
  auto* editor = g.findChild<QLineEdit*>();
  ASSERT_NE(editor, nullptr);
  editor->selectAll();
  QTest::keyClicks(editor, "1060");
  QTest::keyClick(editor, Qt::Key_Return);
  QApplication::processEvents();
  Type(g, Qt::Key_Up);
  EXPECT_TRUE(unanswered.Left().isEmpty()) << unanswered.Left().join("; ").toStdString();
  std::vector<std::string> asked;
  for (const ui::ShellCall& call : quiet.Calls())
    if (call.kind == ui::ShellCall::Kind::AskYesNo || call.kind == ui::ShellCall::Kind::AskYesNoCancel)
      asked.push_back(call.line2);
  EXPECT_EQ(asked, (std::vector<std::string>{"Dotychczasowy mb = 70.00   proponowany = 80.00"}));
  EXPECT_EQ(quiet.PendingExits(), 0u);
  ASSERT_TRUE(GoTo("W2"));
  EXPECT_DOUBLE_EQ(Route().Fields(rf::X).AsFloat(), 1060.0);
  EXPECT_DOUBLE_EQ(Route().Fields(rf::Y).AsFloat(), 500.0);
  EXPECT_DOUBLE_EQ(Route().Fields(rf::Mb).AsFloat(), 60.0);
  // The sheet lists nodes only: the terrain point is read from its table.
  tables::Cursor rows("fxTerrainPoint");
  rows.SetTable(P().WorkDb(), "Baza3.db");
  rows.Open();
  std::optional<double> t70;
  for (rows.First(); !rows.Eof(); rows.Next())
    if (rows.Fields(0).AsInteger() == kProject && rows.Fields(rf::Pkt).AsString() == "t70") t70 = rows.Fields(rf::Mb).AsFloat();
  rows.Close();
  ASSERT_TRUE(t70.has_value());
  EXPECT_DOUBLE_EQ(*t70, 80.0);
  P().Controls.SetChecked(ctl::FormMain.CBGeoXY, false);
}

TEST_F(RouteSheetBindingsWindowTest, TheDictionaryModeBindsTheConnectionColumnsAndTheDescriptionEdit) {
  namespace d = data::derived;
  Write("W2",
        {{rf::OpisW1, std::string("basic 1")}, {rf::OpisW2, std::string("basic 2")},
         {rf::dOpisW1, std::string("meaning 1")}, {rf::dOpisW2, std::string("meaning 2")},
         {rf::dOOpisW1, std::string("translated 1")}, {rf::dOOpisW2, std::string("translated 2")},
         {d::Text1, std::string("text")}, {d::Ozn1, std::string("mark")}, {d::Opis1, std::string("description")}});
  ASSERT_TRUE(GoTo("W2"));
  OnPage(RoutePage::Connections, rf::OpisW1);
  qtgrid::CursorTableModel& m = W().Model(RoutePage::Connections);
  const int first = ColumnTitled(RoutePage::Connections, "Włączenie 1");
  const int second = ColumnTitled(RoutePage::Connections, "Włączenie 2");
  ASSERT_GE(first, 0);
  ASSERT_GE(second, 0);
  auto* description = W().findChild<QLineEdit*>("DBEditOzn1");
  const struct {
    int32_t wersja;
    bool throughOtherCursor;  // written by another window's cursor over the projects
    const char *one, *two, *edit;
  } cases[] = {{1, false, "meaning 1", "meaning 2", "mark"},
               {3, true, "translated 1", "translated 2", "description"},
               {2, false, "basic 1", "basic 2", "text"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.wersja);
    if (c.throughOtherCursor) {
      tables::Cursor other("fxProjects");
      other.SetTable(P().WorkDb(), "Baza1.db");
      other.Open();
      for (other.First(); !other.Eof() && other.Fields(rf::Projekt).AsInteger() != kProject; other.Next()) {}
      ASSERT_FALSE(other.Eof());
      data::BusyScope busy(P());
      other.Edit();
      other.Fields(rf::Wersja).SetInteger(c.wersja);
      other.Post();
    } else {
      SetWersja(c.wersja);
    }
    QApplication::processEvents();
    // The edit panel shows the current row's description in the mode's field.
    ASSERT_TRUE(GoTo("W2"));
    W().SyncWidgets();
    EXPECT_EQ(m.data(m.index(1, first)).toString(), QString::fromUtf8(c.one));
    EXPECT_EQ(m.data(m.index(1, second)).toString(), QString::fromUtf8(c.two));
    EXPECT_EQ(m.headerData(first, Qt::Horizontal).toString(), QString::fromUtf8("Włączenie 1"));
    EXPECT_EQ(description->text(), QString::fromUtf8(c.edit));
  }
  // Ctrl+Right in the second column still reaches UWAGI with the translated descriptions bound.
  SetWersja(3);
  qtgrid::CursorGridView& g = OnPage(RoutePage::Connections, rf::dOOpisW2);
  EXPECT_EQ(m.FieldOf(g.currentIndex().column()), rf::dOOpisW2);
  Type(g, Qt::Key_Right, Qt::ControlModifier);
  EXPECT_EQ(W().Pages().currentIndex(), static_cast<int>(RoutePage::Notes));
}

TEST_F(RouteSheetBindingsWindowTest, TheSheetsBindingsReachTheProgram) {
  ASSERT_TRUE(GoTo("W2"));
  OnPage(RoutePage::Course, rf::Odl);
  // "Stałe wsp. PZ": the route engine's fixed node coordinates follow the box.
  auto* fixed = W().findChild<QCheckBox*>("CBProjektPZ");
  const bool before = fixed->isChecked();
  for (const bool on : {!before, before}) {
    QTest::mouseClick(fixed, Qt::LeftButton, {}, QPoint(4, fixed->height() / 2));
    EXPECT_EQ(fixed->isChecked(), on);
    EXPECT_EQ(P().CarryOver.RouteModelSpatial, on ? 1 : 0);
  }
  // Each page writes its help sheet into the main window; UWAGI keeps the last.
  const struct {
    RoutePage page;
    int sheet;
  } pages[] = {{RoutePage::Nodes, 9}, {RoutePage::Dimensions, 10}, {RoutePage::Connections, 11}, {RoutePage::Notes, 11},
               {RoutePage::Course, 8}};
  for (const auto& pg : pages) {
    W().Pages().setCurrentIndex(static_cast<int>(pg.page));
    QApplication::processEvents();
    EXPECT_EQ(Main().Form().HelpSheet, pg.sheet) << static_cast<int>(pg.page);
  }
  // "&Biblioteka" pops the node picker beside the sheet; a pick types the current node.
  OnPage(RoutePage::Nodes, rf::Typ);
  auto* library = W().findChild<QPushButton*>("SBBiblioteka");
  ASSERT_TRUE(library && library->isVisible());
  library->click();
  QMenu* menu = nullptr;
  ASSERT_TRUE(WaitUntil([&] { return (menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) != nullptr; }));
  EXPECT_EQ(menu->objectName(), "WezlyMenu");
  // Beside the sheet's left edge (the screen may push it up).
  EXPECT_EQ(menu->pos().x(), W().window()->geometry().left() + 10);
  QAction* pick = menu->findChild<QAction*>("Studzienka1");
  ASSERT_TRUE(pick && pick->isEnabled());
  pick->trigger();
  menu->close();
  QApplication::processEvents();
  EXPECT_NE(Route().Fields(rf::Typ).AsString(), "STUDNIA");
  EXPECT_FALSE(Route().Fields(rf::Typ).AsString().empty());
  EXPECT_EQ(Route().Fields(rf::Pkt).AsString(), "W2");
}

TEST_F(RouteSheetBindingsWindowTest, TheSheetKeepsItsWidthAndLeastHeight) {
  QWidget& window = *W().window();
  const struct {
    int width, height, keptWidth, keptHeight;
  } cases[] = {{1000, 330, 800, 330}, {500, 400, 800, 400}, {800, 60, 800, 120}};
  for (const auto& c : cases) {
    window.resize(c.width, c.height);
    QApplication::processEvents();
    EXPECT_EQ(window.size(), QSize(c.keptWidth, c.keptHeight)) << c.width << "x" << c.height;
  }
}

}  // namespace
}  // namespace routeqt
