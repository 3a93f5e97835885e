#include "compute/TrenchRow.h"

#include <optional>
#include <string>

#include "compute/LabelDictionary.h"
#include "compute/SegmentValues.h"
#include "data/AuxCursorSet.h"
#include "data/DrawingConfig.h"
#include "data/NumberText.h"
#include "data/ProfileReaders.h"
#include "data/Program.h"
#include "data/RowFields.h"
#include "platform/tables/Cursor.h"
#include "platform/text/CodePage.h"

namespace compute {

namespace field = data::field;
namespace derived = data::derived;
using tables::Cursor;

namespace {

constexpr int kODn = derived::OtherEnd(derived::Dn);  // the pipe's outside diameter, m
constexpr int kODw = derived::OtherEnd(derived::Dw);  // the width in force
constexpr int kEntryODw = field::OtherEnd(field::Dw);

bool StartsWithPlus(std::string_view s) { return !s.empty() && s.front() == '+'; }

// Characters 2 to 51 of an entry.
std::string AfterPlus(std::string_view entry) { return text::Utf8Truncate(entry.substr(1), 50); }

// The row's own value when entered, else the profile's or project's default.
double OwnOrDefault(Cursor& row, int f) {
  tables::Field& own = row.Fields(f);
  if (!own.IsNull()) return own.AsFloat();
  return data::ProfileOrProjectValue(f, f);
}

}  // namespace

std::string BuildTrenchText(const TrenchTextInput& in) {
  std::string first = in.Type, second = in.Kind;
  if (in.Variant > 0) {
    first = TranslateLabel(in.Type, in.Variant, in.Variant == 2);
    if (!in.Kind.empty()) second = TranslateLabel(in.Kind, in.Variant, in.Variant == 2);
  }
  if (in.UpperCase) {
    first = text::PolishUpper(first);
    second = text::PolishUpper(second);
  } else {
    first = text::PolishLower(first);
    second = text::PolishLower(second);
  }
  if (in.Entry == "-") return {};
  const bool automatic = in.Entry.empty() || text::PolishUpper(in.Entry) == "AUTO";
  if (!automatic && !StartsWithPlus(in.Entry)) return TranslatePhrase(in.Entry, in.Variant, false);
  const std::string base = second.empty() ? first : first + " " + second;
  if (StartsWithPlus(in.Entry)) return base + " " + TranslatePhrase(AfterPlus(in.Entry), in.Variant, false);
  if (in.WithWidth) return base + " " + in.WidthLabel + FormatFixed8(in.Width, 1) + "m";
  return base;
}

void UpdateTrenchRow() {
  data::Program& p = data::App();
  p.BusyFlag = true;
  Cursor& row = p.DP->WykopyPom;
  if (!row.Active() || row.IsEmpty()) return;
  const std::string type = row.FieldByName("OTyp").AsString();
  const std::string kind = row.FieldByName("ORodz").AsString();
  const double wallSlope = OwnOrDefault(row, field::K4);
  const std::string widthEntry = row.Fields(kEntryODw).AsString();

  row.Edit();
  const double width = !widthEntry.empty()
                           ? ParseLeadingFloat(widthEntry)
                           : DefaultTrenchWidth(kind, row.Fields(kODn).AsFloat(), wallSlope, p.OfficeName);
  row.Fields(kODw).SetFloat(width);
  TrenchTextInput in;
  in.UpperCase = (p.DrawingConfig->OptionWords[27] & 64) != 0;
  in.Width = width;
  if (width > 0) {
    row.FieldByName("_OTyp").SetString(type);
    row.FieldByName("_ORodz").SetString(kind);
    in.WithWidth = !widthEntry.empty();
  } else {
    row.Fields(field::K3).Clear();
    row.Fields(field::K4).Clear();
    row.FieldByName("_OTyp").SetString("-");
    row.FieldByName("_ORodz").SetString("brak wykopu");
  }
  in.Type = type;
  in.Kind = kind;
  const std::string first = row.FieldByName("OOzn1").AsString();
  const std::string second = row.FieldByName("OOzn2").AsString();
  const TLabelTexts& labels = LabelTexts();
  auto text = [&](int variant) {
    in.Entry = first;
    in.Variant = variant;
    in.WidthLabel = labels.WidthLabel[static_cast<size_t>(variant)];
    return BuildTrenchText(in);
  };
  row.FieldByName("_OText1").SetString(text(0));
  row.FieldByName("_OText2").SetString(second);
  row.FieldByName("_OOzn1").SetString(text(1));
  row.FieldByName("_OOzn2").SetString(TranslatePhrase(second, 1, false));
  row.FieldByName("_OOpis1").SetString(text(2));
  row.FieldByName("_OOpis2").SetString(TranslatePhrase(second, 2, false));
  row.Post();
}

}  // namespace compute
