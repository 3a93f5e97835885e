/*
 * Wraps the system calls that change files so that a test can count them and make them fail. A
 * step first asks Injected, which returns 0 after one atomic load when no probe is live; otherwise
 * StepProbe::Take counts and records the step and picks the error. FailWith turns that error into
 * the usual -1 with errno set, and the real call is skipped, except that Write and WriteAt first
 * put out half their bytes. Close bypasses the probe. The probe is reached through g_probe, which
 * its constructor sets and its destructor clears.
 */
#include "platform/files/FileIo.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <stdexcept>
#include <system_error>

#include "platform/files/StepProbe.h"

namespace files {

namespace fs = std::filesystem;

namespace {

std::atomic<StepProbe*> g_probe{nullptr};

// Gives the path behind a descriptor, so that FailWhere can match writes and flushes by file name;
// falls back to the number when the link cannot be read.
std::string NameOf(int fd) {
  std::error_code ec;
  const fs::path name = fs::read_symlink("/proc/self/fd/" + std::to_string(fd), ec);
  return ec ? "fd " + std::to_string(fd) : name.string();
}

// The error an injected failure of this step is to have, or 0. Only a live probe costs more than
// the load and the branch.
inline int Injected(Step kind, const fs::path& path) {
  StepProbe* p = g_probe.load(std::memory_order_acquire);
  if (p == nullptr) [[likely]] return 0;
  return p->Take(kind, path.string());
}

// Both names go into one text, so FailWhere can match a rename by its source or its target.
inline int Injected(Step kind, const fs::path& from, const fs::path& to) {
  StepProbe* p = g_probe.load(std::memory_order_acquire);
  if (p == nullptr) [[likely]] return 0;
  return p->Take(kind, from.string() + " -> " + to.string());
}

inline int Injected(Step kind, int fd) {
  StepProbe* p = g_probe.load(std::memory_order_acquire);
  if (p == nullptr) [[likely]] return 0;
  return p->Take(kind, NameOf(fd), fd);
}

int FailWith(int err) {
  errno = err;
  return -1;
}

// Continues after short writes. On failure the bytes already written stay in the file, and the
// caller is not told how many.
int WriteLoop(int fd, const char* p, size_t size) {
  while (size > 0) {
    const ssize_t n = ::write(fd, p, size);
    if (n < 0) {
      if (errno == EINTR) continue;
      return -1;
    }
    // A write of 0 sets no errno; without this the loop could spin forever.
    if (n == 0) return FailWith(EIO);
    p += n;
    size -= static_cast<size_t>(n);
  }
  return 0;
}

int WriteAtLoop(int fd, const char* p, size_t size, uint64_t offset) {
  while (size > 0) {
    const ssize_t n = ::pwrite(fd, p, size, static_cast<off_t>(offset));
    if (n < 0) {
      if (errno == EINTR) continue;
      return -1;
    }
    if (n == 0) return FailWith(EIO);
    p += n;
    size -= static_cast<size_t>(n);
    offset += static_cast<uint64_t>(n);
  }
  return 0;
}

}  // namespace

const char* StepName(Step kind) {
  switch (kind) {
    case Step::Create: return "create";
    case Step::Write: return "write";
    case Step::Flush: return "flush";
    case Step::Rename: return "rename";
    case Step::Remove: return "remove";
  }
  return "?";
}

int OpenForWriting(const fs::path& path, unsigned flags, unsigned mode) {
  if (int err = Injected(Step::Create, path)) return FailWith(err);
  int o = ((flags & kReadWrite) ? O_RDWR : O_WRONLY) | O_CLOEXEC;
  if (flags & kCreate) o |= O_CREAT;
  if (flags & kExclusive) o |= O_EXCL;
  if (flags & kTruncate) o |= O_TRUNC;
  if (flags & kAppend) o |= O_APPEND;
  if (flags & kNoFollow) o |= O_NOFOLLOW;
  for (;;) {
    const int fd = ::open(path.c_str(), o, static_cast<mode_t>(mode));
    if (fd >= 0 || errno != EINTR) return fd;
  }
}

int Write(int fd, const void* data, size_t size) {
  const auto* p = static_cast<const char*>(data);
  // Imitates a disk that fails midway: of 10 bytes, 5 are written. The injected error is set last,
  // so it replaces whatever errno the half write left.
  if (int err = Injected(Step::Write, fd)) {
    WriteLoop(fd, p, size / 2);
    return FailWith(err);
  }
  return WriteLoop(fd, p, size);
}

int WriteAt(int fd, const void* data, size_t size, uint64_t offset) {
  const auto* p = static_cast<const char*>(data);
  if (int err = Injected(Step::Write, fd)) {
    WriteAtLoop(fd, p, size / 2, offset);
    return FailWith(err);
  }
  return WriteAtLoop(fd, p, size, offset);
}

int Truncate(int fd, uint64_t size) {
  if (int err = Injected(Step::Write, fd)) return FailWith(err);
  for (;;) {
    // As ftruncate does, a size beyond the end lengthens the file with zeros.
    if (::ftruncate(fd, static_cast<off_t>(size)) == 0) return 0;
    if (errno != EINTR) return -1;
  }
}

int64_t CopyRange(int in, int out, size_t max) {
  if (int err = Injected(Step::Write, out)) return FailWith(err);
  for (;;) {
    // May copy less than max, so callers repeat until it returns 0.
    const ssize_t n = ::copy_file_range(in, nullptr, out, nullptr, max, 0);
    if (n >= 0 || errno != EINTR) return n;
  }
}

int Sync(int fd) {
  if (int err = Injected(Step::Flush, fd)) return FailWith(err);
  for (;;) {
    if (::fsync(fd) == 0) return 0;
    if (errno != EINTR) return -1;
  }
}

int SyncData(int fd) {
  if (int err = Injected(Step::Flush, fd)) return FailWith(err);
  for (;;) {
    if (::fdatasync(fd) == 0) return 0;
    if (errno != EINTR) return -1;
  }
}

int Close(int fd) {
  // Linux frees the descriptor even when close reports EINTR: retrying could close another's.
  return ::close(fd);
}

int Rename(const fs::path& from, const fs::path& to) {
  if (int err = Injected(Step::Rename, from, to)) return FailWith(err);
  return ::rename(from.c_str(), to.c_str());
}

int Remove(const fs::path& path) {
  if (int err = Injected(Step::Remove, path)) return FailWith(err);
  return ::unlink(path.c_str());
}

int AppendToFile(const fs::path& path, std::string_view bytes) {
  const int fd = OpenForWriting(path, kCreate | kAppend);
  if (fd < 0) return -1;
  if (Write(fd, bytes.data(), bytes.size()) != 0) {
    // Close may overwrite errno, so the write's reason is kept across it.
    const int err = errno;
    Close(fd);
    return FailWith(err);
  }
  return Close(fd);
}

// ---- StepProbe ---------------------------------------------------------------------------------

StepProbe::StepProbe() {
  StepProbe* none = nullptr;
  // Only one probe may live at a time; the exchange succeeds only from null.
  if (!g_probe.compare_exchange_strong(none, this)) throw std::logic_error("a file step probe is already live");
}

StepProbe::~StepProbe() { g_probe.store(nullptr, std::memory_order_release); }

// Counts are not reset here: n is counted from the probe's creation. After 3 writes, n = 4 hits
// the next one. The match is exact, so it fails one step only.
void StepProbe::FailAt(Step kind, uint64_t n, int err) {
  std::lock_guard lock(mutex_);
  failKind_ = kind;
  failAt_ = n;
  failWhere_.clear();
  failErr_ = err;
  fired_.clear();
}

void StepProbe::FailAtAny(uint64_t n, int err) {
  std::lock_guard lock(mutex_);
  failKind_.reset();
  failAt_ = n;
  failWhere_.clear();
  failErr_ = err;
  fired_.clear();
}

// Fails every matching step, not just the first. An empty text injects nothing, because Take then
// looks at failAt_, which is 0.
void StepProbe::FailWhere(Step kind, std::string text, int err) {
  std::lock_guard lock(mutex_);
  failKind_ = kind;
  failAt_ = 0;
  failWhere_ = std::move(text);
  failErr_ = err;
  fired_.clear();
}

void StepProbe::KillAt(uint64_t n) {
  std::lock_guard lock(mutex_);
  killAt_ = n;
}

void StepProbe::Watch(Watcher watcher) {
  std::lock_guard lock(mutex_);
  watcher_ = std::move(watcher);
}

uint64_t StepProbe::Count(Step kind) const {
  std::lock_guard lock(mutex_);
  return counts_[static_cast<size_t>(kind)];
}

uint64_t StepProbe::Total() const {
  std::lock_guard lock(mutex_);
  return total_;
}

bool StepProbe::Fired() const {
  std::lock_guard lock(mutex_);
  return !fired_.empty();
}

std::vector<std::string> StepProbe::Trace() const {
  std::lock_guard lock(mutex_);
  return trace_;
}

std::string StepProbe::FiredStep() const {
  std::lock_guard lock(mutex_);
  return fired_;
}

// Called before the step is carried out; a result of 0 lets it go ahead.
int StepProbe::Take(Step kind, const std::string& what, int fd) {
  Watcher watcher;
  int err = 0;
  {
    std::lock_guard lock(mutex_);
    const uint64_t nth = ++counts_[static_cast<size_t>(kind)];
    const uint64_t any = ++total_;
    // The process dies before this step touches the file, leaving what a crash between two steps
    // would leave.
    if (any == killAt_) ::raise(SIGKILL);
    std::string line = std::string(StepName(kind)) + " " + what;
    // failKind_ can be read without a check in the first branch: FailWhere sets it together with
    // the text, and FailAtAny clears both.
    const bool fail = !failWhere_.empty()
                          ? *failKind_ == kind && what.find(failWhere_) != std::string::npos
                          : failAt_ != 0 && (failKind_ ? (*failKind_ == kind && nth == failAt_) : any == failAt_);
    // Keeps the first failed step, even if later ones fail too.
    if (fail && fired_.empty()) fired_ = line;
    trace_.push_back(std::move(line));
    err = fail ? failErr_ : 0;
    watcher = watcher_;
  }
  // Runs on a copy after the lock is released, so the watcher can call Count or Trace without
  // blocking itself.
  if (watcher) watcher(kind, what, fd, err);
  return err;
}

}  // namespace files
