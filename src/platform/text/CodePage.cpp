#include "platform/text/CodePage.h"

#include <array>
#include <cstdint>
#include <cstring>

namespace text {
namespace {

using Table = std::array<char16_t, 128>;  // code points of bytes 0x80..0xFF; 0x00..0x7F are ASCII

// Windows-1250, as iconv's CP1250. iconv rejects the five bytes the code page leaves undefined
// (0x81, 0x83, 0x88, 0x90, 0x98); like Windows' own conversion we map them to the C1 controls of
// the same value, so every byte that a table file may hold survives a read and a write unchanged.
constexpr Table kCp1250 = {
    0x20AC, 0x0081, 0x201A, 0x0083, 0x201E, 0x2026, 0x2020, 0x2021,  // 80
    0x0088, 0x2030, 0x0160, 0x2039, 0x015A, 0x0164, 0x017D, 0x0179,  // 88
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  // 90
    0x0098, 0x2122, 0x0161, 0x203A, 0x015B, 0x0165, 0x017E, 0x017A,  // 98
    0x00A0, 0x02C7, 0x02D8, 0x0141, 0x00A4, 0x0104, 0x00A6, 0x00A7,  // A0
    0x00A8, 0x00A9, 0x015E, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x017B,  // A8
    0x00B0, 0x00B1, 0x02DB, 0x0142, 0x00B4, 0x00B5, 0x00B6, 0x00B7,  // B0
    0x00B8, 0x0105, 0x015F, 0x00BB, 0x013D, 0x02DD, 0x013E, 0x017C,  // B8
    0x0154, 0x00C1, 0x00C2, 0x0102, 0x00C4, 0x0139, 0x0106, 0x00C7,  // C0
    0x010C, 0x00C9, 0x0118, 0x00CB, 0x011A, 0x00CD, 0x00CE, 0x010E,  // C8
    0x0110, 0x0143, 0x0147, 0x00D3, 0x00D4, 0x0150, 0x00D6, 0x00D7,  // D0
    0x0158, 0x016E, 0x00DA, 0x0170, 0x00DC, 0x00DD, 0x0162, 0x00DF,  // D8
    0x0155, 0x00E1, 0x00E2, 0x0103, 0x00E4, 0x013A, 0x0107, 0x00E7,  // E0
    0x010D, 0x00E9, 0x0119, 0x00EB, 0x011B, 0x00ED, 0x00EE, 0x010F,  // E8
    0x0111, 0x0144, 0x0148, 0x00F3, 0x00F4, 0x0151, 0x00F6, 0x00F7,  // F0
    0x0159, 0x016F, 0x00FA, 0x0171, 0x00FC, 0x00FD, 0x0163, 0x02D9,  // F8
};

// DOS Latin 2, as iconv's CP852 (all 256 bytes defined).
constexpr Table kCp852 = {
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x016F, 0x0107, 0x00E7,  // 80
    0x0142, 0x00EB, 0x0150, 0x0151, 0x00EE, 0x0179, 0x00C4, 0x0106,  // 88
    0x00C9, 0x0139, 0x013A, 0x00F4, 0x00F6, 0x013D, 0x013E, 0x015A,  // 90
    0x015B, 0x00D6, 0x00DC, 0x0164, 0x0165, 0x0141, 0x00D7, 0x010D,  // 98
    0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x0104, 0x0105, 0x017D, 0x017E,  // A0
    0x0118, 0x0119, 0x00AC, 0x017A, 0x010C, 0x015F, 0x00AB, 0x00BB,  // A8
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x00C1, 0x00C2, 0x011A,  // B0
    0x015E, 0x2563, 0x2551, 0x2557, 0x255D, 0x017B, 0x017C, 0x2510,  // B8
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x0102, 0x0103,  // C0
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x00A4,  // C8
    0x0111, 0x0110, 0x010E, 0x00CB, 0x010F, 0x0147, 0x00CD, 0x00CE,  // D0
    0x011B, 0x2518, 0x250C, 0x2588, 0x2584, 0x0162, 0x016E, 0x2580,  // D8
    0x00D3, 0x00DF, 0x00D4, 0x0143, 0x0144, 0x0148, 0x0160, 0x0161,  // E0
    0x0154, 0x00DA, 0x0155, 0x0170, 0x00FD, 0x00DD, 0x0163, 0x00B4,  // E8
    0x00AD, 0x02DD, 0x02DB, 0x02C7, 0x02D8, 0x00A7, 0x00F7, 0x00B8,  // F0
    0x00B0, 0x00A8, 0x02D9, 0x0171, 0x0158, 0x0159, 0x25A0, 0x00A0,  // F8
};

// DOS Latin US, as iconv's CP437 (all 256 bytes defined; 0x00..0x7F as ASCII, not as the
// graphic forms that DOS showed for the control bytes).
constexpr Table kCp437 = {
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7,  // 80
    0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE, 0x00EC, 0x00C4, 0x00C5,  // 88
    0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9,  // 90
    0x00FF, 0x00D6, 0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192,  // 98
    0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA,  // A0
    0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,  // A8
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556,  // B0
    0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510,  // B8
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F,  // C0
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567,  // C8
    0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B,  // D0
    0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,  // D8
    0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4,  // E0
    0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6, 0x03B5, 0x2229,  // E8
    0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248,  // F0
    0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0,  // F8
};

// DOS Latin 1, as iconv's CP850 (all 256 bytes defined).
constexpr Table kCp850 = {
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7,  // 80
    0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE, 0x00EC, 0x00C4, 0x00C5,  // 88
    0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9,  // 90
    0x00FF, 0x00D6, 0x00DC, 0x00F8, 0x00A3, 0x00D8, 0x00D7, 0x0192,  // 98
    0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA,  // A0
    0x00BF, 0x00AE, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,  // A8
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x00C1, 0x00C2, 0x00C0,  // B0
    0x00A9, 0x2563, 0x2551, 0x2557, 0x255D, 0x00A2, 0x00A5, 0x2510,  // B8
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x00E3, 0x00C3,  // C0
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x00A4,  // C8
    0x00F0, 0x00D0, 0x00CA, 0x00CB, 0x00C8, 0x0131, 0x00CD, 0x00CE,  // D0
    0x00CF, 0x2518, 0x250C, 0x2588, 0x2584, 0x00A6, 0x00CC, 0x2580,  // D8
    0x00D3, 0x00DF, 0x00D4, 0x00D2, 0x00F5, 0x00D5, 0x00B5, 0x00FE,  // E0
    0x00DE, 0x00DA, 0x00DB, 0x00D9, 0x00FD, 0x00DD, 0x00AF, 0x00B4,  // E8
    0x00AD, 0x00B1, 0x2017, 0x00BE, 0x00B6, 0x00A7, 0x00F7, 0x00B8,  // F0
    0x00B0, 0x00A8, 0x00B7, 0x00B9, 0x00B3, 0x00B2, 0x25A0, 0x00A0,  // F8
};

// Windows-1252, as iconv's CP1252; its five undefined bytes (0x81, 0x8D, 0x8F, 0x90, 0x9D) become
// the C1 controls of the same value, as in 1250.
constexpr Table kCp1252 = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,  // 80
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,  // 88
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  // 90
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,  // 98
    0x00A0, 0x00A1, 0x00A2, 0x00A3, 0x00A4, 0x00A5, 0x00A6, 0x00A7,  // A0
    0x00A8, 0x00A9, 0x00AA, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x00AF,  // A8
    0x00B0, 0x00B1, 0x00B2, 0x00B3, 0x00B4, 0x00B5, 0x00B6, 0x00B7,  // B0
    0x00B8, 0x00B9, 0x00BA, 0x00BB, 0x00BC, 0x00BD, 0x00BE, 0x00BF,  // B8
    0x00C0, 0x00C1, 0x00C2, 0x00C3, 0x00C4, 0x00C5, 0x00C6, 0x00C7,  // C0
    0x00C8, 0x00C9, 0x00CA, 0x00CB, 0x00CC, 0x00CD, 0x00CE, 0x00CF,  // C8
    0x00D0, 0x00D1, 0x00D2, 0x00D3, 0x00D4, 0x00D5, 0x00D6, 0x00D7,  // D0
    0x00D8, 0x00D9, 0x00DA, 0x00DB, 0x00DC, 0x00DD, 0x00DE, 0x00DF,  // D8
    0x00E0, 0x00E1, 0x00E2, 0x00E3, 0x00E4, 0x00E5, 0x00E6, 0x00E7,  // E0
    0x00E8, 0x00E9, 0x00EA, 0x00EB, 0x00EC, 0x00ED, 0x00EE, 0x00EF,  // E8
    0x00F0, 0x00F1, 0x00F2, 0x00F3, 0x00F4, 0x00F5, 0x00F6, 0x00F7,  // F0
    0x00F8, 0x00F9, 0x00FA, 0x00FB, 0x00FC, 0x00FD, 0x00FE, 0x00FF,  // F8
};

// ---- decoding: byte -> UTF-8 -------------------------------------------------------------------

// UTF-8 form of each high byte, padded to 4 bytes so that it is stored with one fixed-size copy;
// `len` says how many of them count.
struct Utf8Form {
  std::array<std::array<unsigned char, 4>, 128> bytes{};
  std::array<uint8_t, 128> len{};
};

constexpr Utf8Form MakeUtf8Form(const Table& t) {
  Utf8Form f;
  for (size_t i = 0; i < 128; ++i) {
    const uint32_t cp = t[i];
    if (cp < 0x800) {
      f.bytes[i] = {static_cast<unsigned char>(0xC0 | (cp >> 6)),
                    static_cast<unsigned char>(0x80 | (cp & 0x3F)), 0, 0};
      f.len[i] = 2;
    } else {
      f.bytes[i] = {static_cast<unsigned char>(0xE0 | (cp >> 12)),
                    static_cast<unsigned char>(0x80 | ((cp >> 6) & 0x3F)),
                    static_cast<unsigned char>(0x80 | (cp & 0x3F)), 0};
      f.len[i] = 3;
    }
  }
  return f;
}

constexpr Utf8Form kCp1250Utf8 = MakeUtf8Form(kCp1250);
constexpr Utf8Form kCp852Utf8 = MakeUtf8Form(kCp852);
constexpr Utf8Form kCp437Utf8 = MakeUtf8Form(kCp437);
constexpr Utf8Form kCp850Utf8 = MakeUtf8Form(kCp850);
constexpr Utf8Form kCp1252Utf8 = MakeUtf8Form(kCp1252);

inline bool AllAscii8(const unsigned char* p) {
  uint64_t w;
  std::memcpy(&w, p, 8);
  return (w & 0x8080808080808080ull) == 0;
}

void AppendDecoded(std::string_view in, std::string& out, const Utf8Form& form) {
  const auto* p = reinterpret_cast<const unsigned char*>(in.data());
  const size_t n = in.size();
  const size_t start = out.size();
  // Every page keeps ASCII as it is: most stored texts are taken as they are.
  if (IsAscii(in)) {
    out.append(in);
    return;
  }
  // Room for three bytes a character and a byte of slack (each is stored as a 4-byte write), cut to
  // what was written after the one pass.
  out.resize(start + 3 * n + 1);
  auto* o = reinterpret_cast<unsigned char*>(out.data()) + start;
  for (size_t i = 0; i < n; ++i) {
    if (i + 8 <= n && AllAscii8(p + i)) {
      std::memcpy(o, p + i, 8);
      o += 8;
      i += 7;
      continue;
    }
    const unsigned char b = p[i];
    if (b < 0x80) {
      *o++ = b;
    } else {
      std::memcpy(o, form.bytes[b - 0x80].data(), 4);
      o += form.len[b - 0x80];
    }
  }
  out.resize(static_cast<size_t>(o - reinterpret_cast<unsigned char*>(out.data())));
}

// ---- UTF-8 decoding step ----------------------------------------------------------------------

constexpr char32_t kIllFormed = 0xFFFFFFFF;

struct Step {
  char32_t cp;   // kIllFormed for an ill-formed subsequence
  size_t len;    // bytes consumed, at least 1
};

// One character at p (p < end). An ill-formed sequence is consumed as its maximal prefix that
// could start a well-formed one (at least one byte), the practice Unicode recommends.
inline Step DecodeStep(const unsigned char* p, const unsigned char* end) {
  const unsigned char b0 = p[0];
  if (b0 < 0x80) return {b0, 1};
  if (b0 < 0xC2) return {kIllFormed, 1};
  const size_t avail = static_cast<size_t>(end - p);
  if (b0 < 0xE0) {
    if (avail < 2 || (p[1] & 0xC0) != 0x80) return {kIllFormed, 1};
    return {(char32_t(b0 & 0x1F) << 6) | (p[1] & 0x3F), 2};
  }
  if (b0 < 0xF0) {
    const unsigned char lo = b0 == 0xE0 ? 0xA0 : 0x80;
    const unsigned char hi = b0 == 0xED ? 0x9F : 0xBF;  // no surrogates
    if (avail < 2 || p[1] < lo || p[1] > hi) return {kIllFormed, 1};
    if (avail < 3 || (p[2] & 0xC0) != 0x80) return {kIllFormed, 2};
    return {(char32_t(b0 & 0x0F) << 12) | (char32_t(p[1] & 0x3F) << 6) | (p[2] & 0x3F), 3};
  }
  if (b0 < 0xF5) {
    const unsigned char lo = b0 == 0xF0 ? 0x90 : 0x80;
    const unsigned char hi = b0 == 0xF4 ? 0x8F : 0xBF;  // nothing above U+10FFFF
    if (avail < 2 || p[1] < lo || p[1] > hi) return {kIllFormed, 1};
    if (avail < 3 || (p[2] & 0xC0) != 0x80) return {kIllFormed, 2};
    if (avail < 4 || (p[3] & 0xC0) != 0x80) return {kIllFormed, 3};
    return {(char32_t(b0 & 0x07) << 18) | (char32_t(p[1] & 0x3F) << 12) |
                (char32_t(p[2] & 0x3F) << 6) | (p[3] & 0x3F),
            4};
  }
  return {kIllFormed, 1};
}

// ---- encoding: UTF-8 -> byte ------------------------------------------------------------------

constexpr size_t CountPages(const Table& t) {
  std::array<bool, 256> used{};
  size_t n = 1;  // page 0 of the encoder is the "nothing here" page
  for (char16_t cp : t) {
    if (!used[cp >> 8]) {
      used[cp >> 8] = true;
      ++n;
    }
  }
  return n;
}

// Two-level map from BMP code point to byte; 0 means "not in the code page" (U+0000 never gets
// here: ASCII is copied directly).
template <size_t Pages>
struct Encoder {
  std::array<uint8_t, 256> pageOf{};
  std::array<std::array<uint8_t, 256>, Pages> pages{};

