#include "data/NumberText.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <optional>

#include "platform/text/CodePage.h"

namespace {

// ---- UTF-8 walking -----------------------------------------------------------------------

// Characters are counted as the code page conversions count them (an ill-formed sequence is one
// character), so cuts made here agree with the field widths of the tables.
size_t CharLen(std::string_view s, size_t i) { return std::max<size_t>(1, text::Utf8PrefixBytes(s.substr(i), 1)); }

// Byte offset of character number `index` (0-based); the text's size when it has fewer.
size_t OffsetOfChar(std::string_view s, size_t index) { return text::Utf8PrefixBytes(s, index); }

std::string_view FirstChars(std::string_view s, size_t count) { return s.substr(0, OffsetOfChar(s, count)); }
std::string_view FromChar(std::string_view s, size_t index) { return s.substr(OffsetOfChar(s, index)); }

constexpr char32_t kNoCodePoint = 0xFFFFFFFF;

// Code point of the character s[i .. i+len); kNoCodePoint for an ill-formed one.
char32_t Decode(std::string_view s, size_t i, size_t len) {
  const auto b = static_cast<unsigned char>(s[i]);
  if (len == 1) return b < 0x80 ? b : kNoCodePoint;
  const size_t expected = b >= 0xF0 ? 4 : b >= 0xE0 ? 3 : b >= 0xC0 ? 2 : 0;
  if (expected != len) return kNoCodePoint;
  char32_t c = b & (0x7F >> len);
  for (size_t k = 1; k < len; ++k) c = (c << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
  return c;
}

std::string Encode(char32_t c) {
  std::string out;
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000 && (c < 0xD800 || c > 0xDFFF)) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c >= 0x10000 && c <= 0x10FFFF) {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += '?';
  }
  return out;
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// ---- Conversion errors ------------------------------------------------------------------

// The text as the message shows it: long pastes are cut so the box stays readable.
std::string Quoted(std::string_view text) {
  constexpr size_t kShown = 40;
  std::string q = "'";
  if (OffsetOfChar(text, kShown) < text.size()) {
    q += FirstChars(text, kShown);
    q += "...";
  } else {
    q += text;
  }
  return q + "'";
}

[[noreturn]] void ThrowNotInteger(std::string_view text) {
  throw ConversionError(Quoted(text) + " nie jest prawidłową liczbą całkowitą");
}

[[noreturn]] void ThrowNotNumber(std::string_view text) {
  throw ConversionError(Quoted(text) + " nie jest prawidłową liczbą");
}

// ---- Shared parser steps -----------------------------------------------------------------

std::string KeepOnly(std::string_view text, std::string_view allowed) {
  std::string out;
  for (char c : text)
    if (IsDigit(c) || allowed.find(c) != std::string_view::npos) out += c;
  return out;
}

// A minus sign counts only in front: when the first "-" is elsewhere, every "-" goes.
void ApplyMinusRule(std::string& s) {
  const size_t first = s.find('-');
  if (first != std::string::npos && first != 0) std::erase(s, '-');
}

bool IsEmptyNumber(std::string_view s) { return s.empty() || s == "-" || s == "--"; }

// Reads a cleaned text of digits, marks and minus signs. The first of "," and "." is the decimal
// mark; the locale's conversion of the text written with DecimalSeparator reads the same number
// as this text written with ".", which is what is parsed here, free of the C locale.
double ConvertCleaned(std::string_view cleaned) {
  const std::string t = UseDecimalPoint(UseDecimalComma(cleaned));
  const bool negative = !t.empty() && t[0] == '-';
  const std::string_view body = std::string_view(t).substr(negative ? 1 : 0);
  const size_t point = body.find('.');
  const std::string_view intPart = body.substr(0, point);
  const std::string_view fracPart = point == std::string_view::npos ? std::string_view() : body.substr(point + 1);
  const auto allDigits = [](std::string_view v) { return std::all_of(v.begin(), v.end(), IsDigit); };
  if ((intPart.empty() && fracPart.empty()) || !allDigits(intPart) || !allDigits(fracPart))
    ThrowNotNumber(ReplaceDots(t, DecimalSeparator));

  std::string canonical(intPart.empty() ? "0" : intPart);
  canonical += '.';
  canonical += fracPart.empty() ? "0" : fracPart;
  double value = 0;
  const auto [end, ec] = std::from_chars(canonical.data(), canonical.data() + canonical.size(), value);
  if (ec == std::errc::result_out_of_range) {
    // Too small to hold reads as 0; too large is no number the program can use.
    if (std::any_of(intPart.begin(), intPart.end(), [](char c) { return c != '0'; }))
      ThrowNotNumber(ReplaceDots(t, DecimalSeparator));
    value = 0;
  } else if (ec != std::errc() || end != canonical.data() + canonical.size()) {
    ThrowNotNumber(ReplaceDots(t, DecimalSeparator));
  }
  return negative ? -value : value;
}

long double RoundHalfEven(long double v) {
  const long double f = std::floor(v);
  const long double diff = v - f;
  if (diff > 0.5L) return f + 1;
  if (diff < 0.5L) return f;
  return std::fmod(f, 2.0L) == 0 ? f : f + 1;
}

// ---- Fixed-point formatting ------------------------------------------------------------------

// The same text, without the digit string below, for the usual case: up to four decimals and no
// more digits than the precision. The magnitude times 10^decimals is exact in the 64-bit
// mantissa of long double (53 bits times at most the 10 bits of 5^4), so the rounding half away
// from zero sees the exact value, as the digits below do. Nothing when the case is another.
std::optional<std::string> FormatFixedQuick(bool negative, double magnitude, int precision, int decimals,
                                            char mark) {
  if constexpr (std::numeric_limits<long double>::digits < 64) return std::nullopt;
  static constexpr uint64_t kPow10[] = {1, 10, 100, 1000, 10000};
  if (decimals > 4 || precision < 1 || precision > 18 || !(magnitude < 1e18)) return std::nullopt;
  const long double scaled = static_cast<long double>(magnitude) * static_cast<long double>(kPow10[decimals]);
  if (!(scaled < 1e18L)) return std::nullopt;
  const long double whole = std::floor(scaled);
  uint64_t n = static_cast<uint64_t>(whole) + (scaled - whole >= 0.5L ? 1 : 0);
  char buf[24];
  const auto res = std::to_chars(buf, buf + sizeof buf, n);
  const int count = static_cast<int>(res.ptr - buf);
  if (n != 0 && count > precision) return std::nullopt;  // the precision cuts, or the E notation
  // n's digits laid out: its integer part (at least "0"), the mark, its last `decimals` digits
  // with the zeros they lack in front.
  char out[32];
  char* o = out;
  if (negative && n != 0) *o++ = '-';  // no "-0.00"
  const int integerDigits = count - decimals;
  if (integerDigits > 0) {
    std::memcpy(o, buf, static_cast<size_t>(integerDigits));
    o += integerDigits;
  } else {
    *o++ = '0';
  }
  if (decimals > 0) {
    *o++ = mark;
    for (int i = integerDigits; i < 0; ++i) *o++ = '0';
    const int from = std::max(integerDigits, 0);
    std::memcpy(o, buf + from, static_cast<size_t>(count - from));
    o += count - from;
  }
  return std::string(out, o);
}

std::string FormatFixedPrecision(double value, int precision, int decimals, char mark) {
  if (std::isnan(value)) return "NAN";
  if (std::isinf(value)) return value < 0 ? "-INF" : "INF";
  decimals = std::clamp(decimals, 0, 18);
  bool negative = std::signbit(value);
  const double magnitude = std::fabs(value);
  if (std::optional<std::string> quick = FormatFixedQuick(negative, magnitude, precision, decimals, mark))
    return std::move(*quick);

  // magnitude = 0.d1 d2 d3 ... x 10^exponent: `exponent` is the count of integer digits.
  std::string digits;
  int exponent = 0;
  if (magnitude != 0) {
    char buf[80];
    const auto res = std::to_chars(buf, buf + sizeof buf, magnitude, std::chars_format::scientific, 40);
    const std::string_view sci(buf, static_cast<size_t>(res.ptr - buf));
    const size_t e = sci.find('e');
    digits += sci[0];
    digits += sci.substr(2, e - 2);
    int exp10 = 0;
    std::from_chars(sci.data() + e + (sci[e + 1] == '+' ? 2 : 1), sci.data() + sci.size(), exp10);
    exponent = exp10 + 1;
  }

  // One rounding, half away from zero, to the precision or the decimals, whichever cuts first.
  const int keep = std::min(precision, exponent + decimals);
  if (magnitude == 0 || keep < 0) {
    digits.clear();
  } else {
    const bool roundUp = static_cast<size_t>(keep) < digits.size() && digits[keep] >= '5';
    digits.resize(static_cast<size_t>(keep));
    if (roundUp) {
      int i = keep - 1;
      while (i >= 0 && digits[i] == '9') digits[i--] = '0';
      if (i >= 0) {
        ++digits[i];
      } else {
        digits.insert(digits.begin(), '1');
        ++exponent;
      }
    }
  }
  if (digits.find_first_not_of('0') == std::string::npos) {
    digits.clear();
    negative = false;  // no "-0.00"
  }

  std::string out = negative ? "-" : "";
  if (!digits.empty() && exponent > precision) {
    std::string tail = digits.substr(1);
    tail.erase(tail.find_last_not_of('0') + 1);
    out += digits[0];
    if (!tail.empty()) {
      out += mark;
      out += tail;
    }
    out += "E+" + std::to_string(exponent - 1);
    return out;
  }
  const auto digitAt = [&](int i) { return i >= 0 && static_cast<size_t>(i) < digits.size() ? digits[i] : '0'; };
  if (exponent <= 0 || digits.empty()) {
    out += '0';
  } else {
    for (int i = 0; i < exponent; ++i) out += digitAt(i);
  }
  if (decimals > 0) {
    out += mark;
    const int start = digits.empty() ? 0 : exponent;
    for (int i = 0; i < decimals; ++i) out += digits.empty() ? '0' : digitAt(start + i);
  }
  return out;
}

// ---- Point names -----------------------------------------------------------------------------

// Decimal digits (no sign, possibly with leading zeros) plus or minus one, without leading zeros.
std::string StepDigits(std::string_view digitsText, bool up) {
  std::string d(digitsText);
  d.erase(0, std::min(d.find_first_not_of('0'), d.size()));
  if (d.empty()) return up ? "1" : "-1";
  int i = static_cast<int>(d.size()) - 1;
  if (up) {
    while (i >= 0 && d[i] == '9') d[i--] = '0';
    if (i >= 0)
      ++d[i];
    else
      d.insert(d.begin(), '1');
  } else {
    while (d[i] == '0') d[i--] = '9';  // d is not zero, so a non-zero digit stops the borrow
    --d[i];
    d.erase(0, std::min(d.find_first_not_of('0'), d.size() - 1));
  }
  return d;
}

// Whether code page 1250 byte b stands for a printable character of its own (not a control
// character, not one of the unassigned codes, which convert to C1 controls or to nothing).
bool SteppableCp1250(unsigned char b, std::string& utf8) {
  if (b < 0x20 || b == 0x7F) return false;
  utf8 = text::Cp1250ToUtf8(std::string(1, static_cast<char>(b)));
  if (utf8.size() == 2 && static_cast<unsigned char>(utf8[0]) == 0xC2 && static_cast<unsigned char>(utf8[1]) < 0xA0)
    return false;
  const std::string back = text::Utf8ToCp1250(utf8);
  return back.size() == 1 && static_cast<unsigned char>(back[0]) == b && (utf8 != "?" || b == '?');
}

// The character with the next higher (up) or lower code: the code page 1250 code for characters
// that the code page holds (unassigned codes and control characters are skipped), the Unicode code
// point for others. At the end of the range the character stays as it is.
std::string StepCharacter(std::string_view ch, bool up) {
  const std::string cp = text::Utf8ToCp1250(ch);
  const bool inCodePage = cp.size() == 1 && (cp[0] != '?' || ch == "?");
  if (inCodePage) {
    std::string utf8;
    for (int b = static_cast<unsigned char>(cp[0]) + (up ? 1 : -1); b >= 0 && b <= 0xFF; b += up ? 1 : -1)
      if (SteppableCp1250(static_cast<unsigned char>(b), utf8)) return utf8;
    return std::string(ch);
  }
  const char32_t c = Decode(ch, 0, ch.size());
  if (c == kNoCodePoint) return std::string(ch);
  char32_t next = up ? c + 1 : c - 1;
  if (next >= 0xD800 && next <= 0xDFFF) next = up ? 0xE000 : 0xD7FF;
  if (next > 0x10FFFF) return std::string(ch);
  return Encode(next);
}

}  // namespace

