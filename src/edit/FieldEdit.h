#pragma once
// What a user edited, handed to the edit road as a value. A sheet commits a cell through one of
// these calls; the cursor events that the write sets off take the field, the sheet's page and the
// point kind from the edit under way. A write with no edit under way (code, a picker) counts as an
// edit of the field written, with no sheet's page guards.
#include <functional>

namespace data {
class Program;
}
namespace tables {
class Cursor;
}

namespace edit {

struct TFieldEdit {
  int Field = -1;     // N-number of the edited field (an editor's marker number included)
  int Page = -1;      // the page of the sheet whose grid holds the cell; -1: no sheet's guards
  int PointKind = 1;  // the route sheet's choice for a new row: 0 "---", 1 a node, 2 a terrain point
};

// The edit under way for as long as the scope lives (scopes nest; the inner one counts).
class TFieldEditScope {
 public:
  TFieldEditScope(data::Program& p, const TFieldEdit& edit);
  ~TFieldEditScope();
  TFieldEditScope(const TFieldEditScope&) = delete;
  TFieldEditScope& operator=(const TFieldEditScope&) = delete;

 private:
  data::Program& p_;
  const TFieldEdit* previous_;
  TFieldEdit edit_;
};

// The edit under way; null when none is.
const TFieldEdit* EditUnderWay(data::Program& p);

// A committed cell of the current row of the route cursor (EditRouteCell) or of the segment cursor
// (EditSegmentCell): the row opened for edit, its guards run with `edit` when it was browsing,
// `write` assigns the value; the field's change recomputes what the edit touches. A guard's refusal
// throws tables::SilentAbort. The row is left in edit state for the caller to post.
void EditRouteCell(data::Program& p, const TFieldEdit& edit, const std::function<void(tables::Cursor&)>& write);
void EditSegmentCell(data::Program& p, const TFieldEdit& edit, const std::function<void(tables::Cursor&)>& write);
// The same for the current project row (the desktop's project list, the options window's title
// block): the project's field handlers post the row themselves.
void EditProjectCell(data::Program& p, const TFieldEdit& edit, const std::function<void(tables::Cursor&)>& write);

}  // namespace edit
