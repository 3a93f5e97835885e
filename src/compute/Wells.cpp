/*
 * Works out how a well at a route node is built: its top, bottom and floor levels, the heights and
 * counts of its elements, and their codes and dimension texts. BuildWellConstruction reads the
 * current TrasaPom row, adds project settings and catalogue values, lets WellRun compute, and
 * writes into the same row without posting it. WellRun's steps share member state, so their order
 * matters. SK27 is stored as a height or relative to the bottom level, depending on the
 * construction system, and LoadWellRecord turns it back into a height for drawing.
 */
#include "compute/Wells.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cmath>
#include <cstring>
#include <utility>
#include <vector>

#include "compute/NamedFields.h"
#include "compute/OneOf.h"
#include "compute/RecentValues.h"
#include "compute/RouteLevels.h"
#include "compute/WellCatalogue.h"
#include "data/NumberText.h"
#include "data/AuxCursorSet.h"
#include "data/DrawingConfig.h"
#include "data/Program.h"
#include "data/RowFields.h"
#include "platform/tables/Cursor.h"
#include "platform/text/CodePage.h"

namespace compute {

namespace {

// ---- text helpers (UTF-8, counted in characters) ----

std::string FirstChar(std::string_view s) { return std::string(s.substr(0, text::Utf8PrefixBytes(s, 1))); }
// Characters from the second on, at most `count` of them.
std::string AfterFirst(std::string_view s, size_t count) {
  return text::Utf8Truncate(s.substr(text::Utf8PrefixBytes(s, 1)), count);
}
bool IsSideLetter(std::string_view c) { return c == "L" || c == "l" || c == "P" || c == "p"; }
bool StartsWithSideLetter(std::string_view s) { return IsSideLetter(FirstChar(s)); }
// A text shorter than the prefix simply compares unequal, because substr clips instead of
// throwing.
bool StartsWith(std::string_view s, std::string_view p) { return s.substr(0, p.size()) == p; }

std::string Trimmed(std::string_view s) {
  const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
  size_t b = 0, e = s.size();
  while (b < e && blank(s[b])) ++b;
  while (e > b && blank(s[e - 1])) --e;
  return std::string(s.substr(b, e - b));
}

// The number a user's text starts with; what cannot be read counts as 0.
double ValueOf(std::string_view s) {
  try {
    const double v = ParseLeadingFloat(s);
    // An infinity or NaN would spread into every level computed from it, so it is treated like
    // unreadable text.
    return std::isfinite(v) ? v : 0.0;
  } catch (const ConversionError&) {
    return 0.0;
  }
}
// Lengths of nodes and wells above 10 are millimetres.
double MmRule(double v) { return v > 10 ? v / 1000 : v; }

double Trunc(double v) { return std::isfinite(v) ? std::trunc(v) : 0.0; }

// The level texts of step "level texts": one leading side letter off, the catalogue's text when
// nothing remains, its side letter off too; `mark` is the first character before that second cut
// (or the row entry's first character when there was nothing).
std::string LevelText(const std::string& entry, const std::string& catalogue, std::string& mark) {
  std::string t = entry;
  if (StartsWithSideLetter(t)) t = AfterFirst(t, 10);
  if (t.empty()) t = catalogue;
  // Entry "L" with catalogue text "P1.2" gives mark "P" and text "1.2". Entry "L0.5" gives text
  // "0.5" and mark "0", which is no side letter.
  mark = !t.empty() ? FirstChar(t) : FirstChar(entry);
  if (!t.empty() && StartsWithSideLetter(t)) t = AfterFirst(t, 10);
  return t;
}
// Used when the calculation overrides a level entry: the number goes, and a side letter stays.
std::string ReplacedByMark(const std::string& mark) { return IsSideLetter(mark) ? mark : std::string(); }

const TPrecastElement& Slot(PrecastTable table, int wellClass, int slot) {
  // A shared empty element stands in for a missing slot, so callers can read heights and codes
  // without a null check; they then get 0 and empty texts.
  static const TPrecastElement kNone{};
  const TPrecastElement* e = PrecastSlot(table, wellClass, slot);
  return e ? *e : kNone;
}

// The class's default shaft ring: the 1000 mm well takes the one-metre ring, the others the 0.5 m.
int DefaultShaftSlot(int wellClass) { return wellClass == 1 ? 3 : 2; }

// A kind that names no numbered base, such as a bare "D", gets the first base of its class.
int BaseSlot(int wellClass, std::string_view kind) {
  if (wellClass == 1) return kind == "C" ? 3 : kind == "B" ? 2 : 1;
  if (kind == "D4" || kind == "E4") return 4;
  if (kind == "D3" || kind == "E3") return 3;
  if (kind == "D2" || kind == "E2") return 2;
  return 1;
}

}  // namespace

int WellClassOf(std::string_view kind, std::string_view type) {
  // These letters must match the whole kind: "C.O." also begins with C but has to reach the KOMORA
  // test below and give class 5. D and E match on the first letter alone, which covers D1 to D4
  // and E1 to E4. The kind is tested before the type, so a KOMORA of kind "D2" is class 2.
  if (kind == "A" || kind == "B" || kind == "C") return 1;
  if (StartsWith(kind, "D")) return 2;
  if (StartsWith(kind, "E")) return 3;
  if (type == "STUDNIA") return 4;
  if (type == "KOMORA") return 5;
  if (type == "ZBIORNIK") return 6;
  if (type == "OSADNIK") return 7;
  if (type == "WPUST") return 8;
  return 0;
}

double ParseLevelValue(std::string_view entry, double reference, bool relativeOnlyWithAt) {
  const std::string t = Trimmed(entry);
  if (t.empty()) return reference;
  const char c = t[0];
  if (c == '@') return reference + ValueOf(text::Utf8Truncate(std::string_view(t).substr(1), 10));
  if (c == '$') return ValueOf(text::Utf8Truncate(std::string_view(t).substr(1), 10));
  const double v = c == '#' ? ValueOf(text::Utf8Truncate(std::string_view(t).substr(1), 10)) : ValueOf(t);
  // With reference 100, "1.5" gives 101.5 and "102.3" stays 102.3; when only "@" is relative,
  // "1.5" stays 1.5. "@1.5" gives 101.5 in both cases, and "$5" is always the level 5.
  if (v <= 10 && !relativeOnlyWithAt) return reference + v;
  return v;
}

// Compares bits, not numbers, because the input serves as a cache key: a NaN equals itself and can
// be found again, while 0 and -0 count as different.
bool WellTextInput::operator==(const WellTextInput& o) const {
  return BsLike == o.BsLike && Prefabricated == o.Prefabricated && DecimalMark == o.DecimalMark &&
         std::bit_cast<uint64_t>(Size) == std::bit_cast<uint64_t>(o.Size) &&
         std::memcmp(Sk.data(), o.Sk.data(), sizeof Sk) == 0;
}

WellTexts ComposeWellTexts(const WellTextInput& in) {
  WellTexts out;
  const double dn = in.Size;
  auto S = [&](int n) -> double { return in.Sk[static_cast<size_t>(n - 11)]; };
  auto W = [&](int n) -> std::string& {
    // Each text that is assigned leaves a bit, text 5 setting bit 4, so the caller can tell an
    // untouched text from an empty one.
    out.Written |= static_cast<uint16_t>(1u << (n - 1));
    return out.W[static_cast<size_t>(n - 1)];
  };
  // Millimetres of a length.
  auto Mm = [&](double metres) { return FormatFixed8(metres * 1000, 0, in.DecimalMark); };
  auto frac = [](double c) { return c - Trunc(c); };
  auto partial = [](double c) { return Trunc(c) < c; };
  if (in.BsLike) {
    // Only a cut ring gets a text here. A count of 2.5 rings of 0.5 m in a 1.2 m well gives "1200
    // x 250" for text 7, the height of the half ring.
    if (partial(S(15))) W(5) = "1000 x " + Mm(frac(S(15)) * S(14));
    if (partial(S(17))) W(7) = Mm(dn) + " x " + Mm(frac(S(17)) * S(16));
    return out;
  }
  W(1) = Mm(S(31));
  W(2) = Mm(S(32)) + "/" + Mm(S(31)) + "/" + Mm(S(12));
  // With upper rings the 1000 mm chimney sets the size, 1.3 x 1000 = 1300; without them the well
  // does, so 1.2 m gives 1560.
  W(3) = S(15) > 0 ? Mm(S(33)) + "/1300/" + Mm(S(13)) : Mm(S(33)) + "/" + Mm(1.3 * dn) + "/" + Mm(S(13));
  W(4) = Mm(S(34)) + "/1000/" + Mm(S(14));
  if (partial(S(15))) W(5) = Mm(S(34)) + "/1000/" + Mm(frac(S(15)) * S(14));
  W(6) = Mm(S(36)) + "/" + Mm(dn) + "/" + Mm(S(16));
  if (partial(S(17))) W(7) = Mm(S(36)) + "/" + Mm(dn) + "/" + Mm(frac(S(17)) * S(16));
  W(8) = in.Prefabricated ? Mm(dn) + "/" + Mm(S(27)) : Mm(S(38)) + "(" + Mm(dn) + ")/" + Mm(S(18));
  W(9) = Mm(S(39)) + "(" + Mm(dn) + ")/" + Mm(S(19));
  if (S(14) > 0) W(10) = (S(17) > 0 ? Mm(S(36)) : Mm(1.2 * dn)) + "/1000/100";
  return out;
}

const WellTexts& WellTextsOf(const WellTextInput& in) {
  // The cache is per thread, so it needs no lock. It holds good only while ComposeWellTexts
  // depends on nothing but its input: any new value it reads must become part of WellTextInput and
  // of its comparison.
  thread_local RecentValues<WellTextInput, WellTexts> known;
  return known.Of(in, [&] { return ComposeWellTexts(in); });
}

namespace {

// One node's construction, computed in the order of its steps; each step reads what the earlier
// ones left in the members.
class WellRun {
 public:
  // Keeps references to the input and its catalogue values, so the input must outlive the run.
  // RC1, RC2 and the SK entries are copied to the result first, so whatever no step changes goes
  // back as it was.
  explicit WellRun(const WellNodeInput& in) : in_(in), wc(in.Well) {
    out_.RC1 = in.RC1;
    out_.RC2 = in.RC2;
    out_.SK = in.SK;
  }

