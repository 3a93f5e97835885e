// Terrain points and objects after a change of segment lengths: shifted behind the change, kept,
// asked about or scaled on the changed stretch, marked "?" and counted when they left their
// segment; every item of the stretch is moved however many there are.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "RouteFixture.h"
#include "compute/ItemMover.h"
#include "compute/RecalcFlags.h"
#include "compute/RouteChangeReport.h"
#include "compute/RouteGeometry.h"
#include "compute/RouteLengthChange.h"
#include "data/AuxCursorSet.h"
#include "data/MainCursorSet.h"
#include "data/Program.h"
#include "platform/ui/HeadlessShell.h"

namespace computetest {
namespace {

namespace f = data::field;
using compute::ItemMove;
using compute::ItemStretch;

// ---- Rules ----------------------------------------------------------------------------------

TEST(ItemMoverRulesTest, TheMoveOfADeletedRowScalesItsStretch) {
  // After the item count, the deleted mark, the report entry and the difference come four
  // chainages: previous node, edited node before and after, next node. Deleting shrinks the
  // stretch from 50 to 40, so its ratio is 40 / 50 = 0.8, while an ordinary edit keeps 1.
  const ItemMove edit = compute::MakeItemMove(7, 0, 0, 10, 0, 50, 60, 100);
  EXPECT_EQ(edit.Ratio, 1);
  EXPECT_EQ(edit.Next, 100);
  const ItemMove deleted = compute::MakeItemMove(7, 1, 0, -10, 0, 50, 40, 100);
  EXPECT_NEAR(static_cast<double>(deleted.Ratio), 0.8, 1e-15);
  EXPECT_EQ(deleted.Next, 50);  // the stretch ends at the old place
  // A stretch of 0.0005 is too short to divide by: (0 - 10) / 0.0005 would throw items far off, so
  // the ratio stays 1.
  EXPECT_EQ(compute::MakeItemMove(7, 1, 0, -10, 10, 10.0005L, 0, 100).Ratio, 1);  // no stretch to scale
}

TEST(ItemMoverRulesTest, KindsOfTheReport) {
  const struct {
    const char* id;
    int kind;
  } cases[] = {{"punkt", 1}, {"uzbr", 2}, {"arm", 3}, {"elem", 4}, {"bloki", 5},
               {"odwiert", 6}, {"warstwa", 7}, {"sk", 0}, {"", 0}, {"UZBR", 0}};
  // These numbers index the report's counters, for example 3 for "arm". Ids compare with their
  // case, and an unknown or empty one gives 0.
  for (const auto& c : cases) EXPECT_EQ(compute::ObjectKindIndex(c.id), c.kind) << c.id;
}

TEST(ItemMoverRulesTest, StretchesByChainageBeforeTheMove) {
  // The changed stretch is open at both ends: an item at the next node's 100 counts as behind, one
  // at the previous node's 20 as untouched. The exceptions concern a previous node at 0, where
  // items at 0 may have to go along.
  const ItemMove grows = compute::MakeItemMove(1, 0, 0, 10, 20, 50, 60, 100);
  const ItemMove shrinks = compute::MakeItemMove(1, 0, 0, -10, 20, 50, 40, 100);
  const ItemMove fromZero = compute::MakeItemMove(1, 0, 0, -10, 0, 0, 0, 100);
  // With a difference of 0 the direction comes from the edited node: 50 to 60 grows, 60 to 50 does
  // not.
  const ItemMove movedNotLonger = compute::MakeItemMove(1, 0, 0, 0, 20, 50, 60, 100);
  const struct {
    const char* what;
    const ItemMove& m;
    double mb;
    ItemStretch stretch;
  } cases[] = {
      {"behind the next node", grows, 100, ItemStretch::Behind},
      {"on the stretch", grows, 99.99, ItemStretch::Changed},
      {"at the previous node", grows, 20, ItemStretch::Untouched},
      {"before it", grows, 5, ItemStretch::Untouched},
      {"shrinking: behind", shrinks, 120, ItemStretch::Behind},
      {"shrinking: on it", shrinks, 21, ItemStretch::Changed},
      {"shrinking: at the previous node", shrinks, 20, ItemStretch::Untouched},
      {"from a first node at 0: all of them", fromZero, 0, ItemStretch::Changed},
      {"a move without a difference grows by the node", movedNotLonger, 30, ItemStretch::Changed},
  };
  for (const auto& c : cases) EXPECT_EQ(compute::StretchOf(c.m, c.mb), c.stretch) << c.what;
  EXPECT_TRUE(compute::RouteGrows(movedNotLonger));
  EXPECT_FALSE(compute::RouteGrows(compute::MakeItemMove(1, 0, 0, 0, 20, 60, 50, 100)));
  // With a previous node at 0 and an edited node past it, the back pass takes the items at 0 too.
  EXPECT_EQ(compute::StretchOf(compute::MakeItemMove(1, 0, 0, 10, 0, 50, 60, 100), 0), ItemStretch::Changed);
  EXPECT_EQ(compute::StretchOf(compute::MakeItemMove(1, 0, 0, -10, 0, 50, 40, 100), 0), ItemStretch::Untouched);
}

TEST(ItemMoverRulesTest, OneItemOnTheChangedStretch) {
  const ItemMove grows = compute::MakeItemMove(1, 0, 0, 10, 0, 50, 60, 100);
  const ItemMove inPlace = compute::MakeItemMove(1, 0, 0, 10, 0, 50, 50, 100);  // the node kept its place
  ItemMove deleted = compute::MakeItemMove(1, 1, 0, -10, 0, 50, 40, 100);
  const ItemMove still = compute::MakeItemMove(1, 0, 0, 0, 0, 50, 60, 100);
  // p is the item's chainage, o its distance from its segment's first node. mb is a move made
  // without asking, proposed one the user must confirm. If the edited node moved, the item at 70
  // is offered 60 + 20 = 80; if the node kept its place, the item goes to 80 unasked. A joining
  // object is asked about even with a difference of 0, and is offered 60 + 0 = 60.
  const struct {
    const char* what;
    const ItemMove& m;
    double p, o;
    bool joining;
    bool before, proportional;
    double mb, proposed;  // NAN: none
    char prefix;
  } cases[] = {
      {"before the node: stays", grows, 30, 30, false, true, false, NAN, NAN, ' '},
      // Its segment kept its length: the difference of the next segment does not concern it.
      {"before a node kept in place: stays", inPlace, 30, 10, false, true, false, NAN, NAN, ' '},
      {"behind it: asked", grows, 70, 20, false, false, false, NAN, 80, ' '},
      {"behind a node kept in place: moved", inPlace, 70, 20, false, false, false, 80, NAN, ' '},
      {"deleted row: scaled", deleted, 25, 25, false, true, true, 20, NAN, '~'},
      {"no difference: stays", still, 70, 20, false, false, false, NAN, NAN, ' '},
      {"no difference, a joining object: asked", still, 50, 0, true, false, false, NAN, 60, ' '},
  };
  for (const auto& c : cases) {
    const compute::ItemStep s = compute::PlanItemStep(c.m, c.p, c.o, c.joining);
    EXPECT_EQ(s.BeforeEdited, c.before) << c.what;
    EXPECT_EQ(s.Proportional, c.proportional) << c.what;
    EXPECT_EQ(s.Mb.has_value(), !std::isnan(c.mb)) << c.what;
    // The value is read only when present and expected, so a mismatch reported above does not lead
    // to reading an empty optional.
    if (s.Mb && !std::isnan(c.mb)) {
      EXPECT_NEAR(static_cast<double>(*s.Mb), c.mb, 1e-9) << c.what;
    }
    EXPECT_EQ(s.Proposed.has_value(), !std::isnan(c.proposed)) << c.what;
    if (s.Proposed && !std::isnan(c.proposed)) {
      EXPECT_NEAR(static_cast<double>(*s.Proposed), c.proposed, 1e-9) << c.what;
    }
    EXPECT_EQ(s.Prefix, c.prefix) << c.what;
  }
  deleted.Ratio = 1;
  EXPECT_EQ(compute::PlanItemStep(deleted, 25, 25, false).Prefix, ' ');  // moved, but by nothing
}

TEST(ItemMoverRulesTest, DoubtfulItemsLeftTheirSegment) {
  const ItemMove shrinks = compute::MakeItemMove(1, 0, 0, -30, 0, 50, 20, 100);
  ItemMove far = shrinks;
  // Entry 5 is past the report's last entry, 4, so even an item that clearly left its segment
  // gives 0.
  far.Entry = 5;
  // After the move the edited node is at 20 and the next one at 100 - 30 = 70. An item before the
  // edited node belongs between 0 and 20, one behind it between 20 and 70. Reaching the far end
  // (20 or 70) or falling before the start (-1 or 19) counts as having left; the result is the
  // segment's number, or 0 for an item still inside.
  const struct {
    const ItemMove& m;
    bool before;
    double mb;
    int segment;
  } cases[] = {
      {shrinks, true, 30, 1},   {shrinks, true, 19.99, 0}, {shrinks, true, 20, 1},  {shrinks, true, -1, 1},
      {shrinks, false, 70, 2},  {shrinks, false, 69.99, 0}, {shrinks, false, 19, 2}, {far, true, 30, 0},
  };
  for (const auto& c : cases) EXPECT_EQ(compute::DoubtfulSegment(c.m, c.before, c.mb), c.segment) << c.mb;
}

// ---- On the cursors -----------------------------------------------------------------------------

class ItemMoverTest : public RouteFixture {
 protected:
  // A (0, 0) - B (50, 0) - C (100, 0) - D (150, 0); terrain points at 30, 70 and 120.
  void SetUp() override {
    RouteFixture::SetUp();
    AddProject(1);
    AddProfile(1, 1, 0, 0);
    // With B edited, the three points give the three cases: before B, on the segment after it, and
    // behind that segment. The 101.25 in p70's N18 is what the question about it quotes.
    AddRouteAt(1, 1, 0, 0, {{"A", 0, 0}, {"B", 50, 0}, {"C", 100, 0}, {"D", 150, 0}},
               {{"p30", 30}, {"p70", 70, "punkt", {{"N18", 101.25}}}, {"p120", 120}});
    Select(1);
  }
  void TearDown() override {
    if (program) {
      EXPECT_FALSE(P().CarryOver.RouteChangeInProgress);
    }
    RouteFixture::TearDown();
  }
  void ChangeLength(const char* node, double odl) {
    // Report and flags are emptied first, so what they show afterwards comes from this change
    // alone.
    compute::ResetRouteChangeReport(P());
    Edit().Recalc = {};
    EditNode(node, f::Odl, odl);
    compute::CheckSegmentLengthEdit(P(), Edit(), shell);
    compute::PropagateNodeMove(P(), Edit(), shell);
  }
  std::vector<ui::ShellCall> Questions() const {
    std::vector<ui::ShellCall> out;
    for (const auto& c : shell.Calls())
      if (c.kind == ui::ShellCall::Kind::AskYesNo) out.push_back(c);
    return out;
  }
  // Both keys of an item are the key of the node that starts its segment, and keys are chainages
  // in hundredths: a point at 80 with key 6000 must be 80 - 60 = 20 from its node.
  void ExpectItem(const char* tag, double mb, const char* name, int64_t key) {
    auto r = Row(tag);
    EXPECT_NEAR(r->Num("Mb"), mb, 1e-9) << tag;
    EXPECT_EQ(r->Text("Pkt"), name) << tag;
    EXPECT_EQ(r->Int("PZ"), key) << tag;
    EXPECT_EQ(r->Int("ODC"), key) << tag;
    EXPECT_NEAR(r->Num("Odl"), mb - key / 100.0, 1e-9) << tag;
  }
  const compute::OdcTrasy& Entry0() { return compute::TheRouteChangeReport(P()).Entries[0]; }
};

TEST_F(ItemMoverTest, LengtheningShiftsThePointsBehindAndAsksAboutThoseOnTheNextSegment) {
  // The answer is queued beforehand because the question comes up during the change. B goes to 60
  // and C to 110; p70 may keep its 20 m from B, giving 80, while p120 behind C is shifted by 10
  // unasked.
  shell.QueueAnswer(ui::TModalAnswer::Yes);
  ChangeLength("B", 60);
  const auto q = Questions();
  ASSERT_EQ(q.size(), 1u);
  EXPECT_EQ(q[0].caption, "Zmiana długości profilu nr 1");
  EXPECT_EQ(q[0].line1, "Czy przesunąć punkt terenu 101.25 (utrzymanie odl. = 20.00m)");
  EXPECT_EQ(q[0].line2, "Dotychczasowy mb = 70.00   proponowany = 80.00");
  ExpectItem("p120", 130, "p120", 11000);
  ExpectItem("p70", 80, "p70", 6000);
  ExpectItem("p30", 30, "p30", 0);  // before B: stays, not doubtful
  EXPECT_EQ(Edit().Recalc.ReportEntryRelocated[0], 0);
  EXPECT_EQ(Entry0().MovedInSegment1, (std::array<int32_t, 8>{}));
  EXPECT_EQ(RouteOrder(), (std::vector<std::string>{"A", "p30", "B", "p70", "C", "p120", "D"}));
}

TEST_F(ItemMoverTest, AnsweringNoKeepsThePointWhereItWas) {
  shell.QueueAnswer(ui::TModalAnswer::No);
  ChangeLength("B", 60);
  // The point stays, but B is now at 60, so its distance drops from 20 to 10. It still lies
  // between B and C at 110 and gets no "?".
  ExpectItem("p70", 70, "p70", 6000);
  ExpectItem("p120", 130, "p120", 11000);
}

TEST_F(ItemMoverTest, ShorteningMarksThePointsThatLeftTheirSegment) {
  // B moves from 50 to 20: the point at 30 now lies past B, the point at 70 (kept) past C (now 70).
  ChangeLength("B", 20);
  ASSERT_EQ(Questions().size(), 1u);  // about p70, answered No by Escape
  EXPECT_EQ(Questions()[0].line2, "Dotychczasowy mb = 70.00   proponowany = 40.00");
  // p30 is now keyed to B at 20, because it lies past it, and p70 to C, whose new place it shares.
  // p120 moves with C: 120 - 30 = 90.
  ExpectItem("p30", 30, "?p30", 2000);
  ExpectItem("p70", 70, "?p70", 7000);
  ExpectItem("p120", 90, "p120", 7000);
  // The counters go by the segment an item belonged to before the change: p30 counts for the
  // first, p70 for the second.
  EXPECT_EQ(Entry0().MovedInSegment1[compute::kTerrainPointKind], 1);
  EXPECT_EQ(Entry0().MovedInSegment2[compute::kTerrainPointKind], 1);
  EXPECT_EQ(Edit().Recalc.ReportEntryRelocated[0], 1);
  EXPECT_EQ(Entry0().Segment1, "A - B");
  EXPECT_EQ(Entry0().NewLength1, "20.00");
}

TEST_F(ItemMoverTest, ADeletedRowScalesTheStretchBeforeTheEditedNodeAndShiftsTheRest) {
  // A (0, 0) - B (20, 15) - C (40, 0) - D (60, 0): deleting B makes A-C 40 m where it was 50 m.
  AddProfile(1, 2, 0, 0);
  AddRouteAt(1, 2, 0, 0, {{"A2", 0, 0}, {"B2", 20, 15}, {"C2", 40, 0}, {"D2", 60, 0}},
             {{"q25", 25}, {"q10", 10}, {"q60", 60}});
  Select(1, 2);
  data::Program& p = P();
  p.BusyFlag = true;
  // The node goes into slot 1 while its row still exists; after the delete it could no longer be
  // read.
  AtNode("B2");
  p.DM->SnapshotRoutePoint(1);
  tables::Cursor& route = Route();
  for (route.First(); !route.Eof(); route.Next())
    if (route.FieldByName("N39").AsString() == "B2") break;
  route.Delete();
  // The route is linked anew before keys are read. C2, the node behind the gap, then takes the
  // part of the edited node, and its segment is computed from the coordinates left.
  compute::LinkRouteSegments(P());
  DP().TrasaPom.Last();
  Edit().RouteLastKey = DP().TrasaPom.Fields(f::PZ).AsInteger();
  AtNode("C2");
  Edit().EditedNodeKey = DP().TrasaPom.Fields(f::PZ).AsInteger();
  compute::ComputeSegmentFromCoordinates(*P().DP);
  Edit().RelocatedTerrainCount = 0;
  // As the route table's after-delete handler calls it, with the arguments the length change
  // declares (no move in the plan).
  compute::ApplyRouteLengthChange(P(), Edit(), shell, 1, Edit().EditedNodeKey, Edit().RouteLastKey, 0, 0);
  EXPECT_NEAR(Row("C2")->Num("Mb"), 40, 1e-9);
  EXPECT_NEAR(Row("D2")->Num("Mb"), 60, 1e-9);
  EXPECT_NEAR(Row("D2")->Num("X"), 60, 1e-9);  // a deleted row moves nothing in the plan
  // The way through B2 was 25 + 25 = 50 m, so points before C2 are scaled by 40 / 50: 10 gives 8
  // and 25 gives 20. q60 lay behind C2 and is shifted by -10. Only the two scaled points count as
  // relocated.
  ExpectItem("q10", 8, "~q10", 0);
  ExpectItem("q25", 20, "~q25", 0);
  ExpectItem("q60", 50, "q60", 4000);
  EXPECT_EQ(Edit().RelocatedTerrainCount, 2);
  EXPECT_TRUE(Questions().empty());
}

TEST_F(ItemMoverTest, AJoiningObjectAtItsSegmentStartIsAskedAboutEvenWithoutADifference) {
  Append("Baza4.db", {{"N0", int64_t(1)}, {"N1", int64_t(1)}, {"N2", int64_t(0)}, {"N3", int64_t(0)},
                      {"N4", int64_t(1)}, {"N5", int64_t(1)}, {"N6", int64_t(5000)}, {"N7", int64_t(5000)},
                      {"N8", 50.0}, {"N9", Str("arm")}, {"N11", Str("B")}, {"N12", 0.0}, {"N32", Str("ZASUWA")},
                      {"N83", Str("WLACZENIE")}, {"N39", Str("o-join")}});
  Append("Baza4.db", {{"N0", int64_t(1)}, {"N1", int64_t(1)}, {"N2", int64_t(0)}, {"N3", int64_t(0)},
                      {"N4", int64_t(1)}, {"N5", int64_t(1)}, {"N6", int64_t(5000)}, {"N7", int64_t(5000)},
                      {"N8", 55.0}, {"N9", Str("uzbr")}, {"N11", Str("B")}, {"N12", 5.0}, {"N83", Str("KABEL")},
                      {"N39", Str("o-cable")}, {"N75", Str("o-cable")}});
  Select(1);
  compute::ResetRouteChangeReport(P());
  Edit().Recalc = {};
  DP().TerenPom.Refresh();
  // The node moved from 50 to 60 with nothing behind it changing length.
  compute::MoveItemsAfterLengthChange(P(), Edit(), shell, DP().TerenSpr.RecordCount(), 0, 0, 0, 0, 50, 60, 100);
  const auto q = Questions();
  ASSERT_EQ(q.size(), 1u);
  EXPECT_EQ(q[0].line1, "Czy przesunąć obiekt: ZASUWA (utrzymanie odl. = 0.00m)");
  EXPECT_EQ(q[0].line2, "Dotychczasowy mb = 50.00   proponowany = 60.00");
  // Kept at 50, before the node's new place: doubtful in the second segment, as a fitting.
  EXPECT_EQ(Object("o-join")->Text("Pkt"), "?B");
  EXPECT_EQ(Entry0().MovedInSegment2[3], 1);
  EXPECT_EQ(Entry0().MovedInSegment2[2], 1);  // the cable at 55 too, without a question
  EXPECT_NEAR(Object("o-cable")->Num("Mb"), 55, 1e-12);
}

TEST_F(ItemMoverTest, EveryPointOfALongStretchIsMoved) {
  // 1200 points between A and C; deleting B scales them all.
  AddProfile(1, 2, 0, 0);
  // The route is laid out as after the deletion, with C2 already at 40; no row is deleted in this
  // test.
  AddRouteAt(1, 2, 0, 0, {{"A2", 0, 0}, {"C2", 40, 0}, {"D2", 60, 0}});
  {
    tables::Cursor c("fxPoints");
    c.SetTable(P().WorkDb(), "Baza3.db");
    c.Open();
    datatest::Busy busy(P());
    tables::Session::ActionScope action(P().Session);
    for (int i = 1; i <= 1200; ++i) {
      // The chainages run from 0.04 to 48, all inside the stretch from 0 to 50 and none on its
      // ends.
      const double mb = i * 0.04;
      c.Append();
      for (const auto& [name, v] : Values{{"N0", int64_t(1)}, {"N1", int64_t(2)}, {"N2", int64_t(0)}, {"N3", int64_t(0)},
                                          {"N4", int64_t(1)}, {"N5", int64_t(1)}, {"N6", int64_t(0)}, {"N7", int64_t(0)},
                                          {"N8", mb}, {"N9", Str("punkt")}, {"N12", mb}, {"N39", Str("many")}})
        c.FieldByName(name).SetValue(v);
      c.Post();
    }
  }
  Select(1, 2);
  // The points were written through another cursor, so this one is read anew before it is used.
  DP().TerenPom.Refresh();
  Edit().RelocatedTerrainCount = 0;
  // As if a node at 50 had been deleted and C had come from 50 to 40; one user action.
  {
    tables::Session::ActionScope action(P().Session);
    compute::MoveItemsAfterLengthChange(P(), Edit(), shell, DP().TerenSpr.RecordCount(), 1, 0, -10, 0, 50, 40, 70);
  }
  EXPECT_EQ(Edit().RelocatedTerrainCount, 1200);
  tables::Cursor& t = DP().TerenPom;
  // The counter alone could be right with one point moved twice and another missed; the mark on
  // each row rules out a miss.
  int scaled = 0;
  for (t.First(); !t.Eof(); t.Next())
    if (t.FieldByName("N39").AsString() == "many") {
      EXPECT_EQ(t.FieldByName("N11").AsString().substr(0, 1), "~");
      ++scaled;
    }
  EXPECT_EQ(scaled, 1200);
  EXPECT_NEAR(Row("many")->Num("Mb"), 0.032, 1e-9);  // the first, 0.04 x 0.8
}

TEST_F(ItemMoverTest, AMismatchedFirstSegmentMovesNothingAndIsReported) {
  // The mark is used up by one call: it goes back to 0, a logged box reports the correction, and
  // nothing moves. Otherwise the difference of 10 would have taken p120 to 130.
  Edit().FirstSegmentMismatch = 1;
  shell.ClearCalls();
  compute::MoveItemsAfterLengthChange(P(), Edit(), shell, DP().TerenSpr.RecordCount(), 0, 0, 10, 0, 50, 60, 100);
  EXPECT_EQ(Edit().FirstSegmentMismatch, 0);
  ASSERT_EQ(shell.Calls().size(), 1u);
  const ui::ShellCall& box = shell.Calls()[0];
  EXPECT_EQ(box.caption, "Kontrolowane przerwanie obliczeń !");
  EXPECT_EQ(box.line1, "Projekt 1: korekta błędu w profilu nr 1");
  EXPECT_EQ(box.line2, "Mb pierwszego odcinka nie pokrywał się z długością.");
  EXPECT_TRUE(box.logged);
  ExpectItem("p120", 120, "p120", 10000);
}

TEST_F(ItemMoverTest, EntriesFromFiveOnCountNothing) {
  compute::ResetRouteChangeReport(P());
  Edit().Recalc = {};
  DP().TerenPom.Refresh();
  // The route as it would be after B came from 50 to 20 (not moved here).
  compute::MoveItemsAfterLengthChange(P(), Edit(), shell, DP().TerenSpr.RecordCount(), 0, 5, -30, 0, 50, 20, 100);
  EXPECT_EQ(Row("p30")->Text("Pkt"), "p30");
  for (const auto& e : compute::TheRouteChangeReport(P()).Entries) {
    EXPECT_EQ(e.MovedInSegment1, (std::array<int32_t, 8>{}));
    EXPECT_EQ(e.MovedInSegment2, (std::array<int32_t, 8>{}));
  }
  EXPECT_EQ(Edit().Recalc.ReportEntryRelocated, (std::array<uint8_t, 5>{}));
}

TEST_F(ItemMoverTest, RefreshingRePlacesEveryItemAndTheFlaggedObjects) {
  // The keys 1 and 2 given to the objects, and 1 later to p70, belong to no node, so a row that
  // still has one was not placed anew. The "!" in N32 flags the first object.
  Append("Baza4.db", {{"N0", int64_t(1)}, {"N1", int64_t(1)}, {"N2", int64_t(0)}, {"N3", int64_t(0)},
                      {"N4", int64_t(0)}, {"N5", int64_t(0)}, {"N6", int64_t(1)}, {"N7", int64_t(1)},
                      {"N8", 75.0}, {"N9", Str("uzbr")}, {"N32", Str("!KABEL")}, {"N39", Str("o-flag")}, {"N75", Str("o-flag")}});
  Append("Baza4.db", {{"N0", int64_t(1)}, {"N1", int64_t(1)}, {"N2", int64_t(0)}, {"N3", int64_t(0)},
                      {"N4", int64_t(0)}, {"N5", int64_t(0)}, {"N6", int64_t(2)}, {"N7", int64_t(2)},
                      {"N8", 125.0}, {"N9", Str("uzbr")}, {"N32", Str("KABEL")}, {"N39", Str("o-plain")}, {"N75", Str("o-plain")}});
  {
    // A terrain point with stale keys.
    datatest::Busy busy(P());
    tables::Cursor& t = DP().TerenPom;
    for (t.First(); !t.Eof(); t.Next())
      if (t.FieldByName("N39").AsString() == "p70") break;
    t.Edit();
    t.FieldByName("N6").SetInteger(1);
    t.FieldByName("N7").SetInteger(1);
    t.Post();
  }
  Select(1);
  // The narrow refresh runs while o-plain and p70 are still stale and must leave them so; the full
  // one then corrects both. 75 lies behind B, key 5000, and 125 behind C, key 10000, which also
  // gives the object its name.
  compute::RefreshFlaggedObjects(P());
  EXPECT_EQ(Object("o-flag")->Int("PZ"), 5000);
  EXPECT_EQ(Object("o-plain")->Int("PZ"), 2);
  EXPECT_EQ(Row("p70")->Int("PZ"), 1);
  compute::RefreshPointDescriptions(P());
  EXPECT_EQ(Object("o-plain")->Int("PZ"), 10000);
  EXPECT_EQ(Object("o-plain")->Text("Pkt"), "C");
  ExpectItem("p70", 70, "p70", 5000);
  EXPECT_EQ(RouteOrder(), (std::vector<std::string>{"A", "p30", "B", "p70", "C", "p120", "D"}));
}

}  // namespace
}  // namespace computetest
