#pragma once
// The decimal mark of user values follows the locale (LC_NUMERIC); CAD files always use '.'.

namespace text {

// The program-wide decimal mark of user values; the start-up sets it from the locale.
extern char DecimalSeparator;

// Decimal separator of the LC_NUMERIC locale named by the environment (LC_ALL, LC_NUMERIC, LANG).
// '.' when that locale is not installed or its separator is not a single ASCII character.
// Builds a locale on each call: callers on hot paths keep the result.
char LocaleDecimalSeparator();

}  // namespace text
