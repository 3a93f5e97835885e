/*
 * Finds where route segments cross the entities of one map layer, and which map vertex or crossing
 * lies near the pointer. Both jobs take the same path: a box selects tiles, the tiles' order
 * records are filtered by layer and kind, and TCrosser looks each entity up in the layer lists and
 * tests it. An import appends every hit to a list, while a snap keeps one candidate that ends the
 * walk. SetSegment must come before any entity that is to be crossed; a snap for route nodes
 * compares positions only and needs no segment.
 */
#include "map/MapLayerCrossings.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "data/NumberText.h"
#include "data/PlaneGeometry.h"
#include "view/DisplayPainter.h"
#include "map/DxfMapTiles.h"
#include "view/FormView.h"

namespace view {

namespace {

constexpr double kTwoPi = 2 * std::numbers::pi;

// ---- The tiles a box meets.

// Group 0 as the tile grid laid it out: entry 0 over the whole map, then the tiles row by row,
// each a cell widened by a tile on every side. A group that is not such a grid is walked whole.
class TTileIndex {
 public:
  // Recovers the grid from the entries alone, as the group carries no column count. The group is
  // kept by reference and must outlive the index.
  explicit TTileIndex(const cad::TDisplayGroup& g) : g_(g) {
    const size_t n = std::min(g.Entries.size(), size_t(g.HighestEntry) + 1);
    count_ = n;
    if (n < 2) return;
    const auto& first = g.Entries[1];
    // Entry 1 is the first cell widened by a tile, so adding a tile back gives the grid's origin.
    gridX_ = double(first.XMin) + kMapTile;
    gridY_ = double(first.YMin) + kMapTile;
    // Entries sharing the YMin of entry 1 form the first row. With 3 x 2 tiles n is 7, nx_ comes
    // out as 3 and ny_ as 6 / 3 = 2. An uneven last row leaves grid_ false, and Meeting then
    // returns every entry.
    nx_ = 1;
    while (size_t(nx_) + 1 < n && g.Entries[size_t(nx_) + 1].YMin == first.YMin) ++nx_;
    if ((n - 1) % size_t(nx_) != 0) return;
    ny_ = int64_t((n - 1) / size_t(nx_));
    const auto& last = g.Entries[n - 1];
    // The last entry must start where the counts put it: with gridX_ at 0 and nx_ at 3 its cell
    // starts at 200, and the widening moves XMin to 100.
    grid_ = std::isfinite(gridX_) && std::isfinite(gridY_) &&
            std::fabs(double(last.XMin) - (gridX_ + double(nx_ - 2) * kMapTile)) < 1e-6 &&
            std::fabs(double(last.YMin) - (gridY_ + double(ny_ - 2) * kMapTile)) < 1e-6;
  }

  // The entries whose extents meet `box` {xmin, ymin, xmax, ymax} (entry 0 always), in entry
  // order; every entry for `every`, a box that is no number or a group that is no grid.
  void Meeting(const double box[4], bool every, std::vector<uint32_t>& out) const {
    out.clear();
    if (count_ == 0) return;
    const bool finite = std::isfinite(box[0]) && std::isfinite(box[1]) && std::isfinite(box[2]) && std::isfinite(box[3]);
    if (every || !grid_ || !finite) {
      for (size_t i = 0; i < count_; ++i) out.push_back(uint32_t(i));
      return;
    }
    // Entry 0 holds what spans too many cells and the inserts that cannot be placed, so no box may
    // leave it out.
    out.push_back(0);
    const auto cells = [](double lo, double hi, double origin, int64_t n, int64_t& a, int64_t& b) {
      // The range is a little too wide on purpose, and the extents test below trims it. From
      // origin 0, a box from 250 to 260 gives cells 1 to 5, of which 2 to 4 reach it. Clamping
      // happens on the doubles, before the cast, because a far coordinate would not fit an
      // int64_t; a box wholly beyond the grid yields an empty range.
      const double fa = std::floor((lo - origin) / kMapTile) - 1, fb = std::ceil((hi - origin) / kMapTile) + 2;
      a = fa < 1 ? 1 : fa > double(n) ? n + 1 : int64_t(fa);
      b = fb > double(n) ? n : fb < 0 ? 0 : int64_t(fb);
    };
    int64_t c1, c2, r1, r2;
    cells(box[0], box[2], gridX_, nx_, c1, c2);
    cells(box[1], box[3], gridY_, ny_, r1, r2);
    for (int64_t r = r1; r <= r2; ++r)
      for (int64_t c = c1; c <= c2; ++c) {
        const size_t i = size_t((r - 1) * nx_ + c);
        const auto& e = g_.Entries[i];
        if (double(e.XMin) <= box[2] && double(e.XMax) >= box[0] && double(e.YMin) <= box[3] &&
            double(e.YMax) >= box[1])
          out.push_back(uint32_t(i));
      }
  }

