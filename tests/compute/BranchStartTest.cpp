// A branch's start on its parent's point: re-seating the branch in the spatial and the linear route
// model (by a trace and by an attachment), a stored first segment that does not match its
// coordinates, the copy of a collector's first row, and a fitting at the connection keeping the
// branch row's own sizes.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "NetworkFixture.h"
#include "compute/BranchConnections.h"
#include "compute/LabelDictionary.h"
#include "compute/ProfileTracing.h"
#include "compute/RecalcFlags.h"
#include "data/ControlNames.h"
#include "data/ProfileReaders.h"
#include "data/RouteEditState.h"

namespace {

using computetest::NetworkFixture;
using computetest::Str;
namespace field = data::field;
namespace derived = data::derived;

// A route field by its stored name, for rows appended by the fixture.
std::string N(int f) { return "N" + std::to_string(f); }

class BranchStartTest : public NetworkFixture {
 protected:
  void SetUp() override {
    NetworkFixture::SetUp();
    MakeProject();
  }

  // Collector 1 traced with all its points, as an edit in the whole-network scope does.
  void TraceCollector() {
    data::ApplyRouteModel(Edit());
    Position(1);
    compute::LoadLabelDictionary(P());
    On(1);
    shell.ClearCalls();
    P().BusyFlag = true;
    compute::TraceProfileRun(P(), Edit(), shell, true, false);
    P().BusyFlag = false;
  }

  // The user types `outlet` into the Pkt of profile (k, b, c), as the profile grid does.
  void Attach(int k, int b, int c, const std::string& outlet) {
    Select(1, k, b, c);
    data::ApplyRouteModel(Edit());
    shell.ClearCalls();
    data::SaveProfileKeys();
    P().BusyFlag = true;
    tables::Cursor& profile = P().DM->Profile;
    profile.Edit();
    profile.Fields(field::Pkt).SetString(outlet);
    compute::AttachProfileToOutlet(P(), Edit(), shell);
    P().BusyFlag = false;
  }

  // The profile row of the profile with that id (read through the main set's layout).
  std::unique_ptr<RowView> ProfileRowOf(const std::string& id) {
    auto v = std::make_unique<RowView>();
    v->c.SetTable(P().WorkDb(), "Baza2.db");
    const data::TableLayout& layout = data::TableLayoutOf("Baza2.db");
    for (size_t i = 0; i < layout.meaningNames.size(); ++i)
      if (!layout.meaningNames[i].empty() && layout.meaningNames[i] != layout.schema.fields[i].name)
        v->c.AddFieldAlias(layout.meaningNames[i], static_cast<int>(i));
    v->c.Open();
    for (v->c.First(); !v->c.Eof(); v->c.Next())
      if (v->c.Fields(9).AsString() == id) {
        v->found = true;
        break;
      }
    EXPECT_TRUE(v->found) << id;
    return v;
  }

  std::vector<const ui::ShellCall*> Boxes() {
    std::vector<const ui::ShellCall*> out;
    for (const auto& call : shell.Calls())
      if (call.kind == ui::ShellCall::Kind::MessageBox) out.push_back(&call);
    return out;
  }

