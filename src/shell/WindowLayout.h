#pragma once
// The window layout kept between runs in the one record of CONFIG4.DB (TF01..TF100): the main
// window's place and size, and for the five data sheets and the two views (window numbers 2 to 8)
// their expanded and maximised state (TFn0), place and size (TFn1..TFn4) and visibility (TFn5).
#include <vector>

namespace tables {
class Cursor;
}

namespace shell {

struct WindowRect {
  int Left = 0, Top = 0, Width = 0, Height = 0;
};

// A sheet or view as the layout store sees it.
class LayoutWindow {
 public:
  virtual ~LayoutWindow() = default;
  virtual WindowRect Geometry() const = 0;
  virtual void Move(int left, int top) = 0;
  virtual void Resize(int width, int height) = 0;
  virtual bool Visible() const = 0;
  // The window stands at its full height (its collapse button reads "Zwiń").
  virtual bool Expanded() const = 0;
  // Presses the collapse button.
  virtual void ToggleExpanded() = 0;
  // Views only: a window state other than normal.
  virtual bool Maximised() const { return false; }
  virtual void Maximise() {}
  // Presses the window's group button (the window manager opens it by its own rules).
  virtual void OpenByGroupButton() = 0;
};

inline constexpr int kFirstLayoutWindow = 2;  // network sheet
inline constexpr int kLastLayoutWindow = 8;   // profile view
inline constexpr int kFirstLayoutView = 7;    // plan view

class LayoutHost {
 public:
  virtual ~LayoutHost() = default;
  // Window n (2 network, 3 route, 4 segments, 5 objects, 6 boreholes, 7 plan, 8 profile); nullptr
  // for a window that does not exist.
  virtual LayoutWindow* Window(int n) = 0;
  virtual WindowRect MainGeometry() const = 0;
  virtual bool DesktopOpen() const = 0;
  // The parts of the screens that windows may take (without the desktop's panels), the primary
  // first; none: windows go where they are put.
  virtual std::vector<WindowRect> AvailableAreas() const { return {}; }
};

// The window moved as little as it takes to lie inside one area: the one it overlaps most, else
// the first. A window larger than the area keeps its left or top edge on the area's, so that its
// title and first buttons stay reachable. Without areas the window stays as it is.
WindowRect KeepOnScreen(WindowRect window, const std::vector<WindowRect>& areas);

// A window the placement rules put at `frame` (its outer rectangle), inside `area`: a frame that
// reaches past the area's bottom is cut to end there, though never below `minHeight` (nor grown);
// what still lies outside moves in as KeepOnScreen moves it.
WindowRect FitPlacedWindow(WindowRect frame, int minHeight, const WindowRect& area);

// The frame of a view the program places as it opens (CONFIG T1 = 1). `areas`: the free parts of
// the screens, the main window's first (not empty). With a second screen and the other view closed
// it takes the second whole; otherwise it lies across the first from `top` down to its bottom, as
// "Rozwiń" leaves it, never lower than `minHeight` (then moved up as FitPlacedWindow moves it).
WindowRect ViewOpeningFrame(int top, int minHeight, bool otherViewShown, const std::vector<WindowRect>& areas);

// A shown window made to lie inside one area (chosen as KeepOnScreen chooses it): a frame wider or
// taller than the area shrinks to it, though never below `minWidth` by `minHeight` (the frame of
// the window's smallest client area), then moves in as KeepOnScreen moves it.
WindowRect FitOnScreen(WindowRect frame, int minWidth, int minHeight, const std::vector<WindowRect>& areas);

// The field name TFnm ("TF01".."TF100").
const char* LayoutFieldName(int number);

// Writes the layout into the record (created when the table has none) and posts it. The window
// positions go in only `withPositions`; a maximised view keeps its last normal position. The
// cursor is opened and closed here, also when a step fails.
void SaveWindowLayout(tables::Cursor& record, LayoutHost& host, bool withPositions);

// Puts the windows back: place (and size: sheets always, views only with free placement,
// `freePlacement` = CONFIG T1 = 0) of every window with a stored size, kept inside the host's
// available areas (a layout stored on a larger screen), expanded and maximised
// states, and reopens the windows that were visible: at start-up only when `reopenAtStart`
// (CONFIG T10 > 0 and W5 = 2), always otherwise.
void RestoreWindowLayout(tables::Cursor& record, LayoutHost& host, bool atStartup, bool freePlacement,
                         bool reopenAtStart);

}  // namespace shell
