#include "platform/tables/MappedRows.h"

#include <sys/mman.h>

#include <atomic>
#include <mutex>
#include <vector>

namespace tables {

namespace {

struct Mapping {
  uint8_t* base;
  size_t size;
  size_t holds;
};

std::mutex& Lock() {
  static std::mutex m;
  return m;
}
std::vector<Mapping>& Mappings() {
  static std::vector<Mapping> all;
  return all;
}
// Read without the lock: a program without mappings frees its rows as before.
std::atomic<size_t> mappingCount{0};

// Drops `holds` holds of the mapping containing `p` (its base when `exact`); false when none does.
bool Release(const uint8_t* p, size_t holds, bool exact) {
  void* unmap = nullptr;
  size_t unmapSize = 0;
  {
    std::lock_guard<std::mutex> guard(Lock());
    std::vector<Mapping>& all = Mappings();
    auto it = all.begin();
    for (; it != all.end(); ++it)
      if (exact ? p == it->base : p >= it->base && p < it->base + it->size) break;
    if (it == all.end()) return false;
    it->holds -= holds;
    if (it->holds == 0) {
      unmap = it->base;
      unmapSize = it->size;
      all.erase(it);
      mappingCount.fetch_sub(1, std::memory_order_relaxed);
    }
  }
  if (unmap) ::munmap(unmap, unmapSize);
  return true;
}

}  // namespace

uint8_t* MapTableFile(int fd, size_t size) {
  if (size == 0) return nullptr;
  // Private: a write copies just the page it touches. Not populated: a page is mapped when a row
  // on it is first used, and most are not used for long after they are read.
  void* p = ::mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE, fd, 0);
  if (p == MAP_FAILED) return nullptr;
  auto* base = static_cast<uint8_t*>(p);
  std::lock_guard<std::mutex> guard(Lock());
  Mappings().push_back({base, size, 1});
  mappingCount.fetch_add(1, std::memory_order_relaxed);
  return base;
}

void HoldMappedRows(const uint8_t* base, size_t rows) {
  std::lock_guard<std::mutex> guard(Lock());
  for (Mapping& m : Mappings())
    if (m.base == base) m.holds += rows;
}

void ReleaseMapping(const uint8_t* base) { Release(base, 1, true); }

bool ReleaseMappedRow(const uint8_t* row) {
  if (mappingCount.load(std::memory_order_relaxed) == 0) return false;
  return Release(row, 1, false);
}

}  // namespace tables