// ---- Decimal marks ---------------------------------------------------------------------------

namespace {
std::string FirstMarkOnly(std::string_view text, char from, char to) {
  std::string out;
  bool seen = false;
  for (char c : text) {
    if (c != from) {
      out += c;
    } else if (!seen) {
      out += to;
      seen = true;
    }
  }
  return out;
}
}  // namespace

std::string UseDecimalComma(std::string_view text) { return FirstMarkOnly(text, '.', ','); }
std::string UseDecimalPoint(std::string_view text) { return FirstMarkOnly(text, ',', '.'); }

std::string ReplaceDots(std::string_view text, char c) {
  std::string out(text);
  if (c != '.') std::replace(out.begin(), out.end(), '.', c);
  return out;
}

std::string CharToDot(std::string_view text, char c) {
  std::string out(text);
  if (c != '.') std::replace(out.begin(), out.end(), c, '.');
  return out;
}

// ---- Parsers ---------------------------------------------------------------------------------

uint16_t DigitsToInt(std::string_view text) {
  if (text.empty() || text == "-") return 0;
  const std::string digits = KeepOnly(text, "");
  uint64_t value = 0;
  for (char c : digits) {
    value = value * 10 + static_cast<uint64_t>(c - '0');
    if (value > static_cast<uint64_t>(std::numeric_limits<int32_t>::max())) ThrowNotInteger(digits);
  }
  return static_cast<uint16_t>(value & 0xFFFF);
}

