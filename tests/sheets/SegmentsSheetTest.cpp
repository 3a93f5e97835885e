// The segments sheet's handlers over a real small network: the Down guard at the last node, the
// page filters that keep the row, the page-change tip, the route sheet following the segment, and
// the keyboard commands that write automatic values, keywords and copies along a column.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "../data/RouteEditFixture.h"
#include "data/AuxCursorSet.h"
#include "data/DrawingConfig.h"
#include "data/MainCursorSet.h"
#include "data/OptionWords.h"
#include "data/RouteEditState.h"
#include "edit/SegmentEvents.h"
#include "sheets/SegmentsSheet.h"

namespace {

using datatest::RouteRowSpec;
using datatest::Text;
using namespace sheets;
namespace field = data::field;
namespace k = sheets::segkey;

// Project 1: collector 1 with nodes S1 0, S2 50, S3 100, S4 150, S5 200 and a terrain point t1 at
// 70; branch 1.1 joined at S2 with nodes K1 0, K2 30, K3 60. Pipe sizes: S2 0.4, S3 and S4 0.2,
// S5 0.3.
class SegmentsSheetTest : public datatest::RouteEditFixture {
 protected:
  void SetUp() override {
    RouteEditFixture::SetUp();
    AddProject(1);
    AddProfile(1, 1, 0, 0);
    AddProfile(1, 1, 1, 0, {{"N11", Text("S2")}});
    auto node = [](double mb, const char* name, const char* dn = "") {
      RouteRowSpec r{mb, "PZ", {{"N11", Text(name)}}};
      if (*dn) r.values.push_back({"N69", Text(dn)});
      return r;
    };
    AddRoute(1, 1, 0, 0,
             {node(0, "S1"), node(50, "S2", "0.4"), {70, "punkt", {{"N11", Text("t1")}}}, node(100, "S3", "0.2"),
              node(150, "S4", "0.2"), node(200, "S5", "0.3")});
    AddRoute(1, 1, 1, 0, {node(0, "K1"), node(30, "K2"), node(60, "K3")});
    Select(1);
    sheet = std::make_unique<sheets::TFormOdcinki>(P());
    OnSegmentsSheet();
  }

  void OnSegmentsSheet() {
    ui::Controls& ui = P().Controls;
    ui.SetText(ctl::Screen.ActiveForm, "FormOdcinki");
    ui.SetChecked(ctl::FormOdcinki.Showing, true);
    sheet->Services.ShowAutoValues = [] { return true; };
    sheet->Services.SetDeferRecalc = [this](bool on) { Note(on ? "defer on" : "defer off"); };
    sheet->Services.ConfirmCopyDown = sheet->Services.ConfirmCopyUp = [this] {
      Note("confirm");
      return answer;
    };
    // The route engine's entry during a command's edit (its action open), with the column the
    // sheet writes; it computes nothing here. Outside one (the profile's regeneration asks too)
    // nothing is deferred.
    P().Hooks.DeferRecalc = [this] {
      if (P().Session.ActionDepth() == 0) return false;
      Note("engine " + std::to_string(sheet->SelectedField()));
      return true;
    };
    OnPage(TSegmentPage::Spadek);
  }
  // A terrain level entered at a node that no computation has seen yet: a recalculation of the
  // profile takes it into the node's terrain level.
  void StaleTerrain(const std::string& name, double level = 104) {
    WriteUncomputed(name, kEnteredTerrain, level);
    ASSERT_NE(RouteNumber(name, field::RTi), level);
  }
  bool Recalculated(const std::string& name, double level = 104) { return RouteNumber(name, field::RTi) == level; }
  static constexpr int kEnteredTerrain = field::OtherEnd(field::RTi);

  void OnPage(TSegmentPage page) {
    sheet->SetPage(page);
    sheet->ApplySegmentPageFilter();
  }
  // The row with that name selected in the grid, column n.
  void At(const std::string& name, int n) {
    ASSERT_TRUE(RowNamed(Segments(), name)) << name;
    SelectColumn(GridOf(), n);
    sheet->DBGrid1CellClick();
    calls.clear();
  }
  ui::ControlId GridOf() {
    switch (sheet->Page()) {
      case TSegmentPage::Material: return ctl::FormOdcinki.DBGrid2;
      case TSegmentPage::Trench: return ctl::FormOdcinki.DBGrid3;
      default: return ctl::FormOdcinki.DBGrid1;
    }
  }
  // The key as the grid passes it: false when the key event was ended (silent abort).
  bool Key(int key, uint8_t mods = 0) {
    try {
      sheet->DBGrid1KeyDown(key, mods);
      return true;
    } catch (const tables::SilentAbort&) {
      return false;
    }
  }
  std::string Current() { return Segments().Fields(field::Pkt).AsString(); }
  std::vector<std::string> RowsShown() {
    std::vector<std::string> out;
    for (Segments().First(); !Segments().Eof(); Segments().Next()) out.push_back(Current());
    return out;
  }

