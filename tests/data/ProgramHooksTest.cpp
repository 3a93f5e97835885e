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
    first.Hooks.RepaintProfileView = [&](int) { ++calls; };
    first.Hooks.SaveProjectFileAs = [&](int) { ++calls; };
    EXPECT_TRUE(first.Hooks.PlanScale);
    EXPECT_EQ(&data::App(), &first);
    data::App().Hooks.RepaintProfileView(0);
  }
  data::Program second(folder);
  EXPECT_EQ(&data::App(), &second);
  // Nothing of the first program's stand-ins or installed computation is left.
  EXPECT_FALSE(second.Hooks.RepaintProfileView);
  EXPECT_FALSE(second.Hooks.SaveProjectFileAs);
  EXPECT_FALSE(second.Hooks.PlanScale);
  // The defaults a program brings itself are there again.
  EXPECT_TRUE(second.Hooks.CopyConfigTemplates);
  EXPECT_EQ(calls, 1);
}

TEST(ProgramHooksTest, NestedProgramsKeepTheirOwnHooks) {
  const auto folder = datatest::FreshTestFolder("hooks-nested");
  data::Program outer(folder);
  outer.Hooks.RepaintProfileView = [](int) {};
  {
    data::Program inner(folder);
    EXPECT_FALSE(data::App().Hooks.RepaintProfileView);
  }
  EXPECT_EQ(&data::App(), &outer);
  EXPECT_TRUE(data::App().Hooks.RepaintProfileView);
}

}  // namespace
