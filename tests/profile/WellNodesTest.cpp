// Wells, chambers and gullies at route nodes: the rules the family is sized by, the body chosen by
// the node's type and kind, the detail switch passed on to the sections, the order of the node's
// parts, the chamber marks and cascades, a node drawn from the profile's end against the mirrored
// node drawn from its start, and the level labels' sides from the side letters.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <variant>
#include <vector>

#include "ManholeFixture.h"
#include "cad/DrawingOutput.h"
#include "compute/Wells.h"
#include "data/AuxCursorSet.h"
#include "data/NumberText.h"
#include "data/Program.h"
#include "data/RowFields.h"
#include "platform/tables/Cursor.h"
#include "profile/AngleMarks.h"
#include "profile/ManholeSections.h"
#include "profile/ProfileSheet.h"
#include "profile/RouteNodes.h"
#include "profile/SheetConversions.h"
#include "profile/WellNodes.h"
#include "platform/ui/ShellServices.h"

namespace profiletest {
namespace {

using cad::rec::Line3D;
using cad::rec::Polyline;
using cad::rec::Text;

// Checks how a well, chamber or gully at a route node is drawn, from the small sizing rules up to
// whole nodes. The rule tests call plain functions with tables of values. The drawing tests build
// a node's values from a well description, derive its sheet heights, draw it into the recorder and
// compare either a string of call tokens or the recorded coordinates. Drawing clears the recorder,
// so results needed later are kept as strings or copies. Later tests cover the level labels and
// lay out a close-up sheet, which is also written to a DXF file and rendered.
TEST(WellNodeRules, CascadeKindFromTheNextDropEntry) {
  struct Case {
    const char *kind, *entry, *expected;
  };
  // An empty entry, or one with neither K nor W, leaves the kind as it is. K alone makes it
  // KASKADOWA, and W wins over K in either order, so WK and KW both give KASKADOWA-W.
  const Case cases[] = {
      {"SPADOWA", "", "SPADOWA"},
      {"SPADOWA", "K", "KASKADOWA"},
      {"", "W", "KASKADOWA-W"},
      {"", "WK", "KASKADOWA-W"},
      {"", "KW", "KASKADOWA-W"},
      {"POMP", "X", "POMP"},
  };
  for (const Case& c : cases) EXPECT_EQ(profile::CascadeKind(c.kind, c.entry), c.expected) << c.entry;
}

TEST(WellNodeRules, SizesOfChannelDrainsMetersAndCascadeBends) {
  struct Drain {
    double in;
    bool last;
    double size;
  };
  // The size is capped at 0.2 except at the last node: 0.5 stays 0.5 there and becomes 0.2
  // elsewhere, while 0.15 passes unchanged.
  for (const Drain& c : {Drain{0.5, true, 0.5}, Drain{0.5, false, 0.2}, Drain{0.15, false, 0.15},
                         Drain{0.2, false, 0.2}})
    EXPECT_DOUBLE_EQ(profile::ChannelDrainSize(c.in, c.last), c.size) << c.in << " " << c.last;

  struct Meter {
    double in, width, size;
  };
  // The smaller of the two values counts, but at least 0.1: 0.3 with a width of 0.2 gives 0.2, and
  // 0 with 0.05 gives 0.1.
  for (const Meter& c : {Meter{0.3, 12, 0.3}, Meter{0.3, 0.2, 0.2}, Meter{0.05, 12, 0.1}, Meter{0, 0.05, 0.1}})
    EXPECT_DOUBLE_EQ(profile::MeterSymbolSize(c.in, c.width), c.size) << c.in << " " << c.width;

  struct Bend {
    const char* rc2;
    bool inside;
    double k;
  };
  // Without a K the offset is fixed, 0.09 inside and 0.125 outside. With a K the number behind it
  // is added to 0.075, whatever stands before the K: pK1.5 gives 1.575.
  const Bend bends[] = {
      {"", true, 0.09},          {"", false, 0.125},       {"l2", false, 0.125},
      {"K0.3", true, 0.375},     {"pK1.5", false, 1.575},  {"K", true, 0.075},
      {"K0.123456789012", false, 0.12345678 + 0.075},  // at most ten characters are read
      {"K..", true, 0.075},  {"K0.1.2", false, 0.075},  // no number after "K": as nothing, not an error
  };
  // The tolerance must stay below about 9e-9, the gap between the ten characters 0.12345678 and
  // the full 0.123456789012; a wider one could not show that the text was cut.
  for (const Bend& c : bends) EXPECT_NEAR(profile::CascadeBendOffset(c.rc2, c.inside), c.k, 1e-9) << c.rc2;
}

TEST(WellNodeRules, SideLetters) {
  struct Case {
    const char* letter;
    bool known;
    int side, rise;
  };
  // The letter gives the side, L for -1 and P for 1, and its case gives the height, capital for 1
  // and small for -1.
  const Case cases[] = {
      {"L", true, -1, 1}, {"l", true, -1, -1}, {"P", true, 1, 1}, {"p", true, 1, -1}, {"", false, 7, 7}, {"X", false, 7, 7},
  };
  for (const Case& c : cases) {
    // 7 is not a possible result, so it shows that an unknown letter leaves both values untouched.
    int side = 7, rise = 7;
    EXPECT_EQ(profile::LevelLabelSides(c.letter, side, rise), c.known) << c.letter;
    EXPECT_EQ(side, c.side) << c.letter;
    EXPECT_EQ(rise, c.rise) << c.letter;
  }
}

// The mirror test reflects x about this value, so its mirrored points are 200 - x.
constexpr double kNodeX = 100;

// Node builds the values of one node from a well description, Place turns its levels and sizes
// into sheet values, and Draw records the node and returns its calls as tokens. SectionAlone gives
// the same tokens for the bare section, as the yardstick for what the node adds or passes on.
class WellNodesTest : public ManholeFixture {
 protected:
  void SetUp() override {
    ManholeFixture::SetUp();
    PlaceProfile(0, 100, 50);
    // With word 19 at 0 and bit 0x200 of word 12 cleared, labels and the well axis appear just
    // where a test asks for them, so a body's tokens can be compared whole.
    Config().OptionWords[19] = 0;
    Config().OptionWords[12] &= ~0x200;
    Record(1);
  }

