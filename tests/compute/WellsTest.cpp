// The well construction as a function of a node's entries: the levels of every kind of node and
// the element stack of wells, chambers and inlets.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "compute/Wells.h"

namespace {

using compute::ComputeWellConstruction;
using compute::WellConstruction;
using compute::WellNodeInput;

// A node inside its profile, invert levels, terrain 100.0, outgoing pipe 97.0 of 0.3 m, no
// slopes, no incoming pipe values, no entries and no catalogue values.
WellNodeInput Node(std::string system, std::string type, std::string kind, double size) {
  WellNodeInput in;
  in.PZ = 2500;
  in.Stat = std::move(system);
  in.Typ = std::move(type);
  in.Rodz = std::move(kind);
  in.Size = size;
  in.T = 100.0;
  in.L = 97.0;
  in.D = 0.3;
  return in;
}

struct Expected {
  const char* name;
  std::function<WellNodeInput()> node;
  double top, bottom, floor;
  std::vector<std::pair<int, double>> values;  // SK number, stored value
  std::vector<std::pair<std::string, std::string>> texts;  // "W2", "Sm6", ...
};

std::string TextOf(const WellConstruction& w, const std::string& name) {
  const int n = std::stoi(name.substr(name[0] == 'W' ? 1 : 2));
  return name[0] == 'W' ? w.W[n - 1] : w.Sm[n - 1];
}

void Check(const Expected& c) {
  SCOPED_TRACE(c.name);
  const WellConstruction w = ComputeWellConstruction(c.node());
  EXPECT_NEAR(w.Top, c.top, 1e-6);
  EXPECT_NEAR(w.Bottom, c.bottom, 1e-6);
  EXPECT_NEAR(w.Floor, c.floor, 1e-6);
  for (const auto& [n, v] : c.values) EXPECT_NEAR(w.Sk(n), v, 1e-5) << "SK" << n;
  for (const auto& [name, text] : c.texts) EXPECT_EQ(TextOf(w, name), text) << name;
}

// The two worked constructions: a precast "BS" well of base D2 and a cast "Typowy" well.
TEST(WellConstruction, WorkedConstructions) {
  const std::vector<Expected> cases = {
      {"BS well of kind D2",
       [] { return Node("BS", "BS", "D2", 1.2); },
       100.0, 97.0, 96.9,
       {{11, 0.15}, {12, 0.21}, {16, 0.5}, {17, 3}, {21, 0.24}, {26, 1.5}, {27, 1.0}, {30, 7}, {32, 1.47},
        {36, 1.47}, {37, 1.5}, {14, 0}, {15, 0}, {22, 0}, {28, 0}, {29, 0}, {35, 0}, {40, 0}},
       {{"Sm2", "KP-02"}, {"Sm6", "SR-05"}, {"Sm8", "D2"}, {"W2", "1200/625 x 210"}, {"W6", "1200 x 500"},
        {"W8", "1200 x 1000"}, {"W1", ""}, {"W3", ""}, {"W9", ""}, {"Sm10", ""}}},
      {"Typowy well without kind",
       [] { return Node("Typowy", "STUDNIA", "", 1.2); },
       100.0, 97.0, 96.9,
       {{12, 0.12}, {16, 0.6}, {17, 3.5}, {27, 0.57}, {30, 8}, {32, 1.44}, {36, 1.44}, {21, 0}},
       {{"W1", "600"}, {"W2", "1440/600/120"}, {"W3", "0/1560/0"}, {"W4", "0/1000/0"}, {"W5", ""},
        {"W6", "1440/1200/600"}, {"W7", "1440/1200/300"}, {"W8", "1728(1200)/200"}, {"W9", "1728(1200)/100"},
        {"W10", ""}, {"Sm1", ""}, {"Sm2", ""}, {"Sm6", ""}, {"Sm8", ""}}},
  };
  for (const auto& c : cases) Check(c);
}

// Levels of nodes of several kinds; construction values where the case is about them.
TEST(WellConstruction, LevelsByKindOfNode) {
  const std::vector<Expected> cases = {
      {"well under a low terrain rises above the pipe crown",
       [] {
         auto in = Node("Typowy", "STUDNIA", "", 1.2);
         in.T = 97.5;
         return in;
       },
       97.75, 97.0, 96.9, {}, {}},
      {"a top entry is kept under a low terrain",
       [] {
         auto in = Node("Typowy", "STUDNIA", "", 1.2);
         in.T = 97.5;
         in.RC1 = "97.5";
         return in;
       },
       97.5, 97.0, 96.9, {}, {}},
      {"node without a system gets levels only",
       [] { return Node("", "LUK", "", 0.15); },
       100.0, 97.0, 96.9, {{11, 0}, {12, 0}, {16, 0}, {17, 0}, {25, 0}, {27, 0}, {31, 0}}, {{"W1", ""}, {"Sm2", ""}}},
      {"heating chamber without a bottom entry",
       [] {
         auto in = Node("Typowy", "KOMORA", "C.O.", 3.0);
         in.SK[5] = "800";  // its ring entries are ignored
         in.SK[6] = "7";
         return in;
       },
       100.0, 100.0 - 2.92, 96.9, {{14, 0.3}, {16, 0}, {17, 0}, {20, 0.2}}, {}},
      {"outlet", [] { return Node("", "WYLOT", "", 0); }, 100.2, 96.85, 96.45, {}, {}},
      {"ditch", [] { return Node("", "ROW", "", 0); }, 100.0, 97.0, 96.6, {}, {}},
      {"bottom at the invert", [] {
         auto in = Node("Typowy", "STUDNIA", "", 1.2);
         in.RC2 = "DNO";
         return in;
       }, 100.0, 97.0, 96.9, {}, {}},
      {"bottom at the axis, entered in lower case", [] {
         auto in = Node("Typowy", "STUDNIA", "", 1.2);
         in.RC2 = "oś";
         return in;
       }, 100.0, 97.15, 96.9, {}, {}},
      {"bottom at the pipe top", [] {
         auto in = Node("Typowy", "STUDNIA", "", 1.2);
         in.RC2 = "STROP";
         return in;
       }, 100.0, 97.3, 96.9, {}, {}},
      {"bottom relative to the invert", [] {
         auto in = Node("Typowy", "STUDNIA", "", 1.2);
         in.RC2 = "#-0.5";
         return in;
       }, 100.0, 96.5, 96.4, {}, {}},
      {"absolute bottom", [] {
         auto in = Node("Typowy", "STUDNIA", "", 1.2);
         in.RC2 = "96.2";
         return in;
       }, 100.0, 96.2, 96.1, {}, {}},
      {"deeper incoming pipe is the reference", [] {
         auto in = Node("Typowy", "STUDNIA", "", 1.2);
         in.RW0 = 96.5;
         in.D0 = 0.4;
         in.RC2 = "STROP";
         return in;
       }, 100.0, 96.9, 96.4, {}, {}},
      {"deeper incoming pipe, axis", [] {
         auto in = Node("Typowy", "STUDNIA", "", 1.2);
         in.RW0 = 96.5;
         in.D0 = 0.4;
         in.RC2 = "OŚ";
         return in;
       }, 100.0, 96.7, 96.4, {}, {}},
      {"equal inverts take the outgoing pipe", [] {
         auto in = Node("Typowy", "STUDNIA", "", 1.2);
         in.RW0 = 97.0;
         in.D0 = 0.4;
         in.RC2 = "STROP";
         return in;
       }, 100.0, 97.3, 96.9, {}, {}},
      {"first node takes the incoming pipe's diameter", [] {
         auto in = Node("", "LUK", "", 0.15);
         in.PZ = 0;
         in.D = 0;
         in.D0 = 0.4;
         in.RC2 = "STROP";
         return in;
       }, 100.0, 97.4, 96.9, {}, {}},
      {"first node of a connected branch keeps no diameter", [] {
         auto in = Node("", "LUK", "", 0.15);
         in.PZ = 0;
         in.D = 0;
         in.D0 = 0.4;
         in.RC2 = "STROP";
         in.ConnectedBranch = true;
         return in;
       }, 100.0, 97.0, 96.9, {}, {}},
      {"levels at the pipe axis", [] {
         auto in = Node("", "LUK", "", 0.15);
         in.Axis = true;
         in.LevelAxisFraction = 0.5;
         return in;
       }, 100.0, 97.0, 96.75, {}, {}},
  };
  for (const auto& c : cases) Check(c);
}

// Entries checked against the precast catalogue in class 1 (1000 mm).
TEST(WellConstruction, PrecastEntriesAreCheckedAgainstTheCatalogue) {
  auto node = [](int field, const char* entry) {
    auto in = Node("BS", "BS", "A", 1.0);
    in.SK[field - 1] = entry;
    return ComputeWellConstruction(in);
  };
  {
    const auto w = node(2, "620");  // the cone
    EXPECT_EQ(w.Sm[1], "K-01");
    EXPECT_NEAR(w.Sk(12), 0.62, 1e-6);
    EXPECT_EQ(w.SK[1], "620");
  }
  {
    const auto w = node(2, "300");  // not listed: the first cover slab, the entry leaves the row
    EXPECT_EQ(w.Sm[1], "KP-01");
    EXPECT_EQ(w.W[1], "1000/625 x 230");
    EXPECT_NEAR(w.Sk(12), 0.23, 1e-6);
    EXPECT_EQ(w.SK[1], "");
  }
  {
    const auto w = node(4, "250");  // no chimney rings in class 1
    EXPECT_EQ(w.Sk(14), 0);
    EXPECT_EQ(w.SK[3], "");
    EXPECT_EQ(w.Sm[3], "");
  }
  {
    const auto w = node(6, "0.5");
    EXPECT_EQ(w.Sm[5], "SR-02");
    EXPECT_NEAR(w.Sk(16), 0.5, 1e-6);
  }
  {
    // An unlisted ring falls back to the class's default ring, height and code together.
    const auto w = node(6, "700");
    EXPECT_EQ(w.SK[5], "");
    EXPECT_EQ(w.Sm[5], "SR-03");
    EXPECT_NEAR(w.Sk(16), 1.0, 1e-6);
  }
  {
    // Class 2 accepts a chimney of 1000 mm rings and then shows the reducing slab.
    auto in = Node("BS", "BS", "D1", 1.2);
    in.SK[3] = "500";
    in.T = 102.0;
    const auto w = ComputeWellConstruction(in);
    EXPECT_EQ(w.Sm[3], "SR-02");
    EXPECT_GT(w.Sk(15), 0);
    EXPECT_EQ(w.Sm[9], "UP-03");
    EXPECT_EQ(w.W[9], "1200/1000 x 260");
  }
}

// The level entries lose their side letter; a replaced entry keeps only that letter.
TEST(WellConstruction, LevelEntriesKeepTheirSideLetter) {
  auto in = Node("Typowy", "STUDNIA", "", 1.2);
  in.T = 97.5;
  in.RC1 = "L";
  auto w = ComputeWellConstruction(in);
  EXPECT_NEAR(w.Top, 97.75, 1e-9);
  EXPECT_EQ(w.RC1, "L");

  in.RC1 = "P97.6";
  w = ComputeWellConstruction(in);
  EXPECT_NEAR(w.Top, 97.6, 1e-9);
  EXPECT_EQ(w.RC1, "P97.6");

  // A precast well with a fixed ring count takes its bottom from the stack; a bottom entry gives
  // way and only its side letter stays.
  auto bs = Node("BS", "BS", "D1", 1.2);
  bs.SK[6] = "!2";
  bs.RC2 = "L96.0";
  w = ComputeWellConstruction(bs);
  EXPECT_NEAR(w.Floor, 100.0 - (0.15 + 0.21 + 2 * 0.5 + 0.8) - 0.2, 1e-6);
  EXPECT_NEAR(w.Bottom, w.Floor + 0.1, 1e-9);
  EXPECT_EQ(w.RC2, "");
  bs.RC2 = "L";
  EXPECT_EQ(ComputeWellConstruction(bs).RC2, "L");

  // The fittings catalogue stands in for an empty entry.
  in.RC1 = "";
  in.Fitting.RC1 = "@0.3";
  w = ComputeWellConstruction(in);
  EXPECT_NEAR(w.Top, 97.8, 1e-9);
}

// The parts of the stack add up to the height from the top to the floor: cover, levelling, top
// element, relief ring, chimney with its slab, lower rings, base and one joint allowance per ring
// group of the cast systems.
TEST(WellConstruction, StackSumsToTheHeightFromTopToFloor) {
  struct Case {
    const char* name;
    WellNodeInput in;
  };
  std::vector<Case> cases;
  for (double t : {98.8, 99.37, 100.0, 101.13, 102.5}) {
    auto add = [&](const char* name, WellNodeInput in) {
      in.T = t;
      cases.push_back({name, in});
    };
    add("BS A", Node("BS", "BS", "A", 1.0));
    add("BS C", Node("BS", "BS", "C", 1.0));
    add("BS D3", Node("BS", "BS", "D3", 1.2));
    add("BEWA E4", Node("BEWA", "BEWA", "E4", 1.5));
    add("Typowy", Node("Typowy", "STUDNIA", "", 1.2));
    add("Typowy with kind", Node("Typowy", "STUDNIA", "TYPOWA", 1.5));
    add("chamber", Node("Typowy", "KOMORA", "ZASUW", 2.0));
    add("tank", Node("Typowy", "ZBIORNIK", "", 3.0));
    add("settler", Node("Typowy", "OSADNIK", "", 1.2));
    add("heating chamber", Node("Typowy", "KOMORA", "C.O.", 3.0));
    auto chimney = [](WellNodeInput in, const char* ring, const char* rings, const char* lower) {
      in.SK[3] = ring;
      in.SK[4] = rings;
      in.SK[6] = lower;
      return in;
    };
    add("cast with chimney", chimney(Node("Typowy", "STUDNIA", "", 1.5), "300", "", ""));
    add("cast with chimney count", chimney(Node("Typowy", "STUDNIA", "", 1.5), "300", "2", ""));
    add("BS with chimney", chimney(Node("BS", "BS", "D2", 1.2), "250", "", ""));
    add("BS with chimney count", chimney(Node("BS", "BS", "E1", 1.5), "500", "!1", ""));
    add("cast with both counts", chimney(Node("Typowy", "STUDNIA", "", 1.5), "300", "2", "3"));
    add("BS with both counts", chimney(Node("BS", "BS", "D1", 1.2), "250", "2", "2"));
    add("BS with a lower ring count", chimney(Node("BS", "BS", "D1", 1.2), "", "", "!2"));
    add("cast with a lower ring count", chimney(Node("Typowy", "ZBIORNIK", "", 2.0), "", "", "1"));
  }
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.name) + " T=" + std::to_string(c.in.T));
    const auto w = ComputeWellConstruction(c.in);
    const bool precast = c.in.Stat == "BS" || c.in.Stat == "BEWA";
    const double g = precast ? 0 : 0.06;
    const double base = precast ? w.Sk(27) : w.Sk(27) + w.Bottom - w.Floor;
    // A ring group without rings gives its joint allowance to the base.
    const double joints = (w.Sk(15) > 0 ? g : 0) + (w.Sk(17) > 0 ? g : 0);
    const double chimney = w.Sk(14) > 0 ? w.Sk(24) + w.Sk(25) : 0;
    const double sum = w.Sk(11) + w.Sk(21) + w.Sk(12) + w.Sk(23) + chimney + w.Sk(26) + base + joints;
    EXPECT_NEAR(sum, w.Top - w.Floor, 1e-4);
    // Counts are whole, half or quarter rings; the base has a height.
    EXPECT_EQ(std::fmod(w.Sk(15) * 4, 1.0), 0.0);
    EXPECT_EQ(std::fmod(w.Sk(17) * 4, 1.0), 0.0);
    EXPECT_GE(base, 0);
  }
}

