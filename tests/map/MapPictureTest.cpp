// The map picture readers: every BMP layout and JPEG the plan takes comes out as the same picture
// with its rows from the top and its palette applied; damaged, hostile or huge files, and names
// that are no regular file, give a reason and no picture.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <functional>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "MapPictureFiles.h"
#include "map/MapPicture.h"

namespace {

using maptest::MakeBmp;
using maptest::Put32;
using maptest::TBmpSpec;
namespace fs = std::filesystem;

const std::vector<uint32_t> kPalette16 = {0x000000, 0x800000, 0x008000, 0x808000, 0x000080, 0x800080,
                                          0x008080, 0xC0C0C0, 0x808080, 0xFF0000, 0x00FF00, 0xFFFF00,
                                          0x0000FF, 0xFF00FF, 0x00FFFF, 0xFFFFFF};

// The shift binds before the XOR, so the red channel changes with the index and entries past 15 do
// not repeat the first sixteen: entry 16 is 0x100000, not black like entry 0. A wrong index then
// shows as a wrong colour.
std::vector<uint32_t> Palette(int n) {
  std::vector<uint32_t> p;
  for (int i = 0; i < n; ++i) p.push_back(kPalette16[size_t(i) % 16] ^ uint32_t(i) << 16);
  return p;
}

// The reader's pixels are expected with 0xFF in the top byte, while the specs and palettes here
// hold plain 0xRRGGBB.
uint32_t Opaque(uint32_t rgb) { return 0xFF000000u | rgb; }

// One BMP variant: the name becomes the test's suffix, and topDown turns into a negative height in
// the file.
struct LayoutCase {
  const char* name;
  int bits;
  bool topDown;
  int width;
};

class BmpLayouts : public testing::TestWithParam<LayoutCase> {};

// Each layout shows the picture (x, y) from the top whatever the row order, each index through
// the file's own palette.
TEST_P(BmpLayouts, ReadAsThePictureShows) {
  const LayoutCase& c = GetParam();
  TBmpSpec s;
  s.Width = c.width;
  // The sign only tells the row order. The reader must report a height of 3 either way.
  s.Height = c.topDown ? -3 : 3;
  s.Bits = c.bits;
  const bool indexed = c.bits <= 8;
  if (indexed) s.Palette = Palette(1 << c.bits);
  // The cap at 8 keeps the shift in range, since 1 << 32 would be undefined. The count is used
  // only for indexed layouts.
  const int colours = 1 << std::min(c.bits, 8);
  s.Pixel = [&](int x, int y) {
    // At 4 and 8 bits row 0 starts at index 0 and row 2 at index 6, so a picture read upside down
    // fails.
    if (indexed) return uint32_t((x + 3 * y) % colours);
    // Red rises with x while blue falls, so swapped channels show up.
    return uint32_t(x * 8) << 16 | uint32_t(y * 64) << 8 | uint32_t(200 - x * 8);
  };
  // 16 bits keep 5 bits a channel, spread again over 0..255.
  auto stored = [&](uint32_t v) {
    // Works out what a 16-bit file can give back; other depths keep the colour whole. Channel 200
    // is stored as 25 and returns as (25 * 255 + 15) / 31 = 206, the 15 rounding to the nearest
    // value.
    if (c.bits != 16) return v;
    uint32_t out = 0;
    for (int shift : {0, 8, 16}) out |= ((((v >> shift) & 0xFF) >> 3) * 255 + 15) / 31 << shift;
    return out;
  };
  const view::TMapRead r = view::ReadBmp(MakeBmp(s));
  // Asserted, as the loops below index Pixels by these sizes.
  ASSERT_TRUE(r.Ok()) << r.Error;
  ASSERT_EQ(r.Picture.Width, c.width);
  ASSERT_EQ(r.Picture.Height, 3);
  EXPECT_EQ(r.Picture.SourceWidth, c.width);
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < c.width; ++x) {
      const uint32_t v = s.Pixel(x, y);
      // In an indexed layout v is an index into the palette, otherwise a colour.
      const uint32_t want = Opaque(indexed ? s.Palette[v] : stored(v));
      EXPECT_EQ(r.Picture.Pixels[size_t(y * c.width + x)], want) << "x " << x << " y " << y;
    }
}

