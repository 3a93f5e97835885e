// The profile cursor as the network sheet drives it, with the real computation: a new profile's
// numbers and the limit on profiles, a deletion's questions and the branches it takes along, the
// only profile replaced, an outlet entered, "auto" directions, the trench wall, and the main
// profile's levels copied into the project. Every edit ends with no guard left set.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "../compute/NetworkFixture.h"
#include "../drawing/PreviewSheets.h"
#include "data/ControlNames.h"
#include "edit/ProfileEvents.h"
#include "data/ProfileReaders.h"
#include "data/RouteEditState.h"
#include "edit/SegmentEvents.h"
#include "platform/tables/Errors.h"

namespace computetest {
namespace {

namespace f = data::field;
using tables::Cursor;
using tables::Value;
using ui::TModalAnswer;

// ---- rules

TEST(ProfileWall, AnEnteredAngleOrSlopeGivesTheOther) {
  struct Case {
    std::optional<double> entered;
    std::optional<double> angle, slope;
  };
  const Case angles[] = {
      {std::nullopt, std::nullopt, std::nullopt},  // empty empties the slope
      {45, 45, 1},     {90, 90, 0},   {0, 90, 0},  // not above 0: vertical
      {-10, 90, 0},    {120, 90, 0},  {30, 30, 0.57735026918962573},
  };
  for (const Case& c : angles) {
    SCOPED_TRACE(c.entered.value_or(-999));
    const edit::TrenchWall w = edit::TrenchWallFromAngle(c.entered);
    ASSERT_EQ(w.Angle.has_value(), c.angle.has_value());
    ASSERT_EQ(w.Slope.has_value(), c.slope.has_value());
    if (c.angle) EXPECT_NEAR(*w.Angle, *c.angle, 1e-9);
    if (c.slope) EXPECT_NEAR(*w.Slope, *c.slope, 1e-9);
  }
  const Case slopes[] = {
      {std::nullopt, std::nullopt, std::nullopt},  // empty empties the angle
      {1, 45, 1}, {0, 90, 0}, {-0.5, 90, 0},        // negative: 0, a vertical wall
      {0.57735026918962573, 30, 0.57735026918962573},
  };
  for (const Case& c : slopes) {
    SCOPED_TRACE(c.entered.value_or(-999));
    const edit::TrenchWall w = edit::TrenchWallFromSlope(c.entered);
    ASSERT_EQ(w.Angle.has_value(), c.angle.has_value());
    ASSERT_EQ(w.Slope.has_value(), c.slope.has_value());
    if (c.angle) EXPECT_NEAR(*w.Angle, *c.angle, 1e-9);
    if (c.slope) EXPECT_NEAR(*w.Slope, *c.slope, 1e-9);
  }
}

TEST(NetworkColumns, EachEntryMovesToTheNextColumnOfItsPage) {
  const std::pair<int, int> cases[] = {
      {f::Mb, f::Odl}, {f::Odl, f::RTi}, {f::RTi, f::RN3}, {f::RN3, f::Dn},   {f::Dn, f::K1},   {f::K1, f::K2},
      {f::K2, f::K3},  {f::K3, f::K4},   {f::K4, f::RN1},  {f::RN1, f::RN2},  {f::Pkt, f::ID},  {f::ID, f::Opis1},
      {f::Dw, f::Typ}, {f::Typ, f::Rodz}, {f::Rodz, f::RC1}, {f::RC1, f::RC2}, {f::RC2, f::RC3}, {f::RC3, f::RC4},
      {f::RC4, f::RN4}, {f::RN2, -1},    {f::RN4, -1},     {f::Opis1, -1},    {0, -1}};
  for (const auto& [from, to] : cases) EXPECT_EQ(edit::NextNetworkColumn(from), to) << from;
}

// ---- the network sheet

class ProfileEventsTest : public NetworkFixture {
 protected:
  void SetUp() override {
    NetworkFixture::SetUp();
    MakeProject();
  }

