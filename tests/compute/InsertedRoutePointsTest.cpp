// A new route row gets its keys, chainage, position, direction and inherited entries; an entered
// distance is checked; a new last node is named; node names stay unique within a project.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "RouteFixture.h"
#include "compute/InsertedRoutePoints.h"
#include "compute/RouteChangeReport.h"
#include "compute/RouteGeometry.h"
#include "data/AuxCursorSet.h"
#include "data/ControlNames.h"
#include "data/RouteEditState.h"
#include "data/MainCursorSet.h"
#include "data/Program.h"
#include "platform/tables/Errors.h"
#include "platform/ui/HeadlessShell.h"

namespace computetest {
namespace {

namespace f = data::field;

// ---- Rules ----------------------------------------------------------------------------------

TEST(InsertedPointRulesTest, DistanceLimitsAndTheirLines) {
  // Both limits are themselves accepted; a negative entry such as -5 gets the line for too short a
  // distance, not one of its own.
  const struct {
    double d;
    const char* line2;  // "" accepted
  } cases[] = {{0.01, ""}, {1000, ""}, {500, ""}, {0.009, "Długość odcinka nie może być mniejsza od 0.01"},
               {1000.001, "Długość odcinka nie może być większa od 1000"}, {-5, "Długość odcinka nie może być mniejsza od 0.01"}};
  for (const auto& c : cases) EXPECT_EQ(compute::InsertedDistanceRefusal(c.d).value_or(""), c.line2) << c.d;
}

TEST(InsertedPointRulesTest, AppendedAndInsertedRows) {
  compute::InsertInput in;
  // Slot1 is the last node when appending and the node after the new one when inserting; Slot0 is
  // the node before it. They are linked: the 5000 and 50 of Slot0 come back as the start of
  // Slot1's segment.
  in.Slot0 = {5000, 2000, 50, 50, 0, 30, 0, 0, 0, "0.3", "98"};
  in.Slot1 = {7000, 5000, 70, 70, 0, 50, 0, 10, 5, "0.5", "99"};
  struct Case {
    const char* what;
    bool node, append;
    int field;
    double distance;
    bool branch;
    int32_t pz, odc;
    double mb, odl, x, ox, az, kt;
    const char *orc1, *orc2;
    int fieldAfter;
  };
  // An appended node counts on from Slot1: PZ 7000 + 1 = 7001 and Mb 70 + 25 = 95, with 0.01 used
  // when no distance was given. An inserted node takes 7000 - 1 = 6999 and counts from Slot0, 50 +
  // 8 = 58; without a distance it goes 0.01 before Slot1, to 69.99, which is 19.99 from Slot0. A
  // terrain point has the key of its segment's first node in both key columns.
  const Case cases[] = {
      {"node appended, nothing typed", true, true, 32, 0, false, 7001, 7000, 70.01, 0.01, 70, 70, 10, 0, "", "", 32},
      {"node appended with a distance", true, true, 12, 25, false, 7001, 7000, 95, 25, 70, 70, 10, 0, "", "", 12},
      {"X typed first stays", true, true, 15, 0, false, 7001, 7000, 70.01, 0.01, 123, 70, 10, 0, "", "", 15},
      {"terrain point appended: the last node's keys", false, true, 32, 0, false, 7000, 7000, 70.01, 0.01, 70, 70,
       10, 0, "", "", 32},
      {"the first node appended to a branch turns", true, true, 32, 0, true, 7001, 7000, 70.01, 0.01, 70, 70, 100,
       90, "", "", 32},
      {"node inserted before, nothing typed: a distance edit", true, false, 11, 0, false, 6999, 5000, 69.99, 19.99,
       70, 50, 10, 5, "0.5", "99", 12},
      {"node inserted with a distance", true, false, 12, 8, false, 6999, 5000, 58, 8, 70, 50, 10, 5, "0.5", "99", 12},
      {"terrain point inserted: its segment's keys", false, false, 12, 8, false, 5000, 5000, 58, 8, 70, 50, 10, 5,
       "0.5", "99", 12},
      {"inserted on a branch with one node", true, false, 12, 8, true, 6999, 5000, 58, 8, 70, 50, 100, 90, "0.5",
       "99", 12},
  };
  for (const Case& c : cases) {
    in.Node = c.node;
    in.AppendAtEnd = c.append;
    in.Field = c.field;
    in.Distance = c.distance;
    // TypedX is set for every case, yet 123 may come back just where Field is 15; elsewhere X has
    // to come from Slot1.
    in.TypedX = 123;
    in.BranchWithOneNode = c.branch;
    const compute::InsertValues v = compute::PlanInsertedPoint(in);
    EXPECT_EQ(v.PZ, c.pz) << c.what;
    EXPECT_EQ(v.ODC, c.odc) << c.what;
    EXPECT_NEAR(v.Mb, c.mb, 1e-9) << c.what;
    // The fatal check guards the dereference below: an empty Odl ends the test here instead of
    // being read.
    ASSERT_TRUE(v.Odl.has_value()) << c.what;
    EXPECT_NEAR(*v.Odl, c.odl, 1e-9) << c.what;
    EXPECT_DOUBLE_EQ(v.X, c.x) << c.what;
    EXPECT_DOUBLE_EQ(v.OX, c.ox) << c.what;
    EXPECT_DOUBLE_EQ(v.Az, c.az) << c.what;
    EXPECT_DOUBLE_EQ(v.Kt, c.kt) << c.what;
    EXPECT_EQ(v.ORC1, c.orc1) << c.what;
    EXPECT_EQ(v.ORC2, c.orc2) << c.what;
    // The plan can turn the edit into another one: an insert without a distance comes in as field
    // 11 and leaves as 12, so the caller goes on as for an entered distance.
    EXPECT_EQ(v.Field, c.fieldAfter) << c.what;
  }
  // A branch turn past north wraps.
  in.Slot1.Az = 300;
  // Node and the other inputs keep the values of the last case. The turn gives 300 + 90 = 390,
  // which is a full circle and 30.
  in.AppendAtEnd = true;
  in.BranchWithOneNode = true;
  EXPECT_DOUBLE_EQ(compute::PlanInsertedPoint(in).Az, 30);
}

// The number at the end of the name is stepped by one, also behind a point. With the flag true, as
// for the first node after a branch's start, ".1" is added instead.
TEST(InsertedPointRulesTest, GeneratedAndFallbackNames) {
  EXPECT_EQ(compute::GeneratedNodeName("S4", false), "S5");
  EXPECT_EQ(compute::GeneratedNodeName("K1", true), "K1.1");
  EXPECT_EQ(compute::GeneratedNodeName("K1.1", false), "K1.2");
  EXPECT_EQ(compute::GeneratedNodeName("ZZZZZZZ9", false), "ZZZZZZZ1");  // cut to 8
  // The whole ".1" falls behind the eighth character, so the result equals the name it was made
  // from and still has to be checked against the names in use.
  EXPECT_EQ(compute::GeneratedNodeName("ABCDEFGH", true), "ABCDEFGH");
  std::vector<std::string> taken = {"PZ???1", "PZ???2"};
  auto isTaken = [&](const std::string& n) { return std::find(taken.begin(), taken.end(), n) != taken.end(); };
  EXPECT_EQ(compute::FallbackNodeName(isTaken), "PZ???3");
  for (int n = 3; n <= 999; ++n) taken.push_back("PZ???" + std::to_string(n));
  const std::string far = compute::FallbackNodeName(isTaken);
  EXPECT_EQ(far, "P1000");
  EXPECT_LE(far.size(), 8u);
}

TEST(InsertedPointRulesTest, InsertedNodeNames) {
  const struct {
    const char* previous;
    std::vector<std::string> taken;
    const char* name;  // "" none
  } cases[] = {
      {"S2", {}, "S3"},                        // the name after the node before is free
      {"S2", {"S3"}, "S2.1"},                  // the node after holds it
      {"S2", {"S3", "S2.1", "S2.2"}, "S2.3"},  // earlier inserts
      {"K1.1", {"K1.2"}, "K1.1.1"},
      {"ABCDEFG9", {"ABCDEFG1"}, "ABCDEFG2"},  // cut to 8, the sub-number is lost: names step on
      {"", {}, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.previous);
    // The previous name counts as taken too, which matters once names are cut. ABCDEFG9 steps to
    // ABCDEFG10, cut to the taken ABCDEFG1; the sub-number ABCDEFG9.1 is cut back to ABCDEFG9
    // itself; so the search goes on to ABCDEFG2.
    auto taken = [&](const std::string& n) {
      return n == c.previous || std::find(c.taken.begin(), c.taken.end(), n) != c.taken.end();
    };
    EXPECT_EQ(compute::InsertedNodeName(c.previous, taken).value_or(""), c.name);
  }
}

// ---- On the cursors -----------------------------------------------------------------------------

class InsertedRoutePointsTest : public RouteFixture {
 protected:
  // Project 1: collector 1 S1 (0, 0) - S2 (50, 0) - S3 (70, 0) - S4 (100, 0), terrain point t1 at
  // 60; branch 1.1 connected at K1, its route the one node K1; collector 2 with nodes Q1, Q2.
  void SetUp() override {
    RouteFixture::SetUp();
    AddProject(1);
    AddProfile(1, 1, 0, 0, {{"N9", Str("Kolektor")}});
    AddProfile(1, 1, 1, 0, {{"N11", Str("K1")}});
    AddProfile(1, 2, 0, 0);
    // All four nodes lie on the x axis, so chainage and x can be compared directly. S4 has an
    // entered drop in N62 to show whether an appended node takes it over.
    AddRouteAt(1, 1, 0, 0, {{"S1", 0, 0}, {"S2", 50, 0}, {"S3", 70, 0}, {"S4", 100, 0, "PZ", {{"N62", Str("0.4")}}}},
               {{"t1", 60}});
    AddRouteAt(1, 1, 1, 0, {{"K1", 10, 10}});
    AddRouteAt(1, 2, 0, 0, {{"Q1", 0, 50}, {"Q2", 0, 80}});
    Select(1);
  }
  void TearDown() override {
    // The flag must be down after each test, also after those in which the computation ended by
    // throwing.
    if (program) {
      EXPECT_FALSE(P().CarryOver.RouteChangeInProgress);
    }
    RouteFixture::TearDown();
  }

