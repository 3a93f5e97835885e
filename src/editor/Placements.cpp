// The placements of route nodes, terrain points and objects, and the object grid's remembered
// values.
#include "editor/Placements.h"

#include <cmath>
#include <numbers>

#include "data/LabelRounding.h"
#include "data/NumberText.h"
#include "data/PlaneGeometry.h"
#include "view/SheetPointer.h"

namespace editor {

namespace {

using E = TEditOperation;
// Degrees times this give radians, and radians divided by it give degrees: 90 * kRadian is pi / 2.
constexpr double kRadian = std::numbers::pi / 180;

// A usable divisor for the sheet's scales: zero, a negative number, NaN or infinity becomes 1, so
// a sheet without a scale still gives finite paper offsets.
double Positive(double s) { return std::isfinite(s) && s > 0 ? s : 1; }

// The node on which the picks left the route walk ("TrasaSpr"); none for a profile without nodes.
const TPickNode* SegmentNode(const TPlacementInput& in, const TPicks& picks) {
  // A row outside the list gives null, and callers must expect that. The pointer refers into
  // in.Rows, so it is good only while that list stays unchanged.
  const int row = picks.NodeRow;
  if (row < 0 || static_cast<size_t>(row) >= in.Rows.Nodes.size()) return nullptr;
  return &in.Rows.Nodes[static_cast<size_t>(row)];
}

// The object the picks found, or null for a negative row or one past the end. Callers test it
// before reading a field.
const TPickObject* PickedObject(const TPlacementInput& in, const TPicks& picks) {
  const int row = picks.ObjectRow;
  if (row < 0 || static_cast<size_t>(row) >= in.Rows.Objects.size()) return nullptr;
  return &in.Rows.Objects[static_cast<size_t>(row)];
}

// The key of the segment the placed position lies in: the node's own past the last node, else
// the segment start's.
int32_t SegmentKey(const TPickNode* node, bool pastLast) {
  if (!node) return 0;
  return pastLast ? node->PZ : node->ODC;
}

// The chainage of a position d along the pointed segment (beyond the last node: from it).
double ChainageAlong(const TPickNode* node, bool pastLast, double d) {
  if (!node) return d;
  // With Mb 120 and Odl 50 the segment starts at 70, so d = 20 gives 90; past the last node the
  // same d gives 140.
  return pastLast ? node->Mb + d : d + (node->Mb - node->Odl);
}

// Distance from (x, y) to the endless line Ax + By + C = 0, not to a segment, which is why
// PlaceItem also tests the segment's box. For A = 0, B = 1, C = -3 and the point (5, 7) the line
// is y = 3 and the result 4.
double DistanceToLine(const TLine2D& l, double x, double y) {
  if (l.B != 0) {
    const double m = -l.A / l.B, c = -l.C / l.B;
    return std::fabs(m * x - y + c) / std::sqrt(m * m + 1);
  }
  // B is zero here: the line is vertical at x = -C / A. With A zero as well there is no line, and
  // the distance is 0.
  if (l.A != 0) return std::fabs(x + l.C / l.A);
  return 0;
}

// The prompt depends on the picks and on both grids, so it matters whether a caller builds this
// before or after filling a grid.
TPromptInput PromptInput(const TPlacementInput& in, const TPicks& picks, const TPlacement& placement) {
  return {in.Editor, in.Rows, picks, placement.RouteGrid, placement.ItemGrid, in.Sheet.ProfileOriginX};
}

std::string Direction(const view::TSheetPoint& from, const view::TSheetPoint& to, double reference) {
  return GridNumber(view::SegmentAzimuthDeg(from, to, reference), 2);
}

// World metres as centimetres of paper.
std::string PaperCm(const TPlacementInput& in, double metres) {
  // The scale is metres per millimetre of paper and the 10 turns millimetres into centimetres: 5 m
  // at 0.5 m/mm are 10 mm, so 1 cm.
  return GridNumber(metres / Positive(in.Sheet.Transform.BaseHorzScale) / 10, 2);
}

// Works out the distance l and the angle from the route point to the pointer. c refers into the
// picks, so the rounding below moves the pointer that the caller reads afterwards.
void PlaceRouteOnPlan(const TPlacementInput& in, TPicks& picks, TPlacement& placement, double& l) {
  const TEditorState& e = in.Editor;
  view::TSheetPoint& c = picks.Points.Cursor;
  const view::TSheetPoint& r = picks.Points.Route;
  const double reference = picks.Points.ReferenceAzimuth;
  l = PointDistance(r.WorldX, r.WorldY, c.WorldX, c.WorldY);
  const double dx = c.WorldX - r.WorldX, dy = c.WorldY - r.WorldY;
  double a;
  // atan covers only the right half-plane, so half a turn is added when the pointer lies to the
  // left: dx = -1, dy = 1 gives -45 + 180 = 135 degrees. With dx zero the quotient is undefined
  // and the sign of dy decides between 90 and -90.
  if (dx != 0) a = std::atan(dy / dx) + (dx < 0 ? std::numbers::pi : 0);
  else a = dy > 0 ? std::numbers::pi / 2 : -std::numbers::pi / 2;
  double angle = a / kRadian - reference;
  // Folds the angle against the reference into (-180, 180]: 260 degrees against a reference of 10
  // is 250, shown as -110. One turn at most is added or removed.
  if (angle > 180) angle -= 360;
  else if (angle <= -180) angle += 360;
  // Rounding applies only while adding, and only if the current row has both coordinates;
  // otherwise the pointer stays where it is.
  if (e.Rounding && e.Adding && in.CurrentRowHasXY) {
    const double mpm = in.Sheet.Transform.HorzScale;
    l = static_cast<double>(data::RoundToStep(true, e.DistanceStep, l, mpm).Value);
    if (e.AngleStep > 0) {
      // The step is applied to a tenth of the angle, so the value is divided by 10 before rounding
      // and multiplied after it. With a step of 0 or less only the distance is rounded and the
      // direction stays the pointer's.
      angle = static_cast<double>(data::RoundToStep(true, e.AngleStep, angle / 10, mpm).Value) * 10;
      // The rounded angle is relative, so the reference is added again before cos and sin use it.
      // The fold by a full turn above makes no difference to them.
      a = (reference + angle) * kRadian;
    }
    // The pointer goes onto the rounded polar position.
    c = in.Sheet.PlanPoint(r.WorldX + std::cos(a) * l, r.WorldY + std::sin(a) * l);
  }
  // The label shows the angle after rounding, relative to the reference azimuth, and 0 when it is
  // no finite number.
  placement.AzimuthLabel = FormatFixedDot(std::isfinite(angle) ? angle : 0, 1) + "°";
}

// On the profile WorldX is the chainage, so d is a signed difference, negative to the left of the
// route point. Rounding changes d alone; the pointer is not moved onto the rounded value.
void PlaceRouteOnProfile(const TPlacementInput& in, TPicks& picks, double& d) {
  const TEditorState& e = in.Editor;
  view::TSheetPoint& c = picks.Points.Cursor;
  const view::TSheetPoint& r = picks.Points.Route;
  d = c.WorldX - r.WorldX;
  if (e.Rounding && e.Adding)
    d = static_cast<double>(data::RoundToStep(true, e.DistanceStep, d, in.Sheet.Transform.HorzScale).Value);
  // The level operation without the search changes only the level: the chainage stays the node's,
  // or the anchor's along the pipe.
  if (!e.Searching() && e.Editing() && e.Down(E::Level)) {
    // Sheet and world X are changed together, so that both describe the same chainage. Any other
    // level source leaves the pointer's chainage as it is.
    if (picks.LevelSource == TLevelSource::None || picks.LevelSource == TLevelSource::UpperLevel) {
      c.SheetX = r.SheetX;
      c.WorldX = r.WorldX;
    } else if (picks.LevelSource == TLevelSource::PipeAtPointer) {
      c.SheetX = picks.Points.Anchor.SheetX;
      // The anchor supplies the sheet position, and the chainage is derived from it.
      c.WorldX = in.Sheet.Chainage(c.SheetX);
    }
  }
}

}  // namespace

std::string GridNumber(double value, int decimals) {
  if (!std::isfinite(value)) return {};
  return FormatFixed12(value, decimals);
}

std::string PointedLevelText(double level, bool always) {
  if (!std::isfinite(level)) return {};
  const std::string text = GridNumber(level, 2);
  // Decided on the printed value: the parser reads what is stored.
  const double printed = std::nearbyint(level * 100) / 100;
  // The boundary is tested on two decimals: 10.004 prints as 10.00 and gets the "$", while 10.006
  // prints as 10.01 and does not.
  return always || printed <= 10 ? "$" + text : text;
}

namespace {
// The pointer Snap may be null, and the optional behind it may be empty; both leave the pointer
// alone. Only the world coordinates are replaced, and only on the plan.
void TakeSnap(const TPlacementInput& in, TPicks& picks) {
  if (!in.Editor.Plan || !in.Snap || !*in.Snap) return;
  picks.Points.Cursor.WorldX = (*in.Snap)->X;
  picks.Points.Cursor.WorldY = (*in.Snap)->Y;
}
}  // namespace

TPlaceResult PlaceRoutePoint(const TPlacementInput& in, TPicks& picks, TPlacement& placement, TEditFeedback& feedback) {
  // The snap comes first, so distance and angle are measured to the caught point. Rounding may
  // still move the pointer off it.
  TakeSnap(in, picks);
  double l = 0;
  if (in.Editor.Plan) PlaceRouteOnPlan(in, picks, placement, l);
  else PlaceRouteOnProfile(in, picks, l);
  TPlaceResult r;
  // Built after the pointer has been moved but before ShowRoutePlacement, so the prompt sees the
  // route grid's values from before this placement.
  r.Prompt = RoutePrompt(PromptInput(in, picks, placement));
  const view::TSheetPoint& c = picks.Points.Cursor;
  // c is read only now because rounding or the level operation may have moved it. l is a distance
  // on the plan and a chainage difference on the profile.
  ShowRoutePlacement(in, picks, placement, c.WorldY, c.WorldX, l);
  placement.ConfirmEnabled = true;
  feedback.RouteFeedbackPending = true;
  r.Accepted = true;
  return r;
}

// Fills columns 0 to 2 and leaves the others as typed. On the plan x and y are coordinates and the
// headers stay; on the profile x is the chainage, y the level, and headers 1 and 2 follow the
// operation.
void ShowRoutePlacement(const TPlacementInput& in, const TPicks& picks, TPlacement& placement, double y, double x,
                        double d) {
  const TEditorState& e = in.Editor;
  auto& v = placement.RouteGrid.Values;
  auto& h = placement.RouteGrid.Headers;
  const TPickNode* node = SegmentNode(in, picks);
  const view::TSheetPoint& route = picks.Points.Route;
  const view::TSheetPoint& cursor = picks.Points.Cursor;
  if (e.Plan) {
    if (e.Editing() && e.Down(E::Adjust)) {
      // The node's description leader.
      v[0] = GridNumber(node ? node->Mb : 0, 2);
      v[1] = Direction(route, cursor, 0);
      v[2] = PaperCm(in, PointDistance(route.WorldX, route.WorldY, cursor.WorldX, cursor.WorldY));
    } else {
      v[0] = GridNumber(d, 2);
      v[1] = GridNumber(x, 3);
      v[2] = GridNumber(y, 3);
    }
    return;
  }
  v[0] = GridNumber(x, 2);
  h[2] = "Rzędna";
  v[2] = GridNumber(y, 2);
  if (e.Editing() && e.Down(E::Adjust)) {
    // The slope from the node to the pointer, for a picked segment only.
    if (picks.LevelSource == TLevelSource::SegmentStart) {
      h[1] = "Spadek";
      // Slope in percent: a level 1.5 m higher over 50 m gives 3. With no horizontal distance the
      // quotient is not finite, and GridNumber leaves the cell empty.
      v[1] = GridNumber((y - route.WorldY) / (x - route.WorldX) * 100, 2);
    }
  } else if (e.Editing() && e.Down(E::Level) && picks.LevelSource == TLevelSource::PipeAtPointer) {
    // The pointed level carried back along the segment's slope to its start.
    h[1] = "Rz. pocz.";
    // With Mb 120 and Odl 50 the segment starts at 70; a level of 10 pointed at 90 on a slope RN3
    // of 0.02 gives 10 - 20 * 0.02 = 9.6.
    v[1] = node ? GridNumber(y - (x - (node->Mb - node->Odl)) * node->RN3, 2) : std::string();
  } else {
    h[1] = "Odl.";
    v[1] = GridNumber(d, 2);
  }
}

// Measures the pointer against the pointed segment, pins it for profile edits, builds the prompt,
// then either shows the placement or clears it. Accepted and ConfirmEnabled are separate: a
// placement can be shown and still not be confirmable.
TPlaceResult PlaceItem(const TPlacementInput& in, TPicks& picks, TPlacement& placement, TEditFeedback& feedback,
                       bool report) {
  TakeSnap(in, picks);
  const TEditorState& e = in.Editor;
  const int t = e.TableIndex();
  view::TSheetPoint& c = picks.Points.Cursor;
  const view::TSheetPoint& r = picks.Points.Route;
  const TPickNode* node = SegmentNode(in, picks);
  const bool pastLast = picks.PastLastNode;
  const double d = e.Plan ? PointDistance(r.WorldX, r.WorldY, c.WorldX, c.WorldY) : c.WorldX - r.WorldX;
  // On the plan: the pointer's distance from the pointed segment's line, and its box (beyond the
  // last node, the segment's mirror past it).
  double p = 100;
  // On the profile, or without a node, p stays 100 and inBox false. The profile's acceptance does
  // not read them; p still goes to the prompt.
  bool inBox = false;
  if (e.Plan && node) {
    const TLine2D line = LineThroughPoints(MakePoint2D(node->OX, node->OY), MakePoint2D(node->X, node->Y));
    p = DistanceToLine(line, c.WorldX, c.WorldY);
    // The mirror continues the last segment by its own length: from (0, 0) to (10, 5) the box past
    // the node ends at (20, 10).
    const TSegment2D box = pastLast ? MakeSegment2D(node->X, node->Y, 2 * node->X - node->OX, 2 * node->Y - node->OY)
                                    : MakeSegment2D(node->OX, node->OY, node->X, node->Y);
    inBox = PointInSegmentBox(box, MakePoint2D(c.WorldX, c.WorldY));
  }
  // The profile's moves keep the record's level, its level changes keep its chainage.
  if (!e.Plan && e.Editing() && t >= 1) {
    const view::TSheetPoint& at = t == 1 ? picks.Points.Terrain : picks.Points.Object;
    if (e.Down(E::Location)) {
      c.SheetY = at.SheetY;
      c.WorldY = at.WorldY;
    } else if (e.Down(E::Level)) {
      c.SheetX = at.SheetX;
      c.WorldX = at.WorldX;
    }
  }
  TPlaceResult result;
  result.Prompt = ItemPrompt(PromptInput(in, picks, placement), p);
  // An edit needs a picked terrain point or object; adding needs none.
  const bool considered = e.Adding || (picks.TerrainPointNr > 0 || picks.ObjectPointNr > 0);
  if (considered) {
    // These two operations are accepted wherever the pointer is, without the segment and distance
    // tests below.
    if (e.Chosen(E::Level) || e.Chosen(E::Adjust)) {
      ShowItemPlacement(in, picks, placement, c.WorldY, c.WorldX, d);
      feedback.RecordFeedbackPending = true;
      placement.ConfirmEnabled = true;
      result.Accepted = true;
      return result;
    }
    // The segment's end counts as inside, and beyond the last node there is no upper limit. The
    // lower limit matters on the profile, where d can be negative.
    const bool withinSegment = node && d >= 0 && (d <= node->Odl || pastLast);
    // On the plan the pointer must be closer to the line than half of ODn plus 0.2: with ODn 0.5
    // that is under 0.45.
    const bool nearPipe = !e.Plan || e.Chosen(E::Adjust) || (node && p < node->ODn / 2 + 0.2 && inBox);
    if (withinSegment && nearPipe) {
      ShowItemPlacement(in, picks, placement, c.WorldY, c.WorldX, d);
      feedback.RecordFeedbackPending = true;
      const auto& rv = placement.RouteGrid.Values;
      // While searching to add, a terrain point needs a level, from the pointer or typed in column
      // 4 or 5, and an object needs its type in column 4.
      placement.ConfirmEnabled = !e.Searching() || e.EditMode() ||
                                 (t == 1 && (e.LevelFromPointer || !rv[4].empty() || !rv[5].empty())) ||
                                 (t > 1 && !placement.ItemGrid.Values[4].empty());
      if (report && e.Searching() && !placement.ConfirmEnabled) {
        if (e.Plan)
          result.Hint = THint::Show(t == 1 ? "Przy wskazywaniu punktu z wyszukiwaniem wymagane jest określenie "
                                             "rzędnej terenu."
                                           : "Przy wskazywaniu punktu z wyszukiwaniem wymagane jest określenie "
                                             "typu obiektu.");
        else
          result.Hint = THint::Show(t == 1 ? "Wymagane jest określenie rzędnej terenu lub włączenie opcji:  \" "
                                             "Rzędna z ekranu \"."
                                           : "Wymagane jest określenie typu obiektu.");
      }
      result.Accepted = true;
      return result;
    }
  }
  // Not placed.
  for (int i = 0; i < 3; ++i) placement.ItemGrid.Values[static_cast<size_t>(i)].clear();
  // Both are reset so that an earlier accepted placement cannot be confirmed after a miss.
  feedback.RecordFeedbackPending = false;
  placement.ConfirmEnabled = false;
  if (report) {
    const std::string nr = FormatInt(in.ProfileNumber);
    const bool none = (e.Editing() && picks.TerrainPointNr == 0) || picks.ObjectPointNr == 0;
    result.Hint = THint::Show(none ? "Brak obiektu w obszarze trasy profilu nr: " + nr
                                   : "Wskazany punkt nie leży w obszarze trasy profilu nr: " + nr);
  }
  return result;
}

void ShowItemPlacement(const TPlacementInput& in, const TPicks& picks, TPlacement& placement, double y, double x,
                       double d) {
  const TEditorState& e = in.Editor;
  const TPickNode* node = SegmentNode(in, picks);
  const bool pastLast = picks.PastLastNode;
  const view::TSheetPoint& cursor = picks.Points.Cursor;
  const bool adjust = e.Editing() && e.Down(E::Adjust);
  if (e.Table == TEditTable::Terrain) {
    auto& v = placement.RouteGrid.Values;
    if (adjust) {
      // The terrain point's description leader.
      const view::TSheetPoint& from = picks.Points.Terrain;
      v[0] = GridNumber(node ? node->Mb : 0, 2);
      v[1] = Direction(from, cursor, 0);
      v[2] = PaperCm(in, PointDistance(from.WorldX, from.WorldY, cursor.WorldX, cursor.WorldY));
      return;
    }
    // Terrain points show the plain distance on the plan and the chainage on the profile. The plan
    // points at no level, so column 2 is 0 there.
    v[0] = GridNumber(e.Plan ? d : ChainageAlong(node, pastLast, d), 2);
    placement.RouteGrid.Tag = SegmentKey(node, pastLast);
    v[1] = GridNumber(d, 2);
    v[2] = GridNumber(e.Plan ? 0 : y, 2);
    return;
  }
  if (e.TableIndex() < 2) return;
  auto& v = placement.ItemGrid.Values;
  auto& h = placement.ItemGrid.Headers;
  v[0] = GridNumber(ChainageAlong(node, pastLast, d), 2);
  placement.ItemGrid.Tag = SegmentKey(node, pastLast);
  const std::string startName = node ? node->OPkt : std::string();
  const TPickObject* o = PickedObject(in, picks);
  // True only with an object present, so the branches that test it may read o.
  const bool pipe = o && o->Kind == TObjectKind::Element && o->Shape == TObjectShape::Pipe;
  if (adjust && e.Plan) {
    h[1] = "Az";
    h[2] = "L";
    // A copy, so moving it to the pipe's middle leaves the picks unchanged.
    view::TSheetPoint base = picks.Points.Object;
    if (pipe) {
      // A protective pipe turns about its middle.
      const double a = picks.Points.ReferenceAzimuth * kRadian;
      base.WorldX = o->X + std::cos(a) * o->RC4 / 2;
      base.WorldY = o->Y + std::sin(a) * o->RC4 / 2;
    }
    v[1] = Direction(base, cursor, picks.Points.ReferenceAzimuth);
    v[2] = PaperCm(in, PointDistance(base.WorldX, base.WorldY, cursor.WorldX, cursor.WorldY));
  } else if (adjust && !(o && o->Kind == TObjectKind::Element)) {
    // A missing object also ends up here, which lets the next branch read o without a test.
    h[1] = "PZ";
    h[2] = "Odl";
    v[1] = startName;
    v[2] = GridNumber(d, 2);
  } else if (adjust) {
    // An element's description offset in centimetres of paper from its base (a pipe's middle,
    // beside its wall on the pointer's side).
    h[1] = "dx";
    h[2] = "dy";
    double chainage = o->Mb, level = o->RC1;
    if (pipe) {
      chainage += o->RC4 / 2;
      // The level follows the slope to the middle: RC1 100, RC4 10 and RN3 0.02 give 100.1. With
      // Dn 0.4 and the pointer above, the next line makes it 100.3.
      level += o->RC4 / 2 * o->RN3;
      level += y > level ? o->Dn / 2 : -o->Dn / 2;
    }
    v[1] = GridNumber((x - chainage) / Positive(in.Sheet.Transform.HorzScale) / 10, 2);
    v[2] = GridNumber((y - level) / Positive(in.Sheet.Transform.VertScale) / 10, 2);
  } else if (e.Editing() && e.Down(E::Level)) {
    h[1] = "PZ";
    h[2] = "Rz";
    v[1] = startName;
    v[2] = GridNumber(y, 2);
  } else {
    h[1] = "PZ";
    h[2] = "Odl";
    v[1] = startName;
    v[2] = GridNumber(d, 2);
  }
}

std::optional<std::string> RefreshPlacementGrid(const TPlacementInput& in, const TPicks& picks,
                                                TPlacement& placement) {
  const TEditorState& e = in.Editor;
  const int t = e.TableIndex();
  // While searching, the grid belongs to the pointer and is not refilled; only the prompt is
  // worked out again, here after any refill.
  if (!e.Searching()) {
    if (t == 0) {
      const TPickNode* node = SegmentNode(in, picks);
      const view::TSheetPoint& r = picks.Points.Route;
      ShowRoutePlacement(in, picks, placement, r.WorldY, r.WorldX, node ? node->Odl : 0);
    } else if (t >= 2) {
      const TPickObject* o = PickedObject(in, picks);
      const view::TSheetPoint& at = picks.Points.Object;
      ShowItemPlacement(in, picks, placement, at.WorldY, at.WorldX, o ? o->Odl : 0);
    }
  }
  const TPromptInput prompt = PromptInput(in, picks, placement);
  if (t == 0) return RoutePrompt(prompt);
  // The pointer's distance from the line is not known here, so the prompt gets the 100 that
  // PlaceItem starts with. On the plan no value is returned.
  if (!e.Plan) return ItemPrompt(prompt, 100);
  return std::nullopt;
}

void StoreItemDefaults(TItemDefaults& defaults, TEditTable table, const TItemGrid& grid) {
  const int t = static_cast<int>(table);
  if (t < 2 || t > 4) return;
  // Seven texts per table, tables 2 to 4 one after another: grid column 4 of table 3 goes to (3 -
  // 2) * 7 + 1 = 8. RestoreItemDefaults must use the same layout.
  for (size_t i = 0; i < 7; ++i) defaults[static_cast<size_t>(t - 2) * 7 + i] = grid.Values[3 + i];
}

void RestoreItemDefaults(const TItemDefaults& defaults, TEditTable table, TItemGrid& grid) {
  const int t = static_cast<int>(table);
  if (t < 2 || t > 4) return;
  // Empty remembered texts are copied too, so nothing typed for another table stays in columns 3
  // to 9.
  for (size_t i = 0; i < 7; ++i) grid.Values[3 + i] = defaults[static_cast<size_t>(t - 2) * 7 + i];
}

}  // namespace editor
