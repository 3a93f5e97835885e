// The length change: the following nodes move along the route, re-keyed in an order that keeps
// every key unique; the levels are computed again; terrain points and objects follow; the route-change
// report gets the two segments around the node. The in-progress flag is clear on every normal way
// out and on a silent abort, and stays set for the exception hook after any other error.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <iomanip>
#include <stdexcept>
#include <string>
#include <vector>

#include "RouteFixture.h"
#include "compute/RouteChangeReport.h"
#include "compute/RouteGeometry.h"
#include "compute/RouteLengthChange.h"
#include "compute/RowWrite.h"
#include "data/AuxCursorSet.h"
#include "data/Program.h"
#include "data/RouteEditState.h"
#include "platform/tables/Errors.h"
#include "platform/ui/HeadlessShell.h"

namespace computetest {
namespace {

namespace f = data::field;

TEST(LengthChangeRulesTest, SmallDifferencesAreRoundedToATenthOfAMillimetreTenth) {
  const struct {
    long double in, out;
  } cases[] = {
      {0.0000049L, 0},         {-0.0000049L, 0},         {0.0000051L, 0.00001L}, {-0.0000051L, -0.00001L},
      {0.123456789L, 0.12346L}, {1.0000049L, 1.0000049L}, {-1.0000049L, -1.0000049L}, {0.999994L, 0.99999L},
  };
  for (const auto& c : cases)
    EXPECT_NEAR(static_cast<double>(compute::RoundSmallDifference(c.in)), static_cast<double>(c.out), 1e-12)
        << static_cast<double>(c.in);
  const struct {
    long double mb;
    int32_t key;
  } keys[] = {{12.34L, 1234}, {0.125L, 12}, {0.135L, 14}, {-0.125L, -12}, {1e12L, 2147483647}};
  for (const auto& k : keys) EXPECT_EQ(compute::ChainageKeyOf(k.mb), k.key) << static_cast<double>(k.mb);
  // A segment's start key from its end's chainage and length, as the rows hold them after an
  // inserted node (doubles a little off the decimals), is the key of the node before it: the
  // halves go to even whatever the binary noise.
  const struct {
    double mb, odl, start;
  } segments[] = {{89.289999999999992, 10.484999999999971, 78.804999999999993},
                  {89.29, 10.485, 78.804999999999993},
                  {0.3, 0.175, 0.125},
                  {12.0, 1.665, 10.335}};
  for (const auto& s : segments)
    EXPECT_EQ(compute::ChainageKeyOf(s.mb - s.odl), compute::ChainageKeyOf(s.start))
        << std::setprecision(17) << s.mb << " - " << s.odl;
  const compute::LengthChangeLengths l = compute::ReportLengths(10, 20, 22, 30, 2);
  EXPECT_EQ(l.Old1, 10);
  EXPECT_EQ(l.Old2, 10);
  EXPECT_EQ(l.New1, 12);
  EXPECT_EQ(l.New2, 10);
}

class RouteLengthChangeTest : public RouteFixture {
 protected:
  // A (0, 0) - B (10, 0) - C (20, 0) - D (30, 0) - E (40, 0).
  void SetUp() override {
    RouteFixture::SetUp();
    AddProject(1);
    AddProfile(1, 1, 0, 0, {{"N9", Str("Kolektor A")}});
    AddRouteAt(1, 1, 0, 0, {{"A", 0, 0}, {"B", 10, 0}, {"C", 20, 0}, {"D", 30, 0}, {"E", 40, 0}});
    Select(1);
    DP().TrasaPom.AfterPost = [this](tables::Cursor& c) { posts.push_back(c.FieldByName("N39").AsString()); };
  }
  void TearDown() override {
    if (program) {
      DP().TrasaPom.AfterPost = nullptr;
      DP().ProfilePom.BeforePost = nullptr;
    }
    RouteFixture::TearDown();
  }

