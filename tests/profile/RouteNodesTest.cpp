// The node loop of a profile: the node values and their two zeroing exceptions, the level-marker
// codes, the comparison-level change marks, the reference lines, and the names, coordinates and
// table values at the nodes. The rules are tested as functions; the loop through the recorder.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "../data/CommaLocale.h"
#include "ProfileFixture.h"
#include "cad/DrawingOutput.h"
#include "data/NumberText.h"
#include "profile/NodeTableValues.h"
#include "profile/RouteNodes.h"
#include "profile/SheetConversions.h"

namespace profiletest {
namespace {

using cad::rec::Line3D;
using cad::rec::Polyline;
using cad::rec::Text;

// ---------------------------------------------------------------- rules

TEST(RouteNodeRules, LevelMarkerCodes) {
  // letterA and rowA are the results expected from code a, letterB and rowB those from code b. An
  // empty letter means that none is to be found, and a row of -1 means that the row keeps its
  // starting value: "P5" gives the letter P but leaves the row at -1.
  struct Case {
    const char* a;
    const char* b;
    const char* letterA;
    double rowA;
    const char* letterB;
    double rowB;
  } cases[] = {
      {"", "", "", -1, "", -1},
      {"STROP", "", "", -1, "", -1},      // no letter: "P" of "STROP" does not count
      {"strop", "", "", -1, "", -1},
      {"P5", "", "P", -1, "", -1},        // the letter first: the row stays
      {"xL5", "", "L", 5, "", -1},
      {"3P", "", "P", 0, "", -1},         // nothing after the letter reads as 0
      {"1l27x", "", "l", 27, "", -1},     // three characters at most, the case as written
      {"L2P7", "", "P", 7, "", -1},       // the later find overwrites the earlier
      {"aL12", "p", "L", 12, "p", -1},
      {"", "zP4", "", -1, "P", 4},
      {"xL..", "", "L", 0, "", -1},       // no number after the letter, as nothing: 0, not an error
      {"xL1-2", "", "L", 0, "", -1},      // nor another number
  };
  for (const Case& c : cases) {
    // "?" is a sentinel: where no letter is expected it must survive the call, so the parser may
    // not even clear a letter it did not find. Where one is expected the string starts empty.
    std::string letterA = "?", letterB = "?";
    if (c.letterA[0]) letterA.clear();
    if (c.letterB[0]) letterB.clear();
    double rowA = -1, rowB = -1;
    // The out-arguments do not run in pairs: the row of b comes before the row of a. Both are
    // doubles, so exchanging them would still compile; "aL12" with "p" tells them apart, because
    // rowA must become 12 while rowB stays -1.
    profile::ParseLevelMarkerCodes(c.a, c.b, letterA, rowB, rowA, letterB);
    SCOPED_TRACE(std::string(c.a) + " / " + c.b);
    EXPECT_EQ(letterA, c.letterA[0] ? c.letterA : "?");
    EXPECT_EQ(letterB, c.letterB[0] ? c.letterB : "?");
    EXPECT_EQ(rowA, c.rowA);
    EXPECT_EQ(rowB, c.rowB);
  }
}

// A node in the middle of a profile drawn at 1:1000 / 1:100 from x 50, datum 100 at y 100.
profile::TNodeContext Context(int direction = 1) {
  // At these scales one sheet mm is 1 m along the route and 0.1 m in height. Chainage 40 falls at
  // x 50 + 40 = 90 in direction 1 and at 50 + (100 - 40) = 110 in direction -1; level 101 falls at
  // y 100 + 1 / 0.1 = 110. InvertFactor 0 means that the levels given are inverts.
  profile::TNodeContext c;
  c.StartMb = 0;
  c.EndMb = 100;
  c.SheetStartX = 50;
  c.Direction = direction;
  c.HorzScale = 1;
  c.VertScale = 0.1;
  c.InvertFactor = 0;
  c.Datum = 100;
  c.RefLineY = 100;
  return c;
}
// The base row that the tests below change one field at a time. InDim[3] of 0.2 is less than
// InSize of 0.3, and the expected InDim4 is then 0.3; NextDim[3] of 0.45 exceeds D0 of 0.4 and
// comes through as OutDim4 unchanged. PZ 0 marks the first node and PZ equal to LastPZ the last
// one.
profile::TNodeRow MiddleRow() {
  profile::TNodeRow r;
  r.PZ = 4000;
  r.Obiekt = 2;
  r.Mb = 40;
  r.LastPZ = 10000;
  r.RN4 = 98;
  r.RN3 = 0.01;
  r.ORN3 = 0.02;
  r.Size = 1.2;
  r.Size2 = 1.5;
  r.InSize = 0.3;
  r.InDim[3] = 0.2;
  r.D0 = 0.4;
  r.HasNext = true;
  r.NextRN1 = 0.5;
  r.NextDim[0] = 1;
  r.NextDim[3] = 0.45;
  return r;
}

TEST(RouteNodeRules, NodeValuesAndTheirZeroingExceptions) {
  // The wall levels are RN4 moved by half the node's size times the slope on that side: 98 - 1.2 *
  // 0.01 / 2 = 97.994 for the incoming side and 98 + 1.2 * 0.02 / 2 = 98.012 for the outgoing one.
  // A plain 98 in the table means that the slope must not be applied.
  struct Case {
    const char* name;
    void (*change)(profile::TNodeRow&);
    double inSize, inDim4, outSize, outDim1, outDim4, inWall, outWall;
  } cases[] = {
      {"middle node", [](profile::TNodeRow&) {}, 0.3, 0.3, 0.4, 1, 0.45, 98 - 1.2 * 0.01 / 2, 98 + 1.2 * 0.02 / 2},
      {"first node of an unconnected profile without incoming size",
       [](profile::TNodeRow& r) {
         r.PZ = 0;
         r.InSize = 0;
         r.InDim[0] = 0.7;
         r.InDim[3] = 0.6;
       },
       0, 0, 0.4, 1, 0.45, 98, 98 + 1.2 * 0.02 / 2},
      {"first node of a connected profile keeps its incoming dimensions",
       [](profile::TNodeRow& r) {
         r.PZ = 0;
         r.InSize = 0;
         r.InDim[3] = 0.6;
         r.Connected = true;
       },
       0, 0.6, 0.4, 1, 0.45, 98, 98 + 1.2 * 0.02 / 2},
      {"last node of the route",
       [](profile::TNodeRow& r) {
         r.PZ = r.LastPZ;
         r.HasNext = false;
       },
       0.3, 0.3, 0, 0, 0, 98 - 1.2 * 0.01 / 2, 98 + 1.2 * 0.02 / 2},
      {"B node: the walls at the levels",
       [](profile::TNodeRow& r) { r.Dn = "b1"; }, 0.3, 0.3, 0.4, 1, 0.45, 98, 98},
      {"no outgoing size text: the level is RN4 and the size 0",
       [](profile::TNodeRow& r) { r.D0.reset(); }, 0.3, 0.3, 0, 1, 0.45, 98 - 1.2 * 0.01 / 2, 98 + 1.2 * 0.02 / 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Built anew for each case, so that one case's change cannot leak into the next.
    profile::TNodeRow r = MiddleRow();
    c.change(r);
    const profile::TNodeValues v = profile::ComputeNodeValues(r, Context());
    EXPECT_DOUBLE_EQ(v.InSize, c.inSize);
    EXPECT_DOUBLE_EQ(v.InDim4, c.inDim4);
    EXPECT_DOUBLE_EQ(v.OutSize, c.outSize);
    EXPECT_DOUBLE_EQ(v.OutDim1, c.outDim1);
    EXPECT_DOUBLE_EQ(v.OutDim4, c.outDim4);
    EXPECT_DOUBLE_EQ(v.InWallLevel, c.inWall);
    EXPECT_DOUBLE_EQ(v.OutWallLevel, c.outWall);
  }
}

// The sheet positions, pipe levels and allowances of one node, first in direction 1 and then from
// the other end with two switches set. The same row serves both calls, so the differences come
// from the context alone.
TEST(RouteNodeRules, NodeValuesOnTheSheet) {
  profile::TNodeRow r = MiddleRow();
  r.RC1Level = 101;
  r.RC2Level = 97.5;
  r.RTp = 100.5;
  r.RW0 = 97.9;
  // Both allowances are in sheet mm and are brought to metres by the vertical scale: 2 * 0.1 + 1 *
  // 0.1 = 0.3 m, the BaseAllowance expected below.
  r.BaseFloor = 2;  // sheet mm: 0.2 m
  r.Foundation = 1;
  profile::TNodeContext c = Context();
  // With 0.5 a level is the pipe's axis, so the invert lies half a size lower: 98 - 0.3 / 2 =
  // 97.85 for the incoming pipe and 97.9 - 0.4 / 2 = 97.7 for the outgoing one. The incoming wall
  // level drops by the same 0.15.
  c.InvertFactor = 0.5;  // axis levels
  profile::TNodeValues v = profile::ComputeNodeValues(r, c);
  EXPECT_DOUBLE_EQ(v.NodeX, 90);
  EXPECT_DOUBLE_EQ(v.UpperY, 110);
  EXPECT_DOUBLE_EQ(v.TerrainY, 105);
  EXPECT_DOUBLE_EQ(v.OutLevel, 97.9);
  EXPECT_DOUBLE_EQ(v.InInvert, 98 - 0.15);
  EXPECT_DOUBLE_EQ(v.InAxis, 98);
  EXPECT_DOUBLE_EQ(v.InCrown, 98.15);
  EXPECT_DOUBLE_EQ(v.OutInvert, 97.9 - 0.2);
  EXPECT_DOUBLE_EQ(v.InWallLevel, 98 - 1.2 * 0.01 / 2 - 0.15);
  EXPECT_NEAR(v.BaseAllowance, 0.3, 1e-12);
  EXPECT_DOUBLE_EQ(v.WidthMm, 1.2);
  EXPECT_DOUBLE_EQ(v.NextDrop, 0.5);
  EXPECT_DOUBLE_EQ(v.NextDropMm, 5);

  // From the end the chainage counts backwards, 100 - 40 = 60. NoFoundations must zero the
  // allowance although the row still holds both of its parts. DepthLabels makes the labels
  // relative to the terrain at 100.5: the terrain itself reads 0 and the upper level 101 reads
  // 0.5.
  c.Direction = -1;
  c.NoFoundations = true;
  c.DepthLabels = true;
  v = profile::ComputeNodeValues(r, c);
  EXPECT_DOUBLE_EQ(v.NodeX, 110);
  EXPECT_DOUBLE_EQ(v.RelChainage, 60);
  EXPECT_EQ(v.BaseAllowance, 0);
  EXPECT_EQ(v.LabelTerrain, 0);
  EXPECT_DOUBLE_EQ(v.LabelUpper, 0.5);

  // The first node of a branch with a status is as wide as its second size.
  r.Obiekt = 0;
  r.Profil = 3;
  r.Stat = "Pref.";
  // The status alone decides here: the second check clears Stat and leaves Obiekt and Profil as
  // they are, and the width returns from Size2 to Size.
  EXPECT_DOUBLE_EQ(profile::ComputeNodeValues(r, Context()).WidthMm, 1.5);
  r.Stat.clear();
  EXPECT_DOUBLE_EQ(profile::ComputeNodeValues(r, Context()).WidthMm, 1.2);
}

TEST(RouteNodeRules, NameMarksAndSwitches) {
  // NameMark is the first character of the trimmed name. The marks "|", "^" and "." are taken off
  // the name, while an ordinary letter stays in it: " W12 " keeps the name W12 and has the mark W.
  // The Polish row checks that a character of more than one byte is taken whole and that upper
  // case works beyond ASCII.
  struct Case {
    const char* pkt;
    const char* dw;
    const char* dn;
    const char* name;
    const char* mark;
    const char* tableSwitch;
    const char* sizeLetter;
  } cases[] = {
      {" W12 ", "nie", "m1", "W12", "W", "NIE", "M"},
      {"|W12", "", "", "W12", "|", "", ""},
      {"^W12", "Tak", "b", "W12", "^", "TAK", "B"},
      {".Wx", "", "", "Wx", ".", "", ""},
      {"Łąka", "", "ż", "Łąka", "Ł", "", "Ż"},
  };
  for (const Case& c : cases) {
    profile::TNodeRow r = MiddleRow();
    r.Pkt = c.pkt;
    r.Dw = c.dw;
    r.Dn = c.dn;
    const profile::TNodeValues v = profile::ComputeNodeValues(r, Context());
    EXPECT_EQ(v.Name, c.name) << c.pkt;
    EXPECT_EQ(v.NameMark, c.mark) << c.pkt;
    EXPECT_EQ(v.TableSwitch, c.tableSwitch) << c.pkt;
    EXPECT_EQ(v.SizeLetter, c.sizeLetter) << c.pkt;
  }
}

TEST(RouteNodeRules, DatumChangeMarks) {
  // Marks to the right of the node stand 5 mm off it and 1 mm above steppedY; marks to the left
  // stand 5 mm off and 1 mm above terrainY. So +2 m at x 90 gives (95, 101), and -2 m with the
  // terrain at 120 gives (85, 121). Justification 0 goes with the right side and 2 with the left.
  // A y that would fall below 20 is held at 20: 10 + 1 becomes 20.
  struct Case {
    const char* name;
    int32_t level, last, direction;
    double nodeX, terrainY, steppedY;
    bool onRefLine;
    bool draw;
    const char* text;
    double x, y;
    int justification;
  } cases[] = {
      {"no change", 100, 100, 1, 90, 80, 100, false, false, "", 0, 0, 0},
      {"+2 m from the start: right of the node", 102, 100, 1, 90, 80, 100, false, true, "102.00", 95, 101, 0},
      {"+2 m from the end: left of the node, the old level", 102, 100, -1, 110, 80, 100, false, true, "100.00", 105,
       81, 2},
      {"-2 m from the start: left", 98, 100, 1, 90, 120, 100, false, true, "98.00", 85, 121, 2},
      {"at the profile's start: left", 102, 100, 1, 50, 80, 100, false, true, "102.00", 45, 81, 2},
      {"below y 20", 102, 100, 1, 90, 5, 10, false, true, "102.00", 95, 20, 0},
      {"on the reference line", 102, 100, 1, 90, 80, 100, true, true, "102.00", 91, 101, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const profile::TDatumChangeMark m =
        profile::DatumChangeMark(c.level, c.last, c.direction, c.nodeX, 50, c.terrainY, c.steppedY, c.onRefLine);
    EXPECT_EQ(m.Draw, c.draw);
    // Without a mark the remaining fields carry no meaning, so they are not compared.
    if (!c.draw) continue;
    EXPECT_EQ(m.Level, c.text);
    EXPECT_EQ(m.OnRefLine, c.onRefLine);
    EXPECT_DOUBLE_EQ(m.X, c.x);
    EXPECT_DOUBLE_EQ(m.Y, c.y);
    EXPECT_EQ(m.Justification, c.justification);
  }
}

TEST(RouteNodeRules, TableCellsShareTheirPlaces) {
  // The places are left, its second, right, its second. In the fourth row the left second repeats
  // the left value and is cleared, and the right second, 3.00, then moves into the free place. The
  // clearing has to come before the move for this result.
  struct Case {
    profile::TNodeTableCell in, out;
  } cases[] = {
      {{"1.00", "", "2.00", ""}, {"1.00", "", "2.00", ""}},
      {{"1.00", "", "1.00", ""}, {"1.00", "", "", ""}},          // equal: one value
      {{"", "", "2.00", ""}, {"2.00", "", "", ""}},              // the right value moves left
      {{"1.00", "1.00", "2.00", "3.00"}, {"1.00", "3.00", "2.00", ""}},  // a second equal to its first cleared
      {{"1.00", "1.50", "2.00", "1.50"}, {"1.00", "1.50", "2.00", ""}},
  };
  for (const Case& c : cases) {
    const profile::TNodeTableCell m = profile::MergeNodeTableCell(c.in);
    EXPECT_EQ(m.Left, c.out.Left);
    EXPECT_EQ(m.LeftSecond, c.out.LeftSecond);
    EXPECT_EQ(m.Right, c.out.Right);
    EXPECT_EQ(m.RightSecond, c.out.RightSecond);
  }
}

// With InvertFactor 0 the axis is 98 + 0.3 / 2 = 98.15, and the outer wall reaches 0.18 to either
// side of it. Row 8 is the cover above the outer top, 100 - 98.33 = 1.67, and its second value
// uses the other terrain, 99 - 98.33 = 0.67. Row 12 is measured to the invert, 100 - 98 = 2.
TEST(RouteNodeRules, TableSideValues) {
  // Invert levels: pipe 0.3 with outer 0.36 at 98, bedding 0.1, terrain 100 / 99.
  const profile::TNodeTableSide s = profile::NodeTableSideValues(0.3, 0.36, 98, 0.1, 0, 1, 100, 99);
  EXPECT_DOUBLE_EQ(*s.Row[3], 98.15 + 0.18);
  EXPECT_DOUBLE_EQ(*s.Row[4], 98.3);
  EXPECT_DOUBLE_EQ(*s.Row[5], 98.15);
  EXPECT_DOUBLE_EQ(*s.Row[6], 98);
  EXPECT_DOUBLE_EQ(*s.Row[7], 98.15 - 0.18 - 0.1);
  EXPECT_DOUBLE_EQ(*s.Row[8], 100 - 98.15 - 0.18);
  EXPECT_DOUBLE_EQ(*s.Second[8], 99 - 98.15 - 0.18);
  EXPECT_DOUBLE_EQ(*s.Row[12], 2);
  EXPECT_DOUBLE_EQ(*s.Row[14], 99 - s.TrenchBottom);
  // Rows can be empty; these two have no value for this input, so a caller must test a row before
  // reading it.
  EXPECT_FALSE(s.Row[9] || s.Row[13]);
}

// One step is 1.2 * 2.5 = 3 mm, so five close names stand at 10, 7, 4, 10 and 7.
TEST(RouteNodeRules, NamesStepDownTwiceThenStartAgain) {
  const double y0 = 10, h13 = 2.5;
  double y = y0;
  std::vector<double> ys;
  for (int i = 0; i < 5; ++i) {
    // The first argument tells whether the name is close to the previous one. It is false for the
    // first name, which therefore starts at y0. The caller keeps the current y and passes it back,
    // since the function returns just the decision.
    y = profile::NameStepsDown(i > 0, y0, y, h13) ? y - 1.2 * h13 : y0;
    ys.push_back(y);
  }
  const std::vector<double> expected{y0, y0 - 1.2 * h13, y0 - 2.4 * h13, y0, y0 - 1.2 * h13};
  ASSERT_EQ(ys.size(), expected.size());
  for (size_t i = 0; i < ys.size(); ++i) EXPECT_NEAR(ys[i], expected[i], 1e-9) << i;
  // A name that is not close goes back to y0 even when the one before it had stepped down.
  EXPECT_EQ(profile::NameStepsDown(false, y0, y0 - 1.2 * h13, h13), false);
}

// ---------------------------------------------------------------- the loop

// A straight route of four nodes at chainages 0, 10, 20, 100 drawn from x = 50 at 1:1000 / 1:100,
// the comparison level 100 at y 100, terrain 100 and pipe levels 98; the table rows 5 mm apart
// below the reference line.
class RouteNodesTest : public ProfileFixture {
 protected:
  static constexpr double kH13 = 2.5, kW13 = 1, kH2 = 2;

  // Sets up project 1 with one profile over the given nodes. Tests change options, table rows and
  // drawing state after this call, because it resets the option words and switches on table rows 0
  // to 28.
  void Build(std::vector<computetest::RouteFixture::Node> nodes, const computetest::Values& project = {}) {
    AddProject(1, project);
    AddProfile(1, 1, 0, 0);
    // The common levels go in front of the node's own values, so that a test which gives N18, N17
    // or N22 itself overrides them.
    for (auto& n : nodes) n.extra.insert(n.extra.begin(), {{"N18", 100.0}, {"N17", 100.0}, {"N22", 98.0}});
    AddRouteAt(1, 1, 0, 0, nodes);
    Select(1);
    DP().LocateProfile(1, 0, 0);
    PlaceProfile(0, nodes.back().x);
    State().FrameBottomY = 20;
    auto& cfg = Config();
    cfg.FrameValues[1] = 150;
    cfg.FrameValues[2] = 5;
    cfg.TextStyles[13].Height = kH13;
    cfg.TextStyles[13].WidthFactor = kW13;
    cfg.TextStyles[2].Height = kH2;
    for (int g : {1, 12, 13, 16}) cfg.OptionWords[g] = 0;
    cfg.OptionFloats[12] = 0;
    for (int r = 0; r <= 28; ++r) {
      cfg.TableRows[r].On = 1;
      // Row r has its bottom at 100 - 5 * r, so row 27 lies at -35, and the names, written from 3
      // mm plus one text height lower, start at -40.5.
      sheet->RowBottom[size_t(r)] = 100 - 5.0 * r;
    }
    Record(1);
  }
  // Takes at most four names, since there are four chainages. With fewer names the route ends
  // earlier and X() no longer fits it in direction -1.
  std::vector<computetest::RouteFixture::Node> Straight(std::vector<std::string> names = {"A", "B", "C", "D"}) {
    const double xs[] = {0, 10, 20, 100};
    std::vector<computetest::RouteFixture::Node> out;
    for (size_t i = 0; i < names.size(); ++i) out.push_back({names[i], xs[i], 0});
    return out;
  }
  // Sheet x of a chainage on the 100 m route: chainage 10 is at 60 in direction 1 and at 140 in
  // direction -1.
  double X(double mb) { return State().Direction == 1 ? 50 + mb : 50 + (100 - mb); }

  // DrawNodes gets top by reference; the value it leaves there is kept in frameTop for the tests
  // to check.
  void Draw() {
    double top = 0;
    profile::DrawNodes(*sheet, 1, 0, 1, top);
    frameTop = top;
  }
  // The reference lines' x, in drawing order.
  std::vector<double> ReferenceLines() const {
    // A reference line is recognised as a polyline on layer 28, and its first vertex gives the x.
    std::vector<double> out;
    for (const auto& call : recorder.Calls())
      if (const auto* p = std::get_if<Polyline>(&call.Args); p && call.Layer == 28) out.push_back(p->Vertices[0].X);
    return out;
  }
  // Compares the whole text and keeps the drawing order, which the name tests rely on to tell the
  // table's text from the balloon's.
  std::vector<Text> TextsNamed(const std::string& value) const {
    std::vector<Text> out;
    for (const Text& t : Recorded<Text>())
      if (t.Value == value) out.push_back(t);
    return out;
  }
  double frameTop = 0;
};

TEST_F(RouteNodesTest, ReferenceLinesLeaveOutUndescribedNodesWithoutTableValues) {
  auto nodes = Straight();
  // The two spellings differ on purpose of the check: the switch must work in either case, so D
  // keeps its line because of its place at the end and not because "nie" went unrecognised.
  nodes[1].extra = {{"N35", std::string("NIE")}};
  nodes[3].extra = {{"N35", std::string("nie")}};
  Build(nodes);
  Draw();
  // B is in the middle; D is the profile's last node and keeps its line.
  EXPECT_EQ(ReferenceLines(), (std::vector<double>{X(0), X(20), X(100)}));
  for (const auto& call : recorder.Calls())
    if (const auto* p = std::get_if<Polyline>(&call.Args); p && call.Layer == 28) {
      ASSERT_EQ(p->Vertices.size(), 2u);
      EXPECT_EQ(p->Vertices[0].Y, 100);
      // The first and last at the terrain, the others halfway between the pipe levels.
      EXPECT_DOUBLE_EQ(p->Vertices[1].Y, profile::LevelToSheetY(*sheet, p->Vertices[0].X == X(20) ? 98 : 100));
    }
  EXPECT_TRUE(TextsNamed("B").empty()) << "no table values, no name";
  EXPECT_EQ(TextsNamed("C").size(), 1u);
}

TEST_F(RouteNodesTest, RowsOutsideTheDrawnRangeDrawNothing) {
  auto nodes = Straight();
  // A comparison-level change at D, outside the range: no mark either.
  for (size_t i = 0; i < 3; ++i) nodes[i].extra = {{"N42", int64_t(100)}};
  nodes[3].extra = {{"N42", int64_t(104)}};
  Build(nodes);
  State().DatumVaries = true;
  State().StartFound = State().EndFound = true;
  // As in MiddleRow, PZ is a hundred times the chainage: B has 1000, C 2000 and D 10000. C sits
  // exactly on EndPZ, so the upper bound is inclusive.
  State().StartPZ = 1500;
  State().EndPZ = 2000;
  Draw();
  EXPECT_EQ(ReferenceLines(), (std::vector<double>{X(20)}));
  for (const char* name : {"A", "B", "D"}) EXPECT_TRUE(TextsNamed(name).empty()) << name;
  EXPECT_TRUE(TextsNamed("Zmiana poziomu porównawczego").empty());
  // D's 104 must not be taken over either, as a skipped row may not change the level that later
  // drawing compares with.
  EXPECT_EQ(sheet->LastComparisonLevel, 100);
}

TEST_F(RouteNodesTest, ComparisonLevelChangeMarkFromEitherEnd) {
  struct Case {
    int direction;
    double x;
    int justification;
    const char* level;
  } cases[] = {{1, 50 + 10 + 5, 0, "102.00"}, {-1, 50 + 90 - 5, 2, "100.00"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.direction);
    // The fixture is torn down and set up by hand because Build adds the same project and profile
    // again for the second direction.
    TearDown();
    SetUp();
    auto nodes = Straight();
    nodes[0].extra = {{"N42", int64_t(100)}};
    for (size_t i = 1; i < nodes.size(); ++i) nodes[i].extra = {{"N42", int64_t(102)}};
    Build(nodes, {{"N17", int64_t(1)}});
    State().Direction = c.direction;
    State().DatumVaries = true;
    Draw();
    const auto head = TextsNamed("Zmiana poziomu porównawczego");
    // One heading, at B: C and D have the same level as the node before them and add no mark. The
    // captions below it follow at intervals of two text heights, 5 mm.
    ASSERT_EQ(head.size(), 1u);
    EXPECT_DOUBLE_EQ(head[0].X, c.x);
    EXPECT_EQ(head[0].Justification, c.justification);
    EXPECT_EQ(head[0].Style, 13);
    const double y =
        c.direction == 1 ? profile::LevelToSheetY(*sheet, 102) + 1 : profile::LevelToSheetY(*sheet, 100) + 1;
    EXPECT_DOUBLE_EQ(head[0].Y, y);
    const auto next = TextsNamed(std::string("Nowy poziom : ") + c.level + " m n.p.m.");
    ASSERT_EQ(next.size(), 1u);
    EXPECT_DOUBLE_EQ(next[0].Y, y - 2 * kH13);
    const auto english = TextsNamed(std::string("New level : ") + c.level);
    ASSERT_EQ(english.size(), 1u);
    EXPECT_DOUBLE_EQ(english[0].Y, y - 4 * kH13);
  }
}

TEST_F(RouteNodesTest, ComparisonLevelChangeOnTheReferenceLine) {
  auto nodes = Straight();
  nodes[0].extra = {{"N42", int64_t(100)}};
  for (size_t i = 1; i < nodes.size(); ++i) nodes[i].extra = {{"N42", int64_t(102)}};
  Build(nodes);
  // This bit puts the change on the reference line: a single text 1 mm right of the node replaces
  // the heading and its captions. It is set after Build, which clears the word.
  Config().OptionWords[1] = 0x800;
  State().DatumVaries = true;
  Draw();
  EXPECT_TRUE(TextsNamed("Zmiana poziomu porównawczego").empty());
  const auto t = TextsNamed("102.00 m n.p.m.");
  ASSERT_EQ(t.size(), 1u);
  EXPECT_DOUBLE_EQ(t[0].X, X(10) + 1);
  EXPECT_DOUBLE_EQ(t[0].Y, 101);
}

TEST_F(RouteNodesTest, NameMarksInTheTableAndAboveTheProfile) {
  Build(Straight({"|W12", "^B", ".A", ".Wx"}));
  Config().OptionWords[12] = 0x800;  // coordinates; names above the profile off
  Draw();
  const double nameY0 = sheet->RowBottom[27] - 3 - kH13;
  const auto vertical = TextsNamed("W12");
  ASSERT_EQ(vertical.size(), 1u);
  EXPECT_EQ(vertical[0].Angle, 90);
  EXPECT_EQ(vertical[0].Justification, 2);
  // The turned name is right-justified, so its anchor is moved up by one text height, from -40.5
  // to -38.
  EXPECT_DOUBLE_EQ(vertical[0].Y, nameY0 + kH13);

  // "^B": in the table and in a balloon, even with the names above off.
  const auto b = TextsNamed("B");
  ASSERT_EQ(b.size(), 2u);
  EXPECT_DOUBLE_EQ(b[0].Y, nameY0);
  const double balloonBase = 160 - 2;  // the frame's inner top less 2 (OptionFloats 12 = 0)
  EXPECT_DOUBLE_EQ(b[1].Y, balloonBase);
  // The balloon is what raises the top reported by DrawNodes.
  EXPECT_DOUBLE_EQ(frameTop, balloonBase);

  EXPECT_TRUE(TextsNamed("A").empty());
  EXPECT_TRUE(TextsNamed("Wx").empty()) << "a \".\" name is never written";
}

TEST_F(RouteNodesTest, CoordinatesOfMarkedNodesAndExchangedAxes) {
  Build(Straight({"W1", "^B", ".A", ".Wx"}));
  Config().OptionWords[12] = 0x800;
  Config().TableRows[24].On = 0;
  Config().TableRows[25].On = 0;
  sheet->Options.GeoXY = true;
  Draw();
  std::vector<std::string> xs;
  for (const Text& t : Recorded<Text>())
    if (t.Value.rfind("X=", 0) == 0) xs.push_back(t.Value);
  // Y of every node is 0: with CBGeoXY the "X=" text shows it.
  EXPECT_EQ(xs, (std::vector<std::string>{"X=0.00", "X=0.00", "X=0.00"})) << "none for \".A\"";
  std::vector<std::string> ys;
  for (const Text& t : Recorded<Text>())
    if (t.Value.rfind("Y=", 0) == 0) ys.push_back(t.Value);
  // The chainages 0, 10 and 100 appear here, and 20 is missing because it belongs to ".A". The
  // last one shows that ".Wx" gets coordinates although its name is not written.
  EXPECT_EQ(ys, (std::vector<std::string>{"Y=0.00", "Y=10.00", "Y=100.00"}));
}

TEST_F(RouteNodesTest, ThreeCloseNamesStepDownAndTheFourthStartsAgain) {
  std::vector<computetest::RouteFixture::Node> nodes;
  // Neighbours are 1 mm apart on the sheet, closer than their texts allow, while Z at 100 m is
  // clear of them and starts at the top although N4 had stepped down.
  for (int i = 0; i < 5; ++i) nodes.push_back({"N" + std::to_string(i), double(i), 0});
  nodes.push_back({"Z", 100, 0});
  Build(nodes);
  Draw();
  const double nameY0 = sheet->RowBottom[27] - 3 - kH13;
  const double expected[] = {nameY0, nameY0 - 1.2 * kH13, nameY0 - 2.4 * kH13, nameY0, nameY0 - 1.2 * kH13};
  for (int i = 0; i < 5; ++i) {
    const auto t = TextsNamed("N" + std::to_string(i));
    ASSERT_EQ(t.size(), 1u) << i;
    EXPECT_NEAR(t[0].Y, expected[i], 1e-9) << i;
  }
  EXPECT_DOUBLE_EQ(TextsNamed("Z")[0].Y, nameY0);
}

// Project values the nodes read as integers (the network kind, the two-line captions switch) may
// be any number a file holds: one beyond the integers reads as the largest integer, never as an
// error that stops the profile, and draws as any other kind above the known ones.
TEST_F(RouteNodesTest, ProjectValuesBeyondTheIntegersDrawAsTheLargestInteger) {
  std::vector<std::string> drawn[2];
  for (int k = 0; k < 2; ++k) {
    if (k > 0) {
      TearDown();
      SetUp();
    }
    // 7 is an ordinary integer above the known kinds and serves as the reference: the huge value
    // must give the same texts in the same order.
    const double value = k == 0 ? 1e12 : 7;
    Build(Straight(), {{"N8", value}, {"N17", value}});
    EXPECT_NO_THROW(Draw()) << value;
    for (const Text& t : Recorded<Text>()) drawn[k].push_back(t.Value);
  }
  // Two empty lists would also be equal, so the comparison below needs this check first.
  EXPECT_FALSE(drawn[0].empty());
  EXPECT_EQ(drawn[0], drawn[1]);
}

// The table takes the levels rounded as their texts show them; on a desktop whose locale writes
// numbers with a decimal comma the texts are still read with their ".", not cut at it.
TEST_F(RouteNodesTest, TableLevelsKeepTheirDecimalsUnderACommaLocale) {
  auto nodes = Straight();
  for (auto& n : nodes) n.extra = {{"N18", 100.37}, {"N17", 100.37}, {"N22", 98.26}};
  Build(nodes);
  for (int r = 0; r <= 28; ++r) Config().TableRows[r].On = 0;
  // Three rows are enough: the terrain, the invert and the depth between them, 100.37 - 98.26 =
  // 2.11. Reading the texts cut at the point would give 100 - 98 = 2.00 instead.
  for (int r : {1, 6, 12}) Config().TableRows[r].On = 1;
  std::vector<std::string> values;
  {
    // The locale guard lives in this block, so the comparison after it runs with the guard gone.
    datatest::CommaLocale comma;
    if (!comma.Active()) GTEST_SKIP() << "no locale with a decimal comma available";
    Draw();
    for (const Text& t : Recorded<Text>())
      if (t.X == X(10) - 0.5 && t.Angle == 90) values.push_back(t.Value);
  }
  EXPECT_EQ(values, (std::vector<std::string>{"100.37", "98.26", "2.11"}));
}

TEST_F(RouteNodesTest, FirstNodeWithoutIncomingPipeShowsOnlyItsOwnLeftValues) {
  Build(Straight());
  for (int r = 0; r <= 28; ++r) Config().TableRows[r].On = 0;
  for (int r : {1, 3, 6, 27}) Config().TableRows[r].On = 1;
  Draw();
  // The node's texts on row 6 (dno sieci) at A: only the outgoing invert, moved to the left place.
  std::vector<Text> atA;
  for (const Text& t : Recorded<Text>())
    if (t.X == X(0) - 0.5 && t.Angle == 90) atA.push_back(t);
  std::vector<std::string> values;
  for (const Text& t : atA) values.push_back(t.Value);
  EXPECT_EQ(values, (std::vector<std::string>{"100.00", "98.00", "98.00", "0.00"}));
  // A node's left values stand at x - 0.5 and its right values at x + 0.5 plus one text height,
  // here 49.5 and 52.5. Nothing may be written at the second place.
  for (const Text& t : Recorded<Text>())
    EXPECT_FALSE(t.X == X(0) + 0.5 + kH2 && t.Angle == 90) << "no right value at the first node: " << t.Value;
}

}  // namespace
}  // namespace profiletest
