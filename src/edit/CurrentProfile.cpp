/*
 * Carries a change of current project or profile through the program. ApplyCurrentProject loads
 * the drawing configuration, restores the remembered profile and passes on to ApplyCurrentProfile,
 * which moves the auxiliary set, redraws or repaints the profile view and refreshes the
 * statements. Both finish by telling the listeners. The order matters, because p.CurrentProject
 * keeps the previous project until the profile has been applied.
 */
#include "edit/CurrentProfile.h"

#include <algorithm>

#include "compute/ItemMover.h"
#include "data/AuxCursorSet.h"
#include "data/ControlNames.h"
#include "data/DrawingConfig.h"
#include "data/MainCursorSet.h"
#include "data/ProfileReaders.h"
#include "data/Program.h"
#include "data/RowFields.h"
#include "data/SettingsModules.h"
#include "edit/DrawingViews.h"
#include "platform/tables/Cursor.h"
#include "platform/ui/ShellServices.h"
#include "profile/ProfileSheet.h"
#include "statements/StatementDriver.h"

namespace edit {

namespace field = data::field;
using tables::Cursor;

// Trasa has two meanings here: in the project row it is the remembered Wersja, in a list row part
// of the profile's key. With 7 remembered, the first listed profile whose Wersja is 7 is selected
// by its own three keys. Without a match the selection stays as it was.
void RestoreCurrentProfile(data::Program& p) {
  data::TDP& dp = *p.DP;
  const int32_t w = p.DM->Projekty.Fields(field::Trasa).AsInteger();  // Trasa: the remembered Wersja
  if (w < 1) return;
  dp.SetProfileListScope(0, 0, false);
  Cursor& list = dp.ProfileSpr;
  list.Refresh();
  for (list.First(); !list.IsEmpty() && !list.Eof(); list.Next())
    if (list.Fields(field::Wersja).AsInteger() == w) {
      data::SelectProfile(list.Fields(field::Kolektor).AsInteger(), list.Fields(field::Profil).AsInteger(),
                          list.Fields(field::Trasa).AsInteger());
      return;
    }
}

void RememberCurrentProfile(data::Program& p) {
  data::TDP& dp = *p.DP;
  if (!dp.ProjektyPom.Active() || !p.DM->Profile.Active() || p.DM->Profile.IsEmpty()) return;
  dp.LocateProject(0);
  if (dp.ProjektyPom.IsEmpty()) return;
  Cursor& project = dp.ProjektyPom;
  project.Edit();
  project.Fields(field::Trasa).SetInteger(p.DM->Profile.Fields(field::Wersja).AsInteger());
  project.Post();
  // Busy: the projects table's change handlers must not run for a bookkeeping field.
  data::BusyScope busy(p);
  // The value was written through ProjektyPom, so Projekty has to read it again; a row being
  // edited there is left alone.
  if (p.DM->Projekty.State() == tables::DataSetState::Browse) p.DM->Projekty.Refresh();
}

void ApplyCurrentProfile(data::Program& p, ui::ShellServices& sh) {
  data::TDP& dp = *p.DP;
  ui::Controls& ui = p.Controls;
  sh.HideHintStrip();
  dp.LocateProfile(0, 0, 0);
  dp.RefreshProfileSummary();
  p.Changed({.Captions = true});
  if (dp.WykopyPom.Active()) dp.WykopyPom.SetFiltered(true);
  // The profile view's range: 0 "Profil", 1 "Odgał.", 2 "Projekt" (never chosen: "Profil").
  const int range = std::max(0, ui.ItemIndex(ctl::ProfileView.RGTrasa));
  if (range == 0)
    for (const ui::ControlId& box : {ctl::ProfileView.CmBoxPZ1, ctl::ProfileView.CmBoxPZ2}) {
      ui.SetItemIndex(box, -1);
      ui.SetText(box, "");
    }
  if (p.DM->Profile.State() == tables::DataSetState::Browse) {
    // With the whole project shown, another profile of the same project needs just a repaint. On a
    // switch from project 3 to 5, CurrentProject is still 3 here, so the view is regenerated.
    if (range < 2 || p.DM->Projekty.Fields(field::Projekt).AsInteger() != p.CurrentProject) {
      edit::RegenerateProfileView(p, sh, {.UpdateCrossings = true, .FitX = true, .FitY = true});
    } else {
      ui.Repaint(ctl::ProfileView.Window);
    }
  }
  // A pending configuration edit is posted before the statements are refreshed.
  if (p.DMC && p.DMC->Config.Active() && p.DMC->Config.State() != tables::DataSetState::Browse) p.DMC->Config.Post();
  // The statements shown follow the current profile (and project) when their scope does.
  statements::RefreshStatementForms(p, false);
  // A new row of the route sheet starts as a node again.
  ui.SetItemIndex(ctl::FormTrasa.RGPunkt, 1);
  p.Tell(&data::TProgramListener::CurrentProfileApplied);
}

void ApplyCurrentProject(data::Program& p, ui::ShellServices& sh, bool drawPlan) {
  data::TDM& dm = *p.DM;
  data::TDP& dp = *p.DP;
  for (Cursor* c : {&dm.CfgDwg1, &dm.CfgDwg2})
    if (c->Active()) c->SetFiltered(true);
  data::LoadProjectDrawingConfig();
  const int32_t project = dm.Projekty.Fields(field::Projekt).AsInteger();
  const bool changed = project != p.CurrentProject;
  if (changed && p.DrawingConfig && (p.DrawingConfig->OptionWords[13] & 0x4) != 0) {
    data::BusyScope busy(p);
    dp.LocateProject(0);
    // The loop walks ProfilePom through the project's profiles, so the auxiliary profile has to be
    // located again afterwards.
    for (dp.ProfilePom.First(); !dp.ProfilePom.Eof(); dp.ProfilePom.Next()) compute::RefreshFlaggedObjects(p);
    dp.LocateProfile(0, 0, 0);
  }
  dp.LocateProject(0);
  RestoreCurrentProfile(p);
  dp.RefreshProjectSummary();
  ApplyCurrentProfile(p, sh);
  if (drawPlan && changed && p.Controls.Checked(ctl::PlanView.Showing))
    edit::RegeneratePlanView(p, sh, project, false);
  // Must stay behind ApplyCurrentProfile, which compares with the old value to notice a change of
  // project.
  p.CurrentProject = project;
  if (p.Hooks.HideDesktopStatus) p.Hooks.HideDesktopStatus();
  if (dp.ProjektyPom.Active()) dp.ProjektyPom.Refresh();
  p.Tell(&data::TProgramListener::CurrentProjectApplied);
}

}  // namespace edit
