// BMP map pictures: 1, 4, 8, 16, 24 and 32 bits per pixel, with palette, bottom-up or top-down,
// uncompressed, with bit fields, or run-length coded (8 and 4 bits). Every size and offset from the
// file is checked against the bytes there are before it is used.
#include <algorithm>
#include <array>
#include <bit>
#include <cstring>

#include "map/MapPicture.h"

namespace view {

namespace {

// Turns the bytes of a BMP file into a 32-bit picture, thinned by a whole factor when the source
// has too many pixels. ReadBmp checks the headers into a TLayout, asks MapReduction for the
// factor, then hands both to an Output that owns the pixels. Uncompressed or RunLength walks the
// rows in file order, and for each row Output tells where it lands, or that it is dropped, and
// whether to go on. The decoders trust the layout's palette and masks, so ReadBmp must fill and
// check it first. A failure travels back as a TMapRead with an error text and no picture.
constexpr uint32_t kRgb = 0, kRle8 = 1, kRle4 = 2, kBitFields = 3, kAlphaBitFields = 6;

// Little-endian reads without a range check: the caller makes sure that at + 1 here, or at + 3 in
// U32, lies inside b.
uint32_t U16(std::span<const uint8_t> b, size_t at) { return uint32_t(b[at]) | uint32_t(b[at + 1]) << 8; }
uint32_t U32(std::span<const uint8_t> b, size_t at) {
  return uint32_t(b[at]) | uint32_t(b[at + 1]) << 8 | uint32_t(b[at + 2]) << 16 | uint32_t(b[at + 3]) << 24;
}

TMapRead Fail(std::string why) {
  TMapRead r;
  r.Error = std::move(why);
  return r;
}

// A channel of a bit-field pixel brought to 0..255.
struct TChannel {
  uint32_t Mask = 0;
  int Shift = 0;
  uint32_t Max = 0;
  // An empty mask leaves Max at 0, and Of then gives 0 instead of dividing by it.
  explicit TChannel(uint32_t mask) : Mask(mask) {
    if (!mask) return;
    Shift = std::countr_zero(mask);
    Max = mask >> Shift;
  }
  // Scales with rounding to the nearest: mask 0x7C00 gives Shift 10 and Max 31, so a field of 16
  // becomes (16 * 255 + 15) / 31 = 132. The product is 64-bit because a wide mask times 255
  // overflows 32 bits.
  uint32_t Of(uint32_t px) const { return Max ? uint32_t((uint64_t((px & Mask) >> Shift) * 255 + Max / 2) / Max) : 0; }
};

struct TLayout {
  int64_t Width = 0, Height = 0;  // Height > 0
  bool TopDown = false;
  int Bits = 0;
  uint32_t Compression = kRgb;
  std::vector<uint32_t> Palette;
  std::array<uint32_t, 3> Masks{};  // red, green, blue
  size_t DataOffset = 0;
};

class Output {
 public:
  // Keeps references to the layout and the control, so both must outlive it. Sizes round up to
  // match the decoders, which take columns 0, k, 2k and so on: width 10 with k = 4 gives 3 columns
  // (0, 4, 8). Pixels start as opaque black.
  Output(const TLayout& l, int k, const TMapReadControl& c) : l_(l), k_(k), c_(c) {
    pic_.SourceWidth = int32_t(l.Width);
    pic_.SourceHeight = int32_t(l.Height);
    pic_.Width = int32_t((l.Width + k - 1) / k);
    pic_.Height = int32_t((l.Height + k - 1) / k);
    pic_.Pixels.assign(size_t(pic_.Width) * size_t(pic_.Height), 0xFF000000u);
  }
  // File row r (in file order) wanted in the picture?
  uint32_t* Row(int64_t fileRow) {
    // The test is on the picture's row, not the file's: in a bottom-up image of height 10 with k =
    // 4, file row 0 is y = 9 and is dropped, while file row 1 is y = 8 and becomes output row 2.
    const int64_t y = l_.TopDown ? fileRow : l_.Height - 1 - fileRow;
    if (y % k_) return nullptr;
    return pic_.Pixels.data() + size_t(y / k_) * size_t(pic_.Width);
  }
  int K() const { return k_; }
  // False when the read is to stop.
  bool Tick(int64_t fileRow) {
    // Progress is stored every 64th row and stays below 100 here; ReadBmp stores the 100 once
    // decoding has succeeded.
    if (c_.Progress && (fileRow & 63) == 0) c_.Progress->store(int(fileRow * 100 / l_.Height));
    return !(c_.Cancel && c_.Cancel->load(std::memory_order_relaxed));
  }
  TMapPicture Take() { return std::move(pic_); }

