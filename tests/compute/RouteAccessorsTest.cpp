// Values of the node at a segment's start, read from TrasaPom's current node; the segment's size
// label; the optional rounding of levels.
#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>

#include "LabelsFixture.h"
#include "compute/RouteAccessors.h"
#include "data/NumberText.h"
#include "data/AuxCursorSet.h"
#include "data/Program.h"

namespace computetest {
namespace {

// ---- Rules ----------------------------------------------------------------------------------

using compute::RouteNodeValues;

// Checks the rules for the segment's pipe, the size label and level rounding in two layers: first
// as functions on plain values, then through the readers that take the same inputs from the
// cursors. Case tables drive both layers, with streamed text to identify the failing row. The
// fixture builds two projects that differ in the rounding switch, and three profiles that differ
// in their first point and sizes. A node test selects the profile with Position, steps to the node
// with NodeAt and then calls the reader, which starts from the node it finds current.
RouteNodeValues Node(bool first, double size, const char* type) {
  RouteNodeValues v;
  v.FirstPoint = first;
  v.Size = size;
  v.Type = type;
  v.Kind = std::string("R") + type;
  return v;
}

// The node's own values are used in two cases: when there is no preceding node, and when that node
// is a first point of size 0 on a profile that is not a connected branch. Both conditions matter:
// the same sizeless first point is taken on a branch, and so is a sizeless node further on.
TEST(SegmentPipeTest, ThePrecedingNodesPipeUnlessItIsASizelessCollectorStart) {
  // Size and type differ from those of the preceding nodes below, so the expected values show
  // which node was picked.
  const RouteNodeValues here = Node(false, 0.3, "T2");
  const struct {
    const char* what;
    std::optional<RouteNodeValues> preceding;
    bool connectedBranch;
    double size;
    const char* type;
  } cases[] = {
      {"first point, or a damaged profile without a row before: its own", std::nullopt, false, 0.3, "T2"},
      {"after a collector's first point without size: its own", Node(true, 0, "T1"), false, 0.3, "T2"},
      {"after a branch's first point: that point's, size 0 included", Node(true, 0, "T1"), true, 0, "T1"},
      {"after a collector's first point with a size: that point's", Node(true, 0.25, "T1"), false, 0.25, "T1"},
      {"further on: the previous node's", Node(false, 0.2, "T1"), false, 0.2, "T1"},
      {"further on, even without a size", Node(false, 0, "T1"), false, 0, "T1"},
  };
  for (const auto& c : cases) {
    const compute::SegmentPipe pipe = compute::SegmentPipeOf(here, c.preceding, c.connectedBranch);
    EXPECT_DOUBLE_EQ(pipe.Size, c.size) << c.what;
    EXPECT_EQ(pipe.Type, c.type) << c.what;
    EXPECT_EQ(pipe.Kind, std::string("R") + c.type) << c.what;
  }
  // Mb is set on the preceding node alone, so reading 30 back shows that the whole node is handed
  // over, not just its pipe.
  RouteNodeValues before = Node(false, 0.2, "T1");
  before.Mb = 30;
  EXPECT_EQ(compute::SegmentStartNode(here, before).Mb, 30);
  // Comparing addresses shows that the argument itself comes back, not a copy, so the result must
  // not outlive the node passed in.
  EXPECT_EQ(&compute::SegmentStartNode(here, std::nullopt), &here);
}

// An empty entry falls back to the default size, and two empty texts give an empty label. The sign
// goes before a bare number; a letter, a leading minus or another leading symbol keeps it off.
// With ',' as the decimal mark "0,2" becomes "¤0.2".
TEST(DiameterLabelTest, EntryOrDefaultWithTheSignAndAPoint) {
  const struct {
    const char* entry;
    const char* defaultSize;
    char mark;
    const char* label;
  } cases[] = {
      {"200", "300", '.', "¤200"},
      {"0,2 m", "", ',', "0.2 m"},
      {"0,2", "", ',', "¤0.2"},
      {"0.2", "", '.', "¤0.2"},
      {"0,2", "", '.', "¤0,2"},  // a comma that is not the decimal mark stays
      {"", "300", '.', "¤300"},  // the default size
      {"", "250mm", '.', "250mm"},
      {"", "", '.', ""},
      {"2M", "", '.', "2M"},  // a unit in capitals is a unit too
      {"200MM", "", '.', "200MM"},
      {"AUTO", "300", '.', "AUTO"},
      {"-", "", '.', "-"},
      {".", "", '.', "."},
      {"#200", "", '.', "#200"},
      {"-200", "", '.', "-200"},
      {"ąęś 200", "", '.', "ąęś 200"},
  };
  for (const auto& c : cases) EXPECT_EQ(compute::DiameterLabel(c.entry, c.defaultSize, c.mark), c.label) << c.entry;
}

TEST(RoundLevelTest, CentimetresOnlyWithTheSwitch) {
  // 0.125 and 0.375 are exact in binary, so they are true ties: 12.5 hundredths go to 12 and 37.5
  // to 38. Rounding halves upwards would give 0.13 for the first.
  const struct {
    double value, on;
  } cases[] = {
      {101.2349, 101.23}, {101.2351, 101.24}, {0.125, 0.12}, {0.375, 0.38},  // halves to even
      {-3.4567, -3.46},   {0, 0},             {-0.004, -0.0},
  };
  for (const auto& c : cases) {
    // This comparison treats -0.0 and 0 as equal, so it cannot see the sign of a zero; the signbit
    // loop below covers that.
    EXPECT_DOUBLE_EQ(compute::RoundLevel(c.value, true), c.on) << c.value;
    EXPECT_DOUBLE_EQ(compute::RoundLevel(c.value, false), c.value) << c.value;
  }
  EXPECT_TRUE(std::isnan(compute::RoundLevel(NAN, true)));
  // What rounds to nothing is +0 whatever its sign: the stored bytes do not depend on it.
  for (double v : {-0.004, -0.005, -0.0, 0.004})
    EXPECT_FALSE(std::signbit(compute::RoundLevel(v, true))) << v;
}

// ---- On the route rows ----------------------------------------------------------------------

class RouteAccessorsTest : public ComputeRowsFixture {
 protected:
  // Project 1 with profile 1 (collector, first point without a pipe) and its branch 1.1
  // (connected at W2, its first point carrying the parent's pipe of size 0).
  void SetUp() override {
    ComputeRowsFixture::SetUp();
    // N14 is the rounding switch, on here and off in project 2. N34 is the size used when neither
    // the node nor its profile gives one.
    AddProject(1, {{"N14", 1.0}, {"N34", Str("250mm")}});
    AddProject(2, {{"N14", 0.0}});
    // This profile's own N34 takes precedence over the project's 250mm, while profile 2 has none
    // and falls through to it.
    AddProfile(1, 1, 0, 0, {{"N34", Str("300")}});
    AddProfile(1, 1, 1, 0, {{"N11", Str("W2")}, {"N31", Str("pierwszy")}});
    AddProfile(1, 2, 0, 0);
    AddRoute(1, 1, 0, 0,
             {Node(0, 100, 98.5, "@-1", 1.0, NAN, "", ""), Node(30, 101, 98.2, "", 1.2, 0.3, "T2", "R2"),
              Node(70, 102, 97.9, "97.9", 1.5, 0.4, "T3", "R3")});
    AddRoute(1, 1, 1, 0, {Node(0, 90, 88, "", 0.8, 0, "TB1", "RB1"), Node(15, 91, 87.5, "", 0.9, 0.16, "TB2", "RB2")});
    AddRoute(1, 2, 0, 0,
             {Node(0, 90, 88, "", 0.8, 0.25, "TC1", "RC1"), Node(15, 91, 87.5, "", 0.9, 0.16, "TC2", "RC2")});
  }

