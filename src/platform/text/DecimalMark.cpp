#include "platform/text/DecimalMark.h"

#include <langinfo.h>
#include <locale.h>

#include <cstring>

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

}  // namespace text
