// libFuzzer target: arbitrary bytes read as a JPEG map picture through libjpeg. Its errors must
// come back as a reason (never end the process), damage must not give a picture, and the decoder
// must stay within its memory.
#include <cstdint>
#include <span>

#include "map_picture_check.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  view::TMapReadControl c;
  c.MaxPixels = int64_t(1) << 22;
  CheckMapRead(view::ReadJpeg(std::span(data, size), c), c.MaxPixels);
  return 0;
}
