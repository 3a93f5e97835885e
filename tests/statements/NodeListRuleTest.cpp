// The node list's rules without cursors: which nodes each choice lists, the connection node a
// branch leaves to its parent, and the fields a listed node's copy of its route row replaces (the
// profile, the type, the angles from the outlet, the inlet's slope, the well's parts by system),
// every other value copied as it is.
#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "data/RowFields.h"
#include "statements/NodeList.h"

namespace {

namespace f = data::field;
namespace d = data::derived;
using statements::ComputeNodeListProfile;
using statements::SkField;
using statements::TNodeListOptions;
using statements::TNodeListProfile;
using statements::TNodeListRow;
using statements::TNodeListScope;
using tables::Value;

constexpr int kKt1 = 122;

TNodeListRow Node(const std::string& name, const std::string& stat, const std::string& type) {
  TNodeListRow r(statements::kNodeListFields);
  r[f::Projekt] = int64_t(1);
  r[f::Nr] = int64_t(77);
  r[f::ID] = std::string("PZ");
  r[f::Pkt] = name;
  r[f::Stat] = stat;
  r[d::Typ] = type;
  return r;
}

std::vector<std::string> Names(const std::vector<TNodeListRow>& rows) {
  std::vector<std::string> out;
  for (const TNodeListRow& r : rows) out.push_back(std::get<std::string>(r[f::Pkt]));
  return out;
}

TEST(NodeListRule, NodesListed) {
  TNodeListProfile profile;
  profile.Id = "O1";
  profile.Nodes = {Node("A1", "Typowy", "STUDNIA"), Node("A2", "", "WPUST"), Node("A3", "BS", "WPUST"),
                   Node("A4", "", "WĘZEŁ"), Node("A5", "Pref.", "Wpust")};
  struct Case {
    const char* name;
    TNodeListScope scope;
    bool outlet, skip;
    std::vector<std::string> listed;
  };
  const Case cases[] = {
      {"all nodes", TNodeListScope::All, false, true, {"A1", "A2", "A3", "A4", "A5"}},
      {"wells: a well system", TNodeListScope::Wells, false, true, {"A1", "A3", "A5"}},
      {"inlets: exactly WPUST", TNodeListScope::Inlets, false, true, {"A2", "A3"}},
      {"a branch leaves its connection node to its parent", TNodeListScope::All, true, true, {"A2", "A3", "A4", "A5"}},
      {"the current profile alone lists it", TNodeListScope::All, true, false, {"A1", "A2", "A3", "A4", "A5"}},
      {"the connection node is left before the choice", TNodeListScope::Wells, true, true, {"A3", "A5"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    profile.HasOutlet = c.outlet;
    TNodeListOptions o;
    o.Scope = c.scope;
    o.SkipConnectionNode = c.skip;
    EXPECT_EQ(Names(ComputeNodeListProfile(profile, o)), c.listed);
  }
}

TEST(NodeListRule, WellPartsBySystem) {
  struct Case {
    const char* stat;
    bool catalogue, typical;  // L1, L2, Hs shown; H1, H2, st. shown
  };
  const Case cases[] = {{"Typowy", true, true}, {"Pref.", true, false}, {"BS", true, false},
                        {"BEWA", true, false},  {"Inny", false, false}, {"", false, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stat);
    TNodeListProfile profile;
    TNodeListRow node = Node("W", c.stat, "STUDNIA");
    for (int k : {15, 17, 24, 26, 27, 30}) node[SkField(k)] = double(k);
    profile.Nodes = {node};
    const auto rows = ComputeNodeListProfile(profile, {});
    ASSERT_EQ(rows.size(), 1u);
    for (int k : {15, 17, 27}) EXPECT_EQ(rows[0][SkField(k)], c.catalogue ? Value(double(k)) : Value()) << k;
    for (int k : {24, 26, 30}) EXPECT_EQ(rows[0][SkField(k)], c.typical ? Value(double(k)) : Value()) << k;
  }
}

TEST(NodeListRule, AnglesFromTheOutlet) {
  struct Case {
    const char* name;
    Value okt, kt1;
    bool whole;
    Value k0, k1;
  };
  const Case cases[] = {
      {"one decimal", 90.0, 45.26, false, 90.0, 134.7},
      {"whole degrees", 90.4, 45.6, true, 90.0, 134.0},
      {"an empty outlet angle reads 180, an empty connection stays empty", Value{}, Value{}, false, 180.0, Value{}},
      {"beyond a turn", -30.0, 400.0, false, 210.0, -220.0},
      {"not finite", std::numeric_limits<double>::infinity(), std::numeric_limits<double>::quiet_NaN(), false,
       Value{}, Value{}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TNodeListProfile profile;
    TNodeListRow node = Node("W", "", "STUDNIA");
    node[f::OtherEnd(f::Kt)] = c.okt;
    node[kKt1] = c.kt1;
    node[kKt1 + 3] = 10.0;
    profile.Nodes = {node};
    TNodeListOptions o;
    o.WholeAngles = c.whole;
    const auto rows = ComputeNodeListProfile(profile, o);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0][f::OtherEnd(f::Kt)], c.k0);
    EXPECT_EQ(rows[0][kKt1], c.k1);
    EXPECT_EQ(rows[0][kKt1 + 1], Value{});
    EXPECT_EQ(rows[0][kKt1 + 3], Value(170.0));
  }
}

TEST(NodeListRule, ReplacedFieldsAndCopiedValues) {
  TNodeListProfile profile;
  profile.Id = "K1";
  profile.ProjectTyp = "Studnia";
  TNodeListRow typed = Node("W1", "Typowy", "WPUST");
  typed[f::Typ] = std::string("Wpust");
  typed[f::RN3] = -0.0123;
  typed[f::X] = 5712345.678901234;  // every digit kept: copied as a value, not as a text
  typed[f::RTp] = 101.25;
  typed[d::Dn] = 0.45;
  typed[f::Opis1] = std::string("uwaga");
  TNodeListRow bare = Node("W2", "", "WPUST");
  bare[f::RN3] = 0.02;
  profile.Nodes = {typed, bare};

  TNodeListOptions o;
  const auto all = ComputeNodeListProfile(profile, o);
  ASSERT_EQ(all.size(), 2u);
  EXPECT_EQ(all[0][f::ID], Value(std::string("K1")));
  EXPECT_EQ(all[0][f::Nr], Value{});  // the table numbers the rows
  EXPECT_EQ(all[0][f::Typ], Value(std::string("Wpust")));
  EXPECT_EQ(all[1][f::Typ], Value(std::string("Studnia")));  // the project's type
  EXPECT_EQ(all[0][f::X], Value(5712345.678901234));
  EXPECT_EQ(all[0][f::RTp], Value(101.25));
  EXPECT_EQ(all[0][d::Dn], Value(0.45));
  EXPECT_EQ(all[0][f::Opis1], Value(std::string("uwaga")));
  EXPECT_EQ(all[0][f::Projekt], Value(int64_t(1)));
  EXPECT_EQ(all[0][d::Typ], Value(std::string("WPUST")));  // only the inlets' list shows the slope

  // The inlets' list: a node with a well system shows its slope label instead of its type.
  struct Case {
    bool rounded, perMille;
    const char* slope;
  };
  for (const Case c : {Case{false, false, "1.23"}, Case{true, false, "1.2"}, Case{false, true, "12.3"}}) {
    SCOPED_TRACE(c.slope);
    o.Scope = TNodeListScope::Inlets;
    o.SlopeRounded = c.rounded;
    o.SlopePerMille = c.perMille;
    const auto inlets = ComputeNodeListProfile(profile, o);
    ASSERT_EQ(inlets.size(), 2u);
    EXPECT_EQ(inlets[0][d::Typ], Value(std::string(c.slope)));
    EXPECT_EQ(inlets[1][d::Typ], Value(std::string("WPUST")));
  }
}

}  // namespace
