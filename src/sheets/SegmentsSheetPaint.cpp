/*
 * Turns one route row and the sheet's settings into finished cell descriptions: text, fill, font,
 * hatch and placement. ReadSegmentRow copies the needed fields out through a reader, and the
 * painters work from that copy and the settings alone, keeping no state between calls. For the
 * editable grids the painters first settle colours by fixed precedence, then take the computed
 * text from SegmentAutoText or TrenchAutoText where the user has typed nothing. The depth
 * corridor, compared in whole ten-thousandths, drives the warning colours of both the end level
 * and the fixed depth column.
 */
#include "sheets/SegmentsSheetPaint.h"

#include <cmath>

#include "data/NumberText.h"
#include "data/RowFields.h"

namespace sheets {

namespace {

using namespace segcol;

std::string Fixed(double v, int decimals) { return FormatFixed8(v, decimals); }

// The painters' description texts by the project's dictionary bits: both bits the bilingual
// descriptions, bit 0 alone the dictionary's, else the plain texts.
const std::string& ByWersja(int32_t wersja, const std::string& both, const std::string& dictionary,
                            const std::string& plain) {
  // The two-bit test has to come first, since a value of 3 would also pass the single-bit one. So
  // 3 gives the bilingual text, 1 the dictionary text, and 0 or 2 the plain text. The result
  // refers to one of the arguments, so callers copy it while the row still lives.
  if ((wersja & 3) == 3) return both;
  if (wersja & 1) return dictionary;
  return plain;
}

// Holds only for the profile's first node (Obiekt 0) when ProfileProfil is positive.
// EditOutletLevel releases ORC4 alone; the other fields stay locked.
bool BranchLock(const TSegmentPaintSettings& s, const TSegmentRow& row, int field) {
  return row.Obiekt == 0 && s.ProfileProfil > 0 && (field != ORC4 || !s.EditOutletLevel);
}

bool CounterSlope(const TSegmentPaintSettings& s, const TSegmentRow& row, int field) {
  return field == ORC3 && row.RN3 < 0 && s.ProjectFlow == 0;
}

bool MaroonSource(const TSegmentRow& row, int field) {
  return (field == ODn && (row.ONr & 0x40)) || (field == Ozn2 && (row.ONr & 0x80));
}

// The maroon bit wins over the teal one: an Ozn2 cell with both 0x80 and 0x20 set in ONr is
// maroon. Teal also needs bit 0 of ProjectWersja.
TRgb SourceColour(const TSegmentPaintSettings& s, const TSegmentRow& row, int field) {
  if (MaroonSource(row, field)) return colour::Maroon;
  if (field == Ozn2 && (s.ProjectWersja & 1) && (row.ONr & 0x20)) return colour::Teal;
  return colour::Silver;
}

TRgb FocusColour(const TSegmentPaintSettings& s) { return s.SheetActive ? colour::Navy : colour::Gray; }

// Converts to ten-thousandths, so "1.2" becomes 12000. The fallback is returned as it stands and
// must already be in that unit.
int64_t Scaled(std::string_view text, int64_t otherwise) {
  if (text.empty()) return otherwise;
  return std::llround(ParseLeadingFloat(text) * 10000);
}

}  // namespace

// Fields taken through OtherEnd come from the row's other end. ONr is one of them: it is the other
// end's Nr, and its bits 0x20, 0x40 and 0x80 choose the source colours.
TSegmentRow ReadSegmentRow(const TRowReader& row) {
  namespace field = data::field;
  namespace derived = data::derived;
  using field::OtherEnd;
  TSegmentRow r;
  r.Obiekt = row.Integer(field::Obiekt);
  r.ONr = row.Integer(OtherEnd(field::Nr));
  r.Kind = row.Text(field::ID);
  r.Pkt = row.Text(field::Pkt);
  r.OPkt = row.Text(OtherEnd(field::Pkt));
  r.OID = row.Text(OtherEnd(field::ID));
  r.Mb = row.Number(field::Mb);
  r.Odl = row.Number(field::Odl);
  r.OOdl = row.Number(OtherEnd(field::Odl));
  r.OMb = row.Number(OtherEnd(field::Mb));
  r.RTp = row.Number(field::RTp);
  r.RN1 = row.Number(field::RN1);
  r.RN2 = row.Number(field::RN2);
  r.RN3 = row.Number(field::RN3);
  r.RN4 = row.Number(field::RN4);
  r.ORN4 = row.Number(OtherEnd(field::RN4));
  r.Opis2 = row.Text(derived::Opis2);
  r.Ozn2 = row.Text(derived::Ozn2);
  r.Text2 = row.Text(derived::Text2);
  r.OOpis1 = row.Text(derived::OtherEnd(derived::Opis1));
  r.OOpis2 = row.Text(derived::OtherEnd(derived::Opis2));
  r.OOzn1 = row.Text(derived::OtherEnd(derived::Ozn1));
  r.OOzn2 = row.Text(derived::OtherEnd(derived::Ozn2));
  r.OText1 = row.Text(derived::OtherEnd(derived::Text1));
  r.OText2 = row.Text(derived::OtherEnd(derived::Text2));
  r.ODw = row.Number(derived::OtherEnd(derived::Dw));
  return r;
}

bool IsArrow(std::string_view text) { return text == "->" || text == "<-"; }

// An empty limit leaves its side practically open: "1.2" with an empty RC4 gives 12000 to
// 99990000, that is 1.2 to 9999.
TDepthCorridor DepthCorridor(std::string_view profileRC3, std::string_view profileRC4) {
  return {Scaled(profileRC3, 0), Scaled(profileRC4, 99990000)};
}

// Rounding to whole units keeps binary noise out of the comparison: RTp 102.50 less RN4 100.90 is
// exactly 16000, which equals a limit typed as "1.6".
int64_t EndLevelDepth(const TSegmentRow& row) { return std::llround((row.RTp - row.RN4) * 10000); }

bool EndLevelInCorridor(const TSegmentPaintSettings& s, const TSegmentRow& row) {
  const TDepthCorridor c = DepthCorridor(s.ProfileRC3, s.ProfileRC4);
  const int64_t depth = EndLevelDepth(row);
  return c.Min <= depth && depth <= c.Max;
}

// Returns nothing when the cell should show its stored text. An arrow counts as not entered only
// for ORC1 to ORC4; in the other fields just an empty cell is filled in.
std::optional<std::string> SegmentAutoText(const TSegmentPaintSettings& s, const TSegmentRow& row, int field,
                                           std::string_view stored) {
  if (!s.ShowAutoValues) return std::nullopt;
  const bool empty = stored.empty();
  const bool open = empty || IsArrow(stored);
  switch (field) {
    case RC3:
    case RC4:
      if (empty) return "0.0";
      break;
    case Ozn2:
      if (empty) return ByWersja(s.ProjectWersja, row.Opis2, row.Ozn2, row.Text2);
      break;
    case ODn:
      if (!empty || (row.Obiekt < 1 && s.ProfileProfil == 0)) break;
      return s.DnText;
    case ORC1:
      if (open && row.Obiekt > 0) return Fixed(row.RN1, 2);
      break;
    case ORC2:
      if (open && row.Obiekt > 0) return Fixed(row.RN2, s.Decimals);
      break;
    case ORC3:
      if (open && row.Obiekt > 0) {
        // RN3 is a fraction shown in percent. With two decimals, 0.015 reads "1.50" in an empty
        // cell; a stored arrow adds the marker, "<< 1.50" when CalcFromEnd is set and "1.50 >>"
        // otherwise. CalcFromEnd decides the side, not the direction of the stored arrow.
        std::string t = Fixed(row.RN3 * 100, s.Decimals);
        if (IsArrow(stored)) t = s.CalcFromEnd ? "<< " + t : t + " >>";
        return t;
      }
      break;
    case ORC4:
      // Unlike the other levels, this one has no Obiekt condition, so the profile's first node
      // shows its level too.
      if (open) return Fixed(row.RN4, s.Decimals);
      break;
    default: break;
  }
  return std::nullopt;
}

std::optional<std::string> TrenchAutoText(const TSegmentPaintSettings& s, const TSegmentRow& row, int field) {
  if (!s.ShowAutoValues) return std::nullopt;
  switch (field) {
    case K1: return s.K1Text;
    case K2: return s.K2Text;
    case K3:
      // K3 and K4 are neighbouring columns, so with ODw at zero their two words read across as
      // "brak wykopu", no trench.
      if (row.ODw == 0) return "brak";
      return s.K3 != 0 ? Fixed(s.K3, 2) : "90";
    case K4:
      if (row.ODw == 0) return "wykopu";
      return s.K4 != 0 ? Fixed(s.K4, 3) : "PION";
    case OK1: return s.OK1Text;
    case OK2: return s.OK2Text;
    case ODw: return Fixed(row.ODw, 2);
    case OOzn1: return ByWersja(s.ProjectWersja, row.OOpis1, row.OOzn1, row.OText1);
    case OOzn2: return ByWersja(s.ProjectWersja, row.OOpis2, row.OOzn2, row.OText2);
    default: return std::nullopt;
  }
}

// Ignores ShowAutoValues and gives bare values: no slope markers, no words for a zero K3 or K4,
// and two decimals for levels and slope whatever s.Decimals says. A field without a computed value
// yields an empty string.
std::string ToggledAutoText(const TSegmentPaintSettings& s, const TSegmentRow& row, int field) {
  switch (field) {
    case K1: return s.K1Text;
    case K2: return s.K2Text;
    case K3: return Fixed(s.K3, 2);
    case K4: return Fixed(s.K4, 3);
    case OK1: return s.OK1Text;
    case OK2: return s.OK2Text;
    case ORC1: return Fixed(row.RN1, 2);
    case ORC2: return Fixed(row.RN2, 2);
    case ORC3: return Fixed(row.RN3 * 100, 2);
    case ORC4: return Fixed(row.RN4, 2);
    case Ozn2: return ByWersja(s.ProjectWersja, row.Opis2, row.Ozn2, row.Text2);
    case OOzn1: return ByWersja(s.ProjectWersja, row.OOpis1, row.OOzn1, row.OText1);
    case OOzn2: return ByWersja(s.ProjectWersja, row.OOpis2, row.OOzn2, row.OText2);
    case ODn: return row.Obiekt < 1 && s.ProfileProfil == 0 ? std::string() : s.DnText;
    case ODw: return Fixed(row.ODw, 2);
    default: return {};
  }
}

// Fill, font, hatch and text background are each settled by their own chain of tests. The chains
// depend on each other: a font is picked to be read on the background the same state produces, so
// a change of order in one must be checked against the rest.
TCellPaint PaintSegmentCell(const TSegmentPaintSettings& s, const TSegmentRow& row, const TSegmentCell& cell) {
  TCellPaint out;
  const int f = cell.Field;
  // The profile's first node ends no segment: nothing to enter in its drop, levels or description.
  if (row.Obiekt == 0 && (f == Ozn2 || f == ORC1 || f == ORC2 || f == ORC3)) {
    out.Fill = out.TextBackground = colour::Silver;
    if (f == ORC3) out.Text = "Rzecz.  Wylicz.";
    return out;
  }
  const bool empty = cell.Stored.empty();
  const bool arrow = IsArrow(cell.Stored);
  // Empty, arrow and value exclude one another; only a value counts as typed by the user.
  const bool value = !empty && !arrow;
  const bool lock = BranchLock(s, row, f);
  const bool counter = CounterSlope(s, row, f);
  const bool inCorridor = f != ORC4 || EndLevelInCorridor(s, row);
  const TRgb focus = FocusColour(s);
  const TRgb source = SourceColour(s, row, f);

  // A locked cell is filled yellow only when it holds something; an empty one gets its yellow from
  // the hatch. A focused empty cell stays white while computed values show, because the hatch then
  // carries the focus colour.
  if (!empty && lock)
    out.Fill = colour::Yellow;
  else if (!cell.Focused || (empty && s.ShowAutoValues))
    out.Fill = colour::White;
  else
    out.Fill = focus;

  // Empty cells swap font and background: with bit 0x80 set, a typed Ozn2 is maroon on white, an
  // empty one white on maroon.
  if (lock)
    out.Font = colour::Black;
  else if (cell.Focused)
    out.Font = colour::White;
  else if (counter)
    out.Font = value ? colour::Purple : colour::White;
  else if (!inCorridor)
    out.Font = empty ? colour::Yellow : colour::Red;
  else if (MaroonSource(row, f))
    out.Font = empty ? colour::White : colour::Maroon;
  else if (f == Ozn2 && (s.ProjectWersja & 1))
    out.Font = (row.ONr & 0x20) ? (empty ? colour::White : colour::Teal) : colour::Black;
  else
    out.Font = colour::Black;

  // The warnings are tested before focus, so a focused cell still shows a purple or red hatch
  // although its font and text background have changed to the focus colours.
  if (empty || arrow) {
    out.Hatch = true;
    if (counter)
      out.HatchColour = colour::Purple;
    else if (!inCorridor)
      out.HatchColour = colour::Red;
    else if (cell.Focused && s.ShowAutoValues)
      out.HatchColour = focus;
    else if (lock)
      out.HatchColour = colour::Yellow;
    else
      out.HatchColour = source;
  }

  if (lock)
    out.TextBackground = colour::Yellow;
  else if (cell.Focused)
    out.TextBackground = focus;
  else if (value)
    out.TextBackground = colour::White;
  else if (counter)
    out.TextBackground = colour::Purple;
  else if (!inCorridor)
    out.TextBackground = colour::Red;
  else
    out.TextBackground = source;

  // With computed values switched off, an arrow cell shows the arrow itself and an empty cell
  // stays blank.
  out.Text = SegmentAutoText(s, row, f, cell.Stored).value_or(cell.Stored);
  if (f == ODn || f == ORC3 || f == Ozn2) {
    out.Place = TTextPlace::Left;
    out.Offset = 2;
  } else {
    out.Place = TTextPlace::Right;
    out.Offset = 5;
  }

  if (f == ORC3) {
    // The entered or computed slope on the left, the actual slope of the levels on the right.
    std::string actual = Fixed(row.ORN4 * 100, s.Decimals);
    // The comparison is on the shown text, so slopes that round alike hide the right half: "1.50"
    // against "1.50" does. A left text with "<<" or ">>" differs from the bare number, so there
    // the right half appears.
    if (actual != out.Text) {
      out.RightHalf = true;
      // The tolerance is on the fraction, 0.1 of a percent: 1.50 % against 1.55 % stays silver,
      // 1.50 % against 1.70 % turns red.
      out.RightFill = std::fabs(row.ORN4 - row.RN3) <= 0.001 ? colour::Silver : colour::Red;
      out.RightFont = row.RN3 < 0 && s.ProjectFlow == 0 ? colour::Purple : colour::Black;
      out.RightText = std::move(actual);
    }
  }
  return out;
}

// A stored value is left to the grid's own drawing and the colours keep their defaults; only empty
// cells are painted here.
TCellPaint PaintTrenchCell(const TSegmentPaintSettings& s, const TSegmentRow& row, const TSegmentCell& cell) {
  TCellPaint out;
  if (!cell.Stored.empty()) {
    out.DrawnByGrid = true;
    out.Text = cell.Stored;
    return out;
  }
  const TRgb focus = FocusColour(s);
  // The focus colour goes into the fill when computed values are off and into the hatch when they
  // are on, so a focused cell is marked either way.
  out.Fill = cell.Focused && !s.ShowAutoValues ? focus : colour::White;
  out.Hatch = true;
  out.HatchColour = cell.Focused && s.ShowAutoValues ? focus : colour::Silver;
  out.TextBackground = cell.Focused ? focus : colour::Silver;
  out.Font = cell.Focused ? colour::White : colour::Black;
  out.Text = TrenchAutoText(s, row, cell.Field).value_or("");
  if (cell.Field == OOzn1 || cell.Field == OOzn2) {
    out.Place = TTextPlace::Left;
    out.Offset = 5;
  } else {
    out.Place = TTextPlace::Right;
    out.Offset = 5;
  }
  return out;
}

TCellPaint PaintSegmentFixedCell(const TSegmentPaintSettings& s, const TSegmentRow& row, TFixedGrid grid,
                                 std::string_view column, bool selected) {
  TCellPaint out;
  out.Fill = out.TextBackground = colour::Silver;
  // The trench grid takes OID and Odl from the other end's ID and Mb, while the other grids show
  // the node pair and the row's own Odl. An unknown column leaves the text empty.
  if (column == "Pkt")
    out.Text = row.Pkt;
  else if (column == "__LB1")
    out.Text = "RTp =";
  else if (column == "__LB2")
    out.Text = " Gł.=";
  else if (column == "__LB3")
    out.Text = "[m]";
  else if (column == "RTp")
    out.Text = Fixed(row.RTp, 2);
  else if (column == "__Zgo")
    out.Text = Fixed(row.RTp - row.RN4, 2);
  else if (column == "__Mbo")
    out.Text = Fixed(row.Mb - row.Odl, 2);
  else if (column == "OID")
    out.Text = grid == TFixedGrid::Trench ? row.OID : row.OPkt + "   -   " + row.Pkt;
  else if (column == "OOdl")
    out.Text = Fixed(row.OOdl, 2);
  else if (column == "Odl")
    out.Text = Fixed(grid == TFixedGrid::Trench ? row.OMb : row.Odl, 2);

  const bool label = column == "__LB1" || column == "__LB2" || column == "__LB3";
  // True on either side of the corridor, so a depth that is too small turns red just as one that
  // is too large.
  const bool deep = column == "__Zgo" && !EndLevelInCorridor(s, row);
  if (selected) {
    // Labels and OID never turn bold, so a selected row stresses only its values; an
    // out-of-corridor depth stays red whether selected or not.
    out.Bold = !(column == "OID" || label);
    out.Font = out.Bold ? (deep ? colour::Red : colour::Navy) : colour::Black;
  } else {
    out.Font = column == "OID" ? colour::Black : deep ? colour::Red : colour::Gray;
  }

  if (column == "Pkt" || column == "OID") {
    out.Place = TTextPlace::Centre;
    out.Offset = 0;
  } else if (column == "__Mbo" || column == "__LB1" || column == "RTp") {
    out.Place = TTextPlace::Right;
    out.Offset = 1;
  } else {
    out.Place = TTextPlace::Left;
    out.Offset = 2;
  }
  return out;
}

}  // namespace sheets
