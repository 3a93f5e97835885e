// A new user's first route, typed into the started program's TRASA window on a fresh data folder:
// the terrain level of the first point, then points appended with Down on the last row, after a
// click on a distance cell and right after Return in one; each point lands at its typed distance
// with its automatic name, and the captions of TRASA and ODCINKI count the nodes and segments after
// every append. A cell typed and left by a key or a click is committed first, Ctrl+Delete deletes
// a point with the route's rules, and the restore points' keys work from the route grid.
#include <gtest/gtest.h>

#include <QApplication>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QScreen>
#include <QTest>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "data/MainCursorSet.h"
#include "data/Program.h"
#include "data/RestorePoints.h"
#include "data/RowFields.h"
#include "platform/qt/CellPainterDelegate.h"
#include "platform/qt/CursorTableModel.h"
#include "platform/qt/SheetFont.h"
#include "platform/qt/TwinGridView.h"
#include "platform/ui/HeadlessShell.h"
#include "shell/MainFormFixture.h"
#include "shell/qt/MainWindow.h"
#include "shell/qt/QtShell.h"
#include "shell/qt/QtTestSupport.h"
#include "shell/qt/Startup.h"
#include "sheets/RouteSheet.h"
#include "sheets/RouteSheetFields.h"
#include "sheets/SegmentsSheetPaint.h"
#include "sheets/qt/RouteSheetWindow.h"
#include "sheets/qt/SegmentsSheetWindow.h"

