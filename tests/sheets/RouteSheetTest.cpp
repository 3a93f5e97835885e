// The route sheet's handlers over a small profile with the real computation installed: the rows
// after each key, and how many recalculations ran.
#include "data/Program.h"
#include "edit/DrawingViews.h"
#include "sheets/RouteSheet.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "../data/RouteEditFixture.h"
#include "edit/EditDispatcher.h"
#include "data/AuxCursorSet.h"
#include "data/ControlNames.h"
#include "data/DrawingConfig.h"
#include "data/MainCursorSet.h"
#include "drawing/ProfileDriver.h"
#include "platform/ui/ShellServices.h"
#include "sheets/CoordinatePaste.h"
#include "sheets/ObjectTypePickers.h"
#include "sheets/RouteSheetColumns.h"
#include "sheets/RouteSheetFields.h"
#include "sheets/RouteSheetRows.h"
#include "../support/ChangesHeard.h"
#include "SheetHostRecorder.h"

namespace {

using datatest::Text;
using datatest::Values;
using sheets::GridKey;
using sheets::KeyModifiers;
using sheets::RoutePage;
namespace rf = sheets::rf;
// Shorthand for the route form's control names; the cases read and set its controls through the
// program's control registry, so no window is needed.
const auto& T = ctl::FormTrasa;
// The first flag of KeyModifiers is Ctrl, which the cases also read back as mods.Ctrl.
constexpr KeyModifiers kPlain{}, kCtrl{true, false, false};

// Project 1, main profile 1: nodes S1 (0) to S5 (200) every 50 m along X, sizes 1.0, 0.8, 0.8, 0.8,
// 1.2, level offsets (PP) 3, 3, 7, 7, 9, a terrain point t70; profile 2 holds nodes only. The sheet is open on PRZEBIEG in the
// spatial layout. Each edit's own recomputation is counted; a copy run's one recalculation at the end
// shows in the levels, which equal those of a whole recalculation afterwards.
class RouteSheetTest : public datatest::RouteEditFixture {
 protected:
  // Builds the program in a fixed order: project, profiles and route rows come first, then the
  // selection and the hooks, and the sheet last, so that the sheet opens over complete data. The
  // listener left from an earlier setup has to go before the base class replaces the program it
  // listens to.
  void SetUp() override {
    editsHeard.reset();  // a case set up again makes a fresh program
    RouteEditFixture::SetUp();
    AddProject(1, {{"N16", 100.0}, {"N32", Text("STUDNIA")}});
    AddProfile(1, 1, 0, 0);
    AddProfile(1, 2, 0, 0);
    const char* sizes[] = {"1.0", "0.8", "0.8", "0.8", "1.2"};
    const int64_t levelOffsets[] = {3, 3, 7, 7, 9};
    // The loop gives S1, S3 and S5 the type WPUST and S2 and S4 the type STUDNIA, with kinds R0 to
    // R4. The cases that copy types and kinds depend on this alternation.
    std::vector<datatest::RouteRowSpec> rows;
    for (int i = 0; i < 5; ++i)
      rows.push_back({50.0 * i, "PZ",
                      {{"N11", Text("S" + std::to_string(i + 1))}, {"N15", 50.0 * i}, {"N16", 0.0},
                       {"N34", Text(sizes[i])}, {"N32", Text(i % 2 ? "STUDNIA" : "WPUST")},
                       {"N33", Text("R" + std::to_string(i))}, {"N31", Text("Typowy")},
                       {"N41", levelOffsets[i]}}});
    // Position 2 lies between S2 at 50 and S3 at 100, so the rows stay in order of chainage with
    // t70 among them.
    rows.insert(rows.begin() + 2, {70.0, "punkt", {{"N11", Text("t70")}}});
    AddRoute(1, 1, 0, 0, rows);
    AddRoute(1, 2, 0, 0, {{0, "PZ", {{"N11", Text("C1")}}}, {40, "PZ", {{"N11", Text("C2")}}}});
    Select(1);
    OnRouteSheet();
    P().Controls.SetChecked(T.CBPlanXY, true);
    // The program reads the same flag that the sheet sets through its link. A copy run can
    // therefore hold back the recomputation of each posted row, and a case can check afterwards
    // that the flag was put back.
    P().Hooks.DeferRecalc = [this] { return defer; };
    link.SetDeferRecalc = [this](bool on) { defer = on; };
    // Every computed edit empties the route-change report first.
    editsHeard = std::make_unique<testsupport::ChangesHeard>(P(), [this](const data::TChanges& c) {
      if (c.RouteReport) ++edits;
    });
    // The link's callback is filled in before the sheet is constructed with it.
    sheet = std::make_unique<sheets::RouteSheet>(P(), link);
  }

  // Passes one key to the sheet. True means the sheet has dealt with the key and the grid must not
  // act on it; false leaves the key to the grid.
  bool Key(GridKey key, KeyModifiers mods = kPlain) { return sheet->KeyDown(key, mods); }
  // Puts the sheet on a page, row and column. The page is set through the page control's index and
  // not through SetPage, so positioning does not add to the page changes counted for the tip. A
  // missing row ends this helper with a failure, but the calling case goes on, as with any fatal
  // assertion in a helper.
  void At(const std::string& name, RoutePage page, int field) {
    P().Controls.SetItemIndex(T.PageControl1, static_cast<int>(page));
    ASSERT_TRUE(RowNamed(Route(), name)) << name;
    sheet->SelectField(field);
  }
  // Reads one field from the named rows, in the order of the names given and not in table order.
  std::vector<std::string> Column(const std::vector<std::string>& names, int n) {
    std::vector<std::string> out;
    for (const auto& name : names) out.push_back(RouteText(name, n));
    return out;
  }
  // The point name on the cursor's row, used to check where a key left the cursor.
  std::string Current() { return Route().Fields(rf::Pkt).AsString(); }