  constexpr uint8_t Find(char32_t cp) const {
    if (cp > 0xFFFF) return 0;
    return pages[pageOf[cp >> 8]][cp & 0xFF];
  }
};

template <size_t Pages>
constexpr Encoder<Pages> MakeEncoder(const Table& t) {
  Encoder<Pages> e;
  size_t next = 1;
  for (size_t i = 0; i < 128; ++i) {
    const char16_t cp = t[i];
    if (e.pageOf[cp >> 8] == 0) e.pageOf[cp >> 8] = static_cast<uint8_t>(next++);
    e.pages[e.pageOf[cp >> 8]][cp & 0xFF] = static_cast<uint8_t>(0x80 + i);
  }
  return e;
}

constexpr auto kCp1250Enc = MakeEncoder<CountPages(kCp1250)>(kCp1250);
constexpr auto kCp852Enc = MakeEncoder<CountPages(kCp852)>(kCp852);
constexpr auto kCp437Enc = MakeEncoder<CountPages(kCp437)>(kCp437);
constexpr auto kCp850Enc = MakeEncoder<CountPages(kCp850)>(kCp850);
constexpr auto kCp1252Enc = MakeEncoder<CountPages(kCp1252)>(kCp1252);

template <size_t Pages>
void AppendEncoded(std::string_view in, std::string& out, const Encoder<Pages>& enc) {
  const auto* p = reinterpret_cast<const unsigned char*>(in.data());
  const auto* end = p + in.size();
  const size_t start = out.size();
  out.resize(start + in.size());  // never longer than the input
  auto* o = reinterpret_cast<unsigned char*>(out.data()) + start;
  while (p < end) {
    if (end - p >= 8 && AllAscii8(p)) {
      std::memcpy(o, p, 8);
      p += 8;
      o += 8;
      continue;
    }
    if (*p < 0x80) {
      *o++ = *p++;
      continue;
    }
    const Step s = DecodeStep(p, end);
    p += s.len;
    const uint8_t b = s.cp == kIllFormed ? 0 : enc.Find(s.cp);
    *o++ = b ? b : '?';
  }
  out.resize(static_cast<size_t>(o - reinterpret_cast<unsigned char*>(out.data())));
}

// ---- case ----------------------------------------------------------------------------------------

// Every case pair lies below U+0180 (Latin-1 and Latin Extended-A), where both forms take two
// bytes in UTF-8, so mapping never changes the length of the text.
constexpr char32_t kCaseLimit = 0x180;

constexpr bool InCp1250(char32_t cp) {
  return cp < 0x80 || kCp1250Enc.Find(cp) != 0;
}

// Unicode's simple uppercase of the letters below U+0180 (0 when there is none).
constexpr char32_t UnicodeUpper(char32_t cp) {
  if (cp >= 'a' && cp <= 'z') return cp - 0x20;
  if (cp >= 0xE0 && cp <= 0xFE && cp != 0xF7) return cp - 0x20;
  if (cp == 0xFF) return 0x178;
  if (cp >= 0x100 && cp <= 0x137 && cp != 0x131) return (cp & 1) ? cp - 1 : 0;
  if (cp >= 0x139 && cp <= 0x148) return (cp & 1) ? 0 : cp - 1;
  if (cp >= 0x14A && cp <= 0x177) return (cp & 1) ? cp - 1 : 0;
  if (cp >= 0x179 && cp <= 0x17E) return (cp & 1) ? 0 : cp - 1;
  return 0;
}

struct CaseMaps {
  std::array<char16_t, kCaseLimit> upper{};
  std::array<char16_t, kCaseLimit> lower{};
};

// Pairs whose both forms are in code page 1250 (so ß and µ, whose capitals are not, stay).
constexpr CaseMaps MakeCaseMaps() {
  CaseMaps m;
  for (char32_t cp = 0; cp < kCaseLimit; ++cp) {
    m.upper[cp] = static_cast<char16_t>(cp);
    m.lower[cp] = static_cast<char16_t>(cp);
  }
  for (char32_t cp = 0; cp < kCaseLimit; ++cp) {
    const char32_t up = UnicodeUpper(cp);
    if (up == 0 || up >= kCaseLimit || !InCp1250(cp) || !InCp1250(up)) continue;
    m.upper[cp] = static_cast<char16_t>(up);
    m.lower[up] = static_cast<char16_t>(cp);
  }
  return m;
}

constexpr CaseMaps kCase = MakeCaseMaps();

constexpr char16_t ByteToCp1250Cp(uint8_t b) {
  return b < 0x80 ? b : kCp1250[b - 0x80];
}

struct ByteCase {
  std::array<uint8_t, 256> upper{};
  std::array<uint8_t, 256> lower{};
};

constexpr ByteCase MakeByteCase() {
  ByteCase c;
  for (size_t b = 0; b < 256; ++b) {
    const char16_t cp = ByteToCp1250Cp(static_cast<uint8_t>(b));
    c.upper[b] = c.lower[b] = static_cast<uint8_t>(b);
    if (cp >= kCaseLimit) continue;
    const char16_t up = kCase.upper[cp], lo = kCase.lower[cp];
    if (up != cp) c.upper[b] = up < 0x80 ? static_cast<uint8_t>(up) : kCp1250Enc.Find(up);
    if (lo != cp) c.lower[b] = lo < 0x80 ? static_cast<uint8_t>(lo) : kCp1250Enc.Find(lo);
  }
  return c;
}

constexpr ByteCase kByteCase = MakeByteCase();

std::string MapCase(std::string_view in, const std::array<char16_t, kCaseLimit>& map) {
  std::string out(in);
  auto* p = reinterpret_cast<unsigned char*>(out.data());
  const size_t n = out.size();
  for (size_t i = 0; i < n;) {
    const unsigned char b = p[i];
    if (b < 0x80) {
      p[i++] = static_cast<unsigned char>(map[b]);
    } else if (b >= 0xC2 && b <= 0xC5 && i + 1 < n && (p[i + 1] & 0xC0) == 0x80) {
      const char32_t cp = (char32_t(b & 0x1F) << 6) | (p[i + 1] & 0x3F);
      const char32_t m = map[cp];
      p[i] = static_cast<unsigned char>(0xC0 | (m >> 6));
      p[i + 1] = static_cast<unsigned char>(0x80 | (m & 0x3F));
      i += 2;
    } else {
      ++i;  // other characters (and stray bytes) pass unchanged
    }
  }
  return out;
}

// ---- code pages by number ----------------------------------------------------------------------

using ByteMap = std::array<uint8_t, 256>;

// Byte of page `to` for each byte of page `from`, 0 where `to` lacks the character. Bytes below
// 0x80 are ASCII in every page here.
template <size_t Pages>
constexpr ByteMap MakeByteMap(const Table& from, const Encoder<Pages>& to) {
  ByteMap m{};
  for (size_t b = 0; b < 0x80; ++b) m[b] = static_cast<uint8_t>(b);
  for (size_t i = 0; i < 128; ++i) m[0x80 + i] = to.Find(from[i]);
  return m;
}

struct Page {
  int number;
  const Table* chars;
  const Utf8Form* utf8;
  void (*encode)(std::string_view, std::string&);
  ByteMap toCp1250;
  ByteMap fromCp1250;
};

template <size_t Pages>
constexpr Page MakePage(int number, const Table& t, const Utf8Form& utf8, const Encoder<Pages>& enc,
                        void (*encode)(std::string_view, std::string&)) {
  return {number, &t, &utf8, encode, MakeByteMap(t, kCp1250Enc), MakeByteMap(kCp1250, enc)};
}

constexpr Page kPages[] = {
    MakePage(1250, kCp1250, kCp1250Utf8, kCp1250Enc,
             [](std::string_view in, std::string& out) { AppendEncoded(in, out, kCp1250Enc); }),
    MakePage(852, kCp852, kCp852Utf8, kCp852Enc,
             [](std::string_view in, std::string& out) { AppendEncoded(in, out, kCp852Enc); }),
    MakePage(437, kCp437, kCp437Utf8, kCp437Enc,
             [](std::string_view in, std::string& out) { AppendEncoded(in, out, kCp437Enc); }),
    MakePage(850, kCp850, kCp850Utf8, kCp850Enc,
             [](std::string_view in, std::string& out) { AppendEncoded(in, out, kCp850Enc); }),
    MakePage(1252, kCp1252, kCp1252Utf8, kCp1252Enc,
             [](std::string_view in, std::string& out) { AppendEncoded(in, out, kCp1252Enc); }),
};

// The page of that number; 1250 for any number not listed.
const Page& PageOf(int codePage) {
  for (const Page& p : kPages)
    if (p.number == codePage) return p;
  return kPages[0];
}

}  // namespace