namespace {

namespace fs = std::filesystem;
namespace rf = sheets::rf;
using qttest::WaitUntil;
using sheets::RoutePage;

// The toolkit's warnings while a test runs (an editor closed by a view that does not own it, ...).
QStringList* gWarnings = nullptr;
QtMessageHandler gPrevious = nullptr;
void CollectWarnings(QtMsgType type, const QMessageLogContext& context, const QString& text) {
  if (gWarnings && type == QtWarningMsg) *gWarnings << text;
  if (gPrevious) gPrevious(type, context, text);
}

class RouteAppendSessionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    gWarnings = &warnings;
    gPrevious = qInstallMessageHandler(CollectWarnings);
    folder = shelltest::FreshFolder("qt-route-append");
    data = folder / "dane";
    shelltest::CopyTemplates(data);
    ASSERT_FALSE(instance.path.empty());
    shelltest::SetConfig(data, {{"Path1", instance.path.string()}, {"T1", int64_t{1}}});
    run = std::make_unique<shell::qt::ProgramRun>();
    ASSERT_EQ(run->Start(data, instance.path, std::nullopt), shell::qt::ProgramRun::Outcome::Started);
    ASSERT_TRUE(WaitUntil([&] { return run->Main()->StartFinished(); }));
  }
  void TearDown() override {
    qInstallMessageHandler(gPrevious);
    gWarnings = nullptr;
    ui::HeadlessShell quiet;
    quiet.SetDataFolder(data);
    quiet.QueueAnswer(ui::TModalAnswer::No);
    ui::ScopedShell scoped(quiet);
    if (run && run->Main() && run->Main()->isVisible()) run->Main()->close();
    run.reset();
  }

  shell::qt::MainWindow& Main() { return *run->Main(); }
  template <class W>
  static W* Find(const char* name) {
    for (QWidget* top : QApplication::topLevelWidgets())
      if (auto* w = top->findChild<W*>(name)) return w;
    return nullptr;
  }
  sheets::qt::RouteSheetWindow& Route() { return *Find<sheets::qt::RouteSheetWindow>("FormTrasa"); }
  QWidget* Segments() {
    QWidget* w = Find<sheets::qt::SegmentsSheetWindow>("FormOdcinkiContent");
    return w ? w->window() : nullptr;
  }
  qtgrid::CursorGridView& Grid() { return Route().EditableGrid(RoutePage::Course); }
  qtgrid::CursorTableModel& Model() { return Route().Model(RoutePage::Course); }
  int Rows() { return Model().rowCount(); }

  // A group window opened with its key from the main window, as the user opens it.
  void OpenWithKey(const char* key, const std::function<QWidget*()>& window) {
    Main().activateWindow();
    ASSERT_TRUE(WaitUntil([&] { return QApplication::activeWindow() == &Main(); }, 3000));
    ASSERT_TRUE(qttest::PressKey(key));
    ASSERT_TRUE(WaitUntil([&] { return window() && window()->isVisible(); })) << key;
    QTest::qWait(30);  // the sheet's deferred refresh
  }
  void OpenRouteSheet() {
    OpenWithKey("Alt+T", [this]() -> QWidget* {
      auto* w = Find<sheets::qt::RouteSheetWindow>("FormTrasa");
      return w ? w->window() : nullptr;
    });
    Route().window()->activateWindow();
    ASSERT_TRUE(WaitUntil([&] { return QApplication::activeWindow() == Route().window(); }, 3000));
    QApplication::processEvents();
  }

  // What the grid shows in a cell.
  std::string Cell(int row, int field) {
    return Model().data(Model().index(row, Route().ColumnOfField(RoutePage::Course, field))).toString().toStdString();
  }
  // A click into the cell, as the mouse gives it.
  void Click(int row, int field) {
    qtgrid::CursorGridView& g = Grid();
    const QModelIndex at = Model().index(row, Route().ColumnOfField(RoutePage::Course, field));
    g.scrollTo(at);
    QTest::mouseClick(g.viewport(), Qt::LeftButton, Qt::NoModifier, g.visualRect(at).center());
    QApplication::processEvents();
  }
  // Keys go where the keyboard is: the grid, or the cell editor the first typed key opened.
  static void Key(Qt::Key key) {
    QWidget* w = QApplication::focusWidget();
    ASSERT_NE(w, nullptr);
    QTest::keyClick(w, key);
    QApplication::processEvents();
  }
  static void Type(const QString& text) {
    for (QChar c : text) {
      QWidget* w = QApplication::focusWidget();
      ASSERT_NE(w, nullptr);
      QTest::keyClick(w, c.toLatin1());
      QApplication::processEvents();
    }
  }

  static void KeyWith(Qt::Key key, Qt::KeyboardModifiers mods) {
    QWidget* w = QApplication::focusWidget();
    ASSERT_NE(w, nullptr);
    QTest::keyClick(w, key, mods);
    QApplication::processEvents();
  }
  // The hint strip's text, empty while it is hidden.
  std::string Hint() {
    QWidget* strip = run->Shell()->HintStrip();
    if (!strip || !strip->isVisible()) return {};
    auto* text = strip->findChild<QLabel*>("HintText");
    return text ? text->text().toStdString() : std::string();
  }
  // The route typed as the user types it: from the first point, each distance after Down on the
  // last row, then Return.
  void TypeRoute(const std::vector<const char*>& distances) {
    for (const char* d : distances) {
      Click(Rows() - 1, rf::Odl);
      Key(Qt::Key_Down);
      Type(d);
      Key(Qt::Key_Return);
    }
  }
  std::vector<std::string> Names() {
    std::vector<std::string> out;
    for (int r = 0; r < Rows(); ++r) out.push_back(Cell(r, rf::Pkt));
    return out;
  }
  void ActivateRoute() {
    Route().window()->activateWindow();
    ASSERT_TRUE(WaitUntil([&] { return QApplication::activeWindow() == Route().window(); }, 3000));
  }
  // "-1024x768" when the screen is not the usual 1280 x 1024.
  static std::string ScreenSuffix() {
    const QSize s = QGuiApplication::primaryScreen()->size();
    return s == QSize(1280, 1024) ? "" : "-" + std::to_string(s.width()) + "x" + std::to_string(s.height());
  }

  QString Caption(QWidget* w) { return w ? w->windowTitle() : QString(); }
  // No cell editor was committed or closed by a view that had already let it go.
  void ExpectNoStrayEditors() {
    for (const QString& w : warnings) EXPECT_FALSE(w.contains("does not belong to this view")) << w.toStdString();
  }

  fs::path folder, data;
  qttest::ShortFolder instance;
  std::unique_ptr<shell::qt::ProgramRun> run;
  QStringList warnings;
};

