/*
 * Keeps the map from field bytes to row keys in step with row changes, and looks it up. Change
 * finds the old entry by value and then by key, so the row given as before must hold the bytes
 * that were indexed.
 */
#include "platform/tables/FieldIndex.h"

#include <cstring>

namespace tables {

void FieldIndex::Change(const uint8_t* before, const uint8_t* after) {
  const bool sameValue = before && after && std::memcmp(before + offset_, after + offset_, size_) == 0;
  if (sameValue && std::memcmp(before, after, keySize_) == 0) return;
  if (before) {
    auto [b, e] = keys_.equal_range(ValueOf(before));
    const std::string_view key = KeyOf(before);
    for (auto it = b; it != e; ++it)
      if (it->second == key) {
        if (sameValue) {
          // Only the key moved (a chainage shifted): the entry takes it in place, keeping its memory.
          it->second.assign(KeyOf(after));
          return;
        }
        keys_.erase(it);
        break;
      }
  }
  if (after) keys_.emplace(ValueOf(after), std::string(KeyOf(after)));
}

// The views point into the index's own strings, so they last only until a Change erases or
// rewrites those entries.
std::vector<std::string_view> FieldIndex::KeysOf(const uint8_t* value) const {
  std::vector<std::string_view> out;
  auto [b, e] = keys_.equal_range(std::string(reinterpret_cast<const char*>(value), size_));
  for (auto it = b; it != e; ++it) out.emplace_back(it->second);
  return out;
}

}  // namespace tables