// Every width below 32 bits leaves padding at the row's end, and the 1 and 4-bit ones also a
// partly filled last byte: 13 pixels of 1 bit use two bytes of four. A reader that ignores the
// padding skews the rows after the first.
INSTANTIATE_TEST_SUITE_P(Layouts, BmpLayouts,
                         testing::Values(LayoutCase{"mono", 1, false, 13}, LayoutCase{"mono_top", 1, true, 9},
                                         LayoutCase{"nibbles", 4, false, 5}, LayoutCase{"bytes", 8, false, 7},
                                         LayoutCase{"bytes_top", 8, true, 7}, LayoutCase{"hicolour", 16, false, 5},
                                         LayoutCase{"truecolour", 24, false, 5},
                                         LayoutCase{"truecolour_top", 24, true, 6},
                                         LayoutCase{"words", 32, false, 4}),
                         [](const auto& i) { return std::string(i.param.name); });

// Run-length data starts at the bottom row, so the first run lands in y 2 of the picture. The
// delta counts from where the end of row left off, x 0 of the middle row.
TEST(BmpReader, RunLengthRowsAndDeltaKeepTheirPlaces) {
  const std::vector<uint32_t> pal = {0x000000, 0xFF0000, 0x00FF00};
  // Bottom row: 2 x index 1, then 3 literal pixels (2, 1, 2) padded to a word; end of row. A
  // delta of (1, 1) passes over the middle row to x 1 of the top row: one index 2; end of picture.
  const std::vector<uint8_t> runs = {2, 1, 0, 3, 2, 1, 2, 0, 0, 0, 0, 2, 1, 1, 1, 2, 0, 1};
  const view::TMapRead r = view::ReadBmp(maptest::MakeRle8Bmp(5, 3, pal, runs));
  ASSERT_TRUE(r.Ok()) << r.Error;
  auto at = [&](int x, int y) { return r.Picture.Pixels[size_t(y * 5 + x)]; };
  const uint32_t red = Opaque(0xFF0000), green = Opaque(0x00FF00), black = Opaque(0);
  const std::vector<uint32_t> bottom = {at(0, 2), at(1, 2), at(2, 2), at(3, 2), at(4, 2)};
  EXPECT_EQ(bottom, (std::vector<uint32_t>{red, red, green, red, green}));
  EXPECT_EQ(at(1, 0), green);
  // Pixels that the delta or the early end passes over are expected in palette entry 0, which is
  // black here.
  EXPECT_EQ(at(0, 0), black);
  EXPECT_EQ(at(2, 1), black);
}

TEST(BmpReader, APictureOverTheCapIsReadReducedAndKnowsItsFileSize) {
  TBmpSpec s;
  s.Width = 9;
  s.Height = 5;
  // Each pixel holds its own file coordinates, so a pixel of the reduced picture tells where it
  // was taken from.
  s.Pixel = [](int x, int y) { return uint32_t(x) << 16 | uint32_t(y); };
  view::TMapReadControl small;
  small.MaxPixels = 20;  // 45 pixels need the half: 5 x 3
  const view::TMapRead r = view::ReadBmp(MakeBmp(s), small);
  ASSERT_TRUE(r.Ok()) << r.Error;
  EXPECT_EQ(r.Picture.Width, 5);
  EXPECT_EQ(r.Picture.Height, 3);
  EXPECT_EQ(r.Picture.SourceWidth, 9);
  EXPECT_EQ(r.Picture.SourceHeight, 5);
  // Every second pixel of every second row, from the top-left.
  EXPECT_EQ(r.Picture.Pixels[0], Opaque(0));
  // Reduced (4, 1) comes from (8, 2) in the file, and (1, 2) below from (2, 4). Nine columns halve
  // to five because the odd last one is kept.
  EXPECT_EQ(r.Picture.Pixels[size_t(1 * 5 + 4)], Opaque(8u << 16 | 2));
  EXPECT_EQ(r.Picture.Pixels[size_t(2 * 5 + 1)], Opaque(2u << 16 | 4));
}

