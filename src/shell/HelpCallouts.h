#pragma once
// The help sheets: numbered descriptions of a window or a page by up to seven callouts (a framed
// text, a red marker on the control it names and a vertical line joining them). This holds the
// plain part: the record the windows fill, the sheets' titles and texts, the row line that makes
// callouts follow a growing grid, and the geometry of one callout. The windows lay it out (qt/).
#include <array>
#include <string>

namespace shell {

inline constexpr int kHelpSheets = 36;
inline constexpr int kCallouts = 7;
inline constexpr int kMarkerSize = 10;
inline constexpr int kLeaderWidth = 3;
inline constexpr int kGridRowHeight = 21;

// What a window's SetupHelpCallouts fills: the title and seven callouts (an empty text: unused).
// AnchorX: the marker centre's x (its absolute value); negative also puts the text left of it.
// MarkerY: the marker centre's y. TextY: the y of the text edge facing the marker.
struct THelpCallouts {
  std::string Title;
  std::array<std::string, kCallouts> Texts{};
  std::array<int, kCallouts> AnchorX{}, MarkerY{}, TextY{};
};

struct CalloutBox {
  int Left = 0, Top = 0, Width = 0, Height = 0;
  bool Shown = false;
  bool operator==(const CalloutBox&) const = default;
};

struct CalloutGeometry {
  CalloutBox Marker, Text, Line;
};

// One callout laid out in its parent's client area: the marker centred on (|anchorX|, markerY);
// the text right of the marker, or left of it when anchorX is negative or the text would pass the
// parent's right edge; below the marker when the marker's top lies above textY (text top at
// textY), else above it (text bottom at textY); the line from the marker's centre to the nearer
// edge of the text. An empty text shows nothing. A line that would run backwards (text over its
// own marker) gets no height.
CalloutGeometry LayOutCallout(bool hasText, int anchorX, int markerY, int textY, int textWidth, int textHeight,
                              int parentWidth);

// Where a control stands in the reference control's client area; not Shown: it is not there. A
// grid's column is the part of it the grid shows; Line is then the line under the grid's last row,
// where the user types the next one (its top when the grid has no rows), RowHeight its rows'.
struct ControlPlace {
  int Left = 0, Top = 0, Width = 0, Height = 0;
  bool Shown = false;
  int Line = -1;
  int RowHeight = 0;
};

// What a sheet's layout needs to know beside the places of its controls.
struct HelpSheetContext {
  int Width = 800;            // the reference control's client width
  int Height = 500;           // and height
  bool RouteSpace = false;    // "&Przestrzeń" ticked (sheet 8)
  bool RouteTerrain = false;  // "Podgląd pun&któw terenu" ticked (sheet 8)
  bool BranchProfile = false; // the current profile's Profil is not 0 (sheet 14)
  int ObjectsGroup = 0;       // 0 "&Uzbrojenie", 1 "&Armatura", 2 "&Elementy", 3 "B&loki" (sheet 15)
  bool PlanView = true;       // sheet 22: the generator stands in the plan's window, else the profile's
  // Where the control each callout names stands (HelpSheetControls).
  std::array<ControlPlace, kCallouts> Controls{};
  // The size of each callout's framed text; with a height, texts are moved off one another, off
  // the other markers and into the window where their usual place would not do.
  std::array<int, kCallouts> TextWidth{};
  int TextHeight = 0;
};

// The sheet's title (the route sheet's PRZEBIEG by its two check boxes); "" outside 1..36.
std::string HelpSheetTitle(int sheet, const HelpSheetContext& c = {});
// Every sheet puts each marker on the control its text names, wherever the window has laid that
// control out: the controls by callout, "" for a callout the sheet leaves empty. A name is a
// control's object name, or "grid|column" for a column of that grid, named by its field, its
// title's first line or "#" and its model column.
std::array<std::string, kCallouts> HelpSheetControls(int sheet, const HelpSheetContext& c);
// The title, texts and positions of a sheet; a callout whose control is not shown stays empty.
// Callouts on a grid's columns follow its rows (most sheets' texts turn above the row line beyond
// 200 pixels); those of fixed controls stand on the controls.
THelpCallouts HelpSheetLayout(int sheet, const HelpSheetContext& c);

}  // namespace shell
