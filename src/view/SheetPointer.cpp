// The pointer over the sheet: drag states, moves, clicks and the status line's texts.
#include "view/SheetPointer.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <cstdlib>

#include "data/LabelRounding.h"
#include "data/NumberText.h"

namespace view {

// The whole set is compared, so an extra key or button (say Alt with the left button) makes the
// state a hover.
bool IsDragState(TShiftState s) {
  return s == kLeftButton || s == kMiddleButton || s == kShiftLeft || s == kCtrlLeft;
}

int DragPanDivisor(TShiftState s) { return s == kShiftLeft ? 100 : 20; }

// The step is measured from the position the previous call stored, so that position is overwritten
// only at the end, whatever the branch.
TMoveResult PointerMove(TPointerState& s, TShiftState shift, int x, int y, int pane) {
  TMoveResult r;
  // The first move after the window was made, and a move to the same pixel, only record.
  const bool inert = (x == s.LastMouseX && y == s.LastMouseY) || (s.LastMouseX == 0 && s.LastMouseY == 0);
  if (!inert) {
    if (!IsDragState(shift)) {
      r.What = TMoveResult::Hover;
    } else if ((s.ZoomChecked && shift != kMiddleButton) || shift == kCtrlLeft) {
      // The pane is fixed when the rectangle first shows; later moves change only its end corner.
      // The start corner comes from PointerDown.
      if (!s.Rect.Shown) {
        s.Rect.Shown = true;
        s.Rect.Pane = pane;
      }
      s.Rect.EndX = x;
      s.Rect.EndY = y;
      r.What = TMoveResult::Rubber;
    } else {
      s.Rect.EndX = x;
      s.Rect.EndY = y;
      r.What = TMoveResult::Pan;
      // The signs suit DragPan, which subtracts Dx and adds Dy: a pointer going from x = 200 to
      // 203 gives Dx = -3, and PanX then grows.
      r.Dx = s.LastMouseX - x;
      r.Dy = y - s.LastMouseY;
      r.Divisor = DragPanDivisor(shift);
      // With the editor on, the plain left drag belongs to it; the middle button and Shift pan.
      r.Panned = !s.SkipNextDrag && (!s.EditorOn || shift == kMiddleButton || shift == kShiftLeft);
      // One pan step uses the flag up, panned or not; hovers and rectangle moves leave it set.
      s.SkipNextDrag = false;
    }
  }
  s.LastMouseX = x;
  s.LastMouseY = y;
  return r;
}

void DragPan(TSheetTransform& t, bool pane2, int dx, int dy, int divisor) {
  if (divisor < 1) return;
  // Integer division: divisor 20 gives 5 pixels per pointer pixel, 100 gives 1, and anything above
  // 100 gives 0, so the sheet stands still.
  const int step = 100 / divisor;
  t.PanX -= double(dx) * step;
  (pane2 ? t.Pane2PanY : t.PanY) += double(dy) * step;
}

int AnchorCrossHalfSize(double zoom) { return ToPixel(6 * zoom); }

void ZoomDone(TPointerState& s) {
  s.ZoomChecked = false;
  s.ZoomEnabled = true;
  s.Rect.Shown = false;
}

TClickResult PointerDown(TPointerState& s, TShiftState shift, int x, int y, int pane, int paneWidth, bool measuring) {
  TClickResult r;
  // A middle press or Ctrl with the left button passes this test even while a rectangle is shown,
  // and goes on to start a pan or a new rectangle.
  if ((shift == kLeftButton || shift == kShiftLeft) && s.Rect.Shown && s.ZoomChecked) {
    // Both bounds are strict: a click on an edge counts as beside, and a rectangle without width
    // or height has no inside, so Factor cannot be 0.
    const auto inside = [](int v, int a, int b) { return v > std::min(a, b) && v < std::max(a, b); };
    if (inside(x, s.Rect.StartX, s.Rect.EndX) && inside(y, s.Rect.StartY, s.Rect.EndY) && paneWidth > 0) {
      // The rectangle's width fills the pane, about its centre.
      r.Zoom = true;
      r.Pane = pane;
      r.Cx = std::abs(s.Rect.StartX + s.Rect.EndX) / 2;
      r.Cy = std::abs(s.Rect.StartY + s.Rect.EndY) / 2;
      // Only the width sets the factor: 200 px drawn in an 800 px pane gives 0.25. The rectangle
      // and the switch stay as they are here; ZoomDone clears them.
      r.Factor = double(std::abs(s.Rect.EndX - s.Rect.StartX)) / paneWidth;
      s.SkipNextDrag = true;
    } else {
      // A click beside it drops it; a switch that Ctrl turned on goes off again.
      if (!s.ZoomEnabled) {
        s.ZoomChecked = false;
        s.ZoomEnabled = true;
      }
      s.Rect.Shown = false;
      s.Rect.StartX = x;
      s.Rect.StartY = y;
      s.Rect.Pane = pane;
    }
    r.Consumed = true;
    return r;
  }
  // Shift with the left button leaves here with no flag set; its pan comes from PointerMove alone.
  if (shift != kLeftButton && shift != kMiddleButton && shift != kCtrlLeft) return r;
  r.SetBase = !s.Rect.Shown && !s.ZoomChecked && shift != kCtrlLeft && measuring;
  if ((s.ZoomChecked && shift != kMiddleButton) || shift == kCtrlLeft) {
    // Ctrl holds the switch on for this one rectangle.
    if (!s.ZoomChecked) {
      // ZoomEnabled goes off only if the switch was off before. A switch already on therefore
      // survives a click beside the rectangle.
      s.ZoomChecked = true;
      s.ZoomEnabled = false;
    }
    s.Rect.Shown = true;
    s.Rect.Pane = pane;
    s.Rect.StartX = x;
    s.Rect.StartY = y;
    r.RectStarted = true;
  } else {
    // The first pan step after the press is swallowed but still recorded, so its travel is not
    // made up later.
    s.SkipNextDrag = true;
    s.LastMouseX = x;
    s.LastMouseY = y;
    r.PanStarted = true;
  }
  s.Rect.EndX = x;
  s.Rect.EndY = y;
  return r;
}

double SegmentAzimuthDeg(const TSheetPoint& a, const TSheetPoint& b, double reference) {
  const double dx = b.WorldX - a.WorldX, dy = b.WorldY - a.WorldY;
  const double len = std::hypot(dx, dy);
  // Written as a negation so that a NaN length also gives 0.
  if (!(len >= 0.001) || (dx == 0 && dy == 0)) return 0;
  constexpr double kDeg = 180 / std::numbers::pi;
  double deg;
  // Each branch covers its own quadrants and together they give 0 to 360: dx = 1, dy = -1 takes
  // the asin branch, -45 + 360 = 315, which the wrap below turns into -45 for reference 0.
  if (dy >= 0) deg = std::acos(std::clamp(dx / len, -1.0, 1.0)) * kDeg;
  else if (dx >= 0) deg = std::asin(std::clamp(dy / len, -1.0, 1.0)) * kDeg + 360;
  else deg = std::atan(dy / dx) * kDeg + 180;
  deg -= reference;
  // A single turn is enough for references from -180 to 360: direction 10 less reference 350 is
  // -340, shown as 20.
  if (deg > 180) deg -= 360;
  if (deg <= -180) deg += 360;
  return deg;
}

namespace {

std::string F2(double v) { return FormatFixedDot(v, 2); }
// A sheet position in centimetres.
std::string Cm(const TSheetPoint& p) {
  return "x = " + FormatFixedDot(p.SheetX / 10, 1) + " [cm],     y = " + FormatFixedDot(p.SheetY / 10, 1) +
         " [cm]";
}

TStatusTexts PlanTexts(const TReadOutInput& in) {
  // The geodetic axes swap only the letters; WorldX is still printed first, then WorldY.
  const std::string first = in.GeoAxes ? "X = " : "Y = ", second = in.GeoAxes ? "Y = " : "X = ";
  if (!in.Measuring)
    return {second + F2(in.Cursor.WorldX) + ",     " + first + F2(in.Cursor.WorldY), Cm(in.Cursor)};
  const double distance = std::hypot(in.Cursor.WorldX - in.Base.WorldX, in.Cursor.WorldY - in.Base.WorldY);
  const std::string angle = F2(SegmentAzimuthDeg(in.Base, in.Cursor, in.ReferenceAzimuth));
  // The optional is tested, not its text, so a layer with an empty name counts. Without a layer,
  // ImportOn has no effect and the base point is shown.
  if (in.ImportLayer && in.ImportOn) return {"Odczyt z warstwy:  " + *in.ImportLayer, ""};
  if (in.ImportLayer) return {"Odczyt z warstwy:  " + *in.ImportLayer, "odl.= " + F2(distance) + "m   (< " + angle + "°)"};
  return {"odległość od:  " + second + F2(in.Base.WorldX) + ",   " + first + F2(in.Base.WorldY),
          "wynosi  " + F2(distance) + "m   (< " + angle + "°)"};
}

TStatusTexts ProfileTexts(const TReadOutInput& in) {
  double d = in.Cursor.WorldX - in.Base.WorldX;
  const double h = in.Cursor.WorldY - in.Base.WorldY;
  if (in.Measuring) {
    // Only the distance is rounded; the height difference stays exact.
    if (in.RoundDistance) d = double(data::RoundToStep(true, in.StepIndex, d, in.HorzScale).Value);
    return {"odległość od:  Mb = " + F2(in.Base.WorldX) + ",   Rz = " + F2(in.Base.WorldY),
            "wynosi  " + F2(d) + "m,  Rz = " + F2(in.Cursor.WorldY) + "  (h = " + F2(h) + ")"};
  }
  // Reached only when not measuring. A rise of 1 over 50 reads 2%; a zero or negative distance
  // reads 0%, which also avoids dividing by zero.
  if (in.AdjustingSlope)
    return {"odległość od:  Mb = " + F2(in.Cursor.WorldX) + ",   Rz = " + F2(in.Cursor.WorldY),
            "wynosi  " + F2(d) + "m,  Spadek = " + F2(d > 0 ? h / d * 100 : 0) + "%"};
  return {"mb = " + F2(in.Cursor.WorldX) + ",     Rz = " + F2(in.Cursor.WorldY) + " m n.p.m.", Cm(in.Cursor)};
}

}  // namespace

TStatusTexts StatusTexts(const TReadOutInput& in) { return in.Plan ? PlanTexts(in) : ProfileTexts(in); }

std::string StatusLine(const TStatusTexts& t) { return t.Main + "   " + t.Detail; }

std::optional<std::string> ReleaseHint(double zoom, bool holdRunning, bool entryFocused) {
  static constexpr const char* kHold = "Potwierdzenie poprzez przytrzymanie lewego klawisza myszki przez 1s.";
  if (zoom >= 5) {
    // The entry field's focus matters only while the hold runs.
    if (!holdRunning)
      return "Widok można przesunąć bez wyłączania \"Voduraa\" poprzez kombinację:  <Shift + Mouse Left>.";
    if (entryFocused)
      return "Potwierdzenie klawiszem <Enter>.  Widok można przesunąć poprzez kombinację:  <Shift + Mouse Left>.";
    return kHold;
  }
  if (!holdRunning) return std::nullopt;
  return entryFocused ? "Potwierdzenie klawiszem <Enter>." : kHold;
}

}  // namespace view
