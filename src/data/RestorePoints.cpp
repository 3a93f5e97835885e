#include "data/RestorePoints.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <system_error>
#include <utility>

#include "data/AuxCursorSet.h"
#include "data/MainCursorSet.h"
#include "data/NumberText.h"
#include "data/Program.h"
#include "data/RowFields.h"
#include "platform/files/FileIo.h"
#include "platform/files/FileServices.h"
#include "platform/tables/Cursor.h"
#include "platform/tables/Database.h"
#include "platform/tables/ParadoxFile.h"
#include "platform/tables/Table.h"
#include "platform/text/CodePage.h"

namespace data {

namespace fs = std::filesystem;

int RestorePointSlot(int32_t n) { return n <= 0 ? 0 : (n - 1) % kRestoreSlots + 1; }

void ResetHistory(TRestoreHistory& h) { h = TRestoreHistory{}; }

void NoteDataChange(TRestoreHistory& h) {
  if (h.Position <= 0) return;
  h.ChangedSincePoint = true;
  h.Top = h.Position;
  h.UndoEnabled = true;
  h.RedoEnabled = false;
  h.SaveEnabled = true;
}

int32_t NoteSavePoint(TRestoreHistory& h) {
  ++h.Position;
  ++h.Top;
  h.ChangedSincePoint = false;
  h.SaveEnabled = false;
  return h.Position;
}

TRestoreStep PlanUndo(TRestoreHistory& h) {
  TRestoreStep step;
  int32_t& n = h.Position;
  int32_t& t = h.Top;
  if (h.UndoEnabled && (n > 1 || n == t) && t - 8 < n) {
    if (h.ChangedSincePoint && n == t) {
      ++t;  // the unsaved state becomes the newest point, redo brings it back
      step.saveAs = t;
      step.restore = n;
    } else if (n > 1) {
      --n;
      step.restore = n;
    }
    // Point 0 does not exist: at the first point without changes there is nothing to go back to.
    if (step.restore > 0) {
      h.ChangedSincePoint = false;
      h.RedoEnabled = true;
      h.SaveEnabled = false;
    }
  }
  if (n < 2 || t - 8 >= n) h.UndoEnabled = false;
  return step;
}

TRestoreStep PlanRedo(TRestoreHistory& h) {
  TRestoreStep step;
  if (!h.RedoEnabled) return step;
  if (h.Position < h.Top) {
    step.restore = ++h.Position;
    h.UndoEnabled = true;
  }
  if (h.Position == h.Top) h.RedoEnabled = false;
  h.ChangedSincePoint = false;
  return step;
}

std::string HistoryText(const TRestoreHistory& h) {
  return std::to_string(h.Position) + "/" + std::to_string(h.Top);
}

std::string UndoDepthText(const TRestoreHistory& h) {
  if (h.Top < 9) return HistoryText(h);
  return std::to_string(h.Position - h.Top + 8) + "/8";
}

std::vector<std::string> RestorePointTables() {
  return {"Baza1.db", "Baza2.db", "Baza3.db", "Baza4.db", "Baza5.db", "Baza11.db", "Baza12.db", "Baza41.db",
          "Baza42.db"};
}

namespace {

// Every work folder holds the project's tables; the two map tables come only with some templates.
bool RequiredTable(const std::string& name) { return name != "Baza41.db" && name != "Baza42.db"; }

std::array<tables::Cursor*, 5> RememberedCursors(Program& p) {
  TDM& dm = *p.DM;
  return {&dm.Trasa, &dm.Wykopy, &dm.Obiekty, &dm.Odwierty, &dm.Warstwy};
}

[[noreturn]] void Fail(const std::string& what) { throw std::runtime_error(what); }

// ---- the program's own point files -------------------------------------------------------------

// Whether `name` is the name of a point's table file (a name alone, as the work folder spells it).
bool PointTableName(std::string_view name) {
  if (name.empty() || name.find('/') != std::string_view::npos) return false;
  const std::vector<std::string> tables = RestorePointTables();
  return std::any_of(tables.begin(), tables.end(), [&](const std::string& t) { return text::EqualsIgnoreCase(t, name); });
}

// A file of a slot as a record line names it.
struct RecordedFile {
  std::string name;
  uint64_t inode = 0, size = 0;
  int64_t seconds = 0, nanoseconds = 0;
};

// The line of a file about to take its name: led by a line end, so that a line cut short by a full
// disk never runs into the next one.
std::string RecordLine(const std::string& name, const struct stat& st) {
  return "\n" + name + "\t" + std::to_string(st.st_ino) + "\t" + std::to_string(st.st_size) + "\t" +
         std::to_string(st.st_mtim.tv_sec) + "\t" + std::to_string(st.st_mtim.tv_nsec) + "\n";
}

template <typename T>
bool ReadWhole(std::string_view text, T& value) {
  const char* end = text.data() + text.size();
  const auto [at, ec] = std::from_chars(text.data(), end, value);
  return !text.empty() && ec == std::errc() && at == end;
}

// A record line; nullopt for anything else (a line cut short, junk, a name that is no point
// table's).
std::optional<RecordedFile> ParseRecordLine(std::string_view line) {
  std::vector<std::string_view> parts;
  for (size_t from = 0;;) {
    const size_t tab = line.find('\t', from);
    parts.push_back(line.substr(from, tab == std::string_view::npos ? std::string_view::npos : tab - from));
    if (tab == std::string_view::npos) break;
    from = tab + 1;
  }
  RecordedFile f;
  if (parts.size() != 5 || !PointTableName(parts[0])) return std::nullopt;
  f.name = std::string(parts[0]);
  if (!ReadWhole(parts[1], f.inode) || !ReadWhole(parts[2], f.size) || !ReadWhole(parts[3], f.seconds) ||
      !ReadWhole(parts[4], f.nanoseconds) || f.nanoseconds < 0 || f.nanoseconds > 999999999)
    return std::nullopt;
  return f;
}

// The files a slot folder's record names. Read a piece at a time: a record grown by junk costs no
// more memory than its longest line that could be one of the program's.
std::vector<RecordedFile> ReadRecord(const fs::path& record) {
  std::vector<RecordedFile> files;
  const int fd = ::open(record.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return files;
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return files;
  }
  constexpr size_t kLongestLine = 1024;
  std::string line;
  bool overlong = false;
  char buffer[16384];
  for (;;) {
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    for (ssize_t i = 0; i < n; ++i) {
      if (buffer[i] == '\n') {
        if (!overlong)
          if (auto f = ParseRecordLine(line)) files.push_back(std::move(*f));
        line.clear();
        overlong = false;
      } else if (!overlong) {
        if (line.size() < kLongestLine) line.push_back(buffer[i]);
        else overlong = true;
      }
    }
  }
  ::close(fd);
  return files;  // a last line without its end is one cut short
}

enum class Freed { Here, Away };

// Removes `path` when it is a regular file that `own` proves the program's own (its blocks given
// back here or on another thread). False only when such a file is still there.
bool RemoveOwnFile(const fs::path& path, const std::function<bool(const struct stat&)>& own, Freed freed) {
  if (freed == Freed::Here) {
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode) || !own(st)) return true;
    return files::Remove(path) == 0 || errno == ENOENT;
  }
  const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return true;
  struct stat held {}, named {};
  const bool ours = ::fstat(fd, &held) == 0 && S_ISREG(held.st_mode) && own(held) &&
                    ::lstat(path.c_str(), &named) == 0 && named.st_dev == held.st_dev && named.st_ino == held.st_ino;
  const bool removed = ours && (files::Remove(path) == 0 || errno == ENOENT);
  // Held across the removal, the file's blocks are given back when this closes.
  files::CloseAway({fd});
  return !ours || removed;
}

