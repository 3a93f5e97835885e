// The project desktop's commands on a started program: adding, deleting and copying projects with
// the numbering kept without gaps and every row of a project following its number, the questions
// before a deletion, stepping through profiles and projects with the pending recalculation first
// and the profile each project was left on, and the status text and scope switches.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <set>
#include <stdexcept>
#include <string>
#include <tuple>
#include <vector>

#include "MainFormFixture.h"
#include "compute/RecalcFlags.h"
#include "data/AuxCursorSet.h"
#include "data/ControlNames.h"
#include "data/MainCursorSet.h"
#include "data/ProjectFile.h"
#include "data/RowFields.h"
#include "edit/ProfileRecalculation.h"
#include "platform/tables/Database.h"
#include "platform/tables/Errors.h"
#include "shell/FileCommands.h"
#include "shell/MainCommands.h"
#include "shell/ProjectCommands.h"
#include "platform/ui/ShellServices.h"

namespace shelltest {
namespace {

namespace field = data::field;
using shell::Step;
using tables::Cursor;

// New projects bring rows of their own with this field empty, and Marked skips those, so the
// expected sets name nothing but what a test put in.
constexpr int kTag = 39;  // a text field every row has: marks the rows a test made

// A row as a test names it: its project, its collector and its tag.
using Owned = std::tuple<int, int, std::string>;

// Rows are written and read back through short-lived probe cursors, so a check doesn't depend on
// where the program's own cursors stand. After a direct write the program's cursors have to be
// reread with Refresh before a command runs on them.
class ProjectCommandsTest : public MainFormFixture {
 protected:
  // The calls recorded while the program starts are dropped, so that Questions and Count see what
  // the test itself caused.
  void SetUp() override {
    MainFormFixture::SetUp();
    Start();
    shell.ClearCalls();
  }

  // Takes a cursor the caller has just made; the helpers use a local one each time, so walking a
  // table here never moves the program's current project or profile.
  void Open(Cursor& c, const char* table) {
    c.SetTable(P().WorkDb(), table);
    c.Open();
  }
  // Appends a row of a work table as the program's own code does.
  void Put(const char* table, const std::vector<std::pair<int, tables::Value>>& values) {
    // Writes one row and doesn't refresh. A caller that puts several rows in a loop refreshes once
    // at the end, as AddCollectors does.
    Cursor c("probe");
    Open(c, table);
    // Held until the row is posted and released on return, because the tests go on to check that
    // BusyFlag is false.
    data::BusyScope busy(P());
    c.Append();
    for (const auto& [f, v] : values) c.Fields(f).SetValue(v);
    c.Post();
  }
  // Rereads both data modules: CurrentProject and CurrentCollector read from DM, while the checks
  // that a project or profile was applied read from DP.
  void Refresh() {
    data::BusyScope busy(P());
    P().DM->RefreshProjectTables();
    P().DP->RefreshAuxTables();
  }

