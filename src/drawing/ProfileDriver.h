#pragma once
// The profile driver: which profiles a sheet shows and in which order, each profile's place,
// range, scales, comparison level and direction, the content in its fixed order, and the frame.
// File mode is called by the generation command; preview mode by RegenerateProfileView after
// every change that can alter the profile picture.
#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "platform/ui/Reporter.h"

namespace cad {
class TDrawingOutput;
}
namespace profile {
class TProfileSheet;
}

namespace drawing {

// The profiles in the sheet's scope drawn into `out`: both windows of the sheet are bound to it
// while the run lasts.
void GenerateProfileDrawing(ui::Reporter& report, profile::TProfileSheet& sheet, cad::TDrawingOutput& out,
                            uint8_t mode, int group, bool updateCrossings);
// The profile at the auxiliary profile cursor at place `column`, into the output the sheet is
// bound to; objects 0 leaves out fittings, crossings, elements and geology.
void DrawProfile(ui::Reporter& report, profile::TProfileSheet& sheet, uint8_t mode, int objects, int group, int column,
                 bool updateCrossings);
void RegenerateProfileView(ui::Reporter& report, bool updateCrossings, bool fitX, bool fitY);
void ReleaseProfileViewSlot();

// Tests: called in place of profile::DrawProfileSheetFrame when set, to see where the driver puts
// the sheet frames.
using SheetFrameDrawer = void (*)(void* context, uint8_t mode, int group, int column, int count, std::string_view name);
void SetSheetFrameDrawer(SheetFrameDrawer drawer, void* context);

// Tests: the profile content the driver calls, in place of the profile's own; an empty member
// keeps the profile's own function. Installed for the lifetime of the object.
struct TProfileContent {
  std::function<void(uint8_t mode, int group, int column, double& frameTop)> Nodes;
  std::function<void(uint8_t mode, int group, int column)> PipeSegments, Trenches, Fittings;
  std::function<void(uint8_t mode, int group, int column, double startOffset)> Crossings;
};
class ScopedProfileContent {
 public:
  explicit ScopedProfileContent(TProfileContent content);
  ~ScopedProfileContent();
  ScopedProfileContent(const ScopedProfileContent&) = delete;
  ScopedProfileContent& operator=(const ScopedProfileContent&) = delete;
};

// ---- The driver's rules that need no sheet.

// A profile's horizontal scale (metres per sheet mm) from its RN3: at least 100 a scale
// denominator, above 0 a stretch factor of the project's scale, else the project's scale.
double ProfileHorzScale(double rn3, double baseHorzScale);
// The comparison-level line's y of the profile at place `column` (1..): 100 without a grid, else
// the grid row's, rows running downwards page after page (frameHeight = FrameValues 1).
double GridRefLineY(int columns, int rows, int column, double frameHeight);
// The chainage shown at a profile's start: its Mb when filled, else minus the end's chainage for
// a profile drawn from its end, else 0.
double ChainageOffsetFor(bool mbFilled, double mb, int direction, double endMb);
// The two ends of a part of an explicit profile list: "a-b" (an empty a "1", an empty b the
// project's profile count), or a single number for both.
std::array<std::string, 2> ExplicitListEnds(std::string_view part, int profileCount);
// The info text of an explicit list ("brak wskazania profili" when its first part is empty).
std::string ExplicitListInfo(const std::array<std::string, 20>& parts);
// The info text of the branch scope: n branches (or connections, for a branch) of profile `id`.
std::string BranchScopeInfo(int n, bool currentIsBranch, std::string_view id);

}  // namespace drawing