  WellConstruction Run() {
    ReadEntries();
    ChooseReferencePipe();
    WallLevels();
    TopLevel();
    BottomLevel();
    FloorLevel();
    // Nothing more without a construction system.
    if (in_.Stat.empty()) return Finish(0.0);
    // Defaults go in first so that entries can override them, and the height steps come after both
    // because they need the final element sizes.
    ClassDefaults();
    ApplyEntries();
    EstimateLowerRings();
    FitBottomToStack();
    if (!fitted_) DistributeRest();
    CompleteCounts();
    Corrections();
    DerivedValues();
    Texts();
    // The base is stored relative to the bottom level, except in the precast systems.
    return Finish(precast_ ? S(27) : floor_ + S(27) - bottom_);
  }

 private:
  // SK11..SK40, single precision while computed.
  double S(int n) const { return v_[static_cast<size_t>(n - 11)]; }
  // The value is rounded to float at once and later steps read it back rounded, so carrying
  // doubles between steps could change a comparison or a ring count.
  void Set(int n, double x) { v_[static_cast<size_t>(n - 11)] = static_cast<float>(x); }
  std::string& W(int n) { return out_.W[static_cast<size_t>(n - 1)]; }
  std::string& Sm(int n) { return out_.Sm[static_cast<size_t>(n - 1)]; }
  // Stores only the code and label; the caller sets the matching height itself, and both must come
  // from the same element.
  void Take(int n, const TPrecastElement& el) {
    Sm(n) = std::string(el.Code);
    W(n) = std::string(el.Label);
  }

  // The construction entries e[1]..e[10], each the catalogue's default when not entered.
  void ReadEntries() {
    // Entries 5 and 7, the ring counts, have no catalogue default: left empty, they mean that the
    // count is to be computed.
    const std::array<const std::string*, 11> defaults = {nullptr, &wc.RC1, &wc.RC2, &wc.RC3, &wc.RC4, nullptr,
                                                         &wc.Typ, nullptr, &wc.Rodz, &wc.Dn,  &wc.Dw};
    for (int i = 1; i <= 10; ++i) {
      e_[i] = in_.SK[static_cast<size_t>(i - 1)];
      if (e_[i].empty() && defaults[i]) e_[i] = *defaults[i];
    }
    for (int i : {5, 7})
      if (StartsWith(e_[i], "!")) e_[i] = AfterFirst(e_[i], 9);
  }

