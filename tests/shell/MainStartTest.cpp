// The start, the end and the recovery of a run, over real work tables, with the previous run's
// folder as it was left: cleanly closed, closed with unsaved data, or ended without a shutdown;
// the file named on the command line, the lock of the file kept, the layout on a smaller screen;
// the temporary files of writes an ended run cut short, removed at the start.
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "data/MainCursorSet.h"
#include "platform/tables/Cursor.h"
#include "platform/ui/ShellServices.h"
#include "shell/FileCommands.h"
#include "data/LockFile.h"
#include "compute/NewProfiles.h"
#include "platform/files/FileIo.h"
#include "platform/files/FileServices.h"
#include "../support/SmallDisk.h"
#include "../support/WriterMidway.h"
#include "MainFormFixture.h"

namespace {

namespace fs = std::filesystem;
using shell::MainTimer;
using ui::ShellCall;
using ui::TModalAnswer;
using shelltest::HeaderRow;
using shelltest::MainFormFixture;

class MainStartTest : public MainFormFixture {
 protected:
  // Saves the open work under `name` in the projects folder.
  fs::path SaveAs(const std::string& name) {
    const fs::path file = P().ProjectsFolder / name;
    shell.QueueFileAnswer(file);
    EXPECT_TRUE(shell::SaveProjectFileAs(0));
    return file;
  }
  int ConfigInt(const char* field) { return P().DMC->Config.FieldByName(field).AsInteger(); }
  bool Asked(const std::string& line1) const {
    for (const std::string& b : Boxes())
      if (b.find(line1) != std::string::npos) return true;
    return false;
  }
};

TEST_F(MainStartTest, FreshDataFolderStartsWithANewUntitledFile) {
  Start();
  EXPECT_FALSE(form->StartupPending);
  EXPECT_EQ(Count(ShellCall::Kind::OpenFileDialog), 0u);  // nothing to open yet
  EXPECT_TRUE(Boxes().empty());
  EXPECT_EQ(P().File.FileTitle, "Bez nazwy");
  EXPECT_EQ(P().File.FileState, data::kStateNew);
  EXPECT_EQ(P().DM->Projekty.RecordCount(), 1);
  EXPECT_EQ(P().DM->Profile.RecordCount(), 1);

  // The timers of a running program: autosave every W1 = 10 minutes, the untitled reminder.
  EXPECT_EQ(host.timers.count(MainTimer::Start), 0u);
  EXPECT_EQ(host.timers[MainTimer::Autosave], 10 * 60000);
  EXPECT_EQ(host.timers[MainTimer::Reminder], shell::kReminderMs);
  form->OnReminderTick();
  EXPECT_EQ(shell.Calls().back().line1,
            "Zalecane jest utworzenie nazwy pliku. Dane \"Bez nazwy\" nie są archiwizowane.");

  // The working folders exist and are written back to the settings.
  for (const char* sub : {"PROJEKTY", "PROJEKTY/ARCHIWUM", "PROJEKTY/BACKUP", "PROJEKTY/TRASY", "PROJEKTY/MAPY",
                          "RYSUNEK/BLOKI", "DANE", "PUNKT1", "PUNKT9"})
    EXPECT_TRUE(fs::is_directory(folder / sub) || std::string(sub).rfind("PUNKT", 0) == 0) << sub;
  EXPECT_EQ(P().DMC->Config.FieldByName("Path1").AsString(), projects.string());
  EXPECT_EQ(P().DMC->Config.FieldByName("Path6").AsString(), (folder / "RYSUNEK" / "BLOKI").string());

  // Until the shutdown the work copy says that the run is under way.
  Stop();
  EXPECT_EQ(HeaderRow(WorkCopy()).Long(4), 1);
}

TEST_F(MainStartTest, CleanCloseClearsTheInUseMarkerAndTheLock) {
  Start();
  const fs::path file = SaveAs("osiedle.db");
  const fs::path lock = data::LockPathFor(file.parent_path(), "osiedle");
  EXPECT_TRUE(fs::exists(lock));

  ASSERT_TRUE(Close());
  EXPECT_FALSE(fs::exists(lock));
  const HeaderRow header(WorkCopy());
  EXPECT_EQ(header.Long(4), 0);
  EXPECT_EQ(header.Text(36), data::kStateCurrent);
  EXPECT_EQ(header.Text(40), "osiedle");

  Restart();
  EXPECT_TRUE(Boxes().empty());
  EXPECT_EQ(P().File.FileTitle, "osiedle");
  EXPECT_EQ(P().File.FileState, data::kStateCurrent);
}

// A run that ended without its shutdown leaves the marker set: the next start asks whether its
// data stay, also when the settings say not to keep the work tables.
TEST_F(MainStartTest, InterruptedRunIsOfferedForRecoveryWhateverW5Says) {
  for (int w5 : {2, 1}) {
    SCOPED_TRACE(w5);
    fs::remove_all(folder / std::string(data::kWorkFolderName));
    fs::remove(projects / "przerwany.db");
    Start();
    SaveAs("przerwany.db");
    compute::AddProfile(P(), ui::Shell(), 1, 2, 0, 0);
    Stop();
    shelltest::SetConfig(folder, {{"W5", int64_t{w5}}});

    Restart();  // the question is left the Escape way ("&Nie"); the open dialog is cancelled
    EXPECT_TRUE(Asked("Zawartość tematu! / Sesja tego tematu została przerwana z nieustalonej przyczyny."));
    EXPECT_EQ(P().File.FileState, data::kStateInterrupted);
    EXPECT_EQ(Count(ShellCall::Kind::OpenFileDialog), 1u);
    EXPECT_EQ(P().DM->Profile.RecordCount(), 2);  // the data stayed
    Stop();
  }
}

TEST_F(MainStartTest, UnsavedDataOfAnsweredCloseAreOfferedAtTheNextStart) {
  Start();
  SaveAs("osiedle.db");
  P().SetDataModified(true);
  shell.QueueAnswer(TModalAnswer::No);
  ASSERT_TRUE(Close());
  const HeaderRow header(WorkCopy());
  EXPECT_EQ(header.Text(36), data::kStateUnsaved);
  EXPECT_EQ(header.Long(4), 0);

  shell.QueueAnswer(TModalAnswer::Yes);
  shell.QueueFileAnswer(projects / "odzyskany.db");
  Restart();
  EXPECT_TRUE(Asked("Zawartość tematu! / Te dane pochodzą z poprzedniej sesji."));
  EXPECT_EQ(P().File.FileTitle, "odzyskany");  // "Tak": the data got a file of their own
  EXPECT_TRUE(fs::exists(projects / "odzyskany.db"));
}

TEST_F(MainStartTest, CleanRunWithW5OneStartsOverAndOffersTheOpenDialog) {
  Start();
  SaveAs("osiedle.db");
  compute::AddProfile(P(), ui::Shell(), 1, 2, 0, 0);
  shell.QueueAnswer(TModalAnswer::No);  // the added profile is not saved
  ASSERT_TRUE(Close());
  shelltest::SetConfig(folder, {{"W5", int64_t{1}}});
  Restart();
  EXPECT_TRUE(Boxes().empty());
  EXPECT_EQ(Count(ShellCall::Kind::OpenFileDialog), 1u);  // cancelled: a new untitled file
  EXPECT_EQ(P().File.FileTitle, "Bez nazwy");
  EXPECT_EQ(P().DM->Profile.RecordCount(), 1);
}

// A project file keeps its folder in 50 characters; a user's projects folder is often longer
// (~/.local/share/wodoliniarz/PROJEKTY). The open file is the same after a clean restart and after
// a crash, asked about and locked, and it stays the last file of the settings.
TEST_F(MainStartTest, FileInALongFolderIsTheOpenFileAgainAfterARestartOrACrash) {
  const fs::path deep = projects / "uzytkownik" / ".local" / "share" / "wodoliniarz" / "PROJEKTY";
  fs::create_directories(deep);
  ASSERT_GT(deep.string().size(), 50u);
  shelltest::SetConfig(folder, {{"Path1", deep.string()}});
  Start();
  const fs::path file = SaveAs("kanal1.db");
  ASSERT_EQ(file.parent_path(), deep);
  ASSERT_TRUE(Close());
  EXPECT_EQ(HeaderRow(WorkCopy()).Text(39), deep.string().substr(0, 50));  // the file's own layout

  Restart();
  EXPECT_TRUE(Boxes().empty());
  EXPECT_EQ(P().File.FilePath, file.string());
  EXPECT_EQ(P().File.FileTitle, "kanal1");
  EXPECT_EQ(P().File.FileState, data::kStateCurrent);
  EXPECT_TRUE(files::AdvisoryLock::IsLockedByOther(data::LockPathFor(deep, "kanal1")));
  EXPECT_EQ(shell::LastFilePath(), file);

  Stop();  // a crash
  Restart();  // the question is left the Escape way ("&Nie"); the open dialog is cancelled
  EXPECT_TRUE(Asked("Zawartość tematu! / Sesja tego tematu została przerwana z nieustalonej przyczyny."));
  EXPECT_EQ(P().File.FilePath, file.string());
  EXPECT_EQ(P().File.FileState, data::kStateInterrupted);
  EXPECT_TRUE(files::AdvisoryLock::IsLockedByOther(data::LockPathFor(deep, "kanal1")));

  // A name of more than 50 characters comes back whole too.
  const std::string longName(60, 'k');
  SaveAs(longName + ".db");
  ASSERT_TRUE(Close());
  Restart();
  EXPECT_EQ(P().File.FileTitle, longName);
  EXPECT_EQ(P().File.FileFolder, deep);
}

// Untitled work of a run that crashed was never dropped by anybody: it is offered like a named
// file's, and closing asks about it. A crash before anything worth keeping was entered just goes
// on with the new file.
TEST_F(MainStartTest, UntitledWorkOfACrashedRunIsOfferedWhenThereIsSomethingToKeep) {
  Start();
  Stop();  // a crash with the new file's first project, profile and route row only
  Restart();
  EXPECT_TRUE(Boxes().empty());
  EXPECT_EQ(P().File.FileTitle, "Bez nazwy");
  EXPECT_EQ(P().File.FileState, data::kStateNew);
  ASSERT_TRUE(Close());
  EXPECT_TRUE(Boxes().empty());

  Restart();
  compute::AddProfile(P(), ui::Shell(), 1, 2, 0, 0);
  Stop();
  shell.QueueAnswer(TModalAnswer::No);  // the data stay; the open dialog is cancelled
  Restart();
  EXPECT_TRUE(Asked("Zawartość tematu! / Sesja tego tematu została przerwana z nieustalonej przyczyny."));
  EXPECT_EQ(P().File.FileTitle, "Bez nazwy");
  EXPECT_EQ(P().File.FileState, data::kStateInterrupted);
  EXPECT_EQ(P().DM->Profile.RecordCount(), 2);
  shell.QueueAnswer(TModalAnswer::Yes);
  shell.QueueFileAnswer(projects / "odzyskany.db");
  ASSERT_TRUE(Close());
  EXPECT_TRUE(Asked("Zakończenie pracy! / Czy zachować zmiany ?"));
  EXPECT_TRUE(fs::exists(projects / "odzyskany.db"));

  // "Tak" at the start gives the work a file at once.
  Restart();
  ASSERT_TRUE(shell::NewProjectFile());  // untitled again, with something in it
  compute::AddProfile(P(), ui::Shell(), 1, 2, 0, 0);
  Stop();
  shell.QueueAnswer(TModalAnswer::Yes);
  shell.QueueFileAnswer(projects / "uratowany.db");
  Restart();
  EXPECT_EQ(P().File.FileTitle, "uratowany");
  EXPECT_EQ(P().File.FileState, data::kStateCurrent);
  EXPECT_TRUE(files::AdvisoryLock::IsLockedByOther(data::LockPathFor(projects, "uratowany")));
}

// A file named on the command line does not silently replace the previous run's unsaved data.
TEST_F(MainStartTest, CommandLineFileAsksAboutThePreviousRunsUnsavedData) {
  Start();
  const fs::path other = SaveAs("inny.db");
  SaveAs("biezacy.db");
  compute::AddProfile(P(), ui::Shell(), 1, 2, 0, 0);
  P().SetDataModified(true);
  shell.QueueAnswer(TModalAnswer::No);
  ASSERT_TRUE(Close());

  shell.QueueAnswer(TModalAnswer::Cancel);
  Restart(other);
  EXPECT_TRUE(Asked("Otwarcie nowego pliku ! / Czy zachować zmiany ?"));
  EXPECT_EQ(P().File.FileTitle, "biezacy");  // cancelled: the previous data stay
  EXPECT_EQ(P().DM->Profile.RecordCount(), 2);

  shell.QueueAnswer(TModalAnswer::No);
  Restart(other);  // "&Nie": the named file is opened
  EXPECT_EQ(P().File.FileTitle, "inny");
  EXPECT_EQ(P().DM->Profile.RecordCount(), 1);
}

// A name that is no file, at the start or handed over by a second start, is said with its name;
// the open file and its data stay.
TEST_F(MainStartTest, NamedFileThatIsNoFileGetsABoxNamingItAndTheOpenFileStays) {
  Start();
  compute::AddProfile(P(), ui::Shell(), 1, 2, 0, 0);
  SaveAs("biezacy.db");
  ASSERT_TRUE(Close());
  fs::create_directories(projects / "folder.db");
  struct Case {
    const char* what;
    fs::path name;
    std::string box;
  };
  const Case cases[] = {
      {"missing", projects / "brak.db", "Otwarcie tematu / Nie ma takiego pliku: " + (projects / "brak.db").string()},
      {"a folder", projects / "folder.db",
       "Otwarcie tematu / To jest folder, a nie plik: " + (projects / "folder.db").string()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Restart(c.name);
    EXPECT_EQ(Boxes(), std::vector<std::string>{c.box});
    EXPECT_EQ(Count(ShellCall::Kind::OpenFileDialog), 0u);
    EXPECT_EQ(P().File.FileTitle, "biezacy");
    EXPECT_EQ(P().DM->Profile.RecordCount(), 2);

    shell.ClearCalls();
    EXPECT_FALSE(form->OpenNamedFile(c.name));
    EXPECT_EQ(Boxes(), std::vector<std::string>{c.box});
    EXPECT_EQ(P().File.FileTitle, "biezacy");
    EXPECT_EQ(P().DM->Profile.RecordCount(), 2);
    ASSERT_TRUE(Close());
  }
}

// The file kept from the previous run is the open file: it holds its lock from the start, so
// another program that opens it is refused with the usual box; a recovered file whose Save As
// was cancelled is held the same way.
TEST_F(MainStartTest, KeptFileIsLockedFromTheStart) {
  Start();
  compute::AddProfile(P(), ui::Shell(), 1, 2, 0, 0);
  const fs::path file = SaveAs("osiedle.db");
  const fs::path lock = data::LockPathFor(projects, "osiedle");
  ASSERT_TRUE(Close());
  ASSERT_FALSE(fs::exists(lock));

  Restart();
  EXPECT_TRUE(Boxes().empty());
  EXPECT_EQ(P().File.FileTitle, "osiedle");
  EXPECT_TRUE(files::AdvisoryLock::IsLockedByOther(lock));
  EXPECT_FALSE(data::CheckLockBeforeOpen(file));  // what another program's open meets
  EXPECT_EQ(Boxes(), std::vector<std::string>{"Uwaga ! / Dostęp do tego tematu jest zablokowany plikiem: osiedle.blk"});

  P().SetDataModified(true);
  shell.QueueAnswer(TModalAnswer::No);
  ASSERT_TRUE(Close());
  EXPECT_FALSE(fs::exists(lock));
  shell.QueueAnswer(TModalAnswer::Yes);  // the data stay; their Save As is cancelled
  shell.QueueFileAnswer(std::nullopt);
  Restart();
  EXPECT_TRUE(Asked("Zawartość tematu! / Te dane pochodzą z poprzedniej sesji."));
  EXPECT_EQ(P().File.FileTitle, "osiedle");
  EXPECT_TRUE(files::AdvisoryLock::IsLockedByOther(lock));
}

// Another program has the kept file when the start comes: the user is told as an open tells, and
// the data stay without that file's name, so that no save overwrites the other holder's work.
TEST_F(MainStartTest, KeptFileThatAnotherProgramHoldsIsToldAndItsDataStayUntitled) {
  Start();
  compute::AddProfile(P(), ui::Shell(), 1, 2, 0, 0);
  const fs::path file = SaveAs("osiedle.db");
  ASSERT_TRUE(Close());
  const auto saved = fs::last_write_time(file);

  files::AdvisoryLock other;
  ASSERT_TRUE(other.TryLock(data::LockPathFor(projects, "osiedle")));
  Restart();
  EXPECT_EQ(Boxes(), std::vector<std::string>{"Uwaga ! / Dostęp do tego tematu jest zablokowany plikiem: osiedle.blk"});
  EXPECT_EQ(P().File.FileTitle, "Bez nazwy");
  EXPECT_EQ(P().File.FileState, data::kStateUnsaved);
  EXPECT_EQ(P().DM->Profile.RecordCount(), 2);
  shell.QueueAnswer(TModalAnswer::No);  // the work is in no file of its own now: closing asks
  ASSERT_TRUE(Close());
  EXPECT_TRUE(Asked("Zakończenie pracy! / Czy zachować zmiany ?"));
  EXPECT_TRUE(other.Locked());
  EXPECT_TRUE(fs::exists(data::LockPathFor(projects, "osiedle")));  // the holder's lock stays
  EXPECT_EQ(fs::last_write_time(file), saved);
}

// A lock file in a shared folder that is a symbolic link, or anything but a plain file, is
// refused: the file a link points to is neither written nor created.
TEST_F(MainStartTest, LockThatIsASymbolicLinkIsRefusedAndItsTargetUntouched) {
  Start();
  const fs::path shared = SaveAs("wspolny.db");
  SaveAs("biezacy.db");
  ASSERT_TRUE(Close());
  const fs::path victim = projects / "cudzy.txt";  // a file of whoever planted the link
  enum class Planted { LinkToFile, LinkToNothing, Pipe };
  struct Case {
    const char* what;
    Planted planted;
    bool named;         // the file named on the command line, else the kept one
    const char* title;  // the open file afterwards
    const char* lockOf;
  };
  const Case cases[] = {
      {"named file, link to a file", Planted::LinkToFile, true, "biezacy", "wspolny"},
      {"named file, link to nothing", Planted::LinkToNothing, true, "biezacy", "wspolny"},
      {"named file, a pipe", Planted::Pipe, true, "biezacy", "wspolny"},
      {"kept file, link to a file", Planted::LinkToFile, false, "Bez nazwy", "biezacy"},  // last: the work goes untitled
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove(victim);
    if (c.planted == Planted::LinkToFile) std::ofstream(victim, std::ios::binary) << "cudze dane";
    const fs::path lock = data::LockPathFor(projects, c.lockOf);
    if (c.planted == Planted::Pipe) ASSERT_EQ(::mkfifo(lock.c_str(), 0600), 0);
    else fs::create_symlink(victim, lock);
    if (c.named) Restart(shared);
    else Restart();
    EXPECT_TRUE(Asked(std::string("Uwaga ! / Dostęp do tego tematu jest zablokowany plikiem: ") + c.lockOf + ".blk"))
        << ::testing::PrintToString(Boxes());
    EXPECT_EQ(P().File.FileTitle, c.title);
    EXPECT_EQ(fs::symlink_status(lock).type(),
              c.planted == Planted::Pipe ? fs::file_type::fifo : fs::file_type::symlink);
    if (c.planted == Planted::LinkToFile) EXPECT_EQ(files::ReadFile(victim), "cudze dane");
    else EXPECT_FALSE(fs::exists(victim));
    if (!c.named) shell.QueueAnswer(TModalAnswer::No);  // untitled now, the work is unsaved
    ASSERT_TRUE(Close());
    fs::remove(lock);
  }
}

// A layout stored on a larger screen: the main window and the sheets are moved onto this one.
TEST_F(MainStartTest, RestoredWindowsAreKeptInsideASmallerScreen) {
  shelltest::SetConfig(folder, {{"T1", int64_t{0}}});
  struct Case {
    int storedLeft, left;
  };
  for (const Case& c : {Case{1200, 12}, Case{200, 24}, Case{10, 10}}) {
    SCOPED_TRACE(c.storedLeft);
    shelltest::SetLayout(folder, {{"TF11", c.storedLeft}, {"TF13", 1000}, {"TF14", 535}, {"TF31", c.storedLeft},
                                  {"TF32", 700}, {"TF33", 1000}, {"TF34", 332}});
    Stop();
    host = shelltest::HeadlessHost{};
    host.screens = {{0, 0, 1024, 768}};
    Start();
    EXPECT_EQ(host.mainLeft, c.left);
    EXPECT_EQ(host.sheet.Left, std::min(c.storedLeft, 24));
    EXPECT_EQ(host.sheet.Top, 768 - 332);
  }
}

TEST_F(MainStartTest, CloseStaysOpenWhenCancelledOrWhenTheSaveDidNotHappen) {
  Start();
  P().SetDataModified(true);
  shell.QueueAnswer(TModalAnswer::Cancel);
  EXPECT_FALSE(form->FormClose());
  EXPECT_FALSE(P().Closing);

  shell.QueueAnswer(TModalAnswer::Yes);  // then the Save As dialog is cancelled
  EXPECT_FALSE(form->FormClose());
  EXPECT_FALSE(P().Closing);
  EXPECT_EQ(Count(ShellCall::Kind::SaveFileDialog), 1u);

  shell.QueueAnswer(TModalAnswer::No);
  EXPECT_TRUE(Close());
  EXPECT_EQ(HeaderRow(WorkCopy()).Long(4), 0);
}

TEST_F(MainStartTest, CloseDuringTheStartSkipsTheShutdown) {
  Show();  // the start tick has not come yet
  EXPECT_TRUE(form->StartupPending);
  EXPECT_TRUE(form->FormClose());
  EXPECT_TRUE(Boxes().empty());
}

TEST_F(MainStartTest, AutosaveWritesTheRecoveredCopyOnlyWhenThereIsSomethingToSave) {
  Start();
  const fs::path autosave = P().ProjectsFolder / "$$$.db";
  form->OnAutosaveTick();  // one project, one profile, one route row
  EXPECT_FALSE(fs::exists(autosave));

  compute::AddProfile(P(), ui::Shell(), 1, 2, 0, 0);
  form->OnAutosaveTick();
  ASSERT_TRUE(fs::exists(autosave));
  EXPECT_EQ(HeaderRow(autosave).Text(36), data::kStateRecovered);
  EXPECT_EQ(P().File.FileTitle, "Bez nazwy");  // the open file is not touched

  // Suspensions nest: autosave runs again after the outermost one ends.
  form->SuspendAutosave();
  form->SuspendAutosave();
  EXPECT_FALSE(host.TimerActive(MainTimer::Autosave));
  form->ResumeAutosave();
  EXPECT_FALSE(host.TimerActive(MainTimer::Autosave));
  form->ResumeAutosave();
  EXPECT_TRUE(host.TimerActive(MainTimer::Autosave));

  Stop();
  shelltest::SetConfig(folder, {{"W1", int64_t{0}}});
  Restart();
  EXPECT_FALSE(host.TimerActive(MainTimer::Autosave));
}

// An autosave tick that comes while a command's action is open (its question box or its pause runs
// the window's loop) commits and writes nothing of it: a run killed then finds the rows as they
// were before the command, a project row and a route row alike. The tick asks again a second later
// and goes through once the action has ended, the timer back at its period.
TEST_F(MainStartTest, AnAutosaveTickInsideAnOpenActionWaitsForItsEnd) {
  Start();
  compute::AddProfile(P(), ui::Shell(), 1, 2, 0, 0);  // something worth saving
  const fs::path work = folder / std::string(data::kWorkFolderName), copy = folder / "killed";
  const fs::path autosave = P().ProjectsFolder / "$$$.db";
  struct Case {
    const char* name;
    bool busy;  // the command computes (the busy flag) as well
  };
  for (const Case c : {Case{"action open", false}, Case{"action open, busy", true}}) {
    SCOPED_TRACE(c.name);
    const auto before = shelltest::WorkRowsAfterAKill(work, copy);
    {
      tables::Session::ActionScope command(P().Session);
      for (const char* table : {"Baza3.db", "Baza1.db"}) {
        tables::Cursor t("t");
        t.SetTable(P().WorkDb(), table);
        t.Open();
        t.First();
        t.Edit();
        t.FieldByName("N39").SetString(std::string("w akcji ") + c.name);
        t.Post();
      }
      data::BusyScope busy(P());
      if (!c.busy) P().BusyFlag = false;
      for (int tick = 0; tick < 2; ++tick) form->OnAutosaveTick();
      EXPECT_FALSE(fs::exists(autosave));
      EXPECT_EQ(host.timers[MainTimer::Autosave], shell::kAutosaveRetryMs);
      EXPECT_EQ(shelltest::WorkRowsAfterAKill(work, copy), before);
    }
    form->OnAutosaveTick();
    ASSERT_TRUE(fs::exists(autosave));
    EXPECT_EQ(host.timers[MainTimer::Autosave], 10 * 60000);
    EXPECT_NE(shelltest::WorkRowsAfterAKill(work, copy), before);
    fs::remove(autosave);
  }
}

// A full disk with the journal past its limit: every edit is committed and flushed, so none is told
// as not saved; the checkpoint that cannot be written is told once, with its cause, and tried
// again quietly; with room again it goes through at the next edit, and a later failure is told
// anew. A run killed on the full disk keeps every edit.
TEST_F(MainStartTest, AFullDiskPastTheJournalLimitTellsTheCheckpointOnceAndLosesNoEdit) {
  const fs::path small = folder.string() + "-maly";
  testsupport::SmallDisk disk(small, 48ull << 20);
  if (!disk.Mounted()) GTEST_SKIP() << "no tmpfs can be mounted here";
  fs::copy(folder, small, fs::copy_options::recursive);
  folder = small;
  Start();
  tables::Database& work = P().WorkDb();
  const fs::path baza = folder / std::string(data::kWorkFolderName);
  tables::Cursor route("route");
  route.SetTable(work, "Baza3.db");
  route.Open();
  {
    // Rows enough that the tables' files outgrow the room left.
    tables::Session::ActionScope fill(P().Session);
    for (int i = 1; i <= 300; ++i) {
      route.Append();
      route.FieldByName("N0").SetInteger(1);
      route.FieldByName("N9").SetString("W" + std::to_string(i));
      route.Post();
    }
  }
  P().Session.Checkpoint();
  work.SetAutoCheckpointBytes(256);  // every few edits ask for one
  auto edit = [&](int n) {
    tables::Session::ActionScope command(P().Session);
    route.First();
    for (int k = 0; k < n % 200; ++k) route.Next();
    route.Edit();
    route.FieldByName("N39").SetString("E" + std::to_string(n));
    route.Post();
  };
  auto boxes = [&](const std::string& line1) {
    size_t n = 0;
    for (const std::string& b : Boxes()) n += b.find(line1) != std::string::npos;
    return n;
  };
  const std::string notSaved = "Ostatnia zmiana nie została zapisana na dysku.";
  const std::string notWritten = "Tabele nie zostały zapisane do folderu: " + baza.string();
  shell.ClearCalls();
  disk.Fill(256 << 10);
  for (int n = 1; n <= 60; ++n) edit(n);
  EXPECT_EQ(boxes(notSaved), 0u);
  EXPECT_EQ(boxes(notWritten), 1u);
  EXPECT_TRUE(work.CheckpointFailing());
  for (const ui::ShellCall& c : shell.Calls())
    if (c.line1 == notWritten) EXPECT_NE(c.line2.find("brak miejsca na dysku"), std::string::npos) << c.line2;
  auto inMemory = [&] {
    std::vector<std::string> rows;
    tables::Table& t = work.OpenTable("Baza3.db");
    for (size_t i = 0; i < t.RowCount(); ++i) rows.emplace_back(reinterpret_cast<const char*>(t.Row(i)), t.RecordSize());
    return rows;
  };
  disk.Empty();  // room for the copy a killed run leaves
  EXPECT_EQ(shelltest::WorkRowsAfterAKill(baza, folder / "zabity")["Baza3.db"], inMemory());
  fs::remove_all(folder / "zabity");

  // Room again: the next edit's checkpoint goes through, without a word.
  shell.ClearCalls();
  edit(61);
  EXPECT_FALSE(work.CheckpointFailing());
  EXPECT_TRUE(Boxes().empty());
  // Full again: told once more.
  disk.Fill(256 << 10);
  for (int n = 62; n <= 80; ++n) edit(n);
  EXPECT_EQ(boxes(notSaved), 0u);
  EXPECT_EQ(boxes(notWritten), 1u);
  disk.Empty();
  route.Close();
  Stop();
}

// The stored "Podpowiedzi" choice holds from the start, not only once its box is clicked.
TEST_F(MainStartTest, StoredTipsSettingDecidesThePlatformHintsAtStart) {
  for (const auto& [p1, shown] : {std::pair{int64_t{0}, false}, {int64_t{1}, true}, {int64_t{2}, true}}) {
    Stop();
    shelltest::SetConfig(folder, {{"P1", p1}});
    Restart();
    EXPECT_EQ(host.platformHints, std::optional<bool>(shown)) << "P1 = " << p1;
  }
}

TEST_F(MainStartTest, VersionCheckAsksTheServerOnceADayAndTellsOfANewerVersion) {
  shelltest::SetConfig(folder, {{"Txt9", std::string("127.0.0.1:8080")}});
  Start();
  ASSERT_EQ(host.fetches.size(), 2u);
  EXPECT_EQ(host.fetches[0].first, "http://127.0.0.1:8080/pomoc/wersja.txt");
  EXPECT_EQ(host.fetches[1].first, "http://127.0.0.1:8080/pomoc/wersja733.txt");
  const std::time_t now = std::time(nullptr);
  std::tm today{};
  localtime_r(&now, &today);
  EXPECT_EQ(ConfigInt("A5"), today.tm_mday);
  EXPECT_EQ(ConfigInt("A6"), today.tm_mon + 1);

  shell.ClearCalls();
  host.fetches[0].second(std::string("7.40\r\n"));
  host.fetches[1].second(std::string("8.01"));
  EXPECT_EQ(Boxes(), std::vector<std::string>{"Informacja / Aktualna wersja programu powinna mieć numer: 7.40"});
  EXPECT_EQ(shell.HintStripText(), "Wersja 8.01. Więcej informacji na stronie http://127.0.0.1:8080");

  Restart();  // the same day: no fetch
  EXPECT_TRUE(host.fetches.empty());

  Stop();
  shelltest::SetConfig(folder, {{"A5", int64_t{0}}, {"A6", int64_t{0}}});
  Restart();
  ASSERT_EQ(host.fetches.size(), 2u);
  host.fetches[0].second(std::string("7.20"));  // older: no word
  host.fetches[1].second(std::nullopt);          // failed: no word
  EXPECT_TRUE(Boxes().empty());
}

TEST_F(MainStartTest, NoVersionServerSetMeansNoCheck) {
  Start();
  EXPECT_TRUE(host.fetches.empty());
}

TEST_F(MainStartTest, WindowLayoutIsRestoredAndOpenWindowsReopenOnlyWhenTheWorkIsKept) {
  Start();
  host.sheetVisible = true;
  host.sheetExpanded = true;
  host.sheet = {40, 620, 900, 300};
  ASSERT_TRUE(Close());  // T1 = 1 (placed by the program): no positions

  shelltest::SetConfig(folder, {{"T1", int64_t{0}}});
  Restart();
  EXPECT_EQ(host.opened, 1);       // visible at the end, W5 = 2 and T10 = 1: reopened
  EXPECT_TRUE(host.sheetExpanded);
  host.sheet = {40, 620, 900, 300};
  ASSERT_TRUE(Close());            // T1 = 0: with positions

  shelltest::SetConfig(folder, {{"W5", int64_t{1}}});
  host = shelltest::HeadlessHost{};
  Restart();
  EXPECT_EQ(host.opened, 0);  // the work tables were recreated: nothing reopened
  EXPECT_EQ(host.sheet.Left, 40);
  EXPECT_EQ(host.sheet.Top, 620);
  EXPECT_EQ(host.sheet.Width, 900);
}

}  // namespace

namespace {

// A command of the main window is one action: whatever its routines post, each table folder
// reaches the disk once, when it ends, so a crash loses the command, never half of it.
TEST_F(MainStartTest, EachCommandOfTheMainWindowIsOneAction) {
  Start();  // a fresh folder: a new untitled file with its first project and profile
  ASSERT_TRUE(Close());
  // Settings the start writes back, so that it has something to change in both folders.
  shelltest::SetConfig(folder, {{"Path6", std::string()}, {"Path7", std::string()}});
  Show();  // a clean close before: the work is kept, no table is replaced
  tables::Database& work = P().WorkDb();
  tables::Database& settings = P().ConfigDb();
  // The main window is refreshed along the command and at its very end: the action is open at each.
  std::vector<int> depthsDuringCommand;
  host.onRefresh = [&] { depthsDuringCommand.push_back(P().Session.ActionDepth()); };
  const uint64_t workBefore = work.Commits(), settingsBefore = settings.Commits();
  form->OnStartTick();
  host.onRefresh = nullptr;
  ASSERT_FALSE(depthsDuringCommand.empty());
  EXPECT_GT(*std::min_element(depthsDuringCommand.begin(), depthsDuringCommand.end()), 0);
  EXPECT_LE(work.Commits() - workBefore, 1u);
  EXPECT_EQ(settings.Commits() - settingsBefore, 1u);
  EXPECT_EQ(P().Session.ActionDepth(), 0);
  EXPECT_FALSE(work.HasPending());
  EXPECT_FALSE(settings.HasPending());
}

}  // namespace

namespace {

// Every file in the folders, by path.
std::set<fs::path> FilesIn(const std::vector<fs::path>& folders) {
  std::set<fs::path> out;
  for (const fs::path& f : folders)
    for (const auto& e : fs::directory_iterator(f))
      if (e.is_regular_file()) out.insert(e.path());
  return out;
}

// A run killed while it wrote a checkpoint of the work tables, the work copy and a save with its
// archive and backup copies left their temporary files (a whole table each): the next start
// removes them. Nothing else goes: not the files of a copy still writing into the shared projects
// folder, not a user's files named alike, nor any other file; that copy's are removed by the start
// after it has ended.
TEST_F(MainStartTest, TemporaryFilesOfWritesCutShortAreRemovedAtTheNextStart) {
  Start();
  compute::AddProfile(P(), ui::Shell(), 1, 2, 0, 0);
  const fs::path file = SaveAs("siec.db");
  const fs::path work = P().WorkFolder, archive = P().ArchiveFolder, backup = P().BackupFolder;
  ASSERT_EQ(P().ProjectsFolder, projects);
  ASSERT_NE(archive, projects);
  ASSERT_NE(backup, projects);
  ASSERT_TRUE(Close());
  const std::vector<fs::path> folders = {work, projects, archive, backup};

  testsupport::WriterMidway killed({work / "Baza3.db.ckpt", work / "Baza31.DB", projects / "siec.db",
                                    archive / "siec.db", backup / "siec.db"});
  ASSERT_TRUE(killed.Ready());
  killed.Kill();
  testsupport::WriterMidway running({projects / "siec.db", archive / "siec (2024-5-6).db"});
  ASSERT_TRUE(running.Ready());
  for (const fs::path& f : {projects / ".siec.db.kopia.tmp", projects / "siec.db.123-4-5.tmp",
                            archive / ".siec.db.7-8.tmp", work / ".Baza3.db.ckpt.tmp", backup / ".siec.db.1-2-x.tmp"})
    std::ofstream(f) << "użytkownika";
  std::vector<std::string> killedFiles, runningFiles;
  for (const fs::path& f : folders)
    for (const std::string& n : killed.TempFilesIn(f)) killedFiles.push_back((f / n).string());
  for (const fs::path& f : folders)
    for (const std::string& n : running.TempFilesIn(f)) runningFiles.push_back((f / n).string());
  ASSERT_EQ(killedFiles.size(), 5u);
  ASSERT_EQ(runningFiles.size(), 2u);
  std::set<fs::path> kept = FilesIn(folders);
  for (const std::string& f : killedFiles) kept.erase(f);

  Restart();
  EXPECT_EQ(P().File.FilePath, file.string());
  for (const std::string& f : killedFiles) EXPECT_FALSE(fs::exists(f)) << f;
  const std::set<fs::path> after = FilesIn(folders);
  for (const fs::path& f : kept) EXPECT_TRUE(after.count(f)) << f << " was removed";
  EXPECT_EQ(files::ReadFile(projects / ".siec.db.kopia.tmp"), "użytkownika");

  running.Kill();
  Restart();
  for (const std::string& f : runningFiles) EXPECT_FALSE(fs::exists(f)) << f;
  EXPECT_TRUE(fs::exists(projects / "siec.db.123-4-5.tmp"));
}

// A process id that names no process on this machine, as another machine's writer's id may.
long NoProcessHere() {
  long max = 4194304;  // the largest the kernel allows
  std::ifstream("/proc/sys/kernel/pid_max") >> max;
  return max + 1;
}

// The projects folder with its archive and backup copies may be shared with other machines and
// other programs: the start removes there none of their files, though named like the program's
// own (another program's dated files, a file another machine is writing at that moment under a
// process id that means nothing here, which then goes into place whole), while this program's
// own abandoned writes still go from every folder.
TEST_F(MainStartTest, TheStartRemovesNoFileOfAnotherProgramOrMachine) {
  Start();
  const fs::path file = SaveAs("siec.db");
  const fs::path work = P().WorkFolder, archive = P().ArchiveFolder, backup = P().BackupFolder;
  ASSERT_TRUE(Close());

  testsupport::WriterMidway killed({work / "Baza31.DB", projects / "siec.db", backup / "siec.db"});
  ASSERT_TRUE(killed.Ready());
  killed.Kill();
  std::vector<fs::path> killedFiles;
  for (const fs::path& f : {work, projects, backup})
    for (const std::string& n : killed.TempFilesIn(f)) killedFiles.push_back(f / n);
  ASSERT_EQ(killedFiles.size(), 3u);

  const std::string away = std::to_string(NoProcessHere());
  const std::vector<fs::path> others = {projects / ".raport.2025-12-18.tmp", projects / ".kopia.20251218-0930-15.tmp",
                                        archive / (".siec.db." + away + "-0-1.tmp"),
                                        backup / (".siec (2024-5-6).db." + away + "-2-3.tmp")};
  for (const fs::path& f : others) std::ofstream(f) << "cudze";
  // Another machine's copy writing its project into the shared folder: open, half written.
  const fs::path foreign = projects / (".inny.db." + away + "-5-77.tmp");
  const int fd = files::OpenForWriting(foreign, files::kCreate | files::kExclusive);
  ASSERT_GE(fd, 0);
  const std::string first = "pierwsza połowa, ", second = "druga połowa";
  files::WriteAll(fd, first.data(), first.size());

  Restart();
  EXPECT_EQ(P().File.FilePath, file.string());
  for (const fs::path& f : killedFiles) EXPECT_FALSE(fs::exists(f)) << f;
  for (const fs::path& f : others) {
    EXPECT_TRUE(fs::exists(f)) << f << " was removed";
    if (fs::exists(f)) EXPECT_EQ(files::ReadFile(f), "cudze");
  }
  files::WriteAll(fd, second.data(), second.size());
  EXPECT_EQ(files::Sync(fd), 0);
  EXPECT_EQ(files::Close(fd), 0);
  EXPECT_EQ(files::Rename(foreign, projects / "inny.db"), 0) << std::strerror(errno);
  EXPECT_EQ(files::ReadFile(projects / "inny.db"), first + second);
}

}  // namespace