  // No hint, and no guard or per-branch flag left behind.
  void ExpectClean() {
    for (const auto& call : shell.Calls()) EXPECT_NE(call.kind, ui::ShellCall::Kind::ShowHintStrip) << call.line1;
    EXPECT_FALSE(P().CarryOver.RouteChangeInProgress);
    EXPECT_EQ(Edit().FirstSegmentMismatch, 0);
    for (uint8_t e : Edit().Recalc.ReportEntryRelocated) EXPECT_EQ(e, 0);
  }
};

// The branch's first row stands 10 m west of the parent's point S2 (50, 0); B1 and B2 lie north
// of it, a terrain point at chainage 60. In the linear model the whole branch moves by the
// displacement of its start and no chainage changes; in the spatial model the nodes stay and the
// first segment grows from 40 to hypot(10, 40), which every chainage and the terrain point follow.
// With a stored first segment that does not match the coordinates (B1 at 45 instead of 40) the
// spatial model still re-keys the nodes but reports the damage and leaves the terrain point.
const double kGrown = std::hypot(10.0, 40.0);
struct ReseatCase {
  const char* name;
  bool attach, spatial, damaged;
  double b1x, b1mb, b2mb, terrainMb;
  bool box;
};
// The attached profile is re-seated while it still carries the numbers of a new connection
// (collector 1, 1000, 1000); the structure analysis renumbers it afterwards.
const char* BoxedId(const ReseatCase& c) { return c.attach ? "1.1000.1000" : "1.1"; }
const ReseatCase kReseatCases[] = {
    {"trace_linear", false, false, false, 50, 40, 80, 60, false},
    {"trace_spatial", false, true, false, 40, kGrown, kGrown + 40, 60 + kGrown - 40, false},
    {"attach_linear", true, false, false, 50, 40, 80, 60, false},
    {"attach_spatial", true, true, false, 40, kGrown, kGrown + 40, 60 + kGrown - 40, false},
    {"trace_linear_damaged", false, false, true, 50, 45, 80, 60, false},
    {"trace_spatial_damaged", false, true, true, 40, kGrown, kGrown + 35, 60, true},
    {"attach_spatial_damaged", true, true, true, 40, kGrown, kGrown + 35, 60, true},
};

class ReseatTest : public BranchStartTest, public ::testing::WithParamInterface<ReseatCase> {};

TEST_P(ReseatTest, TheBranchFollowsItsParentsPoint) {
  const ReseatCase& c = GetParam();
  // The main window's route model, as an edit applies it.
  SetRouteModel(c.spatial ? 1 : 0);
  AddNet(1, 0, 0, {{"S1", 0, 0}, {"S2", 50, 0, c.attach ? "PZ" : "PW"}, {"S3", 100, 0}});
  computetest::Values b1Extra;
  if (c.damaged) b1Extra.push_back({N(field::Mb), 45.0});
  const std::vector<Node> branch = {{c.attach ? "X0" : "S2", 40, 0}, {"B1", 40, 40, "PZ", b1Extra}, {"B2", 40, 80}};
  const std::vector<Item> terrain = {{"t60", 60}};
  std::string id;
  if (c.attach) {
    AddNet(2, 0, 0, branch, "", 0, 0, terrain);
    Analyse(true);
    id = "2";
    ASSERT_NO_THROW(Attach(2, 0, 0, "S2"));
  } else {
    AddNet(1, 1, 0, branch, "S2", 0, 0, terrain);
    Analyse(true);
    id = "1.1";
    TraceCollector();
  }
  const ProfileRow r = ProfileNamed(id);
  EXPECT_EQ(r.pkt, "S2");
  EXPECT_EQ(r.stat, "pierwszy");
  const auto pts = PointsOf(r.key);
  ASSERT_EQ(pts.size(), 3u);
  EXPECT_EQ(pts[0].name, "S2");
  EXPECT_DOUBLE_EQ(pts[0].x, 50);
  EXPECT_DOUBLE_EQ(pts[0].y, 0);
  EXPECT_NEAR(pts[1].x, c.b1x, 1e-9);
  EXPECT_NEAR(pts[2].x, c.b1x, 1e-9);
  EXPECT_NEAR(pts[1].y, 40, 1e-9);
  EXPECT_NEAR(pts[1].mb, c.b1mb, 1e-5);
  EXPECT_NEAR(pts[2].mb, c.b2mb, 1e-5);
  // The second node's segment starts on the parent's point in both models.
  auto b1 = Row("B1");
  EXPECT_NEAR(b1->Num("OX"), 50, 1e-9);
  EXPECT_NEAR(b1->Num("OY"), 0, 1e-9);
  EXPECT_EQ(b1->Int("PZ"), RouteFixture::Key(c.spatial ? c.b1mb : 40)) << "the linear model keeps the keys";
  EXPECT_NEAR(b1->Num("Odl"), c.spatial ? kGrown : 40, 1e-5);
  EXPECT_NEAR(Row("t60")->Num("Mb"), c.terrainMb, 1e-5);
  const auto boxes = Boxes();
  if (c.box) {
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0]->caption, "Kontrolowane przerwanie obliczeń !");
    EXPECT_EQ(boxes[0]->line1, std::string("Projekt 1: korekta błędu w profilu nr ") + BoxedId(c));
    EXPECT_EQ(boxes[0]->line2, "Mb pierwszego odcinka nie pokrywał się z długością.");
    EXPECT_TRUE(boxes[0]->logged);
  } else {
    EXPECT_TRUE(boxes.empty()) << boxes.front()->line1;
  }
  ExpectClean();
  KeepTables(std::string("branch-start-") + c.name);
}