  // The user's edits start here: the main set on the profile, the network sheet shown, each edit
  // an action of its own.
  void Begin(int k, int b = 0, int c = 0) {
    Select(1, k, b, c);
    EndTestAction();
    ui::Controls& ui = P().Controls;
    ui.SetChecked(ctl::FormSiec.Showing, true);
    ui.SetText(ctl::Screen.ActiveForm, "FormSiec");
    auto& h = P().Hooks;
    // The previews drawn for real (once per program): their repaints are noted.
    if (!previews) {
      previews = std::make_unique<drawingtest::PreviewSheets>(P(), std::initializer_list<int32_t>{1});
      previews->NoteRepaints([this](std::string s) { calls.push_back(std::move(s)); });
    }
    h.FocusNetworkGrid = [this] { calls.push_back("focus grid"); };
    h.FocusField = [this](std::string_view cursor, int n) {
      calls.push_back("focus(" + std::string(cursor) + "," + std::to_string(n) + ")");
    };
    shell.ClearCalls();
    calls.clear();
  }

  Cursor& Prof() { return P().DM->Profile; }
  // The current profile traced point by point after a change of its own settings: its wait notices
  // name each point.
  bool Traced() {
    for (const ui::ShellCall& c : shell.Calls())
      if (c.kind == ui::ShellCall::Kind::ShowWaitNotice && c.line2.starts_with("Profil nr ") &&
          c.line2.find(",   punkt  ") != std::string::npos)
        return true;
    return false;
  }
  // Every profile of the project computed again: its wait notices name each profile's run.
  bool RecalculatedAll() {
    for (const ui::ShellCall& c : shell.Calls())
      if (c.kind == ui::ShellCall::Kind::ShowWaitNotice && c.line2.starts_with("Przebieg profilu nr ")) return true;
    return false;
  }
  bool OnProfile(const std::string& id) {
    for (Prof().First(); !Prof().Eof(); Prof().Next())
      if (Prof().Fields(f::ID).AsString() == id) return true;
    ADD_FAILURE() << "no profile " << id;
    return false;
  }

  // What the network grid does with an entry into its selected column on page `page`.
  bool Enter(int n, const Value& v, int page = 0) {
    ui::Controls& ui = P().Controls;
    ui.SetItemIndex(ctl::FormSiec.PageControl1, page);
    ui.SetItemIndex(page == 0 ? ctl::FormSiec.DBGrid1 : page == 1 ? ctl::FormSiec.DBGrid2 : ctl::FormSiec.DBGrid3, n);
    try {
      if (Prof().State() == tables::DataSetState::Browse) Prof().Edit();
      Prof().Fields(n).SetValue(v);
      if (Prof().State() != tables::DataSetState::Browse) Prof().Post();
      return true;
    } catch (const tables::SilentAbort&) {
      if (Prof().State() != tables::DataSetState::Browse) Prof().Cancel();
      return false;
    }
  }
  bool Remove() {
    try {
      Prof().Delete();
      return true;
    } catch (const tables::SilentAbort&) {
      return false;
    }
  }

  std::vector<std::string> Hints() const {
    std::vector<std::string> out;
    for (const auto& c : shell.Calls())
      if (c.kind == ui::ShellCall::Kind::ShowHintStrip) out.push_back(std::to_string(c.hintKind) + ":" + c.line1);
    return out;
  }
  // Boxes shown, as "caption|line1|line2".
  std::vector<std::string> Boxes() const {
    std::vector<std::string> out;
    for (const auto& c : shell.Calls())
      if (c.kind == ui::ShellCall::Kind::MessageBox || c.kind == ui::ShellCall::Kind::AskYesNo ||
          c.kind == ui::ShellCall::Kind::AskYesNoCancel)
        out.push_back(c.caption + "|" + c.line1 + "|" + c.line2);
    return out;
  }
  bool Called(const std::string& name) const { return std::find(calls.begin(), calls.end(), name) != calls.end(); }

  void ExpectNoGuardLeft() {
    EXPECT_FALSE(P().BusyFlag);
    EXPECT_EQ(Prof().State(), tables::DataSetState::Browse);
    EXPECT_EQ(Route().State(), tables::DataSetState::Browse);
    EXPECT_EQ(DP().ProjektyPom.State(), tables::DataSetState::Browse);
    EXPECT_EQ(DP().ProfilePom.State(), tables::DataSetState::Browse);
    EXPECT_EQ(P().Session.ActionDepth(), 0);
  }

