/*
 * Brings the route up to date after an entry on a terrain point. The point's own row is completed
 * and posted first, because the later steps recompute levels, segment links and descriptions from
 * the stored tables; connected profiles and the two views follow. BusyFlag stays set during the
 * table work, so that handlers which test it ignore the writes made here. A refused distance
 * leaves through SilentAbort, and a guard restores the shared state on any exception.
 */
#include "edit/TerrainPointEdits.h"

#include <cmath>
#include <exception>
#include <numbers>
#include <string>
#include <tuple>

#include "compute/BranchConnections.h"
#include "compute/ComparisonLevel.h"
#include "compute/InsertedRoutePoints.h"
#include "compute/ItemMover.h"
#include "compute/LabelDictionary.h"
#include "compute/ProfileTracing.h"
#include "compute/RouteGeometry.h"
#include "compute/RouteLevels.h"
#include "compute/TerrainLevels.h"
#include "edit/DrawingViews.h"
#include "edit/EditDispatcher.h"
#include "data/AuxCursorSet.h"
#include "data/ControlNames.h"
#include "data/MainCursorSet.h"
#include "data/Program.h"
#include "data/RouteEditState.h"
#include "data/RowFields.h"
#include "edit/TableEventSupport.h"
#include "platform/tables/Cursor.h"
#include "platform/tables/Errors.h"
#include "platform/ui/ShellServices.h"

namespace edit {

using namespace compute;

namespace field = data::field;
using tables::Cursor;

namespace {

constexpr int kORTi = field::OtherEnd(field::RTi), kORTp = field::OtherEnd(field::RTp);
constexpr int kOX = field::OtherEnd(field::X), kOY = field::OtherEnd(field::Y);
constexpr double kShortest = 0.01;

// Turns a chainage into the whole hundredths that ODC and PZ hold, so 12.34 becomes 1234. In the
// default rounding mode nearbyint takes halves to the even number (0.125 gives 12), and llround
// then only converts the type.
int64_t Key(double chainage) { return std::llround(std::nearbyint(chainage * 100)); }

// On every way out by an exception: BusyFlag clear and the user's route model back.
class TerrainEditGuard {
 public:
  TerrainEditGuard(data::Program& p, data::TRouteEdit& routeEdit, ui::ShellServices& shell)
      : p_(p), edit_(routeEdit), shell_(shell), exceptions_(std::uncaught_exceptions()) {}
  ~TerrainEditGuard() {
    // Comparing with the count taken at construction tells a throw inside the guarded scope from
    // one already under way when the guard was made.
    if (std::uncaught_exceptions() <= exceptions_) return;
    // An exception leaving a destructor would end the program, so a failure here is swallowed.
    // BusyFlag is cleared after the block and is therefore released even then.
    try {
      data::ApplyRouteModel(edit_);
      shell_.HideWaitNotice();
    } catch (...) {
    }
    p_.BusyFlag = false;
  }
  TerrainEditGuard(const TerrainEditGuard&) = delete;
  TerrainEditGuard& operator=(const TerrainEditGuard&) = delete;

