// The project check: which nodes it reports and how (repeated names, slopes outside the corridor,
// depths outside the limits), the rows of its three grids, the walk over the file's projects and
// the report kept until the data change.
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "../data/DataModulesFixture.h"
#include "statements/ProjectCheck.h"

namespace {

using statements::TCheckEntry;
using statements::TCheckInput;
using statements::TCheckNode;
using statements::TCheckProfile;
using statements::TCheckProject;

// A node 1.5 m deep on a 200 mm pipe falling by 1 % (inside 0.50 % to 5.00 %) unless told.
TCheckNode Node(const char* name, double slope = 0.01, double depth = 1.5, double diameter = 0.2) {
  // Depth reaches the check as a Level below a Terrain of 100, so a depth of 1.5 becomes a level
  // of 98.5. Slope is a fraction (0.01 is 1 %), while the limit texts are percentages. Changing a
  // default here shifts every case that relies on a plain node raising no finding.
  TCheckNode n;
  n.Name = name;
  n.Slope = slope;
  n.Terrain = 100;
  n.Level = 100 - depth;
  n.PipeDiameter = diameter;
  return n;
}

// The four limit texts are the minimum slope, maximum slope, minimum depth and maximum depth, in
// that order. A non-empty outlet makes the profile a branch, whose first node stands for the
// parent's and gets no entry.
TCheckProfile Profile(int wersja, std::vector<TCheckNode> nodes, compute::LimitTexts limits = {}, const char* outlet = "") {
  TCheckProfile p;
  // One number fills both fields, so the cases built here cannot tell which of them a row prints.
  // The reading test below can: its project 4 has collector 1 and version 7, and the row says 7.
  p.Kolektor = wersja;
  p.Wersja = wersja;
  p.OutletName = outlet;
  p.Limits = std::move(limits);
  p.Nodes = std::move(nodes);
  return p;
}

// With gravity true, a profile without slope limits is still held to the built-in corridor. With
// false, the slope is compared by magnitude, and just against limits that were entered.
TCheckProject Project(int number, const char* id, std::vector<TCheckProfile> profiles, compute::LimitTexts limits = {},
                      bool gravity = true) {
  TCheckProject p;
  p.Number = number;
  p.Id = id;
  p.Gravity = gravity;
  p.Limits = std::move(limits);
  p.Profiles = std::move(profiles);
  return p;
}

// A grid's rows as "cell|cell|..." (the columns the grid has).
std::vector<std::string> Rows(const statements::TCheckReport& r, statements::CheckGrid g) {
  // The column count comes from the layout, so a column added there changes the expected strings
  // of its grid.
  const int columns = statements::CheckGridLayouts()[static_cast<int>(g)].Columns;
  std::vector<std::string> out;
  for (const statements::TCheckRow& row : r.Grids[static_cast<int>(g)]) {
    std::string s;
    // The parentheses matter: without them the conditional would take in the whole sum and drop
    // the cell's text. An empty first cell leaves a leading bar, as in the rows of no finding.
    for (int c = 0; c < columns; ++c) s += (c ? "|" : "") + row.Cells[c];
    out.push_back(s);
  }
  return out;
}

// A grid without findings still has one row, with the text in its third cell. The row count alone
// therefore does not tell one finding from none. The trailing bars below come from five-column
// grids; this one has three columns.
const std::string kNoRepeats = "||Nazwy punktów trasy nie powtarzają się";
const std::string kNoSlopes = "||Spadki sieci mieszczą się w ustalonym korytarzu||";
const std::string kNoDepths = "||Zagłębienie sieci mieści się w ustalonym korytarzu||";
using V = std::vector<std::string>;

TEST(ProjectCheckRule, FindingsOfEachKind) {
  const compute::LimitTexts depthLimits{"", "", "1.2", "6"};
  // The tolerance is on the fraction, not on the printed percentage: 0.00491 lies 0.00009 under
  // 0.005 and passes, 0.00489 lies 0.00011 under and is reported as 0.49. For pressure, -0.2 is
  // compared as 20 % but printed with its sign, -20.00. In the branch case the parent's node, 9 m
  // deep with a slope of 0.9, yields no row of any kind, yet it keeps its place in the count, so
  // W1 is point 3.
  const struct {
    const char* what;
    TCheckInput in;
    V names, slopes, depths;
  } cases[] = {
      {"an empty file: the three texts of no finding", {}, {kNoRepeats}, {kNoSlopes}, {kNoDepths}},
      {"no findings", {{Project(1, "A", {Profile(1, {Node("W1"), Node("W2"), Node("W3")})})}},
       {kNoRepeats}, {kNoSlopes}, {kNoDepths}},
      {"a name used three times: two rows, both naming the first",
       {{Project(1, "A", {Profile(1, {Node("W1"), Node("N"), Node("N")})}),
         Project(2, "B", {Profile(4, {Node("N")})})}},
       {" N|Projekt nr 1 (A)    Profil nr 1     Punkt nr 2|Projekt nr 1 (A)    Profil nr 1     Punkt nr 3",
        " N|Projekt nr 1 (A)    Profil nr 1     Punkt nr 2|Projekt nr 2 (B)    Profil nr 4     Punkt nr 1"},
       {kNoSlopes}, {kNoDepths}},
      {"empty names never match, and names match with their case",
       {{Project(1, "A", {Profile(1, {Node(""), Node(""), Node("w1"), Node("W1")})})}},
       {kNoRepeats}, {kNoSlopes}, {kNoDepths}},
      {"gravity 200 mm without limits: 0.50 % to 5.00 %",
       {{Project(1, "A", {Profile(1, {Node("W1"), Node("S1", 0.004), Node("S2", 0.06), Node("S3", -0.01)})})}},
       {kNoRepeats},
       {" S1|Projekt nr 1 (A)     Profil nr 1     odcinek W1 - S1|0.40|0.50|5.00",
        " S2|Projekt nr 1 (A)     Profil nr 1     odcinek S1 - S2|6.00|0.50|5.00",
        " S3|Projekt nr 1 (A)     Profil nr 1     odcinek S2 - S3|-1.00|0.50|5.00"},
       {kNoDepths}},
      {"a minimum of 0.3 % below 1/D replaces it",
       {{Project(1, "A", {Profile(1, {Node("W1"), Node("S1", 0.004), Node("S2", 0.0025)}, {"0.3", "", "", ""})})}},
       {kNoRepeats}, {" S2|Projekt nr 1 (A)     Profil nr 1     odcinek S1 - S2|0.25|0.30|5.00"}, {kNoDepths}},
      {"a minimum of 0.8 % above 1/D does not",
       {{Project(1, "A", {Profile(1, {Node("W1"), Node("S1", 0.006), Node("S2", 0.004)}, {"0.8", "", "", ""})})}},
       {kNoRepeats}, {" S2|Projekt nr 1 (A)     Profil nr 1     odcinek S1 - S2|0.40|0.50|5.00"}, {kNoDepths}},
      {"at a limit, or beyond it by less than 0.0001, is inside",
       {{Project(1, "A", {Profile(1, {Node("W1"), Node("S1", 0.005), Node("S2", 0.00491), Node("S3", 0.00489),
                                      Node("S4", 0.05), Node("S5", 0.05009), Node("S6", 0.05011)})})}},
       {kNoRepeats},
       {" S3|Projekt nr 1 (A)     Profil nr 1     odcinek S2 - S3|0.49|0.50|5.00",
        " S6|Projekt nr 1 (A)     Profil nr 1     odcinek S5 - S6|5.01|0.50|5.00"},
       {kNoDepths}},
      {"a \"/\" in the profile's limit gives way to the project's",
       {{Project(1, "A", {Profile(1, {Node("W1"), Node("S1", 0.0025)}, {"/", "/", "", ""})}, {"0.3", "2", "", ""})}},
       {kNoRepeats}, {" S1|Projekt nr 1 (A)     Profil nr 1     odcinek W1 - S1|0.25|0.30|2.00"}, {kNoDepths}},
      {"pressure without limits anywhere: no slope check at all",
       {{Project(1, "A",
                 {Profile(1, {Node("W1"), Node("S1", -0.5), Node("S2", 0)}, {"", "/", "", ""}),
                  Profile(2, {Node("V1"), Node("V2", 3)}, {"/", "", "", ""})},
                 {"/", "/", "", ""}, false)}},
       {kNoRepeats}, {kNoSlopes}, {kNoDepths}},
      {"pressure: the magnitude between the limits",
       {{Project(1, "A", {Profile(1, {Node("W1"), Node("S1", -0.05), Node("S2", 0.001), Node("S3", -0.2)})},
                 {"0.2", "10", "", ""}, false)}},
       {kNoRepeats},
       {" S2|Projekt nr 1 (A)     Profil nr 1     odcinek S1 - S2|0.10|0.20|10.00",
        " S3|Projekt nr 1 (A)     Profil nr 1     odcinek S2 - S3|-20.00|0.20|10.00"},
       {kNoDepths}},
      {"the first node of a collector: a depth check, no slope check",
       {{Project(1, "A", {Profile(1, {Node("W1", 0.9, 0.5), Node("W2")})}, depthLimits)}},
       {kNoRepeats}, {kNoSlopes},
       {" W1|Projekt nr 1 (A)     Profil nr 1     punkt nr 1 (W1)|0.50|1.20|6.00"}},
      {"depths outside the limits by more than 0.0001",
       {{Project(1, "A", {Profile(2, {Node("W1"), Node("D1", 0.01, 1.0), Node("D2", 0.01, 7), Node("D3", 0.01, 1.19995),
                                      Node("D4", 0.01, 6.00009)})},
                 depthLimits)}},
       {kNoRepeats}, {kNoSlopes},
       {" D1|Projekt nr 1 (A)     Profil nr 2     punkt nr 2 (D1)|1.00|1.20|6.00",
        " D2|Projekt nr 1 (A)     Profil nr 2     punkt nr 3 (D2)|7.00|1.20|6.00"}},
      {"the profile's depth limit over the project's; a missing one shows \"-\"",
       {{Project(1, "A", {Profile(1, {Node("W1", 0, 4), Node("W2", 0.01, 2.5)}, {"", "", "/", "3"})}, depthLimits)}},
       {kNoRepeats}, {kNoSlopes}, {" W1|Projekt nr 1 (A)     Profil nr 1     punkt nr 1 (W1)|4.00|-|3.00"}},
      {"a branch does not list its parent's node: it starts at 2",
       {{Project(1, "A",
                 {Profile(1, {Node("W1"), Node("W2")}),
                  Profile(2, {Node("W2", 0.9, 9), Node("A2", 0.001), Node("W1")}, depthLimits, "W2")})}},
       {" W1|Projekt nr 1 (A)    Profil nr 1     Punkt nr 1|Projekt nr 1 (A)    Profil nr 2     Punkt nr 3"},
       {" A2|Projekt nr 1 (A)     Profil nr 2     odcinek  - A2|0.10|0.50|5.00"}, {kNoDepths}},
  };
  for (const auto& c : cases) {
    // Analysis gives one entry per listed node, finding or not; formatting picks the findings and
    // adds the text for a grid that would be empty.
    const statements::TCheckReport r = statements::FormatCheckReport(statements::AnalyseEntries(c.in));
    EXPECT_EQ(Rows(r, statements::CheckGrid::Names), c.names) << c.what;
    EXPECT_EQ(Rows(r, statements::CheckGrid::Slopes), c.slopes) << c.what;
    EXPECT_EQ(Rows(r, statements::CheckGrid::Depths), c.depths) << c.what;
  }
}

// The entries run through the profiles in order: W1 and W2 of profile 1, then B1 and W1 of profile
// 2, whose leading W2 is the outlet. The indexes below rely on that order.
TEST(ProjectCheckRule, EntriesCarryTheirLocationAndTheLimitTexts) {
  const TCheckInput in{{Project(3, "C",
                                {Profile(1, {Node("W1"), Node("W2", 0.001)}),
                                 Profile(2, {Node("W2"), Node("B1", 0.01, 7), Node("W1")}, {"", "", "", "6"}, "W2")},
                                {"/", "/", "", ""}, false)}};
  const std::vector<TCheckEntry> e = statements::AnalyseEntries(in);
  // A fatal check, because the lines below index up to e[3].
  ASSERT_EQ(e.size(), 4u);
  // Pressure without slope limits: "-" as the minimum, nothing as the maximum.
  EXPECT_EQ(e[1].MinSlopeText, "-");
  EXPECT_EQ(e[1].MaxSlopeText, "");
  // No slope is recorded because nothing limits it, although 0.001 would fall below the gravity
  // minimum.
  EXPECT_EQ(e[1].SlopeText, "");
  EXPECT_EQ(e[0].MinSlopeText, "") << "no segment ends at a first node";
  EXPECT_EQ(e[0].MinDepthText, "-");
  EXPECT_EQ(e[2].Name, "B1");
  EXPECT_EQ(e[2].Point, 2);
  // The start of the segment is blank because the node before B1 belongs to the parent and is not
  // listed. For the next entry B1 is listed, so its name appears.
  EXPECT_EQ(e[2].Segment, " - B1");
  // The text is filled because 7 exceeds the profile's maximum of 6. That maximum applies although
  // the minimum is missing.
  EXPECT_EQ(e[2].DepthText, "7.00");
  EXPECT_EQ(e[2].MinDepthText, "-");
  EXPECT_EQ(e[2].MaxDepthText, "6.00");
  EXPECT_EQ(e[3].Segment, "B1 - W1");
  // The count includes the entry itself, so 2 means one earlier W1. First is the index of that
  // entry in the whole list, here 0, not a position within the profile.
  EXPECT_EQ(e[3].Count, 2);
  EXPECT_EQ(e[3].First, 0);
  EXPECT_EQ(e[3].FirstProject, 3);
  EXPECT_EQ(e[3].FirstProfile, 1);
  EXPECT_EQ(e[3].FirstPoint, 1);
  EXPECT_EQ(e[3].At.Project, 3);
  EXPECT_EQ(e[3].At.Kolektor, 2);
}

// S1 has no slope, S2 has no pipe size to derive a minimum from, and S3 has no level and so no
// depth. Gravity and the project's depth limits keep both checks active; otherwise the grids would
// be empty for the wrong reason. The slope of 0.0001 on S2 would be reported on a 200 mm pipe.
TEST(ProjectCheckRule, ValuesThatAreNoNumbersAreNeverReported) {
  const double nan = std::nan("");
  TCheckNode slope = Node("S1", nan), pipe = Node("S2", 0.0001, 1.5, nan), depth = Node("S3");
  depth.Level = nan;
  const TCheckInput in{{Project(1, "A", {Profile(1, {Node("W1"), slope, pipe, depth})}, {"", "", "1.2", "6"})}};
  const statements::TCheckReport r = statements::FormatCheckReport(statements::AnalyseEntries(in));
  EXPECT_EQ(Rows(r, statements::CheckGrid::Slopes), V{kNoSlopes});
  EXPECT_EQ(Rows(r, statements::CheckGrid::Depths), V{kNoDepths});
}

// The count and the first occurrence of every name as the comparison of each node with all the
// nodes before it gives them, over names drawn from a small set (empty ones among them).
TEST(ProjectCheckRule, NameLookUpAgreesWithComparingEveryEarlierNode) {
  // The fixed seed makes a failure repeatable. The expected values are worked out from the
  // generated input, so a library that draws other numbers from the same seed does not break the
  // test.
  std::mt19937 rng(7);
  // The names differ by case, by a trailing space, by one being the start of another, and by a
  // letter of more than one byte, so a look-up that folds or trims would give other counts.
  const char* pool[] = {"", "W1", "W2", "w1", "A", "Ą", "W10", "W1 "};
  // The upper bound of the first range must stay the last index of the pool. The second allows
  // profiles with no nodes.
  std::uniform_int_distribution<int> pick(0, 7), count(0, 12);
  TCheckInput in;
  for (int project = 1; project <= 3; ++project) {
    std::vector<TCheckProfile> profiles;
    for (int k = 1; k <= 4; ++k) {
      std::vector<TCheckNode> nodes;
      for (int n = count(rng); n > 0; --n) nodes.push_back(Node(pool[pick(rng)]));
      // The third profile of each project is a branch. Its first node is left out whatever name
      // was drawn for it, not just when that name is W2.
      profiles.push_back(Profile(k, nodes, {}, k == 3 ? "W2" : ""));
    }
    in.Projects.push_back(Project(project, "P", profiles));
  }
  const std::vector<TCheckEntry> e = statements::AnalyseEntries(in);
  size_t listed = 0;
  // A branch lists one node fewer than it holds. The test for an empty profile keeps the unsigned
  // sum from dropping below zero when a branch has no nodes.
  for (const auto& project : in.Projects)
    for (const auto& profile : project.Profiles)
      listed += profile.Nodes.size() - (profile.OutletName.empty() || profile.Nodes.empty() ? 0 : 1);
  ASSERT_EQ(e.size(), listed);
  for (size_t i = 0; i < e.size(); ++i) {
    int matches = 0, first = -1;
    // The increment is reached after a name has matched, so it counts matches, and its old value
    // of 0 marks the first one. An empty name leaves matches at 0, which expects a count of 1.
    for (size_t j = 0; j < i; ++j)
      if (!e[i].Name.empty() && e[j].Name == e[i].Name && matches++ == 0) first = static_cast<int>(j);
    EXPECT_EQ(e[i].Count, matches + 1) << i;
    // Without a match, first is still -1 and must not be used as an index below.
    if (matches == 0) continue;
    EXPECT_EQ(e[i].First, first) << i;
    EXPECT_EQ(e[i].FirstProject, e[first].Project) << i;
    EXPECT_EQ(e[i].FirstProfile, e[first].Profile) << i;
    EXPECT_EQ(e[i].FirstPoint, e[first].Point) << i;
  }
}

// Over the fixture's projects 1 "P1" (collector 1, branch 1.1 at W2, connection 1.1.2 at A2,
// collector 2) and 2 "P2", with a project 4 added: number 3 does not exist.
class ProjectCheckReadTest : public datatest::DataModulesFixture {
 protected:
  void SetUp() override {
    DataModulesFixture::SetUp();
    AddFixtureProjects();
    {
      // The guard and the separate cursors end with this block, before the modules are refreshed
      // to take in the added rows.
      datatest::Busy busy(P());
      tables::Cursor projects("fxP4"), profiles("fxP4p"), route("fxP4r");
      projects.SetTable(P().WorkDb(), "Baza1.db");
      profiles.SetTable(P().WorkDb(), "Baza2.db");
      route.SetTable(P().WorkDb(), "Baza3.db");
      for (tables::Cursor* c : {&projects, &profiles, &route}) c->Open();
      // N39 holds a tag that the tests use to tell which row a cursor stands on. N9 is the
      // project's ID, and N4 in the next row is the version that the report prints as the
      // profile's number.
      Put(projects, {{"N0", int64_t(4)}, {"N9", std::string("P4")}, {"N39", std::string("prj4")}});
      Put(profiles, {{"N0", int64_t(4)}, {"N1", int64_t(1)}, {"N2", int64_t(0)}, {"N3", int64_t(0)},
                     {"N4", int64_t(7)}, {"N39", std::string("4:1")}});
      PutRoute(route, 4, 1, 0, 0, {{"E1", 0, true}, {"W1", 30, true}});
    }
    P().DM->RefreshProjectTables();
    P().DP->RefreshAuxTables();
    // The main cursor is left on project 2, while the test below puts the auxiliary ones on
    // project 1. Being apart, a move of either shows in the tags.
    SelectMain(2, 1, 0, 0);
  }
};

TEST_F(ProjectCheckReadTest, EveryProjectThatExistsIsReadOnceWithoutMovingTheProgramsCursors) {
  P().DP->LocateProject(1);
  P().DP->LocateProfile(1, 1, 0);
  shell.ClearCalls();
  const TCheckInput in = statements::ReadCheckInput(P());
  ASSERT_EQ(in.Projects.size(), 3u);
  std::vector<int> numbers;
  for (const auto& project : in.Projects) numbers.push_back(project.Number);
  // Number 3 is a gap: the walk must pass over it and still reach 4.
  EXPECT_EQ(numbers, (std::vector<int>{1, 2, 4}));
  const TCheckProject& first = in.Projects[0];
  EXPECT_EQ(first.Id, "P1");
  // The slash is handed on as stored; the analysis decides what it gives way to.
  EXPECT_EQ(first.Limits.MinSlope, "/");
  EXPECT_EQ(first.Limits.MaxSlope, "5");
  ASSERT_EQ(first.Profiles.size(), 4u);
  // Nodes only, in chainage order; the branch keeps its outlet's name.
  std::vector<std::string> names;
  for (const TCheckNode& n : first.Profiles[1].Nodes) names.push_back(n.Name);
  EXPECT_EQ(names, (std::vector<std::string>{"A1", "A2"}));
  EXPECT_EQ(first.Profiles[1].OutletName, "W2");
  EXPECT_EQ(first.Profiles[0].Nodes.size(), 3u);
  EXPECT_EQ(in.Projects[2].Profiles[0].Wersja, 7);

  // The wait notice named each project and is gone.
  std::vector<std::string> notices;
  for (const ui::ShellCall& c : shell.Calls()) {
    // Clearing the calls before the read means that the boxes and notices seen here come from the
    // read alone.
    EXPECT_NE(c.kind, ui::ShellCall::Kind::MessageBox) << c.line1;
    if (c.kind == ui::ShellCall::Kind::ShowWaitNotice) notices.push_back(c.line2);
  }
  EXPECT_EQ(notices, (std::vector<std::string>{"Analiza projektu: P1", "Analiza projektu: P2", "Analiza projektu: P4"}));
  EXPECT_FALSE(shell.WaitNoticeShown());
  EXPECT_EQ(P().DM->Projekty.FieldByName("N39").AsString(), "prj2");
  EXPECT_EQ(P().DP->ProjektyPom.FieldByName("N39").AsString(), "prj1");
  EXPECT_EQ(P().DP->ProfilePom.FieldByName("N39").AsString(), "1:1.1");

  // Project 4's W1 repeats project 1's; the branches' first nodes are not listed.
  const statements::TCheckReport r = statements::FormatCheckReport(statements::AnalyseEntries(in));
  EXPECT_EQ(Rows(r, statements::CheckGrid::Names),
            V{" W1|Projekt nr 1 (P1)    Profil nr 0     Punkt nr 1|Projekt nr 4 (P4)    Profil nr 7     Punkt nr 2"});
  // The row keeps both places as keys beside their texts: the texts print the versions 0 and 7,
  // the keys hold project and collector.
  const statements::TCheckRow& row = r.Grids[0][0];
  EXPECT_EQ(row.At.Project, 4);
  EXPECT_EQ(row.First.Project, 1);
  EXPECT_EQ(row.First.Kolektor, 1);
}

TEST_F(ProjectCheckReadTest, TheReportIsMadeAgainOnlyAfterTheDataChanged) {
  statements::TFormRaport form(P());
  // A new form starts without a report. FormActivate returns true when it makes one and false when
  // it keeps the one it has.
  EXPECT_TRUE(form.Pending());
  EXPECT_TRUE(form.FormActivate());
  EXPECT_FALSE(form.FormActivate());
  EXPECT_EQ(form.Report().Grids[0].size(), 1u);
  {
    datatest::Busy busy(P());
    tables::Cursor route("fxRename");
    route.SetTable(P().WorkDb(), "Baza3.db");
    route.Open();
    ASSERT_TRUE(MoveToTag(route, "C2"));
    route.Edit();
    // C2 now bears the name of W3 in project 1, which adds a second repeated name to the W1
    // already found.
    route.FieldByName("N11").SetString("W3");
    route.Post();
  }
  // Posting a row does not reach the form by itself. Whoever changes the data has to call
  // MarkStale, or the old report stays on show.
  EXPECT_FALSE(form.FormActivate());
  EXPECT_EQ(form.Report().Grids[0].size(), 1u) << "still the report made before";
  form.MarkStale();
  EXPECT_TRUE(form.FormActivate());
  EXPECT_EQ(Rows(form.Report(), statements::CheckGrid::Names).size(), 2u);
}

}  // namespace
