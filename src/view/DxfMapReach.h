#pragma once
// What painting needs to know of a tile of the plan's DXF map before it visits the tile's entities:
// where anything of them can paint, and how small each is. A strip uncovered by a pan then visits
// only the tiles reaching into it, and a far view passes over the records its size culling drops
// without reading them.
#include <cstdint>
#include <vector>

#include "cad/DisplayList.h"

namespace view {

struct TMapTileReach {
  // The world box (map units) of everything the tile's entities paint: lines and outlines, the
  // circles' radii, the texts' whole extent at any font, the inserts' blocks; empty when
  // XMin > XMax. Pens reach PenPad sheet mm further.
  double XMin = 1e300, YMin = 1e300, XMax = -1e300, YMax = -1e300;
  double PenPad = 0;
  // By order record of the tile: the larger of the width and height (map units) of the box its
  // size culling compares, rounded up; infinite when that cannot be told without the view.
  std::vector<float> Sizes;
  float MaxSize = 0;
};

// A block's drawing around its base point: how far it reaches (block units), its widest pen (sheet
// mm) and the size of its largest entity, each in a measure that no turn or scale of an insert can
// exceed once multiplied by the insert's larger factor. Not Known when a record's reach depends on
// the view (a text of its style's size, a circle in sheet units); not Drawn when it holds nothing
// an insert paints.
struct TBlockReach {
  bool Drawn = false, Known = true;
  double Reach = 0, Pen = 0, Size = 0;
};
TBlockReach BlockReachOf(const cad::TDxfBlock& block);

}  // namespace view
