// The segments sheet's window inside the started program: its keys through the real grids, the
// copy run's one recalculation, the automatic-value switch, an edit through the cell editor, the
// page-change tip, the window's caption and activation, the yellow edits' descriptions, and the
// colours the painting rules give the cells.
#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QListWidget>
#include <QRadioButton>
#include <QToolButton>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>
#include <QFontMetrics>
#include <QScrollBar>
#include <QTest>

#include <algorithm>

#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "../../drawing/PreviewSheets.h"
#include "SegmentsSheetFixture.h"
#include "SheetFit.h"
#include "data/ControlNames.h"
#include "data/DrawingConfig.h"
#include "data/OptionWords.h"
#include "data/RowFields.h"
#include "platform/qt/CellPainterDelegate.h"
#include "platform/qt/CursorTableModel.h"
#include "platform/qt/TwinGridView.h"
#include "data/ProfileReaders.h"
#include "platform/ui/HeadlessShell.h"
#include "sheets/qt/NetworkSheetWindow.h"
#include "sheets/qt/SegmentsSheetWindow.h"

namespace {

using namespace sheets;
using sheets::qt::SegmentsSheetWindow;
using qttest::WaitUntil;
namespace field = data::field;

class SegmentsSheetWindowTest : public segqt::SegmentsSheetFixture {
 protected:
  void SetUp() override {
    SegmentsSheetFixture::SetUp();
    if (HasFatalFailure()) return;
    quiet.SetDataFolder(dataFolder);
    scoped = std::make_unique<ui::ScopedShell>(quiet);
    shell::qt::GroupWindow& w = Main().CreateGroupWindow(4);
    sheet = w.findChild<SegmentsSheetWindow*>();
    ASSERT_NE(sheet, nullptr);
    Main().GroupButtonClick(4);
    ASSERT_TRUE(WaitUntil([&] { return w.isVisible(); }, 3000));
    w.activateWindow();
    WaitUntil([&] { return QApplication::activeWindow() == &w; }, 3000);
    QApplication::processEvents();
  }
  void TearDown() override {
    // Closed while the quiet shell answers the closing questions: the test's changes are not saved.
    if (run && run->Main() && run->Main()->isVisible()) {
      quiet.QueueAnswer(ui::TModalAnswer::No);
      run->Main()->close();
    }
    scoped.reset();
    SegmentsSheetFixture::TearDown();
  }

  tables::Cursor& Segments() { return P().DM->Wykopy; }
  std::string Current() { return Segments().Fields(field::Pkt).AsString(); }
  qtgrid::CursorGridView& Grid() { return sheet->EditGrid(sheet->Form().Page()); }
  // The grid's cell of the named row and field, made current as a click does.
  QModelIndex Cell(const std::string& name, int n) {
    qtgrid::CursorTableModel& m = sheet->Model();
    int column = -1;
    for (int c : Grid().ShownColumns())
      if (m.FieldOf(c) == n) column = c;
    for (int r = 0; r < m.rowCount(); ++r)
      if (m.RowAt(r).Text(field::Pkt) == name) return m.index(r, column);
    ADD_FAILURE() << "no row " << name;
    return {};
  }
  void ClickCell(const std::string& name, int n) {
    const QModelIndex i = Cell(name, n);
    ASSERT_TRUE(i.isValid());
    Grid().scrollTo(i);
    QTest::mouseClick(Grid().viewport(), Qt::LeftButton, {}, Grid().visualRect(i).center());
    QApplication::processEvents();
    ASSERT_EQ(Current(), name);
  }
  void Key(Qt::Key key, Qt::KeyboardModifiers mods = {}) {
    QTest::keyClick(&Grid(), key, mods);
    QApplication::processEvents();
  }
  // How many pixels of the cell have the colour.
  int PixelsOf(const QModelIndex& i, QColor colour) {
    Grid().viewport()->update();
    QApplication::processEvents();
    const QImage img = Grid().viewport()->grab().toImage();
    const QRect r = Grid().visualRect(i) & img.rect();
    int n = 0;
    for (int y = r.top(); y <= r.bottom(); ++y)
      for (int x = r.left(); x <= r.right(); ++x) n += img.pixelColor(x, y) == colour;
    return n;
  }
  // Pixels of the colour in the cell's columns [from, to) counted from its left edge.
  int PixelsIn(const QModelIndex& i, QColor colour, int from, int to) {
    Grid().viewport()->update();
    QApplication::processEvents();
    const QImage img = Grid().viewport()->grab().toImage();
    const QRect r = Grid().visualRect(i) & img.rect();
    int n = 0;
    for (int y = r.top(); y <= r.bottom(); ++y)
      for (int x = r.left() + from; x < std::min(r.left() + to, r.right() + 1); ++x) n += img.pixelColor(x, y) == colour;
    return n;
  }
  // The longest horizontal run of the colour in the cell: a solid box, where a hatch gives dots.
  int LongestRun(const QModelIndex& i, QColor colour) {
    Grid().viewport()->update();
    QApplication::processEvents();
    const QImage img = Grid().viewport()->grab().toImage();
    const QRect r = Grid().visualRect(i) & img.rect();
    int best = 0;
    for (int y = r.top(); y <= r.bottom(); ++y)
      for (int x = r.left(), run = 0; x <= r.right(); ++x) {
        run = img.pixelColor(x, y) == colour ? run + 1 : 0;
        best = std::max(best, run);
      }
    return best;
  }
  template <class W>
  W& Find(const char* name) {
    W* w = sheet->findChild<W*>(name);
    if (!w) ADD_FAILURE() << "no control " << name;
    return *w;
  }
  void Click(QWidget& w) {
    QTest::mouseClick(&w, Qt::LeftButton, {}, w.rect().center());
    QApplication::processEvents();
  }
  // Writes a row's fields as the computation does (no change handlers).
  void SetRow(const std::string& name, const std::vector<std::pair<int, double>>& values) {
    tables::Cursor& w = Segments();
    for (w.First(); !w.Eof() && Current() != name; w.Next()) {
    }
    ASSERT_FALSE(w.Eof()) << name;
    const bool was = std::exchange(P().BusyFlag, true);
    w.Edit();
    for (const auto& [n, v] : values) w.Fields(n).SetFloat(v);
    w.Post();
    P().BusyFlag = was;
  }

