// Segment labels on the plan: the start shaft's size and which way a text reads (case tables), and
// profiles walked segment by segment as the plan's driver walks them, through the recorder in both
// modes: where the rows stand, which labels repeats and short segments leave out, the start shaft,
// the route line at the node symbols, the flow arrow, the text angle and the profile's designation.
// A small plan is written as DXF and rendered to PNG under test-output/plans/segments/.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "../cad/DxfTestSupport.h"
#include "../profile/ProfileFixture.h"
#include "compute/RouteAccessors.h"
#include "data/AuxCursorSet.h"
#include "data/NumberText.h"
#include "data/RowFields.h"
#include "plan/PlanSegments.h"
#include "platform/tables/Cursor.h"
#include "platform/ui/ShellServices.h"

namespace profiletest {
namespace {

namespace fs = std::filesystem;
namespace f = data::field;
namespace d = data::derived;
using cad::rec::Circle;
using cad::rec::Line3D;
using cad::rec::Polyline;
using cad::rec::RouteLine;
using cad::rec::Text;
using computetest::Str;
using computetest::Values;
using plan::TPlanSegmentArgs;

TEST(PlanSegmentRules, StartShaftSizeByPipeSizeAndCode) {
  struct Case {
    double pipe;
    int code;
    double length, width;
  } cases[] = {
      {1.2, 0, 5.6, 4.2},       {1.1502, 0, 5.6, 4.2},   {1.15009, 0, 5.2, 3.4},  {1.15, 0, 5.2, 3.4},
      {1.0, 0, 5.2, 3.4},       {0.9502, 0, 5.2, 3.4},   {0.95009, 0, 3.2, 3.2},  {0.95, 0, 3.2, 3.2},
      {0.5, 0, 3.2, 3.2},       {0.3502, 0, 3.2, 3.2},   {0.35009, 0, 2.1, 2.1},  {0.35009, 1900, 3.2, 3.2},
      {0.3, 1500, 2.1, 2.1},    {0.3, 1899, 2.1, 2.1},   {0.3, 1900, 3.2, 3.2},   {0.3, 2500, 3.2, 3.2},
      {0, 0, 2.1, 2.1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.pipe << " m, code " << c.code);
    const plan::TShaftSize s = plan::StartShaftSize(c.pipe, c.code);
    EXPECT_DOUBLE_EQ(s.Length, c.length);
    EXPECT_DOUBLE_EQ(s.Width, c.width);
  }
}

TEST(PlanSegmentRules, TextFlippedUnderEachAngleReference) {
  struct Case {
    int reference;
    double angle;
    bool flipped;
  } cases[] = {
      // "0°": texts pointing left turn over.
      {0, 0, false}, {0, 90, false}, {0, 90.0001, true}, {0, 200, true}, {0, 270, true}, {0, 270.0001, false},
      {0, 359, false},
      // "90°"
      {1, 180, false}, {1, 180.0001, true}, {1, 359.9999, true}, {1, 10, false},
      // "180°"
      {2, 89.9999, true}, {2, 90, false}, {2, 270, false}, {2, 270.0001, true}, {2, 0, true},
      // "270°"
      {3, 179.9999, true}, {3, 180, false}, {3, 300, false},
      // anything else
      {4, 200, false}, {-1, 200, false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(plan::PlanTextFlipped(c.angle, c.reference), c.flipped) << c.reference << " / " << c.angle;
}

// Profile "K1" of project 1 over real route rows, wells of 1.0 m joined by 0.3 m pipes (size text
// "¤300"), every slope 1 % and each node's ORN3 and _D0 those of the segment after it, so that
// equal neighbours count as repeats. Text styles 2 mm high with width factor 1; only the label
// switch (option word 25 bit 0x8) on. Plan scale k = 0.5 (1:500) in both modes.
class PlanSegmentsTest : public ProfileFixture {
 protected:
  struct Seg {
    std::string name;
    double x, y;
    Values extra = {};
  };
  void SetUp() override {
    ProfileFixture::SetUp();
    auto& cfg = Config();
    for (int s : {32, 33, 34, 35, 37, 42}) {
      cfg.TextStyles[s].Height = 2;
      cfg.TextStyles[s].WidthFactor = 1;
    }
    for (int g : {1, 11, 18, 25, 26}) cfg.OptionWords[g] = 0;
    cfg.OptionWords[25] = 0x8;
    cfg.OptionFloats[11] = 0;
    planView.BaseHorzScale = 0.5;
    planView.PlanScale = 2;
    planView.HorzScale = 1;
    planView.DetailLevel = 1;
  }
  // Each call adds a profile of its own (Kolektor 1, 2, ...) and stands the cursors on it, so that
  // the cases of a table do not meet.
  void Build(const std::vector<Seg>& segs, const Values& profile = {}) {
    if (built_ == 0) AddProject(1);
    const int k = ++built_;
    Values p{{"N9", Str("K1")}};
    p.insert(p.end(), profile.begin(), profile.end());
    AddProfile(1, k, 0, 0, p);
    std::vector<computetest::RouteFixture::Node> nodes;
    for (const Seg& s : segs) {
      Values v{{"N20", 99.0},          {"N21", 0.01},          {"N22", 98.8},         {"N56", 0.01},
               {"N69", Str("300")},    {"N83", Str("STUDNIA")}, {"N84", Str("")},      {"N85", 1.0},
               {"N86", 1.0},           {"N89", Str("PVC 300")}, {"N103", 0.3},         {"N117", 0.3}};
      v.insert(v.end(), s.extra.begin(), s.extra.end());
      nodes.push_back({s.name, s.x, s.y, "PZ", v});
    }
    AddRouteAt(1, k, 0, 0, nodes);
    KeepDrawingConfig(/*replace=*/true);  // each case sets its options before it builds
    Select(1, k);
    DP().LocateProfile(k, 0, 0);
  }
  // A straight profile along +x with nodes at the given distances from the first.
  void BuildAlong(const std::vector<double>& at, std::vector<Values> extra = {}, const Values& profile = {}) {
    std::vector<Seg> segs;
    extra.resize(at.size());
    for (size_t i = 0; i < at.size(); ++i) segs.push_back({"S" + std::to_string(i + 1), at[i], 0, extra[i]});
    Build(segs, profile);
  }

  // Every segment of the profile as the plan's driver draws it: its texts, the previous node's
  // texts, kind and size carried from node to node. The arguments as each call left them.
  // Into the recorder, or with `record` false into the mode's own target.
  std::vector<TPlanSegmentArgs> Walk(uint8_t mode, bool record = true) {
    if (record) Record(mode);
    tables::Cursor& t = DP().TrasaPom;
    const int count = t.RecordCount();
    t.First();
    t.Next();
    const double firstAz = t.Fields(f::Az).AsFloat();
    const bool side = plan::PlanTextFlipped(profile::Sheet(), firstAz);
    std::vector<TPlanSegmentArgs> out;
    std::string prevKind, prevSlope, prevSize;
    double prevDn = 0;
    int i = 0;
    for (t.First(); !t.Eof(); t.Next()) {
      ++i;
      if (t.Fields(f::Obiekt).AsInteger() > 0) {
        TPlanSegmentArgs a;
        a.SlopeText = FormatFixedDot(t.Fields(f::RN3).AsFloat() * 100, 2);
        a.SizeText = compute::FormatDiameterLabel(*P().DP);
        a.PrevSlopeText = prevSlope;
        a.PrevSizeText = prevSize;
        a.PrevKind = prevKind;
        a.PrevSize = prevDn;
        a.NodeSize = t.Fields(d::Dn).AsFloat();
        tables::Field& d0 = t.FieldByName("_D0");
        if (!d0.IsNull()) {
          a.D0 = d0.AsFloat();
          a.R0 = t.Fields(f::OtherEnd(f::RN3)).AsFloat();
        }
        a.FirstAz = firstAz;
        a.Side = side;
        a.I = i;
        a.Count = count;
        a.Colour = 3;
        plan::DrawPlanSegment(*sheet, mode, 1, i, a);
        prevSlope = a.SlopeText;
        prevSize = a.SizeText;
        out.push_back(a);
      }
      prevKind = t.Fields(d::Rodz).AsString();
      prevDn = t.Fields(d::Dn).AsFloat();
    }
    return out;
  }

  // The texts drawn for the segment ending at node i (the entry the walk passes).
  std::vector<Text> TextsOf(int i) const {
    std::vector<Text> out;
    for (const auto& c : recorder.Calls())
      if (const Text* t = std::get_if<Text>(&c.Args); t && c.Column == i) out.push_back(*t);
    return out;
  }
  static std::vector<std::string> Strings(const std::vector<Text>& texts) {
    std::vector<std::string> out;
    for (const Text& t : texts) out.push_back(t.Value);
    return out;
  }
  const Text* Find(int i, const std::string& value) const {
    for (const auto& c : recorder.Calls())
      if (const Text* t = std::get_if<Text>(&c.Args); t && c.Column == i && t->Value == value) return t;
    return nullptr;
  }
  // The layer the text `value` was drawn on.
  int LayerOf(const std::string& value) const {
    for (const auto& c : recorder.Calls())
      if (const Text* t = std::get_if<Text>(&c.Args); t && t->Value == value) return c.Layer;
    return -1;
  }
  template <class T>
  std::vector<T> OnLayer(int layer) const {
    std::vector<T> out;
    for (const auto& c : recorder.Calls())
      if (const T* a = std::get_if<T>(&c.Args); a && c.Layer == layer) out.push_back(*a);
    return out;
  }
  void Words(int word, int32_t bits) { Config().OptionWords[static_cast<size_t>(word)] |= bits; }

 private:
  int built_ = 0;
};

using Labels = std::vector<std::string>;

// One segment of 40 m along +x, drawn "wymiar /" (size above, slope below) and "spadek, L= /".
// File: positions / k, style sizes as they are, hw = 0.3 / 2 / 0.5 = 0.3; preview: positions in
// metres, style sizes x k, hw = 0.15.
TEST_F(PlanSegmentsTest, RowsStandBesideTheLineByTheCoordinateRule) {
  BuildAlong({0, 40});
  struct Case {
    const char* name;
    uint8_t mode;
    int32_t word25;
    double slopeX, slopeY, lengthX, lengthY, sizeX, sizeY;
  } cases[] = {
      // Size text "¤300": Wd = 0.8 x 2 x 4 = 6.4 mm, centred. Slope text ends 0.5 h before the middle.
      {"file, size above", 1, 0, 39, -2.7, 40, -2.7, 36.8, 0.9},
      {"preview, size above", 0, 0, 19.5, -1.35, 20, -1.35, 18.4, 0.45},
      {"file, slope above", 1, 0x80, 39, 0.9, 40, 0.9, 36.8, -2.7},
      {"preview, slope above", 0, 0x80, 19.5, 0.45, 20, 0.45, 18.4, -1.35},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Config().OptionWords[25] = 0x8 | c.word25;
    Walk(c.mode);
    const Text* slope = Find(2, "i=1%");
    const Text* length = Find(2, "L=40.00m");
    const Text* size = Find(2, "¤300");
    ASSERT_TRUE(slope && length && size) << testing::PrintToString(Strings(TextsOf(2)));
    EXPECT_NEAR(slope->X, c.slopeX, 1e-9);
    EXPECT_NEAR(slope->Y, c.slopeY, 1e-9);
    EXPECT_EQ(slope->Justification, 2);
    EXPECT_EQ(slope->Style, 32);
    EXPECT_NEAR(length->X, c.lengthX, 1e-9);
    EXPECT_NEAR(length->Y, c.lengthY, 1e-9);
    EXPECT_EQ(length->Justification, 0);
    EXPECT_EQ(length->Style, 35);
    EXPECT_NEAR(size->X, c.sizeX, 1e-9);
    EXPECT_NEAR(size->Y, c.sizeY, 1e-9);
    EXPECT_EQ(size->Style, 33);
    EXPECT_EQ(size->Convert, 1);
    EXPECT_EQ(slope->Convert, 0);
    for (const Text& t : TextsOf(2)) {
      EXPECT_EQ(t.Height, 0);
      EXPECT_EQ(t.Angle, 0);
    }
    EXPECT_EQ(LayerOf("i=1%"), 16);
    EXPECT_EQ(LayerOf("¤300"), 27);
    // The route line in the same units, the pipe's size as its thickness.
    const auto lines = Recorded<RouteLine>();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_DOUBLE_EQ(lines[0].X2, c.mode ? 80 : 40);
    EXPECT_DOUBLE_EQ(lines[0].Width, -0.3);
    EXPECT_EQ(lines[0].Colour, 3);
    EXPECT_DOUBLE_EQ(static_cast<double>(lines[0].Z1), 99);
    EXPECT_DOUBLE_EQ(static_cast<double>(lines[0].Z2), 98.8);
  }
}

// The user's shifts: RC3 along the line (x k), RC4 away from it (x k), or half the profile's outer
// diameter in its place (not x k); texts that hold no number count as 0.
TEST_F(PlanSegmentsTest, TypedShiftsMoveBothRows) {
  struct Case {
    const char* name;
    const char *rc3, *rc4, *dw;
    double dx, dy;  // of the slope text (below the line), file mode
  } cases[] = {
      {"none", "", "", "", 0, 0},
      {"along", "4", "", "", 2, 0},
      {"away", "", "6", "", 0, -3},
      {"outer diameter in place of RC4", "", "6", "5", 0, -2.5},
      {"no numbers", "x", "abc", "", 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    BuildAlong({0, 40}, {{}, {{"N29", Str(c.rc3)}, {"N30", Str(c.rc4)}}}, {{"N35", Str(c.dw)}});
    Walk(1);
    const Text* slope = Find(2, "i=1%");
    const Text* size = Find(2, "¤300");
    ASSERT_TRUE(slope && size);
    EXPECT_NEAR(slope->X, 39 + c.dx, 1e-9);
    EXPECT_NEAR(slope->Y, -2.7 + c.dy, 1e-9);
    EXPECT_NEAR(size->X, 36.8 + c.dx, 1e-9);
    EXPECT_NEAR(size->Y, 0.9 - c.dy, 1e-9);
  }
}

TEST_F(PlanSegmentsTest, DashSuppressesItsRowButNotTheLineOrTheArrow) {
  Words(26, 0x8);
  Words(1, 0x1);  // per mille: the sign goes with its row
  struct Case {
    const char *rc3, *rc4;
    Labels texts;
    size_t circles;
  } cases[] = {
      {"", "", {"i=10", "L=40.00m", "¤300"}, 3},
      {"-", "", {"i=10", "L=40.00m"}, 3},
      {"", "-", {"¤300"}, 0},
      {"-", "-", {}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "RC3 '" << c.rc3 << "', RC4 '" << c.rc4 << "'");
    Words(26, 0x8);
    Words(1, 0x1);
    BuildAlong({0, 40}, {{}, {{"N29", Str(c.rc3)}, {"N30", Str(c.rc4)}}});
    Walk(1);
    EXPECT_EQ(Strings(TextsOf(2)), c.texts);
    EXPECT_EQ(Recorded<RouteLine>().size(), 1u);
    EXPECT_FALSE(Recorded<Polyline>().empty());  // the arrow
    EXPECT_EQ(Recorded<Circle>().size(), c.circles);
  }
}

// Four wells 40 m apart with equal slopes and sizes: the second and third segment repeat the
// first, so they show only their centred length, unless "stały spadek" / "stały wymiar" ask for
// every label.
TEST_F(PlanSegmentsTest, RepeatedSlopesAndSizesAreLeftOut) {
  struct Case {
    const char* name;
    int32_t word25;
    Labels second;
  } cases[] = {
      {"repeats left out", 0, {"L=40.00m"}},
      {"\"stały spadek\" pełny opis", 0x800, {"i=1%", "L=40.00m"}},
      {"\"stały wymiar\" pełny opis", 0x1000, {"L=40.00m", "¤300"}},
      {"both", 0x1800, {"i=1%", "L=40.00m", "¤300"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Config().OptionWords[25] = 0x8 | c.word25;
    BuildAlong({0, 40, 80, 120});
    const auto args = Walk(0);
    EXPECT_EQ(Strings(TextsOf(2)), (Labels{"i=1%", "L=40.00m", "¤300"}));
    EXPECT_EQ(Strings(TextsOf(3)), c.second);
    EXPECT_EQ(Strings(TextsOf(4)), c.second);
    // A repeat keeps the texts, so the next segment still sees the repeat.
    for (const auto& a : args) {
      EXPECT_EQ(a.SlopeText, "1.00");
      EXPECT_EQ(a.SizeText, "¤300");
    }
    if (c.word25 == 0) {
      // The length alone is centred on the middle: it starts WL / 2 (x k) before it.
      const Text* l = Find(3, "L=40.00m");
      ASSERT_TRUE(l);
      EXPECT_NEAR(l->X, 60 - 0.8 * 2 * 8 / 2 * 0.5, 1e-9);
      EXPECT_EQ(l->Justification, 0);
    }
  }
}

// A segment too short on the sheet for its label clears the driver's text, so that the next one
// shows its slope and size although they equal the short one's.
TEST_F(PlanSegmentsTest, ShortSegmentClearsItsTextsForTheNext) {
  // 40 m at 2 % of 0.25 m pipe, 6 m at 1 % of 0.3 m (short: 6 < 5 + 6.4 + 11.2), 40 m as the
  // short one.
  BuildAlong({0, 40, 46, 86}, {{}, {{"N21", 0.02}, {"N69", Str("250")}, {"N103", 0.25}}, {}, {}});
  const auto args = Walk(1);
  ASSERT_EQ(args.size(), 3u);
  EXPECT_EQ(Strings(TextsOf(3)), (Labels{"L=6.00m"}));
  EXPECT_EQ(args[1].SlopeText, "");
  EXPECT_EQ(args[1].SizeText, "");
  EXPECT_EQ(args[0].SlopeText, "2.00");
  EXPECT_EQ(args[0].SizeText, "¤250");
  EXPECT_EQ(Strings(TextsOf(4)), (Labels{"i=1%", "L=40.00m", "¤300"}));
}

// A short first segment of a three-node profile under each choice of "krótki odcinek".
TEST_F(PlanSegmentsTest, ShortSegmentChoices) {
  struct Case {
    const char* name;
    int32_t word25;
    Labels texts;
  } cases[] = {
      {"tylko L=", 0, {"L=6.00m"}},
      {"wymiar / L=", 0x200, {"L=6.00m", "¤300"}},
      {"pełny opis", 0x400, {"i=1%", "L=6.00m", "¤300"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Config().OptionWords[25] = 0x8 | c.word25;
    BuildAlong({0, 6, 46});
    Walk(1);
    EXPECT_EQ(Strings(TextsOf(2)), c.texts);
  }
}

TEST_F(PlanSegmentsTest, LengthTexts) {
  struct Case {
    const char* name;
    int32_t word1, word25;
    double step;
    Labels lengths;
  } cases[] = {
      {"as measured", 0, 0, 0, {"L=12.34m", "L=12.34m"}},
      {"CBL", 0, 0x2000, 0, {"-12.34-", "-12.34-"}},
      // Rounded to 0.1: 12.3 - 0 and 24.7 - 12.3, adding up along the route.
      {"rounded chainages", 0x8, 0, 2, {"L=12.3m", "L=12.4m"}},
      {"rounded, CBL", 0x8, 0x2000, 2, {"-12.3-", "-12.4-"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Config().OptionWords[1] = c.word1;
    Config().OptionWords[25] = 0x8 | 0x400 | c.word25;
    Config().OptionFloats[11] = c.step;
    BuildAlong({0, 12.34, 24.68});
    Walk(1);
    Labels got;
    for (int i : {2, 3})
      for (const Text& t : TextsOf(i))
        if (t.Style == 35) got.push_back(t.Value);
    EXPECT_EQ(got, c.lengths);
  }
}

// 12.5 m: too short for slope and length (5 + 6.4 + 11.2), long enough for the size.
TEST_F(PlanSegmentsTest, CBLDrawsTheLengthBetweenDashes) {
  Words(25, 0x2000);
  BuildAlong({0, 12.5});
  Walk(0);
  EXPECT_EQ(Strings(TextsOf(2)), (Labels{"-12.50-", "¤300"}));
}

// The per-mille sign: a slash with one circle above left and two below right, radius 0.2 s in the
// file and 0.2 s / k in the preview, never rescaled.
TEST_F(PlanSegmentsTest, PerMilleSign) {
  for (uint8_t mode : {uint8_t(1), uint8_t(0)}) {
    SCOPED_TRACE(int(mode));
    Record(mode);
    plan::DrawPlanPerMilleSign(*sheet, mode, 1, 2, 10, 20, 2, M_PI / 2);
    const auto circles = Recorded<Circle>();
    const auto lines = Recorded<Line3D>();
    ASSERT_EQ(circles.size(), 3u);
    ASSERT_EQ(lines.size(), 1u);
    const double r = mode ? 0.4 : 0.8;
    // Along +y: u = (0, 1), n = (-1, 0).
    const double expected[3][2] = {{10 - 1.6, 20.4}, {10 - 0.4, 21}, {10 - 0.4, 22}};
    for (size_t i = 0; i < 3; ++i) {
      EXPECT_NEAR(circles[i].X, expected[i][0], 1e-9);
      EXPECT_NEAR(circles[i].Y, expected[i][1], 1e-9);
      EXPECT_DOUBLE_EQ(circles[i].Radius, r);
      EXPECT_EQ(circles[i].ScaleMode, 0);
    }
    EXPECT_NEAR(lines[0].X1, 8, 1e-9);
    EXPECT_NEAR(lines[0].Y1, 21.4, 1e-9);
    EXPECT_NEAR(lines[0].X2, 10, 1e-9);
    EXPECT_NEAR(lines[0].Y2, 20, 1e-9);
  }
}

// With slopes in per mille the slope text loses its "%" and moves 2.2 s before the middle, the
// sign standing in the gap.
TEST_F(PlanSegmentsTest, PerMilleSlopeLabel) {
  Words(1, 0x1);
  BuildAlong({0, 40});
  Walk(1);
  const Text* slope = Find(2, "i=10");
  ASSERT_TRUE(slope);
  EXPECT_NEAR(slope->X, 40 - 4.4, 1e-9);
  EXPECT_NEAR(slope->Y, -2.7, 1e-9);
  const auto circles = OnLayer<Circle>(16);
  ASSERT_EQ(circles.size(), 3u);
  // The sign starts 2 s before the slope's reference point.
  EXPECT_NEAR(circles[0].X, 36 + 0.4, 1e-9);
  EXPECT_NEAR(circles[0].Y, -2.7 + 1.6, 1e-9);
}

// The start shaft of a jacked pipe, on layer 14 at the segment's start: a square shaft is a circle
// (two at the detailed levels), a longer one the chamber outline along the segment.
TEST_F(PlanSegmentsTest, StartShaft) {
  struct Case {
    const char* name;
    double pipe;
    int m7, detail;
    std::vector<double> radii;
  } cases[] = {
      {"0.3 m, M7 1500, detailed", 0.3, 1500, 2, {1.05, 1.26}},
      {"0.3 m, M7 1500, simplified", 0.3, 1500, 1, {1.05}},
      {"0.3 m, M7 1900", 0.3, 1900, 3, {1.6, 1.92}},
      {"1.2 m: a rectangle", 1.2, 0, 2, {}},
  };
  for (const Case& c : cases) {
    for (uint8_t mode : {uint8_t(1), uint8_t(0)}) {
      SCOPED_TRACE(testing::Message() << c.name << ", mode " << int(mode));
        planView.DetailLevel = c.detail;
      BuildAlong({10, 50}, {{{"N84", Str("STARTOWA")}}, {{"N103", c.pipe}, {"M7", int64_t(c.m7)}}});
      Walk(mode);
      const auto circles = OnLayer<Circle>(14);
      ASSERT_EQ(circles.size(), c.radii.size());
      for (size_t i = 0; i < circles.size(); ++i) {
        EXPECT_DOUBLE_EQ(circles[i].Radius, c.radii[i]);
        EXPECT_EQ(circles[i].ScaleMode, 10);
        EXPECT_DOUBLE_EQ(circles[i].X, mode ? 20 : 10);
        EXPECT_DOUBLE_EQ(circles[i].Y, 0);
      }
      bool shaftLayer = false;
      for (const auto& call : recorder.Calls())
        if (const auto* l = std::get_if<cad::rec::SelectLayer>(&call.Args)) shaftLayer = shaftLayer || l->N == 14;
      EXPECT_TRUE(shaftLayer);
      // The rectangle is the node symbols' chamber outline: 5.6 m along the segment by 4.2 m,
      // divided by k in the file.
      for (const Polyline& p : OnLayer<Polyline>(14)) {
        ASSERT_GE(p.Vertices.size(), 4u);
        const double s = mode ? 1 / 0.5 : 1;
        EXPECT_NEAR(std::hypot(p.Vertices[1].X - p.Vertices[0].X, p.Vertices[1].Y - p.Vertices[0].Y), 5.6 * s, 1e-9);
        EXPECT_NEAR(std::hypot(p.Vertices[2].X - p.Vertices[1].X, p.Vertices[2].Y - p.Vertices[1].Y), 4.2 * s, 1e-9);
        break;
      }
      }
  }
}

// Without a start shaft nothing is drawn on layer 14.
TEST_F(PlanSegmentsTest, NoStartShaftAfterOtherKinds) {
  BuildAlong({0, 40}, {{{"N84", Str("startowa ")}}, {}});
  Walk(1);
  EXPECT_TRUE(OnLayer<Circle>(14).empty());
}

// The route line: centre to centre at the schematic levels; at the detailed ones it stops at the
// node symbols, half the previous node's size after its start and half this node's (1.5 x the pipe
// for a channel gully) before its end.
TEST_F(PlanSegmentsTest, RouteLineStopsAtTheNodeSymbols) {
  struct Case {
    const char* name;
    int detail;
    const char *typ, *rodz;
    double from, to;  // metres along +x from the first node
  } cases[] = {
      {"schematic", 0, "STUDNIA", "", 0, 40},
      {"simplified", 1, "STUDNIA", "", 0, 40},
      {"detailed", 2, "STUDNIA", "", 0.5, 39.4},
      {"real", 3, "STUDNIA", "", 0.5, 39.4},
      {"channel gully ACO", 2, "WPUST", "ACO", 0.5, 40 - 0.225},
      {"channel gully KORYTO", 2, "WPUST", "KORYTO", 0.5, 40 - 0.225},
      {"plain gully", 2, "WPUST", "", 0.5, 39.4},
  };
  for (const Case& c : cases) {
    for (uint8_t mode : {uint8_t(1), uint8_t(0)}) {
      SCOPED_TRACE(testing::Message() << c.name << ", mode " << int(mode));
        planView.DetailLevel = c.detail;
      BuildAlong({0, 40}, {{}, {{"N85", 1.2}, {"N83", Str(c.typ)}, {"N84", Str(c.rodz)}}});
      Walk(mode);
      const auto lines = OnLayer<RouteLine>(8);
      ASSERT_EQ(lines.size(), 1u);
      const double s = mode ? 2 : 1;
      EXPECT_NEAR(lines[0].X1, c.from * s, 1e-9);
      EXPECT_NEAR(lines[0].X2, c.to * s, 1e-9);
      EXPECT_DOUBLE_EQ(lines[0].Y1, 0);
      }
  }
}

TEST_F(PlanSegmentsTest, ScriptFormatsDrawTheRouteOnTheProjectLayer) {
  output.Settings.Format = cad::TOutputFormat::Scr2;
  BuildAlong({0, 40});
  Walk(1);
  std::vector<int> layers;
  for (const auto& call : recorder.Calls())
    if (const auto* l = std::get_if<cad::rec::SelectLayer>(&call.Args)) layers.push_back(l->N);
  ASSERT_GE(layers.size(), 2u);
  EXPECT_EQ(layers[0], -8);
  EXPECT_EQ(layers[1], 8);  // the label starts on the segments' layer
}

// The flow arrow at the middle: its size is h42 / 2 (x PlanScale in the file, as it is in the
// preview), or twice the pipe when that is larger.
TEST_F(PlanSegmentsTest, FlowArrowNeverSmallerThanTwiceThePipe) {
  struct Case {
    uint8_t mode;
    double pipe, size;
  } cases[] = {
      {0, 0.3, 1}, {0, 0.8, 1.6}, {1, 0.3, 2}, {1, 1.5, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "mode " << int(c.mode) << ", pipe " << c.pipe);
    Words(26, 0x8);
    BuildAlong({0, 40}, {{}, {{"N103", c.pipe}}});
    Walk(c.mode);
    const auto triangles = Recorded<Polyline>();
    ASSERT_FALSE(triangles.empty());
    const auto& v = triangles[0].Vertices;
    ASSERT_GE(v.size(), 2u);
    EXPECT_NEAR(v[0].X, c.mode ? 40 : 20, 1e-9);
    EXPECT_NEAR(std::hypot(v[1].X - v[0].X, v[1].Y - v[0].Y), c.size, 1e-9);
  }
}

// Under "0°" a profile starting at 200 degrees has its texts turned to 20; a segment within 45
// degrees of the first follows its side, a later one at 300 degrees reads by its own direction.
// Under "180°" the same profile reads the other way round.
TEST_F(PlanSegmentsTest, TextAngleFollowsTheFirstSegmentsSide) {
  const auto at = [](double x, double y, double az, double l) {
    return std::pair{x + l * std::cos(az * M_PI / 180), y + l * std::sin(az * M_PI / 180)};
  };
  const auto [x2, y2] = at(0, 0, 200, 40);
  const auto [x3, y3] = at(x2, y2, 230, 40);
  const auto [x4, y4] = at(x3, y3, 300, 40);
  Build({{"A", 0, 0}, {"B", x2, y2}, {"C", x3, y3}, {"D", x4, y4}});
  Config().OptionWords[25] = 0x8 | 0x1800;
  struct Case {
    int32_t reference;
    int angles[3];
  } cases[] = {{0, {20, 50, 300}}, {2, {200, 230, 120}}};
  for (const Case& c : cases) {
    Config().OptionWords[18] = c.reference;
    for (uint8_t mode : {uint8_t(1), uint8_t(0)}) {
      SCOPED_TRACE(testing::Message() << "reference " << c.reference << ", mode " << int(mode));
      Walk(mode);
      for (int i = 2; i <= 4; ++i) {
        const auto texts = TextsOf(i);
        ASSERT_EQ(texts.size(), 3u) << i;
        for (const Text& t : texts) EXPECT_EQ(t.Angle, c.angles[i - 2]) << i << " " << t.Value;
      }
    }
  }
}

// The slope labelled: the computed one (ORN4) when the main window asks for "Wyliczony" and the
// segment has no typed slope (ORC3), else RN3.
TEST_F(PlanSegmentsTest, SlopeFromTheComputedValueWhenAsked) {
  struct Case {
    const char* name;
    int32_t word11;
    const char* orc3;
    const char* label;
  } cases[] = {
    {"RN3", 0, "", "i=1%"},
    {"Wyliczony", 0x100, "", "i=0.5%"},
    {"Wyliczony, slope typed", 0x100, "1.2", "i=1%"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Config().OptionWords[11] = c.word11;
    BuildAlong({0, 40}, {{}, {{"N57", 0.005}, {"N64", Str(c.orc3)}}});
    Walk(1);
    EXPECT_TRUE(Find(2, c.label)) << testing::PrintToString(Strings(TextsOf(2)));
  }
}

// A service connection of one segment with "W przyłączu jednoodcinkowym: tylko L =": the centred
// length only, and the designation (centred) with "Ozn profilu".
TEST_F(PlanSegmentsTest, SingleSegmentConnection) {
  struct Case {
    int32_t word26;
    Labels texts;
  } cases[] = {
      {0x40, {"L=40.00m"}},
      {0x40 | 0x4000, {"L=40.00m", "K1"}},
      {0x4000, {"i=1%", "L=40.00m", "¤300", "K1"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.word26);
    Config().OptionWords[26] = c.word26;
    BuildAlong({0, 40});
    const auto args = Walk(1);
    EXPECT_EQ(Strings(TextsOf(2)), c.texts);
    if (c.word26 & 0x40) {
      // Left out by the option, not for a repeat: the size text is cleared, the slope text is not.
      EXPECT_EQ(args[0].SizeText, "");
      EXPECT_EQ(args[0].SlopeText, "1.00");
    }
    if (const Text* k1 = Find(2, "K1")) {
      EXPECT_EQ(LayerOf("K1"), 26);
      EXPECT_EQ(k1->Style, 37);
      EXPECT_EQ(k1->Convert, 0);
      if (c.word26 & 0x40) {
        // Centred on its reference point, 0.3 h37 + hw above the line: Wp = 0.8 x 2 x 2.
        EXPECT_NEAR(k1->X, 40 - 1.6, 1e-9);
        EXPECT_NEAR(k1->Y, 0.6 + 0.3, 1e-9);
      }
    }
  }
}

// With "Ozn profilu" a profile of seven nodes carries its designation on its first, middle and
// last segment.
TEST_F(PlanSegmentsTest, DesignationOnFirstMiddleAndLastSegment) {
  Words(26, 0x4000);
  Words(25, 0x1800);
  BuildAlong({0, 40, 80, 120, 160, 200, 240});
  Walk(0);
  std::vector<int> at;
  for (int i = 2; i <= 7; ++i)
    if (Find(i, "K1")) at.push_back(i);
  EXPECT_EQ(at, (std::vector<int>{2, 4, 7}));
  // Room for both: the size text starts Wd / 4 after its reference point and the designation
  // 1.25 Wp before its own (both x k in the preview).
  const Text* size = Find(2, "¤300");
  const Text* k1 = Find(2, "K1");
  ASSERT_TRUE(size && k1);
  EXPECT_NEAR(size->X, 20 + 6.4 / 4 * 0.5, 1e-9);
  EXPECT_NEAR(k1->X, 20 - 1.25 * 3.2 * 0.5, 1e-9);
  EXPECT_NEAR(k1->Y, 0.3 + 0.15, 1e-9);
}

// Without room for both, size and designation are centred and the designation stands a further
// 1.5 hd (the style's height, in either mode) from the line.
TEST_F(PlanSegmentsTest, DesignationUnderACentredSize) {
  Words(26, 0x4000);
  // 14 m: room for the size (5 + 6.4) but not for both (10 + 6.4 + 3.2).
  BuildAlong({0, 14});
  for (uint8_t mode : {uint8_t(1), uint8_t(0)}) {
    SCOPED_TRACE(int(mode));
    Walk(mode);
    const Text* k1 = Find(2, "K1");
    ASSERT_TRUE(k1);
    const double k = mode ? 1 : 0.5;
    const double mid = mode ? 14 : 7, hw = mode ? 0.3 : 0.15;
    EXPECT_NEAR(k1->X, mid - 1.6 * k, 1e-9);
    EXPECT_NEAR(k1->Y, 0.6 * k + hw + 3, 1e-9);
  }
}

// A hostile designation and material stay one text each: the escaping is the writer's.
TEST_F(PlanSegmentsTest, MaterialTextInPlaceOfTheSize) {
  Words(25, 0x100);
  Config().TextStyles[34].Height = 2.5;
  BuildAlong({0, 40}, {{}, {{"N89", Str("PE;\"x\" 110")}}});
  Walk(1);
  const Text* m = Find(2, "PE;\"x\" 110");
  ASSERT_TRUE(m);
  EXPECT_EQ(m->Style, 34);
  // The size row at 0.3 h34 + hw.
  EXPECT_NEAR(m->Y, 0.75 + 0.3, 1e-9);
}

// A small plan written as DXF at 1:1000 and 1:500: a start shaft, a bend, a short segment, a
// rising one, a flow arrow on each segment and the designation; rendered to PNG for a person to
// look at.
TEST_F(PlanSegmentsTest, SmallPlanRenderedToPng) {
  const fs::path folder = fs::path(TEST_OUTPUT_DIR) / "plans" / "segments";
  fs::create_directories(folder);
  output.Settings.Format = cad::TOutputFormat::Dxf;
  output.Settings.Variant = cad::TOutputVariant::A;
  output.PlanProjects = {{1, 3}};
  planView.DetailLevel = 2;
  Words(26, 0x8 | 0x4000);
  Words(25, 0x400);
  for (int s : {32, 33, 35, 37}) Config().TextStyles[s].Height = 1.5;
  Config().TextStyles[42].Height = 3;
  Build({{"S1", 0, 0, {{"N84", Str("STARTOWA")}}},
         {"S2", 40, 10, {{"N103", 0.4}, {"N69", Str("400")}, {"N21", 0.004}, {"N56", 0.004}}},
         {"S3", 80, 35, {{"N21", 0.004}, {"N56", 0.004}}},
         {"S4", 86, 37},
         {"S5", 110, 0, {{"N21", -0.01}}},
         {"S6", 80, -30}});
  struct Sheet {
    const char* name;
    double k, planScale;
  } sheets[] = {{"segments-1000", 1, 1}, {"segments-500", 0.5, 2}};
  for (const Sheet& sh : sheets) {
    SCOPED_TRACE(sh.name);
    planView.BaseHorzScale = sh.k;
    planView.PlanScale = sh.planScale;
    // World-size circles are divided by the view's vertical scale, which on the plan is k.
    planView.VertScale = sh.k;
    const fs::path dxf = folder / (std::string(sh.name) + ".dxf");
    output.OpenDrawingFile(ui::Shell(), dxf);
    output.WriteDrawingDefinitions(0);
    const auto args = Walk(1, false);
    output.CloseDrawingFile();
    EXPECT_EQ(args.size(), 5u);
    const auto [code, log] = cadtest::RenderDxfToPng(dxf);
    EXPECT_EQ(code, 0) << log;
    EXPECT_NE(log.find("OK"), std::string::npos) << log;
  }
}

}  // namespace
}  // namespace profiletest
