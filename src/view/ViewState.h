#pragma once
// Where the user left a sheet window, as a project file keeps it: the pans and the pixel width of
// the whole drawing (the zoom follows from the width and the drawing's extents). The plan's values
// are floats of the header row, the profile's texts of 10 characters; both come from outside, so
// whatever a file holds is read into values the window can take.
#include <string>
#include <string_view>

namespace view {

// Pans and widths beyond this many pixels are none the window reaches; a file's are held to it.
inline constexpr double kStoredViewLimit = 1e7;
// The profile's texts are fields of this many characters.
inline constexpr size_t kViewTextWidth = 10;

struct TStoredView {
  double PanX = 0, PanY = 0;
  double WidthPx = 0;  // 0: none stored (the pane's width is taken)
  friend bool operator==(const TStoredView&, const TStoredView&) = default;
};

// The values as a file gives them: a pan that is no number is 0, one beyond the limit is held to
// it; a width that is no number or below 1 is none, one beyond the limit is held to it.
TStoredView ClampStoredView(double panX, double panY, double widthPx);
// The profile's texts, written with either decimal mark; a text that is no number is none.
TStoredView ReadStoredViewTexts(std::string_view panX, std::string_view panY, std::string_view width);
// A value as a 10-character text with the program's decimal mark: `decimals` of them when the
// text fits, else as many as fit; values held to the limit first, so that the text always holds
// the whole number and never the first characters of a longer one.
std::string StoredViewText(double value, int decimals);

// The view a pane takes from a stored one: its pans (pane 2 continuing below pane 1), the
// drawing's width (the pane's when none is stored) and its height by the extents' proportions
// (half the width when the drawing has no width).
struct TPaneView {
  double PanX = 0, PanY = 0, Pane2PanY = 0;
  double DrawingWidthPx = 0, DrawingHeightPx = 0;
};
TPaneView PaneViewOf(const TStoredView& stored, int paneWidth, int paneHeight, double sheetXMin, double sheetXMax,
                     double sheetYMin, double sheetYMax);

}  // namespace view
