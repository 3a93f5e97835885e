// libFuzzer target: arbitrary bytes read as a BMP map picture. A bad file must end in a reason
// with no picture, never in a crash, a hang or an allocation sized by a number in the file.
#include <cstdint>
#include <span>

#include "map_picture_check.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  view::TMapReadControl c;
  c.MaxPixels = int64_t(1) << 22;
  CheckMapRead(view::ReadBmp(std::span(data, size), c), c.MaxPixels);
  return 0;
}
