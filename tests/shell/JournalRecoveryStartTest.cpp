// A start after a crash whose journal of the work tables came back damaged: the actions before the
// damage are there, and the user is told in a box what was left out, with every note in the
// message log; a journal replayed whole says nothing. A command whose changes the journal could not
// take is told to the user when it ends. A work folder that the start cannot write (its journal
// read-only, the disk full) is told with the file or folder and the cause, and the start ends
// there without replacing or changing anything: the next start with the cause gone brings every
// committed edit back.
#include <gtest/gtest.h>

#include <sys/resource.h>

#include <cerrno>
#include <csignal>

#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "MainFormFixture.h"
#include "data/MainCursorSet.h"
#include "compute/NewProfiles.h"
#include "platform/files/FileServices.h"
#include "platform/files/StepProbe.h"
#include "platform/tables/Database.h"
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

  // A start as the program runs it: an error out of the window's first showing ends the program
  // before any window shows (with a line on the standard error alone), one out of the start tick
  // goes to the program's error hook, as an event's would. What the first showing raised; empty
  // when nothing.
  std::string RestartAsTheProgramDoes() {
    Stop();
    host = HeadlessHost{};
    shell.ClearCalls();
    try {
      Show();
    } catch (const std::exception& e) {
      return e.what();
    }
    try {
      form->OnStartTick();
    } catch (...) {
      form->AppException(std::current_exception());
    }
    form->CheckFatalClose();
    return {};
  }
  // Every box shown since the last ClearCalls: its caption and both lines.
  std::vector<std::string> WholeBoxes() const {
    std::vector<std::string> out;
    for (const ui::ShellCall& c : shell.Calls())
      if (c.kind == ui::ShellCall::Kind::MessageBox || c.kind == ui::ShellCall::Kind::AskYesNo ||
          c.kind == ui::ShellCall::Kind::AskYesNoCancel)
        out.push_back(c.caption + " / " + c.line1 + " / " + c.line2);
    return out;
  }
  // The files of a folder and their bytes.
  static std::map<std::string, std::string> FilesOf(const fs::path& dir) {
    std::map<std::string, std::string> out;
    for (const auto& e : fs::directory_iterator(dir))
      if (e.is_regular_file()) out[e.path().filename().string()] = files::ReadFile(e.path());
    return out;
  }
  // Folders beside the work folder that a repair would have kept the work tables in.
  std::vector<std::string> WorkTablesKeptAside() const {
    std::vector<std::string> out;
    for (const auto& e : fs::directory_iterator(folder))
      if (e.is_directory() && e.path().filename().string().starts_with(std::string(data::kWorkFolderName) + "-"))
        out.push_back(e.path().filename().string());
    return out;
  }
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

// A crash leaves committed edits in the journal of the work tables, and the next start cannot write
// that folder. The user reads the file or folder and the real cause; nothing is offered that cannot
// help (the repair that moves the tables aside and copies empty ones in, a save); the start ends
// there, no file of the work folder changed. The next start, the cause gone, brings every
// committed edit back.
class UnwritableWorkFolderStartTest : public JournalRecoveryStartTest {
 protected:
  struct Case {
    const char* name;
    // The run before the crash; the profiles it leaves.
    std::function<int()> run;
    bool journalReadOnly;
    // The steps the system refuses, picked by their file (as root it refuses none of them).
    files::Step failing;
    const char* failingPath;
    int error;
    bool namesJournal;              // the journal named, else the work folder
    std::vector<std::string> told;  // what the box says besides
  };

