/*
 * Computes profile values on the auxiliary cursors of p.DP and then brings the main cursors of
 * p.DM, the route model and the status word into line with them. A run places the auxiliary
 * profile first, computes terrain, datum and levels in that order, and traces connected profiles
 * last. Tracing and the catalogue steps move the shared cursors, so positions are noted beforehand
 * or located again afterwards. The busy state covers the computing, and the view drawing called
 * here follows once it has ended. A setting change leads either straight to the run over all
 * profiles or through the catalogue values first.
 */
#include "edit/ProfileRecalculation.h"

#include <array>
#include <string>
#include <vector>

#include "compute/BranchConnections.h"
#include "compute/ComparisonLevel.h"
#include "edit/DrawingViews.h"
#include "edit/EditDispatcher.h"
#include "compute/ItemMover.h"
#include "compute/LabelDictionary.h"
#include "compute/NodeTypes.h"
#include "compute/PipeSizes.h"
#include "compute/ProfileTracing.h"
#include "compute/RouteLevels.h"
#include "compute/TerrainLevels.h"
#include "data/AuxCursorSet.h"
#include "data/ControlNames.h"
#include "data/DrawingConfig.h"
#include "data/MainCursorSet.h"
#include "data/Program.h"
#include "data/RouteEditState.h"
#include "data/RowFields.h"
#include "edit/TableEventSupport.h"
#include "platform/ui/ShellServices.h"

namespace edit {

using namespace compute;

namespace field = data::field;
using tables::Cursor;

namespace {

// A closed cursor counts as having no profiles, and the order of the test means IsEmpty is asked
// only of an open one.
bool HasProfiles(data::Program& p) {
  Cursor& profiles = p.DM->Profile;
  return profiles.Active() && !profiles.IsEmpty();
}

// The current profile's own values, on the auxiliary cursors: terrain, datum, levels, its
// connection data (a branch with an outlet takes them from its parent) and descriptions.
void RecomputeAuxProfile(data::Program& p, ui::ShellServices& sh, int callerTag) {
  data::TDP& dp = *p.DP;
  LoadLabelDictionary(p);
  for (Cursor* c : {&dp.ProfilePom, &dp.ProfileSpr}) edit::RefreshWhenOpen(*c);
  // The profile is located before the terrain cursor is refreshed, so the row count below belongs
  // to this profile. A closed terrain cursor gives a count of 0.
  dp.LocateProfile(0, 0, 0);
  edit::RefreshWhenOpen(dp.TerenSpr);
  int count = dp.TerenSpr.Active() ? dp.TerenSpr.RecordCount() : 0;
  UpdateRouteTerrainLevels(p, sh, count, true);
  UpdateComparisonLevel(p);
  RecalculateRouteLevels(p, sh, callerTag);
  // The connection data is skipped only for a row with both a nonzero Profil and a filled Pkt.
  // Profil 2 with Pkt "A" is skipped, while Profil 0 with "A", or Profil 2 with an empty Pkt, is
  // updated.
  if (dp.ProfilePom.Fields(field::Profil).AsInteger() == 0 || dp.ProfilePom.Fields(field::Pkt).AsString().empty())
    UpdateBranchConnectionData(p);
  RefreshPointDescriptions(p);
}

// The whole network is traced whichever scope was chosen: "wszystkie" is checked for the run, and
// a "bieżące" choice comes back at its end, also when an error ends it early.
class NetworkScopeForced {
 public:
  // The earlier choice is read in the initialiser list, before the body clears the button; read
  // any later it would always be false.
  explicit NetworkScopeForced(ui::Controls& ui) : ui_(ui), local_(ui.Checked(ctl::FormMain.RBProfileLokal)) {
    ui_.SetChecked(ctl::FormMain.RBProfileLokal, false);
    ui_.SetChecked(ctl::FormMain.RBProfileAll, true);
  }
  ~NetworkScopeForced() {
    // When the local scope was not chosen there is nothing to give back, and "wszystkie" stays
    // checked.
    if (!local_) return;
    ui_.SetChecked(ctl::FormMain.RBProfileAll, false);
    ui_.SetChecked(ctl::FormMain.RBProfileLokal, true);
  }
  // A copy would give the scope back a second time, possibly while the run still needs it.
  NetworkScopeForced(const NetworkScopeForced&) = delete;
  NetworkScopeForced& operator=(const NetworkScopeForced&) = delete;