  // Keeps the table's order and any repeated number, so comparing with {1, 2, 3} catches a gap, a
  // duplicate and a wrong order alike.
  std::vector<int> ProjectNumbers() {
    std::vector<int> out;
    Cursor c("probe");
    Open(c, "Baza1.db");
    for (c.First(); !c.Eof(); c.Next()) out.push_back(c.Fields(field::Projekt).AsInteger());
    return out;
  }
  // Walks the same table the same way as ProjectNumbers, so the entry at a given index in both
  // lists belongs to the same project.
  std::vector<std::string> ProjectIds() {
    std::vector<std::string> out;
    Cursor c("probe");
    Open(c, "Baza1.db");
    for (c.First(); !c.Eof(); c.Next()) out.push_back(c.Fields(field::ID).AsString());
    return out;
  }
  void SetId(int project, const std::string& id) {
    Cursor c("probe");
    Open(c, "Baza1.db");
    // A missing project ends this helper alone, not the test that called it. ThreeProjects is
    // therefore run under ASSERT_NO_FATAL_FAILURE, which also notices a fatal failure raised in
    // here.
    ASSERT_TRUE(c.FindKey({int64_t(project)}));
    data::BusyScope busy(P());
    c.Edit();
    c.Fields(field::ID).SetString(id);
    c.Post();
    Refresh();
  }
  // Collectors 2 .. count + 1 of a project, numbered on as the network sheet numbers them.
  void AddCollectors(int project, int count) {
    // The new project already has collector 1, so a count of 4 adds 2, 3, 4 and 5 and makes five
    // profiles. Wersja gets the same number as Kolektor, which lets the tests compare
    // Remembered(), a Wersja, directly with a collector number.
    for (int k = 2; k <= count + 1; ++k)
      Put("Baza2.db", {{field::Projekt, int64_t(project)}, {field::Kolektor, int64_t(k)}, {field::Profil, int64_t(0)},
                       {field::Trasa, int64_t(0)}, {field::Wersja, int64_t(k)}});
    Refresh();
  }
  // A route node, an object and a description of a profile, each marked with `tag`.
  void AddRows(int project, int collector, const std::string& tag, double chainage = 10) {
    // Builds a fresh list on each call: the route row extends its copy with more fields, while the
    // object and description rows take the bare key and tag.
    auto key = [&] {
      return std::vector<std::pair<int, tables::Value>>{{field::Projekt, int64_t(project)},
                                                        {field::Kolektor, int64_t(collector)},
                                                        {field::Profil, int64_t(0)},
                                                        {field::Trasa, int64_t(0)},
                                                        {kTag, tag}};
    };
    auto route = key();
    // PZ is the chainage times 100, cut to a whole number, so the default chainage of 10 gives Mb
    // 10 and PZ 1000. In a new project this becomes the second node of the first profile's route,
    // which is what makes a deletion ask twice.
    route.insert(route.end(), {{field::Wersja, int64_t(1)},
                               {field::Obiekt, int64_t(1)},
                               {field::PZ, int64_t(chainage * 100)},
                               {field::Mb, chainage},
                               {field::ID, std::string("PZ")},
                               {field::Pkt, tag}});
    Put("Baza3.db", route);
    Put("Baza4.db", key());
    Put("BAZA5.DB", key());
    Refresh();
  }
  // The marked rows of a table.
  std::multiset<Owned> Marked(const char* table) {
    // A multiset, so a row copied twice or moved twice shows up as an extra entry instead of
    // merging with the first, and the order of the rows doesn't matter.
    std::multiset<Owned> out;
    Cursor c("probe");
    Open(c, table);
    for (c.First(); !c.Eof(); c.Next())
      if (!c.Fields(kTag).AsString().empty())
        out.insert({c.Fields(field::Projekt).AsInteger(), c.Fields(field::Kolektor).AsInteger(),
                    c.Fields(kTag).AsString()});
    return out;
  }
  // How many rows of a table each project has.
  std::map<int, int> RowsPerProject(const char* table) {
    // A project without rows has no entry at all. Comparing whole maps thus also proves that no
    // row stays under an old number, while at() on an absent project throws and fails the test.
    std::map<int, int> out;
    Cursor c("probe");
    Open(c, table);
    for (c.First(); !c.Eof(); c.Next()) ++out[c.Fields(field::Projekt).AsInteger()];
    return out;
  }
  // Every row of the project tables, as text: for "nothing changed".
  std::vector<std::string> Everything() {
    // Each line starts with its table's name and holds all fields in order, so a changed value, a
    // lost row or a different row order makes two snapshots unequal.
    std::vector<std::string> out;
    for (const char* t : {"Baza1.db", "Baza2.db", "Baza3.db", "Baza4.db", "BAZA5.DB", "Baza11.db", "Baza12.db"}) {
      Cursor c("probe");
    Open(c, t);
      for (c.First(); !c.Eof(); c.Next()) {
        std::string row = t;
        for (int k = 0; k < c.FieldCount(); ++k) row += "|" + c.Fields(k).AsString();
        out.push_back(row);
      }
    }
    return out;
  }

