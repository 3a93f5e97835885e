#pragma once
// Where the route meets the entities of the plan's DXF map: the crossings of the route's segments
// with the lines, polyline edges and arcs of one map layer (for the import of points), and the
// snap of the pointer to a map vertex, a circle's centre or a crossing of the pointed segment
// (while points are added on the plan). Both walk the map's tiles in entry order, but only the
// tiles whose extents meet the box they look into: an entity lies whole inside its tile's extents,
// so the tiles left out hold nothing that could cross or be caught.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "cad/DisplayList.h"

namespace view {

class TFormView;

// The map as the plan holds it: one entity list per map layer, and the tiles (display-list group
// 0) whose order records point into them.
struct TMapLayerSource {
  const std::vector<cad::WarstwaEntycji>* Layers = nullptr;
  const cad::TDisplayGroup* Tiles = nullptr;
};
TMapLayerSource MapLayerSourceOf(const TFormView& plan);

// A route segment: from its start node (OX, OY) to its end node (X, Y), as the end node's route
// row gives it.
struct TCrossingSegment {
  double OX = 0, OY = 0, X = 0, Y = 0;
  double Mb = 0, Odl = 0;  // the end node's chainage and the segment's length
  int32_t Odc = 0;         // the end node's ODC: the segment's key
  std::string Pkt;         // the start node's name
};

// A crossing of a segment with a map entity.
struct TMapCrossing {
  int32_t Odc = 0;
  double Mb = 0;    // chainage
  std::string Pkt;  // the segment's start node
  double Odl = 0;   // plane distance from the start node
  // The entity's level (2 decimals) where it has one: in Level2 for the design terrain, else in
  // Level1.
  std::string Level1, Level2;
  int64_t Handle = 0;  // the entity's DXF handle, 0 none
};

// Walk every tile rather than the tiles the segment's box meets: the same crossings, slower.
enum class TTileWalk : uint8_t { Meeting, Every };

// The crossings of the segments with the entities of map layer `layer`, in the order they are met:
// segment by segment, tiles in entry order, records in their tiles' order. `designLevel`: the
// levels go to Level2. Nothing for a layer the map does not have.
std::vector<TMapCrossing> CrossRouteWithMapLayer(const TMapLayerSource& map, int32_t layer, bool designLevel,
                                                 std::span<const TCrossingSegment> segments,
                                                 TTileWalk walk = TTileWalk::Meeting);

// Ordered by chainage; equal chainages keep the order they were met in.
void SortCrossingsByChainage(std::vector<TMapCrossing>& crossings);

// The snap radius: 20 pixels, in world metres at the view's zoom (pixels per sheet mm) and scale
// (metres per sheet mm).
inline constexpr double kSnapPixels = 20;
double SnapTolerance(double zoom, double horzScale);

struct TMapSnapInput {
  TMapLayerSource Map;
  double X = 0, Y = 0;    // the pointer, world metres
  double Tolerance = 0;   // metres, in x and in y separately
  int32_t OnlyLayer = -1;  // "bieżąca": only this map layer; -1 every layer
  // Adding route nodes: polyline vertices and circle centres. Otherwise: crossings of `Segment`
  // with lines, polyline edges and arcs.
  bool RouteNodes = true;
  std::optional<TCrossingSegment> Segment;
};

struct TMapSnap {
  double X = 0, Y = 0, Z = 0;
  int32_t Layer = 0;
  uint8_t Kind = 0;
  int32_t Index = 0;  // in the layer's list of its kind
};

// The point the pointer is caught by, if any: in walk order, the first map layer that has a
// candidate decides, and of its candidates the last one met; no nearest-candidate rule.
std::optional<TMapSnap> SnapToMapVertices(const TMapSnapInput& in);

}  // namespace view
