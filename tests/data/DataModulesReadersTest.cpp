// Positioning the two cursor sets by project and profile, the readers of the current profile
// (structural numbers, values inherited from the project, directions), the profile-list scope,
// the route model, the display formats and the summaries the main window and the segments sheet
// show.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "DataModulesFixture.h"
#include "data/OptionWords.h"
#include "data/ControlNames.h"
#include "data/DrawingConfig.h"
#include "data/ProfileReaders.h"
#include "data/RouteEditState.h"
#include "platform/tables/Errors.h"
#include "platform/text/CodePage.h"
#include "platform/text/DecimalMark.h"
#include "platform/ui/MessageLog.h"

namespace {

using datatest::DataModulesFixture;
using tables::Cursor;
using V = std::vector<std::string>;

// Checks the started data modules against the two fixture projects by positioning a cursor set and
// comparing what the readers, the scope call and the summaries then give. SelectMain moves the
// main cursors held by DM, LocateAux the separate "Pom" cursors held by DP, and many cases run the
// same row through both. Rows are changed either through the auxiliary profile cursor (AddProfile)
// or through a cursor with BusyFlag raised (Set). A test has to position the set it reads from
// first, and after an edit through the main cursor it may have to refresh the auxiliary one.
class DataModulesReadersTest : public DataModulesFixture {
 protected:
  void SetUp() override {
    DataModulesFixture::SetUp();
    AddFixtureProjects();
    // Numbers written with "." whatever the machine's locale; one test asks for the comma.
    savedMark_ = text::DecimalSeparator;
    // This is a global shared by the whole test program, so the value found here is kept and
    // TearDown puts it back for the tests that follow.
    text::DecimalSeparator = '.';
  }
  void TearDown() override {
    // The modules are taken down while the mark is still ".", and only then does the machine's own
    // mark return.
    DataModulesFixture::TearDown();
    text::DecimalSeparator = savedMark_;
  }
  char savedMark_ = '.';

  // Picks the message boxes out of the shell's record, in the order they were shown. Nothing in
  // these tests clears that record, so the list covers the whole test: an unchanged size after
  // further calls means that they showed no box.
  std::vector<ui::ShellCall> Boxes() const {
    std::vector<ui::ShellCall> out;
    for (const auto& c : shell.Calls())
      if (c.kind == ui::ShellCall::Kind::MessageBox) out.push_back(c);
    return out;
  }

  // Returns the raw bytes of the log in the test's data folder, with no line-end or character
  // conversion, so the searches compare bytes with the UTF-8 literals. If the file cannot be
  // opened the result is empty, and the search for an expected text then fails.
  std::string MessageLog() const {
    std::ifstream in(folder / std::string(ui::kMessageLogName), std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return bytes;
  }

  // Adds a profile of project 1 through the auxiliary profile cursor.
  void AddProfile(int k, int b, int t, const char* tag,
                  std::initializer_list<std::pair<const char*, tables::Value>> more = {}) {
    // The row is added without BusyFlag, unlike the rows of AddFixtureProjects. The four key
    // fields are set before anything from `more`, so an extra value naming one of them would
    // replace it. A test that needs the row in the main set selects it afterwards with SelectMain.
    Cursor& c = P().DP->ProfilePom;
    c.Append();
    c.FieldByName("N0").SetInteger(1);
    c.FieldByName("N1").SetInteger(k);
    c.FieldByName("N2").SetInteger(b);
    c.FieldByName("N3").SetInteger(t);
    c.FieldByName("N39").SetString(tag);
    for (const auto& [name, v] : more) c.FieldByName(name).SetValue(v);
    c.Post();
  }

  // Edits the current row of a cursor.
  // Values written as the program's own code writes them: the sheets' change handlers stay out.
  void Set(Cursor& c, std::initializer_list<std::pair<const char*, tables::Value>> values) {
    // The scope covers Edit, the assignments and Post, and puts the earlier flag back even if one
    // of them throws. The cursor must already stand on the row to change.
    datatest::Busy busy(P());
    c.Edit();
    for (const auto& [name, v] : values) c.FieldByName(name).SetValue(v);
    c.Post();
  }

  data::TDP& DP() { return *P().DP; }
  data::TDM& DM() { return *P().DM; }
};

// The decimal mark as a test sets it, put back afterwards.
class DecimalMarkScope {
 public:
  // As a local of a test body it ends before TearDown runs, so the nesting holds: first the
  // fixture's "." comes back, then the machine's mark.
  explicit DecimalMarkScope(char mark) : saved_(text::DecimalSeparator) { text::DecimalSeparator = mark; }
  ~DecimalMarkScope() { text::DecimalSeparator = saved_; }

