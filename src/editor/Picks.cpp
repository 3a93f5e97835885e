// The editor's picks: route rows and segments, terrain points and objects under the pointer.
#include "editor/Picks.h"

#include <cmath>
#include <numbers>

#include "data/LabelRounding.h"
#include "data/PlaneGeometry.h"
#include "view/FormView.h"

namespace editor {

namespace {

constexpr double kRadian = std::numbers::pi / 180;

double Scale(double s) { return std::isfinite(s) && s > 0 ? s : 1; }

// The distance from (x, y) to the line A·x + B·y + C = 0, by the slope form while B is not 0.
double DistanceToLine(const TLine2D& l, double x, double y) {
  if (l.B != 0) {
    const double m = -l.A / l.B, c = -l.C / l.B;
    return std::fabs(m * x - y + c) / std::sqrt(m * m + 1);
  }
  if (l.A != 0) return std::fabs(x + l.C / l.A);
  return 0;
}

// The segment from its start node to `end` holds the pointer: near enough its line and inside its
// box.
bool OnSegment(const TPickNode& end, const view::TSheetPoint& pointer, double tolerance) {
  const TLine2D line = LineThroughPoints(MakePoint2D(end.OX, end.OY), MakePoint2D(end.X, end.Y));
  const double d = DistanceToLine(line, pointer.WorldX, pointer.WorldY);
  return d <= tolerance &&
         PointInSegmentBox(MakeSegment2D(end.OX, end.OY, end.X, end.Y), MakePoint2D(pointer.WorldX, pointer.WorldY));
}

// The walk of the nodes stands on row `row`.
void StandOn(TPicks& picks, int row, bool pastLast) {
  picks.NodeRow = row;
  picks.PastLastNode = pastLast;
}

// Of a node's two levels, the lower (_RC2) while the pointer is not above their mean, else the
// upper (_RC1), which the level operation then changes.
double NodeLevel(TPicks& picks, double rc1, double rc2, double pointerLevel) {
  if ((rc1 + rc2) / 2 >= pointerLevel) return rc2;
  picks.LevelSource = TLevelSource::UpperLevel;
  return rc1;
}

void LocateOnPlan(const TPickInput& in, TPicks& picks, const TRowOnSheet& at) {
  const TPickNode& r = in.Rows.Nodes[at.Row];
  const TPickSheet& sheet = in.Sheet;
  view::TSheetPoints& pt = picks.Points;
  pt.ReferenceAzimuth = r.Az;
  if (at.AtSegmentStart) {
    pt.Route = sheet.PlanPoint(r.OX, r.OY);
    pt.Anchor = pt.Route;
    return;
  }
  pt.Route = sheet.PlanPoint(r.X, r.Y);
  picks.PickedRouteNr = r.Nr;
  pt.Anchor = pt.Route;
  if (!in.Editor.Chosen(TEditOperation::Adjust)) return;
  // Adjusting a node's description: the anchor is the end of its leader.
  const double mpm = Scale(sheet.Transform.HorzScale);
  double m = r.HasOAz ? r.OAz * 10 : in.Rows.NodeLabelHeight * (in.Rows.NodeLevelsShown ? 3 : 1);
  if (sheet.DetailLevel >= 2 && r.Well) m += r.Dn * 0.5 / mpm;
  const double c = std::cos(r.OK4 * kRadian), s = std::sin(r.OK4 * kRadian);
  pt.Anchor.SheetX = pt.Route.SheetX + m * c;
  pt.Anchor.SheetY = pt.Route.SheetY + m * s;
  pt.Anchor.WorldX = pt.Route.WorldX + m * mpm * c;
  pt.Anchor.WorldY = pt.Route.WorldY + m * mpm * s;
}

void LocateOnProfile(const TPickInput& in, TPicks& picks, const TRowOnSheet& at) {
  const TPickNode& r = in.Rows.Nodes[at.Row];
  const TPickSheet& sheet = in.Sheet;
  const TEditorState& e = in.Editor;
  view::TSheetPoints& pt = picks.Points;
  const double pointerLevel = pt.Cursor.WorldY;
  bool followNode = false;
  const bool segmentEnd = at.AtSegmentStart && (at.FirstRow || at.PastLast);
  const bool segment = at.AtSegmentStart && !segmentEnd;
  if (segmentEnd) {
    // The first node, or beyond the last one.
    if (at.PastLast) picks.PickAfterLastRow = true;
    picks.PickedRouteNr = r.Nr;
    pt.Route.SheetX = sheet.SheetX(r.Mb);
    double level = r.RTi;
    if (e.Chosen(TEditOperation::Adjust)) {
      level = r.RN4;
    } else if (e.Chosen(TEditOperation::Level)) {
      level = NodeLevel(picks, r.RC1, r.RC2, pointerLevel);
      followNode = true;
    }
    pt.Route.SheetY = sheet.SheetY(level);
    pt.Anchor.SheetX = pt.Route.SheetX;
    pt.Anchor.SheetY = pt.Route.SheetY;
  } else if (segment) {
    const double startX = sheet.SheetX(r.Mb - r.Odl);
    pt.Route.SheetX = startX;
    if (e.TableIndex() > 0 || e.Adding) {
      picks.PickedRouteNr = r.Nr;
      pt.Anchor.SheetX = startX >= sheet.ProfileOriginX ? startX : at.Fallback.SheetX;
      pt.Route.SheetY = sheet.SheetY(at.StartRTi);
    } else if (e.Chosen(TEditOperation::Level)) {
      // The first and last tenths of the segment take its nodes, the rest the pipe.
      const double along = (at.Fallback.SheetX - startX) * Scale(sheet.Transform.HorzScale);
      double level;
      if (along <= r.Odl / 10) {
        pt.Anchor.SheetX = startX;
        level = NodeLevel(picks, at.StartRC1, at.StartRC2, pointerLevel);
        followNode = true;
      } else if (along >= r.Odl * 9 / 10) {
        picks.PickedRouteNr = r.Nr;
        pt.Route.SheetX = pt.Anchor.SheetX = sheet.SheetX(r.Mb);
        level = NodeLevel(picks, r.RC1, r.RC2, pointerLevel);
        followNode = true;
      } else {
        picks.LevelSource = TLevelSource::PipeAtPointer;
        pt.Anchor.SheetX = at.Fallback.SheetX;
        level = r.RN2;
      }
      pt.Route.SheetY = sheet.SheetY(level);
    } else {
      picks.PickedRouteNr = r.Nr;
      picks.LevelSource = TLevelSource::SegmentStart;
      pt.Anchor.SheetX = startX;
      pt.Route.SheetY = sheet.SheetY(r.RN2);
    }
    pt.Anchor.SheetY = pt.Route.SheetY;
  } else {
    pt.Route.SheetX = sheet.SheetX(r.Mb);
    pt.Route.SheetY = sheet.SheetY(r.RN4);
    picks.PickedRouteNr = r.Nr;
    pt.Anchor.SheetX = pt.Route.SheetX;
  }
  pt.Route.WorldX = sheet.Chainage(pt.Route.SheetX);
  pt.Route.WorldY = sheet.Level(pt.Route.SheetY);
  pt.Anchor.WorldX = pt.Route.WorldX;
  if (at.AtSegmentStart) pt.Anchor.WorldY = pt.Route.WorldY;
  pt.ReferenceAzimuth = r.Az;
  // The level operation moves the pointer onto the node it picked; adding with the level not
  // taken from the screen puts it on the route's level.
  if (followNode) {
    pt.Cursor.SheetX = pt.Route.SheetX;
    pt.Cursor.WorldX = pt.Route.WorldX;
  }
  if (at.AtSegmentStart && e.Adding && !e.LevelFromPointer) {
    pt.Cursor.SheetY = pt.Route.SheetY;
    pt.Cursor.WorldY = pt.Route.WorldY;
  }
}

// Nearest-node mode: the plan by plane distance, the profile by the half-segments around the
// nodes.
void PickNearestNode(const TPickInput& in, TPicks& picks, const view::TSheetPoint& pointer) {
  const auto& nodes = in.Rows.Nodes;
  int picked = -1;
  if (in.Editor.Plan) {
    double best = 10'000'000;
    for (size_t i = 0; i < nodes.size(); ++i) {
      const double d = PointDistance(pointer.WorldX, pointer.WorldY, nodes[i].X, nodes[i].Y);
      if (d < best) {
        best = d;
        picked = static_cast<int>(i);
      }
    }
  } else {
    // The last node before the pointer, or the next one when the pointer lies in the second half
    // of the segment that ends at it.
    for (size_t i = 0; i < nodes.size(); ++i) {
      const double d = pointer.WorldX - nodes[i].Mb, half = nodes[i].Odl / 2;
      if ((d > 0 && d <= half) || nodes[i].Mb < pointer.WorldX || (d <= 0 && std::fabs(d) < half))
        picked = static_cast<int>(i);
    }
  }
  if (picked >= 0) {
    picks.PickedRouteNr = nodes[static_cast<size_t>(picked)].Nr;
    TRowOnSheet at;
    at.Row = static_cast<size_t>(picked);
    at.Fallback = pointer;
    LocateRouteRowOnSheet(in, picks, at);
  }
  if (!in.Editor.Plan && !nodes.empty()) {
    picks.Points.Anchor.SheetY = pointer.SheetY;
    picks.Points.Anchor.WorldY = pointer.WorldY;
  }
  // The walk went through every node.
  StandOn(picks, nodes.empty() ? -1 : static_cast<int>(nodes.size()) - 1, true);
}

// Segment mode: the first segment, from the start, that holds the pointer. False when none does.
bool PickSegment(const TPickInput& in, TPicks& picks, const view::TSheetPoint& pointer) {
  const auto& nodes = in.Rows.Nodes;
  const TEditorState& e = in.Editor;
  const bool plan = e.Plan;
  const double mpm = Scale(in.Sheet.Transform.HorzScale);
  const double tolerance = plan && e.Table == TEditTable::Route && e.Adding ? 1.0 : 0.2;
  for (size_t i = 0; i < nodes.size(); ++i) {
    const TPickNode& start = nodes[i];
    picks.PickedRouteNr = start.Nr;
    // The walk steps onto the segment's end; from the last node it stays there, past the end.
    const bool pastLast = i + 1 >= nodes.size();
    const size_t j = pastLast ? i : i + 1;
    StandOn(picks, static_cast<int>(j), pastLast);
    const TPickNode& end = nodes[j];
    double r = plan ? PointDistance(pointer.WorldX, pointer.WorldY, end.OX, end.OY)
                    : pointer.WorldX - (end.Mb - end.Odl);
    if (e.RoundedReadOut()) r = static_cast<double>(data::RoundToStep(true, e.DistanceStep, r, mpm).Value);
    if (r >= 0 && r > end.Odl && !pastLast) continue;
    TRowOnSheet at;
    at.AtSegmentStart = true;
    at.Fallback = pointer;
    if (r < 0) {
      // Before the first segment: its start.
      StandOn(picks, 0, false);
      at.Row = 0;
      at.FirstRow = true;
      LocateRouteRowOnSheet(in, picks, at);
      return true;
    }
    at.Row = j;
    at.PastLast = pastLast;
    if (plan) {
      picks.PickedRouteNr = end.Nr;
      if (!OnSegment(end, pointer, end.ODn / 2 + tolerance)) continue;
    } else {
      at.StartRTi = start.RTi;
      at.StartRC1 = start.RC1;
      at.StartRC2 = start.RC2;
    }
    LocateRouteRowOnSheet(in, picks, at);
    return true;
  }
  return false;
}

}  // namespace

view::TSheetPoint TPickSheet::PlanPoint(double x, double y) const {
  const double mpm = Scale(Transform.HorzScale);
  return {(x - Transform.OriginX) / mpm, (y - Transform.OriginY) / mpm, x, y};
}

TPickSheet PickSheetOf(const view::TFormView& v, const view::TSheetTransform& t) {
  TPickSheet s;
  s.Transform = t;
  s.Transform.HorzScale = Scale(t.HorzScale);
  s.Transform.VertScale = Scale(t.VertScale);
  s.ProfileOriginX = std::isfinite(v.ProfileOriginX) ? v.ProfileOriginX : 0;
  s.DetailLevel = v.DetailLevel;
  return s;
}

void LocateRouteRowOnSheet(const TPickInput& in, TPicks& picks, const TRowOnSheet& at) {
  if (at.Row >= in.Rows.Nodes.size()) return;
  if (in.Editor.Plan) LocateOnPlan(in, picks, at);
  else LocateOnProfile(in, picks, at);
}

TRoutePick HitTestRoute(const TPickInput& in, TPicks picks) {
  const TEditorState& e = in.Editor;
  const auto& nodes = in.Rows.Nodes;
  const view::TSheetPoint pointer = picks.Points.Cursor;
  picks.PickAfterLastRow = false;
  picks.LevelSource = TLevelSource::None;
  StandOn(picks, nodes.empty() ? -1 : 0, nodes.empty());
  const bool route = e.Table == TEditTable::Route;
  const bool dataByNode = e.Down(TEditOperation::Data) && e.DataField != kDataFieldDimension &&
                          e.DataField != kDataFieldSecondText;
  const bool nearest = !e.Adding && route && (e.Plan || e.Down(TEditOperation::Location) || dataByNode);
  bool matched;
  if (nearest) {
    PickNearestNode(in, picks, pointer);
    matched = true;
  } else {
    matched = PickSegment(in, picks, pointer);
    if (!matched && route && e.Adding) {
      // Beyond the route while adding: after its last node.
      if (!nodes.empty()) {
        const size_t last = nodes.size() - 1;
        StandOn(picks, static_cast<int>(last), true);
        picks.PickedRouteNr = nodes[last].Nr;
        TRowOnSheet at;
        at.Row = last;
        at.Fallback = pointer;
        LocateRouteRowOnSheet(in, picks, at);
      }
      picks.PickAfterLastRow = true;
    }
  }
  TRoutePick out;
  out.MoveMain = !nodes.empty() && e.Table != TEditTable::Terrain && (matched || route);
  out.Picks = picks;
  return out;
}

TPicks PickTerrainPoint(const TPickInput& in, TPicks picks) {
  const TPickSheet& sheet = in.Sheet;
  const TEditorState& e = in.Editor;
  const view::TSheetPoint& pointer = picks.Points.Cursor;
  picks.TerrainPointNr = -1;
  double best = 1'000'000;
  if (e.Plan) {
    const TPickTerrainPoint* picked = nullptr;
    for (const TPickTerrainPoint& t : in.Rows.Terrain) {
      const double d = PointDistance(t.X, t.Y, pointer.WorldX, pointer.WorldY);
      if (d < best) {
        best = d;
        picked = &t;
      }
    }
    if (picked) {
      picks.Points.Terrain = sheet.PlanPoint(picked->X, picked->Y);
      picks.TerrainPointNr = picked->Nr;
    }
    return picks;
  }
  // Moving a terrain point picks only terrain points; otherwise nodes count as well.
  const bool pointsOnly =
      e.Down(TEditOperation::Location) && !(e.Down(TEditOperation::Level) && e.Enabled(TEditOperation::Level));
  const TPickRouteRow* picked = nullptr;
  for (const TPickRouteRow& r : in.Rows.Rows) {
    if (pointsOnly && !r.Point) continue;
    const double d = std::fabs(pointer.WorldX - r.Mb);
    if (d < best) {
      best = d;
      picked = &r;
    }
  }
  if (picked) {
    view::TSheetPoint& t = picks.Points.Terrain;
    t.SheetX = sheet.SheetX(picked->Mb);
    t.SheetY = sheet.SheetY(e.TerrainLevel == 1 ? picked->RTp : picked->RTi);
    t.WorldX = sheet.Chainage(t.SheetX);
    t.WorldY = sheet.Level(t.SheetY);
    picks.TerrainPointNr = picked->Nr;
  }
  return picks;
}

TPicks PickObject(const TPickInput& in, TPicks picks, bool adjust) {
  const TEditorState& e = in.Editor;
  const auto& objects = in.Rows.Objects;
  const view::TSheetPoint pointer = picks.Points.Cursor;
  picks.ObjectPointNr = -1;
  picks.ObjectRow = -1;
  const TObjectKind kind = e.Table == TEditTable::Fittings   ? TObjectKind::Fitting
                           : e.Table == TEditTable::Elements ? TObjectKind::Element
                                                             : TObjectKind::Utility;
  // The profile has nothing to pick at or before its start.
  if (!e.Plan && !(pointer.WorldX > 0)) return picks;
  double best = 1'000'000;
  int picked = -1;
  for (size_t i = 0; i < objects.size(); ++i) {
    const TPickObject& o = objects[i];
    if (o.Kind != kind) continue;
    const double d =
        e.Plan ? PointDistance(o.X, o.Y, pointer.WorldX, pointer.WorldY) : std::fabs(pointer.WorldX - o.Mb);
    if (d < best) {
      best = d;
      picked = static_cast<int>(i);
    }
  }
  if (picked < 0) return picks;
  const TPickObject& o = objects[static_cast<size_t>(picked)];
  ComputeObjectPoint(in, picks, static_cast<size_t>(picked), adjust);
  picks.ObjectRow = picked;
  const auto& nodes = in.Rows.Nodes;
  if (e.Plan && adjust && !nodes.empty()) {
    // The route anchor: the start of the segment that holds the object, the first node past the
    // object's chainage key (the last node when none is).
    const long double key = std::nearbyintl(static_cast<long double>(o.Mb) * 100.0L);
    size_t row = 0;
    while (row < nodes.size() && !(nodes[row].PZ > key)) ++row;
    const bool pastLast = row == nodes.size();
    if (pastLast) row = nodes.size() - 1;
    StandOn(picks, static_cast<int>(row), pastLast);
    TRowOnSheet at;
    at.Row = row;
    at.AtSegmentStart = true;
    at.FirstRow = row == 0 && !pastLast;
    at.PastLast = pastLast;
    at.Fallback = picks.Points.Object;
    LocateRouteRowOnSheet(in, picks, at);
  }
  return picks;
}

void ComputeObjectPoint(const TPickInput& in, TPicks& picks, size_t object, bool adjust) {
  if (object >= in.Rows.Objects.size()) return;
  const TPickObject& o = in.Rows.Objects[object];
  const TPickSheet& sheet = in.Sheet;
  const TEditorState& e = in.Editor;
  view::TSheetPoint& p = picks.Points.Object;
  picks.ObjectPointNr = o.Nr;
  const bool element = adjust && e.Editing() && o.Kind == TObjectKind::Element;
  if (e.Plan) {
    const bool label = element && o.Shape == TObjectShape::Pipe;
    p = sheet.PlanPoint(o.X + (label ? o.LabelDx : 0), o.Y + (label ? o.LabelDy : 0));
    return;
  }
  if (!element) {
    p.SheetX = sheet.SheetX(o.Mb);
    p.SheetY = sheet.SheetY(o.Shape == TObjectShape::Sewer ? o.RC2 : o.RC1);
  } else {
    // An element's description point, from its chainage and level (a pipe's from its middle, on
    // the side of its wall where the description lies); _Dx and _Dy are centimetres of paper.
    double baseX = sheet.SheetX(o.Mb), level = o.RC1;
    if (o.Shape == TObjectShape::Pipe) {
      baseX += o.RC4 / 2 / Scale(sheet.Transform.HorzScale);
      level = o.RC4 / 2 * o.RN3 + o.RC1;
      level += o.Dy > 0 ? o.Dn / 2 : -o.Dn / 2;
    }
    if (o.Shape != TObjectShape::Dimension) {
      p.SheetX = o.Dx * 10 + baseX;
      p.SheetY = sheet.SheetY(level) + o.Dy * 10;
    } else if (!in.MainObjectHorizontal) {
      p.SheetX = baseX - o.Dx * 10;
      p.SheetY = sheet.SheetY(level);
    } else {
      p.SheetX = baseX;
      p.SheetY = sheet.SheetY(level) - o.Dy * 10;
    }
  }
  p.WorldX = sheet.Chainage(p.SheetX);
  p.WorldY = sheet.Level(p.SheetY);
}

}  // namespace editor
