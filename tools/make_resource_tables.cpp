// Turns fixed tables kept as text under resources/ into C++ initialisers that the core compiles
// in, so that the program reads no file for them at run time and a reviewer reads the tables as
// data. The formats are described in resources/README.md.
// Usage: make_resource_tables dxf <resources/dxf folder> <output .inc>
//        make_resource_tables import30 <resources/import30/options.txt> <output .inc>
// A mistake stops the build with "file:line: error: reason"; nothing is written then.
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "platform/text/CodePage.h"

namespace fs = std::filesystem;

namespace {

struct Failure {
  std::string file;
  int line = 0;
  std::string reason;
};

// Never returns, so a caller may use what it has checked right after the call, and a function such
// as InR12 may end in a failure without a return value.
[[noreturn]] void Fail(const std::string& file, int line, std::string reason) {
  throw Failure{file, line, std::move(reason)};
}

// ---- reading -------------------------------------------------------------------------------------

struct Token {
  std::string text;
  // The quotes are stripped from the text, so this flag is the one trace of them. Name, Integer
  // and Decimal refuse a quoted token, while a line type's description must be one.
  bool quoted = false;
};

// One line that holds at least one token. Read stores no entry for a blank or comment line, so
// tokens[0] exists in each entry; a higher index needs a check of the count first.
struct Entry {
  int line = 0;
  std::vector<Token> tokens;
};

// The entries under one "[...]" line; the first section of a file holds the entries before any
// such line and has no words.
struct Section {
  // Stays 0 for the section Read starts with, since real lines count from 1. InR12 tells that
  // section from a written one by this.
  int line = 0;
  std::vector<std::string> words;
  std::vector<Entry> entries;
};

struct Resource {
  std::string path;
  std::vector<Section> sections;

