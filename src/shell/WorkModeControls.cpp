/*
 * Carries changes of the project switches and work options through to the data and the drawings:
 * the value is stored, whatever depends on it is recalculated or shown again, and the profile view
 * is regenerated. The handlers that write the project row do so under a BusyRun and return at
 * entry when BusyFlag is already set, which keeps change events raised by their own work from
 * starting them again. Regeneration comes after that BusyRun has ended. The remaining functions
 * enable or disable the controls, sharing one list of guarded switches.
 */
#include "shell/WorkModeControls.h"

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "data/AuxCursorSet.h"
#include "data/ControlNames.h"
#include "data/DrawingConfig.h"
#include "data/MainCursorSet.h"
#include "data/NewProject.h"
#include "data/OptionWords.h"
#include "data/ProjectOptions.h"
#include "data/RouteEditState.h"
#include "data/RowFields.h"
#include "edit/DrawingViews.h"
#include "edit/ProfileRecalculation.h"
#include "platform/tables/Cursor.h"
#include "platform/ui/ShellServices.h"
#include "shell/sheetwindow/SheetViewSwitches.h"

namespace shell {

namespace {

using tables::Cursor;
namespace field = data::field;

void Call(const std::function<void()>& f) {
  if (f) f();
}

// Callers test this before reading or editing a row, since a closed or empty table has no current
// project.
bool HasProject(data::Program& p) { return p.DM->Projekty.Active() && !p.DM->Projekty.IsEmpty(); }

struct SwitchField {
  ui::ControlId control;
  int field;
  bool number;  // stored as a float
};

// Pairs a switch with the project field that stores its item index. The return after the switch is
// reached only by a value outside the listed cases.
SwitchField FieldOf(TProjectSwitch which) {
  const auto& m = ctl::FormMain;
  switch (which) {
    case TProjectSwitch::Flow: return {m.CmBoxSpadek, field::ODC, false};
    case TProjectSwitch::LevelReference: return {m.CmBoxSiec, field::Kt, true};
    case TProjectSwitch::Precision: return {m.CmBoxObliczenia, field::Az, true};
    case TProjectSwitch::RouteModel: return {m.RGModel, field::PZ, false};
    case TProjectSwitch::CrossSection: return {m.RGPrzekr, field::Obiekt, false};
  }
  return {m.CmBoxSpadek, field::ODC, false};
}

}  // namespace

void ProjectSwitchChanged(data::Program& p, TProjectSwitch which) {
  if (p.BusyFlag || !HasProject(p)) return;
  {
    // The enclosing braces end the BusyRun before the profile view is regenerated below.
    data::BusyRun busy(p);
    const SwitchField s = FieldOf(which);
    Cursor& row = p.DM->Projekty;
    // A negative index, as from a control with nothing selected, is stored as 0.
    const int index = std::max(0, p.Controls.ItemIndex(s.control));
    row.Edit();
    if (s.number) row.Fields(s.field).SetFloat(index);
    else row.Fields(s.field).SetInteger(index);
    row.Post();
    // Each post to Projekty in these handlers is followed by a refresh of ProjektyPom, before
    // later steps use the project's data.
    p.DP->ProjektyPom.Refresh();
    // The project summary does nothing while the program is busy, so it is not asked for here:
    // the switch already shows the stored value.
    switch (which) {
      case TProjectSwitch::Flow:
      case TProjectSwitch::LevelReference:
        edit::RecalculateAfterSettingChange(p, ui::Shell());
        break;
      case TProjectSwitch::Precision:
        edit::RecalculateAfterSettingChange(p, ui::Shell());
        p.DP->RefreshProfileSummary();
        break;
      case TProjectSwitch::RouteModel:
      case TProjectSwitch::CrossSection:
        // These two switches call for the route model to be applied, without the recalculation the
        // other switches run.
        data::ApplyRouteModel();
        break;
    }
  }
  edit::RegenerateProfileView(p, ui::Shell(), {.UpdateCrossings = which == TProjectSwitch::CrossSection});
}

void ShowCrossingDescriptionHint(data::Program& p) {
  // Without a drawing configuration there is no option word to describe, and with the profile
  // panel hidden the hint would have nothing to refer to.
  if (!p.DrawingConfig || !p.Controls.Visible(ctl::ProfileView.PanelAll)) return;
  ui::Shell().ShowHintStrip(ui::kHintMessage, data::CrossingDescriptionHint(p.DrawingConfig->OptionWords[11]));
}

void WorkOptionChanged(data::Program& p, TWorkOption which) {
  if (p.BusyFlag) return;
  ui::ShellServices& sh = ui::Shell();
  // The two crossing options put up their own hint further down, so the strip is left alone for
  // them; for the rest an old hint would no longer fit.
  if (which != TWorkOption::CrossingProfileMark && which != TWorkOption::CrossingSegmentName) sh.HideHintStrip();
  // Stored before any case runs, because ShowCrossingDescriptionHint reads option word 11
  // afterwards.
  data::StoreOptionGroup(p, 11);
  // Crossings are updated along with the view unless one of the first three cases below clears
  // this.
  bool crossings = true;
  switch (which) {
    case TWorkOption::Depths:
    case TWorkOption::DesignTerrain:
    case TWorkOption::ProfileSlope:
      crossings = false;
      edit::RecalculateAfterSettingChange(p, ui::Shell());
      break;
    case TWorkOption::AsBuilt:
    case TWorkOption::SlopeRounded:
      edit::RecalculateAfterSettingChange(p, ui::Shell());
      break;
    case TWorkOption::SegmentDescription:
      // The hint concerns crossing descriptions, so it appears only while at least one of the two
      // boxes is checked.
      if (p.Controls.Checked(ctl::ProfileView.CBKolizje) || p.Controls.Checked(ctl::ProfileView.CBKolizjeWewn))
        ShowCrossingDescriptionHint(p);
      edit::RecalculateAfterSettingChange(p, ui::Shell());
      break;
    case TWorkOption::CrossingProfileMark:
    case TWorkOption::CrossingSegmentName:
      // Neither crossing option affects the calculation: listeners are told about the captions,
      // and the view is regenerated without a recalculation.
      p.Changed({.Captions = true});
      ShowCrossingDescriptionHint(p);
      break;
  }
  edit::RegenerateProfileView(p, ui::Shell(), {.UpdateCrossings = crossings});
  // Shown last, since the strip was hidden at the start of this handler. Item 1 explains slopes
  // calculated from the displayed levels, the other items slopes taken from the project data.
  if (which == TWorkOption::ProfileSlope)
    sh.ShowHintStrip(ui::kHintTip,
                     p.Controls.ItemIndex(ctl::FormMain.CmBoxSp) == 1
                         ? "Spadek na profilu jest wyliczony na podstawie wyświetlonych rzędnych odcinka (nie dotyczy "
                           "spadków określonych przez użytkownika)"
                         : "Spadek na profilu jest pobrany z danych projektu (nie jest zgodny z obliczeniami na podstawie "
                           "wyświetlonych rzędnych odcinka)");
}

void SlopeDirectionClicked(data::Program& p) {
  // The slope direction belongs to the guarded switches, so a click counts only while
  // CBKonfiguracja is checked.
  if (p.BusyFlag || !p.Controls.Checked(ctl::FormMain.CBKonfiguracja)) return;
  {
    data::BusyRun busy(p);
    data::StoreOptionGroup(p, 14);
    edit::RecalculateAfterSettingChange(p, ui::Shell());
    p.DP->RefreshProfileSummary();
  }
  edit::RegenerateProfileView(p, ui::Shell());
}

void NetworkKindChanged(data::Program& p) {
  if (p.BusyFlag || !HasProject(p)) return;
  ui::Controls& ui = p.Controls;
  {
    // Covers the question as well: should putting the box back raise a change event, the handler
    // returns at its guard instead of asking again.
    data::BusyRun busy(p);
    Cursor& row = p.DM->Projekty;
    // Taken before the row is edited, because the number is needed later to locate the project
    // after the refresh and to replace its drawing rows.
    const int32_t project = static_cast<int32_t>(row.Fields(field::Projekt).AsInteger());
    if (ui::Shell().AskYesNo("Uwaga !", "Zmiana danych konfiguracyjnych projektu nr: " + std::to_string(project),
                             "Przywrócone zostaną wartości domyślne wybranego zestawu.") != ui::TModalAnswer::Yes) {
      // Nothing has been written yet, so the row's Mb still gives the former kind and the box
      // returns to it.
      ui.SetItemIndex(ctl::FormMain.CmBoxConfig,
                      data::ProjectOptionView({.Mb = row.Fields(field::Mb).AsFloat()}).NetworkKind);
    } else {
      const int index = std::clamp(ui.ItemIndex(ctl::FormMain.CmBoxConfig), 0, 3);
      // The row as it was, put back when the kind's drawing rows cannot be written.
      std::vector<tables::Value> was;
      // Copied before Edit, by field position; the restoring loop below relies on the same order.
      for (int f = 0; f < row.FieldCount(); ++f) was.push_back(row.Fields(f).AsValue());
      row.Edit();
      try {
        data::ConfigSetOfKind(index);
        data::LoadProjectDefaultsFromConfigSet();
        // Written after the defaults are loaded, so that these cannot replace the values that
        // follow from the chosen kind.
        row.Fields(field::Mb).SetFloat(index);
        // A sewer is gravity flow at invert levels; the other networks pressure flow at axis levels.
        row.Fields(field::ODC).SetInteger(index == 0 ? 0 : 1);
        row.Fields(field::Kt).SetFloat(index == 0 ? 0 : 1);
        row.Post();
      } catch (...) {
        // Up to this point the change is only a pending edit, so cancelling is enough to drop it.
        // The exception still goes on to the caller.
        if (row.State() != tables::DataSetState::Browse) row.Cancel();
        throw;
      }
      p.DP->ProjektyPom.Refresh();
      p.DP->LocateProject(project);
      try {
        // The drawing rows are requested with a number that starts at 1: index 0 passes 1 and
        // index 3 passes 4.
        data::ReplaceDrawingConfigRows(p.DP->CfgDwgPom, project, index + 1);
      } catch (...) {
        // The row has already been posted, so Cancel cannot undo it; a second edit writes back all
        // the copied values.
        row.Edit();
        for (int f = 0; f < row.FieldCount(); ++f) row.Fields(f).SetValue(was[size_t(f)]);
        row.Post();
        p.DP->ProjektyPom.Refresh();
        // Shows the restored row again, so that the controls do not keep displaying the rejected
        // kind.
        data::ShowProjectOptions(p);
        throw;
      }
      // The controls are filled only after both the project row and its drawing rows have been
      // written.
      data::ShowProjectOptions(p);
      data::ShowMainFormOptions(p);
      data::ShowGeologyOptions(p);
      data::ShowSegmentOptions(p);
      p.Tell(&data::TProgramListener::ProjectOptionsShown);
      // A project of one profile with one route point: its first point takes the kind's node.
      Cursor& profiles = p.DP->ProfilePom;
      profiles.Refresh();
      // A second profile, or a second route point below, means the route has been worked on, and
      // its node types are then left as they are.
      if (profiles.RecordCount() == 1) {
        profiles.First();
        Cursor& route = p.DP->TrasaPom;
        route.Refresh();
        if (route.RecordCount() == 1) {
          route.First();
          route.Edit();
          route.Fields(field::Typ).SetString(index == 0 ? "Studnia" : "");
          route.Post();
        }
      }
      edit::RecalculateAfterSettingChange(p, ui::Shell());
    }
  }
  // Reached after either answer to the question; both axes are fitted again.
  edit::RegenerateProfileView(p, ui::Shell(), {.FitX = true, .FitY = true});
}

// One list for all who enable or disable these switches, so an entry added here is guarded
// everywhere. Being static, it can be returned by reference.
const std::array<ui::ControlId, 4>& GuardedSwitches() {
  static const std::array<ui::ControlId, 4> guarded{ctl::FormMain.CmBoxConfig, ctl::FormMain.CmBoxSiec,
                                                    ctl::FormMain.CmBoxSpadek, ctl::FormMain.RG1401};
  return guarded;
}

namespace {

// The switches that change a project's kind and computation: only while "Konfiguracja" is checked.
void EnableGuardedSwitches(ui::Controls& ui, bool on) {
  for (const ui::ControlId& id : GuardedSwitches()) ui.SetEnabled(id, on);
}

}  // namespace

void KonfiguracjaClicked(data::Program& p) {
  EnableGuardedSwitches(p.Controls, p.Controls.Checked(ctl::FormMain.CBKonfiguracja));
}

void ProjectDescriptionExit(data::Program& p) {
  Cursor& row = p.DM->Projekty;
  // Only a row in Edit state is posted, so leaving the description without having changed the row
  // does nothing.
  if (p.BusyFlag || !row.Active() || row.State() != tables::DataSetState::Edit) return;
  {
    data::BusyRun busy(p);
    row.Post();
    p.DP->ProjektyPom.Refresh();
  }
  // The summary does nothing while busy: it follows the posted row once the flag is down.
  p.DP->RefreshProjectSummary();
}

void GeoAxesClicked(data::Program& p) {
  if (p.BusyFlag) return;
  // The labels are brought up to date before the two views are drawn again. No project data
  // changes, so there is no BusyRun and no recalculation.
  UpdateViewXYLabels(p);
  edit::RegenerateProfileView(p, ui::Shell());
  edit::RegeneratePlanView(p, ui::Shell(), 0, false);
}

void UpdateWorkModeEnabling(data::Program& p) {
  Cursor& projects = p.DM->Projekty;
  // While the table is closed the controls keep whatever state they had.
  if (!projects.Active()) return;
  ui::Controls& ui = p.Controls;
  const bool any = !projects.IsEmpty();
  // The guarded switches need both a project and the checked box, while CmBoxObliczenia needs only
  // a project.
  EnableGuardedSwitches(ui, any && ui.Checked(ctl::FormMain.CBKonfiguracja));
  ui.SetEnabled(ctl::FormMain.CmBoxObliczenia, any);
}

void EnableWorkModeControls(data::Program& p, bool on) {
  ui::Controls& ui = p.Controls;
  const auto& m = ctl::FormMain;
  // Switching on does not override the checkbox: the guarded switches stay disabled until it is
  // checked. Switching off disables them regardless of it.
  EnableGuardedSwitches(ui, on && ui.Checked(m.CBKonfiguracja));
  for (const ui::ControlId& id : {m.CmBoxObliczenia, m.DBEditOpis1, m.DBEditOpis2, m.LabelOpis1, m.LabelOpis2})
    ui.SetEnabled(id, on);
  // The hook is optional and is called only when one has been set.
  if (p.Hooks.EnableMainCommands) p.Hooks.EnableMainCommands(on);
}

}  // namespace shell
