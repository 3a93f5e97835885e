#pragma once
// Writing computed values into the current row of a cursor: the row is put into edit state only
// when a value differs from what it holds (null is not 0), and posted once. Rows that a
// recalculation leaves as they were are neither edited nor posted.
#include <initializer_list>
#include <string>
#include <vector>

#include "platform/tables/FieldCodec.h"

namespace tables {
class Cursor;
class Field;
}  // namespace tables

namespace compute {

struct FieldValue {
  int field;           // position in the row
  tables::Value value;  // monostate: null
};

// Appends a value to a list being built (a plain push_back of a braced pair makes GCC 12 warn).
inline void Add(std::vector<FieldValue>& values, int field, tables::Value value) {
  FieldValue& v = values.emplace_back();
  v.field = field;
  v.value = std::move(value);
}

// Whether the field holds the value already (a text compares after the cut to the field's width).
bool HoldsValue(tables::Field& f, const tables::Value& v);

// Sets the fields whose values differ and posts; a cursor already editing or inserting is set and
// posted whatever it holds; an empty cursor is left alone. Returns whether the row was posted. A field that refuses its value
// cancels the edit this call began and the error goes on.
bool WriteRow(tables::Cursor& c, std::initializer_list<FieldValue> values);
bool WriteRow(tables::Cursor& c, const std::vector<FieldValue>& values);

}  // namespace compute
