/*
 * Turns one key press, with its page, column and row state, into a plan of flags, a target page
 * and one action, without touching a grid or cursor. PlanRouteKey fills the plan from top to
 * bottom, and a later assignment to Action replaces an earlier one.
 */
#include "sheets/RouteSheetKeys.h"

#include "sheets/RouteSheetFields.h"

namespace sheets {

namespace {

// Gives the index of the page to open, or -1 to stay. The connections page answers to three
// positions because its second description column is bound to a different field in each dictionary
// mode.
int PageRight(const RouteKeyInput& in) {
  const int p = in.Field;
  switch (in.Page) {
    case RoutePage::Course:
      if (!in.SpatialLayout) return p == rf::OPZ ? 1 : -1;
      // The last coordinate column shows Y, or X on geodetic axes.
      return p == (in.GeodeticAxes ? rf::X : rf::Y) ? 1 : -1;
    case RoutePage::Nodes: return p == rf::OAz ? 2 : -1;
    case RoutePage::Dimensions: return p == rf::SK10 ? 3 : -1;
    case RoutePage::Connections: return p == rf::OpisW2 || p == rf::dOpisW2 || p == rf::dOOpisW2 ? 4 : -1;
    case RoutePage::Notes: return -1;
  }
  return -1;
}

// Mirrors PageRight from the other border: Ctrl+Left on RC1 of the dimensions page gives 1, the
// nodes page.
int PageLeft(const RouteKeyInput& in) {
  const int p = in.Field;
  switch (in.Page) {
    case RoutePage::Course: return -1;
    case RoutePage::Nodes: return p == rf::Typ ? 0 : -1;
    case RoutePage::Dimensions: return p == rf::RC1 ? 1 : -1;
    case RoutePage::Connections: return p == rf::OpisW1 || p == rf::dOpisW1 || p == rf::dOOpisW1 ? 2 : -1;
    case RoutePage::Notes: return p == rf::OOpis1 ? 3 : -1;
  }
  return -1;
}

}  // namespace

RouteKeyPlan PlanRouteKey(const RouteKeyInput& in) {
  RouteKeyPlan plan;
  const bool ctrl = in.Mods.CtrlAlone();
  plan.RefuseInsertAtFirst = in.Key == GridKey::Insert;
  if (in.Key == GridKey::Down) {
    plan.LastKeyWasDown = true;
    // Only a plain Down on PRZEBIEG (or on a terrain row, or an empty route) may append a point.
    plan.StopAtLastRow = ctrl || (in.Page != RoutePage::Course && !in.TerrainRow && in.RouteHasRows);
  }
  plan.TypeShortcut = in.Page == RoutePage::Nodes && (in.Field == rf::Typ || in.Field == rf::Rodz);
  // While a row is being edited GoToPage stays -1, so Ctrl+Left and Ctrl+Right cannot leave the
  // page in the middle of an edit.
  if (!in.Editing) {
    plan.RefreshEditPanel = true;
    if (ctrl && in.Key == GridKey::Right) plan.GoToPage = PageRight(in);
    if (ctrl && in.Key == GridKey::Left) plan.GoToPage = PageLeft(in);
  }
  if (ctrl) {
    if (in.Field == rf::Pkt && !in.TerrainPreview) {
      if (in.Key == GridKey::Up) plan.Action = RouteKeyAction::StepNameBack;
      if (in.Key == GridKey::Down) plan.Action = RouteKeyAction::StepNameForward;
    }
    if (in.Field >= rf::RC1) {
      if (in.Key == GridKey::Enter) plan.Action = RouteKeyAction::ToggleAutoValue;
      if (in.Key == GridKey::PageUp || in.Key == GridKey::PageDown || in.Key == GridKey::Up || in.Key == GridKey::Down)
        plan.Action = RouteKeyAction::CopyValue;
    }
  }
  if (in.Mods.AltAlone() && in.Key == GridKey::Enter) plan.Action = RouteKeyAction::ToggleSideways;
  return plan;
}

}  // namespace sheets
