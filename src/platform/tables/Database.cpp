#include "platform/tables/Database.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <exception>
#include <iostream>

#include "platform/files/FileIo.h"
#include "platform/files/FileServices.h"
#include "platform/tables/Errors.h"
#include "platform/tables/JournalFormat.h"
#include "platform/tables/ParadoxFile.h"
#include "platform/tables/Table.h"
#include "platform/text/CodePage.h"

namespace fs = std::filesystem;

namespace tables {

namespace {

// Unchanged bytes between two changed ones shorter than a run's header are sent with them.
constexpr size_t kRunGap = 8;

// CRC-32 (the zlib polynomial), eight bytes a step.
const std::array<std::array<uint32_t, 256>, 8>& CrcTables() {
  static const auto t = [] {
    std::array<std::array<uint32_t, 256>, 8> a{};
    for (uint32_t i = 0; i < 256; ++i) {
      uint32_t c = i;
      for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
      a[0][i] = c;
    }
    for (uint32_t i = 0; i < 256; ++i)
      for (size_t k = 1; k < 8; ++k) a[k][i] = (a[k - 1][i] >> 8) ^ a[0][a[k - 1][i] & 0xFF];
    return a;
  }();
  return t;
}

}  // namespace

uint32_t JournalCrc32(const uint8_t* p, size_t n) {
  const auto& t = CrcTables();
  uint32_t c = 0xFFFFFFFFu;
  for (; n >= 8; n -= 8, p += 8) {
    const uint32_t lo = c ^ (uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24);
    c = t[7][lo & 0xFF] ^ t[6][(lo >> 8) & 0xFF] ^ t[5][(lo >> 16) & 0xFF] ^ t[4][lo >> 24] ^ t[3][p[4]] ^
        t[2][p[5]] ^ t[1][p[6]] ^ t[0][p[7]];
  }
  for (; n > 0; --n, ++p) c = t[0][(c ^ *p) & 0xFF] ^ (c >> 8);
  return c ^ 0xFFFFFFFFu;
}

void Database::DiffRuns(const uint8_t* a, const uint8_t* b, size_t n, std::vector<Run>& out) {
  out.clear();
  size_t i = 0;
  while (i < n) {
    // Whole words first: most of a row is the same.
    while (i + 8 <= n) {
      uint64_t x, y;
      std::memcpy(&x, a + i, 8);
      std::memcpy(&y, b + i, 8);
      if (x != y) break;
      i += 8;
    }
    while (i < n && a[i] == b[i]) ++i;
    if (i >= n) break;
    const size_t start = i;
    size_t end = i + 1;  // one past the last differing byte
    for (size_t j = end; j < n && j < end + kRunGap; ++j)  // the bound moves with end
      if (a[j] != b[j]) end = j + 1;
    out.push_back(Run{static_cast<uint32_t>(start), static_cast<uint32_t>(end - start)});
    i = end;
  }
}

namespace {

[[noreturn]] void IoFail(const std::string& what, const fs::path& p) {
  const int err = errno;
  throw DatabaseError(what + " " + p.string() + ": " + std::strerror(err), WriteFault{p.string(), err});
}

// A background checkpoint's file beside its table carries the length of the journal it covers: a
// later checkpoint's files never take the name of one whose record the journal still holds.
fs::path BesideFor(const fs::path& target, uint64_t covered) {
  return target.string() + "." + std::to_string(covered) + kCheckpointSuffix;
}

// The table a background checkpoint's file goes over ("x.db.123.ckpt": "x.db").
fs::path TargetOfBeside(const fs::path& beside) {
  fs::path p = beside;
  p.replace_extension();  // ".ckpt"
  p.replace_extension();  // the covered length
  return p;
}


}  // namespace

Database::Database(fs::path folder, Session* session, FolderFiles files)
    : folder_(std::move(folder)), session_(session), files_(files) {
  Recover();
}

Database::~Database() {
  try {
    Checkpoint();
  } catch (const std::exception& e) {
    std::cerr << "Checkpoint of " << folder_ << " failed: " << e.what() << "\n";
  }
  if (journalFd_ >= 0) files::Close(journalFd_);
}

std::string Database::Canon(std::string_view name) {
  std::string s(name);
  for (char& c : s)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return s;
}

fs::path Database::PathOf(std::string_view fileName) const {
  return files::ResolveCaseInsensitive(folder_, fileName);
}

bool Database::Exists(std::string_view fileName) const {
  return files::FindCaseInsensitive(folder_, fileName).has_value();
}

ParadoxData Database::ReadTableFile(const fs::path& path) {
  auto read = [&] { return files_ == FolderFiles::ThisProgramOnly ? ReadParadoxFileInPlace(path) : ReadParadoxFile(path); };
  try {
    return read();
  } catch (const DatabaseError& e) {
    if (e.Kind() != DbErrorKind::DamagedTable || !session_ || !session_->rebuildTable_) throw;
    const std::optional<std::string> how = session_->rebuildTable_(path);
    if (!how) throw;
    recoveryNotes_.push_back("Odtworzenie tabel w " + folder_.string() + ": plik tabeli " + path.filename().string() +
                             " był uszkodzony (" + e.what() + "); odbudowano go " + *how + ".");
    return read();
  }
}

Table& Database::LoadTable(const std::string& canon, const fs::path& path) {
  ParadoxData d = ReadTableFile(path);
  auto t = std::make_unique<Table>(path.filename().string(), std::move(d.schema), this);
  // The reader saw every row's numbers: a table read in place is not touched row by row again.
  t->LoadCounted(std::move(d.records), std::max(d.info.autoIncValue, d.largestAutoInc),
                 static_cast<uint16_t>(text::TextCodePage(d.info.codePage)));
  Table& ref = *t;
  if (session_ && session_->DerivedTable(canon)) ref.SetJournalled(false);
  tables_[canon] = std::move(t);
  NoteRead(path);
  return ref;
}

std::optional<Database::FileStamp> Database::StampOf(const fs::path& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return std::nullopt;
  return FileStamp{static_cast<uint64_t>(st.st_dev), static_cast<uint64_t>(st.st_ino), static_cast<uint64_t>(st.st_size),
                   static_cast<int64_t>(st.st_mtim.tv_sec), static_cast<int64_t>(st.st_mtim.tv_nsec)};
}

void Database::NoteRead(const fs::path& path) {
  const std::string canon = Canon(path.filename().string());
  if (const auto stamp = StampOf(path)) stamps_[canon] = *stamp;
  else stamps_.erase(canon);
}

void Database::NoteWritten(const fs::path& path) {
  // A second before the write: any later write sets the time it happens at, a time a write in
  // the same tick of the clock as this one could otherwise leave as it was.
  struct timespec now {};
  ::clock_gettime(CLOCK_REALTIME, &now);
  const struct timespec times[2] = {{0, UTIME_OMIT}, {now.tv_sec - 1, now.tv_nsec}};
  if (::utimensat(AT_FDCWD, path.c_str(), times, 0) != 0) {
    stamps_.erase(Canon(path.filename().string()));
    return;
  }
  NoteRead(path);
}

bool Database::FileAsLeft(std::string_view fileName) const {
  const auto it = stamps_.find(Canon(fileName));
  if (it == stamps_.end()) return false;
  const auto now = StampOf(PathOf(fileName));
  return now && *now == it->second;
}

Table* Database::Loaded(std::string_view fileName) {
  auto it = tables_.find(Canon(fileName));
  return it == tables_.end() ? nullptr : it->second.get();
}

Table& Database::OpenTable(std::string_view fileName) {
  std::string canon = Canon(fileName);
  if (auto it = tables_.find(canon); it != tables_.end()) return *it->second;
  auto found = files::FindCaseInsensitive(folder_, fileName);
  if (!found)
    throw DatabaseError(DbErrorKind::NotFound,
                        "Nie znaleziono tabeli " + (folder_ / std::string(fileName)).string());
  return LoadTable(canon, *found);
}

Table& Database::CreateTable(std::string_view fileName, const TableSchema& schema) {
  std::string canon = Canon(fileName);
  if (auto it = tables_.find(canon); it != tables_.end() && it->second->CursorCount() > 0)
    throw DatabaseError(DbErrorKind::InvalidOperation,
                        "Tabela " + std::string(fileName) + " jest w użyciu.");
  fs::create_directories(folder_);
  fs::path path = PathOf(fileName);
  // Changes already journalled for a table we replace must not be replayed onto the new file.
  Checkpoint();
  if (auto it = tables_.find(canon); it != tables_.end()) ForgetOpenUpdates(it->second.get());
  tables_.erase(canon);
  ParadoxWriteOptions o;
  o.tableName = path.stem().string();
  WriteParadoxFile(path, schema, {}, o);
  return LoadTable(canon, path);
}

void Database::EmptyTable(std::string_view fileName) { OpenTable(fileName).Empty(); }

void Database::AddCascade(std::string_view master, const std::vector<std::string>& masterFields,
                          std::string_view detail, const std::vector<std::string>& detailFields) {
  Table& m = OpenTable(master);
  Table& d = OpenTable(detail);
  if (masterFields.empty() || masterFields.size() != detailFields.size())
    throw DatabaseError(DbErrorKind::InvalidOperation, "Niezgodne pola powiązania tabel.");
  Cascade c;
  c.detail = Canon(detail);
  for (size_t k = 0; k < masterFields.size(); ++k) {
    int mf = m.Schema().FieldIndex(masterFields[k]);
    int df = d.Schema().FieldIndex(detailFields[k]);
    if (mf < 0 || df < 0)
      throw DatabaseError(DbErrorKind::NotFound, "Nie znaleziono pola powiązania tabel " +
                                                     std::string(master) + " i " + std::string(detail) + ".");
    const FieldDef& a = m.Schema().fields[mf];
    const FieldDef& b = d.Schema().fields[df];
    if (a.size != b.size || (a.type != b.type && !(a.type == FieldType::AutoInc && b.type == FieldType::Long) &&
                             !(a.type == FieldType::Long && b.type == FieldType::AutoInc)))
      throw DatabaseError(DbErrorKind::InvalidOperation, "Pola powiązania tabel mają różne typy.");
    c.masterFields.push_back(mf);
    c.detailFields.push_back(df);
  }
  cascades_[Canon(master)].push_back(std::move(c));
}

const std::vector<Database::Cascade>* Database::CascadesOf(const Table& master) const {
  auto it = cascades_.find(Canon(master.FileName()));
  return it == cascades_.end() ? nullptr : &it->second;
}

// ---- journal writing

void Database::OpenJournal() {
  if (journalFd_ >= 0) return;
  fs::create_directories(folder_);
  fs::path p = folder_ / kJournalName;
  journalFd_ = files::OpenForWriting(p, files::kCreate | files::kAppend, 0644);
  if (journalFd_ < 0) IoFail("Nie można otworzyć dziennika zmian", p);
  struct stat st {};
  ::fstat(journalFd_, &st);
  journalSize_ = static_cast<uint64_t>(st.st_size);
}

void Database::PutBytes(const void* p, size_t n) {
  const uint8_t* b = static_cast<const uint8_t*>(p);
  pending_.insert(pending_.end(), b, b + n);
}

void Database::PutU32(uint32_t v) {
  uint8_t b[4];
  PutLE32(b, v);
  PutBytes(b, 4);
}

void Database::BeginEntry(Table& t, uint8_t op) {
  std::string canon = Canon(t.FileName());
  entryStart_ = pending_.size();
  PutU32(0);  // length
  PutU32(0);  // crc
  PutBytes(&op, 1);
  PutU32(static_cast<uint32_t>(canon.size()));
  PutBytes(canon.data(), canon.size());
}

void Database::EndEntry() {
  size_t payload = entryStart_ + 8;
  uint32_t len = static_cast<uint32_t>(pending_.size() - payload);
  PutLE32(pending_.data() + entryStart_, len);
  PutLE32(pending_.data() + entryStart_ + 4, JournalCrc32(pending_.data() + payload, len));
  uncommitted_ = true;
  lastEntryBytes_ = 8 + len;
  if (pending_.size() >= (4u << 20)) FlushPending(false);
}

bool Database::Rewritten(const Table& t) const {
  return std::find(rewritten_.begin(), rewritten_.end(), &t) != rewritten_.end();
}

uint64_t Database::DirtyBytes() const {
  uint64_t bytes = 0;
  for (const auto& [canon, t] : tables_)
    if (t->Dirty()) bytes += uint64_t(t->RowCount()) * t->RecordSize();
  return bytes;
}

void Database::EntryDone(Table& t) {
  if (!session_ || session_->actionDepth_ == 0) {
    Commit();
    return;
  }
  // An action that journals a table's rows about as fast as a checkpoint would write every
  // changed table (a bulk load, a table emptied and refilled: at least half of it) stops
  // journalling that table: the checkpoint that commits the action writes it instead, once.
  uint64_t& bytes = batchBytes_[&t];
  bytes += lastEntryBytes_;
  // A kept journal is the only record of the rows: it goes on journalling them.
  if (!journalKept_ && bytes >= kRewriteMinBytes && 2 * bytes >= DirtyBytes()) {
    rewritten_.push_back(&t);
    BeginEntry(t, kRewrite);
    EndEntry();
  }
}

std::string Database::RowId(const Table& t, const uint8_t* record, size_t index) {
  if (t.Keyed()) return std::string(reinterpret_cast<const char*>(record), t.KeySize());
  return std::to_string(index);
}

void Database::LogInsert(Table& t, const uint8_t* record, size_t at) {
  if (!t.Journalled() || Rewritten(t)) return;
  ForgetOpenUpdates(&t);  // record numbers move
  BeginEntry(t, kInsert);
  PutU32(static_cast<uint32_t>(at));
  PutU32(t.RecordSize());
  PutBytes(record, t.RecordSize());
  EndEntry();
  EntryDone(t);
}

void Database::LogUpdate(Table& t, const uint8_t* oldRecord, size_t index, const uint8_t* record) {
  if (!t.Journalled() || Rewritten(t)) return;
  DiffRuns(oldRecord, record, t.RecordSize(), runs_);
  if (runs_.empty()) return;
  auto& open = openUpdates_[&t];
  const bool keyKept = !t.Keyed() || std::memcmp(oldRecord, record, t.KeySize()) == 0;
  // The row's id after the update, looked up once: a long recomputation posts thousands of rows.
  std::string id = RowId(t, record, index);
  auto it = open.end();
  if (keyKept) {
    // The row was updated before in this action, and only by updates since: when this update
    // changes bytes of that entry's runs alone, they take the new values. A replay finds the row by
    // the entry's old key and leaves it as this update does. Otherwise a patch of its own follows.
    it = open.find(id);
    if (it != open.end()) {
      OpenUpdate& u = it->second;
      if (CoversRuns(u, runs_)) {
        size_t at = u.runs;
        for (uint32_t k = 0; k < u.runCount; ++k) {
          const uint32_t offset = GetLE32(pending_.data() + at), length = GetLE32(pending_.data() + at + 4);
          std::memcpy(pending_.data() + at + 8, record + offset, length);
          at += 8 + length;
        }
        u.stale = true;  // its checksum is made again before pending_ is written out
        uncommitted_ = true;
        return;
      }
    }
  } else {
    // A key change is never folded into an earlier entry (rows moved between them could stand in
    // its way on replay); later updates of the row at its new key are folded into this one.
    if (auto old = open.find(RowId(t, oldRecord, index)); old != open.end()) {
      Seal(old->second);
      open.erase(old);
    }
    it = open.find(id);
  }
  // A row's later updates fold into its newest entry only.
  if (it != open.end()) Seal(it->second);
  BeginEntry(t, kPatch);
  const size_t entry = entryStart_;
  PutU32(static_cast<uint32_t>(index));
  PutU32(t.KeySize());
  PutBytes(oldRecord, t.KeySize());
  PutU32(t.RecordSize());
  PutU32(static_cast<uint32_t>(runs_.size()));
  const size_t runsAt = pending_.size();
  for (const Run& r : runs_) {
    PutU32(r.offset);
    PutU32(r.length);
    PutBytes(record + r.offset, r.length);
  }
  const OpenUpdate update{entry, runsAt, static_cast<uint32_t>(runs_.size())};
  if (it != open.end())
    it->second = update;
  else
    open.emplace(std::move(id), update);
  EndEntry();  // may write pending_ out, and forget the entry with it
  EntryDone(t);
}

bool Database::CoversRuns(const OpenUpdate& u, const std::vector<Run>& changed) const {
  // Both lists are in offset order.
  size_t at = u.runs;
  uint32_t k = 0, offset = 0, length = 0;
  auto next = [&] {
    if (k == u.runCount) return false;
    offset = GetLE32(pending_.data() + at);
    length = GetLE32(pending_.data() + at + 4);
    at += 8 + length;
    ++k;
    return true;
  };
  if (!next()) return false;
  for (const Run& c : changed) {
    while (offset + length <= c.offset)
      if (!next()) return false;
    if (c.offset < offset || c.offset + c.length > offset + length) return false;
  }
  return true;
}

void Database::LogDelete(Table& t, const uint8_t* oldRecord, size_t index) {
  if (!t.Journalled() || Rewritten(t)) return;
  ForgetOpenUpdates(&t);  // record numbers move; a key may come back as another row
  BeginEntry(t, kDelete);
  PutU32(static_cast<uint32_t>(index));
  PutU32(t.KeySize());
  PutBytes(oldRecord, t.KeySize());
  EndEntry();
  EntryDone(t);
}

void Database::LogEmpty(Table& t) {
  if (!t.Journalled() || Rewritten(t)) return;
  ForgetOpenUpdates(&t);
  BeginEntry(t, kEmpty);
  EndEntry();
  EntryDone(t);
}

void Database::LogRewrite(Table& t) {
  if (!t.Journalled()) return;
  if (journalKept_) {
    // No checkpoint may write the table: its new rows go into the kept journal.
    ForgetOpenUpdates(&t);
    BeginEntry(t, kEmpty);
    EndEntry();
    for (size_t i = 0; i < t.RowCount(); ++i) {
      BeginEntry(t, kInsert);
      PutU32(static_cast<uint32_t>(i));
      PutU32(t.RecordSize());
      PutBytes(t.Row(i), t.RecordSize());
      EndEntry();
    }
    if (!session_ || session_->actionDepth_ == 0) Commit();
    return;
  }
  if (!Rewritten(t)) {
    ForgetOpenUpdates(&t);
    rewritten_.push_back(&t);
    BeginEntry(t, kRewrite);
    EndEntry();
  }
  if (!session_ || session_->actionDepth_ == 0) Commit();
}

void Database::ForgetOpenUpdates(const Table* t) {
  for (auto it = openUpdates_.begin(); it != openUpdates_.end();) {
    if (t && it->first != t) {
      ++it;
      continue;
    }
    for (auto& [id, u] : it->second) Seal(u);
    it = openUpdates_.erase(it);
  }
}

void Database::Seal(OpenUpdate& u) {
  if (!u.stale) return;
  uint8_t* entry = pending_.data() + u.entry;
  PutLE32(entry + 4, JournalCrc32(entry + 8, GetLE32(entry)));
  u.stale = false;
}

void Database::FlushPending(bool sync) {
  ForgetOpenUpdates(nullptr);
  if (!pending_.empty()) {
    OpenJournal();
    // A background checkpoint's record lets entries follow it: its files go into place before
    // the next checkpoint writes any.
    if (!recordLetsAppend_) FinishCheckpoint();
    if (journalTorn_) {
      if (files::Truncate(journalFd_, journalSize_) != 0)
        IoFail("Nie można wyczyścić dziennika zmian", folder_ / kJournalName);
      journalTorn_ = false;
    }
    try {
      files::WriteAll(journalFd_, pending_.data(), pending_.size());
    } catch (...) {
      // Part of the bytes may have gone in; they are cut off now or before the next append.
      journalTorn_ = files::Truncate(journalFd_, journalSize_) != 0;
      throw;
    }
    journalSize_ += pending_.size();
    pending_.clear();
  }
  if (sync && journalFd_ >= 0) {
    if (files::SyncData(journalFd_) != 0) IoFail("Nie można zapisać dziennika zmian", folder_ / kJournalName);
    FlushJournalName();
    flushOwed_ = false;
  }
}

void Database::Commit(bool flushLater) {
  // Rows of rewritten tables are only in memory: the batch commits with the checkpoint.
  if (!rewritten_.empty()) {
    Checkpoint();
    return;
  }
  WriteCommitMark(flushLater);
}

void Database::FlushCommitted() {
  if (!flushOwed_) return;
  // Told once: a later commit's flush makes these bytes durable with its own.
  flushOwed_ = false;
  if (journalFd_ < 0) return;
  if (files::SyncData(journalFd_) != 0) IoFail("Nie można zapisać dziennika zmian", folder_ / kJournalName);
  FlushJournalName();
}

void Database::WriteCommitMark(bool flushLater) {
  if (!uncommitted_) return;
  // The commit mark is written without a table name.
  entryStart_ = pending_.size();
  PutU32(0);
  PutU32(0);
  uint8_t op = kCommit;
  PutBytes(&op, 1);
  PutU32(0);
  EndEntry();
  FlushPending(!flushLater);
  if (flushLater) flushOwed_ = true;
  uncommitted_ = false;
  batchBytes_.clear();
  ++commits_;
}

void Database::TruncateJournal() {
  if (journalFd_ < 0) {
    fs::path p = folder_ / kJournalName;
    if (!fs::exists(p)) return;
    OpenJournal();
  }
  int none = -1;
  if (!SwapJournal(none)) {
    if (files::Truncate(journalFd_, 0) != 0) IoFail("Nie można wyczyścić dziennika zmian", folder_ / kJournalName);
    // Not checked: every change is in the table files by now, and a journal that comes back after
    // a power cut only repeats them.
    files::SyncData(journalFd_);
  }
  flushOwed_ = false;
  journalSize_ = 0;
  placedBytes_ = 0;
  journalTorn_ = false;
}

bool Database::SwapJournal(int& dup) {
  if (journalFd_ < 0 || journalSize_ < journalSwapBytes_) return false;
  const fs::path journal = folder_ / kJournalName, fresh = folder_ / kNewJournalName;
  std::vector<int> old;
  old.reserve(2);
  const int fd = files::OpenForWriting(fresh, files::kCreate | files::kTruncate | files::kAppend, 0644);
  if (fd < 0) return false;
  if (JournalSwapHook) JournalSwapHook(folder_, 1);
  // Until the rename the journal in place stands, and it only repeats what the files hold.
  if (files::Rename(fresh, journal) != 0) {
    files::Close(fd);
    files::Remove(fresh);  // or the folder's next opening does
    return false;
  }
  if (JournalSwapHook) JournalSwapHook(folder_, 2);
  old.push_back(std::exchange(journalFd_, fd));
  if (dup >= 0) old.push_back(std::exchange(dup, -1));
  // Flushes of the new journal make its bytes durable, not its name: until the folder is flushed
  // a power cut may bring back the old one (which only repeats the files), so the next flush of the
  // journal flushes the folder too. Not here: the journal's flush commits the rename along with
  // its own bytes, and the folder's after it finds little left to wait for.
  journalNameOwed_ = true;
  files::CloseAway(std::move(old));
  if (JournalSwapHook) JournalSwapHook(folder_, 3);
  return true;
}

void Database::FlushJournalName() {
  if (!journalNameOwed_) return;
  try {
    files::SyncFolder(folder_);
  } catch (const files::FileError& e) {
    errno = e.Code();
    IoFail("Nie można zapisać dziennika zmian", folder_ / kJournalName);
  }
  journalNameOwed_ = false;
}

void Database::FinishCheckpoint() {
  if (!checkpointOpen_) return;
  // The record reaches the disk before the files it names are in place: a background
  // checkpoint's is flushed here when its writer's flush failed, and so is one made at once whose
  // commit mark's flush failed.
  if ((recordLetsAppend_ || recordFlushOwed_) && journalFd_ >= 0) {
    if (files::SyncData(journalFd_) != 0) IoFail("Nie można zapisać dziennika zmian", folder_ / kJournalName);
    FlushJournalName();
    recordFlushOwed_ = false;
  }
  while (!unplaced_.empty()) {
    // A background checkpoint's are named by their files beside the tables.
    const fs::path beside = recordLetsAppend_ ? unplaced_.back() : fs::path(unplaced_.back().string() + kCheckpointSuffix);
    const fs::path target = recordLetsAppend_ ? TargetOfBeside(beside) : unplaced_.back();
    if (files::Rename(beside, target) != 0) IoFail("Nie można zastąpić pliku tabeli", target);
    NoteWritten(target);
    unplaced_.pop_back();
  }
  files::SyncFolder(folder_);
  if (CheckpointStageHook) CheckpointStageHook(folder_, 3);
  if (recordCoversAll_ && journalSize_ == recordEnd_) TruncateJournal();
  checkpointOpen_ = false;
  recordLetsAppend_ = false;
  recordCoversAll_ = true;
}

void Database::DropKeptJournal() {
  if (!journalKept_) return;
  pending_.clear();
  openUpdates_.clear();
  uncommitted_ = false;
  rewritten_.clear();
  batchBytes_.clear();
  TruncateJournal();
  journalKept_ = false;
}

void Database::WriteUnjournalled() {
  if (journalKept_) return;  // no table file is written while the journal is kept
  for (auto& [canon, t] : tables_) {
    if (t->Journalled() || !t->Dirty()) continue;
    // A checkpoint's files still to go into place would go over this one.
    CompleteBackgroundCheckpoint();
    FinishCheckpoint();
    const fs::path target = PathOf(t->FileName());
    t->WriteFile(target);
    NoteWritten(target);
    t->SetClean();
  }
}

void Database::DropUnwritten() {
  pending_.clear();
  openUpdates_.clear();
  uncommitted_ = false;
  rewritten_.clear();
  batchBytes_.clear();
}

void Database::Checkpoint() {
  CompleteBackgroundCheckpoint();
  if (journalKept_) {
    // Files written now would take the replayed changes in, and the kept journal would bring
    // them a second time: the journal stays the record of every change.
    WriteCommitMark();
    return;
  }
  FinishCheckpoint();
  // A batch that rewrites tables is committed by the checkpoint's own mark below, never alone.
  if (rewritten_.empty()) WriteCommitMark();
  std::vector<Table*> written;
  std::vector<fs::path> targets;
  try {
    for (auto& [canon, t] : tables_) {
      if (!t->Dirty()) continue;
      fs::path target = PathOf(t->FileName());
      t->WriteFile(target.string() + kCheckpointSuffix);
      written.push_back(t.get());
      targets.push_back(std::move(target));
    }
  } catch (DatabaseError& e) {
    // The files written so far are of no use without the rest, and would keep the room they took.
    for (const fs::path& target : targets) files::Remove(target.string() + kCheckpointSuffix);
    // Wanting room, the user is told how much the checkpoint needs: every file it writes stands
    // beside its table's until they all go into place.
    if (e.Fault().code == ENOSPC || e.Fault().code == EDQUOT) {
      uint64_t needed = 0;
      for (const auto& [canon, t] : tables_)
        if (t->Dirty()) needed += t->FileSize();
      e.SetNeeded(needed);
    }
    throw;
  }
  if (!written.empty()) {
    if (CheckpointStageHook) CheckpointStageHook(folder_, 1);
    entryStart_ = pending_.size();
    PutU32(0);
    PutU32(0);
    uint8_t op = kCheckpoint;
    PutBytes(&op, 1);
    PutU32(0);
    PutU32(static_cast<uint32_t>(targets.size()));
    for (const fs::path& target : targets) {
      std::string name = target.filename().string();
      PutU32(static_cast<uint32_t>(name.size()));
      PutBytes(name.data(), name.size());
    }
    EndEntry();
    try {
      WriteCommitMark();
    } catch (...) {
      if (pending_.empty()) {
        // The mark is in the journal, only its flush failed: it may stand, so it is carried out
        // before anything else is appended, once a flush of it succeeds (the files replayed onto
        // would otherwise take the journal's changes twice). The tables stay dirty for the next
        // checkpoint.
        unplaced_ = std::move(targets);
        checkpointOpen_ = true;
        recordEnd_ = journalSize_;
        recordFlushOwed_ = true;
      } else {
        // It never went in whole (what did is cut off before the next append): the files beside
        // the tables are litter that the next checkpoint writes over. Rewritten tables stay so:
        // their batch still commits only with a checkpoint.
        pending_.clear();
        openUpdates_.clear();
        uncommitted_ = false;
      }
      throw;
    }
    if (CheckpointStageHook) CheckpointStageHook(folder_, 2);
    unplaced_ = std::move(targets);
    checkpointOpen_ = true;
    recordEnd_ = journalSize_;
    FinishCheckpoint();
    for (Table* t : written) t->SetClean();
  } else {
    WriteCommitMark();  // nothing changed on disk: the batch stands as it is
    if (journalSize_ > 0) TruncateJournal();
  }
  rewritten_.clear();
  batchBytes_.clear();
  checkpointFailing_ = false;
}

bool Database::RoomForCheckpoint() const {
  try {
    // The files are written beside the old ones: the changed tables' bytes, and a little more.
    return files::FreeSpace(folder_) >= DirtyBytes() + (1u << 20);
  } catch (const std::exception&) {
    return true;  // not known: the checkpoint itself tells
  }
}

// ---- background checkpoint


BackgroundCheckpoint::~BackgroundCheckpoint() {
  if (journalFd_ >= 0) files::Close(journalFd_);
}

void BackgroundCheckpoint::RunAway() {
  Stage stage;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (running_ || (stage_ != Stage::Write && stage_ != Stage::Place)) return;
    running_ = true;
    stage = stage_;
  }
  RunPart(stage);
}

