// Copying a whole project and single profiles over the fixture projects: every row group follows
// with fresh record numbers, the copy's identifier, and the marking of copied names.
#include "data/ProjectCopy.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <map>
#include <ostream>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "DataModulesFixture.h"
#include "data/Program.h"
#include "platform/tables/Cursor.h"
#include "platform/tables/Errors.h"

namespace {

using datatest::Busy;
using tables::Cursor;
using tables::Value;

using Row = std::vector<Value>;

using datatest::IsNull;
using datatest::Num;
using datatest::Str;

// Fixture for the copy tests: the fixture projects are in the work tables, and a listener records
// what the program reports while a test runs. Rows are read through separate cursors, so the
// position and filters of the program's own cursors don't colour what a test sees.
class DataCopyTest : public datatest::DataModulesFixture {
 protected:
  void SetUp() override {
    DataModulesFixture::SetUp();
    AddFixtureProjects();
    // Listening starts after the projects are added, so modified holds nothing from that step.
    // ProgramChanged reads p, which is therefore set before the listener is registered.
    heard.p = &P();
    P().AddListener(&heard);
  }
  void TearDown() override {
    P().RemoveListener(&heard);
    DataModulesFixture::TearDown();
  }

  // Rows of a work table, in key order, optionally only those of one project and collector.
  std::vector<Row> RowsOf(const char* table, int project = 0, int collector = 0) {
    Cursor c("probe");
    c.SetTable(P().WorkDb(), table);
    c.Open();
    std::vector<Row> out;
    for (c.First(); !c.Eof(); c.Next()) {
      // 0 stands for no restriction, so rows with project or collector number 0 can't be asked for
      // by themselves.
      if (project && c.Fields(0).AsInteger() != project) continue;
      if (collector && c.Fields(1).AsInteger() != collector) continue;
      Row r;
      for (int k = 0; k < c.FieldCount(); ++k) r.push_back(c.Fields(k).AsValue());
      out.push_back(std::move(r));
    }
    return out;
  }
  // N39 carries a tag naming the fixture row, and copies keep it. A copied row can thus be matched
  // with its source although its project and record number differ.
  static std::vector<std::string> TagsOf(const std::vector<Row>& rows) {
    std::vector<std::string> out;
    for (const Row& r : rows) out.push_back(Str(r[39]));
    return out;
  }
  // N10 is the record number. The set spans all projects, so a snapshot taken before a copy tells
  // whether a new row reuses any number in the table.
  std::set<int> RecordNumbers(const char* table) {
    std::set<int> out;
    for (const Row& r : RowsOf(table)) out.insert(static_cast<int>(Num(r[10])));
    return out;
  }
  // Sets a field of the row with that tag in a work table, as code does.
  void SetOn(const char* table, const std::string& tag, int field, const Value& v) {
    Cursor c("edit");
    c.SetTable(P().WorkDb(), table);
    c.Open();
    // A failed ASSERT leaves this helper, not the calling test. Copied rows share their source's
    // tag, so the tests set values before they copy.
    ASSERT_TRUE(MoveToTag(c, tag)) << tag;
    Busy busy(P());
    c.Edit();
    c.Fields(field).SetValue(v);
    c.Post();
  }
  void SetProjectId(int project, const std::string& id) {
    Busy busy(P());
    // This moves the main project cursor and leaves it on the edited row; select the project to
    // copy afterwards.
    Cursor& c = P().DM->Projekty;
    ASSERT_TRUE(c.FindKey({int64_t(project)}));
    c.Edit();
    c.Fields(9).SetString(id);
    c.Post();
  }

