#pragma once
// The rows of a test folder's tables as bytes, to compare what a fresh session reads back with
// what was committed.
#include <map>
#include <string>
#include <vector>

#include "platform/tables/Database.h"
#include "platform/tables/Table.h"

namespace tables_test {

// Every table of a folder: its rows' bytes, in stored order.
using Contents = std::map<std::string, std::vector<std::string>>;

inline constexpr const char* kTables[] = {"Projekty.db", "Trasa.db", "Dziennik.db"};

inline Contents Snapshot(tables::Database& d) {
  Contents out;
  for (const char* name : kTables) {
    tables::Table& t = d.OpenTable(name);
    auto& rows = out[name];
    for (size_t i = 0; i < t.RowCount(); ++i) rows.emplace_back(reinterpret_cast<const char*>(t.Row(i)), t.RecordSize());
  }
  return out;
}

// "" when equal, else where the two part.
inline std::string Difference(const Contents& got, const Contents& want) {
  for (const auto& [name, rows] : want) {
    auto it = got.find(name);
    if (it == got.end()) return name + " missing";
    if (it->second.size() != rows.size())
      return name + ": " + std::to_string(it->second.size()) + " rows, not " + std::to_string(rows.size());
    for (size_t i = 0; i < rows.size(); ++i)
      if (it->second[i] != rows[i]) return name + ": row " + std::to_string(i) + " differs";
  }
  return got.size() == want.size() ? "" : "other tables";
}

}  // namespace tables_test
