// The network sheet's handlers over the data modules' cursors, each run once over the small
// sample network, with the tables checked after every step.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <tuple>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "../data/DataModulesFixture.h"
#include "../drawing/PreviewSheets.h"
#include "edit/CurrentProfile.h"
#include "edit/ProfileRecalculation.h"
#include "data/AuxCursorSet.h"
#include "data/ControlNames.h"
#include "data/MainCursorSet.h"
#include "data/RowFields.h"
#include "platform/tables/Errors.h"
#include "sheets/NetworkSheet.h"
#include "platform/ui/ShellServices.h"
#include "SheetHostRecorder.h"

namespace {

using namespace sheets::network;
namespace field = data::field;

// Project 1 of the sample with a fifth profile 3 after 2, route points with plan coordinates, and
// the network sheet shown on it.
class NetworkSheetTest : public datatest::DataModulesFixture {
 protected:
  void SetUp() override {
    DataModulesFixture::SetUp();
    AddFixtureProjects();
    {
      datatest::Busy busy(P());
      tables::Cursor profiles("fxProfiles3"), route("fxRoute3");
      profiles.SetTable(P().WorkDb(), "Baza2.db");
      route.SetTable(P().WorkDb(), "Baza3.db");
      profiles.Open();
      route.Open();
      Put(profiles, {{"N0", int64_t(1)}, {"N1", int64_t(3)}, {"N2", int64_t(0)}, {"N3", int64_t(0)},
                     {"N39", std::string("1:3")}});
      PutRoute(route, 1, 3, 0, 0, {{"E1", 0, true}, {"E2", 9, true}});
      // Plan coordinates: node names to (x, y); terrain points get some too, which a turn keeps.
      const std::map<std::string, std::pair<double, double>> xy = {
          {"W1", {100, 200}}, {"t1", {101, 201}}, {"W2", {103, 204}}, {"W3", {97, 204}}, {"A1", {103, 204}},
          {"A2", {103, 210}}, {"B1", {103, 210}}, {"B2", {95, 210}}, {"C1", {500, 500}}, {"C2", {510, 500}}};
      for (route.First(); !route.Eof(); route.Next()) {
        if (route.Fields(field::Projekt).AsInteger() != 1) continue;
        const auto it = xy.find(route.Fields(field::Pkt).AsString());
        if (it == xy.end()) continue;
        route.Edit();
        route.Fields(field::X).SetFloat(it->second.first);
        route.Fields(field::Y).SetFloat(it->second.second);
        route.Fields(field::Az).SetFloat(10);
        route.Post();
      }
    }
    P().DM->FirstAllProjectTables();
    P().DP->RefreshAuxTables();
    SelectMain(1, 1, 0, 0);
    P().Controls.SetChecked(ctl::FormSiec.Showing, true);
    sheet = std::make_unique<NetworkSheet>(P());
    sheet->Links.ConfirmCopyDown = [this] { return ++questions, confirm; };
    sheet->Links.ConfirmCopyUp = [this] { return ++questions, confirm; };
    sheet->Links.AskInput = [this](const NetworkDialogRequest& rq) {
      requests.push_back(rq);
      return answer;
    };
    shell.ClearCalls();
  }

  tables::Cursor& Profile() { return P().DM->Profile; }

  // A column of the project's profiles in the sheet's order, keyed by their tags.
  std::vector<std::pair<std::string, std::string>> ColumnOf(int n) {
    tables::Cursor c("check");
    c.SetTable(P().WorkDb(), "Baza2.db");
    c.Open();
    std::vector<std::pair<std::string, std::string>> out;
    for (c.First(); !c.Eof(); c.Next())
      if (c.Fields(field::Projekt).AsInteger() == 1)
        out.emplace_back(c.Fields(field::Opis1).AsString(), c.Fields(n).AsString());
    return out;
  }

  void SetColumn(const char* name, const std::map<std::string, std::string>& values) {
    datatest::Busy busy(P());
    tables::Cursor& c = Profile();
    for (c.First(); !c.Eof(); c.Next()) {
      const auto it = values.find(c.Fields(field::Opis1).AsString());
      if (it == values.end()) continue;
      c.Edit();
      c.FieldByName(name).SetString(it->second);
      c.Post();
    }
  }