void BackgroundCheckpoint::RunPart(Stage stage) {
  std::exception_ptr failure;
  size_t placed = 0;
  try {
    if (stage == Stage::Write) {
      for (const File& f : files_)
        Table::WriteHeld(*std::static_pointer_cast<const Table::HeldRows>(f.rows), BesideFor(f.target, covered_));
      if (StageHook) StageHook(folder_, 1);
    } else {
      if (files::SyncData(journalFd_) != 0) IoFail("Nie można zapisać dziennika zmian", folder_ / kJournalName);
      if (StageHook) StageHook(folder_, 2);
      for (const File& f : files_) {
        if (files::Rename(BesideFor(f.target, covered_), f.target) != 0) IoFail("Nie można zastąpić pliku tabeli", f.target);
        ++placed;
      }
      files::SyncFolder(folder_);
      if (StageHook) StageHook(folder_, 3);
    }
  } catch (...) {
    failure = std::current_exception();
  }
  std::lock_guard<std::mutex> lock(mutex_);
  running_ = false;
  failure_ = failure;
  placed_ = placed;
  stage_ = stage == Stage::Write ? Stage::Written : Stage::Placed;
  changed_.notify_all();
}

bool BackgroundCheckpoint::Continue() {
  Stage stage;
  std::exception_ptr failure;
  Database* db;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (!db_) return false;
    if (running_ || stage_ == Stage::Write || stage_ == Stage::Place) return true;
    stage = stage_;
    failure = std::exchange(failure_, nullptr);
    db = db_;
  }
  if (failure || stage == Stage::Placed) {
    db->EndBackgroundCheckpoint(*this, failure);
    return false;
  }
  try {
    db->RecordBackgroundCheckpoint(*this);
  } catch (...) {
    db->EndBackgroundCheckpoint(*this, std::current_exception());
    return false;
  }
  std::lock_guard<std::mutex> lock(mutex_);
  stage_ = Stage::Place;
  return true;
}

