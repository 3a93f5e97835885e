#pragma once
// The pointer over a sheet window's panes, without the window: which button states drag, what a
// move does (nothing, the zoom rectangle, a pan), what a click does (applies or drops the zoom
// rectangle, starts one, starts a pan, sets the measuring base), and the texts of the status line
// for the pointer's position or for a measurement. The widget keeps one TPointerState per window
// and draws what it says.
#include <optional>
#include <string>

#include "view/SheetTransform.h"

namespace view {

// Buttons and modifier keys held during a pointer event; compared as an exact set.
struct TShiftState {
  bool Shift = false, Ctrl = false, Alt = false;
  bool Left = false, Right = false, Middle = false;
  bool operator==(const TShiftState&) const = default;
};
inline constexpr TShiftState kNoButtons{};
inline constexpr TShiftState kLeftButton{.Left = true};
inline constexpr TShiftState kMiddleButton{.Middle = true};
inline constexpr TShiftState kShiftLeft{.Shift = true, .Left = true};
inline constexpr TShiftState kCtrlLeft{.Ctrl = true, .Left = true};

// Only {left}, {middle}, {shift, left} and {ctrl, left} drag; every other state hovers.
bool IsDragState(TShiftState s);
// The pan step's divisor for a drag: 100 for {shift, left} (the sheet follows the pointer pixel for
// pixel), 20 otherwise (five pixels of sheet per pixel of pointer).
int DragPanDivisor(TShiftState s);

// The points the pointer and the measuring share between both sheet windows.
struct TSheetPoints {
  TSheetPoint Cursor;   // the pointer at the last move over a pane
  TSheetPoint Route;    // the base point of measuring (and the route row picked last)
  TSheetPoint Anchor;   // where distances and angles are measured from
  TSheetPoint Terrain;
  TSheetPoint Object;
  double ReferenceAzimuth = 0;  // degrees; plan angles are shown relative to it
};

// The zoom rectangle in pixels of the pane it was started in.
struct TZoomRect {
  bool Shown = false;
  int Pane = 1;
  int StartX = 0, StartY = 0, EndX = 0, EndY = 0;
};

// One window's pointer state.
struct TPointerState {
  int LastMouseX = 0, LastMouseY = 0;  // 0, 0 until the first move: that move only records
  bool SkipNextDrag = false;           // the next drag step does not pan
  TZoomRect Rect;
  bool ZoomChecked = false;  // "zaznaczenie obszaru"
  bool ZoomEnabled = true;   // off while a rectangle started with Ctrl holds the switch on
  bool EditorOn = false;     // the editor takes the plain left drag
  // The window is shown and active: set by its showing and by a move over pane 1 while it is the
  // active window, cleared by its deactivation. The feedback of a move is drawn only while set.
  bool ViewActive = false;
};

struct TMoveResult {
  enum Kind { Inert, Rubber, Pan, Hover } What = Inert;
  // For a pan: the step's direction (dy +1 is upwards) and divisor, on pane 1 or 2.
  int Dx = 0, Dy = 0, Divisor = 20;
  bool Panned = false;
};
// A move of the pointer to (x, y) of `pane` (1 or 2) with `shift` held: the zoom rectangle's end
// follows it, or the sheet pans with it, or nothing moves (a hover, a first move, the same pixel).
// The last position is always recorded.
TMoveResult PointerMove(TPointerState& s, TShiftState shift, int x, int y, int pane);

struct TClickResult {
  // The rectangle confirmed: ZoomAt(pane, Cx, Cy, Factor), then the move tracked once without
  // buttons and nothing more done with the click.
  bool Zoom = false;
  int Pane = 1, Cx = 0, Cy = 0;
  double Factor = 1;
  // The click only ended the rectangle (confirmed or dropped): track once without buttons, stop.
  bool Consumed = false;
  bool SetBase = false;       // the click is the new base of measuring
  bool RectStarted = false;   // a zoom rectangle starts at the click
  bool PanStarted = false;    // a drag pan starts at the click
};
// A press of `shift` at (x, y) of `pane`, whose width is `paneWidth`; `measuring` is "Pomiar".
TClickResult PointerDown(TPointerState& s, TShiftState shift, int x, int y, int pane, int paneWidth, bool measuring);

// A drag step: the sheet moves by 100 / divisor pixels per pixel of (dx, dy) (dy +1 is upwards);
// pane 2 moves only its own vertical offset.
void DragPan(TSheetTransform& t, bool pane2, int dx, int dy, int divisor);

// The measuring anchor cross's half-size: 6 mm of paper in pixels, to the nearest (ties to even).
int AnchorCrossHalfSize(double zoom);

// A zoom or the switch turned off ends the rectangle: the switch is off and free again.
void ZoomDone(TPointerState& s);

// The direction from a to b in degrees from +X towards +Y, less the reference, in (-180, 180];
// 0 when the points are closer than 0.001.
double SegmentAzimuthDeg(const TSheetPoint& a, const TSheetPoint& b, double reference);

// What the status line's texts depend on.
struct TReadOutInput {
  bool Plan = true;
  bool Measuring = false;   // "Pomiar" on, or the editor adding
  bool GeoAxes = false;     // "Wsp. geodezyjne": the horizontal coordinate is announced as "Y = "
  // Plan: the import reads a map layer (`ImportOn`); `ImportLayer` is the chosen layer's name when
  // the loaded map has it (a layer may have an empty name), none when not.
  bool ImportOn = false;
  std::optional<std::string> ImportLayer;
  // Profile: the editor adjusts the route's slope (the chainage difference and the slope shown).
  bool AdjustingSlope = false;
  // Profile measuring while adding with the rounded read-out: the chainage difference is rounded
  // to the step of `StepIndex` at `HorzScale` metres per millimetre.
  bool RoundDistance = false;
  int StepIndex = 0;
  double HorzScale = 1;
  TSheetPoint Cursor, Base;
  double ReferenceAzimuth = 0;
};
struct TStatusTexts {
  std::string Main, Detail;
};
TStatusTexts StatusTexts(const TReadOutInput& in);
// The status line shows both: Main, three blanks, Detail.
std::string StatusLine(const TStatusTexts& t);

// The hint a pointer release over the sheet shows while the editor is on, by the zoom (pixels per
// sheet mm), whether the one-second hold that confirms is running and whether the entry field has
// the keyboard: from 5 px per mm how to confirm or how to move the view; below that only how to
// confirm, and nothing while no hold runs.
std::optional<std::string> ReleaseHint(double zoom, bool holdRunning, bool entryFocused);

}  // namespace view
