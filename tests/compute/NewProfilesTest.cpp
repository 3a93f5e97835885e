// New projects and profiles with their first route point, computed as the program shows them, and
// the pass over the projects after a file was read.
#include "compute/NewProfiles.h"
#include "compute/ProjectsAfterRead.h"

#include <gtest/gtest.h>

#include <map>
#include <ostream>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "../data/DataModulesFixture.h"
#include "data/ControlNames.h"
#include "data/RowFields.h"
#include "platform/tables/Cursor.h"
#include "platform/tables/Errors.h"
#include "../support/ChangesHeard.h"

namespace {

using datatest::Busy;
using datatest::IsNull;
using datatest::Num;
using datatest::Str;
using tables::Cursor;
using tables::Value;

using datatest::Row;
using datatest::RowsOf;


// The derived type and status of the route rows of a profile by point name; "null" for an empty
// status.
struct Described {
  std::string type, status;
};
std::map<std::string, Described> RouteDescriptions(tables::Database& db, int project, int k, int b) {
  namespace field = data::field;
  namespace derived = data::derived;
  Cursor c("route");
  c.SetTable(db, "Baza3.db");
  c.Open();
  std::map<std::string, Described> out;
  for (c.First(); !c.Eof(); c.Next()) {
    if (c.Fields(field::Projekt).AsInteger() != project || c.Fields(field::Kolektor).AsInteger() != k ||
        c.Fields(field::Profil).AsInteger() != b)
      continue;
    const tables::Field& status = c.Fields(derived::Stat);
    out[c.Fields(field::Pkt).AsString()] = {c.Fields(derived::Typ).AsString(),
                                             status.IsNull() ? "null" : status.AsString()};
  }
  return out;
}

// A service box of the computation (called without the busy flag), if one was shown.
bool ServiceBoxShown(const ui::HeadlessShell& shell) {
  for (const auto& c : shell.Calls())
    if (c.line2.starts_with("Nieprawidłowe warunki wywołania")) return true;
  return false;
}

class NewProfilesTest : public datatest::DataModulesFixture {
 protected:
  void ChooseKind(int index) { P().Controls.SetItemIndex(ctl::FormMain.CmBoxConfig, index); }
  tables::Database& Work() { return P().WorkDb(); }
};

// ---------------------------------------------------------------- a new project's first profile

struct KindCase {
  int kind;                // CmBoxConfig item index
  const char* pointType;   // S1's Typ: a sewer without the project's node type gets a well
  const char* nodeType;    // S1's derived type
  double pipeLevel;        // S1's RN4: the minimum cover below terrain 0
};

void PrintTo(const KindCase& k, std::ostream* os) { *os << "kind " << k.kind; }

class NewProjectProfile : public NewProfilesTest, public ::testing::WithParamInterface<KindCase> {};

TEST_P(NewProjectProfile, ProfileOneAndItsFirstPointAreComputed) {
  const KindCase& k = GetParam();
  ChooseKind(k.kind);
  compute::CreateProjectFromConfigSet(P(), shell, 1);
  EXPECT_FALSE(P().BusyFlag);
  EXPECT_FALSE(ServiceBoxShown(shell)) << "the computation ran with the busy flag";

  // The project's rows come from the set (tested with the storage); here they are there.
  ASSERT_EQ(RowsOf(Work(), "Baza1.db", 1).size(), 1u);
  EXPECT_EQ(RowsOf(Work(), "Baza11.db", 1).size(), 29u);

  const auto profiles = RowsOf(Work(), "Baza2.db", 1);
  ASSERT_EQ(profiles.size(), 1u);
  const std::vector<double> profileKey = {1, 1, 0, 0, 1, 0, 0, 0};
  for (size_t f = 0; f < profileKey.size(); ++f) EXPECT_EQ(Num(profiles[0][f]), profileKey[f]) << "N" << f;
  EXPECT_FALSE(IsNull(profiles[0][10]));
  const auto route = RowsOf(Work(), "Baza3.db", 1);
  ASSERT_EQ(route.size(), 1u);
  const Row& s1 = route[0];
  EXPECT_EQ(Num(s1[1]), 1);
  EXPECT_EQ(Num(s1[6]), 0);
  EXPECT_EQ(Num(s1[7]), 0);
  EXPECT_EQ(Num(s1[8]), 0);
  EXPECT_EQ(Str(s1[9]), "PZ");
  EXPECT_EQ(Str(s1[11]), "S1");
  EXPECT_FALSE(IsNull(s1[10]));
  EXPECT_EQ(Str(s1[32]), k.pointType);

  // The node described, the comparison level derived from a profile without terrain (project,
  // profile and the point), and the levels.
  EXPECT_EQ(Str(s1[83]), k.nodeType);
  EXPECT_EQ(Num(RowsOf(Work(), "Baza1.db", 1)[0][18]), -10);
  EXPECT_EQ(Num(profiles[0][18]), -10);
  EXPECT_EQ(Num(s1[42]), -10);
  EXPECT_DOUBLE_EQ(Num(s1[22]), k.pipeLevel);
}

INSTANTIATE_TEST_SUITE_P(Kinds, NewProjectProfile,
                         ::testing::Values(KindCase{0, "", "STUDNIA", -1.4}, KindCase{1, "", "", -1.7},
                                           KindCase{2, "", "", -1.0}, KindCase{3, "", "", -0.9}),
                         [](const auto& info) { return "Kind" + std::to_string(info.param.kind); });

TEST_F(NewProfilesTest, SewerWithoutANodeTypeStartsWithAWell) {
  {
    Cursor c("defaults");
    c.SetTable(P().ConfigDb(), "CONFIG1.DB");
    c.Open();
    ASSERT_TRUE(c.FindKey({int64_t(1), int64_t(0)}));
    c.Edit();
    c.Fields(32).Clear();
    c.Post();
  }
  ChooseKind(0);
  compute::CreateProjectFromConfigSet(P(), shell, 1);
  const auto route = RowsOf(Work(), "Baza3.db", 1);
  ASSERT_EQ(route.size(), 1u);
  EXPECT_EQ(Str(route[0][32]), "Studnia");
  EXPECT_EQ(Str(route[0][83]), "STUDNIA");
}

TEST_F(NewProfilesTest, FurtherProjectsGetFreshNumbersAndTheirOwnComputedPoint) {
  compute::CreateProjectFromConfigSet(P(), shell, 1);
  // The auxiliary set stands on project 1, as the add command leaves it.
  P().DP->LocateProject(1);
  ChooseKind(1);
  compute::CreateProjectFromConfigSet(P(), shell, 2);
  for (const char* table : {"Baza2.db", "Baza3.db"}) {
    std::set<double> numbers;
    const auto rows = RowsOf(Work(), table);
    for (const Row& r : rows) numbers.insert(Num(r[10]));
    EXPECT_EQ(numbers.size(), rows.size()) << table;
  }
  // The first point of project 2 belongs to project 2 and was computed there: the water main's
  // cover, not the sewer's.
  const auto route = RowsOf(Work(), "Baza3.db", 2);
  ASSERT_EQ(route.size(), 1u);
  EXPECT_EQ(Str(route[0][11]), "S1");
  EXPECT_DOUBLE_EQ(Num(route[0][22]), -1.7);
  EXPECT_EQ(Num(RowsOf(Work(), "Baza2.db", 2)[0][18]), -10);
}

TEST_F(NewProfilesTest, DatabaseErrorClearsTheBusyFlagAndAddsNoSecondProfile) {
  compute::CreateProjectFromConfigSet(P(), shell, 1);
  EXPECT_THROW(compute::CreateProjectFromConfigSet(P(), shell, 1), tables::DatabaseError);
  EXPECT_FALSE(P().BusyFlag);
  EXPECT_EQ(RowsOf(Work(), "Baza1.db").size(), 1u);
  EXPECT_EQ(RowsOf(Work(), "Baza2.db").size(), 1u);
  EXPECT_EQ(RowsOf(Work(), "Baza3.db").size(), 1u);
}

// ---------------------------------------------------------------- profiles and first points

// A profile whose route already holds a first node T0 (with a derived type) and a node T1 at
// 15 m; the new first point S1 sorts between them.
struct FirstPointCase {
  int branch;
  const char* firstType;  // _Typ of T0
  bool firstDescribed;
};

void PrintTo(const FirstPointCase& c, std::ostream* os) {
  *os << "branch " << c.branch << ", first type \"" << c.firstType << "\"";
}

class FirstPointDescriptions : public NewProfilesTest, public ::testing::WithParamInterface<FirstPointCase> {};

TEST_P(FirstPointDescriptions, BranchesDescribeTheirFirstPointOnlyAfterAFitting) {
  const FirstPointCase& c = GetParam();
  AddFixtureProjects();
  {
    Busy busy(P());
    Put(P().DM->Profile, {{"N0", int64_t(2)}, {"N1", int64_t(7)}, {"N2", int64_t(c.branch)}, {"N3", int64_t(0)}});
    Cursor& route = P().DM->Trasa;
    Put(route, {{"N0", int64_t(2)}, {"N1", int64_t(7)}, {"N2", int64_t(c.branch)}, {"N3", int64_t(0)},
                {"N6", int64_t(0)}, {"N8", 0.0}, {"N9", std::string("PZ")}, {"N11", std::string("T0")},
                {"N83", std::string(c.firstType)}});
    Put(route, {{"N0", int64_t(2)}, {"N1", int64_t(7)}, {"N2", int64_t(c.branch)}, {"N3", int64_t(0)},
                {"N4", int64_t(0)}, {"N5", int64_t(1)}, {"N6", int64_t(1500)}, {"N7", int64_t(0)}, {"N8", 15.0},
                {"N9", std::string("PZ")}, {"N11", std::string("T1")}});
  }
  P().DP->LocateProject(1);  // the auxiliary set stands elsewhere
  compute::AddFirstRoutePoint(P(), shell, 2, 7, c.branch, 0);
  EXPECT_FALSE(P().BusyFlag);
  // A described node has its status; T0 left alone keeps its type.
  const auto rows = RouteDescriptions(Work(), 2, 7, c.branch);
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_NE(rows.at("S1").status, "null");
  EXPECT_NE(rows.at("T1").status, "null");
  EXPECT_EQ(rows.at("T0").status != "null", c.firstDescribed);
  if (!c.firstDescribed) EXPECT_EQ(rows.at("T0").type, c.firstType);
  EXPECT_EQ(rows.at("S1").type, "STUDNIA");
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FirstPointDescriptions,
    ::testing::Values(FirstPointCase{0, "STUDNIA", true}, FirstPointCase{1, "STUDNIA", false},
                      FirstPointCase{1, "", false}, FirstPointCase{1, "TROJNIK", true},
                      FirstPointCase{1, "ZLACZKA", true}, FirstPointCase{1, "LIFT", true},
                      FirstPointCase{1, "OBEJMA", true}, FirstPointCase{1, "Trojnik", false}));

TEST_F(NewProfilesTest, AddedProfileGetsAFreshNumberAndItsFirstPointTypedByTheProject) {
  AddFixtureProjects();
  {
    Busy busy(P());
    SelectMain(2, 1, 0, 0);
    Cursor& prj = P().DM->Projekty;
    prj.Edit();
    prj.Fields(8).SetFloat(0);  // sewer without a node type
    prj.Post();
  }
  std::set<int> before;
  for (const Row& r : RowsOf(Work(), "Baza2.db")) before.insert(static_cast<int>(Num(r[10])));
  compute::AddProfile(P(), shell, 2, 3, 0, 0);
  compute::AddProfile(P(), shell, 1, 3, 0, 0);  // project 1: network kind empty (sewer), Typ empty as well
  {
    Busy busy(P());
    Cursor& prj = P().DM->Projekty;
    prj.Edit();
    prj.Fields(32).SetString("Rura");
    prj.Post();
  }
  compute::AddProfile(P(), shell, 2, 4, 0, 0);
  for (const auto& [project, collector, type] :
       std::vector<std::tuple<int, int, std::string>>{{2, 3, "Studnia"}, {1, 3, "Studnia"}, {2, 4, ""}}) {
    Row profile;
    for (const Row& r : RowsOf(Work(), "Baza2.db", project))
      if (Num(r[1]) == collector) profile = r;
    ASSERT_FALSE(profile.empty());
    EXPECT_EQ(Num(profile[4]), 1);
    EXPECT_FALSE(before.count(static_cast<int>(Num(profile[10])))) << "fresh record number";
    Row point;
    for (const Row& r : RowsOf(Work(), "Baza3.db", project))
      if (Num(r[1]) == collector) point = r;
    ASSERT_FALSE(point.empty());
    EXPECT_EQ(Str(point[11]), "S1");
    EXPECT_EQ(Str(point[32]), type) << project << "." << collector;
  }
}

TEST_F(NewProfilesTest, FirstPointKeepsTheBusyFlagItFound) {
  AddFixtureProjects();
  {
    Busy busy(P());
    compute::AddProfile(P(), shell, 2, 5, 0, 0);
    EXPECT_TRUE(P().BusyFlag);
  }
  compute::AddProfile(P(), shell, 2, 6, 0, 0);
  EXPECT_FALSE(P().BusyFlag);
  EXPECT_FALSE(ServiceBoxShown(shell)) << "the computation ran with the busy flag";
  const auto rows = RouteDescriptions(Work(), 2, 6, 0);
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows.at("S1").type, "STUDNIA");
}