std::shared_ptr<BackgroundCheckpoint> Database::StartBackgroundCheckpoint() {
  if (session_ && session_->actionDepth_ > 0) return nullptr;
  CompleteBackgroundCheckpoint();
  if (journalKept_ || !rewritten_.empty()) {
    Checkpoint();
    return nullptr;
  }
  // The files of an earlier checkpoint go into place before any other is written beside them.
  FinishCheckpoint();
  WriteCommitMark();
  std::shared_ptr<BackgroundCheckpoint> job(new BackgroundCheckpoint);
  for (auto& [canon, t] : tables_) {
    if (!t->Dirty()) continue;
    job->files_.push_back(BackgroundCheckpoint::File{PathOf(t->FileName()), std::make_shared<const Table::HeldRows>(t->HoldRows())});
    job->tables_.push_back(t.get());
  }
  batchBytes_.clear();
  if (job->files_.empty()) {
    if (journalSize_ > 0) TruncateJournal();  // nothing changed on disk: every entry is in the files
    return nullptr;
  }
  // Changes from here on make their tables dirty again, for the next checkpoint.
  for (Table* t : job->tables_) t->SetClean();
  job->db_ = this;
  job->folder_ = folder_;
  job->covered_ = journalSize_;
  running_ = job;
  return job;
}