std::string Utf8ToCp1250(std::string_view utf8) {
  std::string out;
  AppendEncoded(utf8, out, kCp1250Enc);
  return out;
}
std::string Cp1250ToUtf8(std::string_view cp1250) {
  std::string out;
  AppendDecoded(cp1250, out, kCp1250Utf8);
  return out;
}
std::string Utf8ToCp852(std::string_view utf8) {
  std::string out;
  AppendEncoded(utf8, out, kCp852Enc);
  return out;
}
std::string Cp852ToUtf8(std::string_view cp852) {
  std::string out;
  AppendDecoded(cp852, out, kCp852Utf8);
  return out;
}
void AppendUtf8ToCp1250(std::string_view utf8, std::string& out) { AppendEncoded(utf8, out, kCp1250Enc); }
void AppendCp1250ToUtf8(std::string_view cp1250, std::string& out) { AppendDecoded(cp1250, out, kCp1250Utf8); }
void AppendUtf8ToCp852(std::string_view utf8, std::string& out) { AppendEncoded(utf8, out, kCp852Enc); }
void AppendCp852ToUtf8(std::string_view cp852, std::string& out) { AppendDecoded(cp852, out, kCp852Utf8); }

bool IsKnownCodePage(int codePage) {
  for (const Page& p : kPages)
    if (p.number == codePage) return true;
  return false;
}

