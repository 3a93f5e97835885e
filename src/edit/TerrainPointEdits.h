#pragma once
// Terrain point edits: a "punkt" row of the route table placed on its segment (chainage, plan
// position, pipe level), its terrain levels filled, and the profile's terrain line, levels and
// items computed again.
#include <cstdint>
#include <optional>

namespace data {
class Program;
struct TRouteEdit;
}
namespace ui {
class ShellServices;
}

namespace edit {

// Entry from RouteFieldChanged (BusyFlag set); field is the changed field's number.
void RecomputeAfterTerrainPointEdit(data::Program& p, data::TRouteEdit& routeEdit, ui::ShellServices& shell, int field);

// The chainage of a terrain point after its distance was entered; none when the distance is
// refused (below 0.01 m, or not below the segment's length for a point before the segment's end
// node). The point lies at pointKey (its Mb x 100, rounded) and is keyed to the segment that
// starts at its ODC; the node after it has the key nodeKey and ends a segment of segmentLength.
std::optional<double> TerrainPointChainage(double distance, int32_t pointOdc, double segmentLength, int64_t pointKey,
                                           int64_t nodeKey);

}  // namespace edit
