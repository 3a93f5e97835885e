#pragma once
// Unit DataImport30.
// Import of project files of the older version 3.0. Such a file is one Paradox table of the
// BAZA32.DB layout whose rows belong to twenty old tables named in its first column (Tabela);
// the other columns are read by position (1 to 32) as text, number or integer as each old table
// needs. The import converts the rows, table by table, into projects, profiles, route nodes,
// terrain points, objects, boreholes, geological layers and text-configuration rows of the work
// tables, and gives each project the drawing configuration of its network kind's defaults.
//
// Reading is lenient: a column the file lacks reads as empty, a text where a number belongs reads
// as 0, and a row that would repeat a key already imported is reported and passed over, so that no
// content of a readable table stops the import half way. A file that is no readable table at all
// is refused when it is opened (OpenVersion3Table), before any work table is touched.
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

namespace tables {
class Cursor;
}

namespace data {

struct TDrawingConfig;

// Tabela of the first row of a version-3.0 file (compared exactly: "TEMAT" is a version text of
// the current format).
inline constexpr std::string_view kVersion3Tag = "Temat";
bool IsVersion3Tag(std::string_view firstTabela);

// The file states after a version-3.0 file was read.
inline constexpr std::string_view kStateVersion3 = "wersja 3.0";
inline constexpr std::string_view kStateVersion3ReadOnly = "wersja 3.0 do odczytu";
// Whether the file may not be written (no write permission); false for a missing file.
bool IsReadOnlyFile(const std::filesystem::path& file);
// The state the reading sets after importing `file`: kStateVersion3ReadOnly for a read-only file,
// else kStateVersion3.
std::string Version3FileState(const std::filesystem::path& file);

// Binds the main module's Table32 to the file (its folder becomes a table folder of the session)
// and opens it. The whole table is read and checked here: a damaged or unsupported file raises
// tables::DatabaseError and leaves the work tables as they were, so the caller reports it before
// emptying them. A table of the current project-file layout (Tabela, N0, ...) raises it with the
// kind LayoutMismatch: the caller reads such a file as a current one. A copy of the same file
// loaded earlier is dropped first, so a changed file is read afresh.
void OpenVersion3Table(const std::filesystem::path& file);

// Converts every row of the open Table32 into the (empty) work tables, with BusyFlag set for the
// run, and closes Table32 at the end, also when an error of the work tables ends it early (that
// error goes on to the caller, whose work tables then hold part of the file).
void ImportVersion3File();

// The conversions of the current row of Table32 (ConvertVersion3Geology: the group of "GeoPr" rows
// that begins there; it leaves Table32 on the group's last row). n is the number of the project
// the row belongs to. They raise tables::DatabaseError(KeyViolation) for a row whose key is taken.
void ConvertVersion3Project(int32_t n);
void ConvertVersion3Profile(int32_t n);
void ConvertVersion3RoutePoint(int32_t n);
// False when the row's profile does not exist (nothing is written).
bool ConvertVersion3ExistingTerrain(int32_t n);
bool ConvertVersion3DesignTerrain(int32_t n);
void ConvertVersion3Object(int32_t n, std::string_view kind);
void ConvertVersion3Geology();
void ConvertVersion3TextRow(int32_t n, int32_t category);

// Puts a cursor over a profile's route rows on the last row whose chainage in whole centimetres
// is not above x's (the first row when x lies before all rows, the last when beyond them).
void SeekRowAtOrBefore(tables::Cursor& rows, double x);

// Sets the bits that the option text of a version-3.0 project (its column 32) stands for in the
// option words; `levelReference` is the project row's Kt (above 0: axis levels).
void ApplyVersion3Options(TDrawingConfig& config, std::string_view options, double levelReference);

}  // namespace data
