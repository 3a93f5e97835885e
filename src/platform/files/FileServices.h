#pragma once
// File services the program needs beyond std::filesystem, built on the steps of FileIo.h.
#include <atomic>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace files {

namespace fs = std::filesystem;

// Raised by the functions below; what() is a short English description with the path and errno text,
// Code() the errno value (0 where none applies), Path() the file or folder it names (empty where
// none).
class FileError : public std::runtime_error {
 public:
  explicit FileError(const std::string& what, int code = 0, fs::path path = {})
      : std::runtime_error(what), code_(code), path_(std::move(path)) {}
  int Code() const { return code_; }
  const fs::path& Path() const { return path_; }

 private:
  int code_;
  fs::path path_;
};

// What an errno value means to a user, in Polish ("brak miejsca na dysku"); the system's own text
// for the rarer ones.
std::string FailureReason(int err);

// Copies `from` over `to` (replacing it atomically: written beside, flushed, renamed). The copy
// keeps the permissions of the file it replaces (a new one gets the umask's), not those of `from`.
void CopyFileOverwrite(const fs::path& from, const fs::path& to);
// Copies what is left of `in` from its offset to `out` (by the kernel, or a reflink where the file
// system has them; plain reads and writes where it offers neither); throws FileError naming
// `from` or `to`.
void CopyContent(int in, int out, const fs::path& from, const fs::path& to);

// Replaces `target` with the bytes that `write` puts into the stream-like sink: the content goes to
// a temporary file in the same folder, is flushed to disk (fsync), renamed over the target, and the
// folder is synced. The target is always either the complete old or the complete new file.
// `write` receives a file descriptor open for writing; whatever it throws is passed on after the
// temporary file is removed. A target without write permission (read-only attribute) is refused
// with FileError, here and in CopyFileOverwrite, as the user asked for it not to change.
// The rename drops the replaced file's last name, and with it its blocks unless something holds it
// open: a target that may be large (a few hundred megabytes take a tenth of a second) is replaced
// with FreedAway, its file held open across the rename and closed away (CloseAway). Either way the
// steps and their order are the same.
enum class ReplacedFile { FreedHere, FreedAway };
void AtomicReplace(const fs::path& target, const std::function<void(int fd)>& write,
                   ReplacedFile replaced = ReplacedFile::FreedHere);
void AtomicWriteFile(const fs::path& target, std::string_view bytes, ReplacedFile replaced = ReplacedFile::FreedHere);

// A replacement of `target` written beside it and renamed over it by Commit, without flushes:
// another process sees the old or the new file whole, and the system writes the new one back in
// its own time. Only for files whose loss a power cut does no harm to (a restore point's copies:
// the history starts empty at every start); a committed file is replaced by AtomicReplace. The
// temporary file is removed when the replacement is dropped uncommitted.
class UnflushedReplacement {
 public:
  // Creates the temporary file; throws FileError, refusing a read-only target as AtomicReplace does.
  explicit UnflushedReplacement(const fs::path& target);
  ~UnflushedReplacement();
  UnflushedReplacement(const UnflushedReplacement&) = delete;
  UnflushedReplacement& operator=(const UnflushedReplacement&) = delete;
  int Fd() const { return fd_; }
  // Closes and renames over the target; throws FileError (the temporary file then removed).
  void Commit();