// Ring counts where the space is an exact multiple of a half or quarter ring. The values are held
// in single precision as the stored records were: 0.15 m is a little more, 0.21 m a little less
// than the decimal value. At terrain 100.01 the rest above the D2 base is 1.75 m in decimal, so a
// half ring would just not fit (0.25 < 0.25 fails) and 0.25 m would go to the levelling; with the
// single-precision cover and slab the rest is 1.7500000006 and the half ring fits. Checked with
// an independent float32 model of the same arithmetic.
TEST(WellConstruction, RingCountsAtExactBoundariesInSinglePrecision) {
  struct Case {
    const char* name;
    WellNodeInput in;
    double count, levelling, base;
  };
  auto bs = [](double t) {
    auto in = Node("BS", "BS", "D2", 1.2);
    in.T = t;
    return in;
  };
  auto cast = [](double t) {
    auto in = Node("Typowy", "STUDNIA", "", 1.2);
    in.T = t;
    return in;
  };
  const std::vector<Case> cases = {
      {"BS, 0.24 m levelling", bs(100.0), 3.0, 0.24, 1.0},
      {"BS, half ring by single precision", bs(100.01), 3.5, 0.0, 1.0},
      {"BS, four whole rings", bs(100.26), 4.0, 0.0, 1.0},
      {"BS, three whole rings", bs(99.76), 3.0, 0.0, 1.0},
      // 0.6 m rings are a little over 0.6 in single precision: a remainder of exactly a quarter
      // ring (0.15 m) stays in the base.
      {"cast, quarter ring stays in the base", cast(99.48), 2.5, 0.0, 0.75},
      {"cast, quarter ring stays in the base above a quarter", cast(99.63), 2.75, 0.0, 0.75},
      {"cast, next quarter", cast(99.64), 3.0, 0.0, 0.61},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto w = ComputeWellConstruction(c.in);
    EXPECT_EQ(w.Sk(17), c.count);
    EXPECT_NEAR(w.Sk(21), c.levelling, 1e-6);
    const double base = c.in.Stat == "BS" ? w.Sk(27) : w.Sk(27) + w.Bottom - w.Floor;
    EXPECT_NEAR(base, c.base, 1e-6);
  }
}

