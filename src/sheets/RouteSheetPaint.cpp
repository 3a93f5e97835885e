/*
 * Decides from plain facts how a route cell looks: background, hatching, text box, font and text.
 * PaintRouteCell tries its cases in order (column not applicable, first point of a profile, empty
 * cell with an automatic value, terrain row) and returns at the first that fits; what is left goes
 * to the grid as Default. Automatic text and its source colour come from RouteAutoValue and
 * RouteSourceColour, while PaintRouteFixedCell takes a separate path for the fixed grids. No state
 * is kept between calls.
 */
#include "sheets/RouteSheetPaint.h"

#include <cmath>
#include <initializer_list>
#include <string_view>

#include "compute/OneOf.h"
#include "platform/text/DecimalMark.h"
#include "platform/text/ShownNumber.h"
#include "sheets/RouteSheetFields.h"

namespace sheets {

namespace {

using compute::OneOf;

Rgb FocusColour(const RouteCellFacts& c) { return c.SheetActive ? colour::Navy : colour::Gray; }

// The counts of rings show halves but no false decimals.
std::string CountText(double v) {
  // 2 prints without decimals, 2.5 with one and 2.25 with two. Whole numbers and halves are exact
  // in binary, so comparing with == is reliable here.
  if (v == std::floor(v)) return FixedText(v, 0);
  if (v * 2 == std::floor(v * 2)) return FixedText(v, 1);
  return FixedText(v, 2);
}

std::string Opt(const std::optional<double>& v, int decimals) { return v ? FixedText(*v, decimals) : ""; }

// The cell's own value as the sheet shows it.
std::string OwnValueText(const RouteRowFacts& row, const RouteCellFacts& c) {
  const int p = c.Field;
  if (!c.OwnText) return "";
  // A cell with text but no number falls back to its display text, so the optional number is never
  // read while empty.
  auto num = [&](int decimals) { return c.OwnNumber ? FixedText(*c.OwnNumber, decimals) : *c.OwnText; };
  if (p == rf::Mb || p == rf::Odl) return num(2 + c.Precision);
  if (p == rf::Kt || p == rf::Az || p == rf::OAz) return num(1);
  if (p == rf::X || p == rf::Y) return num(3);
  if (p == rf::OK3) return num(2);
  // An entered terrain level shows the level it gave.
  if (p == rf::ORTi) return Opt(row.RTi, 2);
  if (p == rf::ORTp) return Opt(row.RTp, 2);
  return *c.OwnText;
}

std::string CellText(const RouteRowFacts& row, const RouteCellFacts& c) {
  if (c.OwnText) return OwnValueText(row, c);
  return c.ShowAutoValues ? RouteAutoValue(row, c) : "";
}

// Must list the same columns as RouteAutoValue handles. A column missing here would lose its
// hatching and automatic text on an empty node cell; one missing there would be hatched with no
// text.
bool HasAutoValue(int p) {
  return OneOf(p, {rf::RC1, rf::RC2, rf::Typ, rf::Dn, rf::Dw, rf::Mat, rf::Ozn1, rf::OPZ, rf::OAz, rf::ORTi, rf::ORTp,
                   rf::OK3}) ||
         rf::IsSK1to10(p);
}

// A terrain point is lit while it has a chainage or terrain points are being entered.
bool TerrainLit(const RouteRowFacts& row, const RouteCellFacts& c) { return !row.MbText.empty() || c.PointKind == 2; }

}  // namespace

std::string FixedText(double value, int decimals) { return text::ShownNumber(value, decimals, text::DecimalSeparator); }

std::string RouteAutoValue(const RouteRowFacts& row, const RouteCellFacts& c) {
  const int p = c.Field;
  if (p == rf::ORTi) return Opt(row.RTi, 2);
  if (p == rf::ORTp) return Opt(row.RTp, 2);
  if (p == rf::OPZ) return row.OODC;
  if (p == rf::Typ) return c.ProjectTyp;
  // The catalogue index wins over the diameter. Without an index, a dDn of 0.2 gives 0.2 * 1000,
  // shown as "200"; without either the text is empty.
  if (p == rf::Dn) return !row.Index.empty() ? row.Index : row.dDn ? FixedText(*row.dDn * 1000, 0) : "";
  if (p == rf::Dw) {
    if (!row.TerrainRow()) return "TAK";
    // The limit itself still counts as near: with a text height of 2 and a scale of 0.5 it is 2 *
    // 2 * 0.5 = 2, so an Odl of 2 gives "~ PZ" and 2.1 goes on to the option word.
    if (row.Odl <= 2 * c.ProfileTextHeight3 * c.ProfileHorzScale) return "~ PZ";
    return c.OptionWordsHitMask1 ? "Auto" : "NIE";
  }
  if (p == rf::Mat) return "0";
  if (p == rf::Ozn1) {
    // Bit 0 is tested first, so bit 1 alone changes nothing: Wersja 0 and 2 give dText1, 1 gives
    // dOzn1 and 3 gives dOpis1.
    if (!(c.ProjectWersja & 1)) return row.dText1;
    return (c.ProjectWersja & 2) ? row.dOpis1 : row.dOzn1;
  }
  if (p == rf::OK3) return row.OK4 ? FixedText(*row.OK4, 1) : "60.0";
  if (p == rf::OAz) {
    if (row.TerrainRow()) return FixedText(0.3 * c.PlanTextHeightTerrain, 1);
    // For these types the result is the usual 0.3 of the text height plus a share of the diameter.
    // With dDn 1, scale 0.5 and text height 2 it is (0.6 / 0.5 + 6) / 10 = 0.72, against 0.6 from
    // the plain rule below. A missing dDn counts as 0.
    if (c.PlanDrawingKind > 1 &&
        OneOf(row.Typ, {"BS", "WAVIN", "STUDNIA", "KOMORA", "OSADNIK", "ZBIORNIK", "WPUST"}))
      return FixedText((0.6 * row.dDn.value_or(0) / c.PlanBaseHorzScale + 3 * c.PlanTextHeightNodes) / 10, 2);
    return FixedText(0.3 * c.PlanTextHeightNodes, 1);
  }
  if (p == rf::RC1) return Opt(row.dRC1, 2);
  if (p == rf::RC2) return Opt(row.dRC2, 2);
  if (rf::IsSK1to10(p)) {
    if (row.Stat.empty()) return "";
    // Zero-based index into SKAuto, which holds SK11 to SK20: the SK1 column shows the value of
    // SK11. Indexes 4 and 6 are therefore the columns SK5 and SK7, the two printed as counts.
    const int i = p - rf::SK1;
    const auto& v = row.SKAuto[i];
    if (!v) return "";
    return (i == 4 || i == 6) ? CountText(*v) : FixedText(*v, 2);
  }
  return "";
}

// The rules add up: each can rule a column out, and none can bring it back. PaintRouteCell asks
// this first, so a cell refused here shows no text even when the field holds a value.
bool RouteCellNotApplicable(const RouteRowFacts& row, int p) {
  const bool sk = rf::IsSK1to10(p);
  const std::string& t = row.Typ;
  if (OneOf(t, {"", "-", "ZLACZKA", "LIFT", "LUK", "TROJNIK", "ZASLEPKA", "OBEJMA", "REDUKCJA"}) &&
      (OneOf(p, {rf::RC1, rf::RC2, rf::Mat}) || sk))
    return true;
  const bool noBottom = OneOf(t, {"ARMATURA", "HYDRANT"}) || (t == "RYNNA" && row.Rodz != "PRZY BUD.") ||
                        (t == "SKRZYNKA" && row.Rodz == "ULICZNA");
  if (noBottom && (OneOf(p, {rf::RC2, rf::Mat}) || sk)) return true;
  // The SK columns need Stat "Typowy" or "Pref."; an empty Stat rules them all out, whatever the
  // type.
  if (row.Stat != "Typowy" && row.Stat != "Pref." && sk) return true;
  if (t == "BS" && !row.Rodz.empty()) {
    const char first = row.Rodz[0];
    if ((first == 'A' || first == 'B' || first == 'C') && OneOf(p, {rf::SK(3), rf::SK(4), rf::SK(5), rf::SK(8)})) return true;
    if ((first == 'D' || first == 'E') && OneOf(p, {rf::SK(3), rf::SK(8)})) return true;
  }
  // Of the SK columns this leaves SK2, SK3 and SK4.
  if (t == "WAVIN" && (p == rf::Mat || p == rf::SK(1) || (p >= rf::SK(5) && p <= rf::SK(10)))) return true;
  // A missing SK14 counts as zero, so SK5 applies only where SK14 holds a value other than 0.
  if (row.SK14.value_or(0) == 0 && p == rf::SK(5)) return true;
  // A terrain point's deflection and direction stay readable (yellow): only node columns go.
  if (row.TerrainRow() && (OneOf(p, {rf::RC1, rf::RC2, rf::Stat, rf::Typ, rf::Dn, rf::Mat, rf::Ozn1}) ||
                           rf::IsConnectionDescription(p) || sk))
    return true;
  return false;
}

Rgb RouteSourceColour(const RouteRowFacts& row, const RouteCellFacts& c) {
  const int p = c.Field, bits = row.ONr;
  Rgb out = colour::Silver;
  if ((p == rf::RC1 && (bits & 1)) || (p == rf::RC2 && (bits & 2)) || (p == rf::Dn && (bits & 4)) ||
      (p == rf::Ozn1 && (bits & 8)))
    out = colour::Olive;
  // SK5 and SK7 have no bit in this table and so keep silver.
  static constexpr struct {
    int sk, bit;
  } kWellBits[] = {{1, 0x100}, {2, 0x200}, {3, 0x400}, {4, 0x800}, {6, 0x1000}, {8, 0x2000}, {9, 0x4000}, {10, 0x8000}};
  // Later tests override earlier ones. On Dn, bits 0x104 first give olive for bit 4 and then
  // maroon, because a set well bit takes the value above 255.
  if (p == rf::Dn && bits > 255) out = colour::Maroon;
  for (const auto& w : kWellBits)
    if (p == rf::SK(w.sk) && (bits & w.bit)) out = colour::Maroon;
  if (p == rf::Ozn1 && (bits & 0x10) && (c.ProjectWersja & 1)) out = colour::Teal;
  return out;
}

CellPaint PaintRouteCell(const RouteRowFacts& row, const RouteCellFacts& c) {
  const int p = c.Field;
  CellPaint out;
  if (RouteCellNotApplicable(row, p)) {
    out.Background = colour::Silver;
    return out;
  }
  const bool empty = !c.OwnText;
  // The first point of a profile.
  if (row.Mb == 0 && !row.MbText.empty() &&
      ((c.Page == RoutePage::Course && !OneOf(p, {rf::Mb, rf::Az, rf::ORTi, rf::ORTp})) || c.ProfileBranch > 0)) {
    // These junction types keep white instead of the branch's yellow. The first-point case returns
    // before the general hatching of empty cells, so an empty Dn gets its hatch right here, olive
    // when bit 4 marks a source.
    const bool junctionDn = p == rf::Dn && OneOf(row.Typ, {"ZLACZKA", "LIFT", "TROJNIK", "OBEJMA"});
    out.Font = c.Focused ? colour::White : colour::Black;
    if (c.Focused) out.Background = FocusColour(c);
    else if (c.ProfileBranch > 0 && !junctionDn) out.Background = colour::Yellow;
    else out.Background = OneOf(p, {rf::Odl, rf::Kt, rf::OPZ}) ? colour::Yellow : colour::White;
    out.Text = CellText(row, c);
    if (junctionDn && empty) {
      out.Hatched = true;
      out.Hatch = (row.ONr & 4) ? colour::Olive : colour::Silver;
    }
    if (p == rf::Pkt) out.Align = TextAlign::Centre, out.Offset = 0;
    else if (OneOf(p, {rf::Typ, rf::Rodz})) out.Align = TextAlign::Left, out.Offset = 2;
    else if (OneOf(p, {rf::Ozn1, rf::Opis1, rf::Opis2, rf::OOpis1, rf::OOpis2})) out.Align = TextAlign::Left, out.Offset = 5;
    else out.Align = TextAlign::Right, out.Offset = 5;
    return out;
  }
  // Reached only for columns that apply to the row, and hatched even when automatic values are
  // switched off; the switch removes just the text and its box.
  if (HasAutoValue(p) && empty) {
    const bool terrain = row.TerrainRow();
    if (terrain) {
      if (OneOf(p, {rf::Dw, rf::OAz, rf::ORTi, rf::ORTp, rf::OK3})) out.Background = TerrainLit(row, c) ? colour::Lime : colour::White;
      else if (p == rf::OPZ) out.Background = TerrainLit(row, c) ? colour::Yellow : colour::White;
      else out.Background = colour::Yellow;
    } else {
      // With automatic values shown, the focus colour goes to the hatch and the box instead, so
      // the background stays white behind them.
      out.Background = c.Focused && !c.ShowAutoValues ? FocusColour(c) : colour::White;
    }
    const Rgb source = RouteSourceColour(row, c);
    out.Hatched = true;
    out.Hatch = terrain ? colour::Black : (c.Focused && c.ShowAutoValues ? FocusColour(c) : source);
    out.Text = c.ShowAutoValues ? RouteAutoValue(row, c) : "";
    // An automatic value can itself be empty, for example Dn with neither index nor diameter; then
    // no box is drawn over the hatch.
    if (!out.Text.empty()) {
      out.TextBox = true;
      out.Box = c.Focused ? FocusColour(c) : source;
      out.Font = c.Focused || source != colour::Silver ? colour::White : colour::Black;
    }
    if (OneOf(p, {rf::Stat, rf::Typ, rf::Ozn1, rf::Ozn2})) out.Align = TextAlign::Left, out.Offset = 2;
    else out.Align = TextAlign::Right, out.Offset = 5;
    return out;
  }
  if (row.TerrainRow()) {
    if (c.Focused) out.Background = FocusColour(c);
    else if (OneOf(p, {rf::Kt, rf::Az, rf::X, rf::Y})) out.Background = colour::Yellow;
    else out.Background = TerrainLit(row, c) ? colour::Lime : colour::White;
    out.Font = c.Focused ? colour::White : colour::Black;
    out.Text = CellText(row, c);
    if (OneOf(p, {rf::Ozn1, rf::Ozn2})) out.Align = TextAlign::Left, out.Offset = 2;
    else out.Align = TextAlign::Right, out.Offset = 2;
    return out;
  }
  out.Default = true;
  return out;
}

CellPaint PaintRouteFixedCell(const RouteRowFacts& row, const RouteCellFacts& c, const std::string& calc) {
  CellPaint out;
  out.Background = colour::Silver;
  const int p = c.Field;
  const bool label = calc == "__LB1" || calc == "__LB2" || calc == "__LB6";
  // The calculated names are tested before the positions, so a name wins over whatever Field
  // holds. "__Zgo" needs both levels: RTp 102.5 less RN4 100 shows 2.5 with two decimals, and one
  // missing level leaves it blank. For Typ the empty ID is tested first because TerrainRow() is
  // also true for an empty ID, which would label a blank row "terenu".
  if (calc == "__LB1") out.Text = "RTp =";
  else if (calc == "__LB2") out.Text = " Gł.=";
  else if (calc == "__LB6") out.Text = c.ProjectKt != 0 ? "Rz.o. =" : "Rz.d. =";
  else if (calc == "__Zgo") out.Text = row.RTp && row.RN4 ? FixedText(*row.RTp - *row.RN4, 2) : "";
  else if (p == rf::Mb) out.Text = row.MbText.empty() ? "" : FixedText(row.Mb, 2);
  else if (p == rf::Typ) out.Text = row.ID.empty() ? "" : row.TerrainRow() ? "terenu" : !row.OwnTyp.empty() ? row.OwnTyp : c.ProjectTyp;
  else if (p == rf::RTp) out.Text = Opt(row.RTp, 2);
  else if (p == rf::RN4) out.Text = Opt(row.RN4, 2);
  else if (p == rf::dRC4) out.Text = Opt(row.dRC4, 2);
  else if (p == rf::SK27) out.Text = Opt(row.SK27, 2);
  else out.Text = c.OwnText.value_or("");
  // Labels on the current row turn black but never bold navy, which keeps that emphasis for
  // values.
  if (c.Selected && !label) {
    out.Font = colour::Navy;
    out.Bold = true;
  } else {
    out.Font = c.Selected ? colour::Black : colour::Gray;
  }
  if (p == rf::Pkt && calc.empty()) out.Align = TextAlign::Centre, out.Offset = 0;
  else if (calc == "__LB1" || (calc.empty() && OneOf(p, {rf::Mb, rf::RTp, rf::RN4}))) out.Align = TextAlign::Right, out.Offset = 1;
  else out.Align = TextAlign::Left, out.Offset = 2;
  return out;
}

}  // namespace sheets