  // The tags in the order of their first post.
  std::vector<std::string> FirstPosts() const {
    std::vector<std::string> out;
    for (const auto& t : posts)
      if (std::find(out.begin(), out.end(), t) == out.end()) out.push_back(t);
    return out;
  }
  void ExpectNode(const char* tag, double mb, double x, double y) {
    auto r = Row(tag);
    EXPECT_NEAR(r->Num("Mb"), mb, 1e-9) << tag;
    EXPECT_EQ(r->Int("PZ"), std::llround(mb * 100)) << tag;
    EXPECT_EQ(r->Int("ODC"), std::llround((mb - r->Num("Odl")) * 100)) << tag;
    EXPECT_NEAR(r->Num("X"), x, 1e-9) << tag;
    EXPECT_NEAR(r->Num("Y"), y, 1e-9) << tag;
  }
  void ExpectEntry(const char* s1, const char* s2, const char* old1, const char* old2, const char* new1,
                   const char* new2) {
    const compute::RouteChangeReport& r = compute::TheRouteChangeReport(P());
    ASSERT_EQ(r.Choices, std::vector<std::string>{"Kolektor A"});
    const compute::OdcTrasy& e = r.Entries[0];
    EXPECT_EQ(e.ProfileNo, "1");
    EXPECT_EQ(e.Segment1, s1);
    EXPECT_EQ(e.Segment2, s2);
    EXPECT_EQ(e.OldLength1, old1);
    EXPECT_EQ(e.OldLength2, old2);
    EXPECT_EQ(e.NewLength1, new1);
    EXPECT_EQ(e.NewLength2, new2);
    EXPECT_EQ(r.NewLengthCaption, "Nowa długość");
  }

  // Whether the levels were computed: the rows are made without any.
  bool LevelsComputed() {
    for (const char* tag : {"A", "B", "C", "D", "E"})
      if (std::isnan(Row(tag)->Num("RN4"))) return false;
    return true;
  }