bool IsAscii(std::string_view s) {
  const auto* p = reinterpret_cast<const unsigned char*>(s.data());
  size_t i = 0;
  for (; i + 8 <= s.size(); i += 8)
    if (!AllAscii8(p + i)) return false;
  for (; i < s.size(); ++i)
    if (p[i] >= 0x80) return false;
  return true;
}

std::string CodePageToUtf8(int codePage, std::string_view bytes) {
  std::string out;
  AppendDecoded(bytes, out, *PageOf(codePage).utf8);
  return out;
}

std::string Utf8ToCodePage(int codePage, std::string_view utf8) {
  std::string out;
  PageOf(codePage).encode(utf8, out);
  return out;
}

const std::array<uint8_t, 256>& ToCp1250Bytes(int codePage) { return PageOf(codePage).toCp1250; }
const std::array<uint8_t, 256>& FromCp1250Bytes(int codePage) { return PageOf(codePage).fromCp1250; }

int TextCodePage(int codePage) { return PageOf(codePage).number; }

const std::array<uint8_t, 256>& RecodingBytes(int fromCodePage, int toCodePage) {
  constexpr size_t n = std::size(kPages);
  static const auto maps = [] {
    std::array<std::array<ByteMap, n>, n> m{};
    for (size_t f = 0; f < n; ++f)
      for (size_t t = 0; t < n; ++t) {
        for (size_t b = 0; b < 0x80; ++b) m[f][t][b] = static_cast<uint8_t>(b);
        for (size_t i = 0; i < 128; ++i)
          for (size_t j = 0; j < 128; ++j)
            if ((*kPages[t].chars)[j] == (*kPages[f].chars)[i]) {
              m[f][t][0x80 + i] = static_cast<uint8_t>(0x80 + j);
              break;
            }
      }
    return m;
  }();
  const auto index = [](int codePage) { return static_cast<size_t>(&PageOf(codePage) - kPages); };
  return maps[index(fromCodePage)][index(toCodePage)];
}

