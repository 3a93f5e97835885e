// What the edit layer installs in the program's hooks for the route events, and what it leaves
// empty for the windows and for the parts still to come.
#include <gtest/gtest.h>

#include "../data/DataFixture.h"
#include "edit/InstallHooks.h"
#include "data/Program.h"

namespace {

TEST(RouteHooksTest, TheCrossingStepsAreInstalledTheReportWindowIsNot) {
  const auto folder = datatest::FreshTestFolder("compute");
  data::Program p(folder);
  edit::Install(p);
  const data::ProgramHooks& h = p.Hooks;
  // Crossing detection.
  EXPECT_TRUE(h.OpenCrossingTables);
  EXPECT_TRUE(h.CloseCrossingTables);
  // The report's window: nothing until the shell comes.
  EXPECT_FALSE(h.ShowRouteChangeReport);
  EXPECT_FALSE(h.ResetRouteChangeReport);
}

}  // namespace
