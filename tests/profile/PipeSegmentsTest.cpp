// Pipe segments on the profile: the set-backs at the nodes and the angle texts (case tables), and
// the walk through the recorder: runs of equal slopes and descriptions, the pipe between the node
// walls from either end, the segment lengths, and which slope is labelled.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ProfileFixture.h"
#include "data/MainCursorSet.h"
#include "profile/PipeSegments.h"

namespace profiletest {
namespace {

using cad::rec::FittedText;
using cad::rec::Line3D;
using cad::rec::Text;
using computetest::Str;
using profile::TSetBackRole;

TEST(PipeSegmentRules, NodeSetBacks) {
  struct Case {
    const char* name;
    profile::TSetBackNode node;
    TSetBackRole role;
    bool branch, pressure;
    double setBack;
  } cases[] = {
      {"a well: half its size", {"STUDNIA", "", "", "", "", "", 1.0, 1.4}, TSetBackRole::End, false, false, 0.5},
      {"a building: none", {"BUDYNEK", "", "", "", "", "", 1.0, 1.4}, TSetBackRole::End, false, false, 0},
      {"a water-meter well: none", {"STUDNIA", "WODOMIERZOWA", "", "", "", "", 1.0, 1.4}, TSetBackRole::FirstStart,
       false, false, 0},
      {"a channel gully at an end: none", {"WPUST", "ACO", "", "", "", "", 1.0, 1.4}, TSetBackRole::End, false,
       false, 0},
      {"a channel gully starting a profile: half its size", {"WPUST", "ACO", "", "", "", "", 1.0, 1.4},
       TSetBackRole::FirstStart, false, false, 0.5},
      {"Index Z: the outer wall at the end", {"STUDNIA", "", "", "", "z1", "", 1.0, 1.4}, TSetBackRole::End, false,
       false, 0.7},
      {"Index Z: the inner wall at the next start", {"STUDNIA", "", "", "", "Z", "", 1.0, 1.4},
       TSetBackRole::LaterStart, false, false, 0.5},
      {"Index U only with a status", {"STUDNIA", "", "", "", "U", "", 1.0, 1.4}, TSetBackRole::End, false, false,
       0.5},
      {"Index U with a status", {"STUDNIA", "", "", "", "U", "istn.", 1.0, 1.4}, TSetBackRole::End, false, false,
       0.7},
      {"a branch starts at the outer wall of a well", {"KOMORA", "", "", "", "", "", 1.0, 1.4},
       TSetBackRole::FirstStart, true, false, 0.7},
      {"a branch at a fitting: half its size", {"ARMATURA", "", "", "", "", "", 0.2, 0.4}, TSetBackRole::FirstStart,
       true, false, 0.1},
      {"pressure flow at a valve chamber: none", {"KOMORA", "ZASUW", "x", "", "", "", 1.0, 1.4},
       TSetBackRole::End, false, true, 0},
      {"pressure flow at a well of no kind: none", {"STUDNIA", "", "", "", "", "", 1.0, 1.4}, TSetBackRole::End,
       false, true, 0},
      {"pressure flow at a concrete well: kept", {"STUDNIA", "", "", "b1000", "", "", 1.0, 1.4}, TSetBackRole::End,
       false, true, 0.5},
      {"pressure flow at a well of another kind: kept", {"STUDNIA", "RewiZ", "x", "", "", "", 1.0, 1.4},
       TSetBackRole::End, false, true, 0.5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_DOUBLE_EQ(profile::NodeSetBack(c.node, c.role, c.branch, c.pressure), c.setBack);
  }
}

// The asked decimals hold from 1° up: 12.34 at one decimal gives 12.3 and 12.6 at none gives 13.
// Below 1° the text keeps the digits that rounding would lose, so 0.4 at no decimals is not shown
// as 0. The row with -0.4 checks that size and not sign decides, and the row with exactly 1 checks
// the limit.
TEST(PipeSegmentRules, AngleTexts) {
  struct Case {
    double degrees;
    int decimals;
    const char* text;
  } cases[] = {{0.4, 0, "0.4°"}, {0.44, 1, "0.44°"}, {-0.4, 0, "-0.4°"}, {12.34, 1, "12.3°"}, {12.6, 0, "13°"},
               {1, 0, "1°"}};
  for (const Case& c : cases) EXPECT_EQ(profile::FormatTableAngle(c.degrees, c.decimals), c.text) << c.degrees;
}

// A profile of wells at chainages 0, 20, 40, 100 (sizes 1.0 / 1.2 m, pipes of 0.3 m), drawn at
// 1:1000 / 1:100 from x 50 with the comparison level 100 at y 100; detail level 0, so that each
// pipe is one line on layer 8. The table rows are 5 mm apart below y 100.
class PipeSegmentsTest : public ProfileFixture {
 protected:
  // One node at chainage `mb` together with the pipe that arrives there from the node before.
  // Slope, description and extra fields therefore describe the segment ending at this node; those
  // of the first node belong to a segment of length 0.
  struct Seg {
    std::string name;
    double mb;
    double slope = 0.01;
    std::string text = "PVC 300";
    // Appended after the standard fields of Build, so a field named again here must win over the
    // standard value. The slope tests depend on that when they set N57 a second time.
    computetest::Values extra = {};
  };
  // Writes the project, profile and route before selecting and placing them, since the later calls
  // work on those rows. `segs` must not be empty because its last chainage ends the profile. Text
  // styles, option words and table rows are overwritten here, so a test that needs another option
  // has to set it after this call.
  void Build(std::vector<Seg> segs, int direction = 1) {
    AddProject(1);
    AddProfile(1, 1, 0, 0);
    std::vector<computetest::RouteFixture::Node> nodes;
    double prev = 0;
    for (const Seg& s : segs) {
      // Each pipe starts at level 98 and falls by slope times its own length, whatever the pipe
      // before it ended at. For B at 20 with a slope of 0.01 the end level is 98 - 0.01 * 20 =
      // 97.8.
      computetest::Values v{{"N20", 98.0},          {"N21", s.slope},         {"N22", 98.0 - s.slope * (s.mb - prev)},
                            {"N47", s.mb - prev},   {"N83", Str("STUDNIA")}, {"N85", 1.0},
                            {"N86", 1.2},           {"N103", 0.3},            {"N89", Str(s.text)},
                            {"N57", s.slope},       {"N42", int64_t(100)}};
      v.insert(v.end(), s.extra.begin(), s.extra.end());
      nodes.push_back({s.name, s.mb, 0, "PZ", v});
      prev = s.mb;
    }
    AddRouteAt(1, 1, 0, 0, nodes);
    Select(1);
    DP().LocateProfile(1, 0, 0);
    PlaceProfile(0, segs.back().mb, 50, 100, direction);
    profileView.DetailLevel = 0;
    auto& cfg = Config();
    for (int s : {2, 4, 5, 6, 24}) {
      cfg.TextStyles[s].Height = 2;
      cfg.TextStyles[s].WidthFactor = 1;
    }
    // Starts from cleared options, so that a case differs from the others just by the bit it sets
    // and not by what the loaded configuration holds.
    for (int g : {1, 2, 11, 12, 13, 21}) cfg.OptionWords[g] = 0;
    cfg.OptionFloats[11] = 0;
    for (int r = 0; r <= 28; ++r) {
      cfg.TableRows[r].On = 1;
      cfg.TableRows[r].Height = 5;
      // Gives round positions to compare with: row 15 ends at 100 - 75 = 25, row 16 at 20 and row
      // 26 at -30.
      sheet->RowBottom[size_t(r)] = 100 - 5.0 * r;
    }
    Record(1);
  }
  std::vector<Seg> Wells() { return {{"A", 0}, {"B", 20}, {"C", 40}, {"D", 100}}; }
  // `mode` has to match the last Record call, because the recorder takes the place of that mode's
  // target.
  void Draw(uint8_t mode = 1) { profile::DrawPipeSegments(*sheet, mode, 0, 1); }

  // Returns pointers into the recorder's own calls, which hold until the recorder is cleared or
  // replaced. Layer selections are left out so that the size of the result counts drawn items.
  std::vector<const cad::TRecordedCall*> On(int layer) const {
    std::vector<const cad::TRecordedCall*> out;
    for (const auto& c : recorder.Calls())
      if (c.Layer == layer && !std::holds_alternative<cad::rec::SelectLayer>(c.Args)) out.push_back(&c);
    return out;
  }
  // The slope texts of row 15 (style 4 on layer 16, the first of each cell's two).
  std::vector<std::string> SlopeTexts() const {
    std::vector<std::string> out;
    bool first = true;
    for (const Text& t : Recorded<Text>()) {
      // The 1.5 mm texts are those of the check cell. They must be skipped before `first` is
      // flipped, or a single one would shift the pairing and the second text of a later cell would
      // be taken for a slope.
      if (t.Style != 4 || t.Height == 1.5) continue;
      if (first) out.push_back(t.Value);
      first = !first;
    }
    return out;
  }
  std::vector<Text> Styled(int style) const {
    std::vector<Text> out;
    for (const Text& t : Recorded<Text>())
      if (t.Style == style) out.push_back(t);
    return out;
  }
};

// The profile's minimal cover and greatest depth (its RC3 and RC4 texts) draw grey lines under the
// designed terrain along each pipe; a text that holds no number draws none, as an empty one, and
// never stops the profile.
TEST_F(PipeSegmentsTest, CoverAndDepthLinesFromTheProfilesTexts) {
  // With one segment, each readable text adds one line, so the count tells how many of the two
  // were understood: "1..2" with "3" gives 1, from the depth alone.
  const struct {
    const char *cover, *depth;
    size_t lines;
  } cases[] = {{"1.2", "3", 2}, {"", "", 0}, {"1..2", "3", 1}, {"1.2", "-", 1}, {"X.", "3-4", 0}};
  bool first = true;
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.cover) + " / " + c.depth);
    if (!first) {
      // Build adds project 1 and profile 1 again, so a further case needs fresh tables. The
      // framework has already run SetUp for the first case and runs the last TearDown itself.
      // References into the old tables, such as `profile` below, do not outlive this point.
      TearDown();
      SetUp();
    }
    first = false;
    Build({{"A", 0}, {"B", 20}});
    tables::Cursor& profile = DP().ProfilePom;
    profile.Edit();
    profile.Fields(data::field::RC3).SetString(c.cover);
    profile.Fields(data::field::RC4).SetString(c.depth);
    profile.Post();
    EXPECT_NO_THROW(Draw());
    size_t grey = 0;
    for (const auto& call : recorder.Calls())
      if (const auto* l = std::get_if<Line3D>(&call.Args); l && l->Colour == -8) ++grey;
    EXPECT_EQ(grey, c.lines);
  }
}

