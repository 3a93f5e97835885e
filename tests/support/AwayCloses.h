#pragma once
// The closes the away closer makes, recorded with the thread that made them and held at a gate
// until the test opens it: a test can see the descriptor still open and who closed it.
#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <string>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#include "platform/files/FileServices.h"

namespace testsupport {

struct AwayCloses {
  std::mutex mutex;
  std::condition_variable changed;
  bool open = false;
  std::vector<std::pair<std::thread::id, std::string>> seen;  // who closed what
  size_t Seen() {
    std::lock_guard lock(mutex);
    return seen.size();
  }
  void Open() {
    std::lock_guard lock(mutex);
    open = true;
    changed.notify_all();
  }
};

inline AwayCloses* gCloses = nullptr;

// The hook: notes the close and waits at the gate.
inline void WatchClose(int fd) {
  std::error_code ec;
  const std::string name = std::filesystem::read_symlink("/proc/self/fd/" + std::to_string(fd), ec).string();
  std::unique_lock lock(gCloses->mutex);
  gCloses->seen.emplace_back(std::this_thread::get_id(), name);
  gCloses->changed.notify_all();
  gCloses->changed.wait(lock, [] { return gCloses->open; });
}

// The hook in place for a scope; the gate opened when it ends.
struct WatchingCloses {
  explicit WatchingCloses(AwayCloses& c) {
    gCloses = &c;
    files::ClosingAwayHook = WatchClose;
  }
  ~WatchingCloses() {
    gCloses->Open();
    files::ClosingAwayHook = nullptr;
  }
  WatchingCloses(const WatchingCloses&) = delete;
  WatchingCloses& operator=(const WatchingCloses&) = delete;
};

}  // namespace testsupport