  bool defer = false;
  // Raised by each change notice that carries a route report, which a computed edit sends and a
  // row that is merely posted does not.
  int edits = 0;
  std::unique_ptr<testsupport::ChangesHeard> editsHeard;
  sheets::SheetShellLink link;
  sheetstest::SheetHostRecorder host;
  // Declared last and so destroyed first, while the link and the host it was given still exist.
  std::unique_ptr<sheets::RouteSheet> sheet;
};

// A false result on the last row of the course page is what lets the grid append a row. With Ctrl,
// or on the other pages tried here, the key is swallowed there so that no row appears.
TEST_F(RouteSheetTest, DownOnTheLastRowAppendsOnlyOnTheCoursePageWithoutCtrl) {
  const struct {
    RoutePage page;
    KeyModifiers mods;
    bool swallowed;
  } cases[] = {{RoutePage::Course, kPlain, false},
               {RoutePage::Course, kCtrl, true},
               {RoutePage::Nodes, kPlain, true},
               {RoutePage::Notes, kPlain, true},
               {RoutePage::Nodes, kCtrl, true}};
  for (const auto& c : cases) {
    At("S5", c.page, rf::Mb);
    EXPECT_EQ(Key(GridKey::Down, c.mods), c.swallowed) << int(c.page) << c.mods.Ctrl;
    EXPECT_TRUE(sheet->LastKeyWasDown());
    // Not on the last row: the grid moves on.
    At("S4", c.page, rf::Mb);
    EXPECT_FALSE(Key(GridKey::Down, c.mods)) << int(c.page) << c.mods.Ctrl;
  }
  // A different key must reset the memory of the last Down.
  Key(GridKey::Up);
  EXPECT_FALSE(sheet->LastKeyWasDown());
  EXPECT_EQ(edits, 0);
}

TEST_F(RouteSheetTest, InsertBeforeTheFirstPointIsRefusedAndEscCancelsAnInsert) {
  // True means refused: nothing may be inserted ahead of the route's start. From S2 the key is
  // left to the grid.
  At("S1", RoutePage::Course, rf::Odl);
  EXPECT_TRUE(Key(GridKey::Insert));
  At("S2", RoutePage::Course, rf::Odl);
  EXPECT_FALSE(Key(GridKey::Insert));
  // Counted before the insert starts, so that an abandoned row left behind by Escape would show as
  // a difference.
  const int rows = Route().RecordCount();
  ASSERT_TRUE(StartInsert(Route()));
  EXPECT_EQ(Route().State(), tables::DataSetState::Insert);
  sheet->Escape();
  EXPECT_EQ(Route().State(), tables::DataSetState::Browse);
  EXPECT_EQ(Route().RecordCount(), rows);
  EXPECT_EQ(Column({"S1", "S2", "S3", "S4", "S5"}, rf::Pkt), (std::vector<std::string>{"S1", "S2", "S3", "S4", "S5"}));
}

// A distance typed into the route sheet ends in the redrawn previews: the route events, the
// dispatcher's recomputation and the drawings are direct calls, and the profile preview shows the
// route's new chainages.
TEST_F(RouteSheetTest, ATypedDistanceRedrawsTheProfilePreview) {
  data::LoadDefaultDrawingConfig(1);  // the shipped sewer configuration, the project's own
  RecordViews();
  edit::RegenerateProfileView(data::App(), ui::Shell());
  // Measured on the drawing, in the preview's own units. The 10 m added later must therefore
  // appear divided by the horizontal scale. The check for NaN makes sure that a terrain line was
  // found at all.
  const double before = drawingtest::TerrainLength(previews->profile);
  ASSERT_FALSE(std::isnan(before));
  // The old end chainage has to be present and the new one absent beforehand, or the checks after
  // the edit would prove nothing.
  ASSERT_TRUE(drawingtest::ShowsText(previews->profile, "200.00"));
  ASSERT_FALSE(drawingtest::ShowsText(previews->profile, "210.00"));
  // Drops what the first drawing recorded, leaving just the calls that the edit causes.
  calls.clear();

  At("S5", RoutePage::Course, rf::Odl);
  ASSERT_TRUE(Enter(Route(), rf::Odl, 60.0));  // S4 - S5: 50 m become 60 m

  // S4 stays at 150 and the last distance is now 60, which gives 210.
  EXPECT_DOUBLE_EQ(RouteNumber("S5", rf::Mb), 210);
  EXPECT_EQ(calls, (std::vector<std::string>{"profile", "plan"}));
  EXPECT_NEAR(drawingtest::TerrainLength(previews->profile), before + 10 / previews->profile.HorzScale, 1e-6);
  EXPECT_TRUE(drawingtest::ShowsText(previews->profile, "210.00")) << "the end's new chainage";
  EXPECT_FALSE(drawingtest::ShowsText(previews->profile, "200.00"));
}

// Starting at S1 with 1.0, the copy overwrites the run of equal values that follows, 0.8 at S2, S3
// and S4, and stops before S5, whose 1.2 begins another value.
TEST_F(RouteSheetTest, CtrlPageDownCopiesOverTheRunOfEqualValuesWithOneRecalculation) {
  // A terrain level entered at S3 that no computation has seen yet: the run's recalculation of the
  // profile takes it.
  WriteUncomputed("S3", rf::ORTi, 104.0);
  // Taken after the uncomputed level is written and before the copy, so a difference afterwards
  // can come from the run's recalculation.
  const Levels before = ReadLevels(1);
  At("S1", RoutePage::Nodes, rf::Dn);
  // The question is modal, so its answer has to be waiting before the key is pressed.
  shell.QueueAnswer(ui::TModalAnswer::Yes);
  EXPECT_TRUE(Key(GridKey::PageDown, kCtrl));
  EXPECT_EQ(Column({"S1", "S2", "S3", "S4", "S5"}, rf::Dn),
            (std::vector<std::string>{"1.0", "1.0", "1.0", "1.0", "1.2"}));
  EXPECT_EQ(edits, 0);  // each written row was only posted
  // The computed terrain level picks up the entered 104 only if the profile was really
  // recalculated. With no edit counted, this is the proof that the closing recalculation ran.
  EXPECT_EQ(RouteNumber("S3", rf::RTi), 104.0);
  EXPECT_NE(ReadLevels(1), before);
  // Left on, this flag would hold back the recomputation of every later edit.
  EXPECT_FALSE(defer);
  EXPECT_EQ(P().Controls.Text(ctl::FormMain.STxtObliczenia), "oczekiwane");
  EXPECT_TRUE(P().Controls.Checked(ctl::FormMain.RBProfileLokal));
  EXPECT_EQ(Boxes(), std::vector<std::string>{"Uwaga !|Kopiowanie w dół (do końca następnej wartości).|Kontynuować ?"});
  ExpectNoGuardLeft();
}

// The uncomputed level at S3 serves as a tracer: if a recalculation ran in spite of the refusal,
// the levels would differ from those read before the key.
TEST_F(RouteSheetTest, DeclinedCopyQuestionChangesNothing) {
  WriteUncomputed("S3", rf::ORTi, 104.0);
  const Levels before = ReadLevels(1);
  At("S1", RoutePage::Nodes, rf::Dn);
  shell.QueueAnswer(ui::TModalAnswer::No);
  EXPECT_TRUE(Key(GridKey::PageDown, kCtrl));
  EXPECT_EQ(Column({"S1", "S2", "S5"}, rf::Dn), (std::vector<std::string>{"1.0", "0.8", "1.2"}));
  EXPECT_EQ(edits, 0);
  EXPECT_EQ(ReadLevels(1), before) << "nothing was recalculated";
  EXPECT_FALSE(defer);
}

TEST_F(RouteSheetTest, CtrlPageUpInTheLevelOffsetStopsAtTheFirstSegment) {
  // From the second point, which lies in the first segment, nothing starts.
  At("S2", RoutePage::Course, rf::OPZ);
  // The key is swallowed although nothing is copied, and the absence of a box shows that the run
  // is given up before the question is asked.
  EXPECT_TRUE(Key(GridKey::PageUp, kCtrl));
  EXPECT_TRUE(Boxes().empty());
  // From the third: the second is written, the first is not.
  WriteUncomputed("S4", rf::ORTi, 104.0);
  const Levels before = ReadLevels(1);
  At("S3", RoutePage::Course, rf::OPZ);
  shell.QueueAnswer(ui::TModalAnswer::Yes);
  EXPECT_TRUE(Key(GridKey::PageUp, kCtrl));
  // The offsets were 3, 3, 7. Going up from S3, its 7 replaces the 3 at S2, while S1 keeps its own
  // 3 although it held the same value as S2.
  EXPECT_EQ((std::vector<double>{RouteNumber("S1", rf::OPZ), RouteNumber("S2", rf::OPZ), RouteNumber("S3", rf::OPZ)}),
            (std::vector<double>{3, 7, 7}));
  EXPECT_EQ(RouteNumber("S4", rf::RTi), 104.0);
  EXPECT_NE(ReadLevels(1), before);
  EXPECT_EQ(edits, 0);
}

// S2 starts as a STUDNIA of kind R1. Copying the type from S1 turns it into a WPUST and brings the
// kind R0 along, since a kind belongs to its type. The later steps build on this changed row, so
// their order matters.
TEST_F(RouteSheetTest, CtrlDownCopiesTheTypeWithItsStatusAndKindIntoTheNextNode) {
  At("S1", RoutePage::Nodes, rf::Typ);
  EXPECT_TRUE(Key(GridKey::Down, kCtrl));
  EXPECT_EQ(Current(), "S2");
  EXPECT_EQ(RouteText("S2", rf::Typ), "WPUST");
  EXPECT_EQ(RouteText("S2", rf::Rodz), "R0");
  EXPECT_EQ(edits, 1);  // an ordinary edit recomputes at once
  // The kind goes only into a node of the same type: S3 is a WPUST like S2 now, S4 is not.
  At("S2", RoutePage::Nodes, rf::Rodz);
  EXPECT_TRUE(Key(GridKey::Down, kCtrl));
  EXPECT_EQ(RouteText("S3", rf::Rodz), "R0");
  // S3 is a WPUST and S4 a STUDNIA, so S4 keeps its R3. The key is swallowed all the same.
  At("S3", RoutePage::Nodes, rf::Rodz);
  EXPECT_TRUE(Key(GridKey::Down, kCtrl));
  EXPECT_EQ(RouteText("S4", rf::Rodz), "R3");
  // On the last row there is nothing to copy into.
  At("S5", RoutePage::Nodes, rf::Dn);
  EXPECT_TRUE(Key(GridKey::Down, kCtrl));
  EXPECT_EQ(Current(), "S5");
  ExpectNoGuardLeft();
}

TEST_F(RouteSheetTest, CtrlUpInThePointNameNumbersThePreviousPoint) {
  // There is no point ahead of S1 to number, so the key is swallowed and the name stays.
  At("S1", RoutePage::Course, rf::Pkt);
  EXPECT_TRUE(Key(GridKey::Up, kCtrl));
  EXPECT_EQ(RouteText("S1", rf::Pkt), "S1");
  At("S3", RoutePage::Course, rf::Pkt);
  EXPECT_TRUE(Key(GridKey::Down, kCtrl));
  EXPECT_EQ(Current(), "S4");
  ExpectNoGuardLeft();
}

TEST_F(RouteSheetTest, CtrlEnterTogglesTheAutomaticSize) {
  // S2 holds an entered size of 0.8. The first Ctrl+Enter on a filled cell empties it.
  At("S2", RoutePage::Nodes, rf::Dn);
  EXPECT_TRUE(Key(GridKey::Enter, kCtrl));
  EXPECT_EQ(RouteText("S2", rf::Dn), "");
  ExpectNoGuardLeft();
}

TEST_F(RouteSheetTest, PastedCoordinatesMoveTheNodeAndMalformedOnesChangeNothing) {
  P().Controls.SetItemIndex(T.RGPunkt, 1);
  At("S5", RoutePage::Course, rf::X);
  P().Controls.SetVisible(T.EditXY, true);
  // A text that parses is written to the node as one move, after which the paste field is emptied
  // and hidden again.
  sheet->PasteChanged("X = 0  Y = 35.5  Z = 0.0");
  EXPECT_DOUBLE_EQ(RouteNumber("S5", rf::X), 0);
  EXPECT_DOUBLE_EQ(RouteNumber("S5", rf::Y), 35.5);
  EXPECT_FALSE(P().Controls.Visible(T.EditXY));
  EXPECT_EQ(P().Controls.Text(T.EditXY), "");
  ExpectNoGuardLeft();
  // The three texts lack an X, lack a Y and hold an X that is not a number. In each case neither
  // coordinate may change, even where one of the two could be read.
  for (const char* bad : {"Y = 5", "X = 7", "X = abc Y = 1"}) {
    // Clears the hints of the previous text so that exactly one is expected for each.
    shell.ClearCalls();
    sheet->PasteChanged(bad);
    EXPECT_DOUBLE_EQ(RouteNumber("S5", rf::X), 0) << bad;
    EXPECT_DOUBLE_EQ(RouteNumber("S5", rf::Y), 35.5) << bad;
    ASSERT_EQ(Hints().size(), 1u) << bad;
    // The expected wording is taken from the parser itself, so the case checks that its message
    // reaches the user without repeating the text here.
    EXPECT_EQ(Hints()[0], "3:" + sheets::ParsePastedCoordinates(bad).Problem);
  }
}

TEST_F(RouteSheetTest, TerrainPreviewShowsTerrainRowsAndKeepsThePoint) {
  At("S3", RoutePage::Course, rf::Mb);
  const int nodes = Route().RecordCount();
  // The box is set before the handler runs, because the handler acts on its new state.
  P().Controls.SetChecked(T.CBTeren, true);
  sheet->TerrainPreviewClick();
  // The one additional row is t70. Rows are filtered in and out around the cursor, which must
  // still be on S3 each time.
  EXPECT_EQ(Route().RecordCount(), nodes + 1);
  EXPECT_EQ(Current(), "S3");
  P().Controls.SetChecked(T.CBTeren, false);
  sheet->TerrainPreviewClick();
  EXPECT_EQ(Route().RecordCount(), nodes);
  EXPECT_EQ(Current(), "S3");
}

TEST_F(RouteSheetTest, TerrainPreviewIsRefusedOnAProfileOfNodesOnly) {
  // Profile 2 has the nodes C1 and C2 and no terrain point, so the handler takes the tick back and
  // explains itself with a hint.
  Select(1, 2);
  P().Controls.SetChecked(T.CBTeren, true);
  sheet->TerrainPreviewClick();
  EXPECT_FALSE(P().Controls.Checked(T.CBTeren));
  EXPECT_EQ(Hints(), std::vector<std::string>{std::string("3:") + sheets::kNoTerrainPointsHint});
}

TEST_F(RouteSheetTest, LinearLayoutUnchecksAndDisablesThePasteField) {
  P().Controls.SetChecked(T.CBEditXY, true);
  P().Controls.SetChecked(T.CBPlanXY, false);
  // The linear layout swaps one course grid for the other and has no use for pasted coordinates,
  // so the paste box is both cleared and disabled. Returning to the spatial layout enables it
  // again.
  sheet->LayoutClick();
  EXPECT_FALSE(P().Controls.Checked(T.CBEditXY));
  EXPECT_FALSE(P().Controls.Enabled(T.CBEditXY));
  EXPECT_TRUE(P().Controls.Visible(T.DBGrid21));
  EXPECT_FALSE(P().Controls.Visible(T.DBGrid1));
  P().Controls.SetChecked(T.CBPlanXY, true);
  sheet->LayoutClick();
  EXPECT_TRUE(P().Controls.Enabled(T.CBEditXY));
  EXPECT_TRUE(P().Controls.Visible(T.DBGrid1));
}

TEST_F(RouteSheetTest, CtrlRightOnTheLastColumnChangesThePageAndCountsTowardsTheTip) {
  At("S2", RoutePage::Course, rf::Y);
  EXPECT_TRUE(Key(GridKey::Right, kCtrl));
  EXPECT_EQ(sheet->Page(), RoutePage::Nodes);
  EXPECT_EQ(sheet->Behaviour().PageChanges(), 1);
  // Starts at 1 because Ctrl+Right has already made one page change. The 49 calls here bring no
  // hint yet; the next switch does.
  for (int i = 1; i < 50; ++i) sheet->SetPage(RoutePage(i % 5));
  EXPECT_TRUE(Hints().empty());
  sheet->SetPage(RoutePage::Course);
  EXPECT_EQ(Hints(), std::vector<std::string>{std::string("2:") + sheets::kPageKeysTip});
}

// While a row is being inserted, a click on Odl keeps it, whereas a click on ORTi cancels it. X
// cancels it in the middle of the route but keeps it when the row is being appended at the end.
TEST_F(RouteSheetTest, InsertGuardOfTheCoursePageColumns) {
  const struct {
    int field;
    bool appending;
    bool kept;
  } cases[] = {{rf::Odl, false, true}, {rf::ORTi, false, false}, {rf::X, false, false}, {rf::X, true, true},
               {rf::Y, true, true}};
  for (const auto& c : cases) {
    At("S3", RoutePage::Course, rf::Mb);
    ASSERT_TRUE(StartInsert(Route()));
    P().CarryOver.AppendAtEnd = c.appending;
    sheet->CellClick(c.field);
    EXPECT_EQ(Route().State() == tables::DataSetState::Insert, c.kept) << c.field << c.appending;
    // Ends an insert that was kept, so that the next case starts from a browsing table.
    if (Route().State() != tables::DataSetState::Browse) Route().Cancel();
    P().CarryOver.AppendAtEnd = 0;
  }
}

// Bit 8 turns the description olive. Bit 0x10 turns it teal, but only when the second argument is
// 1, and then it wins over bit 8: 0x18 gives teal with 1 and olive with 0. Bit 4 colours the size
// field independently, so 0x1C with 1 yields teal and olive together.
TEST(RouteEditPanelColoursTest, TheDictionaryOutranksTheCatalogue) {
  namespace c = sheets::colour;
  const struct {
    int32_t bits, wersja;
    sheets::Rgb description, size;
  } cases[] = {{0, 0, c::Yellow, c::Yellow},      {8, 0, c::Olive, c::Yellow},   {0x10, 1, c::Teal, c::Yellow},
               {0x18, 1, c::Teal, c::Yellow},     {0x18, 0, c::Olive, c::Yellow}, {0x10, 0, c::Yellow, c::Yellow},
               {4, 0, c::Yellow, c::Olive},       {0x1C, 1, c::Teal, c::Olive}};
  for (const auto& k : cases) {
    const sheets::EditPanelColours p = sheets::RouteEditPanelColours(k.bits, k.wersja);
    EXPECT_EQ(p.DescriptionBack, k.description) << k.bits << " " << k.wersja;
    // The font is the counterpart of the background: black on yellow, yellow on the darker
    // colours.
    EXPECT_EQ(p.DescriptionFont, k.description == c::Yellow ? c::Black : c::Yellow);
    EXPECT_EQ(p.SizeBack, k.size) << k.bits;
    EXPECT_EQ(p.SizeFont, k.size == c::Yellow ? c::Black : c::Yellow);
  }
}

TEST_F(RouteSheetTest, AltEnterTogglesTheSheetsSidewaysCursor) {
  int toggled = 0;
  sheets::RouteSheetLink routeLink;
  routeLink.ToggleSidewaysCursor = [&](int sheetNumber) { toggled = sheetNumber; };
  // A second sheet over the same program, since the callback is handed over at construction.
  sheets::RouteSheet withLink(P(), link, routeLink);
  At("S2", RoutePage::Course, rf::Odl);
  EXPECT_TRUE(withLink.KeyDown(GridKey::Enter, KeyModifiers{false, true, false}));
  EXPECT_EQ(toggled, 3);
}

// Showing the sheet enables the synchronisation box on the objects form. Closing it clears and
// disables the box, unless the segments sheet is still shown, in which case both states are left
// alone.
TEST_F(RouteSheetTest, ClosingKeepsTheObjectsSynchronisationOnlyWhileTheSegmentsSheetIsOpen) {
  for (bool segmentsOpen : {true, false}) {
    // The segments sheet's window marks itself shown in the registry.
    P().Controls.SetChecked(ctl::FormOdcinki.Showing, segmentsOpen);
    sheets::RouteSheet& withLink = *sheet;
    withLink.Behaviour().Show();
    EXPECT_TRUE(P().Controls.Enabled(ctl::FormObiekty.CBTrasa));
    P().Controls.SetChecked(ctl::FormObiekty.CBTrasa, true);
    withLink.Behaviour().Close();
    EXPECT_EQ(P().Controls.Checked(ctl::FormObiekty.CBTrasa), segmentsOpen);
    EXPECT_EQ(P().Controls.Enabled(ctl::FormObiekty.CBTrasa), segmentsOpen);
  }
}

TEST_F(RouteSheetTest, ReleasedKeyOutsideTheAllowedColumnsCancelsAnInsert) {
  At("S3", RoutePage::Course, rf::ORTi);
  ASSERT_TRUE(StartInsert(Route()));
  // Releasing a key applies the same column rule as a click: ORTi cancels the started row and Odl
  // keeps it.
  sheet->KeyUp();
  EXPECT_EQ(Route().State(), tables::DataSetState::Browse);
  At("S3", RoutePage::Course, rf::Odl);
  ASSERT_TRUE(StartInsert(Route()));
  sheet->KeyUp();
  EXPECT_EQ(Route().State(), tables::DataSetState::Insert);
  sheet->Escape();
}

}  // namespace