// One way to spoil a good file: apply edits the bytes in place, and reason must occur somewhere in
// the reader's Polish message, so that a refusal for another cause fails the test.
struct Damage {
  const char* name;
  std::function<void(std::vector<uint8_t>&)> apply;
  const char* reason;  // a part of the message
};

class BmpDamage : public testing::TestWithParam<Damage> {};

// The undamaged file has a palette of 4 and rows of 6 pixels padded to 8 bytes: the data starts at
// 54 + 16 = 70 and the file ends at 102. The damage cases count on this layout.
TEST_P(BmpDamage, IsRefusedWithAReasonAndNoPicture) {
  TBmpSpec s;
  s.Width = 6;
  s.Height = 4;
  s.Bits = 8;
  s.Palette = Palette(4);
  s.ColoursUsed = 4;
  s.Pixel = [](int x, int y) { return uint32_t(x + y) % 4; };
  std::vector<uint8_t> b = MakeBmp(s);
  GetParam().apply(b);
  const view::TMapRead r = view::ReadBmp(b);
  EXPECT_FALSE(r.Ok());
  EXPECT_NE(r.Error.find(GetParam().reason), std::string::npos) << r.Error;
  EXPECT_TRUE(r.Picture.Pixels.empty());
}

// Offsets into the header: 10 start of data, 14 header size, 18 width, 22 height, 26 planes, 28
// bits, 30 compression, 46 colours used. Cutting 5 bytes goes past the 2 of padding and takes 3
// pixels. Height 0x80000000 is the lowest 32-bit integer, which has no positive counterpart, and
// 257 colours are one more than 8 bits can name. An offset of 0xFFFFFFF0 would wrap round if a
// size were added to it in 32 bits.
INSTANTIATE_TEST_SUITE_P(
    Files, BmpDamage,
    testing::Values(
        Damage{"data_cut_short", [](auto& b) { b.resize(b.size() - 5); }, "niepełny"},
        Damage{"header_cut_short", [](auto& b) { b.resize(30); }, "niepełny"},
        Damage{"no_signature", [](auto& b) { b[0] = 'X'; }, "To nie jest plik BMP"},
        Damage{"huge_dimensions", [](auto& b) { Put32(b, 18, 1000000), Put32(b, 22, 1000000); }, "niepełny"},
        Damage{"negative_height_limit", [](auto& b) { Put32(b, 22, 0x80000000u); }, "wymiary"},
        Damage{"zero_height", [](auto& b) { Put32(b, 22, 0); }, "wymiary"},
        Damage{"negative_width", [](auto& b) { Put32(b, 18, uint32_t(-6)); }, "wymiary"},
        Damage{"index_beyond_palette", [](auto& b) { b[b.size() - 3] = 200; }, "spoza palety"},  // x 5, before the padding
        Damage{"palette_longer_than_bits", [](auto& b) { Put32(b, 46, 257); }, "paleta"},
        Damage{"two_planes", [](auto& b) { b[26] = 2; }, "płaszczyzn"},
        Damage{"seven_bits", [](auto& b) { b[28] = 7; }, "bitów"},
        Damage{"unknown_header", [](auto& b) { Put32(b, 14, 64); }, "nagłówek"},
        Damage{"unknown_compression", [](auto& b) { Put32(b, 30, 4); }, "kompresji"},
        Damage{"data_inside_header", [](auto& b) { Put32(b, 10, 20); }, "uszkodzony"},
        Damage{"data_beyond_the_end", [](auto& b) { Put32(b, 10, 0xFFFFFFF0u); }, "niepełny"}),
    [](const auto& i) { return std::string(i.param.name); });

