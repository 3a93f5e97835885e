/*
 * Joins optional words onto a text, trimming its end before each separator.
 */
#include "data/TextParts.h"

#include <utility>

namespace data {

std::string WithoutTrailingBlanks(std::string text) {
  // With only blanks, npos + 1 wraps to 0 and everything is erased.
  text.erase(text.find_last_not_of(' ') + 1);
  return text;
}

void AppendPart(std::string& text, std::string_view separator, std::string_view word) {
  if (word.empty()) return;
  text = WithoutTrailingBlanks(std::move(text));
  text += separator;
  text += word;
}

}  // namespace data