// Outside text in any entry never breaks the computation: unreadable numbers count as 0.
TEST(WellConstruction, OutsideTextInEntries) {
  const std::vector<std::string> texts = {"",           "AUTO",        "auto",       "-",          "!",
                                          "!!",         "/",           "//",         "1.2.3",      "--5",
                                          "-",          "9999999999",  "abc",        "ŁÓDŹ żółć",  "ąę/śćź",
                                          "1e308",      "0x1F",        " 97 ",       "#",          "@",
                                          "$",          "~",           "^",          "L",          "Ł97",
                                          std::string(300, '9'),      std::string(60, 'x') + "/5"};
  for (const std::string& t : texts)
    for (const auto& base : {Node("BS", "BS", "D2", 1.2), Node("Typowy", "STUDNIA", "", 1.2),
                             Node("Typowy", "KOMORA", "C.O.", 3.0), Node("", "LUK", "", 0.15)}) {
      SCOPED_TRACE("entry '" + t + "' on " + base.Typ);
      auto in = base;
      for (auto& sk : in.SK) sk = t;
      in.RC1 = t;
      in.RC2 = t;
      in.Mat = t;
      in.Dn = t;
      in.Well.Mat = t;
      in.Fitting.RC2 = t;
      const auto w = ComputeWellConstruction(in);
      EXPECT_TRUE(std::isfinite(w.Top));
      EXPECT_TRUE(std::isfinite(w.Bottom));
      EXPECT_TRUE(std::isfinite(w.Floor));
      for (const auto& text : w.W) EXPECT_LE(text.size(), 40u);
    }
}

