// The segment cursor's events as the segments sheet drives them: the trench wall rules, the first
// segment's values that become the profile's and project's defaults, the hand-over of a segment
// entry to the route engine, the refused insert and delete, and the segment search by chainage.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "../data/RouteEditFixture.h"
#include "data/RouteEditState.h"
#include "data/AuxCursorSet.h"
#include "data/MainCursorSet.h"
#include "edit/SegmentEvents.h"
#include "platform/ui/ShellServices.h"

namespace {

using datatest::RouteRowSpec;
using datatest::Text;
using tables::Value;
namespace field = data::field;

constexpr int kOK1 = 58, kORC1 = 62, kODn = 69;
constexpr int kWidth = 104;  // _ODw, the width in force

// Project 1, collector 1 (nodes S1 0, S2 50, S3 100, a terrain point at 70) and a branch 1.1 at S2
// (nodes K1 0, K2 30).
class SegmentEventsTest : public datatest::RouteEditFixture {
 protected:
  void SetUp() override {
    RouteEditFixture::SetUp();
    AddProject(1, {{"N23", 0.3}});
    AddProfile(1, 1, 0, 0);
    AddProfile(1, 1, 1, 0, {{"N11", Text("S2")}});
    auto node = [](double mb, const char* name) {
      return RouteRowSpec{mb, "PZ", {{"N11", Text(name)}, {"N104", 1.2}}};
    };
    AddRoute(1, 1, 0, 0, {node(0, "S1"), node(50, "S2"), {70, "punkt", {{"N11", Text("t1")}}}, node(100, "S3")});
    AddRoute(1, 1, 1, 0, {node(0, "K1"), node(30, "K2")});
    Select(1);
    P().Controls.SetText(ctl::Screen.ActiveForm, "FormOdcinki");
    RecordViews();
    // The route engine's entry, with the field handed on; it computes nothing here. The profile's
    // regeneration asks it too, so a redraw of the profile notes it and draws nothing.
    P().Hooks.DeferRecalc = [this] {
      EXPECT_FALSE(P().BusyFlag);  // the engine sets it itself
      const data::TRouteEdit* e = EntryEdit();
      Note("engine(" + std::to_string(e ? e->Origin.ChangedField : -1) + ")");
      return true;
    };
  }