int32_t SignedDigitsToInt(std::string_view text) {
  if (text.empty() || text == "-") return 0;
  std::string s = KeepOnly(text, "-");
  ApplyMinusRule(s);
  if (IsEmptyNumber(s)) return 0;
  const bool negative = s[0] == '-';
  int64_t value = 0;
  for (size_t i = negative ? 1 : 0; i < s.size(); ++i) {
    if (!IsDigit(s[i])) ThrowNotInteger(s);
    value = value * 10 + (s[i] - '0');
    if (value > int64_t{std::numeric_limits<int32_t>::max()} + 1) ThrowNotInteger(s);
  }
  if (negative) value = -value;
  if (value > std::numeric_limits<int32_t>::max()) ThrowNotInteger(s);
  return static_cast<int32_t>(value);
}

double ParseFloatLoose(std::string_view text) {
  if (text.empty() || text == "-") return 0;
  if (text.find("e-") != std::string_view::npos || text.find("E-") != std::string_view::npos) return 0;
  std::string s = KeepOnly(text, ",-.");
  ApplyMinusRule(s);
  if (IsEmptyNumber(s)) return 0;
  return ConvertCleaned(s);
}

double ParseLeadingFloat(std::string_view text) {
  if (text.empty() || text == "-") return 0;
  constexpr size_t kMaxChars = 10;
  size_t n = 0;
  while (n < text.size() && n < kMaxChars &&
         (IsDigit(text[n]) || text[n] == ',' || text[n] == '-' || text[n] == '.'))
    ++n;
  std::string s(text.substr(0, n));
  if (s.starts_with("--")) s.erase(0, 1);
  ApplyMinusRule(s);
  if (IsEmptyNumber(s)) return 0;
  return ConvertCleaned(s);
}

