/*
 * Rebuilds UTF-8 text for a drawing file or the preview by decoding one code point at a time,
 * deciding what to do with it and encoding it again. The prepare functions turn the program's
 * signs and underline mark into a format's own codes; the escape functions then replace what would
 * end a line, argument or command. The conversion to code page 852 has to come last, because its
 * result is single bytes that the decoder here would misread. All functions are stateless and
 * share one table of Polish letters.
 */
#include "cad/CadText.h"

#include <array>

#include "platform/text/CodePage.h"

namespace cad {
namespace {

// The 18 Polish letters: code page 1250 byte, plain letter, code page 852 byte, code point.
struct PolishLetter {
  uint8_t cp1250;
  char plain;
  uint8_t cp852;
  char32_t cp;
};
// Searched from the front by cp1250 or by cp, so the order of rows means nothing, but each key may
// stand in only one row.
constexpr std::array<PolishLetter, 18> kPolish{{
    {140, 'S', 151, U'Ś'}, {143, 'Z', 141, U'Ź'}, {156, 's', 152, U'ś'}, {159, 'z', 171, U'ź'},
    {163, 'L', 157, U'Ł'}, {165, 'A', 164, U'Ą'}, {175, 'Z', 189, U'Ż'}, {179, 'l', 136, U'ł'},
    {185, 'a', 165, U'ą'}, {191, 'z', 190, U'ż'}, {198, 'C', 143, U'Ć'}, {202, 'E', 168, U'Ę'},
    {209, 'N', 227, U'Ń'}, {211, 'O', 224, U'Ó'}, {230, 'c', 134, U'ć'}, {234, 'e', 169, U'ę'},
    {241, 'n', 228, U'ń'}, {243, 'o', 162, U'ó'},
}};

// Next code point of UTF-8 text; an ill-formed byte comes back as U+FFFD and is consumed alone.
char32_t NextChar(std::string_view s, size_t& i) {
  // Needs i < s.size(); the loops that call this check it before each step.
  const auto b0 = static_cast<uint8_t>(s[i]);
  if (b0 < 0x80) {
    ++i;
    return b0;
  }
  // A continuation byte (0x80 to 0xBF) in lead position gets length 0 and is reported as
  // ill-formed.
  int len = b0 >= 0xF0 ? 4 : b0 >= 0xE0 ? 3 : b0 >= 0xC0 ? 2 : 0;
  // A sequence cut off by the end of the text must not be read past it. One byte is still
  // consumed, so the calling loop moves on.
  if (len == 0 || i + len > s.size()) {
    ++i;
    return 0xFFFD;
  }
  // The mask keeps the lead byte's payload: 0x1F, 0x0F or 0x07 for 2, 3 or 4 bytes. For "ł", bytes
  // C5 82, this gives 5, and the loop makes (5 << 6) | 2 = 0x142.
  char32_t c = b0 & (0x3F >> (len - 1));
  for (int k = 1; k < len; ++k) {
    const auto b = static_cast<uint8_t>(s[i + k]);
    if ((b & 0xC0) != 0x80) {
      // Only the lead byte is given up: the byte that broke the sequence may itself start a valid
      // character and is read again.
      ++i;
      return 0xFFFD;
    }
    c = (c << 6) | (b & 0x3F);
  }
  i += len;
  return c;
}

// The reverse of NextChar. Its U+FFFD is written as an ordinary three-byte character, so a broken
// input byte is not passed on raw.
void AppendChar(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

// Returns 0 when c is not in the table, which callers use as "keep the character"; no row has 0 as
// its plain letter.
char PlainLetter(char32_t c) {
  for (const auto& l : kPolish) {
    if (l.cp == c) return l.plain;
  }
  return 0;
}

std::string Truncated(std::string s) {
  if (text::Utf8Length(s) > kMaxCadTextChars) return text::Utf8Truncate(s, kMaxCadTextChars);
  return s;
}

// U+2028 and U+2029 are the Unicode line and paragraph separators, so they are treated like the
// control codes.
bool IsControl(char32_t c) {
  return c < 0x20 || c == 0x7F || (c >= 0x80 && c < 0xA0) || c == 0x2028 || c == 0x2029;
}

// An answer that begins with "(" is evaluated as AutoLISP by the AutoCAD family (at text prompts
// too when TEXTEVAL is 1); with brackets it stays plain data.
std::string DefuseLisp(std::string s) {
  // Leading blanks do not hide the bracket: " (200)" becomes " [200]", while "DN (200)" stays as
  // it is because it begins with a letter.
  const size_t first = s.find_first_not_of(' ');
  if (first == std::string::npos || s[first] != '(') return s;
  for (char& ch : s) {
    if (ch == '(') ch = '[';
    if (ch == ')') ch = ']';
  }
  return s;
}

}  // namespace

uint8_t PolishLetterToAscii(uint8_t c) {
  for (const auto& l : kPolish) {
    if (l.cp1250 == c) return static_cast<uint8_t>(l.plain);
  }
  return c;
}

uint8_t Cp1250ToCp852(uint8_t c) {
  for (const auto& l : kPolish) {
    if (l.cp1250 == c) return l.cp852;
  }
  return c;
}

std::string ConvertToCp852(std::string_view utf8) {
  std::string bytes = text::Utf8ToCp1250(utf8);
  // Works on the 1250 bytes, one for one, so the length of the result is still the number of
  // converted characters.
  for (char& b : bytes) b = static_cast<char>(Cp1250ToCp852(static_cast<uint8_t>(b)));
  return bytes;
}

namespace {
// The same character as kUnderlineMark, as a code point to compare with NextChar's result; the two
// must be changed together.
constexpr char32_t kUnderline = U'\uE000';
}  // namespace

std::string PrepareCadText(std::string_view text, bool noPolish, TOutputFormat format, TOutputVariant variant) {
  const bool mstA = format == TOutputFormat::Mst && variant == TOutputVariant::A;
  // The outputs that get the %% codes; elsewhere the signs are dropped, or handled by the MST A
  // branch.
  const bool signCodes = IsScr(format) || (format == TOutputFormat::Dxf && variant == TOutputVariant::A);
  std::string out;
  out.reserve(text.size() + 8);
  for (size_t i = 0; i < text.size();) {
    const char32_t c = NextChar(text, i);
    if (c == kUnderline) {
      if (signCodes) out += "%%U";
      // The mark is consumed in every format, so the private-use character never reaches a file.
      continue;
    }
    // For MST A only "¤" is special; "°", ";" and line breaks fall through and are copied.
    if (mstA) {
      if (c == U'¤') {
        out += "Dw=";
        continue;
      }
    } else {
      if (c == U';') {
        out += ' ';
        continue;
      }
      // Each character counts by itself, so a CR LF pair gives "||".
      if (c == U'\n' || c == U'\r') {
        out += '|';
        continue;
      }
      if (c == U'¤' || c == U'°') {
        if (signCodes) out += c == U'¤' ? "%%C" : "%%D";
        continue;
      }
    }
    if (noPolish) {
      if (const char p = PlainLetter(c)) {
        out += p;
        continue;
      }
    }
    AppendChar(out, c);
  }
  return out;
}

std::string PreparePreviewText(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size();) {
    // NextChar moves i past the "%", so its position is kept for looking at the two bytes after
    // it.
    const size_t at = i;
    const char32_t c = NextChar(text, i);
    if (c == kUnderline) {
      out += '&';
      continue;
    }
    if (c != U'%') {
      AppendChar(out, c);
      continue;
    }
    // "%%" and its code letter become one sign; a "%" that starts no code is not shown.
    if (at + 2 < text.size() && text[at + 1] == '%') {
      // Clearing bit 0x20 makes a small letter a capital, so "%%c" and "%%C" are the same code.
      const char k = static_cast<char>(text[at + 2] & ~0x20);
      if (k == 'C' || k == 'D' || k == 'U') {
        out += k == 'C' ? "¤" : k == 'D' ? "°" : "&";
        // Without a match i stays just behind the first "%", so in "%%%C" the second one still
        // starts a code and the result is "¤".
        i = at + 3;
      }
    }
  }
  return out;
}

std::string EscapeCadText(std::string_view text, TOutputFormat format) {
  const bool semicolonEnds = IsScr(format) || format == TOutputFormat::Mst;
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size();) {
    const char32_t c = NextChar(text, i);
    if (c == U'\n' || c == U'\r') {
      out += '|';
    } else if (IsControl(c)) {
      out += ' ';
    } else if (c == U';' && semicolonEnds) {
      out += ' ';
    } else {
      AppendChar(out, c);
    }
  }
  // Must follow the loop: a tab before "(" has become a blank by now, and DefuseLisp looks past
  // blanks.
  if (IsScr(format)) out = DefuseLisp(std::move(out));
  return Truncated(std::move(out));
}