  // The deeper of the outgoing and incoming pipes is the reference. The first node of a profile
  // that is no connected branch takes the incoming diameter.
  void ChooseReferencePipe() {
    D_ = in_.D;
    // Without an incoming pipe the outgoing one stands in for it, so the comparison below sees two
    // equal pipes.
    Din_ = in_.D0 ? *in_.D0 : D_;
    Lin_ = in_.RW0 ? *in_.RW0 : in_.L;
    if (in_.PZ == 0 && D_ == 0 && !in_.ConnectedBranch) D_ = Din_;
    const double offset = in_.LevelAxisFraction;
    refLevel_ = in_.L;
    refD_ = D_;
    // Inverts are compared, not the given levels, as the pipes may differ in diameter. Equal
    // inverts keep the outgoing pipe.
    if (!(Lin_ - offset * Din_ >= in_.L - offset * D_)) {
      refLevel_ = Lin_;
      refD_ = Din_;
    }
    // The fraction tells how far up the pipe its level is measured. With level 100, diameter 0.3
    // and fraction 0.5, the invert is 99.85 and the axis 100.
    invertRef_ = refLevel_ - offset * refD_;
    axisRef_ = refLevel_ + (0.5 - offset) * refD_;
  }

  // Wall inverts and crown.
  void WallLevels() {
    const double L = in_.L, dn = in_.Size;
    if (text::PolishUpper(FirstChar(in_.Dn)) == "B") {  // rectangular chamber
      outWall_ = L;
      inWall_ = Lin_;
    } else {
      // Levels apply at the node's centre and are carried half a well width along the slope: for a
      // 1.2 m well at slope 0.01 the outgoing pipe drops 0.006 and the incoming one rises 0.006.
      // The first node, PZ 0, keeps its outgoing level.
      outWall_ = in_.PZ == 0 ? L : L - dn * in_.SlopeOut * 0.5;
      inWall_ = Lin_ + dn * in_.SlopeIn * 0.5;
    }
    outWall_ -= in_.LevelAxisFraction * D_;
    inWall_ -= in_.LevelAxisFraction * Din_;
    // The higher of the two pipe tops, with 0.2 m of clearance added except for a WPUST.
    crown_ = std::max(outWall_ + D_, inWall_ + Din_) + (in_.Typ == "WPUST" ? 0.0 : 0.2);
  }

  void TopLevel() {
    const std::string& type = in_.Typ;
    const std::string& kind = in_.Rodz;
    const double T = in_.T;
    const std::string topText = LevelText(in_.RC1, in_.Fitting.RC1, topMark_);
    if (!topText.empty()) {
      top_ = ParseLevelValue(topText, T, in_.RelativeLevelsOnlyWithAt);
    } else if (type == "ZNACZNIK") {
      top_ = T + 0.5;
    } else if (type == "HYDRANT" && (kind == "NADZIEMNY" || kind == "BEZ ZASUWY")) {
      top_ = T + 1.0;
    } else if (type == "KOLUMNA" || (type == "BUDYNEK" && kind == "SCIANA") ||
               (type == "RYNNA" && kind != "PRZY BUD.")) {
      top_ = T + 2.0;
    } else if (type == "WYLOT" || type == "WLOT") {
      top_ = T + 0.2;
    } else {
      top_ = T;
    }
    if (OneOf(in_.Stat, {"Kamionka", "Typowy", "Pref.", "BS", "BEWA", "???"}) && topText.empty() &&
        crown_ + 0.25 > top_) {
      // Without a level text, these systems keep the top 0.25 above the crown level. With crown
      // 100.2 and terrain 100.3, the top becomes 100.45.
      top_ = crown_ + 0.25;
      out_.RC1 = ReplacedByMark(topMark_);
    }
  }

  void BottomLevel() {
    const std::string& system = in_.Stat;
    const std::string& type = in_.Typ;
    const std::string& kind = in_.Rodz;
    const double T = in_.T;
    // Upper case first, so that the keywords below match however they were typed.
    const std::string bottomText = text::PolishUpper(LevelText(in_.RC2, in_.Fitting.RC2, bottomMark_));
    const bool nearBuilding =
        type == "BUDYNEK" || ((type == "RYNNA" || type == "SKRZYNKA") && kind == "PRZY BUD.");
    if (bottomText.empty() || type == "ARMATURA") {
      if (!wc.Mat.empty()) {
        const double depth = ValueOf(wc.Mat);
        // The reference invert moves along with the bottom because FloorLevel and FitBottomToStack
        // compare the two later.
        invertRef_ = T - depth;
        bottom_ = T - depth;
      } else if (type == "KOMORA" && kind == "C.O.") {
        // The terms agree with the values ClassDefaults gives this chamber: SK11 + SK12, SK14, the
        // joint allowance, SK25 and SK27, 2.92 m together. Change them in both places.
        bottom_ = top_ - 0.3 - 0.3 - 0.06 - 0.26 - 2.0;
      } else if (type == "OSADNIK") {
        bottom_ = invertRef_ - 2.0;
      } else if (type == "WPUST" && (kind == "KORYTO" || kind == "ACO")) {
        bottom_ = top_ - 1.5 * D_;
      } else if (type == "WPUST") {
        bottom_ = invertRef_ - 0.8;
      } else if (OneOf(system, {"Kamionka", "Typowy", "Pref.", "BS", "BEWA", "PVC", "WAVIN"}) ||
                 type == "PODPORA") {
        bottom_ = invertRef_;
      } else if (type == "ZNACZNIK") {
        bottom_ = T - 0.3;
      } else if (type == "KOLUMNA") {
        bottom_ = T + 0.5;
      } else if (type == "ROW") {
        bottom_ = invertRef_;
      } else if (type == "WYLOT" || type == "WLOT") {
        bottom_ = Lin_ - invertRef_ <= 0.001 ? invertRef_ - 0.15 : invertRef_;
      } else if (nearBuilding) {
        bottom_ = std::min(top_, T) - 1.0;
      } else {
        bottom_ = in_.Axis ? axisRef_ : invertRef_;
      }
    } else if (bottomText == "DNO") {
      bottom_ = invertRef_;
    } else if (bottomText == "OŚ") {
      bottom_ = axisRef_;
    } else if (bottomText == "STROP") {
      bottom_ = invertRef_ + refD_;
    } else {
      std::string t = bottomText;
      // The sign is only dropped; the rest is then read like any other number, so a small value
      // counts from the reference chosen below.
      if (StartsWith(t, "#") || StartsWith(t, "~") || StartsWith(t, "^")) t.erase(0, 1);
      double reference = refLevel_;
      if (!system.empty() || type == "PODPORA") reference = invertRef_;
      else if (type == "ZNACZNIK" || type == "KOLUMNA" || nearBuilding ||
               (type == "WPUST" && (kind == "KORYTO" || kind == "ACO")))
        reference = T;
      bottom_ = ParseLevelValue(t, reference, in_.RelativeLevelsOnlyWithAt);
    }
  }