 private:
  char saved_;
};

// ---------------------------------------------------------------- positioning

TEST_F(DataModulesReadersTest, MissingProjectIsReportedAndLogged) {
  // Project 2 is chosen so that staying in place can be told from falling back to the first
  // project.
  SelectMain(2, 1, 0, 0);
  DP().SelectProject(7);
  DP().LocateProject(9);
  const auto boxes = Boxes();
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_EQ(boxes[0].caption, "Błąd wewnętrzny !");
  EXPECT_EQ(boxes[0].line1, "Nieudana próba ustawienia projektu.");
  EXPECT_EQ(boxes[0].line2, "Projekt nr: 7(1)");
  EXPECT_EQ(boxes[1].line2, "Projekt nr: 9(2)");
  EXPECT_TRUE(boxes[0].logged && boxes[1].logged);
  // The `logged` flag only tells what was asked of the shell, so the file itself is read too.
  const std::string log = MessageLog();
  EXPECT_NE(log.find("Nieudana próba ustawienia projektu."), std::string::npos);
  EXPECT_NE(log.find("Projekt nr: 7(1)"), std::string::npos);
  EXPECT_NE(log.find("Projekt nr: 9(2)"), std::string::npos);
  // The main set stays where it was; the caller goes on.
  EXPECT_EQ(DM().Projekty.Fields(0).AsInteger(), 2);

  // 0 takes the main set's project; a negative number does nothing.
  DP().LocateProject(0);
  // The main set is still on project 2 after the failed selection, so 0 resolves to 2 here as
  // well.
  EXPECT_EQ(DP().ProjektyPom.Fields(0).AsInteger(), 2);
  DP().LocateProject(-3);
  EXPECT_EQ(DP().ProjektyPom.Fields(0).AsInteger(), 2);
  // Still the two boxes from above: neither 0 nor a negative number counts as a failed search.
  EXPECT_EQ(Boxes().size(), 2u);
}

// With a single project left, a number that matches nothing leads to that project without a
// message. The same 7 gives an error box in the test above, where two projects exist.
TEST_F(DataModulesReadersTest, WithOneProjectAnyNumberFindsIt) {
  // Rows come in key order, so the last one is project 2.
  DM().Projekty.Last();
  {
    datatest::Busy busy(P());  // only the program's own routines delete projects
    DM().Projekty.Delete();    // project 2
  }
  // The auxiliary cursor is separate from the one that deleted the row, so it is moved onto a
  // remaining row before the search.
  DP().ProjektyPom.Last();
  DP().LocateProject(7);
  EXPECT_EQ(DP().ProjektyPom.Fields(0).AsInteger(), 1);
  DP().SelectProject(7);
  EXPECT_EQ(DM().Projekty.Fields(0).AsInteger(), 1);
  EXPECT_TRUE(Boxes().empty());
}

TEST_F(DataModulesReadersTest, LocateProfileFollowsTheMainSetOrSearchesQuietly) {
  // A key with only its last part set tells "all parts zero", which means follow the main set,
  // from "collector zero", which is still a profile to search for.
  AddProfile(0, 0, 5, "1:0.0.5");
  SelectMain(1, 1, 1, 2);
  LocateAux(1, 2, 0, 0);
  ASSERT_EQ(DP().ProfilePom.FieldByName("N39").AsString(), "1:2");
  // The auxiliary set stands on profile 2 and the main set on 1.1.2, so arriving at 1.1.2 can only
  // come from following the main set.
  DP().LocateProfile(0, 0, 0);
  EXPECT_EQ(DP().ProfilePom.FieldByName("N39").AsString(), "1:1.1.2");
  DP().LocateProfile(0, 0, 5);
  EXPECT_EQ(DP().ProfilePom.FieldByName("N39").AsString(), "1:0.0.5");
  // A profile that does not exist: no message, the cursor where the search left it.
  DP().LocateProfile(5, 0, 0);
  EXPECT_EQ(DP().ProfilePom.FieldByName("N39").AsString(), "1:0.0.5");
  // Negative parts leave the cursor alone, as a negative project number does.
  DP().LocateProfile(-1, -1, -1);
  EXPECT_EQ(DP().ProfilePom.FieldByName("N39").AsString(), "1:0.0.5");
  EXPECT_TRUE(Boxes().empty());
}

// A missing profile ends the command with SilentAbort, whereas a missing project only shows its
// box and returns. Before the exception leaves, the busy flag must be clear and the wait notice
// gone, or the program would stay blocked behind them.
TEST_F(DataModulesReadersTest, MissingProfileStopsTheCommandAfterTheLoggedBox) {
  SelectMain(1, 1, 1, 0);
  // Shown beforehand so that the failing selection has a notice to take down.
  shell.ShowWaitNotice("Uwaga", "Obliczenia", "Proszę czekać...");
  EXPECT_THROW(data::SelectProfile(1, 7, 0), tables::SilentAbort);
  EXPECT_FALSE(P().BusyFlag);
  EXPECT_FALSE(shell.WaitNoticeShown());
  const auto boxes = Boxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].caption, "Błąd wewnętrzny !");
  EXPECT_EQ(boxes[0].line1, "Nieudana próba ustawienia profilu.");
  EXPECT_EQ(boxes[0].line2, "Profil nr: 1.7 (1)");
  EXPECT_TRUE(boxes[0].logged);
  EXPECT_NE(MessageLog().find("Profil nr: 1.7 (1)"), std::string::npos);
  // The failed search leaves the main set on 1.1, which the later "already selected" call with 1,
  // 1, 0 relies on.
  EXPECT_EQ(DM().Profile.FieldByName("N39").AsString(), "1:1.1");

