#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <random>
#include <set>
#include <string>

#include "../../support/CommandOutput.h"
#include "../../support/OutsideWriters.h"
#include "EngineFixture.h"
#include "ProcessMaps.h"
#include "platform/files/StepProbe.h"
#include "platform/tables/FieldCodec.h"
#include "platform/tables/ParadoxFile.h"

namespace tables_test {

namespace {

std::vector<std::string> Tags(Database& db, const char* table = "Baza31.DB") {
  Cursor c("reader");
  c.SetTable(db, table);
  c.Open();
  std::vector<std::string> r;
  for (c.First(); !c.Eof(); c.Next()) r.push_back(c.FieldByName("Tabela").AsString());
  return r;
}

// A keyed table of 1 KB rows, so that a few thousand make a bulk change.
TableSchema WideSchema() {
  TableSchema s;
  s.fields = {Long("N0"), Alpha("A", 255), Alpha("B", 255), Alpha("C", 255), Alpha("D", 255)};
  s.keyFieldCount = 1;
  return s;
}

void AddWideRows(Table& t, int from, int count) {
  std::vector<uint8_t> r(t.RecordSize());
  for (int i = from; i < from + count; ++i) {
    std::fill(r.begin(), r.end(), uint8_t(0));
    EncodeLong(r.data(), i);
    for (int f = 1; f <= 4; ++f) EncodeAlphaRaw(r.data() + t.Offsets()[f], 255, std::string(200, char('a' + f)));
    t.Insert(r.data());
  }
}

// Every field of every row as text, in table order: a table against its replay.
std::vector<std::string> RowTexts(Database& db, const char* table) {
  Cursor c("rows");
  c.SetTable(db, table);
  c.Open();
  std::vector<std::string> r;
  for (c.First(); !c.Eof(); c.Next()) {
    std::string s;
    for (int i = 0; i < c.FieldCount(); ++i) s += c.Fields(i).AsString() + "|";
    r.push_back(std::move(s));
  }
  return r;
}

// The journal without its entries of one kind (each entry: length, CRC, then op and the rest).
void DropJournalEntries(const fs::path& journal, uint8_t op) {
  std::ifstream in(journal, std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::string kept;
  for (size_t pos = 0; pos + 9 <= bytes.size();) {
    uint32_t len = 0;
    std::memcpy(&len, bytes.data() + pos, 4);
    if (uint8_t(bytes[pos + 8]) != op) kept += bytes.substr(pos, 8 + len);
    pos += 8 + len;
  }
  std::ofstream(journal, std::ios::binary | std::ios::trunc) << kept;
}

}  // namespace

TEST_F(EngineTest, CompletedActionsAreReplayedAfterACrash) {
  db->CreateTable("Baza31.DB", LogSchema());
  db->CreateTable("Prof.db", ProfileSchema());
  Cursor log("log"), prof("prof");
  log.SetTable(*db, "Baza31.DB");
  prof.SetTable(*db, "Prof.db");
  log.Open();
  prof.Open();
  {
    Session::ActionScope act(*session);
    log.AppendRecord({std::string("a")});
    prof.AppendRecord({int64_t(1), int64_t(1), int64_t(0), int64_t(0), 1.0});
    prof.AppendRecord({int64_t(1), int64_t(2), int64_t(0), int64_t(0), 2.0});
  }
  {
    Session::ActionScope act(*session);
    log.AppendRecord({std::string("b")});
    prof.First();
    prof.Edit();
    prof.FieldByName("N1").SetInteger(5);  // a key change
    prof.Post();
    prof.First();
    prof.Delete();
  }
  fs::path crashed = folder.parent_path() / (folder.filename().string() + "-crash");
  {
    // Inside an action: nothing of it reaches the disk until it ends.
    Session::ActionScope act(*session);
    log.AppendRecord({std::string("c")});
    CopyFolder(folder, crashed);  // what a crash at this moment leaves
  }
  ASSERT_TRUE(fs::exists(crashed / "tables.journal"));
  Session after;
  Database& db2 = after.Open(crashed);
  EXPECT_EQ(Tags(db2), (std::vector<std::string>{"a", "b"}));
  Cursor p("p");
  p.SetTable(db2, "Prof.db");
  p.Open();
  ASSERT_EQ(p.RecordCount(), 1);
  EXPECT_EQ(p.FieldByName("N1").AsInteger(), 5);
  EXPECT_EQ(p.FieldByName("N8").AsFloat(), 1.0);
  // The replay was folded into the files: they read cleanly by themselves.
  p.Close();
  after.Close();
  EXPECT_EQ(ReadParadoxFile(crashed / "Baza31.DB").records.size(), 2u);
  EXPECT_EQ(fs::file_size(crashed / "tables.journal"), 0u);
}

// An action's commit is written before the program is told that the action ended, and flushed to
// disk after, before the action's scope returns: the picture does not wait for the disk. A flush
// that fails is told by a second call with its failure; what was written stands for the next
// process.
TEST_F(EngineTest, AnActionIsToldBeforeItsCommitIsFlushedAndAFailedFlushIsToldAfter) {
  db->CreateTable("Baza31.DB", LogSchema());
  Cursor log("log");
  log.SetTable(*db, "Baza31.DB");
  log.Open();
  files::StepProbe probe;
  struct Told {
    std::string failure;
    uint64_t flushes, journal;
  };
  std::vector<Told> told;
  session->SetActionEnded([&](const std::string& failure) {
    told.push_back({failure, probe.Count(files::Step::Flush), db->JournalSize()});
  });
  struct Case {
    const char* what;
    bool flushFails;
  };
  for (const Case c : {Case{"flushed", false}, Case{"the flush fails", true}}) {
    SCOPED_TRACE(c.what);
    told.clear();
    const uint64_t flushes = probe.Count(files::Step::Flush), journal = db->JournalSize();
    if (c.flushFails) probe.FailAt(files::Step::Flush, flushes + 1, EIO);
    {
      Session::ActionScope act(*session);
      log.AppendRecord({std::string(c.what).substr(0, 8)});
    }
    ASSERT_EQ(told.size(), c.flushFails ? 2u : 1u);
    EXPECT_EQ(told[0].failure, "");
    EXPECT_EQ(told[0].flushes, flushes) << "told before the flush";
    EXPECT_GT(told[0].journal, journal) << "told after the commit was written";
    EXPECT_EQ(probe.Count(files::Step::Flush), flushes + 1) << "flushed before the scope returned";
    if (c.flushFails) EXPECT_NE(told[1].failure.find("dziennika"), std::string::npos) << told[1].failure;
  }
  const fs::path copy = folder.parent_path() / (folder.filename().string() + "-copy");
  CopyFolder(folder, copy);
  Session after;
  EXPECT_EQ(Tags(after.Open(copy)), (std::vector<std::string>{"flushed", "the flus"}));
}

TEST_F(EngineTest, ATornJournalTailLosesOnlyTheUnfinishedAction) {
  db->CreateTable("Baza31.DB", LogSchema());
  Cursor log("log");
  log.SetTable(*db, "Baza31.DB");
  log.Open();
  for (const char* t : {"a", "b", "c"}) log.AppendRecord({std::string(t)});  // three actions
  fs::path crashed = folder.parent_path() / (folder.filename().string() + "-torn");
  CopyFolder(folder, crashed);
  auto size = fs::file_size(crashed / "tables.journal");
  for (uintmax_t cut : {uintmax_t(1), uintmax_t(7), uintmax_t(20)}) {
    fs::path f = crashed.string() + "-" + std::to_string(cut);
    CopyFolder(crashed, f);
    fs::resize_file(f / "tables.journal", size - cut);
    Session after;
    EXPECT_EQ(Tags(after.Open(f)), (std::vector<std::string>{"a", "b"})) << cut;
  }
  // Garbage in the middle stops the replay there; nothing crashes.
  {
    fs::path f = crashed.string() + "-garbled";
    CopyFolder(crashed, f);
    std::fstream j(f / "tables.journal", std::ios::in | std::ios::out | std::ios::binary);
    j.seekp(static_cast<std::streamoff>(size / 2));
    j.write("\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF", 8);
    j.close();
    Session after;
    auto tags = Tags(after.Open(f));
    EXPECT_LT(tags.size(), 3u);
  }
}

// What a crash leaves at each stage of a checkpoint opens with every change exactly once.
TEST_F(EngineTest, ACrashDuringACheckpointNeitherLosesNorRepeatsChanges) {
  db->CreateTable("Baza31.DB", LogSchema());
  db->CreateTable("Prof.db", ProfileSchema());
  Cursor log("log"), prof("prof");
  log.SetTable(*db, "Baza31.DB");
  prof.SetTable(*db, "Prof.db");
  log.Open();
  prof.Open();
  log.AppendRecord({std::string("a")});
  session->Checkpoint();
  log.AppendRecord({std::string("b")});
  log.AppendRecord({std::string("c")});
  prof.AppendRecord({int64_t(1), int64_t(1), int64_t(0), int64_t(0)});
  static fs::path base;
  base = folder;
  Database::CheckpointStageHook = [](const fs::path& f, int stage) {
    CopyFolder(f, base.string() + "-stage" + std::to_string(stage));
  };
  session->Checkpoint();
  Database::CheckpointStageHook = nullptr;
  for (int stage = 1; stage <= 3; ++stage) {
    SCOPED_TRACE(stage);
    fs::path copy = base.string() + "-stage" + std::to_string(stage);
    ASSERT_TRUE(fs::exists(copy / "tables.journal"));
    Session after;
    Database& d = after.Open(copy);
    EXPECT_EQ(Tags(d), (std::vector<std::string>{"a", "b", "c"}));
    Cursor p("p");
    p.SetTable(d, "Prof.db");
    p.Open();
    EXPECT_EQ(p.RecordCount(), 1);
    p.Close();
    after.Close();
    for (const auto& e : fs::directory_iterator(copy))
      EXPECT_FALSE(e.path().string().ends_with(".ckpt")) << e.path();
  }
}

// A row handed over whole is numbered, placed, refused and journalled as a copied one is.
TEST_F(EngineTest, RowsHandedOverWholeAreStoredAsCopiedOnes) {
  Table& t = db->CreateTable("Route.db", RouteSchema());
  const auto& off = t.Offsets();
  auto row = [&](int pz) {
    RecordPtr r(new uint8_t[t.RecordSize()]);
    std::memset(r.get(), 0, t.RecordSize());
    const int key[8] = {1, 1, 0, 0, 0, 1, pz, 0};
    for (int f = 0; f < 8; ++f) EncodeLong(r.get() + off[f], key[f]);
    return r;
  };
  EXPECT_EQ(t.Insert(row(300)), 0u);
  RecordPtr copied = row(100);
  EXPECT_EQ(t.Insert(copied.get()), 0u);
  EXPECT_EQ(DecodeLong(copied.get() + off[10]), 2);  // the caller's record is completed
  EXPECT_THROW(t.Insert(row(300)), DatabaseError);
  EXPECT_EQ(t.Insert(row(200)), 1u);  // the refused row took no number

  const fs::path crashed = folder.parent_path() / (folder.filename().string() + "-crash");
  CopyFolder(folder, crashed);
  Session after;
  Table& back = after.Open(crashed).OpenTable("Route.db");
  ASSERT_EQ(back.RowCount(), 3u);
  const int expected[3][2] = {{100, 2}, {200, 3}, {300, 1}};
  for (size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(DecodeLong(back.Row(i) + off[6]), expected[i][0]);
    EXPECT_EQ(DecodeLong(back.Row(i) + off[10]), expected[i][1]);
  }
}

// An action that loads a table in bulk journals only the start of it: the checkpoint that
// commits the action writes the table instead. A crash at any point opens with the state before
// the action or after it.
TEST_F(EngineTest, ABulkActionIsWrittenByTheCheckpointThatCommitsIt) {
  db->CreateTable("Wide.db", WideSchema());
  db->CreateTable("Baza31.DB", LogSchema());
  Table& wide = db->OpenTable("Wide.db");
  Cursor log("log");
  log.SetTable(*db, "Baza31.DB");
  log.Open();
  AddWideRows(wide, 0, 10);
  session->Checkpoint();
  static fs::path base;
  base = folder;
  Database::CheckpointStageHook = [](const fs::path& f, int stage) {
    CopyFolder(f, base.string() + "-stage" + std::to_string(stage));
  };
  {
    Session::ActionScope act(*session);
    log.AppendRecord({std::string("a")});  // another table's row in the same action
    AddWideRows(wide, 10, 6000);
    EXPECT_LT(db->JournalSize(), Database::kRewriteMinBytes + 64 * 1024);  // no more rows journalled
    CopyFolder(folder, base.string() + "-inside");  // a crash before the action ends
  }
  Database::CheckpointStageHook = nullptr;
  EXPECT_EQ(db->JournalSize(), 0u);
  EXPECT_EQ(ReadParadoxFile(folder / "Wide.db").records.size(), 6010u);
  const fs::path torn = base.string() + "-no-checkpoint";
  CopyFolder(base.string() + "-stage2", torn);
  for (const auto& e : fs::directory_iterator(torn))
    if (e.path().extension() == ".ckpt") fs::remove(e.path());
  DropJournalEntries(torn / "tables.journal", 7);

  const struct {
    const char* copy;
    size_t wideRows, logRows;
  } crashes[] = {{"-inside", 10, 0}, {"-stage1", 10, 0}, {"-stage2", 6010, 1}, {"-stage3", 6010, 1}};
  for (const auto& c : crashes) {
    SCOPED_TRACE(c.copy);
    Session after;
    Database& d = after.Open(base.string() + c.copy);
    EXPECT_EQ(d.OpenTable("Wide.db").RowCount(), c.wideRows);
    EXPECT_EQ(Tags(d).size(), c.logRows);
  }

  // A batch that rewrote a table commits only with its checkpoint: without it, the batch is
  // never replayed, not even its rows of other tables.
  {
    Session after;
    Database& d = after.Open(torn);
    EXPECT_EQ(d.OpenTable("Wide.db").RowCount(), 10u);
    EXPECT_TRUE(Tags(d).empty());
  }

  // Small actions afterwards are journalled as ever; the table file stays as it is.
  const auto written = fs::last_write_time(folder / "Wide.db");
  {
    Session::ActionScope act(*session);
    AddWideRows(wide, 7000, 3);
    log.AppendRecord({std::string("b")});
  }
  EXPECT_GT(db->JournalSize(), 3u * wide.RecordSize());
  EXPECT_EQ(fs::last_write_time(folder / "Wide.db"), written);
}

// A table file large enough to be read in place (its rows left in the block it was read into) takes
// edits, deletions and insertions, replays a journal over its rows after a crash and is written
// by a checkpoint as a copied table is; each session reads what the last one left.
TEST_F(EngineTest, ALargeTableReadInPlaceTakesChangesAndReplaysLikeAnyOther) {
  db->CreateTable("Wide.db", WideSchema());
  {
    Session::ActionScope act(*session);
    AddWideRows(db->OpenTable("Wide.db"), 0, 6000);
  }
  session->Checkpoint();
  ASSERT_GT(fs::file_size(folder / "Wide.db"), size_t{4} << 20);
  session = std::make_unique<Session>();
  db = &session->Open(folder, FolderFiles::ThisProgramOnly);
  Cursor c("wide");
  c.SetTable(*db, "Wide.db");
  c.Open();
  {
    Session::ActionScope act(*session);
    ASSERT_TRUE(c.FindKey({int64_t(100)}));
    c.Edit();
    c.FieldByName("A").SetString("zmieniony");
    c.Post();
    ASSERT_TRUE(c.FindKey({int64_t(200)}));
    c.Delete();
    AddWideRows(db->OpenTable("Wide.db"), 7000, 1);
  }
  const auto expect = [](Database& d, const char* when) {
    SCOPED_TRACE(when);
    Cursor w("check");
    w.SetTable(d, "Wide.db");
    w.Open();
    EXPECT_EQ(w.RecordCount(), 6000);
    ASSERT_TRUE(w.FindKey({int64_t(100)}));
    EXPECT_EQ(w.FieldByName("A").AsString(), "zmieniony");
    EXPECT_FALSE(w.FindKey({int64_t(200)}));
    ASSERT_TRUE(w.FindKey({int64_t(7000)}));
    ASSERT_TRUE(w.FindKey({int64_t(5999)}));
    EXPECT_EQ(w.FieldByName("D").AsString(), std::string(200, 'e'));
  };
  expect(*db, "in memory");
  CopyFolder(folder, folder.string() + "-crash");  // the journal not yet folded in
  {
    Session after;
    expect(after.Open(folder.string() + "-crash", FolderFiles::ThisProgramOnly), "replayed");
  }
  session->Checkpoint();
  c.Close();
  session.reset();
  Session again;
  expect(again.Open(folder, FolderFiles::ThisProgramOnly), "checkpointed");
}

// Other programs at a large work table's file while the program holds its rows: junk written into
// it, an older copy of it put back with cp, the file cut short or emptied. The rows the program
// holds and shows stay as they were, reading them never stops the program, and the next
// checkpoint writes the program's rows, with its new edit, over whatever the file became.
TEST_F(EngineTest, OtherProgramsAtALargeWorkTableReachNeitherItsRowsNorTheNextCheckpoint) {
  db->CreateTable("Wide.db", WideSchema());
  {
    Session::ActionScope act(*session);
    AddWideRows(db->OpenTable("Wide.db"), 0, 6000);
  }
  session->Checkpoint();
  const fs::path file = folder / "Wide.db";
  ASSERT_GT(fs::file_size(file), size_t{4} << 20);
  const std::string older = [&] {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }();
  const auto edit = [&](int64_t key, const std::string& text) {
    Cursor c("edit");
    c.SetTable(*db, "Wide.db");
    c.Open();
    Session::ActionScope act(*session);
    ASSERT_TRUE(c.FindKey({key}));
    c.Edit();
    c.FieldByName("A").SetString(text);
    c.Post();
  };
  edit(100, "zmieniony");  // the older copy lacks this edit
  session->Checkpoint();

  const size_t size = fs::file_size(file);
  const struct {
    const char* what;
    std::function<bool()> change;
  } changes[] = {
      {"junk written in place", [&] { return outside::WriteJunk(file, size / 2); }},
      {"an older copy put back with cp", [&] { return outside::CopyOver(file, older); }},
      {"cut short", [&] { return outside::CutShort(file, size / 3); }},
      {"emptied", [&] { return outside::CutShort(file, 0); }},
  };
  int round = 0;
  for (const auto& c : changes) {
    SCOPED_TRACE(c.what);
    session = std::make_unique<Session>();
    db = &session->Open(folder, FolderFiles::ThisProgramOnly);
    std::vector<std::string> rows = RowTexts(*db, "Wide.db");
    ASSERT_EQ(rows.size(), 6000u);
    ASSERT_EQ(rows[100].substr(0, 14), "100|zmieniony|");

    ASSERT_TRUE(c.change());
    std::string why;
    EXPECT_TRUE(outside::InChild([&] { return RowTexts(*db, "Wide.db") == rows; }, &why)) << why;
    EXPECT_EQ(RowTexts(*db, "Wide.db"), rows);

    const std::string text = "runda " + std::to_string(++round);
    edit(200, text);
    rows[200] = "200|" + text + rows[200].substr(rows[200].find('|', 4));
    EXPECT_EQ(RowTexts(*db, "Wide.db"), rows);
    session->Checkpoint();
    session.reset();
    Session again;
    EXPECT_EQ(RowTexts(again.Open(folder, FolderFiles::ThisProgramOnly), "Wide.db"), rows);
  }
}

// A work folder on a medium that goes away (a pulled disk, a dropped share) while the program holds
// a large table read from it: a loop device whose backing file is emptied, the table's pages
// dropped from the cache. Reading the rows never stops the program and gives what was read; a
// table not yet read, and the checkpoint of an edit, are refused with a message. Needs root,
// losetup and mkfs.ext4; skips where the sandbox offers none of them.
TEST_F(EngineTest, AMediumGoneUnderALargeTableLeavesItsRowsAndRefusesWhatNeedsTheDisk) {
  using testsupport::CommandOutput;
  const fs::path base = folder / "medium";
  const fs::path image = base / "disk.img", mount = base / "mnt";
  fs::create_directories(mount);
  struct Medium {
    fs::path image, mount;
    std::string loop;
    bool mounted = false;
    ~Medium() {
      if (mounted) CommandOutput("umount -l '" + mount.string() + "' 2>&1");
      if (!loop.empty()) CommandOutput("losetup -d " + loop + " 2>&1");
      std::error_code ec;
      fs::remove(image, ec);
    }
  } medium{image, mount, "", false};
  if (::geteuid() != 0) GTEST_SKIP() << "a loop device needs root";
  if (CommandOutput("truncate -s 64M '" + image.string() + "' && mkfs.ext4 -q -F '" + image.string() + "' 2>&1").first != 0)
    GTEST_SKIP() << "no mkfs.ext4 here";
  auto [rc, loop] = CommandOutput("losetup -f --show '" + image.string() + "' 2>/dev/null");
  while (!loop.empty() && loop.back() == '\n') loop.pop_back();
  if (rc != 0 || loop.empty()) GTEST_SKIP() << "losetup cannot make a loop device here";
  medium.loop = loop;
  if (CommandOutput("mount " + loop + " '" + mount.string() + "' 2>&1").first != 0)
    GTEST_SKIP() << "the loop device cannot be mounted here";
  medium.mounted = true;

  const fs::path work = mount / "ROBOCZY";
  std::vector<std::string> rows;
  {
    Session writer;
    Database& d = writer.Open(work, FolderFiles::ThisProgramOnly);
    d.CreateTable("Wide.db", WideSchema());
    d.CreateTable("Other.db", WideSchema());
    {
      Session::ActionScope act(writer);
      AddWideRows(d.OpenTable("Wide.db"), 0, 6000);
    }
    writer.Checkpoint();
    rows = RowTexts(d, "Wide.db");
  }
  session = std::make_unique<Session>();
  db = &session->Open(work, FolderFiles::ThisProgramOnly);
  ASSERT_EQ(db->OpenTable("Wide.db").RowCount(), 6000u);  // read, its rows not yet looked at

  // The medium goes: every read of the device fails, and nothing of the table is left cached.
  ASSERT_EQ(CommandOutput("truncate -s 0 '" + image.string() + "' && losetup -c " + loop + " 2>&1").first, 0);
  for (const auto& e : fs::directory_iterator(work)) {
    const int fd = ::open(e.path().c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::posix_fadvise(fd, 0, 0, POSIX_FADV_DONTNEED), 0);
    char byte;
    if (e.path().filename() == "Wide.db") {
      EXPECT_LT(::pread(fd, &byte, 1, 1 << 20), 0) << "the medium is still there";
    }
    ::close(fd);
  }
  std::string why;
  EXPECT_TRUE(outside::InChild([&] { return RowTexts(*db, "Wide.db") == rows; }, &why)) << why;
  EXPECT_EQ(RowTexts(*db, "Wide.db"), rows);

  // "" when refused with a message of the table engine.
  const auto refused = [](const std::function<void()>& f) -> std::string {
    try {
      f();
    } catch (const DatabaseError& e) {
      return std::string(e.what()).empty() ? "no message" : "";
    } catch (const std::exception& e) {
      return std::string("not a DatabaseError: ") + e.what();
    }
    return "not refused";
  };
  EXPECT_EQ(refused([&] { db->OpenTable("Other.db"); }), "");
  // The edit, as the journal takes it, or its checkpoint.
  EXPECT_TRUE(outside::InChild(
      [&] {
        return refused([&] {
          Cursor c("edit");
          c.SetTable(*db, "Wide.db");
          c.Open();
          if (!c.FindKey({int64_t(5)})) return;
          c.Edit();
          c.FieldByName("A").SetString("po utracie nośnika");
          c.Post();
          session->Checkpoint();
        }).empty();
      },
      &why))
      << why;
}

// Rows read in place outlive the file they were read from: a checkpoint renames a new file over it
// while they live, they are handed out whole (a restore) and put into another table, edited and
// deleted there, and handed back (an undo of the restore), each checkpoint writing what the rows
// hold. A folder anyone may write is read row by row, however large its tables.
TEST_F(EngineTest, RowsReadInPlaceOutliveTheirFileAndMoveBetweenTables) {
  db->CreateTable("Wide.db", WideSchema());
  db->CreateTable("Other.db", WideSchema());
  {
    Session::ActionScope act(*session);
    AddWideRows(db->OpenTable("Wide.db"), 0, 6000);
  }
  session->Checkpoint();
  ASSERT_GT(fs::file_size(folder / "Wide.db"), size_t{4} << 20);
  session = std::make_unique<Session>();
  {
    Session shared;
    EXPECT_EQ(shared.Open(folder).OpenTable("Wide.db").RowCount(), 6000u);
    EXPECT_FALSE(MapsFile(folder / "Wide.db"));
  }
  db = &session->Open(folder, FolderFiles::ThisProgramOnly);
  Table& wide = db->OpenTable("Wide.db");
  Table& other = db->OpenTable("Other.db");
  EXPECT_FALSE(MapsFile(folder / "Wide.db"));
  const std::vector<std::string> original = RowTexts(*db, "Wide.db");
  Cursor c("wide");
  c.SetTable(*db, "Wide.db");
  c.Open();
  ASSERT_TRUE(c.FindKey({int64_t(100)}));
  c.Edit();
  c.FieldByName("A").SetString("przed zapisem");
  c.Post();
  session->Checkpoint();  // a new Wide.db renamed over the mapped one
  std::vector<std::string> expected = original;
  expected[100] = "100|przed zapisem|" + expected[100].substr(expected[100].find('|', 4) + 1);
  EXPECT_EQ(RowTexts(*db, "Wide.db"), expected);

  // A restore: Other.db takes Wide.db's rows; Wide.db takes none.
  std::vector<RecordPtr> rows = wide.ReplaceContents({}, wide.AutoIncValue());
  other.ReplaceContents(std::move(rows), 0);
  EXPECT_EQ(RowTexts(*db, "Other.db"), expected);
  Cursor o("other");
  o.SetTable(*db, "Other.db");
  o.Open();
  {
    Session::ActionScope act(*session);
    ASSERT_TRUE(o.FindKey({int64_t(5000)}));
    o.Edit();
    o.FieldByName("D").SetString("przeniesiony");
    o.Post();
    ASSERT_TRUE(o.FindKey({int64_t(7)}));
    o.Delete();
  }
  expected[5000] = expected[5000].substr(0, expected[5000].rfind('|', expected[5000].size() - 2) + 1) + "przeniesiony|";
  expected.erase(expected.begin() + 7);
  EXPECT_EQ(RowTexts(*db, "Other.db"), expected);
  session->Checkpoint();
  EXPECT_EQ(ReadParadoxFile(folder / "Wide.db").records.size(), 0u);

  // The undo: the rows go back where they came from.
  wide.ReplaceContents(other.ReplaceContents({}, 0), 6000);
  session->Checkpoint();
  o.Close();
  c.Close();
  session.reset();
  EXPECT_FALSE(MapsFile(folder / "Wide.db"));
  Session again;
  Database& reread = again.Open(folder, FolderFiles::ThisProgramOnly);
  EXPECT_EQ(RowTexts(reread, "Wide.db"), expected);
  EXPECT_TRUE(RowTexts(reread, "Other.db").empty());
}

// Rows handed over whole (a restore of a copy of the table) replace the table with its counter;
// with no action open they reach the file at once, and the cursors start again from nothing. The
// rows replaced are handed back.
TEST_F(EngineTest, RowsReplacedWholeTakeTheirCounterAndReachTheFileAtOnce) {
  db->CreateTable("Prof.db", ProfileSchema());
  Cursor prof("prof");
  prof.SetTable(*db, "Prof.db");
  prof.Open();
  for (int k = 1; k <= 3; ++k) prof.AppendRecord({int64_t(1), int64_t(k), int64_t(0), int64_t(0), double(k)});
  prof.Last();
  Table& t = *prof.GetTable();
  // The replaced rows come back to the caller.
  const std::vector<uint8_t> kept(t.Row(2), t.Row(2) + t.RecordSize());
  std::vector<RecordPtr> rows;
  for (size_t i = 0; i < 2; ++i) {
    rows.emplace_back(new uint8_t[t.RecordSize()]);
    std::memcpy(rows.back().get(), t.Row(i), t.RecordSize());
  }
  const std::vector<RecordPtr> replaced = t.ReplaceContents(std::move(rows), 41);
  ASSERT_EQ(replaced.size(), 3u);
  EXPECT_EQ(std::memcmp(replaced[2].get(), kept.data(), kept.size()), 0);
  EXPECT_TRUE(prof.Eof());
  EXPECT_EQ(prof.RecordCount(), 2);
  EXPECT_EQ(t.AutoIncValue(), 41);
  EXPECT_FALSE(t.Dirty());
  EXPECT_EQ(db->JournalSize(), 0u);
  const ParadoxData stored = ReadParadoxFile(folder / "Prof.db");
  EXPECT_EQ(stored.records.size(), 2u);
  EXPECT_EQ(stored.info.autoIncValue, 41);
}

TEST_F(EngineTest, MakingOneEditDurableCostsTheSameInAnyTableSize) {
  // The journal grows by about one row per edit, whatever the size of the table.
  db->CreateTable("Route.db", RouteSchema());
  Cursor c("Trasa");
  c.SetTable(*db, "Route.db");
  c.Open();
  {
    Session::ActionScope act(*session);
    for (int i = 0; i < 20000; ++i) AddRoute(c, {1, 1, 0, 0, 0, 1, i, 0}, i / 100.0, "PZ");
  }
  session->Checkpoint();
  auto fileBefore = fs::last_write_time(folder / "Route.db");
  uint64_t before = db->JournalSize();
  c.FindKey({int64_t(1), int64_t(1), int64_t(0), int64_t(0), int64_t(0), int64_t(1), int64_t(12345)});
  c.Edit();
  c.FieldByName("N12").SetFloat(3.5);
  c.Post();
  uint64_t grew = db->JournalSize() - before;
  EXPECT_GT(grew, 0u);
  EXPECT_LT(grew, 3u * db->OpenTable("Route.db").RecordSize() + 200);
  EXPECT_EQ(fs::last_write_time(folder / "Route.db"), fileBefore);  // the table file is not rewritten
}

// A row posted again in the same action overwrites its entry: the journal holds each changed row
// once per action, with its last values, and a replay gives the tables as they were posted, also
// when rows change their keys, come and go between the updates (in a keyed table and an unkeyed).
TEST_F(EngineTest, ARowPostedAgainInOneActionIsJournalledOnceAndReplaysAsPosted) {
  db->CreateTable("Route.db", RouteSchema());
  db->CreateTable("Baza31.DB", LogSchema());
  Cursor c("Trasa"), log("log");
  c.SetTable(*db, "Route.db");
  log.SetTable(*db, "Baza31.DB");
  c.Open();
  log.Open();
  const auto key = [](int pz) {
    return std::vector<Value>{int64_t(1), int64_t(1), int64_t(0), int64_t(0), int64_t(0), int64_t(1), int64_t(pz), int64_t(0)};
  };
  {
    Session::ActionScope act(*session);
    for (int i = 0; i < 40; ++i) AddRoute(c, {1, 1, 0, 0, 0, 1, i * 100, 0}, i, "PZ", "P" + std::to_string(i));
    for (int i = 0; i < 8; ++i) log.AppendRecord({"t" + std::to_string(i), int64_t(i), 0.0, std::string("x")});
  }
  session->Checkpoint();

  const uint64_t before = db->JournalSize();
  {
    Session::ActionScope act(*session);
    ASSERT_TRUE(c.FindKey(key(1000)));
    for (int k = 1; k <= 50; ++k) {
      c.Edit();
      c.FieldByName("N12").SetFloat(k);
      c.Post();
    }
  }
  EXPECT_LT(db->JournalSize() - before, 2u * db->OpenTable("Route.db").RecordSize() + 100);

  fs::path crashed = folder.parent_path() / (folder.filename().string() + "-crash");
  std::mt19937 rng(13);
  auto pick = [&](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
  for (int action = 1; action <= 40; ++action) {
    {
      Session::ActionScope act(*session);
      for (int op = 0; op < 25; ++op) {
        const int kind = pick(12);
        c.First();
        c.MoveBy(pick(c.RecordCount()));
        try {
          if (kind < 5) {
            c.Edit();
            c.FieldByName("N12").SetFloat(pick(1000));
            c.FieldByName("N11").SetString("u" + std::to_string(pick(100)));
            c.Post();
          } else if (kind < 7) {  // a key change, onto a free key or refused
            c.Edit();
            c.FieldByName("N6").SetInteger(pick(60) * 100);
            c.Post();
          } else if (kind == 7) {
            AddRoute(c, {1, 1, 0, 0, 0, 1, pick(60) * 100, 0}, pick(100), "PZ", "n");
          } else if (kind == 8 && c.RecordCount() > 10) {
            c.Delete();
          } else if (kind == 9) {
            log.First();
            log.MoveBy(pick(log.RecordCount()));
            log.Edit();
            log.FieldByName("N8").SetFloat(pick(1000));
            log.Post();
          } else if (kind == 10) {
            log.AppendRecord({std::string("a"), int64_t(pick(9)), 1.0, std::string("y")});
          } else if (log.RecordCount() > 4) {
            log.First();
            log.MoveBy(pick(log.RecordCount()));
            log.Delete();
          }
        } catch (const DatabaseError& e) {
          ASSERT_EQ(e.Kind(), DbErrorKind::KeyViolation);
          c.Cancel();
        }
      }
    }
    if (action % 10 != 0) continue;
    SCOPED_TRACE(action);
    CopyFolder(folder, crashed);  // what a crash now leaves: the files of the last checkpoint and the journal
    Session after;
    Database& replayed = after.Open(crashed);
    EXPECT_EQ(RowTexts(replayed, "Route.db"), RowTexts(*db, "Route.db"));
    EXPECT_EQ(RowTexts(replayed, "Baza31.DB"), RowTexts(*db, "Baza31.DB"));
  }
}

// An update journals the bytes it changed, not its row; a later post of the row in the same action
// that changes only those bytes takes them over in its entry, one that changes others adds its own.
// A replay lays each entry's bytes over the row as the replay has it by then.
TEST_F(EngineTest, AnUpdateJournalsOnlyTheBytesItChangedAndReplaysOverTheRow) {
  Table& wide = db->CreateTable("Wide.db", WideSchema());
  db->CreateTable("Baza31.DB", LogSchema());
  Cursor c("wide"), log("log");
  c.SetTable(*db, "Wide.db");
  log.SetTable(*db, "Baza31.DB");
  c.Open();
  log.Open();
  {
    Session::ActionScope act(*session);
    AddWideRows(wide, 0, 10);
    for (int i = 0; i < 4; ++i) log.AppendRecord({"t" + std::to_string(i), int64_t(i), 0.0, std::string("x")});
  }
  session->Checkpoint();

  struct Post {
    int row;  // the key (N0), or the record number in the unkeyed log
    const char* field;
    Value value;
  };
  struct Case {
    const char* what;
    Cursor* on;
    std::vector<Post> posts;
  };
  const std::vector<Case> cases = {
      {"one field", &c, {{3, "A", std::string("y")}}},
      {"the same bytes twice", &c, {{6, "A", std::string("x")}, {6, "A", std::string("y")}}},
      {"other bytes after", &c,
       {{4, "B", std::string("b1")}, {4, "D", std::string("d1")}, {4, "B", std::string("b2")}}},
      {"a key change between edits", &c,
       {{5, "C", std::string("c")}, {5, "C", std::string("d")}, {5, "N0", int64_t(50)}, {50, "C", std::string("cc")}}},
      {"a key change back", &c, {{50, "N0", int64_t(5)}, {5, "D", std::string("")}}},
      {"an unkeyed row", &log, {{2, "N8", 7.5}, {2, "N9", std::string("z")}, {2, "N8", 8.5}}},
  };
  std::vector<uint64_t> grew;
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    const uint64_t before = db->JournalSize();
    {
      Session::ActionScope act(*session);
      for (const Post& post : k.posts) {
        Cursor& on = *k.on;
        if (on.GetTable()->Keyed()) {
          ASSERT_TRUE(c.FindKey({int64_t(post.row)}));
        } else {
          log.First();
          log.MoveBy(post.row);
        }
        on.Edit();
        on.FieldByName(post.field).SetValue(post.value);
        on.Post();
      }
    }
    grew.push_back(db->JournalSize() - before);
  }
  // A short text over a long one changes the long one's bytes: 200 of the row's 1,024 here.
  EXPECT_LT(grew[0], wide.RecordSize() / 3);
  EXPECT_EQ(grew[1], grew[0]);  // the second post's bytes went into the first one's entry
  for (uint64_t g : grew) EXPECT_LT(g, wide.RecordSize());

  fs::path crashed = folder.parent_path() / (folder.filename().string() + "-crash");
  CopyFolder(folder, crashed);
  Session after;
  Database& replayed = after.Open(crashed);
  EXPECT_EQ(RowTexts(replayed, "Wide.db"), RowTexts(*db, "Wide.db"));
  EXPECT_EQ(RowTexts(replayed, "Baza31.DB"), RowTexts(*db, "Baza31.DB"));
}

// Two changed bytes of a row go into the journal as one run while fewer bytes than a run's header
// (8) stand between them, else as two: an entry grows by the bytes between them up to that
// distance and by a second header past it, wherever the bytes lie against the row's eight-byte
// words. The journal replays every case to the rows as posted.
TEST_F(EngineTest, ChangedBytesCloserThanARunHeaderShareOneRun) {
  Table& wide = db->CreateTable("Wide.db", WideSchema());
  Cursor c("wide");
  c.SetTable(*db, "Wide.db");
  c.Open();
  constexpr int kFirst = 1, kLast = 20;
  {
    Session::ActionScope act(*session);
    AddWideRows(wide, 0, 8 * (kLast - kFirst + 1));
  }
  session->Checkpoint();
  int key = 0;
  for (int align = 0; align < 8; ++align) {
    std::vector<uint64_t> grew;
    for (int distance = kFirst; distance <= kLast; ++distance) {
      SCOPED_TRACE("offset " + std::to_string(100 + align) + ", distance " + std::to_string(distance));
      std::string text(200, 'b');  // field A as AddWideRows wrote it
      text[static_cast<size_t>(100 + align)] = 'X';
      text[static_cast<size_t>(100 + align + distance)] = 'Y';
      const uint64_t before = db->JournalSize();
      {
        Session::ActionScope act(*session);
        ASSERT_TRUE(c.FindKey({int64_t(key++)}));
        c.Edit();
        c.FieldByName("A").SetString(text);
        c.Post();
      }
      grew.push_back(db->JournalSize() - before);
    }
    for (int distance = kFirst; distance <= kLast; ++distance) {
      const uint64_t extra = distance <= 8 ? uint64_t(distance - 1) : 8;  // the bytes between, or a header
      EXPECT_EQ(grew[static_cast<size_t>(distance - kFirst)], grew[0] + extra)
          << "offset " << 100 + align << ", distance " << distance;
    }
  }
  fs::path crashed = folder.parent_path() / (folder.filename().string() + "-runs");
  CopyFolder(folder, crashed);
  Session after;
  Database& replayed = after.Open(crashed);
  EXPECT_EQ(RowTexts(replayed, "Wide.db"), RowTexts(*db, "Wide.db"));
}

// A child process posts edits and reports each completed action; it is killed at a random moment.
// Every reported action must be there after reopening, and the tables must read cleanly.
TEST(EngineCrash, KilledWriterLosesNoCompletedAction) {
  const std::string tool = std::string(HELPER_BIN_DIR) + "/edit_poster";
  ASSERT_TRUE(fs::exists(tool)) << tool;
  std::mt19937 rng(12345);
  for (int trial = 0; trial < 25; ++trial) {
    fs::path dir = FreshFolder("crash-" + std::to_string(trial));
    int pipefd[2];
    ASSERT_EQ(pipe(pipefd), 0);
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      dup2(pipefd[1], 1);
      close(pipefd[0]);
      execl(tool.c_str(), tool.c_str(), dir.c_str(), nullptr);
      _exit(127);
    }
    close(pipefd[1]);
    FILE* in = fdopen(pipefd[0], "r");
    int killAfter = 5 + static_cast<int>(rng() % 400);  // actions reported before the kill
    int lastDone = -1;
    char line[64];
    while (fgets(line, sizeof line, in)) {
      lastDone = std::atoi(line);
      if (lastDone >= killAfter) break;
    }
    kill(pid, SIGKILL);
    int status = 0;
    waitpid(pid, &status, 0);
    fclose(in);
    ASSERT_GE(lastDone, 0) << "the writer reported nothing";

    Session s;
    Database& d = s.Open(dir);
    Cursor c("check");
    c.SetTable(d, "Route.db");
    c.Open();
    std::set<int> present;
    for (c.First(); !c.Eof(); c.Next()) {
      int n = c.FieldByName("N6").AsInteger();
      present.insert(n);
      // Every row was written by one action together with its value; the pair must agree.
      EXPECT_EQ(c.FieldByName("N12").AsFloat(), n * 2.0) << "trial " << trial;
    }
    for (int i = 0; i <= lastDone; ++i) ASSERT_TRUE(present.count(i)) << "action " << i << " lost, trial " << trial;
    c.Close();
    s.Close();
    EXPECT_NO_THROW(ReadParadoxFile(dir / "Route.db"));
  }
}

}  // namespace tables_test

