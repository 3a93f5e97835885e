// A process killed while it saves a project file leaves the target complete: the old or the new
// file, never a mixture or a cut one.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>

#include "DataFixture.h"
#include "data/ProjectFile.h"
#include "platform/files/FileServices.h"
#include "platform/tables/ParadoxFile.h"
#include "platform/tables/Table.h"

namespace datatest {
namespace {

// The rows of a project file as stored (the header's update time left aside); the read fails
// on a cut or mixed file.
std::string StoredRows(const fs::path& file) {
  const tables::ParadoxData d = tables::ReadParadoxFile(file);
  std::string rows;
  for (const auto& r : d.records) rows.append(reinterpret_cast<const char*>(r.get()), d.schema.RecordSize());
  return rows;
}

class ProjectFileCrashTest : public DataFixture {};

TEST_F(ProjectFileCrashTest, KilledSaveLeavesTheOldOrTheNewFile) {
  const std::string tool = std::string(HELPER_BIN_DIR) + "/save_poster";
  ASSERT_TRUE(fs::exists(tool)) << tool;
  const fs::path data = folder / "poster";
  CopyTemplates(data);
  const fs::path out = folder / "pliki";
  fs::create_directories(out);
  const fs::path target = out / "temat.db";

  std::mt19937 rng(20261212);
  std::string refA, refB;
  int trials = 0, killedAfterASave = 0;
  for (int trial = 0; trial < 120; ++trial) {
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      dup2(fds[1], 1);
      close(fds[0]);
      execl(tool.c_str(), tool.c_str(), data.c_str(), target.c_str(), nullptr);
      _exit(127);
    }
    close(fds[1]);
    FILE* in = fdopen(fds[0], "r");
    char line[64];
    bool ready = false;
    while (!ready && fgets(line, sizeof line, in)) ready = std::string(line) == "ready\n";
    ASSERT_TRUE(ready) << "the poster did not start";
    // Let it save for a while: a random count of finished saves, then a random moment inside the
    // next one.
    const int saves = static_cast<int>(rng() % 4);
    for (int s = 0; s < saves && fgets(line, sizeof line, in); ++s) {
    }
    usleep(static_cast<useconds_t>(rng() % 20000));
    kill(pid, SIGKILL);
    int status = 0;
    waitpid(pid, &status, 0);
    fclose(in);
    ++trials;

    if (refA.empty()) {
      refA = StoredRows(target.string() + ".A");
      refB = StoredRows(target.string() + ".B");
      ASSERT_NE(refA, refB);
    }
    if (!fs::exists(target)) continue;  // killed before its first save
    ++killedAfterASave;
    std::string now;
    ASSERT_NO_THROW(now = StoredRows(target)) << "trial " << trial;
    ASSERT_TRUE(now == refA || now == refB) << "trial " << trial << ": the target is neither content ("
                                            << now.size() << " bytes)";
  }
  EXPECT_GE(trials, 100);
  EXPECT_GT(killedAfterASave, 50);

  // Both contents are project files that read back.
  for (const char* suffix : {".A", ".B"}) {
    SCOPED_TRACE(suffix);
    EXPECT_TRUE(data::ReadProjectFileAt(target.string() + suffix, 0));
    EXPECT_EQ(P().WorkDb().OpenTable("Baza3.db").RowCount(), std::string(suffix) == ".A" ? 400u : 200u);
  }
}

}  // namespace
}  // namespace datatest