  // Nothing to select, or already selected: no search, and the flag is clear again.
  P().BusyFlag = false;
  data::SelectProfile(0, 0, 0);
  EXPECT_FALSE(P().BusyFlag);
  data::SelectProfile(1, 1, 0);
  EXPECT_FALSE(P().BusyFlag);
  // A real selection still works after the failure, and the single box counted below is the one
  // from the missing profile.
  data::SelectProfile(1, 1, 2);
  EXPECT_EQ(DM().Profile.FieldByName("N39").AsString(), "1:1.1.2");
  EXPECT_EQ(Boxes().size(), 1u);
}

// ---------------------------------------------------------------- numbers

TEST_F(DataModulesReadersTest, StructuralNumbersOfProfiles) {
  struct Case {
    int k, b, t;
    const char* id;
    const char* full;
  };
  // The short number leaves out zero parts after the collector, while the full one keeps all
  // three: keys 3, 0, 2 give "3.2" and "3.0.2". The collector is kept even when it is zero, so 0,
  // 0, 5 gives "0.5".
  const std::vector<Case> cases = {
      {3, 0, 2, "3.2", "3.0.2"}, {3, 1, 0, "3.1", "3.1.0"}, {3, 0, 0, "3", "3.0.0"},
      {3, 1, 2, "3.1.2", "3.1.2"}, {0, 0, 5, "0.5", "0.0.5"},
  };
  for (const auto& c : cases) AddProfile(c.k, c.b, c.t, "x");
  // LocateProfile takes no project number, so the auxiliary set is put on project 1 first.
  LocateAux(1, 1, 0, 0);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.id);
    DP().LocateProfile(c.k, c.b, c.t);
    EXPECT_EQ(DP().AuxProfileId(), c.id);
    EXPECT_EQ(data::TDP::ProfileIdOfRow(DP().ProfilePom), c.id);
    // The list cursor is moved by its own key search, since the two Listed readers describe its
    // row and not that of ProfilePom.
    ASSERT_TRUE(DP().ProfileSpr.FindKey({int64_t(1), int64_t(c.k), int64_t(c.b), int64_t(c.t)}));
    EXPECT_EQ(DP().ListedProfileId(), c.id);
    EXPECT_EQ(DP().ListedProfileFullId(), c.full);
    SelectMain(1, c.k, c.b, c.t);
    EXPECT_EQ(DP().CurrentProfileId(), c.id);
  }
}

// The parent's number is built from the profile's own collector and its N6 and N7, with a zero
// part left out: profile 3.1 with N6 = 2 and N7 = 0 has parent "3.2". For collector 3 with N6 = 4
// and N7 = 1 the text is still "3.4.1", but the saved parent keys must be 0 and 0.
TEST_F(DataModulesReadersTest, ParentNumberAndSavedKeysOfTheCurrentProfile) {
  AddProfile(3, 1, 0, "1:3.1", {{"N6", int64_t(2)}, {"N7", int64_t(0)}, {"N11", std::string("K7")}});
  AddProfile(3, 0, 0, "1:3", {{"N6", int64_t(4)}, {"N7", int64_t(1)}});
  struct Case {
    int k, b, t;
    const char* parent;
    int parentBranch, parentConnection;
  };
  const std::vector<Case> cases = {{3, 1, 0, "3.2", 2, 0}, {1, 1, 2, "1.1", 1, 0}, {3, 0, 0, "3.4.1", 0, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.parent);
    SelectMain(1, c.k, c.b, c.t);
    EXPECT_EQ(data::ParentProfileId(), c.parent);
    data::SaveProfileKeys();
    const data::TSavedProfileKeys& s = P().CarryOver.SavedProfileKeys;
    EXPECT_EQ(s.Projekt, 1);
    EXPECT_EQ(s.Kolektor, c.k);
    EXPECT_EQ(s.Profil, c.b);
    EXPECT_EQ(s.Trasa, c.t);
    // A collector's PZ and ODC name no parent.
    EXPECT_EQ(s.ParentProfil, c.parentBranch);
    EXPECT_EQ(s.ParentTrasa, c.parentConnection);
  }
  // Profile 1.1.2 has a joining point and a position text in the fixture, N11 "A2" and N31
  // "pierwszy", which the saved keys have to carry as well.
  SelectMain(1, 1, 1, 2);
  data::SaveProfileKeys();
  EXPECT_EQ(P().CarryOver.SavedProfileKeys.Pkt, "A2");
  EXPECT_EQ(P().CarryOver.SavedProfileKeys.Stat, "pierwszy");
}

// ---------------------------------------------------------------- inherited values