TEST(WellConstruction, LevelValueEntries) {
  struct Case {
    const char* entry;
    bool onlyAt;
    double level;
  };
  const std::vector<Case> cases = {
      {"", false, 100.0},       {"  ", false, 100.0},   {"@1.5", false, 101.5}, {"@-2", true, 98.0},
      {"$3", false, 3.0},       {"#2", false, 102.0},   {"#2", true, 2.0},      {"98.5", false, 98.5},
      {"10", false, 110.0},     {"10.01", false, 10.01}, {"-1", false, 99.0},   {"-1", true, -1.0},
      {"xyz", false, 100.0},    {" 97.25 ", false, 97.25},
  };
  for (const auto& c : cases)
    EXPECT_NEAR(compute::ParseLevelValue(c.entry, 100.0, c.onlyAt), c.level, 1e-9) << "'" << c.entry << "'";
}

TEST(WellConstruction, WellClasses) {
  struct Case {
    const char* kind;
    const char* type;
    int wellClass;
  };
  const std::vector<Case> cases = {{"A", "BS", 1},       {"C", "STUDNIA", 1}, {"D4", "BS", 2},
                                   {"E", "BEWA", 3},     {"", "STUDNIA", 4},  {"", "KOMORA", 5},
                                   {"C.O.", "KOMORA", 5}, {"", "ZBIORNIK", 6}, {"PIONOWY", "OSADNIK", 7},
                                   {"ULICZNY", "WPUST", 8}, {"AB", "LUK", 0},  {"", "", 0}};
  for (const auto& c : cases) EXPECT_EQ(compute::WellClassOf(c.kind, c.type), c.wellClass) << c.kind << c.type;
}

