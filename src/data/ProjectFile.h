#pragma once
// Unit DataFile.
// Project files: one Paradox table of the Baza31 layout (a tag column "Tabela", then N0..N40 of
// the common row), a header row first, then tagged groups of rows. Reading checks and converts a
// whole file in memory before the work tables are touched, so a damaged file changes nothing.
// Writing rebuilds the work copy Baza31.DB in the work folder and replaces the target atomically.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "data/RowFields.h"

namespace tables {
struct ParadoxData;
}

namespace data {

// ---- format ------------------------------------------------------------------------------------

inline constexpr const char* kWorkCopyName = "Baza31.DB";
inline constexpr int kProjectFileFieldCount = 42;  // Tabela, N0..N40

// Project numbers a file may carry; anything outside is a damaged file.
inline constexpr int32_t kMaxProjectNumber = 99999;

// A row of the file: the tag "Tabela", then the common row, whose field k is FileField(k).
inline constexpr int kTagField = 0;
constexpr int FileField(int k) { return k + 1; }
static_assert(kTagField == 0 && FileField(field::kCommonRowCount) == kProjectFileFieldCount);

// The header row (tagged with the version text) keeps the file's settings in the common row's
// fields, each with a meaning of its own.
namespace headerrow {
inline constexpr int CurrentProject = field::Projekt;
inline constexpr int OriginX = field::Kolektor;   // the plan sheet's origin, whole metres
inline constexpr int OriginY = field::Profil;
inline constexpr int PlanScale = field::Trasa;    // the plan's scale choice; null: the fourth
inline constexpr int InUse = field::Wersja;       // 1 from a write until a clean close
inline constexpr int Collisions = field::Obiekt;  // bit 0: crossings shown, bit 1: inner ones too
inline constexpr int GeoXY = field::PZ;           // above 0: geographic coordinates
inline constexpr int MapNumber = field::ODC;
inline constexpr int DrawingScale = field::ID;    // the drawing scale choice, as text
inline constexpr int MapSet = field::Nr;
inline constexpr int DetailLevel = field::Pkt;    // the detail level choice, as text
inline constexpr int FirstMapLayer = field::RTp;  // the map layer choices, kMapLayers in a row
inline constexpr int kMapLayers = 5;
inline constexpr int PlanPanX = field::K1;
inline constexpr int PlanPanY = field::K2;
inline constexpr int PlanWidth = field::K4;
inline constexpr int ProfilePanX = field::RC1;    // the profile sheet's values are texts
inline constexpr int ProfilePanY = field::RC2;
inline constexpr int ProfileWidth = field::RC4;
inline constexpr int ProgramId = field::Typ;      // the program that wrote the file
inline constexpr int State = field::Mat;          // the file state
inline constexpr int Folder = field::Opis1;       // the file's folder (older files: its state)
inline constexpr int Title = field::Opis2;        // the file's bare name
}  // namespace headerrow

// A map row (tag "0"): the DXF map (index 0) or a bitmap map (index 1, 2, ...) with the values and
// texts of its three cells (calibration X, calibration Y, scale).
namespace maprow {
inline constexpr int Index = field::Projekt;
inline constexpr int Folder = field::Opis1;
inline constexpr int FileName = field::Opis2;
inline constexpr int CellValue[3] = {field::K1, field::K2, field::K4};
inline constexpr int CellText[3] = {field::RC1, field::RC2, field::RC4};
}  // namespace maprow

// An import-kind row (tag "7"): its index and key; the kind's texts sit in their own fields
// (field::Stat, Typ, Rodz, Dn, Mat).
namespace kindrow {
inline constexpr int Index = field::Projekt;
inline constexpr int Key = field::Nr;
}  // namespace kindrow

// Where the file keeps each setting is fixed by files already written.
static_assert(headerrow::CurrentProject == 0 && headerrow::OriginX == 1 && headerrow::OriginY == 2 &&
              headerrow::PlanScale == 3 && headerrow::InUse == 4 && headerrow::Collisions == 5 &&
              headerrow::GeoXY == 6 && headerrow::MapNumber == 7 && headerrow::DrawingScale == 9 &&
              headerrow::MapSet == 10 && headerrow::DetailLevel == 11);
static_assert(headerrow::FirstMapLayer == 18 && headerrow::FirstMapLayer + headerrow::kMapLayers - 1 == 22);
static_assert(headerrow::PlanPanX == 23 && headerrow::PlanPanY == 24 && headerrow::PlanWidth == 26 &&
              headerrow::ProfilePanX == 27 && headerrow::ProfilePanY == 28 && headerrow::ProfileWidth == 30);
static_assert(headerrow::ProgramId == 32 && headerrow::State == 36 && headerrow::Folder == 39 &&
              headerrow::Title == 40);
static_assert(maprow::Index == 0 && maprow::Folder == 39 && maprow::FileName == 40);
static_assert(maprow::CellValue[0] == 23 && maprow::CellValue[1] == 24 && maprow::CellValue[2] == 26 &&
              maprow::CellText[0] == 27 && maprow::CellText[1] == 28 && maprow::CellText[2] == 30);
static_assert(kindrow::Index == 0 && kindrow::Key == 10 && field::Stat == 31 && field::Typ == 32 &&
              field::Rodz == 33 && field::Dn == 34 && field::Mat == 36);

// File states (FileState).
inline constexpr const char* kStateCurrent = "Aktualny";
inline constexpr const char* kStateUnsaved = "Nie zapisany";
inline constexpr const char* kStateRecovered = "Odzyskany";
inline constexpr const char* kStateInterrupted = "Przerwany";
inline constexpr const char* kStateNew = "Nowy";
inline constexpr const char* kStateReadOnly = "Tylko do odczytu";
// "wersja 3.0" and "wersja 3.0 do odczytu": DataImport30.h.
inline constexpr const char* kStateEmpty = "Pusty";

// The bare name of the autosave copy and of the demonstration file.
inline constexpr const char* kAutosaveTitle = "$$$";
inline constexpr const char* kDemoTitle = "demo";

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

// Rebuilds the work copy (header, maps, attributes, the six project tables; project 0 = every
// project, else that project alone) and copies it over the target atomically. Messages:
// "Automatyczny zapis" (autosave: state "Odzyskany", hint instead of the wait notice),
// "Zapis pliku bieżącego" (with the check against a much smaller result), others as the notice
// text. True only when the target now holds the new file.
bool SaveWorkCopyToFile(const std::filesystem::path& target, std::string_view message, int32_t project);
// Rebuilds the work copy and writes its rows straight to the target (still beside it, flushed and
// renamed) instead of copying the work copy's file: the road when that copy failed. Only the asked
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
