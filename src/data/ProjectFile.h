#pragma once
// Unit DataFile.
// Project files: one Paradox table of the Baza31 layout (a tag column "Tabela", then N0..N40 of
// the common row), a header row first, then tagged groups of rows. Reading checks and converts a
// whole file in memory before the work tables are touched, so a damaged file changes nothing.
// Writing rebuilds the work copy Baza31.DB in the work folder and replaces the target atomically.
#include <cstdint>
#include <exception>
#include <filesystem>
#include <optional>
#include <memory>
#include <string>
#include <string_view>

#include "data/ProjectFileFormat.h"
#include "data/RowFields.h"

namespace tables {
struct ParadoxData;
class Database;
}

namespace data {

class Program;

// ---- reading -----------------------------------------------------------------------------------

// A file chosen for reading, read whole and probed.
struct TOpenedFile {
  std::filesystem::path Path;
  std::string Version;  // the header's Tabela; "3.0" for a version-3.0 file
  bool Version3 = false;
  std::shared_ptr<tables::ParadoxData> Rows;
};

// Reads the file and its version ("Temat" in the first row: version 3.0) and opens it in its
// layout. False after the box "Niemożliwe odczytanie pliku"; nothing of the program changed.
bool ProbeFileVersion(const std::filesystem::path& file, TOpenedFile& out);
// Checks the file against the current layout; false after the box.
bool OpenCurrentFormatFile(TOpenedFile& file);
// Opens the file as a version-3.0 table (Table32); a file of another layout is tried as a
// current-format file.
bool OpenVersion3File(TOpenedFile& file);
// The logged box "Niemożliwe odczytanie pliku" with the two lines; the autosave timer gets its
// state back and the wait notice goes.
void ReportFileOpenError(std::string_view line1, std::string_view line2);

// Reads an opened file into the work tables: offset 0 opens (the work tables are replaced),
// an offset above 0 appends the file's projects numbered after it (raised to the largest project
// number present, so appended numbers never meet existing ones). Every row is checked and
// converted before the work tables are touched; a damaged file gives the box and false and
// leaves the work tables, the file values and the plan's maps as they were.
// Opening sets FilePath, FileFolder and FileTitle to the file read (for the autosave copy to the
// file it was made from) and FileState from the header; appending sets FileState only.
bool LoadFileIntoWorkTables(TOpenedFile& file, std::string_view message, int32_t projectOffset);
// ProbeFileVersion and LoadFileIntoWorkTables in one ("Odczyt pliku" / "Import pliku").
bool ReadProjectFileAt(const std::filesystem::path& file, int32_t projectOffset);

// Start-up: the header and map rows of the work copy (view settings, maps, current project).
void ReadWorkCopyHeaderAndMaps();
// Writes a damaged work copy file (Baza31.DB of the work folder) anew from the project file that
// was last open, or as an empty table when that cannot be read; the journal's replay then brings
// its header rows up to date. How it was rebuilt ("z pliku ..."), nullopt for another file or
// when it could not be written. The work tables' session calls it.
std::optional<std::string> RebuildWorkCopyFile(const std::filesystem::path& workFolder, const std::filesystem::path& file);

// The header (N39, N40) and the last-file setting (CONFIG Txt2, Txt3) keep the open file's folder
// and bare name in 50 characters each, which cuts an ordinary home folder's path. The work folder
// keeps both whole beside them, written with every header of the work copy.
struct TWholeFileName {
  std::filesystem::path Folder;
  std::string Title;
};
// The folder and bare name that stored texts stand for: the whole ones kept with exactly these
// texts, else the texts themselves.
TWholeFileName WholeFileNameOf(std::string_view storedFolder, std::string_view storedTitle);

// ---- writing -----------------------------------------------------------------------------------

// Rewrites the header row of the work copy Baza31.DB with the state text. With `newFile` the
// work copy is emptied first and the map and attribute rows follow the header. Unless the state
// is "Odzyskany" the state, folder and title go to CONFIG Txt1..Txt3 (the last file).
void WriteProjectFileHeader(bool newFile, std::string_view state);

// Rebuilds the work copy's header, map and attribute rows (committed to the journal, which a start
// after a crash replays onto the work copy) and writes them with the six project tables (project
// 0 = every project, else that project alone) over the target atomically and flushed; the work
// copy itself keeps only its header, map and attribute rows. Messages:
// "Automatyczny zapis" (autosave: state "Odzyskany", hint instead of the wait notice),
// "Zapis pliku bieżącego" (with the check against a much smaller result), others as the notice
// text. True only when the target now holds the new file.
bool SaveWorkCopyToFile(const std::filesystem::path& target, std::string_view message, int32_t project);
// How a save ended. A save first writes the work tables into their folder; when that fails (a
// full disk, a folder that cannot be written) the user is told the cause and the folder, the save
// ends there, and every change stays in the work tables and their journal for a later save.
enum class SaveEnd { Written, NotWritten, WorkTablesNotWritten };
// The autosave timer's save of the work copy to `target` (state "Odzyskany"), written away from
// the window's thread (BackgroundWrite.h) together with a checkpoint of the work tables: here only
// the header rows are committed and the rows held as they stand. False when the last tick's write
// is still under way (nothing is started) or the work tables could not be written (the user told).
bool StartAutosave(const std::filesystem::path& target);
// The checkpoint a folder's journal asks for after a commit (tables::Session::CheckpointStarter),
// written away from the window's thread by the autosave's writer. False where the shell hands
// nothing back (without windows): the session checkpoints at once. True when it started, when it
// was done already, and while the writer is busy (the next commit asks again).
bool StartCheckpointAway(Program& p, tables::Database& db);
// Tells that a checkpoint of the folder's tables that a commit asked for failed
// (tables::Session::CheckpointFailed): the changes stand in its journal.
void TellCheckpointFailed(tables::Database& db, const std::exception_ptr& error);
// Ends the autosave's or checkpoint's write under way, here; nothing when none is. Commands that
// replace or write the work tables or the files call it first.
void WaitForBackgroundWrite();
bool BackgroundWriteRunning();
// SaveWorkCopyToFile, telling how it ended.
SaveEnd SaveWorkCopyTo(const std::filesystem::path& target, std::string_view message, int32_t project);
// The same without the rebuild: `saved` was just written by SaveWorkCopyToFile for every project
// with the state this message gives, and nothing changed since (F2's archive copy after the file
// itself); the target becomes a flushed copy of it, the emergency road writing the rows of that
// save when that copy fails.
bool SaveCopyOfSavedFile(const std::filesystem::path& saved, const std::filesystem::path& target,
                         std::string_view message);
// Rebuilds the work copy and writes the file's rows straight to the target (still beside it,
// flushed and renamed) under the target's own table name. Only the asked
// project for an export. False when the target could not be written.
bool EmergencySaveToFile(const std::filesystem::path& target, std::string_view message, int32_t project);

// Names of the saved copies. The date text is year-month-day without leading zeros.
std::string SaveDateText();
std::filesystem::path BackupCopyPath(std::string_view date);
std::filesystem::path TemporaryArchivePath();
std::filesystem::path DatedArchivePath(std::string_view date);
std::filesystem::path ExportProposedPath(std::string_view projectId);
std::filesystem::path AutosavePath();
// Copies the file at FilePath to the backup name (when CONFIG W4 is 1 and the file is named and
// not the demonstration); a failure gives the logged box and false, and the save goes on.
bool MakeBackupCopy(std::string_view date);
// A text from project data reduced to one safe file name part: no folder separators, no control
// characters, not "." or "..", never empty ("_").
std::string SafeFileNamePart(std::string_view text);

}  // namespace data