  // The main set on a profile by its tag.
  void StandOn(const std::string& tag) { ASSERT_TRUE(MoveToTag(Profile(), tag)) << tag; }

  std::string CurrentTag() { return Profile().Fields(field::Opis1).AsString(); }

  // The plan point of a route row by its name, in project 1.
  std::pair<double, double> PointAt(const std::string& name) {
    tables::Cursor c("checkRoute");
    c.SetTable(P().WorkDb(), "Baza3.db");
    c.Open();
    for (c.First(); !c.Eof(); c.Next())
      if (c.Fields(field::Projekt).AsInteger() == 1 && c.Fields(field::Pkt).AsString() == name)
        return {c.Fields(field::X).AsFloat(), c.Fields(field::Y).AsFloat()};
    ADD_FAILURE() << name;
    return {};
  }
  // A route row's field in project 1, as text; and written there with no computation.
  std::string RouteAt(const std::string& name, int n) {
    tables::Cursor c("checkField");
    c.SetTable(P().WorkDb(), "Baza3.db");
    c.Open();
    for (c.First(); !c.Eof(); c.Next())
      if (c.Fields(field::Projekt).AsInteger() == 1 && c.Fields(field::Pkt).AsString() == name)
        return c.Fields(n).IsNull() ? "-" : c.Fields(n).AsString();
    ADD_FAILURE() << name;
    return {};
  }
  void WriteRoute(const std::string& name, int n, const tables::Value& v) {
    datatest::Busy busy(P());
    tables::Cursor c("writeField");
    c.SetTable(P().WorkDb(), "Baza3.db");
    c.Open();
    for (c.First(); !c.Eof(); c.Next())
      if (c.Fields(field::Projekt).AsInteger() == 1 && c.Fields(field::Pkt).AsString() == name) {
        c.Edit();
        c.Fields(n).SetValue(v);
        c.Post();
      }
    for (tables::Cursor* r : {&P().DM->Trasa, &P().DP->TrasaPom, &P().DP->TrasaAll})
      if (r->Active()) r->Refresh();
  }
  std::pair<double, double> SegmentStartAt(const std::string& name) {
    tables::Cursor c("checkStart");
    c.SetTable(P().WorkDb(), "Baza3.db");
    c.Open();
    for (c.First(); !c.Eof(); c.Next())
      if (c.Fields(field::Projekt).AsInteger() == 1 && c.Fields(field::Pkt).AsString() == name)
        return {c.Fields(field::OtherEnd(field::X)).AsFloat(), c.Fields(field::OtherEnd(field::Y)).AsFloat()};
    ADD_FAILURE() << name;
    return {};
  }
  double AzimuthAt(const std::string& name) {
    tables::Cursor c("checkAz");
    c.SetTable(P().WorkDb(), "Baza3.db");
    c.Open();
    for (c.First(); !c.Eof(); c.Next())
      if (c.Fields(field::Projekt).AsInteger() == 1 && c.Fields(field::Pkt).AsString() == name)
        return c.Fields(field::Az).AsFloat();
    return -1;
  }

  void OnPage(NetworkPage page, int fieldNumber) {
    P().Controls.SetItemIndex(ctl::FormSiec.PageControl1, static_cast<int>(page));
    const ui::ControlId grids[] = {ctl::FormSiec.DBGrid1, ctl::FormSiec.DBGrid2, ctl::FormSiec.DBGrid3};
    P().Controls.SetItemIndex(grids[static_cast<int>(page)], fieldNumber);
  }