  // A well as the node loop hands it over: the levels over a base line at level `base` (sheet y of
  // the base from the comparison level), the construction of `w`.
  profile::TNodeValues Node(const WellSpec& w, double base = 99) {
    profile::TNodeValues v;
    // The number lies below the last node's, so the node is not the profile's last one.
    v.PZ = 5000;
    v.LastPZ = 10000;
    v.Obiekt = 3;
    v.Stat = w.Stat;
    v.Typ = "STUDNIA";
    v.NodeX = kNodeX;
    v.NodeSize = w.Diameter;
    v.BaseLevel = base;
    v.LowerLevel = base + w.Bottom;
    v.UpperLevel = base + w.Top();
    // Terrain 0.1 above the top keeps the terrain and upper labels at different levels; the case
    // that needs them equal sets both terrain values itself.
    v.DesignTerrain = v.UpperLevel + 0.1;
    v.InSize = w.PipeBack;
    v.OutSize = w.PipeFwd;
    v.InLevel = base + w.InvertBack;
    v.OutLevel = base + w.InvertFwd;
    v.InInvert = v.InLevel;
    v.OutInvert = v.OutLevel;
    // The pipe levels are inverts, so the axis lies half a size higher: a pipe of 0.3 at level
    // 99.2 has its axis at 99.35.
    v.InAxis = v.InLevel + v.InSize / 2;
    v.OutAxis = v.OutLevel + v.OutSize / 2;
    v.InWallLevel = base + w.InvertWallBack;
    v.OutWallLevel = base + w.InvertWallFwd;
    v.NextDrop = w.Drop;
    v.LabelTerrain = v.DesignTerrain;
    // Labels have level values of their own, so a test that moves a level must move the matching
    // label value too, or the old number is written.
    v.LabelUpper = v.UpperLevel;
    v.LabelUpperSlab = v.UpperLevel - 0.15;
    v.LabelLower = v.LowerLevel;
    v.LabelOut = v.OutLevel;
    v.LabelBase = v.BaseLevel;
    // The configured corner is read here, so a test has to set OptionFloats[5] before it calls
    // Node.
    const profile::TCornerSides corner = profile::LeaderCornerDirection(*sheet, 5);
    v.LabelSide = corner.Horizontal;
    v.LabelRise = corner.Vertical;
    // SectionAlone draws from this member, so call it for the well of the latest Node call;
    // another Node in between would change the section it draws.
    record = RecordOf(w);
    v.Well = record;
    return Place(v);
  }
  // The sheet values from the levels and sizes.
  profile::TNodeValues Place(profile::TNodeValues v) const {
    using profile::LevelToSheetY;
    // The drawing is given levels and sheet heights side by side. After a change to a level or
    // size of a finished node, Place must run again, or the two disagree.
    v.TerrainY = LevelToSheetY(*sheet, v.DesignTerrain);
    v.UpperY = LevelToSheetY(*sheet, v.UpperLevel);
    v.LowerY = LevelToSheetY(*sheet, v.LowerLevel);
    v.BaseY = LevelToSheetY(*sheet, v.BaseLevel);
    v.InWallY = LevelToSheetY(*sheet, v.InWallLevel);
    v.OutWallY = LevelToSheetY(*sheet, v.OutWallLevel);
    v.InAxisY = LevelToSheetY(*sheet, v.InAxis);
    v.InInvertY = LevelToSheetY(*sheet, v.InInvert);
    v.OutInvertY = LevelToSheetY(*sheet, v.OutInvert);
    v.InLevelY = LevelToSheetY(*sheet, v.InLevel);
    v.OutLevelY = LevelToSheetY(*sheet, v.OutLevel);
    v.InSizeMm = V(v.InSize);
    v.OutSizeMm = V(v.OutSize);
    v.NextDropMm = V(v.NextDrop);
    // The width is converted by the horizontal scale, whereas the pipe sizes and the drop above
    // are heights and use the vertical one.
    v.WidthMm = H(v.NodeSize);
    return v;
  }

  std::string Draw(profile::TNodeValues v, int detail = 2) {
    profileView.DetailLevel = detail;
    // Clearing first leaves just this node in the recorder, so Recorded in a test returns nothing
    // from an earlier drawing.
    recorder.Clear();
    // A new run state for each call keeps a node from depending on the nodes drawn before it.
    profile::TNodeRunState run;
    profile::DrawWellFamilyNode(*sheet, 1, 0, 0, v, run);
    return Calls();
  }
  // The recorded calls as tokens: "S5" a layer selected, "B0" a bar, "P-14" a closed polyline
  // ("P0o" an open one), "L" a line, "C" a circle, "T" a text, "A" an arc.
  std::string Calls() const {
    std::string out;
    for (const auto& c : recorder.Calls()) {
      // A call of a kind not listed below keeps the question mark, so it shows up in a comparison
      // instead of vanishing.
      std::string t = "?";
      if (const auto* s = std::get_if<cad::rec::SelectLayer>(&c.Args)) t = "S" + std::to_string(s->N);
      else if (const auto* b = std::get_if<cad::rec::Bar>(&c.Args)) t = "B" + std::to_string(b->Hatch);
      else if (const auto* p = std::get_if<Polyline>(&c.Args))
        t = "P" + std::to_string(p->Hatch) + (p->Closed == 1 || p->Closed == -1 ? "" : "o");
      else if (std::holds_alternative<Line3D>(c.Args)) t = "L";
      else if (std::holds_alternative<cad::rec::Circle>(c.Args)) t = "C";
      else if (std::holds_alternative<Text>(c.Args)) t = "T";
      else if (std::holds_alternative<cad::rec::ScaledArc>(c.Args) || std::holds_alternative<cad::rec::StepArc>(c.Args) ||
               std::holds_alternative<cad::rec::Arc>(c.Args))
        t = "A";
      // There is no space at either end, so one drawing's string can be matched as the beginning
      // or the end of a longer one.
      out += (out.empty() ? "" : " ") + t;
    }
    return out;
  }
  // The manhole section alone, as the node hands it on.
  std::string SectionAlone(const profile::TNodeValues& v, int detail, int levelStep = 0) {
    profileView.DetailLevel = detail;
    recorder.Clear();
    // The level step comes from the caller and not from the node's DatumStep, so a test states
    // itself which step the node should have passed on.
    profile::DrawManholeSection(*sheet, 1, 0, 0, record, v.NodeX, v.UpperY, v.NextDropMm, v.LowerY, v.BaseY,
                                v.InInvertY, v.InWallY, v.InSizeMm, v.OutInvertY, v.OutWallY, v.OutSizeMm, v.WidthMm,
                                false, levelStep, static_cast<uint8_t>(detail), 0);
    return Calls();
  }
  void SetFlowKind(int32_t odc) {
    // The edit applies to the row the cursor stands on, and Post stores it. The tests use 0 for
    // gravity flow and 1 for pressure flow.
    tables::Cursor& p = DP().ProjektyPom;
    p.Edit();
    p.Fields(data::field::ODC).SetInteger(odc);
    p.Post();
  }