TEST_F(DataModulesReadersTest, EmptyProfileValuesInheritTheProjectsAndZeroIsAValue) {
  // Profile 1:1 leaves every value empty; profile 1:2 enters 0 for RN1 and K1 and its own K4.
  SelectMain(1, 2, 0, 0);
  Set(DM().Profile, {{"RN1", 0.0}, {"K1", 0.0}, {"K4", 0.6}});
  struct Case {
    int k;
    int field;
    double value;           // AuxProfileOrProjectValue and ProfileOrProjectValue
    const char* formatted;  // FormatProfileOrProjectValue with 2 decimals
  };
  // An empty field and an entered 0 differ for the value readers but not for the formatted text.
  // Field 19 is empty in profile 1, so both give the project's 0.5; profile 2 holds 0 there, so
  // the value is 0 while the text falls back to "0.50". A value above zero, such as 0.6 in field
  // 26, wins in both.
  const std::vector<Case> cases = {
      {1, 19, 0.5, "0.50"},  {1, 20, 0.25, "0.25"}, {1, 23, 0.1, "0.10"}, {1, 24, 0.2, "0.20"},
      {1, 25, 45, "45.00"},  {1, 26, 0.75, "0.75"}, {2, 19, 0, "0.50"},   {2, 23, 0, "0.10"},
      {2, 26, 0.6, "0.60"},  {2, 20, 0.25, "0.25"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.k) + " field " + std::to_string(c.field));
    SelectMain(1, c.k, 0, 0);
    // The two sets are placed on the same profile because AuxProfileOrProjectValue reads the
    // auxiliary cursors and the other two functions the main ones.
    LocateAux(1, c.k, 0, 0);
    EXPECT_DOUBLE_EQ(DP().AuxProfileOrProjectValue(c.field), c.value);
    EXPECT_DOUBLE_EQ(data::ProfileOrProjectValue(c.field, c.field), c.value);
    EXPECT_EQ(data::FormatProfileOrProjectValue(c.field, c.field, 2), c.formatted);
  }
  // Only the network and trench values are inherited this way.
  for (int other : {0, 8, 21, 22, 27}) EXPECT_EQ(DP().AuxProfileOrProjectValue(other), 0) << other;
}

TEST_F(DataModulesReadersTest, LimitTextsAreInheritedAsTextsAndSlashReadsAsNoNumber) {
  SelectMain(1, 1, 0, 0);
  LocateAux(1, 1, 0, 0);
  // The project's RC1 "/" means no minimum slope; the profile has none of its own.
  EXPECT_EQ(data::ProfileOrProjectText(27, 27), "/");
  EXPECT_EQ(DP().AuxProfileOrProjectText(27, 27), "/");
  EXPECT_EQ(DP().AuxProfileOrProjectText(34, 34), "200mm");
  EXPECT_EQ(data::ProfileOrProjectValue(28, 28), 5);
  // The same "/" that is returned as text must read as 0 when a number is wanted, without an
  // exception.
  EXPECT_NO_THROW(EXPECT_EQ(data::ProfileOrProjectValue(27, 27), 0));
  EXPECT_EQ(data::FormatProfileOrProjectValue(27, 28, 1), "5.0");  // "/" is no value above 0

  Set(DM().Profile, {{"RC1", std::string("0,5")}, {"Dn", std::string("300")}});
  // The edit went through the main cursor, so the auxiliary one has to read its row again before
  // its text is compared.
  DP().ProfilePom.Refresh();
  EXPECT_EQ(data::ProfileOrProjectText(27, 27), "0,5");
  // The comma is accepted in stored text although the decimal mark is "." here: "0,5" reads as
  // 0.5.
  EXPECT_DOUBLE_EQ(data::ProfileOrProjectValue(27, 27), 0.5);
  EXPECT_EQ(DP().AuxProfileOrProjectText(34, 34), "300");
}

// ---------------------------------------------------------------- directions

TEST_F(DataModulesReadersTest, DirectionsFollowTypeKindAndTheProjectDefault) {
  struct Case {
    const char* typ;
    const char* rodz;
    bool fromEnd;  // bit 0 of option word 14
    const char* calc;
    const char* draw;
  };
  // A filled Typ or Rodz gives its first letter in upper case, so "kon" gives "K". An empty Typ
  // takes the project default, "K" when the bit is set and "P" otherwise, while an empty Rodz
  // gives "P" whatever the bit says. The last case starts with letters that take two bytes in
  // UTF-8, so the first letter cannot be taken as one byte.
  const std::vector<Case> cases = {
      {"", "", false, "P", "P"},          {"", "", true, "K", "P"},
      {"kon", "", false, "K", "P"},       {"początek", "koniec", true, "P", "K"},
      {"łuk", "źródło", false, "Ł", "Ź"},
  };
  // Positioned once before the loop, because moving onto a project loads its stored configuration
  // over the option words set in memory below.
  SelectMain(1, 1, 0, 0);
  LocateAux(1, 1, 0, 0);
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.typ) + "/" + c.rodz);
    Set(DM().Profile, {{"Typ", std::string(c.typ)}, {"Rodz", std::string(c.rodz)}});
    DP().ProfilePom.Refresh();
    P().DrawingConfig->OptionWords[14] = c.fromEnd ? 1 : 0;
    EXPECT_EQ(data::ProfileCalcDirection(), c.calc);
    EXPECT_EQ(data::ProfileDrawDirection(), c.draw);
    EXPECT_EQ(DP().AuxProfileCalcDirection(), c.calc);
    EXPECT_EQ(DP().AuxProfileDrawDirection(), c.draw);
  }
}

