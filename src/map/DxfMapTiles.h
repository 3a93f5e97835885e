#pragma once
// The tile grid of the plan's background map: display-list group 0 becomes a grid of 100 m x
// 100 m tiles, each holding draw-order records that point at the map's entities lying in it, so
// that painting visits only the tiles that meet the visible window.
//
// Tiles are sparse: an entry with nothing in it has no layer record at all, and an entry that has
// something holds one layer record whose order list carries every entity placed there, sorted by
// map layer; each order record names the map layer in `Entry` (the tile is its entry) and the
// entity's position in that layer's list of its kind in `Index`. An entity is placed by its true
// bounding box in the tile whose extents, widened by 100 m on every side, hold it whole; what
// spans more than three tiles either way, and every insert, goes to entry 0, which painting always
// visits.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "cad/DisplayList.h"
#include "map/DxfMap.h"
#include "view/DxfMapReach.h"

namespace view {

inline constexpr int64_t kMaxMapTiles = 30000;
inline constexpr double kMapTile = 100;

struct TMapTiles {
  enum Status { Ok, Empty, TooLarge } Result = Ok;
  // The refusal's message lines (Empty, TooLarge).
  std::vector<std::string> Lines;
  double GridX = 0, GridY = 0;  // whole metres
  int64_t Nx = 0, Ny = 0, N = 0;
  cad::TDisplayGroup Group;
  // By entry of Group: what its records paint and how small they are.
  std::vector<TMapTileReach> Reach;
};

// The grid of the map and its entities' places in it.
TMapTiles BuildMapTiles(const TDxfMap& map);

// The tile (1-based) of cell column c and row r, or 0 for the entries that hold what lies across
// more than three tiles.
int64_t MapTileOfBox(const TMapTiles& grid, const double box[4]);

}  // namespace view
