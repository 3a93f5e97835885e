// Trenches on the profile: the set-backs at the nodes and the fitting of a cell text (case
// tables), and the walk through the recorder: the bedding's step at a well, a thickness that
// changes at an intermediate point, the drainage line, and the description runs.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "ProfileFixture.h"
#include "profile/Trenches.h"

namespace profiletest {
namespace {

using cad::rec::Line3D;
using cad::rec::Polyline;
using computetest::Str;

// Checks how a trench's bedding, drainage, covering and description are drawn along a profile. Two
// table tests call the set-back and text-fitting rules directly. The others go through a fixture:
// Build stores a route and sets the options and row positions, Draw runs the trench drawing into
// the recorder, and the recorded polylines, lines and texts are compared with sheet coordinates.
// Build resets options, so a test changes them between Build and Draw, and a loop over cases runs
// TearDown and SetUp before it builds again.
TEST(TrenchRules, SetBacks) {
  struct Case {
    const char* name;
    profile::TTrenchNode node;
    int detail;
    bool setUp;
    // In the detailed well row these are 1.4 x 0.66, 1.0 x 0.66 and 1.0 x 0.72; in outline the
    // first two use 0.5 instead. The wide gully takes half of 0.8 for the last two, but at the
    // profile's start they come from 0.5 again: 0.33 and 0.36.
    double a, b, c;
  } cases[] = {
      {"a well in detail", {"PZ", "STUDNIA", "", 1.4, 1.0, 1.2}, 2, false, 1.4 * 0.66, 0.66, 0.72},
      {"a well in outline", {"PW", "KOMORA", "", 1.4, 1.0, 1.2}, 1, false, 0.7, 0.5, 0.72},
      {"a concrete well", {"PZ", "BS", "", 1.4, 1.0, 1.2}, 3, false, 1.4 * 0.72, 0.63, 0.72},
      {"a gully wider at the top", {"PZ", "WPUST", "", 0.6, 0.5, 0.8}, 2, false, 0.396, 0.4, 0.4},
      {"a gully at the profile's start: a well", {"PZ", "WPUST", "", 0.6, 0.5, 0.8}, 2, true, 0.396, 0.33, 0.36},
      {"a well not at a node: none", {"punkt", "STUDNIA", "", 1.4, 1.0, 1.2}, 2, false, 0, 0, 0},
      {"a node of size B", {"PZ", "ARMATURA", "b300", 0.6, 0.4, 0}, 2, false, 0.3, 0.2, 0.3},
      {"a ROW node", {"PZ", "ROW", "", 0.6, 0.4, 0}, 2, false, 0.3, 0.2, 0.2},
      {"anything else", {"PZ", "ARMATURA", "300", 0.6, 0.4, 0}, 2, false, 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const profile::TTrenchSetBacks s = profile::TrenchSetBacks(c.node, c.detail, c.setUp);
    EXPECT_NEAR(s.A, c.a, 1e-12);
    EXPECT_NEAR(s.B, c.b, 1e-12);
    EXPECT_NEAR(s.C, c.c, 1e-12);
  }
}

TEST(TrenchRules, FitTextInCell) {
  struct Case {
    const char* text;
    double x1, x2;
    bool fits;
    double fx1, fx2;
  } cases[] = {
      {"abcd", 0, 20, true, 6, 14},
      {"abcd", 20, 0, true, 6, 14},  // either order of the ends
      {"abcd", 0, 9, true, 0.5, 8.5},
      {"abcd", 0, 8.5, false, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.text) + " " + std::to_string(c.x2));
    // The four characters take 8 units here and are centred: (20 - 8) / 2 = 6, up to 14. A cell of
    // 9 leaves 1 unit over and fits, one of 8.5 does not, so some margin is needed beyond the
    // text's own width.
    const profile::TCellFit f = profile::FitTextInCell(c.text, 1, 2, c.x1, c.x2);
    EXPECT_EQ(f.Fits, c.fits);
    if (c.fits) {
      EXPECT_DOUBLE_EQ(f.X1, c.fx1);
      EXPECT_DOUBLE_EQ(f.X2, c.fx2);
    }
  }
}

// Wells of 1.0 m (outside 1.2 m, foundation steps at 0.72 m) along a level pipe of 0.3 m (outside
// 0.34 m) at level 98, drawn at 1:1000 / 1:100 from x 50 with the comparison level 100 at y 100,
// detail level 2; the outer bottom of the pipe is then at y 79.8, its outer top at y 83.2.
class TrenchesTest : public ProfileFixture {
 protected:
  struct Pt {
    std::string name;
    double mb;
    std::string kind = "PZ";
    // These follow Build's defaults in the list and are meant to replace them: N23 with 0.1 gives
    // a bedding where the default is 0.
    computetest::Values extra = {};
  };
  // The list must not be empty, because the last point sets the profile's length, and it must run
  // in order of distance, because each stored length is the difference to the point before.
  void Build(std::vector<Pt> pts) {
    AddProject(1);
    AddProfile(1, 1, 0, 0);
    std::vector<computetest::RouteFixture::Node> nodes;
    double prev = 0;
    for (const Pt& p : pts) {
      computetest::Values v{{"N21", 0.0},  {"N22", 98.0},          {"N43", p.mb - prev},   {"N85", 1.0},
                            {"N86", 1.2},  {"N76", 1.2},           {"N79", 98.0},          {"N103", 0.3},
                            {"N98", 0.34}, {"N99", 0.34},          {"N42", int64_t(100)},  {"N23", 0.0},
                            {"N24", 0.0},  {"N58", 0.0},           {"N59", 0.0}};
      if (p.kind == "PZ") v.push_back({"N83", Str("STUDNIA")});
      v.insert(v.end(), p.extra.begin(), p.extra.end());
      nodes.push_back({p.name, p.mb, 0, p.kind, v});
      prev = p.mb;
    }
    AddRouteAt(1, 1, 0, 0, nodes);
    Select(1);
    DP().LocateProfile(1, 0, 0);
    PlaceProfile(0, pts.back().mb);
    profileView.DetailLevel = 2;
    auto& cfg = Config();
    for (int s : {5, 24}) {
      cfg.TextStyles[s].Height = 2;
      cfg.TextStyles[s].WidthFactor = 1;
    }
    for (int g : {1, 13, 21}) cfg.OptionWords[g] = 0;
    cfg.OptionFloats[22] = 0;
    // Rows step down by 5 from 100, so row 20 ends at y 0 and row 21 at y -5, which
    // DescriptionRuns relies on. Row 21 starts switched off.
    for (int r = 0; r <= 28; ++r) {
      cfg.TableRows[r].On = r == 21 ? 0 : 1;
      cfg.TableRows[r].Height = 5;
      sheet->RowBottom[size_t(r)] = 100 - 5.0 * r;
    }
    Record(1);
  }
  void Draw() { profile::DrawTrenches(*sheet, 1, 0, 1); }
  std::vector<Polyline> Bands() const {
    std::vector<Polyline> out;
    for (const Polyline& p : Recorded<Polyline>())
      if (p.Hatch == -7) out.push_back(p);
    return out;
  }
  static std::vector<std::pair<double, double>> Points(const Polyline& p) {
    std::vector<std::pair<double, double>> out;
    // Rounding to a millionth allows comparison with ==: a computed 50.66 with a tiny error
    // becomes 50660000 / 1e6, the same double as the literal.
    for (const auto& v : p.Vertices) out.push_back({std::round(v.X * 1e6) / 1e6, std::round(v.Y * 1e6) / 1e6});
    return out;
  }
};

TEST_F(TrenchesTest, BeddingStepsUpToTheWellBottom) {
  struct Case {
    const char* name;
    int32_t word13;
    double xF, xG;  // where the lower edge steps
  } cases[] = {
      {"between the foundation and the wall", 0, 50.72, 69.28},
      {"at the wall with \"Studnie bez fundamentów\"", 0x20, 50.66, 69.34},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // gtest has already run SetUp, so TearDown comes first and the pairs stay balanced. Without
    // both, Build would add project 1 and its route on top of the case before.
    TearDown();
    SetUp();
    // 0.1 m of bedding: its lower edge at y 78.8, under the wells' bottom 97.9 (y 79).
    Build({{"A", 0, "PZ", {{"N23", 0.1}}}, {"B", 20, "PZ", {{"N23", 0.1}}}});
    Config().OptionWords[13] = c.word13;
    Draw();
    const auto bands = Bands();
    ASSERT_EQ(bands.size(), 1u);
    // With the bit set the step lies at the wall itself, so neighbouring vertices coincide, yet
    // the outline keeps its eight points.
    EXPECT_EQ(Points(bands[0]), (std::vector<std::pair<double, double>>{{50.66, 79.8},
                                                                        {69.34, 79.8},
                                                                        {69.34, 79},
                                                                        {c.xG, 79},
                                                                        {c.xG, 78.8},
                                                                        {c.xF, 78.8},
                                                                        {c.xF, 79},
                                                                        {50.66, 79}}));
    EXPECT_EQ(bands[0].Closed, 1);
  }
}

TEST_F(TrenchesTest, LengthFromThePreviousRowWhereNoneIsStored) {
  // A rising pipe, so that the band's start is carried back by the length.
  std::vector<std::vector<std::pair<double, double>>> bands;
  for (double stored : {20.0, 0.0}) {
    SCOPED_TRACE(stored);
    TearDown();
    SetUp();
    // A slope of 0.01 over 20 m gives the rise from 98 to 98.2. The last entry replaces Build's
    // length: in the second pass it is 0, and the 20 m must come from the distances.
    Build({{"A", 0, "PZ", {{"N23", 0.1}}}, {"B", 20, "PZ", {{"N23", 0.1}, {"N21", 0.01}, {"N22", 98.2}, {"N43", stored}}}});
    Draw();
    ASSERT_EQ(Bands().size(), 1u);
    bands.push_back(Points(Bands()[0]));
  }
  EXPECT_EQ(bands[0], bands[1]);
  // The ends of the upper edge differ in height; on a level pipe the comparison above would hold
  // whatever length was used.
  EXPECT_NE(bands[0][0].second, bands[0][1].second);
}

TEST_F(TrenchesTest, BeddingThicknessChangingAtAnIntermediatePoint) {
  // 0.1 m up to the point at 10, 0.2 m beyond it: the lower edge steps down there.
  Build({{"A", 0, "PZ", {{"N23", 0.1}}}, {"P", 10, "punkt", {{"N23", 0.1}}}, {"B", 20, "PZ", {{"N23", 0.2}}}});
  Draw();
  const auto bands = Bands();
  ASSERT_EQ(bands.size(), 1u);
  const auto pts = Points(bands[0]);
  // Upper edge at y 79.8 from wall to wall; on the lower edge, at x 60, 78.8 then 77.8.
  std::vector<double> at60;
  for (const auto& [x, y] : pts)
    if (x == 60) at60.push_back(y);
  EXPECT_EQ(at60, (std::vector<double>{77.8, 78.8}));  // the lower edge is listed backwards
}

TEST_F(TrenchesTest, DrainageAndCoveringLines) {
  struct Case {
    const char* name;
    computetest::Values extra;
    double y, x1, x2;
  } cases[] = {
      {"drainage 0.05 m above the outer top, between the walls", {{"N58", -0.05}}, 83.7, 50.66, 69.34},
      {"drainage 0.2 m below the outer bottom, between the walls", {{"N58", 0.2}}, 77.8, 50.66, 69.34},
      {"drainage below at a node without outer size: to its foundation", {{"N58", 0.2}, {"N76", 0.0}}, 77.8, 50.66,
       69.28},
      {"covering 0.3 m above the outer top", {{"N59", 0.3}}, 86.2, 50.66, 69.34},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TearDown();
    SetUp();
    // A keeps the defaults, so a missing outer size at B moves just the right end. The bedding is
    // 0 at both nodes, hence a single polyline.
    Build({{"A", 0}, {"B", 20, "PZ", c.extra}});
    Draw();
    const auto lines = Recorded<Polyline>();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(Points(lines[0]), (std::vector<std::pair<double, double>>{{c.x1, c.y}, {c.x2, c.y}}));
    EXPECT_EQ(lines[0].Closed, 0);
    bool onLayer13 = false;
    for (const auto& call : recorder.Calls())
      if (std::holds_alternative<Polyline>(call.Args)) onLayer13 = call.Layer == 13;
    EXPECT_TRUE(onLayer13);
  }
}

// N106 describes the stretch that ends at its node, so A has none and the three texts cover 60 m.
// Equal neighbours join into one run.
TEST_F(TrenchesTest, DescriptionRuns) {
  struct Case {
    const char* name;
    int32_t word21;
    bool row21;
    std::vector<std::string> texts;  // of B, C, D
    size_t cellLines;
    bool lengthOfWholeRun;
  } cases[] = {
      {"equal over three segments: one cell", 0, true, {"wykop", "wykop", "wykop"}, 1, false},
      {"a change: two cells", 0, true, {"wykop", "wykop", "umocniony"}, 2, false},
      {"equal over three segments: one dimension with the whole length", 0x2 | 0x8, false,
       {"wykop", "wykop", "wykop"}, 0, true},
      {"neither the dimension nor the row: nothing", 0x8, false, {"wykop", "wykop", "wykop"}, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TearDown();
    SetUp();
    Build({{"A", 0},
           {"B", 20, "PZ", {{"N106", Str(c.texts[0])}}},
           {"C", 40, "PZ", {{"N106", Str(c.texts[1])}}},
           {"D", 60, "PZ", {{"N106", Str(c.texts[2])}}}});
    Config().OptionWords[21] = c.word21;
    Config().TableRows[21].On = c.row21 ? 1 : 0;
    Draw();
    size_t cellLines = 0;
    // A run adds one line over the full height of row 21, so counting these lines counts the
    // cells.
    for (const Line3D& l : Recorded<Line3D>())
      if (l.Y1 == 0 && l.Y2 == -5) ++cellLines;  // from row 20's bottom to row 21's
    EXPECT_EQ(cellLines, c.cellLines);
    bool length = false, anyText = false;
    for (const auto& call : recorder.Calls()) {
      std::string v;
      if (const auto* t = std::get_if<cad::rec::Text>(&call.Args)) v = t->Value;
      if (const auto* t = std::get_if<cad::rec::FittedText>(&call.Args)) v = t->Value;
      if (!v.empty()) anyText = true;
      if (v.find("L = 60.00m") != std::string::npos) length = true;
    }
    EXPECT_EQ(length, c.lengthOfWholeRun);
    // Bit 0x2 asks for the dimension and 0x8 for the length in it; with 0x8 alone and the row off
    // there is nothing to write on.
    if (!c.row21 && !(c.word21 & 0x2)) {
      EXPECT_FALSE(anyText);
    }
  }
}

}  // namespace
}  // namespace profiletest
