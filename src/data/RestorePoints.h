#pragma once
// Restore points: the project's work tables as they stood, in nine slots used as a ring, for undo
// and redo. A point holds each table's rows in memory as they were (a copy-on-write hold: a row
// changed since is copied first, so the point costs only the rows changed after it) and keeps a
// copy of each table in a file of its own in the slot's folder (not a link: nothing written into
// a work table's file reaches a point, nor the other way). What each file was when written is kept
// with the history, and a point whose file changed since (another program wrote into it, put
// another file over it, removed it) is refused, not restored. A point's files live no longer than
// the history reaches it: the files of a point it drops, of a slot taken by a newer point, and of
// every point when it is emptied (a file opened or made, the program's start and end) are
// removed; a record in each slot folder names the files written there, so that the start after a
// crash removes those the crash left, and nothing else. A restore puts the point's rows back
// into the loaded tables as one action: each row that differs is journalled as a change of its
// own, so that a few rows changed in a large table cost a few rows (a table whose file changed
// unseen, or whose counter the journal cannot bring back, is rewritten by the checkpoint that
// then commits the action). The action is committed before the restore returns, so that a crash
// leaves either the state before or the whole point; a commit that fails puts the tables and
// their cursors back as they were.
#include <array>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/tables/Table.h"

namespace data {

class Program;

inline constexpr int kRestoreSlots = 9;
// The slots' folders under the data folder: PUNKT1 .. PUNKT9.
inline constexpr std::string_view kRestoreFolderBase = "PUNKT";
// The record of a slot folder: a line for every point file written there ("name", i-node, size,
// change time in seconds and nanoseconds, tab-separated), appended before the file takes its
// name. A file is the program's own while it is still the file a line names, as written.
inline constexpr std::string_view kRestoreRecordName = "PUNKT.LST";

// A table of a point: its file as written (name, identity, size and change time, which any later
// write into the file moves) and its rows as they stood, held for as long as the point lives.
struct TPointFile {
  std::string Name;
  // False while the file is being written away from the window's thread, and when that write
  // failed: the point's rows are then in memory alone, and no file is checked.
  bool Written = false;
  uint64_t Device = 0, Inode = 0, Size = 0;
  int64_t Seconds = 0, Nanoseconds = 0;
  std::shared_ptr<const tables::Table::HeldRows> Rows;
};
using TPointFiles = std::vector<TPointFile>;

// The history: point n is what the work tables hold, t the newest point redo may reach.
struct TRestoreHistory {
  int32_t Position = 0;  // n; 0: no history
  int32_t Top = 0;       // t
  bool ChangedSincePoint = false;
  // The commands' state, kept in step by the operations below.
  bool UndoEnabled = false, RedoEnabled = false, SaveEnabled = true;
  // The files each slot's point was written as (slot s at s - 1). A point serves this session
  // only: its files are not flushed, and the history starts empty with every file opened.
  std::array<TPointFiles, kRestoreSlots> Files{};
};

// The slot of point n: 0 for n <= 0, else (n - 1) mod 9 + 1.
int RestorePointSlot(int32_t n);

// The history emptied: only the save command enabled.
void ResetHistory(TRestoreHistory& h);
// A change of the data: the points ahead are dropped (t := n) once a history exists.
void NoteDataChange(TRestoreHistory& h);
// A save point: the point's number (its slot holds the files).
int32_t NoteSavePoint(TRestoreHistory& h);

// What an undo or a redo does: the point restored and, for an undo with unsaved changes at the
// newest point, the point the current state is first saved as. restore = 0: nothing to do.
struct TRestoreStep {
  int32_t restore = 0;
  int32_t saveAs = 0;
};
// The step an undo takes now, the history moved as if it succeeded; `failed` puts it back.
TRestoreStep PlanUndo(TRestoreHistory& h);
TRestoreStep PlanRedo(TRestoreHistory& h);

// The counters both views show: "n/t", and the undo depth ("n/t" below 9 points, else how many of
// the 8 steps back are left, "k/8").
std::string HistoryText(const TRestoreHistory& h);
std::string UndoDepthText(const TRestoreHistory& h);

// The tables a point holds: the project's work tables, not the settings, the statements or the
// project file's work copy (which names the file the data were last saved as: a restore must not
// take it back). File names as the work folder spells them.
std::vector<std::string> RestorePointTables();

// The record numbers of the current rows of the route, trench, object, borehole and layer cursors
// and the current project, taken before the tables are replaced.
struct TRememberedRows {
  int32_t Project = 0;
  std::array<int32_t, 5> Nr{};
};
TRememberedRows RememberRows(Program& p);
// Each cursor goes back to the row with its remembered number (the first row, then forward until
// found; after the last row when the row is gone).
void RelocateRememberedRows(Program& p, const TRememberedRows& rows);

// Every table of the point held as it stands and written into `folder` (after a check that its
// disk has room), whose earlier point's files go first; returns what the point holds. Raises
// std::runtime_error with a Polish message; the folder then holds none of the point's files.
// The room asked for is what the point's files take as they will be written (a table's rows in
// memory, not its file, which lags the journal) and, on the work tables' own disk, as much again:
// a point never takes the room the next checkpoint of the work tables needs.
TPointFiles SaveRestorePointFiles(Program& p, const std::filesystem::path& folder);
// The same in two halves: the earlier point's files removed, the room checked and the tables held
// (on the window's thread), then the files written, on any thread (nothing of the program is
// used). Both raise as SaveRestorePointFiles does; a write that fails removes what it wrote.
TPointFiles HoldRestorePoint(Program& p, const std::filesystem::path& folder);
void WriteRestorePointFiles(const std::filesystem::path& folder, TPointFiles& files);

// The files of `files` in `folder` that are still as written removed, their blocks given back
// away from the calling thread; the files marked unwritten. Nothing else in the folder is touched.
void RemovePointFilesAway(const std::filesystem::path& folder, TPointFiles& files);
// Points `from` to `to` dropped by the history (a change after an undo): their rows let go and
// their slots' files removed as RemovePointFilesAway removes them.
void DropRestorePoints(Program& p, int32_t from, int32_t to);
// Every point file of the slot folders that is provably the program's own removed: the files the
// history records and those each folder's record names, as written (the ones a run that ended
// without emptying its history left); a record goes once nothing it names is left. The history's
// files are forgotten. A point file written away must have ended first (Program::PointWrites).
void RemoveAllRestorePointFiles(Program& p);
// The point in `folder`, written as `files` tells, put into the loaded work tables as one action,
// committed before the call returns. Raises std::runtime_error with a Polish message before any
// table changed when a file is missing or changed since it was written, or a table is of another
// layout; and when the tables cannot be written, after they, their cursors and (disk permitting)
// their files were put back as they were.
void RestoreRestorePointFiles(Program& p, const std::filesystem::path& folder, const TPointFiles& files);

// The folder of a slot (1..9) under the data folder.
std::filesystem::path RestoreSlotFolder(const Program& p, int slot);

}  // namespace data
