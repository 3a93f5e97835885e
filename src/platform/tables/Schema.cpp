/*
 * Answers questions about a table layout by walking its field list in stored order; nothing is
 * cached, so a changed list shows in the next call. Record size, key size and offsets add up the
 * size kept in each field and do not consult FieldStorageSize, so those sizes must be right
 * beforehand.
 */
#include "platform/tables/Schema.h"

#include "platform/text/CodePage.h"

namespace tables {

const char* FieldTypeName(FieldType t) {
  switch (t) {
    case FieldType::Alpha: return "alpha";
    case FieldType::Date: return "date";
    case FieldType::Short: return "short";
    case FieldType::Long: return "long";
    case FieldType::Currency: return "currency";
    case FieldType::Number: return "number";
    case FieldType::Logical: return "logical";
    case FieldType::Memo: return "memo";
    case FieldType::Blob: return "blob";
    case FieldType::FmtMemo: return "formatted memo";
    case FieldType::Ole: return "OLE";
    case FieldType::Graphic: return "graphic";
    case FieldType::Time: return "time";
    case FieldType::Timestamp: return "timestamp";
    case FieldType::AutoInc: return "autoinc";
    case FieldType::Bcd: return "BCD";
    case FieldType::Bytes: return "bytes";
  }
  // Reached by a code that matches no enumerator, as a cast from a raw byte can give.
  return "unknown";
}

uint16_t FieldStorageSize(FieldType t, uint16_t width) {
  switch (t) {
    case FieldType::Short: return 2;
    case FieldType::Long:
    case FieldType::AutoInc:
    case FieldType::Date:
    case FieldType::Time: return 4;
    case FieldType::Number:
    case FieldType::Currency:
    case FieldType::Timestamp: return 8;
    case FieldType::Logical: return 1;
    case FieldType::Bcd: return 17;
    // Besides alpha and bytes, the memo, blob, OLE and graphic types also keep the declared width.
    default: return width;
  }
}

int TableSchema::FieldIndex(std::string_view name) const {
  // An exact match wins over an earlier one that differs in case: with "NAME" before "Name",
  // "Name" gives 1.
  for (size_t i = 0; i < fields.size(); ++i)
    if (fields[i].name == name) return static_cast<int>(i);
  for (size_t i = 0; i < fields.size(); ++i)
    if (text::EqualsIgnoreCase(fields[i].name, name)) return static_cast<int>(i);
  return -1;
}

uint32_t TableSchema::RecordSize() const {
  uint32_t s = 0;
  for (const auto& f : fields) s += f.size;
  return s;
}

std::vector<uint32_t> TableSchema::Offsets() const {
  std::vector<uint32_t> o;
  o.reserve(fields.size() + 1);
  uint32_t s = 0;
  for (const auto& f : fields) {
    o.push_back(s);
    s += f.size;
  }
  // Sizes 10, 4 and 2 give 0, 10, 14, 16, so the difference of neighbours is a field's size even
  // for the last one.
  o.push_back(s);
  return o;
}

uint32_t TableSchema::KeySize() const {
  uint32_t s = 0;
  // The second bound keeps a key count above the number of fields from reading past the list.
  for (int i = 0; i < keyFieldCount && i < static_cast<int>(fields.size()); ++i) s += fields[i].size;
  return s;
}

bool TableSchema::SameLayout(const TableSchema& o) const {
  // Equal field counts let the loop index both lists; fields are compared by position, so the same
  // fields reordered differ.
  if (keyFieldCount != o.keyFieldCount || fields.size() != o.fields.size()) return false;
  for (size_t i = 0; i < fields.size(); ++i) {
    if (fields[i].type != o.fields[i].type || fields[i].size != o.fields[i].size) return false;
    if (!text::EqualsIgnoreCase(fields[i].name, o.fields[i].name)) return false;
  }
  return true;
}

}  // namespace tables