  std::unique_ptr<NetworkSheet> sheet;
  std::unique_ptr<drawingtest::PreviewSheets> previews;
  bool confirm = true;
  int questions = 0;
  NetworkDialogAnswer answer;
  std::vector<NetworkDialogRequest> requests;
};

const KeyModifiers kNone{}, kCtrl{false, true, false};

TEST_F(NetworkSheetTest, DownOnTheLastProfileAppendsNothingOnOutletsAndParameters) {
  StandOn("1:3");
  for (NetworkPage page : {NetworkPage::Outlets, NetworkPage::Parameters}) {
    OnPage(page, page == NetworkPage::Outlets ? field::Ozn1 : field::RN3);
    P().Controls.SetChecked(ctl::FormSiec.MovedDown, false);
    EXPECT_THROW(sheet->KeyDown(NetworkKey::Down, kNone), tables::SilentAbort);
    EXPECT_TRUE(P().Controls.Checked(ctl::FormSiec.MovedDown));
    EXPECT_EQ(Profile().RecordCount(), 5);
    EXPECT_EQ(CurrentTag(), "1:3");
  }
  // STRUKTURA leaves the key to the grid, which appends there.
  OnPage(NetworkPage::Structure, field::Pkt);
  EXPECT_EQ(sheet->KeyDown(NetworkKey::Down, kNone).Action, NetworkKeyAction::None);
  // Above the last profile the key is the grid's on every page; any other key clears the flag.
  StandOn("1:2");
  OnPage(NetworkPage::Parameters, field::RN3);
  EXPECT_EQ(sheet->KeyDown(NetworkKey::Down, kNone).Action, NetworkKeyAction::None);
  sheet->KeyDown(NetworkKey::Other, kNone);
  EXPECT_FALSE(P().Controls.Checked(ctl::FormSiec.MovedDown));
}

TEST_F(NetworkSheetTest, CtrlEnterWritesTheAutomaticValueAndASecondClearsIt) {
  StandOn("1:2");
  OnPage(NetworkPage::Parameters, field::RN3);
  sheet->KeyDown(NetworkKey::Enter, kCtrl);
  EXPECT_EQ(ColumnOf(field::RN3)[3], (std::pair<std::string, std::string>{"1:2", "1"}));
  sheet->KeyDown(NetworkKey::Enter, kCtrl);
  EXPECT_EQ(ColumnOf(field::RN3)[3].second, "");

  // "I min." of a gravity project whose slope is 0: the project's text is copied, then cleared.
  {
    datatest::Busy busy(P());
    tables::Cursor& project = P().DM->Projekty;
    project.Edit();
    project.Fields(field::RC1).SetString("0");
    project.Fields(field::ODC).SetFloat(0);
    project.Post();
  }
  // Each change computes the profile's levels again: entries written with no computation, a start
  // level at C1 and a slope at C2, and C2's slope cleared before each.
  WriteRoute("C1", field::OtherEnd(field::RC2), std::string("90"));
  WriteRoute("C2", field::OtherEnd(field::RC3), std::string("2"));
  EXPECT_EQ(AutoValueFor("RC1", sheet->ReadAutoValueInput())->Shown, "1/D[mm]");
  OnPage(NetworkPage::Parameters, field::RC1);
  ASSERT_EQ(RouteAt("C2", field::RN3), "-");
  sheet->KeyDown(NetworkKey::Enter, kCtrl);
  EXPECT_EQ(ColumnOf(field::RC1)[3].second, "0");
  EXPECT_EQ(RouteAt("C2", field::RN3), "0.02");
  WriteRoute("C2", field::RN3, tables::Value());
  sheet->KeyDown(NetworkKey::Enter, kCtrl);
  EXPECT_EQ(ColumnOf(field::RC1)[3].second, "");
  EXPECT_EQ(RouteAt("C2", field::RN3), "0.02");
  // A column without an automatic value is left alone.
  SetColumn("Odl", {{"1:2", "3"}});
  sheet->ToggleParameterOverride("Odl");
  EXPECT_EQ(ColumnOf(field::Odl)[3].second, "3");
}

TEST_F(NetworkSheetTest, CtrlPgDnFillsTheRunOfEqualValuesAfterTheCurrentProfile) {
  SetColumn("RN3", {{"1:1", "250"}, {"1:1.1", "100"}, {"1:1.1.2", "100"}, {"1:2", "100"}, {"1:3", "7"}});
  StandOn("1:1");
  OnPage(NetworkPage::Parameters, field::RN3);
  confirm = false;
  EXPECT_THROW(sheet->KeyDown(NetworkKey::PageDown, kCtrl), tables::SilentAbort);
  EXPECT_EQ(questions, 1);
  EXPECT_EQ(ColumnOf(field::RN3)[1].second, "100");  // declined: nothing

  confirm = true;
  StandOn("1:1");
  EXPECT_THROW(sheet->KeyDown(NetworkKey::PageDown, kCtrl), tables::SilentAbort);
  const std::vector<std::pair<std::string, std::string>> filled = {
      {"1:1", "250"}, {"1:1.1", "250"}, {"1:1.1.2", "250"}, {"1:2", "250"}, {"1:3", "7"}};
  EXPECT_EQ(ColumnOf(field::RN3), filled);

  // Ctrl+PgUp from the last profile: the run before it is "250" down to the first.
  StandOn("1:3");
  EXPECT_THROW(sheet->KeyDown(NetworkKey::PageUp, kCtrl), tables::SilentAbort);
  for (const auto& [tag, value] : ColumnOf(field::RN3)) EXPECT_EQ(value, "7") << tag;
}

TEST_F(NetworkSheetTest, CtrlDownAndUpCopyToTheNeighbourOnlyAndStopAtTheEnds) {
  SetColumn("RN3", {{"1:1.1", "40"}});
  StandOn("1:1.1");
  OnPage(NetworkPage::Parameters, field::RN3);
  EXPECT_THROW(sheet->KeyDown(NetworkKey::Down, kCtrl), tables::SilentAbort);
  EXPECT_THROW(sheet->KeyDown(NetworkKey::Up, kCtrl), tables::SilentAbort);  // from 1.1.2 back to 1.1
  StandOn("1:1.1");
  EXPECT_THROW(sheet->KeyDown(NetworkKey::Up, kCtrl), tables::SilentAbort);
  const std::vector<std::pair<std::string, std::string>> copied = {
      {"1:1", "40"}, {"1:1.1", "40"}, {"1:1.1.2", "40"}, {"1:2", ""}, {"1:3", ""}};
  EXPECT_EQ(ColumnOf(field::RN3), copied);
  StandOn("1:1");
  EXPECT_THROW(sheet->KeyDown(NetworkKey::Up, kCtrl), tables::SilentAbort);  // nothing before the first
  EXPECT_EQ(ColumnOf(field::RN3), copied);
  EXPECT_EQ(questions, 0);
}

TEST_F(NetworkSheetTest, SearchFindsAnOutletBeforeTheCurrentProfileAfterTheQuestion) {
  StandOn("1:2");
  answer = {false, "W2"};
  shell.QueueAnswer(ui::TModalAnswer::Yes);
  sheet->Search();
  EXPECT_EQ(CurrentTag(), "1:1.1");
  ASSERT_EQ(shell.Calls().size(), 1u);
  EXPECT_EQ(shell.Calls()[0].line2, "Czy kontynuować szukanie od początku sieci ?");
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].LabelText, "Podaj oznaczenie wylotu :");
  EXPECT_FALSE(requests[0].ShowNumbers);

  // Declined: the box, and the cursor stays.
  shell.ClearCalls();
  StandOn("1:2");
  shell.QueueAnswer(ui::TModalAnswer::No);
  sheet->Search();
  EXPECT_EQ(CurrentTag(), "1:2");
  ASSERT_EQ(shell.Calls().size(), 2u);
  EXPECT_EQ(shell.Calls()[1].line1, "Wskazany profil nie istnieje.");
  EXPECT_EQ(shell.Calls()[1].line2, "Brak punktu W2 na liście wylotów.");
}