bool AsRecorded(const struct stat& st, const RecordedFile& f) {
  return static_cast<uint64_t>(st.st_ino) == f.inode && static_cast<uint64_t>(st.st_size) == f.size &&
         static_cast<int64_t>(st.st_mtim.tv_sec) == f.seconds && static_cast<int64_t>(st.st_mtim.tv_nsec) == f.nanoseconds;
}

bool AsWritten(const struct stat& st, const TPointFile& f) {
  return static_cast<uint64_t>(st.st_dev) == f.Device && static_cast<uint64_t>(st.st_ino) == f.Inode &&
         static_cast<uint64_t>(st.st_size) == f.Size && static_cast<int64_t>(st.st_mtim.tv_sec) == f.Seconds &&
         static_cast<int64_t>(st.st_mtim.tv_nsec) == f.Nanoseconds;
}

void RemoveWritten(const fs::path& folder, TPointFiles& files, Freed freed) {
  for (TPointFile& f : files) {
    if (!f.Written) continue;
    RemoveOwnFile(folder / f.Name, [&](const struct stat& st) { return AsWritten(st, f); }, freed);
    f.Written = false;
  }
}

// The files a slot folder's record names that are still as written removed, then the record once
// none of them is left.
void RemoveRecordedFiles(const fs::path& folder) {
  const fs::path record = folder / std::string(kRestoreRecordName);
  struct stat st {};
  if (::lstat(record.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return;
  bool left = false;
  for (const RecordedFile& f : ReadRecord(record))
    left |= !RemoveOwnFile(folder / f.name, [&](const struct stat& s) { return AsRecorded(s, f); }, Freed::Here);
  if (!left) files::Remove(record);
}

// The point's folder made when missing, and the files of the point that held the slot before
// removed.
void ClearSlot(const fs::path& folder) {
  std::error_code ec;
  fs::create_directories(folder, ec);
  if (ec) Fail("Nie można utworzyć folderu " + folder.string() + ": " + ec.message());
  RemoveRecordedFiles(folder);
}

// The bytes a table's file takes on a disk of `block`-byte blocks.
uint64_t OnDisk(uint64_t bytes, uint64_t block) { return block == 0 ? bytes : (bytes + block - 1) / block * block; }

std::string Megabytes(uint64_t bytes) { return FormatFixed8(static_cast<double>(bytes) / 1000000.0, 2); }

// The identity, size and change time of the file at `path`; false when it cannot be read.
bool Stamp(const fs::path& path, TPointFile& file) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return false;
  file.Device = static_cast<uint64_t>(st.st_dev);
  file.Inode = static_cast<uint64_t>(st.st_ino);
  file.Size = static_cast<uint64_t>(st.st_size);
  file.Seconds = static_cast<int64_t>(st.st_mtim.tv_sec);
  file.Nanoseconds = static_cast<int64_t>(st.st_mtim.tv_nsec);
  return true;
}

// A table's held rows written into the point as a table file, written beside and renamed into
// place so that a point never holds half a table; not flushed, as the point serves this session
// only. The file is given a change time a second before the write, which no later write gives
// it: a file another program wrote into since is told by its time, whatever the clock's tick.
void WritePointFile(const tables::Table::HeldRows& held, const fs::path& to, TPointFile& file) {
  try {
    files::UnflushedReplacement out(to);
    tables::ParadoxWriteOptions o;
    o.autoIncValue = held.autoInc;
    o.tableName = to.stem().string();
    o.recordCodePage = held.codePage;
    tables::EncodeParadoxTo(held.schema, held.rows.Rows(), o,
                            [&](const uint8_t* bytes, size_t n) { files::WriteAll(out.Fd(), bytes, n); });
    struct timespec now {};
    ::clock_gettime(CLOCK_REALTIME, &now);
    const struct timespec times[2] = {{0, UTIME_OMIT}, {now.tv_sec - 1, now.tv_nsec}};
    if (::futimens(out.Fd(), times) != 0) throw files::FileError("Cannot set the time of " + to.string(), errno);
    // Named in the slot's record before it takes its name: whatever ends the run, the file is
    // known as the program's own at the next start.
    struct stat st {};
    if (::fstat(out.Fd(), &st) != 0) throw files::FileError("Cannot read " + to.string(), errno);
    const fs::path record = to.parent_path() / std::string(kRestoreRecordName);
    const std::string line = RecordLine(to.filename().string(), st);
    const int fd = files::OpenForWriting(record, files::kCreate | files::kAppend | files::kNoFollow);
    if (fd < 0) throw files::FileError("Cannot write " + record.string(), errno);
    if (files::Write(fd, line.data(), line.size()) != 0) {
      const int err = errno;
      files::Close(fd);
      throw files::FileError("Cannot write " + record.string(), err);
    }
    if (files::Close(fd) != 0) throw files::FileError("Cannot write " + record.string(), errno);
    out.Commit();
    if (!Stamp(to, file)) throw files::FileError("Cannot read " + to.string(), errno);
    file.Written = true;
  } catch (const files::FileError& e) {
    Fail("Nie można zapisać pliku " + to.string() + ": " + files::FailureReason(e.Code()));
  }
}

fs::path FindPointFile(const fs::path& folder, const TPointFile& file) {
  const auto found = files::FindCaseInsensitive(folder, file.Name);
  if (!found) Fail("Punkt przywracania jest niepełny: brak pliku " + (folder / file.Name).string());
  return *found;
}

// A point's file refused when it is not the file the point wrote, as it wrote it.
void CheckPointFile(const fs::path& folder, const TPointFile& file) {
  if (!file.Written) return;
  const fs::path found = FindPointFile(folder, file);
  TPointFile now;
  if (!Stamp(found, now)) Fail("Nie można odczytać pliku " + found.string() + ": " + files::FailureReason(errno));
  if (now.Device != file.Device || now.Inode != file.Inode || now.Size != file.Size || now.Seconds != file.Seconds ||
      now.Nanoseconds != file.Nanoseconds)
    Fail("Plik " + found.string() + " został zmieniony po zapisaniu punktu przywracania");
}

// Copies of held rows, for a table that takes them whole.
std::vector<tables::RecordPtr> CopiesOf(const tables::Table::HeldRows& held) {
  const size_t size = held.schema.RecordSize();
  std::vector<tables::RecordPtr> rows;
  rows.reserve(held.rows.size());
  for (const uint8_t* row : held.rows.Rows()) {
    rows.emplace_back(new uint8_t[size]);
    std::memcpy(rows.back().get(), row, size);
  }
  return rows;
}

// The held rows put into the table: changed rows alone when they can be journalled, else the
// whole table, which the checkpoint that commits the action writes. A table whose file another
// program changed is written whole: the journal's changes apply to the file as this program left
// it.
void PutRows(tables::Database& work, tables::Table& t, const tables::Table::HeldRows& held) {
  if (work.FileAsLeft(t.FileName()) && t.Restore(held)) return;
  t.ReplaceContents(CopiesOf(held), held.autoInc, held.codePage);
}

// Where a cursor of a restored table stood: its row (npos: none) and whether it was at an end.
struct CursorPlace {
  tables::Cursor* cursor;
  size_t row;
  bool bof, eof;
};

std::vector<CursorPlace> CursorPlaces(const std::vector<tables::Table*>& tables) {
  std::vector<CursorPlace> places;
  for (const tables::Table* t : tables)
    for (tables::Cursor* c : t->Cursors())
      if (c->Active()) places.push_back({c, c->RowIndex(), c->Bof(), c->Eof()});
  return places;
}

// Each cursor back on its row, masters before their details (a master's move sends its details to
// their first row).
void PutCursorsBack(const std::vector<CursorPlace>& places) {
  std::vector<const CursorPlace*> left;
  for (const CursorPlace& place : places) left.push_back(&place);
  auto waitsForMaster = [&](const CursorPlace* place) {
    return std::any_of(left.begin(), left.end(),
                       [&](const CursorPlace* other) { return other->cursor == place->cursor->Master(); });
  };
  while (!left.empty()) {
    auto next = std::find_if(left.begin(), left.end(), [&](const CursorPlace* place) { return !waitsForMaster(place); });
    if (next == left.end()) next = left.begin();  // a ring of masters: no order serves
    const CursorPlace& place = **next;
    left.erase(next);
    tables::Cursor& c = *place.cursor;
    if (!c.Active() || place.row == tables::Table::npos) continue;
    try {
      if (c.RowIndex() == place.row && c.Bof() == place.bof && c.Eof() == place.eof) continue;
      c.GotoRowIndex(place.row);
      // Back at an end without leaving the row: a step past the first or the last row.
      if (place.bof && c.RecNo() == 1) c.Prior();
      if (place.eof && c.RecNo() == c.RecordCount()) c.Next();
    } catch (const std::exception&) {
      // The row is no longer in the cursor's range: it stays where the table left it.
    }
  }
}

}  // namespace

