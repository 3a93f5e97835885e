// The level computation's rules without tables: the joining offset of a segment, and the walks
// over a profile's nodes forward and backward (default levels, entered levels and slopes, drops,
// runs of marker segments, a branch's first node, the rounding of levels, the old-version
// warning).
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "compute/RouteLevels.h"
#include "compute/SlopeCorridor.h"

namespace {

using compute::ComputePipeJoinOffset;
using compute::ComputeRouteLevels;
using compute::JoinSettings;
using compute::LevelNode;
using compute::RouteLevelInput;
using compute::RouteLevelResult;

TEST(PipeJoinOffsetTest, CodesDefaultsAndLifts) {
  const struct {
    const char* what;
    bool axis;
    const char* defaultJoin;
    const char* code;
    const char* startType;
    const char* lift;
    double expected;
  } cases[] = {
      // Arriving pipe A = 0.4, own pipe B = 0.3 throughout.
      {"axis levels, empty code: 0 whatever the default", true, "O", "", "", "", 0},
      {"... default S", true, "S", "", "", "", 0},
      {"... even at a lift", true, "D", "", "LIFT", "50cm", 0},
      {"invert, default O: (A - B) / 2", false, "O", "", "", "", 0.05},
      {"invert, default S: A - B", false, "S", "", "", "", 0.1},
      {"invert, default D: 0", false, "D", "", "", "", 0},
      {"invert, default L: 0", false, "L", "", "", "", 0},
      {"second letter p, invert: A", false, "D", "op", "", "", 0.4},
      {"second letter P, axis: A/2 + B/2", true, "D", "OP", "", "", 0.35},
      {"second letter t wins over a first d, invert: A - B", false, "O", "dt", "", "", 0.1},
      {"second letter T, axis: (A - B) / 2", true, "D", "dT", "", "", 0.05},
      {"first letter o, axis: 0", true, "S", "o", "", "", 0},
      {"first letter O wins over a second t", false, "D", "Ot", "", "", 0.05},
      {"first letter d, axis: (B - A) / 2", true, "S", "d", "", "", -0.05},
      {"a number: a drop in metres", false, "O", "0,15", "", "", 0.15},
      {"a negative drop", true, "O", "-0.2", "", "", -0.2},
      {"anything else: 0", false, "O", "xyz", "", "", 0},
      {"lift 50cm", false, "O", "", "LIFT", "50cm", -0.5},
      {"lift 50 CM", false, "O", "", "LIFT", "50 CM", -0.5},
      {"lift 500 (millimetres)", false, "O", "", "LIFT", "500", -0.5},
      {"lift 5 (metres)", false, "O", "", "LIFT", "5", -5},
      {"a code at a lift is a code", false, "O", "0.1", "LIFT", "500", 0.1},
  };
  for (const auto& c : cases) {
    const JoinSettings s{c.axis, c.defaultJoin};
    EXPECT_NEAR(ComputePipeJoinOffset(s, c.code, c.startType, 0.4, 0.3, c.lift), c.expected, 1e-12) << c.what;
  }
}

// A profile of nodes at the given chainages, under level terrain at 100, with 0.2 m pipes and no
// node sizes: gravity, minimum cover 1.2 m, maximum depth 5 m, no slope limits.
struct TestNode {
  double mb;
  std::array<const char*, 4> entries = {"", "", "", ""};  // ORC1 drop, ORC2 start, ORC3 slope, ORC4 end
};
RouteLevelInput Profile(const std::vector<TestNode>& testNodes, bool backward) {
  RouteLevelInput in;
  in.Backward = backward;
  in.Slopes.Limits = {0, 0, 1.2, 5};
  in.Slopes.Gravity = true;
  in.Joins = {false, "D"};
  in.LoadedMinorVersion = 33;
  double previous = 0;
  for (size_t i = 0; i < testNodes.size(); ++i) {
    LevelNode n;
    n.FirstPoint = i == 0;
    n.Mb = testNodes[i].mb;
    n.PZ = static_cast<int32_t>(std::lround(n.Mb * 100));
    n.Odl = n.Mb - previous;
    previous = n.Mb;
    n.Kt = 10.0 * static_cast<double>(i);
    n.RTp = 100;
    for (size_t k = 0; k < 4; ++k) n.Entries[k] = testNodes[i].entries[k];
    n.Pipe = 0.2;
    n.Type = "STUDNIA";
    n.SizeLabel = "¤" + std::to_string(200 + i);
    n.Texts = {"t" + std::to_string(i), "o" + std::to_string(i), "p" + std::to_string(i)};
    in.Nodes.push_back(n);
  }
  return in;
}

double RN(const RouteLevelResult& r, size_t i, int k) {
  const auto& v = r.Nodes[i];
  const std::optional<double>& f = k == 1 ? v.RN1 : k == 2 ? v.RN2 : k == 3 ? v.RN3 : v.RN4;
  EXPECT_TRUE(f.has_value()) << "RN" << k << " of node " << i;
  return f.value_or(NAN);
}

TEST(RouteLevelWalkTest, ForwardWithoutEntriesStartsAtMaximumDepth) {
  const RouteLevelResult r = ComputeRouteLevels(Profile({{0}, {50}, {100}, {150}}, false));
  EXPECT_EQ(RN(r, 0, 4), 95);  // 100 - 5
  EXPECT_EQ(RN(r, 0, 2), 95);
  // Level terrain: each segment at the corridor's low end, 1/200.
  for (size_t i = 1; i < 4; ++i) {
    EXPECT_NEAR(RN(r, i, 3), 0.005, 1e-12) << i;
    EXPECT_NEAR(RN(r, i, 1), 0, 1e-12) << i;
    EXPECT_NEAR(RN(r, i, 2), 95 + 0.25 * static_cast<double>(i - 1), 1e-9) << i;
    EXPECT_NEAR(RN(r, i, 4), RN(r, i, 2) + 0.005 * 50, 1e-9) << i;
    EXPECT_NEAR(*r.Nodes[i].FreeLength, 50, 1e-12);
    EXPECT_TRUE(r.Nodes[i].ResolvePipe);
  }
  ASSERT_TRUE(r.FirstSegment);
  EXPECT_EQ(r.FirstSegment->StartLevel, 95);
  EXPECT_EQ(r.FirstSegment->Pipe, 0.2);
  EXPECT_EQ(r.FirstSegment->Deflection, 10);
  EXPECT_EQ(r.FirstSegment->SizeLabel, "¤201");
  EXPECT_EQ(r.FirstSegment->Texts[0], "t1");
  EXPECT_TRUE(r.Warnings.empty());
}

TEST(RouteLevelWalkTest, BackwardWithoutEntriesStartsAtMinimumCover) {
  const RouteLevelResult r = ComputeRouteLevels(Profile({{0}, {50}, {100}, {150}}, true));
  EXPECT_NEAR(RN(r, 3, 4), 98.8, 1e-9);
  for (size_t i = 1; i < 4; ++i) {
    EXPECT_NEAR(RN(r, i, 3), 0.005, 1e-12) << i;
    EXPECT_NEAR(RN(r, i, 4) - RN(r, i, 2), 0.005 * 50, 1e-9) << i;
    if (i + 1 < 4) {
      EXPECT_NEAR(RN(r, i, 4), RN(r, i + 1, 2), 1e-9) << i;  // no drops
      EXPECT_NEAR(RN(r, i + 1, 1), 0, 1e-12) << i;
    }
  }
  EXPECT_NEAR(RN(r, 0, 2), RN(r, 1, 2), 1e-9);  // the first node carries the pipe's start level
  EXPECT_NEAR(RN(r, 0, 4), RN(r, 1, 2), 1e-9);
  ASSERT_TRUE(r.FirstSegment);
  EXPECT_NEAR(r.FirstSegment->StartLevel, RN(r, 1, 2), 1e-9);
  EXPECT_EQ(r.FirstSegment->SizeLabel, "¤201");
}

TEST(RouteLevelWalkTest, EnteredLevelsAndSlopes) {
  // Forward: an entered start level (absolute) on the second segment, an entered slope on the
  // third, an entered end level with a slope on the fourth: the end level wins and empties the
  // slope entry.
  const RouteLevelResult r = ComputeRouteLevels(
      Profile({{0}, {50}, {100, {"", "$94", "", ""}}, {150, {"", "", "1,5", ""}}, {200, {"", "", "2", "$97"}}}, false));
  EXPECT_NEAR(RN(r, 2, 2), 94, 1e-12);
  EXPECT_NEAR(RN(r, 2, 1), 94 - RN(r, 1, 4), 1e-9);  // the drop at the node before
  EXPECT_NEAR(RN(r, 3, 3), 0.015, 1e-12);
  EXPECT_NEAR(RN(r, 4, 4), 97, 1e-12);
  EXPECT_NEAR(RN(r, 4, 3), (97 - RN(r, 4, 2)) / 50, 1e-12);
  EXPECT_TRUE(r.Nodes[4].ClearSlopeEntry);
  EXPECT_FALSE(r.Nodes[3].ClearSlopeEntry);

  // A run marker survives an entered end level.
  const RouteLevelResult m =
      ComputeRouteLevels(Profile({{0}, {50, {"", "", "->", "$97"}}}, false));
  EXPECT_FALSE(m.Nodes[1].ClearSlopeEntry);
}

// Three marker segments between a start level entered on the first and an end level entered on
// the last, with drops of 0.1 m at the two inner nodes: one common slope, the drops subtracted
// before dividing by the summed free lengths.
TEST(RouteLevelWalkTest, ARunOfMarkerSegmentsTakesOneSlope) {
  const double slope = (96 - 95 - 0.2) / 150;
  {
    const RouteLevelResult r = ComputeRouteLevels(Profile(
        {{0}, {50, {"", "$95", "->", ""}}, {100, {"0.1", "", "->", ""}}, {150, {"0.1", "", "<-", "$96"}}}, false));
    for (size_t i = 1; i <= 3; ++i) EXPECT_NEAR(RN(r, i, 3), slope, 1e-12) << i;
    EXPECT_NEAR(RN(r, 1, 2), 95, 1e-12);
    EXPECT_NEAR(RN(r, 1, 4), 95 + 50 * slope, 1e-9);
    EXPECT_NEAR(RN(r, 2, 2), RN(r, 1, 4) + 0.1, 1e-9);
    EXPECT_NEAR(RN(r, 2, 4), RN(r, 2, 2) + 50 * slope, 1e-9);
    EXPECT_NEAR(RN(r, 3, 2), RN(r, 2, 4) + 0.1, 1e-9);
    EXPECT_NEAR(RN(r, 3, 4), 96, 1e-12);
    EXPECT_NEAR(RN(r, 3, 4) - RN(r, 3, 2), 50 * slope, 1e-9);
  }
  {
    // Backward: the start level comes from the end, the run closes at the entered start level.
    const RouteLevelResult r = ComputeRouteLevels(Profile(
        {{0}, {50, {"", "$95", "->", ""}}, {100, {"0.1", "", "->", ""}}, {150, {"0.1", "", "->", "$96"}}}, true));
    for (size_t i = 1; i <= 3; ++i) EXPECT_NEAR(RN(r, i, 3), slope, 1e-12) << i;
    EXPECT_NEAR(RN(r, 3, 4), 96, 1e-12);
    EXPECT_NEAR(RN(r, 3, 2), 96 - 50 * slope, 1e-9);
    EXPECT_NEAR(RN(r, 2, 4), RN(r, 3, 2) - 0.1, 1e-9);
    EXPECT_NEAR(RN(r, 1, 4), RN(r, 2, 2) - 0.1, 1e-9);
    EXPECT_NEAR(RN(r, 1, 2), 95, 1e-12);
    EXPECT_NEAR(RN(r, 1, 4) - RN(r, 1, 2), 50 * slope, 1e-9);
  }
}

TEST(RouteLevelWalkTest, ARunThatNeverClosesLeavesItsSegmentsFlat) {
  // Forward: markers on the second and third segments, the fourth without: the run is dropped.
  const RouteLevelResult f = ComputeRouteLevels(
      Profile({{0}, {50, {"", "$95", "->", ""}}, {100, {"", "", "->", ""}}, {150}}, false));
  EXPECT_EQ(RN(f, 1, 3), 0);
  EXPECT_EQ(RN(f, 2, 3), 0);
  EXPECT_NEAR(RN(f, 2, 4), 95, 1e-12);
  EXPECT_NEAR(RN(f, 3, 3), 0.005, 1e-12);
  // Backward the same, from the end.
  const RouteLevelResult b = ComputeRouteLevels(Profile({{0}, {50}, {100, {"", "", "->", ""}}, {150, {"", "", "->", ""}}}, true));
  EXPECT_EQ(RN(b, 3, 3), 0);
  EXPECT_EQ(RN(b, 2, 3), 0);
  EXPECT_NEAR(RN(b, 1, 3), 0.005, 1e-12);
  // A run that reaches the last node closes there, at minimum cover.
  const RouteLevelResult l = ComputeRouteLevels(Profile({{0}, {50, {"", "$95", "->", ""}}, {100, {"", "", "->", ""}}}, false));
  EXPECT_NEAR(RN(l, 2, 4), 98.8, 1e-9);
  EXPECT_NEAR(RN(l, 1, 3), (98.8 - 95) / 100, 1e-12);
  // So does a run of the last segment alone.
  const RouteLevelResult one = ComputeRouteLevels(Profile({{0}, {50}, {100, {"", "", "->", ""}}}, false));
  EXPECT_NEAR(RN(one, 2, 4), 98.8, 1e-9);
  EXPECT_NEAR(RN(one, 2, 3), (98.8 - RN(one, 2, 2)) / 50, 1e-12);
}

TEST(RouteLevelWalkTest, ABranchsFirstNodeKeepsItsLevel) {
  RouteLevelInput in = Profile({{0}, {50, {"0.05", "", "", ""}}, {100}}, true);
  in.Branch = in.ConnectedBranch = true;
  in.Nodes[0].RN4 = 97;
  in.Nodes[0].RN2 = 97.3;
  const RouteLevelResult r = ComputeRouteLevels(in);
  EXPECT_NEAR(RN(r, 1, 2), 97.05, 1e-12);  // the level plus the joining offset
  EXPECT_EQ(RN(r, 0, 4), 97);
  EXPECT_FALSE(r.Nodes[0].RN2);
  // Forward the same node starts the walk as it stands.
  in.Backward = false;
  const RouteLevelResult f = ComputeRouteLevels(in);
  EXPECT_FALSE(f.Nodes[0].RN4);
  EXPECT_FALSE(f.Nodes[0].RN2);
  EXPECT_NEAR(RN(f, 1, 2), 97.05, 1e-12);
}

TEST(RouteLevelWalkTest, EnteredStartLevelsOfTheFirstNode) {
  const struct {
    const char* what;
    std::vector<TestNode> nodes;
    double level;
  } cases[] = {
      {"the first node's end level", {{0, {"", "", "", "$96.5"}}, {50, {"", "$96", "", ""}}}, 96.5},
      {"else the second node's start level", {{0}, {50, {"", "$96", "", ""}}}, 96},
      {"relative to the terrain", {{0}, {50, {"", "-3", "", ""}}}, 97},
      {"else the maximum depth", {{0}, {50}}, 95},
  };
  for (const auto& c : cases) {
    const RouteLevelResult r = ComputeRouteLevels(Profile(c.nodes, false));
    EXPECT_NEAR(RN(r, 0, 4), c.level, 1e-12) << c.what;
    EXPECT_NEAR(RN(r, 0, 2), c.level, 1e-12) << c.what;
  }
}

TEST(RouteLevelWalkTest, RoundedLevelsKeepTheirSlopesWhole) {
  RouteLevelInput in = Profile({{0}, {33.3}, {71.7}, {120}}, true);
  in.RoundLevels = true;
  in.Nodes[2].Pipe = 0.3;
  const RouteLevelResult r = ComputeRouteLevels(in);
  for (size_t i = 0; i < r.Nodes.size(); ++i)
    for (const auto& level : {r.Nodes[i].RN1, r.Nodes[i].RN2, r.Nodes[i].RN4})
      if (level) {
        EXPECT_NEAR(*level * 100, std::nearbyint(*level * 100), 1e-6) << i;
      }
  EXPECT_NEAR(RN(r, 2, 3), 1.0 / 300, 1e-15);  // 300 mm at the corridor's low end, not rounded
}

TEST(RouteLevelWalkTest, TheFirstWellsBottom) {
  // Backward, the first node's entered bottom level: an absolute one below the pipe lowers the
  // pipe on a gravity network, the difference becoming the drop at that node.
  RouteLevelInput in = Profile({{0}, {50}}, true);
  in.Nodes[0].RC2 = "94";
  RouteLevelResult r = ComputeRouteLevels(in);
  EXPECT_EQ(RN(r, 0, 4), 94);
  EXPECT_NEAR(RN(r, 1, 1), RN(r, 1, 2) - 94, 1e-9);
  EXPECT_TRUE(r.Warnings.empty());
  in.Slopes.Gravity = false;
  r = ComputeRouteLevels(in);
  EXPECT_NEAR(RN(r, 0, 4), RN(r, 1, 2), 1e-9);

  // A relative one in a file of an older version is reported and changes nothing.
  in.Slopes.Gravity = true;
  in.Nodes[0].RC2 = "0.5";
  in.LoadedMinorVersion = 25;
  in.Project = 3;
  in.ProfileNumber = 7;
  in.ProfileId = "K1";
  r = ComputeRouteLevels(in);
  EXPECT_NEAR(RN(r, 0, 4), RN(r, 1, 2), 1e-9);
  ASSERT_EQ(r.Warnings.size(), 1u);
  EXPECT_EQ(r.Warnings[0].Caption, "Uwaga! Odczyt z wersji 7.25");
  EXPECT_EQ(r.Warnings[0].Line1, "Projekt nr: 3, Profil nr: 7   K1");
  EXPECT_EQ(r.Warnings[0].Line2, "Należy sprawdzić rzędną \"zerowego\" odcinka i rzędną dna pierwszej studni");
  in.LoadedMinorVersion = 33;
  EXPECT_TRUE(ComputeRouteLevels(in).Warnings.empty());
}

TEST(RouteLevelWalkTest, NoNodesNoLevels) {
  const RouteLevelResult r = ComputeRouteLevels(RouteLevelInput{});
  EXPECT_TRUE(r.Nodes.empty());
  EXPECT_FALSE(r.FirstSegment);
  // A single node: forward it gets its start level, backward its end level, nothing else.
  const RouteLevelResult f = ComputeRouteLevels(Profile({{0}}, false));
  EXPECT_EQ(RN(f, 0, 4), 95);
  EXPECT_FALSE(f.FirstSegment);
  const RouteLevelResult b = ComputeRouteLevels(Profile({{0}}, true));
  EXPECT_NEAR(RN(b, 0, 4), 98.8, 1e-9);
  EXPECT_FALSE(b.FirstSegment);
}

// Edge cases of the walk, both ways: a segment of no length, the project's slope limits against
// the terrain (rising 10 m over 50 m), an entered slope. Every value the walk gives is finite, and
// a segment without entered levels climbs by its slope over its free length.
TEST(RouteLevelWalkTest, EdgeCasesOfTheWalk) {
  struct Case {
    const char* what;
    std::vector<TestNode> nodes;
    std::vector<double> terrain;  // per node; empty: level at 100
    compute::SlopeLimits limits;  // min slope, max slope, min cover, max depth
    std::vector<double> forward, backward;  // RN3 of nodes 1..n-1
  };
  const Case cases[] = {
      {"a segment of no length keeps its level", {{0}, {50}, {50}, {100}}, {}, {0, 0, 1.2, 5},
       {0.005, 0.005, 0.005}, {0.005, 0.005, 0.005}},
      // Forward the entered level ends the segment: a step, no slope. Backward it starts it.
      {"an end level entered on a segment of no length", {{0}, {50}, {50, {"", "", "", "-4"}}, {100}}, {},
       {0, 0, 1.2, 5}, {0.005, 0, 0.005}, {0.005, 0.005, 0.005}},
      {"the minimum slope above the self-cleaning one", {{0}, {50}, {100}}, {}, {0.008, 0, 1.2, 5}, {0.008, 0.008},
       {0.008, 0.008}},
      {"a steep rise stops at the self-cleaning corridor's top", {{0}, {50}}, {100, 110}, {0, 0, 1.2, 5}, {0.05},
       {0.05}},
      {"a steep rise stops at the maximum slope", {{0}, {50}}, {100, 110}, {0, 0.03, 1.2, 5}, {0.03}, {0.03}},
      {"an entered slope is taken as it stands, whatever the limits", {{0}, {50, {"", "", "7", ""}}}, {},
       {0.008, 0.03, 1.2, 5}, {0.07}, {0.07}},
  };
  for (const Case& c : cases) {
    for (const bool backward : {false, true}) {
      SCOPED_TRACE(std::string(c.what) + (backward ? ", backward" : ", forward"));
      RouteLevelInput in = Profile(c.nodes, backward);
      in.Slopes.Limits = c.limits;
      for (size_t i = 0; i < c.terrain.size(); ++i) in.Nodes[i].RTp = c.terrain[i];
      const RouteLevelResult r = ComputeRouteLevels(in);
      ASSERT_EQ(r.Nodes.size(), c.nodes.size());
      const std::vector<double>& slopes = backward ? c.backward : c.forward;
      for (size_t i = 1; i < r.Nodes.size(); ++i) {
        EXPECT_NEAR(RN(r, i, 3), slopes[i - 1], 1e-12) << "node " << i;
        if (in.Nodes[i].Entries[3].empty())
          EXPECT_NEAR(RN(r, i, 4) - RN(r, i, 2), RN(r, i, 3) * *r.Nodes[i].FreeLength, 1e-9) << "node " << i;
      }
      for (const auto& n : r.Nodes)
        for (const auto& v : {n.RN1, n.RN2, n.RN3, n.RN4, n.FreeLength})
          if (v) EXPECT_TRUE(std::isfinite(*v));
    }
  }
}

// Nodes that hold no levels yet read as 0, never as a missing number: a branch's first node
// keeps what it holds, nothing, and the branch starts there.
TEST(RouteLevelWalkTest, ABranchWhoseFirstNodeHoldsNoLevel) {
  RouteLevelInput in = Profile({{0}, {50}, {100}}, true);
  in.Branch = in.ConnectedBranch = true;
  for (const bool backward : {false, true}) {
    in.Backward = backward;
    const RouteLevelResult r = ComputeRouteLevels(in);
    EXPECT_NEAR(RN(r, 1, 2), 0, 1e-12) << backward;
    EXPECT_FALSE(r.Nodes[0].RN2) << backward;
    for (size_t i = 1; i < 3; ++i) EXPECT_TRUE(std::isfinite(RN(r, i, 4))) << backward;
  }
}

// Random profiles without entries, both walks, invert and axis levels, levels and slopes rounded
// or not: each segment's levels differ by its slope over its free length, each start level is
// the arriving level plus the drop, and every slope lies in the corridor.
TEST(RouteLevelWalkTest, ComputedSegmentsHoldTogether) {
  std::mt19937 rng(31);
  std::uniform_real_distribution<double> gap(0.5, 60), terrain(-1.5, 1.5), half(0, 0.6), unit(0, 1);
  const double pipes[] = {0.15, 0.2, 0.25, 0.3, 0.4, 0.6, 1.0};
  const char* joins[] = {"D", "O", "S", "L"};
  for (int trial = 0; trial < 300; ++trial) {
    const size_t n = 2 + static_cast<size_t>(trial % 25);
    std::vector<TestNode> testNodes;
    double mb = 0;
    for (size_t i = 0; i < n; ++i, mb += gap(rng)) testNodes.push_back({mb});
    RouteLevelInput in = Profile(testNodes, trial % 2 == 1);
    in.RoundLevels = trial % 3 == 0;
    in.Slopes.RoundSlopes = trial % 4 < 2;
    in.Joins = {trial % 5 == 0, joins[trial % 4]};
    in.Slopes.Limits = {unit(rng) < 0.5 ? 0.0 : 0.004 * unit(rng), unit(rng) < 0.5 ? 0.0 : 0.02 + 0.1 * unit(rng),
                        0.8 + unit(rng), 3 + 3 * unit(rng)};
    double level = 100;
    for (LevelNode& node : in.Nodes) {
      node.RTp = level += terrain(rng);
      node.Pipe = pipes[static_cast<size_t>(unit(rng) * 7)];
      node.Dx = half(rng);
    }
    const RouteLevelResult r = ComputeRouteLevels(in);
    const double roundTolerance = in.RoundLevels ? 0.0101 : 1e-9;
    for (size_t i = 1; i < n; ++i) {
      const double free = *r.Nodes[i].FreeLength;
      ASSERT_NEAR(RN(r, i, 4) - RN(r, i, 2), RN(r, i, 3) * free, roundTolerance) << "trial " << trial << " node " << i;
      ASSERT_NEAR(RN(r, i, 2) - RN(r, i - 1, 4), RN(r, i, 1), roundTolerance) << "trial " << trial << " node " << i;
      const compute::SlopeCorridor corridor = compute::SlopeCorridorFor(in.Slopes.Limits, true, in.Nodes[i].Pipe);
      ASSERT_TRUE(compute::InsideSlopeCorridor(corridor, RN(r, i, 3), 0))
          << "trial " << trial << " node " << i << " slope " << RN(r, i, 3);
    }
  }
}

}  // namespace