TEST_F(DataModulesReadersTest, NetworkLevelReferenceLetters) {
  // Words 0 to 3 each have a letter; a value on either side of that range gives an empty text.
  const std::vector<std::pair<int, const char*>> cases = {{0, "D"}, {1, "O"}, {2, "S"},
                                                          {3, "L"}, {4, ""},  {-1, ""}};
  for (const auto& [word, letter] : cases) {
    P().DrawingConfig->OptionWords[15] = word;
    EXPECT_EQ(DP().NetworkLevelReferenceCode(), letter) << word;
  }
}

// ---------------------------------------------------------------- profile-list scope

TEST_F(DataModulesReadersTest, ProfileListScopeLimitsTheListedProfiles) {
  struct Case {
    int k, b;
    bool apply;
    V listed;
  };
  // The order matters: the call with `apply` false follows a narrowed list and has to bring all
  // four profiles back. In the last case the collector is 0, so the branch number 3 limits
  // nothing.
  const std::vector<Case> cases = {
      {2, 0, true, {"1:2"}},
      {1, 0, true, {"1:1", "1:1.1", "1:1.1.2"}},
      {1, 1, true, {"1:1.1", "1:1.1.2"}},
      {2, 0, false, {"1:1", "1:1.1", "1:1.1.2", "1:2"}},
      {0, 3, true, {"1:1", "1:1.1", "1:1.1.2", "1:2"}},
  };
  LocateAux(1, 1, 0, 0);
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.k) + "." + std::to_string(c.b) + (c.apply ? " applied" : ""));
    DP().SetProfileListScope(c.k, c.b, c.apply);
    EXPECT_EQ(Tags(DP().ProfileSpr), c.listed);
    // The project row is compared only where a scope was really set; the cases that list
    // everything say nothing about what it holds.
    if (c.apply && c.k > 0) {
      EXPECT_EQ(DP().ProjektyPom.FieldByName("Kolektor").AsInteger(), c.k);
      EXPECT_EQ(DP().ProjektyPom.FieldByName("Profil").AsInteger(), c.b);
    }
  }
  // The project row keeps its scope on disk as well: another cursor sees it.
  DP().SetProfileListScope(2, 0, true);
  DM().Projekty.First();
  EXPECT_EQ(DM().Projekty.FieldByName("Kolektor").AsInteger(), 2);
}

// ---------------------------------------------------------------- route model

TEST_F(DataModulesReadersTest, RouteModelComesFromTheMainWindowChoice) {
  struct Case {
    int itemIndex;
    uint8_t spatial;
  };
  // No choice (-1) counts as linear, and 2 as spatial just like 1.
  for (const Case& c : std::vector<Case>{{1, 1}, {0, 0}, {-1, 0}, {2, 1}}) {
    SCOPED_TRACE(c.itemIndex);
    SetRouteModel(c.itemIndex);
    // The check box, the append flag and the edit state start out opposite to what is expected, so
    // each check below shows that ApplyRouteModel changed them.
    P().Controls.SetEnabled(ctl::FormTrasa.CBProjektPZ, false);
    P().CarryOver.AppendAtEnd = 1;
    data::TRouteEdit edit;
    edit.EditedIsLast = 1;
    data::ApplyRouteModel(edit);
    EXPECT_EQ(P().CarryOver.RouteModelSpatial, c.spatial);
    EXPECT_EQ(P().Controls.Checked(ctl::FormTrasa.CBProjektPZ), c.spatial == 1);
    EXPECT_TRUE(P().Controls.Enabled(ctl::FormTrasa.CBProjektPZ));
    EXPECT_EQ(P().CarryOver.AppendAtEnd, 0);
    EXPECT_EQ(edit.EditedIsLast, 0);
  }
}

// ---------------------------------------------------------------- display

