#pragma once
// The derived values of a segment's trench: the bottom width in force, the trench kind words and
// the three variants of its two description texts. The rule knows no cursor; UpdateTrenchRow reads
// the row at WykopyPom, applies it and posts.
#include <array>
#include <string>
#include <string_view>

#include "compute/LabelDictionary.h"

namespace data {
class Program;
}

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
// One description text of a trench (variant 1 and 2 words and entries through the translator's
// dictionary).
std::string BuildTrenchText(const TrenchTextInput& in, TTranslator& translator);
// The same through the project's dictionary.
std::string BuildTrenchText(data::Program& p, const TrenchTextInput& in);

// The trench row as the rule reads it.
struct TrenchRowInput {
  std::string Type, Kind;    // OTyp, ORodz: the kind words as entered
  std::string WidthEntry;    // ODw: the entered bottom width, empty for the default
  double PipeSize = 0;       // _ODn: the pipe's outside diameter, m
  double WallSlope = 0;      // K4, else the profile's or project's
  std::string Office;        // the user's office name
  bool UpperCase = false;    // option word 27, bit value 64
  std::string FirstEntry, SecondEntry;     // OOzn1, OOzn2: the entries of the two texts
  std::array<std::string, 3> WidthLabels;  // "szer.=" in its three variants
  TTranslator Translator;    // the project's dictionary for variants 1 and 2
};

// What the row gets.
struct TrenchRowResult {
  double Width = 0;         // _ODw, the width in force
  bool NoTrench = false;    // width 0 or less: the wall entries (K3, K4) are emptied
  std::string TypeWord, KindWord;  // _OTyp, _ORodz
  // _OText1, _OOzn1, _OOpis1 and _OText2, _OOzn2, _OOpis2: variants 0, 1 and 2.
  std::array<std::string, 3> FirstTexts, SecondTexts;
  bool DictionaryReplaced = false;  // the translator found a term (or had found one before)
};
TrenchRowResult ComputeTrenchRow(const TrenchRowInput& in);

// The row at the program's WykopyPom and the settings the rule needs.
TrenchRowInput ReadTrenchRowInput(data::Program& p);
// Edits and posts the row at the program's WykopyPom.
void WriteTrenchRow(data::Program& p, const TrenchRowResult& result);

// Width in force, kind words and description texts of the trench row at WykopyPom, posted. Sets
// BusyFlag and leaves it to the caller to clear.
void UpdateTrenchRow(data::Program& p);

}  // namespace compute
