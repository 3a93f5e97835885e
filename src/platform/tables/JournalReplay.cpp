// The replay of a folder's journal when the folder is opened after a crash (the layout in
// JournalFormat.h). The journal comes from the disk as it was left: its tail may be torn, its
// bytes damaged. What is read is used only when it is whole: an entry by its checksum, an action
// by its commit mark and by every one of its entries fitting the table it names; the first action
// that does not is left out with all after it (they may build on it), and what was left out is
// said in the folder's recovery notes. A table that cannot be read (after its rebuild, where the
// session has one) ends nothing: its changes are left out, the other tables' are replayed, and the
// journal is kept (Database::JournalKept).
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "platform/files/FileIo.h"
#include "platform/files/FileServices.h"
#include "platform/tables/Database.h"
#include "platform/tables/Errors.h"
#include "platform/tables/JournalFormat.h"
#include "platform/tables/Table.h"

namespace fs = std::filesystem;

namespace tables {

namespace {

[[noreturn]] void IoFail(const std::string& what, const fs::path& p) {
  const int err = errno;
  throw DatabaseError(what + " " + p.string() + ": " + std::strerror(err), WriteFault{p.string(), err});
}

// Reads the integers of one payload; every read is checked with Need first.
struct Reader {
  const uint8_t* p;
  size_t n;
  size_t pos = 0;
  bool Need(size_t k) const { return k <= n - pos; }
  uint32_t U32() {
    uint32_t v = GetLE32(p + pos);
    pos += 4;
    return v;
  }
};

struct Entry {
  uint8_t op;
  std::string table;
  size_t payload, len;
};

// An action that its commit mark closed, with a checkpoint among its entries or not.
struct Action {
  std::vector<Entry> entries;
  bool checkpoint = false;
  std::vector<std::string> checkpointFiles;
  size_t commitAt = 0, end = 0;  // where its commit mark lies in the journal
};

// A background checkpoint's record (kPlacedUpTo), the last one read.
struct PlacedUpTo {
  size_t at = 0;
  uint64_t covered = 0;
  std::vector<std::string> files;
};

// One change read from an entry, with where its parts lie in the journal.
struct Change {
  uint8_t op = 0;
  Table* table = nullptr;
  uint32_t index = 0;
  const uint8_t* key = nullptr;
  const uint8_t* record = nullptr;  // insert, update
  struct Run {
    uint32_t offset, length;
    const uint8_t* bytes;
  };
  std::vector<Run> runs;  // patch
};

// n with the form of the Polish noun that goes with it.
std::string Counted(size_t n, const char* one, const char* few, const char* many) {
  const size_t tens = n % 100, units = n % 10;
  const char* word = n == 1 ? one : units >= 2 && units <= 4 && (tens < 12 || tens > 14) ? few : many;
  return std::to_string(n) + " " + word;
}

// A name from the journal as a message may show it: printable ASCII, at most 40 characters.
std::string Shown(const std::string& name) {
  std::string out;
  for (char c : name.substr(0, 40)) out += c >= 0x20 && c < 0x7F ? c : '?';
  return name.size() > 40 ? out + "..." : out;
}

std::string TablesOf(const std::vector<Entry>& entries) {
  std::set<std::string> names;
  for (const Entry& e : entries)
    if (!e.table.empty()) names.insert(Shown(e.table));
  std::string out;
  for (const std::string& n : names) out += (out.empty() ? "" : ", ") + n;
  return out;
}

// A table's name as a journal may hold it: a bare file name in the folder, never the journal
// itself or a checkpoint's file.
bool UsableTableName(const std::string& name) {
  if (name.empty() || name == "." || name == ".." || name.find('/') != std::string::npos ||
      name.find('\0') != std::string::npos)
    return false;
  std::string lower = name;
  for (char& c : lower)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return lower != kJournalName && !lower.ends_with(kCheckpointSuffix);
}

// The change an entry holds, read against the table it names; false when it does not fit it.
bool ReadChange(const uint8_t* data, const Entry& e, Table& t, Change& c) {
  Reader r{data + e.payload, e.len};
  r.pos = 5 + e.table.size();
  c = Change{};
  c.op = e.op;
  c.table = &t;
  switch (e.op) {
    case kInsert: {
      if (!r.Need(8)) return false;
      c.index = r.U32();
      const uint32_t rl = r.U32();
      if (rl != t.RecordSize() || !r.Need(rl)) return false;
      c.record = r.p + r.pos;
      return true;
    }
    case kUpdate:
    case kPatch:
    case kDelete: {
      if (!r.Need(8)) return false;
      c.index = r.U32();
      const uint32_t kl = r.U32();
      if (kl != t.KeySize() || !r.Need(kl)) return false;
      c.key = r.p + r.pos;
      r.pos += kl;
      if (e.op == kDelete) return true;
      if (!r.Need(4)) return false;
      const uint32_t rl = r.U32();
      if (rl != t.RecordSize()) return false;
      if (e.op == kUpdate) {
        if (!r.Need(rl)) return false;
        c.record = r.p + r.pos;
        return true;
      }
      if (!r.Need(4)) return false;
      const uint32_t count = r.U32();
      // Every run whole and inside the record, or the patch is not used at all.
      for (uint32_t k = 0; k < count; ++k) {
        if (!r.Need(8)) return false;
        const uint32_t offset = r.U32(), length = r.U32();
        if (offset > rl || length > rl - offset || !r.Need(length)) return false;
        c.runs.push_back({offset, length, r.p + r.pos});
        r.pos += length;
      }
      return true;
    }
    case kEmpty:
    case kRewrite: return true;
    default: return false;
  }
}

// Applies a change read by ReadChange; false when the row it changes is not in the table (the
// change is then left out).
bool Apply(const Change& c, std::vector<uint8_t>& record) {
  Table& t = *c.table;
  switch (c.op) {
    case kInsert: t.ReplayInsert(c.record, c.index); return true;
    case kUpdate:
      if (t.ReplayRow(c.key, c.index) == Table::npos) return false;
      t.ReplayUpdate(c.key, c.index, c.record);
      return true;
    case kPatch: {
      const size_t row = t.ReplayRow(c.key, c.index);
      if (row == Table::npos) return false;
      record.assign(t.Row(row), t.Row(row) + t.RecordSize());
      for (const Change::Run& run : c.runs) std::memcpy(record.data() + run.offset, run.bytes, run.length);
      t.ReplayUpdate(c.key, c.index, record.data());
      return true;
    }
    case kDelete:
      if (t.ReplayRow(c.key, c.index) == Table::npos) return false;
      t.ReplayDelete(c.key, c.index);
      return true;
    case kEmpty: t.ReplayEmpty(); return true;
    default: return true;  // a rewrite mark changes nothing by itself
  }
}

}  // namespace

void Database::Recover() {
  try {
    ReplayJournal();
  } catch (const files::FileError& e) {
    // Raised by the engine as every other failure of a folder's opening, the file and the cause
    // told.
    std::throw_with_nested(DatabaseError(
        "Nie można zapisać w folderze " + folder_.string() + " (" + e.what() + ").",
        WriteFault{(e.Path().empty() ? folder_ : e.Path()).string(), e.Code()}));
  }
}

void Database::ReplayJournal() {
  fs::path jp = folder_ / kJournalName;
  std::error_code ec;
  // Table files written by a checkpoint that never recorded itself are of no use.
  auto dropStrayCheckpointFiles = [&] {
    for (const auto& e : fs::directory_iterator(folder_, ec)) {
      const std::string n = e.path().filename().string();
      if (n.size() > 5 && n.ends_with(kCheckpointSuffix)) files::Remove(e.path());
    }
  };
  if (!fs::exists(jp, ec) || fs::file_size(jp, ec) == 0) {
    if (fs::exists(folder_, ec)) dropStrayCheckpointFiles();
    return;
  }
  std::string bytes;
  try {
    bytes = files::ReadFile(jp);
  } catch (const files::FileError& e) {
    throw DatabaseError(DbErrorKind::FileAccess, std::string("Nie można odczytać dziennika zmian (") + e.what() + ").");
  }
  const uint8_t* data = reinterpret_cast<const uint8_t*>(bytes.data());
  const size_t n = bytes.size();
  auto note = [&](const std::string& text) {
    recoveryNotes_.push_back("Odtworzenie zmian tabel w " + folder_.string() + ": " + text);
  };

  // Pass 1: the entries, grouped into the actions their commit marks close.
  std::vector<Action> actions;
  std::vector<Entry> batch;
  std::optional<PlacedUpTo> placed;
  size_t validEnd = 0, pos = 0;
  bool rewriteWithoutCheckpoint = false;
  auto names = [&](Reader& r, std::vector<std::string>& out) {
    const uint32_t count = r.Need(4) ? r.U32() : 0;
    for (uint32_t k = 0; k < count && r.Need(4); ++k) {
      const uint32_t l = r.U32();
      if (!r.Need(l)) break;
      out.emplace_back(reinterpret_cast<const char*>(r.p + r.pos), l);
      r.pos += l;
    }
  };
  while (n - pos >= 8) {
    const uint32_t len = GetLE32(data + pos);
    const uint32_t crc = GetLE32(data + pos + 4);
    if (len < 5 || len > n - pos - 8) break;  // torn tail
    const uint8_t* payload = data + pos + 8;
    if (JournalCrc32(payload, len) != crc) break;
    const uint8_t op = payload[0];
    const uint32_t nameLen = GetLE32(payload + 1);
    if (nameLen > len - 5) break;
    Entry e{op, std::string(reinterpret_cast<const char*>(payload + 5), nameLen), pos + 8, len};
    if (op == kCommit) {
      Action a;
      bool rewrites = false;
      for (Entry& b : batch) {
        rewrites = rewrites || b.op == kRewrite;
        if (b.op != kCheckpoint) {
          a.entries.push_back(std::move(b));
          continue;
        }
        a.checkpoint = true;
        a.checkpointFiles.clear();
        Reader r{data + b.payload, b.len};
        r.pos = 5 + b.table.size();
        names(r, a.checkpointFiles);
      }
      // A batch that rewrote tables without its checkpoint lacks their rows: it and all after it
      // are left out.
      if (rewrites && !a.checkpoint) {
        batch = std::move(a.entries);
        rewriteWithoutCheckpoint = true;
        break;
      }
      batch.clear();
      a.commitAt = pos;
      pos += 8 + len;
      validEnd = pos;
      a.end = pos;
      actions.push_back(std::move(a));
    } else if (op == kPlacedUpTo) {
      // Whole by its checksum, it stands wherever it lies, without a commit mark.
      PlacedUpTo p;
      p.at = pos;
      Reader r{payload, len};
      r.pos = 5 + nameLen;
      if (!r.Need(8)) break;
      p.covered = r.U32();
      p.covered |= uint64_t(r.U32()) << 32;
      names(r, p.files);
      placed = std::move(p);
      pos += 8 + len;
    } else if (op >= kInsert && op <= kPatch) {
      batch.push_back(std::move(e));
      pos += 8 + len;
    } else {
      break;
    }
  }
  // What follows the last commit mark: the action under way at the crash, and bytes that are no
  // whole entry (torn, or damaged with whatever came after them).
  if (rewriteWithoutCheckpoint) {
    note("pominięto niedokończoną operację, która przepisywała tabele " + TablesOf(batch) +
         ", z dalszą częścią dziennika (" + Counted(n - validEnd, "bajt", "bajty", "bajtów") + ").");
  } else if (!batch.empty()) {
    note("pominięto niedokończoną operację sprzed awarii (" + Counted(batch.size(), "zmiana", "zmiany", "zmian") +
         " w tabelach " + TablesOf(batch) + ").");
  }
  if (!rewriteWithoutCheckpoint && pos < n)
    note("pominięto " + Counted(n - pos, "bajt", "bajty", "bajtów") + " niepełnego lub uszkodzonego zapisu od pozycji " +
         std::to_string(pos) + " dziennika.");

  // The last committed checkpoint holds every change before it in its files: they only go into
  // place. Nothing is written after one, so actions after it are of a damaged journal.
  size_t lastCheckpoint = actions.size();
  for (size_t k = 0; k < actions.size(); ++k)
    if (actions[k].checkpoint) lastCheckpoint = k;
  // A background checkpoint recorded after it (or with none) is the one that counts: its files go
  // into place and the actions after what they cover are kept in a journal written anew.
  if (placed && (lastCheckpoint == actions.size() || actions[lastCheckpoint].end <= placed->at)) {
    for (const std::string& name : placed->files) {
      if (!UsableTableName(name)) continue;
      fs::path tmp = folder_ / (name + "." + std::to_string(placed->covered) + kCheckpointSuffix);
      if (fs::exists(tmp, ec) && files::Rename(tmp, folder_ / name) != 0)
        IoFail("Nie można zastąpić pliku tabeli", folder_ / name);
    }
    files::SyncFolder(folder_);
    std::string kept;
    for (const Action& a : actions) {
      if (a.commitAt < placed->covered) continue;
      for (const Entry& e : a.entries) kept.append(bytes, e.payload - 8, e.len + 8);
      kept.append(bytes, a.commitAt, a.end - a.commitAt);
    }
    // The old journal may be large: its blocks are given back off the opening thread.
    try {
      files::AtomicWriteFile(jp, kept, files::ReplacedFile::FreedAway);
    } catch (const files::FileError& e) {
      std::throw_with_nested(DatabaseError("Nie można zapisać dziennika zmian " + jp.string() + " (" + e.what() + ").",
                                           WriteFault{jp.string(), e.Code(), kept.size()}));
    }
    // The notes of this reading stay; the journal written anew is read as any other.
    ReplayJournal();
    return;
  }
  if (lastCheckpoint < actions.size()) {
    if (const size_t after = actions.size() - lastCheckpoint - 1)
      note("pominięto " + Counted(after, "operację zapisaną", "operacje zapisane", "operacji zapisanych") +
           " po punkcie kontrolnym.");
    for (const std::string& name : actions[lastCheckpoint].checkpointFiles) {
      if (!UsableTableName(name)) continue;
      fs::path tmp = folder_ / (name + kCheckpointSuffix);
      if (fs::exists(tmp, ec) && files::Rename(tmp, folder_ / name) != 0)
        IoFail("Nie można zastąpić pliku tabeli", folder_ / name);
    }
    files::SyncFolder(folder_);
    dropStrayCheckpointFiles();
    OpenJournal();
    TruncateJournal();
    return;
  }
  dropStrayCheckpointFiles();

  // Pass 2: each action checked against the tables as their files hold them, then applied whole.
  // A table in another code page is recoded first, as its live change recoded it; one that cannot
  // be could not have been changed, so its file was replaced since.
  auto tableFor = [&](const std::string& name, std::string& why) -> Table* {
    if (!UsableTableName(name)) {
      why = "niedozwolona nazwa tabeli \"" + Shown(name) + "\"";
      return nullptr;
    }
    const std::string canon = Canon(name);
    Table* t = Loaded(canon);
    try {
      if (!t) {
        const auto found = files::FindCaseInsensitive(folder_, canon);
        if (!found || !fs::is_regular_file(*found, ec)) {
          why = "brak tabeli " + Shown(name);
          return nullptr;
        }
        t = &LoadTable(canon, *found);
      }
      t->RecodeForReplay();
    } catch (const DatabaseError&) {
      why = "tabela " + Shown(name) + " jest nieczytelna";
      return nullptr;
    }
    return t;
  };
  std::vector<Change> changes;
  std::vector<uint8_t> record;
  std::map<std::string, size_t> missingRows;  // by table: changes of rows the table lacks
  struct Unreadable {
    std::string why;
    size_t actions = 0;  // whose changes of the table were left out
  };
  std::map<std::string, Unreadable> unreadable;  // by table
  for (size_t k = 0; k < actions.size(); ++k) {
    changes.clear();
    std::string why;
    std::set<std::string> leftOut;
    for (const Entry& e : actions[k].entries) {
      const std::string canon = Canon(e.table);
      if (unreadable.count(canon)) {
        leftOut.insert(canon);
        continue;
      }
      Table* t = tableFor(e.table, why);
      if (!t) {
        if (!UsableTableName(e.table)) break;
        unreadable[canon].why = std::exchange(why, {});
        leftOut.insert(canon);
        continue;
      }
      changes.emplace_back();
      if (!ReadChange(data, e, *t, changes.back())) {
        why = "zmiana tabeli " + Shown(e.table) + " nie pasuje do jej układu";
        break;
      }
    }
    size_t done = 0;
    if (why.empty()) {
      try {
        for (const Change& c : changes) {
          if (!Apply(c, record)) ++missingRows[Canon(c.table->FileName())];
          ++done;
        }
      } catch (const DatabaseError& e) {
        // Every change was checked against its table above: one refused now ends the replay.
        why = std::string("tabela nie przyjęła zmiany (") + e.what() + ")";
      }
    }
    if (!why.empty()) {
      note("pominięto " + Counted(actions.size() - k, "zapisaną operację", "zapisane operacje", "zapisanych operacji") +
           " od operacji nr " + std::to_string(k + 1) + (done > 0 ? " (odtworzonej tylko w części)" : "") + ": " +
           why + ".");
      break;
    }
    for (const std::string& t : leftOut) ++unreadable[t].actions;
  }
  for (const auto& [table, u] : unreadable)
    note("pominięto zmiany tabeli " + Shown(table) + " z " +
         Counted(u.actions, "zapisanej operacji", "zapisanych operacji", "zapisanych operacji") + " (" + u.why +
         "); zmiany pozostałych tabel odtworzono, a dziennik zmian zachowano.");
  for (const auto& [table, count] : missingRows)
    note("pominięto " + Counted(count, "zmianę wiersza", "zmiany wierszy", "zmian wierszy") + ", których nie ma w tabeli " +
         Shown(table) + ".");

  // Entries after the last commit mark belong to an action that did not complete: cut them off,
  // so that the checkpoint's own mark follows the valid entries, then fold everything into the files.
  OpenJournal();
  if (files::Truncate(journalFd_, validEnd) != 0) IoFail("Nie można wyczyścić dziennika zmian", jp);
  journalSize_ = validEnd;
  pending_.clear();
  openUpdates_.clear();
  uncommitted_ = false;
  // The only record of an unreadable table's changes stays; the cut above is made durable.
  if (!unreadable.empty()) {
    journalKept_ = true;
    if (files::SyncData(journalFd_) != 0) IoFail("Nie można zapisać dziennika zmian", jp);
    return;
  }
  Checkpoint();
}

}  // namespace tables