Database::CheckpointDue Database::DueCheckpoint() const {
  const uint64_t limit = autoCheckpointBytes_;
  const uint64_t unplaced = journalSize_ - std::min(placedBytes_, journalSize_);
  if (unplaced > 2 * limit || journalSize_ > 3 * limit) return CheckpointDue::Here;
  if (unplaced > limit && !running_) return CheckpointDue::Away;
  return CheckpointDue::No;
}

void Database::CompleteBackgroundCheckpoint() {
  const std::shared_ptr<BackgroundCheckpoint> job = running_;
  if (!job) return;
  using Stage = BackgroundCheckpoint::Stage;
  for (;;) {
    Stage stage;
    {
      std::unique_lock<std::mutex> lock(job->mutex_);
      job->changed_.wait(lock, [&] { return !job->running_; });
      stage = job->stage_;
      if (stage == Stage::Write || stage == Stage::Place) job->running_ = true;  // taken here
    }
    if (stage == Stage::Write || stage == Stage::Place) job->RunPart(stage);
    else if (!job->Continue()) return;
  }
}

void Database::RecordBackgroundCheckpoint(BackgroundCheckpoint& job) {
  // Built apart from pending_: the entries of an action under way follow the record.
  std::vector<uint8_t> e;
  e.reserve(64);
  e.resize(8);  // length and checksum
  auto put32 = [&e](uint32_t v) {
    uint8_t b[4];
    PutLE32(b, v);
    e.insert(e.end(), b, b + 4);
  };
  e.push_back(kPlacedUpTo);
  put32(0);
  put32(static_cast<uint32_t>(job.covered_));
  put32(static_cast<uint32_t>(job.covered_ >> 32));
  put32(static_cast<uint32_t>(job.files_.size()));
  for (const auto& f : job.files_) {
    const std::string name = f.target.filename().string();
    put32(static_cast<uint32_t>(name.size()));
    e.insert(e.end(), name.begin(), name.end());
  }
  const uint32_t len = static_cast<uint32_t>(e.size() - 8);
  PutLE32(e.data(), len);
  PutLE32(e.data() + 4, JournalCrc32(e.data() + 8, len));
  OpenJournal();
  // The record is flushed away from here, through a duplicate that knows nothing of the name.
  FlushJournalName();
  if (journalTorn_) {
    if (files::Truncate(journalFd_, journalSize_) != 0)
      IoFail("Nie można wyczyścić dziennika zmian", folder_ / kJournalName);
    journalTorn_ = false;
  }
  const int fd = ::fcntl(journalFd_, F_DUPFD_CLOEXEC, 0);
  if (fd < 0) IoFail("Nie można otworzyć dziennika zmian", folder_ / kJournalName);
  job.journalFd_ = fd;
  try {
    files::WriteAll(journalFd_, e.data(), e.size());
  } catch (...) {
    journalTorn_ = files::Truncate(journalFd_, journalSize_) != 0;
    throw;
  }
  job.recorded_ = true;
  job.recordAt_ = journalSize_;
  journalSize_ += e.size();
  // Until its files are in place, no other checkpoint writes any.
  checkpointOpen_ = true;
  recordLetsAppend_ = true;
  recordCoversAll_ = job.recordAt_ == job.covered_;
  recordEnd_ = journalSize_;
  // Named by their files beside the tables (BesideFor), the last first.
  unplaced_.clear();
  for (auto it = job.files_.rbegin(); it != job.files_.rend(); ++it) unplaced_.push_back(BesideFor(it->target, job.covered_));
}