TEST_F(RouteAppendSessionTest, FivePointsAppendedWithDownAfterAClickAndAfterReturn) {
  qttest::UnansweredBoxes boxes(800);
  // ODCINKI stands open beside TRASA, so both captions follow the edits.
  OpenWithKey("Alt+D", [this] { return Segments(); });
  OpenRouteSheet();
  ASSERT_EQ(Rows(), 1);
  EXPECT_EQ(Cell(0, rf::Pkt), "S1");
  EXPECT_TRUE(Caption(Route().window()).contains("Liczba węzłów: 1")) << Caption(Route().window()).toStdString();
  EXPECT_TRUE(Caption(Route().window()).contains("przesuwanie kursora w bok")) << "the sheet's sideways cursor is on";

  // The first point's terrain level.
  Click(0, rf::ORTi);
  Type("120.50");
  Key(Qt::Key_Return);
  EXPECT_EQ(Cell(0, rf::ORTi), "120.50");

  struct Step {
    int click;          // the last row's cell clicked before Down (-1: Down follows Return)
    const char* typed;  // the distance
    const char* name;   // the automatic name
    const char* mb;     // the chainage it gets
  };
  // The first two as the new user met them (a click on the last row's distance, Down, the
  // distance, Return), then Down right after Return, and after a click on another cell: the new
  // row takes the cursor to its distance.
  const Step steps[] = {{rf::Odl, "30", "S2", "30.00"},
                        {rf::Odl, "50", "S3", "80.00"},
                        {-1, "20", "S4", "100.00"},
                        {rf::ORTi, "40", "S5", "140.00"},
                        {-1, "25", "S6", "165.00"}};
  int nodes = 1;
  for (const Step& s : steps) {
    SCOPED_TRACE(s.name);
    if (s.click >= 0) Click(Rows() - 1, s.click);
    Key(Qt::Key_Down);
    ASSERT_EQ(Rows(), nodes + 1) << "Down on the last row appends a row";
    EXPECT_EQ(Grid().currentIndex().row(), nodes);
    EXPECT_EQ(Model().FieldOf(Grid().currentIndex().column()), rf::Odl);
    Type(s.typed);
    Key(Qt::Key_Return);
    // The sideways cursor of this sheet is on: the entry moves on to the terrain level.
    EXPECT_EQ(Model().FieldOf(Grid().currentIndex().column()), rf::ORTi);
    ++nodes;
    ASSERT_EQ(Rows(), nodes);
    const int row = nodes - 1;
    EXPECT_EQ(Cell(row, rf::Pkt), s.name);
    EXPECT_EQ(Cell(row, rf::Mb), s.mb);
    EXPECT_EQ(Cell(row, rf::Odl), std::string(s.typed) + ".00");
    EXPECT_EQ(run->Program()->DM->Trasa.State(), tables::DataSetState::Browse) << "the new point is posted";
    const std::string route = Caption(Route().window()).toStdString();
    EXPECT_NE(route.find("Liczba węzłów: " + std::to_string(nodes)), std::string::npos) << route;
    EXPECT_EQ(route.find("(+"), std::string::npos) << route;
    const std::string segments = Caption(Segments()).toStdString();
    EXPECT_NE(segments.find("Liczba odcinków: " + std::to_string(nodes - 1)), std::string::npos) << segments;
    EXPECT_TRUE(boxes.Left().isEmpty()) << boxes.Left().join("; ").toStdString();
  }
  // The earlier points kept their places.
  const char* chainages[] = {"0.00", "30.00", "80.00", "100.00", "140.00", "165.00"};
  for (int r = 0; r < 6; ++r) {
    EXPECT_EQ(Cell(r, rf::Pkt), "S" + std::to_string(r + 1));
    EXPECT_EQ(Cell(r, rf::Mb), chainages[r]);
  }
  ExpectNoStrayEditors();
  qttest::Screenshot(*Route().window(), "route-append-trasa.png");
  Segments()->raise();
  QApplication::processEvents();
  qttest::Screenshot(*Segments(), "route-append-odcinki.png");
}

