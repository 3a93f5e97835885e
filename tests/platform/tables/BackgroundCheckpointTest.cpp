// A checkpoint written away from the tables' thread (BackgroundCheckpoint) while the program goes
// on changing the tables: the files hold the rows as they stood at its start, every change made
// meanwhile reaches the reopened folder once, a process killed at any point of it loses no
// committed action, and a failed file step leaves every committed change on disk.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <functional>
#include <map>
#include <optional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "EngineFixture.h"
#include "FolderContents.h"
#include "platform/files/FileServices.h"
#include "platform/files/StepProbe.h"
#include "platform/tables/JournalFormat.h"
#include "../../support/AwayCloses.h"
#include "../../support/PowerCuts.h"

namespace tables_test {
namespace {

using testsupport::AwayCloses;
using testsupport::WatchClose;
using testsupport::gCloses;

using files::Step;

// What the next process finds: the folder as it is now, copied and opened by a fresh session.
Contents Reopened(const fs::path& folder, const std::string& as) {
  const fs::path copy = folder.string() + "-" + as;
  CopyFolder(folder, copy);
  Session fresh;
  return Snapshot(fresh.Open(copy));
}

// The rows a table file holds, as the file holds them.
std::vector<std::string> FileRows(const fs::path& file) {
  ParadoxData d = ReadParadoxFile(file);
  std::vector<std::string> rows;
  const size_t size = d.schema.RecordSize();
  for (const RecordPtr& r : d.records) rows.emplace_back(reinterpret_cast<const char*>(r.get()), size);
  return rows;
}

std::vector<std::string> Litter(const fs::path& folder) {
  std::vector<std::string> out;
  for (const auto& e : fs::directory_iterator(folder)) {
    const std::string n = e.path().filename().string();
    if (n.ends_with(".ckpt") || files::IsAtomicTempName(n)) out.push_back(n);
  }
  return out;
}

// Three tables filled and checkpointed; Act(n) is the nth action of a fixed series, each changing
// all three tables (updates of rows a checkpoint holds, a key change, inserts, deletes, an unkeyed
// update), so that any prefix of the series gives one known state.
struct Scene {
  fs::path folder;
  std::unique_ptr<Session> session;
  Database* db = nullptr;
  Cursor projects{"projects"}, route{"route"}, log{"log"};

  explicit Scene(const fs::path& at) : folder(at) {
    session = std::make_unique<Session>();
    db = &session->Open(folder);
    db->CreateTable("Projekty.db", ProjectSchema());
    db->CreateTable("Trasa.db", RouteSchema());
    db->CreateTable("Dziennik.db", LogSchema());
    Attach();
    {
      Session::ActionScope act(*session);
      for (int p = 1; p <= 3; ++p) projects.AppendRecord({int64_t(p), int64_t(0), p * 1.5, "projekt " + std::to_string(p)});
      for (int i = 0; i < 400; ++i) AddRow(1 + i % 3, i, i * 0.25);
      for (const char* t : {"a", "b", "c"}) log.AppendRecord({std::string(t)});
    }
    session->Checkpoint();
  }
  ~Scene() { Detach(); }

  void Attach() {
    projects.SetTable(*db, "Projekty.db");
    route.SetTable(*db, "Trasa.db");
    log.SetTable(*db, "Dziennik.db");
    for (Cursor* c : {&projects, &route, &log}) c->Open();
  }
  void Detach() {
    for (Cursor* c : {&projects, &route, &log}) c->Close();
  }

  void AddRow(int project, int n, double value) {
    route.Append();
    for (int f = 0; f <= 7; ++f) route.Fields(f).SetInteger(0);
    route.FieldByName("N0").SetInteger(project);
    route.FieldByName("N6").SetInteger(n);
    route.FieldByName("N9").SetString("PZ" + std::to_string(n));
    route.FieldByName("N12").SetFloat(value);
    route.Post();
  }