  // What the route table's insert guard leaves: slot 1 the row the new one goes before (the last
  // node when appending), slot 0 the node before it; the main cursor inserting, `typed` entered.
  void PrepareInsert(const std::string& beforeTag, int field, const Values& typed = {}) {
    data::Program& p = P();
    p.BusyFlag = true;
    tables::Cursor& n = DP().TrasaPom;
    if (beforeTag.empty())
      n.Last();
    else
      AtNode(beforeTag);
    // Slot 1 is filled before the cursor steps back, because a snapshot takes the row the cursor
    // stands on. Without a node before it, as on a branch with its start alone, slot 0 becomes a
    // copy of slot 1 and keeps nothing of an earlier insert.
    p.DM->SnapshotRoutePoint(1);
    n.Prior();
    if (n.Bof())
      p.CarryOver.RouteSlots[0] = p.CarryOver.RouteSlots[1];
    else
      p.DM->SnapshotRoutePoint(0);
    p.CarryOver.AppendAtEnd = beforeTag.empty() ? 1 : 0;
    tables::Cursor& route = Route();
    if (beforeTag.empty()) {
      route.Last();
      route.Append();
    } else {
      for (route.First(); !route.Eof(); route.Next())
        if (route.FieldByName("N39").AsString() == beforeTag) break;
      route.Insert();
    }
    // The typed values go in while the new row is still open, and it is left unposted for the
    // computation to complete.
    for (const auto& [name, v] : typed) route.FieldByName(name).SetValue(v);
  }
  // The new row as the computation leaves it, tagged for the look-ups.
  void TagNewRow(const std::string& tag) {
    // The main cursor must still stand on the new row, since no search is made here. Row() finds
    // the row by this tag afterwards.
    tables::Cursor& route = Route();
    datatest::Busy busy(P());
    route.Edit();
    route.FieldByName("N39").SetString(tag);
    route.Post();
  }
  // The dispatcher's road after the insert, for a distance edit: link, edit state, length check,
  // node move.
  void RunDistanceRoad() {
    data::Program& p = P();
    // Linking comes before the keys are read, because the two keys compared below must both belong
    // to the linked route.
    compute::LinkRouteSegments(P());
    tables::Cursor& n = DP().TrasaPom;
    n.Last();
    Edit().RouteLastKey = n.Fields(f::PZ).AsInteger();
    // The node cursor went to the last node for its key; it now returns to the main cursor's row,
    // so that cursor must not have left the new node.
    n.GotoCurrent(Route());
    Edit().EditedNodeKey = n.Fields(f::PZ).AsInteger();
    Edit().EditedIsLast = Edit().EditedNodeKey == Edit().RouteLastKey;
    // The check runs before the move because it may change the distance, as for a node typed past
    // the end of its segment; the move then uses the corrected value.
    compute::CheckSegmentLengthEdit(P(), Edit(), shell);
    compute::PropagateNodeMove(P(), Edit(), shell);
  }
  std::vector<ui::ShellCall> Boxes() const {
    std::vector<ui::ShellCall> out;
    for (const auto& c : shell.Calls())
      if (c.kind == ui::ShellCall::Kind::MessageBox) out.push_back(c);
    return out;
  }
};

// S4 is at 100 with key 10000, so the new node comes to 100.01 and 10001. Its x stays at 100: only
// the chainage takes the step of 0.01.
TEST_F(InsertedRoutePointsTest, ANodeAppendedAfterTheLastIsNamedAndLiesOnIt) {
  PrepareInsert("", f::Typ, {{"N32", Str("STUDNIA")}});
  int field = f::Typ;
  compute::InitInsertedRoutePoint(P(), Edit(), shell, "PZ", field);
  EXPECT_EQ(field, f::Typ);
  TagNewRow("new");
  auto r = Row("new");
  EXPECT_EQ(r->Text("Pkt"), "S5");
  EXPECT_NEAR(r->Num("Mb"), 100.01, 1e-9);
  EXPECT_NEAR(r->Num("Odl"), 0.01, 1e-12);
  EXPECT_EQ(r->Int("PZ"), 10001);
  EXPECT_EQ(r->Int("ODC"), 10000);
  EXPECT_DOUBLE_EQ(r->Num("X"), 100);
  EXPECT_DOUBLE_EQ(r->Num("Y"), 0);
  EXPECT_DOUBLE_EQ(r->Num("OX"), 100);
  EXPECT_DOUBLE_EQ(r->Num("Az"), 0);
  EXPECT_DOUBLE_EQ(r->Num("Kt"), 0);
  EXPECT_EQ(r->Int("Wersja"), 1);
  EXPECT_EQ(r->Int("Obiekt"), 1);
  EXPECT_EQ(r->Text("ID"), "PZ");
  EXPECT_EQ(r->Text("ORC1"), "");  // the last node's entered drop stays with it
  EXPECT_EQ(r->Text("Typ"), "STUDNIA");
  EXPECT_EQ(P().Controls.Text(ctl::FormMain.STxtObliczenia), "oczekiwane");
  EXPECT_EQ(P().CarryOver.RouteModelSpatial, 1);  // for the rest of the edit
  EXPECT_EQ(P().CarryOver.RouteSlots[1].Pkt, "S5");  // slot 1 holds the new node from here on
  EXPECT_TRUE(Boxes().empty());
}

// K1 is alone on the branch, so the first new node adds ".1" to its name and turns by 90. The
// second steps K1.1 on to K1.2.
TEST_F(InsertedRoutePointsTest, TheFirstNodesOfABranchAreNamedAfterItsStartAndTurn) {
  Select(1, 1, 1);
  PrepareInsert("", f::Typ);
  int field = f::Typ;
  compute::InitInsertedRoutePoint(P(), Edit(), shell, "PZ", field);
  TagNewRow("b1");
  auto first = Row("b1");
  EXPECT_EQ(first->Text("Pkt"), "K1.1");
  EXPECT_DOUBLE_EQ(first->Num("Az"), 90);
  EXPECT_DOUBLE_EQ(first->Num("Kt"), 90);
  data::ApplyRouteModel(Edit());
  // The node cursor is read anew so that PrepareInsert finds the first new node as the last one.
  DP().TrasaPom.Refresh();
  PrepareInsert("", f::Typ);
  field = f::Typ;
  compute::InitInsertedRoutePoint(P(), Edit(), shell, "PZ", field);
  TagNewRow("b2");
  auto second = Row("b2");
  EXPECT_EQ(second->Text("Pkt"), "K1.2");
  EXPECT_DOUBLE_EQ(second->Num("Az"), 90);  // the branch has two nodes now: straight on
  EXPECT_DOUBLE_EQ(second->Num("Kt"), 0);
}

TEST_F(InsertedRoutePointsTest, ATakenGeneratedNameIsReportedAndReplacedByAUniqueStandIn) {
  {
    // Q2 of collector 2 becomes S5.
    datatest::Busy busy(P());
    Select(1, 2);
    tables::Cursor& route = Route();
    route.Last();
    route.Edit();
    route.FieldByName("N11").SetString("S5");
    route.Post();
    Select(1);
  }
  for (const char* expected : {"PZ???1", "PZ???2"}) {
    shell.ClearCalls();
    PrepareInsert("", f::Typ);
    P().CarryOver.RouteSlots[1].Pkt = "S4";  // both appended after a node named S4
    int field = f::Typ;
    compute::InitInsertedRoutePoint(P(), Edit(), shell, "PZ", field);
    const auto boxes = Boxes();
    ASSERT_EQ(boxes.size(), 1u) << expected;
    EXPECT_EQ(boxes[0].caption, "Nieodpowiednia wartość!");
    EXPECT_EQ(boxes[0].line1, "Powtórzenie nazwy punktu węzłowego w ramach jednego projektu");
    EXPECT_EQ(boxes[0].line2, "Podany punkt S5 jest już określony w profilu: 2");
    EXPECT_EQ(Route().FieldByName("N11").AsString(), expected);
    data::ApplyRouteModel(Edit());
  }
  // The stand-in is found by name like any other.
  EXPECT_TRUE(DP().LocateRoutePointByName("PZ???2", false));
}

// ZZZZZZZ9 steps to ZZZZZZZ10, which no node holds, but the stored name is the cut ZZZZZZZ1, and
// that is Q1's. A check before the cut would let the repeat in.
TEST_F(InsertedRoutePointsTest, AGeneratedNameIsCutBeforeTheCheck) {
  {
    datatest::Busy busy(P());
    tables::Cursor& route = Route();
    route.Last();
    route.Edit();
    route.FieldByName("N11").SetString("ZZZZZZZ9");
    route.Post();
    Select(1, 2);
    Route().First();
    Route().Edit();
    Route().FieldByName("N11").SetString("ZZZZZZZ1");
    Route().Post();
    Select(1);
  }
  PrepareInsert("", f::Typ);
  int field = f::Typ;
  compute::InitInsertedRoutePoint(P(), Edit(), shell, "PZ", field);
  const auto boxes = Boxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].line2, "Podany punkt ZZZZZZZ1 jest już określony w profilu: 2");
  EXPECT_EQ(Route().FieldByName("N11").AsString(), "PZ???1");
}

