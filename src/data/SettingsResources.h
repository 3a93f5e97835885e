#pragma once
// The settings the program ships are kept as reviewable text under resources/settings and turned
// into rows of the template tables at build time. Two file kinds, one table per file, the table
// named by the file name up to the first "-" or ".":
//   <TABLE>[-<part>].record   "Field = value" lines; all parts of a table make its one row
//   <TABLE>[-<part>].rows     a "columns: F1 | F2 | ..." line, then one row per line
// Whole lines starting with "#" are comments. Values are trimmed; an empty value is null; a value
// in double quotes is taken without them (spaces kept); "\|" is a literal "|". Numbers use "." as
// the decimal mark. Everything is checked against the table layout: an unknown field, a text longer
// than its field (in characters), a number that does not parse, a duplicate primary key or a field
// given twice stops the build with the file, the line and the reason.
//
// Also the names of the data folder's sub-folders, which the whole program uses.
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "platform/tables/FieldCodec.h"

namespace data {

struct TableLayout;

// Sub-folders of the data folder.
inline constexpr std::string_view kTemplateFolderName = "FORMAT";   // empty copies of every table
inline constexpr std::string_view kConfigFolderName = "KONFIG";     // settings tables
inline constexpr std::string_view kWorkFolderName = "BAZA";         // work tables of the open file
inline constexpr std::string_view kStatementFolderName = "ZESTAW";  // statement tables

// A mistake in a resource file. what() is "<file>:<line>: <reason>", or "<file>: <reason>" when
// the mistake belongs to no line (line 0).
class ResourceError : public std::runtime_error {
 public:
  ResourceError(std::string file, int line, std::string reason);
  const std::string& File() const { return file_; }
  int Line() const { return line_; }
  const std::string& Reason() const { return reason_; }

 private:
  std::string file_;
  int line_;
  std::string reason_;
};

// One value as the file gives it, its field resolved against the table layout.
struct ResourceValue {
  int field = -1;                   // position in the layout
  std::optional<std::string> text;  // nullopt: null
  bool quoted = false;              // given in double quotes
  int line = 0;
};

struct ResourceRow {
  int line = 0;                       // the row's line (.rows) or the file's first value line (.record)
  std::vector<ResourceValue> values;  // only the fields the file names
};

struct ResourceFile {
  std::string source;                   // the file as named in messages
  const TableLayout* layout = nullptr;  // the table the file fills
  bool record = false;                  // a .record file: one row
  std::vector<ResourceRow> rows;
};

// The layout of the table a resource file name belongs to ("CONFIG1-1-kanalizacja.rows" gives
// CONFIG1.DB). Raises ResourceError for a name that is no resource file or names no settings table.
const TableLayout& ResourceTableOf(std::string_view fileName, const std::string& source);

// Reads the text of a resource file; fileName (without folder) decides the kind and the table,
// source names the file in messages (fileName when empty).
ResourceFile ParseResource(std::string_view text, std::string_view fileName, std::string source = {});
ResourceFile ReadResourceFile(const std::filesystem::path& path);

// The row's values in layout order (fields the row does not name are null), each converted to its
// field's type: int64_t for integer fields, double for numbers, UTF-8 text for alpha fields, bool
// for logical ones.
std::vector<tables::Value> ConvertRow(const ResourceFile& file, const ResourceRow& row);

// Appends the rows of every resource file in resourceDir to its table in templateDir (the template
// tables written beforehand) and writes those tables. Nothing is written when any file has a
// mistake: every file is read and checked first.
void BuildSettingsTables(const std::filesystem::path& resourceDir, const std::filesystem::path& templateDir);

}  // namespace data
