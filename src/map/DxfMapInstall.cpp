#include "map/DxfMapInstall.h"

#include <utility>

namespace view {

TPreparedDxfMap PrepareDxfMap(TDxfMap&& map) {
  TPreparedDxfMap p;
  p.Map = std::move(map);
  p.Tiles = BuildMapTiles(p.Map);
  return p;
}

bool InstallDxfMap(TFormView& plan, TPreparedDxfMap&& prepared) {
  if (!prepared.Accepted()) return false;
  if (plan.DisplayList.empty() && !plan.SetGroupCount(0)) return false;
  plan.MapLayers = std::move(prepared.Map.Layers);
  plan.MapLayerCount = static_cast<int32_t>(plan.MapLayers.size());
  plan.MapLayerLists = std::move(prepared.Map.LayerLists);
  plan.MapBlocks = std::move(prepared.Map.Blocks);
  plan.DisplayList[0] = std::move(prepared.Tiles.Group);
  plan.MapTileReach = std::move(prepared.Tiles.Reach);
  plan.LayOut();
  return true;
}

void RemoveDxfMap(TFormView& plan) {
  plan.MapLayers.clear();
  plan.MapLayerCount = 0;
  plan.MapLayerLists.clear();
  plan.MapBlocks.clear();
  plan.MapTileReach.clear();
  if (!plan.DisplayList.empty()) {
    plan.DisplayList[0].HighestEntry = 0;
    plan.DisplayList[0].Entries.assign(1, cad::EntycjeProfilu{});
  }
  plan.LayOut();
}

void ClampMapLayerChoices(int32_t* choices, int count, int32_t layerCount) {
  for (int i = 0; i < count; ++i)
    if (choices[i] < 0 || choices[i] >= layerCount) choices[i] = 0;
}

}  // namespace view
