#pragma once
// The lock file beside an open project file ("<folder>/<title>.blk"): while this program has the
// file open it holds an advisory lock on the lock file, so other programs see the file in use. A
// lock file that nobody holds was left by a program that ended without removing it.
#include <filesystem>
#include <string>
#include <string_view>

namespace data {

// "<folder>/<title>.blk".
std::filesystem::path LockPathFor(const std::filesystem::path& folder, std::string_view title);
// The line the lock file holds.
std::string LockFileLine(std::string_view title);

// Makes and holds the lock of the open file (App().File's folder and title). False after the
// logged box when it cannot be made; the file then stays open without a lock.
bool CreateLockFile();
// Releases and deletes the lock of the open file; the paths are emptied whatever happens.
void DeleteLockFile();

// The test before a file is opened: a lock left by a program that is gone is deleted; a lock
// that another program holds gives the box and false (the file must not be opened).
bool CheckLockBeforeOpen(const std::filesystem::path& projectFile);

}  // namespace data