TEST_F(NewProfilesTest, FirstPointOfAMissingProfileIsNotWritten) {
  AddFixtureProjects();
  const auto route = RowsOf(Work(), "Baza3.db");
  const auto profiles = RowsOf(Work(), "Baza2.db");
  compute::AddFirstRoutePoint(P(), shell, 2, 8, 0, 0);  // project 2 has no collector 8
  compute::AddFirstRoutePoint(P(), shell, 1, 1, 3, 0);  // nor has project 1 a branch 1.3
  EXPECT_EQ(RowsOf(Work(), "Baza3.db"), route);
  EXPECT_EQ(RowsOf(Work(), "Baza2.db"), profiles);
  EXPECT_FALSE(P().BusyFlag);
}

// ---------------------------------------------------------------- after a file was read

class ProjectsAfterReadTest : public NewProfilesTest {
 protected:
  // Projects 3 and 4 besides the fixture's, and in projects 1 and 2 a profile on collector 9 that
  // the network's analysis numbers 3 and 2 (independent profiles become collectors 1..n).
  void SetUp() override {
    NewProfilesTest::SetUp();
    AddFixtureProjects();
    Busy busy(P());
    Cursor& prj = P().DM->Projekty;
    Put(prj, {{"N0", int64_t(3)}, {"N4", int64_t(0x11)}, {"N9", std::string("P3")}});
    Put(prj, {{"N0", int64_t(4)}, {"N4", int64_t(0x10)}, {"N9", std::string("P4")}});
    for (int project : {1, 2}) {
      Put(P().DM->Profile, {{"N0", int64_t(project)}, {"N1", int64_t(9)}, {"N2", int64_t(0)}, {"N3", int64_t(0)}});
      Put(P().DM->Trasa, {{"N0", int64_t(project)}, {"N1", int64_t(9)}, {"N2", int64_t(0)}, {"N3", int64_t(0)},
                          {"N6", int64_t(0)}, {"N7", int64_t(0)}, {"N8", 0.0}, {"N9", std::string("PZ")},
                          {"N11", std::string("N1")}});
    }
  }
  std::set<int> Collectors(int project) {
    std::set<int> out;
    for (const Row& r : RowsOf(Work(), "Baza2.db", project)) out.insert(static_cast<int>(Num(r[1])));
    return out;
  }
};