  // Where the program's own cursor stands. P().CurrentProject is a number kept separately, and
  // several tests check both to see that a command moved them together.
  int CurrentProject() { return P().DM->Projekty.Fields(field::Projekt).AsInteger(); }
  int CurrentCollector() { return P().DM->Profile.Fields(field::Kolektor).AsInteger(); }
  // Moves by the program's step command, so whatever a step applies is applied here too. No more
  // than one of the two loops does anything: from 1 to 3 the first is skipped and the second steps
  // twice. The limit of 10 ends the loop if a step fails to move, and the assertion then reports
  // it.
  void GoToProject(int project) {
    for (int i = 0; i < 10 && CurrentProject() > project; ++i) shell::StepProject(*form, Step::Prior);
    for (int i = 0; i < 10 && CurrentProject() < project; ++i) shell::StepProject(*form, Step::Next);
    ASSERT_EQ(CurrentProject(), project);
  }
  void GoToCollector(int collector) {
    // Places the cursor by key instead of running a step command, so a test can choose its
    // starting profile apart from the one the project remembers. The two zeros match the Profil
    // and Trasa that AddCollectors writes.
    data::BusyScope busy(P());
    ASSERT_TRUE(P().DM->Profile.FindKey({int64_t(CurrentProject()), int64_t(collector), int64_t(0), int64_t(0)}));
  }
  // The profile (Wersja) the current project row remembers.
  int Remembered() {
    // In the project table the remembered Wersja is held in the Trasa field. The lookup is checked
    // with EXPECT because a function that returns a value can't use ASSERT.
    Cursor c("probe");
    Open(c, "Baza1.db");
    EXPECT_TRUE(c.FindKey({int64_t(CurrentProject())}));
    return c.Fields(field::Trasa).AsInteger();
  }
  std::string Status() { return P().Controls.Text(ctl::FormMain.STxtObliczenia); }
  void SetStatus(std::string_view s) { P().Controls.SetText(ctl::FormMain.STxtObliczenia, s); }
  // Sets both buttons of the pair explicitly, so the result doesn't rest on one switching the
  // other off.
  void ChooseLocalScope(bool local) {
    P().Controls.SetChecked(ctl::FormMain.RBProfileAll, !local);
    P().Controls.SetChecked(ctl::FormMain.RBProfileLokal, local);
  }
  // Both buttons are read, so a state with both or neither checked satisfies neither LocalScope
  // nor AllScope.
  bool LocalScope() {
    return P().Controls.Checked(ctl::FormMain.RBProfileLokal) && !P().Controls.Checked(ctl::FormMain.RBProfileAll);
  }
  bool AllScope() {
    return P().Controls.Checked(ctl::FormMain.RBProfileAll) && !P().Controls.Checked(ctl::FormMain.RBProfileLokal);
  }
  // The yes/no questions since the last ClearCalls, in the order they were asked; notices and
  // other calls are left out.
  std::vector<ui::ShellCall> Questions() const {
    std::vector<ui::ShellCall> out;
    for (const ui::ShellCall& c : shell.Calls())
      if (c.kind == ui::ShellCall::Kind::AskYesNo) out.push_back(c);
    return out;
  }
  // A running count, useful as a difference: the tests read it before and after a command and
  // expect one commit for one user action.
  uint64_t Commits() { return P().WorkDb().Commits(); }
  // Three projects "A", "B", "C".
  void ThreeProjects() {
    // The started program already has one project, so two additions make three. The recorded calls
    // are cleared last, so the additions don't count in a test's own checks.
    shell::AddProjectClick(*form);
    shell::AddProjectClick(*form);
    SetId(1, "A");
    SetId(2, "B");
    SetId(3, "C");
    ASSERT_EQ(ProjectNumbers(), (std::vector<int>{1, 2, 3}));
    shell.ClearCalls();
  }
};

TEST_F(ProjectCommandsTest, DeletingTheMiddleProjectMovesTheNextOneUpWithAllItsRows) {
  ASSERT_NO_FATAL_FAILURE(ThreeProjects());
  // C gets a second profile and a marked row set on each, so the move is checked for more than the
  // first collector. B's marked rows must vanish and not be mixed with C's when C takes number 2.
  AddCollectors(3, 1);
  AddRows(3, 1, "c1");
  AddRows(3, 2, "c2");
  AddRows(2, 1, "b");
  // Counts taken before the deletion; afterwards number 2 must have what number 3 had. The two
  // assertions that follow rule out a check that would pass with nothing to move.
  const auto drawing = RowsPerProject("Baza11.db"), texts = RowsPerProject("Baza12.db");
  ASSERT_GT(drawing.at(3), 0);
  ASSERT_GT(texts.at(3), 0);
  GoToProject(2);
  // Two answers, because B's route has two nodes since AddRows and the deletion asks a second
  // time.
  shell.QueueAnswer(ui::TModalAnswer::Yes);
  shell.QueueAnswer(ui::TModalAnswer::Yes);
  ASSERT_TRUE(shell::DeleteProjectClick(*form));

  // Numbers and names together show what happened: the numbers close up to 1, 2 while the names A,
  // C tell that B went and C moved.
  EXPECT_EQ(ProjectNumbers(), (std::vector<int>{1, 2}));
  EXPECT_EQ(ProjectIds(), (std::vector<std::string>{"A", "C"}));
  EXPECT_EQ(RowsPerProject("Baza2.db"), (std::map<int, int>{{1, 1}, {2, 2}})) << "C's two profiles under number 2";
  EXPECT_EQ(RowsPerProject("Baza11.db"), (std::map<int, int>{{1, drawing.at(1)}, {2, drawing.at(3)}}));
  EXPECT_EQ(RowsPerProject("Baza12.db"), (std::map<int, int>{{1, texts.at(1)}, {2, texts.at(3)}}));
  // C's tags under number 2, both collectors kept. The tag "b" is absent from the set, so a
  // leftover row of the deleted project fails here too.
  const std::multiset<Owned> expected = {{2, 1, "c1"}, {2, 2, "c2"}};
  for (const char* table : {"Baza3.db", "Baza4.db", "BAZA5.DB"}) EXPECT_EQ(Marked(table), expected) << table;
  // The project that took the deleted one's place is the current one, applied whole.
  EXPECT_EQ(CurrentProject(), 2);
  // The stored number and the module's second cursor are checked as well, since the position of
  // DM's cursor alone wouldn't show that the project was applied.
  EXPECT_EQ(P().CurrentProject, 2);
  EXPECT_EQ(P().DP->ProjektyPom.Fields(field::ID).AsString(), "C");
  EXPECT_FALSE(P().BusyFlag);
  EXPECT_TRUE(P().File.DataModified);
  for (const std::string& box : Boxes()) EXPECT_EQ(box.find("Błąd"), std::string::npos) << box;
}

TEST_F(ProjectCommandsTest, DeletingTheLastProjectInTheListOrInTheFile) {
  ASSERT_NO_FATAL_FAILURE(ThreeProjects());
  // The highest number goes, so no project has to move up. Its route has a single node, hence the
  // single answer.
  GoToProject(3);
  shell.QueueAnswer(ui::TModalAnswer::Yes);
  ASSERT_TRUE(shell::DeleteProjectClick(*form));
  EXPECT_EQ(ProjectIds(), (std::vector<std::string>{"A", "B"}));
  EXPECT_EQ(P().CurrentProject, CurrentProject());

  // A file never stays without a project: the last one deleted, a new one stands in its place.
  for (int i = 0; i < 2; ++i) {
    // The first round leaves one project, the second deletes that one too. The result is number 1
    // with an empty name, which tells the new project from A and B.
    shell.QueueAnswer(ui::TModalAnswer::Yes);
    ASSERT_TRUE(shell::DeleteProjectClick(*form));
  }
  EXPECT_EQ(ProjectNumbers(), std::vector<int>{1});
  EXPECT_EQ(ProjectIds(), std::vector<std::string>{""});
  EXPECT_EQ(RowsPerProject("Baza2.db"), (std::map<int, int>{{1, 1}})) << "with its first profile";
  EXPECT_EQ(P().CurrentProject, 1);
  for (const std::string& box : Boxes()) EXPECT_EQ(box.find("Brak projektu"), std::string::npos) << box;
}

TEST_F(ProjectCommandsTest, TheQuestionsBeforeADeletionAndDecliningThem) {
  ASSERT_NO_FATAL_FAILURE(ThreeProjects());
  // The extra node brings up the second question, so both texts can be checked here.
  AddRows(2, 1, "b");  // project 2's profile: two route nodes
  using A = ui::TModalAnswer;
  GoToProject(2);
  shell.QueueAnswer(A::Yes);
  shell.QueueAnswer(A::No);
  shell::DeleteProjectClick(*form);
  const auto q = Questions();
  ASSERT_EQ(q.size(), 2u);
  EXPECT_EQ(q[0].caption, "Uwaga !");
  EXPECT_EQ(q[0].line1, "");
  EXPECT_EQ(q[0].line2, "Usunąć projekt nr: 2  B?");
  EXPECT_EQ(q[1].caption, "Potwierdzenie usunięcia projektu!");
  EXPECT_EQ(q[1].line1, "Usunięte zostaną wszystkie profile projektu nr: 2  B");
  EXPECT_EQ(q[1].line2, "Nie jest możliwe odzyskanie skasowanego projektu.");

  // The cases run in order on the same tables. Three declined ones leave A, B, C; the fourth
  // deletes A, so B becomes number 1; the fifth then deletes number 1 again, now B with its two
  // nodes, and is asked twice.
  const struct {
    const char* what;
    int project;
    std::vector<A> answers;
    size_t questions;
    bool deleted;
    std::vector<std::string> after;
  } cases[] = {
      {"declined at once", 2, {A::No}, 1, false, {"A", "B", "C"}},
      {"closed by Escape", 2, {A::Cancel}, 1, false, {"A", "B", "C"}},
      {"declined at the confirmation", 2, {A::Yes, A::No}, 2, false, {"A", "B", "C"}},
      {"a route of one node asks once", 1, {A::Yes}, 1, true, {"B", "C"}},
      {"a route of two nodes asks twice", 1, {A::Yes, A::Yes}, 2, true, {"C"}},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.what);
    GoToProject(k.project);
    shell.ClearCalls();
    // Taken after the step to the project, so that anything the step itself writes isn't blamed on
    // the declined deletion.
    const std::vector<std::string> before = Everything();
    // Cleared just before the command: a declined deletion must leave the mark off, a completed
    // one must set it.
    P().SetDataModified(false);
    for (A a : k.answers) shell.QueueAnswer(a);
    EXPECT_EQ(shell::DeleteProjectClick(*form), k.deleted);
    EXPECT_EQ(Questions().size(), k.questions);
    EXPECT_EQ(shell.PendingExits(), 0u);
    EXPECT_FALSE(P().BusyFlag);
    EXPECT_EQ(P().File.DataModified, k.deleted);
    EXPECT_EQ(ProjectIds(), k.after);
    if (!k.deleted) EXPECT_EQ(Everything(), before) << "the tables untouched";
  }
  // B's was the one marked row in the table, so nothing marked may remain once B is deleted.
  EXPECT_TRUE(Marked("Baza3.db").empty()) << "B's route went with it";
}

TEST_F(ProjectCommandsTest, CopyingAppendsTheProjectAsTheHighestNumberPlusOne) {
  ASSERT_NO_FATAL_FAILURE(ThreeProjects());
  // The source gets a second profile with a marked node on it, so the copy is checked beyond its
  // first profile.
  AddCollectors(1, 1);
  AddRows(1, 2, "a2");
  GoToProject(1);
  shell::CopyProjectClick(*form);
  // Copying project 1 gives number 4, after the highest, and not 2 beside its source; the others
  // keep their numbers.
  EXPECT_EQ(ProjectNumbers(), (std::vector<int>{1, 2, 3, 4}));
  EXPECT_EQ(ProjectIds().back(), "A (1)");
  EXPECT_EQ(RowsPerProject("Baza2.db").at(4), 2);
  EXPECT_EQ(RowsPerProject("Baza11.db").at(4), RowsPerProject("Baza11.db").at(1));
  // The tag is copied with the row, so the same mark is expected once under 1 and once under 4.
  EXPECT_EQ(Marked("Baza3.db"), (std::multiset<Owned>{{1, 2, "a2"}, {4, 2, "a2"}}));
  // The copy is the current project, computed.
  EXPECT_EQ(CurrentProject(), 4);
  EXPECT_EQ(P().CurrentProject, 4);
  EXPECT_EQ(Status(), compute::kStatusDone);
  EXPECT_FALSE(P().BusyFlag);
  // The message may be followed by others, so the whole list of status texts is searched instead
  // of the last one.
  bool told = false;
  for (const std::string& s : host.status) told |= s == "Kopiowanie projektu / Projekt nr 1   A";
  EXPECT_TRUE(told);
}

TEST_F(ProjectCommandsTest, EachCommandIsOneActionThatMarksTheDataChanged) {
  ASSERT_NO_FATAL_FAILURE(ThreeProjects());
  // Each case starts from what the one before left: adding makes 4 projects, copying makes 5, and
  // deleting number 2 closes the list up to 1 to 4 again.
  const struct {
    const char* what;
    int at;
    std::function<void()> run;
    std::vector<int> numbers;
  } cases[] = {
      {"add", 1, [&] { shell::AddProjectClick(*form); }, {1, 2, 3, 4}},
      {"copy", 1, [&] { shell::CopyProjectClick(*form); }, {1, 2, 3, 4, 5}},
      {"delete", 2,
       [&] {
         shell.QueueAnswer(ui::TModalAnswer::Yes);
         shell::DeleteProjectClick(*form);
       },
       {1, 2, 3, 4}},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.what);
    P().SetDataModified(false);
    GoToProject(k.at);
    // Read after GoToProject, so commits made by the stepping stay out of the difference.
    const uint64_t before = Commits();
    k.run();
    EXPECT_EQ(Commits() - before, 1u);
    EXPECT_TRUE(P().File.DataModified);
    EXPECT_EQ(ProjectNumbers(), k.numbers);
    // A depth above zero would mean the command left its action open.
    EXPECT_EQ(P().Session.ActionDepth(), 0);
  }
  // Added after the highest number: the new project is the last and the current one.
  EXPECT_EQ(CurrentProject(), P().CurrentProject);
}

