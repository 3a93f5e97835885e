/*
 * Sorts the entities of a DXF map into a grid of square tiles, so that painting can skip tiles out
 * of view. The map's extents give the grid's origin and size; an empty map or one with too many
 * tiles ends there with a message. Otherwise each record's box picks its tile, and entry 0 takes
 * what spans too many cells or cannot be placed. Tiles hold only kind, layer and index, so the
 * map's layer lists must stay unchanged while the tiles are in use.
 */
#include "view/DxfMapTiles.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <span>

#include "view/DxfMapBoxes.h"

namespace view {

namespace {

// The cell (1-based) of a coordinate on an axis of n cells from `origin`.
int64_t Cell(double v, double origin, int64_t n) {
  const double c = std::floor((v - origin) / kMapTile) + 1;
  // Written so that NaN also lands in cell 1; both clamps come before the cast, which is undefined
  // for a double out of range.
  if (!(c >= 1)) return 1;
  if (c > double(n)) return n;
  return static_cast<int64_t>(c);
}

// The whole-metre origin of an axis: the hundred below the smallest value.
double Origin(double v) {
  double o = std::trunc(v / kMapTile) * kMapTile;
  // Truncation rounds towards zero, so negatives step one tile down: with tiles of 100, 250 gives
  // 200 and -50 gives -100. An exact -200 gives -300, which only adds a spare column or row.
  if (v < 0) o -= kMapTile;
  return o;
}

int64_t Count(double max, double origin) {
  const double span = std::nearbyint(max - origin);
  if (!(span >= 0)) return 0;
  if (span > 1e15) return INT64_MAX / 4;
  // The extra 1 gives a maximum lying exactly on a tile edge its own cell: a span of 200 with
  // tiles of 100 makes 3.
  return static_cast<int64_t>(span) / static_cast<int64_t>(kMapTile) + 1;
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

}  // namespace

int64_t MapTileOfBox(const TMapTiles& g, const double box[4]) {
  const int64_t c1 = Cell(box[0], g.GridX, g.Nx), c2 = Cell(box[2], g.GridX, g.Nx);
  const int64_t r1 = Cell(box[1], g.GridY, g.Ny), r2 = Cell(box[3], g.GridY, g.Ny);
  // A box may touch at most three cells each way, because a tile's extents reach one cell beyond
  // its middle one. Columns 4 to 6 and rows 2 to 3 on a grid 10 wide give column 5, row 2 and so
  // tile 15.
  if (c2 - c1 >= 3 || r2 - r1 >= 3) return 0;
  const int64_t c = (c1 + c2) / 2, r = (r1 + r2) / 2;
  const int64_t t = (r - 1) * g.Nx + c;
  return t < 0 || t > g.N ? 0 : t;
}

TMapTiles BuildMapTiles(const TDxfMap& map) {
  TMapTiles g;
  const bool empty = map.Empty();
  if (!empty && map.XMax > map.XMin) g.GridX = Origin(map.XMin);
  if (!empty && map.YMax > map.YMin) g.GridY = Origin(map.YMin);
  if (!empty) {
    g.Nx = Count(map.XMax, g.GridX);
    g.Ny = Count(map.YMax, g.GridY);
    // Multiplying only counts within the limit avoids integer overflow; larger ones get a marker
    // that fails the limit test below.
    g.N = g.Nx > 0 && g.Ny > 0 && g.Nx <= kMaxMapTiles && g.Ny <= kMaxMapTiles ? g.Nx * g.Ny
          : g.Nx > 0 && g.Ny > 0                                               ? INT64_MAX / 4
                                                                               : 0;
    if (g.Nx > 0 && g.Ny > 0 && g.N == INT64_MAX / 4) {
      const double n = double(g.Nx) * double(g.Ny);
      // The marker is replaced by the real product, worked out in double, so that the message can
      // report the area.
      g.N = n < 9e18 ? static_cast<int64_t>(n) : INT64_MAX;
    }
  }
  if (empty || g.N < 1 || g.N > kMaxMapTiles) {
    g.Group.HighestEntry = 0;
    // A failed build still has one entry without layers, which the painter walks over and draws
    // nothing.
    g.Group.Entries.assign(1, cad::EntycjeProfilu{});
    if (empty) {
      g.Result = TMapTiles::Empty;
      g.Lines = {"Nieudana próba odczytania mapy.", "Nie wykryto ani jednego elementu rysunkowego."};
    } else {
      g.Result = TMapTiles::TooLarge;
      g.Lines = {"Nieudana analiza powierzchni mapy (" + std::to_string(g.N) +
                     "ha) - zbyt duży obszar lub niewłaściwa skala mapy. Wynik powinien być mniejszy od 30 000 ha.",
                 "Przyczyną mogą być również tzw. \"śmieci rysunkowe\" - można je usunąć poprzez skopiowanie mapy do "
                 "nowego rysunku."};
    }
    return g;
  }
  const size_t n = static_cast<size_t>(g.N);
  // The limit test above must keep N within 16 bits, or this cast would drop tiles.
  g.Group.HighestEntry = static_cast<uint16_t>(g.N);
  g.Group.Entries.resize(n + 1);
  auto& entries = g.Group.Entries;
  entries[0].XMin = g.GridX;
  entries[0].YMin = g.GridY;
  entries[0].XMax = map.XMax;
  entries[0].YMax = map.YMax;
  for (size_t i = 1; i <= n; ++i) {
    // Inverse of the numbering in MapTileOfBox: on a grid 10 wide, tile 15 gives row 2, column 5.
    const int64_t r = (static_cast<int64_t>(i) - 1) / g.Nx + 1, c = static_cast<int64_t>(i) - (r - 1) * g.Nx;
    auto& e = entries[i];
    e.XMin = g.GridX + (c - 1) * kMapTile - kMapTile;
    e.YMin = g.GridY + (r - 1) * kMapTile - kMapTile;
    e.XMax = g.GridX + c * kMapTile + kMapTile;
    e.YMax = g.GridY + r * kMapTile + kMapTile;
  }
  // Two passes: the records of each tile counted, then written into lists of exactly that size.
  std::vector<uint32_t> counts(n + 1, 0);
  // Tile numbers in the order the first pass meets the records; the second pass reads them back by
  // position.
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
      // The larger factor covers either axis, and fabs handles mirrored inserts: a reach of 5 at
      // scales 2 and -3 gives a box 15 each way.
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
    // Tiles without records keep an empty Layers, which the painter skips; the second pass writes
    // only to tiles counted here.
    if (counts[i] == 0) continue;
    entries[i].Layers.resize(1);
    entries[i].Layers[0].Order.reserve(counts[i]);
  }
  size_t next = 0;
  for (size_t l = 0; l < map.LayerLists.size(); ++l) {
    const cad::WarstwaEntycji& L = map.LayerLists[l];
    auto write = [&](size_t k, uint32_t, uint8_t kind) {
      // Relies on this pass visiting layers and lists in exactly the first pass's order. Changing
      // one sequence alone would file records under the wrong tiles.
      const uint32_t t = tileOf[next++];
      entries[t].Layers[0].Order.push_back({kind, static_cast<int32_t>(l), static_cast<int32_t>(k)});
    };
    place(L.Lines, L.LineCount, write);
    place(L.Polylines, L.PolylineCount, write);
    place(L.Arcs, L.ArcCount, write);
    place(L.Texts, L.TextCount, write);
    // Within a tile the painter follows this order: layer by layer, with inserts after the layer's
    // own lines, polylines, arcs and texts.
    placeInserts(L, write);
  }
  // The painter reads no more than OrderCount records, so a tile left at 0 would stay blank.
  for (auto& e : entries)
    if (!e.Layers.empty()) e.Layers[0].OrderCount = static_cast<int32_t>(e.Layers[0].Order.size());
  return g;
}

}  // namespace view
