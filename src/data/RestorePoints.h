#pragma once
// Restore points: whole copies of the project's work tables in nine folders used as a ring, for
// undo and redo. A point's files are copies of the work tables' files taken after a checkpoint,
// files of their own (not links): nothing written into a work table's file reaches a point, nor
// the other way. What each file held is kept with the history, and a point whose file changed
// since (another program wrote into it) is refused, not restored. A restore reads the point's tables back into the loaded tables as one rewrite (a
// table whose rows have not changed since the point was written, and whose file still holds the
// point's bytes, is left as it is), which
// the table engine commits with one checkpoint, so that a crash leaves either the state before or
// the whole point, and a checkpoint that fails puts the tables and their cursors back as they were.
#include <array>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace data {

class Program;

inline constexpr int kRestoreSlots = 9;
// The slots' folders under the data folder: PUNKT1 .. PUNKT9.
inline constexpr std::string_view kRestoreFolderBase = "PUNKT";

// A file of a point as it was written: its name, size and checksum, and the loaded table whose
// rows it holds as they stood then: the table (0: none loaded), its change count, code page and
// counter. A table that is still those rows, its file still the point's bytes, is not read back.
struct TPointFile {
  std::string Name;
  uint64_t Size = 0;
  uint32_t Crc = 0;
  uint64_t TableSerial = 0;
  uint64_t TableChanges = 0;
  uint16_t CodePage = 0;
  int32_t AutoInc = 0;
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

// The work tables checkpointed, and every table of the point copied into `folder` (after a check
// that its disk has room), whose old contents go; returns what the files hold. Raises std::runtime_error with a Polish message; the folder is then left empty.
TPointFiles SaveRestorePointFiles(Program& p, const std::filesystem::path& folder);
// The point in `folder`, written as `files` tells, read whole (a table that still holds the point's
// rows is not read: its cursors are told as if it were), then put into the loaded work tables as
// one action; `files` then names the tables as restored. Raises std::runtime_error with a Polish message before any table changed when a
// file is missing, changed since it was written, damaged or of another layout, and when the tables
// cannot be written, after they, their cursors and (disk permitting) their files were put back as
// they were.
void RestoreRestorePointFiles(Program& p, const std::filesystem::path& folder, TPointFiles& files);

// The folder of a slot (1..9) under the data folder.
std::filesystem::path RestoreSlotFolder(const Program& p, int slot);

}  // namespace data
