#pragma once
// The true bounding boxes of the map's records in world units: an arc by its swept extent, a
// circle by its radius, a polyline with its bulged parts, a text with its height around both its
// points. The map's extents and its tiles are found from them.
#include "cad/DisplayList.h"

namespace view {

// {xmin, ymin, xmax, ymax}
void MapRecordBox(const cad::TLineEntity& r, double box[4]);
void MapRecordBox(const cad::Entycja2& r, double box[4]);
void MapRecordBox(const cad::TArcEntity& r, double box[4]);
void MapRecordBox(const cad::Entycja5& r, double box[4]);

}  // namespace view
