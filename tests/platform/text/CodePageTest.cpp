#include "platform/text/CodePage.h"

#include <gtest/gtest.h>
#include <iconv.h>

#include <optional>
#include <ostream>
#include <set>
#include <string>
#include <vector>

namespace {

using namespace std::string_literals;

std::string Utf8Of(char32_t cp) {
  std::string s;
  if (cp < 0x80) {
    s += static_cast<char>(cp);
  } else if (cp < 0x800) {
    s += static_cast<char>(0xC0 | (cp >> 6));
    s += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    s += static_cast<char>(0xE0 | (cp >> 12));
    s += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    s += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    s += static_cast<char>(0xF0 | (cp >> 18));
    s += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    s += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    s += static_cast<char>(0x80 | (cp & 0x3F));
  }
  return s;
}

// glibc's converter, the reference the tables must agree with.
class Iconv {
 public:
  Iconv(const char* to, const char* from) : cd_(iconv_open(to, from)) {}
  ~Iconv() {
    if (ok()) iconv_close(cd_);
  }
  bool ok() const { return cd_ != reinterpret_cast<iconv_t>(-1); }
  // nullopt when iconv refuses the input.
  std::optional<std::string> operator()(const std::string& in) {
    iconv(cd_, nullptr, nullptr, nullptr, nullptr);
    std::string src = in;
    char buf[16];
    char* ip = src.data();
    size_t il = src.size();
    char* op = buf;
    size_t ol = sizeof buf;
    if (iconv(cd_, &ip, &il, &op, &ol) == static_cast<size_t>(-1)) return std::nullopt;
    return std::string(buf, op);
  }

