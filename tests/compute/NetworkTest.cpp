// The network: the profile index, branch connections and their slots, tracing a profile into the
// profiles below it, the structure analysis's numbers, deleting a profile with its branches, and
// damaged networks (a connection cycle, more than 2,000 profiles, a branch under a branch).
#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <map>
#include <random>
#include <set>

#include "NetworkFixture.h"
#include "compute/BranchConnections.h"
#include "edit/EditDispatcher.h"
#include "compute/NetworkStructure.h"
#include "compute/ProfileIndex.h"
#include "compute/ProfileTracing.h"
#include "data/NumberText.h"
#include "data/ProfileReaders.h"
#include "data/RouteEditState.h"
#include "platform/tables/Errors.h"
#include "platform/text/DecimalMark.h"
#include "platform/ui/ShellServices.h"

namespace {

using computetest::NetworkFixture;
using computetest::Str;
namespace field = data::field;

// ---- rules

TEST(ConnectionSlots, TheFirstFreeSlotAndWhatClearingLeaves) {
  // The flags say which of the four slots are taken, in order. The lowest free one is named, so
  // with the first and third taken the answer is "drugi" although the fourth is free too. With all
  // four taken the answer is "kolejny", which stands for no slot of its own.
  EXPECT_EQ(compute::FirstFreeSlot({false, false, false, false}), "pierwszy");
  EXPECT_EQ(compute::FirstFreeSlot({true, false, true, false}), "drugi");
  EXPECT_EQ(compute::FirstFreeSlot({true, true, true, false}), "czwarty");
  EXPECT_EQ(compute::FirstFreeSlot({true, true, true, true}), "kolejny");
  // Clearing turns "PW" back into "PZ" under two conditions together: the cleared slot is
  // "pierwszy" and no slot is still held afterwards. Clearing "drugi" leaves "PW" even with
  // nothing held.
  struct Case {
    const char* slot;
    const char* kind;
    std::array<bool, 4> heldAfter;
    const char* expected;
  } cases[] = {
      {"pierwszy", "PW", {false, false, false, false}, "PZ"},
      {"pierwszy", "PW", {false, true, false, false}, "PW"},  // a branch still hangs in "drugi"
      {"pierwszy", "PW", {false, false, false, true}, "PW"},
      {"drugi", "PW", {false, false, false, false}, "PW"},
      {"trzeci", "PZ", {false, false, false, false}, "PZ"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.slot) + " " + c.kind);
    EXPECT_EQ(compute::KindAfterClearingSlot(c.slot, c.kind, c.heldAfter), c.expected);
  }
}

TEST(OutletRefusal, SingularAndPluralAsTheBoxWordsThem) {
  // Polish grammar sets both the verb and the noun: 2 to 4 take "Istnieją ... punkty", while 5 and
  // 7 take "Istnieje ... punktów". The tests use counts from both sides of the border between 4
  // and 5.
  EXPECT_EQ(compute::OutletRefusalLine(2, "S7"), "Istnieją 2 punkty o nazwie S7");
  EXPECT_EQ(compute::OutletRefusalLine(4, "S7"), "Istnieją 4 punkty o nazwie S7");
  EXPECT_EQ(compute::OutletRefusalLine(5, "S7"), "Istnieje 5 punktów o nazwie S7");
  EXPECT_EQ(compute::OutletRefusalLine(7, "S7"), "Istnieje 7 punktów o nazwie S7");
  EXPECT_EQ(compute::OutletRefusalLine(0, "S7"), "Brak punktu o takiej nazwie w innych profilach");
  // Zero and -1 choose a sentence without a number or name in it: zero when nothing was found, -1
  // when the outlet lies in a branch of the profile itself.
  EXPECT_EQ(compute::OutletRefusalLine(-1, "S7"), "Profil nie może być włączony do własnego odgałęzienia.");
}

TEST(TemporaryCollectors, ParkedNumbersNeverMeetFinalOrHeldOnes) {
  constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
  // Each list holds the numbers in use, and its length is also the number of collectors to park.
  // For 5 to 10 the block is six wide and must start above 6; since 7 to 10 are taken, 11 is the
  // lowest base that passes. The lists with the largest int32 rule out simply going on from the
  // highest number.
  struct Case {
    std::vector<int32_t> used;
  } cases[] = {{{1, 2, 3}},          {{3, 7}},          {{0, -5, 1000}},     {{kMax, kMax - 1, 4}},
               {{5, 6, 7, 8, 9, 10}}, {{1000, 2000, 1}}, {{kMax - 2, 3, 1}}, {{std::numeric_limits<int32_t>::min(), kMax}}};
  for (const Case& c : cases) {
    const int32_t n = static_cast<int32_t>(c.used.size());
    const int32_t base = compute::TemporaryCollectorBase(c.used, n);
    SCOPED_TRACE(base);
    EXPECT_GT(base, n) << "above the final numbers 1..n";
    // The last parked number is base + n - 1. The sum is made in 64 bits so that the check itself
    // cannot wrap around.
    EXPECT_LE(int64_t(base) + n - 1, int64_t(kMax)) << "no overflow";
    // The parked block is half open, from base up to but not including base + n, and none of the
    // numbers in use may lie inside it, or two collectors would share a number during the
    // renumbering.
    for (int32_t v : c.used) EXPECT_FALSE(v >= base && v < base + n) << v;
  }
}

