// The view state in the project file: what a file holds read into values the window can take,
// and the profile's values written as texts that fit their fields whole.
#include "view/ViewState.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "data/NumberText.h"

namespace view {

namespace {

double ClampPan(double v) { return std::isnan(v) ? 0.0 : std::clamp(v, -kStoredViewLimit, kStoredViewLimit); }

double ClampWidth(double v) {
  // "Not at least 1" covers a NaN too.
  if (!(v >= 1)) return 0;
  return std::min(v, kStoredViewLimit);
}

// Either mark, as the file may have been written under another locale; a text with more than one
// mark is no number.
std::optional<double> ReadText(std::string_view text) {
  std::string s(text);
  int marks = 0;
  for (char& c : s)
    if (c == ',' || c == '.') {
      c = '.';
      ++marks;
    }
  if (marks > 1) return std::nullopt;
  return text::ReadDecimalNumber(s);
}

}  // namespace

TStoredView ClampStoredView(double panX, double panY, double widthPx) {
  return {ClampPan(panX), ClampPan(panY), ClampWidth(widthPx)};
}

TStoredView ReadStoredViewTexts(std::string_view panX, std::string_view panY, std::string_view width) {
  const std::optional<double> w = ReadText(width);
  // The width is kept as a whole number of pixels.
  return ClampStoredView(ReadText(panX).value_or(0), ReadText(panY).value_or(0),
                         w && std::isfinite(*w) ? std::nearbyint(std::clamp(*w, -kStoredViewLimit, kStoredViewLimit))
                                                : 0.0);
}

std::string StoredViewText(double value, int decimals) {
  const double v = ClampPan(value);
  for (int d = std::max(0, decimals); d > 0; --d) {
    std::string s = FormatFixed12(v, d);
    if (s.size() <= kViewTextWidth) return s;
  }
  // Held to the limit, the whole part always fits.
  return FormatFixed12(v, 0);
}

TPaneView PaneViewOf(const TStoredView& stored, int paneWidth, int paneHeight, double sheetXMin, double sheetXMax,
                     double sheetYMin, double sheetYMax) {
  TPaneView v;
  v.PanX = stored.PanX;
  v.PanY = stored.PanY;
  v.Pane2PanY = stored.PanY - paneHeight;
  v.DrawingWidthPx = stored.WidthPx >= 1 ? stored.WidthPx : std::max(1, paneWidth);
  const double w = sheetXMax - sheetXMin, h = sheetYMax - sheetYMin;
  v.DrawingHeightPx = w > 0 && std::isfinite(h / w) ? h / w * v.DrawingWidthPx : v.DrawingWidthPx / 2;
  return v;
}

}  // namespace view
