#pragma once
// Texts on their way into a CAD file or onto the preview. Texts are UTF-8 inside the program; the
// diameter sign is "¤" and the degree sign "°". Files get the format's codes for the two signs,
// optionally plain letters for Polish ones, and CDL its code page 852. Every text and name that
// reaches a file also passes the escaping below, so that nothing from project data can end a
// command or start another in a CAD script.
#include <cstdint>
#include <string>
#include <string_view>

#include "cad/OutputFormat.h"

namespace cad {

// The underline mark of program texts (a private-use character, never typed): each format gets
// its own form of it, as the diameter sign "¤" does.
inline constexpr std::string_view kUnderlineMark = "\uE000";

// Texts are held to this many characters in files (the CAD programs' limit for one text line).
inline constexpr size_t kMaxCadTextChars = 255;

// The plain letter of one of the 18 Polish letters (code page 1250 byte); any other byte unchanged.
uint8_t PolishLetterToAscii(uint8_t c);
// The code page 852 byte of one of the 18 Polish letters (code page 1250 byte); others unchanged.
uint8_t Cp1250ToCp852(uint8_t c);
// UTF-8 text as the bytes of a CDL file: code page 1250 with the 18 Polish letters moved to their
// code page 852 codes; no other character is translated.
std::string ConvertToCp852(std::string_view utf8);

// The file conversion for a format and variant (UTF-8 in, UTF-8 out): ";" becomes a blank and
// line breaks "|" (MST A keeps both, as that format always did; the escaping below still removes
// them), "¤" and "°" become %%C and %%D (SCR, DXF 2000), "Dw=" and "°" (MST A), or are left out
// (MST B, DXF R12, CDL); the underline mark becomes %%U (SCR, DXF 2000) or is left out (MST, DXF
// R12, CDL, which have no underline code); with noPolish Polish letters become plain ones.
std::string PrepareCadText(std::string_view text, bool noPolish, TOutputFormat format, TOutputVariant variant);
// The preview conversion: %%C, %%D and %%U (either case) become "¤", "°" and "&"; a "%" that
// starts no code is dropped; the underline mark shows as %%U does.
std::string PreparePreviewText(std::string_view text);

// A free text for a file line of the format: line breaks become "|" and other control characters
// blanks in every format; ";" becomes a blank in SCR and MST, where it ends a prompt or a key-in;
// in SCR a text that begins with "(" (the CAD program may read it as an AutoLISP expression) has
// its parentheses written as brackets; cut to kMaxCadTextChars characters.
std::string EscapeCadText(std::string_view text, TOutputFormat format);
// A name (layer, style, font, pattern, block) for a file line: in SCR, MST and CDL blanks, ";",
// ",", quotes, line breaks and control characters become "_", so the name stays one argument, and
// in SCR a name that begins with "(" (an AutoLISP expression at any prompt) has its parentheses
// written as brackets; in DXF the characters a symbol-table name may not hold (<>/\":;?*|=` and control characters) do.
std::string EscapeCadName(std::string_view name, TOutputFormat format);
// A file path (a block file) for a file line: line breaks, control characters and quotes become
// "_" in every format. A path in double quotes (SCR-1, SCR-3) keeps its blanks but loses ";"; an
// unquoted SCR path loses blanks, ";" and "," as a name does, so it stays one argument; CDL loses
// "," (its field separator).
std::string EscapeCadPath(std::string_view path, TOutputFormat format, bool quoted);

// Whether a block or title-block name is a bare file name (no folder part, no "..", no control
// characters, not empty): only such names are looked up in the blocks folder.
bool IsBareBlockName(std::string_view name);

}  // namespace cad
