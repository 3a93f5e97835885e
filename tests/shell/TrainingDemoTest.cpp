// The demonstration's rules: pauses by speed, the steps a step needs first, the full run's order,
// the demonstration file known by its full path, and what the steps type.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "MainFormFixture.h"
#include "shell/TableConfigWindow.h"
#include "shell/TrainingDemo.h"

namespace {

namespace fs = std::filesystem;

TEST(TrainingDemo, PausesFollowTheSpeedSetting) {
  const struct {
    int speed, shortMs, longMs;
  } cases[] = {{10, 100, 100}, {0, 1100, 2100}, {5, 600, 1100}, {-3, 1100, 2100}, {99, 100, 100}};
  for (const auto& c : cases) {
    const shell::DemoDelays d = shell::DemoSpeedDelays(c.speed);
    EXPECT_EQ(d.ShortMs, c.shortMs) << c.speed;
    EXPECT_EQ(d.LongMs, c.longMs) << c.speed;
  }
}

TEST(TrainingDemo, StepsRunWhatTheyNeedFirst) {
  using V = std::vector<int>;
  const struct {
    int step, routeRows;
    bool rtpNegative;
    int objectRows;
    V first;
  } cases[] = {
      {1, 0, false, 0, {}},          {22, 0, false, 0, {}},         {2, 3, false, 0, {1}},
      {2, 7, false, 0, {}},          {3, 3, true, 0, {1, 2}},       {3, 7, true, 0, {2}},
      {3, 7, false, 0, {}},          {4, 6, false, 0, {1, 2}},      {21, 2, false, 0, {1, 2}},
      {11, 7, false, 0, {}},         {8, 7, false, 0, {7}},         {8, 3, false, 2, {1, 2, 7}},
      {8, 9, false, 7, {}},          {14, 0, false, 0, {}},
  };
  for (const auto& c : cases)
    EXPECT_EQ(shell::DemoPrerequisites(c.step, c.routeRows, c.rtpNegative, c.objectRows), c.first)
        << "step " << c.step << " route " << c.routeRows;
}

TEST(TrainingDemo, FullRunGoesThroughTheStepsToItsEnd) {
  const struct {
    int step, next;
  } cases[] = {{1, 2}, {13, 14}, {22, 97}, {50, 97}, {97, 98}, {98, 99}, {99, 100}, {100, 100}};
  for (const auto& c : cases) EXPECT_EQ(shell::NextDemoStep(c.step), c.next) << c.step;
  EXPECT_STREQ(shell::FindDemoStep(22)->Title, "Wprowadzenie tabelki zakładowej");
  EXPECT_EQ(shell::FindDemoStep(14), nullptr);
}

TEST(TrainingDemo, TheDemonstrationFileIsKnownByItsFullPath) {
  const fs::path root = shelltest::FreshFolder("demo-file");
  const fs::path projects = root / "projekty", elsewhere = root / "moje";
  fs::create_directories(projects);
  fs::create_directories(elsewhere);
  std::ofstream(projects / "demo.db") << "x";
  std::ofstream(elsewhere / "demo.db") << "x";
  fs::create_directory_symlink(projects, root / "link");
  const struct {
    const char* what;
    fs::path file;
    bool demo;
  } cases[] = {
      {"the projects folder's demo.db", projects / "demo.db", true},
      {"reached through a link and dots", root / "link" / ".." / "projekty" / "demo.db", true},
      {"a user's demo.db elsewhere", elsewhere / "demo.db", false},
      {"another name in the projects folder", projects / "demo2.db", false},
      {"no file open", fs::path(), false},
  };
  for (const auto& c : cases) EXPECT_EQ(shell::IsDemoFile(c.file, projects), c.demo) << c.what;
  EXPECT_FALSE(shell::IsDemoFile(projects / "demo.db", fs::path())) << "no projects folder";
}

TEST(TrainingDemo, StepsTypeTheirValuesIntoTheirRows) {
  shell::DemoStepInput in{7, 6};
  const auto route = shell::DemoStepEntries(1, in);
  ASSERT_EQ(route.size(), 6u);
  EXPECT_TRUE(route.front().Append);
  EXPECT_EQ(route.front().Value, "28");
  EXPECT_EQ(route.back().Value, "27");
  const auto terrain = shell::DemoStepEntries(2, in);
  ASSERT_EQ(terrain.size(), 7u);
  EXPECT_EQ(terrain[6], (shell::DemoEntry{shell::DemoWindow::Route, 0, 6, false, "ORTi", "229.12"}));
  const auto design = shell::DemoStepEntries(3, in);
  ASSERT_EQ(design.size(), 3u);
  EXPECT_EQ(design[0].Row, 2);
  // Node 4 becomes a cascade well, the others chambers.
  const auto nodes = shell::DemoStepEntries(4, in);
  EXPECT_EQ(nodes.size(), 8u);
  EXPECT_EQ(nodes[3].Value, "Studnia");
  EXPECT_EQ(nodes[4].Value, "Kaskadowa");
  // A short segments table gets only the entries of its rows.
  EXPECT_EQ(shell::DemoStepEntries(5, {7, 3}).size(), 3u);
  EXPECT_EQ(shell::DemoStepEntries(11, in).size(), 12u);
  EXPECT_EQ(shell::DemoStepEntries(22, in).front().Value, "tabdemo");
  EXPECT_TRUE(shell::DemoStepEntries(14, in).empty());
}

// The objects steps: each record appended and placed by chainage or by the route point found for
// it, its columns typed where they hold a value ("0" never, "0.0" yes), the type only into an
// empty field; the descriptions go into the first rows on OPIS.
TEST(TrainingDemo, ObjectStepsPlaceAndTypeTheirRecords) {
  using shell::DemoEntry;
  using shell::DemoObjectKind;
  using shell::DemoWindow;
  // The demonstration's route: points at 0, 28, 71, 85, 110, 146 and 173 m.
  const struct {
    int32_t key;
    const char* name;
  } route[] = {{0, "1"}, {2800, "2"}, {7100, "3"}, {8500, "4"}, {11000, "5"}, {14600, "6"}, {17300, "7"}};
  std::vector<int32_t> asked;
  shell::DemoStepInput in{7, 6, [&](int32_t key) {
                            asked.push_back(key);
                            std::string name = route[0].name;
                            for (const auto& r : route)
                              if (r.key <= key) name = r.name;
                            return name;
                          }};
  const auto add = [](DemoObjectKind k, bool append, const char* field, const char* value, bool ifEmpty = false) {
    return DemoEntry{DemoWindow::Objects, 0, -1, append, field, value, k, ifEmpty};
  };
  const auto u = DemoObjectKind::Utilities;
  const auto utilities = shell::DemoStepEntries(7, in);
  const struct {
    size_t at;
    DemoEntry entry;
  } cases[] = {
      {0, add(u, true, "Mb", "15")},
      {1, add(u, false, "Stat", "Istn.")},
      {2, add(u, false, "Typ", "Kan.", true)},
      {3, add(u, false, "RC2", "224.82")},
      {4, add(u, false, "Dn", "300")},
      {5, add(u, true, "Mb", "22")},
      {11, add(u, true, "Pkt", "1")},   // 24 m: the route's first point
      {12, add(u, false, "Odl", "24")},
      {16, add(u, true, "Pkt", "2")},   // 43 m: the point at 28 m
      {17, add(u, false, "Odl", "15")},
      {24, add(u, true, "Pkt", "3")},   // a negative distance: found for the next object's 76 m
      {25, add(u, false, "Odl", "-11")},
      {30, add(u, true, "Pkt", "3")},
      {31, add(u, false, "Odl", "5")},
      {32, add(u, false, "Typ", "Ogrodzenie", true)},
  };
  ASSERT_EQ(utilities.size(), 33u);
  for (const auto& c : cases) EXPECT_EQ(utilities[c.at], c.entry) << "entry " << c.at;
  EXPECT_EQ(asked, (std::vector<int32_t>{2400, 4300, 7600, 7600}));
  EXPECT_EQ(shell::DemoObjectKindCleared(7), u);

  // Without a route locator the objects are placed by their chainage.
  const auto byChainage = shell::DemoStepEntries(7, {7, 6, {}});
  EXPECT_EQ(byChainage[11], add(u, true, "Mb", "24"));

  // Step 8 appends nothing and deletes nothing: two descriptions into rows 4 and 5 on OPIS.
  EXPECT_EQ(shell::DemoObjectKindCleared(8), DemoObjectKind::None);
  EXPECT_EQ(shell::DemoStepEntries(8, in),
            (std::vector<DemoEntry>{{DemoWindow::Objects, 1, 3, false, "Ozn1", "+do likwidacji", u},
                                    {DemoWindow::Objects, 1, 4, false, "Ozn1", "Proj. droga osiedlowa", u}}));

  // Fittings: two records by chainage, "0" untyped.
  const auto fittings = shell::DemoStepEntries(9, in);
  ASSERT_EQ(fittings.size(), 7u);
  EXPECT_EQ(fittings[0], add(DemoObjectKind::Fittings, true, "Mb", "3"));
  EXPECT_EQ(fittings[4], add(DemoObjectKind::Fittings, true, "Mb", "90"));

  // Elements: a chainage with decimals, "0.0" typed, "0" not, a bar as a text.
  const auto sleeves = shell::DemoStepEntries(10, in);
  EXPECT_EQ(sleeves[0], add(DemoObjectKind::Elements, true, "Mb", "13.5"));
  EXPECT_EQ(shell::DemoObjectKindCleared(10), DemoObjectKind::Elements);
  const auto has = [](const std::vector<DemoEntry>& es, int page, const char* field, const char* value) {
    return std::any_of(es.begin(), es.end(),
                       [&](const DemoEntry& e) { return e.Page == page && e.Field == field && e.Value == value; });
  };
  EXPECT_TRUE(has(sleeves, 1, "RC3", "|"));
  EXPECT_TRUE(has(sleeves, 1, "OMb", "-1"));
  const auto vectors = shell::DemoStepEntries(19, in);
  EXPECT_TRUE(has(vectors, 0, "Dn", "0.0"));
  EXPECT_TRUE(has(vectors, 0, "Odl", "0")) << "a placement's distance is written even when 0";
  EXPECT_TRUE(has(shell::DemoStepEntries(16, in), 1, "RC3", "0.0"));

  // Boreholes and layers: each sheet page names its own grid (both have Mb, Pkt, Odl, RC1 and
  // Opis2); the second of each placed by the route point found for its chainage.
  asked.clear();
  const auto geo = [](int page, bool append, const char* field, const char* value) {
    return DemoEntry{DemoWindow::Geology, page, -1, append, field, value};
  };
  const int b = shell::kDemoBoreholesPage, l = shell::kDemoLayersPage;
  EXPECT_EQ(shell::DemoStepEntries(12, in),
            (std::vector<DemoEntry>{geo(b, true, "Mb", "38"), geo(b, false, "Opis1", "-1|-2|-3|-4"),
                                    geo(b, false, "Opis2", "Pg|Gp|S|W"), geo(b, false, "Mat", "T1"),
                                    geo(b, true, "Pkt", "3"), geo(b, false, "Odl", "9"),
                                    geo(b, false, "Opis1", "-1|-2|-3|-4"), geo(b, false, "Opis2", "Pg|Gp|S|W"),
                                    geo(b, false, "Mat", "T2")}));
  EXPECT_EQ(shell::DemoStepEntries(13, in),
            (std::vector<DemoEntry>{geo(l, true, "Mb", "5"), geo(l, false, "Ozn2", "0|5|10|17"),
                                    geo(l, false, "Opis2", "|Gp|Gp"), geo(l, false, "RC1", "-1"),
                                    geo(l, true, "Pkt", "2"), geo(l, false, "Odl", "7"),
                                    geo(l, false, "Ozn2", "1|11|23|32"), geo(l, false, "Opis2", "|W||w"),
                                    geo(l, false, "RC1", "-6.5")}));
  EXPECT_EQ(asked, (std::vector<int32_t>{8100, 5400}));
  // Without a route locator the second ones are placed by chainage too.
  EXPECT_EQ(shell::DemoStepEntries(13, {7, 6, {}})[4], geo(l, true, "Mb", "54"));
  const struct {
    int step, cleared;
  } clears[] = {{12, b}, {13, l}, {7, -1}, {21, -1}};
  for (const auto& c : clears) EXPECT_EQ(shell::DemoGeologyPageCleared(c.step), c.cleared) << c.step;
  EXPECT_EQ(shell::DemoObjectKindCleared(12), DemoObjectKind::None);
}

// The table description step ticks the levels' "Strop sieci" and "Dno wykopu" rows, then clears
// them again, and pauses around its announcement once its window is open.
TEST(TrainingDemo, TableStepTicksTwoRowsAndClearsThem) {
  using shell::DemoEntry;
  using shell::DemoWindow;
  const auto box = [](const char* name, const char* value) {
    return DemoEntry{DemoWindow::TableConfig, 0, 0, false, name, value};
  };
  EXPECT_STREQ(shell::TableRowCaption(4).Caption, "Strop sieci");
  EXPECT_STREQ(shell::TableRowCaption(7).Caption, "Dno wykopu");
  EXPECT_EQ(shell::DemoStepEntries(21, {7, 6, {}}),
            (std::vector<DemoEntry>{box("CheckBox4", "1"), box("CheckBox7", "1"), box("CheckBox4", "0"),
                                    box("CheckBox7", "0")}));
  const struct {
    int step;
    bool before, after;
  } cases[] = {{21, true, true}, {22, true, false}, {12, false, false}, {1, false, false}};
  for (const auto& c : cases) {
    const shell::DemoAnnouncementPauses p = shell::DemoPausesAroundAnnouncement(c.step);
    EXPECT_EQ(p.Before, c.before) << c.step;
    EXPECT_EQ(p.After, c.after) << c.step;
  }
}

}  // namespace