  void Act(int n) {
    Session::ActionScope act(*session);
    // Every route row of one project takes a new value: rows the checkpoint may hold change.
    for (route.First(); !route.Eof(); route.Next()) {
      if (route.FieldByName("N0").AsInteger() != 1 + n % 3) continue;
      route.Edit();
      route.FieldByName("N12").SetFloat(route.FieldByName("N12").AsFloat() + n);
      route.Post();
    }
    AddRow(1 + n % 3, 1000 + n, n);
    ASSERT_TRUE(route.FindKey({int64_t(1 + (n + 1) % 3), int64_t(0), int64_t(0), int64_t(0), int64_t(0), int64_t(0),
                               int64_t(3 * n + (n + 1) % 3)}));
    route.Delete();
    projects.First();
    projects.Edit();
    projects.FieldByName("N0").SetInteger(100 + n);  // a key change moves the row
    projects.FieldByName("N9").SetString("zmiana " + std::to_string(n));
    projects.Post();
    log.First();
    log.Edit();
    log.FieldByName("N0").SetInteger(n);
    log.Post();
    log.AppendRecord({"x" + std::to_string(n)});
  }
};

fs::path Fresh(const std::string& name) { return FreshFolder("bg-" + name); }

// The state after the first `actions` actions of the series, made in a folder of its own.
Contents Expected(int actions, const std::string& name) {
  Scene s(Fresh(name + "-expected"));
  for (int n = 1; n <= actions; ++n) s.Act(n);
  return Snapshot(*s.db);
}

TEST(BackgroundCheckpoint, ChangesMadeWhileTheFilesAreWrittenReachTheReopenedFolderOnce) {
  Scene s(Fresh("during"));
  s.Act(1);
  const Contents atStart = Snapshot(*s.db);
  std::shared_ptr<BackgroundCheckpoint> job = s.db->StartBackgroundCheckpoint();
  ASSERT_TRUE(job);
  EXPECT_TRUE(s.db->BackgroundCheckpointRunning());
  // The files are written on a thread of their own while the program changes the rows they hold.
  std::thread writer([&] { job->RunAway(); });
  for (int n = 2; n <= 6; ++n) s.Act(n);
  writer.join();
  ASSERT_TRUE(job->Continue());
  s.Act(7);
  std::thread placer([&] { job->RunAway(); });
  placer.join();
  // The files in place hold the rows as they stood at the start, none half changed.
  for (const char* name : kTables) EXPECT_EQ(FileRows(s.folder / name), atStart.at(name)) << name;
  s.Act(8);
  EXPECT_FALSE(job->Continue());
  EXPECT_FALSE(s.db->BackgroundCheckpointRunning());
  EXPECT_GT(s.db->JournalSize(), 0u);  // the changes since the start stay in the journal

  const Contents now = Snapshot(*s.db);
  EXPECT_EQ(Difference(now, Expected(8, "during")), "");
  EXPECT_EQ(Difference(Reopened(s.folder, "crash"), now), "");
  // The next checkpoint writes the tables changed meanwhile; a clean close leaves nothing beside.
  s.Act(9);
  const Contents more = Snapshot(*s.db);
  s.Detach();
  s.session->Close();
  Session after;
  EXPECT_EQ(Difference(Snapshot(after.Open(s.folder)), more), "");
  EXPECT_EQ(Litter(s.folder), std::vector<std::string>{});
}

// A checkpoint that no change follows empties the journal, as one made at once does; a command's
// checkpoint completes the one under way first, and a second start does the same.
TEST(BackgroundCheckpoint, ACheckpointOfTheOwnerCompletesTheOneUnderWay) {
  Scene s(Fresh("complete"));
  s.Act(1);
  {
    auto job = s.db->StartBackgroundCheckpoint();
    ASSERT_TRUE(job);
    job->RunAway();
    ASSERT_TRUE(job->Continue());
    job->RunAway();
    EXPECT_FALSE(job->Continue());
    EXPECT_EQ(s.db->JournalSize(), 0u);
  }
  struct Case {
    const char* name;
    int awayParts;  // run before the owner completes it
    bool bySecondStart;
  };
  int next = 2;  // the series goes on: no action is made twice
  for (const Case c : {Case{"not yet written", 0, false}, Case{"written", 1, false}, Case{"recorded", 2, false},
                       Case{"placed", 3, false}, Case{"written, second start", 1, true}}) {
    SCOPED_TRACE(c.name);
    s.Act(next++);
    auto job = s.db->StartBackgroundCheckpoint();
    ASSERT_TRUE(job);
    if (c.awayParts >= 1) job->RunAway();
    if (c.awayParts >= 2) ASSERT_TRUE(job->Continue());
    if (c.awayParts >= 3) job->RunAway();
    s.Act(next++);
    if (c.bySecondStart) {
      auto second = s.db->StartBackgroundCheckpoint();
      ASSERT_TRUE(second);
      second->RunAway();
      ASSERT_TRUE(second->Continue());
      second->RunAway();
      EXPECT_FALSE(second->Continue());
    } else {
      s.db->Checkpoint();
      EXPECT_EQ(s.db->JournalSize(), 0u);
      for (const char* name : kTables) EXPECT_EQ(FileRows(s.folder / name), Snapshot(*s.db).at(name)) << name;
    }
    EXPECT_FALSE(s.db->BackgroundCheckpointRunning());
    // The parts handed out earlier find the checkpoint ended.
    job->RunAway();
    EXPECT_FALSE(job->Continue());
    EXPECT_EQ(Difference(Reopened(s.folder, std::string("complete-") + std::to_string(c.awayParts)), Snapshot(*s.db)), "");
  }
}

// The record may be written while an action is open (a command's box runs the window's loop): it
// commits nothing of that action. A process killed then finds the actions committed before; the
// action commits later with its own mark and replays onto the new files.
TEST(BackgroundCheckpoint, ARecordWrittenInsideAnOpenActionCommitsNothingOfIt) {
  Scene s(Fresh("open-action"));
  s.Act(1);
  auto job = s.db->StartBackgroundCheckpoint();
  ASSERT_TRUE(job);
  job->RunAway();
  const Contents committed = Snapshot(*s.db);
  {
    Session::ActionScope open(*s.session);
    s.log.AppendRecord({std::string("open")});
    s.route.First();
    s.route.Edit();
    s.route.FieldByName("N12").SetFloat(-1);
    s.route.Post();
    ASSERT_TRUE(job->Continue());
    EXPECT_EQ(Difference(Reopened(s.folder, "killed-recorded"), committed), "");
    job->RunAway();
    EXPECT_EQ(Difference(Reopened(s.folder, "killed-placed"), committed), "");
    EXPECT_FALSE(job->Continue());
  }
  const Contents now = Snapshot(*s.db);
  EXPECT_NE(Difference(now, committed), "");
  EXPECT_EQ(Difference(Reopened(s.folder, "killed-after"), now), "");
}

// A file step that fails anywhere in the background checkpoint: its failure comes out of Continue
// once, every committed change is on disk (the journal and the old files as they were), and the
// next checkpoint writes the tables. Actions commit between its parts; only the parts' own steps
// fail.
TEST(BackgroundCheckpoint, EveryFailedStepLeavesEveryCommittedChangeOnDisk) {
  // The parts in order: the files written (away), the record (owner), the record flushed and the
  // files placed (away), the end (owner). A probe lives across one part at a time.
  struct Count {
    int part;
    uint64_t steps[files::kStepKinds];
  };
  std::vector<Count> counts;
  for (int part = 0; part < 4; ++part) {
    Scene s(Fresh("count-" + std::to_string(part)));
    s.Act(1);
    auto job = s.db->StartBackgroundCheckpoint();
    ASSERT_TRUE(job);
    s.Act(2);
    Count c{part, {}};
    bool more = true;
    for (int k = 0; k < 4 && more; ++k) {
      std::optional<files::StepProbe> probe;
      if (k == part) probe.emplace();
      if (k % 2 == 0) job->RunAway();
      else more = job->Continue();
      if (probe)
        for (int kind = 0; kind < files::kStepKinds; ++kind) c.steps[kind] = probe->Count(static_cast<Step>(kind));
      s.Act(3 + k);
    }
    counts.push_back(c);
  }
  EXPECT_GE(counts[0].steps[static_cast<int>(Step::Rename)], 3u);  // three files beside their tables
  EXPECT_GE(counts[2].steps[static_cast<int>(Step::Rename)], 3u);  // and into place
  for (const Count& c : counts) {
    for (int k = 0; k < files::kStepKinds; ++k) {
      const Step kind = static_cast<Step>(k);
      for (uint64_t n = 1; n <= c.steps[k]; ++n) {
        const std::string step = "part" + std::to_string(c.part) + "-" + files::StepName(kind) + std::to_string(n);
        SCOPED_TRACE(step);
        Scene s(Fresh("fail-" + step));
        s.Act(1);
        auto job = s.db->StartBackgroundCheckpoint();
        ASSERT_TRUE(job);
        s.Act(2);
        bool more = true, failed = false, fired = false;
        for (int part = 0; part < 4 && more; ++part) {
          std::optional<files::StepProbe> probe;
          if (part == c.part) {
            probe.emplace();
            probe->FailAt(kind, n, kind == Step::Write || kind == Step::Create ? ENOSPC : EIO);
          }
          try {
            if (part % 2 == 0) job->RunAway();
            else more = job->Continue();
          } catch (const std::exception&) {
            failed = true;
            more = false;
          }
          if (probe) fired = probe->Fired();
          probe.reset();
          s.Act(3 + part);
        }
        ASSERT_TRUE(fired);
        // A failed step of the end (the journal's cut) costs nothing; any other is told.
        if (c.part < 3) EXPECT_TRUE(failed);
        EXPECT_FALSE(s.db->BackgroundCheckpointRunning());
        const Contents expected = Snapshot(*s.db);
        EXPECT_EQ(Difference(Reopened(s.folder, "now"), expected), "");
        // The process goes on: the next action and checkpoint keep everything, and so does a close.
        ASSERT_NO_THROW(s.Act(7));
        const Contents more7 = Snapshot(*s.db);
        EXPECT_EQ(Difference(Reopened(s.folder, "later"), more7), "");
        ASSERT_NO_THROW(s.db->Checkpoint());
        EXPECT_EQ(Difference(Reopened(s.folder, "checkpointed"), more7), "");
        s.Detach();
        ASSERT_NO_THROW(s.session->Close());
        Session after;
        EXPECT_EQ(Difference(Snapshot(after.Open(s.folder)), more7), "");
        after.Close();
        EXPECT_EQ(Litter(s.folder), std::vector<std::string>{});
      }
    }
  }
}

// Runs `series` in a child process, which tells this one of every action it commits (`act`):
// how many it committed before it ended, and whether SIGKILL ended it or it exited, with what status.
struct KilledChild {
  int committed = 0;
  bool killed = false;
  int exited = -1;  // the status it exited with; -1 when a signal ended it
};
using Act = std::function<void(Scene&)>;
KilledChild RunChild(const std::function<void(const Act& act)>& series) {
  int fds[2];
  if (::pipe(fds) != 0) return {};
  const pid_t pid = ::fork();
  if (pid < 0) return {};
  if (pid == 0) {
    ::close(fds[0]);
    int committed = 0;
    const Act act = [&](Scene& s) {
      s.Act(++committed);
      [[maybe_unused]] const ssize_t w = ::write(fds[1], "a", 1);
    };
    try {
      series(act);
    } catch (...) {
      ::_exit(2);
    }
    ::_exit(1);
  }
  ::close(fds[1]);
  KilledChild out;
  char c;
  while (::read(fds[0], &c, 1) == 1) ++out.committed;
  ::close(fds[0]);
  int status = 0;
  ::waitpid(pid, &status, 0);
  out.killed = WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
  if (WIFEXITED(status)) out.exited = WEXITSTATUS(status);
  return out;
}

// Where the child kills itself: a point of the owner's series (Killed) or a stage of the part
// that runs away (the hook).
int gKillStage = 0;
void KillAtStage(const fs::path&, int stage) {
  if (stage == gKillStage) ::raise(SIGKILL);
}

// A process killed (SIGKILL) at every point of a background checkpoint, with actions committed
// before it, while the files are written, after the record and after the files went into place:
// the folder reopened holds exactly the actions it committed.
TEST(BackgroundCheckpoint, AProcessKilledAtAnyPointLosesNoCommittedAction) {
  // The child's series: action, start, action, write (stage 1), action, record, action, flush
  // (stage 2), place (stage 3), action, end, action, a second start and write.
  constexpr int kPoints = 12;
  for (int point = 1; point <= kPoints; ++point) {
    SCOPED_TRACE("kill point " + std::to_string(point));
    const fs::path folder = Fresh("kill-" + std::to_string(point));
    const KilledChild child = RunChild([&](const Act& act) {
      int step = 0;
      auto at = [&] {
        if (++step == point) ::raise(SIGKILL);
      };
      Scene s(folder);
      act(s);
      auto job = s.db->StartBackgroundCheckpoint();
      at();  // 1
      act(s);
      at();  // 2
      std::thread([&] {
        gKillStage = point == 3 ? 1 : 0;
        BackgroundCheckpoint::StageHook = KillAtStage;
        job->RunAway();
      }).join();
      ++step;  // 3: the files written and flushed
      act(s);
      at();  // 4
      job->Continue();
      at();  // 5: the record written, not flushed
      act(s);
      at();  // 6
      std::thread([&] {
        gKillStage = point == 7 ? 2 : point == 8 ? 3 : 0;
        job->RunAway();
      }).join();
      step += 2;  // 7: the record flushed; 8: the files in place
      act(s);
      at();  // 9
      job->Continue();
      at();  // 10: ended
      act(s);
      at();  // 11
      auto second = s.db->StartBackgroundCheckpoint();
      gKillStage = 1;
      if (point == 12) second->RunAway();  // 12: the second one's files written
    });
    ASSERT_TRUE(child.killed) << "the child was not killed at its point";
    ASSERT_GE(child.committed, 1);
    Session after;
    EXPECT_EQ(Difference(Snapshot(after.Open(folder)), Expected(child.committed, "kill-" + std::to_string(point))), "")
        << child.committed << " actions committed";
    after.Close();
    EXPECT_EQ(Litter(folder), std::vector<std::string>{});
  }
}

// Actions committed while a background checkpoint's files are written are in the journal after the
// length the files cover: when the checkpoint then places its files and ends with nothing after its
// record, a process that exits at once (no close, no checkpoint) leaves them to the next opening,
// which replays them onto the new files.
TEST(BackgroundCheckpoint, ActionsCommittedDuringTheWriteOutliveAnExitRightAfterTheEnd) {
  struct Case {
    const char* name;
    int during;        // actions committed while the files are written
    bool ownerPlaces;  // the owner completes the checkpoint (a command that needs the files)
  };
  for (const Case c : {Case{"one action, the writer places", 1, false}, Case{"three actions, the writer places", 3, false},
                       Case{"two actions, the owner completes it", 2, true}}) {
    SCOPED_TRACE(c.name);
    const std::string name = std::string("exit-after-end-") + std::to_string(c.during) + (c.ownerPlaces ? "-owner" : "");
    const fs::path folder = Fresh(name);
    const KilledChild child = RunChild([&](const Act& act) {
      Scene s(folder);
      act(s);
      auto job = s.db->StartBackgroundCheckpoint();
      if (!job) return;
      std::thread writer([&] { job->RunAway(); });
      for (int n = 0; n < c.during; ++n) act(s);
      writer.join();
      if (c.ownerPlaces) {
        s.db->CompleteBackgroundCheckpoint();
      } else {
        if (!job->Continue()) return;
        job->RunAway();
        if (job->Continue()) return;
      }
      if (s.db->BackgroundCheckpointRunning()) return;
      ::_exit(0);
    });
    ASSERT_EQ(child.exited, 0) << "the child did not run its series through";
    ASSERT_EQ(child.committed, 1 + c.during);
    Session after;
    EXPECT_EQ(Difference(Snapshot(after.Open(folder)), Expected(child.committed, name)), "");
    after.Close();
    EXPECT_EQ(Litter(folder), std::vector<std::string>{});
  }
}

// ---- the checkpoint the journal's growth asks for

// Checkpoints made at once (Database::Checkpoint's files), counted at their first stage.
int gHere = 0;
void CountHere(const fs::path&, int stage) { gHere += stage == 1; }
struct CountingHere {
  CountingHere() {
    gHere = 0;
    Database::CheckpointStageHook = CountHere;
  }
  ~CountingHere() { Database::CheckpointStageHook = nullptr; }
};

// The journal's bytes of the series' first action, made in a folder of its own (one per test: the
// tests run side by side in separate processes): the limits below are told in actions.
uint64_t ActionBytes() {
  static const uint64_t bytes = [] {
    Scene s(Fresh(std::string("action-bytes-") + ::testing::UnitTest::GetInstance()->current_test_info()->name()));
    s.Act(1);
    return s.db->JournalSize();
  }();
  return bytes;
}

// A commit that takes the journal past its limit checkpoints: away from the tables' thread through
// the session's starter when one takes it, at once without one or when it declines (no thread to
// hand back to). Edits made while the files are written reach the reopened folder; a checkpoint
// that no edit followed empties the journal.
TEST(ForcedCheckpoint, ACommitPastTheLimitCheckpointsAwayWhenTheStarterTakesItElseAtOnce) {
  enum class Starter { None, Declines, Takes };
  struct Case {
    const char* name;
    Starter starter;
    bool editDuringWrite;
  };
  for (const Case c : {Case{"no starter", Starter::None, false}, Case{"declines", Starter::Declines, false},
                       Case{"takes, nothing follows", Starter::Takes, false},
                       Case{"takes, edits during the write", Starter::Takes, true}}) {
    SCOPED_TRACE(c.name);
    (void)ActionBytes();  // measured before the count starts
    Scene s(Fresh(std::string("forced-") + c.name));
    CountingHere here;
    std::vector<std::shared_ptr<BackgroundCheckpoint>> started;
    if (c.starter != Starter::None)
      s.session->SetCheckpointStarter([&](Database& db) {
        if (c.starter == Starter::Declines) return false;
        started.push_back(db.StartBackgroundCheckpoint());
        return true;
      });
    // Past it with the fourth action; twice it not before the eighth.
    s.db->SetAutoCheckpointBytes(ActionBytes() * 7 / 2);
    for (int n = 1; n <= 3; ++n) {
      s.Act(n);
      EXPECT_EQ(s.db->DueCheckpoint(), Database::CheckpointDue::No);
    }
    EXPECT_TRUE(started.empty());
    EXPECT_EQ(gHere, 0);
    s.Act(4);
    const Contents atStart = Snapshot(*s.db);
    if (c.starter != Starter::Takes) {
      EXPECT_EQ(gHere, 1);
      EXPECT_EQ(s.db->JournalSize(), 0u);
      EXPECT_EQ(Difference(Reopened(s.folder, "here"), atStart), "");
      continue;
    }
    ASSERT_EQ(started.size(), 1u);
    std::shared_ptr<BackgroundCheckpoint> job = started[0];
    ASSERT_TRUE(job);
    EXPECT_TRUE(s.db->BackgroundCheckpointRunning());
    EXPECT_EQ(gHere, 0);
    EXPECT_GT(s.db->JournalSize(), 0u);  // the commit is in the journal; no file is written yet
    int next = 5;
    std::thread writer([&] { job->RunAway(); });
    if (c.editDuringWrite) s.Act(next++);
    writer.join();
    ASSERT_TRUE(job->Continue());
    if (c.editDuringWrite) s.Act(next++);
    std::thread placer([&] { job->RunAway(); });
    placer.join();
    EXPECT_FALSE(job->Continue());
    EXPECT_EQ(gHere, 0);
    EXPECT_EQ(started.size(), 1u) << "a second start while the first ran";
    for (const char* name : kTables) EXPECT_EQ(FileRows(s.folder / name), atStart.at(name)) << name;
    if (!c.editDuringWrite) EXPECT_EQ(s.db->JournalSize(), 0u);
    const Contents now = Snapshot(*s.db);
    EXPECT_EQ(Difference(now, Expected(next - 1, std::string("forced-") + c.name)), "");
    EXPECT_EQ(Difference(Reopened(s.folder, "away"), now), "");
    // What the files in place hold counts no more: the edits made meanwhile do not ask at once.
    EXPECT_EQ(s.db->DueCheckpoint(), Database::CheckpointDue::No);
  }
}

// A writer that keeps up empties the journal away from the tables' thread every time. One that lags
// (an action after each of its parts: the journal keeps what followed), never runs or fails every
// time: the commits go on, each kept, and the journal stays bounded (a checkpoint at once past
// twice the limit of bytes that no file in place holds, or three times the limit of journal).
TEST(ForcedCheckpoint, TheJournalStaysBoundedWhateverTheWriterDoes) {
  const uint64_t limit = 2 * ActionBytes();  // measured before any count starts
  enum class Writer { KeepsUp, Lags, NeverRuns, FailsEveryPart };
  struct Case {
    const char* name;
    Writer writer;
  };
  for (const Case c : {Case{"keeps up", Writer::KeepsUp}, Case{"lags, an action after every part", Writer::Lags},
                       Case{"never runs", Writer::NeverRuns}, Case{"fails every part", Writer::FailsEveryPart}}) {
    SCOPED_TRACE(c.name);
    Scene s(Fresh(std::string("bounded-") + c.name));
    CountingHere here;
    std::shared_ptr<BackgroundCheckpoint> job;
    int startedAway = 0, endedAway = 0, failures = 0;
    s.session->SetCheckpointStarter([&](Database& db) {
      job = db.StartBackgroundCheckpoint();
      startedAway += job != nullptr;
      return true;
    });
    s.db->SetAutoCheckpointBytes(limit);
    uint64_t largest = 0;
    constexpr int kActions = 40;
    for (int n = 1; n <= kActions; ++n) {
      s.Act(n);
      largest = std::max(largest, s.db->JournalSize());
      // The checkpoint under way goes on between two actions.
      if (!job || c.writer == Writer::NeverRuns) continue;
      if (!s.db->BackgroundCheckpointRunning()) {
        job->RunAway();  // one completed at once finds nothing to do
        EXPECT_FALSE(job->Continue());
        job.reset();
        continue;
      }
      // Every part at once, or one part of it.
      for (bool more = true; more && job;) {
        std::optional<files::StepProbe> probe;
        if (c.writer == Writer::FailsEveryPart) {
          probe.emplace();
          probe->FailAtAny(1, EIO);
        }
        job->RunAway();
        probe.reset();
        try {
          if (!job->Continue()) {
            ++endedAway;
            job.reset();
          }
        } catch (const std::exception&) {
          ++failures;
          job.reset();
        }
        more = c.writer == Writer::KeepsUp;
      }
    }
    const int checkpointsHere = gHere;
    // One action's bytes past the bound at most: the commit that passes it checkpoints.
    EXPECT_LE(largest, 3 * limit + ActionBytes() * 3 / 2);
    const Contents now = Snapshot(*s.db);
    EXPECT_EQ(Difference(now, Expected(kActions, std::string("bounded-") + c.name)), "");
    EXPECT_EQ(Difference(Reopened(s.folder, "end"), now), "");
    if (c.writer == Writer::KeepsUp) {
      EXPECT_GE(endedAway, 5);
      EXPECT_EQ(checkpointsHere, 0);
      EXPECT_LE(largest, limit + ActionBytes() * 3 / 2);
    } else if (c.writer == Writer::Lags) {
      EXPECT_GE(endedAway, 3);
      EXPECT_EQ(failures, 0);
    } else {
      EXPECT_GE(checkpointsHere, 3);  // the hard limit, again and again
      EXPECT_EQ(endedAway, 0);
      if (c.writer == Writer::FailsEveryPart) EXPECT_GE(failures, 3);
    }
    s.Detach();
    s.session->Close();
    EXPECT_EQ(Litter(s.folder), std::vector<std::string>{});
  }
}

// A process killed (SIGKILL) at every point of a checkpoint that an action's commit started, with
// actions committed between its parts: the reopened folder holds exactly the committed actions.
TEST(ForcedCheckpoint, AProcessKilledAtAnyPointLosesNoCommittedAction) {
  // The child's series: actions until one starts the checkpoint, write (stage 1), action, record,
  // action, flush (stage 2), place (stage 3), action, end, actions that start the next one.
  constexpr int kPoints = 9;
  for (int point = 1; point <= kPoints; ++point) {
    SCOPED_TRACE("kill point " + std::to_string(point));
    const fs::path folder = Fresh("forced-kill-" + std::to_string(point));
    const uint64_t limit = ActionBytes() * 3 / 2;
    const KilledChild child = RunChild([&](const Act& act) {
      int step = 0;
      auto at = [&] {
        if (++step == point) ::raise(SIGKILL);
      };
      Scene s(folder);
      std::shared_ptr<BackgroundCheckpoint> job;
      s.session->SetCheckpointStarter([&](Database& db) {
        job = db.StartBackgroundCheckpoint();
        return true;
      });
      s.db->SetAutoCheckpointBytes(limit);
      while (!job) act(s);
      at();  // 1: started by the commit
      std::thread([&] {
        gKillStage = point == 2 ? 1 : 0;
        BackgroundCheckpoint::StageHook = KillAtStage;
        job->RunAway();
      }).join();
      ++step;  // 2: the files written and flushed
      act(s);
      at();  // 3
      job->Continue();
      at();  // 4: the record written
      act(s);
      std::thread([&] {
        gKillStage = point == 5 ? 2 : point == 6 ? 3 : 0;
        job->RunAway();
      }).join();
      step += 2;  // 5: the record flushed; 6: the files in place
      act(s);
      at();  // 7
      job->Continue();
      at();  // 8: ended, the journal kept (actions followed)
      const std::shared_ptr<BackgroundCheckpoint> first = job;
      while (job == first) act(s);
      at();  // 9: the next one started
    });
    ASSERT_TRUE(child.killed) << "the child was not killed at its point";
    ASSERT_GE(child.committed, 2);
    Session after;
    EXPECT_EQ(Difference(Snapshot(after.Open(folder)), Expected(child.committed, "forced-kill-" + std::to_string(point))), "")
        << child.committed << " actions committed";
    after.Close();
    EXPECT_EQ(Litter(folder), std::vector<std::string>{});
  }
}

// An action that takes the journal past every limit while it is open checkpoints nothing, here or
// away, before it ends, and a background checkpoint asked for inside it starts nothing: no table
// file holds any of it, and a process killed before its end finds the actions committed before.
TEST(ForcedCheckpoint, NothingOfAnOpenActionReachesATableFile) {
  (void)ActionBytes();
  Scene s(Fresh("forced-open"));
  int started = 0;
  s.session->SetCheckpointStarter([&](Database& db) {
    ++started;
    return db.StartBackgroundCheckpoint() != nullptr;
  });
  s.Act(1);
  s.session->Checkpoint();
  CountingHere here;
  const Contents committed = Snapshot(*s.db);
  s.db->SetAutoCheckpointBytes(ActionBytes() / 8);  // the open action passes it many times over
  std::map<std::string, std::vector<std::string>> files;
  for (const char* name : kTables) files[name] = FileRows(s.folder / name);
  {
    Session::ActionScope command(*s.session);
    for (int n = 2; n <= 4; ++n) s.Act(n);  // their scopes join the open one
    EXPECT_EQ(s.db->StartBackgroundCheckpoint(), nullptr);
    EXPECT_FALSE(s.db->BackgroundCheckpointRunning());
    EXPECT_EQ(started, 0);
    EXPECT_EQ(gHere, 0);
    for (const char* name : kTables) EXPECT_EQ(FileRows(s.folder / name), files[name]) << name;
    EXPECT_EQ(Difference(Reopened(s.folder, "killed-open"), committed), "");
  }
  // Ended: committed, then checkpointed here (far past the limit).
  EXPECT_EQ(gHere, 1);
  EXPECT_EQ(s.db->JournalSize(), 0u);
  EXPECT_EQ(Difference(Reopened(s.folder, "ended"), Expected(4, "forced-open")), "");
}

// A checkpoint that a commit asked for and that fails leaves the commit standing: the action is not
// told as failed, and the failure is told once, after the action, until a checkpoint of the folder
// succeeds; later commits try again. A background checkpoint that fails says whether the folder's
// were failing already (its failure then told with the first).
TEST(ForcedCheckpoint, AFailedCheckpointLeavesTheCommitAndIsToldOnceUntilOneSucceeds) {
  (void)ActionBytes();
  Scene s(Fresh("told-once"));
  std::vector<std::string> told, ended;
  s.session->SetCheckpointFailed([&](Database& db, const std::exception_ptr&) { told.push_back(db.Folder().string()); });
  s.session->SetActionEnded([&](const std::string& failure) { ended.push_back(failure); });
  s.db->SetAutoCheckpointBytes(ActionBytes() / 4);  // every action checkpoints here (no starter)
  int next = 1;
  // An action whose checkpoint cannot create its first file, as on a full disk.
  auto failing = [&] {
    files::StepProbe probe;
    probe.FailAt(Step::Create, 1, ENOSPC);
    s.Act(next++);
    EXPECT_TRUE(probe.Fired());
    EXPECT_NE(probe.FiredStep().find(".ckpt"), std::string::npos) << probe.FiredStep();
  };
  for (int k = 0; k < 3; ++k) failing();
  EXPECT_EQ(told, std::vector<std::string>{s.folder.string()});
  EXPECT_EQ(ended, std::vector<std::string>(3, ""));
  EXPECT_TRUE(s.db->CheckpointFailing());
  EXPECT_EQ(Difference(Reopened(s.folder, "failing"), Expected(3, "told-once")), "");

  s.Act(next++);  // the disk has room again
  EXPECT_FALSE(s.db->CheckpointFailing());
  EXPECT_EQ(s.db->JournalSize(), 0u);
  EXPECT_EQ(told.size(), 1u);
  failing();
  EXPECT_EQ(told.size(), 2u);

  // Failed before, true or false; nullopt when it succeeded.
  s.db->SetAutoCheckpointBytes(Database::kAutoCheckpointBytes);
  auto background = [&](bool fail) -> std::optional<bool> {
    s.Act(next++);
    const std::shared_ptr<BackgroundCheckpoint> job = s.db->StartBackgroundCheckpoint();
    EXPECT_TRUE(job);
    if (!job) return std::nullopt;
    {
      std::optional<files::StepProbe> probe;
      if (fail) {
        probe.emplace();
        probe->FailAt(Step::Create, 1, ENOSPC);
      }
      job->RunAway();
    }
    try {
      while (job->Continue()) job->RunAway();
    } catch (const std::exception&) {
      return job->FailedBefore();
    }
    return std::nullopt;
  };
  EXPECT_EQ(background(true), std::optional<bool>(true));  // failing since the action above
  EXPECT_EQ(background(false), std::nullopt);
  EXPECT_FALSE(s.db->CheckpointFailing());
  EXPECT_EQ(background(true), std::optional<bool>(false));
  EXPECT_EQ(told.size(), 2u);
  EXPECT_EQ(Difference(Reopened(s.folder, "end"), Expected(next - 1, "told-once")), "");
}

// ---- a large journal emptied by an empty one put in its place

// The two ways a journal is emptied: the end of a background checkpoint that no change followed,
// and a checkpoint made at once.
enum class Way { Away, Here };
struct WayCase {
  const char* name;
  Way way;
};
constexpr WayCase kWays[] = {{"background", Way::Away}, {"here", Way::Here}};

// A checkpoint of the scene's changed tables that no change follows, taken up to the step that
// empties the journal: Finish is the background checkpoint's end, or the checkpoint made at once.
struct Alone {
  Scene& s;
  Way way;
  std::shared_ptr<BackgroundCheckpoint> job;
  Alone(Scene& scene, Way w) : s(scene), way(w) {
    if (way == Way::Here) return;
    job = s.db->StartBackgroundCheckpoint();
    if (!job) return;
    job->RunAway();
    job->Continue();
    job->RunAway();
  }
  void Finish() {
    if (way == Way::Here) s.db->Checkpoint();
    else if (job) job->Continue();
  }
};

fs::path JournalOf(const Scene& s) { return s.db->Folder() / kJournalName; }

// The process's descriptors open on the file of that name that was removed or replaced since.
std::vector<int> OpenOnRemoved(const fs::path& file) {
  std::vector<int> out;
  for (const auto& e : fs::directory_iterator("/proc/self/fd")) {
    std::error_code ec;
    if (fs::read_symlink(e.path(), ec).string() == file.string() + " (deleted)")
      out.push_back(std::stoi(e.path().filename().string()));
  }
  return out;
}

int gSwapKillStep = 0;
void KillAtSwapStep(const fs::path&, int step) {
  if (step == gSwapKillStep) ::raise(SIGKILL);
}

// A process killed (SIGKILL) at each step of the journal's replacement (the empty one made beside,
// renamed over it, the old one handed away), or after an action committed into the new journal: the
// reopened folder holds exactly the committed actions, and nothing is left beside the tables.
TEST(JournalSwap, AProcessKilledAtEachStepLosesNoCommittedAction) {
  for (const WayCase w : kWays) {
    for (int point = 1; point <= 4; ++point) {
      const std::string name = std::string("swap-kill-") + w.name + "-" + std::to_string(point);
      SCOPED_TRACE(name);
      const fs::path folder = Fresh(name);
      const KilledChild child = RunChild([&](const Act& act) {
        Scene s(folder);
        s.db->SetJournalSwapBytes(1);
        act(s);
        act(s);
        Alone checkpoint(s, w.way);
        gSwapKillStep = point;
        Database::JournalSwapHook = KillAtSwapStep;
        checkpoint.Finish();
        Database::JournalSwapHook = nullptr;
        act(s);  // into the new journal
        if (point == 4) ::raise(SIGKILL);
      });
      ASSERT_TRUE(child.killed) << "the child was not killed at its point";
      ASSERT_EQ(child.committed, point == 4 ? 3 : 2) << "killed elsewhere than at the replacement's step";
      Session after;
      EXPECT_EQ(Difference(Snapshot(after.Open(folder)), Expected(child.committed, name)), "");
      after.Close();
      EXPECT_EQ(Litter(folder), std::vector<std::string>{});
    }
  }
}

// What a power cut at each step may leave on disk: the empty journal made beside or not, the
// rename over the journal done or not (the old journal's bytes back in place, the empty one beside
// or not) until the folder is flushed, which the replacement leaves to the next flush of the
// journal. Each reopens with every committed action.
TEST(JournalSwap, APowerCutAtEachStepLeavesEveryCommittedAction) {
  for (const WayCase w : kWays) {
    SCOPED_TRACE(w.name);
    Scene s(Fresh(std::string("swap-power-") + w.name));
    s.db->SetJournalSwapBytes(1);
    s.Act(1);
    s.Act(2);
    const Contents committed = Snapshot(*s.db);
    static std::string oldJournal;
    static std::vector<fs::path> states;
    oldJournal.clear();
    states.clear();
    Alone checkpoint(s, w.way);
    Database::JournalSwapHook = [](const fs::path& folder, int step) {
      const std::string at = folder.string() + "-step" + std::to_string(step);
      if (step == 1) oldJournal = files::ReadFile(folder / kJournalName);
      CopyFolder(folder, at);
      states.push_back(at);
      if (step == 1) {  // the empty one not yet on disk
        CopyFolder(at, at + "-none");
        fs::remove(fs::path(at + "-none") / kNewJournalName);
        states.push_back(at + "-none");
        return;
      }
      for (const bool made : {true, false}) {  // the rename not yet on disk
        const fs::path back = at + (made ? "-back-made" : "-back");
        CopyFolder(at, back);
        std::FILE* f = std::fopen((back / kJournalName).c_str(), "wb");
        std::fwrite(oldJournal.data(), 1, oldJournal.size(), f);
        std::fclose(f);
        if (made) std::fclose(std::fopen((back / kNewJournalName).c_str(), "wb"));
        states.push_back(back);
      }
    };
    checkpoint.Finish();
    Database::JournalSwapHook = nullptr;
    ASSERT_GT(oldJournal.size(), 0u);
    ASSERT_EQ(states.size(), 8u) << "the journal was not replaced";
    EXPECT_EQ(fs::file_size(JournalOf(s)), 0u);
    for (const fs::path& state : states) {
      SCOPED_TRACE(state.filename().string());
      Session after;
      EXPECT_EQ(Difference(Snapshot(after.Open(state)), committed), "");
      after.Close();
      EXPECT_EQ(Litter(state), std::vector<std::string>{});
    }
    s.Act(3);
    EXPECT_EQ(Difference(Reopened(s.folder, "after"), Snapshot(*s.db)), "");
  }
}

// The folder is flushed after the tables' files went into place and before the empty journal is
// renamed over the old one (a power cut could otherwise bring back the old files with an empty
// journal); the large journal is never cut. Then no flush of the new journal counts until the
// folder's is made (a power cut could bring back the old journal without the commits made into the
// new): the next action's flush makes it, once.
TEST(JournalSwap, TheFolderIsFlushedBeforeTheRenameAndBeforeACommitCounts) {
  for (const WayCase w : kWays) {
    SCOPED_TRACE(w.name);
    Scene s(Fresh(std::string("swap-order-") + w.name));
    s.db->SetJournalSwapBytes(1);
    s.Act(1);
    const std::string folderFlush = "flush " + s.db->Folder().string(), journal = JournalOf(s).string();
    {
      files::StepProbe probe;
      Alone checkpoint(s, w.way);
      checkpoint.Finish();
      const std::vector<std::string> trace = probe.Trace();
      const std::string swap = "rename " + (s.db->Folder() / kNewJournalName).string() + " -> " + journal;
      const auto at = std::find(trace.begin(), trace.end(), swap);
      ASSERT_NE(at, trace.end()) << "the journal was not replaced";
      const size_t renamed = size_t(at - trace.begin());
      size_t lastIntoPlace = trace.size();
      for (size_t i = 0; i < renamed; ++i)
        if (trace[i].starts_with("rename ") && trace[i].find(".ckpt -> ") != std::string::npos && !trace[i].ends_with(".ckpt"))
          lastIntoPlace = i;
      ASSERT_LT(lastIntoPlace, renamed);
      EXPECT_NE(std::find(trace.begin() + std::ptrdiff_t(lastIntoPlace), at, folderFlush), at)
          << "no flush of the folder between the files going into place and the journal's rename";
      for (size_t i = lastIntoPlace; i < trace.size(); ++i) EXPECT_NE(trace[i], "write " + journal) << "the large journal was cut";
      EXPECT_EQ(s.db->JournalSize(), 0u);
    }
    std::vector<std::string> told;
    s.session->SetActionEnded([&](const std::string& failure) {
      if (!failure.empty()) told.push_back(failure);
    });
    struct Next {
      const char* name;
      int failingFlush;  // of the action's flushes, 0 for none
      bool folderFlushed, toldFailed;
    };
    // The journal's own flush failing, then the folder's: each time the action is told it failed
    // and the name stays owed; then it is made, and not again.
    int next = 2;
    for (const Next n : {Next{"the journal's flush fails", 1, false, true}, Next{"the folder's flush fails", 2, true, true},
                         Next{"both made", 0, true, false}, Next{"made already", 0, false, false}}) {
      SCOPED_TRACE(n.name);
      told.clear();
      files::StepProbe probe;
      if (n.failingFlush) probe.FailAt(Step::Flush, uint64_t(n.failingFlush), EIO);
      s.Act(next++);
      const std::vector<std::string> trace = probe.Trace();
      EXPECT_EQ(std::find(trace.begin(), trace.end(), folderFlush) != trace.end(), n.folderFlushed);
      EXPECT_EQ(!told.empty(), n.toldFailed);
      if (n.failingFlush == 2) {
        EXPECT_EQ(probe.FiredStep(), folderFlush);
      }
    }
    s.session->SetActionEnded(nullptr);
    EXPECT_EQ(Difference(Reopened(s.folder, "after"), Snapshot(*s.db)), "");
  }
}

// A step of the replacement that fails (creating the empty journal, renaming it over the old): the
// journal is cut instead, and nothing is told. Every committed action reopens, then, after the next
// action and after a close, and nothing is left beside the tables.
TEST(JournalSwap, AFailedStepCutsTheJournalInstead) {
  struct Fault {
    const char* name;
    Step kind;
    int err;
  };
  for (const WayCase w : kWays) {
    for (const Fault f : {Fault{"create", Step::Create, ENOSPC}, Fault{"rename", Step::Rename, EIO}}) {
      const std::string name = std::string("swap-fail-") + w.name + "-" + f.name;
      SCOPED_TRACE(name);
      // The replacement's steps are the last of their kinds: counted in a run without the fault.
      uint64_t last = 0;
      {
        Scene dry(Fresh(name + "-count"));
        dry.db->SetJournalSwapBytes(1);
        dry.Act(1);
        Alone checkpoint(dry, w.way);
        files::StepProbe probe;
        checkpoint.Finish();
        last = probe.Count(f.kind);
      }
      Scene s(Fresh(name));
      s.db->SetJournalSwapBytes(1);
      s.Act(1);
      const Contents committed = Snapshot(*s.db);
      Alone checkpoint(s, w.way);
      {
        files::StepProbe probe;
        probe.FailAt(f.kind, last, f.err);
        ASSERT_NO_THROW(checkpoint.Finish());
        ASSERT_TRUE(probe.Fired());
        EXPECT_NE(probe.FiredStep().find(kNewJournalName), std::string::npos) << probe.FiredStep();
        const std::vector<std::string> trace = probe.Trace();
        const auto fired = std::find(trace.begin(), trace.end(), probe.FiredStep());
        EXPECT_NE(std::find(fired, trace.end(), "write " + JournalOf(s).string()), trace.end()) << "the journal was not cut";
      }
      EXPECT_EQ(s.db->JournalSize(), 0u);
      EXPECT_EQ(fs::file_size(JournalOf(s)), 0u);
      EXPECT_EQ(Difference(Reopened(s.folder, "now"), committed), "");
      ASSERT_NO_THROW(s.Act(2));
      const Contents more = Snapshot(*s.db);
      EXPECT_EQ(Difference(Reopened(s.folder, "later"), more), "");
      s.Detach();
      ASSERT_NO_THROW(s.session->Close());
      Session after;
      EXPECT_EQ(Difference(Snapshot(after.Open(s.folder)), more), "");
      after.Close();
      EXPECT_EQ(Litter(s.folder), std::vector<std::string>{});
    }
  }
}


// The old journal's blocks are given back by whoever closes its last descriptor: every descriptor
// of it (the background checkpoint's duplicate too, its job still held) is closed by another
// thread, none by the tables' thread, which finds the old journal still open when it goes on.
TEST(JournalSwap, TheOldJournalIsClosedAwayFromTheTablesThread) {
  for (const WayCase w : kWays) {
    SCOPED_TRACE(w.name);
    Scene s(Fresh(std::string("swap-close-") + w.name));
    s.db->SetJournalSwapBytes(1);
    s.Act(1);
    s.Act(2);
    const fs::path journal = JournalOf(s);
    struct stat before {};
    ASSERT_EQ(::stat(journal.c_str(), &before), 0);
    Alone checkpoint(s, w.way);
    AwayCloses closes;
    gCloses = &closes;
    files::ClosingAwayHook = WatchClose;
    checkpoint.Finish();
    struct stat now {};
    ASSERT_EQ(::stat(journal.c_str(), &now), 0);
    EXPECT_NE(now.st_ino, before.st_ino);
    EXPECT_EQ(now.st_size, 0);
    const std::vector<int> held = OpenOnRemoved(journal);
    EXPECT_FALSE(held.empty()) << "the old journal was closed on this thread";
    const std::string removed = journal.string() + " (deleted)";
    {
      std::unique_lock lock(closes.mutex);
      closes.open = true;
      closes.changed.notify_all();
      const bool all = closes.changed.wait_for(lock, std::chrono::seconds(20), [&] {
        return size_t(std::count_if(closes.seen.begin(), closes.seen.end(), [&](const auto& c) { return c.second == removed; })) ==
               held.size();
      });
      EXPECT_TRUE(all) << "not every descriptor of the old journal was handed away";
      for (const auto& [thread, name] : closes.seen) EXPECT_NE(thread, std::this_thread::get_id()) << name;
    }
    // Closed by then or soon after; the job, still held, holds none of it.
    std::vector<int> left = OpenOnRemoved(journal);
    for (int wait = 0; wait < 20000 && !left.empty(); ++wait) {
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
      left = OpenOnRemoved(journal);
    }
    EXPECT_EQ(left, std::vector<int>{});
    EXPECT_TRUE(checkpoint.way == Way::Here || checkpoint.job);
    files::ClosingAwayHook = nullptr;
    gCloses = nullptr;
    EXPECT_EQ(Difference(Reopened(s.folder, "after"), Snapshot(*s.db)), "");
  }
}

// ---- the journal that the replay of a background checkpoint's record writes anew

// A folder as a killed program leaves it after a background checkpoint recorded itself and an
// action followed the record: the first two actions in the files the record names (beside their
// tables, or put into place), the third only in the journal after the record. Opening it puts the
// files into place and writes the journal anew with the third action, renaming it over the old.
struct RecordCase {
  const char* name;
  bool placed;
};
constexpr RecordCase kRecordCases[] = {{"beside", false}, {"placed", true}};

fs::path LeftWithARecord(const std::string& name, bool placed) {
  Scene s(Fresh(name));
  s.Act(1);
  s.Act(2);
  auto job = s.db->StartBackgroundCheckpoint();
  job->RunAway();
  job->Continue();  // the record written
  s.Act(3);
  if (placed) job->RunAway();  // the record flushed, the files in place
  const fs::path left = s.folder.string() + "-left";
  CopyFolder(s.folder, left);
  return left;
}

// The old journal, which may be large, is given back off the opening thread: when the opening
// returns it is still open, its name gone, and another thread closes it.
TEST(RewrittenJournal, TheOldJournalIsClosedAwayFromTheOpeningThread) {
  for (const RecordCase c : kRecordCases) {
    const std::string name = std::string("rewrite-close-") + c.name;
    SCOPED_TRACE(name);
    const fs::path left = LeftWithARecord(name, c.placed);
    const fs::path journal = left / kJournalName;
    struct stat before {};
    ASSERT_EQ(::stat(journal.c_str(), &before), 0);
    AwayCloses closes;
    gCloses = &closes;
    files::ClosingAwayHook = WatchClose;
    Session after;
    Database& db = after.Open(left);
    struct stat now {};
    ASSERT_EQ(::stat(journal.c_str(), &now), 0);
    EXPECT_NE(now.st_ino, before.st_ino) << "the journal was not written anew";
    const std::vector<int> held = OpenOnRemoved(journal);
    EXPECT_EQ(held.size(), 1u) << "the old journal was closed on the opening thread";
    const std::string removed = journal.string() + " (deleted)";
    {
      std::unique_lock lock(closes.mutex);
      closes.open = true;
      closes.changed.notify_all();
      EXPECT_TRUE(closes.changed.wait_for(lock, std::chrono::seconds(20), [&] {
        return std::count_if(closes.seen.begin(), closes.seen.end(), [&](const auto& s) { return s.second == removed; }) ==
               std::ptrdiff_t(held.size());
      }));
      for (const auto& [thread, closed] : closes.seen) EXPECT_NE(thread, std::this_thread::get_id()) << closed;
    }
    std::vector<int> open = OpenOnRemoved(journal);
    for (int wait = 0; wait < 20000 && !open.empty(); ++wait) {
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
      open = OpenOnRemoved(journal);
    }
    EXPECT_EQ(open, std::vector<int>{});
    files::ClosingAwayHook = nullptr;
    gCloses = nullptr;
    EXPECT_EQ(Difference(Snapshot(db), Expected(3, name)), "");
    after.Close();
    EXPECT_EQ(Litter(left), std::vector<std::string>{});
  }
}

// An opening killed (SIGKILL) before each of its file steps, and on the closing thread before the
// old journal's close: the folder opened next holds exactly the three committed actions. So does
// what a power cut leaves between the rename of the new journal over the old and the folder's
// flush: the old journal back in place. The new journal's bytes are flushed before that rename.
TEST(RewrittenJournal, AnOpeningKilledAtEachStepLosesNoCommittedAction) {
  for (const RecordCase c : kRecordCases) {
    const std::string name = std::string("rewrite-kill-") + c.name;
    SCOPED_TRACE(name);
    const fs::path left = LeftWithARecord(name, c.placed);
    const std::string oldJournal = files::ReadFile(left / kJournalName);
    const Contents expected = Expected(3, name);
    // The steps of an opening that runs through, and where the new journal's rename and the
    // folder's flush after it fall among them.
    const fs::path dry = left.string() + "-dry";
    CopyFolder(left, dry);
    std::vector<std::string> steps;
    {
      Session s;
      files::StepProbe probe;
      s.Open(dry);
      steps = probe.Trace();
    }
    const std::string intoPlace = " -> " + (dry / kJournalName).string();
    size_t renamed = steps.size(), flushed = steps.size();
    for (size_t i = 0; i < steps.size(); ++i)
      if (steps[i].starts_with("rename ") && steps[i].ends_with(intoPlace)) renamed = i;
    ASSERT_LT(renamed, steps.size()) << "the journal was not written anew";
    const std::string temp = steps[renamed].substr(7, steps[renamed].size() - 7 - intoPlace.size());
    EXPECT_NE(std::find(steps.begin(), steps.begin() + std::ptrdiff_t(renamed), "flush " + temp), steps.begin() + std::ptrdiff_t(renamed))
        << "the new journal was not flushed before its rename";
    for (size_t i = renamed + 1; i < steps.size() && flushed == steps.size(); ++i)
      if (steps[i] == "flush " + dry.string()) flushed = i;
    ASSERT_LT(flushed, steps.size()) << "the folder was not flushed after the rename";

    // Point k <= steps: killed before the kth step; one more: on the closing thread.
    size_t cutPower = 0;
    for (size_t point = 1; point <= steps.size() + 1; ++point) {
      SCOPED_TRACE("kill point " + std::to_string(point));
      const fs::path at = left.string() + "-" + std::to_string(point);
      CopyFolder(left, at);
      const KilledChild child = RunChild([&](const Act&) {
        files::StepProbe probe;
        if (point <= steps.size()) probe.KillAt(point);
        else files::ClosingAwayHook = [](int) { ::raise(SIGKILL); };
        Session s;
        s.Open(at);
        for (int wait = 0; wait < 20000; ++wait) std::this_thread::sleep_for(std::chrono::milliseconds(1));
      });
      ASSERT_TRUE(child.killed) << "the child was not killed at its point";
      // What the program's start does with the temporary files of a process that ended.
      files::RemoveAbandonedTempFiles(at, files::TempFolder::Own);
      std::vector<fs::path> states = {at};
      // Steps before the kth taken: the rename, but not the folder's flush.
      if (point > renamed + 1 && point <= flushed + 1) {
        const fs::path back = at.string() + "-back";
        CopyFolder(at, back);
        std::FILE* f = std::fopen((back / kJournalName).c_str(), "wb");
        ASSERT_NE(f, nullptr);
        std::fwrite(oldJournal.data(), 1, oldJournal.size(), f);
        std::fclose(f);
        states.push_back(back);
        ++cutPower;
      }
      for (const fs::path& state : states) {
        SCOPED_TRACE(state.filename().string());
        Session after;
        EXPECT_EQ(Difference(Snapshot(after.Open(state)), expected), "");
        after.Close();
        EXPECT_EQ(Litter(state), std::vector<std::string>{});
      }
    }
    EXPECT_EQ(cutPower, flushed - renamed);
  }
}


// ---- what a power cut leaves

// A series of actions under the power cut recorder: each allowed from its start, required once it
// committed; one whose commit failed may be there or not until a later one commits.
struct UnderCuts {
  Scene& s;
  testsupport::PowerCuts& cuts;
  int sure = 0, made = 0;
  void Act() {
    cuts.Allow(sure, made + 1);
    s.Act(++made);
    sure = made;
    cuts.Allow(sure, made);
  }
  // The action's nth flush fails (counted from its start); the session tells it the commit failed.
  void ActFailingFlush(int nth, const std::string& failing) {
    cuts.Allow(sure, made + 1);
    cuts.Probe().FailAt(Step::Flush, cuts.Probe().Count(Step::Flush) + uint64_t(nth), EIO);
    std::vector<std::string> told;
    s.session->SetActionEnded([&](const std::string& failure) {
      if (!failure.empty()) told.push_back(failure);
    });
    s.Act(++made);
    s.session->SetActionEnded(nullptr);
    EXPECT_EQ(cuts.Probe().FiredStep(), "flush " + failing);
    EXPECT_FALSE(told.empty()) << "the failed flush was not told";
    cuts.Allow(sure, made);
  }
};

// Opens every folder a power cut may have left of the recorded series, as the next start does:
// each holds the actions of the series up to one the cut allows, whole, and a close leaves nothing
// beside the tables.
void ExpectEveryCutWhole(testsupport::PowerCuts& cuts, const std::string& name) {
  const std::vector<testsupport::PowerCuts::State> states = cuts.States();
  ASSERT_GT(states.size(), 1u);
  std::map<int, Contents> expected;
  int failures = 0;
  for (size_t k = 0; k < states.size() && failures < 5; ++k) {
    const testsupport::PowerCuts::State& state = states[k];
    const fs::path at = FreshFolder("bg-" + name + "-cut");
    state.Lay(at);
    Session after;
    std::string why;
    try {
      const Contents got = Snapshot(after.Open(at));
      bool whole = false;
      for (int n = state.least; n <= state.most && !whole; ++n) {
        if (!expected.count(n)) expected[n] = Expected(n, name + "-" + std::to_string(n));
        const std::string d = Difference(got, expected.at(n));
        whole = d.empty();
        why += " / not " + std::to_string(n) + " actions: " + d;
      }
      if (whole) why.clear();
      after.Close();
    } catch (const std::exception& e) {
      why = std::string(" / the opening failed: ") + e.what();
    }
    if (why.empty() && !Litter(at).empty()) why = " / left beside the tables: " + Litter(at)[0];
    if (!why.empty()) {
      ++failures;
      ADD_FAILURE() << state.how << why;
    }
  }
}

// A background checkpoint, and what leads to it and follows it, cut by a power failure before any
// of its file steps: the folder opened next holds the committed actions, each whole. The record
// reaches the disk before the files it names are renamed into place (by the writer, or by the
// owner after the writer's flush failed); the journal's new name before the record goes into it.
TEST(PowerCut, ABackgroundCheckpointCutAtAnyStepLeavesEveryCommittedActionWhole) {
  struct Case {
    const char* name;
    bool swapJournal;  // an emptied journal is replaced by an empty one
    std::function<void(Scene&, UnderCuts&)> series;
  };
  // The parts of a checkpoint that runs to its end.
  auto through = [](Scene& s, UnderCuts& a, bool actDuringWrite, bool actAfterRecord) {
    auto job = s.db->StartBackgroundCheckpoint();
    ASSERT_TRUE(job);
    if (actDuringWrite) a.Act();
    job->RunAway();
    ASSERT_TRUE(job->Continue());
    if (actAfterRecord) a.Act();
    job->RunAway();
    EXPECT_FALSE(job->Continue());
  };
  const Case cases[] = {
      {"actions during the write", false, [&](Scene& s, UnderCuts& a) {
         a.Act();
         through(s, a, true, false);
         a.Act();
       }},
      {"nothing after the start", false, [&](Scene& s, UnderCuts& a) {
         a.Act();
         through(s, a, false, false);
         a.Act();
       }},
      {"an action after the record", false, [&](Scene& s, UnderCuts& a) {
         a.Act();
         through(s, a, false, true);
         a.Act();
       }},
      {"the writer's flush of the record fails, the owner places the files", false, [&](Scene& s, UnderCuts& a) {
         a.Act();
         auto job = s.db->StartBackgroundCheckpoint();
         ASSERT_TRUE(job);
         a.Act();
         job->RunAway();
         ASSERT_TRUE(job->Continue());
         a.cuts.Probe().FailAt(Step::Flush, a.cuts.Probe().Count(Step::Flush) + 1, EIO);
         job->RunAway();
         EXPECT_EQ(a.cuts.Probe().FiredStep(), "flush " + (s.db->Folder() / kJournalName).string());
         EXPECT_THROW(job->Continue(), DatabaseError);
         s.db->Checkpoint();
         a.Act();
       }},
      {"a checkpoint at once whose record's flush fails, completed by the next action", false,
       [&](Scene& s, UnderCuts& a) {
         a.Act();
         // Its flushes: each of the three files and the folder after it, then the journal.
         a.cuts.Probe().FailAt(Step::Flush, a.cuts.Probe().Count(Step::Flush) + 7, EIO);
         EXPECT_THROW(s.db->Checkpoint(), DatabaseError);
         EXPECT_EQ(a.cuts.Probe().FiredStep(), "flush " + (s.db->Folder() / kJournalName).string());
         a.Act();
         a.Act();
       }},
      {"a checkpoint at once whose record's flush fails, and again when the next action places it", false,
       [&](Scene& s, UnderCuts& a) {
         a.Act();
         a.cuts.Probe().FailAt(Step::Flush, a.cuts.Probe().Count(Step::Flush) + 7, EIO);
         EXPECT_THROW(s.db->Checkpoint(), DatabaseError);
         a.ActFailingFlush(1, (s.db->Folder() / kJournalName).string());
         a.Act();
         a.Act();
       }},
      {"the journal replaced, the folder's flush fails, the next checkpoint", true, [&](Scene& s, UnderCuts& a) {
         a.Act();
         through(s, a, false, false);  // emptied: a new journal renamed over the old
         a.ActFailingFlush(2, s.db->Folder().string());
         through(s, a, false, false);
         a.Act();
       }},
  };
  for (size_t i = 0; i < std::size(cases); ++i) {
    const Case& c = cases[i];
    SCOPED_TRACE(c.name);
    const std::string name = "cut-" + std::to_string(i);
    Scene s(Fresh(name));
    if (c.swapJournal) s.db->SetJournalSwapBytes(1);
    testsupport::PowerCuts cuts(s.folder);
    UnderCuts a{s, cuts};
    c.series(s, a);
    ExpectEveryCutWhole(cuts, name);
  }
}

// The opening that completes a background checkpoint's record writes the journal anew with what
// followed it: the files the record names reach their names for good before the new journal takes
// the old one's, so a power cut at any step of the opening loses no committed action.
TEST(PowerCut, AnOpeningThatRewritesTheJournalCutAtAnyStepLosesNoCommittedAction) {
  for (const RecordCase c : kRecordCases) {
    const std::string name = std::string("cut-rewrite-") + c.name;
    SCOPED_TRACE(name);
    const fs::path left = LeftWithARecord(name, c.placed);
    testsupport::PowerCuts cuts(left);
    cuts.Allow(3, 3);
    {
      Session s;
      s.Open(left);
    }
    ExpectEveryCutWhole(cuts, name);
  }
}
}  // namespace
}  // namespace tables_test
