// The import of points from a DXF map layer and the snap to map vertices, over a map of 100,000
// entities on the import's layer (lines, polylines with bulges, arcs, 5 x 5 km, a survey map's
// density) and 20,000 on another, laid into tiles as the plan lays them. Goals: the crossings of a
// 500-segment route with the layer, marked and laid out as the import grid's rows, within 1 s; a
// snap within 2 ms per pointer move.
//   - BM_ImportCrossings: what "Import" and the choice of a layer run: the crossings of every
//     segment with the layer (the tiles each segment's box meets), marked and ordered, as grid rows.
//   - BM_ImportCrossingsEveryTile: the peer: the same crossings from a walk of every tile and
//     entity for each segment.
//   - BM_SnapRouteNodes / BM_SnapCrossings: one pointer move's snap while route nodes (vertices,
//     circle centres) or terrain points (crossings of the pointed segment) are added, at 20 pixels
//     of a view of 4 pixels per mm at 1 : 500; each move goes to the next of 1,024 positions.
//   - BM_CrossOneSegment: the peer of the snaps: the crossings of one segment with the layer.
//       build/map_import_bench
#include <benchmark/benchmark.h>

#include <cmath>
#include <random>
#include <vector>

#include "data/Program.h"
#include "editor/MapImport.h"
#include "map/DxfMap.h"
#include "map/DxfMapBoxes.h"
#include "map/DxfMapTiles.h"
#include "map/MapLayerCrossings.h"

namespace {

constexpr double kSide = 5000;
constexpr int kEntities = 100000;
constexpr int kSegments = 500;

struct Map {
  view::TDxfMap map;
  view::TMapTiles tiles;
  std::vector<view::TCrossingSegment> route;
  view::TMapLayerSource Source() const { return {&map.LayerLists, &tiles.Group}; }
};

template <class R>
void Widen(view::TDxfMap& m, const R& r) {
  double b[4];
  view::MapRecordBox(r, b);
  m.XMin = std::min(m.XMin, b[0]);
  m.YMin = std::min(m.YMin, b[1]);
  m.XMax = std::max(m.XMax, b[2]);
  m.YMax = std::max(m.YMax, b[3]);
}

const Map& TheMap() {
  static const Map m = [] {
    Map out;
    view::TDxfMap& map = out.map;
    map.LayerLists.resize(2);
    std::mt19937 rng(11);
    std::uniform_real_distribution<double> at(0, kSide), step(-15, 15), level(100, 120), angle(0, 6.28);
    const double x0 = 6500000, y0 = 5500000;  // national-grid coordinates
    for (int layer = 0; layer < 2; ++layer) {
      cad::WarstwaEntycji& L = map.LayerLists[size_t(layer)];
      const int n = layer == 0 ? kEntities : kEntities / 5;
      for (int i = 0; i < n; ++i) {
        const double x = x0 + at(rng), y = y0 + at(rng);
        switch (i % 3) {
          case 0: {
            cad::TLineEntity l;
            l.X1 = x, l.Y1 = y, l.Z1 = level(rng), l.X2 = x + step(rng), l.Y2 = y + step(rng), l.Z2 = level(rng);
            l.Handle = i + 1;
            L.Lines.push_back(l);
            Widen(map, l);
            break;
          }
          case 1: {
            cad::Entycja2 p;
            p.Kind = cad::kPolyline;
            p.Handle = i + 1;
            double px = x, py = y;
            for (int v = 0; v < 6; ++v) {
              cad::TDisplayVertex d;
              d.X = px, d.Y = py, d.Z = level(rng), d.Bulge = v == 2 ? 0.3 : 0;
              p.Vertices.push_back(d);
              px += step(rng), py += step(rng);
            }
            Widen(map, p);
            L.Polylines.push_back(std::move(p));
            break;
          }
          default: {
            cad::TArcEntity a;
            a.Kind = i % 6 == 2 ? cad::kArc : cad::kCircle;
            a.ScaleMode = 10;
            a.X = x, a.Y = y, a.Z = level(rng), a.Radius = 2 + std::fabs(step(rng));
            if (a.Kind == cad::kArc) a.StartAngle = angle(rng), a.EndAngle = angle(rng);
            a.Handle = i + 1;
            L.Arcs.push_back(a);
            Widen(map, a);
          }
        }
      }
      L.LineCount = int32_t(L.Lines.size());
      L.PolylineCount = int32_t(L.Polylines.size());
      L.ArcCount = int32_t(L.Arcs.size());
    }
    out.tiles = view::BuildMapTiles(map);
    // A route across the map and back: 500 segments of about 40 m.
    double x = x0 + 100, y = y0 + 100, mb = 0;
    for (int s = 0; s < kSegments; ++s) {
      const double dx = (s / 100) % 2 == 0 ? 45 : -45, dy = s % 100 == 99 ? 900 : step(rng);
      const double nx = x + dx, ny = y + dy, len = std::hypot(dx, dy);
      mb += len;
      out.route.push_back({x, y, nx, ny, mb, len, int32_t(s), "N" + std::to_string(s)});
      x = nx, y = ny;
    }
    return out;
  }();
  return m;
}

void Import(benchmark::State& state, view::TTileWalk walk) {
  const Map& m = TheMap();
  std::vector<data::TImportKindEntry> kinds;
  const editor::TImportRoute route{m.route, {}, {}};
  size_t rows = 0;
  for (auto _ : state) {
    const auto found = view::CrossRouteWithMapLayer(m.Source(), 0, false, m.route, walk);
    const auto marked = editor::MarkImportCrossings(found, editor::TImportKind::Existing, route);
    const auto grid = editor::ImportGridRows(marked, editor::TImportKind::Existing, kinds, true, "", "");
    rows = grid.size();
    benchmark::DoNotOptimize(grid);
  }
  state.counters["rows"] = double(rows);
  state.counters["tiles"] = double(m.tiles.N);
}
void BM_ImportCrossings(benchmark::State& state) { Import(state, view::TTileWalk::Meeting); }
void BM_ImportCrossingsEveryTile(benchmark::State& state) { Import(state, view::TTileWalk::Every); }
BENCHMARK(BM_ImportCrossings)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ImportCrossingsEveryTile)->Unit(benchmark::kMillisecond)->Iterations(2);

