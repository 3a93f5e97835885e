#pragma once
// The editing keys of the route sheet's grids as a rule: what a key does given the page, the
// column and the row the cursor stands on. The sheet's handler carries the decision out.
namespace sheets {

// The pages of the route sheet, in tab order.
enum class RoutePage { Course = 0, Nodes = 1, Dimensions = 2, Connections = 3, Notes = 4 };
inline constexpr int kRoutePageCount = 5;

enum class GridKey { Insert, Down, Up, PageDown, PageUp, Enter, Left, Right, Other };

struct KeyModifiers {
  bool Ctrl = false, Alt = false, Shift = false;
  bool CtrlAlone() const { return Ctrl && !Alt && !Shift; }
  bool AltAlone() const { return Alt && !Ctrl && !Shift; }
};

struct RouteKeyInput {
  GridKey Key = GridKey::Other;
  KeyModifiers Mods;
  RoutePage Page = RoutePage::Course;
  bool SpatialLayout = true;  // PRZEBIEG shows the coordinate grid
  bool GeodeticAxes = false;  // the column titled "Y" shows X
  int Field = -1;             // field position of the selected column
  bool TerrainRow = false;    // the row's ID is "punkt"
  bool RouteHasRows = true;
  bool Editing = false;       // the route cursor is in edit or insert
  bool TerrainPreview = false;
};

enum class RouteKeyAction { None, StepNameBack, StepNameForward, ToggleAutoValue, CopyValue, ToggleSideways };

struct RouteKeyPlan {
  // Insert: refused when the current point is the profile's first.
  bool RefuseInsertAtFirst = false;
  bool LastKeyWasDown = false;
  // Down: swallowed when it would pass the last row (no new point is appended).
  bool StopAtLastRow = false;
  // Ctrl+letter in the node type or kind column picks a type or kind.
  bool TypeShortcut = false;
  bool RefreshEditPanel = false;
  int GoToPage = -1;  // a RoutePage, or -1
  RouteKeyAction Action = RouteKeyAction::None;
};

RouteKeyPlan PlanRouteKey(const RouteKeyInput& in);

}  // namespace sheets
