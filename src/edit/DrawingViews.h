#pragma once
// The drawing windows after a command: what the windows show is read from the control registry
// here and handed, with the sheet and the output the program draws with, to the drawing drivers;
// a window whose drawing is new is asked to repaint, and the captions are told.
#include "drawing/ProfileDriver.h"
#include "platform/ui/Reporter.h"

namespace data {
class Program;
}

namespace edit {

// The profile view drawn again. Nothing without drawing windows; while the main window defers
// recalculations the view only waits for a regeneration.
void RegenerateProfileView(data::Program& p, ui::Reporter& report, drawing::TProfileRegen what = {});
// The plan of project `project` (0: of every project) drawn again, whole or (OfChanges) only the
// entries whose rows changed; nothing without drawing windows.
void RegeneratePlanView(data::Program& p, ui::Reporter& report, int project, bool force);
void RegeneratePlanViewOfChanges(data::Program& p, ui::Reporter& report, int project, bool force);
// The plan window shown: a plan left stale while hidden is drawn now, whole.
void ShowPlanView(data::Program& p, ui::Reporter& report);
// The plan window closed: its button goes up and its view waits for nothing.
void ReleasePlanViewSlot(data::Program& p);

}  // namespace edit