std::string PolishUpper(std::string_view utf8) { return MapCase(utf8, kCase.upper); }
std::string PolishLower(std::string_view utf8) { return MapCase(utf8, kCase.lower); }

char Cp1250Upper(char c) { return static_cast<char>(kByteCase.upper[static_cast<unsigned char>(c)]); }
char Cp1250Lower(char c) { return static_cast<char>(kByteCase.lower[static_cast<unsigned char>(c)]); }

bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
  // Case mapping keeps every character's byte length, so texts of different sizes differ.
  if (a.size() != b.size()) return false;
  const auto* p = reinterpret_cast<const unsigned char*>(a.data());
  const auto* q = reinterpret_cast<const unsigned char*>(b.data());
  const size_t n = a.size();
  for (size_t i = 0; i < n;) {
    const unsigned char x = p[i], y = q[i];
    if (x < 0x80 && y < 0x80) {
      if (kCase.lower[x] != kCase.lower[y]) return false;
      ++i;
      continue;
    }
    if (x < 0x80 || y < 0x80) return false;
    const bool twoX = x >= 0xC2 && x <= 0xC5 && i + 1 < n && (p[i + 1] & 0xC0) == 0x80;
    const bool twoY = y >= 0xC2 && y <= 0xC5 && i + 1 < n && (q[i + 1] & 0xC0) == 0x80;
    if (twoX && twoY) {
      const char32_t cx = (char32_t(x & 0x1F) << 6) | (p[i + 1] & 0x3F);
      const char32_t cy = (char32_t(y & 0x1F) << 6) | (q[i + 1] & 0x3F);
      if (kCase.lower[cx] != kCase.lower[cy]) return false;
      i += 2;
    } else {
      if (twoX != twoY || x != y) return false;
      ++i;
    }
  }
  return true;
}

