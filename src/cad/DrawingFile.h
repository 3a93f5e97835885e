#pragma once
// The one output text file of a drawing run. Lines end with CR LF; texts given as UTF-8 are
// written in code page 1250 (CDL lines bring their own bytes). Writes are buffered; every failed
// write raises DrawingIoError at once, and so does a failed close.
// The lines go to a temporary file beside the target, which takes the target's name only when the
// file is closed whole: a run that fails leaves the previous drawing as it was, never half a
// script that begins by erasing the drawing. A target that is no regular file (a device, a pipe)
// is written directly.
#include <cstdint>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>

namespace cad {

class DrawingIoError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class DrawingFile {
 public:
  DrawingFile() = default;
  ~DrawingFile();  // abandons an open file without raising; callers close explicitly to keep it
  DrawingFile(const DrawingFile&) = delete;
  DrawingFile& operator=(const DrawingFile&) = delete;

  // Starts the file beside `path`. False (errno kept) when it cannot be created, or when `path`
  // exists and may not be written (EACCES: marked read-only) or is a folder (EISDIR).
  bool Create(const std::filesystem::path& path);
  bool IsOpen() const { return fd_ >= 0; }
  // The target, and the temporary file written until Close (empty for a target written directly).
  const std::filesystem::path& Path() const { return path_; }
  const std::filesystem::path& TempPath() const { return temp_; }

  // One line of UTF-8 text, written in code page 1250, then CR LF.
  void WriteLine(std::string_view utf8);
  // One line of bytes as they are (ASCII, or text already in the file's code page), then CR LF.
  void WriteRawLine(std::string_view bytes);
  // A DXF group: the code right-aligned in three characters (four-digit codes as they are), then
  // the value line in code page 1250.
  void WriteGroup(int code, std::string_view utf8Value);

  // Bytes written so far (buffered ones included).
  uint64_t BytesWritten() const { return written_ + buffer_.size(); }
  // Replaces bytes written earlier, from `offset` on, by as many new ones: a value that is known
  // only when the rest of the file is written (a DXF header's handle seed).
  void Overwrite(uint64_t offset, std::string_view bytes);

  // Flushes, closes and renames the file over the target; raises DrawingIoError when a write, the
  // close or the rename fails, and the temporary file is removed (the target stays as it was).
  void Close();
  // Closes and removes the temporary file; the target stays as it was. Never raises.
  void Abandon() noexcept;

 private:
  void Append(std::string_view bytes) {
    buffer_.append(bytes);
    if (buffer_.size() >= kFlushAt) Flush();
  }
  void Flush();
  [[noreturn]] void Fail(const char* what, int err);

  static constexpr size_t kFlushAt = 1 << 20;
  int fd_ = -1;
  std::filesystem::path path_, temp_;
  std::string buffer_;
  uint64_t written_ = 0;
};

}  // namespace cad
