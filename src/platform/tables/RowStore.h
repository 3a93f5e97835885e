#pragma once
// A table's rows in order, owned here and held as plain pointers: a row inserted into or moved
// within a large table then shifts its neighbours' pointers with one memmove, where a vector of
// owning pointers moves them one by one.
//
// The rows as they stand can be held (Hold), by any number of holders at once: a reader on another
// thread (a background write of the table's file) or a restore point kept for the session. While a
// hold lives, the store changes no row the hold sees. A row changed in that time is copied first
// (the copy takes its place in the store), and a row taken out is kept for the holds that see it;
// it goes when the last of them goes. Rows the store made after every live hold was taken are its
// own and change in place.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <unordered_map>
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
    uint64_t generation = 0;  // the store's count of holds when this one was taken
    std::vector<const uint8_t*> rows;
    // Rows the store gave up while held, shared with the other holds that see them.
    std::vector<std::shared_ptr<const uint8_t>> letGo;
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
  // The row at `i` to change in place: when a hold sees it, a copy of it takes its place first.
  uint8_t* Writable(size_t i) {
    uint8_t* row = rows_[i];
    if (!LetGo(row)) return row;
    RecordPtr copy(new uint8_t[rowSize_]);
    std::memcpy(copy.get(), row, rowSize_);
    rows_[i] = copy.release();
    born_[rows_[i]] = generation_;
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
    NoteBorn(row.get());
    row.release();
  }
  // The row at `at` taken out, its ownership with it (seen by a hold: a copy, the row kept for it).
  RecordPtr Take(size_t at) {
    RecordPtr row(Handover(rows_[at]));
    rows_.erase(rows_.begin() + static_cast<std::ptrdiff_t>(at));
    return row;
  }
  void Erase(size_t at) { Take(at); }
  void Clear() {
    for (uint8_t* row : rows_)
      if (!LetGo(row)) RowDeleter()(row);
    rows_.clear();
    born_.clear();
  }
  // Replaces every row with the given ones.
  void Assign(std::vector<RecordPtr> rows) {
    Clear();
    rows_.reserve(rows.size());
    for (RecordPtr& row : rows) {
      NoteBorn(row.get());
      rows_.push_back(row.release());
    }
  }
  // Every row handed back as owning pointers, the store left empty.
  std::vector<RecordPtr> TakeAll() {
    std::vector<RecordPtr> out;
    out.reserve(rows_.size());
    for (uint8_t* row : rows_) out.emplace_back(Handover(row));
    rows_.clear();
    born_.clear();
    return out;
  }

  // The rows put in another order at once: `rows` names rows of the store and the rows in `made`,
  // which become the store's. A row of the store left out stays alive until Drop.
  void Rearrange(std::vector<uint8_t*> rows, const std::vector<uint8_t*>& made) {
    rows_ = std::move(rows);
    for (const uint8_t* row : made) NoteBorn(row);
  }
  // A row Rearrange left out: kept for the holds that see it, else freed.
  void Drop(uint8_t* row) {
    if (!LetGo(row)) RowDeleter()(row);
  }

  // The rows as they stand, unchanged for as long as the handle lives.
  RowHold Hold() {
    LiveHolds();
    auto held = std::make_shared<RowHold::Held>();
    held->generation = ++generation_;
    held->rows.assign(rows_.begin(), rows_.end());
    holds_.push_back(held);
    return RowHold(std::move(held));
  }
  bool IsHeld() { return LiveHolds(); }

 private:
  using Held = RowHold::Held;
  // Drops the holds that ended; false when none lives (the rows are then the store's alone).
  bool LiveHolds() {
    size_t kept = 0;
    for (size_t i = 0; i < holds_.size(); ++i) {
      if (holds_[i].expired()) continue;
      if (kept != i) holds_[kept] = std::move(holds_[i]);
      ++kept;
    }
    holds_.resize(kept);
    if (holds_.empty()) born_.clear();
    return !holds_.empty();
  }
  // A row made while holds live: the holds taken before it do not see it.
  void NoteBorn(const uint8_t* row) {
    if (LiveHolds()) born_[row] = generation_;
  }
  // The row leaving the store: given to every live hold that sees it, shared among them; false
  // (the row left to the caller) when none does.
  bool LetGo(uint8_t* row) {
    if (!LiveHolds()) return false;
    uint64_t born = 0;
    if (const auto it = born_.find(row); it != born_.end()) {
      born = it->second;
      born_.erase(it);
    }
    std::shared_ptr<const uint8_t> shared;
    for (const std::weak_ptr<Held>& weak : holds_) {
      const std::shared_ptr<Held> h = weak.lock();
      if (!h || h->generation <= born) continue;
      if (!shared) shared.reset(row, RowDeleter());
      h->letGo.push_back(shared);
    }
    return shared != nullptr;
  }
  // A row leaving the store to its caller: when a hold sees it, a copy, the row itself kept for it.
  uint8_t* Handover(uint8_t* row) {
    if (!LetGo(row)) return row;
    RecordPtr copy(new uint8_t[rowSize_]);
    std::memcpy(copy.get(), row, rowSize_);
    return copy.release();
  }
  std::vector<uint8_t*> rows_;
  size_t rowSize_ = 0;
  // The live holds (and some ended ones, dropped at the next look), oldest first.
  std::vector<std::weak_ptr<Held>> holds_;
  uint64_t generation_ = 0;
  // Rows made while holds lived, with the count of holds then: a hold taken later sees the row.
  // A row not named here was in the store before every live hold.
  std::unordered_map<const uint8_t*, uint64_t> born_;
};

inline const std::vector<const uint8_t*>& RowHold::Rows() const {
  static const std::vector<const uint8_t*> none;
  return held_ ? held_->rows : none;
}

}  // namespace tables