// A typed project name is one action; a refused one (the file would cut it) and an unchanged one
// (its handler would run again) write nothing.
TEST_F(ProjectCommandsTest, ATypedNameIsOneActionAndARefusedOneWritesNothing) {
  // Runs the entry inside an action, as one user step. A refusal arrives as SilentAbort and is
  // caught within the scope, so the action still ends in the ordinary way and the commit count can
  // be compared afterwards.
  auto type = [&](const std::string& text) {
    tables::Session::ActionScope action(P().Session);
    try {
      shell::CommitProjectCell(P(), field::ID, text);
      return true;
    } catch (const tables::SilentAbort&) {
      return false;
    }
  };
  // The limit is read from the field itself, so the test tries exactly that width and one
  // character more without a number fixed here.
  const int width = P().DM->Projekty.Fields(field::ID).Size();
  ASSERT_GT(width, 4);
  P().SetDataModified(false);
  uint64_t before = Commits();
  EXPECT_TRUE(type("Osiedle Żółte"));
  EXPECT_EQ(Commits() - before, 1u);
  EXPECT_EQ(ProjectIds(), std::vector<std::string>{"Osiedle Żółte"});
  EXPECT_TRUE(P().File.DataModified);
  EXPECT_EQ(P().DM->Projekty.State(), tables::DataSetState::Browse);

  shell.ClearCalls();
  // One count covers three entries: the unchanged name adds nothing, the one a character too long
  // adds nothing, and the one of full width adds the single commit expected below.
  before = Commits();
  EXPECT_TRUE(type("Osiedle Żółte"));
  EXPECT_FALSE(type(std::string(size_t(width) + 1, 'x')));
  EXPECT_EQ(Boxes(), std::vector<std::string>{"Nieodpowiednia wartość! / Tekst jest dłuższy niż pole"});
  ASSERT_FALSE(shell.Calls().empty());
  EXPECT_EQ(shell.Calls().back().line2, "Pole mieści najwyżej " + std::to_string(width) + " znaków");
  EXPECT_TRUE(type(std::string(size_t(width), 'x'))) << "the whole width is taken";
  EXPECT_EQ(Commits() - before, 1u);
  EXPECT_EQ(ProjectIds(), std::vector<std::string>{std::string(size_t(width), 'x')});
  EXPECT_EQ(P().DM->Projekty.State(), tables::DataSetState::Browse);
  EXPECT_FALSE(P().BusyFlag);
}