void Database::EndBackgroundCheckpoint(BackgroundCheckpoint& job, std::exception_ptr failure) {
  using Stage = BackgroundCheckpoint::Stage;
  Stage stage;
  size_t placed;
  // No part runs away any more: the duplicate of the journal is closed here (the journal stays
  // open, so no blocks are given back), or away with the journal when it is replaced.
  int dup;
  {
    std::lock_guard<std::mutex> lock(job.mutex_);
    stage = job.stage_;
    placed = job.placed_;
    job.db_ = nullptr;
    job.stage_ = Stage::Ended;
    dup = std::exchange(job.journalFd_, -1);
  }
  if (running_.get() == &job) running_.reset();
  if (failure) job.failedBefore_ = !NoteCheckpointFailure();
  else checkpointFailing_ = false;
  if (!failure || stage == Stage::Placed)
    for (size_t i = 0; i < (failure ? placed : job.files_.size()); ++i) NoteWritten(job.files_[i].target);
  if (!failure) {
    // In place: the record is done with; the journal is emptied unless entries followed the
    // length the files cover (a power cut that undoes the cut only brings the record back).
    checkpointOpen_ = false;
    unplaced_.clear();
    recordLetsAppend_ = false;
    const bool alone = recordCoversAll_ && journalSize_ == recordEnd_;
    recordCoversAll_ = true;
    // Held by the files in place: the journal up to the length they cover, and the record.
    placedBytes_ = job.covered_ + (recordEnd_ - job.recordAt_);
    if (alone && journalFd_ >= 0) {
      if (SwapJournal(dup) || files::Truncate(journalFd_, 0) == 0) {
        journalSize_ = 0;
        placedBytes_ = 0;
        journalTorn_ = false;
      }
    }
  } else {
    // The tables are written again by the next checkpoint; the journal holds their changes.
    for (Table* t : job.tables_) t->SetDirty();
    if (stage == Stage::Placed) {
      // The record stands: the files not yet in place go there before any other checkpoint's.
      unplaced_.clear();
      for (size_t i = job.files_.size(); i-- > placed;) unplaced_.push_back(BesideFor(job.files_[i].target, job.covered_));
    } else if (stage == Stage::Written) {
      // Written only in part, or the record never went in: the files beside are litter.
      if (!job.recorded_)
        for (const auto& f : job.files_) {
          std::error_code ec;
          if (std::filesystem::exists(BesideFor(f.target, job.covered_), ec)) files::Remove(BesideFor(f.target, job.covered_));
        }
    }
  }
  if (dup >= 0) files::Close(dup);
  job.files_.clear();  // the holds end here, on the tables' thread
  job.tables_.clear();
  if (failure) std::rethrow_exception(failure);
}