  Value ProfileValue(int k, int b, int n) {
    tables::Cursor c("fxProfile");
    c.SetTable(P().WorkDb(), "Baza2.db");
    c.Open();
    EXPECT_TRUE(c.FindKey({int64_t(1), int64_t(k), int64_t(b), int64_t(0)}));
    return c.Fields(n).AsValue();
  }
  Value ProjectValue(int n) {
    tables::Cursor c("fxProject");
    c.SetTable(P().WorkDb(), "Baza1.db");
    c.Open();
    EXPECT_TRUE(c.FindKey({int64_t(1)}));
    return c.Fields(n).AsValue();
  }
};

std::string Show(std::optional<double> v) { return v ? std::to_string(*v) : "empty"; }

TEST(SegmentWallRules, AngleAndSlopeFollowEachOther) {
  struct Case {
    std::optional<double> entered;
    bool angle;
    std::optional<double> wantAngle, wantSlope;
  } cases[] = {
      {120.0, true, 90.0, 0.0},  {45.0, true, 45.0, 1.0},   {0.0, true, 90.0, 0.0},     {-5.0, true, 90.0, 0.0},
      {90.0, true, 90.0, 0.0},   {std::nullopt, true, std::nullopt, std::nullopt},
      {-2.0, false, 90.0, 0.0},  {1.0, false, 45.0, 1.0},   {0.0, false, 90.0, 0.0},
      {std::nullopt, false, std::nullopt, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(Show(c.entered) + (c.angle ? " angle" : " slope"));
    const edit::TrenchWall w = c.angle ? edit::TrenchWallFromAngle(c.entered) : edit::TrenchWallFromSlope(c.entered);
    ASSERT_EQ(w.Angle.has_value(), c.wantAngle.has_value());
    ASSERT_EQ(w.Slope.has_value(), c.wantSlope.has_value());
    if (c.wantAngle) {
      EXPECT_NEAR(*w.Angle, *c.wantAngle, 1e-9);
    }
    if (c.wantSlope) {
      EXPECT_NEAR(*w.Slope, *c.wantSlope, 1e-9);
    }
  }
}

TEST_F(SegmentEventsTest, TheWallRulesRunOnATrenchWithAWidth) {
  ASSERT_TRUE(RowNamed(Segments(), "S3"));
  EXPECT_TRUE(Enter(Segments(), field::K3, 120.0));
  EXPECT_EQ(RouteNumber("S3", field::K3), 90);
  EXPECT_EQ(RouteNumber("S3", field::K4), 0);
  EXPECT_TRUE(Enter(Segments(), field::K4, -2.0));
  EXPECT_EQ(RouteNumber("S3", field::K4), 0);
  EXPECT_EQ(RouteNumber("S3", field::K3), 90);
  EXPECT_TRUE(Enter(Segments(), field::K3, 45.0));
  EXPECT_NEAR(RouteNumber("S3", field::K4), 1, 1e-9);
  EXPECT_TRUE(calls.empty());  // no view redrawn
  ExpectNoGuardLeft();

  // Without a width neither value holds.
  {
    datatest::Busy busy(P());
    ASSERT_TRUE(RowNamed(Segments(), "S2"));
    Segments().Edit();
    Segments().Fields(kWidth).SetFloat(0);
    Segments().Post();
  }
  ASSERT_TRUE(RowNamed(Segments(), "S2"));
  EXPECT_TRUE(Enter(Segments(), field::K3, 60.0));
  EXPECT_TRUE(datatest::IsNull(RouteValue("S2", field::K3)));
  EXPECT_TRUE(datatest::IsNull(RouteValue("S2", field::K4)));
  EXPECT_EQ(Hints(), (std::vector<std::string>{"2:Obliczenia nie są wykonywane jeżeli szerokość wykopu wynosi zero."}));
  ExpectNoGuardLeft();
}

// The first segment of a profile that starts at 0 gives its entries to the profile, and on the
// project's main collector to the project; a later segment gives nothing.
TEST_F(SegmentEventsTest, TheFirstSegmentsEntriesBecomeTheDefaults) {
  struct Case {
    int k, b;
    const char* node;
    int field;
    double value;
    int profileField, projectField;  // -1: not copied
  } cases[] = {
      {1, 0, "S2", field::K1, 0.8, field::K1, field::K1},
      {1, 0, "S2", kOK1, 1.5, field::RN1, field::RN1},
      {1, 1, "K2", field::K1, 0.9, field::K1, -1},
      {1, 0, "S3", field::K1, 0.7, -1, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.node) + " " + std::to_string(c.field));
    const Value profileBefore = ProfileValue(c.k, c.b, c.profileField < 0 ? field::K1 : c.profileField);
    const Value projectBefore = ProjectValue(c.projectField < 0 ? field::K1 : c.projectField);
    Select(1, c.k, c.b, 0);
    P().Controls.SetText(ctl::Screen.ActiveForm, "FormOdcinki");
    ASSERT_TRUE(RowNamed(Segments(), c.node));
    EXPECT_TRUE(Enter(Segments(), c.field, c.value));
    if (c.profileField >= 0)
      EXPECT_EQ(datatest::Num(ProfileValue(c.k, c.b, c.profileField)), c.value);
    else
      EXPECT_EQ(ProfileValue(c.k, c.b, field::K1), profileBefore);
    if (c.projectField >= 0)
      EXPECT_EQ(datatest::Num(ProjectValue(c.projectField)), c.value);
    else
      EXPECT_EQ(ProjectValue(field::K1), projectBefore);
    ExpectNoGuardLeft();
  }
  // An emptied entry empties the default.
  Select(1);
  ASSERT_TRUE(RowNamed(Segments(), "S2"));
  EXPECT_TRUE(Enter(Segments(), field::K1, Value{}));
  EXPECT_TRUE(datatest::IsNull(ProfileValue(1, 0, field::K1)));
  EXPECT_TRUE(datatest::IsNull(ProjectValue(field::K1)));
}

// A segment entry that changes levels goes to the route engine with the source "Odcinki", on the
// node's row; a terrain point's row starts nothing.
TEST_F(SegmentEventsTest, ASegmentEntryGoesToTheRouteEngine) {
  P().Controls.SetChecked(ctl::FormMain.RBProfileLokal, true);
  ASSERT_TRUE(RowNamed(Segments(), "S3"));
  EXPECT_TRUE(Enter(Segments(), kORC1, Text("0.2")));
  EXPECT_EQ(calls, (std::vector<std::string>{"engine(62)"}));
  EXPECT_EQ(P().Controls.Text(ctl::FormMain.STxtObliczenia), "oczekiwane");
  EXPECT_EQ(Route().Fields(field::Pkt).AsString(), "S3");  // the route cursor on the same row
  EXPECT_EQ(RouteText("S3", kORC1), "0.2");
  ExpectNoGuardLeft();

  calls.clear();
  ASSERT_TRUE(RowNamed(Segments(), "t1"));
  EXPECT_TRUE(Enter(Segments(), kODn, Text("200")));
  EXPECT_TRUE(calls.empty());
}

TEST_F(SegmentEventsTest, OnlyTheOutletLevelOfABranchsFirstPointIsEditedAndOnlyOnRequest) {
  Select(1, 1, 1, 0);
  P().Controls.SetText(ctl::Screen.ActiveForm, "FormOdcinki");
  struct Case {
    int column;
    bool outletSwitch;
    bool refused;
  } cases[] = {{65, true, false}, {65, false, true}, {63, true, true}, {field::K1, true, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.column);
    P().Controls.SetChecked(ctl::FormOdcinki.CBEdycja, c.outletSwitch);
    ASSERT_TRUE(RowNamed(Segments(), "K1"));
    bool refused = false;
    try {
      edit::TCommit cell(P(), ui::Shell(), {c.column, 0, 1});
      edit::WriteInCommit(cell, Segments(), [](tables::Cursor&) {});
    } catch (const tables::SilentAbort&) {
      refused = true;
    }
    EXPECT_EQ(refused, c.refused);
    if (!refused) Segments().Cancel();
  }
}

TEST_F(SegmentEventsTest, SegmentsAreAddedAndRemovedOnlyWithTheirNodes) {
  ASSERT_TRUE(RowNamed(Segments(), "S2"));
  EXPECT_FALSE(StartInsert(Segments()));
  EXPECT_FALSE(Remove(Segments()));
  EXPECT_EQ(Hints(), (std::vector<std::string>{
                         "2:Nieodpowiednie miejsce polecenia. Dostawienie odcinka możliwe jest w grupie TRASA.",
                         "2:Nieodpowiednie miejsce polecenia. Skasowanie odcinka możliwe jest w grupie TRASA."}));
  ExpectNoGuardLeft();
}

TEST_F(SegmentEventsTest, PlanLabelsRedrawOnlyThePlanAndTheMaterialOnlyTheProfile) {
  ASSERT_TRUE(RowNamed(Segments(), "S3"));
  EXPECT_TRUE(Enter(Segments(), field::RC3, Text("12")));
  EXPECT_TRUE(Enter(Segments(), field::Mat, Text("PVC")));
  EXPECT_EQ(calls, (std::vector<std::string>{"plan", "engine(36)"}));  // the material: only the profile
  EXPECT_EQ(RouteText("S3", field::Mat), "PVC");
  ExpectNoGuardLeft();
}

// The segment [ODC, PZ) that holds a key, from wherever the cursor stands.
TEST_F(SegmentEventsTest, TheSegmentSearchLandsOnTheSegmentThatHoldsTheKey) {
  struct Case {
    const char* from;
    int32_t key;
    const char* lands;
  } cases[] = {
      {"S3", -1, "S1"},   {"S3", 0, "S2"},     {"S1", 2500, "S2"}, {"S1", 6000, "t1"}, {"S3", 2500, "S2"},
      {"S1", 5000, "t1"},  // a node's own key lands on the segment that starts there
      {"S1", 99999, "S3"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.from) + " " + std::to_string(c.key));
    ASSERT_TRUE(RowNamed(Segments(), c.from));
    edit::SeekWykopyRow(P(), c.key);
    EXPECT_EQ(Segments().Fields(field::Pkt).AsString(), c.lands);
  }
}

TEST_F(SegmentEventsTest, TheColumnAdvanceFollowsTheSegmentMap) {
  EXPECT_EQ(edit::NextSegmentColumn(field::K4), kOK1);
  EXPECT_EQ(edit::NextSegmentColumn(70), field::K1);
  EXPECT_EQ(edit::NextSegmentColumn(kODn), kORC1);
  EXPECT_EQ(edit::NextSegmentColumn(65), -1);
}

}  // namespace
