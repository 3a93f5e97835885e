#pragma once
// The layout of every table the program keeps: its file name, the folder it lives in, its fields
// in stored order with types, widths and primary key, and the meaning name of every field (the name
// under which cursors and code reach it: N1 of a project table is "Kolektor"). The template tables
// are generated from these layouts, and the data modules check the tables they open against them.
#include <array>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/tables/Schema.h"

namespace tables {
class Database;
}

namespace data {

enum class TableFolder : unsigned char {
  Work,    // the work folder: the open project and the project-file work copies
  Config,  // the configuration folder: program settings and default-value sets
  Statements,  // the statements folder: scratch tables the statements are computed into
};

struct TableLayout {
  std::string fileName;  // spelled as the program names it; look-ups ignore case
  TableFolder folder = TableFolder::Work;
  std::string rowLayout;  // "TBaseRow", "TRoutePointRow", ... or "settings"
  tables::TableSchema schema;
  std::vector<std::string> meaningNames;  // one per field of schema.fields, same order

  // Position of the field with this meaning name (case-insensitive); -1 when absent.
  int FieldOfMeaning(std::string_view meaning) const;
  // Position of the field stored under this name (case-insensitive); -1 when absent.
  int FieldOfName(std::string_view storedName) const { return schema.FieldIndex(storedName); }
  // The file name without its extension: the table name stored in the file's header.
  std::string TableName() const;
};

// The default-value sets of the text configuration, one pair per tab: the table of the sets' names
// and the table of their rows. The first pair is the dictionary's.
inline constexpr std::array<std::pair<std::string_view, std::string_view>, 6> kDefaultSetTables = {{
    {"Config2.DB", "Config3.DB"},
    {"Config21.db", "Config31.db"},
    {"Config22.db", "Config32.db"},
    {"Config23.db", "Config33.db"},
    {"Config25.db", "Config35.db"},
    {"Config26.db", "Config36.db"},
}};

// Every table layout: work tables first, then the statement tables, then the settings tables.
const std::vector<TableLayout>& AllTableLayouts();
// The layout of a table file (case-insensitive). Raises tables::DatabaseError(NotFound) for a
// file name that is no table of the program.
const TableLayout& TableLayoutOf(std::string_view fileName);
// The same, nullptr for an unknown name.
const TableLayout* FindTableLayout(std::string_view fileName);

// Route, object and description rows belong to their profile: renumbering a profile carries them
// to its new numbers, deleting it deletes them. Registered on the work folder when it is opened.
void AddProfileCascades(tables::Database& work);

}  // namespace data