// 20 pixels at 4 pixels per mm and 0.5 m per mm: 2.5 m.
constexpr double kTolerance = 20 / 4.0 * 0.5;

void Snap(benchmark::State& state, bool routeNodes) {
  const Map& m = TheMap();
  view::TMapSnapInput in;
  in.Map = m.Source();
  in.Tolerance = kTolerance;
  in.RouteNodes = routeNodes;
  size_t i = 0, caught = 0, moves = 0;
  for (auto _ : state) {
    const view::TCrossingSegment& s = m.route[(i * 7) % m.route.size()];
    const double t = double(i % 1024) / 1024;
    in.X = s.OX + (s.X - s.OX) * t + 1;
    in.Y = s.OY + (s.Y - s.OY) * t - 1;
    if (!routeNodes) in.Segment = s;
    caught += view::SnapToMapVertices(in).has_value();
    ++moves;
    ++i;
  }
  state.counters["caught_share"] = moves ? double(caught) / double(moves) : 0;
}
void BM_SnapRouteNodes(benchmark::State& state) { Snap(state, true); }
void BM_SnapCrossings(benchmark::State& state) { Snap(state, false); }
BENCHMARK(BM_SnapRouteNodes)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SnapCrossings)->Unit(benchmark::kMicrosecond);

void BM_CrossOneSegment(benchmark::State& state) {
  const Map& m = TheMap();
  size_t i = 0;
  for (auto _ : state) {
    const view::TCrossingSegment& s = m.route[(i++ * 7) % m.route.size()];
    benchmark::DoNotOptimize(view::CrossRouteWithMapLayer(m.Source(), 0, false, {&s, 1}));
  }
}
BENCHMARK(BM_CrossOneSegment)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