 private:
  ui::Controls& ui_;
  bool local_;
};

void RefreshMainCursors(data::Program& p) {
  data::TDM& dm = *p.DM;
  data::TDP& dp = *p.DP;
  for (Cursor* c : {&dm.Profile, &dm.Trasa, &dm.Wykopy, &dp.TrasaPom, &dp.WykopyPom, &dp.TrasaAll, &dp.TrasaSpr})
    edit::RefreshWhenOpen(*c);
}

}  // namespace

void RecalculateProfileAfterChange(data::Program& p, data::TRouteEdit& routeEdit, ui::ShellServices& sh) {
  data::TDP& dp = *p.DP;
  // Clear at the end however the run ends; the caller sets it again for what follows.
  struct BusyUntilEnd {
    data::Program& p;
    explicit BusyUntilEnd(data::Program& program) : p(program) { p.BusyFlag = true; }
    ~BusyUntilEnd() { p.BusyFlag = false; }
  } busy(p);
  // The pending entry is posted before anything is computed, so that the auxiliary cursors,
  // refreshed below, can take it in.
  PostWhenEditing(p.DM->Profile);
  dp.LocateProfile(0, 0, 0);
  LoadLabelDictionary(p);
  RecalculateRouteLevels(p, sh, 1);
  RefreshPointDescriptions(p);
  RefreshWhenOpen(dp.ProfilePom);
  RefreshWhenOpen(dp.ProfileSpr);
  dp.LocateProfile(0, 0, 0);
  // A run that only follows levels starts with the moved-lengths flag clear.
  p.CarryOver.RouteModelSpatial = 0;
  // The trace is started from the first node, and here it runs without asking HasConnectedProfiles
  // first.
  dp.TrasaPom.First();
  TraceProfileRun(p, routeEdit, sh, true, false);
  // The trace may have left the auxiliary cursors on another profile, so the position is set again
  // before the main cursors are refreshed.
  dp.LocateProfile(0, 0, 0);
  RefreshWhenOpen(p.DM->Profile);
  RefreshWhenOpen(p.DM->Trasa);
  data::ApplyRouteModel(routeEdit);
  sh.HideWaitNotice();
}

void RecalculateCurrentProfileAndRedraw(data::Program& p, ui::ShellServices& sh) {
  if (!HasProfiles(p)) return;
  {
    // The block ends the busy scope before the two views are drawn.
    data::BusyScope busy(p);
    RecomputeAuxProfile(p, sh, 5);
    RefreshMainCursors(p);
  }
  const int32_t project = p.DM->Projekty.Fields(field::Projekt).AsInteger();
  edit::RegenerateProfileView(p, sh, {.FitY = true});
  edit::RegeneratePlanView(p, sh, project, false);
}

void RunPendingRecalculation(data::Program& p, data::TRouteEdit& routeEdit, ui::ShellServices& sh) {
  ui::Controls& ui = p.Controls;
  // With the status word already at done this returns at once, so repeated calls cost nothing.
  if (!HasProfiles(p) || ui.Text(ctl::FormMain.STxtObliczenia) == kStatusDone) return;
  data::TDP& dp = *p.DP;
  {
    // Declared before the scope guard and so destroyed after it: the radio buttons are given back
    // while the busy scope still holds.
    data::BusyScope busy(p);
    // The connected profiles follow whichever scope was chosen.
    NetworkScopeForced scope(ui);
    ui.SetText(ctl::FormMain.STxtObliczenia, kStatusRunning);
    ui.Repaint(ctl::FormMain.Window);
    data::LoadProjectDrawingConfig();
    dp.LocateProfile(0, 0, 0);
    sh.ShowWaitNotice("Projekt " + std::to_string(p.DM->Projekty.Fields(field::Projekt).AsInteger()),
                      "Przebieg profilu nr " + dp.AuxProfileId(), "");
    RecomputeAuxProfile(p, sh, 4);
    // From the first node, or the second when the profile starts at an outlet.
    Cursor& nodes = dp.TrasaPom;
    nodes.First();
    if (!dp.ProfilePom.Fields(field::Pkt).AsString().empty()) nodes.Next();
    // The check starts from the node chosen above, but the trace needs the cursor back on the
    // first node, hence the second First().
    if (HasConnectedProfiles(p, false)) {
      p.CarryOver.RouteModelSpatial = 0;
      nodes.First();
      TraceProfileRun(p, routeEdit, sh, true, false);
    }
    dp.LocateProfile(0, 0, 0);
    RefreshMainCursors(p);
    data::ApplyRouteModel(routeEdit);
    // Set only after everything else has succeeded. An error on the way leaves the running word,
    // and the next call computes again.
    ui.SetText(ctl::FormMain.STxtObliczenia, kStatusDone);
  }
  sh.HideWaitNotice();
}

void SelectAllProfilesScope(data::Program& p, data::TRouteEdit& routeEdit, ui::ShellServices& sh) {
  ui::Controls& ui = p.Controls;
  // The buttons are set before the run. NetworkScopeForced then finds the local scope unchecked
  // and leaves "wszystkie" standing; set afterwards, they would first be put back to the old
  // choice.
  ui.SetChecked(ctl::FormMain.RBProfileLokal, false);
  ui.SetChecked(ctl::FormMain.RBProfileAll, true);
  RunPendingRecalculation(p, routeEdit, sh);
  // Drawn even when nothing was pending and the call above returned at once.
  edit::RegenerateProfileView(p, sh, {.UpdateCrossings = true, .FitX = true});
}

namespace {

int32_t ProjectNumber(data::Program& p) { return p.DM->Projekty.Fields(field::Projekt).AsInteger(); }

// The profile at ProfilePom computed as a whole (terrain, datum, levels, its connection data and
// the items along it), then the profiles connected to it traced after it.
void RecomputeCollector(data::Program& p, data::TRouteEdit& routeEdit, ui::ShellServices& sh, int mode) {
  data::TDP& dp = *p.DP;
  // Relies on the caller having loaded the label dictionary and placed ProfilePom on the
  // collector; neither is done here.
  edit::RefreshWhenOpen(dp.TerenSpr);
  UpdateRouteTerrainLevels(p, sh, dp.TerenSpr.Active() ? dp.TerenSpr.RecordCount() : 0, true);
  UpdateComparisonLevel(p);
  RecalculateRouteLevels(p, sh, 3);
  // No condition is needed as in RecomputeAuxProfile: the caller passes only rows with Profil 0,
  // for which that test always holds.
  UpdateBranchConnectionData(p);
  RefreshPointDescriptions(p);
  Cursor& nodes = dp.TrasaPom;
  nodes.First();
  if (!dp.ProfilePom.Fields(field::Pkt).AsString().empty()) nodes.Next();
  // The same mode goes to the check and to the trace, so both look for connected profiles in the
  // same way.
  if (HasConnectedProfiles(p, mode != 0)) {
    p.CarryOver.RouteModelSpatial = 0;
    nodes.First();
    TraceProfileRun(p, routeEdit, sh, true, mode != 0);
  }
}

}  // namespace

void RecalculateAllProfiles(data::Program& p, data::TRouteEdit& routeEdit, ui::ShellServices& sh, int mode) {
  if (!HasProfiles(p)) return;
  ui::Controls& ui = p.Controls;
  data::TDP& dp = *p.DP;
  {
    data::BusyScope busy(p);
    NetworkScopeForced scope(ui);
    ui.SetText(ctl::FormMain.STxtObliczenia, kStatusRunning);
    ui.Repaint(ctl::FormMain.Window);
    data::LoadProjectDrawingConfig();
    LoadLabelDictionary(p);
    for (Cursor* c : {&dp.ProfilePom, &dp.ProfileSpr}) edit::RefreshWhenOpen(*c);
    dp.LocateProject(0);

    // The collectors first noted: a trace moves the profile cursor on its way.
    struct Collector {
      int32_t Kolektor, Trasa;
    };
    std::vector<Collector> collectors;
    Cursor& profiles = dp.ProfilePom;
    // Only rows with Profil 0 are noted. Rows with Kolektor/Profil 1/0, 1/1 and 2/0 give two
    // entries, and 1/1 is left to the trace from its collector.
    for (profiles.First(); !profiles.Eof(); profiles.Next())
      if (profiles.Fields(field::Profil).AsInteger() == 0)
        collectors.push_back({profiles.Fields(field::Kolektor).AsInteger(), profiles.Fields(field::Trasa).AsInteger()});
    const std::string project = "Projekt " + std::to_string(ProjectNumber(p));
    for (const Collector& c : collectors) {
      // The previous collector's trace may have moved the cursors, so each search starts from the
      // project again. A collector that is not found is passed over and the rest still run.
      dp.LocateProject(0);
      if (!GoToAuxProfile(p, c.Kolektor, 0, c.Trasa)) continue;
      sh.ShowWaitNotice(project, "Przebieg profilu nr " + dp.AuxProfileId(), "");
      RecomputeCollector(p, routeEdit, sh, mode);
    }

    dp.LocateProject(0);
    dp.LocateProfile(0, 0, 0);
    dp.RefreshAuxTables();
    RefreshMainCursors(p);
    data::ApplyRouteModel(routeEdit);
    // The text configuration's changes are taken in by this recalculation.
    p.DictionaryChanged = 0;
    p.ObjectTextsChanged = 0;
    ui.SetText(ctl::FormMain.STxtObliczenia, kStatusDone);
    if (mode == 0) sh.HideWaitNotice();
  }
  // Drawn outside the block, when the user's scope is back and the busy scope has ended.
  edit::RegeneratePlanView(p, sh, ProjectNumber(p), false);
}

void ReapplyCatalogueCards(data::Program& p, data::TRouteEdit& routeEdit, ui::ShellServices& sh) {
  if (!HasProfiles(p)) return;
  data::TDP& dp = *p.DP;
  {
    data::BusyScope busy(p);
    sh.ShowWaitNotice("Projekt " + std::to_string(ProjectNumber(p)), "Zmiana kart katalogowych", "");
    LoadLabelDictionary(p);
    dp.LocateProject(0);
    edit::RefreshWhenOpen(dp.ProfilePom);
    Cursor& profiles = dp.ProfilePom;
    Cursor& nodes = dp.TrasaPom;
    // This loop walks ProfilePom directly, without noting keys first, so the steps inside it must
    // leave that cursor where it is.
    for (profiles.First(); !profiles.Eof(); profiles.Next()) {
      sh.ShowWaitNotice("-", "-", "Profil nr: " + dp.AuxProfileId());
      if (nodes.IsEmpty()) continue;
      nodes.Last();
      // The PZ of the last node is read once, before the walk, because every node's dimensions are
      // computed against it.
      const int32_t lastKey = nodes.Fields(field::PZ).AsInteger();
      // The nodes noted first: the catalogue steps move the cursor.
      std::vector<int32_t> rows;
      for (nodes.First(); !nodes.Eof(); nodes.Next()) rows.push_back(nodes.Fields(field::Nr).AsInteger());
      for (int32_t nr : rows) {
        dp.LocateTrasaPomByNr(nr);
        // The order matters: Typ and Rodz are read from the row for the catalogue only after the
        // type is normalised and the pipe sizes resolved, and the dimensions come last.
        NormaliseNodeType(p, kRouteSource);
        ResolvePipeDimensions(p);
        LookUpFittingCatalogue(p, nodes.Fields(field::Typ).AsString(), nodes.Fields(field::Rodz).AsString());
        ComputeNodeDimensions(p, kRouteSource, lastKey);
        // Posted before the next row is located, so each node's values are stored while the cursor
        // is still on it.
        edit::PostWhenEditing(nodes);
      }
    }
    p.CatalogueTextsChanged = 0;
  }
  // The new node dimensions feed the levels, so every profile is computed after all nodes are
  // done. That run opens its own busy scope.
  RecalculateAllProfiles(p, routeEdit, sh, 0);
  p.Changed({.Captions = true});
}

void RecalculateAfterSettingChange(data::Program& p, data::TRouteEdit& routeEdit, ui::ShellServices& sh) {
  if (!HasProfiles(p)) return;
  if (p.ProjectDefaultsChanged) {
    ReapplyCatalogueCards(p, routeEdit, sh);
    // Cleared only once the catalogue run has returned; after an error, or the early return above,
    // the flag stays set for the next call.
    p.ProjectDefaultsChanged = false;
  } else {
    RecalculateAllProfiles(p, routeEdit, sh, 0);
  }
  // RecalculateAllProfiles makes no such call itself, so the branch without catalogue values
  // depends on this one.
  p.Changed({.Captions = true});
}

// With no edit under way each recalculation is an edit of its own.

void RecalculateProfileAfterChange(data::Program& p, ui::ShellServices& sh) {
  // The edit state starts fresh and lives only until the call returns, so nothing carries over to
  // a later recalculation.
  data::TRouteEdit own;
  RecalculateProfileAfterChange(p, own, sh);
}

void RunPendingRecalculation(data::Program& p, ui::ShellServices& sh) {
  data::TRouteEdit own;
  RunPendingRecalculation(p, own, sh);
}

void SelectAllProfilesScope(data::Program& p, ui::ShellServices& sh) {
  data::TRouteEdit own;
  SelectAllProfilesScope(p, own, sh);
}

void RecalculateAllProfiles(data::Program& p, ui::ShellServices& sh, int mode) {
  data::TRouteEdit own;
  RecalculateAllProfiles(p, own, sh, mode);
}

void ReapplyCatalogueCards(data::Program& p, ui::ShellServices& sh) {
  data::TRouteEdit own;
  ReapplyCatalogueCards(p, own, sh);
}

void RecalculateAfterSettingChange(data::Program& p, ui::ShellServices& sh) {
  // One state serves the whole chain, also when the run passes through ReapplyCatalogueCards into
  // RecalculateAllProfiles.
  data::TRouteEdit own;
  RecalculateAfterSettingChange(p, own, sh);
}

}  // namespace edit