namespace {

// Adds nothing to the setup; it groups further cases under a suite name of their own.
class RouteSheetControlsTest : public RouteSheetTest {};

TEST_F(RouteSheetControlsTest, EditPanelClickOpensTheNodesPageAtTheColumnWithoutCountingTowardsTheTip) {
  // Fifty switches bring the count to the verge of the tip. The click then opens a page as well,
  // yet the count reads 1 afterwards instead of carrying on, and no hint appears.
  for (int i = 0; i < 50; ++i) sheet->SetPage(RoutePage(i % 2));
  sheet->EditPanelClick(rf::Ozn1);
  EXPECT_EQ(sheet->Page(), RoutePage::Nodes);
  EXPECT_EQ(sheet->SelectedField(), rf::Ozn1);
  EXPECT_EQ(sheet->Behaviour().PageChanges(), 1);
  EXPECT_TRUE(Hints().empty());
}

TEST_F(RouteSheetControlsTest, PointKindKeysAreIgnoredWhileBusy) {
  sheet->PointKindKey(2);
  EXPECT_EQ(P().Controls.ItemIndex(T.RGPunkt), 2);
  P().BusyFlag = true;
  sheet->PointKindKey(1);
  // Released before the check. The index is still 2, so the key pressed while busy was dropped and
  // not kept for later.
  P().BusyFlag = false;
  EXPECT_EQ(P().Controls.ItemIndex(T.RGPunkt), 2);
}

TEST_F(RouteSheetControlsTest, FixedCoordinatesReachTheRouteEngine) {
  std::vector<int> told;
  // The box starts checked, so the first toggle must pass 0 to the route model and the second 1.
  EXPECT_TRUE(P().Controls.Checked(T.CBProjektPZ));
  sheet->ToggleFixedCoordinates();
  told.push_back(P().CarryOver.RouteModelSpatial);
  sheet->ToggleFixedCoordinates();
  told.push_back(P().CarryOver.RouteModelSpatial);
  EXPECT_EQ(told, (std::vector<int>{0, 1}));
}

// A copy down a run holds the node coordinates no longer: the next edit may move the points.
TEST_F(RouteSheetControlsTest, ACopyRunClearsFixedNodeCoordinates) {
  P().CarryOver.RouteModelSpatial = 1;
  shell.QueueAnswer(ui::TModalAnswer::Yes);
  // S3 and S4 already hold the 0.8 of S2, so the flag is cleared even by a copy that leaves the
  // sizes as they were.
  At("S2", RoutePage::Nodes, rf::Dn);
  EXPECT_TRUE(Key(GridKey::PageDown, kCtrl));
  EXPECT_EQ(P().CarryOver.RouteModelSpatial, 0);
}

TEST_F(RouteSheetControlsTest, TheDefaultsGridShowsOneRow) {
  // With a single row there is nowhere to go up or down, so both keys are swallowed, while Right
  // still moves between columns.
  EXPECT_TRUE(sheet->DefaultsKeyDown(GridKey::Down, kPlain));
  EXPECT_TRUE(sheet->DefaultsKeyDown(GridKey::Up, kPlain));
  EXPECT_FALSE(sheet->DefaultsKeyDown(GridKey::Right, kPlain));
}

TEST_F(RouteSheetControlsTest, LibraryButtonPopsTheNodePickerBesideTheSheet) {
  // A fresh recorder that hides the fixture's own, so the position read below comes from this
  // sheet alone.
  sheetstest::SheetHostRecorder host;
  sheets::RouteSheet withHost(P(), link, {}, &host);
  withHost.Behaviour().SetGeometry({100, 200, 800, 332});
  withHost.LibraryClick();
  // The sheet's corner at 100, 200 moved by 10 and 45.
  EXPECT_EQ(host.picker, (std::pair<int, int>{110, 245}));
  EXPECT_EQ(sheets::Pickers().PickerContext, "Trasa");
}

}  // namespace