 private:
  fs::path target_, temp_;
  int fd_ = -1;
  bool committed_ = false;
};
// Closes the descriptors on a thread of its own (here when none can be started). The last close
// of a file that no folder names any more gives its blocks back, which takes as long as the file
// was large (a tenth of a second for a few hundred megabytes); the caller need not wait for it.
// Nothing else runs there, so nothing is lost when the process ends first.
void CloseAway(std::vector<int> fds);
// Tests watch those closes: called on the closing thread with each descriptor before its close.
inline std::atomic<void (*)(int fd)> ClosingAwayHook{nullptr};
// Writes all bytes to fd (retrying on EINTR and short writes); throws FileError.
void WriteAll(int fd, const void* data, size_t size);
// Reads a whole file; throws FileError.
std::string ReadFile(const fs::path& path);
// fsync of a folder, so that a rename in it is durable.
void SyncFolder(const fs::path& folder);
// Whether a folder entry is a temporary file of AtomicReplace (".<name>.<unique>.tmp"), left
// behind only when the process died while writing; listings of the program's folders skip them.
bool IsAtomicTempName(std::string_view name);
// A name for a new temporary file beside `target`: ".<name>.<pid>-<n>.wdl-<machine>-<boot>-<ns>.tmp",
// the last group this program's mark of the machine, its boot and the process namespace the
// writer ran in (a keyed hash of the machine's id, of the boot's id and the namespace's number, in
// hex), so that a later start can tell its own abandoned writes from anyone else's files. The
// target's name is shortened where the whole would pass the file system's limit.
std::string NewTempName(const fs::path& target);
// The process that writes a temporary file named as NewTempName names them, or as the program
// named them before it marked them (".<name>.<pid>-<n>-<r>.tmp", three groups of digits);
// nullopt for any other name.
std::optional<long> TempFileWriter(std::string_view name);
// Whose a folder is, for RemoveAbandonedTempFiles: the program's own under its data folder
// (work, settings, statement and template tables, restore points), or one that users may share
// between machines, programs and copies of this program (projects, archive, backup).
enum class TempFolder { Own, Shared };
// Removes from `folder` (not its sub-folders) the regular files that this program's writes cut
// short by a crash, a kill or a power cut left, and only those it can prove are: files of its
// mark written on this machine in this boot and process namespace by a process that has ended;
// in its own folders also those of its mark from an earlier boot of this machine (untouched since
// before this boot began), and those named as before the mark whose process has ended here. A
// file of a live process stays (so does one whose process id another process took over since,
// until that one ends), and so does every other name: another machine's, another namespace's,
// another program's or a user's. The files removed.
std::vector<fs::path> RemoveAbandonedTempFiles(const fs::path& folder, TempFolder kind);

// Advisory whole-file lock (fcntl open file description lock, F_OFD_SETLK, on a descriptor kept
// open with O_CLOEXEC). Released by the destructor or when the process ends, so a lock whose holder
// died is free again. Being owned by the descriptor, a lock held by another AdvisoryLock of the
// same process is refused and reported like one held by another process. The lock file is kept.
class AdvisoryLock {
 public:
  AdvisoryLock() = default;
  ~AdvisoryLock();
  AdvisoryLock(AdvisoryLock&& o) noexcept;
  AdvisoryLock& operator=(AdvisoryLock&& o) noexcept;
  AdvisoryLock(const AdvisoryLock&) = delete;
  AdvisoryLock& operator=(const AdvisoryLock&) = delete;

  // Opens (creating when missing) and locks exclusively without waiting. False when another
  // process holds the lock; throws FileError when the file cannot be opened.
  bool TryLock(const fs::path& path);
  // The same for a lock file in a folder that others may write: a symbolic link is not followed
  // and anything but a regular file is refused with FileError, so taking the lock never opens,
  // truncates or writes the file a planted link points to.
  bool TryLockRegularFile(const fs::path& path);
  // Whether any process (this one included, through any AdvisoryLock) holds a lock on the file
  // (false also when the file does not exist).
  static bool IsLockedByOther(const fs::path& path);
  void Unlock();
  bool Locked() const { return fd_ >= 0; }
  int Fd() const { return fd_; }

 private:
  bool Take(const fs::path& path, bool regularOnly);

  int fd_ = -1;
  fs::path path_;
};

// Free bytes available to the user on the file system holding `path` (or its nearest existing
// parent folder, for a path about to be created).
uint64_t FreeSpace(const fs::path& path);
// Read-only attribute: true when nobody may write the file (no write bit set); false for a
// missing file. Clearing it gives write permission to the owner.
bool IsReadOnly(const fs::path& path);
void SetReadOnly(const fs::path& path, bool readOnly);
// The entry of `folder` whose name equals `name` without regard to case (Polish letters
// included); nullopt when there is none or the folder is missing. An exact match wins over
// others; among several other spellings the byte-wise smallest is taken. `name` is one entry name:
// a name with '/' is only looked up as given.
std::optional<fs::path> FindCaseInsensitive(const fs::path& folder, std::string_view name);
// `folder/name` when such an entry exists under any case, else `folder/name` as given.
fs::path ResolveCaseInsensitive(const fs::path& folder, std::string_view name);

}  // namespace files
