/*
 * Turns levels into sheet heights and back, draws the sheet's fixed symbols from lines, circles
 * and polylines, and rounds chainages for labels. Both conversions depend on the comparison level
 * held in the sheet state, so a height is only valid for the level that was in force when it was
 * computed. The scale symbol and the header frame select their own layers and leave the last one
 * current, while the per-mille sign and the hectometre mark use whatever layer the caller
 * selected. The hectometre mark takes its zero label through the same rounding as the other
 * chainages.
 */
#include "profile/SheetConversions.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>

#include "cad/DrawingOutput.h"
#include "data/NumberText.h"
#include "profile/ProfileSheet.h"

namespace profile {

// With a datum of 100, 0.1 m per millimetre and the reference line at 50, level 102 lands at 20 +
// 50 = 70. The vertical scale must not be zero.
double LevelToSheetY(const TProfileSheet& s, double level) {
  return (level - s.State.CurrentDatum) / s.View.VertScale + s.View.RefLineY;
}

// Gives back the original level only while the datum, scale and reference line are those used for
// the forward conversion.
double SheetYToLevel(const TProfileSheet& s, double y) {
  return (y - s.View.RefLineY) * s.View.VertScale + s.State.CurrentDatum;
}

// (x, y) is the lower left of the sign and `size` the text height it has to match. The sign
// reaches from 0.1 size left of x to 1.2 size right of it: at 2.5 mm its right edge is at x + 3.
void DrawPerMilleSign(const TProfileSheet& sheet, uint8_t mode, int group, int column, double x, double y,
                      double size) {
  view::TFormView& v = sheet.View;
  const double s = size;
  v.DrawCircle(mode, group, column, x + 0.2 * s, y + 0.8 * s, 0, 0.2 * s, 0);
  v.DrawLine(mode, group, column, x + 0.7 * s, y + s, x - 0.1 * s, y, 0, 0);
  v.DrawCircle(mode, group, column, x + 0.5 * s, y + 0.2 * s, 0, 0.2 * s, 0);
  v.DrawCircle(mode, group, column, x + s, y + 0.2 * s, 0, 0.2 * s, 0);
}

namespace {

void DrawArrowhead3(const TProfileSheet& s, uint8_t mode, int group, int column, double x0, double y0, double x1,
                    double y1, double x2, double y2) {
  const std::array<TTaggedPoint, 3> p{{{x0, y0, 0, 0}, {x1, y1, 0, 0}, {x2, y2, 0, 0}}};
  // The polyline takes one less than the number of points, hence 2 for a triangle.
  s.View.DrawPolyline(mode, group, column, 0, 1, p, 2, 0, 0);
}

// "1:" + metres per millimetre as the scale's denominator.
std::string ScaleText(double metresPerMm) { return "1:" + FormatFixedDot(metresPerMm * 1000, 0); }

}  // namespace

void DrawScaleSymbol(const TProfileSheet& s, uint8_t mode, int group, int column, double x, int y, int length,
                     bool baseScale) {
  view::TFormView& v = s.View;
  // The arrowheads scale with the arms: arms of 40 mm get heads 2 mm long and 4 mm wide.
  const double L = length, h = L / 20, yy = y;
  v.SelectLayer(mode, 28);
  v.DrawLine(mode, group, column, x, yy, x, yy + L, 0, 0);
  DrawArrowhead3(s, mode, group, column, x, yy + L, x + h, yy + L - h, x - h, yy + L - h);
  v.DrawLine(mode, group, column, x, yy, x + L, yy, 0, 0);
  DrawArrowhead3(s, mode, group, column, x + L, yy, x + L - h, yy - h, x + L - h, yy + h);

  v.SelectLayer(mode, 27);
  const double h8 = s.Style(8).Height;
  v.DrawText(mode, group, column, 0, ScaleText(v.VertScale), x - 2, yy + L / 3 - h8, 0, 0, 90, 0, 8);
  const bool severalProfiles = s.Options.Scope > 0 || s.Options.ExplicitList;
  // Where several profiles are drawn, a symbol asked for at the base scale shows the common one,
  // as a single profile's own horizontal scale may differ from it.
  const double horizontal = baseScale && severalProfiles ? v.BaseHorzScale : v.HorzScale;
  v.DrawText(mode, group, column, 0, ScaleText(horizontal), x + L / 3 - h8, yy - 2 - h8, 0, 0, 0, 0, 8);
}

void DrawHeaderFrame(const TProfileSheet& s, uint8_t mode, int group, int column, double startOffset,
                     double captionWidth) {
  view::TFormView& v = s.View;
  v.SelectLayer(mode, 15);
  const double start = s.State.SheetStartX;
  const double xl = start - startOffset - captionWidth, xr = start - startOffset;
  // Continued routes get a frame that ends exactly at the table's edges; otherwise it stands 2 mm
  // clear above and below.
  const bool stacked = s.Options.Scope == 2 && s.Options.ContinueRoute;
  const double bottom = stacked ? s.RowBottom[28] : s.RowBottom[28] - 2;
  const double top = stacked ? s.RowBottom[0] : s.RowBottom[0] + 2;
  const std::array<TTaggedPoint, 4> frame{{{xl, bottom, 0, 0}, {xr, bottom, 0, 0}, {xr, top, 0, 0}, {xl, top, 0, 0}}};
  v.DrawPolyline(mode, group, column, 0, 1, frame, 3, 0, 0);
  // The heavy line is 0.6 wide, so it is lowered by 0.25 to keep nearly all of its width below the
  // row's edge.
  if (s.Word(1) & 0x400)
    v.DrawLine(mode, group, column, xl, s.RowBottom[0] - 0.25, start, s.RowBottom[0] - 0.25, 0.6, 0);
  else
    v.DrawLine(mode, group, column, xl, s.RowBottom[0], start, s.RowBottom[0], 0, 0);
  // Row 0 was drawn just above. The lines run past the frame to the sheet start, bridging the gap
  // of startOffset between captions and profile.
  for (int r = 1; r < data::kDrawingConfigRows; ++r)
    if (s.RowOn(r)) v.DrawLine(mode, group, column, xl, s.RowBottom[r], start, s.RowBottom[r], 0, 0);
}

void DrawHectometreMark(const TProfileSheet& s, uint8_t mode, int group, int column, double x, double y, double r) {
  // Without a positive radius nothing is drawn, which includes the zero label and the tick below.
  if (!(r > 0)) return;
  view::TFormView& v = s.View;
  const int32_t w1 = s.Word(1);
  v.DrawCircle(mode, group, column, x, y, 0, r, 0);
  const bool halfFilled = w1 & 0x10;
  // Strokes every 4 degrees from 4 to 88 imitate a filling. Vertical chords fill the right half of
  // the circle; diameters fill the upper right and lower left quarters.
  for (int i = 1; i <= 22; ++i) {
    const double a = 4.0 * i * M_PI / 180, dx = r * std::cos(a), dy = r * std::sin(a);
    if (halfFilled)
      v.DrawLine(mode, group, column, x + dx, y - dy, x + dx, y + dy, 0, 0);
    else
      v.DrawLine(mode, group, column, x - dx, y - dy, x + dx, y + dy, 0, 0);
  }
  if (!halfFilled) {
    v.DrawLine(mode, group, column, x - 1.5 * r, y, x + 1.5 * r, y, 0, 0);
    v.DrawLine(mode, group, column, x, y + 1.5 * r, x, y - 1.5 * r, 0, 0);
  }
  // Where chainages restart at each hectometre, the mark carries a zero with as many decimals as
  // its neighbours. At the sheet's start only the tick is drawn.
  if (w1 & 0x4) {
    const data::TRoundedValue zero =
        RoundChainage(s, w1 & 0x8, static_cast<int>(std::lround(s.Float(11))), false, 0, v.HorzScale);
    if (x > s.State.SheetStartX)
      v.DrawText(mode, group, column, 0, FormatFixedDot(zero.Value, zero.Decimals), x - 0.5, s.RowBottom[27] - 1, 0,
                 0, 90, 2, 2);
    v.DrawLine(mode, group, column, x, s.RowBottom[27], x, s.RowBottom[28], 0, 0);
  }
}

// Folding needs both the caller's wish and the option bit, so callers that print a length pass
// false and get the full value.
data::TRoundedValue RoundChainage(const TProfileSheet& s, bool round, int stepIndex, bool withinHectometre,
                                  double chainage, double metresPerMm) {
  return data::RoundChainageFolded(round, stepIndex, withinHectometre && (s.Word(1) & 0x4), chainage, metresPerMm);
}

}  // namespace profile
