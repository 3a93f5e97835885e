// The replay of a journal left by a crash, from damaged bytes: a torn tail, an unfinished action,
// entries whose checksum holds but whose contents do not fit their table, names that would lead
// out of the folder. Nothing of an action is used unless all of it is, nothing is written outside
// the folder, and the folder's recovery notes say what was left out.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "EngineFixture.h"
#include "platform/files/FileServices.h"
#include "platform/tables/JournalFormat.h"

namespace tables_test {

namespace {

// One entry of a journal: its payload (op, name, the rest) and its place in the file.
struct RawEntry {
  std::string payload;
  uint8_t Op() const { return static_cast<uint8_t>(payload[0]); }
  std::string Table() const {
    uint32_t n = 0;
    std::memcpy(&n, payload.data() + 1, 4);
    return payload.substr(5, n);
  }
};

std::string ReadBytes(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::vector<RawEntry> ReadEntries(const fs::path& journal) {
  const std::string bytes = ReadBytes(journal);
  std::vector<RawEntry> out;
  for (size_t pos = 0; pos + 8 <= bytes.size();) {
    uint32_t len = 0;
    std::memcpy(&len, bytes.data() + pos, 4);
    out.push_back({bytes.substr(pos + 8, len)});
    pos += 8 + len;
  }
  return out;
}

// The entries written back, each with a checksum that holds.
void WriteEntries(const fs::path& journal, const std::vector<RawEntry>& entries) {
  std::string bytes;
  for (const RawEntry& e : entries) {
    uint8_t head[8];
    PutLE32(head, static_cast<uint32_t>(e.payload.size()));
    PutLE32(head + 4, JournalCrc32(reinterpret_cast<const uint8_t*>(e.payload.data()), e.payload.size()));
    bytes.append(reinterpret_cast<const char*>(head), 8);
    bytes += e.payload;
  }
  std::ofstream(journal, std::ios::binary | std::ios::trunc) << bytes;
}

RawEntry Named(uint8_t op, const std::string& table, const std::string& rest = {}) {
  std::string p(1, static_cast<char>(op));
  uint8_t n[4];
  PutLE32(n, static_cast<uint32_t>(table.size()));
  p.append(reinterpret_cast<const char*>(n), 4);
  return {p + table + rest};
}

std::string U32(uint32_t v) {
  uint8_t b[4];
  PutLE32(b, v);
  return std::string(reinterpret_cast<const char*>(b), 4);
}

std::vector<std::string> Texts(Database& db) {
  Cursor c("reader");
  c.SetTable(db, "Baza31.DB");
  c.Open();
  std::vector<std::string> r;
  for (c.First(); !c.Eof(); c.Next()) r.push_back(c.FieldByName("Tabela").AsString());
  return r;
}

bool Mentions(const std::vector<std::string>& notes, const std::string& part) {
  for (const std::string& n : notes)
    if (n.find(part) != std::string::npos) return true;
  return false;
}

std::string Joined(const std::vector<std::string>& notes) {
  std::string out;
  for (const std::string& n : notes) out += n + "\n";
  return out;
}

class JournalReplayTest : public EngineTest {
 protected:
  // Four actions on the log table: "a"; "b" and "c" together; "b" changed to "B"; "d" and "c"
  // deleted. The copy holds the files of an empty table and the journal of all four.
  void SetUp() override {
    EngineTest::SetUp();
    db->CreateTable("Baza31.DB", LogSchema());
    Cursor log("log");
    log.SetTable(*db, "Baza31.DB");
    log.Open();
    log.AppendRecord({std::string("a")});
    {
      Session::ActionScope act(*session);
      log.AppendRecord({std::string("b")});
      log.AppendRecord({std::string("c")});
    }
    log.First();
    log.Next();
    log.Edit();
    log.FieldByName("Tabela").SetString("B");
    log.Post();
    {
      Session::ActionScope act(*session);
      log.AppendRecord({std::string("d")});
      log.Last();
      log.Prior();
      log.Delete();
    }
    crashed = folder.parent_path() / (folder.filename().string() + "-crashed");
    CopyFolder(folder, crashed);
    entries = ReadEntries(crashed / kJournalName);
  }

  // Opens the copy after `change` was made to its journal; the rows and the notes.
  std::vector<std::string> Replay(const std::function<void(std::vector<RawEntry>&)>& change,
                                  std::vector<std::string>& notes, const std::string& name) {
    const fs::path f = crashed.string() + "-" + name;
    CopyFolder(crashed, f);
    std::vector<RawEntry> e = entries;
    change(e);
    WriteEntries(f / kJournalName, e);
    Session after;
    Database& d = after.Open(f);
    notes = after.TakeRecoveryNotes();
    std::vector<std::string> rows = Texts(d);
    EXPECT_TRUE(after.TakeRecoveryNotes().empty()) << "taken once";
    after.Close();
    // Opened again: the same rows, nothing more to say.
    Session again;
    Database& d2 = again.Open(f);
    EXPECT_TRUE(again.TakeRecoveryNotes().empty());
    EXPECT_EQ(Texts(d2), rows);
    EXPECT_EQ(d2.JournalSize(), 0u);
    return rows;
  }
  // The index of the n-th commit mark (from 1).
  size_t Commit(int n) const {
    for (size_t i = 0; i < entries.size(); ++i)
      if (entries[i].Op() == kCommit && --n == 0) return i;
    ADD_FAILURE() << "no such commit";
    return 0;
  }

  fs::path crashed;
  std::vector<RawEntry> entries;
};

const std::vector<std::string> kAll{"a", "B", "d"};

TEST_F(JournalReplayTest, AWholeJournalIsReplayedWithoutANote) {
  std::vector<std::string> notes;
  EXPECT_EQ(Replay([](auto&) {}, notes, "whole"), kAll);
  EXPECT_TRUE(notes.empty()) << Joined(notes);
}

// Bytes cut off or damaged: the actions before them are replayed, the rest is said to be left out,
// with where the bad bytes start.
TEST_F(JournalReplayTest, ATornOrDamagedTailIsToldWithItsPlace) {
  const fs::path f = crashed.string() + "-torn";
  const uintmax_t size = fs::file_size(crashed / kJournalName);
  struct Case {
    const char* name;
    std::function<void(const fs::path&)> damage;
    std::vector<std::string> rows;
    const char* note;
    size_t notes;
  } cases[] = {
      // The last action's entries are whole, its commit mark is not.
      {"the last 3 bytes cut", [&](const fs::path& j) { fs::resize_file(j, size - 3); }, {"a", "B", "c"},
       "10 bajtów niepełnego lub uszkodzonego zapisu", 2},
      {"a byte of the second action flipped",
       [&](const fs::path& j) {
         std::fstream io(j, std::ios::in | std::ios::out | std::ios::binary);
         io.seekp(static_cast<std::streamoff>(8 + entries[0].payload.size() + 8 + entries[1].payload.size() + 12));
         io.put('\x7f');
       },
       {"a"}, "od pozycji", 1},
      {"a length beyond the end", [&](const fs::path& j) {
         std::fstream io(j, std::ios::in | std::ios::out | std::ios::binary);
         io.write("\xff\xff\xff\x7f", 4);
       },
       {}, "od pozycji 0 dziennika", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CopyFolder(crashed, f);
    c.damage(f / kJournalName);
    Session after;
    Database& d = after.Open(f);
    const std::vector<std::string> notes = after.TakeRecoveryNotes();
    EXPECT_EQ(Texts(d), c.rows);
    ASSERT_EQ(notes.size(), c.notes) << Joined(notes);
    EXPECT_TRUE(Mentions(notes, c.note)) << Joined(notes);
    EXPECT_TRUE(Mentions(notes, f.string())) << "the folder is named: " << Joined(notes);
  }
}

// Whole entries after the last commit mark are the action the crash interrupted: left out and
// named by its tables.
TEST_F(JournalReplayTest, AnUnfinishedActionIsToldWithItsTables) {
  std::vector<std::string> notes;
  const auto rows = Replay([&](std::vector<RawEntry>& e) { e.pop_back(); }, notes, "unfinished");
  EXPECT_EQ(rows, (std::vector<std::string>{"a", "B", "c"}));
  ASSERT_EQ(notes.size(), 1u) << Joined(notes);
  EXPECT_TRUE(Mentions(notes, "niedokończoną operację sprzed awarii (2 zmiany w tabelach baza31.db)")) << Joined(notes);
}

// An entry whose checksum holds but which does not fit its table: its whole action is left out,
// even the entries of it that fit, and so is every action after it.
TEST_F(JournalReplayTest, AnActionThatDoesNotFitItsTableIsLeftOutWhole) {
  struct Case {
    const char* name;
    std::function<void(std::vector<RawEntry>&)> change;
    const char* note;
  } cases[] = {
      {"a record one byte short",
       [&](std::vector<RawEntry>& e) {
         RawEntry& c = e[Commit(1) + 2];  // "c", the second insert of the second action
         ASSERT_EQ(c.Op(), kInsert);
         c.payload.pop_back();
       },
       "nie pasuje do jej układu"},
      {"a record size that is not the table's",
       [&](std::vector<RawEntry>& e) {
         RawEntry& c = e[Commit(1) + 2];
         const size_t at = 5 + c.Table().size() + 4;
         uint32_t size = 0;
         std::memcpy(&size, c.payload.data() + at, 4);
         c.payload.replace(at, 4, U32(size - 1));
         c.payload.pop_back();
       },
       "nie pasuje do jej układu"},
      {"a name that leads out of the folder",
       [&](std::vector<RawEntry>& e) {
         RawEntry& c = e[Commit(1) + 2];
         c = Named(kInsert, "../" + crashed.filename().string() + "/baza31.db", c.payload.substr(5 + c.Table().size()));
       },
       "niedozwolona nazwa tabeli"},
      {"the journal named as a table",
       [&](std::vector<RawEntry>& e) {
         RawEntry& c = e[Commit(1) + 2];
         c = Named(kInsert, "tables.journal", c.payload.substr(5 + c.Table().size()));
       },
       "niedozwolona nazwa tabeli"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::string> notes;
    const auto rows = Replay(c.change, notes, "unfit");
    EXPECT_EQ(rows, std::vector<std::string>{"a"}) << "not \"b\" without \"c\", nor the later actions";
    ASSERT_EQ(notes.size(), 1u) << Joined(notes);
    EXPECT_TRUE(Mentions(notes, "pominięto 3 zapisane operacje od operacji nr 2")) << Joined(notes);
    EXPECT_TRUE(Mentions(notes, c.note)) << Joined(notes);
  }
}

// A patch is laid over its row whole or not at all: one whose runs reach past the record leaves the
// row as it was, and its action out.
TEST_F(JournalReplayTest, APatchWithARunPastTheRecordChangesNothing) {
  std::vector<std::string> notes;
  const auto rows = Replay(
      [&](std::vector<RawEntry>& e) {
        RawEntry& p = e[Commit(2) + 1];
        ASSERT_EQ(p.Op(), kPatch);
        // index, key size 0, record size, run count: the last run's length past the record.
        const size_t runs = 5 + p.Table().size() + 16;
        uint32_t offset = 0;
        std::memcpy(&offset, p.payload.data() + runs, 4);
        p.payload.replace(runs + 4, 4, U32(0x10000));
      },
      notes, "patch");
  EXPECT_EQ(rows, (std::vector<std::string>{"a", "b", "c"}));
  EXPECT_TRUE(Mentions(notes, "pominięto 2 zapisane operacje od operacji nr 3")) << Joined(notes);
}

// A change of a row the table does not hold is left out and counted.
TEST_F(JournalReplayTest, AChangeOfAMissingRowIsCounted) {
  std::vector<std::string> notes;
  const auto rows = Replay(
      [&](std::vector<RawEntry>& e) {
        RawEntry& p = e[Commit(2) + 1];
        ASSERT_EQ(p.Op(), kPatch);
        p.payload.replace(5 + p.Table().size(), 4, U32(77));  // the row number
      },
      notes, "missing");
  EXPECT_EQ(rows, (std::vector<std::string>{"a", "b", "d"}));
  ASSERT_EQ(notes.size(), 1u) << Joined(notes);
  EXPECT_TRUE(Mentions(notes, "pominięto 1 zmianę wiersza, których nie ma w tabeli baza31.db")) << Joined(notes);
}

// A committed checkpoint naming files outside the folder renames nothing there; actions after a
// checkpoint (never written so) are told.
TEST_F(JournalReplayTest, ACheckpointRenamesOnlyFilesOfTheFolder) {
  const fs::path outside = crashed.parent_path() / "outside.db";
  std::ofstream(outside) << "keep";
  std::ofstream(crashed.parent_path() / "outside.db.ckpt") << "stray";
  std::vector<std::string> notes;
  const auto rows = Replay(
      [&](std::vector<RawEntry>& e) {
        const std::string name = "../outside.db";
        e.insert(e.begin() + static_cast<std::ptrdiff_t>(Commit(1)),
                 Named(kCheckpoint, "", U32(1) + U32(static_cast<uint32_t>(name.size())) + name));
      },
      notes, "checkpoint");
  EXPECT_EQ(ReadBytes(outside), "keep");
  EXPECT_EQ(ReadBytes(crashed.parent_path() / "outside.db.ckpt"), "stray");
  fs::remove(outside);
  fs::remove(crashed.parent_path() / "outside.db.ckpt");
  EXPECT_EQ(rows, std::vector<std::string>{}) << "the checkpoint's files hold the rows (none here)";
  EXPECT_TRUE(Mentions(notes, "pominięto 3 operacje zapisane po punkcie kontrolnym")) << Joined(notes);
}

// The session gathers the notes of every folder it opened, in that order, once.
TEST_F(JournalReplayTest, TheSessionGathersTheNotesOfItsFolders) {
  const fs::path a = crashed.string() + "-one", b = crashed.string() + "-two";
  // Each journal without its last commit mark: one note per folder.
  for (const fs::path& f : {a, b}) {
    CopyFolder(crashed, f);
    std::vector<RawEntry> e = entries;
    e.pop_back();
    WriteEntries(f / kJournalName, e);
  }
  Session s;
  s.Open(b);
  s.Open(a);
  const std::vector<std::string> notes = s.TakeRecoveryNotes();
  ASSERT_EQ(notes.size(), 2u) << Joined(notes);
  EXPECT_NE(notes[0].find(b.string()), std::string::npos);
  EXPECT_NE(notes[1].find(a.string()), std::string::npos);
  EXPECT_TRUE(s.TakeRecoveryNotes().empty());
}

}  // namespace
namespace {

// The rows of a table of a folder as a cursor shows them.
std::vector<std::string> TextsOf(Database& db, const char* table) {
  Cursor c("reader");
  c.SetTable(db, table);
  c.Open();
  std::vector<std::string> r;
  for (c.First(); !c.Eof(); c.Next()) r.push_back(c.FieldByName("Tabela").AsString());
  return r;
}

// A table whose file cannot be read at the replay (a power cut left it empty or cut short, or it
// is gone) ends nothing: every other table's committed changes are replayed, also those of the
// actions that changed both, and the journal stays whole as the only record of that table's
// changes until its file can be read again; then they are replayed too, the others' once only.
TEST_F(EngineTest, AnUnreadableTableLeavesTheOthersReplayedAndTheJournalKept) {
  db->CreateTable("Trasa.db", LogSchema());
  db->CreateTable("Baza31.DB", LogSchema());
  const std::string goodCopy = ReadBytes(db->PathOf("Baza31.DB"));
  Cursor route("route"), copy("copy");
  route.SetTable(*db, "Trasa.db");
  copy.SetTable(*db, "Baza31.DB");
  route.Open();
  copy.Open();
  route.AppendRecord({std::string("a")});
  copy.AppendRecord({std::string("x")});
  {
    Session::ActionScope act(*session);
    route.AppendRecord({std::string("b")});
    copy.AppendRecord({std::string("y")});
  }
  route.AppendRecord({std::string("c")});
  const fs::path crashed = folder.string() + "-cut";
  CopyFolder(folder, crashed);
  const std::string journal = ReadBytes(crashed / kJournalName);
  ASSERT_FALSE(journal.empty());

  struct Case {
    const char* name;
    std::function<void(const fs::path&)> damage;
    const char* why;
  } cases[] = {
      {"empty", [](const fs::path& f) { fs::resize_file(f, 0); }, "jest nieczytelna"},
      {"cut short", [](const fs::path& f) { fs::resize_file(f, fs::file_size(f) / 2); }, "jest nieczytelna"},
      {"gone", [](const fs::path& f) { fs::remove(f); }, "brak tabeli"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path f = crashed.string() + "-" + c.name;
    CopyFolder(crashed, f);
    c.damage(f / "Baza31.DB");
    {
      Session after;
      Database& d = after.Open(f);
      const std::vector<std::string> notes = after.TakeRecoveryNotes();
      EXPECT_EQ(TextsOf(d, "Trasa.db"), (std::vector<std::string>{"a", "b", "c"}));
      EXPECT_TRUE(d.JournalKept());
      EXPECT_TRUE(Mentions(notes, "pominięto zmiany tabeli baza31.db z 2 zapisanych operacji")) << Joined(notes);
      EXPECT_TRUE(Mentions(notes, c.why)) << Joined(notes);
      EXPECT_TRUE(Mentions(notes, "dziennik zmian zachowano")) << Joined(notes);
      // The program goes on and closes: nothing it writes takes the journal's place.
      Cursor more("more");
      more.SetTable(d, "Trasa.db");
      more.Open();
      more.AppendRecord({std::string("d")});
      more.Close();
      after.Checkpoint();
      EXPECT_EQ(ReadBytes(f / kJournalName).substr(0, journal.size()), journal);
      after.Close();
    }
    EXPECT_EQ(ReadBytes(f / kJournalName).substr(0, journal.size()), journal) << "the journal is whole after the close";
    // Its file back, the table gets its changes; the others keep theirs once.
    files::AtomicWriteFile(f / "Baza31.DB", goodCopy);
    {
      Session again;
      Database& d = again.Open(f);
      EXPECT_TRUE(again.TakeRecoveryNotes().empty());
      EXPECT_FALSE(d.JournalKept());
      EXPECT_EQ(TextsOf(d, "Baza31.DB"), (std::vector<std::string>{"x", "y"}));
      EXPECT_EQ(TextsOf(d, "Trasa.db"), (std::vector<std::string>{"a", "b", "c", "d"}));
    }
    EXPECT_EQ(fs::file_size(f / kJournalName), 0u) << "emptied once every table it covers was read";
  }
}

// A table file the session's rebuilder writes anew is read and replayed onto; the note says how.
TEST_F(EngineTest, ADamagedTableIsRebuiltBeforeTheReplay) {
  db->CreateTable("Baza31.DB", LogSchema());
  Cursor copy("copy");
  copy.SetTable(*db, "Baza31.DB");
  copy.Open();
  {
    Session::ActionScope act(*session);
    db->EmptyTable("Baza31.DB");
    copy.AppendRecord({std::string("nagłówek")});
  }
  const fs::path crashed = folder.string() + "-cut";
  CopyFolder(folder, crashed);
  fs::resize_file(crashed / "Baza31.DB", 0);
  Session after;
  std::vector<fs::path> asked;
  after.SetTableRebuilder([&](const fs::path& file) -> std::optional<std::string> {
    asked.push_back(file);
    WriteParadoxFile(file, LogSchema(), {}, {});
    return "z wzorca";
  });
  Database& d = after.Open(crashed);
  const std::vector<std::string> notes = after.TakeRecoveryNotes();
  EXPECT_EQ(asked, std::vector<fs::path>{d.PathOf("Baza31.DB")});
  EXPECT_EQ(TextsOf(d, "Baza31.DB"), std::vector<std::string>{"nagłówek"});
  EXPECT_FALSE(d.JournalKept());
  EXPECT_TRUE(Mentions(notes, "odbudowano go z wzorca")) << Joined(notes);
}

}  // namespace

}  // namespace tables_test