// The share of pixels two glyphs do not have in common, against the ink of the smaller one.
double GlyphDifference(const QFont& font, QChar a, QChar b) {
  const QFontMetrics m(font);
  auto draw = [&](QChar c) {
    QImage image(m.maxWidth() + 4, m.height() + 4, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    p.setFont(font);
    p.setPen(Qt::black);
    p.drawText(2, 2 + m.ascent(), QString(c));
    return image;
  };
  const QImage x = draw(a), y = draw(b);
  int differ = 0, inkA = 0, inkB = 0;
  for (int r = 0; r < x.height(); ++r)
    for (int c = 0; c < x.width(); ++c) {
      const bool p = qGray(x.pixel(c, r)) < 128, q = qGray(y.pixel(c, r)) < 128;
      differ += p != q;
      inkA += p;
      inkB += q;
    }
  return double(differ) / std::max(1, std::min(inkA, inkB));
}

TEST_F(RouteAppendSessionTest, CatalogueTextsShowTheDiameterSignNamesReadAndTheChainageSaysWhereItComesFrom) {
  qttest::UnansweredBoxes boxes(800);
  OpenWithKey("Alt+D", [this] { return Segments(); });
  OpenRouteSheet();
  Click(0, rf::Odl);
  Key(Qt::Key_Down);
  Type("30");
  Key(Qt::Key_Return);
  ASSERT_EQ(Cell(1, rf::Pkt), "S2");

  // The chainage is computed: its title says from what, and a key typed into it says so too.
  const int mb = Route().ColumnOfField(RoutePage::Course, rf::Mb);
  const QString hint = QString::fromUtf8(sheets::kChainageHint);
  EXPECT_EQ(Model().headerData(mb, Qt::Horizontal, Qt::ToolTipRole).toString(), hint);
  EXPECT_EQ(Model().data(Model().index(1, mb), Qt::ToolTipRole).toString(), hint);
  Click(1, rf::Mb);
  Type("5");
  QWidget* strip = run->Shell()->HintStrip();
  ASSERT_NE(strip, nullptr);
  EXPECT_TRUE(strip->isVisible());
  auto* text = strip->findChild<QLabel*>("HintText");
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(text->text(), hint);
  EXPECT_EQ(Cell(1, rf::Mb), "30.00") << "the typed key changed nothing";

  // The pipe of S1 - S2 chosen from the catalogue by its size.
  Segments()->activateWindow();
  ASSERT_TRUE(WaitUntil([&] { return QApplication::activeWindow() == Segments(); }, 3000));
  auto* seg = Find<sheets::qt::SegmentsSheetWindow>("FormOdcinkiContent");
  qtgrid::CursorTableModel& m = seg->Model();
  auto column = [&](sheets::TSegmentPage page, int field) {
    for (int c : seg->EditGrid(page).ShownColumns())
      if (m.FieldOf(c) == field) return c;
    return -1;
  };
  // The page's row of a node (each page filters the rows its own way).
  auto row = [&](const std::string& name) {
    for (int r = 0; r < m.rowCount(); ++r)
      if (m.RowAt(r).Text(sheets::segcol::Pkt) == name) return r;
    return -1;
  };
  qtgrid::CursorGridView& slope = seg->EditGrid(sheets::TSegmentPage::Spadek);
  const QModelIndex size = m.index(row("S2"), column(sheets::TSegmentPage::Spadek, sheets::segcol::ODn));
  ASSERT_TRUE(size.isValid());
  QTest::mouseClick(slope.viewport(), Qt::LeftButton, Qt::NoModifier, slope.visualRect(size).center());
  QApplication::processEvents();
  Type("250");
  Key(Qt::Key_Return);
  QTest::qWait(30);
  EXPECT_EQ(QApplication::focusWidget(), &slope) << "the keyboard stays in the grid";
  // The drawings' text keeps its "¤"; the screen shows the diameter sign.
  tables::Cursor& segments = run->Program()->DM->Wykopy;
  ASSERT_EQ(segments.Fields(data::derived::Ozn2).AsString(), "PVC-U ¤250x7.3 SN8");
  auto* panel = seg->findChild<QLineEdit*>("DBEditOzn2");
  ASSERT_NE(panel, nullptr);
  EXPECT_EQ(panel->text().toStdString(), "PVC-U Ø250x7.3 SN8");
  seg->Pages().setCurrentIndex(static_cast<int>(sheets::TSegmentPage::Material));
  QApplication::processEvents();
  qtgrid::CursorGridView& material = seg->EditGrid(sheets::TSegmentPage::Material);
  const QModelIndex description = m.index(row("S2"), column(sheets::TSegmentPage::Material, sheets::segcol::Ozn2));
  ASSERT_TRUE(description.isValid());
  const ui::CellLook look = material.Delegate().LookOf(description, {});
  ASSERT_TRUE(look.text.has_value());
  EXPECT_EQ(*look.text, "PVC-U Ø250x7.3 SN8");
  qttest::Screenshot(*Segments(), "route-append-catalogue-text.png");

  // Names read: in the cells' font, regular and bold, an S is not drawn as a 5 (nor the other
  // letters that names mix with digits as those digits), and the cells and their editors are
  // written in it.
  for (bool bold : {false, true}) {
    const QFont cells = qtgrid::CellFont(bold);
    for (const char* pair : {"S5", "O0", "Z2", "G6"}) {
      SCOPED_TRACE(std::string(pair) + (bold ? " bold" : ""));
      EXPECT_GE(GlyphDifference(cells, QChar(pair[0]), QChar(pair[1])), 0.4) << cells.family().toStdString();
    }
  }
  const QFont cells = qtgrid::CellFont();
  material.edit(description);
  QWidget* editor = QApplication::focusWidget();
  ASSERT_NE(editor, nullptr);
  EXPECT_EQ(editor->font().family(), cells.family());
  Key(Qt::Key_Escape);
  EXPECT_TRUE(boxes.Left().isEmpty()) << boxes.Left().join("; ").toStdString();
  ExpectNoStrayEditors();
}

TEST_F(RouteAppendSessionTest, ARefusedDistanceDropsTheNewRowSaysWhyAndTheNextAppendWorks) {
  OpenRouteSheet();
  const struct {
    const char* typed;
    const char* line2;
  } cases[] = {{"2000", "Długość odcinka nie może być większa od 1000"},
               {"0", "Długość odcinka nie może być mniejsza od 0.01"}};
  auto activate = [&] {
    // As the window system gives the sheet back the keyboard when the box has gone.
    Route().window()->activateWindow();
    ASSERT_TRUE(WaitUntil([&] { return QApplication::activeWindow() == Route().window(); }, 3000));
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    activate();
    Click(0, rf::Odl);
    Key(Qt::Key_Down);
    ASSERT_EQ(Rows(), 2);
    qttest::SeenBox seen;
    qttest::OnNextModal(qttest::Press("B1"), &seen);
    Type(c.typed);
    Key(Qt::Key_Return);
    ASSERT_TRUE(WaitUntil([&] { return !seen.title.isEmpty(); }, 3000));
    QTest::qWait(30);
    EXPECT_EQ(seen.title.toStdString(), "Nieodpowiednia wartość!");
    EXPECT_EQ(seen.line1.toStdString(), "Podano niewłaściwą długość odcinka");
    EXPECT_EQ(seen.line2.toStdString(), c.line2);
    EXPECT_EQ(Rows(), 1) << "the new row is dropped";
    EXPECT_EQ(run->Program()->DM->Trasa.State(), tables::DataSetState::Browse);
    EXPECT_EQ(Cell(0, rf::Mb), "0.00");
  }
  // The keyboard is still in the grid: Down appends, and the typed distance holds.
  activate();
  EXPECT_EQ(QApplication::focusWidget(), &Grid());
  Click(0, rf::Odl);
  Key(Qt::Key_Down);
  Type("1000");
  Key(Qt::Key_Return);
  ASSERT_EQ(Rows(), 2);
  EXPECT_EQ(Cell(1, rf::Pkt), "S2");
  EXPECT_EQ(Cell(1, rf::Mb), "1000.00");
  ExpectNoStrayEditors();
}

// What is typed into a cell goes in when the key or click that leaves the cell comes, as with
// Enter: Down on the new last row commits it and appends the next, Up commits and goes up, Tab
// commits and moves on, a click on another cell commits; a refused value shows Enter's box and the
// grid stays where it was.
// A node inserted with a distance past the segment it splits goes halfway along it, and the box
// the computation gives back names the segment and the length the node gets.
TEST_F(RouteAppendSessionTest, AnInsertedNodePastItsSegmentGoesHalfwayAndTheBoxSaysSo) {
  OpenRouteSheet();
  TypeRoute({"30", "50"});
  ASSERT_EQ(Names(), (std::vector<std::string>{"S1", "S2", "S3"}));
  ActivateRoute();
  Click(2, rf::Odl);
  Key(Qt::Key_Insert);
  ASSERT_EQ(Rows(), 4);
  qttest::SeenBox seen;
  qttest::OnNextModal(qttest::Press("B1"), &seen);
  Type("60");
  Key(Qt::Key_Return);
  ASSERT_TRUE(WaitUntil([&] { return !seen.title.isEmpty(); }, 3000));
  QTest::qWait(30);
  EXPECT_EQ(seen.title.toStdString(), "Nieodpowiednia wartość!");
  EXPECT_EQ(seen.line1.toStdString(), "Nowy punkt trasy umieszczony został poza odcinkiem: S2 - S3");
  EXPECT_EQ(seen.line2.toStdString(), "Odległość zostanie zmieniona na 25.00m");
  ASSERT_EQ(Names(), (std::vector<std::string>{"S1", "S2", "S2.1", "S3"}));
  EXPECT_EQ(Cell(2, rf::Mb), "55.00");
  EXPECT_EQ(Cell(2, rf::Odl), "25.00");
  EXPECT_EQ(Cell(3, rf::Mb), "80.00");
  ExpectNoStrayEditors();
  qttest::Screenshot(*Route().window(), "route-insert-past-segment" + ScreenSuffix() + ".png");
}

TEST_F(RouteAppendSessionTest, TheKeyOrClickThatLeavesACellCommitsWhatWasTypedFirst) {
  qttest::UnansweredBoxes boxes(800);
  OpenRouteSheet();
  tables::Cursor& route = run->Program()->DM->Trasa;
  // As the new user met it: Down on the last row opens a row; 50, then Down.
  Click(0, rf::Odl);
  Key(Qt::Key_Down);
  ASSERT_EQ(Rows(), 2);
  Type("50");
  Key(Qt::Key_Down);
  EXPECT_EQ(Cell(1, rf::Pkt), "S2");
  EXPECT_EQ(Cell(1, rf::Mb), "50.00");
  ASSERT_EQ(Rows(), 3) << "the next row is appended";
  EXPECT_EQ(route.State(), tables::DataSetState::Insert);
  EXPECT_EQ(Grid().currentIndex().row(), 2);
  EXPECT_FALSE(Grid().Editing());

  // 30, then Up: the new point is posted and the grid goes up to S2.
  Type("30");
  Key(Qt::Key_Up);
  ASSERT_EQ(Rows(), 3);
  EXPECT_EQ(Cell(2, rf::Pkt), "S3");
  EXPECT_EQ(Cell(2, rf::Mb), "80.00");
  EXPECT_EQ(route.State(), tables::DataSetState::Browse);
  EXPECT_EQ(Grid().currentIndex().row(), 1);

  // A terrain level, then Tab; another, then a click on another row's cell.
  Click(0, rf::ORTi);
  Type("120.5");
  Key(Qt::Key_Tab);
  EXPECT_EQ(Cell(0, rf::ORTi), "120.50");
  EXPECT_NE(Model().FieldOf(Grid().currentIndex().column()), rf::ORTi) << "Tab moved on";
  if (Grid().Editing()) Key(Qt::Key_Escape);  // the next cell's editor Tab opened, left untouched
  Click(1, rf::ORTi);
  Type("119");
  Click(2, rf::Odl);
  EXPECT_EQ(Cell(1, rf::ORTi), "119.00");
  EXPECT_EQ(Grid().currentIndex().row(), 2);
  EXPECT_TRUE(boxes.Left().isEmpty()) << boxes.Left().join("; ").toStdString();

  // A distance the new row cannot have: Down shows Enter's box, drops the row and appends none.
  Key(Qt::Key_Down);
  ASSERT_EQ(Rows(), 4);
  qttest::SeenBox seen;
  qttest::OnNextModal(qttest::Press("B1"), &seen);
  Type("2000");
  Key(Qt::Key_Down);
  ASSERT_TRUE(WaitUntil([&] { return !seen.title.isEmpty(); }, 3000));
  QTest::qWait(30);
  EXPECT_EQ(seen.title.toStdString(), "Nieodpowiednia wartość!");
  EXPECT_EQ(seen.line2.toStdString(), "Długość odcinka nie może być większa od 1000");
  EXPECT_EQ(Rows(), 3);
  EXPECT_EQ(route.State(), tables::DataSetState::Browse);
  EXPECT_EQ(Names(), (std::vector<std::string>{"S1", "S2", "S3"}));
  // A terrain level beyond what a level can be, left by Up, Tab or a click on another row: the
  // box, and the grid stays on the cell.
  const struct {
    const char* how;
    std::function<void()> leave;
  } leaves[] = {{"Up", [&] { Key(Qt::Key_Up); }},
                {"Tab", [&] { Key(Qt::Key_Tab); }},
                {"a click", [&] { Click(2, rf::Odl); }}};
  for (const auto& l : leaves) {
    SCOPED_TRACE(l.how);
    ActivateRoute();
    Click(1, rf::ORTi);
    seen = {};
    qttest::OnNextModal(qttest::Press("B1"), &seen);
    Type("99999");
    l.leave();
    ASSERT_TRUE(WaitUntil([&] { return !seen.title.isEmpty(); }, 3000));
    QTest::qWait(30);
    EXPECT_EQ(seen.line2.toStdString(), "Rzędna nie może być większa od 9999.99");
    EXPECT_EQ(Cell(1, rf::ORTi), "119.00");
    EXPECT_EQ(Grid().currentIndex().row(), 1) << "a refused value keeps the grid on its row";
    EXPECT_EQ(Model().FieldOf(Grid().currentIndex().column()), rf::ORTi) << "and on its column";
    EXPECT_EQ(route.State(), tables::DataSetState::Browse);
  }
  ExpectNoStrayEditors();
  qttest::Screenshot(*Route().window(), "route-commit-on-leaving" + ScreenSuffix() + ".png");
}

// Levels typed down a column with Down stay in that column: the sideways cursor moves on after
// Return, never after Down, as the new user typed terrain levels down TRASA.
TEST_F(RouteAppendSessionTest, LevelsTypedDownAColumnWithDownStayInTheirColumn) {
  qttest::UnansweredBoxes boxes(800);
  OpenRouteSheet();
  TypeRoute({"30", "50", "20"});
  ASSERT_EQ(Rows(), 4);
  ASSERT_TRUE(Caption(Route().window()).contains("przesuwanie kursora w bok"));
  Click(0, rf::ORTi);
  const char* levels[] = {"120.5", "119", "118.25"};
  for (const char* level : levels) {
    Type(level);
    Key(Qt::Key_Down);
  }
  EXPECT_EQ(Cell(0, rf::ORTi), "120.50");
  EXPECT_EQ(Cell(1, rf::ORTi), "119.00");
  EXPECT_EQ(Cell(2, rf::ORTi), "118.25");
  for (int r = 0; r < 4; ++r) EXPECT_EQ(Cell(r, rf::ORTp), "") << "row " << r;
  EXPECT_EQ(Grid().currentIndex().row(), 3);
  EXPECT_EQ(Model().FieldOf(Grid().currentIndex().column()), rf::ORTi) << "Down keeps the column";
  // Return still moves on to the next column.
  Type("117");
  Key(Qt::Key_Return);
  EXPECT_EQ(Cell(3, rf::ORTi), "117.00");
  EXPECT_NE(Model().FieldOf(Grid().currentIndex().column()), rf::ORTi) << "Return moves sideways";
  EXPECT_TRUE(boxes.Left().isEmpty()) << boxes.Left().join("; ").toStdString();
  ExpectNoStrayEditors();
  qttest::Screenshot(*Route().window(), "route-levels-typed-down" + ScreenSuffix() + ".png");
}

// The grid's Ctrl+Delete deletes a point with the route's own rules: a node asks first, the first
// point stays with the hint, other pages say where points are deleted. A node added with Insert is
// named after the node before it.
TEST_F(RouteAppendSessionTest, CtrlDeleteDeletesAPointAfterItsQuestionAndAnInsertedNodeIsNamed) {
  OpenRouteSheet();
  TypeRoute({"30", "50"});
  ASSERT_EQ(Names(), (std::vector<std::string>{"S1", "S2", "S3"}));

  // Insert on S3, its distance, Return: a node between S2 and S3.
  Click(2, rf::Odl);
  Key(Qt::Key_Insert);
  ASSERT_EQ(Rows(), 4);
  Type("10");
  Key(Qt::Key_Return);
  ASSERT_EQ(Names(), (std::vector<std::string>{"S1", "S2", "S2.1", "S3"}));
  EXPECT_EQ(Cell(2, rf::Mb), "40.00");
  EXPECT_EQ(Cell(3, rf::Mb), "80.00");

  struct Step {
    int row;
    const char* answer;  // the question's button; nullptr: no question
    std::vector<std::string> names;
    const char* hint;
  };
  const Step steps[] = {
      {2, "B2", {"S1", "S2", "S2.1", "S3"}, ""},  // "Nie": nothing goes
      {2, "B1", {"S1", "S2", "S3"}, ""},
      {0, nullptr, {"S1", "S2", "S3"}, "Niedozwolone polecenie: Pierwszy punkt nie może być usunięty."},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.row);
    ActivateRoute();
    run->Shell()->HideHintStrip();
    Click(s.row, rf::Odl);
    qttest::SeenBox seen;
    if (s.answer) qttest::OnNextModal(qttest::Press(s.answer), &seen);
    KeyWith(Qt::Key_Delete, Qt::ControlModifier);
    if (s.answer) {
      ASSERT_TRUE(WaitUntil([&] { return !seen.title.isEmpty(); }, 3000));
      EXPECT_EQ(seen.title.toStdString(), "Potwierdzenie usunięcia punktu trasy!");
      EXPECT_EQ(seen.line1.toStdString(), "Usunięty zostanie punkt: S2.1 wyznaczający odcinek: S2-S2.1");
      QTest::qWait(30);
    }
    EXPECT_EQ(Names(), s.names);
    if (*s.hint) EXPECT_NE(Hint().find(s.hint), std::string::npos) << Hint();
  }
  // The merged segment S2 - S3 is 50 m long; S3 stays where it was.
  EXPECT_EQ(Cell(2, rf::Mb), "80.00");
  EXPECT_EQ(Cell(2, rf::Odl), "50.00");

  // On another page the route's handler says where points are deleted.
  ActivateRoute();
  Route().Pages().setCurrentIndex(static_cast<int>(RoutePage::Nodes));
  QApplication::processEvents();
  qtgrid::CursorGridView& nodes = Route().EditableGrid(RoutePage::Nodes);
  nodes.setFocus();
  const QModelIndex at = nodes.model()->index(2, nodes.ShownColumns().front());
  QTest::mouseClick(nodes.viewport(), Qt::LeftButton, {}, nodes.visualRect(at).center());
  KeyWith(Qt::Key_Delete, Qt::ControlModifier);
  EXPECT_EQ(Names(), (std::vector<std::string>{"S1", "S2", "S3"}));
  EXPECT_NE(Hint().find("Skasowanie węzła możliwe jest w tabeli: PRZEBIEG TRASY"), std::string::npos) << Hint();
  ExpectNoStrayEditors();
  qttest::Screenshot(*Route().window(), "route-ctrl-delete" + ScreenSuffix() + ".png");
}

