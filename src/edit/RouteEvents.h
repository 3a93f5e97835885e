#pragma once
// Unit DataDBF: the events of the route cursor Trasa: the guards that refuse an edit, insert or
// delete, the snapshot of the edited point, the hand-over of a changed field to the route engine,
// the work after a node was deleted, the calculated fields and the column advance.
#include <functional>
#include <cstdint>
#include <string>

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

void AttachRouteEvents(data::TDM& dm, data::Program& p, ui::ShellServices& shell);
// A commit's write of the current route row (see WriteInCommit): the write's guards and field
// changes go to the route handlers with the commit, not through the cursor's events.
// False, with nothing written, while the route events are not attached.
bool WriteRouteRow(TCommit& commit, const std::function<void(tables::Cursor&)>& write);


// The field that takes the focus after an entry into field n of the route grid (-1: none). The
// map depends on the route sheet's "Przestrzeń" and the main window's "Wsp. geodezyjne".
int NextRouteColumn(int n, bool planXY, bool geodeticXY);
// Moves the focus there, unless the demonstration runs, the grid's last key was Down or the
// column advance (CONFIG K3) is off.
void AdvanceRouteColumn(data::Program& p, int n);

// The hint after a node delete that left terrain points or objects off their place.
std::string RelocationHint(int32_t terrainPoints, int32_t objects);

}  // namespace edit
