/*
 * Collects zero-filled records in memory, encodes values into the newest one by the table's own
 * field offsets, and hands the whole set over in a single replacement. Add has to come before a
 * row's values, and Install ends the batch and leaves the collector empty for another.
 */
#include "statements/StatementTable.h"

#include <cmath>
#include <cstring>

#include "platform/tables/Cursor.h"

namespace statements {

void TStatementRecords::Add() {
  tables::RecordPtr rec(new uint8_t[t_.RecordSize()]);
  std::memset(rec.get(), 0, t_.RecordSize());
  records_.push_back(std::move(rec));
}

void TStatementRecords::Put(int field, const tables::Value& v) {
  const auto& fields = t_.Schema().fields;
  if (field < 0 || static_cast<size_t>(field) >= fields.size() || records_.empty()) return;
  tables::EncodeField(fields[static_cast<size_t>(field)], records_.back().get() + t_.Offsets()[field], v);
}

void TStatementRecords::Number(int field, double v) {
  if (std::isfinite(v)) Put(field, v);
}

void TStatementRecords::Install(std::initializer_list<tables::Cursor*> shown, int32_t nextAutoInc) {
  InstallStatementRows(t_, std::move(records_), shown, nextAutoInc);
  records_.clear();
}

void InstallStatementRows(tables::Table& t, std::vector<tables::RecordPtr> records,
                          std::initializer_list<tables::Cursor*> shown, int32_t nextAutoInc) {
  t.ReplaceContents(std::move(records), nextAutoInc);
  // Runs after the replacement, so the cursors read the new rows; closed cursors and those on
  // another table are passed over.
  for (tables::Cursor* c : shown)
    if (c->Active() && c->GetTable() == &t) {
      c->Refresh();
      c->First();
    }
}

}  // namespace statements
