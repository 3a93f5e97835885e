// The crossings of a route with a map layer and the snap to map vertices, over small maps laid
// into tiles as the plan lays them: which entities give a crossing, at which chainage and level,
// in which order; the tiles the segment's box meets giving what a walk of every tile gives; the
// snap's square of 20 pixels, its first layer and its last candidate.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <random>
#include <string>
#include <vector>

#include "map/DxfMap.h"
#include "map/DxfMapBoxes.h"
#include "map/DxfMapTiles.h"
#include "map/MapLayerCrossings.h"

namespace {

constexpr double kPi = std::numbers::pi;

// A map built in memory and laid into tiles.
class TestMap {
 public:
  // Two layers by default: the cases cross layer 0 and use layer 1 for an entity that must not be
  // found.
  explicit TestMap(int layers = 2) { map_.LayerLists.resize(size_t(layers)); }
  void Line(int layer, double x1, double y1, double z1, double x2, double y2, double z2, int64_t handle = 0) {
    cad::TLineEntity l;
    l.X1 = x1, l.Y1 = y1, l.Z1 = z1, l.X2 = x2, l.Y2 = y2, l.Z2 = z2, l.Handle = handle;
    auto& L = map_.LayerLists[size_t(layer)];
    L.Lines.push_back(l);
    // The count is a field of its own beside the vector, so every push has to refresh it; the
    // polyline and arc builders do the same.
    L.LineCount = int32_t(L.Lines.size());
    Widen(l);
  }
  // Vertices {x, y, z, bulge}.
  void Polyline(int layer, std::vector<std::array<double, 4>> v, bool closed = false, int64_t handle = 0) {
    cad::Entycja2 p;
    p.Closed = closed;
    p.Handle = handle;
    for (const auto& a : v) {
      cad::TDisplayVertex d;
      d.X = a[0], d.Y = a[1], d.Z = a[2], d.Bulge = a[3];
      p.Vertices.push_back(d);
    }
    auto& L = map_.LayerLists[size_t(layer)];
    L.Polylines.push_back(p);
    L.PolylineCount = int32_t(L.Polylines.size());
    Widen(p);
  }
  // Angles are in radians and the arc runs from start to end counterclockwise, so an end smaller
  // than the start passes through angle 0.
  void Arc(int layer, double x, double y, double z, double r, double start, double end, uint8_t kind = cad::kArc) {
    cad::TArcEntity a;
    a.Kind = kind;
    a.ScaleMode = 10;
    a.X = x, a.Y = y, a.Z = z, a.Radius = r, a.StartAngle = start, a.EndAngle = end;
    auto& L = map_.LayerLists[size_t(layer)];
    L.Arcs.push_back(a);
    L.ArcCount = int32_t(L.Arcs.size());
    Widen(a);
  }
  // Call this after the last entity is added, because the tiles are built here from what the map
  // holds now. The result points into this object, so the TestMap must outlive it and stay where
  // it is; a second call rebuilds the tiles behind sources handed out earlier.
  view::TMapLayerSource Source() {
    tiles_ = view::BuildMapTiles(map_);
    EXPECT_EQ(tiles_.Result, view::TMapTiles::Ok);
    return {&map_.LayerLists, &tiles_.Group};
  }