namespace {

// Painting every column of every page reads the current row only: the cursor stays, no event.
TEST_F(RouteSheetControlsTest, PaintingReadsTheRowWithoutMovingTheCursor) {
  P().Controls.SetChecked(T.CBTeren, true);
  sheet->TerrainPreviewClick();
  ASSERT_TRUE(RowNamed(Route(), "S2"));
  int events = 0;
  // Added after the cursor has been placed, so that the move to S2 is not counted.
  Route().AddListener([&](tables::Cursor&, tables::CursorEvent) { ++events; });
  const sheets::RouteRowFacts node = sheets::ReadRouteRow(Route());
  EXPECT_EQ(node.ID, "PZ");
  EXPECT_EQ(node.OwnTyp, "STUDNIA");
  EXPECT_EQ(node.Stat, "Typowy");
  EXPECT_EQ(node.MbText, "50.00");
  EXPECT_FALSE(node.TerrainRow());
  for (const sheets::RouteColumn& col : sheets::RouteSheetColumns()) {
    // Columns without a field of the route table and those of the defaults grid have nothing to
    // read from this row.
    if (col.Field < 0 || col.Kind == sheets::RouteGridKind::Defaults) continue;
    sheets::RouteCellFacts cell;
    cell.Page = col.Page;
    sheets::ReadOwnValue(Route(), col.Field, cell);
    if (col.Kind == sheets::RouteGridKind::Fixed) sheets::PaintRouteFixedCell(node, cell);
    else sheets::PaintRouteCell(node, cell);
  }
  sheets::RouteCellFacts size;
  sheets::ReadOwnValue(Route(), rf::Dn, size);
  EXPECT_EQ(size.OwnText, "0.8");
  EXPECT_FALSE(size.OwnNumber);
  // The same cell is reused on purpose: reading an empty field must also remove the 0.8 left by
  // the previous read.
  sheets::ReadOwnValue(Route(), rf::RC1, size);
  EXPECT_FALSE(size.OwnText);
  EXPECT_EQ(Current(), "S2");
  EXPECT_EQ(events, 0);
  // Moves only after the event count has been checked, since the move itself raises events. With
  // terrain rows shown, t70 follows S2.
  Route().Next();
  const sheets::RouteRowFacts terrain = sheets::ReadRouteRow(Route());
  EXPECT_EQ(Current(), "t70");
  EXPECT_TRUE(terrain.TerrainRow());
  EXPECT_DOUBLE_EQ(terrain.Mb, 70);
}

}  // namespace