TRememberedRows RememberRows(Program& p) {
  TRememberedRows r;
  r.Project = p.CurrentProject;
  if (p.DM->Projekty.Active() && !p.DM->Projekty.IsEmpty())
    r.Project = p.DM->Projekty.Fields(field::Projekt).AsInteger();
  const auto cursors = RememberedCursors(p);
  for (size_t i = 0; i < cursors.size(); ++i) {
    tables::Cursor& c = *cursors[i];
    r.Nr[i] = c.Active() && !c.IsEmpty() && !c.Eof() ? c.Fields(field::Nr).AsInteger() : 0;
  }
  return r;
}

void RelocateRememberedRows(Program& p, const TRememberedRows& rows) {
  if (p.DP) p.DP->SetProfileListScope(0, 0, false);
  const auto cursors = RememberedCursors(p);
  for (size_t i = 0; i < cursors.size(); ++i) {
    tables::Cursor& c = *cursors[i];
    if (rows.Nr[i] <= 0 || !c.Active()) continue;
    // The grids over the cursor follow it once, to the row found: following every row walked
    // over scrolled them hundreds of times.
    c.DisableControls();
    try {
      for (c.First(); !c.Eof(); c.Next())
        if (c.Fields(field::Nr).AsInteger() == rows.Nr[i]) break;
    } catch (...) {
      c.EnableControls();
      throw;
    }
    c.EnableControls();
  }
}