std::optional<double> ReadLeadingNumber(std::string_view text) {
  size_t n = 0;
  while (n < text.size() && (IsDigit(text[n]) || text[n] == ',' || text[n] == '-' || text[n] == '.')) ++n;
  std::string_view run = text.substr(0, n);
  if (run.starts_with("--")) run.remove_prefix(1);
  // One leading sign, then digits with at most one decimal mark.
  int digits = 0, marks = 0;
  for (size_t i = run.starts_with('-') ? 1 : 0; i < run.size(); ++i) {
    if (IsDigit(run[i])) ++digits;
    else if ((run[i] == ',' || run[i] == '.') && marks == 0) ++marks;
    else return std::nullopt;
  }
  if (digits == 0) return std::nullopt;
  try {
    const double v = ConvertCleaned(run);
    if (!std::isfinite(v)) return std::nullopt;
    return v;
  } catch (const ConversionError&) {
    return std::nullopt;
  }
}

int32_t WholeNumber(double value) {
  if (std::isnan(value)) return 0;
  const double r = std::nearbyint(value);
  if (r <= static_cast<double>(std::numeric_limits<int32_t>::min())) return std::numeric_limits<int32_t>::min();
  if (r >= static_cast<double>(std::numeric_limits<int32_t>::max())) return std::numeric_limits<int32_t>::max();
  return static_cast<int32_t>(r);
}

