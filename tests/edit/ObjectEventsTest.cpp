// The object, borehole and layer cursors as their sheets drive them, with the real anchoring: the
// objects list that follows the route, crossings found by the program kept from edits and deletes,
// a typed position anchored to the route, a utility's level or depth, the hints about objects
// that shape the terrain, and the borehole and layer detail boxes.
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "../compute/RouteFixture.h"
#include "../drawing/PreviewSheets.h"
#include "data/ControlNames.h"
#include "data/DrawingConfig.h"
#include "data/MainCursorSet.h"
#include "data/NumberText.h"
#include "edit/ObjectEvents.h"
#include "data/Program.h"
#include "platform/tables/Errors.h"
#include "platform/ui/HeadlessShell.h"

namespace computetest {
namespace {

namespace f = data::field;
namespace d = data::derived;
using tables::Cursor;
using tables::Value;

// P1 (0, 0) - P2 (45.678, 0) - P3 (100, 0) with terrain and pipe levels; objects on both segments,
// a crossing found by the program, a borehole and a layer.
class ObjectEventsTest : public RouteFixture {
 protected:
  void SetUp() override {
    RouteFixture::SetUp();
    AddProject(1);
    AddProfile(1, 1, 0, 0);
    // P2's chainage has three decimals, which lets the tests tell the exact 45.678 from its
    // two-decimal key 45.68. Objects at 10, 20 and 30 lie on the segment P1-P2, those at 50, 60
    // and 70 on P2-P3.
    AddRouteAt(1, 1, 0, 0,
               {{"P1", 0, 0, "PZ", {{"N17", 100.0}, {"N18", 100.5}, {"N22", 98.0}}},
                {"P2", 45.678, 0, "PZ", {{"N17", 101.0}, {"N18", 101.5}, {"N20", 98.0}, {"N22", 97.0}}},
                {"P3", 100, 0, "PZ", {{"N17", 102.0}, {"N18", 102.5}, {"N20", 96.9}, {"N22", 96.0}}}},
               {{"o-cable", 10, "uzbr", {{"N32", Str("KABEL")}, {"N27", Str("99.5")}}},
                {"o-valve", 20, "arm"},
                {"o-road", 50, "uzbr", {{"N32", Str("DROGA")}, {"N83", Str("DROGA")}}},
                {"o-cross", 60, "sk"},
                {"b-1", 30, "odwiert", {{"N36", Str("B1")}, {"N39", Str("b-1")}}},
                {"w-1", 70, "warstwa"}});
    Select(1);
    ui::Controls& ui = P().Controls;
    ui.SetChecked(ctl::FormObiekty.Showing, true);
    ui.SetItemIndex(ctl::FormObiekty.TabControl1, 0);
    ui.SetItemIndex(ctl::FormObiekty.RGZakres, 0);
    ui.SetText(ctl::Screen.ActiveForm, "FormObiekty");
    // The previews drawn for real: their repaints are noted.
    previews = std::make_unique<drawingtest::PreviewSheets>(P(), std::initializer_list<int32_t>{1});
    // Repaints go into the fixture's own list, apart from the shell's calls, so shell.ClearCalls()
    // leaves them and a test's expected list covers every repaint noted since here.
    previews->NoteRepaints([this](std::string s) { calls.push_back(std::move(s)); });
    Objects().Refresh();
    // Hints are read back from the shell's calls, so whatever the setup made the shell show is
    // dropped before the test body starts.
    shell.ClearCalls();
  }

