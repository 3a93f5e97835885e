#pragma once
// Small BMP and JPEG files made in memory for the map picture tests (and their fuzz seeds).
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace maptest {

struct TBmpSpec {
  int Width = 5, Height = 3;  // Height < 0: rows stored from the top
  int Bits = 24;
  std::vector<uint32_t> Palette;  // 0xRRGGBB; written with the picture's colour count
  uint32_t ColoursUsed = 0;       // the header's count (0: the full palette)
  uint16_t Planes = 1;
  // Rows from the top: palette index for 1, 4 and 8 bits, 0xRRGGBB else.
  std::function<uint32_t(int x, int y)> Pixel = [](int x, int y) { return uint32_t(x * 40) << 16 | uint32_t(y * 90); };
};
std::vector<uint8_t> MakeBmp(const TBmpSpec& s);
// An 8-bit run-length coded BMP with the given data bytes after a palette of `palette`.
std::vector<uint8_t> MakeRle8Bmp(int width, int height, const std::vector<uint32_t>& palette,
                                 const std::vector<uint8_t>& runs);

// A JPEG of colour(x, y) (0xRRGGBB), baseline or progressive, quality 95.
std::vector<uint8_t> MakeJpeg(int width, int height, const std::function<uint32_t(int x, int y)>& colour,
                              bool progressive = false);

void Put16(std::vector<uint8_t>& b, size_t at, uint32_t v);
void Put32(std::vector<uint8_t>& b, size_t at, uint32_t v);

}  // namespace maptest