  void Check(const Case& c) {
    SCOPED_TRACE(c.name);
    fs::remove_all(folder / std::string(data::kWorkFolderName));
    fs::remove(projects / "siec.db");
    const int profiles = c.run();
    const fs::path workFolder = StopLeavingTheWorkFolder("-crashed");
    const fs::path journal = workFolder / "tables.journal";
    ASSERT_GT(fs::file_size(journal), 0u);
    if (c.journalReadOnly) fs::permissions(journal, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    const std::map<std::string, std::string> before = FilesOf(workFolder);
    {
      files::StepProbe probe;
      probe.FailWhere(c.failing, c.failingPath, c.error);
      const std::string ended = RestartAsTheProgramDoes();
      EXPECT_EQ(ended, "") << "the program ended before its window showed, telling the user nothing";
      ASSERT_NE(form, nullptr);

      const std::vector<std::string> boxes = WholeBoxes();
      const std::string named = c.namesJournal ? journal.string() : workFolder.string();
      bool told = false;
      for (const std::string& b : boxes) {
        bool all = b.find(named) != std::string::npos;
        for (const std::string& w : c.told) all = all && b.find(w) != std::string::npos;
        told = told || all;
        // Neither a cause that is not the one, nor a folder that is not the one, nor a way out
        // that cannot work.
        for (const char* wrong : {"Zabroniony dostęp do pliku", "Należy udostępnić bieżącemu użytkownikowi folder",
                                  "Należy zapisać dane", "Niemożliwe przygotowanie bazy", "Otwórz plik $$$.db"})
          EXPECT_EQ(b.find(wrong), std::string::npos) << b;
        EXPECT_EQ(b.find("/" + std::string(data::kTemplateFolderName)), std::string::npos) << b;
      }
      EXPECT_TRUE(told) << "no box names " << named << " with its cause; boxes: " << ::testing::PrintToString(boxes);
      EXPECT_FALSE(host.repairButton);
      EXPECT_TRUE(P().FatalCloseArmed) << "the start cannot go on without its tables";
      EXPECT_TRUE(Close());
    }
    EXPECT_EQ(FilesOf(workFolder), before) << "the work folder changed";
    EXPECT_EQ(WorkTablesKeptAside(), std::vector<std::string>{});

    fs::permissions(journal, fs::perms::owner_write, fs::perm_options::add);
    Restart();
    EXPECT_TRUE(host.reports.empty()) << "the start failed: " << (host.reports.empty() ? "" : host.reports[0][0]);
    for (const std::string& b : WholeBoxes()) EXPECT_EQ(b.find("Błąd"), std::string::npos) << b;
    EXPECT_EQ(P().DM->Profile.RecordCount(), profiles) << "every committed edit is back";
    Stop();
  }
};

// The journal read-only: the system refuses to open it for writing, and the start, where an
// autosave's checkpoint had put its files in place with edits after it, refuses to write it anew.
TEST_F(UnwritableWorkFolderStartTest, AJournalTheStartCannotWriteIsNamedAndKept) {
  auto edits = [this] {
    Start();
    compute::AddProfile(P(), ui::Shell(), 1, 2, 0, 0);
    compute::AddProfile(P(), ui::Shell(), 1, 3, 0, 0);
    return 3;
  };
  // An edit; the autosave's checkpoint written away from the window with an edit while it
  // writes, its files put in place; an edit after it. The journal keeps the record of the files in
  // place and the edits after what they hold.
  auto backgroundCheckpoint = [this] {
    Start();
    compute::AddProfile(P(), ui::Shell(), 1, 2, 0, 0);
    const std::shared_ptr<tables::BackgroundCheckpoint> job = P().WorkDb().StartBackgroundCheckpoint();
    EXPECT_NE(job, nullptr);
    if (!job) return 0;
    job->RunAway();
    compute::AddProfile(P(), ui::Shell(), 1, 3, 0, 0);
    while (job->Continue()) job->RunAway();
    compute::AddProfile(P(), ui::Shell(), 1, 4, 0, 0);
    return 4;
  };
  const Case cases[] = {
      {"edits", edits, true, files::Step::Create, "/BAZA/tables.journal", EACCES, true, {"brak uprawnień do zapisu"}},
      {"an autosave's checkpoint in place, edits after it", backgroundCheckpoint, true, files::Step::Create,
       "/BAZA/tables.journal", EACCES, true, {"brak uprawnień do zapisu"}},
  };
  for (const Case& c : cases) Check(c);
}

// The disk full as the replay writes the tables (beside their files, under hidden temporary
// names): the folder, the cause, the room needed and free.
TEST_F(UnwritableWorkFolderStartTest, AFullDiskAtTheStartIsToldWithTheRoomNeeded) {
  auto saveAndEdits = [this] {
    Start();
    compute::AddProfile(P(), ui::Shell(), 1, 2, 0, 0);
    shell.QueueFileAnswer(projects / "siec.db");
    EXPECT_TRUE(shell::SaveProjectFileAs(0));
    compute::AddProfile(P(), ui::Shell(), 1, 3, 0, 0);
    compute::AddProfile(P(), ui::Shell(), 1, 4, 0, 0);
    return 4;
  };
  Check({"a save, edits after it", saveAndEdits, false, files::Step::Write, "/BAZA/.", ENOSPC, false,
         {"brak miejsca na dysku", "potrzeba ", " MB, wolne "}});
}

}  // namespace
}  // namespace shelltest