// Ctrl+Tab writes a restore point and Alt+Backspace goes back to it while TRASA's grid has the
// keyboard, also with a cell being typed into; the grid's cell stays where it was.
TEST_F(RouteAppendSessionTest, RestorePointKeysWorkFromTheRouteGrid) {
  data::Program& p = *run->Program();
  OpenRouteSheet();
  TypeRoute({"30"});
  Click(1, rf::ORTi);
  Type("110");
  Key(Qt::Key_Return);
  ASSERT_EQ(Cell(1, rf::ORTi), "110.00");

  Click(1, rf::ORTi);
  const QModelIndex cell = Grid().currentIndex();
  KeyWith(Qt::Key_Tab, Qt::ControlModifier);
  EXPECT_EQ(data::HistoryText(p.Restore), "1/1");
  EXPECT_EQ(Grid().currentIndex(), cell) << "Ctrl+Tab moved the grid's cell";

  Type("111");
  Key(Qt::Key_Return);
  ASSERT_EQ(Cell(1, rf::ORTi), "111.00");
  Click(1, rf::ORTi);
  KeyWith(Qt::Key_Backspace, Qt::AltModifier);
  EXPECT_EQ(data::HistoryText(p.Restore), "1/2");
  EXPECT_EQ(Cell(1, rf::ORTi), "110.00");
  ASSERT_EQ(Names(), (std::vector<std::string>{"S1", "S2"})) << "the grid shows the restored rows";

  // Forward again, and a point written while a cell is being typed into.
  ActivateRoute();
  KeyWith(Qt::Key_Backspace, Qt::AltModifier | Qt::ShiftModifier);
  EXPECT_EQ(data::HistoryText(p.Restore), "2/2");
  EXPECT_EQ(Cell(1, rf::ORTi), "111.00");
  Click(0, rf::ORTi);
  Type("99");
  ASSERT_TRUE(Grid().Editing());
  p.SetDataModified(true);
  KeyWith(Qt::Key_Tab, Qt::ControlModifier);
  EXPECT_EQ(data::HistoryText(p.Restore), "3/3");
  qttest::Screenshot(*Route().window(), "route-restore-keys" + ScreenSuffix() + ".png");
  p.SetDataModified(false);
}

}  // namespace