  void FloorLevel() {
    const std::string& type = in_.Typ;
    // Later steps build the stack up from floor_, not bottom_. Where the bottom lies at or above
    // the reference invert, the lower wall invert is used instead, which keeps the floor below
    // both pipes.
    if (type == "WYLOT" || type == "WLOT" || type == "ROW") floor_ = bottom_ - 0.4;
    else if (bottom_ >= invertRef_ && wc.Mat.empty()) floor_ = std::min(outWall_, inWall_) - 0.1;
    else floor_ = bottom_ - 0.1;
  }

  // The well class and its default elements; the prefabricated base height in millimetres.
  void ClassDefaults() {
    const std::string& type = in_.Typ;
    const std::string& kind = in_.Rodz;
    const double dn = in_.Size;
    // Class 0, neither kind nor type known, takes no branch below: its SK values stay 0 unless an
    // entry fills them.
    class_ = WellClassOf(kind, type);
    precastClass_ = class_ >= 1 && class_ <= 3;
    chamberCO_ = type == "KOMORA" && kind == "C.O.";
    if (precastClass_) {
      // Taking height, code and label from one element keeps them consistent. Kind "D2" gives slab
      // KP-02 of 0.21 m, ring SR-05 of 0.5 m and base D2 of 1.0 m.
      const TPrecastElement& slab = Slot(PrecastTable::CoverSlabs, class_, 1);
      const TPrecastElement& ring = Slot(PrecastTable::ShaftRings, class_, DefaultShaftSlot(class_));
      const TPrecastElement& base = Slot(PrecastTable::Bases, class_, BaseSlot(class_, kind));
      Set(11, 0.15);
      Set(12, slab.HeightM());
      Take(2, slab);
      Set(16, ring.HeightM());
      Take(6, ring);
      Set(18, 0.15);
      Set(25, 0.26);
      Set(27, base.HeightM());
      Take(8, base);
      Set(31, 0.6);
      Set(32, slab.OuterDiameterM());
      Set(36, ring.OuterDiameterM());
      Set(37, base.OuterDiameterM());
    } else if (class_ >= 4) {
      const bool inlet = class_ == 8;
      Set(11, inlet ? 0.1 : 0.15);
      Set(12, class_ == 4 ? 0.12 : inlet ? 0.1 : 0.15);
      if (chamberCO_) {
        Set(14, 0.3);
        Set(15, 1);
      }
      double ring = 0.6;
      if (class_ == 4) ring = kind.empty() ? 0.6 : 0.5;
      else if (class_ == 6) ring = 0.5;
      if (chamberCO_) ring = 0;
      Set(16, ring);
      double foundation = 0.25;
      if (class_ == 4) foundation = 0.2;
      else if (inlet) foundation = 0.1;
      if (chamberCO_) foundation = 0;
      Set(18, foundation);
      Set(19, inlet || chamberCO_ ? 0.0 : 0.1);
      if (chamberCO_) Set(20, 0.2);
      Set(25, 0.26);
      // A first value only: the base reaches from the floor to the crown level, and the fitting
      // steps shrink or extend it afterwards.
      Set(27, chamberCO_ ? 2.0 : crown_ - floor_);
      Set(31, 0.6);
      Set(36, 1.2 * dn);
      Set(37, 1.32 * dn);
      Set(38, 1.44 * dn);
      Set(39, 1.44 * dn);
    }
    if (precastClass_) {
      ac_ = static_cast<float>(S(27) * 1000);
    } else if (!in_.Mat.empty()) {
      // Held in millimetres like the precast height: "1.2" and "1200" both give 1200. An empty
      // entry leaves 0, which later steps read as no height given.
      const double m = ValueOf(in_.Mat);
      ac_ = static_cast<float>(m <= 10 ? m * 1000 : m);
    }
  }

  // The entered elements over the defaults; a precast element the catalogue lacks is refused.
  void ApplyEntries() {
    if (!e_[1].empty()) Set(11, MmRule(ValueOf(e_[1])));
    if (!e_[2].empty()) {
      // An entry starting with "/" gives only the slab after the slash, so SK12 keeps its default.
      // "0.15/0.3" sets SK12 to 0.15 and, outside the precast classes, SK25 to 0.3.
      if (!StartsWith(e_[2], "/")) Set(12, ValueOf(e_[2]));
      Set(12, MmRule(S(12)));
      if (precastClass_) {
        // The limit lies between the tallest cover slab, 0.23 m, and the lowest cone, 0.32 m. In
        // class 2, "180" finds slab AP-03 and "620" finds cone K-01.
        const PrecastTable table = S(12) > 0.25 ? PrecastTable::Cones : PrecastTable::CoverSlabs;
        if (const TPrecastElement* el = FindPrecastElement(table, class_, v_[12 - 11])) {
          Take(2, *el);
        } else {
          const TPrecastElement& slab = Slot(PrecastTable::CoverSlabs, class_, 1);
          Set(12, slab.HeightM());
          Take(2, slab);
          // Emptying the entry is how a refusal is passed on: Finish then clears SK2 in the
          // result.
          e_[2].clear();
        }
      } else if (const size_t slash = e_[2].find('/'); slash != std::string::npos) {
        // The slab between chimney and lower rings; a length, so millimetres above 10 as everywhere.
        const double slabHeight =
            MmRule(ValueOf(text::Utf8Truncate(std::string_view(e_[2]).substr(slash + 1), 10)));
        Set(25, slabHeight == 0 ? 0.26 : slabHeight);
      }
    }
    if (!e_[3].empty()) {
      Set(13, MmRule(ValueOf(e_[3])));
      if (S(13) > 0) Set(23, 0.05);
    }
    if (!e_[4].empty()) {
      Set(14, MmRule(ValueOf(e_[4])));
      Set(34, 1.2);
      if (precastClass_) {
        // The group for class 1 is empty, so an upper ring entered for a 1000 mm well is refused
        // every time and SK14 returns to 0.
        if (const TPrecastElement* el = FindPrecastElement(PrecastTable::UpperRings, class_, v_[14 - 11])) {
          Take(4, *el);
        } else {
          Set(14, 0);
          e_[4].clear();
        }
      }
    }
    // A count, not a length, so the millimetre rule does not apply, and fractions such as 1.5 are
    // kept.
    if (!e_[5].empty()) Set(15, ValueOf(e_[5]));
    if (chamberCO_) {
      // A heating chamber's lower rings are fixed: its ring entries count as not given.
      e_[6].clear();
      e_[7].clear();
    } else {
      if (!e_[6].empty()) {
        Set(16, MmRule(ValueOf(e_[6])));
        if (precastClass_) {
          if (const TPrecastElement* el = FindPrecastElement(PrecastTable::ShaftRings, class_, v_[16 - 11])) {
            Take(6, *el);
          } else {
            // Back to the class's default ring: height, code and label stay one element.
            const TPrecastElement& ring = Slot(PrecastTable::ShaftRings, class_, DefaultShaftSlot(class_));
            Set(16, ring.HeightM());
            Take(6, ring);
            e_[6].clear();
          }
        }
      }
      if (!e_[7].empty()) Set(17, ValueOf(e_[7]));
    }
    if (!e_[8].empty()) Set(18, MmRule(ValueOf(e_[8])));
    if (!e_[9].empty()) Set(19, MmRule(ValueOf(e_[9])));
    if (!e_[10].empty()) Set(20, MmRule(ValueOf(e_[10])));

    // Allowance for joints.
    precast_ = OneOf(in_.Stat, {"Pref.", "BS", "BEWA"});
    g_ = precast_ ? 0.0 : 0.06;
    // Read only now because the heating chamber branch above may have cleared entry 7, which must
    // then count as not given.
    e5_ = !e_[5].empty();
    e7_ = !e_[7].empty();
    // With both ring groups fixed, only the base, the levelling or the floor can still absorb a
    // height difference.
    bothCounts_ = S(14) > 0 && e5_ && S(16) > 0 && e7_;
  }

