// The sheet state a drawing run reads: the generator controls read once, the sheet installed.
#include <gtest/gtest.h>

#include "ProfileFixture.h"
#include "data/ControlNames.h"

namespace profiletest {
namespace {

class ProfileSheetTest : public ProfileFixture {};

TEST_F(ProfileSheetTest, ReadsTheGeneratorControlsOnce) {
  auto& ui = P().Controls;
  ui.SetItemIndex(ctl::ProfileView.RGTrasa, 2);
  ui.SetText(ctl::ProfileView.SNrKol, "2");
  ui.SetText(ctl::ProfileView.SNrRow, "7");  // the spin box holds 1..3
  ui.SetChecked(ctl::FormGDR.CBLpProfil1, true);
  ui.SetItemIndex(ctl::ProfileView.CmBoxRysunek, 3);
  sheet->ReadOptions();
  EXPECT_EQ(profileView.DetailLevel, 3) << "the detail level chosen in the view";
  EXPECT_EQ(sheet->Options.Scope, 2);
  EXPECT_EQ(sheet->Options.Columns, 2);
  EXPECT_EQ(sheet->Options.Rows, 3);
  EXPECT_TRUE(sheet->Options.ExplicitList);
  ui.SetItemIndex(ctl::ProfileView.RGTrasa, 0);
  EXPECT_EQ(sheet->Options.Scope, 2) << "a run keeps what it read at its start";
  EXPECT_EQ(&profile::Sheet(), sheet.get());
}

}  // namespace
}  // namespace profiletest