 private:
  iconv_t cd_;
};

struct PageCase {
  const char* iconvName;
  std::string (*toUtf8)(std::string_view);
  std::string (*fromUtf8)(std::string_view);
  std::set<int> undefined;  // bytes iconv rejects
};
void PrintTo(const PageCase& pc, std::ostream* os) { *os << pc.iconvName; }

class CodePageTables : public ::testing::TestWithParam<PageCase> {};

// Each byte decodes as iconv decodes it; the bytes cp1250 leaves undefined become the C1 controls
// of the same value, as Windows does.
TEST_P(CodePageTables, EveryByteDecodesAsIconvAndRoundTrips) {
  const PageCase& pc = GetParam();
  Iconv ref("UTF-8", pc.iconvName);
  if (!ref.ok()) GTEST_SKIP() << "iconv has no " << pc.iconvName;
  for (int b = 0; b < 256; ++b) {
    const std::string byte(1, static_cast<char>(b));
    const std::string ours = pc.toUtf8(byte);
    if (pc.undefined.count(b)) {
      EXPECT_FALSE(ref(byte).has_value()) << b;
      EXPECT_EQ(ours, Utf8Of(static_cast<char32_t>(b))) << b;
    } else {
      EXPECT_EQ(ours, ref(byte).value_or("<none>")) << "byte " << b;
    }
    EXPECT_EQ(pc.fromUtf8(ours), byte) << "round trip of byte " << b;
  }
  std::string all;
  for (int b = 0; b < 256; ++b) all += static_cast<char>(b);
  EXPECT_EQ(pc.fromUtf8(pc.toUtf8(all)), all);
}

// Every BMP character (and one beyond) encodes as iconv encodes it, or as '?' where iconv cannot.
TEST_P(CodePageTables, EveryCharacterEncodesAsIconv) {
  const PageCase& pc = GetParam();
  Iconv ref(pc.iconvName, "UTF-8");
  if (!ref.ok()) GTEST_SKIP() << "iconv has no " << pc.iconvName;
  std::vector<char32_t> cps;
  for (char32_t cp = 1; cp < 0x10000; ++cp)
    if (cp < 0xD800 || cp > 0xDFFF) cps.push_back(cp);
  cps.push_back(0x1F600);
  for (char32_t cp : cps) {
    const std::string utf8 = Utf8Of(cp);
    const std::string ours = pc.fromUtf8(utf8);
    const auto theirs = ref(utf8);
    if (theirs) {
      ASSERT_EQ(ours, *theirs) << "U+" << std::hex << static_cast<unsigned>(cp);
    } else if (cp < 0x100 && pc.undefined.count(static_cast<int>(cp))) {
      ASSERT_EQ(ours, std::string(1, static_cast<char>(cp)));
    } else {
      ASSERT_EQ(ours, "?") << "U+" << std::hex << static_cast<unsigned>(cp);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    Pages, CodePageTables,
    ::testing::Values(
        PageCase{"CP1250", text::Cp1250ToUtf8, text::Utf8ToCp1250, {0x81, 0x83, 0x88, 0x90, 0x98}},
        PageCase{"CP852", text::Cp852ToUtf8, text::Utf8ToCp852, {}},
        PageCase{"CP437", [](std::string_view s) { return text::CodePageToUtf8(437, s); },
                 [](std::string_view s) { return text::Utf8ToCodePage(437, s); }, {}},
        PageCase{"CP850", [](std::string_view s) { return text::CodePageToUtf8(850, s); },
                 [](std::string_view s) { return text::Utf8ToCodePage(850, s); }, {}},
        PageCase{"CP1252", [](std::string_view s) { return text::CodePageToUtf8(1252, s); },
                 [](std::string_view s) { return text::Utf8ToCodePage(1252, s); },
                 {0x81, 0x8D, 0x8F, 0x90, 0x9D}}),
    [](const auto& info) { return std::string(info.param.iconvName); });

// By number, 1250 and 852 are the named conversions, and a number not known (0 included) is 1250.
TEST(CodePageByNumber, KnownPagesAndTheFallback) {
  for (int cp : {437, 850, 852, 1250, 1252}) EXPECT_TRUE(text::IsKnownCodePage(cp)) << cp;
  std::string all;
  for (int b = 0; b < 256; ++b) all += static_cast<char>(b);
  EXPECT_EQ(text::CodePageToUtf8(852, all), text::Cp852ToUtf8(all));
  EXPECT_EQ(text::CodePageToUtf8(1250, all), text::Cp1250ToUtf8(all));
  const std::string phrase = "Zażółć gęślą jaźń — ½ m² ─┼ €";
  EXPECT_EQ(text::Utf8ToCodePage(852, phrase), text::Utf8ToCp852(phrase));
  for (int cp : {0, 1, 936, 1251, 65001, 65535, -1}) {
    SCOPED_TRACE(cp);
    EXPECT_FALSE(text::IsKnownCodePage(cp));
    EXPECT_EQ(text::CodePageToUtf8(cp, all), text::Cp1250ToUtf8(all));
    EXPECT_EQ(text::Utf8ToCodePage(cp, phrase), text::Utf8ToCp1250(phrase));
    EXPECT_EQ(text::ToCp1250Bytes(cp), text::ToCp1250Bytes(1250));
  }
}

// The byte maps to and from 1250 agree with iconv going straight from one page to the other, and
// say 0 where it finds no byte. The bytes that 1250 and 1252 leave undefined (which iconv refuses)
// are the C1 controls they decode to: the same byte where the other page has that control too.
TEST(CodePageByNumber, ByteMapsBetweenPagesAgreeWithIconv) {
  struct Page {
    int number;
    const char* iconvName;
    std::set<int> undefined;
  };
  const std::set<int> undefined1250 = {0x81, 0x83, 0x88, 0x90, 0x98};
  const Page pages[] = {{437, "CP437", {}},
                        {850, "CP850", {}},
                        {852, "CP852", {}},
                        {1250, "CP1250", undefined1250},
                        {1252, "CP1252", {0x81, 0x8D, 0x8F, 0x90, 0x9D}}};
  for (const Page& p : pages) {
    SCOPED_TRACE(p.iconvName);
    Iconv to1250("CP1250", p.iconvName), from1250(p.iconvName, "CP1250");
    ASSERT_TRUE(to1250.ok() && from1250.ok());
    const auto& to = text::ToCp1250Bytes(p.number);
    const auto& from = text::FromCp1250Bytes(p.number);
    EXPECT_EQ(to[0], 0);
    EXPECT_EQ(from[0], 0);
    for (int b = 1; b < 256; ++b) {
      const std::string byte(1, static_cast<char>(b));
      if (const auto theirs = to1250(byte))
        EXPECT_EQ(std::string(1, static_cast<char>(to[b])), *theirs) << "byte " << b;
      else
        EXPECT_EQ(to[b], p.undefined.count(b) && undefined1250.count(b) ? b : 0) << "byte " << b;
      if (const auto theirs = from1250(byte))
        EXPECT_EQ(std::string(1, static_cast<char>(from[b])), *theirs) << "1250 byte " << b;
      else
        EXPECT_EQ(from[b], undefined1250.count(b) && p.undefined.count(b) ? b : 0) << "1250 byte " << b;
    }
  }
  // The letters of the example: 1252's è is not in 1250 (whose byte 0xE8 is č); its é is.
  EXPECT_EQ(text::ToCp1250Bytes(1252)[0xE8], 0);
  EXPECT_EQ(text::ToCp1250Bytes(1252)[0xE9], 0xE9);
  EXPECT_EQ(text::ToCp1250Bytes(852)[0x88], 0xB3);  // ł
  EXPECT_EQ(text::FromCp1250Bytes(852)[0xB3], 0x88);
}

// Between any two pages, bytes recode as iconv recodes them; the bytes that 1250 and 1252 leave
// undefined stay themselves where the other page leaves them undefined too, else have no byte (0).
// Numbers not known here are 1250.
TEST(CodePageByNumber, RecodingBetweenAnyTwoPagesAgreesWithIconv) {
  struct Page {
    int number;
    const char* iconvName;
    std::set<int> undefined;
  };
  const Page pages[] = {{437, "CP437", {}},
                        {850, "CP850", {}},
                        {852, "CP852", {}},
                        {1250, "CP1250", {0x81, 0x83, 0x88, 0x90, 0x98}},
                        {1252, "CP1252", {0x81, 0x8D, 0x8F, 0x90, 0x9D}}};
  for (const Page& from : pages)
    for (const Page& to : pages) {
      SCOPED_TRACE(std::string(from.iconvName) + " -> " + to.iconvName);
      Iconv ref(to.iconvName, from.iconvName);
      ASSERT_TRUE(ref.ok());
      const auto& map = text::RecodingBytes(from.number, to.number);
      EXPECT_EQ(map[0], 0);
      for (int b = 1; b < 256; ++b) {
        if (const auto theirs = ref(std::string(1, static_cast<char>(b))))
          EXPECT_EQ(std::string(1, static_cast<char>(map[b])), *theirs) << "byte " << b;
        else
          EXPECT_EQ(map[b], from.undefined.count(b) && to.undefined.count(b) ? b : 0) << "byte " << b;
      }
      if (to.number == 1250) {
        EXPECT_EQ(map, text::ToCp1250Bytes(from.number));
      }
      if (from.number == 1250) {
        EXPECT_EQ(map, text::FromCp1250Bytes(to.number));
      }
    }
  for (int cp : {437, 850, 852, 1250, 1252}) EXPECT_EQ(text::TextCodePage(cp), cp);
  for (int cp : {0, 1, 936, 1251, 65535}) {
    EXPECT_EQ(text::TextCodePage(cp), 1250) << cp;
    EXPECT_EQ(text::RecodingBytes(cp, 852), text::FromCp1250Bytes(852)) << cp;
  }
}

struct PolishLetter {
  const char* utf8;
  unsigned char cp1250;
  unsigned char cp852;
};

const PolishLetter kPolish[] = {
    {"ą", 0xB9, 0xA5}, {"Ą", 0xA5, 0xA4}, {"ć", 0xE6, 0x86}, {"Ć", 0xC6, 0x8F},
    {"ę", 0xEA, 0xA9}, {"Ę", 0xCA, 0xA8}, {"ł", 0xB3, 0x88}, {"Ł", 0xA3, 0x9D},
    {"ń", 0xF1, 0xE4}, {"Ń", 0xD1, 0xE3}, {"ó", 0xF3, 0xA2}, {"Ó", 0xD3, 0xE0},
    {"ś", 0x9C, 0x98}, {"Ś", 0x8C, 0x97}, {"ź", 0x9F, 0xAB}, {"Ź", 0x8F, 0x8D},
    {"ż", 0xBF, 0xBE}, {"Ż", 0xAF, 0xBD},
};

TEST(CodePage, PolishLettersBothWaysInBothPages) {
  for (const auto& l : kPolish) {
    const std::string b1250(1, static_cast<char>(l.cp1250)), b852(1, static_cast<char>(l.cp852));
    EXPECT_EQ(text::Utf8ToCp1250(l.utf8), b1250) << l.utf8;
    EXPECT_EQ(text::Cp1250ToUtf8(b1250), l.utf8) << l.utf8;
    EXPECT_EQ(text::Utf8ToCp852(l.utf8), b852) << l.utf8;
    EXPECT_EQ(text::Cp852ToUtf8(b852), l.utf8) << l.utf8;
  }
  const std::string phrase = "Zażółć gęślą jaźń — 12,5 m³ € ŁÓDŹ";
  EXPECT_EQ(text::Utf8ToCp1250(phrase),
            "Za\xBF\xF3\xB3\xE6 g\xEA\x9Cl\xB9 ja\x9F\xF1 \x97 12,5 m? \x80 \xA3\xD3" "D\x8F");
  EXPECT_EQ(text::Cp1250ToUtf8(text::Utf8ToCp1250(phrase)), "Zażółć gęślą jaźń — 12,5 m? € ŁÓDŹ");
  EXPECT_EQ(text::Cp852ToUtf8(text::Utf8ToCp852(phrase)), "Zażółć gęślą jaźń ? 12,5 m? ? ŁÓDŹ");
}

TEST(CodePage, UnmappableAndInvalidBecomeQuestionMarks) {
  struct Case {
    std::string utf8, cp1250, cp852;
  };
  const Case cases[] = {
      {"ñ", "?", "?"},                      // a letter neither page has
      {"中文", "??", "??"},                  // one '?' per character, not per byte
      {"a😀b", "a?b", "a?b"},               // four-byte character
      {"─┼", "??", "\xC4\xC5"},             // box drawing only in 852
      {"€", "\x80", "?"},
      {"\x80", "?", "?"},                   // stray continuation byte
      {"\xC0\xAF", "??", "??"},             // overlong
      {"\xE0\x80\x80", "???", "???"},       // overlong three-byte form
      {"\xE2\x82", "?", "?"},               // cut at the end
      {"\xE2\x82" "A", "?A", "?A"},         // cut before ASCII
      {"\xC5" "\xC5\x82", "?\xB3", "?\x88"},  // cut before a valid character
      {"\xED\xA0\x80", "???", "???"},       // surrogate
      {"\xF4\x90\x80\x80", "????", "????"},  // above U+10FFFF
      {"\xF0\x9F\x98", "?", "?"},           // cut four-byte form
      {"\xFF\xFE", "??", "??"},
      {"ok\0ok"s, "ok\0ok"s, "ok\0ok"s},    // NUL is just a character
  };
  for (const auto& c : cases) {
    EXPECT_EQ(text::Utf8ToCp1250(c.utf8), c.cp1250) << c.utf8;
    EXPECT_EQ(text::Utf8ToCp852(c.utf8), c.cp852) << c.utf8;
    // One character per byte written: field widths counted in characters fit the bytes.
    EXPECT_EQ(text::Utf8Length(c.utf8), c.cp1250.size()) << c.utf8;
  }
}

TEST(CodePage, AppendFormsKeepWhatIsThere) {
  std::string out = "x";
  text::AppendUtf8ToCp1250("ł", out);
  text::AppendCp1250ToUtf8("\xB3", out);
  text::AppendUtf8ToCp852("ł", out);
  text::AppendCp852ToUtf8("\x88", out);
  EXPECT_EQ(out, "x\xB3ł\x88ł");
}

// Non-ASCII case pairs of code page 1250 as bytes: upper, lower.
const std::pair<unsigned char, unsigned char> kCp1250Pairs[] = {
    {0x8A, 0x9A}, {0x8C, 0x9C}, {0x8D, 0x9D}, {0x8E, 0x9E}, {0x8F, 0x9F},  // Š Ś Ť Ž Ź
    {0xA3, 0xB3}, {0xA5, 0xB9}, {0xAA, 0xBA}, {0xAF, 0xBF}, {0xBC, 0xBE},  // Ł Ą Ş Ż Ľ
};

TEST(CodePageCase, Cp1250ByteTableHasEveryPairAndNothingElse) {
  std::vector<std::pair<int, int>> expected;
  for (auto [u, l] : kCp1250Pairs) expected.emplace_back(u, l);
  for (int u = 0xC0; u <= 0xDE; ++u)
    if (u != 0xD7) expected.emplace_back(u, u + 0x20);  // Ŕ..Ţ and ŕ..ţ, not × ÷
  for (int u = 'A'; u <= 'Z'; ++u) expected.emplace_back(u, u + 0x20);

  std::vector<int> upperOf(256), lowerOf(256);
  for (int b = 0; b < 256; ++b) upperOf[b] = lowerOf[b] = b;
  for (auto [u, l] : expected) {
    upperOf[l] = u;
    lowerOf[u] = l;
  }
  for (int b = 0; b < 256; ++b) {
    const char c = static_cast<char>(b);
    EXPECT_EQ(static_cast<unsigned char>(text::Cp1250Upper(c)), upperOf[b]) << "byte " << b;
    EXPECT_EQ(static_cast<unsigned char>(text::Cp1250Lower(c)), lowerOf[b]) << "byte " << b;
    // The UTF-8 mapping agrees with the byte mapping on every character of the page.
    const std::string u = text::Cp1250ToUtf8(std::string(1, c));
    EXPECT_EQ(text::PolishUpper(u), text::Cp1250ToUtf8(std::string(1, text::Cp1250Upper(c)))) << b;
    EXPECT_EQ(text::PolishLower(u), text::Cp1250ToUtf8(std::string(1, text::Cp1250Lower(c)))) << b;
  }
  // ß and µ have no capital in the page; they stay.
  EXPECT_EQ(text::Cp1250Upper('\xDF'), '\xDF');
  EXPECT_EQ(text::Cp1250Upper('\xB5'), '\xB5');
}

TEST(CodePageCase, Utf8Text) {
  EXPECT_EQ(text::PolishUpper("zażółć gęślą jaźń, ąćęłńóśźż"), "ZAŻÓŁĆ GĘŚLĄ JAŹŃ, ĄĆĘŁŃÓŚŹŻ");
  EXPECT_EQ(text::PolishLower("ZAŻÓŁĆ GĘŚLĄ JAŹŃ, ĄĆĘŁŃÓŚŹŻ"), "zażółć gęślą jaźń, ąćęłńóśźż");
  EXPECT_EQ(text::PolishUpper("šťžľŕăâäĺçčéëěíîďđňôőöřůúűüýţ"), "ŠŤŽĽŔĂÂÄĹÇČÉËĚÍÎĎĐŇÔŐÖŘŮÚŰÜÝŢ");
  // Characters outside the page's letters, and broken bytes, pass unchanged.
  EXPECT_EQ(text::PolishUpper("ßµñ€×÷ωж1-_\xC5"), "ßµñ€×÷ωж1-_\xC5");
  EXPECT_EQ(text::PolishLower("ÑΩЖ\xFF" "A"), "ÑΩЖ\xFF" "a");
}

TEST(CodePageCase, EqualsIgnoreCase) {
  struct Case {
    std::string a, b;
    bool equal;
  };
  const Case cases[] = {
      {"Baza31.DB", "baza31.db", true},
      {"BAZA31.DB", "baza31.db", true},
      {"ŁĄKA", "łąka", true},
      {"Źródło.TXT", "źRÓDŁO.txt", true},
      {"ż", "Ź", false},  // neighbours in Unicode, different letters
      {"ź", "Ż", false},
      {"Łąka", "Laka", false},
      {"a", "á", false},
      {"straße", "STRASSE", false},
      {"ß", "ß", true},
      {"", "", true},
      {"abc", "abcd", false},
      {"abc", "abd", false},
      {"a€", "A€", true},
      {"a€", "a₣", false},
      {"x\xFF", "X\xFF", true},   // broken bytes compare as they are
      {"\xC5" "a", "\xC4" "a", false},
      {"@", "`", false},  // ASCII neighbours of the letters
      {"[", "{", false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(text::EqualsIgnoreCase(c.a, c.b), c.equal) << c.a << " / " << c.b;
    EXPECT_EQ(text::EqualsIgnoreCase(c.b, c.a), c.equal) << c.b << " / " << c.a;
  }
  // Every pair of the page, through UTF-8.
  for (int b = 0; b < 256; ++b) {
    const char c = static_cast<char>(b);
    EXPECT_TRUE(text::EqualsIgnoreCase(text::Cp1250ToUtf8(std::string(1, text::Cp1250Upper(c))),
                                       text::Cp1250ToUtf8(std::string(1, text::Cp1250Lower(c)))))
        << b;
  }
}

TEST(CodePage, LengthAndTruncationCountCharacters) {
  struct Case {
    std::string text;
    size_t chars;
    std::string kept;
  };
  const std::string s = "Zażółć gęślą";
  const Case cases[] = {
      {s, 0, ""},
      {s, 3, "Zaż"},
      {s, 6, "Zażółć"},
      {s, 12, s},
      {s, 100, s},
      {"€uro", 1, "€"},
      {"😀x", 1, "😀"},
      {"\xE2\x82" "ab", 2, "\xE2\x82" "a"},  // a broken sequence is one character
      {"", 5, ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(text::Utf8Truncate(c.text, c.chars), c.kept) << c.text << " " << c.chars;
    EXPECT_EQ(text::Utf8PrefixBytes(c.text, c.chars), c.kept.size());
  }
  EXPECT_EQ(text::Utf8Length(s), 12u);
  EXPECT_EQ(text::Utf8Length("long ASCII run before ł and after it"), 36u);
  // No cut ever leaves part of a character.
  const std::string mixed = "ąbćdęfłgńhóiśjźkżl€m😀n";
  const size_t len = text::Utf8Length(mixed);
  EXPECT_EQ(len, 22u);
  for (size_t k = 0; k <= len + 1; ++k) {
    const std::string t = text::Utf8Truncate(mixed, k);
    EXPECT_EQ(text::Utf8Length(t), std::min(k, len));
    EXPECT_EQ(mixed.compare(0, t.size(), t), 0);
    EXPECT_EQ(text::Utf8ToCp1250(t).find('?'), k <= 20 ? std::string::npos : 20u) << k;
  }
}

}  // namespace

TEST(CodePage, WellFormedUtf8AndAPrefixCutInsideACharacter) {
  struct Case {
    std::string bytes;
    bool whole;  // as a whole text
    bool cut;    // as a prefix of a longer one
  };
  const Case cases[] = {
      {"", true, true},
      {"żółć abcdefghij", true, true},
      {"\xbf\xf3\xb3\xe6", false, false},         // "żółć" in code page 1250
      {"abc\xc5", false, true},                   // first byte of "ż" at the end
      {"abc\xe2\x82", false, true},               // two of the three bytes of "€"
      {"abc\xf0\x9f\x98", false, true},           // three of four
      {"abc\x80", false, false},                  // a lone continuation byte
      {"abc\xc5x", false, false},                 // cut in the middle, not at the end
      {"\xed\xa0\x80", false, false},             // a surrogate
      {"\xc0\xaf", false, false},                 // an overlong form
      {"\xe0\x80", false, false},                 // can never become well-formed
      {std::string("a\0b", 3), true, true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(text::IsWellFormedUtf8(c.bytes), c.whole) << testing::PrintToString(c.bytes);
    EXPECT_EQ(text::IsWellFormedUtf8(c.bytes, true), c.cut) << testing::PrintToString(c.bytes);
  }
}
