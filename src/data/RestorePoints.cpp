#include "data/RestorePoints.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <memory>
#include <stdexcept>
#include <system_error>

#include "data/AuxCursorSet.h"
#include "data/MainCursorSet.h"
#include "data/Program.h"
#include "data/RowFields.h"
#include "platform/files/FileIo.h"
#include "platform/files/FileServices.h"
#include "platform/tables/Cursor.h"
#include "platform/tables/Database.h"
#include "platform/tables/JournalFormat.h"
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

void EmptyFolder(const fs::path& folder) {
  std::error_code ec;
  fs::create_directories(folder, ec);
  if (ec) Fail("Nie można utworzyć folderu " + folder.string() + ": " + ec.message());
  for (const fs::directory_entry& e : fs::directory_iterator(folder, ec)) {
    std::error_code rc;
    fs::remove_all(e.path(), rc);
    if (rc) Fail("Nie można usunąć pliku " + e.path().string() + ": " + rc.message());
  }
  if (ec) Fail("Nie można odczytać folderu " + folder.string() + ": " + ec.message());
}

// A point file's checksum: the CRC-32 of the CRC-32s of its 4 MB pieces, so that a file is checked
// a piece at a time as it is read.
constexpr size_t kCrcPiece = size_t{4} << 20;

uint32_t PieceCrc(const char* p, size_t n) { return tables::JournalCrc32(reinterpret_cast<const uint8_t*>(p), n); }

uint32_t Crc(const std::vector<uint32_t>& pieces) {
  return tables::JournalCrc32(reinterpret_cast<const uint8_t*>(pieces.data()), pieces.size() * sizeof(uint32_t));
}

// The size and checksum of the file open at `fd`, read a piece at a time into `buffer`.
TPointFile Checksum(int fd, char* buffer, const fs::path& path) {
  TPointFile file{path.filename().string()};
  std::vector<uint32_t> pieces;
  for (;;) {
    size_t filled = 0;
    while (filled < kCrcPiece) {
      const ssize_t got = ::pread(fd, buffer + filled, kCrcPiece - filled, static_cast<off_t>(file.Size + filled));
      if (got < 0 && errno == EINTR) continue;
      if (got < 0) throw files::FileError("Cannot read " + path.string(), errno);
      if (got == 0) break;
      filled += static_cast<size_t>(got);
    }
    if (filled == 0) break;
    pieces.push_back(PieceCrc(buffer, filled));
    file.Size += filled;
  }
  file.Crc = Crc(pieces);
  return file;
}

int OpenToRead(const fs::path& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) throw files::FileError("Cannot open " + path.string(), errno);
  return fd;
}

struct Closer {
  int fd;
  ~Closer() { ::close(fd); }
};

// A work table's file copied into the point (by the kernel, or a reflink where the file system
// has them), written beside and renamed into place so that a point never holds half a table; not
// flushed, as the point serves this session only. Its checksum is of the bytes read again from the
// table's file: a file another program changed meanwhile gives a point that is refused, never one
// restored unseen.
TPointFile CopyIntoPoint(const fs::path& from, const fs::path& to) {
  TPointFile file;
  try {
    files::UnflushedReplacement out(to);
    const int in = OpenToRead(from);
    const Closer closer{in};
    files::CopyContent(in, out.Fd(), from, to);
    std::unique_ptr<char[]> buffer(new char[kCrcPiece]);
    file = Checksum(in, buffer.get(), to);
    out.Commit();
  } catch (const files::FileError& e) {
    Fail("Nie można skopiować pliku " + from.string() + " do folderu " + to.parent_path().string() + ": " +
         files::FailureReason(e.Code()));
  }
  return file;
}

// The size and checksum of the file at `path`; raises files::FileError.
TPointFile FileChecksum(const fs::path& path) {
  const int fd = OpenToRead(path);
  const Closer closer{fd};
  std::unique_ptr<char[]> buffer(new char[kCrcPiece]);
  return Checksum(fd, buffer.get(), path);
}

fs::path FindPointFile(const fs::path& folder, const TPointFile& file) {
  const auto found = files::FindCaseInsensitive(folder, file.Name);
  if (!found) Fail("Punkt przywracania jest niepełny: brak pliku " + (folder / file.Name).string());
  return *found;
}