TEST(ConnectionTexts, ModesBuildTheThreeVariants) {
  // The three variants get the same labels here, so one expected string serves for the first and
  // the last text alike.
  compute::TLabelTexts labels;
  labels.StateLabel = {"Proj.", "Proj.", "Proj."};
  labels.ConnectionLabel = {"włączenie kanału", "włączenie kanału", "włączenie kanału"};
  labels.ConnectionToLabel = {"włączenie do kanału", "włączenie do kanału", "włączenie do kanału"};
  labels.LevelLabel = {"Rz.d.=", "Rz.d.=", "Rz.d.="};
  compute::TTranslator t;
  // The subject carries its blank (an id and one blank, or nothing), the segment text and the level
  // may be missing: a branch drawn but not given an id, pipes or levels yet.
  struct Case {
    // Rows that stop after the expected text take the defaults below: subject "1.2 ", segment "KB
    // 0.2" and level "98.50". A row that tests a missing part has to spell out the fields before
    // it as well.
    const char* mode;
    bool atParent, sizeOnly;
    const char* expected;
    const char* subject = "1.2 ";
    const char* segment = "KB 0.2";
    const char* level = "98.50";
  } cases[] = {
      {"", false, false, "Proj. włączenie do kanału 1.2 KB 0.2, Rz.d.=98.50"},
      {"AUTO", false, false, "Proj. włączenie do kanału 1.2 KB 0.2, Rz.d.=98.50"},
      {"auto", false, true, "Proj. włączenie do kanału 1.2 ¤200, Rz.d.=98.50"},
      {"AUTO", true, false, "AUTO, Rz.d.=98.50"},  // at the parent's point "AUTO" is a phrase
      {"", true, false, "Proj. włączenie kanału 1.2 KB 0.2, Rz.d.=98.50"},
      {"+nowy", true, false, "Proj. włączenie kanału 1.2 KB 0.2 nowy, Rz.d.=98.50"},
      {"wlot", false, false, "wlot, Rz.d.=98.50"},
      {"-", false, false, ""},
      {"-", true, false, ""},
      // No blank before the comma or doubled before a phrase, whatever part is missing.
      {"", true, false, "Proj. włączenie kanału, Rz.d.=98.50", "", ""},
      {"", false, false, "Proj. włączenie do kanału, Rz.d.=98.50", "", ""},
      {"", true, false, "Proj. włączenie kanału 2, Rz.d.=98.50", "2 ", ""},
      {"", true, true, "Proj. włączenie kanału 2, Rz.d.=98.50", "2 ", ""},  // size label missing too
      {"+nowy", true, false, "Proj. włączenie kanału nowy, Rz.d.=98.50", "", ""},
      {"+nowy", false, false, "Proj. włączenie do kanału nowy, Rz.d.=98.50", "", ""},
      {"+", true, false, "Proj. włączenie kanału 2, Rz.d.=98.50", "2 ", ""},
      // A pipe with no level yet: no level part at all, never "0.00".
      {"", true, false, "Proj. włączenie kanału 1.2 KB 0.2", "1.2 ", "KB 0.2", ""},
      {"", true, false, "Proj. włączenie kanału", "", "", ""},
      {"wlot", true, false, "wlot", "1.2 ", "KB 0.2", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.mode) + (c.atParent ? " at the parent" : " own") + " [" + c.subject + "|" +
                 c.segment + "|" + c.level + "]");
    compute::ConnectionTextInput in;
    in.Mode = c.mode;
    in.Subject = c.subject;
    // An empty segment also empties the size label, so the row with sizeOnly set and no segment
    // tests a missing size rather than falling back on "¤200".
    in.SizeLabel = *c.segment ? "¤200" : "";
    in.SegmentTexts = {c.segment, c.segment, c.segment};
    in.LevelText = c.level;
    in.AtParent = c.atParent;
    in.SizeOnly = c.sizeOnly;
    const auto texts = compute::ConnectionDescriptions(in, labels, t);
    EXPECT_EQ(texts[0], c.expected);
    EXPECT_EQ(texts[2], c.expected);
  }
}

// ---- a worked network

// Collector A (numbered 3) S1..S5 along X; branch B at S2 with B1, B2; branch C at S5; D hangs on
// B1 of B, E on D1 of D; F (numbered 7) stands alone.
class NetworkTest : public NetworkFixture {
 protected:
  // MakeProject runs after the base set-up and adds project 1, the project under which AddNet
  // files its profiles.
  void SetUp() override {
    NetworkFixture::SetUp();
    MakeProject();
  }
  // The argument is the kind of the four points that carry branches: S2, S5, B1 and D1. With "PZ"
  // the connections stay in the profiles' outlet names, but no point is marked as a branch point.
  void MakeNetwork(const std::string& connectionKind = "PW") {
    AddNet(3, 0, 0,
           {{"S1", 0, 0}, {"S2", 50, 0, connectionKind}, {"S3", 100, 0}, {"S4", 150, 0}, {"S5", 200, 0, connectionKind}});
    // B has the higher number but hangs at S2, which comes before S5 on the collector. The
    // analysis therefore has to make B 1.1 and C 1.2, against the order of their old numbers.
    AddNet(3, 5, 0, {{"S2", 50, 0}, {"B1", 50, 40, connectionKind}, {"B2", 50, 80}}, "S2");
    AddNet(3, 2, 0, {{"S5", 200, 0}, {"C1", 200, -40}}, "S5");
    // The last arguments name the parent within the collector: D hangs on profile 5, trasa 0, and
    // E below on profile 5, trasa 3. A branch directly on the collector leaves both at 0.
    AddNet(3, 5, 3, {{"B1", 50, 40}, {"D1", 90, 40, connectionKind}}, "B1", 5);
    AddNet(3, 5, 9, {{"D1", 90, 40}, {"E1", 90, 80}}, "D1", 5, 3);
    AddNet(7, 0, 0, {{"F1", 0, 100}, {"F2", 30, 100}});
  }
  // The id is the text AddNet wrote from the first numbers, and the analysis leaves it alone, so a
  // profile can be found by "3.5" after its key has become 1.1. The map is a snapshot; take a new
  // one after each operation. An unknown id yields a zeroed row.
  std::map<std::string, computetest::NetworkFixture::ProfileRow> ById() {
    std::map<std::string, ProfileRow> out;
    for (const ProfileRow& r : Profiles()) out[r.id] = r;
    return out;
  }
};

