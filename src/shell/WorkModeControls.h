#pragma once
// The main window's work-mode switches: those of the project row, those of option words 11 and 14,
// the network kind with its defaults, and the "Konfiguracja" switch that unlocks the kind, the
// flow, the level reference and the slope direction. Each handler does nothing while the program
// is busy (filling the controls must not store them).
#include <array>

#include "data/Program.h"
#include "platform/ui/Controls.h"

namespace shell {

// The switches stored in the project row.
enum class TProjectSwitch { Flow, LevelReference, Precision, RouteModel, CrossSection };
void ProjectSwitchChanged(data::Program& p, TProjectSwitch which);

// The switches stored in option word 11.
enum class TWorkOption {
  Depths,              // CmBoxZg
  DesignTerrain,       // CmBoxTeren
  ProfileSlope,        // CmBoxSp
  AsBuilt,             // CB1103
  SlopeRounded,        // CB1120Sp
  SegmentDescription,  // RG1104
  CrossingProfileMark, // CB1106
  CrossingSegmentName, // CB1107
};
void WorkOptionChanged(data::Program& p, TWorkOption which);

// RG1401, the direction of the slopes' computation (option word 14): only while "Konfiguracja"
// is checked.
void SlopeDirectionClicked(data::Program& p);

// CmBoxConfig: after the user agrees, the project takes the chosen kind's defaults (its row and
// its 29 drawing-configuration rows) and is recomputed; declined, the box shows the stored kind.
void NetworkKindChanged(data::Program& p);

// "Konfiguracja" checked or not: the four switches it guards follow.
void KonfiguracjaClicked(data::Program& p);
// The switches "Konfiguracja" guards (network kind, level reference, flow, slope direction) and
// their hint, which says why they may be locked.
const std::array<ui::ControlId, 4>& GuardedSwitches();
inline constexpr const char* kGuardedSwitchHint = "Przełącznik aktywny po włączeniu opcji \"Konfiguracja\"";

// The hint naming what the crossing descriptions hold, while the profile window's panel shows.
void ShowCrossingDescriptionHint(data::Program& p);

// Leaving one of the project's description edits ("Zawartość projektu:", "Opis projektu:"): the
// project row being edited is posted and the summary refreshed.
void ProjectDescriptionExit(data::Program& p);

// "Wsp. geodezyjne": the windows that show X and Y follow the switch themselves; the profile view
// and the plans of all projects are drawn again.
void GeoAxesClicked(data::Program& p);

// After a file is opened, created or saved: the four guarded switches are enabled when the file
// has a project and "Konfiguracja" is checked, the level precision when it has a project.
void UpdateWorkModeEnabling(data::Program& p);
// The same with `on` in place of the project test, the description edits with their labels too,
// and then the main commands.
void EnableWorkModeControls(data::Program& p, bool on);

}  // namespace shell