TEST_F(NetworkSheetTest, SearchAfterTheCurrentProfileAsksNothingAndComparesExactly) {
  StandOn("1:1");  // collector 1 without an outlet name: the search covers everything after it
  answer = {false, "A2"};
  sheet->Search();
  EXPECT_EQ(CurrentTag(), "1:1.1.2");
  EXPECT_TRUE(shell.Calls().empty());

  StandOn("1:1");
  answer = {false, "a2"};
  sheet->Search();
  EXPECT_EQ(CurrentTag(), "1:1");
  ASSERT_EQ(shell.Calls().size(), 1u);
  EXPECT_EQ(shell.Calls()[0].kind, ui::ShellCall::Kind::MessageBox);

  // Cancel and an empty text do nothing.
  shell.ClearCalls();
  for (NetworkDialogAnswer a : {NetworkDialogAnswer{true, "A2"}, NetworkDialogAnswer{false, ""}}) {
    answer = a;
    sheet->Search();
    EXPECT_EQ(CurrentTag(), "1:1");
  }
  EXPECT_TRUE(shell.Calls().empty());
}

TEST_F(NetworkSheetTest, RotationTurnsACollectorWithItsBranchesAboutItsFirstNode) {
  StandOn("1:1");
  for (const char* unusable : {"180.5", "0", "x"}) {
    answer = {false, unusable};
    sheet->Rotate();
  }
  answer = {true, "90"};
  sheet->Rotate();
  EXPECT_EQ(PointAt("W3"), std::make_pair(97.0, 204.0));

  answer = {false, "90"};
  sheet->Rotate();
  auto near = [](std::pair<double, double> a, double x, double y) {
    return std::abs(a.first - x) < 1e-9 && std::abs(a.second - y) < 1e-9;
  };
  // W1 is the pivot; W3 lies at (-3, 4) from it, left of it.
  EXPECT_TRUE(near(PointAt("W1"), 100, 200));
  EXPECT_TRUE(near(PointAt("W2"), 96, 203));
  EXPECT_TRUE(near(PointAt("W3"), 96, 197));
  EXPECT_TRUE(near(PointAt("A2"), 90, 203));
  EXPECT_TRUE(near(PointAt("B2"), 90, 195));
  EXPECT_EQ(AzimuthAt("W3"), 100);
  // The segments of 1, 1.1 and 1.1.2 linked again: each starts at its turned previous node.
  EXPECT_TRUE(near(SegmentStartAt("W3"), 96, 203));
  EXPECT_TRUE(near(SegmentStartAt("A2"), 96, 203));
  EXPECT_TRUE(near(SegmentStartAt("B2"), 90, 203));
  // The terrain point placed on its turned route again, at its chainage 10 from W1.
  const auto [tx, ty] = PointAt("t1");
  EXPECT_NEAR(std::hypot(tx - 100, ty - 200), 10, 1e-9);
  // Another collector keeps its place.
  EXPECT_TRUE(near(PointAt("C2"), 510, 500));
  EXPECT_EQ(AzimuthAt("C2"), 10);
  EXPECT_FALSE(P().BusyFlag);
}

