#include "cad/DrawingFile.h"

#include <algorithm>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/files/FileIo.h"
#include "platform/files/FileServices.h"
#include "platform/text/CodePage.h"

namespace cad {

namespace {

// A new temporary file's path beside the target, named as files::NewTempName names them: known as
// the litter of a process that died while writing, and as this program's own.
std::filesystem::path TempBeside(const std::filesystem::path& target) {
  const std::filesystem::path folder = target.has_parent_path() ? target.parent_path() : std::filesystem::path(".");
  return folder / files::NewTempName(target);
}

}  // namespace

DrawingFile::~DrawingFile() { Abandon(); }

bool DrawingFile::Create(const std::filesystem::path& path) {
  Abandon();
  path_ = path;
  buffer_.clear();
  written_ = 0;
  struct stat old;
  const bool existed = ::stat(path.c_str(), &old) == 0;
  if (existed && S_ISDIR(old.st_mode)) {
    errno = EISDIR;
    return false;
  }
  // The rename would replace a file the user marked read-only; it is refused as a write would be.
  if (existed && (old.st_mode & 0222) == 0) {
    errno = EACCES;
    return false;
  }
  // A device or a pipe is written as it is: it cannot be replaced, only fed.
  if (existed && !S_ISREG(old.st_mode)) {
    fd_ = files::OpenForWriting(path, files::kTruncate);
    if (fd_ < 0) return false;
    buffer_.reserve(kFlushAt + 4096);
    return true;
  }
  for (unsigned attempt = 0; fd_ < 0; ++attempt) {
    temp_ = TempBeside(path);
    fd_ = files::OpenForWriting(temp_, files::kCreate | files::kExclusive | files::kNoFollow);
    if (fd_ < 0 && (errno != EEXIST || attempt > 100)) {
      temp_.clear();
      return false;
    }
  }
  if (existed) ::fchmod(fd_, old.st_mode & 07777);  // the drawing keeps the permissions it had
  buffer_.reserve(kFlushAt + 4096);
  return true;
}

void DrawingFile::WriteLine(std::string_view utf8) {
  if (fd_ < 0) Fail("zapis do zamkniętego pliku", EBADF);
  text::AppendUtf8ToCp1250(utf8, buffer_);
  Append("\r\n");
}

void DrawingFile::WriteRawLine(std::string_view bytes) {
  if (fd_ < 0) Fail("zapis do zamkniętego pliku", EBADF);
  buffer_.append(bytes);
  Append("\r\n");
}

void DrawingFile::WriteGroup(int code, std::string_view utf8Value) {
  if (fd_ < 0) Fail("zapis do zamkniętego pliku", EBADF);
  char buf[16];
  int n = 0;
  if (code >= 0 && code < 1000) {
    buf[0] = code >= 100 ? static_cast<char>('0' + code / 100) : ' ';
    buf[1] = code >= 10 ? static_cast<char>('0' + code / 10 % 10) : ' ';
    buf[2] = static_cast<char>('0' + code % 10);
    n = 3;
  } else {
    n = std::snprintf(buf, sizeof buf, "%d", code);
  }
  buffer_.append(buf, static_cast<size_t>(n));
  buffer_.append("\r\n");
  text::AppendUtf8ToCp1250(utf8Value, buffer_);
  Append("\r\n");
}

void DrawingFile::Overwrite(uint64_t offset, std::string_view bytes) {
  if (fd_ < 0) Fail("zapis do zamkniętego pliku", EBADF);
  if (offset + bytes.size() > BytesWritten()) Fail("nadpisanie poza końcem pliku", EINVAL);
  // The part still in the buffer is replaced there, the part on disk in place.
  if (!bytes.empty() && offset < written_) {
    const size_t n = static_cast<size_t>(std::min<uint64_t>(bytes.size(), written_ - offset));
    if (files::WriteAt(fd_, bytes.data(), n, offset) != 0) Fail("zapis", errno);
    bytes.remove_prefix(n);
    offset += n;
  }
  if (!bytes.empty()) buffer_.replace(static_cast<size_t>(offset - written_), bytes.size(), bytes);
}

void DrawingFile::Flush() {
  if (buffer_.empty()) return;
  if (files::Write(fd_, buffer_.data(), buffer_.size()) != 0) Fail("zapis", errno);
  written_ += buffer_.size();
  buffer_.clear();
}

void DrawingFile::Close() {
  if (fd_ < 0) return;
  Flush();
  const int fd = fd_;
  fd_ = -1;
  if (files::Close(fd) != 0) Fail("zamknięcie", errno);
  if (!temp_.empty() && files::Rename(temp_, path_) != 0) Fail("zamiana pliku", errno);
  temp_.clear();
}

void DrawingFile::Abandon() noexcept {
  if (fd_ >= 0) files::Close(fd_);
  fd_ = -1;
  if (!temp_.empty()) files::Remove(temp_);
  temp_.clear();
  buffer_.clear();
}

void DrawingFile::Fail(const char* what, int err) {
  const std::string message = std::string("Błąd pliku rysunku ") + path_.string() + " (" + what + "): " + std::strerror(err);
  Abandon();
  throw DrawingIoError(message);
}

}  // namespace cad