 private:
  // Grows the map's bounds by one record's box, ordered min x, min y, max x, max y. It runs for
  // every entity as it is added, so the bounds are complete before Source() lays the tiles.
  template <class R>
  void Widen(const R& r) {
    double b[4];
    view::MapRecordBox(r, b);
    map_.XMin = std::min(map_.XMin, b[0]);
    map_.YMin = std::min(map_.YMin, b[1]);
    map_.XMax = std::max(map_.XMax, b[2]);
    map_.YMax = std::max(map_.YMax, b[3]);
  }
  view::TDxfMap map_;
  view::TMapTiles tiles_;
};

// P1 (0, 0) - P2 (100, 0) - P3 (100, 100): chainages 0, 100, 200.
std::vector<view::TCrossingSegment> Route() {
  // The fifth value is the chainage at the segment's end and the sixth its length, so a segment
  // starts at their difference: P2 starts at 200 - 100 = 100.
  return {{0, 0, 100, 0, 100, 100, 0, "P1"}, {100, 0, 100, 100, 200, 100, 10000, "P2"}};
}

// Prints chainage, node, distance from that node, then both levels in brackets. Two decimals let
// cases compare as strings without rounding noise in the coordinates.
std::string Text(const view::TMapCrossing& c) {
  char b[96];
  std::snprintf(b, sizeof b, "%.2f %s %.2f", c.Mb, c.Pkt.c_str(), c.Odl);
  return std::string(b) + " [" + c.Level1 + "|" + c.Level2 + "]";
}

std::vector<std::string> Crossings(TestMap& m, bool design = false) {
  auto found = view::CrossRouteWithMapLayer(m.Source(), 0, design, Route());
  view::SortCrossingsByChainage(found);
  std::vector<std::string> out;
  for (const auto& c : found) out.push_back(Text(c));
  return out;
}

TEST(MapLayerCrossings, EntitiesOfTheLayerGiveTheirCrossingsInChainageOrder) {
  struct Case {
    const char* name;
    // A plain function pointer, so the lambdas in the table can't capture anything.
    void (*build)(TestMap&);
    std::vector<std::string> want;
  };
  // Some numbers behind the table: a level is interpolated along the edge, halfway between 120 and
  // 122 giving 121, and a zero elevation leaves it blank. The arc about (50, -8) with radius 10
  // meets y = 0 at 50 ± 6, at about 53 and 127 degrees: inside 45 to 135, outside 60 to 120. The
  // arc through 2 pi is the right half of its circle, so 60 is found and 40 is not. A bulge of 1
  // is a half circle, which reaches x = 50 from a chord at x = 40.
  const std::vector<Case> cases = {
      {"a line with levels", [](TestMap& m) { m.Line(0, 50, -10, 120, 50, 10, 122); }, {"50.00 P1 50.00 [121.00|]"}},
      {"a line through a node is found from both segments",
       [](TestMap& m) { m.Line(0, 90, -10, 0, 110, 10, 0); },
       {"100.00 P1 100.00 [|]", "100.00 P2 0.00 [|]"}},
      {"a line on another layer", [](TestMap& m) { m.Line(1, 50, -10, 0, 50, 10, 0); }, {}},
      {"a line that stops short", [](TestMap& m) { m.Line(0, 50, 1.5, 0, 50, 10, 0); }, {}},
      {"an arc crossed inside its angles", [](TestMap& m) { m.Arc(0, 50, -8, 7, 10, kPi / 4, 3 * kPi / 4); },
       {"44.00 P1 44.00 [7.00|]", "56.00 P1 56.00 [7.00|]"}},
      {"an arc crossed outside its angles", [](TestMap& m) { m.Arc(0, 50, -8, 7, 10, kPi / 3, 2 * kPi / 3); }, {}},
      {"an arc through 2 pi", [](TestMap& m) { m.Arc(0, 50, 0, 0, 10, 1.5 * kPi, 0.5 * kPi); }, {"60.00 P1 60.00 [|]"}},
      {"a full circle", [](TestMap& m) { m.Arc(0, 50, 0, 3, 10, 0, 0, cad::kCircle); }, {}},
      {"a polyline edge with levels", [](TestMap& m) { m.Polyline(0, {{20, -5, 10, 0}, {20, 5, 12, 0}}); },
       {"20.00 P1 20.00 [11.00|]"}},
      {"a bulged polyline part", [](TestMap& m) { m.Polyline(0, {{40, -10, 0, 1}, {40, 10, 0, 0}}); },
       {"50.00 P1 50.00 [|]"}},
      {"a closed polyline's closing edge",
       [](TestMap& m) { m.Polyline(0, {{60, -5, 0, 0}, {70, -5, 0, 0}, {70, 5, 0, 0}, {60, 5, 0, 0}}, true); },
       {"60.00 P1 60.00 [|]", "70.00 P1 70.00 [|]"}},
      {"the same chainage twice keeps the order found",
       [](TestMap& m) {
         // Both lines cross at 30 and differ only in level, 5 and 9, so the sort must leave equal
         // chainages in the order they were found.
         m.Line(0, 30, -10, 5, 30, 10, 5);
         m.Line(0, 30, 10, 9, 30, -10, 9);
       },
       {"30.00 P1 30.00 [5.00|]", "30.00 P1 30.00 [9.00|]"}},
  };
  for (const Case& c : cases) {
    TestMap m;
    c.build(m);
    EXPECT_EQ(Crossings(m), c.want) << c.name;
  }
}

TEST(MapLayerCrossings, DesignLevelsGoToTheSecondLevelAndAShortRowLengthCutsTheSegment) {
  TestMap m;
  m.Line(0, 50, -10, 120, 50, 10, 122);
  EXPECT_EQ(Crossings(m, true), std::vector<std::string>{"50.00 P1 50.00 [|121.00]"});
  // A segment whose row holds a length of 40 m finds nothing 50 m from its start.
  std::vector<view::TCrossingSegment> shorter = {{0, 0, 100, 0, 40, 40, 0, "P1"}};
  // The coordinates still run to x = 100; the length of 40 alone rules out the crossing at 50.
  EXPECT_TRUE(view::CrossRouteWithMapLayer(m.Source(), 0, false, shorter).empty());
  // The map has layers 0 and 1, so 2 is the first index past the end and must give an empty
  // result.
  EXPECT_TRUE(view::CrossRouteWithMapLayer(m.Source(), 2, false, Route()).empty()) << "a layer the map lacks";
  EXPECT_TRUE(view::CrossRouteWithMapLayer({}, 0, false, Route()).empty()) << "no map";
}

// Only the tiles the segment's box meets are read, and they give what reading every tile gives.
TEST(MapLayerCrossings, TheTilesMetGiveWhatEveryTileGives) {
  // The fixed seed repeats the map from run to run, but another compiler may draw other values,
  // since neither the distributions nor the evaluation order of call arguments is fixed by the
  // standard. The test therefore compares two walks over one map and expects no particular
  // crossings.
  std::mt19937 rng(7);
  std::uniform_real_distribution<double> at(0, 1500), step(-60, 60), z(0, 3);
  for (int round = 0; round < 3; ++round) {
    TestMap m(3);
    for (int i = 0; i < 3000; ++i) {
      // 3 and 4 share no factor, so each layer gets every kind of entity, 250 of each.
      const int layer = i % 3;
      const double x = at(rng), y = at(rng);
      switch (i % 4) {
        case 0: m.Line(layer, x, y, z(rng), x + step(rng), y + step(rng), z(rng), i); break;
        case 1: m.Polyline(layer, {{x, y, 0, 0}, {x + step(rng), y + step(rng), 0, 0.4}, {x + step(rng), y, 0, 0}}); break;
        // Adding 1 keeps the radius above zero. The end angle may fall below the start, which
        // brings in arcs through angle 0.
        case 2: m.Arc(layer, x, y, 1, std::fabs(step(rng)) + 1, z(rng), z(rng) * 2); break;
        default: m.Line(layer, x, y, 0, x + 400 * (round + 1), y + 3, 0, i); break;  // long: entry 0
      }
    }
    std::vector<view::TCrossingSegment> route;
    double mb = 0, x = 10, y = 10;
    for (int s = 0; s < 60; ++s) {
      // x never decreases and has no upper limit, so the route may run on past the entities; only
      // y is clamped.
      const double nx = x + std::fabs(step(rng)) * 2, ny = std::clamp(y + step(rng) * 3, 0.0, 1500.0);
      const double len = std::hypot(nx - x, ny - y);
      mb += len;
      route.push_back({x, y, nx, ny, mb, len, int32_t(s), "N" + std::to_string(s)});
      x = nx, y = ny;
    }
    const view::TMapLayerSource source = m.Source();
    for (int layer = 0; layer < 3; ++layer) {
      const auto met = view::CrossRouteWithMapLayer(source, layer, false, route, view::TTileWalk::Meeting);
      const auto every = view::CrossRouteWithMapLayer(source, layer, false, route, view::TTileWalk::Every);
      // Guards against two empty or nearly empty results agreeing by default.
      ASSERT_GT(every.size(), 10u);
      ASSERT_EQ(met.size(), every.size()) << round << " " << layer;
      // The results are compared unsorted, so both walks must also find the crossings in the same
      // order.
      for (size_t i = 0; i < met.size(); ++i) {
        EXPECT_EQ(Text(met[i]), Text(every[i]));
        EXPECT_EQ(met[i].Handle, every[i].Handle);
      }
    }
  }
}

// Zoom 4 pixels per sheet mm at 0.5 m per mm: 20 pixels are 2.5 m, a pixel 0.125 m.
constexpr double kZoom = 4, kScale = 0.5, kPixel = kScale / kZoom;

view::TMapSnapInput Pointer(const view::TMapLayerSource& s, double x, double y) {
  view::TMapSnapInput in;
  in.Map = s;
  in.X = x;
  in.Y = y;
  in.Tolerance = view::SnapTolerance(kZoom, kScale);
  return in;
}

TEST(MapSnap, AVertexIsCaughtWithinTwentyPixelsInXAndInY) {
  EXPECT_DOUBLE_EQ(view::SnapTolerance(kZoom, kScale), 2.5);
  TestMap m;
  m.Polyline(0, {{10, 10, 4, 0}, {40, 10, 0, 0}});
  const view::TMapLayerSource s = m.Source();
  struct Case {
    double dx, dy;  // pixels
    // The offsets stay a pixel off the limit, so rounding can't decide a case. 19 by 19 pixels is
    // 2.375 m each way, about 3.36 m along the diagonal, and is still caught: the reach is a
    // square, not a circle.
    bool caught;
  } cases[] = {{19, 0, true}, {21, 0, false}, {0, -19, true}, {0, 21, false}, {19, 19, true}, {-19, 21, false}};
  for (const Case& c : cases) {
    const auto snap = view::SnapToMapVertices(Pointer(s, 10 + c.dx * kPixel, 10 + c.dy * kPixel));
    ASSERT_EQ(snap.has_value(), c.caught) << c.dx << "," << c.dy;
    if (!snap) continue;
    EXPECT_EQ(snap->X, 10);
    EXPECT_EQ(snap->Y, 10);
    EXPECT_EQ(snap->Z, 4);
    EXPECT_EQ(snap->Layer, 0);
    EXPECT_EQ(snap->Kind, cad::kPolyline);
  }
}

TEST(MapSnap, TheFirstLayerWithACandidateDecidesAndWithinItTheLastCandidate) {
  TestMap m(3);
  // Layer 0: two polylines, each with a vertex within reach; layer 1: a vertex under the pointer.
  // All in one tile: tiles come before layers in the walk.
  m.Polyline(0, {{101, 100, 0, 0}, {110, 110, 0, 0}});
  // Farther from the pointer than the vertex at (101, 100), so a result of 102 shows that the last
  // candidate wins and not the nearest.
  m.Polyline(0, {{102, 101, 0, 0}, {112, 115, 0, 0}});
  m.Polyline(1, {{100, 100, 0, 0}, {105, 108, 0, 0}});
  m.Arc(2, 100.5, 100.5, 0, 0.3, 0, 0, cad::kCircle);
  m.Arc(2, 104, 104, 0, 0.3, 0, 0, cad::kCircle);  // its centre out of reach
  m.Line(2, 100, 100, 0, 110, 100, 0);  // line ends are no vertices
  const view::TMapLayerSource s = m.Source();
  auto in = Pointer(s, 100, 100);
  auto snap = view::SnapToMapVertices(in);
  ASSERT_TRUE(snap);
  EXPECT_EQ(snap->Layer, 0);
  EXPECT_EQ(snap->Index, 1) << "the last candidate of the layer";
  EXPECT_EQ(snap->X, 102);
  // "bieżąca": only the import layer is looked at.
  in.OnlyLayer = 1;
  snap = view::SnapToMapVertices(in);
  ASSERT_TRUE(snap);
  EXPECT_EQ(snap->Layer, 1);
  EXPECT_EQ(snap->X, 100);
  // The second circle's centre is 4 m away in x and y, beyond the 2.5 m reach, so the first circle
  // remains the last candidate. Had line ends counted, the line starting right under the pointer
  // would have competed.
  in.OnlyLayer = 2;
  snap = view::SnapToMapVertices(in);
  ASSERT_TRUE(snap);
  EXPECT_EQ(snap->Kind, cad::kCircle) << "a circle's centre";
  EXPECT_EQ(snap->X, 100.5);
}

TEST(MapSnap, AddingTerrainPointsCatchesTheCrossingsOfThePointedSegment) {
  TestMap m;
  m.Line(0, 50, -10, 100, 50, 10, 104);
  // At 0.5 m and 0.2 m from the pointer this vertex is closer than the crossing at (50, 0), and
  // its polyline starts above the segment without crossing it.
  m.Polyline(0, {{52, 1, 0, 0}, {52, 30, 0, 0}});  // its vertex near the pointer is no crossing
  const view::TMapLayerSource s = m.Source();
  auto in = Pointer(s, 51.5, 0.8);
  // Switches the snap from map vertices to crossings with the segment set below.
  in.RouteNodes = false;
  in.Segment = Route()[0];
  auto snap = view::SnapToMapVertices(in);
  ASSERT_TRUE(snap);
  EXPECT_NEAR(snap->X, 50, 1e-9);
  EXPECT_NEAR(snap->Y, 0, 1e-9);
  EXPECT_NEAR(snap->Z, 102, 1e-9);
  EXPECT_EQ(snap->Kind, cad::kLine);
  // Farther than 20 pixels from the crossing: nothing.
  in.X = 50 + 21 * kPixel;
  EXPECT_FALSE(view::SnapToMapVertices(in));
  // The pointer goes back within reach of both the crossing and the vertex, so the empty result
  // comes from the missing segment alone: there is no fallback to vertices.
  in.Segment.reset();
  in.X = 50;
  EXPECT_FALSE(view::SnapToMapVertices(in)) << "no segment, no crossing";
}

}  // namespace
