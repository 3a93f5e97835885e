/*
 * Derives the bottom width, kind words and description texts of the trench row at WykopyPom.
 * UpdateTrenchRow drives three steps: one gathers the row's entries and the project settings, one
 * computes without touching the cursor, and one stores and posts the result. The translator
 * travels inside the input, and what it found comes back as a flag that is put on the project's
 * dictionary only after the post. Entered fields are left as typed, except that K3 and K4 are
 * emptied when there is no trench.
 */
#include "compute/TrenchRow.h"

#include <optional>
#include <string>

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
// The entered width is a different field from kODw, so storing the width in force never overwrites
// what the user typed.
constexpr int kEntryODw = field::OtherEnd(field::Dw);

bool StartsWithPlus(std::string_view s) { return !s.empty() && s.front() == '+'; }

// Characters 2 to 51 of an entry.
std::string AfterPlus(std::string_view entry) { return text::Utf8Truncate(entry.substr(1), 50); }

// The row's own value when entered, else the profile's or project's default.
double OwnOrDefault(Cursor& row, int f) {
  tables::Field& own = row.Fields(f);
  // A stored 0 counts as entered; only a null field falls through to the default.
  if (!own.IsNull()) return own.AsFloat();
  return data::ProfileOrProjectValue(f, f);
}

}  // namespace

std::string BuildTrenchText(const TrenchTextInput& in, TTranslator& tr) {
  std::string first = in.Type, second = in.Kind;
  if (in.Variant > 0) {
    first = tr.Label(in.Type, in.Variant, in.Variant == 2);
    if (!in.Kind.empty()) second = tr.Label(in.Kind, in.Variant, in.Variant == 2);
  }
  if (in.UpperCase) {
    first = text::PolishUpper(first);
    second = text::PolishUpper(second);
  } else {
    first = text::PolishLower(first);
    second = text::PolishLower(second);
  }
  // This test comes after the kind words went through the translator, so those lookups take place
  // even for a suppressed text.
  if (in.Entry == "-") return {};
  const bool automatic = in.Entry.empty() || text::PolishUpper(in.Entry) == "AUTO";
  // Any other entry replaces the whole text, so neither the kind words nor the width appear in it.
  if (!automatic && !StartsWithPlus(in.Entry)) return tr.Phrase(in.Entry, in.Variant, false);
  const std::string base = second.empty() ? first : first + " " + second;
  // Tested before the width, so a "+" entry is joined to the kind words alone even when WithWidth
  // is set.
  if (StartsWithPlus(in.Entry)) return base + " " + tr.Phrase(AfterPlus(in.Entry), in.Variant, false);
  if (in.WithWidth) return base + " " + in.WidthLabel + FormatFixed8(in.Width, 1) + "m";
  return base;
}

std::string BuildTrenchText(data::Program& p, const TrenchTextInput& in) {
  TTranslator tr = ProjectTranslator(p);
  std::string text = BuildTrenchText(in, tr);
  LabelDictionary(p).DictionaryReplaced = tr.Replaced;
  return text;
}

TrenchRowResult ComputeTrenchRow(const TrenchRowInput& in) {
  TrenchRowResult r;
  // An entry wins over the default even when it is "0": that parses to 0, fails the test below and
  // so declares that there is no trench.
  r.Width = !in.WidthEntry.empty() ? ParseLeadingFloat(in.WidthEntry)
                                   : DefaultTrenchWidth(in.Kind, in.PipeSize, in.WallSlope, in.Office);
  TrenchTextInput t;
  t.UpperCase = in.UpperCase;
  t.Width = r.Width;
  if (r.Width > 0) {
    r.TypeWord = in.Type;
    r.KindWord = in.Kind;
    // A default width stays out of the generated text; only a width the user entered is shown.
    t.WithWidth = !in.WidthEntry.empty();
  } else {
    r.NoTrench = true;
    r.TypeWord = "-";
    r.KindWord = "brak wykopu";
  }
  t.Type = in.Type;
  t.Kind = in.Kind;
  t.Entry = in.FirstEntry;
  // One copy serves both texts in all variants, so the Replaced flag read at the end covers every
  // lookup made here.
  TTranslator tr = in.Translator;
  for (int variant = 0; variant < 3; ++variant) {
    t.Variant = variant;
    t.WidthLabel = in.WidthLabels[static_cast<size_t>(variant)];
    r.FirstTexts[static_cast<size_t>(variant)] = BuildTrenchText(t, tr);
  }
  // The second text has no generated form: the entry is stored as typed, and "-" or "AUTO" has no
  // special meaning in this function.
  r.SecondTexts[0] = in.SecondEntry;
  r.SecondTexts[1] = tr.Phrase(in.SecondEntry, 1, false);
  r.SecondTexts[2] = tr.Phrase(in.SecondEntry, 2, false);
  r.DictionaryReplaced = tr.Replaced;
  return r;
}

TrenchRowInput ReadTrenchRowInput(data::Program& p) {
  Cursor& row = p.DP->WykopyPom;
  TrenchRowInput in;
  in.Type = row.Fields(field::OtherEnd(field::Typ)).AsString();
  in.Kind = row.Fields(field::OtherEnd(field::Rodz)).AsString();
  in.WallSlope = OwnOrDefault(row, field::K4);
  // Read as text so that an empty field can be told from an entered 0.
  in.WidthEntry = row.Fields(kEntryODw).AsString();
  in.PipeSize = row.Fields(kODn).AsFloat();
  in.Office = p.OfficeName;
  in.UpperCase = (p.DrawingConfig->OptionWords[27] & 64) != 0;
  in.FirstEntry = row.Fields(field::OtherEnd(field::Ozn1)).AsString();
  in.SecondEntry = row.Fields(field::OtherEnd(field::Ozn2)).AsString();
  in.WidthLabels = LabelTexts(p).WidthLabel;
  in.Translator = ProjectTranslator(p);
  return in;
}

void WriteTrenchRow(data::Program& p, const TrenchRowResult& r) {
  Cursor& row = p.DP->WykopyPom;
  row.Edit();
  row.Fields(kODw).SetFloat(r.Width);
  // With K4 emptied, the next ReadTrenchRowInput takes the wall slope from the profile or project.
  if (r.NoTrench) {
    row.Fields(field::K3).Clear();
    row.Fields(field::K4).Clear();
  }
  row.Fields(derived::OtherEnd(derived::Typ)).SetString(r.TypeWord);
  row.Fields(derived::OtherEnd(derived::Rodz)).SetString(r.KindWord);
  row.Fields(derived::OtherEnd(derived::Text1)).SetString(r.FirstTexts[0]);
  row.Fields(derived::OtherEnd(derived::Text2)).SetString(r.SecondTexts[0]);
  row.Fields(derived::OtherEnd(derived::Ozn1)).SetString(r.FirstTexts[1]);
  row.Fields(derived::OtherEnd(derived::Ozn2)).SetString(r.SecondTexts[1]);
  row.Fields(derived::OtherEnd(derived::Opis1)).SetString(r.FirstTexts[2]);
  row.Fields(derived::OtherEnd(derived::Opis2)).SetString(r.SecondTexts[2]);
  row.Post();
  LabelDictionary(p).DictionaryReplaced = r.DictionaryReplaced;
}

void UpdateTrenchRow(data::Program& p) {
  // Raised before the early return, so the flag is set even when there is no row to update.
  p.BusyFlag = true;
  Cursor& row = p.DP->WykopyPom;
  if (!row.Active() || row.IsEmpty()) return;
  WriteTrenchRow(p, ComputeTrenchRow(ReadTrenchRowInput(p)));
}

}  // namespace compute
