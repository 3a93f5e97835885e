#pragma once
// From a finding of the project check to the data: its project and profile become the program's
// and the sheet that holds the fault stands on the node's row: a repeated name on the route sheet,
// a slope or a depth on the segments sheet, where the segment's levels are entered.
#include "statements/ProjectCheck.h"

namespace data {
class Program;
}

namespace shell {

// The window group of the sheet that shows a finding of that grid.
int SheetOfFinding(statements::CheckGrid grid);

// Moves the main cursors to the finding (the project and profile applied as the user's choice of
// them would be); false, with nothing of the row's sheet moved, when the project, the profile or
// the row no longer exists.
bool GoToCheckFinding(data::Program& p, statements::CheckGrid grid, const statements::TCheckLocation& at);

}  // namespace shell