TEST_F(PipeSegmentsTest, TwoNodesOneCellOfEach) {
  Build({{"A", 0}, {"B", 30}});
  Draw();
  EXPECT_EQ(SlopeTexts(), (std::vector<std::string>{"1%"}));
  const auto fitted = Recorded<FittedText>();
  // Stops the test here when nothing was recorded, as the next line indexes the first element.
  ASSERT_FALSE(fitted.empty());
  EXPECT_EQ(fitted[0].Value, "PVC");  // two points: the length is not added
}

// Slope cells and description cells are split independently, which is why each case counts both.
// In the last case the three segments share a slope of 1% and give one slope cell, while PVC, PE,
// PE gives two description cells. The node of size b1200 does the reverse: two slope cells over
// one description.
TEST_F(PipeSegmentsTest, RunsOfEqualSlopesAndDescriptions) {
  struct Case {
    const char* name;
    int32_t word1;
    std::vector<Seg> segs;
    std::vector<std::string> slopes;
    size_t descriptionTicks;
  } cases[] = {
      {"equal slopes through wells: one cell", 0, Wells(), {"1%"}, 1},
      {"with \"Spadki między punktami trasy\" a cell per segment", 0x1000, Wells(), {"1%", "1%", "1%"}, 1},
      {"a changed slope splits the run",
       0,
       {{"A", 0}, {"B", 20}, {"C", 40, 0.02}, {"D", 100, 0.02}},
       {"1%", "2%"},
       1},
      {"a node whose size begins with B always splits",
       0,
       {{"A", 0}, {"B", 20, 0.01, "PVC 300", {{"N34", Str("b1200")}}}, {"C", 40}},
       {"1%", "1%"},
       1},
      {"a changed description splits only the description",
       0,
       {{"A", 0}, {"B", 20}, {"C", 40, 0.01, "PE 315"}, {"D", 100, 0.01, "PE 315"}},
       {"1%"},
       2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TearDown();
    SetUp();
    Build(c.segs);
    // Set after Build, which clears this word.
    Config().OptionWords[1] = c.word1;
    Draw();
    EXPECT_EQ(SlopeTexts(), c.slopes);
    // Each description cell ends with its tick from row 15 down to row 16 (y 25 to 20).
    size_t ticks = 0;
    // The exact comparison works because the row positions are whole numbers; the equal X values
    // pick the vertical lines among those spanning row 16.
    for (const Line3D& l : Recorded<Line3D>())
      if (l.Y1 == 25 && l.Y2 == 20 && l.X1 == l.X2) ++ticks;
    EXPECT_EQ(ticks, c.descriptionTicks);
  }
}

TEST_F(PipeSegmentsTest, PipesStopAtTheWallsFromEitherEnd) {
  for (int direction : {1, -1}) {
    SCOPED_TRACE(direction);
    TearDown();
    SetUp();
    Build(Wells(), direction);
    Draw();
    std::vector<std::pair<double, double>> pipes;
    for (const auto* c : On(8))
      if (const auto* l = std::get_if<Line3D>(&c->Args)) pipes.push_back({l->X1, l->X2});
    // Maps a chainage to its expected sheet position at 1 mm per metre. Drawn backwards, chainage
    // 100 lies at x 50 and chainage 0 at x 150, so the first pipe starts at 50.5 in one direction
    // and at 149.5 in the other.
    const auto x = [&](double mb) { return direction == 1 ? 50 + mb : 50 + (100 - mb); };
    ASSERT_EQ(pipes.size(), 3u);
    // The wells' first size is 1.0 m, hence 0.5 m off each end: the pipe from 0 to 20 runs from
    // 0.5 to 19.5. Their second size of 1.2 would give 0.6.
    EXPECT_DOUBLE_EQ(pipes[0].first, x(0.5));
    EXPECT_DOUBLE_EQ(pipes[0].second, x(19.5));
    EXPECT_DOUBLE_EQ(pipes[1].first, x(20.5));
    EXPECT_DOUBLE_EQ(pipes[2].second, x(99.5));
    // The segment lengths (row 26) stand in the middle of their segments.
    std::vector<double> middles;
    for (const Text& t : Styled(6)) middles.push_back(t.X);
    EXPECT_EQ(middles, (std::vector<double>{x(10), x(30), x(70)}));
  }
}

TEST_F(PipeSegmentsTest, PipeAxisFromTheLevelsMovedToTheWall) {
  Build({{"A", 0}, {"B", 20}});
  Draw();
  const auto pipes = On(8);
  ASSERT_EQ(pipes.size(), 1u);
  const auto& l = std::get<Line3D>(pipes[0]->Args);
  // Start 98 plus 0.5 m of slope to the wall, end 97.8 less 0.5 m of slope, both + half the bore.
  EXPECT_NEAR(l.Y1, (98 + 0.005 + 0.15 - 100) / 0.1 + 100, 1e-9);
  // In numbers: the start is (98.155 - 100) / 0.1 + 100 = 81.55 and the end (97.945 - 100) / 0.1 +
  // 100 = 79.45. The pipe lies below y 100 because its levels are under the comparison level.
  EXPECT_NEAR(l.Y2, (97.8 - 0.005 + 0.15 - 100) / 0.1 + 100, 1e-9);
}

TEST_F(PipeSegmentsTest, SegmentLengthTexts) {
  struct Case {
    const char* name;
    int32_t word13;
    std::vector<std::string> texts;
  } cases[] = {
      {"every segment longer than 0.8 mm", 0, {"20.00", "79.50"}},
      {"none with \"Łańcuch wymiarowy\"", 0x80, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TearDown();
    SetUp();
    // The segments are 20, 79.5 and 0.5 m long. At 1 mm per metre the last takes 0.5 mm on the
    // sheet, under the 0.8 mm limit, so it gets no text.
    Build({{"A", 0}, {"B", 20}, {"C", 99.5}, {"D", 100}});
    Config().OptionWords[13] = c.word13;
    Draw();
    std::vector<std::string> texts;
    for (const Text& t : Styled(6)) texts.push_back(t.Value);
    EXPECT_EQ(texts, c.texts);
  }
}

TEST_F(PipeSegmentsTest, WhichSlopeIsLabelled) {
  struct Case {
    const char* name;
    int32_t word11;
    const char* entered;
    const char* slope;
  } cases[] = {
      {"the computed slope", 0, "", "1%"},
      {"\"Wyliczony\": the alternative slope", 0x100, "", "2%"},
      {"\"Wyliczony\" with an entered slope text: RN3 stays", 0x100, "1.0", "1%"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TearDown();
    SetUp();
    // The standard fields put 0.01 into both N21 and N57; the second N57 makes the two slopes
    // differ, so the label shows which field was read.
    Build({{"A", 0}, {"B", 30, 0.01, "PVC 300", {{"N57", 0.02}, {"N64", Str(c.entered)}}}});
    Config().OptionWords[11] = c.word11;
    Draw();
    EXPECT_EQ(SlopeTexts(), (std::vector<std::string>{c.slope}));
  }
}

// Whether the slopes differ is decided after rounding to the sheet's decimals. 0.01003 is 1.003%,
// equal to 1% at two decimals and different at three. The text itself is rounded more coarsely, so
// the third case still shows "w=1%". The segment from A to B has equal slopes and never adds a
// check.
TEST_F(PipeSegmentsTest, CheckCellOnlyWhereTheTwoSlopesDiffer) {
  struct Case {
    const char* name;
    double alternative;
    int precision;  // the segments sheet's decimals
    std::vector<std::string> checks;
  } cases[] = {
      {"different slopes", 0.015, 2, {"w=1.5%"}},
      {"equal at two decimals of per cent", 0.01003, 2, {}},
      {"different at three", 0.01003, 3, {"w=1%"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TearDown();
    SetUp();
    Build({{"A", 0}, {"B", 20}, {"C", 40, 0.01, "PVC 300", {{"N57", c.alternative}}}});
    P().DM->SetRoutePrecision(c.precision);
    // Build has set up recording for the file mode; the preview needs a recorder of its own mode
    // before Draw(0).
    Record(0);
    Draw(0);  // the preview always checks
    std::vector<std::string> checks;
    for (const Text& t : Recorded<Text>())
      if (t.Height == 1.5) checks.push_back(t.Value);
    EXPECT_EQ(checks, c.checks);
  }
}

}  // namespace
}  // namespace profiletest
