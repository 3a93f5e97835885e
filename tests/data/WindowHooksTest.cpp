// Each program has its own hooks: a test that builds programs one after another needs no reset.
#include <gtest/gtest.h>

#include <memory>

#include "edit/Install.h"
#include "DataFixture.h"
#include "data/Program.h"
#include "platform/ui/ShellServices.h"

namespace {

TEST(WindowHooksTest, AFreshProgramBringsFreshHooks) {
  const auto folder = datatest::FreshTestFolder("hooks");
  int calls = 0;
  {
    data::Program first(folder);
    edit::Install(first, ui::Shell());
    first.Hooks.ReopenGroupWindows = [&] { ++calls; };
    first.Hooks.SaveProjectFileAs = [&](int) { ++calls; };
    EXPECT_EQ(&data::App(), &first);
    data::App().Hooks.ReopenGroupWindows();
  }
  data::Program second(folder);
  EXPECT_EQ(&data::App(), &second);
  // Nothing the first program was given is left.
  EXPECT_FALSE(second.Hooks.ReopenGroupWindows);
  EXPECT_FALSE(second.Hooks.SaveProjectFileAs);
  EXPECT_EQ(calls, 1);
}

TEST(WindowHooksTest, NestedProgramsKeepTheirOwnHooks) {
  const auto folder = datatest::FreshTestFolder("hooks-nested");
  data::Program outer(folder);
  outer.Hooks.ReopenGroupWindows = [] {};
  {
    data::Program inner(folder);
    EXPECT_FALSE(data::App().Hooks.ReopenGroupWindows);
  }
  EXPECT_EQ(&data::App(), &outer);
  EXPECT_TRUE(data::App().Hooks.ReopenGroupWindows);
}

}  // namespace