  ui::HeadlessShell quiet;
  std::unique_ptr<ui::ScopedShell> scoped;
  SegmentsSheetWindow* sheet = nullptr;
};

TEST_F(SegmentsSheetWindowTest, DownNeverLeavesTheLastNode) {
  const int rows = sheet->Model().rowCount();
  ClickCell("S4", segcol::ORC2);
  Key(Qt::Key_Down);
  EXPECT_EQ(Current(), "S5");
  EXPECT_TRUE(P().Controls.Checked(ctl::FormOdcinki.MovedDown));
  // The last node: Down neither moves nor appends, Ctrl+Down copies nothing beyond it.
  Key(Qt::Key_Down);
  Key(Qt::Key_Down, Qt::ControlModifier);
  EXPECT_EQ(Current(), "S5");
  EXPECT_EQ(Grid().currentIndex().row(), rows - 1);
  EXPECT_EQ(sheet->Model().rowCount(), rows);
  EXPECT_EQ(Segments().State(), tables::DataSetState::Browse);
  Key(Qt::Key_Up);
  EXPECT_EQ(Current(), "S4");
  EXPECT_FALSE(P().Controls.Checked(ctl::FormOdcinki.MovedDown));
}

// The grid's Ctrl+Delete reaches the segments' delete handler, which says where segments go.
TEST_F(SegmentsSheetWindowTest, CtrlDeleteSaysWhereASegmentIsDeleted) {
  const int rows = sheet->Model().rowCount();
  ClickCell("S4", segcol::ORC2);
  qttest::HideHints();
  Key(Qt::Key_Delete, Qt::ControlModifier);
  // The delete is the grid's own: its refusal reaches the hint strip the program shows.
  EXPECT_EQ(qttest::ShownHints(), std::vector<std::string>{"Nieodpowiednie miejsce polecenia. Skasowanie odcinka możliwe jest w grupie TRASA."});
  EXPECT_EQ(sheet->Model().rowCount(), rows);
  EXPECT_EQ(Current(), "S4");
}

TEST_F(SegmentsSheetWindowTest, CtrlPgDnCopiesTheRunAndRecomputesTheProfile) {
  // A terrain level entered at S5 that no computation has seen: the run's recalculation of the
  // profile takes it.
  constexpr int kEnteredTerrain = field::OtherEnd(field::RTi);
  WriteUncomputed("S5", kEnteredTerrain, 104.0);
  ASSERT_NE(RouteFloat("S5", field::RTi), 104.0);
  // The current profile alone is recalculated (with every profile chosen, that choice recalculates).
  P().Controls.SetChecked(ctl::FormMain.RBProfileAll, false);
  P().Controls.SetChecked(ctl::FormMain.RBProfileLokal, true);
  // Declined: nothing changes.
  ClickCell("S2", segcol::ODn);
  quiet.QueueAnswer(ui::TModalAnswer::No);
  Key(Qt::Key_PageDown, Qt::ControlModifier);
  EXPECT_EQ(RouteText("S3", segcol::ODn), "0.2");
  EXPECT_NE(RouteFloat("S5", field::RTi), 104.0);

  quiet.QueueAnswer(ui::TModalAnswer::Yes);
  Key(Qt::Key_PageDown, Qt::ControlModifier);
  EXPECT_EQ(RouteText("S3", segcol::ODn), "0.4");
  EXPECT_EQ(RouteText("S4", segcol::ODn), "0.4");
  EXPECT_EQ(RouteText("S5", segcol::ODn), "0.3");  // another value ends the run
  EXPECT_EQ(RouteFloat("S5", field::RTi), 104.0);
  EXPECT_FALSE(Main().Form().DeferRecalc);
  EXPECT_EQ(Segments().State(), tables::DataSetState::Browse);
}

TEST_F(SegmentsSheetWindowTest, CtrlEnterTogglesTheAutomaticValue) {
  // A value gives way to the automatic one.
  ClickCell("S3", segcol::ODn);
  Key(Qt::Key_Return, Qt::ControlModifier);
  EXPECT_EQ(RouteText("S3", segcol::ODn), "");
  // An empty start level takes the automatic value the grid shows (the computed one) as its own,
  // and gives it back on the next press.
  ClickCell("S3", segcol::ORC2);
  ASSERT_EQ(RouteText("S3", segcol::ORC2), "");
  const std::string shown = PaintSegmentCell(sheet->Form().ReadPaintSettings(), TFormOdcinki::ReadRow(Segments()),
                                             {segcol::ORC2, "", false})
                                .Text;
  ASSERT_FALSE(shown.empty());
  Key(Qt::Key_Return, Qt::ControlModifier);
  EXPECT_EQ(RouteText("S3", segcol::ORC2), shown);
  ClickCell("S3", segcol::ORC2);  // the entry may have moved the cursor sideways
  Key(Qt::Key_Return, Qt::ControlModifier);
  EXPECT_EQ(RouteText("S3", segcol::ORC2), "");
  EXPECT_EQ(Current(), "S3");
  EXPECT_EQ(Segments().State(), tables::DataSetState::Browse);
}

TEST_F(SegmentsSheetWindowTest, AnEditThroughTheCellEditorAssignsTheField) {
  ClickCell("S4", segcol::ODn);
  const QModelIndex i = Grid().currentIndex();
  Grid().edit(i);
  auto* editor = Grid().viewport()->findChild<QLineEdit*>();
  if (!editor) editor = Grid().findChild<QLineEdit*>();
  ASSERT_NE(editor, nullptr);
  editor->setText("0.25");
  QTest::keyClick(editor, Qt::Key_Return);
  QApplication::processEvents();
  // The row is posted when it is left.
  Key(Qt::Key_Up);
  EXPECT_EQ(RouteText("S4", segcol::ODn), "0.25");
  EXPECT_EQ(Current(), "S3");
}

TEST_F(SegmentsSheetWindowTest, ThePageTipComesWithTheFiftyFirstChange) {
  QTabWidget& pages = sheet->Pages();
  auto tips = [&] {
    int n = 0;
    for (const ui::ShellCall& c : quiet.Calls())
      if (c.kind == ui::ShellCall::Kind::ShowHintStrip && c.line1 == kPageKeysTip) ++n;
    return n;
  };
  quiet.ClearCalls();
  for (int i = 1; i <= 50; ++i) pages.setCurrentIndex(i % 3);
  EXPECT_EQ(tips(), 0);
  EXPECT_EQ(sheet->HelpSheet(), SegmentPageLayout(TSegmentPage(50 % 3)).HelpSheet);
  pages.setCurrentIndex(0);
  EXPECT_EQ(tips(), 1);
  EXPECT_EQ(P().Controls.ItemIndex(ctl::FormOdcinki.PageControl1), 0);

  // Tabs and a yellow edit's click share one count: the click starts it again at one.
  auto change = [&](int n) {
    for (int i = 0; i < n; ++i) pages.setCurrentIndex((pages.currentIndex() + 1) % 3);
  };
  change(30);
  Click(Find<QLineEdit>("DBEditOzn2"));
  EXPECT_EQ(pages.currentIndex(), 1);
  EXPECT_EQ(sheet->Behaviour().PageChanges(), 1);
  change(49);
  EXPECT_EQ(tips(), 1);
  change(1);
  EXPECT_EQ(tips(), 2);
}

// Opened from its group button, the sheet's window is titled like the other group windows: the
// project, the profile and the count of segments.
TEST_F(SegmentsSheetWindowTest, TheWindowsCaptionNamesTheProjectAndCounts) {
  const QString title = sheet->window()->windowTitle();
  EXPECT_EQ(title.toStdString(), P().Hooks.FormatGroupCaption("ODCINKI"));
  EXPECT_TRUE(title.startsWith("ODCINKI,   Projekt: ")) << title.toStdString();
  EXPECT_TRUE(title.contains(QString::fromUtf8("Liczba odcinków: "))) << title.toStdString();
  // A page change builds it again for the rows the page shows.
  sheet->Pages().setCurrentIndex(2);
  EXPECT_EQ(sheet->window()->windowTitle().toStdString(), P().Hooks.FormatGroupCaption("ODCINKI"));
  EXPECT_NE(sheet->window()->windowTitle(), title) << title.toStdString();
  // The crossings label of "MATERIAŁ" is there, hidden.
  auto& crossings = Find<QLabel>("LabelPrzejscia");
  EXPECT_EQ(crossings.text(), QString::fromUtf8("Przejścia"));
  EXPECT_TRUE(crossings.isHidden());
}

// Activating the sheet's window for real runs its activation steps; leaving it for another window
// drops an unfinished entry and closes the catalogue.
TEST_F(SegmentsSheetWindowTest, WindowActivationRunsTheSheetsSteps) {
  QWidget* w = sheet->window();
  ASSERT_EQ(QApplication::activeWindow(), w);
  EXPECT_EQ(P().Controls.Text(ctl::Screen.ActiveForm), "FormOdcinki");
  ClickCell("S3", segcol::ORC2);
  P().Controls.SetVisible(ctl::FormOdcinki.Panel1, true);
  {
    const bool was = std::exchange(P().BusyFlag, true);
    Segments().Edit();
    Segments().Fields(segcol::ODn).SetString("0.9");
    P().BusyFlag = was;
  }
  QApplication::setActiveWindow(&Main());
  ASSERT_TRUE(WaitUntil([&] { return QApplication::activeWindow() == &Main(); }, 3000));
  EXPECT_EQ(Segments().State(), tables::DataSetState::Browse);
  EXPECT_EQ(RouteText("S3", segcol::ODn), "0.2");
  EXPECT_FALSE(P().Controls.Visible(ctl::FormOdcinki.Panel1));
  EXPECT_NE(P().Controls.Text(ctl::Screen.ActiveForm), "FormOdcinki");

  // Back in the sheet: the page's grid has the focus and the main window knows the group.
  Main().Form().ActiveGroup = 0;
  QApplication::setActiveWindow(w);
  ASSERT_TRUE(WaitUntil([&] { return QApplication::activeWindow() == w; }, 3000));
  EXPECT_EQ(P().Controls.Text(ctl::Screen.ActiveForm), "FormOdcinki");
  EXPECT_EQ(Main().Form().ActiveGroup, 4);
  EXPECT_TRUE(WaitUntil([&] { return Grid().hasFocus(); }, 3000));
}

// The yellow edits show the descriptions of the project's dictionary mode, and follow a change of
// the mode at once.
TEST_F(SegmentsSheetWindowTest, YellowEditsShowTheDescriptionsOfTheProjectsMode) {
  namespace derived = data::derived;
  tables::Cursor& project = P().DM->Projekty;
  ASSERT_EQ(project.Fields(field::Projekt).AsInteger(), kProject);
  ClickCell("S3", segcol::ORC2);
  {
    const bool was = std::exchange(P().BusyFlag, true);
    Segments().Edit();
    for (int n = derived::Text1; n <= derived::Opis2; ++n) {
      Segments().Fields(n).SetString("d" + std::to_string(n));
      Segments().Fields(derived::OtherEnd(n)).SetString("o" + std::to_string(n));
    }
    Segments().Post();
    P().BusyFlag = was;
  }
  const struct {
    int wersja, ozn2, trench1;
  } modes[] = {{0, derived::Text2, derived::OtherEnd(derived::Text1)},
               {1, derived::Ozn2, derived::OtherEnd(derived::Ozn1)},
               {3, derived::Opis2, derived::OtherEnd(derived::Opis1)},
               {0, derived::Text2, derived::OtherEnd(derived::Text1)}};
  for (const auto& m : modes) {
    {
      const bool was = std::exchange(P().BusyFlag, true);
      project.Edit();
      project.Fields(field::Wersja).SetInteger(m.wersja);
      project.Post();
      P().BusyFlag = was;
    }
    QApplication::processEvents();
    EXPECT_EQ(Current(), "S3");
    const std::string ozn2 = Segments().Fields(m.ozn2).AsString();
    const std::string trench1 = Segments().Fields(m.trench1).AsString();
    const std::string trench2 = Segments().Fields(m.trench1 + 1).AsString();
    ASSERT_FALSE(ozn2.empty());
    EXPECT_EQ(Find<QLineEdit>("DBEditOzn2").text().toStdString(), ozn2) << m.wersja;
    EXPECT_EQ(Find<QLineEdit>("DBEditOOzn1").text().toStdString(), trench1) << m.wersja;
    EXPECT_EQ(Find<QLineEdit>("DBEditOOzn2").text().toStdString(), trench2) << m.wersja;
  }
  // Each mode showed a text of its own.
  EXPECT_NE(Segments().Fields(derived::Text2).AsString(), Segments().Fields(derived::Ozn2).AsString());
  EXPECT_NE(Segments().Fields(derived::Ozn2).AsString(), Segments().Fields(derived::Opis2).AsString());
}

TEST_F(SegmentsSheetWindowTest, TheEndLevelOutsideTheDepthCorridorIsRed) {
  // S3 lies 3 m deep, S4 1 m; the corridor ends at 2.5 m.
  SetRow("S3", {{field::RTp, 103}, {field::RN4, 100}});
  SetRow("S4", {{field::RTp, 101}, {field::RN4, 100}});
  tables::Cursor& profile = P().DP->ProfilePom;
  const bool was = std::exchange(P().BusyFlag, true);
  profile.Edit();
  profile.Fields(field::RC4).SetString("2.5");
  profile.Post();
  P().BusyFlag = was;
  ClickCell("S2", segcol::ODn);
  const QColor red(255, 0, 0);
  EXPECT_GT(PixelsOf(Cell("S3", segcol::ORC4), red), 0);
  EXPECT_EQ(PixelsOf(Cell("S4", segcol::ORC4), red), 0);
  // Only the end level is judged by the corridor.
  EXPECT_EQ(PixelsOf(Cell("S3", segcol::ORC2), red), 0);
}

TEST_F(SegmentsSheetWindowTest, ABranchLocksItsFirstPoint) {
  const QColor yellow(255, 255, 0), silver(192, 192, 192);
  auto expect = [&](const char* first, const char* next, bool sizeLocked, bool endLocked) {
    ClickCell(next, segcol::ORC3);
    EXPECT_EQ(PixelsOf(Cell(first, segcol::ODn), yellow) > 0, sizeLocked);
    EXPECT_EQ(PixelsOf(Cell(first, segcol::ORC4), yellow) > 0, endLocked);
    // The first point ends no segment: its drop and levels are not applicable, locked or not.
    for (int n : {segcol::ORC1, segcol::ORC2, segcol::ORC3}) {
      EXPECT_GT(PixelsOf(Cell(first, n), silver), 0) << n;
      EXPECT_EQ(PixelsOf(Cell(first, n), yellow), 0) << n;
    }
    for (int n : {segcol::ODn, segcol::ORC4}) EXPECT_EQ(PixelsOf(Cell(next, n), yellow), 0) << n;
  };
  {
    SCOPED_TRACE("collector");
    expect("S1", "S2", false, false);
  }
  data::SelectProfile(1, 1, 0);
  P().DP->LocateProfile(1, 1, 0);
  sheet->Form().ApplySegmentPageFilter();
  QApplication::processEvents();
  {
    SCOPED_TRACE("branch");
    expect("K1", "K2", true, true);
  }
  // "Edycja rzędnej wylotu" frees the outlet level.
  auto* box = sheet->findChild<QCheckBox*>("CBEdycja");
  ASSERT_NE(box, nullptr);
  box->click();
  EXPECT_TRUE(P().Controls.Checked(ctl::FormOdcinki.CBEdycja));
  {
    SCOPED_TRACE("outlet level edited");
    expect("K1", "K2", true, false);
  }
}

TEST_F(SegmentsSheetWindowTest, AGuardsAbortLeavesTheGridAsItWas) {
  ClickCell("S5", segcol::ORC2);
  const QModelIndex before = Grid().currentIndex();
  // Down at the last node, and a copy down from it: each ends in the sheet's rules.
  for (Qt::KeyboardModifiers mods : {Qt::KeyboardModifiers{}, Qt::KeyboardModifiers{Qt::ControlModifier}}) {
    Key(Qt::Key_Down, mods);
    EXPECT_EQ(Grid().currentIndex(), before);
    EXPECT_EQ(Grid().viewport()->findChild<QLineEdit*>(), nullptr);  // no cell editor opened
    EXPECT_EQ(Segments().State(), tables::DataSetState::Browse);
    EXPECT_EQ(Current(), "S5");
  }
  // A letter the column has no keyword for is ended too: nothing is typed into the cell.
  Key(Qt::Key_D, Qt::ControlModifier);
  EXPECT_EQ(Grid().viewport()->findChild<QLineEdit*>(), nullptr);  // no cell editor opened
  EXPECT_EQ(RouteText("S5", segcol::ORC2), "");
}

// The option controls of the pages store the project's drawing options (the configuration and
// the project's rows of it) and recompute or redraw as each one needs.
TEST_F(SegmentsSheetWindowTest, OptionControlsStoreTheProjectsOptions) {
  // The project's drawing-configuration rows, which a recomputation loads the options from again;
  // group 21 holds a bit that no control holds, which the first store clears (a store rebuilds the
  // whole word).
  for (int group = 0; group < data::kDrawingConfigRows; ++group)
    Append("Baza11.db", {{"N0", int64_t(kProject)}, {"N1", int64_t(group)}, {"N7", int64_t(group == 21 ? 0x20 : 0)}});
  P().DM->CfgDwgAll.Refresh();
  data::TDrawingConfig& cfg = *P().DrawingConfig;
  cfg.OptionWords[21] = 0x20;  // a bit with no control
  cfg.OptionWords[15] = 0;
  cfg.OptionFloats[21] = cfg.OptionFloats[22] = 0;
  // A project becoming current shows its options in the controls.
  data::ShowSegmentOptions(P());
  QApplication::processEvents();
  ASSERT_FALSE(Find<QCheckBox>("CB2103").isChecked());
  ASSERT_EQ(Find<QLineEdit>("Edit21").text(), "");
  // The program's own profile preview, shown: a redraw counts when its repaint shows a drawing.
  P().Controls.SetChecked(ctl::ProfileView.Showing, true);
  auto drawn = std::make_shared<int>(0);
  drawingtest::NoteRepaints(P().Controls, profile::Sheet().View, profile::Sheet().PlanView,
                            [drawn](const std::string& s) { *drawn += s == "profile"; });
  int& redrawn = *drawn;
  // A recomputation shows in a terrain level entered at S5 that no computation has seen yet.
  constexpr int kEnteredTerrain = field::OtherEnd(field::RTi);
  auto stored = [&](int group, int n) {
    tables::Cursor c("probe11");
    c.SetTable(P().WorkDb(), "Baza11.db");
    c.Open();
    for (c.First(); !c.Eof(); c.Next())
      if (c.Fields(0).AsInteger() == kProject && c.Fields(1).AsInteger() == group) return c.Fields(n).AsFloat();
    return -1.0;
  };
  struct Step {
    const char* what;
    int page;
    std::function<void()> act;
    int group, field;
    double want;
    bool recomputes;
  } steps[] = {
      {"CB2101", 1, [&] { Click(Find<QCheckBox>("CB2101")); }, 21, 7, 0x1, false},
      {"Edit21", 1, [&] { QTest::keyClicks(&Find<QLineEdit>("Edit21"), "-2"); }, 21, 17, -2, false},
      {"CB2102", 2, [&] { Click(Find<QCheckBox>("CB2102")); }, 21, 7, 0x3, false},
      {"CB2103", 2, [&] { Click(Find<QCheckBox>("CB2103")); }, 21, 7, 0x7, true},
      {"CB2104", 2, [&] { Click(Find<QCheckBox>("CB2104")); }, 21, 7, 0xf, false},
      {"CB2101 off", 1, [&] { Click(Find<QCheckBox>("CB2101")); }, 21, 7, 0xe, false},
      {"Edit22", 2, [&] { QTest::keyClicks(&Find<QLineEdit>("Edit22"), "7.5"); }, 22, 17, 7.5, false},
      {"RG15 oś", 0,
       [&] {
         QRadioButton* item = Find<QWidget>("RG15").findChildren<QRadioButton*>().at(1);
         QTest::mouseClick(item, Qt::LeftButton, {}, QPoint(8, item->height() / 2));
       },
       15, 7, 1, true},
  };
  for (const Step& s : steps) {
    sheet->Pages().setCurrentIndex(s.page);
    QApplication::processEvents();
    WriteUncomputed("S5", kEnteredTerrain, 104.0 + s.want);
    redrawn = 0;
    s.act();
    EXPECT_DOUBLE_EQ(stored(s.group, s.field), s.want) << s.what;
    EXPECT_EQ(RouteFloat("S5", field::RTi) == 104.0 + s.want, s.recomputes) << s.what;
    EXPECT_GE(redrawn, 1) << s.what;
  }
  EXPECT_EQ(cfg.OptionWords[21], 0xe);
  EXPECT_EQ(cfg.OptionWords[15], 1);
  EXPECT_FLOAT_EQ(cfg.OptionFloats[21], -2.f);
  EXPECT_FLOAT_EQ(cfg.OptionFloats[22], 7.5f);
  // Showing them again follows the configuration and stores nothing.
  cfg.OptionWords[21] = 0x1;
  cfg.OptionFloats[22] = 0;
  data::ShowSegmentOptions(P());
  QApplication::processEvents();
  EXPECT_TRUE(Find<QCheckBox>("CB2101").isChecked());
  EXPECT_FALSE(Find<QCheckBox>("CB2103").isChecked());
  EXPECT_EQ(Find<QLineEdit>("Edit22").text(), "");
  EXPECT_EQ(stored(21, 7), 0xe);  // showing stores nothing
}

// The yellow edits show the row's size and description in the colours of their sources; a click
// opens the edit's page on its column.
TEST_F(SegmentsSheetWindowTest, YellowEditsShowTheRowAndOpenTheirColumn) {
  SetRow("S3", {{data::field::OtherEnd(data::field::Nr), 0x40}});
  ClickCell("S3", segcol::ORC2);
  auto& dn = Find<QLineEdit>("DBEditODn");
  auto& ozn2 = Find<QLineEdit>("DBEditOzn2");
  EXPECT_EQ(dn.text().toStdString(), Segments().FieldByName("_ODn").AsString());
  // The project has no dictionary: the basic description.
  EXPECT_EQ(ozn2.text().toStdString(), Segments().Fields(data::derived::Text2).AsString());
  auto fill = [](QLineEdit& e) { return e.grab().toImage().pixelColor(e.width() - 5, e.height() / 2); };
  EXPECT_EQ(fill(dn), QColor(128, 0, 0));  // maroon: the size comes from the row
  EXPECT_EQ(fill(ozn2), QColor(255, 255, 0));
  ClickCell("S4", segcol::ORC2);
  EXPECT_EQ(fill(dn), QColor(255, 255, 0));

  for (int i = 0; i < 7; ++i) sheet->Pages().setCurrentIndex((sheet->Pages().currentIndex() + 1) % 3);
  EXPECT_EQ(sheet->Behaviour().PageChanges(), 7);
  Click(ozn2);
  EXPECT_EQ(sheet->Pages().currentIndex(), 1);
  EXPECT_EQ(sheet->Model().FieldOf(Grid().currentIndex().column()), segcol::Ozn2);
  EXPECT_EQ(P().Controls.ItemIndex(ctl::FormOdcinki.DBGrid2), segcol::Ozn2);
  EXPECT_EQ(sheet->Behaviour().PageChanges(), 1);  // counted afresh from the click
  Click(dn);
  EXPECT_EQ(sheet->Pages().currentIndex(), 0);
  EXPECT_EQ(sheet->Model().FieldOf(Grid().currentIndex().column()), segcol::ODn);
  EXPECT_EQ(Current(), "S4");
}

// The catalogue list's entries are grey while a pick only shows, black while "Pobierz
// identyfikator" takes the picked entry into the row's size: re-coloured whenever the box changes,
// also when the sheet's deactivation closes the catalogue and unticks it.
TEST_F(SegmentsSheetWindowTest, TheCataloguePickWritesTheSegmentsSize) {
  Append("Baza12.db", {{"N0", int64_t(kProject)}, {"N1", int64_t(3)}, {"N9", std::string("PVC160")},
                       {"N39", std::string("PVC 160")}});
  Append("Baza12.db", {{"N0", int64_t(kProject)}, {"N1", int64_t(3)}, {"N9", std::string("ST500")},
                       {"N39", std::string("Stal 500")}, {"N32", std::string("przecisk")}});
  P().DM->CfgTxt.Refresh();
  ClickCell("S3", segcol::ODn);
  Click(Find<QToolButton>("SBKatalog"));
  auto& list = Find<QListWidget>("ListOdc1");
  ASSERT_TRUE(Find<QWidget>("Panel1").isVisible());
  ASSERT_EQ(list.count(), 2);
  EXPECT_EQ(list.item(1)->text(), "Stal 500 (przeciskowa)");
  auto pick = [&](int row) {
    const QRect r = list.visualItemRect(list.item(row));
    QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, r.center());
    QApplication::processEvents();
  };
  // The pixels of the colour in the entries' text, the selected entry left out (its own colours).
  const QColor black(0, 0, 0), grey(128, 128, 128);
  auto ink = [&](QColor colour) {
    list.viewport()->update();
    QApplication::processEvents();
    const QImage img = list.viewport()->grab().toImage();
    int n = 0;
    for (int row = 0; row < list.count(); ++row) {
      if (list.item(row)->isSelected()) continue;
      const QRect r = list.visualItemRect(list.item(row)) & img.rect();
      for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x) n += img.pixelColor(x, y) == colour;
    }
    return n;
  };
  auto expectInk = [&](bool taking, const char* when) {
    SCOPED_TRACE(when);
    EXPECT_GT(ink(taking ? black : grey), 20);
    EXPECT_EQ(ink(taking ? grey : black), 0);
  };
  expectInk(false, "opened");
  qttest::Screenshot(*sheet->window(), "segments-catalogue-grey" + qttest::ScreenSuffix() + ".png");
  // Without "Pobierz identyfikator" the list only shows.
  pick(1);
  EXPECT_EQ(RouteText("S3", segcol::ODn), "0.2");
  Click(Find<QCheckBox>("CBPobierz"));
  expectInk(true, "ticked");
  qttest::Screenshot(*sheet->window(), "segments-catalogue-black" + qttest::ScreenSuffix() + ".png");
  pick(1);
  EXPECT_EQ(RouteText("S3", segcol::ODn), "ST500");
  EXPECT_EQ(Current(), "S3");
  EXPECT_EQ(RouteText("S4", segcol::ODn), "0.2");
  EXPECT_EQ(Segments().State(), tables::DataSetState::Browse);
  Click(Find<QCheckBox>("CBPobierz"));
  expectInk(false, "unticked");
  Click(Find<QCheckBox>("CBPobierz"));
  expectInk(true, "ticked again");

  // Another window active: the catalogue closes with its box unticked; opened again it is grey.
  Main().activateWindow();
  ASSERT_TRUE(WaitUntil([&] { return QApplication::activeWindow() == &Main(); }, 3000));
  EXPECT_FALSE(Find<QCheckBox>("CBPobierz").isChecked());
  sheet->window()->activateWindow();
  ASSERT_TRUE(WaitUntil([&] { return QApplication::activeWindow() == sheet->window(); }, 3000));
  ClickCell("S3", segcol::ODn);
  Click(Find<QToolButton>("SBKatalog"));
  ASSERT_TRUE(Find<QWidget>("Panel1").isVisible());
  expectInk(false, "opened again");
}

