// A checkpoint that fails at any one of its file steps: the folder, opened afresh as the next
// process would, holds every committed change exactly once, and so it does after the process went
// on to commit more and after it closed.
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "EngineFixture.h"
#include "FolderContents.h"
#include "platform/files/FileServices.h"
#include "platform/files/StepProbe.h"
#include "platform/tables/JournalFormat.h"

namespace tables_test {
namespace {

using files::Step;

// What the next process finds: the folder as it is now, copied and opened by a fresh session.
Contents Reopened(const fs::path& folder, const std::string& as) {
  const fs::path copy = folder.string() + "-" + as;
  fs::remove_all(copy);
  fs::create_directories(copy);
  for (const auto& e : fs::directory_iterator(folder)) fs::copy_file(e.path(), copy / e.path().filename());
  Session fresh;
  return Snapshot(fresh.Open(copy));
}

// Names that a finished checkpoint leaves nowhere: files beside tables, half-written files.
std::vector<std::string> Litter(const fs::path& folder) {
  std::vector<std::string> out;
  for (const auto& e : fs::directory_iterator(folder)) {
    const std::string n = e.path().filename().string();
    if (n.ends_with(".ckpt") || files::IsAtomicTempName(n)) out.push_back(n);
  }
  return out;
}

struct Scene {
  fs::path folder;
  std::unique_ptr<Session> session;
  Database* db = nullptr;
  Cursor projects{"projects"}, route{"route"}, log{"log"};

  // Three tables filled and checkpointed, then changed in all three (inserts, a key change, a
  // delete, an unkeyed update). With `inAction` the changes belong to an action still open when
  // the checkpoint comes, so its first step is their commit.
  explicit Scene(const std::string& name) : folder(FreshFolder(name)) {
    session = std::make_unique<Session>();
    db = &session->Open(folder);
    db->CreateTable("Projekty.db", ProjectSchema());
    db->CreateTable("Trasa.db", RouteSchema());
    db->CreateTable("Dziennik.db", LogSchema());
    projects.SetTable(*db, "Projekty.db");
    route.SetTable(*db, "Trasa.db");
    log.SetTable(*db, "Dziennik.db");
    for (Cursor* c : {&projects, &route, &log}) c->Open();
    {
      Session::ActionScope act(*session);
      for (int p = 1; p <= 3; ++p) projects.AppendRecord({int64_t(p), int64_t(0), p * 1.5, "projekt " + std::to_string(p)});
      for (int i = 0; i < 300; ++i) {
        route.Append();
        for (int f = 0; f <= 7; ++f) route.Fields(f).SetInteger(0);
        route.FieldByName("N0").SetInteger(1 + i % 3);
        route.FieldByName("N6").SetInteger(i);
        route.FieldByName("N9").SetString("PZ");
        route.FieldByName("N12").SetFloat(i * 0.25);
        route.Post();
      }
      for (const char* t : {"a", "b", "c"}) log.AppendRecord({std::string(t)});
    }
    session->Checkpoint();
  }