TEST_F(ProjectCommandsTest, RenumberingClosesTheGapsAndCarriesEveryRowOfAProject) {
  // With 1, 3, 4 and project 3 current, 3 becomes 2 and 4 becomes 3, so the current number must
  // turn into 2. The pair 1, 2 has no gap and must come through unchanged.
  const struct {
    std::vector<int> numbers;
    int current;
    int currentAfter;
  } cases[] = {
      {{1, 3, 4}, 3, 2},
      {{2, 5}, 5, 2},
      {{1, 2}, 2, 2},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(::testing::PrintToString(k.numbers));
    // Only these projects, each with a profile and its rows marked with the old number.
    {
      data::BusyScope busy(P());
      for (const char* t : {"Baza1.db", "Baza2.db", "Baza3.db", "Baza4.db", "BAZA5.DB", "Baza11.db", "Baza12.db"}) {
        Cursor c("probe");
    Open(c, t);
        // There is no Next: each deletion leaves the cursor on a remaining row until the table is
        // empty.
        for (c.First(); !c.IsEmpty();) c.Delete();
      }
    }
    for (int n : k.numbers) {
      // The name and the tags carry the old number, so after the renumbering a row still tells
      // which project it came from.
      Put("Baza1.db", {{field::Projekt, int64_t(n)}, {field::ID, "P" + std::to_string(n)}});
      Put("Baza2.db", {{field::Projekt, int64_t(n)}, {field::Kolektor, int64_t(1)}, {field::Profil, int64_t(0)},
                       {field::Trasa, int64_t(0)}, {field::Wersja, int64_t(1)}});
      Put("Baza11.db", {{field::Projekt, int64_t(n)}, {field::Kolektor, int64_t(0)}});
      Put("Baza12.db", {{field::Projekt, int64_t(n)}, {kTag, "t" + std::to_string(n)}});
      AddRows(n, 1, "r" + std::to_string(n));
    }
    // Set directly, since the projects were put into the tables without any command making one of
    // them current.
    P().CurrentProject = k.current;
    shell::RenumberProjects();
    std::vector<int> consecutive;
    std::multiset<Owned> expected;
    // The new number is the position plus one and the tag keeps the old one: for 1, 3, 4 the set
    // is {1, 1, "r1"}, {2, 1, "r3"}, {3, 1, "r4"}.
    for (size_t i = 0; i < k.numbers.size(); ++i) {
      consecutive.push_back(static_cast<int>(i + 1));
      expected.insert({static_cast<int>(i + 1), 1, "r" + std::to_string(k.numbers[i])});
    }
    EXPECT_EQ(ProjectNumbers(), consecutive);
    for (const char* table : {"Baza3.db", "Baza4.db", "BAZA5.DB"}) EXPECT_EQ(Marked(table), expected) << table;
    // One row per project in each of these tables; two projects merged under one number would show
    // as a count of 2.
    std::map<int, int> one;
    for (int n : consecutive) one[n] = 1;
    for (const char* table : {"Baza2.db", "Baza11.db", "Baza12.db"}) EXPECT_EQ(RowsPerProject(table), one) << table;
    // The counts can't tell whose row is whose, so the last text row is checked by its tag: for 1,
    // 3, 4 it must be "t4".
    Cursor texts("probe");
    Open(texts, "Baza12.db");
    texts.Last();
    EXPECT_EQ(texts.Fields(kTag).AsString(), "t" + std::to_string(k.numbers.back()));
    EXPECT_EQ(P().CurrentProject, k.currentAfter);
    EXPECT_FALSE(P().BusyFlag);
  }
}