TEST_F(InsertedRoutePointsTest, ABranchStartNameOfEightCharactersDoesNotRepeatItself) {
  {
    datatest::Busy busy(P());
    // Only a branch with its start alone gets ".1" added, so the case needs branch 1.1 and not a
    // collector.
    Select(1, 1, 1);
    Route().First();
    Route().Edit();
    Route().FieldByName("N11").SetString("ABCDEFGH");
    Route().Post();
  }
  PrepareInsert("", f::Typ);
  int field = f::Typ;
  compute::InitInsertedRoutePoint(P(), Edit(), shell, "PZ", field);
  // "ABCDEFGH.1" cut to 8 is the start's own name: the name check would let it pass as the
  // edited node's, but it is another node's.
  EXPECT_EQ(Route().FieldByName("N11").AsString(), "PZ???1");
  ASSERT_EQ(Boxes().size(), 1u);
  EXPECT_EQ(Boxes()[0].line2, "Podany punkt ABCDEFGH jest już określony w profilu: 1.1");
}

TEST_F(InsertedRoutePointsTest, ANameTypedFirstIsNotReplaced) {
  PrepareInsert("", f::Pkt, {{"N11", Str("NOWY")}});
  int field = f::Pkt;
  compute::InitInsertedRoutePoint(P(), Edit(), shell, "PZ", field);
  EXPECT_EQ(Route().FieldByName("N11").AsString(), "NOWY");
}

