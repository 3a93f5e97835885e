#pragma once
// The decimal mark of user values follows the locale (LC_NUMERIC); CAD files always use '.'.

#include <optional>
#include <string_view>

namespace text {

// The program-wide decimal mark of user values; the start-up sets it from the locale.
extern char DecimalSeparator;

// Decimal separator of the LC_NUMERIC locale named by the environment (LC_ALL, LC_NUMERIC, LANG).
// '.' when that locale is not installed or its separator is not a single ASCII character.
// Builds a locale on each call: callers on hot paths keep the result.
char LocaleDecimalSeparator();

// A number typed by a user or held as text in a table, read strictly: the whole text (blanks
// around it aside) must be one finite number with an optional sign, its decimal mark "," or "."
// whatever DecimalSeparator is (users type either); empty when it is not ("12a", ".", "--5",
// "+-5", "1.234,5", "nan", an empty text).
std::optional<double> ReadDecimalNumber(std::string_view s);

}  // namespace text