 private:
  const TLayout& l_;
  int k_;
  const TMapReadControl& c_;
  TMapPicture pic_;
};

TMapRead Cancelled() {
  TMapRead r = Fail("Wczytywanie mapy przerwano.");
  r.Cancelled = true;
  return r;
}

const char* kBadIndex = "Plik BMP jest uszkodzony: numer koloru spoza palety.";
const char* kShort = "Plik BMP jest niepełny: brak części obrazu.";

TMapRead Uncompressed(std::span<const uint8_t> b, const TLayout& l, Output& out) {
  // Rows are padded to 4 bytes: 5 pixels of 24 bits are 120 bits, (120 + 31) / 32 = 4 words, 16
  // bytes.
  const uint64_t stride = ((uint64_t(l.Width) * uint64_t(l.Bits) + 31) / 32) * 4;
  // The offset is tested first so that the subtraction cannot wrap below zero.
  if (l.DataOffset > b.size() || stride * uint64_t(l.Height) > b.size() - l.DataOffset) return Fail(kShort);
  const TChannel red(l.Masks[0]), green(l.Masks[1]), blue(l.Masks[2]);
  const uint32_t paletteSize = uint32_t(l.Palette.size());
  const int k = out.K();
  for (int64_t r = 0; r < l.Height; ++r) {
    if (!out.Tick(r)) return Cancelled();
    uint32_t* dst = out.Row(r);
    if (!dst) continue;
    const uint8_t* row = b.data() + l.DataOffset + size_t(r) * stride;
    for (int64_t x = 0, o = 0; x < l.Width; x += k, ++o) {
      uint32_t px = 0;
      switch (l.Bits) {
        case 1:
        case 4:
        case 8: {
          const int per = 8 / l.Bits;
          const uint32_t byte = row[x / per];
          // The leftmost pixel sits in the highest bits: with 4 bits, x = 0 gives shift 4 and x =
          // 1 gives shift 0.
          const int shift = 8 - l.Bits * int(x % per + 1);
          const uint32_t index = (byte >> shift) & ((1u << l.Bits) - 1);
          // The palette may hold fewer entries than the bit depth can number, so each index is
          // tested before use.
          if (index >= paletteSize) return Fail(kBadIndex);
          px = l.Palette[index];
          break;
        }
        case 16: {
          const uint32_t v = uint32_t(row[2 * x]) | uint32_t(row[2 * x + 1]) << 8;
          px = red.Of(v) << 16 | green.Of(v) << 8 | blue.Of(v);
          break;
        }
        // Bytes lie as blue, green, red; the masks play no part at this depth.
        case 24: px = uint32_t(row[3 * x + 2]) << 16 | uint32_t(row[3 * x + 1]) << 8 | row[3 * x]; break;
        case 32: {
          const uint32_t v = U32(b, size_t(row - b.data()) + size_t(4 * x));
          px = red.Of(v) << 16 | green.Of(v) << 8 | blue.Of(v);
          break;
        }
      }
      dst[o] = 0xFF000000u | px;
    }
  }
  return {};
}

// Run-length coded rows (bottom-up only): each row is decoded whole into palette indices, skipped
// pixels keep index 0.
TMapRead RunLength(std::span<const uint8_t> b, const TLayout& l, Output& out) {
  if (l.DataOffset >= b.size()) return Fail(kShort);
  std::vector<uint8_t> indices(size_t(l.Width), 0);
  const bool four = l.Compression == kRle4;
  size_t at = l.DataOffset;
  int64_t x = 0, r = 0;
  bool done = false;
  // Writes one decoded row to the picture. Only the sampled columns are checked against the
  // palette, and a row the reduction drops is not checked at all.
  auto flush = [&](int64_t row) -> bool {
    uint32_t* dst = out.Row(row);
    if (!dst) return true;
    for (int64_t i = 0, o = 0; i < l.Width; i += out.K(), ++o) {
      if (indices[size_t(i)] >= l.Palette.size()) return false;
      dst[o] = 0xFF000000u | l.Palette[indices[size_t(i)]];
    }
    return true;
  };
  auto put = [&](uint8_t index) {
    // Pixels past the right edge are dropped, yet x still advances, so an overlong run cannot
    // write outside the row.
    if (x < l.Width) indices[size_t(x)] = index;
    ++x;
  };
  // Ends the current row and moves down `rows` rows (the rows passed over stay index 0).
  auto nextRows = [&](int64_t rows) -> int {
    for (int64_t i = 0; i < rows && r < l.Height; ++i) {
      if (!out.Tick(r)) return -1;
      if (!flush(r)) return 0;
      std::fill(indices.begin(), indices.end(), uint8_t(0));
      ++r;
    }
    return 1;
  };
  while (!done && r < l.Height) {
    if (at + 2 > b.size()) return Fail(kShort);
    const uint8_t n = b[at], v = b[at + 1];
    at += 2;
    if (n > 0) {
      // A 4-bit run alternates the two halves of v, high first: n = 5 with v = 0x12 gives 1, 2, 1,
      // 2, 1.
      for (int i = 0; i < n; ++i) put(four ? (i % 2 ? v & 0x0F : v >> 4) : v);
      continue;
    }
    switch (v) {
      case 0: {  // end of row
        const int s = nextRows(1);
        if (s < 0) return Cancelled();
        if (s == 0) return Fail(kBadIndex);
        x = 0;
        break;
      }
      case 1: done = true; break;  // end of picture
      case 2: {                    // delta
        if (at + 2 > b.size()) return Fail(kShort);
        const int64_t dx = b[at], dy = b[at + 1];
        at += 2;
        const int64_t keepX = x;
        // With dy = 0 nothing is written and the same row goes on; with dy = 2 the current row and
        // one blank row are written.
        const int s = nextRows(dy);
        if (s < 0) return Cancelled();
        if (s == 0) return Fail(kBadIndex);
        x = keepX + dx;
        break;
      }
      default: {  // v literal pixels, padded to a whole word
        const size_t bytes = four ? (size_t(v) + 1) / 2 : size_t(v);
        // Rounds up to an even count: 5 literal 4-bit pixels take 3 bytes and are stored in 4.
        const size_t padded = (bytes + 1) & ~size_t(1);
        if (at + padded > b.size()) return Fail(kShort);
        for (int i = 0; i < v; ++i) {
          const uint8_t byte = b[at + (four ? size_t(i / 2) : size_t(i))];
          put(four ? (i % 2 ? byte & 0x0F : byte >> 4) : byte);
        }
        at += padded;
      }
    }
  }
  // The rows not reached (an early end of picture) stay index 0, as in the usual readers.
  const int s = nextRows(l.Height - r);
  // The call above also wrote the row still being decoded; with r already at Height it wrote
  // nothing and returned 1.
  if (s < 0) return Cancelled();
  if (s == 0) return Fail(kBadIndex);
  return {};
}

}  // namespace

// The smallest factor of 1, 2, 4 and 8 that fits the limit, or 0 when none does. For 10000 x 8000
// and a limit of 20000000, factor 1 is too many and factor 2 gives 5000 x 4000, which just fits.
int MapReduction(int64_t width, int64_t height, int64_t maxPixels) {
  for (int k : {1, 2, 4, 8}) {
    const int64_t w = (width + k - 1) / k, h = (height + k - 1) / k;
    if (w <= maxPixels && h <= maxPixels && w * h <= maxPixels) return k;
  }
  return 0;
}

TMapRead ReadBmp(std::span<const uint8_t> b, const TMapReadControl& control) {
  // 26 bytes are the 14-byte file header and the shortest, 12-byte picture header, so the reads up
  // to offset 25 below are in range.
  if (b.size() < 26 || b[0] != 'B' || b[1] != 'M') return Fail("To nie jest plik BMP.");
  TLayout l;
  const uint32_t offset = U32(b, 10), header = U32(b, 14);
  const bool core = header == 12;
  if (!core && header != 40 && header != 52 && header != 56 && header != 108 && header != 124)
    return Fail("Plik BMP ma nieobsługiwany nagłówek.");
  // Covers the later fixed offsets too: a 40-byte header reaches byte 53, and one of 52 or more
  // holds the masks at 54 to 65.
  if (uint64_t(14) + header > b.size()) return Fail(kShort);
  int64_t height = 0;
  uint32_t planes = 0, used = 0;
  if (core) {
    l.Width = U16(b, 18);
    height = U16(b, 20);
    planes = U16(b, 22);
    l.Bits = int(U16(b, 24));
  } else {
    l.Width = int32_t(U32(b, 18));
    height = int32_t(U32(b, 22));
    planes = U16(b, 26);
    l.Bits = int(U16(b, 28));
    l.Compression = U32(b, 30);
    used = U32(b, 46);
  }
  if (planes != 1) return Fail("Plik BMP jest uszkodzony: liczba płaszczyzn różna od 1.");
  // INT32_MIN is refused because its absolute value would not fit the picture's 32-bit
  // SourceHeight.
  if (l.Width <= 0 || height == 0 || height == INT32_MIN) return Fail("Plik BMP ma niepoprawne wymiary obrazu.");
  l.TopDown = height < 0;
  l.Height = height < 0 ? -height : height;
  const bool indexed = l.Bits == 1 || l.Bits == 4 || l.Bits == 8;
  if (!indexed && l.Bits != 16 && l.Bits != 24 && l.Bits != 32)
    return Fail("Plik BMP ma nieobsługiwaną liczbę bitów na piksel.");
  const bool fields = l.Compression == kBitFields || l.Compression == kAlphaBitFields;
  const bool rle = (l.Compression == kRle8 && l.Bits == 8) || (l.Compression == kRle4 && l.Bits == 4);
  if (!(l.Compression == kRgb || rle || (fields && (l.Bits == 16 || l.Bits == 32))))
    return Fail("Plik BMP ma nieobsługiwany sposób kompresji.");
  if (rle && l.TopDown) return Fail("Plik BMP jest uszkodzony: kompresja w obrazie zapisanym od góry.");
  size_t at = 14 + header;
  if (fields) {
    if (header == 40) {
      // After a 40-byte header the masks follow as separate words. A fourth, alpha, is stepped
      // over and not used, as the output is opaque.
      if (at + (l.Compression == kAlphaBitFields ? 16 : 12) > b.size()) return Fail(kShort);
      l.Masks = {U32(b, at), U32(b, at + 4), U32(b, at + 8)};
      at += l.Compression == kAlphaBitFields ? 16 : 12;
    } else {
      l.Masks = {U32(b, 54), U32(b, 58), U32(b, 62)};
    }
  } else if (l.Bits == 16) {
    l.Masks = {0x7C00, 0x03E0, 0x001F};
  } else {
    l.Masks = {0xFF0000, 0x00FF00, 0x0000FF};
  }
  if (indexed) {
    const uint32_t full = 1u << l.Bits;
    if (used > full) return Fail("Plik BMP jest uszkodzony: paleta dłuższa niż pozwala liczba bitów.");
    const uint32_t count = core || used == 0 ? full : used;
    const size_t entry = core ? 3 : 4;
    // A palette cut short by the pixel data keeps only the entries before it.
    size_t end = std::min<size_t>(b.size(), offset > at ? offset : b.size());
    // With the palette at 54 and pixels at 454, 4-byte entries leave room for (454 - 54) / 4 =
    // 100, even if 256 are announced.
    const uint32_t fits = uint32_t(std::min<size_t>(count, end > at ? (end - at) / entry : 0));
    if (fits == 0) return Fail("Plik BMP jest uszkodzony: brak palety kolorów.");
    for (uint32_t i = 0; i < fits; ++i) {
      const size_t e = at + i * entry;
      l.Palette.push_back(uint32_t(b[e + 2]) << 16 | uint32_t(b[e + 1]) << 8 | b[e]);
    }
  }
  l.DataOffset = offset;
  if (l.DataOffset < 14 + uint64_t(header)) return Fail("Plik BMP jest uszkodzony: dane obrazu w nagłówku.");
  // Tested before Output allocates its pixels, so a short file with huge dimensions fails without
  // that memory being taken. The run-length test below serves the same end, since such data has no
  // fixed size.
  if (!rle) {
    const uint64_t stride = ((uint64_t(l.Width) * uint64_t(l.Bits) + 31) / 32) * 4;
    if (l.DataOffset > b.size() || stride * uint64_t(l.Height) > b.size() - l.DataOffset) return Fail(kShort);
  }
  // Runs code up to 255 pixels in two bytes: a picture far larger than its data is damage, not a
  // scan, and must not size the picture.
  if (rle && l.DataOffset < b.size() &&
      uint64_t(l.Width) * uint64_t(l.Height) > (uint64_t(b.size() - l.DataOffset) + 64) * 256)
    return Fail("Plik BMP jest uszkodzony: wymiary obrazu nie zgadzają się z danymi.");
  const int k = MapReduction(l.Width, l.Height, control.MaxPixels);
  if (k == 0) return Fail("Obraz mapy jest zbyt duży (" + std::to_string(l.Width) + " x " + std::to_string(l.Height) +
                          " pikseli).");
  Output out(l, k, control);
  TMapRead r = rle ? RunLength(b, l, out) : Uncompressed(b, l, out);
  if (!r.Ok()) return r;
  if (control.Progress) control.Progress->store(100);
  r.Picture = out.Take();
  return r;
}

}  // namespace view