  Cursor& Objects() { return P().DM->Obiekty; }
  // Walks the real cursor and leaves it at the end of the list, so a test has to position it again
  // with OnObject before it edits or deletes. The set drops the order of the rows.
  std::set<std::string> Listed() {
    std::set<std::string> tags;
    for (Objects().First(); !Objects().Eof(); Objects().Next()) tags.insert(TagOf(Objects()));
    return tags;
  }
  // Success leaves the cursor standing on the row, which is what the edits and deletes after it
  // act on. A missing tag is recorded as a failure and returned as false, so that ASSERT_TRUE also
  // stops the test.
  bool OnObject(const std::string& tag) {
    for (Objects().First(); !Objects().Eof(); Objects().Next())
      if (TagOf(Objects()) == tag) return true;
    ADD_FAILURE() << tag;
    return false;
  }
  // What the objects grid does with an entry into its selected column.
  bool Enter(Cursor& c, ui::ControlId grid, int n, const Value& v) {
    // The same number serves as the grid's selected column and as the field written, so the two
    // cannot disagree during an entry.
    P().Controls.SetItemIndex(grid, n);
    try {
      // A row just appended is already open for entry and must not be put into Edit again.
      if (c.State() == tables::DataSetState::Browse) c.Edit();
      c.Fields(n).SetValue(v);
      // The state is asked again because setting the value can run handlers that post the row
      // themselves; a second Post is then skipped.
      if (c.State() != tables::DataSetState::Browse) c.Post();
      return true;
    } catch (const tables::SilentAbort&) {
      // A refused entry is cancelled so that the next step starts from Browse. Only SilentAbort
      // counts as a refusal; another exception leaves Enter and fails the test.
      if (c.State() != tables::DataSetState::Browse) c.Cancel();
      return false;
    }
  }
  // Gives each hint strip as its kind, a colon and its first line, in the order shown since the
  // last ClearCalls.
  std::vector<std::string> Hints() const {
    std::vector<std::string> out;
    for (const auto& c : shell.Calls())
      if (c.kind == ui::ShellCall::Kind::ShowHintStrip) out.push_back(std::to_string(c.hintKind) + ":" + c.line1);
    return out;
  }
  void ExpectNoGuardLeft() {
    EXPECT_FALSE(P().BusyFlag);
    EXPECT_EQ(Objects().State(), tables::DataSetState::Browse);
  }

