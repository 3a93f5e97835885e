#include "platform/text/ShownNumber.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

namespace text {

std::optional<int64_t> NearestMultiple(double value, int32_t multiplier) {
  if (!std::isfinite(value)) return std::nullopt;
  const long double product = static_cast<long double>(value) * multiplier;
  if (!(std::fabs(product) < 9.2e18L)) return std::nullopt;
  // llrintl rounds in the current mode, which the program never changes from to-nearest-even.
  return static_cast<int64_t>(std::llrintl(product));
}

std::string ShownNumber(double value, int decimals, char mark) {
  if (!(std::fabs(value) < kShownNumberLimit)) return {};
  decimals = std::clamp(decimals, 0, 15);
  static constexpr int32_t kPow10[] = {1, 10, 100, 1000, 10000};
  std::string out;
  std::optional<int64_t> n;
  if (std::numeric_limits<long double>::digits >= 64 && decimals <= 4) n = NearestMultiple(value, kPow10[decimals]);
  if (n) {
    const uint64_t magnitude = *n < 0 ? 0 - static_cast<uint64_t>(*n) : static_cast<uint64_t>(*n);
    std::string digits = std::to_string(magnitude);
    if (digits.size() <= static_cast<size_t>(decimals)) digits.insert(0, decimals + 1 - digits.size(), '0');
    if (*n < 0) out += '-';
    out.append(digits, 0, digits.size() - decimals);
    if (decimals > 0) {
      out += mark;
      out.append(digits, digits.size() - decimals, std::string::npos);
    }
    return out;
  }
  // More decimals than the product holds exactly: the exact decimal expansion, which rounds by the
  // same rule.
  char buf[64];  // 15 integer digits, the mark and 15 decimals fit
  const auto r = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed, decimals);
  out.assign(buf, r.ptr);
  if (out.front() == '-' && out.find_first_of("123456789") == std::string::npos) out.erase(0, 1);
  std::replace(out.begin(), out.end(), '.', mark);
  return out;
}

}  // namespace text
