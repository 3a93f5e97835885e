// The drawing windows after a command: the edit layer reads what the windows show, hands it to the
// drawing drivers as values, and asks a window whose drawing is new to repaint. The drivers draw
// what they are told is shown, whatever the control registry says.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../profile/ProfileFixture.h"
#include "data/ControlNames.h"
#include "data/Program.h"
#include "data/ShownWindows.h"
#include "drawing/PlanDriver.h"
#include "drawing/ProfileDriver.h"
#include "edit/DrawingViews.h"
#include "edit/Install.h"

namespace edittest {
namespace {

using computetest::Str;

class DrawingViewsTest : public profiletest::ProfileFixture {
 protected:
  void SetUp() override {
    ProfileFixture::SetUp();
    edit::Install(P(), ui::Shell());
    AddProject(1, {{"N10", Str("200")}, {"N15", 1000.0}, {"N16", 100.0}});
    AddNet(1, 0, 0, {{"A", 0, 0}, {"B", 40, 0}, {"C", 90, 0}});
    data::WriteDrawingConfigRows(DP().CfgDwgPom, 1, Config());
    RecalculateWholeNetwork();
    On(1);
    EndTestAction();
    P().Controls.SetItemIndex(ctl::ProfileView.RGTrasa, 0);
    listener = P().Controls.AddListener({ctl::ProfileView.Window, ctl::PlanView.Window},
                                        [this](std::string_view window, std::string_view control) {
                                          if (control.empty()) repaints.emplace_back(window);
                                        });
  }
  void TearDown() override {
    P().Controls.RemoveListener(listener);
    ProfileFixture::TearDown();
  }

  void Show(bool profileShown, bool planShown) {
    auto& ui = P().Controls;
    ui.SetChecked(ctl::ProfileView.Showing, profileShown);
    ui.SetVisible(ctl::ProfileView.PanelAll, profileShown);
    ui.SetChecked(ctl::PlanView.Showing, planShown);
    profileView.RegenPending = planView.RegenPending = false;
    repaints.clear();
  }

  ui::Controls::ListenerId listener = 0;
  std::vector<std::string> repaints;
};

TEST_F(DrawingViewsTest, OnlyAWindowWhoseDrawingIsNewRepaintsAndAHiddenOneWaits) {
  const std::string profileWindow(ctl::ProfileView.Name), planWindow(ctl::PlanView.Name);
  struct Case {
    const char* command;
    bool shown;
    std::vector<std::string> repaints;
    bool pending;  // the view waits for a regeneration afterwards
  };
  const Case cases[] = {
      {"profile", true, {profileWindow}, false},
      {"profile", false, {}, true},
      {"plan", true, {planWindow}, false},
      {"plan", false, {}, true},
      {"plan of changes", true, {planWindow}, false},
      {"plan of changes", false, {}, true},
  };
  for (const Case& c : cases) {
    const std::string command = c.command;
    // The other window shows its drawing throughout: it is not asked to repaint.
    Show(command == "profile" ? c.shown : true, command == "profile" ? true : c.shown);
    if (command == "profile") edit::RegenerateProfileView(P(), shell);
    else if (command == "plan") edit::RegeneratePlanView(P(), shell, 0, false);
    else edit::RegeneratePlanViewOfChanges(P(), shell, 1, false);
    EXPECT_EQ(repaints, c.repaints) << command << " shown " << c.shown;
    const view::TFormView& v = command == "profile" ? profileView : planView;
    EXPECT_EQ(v.RegenPending, c.pending) << command << " shown " << c.shown;
  }
}

TEST_F(DrawingViewsTest, ADeferredRecalculationLeavesTheProfileWaitingUndrawn) {
  Show(true, true);
  P().Hooks.DeferRecalc = [] { return true; };
  edit::RegenerateProfileView(P(), shell, {.UpdateCrossings = true, .FitX = true, .FitY = true});
  EXPECT_TRUE(profileView.RegenPending);
  EXPECT_TRUE(repaints.empty());
  P().Hooks.DeferRecalc = [] { return false; };
  edit::RegenerateProfileView(P(), shell);
  EXPECT_FALSE(profileView.RegenPending);
}

TEST_F(DrawingViewsTest, TheDriversDrawWhatTheyAreToldIsShownWhateverTheRegistrySays) {
  for (const bool told : {true, false}) {
    // The registry says the opposite of what the caller hands in.
    Show(!told, !told);
    data::TShownWindows shown;
    shown.ProfileWindow = shown.PlanWindow = told;
    shown.ProfileScope = shown.PlanScope = 0;
    const auto profile = drawing::RegenerateProfileView(shell, *sheet, output, shown, {});
    const auto plan = drawing::RegeneratePlanView(shell, *sheet, output, shown, 0, false);
    EXPECT_EQ(profile.Drawn, told);
    EXPECT_EQ(plan.Drawn, told);
    EXPECT_EQ(profileView.RegenPending, !told);
    EXPECT_EQ(planView.RegenPending, !told);
    // The drivers repaint nothing themselves: the caller does, from what they return.
    EXPECT_TRUE(repaints.empty()) << told;
  }
}

}  // namespace
}  // namespace edittest
