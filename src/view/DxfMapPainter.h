#pragma once
// Painting the plan's DXF map from its tiles; each order record leads to its entity in the map
// layer lists. The painter's own entry painting leaves the map group out.
//
// With the tiles' reach (TMapTileReach, by entry) a tile is visited only when what it paints can
// reach the painter's culling window (the strip a pan uncovered, not the whole view), and records
// that size culling drops at this zoom are passed over without being read: the painter would drop
// them all the same. Without it, the tiles whose extents meet the visible window are visited
// (entry 0, which holds what spans many tiles, always).
#include <array>
#include <optional>
#include <span>

#include "cad/DisplayList.h"
#include "cad/PreviewSheet.h"
#include "view/DisplayPainter.h"
#include "view/DxfMapReach.h"
#include "view/SheetTransform.h"

namespace view {

// `kindShown`, when given, says by kind number which kinds are painted ("Filtry DXF"); `reach`, when
// it has an element per entry of `tiles`, what each tile paints; `onlyLayer`, when given, is the one
// map layer painted ("bieżąca": the import's layer; none at all when it names no layer).
void PaintDxfMap(TDisplayPainter& painter, const TSheetTransform& t, const cad::TDisplayGroup& tiles,
                 std::span<const cad::WarstwaEntycji> layerLists, std::span<const cad::TDxfBlock> blocks,
                 const std::array<bool, 16>* kindShown = nullptr, std::span<const TMapTileReach> reach = {},
                 std::optional<int> onlyLayer = std::nullopt);

// The one map layer the settings let the painter show: the import's layer while "bieżąca" is
// checked (-1 when it names none of the map's layers), nothing otherwise.
std::optional<int> OnlyMapLayer(const TPaintSettings& s);

}  // namespace view