  static RouteRow Node(double mb, double rtp, double rn4, const char* orc4, double dx, double odn, const char* typ,
                       const char* rodz) {
    Values v{{"N18", rtp}, {"N22", rn4}, {"N65", Str(orc4)}, {"N76", dx}, {"N83", Str(typ)}, {"N84", Str(rodz)}};
    // A NAN size leaves N103 out of the row, which is different from storing 0; the pipe reader is
    // expected to give 0 for such a node.
    if (!std::isnan(odn)) v.push_back({"N103", odn});
    return {mb, "PZ", v};
  }

  double CurrentMb() { return Nodes().FieldByName("Mb").AsFloat(); }
};

TEST_F(RouteAccessorsTest, EachAccessorReadsThePreviousNodeAndComesBack) {
  Position(1);
  const struct {
    double at;
    double mb, rtp, rn4;
    const char* orc4;
    double dx;
  } cases[] = {
      {0, 0, 100, 98.5, "@-1", 1.0},  // the first point gives its own values
      {30, 0, 100, 98.5, "@-1", 1.0},
      {70, 30, 101, 98.2, "", 1.2},
  };
  for (const auto& c : cases) {
    ASSERT_TRUE(NodeAt(c.at));
    // The readers run one after another from the same current node, so one that failed to step
    // back would also spoil the values of those after it.
    const int recNo = Nodes().RecNo();
    EXPECT_DOUBLE_EQ(compute::PrecedingNodeChainage(*P().DP), c.mb) << c.at;
    EXPECT_DOUBLE_EQ(compute::PrecedingNodeDesignTerrain(*P().DP), c.rtp) << c.at;
    EXPECT_DOUBLE_EQ(compute::PrecedingNodePipeLevel(*P().DP), c.rn4) << c.at;
    EXPECT_EQ(compute::PrecedingNodeEndLevelEntry(*P().DP), c.orc4) << c.at;
    EXPECT_DOUBLE_EQ(compute::PrecedingNodeSizeDx(*P().DP), c.dx) << c.at;
    EXPECT_EQ(Nodes().RecNo(), recNo) << c.at;
    EXPECT_DOUBLE_EQ(CurrentMb(), c.at);
  }
}

// The reader of the segment's pipe: the profile tells a branch from a collector.
TEST_F(RouteAccessorsTest, PrecedingSegmentPipe) {
  const struct {
    const char* what;
    int k, b;
    double at;
    double size;
    const char* type;
    const char* kind;
  } cases[] = {
      {"first point: its own", 1, 0, 0, 0, "", ""},
      {"after a collector's first point without size: its own", 1, 0, 30, 0.3, "T2", "R2"},
      {"further on: the previous node's", 1, 0, 70, 0.3, "T2", "R2"},
      {"after a branch's first point: that point's, size 0 included", 1, 1, 15, 0, "TB1", "RB1"},
      {"after a collector's first point with a size: that point's", 2, 0, 15, 0.25, "TC1", "RC1"},
  };
  for (const auto& c : cases) {
    Position(1, c.k, c.b, 0);
    ASSERT_TRUE(NodeAt(c.at)) << c.what;
    // The starting values match no expected result, so an output the reader left unset would fail
    // the case.
    double size = -1;
    std::string type = "?", kind = "?";
    compute::PrecedingSegmentPipe(*P().DP, size, type, kind);
    EXPECT_DOUBLE_EQ(size, c.size) << c.what;
    EXPECT_EQ(type, c.type) << c.what;
    EXPECT_EQ(kind, c.kind) << c.what;
    EXPECT_DOUBLE_EQ(CurrentMb(), c.at) << c.what;
  }
}

// The reader of the label: the node's entry, the profile's size, the project's; the program's
// decimal mark.
TEST_F(RouteAccessorsTest, DiameterLabel) {
  const struct {
    const char* entry;
    char separator;
    int k;
    const char* label;
  } cases[] = {
      {"0,2 m", ',', 1, "0.2 m"},
      {"", '.', 1, "¤300"},   // the profile's size
      {"", '.', 2, "250mm"},  // the project's, the profile having none
  };
  // The decimal mark is shared by the whole program. It is changed after the last ASSERT and put
  // back before the label is compared, so a failed case cannot leave it altered for other tests.
  const char saved = DecimalSeparator;
  for (const auto& c : cases) {
    Position(1, c.k, 0, 0);
    ASSERT_TRUE(NodeAt(c.k == 1 ? 30 : 15));
    {
      // The busy scope covers just the edit and ends before the label is read.
      datatest::Busy busy(P());
      Nodes().Edit();
      Nodes().FieldByName("ODn").SetString(c.entry);
      Nodes().Post();
    }
    DecimalSeparator = c.separator;
    const std::string label = compute::FormatDiameterLabel(*P().DP);
    DecimalSeparator = saved;
    EXPECT_EQ(label, c.label) << c.entry;
  }
}

// The reader of the switch: Az of the main set's project.
TEST_F(RouteAccessorsTest, LevelsRoundToCentimetresOnlyWithTheSwitch) {
  Position(1);
  // Project 1 has the switch on, so 101.2351 goes up to 101.24; on project 2 the same value must
  // come back untouched.
  EXPECT_DOUBLE_EQ(compute::RoundLevel(*P().DM, 101.2351), 101.24);
  Position(2);
  EXPECT_DOUBLE_EQ(compute::RoundLevel(*P().DM, 101.2351), 101.2351);
}

}  // namespace
}  // namespace computetest
