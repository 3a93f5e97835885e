// F4 and Ctrl+F4, and the drawing sheets the running program owns.
#include <gtest/gtest.h>

#include "MainFormFixture.h"
#include "data/ControlNames.h"
#include "profile/ProfileSheet.h"

namespace shelltest {
namespace {

class DrawingCommandsTest : public MainFormFixture {};

TEST_F(DrawingCommandsTest, TheRunningProgramOwnsTheSheetsAndTheProfileRegeneration) {
  Start();
  ASSERT_TRUE(profile::HasSheet());
  EXPECT_EQ(&profile::Sheet().View, &form->DrawingSheets->ProfileView);
  EXPECT_EQ(&profile::Sheet().PlanView, &form->DrawingSheets->PlanView);
  EXPECT_TRUE(P().Hooks.RegenerateProfileView);
  P().Controls.SetChecked(ctl::ProfileView.Showing, true);
  form->DrawingSheets->ProfileView.RegenPending = true;
  P().Hooks.RegenerateProfileView(false, false, false);
  EXPECT_FALSE(form->DrawingSheets->ProfileView.RegenPending);
  form->DeferRecalc = true;
  P().Hooks.RegenerateProfileView(false, false, false);
  EXPECT_TRUE(form->DrawingSheets->ProfileView.RegenPending) << "the main window's deferral holds it";
  Stop();
  EXPECT_FALSE(profile::HasSheet());
}

TEST_F(DrawingCommandsTest, F4DrawsThePlanOnlyFromThePlanViewAndMinimisesWhenAsked) {
  Start();
  std::vector<int> plans;
  P().Hooks.GeneratePlanDrawing = [&](uint8_t, int project) { plans.push_back(project); };
  const struct {
    const char* active;
    bool ctrl;
    bool plan;
  } cases[] = {{"PlanView", false, true}, {"ProfileView", false, false}, {"FormTrasa", false, false},
               {"ProfileView", true, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.active) + (c.ctrl ? " Ctrl+F4" : " F4"));
    plans.clear();
    P().Controls.SetText(ctl::Screen.ActiveForm, c.active);
    c.ctrl ? form->CF41Click() : form->F41Click();
    EXPECT_EQ(plans.size(), c.plan ? 1u : 0u);
  }
  EXPECT_EQ(host.minimized, 0);
  tables::Cursor& config = P().DMC->Config;
  config.First();
  config.Edit();
  config.FieldByName("R7").SetInteger(1);
  config.Post();
  form->F41Click();
  EXPECT_EQ(host.minimized, 1);
  EXPECT_FALSE(fs::is_empty(folder / "RYSUNEK")) << "the profile's drawing is written";
}

}  // namespace
}  // namespace shelltest
