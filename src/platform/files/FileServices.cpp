#include "platform/files/FileServices.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <charconv>
#include <cerrno>
#include <cstring>
#include <limits>
#include <memory>
#include <system_error>
#include <thread>
#include <utility>

#include "platform/files/FileIo.h"
#include "platform/text/CodePage.h"

namespace files {
namespace {

[[noreturn]] void Fail(const std::string& what, const fs::path& path, int err) {
  throw FileError(what + " '" + path.string() + "': " + std::strerror(err), err, path);
}

// The folder that holds `p` ("." for a bare name).
fs::path FolderOf(const fs::path& p) {
  fs::path folder = p.parent_path();
  return folder.empty() ? fs::path(".") : folder;
}

// Closes a descriptor on scope exit unless released.
class FdGuard {
 public:
  explicit FdGuard(int fd) : fd_(fd) {}
  ~FdGuard() {
    if (fd_ >= 0) files::Close(fd_);
  }
  FdGuard(const FdGuard&) = delete;
  FdGuard& operator=(const FdGuard&) = delete;
  int get() const { return fd_; }
  int Release() { return std::exchange(fd_, -1); }
  // Closes now, reporting the error (a failed close may mean lost data on some file systems).
  int Close() {
    const int fd = std::exchange(fd_, -1);
    return files::Close(fd) == 0 ? 0 : errno;
  }