void Database::Unload(std::string_view fileName) {
  std::string canon = Canon(fileName);
  auto it = tables_.find(canon);
  if (it == tables_.end()) return;
  if (it->second->CursorCount() > 0)
    throw DatabaseError(DbErrorKind::InvalidOperation,
                        "Tabela " + std::string(fileName) + " jest w użyciu.");
  Checkpoint();
  ForgetOpenUpdates(it->second.get());
  tables_.erase(it);
}

void Database::UnloadAll() {
  for (auto& [canon, t] : tables_)
    if (t->CursorCount() > 0)
      throw DatabaseError(DbErrorKind::InvalidOperation, "Tabela " + t->FileName() + " jest w użyciu.");
  Checkpoint();
  ForgetOpenUpdates(nullptr);
  tables_.clear();
}

// ---- session

Session::~Session() {
  try {
    Close();
  } catch (const std::exception& e) {
    std::cerr << "Closing the tables failed: " << e.what() << "\n";
  }
}

void Session::SetDerivedTable(std::string_view fileName) {
  std::string canon = Database::Canon(fileName);
  if (DerivedTable(canon)) return;
  derived_.push_back(canon);
  for (auto& [k, db] : dbs_)
    if (Table* t = db->Loaded(fileName)) t->SetJournalled(false);
}