std::string SkipToNumber(std::string_view text) {
  if (ParseLeadingFloat(text) != 0) return std::string(text);
  constexpr size_t kCut = 15;
  std::string_view candidate;
  for (size_t start = 1; start <= 4; ++start) {
    candidate = FirstChars(FromChar(text, start), kCut);
    if (ParseLeadingFloat(candidate) != 0) break;
  }
  return std::string(candidate);
}

int32_t ParseKAngle(std::string_view text) {
  if (text.empty() || (text[0] != 'K' && text[0] != 'k')) return 90;
  // What holds no angle is no angle: the 90 of every other text, never an error.
  const long double v = std::fabs(static_cast<long double>(ReadLeadingNumber(FirstChars(text.substr(1), 8)).value_or(0)));
  if (!(v > 0) || !(v < 90)) return 90;
  return static_cast<int32_t>(RoundHalfEven(v));
}

int32_t LetterIndex(std::string_view text) {
  if (text.empty()) return -1;
  const char c = text[0];
  if (c >= 'A' && c <= 'Z') return c - 'A';
  if (c >= 'a' && c <= 'z') return c - 'a';
  return -1;
}

// ---- Formatters ------------------------------------------------------------------------------

std::string FormatFixed8(double value, int decimals) {
  return FormatFixedPrecision(value, 8, decimals, DecimalSeparator);
}

std::string FormatFixed8(double value, int decimals, char mark) {
  return FormatFixedPrecision(value, 8, decimals, mark);
}

std::string FormatFixed7(double value, int decimals) {
  return FormatFixedPrecision(value, 7, decimals, DecimalSeparator);
}

std::string FormatFixed12(double value, int decimals) {
  return FormatFixedPrecision(value, 12, decimals, DecimalSeparator);
}

std::string FormatFixedDot(double value, int decimals) { return FormatFixedPrecision(value, 12, decimals, '.'); }

std::string FormatFixedDot4(double value) { return FormatFixedDot(value, 4); }

std::string FormatInt(int32_t value) { return std::to_string(value); }

// ---- Numeric helpers -------------------------------------------------------------------------

int64_t ScaledRoundKey(double value) {
  if (!std::isfinite(value)) return 0;
  long double v = static_cast<long double>(value) * 10000.0L;
  while (v > 2147483647.0L) v /= 10.0L;
  v = RoundHalfEven(v);
  constexpr long double kLowest = static_cast<long double>(std::numeric_limits<int64_t>::min());
  if (v <= kLowest) return std::numeric_limits<int64_t>::min();
  return static_cast<int64_t>(v);
}

double WrapToStep(double value, double step) {
  const long double v = value;
  const long double s = step;
  if (s > 0.0001L && s < std::fabs(v)) {
    const long double q = v / s;
    return static_cast<double>(s * (q - std::trunc(q)));
  }
  return value;
}

double HalfChord(double r, double a) {
  if (r > a && a >= 0) {
    const long double lr = r;
    const long double la = a;
    return static_cast<double>(std::sqrt(lr * lr - la * la));
  }
  return 0;
}

// ---- Text helpers ----------------------------------------------------------------------------

std::string RemoveChar(std::string_view text, char32_t c) {
  std::string out;
  for (size_t i = 0; i < text.size();) {
    const size_t len = CharLen(text, i);
    if (Decode(text, i, len) != c) out += text.substr(i, len);
    i += len;
  }
  return out;
}

std::string ReplaceChar(std::string_view text, char32_t from, char32_t to) {
  const std::string replacement = Encode(to);
  std::string out;
  for (size_t i = 0; i < text.size();) {
    const size_t len = CharLen(text, i);
    if (Decode(text, i, len) == from)
      out += replacement;
    else
      out += text.substr(i, len);
    i += len;
  }
  return out;
}

std::string FileNameWithoutExt(std::string_view path) {
  const size_t slash = path.find_last_of("/\\");
  const std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
  if (name == "." || name == "..") return std::string(name);
  const size_t dot = name.rfind('.');
  // A leading dot starts a hidden name, not an extension.
  if (dot == std::string_view::npos || dot == 0) return std::string(name);
  const std::string_view ext = name.substr(dot);
  return std::string(name.substr(0, name.find(ext)));
}