namespace tables_test {

// A table of derived rows (rebuilt before every use) changes in memory and reaches the disk with a
// checkpoint, but writes nothing into the journal: after a crash the other tables' actions replay
// and the derived table holds what the last checkpoint wrote.
TEST_F(EngineTest, ADerivedTableIsNotJournalledAndACrashLeavesItsLastCheckpoint) {
  db->CreateTable("Baza31.DB", LogSchema());
  db->CreateTable("Derived.DB", LogSchema());
  session->SetDerivedTable("derived.db");  // names compare without case
  Cursor log("log"), derived("derived");
  log.SetTable(*db, "Baza31.DB");
  derived.SetTable(*db, "Derived.DB");
  log.Open();
  derived.Open();
  {
    Session::ActionScope act(*session);
    derived.AppendRecord({std::string("saved")});
  }
  session->Checkpoint();
  const uint64_t journal = db->JournalSize();
  {
    Session::ActionScope act(*session);
    derived.EmptyTable();
    for (const char* tag : {"x", "y", "z"}) derived.AppendRecord({std::string(tag)});
    derived.First();
    derived.Edit();
    derived.FieldByName("Tabela").SetString("w");
    derived.Post();
  }
  EXPECT_EQ(db->JournalSize(), journal);  // nothing of it journalled, and no checkpoint either
  EXPECT_EQ(Tags(*db, "Derived.DB"), (std::vector<std::string>{"w", "y", "z"}));
  {
    Session::ActionScope act(*session);
    log.AppendRecord({std::string("a")});
  }
  EXPECT_GT(db->JournalSize(), journal);
  fs::path crashed = folder.parent_path() / (folder.filename().string() + "-crash");
  CopyFolder(folder, crashed);
  {
    Session after;
    Database& db2 = after.Open(crashed);
    EXPECT_EQ(Tags(db2), std::vector<std::string>{"a"});
    EXPECT_EQ(Tags(db2, "Derived.DB"), std::vector<std::string>{"saved"});
  }
  // A checkpoint writes the derived rows as they stand.
  session->Checkpoint();
  EXPECT_EQ(ReadParadoxFile(folder / "Derived.DB").records.size(), 3u);
}

}  // namespace tables_test