 private:
  const cad::TDisplayGroup& g_;
  size_t count_ = 0;
  bool grid_ = false;
  double gridX_ = 0, gridY_ = 0;
  int64_t nx_ = 0, ny_ = 0;
};

// ---- The walk and the intersection steps.

struct TPoint3 {
  double X = 0, Y = 0, Z = 0;
};

// The limit itself counts as near; a value that is not a number never does.
bool Near(double a, double b, double tolerance) { return std::fabs(a - b) <= tolerance; }

// Tests one entity at a time against the current segment or the pointer. `import` decides where
// hits go: to Add, which needs Out set beforehand, or to Caught, which needs PX, PY and Tolerance.
class TCrosser {
 public:
  TCrosser(const TMapLayerSource& map, bool import) : map_(map), import_(import) {}

  // Import.
  bool DesignLevel = false;
  std::vector<TMapCrossing>* Out = nullptr;
  // Snap.
  double PX = 0, PY = 0, Tolerance = 0;
  bool RouteNodes = false;
  std::optional<TMapSnap> Candidate;

  // Keeps a pointer to the segment, which must stay alive while entities are tested.
  void SetSegment(const TCrossingSegment& s) {
    seg_ = &s;
    line_ = LineThroughPoints({s.OX, s.OY}, {s.X, s.Y});
    box_ = {s.OX, s.OY, s.X, s.Y};
    // An almost vertical or horizontal segment has a box too thin for overlap tests, so a side
    // under 0.1 grows by 1 at both ends: 100 to 100.04 becomes 99 to 101.04. The ends keep their
    // order, so X1 may exceed X2.
    auto widen = [](double& a, double& b) {
      if (std::fabs(b - a) < 0.1) {
        if (a <= b) a -= 1, b += 1;
        else a += 1, b -= 1;
      }
    };
    widen(box_.X1, box_.X2);
    widen(box_.Y1, box_.Y2);
  }
  TSegment2D SegmentBox() const { return box_; }

  // One entity of `layer`: the order record's kind and index.
  void Entity(int32_t layer, uint8_t kind, int32_t index) {
    const auto& lists = *map_.Layers;
    if (layer < 0 || size_t(layer) >= lists.size() || index < 0) return;
    const cad::WarstwaEntycji& L = lists[size_t(layer)];
    layer_ = layer;
    kind_ = kind;
    index_ = index;
    switch (kind) {
      case cad::kLine:
        if (!import_ && RouteNodes) return;
        // The index must lie within both the list and its count, as the list may be longer than
        // what is in use.
        if (size_t(index) < L.Lines.size() && index < L.LineCount) Line(L.Lines[size_t(index)]);
        return;
      case cad::kPolyline:
      case cad::kSpline:
      case cad::kFace3D:
        if (size_t(index) < L.Polylines.size() && index < L.PolylineCount) Polyline(L.Polylines[size_t(index)]);
        return;
      case cad::kCircle:
        // Only the snap for route nodes takes a circle: its centre.
        if (import_ || !RouteNodes) return;
        if (size_t(index) < L.Arcs.size() && index < L.ArcCount) {
          const cad::TArcEntity& c = L.Arcs[size_t(index)];
          if (c.Kind == cad::kCircle && Near(c.X, PX, Tolerance) && Near(c.Y, PY, Tolerance)) Caught({c.X, c.Y, c.Z});
        }
        return;
      case cad::kArc:
        if (!import_ && RouteNodes) return;
        if (size_t(index) < L.Arcs.size() && index < L.ArcCount) {
          const cad::TArcEntity& a = L.Arcs[size_t(index)];
          if (a.Kind == cad::kArc) Arc(a.X, a.Y, a.Z, std::fabs(a.Radius), a.StartAngle, a.EndAngle, a.Handle);
        }
        return;
      default: return;  // texts, inserts, points, section rectangles: nothing to cross
    }
  }

