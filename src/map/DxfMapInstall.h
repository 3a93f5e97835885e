#pragma once
// A DXF map read (ReadDxfMap) made ready for the plan and installed in it. Preparing builds the
// tile grid and may run on the worker thread with the reading; installing only moves the prepared
// value into the plan window's core, so the window swaps maps in one short step and a map that
// cannot be shown leaves the previous one in place.
#include "map/DxfMap.h"
#include "map/DxfMapTiles.h"
#include "view/FormView.h"

namespace view {

struct TPreparedDxfMap {
  TDxfMap Map;
  TMapTiles Tiles;
  bool Accepted() const { return Tiles.Result == TMapTiles::Ok; }
};

TPreparedDxfMap PrepareDxfMap(TDxfMap&& map);

// Puts an accepted map into the plan: MapLayers, MapLayerCount, MapLayerLists, MapBlocks,
// MapTileReach and display-list group 0, and lays the list out. False, with the plan unchanged,
// for a map the tile grid refused (its message is in Tiles.Lines).
bool InstallDxfMap(TFormView& plan, TPreparedDxfMap&& prepared);

// Takes the map off the plan ("Usuń").
void RemoveDxfMap(TFormView& plan);

// The map layers chosen for the import kinds: any that names no layer of the map (below 0 or
// not below the layer count) becomes 0.
void ClampMapLayerChoices(int32_t* choices, int count, int32_t layerCount);

}  // namespace view
