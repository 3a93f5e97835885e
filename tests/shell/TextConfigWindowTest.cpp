// The descriptions, dictionary and default-set window without a screen: what each tab shows, the
// grid mode of default-set mode and direction, the project's dictionary switches read from and
// stored into its Wersja, the transfers between the project's rows and a set in both directions,
// row by row and as a whole, with every answer to the replace question, the library buttons'
// added row, the grid keys, and the recalculation when the window is left.
#include "shell/TextConfigWindow.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "../data/DataModulesFixture.h"
#include "data/ControlNames.h"
#include "data/NumberText.h"
#include "data/MainCursorSet.h"
#include "data/Program.h"
#include "data/RowFields.h"
#include "data/SettingsModules.h"
#include "platform/tables/Cursor.h"
#include "platform/tables/Errors.h"
#include "sheets/ObjectTypePickers.h"

namespace {

using shell::TDictionaryOptions;
using shell::TDictionaryTicks;
using shell::TFormTxt;
using tables::Cursor;
using tables::Value;
using ui::BoxExit;
using ui::ShellCall;
namespace field = data::field;

// ---------------------------------------------------------------- the rules

TEST(TextConfigRules, EachTabShowsItsCategoryTablesAndControls) {
  // One row holds what a single tab must show. The tab index, the category and the table numbers
  // are separate columns because they do not run in step: tab 3 has category 4 and the tables
  // Config25 and Config35.
  struct Case {
    int tab;
    const char* caption;
    int category;
    const char* filter;
    const char* sets;
    const char* rows;
    shell::TextGrid grid;
    bool editPanel;
    // One flag for each library button. The dictionary's tab offers all three, tabs 1 to 3 offer
    // one each in the order of the flags, and the pipe and well tabs offer none.
    std::array<bool, 3> library;
    const char* heading;
    bool sizeLabels;
  };
  using G = shell::TextGrid;
  const Case cases[] = {
      {0, "SŁOWNIK", 0, "(N1 = 0)", "Config2.DB", "Config3.DB", G::Dictionary, true, {true, true, true}, "", false},
      {1, "UZBROJENIE", 1, "(N1 = 1)", "Config21.db", "Config31.db", G::Objects, true, {true, false, false}, "", false},
      {2, "ARMATURA", 2, "(N1 = 2)", "Config22.db", "Config32.db", G::Objects, true, {false, true, false}, "", false},
      // ELEMENTY is the fourth tab with category 4, ODCINKI the fifth with category 3.
      {3, "ELEMENTY", 4, "(N1 = 4)", "Config25.db", "Config35.db", G::Objects, true, {false, false, true}, "", false},
      {4, "ODCINKI", 3, "(N1 = 3)", "Config23.db", "Config33.db", G::Pipes, false, {false, false, false},
       "KATALOG ODCINKÓW", true},
      {5, "STUDNIE", 5, "(N1 = 5)", "Config26.db", "Config36.db", G::Wells, false, {false, false, false},
       "KATALOG STUDNI", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.caption);
    const shell::TTextTabLayout& t = shell::TextTabLayout(c.tab);
    // The layout's texts are plain C strings, so they are compared by content; a comparison with
    // EXPECT_EQ would look at the addresses.
    EXPECT_STREQ(t.Caption, c.caption);
    EXPECT_EQ(t.Category, c.category);
    EXPECT_STREQ(t.Filter, c.filter);
    EXPECT_STREQ(t.SetTable, c.sets);
    EXPECT_STREQ(t.RowTable, c.rows);
    EXPECT_EQ(t.Grid, c.grid);
    EXPECT_EQ(t.EditPanel, c.editPanel);
    EXPECT_EQ(t.LibraryButtons, c.library);
    EXPECT_STREQ(t.Heading, c.heading);
    EXPECT_EQ(t.SizeLabels, c.sizeLabels);
  }
  EXPECT_STREQ(shell::TextTabLayout(2).Titles[1], "Rz. górna");
  EXPECT_STREQ(shell::TextTabLayout(3).Titles[2], "Długość");
  // The numbers just outside the range 0 to 5, on either side, fall back to the dictionary's tab,
  // so a wrong remembered tab still gives a usable layout.
  EXPECT_STREQ(shell::TextTabLayout(-1).Caption, "SŁOWNIK");
  EXPECT_STREQ(shell::TextTabLayout(6).Caption, "SŁOWNIK");
}

// A mode is compared as a whole: whether the set's rows are shown, the grid's colour and whether
// it is read-only. While default-set mode is off the direction makes no difference, which is why
// the first two rows expect the same mode.
TEST(TextConfigRules, GridModeFollowsDefaultSetsAndDirection) {
  struct Case {
    bool sets;
    int direction;
    shell::TTextGridMode mode;
  };
  const Case cases[] = {
      {false, shell::kFromSetToProject, {false, shell::kWhite, false}},
      {false, shell::kFromProjectToSet, {false, shell::kWhite, false}},
      {true, shell::kFromSetToProject, {true, shell::kSilver, false}},
      // The project as the source of a transfer is shown, not edited.
      {true, shell::kFromProjectToSet, {false, shell::kInfoBk, true}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(shell::TextGridMode(c.sets, c.direction), c.mode) << c.sets << " " << c.direction;
}

// Wersja is a word of bits: 1 is the dictionary itself, 2 the method, 4 basic, 8 second, 16 extra
// and 32 advanced. The value 1 + 2 + 32 = 35 therefore reads as on, advanced, method 1, with the
// caption that puts the translation first.
TEST(TextConfigRules, DictionarySwitchesAreReadFromWersja) {
  struct Case {
    int32_t wersja;
    bool on, advanced, detail;
    int method;
    bool basic, second, extra;
    const char* group;
    const char* descriptions;
  };
  const char* on = "Zastąpienie nazw wewnętrznych i skrótów";
  const char* meaning = "Dwuwierszowo: znaczenie/tłumaczenie";
  const char* translation = "Dwuwierszowo: tłumaczenie/znaczenie";
  // The detail switches follow bit 32, while the extra switch follows bit 16 alone: 17 gives extra
  // without any detail shown. The value 62 is every one of these bits except bit 0, and it must
  // read exactly like 0.
  const Case cases[] = {
      {0, false, false, false, 0, false, false, false, "Słownik wyłączony", ""},
      // Bits above bit 0 mean nothing while the dictionary is off.
      {62, false, false, false, 0, false, false, false, "Słownik wyłączony", ""},
      {1, true, false, false, 0, false, false, false, on, meaning},
      {1 + 16, true, false, false, 0, false, false, true, on, meaning},
      {1 + 32, true, true, true, 0, false, false, false, on, meaning},
      {1 + 2 + 32, true, true, true, 1, false, false, false, on, translation},
      {1 + 4 + 8 + 16 + 32, true, true, true, 0, true, true, true, on, meaning},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.wersja);
    const TDictionaryOptions o = shell::DictionaryOptionsOf(c.wersja);
    EXPECT_EQ(o.On, c.on);
    EXPECT_EQ(o.GroupCaption, c.group);
    EXPECT_EQ(o.AdvancedShown, c.on);
    EXPECT_EQ(o.Advanced, c.advanced);
    EXPECT_EQ(o.DetailShown, c.detail);
    EXPECT_EQ(o.DetailEnabled, c.detail);
    EXPECT_EQ(o.Method, c.method);
    EXPECT_EQ(o.Basic, c.basic);
    EXPECT_EQ(o.Second, c.second);
    EXPECT_EQ(o.Extra, c.extra);
    EXPECT_EQ(o.DescriptionsCaption, c.descriptions);
  }
}

// This is the way back from the ticks to the word. The ticks stand in the order on, method, basic,
// second, extra, advanced, so {true, 1, false, false, false, true} gives 1 + 2 + 32 = 35.
TEST(TextConfigRules, ClickStoresTheWholeWordOrOnlyBitZero) {
  struct Case {
    const char* what;
    TDictionaryTicks ticks;
    // Tells whether the extra switch was the one clicked. Without advanced this decides the
    // result: a ticked extra is stored as 16 when it was clicked itself, and is dropped when
    // another switch was clicked, which leaves 1.
    bool extraClick;
    int32_t wersja;
  };
  const Case cases[] = {
      {"advanced, every switch", {true, 1, true, true, true, true}, false, 1 + 2 + 4 + 8 + 16 + 32},
      {"advanced, extra clicked", {true, 0, false, false, true, true}, true, 1 + 16 + 32},
      {"advanced, translation only", {true, 1, false, false, false, true}, false, 1 + 2 + 32},
      // Turning "Słownik zaawansowany" off keeps only bit 0.
      {"advanced turned off", {true, 1, true, true, true, false}, false, 1},
      {"extra clicked without advanced", {true, 0, false, false, true, false}, true, 1 + 16},
      {"extra unticked without advanced", {true, 0, false, false, false, false}, true, 1},
      {"off", {false, 0, false, false, false, false}, false, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(shell::WersjaOfTicks(c.ticks, c.extraClick), c.wersja) << c.what;
}

// ---------------------------------------------------------------- the window over the tables

constexpr const char* kSet = "+Ogólny";
constexpr const char* kProjectId = "P1";

// Runs the real window over the fixture's tables with a recorded shell in place of a screen. The
// tests act through the form's handlers, then read the stored tables with cursors of their own and
// the recorded shell calls, so they check what was saved and asked and not just what the form
// remembers.
class TextConfigWindowTest : public datatest::DataModulesFixture {
 protected:
  void SetUp() override {
    DataModulesFixture::SetUp();
    AddFixtureProjects();
    SelectMain(1, 1, 0, 0);
    LocateAux(1, 1, 0, 0);
    // The utilities' set: "ID1" also in the project (its tab holds ID1 and ID2), "ID9" not.
    FillSet("Config21.db", "Config31.db", 1, {{"ID1", "zestaw-ID1"}, {"ID9", "zestaw-ID9"}});
    FillSet("Config2.DB", "Config3.DB", 0, {{"KAN", "kanał"}});
    // The form is made after the projects are selected and the sets are filled. Its links point at
    // the fixture's own members, so a test can set the remembered tab or help sheet before the
    // window opens and read it back afterwards.
    form = std::make_unique<TFormTxt>(P());
    form->Links.HelpSheet = &helpSheet;
    form->Links.DescriptionsWindowTab = &windowTab;
    form->Links.ActiveGroup = &activeGroup;
    form->Links.PreviousGroup = &previousGroup;
    form->Links.FocusGrid = [this] { ++focused; };
  }
  void TearDown() override {
    // The form goes first, while the tables and the linked members still exist. Left to the
    // destructor it would outlive the integers its links point at, because members are destroyed
    // in reverse order of declaration.
    form.reset();
    DataModulesFixture::TearDown();
  }

  // A set table pair holding one set with these rows (ID, Opis1) of the category.
  void FillSet(const char* setTable, const char* rowTable, int category,
               const std::vector<std::pair<std::string, std::string>>& rows) {
    // The guard lasts to the end of the method, so both tables are emptied and filled under it.
    datatest::Busy busy(P());
    Cursor sets("fxSets"), setRows("fxSetRows");
    sets.SetTable(P().ConfigDb(), setTable);
    setRows.SetTable(P().ConfigDb(), rowTable);
    sets.Open();
    setRows.Open();
    setRows.EmptyTable();
    sets.EmptyTable();
    // The set's own record is written even when the list of rows is empty. FillSet with {}
    // therefore gives an existing set without rows, not a missing set.
    sets.AppendRecord({std::string(kSet)});
    for (const auto& [id, opis1] : rows) {
      setRows.Append();
      setRows.FieldByName("NrZest").SetString(kSet);
      // N1 is the column the tab's filter tests, for example (N1 = 1) for UZBROJENIE; a row with
      // another category would not show on that tab. N9 holds the ID and N39 the first
      // description, the two values SetRows reads back.
      setRows.FieldByName("N1").SetInteger(category);
      setRows.FieldByName("N2").SetInteger(LetterIndex(id));
      setRows.FieldByName("N9").SetString(id);
      setRows.FieldByName("N27").SetString("1.5");
      setRows.FieldByName("N39").SetString(opis1);
      setRows.Post();
    }
  }

  // The window opened on a tab, in default-set mode with a direction and a scope.
  void Open(int tab) {
    // The tab is written before FormShow because the window takes its first tab from this linked
    // value.
    windowTab = tab;
    form->FormShow();
  }
  // Puts the window into a known state before a transfer. It has to be called again before each
  // further transfer, since a transfer can leave default-set mode or turn the direction round by
  // itself.
  void DefaultSets(int direction, int scope) {
    form->CBZestawClick(true);
    form->RGStronaClick(direction);
    form->Scope = scope;
  }

  // The project's stored rows of a category as "ID:Opis1", sorted.
  std::vector<std::string> ProjectRows(int category) {
    // A separate cursor reads the table itself, so an edit that the window has not posted yet does
    // not appear here. Rows of other projects and other categories are skipped.
    Cursor c("fxProbe");
    c.SetTable(P().WorkDb(), "Baza12.db");
    c.Open();
    std::vector<std::string> out;
    for (c.First(); !c.Eof(); c.Next())
      if (c.Fields(field::Projekt).AsInteger() == 1 && c.Fields(field::Kolektor).AsInteger() == category)
        out.push_back(c.Fields(field::ID).AsString() + ":" + c.Fields(field::Opis1).AsString());
    // Sorting makes the result independent of the order in which the rows were added, so the
    // expected lists can be written by ID.
    std::sort(out.begin(), out.end());
    return out;
  }
  // Gives the Stat of the first matching row, which names the set a row was copied from. A missing
  // row gives "?", so it cannot be taken for a project's own row, whose Stat is empty.
  std::string ProjectStat(const std::string& id, int category) {
    Cursor c("fxProbe");
    c.SetTable(P().WorkDb(), "Baza12.db");
    c.Open();
    for (c.First(); !c.Eof(); c.Next())
      if (c.Fields(field::Projekt).AsInteger() == 1 && c.Fields(field::Kolektor).AsInteger() == category &&
          c.Fields(field::ID).AsString() == id)
        return c.Fields(field::Stat).AsString();
    return "?";
  }
  // The set's stored rows as "ID:Opis1", sorted.
  std::vector<std::string> SetRows(const char* rowTable) {
    Cursor c("fxProbe");
    c.SetTable(P().ConfigDb(), rowTable);
    c.Open();
    std::vector<std::string> out;
    for (c.First(); !c.Eof(); c.Next())
      if (c.FieldByName("NrZest").AsString() == kSet)
        out.push_back(c.FieldByName("N9").AsString() + ":" + c.FieldByName("N39").AsString());
    std::sort(out.begin(), out.end());
    return out;
  }
  int32_t StoredWersja() {
    Cursor c("fxProbe");
    c.SetTable(P().WorkDb(), "Baza1.db");
    c.Open();
    // A project row that is not found gives -1, which no test expects, so a missing row cannot
    // pass for a dictionary that is switched off with 0.
    return c.FindKey({int64_t(1)}) ? c.Fields(field::Wersja).AsInteger() : -1;
  }
  // The recalculations run, by the wait notices they show.
  int Recalculations() { return Notices("Przebieg profilu nr"); }
  // A catalogue run shows profile notices too, so one run raises both counts. The number of
  // profile notices is not fixed by the tests, which is why they ask whether Recalculations is
  // above zero, while catalogue runs are counted exactly.
  int CatalogueRuns() { return Notices("Zmiana kart katalogowych"); }
  int Notices(const std::string& start) {
    int n = 0;
    for (const ShellCall& c : shell.Calls())
      if (c.kind == ShellCall::Kind::ShowWaitNotice && c.line2.rfind(start, 0) == 0) ++n;
    return n;
  }
  std::vector<std::string> Questions() {
    std::vector<std::string> out;
    for (const ShellCall& c : shell.Calls())
      if (c.kind == ShellCall::Kind::AskYesNo) out.push_back(c.line1 + "|" + c.line2);
    return out;
  }

  std::unique_ptr<TFormTxt> form;
  int helpSheet = 1, windowTab = 0, activeGroup = 1, previousGroup = 1, focused = 0;
};

TEST_F(TextConfigWindowTest, ShowingOpensTheRememberedTabOverTheProjectsRows) {
  Open(1);
  EXPECT_EQ(form->Tab(), 1);
  EXPECT_EQ(helpSheet, 32);
  EXPECT_FALSE(form->DefaultSets());
  // With default-set mode off the direction passed here has no influence, so 0 stands for either
  // one.
  EXPECT_EQ(form->Mode, shell::TextGridMode(false, 0));
  EXPECT_EQ(&form->Shown(), &P().DM->CfgTxt);
  EXPECT_EQ(form->Caption, "Konfiguracja opisów i wartości domyślnych,   Projekt: 1  P1");
  EXPECT_EQ(P().Controls.Text(ctl::FormTxt.LabelInfo), "Projekt nr: 1   P1");
  EXPECT_EQ(Tags(P().DM->CfgTxt), (std::vector<std::string>{"txt1-1-1", "txt1-1-2"}));
  // The set cursors stand on the tab's tables.
  EXPECT_TRUE(P().DMT->Dane.Active());
  EXPECT_EQ(P().DMT->Zestaw.FieldByName("NrZest").AsString(), kSet);

  // The fourth index is the pipes' tab, whose category is 3, so the tags read txt1-3-n. The help
  // sheet moves with the tab: 32 for tab 1, 35 for tab 4.
  form->TabChange(4);
  EXPECT_EQ(helpSheet, 35);
  EXPECT_EQ(Tags(P().DM->CfgTxt), (std::vector<std::string>{"txt1-3-1", "txt1-3-2", "txt1-3-3", "txt1-3-4"}));
  // Closing writes the current tab back through the link for the next opening, closes the set's
  // cursor and clears the mark that the window exists.
  form->FormClose();
  EXPECT_EQ(windowTab, 4);
  EXPECT_FALSE(P().DMT->Dane.Active());
  EXPECT_FALSE(P().Controls.Checked(ctl::FormTxt.exists));
}

TEST_F(TextConfigWindowTest, TheWellsHelpSheetOpensDefaultSetModeOnceOnly) {
  // Sheet 36 is set before the window opens, and that is what turns default-set mode on at the
  // start. Leaving the wells' tab turns it off, and coming back to that tab by a tab change does
  // not turn it on again.
  helpSheet = 36;
  Open(5);
  EXPECT_TRUE(form->DefaultSets());
  EXPECT_EQ(form->Caption, shell::kDefaultSetsTitle);
  EXPECT_TRUE(form->Mode.SetRows);
  EXPECT_EQ(&form->Shown(), &P().DMT->Dane);
  // The grid is 382 high in default-set mode and 298 outside it, so the height has to follow the
  // mode when the tab change ends it.
  EXPECT_EQ(form->DictionaryGridHeight, 382);
  form->TabChange(1);
  EXPECT_FALSE(form->DefaultSets());
  EXPECT_EQ(form->DictionaryGridHeight, 298);
  form->TabChange(5);
  EXPECT_FALSE(form->DefaultSets());
}

TEST_F(TextConfigWindowTest, DefaultSetModeNamesBothSides) {
  Open(1);
  DefaultSets(shell::kFromSetToProject, shell::kScopeRow);
  EXPECT_EQ(form->Caption, shell::kDefaultSetsTitle);
  EXPECT_EQ(P().Controls.Text(ctl::FormTxt.LabelInfo), "Zestaw: +Ogólny");
  // These two labels name the receiving side. Turning the direction round swaps them from the
  // project to the set, and the grid then shows the project's rows as a read-only source.
  EXPECT_EQ(P().Controls.Text(ctl::FormTxt.LabelOdb), "Projekt: ");
  EXPECT_EQ(P().Controls.Text(ctl::FormTxt.LabelOdbiorca), kProjectId);
  form->RGStronaClick(shell::kFromProjectToSet);
  EXPECT_TRUE(form->Mode.ReadOnly);
  EXPECT_EQ(&form->Shown(), &P().DM->CfgTxt);
  EXPECT_EQ(P().Controls.Text(ctl::FormTxt.LabelOdb), "Zestaw: ");
  EXPECT_EQ(P().Controls.Text(ctl::FormTxt.LabelOdbiorca), kSet);
}

// ---- transfers: direction x scope x answer

enum class Answer { Yes, No, Closed };

// One transfer and everything it may leave behind. Both tables are expected in full, so a row
// written to the wrong side fails the case as well.
struct TransferCase {
  const char* what;
  bool replace;  // "Zastąp", else "Dodaj "
  int direction;
  int scope;
  // Closing the box is a case of its own, though it must end like "Nie": nothing is replaced
  // without a clear "Tak".
  Answer answer;
  std::vector<std::string> project;  // tab UZBROJENIE's rows afterwards
  std::vector<std::string> set;      // the set's rows afterwards
  int questions;
  bool recalculated;
};

// GoogleTest finds this function by the type of its argument and prints the case's description
// with a failure instead of the raw bytes of the struct.
void PrintTo(const TransferCase& c, std::ostream* os) { *os << c.what; }

class TextConfigTransfer : public TextConfigWindowTest, public ::testing::WithParamInterface<TransferCase> {};

const std::vector<std::string> kProjectBefore{"ID1:txt1-1-1", "ID2:txt1-1-2"};
// ID1 stands on both sides with different texts, so the text shows whose version survived. ID2
// belongs to the project alone and ID9 to the set alone, so they show whether rows were added or
// removed.
const std::vector<std::string> kSetBefore{"ID1:zestaw-ID1", "ID9:zestaw-ID9"};

TEST_P(TextConfigTransfer, StoresWhatTheAnswerAllows) {
  const TransferCase& c = GetParam();
  Open(1);
  DefaultSets(c.direction, c.scope);
  // Opening the window and switching modes may record calls too; clearing them here makes the
  // counts below cover the transfer alone.
  shell.ClearCalls();
  // The answer has to be queued before the click, because the question is asked and answered while
  // the click runs. Button1 is "Tak" and Button2 is "Nie".
  shell.QueueExit(c.answer == Answer::Yes ? BoxExit::Button1 : c.answer == Answer::No ? BoxExit::Button2 : BoxExit::Closed);
  if (c.replace) form->ReplaceClick();
  else form->AddClick();

  EXPECT_EQ(ProjectRows(1), c.project);
  EXPECT_EQ(SetRows("Config31.db"), c.set);
  EXPECT_EQ(static_cast<int>(Questions().size()), c.questions);
  EXPECT_EQ(CatalogueRuns(), c.recalculated ? 1 : 0);
  // The dictionary's rows and switch are untouched by a catalogue's transfer.
  EXPECT_EQ(ProjectRows(0).size(), 3u);
  EXPECT_EQ(StoredWersja(), 0);
  EXPECT_FALSE(P().BusyFlag);
  // Whatever the answer, the transfer ends by giving the focus back to the grid once.
  EXPECT_EQ(focused, 1);
}

// The names tell what was copied onto what. Adding the whole set with "Tak" turns ID1:txt1-1-1
// into ID1:zestaw-ID1, leaves ID2 and adds ID9. With "Nie" ID1 keeps its own text, but ID9 is
// still added because it meets no row of the same ID.
const std::vector<std::string> kCopiedRow{"ID1:zestaw-ID1", "ID2:txt1-1-2"};
const std::vector<std::string> kCopiedAll{"ID1:zestaw-ID1", "ID2:txt1-1-2", "ID9:zestaw-ID9"};
const std::vector<std::string> kAllButId1{"ID1:txt1-1-1", "ID2:txt1-1-2", "ID9:zestaw-ID9"};
const std::vector<std::string> kSetFromRow{"ID1:txt1-1-1", "ID9:zestaw-ID9"};
const std::vector<std::string> kSetFromAll{"ID1:txt1-1-1", "ID2:txt1-1-2", "ID9:zestaw-ID9"};
const std::vector<std::string> kSetAllButId1{"ID1:zestaw-ID1", "ID2:txt1-1-2", "ID9:zestaw-ID9"};

constexpr int kToProject = shell::kFromSetToProject, kToSet = shell::kFromProjectToSet;
constexpr int kRow = shell::kScopeRow, kAll = shell::kScopeAll;

// The last column follows the project's rows and not the answer. "Nie" for a single row changes
// nothing and computes nothing, while "Nie" for the whole set still stores ID9 and so needs a run.
// Replacing leaves no mixture: the project ends with ID1 and ID9 from the set, and its ID2 is
// gone.
INSTANTIATE_TEST_SUITE_P(
    , TextConfigTransfer,
    ::testing::Values(
        // "Dodaj " from the set: the row (ID1, in the project too) or every row; only ID1 asks.
        TransferCase{"add row to project, Tak", false, kToProject, kRow, Answer::Yes, kCopiedRow, kSetBefore, 1, true},
        TransferCase{"add row to project, Nie", false, kToProject, kRow, Answer::No, kProjectBefore, kSetBefore, 1, false},
        TransferCase{"add row to project, closed", false, kToProject, kRow, Answer::Closed, kProjectBefore, kSetBefore, 1,
                     false},
        TransferCase{"add all to project, Tak", false, kToProject, kAll, Answer::Yes, kCopiedAll, kSetBefore, 1, true},
        TransferCase{"add all to project, Nie", false, kToProject, kAll, Answer::No, kAllButId1, kSetBefore, 1, true},
        TransferCase{"add all to project, closed", false, kToProject, kAll, Answer::Closed, kAllButId1, kSetBefore, 1,
                     true},
        // "Dodaj " from the project: never a recalculation.
        TransferCase{"add row to set, Tak", false, kToSet, kRow, Answer::Yes, kProjectBefore, kSetFromRow, 1, false},
        TransferCase{"add row to set, Nie", false, kToSet, kRow, Answer::No, kProjectBefore, kSetBefore, 1, false},
        TransferCase{"add row to set, closed", false, kToSet, kRow, Answer::Closed, kProjectBefore, kSetBefore, 1, false},
        TransferCase{"add all to set, Tak", false, kToSet, kAll, Answer::Yes, kProjectBefore, kSetFromAll, 1, false},
        TransferCase{"add all to set, Nie", false, kToSet, kAll, Answer::No, kProjectBefore, kSetAllButId1, 1, false},
        TransferCase{"add all to set, closed", false, kToSet, kAll, Answer::Closed, kProjectBefore, kSetAllButId1, 1,
                     false},
        // "Zastąp" asks once for the whole; the scope does not matter. Only "Tak" changes anything,
        // and only then does the project's catalogue get computed again.
        TransferCase{"replace project, Tak", true, kToProject, kRow, Answer::Yes, kSetBefore, kSetBefore, 1, true},
        TransferCase{"replace project, Nie", true, kToProject, kAll, Answer::No, kProjectBefore, kSetBefore, 1, false},
        TransferCase{"replace project, closed", true, kToProject, kRow, Answer::Closed, kProjectBefore, kSetBefore, 1,
                     false},
        TransferCase{"replace set, Tak", true, kToSet, kAll, Answer::Yes, kProjectBefore, kProjectBefore, 1, false},
        TransferCase{"replace set, Nie", true, kToSet, kRow, Answer::No, kProjectBefore, kSetBefore, 1, false},
        TransferCase{"replace set, closed", true, kToSet, kAll, Answer::Closed, kProjectBefore, kSetBefore, 1, false}));

TEST_F(TextConfigWindowTest, CopiedRowsNameTheirSetAndTheQuestionNamesBothSides) {
  Open(1);
  DefaultSets(kToProject, kAll);
  shell.QueueExit(BoxExit::Button1);
  form->AddClick();
  // A copied row carries the name of its set in Stat, while ID2, which the transfer did not touch,
  // keeps an empty one. There is one question although two rows were copied, since ID9 was not in
  // the project.
  EXPECT_EQ(ProjectStat("ID9", 1), kSet);
  EXPECT_EQ(ProjectStat("ID2", 1), "");
  EXPECT_EQ(Questions(), (std::vector<std::string>{"Czy słowo  ID1  ma zastąpić|słowo już przypisane do projektu:  P1"}));
  // After the whole set the window shows the project's rows again.
  EXPECT_FALSE(form->DefaultSets());
  EXPECT_EQ(&form->Shown(), &P().DM->CfgTxt);

  shell.ClearCalls();
  // Adding the whole set has left default-set mode, so it is switched on again before the second
  // transfer.
  DefaultSets(kToSet, kRow);
  shell.QueueExit(BoxExit::Button2);
  // The answer is "Nie", so no row is replaced, yet the window still turns to the set's side: the
  // view afterwards depends on the direction of the command and not on the answer.
  form->ReplaceClick();
  EXPECT_EQ(Questions(), (std::vector<std::string>{"Czy zestaw z projektu  1  ma zastąpić|wartości zapisane w zestawie:  +Ogólny"}));
  // After a replace towards the set the set's rows are shown.
  EXPECT_TRUE(form->DefaultSets());
  EXPECT_EQ(form->Direction(), kToProject);
  EXPECT_EQ(&form->Shown(), &P().DMT->Dane);
}

TEST_F(TextConfigWindowTest, RowByRowWalksDownTheSetAndStopsAtItsEnd) {
  Open(1);
  DefaultSets(kToProject, kRow);
  // The last row chosen as the grid moves to it (Last would stand past it, as at the end).
  P().DMT->Dane.First();
  P().DMT->Dane.Next();  // ID9
  // ID9 is not in the project, so it is stored without a question. The copy then moves the set's
  // cursor one row down, which is past the last row here.
  form->AddClick();
  EXPECT_EQ(ProjectRows(1), kAllButId1);
  EXPECT_EQ(CatalogueRuns(), 1);
  // The set stands at its end: the next click copies nothing and computes nothing.
  form->AddClick();
  EXPECT_EQ(ProjectRows(1), kAllButId1);
  // The recorded calls are not cleared between the two clicks, so a count that stays at 1 shows
  // that the second click started no run.
  EXPECT_EQ(CatalogueRuns(), 1);
  EXPECT_TRUE(Questions().empty());
}

TEST_F(TextConfigWindowTest, TransferToAMissingSetIsRefused) {
  FillSet("Config21.db", "Config31.db", 1, {});
  {
    Cursor sets("fxSets");
    sets.SetTable(P().ConfigDb(), "Config21.db");
    sets.Open();
    // FillSet has left the record of an empty set, so the table of sets is emptied as well; the
    // set itself must be missing for the refusal. The block closes this cursor before the window
    // opens the same table.
    sets.EmptyTable();
  }
  Open(1);
  for (bool replace : {false, true}) {
    shell.ClearCalls();
    DefaultSets(kToSet, kAll);
    if (replace) form->ReplaceClick();
    else form->AddClick();
    // Exactly one call means the refusal comes before any question to the user. This is an ASSERT
    // because the next line reads the first element.
    ASSERT_EQ(shell.Calls().size(), 1u) << replace;
    const ShellCall& box = shell.Calls()[0];
    EXPECT_EQ(box.kind, ShellCall::Kind::MessageBox);
    EXPECT_EQ(box.caption, "Polecenie wydane w nieodpowiedni sposób!");
    EXPECT_EQ(box.line2, "Brak zestawu po stronie odbiorczej.");
    EXPECT_FALSE(box.logged);
  }
}

// "Zastąp" on the dictionary's tab: only "Tak" switches the dictionary on and computes the
// profiles again; a catalogue's transfer never switches it on.
TEST_F(TextConfigWindowTest, OnlyARealDictionaryTransferSwitchesTheDictionaryOn) {
  Open(0);
  DefaultSets(kToProject, kAll);
  shell.QueueExit(BoxExit::Button2);
  form->ReplaceClick();
  // The recorded calls are not cleared in this test, so the zeros after "Nie" and after closing
  // the box cover everything since the window was opened.
  EXPECT_EQ(StoredWersja(), 0);
  EXPECT_EQ(Recalculations(), 0);
  EXPECT_EQ(ProjectRows(0).size(), 3u);

  DefaultSets(kToProject, kAll);
  shell.QueueExit(BoxExit::Closed);
  form->ReplaceClick();
  EXPECT_EQ(StoredWersja(), 0);
  EXPECT_EQ(Recalculations(), 0);

  DefaultSets(kToProject, kAll);
  shell.QueueExit(BoxExit::Button1);
  form->ReplaceClick();
  // The project's three entries are replaced by the set's single one, and Wersja goes from 0 to 1,
  // which is bit 0 without any of the detail switches.
  EXPECT_EQ(ProjectRows(0), (std::vector<std::string>{"KAN:kanał"}));
  EXPECT_EQ(StoredWersja(), 1);
  EXPECT_GT(Recalculations(), 0);
  EXPECT_TRUE(form->Options.On);
  // The other tabs keep their rows.
  EXPECT_EQ(ProjectRows(1), kProjectBefore);
}

// ---- the library buttons

TEST_F(TextConfigWindowTest, ADismissedPickerLeavesNoRowAndAPickIsStored) {
  Open(1);
  Cursor& texts = P().DM->CfgTxt;
  int pickerCalls = 0;
  bool pick = false;
  // Stands in for the picker's popup. It captures pick by reference, so the same function
  // dismisses the first time and chooses the second time; its result tells the window whether
  // something was chosen.
  form->Links.PopupPicker = [&](sheets::TypeFamily family) {
    ++pickerCalls;
    EXPECT_EQ(family, sheets::TypeFamily::Utility);
    EXPECT_EQ(sheets::Pickers().PickerContext, "Slownik");
    if (!pick) return false;
    sheets::ChooseUtilityType(10, 0);  // "Chodnik"
    return true;
  };
  form->LibraryClick(sheets::TypeFamily::Utility);
  EXPECT_EQ(pickerCalls, 1);
  // Browse state and two records show that the row added for the picker is withdrawn and not left
  // waiting for a later post.
  EXPECT_EQ(texts.State(), tables::DataSetState::Browse);
  EXPECT_EQ(texts.RecordCount(), 2);
  EXPECT_EQ(ProjectRows(1), kProjectBefore);

  pick = true;
  form->LibraryClick(sheets::TypeFamily::Utility);
  EXPECT_EQ(texts.State(), tables::DataSetState::Browse);
  EXPECT_EQ(ProjectRows(1).size(), 3u);
  EXPECT_NE(std::find(ProjectRows(1).begin(), ProjectRows(1).end(), "Chodnik:"), ProjectRows(1).end());
  // The pick marks the utility texts as changed. Nothing is computed yet; FormDeactivate reads
  // this mark when the window is left.
  EXPECT_EQ(P().ObjectTextsChanged, 1);

  // "zastąp": the current row's ID is replaced, no row added.
  texts.First();
  // Replacing holds for one pick: afterwards the mode is back to adding, so the next library click
  // would add a row again.
  form->PickMode = shell::kPickReplace;
  form->LibraryClick(sheets::TypeFamily::Utility);
  EXPECT_EQ(form->PickMode, shell::kPickAdd);
  EXPECT_EQ(ProjectRows(1).size(), 3u);
  EXPECT_EQ(texts.Fields(field::ID).AsString(), "Chodnik");
}

TEST_F(TextConfigWindowTest, ADismissedPickerLeavesNoRowInTheSet) {
  Open(1);
  // In default-set mode towards the project the grid shows the set, so the button works on the
  // set's cursor and the withdrawn row has to disappear from there.
  DefaultSets(kToProject, kRow);
  form->Links.PopupPicker = [](sheets::TypeFamily) { return false; };
  form->LibraryClick(sheets::TypeFamily::Utility);
  EXPECT_EQ(P().DMT->Dane.State(), tables::DataSetState::Browse);
  EXPECT_EQ(SetRows("Config31.db"), kSetBefore);
}

// ---- the dictionary switches

// The project summary shown again (another project chosen, a file read): the switches follow the
// project's row while the window shows its tabs; closed, it leaves them as they were.
TEST_F(TextConfigWindowTest, SwitchesFollowTheProjectWhenItsSummaryIsShown) {
  Open(0);
  const struct {
    const char* what;
    bool open;
    int32_t stored;
    bool on;
  } cases[] = {
      {"shown, the dictionary on", true, 1, true},
      {"shown, the dictionary off", true, 0, false},
      {"closed, left as it was", false, 1, false},
  };
  Cursor& project = P().DM->Projekty;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // The closed case must stay last, because the window is not opened again. It stores 1 and
    // expects the switches to remain off, as the case before left them.
    if (!c.open) form->FormClose();
    {
      // The guard covers the edit and ends with this block, so the refresh below runs with the
      // program no longer busy.
      datatest::Busy busy(P());
      project.Edit();
      project.Fields(field::Wersja).SetInteger(c.stored);
      project.Post();
    }
    P().DP->RefreshProjectSummary();
    EXPECT_EQ(form->Options.On, c.on);
    EXPECT_FALSE(P().BusyFlag);
  }
}


TEST_F(TextConfigWindowTest, SwitchesAreStoredInTheProjectRow) {
  Open(0);
  form->EnableProjectDictionary();
  EXPECT_EQ(StoredWersja(), 1);
  EXPECT_TRUE(form->Options.On);
  EXPECT_FALSE(form->Options.DetailShown);

  // The cases run on the same project row, each starting from the word the one before it stored.
  // Only the case with the extra switch clicked starts a recalculation; the others store the word
  // and leave the profiles alone.
  struct Case {
    TDictionaryTicks ticks;
    bool extra;
    int32_t stored;
    int recalculations;
  };
  const Case cases[] = {
      {{true, 0, false, false, false, true}, false, 1 + 32, 0},
      {{true, 1, true, false, false, true}, false, 1 + 2 + 4 + 32, 0},
      {{true, 1, true, false, true, true}, true, 1 + 2 + 4 + 16 + 32, 1},
      {{true, 1, true, false, true, false}, false, 1, 0},
  };
  for (const Case& c : cases) {
    shell.ClearCalls();
    form->OptionClick(c.ticks, c.extra);
    EXPECT_EQ(StoredWersja(), c.stored);
    // The switches shown must be the ones that reading the stored word would give, so the window
    // and the project's row cannot drift apart.
    EXPECT_EQ(form->Options, shell::DictionaryOptionsOf(c.stored));
    EXPECT_EQ(Recalculations() > 0 ? 1 : 0, c.recalculations) << c.stored;
  }
  // A click while the program is busy stores nothing.
  P().BusyFlag = true;
  // These ticks would store 1 + 32 = 33 if the click were taken, so the 1 left by the last case
  // shows that it was ignored.
  form->OptionClick({true, 0, false, false, false, true}, false);
  P().BusyFlag = false;
  EXPECT_EQ(StoredWersja(), 1);
}

TEST_F(TextConfigWindowTest, ADictionaryEntrySwitchesTheDictionaryOn) {
  Open(0);
  Cursor& texts = P().DM->CfgTxt;
  texts.Append();
  texts.Fields(field::ID).SetString("WOD");
  // Setting the ID may already have posted the row, so Post is called only while the row is still
  // being edited.
  if (texts.State() != tables::DataSetState::Browse) texts.Post();
  EXPECT_EQ(StoredWersja(), 1);
  EXPECT_TRUE(form->Options.On);
  EXPECT_EQ(P().DictionaryChanged, 1);
}

// ---- leaving the window

TEST_F(TextConfigWindowTest, LeavingComputesWhatTheChangedRowsNeed) {
  struct Case {
    const char* what;
    uint8_t dictionary, texts, catalogues;
    int recalculations, catalogueRuns;
  };
  // The three marks are set by hand, so each kind of change is tried alone. Dictionary and utility
  // texts need the profiles; catalogues need their own run, which includes the profiles, so all
  // three together still make one catalogue run.
  const Case cases[] = {
      {"nothing changed", 0, 0, 0, 0, 0},
      {"dictionary", 1, 0, 0, 1, 0},
      {"utility texts", 0, 1, 0, 1, 0},
      {"catalogues", 0, 0, 1, 1, 1},
      {"all of them: the catalogues' run covers them", 1, 1, 1, 1, 1},
  };
  Open(0);
  for (const Case& c : cases) {
    shell.ClearCalls();
    P().DictionaryChanged = c.dictionary;
    P().ObjectTextsChanged = c.texts;
    P().CatalogueTextsChanged = c.catalogues;
    form->FormDeactivate();
    EXPECT_EQ(Recalculations() > 0 ? 1 : 0, c.recalculations) << c.what;
    EXPECT_EQ(CatalogueRuns(), c.catalogueRuns) << c.what;
    // Leaving must clear the marks, or the next time the window is left it would compute the same
    // changes again.
    EXPECT_EQ(P().DictionaryChanged + P().ObjectTextsChanged + P().CatalogueTextsChanged, 0) << c.what;
  }
}

TEST_F(TextConfigWindowTest, LeavingPostsAPendingRow) {
  Open(1);
  Cursor& texts = P().DM->CfgTxt;
  texts.First();
  texts.Edit();
  {
    // The guard covers the change of the field and is gone before the window is left, so
    // FormDeactivate finds an open edit but a program that is not busy.
    datatest::Busy busy(P());
    texts.Fields(field::Opis1).SetString("zmieniony");
  }
  form->FormDeactivate();
  EXPECT_EQ(texts.State(), tables::DataSetState::Browse);
  EXPECT_EQ(ProjectRows(1), (std::vector<std::string>{"ID1:zmieniony", "ID2:txt1-1-2"}));
}

// ---- the grid keys

TEST_F(TextConfigWindowTest, CtrlArrowsCopyValuesAndMoveBetweenTabs) {
  // The field numbers are those of the rows: 9 is the ID, 27 a value column and 39 the first
  // description. Down copies the current row's value into the next row and moves there, so 2.5 set
  // on ID1 appears on ID2.
  Open(1);
  Cursor& texts = P().DM->CfgTxt;
  texts.First();
  {
    datatest::Busy busy(P());
    texts.Edit();
    texts.Fields(27).SetString("2.5");
    texts.Post();
  }
  EXPECT_TRUE(form->GridKey(shell::TextGridKey::CtrlDown, 27));
  EXPECT_EQ(texts.Fields(9).AsString(), "ID2");
  EXPECT_EQ(texts.Fields(27).AsString(), "2.5");
  // On the last row: nothing copied, the row stays.
  EXPECT_TRUE(form->GridKey(shell::TextGridKey::CtrlDown, 39));
  EXPECT_EQ(texts.Fields(9).AsString(), "ID2");
  // GridKey still reports the key as taken on the last row, although it has nothing to copy to;
  // the result tells whether the grid should handle the key itself, not whether a value changed.
  EXPECT_EQ(ProjectRows(1), kProjectBefore);
  // The ID column is left to the grid.
  EXPECT_FALSE(form->GridKey(shell::TextGridKey::CtrlUp, 9));
  // Ctrl+Up from the last row copies its value up.
  EXPECT_TRUE(form->GridKey(shell::TextGridKey::CtrlUp, 39));
  EXPECT_EQ(ProjectRows(1), (std::vector<std::string>{"ID1:txt1-1-2", "ID2:txt1-1-2"}));

  struct Move {
    int from;
    shell::TextGridKey key;
    int field;
    int to;  // -1: not taken
  };
  using K = shell::TextGridKey;
  // Ctrl+Right changes the tab from the column where the tab's entry ends, 40 for the dictionary
  // and 39 for tabs 1 and 3, and Ctrl+Left from the ID column 9. On other columns, and to the left
  // of the first tab, the key is not taken and the tab stays.
  const Move moves[] = {{0, K::CtrlRight, 40, 1}, {0, K::CtrlRight, 39, -1}, {1, K::CtrlRight, 39, 2},
                        {3, K::CtrlRight, 39, 4}, {4, K::CtrlRight, 39, -1}, {5, K::CtrlRight, 39, -1},
                        {4, K::CtrlLeft, 9, 3},   {1, K::CtrlLeft, 9, 0},    {0, K::CtrlLeft, 9, -1},
                        {2, K::CtrlLeft, 27, -1}};
  for (const Move& m : moves) {
    // Each move starts by choosing its own tab, so the result does not depend on where the move
    // before it ended.
    form->TabChange(m.from);
    EXPECT_EQ(form->GridKey(m.key, m.field), m.to >= 0) << m.from << " " << m.field;
    EXPECT_EQ(form->Tab(), m.to >= 0 ? m.to : m.from) << m.from << " " << m.field;
  }
}

}  // namespace
