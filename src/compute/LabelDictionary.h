#pragma once
// The in-memory side of a project's text configuration (Baza12.db through the auxiliary cursor
// CfgTxtPom): the dictionary in 27 letter buckets, the fixed label texts in their three variants,
// the translation of terms and phrases, and the look-ups in the five catalogues that the
// description builders take their default values from.
//
// Everything here describes the project on which the auxiliary set stood at the last
// LoadLabelDictionary. A catalogue value set is valid until the next look-up of its category.
//
// Text variants: 0 the text as entered (no dictionary), 1 every term replaced by the first
// description of its dictionary entry, 2 by the second one ("[" + term + "]" for a term without
// an entry where the caller asks for brackets).
#include <array>
#include <bitset>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace data {
class Program;
}

namespace compute {

// Categories of text-configuration rows (N1 of Baza12.db).
enum TTextCategory : int32_t {
  kDictionaryCategory = 0,  // "SŁOWNIK"
  kUtilityCategory = 1,     // "UZBROJENIE"
  kFittingCategory = 2,     // "ARMATURA"
  kSegmentCategory = 3,     // "ODCINKI": the pipe catalogue
  kElementCategory = 4,     // "ELEMENTY"
  kWellCategory = 5,        // "STUDNIE"
};
inline constexpr int kTextCategoryCount = 6;

// One dictionary entry.
struct TD_RekordCfgTxt {
  std::string ID, Opis1, Opis2;
};

// Buckets 0..25 hold the terms whose first character is the letter A..Z of either case, bucket 26
// every other term (digits, signs, letters with diacritics, the empty term).
inline constexpr int kDictionaryBuckets = 27;
inline constexpr int kNoLetterBucket = 26;

// The bucket of a term: from its first byte, a byte below "a" moved up by 32, minus "a"; anything
// outside 0..25 (and the empty term) is bucket 26.
int DictionaryBucket(std::string_view term);

// The label texts, each in variants 0, 1 and 2.
using TLabelVariants = std::array<std::string, 3>;
struct TLabelTexts {
  TLabelVariants StateLabel;           // "Istn." (as-built drawing) or "Proj."
  TLabelVariants InletToSewerLabel;    // "włączenie do kanału"
  TLabelVariants SewerInletLabel;      // "włączenie kanału"
  TLabelVariants PipeConnectionLabel;  // "połączenie z przewodem"
  TLabelVariants ConnectionLabel;      // sewer inlet (gravity) or pipe connection (pressure)
  TLabelVariants ConnectionToLabel;    // inlet to sewer (gravity) or pipe connection (pressure)
  TLabelVariants CrossingLabel;        // "Skrzyżowanie z"
  TLabelVariants CrossingShortLabel;   // "skrzyż."
  TLabelVariants AxisLevelLabel;       // "Rz.o.="
  TLabelVariants InvertLevelLabel;     // "Rz.d.="
  TLabelVariants LevelLabel;           // invert or axis, by the project's level reference
  TLabelVariants WidthLabel;           // "szer.="
  TLabelVariants LengthLabel;          // "L="
  TLabelVariants AngleLabel;           // "Kąt = " or "Zał.= "
};

// Values of a utility, fitting or element catalogue row.
struct TFittingCatalogueValues {
  std::string RC1, RC2, Dn, Opis1;
};
using TUtilityCatalogueValues = TFittingCatalogueValues;
using TElementCatalogueValues = TFittingCatalogueValues;

// Values of a pipe catalogue row: outside diameter, wall and outer size in millimetres, and the
// catalogue's description.
struct TSegmentCatalogueValues {
  std::string RC1, RC2, RC3, RC4, Typ, Rodz, Opis1;
};

// Values of a well catalogue row.
struct TWellCatalogueValues {
  std::string RC1, RC2, RC3, RC4, Typ, Rodz, Dn, Dw, Mat;
};

// The state of this module for the current run.
struct TLabelDictionary {
  std::array<std::vector<TD_RekordCfgTxt>, kDictionaryBuckets> Buckets;
  std::bitset<kDictionaryBuckets> UsedBuckets;  // the non-empty buckets
  // Per bucket, the entries' IDs upper-cased (Polish letters included), for the comparison.
  std::array<std::vector<std::string>, kDictionaryBuckets> BucketKeys;
  // Rows of the project per category; 0 or less switches that translation or look-up off.
  std::array<int32_t, kTextCategoryCount> CategoryCounts{};
  TLabelTexts Labels;

  TUtilityCatalogueValues UtilityCatalogueValues;
  TFittingCatalogueValues FittingCatalogueValues;
  std::array<TElementCatalogueValues, 2> ElementCatalogueValues;  // own part, second part
  TSegmentCatalogueValues SegmentCatalogueValues;
  TWellCatalogueValues WellCatalogueValues;