TEST_F(ProjectCommandsTest, ProfileKeysStepThroughTheProfilesAfterThePendingRecalculation) {
  AddCollectors(1, 4);  // collectors 1 to 5, numbered 1 to 5
  shell::TMainCommands commands(*form);
  using C = shell::MainCommand;
  // Each key is tried with room to move and at the end where it leads nowhere, with the target
  // given as a collector number.
  const struct {
    const char* what;
    int from;
    C key;
    int to;
  } cases[] = {
      {"F5 from the third", 3, C::FirstProfile, 1},  {"F6 from the third", 3, C::PreviousProfile, 2},
      {"F7 from the third", 3, C::NextProfile, 4},   {"F8 from the second", 2, C::LastProfile, 5},
      {"F7 on the last", 5, C::NextProfile, 5},      {"F8 on the last", 5, C::LastProfile, 5},
      {"F5 on the first", 1, C::FirstProfile, 1},    {"F6 on the first", 1, C::PreviousProfile, 1},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.what);
    GoToCollector(k.from);
    shell::StepProfile(*form, Step::Last);  // a move, so the remembered profile is the last one
    // Goes back by key, which leaves the remembered profile as the step set it. In the first case
    // it is thus 5 while the cursor is on 3, and F5 must change it to 1.
    GoToCollector(k.from);
    // Set after the step above, because a step that moves would itself carry out the pending
    // recalculation.
    SetStatus(compute::kStatusPending);
    const int rememberedBefore = Remembered();
    shell.ClearCalls();
    commands.Run(k.key);
    EXPECT_EQ(CurrentCollector(), k.to);
    const bool moved = k.to != k.from;
    // A key that leads nowhere does nothing at all, not even the pending recalculation.
    EXPECT_EQ(Status(), moved ? compute::kStatusDone : compute::kStatusPending);
    EXPECT_EQ(Remembered(), moved ? k.to : rememberedBefore);
    if (moved) EXPECT_EQ(P().DP->ProfilePom.Fields(field::Kolektor).AsInteger(), k.to) << "the profile applied";
    EXPECT_FALSE(P().BusyFlag);
  }
}