  // The first estimate of the lower rings.
  void EstimateLowerRings() {
    double H = top_ - S(11) - S(12) - g_ - S(14) * S(15) - S(25) - floor_;
    // The given base height is used only when it is less than the room between the floor and the
    // elements above.
    if (in_.Stat == "Pref." && ac_ > 0 && ac_ / 1000.0 < H) Set(27, ac_ / 1000.0);
    if (S(14) > 0 && !e7_) {
      const double h = S(16);
      // The cap limits the lower part when there are upper rings: rings of 1.0 m or 0.5 m give
      // 2.25 m, rings of 0.6 m give 2.3 m, and those under 0.5 m give 2.1 m.
      const double cap = h >= 1 ? h / 4 + 2 : h >= 0.5 ? h / 2 + 2 : 2.1;
      H = std::max(std::min(H, cap), 0.0);
      if (S(27) >= H || h <= 0) {
        Set(17, 0);
      } else {
        // With H capped at 2.25, a base of 0.8 and rings of 0.5, 1.45 / 0.5 gives 2 whole rings.
        // The 0.45 left exceeds half a ring, so the count becomes 2.5. The test above has already
        // ruled out a ring height of 0.
        Set(17, Trunc((H - S(27)) / h));
        if (h >= 0.5 && h / 2 < H - S(27) - h * S(17)) Set(17, S(17) + 0.5);
        if (h >= 1 && h / 4 < H - S(27) - h * S(17)) Set(17, S(17) + 0.25);
      }
    }
  }

  // The stack's height, and the bottom moved to fit it when the stack is fixed or too tall.
  void FitBottomToStack() {
    const double g = g_;
    double stack;
    if (bothCounts_) {
      stack = S(11) + S(12) + g + S(14) * S(15) + S(25) + g + S(16) * S(17) + S(27);
    } else {
      if (S(16) > 0 && e7_) stack = S(11) + S(12) + S(16) * S(17) + S(27);
      else stack = S(11) + S(12) + S(14) * S(15) + S(16) * S(17) + S(27);
      if (S(14) > 0) stack += S(25);
      if (S(15) > 0) stack += g;
      if (S(17) > 0) stack += g;
    }
    // Despite its name this is the level the stack reaches when built up from the floor; stackTop
    // is the level it reaches down to when hung from the top.
    const double stackBottom = floor_ + stack;
    const double stackTop = top_ - stack;

    if (precast_ && top_ - 0.2 > stackBottom && (bothCounts_ || (S(14) == 0 && S(16) > 0 && e7_))) {
      out_.RC2 = ReplacedByMark(bottomMark_);
      Set(21, 0.2);
      // A fixed precast stack that is more than 0.2 m short raises the floor, and SK21 fills the
      // last 0.2 m. With top 100, stack 2.5 and floor 97, the floor becomes 97.3.
      floor_ = stackTop - 0.2;
      bottom_ = floor_ + 0.1;
      fitted_ = true;
    } else if (stackTop < floor_ && wc.Mat.empty()) {
      fitted_ = true;
      if (precastClass_ || (class_ >= 4 && in_.Stat == "Pref." && ac_ > 0)) {
        out_.RC2 = ReplacedByMark(bottomMark_);
        floor_ = stackTop;
        bottom_ = floor_ + 0.1;
      } else if (floor_ - stackTop >= S(27)) {
        // A cast base gives way before the floor does. With top 100, stack 3 and floor 97.4 the
        // excess is 0.4: a base of 0.8 shrinks to 0.4, while a base of 0.3 vanishes and the floor
        // drops to 97.3.
        out_.RC2 = ReplacedByMark(bottomMark_);
        floor_ = stackTop + S(27);
        bottom_ = floor_ + 0.1;
        Set(27, 0);
      } else {
        if (bottom_ > invertRef_) out_.RC2 = ReplacedByMark(bottomMark_);
        Set(27, std::max(S(27) - (floor_ - stackTop), 0.0));
      }
    }
  }

  // The rest of the height goes to the levelling (precast) or the base (cast).
  void DistributeRest() {
    const double g = g_;
    const double rest = top_ - S(11) - S(21) - S(12) - S(23) - (floor_ + S(27));
    // Precast bases have fixed heights, so their remainder goes to SK21; a cast base simply grows
    // by it.
    auto put = [&](double r) {
      if (precast_) Set(21, r);
      else Set(27, S(27) + r);
    };
    auto halfAndQuarter = [&](int countField, double h, double& r) {
      // For a 1 m ring and 0.8 left over, a half ring leaves 0.3 and a quarter leaves 0.05, which
      // then goes to put.
      if (h >= 0.5 && h / 2 < r) {
        Set(countField, S(countField) + 0.5);
        r -= h / 2;
      }
      if (h >= 0.6 && h / 4 < r) {
        Set(countField, S(countField) + 0.25);
        r -= h / 4;
      }
    };
    if (bothCounts_) {
      if (precast_) Set(21, rest - S(14) * S(15) - S(25) - S(16) * S(17));
      else Set(27, S(27) + rest - g - S(14) * S(15) - S(25) - g - S(16) * S(17));
    } else if (S(14) > 0 && e5_) {
      double r = WrapToStep(rest - g - S(14) * S(15) - S(25) - g, S(16));
      halfAndQuarter(17, S(16), r);
      put(r);
    } else if (S(14) > 0) {
      double r = WrapToStep(rest - g - S(25) - g - S(16) * S(17), S(14));
      halfAndQuarter(15, S(14), r);
      put(r);
    } else if (e7_) {
      put(rest - g - S(16) * S(17));
    } else {
      double r = WrapToStep(rest - g, S(16));
      halfAndQuarter(17, S(16), r);
      put(r);
    }
  }