std::string CaseName(const char* name) {
  std::string s = name;
  for (char& ch : s)
    if (ch == ' ' || ch == ',') ch = '_';
  return s;
}

INSTANTIATE_TEST_SUITE_P(Models, ReseatTest, ::testing::ValuesIn(kReseatCases),
                         [](const auto& info) { return CaseName(info.param.name); });

// A collector's first row carries no pipe of its own: a branch hanging there takes the pipe of
// the collector's first real segment (its start-level entry as the end level, its level, its size
// entry and outside diameter). A first row with its own pipe, or a collector of one row, gives its
// own.
struct FirstRowCase {
  const char* name;
  const char* firstODn;  // the collector's first row's size entry
  bool secondRow;
  const char* odn;  // what the branch's first row gets
  double level, outside;
  const char* endEntry;
};
const FirstRowCase kFirstRowCases[] = {
    {"no pipe on the first row", "", true, "0.3", 97.25, 0.315, "97.25"},
    {"its own pipe", "0.15", true, "0.15", 99.5, 0.16, "99.50"},
    {"a collector of one row", "", false, "", 99.5, 0.16, "99.50"},
};

class CollectorFirstRowTest : public BranchStartTest, public ::testing::WithParamInterface<FirstRowCase> {};

TEST_P(CollectorFirstRowTest, ABranchThereTakesTheFirstSegmentsPipe) {
  const FirstRowCase& c = GetParam();
  const computetest::Values s1 = {{N(field::OtherEnd(field::Dn)), Str(c.firstODn)},
                                  {N(derived::OtherEnd(derived::Dn)), 0.16},
                                  {N(field::RN4), 99.5},
                                  {N(field::OtherEnd(field::RC4)), Str("99.50")}};
  const computetest::Values s2 = {{N(field::OtherEnd(field::Dn)), Str("0.3")},
                                  {N(derived::OtherEnd(derived::Dn)), 0.315},
                                  {N(field::RN2), 97.25},
                                  {N(field::OtherEnd(field::RC2)), Str("97.25")},
                                  {N(field::RN4), 97.0},
                                  {N(field::OtherEnd(field::RC4)), Str("97.00")}};
  std::vector<Node> collector = {{"S1", 0, 0, "PW", s1}};
  if (c.secondRow) collector.push_back({"S2", 50, 0, "PZ", s2});
  AddNet(1, 0, 0, collector);
  AddNet(1, 1, 0, {{"S1", 0, 0}, {"B1", 0, 40}}, "S1");
  Analyse(true);
  TraceCollector();
  auto first = Row("S1");  // the collector's first row comes first in key order
  EXPECT_EQ(first->Text("ODn"), c.firstODn) << "the collector's own row is left as it was";
  // The branch's first row.
  tables::Cursor& route = DP().TrasaPom;
  DP().LocateProfile(1, 1, 0);
  route.First();
  EXPECT_EQ(route.Fields(field::Pkt).AsString(), "S1");
  EXPECT_EQ(route.FieldByName("ODn").AsString(), c.odn);
  EXPECT_EQ(route.FieldByName("ORC4").AsString(), c.endEntry);
  EXPECT_NEAR(route.FieldByName("RN4").AsFloat(), c.level, 1e-9);
  // The branch's own connection.
  auto prof = ProfileRowOf("1.1");
  EXPECT_NEAR(prof->Num("_RW1"), c.level, 1e-9);
  EXPECT_NEAR(prof->Num("_D1"), c.outside, 1e-9);
  EXPECT_TRUE(Boxes().empty());
  ExpectClean();
}

