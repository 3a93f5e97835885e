// The rules of the start that need no tables: the data folder (also the user's own, made from the
// program's templates), the command-line name, the instance lock and messages (with a handed-over
// file), the version check's plan and comparison, the window's place on the screen and the
// generator's line type scale.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <optional>
#include <tuple>

#include "platform/files/FileServices.h"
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

TEST(StartupRulesTest, OnlyOneClaimHoldsTheInstanceLockOfADataFolder) {
  const fs::path runtime = Folder("instance");
  const fs::path data = Folder("instance-data"), other = Folder("instance-other");
  shell::InstanceClaim first, second, beside;
  EXPECT_TRUE(first.Claim(runtime, data));
  EXPECT_FALSE(second.Claim(runtime, data / "." / ".." / data.filename()));  // the same folder spelt otherwise
  EXPECT_TRUE(beside.Claim(runtime, other));  // another data folder has its own channel
  EXPECT_NE(shell::InstanceSocketPath(runtime, data), shell::InstanceSocketPath(runtime, other));
  first.Release();
  EXPECT_TRUE(second.Claim(runtime, data));

  const auto six = shell::DecodeInstanceMessage(shell::EncodeInstanceMessage(6));
  ASSERT_TRUE(six);
  EXPECT_EQ(six->Number, 6);
  EXPECT_FALSE(six->File);
  ASSERT_TRUE(shell::DecodeInstanceMessage("16\r\n"));
  EXPECT_EQ(shell::DecodeInstanceMessage("16\r\n")->Number, 16);
  for (const char* bad : {"", "x", "6x", "99999999999", "-"}) EXPECT_FALSE(shell::DecodeInstanceMessage(bad)) << bad;
  EXPECT_TRUE(shell::IsHandledInstanceMessage(6));
  EXPECT_TRUE(shell::IsHandledInstanceMessage(16));
  EXPECT_FALSE(shell::IsHandledInstanceMessage(7));
}

// The file a second start was given travels whole, whatever bytes its name holds; a message that
// could be read two ways is refused.
TEST(StartupRulesTest, HandedOverFileNameArrivesAsItWasSent) {
  const std::string names[] = {"/home/jan/projekty/osiedle.db", "/tmp/z odstępem i ąę.db", "/a\\b\\\\n.db",
                                  "/dwie\nlinie\r.db", "/koniec\\", "/ spacja na początku.db", "/\xff\xfe.db"};
  for (const std::string& name : names) {
    const std::string wire = shell::EncodeInstanceMessage(6, fs::path(name));
    EXPECT_EQ(std::count(wire.begin(), wire.end(), '\n'), 1) << name;  // one line, whatever the name
    EXPECT_EQ(wire.find('\r'), std::string::npos) << name;
    const auto m = shell::DecodeInstanceMessage(wire);
    ASSERT_TRUE(m) << name;
    EXPECT_EQ(m->Number, 6);
    ASSERT_TRUE(m->File) << name;
    EXPECT_EQ(m->File->string(), name);
  }
  for (const char* bad : {"6 plik.db",        // relative: the running copy cannot know its folder
                          "6 /a\\x.db",      // an escape that means nothing
                          "6 /a\\",          // an escape cut off
                          "6x /a.db"})
    EXPECT_FALSE(shell::DecodeInstanceMessage(bad)) << bad;
  EXPECT_FALSE(shell::DecodeInstanceMessage("6 \n")->File);  // no name: only to the front
}