  // Filled by Node and read by SectionAlone, which links the two drawings that a test compares.
  compute::TWellDrawRecord record;
};

// ---------------------------------------------------------------- body and detail

TEST_F(WellNodesTest, DetailSwitchReachesTheSection) {
  WellSpec typical, prefab, other;
  prefab.Stat = "Pref.";
  other.Stat = "Kamionka";
  struct Case {
    const char* name;
    WellSpec well;
    int detail;
    std::string tokens;  // empty: as the section alone
  };
  // These tokens are shared by the typical well at detail 1 and another system at detail 3: three
  // bars, one bar with hatch 9 and a closed outline with hatch -14.
  const std::string simplified = "B0 B0 B0 B9 P-14";
  const std::vector<Case> cases = {
      {"detail 0: one rectangle", typical, 0, "B0"},
      {"Typowy at detail 1: simplified", typical, 1, simplified},
      {"another system at detail 3: simplified", other, 3, simplified},
      {"Typowy at detail 3: with the rebates", typical, 3, ""},
      {"Pref. at detail 3", prefab, 3, ""},
      {"Pref. at detail 2", prefab, 2, ""},
  };
  for (const Case& c : cases) {
    // Node has to come before SectionAlone, which uses the record stored here. Both drawings clear
    // the recorder, so they are compared through their returned strings.
    const profile::TNodeValues v = Node(c.well);
    const std::string drawn = Draw(v, c.detail);
    EXPECT_EQ(drawn, c.tokens.empty() ? SectionAlone(v, c.detail) : c.tokens) << c.name;
  }
  // Detail 3 of the typical well draws more than detail 2 (the rebates and seals).
  const profile::TNodeValues v = Node(typical);
  // The length of the token string stands for the number of calls.
  EXPECT_GT(Draw(v, 3).size(), Draw(v, 2).size());
}

TEST_F(WellNodesTest, BodyByTypeAndKind) {
  WellSpec w;
  struct Case {
    const char* name;
    const char *typ, *kind;
    std::string tokens;
  };
  // The type decides the body: with WPUST the same construction data give a gully of two bars
  // instead of a section.
  const Case cases[] = {
      {"a well", "STUDNIA", "", "B0 B0 B0 B9 P-14"},
      {"a well with Stat and _Typ WPUST is a gully", "WPUST", "", "B0 B0"},
      {"a gully of another kind", "WPUST", "ULICZNY", "B0 B0"},
  };
  for (const Case& c : cases) {
    profile::TNodeValues v = Node(w);
    v.Typ = c.typ;
    v.Rodz = c.kind;
    EXPECT_EQ(Draw(v, 1), c.tokens) << c.name;
  }
  // A channel drain draws neither a well section nor a gully pot: only the surface inlet.
  for (const char* kind : {"ACO", "KORYTO"}) {
    profile::TNodeValues v = Node(w);
    v.Typ = "WPUST";
    v.Rodz = kind;
    const std::string drawn = Draw(v, 1);
    // The bar with hatch 9 belongs to the simplified section, so its absence shows that the
    // section was not drawn.
    EXPECT_EQ(drawn.find("B9"), std::string::npos) << kind;
  }
}

TEST_F(WellNodesTest, StartShaftDrawsASecondOutlineOnTheAxisLayer) {
  WellSpec w;
  profile::TNodeValues v = Node(w);
  v.Rodz = "STARTOWA";
  const std::string drawn = Draw(v, 2);
  const std::string well = SectionAlone(v, 2);
  // Searching backwards from position 0 can match at the start alone, so this tests for a prefix.
  // It must hold before the rest is cut off by the section's length.
  ASSERT_EQ(drawn.rfind(well, 0), 0u) << drawn;
  const std::string rest = drawn.substr(well.size());
  EXPECT_EQ(rest.rfind(" S14 ", 0), 0u) << rest;
  // The layer token with its two spaces takes five characters, so anything longer means that a
  // call follows it.
  EXPECT_GT(rest.size(), 5u) << "the start shaft's outline follows";
  // By now the recorder holds the calls of SectionAlone, which ran after the node. The layer read
  // here is therefore the one in force after the start shaft and the redrawn section.
  EXPECT_EQ(recorder.Calls().back().Layer, 14) << "layer 14 stays current";
}

TEST_F(WellNodesTest, LevelStepReachesTheWellOnlyPastTheProfileStart) {
  WellSpec w;
  profile::TNodeValues v = Node(w);
  v.DatumStep = 1;
  EXPECT_EQ(Draw(v, 3), SectionAlone(v, 3, 1));
  // DatumStep is still 1, but at the sheet's start x the section must match the one drawn with
  // step 0.
  v.NodeX = State().SheetStartX;
  EXPECT_EQ(Draw(v, 3), SectionAlone(v, 3, 0));
}

// ---------------------------------------------------------------- order

TEST_F(WellNodesTest, PartsInTheirOrder) {
  WellSpec w;
  // Bit 0x2 asks for the upper label and 0x200 for the axis, so the plain well has parts after its
  // body whose order can be checked.
  Config().OptionWords[19] = 0x2;
  Config().OptionWords[12] |= 0x200;
  profile::TNodeValues plain = Node(w);
  const std::string body = Draw(plain, 1);  // the body and the upper label
  ASSERT_EQ(body.rfind("B0 B0 B0 B9 P-14 S28", 0), 0u) << body;
  EXPECT_EQ(body.substr(body.size() - 5), "S14 L") << "the well axis last";

  profile::TNodeValues loop = plain;
  loop.Index = "u";  // upper-cased by the drawing
  const std::string withLoop = Draw(loop, 1);
  // The test must stop here if this fails: with a shorter string the unsigned difference below
  // would wrap round and substr would throw.
  ASSERT_GT(withLoop.size(), body.size());
  EXPECT_EQ(withLoop.substr(withLoop.size() - body.size()), body) << "the expansion loop comes first";

  profile::TNodeValues gate = plain;
  gate.Rodz = "ZASUW";
  const std::string withGate = Draw(gate, 1);
  const size_t labels = withGate.find("S28");
  ASSERT_NE(labels, std::string::npos);
  EXPECT_EQ(withGate.rfind("B0 B0 B0 B9 P-14 ", 0), 0u);
  // The body's tokens with their closing space take 17 characters, and in the plain well S28
  // follows right there. A later position means that something was drawn in between.
  EXPECT_GT(labels, std::string("B0 B0 B0 B9 P-14 ").size()) << "the gate symbol between body and labels";

  // The axis runs from the bottom to the top of the well.
  const auto lines = Recorded<Line3D>();
  // The recorder still holds the gate drawing, the last one made, so the expected ends are taken
  // from gate.
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines.back(), (Line3D{kNodeX, gate.LowerY, 0, kNodeX, gate.UpperY, 0, 0, 0}));
}

// ---------------------------------------------------------------- kind marks

TEST_F(WellNodesTest, OverflowAndDropLines) {
  using profile::LevelToSheetY;
  WellSpec w;
  struct Case {
    const char* name;
    const char* kind;
    double inWall, outWall;
    int step;
    std::vector<Line3D> lines;
  };
  const double half = 0.5 * H(w.Diameter);
  const double x0 = kNodeX - half, x1 = kNodeX + half;
  // The overflow line lies 0.7 of a pipe size above the wall levels. The size is that of the pipe
  // on the lower side: the outgoing one where the inlet is higher, the incoming one where the
  // outlet is higher.
  const double ow = 0.7 * w.PipeFwd, iw = 0.7 * w.PipeBack;
  // A step of 1 raises the side before the node by 1 m, so the overflow line breaks at the node
  // into two level pieces, at 100.5 + ow + 1 and 100.2 + ow. The drop line covers the half on the
  // higher side: with the inlet higher and a step it runs from 101.5 at the wall to 101.2 at the
  // node.
  const std::vector<Case> cases = {
      {"overflow, inlet higher, no step",
       "PRZELEWOWA",
       100.5,
       100.2,
       0,
       {{x0, LevelToSheetY(*sheet, 100.5 + ow), 0, x1, LevelToSheetY(*sheet, ow + 100.2), 0, 0, 0}}},
      {"overflow, outlet higher, no step",
       "PRZELEWOWA",
       100.2,
       100.5,
       0,
       {{x0, LevelToSheetY(*sheet, 100.2 + iw), 0, x1, LevelToSheetY(*sheet, iw + 100.5), 0, 0, 0}}},
      {"overflow with a level step: two horizontal lines",
       "PRZELEWOWA",
       100.5,
       100.2,
       1,
       {{x0, LevelToSheetY(*sheet, 100.5 + ow + 1), 0, kNodeX, LevelToSheetY(*sheet, 100.5 + ow + 1), 0, 0, 0},
        {kNodeX, LevelToSheetY(*sheet, ow + 100.2), 0, x1, LevelToSheetY(*sheet, ow + 100.2), 0, 0, 0}}},
      {"drop, outlet higher",
       "SPADOWA",
       100.2,
       100.5,
       0,
       {{kNodeX, LevelToSheetY(*sheet, 100.2), 0, x1, LevelToSheetY(*sheet, 100.5), 0, 0, 0}}},
      {"drop, inlet higher, raised by the step",
       "SPADOWA",
       100.5,
       100.2,
       1,
       {{x0, LevelToSheetY(*sheet, 101.5), 0, kNodeX, LevelToSheetY(*sheet, 101.2), 0, 0, 0}}},
  };
  for (const Case& c : cases) {
    profile::TNodeValues v = Node(w);
    v.Rodz = c.kind;
    v.InWallLevel = c.inWall;
    v.OutWallLevel = c.outWall;
    v.DatumStep = c.step;
    // The wall levels have just changed, so their sheet heights must be derived again.
    v = Place(v);
    // At detail 0 the body is a single bar, so the recorded lines are those of the mark.
    Draw(v, 0);
    const auto lines = Recorded<Line3D>();
    ASSERT_EQ(lines.size(), c.lines.size()) << c.name;
    for (size_t i = 0; i < lines.size(); ++i) {
      EXPECT_NEAR(lines[i].X1, c.lines[i].X1, 1e-9) << c.name << i;
      EXPECT_NEAR(lines[i].Y1, c.lines[i].Y1, 1e-9) << c.name << i;
      EXPECT_NEAR(lines[i].X2, c.lines[i].X2, 1e-9) << c.name << i;
      EXPECT_NEAR(lines[i].Y2, c.lines[i].Y2, 1e-9) << c.name << i;
    }
  }
}

TEST_F(WellNodesTest, MeterAndPumpFollowTheFlowKind) {
  WellSpec w;
  for (int32_t odc : {0, 1}) {
    // The flow kind is stored in the project's row and is not among the values set on the node, so
    // it has to be written before the drawing runs.
    SetFlowKind(odc);
    profile::TNodeValues v = Node(w);
    v.Rodz = "POMP";
    Draw(v, 0);
    const auto circles = Recorded<cad::rec::Circle>();
    ASSERT_EQ(circles.size(), 1u);
    EXPECT_EQ(circles[0], (cad::rec::Circle{kNodeX, v.InAxisY, 0, w.PipeBack / 2, 10}));
    const auto triangles = Recorded<Polyline>();
    ASSERT_EQ(triangles.size(), 1u);
    ASSERT_EQ(triangles[0].Vertices.size(), 3u);
    // The circle is recorded with its radius in metres, while the triangle's vertices are sheet
    // coordinates, so the radius is converted for them.
    const double r = V(w.PipeBack / 2);
    // The apex lies 1.1 radii from the node, behind it for flow kind 0 and ahead of it for 1.
    const double apex = odc == 0 ? kNodeX - 1.1 * r : kNodeX + 1.1 * r;
    EXPECT_NEAR(triangles[0].Vertices[0].X, apex, 1e-9) << "pump apex against the flow, odc " << odc;
    EXPECT_NEAR(triangles[0].Vertices[1].Y, profile::LevelToSheetY(*sheet, v.InAxis - w.PipeBack / 2), 1e-9);

    v.Rodz = "WODOMIERZOWA";
    v.DatumStep = 2;
    // Place takes no account of DatumStep, so InAxisY stays at the unraised height and the V(2)
    // expected below is added by the drawing.
    Draw(Place(v), 0);
    const auto meter = Recorded<cad::rec::Circle>();
    ASSERT_EQ(meter.size(), 1u);
    EXPECT_NEAR(meter[0].Y, v.InAxisY + V(2), 1e-9) << "raised by the level step";
    const auto arrow = Recorded<Line3D>();
    ASSERT_FALSE(arrow.empty());
    const double d = w.PipeBack;
    // The arrow starts 0.7 sizes to the side of the axis point and as much below it: a pipe of 0.3
    // would give 0.7 x 0.3 / 0.1 = 2.1 units sideways. Gravity starts it on the forward side,
    // pressure on the backward side.
    EXPECT_NEAR(arrow[0].X1, odc == 0 ? kNodeX + 0.7 * d / 0.1 : kNodeX - 0.7 * d / 0.1, 1e-9) << odc;
    EXPECT_NEAR(arrow[0].Y1, v.InAxisY - V(0.7 * d) + V(2), 1e-9);
    EXPECT_EQ(arrow[0].X2 < arrow[0].X1, odc == 0) << "gravity: up and back; pressure: up and forward";
  }
}

TEST_F(WellNodesTest, CascadeInsideOrOutsideByTheDropEntry) {
  WellSpec w;
  struct Case {
    const char* name;
    const char* entry;
    double in, out;
    bool drawn, outside;
  };
  // A cascade needs both a drop entry and different levels. K alone puts it outside; a W keeps it
  // inside, even together with K.
  const Case cases[] = {
      {"inside, outlet higher", "W", 100.2, 101.2, true, false},
      {"W and K make an inside cascade", "WK", 100.2, 101.2, true, false},
      {"outside, outlet higher", "K", 100.2, 101.2, true, true},
      {"outside, inlet higher", "K", 101.2, 100.2, true, true},
      {"levels equal: nothing", "K", 100.2, 100.2, false, false},
      {"no entry: no cascade", "", 100.2, 101.2, false, false},
  };
  for (const Case& c : cases) {
    profile::TNodeValues v = Node(w);
    v.NextORC1 = c.entry;
    v.InLevel = c.in;
    v.OutLevel = c.out;
    v = Place(v);
    const std::string drawn = Draw(v, 0);
    // At detail 0 the body is the one token B0, so whatever follows it is the cascade.
    const std::string tail = drawn.substr(std::string("B0").size());
    EXPECT_EQ(!tail.empty(), c.drawn) << c.name << ": " << drawn;
    if (!c.drawn) continue;
    EXPECT_EQ(tail.rfind(" S5", 0), 0u) << c.name << ": " << drawn;
    // The outside cascade adds the horizontal pipe before the bend, with its own layer select.
    size_t selects = 0;
    // Two selects of layer 5 are expected for inside and outside cascades alike, so the two kinds
    // are told apart by the length of the tokens below.
    for (size_t p = tail.find("S5"); p != std::string::npos; p = tail.find("S5", p + 1)) ++selects;
    EXPECT_EQ(selects, 2u) << c.name;
    // The outside cascade adds the horizontal pipe before the bend.
    profile::TNodeValues inside = v;
    // Forcing W gives the inside cascade at the same levels. A case that is inside already yields
    // a string of equal length, so the comparison is false for it.
    inside.NextORC1 = "W";
    EXPECT_EQ(drawn.size() > Draw(inside, 0).size(), c.outside) << c.name;
  }
}

// ---------------------------------------------------------------- mirror

// A node drawn from the profile's end equals the mirrored node drawn from its start: the marks
// that mirror (overflow, drop, meter), the expansion loop ("U") and the offset piece ("Z") on the
// incoming side, and the section, at a plain and a detailed level. Lines, polylines and circles
// mirror about the node; a turned arc mirrors its centre and turns the other way.
TEST_F(WellNodesTest, DrawnFromTheEndMirrorsTheMarksAndTheExpansionPieces) {
  using cad::rec::ScaledArc;
  // About the node at 100, a point at 97 comes out at 103.
  const auto mirrored = [](double x) { return 2 * kNodeX - x; };
  const struct {
    const char *kind, *index;
  } cases[] = {{"PRZELEWOWA", ""}, {"SPADOWA", ""}, {"WODOMIERZOWA", ""}, {"", "U"}, {"", "Z"}};
  for (const auto& c : cases) {
    for (int detail : {0, 2}) {
      for (int step : {0, 1}) {
        SCOPED_TRACE(testing::Message() << c.kind << c.index << ", detail " << detail << ", level step " << step);
        WellSpec w;
        // Draws the case in one direction and returns a copy of the calls, since the next draw
        // clears the recorder. With plain set, the kind and index are dropped, which leaves the
        // bare section to count against.
        auto draw = [&](int direction, bool plain = false) {
          State().Direction = direction;
          profile::TNodeValues v = Node(w);
          v.Rodz = plain ? "" : c.kind;
          v.Index = plain ? "" : c.index;
          v.DatumStep = step;
          Draw(v, detail);
          return recorder.Calls();
        };
        const auto forward = draw(1);
        const auto backward = draw(-1);
        // The loop pairs the calls by position, so unequal counts have to end the test here.
        ASSERT_EQ(forward.size(), backward.size());
        // The mark or piece is drawn at all.
        EXPECT_GT(forward.size(), draw(1, true).size());
        size_t bars = 0;
        for (size_t i = 0; i < forward.size(); ++i) {
          SCOPED_TRACE(testing::Message() << "call " << i);
          const auto& a = forward[i].Args;
          const auto& b = backward[i].Args;
          // The kinds must agree before std::get reads the second call, because it throws on
          // another kind.
          ASSERT_EQ(a.index(), b.index());
          if (const auto* l = std::get_if<Line3D>(&a)) {
            const auto& m = std::get<Line3D>(b);
            EXPECT_NEAR(m.X1, mirrored(l->X1), 1e-9);
            EXPECT_NEAR(m.X2, mirrored(l->X2), 1e-9);
            EXPECT_NEAR(m.Y1, l->Y1, 1e-9);
            EXPECT_NEAR(m.Y2, l->Y2, 1e-9);
          } else if (const auto* p = std::get_if<Polyline>(&a)) {
            // The same points (a mirrored outline may run the other way round).
            const auto points = [](const Polyline& line, auto&& x) {
              std::vector<std::pair<long, long>> out;
              // Whole millionths sort the same way on both sides; with raw doubles a tiny error in
              // x could change the order of points that lie above each other.
              for (const auto& v : line.Vertices) out.push_back({std::lround(x(v.X) * 1e6), std::lround(v.Y * 1e6)});
              std::sort(out.begin(), out.end());
              return out;
            };
            EXPECT_EQ(points(std::get<Polyline>(b), [](double x) { return x; }), points(*p, mirrored));
          } else if (const auto* r = std::get_if<ScaledArc>(&a)) {
            const auto& m = std::get<ScaledArc>(b);
            EXPECT_NEAR(m.X, mirrored(r->X), 1e-9);
            EXPECT_NEAR(m.Y, r->Y, 1e-9);
            EXPECT_EQ(m.StartAngle, r->StartAngle);
            EXPECT_EQ(m.Step, r->Step);
            EXPECT_EQ(m.Radius, r->Radius);
            // A reflection reverses the sense of turning, so the sign flips while start angle,
            // step and radius stay the same.
            EXPECT_EQ(m.Sign, -r->Sign);
          } else if (const auto* o = std::get_if<cad::rec::Circle>(&a)) {
            const auto& m = std::get<cad::rec::Circle>(b);
            EXPECT_NEAR(m.X, mirrored(o->X), 1e-9);
            EXPECT_NEAR(m.Y, o->Y, 1e-9);
          } else if (const auto* f = std::get_if<cad::rec::Bar>(&a)) {
            const auto& m = std::get<cad::rec::Bar>(b);
            // The mirrored ends add up to (200 - X1) + (200 - X2), which is 400 - X1 - X2.
            // Comparing the sum lets the two ends come in either order.
            EXPECT_NEAR(m.X1 + m.X2, 4 * kNodeX - f->X1 - f->X2, 1e-9) << "the section about the node";
            ++bars;
          }
        }
        // At least one bar must have been met, or the check that the section is mirrored would not
        // have run.
        EXPECT_GE(bars, 1u);
      }
    }
  }
}

// ---------------------------------------------------------------- level labels

class WellLabelsTest : public WellNodesTest {
 protected:
  struct Label {
    std::string text;
    double y = 0;
    int justification = 0, style = 0;
  };
  std::vector<Label> Labels() const {
    std::vector<Label> out;
    // Recording order is kept, and the tests rely on it to tell the upper, lower and other labels
    // apart.
    for (const Text& t : Recorded<Text>()) out.push_back({t.Value, t.Y, t.Justification, t.Style});
    return out;
  }
};

TEST_F(WellLabelsTest, SideLettersPlaceTheUpperAndLowerLabels) {
  WellSpec w;
  Config().OptionFloats[5] = 0;  // leader corner: forward and above
  struct Case {
    const char *upper, *lower;
    int upperJust;
    bool upperAbove;
    int lowerJust;
    bool lowerAbove;
  };
  // Justification 0: the label to the right of the node; 2: to the left.
  const Case cases[] = {
      {"L", "l", 2, true, 2, false},
      {"P", "p", 0, true, 0, false},
      {"l", "L", 2, false, 2, true},
      {"p", "P", 0, false, 0, true},
  };
  for (const Case& c : cases) {
    profile::TNodeValues v = Node(w);
    // Word 19 is 0 here, so both labels come from the letters alone, the upper one first. The
    // cases cover all four corners, which shows that a letter overrides the configured corner.
    v.SideCodes.LetterUpper = c.upper;
    v.SideCodes.LetterLower = c.lower;
    Draw(v, 0);
    const auto labels = Labels();
    ASSERT_EQ(labels.size(), 2u) << c.upper << c.lower;
    EXPECT_EQ(labels[0].justification, c.upperJust) << c.upper;
    EXPECT_EQ(labels[0].y > v.UpperY, c.upperAbove) << c.upper;
    EXPECT_EQ(labels[1].justification, c.lowerJust) << c.lower;
    EXPECT_EQ(labels[1].y > v.LowerY, c.lowerAbove) << c.lower;
  }
}

TEST_F(WellLabelsTest, LowerCodeP2GoesRightBelowTwoRowsDownWithALongerLeader) {
  WellSpec w;
  Config().OptionFloats[5] = 0;
  profile::TNodeValues v = Node(w);
  v.SideCodes.LetterLower = "p";
  // Together with the small p this is the code p2: the letter gives right and below, the number
  // gives the row.
  v.SideCodes.RowLower = 2;
  Draw(v, 0);
  const auto labels = Labels();
  ASSERT_EQ(labels.size(), 1u);
  EXPECT_EQ(labels[0].justification, 0);
  const double h = sheet->Style(22).Height, f = sheet->Style(22).WidthFactor;
  // The leader goes down 3 text heights and the text lies another 1.4 heights lower, 4.4 h under
  // the bottom in all; a height of 2 would make 8.8.
  EXPECT_NEAR(labels[0].y, v.LowerY - 3 * h - 1.4 * h, 1e-9) << "three rows of leader under the bottom";
  const auto lines = Recorded<Line3D>();
  ASSERT_FALSE(lines.empty());
  // Half the diameter times 1.2, brought to sheet units by the horizontal scale. The leader ends 3
  // text heights times the width factor beyond this point.
  const double u = kNodeX + 1.2 * w.Diameter / 2 / profileView.HorzScale;
  EXPECT_NEAR(lines[0].X2, u + 3 * h * f, 1e-9) << "the leader 1.2 times the node size";
  EXPECT_NEAR(lines[0].Y1, v.LowerY, 1e-9);
}

TEST_F(WellLabelsTest, WhichLabelsByOptionBits) {
  WellSpec w;
  Config().OptionFloats[5] = 0;
  struct Case {
    const char* name;
    // From low to high the bits ask for terrain, upper, slab, outgoing and foundation label: 0x1,
    // 0x2, 0x4, 0x8 and 0x10. A lower letter adds the bottom label without a bit of its own.
    int32_t bits;
    bool sameTerrain;
    const char* lowerLetter;
    bool outEqualsLower;
    std::vector<double> levels;  // in their order, as levels of the builder's node
  };
  // The cases build their nodes from the same well, so this node's levels serve as the expected
  // values.
  profile::TNodeValues n = Node(w);
  const double terrain = n.DesignTerrain, upper = n.UpperLevel, out = n.OutLevel, lower = n.LowerLevel,
               base = n.BaseLevel;
  const std::vector<Case> cases = {
      {"nothing", 0, false, "", false, {}},
      {"terrain", 0x1, false, "", false, {terrain}},
      {"terrain hidden by an upper label at the same level", 0x3, true, "", false, {upper}},
      {"terrain, upper, slab, out, foundation", 0x1f, false, "", false, {terrain, upper, upper - 0.15, out, base}},
      {"lower letter: bottom label and the outgoing level", 0x8, false, "p", false, {lower, out}},
      {"lower letter, outgoing level at the bottom: no outgoing label", 0x8, false, "p", true, {lower}},
  };
  for (const Case& c : cases) {
    Config().OptionWords[19] = c.bits;
    profile::TNodeValues v = Node(w);
    // Both values are moved to the top, the level and the one written in the label, because the
    // terrain label has to vanish for being at the upper label's level.
    if (c.sameTerrain) v.DesignTerrain = v.LabelTerrain = v.UpperLevel;
    v.SideCodes.LetterLower = c.lowerLetter;
    if (c.outEqualsLower) v.OutLevel = v.LabelOut = v.LowerLevel;
    Draw(Place(v), 0);
    const auto labels = Labels();
    // The counts must agree before the loop, which reads the expected levels by the labels' index.
    ASSERT_EQ(labels.size(), c.levels.size()) << c.name;
    for (size_t i = 0; i < labels.size(); ++i) EXPECT_EQ(labels[i].text, FormatFixedDot(c.levels[i], 2)) << c.name;
  }
}

TEST_F(WellLabelsTest, DepthLabelsUseTheDepthStyleButNotForAnOutgoingLevelWithABottomLetter) {
  WellSpec w;
  // The three bits give terrain, upper and outgoing labels; the bottom letter set below adds the
  // fourth.
  Config().OptionWords[19] = 0x1 | 0x2 | 0x8;
  profile::TNodeValues v = Node(w);
  v.DepthLabels = true;
  v.SideCodes.LetterLower = "p";
  Draw(v, 0);
  const auto labels = Labels();
  ASSERT_EQ(labels.size(), 4u);
  EXPECT_EQ(labels[0].style, 23) << "terrain";
  EXPECT_EQ(labels[1].style, 23) << "upper";
  EXPECT_EQ(labels[2].style, 23) << "bottom";
  EXPECT_EQ(labels[3].style, 22) << "outgoing level under a bottom letter";
}

TEST_F(WellLabelsTest, TheUpperLetterIsResetForTheLaterLabels) {
  WellSpec w;
  Config().OptionFloats[5] = 0;  // forward and above
  // Neither bit asks for the upper label. It comes from the letter, which makes three labels with
  // the slab and the foundation.
  Config().OptionWords[19] = 0x4 | 0x10;
  profile::TNodeValues v = Node(w);
  v.SideCodes.LetterUpper = "l";
  Draw(v, 0);
  const auto labels = Labels();
  ASSERT_EQ(labels.size(), 3u);
  EXPECT_EQ(labels[0].justification, 2) << "the upper label to the left";
  EXPECT_EQ(labels[1].justification, 0) << "the slab label back to the configured side";
  // The slab label is attached 0.15 m under the top, so to lie below its own level it must be
  // lower than that height and not just lower than the top.
  EXPECT_LT(labels[1].y, v.UpperY - V(0.15)) << "and below";
  EXPECT_EQ(labels[2].justification, 0);
  EXPECT_GT(labels[2].y, v.BaseY) << "the foundation label above again";
}

// ---------------------------------------------------------------- the close-up sheet's cells

// The wells of the close-up sheet below (every kind at every detail level, the last row drawn from
// the profile's end) as their drawing calls place them: each stands in its own cell of the sheet
// with its terrain, top and foundation labels, each kind draws otherwise than a plain well of the
// same levels, and the row drawn from the end labels as many levels as the row drawn from the start.
TEST_F(WellLabelsTest, CloseUpSheetHoldsEachWellInItsCell) {
  // At a scale of 0.04 one metre takes 25 units, so the rows 7 m apart stand 175 units apart and
  // the spacing of 110 units is 4.4 m.
  for (auto* v : {&profileView, &planView}) v->HorzScale = v->VertScale = 0.04;
  Config().OptionWords[19] = 0x1f;
  Config().OptionWords[12] |= 0x200;
  struct Column {
    const char *kind, *index, *entry, *typ;
    double in, out;
  };
  const Column columns[] = {
      {"", "", "", "STUDNIA", 0.24, 0.22},          {"ZASUW", "", "", "STUDNIA", 0.24, 0.22},
      {"WODOMIERZOWA", "", "", "STUDNIA", 0.24, 0.22}, {"POMP", "", "", "STUDNIA", 0.24, 0.22},
      {"PRZELEWOWA", "", "", "STUDNIA", 0.6, 0.22},  {"SPADOWA", "", "", "STUDNIA", 0.6, 0.22},
      {"", "", "K", "STUDNIA", 0.24, 1.4},          {"", "", "W", "STUDNIA", 1.4, 0.24},
      {"", "U", "", "STUDNIA", 0.24, 0.22},         {"", "Z", "", "STUDNIA", 0.24, 0.22},
      {"STARTOWA", "", "", "STUDNIA", 0.24, 0.22},  {"", "", "", "WPUST", 0.24, 0.22},
  };
  constexpr double kSpacing = 110;
  struct Drawn {
    std::vector<cad::TRecordedCall> calls;
    profile::TNodeValues v;
  };
  // A cell's well, or the plain well of the same levels and label letters.
  auto draw = [&](int line, size_t c, bool plain) {
    const Column& col = columns[c];
    WellSpec w;
    w.InvertBack = col.in;
    // The incoming pipe is 0.01 higher at the wall than its invert and the outgoing one 0.01
    // lower, so both fall in the direction of the profile.
    w.InvertWallBack = col.in + 0.01;
    w.InvertFwd = col.out;
    w.InvertWallFwd = col.out - 0.01;
    profile::TNodeValues v = Node(w, 99 - 7.0 * line);
    // Moving the node along x needs no new Place, which computes heights and sizes but no x
    // position.
    v.NodeX = 60 + kSpacing * static_cast<double>(c);
    if (!plain) {
      v.Rodz = col.kind;
      v.Index = col.index;
      v.NextORC1 = col.entry;
      v.Typ = col.typ;
    }
    // Odd columns carry the bottom letter, so the sheet has wells with and without a bottom label.
    // The plain well gets it too, which keeps the comparison to the node's own parts.
    v.SideCodes.LetterLower = c % 2 ? "p" : "";
    State().Direction = line < 4 ? 1 : -1;
    // Rows 0 to 3 use their number as the detail level. Row 4, drawn from the end, repeats detail
    // 3.
    profileView.DetailLevel = line < 4 ? line : 3;
    recorder.Clear();
    profile::TNodeRunState run;
    profile::DrawWellFamilyNode(*sheet, 1, 0, 0, v, run);
    return Drawn{recorder.Calls(), v};
  };
  // The points a call draws through (a circle by its extent), and its label text.
  auto points = [](const cad::TRecordedCall& call) {
    // Arcs and layer selects match none of the branches and return no points, so the cell limits
    // are not checked for them.
    std::vector<std::pair<double, double>> out;
    if (const auto* l = std::get_if<Line3D>(&call.Args)) out = {{l->X1, l->Y1}, {l->X2, l->Y2}};
    else if (const auto* p = std::get_if<Polyline>(&call.Args))
      for (const auto& pt : p->Vertices) out.push_back({pt.X, pt.Y});
    else if (const auto* b = std::get_if<cad::rec::Bar>(&call.Args)) out = {{b->X1, b->Y1}, {b->X2, b->Y2}};
    else if (const auto* c = std::get_if<cad::rec::Circle>(&call.Args))
      out = {{c->X - c->Radius, c->Y - c->Radius}, {c->X + c->Radius, c->Y + c->Radius}};
    else if (const auto* t = std::get_if<Text>(&call.Args)) out = {{t->X, t->Y}};
    return out;
  };
  // The drawing without its texts, in numbers rounded to 0.01 of a sheet unit.
  auto geometry = [&](const std::vector<cad::TRecordedCall>& calls) {
    std::string out;
    for (const auto& call : calls) {
      if (std::holds_alternative<Text>(call.Args)) continue;
      // The kind is added even for a call without points, so an extra arc or layer select also
      // makes two drawings differ.
      out += std::to_string(call.Args.index()) + ":";
      for (const auto& [x, y] : points(call)) out += std::to_string(std::lround(x * 100)) + "," + std::to_string(std::lround(y * 100)) + " ";
      out += ";";
    }
    return out;
  };
  auto labels = [](const std::vector<cad::TRecordedCall>& calls) {
    std::vector<std::string> out;
    for (const auto& call : calls)
      if (const auto* t = std::get_if<Text>(&call.Args)) out.push_back(t->Value);
    return out;
  };

  std::vector<std::vector<Drawn>> sheetCells(5);
  for (int line = 0; line < 5; ++line) {
    for (size_t c = 0; c < std::size(columns); ++c) {
      SCOPED_TRACE(testing::Message() << "row " << line << ", " << columns[c].kind << columns[c].index
                                      << columns[c].entry << " " << columns[c].typ);
      const Drawn d = draw(line, c, false);
      // Cells are kept for the comparison of rows 3 and 4 after the loop.
      sheetCells[static_cast<size_t>(line)].push_back(d);
      // In its cell: less than half the spacing to either side of the node, and from 1 m below
      // its foundation to 6 m above it (the rows stand 7 m apart).
      size_t shapes = 0;
      for (const auto& call : d.calls) {
        const auto pts = points(call);
        // The condition counts as 1 or 0, so this counts the drawn shapes and leaves out texts and
        // calls without points.
        shapes += !pts.empty() && !std::holds_alternative<Text>(call.Args);
        for (const auto& [x, y] : pts) {
          // Half the spacing is 55 units; a node that stayed within it on both sides cannot reach
          // into its neighbour's cell.
          EXPECT_LT(std::fabs(x - d.v.NodeX), kSpacing / 2) << call.Args.index();
          EXPECT_GT(y, d.v.BaseY - V(1)) << call.Args.index();
          EXPECT_LT(y, d.v.BaseY + V(6)) << call.Args.index();
        }
      }
      EXPECT_GE(shapes, 3u);
      const auto texts = labels(d.calls);
      for (double level : {d.v.LabelTerrain, d.v.LabelUpper, d.v.LabelBase})
        EXPECT_NE(std::find(texts.begin(), texts.end(), FormatFixedDot(level, 2)), texts.end()) << level;
      // Column 0 is itself the plain well and would equal its counterpart, so it is skipped.
      // Drawing again is harmless here, because d holds its own copy of the calls.
      if (c > 0) EXPECT_TRUE(geometry(d.calls) != geometry(draw(line, c, true).calls)) << "drawn as a plain well";
    }
  }
  // Rows 3 and 4 share the detail level and differ in direction alone, so their label counts can
  // be compared column by column.
  for (size_t c = 0; c < std::size(columns); ++c)
    EXPECT_EQ(labels(sheetCells[4][c].calls).size(), labels(sheetCells[3][c].calls).size()) << columns[c].kind << columns[c].index;
}

// ---------------------------------------------------------------- a sheet to look at

// One node of each kind (plain well, gate, meter, pump, overflow, drop, outside and inside
// cascade, expansion loop, offset piece, start shaft, gully) at each detail level, with every level
// label and the axis, at 1:40; the last row drawn from the profile's end.
TEST_F(WellLabelsTest, CloseUpSheetInDxfRenderedToPng) {
  namespace fs = std::filesystem;
  const fs::path folder = fs::path(TEST_OUTPUT_DIR) / "profiles" / "wells";
  fs::create_directories(folder);
  const fs::path dxf = folder / "well-nodes.dxf", png = folder / "well-nodes.png";
  // SetUp has switched recording on for number 1, so this has to come before the drawing file is
  // opened and written.
  output.OverrideTarget(1, nullptr);
  output.Settings.Format = cad::TOutputFormat::Dxf;
  output.Settings.Variant = cad::TOutputVariant::A;
  for (auto* v : {&profileView, &planView}) v->HorzScale = v->VertScale = 0.04;
  Config().OptionWords[19] = 0x1f;
  Config().OptionWords[12] |= 0x200;

  struct Column {
    const char *kind, *index, *entry, *typ;
    double in, out;
  };
  const Column columns[] = {
      {"", "", "", "STUDNIA", 0.24, 0.22},          {"ZASUW", "", "", "STUDNIA", 0.24, 0.22},
      {"WODOMIERZOWA", "", "", "STUDNIA", 0.24, 0.22}, {"POMP", "", "", "STUDNIA", 0.24, 0.22},
      {"PRZELEWOWA", "", "", "STUDNIA", 0.6, 0.22},  {"SPADOWA", "", "", "STUDNIA", 0.6, 0.22},
      {"", "", "K", "STUDNIA", 0.24, 1.4},          {"", "", "W", "STUDNIA", 1.4, 0.24},
      {"", "U", "", "STUDNIA", 0.24, 0.22},         {"", "Z", "", "STUDNIA", 0.24, 0.22},
      {"STARTOWA", "", "", "STUDNIA", 0.24, 0.22},  {"", "", "", "WPUST", 0.24, 0.22},
  };
  output.OpenDrawingFile(ui::Shell(), dxf);
  output.WriteDrawingDefinitions(2);
  for (int line = 0; line < 5; ++line) {
    const int detail = line < 4 ? line : 3;
    State().Direction = line < 4 ? 1 : -1;
    for (size_t c = 0; c < std::size(columns); ++c) {
      const Column& col = columns[c];
      WellSpec w;
      w.InvertBack = col.in;
      w.InvertWallBack = col.in + 0.01;
      w.InvertFwd = col.out;
      w.InvertWallFwd = col.out - 0.01;
      profile::TNodeValues v = Node(w, 99 - 7.0 * line);
      v.NodeX = 60 + 110.0 * static_cast<double>(c);
      v.Rodz = col.kind;
      v.Index = col.index;
      v.NextORC1 = col.entry;
      v.Typ = col.typ;
      v.SideCodes.LetterLower = c % 2 ? "p" : "";
      profileView.DetailLevel = detail;
      // Each node starts on layer 5, because the one before may leave another layer current: the
      // well axis and the start shaft both end on layer 14.
      cad::Output().SelectLayer(1, 5);
      profile::TNodeRunState run;
      profile::DrawWellFamilyNode(*sheet, 1, 0, 0, v, run);
    }
  }
  // The file must be closed before the script below reads it.
  output.CloseDrawingFile();

  const std::string script = FIXTURES_DIR "/../profile/dxf_to_png.py";
  const fs::path log = folder / "well-nodes.log";
  // The quotes keep paths with spaces in one piece. Both output streams go to the log, and a run
  // longer than 300 seconds is ended by timeout, so a hanging script cannot block the tests.
  const int status = std::system(("timeout 300 /usr/bin/python3 '" + script + "' '" + dxf.string() + "' '" +
                                  png.string() + "' > '" + log.string() + "' 2>&1")
                                     .c_str());
  std::ifstream in(log);
  std::stringstream text;
  text << in.rdbuf();
  // A shell that was ended by a signal has no exit code and counts as -1. The log is added to the
  // message, so the script's own error can be read in the test result.
  EXPECT_EQ(WIFEXITED(status) ? WEXITSTATUS(status) : -1, 0) << text.str();
  EXPECT_TRUE(fs::exists(png));
}

}  // namespace
}  // namespace profiletest
