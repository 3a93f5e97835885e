#pragma once
// What a user edited, handed to the edit road as a value. A sheet commits a cell through one of
// these calls; the cursor events that the write sets off take the field, the sheet's page and the
// point kind from the commit under way, and report to the shell it was opened with. A write with
// no edit under way (code, a picker) counts as an edit of the field written, with no sheet's page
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
// The same for the current project row (the desktop's project list, the options window's title
// block): the project's field handlers post the row themselves.
void EditProjectCell(data::Program& p, ui::ShellServices& shell, const TFieldEdit& edit,
                  const std::function<void(tables::Cursor&)>& write);

}  // namespace edit