// The start and end level's captions over "SPADEK" change places while the profile is calculated
// from its end: by the project's default direction chosen on the desktop, and by the profile's own
// direction typed into SIEĆ. Each caption stands over its column.
TEST_F(SegmentsSheetWindowTest, TheLevelCaptionsChangePlacesWhenTheProfileIsCalculatedFromItsEnd) {
  auto& start = Find<QLabel>("LabelORC2");
  auto& end = Find<QLabel>("LabelORC4");
  auto& course = Find<QLabel>("LabelPrzebieg");
  ASSERT_TRUE(start.isVisible() && end.isVisible());
  // Each caption over its column of the editable grid, none over another.
  auto expectOverTheirColumns = [&] {
    qtgrid::CursorGridView& g = sheet->EditGrid(TSegmentPage::Spadek);
    const struct {
      const char* label;
      int field;
    } captions[] = {{"LabelODn", segcol::ODn}, {"LabelORC1", segcol::ORC1}, {"LabelORC2", segcol::ORC2},
                    {"LabelORC3", segcol::ORC3}, {"LabelORC4", segcol::ORC4}};
    int right = -1;
    for (const auto& c : captions) {
      SCOPED_TRACE(c.label);
      auto& label = Find<QLabel>(c.label);
      const QRect at(label.mapTo(sheet, QPoint()), label.size());
      EXPECT_GT(at.left(), right) << "over the caption before";
      right = at.right();
      EXPECT_GE(label.width(), label.sizeHint().width()) << "caption cut";
      if (c.field == segcol::ODn) continue;  // wider than its column: moved left of it
      const QModelIndex cell = Cell("S2", c.field);
      const QRect column(g.viewport()->mapTo(sheet, g.visualRect(cell).topLeft()), g.visualRect(cell).size());
      EXPECT_GE(at.center().x(), column.left());
      EXPECT_LE(at.center().x(), column.right());
    }
  };
  expectOverTheirColumns();
  EXPECT_EQ(start.text(), "Rz. pocz.");
  EXPECT_EQ(end.text(), "Rz. końc.");

  ASSERT_NO_FATAL_FAILURE(CopyDrawingSettingsOfTheFirstProject());
  QWidget* desktop = Main().findChild<QWidget*>("WorkModes");
  ASSERT_NE(desktop, nullptr);
  if (!desktop->isVisible()) QTest::mouseClick(Main().findChild<QPushButton*>("SBPulpit"), Qt::LeftButton);
  ASSERT_TRUE(WaitUntil([&] { return desktop->isVisible(); }, 3000));
  auto desktopClick = [&](const char* name) {
    auto* b = desktop->findChild<QAbstractButton*>(name);
    ASSERT_NE(b, nullptr) << name;
    QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(8, b->height() / 2));
    QApplication::processEvents();
  };
  // The desktop's switches wait for "Konfiguracja".
  desktopClick("CBKonfiguracja");
  // The profile's own direction typed into SIEĆ's "PARAMETRY" (its pick list's editor).
  auto typeDirection = [&](const QString& direction) {
    QWidget& group = Main().CreateGroupWindow(2);
    if (!group.isVisible()) Main().GroupButtonClick(2);
    ASSERT_TRUE(WaitUntil([&] { return group.isVisible(); }, 3000));
    group.activateWindow();
    ASSERT_TRUE(WaitUntil([&] { return QApplication::activeWindow() == &group; }, 3000));
    auto* network = group.findChild<sheets::network::NetworkSheetWindow*>();
    ASSERT_NE(network, nullptr);
    QTabWidget& tabs = network->Pages();
    const int page = static_cast<int>(sheets::network::NetworkPage::Parameters);
    QTest::mouseClick(tabs.tabBar(), Qt::LeftButton, {}, tabs.tabBar()->tabRect(page).center());
    qtgrid::CursorGridView& grid = network->Grids(sheets::network::NetworkPage::Parameters).Editable();
    qtgrid::CursorTableModel& m = network->Model();
    int row = -1;
    for (int r = 0; r < m.rowCount() && row < 0; ++r)
      if (m.RowAt(r).Text(field::Kolektor) == "1" && m.RowAt(r).Text(field::Profil) == "0") row = r;
    ASSERT_GE(row, 0);
    const QModelIndex cell = m.index(row, network->ColumnOf(sheets::network::NetworkPage::Parameters, "Typ"));
    grid.setFocus();
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, grid.visualRect(cell).center());
    ASSERT_EQ(grid.currentIndex(), cell);
    qttest::TypeText(&grid, direction.left(1));
    QWidget* editor = QApplication::focusWidget();
    ASSERT_TRUE(editor && editor != &grid) << "typing opened no editor";
    qttest::TypeText(editor, direction.mid(1));
    QTest::keyClick(editor, Qt::Key_Return);
    QApplication::processEvents();
  };
  const struct Step {
    const char* what;
    std::function<void()> act;
    bool fromEnd;
  } steps[] = {
      {"desktop: Od końca", [&] { desktopClick("RG14011"); }, true},
      {"desktop: Od początku", [&] { desktopClick("RG14010"); }, false},
      {"SIEĆ: Koniec", [&] { typeDirection(QString::fromUtf8("Koniec")); }, true},
      {"SIEĆ: Początek", [&] { typeDirection(QString::fromUtf8("Początek")); }, false},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.what);
    ASSERT_NO_FATAL_FAILURE(s.act());
    EXPECT_EQ(start.text(), QString::fromUtf8(s.fromEnd ? "Rz. końc." : "Rz. pocz."));
    EXPECT_EQ(end.text(), QString::fromUtf8(s.fromEnd ? "Rz. pocz." : "Rz. końc."));
    EXPECT_EQ(course.text(), QString::fromUtf8(s.fromEnd ? "od końca profilu" : "od początku profilu"));
    expectOverTheirColumns();
    if (s.fromEnd && std::string(s.what).starts_with("desktop"))
      qttest::Screenshot(*sheet->window(), "segments-spadek-from-end" + qttest::ScreenSuffix() + ".png");
  }
}

