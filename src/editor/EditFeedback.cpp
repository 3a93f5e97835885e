// The edit feedback over a sheet: which marks a pointer position shows, and their painting.
#include "editor/EditFeedback.h"

#include <cmath>
#include <numbers>

#include "data/LabelRounding.h"
#include "data/PlaneGeometry.h"

namespace editor {

namespace {

using view::ToPixel;
using view::TPixelPoint;

// Turns a pointer position into pixel shapes, keeps them in TEditFeedback, and replays them when a
// pane paints. DrawEditFeedback handles the anchor cross itself, then hands the rest to
// RouteFeedback or RecordFeedback by the editor's table; both convert points through TPanePixels.
// The shown flags left by one call tell the next which old marks to take away. RedrawAfterRepaint
// reads the saved pointer and pending flags, so a placement can be drawn again once Clear has
// dropped the shapes.
constexpr double kPi = std::numbers::pi;
constexpr double kRadian = kPi / 180;

// Scales are used as divisors, so zero, negative, infinite and NaN values become 1 and the
// division stays defined.
double Scale(double s) { return std::isfinite(s) && s > 0 ? s : 1; }

// The pane's conversions of points to pixels.
class TPanePixels {
 public:
  // The transform is held by reference and must outlive this object; DrawEditFeedback builds a new
  // one on each call.
  TPanePixels(const TFeedbackInput& in) : t_(in.View), plan_(in.Editor.Plan), ox_(in.OffsetX), oy_(in.OffsetY) {}

  TPixelPoint Sheet(double x, double y) const {
    // Sheet y grows upwards and pixels grow downwards, so y is measured from the top edge. With
    // zoom 4, SheetXMin 10 and offset 20, x = 15 lands on pixel 20 + 5 * 4 = 40.
    return {ToPixel(ox_ + (x - t_.SheetXMin) * t_.Zoom), ToPixel(oy_ + (t_.SheetYMax - y) * t_.Zoom)};
  }
  // A world point: plan X, Y; profile chainage, level.
  TPixelPoint World(double x, double y) const {
    // On the plan, metres from the origin divided by metres per millimetre give sheet millimetres:
    // 10 m at 0.5 is 20 mm.
    if (plan_) return Sheet((x - t_.OriginX) / Scale(t_.HorzScale), (y - t_.OriginY) / Scale(t_.VertScale));
    return Sheet(t_.SheetXOfChainage(x), t_.SheetYOfLevel(y));
  }
  // A point kept as the plan's world point or the profile's sheet point.
  TPixelPoint Kept(double x, double y) const { return plan_ ? World(x, y) : Sheet(x, y); }
  TPixelPoint Kept(const view::TSheetPoint& p) const {
    return plan_ ? World(p.WorldX, p.WorldY) : Sheet(p.SheetX, p.SheetY);
  }