TEST_F(DataModulesReadersTest, ChainageShowsTheLocaleMarkWithTwoDecimals) {
  DecimalMarkScope comma(',');
  SelectMain(1, 2, 0, 0);
  ASSERT_TRUE(MoveToTag(DM().Trasa, "C2"));
  Set(DM().Trasa, {{"Mb", 12.5}});
  EXPECT_EQ(DM().Trasa.FieldByName("Mb").DisplayText(), "12,50");
  // Only the chainage follows the route precision: 12.5 goes from "12,50" to "12,500", while Kt
  // keeps its one decimal.
  DM().SetRoutePrecision(3);
  EXPECT_EQ(DM().Trasa.FieldByName("Mb").DisplayText(), "12,500");
  EXPECT_EQ(DM().Trasa.FieldByName("Kt").DisplayDecimals, 1);

  // The formats survive a reset of the work tables, the route precision included.
  DM().ResetWorkDatabase();
  // The reset emptied the tables, so the rows are made again. C2 is back at the fixture's chainage
  // 12, and "12,000" shows that the three decimals were kept.
  AddFixtureProjects();
  SelectMain(1, 2, 0, 0);
  ASSERT_TRUE(MoveToTag(DM().Trasa, "C2"));
  EXPECT_EQ(DM().Trasa.FieldByName("Mb").DisplayText(), "12,000");
  struct Case {
    Cursor* cursor;
    const char* field;
    int decimals;
  };
  // Formats belong to a cursor's field and not to the field name: Mb has 1 in CfgDwg1 and -1 in
  // CfgDwg2, and RTi has 0 in CfgDwg2 and 2 in Warstwy.
  for (const Case& c : std::vector<Case>{{&DM().Projekty, "K4", 3}, {&DM().Profile, "Odl", 1},
                                         {&DM().Trasa, "__Mbo", 2}, {&DM().Wykopy, "_ODn", 3},
                                         {&DM().Obiekty, "OK1", 1}, {&DM().Opisy, "_Dw", 2},
                                         {&DM().CfgDwg1, "Mb", 1}, {&DM().CfgDwg2, "Mb", -1},
                                         {&DM().CfgDwg2, "RTi", 0}, {&DM().Warstwy, "RTi", 2},
                                         {&DM().Projekty, "RN3", -1}})
    EXPECT_EQ(c.cursor->FieldByName(c.field).DisplayDecimals, c.decimals) << c.cursor->Name() << "." << c.field;
  using A = tables::Field::Align;
  EXPECT_EQ(DM().Projekty.FieldByName("RC2").Alignment, A::Center);
  EXPECT_EQ(DM().Wykopy.FieldByName("_OOpis2").Alignment, A::Center);
  EXPECT_EQ(DM().Wykopy.FieldByName("OOdl").Alignment, A::Right);
  EXPECT_EQ(DM().Wykopy.FieldByName("ORC3").Alignment, A::Left);
  EXPECT_EQ(DM().Trasa.FieldByName("Mat").Alignment, A::Right);
}

// ---------------------------------------------------------------- summaries

TEST_F(DataModulesReadersTest, ProfileSummaryDescribesHowTheProfileMeetsItsParent) {
  // Its N7 is not zero, so this connection joins another connection, whereas 1.1.2 with N7 = 0
  // joins a branch. Collector 4 below has a joining point, which is what makes it a detached
  // profile.
  AddProfile(1, 1, 3, "1:1.1.3", {{"N6", int64_t(1)}, {"N7", int64_t(1)}, {"N11", std::string("A2")}});
  AddProfile(4, 0, 0, "1:4", {{"N11", std::string("X1")}});
  struct Case {
    int k, b, t;
    bool edit;
    const char* editCaption;
    const char* label;
    bool d3, d4, d5, d6;
    const char* status;
  };
  // The edit caption is set even when its button is hidden, so both collector cases expect the
  // outlet wording. The four DBText fields fill up with the parent's depth: none for a branch, 3
  // and 5 for a connection to a branch, all four for a connection to a connection.
  const std::vector<Case> cases = {
      {1, 0, 0, false, "&Edycja rzędnej wylotu", "Kolektor nr: ", false, false, false, false, "Kolektor"},
      {4, 0, 0, false, "&Edycja rzędnej wylotu", "Profil odłączony: ", false, false, false, false, "Kolektor"},
      {1, 1, 0, true, "&Edycja rzędnej kolektora", "Włączenie do kolektora nr: ", false, false, false, false,
       "Odgałęzienie"},
      {1, 1, 2, true, "&Edycja rzędnej odgałęzienia", "Włącz. do odgałęzienia nr: ", true, false, true, false,
       "Przyłącze"},
      {1, 1, 3, true, "&Edycja rzędnej przyłącza", "Włączenie do przyłącza nr: ", true, true, true, true,
       "Przyłącze"},
  };
  ui::Controls& ui = P().Controls;
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.k) + "." + std::to_string(c.b) + "." + std::to_string(c.t));
    SelectMain(1, c.k, c.b, c.t);
    LocateAux(1, c.k, c.b, c.t);
    DP().RefreshProfileSummary();
    EXPECT_EQ(ui.Visible(ctl::FormOdcinki.CBEdycja), c.edit);
    EXPECT_EQ(ui.Text(ctl::FormOdcinki.CBEdycja), c.editCaption);
    EXPECT_EQ(ui.Text(ctl::FormOdcinki.LabelProfil1), c.label);
    EXPECT_EQ(ui.Text(ctl::FormOdcinki.LabelProfil2), c.label);
    EXPECT_EQ(ui.Visible(ctl::FormOdcinki.DBText3), c.d3);
    EXPECT_EQ(ui.Visible(ctl::FormOdcinki.DBText4), c.d4);
    EXPECT_EQ(ui.Visible(ctl::FormOdcinki.DBText5), c.d5);
    EXPECT_EQ(ui.Visible(ctl::FormOdcinki.DBText6), c.d6);
    EXPECT_EQ(ui.Text(ctl::FormMain.LpStatusProfilu), c.status);
    EXPECT_EQ(ui.Text(ctl::FormMain.LpProfilu), DP().AuxProfileId());
  }
}