namespace {

TEST_F(RouteSheetControlsTest, CtrlEnterWritesTheAutomaticValueIntoAnEmptyCellAndClearsAFullOne) {
  // The plan text heights of the drawing configuration in memory: row 16 for nodes, 9 for terrain.
  auto& styles = P().DrawingConfig->TextStyles;
  styles[data::TDrawingConfig::kPlanStyleOffset + 16].Height = 3.0;
  styles[data::TDrawingConfig::kPlanStyleOffset + 9].Height = 2.0;
  sheets::RouteSheet& withLink = *sheet;
  At("S2", RoutePage::Nodes, rf::OAz);
  EXPECT_TRUE(withLink.KeyDown(GridKey::Enter, kCtrl));
  EXPECT_DOUBLE_EQ(RouteNumber("S2", rf::OAz), 0.9);  // 3/10 of the nodes' plan text height
  At("S2", RoutePage::Nodes, rf::OAz);
  EXPECT_TRUE(withLink.KeyDown(GridKey::Enter, kCtrl));
  EXPECT_TRUE(datatest::IsNull(RouteValue("S2", rf::OAz)));
  // The size: cleared, then the automatic size in millimetres.
  At("S2", RoutePage::Nodes, rf::Dn);
  EXPECT_TRUE(withLink.KeyDown(GridKey::Enter, kCtrl));
  EXPECT_EQ(RouteText("S2", rf::Dn), "");
  const tables::Value automatic = RouteValue("S2", data::derived::Dn);
  // Must hold before the number is taken from the value below.
  ASSERT_FALSE(datatest::IsNull(automatic));  // the computation gave the node a size
  At("S2", RoutePage::Nodes, rf::Dn);
  EXPECT_TRUE(withLink.KeyDown(GridKey::Enter, kCtrl));
  // The computed size is in metres and the cell takes whole millimetres as text, so 0.3 would be
  // written as 300.
  EXPECT_EQ(RouteText("S2", rf::Dn), std::to_string(std::lround(datatest::Num(automatic) * 1000)));
  ExpectNoGuardLeft();
}

}  // namespace

