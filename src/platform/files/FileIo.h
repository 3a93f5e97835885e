#pragma once
// The steps every file writer of the program takes: create, write, truncate, flush, close, rename
// and remove. Nothing outside this layer calls the operating system to change a file, so that a
// test can count the steps of an operation and make any one of them fail (StepProbe.h).
//
// Each function behaves as the system call it stands for: it returns -1 (for OpenForWriting: a
// descriptor) and leaves the reason in errno, and it retries what was only interrupted (EINTR).
// The throwing helpers of FileServices.h are built on these.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string_view>

namespace files {

// What kind of step a call is; a probe counts and fails them by kind.
enum class Step : uint8_t {
  Create,  // opening a file for writing (which may create it)
  Write,   // writing bytes, in place or appended, copying between files, cutting a file short
  Flush,   // fsync or fdatasync of a file or a folder
  Rename,
  Remove,
};
inline constexpr int kStepKinds = 5;
const char* StepName(Step kind);

// Flags of OpenForWriting.
enum OpenFlag : unsigned {
  kCreate = 1,      // create when missing
  kExclusive = 2,   // with kCreate: fail (EEXIST) when it exists
  kTruncate = 4,    // empty it
  kAppend = 8,      // every write goes to the end
  kReadWrite = 16,  // readable too
  kNoFollow = 32,   // a symbolic link as the last name is refused (ELOOP), never followed
};

// Opens for writing (close-on-exec); the descriptor, or -1.
int OpenForWriting(const std::filesystem::path& path, unsigned flags, unsigned mode = 0666);
// Writes all `size` bytes, through short writes; a write that makes no progress fails with EIO.
int Write(int fd, const void* data, size_t size);
// The same at a position, leaving the file offset alone.
int WriteAt(int fd, const void* data, size_t size, uint64_t offset);
// Cuts the file to `size` bytes (ftruncate).
int Truncate(int fd, uint64_t size);
// copy_file_range from the current offsets: the bytes copied (0 at the end of `in`), or -1.
int64_t CopyRange(int in, int out, size_t max);
// fsync (data and attributes) and fdatasync (data, and the size when it changed).
int Sync(int fd);
int SyncData(int fd);
// Closes even when it reports an error (the descriptor is gone either way).
int Close(int fd);
// rename(2): files and folders, replacing a file target atomically.
int Rename(const std::filesystem::path& from, const std::filesystem::path& to);
// Removes a file (not a folder).
int Remove(const std::filesystem::path& path);
// Appends the bytes to the file, created when missing, in one write (a log entry is whole or
// absent unless the disk fills midway).
int AppendToFile(const std::filesystem::path& path, std::string_view bytes);

}  // namespace files
