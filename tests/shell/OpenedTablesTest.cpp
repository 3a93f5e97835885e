// The work tables that opening a project file leaves behind, byte for byte as recorded in
// tests/fixtures/checking-passes/opened-tables.txt: the fixture projects, and a generated project of
// surveyed routes as the opening benchmark builds it, each saved and opened through the open
// command with its checks and recalculation. A change of speed in the read or in the checks after
// it must leave every stored byte of every work table as it was; UPDATE_GOLDEN=1 rewrites the record
// (review the change before committing it).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "../../bench/SurveyedRouteRows.h"
#include "../data/DataModulesFixture.h"
#include "../support/RecordedLines.h"
#include "compute/NewProfiles.h"
#include "data/ProjectFile.h"
#include "platform/tables/Table.h"
#include "platform/text/CodePage.h"
#include "shell/FileCommands.h"

namespace datatest {
namespace {

class OpenedTablesTest : public DataModulesFixture {
 protected:
  void SetUp() override {
    DataModulesFixture::SetUp();
    UseUserFolders();
  }

  // The work tables saved under `name`, then that file opened as the user opens it.
  void SaveAndOpen(const std::string& name) {
    data::Program& p = P();
    p.WorkDb().Checkpoint();
    p.DM->RefreshProjectTables();
    const fs::path file = p.ProjectsFolder / name;
    ASSERT_TRUE(data::SaveWorkCopyToFile(file, "Zapis pliku", 0));
    p.File.FilePath = file.string();
    p.File.FileFolder = p.ProjectsFolder;
    p.File.FileTitle = file.stem().string();
    p.File.FileState = data::kStateCurrent;
    p.SetDataModified(false);
    shell.ClearCalls();
    ASSERT_TRUE(shell::OpenProjectFile(0, file));
  }

  // Every table of the work folder but the work copy, row by row as "stage table row digest" lines.
  std::string Record(const std::string& stage) {
    P().Session.Checkpoint();
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(P().WorkDb().Folder()))
      // The work copy's header names the folder the test runs in.
      if (e.is_regular_file() && text::EqualsIgnoreCase(e.path().extension().string(), ".db") &&
          !text::EqualsIgnoreCase(e.path().filename().string(), data::kWorkCopyName))
        names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    std::ostringstream out;
    for (const std::string& name : names) {
      tables::Table& t = P().WorkDb().OpenTable(name);
      out << stage << ' ' << name << " rows " << t.RowCount() << '\n';
      for (size_t i = 0; i < t.RowCount(); ++i)
        out << stage << ' ' << name << ' ' << i << ' ' << std::hex << testsupport::RowDigest(t.Row(i), t.RecordSize()) << std::dec
            << '\n';
    }
    return out.str();
  }

  static void ExpectRecorded(const std::string& got, const std::string& file) {
    testsupport::ExpectRecordedLines(got, fs::path(FIXTURES_DIR) / "checking-passes" / file);
  }
};

TEST_F(OpenedTablesTest, OpeningTheFixtureProjectsLeavesTheRecordedBytes) {
  AddFixtureProjects();
  SaveAndOpen("osiedle.db");
  std::string got = Record("open");
  // The open file opened again: what the first open's checks wrote is read back and checked again.
  SaveAndOpen("osiedle.db");
  got += Record("again");
  ExpectRecorded(got, "opened-fixture-tables.txt");
}

TEST_F(OpenedTablesTest, OpeningAGeneratedNetworkLeavesTheRecordedBytes) {
  data::Program& p = P();
  constexpr int kProfiles = 4;
  ASSERT_TRUE(shell::NewProjectFile());
  for (int k = 2; k <= kProfiles; ++k) compute::AddProfile(p, ui::Shell(), 1, k, 0, 0);
  bench::AddSurveyedRouteRows(p, kProfiles, 30, 2024);
  SaveAndOpen("siec.db");
  std::string got = Record("open");
  SaveAndOpen("siec.db");
  got += Record("again");
  ExpectRecorded(got, "opened-network-tables.txt");
}

}  // namespace
}  // namespace datatest