 private:
  const view::TSheetTransform& t_;
  bool plan_;
  double ox_, oy_;
};

TFeedbackShape Line(TPixelPoint a, TPixelPoint b) { return {false, a, b}; }

// Two diagonal strokes; h is half the side of the square they span, in pixels.
void Cross(std::vector<TFeedbackShape>& out, TPixelPoint p, int h) {
  out.push_back(Line({p.X - h, p.Y - h}, {p.X + h, p.Y + h}));
  out.push_back(Line({p.X - h, p.Y + h}, {p.X + h, p.Y - h}));
}

// A line through p across the direction `angle` (radians), `half` pixels each way.
TFeedbackShape Tick(TPixelPoint p, double angle, int half) {
  // The quarter turn makes the line perpendicular, and dy is negated for the downward screen axis.
  // Angle 0 with half 10 gives a vertical stroke from 10 pixels above p to 10 below.
  const int dx = ToPixel(std::cos(angle + kPi / 2) * half), dy = -ToPixel(std::sin(angle + kPi / 2) * half);
  return Line({p.X + dx, p.Y + dy}, {p.X - dx, p.Y - dy});
}

TFeedbackShape Ray(TPixelPoint p, double delta, double angle, int length) {
  return Line(p, {p.X + ToPixel(std::cos(angle + delta) * length), p.Y - ToPixel(std::sin(angle + delta) * length)});
}

// The arc of radius r around p from angle - half to angle + half (counter-clockwise on the sheet;
// screen y runs down). An arc of no radius draws nothing.
void ArcAround(std::vector<TFeedbackShape>& out, TPixelPoint p, double half, double angle, int r) {
  // RoundingMarks passes distance - step, which is zero or negative when the pointer lies within
  // one step of the anchor.
  if (r <= 0) return;
  TFeedbackShape s;
  s.Arc = true;
  s.Left = p.X - r;
  s.Top = p.Y - r;
  s.Right = p.X + r;
  s.Bottom = p.Y + r;
  // A must be the clockwise end and B the counter-clockwise one; swapped, the canvas would draw
  // the rest of the circle.
  s.A = {p.X + ToPixel(std::cos(angle - half) * r), p.Y - ToPixel(std::sin(angle - half) * r)};
  s.B = {p.X + ToPixel(std::cos(angle + half) * r), p.Y - ToPixel(std::sin(angle + half) * r)};
  out.push_back(s);
}

// The rounding marks around pixel a: three rays along the direction and one step either side,
// three arcs at the distance and one step either side.
void RoundingMarks(std::vector<TFeedbackShape>& out, TPixelPoint a, double direction, int distance, int step,
                   double angleStep, bool rays) {
  if (rays) {
    // The length passes the outermost arc, at distance + step, by one more step, so the rays cross
    // all three arcs.
    for (double delta : {0.0, -angleStep, angleStep}) out.push_back(Ray(a, delta, direction, 2 * step + distance));
  }
  // The arcs reach half an angle step beyond the outer rays: with a step of 5 degrees the rays lie
  // at -5, 0 and 5, and the arcs span -7.5 to 7.5.
  for (int r : {distance, distance - step, distance + step}) ArcAround(out, a, 1.5 * angleStep, direction, r);
}

void Put(TFeedbackMarks& marks, int pane, std::vector<TFeedbackShape>&& shapes) {
  marks.Pane = pane;
  marks.Shapes = std::move(shapes);
}

// Also sets the pane back to 0, the value that stands for nothing shown.
void Remove(TFeedbackMarks& marks) { marks = {}; }

void RouteFeedback(TEditFeedback& fb, const TFeedbackInput& in, const TPanePixels& px, int c) {
  const TEditorState& e = in.Editor;
  const view::TSheetTransform& t = in.View;
  const view::TSheetPoint& anchor = in.Points.Anchor;
  double n = PointDistance(in.X, in.Y, anchor.WorldX, anchor.WorldY);
  double p = FeedbackDirection(anchor.WorldX, anchor.WorldY, in.X, in.Y, in.RefAngle);
  const double mpm = Scale(t.HorzScale);
  if (e.Rounding && e.Adding) {
    // Distance and direction are rounded only while adding with rounding on; otherwise the raw
    // values go into the saved feedback.
    n = static_cast<double>(data::RoundToStep(true, e.DistanceStep, n, mpm).Value);
    // A tenth of the direction is rounded and the result multiplied by ten. An angle step of 0 or
    // less leaves the direction as pointed.
    if (e.AngleStep > 0) p = 10 * static_cast<double>(data::RoundToStep(true, e.AngleStep, p / 10, mpm).Value);
  }
  const bool editMode = e.EditMode();
  const bool dataMode = e.DataMode();
  // With the angle rounded and no node to move, the rays and arcs show the position instead.
  const bool marksInstead = e.AngleRounding() && !editMode;
  if (!dataMode) {
    if (fb.RouteFeedbackShown) Remove(fb.PointerCross);
    // Without route coordinates there is no anchor to draw rays from, so the pointer cross is
    // drawn even where the marks would replace it.
    if (!marksInstead || in.RouteWithoutCoordinates) {
      std::vector<TFeedbackShape> cross;
      Cross(cross, px.World(in.X, in.Y), c / 2);
      Put(fb.PointerCross, in.Pane, std::move(cross));
    }
  }
  if (!in.RouteWithoutCoordinates) {
    const TPixelPoint a1 = px.Kept(anchor);
    if (!dataMode && !marksInstead) {
      if (fb.RouteFeedbackShown) Remove(fb.RubberLine);
      Put(fb.RubberLine, in.Pane, {Line(a1, px.World(in.X, in.Y))});
    }
    if (e.Plan && e.Adding && e.Rounding) {
      const double step = FeedbackDistanceStep(e.DistanceStep, t.HorzScale);
      const double w = FeedbackAngleStep(e.AngleStep) * kRadian;
      // Metres over metres per millimetre, times pixels per millimetre: a 1 m step at 0.5 and zoom
      // 4 is 8 pixels.
      const int v = ToPixel(t.Zoom * step / mpm);
      if (fb.RouteFeedbackShown) Remove(fb.RoundingMarks);
      // FeedbackDirection took the reference off, so it is added back to get the true direction in
      // the plan.
      const double r = (in.RefAngle + p) * kRadian;
      std::vector<TFeedbackShape> marks;
      if (e.AngleStep > 0 && e.Searching()) {
        const double rx = anchor.WorldX + n * std::cos(r), ry = anchor.WorldY + n * std::sin(r);
        Cross(marks, px.World(rx, ry), c / 2);
      }
      // With no angle step the rays are left out, but the arcs still need a width and take the
      // default of FeedbackAngleStep.
      RoundingMarks(marks, a1, r, ToPixel(n * t.Zoom / mpm), v, w, e.AngleStep > 0);
      Put(fb.RoundingMarks, in.Pane, std::move(marks));
    }
  }
  // Set even when no mark was drawn; the next call relies on it to remove what this one may have
  // left.
  fb.RouteFeedbackShown = true;
  fb.FeedbackAngle = in.RefAngle + p;
  fb.FeedbackDistance = n;
  fb.FeedbackX = in.X;
  fb.FeedbackY = in.Y;
  fb.FeedbackAnchorX = e.Plan ? anchor.WorldX : anchor.SheetX;
  fb.FeedbackAnchorY = e.Plan ? anchor.WorldY : anchor.SheetY;
}

void RecordFeedback(TEditFeedback& fb, const TFeedbackInput& in, const TPanePixels& px, int c) {
  const TEditorState& e = in.Editor;
  const view::TSheetPoint& record = e.Table == TEditTable::Terrain ? in.Points.Terrain : in.Points.Object;
  const bool editMode = e.EditMode();
  // Only tables 2 and up get the tick, and not while an existing record is being adjusted.
  const bool tick = e.TableIndex() > 1 && (e.Adding || !e.Down(TEditOperation::Adjust));
  if (fb.RecordFeedbackShown) {
    if (editMode) Remove(fb.RecordLine);
    Remove(fb.RecordCross);
    if (tick) Remove(fb.RecordTick);
    // Cleared before the pending test, so a call that returns there leaves the flag matching the
    // removed cross.
    fb.RecordFeedbackShown = false;
  }
  // Without a waiting placement the call only erases.
  if (!fb.RecordFeedbackPending) return;
  const TPixelPoint pointer = px.World(in.X, in.Y);
  if (editMode) Put(fb.RecordLine, in.Pane, {Line(px.Kept(record), pointer)});
  std::vector<TFeedbackShape> cross;
  Cross(cross, pointer, c / 2);
  Put(fb.RecordCross, in.Pane, std::move(cross));
  // On the plan the tick crosses the reference direction; on the profile angle 0 makes it
  // vertical. Its half length is about four times that of the pointer cross.
  if (tick) Put(fb.RecordTick, in.Pane, {Tick(pointer, e.Plan ? in.RefAngle * kRadian : 0, 2 * c)});
  fb.RecordFeedbackShown = true;
  fb.RecordCursorX = in.X;
  fb.RecordCursorY = in.Y;
  fb.RecordAngle = in.RefAngle;
  fb.RecordPointX = e.Plan ? record.WorldX : record.SheetX;
  fb.RecordPointY = e.Plan ? record.WorldY : record.SheetY;
}

}  // namespace

// The pending flags and saved coordinates are left alone because RedrawAfterRepaint needs them
// after a repaint.
void TEditFeedback::Clear() {
  AnchorCrossShown = RouteFeedbackShown = RecordFeedbackShown = false;
  for (TFeedbackMarks* m : {&AnchorCross, &PointerCross, &RubberLine, &RoundingMarks, &RecordLine, &RecordCross,
                            &RecordTick})
    *m = {};
}

double FeedbackDirection(double ax, double ay, double x, double y, double reference) {
  const double dx = x - ax, dy = y - ay;
  double a;
  // A vertical direction is split off to avoid dividing by zero. Elsewhere atan covers only the
  // right half plane, so a negative dx adds half a turn: dx = -1, dy = -1 gives 45 + 180 = 225
  // degrees.
  if (dx == 0) a = dy > 0 ? kPi / 2 : -kPi / 2;
  else a = std::atan(dy / dx) + (dx < 0 ? kPi : 0);
  double deg = a / kRadian - reference;
  if (!std::isfinite(deg)) return 0;
  // fmod leaves a value between -360 and 360, so one correction is enough: 225 becomes -135, and
  // -180 becomes 180.
  deg = std::fmod(deg, 360.0);
  if (deg > 180) deg -= 360;
  if (deg <= -180) deg += 360;
  return deg;
}

double FeedbackDistanceStep(int item, double metresPerMm) {
  switch (item) {
    case 1: return 0.05;
    case 2: return 0.10;
    case 3: return 0.20;
    case 4: return 0.25;
    case 5: return 0.50;
    case 6: return 1.00;
    // Any other item takes its step from the scale: 0.50 from 0.5 up to but not including 1, and
    // 1.00 for the rest.
    default: return metresPerMm >= 0.5 && metresPerMm < 1 ? 0.50 : 1.00;
  }
}

double FeedbackAngleStep(int item) {
  switch (item) {
    case 1: return 0.5;
    case 2: return 1;
    case 3: return 2;
    case 4: return 2.5;
    case 5: return 5;
    case 6: return 10;
    default: return 5;
  }
}

void DrawEditFeedback(TEditFeedback& fb, const TFeedbackInput& in) {
  const TEditorState& e = in.Editor;
  // Work on existing records needs rows in the chosen table. The early return comes before any
  // removal, so marks already kept stay as they are.
  if (!e.Adding && !in.Measuring) {
    const int table = e.TableIndex();
    if ((table == 1 && !in.TerrainRows) || (table >= 2 && !in.ObjectRows) || table < 0 ||
        e.Down(TEditOperation::Data))
      return;
  }
  const TPanePixels px(in);
  const int c = view::AnchorCrossHalfSize(in.View.Zoom);
  if (fb.AnchorCrossShown) {
    Remove(fb.AnchorCross);
    fb.AnchorCrossShown = false;
  }
  // A search in the route table shows no anchor cross, except when measuring with the editor off.
  if (!e.Searching() || e.TableIndex() >= 1 || (!e.On && in.Measuring)) {
    std::vector<TFeedbackShape> cross;
    Cross(cross, px.World(in.Points.Anchor.WorldX, in.Points.Anchor.WorldY), c);
    Put(fb.AnchorCross, in.Pane, std::move(cross));
    fb.AnchorCrossShown = true;
    fb.SavedAnchor = in.Points.Anchor;
  }
  if (!e.On) return;
  if (e.Table == TEditTable::Route) RouteFeedback(fb, in, px, c);
  else RecordFeedback(fb, in, px, c);
}

void PaintEditFeedback(const TEditFeedback& fb, int pane, view::TBackground background, view::TCanvas& canvas) {
  canvas.SetPen({view::AciToColor(7, true, background), 0, view::TPenStyle::Dotted});
  std::vector<view::TPixelSegment> lines;
  for (const TFeedbackMarks* m : {&fb.AnchorCross, &fb.PointerCross, &fb.RubberLine, &fb.RoundingMarks,
                                  &fb.RecordLine, &fb.RecordCross, &fb.RecordTick}) {
    // The shapes are pixels of the pane they were found for and would be misplaced on another one.
    if (m->Pane != pane) continue;
    for (const TFeedbackShape& s : m->Shapes) {
      if (s.Arc) canvas.Arc(s.Left, s.Top, s.Right, s.Bottom, s.A, s.B);
      else lines.push_back({s.A, s.B});
    }
  }
  // Straight lines from all the marks are gathered into one call, while arcs are drawn as they are
  // met.
  if (!lines.empty()) canvas.Lines(lines);
}

TFeedbackRedraw RedrawAfterRepaint(const TEditFeedback& fb, const TEditorState& editor, bool panelShown,
                                   double referenceAzimuth) {
  TFeedbackRedraw r;
  if (!panelShown || editor.Searching()) return r;
  if (editor.Table == TEditTable::Route) {
    // Zero is the initial value of the saved pointer, so a zero in either coordinate counts as
    // nothing to redraw.
    if (fb.RouteFeedbackPending && fb.FeedbackX != 0 && fb.FeedbackY != 0)
      r = {true, fb.FeedbackX, fb.FeedbackY, referenceAzimuth};
  } else if (fb.RecordFeedbackPending && fb.RecordCursorX != 0 && fb.RecordCursorY != 0) {
    r = {true, fb.RecordCursorX, fb.RecordCursorY, fb.RecordAngle};
  }
  return r;
}

}  // namespace editor