std::array<std::string, 20> SplitText20(std::string_view text, char32_t separator) {
  constexpr size_t kRestChars = 50;
  const std::string sep = Encode(separator);
  std::array<std::string, 20> parts;
  std::string rest(text);
  for (auto& part : parts) {
    const size_t at = rest.find(sep);
    if (at != std::string::npos) {
      part = rest.substr(0, at);
      rest = std::string(FirstChars(std::string_view(rest).substr(at + sep.size()), kRestChars));
    } else {
      part = std::move(rest);
      rest.clear();
    }
  }
  return parts;
}

void FillInts(std::span<int32_t> values, int n, int32_t value) {
  for (int i = 0; i <= n && static_cast<size_t>(i) < values.size(); ++i) values[i] = value;
}

void CopyInts(std::span<int32_t> destination, int n, std::span<const int32_t> source) {
  for (int i = 0; i <= n && static_cast<size_t>(i) < destination.size() && static_cast<size_t>(i) < source.size(); ++i)
    destination[i] = source[i];
}

namespace {
uint8_t ScrambleMask(size_t i) { return static_cast<uint8_t>(0xA5 + 7 * i); }
}  // namespace

std::string UnscrambleText(std::span<const uint8_t> stored) {
  std::string cp1250;
  cp1250.reserve(stored.size());
  for (size_t i = 0; i < stored.size(); ++i) cp1250 += static_cast<char>(stored[i] ^ ScrambleMask(i));
  return text::Cp1250ToUtf8(cp1250);
}

std::string UnscrambleText(const uint8_t* stored, size_t length) {
  if (stored == nullptr) return {};
  return UnscrambleText(std::span<const uint8_t>(stored, length));
}

std::vector<uint8_t> ScrambleText(std::string_view text) {
  const std::string cp1250 = text::Utf8ToCp1250(text);
  std::vector<uint8_t> stored(cp1250.size());
  for (size_t i = 0; i < cp1250.size(); ++i) stored[i] = static_cast<uint8_t>(cp1250[i]) ^ ScrambleMask(i);
  return stored;
}

// ---- Point names -----------------------------------------------------------------------------

std::string StepLabel(std::string_view label, int width, bool up) {
  if (label.find('/') != std::string_view::npos) return StepLabelAt(label, '/', up);
  for (char sep : {'.', ',', '-', '_'})
    if (label.find(sep) != std::string_view::npos) return StepLabelAt(label, sep, up);

  const std::string_view s = FirstChars(label, static_cast<size_t>(std::max(width, 0)));
  size_t i = 0;
  while (i < s.size() && !IsDigit(s[i])) i += CharLen(s, i);
  const std::string_view prefix = s.substr(0, i);
  const size_t numberStart = i;
  while (i < s.size() && IsDigit(s[i])) ++i;
  const std::string_view number = s.substr(numberStart, i - numberStart);
  if (i >= s.size()) return std::string(prefix) + StepDigits(number, up);

  const std::string_view c1 = s.substr(i, CharLen(s, i));
  i += c1.size();
  // The number keeps its digits as typed when a letter after it is stepped.
  if (i >= s.size()) return std::string(prefix) + std::string(number) + StepCharacter(c1, up);
  const std::string_view c2 = s.substr(i, CharLen(s, i));
  return std::string(prefix) + std::string(number) + std::string(c1) + StepCharacter(c2, up);
}

std::string StepLabelAt(std::string_view label, char separator, bool up) {
  const size_t at = label.rfind(separator);
  const std::string_view head = at == std::string_view::npos ? label : label.substr(0, at);
  const std::string_view tail =
      at == std::string_view::npos ? std::string_view() : FirstChars(label.substr(at + 1), 8);

  // The whole number of the tail's digits (at most 8, so it always fits); letters are dropped.
  const std::string digits = KeepOnly(tail, "");
  std::string newTail;
  if (digits.find_first_not_of('0') != std::string::npos)
    newTail = StepDigits(digits, up);
  else if (!tail.empty())
    newTail = StepCharacter(tail.substr(0, CharLen(tail, 0)), up);
  else
    newTail = StepDigits("", up);  // nothing after the separator counts as 0
  return std::string(head) + separator + newTail;
}
