/*
 * Checks the conversions between user text and numbers, the fixed-decimal formatters, the stepping
 * of point names and small text and array helpers. Most tests run a table of inputs with expected
 * results and add the failing text to the message. The decimal separator is a global that parsers
 * and formatters work under, so the fixture restores it, and the float parsers are run under both
 * separators to show that the result does not change. The fixed formatters are also compared with
 * a separate calculation from the exact decimal digits of many generated values.
 */
#include "data/NumberText.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <charconv>
#include <clocale>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <limits>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "CommaLocale.h"
#include "platform/text/CodePage.h"

namespace {

// Every test states the separator it runs under and gets the old one back.
class DataToolTest : public ::testing::Test {
 protected:
  // TearDown runs after a failed assertion or a thrown exception too, so a failing test cannot
  // pass its separator on to the next one.
  void SetUp() override { saved_ = DecimalSeparator; }
  void TearDown() override { DecimalSeparator = saved_; }

 private:
  char saved_ = '.';
};

// ---- Decimal marks ----------------------------------------------------------------------

TEST_F(DataToolTest, DecimalMarkConversions) {
  // The first dot becomes the comma and later dots are dropped, so "1.234.5" gives "1,2345".
  EXPECT_EQ(UseDecimalComma("1.234.5"), "1,2345");
  EXPECT_EQ(UseDecimalComma("1,5"), "1,5");
  EXPECT_EQ(UseDecimalComma(""), "");
  EXPECT_EQ(UseDecimalPoint("1,234,5"), "1.2345");
  EXPECT_EQ(UseDecimalPoint("1.234,5"), "1.234.5");  // only "," is touched
  // Unlike UseDecimalComma, this one replaces every dot and drops none.
  EXPECT_EQ(ReplaceDots("1.5.6", ','), "1,5,6");
  EXPECT_EQ(ReplaceDots("1.5", '.'), "1.5");
  // The second argument is the character to be replaced, so with '.' the comma in the next line
  // stays.
  EXPECT_EQ(CharToDot("1,5,6", ','), "1.5.6");
  EXPECT_EQ(CharToDot("1,5", '.'), "1,5");
}

// ---- Integer parsers --------------------------------------------------------------------

TEST_F(DataToolTest, DigitsToIntKeepsLow16BitsOfAllDigits) {
  // Everything but digits is dropped, the minus included, and what remains is read as one number:
  // "a1b2c3" gives 123. Only then is it cut to 16 bits: 65537 is 65536 + 1 and leaves 1.
  const struct {
    const char* text;
    uint16_t expected;
  } cases[] = {
      {"", 0},           {"-", 0},      {"abc", 0},        {"12", 12},
      {"a1b2c3", 123},   {"-5", 5},     {"65537", 1},      {"65535", 65535},
      {"Ż12ł", 12},      {"1 2 3", 123}, {"0000000000000007", 7},
      {"2147483647", 65535},  // int32 maximum, low 16 bits
  };
  for (const auto& c : cases) EXPECT_EQ(DigitsToInt(c.text), c.expected) << c.text;
}

// The limit is that of int32, tested before the cut to 16 bits: 2147483647 still gives 65535, one
// more raises. The long run of nines must not overflow silently on the way.
TEST_F(DataToolTest, DigitsToIntRaisesBeyondInt32) {
  EXPECT_THROW(DigitsToInt("2147483648"), ConversionError);
  EXPECT_THROW(DigitsToInt("Nr 99999999999"), ConversionError);
  EXPECT_THROW(DigitsToInt("4294967297"), ConversionError);  // 2^32 + 1 must not wrap to 1
  EXPECT_THROW(DigitsToInt(std::string(100000, '9')), ConversionError);
}

// A minus counts only in front of the first digit, also after other characters: "x-12 m" is -12,
// while "5-3" is 53. Text without digits gives 0, even "--".
TEST_F(DataToolTest, SignedDigitsToInt) {
  const struct {
    const char* text;
    int32_t expected;
  } cases[] = {
      {"", 0},     {"-", 0},        {"--", 0},          {"abc", 0},           {"12", 12},
      {"-12", -12}, {"x-12 m", -12}, {"5-3", 53},       {"1-2-3", 123},       {"-0", 0},
      {"2147483647", 2147483647},    {"-2147483648", std::numeric_limits<int32_t>::min()},
  };
  for (const auto& c : cases) EXPECT_EQ(SignedDigitsToInt(c.text), c.expected) << c.text;
}

// Once the number has begun with a minus, a further one is an error and is not dropped as in
// "1-2-3".
TEST_F(DataToolTest, SignedDigitsToIntRaisesOnSecondMinusAndOverflow) {
  for (const char* text : {"-5-3", "---", "--5", "2147483648", "-2147483649", "4294967297"})
    EXPECT_THROW(SignedDigitsToInt(text), ConversionError) << text;
  EXPECT_THROW(SignedDigitsToInt(std::string(5000, '7')), ConversionError);
}

// The message quotes a short text in full, but must stay under 200 bytes for a text of 100000
// characters.
TEST_F(DataToolTest, ConversionErrorNamesTheTextAndStaysShort) {
  try {
    SignedDigitsToInt("-5-3");
    // Without this line the test would pass when nothing is thrown.
    FAIL() << "no error";
  } catch (const ConversionError& e) {
    EXPECT_NE(std::string(e.what()).find("'-5-3'"), std::string::npos) << e.what();
  }
  try {
    DigitsToInt(std::string(100000, '9'));
    FAIL() << "no error";
  } catch (const ConversionError& e) {
    EXPECT_LT(std::string(e.what()).size(), 200u);
  }
}

// ---- Float parsers ----------------------------------------------------------------------

struct FloatCase {
  const char* text;
  double expected;
};

// Characters that do not belong to a number are dropped and the first mark is the decimal one:
// "1.234,5" becomes 1.2345. The letter e goes as well, so "1e3" reads as 13, but a text with a
// negative exponent such as "1e-3" counts as 0.
TEST_F(DataToolTest, ParseFloatLooseReadsUserTextUnderEitherSeparator) {
  const FloatCase cases[] = {
      {"12,5 m", 12.5},  {"12.5 m", 12.5}, {"1.234,5", 1.2345}, {"1,234.5", 1.2345},
      {"1e-3", 0},       {"2E-5", 0},      {"", 0},             {"-", 0},
      {"--", 0},         {"abc", 0},       {"-3.5", -3.5},      {"12.", 12},
      {",5", 0.5},       {"1e3", 13},      {"Ø 200 mm", 200},   {"12-5", 125},
      {"ąę1,5ść", 1.5},  {"  -0,25  ", -0.25},
  };
  for (char sep : {',', '.'}) {
    DecimalSeparator = sep;
    for (const auto& c : cases) EXPECT_DOUBLE_EQ(ParseFloatLoose(c.text), c.expected) << c.text << " sep " << sep;
  }
}

// These texts keep a mark or a second minus but form no number, which is an error; an empty text
// or a lone "-" is 0.
TEST_F(DataToolTest, ParseFloatLooseRaisesWhenNoNumberIsLeft) {
  DecimalSeparator = ',';
  for (const char* text : {"-5-3", ".", "-.", "-,", "x,y", "--5"})
    EXPECT_THROW(ParseFloatLoose(text), ConversionError) << text;
}

// Length alone is no error. A 1 with 400 zeros exceeds the range of a double, about 1.8e308, and
// raises; a value too small for a double becomes 0.
TEST_F(DataToolTest, ParseFloatLooseOnLongTexts) {
  DecimalSeparator = ',';
  EXPECT_EQ(ParseFloatLoose(std::string(100000, 'x')), 0);
  EXPECT_THROW(ParseFloatLoose("1" + std::string(400, '0')), ConversionError);  // beyond double
  EXPECT_EQ(ParseFloatLoose("0," + std::string(400, '0') + "1"), 0);           // below double
  EXPECT_DOUBLE_EQ(ParseFloatLoose("1," + std::string(5000, '5')), 1.5555555555555556);
}

// Reading ends at the first foreign character, so "ł5" is 0 and "1e-3" is 1, where ParseFloatLoose
// gives 0. Repeated minus signs at the start count as one, and only ten digits of "12345678901"
// are used.
TEST_F(DataToolTest, ParseLeadingFloat) {
  const FloatCase cases[] = {
      {"--3,5abc", -3.5}, {"12345678901", 1234567890}, {"3,5 m", 3.5}, {"abc", 0},
      {"", 0},            {"-", 0},                    {"1e-3", 1},    {"1-2", 12},
      {".5", 0.5},        {"ł5", 0},                   {"---", 0},     {"7", 7},
      {"1.5.6", 1.56},    {"-0,5x", -0.5},
  };
  for (char sep : {',', '.'}) {
    DecimalSeparator = sep;
    for (const auto& c : cases) EXPECT_DOUBLE_EQ(ParseLeadingFloat(c.text), c.expected) << c.text << " sep " << sep;
  }
  // Runs under the '.' left by the last pass of the loop.
  for (const char* text : {"-5-3", ",", "-.x"}) EXPECT_THROW(ParseLeadingFloat(text), ConversionError) << text;
}

// The reader the drawings use: the leading number as the text says it, or nothing when the text
// holds no number or a damaged one; it never throws and never reads another number.
TEST_F(DataToolTest, ReadLeadingNumber) {
  // A second mark or a minus after the digits makes the number damaged: "1.5.6" and "1-2" give
  // nothing here, where ParseLeadingFloat returns 1.56 and 12.
  const struct {
    std::string text;
    std::optional<double> expected;
  } cases[] = {
      {"12", 12},           {"3,5 m", 3.5},        {"0.25", 0.25},    {".5", 0.5},     {"5.", 5},
      {"-0,5x", -0.5},      {"--3,5abc", -3.5},    {"200MM", 200},    {"1e-3", 1},     {"007", 7},
      {"12345678901", 12345678901.0},  // every digit, not the first ten
      {"", std::nullopt},   {"abc", std::nullopt}, {"-", std::nullopt}, {"---", std::nullopt},
      {".", std::nullopt},  {"..", std::nullopt},  {",", std::nullopt}, {"-.x", std::nullopt},
      {"1..5", std::nullopt}, {"1.5.6", std::nullopt}, {"1-2", std::nullopt}, {"-5-3", std::nullopt},
      {"5-", std::nullopt}, {"1,2.3", std::nullopt},
      {std::string(400, '9'), std::nullopt},  // too large for a double
  };
  for (char sep : {',', '.'}) {
    DecimalSeparator = sep;
    for (const auto& c : cases) {
      // Declared inside the loop so that no value survives from the case before.
      std::optional<double> v;
      EXPECT_NO_THROW(v = ReadLeadingNumber(c.text)) << c.text;
      // Presence is compared first; the values are read only when both sides hold one.
      EXPECT_EQ(v.has_value(), c.expected.has_value()) << c.text << " sep " << sep;
      if (v && c.expected) EXPECT_DOUBLE_EQ(*v, *c.expected) << c.text << " sep " << sep;
    }
  }
}

// Halves go to the even neighbour: 2.5 gives 2 and 3.5 gives 4. Values beyond int32, the
// infinities included, stop at its limits, and NaN gives 0.
TEST_F(DataToolTest, WholeNumber) {
  const double nan = std::numeric_limits<double>::quiet_NaN(), inf = std::numeric_limits<double>::infinity();
  const struct {
    double value;
    int32_t expected;
  } cases[] = {{2, 2},   {2.5, 2},    {3.5, 4},   {-1.5, -2},  {1e12, INT32_MAX}, {-1e12, INT32_MIN},
               {inf, INT32_MAX}, {-inf, INT32_MIN}, {nan, 0}, {2147483647.4, INT32_MAX}};
  for (const auto& c : cases) EXPECT_EQ(WholeNumber(c.value), c.expected) << c.value;
}

// Library routines that follow the C locale would expect or write a comma here. The results are
// collected inside the block and compared after it, so the reporting does not run under the comma
// locale.
TEST_F(DataToolTest, ParsersDoNotDependOnTheCLocale) {
  double loose = 0;
  double leading = 0;
  std::string formatted;
  {
    datatest::CommaLocale comma;
    // Whether such a locale is installed depends on the machine, so its absence skips the test and
    // is no failure.
    if (!comma.Active()) GTEST_SKIP() << "no locale with a decimal comma available";
    DecimalSeparator = '.';
    loose = ParseFloatLoose("1.5");
    leading = ParseLeadingFloat("2,25");
    formatted = FormatFixedDot(1.5, 2) + " " + FormatFixed8(-0.125, 3);
  }
  EXPECT_DOUBLE_EQ(loose, 1.5);
  EXPECT_DOUBLE_EQ(leading, 2.25);
  EXPECT_EQ(formatted, "1.50 -0.125");
}

// At most four leading characters are skipped in search of a digit: "abcdefgh" loses four and
// keeps "efgh". The rest is cut to 15 characters.
TEST_F(DataToolTest, SkipToNumber) {
  const struct {
    std::string text;
    std::string expected;
  } cases[] = {
      {"12abc", "12abc"},
      {"DN200", "200"},
      {"ŁŹ150 mm", "150 mm"},  // characters, not bytes
      {"abcdefgh", "efgh"},
      {"abcd1234567890123456789", "123456789012345"},  // cut to 15 characters
      {"x5", "5"},
      {"0005", "0005"},
      {"", ""},
      {"abc", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(SkipToNumber(c.text), c.expected) << c.text;
}

// The result is 90 unless K is followed by a number above 0 and not above 90. The range is tested
// before rounding: "K0,4" passes and becomes 0, while "K0" gives 90. Halves go to the even
// neighbour, so 22,5 becomes 22 and 67.5 becomes 68.
TEST_F(DataToolTest, ParseKAngle) {
  const struct {
    const char* text;
    int32_t expected;
  } cases[] = {
      {"K45", 45}, {"k45", 45},   {"K0", 90},      {"K120", 90},         {"x45", 90},    {"", 90},
      {"K", 90},   {"K-45", 45},  {"K22,5", 22},   {"K67.5", 68},        {"K89,6", 90},  {"K90", 90},
      {"Kąt", 90}, {"K0,4", 0},   {"K1234567890", 90},  // only characters 2 to 9 are read
      {"K..", 90}, {"K4.5.6", 90}, {"K1-2", 90},  // no angle, not an error nor another angle
  };
  for (const auto& c : cases) EXPECT_EQ(ParseKAngle(c.text), c.expected) << c.text;
}

// Only the first character counts, in either case, and only A to Z. The signs "@", "[", "`" and
// "{" are the direct ASCII neighbours of the two letter ranges and catch a bound that is off by
// one.
TEST_F(DataToolTest, LetterIndex) {
  const struct {
    const char* text;
    int32_t expected;
  } cases[] = {
      {"A", 0}, {"a", 0}, {"Z", 25}, {"zeta", 25}, {"Kanał", 10}, {"1", -1},
      {"", -1}, {"Ą", -1}, {"@", -1}, {"[", -1},  {"`", -1},     {"{", -1},
  };
  for (const auto& c : cases) EXPECT_EQ(LetterIndex(c.text), c.expected) << c.text;
}

// ---- Formatters -------------------------------------------------------------------------

TEST_F(DataToolTest, FixedFormattingRoundsToPrecisionThenDecimals) {
  // The value is first rounded to 8 or 12 significant digits, then to the decimals: 1234567.891
  // becomes 1234567.9 with 8 digits and prints as "1234567,90". When the whole part needs more
  // digits than the precision, the text changes to the exponent form.
  DecimalSeparator = ',';
  const struct {
    double value;
    int decimals;
    const char* fixed8;
    const char* fixed12;
  } cases[] = {
      {1234567.891, 2, "1234567,90", "1234567,89"},
      {0, 2, "0,00", "0,00"},
      {-0.001, 2, "0,00", "0,00"},  // no "-0,00"
      {2.5, 0, "3", "3"},           // halves away from zero
      {0.125, 2, "0,13", "0,13"},
      {-0.125, 2, "-0,13", "-0,13"},
      {0.006, 2, "0,01", "0,01"},
      {0.004, 2, "0,00", "0,00"},
      {-12.5, 1, "-12,5", "-12,5"},
      {12, 0, "12", "12"},
      {999.9999999, 2, "1000,00", "1000,00"},
      {5500000.123456, 3, "5500000,100", "5500000,123"},  // 8 digits, padded to the decimals
      {123456789.0, 2, "1,2345679E+8", "123456789,00"},
      {99999999.6, 0, "1E+8", "100000000"},
      {1e-20, 4, "0,0000", "0,0000"},
      {1e300, 2, "1E+300", "1E+300"},
      {1.5, -3, "2", "2"},  // negative decimals count as none
  };
  for (const auto& c : cases) {
    EXPECT_EQ(FormatFixed8(c.value, c.decimals), c.fixed8) << c.value;
    EXPECT_EQ(FormatFixed12(c.value, c.decimals), c.fixed12) << c.value;
  }
  // Values that are not finite get a fixed word in place of digits, with the sign kept for
  // infinity.
  EXPECT_EQ(FormatFixed12(std::nan(""), 2), "NAN");
  EXPECT_EQ(FormatFixed12(-std::numeric_limits<double>::infinity(), 2), "-INF");
}

// The fixed text by hand from the value's exact decimal digits: rounded half away from zero at
// the decimals; empty when it would need more digits than the precision.
std::string FixedByExactDigits(double value, int precision, int decimals) {
  // Large enough for any double: up to 309 digits before the point, the point and 80 decimals.
  char buf[512];
  // With 80 decimals the digits are exact for the values tested: the smallest are near 1e-7 and
  // end within 76 decimals. The sign is taken off here and put back at the end.
  const auto res = std::to_chars(buf, buf + sizeof buf, std::fabs(value), std::chars_format::fixed, 80);
  const std::string exact(buf, res.ptr);
  const size_t point = exact.find('.');
  // Whole part and wanted decimals are joined without the point, so a carry can run through both.
  std::string digits = exact.substr(0, point) + exact.substr(point + 1, static_cast<size_t>(decimals));
  // Because the digits are exact, the first dropped one decides alone. 1.005 is stored as
  // 1.00499..., so with two decimals the next digit is 4 and the result stays 1,00.
  if (exact[point + 1 + static_cast<size_t>(decimals)] >= '5') {
    size_t i = digits.size();
    while (i > 0 && digits[i - 1] == '9') digits[--i] = '0';
    // All digits were nines: 999.96 with one decimal turns "9999" into "0000" and needs a 1 in
    // front, giving 1000,0.
    if (i == 0)
      digits.insert(digits.begin(), '1');
    else
      ++digits[i - 1];
  }
  // Leading zeros do not count against the precision. If all digits are zero the search finds
  // nothing, and the min() limits the erase to the whole string.
  digits.erase(0, std::min(digits.find_first_not_of('0'), digits.size()));
  if (static_cast<int>(digits.size()) > precision) return {};
  // Taken after rounding, so that -0.001 with two decimals prints without a minus.
  const bool zero = digits.empty();
  // Pads until one digit stands before the decimals: 0.05 with two decimals leaves "5", which
  // becomes "005" and then "0,05".
  digits.insert(0, static_cast<size_t>(std::max(0, decimals + 1 - static_cast<int>(digits.size()))), '0');
  std::string out = (value < 0 && !zero) ? "-" : "";
  out += digits.substr(0, digits.size() - static_cast<size_t>(decimals));
  // The comma is fixed, so a caller must compare with texts formatted under DecimalSeparator ','.
  if (decimals > 0) out += "," + digits.substr(digits.size() - static_cast<size_t>(decimals));
  return out;
}

TEST_F(DataToolTest, FixedFormattingEqualsTheExactDigitsRounded) {
  DecimalSeparator = ',';
  // The fixed seed gives the same values in each run, so a failure can be repeated.
  std::mt19937_64 rng(8);
  std::uniform_real_distribution<double> mantissa(1, 10);
  std::uniform_int_distribution<int> power(-7, 12), decimals(0, 6), sign(0, 1), halves(0, 1 << 20);
  std::vector<double> values{0.5, 1.5, 2.5, 0.125, 0.375, 1.0625, 1e-5, 0.00005, 0.0005, 99999999.5, 9999.99995,
                             0.045, 1.005, 2.675, 1234.5678, 98765432.1};
  for (int i = 0; i < 20000; ++i) {
    // Every fourth value is a multiple of 1/1024, which a double holds exactly. That produces true
    // halves such as 0.125, which random mantissas would hardly ever hit.
    const double m = i % 4 == 0 ? halves(rng) / 1024.0 : mantissa(rng) * std::pow(10.0, power(rng));
    values.push_back(sign(rng) ? -m : m);
  }
  for (double v : values)
    for (int d = 0; d <= 6; ++d)
      for (int precision : {7, 8, 12}) {
        const std::string expected = FixedByExactDigits(v, precision, d);
        if (expected.empty()) continue;  // the precision cuts: other cases
        const std::string got = precision == 7 ? FormatFixed7(v, d) : precision == 8 ? FormatFixed8(v, d) : FormatFixed12(v, d);
        // Fatal, so that the first mismatch ends the run instead of filling the log from thousands
        // of values.
        ASSERT_EQ(got, expected) << v << " " << d << " " << precision;
      }
}

// The Dot formatters write a point even while the separator is a comma. A value that rounds to
// zero loses its minus there too.
TEST_F(DataToolTest, FormattersFollowTheSeparatorExceptForCad) {
  DecimalSeparator = '.';
  EXPECT_EQ(FormatFixed8(1234567.891, 2), "1234567.90");
  DecimalSeparator = ',';
  EXPECT_EQ(FormatFixed12(3.25, 2), "3,25");
  EXPECT_EQ(FormatFixedDot(1234567.891, 2), "1234567.89");
  EXPECT_EQ(FormatFixedDot4(3.14159265), "3.1416");
  EXPECT_EQ(FormatFixedDot4(-0.00004), "0.0000");
  EXPECT_EQ(FormatInt(-5), "-5");
  EXPECT_EQ(FormatInt(0), "0");
  // The smallest int32 has no positive counterpart, so formatting by negation would overflow.
  EXPECT_EQ(FormatInt(std::numeric_limits<int32_t>::min()), "-2147483648");
}

// Text written under a separator must be readable under the same one. The expected value is
// rounded to two decimals, because that is all the text carries.
TEST_F(DataToolTest, FormattedValuesReadBack) {
  for (char sep : {',', '.'}) {
    DecimalSeparator = sep;
    for (double v : {0.0, 1.5, -2.75, 123.456, 5500000.12, -0.01})
      EXPECT_DOUBLE_EQ(ParseFloatLoose(FormatFixed12(v, 2)), std::round(v * 100) / 100) << v;
  }
}

// ---- Numeric helpers --------------------------------------------------------------------

TEST_F(DataToolTest, ScaledRoundKey) {
  // The key is the value times 10000: 300000 gives 3000000000, which exceeds 2147483647 and is
  // divided by 10 once.
  EXPECT_EQ(ScaledRoundKey(300000.0), 300000000);  // above int32 once: divided by 10
  EXPECT_EQ(ScaledRoundKey(12.3456), 123456);
  EXPECT_EQ(ScaledRoundKey(0.03125), 312);    // 312.5: half to even
  EXPECT_EQ(ScaledRoundKey(0.09375), 938);    // 937.5
  EXPECT_EQ(ScaledRoundKey(-0.03125), -312);
  EXPECT_EQ(ScaledRoundKey(-5), -50000);
  EXPECT_EQ(ScaledRoundKey(std::nan("")), 0);
  EXPECT_EQ(ScaledRoundKey(std::numeric_limits<double>::infinity()), 0);  // no endless division
  // Negative values are not divided down; one beyond the range ends at the lowest int64.
  EXPECT_EQ(ScaledRoundKey(-1e300), std::numeric_limits<int64_t>::min());
  // The division stops at the first result within int32. The step before was still above
  // 2147483647, so the result must lie above a tenth of it.
  const int64_t huge = ScaledRoundKey(1e300);
  EXPECT_LE(huge, 2147483647);
  EXPECT_GT(huge, 214748364);
}

TEST_F(DataToolTest, WrapToStepAndHalfChord) {
  // The remainder keeps the sign of the value: -250 by 100 gives -50, not 50.
  EXPECT_DOUBLE_EQ(WrapToStep(-250, 100), -50);
  EXPECT_DOUBLE_EQ(WrapToStep(50, 100), 50);
  EXPECT_DOUBLE_EQ(WrapToStep(250, 100), 50);
  EXPECT_DOUBLE_EQ(WrapToStep(370, 360), 10);
  EXPECT_DOUBLE_EQ(WrapToStep(-370, 360), -10);
  // A step equal to the value leaves it as it is, so 100 by 100 stays 100 and does not become 0.
  EXPECT_DOUBLE_EQ(WrapToStep(100, 100), 100);     // step not below |value|
  EXPECT_DOUBLE_EQ(WrapToStep(5, 0.00005), 5);      // step too small
  EXPECT_DOUBLE_EQ(WrapToStep(5, -1), 5);

  // From radius and distance by Pythagoras: the root of 25 - 9 is 4. A distance equal to or beyond
  // the radius gives 0, and so does a negative one.
  EXPECT_DOUBLE_EQ(HalfChord(5, 3), 4);
  EXPECT_DOUBLE_EQ(HalfChord(5, 0), 5);
  EXPECT_DOUBLE_EQ(HalfChord(3, 5), 0);
  EXPECT_DOUBLE_EQ(HalfChord(5, 5), 0);
  EXPECT_DOUBLE_EQ(HalfChord(5, -1), 0);
}

// ---- Text helpers -----------------------------------------------------------------------

TEST_F(DataToolTest, RemoveAndReplaceCharactersIncludingPolishOnes) {
  EXPECT_EQ(RemoveChar("a b c", ' '), "abc");
  // The sign takes two bytes in UTF-8, so it is passed as one char32_t and has to be matched as a
  // whole character.
  EXPECT_EQ(RemoveChar("Ø¤200¤", U'¤'), "Ø200");
  EXPECT_EQ(RemoveChar("", ' '), "");
  // The expected literal is split because "b" is a hexadecimal digit and would otherwise become
  // part of the \xff escape.
  EXPECT_EQ(RemoveChar("a\xff b", ' '), "a\xff" "b");  // stray bytes pass through
  EXPECT_EQ(ReplaceChar("1,5", ',', '.'), "1.5");
  EXPECT_EQ(ReplaceChar("żółw", U'ó', U'o'), "żołw");
  EXPECT_EQ(ReplaceChar("a-b", '-', U'ą'), "aąb");
}

// Both slash styles end the folder part. A repeated ".db" goes completely, while of other endings
// only the last is removed: "plan.v2.dxf" keeps ".v2". A name that starts with its only dot is
// left whole.
TEST_F(DataToolTest, FileNameWithoutExt) {
  const struct {
    const char* path;
    const char* expected;
  } cases[] = {
      {"/home/x/a.db", "a"}, {"a.db.db", "a"},   {"C:\\DANE\\Projekt.DB", "Projekt"},
      {"noext", "noext"},    {"/folder.d/name", "name"}, {".hidden", ".hidden"},
      {"", ""},              {"dir/", ""},        {"/x/żółw.db", "żółw"},
      {"plan.v2.dxf", "plan.v2"},
  };
  for (const auto& c : cases) EXPECT_EQ(FileNameWithoutExt(c.path), c.expected) << c.path;
}

TEST_F(DataToolTest, SplitText20KeepsTwentyPartsAndCutsTheRest) {
  std::string text;  // 21 parts, short enough for the 50-character cut
  // Gives the letters a to u, 21 parts with 20 separators. The last part "u" has no place in the
  // result and is dropped.
  for (char c = 'a'; c <= 'u'; ++c) text += std::string(c == 'a' ? "" : ";") + c;
  auto parts = SplitText20(text, ';');
  for (int i = 0; i < 20; ++i) EXPECT_EQ(parts[i], std::string(1, static_cast<char>('a' + i)));

  parts = SplitText20("a;" + std::string(60, 'x'), ';');
  EXPECT_EQ(parts[0], "a");
  EXPECT_EQ(parts[1], std::string(50, 'x'));
  for (int i = 2; i < 20; ++i) EXPECT_EQ(parts[i], "");

  // The cut applies to everything after the separator, later separators included.
  parts = SplitText20("a;bbbbb;" + std::string(60, 'x'), ';');
  EXPECT_EQ(parts[1], "bbbbb");
  // The 50 characters kept after "a;" hold "bbbbb;", which is 6, so 44 of the 60 remain.
  EXPECT_EQ(parts[2], std::string(44, 'x'));

  std::string polish;
  for (int i = 0; i < 60; ++i) polish += "ż";
  parts = SplitText20("a;" + polish, ';');
  // The cut counts characters, not bytes: 50 letters of two bytes each make 100 bytes.
  EXPECT_EQ(text::Utf8Length(parts[1]), 50u);
  EXPECT_EQ(parts[1].size(), 100u);

  parts = SplitText20("", ';');
  for (const auto& p : parts) EXPECT_EQ(p, "");
}

TEST_F(DataToolTest, FillAndCopyIntsStayInsideTheArray) {
  std::vector<int32_t> a(5, 0);
  // The second argument is the last index to fill, not a count: 2 fills three entries. An index
  // past the end is limited to the array, and -1 fills nothing.
  FillInts(a, 2, 7);
  EXPECT_EQ(a, (std::vector<int32_t>{7, 7, 7, 0, 0}));
  FillInts(a, 10, 1);
  EXPECT_EQ(a, (std::vector<int32_t>{1, 1, 1, 1, 1}));
  FillInts(a, -1, 9);
  EXPECT_EQ(a, (std::vector<int32_t>{1, 1, 1, 1, 1}));

  const std::vector<int32_t> src{4, 5, 6};
  // The same convention: index 1 copies two values.
  CopyInts(a, 1, src);
  EXPECT_EQ(a, (std::vector<int32_t>{4, 5, 1, 1, 1}));
  CopyInts(a, 99, src);  // the shorter array ends the copy
  EXPECT_EQ(a, (std::vector<int32_t>{4, 5, 6, 1, 1}));
}

TEST_F(DataToolTest, ScrambledTextsComeBack) {
  for (const char* plain : {"TEMP", "Ustawienia", "Zestawienia żółć ĄĘ", ""}) {
    const std::vector<uint8_t> stored = ScrambleText(plain);
    EXPECT_EQ(UnscrambleText(stored), plain);
    EXPECT_EQ(UnscrambleText(stored.data(), stored.size()), plain);
    if (*plain) {
      EXPECT_NE(std::string(stored.begin(), stored.end()), text::Utf8ToCp1250(plain));
    }
  }
  // A null pointer gives an empty text even when the length says otherwise.
  EXPECT_EQ(UnscrambleText(nullptr, 5), "");
}

// ---- Point names ------------------------------------------------------------------------

struct LabelCase {
  std::string label;
  // True steps the label up by one, false down.
  bool up;
  std::string expected;
};

TEST_F(DataToolTest, StepLabel) {
  // The part after the last separator is stepped, or the whole label if there is none. A number is
  // rewritten without its leading zeros, so "P007" gives "P8". If a letter follows the digits,
  // that letter steps instead. A label without digits counts as number 0: "A" goes up to "A1" and
  // "ABC" down to "ABC-1".
  const LabelCase cases[] = {
      {"P007", true, "P8"},
      {"S12/3", true, "S12/4"},
      {"ABC", false, "ABC-1"},
      {"A", true, "A1"},
      {"12A", true, "12B"},
      {"12A", false, "12@"},
      {"P007A", true, "P007B"},  // the number keeps its digits when a letter steps
      {"12AB", true, "12AC"},
      {"12ABCD", true, "12AC"},  // characters after the second one go
      {"K1/12", true, "K1/13"},
      {"K1/12", false, "K1/11"},
      {"A-B", true, "A-C"},
      {"1.5", true, "1.6"},
      {"W1,9", true, "W1,10"},
      {"S_9", false, "S_8"},
      {"P1/2/3", true, "P1/2/4"},   // the last separator
      {"1.2/3", true, "1.2/4"},     // "/" before "."
      {"A/x12", true, "A/13"},      // letters of the tail go
      {"P99", true, "P100"},
      {"P1", false, "P0"},
      {"P0", false, "P-1"},
      {"ABCDEFGHIJ", true, "ABCDEFGHI1"},  // only 9 characters are read
      {"P12345678901", true, "P12345679"},
      {"Ł12", true, "Ł13"},
      {"12ś", true, "12ť"},  // code page 1250 order: 0x9C, 0x9D
      {"12~", true, "12€"},  // 0x7F is skipped
      {"1€", true, "1‚"},    // 0x81 has no character
      {"1‚", false, "1€"},
      {"1˙", true, "1˙"},    // 0xFF is the last code
      {"1 ", false, "1 "},   // nothing printable below the blank
      {"1я", true, "1ѐ"},    // outside the code page: the Unicode code
      {"", true, "1"},
      {"", false, "-1"},
      {"///", true, "///1"},
      {"-", true, "-1"},
  };
  for (const auto& c : cases) EXPECT_EQ(StepLabel(c.label, 9, c.up), c.expected) << c.label << (c.up ? " up" : " down");
}

TEST_F(DataToolTest, StepLabelAt) {
  // Here the caller names the separator. The tail behind it steps as a number or as a character,
  // as in StepLabel.
  EXPECT_EQ(StepLabelAt("K1/12", '/', true), "K1/13");
  EXPECT_EQ(StepLabelAt("A-B", '-', true), "A-C");
  EXPECT_EQ(StepLabelAt("K1/65536", '/', true), "K1/65537");  // the whole number, not 16 bits of it
  EXPECT_EQ(StepLabelAt("K1/0", '/', true), "K1/1");
  // In ASCII "/" is the character directly before "0", hence the doubled slash.
  EXPECT_EQ(StepLabelAt("K1/0", '/', false), "K1//");  // no number: the character steps
  EXPECT_EQ(StepLabelAt("A/123456789", '/', true), "A/12345679");  // 8 characters of tail
  EXPECT_EQ(StepLabelAt("A/Ż", '/', true), "A/°");  // code page 1250: 0xAF, 0xB0
}

// A Polish letter takes two bytes in UTF-8, so stepping single bytes would break it. The step has
// to land on one whole character, and a step down has to return to the start.
TEST_F(DataToolTest, SteppedPolishLettersAreOneCharacterAndStepBack) {
  for (const char* letter : {"ą", "ć", "ę", "ł", "ń", "ó", "ś", "ź", "ż", "Ą", "Ć", "Ę", "Ł", "Ń", "Ó", "Ś", "Ź", "Ż"}) {
    const std::string label = std::string("12") + letter;
    const std::string up = StepLabel(label, 9, true);
    EXPECT_EQ(text::Utf8Length(up), 3u) << label;
    // None of the labels contains "?", so one in the converted text would show a character that
    // code page 1250 could not take.
    EXPECT_EQ(text::Utf8ToCp1250(up).find('?'), std::string::npos) << label;
    EXPECT_EQ(StepLabel(up, 9, false), label) << label;
  }
}

TEST_F(DataToolTest, StepLabelOnOddInput) {
  // Behind a separator eight characters of the tail are read: eight ones step to 11111112, and the
  // other digits go.
  EXPECT_EQ(StepLabel("A/" + std::string(10000, '1'), 9, true), "A/11111112");
  EXPECT_EQ(StepLabel(std::string(10000, 'x'), 9, true), std::string(9, 'x') + "1");
  EXPECT_EQ(StepLabel("12\xff", 9, true), "12\xff");  // a stray byte stays as it is
  EXPECT_EQ(StepLabel("\xc5", 9, true), "\xc5" "1");
  // With a limit of 0 nothing of the label is read, which steps like the empty one.
  EXPECT_EQ(StepLabel("P1", 0, true), "1");
  // The limit applies to what is read, not to the result: nine nines step up to a number of ten
  // digits.
  EXPECT_EQ(StepLabel("9" + std::string(8, '9'), 9, true), "1000000000");
}

}  // namespace