TEST_F(SegmentsSheetWindowTest, AltETogglesTheOutletLevelBox) {
  ClickCell("S3", segcol::ORC4);
  auto& box = Find<QCheckBox>("CBEdycja");
  struct Step {
    bool enabled, want;
  } steps[] = {{true, true}, {true, false}, {false, false}};
  for (const Step& s : steps) {
    P().Controls.SetEnabled(ctl::FormOdcinki.CBEdycja, s.enabled);
    Key(Qt::Key_E, Qt::AltModifier);
    EXPECT_EQ(P().Controls.Checked(ctl::FormOdcinki.CBEdycja), s.want);
    EXPECT_EQ(box.isChecked(), s.want);
    EXPECT_EQ(RouteText("S3", segcol::ORC4), "");  // no letter typed
  }
}

TEST_F(SegmentsSheetWindowTest, TheDropColumnOffersItsKeywords) {
  ClickCell("S3", segcol::ORC1);
  Grid().edit(Grid().currentIndex());
  QApplication::processEvents();
  auto* box = Grid().findChild<QComboBox*>();
  ASSERT_NE(box, nullptr);
  QStringList items;
  for (int i = 0; i < box->count(); ++i) items << box->itemText(i);
  EXPECT_EQ(items, (QStringList{"Dno", "Oś", "Strop"}));
  EXPECT_TRUE(box->isEditable());
  box->setCurrentIndex(1);
  QTest::keyClick(box, Qt::Key_Return);
  QApplication::processEvents();
  Key(Qt::Key_Up);  // the row is posted when it is left
  EXPECT_EQ(RouteText("S3", segcol::ORC1), "Oś");
}

