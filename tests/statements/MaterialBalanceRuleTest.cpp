// The material balance's rules without cursors: the grouping of items into rows (which keys each
// kind compares, which texts the first item leaves, how lengths add up), the nodes, segments and
// objects a profile adds for each part of its route, and the segments' totals rounded once.
#include <gtest/gtest.h>

#include <cstdio>
#include <limits>
#include <ostream>
#include <string>
#include <vector>

#include "statements/MaterialBalance.h"

namespace {

using statements::TBalance;
using statements::TBalanceItem;
using statements::TBalanceKind;
using statements::TBalanceNode;
using statements::TBalanceObject;
using statements::TBalancePart;
using statements::TBalanceProfile;
using statements::TBalanceRow;
using statements::TBalanceSource;
using S = TBalanceSource;

// A row as the grid shows it: kind, N31..N34, N38, Li and Dl ("" when empty).
struct Row {
  // The kind as a plain number, so the expected tables can be written compactly: 1 holds nodes and
  // fittings together, 2 segments, 3 protective pipes, 4 utilities.
  int kind;
  std::string system, type, kindText, size, description;
  int count;
  std::string length;
  // Member by member equality, which EXPECT_EQ needs to compare whole vectors of rows; a member
  // added here joins the comparison by itself, and every expected table then has to supply it.
  friend bool operator==(const Row&, const Row&) = default;
};

// GoogleTest finds this by argument lookup and prints rows readably when a comparison fails. It
// has to stay in the namespace of Row for that to work.
std::ostream& operator<<(std::ostream& o, const Row& r) {
  return o << "{" << r.kind << " '" << r.system << "' '" << r.type << "' '" << r.kindText << "' '" << r.size << "' '"
           << r.description << "' " << r.count << " '" << r.length << "'}";
}

// Comparing lengths as text with two decimals hides binary rounding noise in the sums and keeps
// two cases apart: "" is a row without a length, "0.00" a row whose length is zero, as node,
// fitting and utility rows have.
std::string LengthText(const TBalanceRow& r) {
  if (!r.HasLength) return "";
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.2f", r.Length);
  return buf;
}

// The order of the rows is kept, so the tests also pin that a row stands where its first item
// founded it.
std::vector<Row> Rows(const std::vector<TBalanceRow>& rows) {
  std::vector<Row> out;
  for (const TBalanceRow& r : rows)
    out.push_back({static_cast<int>(r.Kind), r.System, r.Type, r.KindText, r.Size, r.Description, r.Count,
                   LengthText(r)});
  return out;
}

// Each case feeds its items in order and compares the complete list of rows. An item reads source,
// system, type, kind, size, description, length, with the trailing ones left out where they play
// no part. In the first case the fitting carries no system and joins the first row that matches
// its other keys: two "--" nodes and the fitting make 3, while the "Pref." row stays at 1.
TEST(MaterialBalanceRule, Grouping) {
  struct Case {
    const char* name;
    std::vector<TBalanceItem> items;
    std::vector<Row> rows;
  };
  // The second text of that case, "Studnia rewizyjny", differs only in its 17th character, so both
  // cut to "Studnia rewizyj" and count as 2 in one row.
  const std::string longType = "Studnia rewizyjna";  // 17 characters: the table keeps 15
  // Two pipes whose descriptions part only after their 50th character.
  const std::string classS = "Rura PVC-U lita SN8 kanalizacyjna zewnętrzna, kielichowa, klasa S";
  // Only the last letter differs from the class S text. If the key were cut at 50 characters, the
  // three pipes would fall into one row of 43.03 m instead of 25.00 m and 18.03 m.
  const std::string classN = "Rura PVC-U lita SN8 kanalizacyjna zewnętrzna, kielichowa, klasa N";
  // Negative lengths are treated differently by kind: segments of 0, -2 and 7 m give a count of 3
  // and 7.00 m, because lengths not above zero are skipped, while protective pipes of 6 and -1 m
  // give 5.00 m, because theirs are summed as they are.
  const Case cases[] = {
      {"nodes of one description of two systems, then a fitting of it",
       {{S::Node, "--", "Studnia", "bet.", "1000"},
        {S::Node, "Pref.", "Studnia", "bet.", "1000"},
        {S::Node, "--", "Studnia", "bet.", "1000"},
        {S::Fitting, "", "Studnia", "bet.", "1000"}},
       {{1, "--", "Studnia", "bet.", "1000", "", 3, "0.00"}, {1, "Pref.", "Studnia", "bet.", "1000", "", 1, "0.00"}}},
      {"a node without a system adds to a fitting's row, one with a system does not",
       {{S::Fitting, "", "Zasuwa", "", "200"}, {S::Node, "", "Zasuwa", "", "200"}, {S::Node, "--", "Zasuwa", "", "200"}},
       {{1, "", "Zasuwa", "", "200", "", 2, "0.00"}, {1, "--", "Zasuwa", "", "200", "", 1, "0.00"}}},
      {"a fitting's row has no system, whatever it was given",
       {{S::Fitting, "BS", "Zasuwa", "kołnierz.", "150"}},
       {{1, "", "Zasuwa", "kołnierz.", "150", "", 1, "0.00"}}},
      {"type, kind and size each part node rows",
       {{S::Node, "--", "Studnia", "bet.", "1000"},
        {S::Node, "--", "Komora", "bet.", "1000"},
        {S::Node, "--", "Studnia", "PE", "1000"},
        {S::Node, "--", "Studnia", "bet.", "1200"}},
       {{1, "--", "Studnia", "bet.", "1000", "", 1, "0.00"},
        {1, "--", "Komora", "bet.", "1000", "", 1, "0.00"},
        {1, "--", "Studnia", "PE", "1000", "", 1, "0.00"},
        {1, "--", "Studnia", "bet.", "1200", "", 1, "0.00"}}},
      {"segments: size and description, the first system stays",
       {{S::Segment, "--", "", "", "200", "PVC", 20},
        {S::Segment, "Pref.", "", "", "200", "PVC", 18.5},
        {S::Segment, "--", "", "", "200", "PE", 5},
        {S::Segment, "--", "", "", "160", "PVC", 8}},
       {{2, "--", "", "", "200", "PVC", 2, "38.50"},
        {2, "--", "", "", "200", "PE", 1, "5.00"},
        {2, "--", "", "", "160", "PVC", 1, "8.00"}}},
      {"descriptions parting after 50 characters are two pipes, each described whole",
       {{S::Segment, "--", "", "", "200", classS, 20}, {S::Segment, "--", "", "", "200", classN, 18.03},
        {S::Segment, "--", "", "", "200", classS, 5}},
       {{2, "--", "", "", "200", classS, 2, "25.00"}, {2, "--", "", "", "200", classN, 1, "18.03"}}},
      {"a segment's type and kind are not kept",
       {{S::Segment, "--", "Rura", "lita", "200", "", 3}},
       {{2, "--", "", "", "200", "", 1, "3.00"}}},
      {"segments of no length count without a length; the first of them leaves it empty",
       {{S::Segment, "--", "", "", "200", "", 0},
        {S::Segment, "--", "", "", "200", "", -2},
        {S::Segment, "--", "", "", "160", "", 4},
        {S::Segment, "--", "", "", "160", "", -1},
        {S::Segment, "--", "", "", "200", "", 7}},
       {{2, "--", "", "", "200", "", 3, "7.00"}, {2, "--", "", "", "160", "", 2, "4.00"}}},
      {"a group of segments of no length never gets a length",
       {{S::Segment, "--", "", "", "200", "", 0}, {S::Segment, "--", "", "", "200", "", 0}},
       {{2, "--", "", "", "200", "", 2, ""}}},
      {"protective pipes: material, type, kind and size; the first description stays; every length adds",
       {{S::ProtectivePipe, "stal", "Rura ochr.", "", "400", "pod drogą", 6},
        {S::ProtectivePipe, "stal", "Rura ochr.", "", "400", "pod rowem", -1},
        {S::ProtectivePipe, "PE", "Rura ochr.", "", "400", "", 2}},
       {{3, "stal", "Rura ochr.", "", "400", "pod drogą", 2, "5.00"}, {3, "PE", "Rura ochr.", "", "400", "", 1, "2.00"}}},
      {"utilities: type, kind and size; the first status stays",
       {{S::Utility, "istn.", "Kabel", "energ.", "100"},
        {S::Utility, "proj.", "Kabel", "energ.", "100"},
        {S::Utility, "istn.", "Kabel", "tel.", "100"}},
       {{4, "istn.", "Kabel", "energ.", "100", "", 2, "0.00"}, {4, "istn.", "Kabel", "tel.", "100", "", 1, "0.00"}}},
      {"kinds never share a row",
       {{S::Node, "", "Zasuwa", "", "200"}, {S::Utility, "", "Zasuwa", "", "200"}, {S::Fitting, "", "Zasuwa", "", "200"}},
       {{1, "", "Zasuwa", "", "200", "", 2, "0.00"}, {4, "", "Zasuwa", "", "200", "", 1, "0.00"}}},
      {"texts compare as the table keeps them, cut to 15 characters",
       {{S::Node, "--", longType, "", "1000"}, {S::Node, "--", "Studnia rewizyjny", "", "1000"}},
       {{1, "--", "Studnia rewizyj", "", "1000", "", 2, "0.00"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new balance for each case, since rows pile up over calls of Add and would leak into the
    // next case.
    TBalance balance;
    for (const TBalanceItem& item : c.items) balance.Add(item);
    EXPECT_EQ(Rows(balance.Rows()), c.rows);
  }
}

TEST(MaterialBalanceRule, SizeTexts) {
  struct Case {
    double metres;
    const char* text;
  };
  // Metres become whole millimetres: 12.3456789 m is 12345.6789 mm, hence "12346". The -0.0001 m
  // case is -0.1 mm, which rounds to zero and must not show as "-0", while a real negative such as
  // -0.16 keeps its sign. Infinity and NaN give "0".
  for (const Case c : {Case{0.2, "200"}, Case{1.2, "1200"}, Case{0, "0"}, Case{-0.0001, "0"}, Case{-0.16, "-160"}, Case{12.3456789, "12346"}, Case{std::numeric_limits<double>::infinity(), "0"},
                       Case{std::numeric_limits<double>::quiet_NaN(), "0"}}) {
    SCOPED_TRACE(c.metres);
    EXPECT_EQ(statements::MillimetreText(c.metres), c.text);
  }
  EXPECT_EQ(statements::WholeNumberText(6.5), "6");  // halves to even
  EXPECT_EQ(statements::WholeNumberText(7.5), "8");
  // Fifteen digits still pass, and a double holds this number exactly, so no digit may change.
  EXPECT_EQ(statements::WholeNumberText(999999999999999.0), "999999999999999");
  EXPECT_EQ(statements::WholeNumberText(1e20), "0");  // damage, as a NaN is
  // Still finite after the conversion to millimetres, so a check for infinity or NaN alone would
  // let it through; the range limit has to catch it.
  EXPECT_EQ(statements::MillimetreText(1e300), "0");
}

// A route of nodes every 10 m from 0, the first the connection node (object number 0).
TBalanceNode Node(double mb, std::string typ, std::string derivedType = "") {
  TBalanceNode n;
  n.Mb = mb;
  // Chainage 0 decides the number, so a route built with this helper has its connection node
  // exactly where mb is 0.
  n.Obiekt = mb == 0 ? 0 : 1;
  n.Stat = "Typowy";
  n.Typ = std::move(typ);
  n.Rodz = "bet.";
  n.Dn = "1000";
  // "GRANICA" here marks the node as the boundary that splits the route into parts; the default
  // leaves it an ordinary node.
  n.DerivedType = std::move(derivedType);
  n.SegmentStat = "Typowy";
  n.SegmentDn = "200";
  // The segment's fields are filled in for the node at 0 too, yet no segment is counted there,
  // because a node of chainage 0 has none. Four nodes therefore give three segments.
  n.SegmentLength = 10;
  n.SegmentDescription = "PVC";
  return n;
}

TBalanceObject Object(std::string kind, double mb, std::string typ, double size) {
  TBalanceObject o;
  o.RowKind = std::move(kind);
  o.Mb = mb;
  o.Typ = std::move(typ);
  // Both diameters get the same value, so the expected sizes don't depend on which of the two the
  // balance reads.
  o.Dw = o.Dn = size;
  return o;
}

// Counts of each type in the node rows and the segments' count.
std::string Summary(const std::vector<TBalanceRow>& rows) {
  std::string out;
  for (const TBalanceRow& r : rows) {
    if (!out.empty()) out += " ";
    // Segment rows keep no type, so their size names them instead. "2:200x3" reads as kind 2, size
    // 200, counted three times. Lengths are left out here; the grouping test covers them.
    out += std::to_string(static_cast<int>(r.Kind)) + ":" + (r.Kind == TBalanceKind::Segment ? r.Size : r.Type) +
           "x" + std::to_string(r.Count);
  }
  return out;
}

// Splitting at the boundary must neither lose nor double anything: segments 2 + 1 and fittings 1 +
// 2 add up to the 3 and 3 of the whole route. Node C at 20 m goes to the first part, but the
// fitting at the same 20 m goes to the second, so nodes and objects use opposite sides of the
// comparison.
TEST(MaterialBalanceRule, PartsOfTheRoute) {
  // A - B - C(boundary) - D on one route; a fitting at 5, 20 and 35 m.
  auto route = [](bool boundary, bool outlet) {
    // The profile is built afresh for each case, with the boundary and the outlet switched
    // independently.
    TBalanceProfile p;
    p.HasOutlet = outlet;
    p.Nodes = {Node(0, "A"), Node(10, "B"), Node(20, "C", boundary ? "GRANICA" : ""), Node(30, "D")};
    // One fitting before the boundary, one exactly on it and one past the last node at 30 m. The
    // last shows that objects beyond the nodes still count, and that without a boundary the second
    // part starts at 30 m and takes only this one.
    p.Objects = {Object("arm", 5, "Z5", 0.1), Object("arm", 20, "Z20", 0.1), Object("arm", 35, "Z35", 0.1)};
    return p;
  };
  struct Case {
    const char* name;
    // With an outlet, node A is dropped because the parent profile has it, but the three segments
    // remain.
    bool boundary, outlet;
    TBalancePart part;
    std::string rows;
  };
  const Case cases[] = {
      {"whole route", true, false, TBalancePart::Whole,
       "1:Ax1 1:Bx1 2:200x3 1:Cx1 1:Dx1 1:Z5x1 1:Z20x1 1:Z35x1"},
      {"up to the boundary, which belongs to it; objects before it", true, false, TBalancePart::ToBoundary,
       "1:Ax1 1:Bx1 2:200x2 1:Cx1 1:Z5x1"},
      {"from the boundary on: the nodes after it, objects at or after it", true, false, TBalancePart::FromBoundary,
       "1:Dx1 2:200x1 1:Z20x1 1:Z35x1"},
      {"up to a boundary there is not: everything", false, false, TBalancePart::ToBoundary,
       "1:Ax1 1:Bx1 2:200x3 1:Cx1 1:Dx1 1:Z5x1 1:Z20x1 1:Z35x1"},
      {"from a boundary there is not: no node, objects from the last node on", false, false,
       TBalancePart::FromBoundary, "1:Z35x1"},
      {"an outlet point: the first node is the parent's", true, true, TBalancePart::Whole,
       "1:Bx1 2:200x3 1:Cx1 1:Dx1 1:Z5x1 1:Z20x1 1:Z35x1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TBalance balance;
    balance.AddProfile(route(c.boundary, c.outlet), c.part);
    EXPECT_EQ(Summary(balance.Rows()), c.rows);
  }
}

// The items are checked before any grouping, which shows where each text comes from when the node
// itself leaves it empty.
TEST(MaterialBalanceRule, NodeAndSegmentItems) {
  TBalanceProfile profile;
  profile.ProjectTyp = "Studnia";
  profile.ProfileDn = "";
  // A size inherited as text is passed on unchanged, so the segment shows "0.3", whereas a
  // diameter given as a number is converted: 1.2 m shows as "1200".
  profile.ProjectDn = "0.3";
  struct Case {
    const char* name;
    TBalanceNode node;
    bool node_added;
    std::string system, type, size;
    bool segment_added;
    std::string segmentSystem, segmentSize;
  };
  // The default chainage of 10 gives the node a segment; the last case passes 0 to take it away.
  auto node = [](std::string stat, std::string typ, std::string rodz, std::string dn, double dw, std::string ostat,
                 std::string odn, double mb = 10) {
    TBalanceNode n;
    n.Mb = mb;
    n.Obiekt = 1;
    n.Stat = std::move(stat);
    n.Typ = std::move(typ);
    n.Rodz = std::move(rodz);
    n.Dn = std::move(dn);
    n.Dw = dw;
    n.SegmentStat = std::move(ostat);
    n.SegmentDn = std::move(odn);
    return n;
  };
  // The status "Typowy" turns into the system "--", for nodes and segments alike, while other
  // texts such as "BS" pass through and an empty status stays empty. A node with nothing described
  // still counts, because the project's type fills in for it.
  const Case cases[] = {
      {"typical well", node("Typowy", "Komora", "bet.", "1000", 0, "Typowy", "200"), true, "--", "Komora", "1000", true,
       "--", "200"},
      {"no type: the project's; no size: the outside diameter in mm",
       node("BS", "", "", "", 1.2, "", "", 10), true, "BS", "Studnia", "1200", true, "", "0.3"},
      {"nothing described", node("", "", "", "", 0, "", "160"), true, "", "Studnia", "0", true, "", "160"},
      {"a segment of no chainage is none", node("", "X", "", "", 0, "", "160", 0), true, "", "X", "0", false, "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // One item serves both calls, so the node's results have to be checked before the segment call
    // writes over them.
    TBalanceItem item;
    EXPECT_EQ(statements::BalanceNodeItem(c.node, profile, item), c.node_added);
    EXPECT_EQ(item.System, c.system);
    EXPECT_EQ(item.Type, c.type);
    EXPECT_EQ(item.Size, c.size);
    EXPECT_EQ(statements::BalanceSegmentItem(c.node, profile, item), c.segment_added);
    // When no segment is reported the item is not looked at, as it may still hold the node's
    // texts.
    if (c.segment_added) {
      EXPECT_EQ(item.System, c.segmentSystem);
      EXPECT_EQ(item.Size, c.segmentSize);
    }
  }
  // Without the project's type a node of no type, kind or size is not counted.
  profile.ProjectTyp.clear();
  TBalanceItem item;
  EXPECT_FALSE(statements::BalanceNodeItem(node("", "", "", "", 0, "", ""), profile, item));
  // The size falls back to the profile's, the project's, then "0".
  TBalanceNode bare = node("", "", "", "", 0, "", "");
  // The project's size still holds "0.3", so getting "250" proves that the profile's size comes
  // first.
  profile.ProfileDn = "250";
  ASSERT_TRUE(statements::BalanceSegmentItem(bare, profile, item));
  EXPECT_EQ(item.Size, "250");
  profile.ProfileDn.clear();
  profile.ProjectDn.clear();
  // The item still holds "250" from the call before, so "0" also shows that the size is really
  // written.
  ASSERT_TRUE(statements::BalanceSegmentItem(bare, profile, item));
  EXPECT_EQ(item.Size, "0");
}

// The profile has no nodes, so the rows come from its objects alone. Of nine objects, three add
// nothing, and the cable adds two rows, one for itself and one for its casing.
TEST(MaterialBalanceRule, ObjectsOfTheProfile) {
  TBalanceProfile p;
  TBalanceObject fitting = Object("arm", 3, "Zasuwa", 0.15);
  fitting.Rodz = "kołnierz.";
  // No type, no kind and a zero size: nothing to name in a row, so this fitting is left out.
  TBalanceObject bareFitting = Object("arm", 4, "", 0);
  TBalanceObject pipe = Object("elem", 5, "Rura ochronna", 0.4);
  pipe.DerivedType = "RURA";
  pipe.Mat = "stal";
  // For an element, this field gives the length of the pipe, the material becomes the row's system
  // and Text1 its description.
  pipe.RC4 = 6;
  pipe.Text1 = "pod drogą";
  // The copy keeps the size of 0.4 m and the description, which is why the drain's row also shows
  // "400" and "pod drogą".
  TBalanceObject drain = pipe;
  drain.DerivedType = "SACZEK";
  drain.Typ = "Sączek";
  drain.Mat = "PVC";
  drain.RC4 = 2;
  // Apart from its derived type this equals the pipe, so if it were counted by mistake it would
  // join the pipe's row and turn it into 2 pieces and 12.00 m.
  TBalanceObject block = pipe;
  block.DerivedType = "BLOK";
  TBalanceObject cable = Object("uzbr", 7, "Kabel", 0.1);
  cable.Stat = "istn.";
  cable.Rodz = "energ.";
  // The cable runs in a casing pipe: the object's second block.
  cable.ODerivedType = "RURA";
  cable.OTyp = "Rura osł.";
  cable.OMat = "PE";
  cable.ODn = 0.16;
  cable.ORC4 = 4;
  cable.OText1 = "osłona";
  TBalanceObject road = Object("uzbr", 9, "Droga", 7.4);
  // This mark makes the size a whole number of metres instead of millimetres: 7.4 gives "7", where
  // the cable's 0.1 gives "100". The terrain below works the same way, and its 2.5 gives "2"
  // because halves go to the even number.
  road.OID = "droga";
  TBalanceObject ground = Object("uzbr", 9, "Teren", 2.5);
  ground.OID = "teren";
  // An object of this row kind belongs to none of the balance's groups and leaves no row.
  TBalanceObject layer = Object("warstwa", 2, "Glina", 1);
  // The fittings stand first here but the utilities come first in the result: the order of rows
  // follows the balance's own passes over the objects, not this list.
  p.Objects = {fitting, bareFitting, pipe, drain, block, cable, road, ground, layer};
  TBalance balance;
  balance.AddProfile(p, TBalancePart::Whole);
  // The utilities, the fittings, then the protective pipes: first the elements', then the casings.
  const std::vector<Row> expected = {
      {4, "istn.", "Kabel", "energ.", "100", "", 1, "0.00"},
      {4, "", "Droga", "", "7", "", 1, "0.00"},
      {4, "", "Teren", "", "2", "", 1, "0.00"},
      {1, "", "Zasuwa", "kołnierz.", "150", "", 1, "0.00"},
      {3, "stal", "Rura ochronna", "", "400", "pod drogą", 1, "6.00"},
      {3, "PVC", "Sączek", "", "400", "pod drogą", 1, "2.00"},
      {3, "PE", "Rura osł.", "", "160", "osłona", 1, "4.00"},
  };
  EXPECT_EQ(Rows(balance.Rows()), expected);
}

// Rounding every profile's totals again and again loses what each rounding dropped; the totals
// are rounded once, over all profiles.
TEST(MaterialBalanceRule, SegmentTotalsAreRoundedOnce) {
  // Lengths are chosen so that early rounding shows. With a 1 m step, 10.4 + 10.4 = 20.8 gives
  // 21.00, while rounding each length first would give 20.00. With 0.5 m, 20.7 gives 20.50 instead
  // of 21.00, and with 0.05 m, 0.999 gives 1.00 instead of 1.05.
  struct Case {
    const char* name;
    int step;
    // Matters for step 0, where it picks the rounding: the same 2.76 m becomes 2.80 at a scale of
    // 0.1 and 3.00 at a scale of 1.
    double scale;
    std::vector<double> lengths;
    std::string total;
  };
  const Case cases[] = {
      {"1 m: 10.4 + 10.4", 6, 1, {10.4, 10.4}, "21.00"},
      {"0.5 m", 5, 1, {10.3, 10.3, 0.1}, "20.50"},
      {"scale step 0.1 m below 0.5 m/mm", 0, 0.1, {1.38, 1.38}, "2.80"},
      {"scale step 0.5 m from 0.5 m/mm", 0, 1, {1.38, 1.38}, "3.00"},
      {"0.05 m", 1, 1, {0.333, 0.333, 0.333}, "1.00"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TBalance balance;
    // All share one size and description, so they meet in a single row that holds the unrounded
    // sum.
    for (double l : c.lengths) balance.Add({S::Segment, "--", "", "", "200", "", l});
    // 1.26 is not a multiple of any step used here, so rounding this row by mistake would show in
    // each case.
    balance.Add({S::ProtectivePipe, "", "Rura", "", "400", "", 1.26});
    balance.Add({S::Segment, "--", "", "", "160", "", 0});
    // Called once, after the last item is in; lengths added later would join a total that is
    // already rounded.
    balance.RoundSegmentLengths(c.step, c.scale);
    // Stops the case before the rows are indexed, should the grouping give fewer of them.
    ASSERT_EQ(balance.Rows().size(), 3u);
    EXPECT_EQ(LengthText(balance.Rows()[0]), c.total);
    EXPECT_EQ(LengthText(balance.Rows()[1]), "1.26");  // protective pipes are not rounded
    EXPECT_EQ(LengthText(balance.Rows()[2]), "");      // an empty total stays empty
  }
}

}  // namespace
