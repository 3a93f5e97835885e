#pragma once
// An index of a keyed table's rows by the stored bytes of one field: for each value, the keys of
// the rows that hold it. It keeps keys rather than row positions, so rows coming and going
// elsewhere in the table leave it as it is.
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace tables {

class FieldIndex {
 public:
  FieldIndex(int field, uint32_t offset, uint16_t size, uint32_t keySize)
      : field_(field), offset_(offset), size_(size), keySize_(keySize) {}

  int Field() const { return field_; }
  // A row came (before = null), went (after = null) or changed; the records are whole rows.
  void Change(const uint8_t* before, const uint8_t* after);
  // Keys of the rows that hold these field bytes, in no particular order.
  std::vector<std::string_view> KeysOf(const uint8_t* value) const;

 private:
  std::string ValueOf(const uint8_t* row) const {
    return std::string(reinterpret_cast<const char*>(row + offset_), size_);
  }
  std::string_view KeyOf(const uint8_t* row) const {
    return std::string_view(reinterpret_cast<const char*>(row), keySize_);
  }

  int field_;
  uint32_t offset_;
  uint16_t size_;
  uint32_t keySize_;
  std::unordered_multimap<std::string, std::string> keys_;  // field bytes -> key bytes
};

}  // namespace tables
