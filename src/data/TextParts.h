#pragma once
// Texts joined from parts that may be empty (a name, a segment text, a level), so that a missing
// part leaves no blank before a comma and no doubled blank.
#include <string>
#include <string_view>

namespace data {

// The text without the blanks it ends with.
std::string WithoutTrailingBlanks(std::string text);
// `word` after `separator` at the end of `text`, the blanks `text` ended with dropped first;
// nothing at all for an empty word.
void AppendPart(std::string& text, std::string_view separator, std::string_view word);

}  // namespace data