  // Adds the path to the message. The "::" is needed: inside the struct the plain name would find
  // this member, not the free function.
  [[noreturn]] void Fail(int line, std::string reason) const { ::Fail(path, line, std::move(reason)); }
};

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// The code points of UTF-8 text; false when the text is no well-formed UTF-8.
bool CodePoints(std::string_view s, std::vector<uint32_t>& out) {
  // After a false return the vector holds just the code points read before the bad place.
  out.clear();
  for (size_t i = 0; i < s.size();) {
    const auto b = static_cast<unsigned char>(s[i]);
    // The lead byte's high bits give the length of the sequence: 0xC5 >> 5 is 6, so two bytes. A
    // continuation byte (0x80..0xBF) or 0xF8 and above in this place gives 0 and is refused.
    const size_t n = b < 0x80 ? 1 : (b >> 5) == 6 ? 2 : (b >> 4) == 14 ? 3 : (b >> 3) == 30 ? 4 : 0;
    // The length is checked against the end of the text before the loop below reads the
    // continuation bytes.
    if (n == 0 || i + n > s.size()) return false;
    // Drops the length marker from the lead byte; each continuation byte then adds six bits. For
    // C5 82 this gives 5, then (5 << 6) | 2 = 0x142.
    uint32_t cp = n == 1 ? b : n == 2 ? (b & 0x1F) : n == 3 ? (b & 0x0F) : (b & 0x07);
    for (size_t k = 1; k < n; ++k) {
      const auto c = static_cast<unsigned char>(s[i + k]);
      if ((c & 0xC0) != 0x80) return false;
      cp = (cp << 6) | (c & 0x3F);
    }
    // The smallest code point that needs each length, indexed by that length. It refuses overlong
    // forms: C0 80 decodes to 0, which is below 0x80. Surrogates and values past U+10FFFF are no
    // characters either.
    const uint32_t least[] = {0, 0, 0x80, 0x800, 0x10000};
    if (cp < least[n] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
    out.push_back(cp);
    i += n;
  }
  return true;
}

// Blank-separated tokens up to a "#" that starts a token (the rest of the line is a comment). A
// token in double quotes is taken as it stands between them, blanks included; it holds no quote.
std::vector<Token> Tokens(const Resource& r, int lineNo, std::string_view line) {
  std::vector<Token> out;
  size_t i = 0;
  while (true) {
    while (i < line.size() && IsBlank(line[i])) ++i;
    // The "#" is looked at just where a token would start, so a#b stays one token and a "#" inside
    // quotes is kept.
    if (i == line.size() || line[i] == '#') break;
    Token t;
    if (line[i] == '"') {
      // The next double quote ends the text, as there is no escape for one. An empty pair of
      // quotes gives an empty token that still counts.
      const size_t close = line.find('"', i + 1);
      if (close == std::string_view::npos) r.Fail(lineNo, "a text in double quotes has no closing quote");
      t.text = std::string(line.substr(i + 1, close - i - 1));
      t.quoted = true;
      i = close + 1;
      // Without this check "a"b would silently become two tokens and shift the values after it. A
      // comment must stand off by a blank as well.
      if (i < line.size() && !IsBlank(line[i]))
        r.Fail(lineNo, "a blank must follow the closing quote of \"" + t.text + "\"");
    } else {
      const size_t start = i;
      while (i < line.size() && !IsBlank(line[i])) ++i;
      t.text = std::string(line.substr(start, i - start));
      // Catches a quote opened in mid-token, as in ab"c d", which would otherwise be split at the
      // blank.
      if (t.text.find('"') != std::string::npos)
        r.Fail(lineNo, "a double quote inside " + t.text + ": quote a whole value");
    }
    out.push_back(std::move(t));
  }
  return out;
}

Resource Read(const fs::path& path) {
  // Starts with the unnamed first section, so that sections.back() and sections.front() are valid
  // for an empty file too.
  Resource r{path.string(), {Section{}}};
  std::ifstream in(path, std::ios::binary);
  if (!in) Fail(r.path, 0, "cannot read the file");
  std::string line;
  for (int lineNo = 1; std::getline(in, line); ++lineNo) {
    // The file is read in binary mode, so the carriage return of a CRLF line end is still there
    // and would otherwise stick to the last token.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    std::vector<uint32_t> codePoints;
    // The whole line is checked, its comment included. CheckCp1250Text relies on this and does not
    // look at the decoder's result again.
    if (!CodePoints(line, codePoints)) r.Fail(lineNo, "the line is not UTF-8 text");
    const size_t first = line.find_first_not_of(" \t");
    // Any line whose first character after blanks is "[" is a section line, so an entry cannot
    // begin with an unquoted "[".
    if (first != std::string::npos && line[first] == '[') {
      const size_t close = line.find(']', first);
      if (close == std::string::npos) r.Fail(lineNo, "a section line has no closing ]");
      // A view into the line buffer, good only until the next getline overwrites it.
      const std::string_view rest = std::string_view(line).substr(close + 1);
      const size_t after = rest.find_first_not_of(" \t");
      if (after != std::string_view::npos && rest[after] != '#') r.Fail(lineNo, "text after a section line's ]");
      Section s;
      s.line = lineNo;
      std::istringstream words(line.substr(first + 1, close - first - 1));
      // Words are split at white space and quotes mean nothing here, so a word in a section line
      // cannot hold a blank.
      for (std::string w; words >> w;) s.words.push_back(w);
      if (s.words.empty()) r.Fail(lineNo, "an empty section line");
      r.sections.push_back(std::move(s));
      continue;
    }
    std::vector<Token> tokens = Tokens(r, lineNo, line);
    // Goes to the section opened last. A line without tokens is dropped here, which keeps every
    // entry non-empty.
    if (!tokens.empty()) r.sections.back().entries.push_back({lineNo, std::move(tokens)});
  }
  return r;
}

// A table without entries would be an empty array, which C++ does not allow.
void NotEmpty(const Resource& r, size_t count) {
  if (count == 0) r.Fail(0, "the file holds no entries");
}

// All entries of a file that has no sections.
const std::vector<Entry>& Plain(const Resource& r) {
  // The failure points at the first section line found. The result refers into r, which must
  // outlive its use.
  if (r.sections.size() > 1) r.Fail(r.sections[1].line, "this file has no sections");
  return r.sections.front().entries;
}

// ---- checks on values ----------------------------------------------------------------------------

// Values written into a DXF file as they stand: printable ASCII.
void CheckAscii(const Resource& r, int line, const std::string& value) {
  for (const char c : value) {
    const auto b = static_cast<unsigned char>(c);
    if (b < 0x20 || b > 0x7E) r.Fail(line, "\"" + value + "\" holds a character other than printable ASCII");
  }
}

// A name written unquoted: printable ASCII without blanks.
std::string Name(const Resource& r, const Entry& e, size_t k, const char* what) {
  // The caller makes sure that token k exists. Blanks need no test here, because Tokens has
  // already split an unquoted text at them.
  const Token& t = e.tokens[k];
  if (t.quoted || t.text.empty()) r.Fail(e.line, std::string(what) + " is written without quotes");
  CheckAscii(r, e.line, t.text);
  return t.text;
}

// Texts that go into a DXF file through code page 1250: characters that code page holds, and no
// control characters (those would pass the conversion as raw bytes such as 0x81).
void CheckCp1250Text(const Resource& r, int line, const std::string& value) {
  std::vector<uint32_t> codePoints;
  // The result can be ignored: Read has checked the line, and cutting it at quotes, which are
  // single bytes, splits no character.
  CodePoints(value, codePoints);
  for (const uint32_t cp : codePoints) {
    char name[16];
    std::snprintf(name, sizeof name, "U+%04X", cp);
    if (cp < 0x20 || (cp >= 0x7F && cp <= 0x9F))
      r.Fail(line, "a description holds the control character " + std::string(name));
    // The character is encoded again by itself, so that the test below judges it alone and the
    // message can name it.
    std::string utf8;
    if (cp < 0x80) {
      utf8 = std::string(1, static_cast<char>(cp));
    } else if (cp < 0x800) {
      utf8 = {static_cast<char>(0xC0 | (cp >> 6)), static_cast<char>(0x80 | (cp & 0x3F))};
    } else if (cp < 0x10000) {
      utf8 = {static_cast<char>(0xE0 | (cp >> 12)), static_cast<char>(0x80 | ((cp >> 6) & 0x3F)),
              static_cast<char>(0x80 | (cp & 0x3F))};
    } else {
      utf8 = {static_cast<char>(0xF0 | (cp >> 18)), static_cast<char>(0x80 | ((cp >> 12) & 0x3F)),
              static_cast<char>(0x80 | ((cp >> 6) & 0x3F)), static_cast<char>(0x80 | (cp & 0x3F))};
    }
    // A character passes when going to the code page and back returns the very same bytes; a
    // substitute or a loss on the way shows up as a difference.
    if (text::Cp1250ToUtf8(text::Utf8ToCp1250(utf8)) != utf8)
      r.Fail(line, "a description holds " + utf8 + " (" + name + "), which code page 1250 lacks");
  }
}

// Accepts decimal, or hexadecimal after 0x: "0x10" gives 16. The value counts only when the result
// is true, since "12a" leaves 12 in it and is still refused.
bool ParseInt(std::string_view s, long long& v) {
  int base = 10;
  if (s.starts_with("0x") || s.starts_with("0X")) {
    s.remove_prefix(2);
    base = 16;
  }
  if (s.empty()) return false;
  const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v, base);
  // The number must reach the end of the text, and one too large for long long comes back as an
  // error code.
  return ec == std::errc() && end == s.data() + s.size();
}

// Both limits are allowed values. It takes a text instead of a token because OptionRules passes it
// the parts of a range such as 3..10.
long long IntegerText(const Resource& r, int line, const std::string& text, long long lo, long long hi,
                      const char* what) {
  long long v = 0;
  if (!ParseInt(text, v)) r.Fail(line, std::string(what) + " \"" + text + "\" is no whole number");
  if (v < lo || v > hi)
    r.Fail(line, std::string(what) + " " + text + " lies outside " + std::to_string(lo) + ".." + std::to_string(hi));
  return v;
}

long long Integer(const Resource& r, const Entry& e, size_t k, long long lo, long long hi, const char* what) {
  const Token& t = e.tokens[k];
  if (t.quoted) r.Fail(e.line, std::string(what) + " \"" + t.text + "\" is written without quotes");
  return IntegerText(r, e.line, t.text, lo, hi, what);
}

// A decimal number as DXF files write it: an optional minus, digits, optionally "." and digits.
double Decimal(const Resource& r, const Entry& e, size_t k, const char* what) {
  const Token& t = e.tokens[k];
  std::string_view s = t.text;
  bool ok = !t.quoted && !s.empty();
  // Runs only for a non-empty text, because front() of an empty view is undefined.
  if (ok && s.front() == '-') s.remove_prefix(1);
  const size_t dot = s.find('.');
  const std::string_view whole = s.substr(0, dot);
  // A number without a point gets "0" as its fraction, so that the digit test passes. "5." has an
  // empty fraction and ".5" an empty whole part, and both are refused; so is "1.2.3", whose
  // fraction would be "2.3".
  const std::string_view part = dot == std::string_view::npos ? std::string_view("0") : s.substr(dot + 1);
  auto digits = [](std::string_view d) {
    return !d.empty() && std::all_of(d.begin(), d.end(), [](char c) { return c >= '0' && c <= '9'; });
  };
  ok = ok && digits(whole) && digits(part);
  if (!ok) r.Fail(e.line, std::string(what) + " \"" + t.text + "\" is no decimal number such as -6.35");
  // The program sets no locale, so strtod runs in the "C" locale and takes "." as the decimal
  // point.
  return std::strtod(t.text.c_str(), nullptr);
}

// ---- writing C++ ---------------------------------------------------------------------------------

// A string literal holding the bytes exactly: ASCII as it stands, any other byte as an octal escape,
// whatever character set the compiler reads its sources in.
std::string Literal(std::string_view s) {
  std::string out = "\"";
  for (const char c : s) {
    // Unsigned, because a plain char may be negative and the shifts below would then give wrong
    // digits.
    const auto b = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (b >= 0x20 && b <= 0x7E) {
      out += c;
    } else {
      // Three octal digits, two bits and then three and three: 0xC5 becomes \305. An octal escape
      // ends after three digits, so a digit that follows in the text is not drawn into it, as it
      // would be with a hexadecimal escape.
      const char esc[] = {'\\', static_cast<char>('0' + (b >> 6)), static_cast<char>('0' + ((b >> 3) & 7)),
                          static_cast<char>('0' + (b & 7)), 0};
      out += esc;
    }
  }
  return out + "\"";
}

struct PairValue {
  long long code;
  std::string value;
};

std::string PairList(const std::vector<PairValue>& pairs) {
  std::string out;
  for (const auto& p : pairs) {
    // The comma goes before each pair but the first: {40, "1"}, {70, "0"}. The std::string around
    // the brace makes this a string addition; two literals could not be added.
    out += (out.empty() ? "" : ", ") + std::string("{") + std::to_string(p.code) + ", " + Literal(p.value) + "}";
  }
  return out;
}

void WriteOutput(const fs::path& out, const std::string& text) {
  std::error_code ec;
  // An error here is not looked at, because the file below then cannot be opened and the flush
  // reports it.
  if (out.has_parent_path()) fs::create_directories(out.parent_path(), ec);
  // The text goes to a neighbouring file first and is renamed when complete, so a failed write
  // leaves an earlier output as it was.
  const fs::path temp = out.string() + ".tmp";
  {
    std::ofstream f(temp, std::ios::binary | std::ios::trunc);
    f << text;
    // Also catches a file that could not be opened, since the stream is then already in a failed
    // state. The block closes the file before it is renamed.
    if (!f.flush()) Fail(out.string(), 0, "cannot write the file");
  }
  // Replaces an existing output. A failure throws a std::exception, which main reports.
  fs::rename(temp, out);
}

// ---- DXF tables ----------------------------------------------------------------------------------

// Code and value pairs from token k on; a code appears once.
std::vector<PairValue> Pairs(const Resource& r, const Entry& e, size_t k) {
  // Needs k to be at most the number of tokens, as the subtraction is unsigned. With k = 1, "$A 10
  // 0 20 0" leaves four tokens, two pairs; a name with nothing after it is refused too.
  if ((e.tokens.size() - k) % 2 != 0 || e.tokens.size() == k)
    r.Fail(e.line, "group codes and values must come in pairs");
  std::vector<PairValue> out;
  std::set<long long> codes;
  for (; k < e.tokens.size(); k += 2) {
    const long long code = Integer(r, e, k, 0, 1071, "the group code");
    if (!codes.insert(code).second) r.Fail(e.line, "group code " + std::to_string(code) + " is given twice");
    // The value may be quoted or not, so one with blanks in it can be given.
    CheckAscii(r, e.line, e.tokens[k + 1].text);
    out.push_back({code, e.tokens[k + 1].text});
  }
  return out;
}

// One pair a line, with the lines in file order. Pairs sees a single line, so a code repeated on
// another line has to be caught by the set kept here.
std::vector<PairValue> PairLines(const Resource& r, const std::vector<Entry>& entries) {
  std::vector<PairValue> out;
  std::set<long long> codes;
  for (const auto& e : entries) {
    if (e.tokens.size() != 2) r.Fail(e.line, "a line holds one group code and its value");
    const auto pair = Pairs(r, e, 0).front();
    if (!codes.insert(pair.code).second) r.Fail(e.line, "group code " + std::to_string(pair.code) + " is given twice");
    out.push_back(pair);
  }
  return out;
}

// The versions a section's lines are written in: [2000] or [2000 R12].
bool InR12(const Resource& r, const Section& s) {
  if (s.line == 0) {
    // Lines ahead of the first section line have no version. When there are none, the false
    // returned has no effect, because the caller finds no entries to write.
    if (!s.entries.empty()) r.Fail(s.entries.front().line, "a line before the first [2000] or [2000 R12] section");
    return false;
  }
  // The words must match exactly, order included: [R12 2000] is refused.
  if (s.words == std::vector<std::string>{"2000"}) return false;
  if (s.words == std::vector<std::string>{"2000", "R12"}) return true;
  r.Fail(s.line, "a section names the versions of its lines: [2000] or [2000 R12]");
}

std::string HeaderTable(const Resource& r) {
  std::string out = "const HeaderVar kHeader[] = {\n";
  // Shared by all sections, so a variable cannot be given once under [2000] and again under [2000
  // R12].
  std::set<std::string> names;
  for (const auto& s : r.sections) {
    const bool r12 = InR12(r, s);
    for (const auto& e : s.entries) {
      const std::string name = Name(r, e, 0, "the variable");
      if (name.size() < 2 || name[0] != '$') r.Fail(e.line, "a variable's name starts with $: " + name);
      if (!names.insert(name).second) r.Fail(e.line, name + " is given twice");
      const auto pairs = Pairs(r, e, 1);
      if (pairs.size() > 3) r.Fail(e.line, name + ": a variable holds at most three values (a point)");
      out += "    {.Name = " + Literal(name) + ", .InR12 = " + (r12 ? "true" : "false") +
             ", .Count = " + std::to_string(pairs.size()) + ", .Values = {" + PairList(pairs) + "}},\n";
    }
  }
  NotEmpty(r, names.size());
  return out + "};\n";
}

std::string ClassTable(const Resource& r) {
  std::string out = "const ClassRecord kClasses[] = {\n";
  NotEmpty(r, Plain(r).size());
  for (const auto& e : Plain(r)) {
    if (e.tokens.size() != 4) r.Fail(e.line, "a class takes four values: record name, class name, application, flags");
    const std::string record = Name(r, e, 0, "the record name");
    const std::string cls = Name(r, e, 1, "the class name");
    CheckAscii(r, e.line, e.tokens[2].text);
    // The number is checked as an integer but written as a text in decimal: 0x10 in the table
    // becomes "16".
    const long long flags = Integer(r, e, 3, 0, 0x7FFFFFFF, "the proxy flags");
    out += "    {.RecordName = " + Literal(record) + ", .ClassName = " + Literal(cls) +
           ", .Application = " + Literal(e.tokens[2].text) + ", .ProxyFlags = " + Literal(std::to_string(flags)) +
           "},\n";
  }
  return out + "};\n";
}

std::string LineTypeTable(const Resource& r) {
  std::string out = "const LineType kLineTypes[] = {\n";
  std::set<std::string> names;  // in capitals: layers name their line type in any case
  for (const auto& s : r.sections) {
    const bool r12 = InR12(r, s);
    for (const auto& e : s.entries) {
      // Three tokens are the least: a name, a total and a description. Such a line has no lengths,
      // so its total must be 0.
      if (e.tokens.size() < 3) r.Fail(e.line, "a line type takes a name, its total length and a description");
      const std::string name = Name(r, e, 0, "the line type's name");
      if (!names.insert(text::PolishUpper(name)).second) r.Fail(e.line, name + " is given twice");
      const double total = Decimal(r, e, 1, "the total length");
      double sum = 0;
      std::string lengths;
      // Stops before the last token, which is the description. The lengths are kept as written,
      // not as converted numbers, so the output shows the same digits as the table.
      for (size_t k = 2; k + 1 < e.tokens.size(); ++k) {
        sum += std::fabs(Decimal(r, e, k, "the length"));
        lengths += (lengths.empty() ? "" : " ") + e.tokens[k].text;
      }
      // The total guards against a mistyped length: 6 -2 0 -2 needs a total of 10. Decimal
      // fractions are inexact in binary, hence the tolerance, which grows with totals above 1. A
      // negative total cannot pass.
      if (std::fabs(sum - total) > 1e-9 * std::max(1.0, total))
        r.Fail(e.line, name + ": the total " + e.tokens[1].text + " is not the sum of the lengths' absolute values");
      const Token& description = e.tokens.back();
      if (!description.quoted) r.Fail(e.line, name + ": the description, in double quotes, ends the line");
      CheckCp1250Text(r, e.line, description.text);
      out += "    {.Name = " + Literal(name) + ", .Description = " + Literal(description.text) +
             ", .Total = " + Literal(e.tokens[1].text) + ", .Elements = " + Literal(lengths) +
             ", .InR12 = " + (r12 ? "true" : "false") + "},\n";
    }
  }
  NotEmpty(r, names.size());
  return out + "};\n";
}

std::string AppIdTable(const Resource& r) {
  std::string out = "const char* const kAppIds[] = {\n";
  std::set<std::string> names;
  NotEmpty(r, Plain(r).size());
  for (const auto& e : Plain(r)) {
    if (e.tokens.size() != 1) r.Fail(e.line, "one application name a line");
    const std::string name = Name(r, e, 0, "the application name");
    if (!names.insert(name).second) r.Fail(e.line, name + " is given twice");
    out += "    " + Literal(name) + ",\n";
  }
  return out + "};\n";
}

// The words of a section line are style names that share its values. The first section, [A B],
// gives one array kDimSet1 and two styles that refer to it.
std::string DimStyleTables(const Resource& r) {
  std::string sets, styles = "const DimStyle kDimStyles[] = {\n";
  std::set<std::string> names;
  if (!r.sections.front().entries.empty())
    r.Fail(r.sections.front().entries.front().line, "a line before the first section");
  // Index 0 is the unnamed section, found empty above, so the array numbers start at 1.
  for (size_t i = 1; i < r.sections.size(); ++i) {
    const Section& s = r.sections[i];
    // A section without lines would give an empty array, so it is refused here with its own line
    // number.
    if (s.entries.empty()) {
      std::string words;
      for (const auto& w : s.words) words += (words.empty() ? "" : " ") + w;
      r.Fail(s.line, "[" + words + "] holds no values");
    }
    const std::string set = "kDimSet" + std::to_string(i);
    sets += "const Pair " + set + "[] = {" + PairList(PairLines(r, s.entries)) + "};\n";
    for (const auto& name : s.words) {
      CheckAscii(r, s.line, name);
      if (!names.insert(name).second) r.Fail(s.line, "style " + name + " is given twice");
      styles += "    {.Name = " + Literal(name) + ", .Values = " + set + "},\n";
    }
  }
  NotEmpty(r, names.size());
  // The value arrays must come first, because the style table refers to them by name.
  return sets + styles + "};\n";
}

std::string VportTable(const Resource& r) {
  NotEmpty(r, Plain(r).size());
  return "const Pair kVport[] = {" + PairList(PairLines(r, Plain(r))) + "};\n";
}

std::string DxfTables(const fs::path& folder) {
  if (!fs::is_directory(folder)) Fail(folder.string(), 0, "no such folder");
  // The order here is the order of the tables in the output. Each of these files must exist, as
  // Read fails on one it cannot open.
  const struct {
    const char* file;
    std::string (*make)(const Resource&);
  } kFiles[] = {{"header.txt", HeaderTable}, {"classes.txt", ClassTable},       {"linetypes.txt", LineTypeTable},
                {"appids.txt", AppIdTable},  {"dimstyles.txt", DimStyleTables}, {"vport.txt", VportTable}};
  // Every file in the folder is one of these: a misnamed table must not be passed over.
  for (const auto& entry : fs::directory_iterator(folder)) {
    const std::string name = entry.path().filename().string();
    // Hidden files, editor backups ending in "~" and Markdown notes may lie beside the tables.
    if (name.starts_with('.') || name.ends_with('~') || name.ends_with(".md")) continue;
    if (std::none_of(std::begin(kFiles), std::end(kFiles), [&](const auto& f) { return name == f.file; }))
      Fail(entry.path().string(), 0,
           "not one of the DXF table files (header, classes, linetypes, appids, dimstyles, vport)");
  }
  std::string out = "// Generated from resources/dxf by tools/make_resource_tables.cpp; edit those files.\n";
  for (const auto& f : kFiles) out += "\n" + f.make(Read(folder / f.file));
  return out;
}

// ---- version 3.0 option map ----------------------------------------------------------------------

std::string OptionRules(const fs::path& file) {
  // Turns "0=1 3..10 set 0x02" into position 0, character '1', words 3 to 10, change Set and value
  // 0x2.
  const Resource r = Read(file);
  std::string out =
      "// Generated from resources/import30/options.txt by tools/make_resource_tables.cpp; edit that file.\n\n"
      "const OptionRule kVersion3OptionRules[] = {\n";
  NotEmpty(r, Plain(r).size());
  for (const auto& e : Plain(r)) {
    if (e.tokens.size() != 4) r.Fail(e.line, "a line takes when, words and change: 0=1 3..10 set 0x02");
    std::string when;
    if (e.tokens[0].text == "axis") {
      when = ".AxisLevels = true, .Position = 0, .Character = 0";
    } else {
      const std::string& w = e.tokens[0].text;
      const size_t eq = w.find('=');
      long long pos = 0;
      // Exactly one character may follow the first "=", so "0==" stands for the character "=". A
      // blank can be given by quoting the whole token. The upper limit refuses bytes of characters
      // outside ASCII.
      if (eq == std::string::npos || w.size() != eq + 2 || !ParseInt(std::string_view(w).substr(0, eq), pos) ||
          pos < 0 || pos > 9999 || static_cast<unsigned char>(w.back()) > 0x7E)
        r.Fail(e.line, "\"" + w + "\" is neither P=C (position P holds character C) nor axis");
      // A quote or a backslash needs a backslash before it to stand in a C++ character literal.
      const std::string c =
          w.back() == '\'' || w.back() == '\\' ? std::string("\\") + w.back() : std::string(1, w.back());
      when = ".AxisLevels = false, .Position = " + std::to_string(pos) + ", .Character = '" + c + "'";
    }
    const std::string& words = e.tokens[1].text;
    const size_t dots = words.find("..");
    const long long g = IntegerText(r, e.line, words.substr(0, dots), 1, 28, "the option group");
    // A single group such as 5 is a range from 5 to 5.
    const long long h =
        dots == std::string::npos ? g : IntegerText(r, e.line, words.substr(dots + 2), 1, 28, "the option group");
    if (h < g) r.Fail(e.line, "the groups " + words + " run backwards");
    const std::string& op = e.tokens[2].text;
    const char* change = op == "set" ? "Set" : op == "clear" ? "Clear" : op == "assign" ? "Assign" : nullptr;
    if (!change) r.Fail(e.line, "the change \"" + op + "\" is none of set, clear, assign");
    // Zero is allowed for assign but refused for set and clear.
    const long long v = Integer(r, e, 3, op == "assign" ? 0 : 1, 0x7FFFFFFF, "the value");
    std::ostringstream hex;
    // Only the digits are in capitals: 255 is written as 0xFF.
    hex << "0x" << std::uppercase << std::hex << v;
    out += "    {" + when + ", .FirstWord = " + std::to_string(g) + ", .LastWord = " + std::to_string(h) +
           ", .Change = OptionChange::" + change + ", .Value = " + hex.str() + "},\n";
  }
  return out + "};\n";
}

}  // namespace