TEST_F(DataModulesReadersTest, ProfileSummaryCountsNodesAndObjectsWithoutMovingTheCursors) {
  ui::Controls& ui = P().Controls;
  SelectMain(1, 1, 0, 0);
  LocateAux(1, 1, 0, 0);
  // Both cursors are left in the middle of their rows, since counting has to walk the rows and
  // then return to the same place.
  ASSERT_TRUE(MoveToTag(DP().TrasaPom, "W2"));
  ASSERT_TRUE(MoveToTag(DP().ObiektyPom, "o-arm"));
  DP().RefreshProfileSummary();
  EXPECT_EQ(DP().TrasaPom.FieldByName("N39").AsString(), "W2");
  EXPECT_EQ(DP().ObiektyPom.FieldByName("N39").AsString(), "o-arm");
  struct Case {
    ui::ControlId label;
    const char* text;
  };
  // The route of profile 1 has nodes W1, W2 and W3, and only W2 is of kind "PW", hence 3 and 1. A
  // second counter with nothing to show is left blank, not written as "/0".
  for (const Case& c : std::vector<Case>{{ctl::FormMain.LpProfilu, "1"}, {ctl::FormMain.LpNavProfil, "1"}, {ctl::FormMain.LpWylot, "W1"},
                                         {ctl::FormMain.LpPZ, "3"}, {ctl::FormMain.LpWL, "1"}, {ctl::FormMain.LpUzbr, "3"}, {ctl::FormMain.LpUzbr2, "/1"},
                                         {ctl::FormMain.LpArm, "1"}, {ctl::FormMain.LpArm2, "/1"}, {ctl::FormMain.LpElem, "0"}, {ctl::FormMain.LpElem2, ""}})
    EXPECT_EQ(ui.Text(c.label), c.text) << c.label.Name;

  // Calculated from the end: the level captions change places.
  EXPECT_EQ(ui.Text(ctl::FormOdcinki.LabelPrzebieg), "od początku profilu");
  EXPECT_EQ(ui.Text(ctl::FormOdcinki.LabelORC2), "Rz. pocz.");
  EXPECT_EQ(ui.Text(ctl::FormOdcinki.LabelORC4), "Rz. końc.");
  Set(DM().Profile, {{"Typ", std::string("K")}});
  // The auxiliary cursor is not refreshed here, so the summary itself has to take account of the
  // edit made through the main cursor.
  DP().RefreshProfileSummary();
  EXPECT_EQ(ui.Text(ctl::FormOdcinki.LabelPrzebieg), "od końca profilu");
  EXPECT_EQ(ui.Text(ctl::FormOdcinki.LabelORC2), "Rz. końc.");
  EXPECT_EQ(ui.Text(ctl::FormOdcinki.LabelORC4), "Rz. pocz.");

  // A profile without nodes or objects.
  AddProfile(5, 0, 0, "1:5");
  SelectMain(1, 5, 0, 0);
  LocateAux(1, 5, 0, 0);
  DP().RefreshProfileSummary();
  for (const Case& c : std::vector<Case>{{ctl::FormMain.LpProfilu, "5"}, {ctl::FormMain.LpWylot, ""}, {ctl::FormMain.LpPZ, "0"}, {ctl::FormMain.LpWL, "0"},
                                         {ctl::FormMain.LpUzbr, "0"}, {ctl::FormMain.LpUzbr2, ""}, {ctl::FormMain.LpArm2, ""}})
    EXPECT_EQ(ui.Text(c.label), c.text) << c.label.Name;
}

