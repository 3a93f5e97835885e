/*
 * Converts between decoded values and the bytes of a field inside a record. EncodeField and
 * DecodeField pick the conversion by field type and leave the byte work to small helpers that
 * share no state. Both settle null before they look at the type, since all-zero bytes mean null
 * for every type.
 */
#include "platform/tables/FieldCodec.h"

#include <cstring>

#include "platform/text/CodePage.h"

namespace tables {

void ClearField(uint8_t* p, uint16_t size) { std::memset(p, 0, size); }

// Flipping the sign bit makes negatives sort below positives byte by byte: -1 is stored as 7F FF
// FF FF and 1 as 80 00 00 01. Zero becomes 80 00 00 00, which keeps it apart from null.
void EncodeLong(uint8_t* p, int32_t v) {
  uint32_t u = static_cast<uint32_t>(v) ^ 0x80000000u;
  p[0] = u >> 24;
  p[1] = u >> 16;
  p[2] = u >> 8;
  p[3] = u;
}

void EncodeShort(uint8_t* p, int16_t v) {
  uint16_t u = static_cast<uint16_t>(v) ^ 0x8000u;
  p[0] = u >> 8;
  p[1] = u & 0xFF;
}

void EncodeNumber(uint8_t* p, double v) {
  uint64_t u;
  std::memcpy(&u, &v, 8);
  // A negative double has all its bits inverted, so that a larger magnitude sorts lower; the
  // others only gain the top bit. 1.0 (3FF0...) is stored as BFF0..., -1.0 (BFF0...) as 400F FFFF
  // FFFF FFFF.
  if (u & 0x8000000000000000ull)
    u = ~u;
  else
    u |= 0x8000000000000000ull;
  StoreBigEndian64(p, u);
}

bool DecodeLogical(const uint8_t* p) { return (p[0] & 0x7F) != 0; }
// False is 0x80 because a zero byte would read as null.
void EncodeLogical(uint8_t* p, bool v) { p[0] = v ? 0x81 : 0x80; }

std::string_view DecodeAlphaRaw(const uint8_t* p, uint16_t size) {
  // A text that fills the field has no zero after it; its length is then the full width.
  const void* z = std::memchr(p, 0, size);
  size_t n = z ? static_cast<const uint8_t*>(z) - p : size;
  return {reinterpret_cast<const char*>(p), n};
}

void EncodeAlphaRaw(uint8_t* p, uint16_t size, std::string_view bytes) {
  size_t n = bytes.size() < size ? bytes.size() : size;
  std::memcpy(p, bytes.data(), n);
  std::memset(p + n, 0, size - n);
}

Value DecodeField(const FieldDef& f, const uint8_t* p, uint16_t codePage) {
  if (IsNullField(p, f.size)) return std::monostate{};
  switch (f.type) {
    case FieldType::Alpha: return text::CodePageToUtf8(codePage, DecodeAlphaRaw(p, f.size));
    case FieldType::Short: return int64_t(DecodeShort(p));
    case FieldType::Long:
    case FieldType::AutoInc:
    case FieldType::Date:
    case FieldType::Time: return int64_t(DecodeLong(p));
    case FieldType::Number:
    case FieldType::Currency:
    case FieldType::Timestamp: return DecodeNumber(p);
    case FieldType::Logical: return DecodeLogical(p);
    default: return std::vector<uint8_t>(p, p + f.size);
  }
}

void EncodeField(const FieldDef& f, uint8_t* p, const Value& v, uint16_t codePage) {
  if (std::holds_alternative<std::monostate>(v)) {
    ClearField(p, f.size);
    return;
  }
  // A value whose held type does not suit the field leaves the bytes as they were.
  switch (f.type) {
    case FieldType::Alpha:
      if (auto s = std::get_if<std::string>(&v)) EncodeAlphaRaw(p, f.size, text::Utf8ToCodePage(codePage, *s));
      break;
    case FieldType::Short:
      if (auto i = std::get_if<int64_t>(&v)) EncodeShort(p, static_cast<int16_t>(*i));
      break;
    case FieldType::Long:
    case FieldType::AutoInc:
    case FieldType::Date:
    case FieldType::Time:
      if (auto i = std::get_if<int64_t>(&v)) EncodeLong(p, static_cast<int32_t>(*i));
      break;
    case FieldType::Number:
    case FieldType::Currency:
    case FieldType::Timestamp:
      if (auto d = std::get_if<double>(&v)) EncodeNumber(p, *d);
      else if (auto i = std::get_if<int64_t>(&v)) EncodeNumber(p, static_cast<double>(*i));
      break;
    case FieldType::Logical:
      if (auto b = std::get_if<bool>(&v)) EncodeLogical(p, *b);
      break;
    default:
      if (auto b = std::get_if<std::vector<uint8_t>>(&v)) {
        size_t n = b->size() < f.size ? b->size() : f.size;
        std::memcpy(p, b->data(), n);
        std::memset(p + n, 0, f.size - n);
      }
      break;
  }
}

}  // namespace tables
