#include "data/RestorePoints.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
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
  EmptyFolder(folder);
  std::error_code ec;
  const fs::space_info space = fs::space(folder, ec);
  if (!ec && space.available < bytes) Fail("Brak miejsca na dysku na punkt przywracania w folderze " + folder.string());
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
    std::error_code ec;
    for (size_t i = 0; i < done; ++i) {
      fs::remove(folder / files[i].Name, ec);
      files[i].Written = false;
    }
    throw;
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
