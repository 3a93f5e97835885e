#pragma once
// UTF-8 inside the program; code page 1250 in tables, DXF/SCR/MST files, exports and logs;
// code page 852 in CDL files.
#include <cstddef>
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

// Polish-aware case mapping of UTF-8 text (ą↔Ą, ć↔Ć, ę↔Ę, ł↔Ł, ń↔Ń, ó↔Ó, ś↔Ś, ź↔Ź, ż↔Ż and
// every other letter that code page 1250 holds); other characters unchanged.
std::string PolishUpper(std::string_view utf8);
std::string PolishLower(std::string_view utf8);
// The same on single code page 1250 bytes.
char Cp1250Upper(char c);
char Cp1250Lower(char c);
// Case-insensitive equality of two UTF-8 texts under the mapping above.
bool EqualsIgnoreCase(std::string_view a, std::string_view b);

// Length in characters (code points) of UTF-8 text. An ill-formed subsequence counts as one
// character, so the length equals the byte count of the text converted to a single-byte code page.
size_t Utf8Length(std::string_view utf8);
// The first `chars` characters of UTF-8 text; never splits a character.
std::string Utf8Truncate(std::string_view utf8, size_t chars);
// Byte length of the first `chars` characters (what Utf8Truncate keeps).
size_t Utf8PrefixBytes(std::string_view utf8, size_t chars);

}  // namespace text