TEST(BmpReader, RunLengthDamageIsRefused) {
  const std::vector<uint32_t> pal = {0x000000, 0xFF0000};
  // With a palette of two, the first case repeats index 9 three times. The second announces six
  // literal pixels and brings two, and the third stops after one run without the closing 0, 1.
  struct {
    const char* name;
    int width, height;
    std::vector<uint8_t> runs;
    const char* reason;
  } cases[] = {
      {"index_beyond_palette", 4, 2, {3, 9, 0, 1}, "spoza palety"},
      {"literal_cut_short", 4, 2, {0, 6, 1, 1}, "niepełny"},
      {"no_end_mark", 4, 2, {2, 1}, "niepełny"},
      // A few bytes claiming a picture of 2 000 000 000 pixels.
      {"size_far_beyond_its_data", 50000, 40000, {0, 1}, "nie zgadzają"},
  };
  // Expectations, not assertions, so one failing case does not hide the others; the name tells
  // which it was.
  for (const auto& c : cases) {
    const view::TMapRead r = view::ReadBmp(maptest::MakeRle8Bmp(c.width, c.height, pal, c.runs));
    EXPECT_FALSE(r.Ok()) << c.name;
    EXPECT_NE(r.Error.find(c.reason), std::string::npos) << c.name << ": " << r.Error;
  }
}

// 100 / 8 rounds up to 13, and 13 x 13 = 169 is still over the cap of 100. The file itself is
// whole, so only its size can be the reason.
TEST(BmpReader, APictureLargerThanEvenItsEighthIsRefusedBeforeAnyPixel) {
  TBmpSpec s;
  s.Width = 100;
  s.Height = 100;
  s.Bits = 1;
  s.Palette = {0, 0xFFFFFF};
  s.Pixel = [](int x, int y) { return uint32_t(x ^ y) & 1; };
  view::TMapReadControl tiny;
  tiny.MaxPixels = 100;  // even 13 x 13 is more
  const view::TMapRead r = view::ReadBmp(MakeBmp(s), tiny);
  EXPECT_FALSE(r.Ok());
  EXPECT_NE(r.Error.find("zbyt duży"), std::string::npos) << r.Error;
}

// The flag is set before the call, so the outcome depends on no timing. The control keeps the
// flag's address, so the flag must outlive the read.
TEST(BmpReader, ACancelledReadGivesNoPicture) {
  std::atomic<bool> cancel{true};
  view::TMapReadControl c;
  c.Cancel = &cancel;
  TBmpSpec s;
  const view::TMapRead r = view::ReadBmp(MakeBmp(s), c);
  EXPECT_TRUE(r.Cancelled);
  EXPECT_FALSE(r.Ok());
  EXPECT_TRUE(r.Picture.Pixels.empty());
}

// x and y must stay below 32: 31 * 8 = 248 fits a channel, while 32 * 8 would spill into the next
// one. The largest picture made from it here is 32 x 32.
uint32_t Gradient(int x, int y) { return uint32_t(x * 8) << 16 | uint32_t(y * 8) << 8 | 0x40; }

// JPEG is lossy: a channel within a few steps of what was written.
bool Near(uint32_t got, uint32_t want) {
  for (int shift : {0, 8, 16})
    if (std::abs(int((got >> shift) & 0xFF) - int((want >> shift) & 0xFF)) > 12) return false;
  // The top byte is not part of the lossy data, so it must match exactly.
  return (got >> 24) == 0xFF;
}

TEST(JpegReader, BaselineAndProgressivePicturesAreReadWhole) {
  for (bool progressive : {false, true}) {
    const view::TMapRead r = view::ReadJpeg(maptest::MakeJpeg(24, 16, Gradient, progressive));
    ASSERT_TRUE(r.Ok()) << r.Error;
    ASSERT_EQ(r.Picture.Width, 24);
    ASSERT_EQ(r.Picture.Height, 16);
    // Three corners and the middle, so a decode that stops early or shifts its rows is noticed.
    for (auto [x, y] : {std::pair{0, 0}, {23, 0}, {12, 8}, {23, 15}})
      EXPECT_TRUE(Near(r.Picture.Pixels[size_t(y * 24 + x)], Gradient(x, y)))
          << progressive << " " << x << "," << y << " " << std::hex << r.Picture.Pixels[size_t(y * 24 + x)];
  }
}