bool Session::DerivedTable(std::string_view canonName) const {
  return std::find(derived_.begin(), derived_.end(), canonName) != derived_.end();
}

Database& Session::Open(const fs::path& folder, FolderFiles files) {
  std::error_code ec;
  fs::path canon = fs::weakly_canonical(fs::absolute(folder), ec);
  if (ec) canon = fs::absolute(folder);
  std::string key = canon.string();
  auto it = dbs_.find(key);
  if (it != dbs_.end()) {
    if (files == FolderFiles::ThisProgramOnly) it->second->files_ = files;
    return *it->second;
  }
  auto db = std::make_unique<Database>(canon, this, files);
  Database& ref = *db;
  dbs_[key] = std::move(db);
  opened_.push_back(&ref);
  return ref;
}

std::vector<std::string> Session::TakeRecoveryNotes() {
  std::vector<std::string> notes;
  for (Database* db : opened_)
    for (std::string& n : db->TakeRecoveryNotes()) notes.push_back(std::move(n));
  return notes;
}

void Session::CommitAction(bool flushLater) {
  if (actionDepth_ > 0) return;
  for (auto& [k, db] : dbs_) {
    db->Commit(flushLater);
    const Database::CheckpointDue due = db->DueCheckpoint();
    if (due == Database::CheckpointDue::No) continue;
    // After a failure (a full disk), tried again once there is room for it, without a word.
    if (db->CheckpointFailing() && !db->RoomForCheckpoint()) continue;
    // The commit is in the journal: a checkpoint that fails now loses nothing of it.
    try {
      if (due == Database::CheckpointDue::Away && startCheckpoint_ && startCheckpoint_(*db)) continue;
      db->Checkpoint();
    } catch (const std::exception& e) {
      std::cerr << "Checkpoint of " << db->Folder() << " failed: " << e.what() << "\n";
      if (db->NoteCheckpointFailure()) failedCheckpoints_.emplace_back(db.get(), std::current_exception());
    }
  }
}