[[noreturn]] void PointFileChanged(const fs::path& found) {
  Fail("Plik " + found.string() + " został zmieniony po zapisaniu punktu przywracania");
}

// A point's file of a table not read back refused as a read would refuse it: the point stays
// whole or is refused whichever of its tables an undo reads.
void CheckPointFile(const fs::path& folder, const TPointFile& file) {
  const fs::path found = FindPointFile(folder, file);
  try {
    const TPointFile now = FileChecksum(found);
    if (now.Size != file.Size || now.Crc != file.Crc) PointFileChanged(found);
  } catch (const files::FileError& e) {
    Fail("Nie można odczytać pliku " + found.string() + ": " + files::FailureReason(e.Code()));
  }
}

// A point's table read once, refused unless the bytes read are what the point wrote into the file:
// its rows are made of the very bytes checked.
tables::ParadoxData ReadPointFile(const fs::path& folder, const TPointFile& file) {
  const fs::path found = FindPointFile(folder, file);
  const auto check = [&](const uint8_t* bytes, size_t size) {
    std::vector<uint32_t> pieces;
    for (size_t at = 0; at < size; at += kCrcPiece)
      pieces.push_back(PieceCrc(reinterpret_cast<const char*>(bytes) + at, std::min(kCrcPiece, size - at)));
    if (size != file.Size || Crc(pieces) != file.Crc) PointFileChanged(found);
  };
  try {
    const int fd = OpenToRead(found);
    const Closer closer{fd};
    // One byte more than the point wrote: a file that grew since reads as changed.
    return tables::ReadCheckedParadoxFile(fd, static_cast<size_t>(file.Size) + 1, found.string(), check);
  } catch (const files::FileError& e) {
    Fail("Nie można odczytać pliku " + found.string() + ": " + files::FailureReason(e.Code()));
  }
}

// The loaded table `file` was written from, named as it stands: its rows are the file's while it
// keeps them. Only a table in 1250 whose rows are all in its file: a restore recodes another page
// and a table the checkpoint could not write holds rows its file lacks.
void NoteTable(const tables::Table* t, TPointFile& file) {
  file.TableSerial = 0;
  if (!t || t->Dirty() || t->CodePage() != 1250) return;
  file.TableSerial = t->Serial();
  file.TableChanges = t->ChangeCount();
  file.CodePage = t->CodePage();
  file.AutoInc = t->AutoIncValue();
}

// Whether the table still holds the rows `file` was written from, and its own file the point's
// bytes: another program's write into the work table's file is undone by reading the table back
// (and writing it), as a changed table is.
bool HoldsPointRows(const tables::Table& t, const TPointFile& file, const fs::path& tableFile) {
  if (file.TableSerial == 0 || t.Serial() != file.TableSerial || t.ChangeCount() != file.TableChanges ||
      t.CodePage() != file.CodePage || t.AutoIncValue() != file.AutoInc)
    return false;
  try {
    const TPointFile now = FileChecksum(tableFile);
    return now.Size == file.Size && now.Crc == file.Crc;
  } catch (const files::FileError&) {
    return false;
  }
}

// A table as it stood before a restore: its rows (handed back by the replacement), counter and
// code page.
struct KeptTable {
  tables::Table* table;
  std::vector<tables::RecordPtr> rows;
  int32_t autoInc;
  uint16_t codePage;
};

// Where a cursor of a restored table stood: its row (npos: none) and whether it was at an end.
struct CursorPlace {
  tables::Cursor* cursor;
  size_t row;
  bool bof, eof;
};