TEST_F(InsertedRoutePointsTest, ANodeInsertedWithoutADistanceBecomesADistanceEdit) {
  PrepareInsert("S3", f::Pkt, {{"N11", Str("S2A")}});
  int field = f::Pkt;
  // field is passed by reference and comes back changed, so the caller must choose its next steps
  // by the value after the call. Until the distance steps have run, the node is at 69.99 along the
  // route but still at x = 70.
  compute::InitInsertedRoutePoint(P(), Edit(), shell, "PZ", field);
  EXPECT_EQ(field, f::Odl);
  TagNewRow("new");
  auto r = Row("new");
  EXPECT_NEAR(r->Num("Mb"), 69.99, 1e-9);
  EXPECT_NEAR(r->Num("Odl"), 19.99, 1e-9);
  EXPECT_EQ(r->Int("PZ"), 6999);
  EXPECT_EQ(r->Int("ODC"), 5000);
  EXPECT_DOUBLE_EQ(r->Num("X"), 70);
  EXPECT_DOUBLE_EQ(r->Num("OX"), 50);
  EXPECT_EQ(RouteOrder(), (std::vector<std::string>{"S1", "S2", "t1", "new", "S3", "S4"}));
  EXPECT_EQ(r->Text("Pkt"), "S2A");
  // The distance road places it 0.01 m before S3.
  RunDistanceRoad();
  auto placed = Row("new");
  EXPECT_NEAR(placed->Num("X"), 69.99, 1e-9);
  EXPECT_NEAR(placed->Num("Mb"), 69.99, 1e-9);
  EXPECT_NEAR(Row("S3")->Num("Mb"), 70, 1e-9);
  EXPECT_NEAR(Row("S3")->Num("Odl"), 0.01, 1e-9);
  EXPECT_NEAR(Row("S4")->Num("Mb"), 100, 1e-9);
}

