#include "compute/LabelDictionary.h"

#include <string>

#include "data/NumberText.h"
#include "data/AuxCursorSet.h"
#include "data/DrawingConfig.h"
#include "data/Program.h"
#include "data/RowFields.h"
#include "platform/tables/Cursor.h"
#include "platform/text/CodePage.h"

namespace compute {

namespace field = data::field;

using data::App;
using tables::Cursor;

namespace {

// Text-configuration rows have the common row layout; category and letter index (N1, N2) are
// matched by the filter expressions. Of a project row: Wersja holds the dictionary switches, ODC is
// 0 for gravity flow and above 0 for pressure, Kt 0 for invert levels, else axis levels.

constexpr int32_t kWordByWord = 0x10;

bool HasRow(Cursor& c) { return c.Active() && !c.IsEmpty(); }

// A project value of the auxiliary set's current project; 0 without one.
int32_t AuxProjectInt(int field) {
  Cursor& projects = App().DP->ProjektyPom;
  if (!HasRow(projects)) return 0;
  return projects.Fields(field).AsInteger();
}
double AuxProjectFloat(int field) {
  Cursor& projects = App().DP->ProjektyPom;
  if (!HasRow(projects)) return 0;
  return projects.Fields(field).AsFloat();
}

bool Option(int group, int bit) {
  const data::Program& p = App();
  return p.DrawingConfig && p.DrawingConfig->Option(group, bit);
}

std::string Text(Cursor& c, int field) { return c.Fields(field).AsString(); }

void FilterOn(Cursor& c, const std::string& expression) {
  c.SetFilter(expression);
  c.SetFiltered(true);
}

// Variant 0 as given; 1 translated without brackets; 2 translated with brackets.
TLabelVariants TranslatedLabel(std::string_view term) {
  return {std::string(term), TranslateLabel(term, 1, false), TranslateLabel(term, 2, true)};
}
// Two terms translated each and joined by one blank.
TLabelVariants TranslatedLabel(std::string_view whole, std::string_view first, std::string_view second) {
  return {std::string(whole), TranslateLabel(first, 1, false) + " " + TranslateLabel(second, 1, false),
          TranslateLabel(first, 2, true) + " " + TranslateLabel(second, 2, true)};
}

// A label's translations ending in "=" need no blank before the value that follows.
void BlankUnlessEquals(TLabelVariants& label) {
  for (int v = 1; v <= 2; ++v)
    if (label[v].find('=') == std::string::npos) label[v] += ' ';
}

// First character upper-cased, the next ten lower-cased, anything after the eleventh dropped.
std::string StateWordCase(const std::string& s) {
  const size_t firstBytes = text::Utf8PrefixBytes(s, 1);
  const std::string rest = text::Utf8Truncate(std::string_view(s).substr(firstBytes), 10);
  return text::PolishUpper(s.substr(0, firstBytes)) + text::PolishLower(rest);
}

void ApplyLabelCase(TLabelTexts& l) {
  if (Option(27, 2)) {  // capital letters for the inlet and connection labels
    for (TLabelVariants* label : {&l.StateLabel, &l.InletToSewerLabel, &l.SewerInletLabel, &l.PipeConnectionLabel})
      for (std::string& s : *label) s = text::PolishUpper(s);
    return;
  }
  for (std::string& s : l.StateLabel) s = StateWordCase(s);
  for (TLabelVariants* label : {&l.InletToSewerLabel, &l.SewerInletLabel, &l.PipeConnectionLabel})
    for (std::string& s : *label) s = text::PolishLower(s);
}

void BuildConnectionLabels(TLabelTexts& l) {
  l.StateLabel = TranslatedLabel(Option(11, 2) ? "Istn." : "Proj.");
  l.InletToSewerLabel = TranslatedLabel("włączenie do kanału", "włączenie do", "kanału");
  l.SewerInletLabel = TranslatedLabel("włączenie kanału", "włączenie", "kanału");
  l.PipeConnectionLabel = TranslatedLabel("połączenie z przewodem", "połączenie z", "przewodem");
  l.CrossingLabel = TranslatedLabel("Skrzyżowanie z");
  l.CrossingShortLabel = TranslatedLabel("skrzyż.");
  ApplyLabelCase(l);
  const bool pressure = AuxProjectFloat(field::ODC) > 0;
  l.ConnectionLabel = pressure ? l.PipeConnectionLabel : l.SewerInletLabel;
  l.ConnectionToLabel = pressure ? l.PipeConnectionLabel : l.InletToSewerLabel;
}

// Scans the rows that the filter lets through for the first whose ID, upper-cased by the ASCII
// rule, equals the key. The cursor stays on that row.
bool ScanForKey(Cursor& c, const std::string& filter, const std::string& key) {
  FilterOn(c, filter);
  for (c.First(); !c.Eof(); c.Next())
    if (AsciiUpper(Text(c, field::ID)) == key) return true;
  return false;
}

// The two-key look-up of categories 1, 2 and 4: the kind first, then the type.
bool FindByTypeAndKind(int category, std::string_view type, std::string_view kind) {
  TLabelDictionary& s = LabelDictionary();
  if (s.CategoryCounts[category] <= 0 || type.empty()) return false;
  Cursor& c = App().DP->CfgTxtPom;
  if (!c.Active()) return false;
  const std::string prefix = "(N1 = " + std::to_string(category) + ") and (N2 = ";
  for (std::string_view key : {kind, type}) {
    if (key.empty()) continue;
    const std::string upper = AsciiUpper(key);
    if (ScanForKey(c, prefix + std::to_string(LetterIndex(upper)) + ")", upper)) return true;
  }
  return false;
}

bool FindByKey(int category, std::string_view key) {
  TLabelDictionary& s = LabelDictionary();
  if (s.CategoryCounts[category] <= 0 || key.empty()) return false;
  Cursor& c = App().DP->CfgTxtPom;
  if (!c.Active()) return false;
  return ScanForKey(c, "(N1 = " + std::to_string(category) + ")", std::string(key));
}

void CopyObjectValues(bool found, TFittingCatalogueValues& v) {
  if (!found) {
    v = {};
    return;
  }
  Cursor& c = App().DP->CfgTxtPom;
  v.RC1 = Text(c, field::RC1);
  v.RC2 = Text(c, field::RC2);
  v.Dn = Text(c, field::Dn);
  v.Opis1 = Text(c, field::Opis1);
}

}  // namespace

std::string AsciiUpper(std::string_view text) {
  std::string out(text);
  for (char& ch : out)
    if (ch >= 'a' && ch <= 'z') ch = static_cast<char>(ch - 'a' + 'A');
  return out;
}

int DictionaryBucket(std::string_view term) {
  if (term.empty()) return kNoLetterBucket;
  int b = static_cast<unsigned char>(term[0]);
  if (b < 'a') b += 32;
  const int index = b - 'a';
  return index >= 0 && index <= 25 ? index : kNoLetterBucket;
}

TLabelDictionary& LabelDictionary() {
  static TLabelDictionary state;
  return state;
}

void ResetLabelDictionary() { LabelDictionary() = TLabelDictionary{}; }

void BuildDictionaryIndex() {
  TLabelDictionary& s = LabelDictionary();
  for (auto& b : s.Buckets) b.clear();
  for (auto& k : s.BucketKeys) k.clear();
  s.UsedBuckets.reset();
  Cursor& c = App().DP->CfgTxtPom;
  if (!c.Active()) return;
  c.Refresh();
  FilterOn(c, "(N1 = 0)");
  for (c.First(); !c.Eof(); c.Next()) {
    TD_RekordCfgTxt entry{Text(c, field::ID), Text(c, field::Opis1), Text(c, field::Opis2)};
    const int b = DictionaryBucket(entry.ID);
    s.BucketKeys[b].push_back(text::PolishUpper(entry.ID));
    s.Buckets[b].push_back(std::move(entry));
    s.UsedBuckets.set(b);
  }
}

void LoadLabelDictionary() {
  TLabelDictionary& s = LabelDictionary();
  BuildDictionaryIndex();
  Cursor& c = App().DP->CfgTxtPom;
  for (int k = 0; k < kTextCategoryCount; ++k) {
    if (!c.Active()) {
      s.CategoryCounts[k] = 0;
      continue;
    }
    FilterOn(c, "(N1 = " + std::to_string(k) + ")");
    s.CategoryCounts[k] = c.RecordCount();
  }

  TLabelTexts& l = s.Labels;
  l.AxisLevelLabel = TranslatedLabel("Rz.o.=");
  l.InvertLevelLabel = TranslatedLabel("Rz.d.=");
  l.WidthLabel = TranslatedLabel("szer.=");
  l.LengthLabel = TranslatedLabel("L=");
  for (TLabelVariants* label : {&l.AxisLevelLabel, &l.InvertLevelLabel, &l.WidthLabel, &l.LengthLabel})
    BlankUnlessEquals(*label);
  const bool angle = Option(12, 10);
  l.AngleLabel = TranslatedLabel(angle ? "Kąt =" : "Zał.=");
  l.AngleLabel[0] = angle ? "Kąt = " : "Zał.= ";
  l.AngleLabel[1] += ' ';
  l.AngleLabel[2] += ' ';

  l.LevelLabel = AuxProjectFloat(field::Kt) > 0 ? l.AxisLevelLabel : l.InvertLevelLabel;
  BuildConnectionLabels(l);
}

std::string TranslateLabel(std::string_view term, int variant, bool brackets) {
  TLabelDictionary& s = LabelDictionary();
  if (s.CategoryCounts[kDictionaryCategory] <= 0 || variant <= 0 || term.empty()) return std::string(term);
  const int b = DictionaryBucket(term);
  if (s.UsedBuckets.test(static_cast<size_t>(b))) {
    const std::string key = text::PolishUpper(term);
    const auto& keys = s.BucketKeys[b];
    for (size_t i = 0; i < keys.size(); ++i) {
      if (keys[i] != key) continue;
      s.DictionaryReplaced = true;
      const TD_RekordCfgTxt& e = s.Buckets[b][i];
      return variant == 1 ? e.Opis1 : e.Opis2;
    }
  }
  if (brackets) return "[" + std::string(term) + "]";
  return std::string(term);
}

std::string TranslatePhrase(std::string_view text, int variant, bool brackets) {
  if (text == "-") return {};
  if (variant <= 0 || text.empty()) return std::string(text);
  std::string result;
  std::string rest(text);
  if (AuxProjectInt(field::Wersja) & kWordByWord) {
    for (size_t blank = rest.find(' '); blank != std::string::npos; blank = rest.find(' ')) {
      result += TranslateLabel(std::string_view(rest).substr(0, blank), variant, brackets);
      result += ' ';
      rest = text::Utf8Truncate(std::string_view(rest).substr(blank + 1), 50);
    }
  }
  if (!rest.empty()) result += TranslateLabel(rest, variant, brackets);
  return result;
}

void LookUpUtilityCatalogue() {
  Cursor& objects = App().DP->ObiektyPom;
  std::string type, kind;
  if (HasRow(objects)) {
    type = objects.FieldByName("Typ").AsString();
    kind = objects.FieldByName("Rodz").AsString();
  }
  CopyObjectValues(FindByTypeAndKind(kUtilityCategory, type, kind), LabelDictionary().UtilityCatalogueValues);
}

void LookUpFittingCatalogue(std::string_view type, std::string_view kind) {
  CopyObjectValues(FindByTypeAndKind(kFittingCategory, type, kind), LabelDictionary().FittingCatalogueValues);
}

void LookUpElementCatalogue(int part, std::string_view type, std::string_view kind) {
  auto& sets = LabelDictionary().ElementCatalogueValues;
  CopyObjectValues(FindByTypeAndKind(kElementCategory, type, kind), sets[part == 1 ? 1 : 0]);
}

void LookUpSegmentCatalogue(std::string_view key) {
  TSegmentCatalogueValues& v = LabelDictionary().SegmentCatalogueValues;
  if (!FindByKey(kSegmentCategory, key)) {
    v = {};
    return;
  }
  Cursor& c = App().DP->CfgTxtPom;
  v = {Text(c, field::RC1), Text(c, field::RC2), Text(c, field::RC3), Text(c, field::RC4), Text(c, field::Typ), Text(c, field::Rodz), Text(c, field::Opis1)};
}

void LookUpWellCatalogue(std::string_view key) {
  TWellCatalogueValues& v = LabelDictionary().WellCatalogueValues;
  if (!FindByKey(kWellCategory, key)) {
    v = {};
    return;
  }
  Cursor& c = App().DP->CfgTxtPom;
  v = {Text(c, field::RC1),  Text(c, field::RC2), Text(c, field::RC3), Text(c, field::RC4), Text(c, field::Typ),
       Text(c, field::Rodz), Text(c, field::Dn),  Text(c, field::Dw),  Text(c, field::Mat)};
}

}  // namespace compute
