#pragma once
// A statement's rows encoded aside and installed whole: the table is rewritten at once when every
// row is ready, so that a failure on the way leaves the previous statement, and the cursors that
// show it read the new rows once.
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "platform/tables/FieldCodec.h"
#include "platform/tables/Table.h"

namespace tables {
class Cursor;
}

namespace statements {

class TStatementRecords {
 public:
  explicit TStatementRecords(tables::Table& t) : t_(t) {}

  // The field's index by name, -1 when the layout has none (its values are dropped).
  int Slot(std::string_view name) const { return t_.Schema().FieldIndex(name); }
  void Reserve(size_t n) { records_.reserve(n); }
  // Starts a new row, every field empty.
  void Add();
  // Into the row added last.
  void Put(int field, const tables::Value& v);
  // An empty text stays empty.
  void Text(int field, const std::string& s) {
    if (!s.empty()) Put(field, s);
  }
  // Nothing that is not finite reaches the table: such a value stays empty.
  void Number(int field, double v);
  void Whole(int field, int64_t v) { Put(field, v); }

  // Replaces the table's rows by these; the shown cursors read them again, each standing on its
  // first row. `nextAutoInc`: the table's next running number.
  void Install(std::initializer_list<tables::Cursor*> shown, int32_t nextAutoInc = 0);

 private:
  tables::Table& t_;
  std::vector<tables::RecordPtr> records_;
};

// Installs rows made elsewhere the same way.
void InstallStatementRows(tables::Table& t, std::vector<tables::RecordPtr> records,
                          std::initializer_list<tables::Cursor*> shown, int32_t nextAutoInc = 0);

}  // namespace statements
