// Unit RysProfil (slope and pipe labels).
#include "profile/SegmentLabels.h"

#include <algorithm>
#include <cmath>

#include "cad/CadText.h"
#include "cad/DrawingOutput.h"
#include "data/AuxCursorSet.h"
#include "data/NumberText.h"
#include "data/RowFields.h"
#include "platform/tables/Cursor.h"
#include "platform/text/CodePage.h"
#include "profile/ProfileSheet.h"
#include "profile/ProfileTexts.h"
#include "profile/SheetConversions.h"

namespace profile {

namespace f = data::field;

namespace {

// The tolerance absorbs the binary error of products and quotients, so 153.00000000000003 still
// counts as whole and FormatSlope adds no needless decimal.
bool HasFraction(double v) { return std::fabs(v - std::round(v)) > 1e-6; }

// Strips blanks only, not tabs. A text of nothing but blanks becomes empty, which the label code
// then treats as a line that is absent.
std::string Trimmed(std::string_view s) {
  const size_t a = s.find_first_not_of(' ');
  if (a == std::string_view::npos) return {};
  const size_t b = s.find_last_not_of(' ');
  return std::string(s.substr(a, b - a + 1));
}

// The bar only marks where a description may be split, so it is removed wherever the text is put
// on a line unsplit.
std::string WithoutBars(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  for (char c : s)
    if (c != '|') out += c;
  return out;
}

// Counts characters rather than bytes, so an accented letter takes one place in the width
// estimates.
double Chars(std::string_view s) { return static_cast<double>(text::Utf8Length(s)); }

// The length text of a label: rounded as the chainages are (option word 1 0x8, step of option
// float 11), in metres.
std::string LengthText(const TProfileSheet& s, double length) {
  // Folding into the hectometre is switched off here: a length of 150 m must read 150, not 50,
  // even on a sheet whose chainages are folded.
  const data::TRoundedValue r =
      RoundChainage(s, s.Word(1) & 0x8, static_cast<int>(std::lround(s.Float(11))), false, length, s.View.HorzScale);
  return FormatFixedDot(r.Value, r.Decimals);
}

}  // namespace

// The sign is dropped, since the slope line shows the direction. For 0.0153 the rounded text gives
// a = 15.3: per cent prints 1.53, per mille 15.3. With `rounded`, a = 15 and per cent prints 1.5.
// A slope of 0.02 prints plain 2.
std::string FormatSlope(double slope, bool rounded, bool perMille) {
  // The per-mille value is rounded through its text, so the label reads what a table would show.
  const double a = ParseLeadingFloat(FormatFixedDot(std::fabs(slope) * 1000, rounded ? 0 : 1));
  const double b = perMille ? a * 10 : a;
  // b is ten times the value to be printed, so a fraction in b means two decimals are needed, and
  // a fraction only in b / 10 means one. Trailing zeros are never written.
  const int decimals = HasFraction(b) ? 2 : HasFraction(b / 10) ? 1 : 0;
  return FormatFixedDot(b / 10, decimals);
}

std::string FormatSlope(const TProfileSheet& s, double slope) {
  const int32_t w = s.Word(1);
  return FormatSlope(slope, w & 0x80, w & 0x1);
}

TTextSpan TextSpan(std::string_view text, double span, double x1, double x2, double height, double widthFactor,
                   int direction) {
  // The width is an estimate from the character count, not a measured one. Ten characters of
  // height 2.5 and factor 0.8 take 20 mm; in a span of 40 mm that leaves a gap of 10 mm at each
  // end. A text that doesn't leave 2 mm free gets the minimum gap and has to be squeezed by the
  // caller's fitted text.
  const double tl = Chars(text) * height * widthFactor;
  const double g = std::max(span - 2 > tl ? (span - tl) / 2 : 0.5, 0.5);
  // On a reversed profile x2 lies to the left of x1, so the ends are exchanged to keep the text
  // reading from left to right.
  if (direction == -1) return {x2 + g, x1 - g};
  return {x1 + g, x2 - g};
}

void PlaceTextInSpan(const TProfileSheet& s, std::string_view text, double& startX, double& endX, double span,
                     double x1, double x2, double height, double widthFactor) {
  const TTextSpan t = TextSpan(text, span, x1, x2, height, widthFactor, s.State.Direction);
  startX = t.StartX;
  endX = t.EndX;
}

// Chooses between three layouts: length on a line of its own, length appended to the text, or no
// length with the text split in up to three lines. Lines that stay empty are skipped by
// DrawSegmentMaterialLabel.
TMaterialLines MaterialLabelLines(std::string_view text, std::string_view secondText, const std::string& lengthText,
                                  double q, int kind) {
  TMaterialLines out;
  const std::string withLength = "L=" + lengthText + "m";
  if (!secondText.empty()) {
    // Dividing by 0.4 asks for 2.5 mm per character, so 10 characters need a segment of 25 mm
    // before the length is appended. A profile of two points (kind 2) never gets the length here.
    const bool room = q >= 20 && Chars(secondText) / 0.4 <= q && kind > 2;
    out.L2 = room ? std::string(secondText) + " " + withLength : std::string(secondText);
  }
  if (text.empty()) return out;
  const std::string_view sep = text.find('|') != std::string_view::npos ? "|" : " ";
  const size_t at = text.find(sep);
  if (q >= 20 && Chars(text) / 0.4 <= q && kind > 2) {
    // The text fits, but with less than 5 mm per character the length would crowd it. Ten
    // characters in 30 mm come here (50 >= 30), while five characters in 30 mm (25 < 30) go on to
    // the single line below.
    if (secondText.empty() && q <= 40 && Chars(text) / 0.2 >= q) {
      if (at != std::string_view::npos) {
        out.L1 = std::string(text.substr(0, at));
        out.L2 = WithoutBars(Trimmed(text::Utf8Truncate(text.substr(at + 1), 50)));
        out.L3 = withLength;
      } else {
        out.L1 = std::string(text);
        out.L2 = withLength;
      }
    } else {
      out.L1 = WithoutBars(text) + " " + withLength;
    }
    return out;
  }
  // Past this test a separator is certain to exist, so `at` is a valid position for the split
  // below.
  if (!secondText.empty() || (text.find(' ') == std::string_view::npos && text.find('|') == std::string_view::npos)) {
    out.L1 = WithoutBars(text);
    return out;
  }
  out.L1 = std::string(text.substr(0, at));
  out.L2 = Trimmed(text::Utf8Truncate(text.substr(at + 1), 50));
  // The remainder is split once more at the same separator: "A|B|C" ends as A, B and C, and bars
  // beyond the second are removed from the last line.
  const size_t at2 = out.L2.find(sep);
  if (at2 != std::string::npos) {
    // L3 has to be cut out before L2 is shortened, because it is read from the part of L2 that the
    // next statement drops.
    out.L3 = WithoutBars(Trimmed(text::Utf8Truncate(std::string_view(out.L2).substr(at2 + 1), 50)));
    out.L2 = Trimmed(std::string_view(out.L2).substr(0, at2));
  }
  return out;
}

// For the second slope the cursor TrasaPom must stand on the segment's row, and the caller must
// have selected the layer. The normal label selects layers 15 and 16 itself and leaves 16 current.
void DrawSegmentSlopeLabel(const TProfileSheet& s, uint8_t mode, int group, int column, int kind, double xStart,
                           double xEnd, double length, double slope, bool alternative) {
  view::TFormView& v = s.View;
  const double m = std::fabs(xEnd - xStart);
  // A cell under 5 mm has no room for texts and is left out whole, lines included. The negated
  // comparison also rejects a width that is not a number.
  if (!s.RowOn(15) || !(m >= 5 || kind == 2 || alternative)) return;
  const double top = s.RowBottom[14], bottom = s.RowBottom[15];
  const int d = s.State.Direction;
  const double h4 = s.Style(4).Height, f4 = s.Style(4).WidthFactor;
  const int32_t w1 = s.Word(1);

  if (!alternative) {
    v.SelectLayer(mode, 15);
    v.DrawLine(mode, group, column, xStart, top, xStart, bottom, 0, 0);
    v.DrawLine(mode, group, column, xEnd, top, xEnd, bottom, 0, 0);
  }

  // Where the two texts stand: centred for a level segment and the second slope, else at the ends,
  // the slope text on the side the pipe rises to.
  double slopeX, slopeY, lengthX, lengthY;
  int slopeJust, lengthJust;
  const double mid = (xStart + xEnd) / 2;
  if (slope == 0 || alternative) {
    slopeX = lengthX = mid;
    slopeY = top - 1 - h4;
    lengthY = bottom + 1;
    slopeJust = lengthJust = 1;
  } else {
    // The slope text starts at the cell's left end and the length finishes at its right end,
    // whichever of xStart and xEnd that is. `rising` means rising to the right on the sheet, so
    // the slope line leaves the upper left and lower right corners free, and the texts go there;
    // for a falling line it is the other two.
    slopeX = d > 0 ? xStart + 1 : xEnd + 1;
    lengthX = d > 0 ? xEnd - 1 : xStart - 1;
    slopeJust = 0;
    lengthJust = 2;
    const bool rising = (slope > 0 && d > 0) || (slope < 0 && d < 0);
    slopeY = rising ? top - 1 - h4 : bottom + 1;
    lengthY = rising ? bottom + 1 : top - 1 - h4;
  }

  if (slope != 0 && !alternative) {  // layer 15 is current since the cell lines
    const double width = w1 & 0x2000 ? 0.6 : 0;
    const double inset = std::fabs(xStart - xEnd) >= 5 ? 2 : 0.5;
    const double xa = xStart + inset * d, xb = xEnd - inset * d;
    // Above 10 mm the line runs nearly from corner to corner. In a narrower cell the texts reach
    // across it, so the line is kept between the two text bands by a text height and 1.5 mm at top
    // and bottom.
    if (slope > 0) {
      if (m > 10) v.DrawLine(mode, group, column, xa, bottom + 1, xb, top - 1, width, 0);
      else v.DrawLine(mode, group, column, xa, bottom + 1.5 + h4, xb, top - 1.5 - h4, width, 0);
    } else {
      if (m > 10) v.DrawLine(mode, group, column, xa, top - 1, xb, bottom + 1, width, 0);
      else v.DrawLine(mode, group, column, xa, top - 1.5 - h4, xb, bottom + 1.5 + h4, width, 0);
    }
  }

  const bool longForm = m > 10 || kind == 2;
  std::string slopeText = FormatSlope(s, slope);
  // Only the per cent sign is part of the string; the per-mille sign is drawn from circles and a
  // line after the text.
  if (!(w1 & 0x1) && longForm) slopeText += "%";

  if (alternative) {
    tables::Cursor& route = s.DP().TrasaPom;
    const bool entered = s.Word(11) & 0x100 && route.Fields(f::OtherEnd(f::RC3)).AsString().empty();
    // Compares the other end's value with this row's value, with a millimetre-sized tolerance of
    // 0.001; a real difference makes the text stand out in colour 1.
    const double differs =
        std::fabs(route.Fields(f::OtherEnd(f::RN4)).AsFloat() - route.Fields(f::RN3).AsFloat()) > 0.001;
    const int colour = differs ? 1 : s.Word(2) & 0x2 ? 0 : 8;
    v.DrawText(mode, group, column, 0, (entered ? "rz=" : "w=") + slopeText, slopeX, slopeY, 1.5, colour, 0,
               slopeJust, 4);
    return;
  }

  v.SelectLayer(mode, 16);
  v.DrawText(mode, group, column, 0, slopeText, slopeX, slopeY, 0, 0, 0, slopeJust, 4);
  if (w1 & 0x1 && longForm) DrawPerMilleSign(s, mode, group, column, slopeX + Chars(slopeText) * h4 * f4, slopeY, h4);

  std::string lengthText = LengthText(s, length);
  if (m >= 20 || kind == 2) lengthText += "m";
  v.DrawText(mode, group, column, 0, lengthText, lengthX, lengthY, 0, 0, 0, lengthJust, 4);
}

void DrawSegmentMaterialLabel(const TProfileSheet& s, uint8_t mode, int group, int column, int kind, double x1,
                              double x2, double length, const std::string& text, const std::string& secondText,
                              double dimLevel, double dimRise, double dimHeight, double dimWidthFactor) {
  view::TFormView& v = s.View;
  // The scale is in metres per sheet millimetre, so 30 m at 0.5 gives q = 60 mm.
  const double q = length / v.HorzScale;
  std::string lengthText = LengthText(s, length);
  // Lengths drawn at another than the base scale are underlined.
  if (v.HorzScale != v.BaseHorzScale) lengthText = std::string(cad::kUnderlineMark) + lengthText;
  // The lines are made even when row 16 is off, as the dimension at the end of the routine uses
  // them too.
  const TMaterialLines lines = MaterialLabelLines(text, secondText, lengthText, q, kind);

  if (s.RowOn(16)) {
    if (q >= 4) {
      double h = s.Style(5).Height;
      const double cell = s.Config().TableRows[16].Height;
      const double yc = s.RowBottom[16] + 0.5 * cell;
      // Each k is how many text heights a line's base lies below the middle of the cell. A single
      // line at 0.5 is centred. Two lines stand at -0.1 and 1.1, three at -0.8, 0.4 and 1.6, a
      // pitch of 1.2 heights; the caps of 0.4 and 0.25 of the cell height keep these stacks inside
      // the row.
      double k1 = 0.5;
      if (!lines.L2.empty() && !lines.L3.empty()) {
        h = std::min(h, 0.25 * cell);
        k1 = -0.8;
      } else if (!lines.L2.empty()) {
        h = std::min(h, 0.4 * cell);
        k1 = -0.1;
      }
      const double k2 = lines.L3.empty() ? 1.1 : 0.4, k3 = 1.6;
      const double f5 = s.Style(5).WidthFactor;
      v.SelectLayer(mode, 16);
      const std::pair<const std::string*, double> placed[] = {{&lines.L1, k1}, {&lines.L2, k2}, {&lines.L3, k3}};
      for (const auto& [line, k] : placed) {
        if (line->empty()) continue;
        double sx = 0, ex = 0;
        PlaceTextInSpan(s, *line, sx, ex, q, x1, x2, h, f5);
        // A fitted text is stretched between its two ends, so coinciding ends give it no width to
        // fill.
        if (sx != ex) v.DrawFittedText(mode, group, column, 1, *line, sx, yc - h * k, ex, yc - h * k, h, 5);
      }
    }
    v.SelectLayer(mode, 15);
    // Drawn even when the segment is too short for texts, so that the cell is still closed. Only
    // the far end is marked; the near end is left to the neighbouring cell.
    v.DrawLine(mode, group, column, x2, s.RowBottom[15], x2, s.RowBottom[16], 0, 0);
  }

  if (s.Word(21) & 0x1 && (!lines.L1.empty() || !lines.L2.empty())) {
    TDimensionLabel d;
    d.Rise1 = d.Rise2 = dimRise;
    d.Offset = 0;
    // The factor makes the length positive on a reversed profile, where x2 is smaller than x1.
    d.Length = (x2 - x1) * s.State.Direction;
    d.Level = dimLevel;
    d.X = x1;
    d.WidthFactor = dimWidthFactor;
    d.Height = dimHeight;
    d.Style = 24;
    d.Layer = 27;
    d.Above1 = lines.L1;
    d.Above2 = lines.L2;
    d.Orientation = "POZIOMY";
    d.Kind = "WYMIAR";
    DrawDimensionLabel(s, mode, group, column, d);
  }
}

}  // namespace profile