 private:
  data::Program& p_;
  data::TRouteEdit& edit_;
  ui::ShellServices& shell_;
  int exceptions_;
};

}  // namespace

std::optional<double> TerrainPointChainage(double distance, int32_t pointOdc, double segmentLength, int64_t pointKey,
                                           int64_t nodeKey) {
  // Written as a negation so that a NaN distance is refused along with those below 0.01.
  if (!(distance >= kShortest)) return std::nullopt;
  // Before the node the distance must stay short of the segment's length; a point at or past the
  // node has no such limit. With pointOdc 1000, length 20 and keys 1800 and 3000, a distance of
  // 5.5 gives 15.5, while 25 gives none.
  if (distance < segmentLength || pointKey >= nodeKey) return pointOdc / 100.0 + distance;
  return std::nullopt;
}

void RecomputeAfterTerrainPointEdit(data::Program& p, data::TRouteEdit& routeEdit, ui::ShellServices& sh, int n) {
  ui::WindowHooks& h = p.Hooks;
  data::TDM& dm = *p.DM;
  data::TDP& dp = *p.DP;
  ui::Controls& ui = p.Controls;
  Cursor& row = dm.Trasa;

  // With recalculation deferred the entry is only posted, before BusyFlag or the guard comes into
  // play.
  if (AskHook(h.DeferRecalc, false)) {
    PostWhenEditing(row);
    return;
  }
  p.BusyFlag = true;
  TerrainEditGuard guard(p, routeEdit, sh);
  // An empty chainage marks a point not yet set up. This must come before pointKey is computed,
  // since that is read from Mb.
  if (row.Fields(field::Mb).IsNull()) InitInsertedRoutePoint(p, routeEdit, sh, "punkt", n);

  const int32_t nr = row.Fields(field::Nr).AsInteger();
  const int64_t pointKey = Key(row.Fields(field::Mb).AsFloat());
  dp.SeekTrasaSprAfter(static_cast<int32_t>(pointKey));
  Cursor& node = dp.TrasaSpr;
  dp.TrasaAll.Refresh();
  int count = dp.TerenSpr.RecordCount();
  dp.SyncAuxCursor(dp.TrasaAll, row);

  const int64_t nodeKey = node.Fields(field::PZ).AsInteger();
  // Where the point's distance is measured from. For a node with ODC 1000 and PZ 3000, a point at
  // 1800 counts from 10.00, but one at 3500 lies past the node and counts from 30.00.
  const double segmentStart = nodeKey > pointKey ? node.Fields(field::ODC).AsInteger() / 100.0 : nodeKey / 100.0;

  if (row.Fields(field::ID).AsString() == "punkt") {
    if (row.State() == tables::DataSetState::Browse) row.Edit();
    // An entered distance decides the chainage; after any other entry the chainage decides the
    // distance, so the two agree before levels and coordinates are worked out.
    if (n == field::Odl) {
      const std::optional<double> mb =
          TerrainPointChainage(row.Fields(field::Odl).AsFloat(), row.Fields(field::ODC).AsInteger(),
                               node.Fields(field::Odl).AsFloat(), pointKey, nodeKey);
      if (!mb) {
        // The distance goes back to where the point lies; the edit ends there.
        row.Fields(field::Odl).SetFloat(row.Fields(field::Mb).AsFloat() - segmentStart);
        // Mb still holds the old chainage, so the distance just stored matches it. Posting before
        // the abort keeps the row from staying open with the refused value.
        row.Post();
        row.Refresh();
        data::ApplyRouteModel(routeEdit);
        p.BusyFlag = false;
        throw tables::SilentAbort();
      }
      row.Fields(field::Mb).SetFloat(*mb);
    } else {
      row.Fields(field::Odl).SetFloat(row.Fields(field::Mb).AsFloat() - segmentStart);
    }
    const double mb = row.Fields(field::Mb).AsFloat();
    const double odl = row.Fields(field::Odl).AsFloat();
    // An entered terrain level is taken as it is, and an empty one is replaced by the terrain
    // level at the new chainage. Hence Mb must be settled before this loop.
    for (const auto& [entry, level, kind] :
         {std::tuple{kORTi, int(field::RTi), "TI"}, std::tuple{kORTp, int(field::RTp), "TP"}}) {
      tables::Field& entered = row.Fields(entry);
      const double value = !entered.IsNull() ? entered.AsFloat() : TerrainLevelAt(p, sh, count, kind, mb);
      row.Fields(level).SetFloat(value);
    }
    // Az is in degrees and is measured from the X axis: at 90 a distance of 5 adds 5 to Y and
    // practically nothing to X.
    const double az = node.Fields(field::Az).AsFloat() * std::numbers::pi / 180;
    row.Fields(field::X).SetFloat(node.Fields(kOX).AsFloat() + std::cos(az) * odl);
    row.Fields(field::Y).SetFloat(node.Fields(kOY).AsFloat() + std::sin(az) * odl);
    row.Fields(field::RN4).SetFloat(dp.InterpolateNetworkLevel(mb));
    row.Post();
  }

  ui.SetText(ctl::FormMain.STxtObliczenia, kStatusPending);
  ui.Repaint(ctl::FormMain.Window);
  // These cursors read the route apart from dm.Trasa, so they are refreshed after the post and
  // before the levels are recomputed.
  for (Cursor* c : {&dp.TrasaPom, &dp.TrasaSpr, &dp.TerenSpr}) c->Refresh();
  UpdateRouteTerrainLevels(p, sh, count, false);
  dp.ProfilePom.Refresh();
  dp.ProfileSpr.Refresh();
  dp.LocateProfile(0, 0, 0);
  LoadLabelDictionary(p);
  LinkRouteSegments(p);
  RecalculateRouteLevels(p, sh, 11);
  RefreshPointDescriptions(p);

  if (dp.ProfilePom.RecordCount() > 1 && ui.Checked(ctl::FormMain.RBProfileAll)) {
    ui.SetText(ctl::FormMain.STxtObliczenia, kStatusRunning);
    Cursor& nodes = dp.TrasaPom;
    nodes.First();
    // A profile with a Pkt is a branch whose first point belongs to its parent, so the test for
    // connected profiles starts one row further on. The trace itself begins again from the first
    // row.
    if (!dp.ProfilePom.Fields(field::Pkt).AsString().empty()) nodes.Next();
    if (HasConnectedProfiles(p, false)) {
      nodes.First();
      TraceProfileRun(p, routeEdit, sh, false, false);
    }
    ui.SetText(ctl::FormMain.STxtObliczenia, kStatusDone);
    ui.Repaint(ctl::FormMain.Window);
  }

  dp.LocateProfile(0, 0, 0);
  if (n == field::Odl || n == kORTi || n == kORTp) UpdateComparisonLevel(p);

  for (Cursor* c : {&dm.Profile, &dm.Wykopy, &dp.WykopyPom}) edit::RefreshWhenOpen(*c);
  // Nr was noted before the refreshes and finds the same point again, so the user's cursor returns
  // to the edited row.
  dp.LocateTrasaAllByNr(nr);
  row.GotoCurrent(dp.TrasaAll);
  // The views are redrawn with BusyFlag clear, as after a segment entry. The guard is still in
  // force, so an exception while drawing also brings back the user's route model.
  p.BusyFlag = false;

  edit::RegenerateProfileView(p, sh);
  edit::RegeneratePlanView(p, sh, dm.Projekty.Fields(field::Projekt).AsInteger(), false);
  row.Refresh();
  sh.HideWaitNotice();
  data::ApplyRouteModel(routeEdit);

  if (!ui.Checked(ctl::FormTrasa.CBTeren)) ui.SetChecked(ctl::FormTrasa.CBTeren, true);
  if (ui.Checked(ctl::FormSiec.Showing)) ui.Repaint(ctl::FormSiec.Window);
  ui.Repaint(ctl::FormTrasa.Window);
  p.BusyFlag = false;
}

}  // namespace edit
