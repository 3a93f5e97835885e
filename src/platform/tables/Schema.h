#pragma once
// Table layouts: field definitions in stored order and the primary key.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tables {

// Paradox field type codes, as stored in a table's field descriptors.
enum class FieldType : uint8_t {
  Alpha = 0x01,
  Date = 0x02,
  Short = 0x03,
  Long = 0x04,
  Currency = 0x05,
  Number = 0x06,
  Logical = 0x09,
  Memo = 0x0C,
  Blob = 0x0D,
  FmtMemo = 0x0E,
  Ole = 0x0F,
  Graphic = 0x10,
  Time = 0x14,
  Timestamp = 0x15,
  AutoInc = 0x16,
  Bcd = 0x17,
  Bytes = 0x18,
};

const char* FieldTypeName(FieldType t);
// In-record size of a field whose declared width is `width` (alpha and bytes: the width; others fixed).
uint16_t FieldStorageSize(FieldType t, uint16_t width);

struct FieldDef {
  std::string name;
  FieldType type = FieldType::Alpha;
  uint16_t size = 0;  // bytes in the record; for alpha the width in characters
};

struct TableSchema {
  std::vector<FieldDef> fields;
  int keyFieldCount = 0;  // leading fields that form the primary key; 0 = unkeyed

  // Case-insensitive lookup; -1 when absent.
  int FieldIndex(std::string_view name) const;
  uint32_t RecordSize() const;
  // Byte offset of every field in a record, plus the record size as the last element.
  std::vector<uint32_t> Offsets() const;
  // Bytes of the leading key fields.
  uint32_t KeySize() const;
  bool SameLayout(const TableSchema& other) const;  // names, types, sizes and key
};

// Helpers to write layouts compactly.
inline FieldDef Alpha(std::string name, uint16_t width) { return {std::move(name), FieldType::Alpha, width}; }
inline FieldDef Long(std::string name) { return {std::move(name), FieldType::Long, 4}; }
inline FieldDef Short(std::string name) { return {std::move(name), FieldType::Short, 2}; }
inline FieldDef AutoInc(std::string name) { return {std::move(name), FieldType::AutoInc, 4}; }
inline FieldDef Number(std::string name) { return {std::move(name), FieldType::Number, 8}; }
inline FieldDef Logical(std::string name) { return {std::move(name), FieldType::Logical, 1}; }
inline FieldDef Date(std::string name) { return {std::move(name), FieldType::Date, 4}; }

}  // namespace tables
