#pragma once
// What the windows show and what the switches the drawings follow say, read from the control
// registry as values where a command enters the drawing: the drawing drivers are handed these and
// read no window themselves.
#include "platform/ui/Controls.h"

namespace data {

struct TShownWindows {
  // The profile window: shown with its drawing panel, the active window, its range "Profil",
  // "Odgał.", "Projekt" (RGTrasa, -1 none chosen).
  bool ProfileWindow = false;
  bool ProfileWindowActive = false;
  int ProfileScope = -1;
  // The plan window: shown, the active window, its range (RGTrasa, -1 none chosen).
  bool PlanWindow = false;
  bool PlanWindowActive = false;
  int PlanScope = -1;
  // Windows whose contents follow the crossings and the description list.
  bool ObjectsSheet = false;       // OBIEKTY shown
  bool DescriptionsWindow = false; // the vertical descriptions' window open
  // The generator panel: the explicit profile list "Dokładnie:", the plan file's scale (RGSkala,
  // -1 none chosen), "dołącz uzbrojenie terenu" and "Trasa sieci w 3D".
  bool ExplicitList = false;
  int PlanFileScale = -1;
  bool PlanUtilities = false;
  bool Route3D = false;
};

TShownWindows ReadShownWindows(ui::Controls& ui);

}  // namespace data
