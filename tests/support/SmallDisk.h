#pragma once
// A small file system of its own at a folder (tmpfs of a given size), to fill up as a full disk
// does: writes fail with ENOSPC for real, statvfs tells the room left. It is mounted in a mount
// namespace of the test's process alone, so that it goes with the process however the test ends;
// that needs root, and a process of one thread (every thread must see it). A test skips where it
// cannot be had (Mounted() false). Fill() leaves about `bytes` free.
#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace testsupport {

class SmallDisk {
 public:
  SmallDisk(const std::filesystem::path& at, uint64_t bytes) : at_(at) {
    std::error_code ec;
    std::filesystem::create_directories(at_, ec);
    if (::geteuid() != 0 || Threads() != 1) return;
    if (::unshare(CLONE_NEWNS) != 0 || ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) return;
    const std::string options = "size=" + std::to_string(bytes);
    mounted_ = ::mount("tmpfs", at_.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, options.c_str()) == 0;
  }
  ~SmallDisk() {
    if (mounted_) ::umount2(at_.c_str(), MNT_DETACH);
  }
  SmallDisk(const SmallDisk&) = delete;
  SmallDisk& operator=(const SmallDisk&) = delete;

  bool Mounted() const { return mounted_; }
  uint64_t Free() const {
    struct statvfs sv {};
    if (::statvfs(at_.c_str(), &sv) != 0) return 0;
    return static_cast<uint64_t>(sv.f_bavail) * sv.f_frsize;
  }
  // Fills the disk with a file of its own until about `bytes` are left.
  void Fill(uint64_t bytes) {
    const std::filesystem::path filler = at_ / ("filler" + std::to_string(fillers_.size()));
    const int fd = ::open(filler.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return;
    fillers_.push_back(filler);
    std::vector<char> block(64 << 10, 'x');
    while (Free() > bytes) {
      const uint64_t step = std::min<uint64_t>(block.size(), Free() - bytes);
      if (::write(fd, block.data(), step) <= 0) break;
    }
    ::close(fd);
  }
  // Gives the room back.
  void Empty() {
    for (const auto& f : fillers_) {
      std::error_code ec;
      std::filesystem::remove(f, ec);
    }
    fillers_.clear();
  }

 private:
  static int Threads() {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
      if (line.rfind("Threads:", 0) == 0) return std::atoi(line.c_str() + 8);
    return 0;
  }
  std::filesystem::path at_;
  bool mounted_ = false;
  std::vector<std::filesystem::path> fillers_;
};

}  // namespace testsupport
