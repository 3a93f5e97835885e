// The files of restore points last no longer than the run that wrote them: its end removes them,
// and the start after a run that ended without its shutdown (a crash, a kill, a power cut) removes
// those it left. Whatever else lies in the point folders stays, whatever their records say of it.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <string>

#include "../support/OutsideWriters.h"
#include "MainFormFixture.h"
#include "compute/NewProfiles.h"
#include "data/RestorePoints.h"
#include "platform/files/FileServices.h"
#include "platform/ui/ShellServices.h"
#include "shell/RestorePointCommands.h"

namespace shelltest {
namespace {

using ui::TModalAnswer;

std::string Bytes(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

class RestorePointFilesTest : public MainFormFixture {
 protected:
  fs::path Slot(int n) const { return folder / (std::string(data::kRestoreFolderBase) + std::to_string(n)); }

  // Every file of the nine point folders, with its bytes.
  std::map<fs::path, std::string> SlotFiles() const {
    std::map<fs::path, std::string> out;
    for (int n = 1; n <= data::kRestoreSlots; ++n) {
      std::error_code ec;
      for (const auto& e : fs::directory_iterator(Slot(n), ec))
        if (e.is_regular_file()) out[e.path()] = Bytes(e.path());
    }
    return out;
  }

  // A run with points as a user takes them: a point, a profile added, a point, another profile
  // added, and an undo, which keeps that change as a third point. New profiles from `collector` on.
  void StartAndTakePoints(int32_t collector) {
    Start();
    data::Program& p = P();
    ASSERT_TRUE(shell::SaveRestorePoint(p));
    compute::AddProfile(p, ui::Shell(), 1, collector, 0, 0);
    p.SetDataModified(true);
    ASSERT_TRUE(shell::SaveRestorePoint(p));
    compute::AddProfile(p, ui::Shell(), 1, collector + 1, 0, 0);
    p.SetDataModified(true);
    ASSERT_TRUE(shell::UndoRestorePoint(p));
    ASSERT_EQ(p.Restore.Top, 3);
  }

  // Files of others in the point folders: a user's notes, a table of the user's in a slot no point
  // took, a point's file another program wrote into after the point was taken, and lines put into
  // a slot's record naming the notes as they are and a table beside the slot folders.
  std::map<fs::path, std::string> PutOthersFiles() {
    std::map<fs::path, std::string> others;
    const fs::path notes = Slot(1) / "notatki.txt", table = Slot(5) / "Baza3.db", beside = folder / "Baza3.db";
    fs::create_directories(Slot(5));
    std::ofstream(notes) << "notatki użytkownika";
    std::ofstream(table) << "tabela użytkownika";
    std::ofstream(beside) << "tabela obok";
    const std::optional<fs::path> point = files::FindCaseInsensitive(Slot(2), "Baza12.db");
    if (!point) {
      ADD_FAILURE() << "point 2 has no text table";
      return others;
    }
    const fs::path written = *point;
    EXPECT_TRUE(outside::WriteJunk(written, 0));
    for (const fs::path& f : {notes, table, written}) others[f] = Bytes(f);
    const auto line = [](const std::string& name, const fs::path& file) {
      struct stat st {};
      EXPECT_EQ(::stat(file.c_str(), &st), 0);
      return "\n" + name + "\t" + std::to_string(st.st_ino) + "\t" + std::to_string(st.st_size) + "\t" +
             std::to_string(st.st_mtim.tv_sec) + "\t" + std::to_string(st.st_mtim.tv_nsec) + "\n";
    };
    std::ofstream(Slot(1) / std::string(data::kRestoreRecordName), std::ios::app)
        << line("notatki.txt", notes) << line("../Baza3.db", beside) << "\nBaza3.db\t12\tjunk\n";
    return others;
  }
};

TEST_F(RestorePointFilesTest, NoPointFileOutlivesTheRunThatWroteIt) {
  const struct {
    const char* how;
    bool crash;
  } cases[] = {{"the program's end", false}, {"a run ended without its shutdown, and the next start", true}};
  int32_t collector = 2;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.how);
    StartAndTakePoints(collector);
    const std::map<fs::path, std::string> others = PutOthersFiles();
    size_t points = 0;
    for (const auto& [file, bytes] : SlotFiles())
      points += !others.count(file) && file.filename() != std::string(data::kRestoreRecordName);
    // Three points of seven tables and more.
    ASSERT_GE(points, 20u);

    if (c.crash) {
      Stop();
      ASSERT_GE(SlotFiles().size(), points);
      Restart();
    } else {
      shell.QueueAnswer(TModalAnswer::No);
      ASSERT_TRUE(Close());
    }
    // The others' files alone are left, as they were.
    EXPECT_EQ(SlotFiles(), others);
    EXPECT_EQ(Bytes(folder / "Baza3.db"), "tabela obok");

    // And the points of the next run work.
    if (!program) Start();
    data::Program& p = P();
    ASSERT_TRUE(shell::SaveRestorePoint(p));
    compute::AddProfile(p, ui::Shell(), 1, collector + 2, 0, 0);
    p.SetDataModified(true);
    ASSERT_TRUE(shell::UndoRestorePoint(p));
    ASSERT_TRUE(shell::RedoRestorePoint(p));
    p.SetDataModified(false);
    Stop();
    for (int n = 1; n <= data::kRestoreSlots; ++n) fs::remove_all(Slot(n));
    fs::remove(folder / "Baza3.db");
    collector += 3;
  }
}

}  // namespace
}  // namespace shelltest