TEST(StartupRulesTest, CommandLineNameIsTakenFromTheFolderTheUserStartedIn) {
  const fs::path start = "/home/jan/praca";
  struct Case {
    std::string argument;
    std::optional<fs::path> file;
  };
  const Case cases[] = {
      {"plik.db", start / "plik.db"},
      {"./podfolder/plik.db", start / "podfolder" / "plik.db"},
      {"../inne/plik.db", "/home/jan/inne/plik.db"},
      {"/srv/projekty/plik.db", "/srv/projekty/plik.db"},
      {"", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(shell::CommandLineFilePath(c.argument, start), c.file) << c.argument;
}

// The descriptor a start benchmark hands the program is taken only as a plain decimal number: a
// value that would turn into another descriptor is no descriptor.
TEST(StartupRulesTest, ReadyDescriptorIsAPlainDecimalNumber) {
  struct Case {
    const char* value;
    std::optional<int> fd;
  };
  const Case cases[] = {
      {"3", 3},
      {"017", 17},
      {"2147483647", 2147483647},
      {"2147483648", std::nullopt},  // past int: not cut to another number
      {"99999999999999999999", std::nullopt},
      {"", std::nullopt},
      {"-1", std::nullopt},
      {"+3", std::nullopt},
      {" 3", std::nullopt},
      {"3 ", std::nullopt},
      {"0x3", std::nullopt},
      {"3.0", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(shell::ReadyDescriptor(c.value), c.fd) << '"' << c.value << '"';
}

// The user's data folder is made from the program's templates once; a newer build's templates
// replace older ones, and nothing the user has there is touched.
TEST(StartupRulesTest, UserDataFolderIsMadeFromTheProgramsTemplatesAndKeepsTheWork) {
  const fs::path root = Folder("userdata");
  const fs::path templates = root / "program" / "FORMAT";
  fs::create_directories(templates);
  std::ofstream(templates / "CONFIG.DB", std::ios::binary) << "szablon 1";
  std::ofstream(templates / "Baza1.db", std::ios::binary) << "pusta tabela";
  const fs::path user = root / "dom" / "wodoliniarz";

  EXPECT_EQ(shell::PrepareUserDataFolder(user, templates), std::nullopt);
  EXPECT_TRUE(shell::FormatFolderExists(user));
  EXPECT_EQ(files::ReadFile(user / "FORMAT" / "CONFIG.DB"), "szablon 1");
  EXPECT_EQ(files::ReadFile(user / "FORMAT" / "Baza1.db"), "pusta tabela");

  // The first start made the rest: it is the user's.
  fs::create_directories(user / "PROJEKTY");
  std::ofstream(user / "PROJEKTY" / "osiedle.db", std::ios::binary) << "projekt";
  std::ofstream(user / "FORMAT" / "Wlasny.db", std::ios::binary) << "dodany";
  const auto untouched = fs::last_write_time(user / "FORMAT" / "Baza1.db");

  std::ofstream(templates / "CONFIG.DB", std::ios::binary) << "szablon 2";  // a newer build
  EXPECT_EQ(shell::PrepareUserDataFolder(user, templates), std::nullopt);
  EXPECT_EQ(files::ReadFile(user / "FORMAT" / "CONFIG.DB"), "szablon 2");
  EXPECT_EQ(fs::last_write_time(user / "FORMAT" / "Baza1.db"), untouched);  // the same: not rewritten
  EXPECT_EQ(files::ReadFile(user / "PROJEKTY" / "osiedle.db"), "projekt");
  EXPECT_EQ(files::ReadFile(user / "FORMAT" / "Wlasny.db"), "dodany");

  // The program's templates gone (the build removed): the folder keeps its own.
  fs::remove_all(root / "program");
  EXPECT_EQ(shell::PrepareUserDataFolder(user, templates), std::nullopt);
  EXPECT_EQ(files::ReadFile(user / "FORMAT" / "CONFIG.DB"), "szablon 2");

  // A folder that cannot be made is said, with its name.
  std::ofstream(root / "plik", std::ios::binary) << "x";
  const auto error = shell::PrepareUserDataFolder(root / "plik" / "dane", templates);
  ASSERT_TRUE(error);
  EXPECT_NE(error->find((root / "plik" / "dane").string()), std::string::npos) << *error;
}

// A window stored on a larger screen is moved only as far as it takes to lie on this one.
TEST(StartupRulesTest, RestoredWindowIsKeptInsideTheScreen) {
  using shell::WindowRect;
  const std::vector<WindowRect> small{{0, 0, 1024, 740}};                          // 1024 x 768, a panel below
  const std::vector<WindowRect> two{{0, 0, 1280, 1024}, {1280, 0, 1024, 768}};     // a second screen on the right
  struct Case {
    const char* what;
    WindowRect window;
    std::vector<WindowRect> areas;
    WindowRect placed;
  };
  const Case cases[] = {
      {"stored at x = 1200 on a 1280 screen", {1200, 0, 1000, 535}, small, {24, 0, 1000, 535}},
      {"partly off to the right", {200, 0, 1000, 535}, small, {24, 0, 1000, 535}},
      {"a sheet below the screen's bottom", {5, 600, 1000, 332}, small, {5, 408, 1000, 332}},
      {"off to the left and above", {-300, -50, 800, 300}, small, {0, 0, 800, 300}},
      {"inside: stays", {12, 0, 1000, 535}, small, {12, 0, 1000, 535}},
      {"wider than the screen: its left edge on the screen's", {300, 0, 1100, 535}, small, {0, 0, 1100, 535}},
      {"mostly on the second screen: kept there", {2000, 100, 1000, 332}, two, {1304, 100, 1000, 332}},
      {"on no screen: the primary", {5000, 5000, 1000, 332}, two, {280, 692, 1000, 332}},
      {"no screens known", {5000, 0, 10, 10}, {}, {5000, 0, 10, 10}},
  };
  for (const Case& c : cases) {
    const WindowRect r = shell::KeepOnScreen(c.window, c.areas);
    EXPECT_EQ(std::tie(r.Left, r.Top, r.Width, r.Height),
              std::tie(c.placed.Left, c.placed.Top, c.placed.Width, c.placed.Height))
        << c.what;
  }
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
