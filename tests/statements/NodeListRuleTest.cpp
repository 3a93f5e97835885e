// The node list's rules without cursors: which nodes each choice lists, the connection node a
// branch leaves to its parent, and the fields a listed node replaces in its copy of its route row
// (the profile, the type, the angles from the outlet, the inlet's slope, the well's parts by
// system). That every other value is copied as it is, the statement's test shows on the sample.
#include <gtest/gtest.h>

#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "statements/NodeList.h"

namespace {

using statements::ComputeNodeListProfile;
using statements::TNodeListNode;
using statements::TNodeListOptions;
using statements::TNodeListProfile;
using statements::TNodeListRow;
using statements::TNodeListScope;
using tables::Value;

// A node, its name kept in its row's first byte to follow it through the rule.
TNodeListNode Node(char name, const std::string& stat, const std::string& type) {
  TNodeListNode n;
  n.Stat = stat;
  n.DerivedType = type;
  n.Row.Bytes.reset(new uint8_t[1]{static_cast<uint8_t>(name)});
  return n;
}

std::string Names(const std::vector<TNodeListRow>& rows) {
  std::string out;
  for (const TNodeListRow& r : rows) out += static_cast<char>(r.Row.Bytes[0]);
  return out;
}

TNodeListProfile Profile(std::vector<TNodeListNode> nodes) {
  TNodeListProfile p;
  p.Id = "O1";
  p.ProjectTyp = "Studnia";
  p.Nodes = std::move(nodes);
  return p;
}

TEST(NodeListRule, NodesListed) {
  auto nodes = [] {
    std::vector<TNodeListNode> n;
    n.push_back(Node('1', "Typowy", "STUDNIA"));
    n.push_back(Node('2', "", "WPUST"));
    n.push_back(Node('3', "BS", "WPUST"));
    n.push_back(Node('4', "", "WĘZEŁ"));
    n.push_back(Node('5', "Pref.", "Wpust"));
    return n;
  };
  struct Case {
    const char* name;
    TNodeListScope scope;
    bool outlet, skip;
    std::string listed;
  };
  const Case cases[] = {
      {"all nodes", TNodeListScope::All, false, true, "12345"},
      {"wells: a well system", TNodeListScope::Wells, false, true, "135"},
      {"inlets: exactly WPUST", TNodeListScope::Inlets, false, true, "23"},
      {"a branch leaves its connection node to its parent", TNodeListScope::All, true, true, "2345"},
      {"the current profile alone lists it", TNodeListScope::All, true, false, "12345"},
      {"the connection node is left before the choice", TNodeListScope::Wells, true, true, "35"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TNodeListProfile profile = Profile(nodes());
    profile.HasOutlet = c.outlet;
    TNodeListOptions o;
    o.Scope = c.scope;
    o.SkipConnectionNode = c.skip;
    EXPECT_EQ(Names(ComputeNodeListProfile(std::move(profile), o)), c.listed);
  }
}

TEST(NodeListRule, WellPartsBySystem) {
  struct Case {
    const char* stat;
    bool catalogue, typical;  // L1, L2, Hs kept; H1, H2, st. kept
  };
  const Case cases[] = {{"Typowy", true, true}, {"Pref.", true, false}, {"BS", true, false},
                        {"BEWA", true, false},  {"Inny", false, false}, {"", false, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stat);
    std::vector<TNodeListNode> nodes;
    nodes.push_back(Node('W', c.stat, "STUDNIA"));
    const auto rows = ComputeNodeListProfile(Profile(std::move(nodes)), {});
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].CatalogueParts, c.catalogue);
    EXPECT_EQ(rows[0].TypicalParts, c.typical);
  }
}

TEST(NodeListRule, AnglesFromTheOutlet) {
  using A = std::optional<double>;
  struct Case {
    const char* name;
    A okt, kt1;
    bool whole;
    Value k0, k1;
  };
  const double inf = std::numeric_limits<double>::infinity();
  const Case cases[] = {
      {"one decimal", 90.0, 45.26, false, 90.0, 134.7},
      {"whole degrees", 90.4, 45.6, true, 90.0, 134.0},
      {"an empty outlet angle reads 180, an empty connection stays empty", A{}, A{}, false, 180.0, Value{}},
      {"beyond a turn", -30.0, 400.0, false, 210.0, -220.0},
      {"not finite", inf, std::numeric_limits<double>::quiet_NaN(), false, Value{}, Value{}},
      {"too large for its decimals still the same number", 180 - 1e15, -1e15, false, 1e15, 1e15 + 180},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TNodeListNode node = Node('W', "", "STUDNIA");
    node.OutletAngle = c.okt;
    node.ConnectionAngles = {c.kt1, A{}, A{}, 10.0};
    std::vector<TNodeListNode> nodes;
    nodes.push_back(std::move(node));
    TNodeListOptions o;
    o.WholeAngles = c.whole;
    const auto rows = ComputeNodeListProfile(Profile(std::move(nodes)), o);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].OutletAngle, c.k0);
    EXPECT_EQ(rows[0].ConnectionAngles[0], c.k1);
    EXPECT_EQ(rows[0].ConnectionAngles[1], Value{});
    EXPECT_EQ(rows[0].ConnectionAngles[3], Value(170.0));
  }
}

TEST(NodeListRule, ProfileTypeAndTheInletsSlope) {
  auto nodes = [] {
    TNodeListNode typed = Node('1', "BS", "WPUST");
    typed.Typ = "Wpust";
    typed.Slope = -0.0123;
    TNodeListNode bare = Node('2', "", "WPUST");
    bare.Slope = 0.02;
    std::vector<TNodeListNode> n;
    n.push_back(std::move(typed));
    n.push_back(std::move(bare));
    return n;
  };
  const auto all = ComputeNodeListProfile(Profile(nodes()), {});
  ASSERT_EQ(all.size(), 2u);
  EXPECT_EQ(all[0].Profile, "O1");
  EXPECT_EQ(all[0].Typ, "Wpust");
  EXPECT_EQ(all[1].Typ, "Studnia");  // the project's type
  EXPECT_FALSE(all[0].DerivedType);  // only the inlets' list shows the slope

  // The inlets' list: a node with a well system shows its slope label instead of its type.
  struct Case {
    bool rounded, perMille;
    const char* slope;
  };
  for (const Case c : {Case{false, false, "1.23"}, Case{true, false, "1.2"}, Case{false, true, "12.3"}}) {
    SCOPED_TRACE(c.slope);
    TNodeListOptions o;
    o.Scope = TNodeListScope::Inlets;
    o.SlopeRounded = c.rounded;
    o.SlopePerMille = c.perMille;
    const auto inlets = ComputeNodeListProfile(Profile(nodes()), o);
    ASSERT_EQ(inlets.size(), 2u);
    EXPECT_EQ(inlets[0].DerivedType, std::optional<std::string>(c.slope));
    EXPECT_FALSE(inlets[1].DerivedType);
  }
}

}  // namespace
