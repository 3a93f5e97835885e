// Each program has its own hooks: a test that builds programs one after another needs no reset.
#include <gtest/gtest.h>

#include <memory>

#include "edit/InstallHooks.h"
#include "DataFixture.h"
#include "data/Program.h"

namespace {

TEST(ProgramHooksTest, AFreshProgramBringsFreshHooks) {
  const auto folder = datatest::FreshTestFolder("hooks");
  int calls = 0;
  {
    data::Program first(folder);
    edit::Install(first);
    first.Hooks.RecalculateRouteLevels = [&](int) { ++calls; };
    first.Hooks.SaveProjectFileAs = [&](int) { ++calls; };
    EXPECT_TRUE(first.Hooks.UpdateNodeDescription);
    EXPECT_EQ(&data::App(), &first);
    data::App().Hooks.RecalculateRouteLevels(0);
  }
  data::Program second(folder);
  EXPECT_EQ(&data::App(), &second);
  // Nothing of the first program's stand-ins or installed computation is left.
  EXPECT_FALSE(second.Hooks.RecalculateRouteLevels);
  EXPECT_FALSE(second.Hooks.SaveProjectFileAs);
  EXPECT_FALSE(second.Hooks.UpdateNodeDescription);
  EXPECT_EQ(calls, 1);
}

TEST(ProgramHooksTest, NestedProgramsKeepTheirOwnHooks) {
  const auto folder = datatest::FreshTestFolder("hooks-nested");
  data::Program outer(folder);
  outer.Hooks.RecalculateRouteLevels = [](int) {};
  {
    data::Program inner(folder);
    EXPECT_FALSE(data::App().Hooks.RecalculateRouteLevels);
  }
  EXPECT_EQ(&data::App(), &outer);
  EXPECT_TRUE(data::App().Hooks.RecalculateRouteLevels);
}

}  // namespace