fs::path RestoreSlotFolder(const Program& p, int slot) {
  return p.DataFolder / (std::string(kRestoreFolderBase) + std::to_string(slot));
}

TPointFiles HoldRestorePoint(Program& p, const fs::path& folder) {
  tables::Database& work = p.WorkDb();
  // What the tables hold is on disk first, the tables the journal leaves out too.
  try {
    work.WriteUnjournalled();
  } catch (const std::exception& e) {
    Fail("Nie można zapisać tabel roboczych: " + std::string(e.what()));
  }
  std::vector<std::string> names;
  for (const std::string& name : RestorePointTables()) {
    if (!work.Exists(name)) {
      if (RequiredTable(name)) Fail("Brak tabeli " + (p.WorkFolder / name).string());
      continue;
    }
    names.push_back(name);
  }
  // The room of the point the slot held is the new one's.
  ClearSlot(folder);
  struct stat slotDisk {}, workDisk {};
  const bool slotKnown = ::stat(folder.c_str(), &slotDisk) == 0;
  // What the point's files take as they will be written: a loaded table's rows (its file lags the
  // journal); a table not loaded is its file, whose rows nothing changed since.
  uint64_t bytes = 0;
  const uint64_t block = slotKnown ? static_cast<uint64_t>(slotDisk.st_blksize) : 0;
  for (const std::string& name : names) {
    uint64_t size = 0;
    if (const tables::Table* t = work.Loaded(name)) {
      tables::ParadoxWriteOptions o;
      o.tableName = work.PathOf(name).stem().string();
      o.recordCodePage = t->CodePage();
      try {
        size = tables::ParadoxFileSize(t->Schema(), t->RowCount(), o);
      } catch (const std::exception&) {
        // A table no file can hold is refused by its write, with the reason.
      }
    } else {
      std::error_code ec;
      size = fs::file_size(work.PathOf(name), ec);
      if (ec) size = 0;
    }
    bytes += OnDisk(size, block);
  }
  // On the work tables' own disk a point leaves their next checkpoint the room of writing them
  // anew beside their files: as much again.
  const bool workDiskToo = slotKnown && ::stat(p.WorkFolder.c_str(), &workDisk) == 0 && workDisk.st_dev == slotDisk.st_dev;
  const uint64_t needed = workDiskToo ? 2 * bytes : bytes;
  std::optional<uint64_t> room;
  try {
    room = files::FreeSpace(folder);
  } catch (const files::FileError&) {
    // A disk that tells nothing of its room: the write tells.
  }
  if (room && *room < needed)
    Fail("Brak miejsca na dysku na punkt przywracania w folderze " + folder.string() + ": potrzeba " + Megabytes(needed) +
         " MB" + (workDiskToo ? " (punkt " + Megabytes(bytes) + " MB i tyle samo na zapis tabel roboczych)" : "") +
         ", wolne " + Megabytes(*room) + " MB.");
  TPointFiles held;
  for (const std::string& name : names) {
    tables::Table& t = work.OpenTable(name);
    TPointFile file;
    file.Name = work.PathOf(name).filename().string();
    file.Rows = std::make_shared<const tables::Table::HeldRows>(t.HoldRows());
    held.push_back(std::move(file));
  }
  return held;
}

