/*
 * Copies window and switch states from the control registry into a plain struct in one pass, so
 * later changes in the windows do not reach a struct already returned.
 */
#include "data/ShownWindows.h"

#include "data/ControlNames.h"

namespace data {

TShownWindows ReadShownWindows(ui::Controls& ui) {
  const std::string active = ui.Text(ctl::Screen.ActiveForm);
  TShownWindows s;
  // With its drawing panel hidden the profile window counts as not shown; the plan window goes by
  // Showing alone.
  s.ProfileWindow = ui.Checked(ctl::ProfileView.Showing) && ui.Visible(ctl::ProfileView.PanelAll);
  s.ProfileWindowActive = active == ctl::ProfileView.Name;
  s.ProfileScope = ui.ItemIndex(ctl::ProfileView.RGTrasa);
  s.PlanWindow = ui.Checked(ctl::PlanView.Showing);
  s.PlanWindowActive = active == ctl::PlanView.Name;
  s.PlanScope = ui.ItemIndex(ctl::PlanView.RGTrasa);
  s.ObjectsSheet = ui.Checked(ctl::FormObiekty.Showing);
  s.DescriptionsWindow = ui.Checked(ctl::FormOpisy.exists);
  s.ExplicitList = ui.Checked(ctl::FormGDR.CBLpProfil1);
  s.PlanFileScale = ui.ItemIndex(ctl::FormGDR.RGSkala);
  s.PlanUtilities = ui.Checked(ctl::FormGDR.CBUzbrojenie);
  s.Route3D = ui.Checked(ctl::FormGDR.CBox3D);
  return s;
}

}  // namespace data
