#pragma once
// A background map's picture as the plan paints it, and the readers that make one from a BMP or
// JPEG file. A reader is a pure function of the bytes: it returns a whole picture or a reason in
// Polish, never a part of one. The picture held is capped in pixels; a larger file gives a copy
// reduced by 2, 4 or 8, and still knows its size in the file's pixels, by which it is calibrated.
#include <atomic>
#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

namespace view {

struct TMapPicture {
  int32_t Width = 0, Height = 0;              // pixels held
  int32_t SourceWidth = 0, SourceHeight = 0;  // pixels of the file
  std::vector<uint32_t> Pixels;               // 0xFFRRGGBB, rows from the top
};

// Pixels a picture may hold (256 MB).
inline constexpr int64_t kMaxMapPixels = int64_t(64) << 20;
// Largest map file read.
inline constexpr uintmax_t kMaxMapFileBytes = uintmax_t(768) << 20;

struct TMapReadControl {
  const std::atomic<bool>* Cancel = nullptr;  // set by another thread: the read stops
  std::atomic<int>* Progress = nullptr;       // percent read, written as the read goes
  int64_t MaxPixels = kMaxMapPixels;
};

struct TMapRead {
  TMapPicture Picture;
  std::string Error;  // empty: read whole
  bool Cancelled = false;
  bool Ok() const { return Error.empty(); }
};

// The smallest of 1, 2, 4, 8 by which a width x height picture fits in maxPixels; 0 when none does.
int MapReduction(int64_t width, int64_t height, int64_t maxPixels);

TMapRead ReadBmp(std::span<const uint8_t> bytes, const TMapReadControl& control = {});
TMapRead ReadJpeg(std::span<const uint8_t> bytes, const TMapReadControl& control = {});
// The file read whole by its extension (".bmp"; ".jpg", ".jpeg"; any case); only a regular file
// up to kMaxMapFileBytes is opened.
TMapRead ReadMapPictureFile(const std::filesystem::path& path, const TMapReadControl& control = {});
// Whether the extension names a picture the readers take.
bool IsMapPictureName(const std::filesystem::path& path);

}  // namespace view