void WriteRestorePointFiles(const fs::path& folder, TPointFiles& files) {
  size_t done = 0;
  try {
    for (; done < files.size(); ++done) {
      TPointFile& file = files[done];
      WritePointFile(*file.Rows, folder / file.Name, file);
    }
  } catch (...) {
    for (size_t i = 0; i < done; ++i) {
      TPointFile& file = files[i];
      RemoveOwnFile(folder / file.Name, [&](const struct stat& st) { return AsWritten(st, file); }, Freed::Here);
      file.Written = false;
    }
    throw;
  }
}

void RemovePointFilesAway(const fs::path& folder, TPointFiles& files) { RemoveWritten(folder, files, Freed::Away); }

void DropRestorePoints(Program& p, int32_t from, int32_t to) {
  // The ring holds nine points: more than nine numbers name each slot again.
  if (to - from >= kRestoreSlots) from = to - kRestoreSlots + 1;
  for (int32_t n = std::max(from, 1); n <= to; ++n) {
    const int slot = RestorePointSlot(n);
    TPointFiles dropped = std::exchange(p.Restore.Files[static_cast<size_t>(slot - 1)], {});
    RemovePointFilesAway(RestoreSlotFolder(p, slot), dropped);
  }
}

void RemoveAllRestorePointFiles(Program& p) {
  for (int slot = 1; slot <= kRestoreSlots; ++slot) {
    const fs::path folder = RestoreSlotFolder(p, slot);
    TPointFiles known = std::exchange(p.Restore.Files[static_cast<size_t>(slot - 1)], {});
    RemoveWritten(folder, known, Freed::Here);
    RemoveRecordedFiles(folder);
  }
}