TEST_F(NetworkTest, TheAnalysisNumbersCollectorsBranchesAndConnections) {
  MakeNetwork();
  // With no point named XX the profile cannot hang anywhere, so it is numbered as a collector: 3
  // becomes 1, 7 becomes 2 and 9 becomes 3.
  AddNet(9, 0, 0, {{"G1", 300, 0}, {"G2", 330, 0}}, "XX");  // its point is gone
  Analyse(true);
  auto p = ById();
  // The parent numbers are expected in the new numbering: E hangs on D, now 1.1.1, so it gets 1
  // and 1. D and E both stay under B's number 1 and are told apart by the third number. The last
  // column is the parent's id with one blank after it.
  struct Case {
    const char* id;
    Key key;
    int pz, odc;
    const char* ozn2;
  } cases[] = {
      {"3", {1, 0, 0}, 0, 0, ""},           {"3.5", {1, 1, 0}, 0, 0, "3 "},   {"3.2", {1, 2, 0}, 0, 0, "3 "},
      {"3.5.3", {1, 1, 1}, 1, 0, "3.5 "},   {"3.5.9", {1, 1, 2}, 1, 1, "3.5.3 "}, {"7", {2, 0, 0}, 0, 0, ""},
      {"9", {3, 0, 0}, 0, 0, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    EXPECT_EQ(p[c.id].key, c.key);
    // For collectors the key alone is compared, as they have no parent.
    if (std::get<1>(c.key) == 0) continue;
    EXPECT_EQ(p[c.id].pz, c.pz);
    EXPECT_EQ(p[c.id].odc, c.odc);
    EXPECT_EQ(p[c.id].ozn2, c.ozn2);
  }
  // Sequence numbers in key order; the marks of profiles with connections.
  int w = 0;
  for (const ProfileRow& r : Profiles()) EXPECT_EQ(r.wersja, ++w);
  EXPECT_EQ(p["3"].obiekt, 1);
  EXPECT_EQ(p["3.5"].obiekt, 1);
  EXPECT_EQ(p["3.2"].obiekt, 0);
  EXPECT_EQ(P().Controls.Text(ctl::FormMain.STxtObliczenia), "wykonane");
  // The route rows followed their profiles.
  EXPECT_EQ(RowsOf("Baza3.db", {1, 1, 2}), 2);
  // E's two rows must have moved, not been copied: nothing may stay behind under the old key.
  EXPECT_EQ(RowsOf("Baza3.db", {3, 5, 9}), 0);
  KeepTables("worked-network");
}

TEST_F(NetworkTest, TheAnalysisIsIdempotent) {
  MakeNetwork();
  Analyse(true);
  const auto once = Profiles();
  // The second run starts from the numbers the first one gave, so a result that leaned on the old
  // numbers would differ here.
  Analyse(true);
  const auto twice = Profiles();
  ASSERT_EQ(once.size(), twice.size());
  for (size_t i = 0; i < once.size(); ++i) {
    EXPECT_EQ(once[i].key, twice[i].key);
    EXPECT_EQ(once[i].wersja, twice[i].wersja);
    EXPECT_EQ(once[i].pz, twice[i].pz);
    EXPECT_EQ(once[i].odc, twice[i].odc);
  }
}

TEST_F(NetworkTest, WithoutAllPointsOnlyBranchPointsAreFollowed) {
  // The outlet names are as in the worked network; the kind of the points is all that differs, and
  // with allPoints off that is enough to cut the connections.
  MakeNetwork("PZ");
  Analyse(false);
  // No "PW" point: every profile ends as a collector of its own, in table order.
  std::set<int> collectors;
  for (const ProfileRow& r : Profiles()) {
    EXPECT_EQ(std::get<1>(r.key), 0) << r.id;
    collectors.insert(std::get<0>(r.key));
  }
  // Six profiles must give six different numbers without a gap; two sharing a number would make
  // the set smaller.
  EXPECT_EQ(collectors, (std::set<int>{1, 2, 3, 4, 5, 6}));
}

TEST_F(NetworkTest, CollectorsThreeAndSevenBecomeOneAndTwo) {
  AddNet(3, 0, 0, {{"A1", 0, 0}, {"A2", 10, 0}});
  AddNet(7, 0, 0, {{"Z1", 0, 50}, {"Z2", 10, 50}});
  Analyse(true);
  EXPECT_EQ(ById()["3"].key, (Key{1, 0, 0}));
  EXPECT_EQ(ById()["7"].key, (Key{2, 0, 0}));
}

TEST_F(NetworkTest, DamagedCollectorNumbersAreRenumbered) {
  // With the largest int32 in the table there is no next number to take, so temporary numbers have
  // to be found elsewhere.
  AddNet(std::numeric_limits<int32_t>::max(), 0, 0, {{"A1", 0, 0}, {"A2", 10, 0}});
  AddNet(0, 0, 0, {{"Z1", 0, 50}, {"Z2", 10, 50}});
  AddNet(-4, 0, 0, {{"Y1", 0, 90}, {"Y2", 10, 90, "PW"}});
  // The outlet Y2 lies in collector -4 while this profile is numbered 1000. The analysis has to
  // join them by the point's name and bring the branch under its parent's new number, as 1.1.
  AddNet(1000, 0, 0, {{"Y2", 10, 90}, {"X2", 10, 130}}, "Y2");
  Analyse(true);
  std::set<Key> keys;
  for (const ProfileRow& r : Profiles()) keys.insert(r.key);
  // Collectors in table order (-4, 0, the largest), the branch under the first.
  EXPECT_EQ(keys, (std::set<Key>{{1, 0, 0}, {1, 1, 0}, {2, 0, 0}, {3, 0, 0}}));
}

TEST_F(NetworkTest, ACycleOfConnectionsEndsTheAnalysisAndTheTrace) {
  // Two profiles each hanging on the other's point, and nothing to start from.
  AddNet(1, 1, 0, {{"K2", 0, 0}, {"K1", 10, 0, "PW"}}, "K2", 2);
  AddNet(1, 2, 0, {{"K1", 10, 0}, {"K2", 0, 0, "PW"}}, "K1", 1);
  Analyse(true);
  std::set<Key> keys;
  for (const ProfileRow& r : Profiles()) keys.insert(r.key);
  // Neither profile may be lost or merged: one of them has to be taken as collector 1 although
  // both name an outlet.
  EXPECT_EQ(keys.size(), 2u);
  EXPECT_TRUE(keys.count({1, 0, 0}));
  // A trace through the cycle ends, each profile carried once.
  datatest::Busy busy(P());
  Position(1);
  compute::LoadLabelDictionary(P());
  On(1);
  compute::TraceProfileRun(P(), Edit(), shell, true, false);
  // The first trace moves the cursors, so the profile and its first node are selected again before
  // the second trace, which differs in its last flag.
  On(1);
  compute::TraceProfileRun(P(), Edit(), shell, true, true);
  EXPECT_TRUE(P().BusyFlag) << "the trace ran to its end";
}

TEST_F(NetworkTest, ATraceCarriesEveryPointIntoTheBranchesBelowIt) {
  MakeNetwork();
  Analyse(true);
  RecalculateWholeNetwork();
  const auto points = Points();
  // A missing point is reported and an empty row handed back, so the loop goes on and shows the
  // other profiles' results too.
  auto pointOf = [&](const Key& k, const std::string& name) {
    for (const PointRow& r : points)
      if (r.key == k && r.name == name) return r;
    ADD_FAILURE() << name;
    return PointRow{};
  };
  for (const ProfileRow& r : Profiles()) {
    if (r.pkt.empty()) continue;
    SCOPED_TRACE(r.id);
    // After the analysis a branch shares its parent's collector number, so that number together
    // with the branch's own parent fields makes up the parent's full key.
    const PointRow parent = pointOf({std::get<0>(r.key), r.pz, r.odc}, r.pkt);
    // A branch's first row stands for the parent's point, so name, position and level must be
    // equal there, not just close.
    const PointRow first = PointsOf(r.key).front();
    EXPECT_EQ(first.name, parent.name);
    EXPECT_DOUBLE_EQ(first.x, parent.x);
    EXPECT_DOUBLE_EQ(first.y, parent.y);
    EXPECT_DOUBLE_EQ(first.rn4, parent.rn4);
    // In this network no point carries more than one branch, so each branch takes the first slot
    // and the second stays at zero.
    EXPECT_EQ(r.stat, "pierwszy");
    EXPECT_EQ(parent.kind, "PW");
    // The branch's id ends its part of the text: no blank before the comma.
    EXPECT_NE(parent.slotText[0].find("kanału " + r.id + ", "), std::string::npos) << parent.slotText[0];
    EXPECT_EQ(parent.slotLevel[1], 0);
  }
  KeepTables("worked-network-traced");
}

TEST_F(NetworkTest, FiveBranchesAtOnePointFillFourSlotsAndOneMore) {
  AddNet(1, 0, 0, {{"S1", 0, 0}, {"S2", 50, 0, "PW"}, {"S3", 100, 0}});
  // The five branches share their first point and end 20, 40, 60, 80 and 100 away from it.
  for (int i = 1; i <= 5; ++i) AddNet(1, i, 0, {{"S2", 50, 0}, {"Q" + std::to_string(i), 50, 20.0 * i}}, "S2");
  Analyse(true);
  RecalculateWholeNetwork();
  std::vector<std::string> stats;
  for (const ProfileRow& r : Profiles())
    if (!r.pkt.empty()) stats.push_back(r.stat);
  // The profiles are read in key order, so the list shows the slots in the order the branches took
  // them. The fifth is still connected, but the point has no slot left for its text.
  EXPECT_EQ(stats, (std::vector<std::string>{"pierwszy", "drugi", "trzeci", "czwarty", "kolejny"}));
  const PointRow s2 = PointsOf({1, 0, 0})[1];
  for (int i = 0; i < 4; ++i) EXPECT_NE(s2.slotText[size_t(i)], "") << i;
}

TEST_F(NetworkTest, ADisconnectedProfileLosesItsSlotAtTheNextTrace) {
  AddNet(1, 0, 0, {{"S1", 0, 0}, {"S2", 50, 0, "PW"}, {"S3", 100, 0}});
  AddNet(1, 1, 0, {{"S2", 50, 0}, {"Q1", 50, 20}}, "S2");
  AddNet(1, 2, 0, {{"S2", 50, 0}, {"Q2", 50, -20}}, "S2");
  Analyse(true);
  RecalculateWholeNetwork();
  // The second slot must be full before the change, or finding it empty at the end would prove
  // nothing.
  ASSERT_NE(PointsOf({1, 0, 0})[1].slotText[1], "");
  // Profile 1.2 leaves the point (its outlet name emptied behind the trace's back).
  {
    datatest::Busy busy(P());
    Position(1);
    DP().LocateProfile(1, 2, 0);
    DP().ProfilePom.Edit();
    // Writing straight to the table tells no operation about the change, so the stale text in the
    // parent's slot can go only through the next trace.
    DP().ProfilePom.Fields(field::Pkt).SetString("");
    DP().ProfilePom.Post();
  }
  // With its outlet name empty, 1.2 now counts as a collector in this run and is traced on its
  // own, though its key is still 1.2.
  RecalculateWholeNetwork();
  const PointRow s2 = PointsOf({1, 0, 0})[1];
  EXPECT_NE(s2.slotText[0], "");
  EXPECT_EQ(s2.slotText[1], "");
  EXPECT_EQ(s2.slotLevel[1], 0);
  // Branch 1.1 still holds the first slot, so the point must stay a branch point.
  EXPECT_EQ(s2.kind, "PW");
}

TEST_F(NetworkTest, ClearingTheFirstSlotKeepsABranchPointWhileOthersAreHeld) {
  AddNet(1, 0, 0, {{"S1", 0, 0}, {"S2", 50, 0, "PW"}, {"S3", 100, 0}});
  AddNet(1, 1, 0, {{"S2", 50, 0}, {"Q1", 50, 20}}, "S2");
  AddNet(1, 2, 0, {{"S2", 50, 0}, {"Q2", 50, -20}}, "S2");
  Analyse(true);
  RecalculateWholeNetwork();
  datatest::Busy busy(P());
  Position(1);
  // Branch 1.2 still holds "drugi", so emptying the first slot must not turn the point into a
  // plain node.
  compute::ClearConnectionAtPoint(P(), 1, 0, 0, "S2", "pierwszy");
  EXPECT_EQ(PointsOf({1, 0, 0})[1].kind, "PW");
  compute::ClearConnectionAtPoint(P(), 1, 0, 0, "S2", "drugi");
  EXPECT_EQ(PointsOf({1, 0, 0})[1].kind, "PW") << "another slot's name leaves the kind";
  // A missing profile or point changes nothing.
  compute::ClearConnectionAtPoint(P(), 0, 0, 0, "S2", "pierwszy");
  compute::ClearConnectionAtPoint(P(), 1, 0, 0, "XX", "pierwszy");
}

TEST_F(NetworkTest, ASlotLevelWithTheDecimalCommaIsWrittenWithAPoint) {
  AddNet(1, 0, 0, {{"S1", 0, 0}, {"S2", 50, 0}});
  // The separator is global to the whole program. It is put back before the first check, so a
  // failing check cannot carry the comma into later tests.
  const char saved = text::DecimalSeparator;
  text::DecimalSeparator = ',';
  datatest::Busy busy(P());
  Position(1);
  compute::LoadLabelDictionary(P());
  On(1);
  // The slot is chosen at the row under TrasaPom, so the cursor is moved from S1 to S2 first.
  DP().TrasaPom.Next();
  compute::TConnectionSlotEntry e;
  e.Level = 123.456;
  e.OutsideDiameter = 0.2;
  e.LevelText = FormatFixed8(123.456, 2);
  // The id carries its own blank, as the text builder expects of its subject.
  e.ProfileId = "1.1 ";
  compute::ChooseConnectionSlot(P(), e);
  text::DecimalSeparator = saved;
  // The call reports its choice through the entry it was given. S2 started as a plain node, so its
  // turning into "PW" below is the call's work too.
  EXPECT_EQ(e.SlotName, "pierwszy");
  const PointRow s2 = PointsOf({1, 0, 0})[1];
  EXPECT_EQ(s2.kind, "PW");
  EXPECT_NE(s2.slotText[0].find("=123.46"), std::string::npos) << s2.slotText[0];
}

TEST_F(NetworkTest, TheIndexCoversTheScopeAndGrowsPastTwoThousand) {
  AddNet(1, 0, 0, {{"S1", 0, 0}});
  AddNet(1, 1, 0, {{"S1", 0, 0}}, "S1");
  AddNet(2, 0, 0, {{"T1", 0, 0}});
  datatest::Busy busy(P());
  Position(1);
  // This scope takes in collector 1 with its branch and leaves collector 2 out, hence two entries;
  // the scope set further down covers the project and gives three.
  DP().SetProfileListScope(1, 0, true);
  compute::BuildProfileIndex(P());
  EXPECT_EQ(compute::ProfileIndex(P()).Count(), 2);
  DP().SetProfileListScope(0, 0, false);
  compute::BuildProfileIndex(P());
  EXPECT_EQ(compute::ProfileIndex(P()).Count(), 3);

  // Profiles appended from several files can pass the 2,000 a user may add.
  for (int k = 3; k <= 2105; ++k) AddProfile(1, k, 0, 0);
  Position(1);
  DP().SetProfileListScope(0, 0, false);
  compute::BuildProfileIndex(P());
  // Three profiles were there and the loop added numbers 3 to 2105, which is 2103 more. The last
  // entry being collector 2105 shows that the end of the list was not cut off.
  EXPECT_EQ(compute::ProfileIndex(P()).Count(), 2106);
  EXPECT_EQ(compute::ProfileIndex(P()).Entries.back().Kolektor, 2105);
}

TEST_F(NetworkTest, AnEmptyProjectHasAnEmptyIndexAndAnUnknownNumberSelectsTheLast) {
  datatest::Busy busy(P());
  Position(1);
  DP().SetProfileListScope(0, 0, false);
  compute::BuildProfileIndex(P());
  EXPECT_EQ(compute::ProfileIndex(P()).Count(), 0);
  AddNet(1, 0, 0, {{"S1", 0, 0}});
  AddNet(2, 0, 0, {{"T1", 0, 0}});
  Position(1);
  // The project has two profiles, so record 99999 is far past the end; the cursor must come to
  // rest on the last one, collector 2.
  compute::SelectProfileByRecordNumber(*P().DP, 99999);
  EXPECT_EQ(P().DM->Profile.Fields(field::Kolektor).AsInteger(), 2);
}

TEST_F(NetworkTest, DeletingAProfileTakesEverythingBelowIt) {
  MakeNetwork();
  Analyse(true);
  RecalculateWholeNetwork();
  datatest::Busy busy(P());
  Position(1);
  DP().LocateProfile(1, 1, 0);  // B with D and E below it
  compute::DeleteProfileWithBranches(P(), shell);
  std::set<Key> keys;
  for (const ProfileRow& r : Profiles()) keys.insert(r.key);
  // Deleting does not renumber: C keeps 1.2 although 1.1 is gone, and the other collector keeps 2.
  EXPECT_EQ(keys, (std::set<Key>{{1, 0, 0}, {1, 2, 0}, {2, 0, 0}}));
  for (const Key& gone : {Key{1, 1, 0}, Key{1, 1, 1}, Key{1, 1, 2}}) EXPECT_EQ(RowsOf("Baza3.db", gone), 0);
}

TEST_F(NetworkTest, ARenamedPointIsCarriedIntoItsBranches) {
  MakeNetwork();
  Analyse(true);
  datatest::Busy busy(P());
  Position(1);
  On(1);
  DP().TrasaPom.Next();  // S2
  // The old name has to be on hand before the row is changed: the branches still name S2 as their
  // outlet, while the route itself will know only S2N.
  P().CarryOver.RouteSlots[1].Pkt = "S2";
  DP().TrasaPom.Edit();
  DP().TrasaPom.Fields(field::Pkt).SetString("S2N");
  DP().TrasaPom.Post();
  compute::UpdateDirectConnections(P(), shell);
  EXPECT_EQ(ById()["3.5"].pkt, "S2N");
  const auto b = PointsOf({1, 1, 0});
  EXPECT_EQ(b[0].name, "S2N");
  EXPECT_EQ(Row("B1")->Text("N46"), "S2N") << "the second row's segment start";
  // A branch at another point keeps its name.
  EXPECT_EQ(ById()["3.2"].pkt, "S5");
  // Only branches at the renamed point may change, so C, which hangs at S5, is the counter-check
  // in both tables.
  EXPECT_EQ(Row("C1")->Text("N46"), "S5");
}

TEST_F(NetworkTest, ConnectedProfilesAreFoundByKindOrByName) {
  MakeNetwork();
  Analyse(true);
  datatest::Busy busy(P());
  Position(1);
  On(1);
  EXPECT_TRUE(compute::HasConnectedProfiles(P(), false));
  // Left one row past the "PW" point S2.
  EXPECT_EQ(DP().TrasaPom.Fields(field::Pkt).AsString(), "S3");
  // C has no "PW" point, so the search by kind finds nothing.
  On(1, 2, 0);
  EXPECT_FALSE(compute::HasConnectedProfiles(P(), false));
  On(1, 1, 0);
  // The search by name looks at the current row, so the cursor goes from B's first row, the copy
  // of S2, on to B1, which D names as its outlet.
  DP().TrasaPom.Next();
  EXPECT_TRUE(compute::HasConnectedProfiles(P(), true));
}

TEST_F(NetworkTest, AttachingToAnOutletRefusesWhatIsNotExactlyOnePointOfAnotherNetwork) {
  AddNet(1, 0, 0, {{"S1", 0, 0}, {"S2", 50, 0}, {"S3", 100, 0}});
  // B1 lies below collector 1, so hanging collector 1 on it would close a loop.
  AddNet(1, 1, 0, {{"S2", 50, 0}, {"B1", 50, 40}}, "S2");
  AddNet(2, 0, 0, {{"T1", 0, 100}, {"X1", 10, 100}});
  AddNet(3, 0, 0, {{"U1", 0, 200}, {"X1", 10, 200}});  // a second point named X1
  AddNet(4, 0, 0, {{"V1", 300, 0}, {"V2", 330, 0}});
  // Seven collectors with a point named Y7.
  for (int k = 5; k <= 11; ++k) AddNet(k, 0, 0, {{"W" + std::to_string(k), 100.0 * k, 500}, {"Y7", 100.0 * k, 530}});
  Analyse(true);
  // The cases run in this order on the same tables. The attachment of profile 4 to S3 stays in
  // place, and the last case depends on it.
  struct Case {
    const char* profile;  // its id
    const char* outlet;
    const char* line2;  // empty: attached
  } cases[] = {
      {"1", "B1", "Profil nie może być włączony do własnego odgałęzienia."},
      {"4", "X1", "Istnieją 2 punkty o nazwie X1"},
      {"4", "Y7", "Istnieje 7 punktów o nazwie Y7"},
      {"4", "ZZ", "Brak punktu o takiej nazwie w innych profilach"},
      {"4", "S3", ""},
      // S3 is now also the first row of profile 4, connected there: only the collector's counts.
      {"3", "S3", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.outlet);
    // The key is looked up by id each time, because an attachment renumbers the profiles.
    const auto [k, b, t] = ProfileNamed(c.profile).key;
    Select(1, k, b, t);
    shell.ClearCalls();
    // The profile's keys are saved while the row is still unchanged, before the edit that follows.
    data::SaveProfileKeys();
    // The flag is set by hand and not by a guard, because a refusal has to clear it itself, which
    // is checked below; after an attachment the test clears it.
    P().BusyFlag = true;
    tables::Cursor& profile = P().DM->Profile;
    profile.Edit();
    // The new name is left unposted: the operation takes over the row while it is being edited and
    // must leave it in browse state, whether it accepts or refuses.
    profile.Fields(field::Pkt).SetString(c.outlet);
    bool refused = false;
    try {
      compute::AttachProfileToOutlet(P(), Edit(), shell);
    } catch (const tables::SilentAbort&) {
      // A refusal ends in a SilentAbort, so the user sees just the message box; any other
      // exception would fail the test.
      refused = true;
    }
    EXPECT_EQ(refused, std::string(c.line2) != "");
    EXPECT_EQ(profile.State(), tables::DataSetState::Browse);
    EXPECT_EQ(Edit().FirstSegmentMismatch, 0);
    EXPECT_FALSE(P().CarryOver.RouteChangeInProgress);
    const ui::ShellCall* box = nullptr;
    // The calls were cleared for this case, so a box found here belongs to it; if there were
    // several, the last one is kept.
    for (const auto& call : shell.Calls())
      if (call.kind == ui::ShellCall::Kind::MessageBox) box = &call;
    if (refused) {
      EXPECT_FALSE(P().BusyFlag);
      ASSERT_TRUE(box);
      EXPECT_EQ(box->caption, "Nieodpowiednia wartość!");
      EXPECT_EQ(box->line1, "Podano niewłaściwą nazwę wylotu");
      EXPECT_EQ(box->line2, c.line2);
      EXPECT_FALSE(box->logged);
      EXPECT_FALSE(shell.WaitNoticeShown());
      EXPECT_EQ(ProfileNamed(c.profile).pkt, "") << "the refused name is not kept";
    } else {
      // The message is built only when the check fails, that is when box is not null, so reading
      // its second line is sound.
      EXPECT_FALSE(box) << box->line2;
      P().BusyFlag = false;
    }
  }
  // Attached at S3: the fourth collector became a branch of collector 1 at its third point.
  const ProfileRow v = ProfileNamed("4");
  EXPECT_EQ(v.pkt, "S3");
  EXPECT_EQ(std::get<0>(v.key), 1);
  EXPECT_EQ(v.stat, "pierwszy");
  const auto branch = PointsOf(v.key);
  ASSERT_EQ(branch.size(), 2u);
  EXPECT_EQ(branch[0].name, "S3");
  // V1 moves from 300 to S3 at 100, a shift of -200, and V2 goes with it from 330 to 130.
  EXPECT_DOUBLE_EQ(branch[0].x, 100);
  EXPECT_DOUBLE_EQ(branch[1].x, 130) << "the linear model moves the whole branch";
  const PointRow s3 = PointsOf({1, 0, 0})[2];
  EXPECT_EQ(s3.kind, "PW");
  // The third collector followed it at the same point, into the next slot.
  const ProfileRow u = ProfileNamed("3");
  EXPECT_EQ(u.pkt, "S3");
  EXPECT_EQ(std::get<0>(u.key), 1);
  EXPECT_EQ(u.stat, "drugi");
  EXPECT_NE(s3.slotText[0], "");
  EXPECT_NE(s3.slotText[1], "");
  EXPECT_DOUBLE_EQ(PointsOf(u.key)[0].x, 100);
}

// A trace without all points follows only the "PW" points: a branch hanging at a plain named
// node keeps its start where it was; with all points it is carried onto the point.
TEST_F(NetworkTest, ATraceWithoutAllPointsPassesOverPlainNodes) {
  struct Case {
    int collector;
    const char* kind;
    bool allPoints, carried;
  } cases[] = {{1, "PZ", false, false}, {2, "PW", false, true}, {3, "PZ", true, true}};
  for (const Case& c : cases) {
    const double y = 1000.0 * c.collector;
    AddNet(c.collector, 0, 0, {{"S1", 0, y}, {"S2", 50, y, c.kind}, {"S3", 100, y}});
    // The branch starts at 40 while its point lies at 50, so a shift of 10 shows whether the trace
    // carried it. The second node must move by the same amount.
    AddNet(c.collector, 1, 0, {{"S2", 40, y}, {"B1", 40, y + 40}}, "S2");
  }
  datatest::Busy busy(P());
  Position(1);
  compute::LoadLabelDictionary(P());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.collector);
    On(c.collector);
    P().BusyFlag = true;
    compute::TraceProfileRun(P(), Edit(), shell, c.allPoints, false);
    const auto branch = PointsOf({c.collector, 1, 0});
    EXPECT_DOUBLE_EQ(branch[0].x, c.carried ? 50 : 40);
    EXPECT_DOUBLE_EQ(branch[1].x, c.carried ? 50 : 40);
    const PointRow s2 = PointsOf({c.collector, 0, 0})[1];
    // Being passed over also means that nothing is written at the parent: the slot text appears
    // just where the branch was carried.
    EXPECT_EQ(s2.slotText[0] != "", c.carried);
    EXPECT_EQ(Edit().FirstSegmentMismatch, 0);
    EXPECT_FALSE(P().CarryOver.RouteChangeInProgress);
  }
}