// A node inserted with Insert is named as an appended one is, after the node before it; the node
// after it holds that name, so it takes a sub-number, and the next insert behind it the next one.
TEST_F(InsertedRoutePointsTest, ANodeInsertedBeforeAnotherIsNamedAfterTheNodeBeforeIt) {
  const struct {
    const char* tag;
    double distance;
    const char* name;
    double mb;
  } inserts[] = {{"new1", 10, "S2.1", 60}, {"new2", 5, "S2.2", 65}};
  // For the second insert new1 is the node before, at 60, so 5 m more give 65. Its name S2.1 steps
  // to S2.2, which is free, and no further sub-number is needed.
  for (const auto& i : inserts) {
    SCOPED_TRACE(i.tag);
    shell.ClearCalls();
    PrepareInsert("S3", f::Odl, {{"N12", i.distance}});
    int field = f::Odl;
    compute::InitInsertedRoutePoint(P(), Edit(), shell, "PZ", field);
    TagNewRow(i.tag);
    RunDistanceRoad();
    EXPECT_TRUE(Boxes().empty());
    EXPECT_EQ(Row(i.tag)->Text("Pkt"), i.name);
    EXPECT_NEAR(Row(i.tag)->Num("Mb"), i.mb, 1e-9);
    data::ApplyRouteModel(Edit());
  }
  // new1 and t1 are both at 60; at equal chainage the node comes first.
  EXPECT_EQ(RouteOrder(), (std::vector<std::string>{"S1", "S2", "new1", "t1", "new2", "S3", "S4"}));
}

