/*
 * Stores computed values in a cursor's current row, posting only when there is something to store.
 * Both WriteRow forms share one template, which asks HoldsValue twice: first to decide whether to
 * begin an edit at all, then to pick the fields to set. A cursor that the caller has already put
 * into edit or insert state skips both tests.
 */
#include "compute/RowWrite.h"

#include <string_view>

#include "platform/tables/Cursor.h"
#include "platform/text/CodePage.h"

namespace compute {

using tables::Cursor;
using tables::DataSetState;

bool HoldsValue(tables::Field& f, const tables::Value& v) {
  if (std::holds_alternative<std::monostate>(v)) return f.IsNull();
  if (const std::string* s = std::get_if<std::string>(&v)) {
    // An empty text stores as null in both kinds of field.
    if (s->empty()) return f.IsNull();
    if (f.IsNull()) return false;
    if (f.Type() == tables::FieldType::Alpha)
      return f.TextEquals(std::string_view(*s).substr(0, text::Utf8PrefixBytes(*s, f.Size())));
    // A text meant for a field of another type is not compared; it counts as different and goes on
    // to SetValue.
    return false;
  }
  if (f.IsNull()) return false;
  if (const double* d = std::get_if<double>(&v)) {
    if (f.Type() == tables::FieldType::Number) return f.AsFloat() == *d;
    return false;
  }
  if (const int64_t* i = std::get_if<int64_t>(&v)) {
    if (f.Type() == tables::FieldType::Long || f.Type() == tables::FieldType::AutoInc ||
        f.Type() == tables::FieldType::Short)
      return f.AsInteger() == *i;
    if (f.Type() == tables::FieldType::Number) return f.AsFloat() == static_cast<double>(*i);
    return false;
  }
  return false;
}

namespace {

template <class Values>
bool WriteValues(Cursor& c, const Values& values) {
  const bool editing = c.State() == DataSetState::Edit || c.State() == DataSetState::Insert;
  if (!editing) {
    // Edit on an empty cursor would insert a row.
    if (c.IsEmpty()) return false;
    bool differs = false;
    for (const FieldValue& v : values)
      if (!HoldsValue(c.Fields(v.field), v.value)) {
        differs = true;
        break;
      }
    if (!differs) return false;
    c.Edit();
  }
  try {
    // The fields are tested again because the first loop stopped at the first difference.
    for (const FieldValue& v : values)
      if (editing || !HoldsValue(c.Fields(v.field), v.value)) c.Fields(v.field).SetValue(v.value);
    c.Post();
  } catch (...) {
    // Only an edit begun here is undone; the caller's own edit or insert stays the caller's to
    // settle.
    if (!editing && c.State() == DataSetState::Edit) c.Cancel();
    throw;
  }
  return true;
}

}  // namespace

bool WriteRow(Cursor& c, std::initializer_list<FieldValue> values) { return WriteValues(c, values); }
bool WriteRow(Cursor& c, const std::vector<FieldValue>& values) { return WriteValues(c, values); }

}  // namespace compute
