#pragma once
// A table's rows in order, owned here and held as plain pointers: a row inserted into or moved
// within a large table then shifts its neighbours' pointers with one memmove, where a vector of
// owning pointers moves them one by one.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/tables/ParadoxFile.h"

namespace tables {

class RowStore {
 public:
  RowStore() = default;
  ~RowStore() { Clear(); }
  RowStore(const RowStore&) = delete;
  RowStore& operator=(const RowStore&) = delete;

  size_t size() const { return rows_.size(); }
  bool empty() const { return rows_.empty(); }
  uint8_t* operator[](size_t i) const { return rows_[i]; }
  uint8_t* const* begin() const { return rows_.data(); }
  uint8_t* const* end() const { return rows_.data() + rows_.size(); }
  uint8_t** begin() { return rows_.data(); }
  uint8_t** end() { return rows_.data() + rows_.size(); }

  // The row goes in before position `at`; it is kept only once the store has room for it.
  void Insert(size_t at, RecordPtr row) {
    rows_.insert(rows_.begin() + static_cast<std::ptrdiff_t>(at), row.get());
    row.release();
  }
  // The row at `at` taken out, its ownership with it.
  RecordPtr Take(size_t at) {
    RecordPtr row(rows_[at]);
    rows_.erase(rows_.begin() + static_cast<std::ptrdiff_t>(at));
    return row;
  }
  void Erase(size_t at) { Take(at); }
  void Clear() {
    for (uint8_t* row : rows_) RowDeleter()(row);
    rows_.clear();
  }
  // Replaces every row with the given ones.
  void Assign(std::vector<RecordPtr> rows) {
    Clear();
    rows_.reserve(rows.size());
    for (RecordPtr& row : rows) rows_.push_back(row.release());
  }
  // Every row handed back as owning pointers, the store left empty.
  std::vector<RecordPtr> TakeAll() {
    std::vector<RecordPtr> out;
    out.reserve(rows_.size());
    for (uint8_t* row : rows_) out.emplace_back(row);
    rows_.clear();
    return out;
  }

 private:
  std::vector<uint8_t*> rows_;
};

}  // namespace tables