  std::vector<std::string> posts;
};

TEST_F(RouteLengthChangeTest, LengtheningReKeysFromTheLastNodeBack) {
  EditNode("B", f::Odl, 12.0);
  compute::CheckSegmentLengthEdit(P(), Edit(), shell);
  posts.clear();
  compute::PropagateNodeMove(P(), Edit(), shell);
  // C's segment start first; then the levels post the rows they change.
  const std::vector<std::string> first = FirstPosts();
  ASSERT_GE(first.size(), 4u);
  EXPECT_EQ(std::vector<std::string>(first.begin(), first.begin() + 4), (std::vector<std::string>{"C", "E", "D", "B"}));
  ExpectNode("A", 0, 0, 0);
  ExpectNode("B", 12, 12, 0);
  ExpectNode("C", 22, 22, 0);
  ExpectNode("D", 32, 32, 0);
  ExpectNode("E", 42, 42, 0);
  EXPECT_NEAR(Row("C")->Num("OX"), 12, 1e-9);
  EXPECT_NEAR(Row("E")->Num("OX"), 32, 1e-9);
  EXPECT_TRUE(LevelsComputed());
  ExpectEntry("A - B", "B - C", "10.00", "10.00", "12.00", "10.00");
  EXPECT_FALSE(P().CarryOver.RouteChangeInProgress);
  EXPECT_EQ(DP().TrasaPom.FieldByName("N39").AsString(), "B");
}

TEST_F(RouteLengthChangeTest, ShorteningReKeysTheEditedNodeFirstThenForward) {
  EditNode("B", f::Odl, 8.0);
  compute::CheckSegmentLengthEdit(P(), Edit(), shell);
  DP().TrasaPom.AfterPost = nullptr;
  // Only the posts of the length change itself: the next node's segment start is written before.
  AtNode("C");
  tables::Cursor& n = DP().TrasaPom;
  {
    n.Edit();
    n.FieldByName("OX").SetFloat(8);
    n.Post();
  }
  AtNode("B");
  DP().TrasaPom.AfterPost = [this](tables::Cursor& c) { posts.push_back(c.FieldByName("N39").AsString()); };
  posts.clear();
  compute::ApplyRouteLengthChange(P(), Edit(), shell, 0, Edit().EditedNodeKey, Edit().RouteLastKey, -2, 0);
  const std::vector<std::string> first = FirstPosts();  // then the levels' posts
  ASSERT_GE(first.size(), 4u);
  EXPECT_EQ(std::vector<std::string>(first.begin(), first.begin() + 4), (std::vector<std::string>{"B", "C", "D", "E"}));
  ExpectNode("B", 8, 8, 0);
  ExpectNode("C", 18, 18, 0);
  ExpectNode("E", 38, 38, 0);
  ExpectEntry("A - B", "B - C", "10.00", "10.00", "8.00", "10.00");
}

TEST_F(RouteLengthChangeTest, TheSpatialModelKeepsTheNodesAndTheNextSegmentTakesTheChange) {
  P().CarryOver.RouteModelSpatial = 1;
  EditNode("C", f::Y, 5.0);
  compute::ApplyCoordinateEdit(*P().DP);
  compute::PropagateNodeMove(P(), Edit(), shell);
  const double leg = std::hypot(10, 5);
  ExpectNode("C", 10 + leg, 20, 5);
  ExpectNode("D", 10 + 2 * leg, 30, 0);  // its segment now starts at C's new place
  ExpectNode("E", 20 + 2 * leg, 40, 0);
  EXPECT_NEAR(Row("D")->Num("Odl"), leg, 1e-9);
  EXPECT_NEAR(Row("D")->Num("OY"), 5, 1e-9);
  EXPECT_NEAR(Row("E")->Num("OY"), 0, 1e-9);
  EXPECT_NEAR(Row("D")->Num("Az"), 360 - std::atan2(5, 10) * 180 / M_PI, 1e-9);
  EXPECT_NEAR(Row("E")->Num("Kt"), std::atan2(5, 10) * 180 / M_PI, 1e-9);
  const std::string l = FormatFixed7(leg, 2);
  ExpectEntry("B - C", "C - D", "10.00", "10.00", l.c_str(), l.c_str());
}

TEST_F(RouteLengthChangeTest, TheLastNodeMovesAloneAndStillGetsItsReportEntry) {
  EditNode("E", f::Odl, 15.0);
  compute::CheckSegmentLengthEdit(P(), Edit(), shell);
  compute::PropagateNodeMove(P(), Edit(), shell);
  ExpectNode("D", 30, 30, 0);
  ExpectNode("E", 45, 45, 0);
  EXPECT_TRUE(LevelsComputed());
  ExpectEntry("D - E", "E - ", "10.00", "0.00", "15.00", "0.00");
}

TEST_F(RouteLengthChangeTest, WhileAppendingNoLevelsAreComputedAndNoEntryIsMade) {
  EditNode("C", f::Odl, 11.0);
  P().CarryOver.AppendAtEnd = 1;
  compute::ApplyRouteLengthChange(P(), Edit(), shell, 0, Edit().EditedNodeKey, Edit().RouteLastKey, 0, 0);
  EXPECT_FALSE(LevelsComputed());
  EXPECT_TRUE(compute::TheRouteChangeReport(P()).Choices.empty());
  EXPECT_NEAR(Row("C")->Num("Mb"), 21, 1e-9);
  EXPECT_NEAR(Row("E")->Num("Mb"), 41, 1e-9);
}

TEST_F(RouteLengthChangeTest, ASingleRowMovesNothingAndMakesNoEntry) {
  AddProfile(1, 2, 0, 0);
  AddRouteAt(1, 2, 0, 0, {{"K", 3, 4}});
  Select(1, 2);
  AtNode("K");
  compute::ApplyRouteLengthChange(P(), Edit(), shell, 0, 0, 0, 1, 1);
  EXPECT_TRUE(std::isnan(Row("K")->Num("RN4")));
  EXPECT_TRUE(compute::TheRouteChangeReport(P()).Choices.empty());
  EXPECT_FALSE(P().CarryOver.RouteChangeInProgress);
  EXPECT_DOUBLE_EQ(Row("K")->Num("X"), 3);
}

TEST_F(RouteLengthChangeTest, ADifferenceBelowAHundredthOfAMillimetreMovesNothing) {
  EditNode("B", f::Odl, 10.0000049);
  compute::ApplyRouteLengthChange(P(), Edit(), shell, 0, Edit().EditedNodeKey, Edit().RouteLastKey, 0, 0);
  EXPECT_NEAR(Row("C")->Num("Mb"), 20, 0);
  EXPECT_NEAR(Row("B")->Num("Mb"), 10.0000049, 1e-12);  // the edited node takes its own length
  // From 10.0000049 to 11.0000098: a difference of 1.0000049 m is taken as it is.
  EditNode("B", f::Odl, 11.0000098);
  compute::ApplyRouteLengthChange(P(), Edit(), shell, 0, Edit().EditedNodeKey, Edit().RouteLastKey, 0, 0);
  EXPECT_NEAR(Row("C")->Num("Mb"), 21.0000049, 1e-9);
}

TEST_F(RouteLengthChangeTest, ARunawayShiftStopsWithALoggedBoxAndKeepsWhatItShifted) {
  AtNode("C");
  shell.ClearCalls();
  P().CarryOver.RouteModelSpatial = 1;
  EXPECT_FALSE(compute::ShiftRouteTailFromStart(P(), shell, 1, 20, 0, 0, 1));
  ASSERT_EQ(shell.Calls().size(), 1u);
  const ui::ShellCall& box = shell.Calls()[0];
  EXPECT_EQ(box.caption, "Kontrolowane przerwanie obliczeń !");
  EXPECT_EQ(box.line1, "Projekt 1: nieprawidłowe przeliczenie profilu nr 1");
  EXPECT_EQ(box.line2, "Wartości Mb przebiegu trasy wymagają odtworzenia.");
  EXPECT_TRUE(box.logged);
  EXPECT_NEAR(Row("C")->Num("Mb"), 21, 1e-9);
  EXPECT_NEAR(Row("D")->Num("Mb"), 31, 1e-9);  // the row that exceeded the limit was shifted
  EXPECT_NEAR(Row("E")->Num("Mb"), 40, 1e-9);
  EXPECT_TRUE(compute::ShiftRouteTailFromEnd(P(), shell, 10, 31, 0, 0, 1));
  EXPECT_NEAR(Row("D")->Num("Mb"), 32, 1e-9);
  EXPECT_NEAR(Row("E")->Num("Mb"), 41, 1e-9);
  EXPECT_NEAR(Row("C")->Num("Mb"), 21, 1e-9);
}

// A shifted node takes its move, keys, direction and deflection in one post: the row holds, to the
// bit, what the move posted first and the direction and deflection computed on the moved row after
// it leave. Each case shifts one profile by the shift under test and a twin by that sequence, on a
// bent route, from its first, a middle and its last node, growing (from the end back) and
// shrinking (forward), in the linear and the spatial model.
TEST_F(RouteLengthChangeTest, AShiftPostsEachNodeOnceWithWhatThreePostsWouldLeave) {
  const struct {
    const char* from;
    bool growing, spatial;
    double dx, dy, difference;
  } cases[] = {
      {"G1", true, false, 1.5, -0.25, 1.55},  {"G3", true, false, 0.3, 0.7, 0.76},
      {"G5", true, false, 2, 0, 2},           {"G3", false, false, -0.4, -0.1, -0.41},
      {"G2", false, false, -1, 0.2, -1.0198}, {"G3", true, true, 0, 0, 0.5},
      {"G1", false, true, 0, 0, -0.125},
  };
  const std::vector<Node> route = {{"G1", 0, 0}, {"G2", 10, 0}, {"G3", 20, 5}, {"G4", 25, 15}, {"G5", 40, 15.5}};
  auto named = [](const std::string& tag, int k) { return tag + "." + std::to_string(k); };
  auto shift = [&](int k, const char* from, bool growing, bool spatial, double dx, double dy, double difference,
                   bool underTest) {
    std::vector<Node> nodes = route;
    for (Node& n : nodes) n.name = named(n.name, k);
    AddProfile(1, k, 0, 0);
    AddRouteAt(1, k, 0, 0, nodes);
    Select(1, k);
    P().CarryOver.RouteModelSpatial = spatial;
    AtNode(named(from, k));
    tables::Cursor& c = DP().TrasaPom;
    const long double start = c.FieldByName("Mb").AsFloat();
    if (underTest) {
      posts.clear();
      if (growing)
        ASSERT_TRUE(compute::ShiftRouteTailFromEnd(P(), shell, 100, start, dx, dy, difference));
      else
        ASSERT_TRUE(compute::ShiftRouteTailFromStart(P(), shell, 100, start, dx, dy, difference));
      EXPECT_EQ(FirstPosts().size(), posts.size()) << from;
      return;
    }
    auto one = [&] {
      const long double mb = c.FieldByName("Mb").AsFloat();
      std::vector<compute::FieldValue> values;
      if (!spatial) {
        compute::Add(values, f::X, static_cast<double>(c.Fields(f::X).AsFloat() + static_cast<long double>(dx)));
        compute::Add(values, f::Y, static_cast<double>(c.Fields(f::Y).AsFloat() + static_cast<long double>(dy)));
        if (mb > start) {
          compute::Add(values, f::OtherEnd(f::X),
                       static_cast<double>(c.Fields(f::OtherEnd(f::X)).AsFloat() + static_cast<long double>(dx)));
          compute::Add(values, f::OtherEnd(f::Y),
                       static_cast<double>(c.Fields(f::OtherEnd(f::Y)).AsFloat() + static_cast<long double>(dy)));
        }
      }
      const double shifted = static_cast<double>(mb + static_cast<long double>(difference));
      compute::Add(values, f::Mb, shifted);
      compute::Add(values, f::PZ, int64_t(compute::ChainageKeyOf(shifted)));
      compute::Add(values, f::ODC,
                   int64_t(compute::ChainageKeyOf(static_cast<long double>(shifted) - c.Fields(f::Odl).AsFloat())));
      compute::WriteRow(c, values);
      compute::ComputeSegmentAzimuth(DP());
      compute::ComputeDeflectionAngle(DP());
    };
    if (growing)
      for (c.Last(); !c.Bof() && c.FieldByName("Mb").AsFloat() >= start; c.Prior()) one();
    else
      for (; !c.Eof(); c.Next()) one();
  };
  int k = 1;
  for (const auto& t : cases) {
    const int tested = ++k, twin = ++k;
    shift(tested, t.from, t.growing, t.spatial, t.dx, t.dy, t.difference, true);
    shift(twin, t.from, t.growing, t.spatial, t.dx, t.dy, t.difference, false);
    for (const Node& n : route)
      for (const char* field : {"Mb", "X", "Y", "OX", "OY", "Az", "Kt", "Odl"}) {
        const double a = Row(named(n.name, tested))->Num(field), b = Row(named(n.name, twin))->Num(field);
        EXPECT_TRUE(std::memcmp(&a, &b, sizeof a) == 0)
            << t.from << (t.growing ? " growing" : " shrinking") << (t.spatial ? " spatial " : " ") << n.name << " "
            << field << ": " << std::setprecision(17) << a << " and " << b;
      }
    for (const Node& n : route)
      for (const char* field : {"PZ", "ODC"})
        EXPECT_EQ(Row(named(n.name, tested))->Int(field), Row(named(n.name, twin))->Int(field)) << t.from << n.name << field;
  }
}

TEST_F(RouteLengthChangeTest, TheInProgressFlagStaysSetOnlyForTheExceptionHook) {
  EditNode("B", f::Odl, 12.0);
  // The levels fail where they post the profile's first segment.
  DP().ProfilePom.BeforePost = [](tables::Cursor&) { throw std::runtime_error("levels"); };
  EXPECT_THROW(compute::ApplyRouteLengthChange(P(), Edit(), shell, 0, Edit().EditedNodeKey, Edit().RouteLastKey, 2, 0),
               std::runtime_error);
  EXPECT_TRUE(P().CarryOver.RouteChangeInProgress);
  P().CarryOver.RouteChangeInProgress = false;
  DP().ProfilePom.BeforePost = [](tables::Cursor&) { throw tables::SilentAbort(); };
  EXPECT_THROW(compute::ApplyRouteLengthChange(P(), Edit(), shell, 0, Edit().EditedNodeKey, Edit().RouteLastKey, 0, 0),
               tables::SilentAbort);
  EXPECT_FALSE(P().CarryOver.RouteChangeInProgress);
}

// ---- After a node was deleted --------------------------------------------------------------------

class DeletedNodeEntriesTest : public RouteFixture {
 protected:
  void SetUp() override {
    RouteFixture::SetUp();
    AddProject(1);
    AddProfile(1, 1, 0, 0);
  }
};

TEST_F(DeletedNodeEntriesTest, TheFollowingNodeTakesTheEnteredDropAndStartLevelAlsoWhenItIsTheLast) {
  const struct {
    const char* what;
    const char *ownDrop, *ownStart;  // the following node's own entries
    const char *deletedDrop, *deletedStart;
    bool last;  // the following node ends the profile (the second-to-last node was deleted)
    const char *drop, *start;
  } cases[] = {
      {"empty entries take the deleted node's", "", "", "0.5", "101.2", false, "0.5", "101.2"},
      {"own entries stay", "0.2", "", "0.5", "101.2", false, "0.2", "101.2"},
      {"nothing entered on the deleted node", "", "99", "", "", false, "", "99"},
      {"the last node inherits too", "", "", "0.5", "101.2", true, "0.5", "101.2"},
  };
  int k = 1;
  for (const auto& c : cases) {
    ++k;
    AddProfile(1, k, 0, 0);
    std::vector<Node> nodes = {{"A" + std::to_string(k), 0, 0},
                               {"C" + std::to_string(k), 20, 0, "PZ", {{"N62", Str(c.ownDrop)}, {"N63", Str(c.ownStart)}}}};
    if (!c.last) nodes.push_back({"D" + std::to_string(k), 30, 0});
    AddRouteAt(1, k, 0, 0, nodes);
    Select(1, k);
    P().CarryOver.RouteSlots[1].ORC = {c.deletedDrop, c.deletedStart, "1.5", "100"};
    AtNode("C" + std::to_string(k));
    compute::InheritDeletedNodeEntries(P());
    auto row = Row("C" + std::to_string(k));
    EXPECT_EQ(row->Text("ORC1"), c.drop) << c.what;
    EXPECT_EQ(row->Text("ORC2"), c.start) << c.what;
    EXPECT_EQ(row->Text("ORC3"), "") << c.what;  // the deleted segment's slope and end level go with it
  }
}

}  // namespace
}  // namespace computetest
