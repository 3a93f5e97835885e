#pragma once
// The current profile of a project: remembered in its project row, selected again when the
// project comes back, and made the whole program's (the auxiliary set, the summaries, the
// captions, the route sheet's point kind and the profile view follow it).
namespace data {
class Program;
}
namespace ui {
class ShellServices;
}

namespace edit {

// Selects the profile that the current project remembers (its Trasa holds the profile's Wersja).
void RestoreCurrentProfile(data::Program& p);
// The main set's current profile remembered in its project, for RestoreCurrentProfile.
void RememberCurrentProfile(data::Program& p);
// The main set's current profile made the whole program's; the profile view is drawn again.
void ApplyCurrentProfile(data::Program& p, ui::ShellServices& shell);
// The main set's current project made the whole program's: its drawing configuration, its
// remembered profile, the summaries and the plan view follow it (`drawPlan` false: the caller
// draws the plan itself once it has placed the cursors).
void ApplyCurrentProject(data::Program& p, ui::ShellServices& shell, bool drawPlan = true);

}  // namespace edit