  // Set whenever TranslateLabel finds a term; builders clear it before a group of translations.
  bool DictionaryReplaced = false;
  // Set by the description builders when a node's or object's first description, or a segment's
  // pipe or an object's second description, used the dictionary (bits 16 and 32 of ONr).
  bool NodeTextTranslated = false;
  bool SegmentTextTranslated = false;
};

// The module's state: the current program's (a fresh program brings a fresh one).
TLabelDictionary& LabelDictionary(data::Program& p);
inline const TLabelTexts& LabelTexts(data::Program& p) { return LabelDictionary(p).Labels; }

// Files one dictionary entry into the bucket of its ID, with its comparison key.
void AddDictionaryEntry(TLabelDictionary& dictionary, TD_RekordCfgTxt entry);

// Translation as the description rules use it: the project's dictionary, its word-by-word switch,
// and a flag that every term found sets (the rules clear it where their texts need no dictionary).
struct TTranslator {
  const TLabelDictionary* Dictionary = nullptr;  // none: every term stays as it is
  bool WordByWord = false;
  bool Replaced = false;

  // As TranslateLabel and TranslatePhrase below.
  std::string Label(std::string_view term, int variant, bool brackets);
  std::string Phrase(std::string_view text, int variant, bool brackets = false);
};
// The translator of the auxiliary set's current project, its flag as the state's DictionaryReplaced.
TTranslator ProjectTranslator(data::Program& p);

// Whether a description entry takes the place of the catalogue's description, which is then
// emptied: "-" (no description) or a text of its own (not empty, "AUTO" or "+...").
bool ReplacesCatalogueDescription(std::string_view entry);

// What the label texts depend on besides the dictionary.
struct TLabelOptions {
  bool AsBuilt = false;          // option 11 bit 2: the state label says "Istn."
  bool AngleWord = false;        // option 12 bit 10: "Kąt =" rather than "Zał.="
  bool CapitalLabels = false;    // option 27 bit 2: inlet and connection labels in capitals
  bool PressureNetwork = false;  // the project's flow: ODC above 0
  bool AxisLevels = false;       // the project's level reference: Kt above 0
};
TLabelTexts BuildLabelTexts(TTranslator& translator, const TLabelOptions& options);

// Empties the buckets, refreshes CfgTxtPom, filters it on the dictionary rows ("(N1 = 0)") and
// files every row in table order into the bucket of its ID. CfgTxtPom is left filtered on the
// dictionary after its last row. With CfgTxtPom closed the dictionary stays empty.
void BuildDictionaryIndex(data::Program& p);

// Rebuilds the dictionary, the category counts and the label texts for the auxiliary set's
// current project, with the drawing options and the project's flow and level reference of now.
void LoadLabelDictionary(data::Program& p);

// With the current program's dictionary: a term in the variant asked for: its entry's first
// (variant 1) or second (any higher variant) description; without an entry "[" + term + "]" when
// `brackets`, else the term. Variant 0 or less, an empty term or a project without dictionary rows
// give the term unchanged. Sets DictionaryReplaced when the term was found.
std::string TranslateLabel(data::Program& p, std::string_view term, int variant, bool brackets);

// A text in the variant asked for: "-" gives an empty text; with the project's word-by-word switch
// (bit 0x10 of Wersja) every blank-separated word is translated by itself and the blanks stay;
// otherwise the whole text is one term.
std::string TranslatePhrase(data::Program& p, std::string_view text, int variant, bool brackets = false);

// Catalogue look-ups. The two-key ones try the kind before the type, each upper-cased with the
// ASCII-only rule; the single-key ones want the key upper-cased already. A key without a row
// empties the value set. CfgTxtPom is left filtered and on the matching row.
void LookUpUtilityCatalogue(data::Program& p);  // Typ (type) and Rodz (kind) of the current ObiektyPom row
void LookUpFittingCatalogue(data::Program& p, std::string_view type, std::string_view kind);
void LookUpElementCatalogue(data::Program& p, int part, std::string_view type, std::string_view kind);
void LookUpSegmentCatalogue(data::Program& p, std::string_view key);
void LookUpWellCatalogue(data::Program& p, std::string_view key);

// While one is open, the fitting, segment and well look-ups answer a key asked for before from
// what they found then, without walking CfgTxtPom again: a pass over a profile's nodes asks for
// the same few keys on every node, and the catalogue does not change under it. On closing, the
// cursor is put where the last look-up would have left it. Opened where a pass begins; nested
// ones share the outer one's answers.
class CatalogueLookUpMemo {
 public:
  explicit CatalogueLookUpMemo(data::Program& p);
  ~CatalogueLookUpMemo();
  CatalogueLookUpMemo(const CatalogueLookUpMemo&) = delete;
  CatalogueLookUpMemo& operator=(const CatalogueLookUpMemo&) = delete;

 private:
  data::Program& p_;
  bool outer_;
};

// ASCII letters upper-cased, every other byte (Polish letters included) kept: the rule by which
// catalogue keys are compared.
std::string AsciiUpper(std::string_view text);

}  // namespace compute