// Returns 0 on success, 1 when a table or the output fails and 2 for a wrong command line, so a
// build step can stop on anything but 0.
int main(int argc, char** argv) {
  if (argc != 4 || (std::string_view(argv[1]) != "dxf" && std::string_view(argv[1]) != "import30")) {
    std::cerr << "usage: make_resource_tables dxf <folder> <output.inc>\n"
                 "       make_resource_tables import30 <options file> <output.inc>\n";
    return 2;
  }
  try {
    // The whole text is built before the output is touched, so a mistake in any table throws past
    // WriteOutput and leaves an earlier output in place.
    const std::string text = std::string_view(argv[1]) == "dxf" ? DxfTables(argv[2]) : OptionRules(argv[2]);
    WriteOutput(argv[3], text);
  } catch (const Failure& f) {
    // "file:line: error: reason", as compilers write it, so that editors jump to the line.
    std::cerr << f.file << (f.line > 0 ? ":" + std::to_string(f.line) : std::string()) << ": error: " << f.reason
              << '\n';
    return 1;
  } catch (const std::exception& e) {
    // Errors of the standard library arrive here, such as those of the directory listing or the
    // rename; they carry no table line.
    std::cerr << "make_resource_tables: " << e.what() << '\n';
    return 1;
  }
  return 0;
}
