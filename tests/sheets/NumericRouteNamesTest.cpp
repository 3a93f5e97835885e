// Node names brought by the numeric import (route files and the work sheet): checked as the route
// table keeps them (8 characters), against each other and against every node of the project,
// before anything changes; the profile's own first point keeps its name.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "NumericRouteFilesFixture.h"
#include "sheets/NumericRouteNames.h"

namespace {

using namespace sheets::numeric;
namespace field = data::field;
using numerictest::DefaultLine;
using Names = std::vector<std::optional<std::string>>;

// Works in two steps per case: the names are planned for the points read, then the plan is checked
// against itself and the project map. The plan and the verdicts are compared separately, so a
// failure shows which step went wrong.
TEST(NumericRouteNames, PlannedAsStoredAndCheckedAgainstEachOtherAndTheProject) {
  // Each name maps to the profile that holds it, and that text comes back in a "taken" verdict.
  // The last name is already eight characters long, so the longer "Łąka12345" can meet it once it
  // is cut.
  const TakenNames project = {{"W1", "1"}, {"W2", "1"}, {"A1", "1.1"}, {"Łąka1234", "2"}};
  struct Case {
    const char* what;
    RouteStart route;
    std::vector<std::string> given;
    bool named;
    Names planned;
    // Per point: "" passes, "empty", "repeats <index>", "taken <profile>".
    std::vector<std::string> verdicts;
  };
  const RouteStart one{1, false, "S1"}, oneConnected{1, true, "W2"}, three{3, false, "S3"};
  // A planned std::nullopt means the point keeps the node it falls on, and such a point passes the
  // check. With W2 as the connection, the plan starts with nullopt although W2 stands in the
  // project map, so no clash is reported.
  const Case cases[] = {
      {"the first point renames the route's only node", one, {"N1", "N2"}, true, {"N1", "N2"}, {"", ""}},
      {"its own first point keeps its name", one, {"", "N2"}, true, {std::nullopt, "N2"}, {"", ""}},
      {"a connected profile's first point is its connection", oneConnected, {"W2", "N2"}, true,
       {std::nullopt, "N2"}, {"", ""}},
      {"a longer route: every point is a new node", three, {"W1", "N5"}, true, {"W1", "N5"}, {"taken 1", ""}},
      {"names cut to 8 characters meet", one, {"N1", "Odcinek-12", "Odcinek-13"}, true,
       {"N1", "Odcinek-", "Odcinek-"}, {"", "", "repeats 1"}},
      {"a long name cut onto a name of the project", three, {"Łąka12345"}, true, {"Łąka1234"}, {"taken 2"}},
      {"names repeated in the file", one, {"N1", "N2", "N1"}, true, {"N1", "N2", "N1"}, {"", "", "repeats 0"}},
      {"an empty name past the first point", one, {"N1", ""}, true, {"N1", ""}, {"", "empty"}},
      {"a connection point's name", three, {"A1"}, true, {"A1"}, {"taken 1.1"}},
      {"without a name column names follow the first node", one, {"x", "x", "x"}, false,
       {std::nullopt, "S2", "S3"}, {"", "", ""}},
      {"and the last node of a longer route", three, {"x", "x"}, false, {"S4", "S5"}, {"", ""}},
      {"on a connected profile the second node is the first one's branch", oneConnected, {"x", "x", "x"}, false,
       {std::nullopt, "W2.1", "W2.2"}, {"", "", ""}},
      {"a stepped name may meet the project", RouteStart{2, false, "W1"}, {"x"}, false, {"W2"}, {"taken 1"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The second argument is the first node's name. A route of one node has the same node first
    // and last, so LastName serves for both. For longer routes "F1" is passed, and its absence
    // from the expected plans shows that stepping goes on from the last node: S3 gives S4 and S5.
    const Names planned = PlannedNodeNames(c.route, c.route.Nodes >= 2 ? "F1" : c.route.LastName, c.given, c.named);
    EXPECT_EQ(planned, c.planned);
    const std::vector<NameVerdict> verdicts = CheckNodeNames(planned, project);
    std::vector<std::string> said;
    // Earlier is a zero-based index into the plan, not a file row. In N1, N2, N1 the third verdict
    // therefore reads "repeats 0".
    for (const NameVerdict& v : verdicts)
      said.push_back(v.Fault == NameFault::None       ? ""
                     : v.Fault == NameFault::Empty    ? "empty"
                     : v.Fault == NameFault::Repeated ? "repeats " + std::to_string(v.Earlier)
                                                      : "taken " + v.Profile);
    EXPECT_EQ(said, c.verdicts);
  }
  // The cut counts characters, not bytes: the eight kept here include Polish letters that take two
  // bytes each in UTF-8. A byte cut would keep fewer letters and could split one.
  EXPECT_EQ(StoredNodeName("ŹdźbłoŻółte"), "ŹdźbłoŻó");
  // The last two arguments are row numbers as the user sees them: the refused row and the earlier
  // row with the same name. A taken name quotes the profile instead, so the 0 does not show in its
  // message.
  EXPECT_EQ(NameRefusal({NameFault::Taken, "W1", 0, "1"}, 7, 0).Line2,
            "Wiersz nr 7: punkt W1 jest już określony w profilu: 1");
  EXPECT_EQ(NameRefusal({NameFault::Repeated, "N1", 0, ""}, 9, 4).Line2,
            "Wiersz nr 9: punkt N1 powtarza nazwę z wiersza nr 4.");
}

// ---- through the file reader and the work sheet's insert -------------------------------------------

class NumericRouteNamesTest : public numerictest::NumericRouteFilesFixture {
 protected:
  // The names of a profile's nodes, in order.
  std::vector<std::string> NodeNames(int k, int project = 1) {
    // Moves the auxiliary cursor to the profile and refreshes it before reading, so the list
    // reflects rows an import has just written. The cursor is left at its end, and a caller that
    // needs a position must locate again.
    std::vector<std::string> out;
    LocateAux(project, k, 0, 0);
    tables::Cursor& nodes = P().DP->TrasaPom;
    nodes.Refresh();
    for (nodes.First(); !nodes.Eof(); nodes.Next()) out.push_back(nodes.Fields(field::Pkt).AsString());
    return out;
  }
  // Builds a full import line with y fixed at 0, so the points of a file lie along the x axis. The
  // comma is the decimal sign: x = 10 becomes "10,0000".
  std::string Line(int row, const std::string& name, int x) {
    return DefaultLine(std::to_string(row), name, std::to_string(x) + ",0000", "0,0000", "", "");
  }
};

TEST_F(NumericRouteNamesTest, FileWithANameTwiceOrOneOfTheProjectChangesNothing) {
  // Profile 3 holds S1 only; profile 1 has W1 W2 W3, its branch 1.1 starts at W2 with A1 A2.
  struct Case {
    const char* what;
    std::string file;
    const char* line1;
    const char* line2;
  };
  // The row numbers in the messages count from 1, so the clash between the first and third points
  // is reported as rows 1 and 3.
  const Case cases[] = {
      {"a name twice in the file", Line(1, "N1", 0) + Line(2, "N2", 10) + Line(3, "N1", 20),
       "Powtórzenie nazwy punktu węzłowego w ramach jednego projektu",
       "Wiersz nr 3: punkt N1 powtarza nazwę z wiersza nr 1."},
      {"two long names cut into one", Line(1, "N1", 0) + Line(2, "Studnia-1", 10) + Line(3, "Studnia-2", 20),
       "Powtórzenie nazwy punktu węzłowego w ramach jednego projektu",
       "Wiersz nr 3: punkt Studnia- powtarza nazwę z wiersza nr 2."},
      {"a name of another profile", Line(1, "N1", 0) + Line(2, "W3", 10),
       "Powtórzenie nazwy punktu węzłowego w ramach jednego projektu",
       "Wiersz nr 2: punkt W3 jest już określony w profilu: 1"},
      {"another profile's connection point", Line(1, "A2", 0) + Line(2, "N2", 10),
       "Powtórzenie nazwy punktu węzłowego w ramach jednego projektu",
       "Wiersz nr 1: punkt A2 jest już określony w profilu: 1.1"},
      {"a point without a name", Line(1, "N1", 0) + Line(2, "", 10),
       "Wymagana jest niepowtarzalna nazwa punktu węzłowego", "Wiersz nr 2: brak nazwy punktu."},
  };
  request.RouteName = "nazwy";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    WriteFile("nazwy.xyz", c.file);
    Select(3);
    // The snapshot is taken after the file is written and the profile selected, so a difference
    // can come from the command alone. Clearing the calls makes LastBox belong to this run.
    const auto before = RouteTable();
    shell.ClearCalls();
    RunFileCommand(P(), request, false, links);
    EXPECT_EQ(RouteTable(), before);
    const ui::ShellCall* box = LastBox();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->line1, c.line1);
    EXPECT_EQ(box->line2, c.line2);
  }

  // The same names in another project are no clash; the first point may keep the node's own name.
  WriteFile("nazwy.xyz", Line(1, "Q1", 0) + Line(2, "W3", 10) + Line(3, "Studnia-1", 20));
  // Project 2 is selected, so W3 of profile 1 in project 1 does not count. "Studnia-1" is accepted
  // too, but is stored as "Studnia-".
  Select(3, 0, 0, 2);
  RunFileCommand(P(), request, false, links);
  EXPECT_EQ(NodeNames(3, 2), (std::vector<std::string>{"Q1", "W3", "Studnia-"}));
}

TEST_F(NumericRouteNamesTest, NamesSteppedWithoutANameColumnAreCheckedToo) {
  // Profile 2 holds C1 C2; stepped on, the file's points would be C3 and C4. A node C4 elsewhere
  // in the project refuses the file.
  SetWidths({0, 0, 14, 14, 0, 0, 0, 0, 0, 0, 0, 0});
  WriteFile("dalej.xyz", "      100,0000        0,0000\r\n      110,0000        0,0000\r\n");
  request.RouteName = "dalej";
  {
    // The rename is made inside a busy scope that closes with this block, before the import
    // command runs.
    datatest::Busy busy(P());
    tables::Cursor& route = P().DP->TrasaAll;
    LocateAux(1, 4, 0, 0);
    route.Refresh();
    route.First();
    route.Edit();
    route.Fields(field::Pkt).SetString("C4");
    route.Post();
  }
  Select(2);
  const auto before = RouteTable();
  shell.ClearCalls();
  // A Yes stands ready should the run ask something on the way. LastBox then reads the box shown
  // last, which has to be the refusal.
  shell.QueueAnswer(ui::TModalAnswer::Yes);
  RunFileCommand(P(), request, false, links);
  EXPECT_EQ(RouteTable(), before);
  ASSERT_NE(LastBox(), nullptr);
  EXPECT_EQ(LastBox()->line2, "Wiersz nr 2: punkt C4 jest już określony w profilu: 4");
}

TEST_F(NumericRouteNamesTest, WorkSheetInsertRefusesWhatTheCheckRefuses) {
  // Profile 3 (S1 only): the first row is S1 itself, the others new.
  Select(3);
  const std::vector<SheetCells> good = {{"S1", "0", "0", ""}, {"S2", "10", "0", ""}, {"S3", "20", "0", ""}};
  // Both bad sets start from the accepted rows and change one name, so nothing else can cause the
  // refusal. "twice" repeats S2 within the rows, and "taken" uses W2 of profile 1.
  std::vector<SheetCells> twice = good;
  twice[2][0] = "S2";
  std::vector<SheetCells> taken = good;
  taken[1][0] = "W2";
  for (const auto& rows : {twice, taken}) {
    const auto before = RouteTable();
    shell.ClearCalls();
    EXPECT_FALSE(InsertPastedPoints(P(), rows, 0, request, links));
    EXPECT_EQ(RouteTable(), before);
    ASSERT_NE(LastBox(), nullptr);
    EXPECT_EQ(LastBox()->line1, "Powtórzenie nazwy punktu węzłowego w ramach jednego projektu");
  }
  // The unchanged rows go in after both refusals. The result has three nodes and not four, because
  // the S1 row falls on the node already there.
  EXPECT_TRUE(InsertPastedPoints(P(), good, 0, request, links));
  EXPECT_EQ(NodeNames(3), (std::vector<std::string>{"S1", "S2", "S3"}));
}

}  // namespace
