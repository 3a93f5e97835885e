// Manhole sections: the widths, adjustment rings and ring stacks they are sized by, the detail
// switch, the order of their parts, the level step, the mirror image of a profile drawn from its
// end, ring counts that do not fit the well, gullies and capped blocks, and a close-up sheet of
// every system at every detail level drawn into a DXF and rendered to PNG.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <limits>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "ManholeFixture.h"
#include "cad/DrawingOutput.h"
#include "profile/ManholeSections.h"
#include "platform/ui/ShellServices.h"

namespace profiletest {
namespace {

namespace fs = std::filesystem;
using cad::rec::Bar;
using cad::rec::Line3D;
using cad::rec::Polyline;

// A 2.4 m well grows by fixed amounts, 2.4 + 0.5 = 2.9 for the outer width, while the smaller ones
// grow by a factor, 1.2 * 1.25 = 1.5. A direction of -1 turns the sign of the half widths; the
// full widths WellOuter, ShaftOuter and SlabOuter stay positive.
TEST(ManholeDimensions, LargeWellsAddWidthsSmallerOnesScale) {
  struct Case {
    const char* name;
    double diameter;  // metres at 1 m per sheet mm
    int s;
    bool chamber, wideBase;
    double wellOuter, wellWall, inner, baseHalf, footHalf, footHalfTyp, wallOuter, shaftOuter, slabOuter, frame;
  };
  // For 1.2 m with a wide base BaseHalf is 0.6 * 1.2 = 0.72, and FootHalf follows from it as 0.72
  // * 1.25 = 0.9. The chamber row changes only the shaft, 1 * 1.25 = 1.25, and its slab, 1.25 *
  // 1.2 = 1.5. The frame is 0.3125 unless half the well is less, as for 0.5 m.
  const Case cases[] = {
      {"2.4 m", 2.4, 1, false, true, 2.9, 1.45, 1.1, 1.4, 1.65, 1.6, 1.5, 2.9, 3.4, 0.3125},
      {"2.4 m from the end", 2.4, -1, false, true, 2.9, -1.45, -1.1, -1.4, -1.65, -1.6, -1.5, 2.9, 3.4, -0.3125},
      {"2.4 m, narrow base", 2.4, 1, false, false, 2.9, 1.45, 1.1, 1.2, 1.45, 1.4, 1.3, 2.9, 3.4, 0.3125},
      {"1.2 m", 1.2, 1, false, true, 1.5, 0.75, 0.54, 0.72, 0.9, 0.864, 0.792, 1.5, 1.8, 0.3125},
      {"1.2 m, narrow base", 1.2, 1, false, false, 1.5, 0.75, 0.54, 0.6, 0.75, 0.72, 0.66, 1.5, 1.8, 0.3125},
      {"1.2 m chamber: 1 m shaft", 1.2, 1, true, true, 1.5, 0.75, 0.54, 0.72, 0.9, 0.864, 0.792, 1.25, 1.5, 0.3125},
      {"0.5 m: the frame as wide as the well", 0.5, -1, false, true, 0.625, -0.3125, -0.225, -0.3, -0.375, -0.36,
       -0.33, 0.625, 0.75, -0.25},
  };
  for (const Case& c : cases) {
    const profile::TManholeDimensions d = profile::ManholeDimensionsOf(c.diameter, c.s, 1.0, c.chamber, c.wideBase);
    EXPECT_NEAR(d.WellOuter, c.wellOuter, 1e-12) << c.name;
    EXPECT_NEAR(d.WellWall, c.wellWall, 1e-12) << c.name;
    EXPECT_NEAR(d.Inner, c.inner, 1e-12) << c.name;
    EXPECT_NEAR(d.BaseHalf, c.baseHalf, 1e-12) << c.name;
    EXPECT_NEAR(d.FootHalf, c.footHalf, 1e-12) << c.name;
    EXPECT_NEAR(d.FootHalfTyp, c.footHalfTyp, 1e-12) << c.name;
    EXPECT_NEAR(d.WallOuter, c.wallOuter, 1e-12) << c.name;
    EXPECT_NEAR(d.ShaftOuter, c.shaftOuter, 1e-12) << c.name;
    EXPECT_NEAR(d.SlabOuter, c.slabOuter, 1e-12) << c.name;
    EXPECT_NEAR(d.Frame, c.frame, 1e-12) << c.name;
  }
}

TEST(AdjustmentRings, StandardRingsAndTheLevellingRest) {
  struct Case {
    double height;
    std::vector<double> rings;
    double levelling;
  };
  // In each row from 0 up, rings and levelling add up to the height: 0.17 = 0.08 + 0.08 + 0.01. A
  // height of 0.05, less than the smallest ring here, goes entirely to levelling, and a negative
  // one gives neither. A mixed pair starts with the smaller ring.
  const Case cases[] = {
      {0.17, {0.08, 0.08}, 0.01}, {0.05, {}, 0.05},          {0.20, {0.10, 0.10}, 0},
      {0.25, {0.10, 0.10}, 0.05}, {0.19, {0.08, 0.10}, 0.01}, {0.15, {0.06, 0.08}, 0.01},
      {0.12, {0.06, 0.06}, 0},    {0.11, {0.10}, 0.01},        {0.09, {0.08}, 0.01},
      {0.06, {0.06}, 0},          {0, {}, 0},                  {-0.1, {}, 0},
  };
  for (const Case& c : cases) {
    const profile::TAdjustmentRings r = profile::StandardAdjustmentRings(c.height);
    ASSERT_EQ(r.Rings.size(), c.rings.size()) << c.height;
    for (size_t i = 0; i < r.Rings.size(); ++i) EXPECT_DOUBLE_EQ(r.Rings[i], c.rings[i]) << c.height;
    EXPECT_NEAR(r.Levelling, c.levelling, 1e-9) << c.height;
  }
}

TEST(RingStacks, PartialRingsOnTopOrAtTheBottom) {
  using P = profile::TRingPiece;
  struct Case {
    const char* name;
    double count;
    bool partialFirst;
    std::vector<P> pieces;  // ring height 10 from y = 100
  };
  // Top is a piece's upper face, so each piece starts at the Top before it. For 3.7 the fraction
  // is split into a half ring and a 0.2 ring, 130 + 5 + 2 = 137; a fraction of 0.3 stays one
  // piece. Putting the partial rings first changes order and hatch, not the end at 137.
  const Case cases[] = {
      {"3.7: full rings, a half ring and a 0.2 ring on top", 3.7, false,
       {{110, 10, 1}, {120, 10, 0}, {130, 10, 1}, {135, 5, 0}, {137, 2, 0}}},
      {"3.7 with '!': the 0.2 ring and the half ring first", 3.7, true,
       {{102, 2, 0}, {107, 5, 0}, {117, 10, 1}, {127, 10, 0}, {137, 10, 1}}},
      {"2.3: one 0.3 ring on top, hatched as the next odd ring", 2.3, false, {{110, 10, 1}, {120, 10, 0}, {123, 3, 1}}},
      {"2.3 with '!'", 2.3, true, {{103, 3, 0}, {113, 10, 1}, {123, 10, 0}}},
      {"whole rings", 2, false, {{110, 10, 1}, {120, 10, 0}}},
      {"a half ring alone", 0.5, false, {{105, 5, 1}}},
      {"none", 0, false, {}},
      {"negative", -2, true, {}},
  };
  for (const Case& c : cases) {
    const auto got = profile::RingStackPieces(c.count, 10, 100, c.partialFirst);
    ASSERT_EQ(got.size(), c.pieces.size()) << c.name;
    for (size_t i = 0; i < got.size(); ++i) {
      EXPECT_NEAR(got[i].Top, c.pieces[i].Top, 1e-9) << c.name << " #" << i;
      EXPECT_NEAR(got[i].Height, c.pieces[i].Height, 1e-9) << c.name << " #" << i;
      EXPECT_EQ(got[i].HatchSign, c.pieces[i].HatchSign) << c.name << " #" << i;
    }
  }
}

TEST(RingStacks, CountsThatDoNotFitAreCutAndMarked) {
  const double nan = std::numeric_limits<double>::quiet_NaN(), inf = std::numeric_limits<double>::infinity();
  struct Case {
    const char* name;
    double count, ringHeight, room, slack;
    const char* marker;
    double expect;
    bool partialFirst, capped;
  };
  // The stack's height is held against room plus slack: 3.2 rings of 10 make 32 and pass with a
  // slack of 5 over a room of 30, while 5 rings make 50 and are cut to 32.5 / 10 = 3.25. Capping
  // sets PartialFirst even without a '!' in the marker. Infinity and NaN give no rings, unlike the
  // huge but finite 1e12. The last row would fit, at 1000 units, and is still held to
  // kMaxStackRings.
  const Case cases[] = {
      {"fits", 3, 10, 30, 0, "", 3, false, false},
      {"the marker's '!' kept", 3.5, 10, 40, 0, "2!", 3.5, true, false},
      {"within the slack", 3.2, 10, 30, 5, "", 3.2, false, false},
      {"more than fits: cut to the room, odd ring at the bottom", 5, 10, 32.5, 0, "", 3.25, true, true},
      {"a whole room stays whole", 7, 10, 30 + 1e-9, 0, "", 3, true, true},
      {"huge", 1e12, 10, 32.5, 0, "", 3.25, true, true},
      {"infinite", inf, 10, 32.5, 0, "", 0, true, true},
      {"negative", -4, 10, 32.5, 0, "", 0, true, true},
      {"not a number", nan, 10, 32.5, 0, "", 0, true, true},
      {"no room", 2, 10, -5, 0, "", 0, true, true},
      {"ring height 0", 3, 0, 30, 0, "", 0, true, true},
      {"ring height 0 and no rings", 0, 0, 30, 0, "", 0, false, false},
      {"more than any well", 1e6, 0.001, 1e6, 0, "", profile::kMaxStackRings, true, true},
  };
  for (const Case& c : cases) {
    const profile::TRingStack s = profile::FitRingStack(c.count, c.ringHeight, c.room, c.marker, c.slack);
    EXPECT_NEAR(s.Count, c.expect, 1e-9) << c.name;
    EXPECT_EQ(s.PartialFirst, c.partialFirst) << c.name;
    EXPECT_EQ(s.Capped, c.capped) << c.name;
  }
}

class ManholeSectionsTest : public ManholeFixture {
 protected:
  void SetUp() override {
    ManholeFixture::SetUp();
    PlaceProfile(0, 100);
    Record(1);
  }
  // The detail goes in twice: the section takes it as an argument, the single elements read it
  // from the view. The recorder stays filled afterwards, so a test can read the same drawing
  // through Recorded() until the next Draw.
  std::string Draw(const WellSpec& w, int detail, int levelStep = 0, int start = 0) {
    profileView.DetailLevel = detail;
    recorder.Clear();
    DrawManhole(1, w, 100, levelStep, detail, start);
    return Tokens();
  }
  // Sk14 above 0 is what makes Top() count the shaft as well as the chamber. With one ring of 1 m
  // in each, a "Typowy" well is 2.73 + 0.2 + 0.06 + 1.0 = 3.99 m high; the other systems have no
  // 0.06 m joints and come to 3.87 m.
  static WellSpec Chamber(std::string stat) {
    WellSpec w;
    w.Stat = std::move(stat);
    w.Diameter = 1.5;
    w.Sk14 = 1.0;
    w.Sk15 = 1;
    w.Sk16 = 1.0;
    w.Sk17 = 1;
    w.Sk25 = 0.2;
    return w;
  }
};

TEST_F(ManholeSectionsTest, PartsInTheirOrderAtEachDetail) {
  WellSpec typical, prefab, bs, other, dash;
  prefab.Stat = "Pref.";
  bs.Stat = "BS";
  other.Stat = "Kamionka";
  dash.Mat = "-";
  // The runs can be matched to the default well: the 0.17 m of Sk21 gives two 0.08 m rings and
  // 0.01 m of levelling, hence three times "P0 P0 L L", and Sk17 = 2 gives one ring with hatch 12
  // and one with -12.
  const std::string typical3 =
      "B0 P0 P0 L L P0 P0 L L P0 P0 L L P10 P10 L L P12 P12 L P-12 P-12 L L P23 P23 P23 P23 "
      "B11 B22 L B22 B11 B11 B22 L B22 B11 B9 B9 B7 P-14";
  const std::string simplified = "B0 B0 B0 B9 P-14";
  struct Case {
    const char* name;
    WellSpec well;
    int detail, levelStep, start;
    std::string tokens;
  };
  // Against the simplified form a start shaft lacks one "B0", and a node with "-" in Mat lacks the
  // final "B9 P-14". At detail 3 that node does get its channel, but no "B9" or "B7".
  const std::vector<Case> cases = {
      {"detail 0: one rectangle", typical, 0, 0, 0, "B0"},
      {"Typowy at detail 1", typical, 1, 0, 0, simplified},
      {"BS at detail 3 as any well at detail 1", bs, 3, 0, 0, simplified},
      {"another system at detail 2", other, 2, 0, 0, simplified},
      {"start shaft", typical, 1, 0, 1, "B0 B0 B9 P-14"},
      {"no structure at detail 1", dash, 1, 0, 0, "B0 B0 B0"},
      {"Typowy at detail 3: frame, adjustment and levelling rings, cone, rings, mortar, walls, seals, foundation, "
       "bedding, channel",
       typical, 3, 0, 0, typical3},
      {"Typowy at detail 3 with a level step: break lines after each half",
       typical, 3, 1, 0,
       "B0 P0 L L P0 L L P0 L L P0 L L P0 L L P0 L L P10 L L P10 L L P12 L L P12 L L P-12 L L P-12 L L L "
       "P23 P23 P23 P23 B11 B22 L B22 B11 B11 B22 L B22 B11 B9 B9 B7 P-14 P-14o P-14"},
      {"Pref. at detail 2: one adjustment ring, ring walls, the precast base", prefab, 2, 0, 0,
       "B0 P0 P0 L L P10 P10 L L B0 B0 L P11 B9 B7 P-14"},
      {"Pref. at detail 3: ring stack and the seals", prefab, 3, 0, 0,
       "B0 P0 P0 L L P0 P0 L L P0 P0 L L P10 P10 L L P12 P12 L P-12 P-12 L L P11 B22 L B22 B22 L B22 B9 B7 P-14"},
      {"Typowy chamber at detail 2: reducing slab, chamber and shaft walls", Chamber("Typowy"), 2, 0, 0,
       "B0 P0 P0 L L P10 P10 L L P10 P10 L L B0 B0 B0 B0 L L B11 B11 B9 B9 B7 P-14"},
      {"no structure at detail 3: no wall under the pipes, no floor, foundation or bedding", dash, 3, 0, 0,
       "B0 P0 P0 L L P0 P0 L L P0 P0 L L P10 P10 L L P12 P12 L P-12 P-12 L L P23 P23 P23 P23 B22 B11 B22 B11 P-14"},
  };
  for (const Case& c : cases) EXPECT_EQ(Draw(c.well, c.detail, c.levelStep, c.start), c.tokens) << c.name;
}

TEST_F(ManholeSectionsTest, ChannelOfANodeWithoutStructureFollowsThePipes) {
  WellSpec w;
  w.Mat = "-";
  Draw(w, 3);
  const auto p = Recorded<Polyline>();
  ASSERT_FALSE(p.empty());
  const auto& channel = p.back();
  ASSERT_EQ(channel.Hatch, -14);
  ASSERT_EQ(channel.Vertices.size(), 6u);
  // The bottom of the channel lies a twentieth of the pipe below its wall level: 0.25 - 0.3 / 20 =
  // 0.235 m at the back and 0.21 - 0.015 = 0.195 m in front, before scaling.
  EXPECT_NEAR(channel.Vertices[0].Y, V(w.InvertWallBack) - V(w.PipeBack) / 20, 1e-9);
  EXPECT_NEAR(channel.Vertices[5].Y, V(w.InvertWallFwd) - V(w.PipeFwd) / 20, 1e-9);
}

TEST_F(ManholeSectionsTest, LevelStepRaisesTheBackwardHalves) {
  WellSpec w;
  Draw(w, 3, 0);
  const auto flat = Recorded<Bar>();
  Draw(w, 3, 1);
  const auto stepped = Recorded<Bar>();
  // Bars are compared by position, which works only while a level step leaves their number and
  // order alone, whatever it does to lines and polylines.
  ASSERT_EQ(flat.size(), stepped.size());
  for (size_t i = 0; i < flat.size(); ++i) {
    const Bar& a = flat[i];
    const Bar& b = stepped[i];
    // A level step reaches a bar in one of two ways: the bar carries it in Step and keeps its Y1,
    // or Step stays 0 and a bar lying wholly behind the axis is drawn V(1) higher. Doing both
    // would raise it twice.
    if (a.Step == 0 && b.Step == 0) {
      // Walls and seals are not stepped: the backward ones are raised as a whole.
      const bool backward = a.X1 < 100 && a.X2 < 100;
      EXPECT_NEAR(b.Y1, a.Y1 + (backward ? V(1) : 0), 1e-9) << i;
    } else {
      EXPECT_EQ(b.Step, V(1)) << i;
      EXPECT_EQ(b.Y1, a.Y1) << i;
    }
  }
}

// A profile drawn from its end: every part is the mirror image about the node's axis.
TEST_F(ManholeSectionsTest, DrawnFromTheEndIsTheMirrorImage) {
  constexpr double X = 100;
  // Three systems, each as a plain well and as a chamber, plus one large well make 7 wells; with 4
  // details, 2 steps and 2 starts that is 112 pairs of drawings.
  std::vector<WellSpec> wells;
  for (const char* stat : {"Typowy", "Pref.", "BS"}) {
    WellSpec w;
    w.Stat = stat;
    wells.push_back(w);
    wells.push_back(Chamber(stat));
  }
  WellSpec large;
  large.Diameter = 2.4;
  large.Sk13 = 0.2;
  large.Drop = -0.05;
  wells.push_back(large);
  for (size_t k = 0; k < wells.size(); ++k) {
    for (int detail = 0; detail <= 3; ++detail) {
      for (int step : {0, 1}) {
        for (int start : {0, 1}) {
          // The direction has to be in place before Draw, and the calls are copied because the
          // second Draw clears the recorder.
          State().Direction = 1;
          Draw(wells[k], detail, step, start);
          const auto forward = recorder.Calls();
          State().Direction = -1;
          Draw(wells[k], detail, step, start);
          const auto backward = recorder.Calls();
          const std::string where = wells[k].Stat + " #" + std::to_string(k) + " detail " + std::to_string(detail) +
                                    " step " + std::to_string(step) + " start " + std::to_string(start);
          ASSERT_EQ(forward.size(), backward.size()) << where;
          // Reflects about the axis, so 106 becomes 94. Points are compared one to one, so the
          // mirrored outline must also keep its vertex order.
          auto m = [](double x) { return 2 * X - x; };
          for (size_t i = 0; i < forward.size(); ++i) {
            const auto& a = forward[i].Args;
            const auto& b = backward[i].Args;
            // Has to stop the test on a mismatch, because std::get below throws when the variant
            // holds another type.
            ASSERT_EQ(a.index(), b.index()) << where << " #" << i;
            if (const auto* p = std::get_if<Polyline>(&a)) {
              const auto& q = std::get<Polyline>(b);
              EXPECT_EQ(p->Hatch, q.Hatch) << where;
              EXPECT_EQ(p->Closed, q.Closed) << where;
              ASSERT_EQ(p->Vertices.size(), q.Vertices.size()) << where;
              for (size_t j = 0; j < p->Vertices.size(); ++j) {
                EXPECT_NEAR(m(p->Vertices[j].X), q.Vertices[j].X, 1e-9) << where << " #" << i;
                EXPECT_NEAR(p->Vertices[j].Y, q.Vertices[j].Y, 1e-9) << where << " #" << i;
              }
            } else if (const auto* r = std::get_if<Bar>(&a)) {
              const auto& s = std::get<Bar>(b);
              EXPECT_NEAR(m(r->X1), s.X1, 1e-9) << where << " #" << i;
              EXPECT_NEAR(m(r->X2), s.X2, 1e-9) << where << " #" << i;
              // Only x gets a tolerance; hatch, kind, levels, thickness and step must be identical
              // in both directions.
              EXPECT_EQ(std::tie(r->Hatch, r->Kind, r->Y1, r->Y2, r->Thickness, r->Step),
                        std::tie(s.Hatch, s.Kind, s.Y1, s.Y2, s.Thickness, s.Step))
                  << where << " #" << i;
            } else if (const auto* l = std::get_if<Line3D>(&a)) {
              const auto& n = std::get<Line3D>(b);
              EXPECT_NEAR(m(l->X1), n.X1, 1e-9) << where << " #" << i;
              EXPECT_NEAR(m(l->X2), n.X2, 1e-9) << where << " #" << i;
              EXPECT_EQ(l->Y1, n.Y1) << where;
              EXPECT_EQ(l->Y2, n.Y2) << where;
            } else {
              ADD_FAILURE() << where << ": an unexpected call #" << i;
            }
          }
        }
      }
    }
  }
}

// Ring counts come from the data: whatever they say, the stack stays inside the well.
TEST_F(ManholeSectionsTest, RingCountsCutToTheWell) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  WellSpec sane;  // room for 2.0 rings of 1 m between the base walls (0.86) and the cone (2.86)
  const double coneBottom = sane.Top() - sane.Sk11 - sane.Sk21 - sane.Sk12;
  struct Case {
    const char* name;
    double count, extraRoom;
    size_t rings;
    double lowestTop, lowestHatch;  // metres above the base line
  };
  // The lowest ring starts at 0.86 m, so a full one ends at 1.86. A count of 2.04 is kept and
  // gives a third, thin piece, while 2.4 is cut back to two. With 0.5 m more room 9 becomes 2.5,
  // and its half ring, placed first, ends at 0.86 + 0.5 = 1.36 with the turned hatch.
  const Case cases[] = {
      {"as the data says", 2, 0, 2, 1.86, 12},
      {"a little over: drawn as it is", 2.04, 0, 3, 1.86, 12},
      {"too many: cut to two", 2.4, 0, 2, 1.86, 12},
      {"huge", 1e9, 0, 2, 1.86, 12},
      {"too many for 2.5 rings: the half ring at the bottom", 9, 0.5, 3, 1.36, -12},
      {"negative", -3, 0, 0, 0, 0},
      {"not a number", nan, 0, 0, 0, 0},
  };
  for (const Case& c : cases) {
    WellSpec w = sane;
    // Pins the top to the height of the sane well. Otherwise Top() would grow with Sk17 and there
    // would be room for a large count.
    w.FixedTop = sane.Top() + c.extraRoom;
    w.Sk17 = c.count;
    Draw(w, 3);
    std::vector<Polyline> rings;
    for (const Polyline& p : Recorded<Polyline>())
      if (p.Hatch == 12 || p.Hatch == -12) rings.push_back(p);
    ASSERT_EQ(rings.size(), 2 * c.rings) << c.name;
    // The bound lies 0.05 m above the cone bottom, which lets 2.04 rings pass with their 0.04 m
    // excess.
    for (const Polyline& p : rings)
      for (const auto& v : p.Vertices) EXPECT_LE(v.Y, V(coneBottom + c.extraRoom + 0.05) + 1e-6) << c.name;
    if (c.rings) {
      // The stack is drawn from the bottom up, so the first half belongs to the lowest ring. Its
      // level went through float in RecordOf, hence the wider tolerance.
      EXPECT_NEAR(rings[0].Vertices[0].Y, V(c.lowestTop), 1e-4) << c.name;
      EXPECT_EQ(rings[0].Hatch, c.lowestHatch) << c.name;
    }
  }
}

TEST_F(ManholeSectionsTest, ShaftRingCountCutAboveTheChamber) {
  WellSpec w = Chamber("Pref.");
  // Top() is taken while Sk15 is still 1, which gives 3.87 m. After the next line it would count
  // ten million rings and leave nothing to cut.
  w.FixedTop = w.Top();
  w.Sk15 = 1e7;
  Draw(w, 3);
  size_t rings = 0;
  for (const Polyline& p : Recorded<Polyline>())
    if (p.Hatch == 12 || p.Hatch == -12) ++rings;
  EXPECT_EQ(rings, 4u) << "one chamber ring and one shaft ring, each in two halves";
}

TEST_F(ManholeSectionsTest, GullyByDetail) {
  struct Case {
    int detail, levelStep;
    double sk27;
    std::string tokens;
  };
  // From detail 2 on, "B14" is missing when Sk27 is 0, and a level step turns the closed "P11"
  // into an open "P0o" with one more line before it.
  const Case cases[] = {
      {0, 0, 0.3, "B0"},
      {1, 0, 0.3, "B0 B0"},
      {2, 0, 0.3, "B0 B10 B0 B0 L P11 B14"},
      {3, 0, 0, "B0 B10 B0 B0 L P11"},
      {3, 1, 0.3, "B0 B10 B0 B0 L L P0o B14"},
  };
  for (const Case& c : cases) {
    WellSpec w;
    w.Sk27 = c.sk27;
    const compute::TWellDrawRecord r = RecordOf(w);
    profileView.DetailLevel = c.detail;
    recorder.Clear();
    profile::DrawGullySection(*sheet, 1, 0, 0, r, 100, V(1.5), V(0.2), H(0.5), 0.1, c.levelStep);
    EXPECT_EQ(Tokens(), c.tokens) << c.detail;
    const auto bars = Recorded<Bar>();
    // Slab and walls are separate bars only from detail 2 on, so only there may bars[1] to bars[3]
    // be read. The walls start at 0.2 + 0.3 = 0.5 m, and a step of 1 puts the backward one at 1.5
    // m. The simpler forms carry the step in the bar itself.
    if (c.detail >= 2) {
      EXPECT_EQ(bars[1].Kind, 1) << "the slab";
      EXPECT_EQ(bars[2].Step, 0) << "the walls are not stepped";
      EXPECT_NEAR(bars[2].Y1, V(0.2 + c.sk27) + V(c.levelStep), 1e-9) << "the backward wall raised";
      EXPECT_NEAR(bars[3].Y1, V(0.2 + c.sk27), 1e-9);
    } else {
      for (const Bar& b : bars) EXPECT_EQ(b.Step, V(c.levelStep));
    }
  }
}

TEST_F(ManholeSectionsTest, CappedBlockBodyAndCap) {
  for (int s : {1, -1}) {
    State().Direction = s;
    recorder.Clear();
    profile::DrawCappedBlock(*sheet, 1, 0, 0, 100, 20, 0.1, 0.3, 40, 1);
    const auto bars = Recorded<Bar>();
    ASSERT_EQ(bars.size(), 2u);
    // The widths of 0.1 and 0.3 m are halved about the axis, and a direction of -1 swaps the ends,
    // so X1 then lies to the right. The body runs from 20 up to 40 - V(0.02) and the cap fills the
    // last 0.02 m, so together they end at 40.
    EXPECT_DOUBLE_EQ(bars[0].X1, 100 - s * H(0.05));
    EXPECT_DOUBLE_EQ(bars[0].X2, 100 + s * H(0.05));
    EXPECT_DOUBLE_EQ(bars[0].Y1, 20);
    EXPECT_DOUBLE_EQ(bars[0].Y1 + bars[0].Thickness, 40 - V(0.02));
    EXPECT_DOUBLE_EQ(bars[1].X1, 100 - s * H(0.15));
    EXPECT_DOUBLE_EQ(bars[1].Y1, 40 - V(0.02));
    EXPECT_DOUBLE_EQ(bars[1].Y1 + bars[1].Thickness, 40);
    for (const Bar& b : bars) EXPECT_EQ(b.Step, V(1));
  }
}

// A sheet to look at: one well of each system (and a working chamber, a start shaft and a gully)
// at each detail level, and at detail 3 with a level step of 1 m, at 1:40.
TEST_F(ManholeSectionsTest, CloseUpSheetInDxfRenderedToPng) {
  const fs::path folder = fs::path(TEST_OUTPUT_DIR) / "profiles" / "manholes";
  fs::create_directories(folder);
  const fs::path dxf = folder / "manholes.dxf", png = folder / "manholes.png";
  output.OverrideTarget(1, nullptr);
  output.Settings.Format = cad::TOutputFormat::Dxf;
  output.Settings.Variant = cad::TOutputVariant::A;
  // Set before the first V() or H(), which divide by the scale when called: 1 m becomes 1 / 0.04 =
  // 25 units.
  for (auto* v : {&profileView, &planView}) v->HorzScale = v->VertScale = 0.04;

  struct Row {
    WellSpec well;
    int start = 0;
    bool gully = false;
  };
  std::vector<Row> rows;
  for (const char* stat : {"Typowy", "Pref.", "BS", "BEWA"}) {
    WellSpec w;
    w.Stat = stat;
    // The fraction gives each of these stacks a half ring. FixedTop stays unset, so the top rises
    // with the count and leaves room for it.
    w.Sk17 = 2.5;
    w.Sk7 = std::string(stat) == "Pref." ? "!" : "";
    rows.push_back({w});
  }
  rows.push_back({Chamber("Typowy")});
  rows.push_back({Chamber("Pref.")});
  WellSpec dash;
  dash.Mat = "-";
  rows.push_back({dash});
  rows.push_back({WellSpec{}, 1});
  rows.push_back({WellSpec{}, 0, true});

  output.OpenDrawingFile(ui::Shell(), dxf);
  output.WriteDrawingDefinitions(2);
  cad::Output().SelectLayer(1, 5);
  // Systems from left to right; detail 0 at the top down to detail 3, then detail 3 with a step.
  for (size_t r = 0; r < rows.size(); ++r) {
    const double x = 60 + 100.0 * static_cast<double>(r);
    const Row& row = rows[r];
    for (int line = 0; line < 5; ++line) {
      const int detail = line < 4 ? line : 3, step = line < 4 ? 0 : 1;
      // The five lines have their base at 620, 470, 320, 170 and 20, and the nine wells stand at x
      // = 60 to 860.
      const double baseY = 20 + 150.0 * (4 - line);
      profileView.DetailLevel = detail;
      if (row.gully) {
        const compute::TWellDrawRecord rec = RecordOf(row.well);
        profile::DrawGullySection(*sheet, 1, 0, 0, rec, x, baseY + V(1.6), baseY + V(0.3), H(0.6), 0.15, step);
        continue;
      }
      DrawManhole(1, row.well, x, step, detail, 0, baseY);
      // The start shaft goes over the well just drawn, 3.0 m wide and at detail 1 whatever the
      // line's level. Layer 5 is selected again so that the wells after it do not land on 14.
      if (row.start) {
        WellSpec shaft = row.well;
        shaft.Diameter = 3.0;
        cad::Output().SelectLayer(1, 14);
        DrawManhole(1, shaft, x, step, 1, 1, baseY);
        cad::Output().SelectLayer(1, 5);
      }
    }
  }
  // The file has to be closed before the script reads it, or the end of the drawing could be
  // missing.
  output.CloseDrawingFile();

  const std::string script = FIXTURES_DIR "/../profile/dxf_to_png.py";
  const fs::path log = folder / "manholes.log";
  // std::system returns only when the shell has finished, and timeout ends a hanging renderer
  // after 300 seconds. Both output streams go into the log, whose text is shown if the check below
  // fails.
  const int status = std::system(("timeout 300 /usr/bin/python3 '" + script + "' '" + dxf.string() + "' '" +
                                  png.string() + "' > '" + log.string() + "' 2>&1")
                                     .c_str());
  std::ifstream in(log);
  std::stringstream text;
  text << in.rdbuf();
  // An end other than a normal exit, such as by a signal, counts as -1 and fails too.
  EXPECT_EQ(WIFEXITED(status) ? WEXITSTATUS(status) : -1, 0) << text.str();
  EXPECT_TRUE(fs::exists(png));
}

}  // namespace
}  // namespace profiletest
