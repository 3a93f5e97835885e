#include "platform/text/DecimalMark.h"

#include <langinfo.h>
#include <locale.h>

#include <charconv>
#include <cmath>
#include <cstring>
#include <string>

namespace text {

char DecimalSeparator = '.';

char LocaleDecimalSeparator() {
  // A locale object of its own: the process-wide locale stays "C" so that the standard library's
  // number formatting (used for CAD files) is not disturbed.
  locale_t loc = newlocale(LC_NUMERIC_MASK, "", static_cast<locale_t>(0));
  if (loc == static_cast<locale_t>(0)) return '.';
  const char* radix = nl_langinfo_l(RADIXCHAR, loc);
  char mark = '.';
  // Some locales use a multibyte mark (U+066B); the program's value fields take one byte.
  if (radix != nullptr && std::strlen(radix) == 1 && static_cast<unsigned char>(radix[0]) < 0x80)
    mark = radix[0];
  freelocale(loc);
  return mark;
}

std::optional<double> ReadDecimalNumber(std::string_view s) {
  size_t b = 0, e = s.size();
  while (b < e && (s[b] == ' ' || s[b] == '\t')) ++b;
  while (e > b && (s[e - 1] == ' ' || s[e - 1] == '\t')) --e;
  std::string t(s.substr(b, e - b));
  // Users type "," or "." whatever the locale's mark is, as the route sheet's level texts and the
  // readers of stored texts take them: either mark, once; a second one ("1.234,5") is left for the
  // conversion to refuse.
  for (char& c : t)
    if (c == ',' || c == DecimalSeparator) c = '.';
  // A "+" before a number; before a "-" it is junk ("+-5"), which the conversion refuses.
  if (t.size() > 1 && t[0] == '+' && t[1] != '-') t.erase(0, 1);
  double d = 0;
  const auto r = std::from_chars(t.data(), t.data() + t.size(), d);
  // "nan" and "inf" are texts the conversion takes, but no value a user means.
  if (t.empty() || r.ec != std::errc() || r.ptr != t.data() + t.size() || !std::isfinite(d)) return std::nullopt;
  return d;
}

}  // namespace text
