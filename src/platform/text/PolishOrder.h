#pragma once
// The order of the Polish alphabet for lists a user reads: A Ą B C Ć D E Ę … L Ł … S Ś … Z Ź Ż,
// capitals and small letters alike (the case decides only between otherwise equal texts). Signs
// and digits come before the letters; letters outside the Polish alphabet follow their base
// letter's place when code page 1250 holds them, else after Ż.
#include <string_view>

namespace text {

// Negative, 0 or positive as `a` sorts before, with or after `b` (UTF-8 texts).
int PolishCompare(std::string_view a, std::string_view b);
inline bool PolishLess(std::string_view a, std::string_view b) { return PolishCompare(a, b) < 0; }

}  // namespace text
