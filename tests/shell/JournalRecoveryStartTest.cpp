// A start after a crash whose journal of the work tables came back damaged: the actions before the
// damage are there, and the user is told in a box what was left out, with every note in the
// message log; a journal replayed whole says nothing. A command whose changes the journal could not
// take is told to the user when it ends.
#include <gtest/gtest.h>

#include <sys/resource.h>

#include <cerrno>
#include <csignal>

#include <fstream>
#include <functional>
#include <iterator>
#include <string>

#include "MainFormFixture.h"
#include "data/MainCursorSet.h"
#include "compute/NewProfiles.h"
#include "platform/files/FileServices.h"
#include "platform/files/StepProbe.h"
#include "shell/FileCommands.h"
#include "platform/text/CodePage.h"
#include "platform/ui/MessageLog.h"
#include "platform/ui/ShellServices.h"

namespace shelltest {
namespace {

class JournalRecoveryStartTest : public MainFormFixture {
 protected:
  // The program stopped, and its work folder put back as it stood while it ran (`suffix` names the
  // copy kept beside): what a crash or a cut leaves. The work folder.
  fs::path StopLeavingTheWorkFolder(const std::string& suffix) {
    const fs::path work = folder / std::string(data::kWorkFolderName);
    const fs::path kept = folder.string() + suffix;
    fs::remove_all(kept);
    fs::copy(work, kept, fs::copy_options::recursive);
    Stop();
    fs::remove_all(work);
    fs::copy(kept, work, fs::copy_options::recursive);
    return work;
  }
  // Two profiles added after the start, each an action; then what a crash leaves of the work
  // folder, its journal changed by `damage`, and the next start.
  void CrashAndRestart(const std::function<void(const fs::path& journal)>& damage) {
    Start();
    compute::AddProfile(P(), ui::Shell(), 1, 2, 0, 0);
    compute::AddProfile(P(), ui::Shell(), 1, 3, 0, 0);
    const fs::path work = StopLeavingTheWorkFolder("-crashed");
    ASSERT_GT(fs::file_size(work / "tables.journal"), 0u);
    damage(work / "tables.journal");
    fs::remove(folder / std::string(ui::kMessageLogName));
    Restart();
  }
  // The message log as text (a new log is written in UTF-8).
  std::string MessageLog() const {
    std::ifstream in(folder / std::string(ui::kMessageLogName), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  static constexpr const char* kCaption = "Odtworzenie danych po awarii";
};

TEST_F(JournalRecoveryStartTest, ADamagedJournalIsToldAndLogged) {
  CrashAndRestart([](const fs::path& journal) { fs::resize_file(journal, fs::file_size(journal) - 3); });
  const ui::ShellCall* box = nullptr;
  for (const ui::ShellCall& c : shell.Calls())
    if (c.kind == ui::ShellCall::Kind::MessageBox && c.caption == kCaption) box = &c;
  ASSERT_NE(box, nullptr);
  EXPECT_NE(box->line1.find("pominięto"), std::string::npos) << box->line1;
  EXPECT_NE(box->line1.find(std::string(data::kWorkFolderName)), std::string::npos) << "names the folder";
  // The first profile's action came back; the torn one did not.
  EXPECT_EQ(P().DM->Profile.RecordCount(), 2);
  EXPECT_NE(MessageLog().find(box->line1), std::string::npos);
}

TEST_F(JournalRecoveryStartTest, AWholeJournalSaysNothing) {
  CrashAndRestart([](const fs::path&) {});
  for (const std::string& b : Boxes()) EXPECT_EQ(b.find(kCaption), std::string::npos) << b;
  EXPECT_EQ(P().DM->Profile.RecordCount(), 3);
}

// What a power cut can leave of the work copy's file after an edit, a save and two committed
// edits, on a file system that makes a rename durable before the renamed file's bytes: the file
// empty, cut short, or as it was before the save. The program's own start finds every committed
// edit, the saved file as the open one, and neither throws nor offers to replace the work tables.
TEST_F(JournalRecoveryStartTest, APowerCutAfterASaveLosesNoCommittedEdit) {
  struct State {
    const char* name;
    std::function<void(const fs::path& workCopy, const std::string& beforeSave)> leave;
  };
  const State states[] = {
      {"work copy empty", [](const fs::path& f, const std::string&) { fs::resize_file(f, 0); }},
      {"work copy cut short", [](const fs::path& f, const std::string&) { fs::resize_file(f, fs::file_size(f) / 2); }},
      {"work copy cut in its header", [](const fs::path& f, const std::string&) { fs::resize_file(f, 100); }},
      {"rename lost", [](const fs::path& f, const std::string& before) { files::AtomicWriteFile(f, before); }},
  };
  for (const State& st : states) {
    SCOPED_TRACE(st.name);
    fs::remove_all(folder / std::string(data::kWorkFolderName));
    fs::remove(projects / "siec.db");
    Start();
    compute::AddProfile(P(), ui::Shell(), 1, 2, 0, 0);
    const std::string beforeSave = files::ReadFile(WorkCopy());
    const fs::path saved = projects / "siec.db";
    shell.QueueFileAnswer(saved);
    ASSERT_TRUE(shell::SaveProjectFileAs(0));
    compute::AddProfile(P(), ui::Shell(), 1, 3, 0, 0);
    compute::AddProfile(P(), ui::Shell(), 1, 4, 0, 0);
    ASSERT_EQ(P().DM->Profile.RecordCount(), 4);

    // The work folder as the cut leaves it: every committed action is in the journal.
    const fs::path work = StopLeavingTheWorkFolder("-cut");
    ASSERT_GT(fs::file_size(work / "tables.journal"), 0u);
    st.leave(WorkCopy(), beforeSave);

    ASSERT_NO_THROW(Restart());
    EXPECT_TRUE(host.reports.empty()) << "the start failed: " << (host.reports.empty() ? "" : host.reports[0][0]);
    EXPECT_FALSE(host.repairButton);
    for (const std::string& b : Boxes()) EXPECT_EQ(b.find("Otwórz plik $$$.db"), std::string::npos) << b;
    EXPECT_EQ(P().DM->Profile.RecordCount(), 4) << "the edits before and after the save are kept";
    EXPECT_EQ(P().File.FilePath, saved.string());
    EXPECT_NO_THROW(tables::ReadParadoxFile(WorkCopy()));
    Stop();
  }
}

// A file-size limit at the journal's present size: its next append fails as on a full disk.
class JournalFull {
 public:
  explicit JournalFull(uintmax_t size) {
    getrlimit(RLIMIT_FSIZE, &before_);
    signal_ = std::signal(SIGXFSZ, SIG_IGN);  // the write fails instead of ending the process
    rlimit full = before_;
    full.rlim_cur = static_cast<rlim_t>(size);
    setrlimit(RLIMIT_FSIZE, &full);
  }
  ~JournalFull() {
    setrlimit(RLIMIT_FSIZE, &before_);
    std::signal(SIGXFSZ, signal_);
  }
  JournalFull(const JournalFull&) = delete;
  JournalFull& operator=(const JournalFull&) = delete;

 private:
  rlimit before_{};
  void (*signal_)(int) = nullptr;
};

TEST_F(JournalRecoveryStartTest, ACommandWhoseChangesWereNotSavedIsToldToTheUser) {
  Start();
  const fs::path journal = folder / std::string(data::kWorkFolderName) / "tables.journal";
  compute::AddProfile(P(), ui::Shell(), 1, 2, 0, 0);  // the journal is open and holds an action
  ASSERT_TRUE(fs::exists(journal));
  shell.ClearCalls();
  {
    JournalFull full(fs::file_size(journal));
    compute::AddProfile(P(), ui::Shell(), 1, 3, 0, 0);
  }
  const std::vector<std::string> boxes = Boxes();
  ASSERT_EQ(boxes, std::vector<std::string>{"Błąd zapisu danych! / Ostatnia zmiana nie została zapisana na dysku."});
  const ui::ShellCall* box = nullptr;
  for (const ui::ShellCall& c : shell.Calls())
    if (c.kind == ui::ShellCall::Kind::MessageBox) box = &c;
  ASSERT_NE(box, nullptr);
  EXPECT_NE(box->line2.find("tables.journal"), std::string::npos) << "names the file: " << box->line2;
  EXPECT_TRUE(box->logged);

  // With room again the next command saves and says nothing.
  shell.ClearCalls();
  compute::AddProfile(P(), ui::Shell(), 1, 4, 0, 0);
  EXPECT_TRUE(Boxes().empty());

  // A command whose journal was written but could not be flushed to the disk: told once, after
  // the windows were told of the command.
  shell.ClearCalls();
  {
    files::StepProbe probe;
    probe.FailAt(files::Step::Flush, 1, EIO);
    compute::AddProfile(P(), ui::Shell(), 1, 5, 0, 0);
    EXPECT_TRUE(probe.Fired());
  }
  EXPECT_EQ(Boxes(), std::vector<std::string>{"Błąd zapisu danych! / Ostatnia zmiana nie została zapisana na dysku."});
}

}  // namespace
}  // namespace shelltest