TEST_F(ProjectsAfterReadTest, DictionarySwitchAndNetworkOfEachProjectAfterTheSkipped) {
  {
    Busy busy(P());
    Cursor texts("texts");
    texts.SetTable(Work(), "Baza12.db");
    texts.Open();
    Put(texts, {{"N0", int64_t(3)}, {"N1", int64_t(1)}, {"N9", std::string("only utilities")}});
    Put(texts, {{"N0", int64_t(4)}, {"N1", int64_t(0)}, {"N9", std::string("Zasuwa")}});
    Cursor& prj = P().DM->Projekty;
    prj.First();
    prj.Edit();
    prj.Fields(4).SetInteger(0x10);  // project 1: skipped, keeps what it has
    prj.Post();
  }
  testsupport::ChangesHeard heard(P());
  P().DM->CfgTxt.SetFiltered(false);
  compute::UpdateProjectsAfterRead(P(), shell, true, 1);
  std::map<int, double> version;
  for (const Row& r : RowsOf(Work(), "Baza1.db")) version[static_cast<int>(Num(r[0]))] = Num(r[4]);
  EXPECT_EQ(version, (std::map<int, double>{{1, 0x10}, {2, 1}, {3, 0}, {4, 0x11}}));
  EXPECT_EQ(Collectors(1), (std::set<int>{1, 2, 9})) << "skipped";
  EXPECT_EQ(Collectors(2), (std::set<int>{1, 2})) << "analysed";
  // The captions follow once, when the run's action ends.
  EXPECT_EQ(heard.Count(&data::TChanges::Captions), 1);
  EXPECT_FALSE(P().BusyFlag);
  EXPECT_EQ(P().DM->Projekty.Fields(0).AsInteger(), 1);
  EXPECT_TRUE(P().DM->CfgTxt.Filtered());
  EXPECT_EQ(P().DM->CfgTxt.FilterText(), "(N1 = 0)");
  EXPECT_EQ(Tags(P().DM->CfgTxt), (std::vector<std::string>{"txt1-0-1", "txt1-0-2", "txt1-0-3"}));
}

TEST_F(ProjectsAfterReadTest, PassWithoutAnalysisAndStopsWhenTheProgramCloses) {
  compute::UpdateProjectsAfterRead(P(), shell, false, 0);
  EXPECT_EQ(Collectors(2), (std::set<int>{1, 9}));
  for (const Row& r : RowsOf(Work(), "Baza1.db"))
    if (Num(r[0]) <= 2) EXPECT_EQ(Num(r[4]), 1) << Num(r[0]);

  {
    Busy busy(P());
    Cursor& prj = P().DM->Projekty;
    for (prj.First(); !prj.Eof(); prj.Next()) {
      prj.Edit();
      prj.Fields(4).SetInteger(0x10);
      prj.Post();
    }
  }
  P().Closing = true;
  compute::UpdateProjectsAfterRead(P(), shell, true, 0);
  EXPECT_EQ(Collectors(2), (std::set<int>{1, 9}));
  for (const Row& r : RowsOf(Work(), "Baza1.db")) EXPECT_EQ(Num(r[4]), 0x10);
  EXPECT_FALSE(P().BusyFlag);
}

}  // namespace
