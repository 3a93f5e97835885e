#pragma once
// A table's rows in order, owned here and held as plain pointers: a row inserted into or moved
// within a large table then shifts its neighbours' pointers with one memmove, where a vector of
// owning pointers moves them one by one.
//
// The rows as they stand can be held (Hold) for a reader on another thread, a background write of
// the table's file: while the hold lives, the store changes no row the hold sees. A row changed in
// that time is copied first (the copy takes its place in the store), and a row taken out is kept
// for the hold; they are given back when the last handle of the hold goes. Rows the store made
// during the hold are its own and change in place.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <unordered_set>
#include <vector>

#include "platform/tables/ParadoxFile.h"

namespace tables {

// The rows of a store as they stood when it was held; readable from any thread while the handle
// lives, never changed. The handle may be dropped on any thread.
class RowHold {
 public:
  RowHold() = default;
  size_t size() const { return held_ ? held_->rows.size() : 0; }
  const uint8_t* operator[](size_t i) const { return held_->rows[i]; }
  const std::vector<const uint8_t*>& Rows() const;
  explicit operator bool() const { return held_ != nullptr; }

 private:
  friend class RowStore;
  struct Held {
    std::vector<const uint8_t*> rows;
    std::vector<RecordPtr> letGo;  // rows the store gave up while held
  };
  explicit RowHold(std::shared_ptr<Held> held) : held_(std::move(held)) {}
  std::shared_ptr<Held> held_;
};

class RowStore {
 public:
  RowStore() = default;
  ~RowStore() { Clear(); }
  RowStore(const RowStore&) = delete;
  RowStore& operator=(const RowStore&) = delete;

  // The bytes of a row, for the copies a hold makes.
  void SetRowSize(size_t bytes) { rowSize_ = bytes; }

  size_t size() const { return rows_.size(); }
  bool empty() const { return rows_.empty(); }
  const uint8_t* operator[](size_t i) const { return rows_[i]; }
  // The row at `i` to change in place: under a hold, a copy of it takes its place first.
  uint8_t* Writable(size_t i) {
    const std::shared_ptr<Held> h = Holder();
    if (!h || fresh_.count(rows_[i])) return rows_[i];
    RecordPtr copy(new uint8_t[rowSize_]);
    std::memcpy(copy.get(), rows_[i], rowSize_);
    h->letGo.emplace_back(rows_[i]);
    rows_[i] = copy.release();
    fresh_.insert(rows_[i]);
    return rows_[i];
  }
  uint8_t* const* begin() const { return rows_.data(); }
  uint8_t* const* end() const { return rows_.data() + rows_.size(); }
  // For moving rows about (their order), not for changing their bytes.
  uint8_t** begin() { return rows_.data(); }
  uint8_t** end() { return rows_.data() + rows_.size(); }

  // The row goes in before position `at`; it is kept only once the store has room for it.
  void Insert(size_t at, RecordPtr row) {
    rows_.insert(rows_.begin() + static_cast<std::ptrdiff_t>(at), row.get());
    if (Holder()) fresh_.insert(row.get());
    row.release();
  }
  // The row at `at` taken out, its ownership with it (under a hold: a copy, the row kept for it).
  RecordPtr Take(size_t at) {
    RecordPtr row(Handover(rows_[at]));
    rows_.erase(rows_.begin() + static_cast<std::ptrdiff_t>(at));
    return row;
  }
  void Erase(size_t at) { Take(at); }
  void Clear() {
    const std::shared_ptr<Held> h = Holder();
    for (uint8_t* row : rows_) {
      if (h && !fresh_.erase(row)) h->letGo.emplace_back(row);
      else RowDeleter()(row);
    }
    rows_.clear();
  }
  // Replaces every row with the given ones.
  void Assign(std::vector<RecordPtr> rows) {
    Clear();
    rows_.reserve(rows.size());
    const bool held = Holder() != nullptr;
    for (RecordPtr& row : rows) {
      if (held) fresh_.insert(row.get());
      rows_.push_back(row.release());
    }
  }
  // Every row handed back as owning pointers, the store left empty.
  std::vector<RecordPtr> TakeAll() {
    std::vector<RecordPtr> out;
    out.reserve(rows_.size());
    for (uint8_t* row : rows_) out.emplace_back(Handover(row));
    rows_.clear();
    return out;
  }

  // The rows as they stand, unchanged for as long as the handle lives.
  RowHold Hold() {
    auto held = std::make_shared<RowHold::Held>();
    held->rows.assign(rows_.begin(), rows_.end());
    // Rows made under an earlier hold are rows of this one too.
    fresh_.clear();
    held_ = held;
    return RowHold(std::move(held));
  }
  bool IsHeld() const { return !held_.expired(); }

 private:
  using Held = RowHold::Held;
  // The live hold, kept alive for the change under way (its last handle may go on another
  // thread), or nullptr: the rows made under an ended hold are then nobody's concern.
  std::shared_ptr<Held> Holder() {
    std::shared_ptr<Held> h = held_.lock();
    if (!h && !fresh_.empty()) fresh_.clear();
    return h;
  }
  // A row leaving the store to its caller: under a hold, a copy, the row itself kept for the hold.
  uint8_t* Handover(uint8_t* row) {
    const std::shared_ptr<Held> h = Holder();
    if (!h || fresh_.erase(row)) return row;
    RecordPtr copy(new uint8_t[rowSize_]);
    std::memcpy(copy.get(), row, rowSize_);
    h->letGo.emplace_back(row);
    return copy.release();
  }
  std::vector<uint8_t*> rows_;
  size_t rowSize_ = 0;
  std::weak_ptr<Held> held_;
  std::unordered_set<const uint8_t*> fresh_;
};

inline const std::vector<const uint8_t*>& RowHold::Rows() const {
  static const std::vector<const uint8_t*> none;
  return held_ ? held_->rows : none;
}

}  // namespace tables
