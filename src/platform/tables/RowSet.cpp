/*
 * Keeps a bitmap of row positions and counts or finds its members through a Fenwick tree over the
 * words' popcounts. The bitmap and the member count change at once; the tree is built by the first
 * Rank or Select that finds treeValid_ false. Set and short moves patch a valid tree, while
 * insertions and erasures discard it. Bits past the last position must stay zero, since whole
 * words are counted.
 */
#include "platform/tables/RowSet.h"

#include <algorithm>
#include <bit>

namespace tables {

void RowSet::Reset(size_t n) {
  words_.assign((n + 63) / 64, 0);
  size_ = n;
  count_ = 0;
  treeValid_ = false;
}

void RowSet::TreeAdd(size_t word, int delta) {
  // j & (~j + 1) is the lowest set bit of j. A delta of -1 wraps as unsigned, and the sum still
  // comes out one less.
  for (size_t j = word + 1; j < tree_.size(); j += j & (~j + 1)) tree_[j] += static_cast<uint32_t>(delta);
}

void RowSet::BuildTree() const {
  tree_.assign(words_.size() + 1, 0);
  for (size_t j = 1; j < tree_.size(); ++j) {
    tree_[j] += static_cast<uint32_t>(std::popcount(words_[j - 1]));
    // Each node passes its finished sum to its parent, so one pass is enough: node 1 adds into 2,
    // node 2 into 4.
    size_t parent = j + (j & (~j + 1));
    if (parent < tree_.size()) tree_[parent] += tree_[j];
  }
  treeValid_ = true;
}

void RowSet::Set(size_t i, bool on) {
  if (Test(i) == on) return;
  words_[i >> 6] ^= uint64_t(1) << (i & 63);
  if (on) ++count_;
  else --count_;
  if (treeValid_) TreeAdd(i >> 6, on ? 1 : -1);
}

void RowSet::InsertAt(size_t i, bool on) {
  ++size_;
  if (words_.size() * 64 < size_) words_.push_back(0);
  const size_t w = i >> 6;
  // From the top down, so that each word takes bit 63 of the one below before that one is shifted.
  for (size_t j = words_.size() - 1; j > w; --j) words_[j] = (words_[j] << 1) | (words_[j - 1] >> 63);
  const uint64_t low = (uint64_t(1) << (i & 63)) - 1;
  words_[w] = (words_[w] & low) | ((words_[w] & ~low) << 1);
  treeValid_ = false;
  if (on) {
    words_[w] |= uint64_t(1) << (i & 63);
    ++count_;
  }
}

void RowSet::EraseAt(size_t i) {
  if (Test(i)) --count_;
  const size_t w = i >> 6;
  const uint64_t low = (uint64_t(1) << (i & 63)) - 1;
  const uint64_t carry = w + 1 < words_.size() ? words_[w + 1] << 63 : 0;
  // Erasing position 1 from 1011 leaves 101; the second mask stops bit i itself from landing on i
  // - 1.
  words_[w] = (words_[w] & low) | (((words_[w] & ~low) >> 1) & ~low) | carry;
  for (size_t j = w + 1; j < words_.size(); ++j)
    words_[j] = (words_[j] >> 1) | (j + 1 < words_.size() ? words_[j + 1] << 63 : 0);
  --size_;
  if (words_.size() * 64 >= size_ + 64) words_.pop_back();
  treeValid_ = false;
}

void RowSet::Move(size_t from, size_t to, bool on) {
  // A row moves past a few others (a key written anew): shifting the whole set above it, as a
  // row leaving and another coming does, would cost a pass over every word twice.
  const size_t lo = std::min(from, to), hi = std::max(from, to);
  if (hi - lo > 512) {
    EraseAt(from);
    InsertAt(to, on);
    return;
  }
  const bool was = Test(from);
  const size_t firstWord = lo >> 6, lastWord = hi >> 6;
  // Positions at most 512 apart span at most nine words.
  int counts[10];  // the words' members before, while the tree is kept
  if (treeValid_)
    for (size_t w = firstWord; w <= lastWord; ++w) counts[w - firstWord] = std::popcount(words_[w]);
  if (from < to)
    for (size_t i = from; i < to; ++i) Put(i, Test(i + 1));
  else
    for (size_t i = from; i > to; --i) Put(i, Test(i - 1));
  Put(to, on);
  count_ = count_ - (was ? 1 : 0) + (on ? 1 : 0);
  if (treeValid_)
    for (size_t w = firstWord; w <= lastWord; ++w)
      if (const int d = std::popcount(words_[w]) - counts[w - firstWord]) TreeAdd(w, d);
}

size_t RowSet::Rank(size_t i) const {
  if (!treeValid_) BuildTree();
  size_t n = 0;
  for (size_t j = i >> 6; j > 0; j -= j & (~j + 1)) n += tree_[j];
  // Skipped at multiples of 64, so Rank(Size()) never reads past the last word.
  if (i & 63) n += static_cast<size_t>(std::popcount(words_[i >> 6] & ((uint64_t(1) << (i & 63)) - 1)));
  return n;
}

size_t RowSet::Select(size_t k) const {
  if (!treeValid_) BuildTree();
  // Down the tree: the last word whose preceding words hold no more than k members.
  size_t pos = 0;
  size_t step = std::bit_floor(words_.size());
  for (; step > 0; step >>= 1)
    if (pos + step < tree_.size() && tree_[pos + step] <= k) {
      pos += step;
      k -= tree_[pos];
    }
  uint64_t word = words_[pos];
  for (; k > 0; --k) word &= word - 1;
  return pos * 64 + static_cast<size_t>(std::countr_zero(word));
}

}  // namespace tables
