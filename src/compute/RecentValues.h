#pragma once
// The values of the last few inputs met, each computed once: a pass over a profile meets the same
// few entries on node after node. The key must hold everything the value depends on.
#include <cstddef>
#include <utility>
#include <vector>

namespace compute {

template <class Key, class Value, size_t Kept = 16>
class RecentValues {
 public:
  // The value for `key`, made by `make()` when it is not among the kept ones (the oldest goes).
  // A reference stays valid until Kept further values were made.
  template <class Make>
  const Value& Of(const Key& key, Make&& make) {
    for (const Entry& e : entries_)
      if (e.key == key) return e.value;
    if (entries_.size() < Kept) {
      if (entries_.empty()) entries_.reserve(Kept);  // no move of the values already handed out
      entries_.push_back(Entry{key, make()});
      return entries_.back().value;
    }
    Entry& slot = entries_[next_];
    next_ = (next_ + 1) % Kept;
    slot = Entry{key, make()};
    return slot.value;
  }

 private:
  struct Entry {
    Key key;
    Value value;
  };
  std::vector<Entry> entries_;
  size_t next_ = 0;
};

}  // namespace compute
