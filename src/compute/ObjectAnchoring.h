#pragma once
// Ties a record placed along a profile (a utility crossing, fitting, element or block; a borehole;
// a geological layer; a terrain point) to the route: the route point it belongs to, its keys, and
// what follows from its position (segment, point name, direction, coordinates, terrain levels,
// the pipe's size, level and slope). Objects then get their descriptions, their depth below the
// design terrain and their vertical clearance to the pipe.
//
// The route is the auxiliary cursor TrasaSpr over the current profile's nodes; callers position
// the auxiliary set on the profile and count TerenSpr before they call. TrasaSpr is left where the
// last look-up put it.
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/ui/Reporter.h"

namespace tables {
class Cursor;
}

namespace data {
class Program;
}

namespace compute {

// ---- rules ------------------------------------------------------------------------------------

// The chainage of a record given by a route point and a distance from it: layers and boreholes
// from the point's chainage, objects from its key (centimetres).
double AnchoredChainage(bool object, double pointMb, int32_t pointKey, double distance);

// The chainage at which a record takes its terrain and pipe levels: a road or terrain-surface
// crossing ("uzbr" of surface class "droga" or "teren", not "TORY") at its middle, width `Dn` or
// else 5 m for a road and 2 m for a terrain surface; every other record at its chainage.
double ReferenceChainage(std::string_view id, std::string_view surfaceClass, std::string_view type,
                         std::string_view size, double mb);

// The name a placed record gets: a terrain point keeps its own, any other record takes the name
// of the node that starts its segment (`onSegment`) or of the node it lies at or beyond. One
// leading marker ("~" or "?") is dropped; a blank prefix keeps the record's own marker, another
// prefix replaces it.
std::string PlacedItemName(bool terrainPoint, std::string_view own, std::string_view segmentStartName,
                           std::string_view nodeName, bool onSegment, char prefix);

// The node E that a record lies before (the first node whose key is above the record's), or the
// last node when it lies at or beyond that.
struct SegmentEnd {
  int32_t PZ = 0, ODC = 0;
  double Az = 0, X = 0, Y = 0, OX = 0, OY = 0;
  double RN3 = 0;
};
struct RoutePlacement {
  int32_t Key = 0;  // PZ and ODC of the record
  double Odl = 0, X = 0, Y = 0;
  bool OnSegment = false;  // on the segment ending at E (else at or beyond E)
  double RN3 = 0;
};
RoutePlacement PlaceOnRoute(const SegmentEnd& e, double mb);

// Depth and clearance of an object against the pipe at it.
struct ObjectLevelsInput {
  std::string Id;          // ID
  std::string Type, Kind;  // _Typ, _Rodz
  bool BottomEntry = false;  // RC2 entered (crossings "sk", "ski")
  double Axis = 0, Bottom = 0, Height = 0;  // _RC1, _RC2, _Dw
  double DesignTerrain = 0;                 // RTp
  double PipeSize = 0, PipeLevel = 0, OuterSize = 0;  // RN2, RN4, K4
  double TopFraction = 1, AxisFraction = 0;  // where the pipe's stored level lies on its section
};
struct ObjectLevels {
  double Depth = 0;      // RN1: object level minus design terrain (negative below ground)
  double Clearance = 0;  // K3
};
ObjectLevels ComputeObjectLevels(const ObjectLevelsInput& in);

// ---- on the cursors ---------------------------------------------------------------------------

// On the main cursors' current rows (in edit state): `field` is the N-number of the field edited,
// 8 when the chainage was entered, any other when a point name and distance were. False when the
// point is not on the route (the locator's box was shown and the edit cancelled).
bool AnchorLayerToRoute(data::Program& p, ui::Reporter& report, int field);
bool AnchorBoreholeToRoute(data::Program& p, ui::Reporter& report, int field);
// `kind` is the objects window's kind choice: 0 "uzbr", 1 "arm", 2 "elem" (3 blocks writes none).
bool AnchorObjectToRoute(data::Program& p, ui::Reporter& report, int field, int kind);

// Places the current row of an auxiliary cursor (TerenPom, ObiektyPom, OdwiertyPom or WarstwyPom)
// on the route; `terrainRows` is the number of rows of TerenSpr, `prefix` a blank or the marker
// the item mover gives ("~" moved by proportion, "?" doubtful).
void PlaceItemOnRoute(data::Program& p, int terrainRows, tables::Cursor& c, char prefix);
// The descriptions, depth and clearance of ObiektyPom's current row.
void UpdateObjectDescription(data::Program& p, int terrainRows);

}  // namespace compute