void Session::FlushCommitted() {
  std::exception_ptr first;
  for (auto& [k, db] : dbs_) {
    try {
      db->FlushCommitted();
    } catch (...) {
      if (!first) first = std::current_exception();
    }
  }
  if (first) std::rethrow_exception(first);
}

void Session::Checkpoint() {
  for (auto& [k, db] : dbs_) db->Checkpoint();
}

void Session::Close() {
  for (auto& [k, db] : dbs_) db->Checkpoint();
  failedCheckpoints_.clear();
  opened_.clear();
  dbs_.clear();
}

Session::ActionScope::~ActionScope() {
  if (--s_.actionDepth_ != 0) return;
  auto tell = [this](const std::string& failure) {
    if (!s_.actionEnded_) return;
    try {
      s_.actionEnded_(failure);
    } catch (const std::exception& e) {
      std::cerr << "Showing the changes failed: " << e.what() << "\n";
    }
  };
  auto failed = [](const std::exception& e) {
    std::string failure = e.what();
    if (failure.empty()) failure = "?";
    std::cerr << "Saving the changes failed: " << failure << "\n";
    return failure;
  };
  // Written before the windows are told, flushed to disk after: the flush waits on the disk, and
  // the user's picture has no need to.
  std::string failure;
  try {
    s_.CommitAction(/*flushLater=*/true);
  } catch (const std::exception& e) {
    failure = failed(e);
  }
  tell(failure);
  try {
    s_.FlushCommitted();
  } catch (const std::exception& e) {
    tell(failed(e));
  }
  for (auto& [db, error] : std::exchange(s_.failedCheckpoints_, {})) {
    if (!s_.checkpointFailed_) continue;
    try {
      s_.checkpointFailed_(*db, error);
    } catch (const std::exception& e) {
      std::cerr << "Telling of a failed checkpoint failed: " << e.what() << "\n";
    }
  }
}

Session& DefaultSession() {
  static Session s;
  return s;
}

void Database::NoteRowChange(const Table& t, const uint8_t* before, const uint8_t* after) const {
  if (session_) session_->NoteRowChange(t, before, after);
}

Session::RowListening Session::ListenToRows(RowListener l) {
  rowListeners_->emplace_back(++nextRowListener_, std::move(l));
  return RowListening(rowListeners_, nextRowListener_);
}

Session::RowListening& Session::RowListening::operator=(RowListening&& o) noexcept {
  if (this != &o) {
    Stop();
    list_ = std::move(o.list_);
    id_ = o.id_;
    o.list_.reset();
  }
  return *this;
}

void Session::RowListening::Stop() {
  if (auto list = list_.lock()) std::erase_if(*list, [id = id_](const auto& e) { return e.first == id; });
  list_.reset();
}

void Session::NoteRowChange(const Table& t, const uint8_t* before, const uint8_t* after) const {
  // A copy: a listener may end its own or another's listening.
  if (rowListeners_->empty()) return;
  const RowListeners listeners = *rowListeners_;
  for (const auto& [id, l] : listeners) l(t, before, after);
}

}  // namespace tables
