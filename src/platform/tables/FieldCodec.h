#pragma once
// Field values inside a record, in the byte encoding that Paradox uses on disk and that the
// table engine keeps in memory. Integers and numbers are big-endian with the sign bit flipped,
// so that a byte-wise comparison of two records' key bytes gives the key order. A field of all
// zero bytes is null. Alpha fields hold bytes of the table's code page (1250 in every table the
// program writes; a table read from another program's file keeps that file's page), padded with
// zeros.
#include <bit>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "platform/tables/Schema.h"

namespace tables {

// A decoded value. Alpha: UTF-8 text. Short/Long/AutoInc/Date/Time: integer. Number/Currency/
// Timestamp: double. Logical: bool. Bytes/BCD: raw bytes.
using Value = std::variant<std::monostate, int64_t, double, std::string, bool, std::vector<uint8_t>>;

// The readers below are inline: every field read of a computation passes through them.
inline bool IsNullField(const uint8_t* p, uint16_t size) {
  // Eight bytes at a time: every read of a null field looks at all of its bytes.
  uint16_t i = 0;
  for (; i + 8 <= size; i += 8) {
    uint64_t word;
    std::memcpy(&word, p + i, 8);
    if (word) return false;
  }
  for (; i < size; ++i)
    if (p[i]) return false;
  return true;
}
void ClearField(uint8_t* p, uint16_t size);

// Long, AutoInc, Date, Time
inline int32_t DecodeLong(const uint8_t* p) {
  const uint32_t u = (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | p[3];
  return static_cast<int32_t>(u ^ 0x80000000u);
}
void EncodeLong(uint8_t* p, int32_t v);
// A four-byte whole number in one load: 0 when null (all its bytes zero), else its value.
inline int32_t StoredLong(const uint8_t* p) {
  uint32_t u;
  std::memcpy(&u, p, 4);
  return u ? DecodeLong(p) : 0;
}
inline int16_t DecodeShort(const uint8_t* p) {
  const uint16_t u = static_cast<uint16_t>((p[0] << 8) | p[1]);
  return static_cast<int16_t>(u ^ 0x8000u);
}
void EncodeShort(uint8_t* p, int16_t v);
// Eight big-endian bytes as one load, not a loop over bytes.
inline uint64_t LoadBigEndian64(const uint8_t* p) {
  uint64_t u;
  std::memcpy(&u, p, 8);
  if constexpr (std::endian::native == std::endian::little) u = __builtin_bswap64(u);
  return u;
}
inline void StoreBigEndian64(uint8_t* p, uint64_t u) {
  if constexpr (std::endian::native == std::endian::little) u = __builtin_bswap64(u);
  std::memcpy(p, &u, 8);
}
// Number, Currency, Timestamp: from the eight bytes as LoadBigEndian64 reads them (zero: null).
inline double NumberFromStored(uint64_t u) {
  if (u & 0x8000000000000000ull)
    u &= ~0x8000000000000000ull;  // stored positive
  else
    u = ~u;  // stored negative
  double d;
  std::memcpy(&d, &u, 8);
  return d;
}
inline double DecodeNumber(const uint8_t* p) { return NumberFromStored(LoadBigEndian64(p)); }
void EncodeNumber(uint8_t* p, double v);
bool DecodeLogical(const uint8_t* p);
void EncodeLogical(uint8_t* p, bool v);
// Alpha as stored (code page bytes up to the first zero).
std::string_view DecodeAlphaRaw(const uint8_t* p, uint16_t size);

// Alpha as stored and whether its bytes are all ASCII (the same text in every code page), found in
// one pass of eight bytes at a time: most stored texts are short ASCII names and numbers.
struct AlphaBytes {
  std::string_view Bytes;
  bool Ascii = true;
};
inline AlphaBytes ScanAlpha(const uint8_t* p, uint16_t size) {
  constexpr uint64_t kOnes = 0x0101010101010101ull, kHigh = 0x8080808080808080ull;
  bool ascii = true;
  size_t i = 0;
  if constexpr (std::endian::native == std::endian::little) {
    for (; i + 8 <= size; i += 8) {
      uint64_t w;
      std::memcpy(&w, p + i, 8);
      // The lowest flagged byte is the first zero byte (flags above it may be false).
      const uint64_t zero = (w - kOnes) & ~w & kHigh;
      if (zero) {
        const int at = std::countr_zero(zero) / 8;
        const uint64_t before = at ? w & (~0ull >> (64 - 8 * at)) : 0;
        return {{reinterpret_cast<const char*>(p), i + size_t(at)}, ascii && (before & kHigh) == 0};
      }
      if (w & kHigh) ascii = false;
    }
  }
  for (; i < size && p[i]; ++i)
    if (p[i] >= 0x80) ascii = false;
  return {{reinterpret_cast<const char*>(p), i}, ascii};
}

// Stores code page bytes, cut to the field width.
void EncodeAlphaRaw(uint8_t* p, uint16_t size, std::string_view bytes);

// Whole-value conversion, alpha converted between UTF-8 and the record's code page.
Value DecodeField(const FieldDef& f, const uint8_t* p, uint16_t codePage = 1250);
void EncodeField(const FieldDef& f, uint8_t* p, const Value& v, uint16_t codePage = 1250);

}  // namespace tables
