// Where Ctrl+Enter in the descriptions window sends a value: per tab, field and the sheets that
// stand open on which page, the target sheet, page and field, or the refusal's lines; and the
// window's copy over the sample network, written into the row of the sheet shown as one action.
#include "shell/TextValueCopy.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "../data/DataFixture.h"
#include "../sheets/qt/SampleNetwork.h"
#include "data/ControlNames.h"
#include "data/MainCursorSet.h"
#include "data/NumberText.h"
#include "data/Program.h"
#include "data/RowFields.h"
#include "edit/ProfileRecalculation.h"
#include "platform/tables/Cursor.h"
#include "shell/TextConfigWindow.h"
#include "platform/ui/ShellServices.h"

namespace {

using shell::TextCopySheet;
using shell::TOpenSheets;
using shell::TTextCopyTarget;
using S = TextCopySheet;
namespace field = data::field;

// Field numbers as literals, used in two ways: as the chosen and expected field of TextCopyTarget,
// and as the index given to Fields() on a sheet's cursor. A column that changes its position in
// the tables therefore has to be changed here too.
constexpr int kOzn1 = 37, kOzn2 = 38, kOOzn1 = 72, kRC1 = 27, kRC2 = 28, kRC3 = 29, kDn = 34, kID = 9,
              kOpis1 = 39, kOpis2 = 40;

// These helpers set only the sheet they name; the others keep the defaults of TOpenSheets, which
// count as not shown: the case "nothing open" passes a bare TOpenSheets{} and is refused.
TOpenSheets Network(int page) { TOpenSheets o; o.NetworkPage = page; return o; }
TOpenSheets Route(int page) { TOpenSheets o; o.RoutePage = page; return o; }
TOpenSheets Segments(int page) { TOpenSheets o; o.SegmentsPage = page; return o; }
// On tab 0 the range decides what is admitted: 0 takes the utilities and 1 the fittings.
// Objects(1, 2) takes a dictionary description with range 2.
TOpenSheets Objects(int tab, int range) { TOpenSheets o; o.ObjectsTab = tab; o.ObjectsRange = range; return o; }
// All four sheets shown at once, to test which one wins. A page of 0 still means shown, but on a
// page that takes no dictionary text, which is a different state from a sheet left unset.
TOpenSheets All(int network, int route, int segments, int objectsTab) {
  TOpenSheets o;
  o.NetworkPage = network;
  o.RoutePage = route;
  o.SegmentsPage = segments;
  o.ObjectsTab = objectsTab;
  o.ObjectsRange = 0;
  return o;
}

const char* const kNoDescription = "Przepisanie tej wartości możliwe jest tylko do pola Opis.";
const char* const kNoUtilities = "Przepisanie tej wartości możliwe jest tylko do tabeli Uzbrojenie.";
const char* const kNoFittings = "Przepisanie tej wartości możliwe jest tylko do tabeli:";

TEST(TextValueCopy, TargetPerTabFieldAndOpenSheets) {
  // Three outcomes are told apart by the last members. With a refusal, sheet is None and page and
  // target are -1. With a sheet and target -1, the sheet is suitable but names no field for this
  // value, and that is not a refusal: "utility text" finds the objects sheet this way. With None
  // and a null refusal, the tab does not copy at all.
  struct Case {
    const char* name;
    int tab, field;
    TOpenSheets open;
    S sheet;
    int page, target;
    const char* refusal;  // first line, null when copied
  };
  // Tab 0 tries network, route, segments and objects in that order and skips a sheet whose page
  // takes no description. All(0, 1, 2, 1) passes over the network on page 0 and stops at the route
  // on page 1, though the segments on page 2 and the objects on tab 1 would do as well.
  const Case cases[] = {
      // The dictionary: the first description field open, whichever field of the row is chosen.
      {"outlets", 0, kOpis1, Network(1), S::Network, 1, kOzn1, nullptr},
      {"route nodes", 0, kID, Route(1), S::Route, 1, kOzn1, nullptr},
      {"material", 0, kOpis2, Segments(1), S::Segments, 1, kOzn2, nullptr},
      {"trenches", 0, kOpis1, Segments(2), S::Segments, 2, kOOzn1, nullptr},
      {"object description", 0, kOpis1, Objects(1, 2), S::Objects, 1, kOzn1, nullptr},
      {"object addition", 0, kOpis1, Objects(2, 0), S::Objects, 2, kOOzn1, nullptr},
      // The order of the sheets decides when several stand on a suitable page.
      {"network before route", 0, kOpis1, All(1, 1, 1, 1), S::Network, 1, kOzn1, nullptr},
      {"route before segments", 0, kOpis1, All(0, 1, 2, 1), S::Route, 1, kOzn1, nullptr},
      {"segments before objects", 0, kOpis1, All(2, 0, 1, 2), S::Segments, 1, kOzn2, nullptr},
      {"objects last", 0, kOpis1, All(0, 2, 0, 2), S::Objects, 2, kOOzn1, nullptr},
      // Shown on another page, or not shown at all.
      {"other pages", 0, kOpis1, All(0, 0, 0, 0), S::None, -1, -1, kNoDescription},
      {"nothing open", 0, kOpis1, TOpenSheets{}, S::None, -1, -1, kNoDescription},
      {"route dimensions", 0, kOpis1, Route(2), S::None, -1, -1, kNoDescription},

      // The utilities: the objects sheet on "OBIEKT" with "&Uzbrojenie"; levels and size only.
      {"utility axis", 1, kRC1, Objects(0, 0), S::Objects, 0, kRC1, nullptr},
      {"utility bottom", 1, kRC2, Objects(0, 0), S::Objects, 0, kRC2, nullptr},
      {"utility size", 1, kDn, Objects(0, 0), S::Objects, 0, kDn, nullptr},
      {"utility text", 1, kOpis1, Objects(0, 0), S::Objects, 0, -1, nullptr},
      {"utility type word", 1, kID, Objects(0, 0), S::Objects, 0, -1, nullptr},
      {"fittings range", 1, kRC1, Objects(0, 1), S::None, -1, -1, kNoUtilities},
      {"description tab", 1, kRC1, Objects(1, 0), S::None, -1, -1, kNoUtilities},
      {"route is no target", 1, kRC1, Route(1), S::None, -1, -1, kNoUtilities},

      // The fittings: route nodes take the size, route dimensions the levels, then the objects.
      {"node size", 2, kDn, Route(1), S::Route, 1, kDn, nullptr},
      {"node level", 2, kRC1, Route(1), S::Route, 1, -1, nullptr},
      {"dimension top", 2, kRC1, Route(2), S::Route, 2, kRC1, nullptr},
      {"dimension bottom", 2, kRC2, Route(2), S::Route, 2, kRC2, nullptr},
      {"dimension size", 2, kDn, Route(2), S::Route, 2, -1, nullptr},
      {"fitting object", 2, kRC3, Objects(0, 1), S::Objects, 0, -1, nullptr},
      {"fitting object size", 2, kDn, Objects(0, 1), S::Objects, 0, kDn, nullptr},
      {"route before objects", 2, kDn, [] { TOpenSheets o = Route(1); o.ObjectsTab = 0; o.ObjectsRange = 1; return o; }(),
       S::Route, 1, kDn, nullptr},
      {"route on another page", 2, kDn, Route(0), S::None, -1, -1, kNoFittings},
      {"utilities range", 2, kDn, Objects(0, 0), S::None, -1, -1, kNoFittings},
      {"dictionary sheets", 2, kDn, Network(1), S::None, -1, -1, kNoFittings},

      // The elements and the catalogues copy nothing and refuse nothing.
      {"elements", 3, kRC1, All(1, 1, 1, 1), S::None, -1, -1, nullptr},
      {"segments catalogue", 4, kRC1, All(1, 1, 1, 1), S::None, -1, -1, nullptr},
      {"wells catalogue", 5, kRC1, TOpenSheets{}, S::None, -1, -1, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const TTextCopyTarget t = shell::TextCopyTarget(c.tab, c.field, c.open);
    EXPECT_EQ(t.Sheet, c.sheet);
    if (c.refusal) {
      // ASSERT here keeps Line1 from being read when there is no refusal; it also ends the whole
      // test, so later cases do not run after such a failure.
      ASSERT_TRUE(t.Refused());
      EXPECT_EQ(std::string(t.Line1), c.refusal);
      continue;
    }
    EXPECT_FALSE(t.Refused());
    if (c.sheet == S::None) continue;
    EXPECT_EQ(t.Page, c.page);
    EXPECT_EQ(t.Field, c.target);
  }
}

// The empty braces are a TOpenSheets with nothing shown, so each tab gives its own refusal. The
// last one continues the first line's "do tabeli:" with the table names, so those two lines have
// to be changed together.
TEST(TextValueCopy, RefusalsNameTheTableToOpen) {
  const TTextCopyTarget dictionary = shell::TextCopyTarget(0, kOpis1, {});
  EXPECT_EQ(std::string(dictionary.Line2), "Należy najpierw otworzyć właściwą tabelę.");
  const TTextCopyTarget utilities = shell::TextCopyTarget(1, kRC1, {});
  EXPECT_EQ(std::string(utilities.Line2), "Należy najpierw otworzyć właściwą tabelę w grupie OBIEKTY.");
  const TTextCopyTarget fittings = shell::TextCopyTarget(2, kDn, {});
  EXPECT_EQ(std::string(fittings.Line2), "Węzły lub Armatura. Należy najpierw otworzyć właściwą tabelę.");
  EXPECT_EQ(std::string(shell::kTextCopyCaption), "Uwaga !");
}

// ---------------------------------------------------------------- the copy over the sample network

class TextValueCopyWrite : public datatest::DataFixture {
 protected:
  void SetUp() override {
    DataFixture::SetUp();
    sheetstest::FillSampleNetwork(P());
    edit::RecalculateAllProfiles(P(), ui::Shell(), 0);
    P().DM->FirstAllProjectTables();
    AddText(0, "KAN", "", "", "kanał sanitarny");
    AddText(2, "Zasuwa", "101.25", "99.5", "DN150");
    form = std::make_unique<shell::TFormTxt>(P());
    // The links are set before FormShow runs. The form keeps pointers to two members of the
    // fixture, and Close only counts, so a test can tell one closing from none or two.
    form->Links.HelpSheet = &helpSheet;
    form->Links.DescriptionsWindowTab = &windowTab;
    form->Links.Close = [this] { ++closed; };
    form->FormShow();
  }
  void TearDown() override {
    form.reset();
    DataFixture::TearDown();
  }
  // A project row of the category: ID, RC1, RC2, Dn, Opis1.
  void AddText(int category, const std::string& id, const std::string& rc1, const std::string& rc2,
               const std::string& text) {
    datatest::Busy busy(P());
    tables::Cursor c("fxTexts");
    c.SetTable(P().WorkDb(), "Baza12.db");
    c.Open();
    c.Append();
    c.Fields(field::Projekt).SetInteger(1);
    c.Fields(field::Kolektor).SetInteger(category);
    c.Fields(field::Profil).SetInteger(LetterIndex(id));
    c.Fields(field::ID).SetString(id);
    if (!rc1.empty()) c.Fields(field::RC1).SetString(rc1);
    if (!rc2.empty()) c.Fields(field::RC2).SetString(rc2);
    // Fittings carry their text in Dn, the other categories in Opis1, so "DN150" is later copied
    // from kDn and "kanał sanitarny" from kOpis1.
    if (category == 2) c.Fields(field::Dn).SetString(text);
    else c.Fields(field::Opis1).SetString(text);
    c.Post();
  }
  // The window on the tab, standing on the project row `id`.
  void StandOn(int tab, const std::string& id) {
    // The tab is changed first, then the search starts from the first row of CfgTxt. On a match
    // the return leaves the cursor on that row, and CopyValueToSheet takes its value from there.
    form->TabChange(tab);
    tables::Cursor& c = P().DM->CfgTxt;
    for (c.First(); !c.Eof(); c.Next())
      if (c.Fields(field::ID).AsString() == id) return;
    // FAIL returns from this helper only, so callers wrap it in ASSERT_NO_FATAL_FAILURE to stop as
    // well.
    FAIL() << "no project row " << id;
  }
  // Only this sheet shown, on that page.
  void Show(const ui::ControlId& showing, const ui::ControlId& page, int index) {
    // All four are unticked first because the last case's sheet is still ticked; left so, a sheet
    // earlier in the order could win over the one under test.
    for (const ui::ControlId& s : {ctl::FormSiec.Showing, ctl::FormTrasa.Showing, ctl::FormOdcinki.Showing,
                                   ctl::FormObiekty.Showing})
      P().Controls.SetChecked(s, false);
    P().Controls.SetChecked(showing, true);
    P().Controls.SetItemIndex(page, index);
  }

  // Message boxes and questions shown since the calls were cleared (the computation's notices aside).
  int Boxes() {
    int n = 0;
    for (const ui::ShellCall& c : shell.Calls())
      n += c.kind == ui::ShellCall::Kind::MessageBox || c.kind == ui::ShellCall::Kind::AskYesNo ||
           c.kind == ui::ShellCall::Kind::AskYesNoCancel;
    return n;
  }

  std::unique_ptr<shell::TFormTxt> form;
  int helpSheet = 0, windowTab = 0, closed = 0;
};

TEST_F(TextValueCopyWrite, TheSheetsRowTakesTheValueAsOneActionAndTheWindowCloses) {
  // The cases run in turn on the same data and none is undone. The second writes "kanał sanitarny"
  // into kOzn1 of Trasa and the third writes "KAN" over it, which shows that the value comes from
  // the chosen field while the target field stays the same.
  struct Case {
    const char* what;
    int tab;
    std::string id;
    int fromField;
    ui::ControlId showing, page;
    int pageIndex;
    tables::Cursor* target;
    int targetField;
    std::string written;
  } cases[] = {
      {"outlets: the profile's description", 0, "KAN", kOpis1, ctl::FormSiec.Showing, ctl::FormSiec.PageControl1, 1,
       &P().DM->Profile, kOzn1, "kanał sanitarny"},
      {"route nodes: the node's description", 0, "KAN", kOpis1, ctl::FormTrasa.Showing, ctl::FormTrasa.PageControl1,
       1, &P().DM->Trasa, kOzn1, "kanał sanitarny"},
      {"the word itself", 0, "KAN", kID, ctl::FormTrasa.Showing, ctl::FormTrasa.PageControl1, 1, &P().DM->Trasa,
       kOzn1, "KAN"},
      {"trenches: the other end's description", 0, "KAN", kOpis1, ctl::FormOdcinki.Showing,
       ctl::FormOdcinki.PageControl1, 2, &P().DM->Wykopy, kOOzn1, "kanał sanitarny"},
      {"a fitting's size into the node", 2, "Zasuwa", kDn, ctl::FormTrasa.Showing, ctl::FormTrasa.PageControl1, 1,
       &P().DM->Trasa, kDn, "DN150"},
      {"a fitting's top level into the node's dimensions", 2, "Zasuwa", kRC1, ctl::FormTrasa.Showing,
       ctl::FormTrasa.PageControl1, 2, &P().DM->Trasa, kRC1, "101.25"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_NO_FATAL_FAILURE(StandOn(c.tab, c.id));
    Show(c.showing, c.page, c.pageIndex);
    tables::Cursor& target = *c.target;
    ASSERT_FALSE(target.IsEmpty());
    // Row and commit count are taken before the copy, since it is judged by the difference: the
    // same row, and exactly one commit more for the single action.
    const size_t row = target.RowIndex();
    const uint64_t commits = P().WorkDb().Commits();
    closed = 0;
    shell.ClearCalls();
    EXPECT_TRUE(form->CopyValueToSheet(c.fromField));
    EXPECT_EQ(closed, 1);
    EXPECT_EQ(P().WorkDb().Commits(), commits + 1);
    EXPECT_EQ(Boxes(), 0);
    EXPECT_EQ(target.State(), tables::DataSetState::Browse);
    EXPECT_EQ(target.RowIndex(), row);
    EXPECT_EQ(target.Fields(c.targetField).AsString(), c.written);
    EXPECT_FALSE(P().BusyFlag);
  }
}

// Each attempt is followed by a check that the window was not closed; the field itself is compared
// once at the end with the value read at the start, which covers all three attempts.
TEST_F(TextValueCopyWrite, NothingIsWrittenWithoutASuitableSheetOrInDefaultSetMode) {
  // No sheet: the message, the window stays.
  Show(ctl::FormTrasa.Showing, ctl::FormTrasa.PageControl1, 0);
  P().Controls.SetChecked(ctl::FormTrasa.Showing, false);
  ASSERT_NO_FATAL_FAILURE(StandOn(0, "KAN"));
  const std::string before = P().DM->Trasa.Fields(kOzn1).AsString();
  shell.ClearCalls();
  // True means that the key was taken, not that something was copied: the refusal's box is the
  // answer to it.
  EXPECT_TRUE(form->CopyValueToSheet(kOpis1));
  ASSERT_EQ(Boxes(), 1);
  EXPECT_EQ(shell.Calls().back().caption, "Uwaga !");
  EXPECT_EQ(closed, 0);
  // The route sheet on "PRZEBIEG": the same.
  Show(ctl::FormTrasa.Showing, ctl::FormTrasa.PageControl1, 0);
  shell.ClearCalls();
  EXPECT_TRUE(form->CopyValueToSheet(kOpis1));
  EXPECT_EQ(Boxes(), 1);
  EXPECT_EQ(closed, 0);
  // "Zestawy domyślne" ticked: the key is not taken and nothing is asked or written.
  Show(ctl::FormTrasa.Showing, ctl::FormTrasa.PageControl1, 1);
  // The route stands on page 1 now, which took the value in the test above, so only the ticked box
  // can explain the false result.
  form->CBZestawClick(true);
  shell.ClearCalls();
  EXPECT_FALSE(form->CopyValueToSheet(kOpis1));
  EXPECT_EQ(Boxes(), 0);
  EXPECT_EQ(closed, 0);
  EXPECT_EQ(P().DM->Trasa.Fields(kOzn1).AsString(), before);
}

}  // namespace