  std::set<std::string> Ids() {
    std::set<std::string> out;
    for (const ProfileRow& r : Profiles()) out.insert(r.id);
    return out;
  }
  // Rows of the route, object and description tables whose profile does not exist.
  int OrphanRows() {
    std::set<Key> keys;
    for (const ProfileRow& r : Profiles()) keys.insert(r.key);
    int n = 0;
    for (const char* table : {"Baza3.db", "Baza4.db", "BAZA5.DB"}) {
      Cursor c("fxOrphans");
      c.SetTable(P().WorkDb(), table);
      c.Open();
      for (c.First(); !c.Eof(); c.Next())
        if (!keys.count({int(c.Fields(1).AsInteger()), int(c.Fields(2).AsInteger()), int(c.Fields(3).AsInteger())}))
          ++n;
    }
    return n;
  }
  // Every connected profile hangs on a point of an existing parent; the parent's slots name
  // exactly the profiles hanging there (four at most), and a point that holds any is "PW".
  void ExpectConnectionsWhole() {
    std::map<std::pair<Key, std::string>, PointRow> pointAt;
    for (const PointRow& r : Points()) pointAt[{r.key, r.name}] = r;
    std::map<std::pair<Key, std::string>, std::vector<std::string>> hanging;
    for (const ProfileRow& r : Profiles()) {
      if (r.pkt.empty()) continue;
      const Key parent{std::get<0>(r.key), r.pz, r.odc};
      EXPECT_TRUE(pointAt.count({parent, r.pkt})) << r.id << " hangs on nothing";
      hanging[{parent, r.pkt}].push_back(r.id);
    }
    for (const auto& [where, r] : pointAt) {
      if (r.first) continue;
      const auto it = hanging.find(where);
      const size_t n = it == hanging.end() ? 0 : it->second.size();
      for (size_t s = 0; s < 4; ++s) {
        EXPECT_EQ(!r.slotText[s].empty(), s < n) << r.name << " slot " << s;
        if (s < n) EXPECT_NE(r.slotText[s].find("kanału " + it->second[s] + ","), std::string::npos) << r.slotText[s];
      }
      EXPECT_EQ(r.kind, n ? "PW" : "PZ") << r.name;
    }
  }

