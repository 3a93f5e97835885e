#pragma once
// The recalculations that follow edits whose recomputation was held back (a copy along a column
// writes every row first), and those that follow a change of the project's or a profile's settings:
// the current profile computed again as a whole, with or without the profiles connected to it, or
// every profile of the project. Each runs inside the edit whose state it is handed (a key
// command's or a setting's commit), or, in the overload without one, with no edit under way as an
// edit of its own.
namespace data {
class Program;
struct TRouteEdit;
}
namespace ui {
class ShellServices;
}

namespace edit {

// Terrain levels, datum, levels and slopes, the connection data and the point descriptions of the
// current profile, then both views drawn again; the connected profiles are not traced and the
// status word stays as it is. Nothing while the project has no profiles.
void RecalculateCurrentProfileAndRedraw(data::Program& p, ui::ShellServices& shell);

// The pending recalculation: when the status word is not "wykonane", the current profile computed
// as above and the profiles connected to it traced after it, the status word "wykonane" at the
// end. The views are not drawn again here.
void RunPendingRecalculation(data::Program& p, data::TRouteEdit& routeEdit, ui::ShellServices& shell);
void RunPendingRecalculation(data::Program& p, ui::ShellServices& shell);

// The scope "wszystkie" chosen (by the user or again at the end of a copy run): the main window
// shows it, the pending recalculation runs and the profile view is drawn again with its crossings.
void SelectAllProfilesScope(data::Program& p, data::TRouteEdit& routeEdit, ui::ShellServices& shell);
void SelectAllProfilesScope(data::Program& p, ui::ShellServices& shell);

// Every profile of the current project computed again: each collector as a whole, then through its
// connection points every branch and connection after it. The scope reads "wszystkie" meanwhile
// and is given back, the status word is "wykonane" at the end and the plan drawn again. Mode 1 is
// the file-loading road: connected profiles are found by their rows' kinds, and the wait notice is
// left to the caller. Nothing while the project has no profiles.
void RecalculateAllProfiles(data::Program& p, data::TRouteEdit& routeEdit, ui::ShellServices& shell, int mode);
void RecalculateAllProfiles(data::Program& p, ui::ShellServices& shell, int mode);

// The catalogue values of every route node of the project taken again (node type, pipe sizes,
// fitting catalogue, node dimensions), then every profile computed again.
void ReapplyCatalogueCards(data::Program& p, data::TRouteEdit& routeEdit, ui::ShellServices& shell);
void ReapplyCatalogueCards(data::Program& p, ui::ShellServices& shell);

// After a profile's slope limits or calculation direction changed: the profile's pending entry
// posted, its levels recomputed, its points placed again and every profile connected to it traced
// after it; the main set's profile and route refreshed. BusyFlag is clear at the end.
void RecalculateProfileAfterChange(data::Program& p, data::TRouteEdit& routeEdit, ui::ShellServices& shell);
void RecalculateProfileAfterChange(data::Program& p, ui::ShellServices& shell);

// After a setting of the project or of a profile changed: the catalogue values applied again when
// the project's default node data changed (the flag is cleared), else every profile computed again.
void RecalculateAfterSettingChange(data::Program& p, data::TRouteEdit& routeEdit, ui::ShellServices& shell);
void RecalculateAfterSettingChange(data::Program& p, ui::ShellServices& shell);

}  // namespace edit