// The index of one collector leaves out the other collectors: a profile of collector 2 that names
// collector 1's point (with the same parent numbers) is not carried by collector 1's trace.
TEST_F(NetworkTest, ATraceOfOneCollectorSeesOnlyItsOwnBranches) {
  AddNet(1, 0, 0, {{"S1", 0, 0}, {"S2", 50, 0, "PW"}, {"S3", 100, 0}});
  AddNet(1, 1, 0, {{"S2", 40, 0}, {"B1", 40, 40}}, "S2");
  AddNet(2, 0, 0, {{"T1", 0, 300}, {"T2", 50, 300}});
  // This profile matches collector 1's branch in outlet name and parent numbers; the collector
  // number alone sets it apart. Its start at 45 would become 50 if the trace took it by mistake.
  AddNet(2, 1, 0, {{"S2", 45, 0}, {"Z1", 45, -40}}, "S2");
  datatest::Busy busy(P());
  Position(1);
  compute::LoadLabelDictionary(P());
  On(1);
  compute::TraceProfileRun(P(), Edit(), shell, true, false);
  EXPECT_DOUBLE_EQ(PointsOf({1, 1, 0})[0].x, 50);
  EXPECT_DOUBLE_EQ(PointsOf({2, 1, 0})[0].x, 45) << "another collector's profile is left alone";
  const PointRow s2 = PointsOf({1, 0, 0})[1];
  EXPECT_NE(s2.slotText[0].find("kanału 1.1"), std::string::npos) << s2.slotText[0];
  EXPECT_EQ(s2.slotText[1], "");
  EXPECT_EQ(ProfileNamed("2.1").stat, "");
}

