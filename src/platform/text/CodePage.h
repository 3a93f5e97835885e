#pragma once
// UTF-8 inside the program; code page 1250 in tables, DXF/SCR/MST files, exports and logs;
// code page 852 in CDL files. Tables written by other programs may name 437, 850, 852 or 1252.
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace text {

// Characters that the code page cannot hold become '?'. Invalid UTF-8 bytes become '?' (one '?'
// for each maximal ill-formed subsequence, as iconv and browsers count them).
std::string Utf8ToCp1250(std::string_view utf8);
std::string Cp1250ToUtf8(std::string_view cp1250);
std::string Utf8ToCp852(std::string_view utf8);
std::string Cp852ToUtf8(std::string_view cp852);
// The same, appending to `out`, for callers that reuse one buffer.
void AppendUtf8ToCp1250(std::string_view utf8, std::string& out);
void AppendCp1250ToUtf8(std::string_view cp1250, std::string& out);
void AppendUtf8ToCp852(std::string_view utf8, std::string& out);
void AppendCp852ToUtf8(std::string_view cp852, std::string& out);

// Code pages by number, as table headers name them: 437, 850, 852, 1250 and 1252 are known; any
// other number (0, "none stated", included) is taken for 1250, the program's own. Undefined bytes
// of 1250 and 1252 are the C1 controls of the same value, so every byte decodes.
bool IsKnownCodePage(int codePage);
// The page that text said to be in `codePage` is read in: that page when known, else 1250.
int TextCodePage(int codePage);
std::string CodePageToUtf8(int codePage, std::string_view bytes);
// No byte of 0x80 or above: the same text in every page and in UTF-8.
bool IsAscii(std::string_view s);
std::string Utf8ToCodePage(int codePage, std::string_view utf8);
// Recoding of single bytes between a page and 1250, for text kept as bytes: the byte of the same
// character in the other page, or 0 where that page lacks it (only byte 0 itself maps to 0 too).
const std::array<uint8_t, 256>& ToCp1250Bytes(int codePage);
const std::array<uint8_t, 256>& FromCp1250Bytes(int codePage);
// The same between any two pages (by TextCodePage).
const std::array<uint8_t, 256>& RecodingBytes(int fromCodePage, int toCodePage);

// Polish-aware case mapping of UTF-8 text (ą↔Ą, ć↔Ć, ę↔Ę, ł↔Ł, ń↔Ń, ó↔Ó, ś↔Ś, ź↔Ź, ż↔Ż and
// every other letter that code page 1250 holds); other characters unchanged.
std::string PolishUpper(std::string_view utf8);
std::string PolishLower(std::string_view utf8);
// The same on single code page 1250 bytes.
char Cp1250Upper(char c);
char Cp1250Lower(char c);
// Case-insensitive equality of two UTF-8 texts under the mapping above.
bool EqualsIgnoreCase(std::string_view a, std::string_view b);

// True when the bytes are well-formed UTF-8; a sequence cut short by the end of the text counts as
// well-formed when `cutAllowed` (a prefix read from a longer file).
bool IsWellFormedUtf8(std::string_view bytes, bool cutAllowed = false);

// Length in characters (code points) of UTF-8 text. An ill-formed subsequence counts as one
// character, so the length equals the byte count of the text converted to a single-byte code page.
size_t Utf8Length(std::string_view utf8);
// The first `chars` characters of UTF-8 text; never splits a character.
std::string Utf8Truncate(std::string_view utf8, size_t chars);
// Byte length of the first `chars` characters (what Utf8Truncate keeps).
size_t Utf8PrefixBytes(std::string_view utf8, size_t chars);

}  // namespace text
