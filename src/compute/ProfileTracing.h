#pragma once
// Network commands that follow connections from profile to profile: attaching a profile to a
// named outlet point, tracing a profile's points into every profile connected below them, carrying
// a renamed point into its branches, deleting the branches at a point. Every walk keeps the set of
// profiles it has reached, so a connection cycle in a damaged file ends instead of recursing.
#include <cstdint>
#include <string>

#include "platform/ui/Reporter.h"

namespace data {
class Program;
struct TRouteEdit;
}

namespace compute {

// ---- rules

// The third line of the refusal box for `count` candidate points named `name` (-1: the profile's
// own network).
std::string OutletRefusalLine(int count, const std::string& name);

// ---- on the cursors

// The profile at the main Profile cursor attached to the outlet it names, in the edit's state
// `edit` (a branch re-seated on its parent reads and clears its mismatched first segment there).
void AttachProfileToOutlet(data::Program& p, data::TRouteEdit& edit, ui::Reporter& report);
bool FindPointInOwnNetwork(data::Program& p, int32_t collector, int32_t branch, int32_t connection,
                           const std::string& name);
// The profile's run carried into the branches connected along it, in the state of the edit that
// traces (a recalculation or a command with no edit hands a state of its own).
void TraceProfileRun(data::Program& p, data::TRouteEdit& edit, ui::Reporter& report, bool allPoints, bool second);
void PropagateToBranchesAtPoint(data::Program& p, data::TRouteEdit& edit, ui::Reporter& report, bool allPoints,
                                bool second, int progressLength);
void UpdateDirectConnections(data::Program& p, ui::Reporter& report);
void DeleteBranchesAtPoint(data::Program& p, ui::Reporter& report);
void DeleteProfileWithBranches(data::Program& p, ui::Reporter& report);
bool HasConnectedProfiles(data::Program& p, bool byName);

}  // namespace compute