  std::unique_ptr<sheets::TFormOdcinki> sheet;
  bool answer = true;
};

TEST_F(SegmentsSheetTest, PagesShowTheirRowsAndKeepTheChainage) {
  struct Step {
    TSegmentPage page;
    std::vector<std::string> rows;
  } pages[] = {
      {TSegmentPage::Spadek, {"S1", "S2", "S3", "S4", "S5"}},
      {TSegmentPage::Material, {"S2", "S3", "S4", "S5"}},
      {TSegmentPage::Trench, {"S2", "t1", "S3", "S4", "S5"}},
  };
  for (const Step& s : pages) {
    OnPage(s.page);
    EXPECT_EQ(RowsShown(), s.rows) << SegmentPageLayout(s.page).Caption;
  }

  // From a row every page has, each page lands on it.
  OnPage(TSegmentPage::Spadek);
  At("S3", 65);
  for (TSegmentPage page : {TSegmentPage::Material, TSegmentPage::Trench, TSegmentPage::Spadek}) {
    sheet->SetPage(page);
    sheet->PageControl1Change();
    EXPECT_EQ(Current(), "S3") << SegmentPageLayout(page).Caption;
  }
  // The profile's start is absent from "MATERIAŁ": the page opens on the first row after it.
  At("S1", 65);
  sheet->SetPage(TSegmentPage::Material);
  sheet->PageControl1Change();
  EXPECT_EQ(Current(), "S2");
  // A terrain row only "WYKOPY" shows: "SPADEK" opens on the node after it.
  sheet->SetPage(TSegmentPage::Trench);
  sheet->PageControl1Change();
  At("t1", 70);
  sheet->SetPage(TSegmentPage::Spadek);
  sheet->PageControl1Change();
  EXPECT_EQ(Current(), "S3");
  EXPECT_FALSE(P().BusyFlag);
}

TEST_F(SegmentsSheetTest, PaintingReadsTheRowWithoutMovingACursor) {
  At("S3", 65);
  Segments().Edit();
  Segments().Fields(field::RTp).SetFloat(103);
  Segments().Fields(field::RN4).SetFloat(100);
  Segments().Fields(field::OtherEnd(field::Nr)).SetInteger(0x40);
  Segments().Fields(104).SetFloat(0);  // _ODw: no trench
  Segments().Fields(field::OtherEnd(field::Pkt)).SetString("S2");  // the route engine's link
  {
    datatest::Busy busy(P());
    Segments().Post();
  }
  ASSERT_TRUE(RowNamed(Route(), "S4"));
  int moves = 0;
  auto count = [&](tables::Cursor&, tables::CursorEvent e) { moves += e == tables::CursorEvent::Scrolled; };
  const int w = Segments().AddListener(count), t = Route().AddListener(count);
  ASSERT_TRUE(RowNamed(Segments(), "S3"));
  moves = 0;

  const TSegmentRow row = TFormOdcinki::ReadRow(Segments());
  TSegmentPaintSettings s = sheet->ReadPaintSettings();
  s.ProfileRC4 = "2.5";
  EXPECT_EQ(PaintSegmentCell(s, row, {65, "", false}).HatchColour, colour::Red);  // 3 m deep
  EXPECT_EQ(PaintSegmentCell(s, row, {69, "", false}).HatchColour, colour::Maroon);
  EXPECT_EQ(PaintTrenchCell(s, row, {25, "", false}).Text, "brak");
  EXPECT_EQ(PaintSegmentFixedCell(s, row, TFixedGrid::Spadek, "OID", false).Text, "S2   -   S3");
  EXPECT_EQ(moves, 0);
  EXPECT_EQ(Current(), "S3");
  EXPECT_EQ(Route().Fields(field::Pkt).AsString(), "S4");
  Segments().RemoveListener(w);
  Route().RemoveListener(t);
}

TEST_F(SegmentsSheetTest, DownNeverLeavesTheLastNode) {
  At("S4", 63);
  EXPECT_TRUE(Key(k::Down));
  EXPECT_TRUE(P().Controls.Checked(ctl::FormOdcinki.MovedDown));
  At("S5", 63);
  EXPECT_FALSE(Key(k::Down));
  EXPECT_EQ(Current(), "S5");
  // Ctrl+Down on the last node neither moves nor copies.
  EXPECT_FALSE(Key(k::Down, k::Ctrl));
  EXPECT_EQ(RouteText("S5", 63), "");
  EXPECT_TRUE(calls.empty());
  // Any other key clears the mark.
  EXPECT_TRUE(Key(k::Up));
  EXPECT_FALSE(P().Controls.Checked(ctl::FormOdcinki.MovedDown));
  // A terrain row on "WYKOPY" is no node: Down is the grid's own.
  OnPage(TSegmentPage::Trench);
  At("t1", 70);
  EXPECT_TRUE(Key(k::Down));
  ExpectNoGuardLeft();
}

TEST_F(SegmentsSheetTest, TheFiftyFirstPageChangeShowsTheTip) {
  for (int i = 0; i < 50; ++i) {
    sheet->SetPage(TSegmentPage(i % 3));
    sheet->PageControl1Change();
  }
  EXPECT_TRUE(Hints().empty());
  EXPECT_EQ(sheet->Behaviour().PageChanges(), 50);
  sheet->PageControl1Change();
  EXPECT_EQ(Hints(), std::vector<std::string>{"2:" + std::string(kSegmentPageTip)});
  EXPECT_EQ(sheet->Behaviour().PageChanges(), 0);
  // A click on a yellow edit starts the count again.
  for (int i = 0; i < 30; ++i) sheet->PageControl1Change();
  RecordFocus();
  sheet->EditPanelClick(38);
  EXPECT_EQ(sheet->Behaviour().PageChanges(), 1);
  EXPECT_EQ(sheet->Page(), TSegmentPage::Material);
  EXPECT_EQ(calls.back(), "focus(Wykopy,38)");
}

TEST_F(SegmentsSheetTest, SmallKeysOfTheSheet) {
  // Alt+Enter switches the sideways cursor of this sheet and lets the key through.
  std::vector<int> sideways;
  sheet->Services.ToggleSidewaysCursor = [&](int s) { sideways.push_back(s); };
  At("S3", 63);
  EXPECT_TRUE(Key(k::Enter, k::Alt));
  EXPECT_EQ(sideways, std::vector<int>{4});
  // The project's default size grid keeps its one row.
  EXPECT_THROW(TFormOdcinki::DBGridODnKeyDown(k::Up), tables::SilentAbort);
  EXPECT_THROW(TFormOdcinki::DBGridODnKeyDown(k::Down), tables::SilentAbort);
  EXPECT_NO_THROW(TFormOdcinki::DBGridODnKeyDown(k::Enter));
  // Alt+E toggles the outlet-level box only while it is enabled.
  ui::Controls& ui = P().Controls;
  sheet->EdycjaShortcut();
  EXPECT_TRUE(ui.Checked(ctl::FormOdcinki.CBEdycja));
  ui.SetEnabled(ctl::FormOdcinki.CBEdycja, false);
  sheet->EdycjaShortcut();
  EXPECT_TRUE(ui.Checked(ctl::FormOdcinki.CBEdycja));
}

TEST_F(SegmentsSheetTest, ShowCloseAndDeactivationSteps) {
  ui::Controls& ui = P().Controls;
  ui.SetEnabled(ctl::FormObiekty.CBTrasa, false);
  for (int i = 0; i < 7; ++i) sheet->PageControl1Change();
  calls.clear();
  sheet->Behaviour().Show();
  EXPECT_TRUE(ui.Enabled(ctl::FormObiekty.CBTrasa));
  EXPECT_EQ(sheet->Behaviour().PageChanges(), 0);
  EXPECT_EQ(calls.front(), "defer off");

  // Closing keeps the objects sheet's synchronisation while the route sheet is open.
  for (bool routeShown : {true, false}) {
    ui.SetChecked(ctl::FormTrasa.Showing, routeShown);
    ui.SetChecked(ctl::FormObiekty.CBTrasa, true);
    ui.SetEnabled(ctl::FormObiekty.CBTrasa, true);
    sheet->CloseOwnSteps();
    EXPECT_EQ(ui.Checked(ctl::FormObiekty.CBTrasa), routeShown);
    EXPECT_EQ(ui.Enabled(ctl::FormObiekty.CBTrasa), routeShown);
  }

  // Leaving the sheet drops an unfinished entry and closes the catalogue.
  At("S3", 69);
  ui.SetVisible(ctl::FormOdcinki.Panel1, true);
  ui.SetChecked(ctl::FormOdcinki.CBPobierz, true);
  {
    datatest::Busy busy(P());
    Segments().Edit();
    Segments().Fields(69).SetString("0.9");
  }
  sheet->DeactivateOwnSteps();
  EXPECT_EQ(RouteText("S3", 69), "0.2");
  EXPECT_FALSE(ui.Visible(ctl::FormOdcinki.Panel1));
  EXPECT_FALSE(ui.Checked(ctl::FormOdcinki.CBPobierz));
  ExpectNoGuardLeft();
}

TEST_F(SegmentsSheetTest, PageMovesAtThePagesEdges) {
  At("S3", 65);
  EXPECT_TRUE(Key(k::Right, k::Ctrl));
  EXPECT_EQ(sheet->Page(), TSegmentPage::Material);
  EXPECT_EQ(Current(), "S3");
  SelectColumn(ctl::FormOdcinki.DBGrid2, 38);
  EXPECT_TRUE(Key(k::Right, k::Ctrl));
  EXPECT_EQ(sheet->Page(), TSegmentPage::Trench);
  EXPECT_EQ(Current(), "S3");
  SelectColumn(ctl::FormOdcinki.DBGrid3, 70);
  EXPECT_TRUE(Key(k::Left, k::Ctrl));
  EXPECT_EQ(sheet->Page(), TSegmentPage::Material);
  ExpectNoGuardLeft();
}

TEST_F(SegmentsSheetTest, CtrlEnterWritesTheAutomaticValueThenClearsIt) {
  At("S3", 62);
  Segments().Edit();
  Segments().Fields(field::RN1).SetFloat(0.25);
  {
    datatest::Busy busy(P());
    Segments().Post();
  }
  EXPECT_FALSE(Key(k::Enter, k::Ctrl));
  EXPECT_EQ(RouteText("S3", 62), "0.25");
  EXPECT_FALSE(Key(k::Enter, k::Ctrl));
  EXPECT_EQ(RouteText("S3", 62), "");
  // Each write took the road of an edit.
  EXPECT_EQ(calls, (std::vector<std::string>{"defer off", "engine 62", "defer off", "engine 62"}));
  ExpectNoGuardLeft();
}

TEST_F(SegmentsSheetTest, LevelKeywordsByColumn) {
  struct Case {
    int field;
    int letter;
    std::string want;
  } cases[] = {
      {62, 'D', "Dno"}, {62, 'O', "Oś"}, {62, 'S', "Strop"}, {64, 'S', "->"}, {64, 'D', ""}, {63, 'O', ""},
  };
  for (const Case& c : cases) {
    At("S4", c.field);
    EXPECT_FALSE(Key(c.letter, k::Ctrl)) << c.field << char(c.letter);
    EXPECT_EQ(RouteText("S4", c.field), c.want) << c.field << char(c.letter);
    Enter(Segments(), c.field, Text(""));
  }
  ExpectNoGuardLeft();
}

TEST_F(SegmentsSheetTest, CtrlUpAndDownCopyOneRow) {
  At("S2", 69);
  EXPECT_FALSE(Key(k::Down, k::Ctrl));
  EXPECT_EQ(Current(), "S3");
  EXPECT_EQ(RouteText("S3", 69), "0.4");
  At("S5", 69);
  EXPECT_FALSE(Key(k::Up, k::Ctrl));
  EXPECT_EQ(RouteText("S4", 69), "0.3");
  // The first segment of the collector takes a size from below but no level or drop.
  At("S2", 62);
  Enter(Segments(), 62, Text("Dno"));
  calls.clear();
  EXPECT_FALSE(Key(k::Up, k::Ctrl));
  EXPECT_EQ(Current(), "S2");
  EXPECT_EQ(RouteText("S1", 62), "");
  ExpectNoGuardLeft();
}

TEST_F(SegmentsSheetTest, ACopiedTrenchTypeClearsTheKindBelowIt) {
  OnPage(TSegmentPage::Trench);
  At("S4", 73);
  Enter(Segments(), 73, Text("grunt III"));
  At("S3", 72);
  Enter(Segments(), 72, Text("umocniony"));
  EXPECT_FALSE(Key(k::Down, k::Ctrl));
  EXPECT_EQ(RouteText("S4", 72), "umocniony");
  EXPECT_EQ(RouteText("S4", 73), "");
  // A copied kind leaves the type alone.
  At("S4", 73);
  Enter(Segments(), 73, Text("grunt IV"));
  At("S4", 73);
  EXPECT_FALSE(Key(k::Down, k::Ctrl));
  EXPECT_EQ(RouteText("S5", 73), "grunt IV");
  EXPECT_EQ(RouteText("S4", 72), "umocniony");
  ExpectNoGuardLeft();
}

TEST_F(SegmentsSheetTest, CtrlUpOnABranchsFirstSegmentDoesNothing) {
  Select(1, 1, 1, 0);
  OnSegmentsSheet();
  At("K2", 69);
  Enter(Segments(), 69, Text("0.15"));
  calls.clear();
  EXPECT_FALSE(Key(k::Up, k::Ctrl));
  EXPECT_EQ(Current(), "K2");
  EXPECT_EQ(RouteText("K1", 69), "");
  EXPECT_EQ(calls, std::vector<std::string>{"defer off"});  // no write, no recomputation
  // Further down the branch the copy runs.
  At("K3", 69);
  EXPECT_FALSE(Key(k::Up, k::Ctrl));
  EXPECT_EQ(RouteText("K2", 69), "");
  ExpectNoGuardLeft();
}

TEST_F(SegmentsSheetTest, CtrlPgDnCopiesOverTheRunAndRecalculatesOnce) {
  // The spatial route model: the edits' route-length mark is set; the run's recalculation starts
  // without it and the model stands again afterwards.
  SetRouteModel(1);
  P().CarryOver.RouteModelSpatial = 1;
  StaleTerrain("S4");
  At("S2", 69);
  EXPECT_FALSE(Key(k::PageDown, k::Ctrl));
  EXPECT_EQ(RouteText("S3", 69), "0.4");
  EXPECT_EQ(RouteText("S4", 69), "0.4");
  EXPECT_EQ(RouteText("S5", 69), "0.3");
  EXPECT_EQ(calls, (std::vector<std::string>{"defer off", "confirm", "defer on", "engine 69", "engine 69",
                                             "defer off"}));
  EXPECT_EQ(P().CarryOver.RouteModelSpatial, 1);
  EXPECT_EQ(P().Controls.Text(ctl::FormMain.STxtObliczenia), "oczekiwane");
  EXPECT_TRUE(P().Controls.Checked(ctl::FormMain.RBProfileLokal));
  ExpectNoGuardLeft();
  // The current profile computed as a whole at the end.
  EXPECT_TRUE(Recalculated("S4"));
}

TEST_F(SegmentsSheetTest, CtrlPgDnAnsweredNoOrWithAllProfilesChosen) {
  answer = false;
  StaleTerrain("S4");
  At("S2", 69);
  EXPECT_FALSE(Key(k::PageDown, k::Ctrl));
  EXPECT_EQ(RouteText("S3", 69), "0.2");
  EXPECT_EQ(calls, (std::vector<std::string>{"defer off", "confirm"}));
  EXPECT_FALSE(Recalculated("S4"));

  // With every profile recalculated the run chooses "wszystkie" again, which runs the pending
  // recalculation (into the connected profiles) and draws the profile with its crossings.
  answer = true;
  RecordViews();
  P().CarryOver.RouteModelSpatial = 1;
  P().Controls.SetChecked(ctl::FormMain.RBProfileAll, true);
  At("S3", 69);
  EXPECT_FALSE(Key(k::PageDown, k::Ctrl));
  EXPECT_EQ(RouteText("S4", 69), "0.2");
  EXPECT_TRUE(P().Controls.Checked(ctl::FormMain.RBProfileAll));
  EXPECT_FALSE(P().Controls.Checked(ctl::FormMain.RBProfileLokal));
  // The pending recalculation ran (its status word ends "wykonane"), not the current profile's
  // own redraw, and the profile was drawn with its crossings after it.
  EXPECT_EQ(P().Controls.Text(ctl::FormMain.STxtObliczenia), "wykonane");
  EXPECT_TRUE(Recalculated("S4"));
    ASSERT_FALSE(calls.empty());
  // The profile drawn again last: its regeneration, asked while the run's edit is under way,
  // meets the probe's deferral.
  EXPECT_EQ(calls.back(), "engine 69");
  ExpectNoGuardLeft();
}

TEST_F(SegmentsSheetTest, CtrlPgUpStopsAtTheFirstSegment) {
  At("S4", 69);
  Enter(Segments(), 69, Text("0.5"));
  StaleTerrain("S5");
  At("S4", 69);
  // S3 0.2 is the run above; S2 0.4 ends it.
  EXPECT_FALSE(Key(k::PageUp, k::Ctrl));
  EXPECT_EQ(RouteText("S3", 69), "0.5");
  EXPECT_EQ(RouteText("S2", 69), "0.4");
  EXPECT_TRUE(Recalculated("S5"));
  ExpectNoGuardLeft();
}

TEST_F(SegmentsSheetTest, CtrlPgUpOnABranchEndsWithItsFirstSegment) {
  Select(1, 1, 1, 0);
  OnSegmentsSheet();
  At("K3", 69);
  Enter(Segments(), 69, Text("0.5"));
  StaleTerrain("K3");
  At("K3", 69);
  EXPECT_FALSE(Key(k::PageUp, k::Ctrl));
  EXPECT_EQ(RouteText("K2", 69), "0.5");
  EXPECT_EQ(RouteText("K1", 69), "");  // the parent's point, not the branch's
  EXPECT_EQ(std::count(calls.begin(), calls.end(), "engine 69"), 1);
  EXPECT_EQ(calls.back(), "defer off");
  EXPECT_TRUE(Recalculated("K3")) << "the branch computed as a whole at the end";
  ExpectNoGuardLeft();
}

TEST_F(SegmentsSheetTest, RouteSheetFollowsTheSegmentsStart) {
  P().Controls.SetChecked(ctl::FormTrasa.Showing, true);
  for (const char* from : {"S1", "S5"}) {
    ASSERT_TRUE(RowNamed(Route(), from));
    At("S3", 65);
    EXPECT_EQ(Route().Fields(field::Pkt).AsString(), "S2") << "from " << from;
  }
  EXPECT_DOUBLE_EQ(sheet->SegmentChainage, 100);
}

TEST_F(SegmentsSheetTest, CatalogueEntryIsTakenOnlyWhenAsked) {
  sheet->DnCatalogue = {{"PVC160", "PVC 160"}, {"PVC200", "PVC 200"}};
  P().Controls.SetVisible(ctl::FormOdcinki.Panel1, true);
  At("S3", 69);
  sheet->ListOdc1Click(1);
  EXPECT_EQ(RouteText("S3", 69), "0.2");
  P().Controls.SetChecked(ctl::FormOdcinki.CBPobierz, true);
  sheet->ListOdc1Click(1);
  EXPECT_EQ(RouteText("S3", 69), "PVC200");
  EXPECT_EQ(calls, std::vector<std::string>{"engine 69"});
  // The list marks the row's size; another column closes the catalogue.
  sheet->RefreshSegmentEditPanel();
  EXPECT_EQ(P().Controls.ItemIndex(ctl::FormOdcinki.ListOdc1), 1);
  SelectColumn(ctl::FormOdcinki.DBGrid1, 63);
  sheet->RefreshSegmentEditPanel();
  EXPECT_FALSE(P().Controls.Visible(ctl::FormOdcinki.Panel1));
  EXPECT_FALSE(P().Controls.Checked(ctl::FormOdcinki.CBPobierz));
  ExpectNoGuardLeft();
}

TEST_F(SegmentsSheetTest, CatalogueListFromTheProjectsSegmentTexts) {
  Append("Baza12.db", {{"N0", int64_t(1)}, {"N1", int64_t(2)}, {"N9", Text("other")}, {"N39", Text("not listed")}});
  P().DM->CfgTxt.Refresh();
  // An empty catalogue (other categories do not count) hands the user over to its editor; the
  // button comes up (the window's own road: SegmentsSheetCopyRunTest).
  int editorOpened = 0;
  sheet->Services.OpenCatalogueEditor = [&] { ++editorOpened; };
  sheet->SBKatalogClick(true);
  EXPECT_EQ(editorOpened, 1);
  EXPECT_FALSE(P().Controls.Visible(ctl::FormOdcinki.Panel1));
  EXPECT_FALSE(P().Controls.Checked(ctl::FormOdcinki.SBKatalog));

  Append("Baza12.db", {{"N0", int64_t(1)}, {"N1", int64_t(3)}, {"N9", Text("0.2")}, {"N39", Text("PVC 200")}});
  Append("Baza12.db", {{"N0", int64_t(1)},
                       {"N1", int64_t(3)},
                       {"N9", Text("ST500")},
                       {"N39", Text("Stal 500")},
                       {"N30", Text("12")},
                       {"N32", Text("Przecisk")}});
  P().DM->CfgTxt.Refresh();
  At("S3", 69);  // its size is 0.2
  sheet->SBKatalogClick(true);
  EXPECT_EQ(editorOpened, 1);
  EXPECT_TRUE(P().Controls.Visible(ctl::FormOdcinki.Panel1));
  EXPECT_EQ(P().Controls.Text(ctl::FormOdcinki.ListOdc1), "PVC 200\n12.00m   Stal 500 (przeciskowa)");
  ASSERT_EQ(sheet->DnCatalogue.size(), 2u);
  EXPECT_EQ(sheet->DnCatalogue[1].Id, "ST500");
  EXPECT_EQ(P().Controls.ItemIndex(ctl::FormOdcinki.ListOdc1), 0);
  // Raising the button hides the list.
  sheet->SBKatalogClick(false);
  EXPECT_FALSE(P().Controls.Visible(ctl::FormOdcinki.Panel1));
}

TEST_F(SegmentsSheetTest, OptionsAreStoredThenRecomputedOrRedrawn) {
  RecordViews();
  data::TDrawingConfig& cfg = *P().DrawingConfig;
  ui::Controls& ui = P().Controls;
  // Whether the option recomputed shows in a terrain level entered before it and seen by no
  // computation yet; the profile is drawn again last either way. Each case's control is changed
  // first, and the stored option holds it after.
  struct Case {
    TSegmentOption option;
    std::function<void()> change;
    std::function<bool()> stored;
    bool recomputes;
  } cases[] = {
      {TSegmentOption::CB2101, [&] { ui.SetChecked(ctl::FormOdcinki.CB2101, true); },
       [&] { return cfg.OptionWords[21] & 1; }, false},
      {TSegmentOption::CB2104, [&] { ui.SetChecked(ctl::FormOdcinki.CB2104, true); },
       [&] { return (cfg.OptionWords[21] & 8) != 0; }, false},
      {TSegmentOption::CB2103, [&] { ui.SetChecked(ctl::FormOdcinki.CB2103, true); },
       [&] { return (cfg.OptionWords[21] & 4) != 0; }, true},
      {TSegmentOption::Edit21, [&] { ui.SetText(ctl::FormOdcinki.Edit21, "1.5"); },
       [&] { return cfg.OptionFloats[21] == 1.5f; }, false},
      {TSegmentOption::Edit22, [&] { ui.SetText(ctl::FormOdcinki.Edit22, "2.5"); },
       [&] { return cfg.OptionFloats[22] == 2.5f; }, false},
      {TSegmentOption::RG15, [&] { ui.SetItemIndex(ctl::FormOdcinki.RG15, 2); },
       [&] { return cfg.OptionWords[15] == 2; }, true},
  };
  double level = 100;
  for (const Case& c : cases) {
    StaleTerrain("S3", ++level);
    calls.clear();
    c.change();
    sheet->OptionChanged(c.option);
    EXPECT_TRUE(c.stored()) << int(c.option);
    ASSERT_GE(calls.size(), 1u) << int(c.option);
    EXPECT_EQ(calls.back(), "profile") << int(c.option);
    EXPECT_EQ(Recalculated("S3", level), c.recomputes) << int(c.option);
  }
  // While the controls are being filled nothing is stored.
  calls.clear();
  ui.SetItemIndex(ctl::FormOdcinki.RG15, 0);
  datatest::Busy busy(P());
  sheet->OptionChanged(TSegmentOption::RG15);
  EXPECT_TRUE(calls.empty());
  EXPECT_EQ(cfg.OptionWords[15], 2);
}

TEST_F(SegmentsSheetTest, PrecisionSwitchIsForTheScreenOnly) {
  std::vector<std::pair<int, int>> set;
  sheet->Services.SetLevelPrecision = [&](int d, int f) { set.emplace_back(d, f); };
  P().Controls.SetItemIndex(ctl::FormOdcinki.RGDec, 1);
  sheet->RGDecClick();
  P().Controls.SetItemIndex(ctl::FormOdcinki.RGDec, 0);
  sheet->RGDecClick();
  EXPECT_EQ(set, (std::vector<std::pair<int, int>>{{3, 100000}, {2, 10000}}));
  ASSERT_EQ(Hints().size(), 2u);
  EXPECT_EQ(Hints()[0],
            "3:Zmiana precyzji wartości rzędnych sieci odbywa się wyłącznie na ekranie (nie zmienia profilu).");
  // While the sheets are being filled the switch does nothing.
  datatest::Busy busy(P());
  sheet->RGDecClick();
  EXPECT_EQ(set.size(), 2u);
}

// The option controls show the project's drawing options and store them back into the drawing
// configuration and the project's rows of it; storing rebuilds the whole word, so a bit of word 21
// that no control holds is cleared.
TEST_F(SegmentsSheetTest, OptionControlsShowAndStoreTheProjectsOptions) {
  // The project's rows of the configuration stand since the fixture moved onto the project.
  P().DM->CfgDwgAll.Refresh();
  ASSERT_EQ(P().DM->CfgDwgAll.RecordCount(), data::kDrawingConfigRows);
  data::TDrawingConfig& cfg = *P().DrawingConfig;
  cfg.OptionWords[21] = 0x10 | 0x4 | 0x1;
  cfg.OptionWords[15] = 2;
  cfg.OptionFloats[21] = -1.5f;
  cfg.OptionFloats[22] = 0;
  ui::Controls& ui = P().Controls;
  data::ShowSegmentOptions(P());
  EXPECT_FALSE(P().BusyFlag);
  EXPECT_TRUE(ui.Checked(ctl::FormOdcinki.CB2101));
  EXPECT_FALSE(ui.Checked(ctl::FormOdcinki.CB2102));
  EXPECT_TRUE(ui.Checked(ctl::FormOdcinki.CB2103));
  EXPECT_FALSE(ui.Checked(ctl::FormOdcinki.CB2104));
  EXPECT_EQ(ui.ItemIndex(ctl::FormOdcinki.RG15), 2);
  EXPECT_TRUE(ui.Enabled(ctl::FormOdcinki.RG15));  // a sewer project
  EXPECT_EQ(ui.Text(ctl::FormOdcinki.Edit21), "-1.5");
  EXPECT_EQ(ui.Text(ctl::FormOdcinki.Edit22), "");

  auto stored = [&](int group, int n) {
    tables::Cursor& rows = P().DM->CfgDwgAll;
    for (rows.First(); !rows.Eof(); rows.Next())
      if (rows.Fields(1).AsInteger() == group) return rows.Fields(n).AsString();
    return std::string("none");
  };
  struct Step {
    const char* what;
    std::function<void()> change;
    int group;
    bool number;
    std::string want;  // the row's stored text
  } steps[] = {
      {"CB2102 on", [&] { ui.SetChecked(ctl::FormOdcinki.CB2102, true); }, 21, false, "7"},
      {"CB2101 off", [&] { ui.SetChecked(ctl::FormOdcinki.CB2101, false); }, 21, false, "6"},
      {"RG15 oś", [&] { ui.SetItemIndex(ctl::FormOdcinki.RG15, 1); }, 15, false, "1"},
      {"Edit21", [&] { ui.SetText(ctl::FormOdcinki.Edit21, "2.5"); }, 21, true, "2.5"},
      {"Edit22 typed", [&] { ui.SetText(ctl::FormOdcinki.Edit22, "103.2x"); }, 22, true, "103.2"},
  };
  for (const Step& s : steps) {
    s.change();
    s.number ? data::StoreOptionFloat(P(), s.group) : data::StoreOptionGroup(P(), s.group);
    EXPECT_EQ(stored(s.group, s.number ? 17 : 7), s.want) << s.what;
  }
  EXPECT_EQ(cfg.OptionWords[21], 0x4 | 0x2);
  EXPECT_TRUE(P().File.DataModified);
  // An absurd length is refused: the edit shows the stored number again and the row keeps it.
  ui.SetText(ctl::FormOdcinki.Edit21, "3000000");
  data::StoreOptionFloat(P(), 21);
  EXPECT_FLOAT_EQ(cfg.OptionFloats[21], 2.5f);
  EXPECT_EQ(ui.Text(ctl::FormOdcinki.Edit21), "2.5");
  EXPECT_EQ(stored(21, 17), "2.5");
  ASSERT_FALSE(Boxes().empty());
  EXPECT_EQ(Boxes().back(), "Uwaga !|Niepoprawna wartość: 3000000|Dopuszczalna długość: do 100000 cm.");
  EXPECT_EQ(cfg.OptionWords[15], 1);
  EXPECT_FLOAT_EQ(cfg.OptionFloats[21], 2.5f);
  EXPECT_FLOAT_EQ(cfg.OptionFloats[22], 103.2f);

  // Another network kind has no joining rule to choose; word 15 at 3 or more leaves the choice.
  tables::Cursor& project = P().DM->Projekty;
  project.Edit();
  project.Fields(field::Mb).SetFloat(1);
  project.Post();
  cfg.OptionWords[15] = 5;
  data::ShowSegmentOptions(P());
  EXPECT_FALSE(ui.Enabled(ctl::FormOdcinki.RG15));
  EXPECT_EQ(ui.ItemIndex(ctl::FormOdcinki.RG15), 1);
}

// The yellow edits show the row's derived texts of the project's dictionary mode (basic, meaning,
// translated; the bilingual bits change nothing); the connection header names the parent profile
// as far as the profile summary shows its numbers.
TEST_F(SegmentsSheetTest, EditPanelTextsAndConnectionHeader) {
  At("S3", 69);
  const struct {
    int wersja;
    const char *ozn2, *oozn1, *oozn2;
  } modes[] = {{0, "_Text2", "_OText1", "_OText2"},
               {1, "_Ozn2", "_OOzn1", "_OOzn2"},
               {1 | 4, "_Ozn2", "_OOzn1", "_OOzn2"},
               {3, "_Opis2", "_OOpis1", "_OOpis2"},
               {3 | 8, "_Opis2", "_OOpis1", "_OOpis2"}};
  const char* derived[] = {"_Text2", "_Ozn2", "_Opis2", "_OText1", "_OText2", "_OOzn1", "_OOzn2", "_OOpis1", "_OOpis2"};
  for (const auto& m : modes) {
    {
      datatest::Busy busy(P());
      P().DM->Projekty.Edit();
      P().DM->Projekty.Fields(field::Wersja).SetInteger(m.wersja);
      P().DM->Projekty.Post();
    }
    // Each derived field its own text: the edit shows the one of its mode.
    Segments().Edit();
    for (const char* name : derived) Segments().FieldByName(name).SetString(name);
    Segments().FieldByName("_ODn").SetString("7");
    EXPECT_EQ(sheet->EditPanelText(69), Segments().FieldByName("_ODn").AsString()) << m.wersja;
    EXPECT_FALSE(sheet->EditPanelText(69).empty()) << m.wersja;
    EXPECT_EQ(sheet->EditPanelText(38), m.ozn2) << m.wersja;
    EXPECT_EQ(sheet->EditPanelText(72), m.oozn1) << m.wersja;
    EXPECT_EQ(sheet->EditPanelText(73), m.oozn2) << m.wersja;
    EXPECT_EQ(sheet->EditPanelText(63), "") << m.wersja;  // a column without a yellow edit
    Segments().Cancel();
  }
  ui::Controls& ui = P().Controls;
  ui.SetText(ctl::FormOdcinki.LabelProfil1, "Kolektor nr: ");
  ui.SetText(ctl::FormOdcinki.LabelProfil2, "Kolektor nr: ");
  for (auto id : {ctl::FormOdcinki.DBText3, ctl::FormOdcinki.DBText4, ctl::FormOdcinki.DBText5, ctl::FormOdcinki.DBText6})
    ui.SetVisible(id, false);
  EXPECT_EQ(sheet->ConnectionHeader(1), "Kolektor nr: 1");
  ui.SetVisible(ctl::FormOdcinki.DBText5, true);
  EXPECT_EQ(sheet->ConnectionHeader(1), "Kolektor nr: 1");
  EXPECT_EQ(sheet->ConnectionHeader(2), "Kolektor nr: 1.0");
}

}  // namespace