 private:
  int fd_;
};

// What marks this program's temporary files: where they were written. Read once; a process forked
// from this one runs on the same machine, boot and namespace.
struct TempMark {
  uint32_t machine = 0;  // 0: the machine's id could not be read
  uint64_t boot = 0;     // 48 bits; 0: the boot's id could not be read
  uint32_t ns = 0;       // the process namespace's number (low 32 bits); 0 when unknown
};

constexpr std::string_view kMarkTag = "wdl-";
constexpr size_t kMachineDigits = 8, kBootDigits = 12, kNsDigits = 8;

// The first line of a small system file, blanks cut; empty when it cannot be read.
std::string FirstLine(const char* path) {
  const int fd = ::open(path, O_RDONLY | O_CLOEXEC);
  if (fd < 0) return {};
  char buf[256];
  const ssize_t n = ::read(fd, buf, sizeof buf);
  ::close(fd);
  if (n <= 0) return {};
  std::string line(buf, static_cast<size_t>(n));
  line.erase(std::min(line.find('\n'), line.size()));
  while (!line.empty() && (line.back() == ' ' || line.back() == '\r' || line.back() == '\t')) line.pop_back();
  return line;
}

// A hash keyed with the program's name: the ids themselves are not to be shown in shared folders,
// and no other program's names carry the same digits.
uint64_t KeyedHash(std::string_view what, std::string_view id) {
  uint64_t h = 14695981039346656037ull;
  auto add = [&](std::string_view s) {
    for (unsigned char c : s) {
      h ^= c;
      h *= 1099511628211ull;
    }
  };
  add("wodoliniarz/");
  add(what);
  add("/");
  add(id);
  // FNV's low bits mix poorly: fold the high half in.
  return h ^ (h >> 29);
}

TempMark ReadTempMark() {
  TempMark m;
  std::string machine = FirstLine("/etc/machine-id");
  if (machine.empty()) machine = FirstLine("/var/lib/dbus/machine-id");
  if (!machine.empty()) m.machine = static_cast<uint32_t>(KeyedHash("machine", machine));
  if (const std::string boot = FirstLine("/proc/sys/kernel/random/boot_id"); !boot.empty())
    m.boot = KeyedHash("boot", boot) & 0xFFFFFFFFFFFFull;
  // "pid:[4026531836]"
  std::error_code ec;
  const std::string ns = fs::read_symlink("/proc/self/ns/pid", ec).string();
  if (const size_t open = ns.find('['); !ec && open != std::string::npos) {
    unsigned long long n = 0;
    const auto [end, err] = std::from_chars(ns.data() + open + 1, ns.data() + ns.size(), n);
    if (err == std::errc() && end < ns.data() + ns.size() && *end == ']') m.ns = static_cast<uint32_t>(n);
  }
  return m;
}

const TempMark& ThisMark() {
  static const TempMark mark = ReadTempMark();
  return mark;
}

std::string Hex(uint64_t v, size_t digits) {
  std::string out(digits, '0');
  for (size_t i = digits; i-- > 0; v >>= 4) out[i] = "0123456789abcdef"[v & 15];
  return out;
}

// What a temporary file's name says of its writer.
struct TempNameParts {
  long pid = 0;
  std::optional<TempMark> mark;  // none in a name from before the mark
};

// Digits only, at least one.
bool AllDigits(std::string_view s) {
  return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

std::optional<uint64_t> HexGroup(std::string_view s, size_t digits) {
  if (s.size() != digits) return std::nullopt;
  uint64_t v = 0;
  for (char c : s) {
    const int d = c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
    if (d < 0) return std::nullopt;
    v = v << 4 | static_cast<uint64_t>(d);
  }
  return v;
}

std::optional<long> ProcessId(std::string_view digits) {
  long long pid = 0;
  const auto [end, err] = std::from_chars(digits.data(), digits.data() + digits.size(), pid);
  if (err != std::errc() || end != digits.data() + digits.size() || pid < 1 ||
      pid > std::numeric_limits<pid_t>::max())
    return std::nullopt;
  return static_cast<long>(pid);
}

std::optional<TempNameParts> ReadTempName(std::string_view name) {
  constexpr std::string_view kEnd = ".tmp";
  constexpr size_t npos = std::string_view::npos;
  if (name.empty() || name.front() != '.' || !name.ends_with(kEnd)) return std::nullopt;
  name.remove_suffix(kEnd.size());
  size_t dot = name.rfind('.');
  if (dot == npos || dot < 2) return std::nullopt;  // no target's name
  std::string_view last = name.substr(dot + 1);
  TempNameParts parts;
  if (last.starts_with(kMarkTag)) {
    // ".<target>.<pid>-<n>.wdl-<machine>-<boot>-<ns>"
    last.remove_prefix(kMarkTag.size());
    const auto machine = HexGroup(last.substr(0, kMachineDigits), kMachineDigits);
    if (!machine || last.size() != kMachineDigits + kBootDigits + kNsDigits + 2 || last[kMachineDigits] != '-' ||
        last[kMachineDigits + 1 + kBootDigits] != '-')
      return std::nullopt;
    const auto boot = HexGroup(last.substr(kMachineDigits + 1, kBootDigits), kBootDigits);
    const auto ns = HexGroup(last.substr(kMachineDigits + kBootDigits + 2), kNsDigits);
    if (!boot || !ns) return std::nullopt;
    parts.mark = TempMark{static_cast<uint32_t>(*machine), *boot, static_cast<uint32_t>(*ns)};
    name = name.substr(0, dot);
    dot = name.rfind('.');
    if (dot == npos || dot < 2) return std::nullopt;
    const std::string_view groups = name.substr(dot + 1);
    const size_t dash = groups.find('-');
    if (dash == npos || !AllDigits(groups.substr(0, dash)) || !AllDigits(groups.substr(dash + 1))) return std::nullopt;
    const std::optional<long> pid = ProcessId(groups.substr(0, dash));
    if (!pid) return std::nullopt;
    parts.pid = *pid;
    return parts;
  }
  // From before the mark: ".<target>.<pid>-<n>-<r>".
  const size_t first = last.find('-'), second = first == npos ? npos : last.find('-', first + 1);
  if (second == npos || last.find('-', second + 1) != npos) return std::nullopt;
  if (!AllDigits(last.substr(0, first)) || !AllDigits(last.substr(first + 1, second - first - 1)) ||
      !AllDigits(last.substr(second + 1)))
    return std::nullopt;
  const std::optional<long> pid = ProcessId(last.substr(0, first));
  if (!pid) return std::nullopt;
  parts.pid = *pid;
  return parts;
}

// Whether the process has ended on this machine. Signal 0 only asks whether it exists; EPERM means
// it does, as another user's.
bool ProcessEnded(long pid) { return ::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH; }

// When this boot began, on the clock file times are read by; nullopt when unknown.
std::optional<struct timespec> BootStart() {
  struct timespec now {}, up {};
  if (::clock_gettime(CLOCK_REALTIME, &now) != 0 || ::clock_gettime(CLOCK_BOOTTIME, &up) != 0) return std::nullopt;
  struct timespec start {now.tv_sec - up.tv_sec, now.tv_nsec - up.tv_nsec};
  if (start.tv_nsec < 0) {
    start.tv_nsec += 1000000000;
    --start.tv_sec;
  }
  return start;
}

bool Before(const struct timespec& a, const struct timespec& b) {
  return a.tv_sec < b.tv_sec || (a.tv_sec == b.tv_sec && a.tv_nsec < b.tv_nsec);
}

}  // namespace

std::string NewTempName(const fs::path& target) {
  static std::atomic<unsigned> counter{0};
  const TempMark& m = ThisMark();
  const std::string tail = "." + std::to_string(::getpid()) + "-" + std::to_string(counter++) + "." +
                           std::string(kMarkTag) + Hex(m.machine, kMachineDigits) + "-" + Hex(m.boot, kBootDigits) +
                           "-" + Hex(m.ns, kNsDigits) + ".tmp";
  std::string base = target.filename().string();
  // A long name is cut (between letters) so that the temporary one still fits the folder's limit.
  constexpr size_t kNameMax = 255;
  if (1 + base.size() + tail.size() > kNameMax) {
    size_t keep = kNameMax - 1 - tail.size();
    while (keep > 1 && (static_cast<unsigned char>(base[keep]) & 0xC0) == 0x80) --keep;
    base.resize(keep);
  }
  return "." + base + tail;
}

std::string FailureReason(int err) {
  switch (err) {
    case ENOSPC:
    case EDQUOT: return "brak miejsca na dysku";
    case EACCES:
    case EPERM: return "brak uprawnień do zapisu";
    case EROFS: return "nośnik tylko do odczytu";
    case ENOENT: return "folder nie istnieje";
    case ENOTDIR: return "w ścieżce jest plik tam, gdzie powinien być folder";
    case EISDIR: return "pod tą nazwą jest folder";
    case ENAMETOOLONG: return "zbyt długa nazwa pliku";
    case EIO: return "błąd zapisu na nośniku";
    case 0: return "nieznany błąd";
    default: return std::strerror(err);
  }
}

bool IsAtomicTempName(std::string_view name) {
  return name.size() > 5 && name.front() == '.' && name.substr(name.size() - 4) == ".tmp";
}

std::optional<long> TempFileWriter(std::string_view name) {
  const std::optional<TempNameParts> parts = ReadTempName(name);
  if (!parts) return std::nullopt;
  return parts->pid;
}

std::vector<fs::path> RemoveAbandonedTempFiles(const fs::path& folder, TempFolder kind) {
  std::vector<fs::path> removed;
  const TempMark& mine = ThisMark();
  const std::optional<struct timespec> bootStart = BootStart();
  std::error_code ec;
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    const std::optional<TempNameParts> parts = ReadTempName(it->path().filename().string());
    if (!parts) continue;
    struct stat st {};
    if (::lstat(it->path().c_str(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
    bool abandoned = false;
    if (const std::optional<TempMark>& m = parts->mark) {
      const bool thisMachine = mine.machine != 0 && m->machine == mine.machine;
      if (mine.boot != 0 && m->boot == mine.boot && m->ns == mine.ns && m->machine == mine.machine) {
        // Written in this boot and namespace: its process tells.
        abandoned = ProcessEnded(parts->pid);
      } else if (kind == TempFolder::Own && thisMachine && mine.boot != 0 && m->boot != mine.boot && bootStart) {
        // An earlier boot of this machine, if nothing has written it since this one began (a
        // writer at work writes it, whatever another machine that claims the same id says).
        abandoned = Before(st.st_mtim, *bootStart);
      }
    } else {
      // Named before the mark: only in the program's own folders, where no one else writes.
      abandoned = kind == TempFolder::Own && ProcessEnded(parts->pid);
    }
    if (abandoned && Remove(it->path()) == 0) removed.push_back(it->path());
  }
  return removed;
}

void CopyContent(int in, int out, const fs::path& from, const fs::path& to) {
  // copy_file_range lets the kernel (or a reflinking file system) move the bytes; fall back to
  // plain reads and writes where it is not offered.
  bool useKernel = true;
  for (;;) {
    if (useKernel) {
      const int64_t n = CopyRange(in, out, size_t{1} << 30);
      if (n > 0) continue;
      if (n == 0) return;
      if (errno == ENOSYS || errno == EXDEV || errno == EINVAL || errno == EOPNOTSUPP ||
          errno == EBADF) {
        useKernel = false;
        continue;
      }
      Fail("Cannot copy to", to, errno);
    }
    char buf[1 << 16];
    const ssize_t n = ::read(in, buf, sizeof buf);
    if (n == 0) return;
    if (n < 0) {
      if (errno == EINTR) continue;
      Fail("Cannot read", from, errno);
    }
    WriteAll(out, buf, static_cast<size_t>(n));
  }
}


void CopyFileOverwrite(const fs::path& from, const fs::path& to) {
  FdGuard in(::open(from.c_str(), O_RDONLY | O_CLOEXEC));
  if (in.get() < 0) Fail("Cannot open", from, errno);
  struct stat st;
  if (::fstat(in.get(), &st) != 0) Fail("Cannot read", from, errno);
  if (S_ISDIR(st.st_mode)) Fail("Cannot copy", from, EISDIR);
  AtomicReplace(to, [&](int out) { CopyContent(in.get(), out, from, to); });
}

namespace {

struct OldFile {
  bool existed = false;
  mode_t mode = 0;
};

// What replacing `target` keeps of it (its permissions); refuses a folder and a read-only file.
OldFile CheckReplaceable(const fs::path& target) {
  struct stat old;
  OldFile out;
  out.existed = ::stat(target.c_str(), &old) == 0;
  if (out.existed && S_ISDIR(old.st_mode)) Fail("Cannot replace", target, EISDIR);
  // A file the user marked read-only is not overwritten behind their back, although the rename
  // would allow it (it needs only the folder's write permission).
  if (out.existed && (old.st_mode & 0222) == 0) Fail("Cannot replace", target, EACCES);
  out.mode = old.st_mode & 07777;
  return out;
}

// A new file beside `target` under a name no other writer picks; its descriptor.
int CreateBeside(const fs::path& target, fs::path& temp) {
  const fs::path folder = FolderOf(target);
  int fd = -1;
  for (int attempt = 0; fd < 0; ++attempt) {
    temp = folder / NewTempName(target);
    fd = OpenForWriting(temp, kCreate | kExclusive);
    if (fd < 0 && (errno != EEXIST || attempt > 100)) Fail("Cannot create a file beside", target, errno);
  }
  return fd;
}

}  // namespace

namespace {

// The regular file at `path` opened for reading, not following a symbolic link or waiting on a
// pipe; -1 for anything else.
int OpenRegularToHold(const fs::path& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
  if (fd < 0) return -1;
  struct stat st;
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return -1;
  }
  return fd;
}

}  // namespace

void AtomicReplace(const fs::path& target, const std::function<void(int fd)>& write, ReplacedFile replaced) {
  const fs::path folder = FolderOf(target);
  const OldFile old = CheckReplaceable(target);
  fs::path temp;
  FdGuard file(CreateBeside(target, temp));
  const int fd = file.get();
  auto discard = [&] { Remove(temp); };
  // Opened while its name stands; closed here on a failure before the rename, which gives nothing back.
  FdGuard held(replaced == ReplacedFile::FreedAway && old.existed ? OpenRegularToHold(target) : -1);
  auto letGo = [&] {
    if (held.get() >= 0) CloseAway({held.Release()});
  };
  try {
    // The new file keeps the permissions of the one it replaces; a new one gets the umask's.
    if (old.existed && ::fchmod(fd, old.mode) != 0) Fail("Cannot set permissions of", temp, errno);
    write(fd);
    if (Sync(fd) != 0) Fail("Cannot flush", target, errno);
    if (int err = file.Close()) Fail("Cannot write", target, err);
    if (Rename(temp, target) != 0) Fail("Cannot replace", target, errno);
  } catch (...) {
    discard();
    throw;
  }
  // Past the rename the new content is in place; a failure here only means it may not survive
  // a power cut, which the caller still has to hear about.
  try {
    SyncFolder(folder);
  } catch (...) {
    letGo();
    throw;
  }
  letGo();
}

UnflushedReplacement::UnflushedReplacement(const fs::path& target) : target_(target) {
  const OldFile old = CheckReplaceable(target);
  fd_ = CreateBeside(target, temp_);
  if (old.existed && ::fchmod(fd_, old.mode) != 0) {
    const int err = errno;
    files::Close(fd_);
    fd_ = -1;
    Remove(temp_);
    Fail("Cannot set permissions of", temp_, err);
  }
}

UnflushedReplacement::~UnflushedReplacement() {
  if (fd_ >= 0) files::Close(fd_);
  if (!committed_) Remove(temp_);
}

void UnflushedReplacement::Commit() {
  const int fd = std::exchange(fd_, -1);
  if (files::Close(fd) != 0) Fail("Cannot write", target_, errno);
  // The replaced file's blocks are given back when its last descriptor closes: one held across
  // the rename and closed on another thread keeps that work (tens of milliseconds for a large
  // file) out of the caller's time.
  const int old = ::open(target_.c_str(), O_RDONLY | O_CLOEXEC);
  if (Rename(temp_, target_) != 0) {
    const int err = errno;
    if (old >= 0) ::close(old);
    Fail("Cannot replace", target_, err);
  }
  committed_ = true;
  if (old >= 0) CloseAway({old});
}

void CloseAway(std::vector<int> fds) {
  if (fds.empty()) return;
  auto close = [](const std::vector<int>& list) {
    for (const int fd : list) {
      if (void (*hook)(int) = ClosingAwayHook.load()) hook(fd);
      files::Close(fd);
    }
  };
  try {
    // A copy: a thread that cannot start leaves the list to be closed here.
    std::thread([close, list = fds] { close(list); }).detach();
  } catch (...) {
    close(fds);
  }
}

void AtomicWriteFile(const fs::path& target, std::string_view bytes, ReplacedFile replaced) {
  AtomicReplace(target, [&](int fd) { WriteAll(fd, bytes.data(), bytes.size()); }, replaced);
}

void WriteAll(int fd, const void* data, size_t size) {
  if (Write(fd, data, size) == 0) return;
  const int err = errno;
  std::error_code ec;
  const fs::path name = fs::read_symlink("/proc/self/fd/" + std::to_string(fd), ec);
  Fail("Cannot write", ec ? fs::path("fd " + std::to_string(fd)) : name, err);
}

std::string ReadFile(const fs::path& path) {
  FdGuard fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
  if (fd.get() < 0) Fail("Cannot open", path, errno);
  struct stat st;
  if (::fstat(fd.get(), &st) != 0) Fail("Cannot read", path, errno);
  if (S_ISDIR(st.st_mode)) Fail("Cannot read", path, EISDIR);
  std::string data;
  // The size is a hint only: the file may grow meanwhile, and some report 0.
  size_t used = 0;
  data.resize(st.st_size > 0 ? static_cast<size_t>(st.st_size) + 1 : 4096);
  for (;;) {
    if (used == data.size()) data.resize(data.size() * 2);
    const ssize_t n = ::read(fd.get(), data.data() + used, data.size() - used);
    if (n == 0) break;
    if (n < 0) {
      if (errno == EINTR) continue;
      Fail("Cannot read", path, errno);
    }
    used += static_cast<size_t>(n);
  }
  data.resize(used);
  return data;
}

void SyncFolder(const fs::path& folder) {
  FdGuard fd(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (fd.get() < 0) Fail("Cannot open folder", folder, errno);
  // Some file systems cannot sync a folder and say so with EINVAL; nothing more can be done there.
  if (Sync(fd.get()) != 0 && errno != EINVAL && errno != EROFS) Fail("Cannot flush folder", folder, errno);
}

// ---- AdvisoryLock -----------------------------------------------------------------------------
//
// Open file description locks (F_OFD_*): owned by the descriptor rather than the process, so a
// second lock taken by this process on another descriptor is refused like anyone else's, closing
// another descriptor of the same file (IsLockedByOther) does not drop ours, and the kernel still
// drops them when the holder exits or is killed. Kernels without them (before 3.15) get classic
// process locks, which do not see other locks of the same process.

namespace {

int SetLock(int fd, short type) {
  struct flock fl {};
  fl.l_type = type;
  fl.l_whence = SEEK_SET;
  fl.l_start = 0;
  fl.l_len = 0;  // whole file, however it grows
  if (::fcntl(fd, F_OFD_SETLK, &fl) == 0) return 0;
  if (errno == EINVAL) {
    fl.l_pid = 0;
    if (::fcntl(fd, F_SETLK, &fl) == 0) return 0;
  }
  return errno;
}

}  // namespace

AdvisoryLock::~AdvisoryLock() { Unlock(); }

AdvisoryLock::AdvisoryLock(AdvisoryLock&& o) noexcept
    : fd_(std::exchange(o.fd_, -1)), path_(std::move(o.path_)) {}

AdvisoryLock& AdvisoryLock::operator=(AdvisoryLock&& o) noexcept {
  if (this != &o) {
    Unlock();
    fd_ = std::exchange(o.fd_, -1);
    path_ = std::move(o.path_);
  }
  return *this;
}

bool AdvisoryLock::TryLock(const fs::path& path) { return Take(path, false); }

bool AdvisoryLock::TryLockRegularFile(const fs::path& path) { return Take(path, true); }

bool AdvisoryLock::Take(const fs::path& path, bool regularOnly) {
  Unlock();
  FdGuard fd(OpenForWriting(path, kCreate | kReadWrite | (regularOnly ? kNoFollow : 0u)));
  if (fd.get() < 0) Fail("Cannot open lock file", path, errno);
  if (regularOnly) {
    struct stat st {};
    if (::fstat(fd.get(), &st) != 0) Fail("Cannot examine lock file", path, errno);
    if (!S_ISREG(st.st_mode)) throw FileError("Lock file '" + path.string() + "' is not a regular file");
  }
  if (int err = SetLock(fd.get(), F_WRLCK)) {
    if (err == EAGAIN || err == EACCES) return false;
    Fail("Cannot lock", path, err);
  }
  fd_ = fd.Release();
  path_ = path;
  return true;
}

bool AdvisoryLock::IsLockedByOther(const fs::path& path) {
  FdGuard fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
  if (fd.get() < 0) {
    if (errno == ENOENT) return false;
    Fail("Cannot open lock file", path, errno);
  }
  struct flock fl {};
  fl.l_type = F_WRLCK;
  fl.l_whence = SEEK_SET;
  fl.l_start = 0;
  fl.l_len = 0;
  if (::fcntl(fd.get(), F_OFD_GETLK, &fl) != 0) {
    if (errno != EINVAL) Fail("Cannot test lock of", path, errno);
    fl = {};
    fl.l_type = F_WRLCK;
    fl.l_whence = SEEK_SET;
    if (::fcntl(fd.get(), F_GETLK, &fl) != 0) Fail("Cannot test lock of", path, errno);
  }
  return fl.l_type != F_UNLCK;
}

void AdvisoryLock::Unlock() {
  if (fd_ < 0) return;
  // Unlock explicitly: a child forked meanwhile shares the descriptor until it execs.
  SetLock(fd_, F_UNLCK);
  Close(fd_);
  fd_ = -1;
  path_.clear();
}

// ---- attributes and names -----------------------------------------------------------------------

uint64_t FreeSpace(const fs::path& path) {
  // A folder about to be created: ask about the nearest one that exists.
  fs::path p = path.empty() ? fs::path(".") : path;
  std::error_code ec;
  while (!fs::exists(p, ec) && p.has_relative_path() && p != p.parent_path()) p = p.parent_path();
  if (p.empty()) p = ".";
  struct statvfs sv;
  if (::statvfs(p.c_str(), &sv) != 0) Fail("Cannot query free space of", path, errno);
  return static_cast<uint64_t>(sv.f_bavail) * static_cast<uint64_t>(sv.f_frsize);
}

bool IsReadOnly(const fs::path& path) {
  struct stat st;
  if (::stat(path.c_str(), &st) != 0) {
    if (errno == ENOENT) return false;  // nothing stops creating it
    Fail("Cannot read attributes of", path, errno);
  }
  return (st.st_mode & 0222) == 0;
}

void SetReadOnly(const fs::path& path, bool readOnly) {
  struct stat st;
  if (::stat(path.c_str(), &st) != 0) Fail("Cannot read attributes of", path, errno);
  // Clearing gives write permission back to the owner only: who else may write is not ours to say.
  const mode_t mode = readOnly ? (st.st_mode & 07777 & ~mode_t{0222})
                               : ((st.st_mode & 07777) | S_IWUSR);
  if (::chmod(path.c_str(), mode) != 0) Fail("Cannot change attributes of", path, errno);
}

std::optional<fs::path> FindCaseInsensitive(const fs::path& folder, std::string_view name) {
  if (name.empty()) return std::nullopt;
  const fs::path exact = folder / fs::path(std::string(name));
  struct stat st;
  if (::lstat(exact.c_str(), &st) == 0) return exact;
  // Only a single entry name is looked up in the folder; anything else is taken as it is.
  if (name.find('/') != std::string_view::npos || name == "." || name == "..") return std::nullopt;

  std::unique_ptr<DIR, int (*)(DIR*)> dir(::opendir(folder.empty() ? "." : folder.c_str()), ::closedir);
  if (!dir) {
    if (errno == ENOENT || errno == ENOTDIR) return std::nullopt;
    Fail("Cannot list folder", folder, errno);
  }
  std::optional<std::string> best;
  for (;;) {
    errno = 0;
    const dirent* e = ::readdir(dir.get());
    if (e == nullptr) {
      if (errno != 0) Fail("Cannot list folder", folder, errno);
      break;
    }
    const std::string_view entry = e->d_name;
    // Several spellings may exist side by side; pick the same one every time.
    if (text::EqualsIgnoreCase(entry, name) && (!best || entry < *best)) best = std::string(entry);
  }
  if (!best) return std::nullopt;
  return folder / *best;
}

fs::path ResolveCaseInsensitive(const fs::path& folder, std::string_view name) {
  if (auto found = FindCaseInsensitive(folder, name)) return *found;
  return folder / fs::path(std::string(name));
}

}  // namespace files
