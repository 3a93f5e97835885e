#pragma once
// Stand-ins for the route computation that project creation calls: each does nothing while it is
// empty; the computation sets them at start-up, tests set recorders.
#include <cstdint>
#include <functional>

namespace data {

struct ComputeHooks {
  // Derived values of the auxiliary route cursor's current node; the argument is the PZ key of
  // the profile's last node.
  std::function<void(int32_t lastNodeKey)> UpdateNodeDescription;
  // The comparison level of the profile at the auxiliary profile cursor.
  std::function<void()> UpdateComparisonLevel;
  // Levels and slopes of the profile at the auxiliary profile cursor; the tag names the caller.
  std::function<void(int callerTag)> RecalculateRouteLevels;
  // Renumbers the network of the current project from its connection points.
  std::function<void(bool allPoints)> AnalyseNetworkStructure;
};

ComputeHooks& Compute();

}  // namespace data