  std::vector<std::string> calls;
  std::unique_ptr<drawingtest::PreviewSheets> previews;
};

// A: collector S1..S4 with branch B at S2; D hangs on B1 of B; F stands alone.
class ProfileNetworkTest : public ProfileEventsTest {
 protected:
  void SetUp() override {
    ProfileEventsTest::SetUp();
    AddNet(1, 0, 0, {{"S1", 0, 0}, {"S2", 50, 0, "PW"}, {"S3", 100, 0}, {"S4", 150, 0}});
    AddNet(1, 1, 0, {{"S2", 50, 0}, {"B1", 50, 40, "PW"}, {"B2", 50, 80}}, "S2");
    AddNet(1, 1, 1, {{"B1", 50, 40}, {"D1", 90, 40}}, "B1", 1);
    AddNet(2, 0, 0, {{"F1", 0, 100}, {"F2", 30, 100}});
    // Every profile carries an object and a description, which go with it.
    for (const Key& k : {Key{1, 0, 0}, Key{1, 1, 0}, Key{1, 1, 1}, Key{2, 0, 0}}) {
      const auto [kk, b, c] = k;
      Append("Baza4.db", {{"N0", int64_t(1)}, {"N1", int64_t(kk)}, {"N2", int64_t(b)}, {"N3", int64_t(c)},
                          {"N8", 5.0}, {"N9", Str("arm")}});
      Append("BAZA5.DB", {{"N0", int64_t(1)}, {"N1", int64_t(kk)}, {"N2", int64_t(b)}, {"N3", int64_t(c)}});
    }
    Analyse(true);
    RecalculateWholeNetwork();
  }
};

TEST_F(ProfileNetworkTest, ANewProfileIsNumberedAfterTheProjectsLast) {
  AddNet(3, 0, 0, {{"G1", 0, 300}, {"G2", 20, 300}});
  AddNet(4, 0, 0, {{"H1", 0, 400}, {"H2", 20, 400}});
  Analyse(true);
  const ProfileRow last = Profiles().back();
  ASSERT_EQ(last.key, (Key{4, 0, 0}));
  Begin(1);
  ASSERT_NO_THROW(Prof().Append());
  EXPECT_EQ(calls, (std::vector<std::string>{"focus grid"}));
  calls.clear();
  EXPECT_TRUE(Enter(f::ID, Str("nowy")));
  const ProfileRow added = ProfileNamed("nowy");
  EXPECT_EQ(added.key, (Key{5, 0, 0}));
  EXPECT_EQ(added.wersja, last.wersja + 1);
  EXPECT_EQ(RowsOf("Baza3.db", {5, 0, 0}), 1) << "the new profile's first point";
  EXPECT_TRUE(RecalculatedAll()) << "a new identifier recalculates the project";
  EXPECT_EQ(calls.back(), "profile");
  ExpectNoGuardLeft();
}

// The limit is on the profiles of one project, counted before the new row goes in.
TEST_F(ProfileEventsTest, TheTwoThousandthProfileIsTheLast) {
  struct Case {
    int existing;
    bool allowed;
  } cases[] = {{1999, true}, {2000, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.existing);
    {
      datatest::Busy busy(P());
      tables::Session::ActionScope action(P().Session);
      Cursor rows("fxMany");
      rows.SetTable(P().WorkDb(), "Baza2.db");
      rows.Open();
      for (int k = rows.RecordCount() + 1; k <= c.existing; ++k)
        rows.AppendRecord({int64_t(1), int64_t(k), int64_t(0), int64_t(0), int64_t(k)});
    }
    Begin(1);
    shell.ClearCalls();
    bool inserted = true;
    try {
      Prof().Insert();
    } catch (const tables::SilentAbort&) {
      inserted = false;
    }
    EXPECT_EQ(inserted, c.allowed);
    if (inserted) Prof().Cancel();
    EXPECT_EQ(Hints(), c.allowed ? std::vector<std::string>{}
                                 : std::vector<std::string>{"3:Liczba profili w jednym projekcie została ograniczona do 2000"});
    EXPECT_EQ(Prof().RecordCount(), c.existing);
    ExpectNoGuardLeft();
  }
  // The program's own rows (a file read in) are not held to it.
  datatest::Busy busy(P());
  P().DM->Profile.AppendRecord({int64_t(1), int64_t(2001), int64_t(0), int64_t(0), int64_t(2001)});
  EXPECT_EQ(Prof().RecordCount(), 2001);
}

TEST_F(ProfileEventsTest, DeletingTheOnlyProfileLeavesANewProfileOne) {
  AddNet(1, 0, 0, {{"S1", 0, 0}, {"S2", 40, 0}, {"S3", 80, 0}});
  const int oldNr = Profiles().front().nr;
  Begin(1);
  shell.QueueAnswer(TModalAnswer::Yes);
  ASSERT_TRUE(Remove());
  const auto left = Profiles();
  ASSERT_EQ(left.size(), 1u);
  EXPECT_EQ(left[0].key, (Key{1, 0, 0}));
  EXPECT_NE(left[0].nr, oldNr);
  EXPECT_EQ(RowsOf("Baza3.db", {1, 0, 0}), 1) << "only the new profile's first point";
  EXPECT_EQ(Boxes(), (std::vector<std::string>{"Potwierdzenie usunięcia profilu!|Usunięte zostaną wszystkie dane "
                                               "dotyczące profilu nr: 1|Nie jest możliwe odzyskanie skasowanego profilu."}));
  EXPECT_EQ(Hints(), (std::vector<std::string>{
                         "3:Usunięcie pierwszego profilu powoduje automatyczne wykonanie polecenia: Dodaj profil."}));
  EXPECT_EQ(Prof().Fields(f::Nr).AsInteger(), left[0].nr) << "the sheet stands on it";
  // The new profile has a single point: nothing of it on the plan.
  EXPECT_EQ(std::vector<std::string>(calls.end() - 2, calls.end()),
            (std::vector<std::string>{"profile", "plan(empty)"}));
  ExpectNoGuardLeft();
}

// The questions of a deletion and what each answer leaves.
struct DeleteCase {
  const char* name;
  const char* profile;
  std::vector<TModalAnswer> answers;
  bool deleted;
  int boxes;
  std::set<std::string> left;
};

class ProfileDeleteTest : public ProfileNetworkTest, public ::testing::WithParamInterface<DeleteCase> {};

TEST_P(ProfileDeleteTest, AnswersDecideWhatGoes) {
  const DeleteCase& c = GetParam();
  const auto before = Profiles();
  ASSERT_TRUE(OnProfile(c.profile));
  const ProfileRow row = ProfileNamed(c.profile);
  Begin(std::get<0>(row.key), std::get<1>(row.key), std::get<2>(row.key));
  for (TModalAnswer a : c.answers) shell.QueueAnswer(a);
  EXPECT_EQ(Remove(), c.deleted);
  EXPECT_EQ(shell.PendingExits(), 0u);
  const auto boxes = Boxes();
  ASSERT_EQ(int(boxes.size()), c.boxes);
  EXPECT_EQ(boxes[0], std::string("Potwierdzenie usunięcia profilu!|Usunięte zostaną wszystkie dane dotyczące profilu nr: ") +
                          c.profile + "|Nie jest możliwe odzyskanie skasowanego profilu.");
  if (c.boxes > 1)
    EXPECT_EQ(boxes[1], std::string("Potwierdzenie usunięcia przyłączy!|Czy mają być usunięte wszystkie przyłącza do "
                                    "profilu: ") +
                            c.profile + "|Nie jest możliwe odzyskanie skasowanych profili.");
  EXPECT_EQ(Ids(), c.left);
  if (!c.deleted) {
    EXPECT_EQ(Profiles().size(), before.size());
    EXPECT_EQ(Prof().Fields(f::ID).AsString(), c.profile) << "the sheet stays on the profile";
  }
  EXPECT_EQ(OrphanRows(), 0);
  ExpectNoGuardLeft();
}

INSTANTIATE_TEST_SUITE_P(
    Answers, ProfileDeleteTest,
    ::testing::Values(
        DeleteCase{"NoKeepsAll", "1", {TModalAnswer::No}, false, 1, {"1", "1.1", "1.1.1", "2"}},
        DeleteCase{"CancelAtTheBranches", "1", {TModalAnswer::Yes, TModalAnswer::Cancel}, false, 2, {"1", "1.1", "1.1.1", "2"}},
        DeleteCase{"NoKeepsTheBranches", "1", {TModalAnswer::Yes, TModalAnswer::No}, true, 2, {"1.1", "1.1.1", "2"}},
        DeleteCase{"YesTakesTheBranches", "1", {TModalAnswer::Yes, TModalAnswer::Yes}, true, 2, {"2"}},
        DeleteCase{"ABranchWithItsConnection", "1.1", {TModalAnswer::Yes, TModalAnswer::Yes}, true, 2, {"1", "2"}},
        DeleteCase{"TheLastOfAChainAsksOnce", "1.1.1", {TModalAnswer::Yes}, true, 1, {"1", "1.1", "2"}}),
    [](const ::testing::TestParamInfo<DeleteCase>& i) { return std::string(i.param.name); });

// The branch's slot at its parent is freed and the point is a plain node again.
TEST_F(ProfileNetworkTest, ADeletedBranchFreesItsSlot) {
  Begin(1, 1, 0);
  shell.QueueAnswer(TModalAnswer::Yes);
  shell.QueueAnswer(TModalAnswer::Yes);
  ASSERT_TRUE(Remove());
  const auto a = PointsOf({1, 0, 0});
  ASSERT_EQ(a.size(), 4u);
  EXPECT_EQ(a[1].name, "S2");
  EXPECT_EQ(a[1].kind, "PZ");
  for (size_t s = 0; s < 4; ++s) EXPECT_EQ(a[1].slotText[s], "") << s;
  EXPECT_EQ(OrphanRows(), 0);
  ExpectNoGuardLeft();
}

// A damaged file: two profiles each hanging on the other's point. The deletion ends; the other
// profile, numbered as no branch of the deleted one, is not found below it and stays, numbered as
// a collector of its own.
TEST_F(ProfileEventsTest, ADeletionThroughAConnectionCycleEnds) {
  AddNet(1, 1, 0, {{"K2", 0, 0}, {"K1", 10, 0, "PW"}}, "K2", 2);
  AddNet(1, 2, 0, {{"K1", 10, 0}, {"K2", 0, 0, "PW"}}, "K1", 1);
  Begin(1, 1, 0);
  shell.QueueAnswer(TModalAnswer::Yes);
  shell.QueueAnswer(TModalAnswer::Yes);
  ASSERT_TRUE(Remove());
  EXPECT_EQ(Ids(), (std::set<std::string>{"1.2"}));
  EXPECT_EQ(Profiles().front().key, (Key{1, 0, 0}));
  EXPECT_EQ(OrphanRows(), 0);
  ExpectNoGuardLeft();
}

TEST_F(ProfileNetworkTest, AnOutletEnteredAttachesOrIsRefused) {
  struct Case {
    const char* profile;
    const char* outlet;
    const char* line2;  // empty: accepted
    Key after;
  } cases[] = {
      // Emptied: branch B becomes collector 3, one above the project's last, and frees S2.
      {"1.1", "", "", {3, 0, 0}},
      {"2", "ZZ", "Brak punktu o takiej nazwie w innych profilach", {2, 0, 0}},
      {"2", "S3", "", {1, 1, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.profile) + " " + c.outlet);
    Begin(std::get<0>(ProfileNamed(c.profile).key), std::get<1>(ProfileNamed(c.profile).key),
          std::get<2>(ProfileNamed(c.profile).key));
    ASSERT_TRUE(OnProfile(c.profile));
    const bool attached = Enter(f::Pkt, Str(c.outlet), 1);
    EXPECT_EQ(attached, std::string(c.line2).empty());
    if (!attached) {
      ASSERT_FALSE(Boxes().empty());
      EXPECT_EQ(Boxes().back(), std::string("Nieodpowiednia wartość!|Podano niewłaściwą nazwę wylotu|") + c.line2);
      EXPECT_EQ(ProfileNamed(c.profile).pkt, "");
    } else {
      EXPECT_TRUE(Boxes().empty()) << Boxes().front();
      EXPECT_EQ(ProfileNamed(c.profile).pkt, c.outlet);
    }
    EXPECT_EQ(ProfileNamed(c.profile).key, c.after);
    if (std::string(c.outlet).empty()) {
      EXPECT_EQ(ProfileNamed(c.profile).stat, "");
      EXPECT_EQ(PointsOf({1, 0, 0})[1].kind, "PZ") << "S2 lost its only branch";
      EXPECT_EQ(ProfileNamed("1.1.1").key, (Key{3, 1, 0})) << "D went with its parent";
    }
    ExpectNoGuardLeft();
    ExpectConnectionsWhole();
  }
  const ProfileRow f = ProfileNamed("2");
  EXPECT_EQ(f.pkt, "S3");
  EXPECT_EQ(std::get<0>(f.key), 1);
  EXPECT_EQ(f.stat, "pierwszy");
  EXPECT_EQ(PointsOf({1, 0, 0})[2].kind, "PW");
  EXPECT_EQ(Prof().Fields(f::ID).AsString(), "2") << "the sheet follows the attached profile";
  // A new outlet without branches below: the current profile computed again and both views drawn.
  EXPECT_FALSE(RecalculatedAll());
  EXPECT_TRUE(Called("profile")) << testing::PrintToString(calls);
  EXPECT_EQ(OrphanRows(), 0);
}

TEST_F(ProfileEventsTest, AutoDirectionsAreStoredEmptyAndTheLabelsFollow) {
  AddNet(1, 0, 0, {{"S1", 0, 0}, {"S2", 40, 0}});
  struct Case {
    const char* entered;
    bool fromEndByDefault;  // option word 14, bit 0
    const char* stored;
    const char* direction;
    const char* przebieg;
    const char* orc2;
  } cases[] = {
      {"auto", false, "", "P", "od początku profilu", "Rz. pocz."},
      {"AUTO", true, "", "K", "od końca profilu", "Rz. końc."},
      {"Koniec", false, "Koniec", "K", "od końca profilu", "Rz. końc."},
      {"początek", true, "początek", "P", "od początku profilu", "Rz. pocz."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.entered);
    Begin(1);
    // The project's own configuration, which the previews' regeneration loads again.
    SetOption(14, 0, c.fromEndByDefault);
    previews->StoreConfig(1);
    EXPECT_TRUE(Enter(f::Typ, Str(c.entered), 2));
    EXPECT_EQ(Prof().Fields(f::Typ).AsString(), c.stored);
    EXPECT_EQ(ProfileNamed("1").stat, "");
    EXPECT_EQ(data::ProfileCalcDirection(), c.direction);
    ui::Controls& ui = P().Controls;
    EXPECT_EQ(ui.Text(ctl::FormOdcinki.LabelPrzebieg), c.przebieg);
    EXPECT_EQ(ui.Text(ctl::FormOdcinki.LabelORC2), c.orc2);
    EXPECT_EQ(calls, (std::vector<std::string>{"focus(Profile,33)", "profile"}));
    EXPECT_TRUE(Traced());
    ExpectNoGuardLeft();
  }
  Begin(1);
  EXPECT_TRUE(Enter(f::Rodz, Str("Auto"), 2));
  EXPECT_EQ(Prof().Fields(f::Rodz).AsString(), "");
  EXPECT_EQ(data::ProfileDrawDirection(), "P");
  ExpectNoGuardLeft();
}

TEST_F(ProfileEventsTest, TheWallAngleAndSlopeFollowEachOther) {
  AddNet(1, 0, 0, {{"S1", 0, 0}, {"S2", 40, 0}});
  Begin(1);
  EXPECT_TRUE(Enter(f::K3, 45.0));
  EXPECT_NEAR(Prof().Fields(f::K4).AsFloat(), 1, 1e-9);
  EXPECT_TRUE(Enter(f::K4, -2.0));
  EXPECT_DOUBLE_EQ(Prof().Fields(f::K4).AsFloat(), 0);
  EXPECT_DOUBLE_EQ(Prof().Fields(f::K3).AsFloat(), 90);
  EXPECT_TRUE(Enter(f::K3, Value()));
  EXPECT_TRUE(Prof().Fields(f::K3).IsNull());
  EXPECT_TRUE(Prof().Fields(f::K4).IsNull());
  ExpectNoGuardLeft();
}

TEST_F(ProfileEventsTest, AnEntryMovesTheFocusWhenTheColumnAdvanceIsOn) {
  AddNet(1, 0, 0, {{"S1", 0, 0}, {"S2", 40, 0}});
  {
    datatest::Busy busy(P());
    Cursor& config = P().DMC->Config;
    config.First();
    if (config.IsEmpty()) config.Append();
    else config.Edit();
    config.FieldByName("K2").SetInteger(1);
    config.Post();
  }
  Begin(1);
  EXPECT_TRUE(Enter(f::Mb, 12.5));
  EXPECT_EQ(calls, (std::vector<std::string>{"focus(Profile,12)", "profile"}));
  calls.clear();
  P().Controls.SetChecked(ctl::FormSiec.MovedDown, true);
  EXPECT_TRUE(Enter(f::Mb, 13.5));
  EXPECT_EQ(calls, (std::vector<std::string>{"profile"}));
  ExpectNoGuardLeft();
}

// Each field's recalculation and redraw, in order, with the column advance off.
TEST_F(ProfileEventsTest, EachFieldRunsItsOwnRecalculation) {
  AddNet(1, 0, 0, {{"S1", 0, 0}, {"S2", 40, 0}});
  AddNet(2, 0, 0, {{"T1", 0, 50}, {"T2", 40, 50}});
  AddNet(3, 0, 0, {{"U1", 0, 90}, {"U2", 40, 90}});
  {
    datatest::Busy busy(P());
    Cursor& config = P().DMC->Config;
    config.First();
    config.Edit();
    config.FieldByName("K2").SetInteger(0);
    config.Post();
  }
  struct Case {
    int collector;
    int n;
    Value v;
    std::vector<std::string> calls;
    bool catalogue = false, all = false;  // the catalogue cards applied again; every profile computed again
    bool traced = false;                  // the profile computed again and traced point by point
  } cases[] = {
      {1, f::Mb, 5.0, {"profile"}},
      {1, f::Opis1, Str("opis"), {"profile"}},
      {1, f::RTi, 95.0, {"profile"}},
      {2, f::RTi, 95.0, {"profile"}},
      {2, f::RN4, 97.0, {"profile", "plan"}},
      {2, f::K1, 0.8, {"profile"}, false, false, true},
      {2, f::Dn, Str("0.3"), {"plan", "profile"}, true, true},
      {2, f::Dw, Str("1.2"), {"plan"}},
      {2, f::Ozn1, Str("wlot"), {"profile"}},
      {2, f::Opis2, Str("+nowy"), {"plan", "profile"}, false, true},
      {2, f::Rodz, Str("K"), {"profile"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.collector) + " field " + std::to_string(c.n));
    Begin(c.collector);
    shell.ClearCalls();
    EXPECT_TRUE(Enter(c.n, c.v, c.n == f::Dw || c.n == f::Rodz || c.n == f::Ozn1 || c.n == f::Opis2 ? 1 : 0));
    EXPECT_EQ(calls, c.calls);
    bool catalogue = false;
    for (const ui::ShellCall& call : shell.Calls())
      catalogue = catalogue || (call.kind == ui::ShellCall::Kind::ShowWaitNotice && call.line2 == "Zmiana kart katalogowych");
    EXPECT_EQ(catalogue, c.catalogue);
    EXPECT_EQ(RecalculatedAll(), c.all);
    EXPECT_EQ(Traced(), c.traced);
    EXPECT_EQ(ProfileNamed(std::to_string(c.collector)).id, std::to_string(c.collector));
    Cursor probe("fxProbe");
    probe.SetTable(P().WorkDb(), "Baza2.db");
    probe.Open();
    ASSERT_TRUE(probe.FindKey({int64_t(1), int64_t(c.collector), int64_t(0), int64_t(0)}));
    EXPECT_EQ(probe.Fields(c.n).AsValue(), c.v) << "posted";
    ExpectNoGuardLeft();
  }
}

// Profile 1.0's levels are the project's: an empty RC3 or RC4 takes the network kind's default.
TEST_F(ProfileEventsTest, TheMainProfilesLevelsGoIntoTheProject) {
  AddNet(1, 0, 0, {{"S1", 0, 0}, {"S2", 40, 0}});
  AddNet(2, 0, 0, {{"T1", 0, 50}, {"T2", 40, 50}});
  Select(1);
  {
    datatest::Busy busy(P());
    Cursor& defaults = DP().CfgDwgAdm;
    defaults.SetFilter("N0 = 1");
    defaults.SetFiltered(true);
    defaults.First();
    ASSERT_FALSE(defaults.Eof());
    defaults.Edit();
    defaults.Fields(f::RC3).SetString("1.25");
    defaults.Fields(f::RC4).SetString("1.75");
    defaults.Post();
    Cursor& project = P().DM->Projekty;
    project.Edit();
    project.Fields(f::RC3).SetString("9");
    project.Fields(f::RC4).SetString("9");
    project.Post();
  }
  struct Case {
    int collector;
    int n;
    const char* entered;
    const char* rc3;  // the project's afterwards
    const char* rc4;
  } cases[] = {
      {2, f::RC3, "", "9", "9"},  // another profile: the project keeps its own
      {1, f::RC3, "", "1.25", "1.75"},
      {1, f::RC4, "2.5", "1.25", "2.5"},
      {1, f::RC3, "0.8", "0.8", "2.5"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.collector) + " " + std::to_string(c.n) + " " + c.entered);
    Begin(c.collector);
    EXPECT_TRUE(Enter(c.n, Str(c.entered), 2));
    Cursor& project = P().DM->Projekty;
    EXPECT_EQ(project.Fields(f::RC3).AsString(), c.rc3);
    EXPECT_EQ(project.Fields(f::RC4).AsString(), c.rc4);
    EXPECT_EQ(calls, (std::vector<std::string>{"focus(Profile," + std::to_string(edit::NextNetworkColumn(c.n)) + ")",
                                               "profile"}));
    EXPECT_TRUE(Traced());
    ExpectNoGuardLeft();
  }
}

// ---- random networks

// A profile deleted with "yes" through the sheet takes everything below it, leaves every other
// profile, no row without its profile and no slot without its branch.
class ProfileDeleteRandomTest : public ProfileEventsTest, public ::testing::WithParamInterface<unsigned> {};

TEST_P(ProfileDeleteRandomTest, YesTakesTheBranchesAndLeavesNothingHanging) {
  const RandomNet net = MakeRandomNet(GetParam());
  AddRandomNet(net);
  Analyse(true);
  RecalculateWholeNetwork();
  std::vector<std::string> ids;
  for (size_t i = 0; i < net.profiles.size(); ++i)
    ids.push_back(net.profiles[i].parent < 0 ? std::to_string(100 + i) : "1." + std::to_string(i));
  const size_t victim = GetParam() * 7 % net.profiles.size();
  std::set<size_t> gone{victim};
  for (size_t i = 0; i < net.profiles.size(); ++i)  // parents come before their branches
    if (net.profiles[i].parent >= 0 && gone.count(size_t(net.profiles[i].parent))) gone.insert(i);
  std::set<std::string> expected;
  for (size_t i = 0; i < ids.size(); ++i)
    if (!gone.count(i)) expected.insert(ids[i]);

  const ProfileRow row = ProfileNamed(ids[victim]);
  Begin(std::get<0>(row.key), std::get<1>(row.key), std::get<2>(row.key));
  shell.SetDefaultExit(ui::BoxExit::Button1);
  ASSERT_TRUE(Remove());
  if (expected.empty()) expected.insert("");  // the new profile 1 has no identifier
  EXPECT_EQ(Ids(), expected);
  EXPECT_EQ(OrphanRows(), 0);
  ExpectConnectionsWhole();
  ExpectNoGuardLeft();
  if (GetParam() % 4 == 0) KeepTables("profile-delete-" + std::to_string(GetParam()));
}

INSTANTIATE_TEST_SUITE_P(Seeds, ProfileDeleteRandomTest, ::testing::Range(1u, 9u));

}  // namespace
}  // namespace computetest
