#pragma once
// The plan driver: which projects and profiles the plan shows, each profile's display-list entry,
// and the plan content of a profile in its fixed order (per node its symbol and labels, then the
// labels of the segment ending there; then the terrain points; then the objects). File mode is
// called by the generation command per project; preview mode by RegeneratePlanView after every
// change that can alter the plan.
#include <cstdint>
#include <functional>
#include <span>
#include <string_view>

#include "drawing/ProfileDriver.h"
#include "platform/ui/Reporter.h"

namespace cad {
class TDrawingOutput;
}
namespace data {
class Program;
struct TShownWindows;
}  // namespace data
namespace plan {
struct TPlanSegmentArgs;
}
namespace profile {
class TProfileSheet;
}

namespace drawing {

// Rebuilds the plan preview of the current project into group `project` (project > 0), or of
// every project (0), drawn into `out`. While no window shows the plan it is only marked
// RegenPending, `force` or not; it is drawn when the window is shown. `force` keeps the view's
// place when the drawing grows.
TViewResult RegeneratePlanView(ui::Reporter& report, profile::TProfileSheet& sheet, cad::TDrawingOutput& out,
                               const data::TShownWindows& shown, int project, bool force);
// The same after an edit of stored rows: only the entries of the profiles whose rows changed
// since the plan was drawn are drawn again, when nothing else changed (project 0: in every
// project; a project whose plan changed beyond its entries is drawn whole).
TViewResult RegeneratePlanViewOfChanges(ui::Reporter& report, profile::TProfileSheet& sheet, cad::TDrawingOutput& out,
                                        const data::TShownWindows& shown, int project, bool force);
// The profiles in scope of the project at the auxiliary project cursor; in preview `project` is
// the display-list group. Drawn into `out`: both windows of the sheet are bound to it while the
// run lasts.
void GeneratePlanDrawing(ui::Reporter& report, profile::TProfileSheet& sheet, cad::TDrawingOutput& out,
                         const data::TShownWindows& shown, uint8_t mode, int project);
// Registers the entry of the profile at the auxiliary profile cursor and draws it.
void DrawPlanProfileEntry(profile::TProfileSheet& sheet, uint8_t mode, int group, int entry);
// The plan content of the profile at the auxiliary cursors.
void DrawPlanProfile(profile::TProfileSheet& sheet, uint8_t mode, int group, int entry);
// The plan window closed.
void ReleasePlanViewSlot(profile::TProfileSheet& sheet);
// A file opened or made: both sheets wait for a regeneration and compute their zoom anew; with
// `clearPlanExtent` the plan also forgets its horizontal extent, so that its next drawing keeps
// no place of the former file's.
void MarkViewsForRegeneration(profile::TProfileSheet& sheet, bool clearPlanExtent);

// ---- The driver's rules that need no sheet.

// The plan's display-list groups: group 0 is the background map, and the projects of the file take
// groups 1, 2, ... in the order of their numbers, whatever the numbers are (any a file can hold,
// with gaps). PlanGroupCount is the highest group, the number of projects; PlanGroupOf the group
// of one project, 0 when it is not among them.
int PlanGroupCount(std::span<const int32_t> projectNumbers);
int PlanGroupOf(std::span<const int32_t> projectNumbers, int32_t project);
// The size of the node before a segment as the segment labels take it: a well-like node's outer
// size (_Dw) when it differs from its inner size and the route turns by more than 45 degrees there
// (not at the start of a collector, whose first node has no inflow), else its inner size (_Dn).
double PreviousNodeSize(std::string_view previousType, double previousDw, double previousDn, double bendAngle,
                        int nodeNumber, bool profileHangsAtPoint);
// The project's colour on the plan: its Nr when above 0, else the colour of layer 8 ("Odcinki").
int ProjectColour(int32_t nr, int32_t layer8Colour);

// Tests: the plan content the driver calls, in place of the plan's own; an empty member keeps the
// plan's own function. Installed with the program for the lifetime of the object.
struct TPlanContent {
  std::function<void(uint8_t, int, int, int, double, double)> Node;
  std::function<void(uint8_t, int, int, plan::TPlanSegmentArgs&)> Segment;
  std::function<void(uint8_t, int, int)> TerrainPoint;
  std::function<void(uint8_t, int, int, double, double)> Object;
};
class ScopedPlanContent {
 public:
  ScopedPlanContent(data::Program& p, TPlanContent content);
  ~ScopedPlanContent();
  ScopedPlanContent(const ScopedPlanContent&) = delete;
  ScopedPlanContent& operator=(const ScopedPlanContent&) = delete;

 private:
  data::Program& p_;
  TPlanContent previous_;
};

}  // namespace drawing