size_t Utf8PrefixBytes(std::string_view utf8, size_t chars) {
  const auto* begin = reinterpret_cast<const unsigned char*>(utf8.data());
  const auto* p = begin;
  const auto* end = p + utf8.size();
  while (chars > 0 && p < end) {
    if (*p < 0x80) {
      ++p;
    } else {
      p += DecodeStep(p, end).len;
    }
    --chars;
  }
  return static_cast<size_t>(p - begin);
}

bool IsWellFormedUtf8(std::string_view bytes, bool cutAllowed) {
  const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
  const auto* end = p + bytes.size();
  while (p < end) {
    if (end - p >= 8 && AllAscii8(p)) {
      p += 8;
    } else if (*p < 0x80) {
      ++p;
    } else {
      const Step s = DecodeStep(p, end);
      if (s.cp == kIllFormed) {
        // Cut short: every byte up to the end fitted the sequence's start.
        return cutAllowed && p + s.len == end && *p >= 0xC2 && *p < 0xF5;
      }
      p += s.len;
    }
  }
  return true;
}

size_t Utf8Length(std::string_view utf8) {
  const auto* p = reinterpret_cast<const unsigned char*>(utf8.data());
  const auto* end = p + utf8.size();
  size_t count = 0;
  while (p < end) {
    if (end - p >= 8 && AllAscii8(p)) {
      p += 8;
      count += 8;
    } else if (*p < 0x80) {
      ++p;
      ++count;
    } else {
      p += DecodeStep(p, end).len;
      ++count;
    }
  }
  return count;
}

std::string Utf8Truncate(std::string_view utf8, size_t chars) {
  return std::string(utf8.substr(0, Utf8PrefixBytes(utf8, chars)));
}

}  // namespace text