TEST(JpegReader, APictureOverTheCapIsDecodedReduced) {
  view::TMapReadControl c;
  // The cap is 128: the whole picture has 384 pixels, the half 12 x 8 = 96.
  c.MaxPixels = 24 * 16 / 3;  // the half fits, the whole does not
  const view::TMapRead r = view::ReadJpeg(maptest::MakeJpeg(24, 16, Gradient), c);
  ASSERT_TRUE(r.Ok()) << r.Error;
  EXPECT_EQ(r.Picture.Width, 12);
  EXPECT_EQ(r.Picture.Height, 8);
  EXPECT_EQ(r.Picture.SourceWidth, 24);
  EXPECT_EQ(r.Picture.SourceHeight, 16);
}

// libjpeg's standard error handler ends the process, so getting past each bad file is part of what
// is tested.
TEST(JpegReader, DamageIsRefusedWithoutEndingTheProgram) {
  const std::vector<uint8_t> good = maptest::MakeJpeg(32, 32, Gradient);
  size_t scan = 0;  // the start of scan mark
  while (scan + 1 < good.size() && !(good[scan] == 0xFF && good[scan + 1] == 0xDA)) ++scan;
  // A frame header of the given size (at most 65535 a side).
  auto frame = [&good](int width, int height) {
    std::vector<uint8_t> bytes = good;
    // Finds the baseline frame mark FF C0, which good has as it is not progressive. After the mark
    // come two bytes of length and one of precision, then the height and the width. The bound i +
    // 8 keeps the writes inside the vector.
    for (size_t i = 0; i + 8 < bytes.size(); ++i)
      if (bytes[i] == 0xFF && bytes[i + 1] == 0xC0) {
        // JPEG numbers are stored high byte first, unlike those of BMP: 32 becomes 00 20.
        bytes[i + 5] = uint8_t(height >> 8), bytes[i + 6] = uint8_t(height), bytes[i + 7] = uint8_t(width >> 8),
                  bytes[i + 8] = uint8_t(width);
        break;
      }
    return bytes;
  };
  // Each reason in Polish: the library's own texts are English.
  struct {
    const char* name;
    // The cut at 40 bytes falls before the scan, so no picture data is left. The bogus marker
    // length is 1, though a length counts its own two bytes and cannot be below 2.
    std::vector<uint8_t> bytes;
    const char* reason;
  } cases[] = {
      {"cut_in_the_scan", {good.begin(), good.begin() + long(scan + (good.size() - scan) / 2)},
       "Plik JPEG jest niepełny: brak części obrazu."},
      {"cut_in_the_header", {good.begin(), good.begin() + 40}, "Plik JPEG nie zawiera obrazu."},
      {"only_the_start_mark", {0xFF, 0xD8, 0xFF, 0xD9}, "Plik JPEG nie zawiera obrazu."},
      {"a_side_over_65500_pixels", frame(65535, 32),
       "Obraz mapy jest zbyt duży: bok obrazu JPEG może mieć najwyżej 65500 pikseli."},
      {"a_bogus_marker_length", {0xFF, 0xD8, 0xFF, 0xDB, 0x00, 0x01, 0x00}, "Plik JPEG jest uszkodzony: błędne dane obrazu."},
      {"not_a_jpeg", {'B', 'M', 0, 0, 0}, "To nie jest plik JPEG."},
      {"empty", {}, "To nie jest plik JPEG."},
  };
  for (const auto& c : cases) {
    const view::TMapRead r = view::ReadJpeg(c.bytes);
    EXPECT_FALSE(r.Ok()) << c.name;
    // The whole text is compared here, not a part as in the BMP tests, so a library message
    // slipping through fails.
    EXPECT_EQ(r.Error, c.reason) << c.name;
    EXPECT_TRUE(r.Picture.Pixels.empty()) << c.name;
  }
  // A frame header claiming 65000 x 65000 pixels.
  const std::vector<uint8_t> huge = frame(65000, 65000);
  view::TMapReadControl c;
  // 65000 passes the limit on a side. Even an eighth, 8125 x 8125, is over this cap, yet the
  // expected message is that size and data do not agree, so that check has to come before the cap.
  c.MaxPixels = 1 << 20;
  const view::TMapRead r = view::ReadJpeg(huge, c);
  EXPECT_FALSE(r.Ok());
  EXPECT_NE(r.Error.find("nie zgadzają"), std::string::npos) << r.Error;
}

