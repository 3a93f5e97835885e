#pragma once
// Field values inside a record, in the byte encoding that Paradox uses on disk and that the
// table engine keeps in memory. Integers and numbers are big-endian with the sign bit flipped,
// so that a byte-wise comparison of two records' key bytes gives the key order. A field of all
// zero bytes is null. Alpha fields hold bytes of the table's code page (1250 in every table the
// program writes; a table read from another program's file keeps that file's page), padded with
// zeros.
#include <cstdint>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "platform/tables/Schema.h"

namespace tables {

// A decoded value. Alpha: UTF-8 text. Short/Long/AutoInc/Date/Time: integer. Number/Currency/
// Timestamp: double. Logical: bool. Bytes/BCD: raw bytes.
using Value = std::variant<std::monostate, int64_t, double, std::string, bool, std::vector<uint8_t>>;

bool IsNullField(const uint8_t* p, uint16_t size);
void ClearField(uint8_t* p, uint16_t size);

int32_t DecodeLong(const uint8_t* p);  // Long, AutoInc, Date, Time
void EncodeLong(uint8_t* p, int32_t v);
int16_t DecodeShort(const uint8_t* p);
void EncodeShort(uint8_t* p, int16_t v);
double DecodeNumber(const uint8_t* p);  // Number, Currency, Timestamp
void EncodeNumber(uint8_t* p, double v);
bool DecodeLogical(const uint8_t* p);
void EncodeLogical(uint8_t* p, bool v);
// Alpha as stored (code page bytes up to the first zero).
std::string_view DecodeAlphaRaw(const uint8_t* p, uint16_t size);
// Stores code page bytes, cut to the field width.
void EncodeAlphaRaw(uint8_t* p, uint16_t size, std::string_view bytes);

// Whole-value conversion, alpha converted between UTF-8 and the record's code page.
Value DecodeField(const FieldDef& f, const uint8_t* p, uint16_t codePage = 1250);
void EncodeField(const FieldDef& f, uint8_t* p, const Value& v, uint16_t codePage = 1250);

}  // namespace tables