namespace {

// What the sheet binds from the program around it: the main window's axes, the project's dictionary
// mode, the help sheet numbers, the drawing settings, the segments sheet's visibility.
class RouteSheetBindingsTest : public RouteSheetTest {
 protected:
  // Replaces the base class's sheet with one that also has the rebinding callback and the
  // recording host. The new sheet is constructed before the old one is destroyed, so the two exist
  // together for a moment.
  void SetUp() override {
    RouteSheetTest::SetUp();
    sheets::RouteSheetLink routeLink;
    routeLink.ColumnsRebound = [this] { ++rebound; };
    sheet = std::make_unique<sheets::RouteSheet>(P(), link, routeLink, &host);
  }
  // Writes one number into the project's row. The busy object covers the edit and the post and
  // ends with the function, so the handlers tried afterwards run in the normal state.
  void SetProject(int field, double value) {
    datatest::Busy busy(P());
    tables::Cursor& project = P().DM->Projekty;
    project.Edit();
    project.Fields(field).SetFloat(value);
    project.Post();
  }
  int rebound = 0;
};

TEST_F(RouteSheetBindingsTest, GeodeticAxesRebindTheCoordinateColumnsAndTheirPageKey) {
  // Nothing has changed since the sheet was opened, so the call reports false and the callback
  // stays silent.
  EXPECT_FALSE(sheet->UpdateXYColumns());
  EXPECT_EQ(rebound, 0);
  P().Controls.SetChecked(ctl::FormMain.CBGeoXY, true);
  EXPECT_TRUE(sheet->UpdateXYColumns());
  EXPECT_EQ(rebound, 1);
  // Geodetic axes swap the two fields under the titles, while the titles keep their places.
  EXPECT_EQ(sheet->FieldTitledX(), rf::Y);
  EXPECT_EQ(sheet->FieldTitledY(), rf::X);
  // The last column now shows X: Ctrl+Right there goes to the nodes page, from Y it does not.
  At("S2", RoutePage::Course, rf::Y);
  EXPECT_FALSE(Key(GridKey::Right, kCtrl));
  EXPECT_EQ(sheet->Page(), RoutePage::Course);
  At("S2", RoutePage::Course, rf::X);
  EXPECT_TRUE(Key(GridKey::Right, kCtrl));
  EXPECT_EQ(sheet->Page(), RoutePage::Nodes);
  P().Controls.SetChecked(ctl::FormMain.CBGeoXY, false);
  EXPECT_TRUE(sheet->UpdateXYColumns());
  EXPECT_EQ(sheet->FieldTitledX(), rf::X);
  EXPECT_EQ(rebound, 2);
}

TEST_F(RouteSheetBindingsTest, TheDictionaryModeRebindsTheDescriptionsOnlyWhenItChanges) {
  EXPECT_FALSE(sheet->BindDescriptionFields());
  EXPECT_EQ(sheet->Descriptions().Connection1, rf::OpisW1);
  // The rows build on one another, since each is compared with the mode the previous one left.
  // Going from 1 to 5 changes no binding, so the bit worth 4 plays no part in the mode; 3 selects
  // a further set and 0 returns to the first.
  const struct {
    double wersja;
    bool changed;
    int connection2, description;
  } cases[] = {{1, true, rf::dOpisW2, data::derived::Ozn1},
               {1 | 4, false, rf::dOpisW2, data::derived::Ozn1},
               {3, true, rf::dOOpisW2, data::derived::Opis1},
               {0, true, rf::OpisW2, data::derived::Text1}};
  int expectRebound = 0;
  for (const auto& c : cases) {
    SetProject(rf::Wersja, c.wersja);
    EXPECT_EQ(sheet->BindDescriptionFields(), c.changed) << c.wersja;
    expectRebound += c.changed;
    EXPECT_EQ(rebound, expectRebound) << c.wersja;
    EXPECT_EQ(sheet->Descriptions().Connection2, c.connection2) << c.wersja;
    EXPECT_EQ(sheet->Descriptions().EditDescription, c.description) << c.wersja;
  }
}

TEST_F(RouteSheetBindingsTest, EachPageSetsItsHelpSheetAndTheNotesKeepTheLast) {
  // The order matters: the notes page has no sheet of its own and shows 11 after the connections
  // but 8 after the course.
  const struct {
    RoutePage page;
    int sheet;
  } cases[] = {{RoutePage::Nodes, 9},      {RoutePage::Dimensions, 10}, {RoutePage::Connections, 11},
               {RoutePage::Notes, 11},     {RoutePage::Course, 8},      {RoutePage::Notes, 8}};
  for (const auto& c : cases) {
    sheet->SetPage(c.page);
    EXPECT_EQ(host.helpSheet, c.sheet) << int(c.page);
  }
  host.helpSheet = 0;
  sheet->SetPage(RoutePage::Dimensions);
  sheet->Behaviour().Activate();
  EXPECT_EQ(host.helpSheet, 10);
}

// The layout switch lays the help callouts out again only while the help shows one of this sheet's
// own sheets: another sheet's window is not brought forward by a click here.
TEST_F(RouteSheetBindingsTest, TheHelpIsLaidOutAgainOnlyOverTheRouteSheetsOwnHelpSheets) {
  const struct {
    int shown;
    // The two values on either side of the range, 7 and 12, mark its limits at 8 and 11.
    bool laidOut;
  } cases[] = {{7, false}, {8, true}, {9, true}, {11, true}, {12, false}, {20, false}, {0, false}};
  for (const auto& c : cases) {
    host.helpSheet = c.shown;
    host.helpLaidOut = 0;
    sheet->LayoutClick();
    EXPECT_EQ(host.helpLaidOut, c.laidOut ? 1 : 0) << c.shown;
  }
}

// The terrain point t70 lies 20 m past S2: "~ PZ" in its table column when twice the profile text
// height at the profile's horizontal scale reaches that far. The scale comes from the project's
// denominator, stretched by the profile's factor or replaced by its own denominator.
TEST_F(RouteSheetBindingsTest, TheTerrainPointsTableColumnReadsTheDrawingSettings) {
  // Twice 2.5 mm is 5 mm on paper: 5 m at 1:1000, 10 m at 1:2000 and 25 m at 1:5000, against the
  // 20 m to S2. A factor of 0.4 turns 2000 into 2000 / 0.4 = 5000 and so reaches the node. A value
  // of 6000 is taken as the denominator itself and gives 30 m.
  P().DrawingConfig->TextStyles[3].Height = 2.5;
  P().Controls.SetChecked(T.CBTeren, true);
  sheet->TerrainPreviewClick();
  const struct {
    double projectScale, profileStretch;
    const char* shown;
  } cases[] = {{1000, 0, "NIE"}, {5000, 0, "~ PZ"}, {2000, 0, "NIE"}, {2000, 0.4, "~ PZ"}, {1000, 6000, "~ PZ"}};
  for (const auto& c : cases) {
    // The field constants are plain column numbers here: rf::X addresses the scale in the
    // project's table, just as rf::RN3 addresses the stretch in the profile's.
    SetProject(rf::X, c.projectScale);
    {
      datatest::Busy busy(P());
      tables::Cursor& profile = P().DM->Profile;
      profile.Edit();
      profile.Fields(rf::RN3).SetFloat(c.profileStretch);
      profile.Post();
    }
    // The terrain preview has to be on for this row to be found.
    ASSERT_TRUE(RowNamed(Route(), "t70"));
    sheets::RouteCellFacts cell = sheet->CellContext(RoutePage::Nodes);
    sheets::ReadOwnValue(Route(), rf::Dw, cell);
    EXPECT_EQ(sheets::RouteAutoValue(sheets::ReadRouteRow(Route()), cell), c.shown) << c.projectScale << " " << c.profileStretch;
  }
}

}  // namespace