 private:
  void Line(const cad::TLineEntity& l) {
    const TSegment2D box{l.X1, l.Y1, l.X2, l.Y2};
    if (SegmentBoxesOverlap(box, box_)) Segment({l.X2, l.Y2, l.Z2}, {l.X1, l.Y1, l.Z1}, l.Handle);
  }

  void Polyline(const cad::Entycja2& p) {
    const auto& v = p.Vertices;
    if (v.empty()) return;
    const bool crossing = import_ || !RouteNodes;
    auto pair = [&](const cad::TDisplayVertex& a, const cad::TDisplayVertex& b, bool snap) {
      if (crossing) {
        if (a.Bulge != 0) {
          TBulgeArc arc;
          if (BulgeToArc(a.X, a.Y, b.X, b.Y, a.Bulge, arc)) Arc(arc.X, arc.Y, a.Z, arc.Radius, arc.Start, arc.End, p.Handle);
        } else if (SegmentBoxesOverlap({a.X, a.Y, b.X, b.Y}, box_)) {
          Segment({b.X, b.Y, b.Z}, {a.X, a.Y, a.Z}, p.Handle);
        }
      } else if (snap) {
        if (Near(a.X, PX, Tolerance) && Near(a.Y, PY, Tolerance)) Caught({a.X, a.Y, a.Z});
        else if (Near(b.X, PX, Tolerance) && Near(b.Y, PY, Tolerance)) Caught({b.X, b.Y, b.Z});
      }
    };
    for (size_t j = 1; j < v.size(); ++j) pair(v[j - 1], v[j], true);
    // The closing side is only crossed, not snapped to: its two vertices were already compared as
    // ends of the other sides.
    if (p.Closed && v.size() > 1) pair(v.back(), v.front(), false);
  }

  // The entity's segment K -> M against the route segment.
  void Segment(const TPoint3& m, const TPoint3& k, int64_t handle) {
    // The lines are endless here, so a hit counts only if it lies in the boxes of both segments.
    const TLine2D e = LineThroughPoints({k.X, k.Y}, {m.X, m.Y});
    const TLineIntersection hit = IntersectLines(line_, e);
    if (!hit.Result.Found) return;
    const TPoint2D q{hit.Result.X, hit.Result.Y};
    if (!PointInSegmentBox(box_, q) || !PointInSegmentBox({k.X, k.Y, m.X, m.Y}, q)) return;
    const double len = PointDistance(k.X, k.Y, m.X, m.Y), g = PointDistance(k.X, k.Y, q.X, q.Y);
    if (!(g <= len) || !(len > 0)) return;
    const double along = PointDistance(seg_->OX, seg_->OY, q.X, q.Y);
    // The widened box_ lets through points just past the end of the segment; the length check
    // drops them.
    if (along > seg_->Odl) return;
    // The level is interpolated from K: with Z 100 at K, 104 at M, a length of 10 and g of 2.5, z
    // is 101. Two zero ends mean the entity has no level.
    const double z = k.Z + g * (m.Z - k.Z) / len;
    const bool level = k.Z != 0 || m.Z != 0;
    if (import_) Add(along, level, z, handle);
    else if (Near(q.X, PX, Tolerance) && Near(q.Y, PY, Tolerance)) Caught({q.X, q.Y, z});
  }

