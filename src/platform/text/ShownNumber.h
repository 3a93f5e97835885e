#pragma once
// The one rounding of numbers that the user reads: grid cells, printed and exported tables, labels
// and pointer read-outs. The exact binary value goes to the nearest step, a tie to the even
// neighbour, so a window and the paper never disagree by a last digit.
#include <cstdint>
#include <optional>
#include <string>

namespace text {

// value x multiplier rounded to the nearest integer, a tie to the even one. The product is formed
// in extended precision, exact for multipliers up to 10^4, so a tie is a tie of the stored value.
// Empty for a value that is not finite or a product beyond 64 bits.
std::optional<int64_t> NearestMultiple(double value, int32_t multiplier);

// Values at or beyond this size show nothing: no quantity of the program comes near it (a double
// holds whole numbers exactly only below 2^53, about 9e15), and a value there is damage, whose
// fixed form could run to hundreds of digits.
inline constexpr double kShownNumberLimit = 1e15;

// The value with exactly `decimals` decimals (0 to 15) after `mark`, rounded as above; no "-" on a
// value that rounds to zero; empty for a value that is not finite or not below kShownNumberLimit
// (a damaged value shows nothing), so the text never exceeds 32 characters.
std::string ShownNumber(double value, int decimals, char mark);

}  // namespace text