// Turns either way keep every node's azimuth in [0, 360): 10 turned by -90 is 280, not -80.
TEST_F(NetworkSheetTest, RotationKeepsAzimuthsInAFullCircle) {
  StandOn("1:1");
  struct Step {
    const char* angle;
    double azimuth;
  } steps[] = {{"-90", 280}, {"180", 100}, {"-180", 280}, {"-135,5", 144.5}, {"-170", 334.5}, {"25,5", 0}};
  for (const Step& s : steps) {
    answer = {false, s.angle};
    sheet->Rotate();
    for (const char* node : {"W1", "W2", "W3", "A2", "B2"})
      EXPECT_NEAR(AzimuthAt(node), s.azimuth, 1e-9) << node << " after " << s.angle;
  }
  // Another collector's azimuth was not turned.
  EXPECT_EQ(AzimuthAt("C2"), 10);
}

TEST_F(NetworkSheetTest, RotationOfABranchTakesItsConnectionsOnly) {
  StandOn("1:1.1");
  answer = {false, "180"};
  sheet->Rotate();
  // The pivot is A1 (103, 204).
  auto near = [](std::pair<double, double> a, double x, double y) {
    return std::abs(a.first - x) < 1e-9 && std::abs(a.second - y) < 1e-9;
  };
  EXPECT_TRUE(near(PointAt("A2"), 103, 198));
  EXPECT_TRUE(near(PointAt("B2"), 111, 198));
  EXPECT_TRUE(near(PointAt("W3"), 97, 204));
}