TEST_F(SegmentsSheetWindowTest, TheProjectsDefaultSizeKeepsItsRow) {
  auto& grid = Find<qtgrid::CursorGridView>("DBGridODn");
  tables::Cursor& project = P().DM->Projekty;
  const int32_t current = project.Fields(0).AsInteger();
  ASSERT_EQ(current, kProject);
  QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, grid.visualRect(grid.currentIndex()).center());
  for (Qt::Key k : {Qt::Key_Down, Qt::Key_Up, Qt::Key_Down}) {
    QTest::keyClick(&grid, k);
    QApplication::processEvents();
    EXPECT_EQ(project.Fields(0).AsInteger(), current);
  }
  grid.edit(grid.currentIndex());
  auto* editor = grid.findChild<QLineEdit*>();
  ASSERT_NE(editor, nullptr);
  editor->setText("0.315");
  QTest::keyClick(editor, Qt::Key_Return);
  QApplication::processEvents();
  EXPECT_EQ(project.State(), tables::DataSetState::Browse);  // posted at once
  tables::Cursor c("probe1");
  c.SetTable(P().WorkDb(), "Baza1.db");
  c.Open();
  std::string dn = "none";
  for (c.First(); !c.Eof(); c.Next())
    if (c.Fields(0).AsInteger() == kProject) dn = c.Fields(data::field::Dn).AsString();
  EXPECT_EQ(dn, "0.315");
}