std::vector<CursorPlace> CursorPlaces(const std::vector<KeptTable>& kept) {
  std::vector<CursorPlace> places;
  for (const KeptTable& k : kept)
    for (tables::Cursor* c : k.table->Cursors())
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

TPointFiles SaveRestorePointFiles(Program& p, const fs::path& folder) {
  tables::Database& work = p.WorkDb();
  // Everything the tables hold reaches their files first: the copies then hold all of it.
  work.Checkpoint();
  std::vector<std::string> names;
  uintmax_t bytes = 0;  // about what the point takes: its tables' files are of its size
  for (const std::string& name : RestorePointTables()) {
    if (!work.Exists(name)) {
      if (RequiredTable(name)) Fail("Brak tabeli " + (p.WorkFolder / name).string());
      continue;
    }
    std::error_code ec;
    bytes += fs::file_size(work.PathOf(name), ec);
    names.push_back(name);
  }
  TPointFiles written;
  try {
    EmptyFolder(folder);
    std::error_code ec;
    const fs::space_info space = fs::space(folder, ec);
    if (!ec && space.available < bytes)
      Fail("Brak miejsca na dysku na punkt przywracania w folderze " + folder.string());
    // Copies, not links: a write into a point's file reaches no work table, nor the other way.
    for (const std::string& name : names) {
      const fs::path from = work.PathOf(name);
      written.push_back(CopyIntoPoint(from, folder / from.filename()));
      NoteTable(work.Loaded(name), written.back());
    }
  } catch (...) {
    std::error_code ec;
    for (const TPointFile& f : written) fs::remove(folder / f.Name, ec);
    throw;
  }
  return written;
}

void RestoreRestorePointFiles(Program& p, const fs::path& folder, TPointFiles& files) {
  tables::Database& work = p.WorkDb();
  // A table of the point: read (data), or still holding the point's rows (kept).
  struct Read {
    tables::Table* table;
    TPointFile* file;
    bool kept;
    tables::ParadoxData data;
  };
  // Every file is read and checked before any table changes.
  std::vector<Read> reads;
  for (const std::string& name : RestorePointTables()) {
    const auto file = std::find_if(files.begin(), files.end(), [&](const TPointFile& f) {
      return text::EqualsIgnoreCase(f.Name, name);
    });
    if (file == files.end()) {
      if (RequiredTable(name)) Fail("Punkt przywracania jest niepełny: brak pliku " + (folder / name).string());
      continue;
    }
    if (tables::Table* loaded = work.Loaded(name); loaded && HoldsPointRows(*loaded, *file, work.PathOf(name))) {
      CheckPointFile(folder, *file);
      reads.push_back({loaded, &*file, true, {}});
      continue;
    }
    tables::ParadoxData d = ReadPointFile(folder, *file);
    if (!work.Exists(name)) continue;
    tables::Table& t = work.OpenTable(name);
    if (!d.schema.SameLayout(t.Schema()))
      Fail("Tabela " + (folder / file->Name).string() + " ma inny układ niż tabela robocza.");
    reads.push_back({&t, &*file, false, std::move(d)});
  }
  // What the tables and their cursors were, so that a failed restore changes nothing.
  std::vector<KeptTable> kept;
  for (const Read& r : reads) kept.push_back({r.table, {}, r.table->AutoIncValue(), r.table->CodePage()});
  const std::vector<CursorPlace> places = CursorPlaces(kept);
  size_t replaced = 0;
  tables::Session::ActionScope action(p.Session);
  try {
    for (; replaced < reads.size(); ++replaced) {
      Read& r = reads[replaced];
      if (r.kept) {
        r.table->TellCursorsReplaced();
        continue;
      }
      kept[replaced].rows =
          r.table->ReplaceContents(std::move(r.data.records), r.data.info.autoIncValue,
                                   static_cast<uint16_t>(text::TextCodePage(r.data.info.codePage)));
    }
    // Committed here rather than when the action ends, so that a failure reaches the caller.
    work.Checkpoint();
  } catch (const std::exception& e) {
    // A full disk in the middle of the checkpoint: the tables and cursors go back as they were,
    // and the files with them, so that a later save or undo keeps the user's state, not the point.
    std::string why = "Nie można zapisać tabel roboczych: " + std::string(e.what());
    for (size_t i = 0; i < replaced; ++i)
      if (!reads[i].kept) kept[i].table->ReplaceContents(std::move(kept[i].rows), kept[i].autoInc, kept[i].codePage);
    PutCursorsBack(places);
    try {
      work.Checkpoint();
    } catch (const std::exception& again) {
      // The tables stay marked changed: the next action's checkpoint writes them.
      why += "; nie można też zapisać ich poprzedniej zawartości: " + std::string(again.what());
    }
    Fail(why);
  }
  // The tables now hold the point's rows, as the checkpoint wrote them.
  for (const Read& r : reads)
    if (!r.kept) NoteTable(r.table, *r.file);
}

}  // namespace data
