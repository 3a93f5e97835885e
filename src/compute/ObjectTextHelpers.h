#pragma once
// Small text and number helpers that the object description builders share: characters counted as
// characters (a Polish letter is one), the ASCII-only comparison of type prefixes, numbers as
// typed, and the drawing options.
#include <string>
#include <string_view>

#include "compute/LabelDictionary.h"
#include "compute/OneOf.h"
#include "compute/PipeSizes.h"
#include "platform/text/CodePage.h"

namespace compute::objtext {

// Characters first..first+count-1 (1-based).
inline std::string Chars(std::string_view s, size_t first, size_t count) {
  const size_t start = text::Utf8PrefixBytes(s, first - 1);
  if (start >= s.size()) return {};
  return text::Utf8Truncate(s.substr(start), count);
}
// The text from character `first` on (1-based).
inline std::string From(std::string_view s, size_t first) {
  const size_t start = text::Utf8PrefixBytes(s, first - 1);
  return start >= s.size() ? std::string() : std::string(s.substr(start));
}
// The first n characters, ASCII letters upper-cased.
inline std::string Head(std::string_view s, size_t n) { return AsciiUpper(Chars(s, 1, n)); }
// Characters first..first+count-1, ASCII letters upper-cased.
inline std::string At(std::string_view s, size_t first, size_t count) { return AsciiUpper(Chars(s, first, count)); }

// The number at the start of an entry; 0 where there is none.
inline double Num(std::string_view s) { return LeadingNumber(s); }

// The state word as descriptions show it: first character upper-cased, the next ten lower-cased.
inline std::string StateCase(std::string_view s) {
  return text::PolishUpper(Chars(s, 1, 1)) + text::PolishLower(Chars(s, 2, 10));
}

// "AUTO" in any case.
inline bool IsAuto(std::string_view s) { return text::PolishUpper(s) == "AUTO"; }

}  // namespace compute::objtext
