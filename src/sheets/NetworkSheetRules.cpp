/*
 * Works out what the network sheet's cells show, what its keys do and how a profile's points turn,
 * from plain inputs without a cursor or window. A fixed-grid cell passes from a row's values
 * through StructureInputOf and StructureCellText to PaintStructureCell; an automatic cell takes
 * its text from AutoValueFor and its look from PaintAutoCell. Field names tie these steps to the
 * column table and to NetworkKeyRule, so a renamed field must change in all of them. Apart from
 * the page-change counter, nothing here keeps state between calls.
 */
#include "sheets/NetworkSheetRules.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "data/NumberText.h"

namespace sheets::network {

namespace {

using P = NetworkPage;
using A = CellAlign;

// The last two items are spelled exactly as AutoValueFor writes them for "Rodz" and "Typ", so a
// value written by Ctrl+Enter is also an item of the list.
constexpr std::string_view kPickList = "Auto\nPoczątek\nKoniec";

// Entries are positional and may stop early: what is left out takes the struct's defaults, such as
// left alignment and not painted. A painted column of a fixed grid needs a branch in
// StructureCellText, one of an editable grid a branch in AutoValueFor.
constexpr NetworkColumn kColumns[] = {
    {P::Structure, "DBGrid11", "Wersja", "Lp", 0, true},
    {P::Structure, "DBGrid11", "Kolektor", "Status profilu", 0, true, A::Centre, true},
    {P::Structure, "DBGrid11", "PZ", "Lokalizacja profilu", 0, true, A::Centre, true},
    {P::Structure, "DBGrid11", "Stat", "kolejność", 80, true},
    {P::Structure, "DBGrid11", "Obiekt", "---", 0, true},
    {P::Structure, "DBGrid1", "Pkt", "Wylot", 0, false, A::Centre},
    {P::Structure, "DBGrid1", "ID", "Ozn", 0, false, A::Centre},
    {P::Structure, "DBGrid1", "Opis1", "Zawartość profilu (komentarz)", 0, false},

    {P::Outlets, "DBGrid12", "Wersja", "Lp", 0, true},
    {P::Outlets, "DBGrid12", "Profil", "Nr", 0, true, A::Centre, true},
    {P::Outlets, "DBGrid12", "Pkt", "Wylot", 0, true, A::Centre, true},
    {P::Outlets, "DBGrid12", "ID", "Ozn", 0, true, A::Centre, true},
    {P::Outlets, "DBGrid12", "_RW2", "[m]", 0, true},
    {P::Outlets, "DBGrid12", "_Rodz2", "[mm]", 0, true},
    {P::Outlets, "DBGrid12", "Ozn2", "Włączony do:", 0, true, A::Left, true},
    {P::Outlets, "DBGrid2", "Ozn1", "Opis wylotu na początku profilu", 0, false, A::Left, true},
    {P::Outlets, "DBGrid2", "Opis2", "Opis włączenia (w poprzednim profilu)", 0, false, A::Left, true},

    {P::Parameters, "DBGrid13", "Profil", "Nr", 0, true, A::Centre, true},
    {P::Parameters, "DBGrid13", "Pkt", "Wylot", 0, true, A::Centre, true},
    {P::Parameters, "DBGrid13", "ID", "Ozn", 0, true, A::Centre, true},
    {P::Parameters, "DBGrid3", "Mb", "[m]", 0, false, A::Right, true, "Metraż"},
    {P::Parameters, "DBGrid3", "Odl", "[cm]", 0, false, A::Right, true, "Odstęp"},
    {P::Parameters, "DBGrid3", "RTi", "[m n.p.m.]", 0, false, A::Right, true, "PP"},
    {P::Parameters, "DBGrid3", "RN3", "X", 0, false, A::Right, true, "Skala"},
    {P::Parameters, "DBGrid3", "Rodz", "pocz./kon.", 0, false, A::Centre, true, "Rysunek", kPickList},
    {P::Parameters, "DBGrid3", "Typ", "pocz./kon.", 0, false, A::Centre, true, "Obliczenia", kPickList},
    {P::Parameters, "DBGrid3", "RC1", "[%]", 0, false, A::Right, true, "I min."},
    {P::Parameters, "DBGrid3", "RC2", "[%]", 0, false, A::Right, true, "I max."},
    {P::Parameters, "DBGrid3", "RC3", "[m]", 0, false, A::Right, true, "Z min."},
    {P::Parameters, "DBGrid3", "RC4", "[m]", 0, false, A::Right, true, "Z max."},
    {P::Parameters, "DBGrid3", "RN4", "[mm]", 0, false, A::Right, true, "Strefa"},
    {P::Parameters, "DBGrid3", "Dw", "[mm]", 0, false, A::Right, true, "Plan"},
};

// Dots in a structural number: 0 for a collector, 1 for a branch, 2 for a connection.
int Depth(const std::string& id) { return static_cast<int>(std::count(id.begin(), id.end(), '.')); }

// A stored number text read leniently: what is no number counts as 0.
double Number(const std::string& text) {
  if (text.empty()) return 0;
  try {
    return ParseFloatLoose(text);
  } catch (const ConversionError&) {
    return 0;
  }
}

std::string Fixed(double v, int decimals) { return FormatFixed8(v, decimals); }
// Cuts toward zero and does not round: 12.7 gives "12" and -3.9 gives "-3". The value must fit
// int32_t, since the cast is undefined beyond it.
std::string WholePart(double v) { return FormatInt(static_cast<int32_t>(std::trunc(v))); }

// Empty stays empty, so a missing project value is not shown as a zero; a text that is no number
// does come out as zero.
std::string NumberOrEmpty(const std::string& text, int decimals) {
  return text.empty() ? std::string() : Fixed(Number(text), decimals);
}

// "I min." and "I max." fall back to the slope rule of the flow kind.
std::string SlopeShown(const std::string& project, bool pressure, const char* gravityRule) {
  // The number decides but the stored text is returned, so the user's own spelling is kept. Empty,
  // "0" and unreadable texts all count as 0 and give way to the rule.
  if (Number(project) != 0) return project;
  return pressure ? "brak" : gravityRule;
}

}  // namespace

std::span<const NetworkColumn> NetworkColumns() { return kColumns; }

StructureWords StructureWordsFor(int networkKind) {
  if (networkKind == 0) return {"kolektor", "kol."};
  return {"magistrala", "mag."};
}

namespace {
// The collector is always written, the other two when above 0: 3, 2, 0 gives "3.2" and 3, 2, 1
// gives "3.2.1". Depth later counts these dots to tell the kind of profile.
std::string StructuralNumber(int32_t k, int32_t b, int32_t t) {
  std::string s = std::to_string(k);
  if (b > 0) s += "." + std::to_string(b);
  if (t > 0) s += "." + std::to_string(t);
  return s;
}
}  // namespace

std::string ProfileIdOf(const ProfileRowValues& row) {
  return StructuralNumber(row.Collector.value_or(0), row.Branch, row.Connection);
}
// The parent takes the row's own collector number, so a connection is always described within one
// collector.
std::string ParentIdOf(const ProfileRowValues& row) {
  return StructuralNumber(row.Collector.value_or(0), row.ParentBranch, row.ParentConnection);
}

// Collector stays optional here although both identifiers replace a missing one with 0;
// StructureCellText needs the empty state to recognise an unplaced row.
StructureCellInput StructureInputOf(const ProfileRowValues& row, int networkKind, std::string_view field) {
  StructureCellInput in;
  in.NetworkKind = networkKind;
  in.Collector = row.Collector;
  in.Branch = row.Branch;
  in.Id = ProfileIdOf(row);
  in.ParentId = ParentIdOf(row);
  if (field == "Pkt") in.FieldText = row.Pkt;
  if (field == "ID") in.FieldText = row.ID;
  in.Ozn2 = row.Ozn2;
  return in;
}

// The parent's depth chooses the words. For "3.2.1" connecting into "3.2" the depth is 1, so
// "Kolektor" reads "przył. 3.2.1" and "PZ" reads "włączenie do odgał. nr 3.2".
std::optional<std::string> StructureCellText(std::string_view field, const StructureCellInput& in) {
  // Must come first: the "PZ" branch below dereferences the collector number.
  if (!in.Collector) return std::nullopt;
  const StructureWords words = StructureWordsFor(in.NetworkKind);
  const int parentDepth = Depth(in.ParentId);
  if (field == "Kolektor") {
    if (in.Branch == 0) return std::string(words.Word) + " " + in.Id;
    return (parentDepth == 0 ? "odgał. " : "przył. ") + in.Id;
  }
  if (field == "Profil") return in.Id;
  if (field == "PZ") {
    if (in.Branch == 0) return "sieć nr " + std::to_string(*in.Collector);
    if (parentDepth == 0) return "włączenie do " + std::string(words.Short) + " nr " + in.ParentId;
    if (parentDepth == 1) return "włączenie do odgał. nr " + in.ParentId;
    return "włączenie do przył. nr " + in.ParentId;
  }
  if (field == "ID" || field == "Pkt") return in.FieldText;
  if (field == "Ozn2") {
    // A main profile connects into nothing. The empty text becomes nullopt in PaintStructureCell,
    // which leaves the cell to the grid.
    if (in.Branch == 0) return std::string();
    const char* lead = parentDepth == 0 ? "profil " : parentDepth == 1 ? "odgał. " : "przył. ";
    return lead + in.ParentId + " " + in.Ozn2;
  }
  return std::nullopt;
}

std::optional<CellText> PaintStructureCell(std::string_view field, const std::string& text, bool selectedRow,
                                           const CellBox& box) {
  if (text.empty()) return std::nullopt;
  CellText t;
  t.Text = text;
  t.Background = kSilver;
  t.Colour = selectedRow ? kNavy : kGrey;
  t.Bold = selectedRow;
  t.Y = box.Top + 2;
  // With a cell 64 wide and a text of 41 the offset is 12.5 and becomes 12; with a cell of 66 it
  // is 13.5 and becomes 14.
  if (field == "Ozn2")
    t.X = box.Left + 5;
  else  // halves round to even, as the grid's own centring does
    t.X = box.Left + static_cast<int>(std::nearbyint((box.Width - box.TextWidth + 2) / 2.0));
  return t;
}

std::string_view OutletDescriptionField(int bits) {
  // Both bits are tested before bit 0 alone, which would otherwise catch them: 3 gives "_Opis2", 1
  // gives "_Opis1", and 2 falls through to "_Opis".
  if ((bits & 3) == 3) return "_Opis2";
  if (bits & 1) return "_Opis1";
  return "_Opis";
}

// Shown and Written may differ, and a Written holding an empty string is still a value to write,
// unlike nullopt.
std::optional<AutoValue> AutoValueFor(std::string_view field, const AutoValueInput& in) {
  if (field == "Mb") return AutoValue{"z trasy", std::nullopt};
  if (field == "Odl") return AutoValue{"2.0", std::nullopt};
  // The cell shows the field's own text, while the written value loses its fraction: 101.87 is
  // written as "101".
  if (field == "RTi") return AutoValue{in.ProfileRTpText, WholePart(in.ProfileRTp)};
  if (field == "RN3") return AutoValue{Fixed(in.ProjectScaleX, 0), "1"};
  if (field == "Rodz") return AutoValue{"Początek", "Początek"};
  if (field == "Typ") {
    const std::string v = in.CalcFromEnd ? "Koniec" : "Początek";
    return AutoValue{v, v};
  }
  // The slope rule is for display; what gets written is the project's stored text, even when that
  // is empty or zero.
  if (field == "RC1") return AutoValue{SlopeShown(in.ProjectRC1, in.PressureFlow, "1/D[mm]"), in.ProjectRC1};
  if (field == "RC2") return AutoValue{SlopeShown(in.ProjectRC2, in.PressureFlow, "1/D[cm]"), in.ProjectRC2};
  if (field == "RC3") return AutoValue{NumberOrEmpty(in.ProjectRC3, 2), in.ProjectRC3};
  if (field == "RC4") return AutoValue{NumberOrEmpty(in.ProjectRC4, 2), in.ProjectRC4};
  if (field == "RN4") {
    if (!in.ProjectRN4) return AutoValue{"", std::string()};
    return AutoValue{Fixed(*in.ProjectRN4, 0), WholePart(*in.ProjectRN4)};
  }
  if (field == "Dw") {
    const std::string d2 = Fixed(in.ProfileD2.value_or(0), 1);
    return AutoValue{in.PlanDetailed ? d2 : "DWG", d2};
  }
  if (field == "Ozn1") {
    const std::string_view name = OutletDescriptionField(in.DictionaryBits);
    const std::string& text = in.OutletDescriptions[name == "_Opis2" ? 2 : name == "_Opis1" ? 1 : 0];
    // Writes the part before the first comma: "A, B" gives "A". Without a comma find returns npos
    // and substr keeps the whole text.
    return AutoValue{text, text.substr(0, text.find(','))};
  }
  if (field == "Opis2") return AutoValue{in.ProfilePkt.empty() ? "" : "Automatyczny", std::nullopt};
  return std::nullopt;
}

AutoCellPaint PaintAutoCell(std::string_view field, const AutoCellInput& in, const CellBox& box) {
  const Rgb highlight = in.SheetActive ? kNavy : kGrey;
  AutoCellPaint out;
  // The highlight marks the selected cell once: as the fill while automatic values are hidden, as
  // the hatch and text background while they are shown.
  out.Fill = in.SelectedFocused && !in.ShowAutoValues ? highlight : kWhite;
  out.Hatch = in.SelectedFocused && in.ShowAutoValues ? highlight : kSilver;
  if (!in.ShowAutoValues) return out;
  CellText t;
  t.Text = in.Text;
  t.Background = in.SelectedFocused ? highlight : kSilver;
  t.Colour = in.SelectedFocused ? kWhite : kBlack;
  t.Y = box.Top + 1;
  if (field == "Ozn1" || field == "Opis2")
    t.X = box.Left + 5;
  else if (field == "RC1" || field == "RC2")
    t.X = box.Left + box.Width - box.TextWidth - 2;
  else if (field == "Rodz" || field == "Typ")
    t.X = box.Left + (box.Width - box.TextWidth) / 2;
  else
    t.X = box.Left + box.Width - box.TextWidth - 5;
  out.Text = std::move(t);
  return out;
}

// The order of the tests matters. The down-arrow guard ignores modifiers, so Ctrl+Down on the last
// profile is swallowed before it can reach the copy rule. DownFlag is set ahead of every return, a
// swallowed key included.
NetworkKeyOutcome NetworkKeyRule(const NetworkKeyInput& in) {
  using K = NetworkKey;
  NetworkKeyOutcome out;
  out.Page = in.Page;
  out.DownFlag = in.Key == K::Down;
  // The grid would append a row after the last profile; only STRUKTURA may add one.
  if (in.Key == K::Down && in.Page != P::Structure && in.OnLastProfile) {
    out.Action = NetworkKeyAction::SwallowDown;
    return out;
  }
  // Modifiers are compared as a whole, so Ctrl+Shift+Enter matches neither of these.
  const KeyModifiers ctrl{false, true, false}, alt{false, false, true};
  if (in.Key == K::Enter && in.Mods == alt) {
    out.Action = NetworkKeyAction::ToggleSidewaysCursor;
    return out;
  }
  // The page changes from the outermost editable columns: right from "Opis1" or "Opis2", left from
  // "Ozn1" or "Mb". In other columns, and while a row is edited, the key is left to the grid.
  if ((in.Key == K::Right || in.Key == K::Left) && in.Mods == ctrl && !in.Editing) {
    std::optional<P> to;
    if (in.Key == K::Right && in.Field == "Opis1") to = P::Outlets;
    if (in.Key == K::Right && in.Field == "Opis2") to = P::Parameters;
    if (in.Key == K::Left && in.Field == "Ozn1") to = P::Structure;
    if (in.Key == K::Left && in.Field == "Mb") to = P::Outlets;
    if (to) {
      out.Action = NetworkKeyAction::ChangePage;
      out.Page = *to;
      return out;
    }
  }
  if (in.Page != P::Structure && in.HasCollector && in.Mods == ctrl) {
    if (in.Key == K::Enter) out.Action = NetworkKeyAction::ToggleOverride;
    if (in.Key == K::Up || in.Key == K::Down || in.Key == K::PageUp || in.Key == K::PageDown)
      out.Action = NetworkKeyAction::CopyValue;
  }
  return out;
}

bool PageChangeCounter::Count() {
  // Counting before comparing lets the 101st call return true; the reset then keeps Value()
  // between 0 and 100.
  if (++count_ <= 100) return false;
  count_ = 0;
  return true;
}

// atan2 uses both signs to find the quadrant: (-1, 1) gives 135, which the quotient alone could
// not tell from -45.
double DirectionDegrees(double dx, double dy) {
  if (dx == 0 && dy == 0) return 0;
  return std::atan2(dy, dx) * 180.0 / std::numbers::pi;
}

// Goes through polar form, so the distance to the pivot is kept up to rounding. Turning (3, 1)
// about (1, 1) by 90 gives radius 2 and direction 90, hence (1, 3). A point on the pivot has
// radius 0 and stays there.
PlanPoint RotateAbout(PlanPoint p, PlanPoint pivot, double angle) {
  const double dx = p.X - pivot.X, dy = p.Y - pivot.Y;
  const double r = std::hypot(dx, dy);
  // Kept in (-180, 180] so that repeated turns never grow the angle.
  double theta = std::remainder(DirectionDegrees(dx, dy) + angle, 360.0);
  // remainder can return either end of the range: a direction of -170 turned by -10 gives -180,
  // which is the same direction as 180.
  if (theta == -180) theta = 180;
  const double rad = theta * std::numbers::pi / 180.0;
  return {pivot.X + r * std::cos(rad), pivot.Y + r * std::sin(rad)};
}

double TurnedAzimuth(double azimuth, double angle) {
  // fmod keeps the sign of the sum, so 30 turned by -50 gives -20, and the next step lifts it to
  // 340.
  double a = std::fmod(azimuth + angle, 360.0);
  if (a < 0) a += 360;
  // A tiny negative remainder rounds up to 360 itself.
  return a >= 360 ? 0 : a;
}

std::optional<double> UsableRotationAngle(std::string_view typed) {
  if (typed.empty()) return std::nullopt;
  double a = 0;
  try {
    a = ParseFloatLoose(typed);
  } catch (const ConversionError&) {
    return std::nullopt;
  }
  // The finite test is needed for NaN, which passes both other comparisons. Exactly 180 and -180
  // are accepted.
  if (a == 0 || !std::isfinite(a) || std::abs(a) > 180) return std::nullopt;
  return a;
}

}  // namespace sheets::network
