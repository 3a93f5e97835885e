#pragma once
// What a user edited, handed to the edit road as a value. A sheet commits a cell through one of
// these calls; the commit goes with the write to the table's edit handlers, which take the field,
// the sheet's page and the point kind from it and report to the shell it was opened with. A write
// with no commit (code, a picker) counts as an edit of the field written, with no sheet's page
// guards.
#include <functional>

#include "edit/Commit.h"

namespace data {
class Program;
}
namespace tables {
class Cursor;
}

namespace edit {

// A committed cell of the current row of the route cursor (EditRouteCell) or of the segment cursor
// (EditSegmentCell), as one commit: the row opened for edit, its guards run with `edit` when it was
// browsing, `write` assigns the value; the field's change recomputes what the edit touches. A
// guard's refusal throws tables::SilentAbort. The row is left in edit state for the caller to post.
void EditRouteCell(data::Program& p, ui::ShellServices& shell, const TFieldEdit& edit,
                  const std::function<void(tables::Cursor&)>& write);
void EditSegmentCell(data::Program& p, ui::ShellServices& shell, const TFieldEdit& edit,
                  const std::function<void(tables::Cursor&)>& write);
// The same as part of the command's commit `outer` (a key command's): an inner commit on it, which
// works on its route edit state.
void EditRouteCell(TCommit& outer, const TFieldEdit& edit, const std::function<void(tables::Cursor&)>& write);
// The same for the current project row (the desktop's project list, the options window's title
// block): the project's field handlers post the row themselves.
void EditProjectCell(data::Program& p, ui::ShellServices& shell, const TFieldEdit& edit,
                  const std::function<void(tables::Cursor&)>& write);

}  // namespace edit