  void Arc(double cx, double cy, double cz, double r, double start, double end, int64_t handle) {
    if (!std::isfinite(r) || !std::isfinite(start) || !std::isfinite(end)) return;
    // An arc that passes angle zero has its end below its start. From 5.5 to 0.5 the end becomes
    // 6.78 and the middle 6.14, on the arc; without the added turn the middle would be 3.0, on the
    // opposite side.
    const double sweepEnd = end < start ? end + kTwoPi : end;
    const double mid = (start + sweepEnd) / 2;
    const double xs[3] = {cx + r * std::cos(start), cx + r * std::cos(mid), cx + r * std::cos(end)};
    const double ys[3] = {cy + r * std::sin(start), cy + r * std::sin(mid), cy + r * std::sin(end)};
    const TSegment2D box{*std::min_element(xs, xs + 3), *std::min_element(ys, ys + 3), *std::max_element(xs, xs + 3),
                         *std::max_element(ys, ys + 3)};
    if (!SegmentBoxesOverlap(box, box_)) return;
    const TCircle2D circle = CircleEquation({cx, cy, 0, 0}, r, start, end);
    const TQuadraticRoots roots = IntersectLineCircle(line_, circle);
    // A line can cut the arc twice, so one entity may add two crossings with the same handle.
    for (const TIntersectionResult* root : {&roots.First, &roots.Second}) {
      if (!root->Found || !PointInSegmentBox(box_, {root->X, root->Y})) continue;
      if (import_) Add(PointDistance(seg_->OX, seg_->OY, root->X, root->Y), cz != 0, cz, handle);
      else if (Near(root->X, PX, Tolerance) && Near(root->Y, PY, Tolerance)) Caught({root->X, root->Y, cz});
    }
  }

  void Add(double along, bool level, double z, int64_t handle) {
    TMapCrossing& c = Out->emplace_back();
    c.Odc = seg_->Odc;
    // Mb of the segment belongs to its end: with Mb 150 and Odl 50, a hit 20 along lies at 120.
    c.Mb = seg_->Mb - seg_->Odl + along;
    c.Pkt = seg_->Pkt;
    c.Odl = along;
    if (level && std::isfinite(z)) (DesignLevel ? c.Level2 : c.Level1) = FormatFixed8(z, 2);
    c.Handle = handle;
  }

  void Caught(const TPoint3& p) {
    // A later catch replaces an earlier one, so within a layer the last entity in draw order wins.
    Candidate = TMapSnap{p.X, p.Y, p.Z, layer_, kind_, index_};
  }