TEST_F(DataModulesReadersTest, ProjectSummaryCountsAndShowsTheOptions) {
  // Declared before the listener, which keeps a reference to it.
  std::vector<std::string> calls;
  auto& h = P().Hooks;
  // The windows that show the project's options hear of the summary while the program is busy,
  // with the counts already shown.
  struct OptionWindows : data::TProgramListener {
    // Registers itself on construction and leaves on destruction. Being local to the test, it is
    // gone before TearDown destroys the program it refers to.
    data::Program& p;
    std::vector<std::string>& calls;
    OptionWindows(data::Program& program, std::vector<std::string>& out) : p(program), calls(out) {
      p.AddListener(this);
    }
    ~OptionWindows() override { p.RemoveListener(this); }
    void ProjectSummaryShown() override {
      calls.push_back("ProjectSummaryShown");
      EXPECT_TRUE(p.BusyFlag);
      EXPECT_FALSE(p.DP->CfgTxtPom.Filtered());
    }
  } optionWindows(P(), calls);
  h.FormatGroupCaption = [&](std::string_view group) { return "Pulpit " + std::string(group); };
  ui::Controls& ui = P().Controls;
  SetRouteModel(1);

  // The project's stored words reach the windows that hold them, read from its rows (memory holds
  // something else until the summary loads them).
  {
    tables::Cursor rows("words");
    rows.SetTable(P().WorkDb(), "Baza11.db");
    rows.Open();
    datatest::Busy busy(P());
    // The control names follow the word and the bit counted from one: bit 2 of word 11 is CB1103,
    // bit 2 of word 17 is CB1703 and bit 0 of word 21 is CB2101. Word 25 belongs to the plan
    // sheet. The busy scope must close before the summary is asked for, as that call does nothing
    // while the flag is set.
    for (const auto& [group, word] : std::vector<std::pair<int, int64_t>>{{11, 1 << 2}, {17, 1 << 2}, {21, 1}, {25, 1}}) {
      ASSERT_TRUE(rows.FindKey({int64_t(1), int64_t(group)})) << group;
      rows.Edit();
      rows.Fields(7).SetInteger(word);
      rows.Post();
    }
  }
  if (P().DrawingConfig) P().DrawingConfig->OptionWords = {};
  LocateAux(1, 1, 0, 0);
  DP().RefreshProjectSummary();
  EXPECT_TRUE(ui.Checked(ctl::FormMain.CB1103));
  EXPECT_TRUE(ui.Checked(ctl::FormGeologia.CB1703));
  EXPECT_TRUE(ui.Checked(ctl::FormOdcinki.CB2101));
  // The plan sheet's options only while its window exists.
  EXPECT_FALSE(ui.Checked(ctl::PlanView.CBoxPZ1));
  EXPECT_EQ(calls, (V{"ProjectSummaryShown"}));
  calls.clear();
  {
    // A plan window listening shows its options when told, as the sheet window does.
    struct PlanWindow : data::TProgramListener {
      data::Program& p;
      explicit PlanWindow(data::Program& program) : p(program) { p.AddListener(this); }
      ~PlanWindow() override { p.RemoveListener(this); }
      void ProjectOptionsShown() override { data::ShowPlanViewOptions(p); }
    } plan(P());
    // Now a listener answers ProjectOptionsShown, so the plan sheet's box gets ticked. The other
    // listener does not override that call, which is why its list still holds one entry.
    DP().RefreshProjectSummary();
  }
  EXPECT_TRUE(ui.Checked(ctl::PlanView.CBoxPZ1));
  EXPECT_EQ(calls, (V{"ProjectSummaryShown"}));
  for (const auto& [label, text] : std::vector<std::pair<ui::ControlId, const char*>>{
           {ctl::FormMain.Caption, "Pulpit PULPIT"}, {ctl::FormMain.LiczbaProjekty, "2"},
           {ctl::FormMain.LiczbaProfili, "4"}, {ctl::FormMain.LpCfgSl, "3"}, {ctl::FormMain.LpCfgUT, "2"},
           {ctl::FormMain.LpCfgUS, "1"}, {ctl::FormMain.LpCfgOdc, "4"}})
    EXPECT_EQ(ui.Text(label), text) << label.Name;
  EXPECT_FALSE(P().BusyFlag);
  EXPECT_EQ(P().CarryOver.RouteModelSpatial, 1);
  EXPECT_FALSE(DP().CfgTxtPom.Filtered());
  // The ten rows are the 3 + 2 + 1 + 4 texts of project 1. The category filter used for counting
  // is gone, while the text row of project 2 stays out.
  EXPECT_EQ(DP().CfgTxtPom.RecordCount(), 10);

  // While busy it does nothing.
  calls.clear();
  // A text that no count could produce, so finding it unchanged proves that the call returned
  // early.
  ui.SetText(ctl::FormMain.LiczbaProjekty, "?");
  P().BusyFlag = true;
  DP().RefreshProjectSummary();
  EXPECT_TRUE(calls.empty());
  EXPECT_EQ(ui.Text(ctl::FormMain.LiczbaProjekty), "?");
  // The flag belongs to whoever raised it, so the skipped call must not clear it.
  EXPECT_TRUE(P().BusyFlag);
  P().BusyFlag = false;

  // No project: the program's title and empty counters.
  DM().ResetWorkDatabase();
  // Only the listener's list is emptied; the labels still hold earlier values, so the blanks and
  // zeros below must be written by the call.
  calls.clear();
  DP().RefreshProjectSummary();
  EXPECT_TRUE(calls.empty());
  EXPECT_EQ(ui.Text(ctl::FormMain.Caption), P().ProgramTitle);
  EXPECT_EQ(ui.Text(ctl::FormMain.LiczbaProjekty), "0");
  EXPECT_EQ(ui.Text(ctl::FormMain.LiczbaProfili), "0");
  for (ui::ControlId label : {ctl::FormMain.LpCfgSl, ctl::FormMain.LpCfgUT, ctl::FormMain.LpCfgUS, ctl::FormMain.LpCfgOdc})
    EXPECT_EQ(ui.Text(label), "") << label.Name;
  for (ui::ControlId combo : {ctl::FormMain.CmBoxConfig, ctl::FormMain.CmBoxSpadek, ctl::FormMain.CmBoxSiec,
                              ctl::FormMain.CmBoxObliczenia})
    EXPECT_EQ(ui.ItemIndex(combo), -1) << combo.Name;
  EXPECT_FALSE(P().BusyFlag);
}

}  // namespace
