#pragma once
// Painting the plan's DXF map from its tiles: only the tiles whose extents meet the visible window
// are visited (entry 0, which holds what spans many tiles and the inserts, always), and each order
// record leads to its entity in the map layer lists. The painter's own entry painting leaves the
// map group out.
#include <array>
#include <span>

#include "cad/DisplayList.h"
#include "cad/PreviewSheet.h"
#include "view/DisplayPainter.h"
#include "view/SheetTransform.h"

namespace view {

// `kindShown`, when given, says by kind number which kinds are painted ("Filtry DXF").
void PaintDxfMap(TDisplayPainter& painter, const TSheetTransform& t, const cad::TDisplayGroup& tiles,
                 std::span<const cad::WarstwaEntycji> layerLists, std::span<const cad::TDxfBlock> blocks,
                 const std::array<bool, 16>* kindShown = nullptr);

}  // namespace view
