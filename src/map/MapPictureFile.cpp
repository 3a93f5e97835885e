// A map picture file opened and read whole. Only a regular file is read: a FIFO or a device named
// as a map would hang the read or never end it.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <vector>

#include "map/MapPicture.h"

namespace view {

namespace {

std::string Lower(std::string s) {
  for (char& c : s)
    if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
  return s;
}

TMapRead Fail(std::string why) {
  TMapRead r;
  r.Error = std::move(why);
  return r;
}

}  // namespace

bool IsMapPictureName(const std::filesystem::path& path) {
  const std::string e = Lower(path.extension().string());
  return e == ".bmp" || e == ".jpg" || e == ".jpeg";
}

TMapRead ReadMapPictureFile(const std::filesystem::path& path, const TMapReadControl& control) {
  const std::string ext = Lower(path.extension().string());
  const bool bmp = ext == ".bmp", jpeg = ext == ".jpg" || ext == ".jpeg";
  if (!bmp && !jpeg) return Fail("Mapą bitową może być tylko plik BMP albo JPEG.");
  // Non-blocking, so that opening a FIFO does not wait for a writer.
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return Fail("Nie można otworzyć pliku mapy.");
  struct stat st{};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return Fail("Plik mapy nie jest zwykłym plikiem.");
  }
  if (uintmax_t(st.st_size) > kMaxMapFileBytes) {
    ::close(fd);
    return Fail("Plik mapy jest zbyt duży (ponad " + std::to_string(kMaxMapFileBytes >> 20) + " MB).");
  }
  std::vector<uint8_t> bytes(size_t(st.st_size));
  size_t got = 0;
  while (got < bytes.size()) {
    const ssize_t n = ::read(fd, bytes.data() + got, bytes.size() - got);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    got += size_t(n);
    if (control.Cancel && control.Cancel->load(std::memory_order_relaxed)) {
      ::close(fd);
      TMapRead r = Fail("Wczytywanie mapy przerwano.");
      r.Cancelled = true;
      return r;
    }
  }
  ::close(fd);
  bytes.resize(got);
  return bmp ? ReadBmp(bytes, control) : ReadJpeg(bytes, control);
}

}  // namespace view