INSTANTIATE_TEST_SUITE_P(Rows, CollectorFirstRowTest, ::testing::ValuesIn(kFirstRowCases),
                         [](const auto& info) { return CaseName(info.param.name); });

// The parent's point is a fitting (or not): a fitting at the connection keeps the branch row's
// own Dn, _Dx and _Dn; any other kind hands its own sizes over with the rest of the point. A branch
// of one row shows the copy as written; on a longer branch the node rules run after it, and a tee's
// angle entry (its Dn) is the branch's own.
struct FittingCase {
  const char* name;
  const char* type;
  bool longBranch;
  const char *parentDn, *branchDn;
  bool keeps;
};
const FittingCase kFittingCases[] = {
    {"ZLACZKA", "ZLACZKA", false, "0.4", "0.15", true},
    {"LIFT", "LIFT", false, "0.4", "0.15", true},
    {"TROJNIK", "TROJNIK", false, "0.4", "0.15", true},
    {"OBEJMA", "OBEJMA", false, "0.4", "0.15", true},
    {"STUDNIA", "STUDNIA", false, "0.4", "0.15", false},
    {"none", "", false, "0.4", "0.15", false},
    {"TROJNIK_on_a_longer_branch", "TROJNIK", true, "K45", "K30", true},
};

class FittingTest : public BranchStartTest, public ::testing::WithParamInterface<FittingCase> {};

TEST_P(FittingTest, AtTheConnectionItKeepsTheBranchRowsOwnSizes) {
  const FittingCase& c = GetParam();
  AddNet(1, 0, 0,
         {{"S1", 0, 0},
          {"S2",
           50,
           0,
           "PW",
           {{N(field::Typ), Str(c.type)},
            {N(derived::Typ), Str(c.type)},
            {N(field::Dn), Str(c.parentDn)},
            {N(derived::Dx), 1.2},
            {N(derived::Dn), 0.4}}},
          {"S3", 100, 0}});
  std::vector<Node> branch = {
      {"S2", 50, 0, "PZ", {{N(field::Dn), Str(c.branchDn)}, {N(derived::Dx), 0.5}, {N(derived::Dn), 0.15}}}};
  if (c.longBranch) branch.push_back({"B1", 50, 40});
  AddNet(1, 1, 0, branch, "S2");
  Analyse(true);
  TraceCollector();
  tables::Cursor& route = DP().TrasaPom;
  DP().LocateProfile(1, 1, 0);
  route.First();
  EXPECT_EQ(route.Fields(field::Pkt).AsString(), "S2");
  EXPECT_EQ(route.FieldByName("Typ").AsString(), c.type) << "the rest of the point is copied";
  EXPECT_EQ(route.FieldByName("Dn").AsString(), c.keeps ? c.branchDn : c.parentDn);
  if (!c.longBranch) {
    EXPECT_EQ(route.FieldByName("_Typ").AsString(), c.type);
    EXPECT_NEAR(route.FieldByName("_Dx").AsFloat(), c.keeps ? 0.5 : 1.2, 1e-9);
    EXPECT_NEAR(route.FieldByName("_Dn").AsFloat(), c.keeps ? 0.15 : 0.4, 1e-9);
  }
  EXPECT_TRUE(Boxes().empty());
  ExpectClean();
}

INSTANTIATE_TEST_SUITE_P(Kinds, FittingTest, ::testing::ValuesIn(kFittingCases),
                         [](const auto& info) { return CaseName(info.param.name); });

}  // namespace