  // The ring counts not entered.
  void CompleteCounts() {
    auto count = [&](int countField, double avail, double h, double a) {
      // Replaces the count, including fractions DistributeRest added. What lasts from that step is
      // the height it gave SK21 or SK27, which avail already leaves out. The callers make sure h
      // is above 0.
      Set(countField, Trunc(avail / h));
      if (h / 2 < avail - h * S(countField) - a) Set(countField, S(countField) + 0.5);
      if (h / 4 < avail - h * S(countField) - a) Set(countField, S(countField) + 0.25);
    };
    if (S(14) > 0 && !e5_) {
      // The added 0.01 keeps rounding from costing a ring: 1.4999 m for rings of 0.5 m would
      // otherwise give 2 instead of 3.
      const double avail =
          top_ - S(11) - S(21) - S(12) - S(23) - (S(25) + floor_ + S(27) + S(16) * S(17)) + 0.01;
      count(15, avail, S(14), g_);
    } else if (S(14) > 0 && e5_ && !e7_ && S(16) > 0) {
      const double avail = top_ - S(11) - S(21) - S(12) - S(23) - S(14) * S(15) - S(25) - (floor_ + S(27)) + 0.01;
      count(17, avail, S(16), g_);
    } else if (S(14) <= 0 && !e7_ && S(16) > 0) {
      const double avail = top_ - S(11) - S(21) - S(12) - S(23) - (floor_ + S(27)) + 0.01;
      count(17, avail, S(16), 0);
    }
  }

  void Corrections() {
    const double dn = in_.Size;
    if (!fitted_) {
      // A ring group that ended up with no rings has no joint, so the allowance DistributeRest set
      // aside for it goes back to the base.
      if (S(14) > 0 && S(15) == 0) Set(27, S(27) + g_);
      if (S(17) == 0) Set(27, S(27) + g_);
    }
    if ((class_ == 2 || class_ == 3) && S(15) > 0) Take(10, Slot(PrecastTable::ReducingSlabs, class_, 1));
    // BS and BEWA keep the catalogue diameter ClassDefaults put in SK32; for the other systems it
    // is worked out again from the elements used.
    if (!BsLike()) {
      if (S(13) > 0) {
        const double size = S(15) > 0 ? 1.5 : 1.5 * dn;
        Set(32, size);
        Set(33, size);
      } else {
        Set(32, S(14) > 0 ? 1.2 : 1.2 * dn);
      }
    }
  }

  void DerivedValues() {
    Set(24, S(14) * S(15));
    Set(26, S(16) * S(17));
    double x = S(26) + S(27) - 0.15 - 0.7 * std::max(D_, Din_) - 0.15;
    if (S(14) > 0) x += S(24) + S(25);
    // One per started 0.3 m, and one more at an exact multiple: x = 1.0 gives 3 + 1 = 4, x = 0.2
    // gives 1, and nothing above 0 gives 0.
    Set(30, x > 0.3 ? Trunc(x / 0.3) + 1 : x > 0 ? 1 : 0);
  }

  // The dimension texts W1..W10.
  void Texts() {
    WellTextInput in;
    in.BsLike = BsLike();
    in.Prefabricated = in_.Stat == "Pref.";
    // The separator is a global setting, so it is copied into the key; otherwise texts cached with
    // the old mark would survive a change.
    in.DecimalMark = text::DecimalSeparator;
    in.Size = in_.Size;
    // Only values the texts read go into the key, so a change to any other SK value still finds
    // the cached texts. A text that starts to use another SK value needs its number added here.
    for (int n : {12, 13, 14, 15, 16, 17, 18, 19, 31, 32, 33, 34, 36, 38, 39})
      in.Sk[static_cast<size_t>(n - 11)] = v_[static_cast<size_t>(n - 11)];
    if (in.Prefabricated && !in.BsLike) in.Sk[27 - 11] = v_[27 - 11];
    const WellTexts& texts = WellTextsOf(in);
    // Texts not composed keep the catalogue label Take stored; for BS and BEWA that is every text
    // but 5 and 7.
    for (size_t i = 0; i < texts.W.size(); ++i)
      if (texts.Written & (1u << i)) out_.W[i] = texts.W[i];
  }

  bool BsLike() const { return in_.Stat == "BS" || in_.Stat == "BEWA"; }

  WellConstruction Finish(double storedSk27) {
    out_.Top = top_;
    out_.Bottom = bottom_;
    out_.Floor = floor_;
    for (int n = 11; n <= 40; ++n) out_.Values[static_cast<size_t>(n - 11)] = S(n);
    out_.Values[27 - 11] = storedSk27;
    // Rejected construction entries leave the row, so the next recalculation starts afresh.
    for (int n : {2, 4, 6})
      if (e_[n].empty()) out_.SK[static_cast<size_t>(n - 1)].clear();
    // The result is moved out, so a WellRun can be run only once.
    return std::move(out_);
  }