TEST_F(ProjectCommandsTest, AProjectLeftOnItsFourthProfileComesBackOnIt) {
  AddCollectors(1, 4);
  shell::AddProjectClick(*form);
  shell::TMainCommands commands(*form);
  using C = shell::MainCommand;
  // Adding made project 2 the current one, so the test first returns to project 1, whose profile
  // is then the first.
  commands.Run(C::FirstProject);
  ASSERT_EQ(CurrentProject(), 1);
  EXPECT_EQ(CurrentCollector(), 1);
  // Three steps from collector 1 lead to 4, and each one records the profile in the project's row.
  for (int i = 0; i < 3; ++i) commands.Run(C::NextProfile);
  ASSERT_EQ(CurrentCollector(), 4);

  commands.Run(C::NextProject);
  EXPECT_EQ(CurrentProject(), 2);
  EXPECT_EQ(P().CurrentProject, 2);
  commands.Run(C::LastProject);  // on the last already: nothing
  EXPECT_EQ(CurrentProject(), 2);
  commands.Run(C::PreviousProject);
  EXPECT_EQ(CurrentProject(), 1);
  EXPECT_EQ(P().CurrentProject, 1);
  EXPECT_EQ(CurrentCollector(), 4);
  EXPECT_EQ(P().DP->ProfilePom.Fields(field::Kolektor).AsInteger(), 4);
  // Already on the first project, so the key must leave both the project and its fourth profile
  // alone.
  commands.Run(C::FirstProject);
  EXPECT_EQ(CurrentProject(), 1);
  EXPECT_EQ(CurrentCollector(), 4);

  // The navigators do the same; the profiles' one applies whatever the running numbers say.
  shell::ProfileNavigatorClick(*form, Step::Prior);
  EXPECT_EQ(CurrentCollector(), 3);
  EXPECT_EQ(Remembered(), 3);
  // To project 2 and back, this time by the navigator; profile 3, recorded by the step before,
  // must return, not the earlier 4.
  shell::ProjectNavigatorClick(*form, Step::Last);
  shell::ProjectNavigatorClick(*form, Step::First);
  EXPECT_EQ(CurrentCollector(), 3);
}