  void Change() {
    projects.First();
    projects.Edit();
    projects.FieldByName("N0").SetInteger(7);  // a key change moves the row
    projects.FieldByName("N9").SetString("zmieniony");
    projects.Post();
    ASSERT_TRUE(route.FindKey({int64_t(2), int64_t(0), int64_t(0), int64_t(0), int64_t(0), int64_t(0), int64_t(4)}));
    route.Delete();
    route.Append();
    for (int f = 0; f <= 7; ++f) route.Fields(f).SetInteger(0);
    route.FieldByName("N0").SetInteger(9);
    route.FieldByName("N6").SetInteger(1);
    route.Post();
    log.First();
    log.Next();
    log.Edit();
    log.FieldByName("Tabela").SetString("B");
    log.Post();
    log.AppendRecord({std::string("d")});
  }
};

struct Variant {
  const char* name;
  bool inAction;
  bool replaceJournal = false;  // the journal emptied by an empty one put in its place
};
void PrintTo(const Variant& v, std::ostream* os) { *os << v.name; }

class CheckpointFault : public ::testing::TestWithParam<Variant> {};

// A failure at each step of the kind, with the error the disk gives for it.
int ErrorFor(Step kind) { return kind == Step::Write || kind == Step::Create ? ENOSPC : EIO; }

TEST_P(CheckpointFault, EveryFailedStepLeavesEveryCommittedChangeOnDisk) {
  const Variant v = GetParam();
  uint64_t counts[files::kStepKinds] = {};
  std::vector<std::string> trace;
  {
    Scene s(std::string("ckpt-count-") + v.name);
    if (v.replaceJournal) s.db->SetJournalSwapBytes(1);
    std::optional<Session::ActionScope> act;
    if (v.inAction) act.emplace(*s.session);
    s.Change();
    files::StepProbe probe;
    s.db->Checkpoint();
    for (int k = 0; k < files::kStepKinds; ++k) counts[k] = probe.Count(static_cast<Step>(k));
    trace = probe.Trace();
  }
  std::string report;
  for (int k = 0; k < files::kStepKinds; ++k)
    report += std::string(k ? ", " : "") + files::StepName(static_cast<Step>(k)) + " " + std::to_string(counts[k]);
  std::printf("[   steps  ] checkpoint of three changed tables (%s): %s\n", v.name, report.c_str());
  ASSERT_GE(counts[static_cast<int>(Step::Rename)], 6u);  // three beside their tables, three into place

  for (int k = 0; k < files::kStepKinds; ++k) {
    const Step kind = static_cast<Step>(k);
    for (uint64_t n = 1; n <= counts[k]; ++n) {
      const std::string step = std::string(files::StepName(kind)) + " " + std::to_string(n);
      SCOPED_TRACE(step);
      Scene s(std::string("ckpt-") + v.name + "-" + files::StepName(kind) + std::to_string(n));
      if (v.replaceJournal) s.db->SetJournalSwapBytes(1);
      {
        std::optional<Session::ActionScope> act;
        if (v.inAction) act.emplace(*s.session);
        s.Change();
        files::StepProbe probe;
        probe.FailAt(kind, n, ErrorFor(kind));
        try {
          s.db->Checkpoint();
        } catch (const std::exception&) {
        }
        ASSERT_TRUE(probe.Fired());
        SCOPED_TRACE(probe.FiredStep());
        act.reset();  // the action ends as the failed command unwinds
        const Contents expected = Snapshot(*s.db);
        EXPECT_EQ(Difference(Reopened(s.folder, "now"), expected), "");

        // The process goes on: the next action and the next checkpoint keep everything.
        ASSERT_NO_THROW(s.log.AppendRecord({std::string("e")}));
        const Contents more = Snapshot(*s.db);
        EXPECT_EQ(Difference(Reopened(s.folder, "later"), more), "");
        for (Cursor* c : {&s.projects, &s.route, &s.log}) c->Close();
        ASSERT_NO_THROW(s.session->Close());
        Session after;
        EXPECT_EQ(Difference(Snapshot(after.Open(s.folder)), more), "");
        after.Close();
        EXPECT_EQ(Litter(s.folder), std::vector<std::string>{});
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Changes, CheckpointFault,
                         ::testing::Values(Variant{"committed", false}, Variant{"inAction", true},
                                           Variant{"committedJournalReplaced", false, true},
                                           Variant{"inActionJournalReplaced", true, true}),
                         [](const auto& info) { return std::string(info.param.name); });

// A checkpoint that finds no room says how much it needs (every file it writes, which stand beside
// their tables until all of them are written) and takes none of it: the files it wrote before the
// one that failed are removed.
TEST(CheckpointWantingRoom, SaysHowMuchItNeedsAndKeepsNoFileBeside) {
  Scene s("ckpt-room");
  s.Change();
  {
    files::StepProbe probe;
    probe.FailWhere(Step::Write, "Trasa.db.ckpt", ENOSPC);  // written after the other two
    try {
      s.db->Checkpoint();
      ADD_FAILURE() << "the checkpoint did not fail";
    } catch (const DatabaseError& e) {
      EXPECT_EQ(e.Kind(), DbErrorKind::FileAccess);
      EXPECT_EQ(e.Fault().code, ENOSPC);
      EXPECT_NE(e.Fault().file.find("Trasa.db.ckpt"), std::string::npos) << e.Fault().file;
      uint64_t needed = 0;
      for (const char* t : {"Projekty.db", "Trasa.db", "Dziennik.db"}) needed += s.db->OpenTable(t).FileSize();
      EXPECT_EQ(e.Fault().needed, needed);
    }
    EXPECT_TRUE(probe.Fired());
    EXPECT_EQ(Litter(s.folder), std::vector<std::string>{});
  }
  // What the files take once written is what was asked for.
  s.db->Checkpoint();
  uint64_t written = 0;
  for (const char* t : {"Projekty.db", "Trasa.db", "Dziennik.db"}) written += fs::file_size(s.folder / t);
  uint64_t sizes = 0;
  for (const char* t : {"Projekty.db", "Trasa.db", "Dziennik.db"}) sizes += s.db->OpenTable(t).FileSize();
  EXPECT_EQ(sizes, written);
}

// The renames that put a checkpoint's files into place reach the disk before the journal that
// covers their rows is emptied: the folder is flushed after the last of them and before the
// journal is cut, or a power cut could bring back the old files with an empty journal.
TEST(CheckpointOrder, FolderIsFlushedBetweenTheRenamesAndTheJournalCut) {
  Scene s("ckpt-order");
  s.Change();
  files::StepProbe probe;
  s.db->Checkpoint();
  const std::vector<std::string> trace = probe.Trace();
  const std::string journal = (s.folder / kJournalName).string();
  size_t lastIntoPlace = trace.size(), journalCut = trace.size();
  for (size_t i = 0; i < trace.size(); ++i) {
    const std::string& t = trace[i];
    if (t.starts_with("rename ") && t.find(".ckpt -> ") != std::string::npos && !t.ends_with(".ckpt")) lastIntoPlace = i;
    if (t == "write " + journal) journalCut = i;  // the last write of the journal is its cut
  }
  ASSERT_LT(lastIntoPlace, trace.size());
  ASSERT_LT(journalCut, trace.size());
  ASSERT_LT(lastIntoPlace, journalCut);
  const auto folderFlush = std::find(trace.begin() + static_cast<std::ptrdiff_t>(lastIntoPlace), trace.end(),
                                     "flush " + s.folder.string());
  ASSERT_NE(folderFlush, trace.end()) << "the folder is never flushed after the renames";
  EXPECT_LT(size_t(folderFlush - trace.begin()), journalCut);
}

}  // namespace
}  // namespace tables_test
