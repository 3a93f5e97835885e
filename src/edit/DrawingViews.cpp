/*
 * Passes redraw requests to the drawing drivers together with the shared sheet, the CAD output and
 * the state of the windows, then repaints a window if something was drawn. Without a sheet no
 * driver is called. A regeneration that has to wait is noted as RegenPending in the sheet's view.
 */
#include "edit/DrawingViews.h"

#include "cad/DrawingOutput.h"
#include "data/ControlNames.h"
#include "data/Program.h"
#include "data/ShownWindows.h"
#include "drawing/PlanDriver.h"
#include "edit/TableEventSupport.h"
#include "profile/ProfileSheet.h"

namespace edit {

void RegenerateProfileView(data::Program& p, ui::Reporter& report, drawing::TProfileRegen what) {
  if (!profile::HasSheet()) return;  // no drawing windows: nothing to show
  profile::TProfileSheet& sheet = profile::Sheet();
  // While deferred, requests merge into one pending mark: `what` is not kept and the captions are
  // not told.
  if (AskHook(p.Hooks.DeferRecalc, false)) {
    sheet.View.RegenPending = true;
    return;
  }
  const drawing::TViewResult r =
      drawing::RegenerateProfileView(report, sheet, cad::Output(), data::ReadShownWindows(p.Controls), what);
  if (r.Drawn) p.Controls.Repaint(ctl::ProfileView.Window);
  p.Changed({.Captions = true});
}

namespace {
void RepaintPlan(data::Program& p, const drawing::TViewResult& r) {
  if (r.Drawn) p.Controls.Repaint(ctl::PlanView.Window);
}
}  // namespace

void RegeneratePlanView(data::Program& p, ui::Reporter& report, int project, bool force) {
  if (!profile::HasSheet()) return;
  RepaintPlan(p, drawing::RegeneratePlanView(report, profile::Sheet(), cad::Output(),
                                             data::ReadShownWindows(p.Controls), project, force));
}

void RegeneratePlanViewOfChanges(data::Program& p, ui::Reporter& report, int project, bool force) {
  if (!profile::HasSheet()) return;
  RepaintPlan(p, drawing::RegeneratePlanViewOfChanges(report, profile::Sheet(), cad::Output(),
                                                      data::ReadShownWindows(p.Controls), project, force));
}

void ShowPlanView(data::Program& p, ui::Reporter& report) {
  if (!profile::HasSheet()) return;
  // Set before drawing, because the regeneration reads from the controls which windows are shown.
  p.Controls.SetChecked(ctl::PlanView.Showing, true);
  if (profile::Sheet().PlanView.RegenPending) RegeneratePlanView(p, report, 0, true);
}

// The button is released even when there is no sheet.
void ReleasePlanViewSlot(data::Program& p) {
  p.Controls.SetChecked(ctl::FormMain.SBPlan, false);
  if (profile::HasSheet()) drawing::ReleasePlanViewSlot(profile::Sheet());
}

}  // namespace edit
