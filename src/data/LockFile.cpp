#include "data/LockFile.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstring>
#include <memory>
#include <system_error>

#include "data/Program.h"
#include "platform/files/FileIo.h"
#include "platform/files/FileServices.h"
#include "platform/text/CodePage.h"
#include "platform/ui/ShellServices.h"

namespace data {

namespace fs = std::filesystem;

namespace {

constexpr const char* kBusyLine = "Plik jest zajęty przez system lub otwarty przez innego użytkownika.";

std::string WorkstationName() {
  char host[HOST_NAME_MAX + 1] = {};
  if (::gethostname(host, sizeof host - 1) != 0 || host[0] == 0) return "?";
  return host;
}

// Whether the open descriptor still names the file at `path` itself (a lock taken on a file that
// another program deleted in the meantime guards nothing; a link put in its place is not it).
bool SameFile(int fd, const fs::path& path) {
  struct stat a {}, b {};
  if (::fstat(fd, &a) != 0 || ::lstat(path.c_str(), &b) != 0) return false;
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// Takes the lock on `path`, created when missing; nullptr when another program holds it. Project
// folders are shared: a symbolic link or anything but a regular file there is refused (FileError),
// so the lock line never lands in a file that someone else's link points to.
std::unique_ptr<files::AdvisoryLock> TakeLock(const fs::path& path) {
  for (int attempt = 0; attempt < 5; ++attempt) {
    auto lock = std::make_unique<files::AdvisoryLock>();
    if (!lock->TryLockRegularFile(path)) return nullptr;
    if (SameFile(lock->Fd(), path)) return lock;
  }
  throw files::FileError(path.string() + ": the lock file keeps being replaced");
}

}  // namespace

fs::path LockPathFor(const fs::path& folder, std::string_view title) {
  return folder / (std::string(title) + ".blk");
}

std::string LockFileLine(std::string_view title) {
  return "Plik: " + std::string(title) + " został otwarty przez stanowisko " + WorkstationName();
}

bool CreateLockFile() {
  Program& p = App();
  p.LockFilePath = LockPathFor(p.File.FileFolder, p.File.FileTitle);
  // One lock at a time: a lock still held for another path goes first; the same one is kept.
  if (p.LockFileHandle && p.HeldLockPath != p.LockFilePath) p.LockFileHandle.reset();
  p.HeldLockPath = p.LockFilePath;
  try {
    std::unique_ptr<files::AdvisoryLock> lock;
    if (p.LockFileHandle && SameFile(p.LockFileHandle->Fd(), p.LockFilePath)) lock = std::move(p.LockFileHandle);
    else lock = TakeLock(p.LockFilePath);
    if (!lock) throw files::FileError(p.LockFilePath.string() + ": held by another program");
    const std::string line = text::Utf8ToCp1250(LockFileLine(p.File.FileTitle)) + "\r\n";
    if (files::Truncate(lock->Fd(), 0) != 0 || ::lseek(lock->Fd(), 0, SEEK_SET) != 0)
      throw files::FileError(p.LockFilePath.string() + ": " + std::strerror(errno));
    files::WriteAll(lock->Fd(), line.data(), line.size());
    p.LockFileHandle = std::move(lock);
    return true;
  } catch (const std::exception&) {
    p.LockFileHandle.reset();
    ui::Shell().ShowMessageBox("Problem zewnętrzny!",
                                  "Niemożliwe założenie blokady - plik:  " + p.File.FileTitle + ".blk", kBusyLine,
                                  true);
    return false;
  }
}

void DeleteLockFile() {
  Program& p = App();
  p.LockFilePath = LockPathFor(p.File.FileFolder, p.File.FileTitle);
  std::error_code ec;
  const bool exists = fs::exists(fs::symlink_status(p.LockFilePath, ec));
  const bool ours = p.LockFileHandle && p.HeldLockPath == p.LockFilePath;
  if (!exists) {
    // A lock we held under a path that vanished is let go all the same.
    if (ours) p.LockFileHandle.reset();
    return;
  }
  bool deleted = false;
  if (ours) {
    // Removed while still held, so no other program takes the name between the two steps.
    deleted = files::Remove(p.LockFilePath) == 0;
    p.LockFileHandle.reset();
  } else if (!files::AdvisoryLock::IsLockedByOther(p.LockFilePath)) {
    deleted = files::Remove(p.LockFilePath) == 0;
  }
  if (!deleted)
    ui::Shell().ShowMessageBox("Problem zewnętrzny!",
                                  "Niemożliwe usunięcie blokady - plik:  " + p.File.FileTitle + ".blk", kBusyLine,
                                  true);
  p.LockFilePath.clear();
  p.HeldLockPath.clear();
}

bool CheckLockBeforeOpen(const fs::path& projectFile) {
  const std::string bare = projectFile.stem().string();
  const fs::path lockPath = LockPathFor(projectFile.parent_path(), bare);
  std::error_code ec;
  if (!fs::exists(fs::symlink_status(lockPath, ec))) return true;
  bool removed = false;
  try {
    // Held while it is removed, so that a program taking it at this moment is not robbed.
    if (std::unique_ptr<files::AdvisoryLock> lock = TakeLock(lockPath)) removed = files::Remove(lockPath) == 0;
  } catch (const files::FileError&) {
    removed = false;
  }
  if (removed) return true;
  ui::Shell().ShowMessageBox("Uwaga !", "Dostęp do tego tematu jest zablokowany plikiem: " + bare + ".blk",
                                "Nie został odblokowany lub jest otwarty przez innego użytkownika.", false);
  return false;
}

}  // namespace data
