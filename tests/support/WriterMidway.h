#pragma once
// A child process that replaces files as the program does (files::AtomicReplace) and stops in the
// middle of writing them, every one open and half written beside its target: what a crash, a kill
// or a power cut leaves, or what a copy of the program still at work has in hand. Kill() ends it
// with SIGKILL, as kill -9 does, and reaps it, so that its process id names no process.
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "platform/files/FileServices.h"

namespace testsupport {

class WriterMidway {
 public:
  explicit WriterMidway(std::vector<std::filesystem::path> targets) : targets_(std::move(targets)) {
    int fds[2];
    if (::pipe(fds) != 0) return;
    pid_ = ::fork();
    if (pid_ == 0) {
      ::close(fds[0]);
      // Each replacement writes half of its bytes and, inside it, starts the next; the last one
      // tells the parent and waits for the end.
      std::function<void(size_t)> from = [&](size_t i) {
        if (i == targets_.size()) {
          const char ready = 'r';
          [[maybe_unused]] const ssize_t n = ::write(fds[1], &ready, 1);
          for (;;) ::pause();
        }
        files::AtomicReplace(targets_[i], [&](int fd) {
          files::WriteAll(fd, "half of the new", 15);
          from(i + 1);
        });
      };
      try {
        from(0);
      } catch (...) {
      }
      ::_exit(1);
    }
    ::close(fds[1]);
    if (pid_ > 0) {
      pollfd p{fds[0], POLLIN, 0};
      char ready = 0;
      ready_ = ::poll(&p, 1, 20000) == 1 && ::read(fds[0], &ready, 1) == 1 && ready == 'r';
    }
    ::close(fds[0]);
  }
  ~WriterMidway() { Kill(); }
  WriterMidway(const WriterMidway&) = delete;
  WriterMidway& operator=(const WriterMidway&) = delete;

  // Whether every temporary file stands (the child reached the innermost write).
  bool Ready() const { return ready_; }
  pid_t Pid() const { return pid_; }
  void Kill() {
    if (pid_ <= 0 || reaped_) return;
    ::kill(pid_, SIGKILL);
    int status = 0;
    ::waitpid(pid_, &status, 0);
    reaped_ = true;
  }
  // The temporary files of this writer in `folder`, by name.
  std::vector<std::string> TempFilesIn(const std::filesystem::path& folder) const {
    std::vector<std::string> out;
    std::error_code ec;
    for (const auto& e : std::filesystem::directory_iterator(folder, ec)) {
      const std::string name = e.path().filename().string();
      if (files::TempFileWriter(name) == static_cast<long>(pid_)) out.push_back(name);
    }
    return out;
  }

 private:
  std::vector<std::filesystem::path> targets_;
  pid_t pid_ = -1;
  bool ready_ = false, reaped_ = false;
};

}  // namespace testsupport