std::string EscapeCadName(std::string_view name, TOutputFormat format) {
  const bool dxf = format == TOutputFormat::Dxf;
  std::string out;
  out.reserve(name.size());
  for (size_t i = 0; i < name.size();) {
    const char32_t c = NextChar(name, i);
    bool bad = IsControl(c) || c == 0xFFFD;
    if (dxf) {
      // Blanks and commas are kept in DXF names, while the other formats below lose them.
      bad = bad || std::u32string_view(U"<>/\\\":;?*|=`").find(c) != std::u32string_view::npos;
    } else {
      bad = bad || std::u32string_view(U" ;,\"").find(c) != std::u32string_view::npos;
    }
    if (bad) {
      out += '_';
    } else {
      AppendChar(out, c);
    }
  }
  if (IsScr(format)) out = DefuseLisp(std::move(out));
  return Truncated(std::move(out));
}

std::string EscapeCadPath(std::string_view path, TOutputFormat format, bool quoted) {
  // Characters that would end the argument or the line, by where the path stands.
  std::u32string_view ends = U"\"";
  if (IsScr(format)) ends = quoted ? U"\";" : U"\"; ;,";
  if (format == TOutputFormat::Cdl) ends = U"\",";
  if (format == TOutputFormat::Mst) ends = U"\"; ;,";
  std::string out;
  out.reserve(path.size());
  for (size_t i = 0; i < path.size();) {
    const char32_t c = NextChar(path, i);
    if (IsControl(c) || c == 0xFFFD || ends.find(c) != std::u32string_view::npos) {
      out += '_';
    } else {
      AppendChar(out, c);
    }
  }
  // Unlike texts and names, a path is not cut to kMaxCadTextChars, since a shortened path would
  // point to a different file.
  return out;
}

bool IsBareBlockName(std::string_view name) {
  if (name.empty() || name == "." || name == "..") return false;
  for (size_t i = 0; i < name.size();) {
    const char32_t c = NextChar(name, i);
    // The colon is refused as well, which keeps out drive prefixes such as "C:".
    if (c == U'/' || c == U'\\' || c == U':' || c < 0x20 || c == 0x7F || c == 0xFFFD) return false;
  }
  // Two dots are refused anywhere, so "a..b" fails too, though "a.b" passes.
  return name.find("..") == std::string_view::npos;
}

}  // namespace cad
