#include "map/DxfMapTiles.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <optional>
#include <span>

#include "view/DisplayPainter.h"
#include "map/DxfMapBoxes.h"

namespace view {

namespace {

// The cell (1-based) of a coordinate on an axis of n cells from `origin`.
int64_t Cell(double v, double origin, int64_t n) {
  const double c = std::floor((v - origin) / kMapTile) + 1;
  if (!(c >= 1)) return 1;
  if (c > double(n)) return n;
  return static_cast<int64_t>(c);
}

// The whole-metre origin of an axis: the hundred below the smallest value.
double Origin(double v) {
  double o = std::trunc(v / kMapTile) * kMapTile;
  if (v < 0) o -= kMapTile;
  return o;
}

// The cells of an axis from `origin` to `max`, as a whole number (0 when there are none); long
// double, so that no span between two finite coordinates overflows.
long double Cells(double max, double origin) {
  const long double span = std::nearbyint(static_cast<long double>(max) - origin);
  if (!(span >= 0)) return 0;
  if (span <= 1e15L) return static_cast<long double>(static_cast<int64_t>(span) / static_cast<int64_t>(kMapTile) + 1);
  return std::floor(span / kMapTile) + 1;
}

// The decimal digits of a whole number.
std::string WholeDigits(long double v) {
  char buf[5000];
  std::snprintf(buf, sizeof buf, "%.0Lf", v);
  return buf;
}

// The product of two whole numbers as decimal digits, so that no figure of a huge map overflows.
std::string ProductDigits(long double a, long double b) {
  const std::string x = WholeDigits(a), y = WholeDigits(b);
  std::vector<int> d(x.size() + y.size(), 0);
  for (size_t i = x.size(); i-- > 0;)
    for (size_t j = y.size(); j-- > 0;) d[i + j + 1] += (x[i] - '0') * (y[j] - '0');
  for (size_t k = d.size(); k-- > 1;) d[k - 1] += d[k] / 10, d[k] %= 10;
  std::string out;
  for (int v : d)
    if (!out.empty() || v != 0) out += char('0' + v);
  return out.empty() ? "0" : out;
}

// How far a block's drawing reaches from its base point, in block units; nullopt when it cannot be
// told (a block that inserts others, or one not found): its inserts then go to entry 0.
std::optional<double> BlockReach(std::span<const cad::TDxfBlock> blocks, int32_t index) {
  if (index < 0 || static_cast<size_t>(index) >= blocks.size()) return std::nullopt;
  const cad::WarstwaEntycji& L = blocks[static_cast<size_t>(index)].Entities;
  if (L.InsertCount > 0) return std::nullopt;
  double reach = 0, box[4];
  auto widen = [&](const auto& list, int32_t count) {
    const size_t m = std::min<size_t>(list.size(), static_cast<size_t>(std::max(count, 0)));
    for (size_t k = 0; k < m; ++k) {
      MapRecordBox(list[k], box);
      for (double v : box) reach = std::max(reach, std::fabs(v));
    }
  };
  widen(L.Lines, L.LineCount);
  widen(L.Polylines, L.PolylineCount);
  widen(L.Arcs, L.ArcCount);
  widen(L.Texts, L.TextCount);
  // Every corner of the box lies within reach x sqrt(2) of the base, however the insert turns it.
  return std::isfinite(reach) ? std::optional<double>(reach * std::sqrt(2.0)) : std::nullopt;
}

// ---- What a record paints: its world box, the pen beyond it (sheet mm) and its size as size
// culling measures it. Unbounded when the painter's own reading of the record cannot be foretold
// (a value that is not a number, a radius or text size taken from the view's settings).

constexpr double kFar = 1e300;

struct TRecordReach {
  double Box[4] = {kFar, kFar, -kFar, -kFar};
  double Pen = 0;
  double Size = 0;
  void Unbounded() {
    Box[0] = Box[1] = -kFar;
    Box[2] = Box[3] = kFar;
    Size = INFINITY;
  }
  void Around(double x, double y, double r) {
    Box[0] = x - r, Box[1] = y - r, Box[2] = x + r, Box[3] = y + r;
  }
};

double PenPad(float width) { return width > 0 && std::isfinite(width) ? 0.5 * width : 0; }

bool FiniteBox(const double b[4]) {
  return std::isfinite(b[0]) && std::isfinite(b[1]) && std::isfinite(b[2]) && std::isfinite(b[3]);
}

double Largest(const double b[4]) { return std::max(b[2] - b[0], b[3] - b[1]); }

// A text's reach from its anchor in map units; negative when it depends on the view's text styles.
double TextReachOf(const cad::Entycja5& r) {
  if (!(r.Height > 0) || !(r.WidthFactor > 0) || r.Kind == cad::kUtilitySymbol) return -1;
  double reach = TextReach(r.Text, r.Height, r.WidthFactor);
  if (r.Justification == 5) reach += std::hypot(r.X2 - r.X, r.Y2 - r.Y);
  return std::isfinite(reach) ? reach : -1;
}

// Lines and polylines: their box, widened by half the pen.
template <class Stroke>
TRecordReach StrokeReachOf(const Stroke& r) {
  TRecordReach out;
  MapRecordBox(r, out.Box);
  out.Pen = PenPad(r.Width);
  out.Size = Largest(out.Box);
  if (!FiniteBox(out.Box)) out.Unbounded();
  return out;
}
TRecordReach ReachOf(const cad::TLineEntity& r) { return StrokeReachOf(r); }
TRecordReach ReachOf(const cad::Entycja2& r) { return StrokeReachOf(r); }

TRecordReach ReachOf(const cad::TArcEntity& r) {
  TRecordReach out;
  // Radii in map units (scale mode 10); a point is one pixel round, which size culling measures
  // by the view.
  if (r.ScaleMode != 10 && r.Kind != cad::kPoint) {
    out.Unbounded();
    return out;
  }
  if (r.Kind == cad::kPoint) {
    out.Around(r.X, r.Y, 0);
    out.Size = INFINITY;
  } else {
    const double rad = std::fabs(r.Radius);
    out.Around(r.X, r.Y, rad);
    double swept[4];
    MapRecordBox(r, swept);
    out.Size = Largest(swept);
  }
  if (!FiniteBox(out.Box) || std::isnan(out.Size)) out.Unbounded();
  return out;
}

TRecordReach ReachOf(const cad::Entycja5& r) {
  TRecordReach out;
  const double reach = TextReachOf(r);
  out.Around(r.X, r.Y, reach);
  out.Size = std::max(std::fabs(r.X2 - r.X), std::fabs(r.Y2 - r.Y));
  if (reach < 0 || !FiniteBox(out.Box) || !std::isfinite(out.Size)) out.Unbounded();
  return out;
}

TRecordReach ReachOf(const cad::TInsertEntity& r, std::span<const TBlockReach> blocks) {
  TRecordReach out;
  // What the painter passes over paints nothing.
  if (r.BlockIndex < 0 || static_cast<size_t>(r.BlockIndex) >= blocks.size()) return out;
  if (!std::isfinite(r.X) || !std::isfinite(r.Y) || !std::isfinite(r.XScale) || !std::isfinite(r.YScale) ||
      !std::isfinite(r.Rotation))
    return out;
  const TBlockReach& b = blocks[static_cast<size_t>(r.BlockIndex)];
  if (!b.Drawn) return out;
  const double factor = std::max(std::fabs(double(r.XScale)), std::fabs(double(r.YScale)));
  // Without a y factor a block's texts stay where the block gives them.
  if (!b.Known || r.YScale == 0) {
    out.Unbounded();
    return out;
  }
  out.Around(r.X, r.Y, factor * b.Reach);
  out.Pen = b.Pen;
  out.Size = factor * b.Size;
  if (!FiniteBox(out.Box) || std::isnan(out.Size)) out.Unbounded();
  return out;
}

}  // namespace

TBlockReach BlockReachOf(const cad::TDxfBlock& block) {
  const cad::WarstwaEntycji& L = block.Entities;
  TBlockReach b;
  b.Drawn = L.LineCount > 0 || L.PolylineCount > 0 || L.ArcCount > 0 || L.TextCount > 0;
  auto n = [](int32_t count, size_t size) { return std::min<size_t>(size, size_t(std::max(count, 0))); };
  auto corners = [](const double box[4]) {
    return std::max({std::hypot(box[0], box[1]), std::hypot(box[0], box[3]), std::hypot(box[2], box[1]),
                     std::hypot(box[2], box[3])});
  };
  auto take = [&b](double reach, double pen, double size) {
    b.Reach = std::max(b.Reach, reach);
    b.Pen = std::max(b.Pen, pen);
    b.Size = std::max(b.Size, size);
    if (!std::isfinite(reach) || std::isnan(size)) b.Known = false;
  };
  double box[4];
  for (size_t k = 0; k < n(L.LineCount, L.Lines.size()); ++k) {
    const cad::TLineEntity& r = L.Lines[k];
    MapRecordBox(r, box);
    take(corners(box), PenPad(r.Width), std::hypot(r.X2 - r.X1, r.Y2 - r.Y1));
  }
  for (size_t k = 0; k < n(L.PolylineCount, L.Polylines.size()); ++k) {
    const cad::Entycja2& r = L.Polylines[k];
    MapRecordBox(r, box);
    const bool bulged = std::any_of(r.Vertices.begin(), r.Vertices.end(), [](const auto& v) { return v.Bulge != 0; });
    // Under an uneven scale a bulged part is drawn as the arc of its new chord, which keeps to the
    // chord's neighbourhood but not to the old arc's box.
    const double diagonal = std::hypot(box[2] - box[0], box[3] - box[1]);
    take(corners(box) + (bulged ? diagonal : 0), PenPad(r.Width), bulged ? 3 * diagonal : diagonal);
  }
  for (size_t k = 0; k < n(L.ArcCount, L.Arcs.size()); ++k) {
    const cad::TArcEntity& r = L.Arcs[k];
    if (r.Kind == cad::kPoint) {
      take(std::hypot(r.X, r.Y), 0, INFINITY);
      continue;
    }
    const double rad = std::fabs(r.Radius);
    take(r.ScaleMode == 10 ? std::hypot(r.X, r.Y) + rad : INFINITY, 0, 2 * rad);
  }
  for (size_t k = 0; k < n(L.TextCount, L.Texts.size()); ++k) {
    const cad::Entycja5& r = L.Texts[k];
    const double reach = TextReachOf(r);
    take(reach < 0 ? INFINITY : std::hypot(r.X, r.Y) + reach, 0, std::hypot(r.X2 - r.X, r.Y2 - r.Y));
  }
  return b;
}

int64_t MapTileOfBox(const TMapTiles& g, const double box[4]) {
  const int64_t c1 = Cell(box[0], g.GridX, g.Nx), c2 = Cell(box[2], g.GridX, g.Nx);
  const int64_t r1 = Cell(box[1], g.GridY, g.Ny), r2 = Cell(box[3], g.GridY, g.Ny);
  if (c2 - c1 >= 3 || r2 - r1 >= 3) return 0;
  const int64_t c = (c1 + c2) / 2, r = (r1 + r2) / 2;
  const int64_t t = (r - 1) * g.Nx + c;
  return t < 0 || t > g.N ? 0 : t;
}

TMapTiles BuildMapTiles(const TDxfMap& map) {
  TMapTiles g;
  const bool empty = map.Empty();
  // The hundred below the smallest value, also on an axis along which the map has no width: a
  // single line across the national grid is one column of tiles, not 55,000.
  if (!empty) g.GridX = Origin(map.XMin), g.GridY = Origin(map.YMin);
  long double cellsX = 0, cellsY = 0;
  if (!empty) {
    cellsX = Cells(map.XMax, g.GridX);
    cellsY = Cells(map.YMax, g.GridY);
    auto whole = [](long double cells) { return cells < 9e15L ? static_cast<int64_t>(cells) : INT64_MAX / 4; };
    g.Nx = whole(cellsX);
    g.Ny = whole(cellsY);
    const long double n = cellsX * cellsY;
    g.N = n < 9e18L ? static_cast<int64_t>(n) : INT64_MAX;
  }
  if (empty || g.N < 1 || g.N > kMaxMapTiles) {
    g.Group.HighestEntry = 0;
    g.Group.Entries.assign(1, cad::EntycjeProfilu{});
    if (empty) {
      g.Result = TMapTiles::Empty;
      g.Lines = {"Nieudana próba odczytania mapy.", "Nie wykryto ani jednego elementu rysunkowego."};
    } else {
      g.Result = TMapTiles::TooLarge;
      g.Lines = {"Nieudana analiza powierzchni mapy (" + ProductDigits(cellsX, cellsY) +
                     "ha) - zbyt duży obszar lub niewłaściwa skala mapy. Wynik powinien być mniejszy od 30 000 ha.",
                 "Przyczyną mogą być również tzw. \"śmieci rysunkowe\" - można je usunąć poprzez skopiowanie mapy do "
                 "nowego rysunku."};
    }
    return g;
  }
  const size_t n = static_cast<size_t>(g.N);
  g.Group.HighestEntry = static_cast<uint16_t>(g.N);
  g.Group.Entries.resize(n + 1);
  auto& entries = g.Group.Entries;
  entries[0].XMin = g.GridX;
  entries[0].YMin = g.GridY;
  entries[0].XMax = map.XMax;
  entries[0].YMax = map.YMax;
  for (size_t i = 1; i <= n; ++i) {
    const int64_t r = (static_cast<int64_t>(i) - 1) / g.Nx + 1, c = static_cast<int64_t>(i) - (r - 1) * g.Nx;
    auto& e = entries[i];
    e.XMin = g.GridX + (c - 1) * kMapTile - kMapTile;
    e.YMin = g.GridY + (r - 1) * kMapTile - kMapTile;
    e.XMax = g.GridX + c * kMapTile + kMapTile;
    e.YMax = g.GridY + r * kMapTile + kMapTile;
  }
  // Two passes: the records of each tile counted, then written into lists of exactly that size.
  std::vector<uint32_t> counts(n + 1, 0);
  std::vector<uint32_t> tileOf;
  auto place = [&](const auto& list, int32_t count, auto&& each) {
    const size_t m = std::min<size_t>(list.size(), static_cast<size_t>(std::max(count, 0)));
    double box[4];
    for (size_t k = 0; k < m; ++k) {
      MapRecordBox(list[k], box);
      each(k, static_cast<uint32_t>(MapTileOfBox(g, box)), list[k].Kind);
    }
  };
  // An insert lies where its block reaches around its point, at its scale: filed by that box like
  // any other record, so that painting a strip of the map does not visit every insert.
  std::vector<std::optional<double>> reach(map.Blocks.size());
  for (size_t b = 0; b < reach.size(); ++b) reach[b] = BlockReach(map.Blocks, static_cast<int32_t>(b));
  auto placeInserts = [&](const cad::WarstwaEntycji& L, auto&& each) {
    const size_t m = std::min<size_t>(L.Inserts.size(), static_cast<size_t>(std::max(L.InsertCount, 0)));
    for (size_t k = 0; k < m; ++k) {
      const cad::TInsertEntity& r = L.Inserts[k];
      const bool known = r.BlockIndex >= 0 && static_cast<size_t>(r.BlockIndex) < reach.size() && reach[size_t(r.BlockIndex)];
      const double factor = std::max(std::fabs(double(r.XScale)), std::fabs(double(r.YScale)));
      const double d = known ? *reach[size_t(r.BlockIndex)] * factor : 0;
      const double box[4] = {r.X - d, r.Y - d, r.X + d, r.Y + d};
      const bool finite = std::isfinite(box[0]) && std::isfinite(box[1]) && std::isfinite(box[2]) && std::isfinite(box[3]);
      each(k, known && finite ? static_cast<uint32_t>(MapTileOfBox(g, box)) : 0u, cad::kInsert);
    }
  };
  for (const cad::WarstwaEntycji& L : map.LayerLists) {
    auto count = [&](size_t, uint32_t t, uint8_t) {
      ++counts[t];
      tileOf.push_back(t);
    };
    place(L.Lines, L.LineCount, count);
    place(L.Polylines, L.PolylineCount, count);
    place(L.Arcs, L.ArcCount, count);
    place(L.Texts, L.TextCount, count);
    placeInserts(L, count);
  }
  for (size_t i = 0; i <= n; ++i) {
    if (counts[i] == 0) continue;
    entries[i].Layers.resize(1);
    entries[i].Layers[0].Order.reserve(counts[i]);
  }
  std::vector<TBlockReach> blockReach;
  blockReach.reserve(map.Blocks.size());
  for (const cad::TDxfBlock& b : map.Blocks) blockReach.push_back(BlockReachOf(b));
  g.Reach.resize(n + 1);
  for (size_t i = 0; i <= n; ++i) g.Reach[i].Sizes.reserve(counts[i]);
  size_t next = 0;
  for (size_t l = 0; l < map.LayerLists.size(); ++l) {
    const cad::WarstwaEntycji& L = map.LayerLists[l];
    auto write = [&](size_t k, uint8_t kind, const TRecordReach& r) {
      const uint32_t t = tileOf[next++];
      entries[t].Layers[0].Order.push_back({kind, static_cast<int32_t>(l), static_cast<int32_t>(k)});
      TMapTileReach& reach = g.Reach[t];
      if (r.Box[0] <= r.Box[2] && r.Box[1] <= r.Box[3]) {
        reach.XMin = std::min(reach.XMin, r.Box[0]);
        reach.YMin = std::min(reach.YMin, r.Box[1]);
        reach.XMax = std::max(reach.XMax, r.Box[2]);
        reach.YMax = std::max(reach.YMax, r.Box[3]);
      }
      reach.PenPad = std::max(reach.PenPad, r.Pen);
      // Rounded up: a record is passed over only when the painter would drop it too.
      const float size = r.Size < FLT_MAX ? std::nextafter(static_cast<float>(r.Size), INFINITY) : INFINITY;
      reach.Sizes.push_back(size);
      reach.MaxSize = std::max(reach.MaxSize, size);
    };
    auto each = [&](const auto& list, int32_t count) {
      const size_t m = std::min<size_t>(list.size(), static_cast<size_t>(std::max(count, 0)));
      for (size_t k = 0; k < m; ++k) write(k, list[k].Kind, ReachOf(list[k]));
    };
    each(L.Lines, L.LineCount);
    each(L.Polylines, L.PolylineCount);
    each(L.Arcs, L.ArcCount);
    each(L.Texts, L.TextCount);
    const size_t m = std::min<size_t>(L.Inserts.size(), static_cast<size_t>(std::max(L.InsertCount, 0)));
    for (size_t k = 0; k < m; ++k) write(k, cad::kInsert, ReachOf(L.Inserts[k], blockReach));
  }
  for (auto& e : entries)
    if (!e.Layers.empty()) e.Layers[0].OrderCount = static_cast<int32_t>(e.Layers[0].Order.size());
  return g;
}

}  // namespace view