  const WellNodeInput& in_;
  const TWellCatalogueValues& wc;
  WellConstruction out_;
  std::array<std::string, 11> e_;  // e_[1]..e_[10]
  std::array<float, 30> v_{};      // SK11..SK40
  double D_ = 0, Din_ = 0, Lin_ = 0;
  double refLevel_ = 0, refD_ = 0, invertRef_ = 0, axisRef_ = 0;
  double outWall_ = 0, inWall_ = 0, crown_ = 0;
  std::string topMark_, bottomMark_;
  double top_ = 0, bottom_ = 0, floor_ = 0;
  int class_ = 0;
  // Decided by the kind and type, whereas precast_ below comes from the construction system;
  // either can be true without the other.
  bool precastClass_ = false, chamberCO_ = false;
  float ac_ = 0;
  bool precast_ = false;
  double g_ = 0;
  bool e5_ = false, e7_ = false, bothCounts_ = false;
  // Set once FitBottomToStack has closed the height itself; DistributeRest and the joint
  // correction must then leave the base alone.
  bool fitted_ = false;
};

}  // namespace

WellConstruction ComputeWellConstruction(const WellNodeInput& in) { return WellRun(in).Run(); }

// ---- the route row ----

namespace {
// Keeps null apart from 0, since ChooseReferencePipe falls back to the outgoing pipe only when a
// value is absent.
std::optional<double> Nullable(tables::Field& f) {
  if (f.IsNull()) return std::nullopt;
  return f.AsFloat();
}
std::string SkName(int n) { return "SK" + std::to_string(n); }
}  // namespace

namespace {

// The route row's fields of a well: read, then written back.
enum WellFieldAt : size_t {
  kAtPZ, kAtStat, kAtTyp, kAtRodz, kAtDn, kAtMat, kAtRTp, kAtRN4, kAtRN3, kAtORN3, kAtODn, kAtSize, kAtD0, kAtRW0,
  kAtRC1, kAtRC2, kAtTop, kAtBottom, kAtFloor, kAtHeight,
  kAtSK1,               // SK1..SK40
  kAtW1 = kAtSK1 + 40,  // W1..W10
  kAtSm1 = kAtW1 + 10,  // Sm1..Sm10
};

const std::vector<tables::Field*>& WellFields(tables::Cursor& r) {
  static NamedFields fields([] {
    // Positions must match WellFieldAt: "Dn" at 4 is the text entry, "_Dn" at 11 the numeric size.
    // A name added on one side only shifts every field after it.
    std::vector<std::string> names{"PZ",  "Stat", "_Typ", "_Rodz", "Dn",  "Mat",  "RTp",  "RN4",  "RN3", "ORN3",
                                   "_ODn", "_Dn",  "_D0",  "_RW0",  "RC1", "RC2", "_RC1", "_RC2", "_RC3", "_RC4"};
    for (int n = 1; n <= 40; ++n) names.push_back(SkName(n));
    for (int n = 1; n <= 10; ++n) names.push_back("W" + std::to_string(n));
    for (int n = 1; n <= 10; ++n) names.push_back("Sm" + std::to_string(n));
    return names;
  }());
  return fields.Of(r);
}

}  // namespace

void ReadWellNode(tables::Cursor& r, WellNodeInput& in) {
  const auto& f = WellFields(r);
  in.PZ = f[kAtPZ]->AsInteger();
  in.Stat = f[kAtStat]->AsString();
  in.Typ = f[kAtTyp]->AsString();
  in.Rodz = f[kAtRodz]->AsString();
  in.Dn = f[kAtDn]->AsString();
  in.Mat = in.Stat.empty() ? std::string() : f[kAtMat]->AsString();
  in.T = f[kAtRTp]->AsFloat();
  in.L = f[kAtRN4]->AsFloat();
  in.SlopeOut = f[kAtRN3]->AsFloat();
  in.SlopeIn = f[kAtORN3]->AsFloat();
  in.D = f[kAtODn]->AsFloat();
  in.Size = f[kAtSize]->AsFloat();
  in.D0 = Nullable(*f[kAtD0]);
  in.RW0 = Nullable(*f[kAtRW0]);
  in.RC1 = f[kAtRC1]->AsString();
  in.RC2 = f[kAtRC2]->AsString();
  for (size_t i = 0; i < 10; ++i) in.SK[i] = f[kAtSK1 + i]->AsString();
}

namespace {

// A value the buffer holds already is left alone: every pass over a profile writes some sixty
// values per node, nearly all of them as they were, and an assignment costs its encoding and the
// cursor's change notices. Numbers are compared bit for bit, so that the stored bytes are the
// ones the assignment would give.
void SetFloat(tables::Field& f, double v) {
  // A null field is assigned even when v is 0, so a computed zero does not stay null.
  if (!f.IsNull() && std::bit_cast<uint64_t>(f.AsFloat()) == std::bit_cast<uint64_t>(v)) return;
  f.SetFloat(v);
}
void SetString(tables::Field& f, const std::string& v) {
  if (f.AsString() == v) return;
  f.SetString(v);
}

}  // namespace

void WriteWellConstruction(tables::Cursor& r, const WellConstruction& w) {
  const auto& f = WellFields(r);
  // A row already being edited or inserted is carried on with, and posting is left to the caller.
  if (r.State() != tables::DataSetState::Edit && r.State() != tables::DataSetState::Insert) r.Edit();
  SetString(*f[kAtRC1], w.RC1);
  SetString(*f[kAtRC2], w.RC2);
  SetFloat(*f[kAtTop], w.Top);
  SetFloat(*f[kAtBottom], w.Bottom);
  SetFloat(*f[kAtFloor], w.Floor);
  SetFloat(*f[kAtHeight], w.Top - w.Bottom);
  // Only these three entries can be refused; SK1, SK3, SK5 and SK7 to SK10 are never written here.
  for (size_t n : {2, 4, 6})
    if (w.SK[n - 1].empty()) SetString(*f[kAtSK1 + n - 1], "");
  for (size_t n = 11; n <= 40; ++n) SetFloat(*f[kAtSK1 + n - 1], w.Values[n - 11]);
  for (size_t n = 1; n <= 10; ++n) {
    SetString(*f[kAtW1 + n - 1], w.W[n - 1]);
    SetString(*f[kAtSm1 + n - 1], w.Sm[n - 1]);
  }
}

void BuildWellConstruction(data::Program& p, bool axis) {
  tables::Cursor& route = p.DP->TrasaPom;
  tables::Cursor& profile = p.DP->ProfilePom;
  if (route.IsEmpty()) return;  // a profile without nodes has nothing to build
  WellNodeInput in;
  ReadWellNode(route, in);
  in.ConnectedBranch = !profile.Fields(data::field::Pkt).AsString().empty() && profile.Fields(data::field::Profil).AsInteger() != 0;
  in.Axis = axis;
  in.LevelAxisFraction = RouteLevelState(p).LevelAxisFraction;
  // Both catalogue sets are taken as they stand, so they must belong to the current node before
  // this call.
  in.Well = LabelDictionary(p).WellCatalogueValues;
  in.Fitting = LabelDictionary(p).FittingCatalogueValues;
  in.RelativeLevelsOnlyWithAt = p.DrawingConfig && (p.DrawingConfig->OptionWords[11] & 0x2) != 0;
  WriteWellConstruction(route, ComputeWellConstruction(in));
}

// ---- the read side ----

namespace {

// The route row's fields of the draw record, in the order of the names below.
enum DrawFieldAt : size_t {
  kDrProfil, kDrObiekt, kDrPZ, kDrMb, kDrPkt, kDrAz, kDrX, kDrY, kDrRTi, kDrRTp, kDrRN3, kDrRN4, kDrRC1, kDrRC2,
  kDrStat, kDrTyp, kDrRodz, kDrDn, kDrMat, kDrOzn1, kDrOzn2, kDrONr, kDrORTi, kDrORTp, kDrORN3, kDrORC4, kDrODn,
  kDrDx, kDrDy, kDrRC1Level, kDrRC2Level, kDrRC3Level, kDrRC4Level, kDrStatD, kDrTypD, kDrRodzD, kDrDnD, kDrDwD,
  kDrMatD, kDrText1D, kDrText2D, kDrOzn1D, kDrOzn2D, kDrOpis1D, kDrOpis2D, kDrORC1D, kDrORC2D, kDrORC3D, kDrORC4D,
  kDrODnD,
  kDrSK1,               // SK1..SK40
  kDrW1 = kDrSK1 + 40,  // W1..W10
  kDrSm1 = kDrW1 + 10,  // Sm1..Sm10
  kDrCount = kDrSm1 + 10,
};

// Found once per cursor: the drawing loads a record for every node of a profile, and a name
// search per field cost more than the rest of the node's drawing.
const std::vector<tables::Field*>& DrawFields(tables::Cursor& r) {
  static NamedFields fields([] {
    // One name for each enumerator ahead of kDrSK1, in the same order. The leading underscore
    // marks the computed field, as with "Dn" and "_Dn".
    std::vector<std::string> names{
        "Profil", "Obiekt", "PZ",     "Mb",     "Pkt",    "Az",     "X",      "Y",      "RTi",    "RTp",
        "RN3",    "RN4",    "RC1",    "RC2",    "Stat",   "Typ",    "Rodz",   "Dn",     "Mat",    "Ozn1",
        "Ozn2",   "ONr",    "ORTi",   "ORTp",   "ORN3",   "ORC4",   "ODn",    "_Dx",    "_Dy",    "_RC1",
        "_RC2",   "_RC3",   "_RC4",   "_Stat",  "_Typ",   "_Rodz",  "_Dn",    "_Dw",    "_Mat",   "_Text1",
        "_Text2", "_Ozn1",  "_Ozn2",  "_Opis1", "_Opis2", "_ORC1",  "_ORC2",  "_ORC3",  "_ORC4",  "_ODn"};
    for (int n = 1; n <= 40; ++n) names.push_back(SkName(n));
    for (int n = 1; n <= 10; ++n) names.push_back("W" + std::to_string(n));
    for (int n = 1; n <= 10; ++n) names.push_back("Sm" + std::to_string(n));
    return names;
  }());
  return fields.Of(r);
}

}  // namespace

TWellDrawRecord LoadWellRecord(tables::Cursor& r, double vertScale) {
  const auto& f = DrawFields(r);
  auto num = [&f](size_t at) { return f[at]->AsFloat(); };
  auto str = [&f](size_t at) { return f[at]->AsString(); };
  TWellDrawRecord w;
  const double bottom = num(kDrRC2Level);
  const double floor = num(kDrRC3Level);
  // An unusable scale becomes 1, so the divisions below never meet a zero or a NaN.
  const double scale = std::isfinite(vertScale) && vertScale > 0 ? vertScale : 1.0;

  w.Profil = f[kDrProfil]->AsInteger();
  w.Obiekt = f[kDrObiekt]->AsInteger();
  w.PZ = f[kDrPZ]->AsInteger();
  w.Mb = num(kDrMb);
  w.Pkt = str(kDrPkt);
  w.Az = num(kDrAz);
  w.X = num(kDrX);
  w.Y = num(kDrY);
  w.RTi = num(kDrRTi);
  w.RTp = num(kDrRTp);
  w.RN3 = num(kDrRN3);
  w.RN4 = num(kDrRN4);
  w.RC1 = str(kDrRC1);
  w.RC2 = str(kDrRC2);
  w.Stat = str(kDrStat);
  w.Typ = str(kDrTyp);
  w.Rodz = str(kDrRodz);
  w.Dn = str(kDrDn);
  w.Mat = str(kDrMat);
  w.Ozn1 = str(kDrOzn1);
  w.Ozn2 = str(kDrOzn2);
  w.ONr = f[kDrONr]->AsInteger();
  w.ORTi = str(kDrORTi);
  w.ORTp = str(kDrORTp);
  w.ORN3 = num(kDrORN3);
  w.ORC4 = str(kDrORC4);
  w.ODn = str(kDrODn);
  w.ODnValue = w.ODnOther = num(kDrODnD);
  w.Dx = num(kDrDx);
  w.Dy = num(kDrDy);
  w.RC1Level = num(kDrRC1Level);
  w.RC2Level = bottom;
  w.RC3Level = floor;
  w.RC4Level = num(kDrRC4Level);
  w.StatDerived = str(kDrStatD);
  w.TypDerived = str(kDrTypD);
  w.RodzDerived = str(kDrRodzD);
  w.DnValue = num(kDrDnD);
  w.DwValue = num(kDrDwD);
  w.MatDerived = str(kDrMatD);
  w.Text1D = str(kDrText1D);
  w.Text2D = str(kDrText2D);
  w.Ozn1D = str(kDrOzn1D);
  w.Ozn2D = str(kDrOzn2D);
  w.Opis1D = str(kDrOpis1D);
  w.Opis2D = str(kDrOpis2D);
  w.Text2 = w.Text2D;
  w.Ozn2Derived = w.Ozn2D;
  w.Opis2 = w.Opis2D;
  w.ORC1 = num(kDrORC1D);
  w.ORC2 = num(kDrORC2D);
  w.ORC3 = num(kDrORC3D);
  w.ORC4Level = num(kDrORC4D);
  for (size_t i = 0; i < 10; ++i) w.SK[i] = str(kDrSK1 + i);

  // Must name the same systems as precast_ in WellRun, because that list decided how SK27 was
  // stored.
  const bool precast = OneOf(w.Stat, {"Pref.", "BS", "BEWA"});
  for (int n = 11; n <= 40; ++n) {
    const tables::Field& fld = *f[kDrSK1 + static_cast<size_t>(n - 1)];
    double value = 0;
    if (!fld.IsNull()) {
      value = fld.AsFloat();
      // Undoes the conversion made in Run: bottom 98, stored 0.9 and floor 97.9 give a base of 1.0
      // at scale 1. SK15 and SK17 are ring counts, so they alone are not divided by the scale.
      if (n == 27 && !precast) value = (bottom + value - floor) / scale;  // the base height itself
      else if (n != 15 && n != 17) value /= scale;
    }
    w.Values[static_cast<size_t>(n - 11)] = static_cast<float>(value);
  }
  for (size_t i = 0; i < 10; ++i) {
    w.W[i] = str(kDrW1 + i);
    w.Sm[i] = str(kDrSm1 + i);
  }
  return w;
}

}  // namespace compute
