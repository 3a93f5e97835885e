/*
 * Decides what the objects sheet shows and does, as functions that work from their arguments alone
 * and touch neither cursor nor window. The caller gathers a row into ObjectRowValues and the
 * shared settings into ObjectEnv, and gets back columns, titles, filters, colours, texts or a key
 * plan to carry out. A cell's own text goes through OwnCellText first; PaintObjectCell then adds
 * collision flags and value-source colours, and takes ShownAutoValue where that text is empty.
 * AcceptedAutoValue gives the text to store when the user accepts an automatic value, and its
 * formats differ from the shown ones in several fields. Field numbers and value bits tie the parts
 * together, so a change to either reaches columns, painting, edit panel and keys alike.
 */
#include "sheets/ObjectsSheetRules.h"

#include <cmath>
#include <initializer_list>
#include <numbers>

#include "compute/OneOf.h"
#include "data/NumberText.h"
#include "data/RowFields.h"
#include "platform/text/CodePage.h"
#include "sheets/TypeShortcuts.h"

namespace sheets::objects {

namespace {

namespace field = data::field;
using data::field::OtherEnd;

using compute::OneOf;

// Field positions of the other end's block, by name.
constexpr int kOMb = OtherEnd(field::Mb), kOID = OtherEnd(field::ID), kOOdl = OtherEnd(field::Odl),
              kORN1 = OtherEnd(field::RN1), kORN3 = OtherEnd(field::RN3), kORN4 = OtherEnd(field::RN4),
              kOK1 = OtherEnd(field::K1), kOK3 = OtherEnd(field::K3), kOK4 = OtherEnd(field::K4),
              kORC1 = OtherEnd(field::RC1), kORC2 = OtherEnd(field::RC2), kORC3 = OtherEnd(field::RC3),
              kORC4 = OtherEnd(field::RC4), kOTyp = OtherEnd(field::Typ), kORodz = OtherEnd(field::Rodz),
              kODn = OtherEnd(field::Dn), kOMat = OtherEnd(field::Mat), kOOzn1 = OtherEnd(field::Ozn1),
              kOOzn2 = OtherEnd(field::Ozn2);

// A leader of length zero reads "0.00", never "-0.00".
std::string Fixed(double v, int decimals) { return ::FormatFixed8(v + 0.0, decimals); }

// An empty kind counts with the utilities.
bool UtilityRow(std::string_view kind) { return kind == "uzbr" || kind.empty(); }
bool UtilityOrCrossing(std::string_view kind) { return UtilityRow(kind) || IsCrossingKind(kind); }

// The first character of a UTF-8 text.
std::string FirstChar(std::string_view s) {
  if (s.empty()) return {};
  const auto lead = static_cast<unsigned char>(s[0]);
  // The lead byte tells the length of the character: "Ł" starts with 0xC5, so two bytes are taken.
  // Cutting at one byte would leave half a letter in the cell.
  size_t n = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
  // The length is capped at the text's size, so a character cut off at the end yields the bytes
  // that are there.
  return std::string(s.substr(0, std::min(n, s.size())));
}

// The row's azimuth folded into (-90, 90], in radians.
double FoldedAzimuth(double az) {
  // Expects degrees from 0 to 360. Opposite directions come out the same: 300 gives -60, 200 gives
  // 20, and 270 passes the first test unchanged and becomes 90. The order matters, since
  // subtracting 180 first would turn 300 into 120.
  if (az > 270) az -= 360;
  if (az > 90) az -= 180;
  return az * std::numbers::pi / 180;
}

int NumberClass(std::string_view stat) { return static_cast<int>(std::lround(::ParseLeadingFloat(stat))); }

// Bit 1 switches to the dictionary's texts and bit 2 then picks between them: bits 3 give opis,
// bits 1 give ozn. Without bit 1 the plain text is used, so bits 2 count the same as 0.
std::string DescriptionValue(int32_t dictionaryBits, const std::string& opis, const std::string& ozn,
                             const std::string& text) {
  if (dictionaryBits & 1) return (dictionaryBits & 2) ? opis : ozn;
  return text;
}

// The "Tabela" rules shared by the shown and the accepted value: "PZ", "PW", "~ PZ"; nullopt when
// the number class decides.
std::optional<std::string> NodeTableWord(const ObjectRowValues& r, const ObjectEnv& env) {
  // The type words come before the distance test, so a "wl" row close to the start still reads
  // "PW".
  if (r.Typ == "Opis") return "PZ";
  if (r.Typ == "wl") return "PW";
  // The limit itself counts as near: with a style height of 0.5 and a scale of 10, a distance of
  // exactly 10 gives "~ PZ" and 10.01 goes on to the number class.
  if (r.Odl <= 2 * env.ProfileStyle3Height * env.HorzScale) return "~ PZ";
  return std::nullopt;
}

// Zero means that the type has no option bit. Both callers test for it before looking at the
// option words, because a zero mask could only ever answer "NIE".
int32_t TypeMask(std::string_view typ) {
  if (typ == "Kolizja") return 8;
  if (typ == "ARMATURA") return 16;
  if (typ == "RURA") return 32;
  return 0;
}

bool HitsEnv(const ObjectEnv& env, int32_t mask) { return MaskHitsOptionWords(env.OptionWords3To10, mask); }

// The leader values of a casing pipe drawn along the route (e: half its size plus the style's height).
double LeaderSin(double az, double e) { return -std::sin(FoldedAzimuth(az)) * e / 10; }
// Cosine partner of LeaderSin, both from the folded azimuth, so a pipe at 200 degrees gets the
// same leader as one at 20. With azimuth 0 and e = 2 the pair is sine 0 and cosine 0.2.
double LeaderCos(double az, double e) { return std::cos(FoldedAzimuth(az)) * e / 10; }

bool ElementPipe(const ObjectRowValues& r) { return r.Kind == "elem" && r.Typ == "RURA"; }

// Values shared by the shown and the accepted automatic values.
std::optional<std::string> CommonAutoValue(int f, const ObjectRowValues& r, const ObjectEnv& env) {
  // A nullopt means that the field has no automatic value here. Both callers handle the fields
  // they treat differently first and send the rest to this switch.
  switch (f) {
    case field::RC1: return Fixed(r.RC1, 2);
    // The surface test comes first: a surface has a single level, so the second column repeats RC1
    // whatever the kind. Elements take RC4 instead, and other rows their own RC2.
    case field::RC2: return Fixed(IsSurfaceType(r.Typ) ? r.RC1 : r.Kind == "elem" ? r.RC4 : r.RC2, 2);
    case field::RC3: return r.DxText;
    case field::RC4: return r.DyText;
    case field::Ozn1: return DescriptionValue(env.DictionaryBits, r.Opis1, r.Ozn1, r.Text1);
    case field::Ozn2: return DescriptionValue(env.DictionaryBits, r.Opis2, r.Ozn2, r.Text2);
    case kOMb: return "0";
    case kORN1: return "90.0";
    case kORC1: return Fixed(r.ORC1, 2);
    // The second level of the other end comes from ORC4, matching what an element row does with
    // RC4 above.
    case kORC2: return Fixed(r.ORC4, 2);
    // A pipe's size is scaled by 1000 and shown whole, so 0.11 reads "110"; other types keep the
    // stored unit with two decimals.
    case kODn: return r.OTyp == "RURA" ? Fixed(r.ODw * 1000, 0) : Fixed(r.ODw, 2);
    case kOOzn1: return DescriptionValue(env.DictionaryBits, r.OOpis1, r.OOzn1, r.OText1);
    case kOOzn2: return DescriptionValue(env.DictionaryBits, r.OOpis2, r.OOzn2, r.OText2);
    case kOOdl:
    case kOK1: return "0";
    case kORC3: return r.ODxText;
    case kORC4: return r.ODyText;
    default: return std::nullopt;
  }
}

// The olive (catalogue) and teal (dictionary) bits of a column.
int32_t OliveBit(int f, std::string_view kind) {
  // Bits 0x1 to 0x8 belong to the row's own columns and 0x100 to 0x800 to the other end's. Bit 0x8
  // is shared by both descriptions: it marks Ozn2 on an element row and Ozn1 on other rows. Zero
  // means the column cannot be olive.
  switch (f) {
    case field::RC1: return 0x1;
    case field::RC2: return 0x2;
    case field::Dn: return 0x4;
    case field::Ozn1: return kind != "elem" ? 0x8 : 0;
    case field::Ozn2: return kind == "elem" ? 0x8 : 0;
    case kOOzn2: return 0x800;
    case kORC1: return 0x100;
    case kORC2: return 0x200;
    case kODn: return 0x400;
    default: return 0;
  }
}
int32_t TealBit(int f) {
  // These bits sit between the two olive groups in the same ValueBits word. PaintObjectCell looks
  // at them after the olive bit, and only while the dictionary is switched on.
  switch (f) {
    case field::Ozn1: return 0x10;
    case field::Ozn2: return 0x20;
    case kOOzn1: return 0x40;
    case kOOzn2: return 0x80;
    default: return 0;
  }
}

}  // namespace

// ---- columns, titles, filter

std::vector<ObjectColumn> ObjectColumns(PlacementView view, KindChoice kind) {
  using P = ObjectPage;
  auto col = [](std::string_view grid, P page, int f, std::string title, int width, bool readOnly,
                std::optional<tables::Field::Align> align = std::nullopt) {
    return ObjectColumn{grid, page, GridColumn{f, {}, std::move(title), width, readOnly, align}};
  };
  constexpr std::string_view kLevels = "Dno\nOś\nStrop\nTeren";
  // The order of this list matters: the lines after it address entries by position, and the
  // placement and addition columns are appended behind it.
  std::vector<ObjectColumn> out = {
      col("DBGrid12", P::Object, field::ID, "-", 15, true),
      col("DBGrid12", P::Object, field::RTp, "Rz. t.", 45, true),
      col("DBGrid12", P::Object, field::RN4, "Rz. s.", 45, true),
      col("DBGrid12", P::Object, field::RN1, "Zagł.", 40, true),
      col("DBGrid12", P::Object, field::RN2, "Dn", 33, true),
      col("DBGrid12", P::Object, field::K3, "Ods.", 30, true),
      col("DBGrid11", P::Object, kOID, "->", 34, true),
      col("DBGrid1", P::Object, field::Mb, "[mb]", 50, false),
      col("DBGrid1", P::Object, field::Pkt, "PZ", 50, false, tables::Field::Align::Center),
      col("DBGrid1", P::Object, field::Odl, "Odl.", 40, false),
      col("DBGrid1", P::Object, field::Stat, "Status", 40, false),
      col("DBGrid1", P::Object, field::Typ, "Typ", 75, false),
      col("DBGrid1", P::Object, field::Rodz, "Rodz.", 70, false),
      col("DBGrid1", P::Object, field::Mat, "Ozn", 50, false),
      col("DBGrid1", P::Object, field::RC1, "[m]", 50, false),
      col("DBGrid1", P::Object, field::RC2, "[m, cm]", 50, false),
      col("DBGrid1", P::Object, field::Dn, "Dn", 45, false),
      col("DBGrid2", P::Description, field::Dw, "Tabela", 51, false),
      col("DBGrid2", P::Description, field::Ozn1, "Opis 1", 307, false),
      col("DBGrid2", P::Description, field::Ozn2, "Opis 2", 300, false),
  };
  // Positions count from 0 in the list above: 1 is RTp, 2 is RN4 and 6 is the "->" column; below,
  // 10 is Stat, 14 is RC1 and 17 is Dw. A column inserted earlier would shift the colours and pick
  // lists to the wrong ones.
  out[1].NavyText = out[2].NavyText = out[6].NavyText = true;
  out[10].PickList = "Istn.\nProj.\nLikw.";
  out[14].PickList = kLevels;
  out[17].PickList = "Auto\nTAK\nNIE";

  const bool profile = view == PlacementView::Profile;
  const std::string t1 = profile ? "Odl." : "Az.";
  const std::string t2 = profile ? "X" : kind == KindChoice::Elements ? "R" : "L1";
  const std::string t3 = profile ? "Y" : kind == KindChoice::Elements ? "L" : "L2";
  // Appends three columns under the same titles for either tab. Only the fields differ, so the two
  // tabs cannot drift apart in wording or width.
  auto placement = [&](std::string_view grid, P page, std::array<int, 3> f) {
    out.push_back(col(grid, page, f[0], t1, 41, false));
    out.push_back(col(grid, page, f[1], t2, 33, false));
    out.push_back(col(grid, page, f[2], t3, 33, false));
  };
  // The view changes which fields are bound, not just their titles: the same three places edit
  // offsets in the profile view and an azimuth with two leader lengths otherwise. The columns must
  // therefore be built again after a view change.
  if (profile)
    placement("DBGrid2", P::Description, {kOMb, field::RC3, field::RC4});
  else
    placement("DBGrid2", P::Description, {kORN1, kORN3, kORN4});

  // The addition tab is bound to the other end's block throughout; in the profile view its
  // placement columns are kOOdl, kORC3 and kORC4.
  out.push_back(col("DBGrid3", P::Addition, kOTyp, "Element II", 75, false));
  out.push_back(col("DBGrid3", P::Addition, kORodz, "Rodz.", 70, false));
  out.push_back(col("DBGrid3", P::Addition, kOMat, "Ozn", 52, false));
  out.push_back(col("DBGrid3", P::Addition, kORC1, "[m]", 50, false));
  out.back().PickList = kLevels;
  out.push_back(col("DBGrid3", P::Addition, kORC2, "[m, cm]", 50, false));
  out.push_back(col("DBGrid3", P::Addition, kODn, "[mm, ° ]", 50, false));
  out.push_back(col("DBGrid3", P::Addition, kOOzn1, "Opis 1", 156, false));
  out.push_back(col("DBGrid3", P::Addition, kOOzn2, "Opis 2", 150, false));
  if (profile)
    placement("DBGrid3", P::Addition, {kOOdl, kORC3, kORC4});
  else
    placement("DBGrid3", P::Addition, {kOK1, kOK3, kOK4});
  return out;
}

std::optional<LevelTitles> LevelTitlesFor(ObjectPage page, bool filterAll, KindChoice choice,
                                          std::string_view currentKind) {
  static constexpr LevelTitles kRows[] = {
      {"Rz. osi", "Rz. dna", "Wymiar", "[m]", "[mm,m]"},
      {"Rz.g.", "Rz.d.", "Długość", "[m]", "[mm]"},
      {"Rzędna", "Dług.", "Wymiar", "[mm, m]", "[mm, ° ]"},
      {"Rzędna", "Kąt", "Skala", "[ ° ]", "[X/Y]"},
  };
  // The page is tested first, so the addition tab keeps the element titles whatever the filter or
  // the row says.
  if (page == ObjectPage::Addition) return kRows[2];
  // The choice is used directly as a row index, so the numbers of KindChoice must follow the order
  // of kRows and stay within it.
  if (filterAll) return kRows[static_cast<int>(choice)];
  if (UtilityRow(currentKind)) return kRows[0];
  if (currentKind == "arm") return kRows[1];
  if (currentKind == "elem") return kRows[2];
  if (currentKind == "bloki") return kRows[3];
  // With the filter off the current row decides, and a kind without titles of its own, such as a
  // crossing, gives nullopt instead of a guess.
  return std::nullopt;
}

std::optional<std::string> ObjectKindFilter(bool filterAll, KindChoice choice) {
  // Without the filter all kinds are let through except these two.
  if (!filterAll) return "(N9 <> 'odwiert') and (N9 <> 'warstwa')";
  switch (choice) {
    // The utilities choice also lets through rows with an empty kind and both crossing kinds, so
    // crossings stay visible beside the utilities they are compared with.
    case KindChoice::Utilities: return "(N9 = 'uzbr') or (N9 = '') or (N9 = 'sk') or (N9 = 'ski')";
    case KindChoice::Fittings: return "N9 = 'arm'";
    case KindChoice::Elements: return "N9 = 'elem'";
    default: return std::nullopt;
  }
}

// The page outranks the kind choice, which matters only on the object tab. The "&" marks the
// letter that works as the button's keyboard shortcut.
std::optional<std::string> LibraryCaption(ObjectPage page, KindChoice choice) {
  if (page == ObjectPage::Addition) return "&Biblioteka dodatków";
  if (page == ObjectPage::Description) return "&Biblioteka skrótów";
  switch (choice) {
    case KindChoice::Utilities: return "&Biblioteka uzbrojenia";
    case KindChoice::Fittings: return "&Biblioteka armatury";
    case KindChoice::Elements: return "&Biblioteka elementów";
    default: return std::nullopt;
  }
}

int ObjectsHelpSheet(ObjectPage page) { return 15 + static_cast<int>(page); }

// The braces fill TabLayout by position, so its members and these lists must be changed together.
// The default branch serves the addition tab.
TabLayout LayoutFor(ObjectPage page) {
  switch (page) {
    case ObjectPage::Object:
      return {true, true, true, false, false, true, true, false, {392, 442, 496}, {}, {}};
    case ObjectPage::Description:
      return {false, false, false, true, false, false, false, true, {392, 442, 496}, "Położenie tekstu:", "[m]"};
    default:
      return {false, false, false, false, true, true, false, true, {214, 266, 320}, "Format odnośnika:", "[cm]"};
  }
}

bool AbbreviationOffered(std::string_view id, bool expandsAsType) {
  if (expandsAsType) return false;
  // These are compared in upper case, so "istn." and "Istn." are both left out. The list below is
  // compared exactly: "L=" is left out but "l=" would be offered.
  if (OneOf(text::PolishUpper(id), {"ISTN.", "PROJ.", "RZ.O.=", "RZ.D.=", "SZER.="})) return false;
  return !OneOf(id, {"włączenie do", "włączenie", "połączenie z", "przewodem", "Skrzyżowanie z", "skrzyż.", "L=",
                     "Kąt = ", "Zał.= "});
}

bool MaskHitsOptionWords(std::span<const int32_t> words, int32_t mask) {
  // One shared bit in one word is enough: word 6 hits mask 2. Words of zero or less are passed
  // over, because a negative one has high bits set and -1 would hit every mask.
  for (int32_t w : words)
    if (w > 0 && (w & mask) > 0) return true;
  return false;
}

// ---- collision

Band ProtectionBand(const BandInput& in) {
  // Example: size 0.2, outer size 0.24, level 100 at the axis and clearance 100 mm. The bottom is
  // 99.9 and the wall 0.02, so the band runs from 99.78 to 100.22.
  const double d = in.PipeSize;
  const double bottom = in.LevelsAtAxis ? in.NetworkLevel - d / 2 : in.NetworkLevel;
  // When the outer size is missing or no larger than the pipe size, the wall is taken as a
  // twentieth of the size: 0.2 gives 0.01. Half the difference would otherwise be zero or negative
  // and narrow the band.
  const double wall = d >= in.OuterSize ? d / 20 : (in.OuterSize - d) / 2;
  const double clearance = in.ClearanceMm / 1000;
  return {bottom - wall - clearance, bottom + d + wall + clearance};
}

Extent UtilityExtent(double axis, double width) { return {axis, axis + width / 2, axis - width / 2}; }

bool TypeCollision(const Band& b, const Extent& e) {
  // Three cases: the top lies in the band, the bottom does, or the utility spans the whole band,
  // which the first two would miss. Touching from outside is no collision: with a band of 99.78 to
  // 100.22, a utility whose bottom is exactly 100.22 passes.
  return (b.Lo < e.Top && e.Top < b.Hi) || (b.Lo < e.Bottom && e.Bottom < b.Hi) || (e.Top >= b.Hi && e.Bottom <= b.Lo);
}

bool LevelCollision(int f, std::string_view kind, bool surface, const Band& b, const Extent& e) {
  if (!UtilityOrCrossing(kind)) return false;
  // The first level is flagged when the axis lies in the band. A surface has no lower limit, so
  // one at 99.00 is flagged against a band of 99.78 to 100.22.
  if (f == field::RC1) return (surface || e.Axis > b.Lo) && e.Axis < b.Hi;
  // The second part catches a utility whose lower half crosses the whole band. With the band 99.78
  // to 100.22, axis 100.30 and width 1.2, the bottom is 99.70: this column is flagged although RC1
  // is not.
  if (f == field::RC2 && !surface) return e.Bottom < b.Hi && (e.Bottom > b.Lo || e.Axis > b.Hi);
  return false;
}

bool IsCrossingKind(std::string_view kind) { return kind == "sk" || kind == "ski"; }
bool IsSurfaceType(std::string_view t) { return OneOf(t, {"DROGA", "CHODNIK", "TORY", "ROW", "NASYP"}); }

// ---- automatic values

std::optional<std::string> ShownAutoValue(int f, const ObjectRowValues& r, const ObjectEnv& env) {
  switch (f) {
    case field::Dn:
      if (UtilityOrCrossing(r.Kind)) {
        // This type shows Dw in place of Dn. The types on the next line keep the stored unit with
        // one decimal, and the rest are scaled by 1000, so 0.16 reads "160".
        if (r.Typ == "OGRODZENIE") return Fixed(r.Dw, 1);
        if (OneOf(r.Typ, {"FUNDAMENT", "TRAWKA", "PLIK"}) || IsSurfaceType(r.Typ)) return Fixed(r.Dn, 1);
        return Fixed(r.Dn * 1000, 0);
      }
      if ((r.Kind == "arm" && r.Typ != "PLIK") || ElementPipe(r)) return Fixed(r.Dn * 1000, 0);
      return Fixed(r.Dn, 1);
    case field::Dw: {
      if (auto w = NodeTableWord(r, env)) return w;
      const int n = NumberClass(r.Stat);
      // From 64 up the type picks the option bit, 32 to 63 test bit 4 and lower classes bit 2. A
      // status number of 40 thus reads "Auto" when some option word has bit 4.
      int32_t mask = n >= 64 ? TypeMask(r.Typ) : n >= 32 ? 4 : 2;
      if (mask == 0) return std::nullopt;
      return HitsEnv(env, mask) ? "Auto" : "NIE";
    }
    case kORN3:
      // A pipe's leader follows its azimuth and reaches half its size plus the style's height.
      // Other rows get a fixed share of their text height: 2.5 gives "0.90".
      return Fixed(ElementPipe(r) ? LeaderSin(r.Az, r.Dn / 2 + env.Style48Height) : 0.36 * env.RowPlanStyleHeight, 2);
    case kORN4: return ElementPipe(r) ? Fixed(LeaderCos(r.Az, r.Dn / 2 + env.Style48Height), 2) : "0.00";
    case kOK3:
    case kOK4: {
      if (r.OTyp != "RURA") return std::nullopt;
      // The size is the addition's, but the direction is the row's own azimuth, since both lie
      // along the same route.
      const double e = r.ODn / 2 + env.Style48Height;
      return Fixed(f == kOK3 ? LeaderSin(r.Az, e) : LeaderCos(r.Az, e), 2);
    }
    case kORC1:
    case kORC2:
    case kODn:
    case kOOzn1:
    case kOOzn2:
      // Without an addition there is nothing to derive these from, so the cell stays without a
      // value. The placement fields of the other end are not held back this way.
      if (r.OTyp.empty()) return std::nullopt;
      return CommonAutoValue(f, r, env);
    default: return CommonAutoValue(f, r, env);
  }
}

std::optional<std::string> AcceptedAutoValue(int f, const ObjectRowValues& r, const ObjectEnv& env) {
  switch (f) {
    case field::Dn:
      if (UtilityRow(r.Kind)) {
        if (r.Typ == "OGRODZENIE") return Fixed(r.Dw, 1);
        if (OneOf(r.Typ, {"FUNDAMENT", "TRAWKA"}) || IsSurfaceType(r.Typ)) return Fixed(r.Dn, 1);
        return Fixed(r.Dn * 1000, 0);
      }
      return ElementPipe(r) ? Fixed(r.Dn * 1000, 0) : Fixed(r.Dn, 2);
    case field::Dw: {
      if (auto w = NodeTableWord(r, env)) return w;
      const int n = NumberClass(r.Stat);
      // Here a class of zero or less goes by the type, 1 to 31 tests bit 2 and 32 or more bit 4.
      const int32_t mask = n <= 0 ? TypeMask(r.Typ) : n < 32 ? 2 : 4;
      // An undecided row yields an empty string, which is still a value, where ShownAutoValue
      // returns nullopt for no value.
      if (mask == 0) return std::string();
      return HitsEnv(env, mask) ? "TAK" : "NIE";
    }
    case field::Ozn1:
    case field::Ozn2: {
      // CommonAutoValue has a result for both description fields in every case, which is what
      // allows the direct dereference.
      std::string v = *CommonAutoValue(f, r, env);
      // Only the part before the first comma is accepted: "a, b" becomes "a", although the cell
      // showed the whole text.
      if (const size_t comma = v.find(','); comma != std::string::npos) v.resize(comma);
      return v;
    }
    case kORN3:
    case kORN4:
    case kOK3:
    // The leader lengths are accepted as "0.00", not as the computed lengths shown in the cell.
    case kOK4: return Fixed(0, 2);
    default: return CommonAutoValue(f, r, env);
  }
}

// ---- painting

std::string OwnCellText(int f, std::string_view kind, std::string_view displayText, double value) {
  // An empty text must stay empty here: PaintObjectCell recognises a missing value by it, and
  // formatting the number would turn the gap into "0.00".
  if (IsCrossingKind(kind) && (f == field::Mb || f == field::Odl) && !displayText.empty()) return Fixed(value, 2);
  if ((f == kORN1 || f == kOK1) && !displayText.empty()) return Fixed(value, 1);
  return std::string(displayText);
}

bool PaintsObjectCell(int f, std::string_view kind) {
  if (IsCrossingKind(kind)) return true;
  if (f == field::Typ) return UtilityRow(kind);
  // The range test below takes all fields numbered from kORN1 to kORC4, so it relies on the order
  // of the field block. A field added inside that run is painted as well.
  return OneOf(f, {field::RC1, field::RC2, field::RC3, field::RC4, field::Dn, field::Dw, field::Ozn1, field::Ozn2,
                   kOMb, kOOdl, kODn, kOOzn1, kOOzn2}) ||
         (f >= kORN1 && f <= kORC4);
}

ObjectCellLook PaintObjectCell(const ObjectCellInput& in, const ObjectEnv& env) {
  const ObjectRowValues& r = in.Row;
  const int f = in.Field;
  const bool crossing = IsCrossingKind(r.Kind);
  const bool empty = in.OwnText.empty();
  const bool autoShown = in.ShowAutoValues;
  // The band is the network pipe's and the extent below is the utility's. Both are worked out from
  // the row for each cell, so the flags need no stored state.
  const Band band = ProtectionBand({r.RN2, r.RN4, r.K4, env.LevelsAtAxis, env.ClearanceMm});
  const Extent ext = UtilityExtent(r.RC1, r.Dw);
  const bool t = f == field::Typ && TypeCollision(band, ext);
  const bool s = (f == field::RC1 || f == field::RC2) && LevelCollision(f, r.Kind, IsSurfaceType(r.Typ), band, ext);
  const bool olive = !crossing && (r.ValueBits & OliveBit(f, r.Kind)) != 0;
  // Olive wins over teal when a column has both bits, and crossings get neither because their
  // colours tell the crossing kinds apart.
  const bool teal = !crossing && !olive && (env.DictionaryBits & 1) && (r.ValueBits & TealBit(f)) != 0;
  const Rgb selectedColour = in.SheetActive ? kNavy : kGray;

  ObjectCellLook look;
  look.TypeFlag = t;
  look.LevelFlag = s;
  // The order is the rule: a type collision stays red even when selected, and an empty cell with
  // automatic values stays white so that its text can be read. In that case the selection shows in
  // the hatch colour instead.
  if (t)
    look.Background = kRed;
  else if (empty && autoShown)
    look.Background = kWhite;
  else if (in.Selected)
    look.Background = s ? kRed : selectedColour;
  else if (crossing)
    look.Background = kSilver;
  else
    look.Background = in.GridColour;
  look.SilverFrame = crossing && !in.Selected;

  // White also serves empty olive and teal cells, whose text background is filled with that colour
  // further down.
  if (in.Selected)
    look.Font = kWhite;
  else if ((s && empty) || t)
    look.Font = kBlack;
  else if (crossing)
    look.Font = s && !empty ? kRed : r.Kind == "sk" ? kPurple : kGreen;
  else if (olive)
    look.Font = empty ? kWhite : kOlive;
  else if (teal)
    look.Font = empty ? kWhite : kTeal;
  else
    look.Font = s ? kRed : kBlack;

  // Hatching marks a value that is not the row's own. A type collision is left out because its
  // cell is already filled red.
  if (empty && !t) {
    look.Hatch = s ? HatchStyle::DiagonalCross : HatchStyle::BackwardDiagonal;
    look.HatchColour = s                           ? kRed
                       : crossing                  ? kGray
                       : olive                     ? kOlive
                       : teal                      ? kTeal
                       : in.Selected && autoShown ? selectedColour
                                                   : kSilver;
  }

  if (s || t) {
    // Bold marks a colliding level that the row holds itself; a colliding automatic value gets a
    // red text background without bold.
    look.Bold = !empty && !t;
    look.TextBackground = look.Bold ? look.Background : kRed;
  } else if (in.Selected) {
    look.TextBackground = selectedColour;
  } else if (crossing) {
    look.TextBackground = kSilver;
  } else if (!empty) {
    look.TextBackground = kWhite;
  } else {
    look.TextBackground = olive ? kOlive : teal ? kTeal : kSilver;
  }

  // A row without a distance shows no text in any column, not even its own. The size column is
  // also blank when both sizes are zero, which avoids a "0", except under the elements choice.
  const bool noText = (f == field::Dn && in.Choice != KindChoice::Elements && r.Dn == 0 && r.Dw == 0) || r.MbEmpty;
  if (!noText) {
    if (!empty)
      look.Text = in.OwnText;
    else if (autoShown)
      look.Text = ShownAutoValue(f, r, env);
  }

  // Numbers are aligned to a right edge that must fit the widths in ObjectColumns: 35 serves Odl,
  // 40 wide, and 45 serves columns 50 wide.
  if (OneOf(f, {field::Dn, kODn, field::Odl}))
    look.RightEdge = 35;
  else if (OneOf(f, {field::RC1, field::RC2, kORC1, kORC2, field::Mb}))
    look.RightEdge = 45;
  else if (crossing && f == field::Pkt)
    look.Centred50 = true;
  else if (crossing && f == field::Typ)
    look.X = 2;
  return look;
}

std::string FixedCellText(int f, const FixedRowValues& r) {
  switch (f) {
    // An empty kind gives an empty cell; "uzbr" gives "U".
    case field::ID: return text::PolishUpper(FirstChar(r.Kind));
    case field::RTp: {
      // These statuses show RTi as the ground level and the others RTp. The comparison is in upper
      // case, so the spelling in the row does not matter.
      const bool existing = OneOf(text::PolishUpper(r.Stat), {"ISTN.", "LIKW.", "NIECZ."});
      return Fixed(existing ? r.RTi : r.RTp, 2);
    }
    case field::RN4: return Fixed(r.RN4, 2);
    // This column is computed, not read from RN1: RN4 98.50 and RTp 100.00 give "-1.50".
    case field::RN1: return Fixed(r.RN4 - r.RTp, 2);
    case field::RN2: return Fixed(r.RN2 * 1000, 0);
    case field::K3: return Fixed(r.K3, 2);
    // The dot is written even when a part is missing: "RURA" without a subtype reads "R.", and a
    // row without an addition shows a lone dot.
    case kOID: return FirstChar(r.OTyp) + "." + FirstChar(r.ORodz);
    default: return {};
  }
}

FixedCellLook PaintObjectFixedCell(int f, const FixedRowValues& row, bool selectedRow) {
  FixedCellLook look;
  look.Font = selectedRow ? kNavy : kGray;
  look.X = (f == field::ID || f == field::K3) ? 2 : 5;
  look.Text = FixedCellText(f, row);
  return look;
}

// ---- edit panel

EditPanelLook EditPanelFor(ObjectPage page, int32_t bits, std::string_view kind, bool dictionaryOn, double k3,
                           double rn1) {
  constexpr PanelColours kCatalogue{kOlive, kYellow}, kDictionary{kTeal, kYellow};
  const bool elem = kind == "elem";
  EditPanelLook look;
  // The second level's bit does not count for elements. Either bit colours both level edits, since
  // the two are shown as a pair.
  if ((bits & 0x1) || ((bits & 0x2) && !elem)) look.Rz = look.RN1 = kCatalogue;
  if (bits & 0x4) look.Dn = look.Dw = kCatalogue;
  // The addition tab looks at the other end's bits 0x40 and 0x80, because its description edits
  // show that end's texts.
  if (page == ObjectPage::Addition) {
    if ((bits & 0x40) && dictionaryOn) look.Opis1 = kDictionary;
    if ((bits & 0x80) && dictionaryOn) look.Opis2 = kDictionary;
  } else {
    if (bits & 0x8)
      (elem ? look.Opis2 : look.Opis1) = kCatalogue;
    else if ((bits & 0x10) && dictionaryOn)
      look.Opis1 = kDictionary;
    // This runs last, so on an element row with bits 0x28 and the dictionary on, the dictionary's
    // colours replace the catalogue's on Opis2.
    if ((bits & 0x20) && dictionaryOn) look.Opis2 = kDictionary;
  }
  look.K3Alarm = UtilityOrCrossing(kind) && k3 < 0;
  // Zero counts as a depth; the label changes to a height only for a positive value.
  look.Label4 = rn1 > 0 ? "Wys. " : "Zagł.";
  return look;
}

// ---- keys

std::string_view StatusWord(int key) {
  // An empty word means that the key is no shortcut, and ObjectKeyRule relies on that. The keys
  // reach three words that the Status pick list does not offer: "Włącz.", "Poł." and "Wylot".
  switch (key) {
    case 'I': return "Istn.";
    case 'P': return "Proj.";
    case 'W': return "Włącz.";
    case 'O': return "Poł.";
    case 'Y': return "Wylot";
    case 'L': return "Likw.";
    default: return {};
  }
}

std::string_view LevelWord(int key) {
  // 'O' is also a status key, so the caller must check the column before choosing between the two
  // tables.
  switch (key) {
    case 'D': return "Dno";
    case 'O': return "Oś";
    case 'S': return "Strop";
    case 'T': return "Teren";
    default: return {};
  }
}

ObjectMenuCommand ObjectMenuShortcut(int key, uint8_t shift) {
  // The whole shift state must equal Alt, so Alt together with Ctrl or Shift is not a shortcut.
  if (shift != kAltState) return ObjectMenuCommand::None;
  switch (key) {
    case 'U': return ObjectMenuCommand::Utilities;
    case 'A': return ObjectMenuCommand::Fittings;
    case 'E': return ObjectMenuCommand::Elements;
    case 'P': return ObjectMenuCommand::ToggleContinuation;
    case 'F': return ObjectMenuCommand::ToggleFilter;
    case 'X': return ObjectMenuCommand::CoordinateEntry;
    default: return ObjectMenuCommand::None;
  }
}

// Only describes what the key should do; the caller carries out the plan. Its parts are
// independent, so one key can set several: Ctrl+Down on a level column sets the down flag and also
// asks for a copy.
ObjectKeyPlan ObjectKeyRule(const ObjectKeyInput& in) {
  ObjectKeyPlan plan;
  const int f = in.Field;
  const bool ctrl = in.Shift == kCtrlState;
  if (in.Key == kKeyDown) {
    plan.DownFlag = true;
    plan.GuardDown = in.Page != ObjectPage::Object;
  }
  // Ctrl+Right on a tab's last column and Ctrl+Left on its first move to the neighbouring tab; RC4
  // is the last description column in the profile view. While a row is edited these keys change no
  // tab.
  if (in.Browsing) {
    plan.RefreshPanel = true;
    if (ctrl && in.Key == kKeyRight && f == field::Dn) plan.SwitchTo = ObjectPage::Description;
    if (ctrl && in.Key == kKeyRight && f == field::RC4) plan.SwitchTo = ObjectPage::Addition;
    if (ctrl && in.Key == kKeyLeft && f == field::Dw) plan.SwitchTo = ObjectPage::Object;
    if (ctrl && in.Key == kKeyLeft && f == kOTyp) plan.SwitchTo = ObjectPage::Description;
  }
  const bool typeColumn = f == field::Typ || f == field::Rodz;
  // Tested before the utilities and fittings, so the addition tab uses the element shortcuts
  // whatever kind is chosen.
  if (in.Choice == KindChoice::Elements || in.Page == ObjectPage::Addition) {
    if (typeColumn) {
      plan.Shortcut = TypeShortcutKind::ElementOfRow;
      plan.PickerContext = "Obiekty";
    } else if (f == kOTyp || f == kORodz) {
      plan.Shortcut = TypeShortcutKind::ElementOfAddition;
      plan.PickerContext = "Elementy";
    }
  } else if (typeColumn && (in.Choice == KindChoice::Utilities || in.Choice == KindChoice::Fittings)) {
    plan.Shortcut = in.Choice == KindChoice::Utilities ? TypeShortcutKind::UtilityOfRow : TypeShortcutKind::NodeOfRow;
    plan.PickerContext = "Obiekty";
  }
  // The comparison relies on field numbering: it also guards the status keys, so Stat must not be
  // numbered before RC1. Enter is tested first, and a letter without a word for the column leaves
  // the action unset.
  if (ctrl && f >= field::RC1) {
    if (in.Key == kKeyEnter) {
      plan.Action = ObjectKeyAction::AcceptAutoValue;
    } else if (f == field::Stat && !StatusWord(in.Key).empty()) {
      plan.Action = ObjectKeyAction::SetStatus;
      plan.Word = StatusWord(in.Key);
    } else if ((f == field::RC1 || f == field::RC2) && !LevelWord(in.Key).empty()) {
      plan.Action = ObjectKeyAction::SetLevelReference;
      plan.Word = LevelWord(in.Key);
    } else if (OneOf(in.Key, {int(kKeyUp), int(kKeyDown), int(kKeyPgUp), int(kKeyPgDn)})) {
      plan.Action = ObjectKeyAction::CopyValue;
    }
  }
  // Stands outside the Ctrl block, so it works in every column.
  if (in.Key == kKeyEnter && in.Shift == kAltState) plan.ToggleSideways = true;
  return plan;
}

}  // namespace sheets::objects
