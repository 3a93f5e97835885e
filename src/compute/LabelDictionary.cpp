/*
 * Translates the texts of a drawing and looks up catalogue descriptions, both from the
 * text-configuration rows of CfgTxtPom. LoadLabelDictionary must run first: it indexes the
 * dictionary rows by first letter, counts the rows of each category and builds the fixed labels.
 * TTranslator then answers from the index alone, while the catalogue look-ups filter and walk the
 * cursor and leave their values in the program's TLabelDictionary. Those look-ups test the counts
 * first, so a category without rows costs no walk. A CatalogueLookUpMemo kept open around repeated
 * look-ups answers the fitting, segment and well ones from memory and puts the cursor back where
 * real walks would have left it.
 */
#include "compute/LabelDictionary.h"

#include <map>
#include <optional>
#include <string>
#include <tuple>

#include "data/NumberText.h"
#include "data/AuxCursorSet.h"
#include "data/DrawingConfig.h"
#include "data/Program.h"
#include "data/RowFields.h"
#include "platform/tables/Cursor.h"
#include "platform/text/CodePage.h"

namespace compute {

namespace field = data::field;

using tables::Cursor;

namespace {

// Text-configuration rows have the common row layout; category and letter index (N1, N2) are
// matched by the filter expressions. Of a project row: Wersja holds the dictionary switches, ODC is
// 0 for gravity flow and above 0 for pressure, Kt 0 for invert levels, else axis levels.

constexpr int32_t kWordByWord = 0x10;

// The order matters: only an open cursor is asked whether it is empty.
bool HasRow(Cursor& c) { return c.Active() && !c.IsEmpty(); }

// A project value of the auxiliary set's current project; 0 without one.
int32_t AuxProjectInt(data::Program& p, int field) {
  Cursor& projects = p.DP->ProjektyPom;
  if (!HasRow(projects)) return 0;
  return projects.Fields(field).AsInteger();
}
double AuxProjectFloat(data::Program& p, int field) {
  Cursor& projects = p.DP->ProjektyPom;
  if (!HasRow(projects)) return 0;
  return projects.Fields(field).AsFloat();
}

// Without a drawing configuration each option reads as off.
bool Option(const data::Program& p, int group, int bit) {
  return p.DrawingConfig && p.DrawingConfig->Option(group, bit);
}

std::string Text(Cursor& c, int field) { return c.Fields(field).AsString(); }

// One look-up as asked: the category, and the type and kind (one key: in `type`).
using LookUpKey = std::tuple<int, std::string, std::string>;

// The answers of the open memo. A look-up that reaches the cursor leaves it as its walk ended;
// the last one answered from memory with no walk after it is walked again on closing.
struct CatalogueMemoState {
  // While this is false the maps are neither read nor filled.
  bool open = false;
  std::map<LookUpKey, TFittingCatalogueValues> fittings;
  std::map<LookUpKey, TSegmentCatalogueValues> segments;
  std::map<LookUpKey, TWellCatalogueValues> wells;
  // Set by an answer from memory and cleared by the next real filter, so it names a walk still
  // owed to the cursor.
  std::optional<LookUpKey> unwalked;
};

// Held by the Program, so separate programs do not share answers.
CatalogueMemoState& CatalogueMemo(data::Program& p) { return p.LayerState<CatalogueMemoState>(); }

void FilterOn(data::Program& p, Cursor& c, const std::string& expression) {
  CatalogueMemo(p).unwalked.reset();  // the cursor's walk is a real one from here
  c.SetFilter(expression);
  c.SetFiltered(true);
}

// Variant 0 as given; 1 translated without brackets; 2 translated with brackets.
TLabelVariants TranslatedLabel(TTranslator& t, std::string_view term) {
  return {std::string(term), t.Label(term, 1, false), t.Label(term, 2, true)};
}
// Two terms translated each and joined by one blank.
TLabelVariants TranslatedLabel(TTranslator& t, std::string_view whole, std::string_view first,
                               std::string_view second) {
  // The parts are separate dictionary terms. Without entries for them, "włączenie do" and "kanału"
  // give "[włączenie do] [kanału]" in variant 2, with brackets around each part.
  return {std::string(whole), t.Label(first, 1, false) + " " + t.Label(second, 1, false),
          t.Label(first, 2, true) + " " + t.Label(second, 2, true)};
}

// A label's translations ending in "=" need no blank before the value that follows.
void BlankUnlessEquals(TLabelVariants& label) {
  // Variant 0 is left as given. A translation "width" becomes "width ", whereas an untranslated
  // "[L=]" holds a "=" and gets no blank.
  for (int v = 1; v <= 2; ++v)
    if (label[v].find('=') == std::string::npos) label[v] += ' ';
}

// First character upper-cased, the next ten lower-cased, anything after the eleventh dropped.
std::string StateWordCase(const std::string& s) {
  // Counts characters rather than bytes, so that a Polish letter is not cut in half.
  // "projektowane" becomes "Projektowan".
  const size_t firstBytes = text::Utf8PrefixBytes(s, 1);
  const std::string rest = text::Utf8Truncate(std::string_view(s).substr(firstBytes), 10);
  return text::PolishUpper(s.substr(0, firstBytes)) + text::PolishLower(rest);
}

// All three variants of a label are changed, the untranslated one too. The two crossing labels
// appear in neither list and keep the case of their entry.
void ApplyLabelCase(TLabelTexts& l, bool capitals) {
  if (capitals) {
    for (TLabelVariants* label : {&l.StateLabel, &l.InletToSewerLabel, &l.SewerInletLabel, &l.PipeConnectionLabel})
      for (std::string& s : *label) s = text::PolishUpper(s);
    return;
  }
  for (std::string& s : l.StateLabel) s = StateWordCase(s);
  for (TLabelVariants* label : {&l.InletToSewerLabel, &l.SewerInletLabel, &l.PipeConnectionLabel})
    for (std::string& s : *label) s = text::PolishLower(s);
}

void BuildConnectionLabels(TTranslator& t, const TLabelOptions& o, TLabelTexts& l) {
  l.StateLabel = TranslatedLabel(t, o.AsBuilt ? "Istn." : "Proj.");
  l.InletToSewerLabel = TranslatedLabel(t, "włączenie do kanału", "włączenie do", "kanału");
  l.SewerInletLabel = TranslatedLabel(t, "włączenie kanału", "włączenie", "kanału");
  l.PipeConnectionLabel = TranslatedLabel(t, "połączenie z przewodem", "połączenie z", "przewodem");
  l.CrossingLabel = TranslatedLabel(t, "Skrzyżowanie z");
  l.CrossingShortLabel = TranslatedLabel(t, "skrzyż.");
  ApplyLabelCase(l, o.CapitalLabels);
  // These two are copies, so they have to be taken after the case has been applied. A pressure
  // network uses the same pipe label for both.
  l.ConnectionLabel = o.PressureNetwork ? l.PipeConnectionLabel : l.SewerInletLabel;
  l.ConnectionToLabel = o.PressureNetwork ? l.PipeConnectionLabel : l.InletToSewerLabel;
}

// Scans the rows that the filter lets through for the first whose ID, upper-cased by the ASCII
// rule, equals the key. The cursor stays on that row.
bool ScanForKey(data::Program& p, Cursor& c, const std::string& filter, const std::string& key) {
  // The key must arrive in capitals, since only the row's ID is converted. When nothing matches,
  // the cursor stays filtered at its end.
  FilterOn(p, c, filter);
  // A walk rather than a seek: the key is compared upper-cased, and callers read the row found.
  for (c.First(); !c.Eof(); c.Next())
    if (AsciiUpper(Text(c, field::ID)) == key) return true;
  return false;
}

// The two-key look-up of categories 1, 2 and 4: the kind first, then the type.
bool FindByTypeAndKind(data::Program& p, int category, std::string_view type, std::string_view kind) {
  // An empty type ends the search even when a kind is given. The letter index in the filter
  // narrows the walk to rows filed under the key's letter, so it is worked out from the same
  // upper-cased key that is compared.
  TLabelDictionary& s = LabelDictionary(p);
  if (s.CategoryCounts[category] <= 0 || type.empty()) return false;
  Cursor& c = p.DP->CfgTxtPom;
  if (!c.Active()) return false;
  const std::string prefix = "(N1 = " + std::to_string(category) + ") and (N2 = ";
  // The kind is tried first; the type is only searched for when the kind is empty or has no row.
  for (std::string_view key : {kind, type}) {
    if (key.empty()) continue;
    const std::string upper = AsciiUpper(key);
    if (ScanForKey(p, c, prefix + std::to_string(LetterIndex(upper)) + ")", upper)) return true;
  }
  return false;
}

// Walks the whole category without a letter index. The key is used as given, so its ASCII letters
// must already be capitals.
bool FindByKey(data::Program& p, int category, std::string_view key) {
  TLabelDictionary& s = LabelDictionary(p);
  if (s.CategoryCounts[category] <= 0 || key.empty()) return false;
  Cursor& c = p.DP->CfgTxtPom;
  if (!c.Active()) return false;
  return ScanForKey(p, c, "(N1 = " + std::to_string(category) + ")", std::string(key));
}

// Clearing on a miss keeps the values of an earlier look-up from passing for this one's. On a hit
// the cursor must still stand on the row found.
void CopyObjectValues(data::Program& p, bool found, TFittingCatalogueValues& v) {
  if (!found) {
    v = {};
    return;
  }
  Cursor& c = p.DP->CfgTxtPom;
  v.RC1 = Text(c, field::RC1);
  v.RC2 = Text(c, field::RC2);
  v.Dn = Text(c, field::Dn);
  v.Opis1 = Text(c, field::Opis1);
}

}  // namespace

// Touches a to z only; the bytes of Polish letters in UTF-8 lie outside that range and pass
// unchanged.
std::string AsciiUpper(std::string_view text) {
  std::string out(text);
  for (char& ch : out)
    if (ch >= 'a' && ch <= 'z') ch = static_cast<char>(ch - 'a' + 'A');
  return out;
}

// 'A' is 65, becomes 97 and gives bucket 0, the same as 'a'. '1' is 49, becomes 81 and gives -16,
// so it goes to the bucket for everything that is not a letter from a to z, as does a leading
// Polish letter.
int DictionaryBucket(std::string_view term) {
  if (term.empty()) return kNoLetterBucket;
  int b = static_cast<unsigned char>(term[0]);
  if (b < 'a') b += 32;
  const int index = b - 'a';
  return index >= 0 && index <= 25 ? index : kNoLetterBucket;
}

TLabelDictionary& LabelDictionary(data::Program& p) { return p.LayerState<TLabelDictionary>(); }

// BucketKeys and Buckets run in parallel: position i in one belongs to position i in the other.
// The key is made before the entry is moved, because the move may empty its ID.
void AddDictionaryEntry(TLabelDictionary& d, TD_RekordCfgTxt entry) {
  const int b = DictionaryBucket(entry.ID);
  d.BucketKeys[b].push_back(text::PolishUpper(entry.ID));
  d.Buckets[b].push_back(std::move(entry));
  d.UsedBuckets.set(b);
}

void BuildDictionaryIndex(data::Program& p) {
  TLabelDictionary& s = LabelDictionary(p);
  // The index is emptied before the cursor is checked, so a closed CfgTxtPom leaves no entries
  // from an earlier load.
  for (auto& b : s.Buckets) b.clear();
  for (auto& k : s.BucketKeys) k.clear();
  s.UsedBuckets.reset();
  Cursor& c = p.DP->CfgTxtPom;
  if (!c.Active()) return;
  c.Refresh();
  FilterOn(p, c, "(N1 = 0)");
  // The walk leaves CfgTxtPom filtered on the dictionary after its last row, as callers expect.
  for (c.First(); !c.Eof(); c.Next())
    AddDictionaryEntry(s, {Text(c, field::ID), Text(c, field::Opis1), Text(c, field::Opis2)});
}

void LoadLabelDictionary(data::Program& p) {
  TLabelDictionary& s = LabelDictionary(p);
  BuildDictionaryIndex(p);
  Cursor& c = p.DP->CfgTxtPom;
  // The counts have to be in place before the labels are built, because TTranslator returns each
  // term unchanged while the dictionary category counts 0. The loop leaves the cursor filtered on
  // the last category.
  for (int k = 0; k < kTextCategoryCount; ++k) {
    if (!c.Active()) {
      s.CategoryCounts[k] = 0;
      continue;
    }
    FilterOn(p, c, "(N1 = " + std::to_string(k) + ")");
    s.CategoryCounts[k] = c.RecordCount();
  }

  TLabelOptions o;
  o.AsBuilt = Option(p, 11, 2);
  o.AngleWord = Option(p, 12, 10);
  o.CapitalLabels = Option(p, 27, 2);
  o.PressureNetwork = AuxProjectFloat(p, field::ODC) > 0;
  o.AxisLevels = AuxProjectFloat(p, field::Kt) > 0;
  TTranslator t{&s};
  s.Labels = BuildLabelTexts(t, o);
  // A load can raise this flag but does not lower it.
  if (t.Replaced) s.DictionaryReplaced = true;
}

TLabelTexts BuildLabelTexts(TTranslator& t, const TLabelOptions& o) {
  TLabelTexts l;
  l.AxisLevelLabel = TranslatedLabel(t, "Rz.o.=");
  l.InvertLevelLabel = TranslatedLabel(t, "Rz.d.=");
  l.WidthLabel = TranslatedLabel(t, "szer.=");
  l.LengthLabel = TranslatedLabel(t, "L=");
  for (TLabelVariants* label : {&l.AxisLevelLabel, &l.InvertLevelLabel, &l.WidthLabel, &l.LengthLabel})
    BlankUnlessEquals(*label);
  // The angle label follows its own rule: variant 0 is written out with its blank, and both
  // translations get one even after a "=".
  l.AngleLabel = TranslatedLabel(t, o.AngleWord ? "Kąt =" : "Zał.=");
  l.AngleLabel[0] = o.AngleWord ? "Kąt = " : "Zał.= ";
  l.AngleLabel[1] += ' ';
  l.AngleLabel[2] += ' ';

  // Copied after the blanks were settled, so the chosen level label carries them too.
  l.LevelLabel = o.AxisLevels ? l.AxisLevelLabel : l.InvertLevelLabel;
  BuildConnectionLabels(t, o, l);
  return l;
}

// Variant 0, an empty term or an empty dictionary returns the term without brackets even when they
// are asked for.
std::string TTranslator::Label(std::string_view term, int variant, bool brackets) {
  if (!Dictionary || Dictionary->CategoryCounts[kDictionaryCategory] <= 0 || variant <= 0 || term.empty())
    return std::string(term);
  const TLabelDictionary& d = *Dictionary;
  const int b = DictionaryBucket(term);
  if (d.UsedBuckets.test(static_cast<size_t>(b))) {
    const std::string key = text::PolishUpper(term);
    const auto& keys = d.BucketKeys[b];
    for (size_t i = 0; i < keys.size(); ++i) {
      // With duplicate IDs the first row loaded wins. Both sides were upper-cased by the Polish
      // rule, so the case of the term does not matter.
      if (keys[i] != key) continue;
      Replaced = true;
      const TD_RekordCfgTxt& e = d.Buckets[b][i];
      return variant == 1 ? e.Opis1 : e.Opis2;
    }
  }
  // Brackets mark a term that the dictionary does not hold.
  if (brackets) return "[" + std::string(term) + "]";
  return std::string(term);
}

// A lone "-" gives an empty text in every variant, including 0.
std::string TTranslator::Phrase(std::string_view text, int variant, bool brackets) {
  if (text == "-") return {};
  if (variant <= 0 || text.empty()) return std::string(text);
  std::string result;
  std::string rest(text);
  if (WordByWord) {
    // "rura stalowa" is looked up as "rura" and then "stalowa". A double blank yields an empty
    // term, which comes back empty, so the blanks survive. After each blank the remainder is cut
    // to 50 characters; without the word-by-word switch the whole text is one term.
    for (size_t blank = rest.find(' '); blank != std::string::npos; blank = rest.find(' ')) {
      result += Label(std::string_view(rest).substr(0, blank), variant, brackets);
      result += ' ';
      rest = text::Utf8Truncate(std::string_view(rest).substr(blank + 1), 50);
    }
  }
  if (!rest.empty()) result += Label(rest, variant, brackets);
  return result;
}

// An entry that is empty, starts with "+" or reads "auto" in any case leaves the catalogue's
// description in force.
bool ReplacesCatalogueDescription(std::string_view entry) {
  if (entry == "-") return true;
  return !entry.empty() && entry[0] != '+' && text::PolishUpper(entry) != "AUTO";
}

// The translator starts with the present DictionaryReplaced flag, which lets TranslatePhrase store
// the result back without losing an earlier true.
TTranslator ProjectTranslator(data::Program& p) {
  TLabelDictionary& d = LabelDictionary(p);
  return {&d, (AuxProjectInt(p, field::Wersja) & kWordByWord) != 0, d.DictionaryReplaced};
}

std::string TranslateLabel(data::Program& p, std::string_view term, int variant, bool brackets) {
  TTranslator t{&LabelDictionary(p)};
  std::string result = t.Label(term, variant, brackets);
  if (t.Replaced) LabelDictionary(p).DictionaryReplaced = true;
  return result;
}

std::string TranslatePhrase(data::Program& p, std::string_view text, int variant, bool brackets) {
  TTranslator t = ProjectTranslator(p);
  std::string result = t.Phrase(text, variant, brackets);
  LabelDictionary(p).DictionaryReplaced = t.Replaced;
  return result;
}

// Without a current object the type stays empty, the search fails and the stored values are
// cleared. This look-up bypasses the memo.
void LookUpUtilityCatalogue(data::Program& p) {
  Cursor& objects = p.DP->ObiektyPom;
  std::string type, kind;
  if (HasRow(objects)) {
    type = objects.FieldByName("Typ").AsString();
    kind = objects.FieldByName("Rodz").AsString();
  }
  CopyObjectValues(p, FindByTypeAndKind(p, kUtilityCategory, type, kind), LabelDictionary(p).UtilityCatalogueValues);
}

namespace {

// Whether the look-up walks CfgTxtPom at all (as FindByTypeAndKind and FindByKey decide).
bool ReachesCursor(data::Program& p, int category, std::string_view type) {
  // Must agree with the early returns of the two finders; otherwise closing a memo would repeat a
  // walk that the plain look-up would not have made, or omit one.
  return LabelDictionary(p).CategoryCounts[category] > 0 && !type.empty() && p.DP->CfgTxtPom.Active();
}

// Segments and wells have one key, held in the type; their kind is empty and is not used.
bool Find(data::Program& p, const LookUpKey& k) {
  const auto& [category, type, kind] = k;
  return category == kSegmentCategory || category == kWellCategory ? FindByKey(p, category, type)
                                                                   : FindByTypeAndKind(p, category, type, kind);
}

// The values of a look-up: remembered while a memo is open, else found by `find`.
template <class Values, class FindValues>
Values Remembered(data::Program& p, std::map<LookUpKey, Values> CatalogueMemoState::*answers, LookUpKey key,
                  FindValues find) {
  // For look-ups A, B, A the third is answered from memory while the cursor still stands where B
  // left it, so A is noted as owed. Misses are remembered as well, and rows changed while the memo
  // is open are not noticed for keys already answered.
  CatalogueMemoState& memo = CatalogueMemo(p);
  if (!memo.open) return find();
  const bool reaches = ReachesCursor(p, std::get<0>(key), std::get<1>(key));
  auto& known = memo.*answers;
  if (auto it = known.find(key); it != known.end()) {
    if (reaches) memo.unwalked = std::move(key);
    return it->second;
  }
  Values v = find();
  known.emplace(std::move(key), v);
  return v;
}

}  // namespace

// Memos may be nested: an inner one finds the state open, uses its answers and leaves closing to
// the outermost.
CatalogueLookUpMemo::CatalogueLookUpMemo(data::Program& p) : p_(p), outer_(!CatalogueMemo(p).open) {
  if (outer_) CatalogueMemo(p) = {.open = true};
}

CatalogueLookUpMemo::~CatalogueLookUpMemo() {
  if (!outer_) return;
  CatalogueMemoState& memo = CatalogueMemo(p_);
  // The owed key is taken out and the state reset before the walk, because the walk's own filter
  // clears the note.
  const std::optional<LookUpKey> last = std::move(memo.unwalked);
  memo = {};
  if (!last) return;
  // A destructor must not let an exception out, as that would end the program.
  try {
    Find(p_, *last);
  } catch (...) {
    // The values were given already; only where the cursor stands is left as it was.
  }
}

void LookUpFittingCatalogue(data::Program& p, std::string_view type, std::string_view kind) {
  LabelDictionary(p).FittingCatalogueValues =
      Remembered(p, &CatalogueMemoState::fittings, {kFittingCategory, std::string(type), std::string(kind)}, [&] {
        TFittingCatalogueValues v;
        CopyObjectValues(p, FindByTypeAndKind(p, kFittingCategory, type, kind), v);
        return v;
      });
}

// Part 1 fills set 1 and any other part set 0. Elements are not remembered, so each call that gets
// past the checks walks the cursor.
void LookUpElementCatalogue(data::Program& p, int part, std::string_view type, std::string_view kind) {
  auto& sets = LabelDictionary(p).ElementCatalogueValues;
  CopyObjectValues(p, FindByTypeAndKind(p, kElementCategory, type, kind), sets[part == 1 ? 1 : 0]);
}

void LookUpSegmentCatalogue(data::Program& p, std::string_view key) {
  LabelDictionary(p).SegmentCatalogueValues =
      Remembered(p, &CatalogueMemoState::segments, {kSegmentCategory, std::string(key), {}}, [&] {
        // The fields are read inside the lambda, while the cursor is on the row found. An answer
        // from memory does not put it there until the memo closes.
        if (!FindByKey(p, kSegmentCategory, key)) return TSegmentCatalogueValues{};
        Cursor& c = p.DP->CfgTxtPom;
        return TSegmentCatalogueValues{Text(c, field::RC1), Text(c, field::RC2), Text(c, field::RC3),
                                       Text(c, field::RC4), Text(c, field::Typ), Text(c, field::Rodz),
                                       Text(c, field::Opis1)};
      });
}

void LookUpWellCatalogue(data::Program& p, std::string_view key) {
  LabelDictionary(p).WellCatalogueValues =
      Remembered(p, &CatalogueMemoState::wells, {kWellCategory, std::string(key), {}}, [&] {
        // The values are filled by position, so their order must match the members of
        // TWellCatalogueValues.
        if (!FindByKey(p, kWellCategory, key)) return TWellCatalogueValues{};
        Cursor& c = p.DP->CfgTxtPom;
        return TWellCatalogueValues{Text(c, field::RC1),  Text(c, field::RC2), Text(c, field::RC3),
                                    Text(c, field::RC4),  Text(c, field::Typ), Text(c, field::Rodz),
                                    Text(c, field::Dn),   Text(c, field::Dw),  Text(c, field::Mat)};
      });
}

}  // namespace compute
