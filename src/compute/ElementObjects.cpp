// Unit DataKol (element objects).
#include "compute/ElementObjects.h"

#include <cmath>

#include "compute/ComparisonLevel.h"
#include "compute/ObjectTextHelpers.h"
#include "compute/RouteLevels.h"
#include "compute/Wells.h"
#include "data/AuxCursorSet.h"
#include "data/DrawingConfig.h"
#include "data/NumberText.h"
#include "data/Program.h"
#include "data/RowFields.h"
#include "platform/tables/Cursor.h"

namespace compute {

using namespace objtext;
using tables::Cursor;
namespace f = data::field;
namespace d = data::derived;

// ---- rules ------------------------------------------------------------------------------------

std::string ExpandPipeObjectType(std::string_view t) {
  // Only the first three letters decide most types, so "RUR" and "RURA" both give "RURA"; a text
  // no test matches falls through to the last line.
  const std::string h = Head(t, 3);
  if (h == "RUR") return "RURA";
  // Positions count from 1: SACZEK has CZEK from its third letter and TLUCZEN has CZE from its
  // fourth. The letters before them are not compared.
  if (At(t, 3, 4) == "CZEK") return "SACZEK";
  if (h == "POD") return "PODSYPKA";
  if (h == "OBS") return "OBSYPKA";
  if (At(t, 4, 3) == "CZE") return "TLUCZEN";
  if (h == "FUN") return "FUNDAMENT";
  if (h == "WEK") return "WEKTOR";
  if (h == "TEK") return "TEKST";
  if (h == "WYM") return "WYMIAR";
  if (h == "ODN") return "ODNOSNIK";
  if (h == "BLO") return "BLOK";
  // The whole word must match here; "PLI" comes back as it was entered.
  if (text::PolishUpper(t) == "PLIK") return "PLIK";
  return std::string(t);
}

std::string PipeObjectKind(std::string_view type, std::string_view k) {
  if (type != "RURA") return std::string(k);
  // One letter is enough for this kind, so it is tested before the three-letter rules.
  // ElementTextsOf later describes RURA-S as "ochronna" whatever was entered.
  if (Head(k, 1) == "S") return "RURA-S";
  const std::string h = Head(k, 3);
  if (h == "ODW") return "RURA-W";
  if (h == "ARO") return "AROT";
  return "RURA";  // "OCH...", empty and anything else
}

// SACZEK is not in this list, so ElementSizesOf gives it a second size of 0 and its bottom and top
// levels equal its level.
bool IsPipeLikeElement(std::string_view t) {
  return OneOf(t, {"RURA", "PODSYPKA", "OBSYPKA", "FUNDAMENT", "BLOK", "TLUCZEN", "PLIK"});
}
bool IsTextElement(std::string_view t) { return OneOf(t, {"TEKST", "WYMIAR", "ODNOSNIK"}); }

namespace {

// The types whose first description is composed of words, and whose second gives their size.
bool IsLaidElement(std::string_view t) {
  // Compared with the pipe-like types, this list has SACZEK but not PLIK.
  return OneOf(t, {"RURA", "SACZEK", "PODSYPKA", "OBSYPKA", "TLUCZEN", "FUNDAMENT", "BLOK"});
}
// As an own part, these types extend by their size, not their length, when a second part is
// measured against them.
bool IsSurfaceType(std::string_view t) { return OneOf(t, {"DROGA", "CHODNIK", "ROW", "NASYP"}); }

}  // namespace

// Size and length each come from the first source that has a value: the entry, then the catalogue,
// then a default by type. The defaults of a second part read the own part's derived values, so the
// own part must be resolved first.
ElementSizes ElementSizesOf(const ElementSizeInput& in) {
  ElementSizes out;
  out.Type = in.TypeEntry.empty() ? std::string() : ExpandPipeObjectType(in.TypeEntry);
  // An empty type also empties the kind; this flag makes ResolveSizes blank the entered kind in
  // the row.
  out.ClearKindEntry = in.TypeEntry.empty();
  out.Kind = out.ClearKindEntry ? std::string() : PipeObjectKind(out.Type, in.KindEntry);
  const std::string& t = out.Type;
  const bool unscaled = IsTextElement(t) || t == "WEKTOR";
  const bool second = in.Part == 1;

  double c;
  if (!in.SizeEntry.empty()) {
    // Sizes are entered in millimetres and kept in metres: 200 becomes 0.2 for a RURA. For texts,
    // WEKTOR and PLIK the number is taken as it stands.
    c = Num(in.SizeEntry) * (unscaled || t == "PLIK" ? 1 : 0.001);
  } else if (!in.CatalogueDn.empty()) {
    c = Num(in.CatalogueDn) * (unscaled ? 1 : 0.001);
  } else if (t == "TEKST") {
    c = in.TextHeights[0];
  } else if (t == "WYMIAR") {
    c = in.TextHeights[1];
  } else if (t == "ODNOSNIK") {
    c = in.TextHeights[2];
  } else if (t == "WEKTOR") {
    c = 90;
  } else if (out.Kind == "AROT") {
    // Tested before the rule for an own RURA, so a casing around a pipe of 0.16 gets 0.32 and not
    // 1.5 times the pipe. At 0.1 or below, and for an own part, it is 0.11.
    c = second && in.OwnSize > 0.1 ? 2 * in.OwnSize : 0.11;
  } else if (second && in.OwnType == "RURA") {
    // Depends on the own part's type, not on this one's: around a pipe of 0.2 the second part gets
    // 0.3.
    c = 1.5 * in.OwnSize;
  } else {
    c = t == "PLIK" ? 1 : 2 * in.PipeSize;
  }
  out.Size = c;
  // The second size is the height that ElementLevelsOf spreads evenly below and above the level.
  out.SecondSize = IsPipeLikeElement(t) ? c : 0;

  double length;
  if (!in.LengthEntry.empty()) {
    length = Num(in.LengthEntry);
  } else if (!in.CatalogueRC2.empty()) {
    length = Num(in.CatalogueRC2);
  } else if (!second) {
    // A text takes its length from a positive number in the first description, otherwise 0; a
    // WEKTOR gets 2 and other types 3.
    const double typed = Num(in.FirstDescription);
    length = IsTextElement(t) ? (typed > 0 ? typed : 0) : t == "WEKTOR" ? 2 : 3;
  } else if (IsSurfaceType(in.OwnType)) {
    // The second part is longer than the surface it belongs to: an own size of 6 gives 6.6.
    length = 1.1 * in.OwnSize;
  } else if (in.OwnType == "RURA") {
    // Shorter than the own pipe, so the pipe's ends stay outside it: an own length of 3 gives 2.7.
    length = 0.9 * in.OwnLength;
  } else {
    const double typed = Num(in.FirstDescription);
    length = IsTextElement(t) ? (typed > 0 ? typed : 0) : 2;
  }
  out.Length = length;
  return out;
}

// ResolveElementLevels uses this same function to decide which levels to look up, so both places
// must go on reading the code alike.
std::string ElementLevelCode(std::string_view entry, std::string_view catalogueRC1) {
  return text::PolishUpper(entry.empty() ? catalogueRC1 : entry);
}

// Finds a reference level on the pipe's axis, lets the code or, without one, the type choose the
// level from it, then puts the bottom and top half a second size away.
ElementLevels ElementLevelsOf(const ElementLevelInput& in) {
  const bool second = in.Part == 1;
  const std::string& t = in.Type;

  // A second part laid along the pipe starts where the own part's extent starts: its reference
  // moves along the slope by the difference of the two half lengths.
  double shift = 0;
  if (second && (Head(t, 3) == "RUR" || At(t, 3, 4) == "CZEK" || At(t, 4, 3) == "CZE" || Head(t, 3) == "FUN" ||
                 Head(t, 3) == "POD" || Head(t, 3) == "OBS")) {
    // Stays 0 for an own part whose extent is not counted, such as a text or SACZEK; the shift is
    // then half the second part's length.
    double ownHalf = 0;
    if (IsSurfaceType(in.OwnType))
      ownHalf = in.OwnSize / 2;
    else if ((IsPipeLikeElement(in.OwnType) && in.OwnType != "TLUCZEN" && in.OwnType != "PLIK") ||
             (in.OwnType == "WYMIAR" && in.OwnKind == "POZIOMY"))
      ownHalf = in.OwnLength / 2;
    // For a RURA of length 2.7 on an own RURA of length 3 this is 1.35 - 1.5 = -0.15; with a slope
    // of 0.02 the reference rises by 0.003.
    shift = in.Length / 2 - ownHalf;
  }
  // Brings the stored level to the axis: 100.00 at the invert (fraction 0) of a 0.2 pipe gives
  // 100.10, while a level stored at the axis (0.5) is unchanged.
  const double axis = in.PipeLevel + in.PipeSize * (0.5 - in.LevelAxisFraction);
  double w = axis;
  if (second && (OneOf(t, {"RURA", "PODSYPKA", "OBSYPKA", "FUNDAMENT", "BLOK"}) ||
                 (t == "WYMIAR" && in.Kind == "POZIOMY")))
    w = axis - in.Slope * shift;

  const std::string code = ElementLevelCode(in.Code, in.CatalogueRC1);
  // The pipe's outer size is used here, not the inner diameter that set the axis.
  const double top = w + in.OuterSize / 2, bottom = w - in.OuterSize / 2;
  // A second-part leader or text away from the object follows the pipe's slope.
  const bool along = second && in.Offset != 0 && (t == "ODNOSNIK" || t == "TEKST");
  // Zero unless the leader or text follows the slope, so the branches below can add it
  // unconditionally. A slope of 0.01 and an offset of 5 give 0.05.
  const double rise = along ? in.Slope * in.Offset : 0;

  double e;
  // Without a code, an own AROT gets its underside 0.5 above the pipe: size 0.11 over a top of
  // 100.10 gives 100.655. A second AROT takes the own part's level, beddings and supports go to
  // the pipe's bottom, OBSYPKA to its top and the rest to the reference.
  if (code.empty()) {
    if (in.Kind == "AROT")
      e = second ? in.OwnLevel : in.Size / 2 + top + 0.5;
    else if (OneOf(t, {"PODSYPKA", "FUNDAMENT", "BLOK", "TLUCZEN"}))
      e = bottom;
    else if (t == "OBSYPKA")
      e = top;
    else
      e = w;
  } else if (code == "PP") {
    // Filled in by ResolveElementLevels for this code only; with other codes it stays 0.
    e = in.ComparisonLevel;
  } else if (code == "TEREN") {
    // The caller looks up the terrain at the offset for a second part with a nonzero offset, which
    // covers every case where "along" holds.
    e = along ? in.TerrainAtOffset : in.DesignTerrain;
  } else if (code == "STROP") {
    // For a RURA the level is its centre, so half its size is taken off to bring its top to the
    // pipe's top: size 0.3 under 100.20 gives 100.05.
    e = top + rise;
    if (t == "RURA") e -= in.Size / 2;
  } else if (code[0] == 'O') {
    // Reading the first character is valid because the empty code was handled above.
    e = w + rise;
  } else if (code == "DNO") {
    // The mirror of STROP: a RURA is raised by half its size so that its bottom meets the pipe's
    // bottom.
    e = bottom + rise;
    if (t == "RURA") e += in.Size / 2;
  } else {
    // Any other code is parsed as a level value, with the reference as its base.
    e = ParseLevelValue(code, w + rise, in.RelativeOnlyWithAt);
  }
  // With a second size of 0 all three levels are equal.
  return {e, e - in.SecondSize / 2, e + in.SecondSize / 2};
}

namespace {

// The three words of a description in one variant, translated and cased.
struct Words {
  std::string State, Type, Kind;
  bool KindTranslated = false;
};
// Variant 0 keeps the entered words, 1 takes the dictionary's labels and 2 asks for them with
// brackets.
Words WordsOf(const ElementTextInput& in, std::string_view kindWord, int v, TTranslator& tr) {
  Words w{in.State, in.TypeEntry, std::string(kindWord)};
  if (v > 0) {
    const bool brackets = v == 2;
    w.State = tr.Label(in.State, v, brackets);
    w.Type = tr.Label(in.TypeEntry, v, brackets);
    w.Kind = tr.Label(kindWord, v, brackets);
  }
  // Compared before the casing below; afterwards a mere change of case would pass for a
  // translation.
  w.KindTranslated = w.Kind != kindWord;
  if (in.Capitals) {
    w.State = text::PolishUpper(w.State);
    w.Type = text::PolishUpper(w.Type);
    w.Kind = text::PolishUpper(w.Kind);
  } else {
    w.State = StateCase(w.State);
    // An untranslated type goes to lower case, while a translated one keeps the dictionary's case.
    if (w.Type == in.TypeEntry) w.Type = text::PolishLower(w.Type);
    if (!w.KindTranslated) w.Kind = text::PolishLower(w.Kind);
  }
  return w;
}

// Words joined by single blanks; an empty word leaves no blank behind.
std::string Join(std::initializer_list<const std::string*> words) {
  std::string out;
  for (const std::string* w : words) {
    if (w->empty()) continue;
    if (!out.empty()) out += ' ';
    out += *w;
  }
  return out;
}

// A leading "+" keeps the composed text and adds the rest of the entry to it.
bool Appends(std::string_view entry) { return !entry.empty() && entry[0] == '+'; }

// The entry decides first: "-" gives no text and a replacing entry stands alone. Otherwise the
// catalogue's description goes before the composed words. Branches that don't use the words clear
// tr.Replaced, so that a word left out of the text is not reported as translated.
std::string ComposeElementText(const ElementTextInput& in, std::string_view kindWord, std::string_view entry,
                               int v, TTranslator& tr) {
  const Words w = WordsOf(in, kindWord, v, tr);
  if (entry == "-") {
    tr.Replaced = false;
    return {};
  }
  if (ReplacesCatalogueDescription(entry)) {
    tr.Replaced = false;
    return tr.Phrase(entry, v);
  }
  std::string out;
  if (!in.CatalogueOpis1.empty()) {
    tr.Replaced = false;
    // The catalogue entry "=OZN" stands for the row's material.
    out = text::PolishUpper(in.CatalogueOpis1) == "=OZN" ? in.Material : in.CatalogueOpis1;
  } else if (IsLaidElement(in.Type)) {
    // Variant 2 puts the kind before the type, the other two put it after.
    out = v == 2 ? Join({&w.State, &w.Kind, &w.Type, &in.Material}) : Join({&w.State, &w.Type, &w.Kind, &in.Material});
  } else if (w.KindTranslated) {
    // Variant 0 is never translated, so for these types it stays empty here.
    out = w.Kind;
  }
  if (Appends(entry)) out += " " + tr.Phrase(Chars(entry, 2, 50), v);
  return out;
}

std::string ComposeElementSizeText(const ElementTextInput& in, std::string_view kindWord,
                                   std::string_view first, int v, TTranslator& tr) {
  const std::string& entry = in.Description2;
  if (entry == "-") return {};
  if (ReplacesCatalogueDescription(entry)) {
    tr.Replaced = false;
    return tr.Phrase(entry, v);
  }
  // Only the kind word is translated here.
  std::string kind(kindWord);
  if (v > 0) kind = tr.Label(kindWord, v, v == 2);
  const bool translated = kind != kindWord;
  kind = in.Capitals ? text::PolishUpper(kind) : translated ? kind : text::PolishLower(kind);
  std::string out;
  if (!IsLaidElement(in.Type)) {
    if (translated && first == "opis indywidualny") out = kind;
  } else if (!in.CatalogueOpis1.empty()) {
    // When the catalogue describes the part, only its length is added.
    out = "L=" + FormatFixedDot(in.Length, 1) + "m";
  } else {
    // A RURA of size 0.2 and length 3 reads "¤200, L=3.0m"; a PODSYPKA of 0.3 and 2.7 reads
    // "h=300mm, L=2.7m".
    const bool round = in.Type == "RURA" || in.Type == "SACZEK";
    // The diameter sign of the program's texts: each CAD format writes it its own way.
    out = (round ? "¤" : "h=") + FormatFixedDot(in.Size * 1000, 0) + (round ? "" : "mm") + ", L=" +
          FormatFixedDot(in.Length, 1) + "m";
  }
  if (Appends(entry)) out += " " + tr.Phrase(Chars(entry, 2, 50), v);
  return out;
}

}  // namespace

ElementTexts ElementTextsOf(const ElementTextInput& in, TTranslator& tr) {
  ElementTexts out;
  std::string first = in.Description1;
  if (IsTextElement(in.Type) && in.Description1.empty() && in.Description2.empty()) first = "opis indywidualny";
  const std::string kindWord = in.Kind == "RURA-S" ? std::string("ochronna") : in.KindEntry;

  // Cleared before each group of three variants, so the first descriptions' translations don't
  // count for the second ones.
  tr.Replaced = false;
  for (int v = 0; v < 3; ++v) out.First[size_t(v)] = ComposeElementText(in, kindWord, first, v, tr);
  out.FirstTranslated = tr.Replaced;
  tr.Replaced = false;
  for (int v = 0; v < 3; ++v) out.Second[size_t(v)] = ComposeElementSizeText(in, kindWord, first, v, tr);
  out.SecondTranslated = tr.Replaced;

  // Leader directions. A leading "|" of the leader-x entry asks for a vertical leader.
  const bool bar = !in.LeaderX.empty() && in.LeaderX[0] == '|';
  // The bar is cut off before the number is read: "|1.5" means vertical with Dx 1.5, and "|" alone
  // keeps the default Dx.
  const std::string leaderX = bar ? in.LeaderX.substr(1) : in.LeaderX;
  // The kind (PIO, POZ) outranks the bar, and the bar outranks the drawing options.
  bool vertical;
  if (Head(in.Kind, 3) == "PIO")
    vertical = true;
  else if (Head(in.Kind, 3) == "POZ")
    vertical = false;
  else if (bar)
    vertical = true;
  else
    vertical = in.Type == "TEKST" ? in.TextsVertical : in.LeadersVertical;
  const double sign = in.Downwards ? -1 : 1;
  const bool dimension = in.Type == "WYMIAR";
  double dx, dy;
  if (in.Part == 0) {
    if (in.Type == "TEKST" || in.Type == "WEKTOR") {
      dx = dy = 0;
    } else if (!vertical) {
      dx = dimension ? 0 : 1;
      dy = sign;
    } else {
      dx = 1;
      dy = dimension ? 0 : sign;
    }
  } else if (!vertical) {
    dx = dimension ? 0 : 1;
    // On an element row the second part goes out to 2, beyond the own part's 1. The downward
    // option changes only a horizontal leader on other rows here.
    dy = in.ElemRow ? 2 : sign;
  } else {
    dx = in.ElemRow ? 2 : 1;
    dy = dimension ? 0 : 1;
  }
  // Each direction is overridden on its own; a typed 0 counts as an entry.
  out.Dx = leaderX.empty() ? dx : Num(leaderX);
  out.Dy = in.LeaderY.empty() ? dy : Num(in.LeaderY);
  return out;
}

int32_t ElementSourceBits(int part, const TElementCatalogueValues& c, bool firstTranslated, bool secondTranslated) {
  // With RC1, Dn and a translated first text, the own part gives 1 + 4 + 16 = 21 and a second part
  // 256 + 1024 + 64 = 1344. The two parts' bits never overlap, so both fit in one mask.
  const int32_t catalogue =
      (c.RC1.empty() ? 0 : 1) | (c.RC2.empty() ? 0 : 2) | (c.Dn.empty() ? 0 : 4) | (c.Opis1.empty() ? 0 : 8);
  const int32_t flags = (firstTranslated ? 1 : 0) | (secondTranslated ? 2 : 0);
  return part == 0 ? catalogue | flags << 4 : catalogue << 8 | flags << 6;
}

// ---- on the cursors ---------------------------------------------------------------------------

namespace {

// The fields of a part: the own part's, or their other-end copies.
int F(int part, int field) { return part == 0 ? field : f::OtherEnd(field); }
// F maps entered fields and D derived ones; each has its own other-end mapping, so they can't be
// exchanged.
int D(int part, int field) { return part == 0 ? field : d::OtherEnd(field); }

// The current row also carries results between steps: what ResolveSizes writes is read back by the
// level and text steps.
Cursor& Row(data::Program& p) { return p.DP->ObiektyPom; }
std::string Text(data::Program& p, int field) { return Row(p).Fields(field).AsString(); }
double Number(data::Program& p, int field) { return Row(p).Fields(field).AsFloat(); }
// "JT" in any case counts as no material, so it leaves no word in the description.
std::string MaterialOf(data::Program& p, int field) {
  std::string m = Text(p, field);
  return text::PolishUpper(m) == "JT" ? std::string() : m;
}

// Without a drawing configuration every option reads as off.
bool Option(data::Program& p, int group, int bit) {
  return p.DrawingConfig && p.DrawingConfig->Option(group, bit);
}

// A row already being edited or inserted is left as it is, so the steps can call this repeatedly.
void EnsureEditing(Cursor& c) {
  if (c.State() != tables::DataSetState::Edit && c.State() != tables::DataSetState::Insert) c.Edit();
}

const TElementCatalogueValues& Catalogue(data::Program& p, int part) {
  return LabelDictionary(p).ElementCatalogueValues[size_t(part)];
}

void ResolveSizes(data::Program& p, int part) {
  Cursor& row = Row(p);
  const TElementCatalogueValues& cat = Catalogue(p, part);
  ElementSizeInput in;
  in.Part = part;
  in.TypeEntry = Text(p, F(part, f::Typ));
  in.KindEntry = Text(p, F(part, f::Rodz));
  in.SizeEntry = Text(p, F(part, f::Dn));
  in.LengthEntry = Text(p, F(part, f::RC2));
  in.CatalogueDn = cat.Dn;
  in.CatalogueRC2 = cat.RC2;
  in.FirstDescription = Text(p, F(part, f::Ozn1));
  in.PipeSize = Number(p, f::RN2);
  // In the order ElementSizesOf expects: TEKST, WYMIAR, ODNOSNIK. Without a configuration the
  // heights stay 0.
  if (const data::TDrawingConfig* dc = p.DrawingConfig.get())
    in.TextHeights = {dc->TextStyles[26].Height, dc->TextStyles[27].Height, dc->TextStyles[25].Height};
  // These are already the own part's results when part 1 is resolved; for part 0 they are read but
  // not used.
  in.OwnType = Text(p, d::Typ);
  in.OwnSize = Number(p, d::Dn);
  in.OwnLength = Number(p, d::RC4);
  const ElementSizes out = ElementSizesOf(in);
  if (out.ClearKindEntry) row.Fields(F(part, f::Rodz)).SetString("");
  row.Fields(D(part, d::Typ)).SetString(out.Type);
  row.Fields(D(part, d::Rodz)).SetString(out.Kind);
  row.Fields(D(part, d::Dn)).SetFloat(out.Size);
  row.Fields(D(part, d::Dw)).SetFloat(out.SecondSize);
  row.Fields(D(part, d::RC4)).SetFloat(out.Length);
}

// Needs the derived type, kind, size and length in the row, so ResolveSizes must run first.
void BuildTexts(data::Program& p, int part) {
  Cursor& row = Row(p);
  ElementTextInput in;
  in.Part = part;
  in.ElemRow = Text(p, f::ID) == "elem";
  in.TypeEntry = Text(p, F(part, f::Typ));
  in.KindEntry = Text(p, F(part, f::Rodz));
  if (part == 0) in.State = Text(p, f::Stat);
  in.Material = MaterialOf(p, F(part, f::Mat));
  in.Type = Text(p, D(part, d::Typ));
  in.Kind = Text(p, D(part, d::Rodz));
  in.Length = Number(p, D(part, d::RC4));
  in.Size = Number(p, D(part, d::Dn));
  in.Description1 = Text(p, F(part, f::Ozn1));
  in.Description2 = Text(p, F(part, f::Ozn2));
  in.CatalogueOpis1 = Catalogue(p, part).Opis1;
  in.LeaderX = Text(p, F(part, f::RC3));
  in.LeaderY = Text(p, F(part, f::RC4));
  in.Capitals = Option(p, 27, 4);
  in.TextsVertical = Option(p, 22, 1);
  in.LeadersVertical = Option(p, 22, 0);
  in.Downwards = Option(p, 22, 2);
  TTranslator tr = ProjectTranslator(p);
  const ElementTexts out = ElementTextsOf(in, tr);
  // The position in each list is the variant: 0 goes to Text1 and Text2, 1 to the Ozn fields, 2 to
  // the Opis fields.
  const int firsts[] = {d::Text1, d::Ozn1, d::Opis1}, seconds[] = {d::Text2, d::Ozn2, d::Opis2};
  for (size_t v = 0; v < 3; ++v) {
    row.Fields(D(part, firsts[v])).SetString(out.First[v]);
    row.Fields(D(part, seconds[v])).SetString(out.Second[v]);
  }
  TLabelDictionary& labels = LabelDictionary(p);
  labels.DictionaryReplaced = tr.Replaced;
  // The two flags are only raised here; the callers clear them beforehand and read them afterwards
  // for the mask.
  if (out.FirstTranslated) labels.NodeTextTranslated = true;
  if (out.SecondTranslated) labels.SegmentTextTranslated = true;
  row.Fields(D(part, d::Dx)).SetFloat(out.Dx);
  row.Fields(D(part, d::Dy)).SetFloat(out.Dy);
}

}  // namespace

// Reads the part's derived sizes from the row and its catalogue values from the dictionary, so
// both must be up to date when this is called on its own.
void ResolveElementLevels(data::Program& p, int terrainRows, int part) {
  Cursor& row = Row(p);
  EnsureEditing(row);
  ElementLevelInput in;
  in.Part = part;
  in.Code = Text(p, F(part, f::RC1));
  in.CatalogueRC1 = Catalogue(p, part).RC1;
  in.Type = Text(p, D(part, d::Typ));
  in.Kind = Text(p, D(part, d::Rodz));
  in.Size = Number(p, D(part, d::Dn));
  in.SecondSize = Number(p, D(part, d::Dw));
  in.Length = Number(p, D(part, d::RC4));
  in.Offset = part == 1 ? Number(p, f::OtherEnd(f::Odl)) : 0;
  in.OwnType = Text(p, d::Typ);
  in.OwnKind = Text(p, d::Rodz);
  in.OwnSize = Number(p, d::Dn);
  in.OwnLength = Number(p, d::RC4);
  // A second AROT without a code takes this level, so the own part's levels must be written before
  // the second part's.
  in.OwnLevel = Number(p, d::RC1);
  in.PipeLevel = Number(p, f::RN4);
  in.PipeSize = Number(p, f::RN2);
  in.Slope = Number(p, f::RN3);
  in.OuterSize = Number(p, f::K4);
  in.LevelAxisFraction = RouteLevelState(p).LevelAxisFraction;
  in.DesignTerrain = Number(p, f::RTp);
  in.RelativeOnlyWithAt = Option(p, 11, 1);
  const double mb = Number(p, f::Mb);
  const std::string code = ElementLevelCode(in.Code, in.CatalogueRC1);
  // The comparison level and the terrain at the offset are looked up only for the codes that use
  // them.
  if (code == "PP") in.ComparisonLevel = ComparisonLevelAt(*p.DP, mb);
  if (code == "TEREN" && part == 1 && in.Offset != 0)
    in.TerrainAtOffset = p.DP->InterpolateTerrainLevel(terrainRows, "TP", mb + in.Offset);
  const ElementLevels out = ElementLevelsOf(in);
  row.Fields(D(part, d::RC1)).SetFloat(out.Level);
  row.Fields(D(part, d::RC2)).SetFloat(out.Bottom);
  row.Fields(D(part, d::RC3)).SetFloat(out.Top);
}

// The order matters: the catalogue feeds the sizes, the sizes feed the levels and texts, and the
// mask is made last from the catalogue values and translation flags.
void DescribeElement(data::Program& p, int terrainRows) {
  Cursor& row = Row(p);
  EnsureEditing(row);
  LookUpElementCatalogue(p, 0, Text(p, f::Typ), Text(p, f::Rodz));
  ResolveSizes(p, 0);
  ResolveElementLevels(p, terrainRows, 0);
  TLabelDictionary& labels = LabelDictionary(p);
  labels.NodeTextTranslated = false;
  labels.SegmentTextTranslated = false;
  BuildTexts(p, 0);
  // Overwrites the whole mask, including the second part's bits, so DescribeElementSecondPart has
  // to run after this to put them back.
  row.Fields(f::OtherEnd(f::Nr))
      .SetInteger(ElementSourceBits(0, Catalogue(p, 0), labels.NodeTextTranslated, labels.SegmentTextTranslated));
}

void DescribeElementSecondPart(data::Program& p, int terrainRows) {
  Cursor& row = Row(p);
  EnsureEditing(row);
  TLabelDictionary& labels = LabelDictionary(p);
  labels.NodeTextTranslated = false;
  labels.SegmentTextTranslated = false;
  // The entered type alone decides whether there is a second part.
  if (!Text(p, f::OtherEnd(f::Typ)).empty()) {
    LookUpElementCatalogue(p, 1, Text(p, f::OtherEnd(f::Typ)), Text(p, f::OtherEnd(f::Rodz)));
    ResolveSizes(p, 1);
    ResolveElementLevels(p, terrainRows, 1);
    BuildTexts(p, 1);
  } else {
    // No second part: no look-up, so no catalogue value may mark a field as automatic.
    labels.ElementCatalogueValues[1] = {};
    // The entered kind is blanked along with the derived fields, so no kind remains without a
    // type.
    for (int field : {d::OtherEnd(d::Typ), d::OtherEnd(d::Rodz), f::OtherEnd(f::Rodz)}) row.Fields(field).SetString("");
    for (int field : {d::RC1, d::RC2, d::RC3}) row.Fields(d::OtherEnd(field)).SetFloat(0);
    for (int field : {d::Text1, d::Ozn1, d::Opis1, d::Text2, d::Ozn2, d::Opis2}) row.Fields(d::OtherEnd(field)).SetString("");
  }
  // The own part's builder has just written bits 1..32; older second-part bits go.
  tables::Field& mask = row.Fields(f::OtherEnd(f::Nr));
  // The mask 63 keeps bits 1 to 32: from 1365 (21 + 1344) it leaves 21. A null mask counts as 0.
  const int32_t own = mask.IsNull() ? 0 : static_cast<int32_t>(mask.AsInteger()) & 63;
  mask.SetInteger(own | ElementSourceBits(1, Catalogue(p, 1), labels.NodeTextTranslated, labels.SegmentTextTranslated));
}

}  // namespace compute