// The slope cell shows the actual slope of the levels on its right half: silver when it agrees
// with the slope within 0.001, red otherwise; an automatic text stands on a box of its own colour.
TEST_F(SegmentsSheetWindowTest, SlopeRightHalfAndTextBoxColours) {
  using data::field::OtherEnd;
  SetRow("S4", {{field::RN3, 0.01}, {OtherEnd(field::RN4), 0.02}, {field::RTp, 101}, {field::RN4, 100}});
  SetRow("S5", {{field::RN3, 0.01}, {OtherEnd(field::RN4), 0.0105}});
  ClickCell("S2", segcol::ODn);
  const QColor red(255, 0, 0), silver(192, 192, 192);
  const QModelIndex s4 = Cell("S4", segcol::ORC3), s5 = Cell("S5", segcol::ORC3);
  const int w = Grid().visualRect(s4).width(), h = Grid().visualRect(s4).height();
  const int half = w / 2 + 5;
  EXPECT_GT(PixelsIn(s4, red, half + 1, w), (w - half - 1) * h / 2);
  EXPECT_EQ(PixelsIn(s4, red, 0, half), 0);
  EXPECT_GT(PixelsIn(s5, silver, half + 1, w), (w - half - 1) * h / 2);
  EXPECT_EQ(PixelsIn(s5, red, 0, w), 0);

  // An automatic end level outside the corridor: a red hatch, and its text on a solid red box.
  SetRow("S3", {{field::RTp, 103}, {field::RN4, 100}});
  tables::Cursor& profile = P().DP->ProfilePom;
  const bool was = std::exchange(P().BusyFlag, true);
  profile.Edit();
  profile.Fields(field::RC4).SetString("2.5");
  profile.Post();
  P().BusyFlag = was;
  ASSERT_EQ(RouteText("S3", segcol::ORC4), "");
  EXPECT_GE(LongestRun(Cell("S3", segcol::ORC4), red), 15);
  // Inside the corridor the box takes the source colour; the hatch alone makes no such run.
  EXPECT_LT(LongestRun(Cell("S4", segcol::ORC4), red), 3);
  EXPECT_GE(LongestRun(Cell("S4", segcol::ORC4), silver), 15);
}

