// Profile texts and leader labels.
#include "profile/ProfileTexts.h"

#include <cmath>

#include "cad/DrawingOutput.h"
#include "data/AuxCursorSet.h"
#include "data/RowFields.h"
#include "platform/text/CodePage.h"
#include "profile/ProfileSheet.h"
#include "profile/SheetConversions.h"

namespace profile {

namespace {

// Lays out multi-line texts, leader labels and dimension labels and sends them to the sheet window
// as lines and texts. Both labels turn the anchor's level into sheet y, draw their lines on the
// leader layer, then select the label's own layer and pass each pair of texts, joined as the
// project's variant word asks, down to DrawMultilineText, which splits it at the bars. The signs
// of the line pitch and x step carry the stacking side along that path. Labels come by value, so
// changes made while drawing stay out of the caller's copy.
constexpr int kLeaderLayer = 28;
constexpr int kMaxLines = 10;

// The project's description variants (ProjektyPom Wersja).
int32_t DescriptionVariants(const TProfileSheet& s) {
  return s.DP().ProjektyPom.Fields(data::field::Wersja).AsInteger();
}

}  // namespace

// The lines are views into `text`, so the caller's string must outlive them. Empty pieces are
// kept, and an empty text gives one empty line, so the result always holds at least one.
std::vector<std::string_view> SplitTextLines(std::string_view text) {
  std::vector<std::string_view> lines;
  size_t from = 0;
  while (lines.size() < kMaxLines) {
    const size_t bar = text.find('|', from);
    if (bar == std::string_view::npos) {
      lines.push_back(text.substr(from));
      break;
    }
    lines.push_back(text.substr(from, bar - from));
    from = bar + 1;
  }
  return lines;
}

std::string JoinDescription(const std::string& first, const std::string& second, bool asTwoLines) {
  // A missing part still leaves its bar ("first|" or "|second"); DrawMultilineText skips the empty
  // line this makes.
  if (asTwoLines) return first + "|" + second;
  return first.empty() ? second : first;
}

double FittedTextInset(size_t characters, double height, double widthFactor, double span) {
  // The natural width is estimated: 10 characters of height 2 at factor 1 take 20, so a span of 50
  // leaves 15 at each end, while a span of exactly 20 gets 0.1.
  const double width = static_cast<double>(characters) * height * widthFactor;
  return span > width ? (span - width) / 2 : 0.1;
}

// Selects no layer, so the caller must do it first. `t` is a copy: its anchors walk from line to
// line, and its Text stays alive for the views.
void DrawMultilineText(const TProfileSheet& s, uint8_t mode, int group, int column, TMultilineText t) {
  const auto lines = SplitTextLines(t.Text);
  // The first line ends up on top (or on the left) whichever way the lines run.
  const bool reverse = lines.size() > 1 && (t.LineStepX < 0 || t.LinePitch > 0);
  // A height of 0 takes the style's: the fitted span is worked out with the height drawn.
  const double fitHeight = t.Height > 0 ? t.Height : s.Style(t.Style).Height;
  view::TFormView& v = s.View;
  for (size_t i = 0; i < lines.size(); ++i) {
    // Reversed, the last line is drawn first, at the anchor: with "a|b" and a pitch of 5, b stands
    // at the anchor and a 4 higher.
    const std::string_view line = lines[reverse ? lines.size() - 1 - i : i];
    // This also passes over the anchor steps below, so an empty line opens no gap.
    if (line.empty()) continue;
    switch (t.Justification) {
      case 5: {
        const double c =
            FittedTextInset(text::Utf8Length(line), fitHeight, t.WidthFactor, std::fabs(t.EndX - t.StartX));
        v.DrawFittedText(mode, group, column, 1, line, t.StartX + c, t.StartY, t.EndX - c, t.EndY, t.Height, t.Style);
        break;
      }
      // Right-justified text hangs from the end anchor; centred text uses the start anchor, not
      // the middle of the two.
      case 2: v.DrawText(mode, group, column, 1, line, t.EndX, t.EndY, t.Height, 0, t.Angle, 2, t.Style); break;
      case 1: v.DrawText(mode, group, column, 1, line, t.StartX, t.StartY, t.Height, 0, t.Angle, 1, t.Style); break;
      default: v.DrawText(mode, group, column, 1, line, t.StartX, t.StartY, t.Height, 0, t.Angle, 0, t.Style); break;
    }
    t.StartX += t.LineStepX;
    t.EndX += t.LineStepX;
    t.StartY += 0.8 * t.LinePitch;
    t.EndY += 0.8 * t.LinePitch;
  }
}

namespace {

// One text of a label with both anchors at (x, y).
void DrawLabelText(const TProfileSheet& s, uint8_t mode, int group, int column, const std::string& text,
                   int justification, int angle, double x, double y, double pitch, double stepX, double height,
                   double widthFactor, int style) {
  TMultilineText t;
  t.Justification = justification;
  t.Angle = angle;
  t.LinePitch = pitch;
  t.LineStepX = stepX;
  t.StartX = t.EndX = x;
  t.StartY = t.EndY = y;
  t.WidthFactor = widthFactor;
  t.Height = height;
  t.Style = style;
  t.Text = text;
  DrawMultilineText(s, mode, group, column, std::move(t));
}

}  // namespace

void DrawLeaderLabel(const TProfileSheet& s, uint8_t mode, int group, int column, TLeaderLabel l) {
  view::TFormView& v = s.View;
  const double y = LevelToSheetY(s, l.Level);
  // A shelf of 0 counts as positive. The sign also picks the justification and the 2 mm indent, so
  // that the text runs along the shelf, away from the leader.
  const double f = l.Shelf >= 0 ? 1 : -1;
  const double h = l.Height;
  const bool vertical = l.Orientation == "PIONOWY";
  const int justification = f > 0 ? 0 : 2;
  const double ex = l.X + l.Dx, ey = y + l.Dy;  // the leader's end, where the shelf starts

  // A text-only label loses the leader and shelf, but its texts keep their place at (ex, ey).
  if (l.Kind != "TEKST") {
    v.SelectLayer(mode, kLeaderLayer);
    v.DrawLine(mode, group, column, l.X, y, ex, ey, 0, 0);
    const bool anyText = !l.Above1.empty() || !l.Above2.empty() || !l.Below1.empty() || !l.Below2.empty();
    if (anyText || l.LeaderMode == "ODNOSNIK") {
      if (vertical)
        v.DrawLine(mode, group, column, ex, ey, ex, ey + l.Shelf, 0, 0);
      else
        v.DrawLine(mode, group, column, ex, ey, ex + l.Shelf, ey, 0, 0);
    }
  }

  v.SelectLayer(mode, l.Layer);
  const int32_t variants = DescriptionVariants(s);
  const bool above = !l.Above1.empty() || !l.Above2.empty();
  const bool below = !l.Below1.empty() || !l.Below2.empty();
  if (vertical) {
    // The shelf's left side takes the "above" texts and its right side the "below" ones: for h = 2
    // their x is ex - 1 and ex + 3.
    const double x = ex - 0.5 - 0.25 * h, ty = ey + 2 * f;
    if (above)
      DrawLabelText(s, mode, group, column, JoinDescription(l.Above1, l.Above2, variants & 0x4), justification, 90, x,
                    ty, 0, -2 * h, h, l.WidthFactor, l.Style);
    if (below)
      DrawLabelText(s, mode, group, column, JoinDescription(l.Below1, l.Below2, variants & 0x8), justification, 90,
                    x + 2 * h, ty, 0, 2 * h, h, l.WidthFactor, l.Style);
  } else {
    // For h = 2 the upper text sits at ey + 1 and the lower at ey - 3; further lines stack away
    // from the shelf on both sides.
    const double x = ex + 2 * f, ty = ey + 0.25 * h + 0.5;
    if (above)
      DrawLabelText(s, mode, group, column, JoinDescription(l.Above1, l.Above2, variants & 0x4), justification, 0, x,
                    ty, 2 * h, 0, h, l.WidthFactor, l.Style);
    if (below)
      DrawLabelText(s, mode, group, column, JoinDescription(l.Below1, l.Below2, variants & 0x8), justification, 0, x,
                    ty - 2 * h, -2 * h, 0, h, l.WidthFactor, l.Style);
  }
}

void DrawDimensionLabel(const TProfileSheet& s, uint8_t mode, int group, int column, TDimensionLabel d) {
  view::TFormView& v = s.View;
  const double y = LevelToSheetY(s, d.Level);
  const double h = d.Height;
  const int dir = s.State.Direction;
  const bool vertical = d.Orientation == "PIONOWY";

  double m1x, m1y, m2x, m2y, d1x, d1y, d2x, d2y;
  double tx, ty, pitch, stepX, lowerDx, lowerDy;
  int angle;
  if (vertical) {
    // Here the dimension line stands at X and the measured points are set back by Offset, so the
    // direction mirrors Offset; Length runs upwards and keeps its sign.
    d.Offset *= dir;
    m1x = m2x = d.X - d.Offset;
    m1y = y;
    m2y = y + d.Length;
    d1x = d2x = d.X;
    d1y = y + d.Rise1;
    d2y = y + d.Length + d.Rise2;
    tx = d.X - 0.5 - 0.25 * h;
    ty = y + d.Rise1 + d.Length / 2;
    angle = 90;
    pitch = 0;
    stepX = -2 * h;
    lowerDx = 2 * h;
    lowerDy = 0;
  } else {
    // Here the direction mirrors Length only: X = 100, Offset = 5 and Length = 30 draw the line
    // from 105 to 135, or from 105 to 75 when drawn from the end.
    d.Length *= dir;
    m1x = d.X;
    // The dimension line keeps the y of Level; the rises push the measured points below it.
    m1y = y - d.Rise1;
    m2x = d.X + d.Length;
    m2y = y - d.Rise2;
    d1x = d.X + d.Offset;
    d2x = d.X + d.Offset + d.Length;
    d1y = d2y = y;
    tx = d.X + d.Offset + d.Length / 2;
    ty = y + 0.25 * h + 0.5;
    angle = 0;
    pitch = 2 * h;
    stepX = 0;
    lowerDx = 0;
    lowerDy = -2 * h;
  }
  // Ticks run up to the right on the horizontal line and down to the right on the vertical one.
  const double tick = vertical ? -0.5 : 0.5;

  v.SelectLayer(mode, kLeaderLayer);
  v.DrawLine(mode, group, column, d1x, d1y, d2x, d2y, 0, 0);
  v.DrawLine(mode, group, column, m1x, m1y, d1x, d1y, 0, 0);
  v.DrawLine(mode, group, column, m2x, m2y, d2x, d2y, 0, 0);
  v.DrawLine(mode, group, column, d1x - 0.5, d1y - tick, d1x + 0.5, d1y + tick, 0, 0);
  v.DrawLine(mode, group, column, d2x - 0.5, d2y - tick, d2x + 0.5, d2y + tick, 0, 0);

  v.SelectLayer(mode, d.Layer);
  const int32_t variants = DescriptionVariants(s);
  const std::string upper = JoinDescription(d.Above1, d.Above2, variants & 0x4);
  const std::string lower = JoinDescription(d.Below1, d.Below2, variants & 0x8);
  if (!d.Above1.empty() || !d.Above2.empty())
    DrawLabelText(s, mode, group, column, upper, 1, angle, tx, ty, pitch, stepX, h, d.WidthFactor, d.Style);
  // Negated pitch and step make these lines stack away from the dimension line, opposite to the
  // upper text.
  if (!d.Below1.empty() || !d.Below2.empty())
    DrawLabelText(s, mode, group, column, lower, 1, angle, tx + lowerDx, ty + lowerDy, -pitch, -stepX, h, d.WidthFactor,
                  d.Style);
}

}  // namespace profile
