#pragma once
// A set of row positions 0..Size()-1 that answers "how many before this one" and "which is the
// k-th" in logarithmic time: a bitmap with a Fenwick tree of its words' counts. A row coming or
// going shifts the bits above it (a word at a time) and the tree is made again when next asked.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace tables {

class RowSet {
 public:
  // `n` positions, none in the set.
  void Reset(size_t n);
  size_t Size() const { return size_; }
  size_t Count() const { return count_; }

  bool Test(size_t i) const { return (words_[i >> 6] >> (i & 63)) & 1; }
  void Set(size_t i, bool on);
  // A position comes in at i (those at i and above move up one) / goes (those above move down).
  void InsertAt(size_t i, bool on);
  void EraseAt(size_t i);
  // A position leaves `from` and comes in at `to` (counted without it), as EraseAt(from) then
  // InsertAt(to, on); only the positions between the two move.
  void Move(size_t from, size_t to, bool on);

  // Members below position i.
  size_t Rank(size_t i) const;
  // Position of the member with k members below it; k < Count().
  size_t Select(size_t k) const;

 private:
  void BuildTree() const;
  void TreeAdd(size_t word, int delta);
  void Put(size_t i, bool on) {
    const uint64_t bit = uint64_t(1) << (i & 63);
    words_[i >> 6] = on ? words_[i >> 6] | bit : words_[i >> 6] & ~bit;
  }

  std::vector<uint64_t> words_;
  size_t size_ = 0;
  size_t count_ = 0;
  mutable std::vector<uint32_t> tree_;  // 1-based Fenwick tree over the words' counts
  mutable bool treeValid_ = false;
};

}  // namespace tables