TEST_F(ProjectCommandsTest, TheStatusTextRecomputesOnlyWhatIsPending) {
  shell.ClearCalls();
  SetStatus(compute::kStatusDone);
  shell::StatusTextClick(*form);
  EXPECT_EQ(Count(ui::ShellCall::Kind::ShowWaitNotice), 0u) << "nothing to do";

  // The narrower scope is chosen first, so a recomputation that switched the buttons and didn't
  // put them back would show.
  ChooseLocalScope(true);
  SetStatus(compute::kStatusPending);
  shell::StatusTextClick(*form);
  EXPECT_EQ(Status(), compute::kStatusDone);
  EXPECT_TRUE(LocalScope()) << "the choice stays";
  EXPECT_GT(Count(ui::ShellCall::Kind::ShowWaitNotice), 0u);

  // "wszystkie" chosen: what is pending is computed; while busy the click does nothing.
  SetStatus(compute::kStatusPending);
  // Set by hand to stand for a command in progress; the pending status must outlast the click, and
  // clearing the flag lets the same click compute.
  P().BusyFlag = true;
  shell::ScopeAllClick(*form);
  EXPECT_EQ(Status(), compute::kStatusPending);
  P().BusyFlag = false;
  ChooseLocalScope(false);
  shell::ScopeAllClick(*form);
  EXPECT_EQ(Status(), compute::kStatusDone);
  EXPECT_TRUE(AllScope());
}

// A shell whose wait notice fails when a profile's run is announced: an error in the middle of a
// computation.
class FailingRunShell : public ui::HeadlessShell {
 public:
  // The second text decides: the notice that announces a profile's run throws, while any other
  // goes on to the base class, so the computation is already under way when it fails.
  void ShowWaitNotice(std::string_view a, std::string_view b, std::string_view c) override {
    if (b.starts_with("Przebieg profilu")) throw std::runtime_error("przerwane w trakcie");
    HeadlessShell::ShowWaitNotice(a, b, c);
  }
};

TEST_F(ProjectCommandsTest, AComputationEndedByAnErrorGivesBackTheScopeAndTheBusyFlag) {
  // Both lambdas ask for ui::Shell() when they run, not when the table is built, so the same case
  // meets the failing shell first and the usual one afterwards.
  const struct {
    const char* what;
    std::function<void()> run;
  } cases[] = {
      {"every profile", [this] { edit::RecalculateAllProfiles(P(), ui::Shell(), 0); }},
      {"the pending profile", [this] { edit::RunPendingRecalculation(P(), ui::Shell()); }},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.what);
    ChooseLocalScope(true);
    SetStatus(compute::kStatusPending);
    {
      FailingRunShell failing;
      // In force until the end of this block, so the second run below is made with the fixture's
      // own shell again.
      ui::ScopedShell scoped(failing);
      EXPECT_THROW(k.run(), std::runtime_error);
    }
    // The exception leaves the computation halfway, yet the user's choice of scope and a cleared
    // busy flag must both be back.
    EXPECT_TRUE(LocalScope());
    EXPECT_FALSE(P().BusyFlag);
    // Without an error the whole network is traced and "bieżące" stays chosen.
    SetStatus(compute::kStatusPending);
    k.run();
    EXPECT_TRUE(LocalScope());
    EXPECT_EQ(Status(), compute::kStatusDone);
  }
}

TEST_F(ProjectCommandsTest, AStartAfterTheRememberedProjectWasDeletedTakesTheFirst) {
  ASSERT_NO_FATAL_FAILURE(ThreeProjects());
  GoToProject(3);
  // Written while project 3 is current, so the header names a project that the deletion below
  // removes.
  data::WriteProjectFileHeader(false, P().File.FileState);
  // The file's header still names project 3 when the run ends without its shutdown.
  shell.QueueAnswer(ui::TModalAnswer::Yes);
  ASSERT_TRUE(shell::DeleteProjectClick(*form));
  shell.QueueAnswer(ui::TModalAnswer::Yes);  // the unsaved data kept
  Restart();
  for (const std::string& box : Boxes()) EXPECT_EQ(box.find("Błąd wewnętrzny"), std::string::npos) << box;
  // Confirms that the restart kept the data with the deletion in it; otherwise project 3 would
  // still exist and the fallback to the first project wouldn't be tested.
  ASSERT_EQ(ProjectIds(), (std::vector<std::string>{"A", "B"}));
  EXPECT_EQ(CurrentProject(), 1);
  EXPECT_EQ(P().CurrentProject, 1);
}

}  // namespace
}  // namespace shelltest