TEST_F(InsertedRoutePointsTest, ANodeInsertedPastTheSegmentItSplitsGoesToItsMiddle) {
  // S2 (50) - S3 (70) is 20 m long; the new node is typed 30 m after S2.
  {
    datatest::Busy busy(P());
    Route().First();
    Route().Next();
    Route().Next();  // S3 takes an entered drop, which the new node takes over
    Route().Edit();
    Route().FieldByName("N62").SetString("0.25");
    Route().Post();
  }
  // 30 m is within the general limits, so the insert itself goes through. The later length check
  // finds it too long for a segment of 20 m and sets half of that, 10 m, which puts the node at 50
  // + 10 = 60.
  PrepareInsert("S3", f::Odl, {{"N12", 30.0}});
  int field = f::Odl;
  compute::InitInsertedRoutePoint(P(), Edit(), shell, "PZ", field);
  TagNewRow("new");
  EXPECT_EQ(Row("new")->Text("ORC1"), "0.25");
  // The drop is moved, not copied: S3 is left without one.
  EXPECT_EQ(Row("S3")->Text("ORC1"), "");
  shell.ClearCalls();
  RunDistanceRoad();
  const auto boxes = Boxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].line1, "Nowy punkt trasy umieszczony został poza odcinkiem: S2 - S3");
  EXPECT_EQ(boxes[0].line2, "Odległość zostanie zmieniona na 10.00m");
  auto r = Row("new");
  EXPECT_NEAR(r->Num("Mb"), 60, 1e-9);
  EXPECT_NEAR(r->Num("Odl"), 10, 1e-9);
  EXPECT_EQ(r->Int("PZ"), 6000);
  EXPECT_NEAR(r->Num("X"), 60, 1e-9);
  auto s3 = Row("S3");
  EXPECT_NEAR(s3->Num("Mb"), 70, 1e-9);
  EXPECT_NEAR(s3->Num("Odl"), 10, 1e-9);
  EXPECT_NEAR(s3->Num("OX"), 60, 1e-9);
  EXPECT_NEAR(Row("S4")->Num("Mb"), 100, 1e-9);
  EXPECT_NEAR(Row("t1")->Num("Mb"), 60, 1e-9);
}

