/*
 * Builds small picture files as byte vectors in memory. Both BMP makers start from Header, which
 * sizes the whole file, fills in the header fields and leaves the rest zero; PutPalette and the
 * maker then write into that space. Nothing grows the vector later, so palette and data sizes must
 * be right in the Header call. JPEG files come from libjpeg, fed one RGB row at a time.
 */
#include "MapPictureFiles.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include <jpeglib.h>

namespace maptest {

// Low byte first whatever the host's order. The two bytes must already exist in b, and bits of v
// above the low 16 are dropped.
void Put16(std::vector<uint8_t>& b, size_t at, uint32_t v) {
  b[at] = uint8_t(v);
  b[at + 1] = uint8_t(v >> 8);
}
void Put32(std::vector<uint8_t>& b, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) b[at + size_t(i)] = uint8_t(v >> (8 * i));
}

namespace {

// paletteEntries sets the room kept for the palette, while used only fills the header's count, so
// the two may disagree. Four entries put the data at 14 + 40 + 16 = 70.
std::vector<uint8_t> Header(int width, int height, int bits, uint32_t compression, size_t paletteEntries,
                            uint32_t used, uint16_t planes, size_t dataBytes) {
  const size_t offset = 14 + 40 + 4 * paletteEntries;
  std::vector<uint8_t> b(offset + dataBytes, 0);
  b[0] = 'B';
  b[1] = 'M';
  Put32(b, 2, uint32_t(b.size()));
  Put32(b, 10, uint32_t(offset));
  Put32(b, 14, 40);
  Put32(b, 18, uint32_t(width));
  Put32(b, 22, uint32_t(height));
  Put16(b, 26, planes);
  Put16(b, 28, uint32_t(bits));
  Put32(b, 30, compression);
  Put32(b, 34, uint32_t(dataBytes));
  Put32(b, 46, used);
  return b;
}

void PutPalette(std::vector<uint8_t>& b, const std::vector<uint32_t>& palette) {
  // Low byte first, 0xRRGGBB lands as blue, green, red and a zero fourth byte.
  for (size_t i = 0; i < palette.size(); ++i) Put32(b, 54 + 4 * i, palette[i] & 0xFFFFFF);
}

}  // namespace

std::vector<uint8_t> MakeBmp(const TBmpSpec& s) {
  const int rows = s.Height < 0 ? -s.Height : s.Height;
  // Rows are padded to whole 4-byte words: 5 pixels of 24 bits are 120 bits, so 16 bytes.
  const size_t stride = ((size_t(s.Width) * size_t(s.Bits) + 31) / 32) * 4;
  std::vector<uint8_t> b = Header(s.Width, s.Height, s.Bits, 0, s.Palette.size(), s.ColoursUsed, s.Planes,
                                  stride * size_t(rows));
  PutPalette(b, s.Palette);
  const size_t data = 54 + 4 * s.Palette.size();
  for (int r = 0; r < rows; ++r) {
    const int y = s.Height < 0 ? r : rows - 1 - r;  // file row r shows picture row y
    uint8_t* row = b.data() + data + size_t(r) * stride;
    for (int x = 0; x < s.Width; ++x) {
      const uint32_t v = s.Pixel(x, y);
      switch (s.Bits) {
        case 1:
        case 4:
        case 8: {
          const int per = 8 / s.Bits;
          // The leftmost pixel takes the highest bits: at 4 bits x 0 shifts by 4 and x 1 by 0. The
          // OR relies on zeroed bytes and on v fitting in Bits bits.
          row[x / per] |= uint8_t(v << (8 - s.Bits * (x % per + 1)));
          break;
        }
        case 16: {
          // Keeps the top five bits of each channel, red highest: 0xFF0000 becomes 0x7C00.
          const uint32_t p = ((v >> 19) & 31) << 10 | ((v >> 11) & 31) << 5 | ((v >> 3) & 31);
          row[2 * x] = uint8_t(p);
          row[2 * x + 1] = uint8_t(p >> 8);
          break;
        }
        case 24:
          row[3 * x] = uint8_t(v);
          row[3 * x + 1] = uint8_t(v >> 8);
          row[3 * x + 2] = uint8_t(v >> 16);
          break;
        case 32:
          for (int i = 0; i < 4; ++i) row[4 * x + i] = uint8_t(v >> (8 * i));
          row[4 * x + 3] = 0x7F;  // an alpha byte the picture ignores
          break;
      }
    }
  }
  return b;
}

std::vector<uint8_t> MakeRle8Bmp(int width, int height, const std::vector<uint32_t>& palette,
                                 const std::vector<uint8_t>& runs) {
  std::vector<uint8_t> b = Header(width, height, 8, 1, palette.size(), uint32_t(palette.size()), 1, runs.size());
  PutPalette(b, palette);
  // The runs are copied unchecked, so a test can pass damaged ones.
  std::copy(runs.begin(), runs.end(), b.begin() + 54 + long(4 * palette.size()));
  return b;
}

std::vector<uint8_t> MakeJpeg(int width, int height, const std::function<uint32_t(int x, int y)>& colour,
                              bool progressive) {
  jpeg_compress_struct c;
  jpeg_error_mgr e;
  c.err = jpeg_std_error(&e);
  jpeg_create_compress(&c);
  unsigned char* out = nullptr;
  unsigned long size = 0;
  // With a null buffer the library allocates one itself, which the caller must free.
  jpeg_mem_dest(&c, &out, &size);
  c.image_width = JDIMENSION(width);
  c.image_height = JDIMENSION(height);
  c.input_components = 3;
  c.in_color_space = JCS_RGB;
  // Needs the input colour space set first, and would overwrite quality or progression set
  // earlier.
  jpeg_set_defaults(&c);
  jpeg_set_quality(&c, 95, TRUE);
  if (progressive) jpeg_simple_progression(&c);
  jpeg_start_compress(&c, TRUE);
  std::vector<uint8_t> row(size_t(width) * 3);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const uint32_t v = colour(x, y);
      row[3 * size_t(x)] = uint8_t(v >> 16);
      row[3 * size_t(x) + 1] = uint8_t(v >> 8);
      row[3 * size_t(x) + 2] = uint8_t(v);
    }
    JSAMPROW p = row.data();
    jpeg_write_scanlines(&c, &p, 1);
  }
  jpeg_finish_compress(&c);
  // out and size are final only after jpeg_finish_compress.
  std::vector<uint8_t> bytes(out, out + size);
  jpeg_destroy_compress(&c);
  std::free(out);
  return bytes;
}

}  // namespace maptest