// The remembered dimension texts: an input that differs from one met before in a single field gets
// the texts computed for it, never the earlier input's.
TEST(WellConstruction, RememberedDimensionTextsFollowEveryInput) {
  using compute::WellTextInput;
  auto sk = [](WellTextInput& in, int n) -> float& { return in.Sk[static_cast<size_t>(n - 11)]; };
  // A cast well of 1.2 m with two and a half rings; the foundation's outside size is too long for
  // eight digits, so its text carries the decimal mark.
  WellTextInput cast;
  cast.Size = 1.2;
  for (auto [n, v] : std::initializer_list<std::pair<int, float>>{
           {12, 0.12f}, {13, 0.1f}, {14, 0.3f}, {15, 1.5f}, {16, 0.5f}, {17, 2.5f}, {18, 0.2f}, {19, 0.1f},
           {31, 0.6f}, {32, 1.44f}, {33, 1.5f}, {34, 1.2f}, {36, 1.44f}, {38, 1.728f}, {39, 123456.7f}})
    sk(cast, n) = v;
  WellTextInput prefabricated = cast;
  prefabricated.Prefabricated = true;
  sk(prefabricated, 27) = 0.4f;
  WellTextInput bs = cast;
  bs.BsLike = true;

  struct Case {
    const char* name;
    const WellTextInput* base;
    std::function<void(WellTextInput&)> change;
  };
  const std::vector<Case> cases = {
      {"system BS", &cast, [](WellTextInput& in) { in.BsLike = true; }},
      {"system Pref.", &cast, [](WellTextInput& in) { in.Prefabricated = true; }},
      {"decimal mark", &cast, [](WellTextInput& in) { in.DecimalMark = '.'; }},
      {"node size", &cast, [](WellTextInput& in) { in.Size = 1.5; }},
      {"cover slab", &cast, [&](WellTextInput& in) { sk(in, 12) = 0.15f; }},
      {"relief ring", &cast, [&](WellTextInput& in) { sk(in, 13) = 0.2f; }},
      {"chimney ring", &cast, [&](WellTextInput& in) { sk(in, 14) = 0.25f; }},
      {"chimney count", &cast, [&](WellTextInput& in) { sk(in, 15) = 1.25f; }},
      {"lower ring", &cast, [&](WellTextInput& in) { sk(in, 16) = 1.0f; }},
      {"lower count", &cast, [&](WellTextInput& in) { sk(in, 17) = 2.75f; }},
      {"base", &cast, [&](WellTextInput& in) { sk(in, 18) = 0.25f; }},
      {"foundation", &cast, [&](WellTextInput& in) { sk(in, 19) = 0.15f; }},
      {"cover", &cast, [&](WellTextInput& in) { sk(in, 31) = 0.65f; }},
      {"slab's outside", &cast, [&](WellTextInput& in) { sk(in, 32) = 1.5f; }},
      {"relief ring's outside", &cast, [&](WellTextInput& in) { sk(in, 33) = 1.6f; }},
      {"chimney's outside", &cast, [&](WellTextInput& in) { sk(in, 34) = 1.3f; }},
      {"lower rings' outside", &cast, [&](WellTextInput& in) { sk(in, 36) = 1.5f; }},
      {"base's outside", &cast, [&](WellTextInput& in) { sk(in, 38) = 1.8f; }},
      {"foundation's outside", &cast, [&](WellTextInput& in) { sk(in, 39) = 1.9f; }},
      {"prefabricated base height", &prefabricated, [&](WellTextInput& in) { sk(in, 27) = 0.5f; }},
      {"BS part chimney ring", &bs, [&](WellTextInput& in) { sk(in, 15) = 1.25f; }},
      {"BS part lower ring", &bs, [&](WellTextInput& in) { sk(in, 17) = 2.75f; }},
      {"BS size", &bs, [](WellTextInput& in) { in.Size = 1.5; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WellTextInput changed = *c.base;
    c.change(changed);
    const compute::WellTexts before = compute::ComposeWellTexts(*c.base);
    const compute::WellTexts expected = compute::ComposeWellTexts(changed);
    ASSERT_NE(expected.W, before.W);  // the field is one the texts read
    compute::WellTextsOf(*c.base);
    const compute::WellTexts& got = compute::WellTextsOf(changed);
    EXPECT_EQ(got.W, expected.W);
    EXPECT_EQ(got.Written, expected.Written);
    EXPECT_EQ(compute::WellTextsOf(*c.base).W, before.W);
  }
  // The mark shows where a length is too long for eight digits, and nowhere else.
  WellTextInput dot = cast;
  dot.DecimalMark = '.';
  EXPECT_EQ(compute::ComposeWellTexts(cast).W[8], "1,234567E+8(1200)/100");
  EXPECT_EQ(compute::ComposeWellTexts(dot).W[8], "1.234567E+8(1200)/100");
  EXPECT_EQ(compute::ComposeWellTexts(cast).W[5], "1440/1200/500");
}

}  // namespace
