/*
 * Reads a segment's pipe entries from the current route row, works out its dimensions and three
 * description texts, and writes them back to that row. ResolvePipeDimensions runs the steps in
 * order: reading looks up the pipe catalogue through the shared label dictionary, the computation
 * works on plain values without touching a cursor, and writing comes last. A size text goes
 * through SegmentSizeText, then NumberStart, then NominalPipeSize. While a PipeDimensionMemo is
 * open, a repeated input reuses its earlier result, though the row is still read and written.
 */
#include "compute/PipeSizes.h"

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "compute/LabelDictionary.h"
#include "compute/NamedFields.h"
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

using tables::Cursor;

namespace {

constexpr char kDiameterSign[] = "¤";

bool Option(const data::Program& p, int group, int bit) {
  return p.DrawingConfig && p.DrawingConfig->Option(group, bit);
}

// The network kind (Mb) of the main set's project: 0 sewer, 1..3 pressure networks.
double MainProjectNetworkKind(data::TDM& dm) {
  // An inactive or empty project table gives 0, which selects the thicker sewer wall.
  Cursor& projects = dm.Projekty;
  if (!projects.Active() || projects.IsEmpty()) return 0;
  return projects.Fields(field::Mb).AsFloat();
}

// Whole millimetres of a size in metres, held inside the int32 field.
int32_t WholeMillimetres(double metres) {
  const double mm = std::nearbyint(metres * 1000.0);
  // The negated test also catches NaN, which fails every comparison; casting NaN or an
  // out-of-range value to int32_t would be undefined.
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

// Drops one to four leading characters until a number shows: "DN200" reads as 0, so does "N200",
// and "200" ends the loop. A text that already opens with a non-zero number comes back whole,
// without the cut to 15 characters.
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
  // Adding to i instead of subtracting from size() keeps an empty text from wrapping the unsigned
  // bound.
  for (size_t i = 0; i + 1 < sizeText.size(); ++i)
    if ((sizeText[i] == 'm' || sizeText[i] == 'M') && (sizeText[i + 1] == 'm' || sizeText[i + 1] == 'M')) return true;
  return false;
}

double NominalPipeSize(std::string_view numberText) {
  const double n = std::fabs(LeadingNumber(numberText));
  // A bare "200" gives 0.2 and a bare "0.3" stays 0.3; exactly 10 still counts as metres.
  if (!HasMetreLetter(numberText) && n > 10) return n * 0.001;
  // Reached with a unit letter or a small number: "200mm" gives 0.2, while "1.2m" falls through
  // and stays 1.2.
  if (HasMillimetreUnit(numberText)) return n * 0.001;
  return n;
}

std::string PipeSizeLabel(std::string_view sizeText) {
  // A text with a unit letter shows its unit; only a bare number gets the diameter sign.
  if (!HasMetreLetter(sizeText) && LeadingNumber(sizeText) > 0) return kDiameterSign + std::string(sizeText);
  return std::string(sizeText);
}

std::string SegmentSizeText(std::string_view entry, int32_t nodeKey, std::string_view defaultSize) {
  std::string t(entry);
  // A lone "#" becomes empty here, so the next step can still give it the default size.
  if (!t.empty() && t[0] == '#') t = text::Utf8Truncate(std::string_view(t).substr(1), 15);
  if (t.empty() && nodeKey > 0) t = defaultSize;
  return t;
}

std::string BuildSegmentDescription(const SegmentDescriptionInput& in, int variant, TTranslator& translator) {
  const std::string_view entry = in.Entry;
  if (entry == "-") return {};
  const bool addition = !entry.empty() && entry[0] == '+';
  std::string result;
  if (ReplacesCatalogueDescription(entry)) {
    result = translator.Phrase(entry, variant);
  } else {
    // The catalogue's own text is used as it stands; the decimal mark is changed only in the size
    // label.
    result = !in.CatalogueText.empty() ? in.CatalogueText : CharToDot(in.SizeLabel, in.DecimalMark);
    if (addition) result += " " + translator.Phrase(text::Utf8Truncate(entry.substr(1), 50), variant);
  }
  // Capitals come after translation, so the translator gets the entry as typed.
  if (in.Capitals) result = text::PolishUpper(result);
  return result;
}

PipeDimensions ComputePipeDimensions(const PipeDimensionInput& in, TTranslator& translator) {
  PipeDimensions out;
  const double w = in.PressureNetwork ? 0.025 : 0.05;  // wall factor: sewer pipes are thicker
  const std::string t = SegmentSizeText(in.Entry, in.NodeKey, in.DefaultSize);
  // For a text such as "200/250" this is the size before the slash, 0.2; the part after it is read
  // separately below.
  const double c = NominalPipeSize(NumberStart(t));
  const TSegmentCatalogueValues& cat = in.Catalogue;

  std::optional<double> pipe;
  if (in.Entry.empty() && in.FirstPoint) {
    // Only a first point with no entry of its own lands here; one with a size typed in is computed
    // like any other segment. On a connected branch the stored diameter is passed on, so Dy still
    // follows it.
    out.ClearSizes = !in.ConnectedBranch;
    out.KeepSizes = in.ConnectedBranch;
    if (out.KeepSizes) pipe = in.StoredPipe;
  } else if (!cat.RC1.empty()) {
    const double rc1 = LeadingNumber(cat.RC1), rc2 = LeadingNumber(cat.RC2), rc3 = LeadingNumber(cat.RC3);
    out.Outside = rc1 > 0 ? std::fabs(rc1) * 0.001 : 0;
    // Without a catalogue wall, the outside diameter is taken as 1.1 times the nominal size and
    // the wall as 5% of that size: 0.22 / 1.1 / 20 = 0.01, leaving a pipe of 0.2.
    out.Wall = rc2 > 0 ? std::fabs(rc2) * 0.001 : out.Outside / 1.1 / 20;
    out.Outer = out.Crossing = rc3 > 0 ? std::fabs(rc3) * 0.001 : out.Outside;
    out.Pipe = out.Outside - 2 * out.Wall;
    pipe = out.Pipe;
  } else {
    // The wall counts twice across the diameter: a nominal 0.2 gives 0.22 outside with a 0.01 wall
    // for a sewer, 0.21 with 0.005 for a pressure network.
    out.Outside = c * (1 + 2 * w);
    out.Wall = c * w;
    const size_t slash = t.find('/');
    if (slash == std::string::npos) {
      out.Outer = out.Outside;
      out.Crossing = in.OutsideForCrossings ? out.Outside : c;
    } else {
      // The outer size has its own unit rule, by magnitude alone: "200/250" gives 0.25 and
      // "200/0.25" the same.
      double b = LeadingNumber(text::Utf8Truncate(std::string_view(t).substr(slash + 1), 10));
      if (b > 10) b *= 0.001;
      // The outer size can't be smaller than the nominal one; "200/" reads as 0 here and ends up
      // as 0.2.
      if (b < c) b = c;
      out.Outer = out.Crossing = b;
    }
    out.Pipe = c;
    pipe = out.Pipe;
  }
  out.Dy = pipe;
  // Taken from the size text even when the catalogue supplied the dimensions or the stored sizes
  // are kept.
  out.NominalMm = WholeMillimetres(c);

  const SegmentDescriptionInput d{in.Description, PipeSizeLabel(t), cat.Opis1, in.CapitalTexts, in.DecimalMark};
  for (int v = 0; v < 3; ++v) out.Descriptions[static_cast<size_t>(v)] = BuildSegmentDescription(d, v, translator);
  out.ClearCatalogueDescription = ReplacesCatalogueDescription(in.Description);
  return out;
}

// ---- the route row ----

namespace {

// The route row's fields of a segment's pipe: read, then written back.
enum PipeFieldAt : size_t { kAtEntry, kAtPZ, kAtObiekt, kAtPipe, kAtOzn2, kAtOutside, kAtDy = kAtOutside + 5, kAtOStat, kAtM10, kAtTexts };

const std::vector<tables::Field*>& PipeFields(Cursor& row) {
  // The names must stay in the order of PipeFieldAt, which indexes them. "_ODn" stands twice: once
  // as the stored value to read, once as the last of five adjacent sizes that WritePipeDimensions
  // fills in a loop.
  static NamedFields fields({"ODn", "PZ", "Obiekt", "_ODn", "Ozn2", "_ORC1", "_ORC2", "_ORC3", "_ORC4", "_ODn", "_Dy",
                             "OStat", "M10", "_Text2", "_Ozn2", "_Opis2"});
  return fields.Of(row);
}

}  // namespace

PipeDimensionInput ReadPipeDimensionInput(data::Program& p) {
  Cursor& row = p.DP->TrasaPom;
  const auto& f = PipeFields(row);
  PipeDimensionInput in;
  in.Entry = f[kAtEntry]->AsString();
  in.NodeKey = f[kAtPZ]->AsInteger();
  in.FirstPoint = f[kAtObiekt]->AsInteger() <= 0;
  // Trying the entry with no default shows whether one is needed, so the profile and project are
  // asked only for an empty entry past the first node.
  if (SegmentSizeText(in.Entry, in.NodeKey, {}).empty() && in.NodeKey > 0)
    in.DefaultSize = p.DP->AuxProfileOrProjectText(field::Dn, field::Dn);
  Cursor& profile = p.DP->ProfilePom;
  in.ConnectedBranch = profile.Active() && !profile.IsEmpty() && !profile.Fields(field::Pkt).AsString().empty() &&
                       profile.Fields(field::Profil).AsInteger() != 0;
  in.PressureNetwork = MainProjectNetworkKind(*p.DM) > 0;
  in.OutsideForCrossings = Option(p, 21, 2);
  // A null field leaves StoredPipe empty, which later clears _Dy instead of writing 0.
  if (tables::Field& odn = *f[kAtPipe]; !odn.IsNull()) in.StoredPipe = odn.AsFloat();
  in.Description = f[kAtOzn2]->AsString();
  in.CapitalTexts = Option(p, 27, 3);  // capital letters for segment texts
  in.DecimalMark = DecimalSeparator;
  // The look-up fills the dictionary's shared segment values, so it must run before they are
  // copied on the next line.
  LookUpSegmentCatalogue(p, AsciiUpper(SegmentSizeText(in.Entry, in.NodeKey, in.DefaultSize)));
  in.Catalogue = LabelDictionary(p).SegmentCatalogueValues;
  return in;
}

void WritePipeDimensions(data::Program& p, const PipeDimensions& out) {
  Cursor& row = p.DP->TrasaPom;
  const auto& f = PipeFields(row);
  if (!out.KeepSizes) {
    // This order must match the run of fields that starts at kAtOutside.
    const double sizes[] = {out.Outside, out.Wall, out.Outer, out.Crossing, out.Pipe};  // _ORC1.._ORC4, _ODn
    for (size_t i = 0; i < 5; ++i) {
      tables::Field& size = *f[kAtOutside + i];
      if (out.ClearSizes)
        size.ClearIfDifferent();
      else
        size.SetFloatIfDifferent(sizes[i]);
    }
  }
  tables::Field& dy = *f[kAtDy];
  if (out.Dy)
    dy.SetFloatIfDifferent(*out.Dy);
  else
    dy.ClearIfDifferent();
  f[kAtOStat]->SetStringIfDifferent("");
  f[kAtM10]->SetIntegerIfDifferent(out.NominalMm);
  f[kAtTexts]->SetStringIfDifferent(out.Descriptions[0]);
  f[kAtTexts + 1]->SetStringIfDifferent(out.Descriptions[1]);
  f[kAtTexts + 2]->SetStringIfDifferent(out.Descriptions[2]);
  if (out.ClearCatalogueDescription) LabelDictionary(p).SegmentCatalogueValues.Opis1.clear();
}

namespace {

bool SameCatalogue(const TSegmentCatalogueValues& a, const TSegmentCatalogueValues& b) {
  // RC4, Typ and Rodz don't enter the computation; a difference in them costs only a fresh
  // calculation.
  return a.RC1 == b.RC1 && a.RC2 == b.RC2 && a.RC3 == b.RC3 && a.RC4 == b.RC4 && a.Typ == b.Typ && a.Rodz == b.Rodz &&
         a.Opis1 == b.Opis1;
}

// Every value ComputePipeDimensions reads, as it reads them: of the node's key only whether it is
// above 0 (the first node of a profile), stored numbers bit for bit.
bool SameInput(const PipeDimensionInput& a, const PipeDimensionInput& b) {
  // Comparing bits lets a stored NaN match itself and keeps 0 and -0 apart, which a plain == would
  // do the other way round.
  const auto bits = [](const std::optional<double>& v) {
    return v ? std::optional<uint64_t>(std::bit_cast<uint64_t>(*v)) : std::nullopt;
  };
  // A value newly read by ComputePipeDimensions must be added here too, or the memo would return
  // results computed for a different input.
  return (a.NodeKey > 0) == (b.NodeKey > 0) && a.FirstPoint == b.FirstPoint && a.ConnectedBranch == b.ConnectedBranch &&
         a.PressureNetwork == b.PressureNetwork && a.OutsideForCrossings == b.OutsideForCrossings &&
         a.CapitalTexts == b.CapitalTexts && a.DecimalMark == b.DecimalMark && bits(a.StoredPipe) == bits(b.StoredPipe) &&
         a.Entry == b.Entry && a.DefaultSize == b.DefaultSize && a.Description == b.Description &&
         SameCatalogue(a.Catalogue, b.Catalogue);
}

struct PipeMemoState {
  int depth = 0;
  struct Known {
    PipeDimensionInput in;
    const TLabelDictionary* dictionary;
    bool wordByWord;
    PipeDimensions out;
    bool replaced;
  };
  // A few inputs, the latest last: a profile's nodes repeat a handful of pipes.
  std::vector<Known> known;
};

constexpr size_t kPipesKept = 16;

PipeMemoState& PipeMemo(data::Program& p) { return p.LayerState<PipeMemoState>(); }

// The dimensions of `in`, with the translator's flag as computing them sets it.
PipeDimensions Computed(data::Program& p, const PipeDimensionInput& in, TTranslator& translator) {
  PipeMemoState& memo = PipeMemo(p);
  // With no memo open nothing is kept, since the dictionary's content may change between calls and
  // only its address is compared below.
  if (memo.depth == 0) return ComputePipeDimensions(in, translator);
  for (const PipeMemoState::Known& k : memo.known)
    if (k.dictionary == translator.Dictionary && k.wordByWord == translator.WordByWord && SameInput(k.in, in)) {
      // The caller reads this flag after the call, so a reused answer has to set it just as the
      // computation did.
      translator.Replaced = k.replaced;
      return k.out;
    }
  PipeDimensions out = ComputePipeDimensions(in, translator);
  // Drops the entry computed longest ago; a hit doesn't move an entry back to the end.
  if (memo.known.size() >= kPipesKept) memo.known.erase(memo.known.begin());
  memo.known.push_back({in, translator.Dictionary, translator.WordByWord, out, translator.Replaced});
  return out;
}

}  // namespace

PipeDimensionMemo::PipeDimensionMemo(data::Program& p) : p_(p) { ++PipeMemo(p).depth; }

PipeDimensionMemo::~PipeDimensionMemo() {
  PipeMemoState& memo = PipeMemo(p_);
  // Only the outermost memo to close forgets the answers, so a nested one can end without emptying
  // those still in use.
  if (--memo.depth == 0) memo.known.clear();
}

void ResolvePipeDimensions(data::Program& p) {
  const PipeDimensionInput in = ReadPipeDimensionInput(p);
  TTranslator translator = ProjectTranslator(p);
  // Cleared first so that the flag reports on this segment's descriptions alone.
  translator.Replaced = false;
  const PipeDimensions out = Computed(p, in, translator);
  WritePipeDimensions(p, out);
  TLabelDictionary& labels = LabelDictionary(p);
  labels.DictionaryReplaced = translator.Replaced;
  // Raised but not lowered here, so it stays set over a run of segments once one of them was
  // translated, unlike DictionaryReplaced, which each call overwrites.
  if (translator.Replaced) labels.SegmentTextTranslated = true;
}

}  // namespace compute