// ---- random networks

using computetest::MakeRandomNet;
using computetest::RandomNet;

class RandomNetworkTest : public NetworkFixture, public ::testing::WithParamInterface<unsigned> {
 protected:
  void SetUp() override {
    NetworkFixture::SetUp();
    MakeProject();
  }
  void Build(const RandomNet& net) { AddRandomNet(net); }
  // Every route node of the project by profile id and name: position, chainage and level.
  std::map<std::pair<std::string, std::string>, std::array<double, 4>> State() {
    std::map<Key, std::string> ids;
    for (const ProfileRow& r : Profiles()) ids[r.key] = r.id;
    std::map<std::pair<std::string, std::string>, std::array<double, 4>> out;
    // A branch's first row has the same name as its parent's point, but the profile id in the map
    // key keeps the two apart. Ids are used instead of keys because renumbering does not change
    // them.
    for (const PointRow& r : Points()) out[{ids[r.key], r.name}] = {r.x, r.y, r.mb, r.rn4};
    return out;
  }
};

TEST_P(RandomNetworkTest, NumbersTraceSlotsEditsAndDeletionHold) {
  // The seed alone decides the network, so a failing case can be built again from its number.
  const RandomNet net = MakeRandomNet(GetParam());
  Build(net);
  Analyse(true);
  const auto numbered = Profiles();
  // Collectors 1..n, branches under their parent's numbers, sequence numbers in key order.
  std::set<int> collectors;
  std::map<std::string, ProfileRow> byId;
  int w = 0;
  for (const ProfileRow& r : numbered) {
    byId[r.id] = r;
    EXPECT_EQ(r.wersja, ++w);
    if (r.pkt.empty()) collectors.insert(std::get<0>(r.key));
  }
  int expected = 1;
  // The set runs in rising order, so matching it against a counter shows that the numbers start at
  // 1 and have no gaps.
  for (int k : collectors) EXPECT_EQ(k, expected++);
  Analyse(true);
  const auto again = Profiles();
  ASSERT_EQ(again.size(), numbered.size());
  for (size_t i = 0; i < again.size(); ++i) EXPECT_EQ(again[i].key, numbered[i].key) << "idempotent";

  RecalculateWholeNetwork();
  // Each branch starts on its parent's point with its level; the slots list exactly the branches.
  const auto points = Points();
  std::map<std::pair<Key, std::string>, PointRow> pointAt;
  for (const PointRow& r : points) pointAt[{r.key, r.name}] = r;
  std::map<std::pair<Key, std::string>, std::vector<std::string>> branchesAt;
  for (const ProfileRow& r : Profiles()) {
    if (r.pkt.empty()) continue;
    SCOPED_TRACE(r.id);
    const Key parent{std::get<0>(r.key), r.pz, r.odc};
    // The check must stop the test here, since the lookup below would quietly add an empty row for
    // a missing point.
    ASSERT_TRUE(pointAt.count({parent, r.pkt}));
    const PointRow& at = pointAt[{parent, r.pkt}];
    const PointRow first = PointsOf(r.key).front();
    EXPECT_DOUBLE_EQ(first.x, at.x);
    EXPECT_DOUBLE_EQ(first.y, at.y);
    EXPECT_DOUBLE_EQ(first.rn4, at.rn4);
    // The ids are gathered in key order, the same order in which the slots are expected to fill,
    // so the s-th id is later sought in the s-th slot.
    branchesAt[{parent, r.pkt}].push_back(r.id);
  }
  for (const PointRow& r : points) {
    const auto it = branchesAt.find({r.key, r.name});
    // A branch's first row is a copy of the parent's point, and the slots are kept at the parent,
    // so these rows are left out.
    const size_t hanging = it == branchesAt.end() || r.first ? 0 : it->second.size();
    if (r.first) continue;
    for (size_t s = 0; s < 4; ++s) {
      SCOPED_TRACE(r.name + " slot " + std::to_string(s));
      // With two branches the first two slots must be filled and the others empty. Up to six can
      // hang at one point; the fifth and sixth have no slot to compare.
      EXPECT_EQ(!r.slotText[s].empty(), s < hanging);
      if (s < hanging) {
        // The comma after the id matters: without it "1.1" would also be found in the text of
        // "1.12".
        EXPECT_NE(r.slotText[s].find("kanału " + it->second[s] + ","), std::string::npos) << r.slotText[s];
      }
    }
    if (hanging) {
      EXPECT_EQ(r.kind, "PW");
    }
  }
  if (GetParam() % 4 == 0) KeepTables("random-network-" + std::to_string(GetParam()));

  // An edit of a collector node in the whole-network scope equals the network recalculated.
  {
    // The first profile is made as a collector with the lowest collector number, 100, so the
    // analysis numbers it 1. It has at least two nodes, so index 1 exists.
    const auto& first = net.profiles.front().nodes;
    WholeNetwork(true);
    Select(1, 1, 0, 0);
    ASSERT_TRUE(RowNamed(Route(), first[1].name));
    AtNode(first[1].name);
    // The point is recorded before the edit, while it still has its old values.
    P().DM->SnapshotRoutePoint(1);
    P().BusyFlag = true;
    Route().Edit();
    Route().Fields(field::Odl).SetFloat(Route().Fields(field::Odl).AsFloat() + 3.5);
    edit::RecomputeAfterNodeEdit(P(), Edit(), ui::Shell(), field::Odl, "Trasa", false);
    EXPECT_FALSE(P().BusyFlag);
    // The result of the edit must be read out now, because the full recalculation writes over the
    // same tables.
    const auto incremental = State();
    RecalculateWholeNetwork();
    const auto scratch = State();
    ASSERT_EQ(incremental.size(), scratch.size());
    for (const auto& [where, v] : scratch) {
      SCOPED_TRACE(where.first + " " + where.second);
      const auto& i = incremental.at(where);
      // The two ways reach their values through different steps, so rounding may differ in the
      // last digits and a small tolerance is allowed.
      for (size_t k = 0; k < 4; ++k) EXPECT_NEAR(i[k], v[k], 1e-6) << k;
    }
  }

  // Deleting a profile with its branches ends and leaves nothing hanging on it.
  {
    datatest::Busy busy(P());
    const auto all = Profiles();
    // The remainder keeps the index inside the list: seed 5 with three profiles picks index 2.
    // Collectors as well as branches can be picked.
    const ProfileRow victim = all[GetParam() % all.size()];
    Position(1);
    DP().LocateProfile(std::get<0>(victim.key), std::get<1>(victim.key), std::get<2>(victim.key));
    compute::DeleteProfileWithBranches(P(), shell);
    std::set<std::pair<Key, std::string>> named;
    for (const PointRow& r : Points()) named.insert({r.key, r.name});
    std::set<Key> left;
    for (const ProfileRow& r : Profiles()) left.insert(r.key);
    EXPECT_FALSE(left.count(victim.key));
    for (const ProfileRow& r : Profiles())
      if (!r.pkt.empty()) {
        // Each remaining branch must still find its outlet under its parent's key, so a branch
        // whose parent was deleted shows up here; the loop below does the same for route rows
        // without a profile.
        EXPECT_TRUE(named.count({{std::get<0>(r.key), r.pz, r.odc}, r.pkt})) << r.id << " orphaned";
      }
    for (const PointRow& r : Points()) EXPECT_TRUE(left.count(r.key)) << r.name << " orphan row";
  }
}

// The upper end is not included, so the seeds are 1 to 12, and the tables of 4, 8 and 12 are kept.
INSTANTIATE_TEST_SUITE_P(Seeds, RandomNetworkTest, ::testing::Range(1u, 13u));

}  // namespace
