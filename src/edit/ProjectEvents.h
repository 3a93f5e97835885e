#pragma once
// Unit DataDBF: the events of the project cursor Projekty, and the two handlers every table of the
// main set shares: the guard that lets only the program's own routines add or remove project and
// drawing-configuration rows, and the mark that the data changed after every post.
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "edit/EnteredValues.h"

namespace data {
class Program;
class TDM;
}
namespace ui {
class ShellServices;
}  // namespace data

namespace tables {
class Cursor;
}  // namespace tables

namespace edit {

class TCommit;

// Installs the handlers on the main set's cursors (field handlers once the cursors are open).
void AttachProjectEvents(data::TDM& dm, data::Program& p, ui::ShellServices& shell);
// A commit's write of the current project row (see WriteInCommit): the write's guards and field
// changes go to the project handlers with the commit, not through the cursor's events.
// False, with nothing written, while the project events are not attached.
bool WriteProjectRow(TCommit& commit, const std::function<void(tables::Cursor&)>& write);


// A trench's wall as the project row keeps it: the angle K3 in degrees (90 = vertical walls) and
// its tangent K4; an empty value is nullopt.
struct TrenchWall {
  std::optional<double> Angle, Slope;
};
// After an entered angle: one outside (0, 90] becomes 90 (empty reads as 0); the slope is its
// tangent, and empty for vertical walls.
TrenchWall ProjectWallFromAngle(std::optional<double> angle);
// After an entered slope: a negative one is emptied; the angle is its arc tangent, 90 when the
// slope is empty or 0.
TrenchWall ProjectWallFromSlope(std::optional<double> slope);

// The terrain shift command a project's Rodz may hold: "RTp-0.5" lowers every entered design
// terrain level by 0.5 m. The command is read where it stands in the text. An amount that is no
// plain number ("abc", "1e3", "1.2.3", nothing) or lies beyond any level is refused: the levels of
// every profile would move by another amount than the one typed.
struct TerrainShiftCommand {
  bool Design = false;  // RTp; else the existing terrain RTi
  bool Raise = false;
  std::string Amount;   // the ten characters after the sign
  double Delta = 0;     // signed change in metres; 0 when refused
  std::optional<ValueRefusal> Refusal;
};
std::optional<TerrainShiftCommand> ParseTerrainShiftCommand(std::string_view rodz);

}  // namespace edit
