// Crossings of the current profile with the other profiles of the file: which pairs of segments
// cross, where, at what levels, with what clearance and description; the "sk" rows they become;
// the grid search against every pair; a crossing seen from both profiles.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "RouteFixture.h"
#include "compute/CrossingDetection.h"
#include "compute/RouteLevels.h"
#include "data/AuxCursorSet.h"
#include "data/ControlNames.h"
#include "data/NumberText.h"
#include "data/Program.h"
#include "platform/ui/HeadlessShell.h"

namespace computetest {
namespace {

using compute::CrossingHit;
using compute::CrossingProfile;
using compute::CrossingProject;
using compute::CrossingSegment;
using compute::CrossingTextOptions;

// The decimal mark of user values for one test.
class DecimalMarkScope {
 public:
  explicit DecimalMarkScope(char mark) : was_(DecimalSeparator) { DecimalSeparator = mark; }
  ~DecimalMarkScope() { DecimalSeparator = was_; }

 private:
  char was_;
};

// The segments of a polyline, with chainages, lengths and directions; the pipe starts at `level`
// and falls by `slope` (a fraction, negative falling), size 0.3 in 0.4.
std::vector<CrossingSegment> Polyline(const std::vector<std::pair<double, double>>& points, double level = 100,
                                      double slope = 0, const char* prefix = "P") {
  std::vector<CrossingSegment> out;
  double mb = 0;
  for (size_t i = 1; i < points.size(); ++i) {
    CrossingSegment s;
    s.OX = points[i - 1].first;
    s.OY = points[i - 1].second;
    s.X = points[i].first;
    s.Y = points[i].second;
    s.Odl = std::hypot(s.X - s.OX, s.Y - s.OY);
    s.ODC = static_cast<int32_t>(std::llround(mb * 100));
    mb += s.Odl;
    s.Mb = mb;
    double az = std::atan2(s.Y - s.OY, s.X - s.OX) * 180 / M_PI;
    s.Az = az < 0 ? az + 360 : az;
    s.Pkt = prefix + std::to_string(i + 1);
    s.OPkt = prefix + std::to_string(i);
    s.RN2 = level + slope * (mb - s.Odl);
    s.RN3 = slope;
    s.PipeSize = 0.3;
    s.ORC1 = 0.35;
    s.ORC3 = 0.4;
    s.ORC4 = 0.4;
    s.Texts = {"Kan. ¤300", "Sewer ¤300", "Kanal ¤300"};
    out.push_back(s);
  }
  return out;
}

CrossingProject Project(int no, bool current, std::vector<std::vector<CrossingSegment>> routes, bool axis = false) {
  CrossingProject p;
  p.Projekt = no;
  p.Current = current;
  p.AxisLevels = axis;
  p.State = {"Proj.", "Design", "[Proj.]"};
  p.CrossingWords = {"Skrzyżowanie z", "Crossing with", "Kreuzung mit"};
  p.Partner = {"Wod", "Water", "Wasser"};
  p.Connection = axis ? compute::TTextVariants{"połączenie z przewodem", "pipe connection", "Anschluss"}
                      : compute::TTextVariants{"włączenie kanału", "sewer inlet", "Einleitung"};
  p.LevelLabel = axis ? compute::TTextVariants{"Rz.o.=", "Axis=", "Achse="}
                      : compute::TTextVariants{"Rz.d.=", "Invert=", "Sohle="};
  int k = 1;
  for (auto& r : routes) {
    CrossingProfile prof;
    prof.Kolektor = k++;
    prof.Label = "Profil: " + std::to_string(prof.Kolektor);
    prof.FirstPkt = "T1";
    for (size_t i = 0; i < r.size(); ++i) {
      r[i].Pkt = "T" + std::to_string(i + 2);
      r[i].OPkt = "T" + std::to_string(i + 1);
    }
    prof.Segments = std::move(r);
    p.Profiles.push_back(std::move(prof));
  }
  return p;
}

// ---- Rules ----------------------------------------------------------------------------------

TEST(CrossingRulesTest, LabelsAndSizeTexts) {
  EXPECT_EQ(compute::OtherProfileLabel("|Kolektor A", 1, 2, 3), "Kolektor A");
  EXPECT_EQ(compute::OtherProfileLabel("", 4, 0, 0), "Profil: 4");
  EXPECT_EQ(compute::OtherProfileLabel("", 4, 2, 0), "Profil: 4.2");
  EXPECT_EQ(compute::OtherProfileLabel("", 4, 2, 1), "Profil: 4.2.1");
  EXPECT_EQ(compute::OtherProfileLabel("", 4, 0, 1), "Profil: 4.1");
  DecimalMarkScope comma(',');
  const struct {
    const char *segment, *profile, *project, *text;
  } cases[] = {
      {"0,3", "", "", "¤0.3"}, {"", "200", "", "¤200"}, {"", "", "0,25", "¤0.25"},
      {"DN200", "300", "", "DN200"}, {"", "", "", ""}, {"0", "", "", "0"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(compute::CrossingSizeText(c.segment, c.profile, c.project), c.text) << c.segment << c.profile << c.project;
}

struct GeometryCase {
  const char* what;
  std::vector<std::pair<double, double>> current, other;
  bool internal;
  std::vector<double> chainages;  // of the crossings found
};

TEST(CrossingRulesTest, WhichSegmentsCross) {
  const GeometryCase cases[] = {
      {"a crossing in mid-segment", {{0, 0}, {20, 0}}, {{10, -5}, {10, 5}}, false, {10}},
      {"on the second segment", {{0, 0}, {20, 0}, {40, 0}}, {{30, -5}, {30, 5}}, false, {30}},
      {"parallel", {{0, 0}, {20, 0}}, {{0, 1}, {20, 1}}, false, {}},
      {"collinear and overlapping", {{0, 0}, {20, 0}}, {{5, 0}, {25, 0}}, false, {}},
      {"lines that meet beyond the other segment", {{0, 0}, {20, 0}}, {{10, 1}, {10, 5}}, false, {}},
      {"a segment short in x still crosses", {{0, 0}, {20, 0}}, {{10.01, -5}, {10.05, 5}}, false, {10.03}},
      {"through a node of the other route: written once", {{0, 0}, {20, 0}}, {{5, -5}, {10, 0}, {15, -5}}, false,
       {10}},
      {"through a node of the current route: written once", {{0, 0}, {10, 0}, {20, 5}}, {{10, -5}, {10, 5}}, false,
       {10}},
      {"two crossings with one route", {{0, 0}, {20, 0}}, {{5, -5}, {5, 5}, {15, 5}, {15, -5}}, false, {5, 15}},
      // Coordinates rounded to 1 mm inside the own project only: rounded, the other's line passes
      // within the current segment's box; as stored, 0.3 mm outside it.
      {"internal: rounded to 1 mm", {{0, 0}, {10.0006, 0}}, {{10.0024, -5}, {10.0014, 5}}, true, {10.0015}},
      {"external: as stored", {{0, 0}, {10.0006, 0}}, {{10.0024, -5}, {10.0014, 5}}, false, {}},
      // A branch starting on a node of another profile of its project is no crossing of that route.
      {"a branch from a node of the collector", {{10, 0}, {10, 10}}, {{0, 0}, {10, 0}, {20, 0}}, true, {}},
      {"... unless it meets the collector's first segment", {{0, 0}, {0, 10}}, {{0, 0}, {10, 0}}, true, {0}},
  };
  for (const GeometryCase& c : cases) {
    for (bool allPairs : {false, true}) {
      const std::vector<CrossingProject> projects{Project(2, c.internal, {Polyline(c.other)})};
      const std::vector<CrossingHit> hits = compute::FindCrossings(Polyline(c.current), projects, {}, allPairs);
      std::vector<double> chainages;
      for (const CrossingHit& h : hits) chainages.push_back(h.Chainage);
      ASSERT_EQ(chainages.size(), c.chainages.size()) << c.what << (allPairs ? " (all pairs)" : "");
      for (size_t i = 0; i < chainages.size(); ++i) EXPECT_NEAR(chainages[i], c.chainages[i], 1e-4) << c.what;
    }
  }
}

TEST(CrossingRulesTest, TheStoredLengthBoundsASegment) {
  // The other segment runs 10 m across; what counts is its stored length from its stored start.
  const std::vector<CrossingSegment> current = Polyline({{0, 0}, {20, 0}});
  const struct {
    double otherLength, currentLength;
    bool found;
  } cases[] = {{10, 20, true}, {5.009, 20, true}, {4.991, 20, true}, {4.989, 20, false},
               {10, 10.009, true}, {10, 9.991, true}, {10, 9.989, false}};
  for (const auto& c : cases) {
    std::vector<CrossingSegment> other = Polyline({{10, -5}, {10, 5}});
    other[0].Odl = c.otherLength;
    std::vector<CrossingSegment> cur = current;
    cur[0].Odl = cur[0].Mb = c.currentLength;
    EXPECT_EQ(compute::FindCrossings(cur, {Project(2, false, {other})}, {}).size(), c.found ? 1u : 0u)
        << c.otherLength << " " << c.currentLength;
  }
}

TEST(CrossingRulesTest, LevelsTextsAndDecimalMarks) {
  DecimalMarkScope comma(',');
  // The other pipe starts at 98 and rises 1 %: at the crossing, 5 m along, its invert is 98.05.
  const std::vector<CrossingSegment> current = Polyline({{0, 0}, {20, 0}});
  std::vector<CrossingSegment> other = Polyline({{10, -5}, {10, 5}}, 98, 0.01);
  other[0].ODn = "0,3";
  CrossingTextOptions plain;
  CrossingTextOptions all;
  all.ProfileLabel = all.SegmentName = all.SizeOnly = true;
  CrossingTextOptions noLevel;
  noLevel.NoLevel = true;
  CrossingProject invert = Project(2, false, {other});
  CrossingProject axis = Project(2, false, {other}, true);
  CrossingProject unnamed = invert;
  unnamed.CrossingWords = {"", "", ""};
  unnamed.Partner = {"skrzyż.", "cross.", "[skrzyż.]"};
  // A project whose description is "|Woda" names its partner only in the third variant; one whose
  // description is "Woda |" ends the name with a blank.
  CrossingProject barFirst = invert;
  barFirst.Partner = {"", "", "Woda"};
  CrossingProject blankEnd = invert;
  blankEnd.Partner = {"Woda ", "Woda ", ""};
  std::vector<CrossingSegment> untitled = other;
  untitled[0].Texts = {"", "", ""};
  CrossingProject barFirstUntitled = Project(2, false, {untitled});
  barFirstUntitled.Partner = barFirst.Partner;
  const struct {
    const char* what;
    CrossingProject project;
    CrossingTextOptions options;
    const char *rc1, *rc2;
    compute::TTextVariants description;
  } cases[] = {
      {"invert levels", invert, plain, "", "98,05",
       {"Skrzyżowanie z Proj. Wod Kan. ¤300, Rz.d.=98.05", "Crossing with Design Water Sewer ¤300, Invert=98.05",
        "Kreuzung mit [Proj.] Wasser Kanal ¤300, Sohle=98.05"}},
      {"axis levels: the stored level is the axis", axis, plain, "98,05", "",
       {"Skrzyżowanie z Proj. Wod Kan. ¤300, Rz.o.=98.05", "Crossing with Design Water Sewer ¤300, Axis=98.05",
        "Kreuzung mit [Proj.] Wasser Kanal ¤300, Achse=98.05"}},
      {"every suffix", invert, all, "", "98,05",
       {"Skrzyżowanie z Proj. Wod Profil: 1  T1-T2 ¤0.3, Rz.d.=98.05",
        "Crossing with Design Water Profil: 1  T1-T2 ¤0.3, Invert=98.05",
        "Kreuzung mit [Proj.] Wasser Profil: 1  T1-T2 ¤0.3, Sohle=98.05"}},
      {"no level", invert, noLevel, "", "98,05",
       {"Skrzyżowanie z Proj. Wod Kan. ¤300", "Crossing with Design Water Sewer ¤300",
        "Kreuzung mit [Proj.] Wasser Kanal ¤300"}},
      {"a project without name", unnamed, noLevel, "", "98,05",
       {"Proj. skrzyż. Kan. ¤300", "Design cross. Sewer ¤300", "[Proj.] [skrzyż.] Kanal ¤300"}},
      {"a partner named after the bar", barFirst, plain, "", "98,05",
       {"Skrzyżowanie z Proj. Kan. ¤300, Rz.d.=98.05", "Crossing with Design Sewer ¤300, Invert=98.05",
        "Kreuzung mit [Proj.] Woda Kanal ¤300, Sohle=98.05"}},
      {"a partner ending in a blank", blankEnd, all, "", "98,05",
       {"Skrzyżowanie z Proj. Woda Profil: 1  T1-T2 ¤0.3, Rz.d.=98.05",
        "Crossing with Design Woda Profil: 1  T1-T2 ¤0.3, Invert=98.05",
        "Kreuzung mit [Proj.] Profil: 1  T1-T2 ¤0.3, Sohle=98.05"}},
      {"no partner name, no segment text", barFirstUntitled, plain, "", "98,05",
       {"Skrzyżowanie z Proj., Rz.d.=98.05", "Crossing with Design, Invert=98.05",
        "Kreuzung mit [Proj.] Woda, Sohle=98.05"}},
      {"no partner name, no segment text, no level", barFirstUntitled, noLevel, "", "98,05",
       {"Skrzyżowanie z Proj.", "Crossing with Design", "Kreuzung mit [Proj.] Woda"}},
  };
  for (const auto& c : cases) {
    const std::vector<CrossingHit> hits = compute::FindCrossings(current, {c.project}, c.options);
    ASSERT_EQ(hits.size(), 1u) << c.what;
    const CrossingHit& h = hits[0];
    EXPECT_EQ(h.RC1, c.rc1) << c.what;
    EXPECT_EQ(h.RC2, c.rc2) << c.what;
    EXPECT_EQ(h.Description, c.description) << c.what;
    EXPECT_NEAR(h.X, 10, 1e-9) << c.what;
    EXPECT_NEAR(h.Y, 0, 1e-9) << c.what;
    EXPECT_NEAR(h.dS, 10, 1e-9) << c.what;
    EXPECT_NEAR(h.dT, 5, 1e-9) << c.what;
    const double invertLevel = c.project.AxisLevels ? 98.05 - 0.15 : 98.05;
    EXPECT_NEAR(h.Invert, invertLevel, 1e-9) << c.what;
    EXPECT_NEAR(h.Axis, invertLevel + 0.15, 1e-9) << c.what;
    EXPECT_NEAR(h.Crown, invertLevel + 0.3, 1e-9) << c.what;
    EXPECT_NEAR(h.OuterBottom, invertLevel - 0.05, 1e-9) << c.what;
    EXPECT_NEAR(h.OuterTop, invertLevel + 0.35, 1e-9) << c.what;
  }
}

TEST(CrossingRulesTest, AMeetingAtNodesNamesTheConnection) {
  const std::vector<CrossingSegment> current = Polyline({{0, 0}, {10, 0}});
  CrossingProject named = Project(2, false, {Polyline({{10, 0}, {10, 10}})});
  CrossingProject unnamed = named;
  unnamed.CrossingWords = {"", "", ""};
  CrossingTextOptions noLevel;
  noLevel.NoLevel = true;
  auto hits = compute::FindCrossings(current, {named}, noLevel);
  ASSERT_EQ(hits.size(), 1u);
  EXPECT_TRUE(hits[0].AtNodes);
  EXPECT_EQ(hits[0].Description[0], "Proj. włączenie kanału Wod Kan. ¤300");
  hits = compute::FindCrossings(current, {unnamed}, noLevel);
  ASSERT_EQ(hits.size(), 1u);
  EXPECT_EQ(hits[0].Description[1], "Design sewer inlet Sewer ¤300");
  // A partner named only after "|" leaves no doubled blank, nor one before the comma.
  CrossingProject barFirst = named;
  barFirst.Partner = {"", "", "Wasser"};
  hits = compute::FindCrossings(current, {barFirst}, noLevel);
  ASSERT_EQ(hits.size(), 1u);
  EXPECT_EQ(hits[0].Description[0], "Proj. włączenie kanału Kan. ¤300");
  hits = compute::FindCrossings(current, {barFirst}, CrossingTextOptions{});
  ASSERT_EQ(hits.size(), 1u);
  EXPECT_EQ(hits[0].Description[0], "Proj. włączenie kanału Kan. ¤300, Rz.d.=100.00");
}

TEST(CrossingRulesTest, ClearanceBetweenTheOuterSurfaces) {
  // The current pipe: stored level 100 at its invert, 0.3 in 0.4: outer 99.95 .. 100.35, axis 100.15.
  compute::CurrentPipe invert{100, 0.3, 0.4, 1, 0};
  compute::CurrentPipe axisLevels{100.15, 0.3, 0.4, 0.5, 0.5};
  auto other = [](double axis, double outer) {
    CrossingHit h;
    h.Axis = axis;
    h.OuterBottom = axis - outer / 2;
    h.OuterTop = axis + outer / 2;
    return h;
  };
  const struct {
    const char* what;
    CrossingHit hit;
    compute::CurrentPipe pipe;
    double clearance;
  } cases[] = {
      {"the other above", other(101, 0.2), invert, 100.9 - 100.35},
      {"the other below", other(99, 0.2), invert, 99.95 - 99.1},
      {"overlapping", other(100.3, 0.2), invert, 100.2 - 100.35},
      // At the same axis both rules give the same: minus half of both outer sizes.
      {"exactly at the axis", other(100.15, 0.2), invert, -0.3},
      {"levels at the axis", other(101, 0.2), axisLevels, 100.9 - 100.35},
  };
  for (const auto& c : cases) EXPECT_NEAR(compute::CrossingClearance(c.hit, c.pipe), c.clearance, 1e-9) << c.what;
}

// Random routes: polylines of 2 to 8 nodes in a 200 m square, some of them in the current project.
std::vector<CrossingProject> RandomNetwork(std::mt19937& rng, int profiles, std::vector<CrossingSegment>& current) {
  std::uniform_real_distribution<double> coord(0, 200), step(-40, 40), level(95, 100);
  std::uniform_int_distribution<int> nodes(2, 8);
  auto route = [&] {
    std::vector<std::pair<double, double>> pts{{coord(rng), coord(rng)}};
    const int n = nodes(rng);
    for (int i = 1; i < n; ++i) pts.push_back({pts.back().first + step(rng), pts.back().second + step(rng)});
    return Polyline(pts, level(rng), step(rng) / 4000);
  };
  current = route();
  std::vector<CrossingProject> projects;
  for (int p = 1; p <= 3; ++p) {
    std::vector<std::vector<CrossingSegment>> routes;
    for (int i = p; i <= profiles; i += 3) routes.push_back(route());
    projects.push_back(Project(p, p == 1, routes, p == 3));
  }
  return projects;
}

TEST(CrossingPropertyTest, TheGridFindsWhatEveryPairFinds) {
  std::mt19937 rng(14);
  CrossingTextOptions options;
  options.SegmentName = true;
  size_t total = 0;
  for (int run = 0; run < 200; ++run) {
    std::vector<CrossingSegment> current;
    const std::vector<CrossingProject> projects = RandomNetwork(rng, 2 + run % 39, current);
    const std::vector<CrossingHit> fast = compute::FindCrossings(current, projects, options);
    const std::vector<CrossingHit> slow = compute::FindCrossings(current, projects, options, true);
    ASSERT_EQ(fast.size(), slow.size()) << "run " << run;
    for (size_t i = 0; i < fast.size(); ++i) {
      EXPECT_EQ(fast[i].Project, slow[i].Project);
      EXPECT_EQ(fast[i].Profile, slow[i].Profile);
      EXPECT_EQ(fast[i].S, slow[i].S);
      EXPECT_EQ(fast[i].T, slow[i].T);
      EXPECT_EQ(fast[i].Chainage, slow[i].Chainage);
      EXPECT_EQ(fast[i].Description, slow[i].Description);
    }
    total += fast.size();
  }
  EXPECT_GT(total, 100u);  // the networks do cross
}


// ---- On the cursors -----------------------------------------------------------------------------

// The work tables of a worked case, copied for people to look at.
void KeepWorkTables(data::Program& p, const std::string& name) {
  p.WorkDb().Checkpoint();
  const std::filesystem::path to = std::filesystem::path(TEST_OUTPUT_DIR) / "compute" / name;
  std::filesystem::remove_all(to);
  std::filesystem::create_directories(to);
  for (const auto& e : std::filesystem::directory_iterator(p.WorkFolder))
    if (e.is_regular_file() && e.path().extension() != ".journal")
      std::filesystem::copy_file(e.path(), to / e.path().filename());
}

class CrossingDetectionTest : public RouteFixture {
 protected:
  // A profile with a falling pipe (size 0.3 in 0.4), terrain 102/102.5 at every node, its plan
  // extent and its sequence number in its project.
  void AddPipeProfile(int project, int k, int version, const std::vector<std::pair<double, double>>& points,
                      double level, double slope, const std::string& id = "") {
    double minX = points[0].first, minY = points[0].second, maxX = minX, maxY = minY;
    for (const auto& [x, y] : points) {
      minX = std::min(minX, x);
      minY = std::min(minY, y);
      maxX = std::max(maxX, x);
      maxY = std::max(maxY, y);
    }
    AddProfile(project, k, 0, 0,
               {{"N4", int64_t(version)}, {"N9", Str(id)}, {"N13", minX}, {"N14", minY}, {"N15", maxX}, {"N16", maxY}});
    std::vector<Node> nodes;
    double mb = 0, start = level;
    for (size_t i = 0; i < points.size(); ++i) {
      const double odl = i == 0 ? 0 : std::hypot(points[i].first - points[i - 1].first,
                                                 points[i].second - points[i - 1].second);
      mb += odl;
      Values v{{"N17", 102.0}, {"N18", 102.5}};
      if (i == 0) {
        v.push_back({"N22", level});
      } else {
        v.insert(v.end(), {{"N20", start}, {"N21", slope}, {"N22", start + slope * odl}, {"N103", 0.3},
                           {"N96", 0.35}, {"N98", 0.4}, {"N99", 0.4}, {"N89", Str("rura")}, {"N93", Str("Rohr")}});
        start += slope * odl;
      }
      nodes.push_back({"N" + std::to_string(project) + "." + std::to_string(k) + "." + std::to_string(i), points[i].first,
                       points[i].second, "PZ", v});
    }
    AddRouteAt(project, k, 0, 0, nodes);
  }
  void Switches(bool external, bool internal) {
    P().Controls.SetChecked(ctl::ProfileView.CBKolizje, external);
    P().Controls.SetChecked(ctl::ProfileView.CBKolizjeWewn, internal);
  }
  // The crossing rows of a profile after a run on it: every field but the record number.
  std::vector<std::vector<tables::Value>> Run(int project, int k) {
    Position(project, k);
    datatest::Busy busy(P());
    compute::UpdateCrossings(P(), shell, true);
    return SkRows();
  }
  std::vector<std::vector<tables::Value>> SkRows() {
    std::vector<std::vector<tables::Value>> out;
    tables::Cursor& o = DP().ObiektyPom;
    for (o.First(); !o.Eof(); o.Next()) {
      if (o.FieldByName("N9").AsString() != "sk") continue;
      std::vector<tables::Value> row;
      for (int f = 0; f <= 93; ++f)
        if (f != data::field::Nr) row.push_back(o.Fields(f).AsValue());
      out.push_back(row);
    }
    return out;
  }
  static double Num(const std::vector<tables::Value>& row, int field) {
    const int at = field > data::field::Nr ? field - 1 : field;
    const tables::Value& v = row[size_t(at)];
    if (const double* d = std::get_if<double>(&v)) return *d;
    if (const int64_t* i = std::get_if<int64_t>(&v)) return double(*i);
    return NAN;
  }
  static std::string Text(const std::vector<tables::Value>& row, int field) {
    const int at = field > data::field::Nr ? field - 1 : field;
    const std::string* s = std::get_if<std::string>(&row[size_t(at)]);
    return s ? *s : std::string();
  }
};

namespace f = data::field;
namespace d = data::derived;

TEST_F(CrossingDetectionTest, ExternalAndInternalCrossingsBecomeRows) {
  // Project 1 (invert levels): A runs east along y = 0 from 100 falling 0.5 %; C (another
  // sequence number) crosses it at x = 80; D shares A's sequence number. Project 2 (axis levels,
  // "Wodociąg|Water main"): B crosses A at x = 30 from 97 rising 1 %.
  AddProject(1, {{"N9", Str("Kan")}});
  AddProject(2, {{"N9", Str("W")}, {"N13", 1.0}, {"N40", Str("Wodociąg|Water main")}, {"N8", 1.0}, {"N5", int64_t(1)}});
  AddPipeProfile(1, 1, 1, {{0, 0}, {50, 0}, {100, 0}}, 100, -0.005);
  AddPipeProfile(1, 2, 2, {{80, -10}, {80, 10}}, 96, 0, "Przyłącze");
  AddPipeProfile(1, 3, 1, {{60, -10}, {60, 10}}, 96, 0);
  AddPipeProfile(2, 1, 1, {{30, -20}, {30, 20}}, 97, 0.01);
  {
    // A crossing row of an earlier run and a utility of the user's.
    datatest::Busy busy(P());
    Append("Baza4.db", {{"N0", int64_t(1)}, {"N1", int64_t(1)}, {"N2", int64_t(0)}, {"N3", int64_t(0)},
                        {"N8", 5.0}, {"N9", Str("sk")}});
    Append("Baza4.db", {{"N0", int64_t(1)}, {"N1", int64_t(1)}, {"N2", int64_t(0)}, {"N3", int64_t(0)},
                        {"N8", 6.0}, {"N9", Str("uzbr")}, {"N39", Str("mine")}});
  }
  Switches(false, false);
  EXPECT_TRUE(Run(1, 1).empty());
  Object("mine");  // stays

  Switches(true, false);
  auto rows = Run(1, 1);
  ASSERT_EQ(rows.size(), 1u);
  const auto& b = rows[0];
  EXPECT_NEAR(Num(b, f::Mb), 30, 1e-9);
  EXPECT_NEAR(Num(b, f::X), 30, 1e-9);
  EXPECT_NEAR(Num(b, f::Y), 0, 1e-9);
  EXPECT_NEAR(Num(b, f::Odl), 30, 1e-9);
  EXPECT_EQ(Num(b, f::PZ), 0);
  EXPECT_EQ(Text(b, f::Pkt), "N1.1.0");
  EXPECT_EQ(Text(b, f::Typ), "Skrzyżowanie");
  EXPECT_EQ(Text(b, d::Typ), "Kolizja");
  EXPECT_EQ(Text(b, d::Stat), "64");
  EXPECT_EQ(Num(b, f::OtherEnd(f::Mb)), 1);  // the other project's network kind
  EXPECT_EQ(Num(b, f::OtherEnd(f::Nr)), 1);  // and its cross-section switch
  // B's axis at 20 m along: 97 + 0.2 = 97.2, written as an axis level.
  EXPECT_EQ(Text(b, f::RC1), FormatFixed8(97.2, 2));
  EXPECT_EQ(Text(b, f::RC2), "");
  EXPECT_NEAR(Num(b, d::RC1), 97.2, 1e-9);
  EXPECT_NEAR(Num(b, d::RC2), 97.05, 1e-9);
  EXPECT_NEAR(Num(b, d::RC3), 97.35, 1e-9);
  EXPECT_NEAR(Num(b, f::RN1), 97.2 - 102.5, 1e-9);
  // A at 30 m: invert 99.85, outer 99.8 .. 100.2 (above B, whose outer top is 97.4).
  EXPECT_NEAR(Num(b, f::RN4), 99.85, 1e-9);
  EXPECT_NEAR(Num(b, f::K3), 99.8 - 97.4, 1e-9);
  // A named project's state word in small letters; the third variant after the "|".
  EXPECT_EQ(Text(b, d::Text1), "Skrzyżowanie z proj. Wodociąg rura, Rz.o.=97.20");
  EXPECT_EQ(Text(b, d::Ozn1), "Skrzyżowanie z proj. Wodociąg, Rz.o.=97.20");  // no text of its own
  EXPECT_EQ(Text(b, d::Opis1), "Skrzyżowanie z proj. Water main Rohr, Rz.o.=97.20");

  // Internal crossings: C, never D with A's sequence number; rounded to 1 mm.
  Switches(true, true);
  rows = Run(1, 1);
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_NEAR(Num(rows[1], f::Mb), 80, 1e-9);
  EXPECT_EQ(Text(rows[1], f::RC2), FormatFixed8(96, 2));
  EXPECT_EQ(Text(rows[1], d::Text1), "Skrzyżowanie z proj. Kan rura, Rz.d.=96.00");
  Switches(false, true);
  EXPECT_EQ(Run(1, 1).size(), 1u);

  // A rerun writes the same rows.
  Switches(true, true);
  EXPECT_EQ(Run(1, 1), Run(1, 1));
  KeepWorkTables(P(), "crossings");
}

TEST_F(CrossingDetectionTest, RowsInTheProgramsDecimalMarkTextsWithAPoint) {
  DecimalMarkScope comma(',');
  AddProject(1);
  AddProject(2);
  AddPipeProfile(1, 1, 1, {{0, 0}, {100, 0}}, 100, -0.005);
  AddPipeProfile(2, 1, 1, {{30, -20}, {30, 20}}, 97, 0.01);
  Switches(true, false);
  const auto rows = Run(1, 1);
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(Text(rows[0], f::RC2), "97,20");
  EXPECT_EQ(Text(rows[0], d::Text1), "Skrzyżowanie z proj. P2 rura, Rz.d.=97.20");
  EXPECT_NEAR(Num(rows[0], f::RN1), 97.2 - 102.5, 1e-9);
  // Option group 20 bit 6: the descriptions end without the level; the row keeps it.
  SetOption(20, 6, true);
  const auto bare = Run(1, 1);
  ASSERT_EQ(bare.size(), 1u);
  EXPECT_EQ(Text(bare[0], f::RC2), "97,20");
  EXPECT_EQ(Text(bare[0], d::Text1), "Skrzyżowanie z proj. P2 rura");
}

TEST_F(CrossingDetectionTest, TheWaitNoticeNamesEachProfileSearched) {
  AddProject(1);
  AddProject(2);
  AddPipeProfile(1, 1, 1, {{0, 0}, {100, 0}}, 100, -0.005);
  AddPipeProfile(2, 1, 1, {{30, -20}, {30, 20}}, 97, 0.01);
  AddPipeProfile(2, 2, 2, {{40, 0}}, 97, 0);  // a single node: no segment
  AddPipeProfile(2, 3, 3, {{500, 500}, {600, 500}}, 97, 0);  // far away: not searched
  Switches(true, false);
  P().Controls.SetChecked(ctl::FormObiekty.Showing, true);
  Position(1, 1);
  shell.ClearCalls();
  {
    datatest::Busy busy(P());
    compute::UpdateCrossings(P(), shell, false);
  }
  std::vector<std::string> notices;
  for (const auto& c : shell.Calls())
    if (c.kind == ui::ShellCall::Kind::ShowWaitNotice) notices.push_back(c.line1 + "|" + c.line2 + "|" + c.line3);
  EXPECT_EQ(notices, (std::vector<std::string>{"Profil nr: 1|Aktualizacja skrzyżowań|", "-|-|Projekt: 2  Profil: 1",
                                               "-|-|Projekt: 2  Profil: 2"}));
  EXPECT_EQ(SkRows().size(), 1u);
  // Quiet, and with no sheet to show it in: only the profiles searched.
  P().Controls.SetChecked(ctl::FormObiekty.Showing, false);
  shell.ClearCalls();
  EXPECT_EQ(Run(1, 1).size(), 1u);
  size_t shown = 0;
  for (const auto& c : shell.Calls()) shown += c.kind == ui::ShellCall::Kind::ShowWaitNotice;
  EXPECT_EQ(shown, 2u);
  // A profile with a single node finds nothing.
  EXPECT_TRUE(Run(2, 2).empty());
}

// Random networks of 6 to 40 profiles in two projects, every third one laid through a middle node
// of an earlier profile (on a grid of 1/8 m, so that it passes through the node exactly): each
// crossing that A's run writes, B's run writes at the same place (within 1 mm) with the same
// clearance, and each run writes it once, also where one route passes through the other's node
// and its two segments there both meet the other route.
TEST_F(CrossingDetectionTest, ACrossingSeenFromBothProfilesIsOne) {
  std::mt19937 rng(2014);
  std::uniform_int_distribution<int> coord(0, 1200), step(-400, 400), level100(9500, 10000), slope100(-100, 100),
      nodes(2, 6), profiles(6, 40), through(-80, 80);
  const auto grid = [](int eighths) { return eighths / 8.0; };
  AddProject(1);
  AddProject(2, {{"N13", 1.0}});
  const int n = profiles(rng);
  struct Id {
    int project, k;
  };
  std::vector<Id> ids;
  std::vector<std::vector<std::pair<double, double>>> routes;
  std::vector<std::pair<double, double>> passedNodes;
  for (int i = 0; i < n; ++i) {
    std::vector<std::pair<double, double>> pts;
    // A middle node of an earlier profile, when one has any.
    std::vector<std::pair<double, double>> middles;
    for (const auto& r : routes) middles.insert(middles.end(), r.begin() + 1, r.end() - 1);
    if (i % 3 == 2 && !middles.empty()) {
      const auto q = middles[std::uniform_int_distribution<size_t>(0, middles.size() - 1)(rng)];
      double vx = 0, vy = 0;
      while (vx == 0 && vy == 0) vx = grid(through(rng)), vy = grid(through(rng));
      pts = {{q.first - vx, q.second - vy}, {q.first + vx, q.second + vy}};
      passedNodes.push_back(q);
    } else {
      pts = {{grid(coord(rng)), grid(coord(rng))}};
      const int m = nodes(rng);
      for (int j = 1; j < m; ++j) pts.push_back({pts.back().first + grid(step(rng)), pts.back().second + grid(step(rng))});
    }
    const Id id{1 + i % 2, 1 + i / 2};
    AddPipeProfile(id.project, id.k, id.k, pts, level100(rng) / 100.0, slope100(rng) / 10000.0, "R" + std::to_string(i));
    ids.push_back(id);
    routes.push_back(pts);
  }
  SetOption(11, 5, true);  // the other profile's label in the description
  Switches(true, true);
  std::vector<std::vector<std::vector<tables::Value>>> all;
  for (const Id& id : ids) all.push_back(Run(id.project, id.k));
  const auto at = [](const std::vector<tables::Value>& a, const std::vector<tables::Value>& b) {
    return std::hypot(Num(a, f::X) - Num(b, f::X), Num(a, f::Y) - Num(b, f::Y)) <= 0.001;
  };
  const auto names = [](const std::vector<tables::Value>& row, size_t other) {
    return Text(row, d::Text1).find(" R" + std::to_string(other) + " ") != std::string::npos;
  };
  size_t total = 0, atPassedNodes = 0;
  for (size_t a = 0; a < ids.size(); ++a) {
    for (const auto& row : all[a]) {
      ++total;
      for (const auto& q : passedNodes)
        atPassedNodes += std::hypot(Num(row, f::X) - q.first, Num(row, f::Y) - q.second) <= 0.001;
      const std::string desc = Text(row, d::Text1);
      bool found = false;
      for (size_t b = 0; b < ids.size() && !found; ++b) {
        if (!names(row, b)) continue;
        // Once in A's run, once in B's.
        const auto here = std::count_if(all[a].begin(), all[a].end(),
                                        [&](const auto& r) { return at(r, row) && names(r, b); });
        EXPECT_EQ(here, 1) << "profile " << a << ": " << desc;
        size_t there = 0;
        for (const auto& other : all[b]) {
          if (!at(other, row) || !names(other, a)) continue;
          ++there;
          EXPECT_NEAR(Num(other, f::K3), Num(row, f::K3), 1e-6) << desc;
        }
        EXPECT_EQ(there, 1u) << "profile " << a << " seen from profile " << b << ": " << desc;
        found = there > 0;
      }
      EXPECT_TRUE(found) << "profile " << a << ": " << desc;
    }
  }
  EXPECT_GT(total, 0u);
  // The network holds crossings through nodes, seen from both routes.
  ASSERT_FALSE(passedNodes.empty());
  EXPECT_GE(atPassedNodes, 2 * passedNodes.size());
  // The last profile's run again: the same rows.
  EXPECT_EQ(Run(ids.back().project, ids.back().k), all.back());
  KeepWorkTables(P(), "crossings-random");
}

}  // namespace
}  // namespace computetest
