// The rules of the start that need no tables: the data folder, the instance lock and messages,
// the version check's plan and comparison, the window's place and the generator's line type scale.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "shell/MainForm.h"
#include "shell/SingleInstance.h"
#include "shell/StartupPaths.h"
#include "shell/VersionCheck.h"

namespace {

namespace fs = std::filesystem;

fs::path Folder(const std::string& name) {
  const fs::path f = fs::path(TEST_OUTPUT_DIR) / "shell" / ("StartupRules." + name);
  fs::remove_all(f);
  fs::create_directories(f);
  return f;
}

TEST(StartupRulesTest, DataFolderComesFromTheLocationFileWhenItsFolderExists) {
  const fs::path program = Folder("location");
  const fs::path data = program / "dane";
  fs::create_directories(data / "FORMAT");
  fs::create_directories(program / "FORMAT");

  EXPECT_EQ(shell::ResolveDataFolder(program).Folder, program);  // no file: the program's folder
  struct Case {
    std::string content;
    fs::path folder;
    std::optional<std::string> warning;
  };
  const Case cases[] = {
      {data.string() + "\r\ninne\r\n", data, std::nullopt},  // wins over the program's own FORMAT
      {"\xEF\xBB\xBF" + data.string() + "\n", data, std::nullopt},
      {"/nie/ma/takiego\n", program, "Folder nie istnieje: /nie/ma/takiego"},
      {"\n", program, "Folder nie istnieje: "},
  };
  for (const Case& c : cases) {
    std::ofstream(program / "lokalizacja.txt", std::ios::binary) << c.content;
    const shell::DataFolderChoice choice = shell::ResolveDataFolder(program);
    EXPECT_EQ(choice.Folder, c.folder) << c.content;
    EXPECT_EQ(choice.Warning, c.warning) << c.content;
  }
  EXPECT_TRUE(shell::FormatFolderExists(data));
  EXPECT_FALSE(shell::FormatFolderExists(program / "brak"));

  const auto restore = shell::CreateRestorePointFolders(data);
  for (size_t i = 0; i < restore.size(); ++i) {
    EXPECT_EQ(restore[i], data / ("PUNKT" + std::to_string(i + 1)));
    EXPECT_TRUE(fs::is_directory(restore[i]));
  }
}

TEST(StartupRulesTest, OnlyOneClaimHoldsTheInstanceLock) {
  const fs::path runtime = Folder("instance");
  shell::InstanceClaim first, second;
  EXPECT_TRUE(first.Claim(runtime));
  EXPECT_FALSE(second.Claim(runtime));
  first.Release();
  EXPECT_TRUE(second.Claim(runtime));

  EXPECT_EQ(shell::DecodeInstanceMessage(shell::EncodeInstanceMessage(6)), 6);
  EXPECT_EQ(shell::DecodeInstanceMessage("16\r\n"), 16);
  for (const char* bad : {"", "x", "6x", "99999999999", "-"}) EXPECT_FALSE(shell::DecodeInstanceMessage(bad)) << bad;
  EXPECT_TRUE(shell::IsHandledInstanceMessage(6));
  EXPECT_TRUE(shell::IsHandledInstanceMessage(16));
  EXPECT_FALSE(shell::IsHandledInstanceMessage(7));
}

TEST(StartupRulesTest, VersionCheckPlanAndComparison) {
  struct Plan {
    int storedDay, storedMonth, day, month;
    bool daily, monthly;
  };
  const Plan plans[] = {
      {0, 0, 5, 3, true, true},    // never checked
      {5, 2, 5, 3, false, true},   // the 5th after the 5th of the month before: only the monthly file
      {4, 3, 5, 3, true, false},   // another day of the month: the daily file, no notice
      {5, 3, 5, 3, false, false},  // checked today
  };
  for (const Plan& p : plans) {
    const auto plan = shell::PlanVersionCheck(p.storedDay, p.storedMonth, p.day, p.month);
    EXPECT_EQ(plan.FetchDaily, p.daily);
    EXPECT_EQ(plan.FetchMonthly, p.monthly);
    EXPECT_EQ(plan.NoticeAllowed, p.monthly);
  }
  struct Newer {
    const char* reply;
    bool newer;
  };
  const Newer replies[] = {{"7.40", true},     {"8.0\r\n", true}, {" 7.34a", true}, {"7.33d", false},
                           {"7.33c", false},   {"7.20", false},   {"6.99", false},  {"<html>", false},
                           {"", false},        {"7.4", false},    {"17.0", true}};
  for (const Newer& r : replies) EXPECT_EQ(shell::IsNewerVersion(r.reply, "7.33c"), r.newer) << r.reply;
  EXPECT_EQ(shell::CleanVersionReply("  7.40\r\nnext"), "7.40");

  EXPECT_EQ(shell::VersionUrl("127.0.0.1:8080", shell::kDailyVersionPath), "http://127.0.0.1:8080/pomoc/wersja.txt");
  for (const char* bad : {"", "host/path", "a b", "host?x"}) EXPECT_FALSE(shell::VersionUrl(bad, "/x")) << bad;
}

TEST(StartupRulesTest, MainWindowPlaceAndLinetypeScale) {
  const std::vector<shell::WindowRect> one{{0, 0, 1280, 1024}};
  EXPECT_EQ(shell::ChooseMainWindowLeft(140, 1000, 1, 50, 1000, 535, one), 50);
  EXPECT_EQ(shell::ChooseMainWindowLeft(140, 1000, 0, 50, 1000, 535, one), 140);   // not restored
  EXPECT_EQ(shell::ChooseMainWindowLeft(140, 1000, 1, 50, 0, 535, one), 140);      // no stored size
  EXPECT_EQ(shell::ChooseMainWindowLeft(140, 1000, 1, 1300, 1000, 535, one), 140);  // off screen: centred
  // A second screen left of the primary, and a place beyond it.
  const std::vector<shell::WindowRect> two{{0, 0, 1280, 1024}, {-1920, 0, 1920, 1080}};
  EXPECT_EQ(shell::ChooseMainWindowLeft(140, 1000, 1, -1500, 1000, 535, two), -1500);
  EXPECT_EQ(shell::ChooseMainWindowLeft(140, 1000, 1, -3000, 1000, 535, two), 140);

  EXPECT_EQ(shell::FormatLinetypeScale(200), "2");
  EXPECT_EQ(shell::FormatLinetypeScale(300), "3");
  EXPECT_EQ(shell::FormatLinetypeScale(250), "2.50");
}

TEST(StartupRulesTest, ServiceReportListsEachErrorAndIsAppendedToItsLog) {
  const std::vector<shell::EngineError> errors{{"a", 1, 2, 3, 4}, {"b", 0, 0, 0, 0}, {"c", 5, 6, 7, 8}};
  const auto lines = shell::ServiceReportLines("błąd", errors);
  EXPECT_EQ(lines.size(), 4u + 6u * 3u + 1u);
  EXPECT_EQ(lines[1], "Error: błąd");
  EXPECT_EQ(lines[2], "Number of errors: 3");
  EXPECT_EQ(lines[4], "Message: a");
  EXPECT_EQ(lines[6], "   Error Code: 2");

  const fs::path data = Folder("report");
  EXPECT_TRUE(shell::SaveDiagnosticReport(data, "Wodoliniarz", lines));
  EXPECT_TRUE(shell::SaveDiagnosticReport(data, "Wodoliniarz", lines));
  std::ifstream in(data / "Wodoliniarz.err", std::ios::binary);
  std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(std::count(all.begin(), all.end(), '\n'), 2 * static_cast<long>(lines.size() + 1));
}

}  // namespace