  // Must stay declared before previews: members are destroyed in reverse order, so the list
  // outlives the sheets whose callback writes into it.
  std::vector<std::string> calls;
  std::unique_ptr<drawingtest::PreviewSheets> previews;
};

TEST_F(ObjectEventsTest, TheListFollowsTheRouteRowWhileSynchronised) {
  ui::Controls& ui = P().Controls;
  const std::set<std::string> all{"o-cable", "o-valve", "o-road", "o-cross", "b-1", "w-1"};
  EXPECT_EQ(Listed(), all);

  // The list is narrowed with three things in place: this box checked, the route sheet showing,
  // and that sheet being the active form.
  ui.SetChecked(ctl::FormObiekty.CBTrasa, true);
  ui.SetChecked(ctl::FormTrasa.Showing, true);
  ui.SetText(ctl::Screen.ActiveForm, "FormTrasa");
  Cursor& route = Route();
  route.First();  // P1: the objects of its segment
  EXPECT_EQ(Listed(), (std::set<std::string>{"o-cable", "o-valve", "b-1"}));
  route.Next();  // P2
  EXPECT_EQ(Listed(), (std::set<std::string>{"o-road", "o-cross", "w-1"}));

  // Another window active: every row.
  ui.SetText(ctl::Screen.ActiveForm, "FormObiekty");
  // The box is still checked and the route still stands on P2, so the change of active form alone
  // brings all six rows back.
  Objects().Refresh();
  EXPECT_EQ(Listed(), all);
}

TEST_F(ObjectEventsTest, CrossingsFoundByTheProgramAreKeptFromTheUser) {
  ASSERT_TRUE(OnObject("o-cross"));
  EXPECT_FALSE(Enter(Objects(), ctl::FormObiekty.DBGrid1, f::Stat, Value(std::string("Istn."))));
  ASSERT_TRUE(OnObject("o-cross"));
  EXPECT_THROW(Objects().Delete(), tables::SilentAbort);
  // Two attempts were refused but one hint is expected, and its text speaks of deleting: the
  // refused edit adds no hint of its own.
  EXPECT_EQ(Hints(), (std::vector<std::string>{
                         "2:Nieodpowiednie polecenie. Skrzyżowanie wyznaczane jest automatycznie i nie może być "
                         "skasowane."}));
  EXPECT_TRUE(OnObject("o-cross"));

  // Other objects are deleted from the first tab only.
  shell.ClearCalls();
  P().Controls.SetItemIndex(ctl::FormObiekty.TabControl1, 1);
  ASSERT_TRUE(OnObject("o-valve"));
  EXPECT_THROW(Objects().Delete(), tables::SilentAbort);
  EXPECT_EQ(Hints(),
            (std::vector<std::string>{"2:Nieodpowiednie miejsce polecenia. Skasowanie obiektu możliwe jest w tabeli: OBIEKT"}));
  P().Controls.SetItemIndex(ctl::FormObiekty.TabControl1, 0);
  ASSERT_TRUE(OnObject("o-valve"));
  Objects().Delete();
  EXPECT_EQ(Listed().count("o-valve"), 0u);
  // The list was never cleared in this test, so it also shows that the three refused attempts
  // repainted nothing. A delete repaints the profile first, while a typed position repaints the
  // plan first.
  EXPECT_EQ(calls, (std::vector<std::string>{"profile", "plan"}));
  EXPECT_TRUE(P().File.DataModified);
  ExpectNoGuardLeft();
}

TEST_F(ObjectEventsTest, ADistanceTypedIntoANewRowCountsFromThePreviousRowsPoint) {
  ASSERT_TRUE(OnObject("o-road"));
  {
    // Rows prepared under BusyScope do not count as the user's entries: the repaints expected at
    // the end are those of the typed distance alone.
    data::BusyScope busy(P());
    Objects().Edit();
    Objects().Fields(f::Pkt).SetString("P2");
    Objects().Post();
  }
  // The user was on a row anchored at P2, then appends a row and types only its distance.
  ASSERT_TRUE(OnObject("o-road"));
  Objects().Append();
  // Append remembers the anchor of the row being left, here o-road with P2, and the typed distance
  // is later counted from that point.
  EXPECT_EQ(P().CarryOver.LastObjectAnchor, "P2");
  {
    data::BusyScope busy(P());
    // The new row gets the name under which it is looked up after the entry.
    Objects().FieldByName("N39").SetString("o-new");
    Objects().FieldByName("N75").SetString("o-new");
  }
  ASSERT_TRUE(Enter(Objects(), ctl::FormObiekty.DBGrid1, f::Odl, 3.0));
  auto row = Row("o-new", "Baza4.db");
  EXPECT_EQ(row->Text("Pkt"), "P2");
  // 45.68 + 3.0 = 48.68. Counting from the exact 45.678 would give 48.678, which the tolerance
  // rejects.
  EXPECT_NEAR(row->Num("Mb"), 48.68, 1e-9);  // from the point's key, 45.68
  // PZ is the anchor's chainage in hundredths, 45.68 * 100, and not the object's own, which would
  // be 4868.
  EXPECT_EQ(row->Int("PZ"), 4568);
  EXPECT_EQ(row->Text("ID"), "uzbr");  // the kind chosen in the sheet
  EXPECT_EQ(calls, (std::vector<std::string>{"plan", "profile"}));
  ExpectNoGuardLeft();
}

TEST_F(ObjectEventsTest, APointNotOnTheRouteLeavesTheRowAsItWas) {
  ASSERT_TRUE(OnObject("o-valve"));
  // True says only that no SilentAbort was raised. The typed X9 is still dropped, as the row read
  // back shows.
  EXPECT_TRUE(Enter(Objects(), ctl::FormObiekty.DBGrid1, f::Pkt, Value(std::string("X9"))));
  auto row = Row("o-valve", "Baza4.db");
  EXPECT_NEAR(row->Num("Mb"), 20, 1e-9);
  EXPECT_EQ(row->Text("Pkt"), "o-valve");
  EXPECT_TRUE(calls.empty());
  ExpectNoGuardLeft();
}

// A utility has either a level or a depth: the entry typed last stays, unless the utility is a
// casing or a foundation; with both present, a type edit keeps a sewer's depth and others' levels.
TEST_F(ObjectEventsTest, AUtilityKeepsOneOfItsLevelAndDepth) {
  struct Case {
    const char* what;
    std::string derivedType, type;
    int entered;
    std::string value;
    std::string rc1, rc2;
  } cases[] = {
      {"depth typed: the level goes", "", "KABEL", f::RC2, "1.2", "", "1.2"},
      {"level typed: the depth goes", "", "KABEL", f::RC1, "99.1", "99.1", ""},
      {"a casing keeps both", "OBUDOWA", "OBUDOWA", f::RC2, "1.2", "99.5", "1.2"},
      {"a foundation keeps both", "FUNDAMENT", "FUND.", f::RC2, "1.2", "99.5", "1.2"},
      {"a type edit: a sewer keeps its depth", "", "KAN.", f::Typ, "KANAL", "", "1.2"},
      {"a type edit: others keep their level", "", "KABEL", f::Typ, "GAZ", "99.5", ""},
  };
  // All cases reuse one row, so each must write all four fields again, or the casing's derived
  // type would carry over into later cases.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_TRUE(OnObject("o-cable"));
    {
      data::BusyScope busy(P());
      Objects().Edit();
      Objects().Fields(f::RC1).SetString("99.5");
      // A type edit needs both entries present for the rule to choose between them: KANAL keeps
      // the depth 1.2 and loses 99.5, GAZ the reverse. The other cases start with the level alone.
      Objects().Fields(f::RC2).SetString(c.entered == f::Typ ? "1.2" : "");
      Objects().Fields(f::Typ).SetString(c.type);
      Objects().Fields(d::Typ).SetString(c.derivedType);
      Objects().Post();
    }
    ASSERT_TRUE(OnObject("o-cable"));
    ASSERT_TRUE(Enter(Objects(), ctl::FormObiekty.DBGrid1, c.entered, Value(c.value)));
    auto row = Row("o-cable", "Baza4.db");
    EXPECT_EQ(row->Text("RC1"), c.rc1);
    EXPECT_EQ(row->Text("RC2"), c.rc2);
    ExpectNoGuardLeft();
  }
}

TEST_F(ObjectEventsTest, ObjectsThatShapeTheTerrainGetTheirHints) {
  const std::string drawingOnly =
      "4:Zmiana ukształtowania terenu ma charakter wyłącznie rysunkowy. Obliczenia oparte są o tabelę \"TRASA\"";
  struct Case {
    const char* what;
    std::string typeEntry;  // the crossing's description derives its type and takes the terrain
    bool levelling;
    double width;
    std::vector<std::string> hints;
  } cases[] = {
      {"a road without the levelling option", "DROGA", false, 0,
       {"2:Włącz opcję \"Poziomowanie dróg i chodników\"  lub zmień ukształtowanie terenu"}},
      {"a road with it", "DROGA", true, 0, {drawingOnly}},
      {"a ditch", "ROW", false, 4, {drawingOnly}},
      {"a cable under changed terrain, by depth", "KABEL", false, 0,
       {"2:Zagłębienie zależy od statusu uzbrojenia: Istn. - liczone od terenu istn., pozostałe - od terenu proj."}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (!P().DrawingConfig) P().DrawingConfig = std::make_unique<data::TDrawingConfig>();
    // The levelling option is bit 3 of this word, hence 8. The assignment replaces the whole word,
    // so its other bits are cleared.
    P().DrawingConfig->OptionWords[13] = c.levelling ? 8 : 0;
    ASSERT_TRUE(OnObject("o-road"));
    {
      data::BusyScope busy(P());
      Objects().Edit();
      Objects().Fields(f::Typ).SetString(c.typeEntry);
      // No width is written as an empty text, not as "0".
      Objects().Fields(f::Dn).SetString(c.width > 0 ? FormatFixed8(c.width, 0) : "");
      Objects().Post();
    }
    shell.ClearCalls();
    ASSERT_TRUE(OnObject("o-road"));
    ASSERT_TRUE(Enter(Objects(), ctl::FormObiekty.DBGrid1, f::RC2, Value(std::string("1.5"))));
    EXPECT_EQ(Hints(), c.hints);
    ExpectNoGuardLeft();
  }
}

TEST_F(ObjectEventsTest, AWideDitchIsNotDrawn) {
  ASSERT_TRUE(OnObject("o-road"));
  {
    data::BusyScope busy(P());
    Objects().Edit();
    Objects().Fields(f::Typ).SetString("ROW");
    Objects().Fields(f::Dn).SetString("12");
    Objects().Post();
  }
  ASSERT_TRUE(OnObject("o-road"));
  // The entry goes into another column than the width, yet the stored 12 is above the 10 m limit
  // and brings the hint. The hint does not refuse the entry: Proj. is stored.
  ASSERT_TRUE(Enter(Objects(), ctl::FormObiekty.DBGrid1, f::Stat, Value(std::string("Proj."))));
  EXPECT_EQ(Hints(), (std::vector<std::string>{
                         "4:Rowy i nasypy o szerokości powyżej 10m nie są rysowane. Należy zmienić ukształtowanie "
                         "terenu."}));
  EXPECT_EQ(Row("o-road", "Baza4.db")->Text("Stat"), "Proj.");
  ExpectNoGuardLeft();
}

TEST_F(ObjectEventsTest, DetailBoxesShowTheCurrentBoreholeAndLayer) {
  Cursor& boreholes = P().DM->Odwierty;
  boreholes.Refresh();
  boreholes.First();
  {
    data::BusyScope busy(P());
    boreholes.Edit();
    boreholes.Fields(f::Opis1).SetString("1.0|2.5|4.0");
    // Parts are matched to the boxes by position, so the empty one between the two bars keeps its
    // place and glina stays beside 4.0. Boxes past the third part are emptied.
    boreholes.Fields(f::Opis2).SetString("piasek||glina");
    boreholes.Post();
  }
  boreholes.First();  // the data source's change
  ui::Controls& ui = P().Controls;
  EXPECT_EQ(ui.Text(ctl::FormGeologia.LabelOdwiert), "B1");
  const std::vector<std::string> depths{"1.0", "2.5", "4.0", "", "", "", ""};
  const std::vector<std::string> names{"piasek", "", "glina", "", "", "", ""};
  for (size_t i = 0; i < 7; ++i) {
    EXPECT_EQ(ui.Text(ctl::FormGeologia.ZO[i]), depths[i]) << i;
    EXPECT_EQ(ui.Text(ctl::FormGeologia.OO[i]), names[i]) << i;
  }
  {
    data::BusyScope busy(P());
    boreholes.Edit();
    // Without a text in Mat the label falls back to the fixed "Ozn".
    boreholes.Fields(f::Mat).SetString("");
    boreholes.Post();
  }
  edit::ShowBoreholeDetails(P());
  EXPECT_EQ(ui.Text(ctl::FormGeologia.LabelOdwiert), "Ozn");
  EXPECT_FALSE(P().BusyFlag);
}

TEST_F(ObjectEventsTest, ABoreholeTypedByChainageIsAnchoredAndTheColumnAdvances) {
  std::vector<std::string> focus;
  P().Hooks.FocusField = [&](std::string_view cursor, int n) { focus.push_back(std::string(cursor) + ":" + std::to_string(n)); };
  {
    data::BusyScope busy(P());
    P().DMC->Config.Edit();
    P().DMC->Config.FieldByName("K6").SetInteger(1);
    P().DMC->Config.Post();
  }
  Cursor& boreholes = P().DM->Odwierty;
  boreholes.Refresh();
  boreholes.First();
  ASSERT_TRUE(Enter(boreholes, ctl::FormGeologia.DBGrid1, f::Mb, 60.0));
  auto row = Row("b-1", "Baza4.db");
  EXPECT_NEAR(row->Num("Mb"), 60, 1e-9);
  // The borehole moved from 30 to 60, past P2 at 45.678, so its anchor is now P2. The chainage
  // stays as typed; only the point and its key follow from it.
  EXPECT_EQ(row->Text("Pkt"), "P2");
  EXPECT_EQ(row->Int("PZ"), 4568);
  EXPECT_EQ(focus, (std::vector<std::string>{"Odwierty:11"}));
  EXPECT_EQ(calls, (std::vector<std::string>{"plan", "profile"}));
  EXPECT_FALSE(P().BusyFlag);
}

}  // namespace
}  // namespace computetest
