#include "platform/ui/GridCells.h"

namespace ui {

namespace {

// Calls `read` with the field reading this row: the buffer for the row under edit, else the table row.
template <class F>
auto ReadField(const GridRow& r, int field, F read) {
  tables::Field& f = r.cursor->Fields(field);
  if (r.editing) return read(f);
  tables::Cursor::RowRead at(*r.cursor, r.tableRow);
  return read(f);
}

}  // namespace

tables::Value GridRow::Value(int field) const {
  return ReadField(*this, field, [](tables::Field& f) { return f.AsValue(); });
}

std::string GridRow::Text(int field) const {
  return ReadField(*this, field, [](tables::Field& f) { return f.DisplayText(); });
}

double GridRow::Float(int field) const {
  return ReadField(*this, field, [](tables::Field& f) { return f.AsFloat(); });
}

bool GridRow::IsNull(int field) const {
  return ReadField(*this, field, [](tables::Field& f) { return f.IsNull(); });
}

}  // namespace ui
