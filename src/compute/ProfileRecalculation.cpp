/*
 * Recomputes the current profile as a whole on the auxiliary cursors, then reloads the main ones.
 * Both entry points return at once without profiles, and run RecomputeAuxProfile before
 * RefreshMainCursors inside a BusyScope. One then has both views drawn again; the other also
 * traces the profiles connected along the route and uses the status word to avoid doing finished
 * work twice. The calculations are reached through the program's hooks, so the order of the hook
 * calls is what this code decides.
 */
#include "compute/ProfileRecalculation.h"

#include "compute/EditDispatcher.h"
#include "data/AuxCursorSet.h"
#include "data/ControlNames.h"
#include "data/DrawingConfig.h"
#include "data/MainCursorSet.h"
#include "data/Program.h"
#include "data/RouteEditState.h"
#include "data/RowFields.h"
#include "data/TableEventSupport.h"
#include "platform/ui/ShellServices.h"

namespace compute {

namespace field = data::field;
using data::App;
using data::AskHook;
using data::CallHook;
using tables::Cursor;

namespace {

// Active is tested first, so a closed cursor is not asked whether it is empty.
bool HasProfiles() {
  Cursor& profiles = App().DM->Profile;
  return profiles.Active() && !profiles.IsEmpty();
}

// The current profile's own values, on the auxiliary cursors: terrain, datum, levels, its
// connection data (a branch with an outlet takes them from its parent) and descriptions.
void RecomputeAuxProfile(int callerTag) {
  data::Program& p = App();
  data::ProgramHooks& h = p.Hooks;
  data::TDP& dp = *p.DP;
  CallHook(h.LoadLabelDictionary);
  for (Cursor* c : {&dp.ProfilePom, &dp.ProfileSpr}) data::RefreshWhenOpen(*c);
  dp.LocateProfile(0, 0, 0);
  data::RefreshWhenOpen(dp.TerenSpr);
  // A closed terrain cursor gives a count of 0 instead of being asked for its records.
  int count = dp.TerenSpr.Active() ? dp.TerenSpr.RecordCount() : 0;
  CallHook(h.UpdateRouteTerrainLevels, count, true);
  CallHook(h.UpdateComparisonLevel);
  CallHook(h.RecalculateRouteLevels, callerTag);
  // Only a profile with a non-zero Profil and a named Pkt skips this hook: Profil 2 with Pkt "A"
  // skips it, Profil 0 with Pkt "A" does not.
  if (dp.ProfilePom.Fields(field::Profil).AsInteger() == 0 || dp.ProfilePom.Fields(field::Pkt).AsString().empty())
    CallHook(h.UpdateBranchConnectionData);
  CallHook(h.RefreshPointDescriptions);
}

void RefreshMainCursors() {
  data::Program& p = App();
  data::TDM& dm = *p.DM;
  data::TDP& dp = *p.DP;
  for (Cursor* c : {&dm.Profile, &dm.Trasa, &dm.Wykopy, &dp.TrasaPom, &dp.WykopyPom, &dp.TrasaAll, &dp.TrasaSpr})
    data::RefreshWhenOpen(*c);
}

}  // namespace

void RecalculateCurrentProfileAndRedraw() {
  if (!HasProfiles()) return;
  data::Program& p = App();
  data::ProgramHooks& h = p.Hooks;
  {
    // The inner block ends the busy scope before the views are drawn.
    data::BusyScope busy(p);
    RecomputeAuxProfile(5);
    RefreshMainCursors();
  }
  const int32_t project = p.DM->Projekty.Fields(field::Projekt).AsInteger();
  CallHook(h.RegenerateProfileView, false, false, true);
  CallHook(h.RegeneratePlanView, project, false);
}

void RunPendingRecalculation() {
  data::Program& p = App();
  ui::Controls& ui = p.Controls;
  // A second call does nothing until other code changes the status word.
  if (!HasProfiles() || ui.Text(ctl::FormMain.STxtObliczenia) == kStatusDone) return;
  data::ProgramHooks& h = p.Hooks;
  data::TDP& dp = *p.DP;
  ui::ShellServices& sh = ui::Shell();
  {
    data::BusyScope busy(p);
    // The connected profiles follow whichever scope was chosen: the choice comes back afterwards.
    const bool local = ui.Checked(ctl::FormMain.RBProfileLokal);
    ui.SetChecked(ctl::FormMain.RBProfileLokal, false);
    ui.SetChecked(ctl::FormMain.RBProfileAll, true);
    ui.SetText(ctl::FormMain.STxtObliczenia, kStatusRunning);
    // Painted now, because the whole calculation runs before this function returns.
    ui.Repaint(ctl::FormMain.Window);
    CallHook(h.LoadProjectDrawingConfig);
    dp.LocateProfile(0, 0, 0);
    sh.ShowWaitNotice("Projekt " + std::to_string(p.DM->Projekty.Fields(field::Projekt).AsInteger()),
                      "Przebieg profilu nr " + dp.AuxProfileId(), "");
    RecomputeAuxProfile(4);
    // From the first node, or the second when the profile starts at an outlet.
    Cursor& nodes = dp.TrasaPom;
    // The query below searches from the current row onward, so this position decides which node is
    // tested first.
    nodes.First();
    if (!dp.ProfilePom.Fields(field::Pkt).AsString().empty()) nodes.Next();
    if (AskHook(h.HasConnectedProfiles, false, false)) {
      p.RouteModelSpatial = 0;
      // The query leaves the cursor past the row it found, and the trace starts at the current
      // row, hence the return to the first.
      nodes.First();
      CallHook(h.TraceProfileRun, true, false);
    }
    // The trace moves the auxiliary cursors, so the profile is located again before the refresh.
    dp.LocateProfile(0, 0, 0);
    RefreshMainCursors();
    data::ApplyRouteModel();
    // Written after every calculation step: if one throws, the word is not set to done and a later
    // call still runs.
    ui.SetText(ctl::FormMain.STxtObliczenia, kStatusDone);
    if (local) {
      ui.SetChecked(ctl::FormMain.RBProfileAll, false);
      ui.SetChecked(ctl::FormMain.RBProfileLokal, true);
    }
  }
  sh.HideWaitNotice();
}

}  // namespace compute