TEST_F(InsertedRoutePointsTest, TypedDistancesOutsideTheLimitsEndTheEdit) {
  const struct {
    double d;
    const char* line2;
  } refused[] = {{1000.001, "Długość odcinka nie może być większa od 1000"},
                 {0.009, "Długość odcinka nie może być mniejsza od 0.01"}};
  const int rows = DP().TrasaAll.RecordCount();
  for (const auto& c : refused) {
    shell.ClearCalls();
    PrepareInsert("", f::Odl, {{"N12", c.d}});
    int field = f::Odl;
    // The refusal leaves by an exception, and by then the open row must be given up and the busy
    // flag, route model and append mark set back, as checked below.
    EXPECT_THROW(compute::InitInsertedRoutePoint(P(), Edit(), shell, "PZ", field), tables::SilentAbort) << c.d;
    const auto boxes = Boxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].caption, "Nieodpowiednia wartość!");
    EXPECT_EQ(boxes[0].line1, "Podano niewłaściwą długość odcinka");
    EXPECT_EQ(boxes[0].line2, c.line2);
    EXPECT_EQ(Route().State(), tables::DataSetState::Browse);
    EXPECT_EQ(DP().TrasaAll.RecordCount(), rows);
    EXPECT_FALSE(P().BusyFlag);
    EXPECT_EQ(P().CarryOver.RouteModelSpatial, 0);  // the user's model again
    EXPECT_EQ(P().CarryOver.AppendAtEnd, 0);
  }
  shell.ClearCalls();
  PrepareInsert("", f::Odl, {{"N12", 1000.0}});
  int field = f::Odl;
  compute::InitInsertedRoutePoint(P(), Edit(), shell, "PZ", field);
  EXPECT_TRUE(Boxes().empty());
  EXPECT_EQ(DP().TrasaAll.RecordCount(), rows + 1);
  TagNewRow("new");
  EXPECT_NEAR(Row("new")->Num("Mb"), 1100, 1e-9);
}

TEST_F(InsertedRoutePointsTest, TheFirstRowOfAnEmptyRouteIsStoredAndTheEditEnds) {
  AddProfile(1, 3, 0, 0);
  Select(1, 3);
  // PrepareInsert cannot be used here, as an empty route has no node to take a snapshot of.
  P().BusyFlag = true;
  P().CarryOver.AppendAtEnd = 1;
  Route().Append();
  Route().FieldByName("N12").SetFloat(25);
  Route().FieldByName("N15").SetFloat(7);
  int field = f::Odl;
  // The edit ends with the same exception as a refusal, but here the row is kept. The typed 25 and
  // 7 are overwritten with 0, since the first row is where the route starts.
  EXPECT_THROW(compute::InitInsertedRoutePoint(P(), Edit(), shell, "PZ", field), tables::SilentAbort);
  EXPECT_FALSE(P().BusyFlag);
  EXPECT_EQ(P().CarryOver.AppendAtEnd, 0);
  ASSERT_EQ(Route().RecordCount(), 1);
  Route().First();
  for (const char* name : {"N4", "N5", "N6", "N7"}) EXPECT_EQ(Route().FieldByName(name).AsInteger(), 0) << name;
  for (const char* name : {"N8", "N12", "N13", "N14", "N15", "N16", "N50", "N51"}) {
    // Null is tested apart from the value, because the zeros must really be stored in the row.
    EXPECT_FALSE(Route().FieldByName(name).IsNull()) << name;
    EXPECT_EQ(Route().FieldByName(name).AsFloat(), 0) << name;
  }
  EXPECT_EQ(Route().FieldByName("N9").AsString(), "PZ");
}