  const TMapLayerSource& map_;
  bool import_;
  const TCrossingSegment* seg_ = nullptr;
  TLine2D line_;
  TSegment2D box_;
  int32_t layer_ = 0;
  uint8_t kind_ = 0;
  int32_t index_ = 0;
};

// Kinds that never cross nor catch.
bool Inert(uint8_t kind) { return kind == 7 || kind == 8 || kind == 9 || kind == 10 || kind == 12 || kind >= 14; }

// The order records of one tile entry, layer record by layer record: f(record) returns false to stop.
template <class F>
bool ForRecords(const cad::EntycjeProfilu& e, F&& f) {
  for (const cad::WarstwaEntycji& l : e.Layers) {
    const size_t n = std::min(l.Order.size(), size_t(std::max(l.OrderCount, 0)));
    for (size_t k = 0; k < n; ++k)
      if (!f(l.Order[k])) return false;
  }
  // True means every record was visited, false that f stopped the walk.
  return true;
}

bool Usable(const TMapLayerSource& map) { return map.Layers && map.Tiles && !map.Tiles->Entries.empty(); }

}  // namespace

// The result only points into the plan, so it must not outlive the plan or a change to its display
// list.
TMapLayerSource MapLayerSourceOf(const TFormView& plan) {
  TMapLayerSource s;
  s.Layers = &plan.MapLayerLists;
  if (!plan.DisplayList.empty()) s.Tiles = &plan.DisplayList[0];
  return s;
}

// Crossings come out by segment, then by tile and draw order; SortCrossingsByChainage puts them
// along the route. Tiles overlap, but BuildMapTiles files each entity in one entry only, so none
// is met twice for a segment. A layer out of range gives an empty list.
std::vector<TMapCrossing> CrossRouteWithMapLayer(const TMapLayerSource& map, int32_t layer, bool designLevel,
                                                 std::span<const TCrossingSegment> segments, TTileWalk walk) {
  std::vector<TMapCrossing> out;
  if (!Usable(map) || layer < 0 || size_t(layer) >= map.Layers->size()) return out;
  const TTileIndex index(*map.Tiles);
  TCrosser crosser(map, true);
  crosser.DesignLevel = designLevel;
  crosser.Out = &out;
  std::vector<uint32_t> tiles;
  for (const TCrossingSegment& s : segments) {
    crosser.SetSegment(s);
    // The crossing lies in the segment's box and in the entity's, which its tile's extents hold.
    const TSegment2D b = crosser.SegmentBox();
    // SegmentBox keeps the direction of the segment, whereas Meeting expects the smaller value
    // first.
    const double box[4] = {std::min(b.X1, b.X2) - 0.01, std::min(b.Y1, b.Y2) - 0.01, std::max(b.X1, b.X2) + 0.01,
                           std::max(b.Y1, b.Y2) + 0.01};
    index.Meeting(box, walk == TTileWalk::Every, tiles);
    for (uint32_t t : tiles)
      ForRecords(map.Tiles->Entries[t], [&](const cad::TDrawOrderEntry& r) {
        if (r.Entry == layer && !Inert(r.Kind) && r.Kind != cad::kCircle) crosser.Entity(r.Entry, r.Kind, r.Index);
        return true;
      });
  }
  return out;
}

void SortCrossingsByChainage(std::vector<TMapCrossing>& crossings) {
  // Stable, so crossings at an equal Mb keep the order in which they were found.
  std::stable_sort(crossings.begin(), crossings.end(),
                   [](const TMapCrossing& a, const TMapCrossing& b) { return a.Mb < b.Mb; });
}

// Turns kSnapPixels into map units: zoom 2 with horzScale 1000 gives 500 times the constant.
// Unusable input gives 0, which SnapToMapVertices answers with no snap.
double SnapTolerance(double zoom, double horzScale) {
  if (!(zoom > 0) || !std::isfinite(zoom) || !(horzScale > 0) || !std::isfinite(horzScale)) return 0;
  return kSnapPixels / zoom * horzScale;
}

std::optional<TMapSnap> SnapToMapVertices(const TMapSnapInput& in) {
  if (!Usable(in.Map) || !(in.Tolerance > 0) || !std::isfinite(in.X) || !std::isfinite(in.Y)) return std::nullopt;
  if (!in.RouteNodes && !in.Segment) return std::nullopt;
  TCrosser crosser(in.Map, false);
  crosser.PX = in.X;
  crosser.PY = in.Y;
  crosser.Tolerance = in.Tolerance;
  crosser.RouteNodes = in.RouteNodes;
  if (in.Segment) crosser.SetSegment(*in.Segment);
  // A candidate lies within the tolerance of the pointer, inside its entity's box.
  const double t = in.Tolerance + 0.01;
  const double box[4] = {in.X - t, in.Y - t, in.X + t, in.Y + t};
  std::vector<uint32_t> tiles;
  TTileIndex(*in.Map.Tiles).Meeting(box, false, tiles);
  for (uint32_t tile : tiles) {
    int32_t current = -1;
    const bool walked = ForRecords(in.Map.Tiles->Entries[tile], [&](const cad::TDrawOrderEntry& r) {
      // A new layer begins: the layer before it that caught the pointer ends the pass.
      if (r.Entry != current) {
        // Checked before the filters below, so even a record of a layer that would be skipped ends
        // the pass. BuildMapTiles writes records layer by layer, which is what makes a change of
        // Entry mark a finished layer.
        if (crosser.Candidate) return false;
        current = r.Entry;
      }
      if (in.OnlyLayer >= 0 && r.Entry != in.OnlyLayer) return true;
      if (Inert(r.Kind)) return true;
      const bool nodeKinds = r.Kind == cad::kPolyline || r.Kind == cad::kSpline || r.Kind == cad::kFace3D ||
                             r.Kind == cad::kCircle;
      if (in.RouteNodes ? !nodeKinds : r.Kind == cad::kCircle) return true;
      crosser.Entity(r.Entry, r.Kind, r.Index);
      return true;
    });
    // The candidate is checked too because a catch in the tile's last layer meets no further layer
    // to stop the walk. Entry 0 comes first, so its catch goes before those of the tiles.
    if (!walked || crosser.Candidate) break;
  }
  return crosser.Candidate;
}

}  // namespace view