  // The file's modified state each time the program says the data were changed or saved.
  struct ModifiedNotices : data::TProgramListener {
    data::Program* p = nullptr;
    std::vector<bool>& states;
    explicit ModifiedNotices(std::vector<bool>& out) : states(out) {}
    void ProgramChanged(const data::TChanges& changes) override {
      // The state is read during the notice, so a later change can't alter the entry: true means
      // unsaved data, false a file reported as saved. Notices about other changes are skipped.
      if (changes.Modified) states.push_back(p->File.DataModified);
    }
  };
  std::vector<bool> modified;
  // Declared after modified, which it refers to, so the vector exists first and outlives it.
  ModifiedNotices heard{modified};
};

// ---------------------------------------------------------------- whole projects

TEST_F(DataCopyTest, ProjectCopyCarriesEveryRowGroupWithFreshNumbers) {
  // Source values the copy must carry or drop.
  for (int n = 1; n <= 3; ++n) {
    const std::string tag = "txt1-0-" + std::to_string(n);
    // Of these, 27, 28, 33 and 34 must arrive in the copy, and 29, 30, 32 and 35 must come out
    // null.
    for (const auto& [field, text] : std::vector<std::pair<int, const char*>>{
             {27, "rc1"}, {28, "rc2"}, {29, "rc3"}, {30, "rc4"}, {32, "typ"}, {33, "rodz"}, {34, "dn"}, {35, "dw"}})
      SetOn("Baza12.db", tag, field, std::string(text));
  }
  SetOn("Baza3.db", "W1", 83, std::string("STUDNIA"));  // derived: dropped in the copy
  SetOn("Baza3.db", "W2", 46, std::string("Z9"));
  SetOn("Baza4.db", "o-arm", 11, std::string("ZA1"));
  SelectMain(1, 1, 1, 0);
  // Left on during the copy: CopyProject must see past it and still hand it back, text and state,
  // as checked below.
  P().DM->CfgTxt.SetFilter("N1 = 0");
  P().DM->CfgTxt.SetFiltered(true);
  const std::set<int> profileNumbers = RecordNumbers("Baza2.db"), routeNumbers = RecordNumbers("Baza3.db"),
                      objectNumbers = RecordNumbers("Baza4.db"), textNumbers = RecordNumbers("Baza12.db");
  const size_t descriptions = RowsOf("BAZA5.DB").size();

  data::CopyProject();

  // The project row: new number and identifier, N1 and N2 0, the rest as in the source.
  const Row source = RowsOf("Baza1.db", 1).at(0), copy = RowsOf("Baza1.db", 3).at(0);
  EXPECT_EQ(Num(copy[0]), 3);
  EXPECT_EQ(Num(copy[1]), 0);
  EXPECT_EQ(Num(copy[2]), 0);
  EXPECT_EQ(Str(copy[9]), "P1 (1)");
  for (int f = 3; f <= 40; ++f)
    if (f != 9) {
      EXPECT_EQ(copy[f], source[f]) << "N" << f;
    }

  // Drawing rows whole.
  const auto dwgSource = RowsOf("Baza11.db", 1), dwgCopy = RowsOf("Baza11.db", 3);
  ASSERT_EQ(dwgCopy.size(), 29u);
  // Fields start at N1 because N0 holds the project number, 1 in the source and 3 in the copy.
  for (size_t r = 0; r < dwgCopy.size(); ++r)
    for (int f = 1; f <= 40; ++f) EXPECT_EQ(dwgCopy[r][f], dwgSource[r][f]) << "row " << r << " N" << f;

  // Text rows of every category (the window's category filter notwithstanding), without RC3,
  // RC4, Typ and Dw, numbered afresh.
  const auto texts = RowsOf("Baza12.db", 3);
  EXPECT_EQ(TagsOf(texts), TagsOf(RowsOf("Baza12.db", 1)));
  for (const Row& r : texts) {
    EXPECT_FALSE(textNumbers.count(static_cast<int>(Num(r[10]))));
    if (Num(r[1]) != 0) continue;
    EXPECT_EQ(Str(r[27]), "rc1");
    EXPECT_EQ(Str(r[28]), "rc2");
    EXPECT_EQ(Str(r[33]), "rodz");
    EXPECT_EQ(Str(r[34]), "dn");
    for (int f : {29, 30, 32, 35}) EXPECT_TRUE(IsNull(r[f])) << "N" << f;
  }
  EXPECT_TRUE(P().DM->CfgTxt.Filtered());
  EXPECT_EQ(P().DM->CfgTxt.FilterText(), "N1 = 0");

  // Profiles with their numbers and names, each with a fresh record number.
  const auto profiles = RowsOf("Baza2.db", 3);
  // Tags still begin with the source project's 1. They read project:collector, then the branch
  // numbers, so 1:1.1.2 is collector 1 with N2 = 1 and N3 = 2.
  EXPECT_EQ(TagsOf(profiles), (std::vector<std::string>{"1:1", "1:1.1", "1:1.1.2", "1:2"}));
  std::set<int> fresh;
  for (const Row& r : profiles) {
    EXPECT_FALSE(profileNumbers.count(static_cast<int>(Num(r[10]))));
    fresh.insert(static_cast<int>(Num(r[10])));
  }
  EXPECT_EQ(fresh.size(), profiles.size());
  EXPECT_EQ(Str(profiles[1][11]), "W2");
  EXPECT_EQ(Str(profiles[1][31]), "pierwszy");
  EXPECT_EQ(Str(profiles[2][11]), "A2");

  // Route rows, terrain points included, in order; names kept in another project.
  const auto routeSource = RowsOf("Baza3.db", 1), routeCopy = RowsOf("Baza3.db", 3);
  EXPECT_EQ(TagsOf(routeCopy), TagsOf(routeSource));
  ASSERT_EQ(routeCopy.size(), routeSource.size());
  for (size_t i = 0; i < routeCopy.size(); ++i) {
    EXPECT_FALSE(routeNumbers.count(static_cast<int>(Num(routeCopy[i][10]))));
    for (int f = 1; f <= 75; ++f)
      if (f != 10) {
        EXPECT_EQ(routeCopy[i][f], routeSource[i][f]) << Str(routeSource[i][39]) << " N" << f;
      }
    EXPECT_TRUE(IsNull(routeCopy[i][83]));
  }

  // Objects, boreholes and layers, names kept.
  const auto objects = RowsOf("Baza4.db", 3);
  EXPECT_EQ(TagsOf(objects), TagsOf(RowsOf("Baza4.db", 1)));
  for (const Row& r : objects) {
    EXPECT_FALSE(objectNumbers.count(static_cast<int>(Num(r[10]))));
    if (Str(r[39]) == "o-arm") {
      EXPECT_EQ(Str(r[11]), "ZA1");
      EXPECT_EQ(Str(r[67]), "zasuwa");
    }
  }
  // Vertical descriptions are rebuilt per profile, not copied.
  EXPECT_EQ(RowsOf("BAZA5.DB").size(), descriptions);
  // Project 2 is untouched.
  EXPECT_EQ(RowsOf("Baza2.db", 2).size(), 1u);
  EXPECT_EQ(RowsOf("Baza3.db", 2).size(), 5u);

  // The main set stays where the user was; the new project is the last one.
  EXPECT_EQ(P().DM->Projekty.Fields(0).AsInteger(), 1);
  EXPECT_EQ(P().DP->CurrentProfileId(), "1.1");
  P().DM->Projekty.Last();
  EXPECT_EQ(P().DM->Projekty.Fields(0).AsInteger(), 3);
  EXPECT_TRUE(P().File.DataModified);
  // Every row the copy posts through the main set marks the data changed; nothing marks them saved.
  EXPECT_FALSE(modified.empty());
  EXPECT_EQ(std::count(modified.begin(), modified.end(), false), 0);

  std::vector<std::string> notices;
  // Each notice becomes one string, so texts and order are compared together: one opening notice,
  // one for each of the four profiles, then the hide.
  for (const auto& call : shell.Calls())
    if (call.kind == ui::ShellCall::Kind::ShowWaitNotice)
      notices.push_back(call.line1 + "|" + call.line2 + "|" + call.line3);
    else if (call.kind == ui::ShellCall::Kind::HideWaitNotice)
      notices.push_back("hide");
  EXPECT_EQ(notices, (std::vector<std::string>{"Kopiowanie danych|Projekt 1|", "-|-|Profil 1", "-|-|Profil 1.1",
                                               "-|-|Profil 1.1.2", "-|-|Profil 2", "hide"}));
  EXPECT_FALSE(shell.WaitNoticeShown());
}

TEST_F(DataCopyTest, RepeatedCopiesNumberTheirIdentifiers) {
  SetProjectId(2, "p1 (1)");  // another case: no clash
  SelectMain(1, 1, 0, 0);
  data::CopyProject();
  // Copying leaves the main set on project 1, so this copies P1 again: P1 (1) is taken by project
  // 3, and the copy becomes P1 (2) as project 4.
  data::CopyProject();
  SelectMain(3, 1, 0, 0);
  data::CopyProject();  // a copy of the copy
  std::vector<std::string> ids;
  for (const Row& r : RowsOf("Baza1.db")) ids.push_back(Str(r[9]));
  EXPECT_EQ(ids, (std::vector<std::string>{"P1", "p1 (1)", "P1 (1)", "P1 (2)", "P1 (1) (1)"}));
  EXPECT_EQ(RowsOf("Baza2.db", 5).size(), 4u);
}

TEST(CopyIdentifier, PrefixOfEightCharactersAndTheFirstFreeNumber) {
  // Each row holds the identifier, the identifiers already taken and the expected result.
  // Kanalizacja ul. is cut to Kanaliza, and Wodociąg counts as eight although its ą takes two
  // bytes in UTF-8. A free lower number wins over a taken higher one, and a taken one counts only
  // when it matches exactly, case and trailing blank included.
  const std::vector<std::tuple<std::string, std::vector<std::string>, std::string>> cases = {
      {"P1", {}, "P1 (1)"},
      {"P1", {"P1", "P1 (1)"}, "P1 (2)"},
      {"P1", {"P1 (2)"}, "P1 (1)"},
      {"P1", {"p1 (1)", "P1 (1) "}, "P1 (1)"},
      {"Kanalizacja ul.", {}, "Kanaliza (1)"},
      {"Wodociąg Łąkowa", {"Wodociąg (1)"}, "Wodociąg (2)"},
      {"", {}, " (1)"},
  };
  for (const auto& [id, taken, expected] : cases) EXPECT_EQ(data::CopyIdentifier(id, taken), expected) << id;
}

TEST_F(DataCopyTest, ProjectWithoutConfigurationRowsIsCopiedWithNone) {
  {
    Busy busy(P());
    for (const char* table : {"Baza11.db", "Baza12.db"}) {
      Cursor c("rows");
      c.SetTable(P().WorkDb(), table);
      c.Open();
      c.Last();
      // Project 2 sorts last, so the loop deletes from the end of the table until a row of project
      // 1 or an empty table stops it. Last is called again after each delete to land on the next
      // candidate.
      while (!c.IsEmpty() && c.Fields(0).AsInteger() == 2) {
        c.Delete();
        c.Last();
      }
    }
  }
  SelectMain(2, 1, 0, 0);
  data::CopyProject();
  EXPECT_EQ(Str(RowsOf("Baza1.db", 3).at(0)[9]), "P2 (1)");
  EXPECT_TRUE(RowsOf("Baza11.db", 3).empty());
  EXPECT_TRUE(RowsOf("Baza12.db", 3).empty());
  EXPECT_EQ(TagsOf(RowsOf("Baza2.db", 3)), (std::vector<std::string>{"2:1"}));
  EXPECT_EQ(TagsOf(RowsOf("Baza3.db", 3)), TagsOf(RowsOf("Baza3.db", 2)));
  EXPECT_EQ(TagsOf(RowsOf("Baza4.db", 3)), (std::vector<std::string>{"o2-uzbr"}));
}

// ---------------------------------------------------------------- single profiles

// Profile 1 of project 1 (outlet "WYL"; W1 its first node, t1..t3 terrain points, W2 a node with
// the other-end name Z2) copied into collector 9.
struct NamingCase {
  int target;
  bool keep;
  const char* outlet;
  std::vector<std::string> names;  // Pkt of W1, t1, W2, t2, W3, t3
  const char* otherEnd;            // OPkt of W2
};

// GoogleTest finds this by argument-dependent lookup and prints the case with it, so it must stay
// in the namespace of NamingCase.
void PrintTo(const NamingCase& c, std::ostream* os) {
  *os << "into project " << c.target << (c.keep ? ", names kept" : ", names marked");
}

class ProfileNaming : public DataCopyTest, public ::testing::WithParamInterface<NamingCase> {};

TEST_P(ProfileNaming, CopiedNamesAreMarkedOnlyBesideTheSource) {
  const NamingCase& c = GetParam();
  SetOn("Baza2.db", "1:1", 11, std::string("WYL"));
  SetOn("Baza3.db", "W2", 46, std::string("Z2"));
  SetOn("Baza4.db", "o-uzbr1", 11, std::string("K1"));
  SelectMain(1, 1, 0, 0);
  LocateAux(1, 1, 0, 0);
  const std::set<int> routeNumbers = RecordNumbers("Baza3.db"), objectNumbers = RecordNumbers("Baza4.db");

  data::CopyProfile(c.target, 9, c.keep);

  const auto profiles = RowsOf("Baza2.db", c.target, 9);
  ASSERT_EQ(profiles.size(), 1u);
  EXPECT_EQ(Str(profiles[0][11]), c.outlet);
  EXPECT_EQ(Str(profiles[0][39]), "1:1");
  const auto route = RowsOf("Baza3.db", c.target, 9);
  EXPECT_EQ(TagsOf(route), (std::vector<std::string>{"W1", "t1", "W2", "t2", "W3", "t3"}));
  std::vector<std::string> names;
  for (const Row& r : route) {
    names.push_back(Str(r[11]));
    EXPECT_FALSE(routeNumbers.count(static_cast<int>(Num(r[10]))));
    if (Str(r[39]) == "W2") EXPECT_EQ(Str(r[46]), c.otherEnd);
    else EXPECT_TRUE(IsNull(r[46])) << "a point without an other-end name gets none";
  }
  EXPECT_EQ(names, c.names);
  const auto objects = RowsOf("Baza4.db", c.target, 9);
  EXPECT_EQ(objects.size(), 7u);
  for (const Row& r : objects) {
    EXPECT_FALSE(objectNumbers.count(static_cast<int>(Num(r[10]))));
    // Object names stay unmarked in all four cases, even beside the source.
    if (Str(r[39]) == "o-uzbr1") {
      EXPECT_EQ(Str(r[11]), "K1");
    }
  }
  EXPECT_FALSE(modified.empty());
  EXPECT_EQ(std::count(modified.begin(), modified.end(), false), 0);
}

// The mark is a trailing apostrophe. Inside project 1 the names after the first node and the
// other-end name are marked whatever keep says, and keep spares the outlet and W1. In project 2
// route names stay as they are, and the outlet alone gets the mark when keep is false.
INSTANTIATE_TEST_SUITE_P(
    Cases, ProfileNaming,
    ::testing::Values(NamingCase{1, true, "WYL", {"W1", "t1'", "W2'", "t2'", "W3'", "t3'"}, "Z2'"},
                      NamingCase{1, false, "WYL'", {"W1'", "t1'", "W2'", "t2'", "W3'", "t3'"}, "Z2'"},
                      NamingCase{2, true, "WYL", {"W1", "t1", "W2", "t2", "W3", "t3"}, "Z2"},
                      NamingCase{2, false, "WYL'", {"W1", "t1", "W2", "t2", "W3", "t3"}, "Z2"}));

TEST_F(DataCopyTest, MarkOfANameThatFillsItsFieldReplacesTheLastCharacter) {
  // Both names fill eight characters, so there is no room to append the mark: ABCDEFGH becomes
  // ABCDEFG'. ŁĄKOWA12 takes ten bytes in UTF-8 but is handled by characters, giving ŁĄKOWA1'.
  SetOn("Baza3.db", "W2", 11, std::string("ŁĄKOWA12"));
  SetOn("Baza2.db", "1:1", 11, std::string("ABCDEFGH"));
  SelectMain(1, 1, 0, 0);
  LocateAux(1, 1, 0, 0);
  data::CopyProfile(1, 9, false);
  EXPECT_EQ(Str(RowsOf("Baza2.db", 1, 9).at(0)[11]), "ABCDEFG'");
  for (const Row& r : RowsOf("Baza3.db", 1, 9))
    if (Str(r[39]) == "W2") {
      EXPECT_EQ(Str(r[11]), "ŁĄKOWA1'");
    }
}

TEST_F(DataCopyTest, BranchKeepsItsNumbersAndConnection) {
  SelectMain(1, 1, 0, 0);
  // The main set stands on profile 1 and the auxiliary one on branch 1.2; the copy comes from the
  // auxiliary one.
  LocateAux(1, 1, 1, 2);
  data::CopyProfile(2, 4, true);
  const auto profiles = RowsOf("Baza2.db", 2, 4);
  ASSERT_EQ(profiles.size(), 1u);
  EXPECT_EQ(Num(profiles[0][2]), 1);
  EXPECT_EQ(Num(profiles[0][3]), 2);
  EXPECT_EQ(Num(profiles[0][6]), 1);
  EXPECT_EQ(Str(profiles[0][11]), "A2");
  EXPECT_EQ(Str(profiles[0][31]), "pierwszy");
  EXPECT_EQ(TagsOf(RowsOf("Baza3.db", 2, 4)), (std::vector<std::string>{"B1", "B2"}));
}

TEST_F(DataCopyTest, TakenProfileNumbersRaiseBeforeAnyRowIsAppended) {
  SelectMain(1, 1, 0, 0);
  LocateAux(1, 1, 1, 0);
  // Branch 1.1 goes back to its own project and collector, where its key exists already.
  // Whole-table counts show a stray row wherever it lands.
  const size_t route = RowsOf("Baza3.db").size(), objects = RowsOf("Baza4.db").size(),
               profiles = RowsOf("Baza2.db").size();
  EXPECT_THROW(data::CopyProfile(1, 1, true), tables::DatabaseError);
  EXPECT_EQ(RowsOf("Baza2.db").size(), profiles);
  EXPECT_EQ(RowsOf("Baza3.db").size(), route);
  EXPECT_EQ(RowsOf("Baza4.db").size(), objects);
  EXPECT_TRUE(modified.empty());
  EXPECT_FALSE(P().File.DataModified);
}

TEST_F(DataCopyTest, PendingEditsArePostedFirstAndGoIntoTheCopy) {
  SelectMain(1, 1, 1, 0);
  LocateAux(1, 1, 1, 0);
  {
    Busy busy(P());
    // Edits the row through the main cursor without posting it, while the auxiliary cursor stands
    // on the same profile. The copy can contain the text only if the main cursor's edit is posted
    // first.
    P().DM->Profile.Edit();
    P().DM->Profile.Fields(40).SetString("edited");
  }
  data::CopyProfile(1, 9, true);
  EXPECT_EQ(P().DM->Profile.State(), tables::DataSetState::Browse);
  EXPECT_EQ(Str(RowsOf("Baza2.db", 1, 9).at(0)[40]), "edited");
  for (const Row& r : RowsOf("Baza2.db", 1, 1))
    if (Str(r[39]) == "1:1.1") {
      EXPECT_EQ(Str(r[40]), "edited");
    }
}

TEST_F(DataCopyTest, CrossingsAndFilteredOutObjectsAreCopiedToo) {
  {
    Busy busy(P());
    Cursor objects("objects");
    objects.SetTable(P().WorkDb(), "Baza4.db");
    objects.Open();
    // An extra object of another kind than uzbr, so that the filter set below hides it from the
    // auxiliary cursor.
    Put(objects, {{"N0", int64_t(1)}, {"N1", int64_t(1)}, {"N2", int64_t(0)}, {"N3", int64_t(0)},
                  {"N4", int64_t(0)}, {"N5", int64_t(1)}, {"N6", int64_t(5000)}, {"N9", std::string("sk")},
                  {"N39", std::string("o-sk")}});
  }
  SelectMain(1, 1, 0, 0);
  LocateAux(1, 1, 0, 0);
  Cursor& aux = P().DP->ObiektyPom;
  aux.SetFilter("N9 = 'uzbr'");
  aux.SetFiltered(true);
  data::CopyProfile(2, 3, true);
  // Multisets ignore order but keep repeats, so a row copied twice or left out breaks the
  // equality.
  std::multiset<std::string> copied, source;
  for (const Row& r : RowsOf("Baza4.db", 2, 3)) copied.insert(Str(r[39]));
  for (const Row& r : RowsOf("Baza4.db", 1, 1)) source.insert(Str(r[39]));
  EXPECT_EQ(copied, source);
  EXPECT_TRUE(copied.count("o-sk"));
  EXPECT_TRUE(aux.Filtered());
  EXPECT_EQ(aux.FilterText(), "N9 = 'uzbr'");
}

}  // namespace