TEST_F(NetworkSheetTest, CopyOfAMissingProfileTellsWhereItLookedAndChangesNothing) {
  StandOn("1:2");
  answer = {false, "N1", 2, 5, 0, 0};
  sheet->Copy();
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].LabelInfo, "Nowy wylot:");
  EXPECT_EQ(requests[0].LabelText, "Podaj połozenie profilu źródłowego:");
  EXPECT_EQ(requests[0].Project, 1);
  EXPECT_EQ(requests[0].Collector, 2);
  ASSERT_EQ(shell.Calls().size(), 1u);
  EXPECT_EQ(shell.Calls()[0].line1, "Podany profil nie został odnaleziony");
  EXPECT_EQ(shell.Calls()[0].line2, "Projekt nr: 2  Brak profilu: 5.0.0");
  EXPECT_FALSE(shell.Calls()[0].logged);
  EXPECT_EQ(ColumnOf(field::Opis1).size(), 5u);
  EXPECT_EQ(P().DP->ProjektyPom.Fields(field::Projekt).AsInteger(), 1);
  EXPECT_FALSE(P().BusyFlag);

  answer.Cancelled = true;
  answer.Collector = 1;
  sheet->Copy();
  EXPECT_EQ(ColumnOf(field::Opis1).size(), 5u);
}

// The copy is made the project's next collector, then the typed outlet hangs it on that point of
// the current project (found only when the auxiliary set is back on the current project).
TEST_F(NetworkSheetTest, CopyAddsTheSourceAndAttachesItAtTheTypedOutlet) {
  StandOn("1:2");
  answer = {false, "C2", 2, 1, 0, 0};
  sheet->Copy();
  auto rows = [&] {
    tables::Cursor c("rows");
    c.SetTable(P().WorkDb(), "Baza2.db");
    c.Open();
    std::vector<std::tuple<int, std::string, int, std::string>> out;
    for (c.First(); !c.Eof(); c.Next())
      out.emplace_back(c.Fields(field::Projekt).AsInteger(), c.Fields(field::Opis1).AsString(),
                       c.Fields(field::Kolektor).AsInteger(), c.Fields(field::Pkt).AsString());
    return out;
  };
  const auto all = rows();
  ASSERT_EQ(all.size(), 7u);
  int copies = 0;
  for (const auto& [project, tag, collector, pkt] : all) {
    if (tag != "2:1") continue;
    if (project == 2) {
      EXPECT_EQ(collector, 1);  // the source stays as it was
      EXPECT_EQ(pkt, "");
    } else {
      ++copies;
      EXPECT_EQ(project, 1);
      EXPECT_EQ(collector, 2);  // a branch of the profile that has C2
      EXPECT_EQ(pkt, "C2");
    }
  }
  EXPECT_EQ(copies, 1);
  EXPECT_EQ(shell.Calls().end(), std::find_if(shell.Calls().begin(), shell.Calls().end(), [](const ui::ShellCall& c) {
              return c.kind == ui::ShellCall::Kind::MessageBox;
            }));
  EXPECT_EQ(P().DP->ProjektyPom.Fields(field::Projekt).AsInteger(), 1);
  EXPECT_FALSE(P().BusyFlag);
}

TEST_F(NetworkSheetTest, PageChangesShowTheTipOnEvery101st) {
  sheet->Shown();
  int tips = 0;
  for (int i = 1; i <= 202; ++i) {
    shell.ClearCalls();
    sheet->PageChanged(static_cast<NetworkPage>(i % 3));
    for (const ui::ShellCall& c : shell.Calls())
      if (c.kind == ui::ShellCall::Kind::ShowHintStrip) {
        ++tips;
        EXPECT_TRUE(i == 101 || i == 202) << i;
        EXPECT_EQ(c.line1, kPageChangeTip);
      }
    EXPECT_EQ(P().Controls.ItemIndex(ctl::FormSiec.PageControl1), i % 3);
  }
  EXPECT_EQ(tips, 2);
}

