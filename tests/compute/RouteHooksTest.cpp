// What the computation installs in the program's hooks for the route events, and what it leaves
// empty for the windows and for the parts still to come.
#include <gtest/gtest.h>

#include "../data/DataFixture.h"
#include "compute/InstallHooks.h"
#include "data/Program.h"

namespace {

TEST(RouteHooksTest, TheGeometryIsInstalledTheDescriptionsAndTheReportWindowAreNot) {
  const auto folder = datatest::FreshTestFolder("compute");
  data::Program p(folder);
  compute::InstallHooks(p.Hooks);
  const data::ProgramHooks& h = p.Hooks;
  EXPECT_TRUE(h.LinkRouteSegments);
  EXPECT_TRUE(h.ComputeSegmentFromCoordinates);
  EXPECT_TRUE(h.ApplyRouteLengthChange);
  EXPECT_TRUE(h.RefreshPointDescriptions);
  EXPECT_TRUE(h.InheritDeletedNodeEntries);
  EXPECT_TRUE(h.ResetRouteChangeReport);
  // The network: connections, tracing and the structure analysis.
  EXPECT_TRUE(h.HasConnectedProfiles);
  EXPECT_TRUE(h.TraceProfileRun);
  EXPECT_TRUE(h.UpdateDirectConnections);
  EXPECT_TRUE(h.UpdateBranchConnectionData);
  EXPECT_TRUE(h.ChooseConnectionSlot);
  EXPECT_TRUE(h.AnalyseNetworkStructure);
  // The shell's window, and the object descriptions of a later part: nothing until they come.
  EXPECT_FALSE(h.ShowRouteChangeReport);
  EXPECT_FALSE(h.DescribeCrossing);
  EXPECT_FALSE(h.DescribeElement);
  EXPECT_FALSE(h.DescribeElementSecondPart);
  EXPECT_FALSE(h.ResolveElementLevels);
}

}  // namespace
