// The replay of a table folder's journal, which runs whenever a folder is opened after a crash,
// from whatever bytes the crash left. A folder of two tables (keyed and unkeyed) with a journal of
// seven actions is made once; each input then gives the journal the folder is opened with.
//
// The first byte chooses how:
//   0  the real journal, cut and damaged: the rest of the input is the length it is cut to (u32)
//      and then (offset u32, xor byte) pairs. The tables must come out exactly as the actions
//      before the first damaged byte left them (never a part of an action, never a row of one
//      after the damage), with a note for the user whenever bytes after them were left out;
//   1  the rest of the input is the journal, each entry's checksum made good (so that the bytes
//      reach the reading of the entries themselves);
//   2  the rest of the input is the journal as it is.
// In every case nothing crashes, nothing is written outside the folder, and the folder opened a
// second time holds the same rows with an empty journal and nothing more to say.
//
// With JOURNAL_REPLAY_FUZZ_SEEDS=<folder> in the environment the target writes its seeds there
// and ends (fuzz/seeds/journal_replay_fuzz/ holds them).
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "FuzzWorld.h"
#include "platform/tables/Cursor.h"
#include "platform/tables/Database.h"
#include "platform/tables/Errors.h"
#include "platform/tables/JournalFormat.h"
#include "platform/tables/Schema.h"

