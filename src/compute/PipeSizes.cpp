#include "compute/PipeSizes.h"

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

#include "compute/LabelDictionary.h"
#include "data/MainCursorSet.h"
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

constexpr char kDiameterSign[] = "¤";

bool Option(int group, int bit) {
  const data::Program& p = App();
  return p.DrawingConfig && p.DrawingConfig->Option(group, bit);
}

// The network kind (Mb) of the main set's project: 0 sewer, 1..3 pressure networks.
double MainProjectNetworkKind() {
  Cursor& projects = App().DM->Projekty;
  if (!projects.Active() || projects.IsEmpty()) return 0;
  return projects.FieldByName("Mb").AsFloat();
}

// Whole millimetres of a size in metres, held inside the int32 field.
int32_t WholeMillimetres(double metres) {
  const double mm = std::nearbyint(metres * 1000.0);
  if (!(mm > std::numeric_limits<int32_t>::min())) return std::numeric_limits<int32_t>::min();
  if (mm >= std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
  return static_cast<int32_t>(mm);
}

}  // namespace

double LeadingNumber(std::string_view text) {
  try {
    return ParseLeadingFloat(text);
  } catch (const ConversionError&) {
    return 0;
  }
}

std::string NumberStart(std::string_view text) {
  if (LeadingNumber(text) != 0) return std::string(text);
  std::string candidate;
  for (size_t start = 1; start <= 4; ++start) {
    candidate = text::Utf8Truncate(text.substr(text::Utf8PrefixBytes(text, start)), 15);
    if (LeadingNumber(candidate) != 0) break;
  }
  return candidate;
}

bool HasMetreLetter(std::string_view sizeText) { return sizeText.find_first_of("mM") != std::string_view::npos; }

bool HasMillimetreUnit(std::string_view sizeText) {
  for (size_t i = 0; i + 1 < sizeText.size(); ++i)
    if ((sizeText[i] == 'm' || sizeText[i] == 'M') && (sizeText[i + 1] == 'm' || sizeText[i + 1] == 'M')) return true;
  return false;
}

double NominalPipeSize(std::string_view numberText) {
  const double n = std::fabs(LeadingNumber(numberText));
  if (!HasMetreLetter(numberText) && n > 10) return n * 0.001;
  if (HasMillimetreUnit(numberText)) return n * 0.001;
  return n;
}

std::string PipeSizeLabel(std::string_view sizeText) {
  // A text with a unit letter shows its unit; only a bare number gets the diameter sign.
  if (!HasMetreLetter(sizeText) && LeadingNumber(sizeText) > 0) return kDiameterSign + std::string(sizeText);
  return std::string(sizeText);
}

std::string BuildSegmentDescription(std::string_view entry, int variant, std::string_view sizeLabel) {
  std::string& catalogueText = LabelDictionary().SegmentCatalogueValues.Opis1;
  if (entry == "-") {
    catalogueText.clear();
    return {};
  }
  const bool addition = !entry.empty() && entry[0] == '+';
  std::string result;
  if (!entry.empty() && text::PolishUpper(entry) != "AUTO" && !addition) {
    catalogueText.clear();
    result = TranslatePhrase(entry, variant);
  } else {
    result = !catalogueText.empty() ? catalogueText : CharToDot(sizeLabel, DecimalSeparator);
    if (addition) result += " " + TranslatePhrase(text::Utf8Truncate(entry.substr(1), 50), variant);
  }
  if (Option(27, 3)) result = text::PolishUpper(result);  // capital letters for segment texts
  return result;
}

void ResolvePipeDimensions() {
  data::Program& p = App();
  Cursor& row = p.DP->TrasaPom;
  const double w = MainProjectNetworkKind() <= 0 ? 0.05 : 0.025;  // wall factor: sewer pipes are thicker

  const std::string entry = row.FieldByName("ODn").AsString();
  std::string t = entry;
  if (!t.empty() && t[0] == '#') t = text::Utf8Truncate(std::string_view(t).substr(1), 15);
  if (t.empty() && row.FieldByName("PZ").AsInteger() > 0) t = p.DP->AuxProfileOrProjectText(field::Dn, field::Dn);
  const double c = NominalPipeSize(NumberStart(t));
  LookUpSegmentCatalogue(AsciiUpper(t));
  const TSegmentCatalogueValues& cat = LabelDictionary().SegmentCatalogueValues;

  tables::Field& orc1 = row.FieldByName("_ORC1");
  tables::Field& orc2 = row.FieldByName("_ORC2");
  tables::Field& orc3 = row.FieldByName("_ORC3");
  tables::Field& orc4 = row.FieldByName("_ORC4");
  tables::Field& odn = row.FieldByName("_ODn");
  if (entry.empty() && row.FieldByName("Obiekt").AsInteger() <= 0) {
    // The first point: a branch keeps the sizes its connection gave it, a collector has none.
    Cursor& profile = p.DP->ProfilePom;
    const bool connectedBranch = profile.Active() && !profile.IsEmpty() &&
                                 !profile.FieldByName("Pkt").AsString().empty() &&
                                 profile.FieldByName("Profil").AsInteger() != 0;
    if (!connectedBranch)
      for (tables::Field* f : {&orc1, &orc2, &orc3, &orc4, &odn}) f->Clear();
  } else if (!cat.RC1.empty()) {
    const double rc1 = LeadingNumber(cat.RC1), rc2 = LeadingNumber(cat.RC2), rc3 = LeadingNumber(cat.RC3);
    const double outside = rc1 > 0 ? std::fabs(rc1) * 0.001 : 0;
    const double wall = rc2 > 0 ? std::fabs(rc2) * 0.001 : outside / 1.1 / 20;
    const double outer = rc3 > 0 ? std::fabs(rc3) * 0.001 : outside;
    orc1.SetFloat(outside);
    orc2.SetFloat(wall);
    orc3.SetFloat(outer);
    orc4.SetFloat(outer);
    odn.SetFloat(outside - 2 * wall);
  } else {
    const double outside = c * (1 + 2 * w);
    orc1.SetFloat(outside);
    orc2.SetFloat(c * w);
    const size_t slash = t.find('/');
    if (slash == std::string::npos) {
      orc3.SetFloat(outside);
      orc4.SetFloat(Option(21, 2) ? outside : c);  // "Grubość ścianki przewodu (5%)"
    } else {
      double b = LeadingNumber(text::Utf8Truncate(std::string_view(t).substr(slash + 1), 10));
      if (b > 10) b *= 0.001;
      if (b < c) b = c;
      orc3.SetFloat(b);
      orc4.SetFloat(b);
    }
    odn.SetFloat(c);
  }

  tables::Field& dy = row.FieldByName("_Dy");
  if (odn.IsNull())
    dy.Clear();
  else
    dy.SetFloat(odn.AsFloat());
  row.FieldByName("OStat").SetString("");
  row.FieldByName("M10").SetInteger(WholeMillimetres(c));

  const std::string label = PipeSizeLabel(t);
  const std::string description = row.FieldByName("Ozn2").AsString();
  TLabelDictionary& labels = LabelDictionary();
  labels.DictionaryReplaced = false;
  row.FieldByName("_Text2").SetString(BuildSegmentDescription(description, 0, label));
  row.FieldByName("_Ozn2").SetString(BuildSegmentDescription(description, 1, label));
  row.FieldByName("_Opis2").SetString(BuildSegmentDescription(description, 2, label));
  if (labels.DictionaryReplaced) labels.SegmentTextTranslated = true;
}

}  // namespace compute
