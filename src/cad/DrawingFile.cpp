#include "cad/DrawingFile.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "platform/files/FileIo.h"
#include "platform/text/CodePage.h"

namespace cad {

DrawingFile::~DrawingFile() {
  if (fd_ >= 0) files::Close(fd_);
}

bool DrawingFile::Create(const std::filesystem::path& path) {
  if (fd_ >= 0) files::Close(fd_);
  fd_ = files::OpenForWriting(path, files::kCreate | files::kTruncate);
  path_ = path;
  buffer_.clear();
  written_ = 0;
  if (fd_ < 0) return false;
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
}

void DrawingFile::Fail(const char* what, int err) {
  const std::string message = std::string("Błąd pliku rysunku ") + path_.string() + " (" + what + "): " + std::strerror(err);
  if (fd_ >= 0) {
    files::Close(fd_);
    fd_ = -1;
  }
  buffer_.clear();
  throw DrawingIoError(message);
}

}  // namespace cad