namespace {

namespace fs = std::filesystem;
using namespace tables;

constexpr const char* kRows = "Wiersze.db";  // keyed by N0; B is a check of N0 and A
constexpr const char* kLog = "Log.db";       // unkeyed

int64_t Check(int64_t key, const std::string& a) {
  int64_t h = key * 131;
  for (unsigned char c : a) h = (h * 31 + c) % 1000003;
  return h;
}

// The rows of both tables as text, in table order.
using State = std::vector<std::string>;

State Read(Database& db) {
  State out;
  for (const char* name : {kRows, kLog}) {
    Cursor c("fuzzRead");
    c.SetTable(db, name);
    c.Open();
    for (c.First(); !c.Eof(); c.Next()) {
      std::string row = name;
      for (int f = 0; f < c.FieldCount(); ++f) row += "|" + c.Fields(f).AsString();
      out.push_back(std::move(row));
    }
  }
  return out;
}

std::string FileBytes(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteBytes(const fs::path& p, const void* data, size_t size) {
  std::ofstream out(p, std::ios::binary | std::ios::trunc);
  out.write(static_cast<const char*>(data), static_cast<std::streamsize>(size));
  if (!out) __builtin_trap();
}

struct Base {
  fs::path root, work;
  std::string rows, log, journal;     // the table files as the last checkpoint left them, the journal
  std::vector<State> states;          // after 0, 1, ... actions
  std::vector<size_t> commits;        // the journal's length after each action
};

void PutRow(Cursor& c, int64_t key, const std::string& a) {
  c.FieldByName("N0").SetInteger(key);
  c.FieldByName("A").SetString(a);
  c.FieldByName("B").SetInteger(Check(key, a));
}

bool Find(Cursor& c, int64_t key) {
  for (c.First(); !c.Eof(); c.Next())
    if (c.FieldByName("N0").AsInteger() == key) return true;
  return false;
}

void Change(Cursor& c, int64_t key, int64_t newKey, const std::string& a) {
  if (!Find(c, key)) __builtin_trap();
  c.Edit();
  PutRow(c, newKey, a);
  c.Post();
}

Base MakeBase() {
  Base b;
  const fs::path root = fuzzworld::ScratchRoot();
  fuzzworld::RemoveOrphans(root, "journal_replay_fuzz");
  b.root = root / ("journal_replay_fuzz_" + std::to_string(getpid()));
  fs::remove_all(b.root);
  const fs::path made = b.root / "made";
  b.work = b.root / "work";
  fs::create_directories(made);
  {
    Session s;
    Database& db = s.Open(made);
    TableSchema rows;
    rows.fields = {Long("N0"), Alpha("A", 24), Long("B")};
    rows.keyFieldCount = 1;
    TableSchema log;
    log.fields = {Alpha("T", 10), Long("N0")};
    db.CreateTable(kRows, rows);
    db.CreateTable(kLog, log);
    Cursor r("fuzzRows"), l("fuzzLog");
    r.SetTable(db, kRows);
    l.SetTable(db, kLog);
    r.Open();
    l.Open();
    auto append = [&](int64_t key, const std::string& a) {
      r.Append();
      PutRow(r, key, a);
      r.Post();
    };
    auto logLine = [&](const std::string& t, int64_t n) { l.AppendRecord({t, n}); };
    {
      Session::ActionScope act(s);
      for (int64_t k = 1; k <= 5; ++k) append(k, "w" + std::to_string(k));
      logLine("a", 1);
      logLine("b", 2);
    }
    db.Checkpoint();
    b.rows = FileBytes(made / kRows);
    b.log = FileBytes(made / kLog);
    b.states.push_back(Read(db));
    const std::vector<std::function<void()>> actions = {
        [&] { append(10, "dziesięć"); logLine("c", 3); },
        [&] { Change(r, 2, 2, "druga zmieniona"); Change(r, 3, 3, "trzecia"); },
        [&] { Change(r, 4, 40, "czwarta pod 40"); },
        [&] {
          if (!Find(r, 1)) __builtin_trap();
          r.Delete();
          l.First();
          l.Delete();
        },
        [&] { Change(r, 5, 5, "x"); Change(r, 5, 5, "xy"); Change(r, 5, 5, "xyż"); },
        [&] {
          for (l.First(); !l.IsEmpty();) l.Delete();
          logLine("z", 9);
          for (int64_t k = 20; k < 30; ++k) append(k, "seria " + std::to_string(k));
        },
        [&] { Change(r, 40, 4, "z powrotem"); Change(r, 4, 4, "z powrotem!"); logLine("koniec", 7); },
    };
    for (const auto& action : actions) {
      {
        Session::ActionScope act(s);
        action();
      }
      b.states.push_back(Read(db));
      b.commits.push_back(db.JournalSize());
    }
    // What a crash now leaves: the files of the checkpoint and the whole journal.
    b.journal = FileBytes(made / "tables.journal");
    if (b.journal.size() != b.commits.back() || FileBytes(made / kRows) != b.rows) __builtin_trap();
  }
  fs::remove_all(made);
  return b;
}

Base& World() {
  static Base b = MakeBase();
  return b;
}

// The journal's entries with their checksums made good, as far as their lengths lead.
void FixChecksums(std::string& j) {
  uint8_t* p = reinterpret_cast<uint8_t*>(j.data());
  const size_t n = j.size();
  for (size_t pos = 0; n - pos >= 8;) {
    const uint32_t len = GetLE32(p + pos);
    if (len > n - pos - 8) break;
    PutLE32(p + pos + 4, JournalCrc32(p + pos + 8, len));
    pos += 8 + static_cast<size_t>(len);
  }
}

// Opens the work folder with that journal: the rows, and what the replay said.
State Open(const Base& b, const std::string& journal, std::vector<std::string>& notes) {
  fs::remove_all(b.work);
  fs::create_directories(b.work);
  WriteBytes(b.work / kRows, b.rows.data(), b.rows.size());
  WriteBytes(b.work / kLog, b.log.data(), b.log.size());
  WriteBytes(b.work / "tables.journal", journal.data(), journal.size());
  Session s;
  Database& db = s.Open(b.work);
  notes = s.TakeRecoveryNotes();
  for (const std::string& n : notes)
    if (n.empty()) __builtin_trap();
  return Read(db);
}

void WriteSeeds(const Base& b, const fs::path& to) {
  fs::create_directories(to);
  auto seed = [&](const char* name, const std::string& bytes) { WriteBytes(to / name, bytes.data(), bytes.size()); };
  seed("damage-none", std::string(1, '\0'));
  std::string cut(1, '\0');
  const uint32_t half = static_cast<uint32_t>(b.commits[2] + 3);
  cut.append(reinterpret_cast<const char*>(&half), 4);
  seed("damage-cut-in-third-action", cut);
  std::string flip(1, '\0');
  const uint32_t whole = 0xFFFFFFFFu, at = static_cast<uint32_t>(b.commits[4] + 12);
  flip.append(reinterpret_cast<const char*>(&whole), 4);
  flip.append(reinterpret_cast<const char*>(&at), 4);
  flip += '\x40';
  seed("damage-byte-in-sixth-action", flip);
  seed("raw-checksums-fixed", std::string(1, '\1') + b.journal);
  seed("raw", std::string(1, '\2') + b.journal);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  Base& b = World();
  if (const char* to = std::getenv("JOURNAL_REPLAY_FUZZ_SEEDS")) {
    WriteSeeds(b, to);
    std::exit(0);
  }
  std::atexit([] { fs::remove_all(World().root); });
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Base& b = World();
  if (size == 0) return 0;
  const uint8_t mode = data[0] % 3;
  ++data;
  --size;
  std::string journal;
  size_t expected = b.states.size() - 1;  // actions kept (damage mode)
  if (mode == 0) {
    journal = b.journal;
    if (size >= 4) {
      uint32_t cut;
      std::memcpy(&cut, data, 4);
      if (cut < journal.size()) journal.resize(cut);
      for (size_t k = 4; k + 5 <= size && !journal.empty(); k += 5) {
        uint32_t at;
        std::memcpy(&at, data + k, 4);
        at %= journal.size();
        journal[at] = static_cast<char>(journal[at] ^ data[k + 4]);
      }
    }
    // The first byte that differs from the real journal, or where it was cut.
    const size_t firstDamage = static_cast<size_t>(
        std::mismatch(journal.begin(), journal.end(), b.journal.begin()).first - journal.begin());
    expected = 0;
    while (expected < b.commits.size() && b.commits[expected] <= firstDamage) ++expected;
  } else {
    journal.assign(reinterpret_cast<const char*>(data), size);
    if (mode == 1) FixChecksums(journal);
  }

  std::vector<std::string> notes;
  State first;
  try {
    first = Open(b, journal, notes);
  } catch (const DatabaseError&) {
    // Only a table file could refuse to open, and they are whole.
    __builtin_trap();
  }
  if (mode == 0) {
    if (first != b.states[expected]) __builtin_trap();
    // Bytes after the last whole action are told about; a journal that ends with a whole action
    // (also one cut exactly there, or cut to nothing) has nothing to tell.
    const size_t kept = expected == 0 ? 0 : b.commits[expected - 1];
    if ((journal.size() > kept) == notes.empty()) __builtin_trap();
  }
  // Nothing beside the work folder.
  for (const auto& e : fs::directory_iterator(b.root))
    if (e.path() != b.work) __builtin_trap();
  {
    // The replay went into the files: opened again, the folder holds the same rows and a clean
    // journal, with nothing to say.
    Session s;
    Database& db = s.Open(b.work);
    if (!s.TakeRecoveryNotes().empty() || db.JournalSize() != 0 || Read(db) != first) __builtin_trap();
  }
  return 0;
}