TEST_F(InsertedRoutePointsTest, ATerrainPointPastTheNextNodeIsKeyedToThatNodesSegment) {
  const struct {
    double typed;
    int32_t key;
    double mb, odl;
  } cases[] = {{10, 5000, 60, 10}, {30, 7000, 80, 10}};
  // Both points are measured from S2 at 50. 10 gives 60, still before S3; 30 gives 80, past S3 at
  // 70, so the point takes the key 7000 and the remaining 80 - 70 = 10 as its distance. Unlike a
  // node, it is not drawn back into the segment.
  for (const auto& c : cases) {
    PrepareInsert("S3", f::Odl, {{"N12", c.typed}});
    int field = f::Odl;
    compute::InitInsertedRoutePoint(P(), Edit(), shell, "punkt", field);
    tables::Cursor& all = DP().TrasaAll;
    all.Refresh();
    bool found = false;
    // t1 also lies at 60 and would match by type and chainage; the empty N39 tells the new row
    // from it.
    for (all.First(); !all.Eof(); all.Next())
      if (all.FieldByName("N9").AsString() == "punkt" && std::fabs(all.FieldByName("N8").AsFloat() - c.mb) < 1e-9 &&
          all.FieldByName("N39").AsString().empty()) {
        found = true;
        EXPECT_EQ(all.FieldByName("N6").AsInteger(), c.key) << c.typed;
        EXPECT_EQ(all.FieldByName("N7").AsInteger(), c.key) << c.typed;
        EXPECT_NEAR(all.FieldByName("N12").AsFloat(), c.odl, 1e-9) << c.typed;
        datatest::Busy busy(P());
        all.Edit();
        all.FieldByName("N39").SetString("p" + std::to_string(c.key));
        all.Post();
        break;
      }
    EXPECT_TRUE(found) << c.typed;
    data::ApplyRouteModel(Edit());
  }
}

TEST_F(InsertedRoutePointsTest, NodeNamesAreUniqueInTheProject) {
  AtNode("S2");
  // The check takes the node in slot 1 as the one being edited, so its own name is not a repeat.
  P().DM->SnapshotRoutePoint(1);
  const struct {
    const char* name;
    bool ok;
    const char *line1, *line2;
  } cases[] = {
      {"S2", true, "", ""},  // its own current name
      {"S9", true, "", ""},
      {"Q1", false, "Powtórzenie nazwy punktu węzłowego w ramach jednego projektu",
       "Podany punkt Q1 jest już określony w profilu: 2"},
      {"K1", false, "Powtórzenie nazwy punktu węzłowego w ramach jednego projektu",
       "Podany punkt K1 jest już określony w profilu: 1.1"},
      {"s1", true, "", ""},  // names compare with their case
      {"t1", true, "", ""},  // terrain points have no node names
      {"", false, "Wymagana jest niepowtarzalna nazwa punktu węzłowego",
       "we wszystkich profilach aktualnego projektu"},
  };
  for (const auto& c : cases) {
    shell.ClearCalls();
    // A refusal shows one box and returns false without throwing, so the caller has to act on the
    // result.
    EXPECT_EQ(compute::CheckNodeNameUnique(P(), shell, c.name), c.ok) << c.name;
    const auto boxes = Boxes();
    if (c.ok) {
      EXPECT_TRUE(boxes.empty()) << c.name;
    } else {
      ASSERT_EQ(boxes.size(), 1u) << c.name;
      EXPECT_EQ(boxes[0].caption, "Nieodpowiednia wartość!");
      EXPECT_EQ(boxes[0].line1, c.line1);
      EXPECT_EQ(boxes[0].line2, c.line2);
      EXPECT_FALSE(boxes[0].logged);
    }
  }
}

}  // namespace
}  // namespace computetest
