#pragma once
// The derived values of a segment's trench: the bottom width in force, the trench kind words and
// the three variants of its two description texts. The rule knows no cursor; UpdateTrenchRow reads
// the row at WykopyPom, applies it and posts.
#include <string>
#include <string_view>

namespace compute {

// What one description text of a trench is built from.
struct TrenchTextInput {
  std::string Entry;       // the user's entry: "-" none, "", "AUTO" or "+..." the generated text
  int Variant = 0;         // 0 as entered, 1 and 2 through the dictionary
  bool UpperCase = false;  // option word 27, bit value 64: the kind words in capitals
  bool WithWidth = false;  // the width was entered and goes into the text
  std::string Type, Kind;  // the trench kind words (OTyp, ORodz), untranslated
  std::string WidthLabel;  // "szer.=" of the variant
  double Width = 0;        // the width in force, m
};
// One description text of a trench (variant 1 and 2 words and entries through the project's
// dictionary).
std::string BuildTrenchText(const TrenchTextInput& in);

// Width in force, kind words and description texts of the trench row at WykopyPom, posted. Sets
// BusyFlag and leaves it to the caller to clear.
void UpdateTrenchRow();

}  // namespace compute
