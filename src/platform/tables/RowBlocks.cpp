#include "platform/tables/RowBlocks.h"

#include <sys/mman.h>

#include <atomic>
#include <mutex>
#include <vector>

namespace tables {

namespace {

struct Block {
  uint8_t* base;
  size_t size;
  size_t holds;
};

std::mutex& Lock() {
  static std::mutex m;
  return m;
}
std::vector<Block>& Blocks() {
  static std::vector<Block> all;
  return all;
}
// Read without the lock: a program without blocks frees its rows as before.
std::atomic<size_t> blockCount{0};

// Drops `holds` holds of the block containing `p` (its base when `exact`); false when none does.
bool Release(const uint8_t* p, size_t holds, bool exact) {
  void* unmap = nullptr;
  size_t unmapSize = 0;
  {
    std::lock_guard<std::mutex> guard(Lock());
    std::vector<Block>& all = Blocks();
    auto it = all.begin();
    for (; it != all.end(); ++it)
      if (exact ? p == it->base : p >= it->base && p < it->base + it->size) break;
    if (it == all.end()) return false;
    it->holds -= holds;
    if (it->holds == 0) {
      unmap = it->base;
      unmapSize = it->size;
      all.erase(it);
      blockCount.fetch_sub(1, std::memory_order_relaxed);
    }
  }
  if (unmap) ::munmap(unmap, unmapSize);
  return true;
}

}  // namespace

uint8_t* AllocateRowBlock(size_t size) {
  if (size == 0) return nullptr;
  void* p = ::mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (p == MAP_FAILED) return nullptr;
  // Large pages: the system zeroes and maps a block's memory a few faults at a time, not one per
  // 4 KB page (refused where the system offers none: the block is then made of small pages).
  ::madvise(p, size, MADV_HUGEPAGE);
  auto* base = static_cast<uint8_t*>(p);
  std::lock_guard<std::mutex> guard(Lock());
  Blocks().push_back({base, size, 1});
  blockCount.fetch_add(1, std::memory_order_relaxed);
  return base;
}

void HoldBlockRows(const uint8_t* base, size_t rows) {
  std::lock_guard<std::mutex> guard(Lock());
  for (Block& b : Blocks())
    if (b.base == base) b.holds += rows;
}

void ReleaseRowBlock(const uint8_t* base) { Release(base, 1, true); }

bool ReleaseBlockRow(const uint8_t* row) {
  if (blockCount.load(std::memory_order_relaxed) == 0) return false;
  return Release(row, 1, false);
}

}  // namespace tables
