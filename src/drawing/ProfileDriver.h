#pragma once
// The profile driver: which profiles a sheet shows and in which order, each profile's place,
// range, scales, comparison level and direction, the content in its fixed order, and the frame.
// File mode is called by the generation command; preview mode by RegenerateProfileView after
// every change that can alter the profile picture. The caller hands in the sheet, the output and
// what the windows show; the drivers read no window.
#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "platform/ui/Reporter.h"

namespace cad {
class TDrawingOutput;
}
namespace data {
class Program;
struct TShownWindows;
}  // namespace data
namespace profile {
class TProfileSheet;
}

namespace drawing {

// The profiles in the sheet's scope drawn into `out`: both windows of the sheet are bound to it
// while the run lasts.
void GenerateProfileDrawing(ui::Reporter& report, profile::TProfileSheet& sheet, cad::TDrawingOutput& out,
                            const data::TShownWindows& shown, uint8_t mode, int group, bool updateCrossings);
// The profile at the auxiliary profile cursor at place `column`, into the output the sheet is
// bound to; objects 0 leaves out fittings, crossings, elements and geology.
void DrawProfile(ui::Reporter& report, profile::TProfileSheet& sheet, uint8_t mode, int objects, int group, int column,
                 bool updateCrossings);

// What a regeneration of the profile view does besides drawing: the crossings found again, the
// view fitted to the new drawing across and down.
struct TProfileRegen {
  bool UpdateCrossings = false;
  bool FitX = false;
  bool FitY = false;
};
// What a regeneration of a view did: Drawn when the view's drawing is new (its window repaints).
struct TViewResult {
  bool Drawn = false;
};
// The profile view of the current profile (or of the scope its window shows) drawn again into
// `out`, when its window shows it; while it does not, the crossings and the description list that
// other windows show are brought up to date. The view waits for a regeneration until one draws it.
TViewResult RegenerateProfileView(ui::Reporter& report, profile::TProfileSheet& sheet, cad::TDrawingOutput& out,
                                  const data::TShownWindows& shown, TProfileRegen what);
// The profile window closed: its view no longer waits for a regeneration.
void ReleaseProfileViewSlot(profile::TProfileSheet& sheet);

// Tests: the profile content and the sheet frames the driver calls, in place of the profile's own;
// an empty member keeps the profile's own function. Installed with the program for the lifetime of
// the object.
struct TProfileContent {
  std::function<void(uint8_t mode, int group, int column, double& frameTop)> Nodes;
  std::function<void(uint8_t mode, int group, int column)> PipeSegments, Trenches, Fittings;
  std::function<void(uint8_t mode, int group, int column, double startOffset)> Crossings;
  std::function<void(uint8_t mode, int group, int column, int count, std::string_view name)> SheetFrame;
};
class ScopedProfileContent {
 public:
  ScopedProfileContent(data::Program& p, TProfileContent content);
  ~ScopedProfileContent();
  ScopedProfileContent(const ScopedProfileContent&) = delete;
  ScopedProfileContent& operator=(const ScopedProfileContent&) = delete;

 private:
  data::Program& p_;
  TProfileContent previous_;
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