TEST_F(SegmentsSheetWindowTest, GridsFollowTheSheetsHeight) {
  QWidget& w = *sheet->window();
  for (int height : {260, 420}) {
    w.resize(w.width(), height);
    QApplication::processEvents();
    const TSegmentGridHeights want = SegmentGridHeights(sheet->height());
    for (int page = 0; page < 3; ++page) {
      sheet->Pages().setCurrentIndex(page);
      QApplication::processEvents();
      const int bound = page == 0 ? want.Spadek : want.OtherPages;
      EXPECT_LE(sheet->EditGrid(TSegmentPage(page)).height(), bound) << height << " " << page;
      EXPECT_LE(sheet->Grid(TSegmentPage(page), 0).height(), bound) << height << " " << page;
    }
    EXPECT_EQ(Find<QWidget>("Panel1").maximumHeight(), std::max(40, want.Catalogue));
  }
}

// Every grid of the page shows all its columns inside the window, and every cell's text (bold on the
// current row) fits its column, or its part of a split cell.
void ExpectGridsShowEveryColumn(SegmentsSheetWindow& sheet, TSegmentPage page, QWidget& window) {
  const int grids = static_cast<int>(SegmentPageLayout(page).Grids.size());
  for (int k = 0; k < grids; ++k) {
    qtgrid::CursorGridView& g = sheet.Grid(page, k);
    SCOPED_TRACE(g.objectName().toStdString());
    EXPECT_EQ(g.horizontalScrollBar()->maximum(), 0) << "columns past the grid's width";
    const QRect inWindow(g.mapTo(&window, QPoint(0, 0)), g.size());
    EXPECT_LE(inWindow.right(), window.rect().right()) << "grid past the window's right edge";
    auto* delegate = qobject_cast<qtgrid::CellPainterDelegate*>(g.itemDelegate());
    ASSERT_NE(delegate, nullptr);
    for (int c : g.ShownColumns()) {
      EXPECT_LE(g.columnViewportPosition(c) + g.columnWidth(c), g.viewport()->width()) << "column cut";
      const int width = g.columnWidth(c) - 1;  // the grid line takes the last pixel
      for (int row = 0; row < g.model()->rowCount(); ++row) {
        const QModelIndex i = g.model()->index(row, c);
        const ui::CellLook look = delegate->LookOf(i, {});
        QFont font = g.font();
        font.setBold(look.bold);
        const QFontMetrics m(font);
        const QString text = look.text ? QString::fromStdString(*look.text) : i.data().toString();
        SCOPED_TRACE(text.toStdString());
        const int margin = look.textMargin.value_or(2);
        const int left = look.rightPart ? width / 2 + look.rightPart->fromMiddle : width;
        EXPECT_LE(m.horizontalAdvance(text) + (look.alignment == tables::Field::Align::Center ? 0 : margin), left)
            << "text cut in column " << sheet.Model().Columns()[static_cast<size_t>(c)].fieldName;
        if (look.rightPart)
          EXPECT_LE(m.horizontalAdvance(QString::fromStdString(look.rightPart->text)) + look.rightPart->margin,
                    width - left)
              << "right part cut";
      }
    }
  }
}

TEST_F(SegmentsSheetWindowTest, ScreenshotsOfEveryPage) {
  SetRow("S3", {{field::RTp, 103}, {field::RN4, 100}});
  // Levels whose actual slope differs from the computed one, shown on the slope's right half; a
  // negative slope is the widest text of its column.
  SetRow("S4", {{field::RN3, -0.014}, {data::field::OtherEnd(field::RN4), 0.02}});
  QWidget& w = *sheet->window();
  const char* names[] = {"spadek", "material", "wykopy"};
  for (int page = 0; page < 3; ++page) {
    sheet->Pages().setCurrentIndex(page);
    QApplication::processEvents();
    EXPECT_GT(sheet->EditGrid(TSegmentPage(page)).model()->rowCount(), 2) << names[page];
    qttest::Screenshot(w, std::string("segments-") + names[page] + ".png");
    sheetfit::ExpectPageFits(w);
    ExpectGridsShowEveryColumn(*sheet, TSegmentPage(page), w);
  }
}

}  // namespace
