// The demonstration's rules: pauses by speed, the steps a step needs first, the full run's order,
// the demonstration file known by its full path, and what the steps type.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "MainFormFixture.h"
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

}  // namespace
