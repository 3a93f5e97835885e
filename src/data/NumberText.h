#pragma once
// Unit DataTool.
// Number and text helpers shared by every subsystem: reading numbers out of what users type,
// writing numbers for grids and CAD files, stepping point names, cutting and splitting texts.
//
// Texts are UTF-8. Where a rule counts characters it counts characters, not bytes, and where it
// steps a character code it steps the code page 1250 code, so Polish letters behave as single
// characters. None of the parsers reads past its text or crashes on odd input; texts that still do
// not form a number after cleaning raise ConversionError, which the exception hook reports.
#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "platform/text/DecimalMark.h"

// The decimal mark that user values are shown and typed with (the locale's LC_NUMERIC mark).
// Start-up sets it; CAD files never use it. One variable for the whole program.
using text::DecimalSeparator;

// A text that does not form the number it should.
class ConversionError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// ---- Decimal marks ---------------------------------------------------------------------------

// The first "." becomes ","; every further "." is removed.
std::string UseDecimalComma(std::string_view text);
// The first "," becomes "."; every further "," is removed.
std::string UseDecimalPoint(std::string_view text);
// Every "." becomes c.
std::string ReplaceDots(std::string_view text, char c);
// Every c becomes ".".
std::string CharToDot(std::string_view text, char c);

// ---- Parsers ---------------------------------------------------------------------------------

// All digits of the text read as one integer, low 16 bits. Throws ConversionError when the digits
// exceed the int32 range.
uint16_t DigitsToInt(std::string_view text);
// Digits and minus signs of the text; a "-" that is not leading is dropped. Throws
// ConversionError for "-5-3" and for values outside int32.
int32_t SignedDigitsToInt(std::string_view text);
// Digits, marks and minus signs of the text; the first of "," and "." is the decimal mark.
// 0 for texts with an exponent "e-"/"E-". Throws ConversionError when the rest is no number.
double ParseFloatLoose(std::string_view text);
// The number at the start of the text (at most 10 characters of digits, marks and minus signs).
double ParseLeadingFloat(std::string_view text);
// The number at the start of a text read from data, for code that must go on whatever the text
// holds (the drawings): never throws, and never reads another number than the text says. Empty
// when the text starts with no number, or with digits, marks and minus signs that do not make one
// ("..", "1.2.3", "1-2", a digit run too long for a double); letters after the number end it
// ("200MM" is 200). The caller takes empty as its missing value.
std::optional<double> ReadLeadingNumber(std::string_view text);
// A value read as an integer where the rule compares it: rounded half to even and held to int32;
// 0 for a value that is no number. Never throws.
int32_t WholeNumber(double value);
// The text from the first of characters 1 to 5 at which a non-zero number starts (cut to 15
// characters); the text from character 5 when there is none.
std::string SkipToNumber(std::string_view text);
// "K45" -> 45; anything else, and angles not inside (0, 90), -> 90. Never throws.
int32_t ParseKAngle(std::string_view text);
// "A"/"a" -> 0 ... "Z"/"z" -> 25; -1 for any other first character or an empty text.
int32_t LetterIndex(std::string_view text);

// ---- Formatters ------------------------------------------------------------------------------

// Rounded to 8 (12) significant digits and written with exactly `decimals` decimals and
// DecimalSeparator; scientific ("1.2345679E+8") when the integer part has more digits than that.
std::string FormatFixed8(double value, int decimals);
// The same with the mark given.
std::string FormatFixed8(double value, int decimals, char mark);
std::string FormatFixed12(double value, int decimals);
// The same to 7 significant digits (the route-change report's lengths).
std::string FormatFixed7(double value, int decimals);
// FormatFixed12 with "." whatever DecimalSeparator is: for CAD files.
std::string FormatFixedDot(double value, int decimals);
std::string FormatFixedDot4(double value);
std::string FormatInt(int32_t value);

// ---- Numeric helpers -------------------------------------------------------------------------

// value x 10000, divided by 10 while above int32's maximum, rounded half to even: the key by which
// chainages are compared at 0.0001 m. Non-finite values give 0.
int64_t ScaledRoundKey(double value);
// step x fractional part of value / step, with the sign of value, when 0.0001 < step < |value|;
// otherwise value.
double WrapToStep(double value, double step);
// sqrt(r² - a²) when r > a >= 0, else 0.
double HalfChord(double r, double a);

// ---- Text helpers ----------------------------------------------------------------------------

// Every character c removed / replaced (characters, so U'¤' works as well as ' ').
std::string RemoveChar(std::string_view text, char32_t c);
std::string ReplaceChar(std::string_view text, char32_t from, char32_t to);
// The file name without folder ("/" or "\"), cut before the first occurrence of its extension.
std::string FileNameWithoutExt(std::string_view path);
// Up to 20 parts of the text split at the separator; the rest after each separator is cut to 50
// characters, and anything after the 20th part is dropped.
std::array<std::string, 20> SplitText20(std::string_view text, char32_t separator);
// Elements 0 to n (clipped to the span).
void FillInts(std::span<int32_t> values, int n, int32_t value);
void CopyInts(std::span<int32_t> destination, int n, std::span<const int32_t> source);

// Fixed texts kept in the program in scrambled form (code page 1250 bytes, each mixed with its
// position) so that they are not plain in the binary. ScrambleText makes the stored bytes.
std::string UnscrambleText(std::span<const uint8_t> stored);
std::string UnscrambleText(const uint8_t* stored, size_t length);
std::vector<uint8_t> ScrambleText(std::string_view text);

// ---- Point names -----------------------------------------------------------------------------

// The name of the next (up) or previous point after `label`: "P007" -> "P8", "12A" -> "12B",
// "S12/3" -> "S12/4", "ABC" down -> "ABC-1". A label without separators is read in its first
// `width` characters (callers pass 9).
std::string StepLabel(std::string_view label, int width, bool up);
// Steps the part after the last `separator`: its number, or else its first character.
std::string StepLabelAt(std::string_view label, char separator, bool up);