// Show, refresh, activation and page change go through the behaviour every sheet shares: the
// show starts the refresh timer, the refresh turns the main window's one switch on and repaints
// every sheet's grids, the page shown picks the help sheet.
TEST_F(NetworkSheetTest, ShowRefreshAndPagesGoThroughTheMainWindow) {
  bool autoValues = false;
  std::vector<std::string> log;
  sheets::SheetShellLink link;
  link.SetDeferRecalc = [&](bool on) { log.push_back(on ? "defer" : "no defer"); };
  link.SetShowAutoValues = [&](bool on) {
    autoValues = on;
    log.push_back(on ? "auto on" : "auto off");
  };
  link.ShowAutoValues = [&] { return autoValues; };
  link.RepaintGroupGrids = [&] { log.push_back("repaint sheets"); };
  sheetstest::SheetHostRecorder host;
  NetworkSheet s(P(), link, &host);
  s.StartRefreshTimer = [&] { log.push_back("timer"); };
  s.RepaintGrids = [&] { log.push_back("repaint own"); };

  s.Shown();
  EXPECT_FALSE(s.ShowAutoValues());
  s.RefreshTimer();
  EXPECT_TRUE(s.ShowAutoValues());
  EXPECT_EQ(log, (std::vector<std::string>{"no defer", "timer", "auto on", "repaint sheets", "repaint own"}));

  P().Controls.SetItemIndex(ctl::FormSiec.PageControl1, 1);
  s.Behaviour().Activate();
  EXPECT_EQ(host.helpSheet, 6);
  s.PageChanged(NetworkPage::Parameters);
  EXPECT_EQ(host.helpSheet, 7);
}

TEST_F(NetworkSheetTest, StructureInputReadsTheCurrentProfilesPlace) {
  P().Controls.SetItemIndex(ctl::FormMain.CmBoxConfig, 1);
  StandOn("1:1.1.2");
  const StructureCellInput in = sheet->ReadStructureInput("Pkt");
  EXPECT_EQ(in.Id, "1.1.2");
  EXPECT_EQ(in.ParentId, "1.1");
  EXPECT_EQ(in.FieldText, "A2");
  EXPECT_EQ(StructureCellText("PZ", in), "włączenie do odgał. nr 1.1");
  StandOn("1:2");
  EXPECT_EQ(StructureCellText("Kolektor", sheet->ReadStructureInput("Kolektor")), "magistrala 2");
}

TEST_F(NetworkSheetTest, RecalculationAfterAChangeTracesTheProfileFromItsFirstNode) {
  StandOn("1:1.1");
  // Entries written with no computation: a start level at A1 and a slope at A2 of this profile.
  WriteRoute("A1", field::OtherEnd(field::RC2), std::string("90"));
  WriteRoute("A2", field::OtherEnd(field::RC3), std::string("2"));
  ASSERT_EQ(RouteAt("A2", field::RN3), "-");
  ASSERT_EQ(RouteAt("B2", field::RN3), "-");
  P().CarryOver.RouteModelSpatial = 1;
  {
    datatest::Busy busy(P());
    Profile().Edit();
    Profile().Fields(field::Opis2).SetString("pending");
  }
  edit::RecalculateProfileAfterChange(P(), ui::Shell());
  // The profile's levels computed from its entries, and the branch connected at A2 traced after it.
  EXPECT_EQ(RouteAt("A2", field::RN3), "0.02");
  EXPECT_NE(RouteAt("B2", field::RN3), "-");
  EXPECT_EQ(Profile().State(), tables::DataSetState::Browse);  // the pending entry was posted
  EXPECT_EQ(Profile().Fields(field::Opis2).AsString(), "pending");
  EXPECT_EQ(CurrentTag(), "1:1.1");
  EXPECT_FALSE(P().BusyFlag);
}

TEST_F(NetworkSheetTest, KeysCarryOutTheirRuleOnTheSheet) {
  std::vector<int> toggled;
  int focused = 0;
  sheet->Links.ToggleSidewaysCursor = [&](int group) { toggled.push_back(group); };
  sheet->Links.FocusGrid = [&] { ++focused; };
  StandOn("1:2");
  OnPage(NetworkPage::Structure, field::Opis1);
  sheet->KeyDown(NetworkKey::Right, kCtrl);
  EXPECT_EQ(sheet->Page(), NetworkPage::Outlets);
  EXPECT_EQ(focused, 1);
  sheet->KeyDown(NetworkKey::Enter, {false, false, true});
  EXPECT_EQ(toggled, std::vector<int>{2});
  // While the row is edited the page stays.
  OnPage(NetworkPage::Structure, field::Opis1);
  {
    datatest::Busy busy(P());
    Profile().Edit();
  }
  sheet->KeyDown(NetworkKey::Right, kCtrl);
  EXPECT_EQ(sheet->Page(), NetworkPage::Structure);
  Profile().Cancel();
}

