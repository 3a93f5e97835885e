#pragma once
// What other programs do to a file the program has read, done as they do it, and a way to run a
// check that a fault could end with a signal (a SIGBUS at a row of a file cut short), so that the
// signal fails the check rather than the whole test program.
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

namespace outside {

// `bytes` written over the file at `at`, the file opened in place (an editor's or a tool's write).
inline bool WriteInPlace(const std::filesystem::path& file, uint64_t at, std::string_view bytes) {
  const int fd = ::open(file.c_str(), O_WRONLY | O_CLOEXEC);
  if (fd < 0) return false;
  const bool ok = ::pwrite(fd, bytes.data(), bytes.size(), static_cast<off_t>(at)) == static_cast<ssize_t>(bytes.size());
  return ::close(fd) == 0 && ok;
}

// 64 KB of junk written into the file at `at`.
inline bool WriteJunk(const std::filesystem::path& file, uint64_t at) {
  return WriteInPlace(file, at, std::string(size_t{64} << 10, '\x5a'));
}

// `bytes` put over the file as cp does it: the same file opened, emptied, then written.
inline bool CopyOver(const std::filesystem::path& file, std::string_view bytes) {
  const int fd = ::open(file.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
  if (fd < 0) return false;
  const bool ok = ::write(fd, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size());
  return ::close(fd) == 0 && ok;
}

// The file cut to `size` bytes where it is (cat > file, a copy that stopped).
inline bool CutShort(const std::filesystem::path& file, uint64_t size) {
  return ::truncate(file.c_str(), static_cast<off_t>(size)) == 0;
}

// Runs `check` in a child process: true when it returned true; false when it returned false, threw
// or the child died, with the signal that ended it in `why`.
inline bool InChild(const std::function<bool()>& check, std::string* why = nullptr) {
  const pid_t pid = ::fork();
  if (pid == 0) {
    bool passed = false;
    try {
      passed = check();
    } catch (...) {
    }
    ::_exit(passed ? 0 : 1);
  }
  int status = 0;
  if (pid < 0 || ::waitpid(pid, &status, 0) != pid) {
    if (why) *why = "no child process";
    return false;
  }
  if (WIFSIGNALED(status)) {
    if (why) *why = std::string("the check died of ") + ::strsignal(WTERMSIG(status));
    return false;
  }
  if (why) *why = "the check failed";
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace outside