TPointFiles SaveRestorePointFiles(Program& p, const fs::path& folder) {
  TPointFiles files = HoldRestorePoint(p, folder);
  WriteRestorePointFiles(folder, files);
  return files;
}

void RestoreRestorePointFiles(Program& p, const fs::path& folder, const TPointFiles& files) {
  tables::Database& work = p.WorkDb();
  // Every file is checked and every table found before any table changes.
  std::vector<tables::Table*> tables;
  std::vector<const TPointFile*> points;
  for (const std::string& name : RestorePointTables()) {
    const auto file = std::find_if(files.begin(), files.end(), [&](const TPointFile& f) {
      return text::EqualsIgnoreCase(f.Name, name);
    });
    if (file == files.end()) {
      if (RequiredTable(name)) Fail("Punkt przywracania jest niepełny: brak pliku " + (folder / name).string());
      continue;
    }
    CheckPointFile(folder, *file);
    if (!work.Exists(name) || !file->Rows) continue;
    tables::Table& t = work.OpenTable(name);
    if (!file->Rows->schema.SameLayout(t.Schema()))
      Fail("Tabela " + (folder / file->Name).string() + " ma inny układ niż tabela robocza.");
    tables.push_back(&t);
    points.push_back(&*file);
  }
  // Whatever an earlier action left uncommitted goes first: a restore that fails drops its own
  // entries alone.
  try {
    work.Commit();
  } catch (const std::exception& e) {
    Fail("Nie można zapisać tabel roboczych: " + std::string(e.what()));
  }
  // The tables and their cursors as they are, so that a failed restore changes nothing.
  std::vector<tables::Table::HeldRows> before;
  for (tables::Table* t : tables) before.push_back(t->HoldRows());
  const std::vector<CursorPlace> places = CursorPlaces(tables);
  const uint64_t journalBefore = work.JournalSize();
  size_t put = 0;
  tables::Session::ActionScope action(p.Session);
  try {
    for (; put < tables.size(); ++put) PutRows(work, *tables[put], *points[put]->Rows);
    // Committed here rather than when the action ends, so that a failure reaches the caller; the
    // tables the journal leaves out are written with it.
    work.Commit();
    work.WriteUnjournalled();
  } catch (const std::exception& e) {
    // A full disk in the middle of the commit: the tables and cursors go back as they were, and
    // the files with them, so that a later save or undo keeps the user's state, not the point.
    std::string why = "Nie można zapisać tabel roboczych: " + std::string(e.what());
    for (size_t i = 0; i <= put && i < tables.size(); ++i) {
      try {
        PutRows(work, *tables[i], before[i]);
      } catch (const std::exception& again) {
        why += "; " + std::string(again.what());
      }
    }
    PutCursorsBack(places);
    if (work.JournalSize() == journalBefore) {
      // Nothing of the restore went into the journal's file: its entries and the ones putting
      // the tables back go together.
      work.DropUnwritten();
    } else {
      // Part of the restore went into the journal, perhaps with its commit mark: the put-back must
      // commit after it. The action above would commit it anyway as the failure unwinds it (it is
      // the outermost: the undo and redo commands open none), before the failure is shown, and a
      // crash before either commit finds the same files; committed here, a failure of that commit
      // joins the restore's own message.
      try {
        work.Commit();
        work.WriteUnjournalled();
      } catch (const std::exception& again) {
        // The tables stay marked changed: the next action's commit or checkpoint writes them.
        why += "; nie można też zapisać ich poprzedniej zawartości: " + std::string(again.what());
      }
    }
    Fail(why);
  }
}

}  // namespace data
