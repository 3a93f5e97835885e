#pragma once
// What the writers read of the sheet a primitive is drawn for: which sheet it is, its scales and
// the detail level. The sheet window's core holds these; the writers see only this value.
namespace cad {

inline constexpr int kPlanViewMode = 9;
inline constexpr int kProfileViewMode = 10;

struct TSheetScales {
  int ViewMode = kProfileViewMode;  // 9 plan, 10 profile
  // Metres per sheet millimetre: horizontal of the profile being drawn, vertical, the project's base.
  double HorzScale = 1, VertScale = 0.1, BaseHorzScale = 1;
  // The detail level shown in the window (CmBoxRysunek): 0 "Schematowy" .. 3 "Rzeczywisty".
  int DetailLevel = 2;
};

}  // namespace cad