// Found by fuzzing: 591 bytes of a progressive picture claiming 4120 x 37888 pixels made the
// decoder allocate every coefficient of the whole picture (seconds, hundreds of megabytes).
TEST(JpegReader, AFewBytesClaimingAHugePictureAreRefusedBeforeTheDecoderAllocates) {
  std::ifstream in(std::string(FIXTURES_DIR) + "/maps/huge-progressive.jpg", std::ios::binary);
  const std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  // A missing fixture would read as an empty vector, so this stops the test before it judges the
  // wrong input.
  ASSERT_EQ(bytes.size(), 591u);
  const view::TMapRead r = view::ReadJpeg(bytes);
  EXPECT_FALSE(r.Ok());
  EXPECT_NE(r.Error.find("nie zgadzają"), std::string::npos) << r.Error;
}

// The counterpart of the refusals above: the check of size against data must let very compressible
// pictures through. 1024 x 1024 is 128 x 128 = 16384 blocks of 8 x 8, and one bit for each makes
// 2048 bytes.
TEST(JpegReader, ALargePictureOfEnoughDataIsNotTakenForDamage) {
  // A plain 1024 x 1024 picture compresses to a few kilobytes: still within a bit a block.
  const std::vector<uint8_t> plain = maptest::MakeJpeg(1024, 1024, [](int, int) { return 0xF0F0F0u; });
  const view::TMapRead r = view::ReadJpeg(plain);
  EXPECT_TRUE(r.Ok()) << r.Error << " (" << plain.size() << " bytes)";
}

// Gives each test a fresh folder and removes it with all its contents afterwards. The process
// number in the name keeps test programs running side by side apart.
class MapPictureFile : public testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("map_picture_" + std::to_string(::getpid()));
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }
  fs::path Write(const std::string& name, const std::vector<uint8_t>& bytes) {
    // The stream is a temporary, closed at the end of this statement, so the bytes are written out
    // before a reader opens the path.
    std::ofstream(dir_ / name, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), long(bytes.size()));
    return dir_ / name;
  }
  fs::path dir_;
};

TEST_F(MapPictureFile, IsReadByItsExtensionInAnyCase) {
  // An empty spec stands for the defaults, a 5 x 3 picture of 24 bits.
  EXPECT_TRUE(view::ReadMapPictureFile(Write("skan.BMP", MakeBmp({}))).Ok());
  EXPECT_TRUE(view::ReadMapPictureFile(Write("skan.JpeG", maptest::MakeJpeg(8, 8, Gradient))).Ok());
  EXPECT_TRUE(view::ReadMapPictureFile(Write("skan.jpg", maptest::MakeJpeg(8, 8, Gradient))).Ok());
  // A BMP named .jpg is read as JPEG, and refused.
  EXPECT_FALSE(view::ReadMapPictureFile(Write("zły.jpg", MakeBmp({}))).Ok());
  // The content is a good BMP, so the refusal can only come from the extension.
  EXPECT_FALSE(view::ReadMapPictureFile(Write("mapa.png", MakeBmp({}))).Ok());
}

TEST_F(MapPictureFile, ANameThatIsNoRegularFileIsRefusedAtOnce) {
  // A FIFO without a writer: a blocking open would wait for ever.
  const fs::path fifo = dir_ / "kolejka.bmp";
  // Asserted, because without the FIFO the read below would fail for a missing file instead.
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  const view::TMapRead r = view::ReadMapPictureFile(fifo);
  EXPECT_FALSE(r.Ok());
  // The message must say that it is not an ordinary file; any other failure would not show that
  // the kind of file was checked.
  EXPECT_NE(r.Error.find("zwykłym plikiem"), std::string::npos) << r.Error;
  fs::create_directory(dir_ / "folder.bmp");
  // The folder carries a known extension, so its name alone cannot be the cause. The last name,
  // brak.bmp, is never created.
  EXPECT_FALSE(view::ReadMapPictureFile(dir_ / "folder.bmp").Ok());
  EXPECT_FALSE(view::ReadMapPictureFile(dir_ / "brak.bmp").Ok());
}

}  // namespace