TEST_F(NetworkSheetTest, AddAppendsARowAndDeleteAsksAndRemovesTheProfile) {
  StandOn("1:3");
  sheet->Add();
  EXPECT_EQ(Profile().State(), tables::DataSetState::Insert);
  Profile().Cancel();
  EXPECT_EQ(ColumnOf(field::Opis1).size(), 5u);

  shell.QueueAnswer(ui::TModalAnswer::No);
  EXPECT_THROW(sheet->Delete(), tables::SilentAbort);  // declined: the data module's guard
  EXPECT_EQ(ColumnOf(field::Opis1).size(), 5u);
  shell.QueueAnswer(ui::TModalAnswer::Yes);
  sheet->Delete();
  const auto left = ColumnOf(field::Opis1);
  ASSERT_EQ(left.size(), 4u);
  EXPECT_EQ(left.back().first, "1:2");
  EXPECT_EQ(shell.Calls().front().caption, "Potwierdzenie usunięcia profilu!");
}

TEST_F(NetworkSheetTest, MovingToAnotherRowMakesItTheProgramsProfile) {
  // The profile preview drawn for real: a regeneration counts when its repaint shows a drawing.
  int applied = 0;
  previews = std::make_unique<drawingtest::PreviewSheets>(P(), std::initializer_list<int32_t>{1});
  previews->NoteRepaints([&](const std::string& s) { applied += s == "profile"; });
  const auto remembered = [&] { return P().DM->Projekty.Fields(field::Trasa).AsInteger(); };
  P().Controls.SetItemIndex(ctl::FormTrasa.RGPunkt, 2);
  // The version number a project remembers its profile by.
  SetColumn("Wersja", {{"1:1", "11"}, {"1:2", "12"}, {"1:1.1", "13"}});
  LocateAux(1, 1, 0, 0);
  StandOn("1:1");
  const int32_t first = Profile().Fields(field::Wersja).AsInteger();
  sheet->SyncCurrentProfile(false);
  EXPECT_EQ(applied, 0);  // the same profile: nothing to apply

  StandOn("1:2");
  const int32_t second = Profile().Fields(field::Wersja).AsInteger();
  ASSERT_NE(first, second);
  sheet->SyncCurrentProfile(false);
  EXPECT_EQ(applied, 1);
  EXPECT_EQ(drawingtest::ShownCollectors(previews->profile), (std::vector<int32_t>{2})) << "the preview shows it";
  EXPECT_EQ(P().DP->AuxProfileId(), "2");
  EXPECT_EQ(remembered(), second);
  // A new route row starts as a node again.
  EXPECT_EQ(P().Controls.ItemIndex(ctl::FormTrasa.RGPunkt), 1);
  // The project brings the remembered profile back when it is applied again.
  StandOn("1:1");
  edit::RestoreCurrentProfile(P());
  EXPECT_EQ(CurrentTag(), "1:2");

  // An entry under way keeps everything where it is; leaving the sheet drops it, then applies.
  StandOn("1:1.1");
  {
    datatest::Busy busy(P());
    Profile().Edit();
    Profile().Fields(field::Opis2).SetString("dropped");
  }
  sheet->SyncCurrentProfile(false);
  EXPECT_EQ(applied, 1);
  EXPECT_EQ(remembered(), second);
  sheet->SyncCurrentProfile(true);
  EXPECT_EQ(applied, 2);
  EXPECT_EQ(Profile().State(), tables::DataSetState::Browse);
  EXPECT_EQ(ColumnOf(field::Opis2)[1].second, "");
  EXPECT_EQ(P().DP->AuxProfileId(), "1.1");
  EXPECT_NE(remembered(), second);
}

TEST_F(NetworkSheetTest, DialogLimitsReadTheFilesProjectsAndCollectors) {
  ProgramDialogLimits limits(P());
  EXPECT_EQ(limits.LastProject(), 2);
  EXPECT_EQ(limits.HighestCollector(1), 3);
  EXPECT_EQ(limits.HighestCollector(2), 1);
  EXPECT_EQ(limits.HighestCollector(7), 0);
}

}  // namespace
