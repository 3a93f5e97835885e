#pragma once
// One user edit, from the command that starts it to the notice that ends it. The place that
// dispatches the command (a grid's committed cell, an editor's confirmation, a key command) opens
// it; it holds the journal action, so everything the edit computes is one undo step and is told
// to the windows once, when the action ends (data::Program::Changed), the route edit's state,
// which lives as long as the edit (data::RouteEdit), and the shell the edit reports to, given by
// its opener. The cursor events the edit sets off find it through the program, as the cursor, not
// the commit's owner, calls them.
#include <optional>
#include <string>

#include "data/RouteEditState.h"
#include "platform/tables/Database.h"


namespace ui {
class ShellServices;
}

namespace edit {

struct TFieldEdit {
  int Field = -1;     // N-number of the edited field (an editor's marker number included)
  int Page = -1;      // the page of the sheet whose grid holds the cell; -1: no sheet's guards
  int PointKind = 1;  // the route sheet's choice for a new row: 0 "---", 1 a node, 2 a terrain point
};

// Commits nest: an inner one (a key command inside a cell's commit) is the edit under way while it
// lives and joins its action.
class TCommit {
 public:
  TCommit(data::Program& p, ui::ShellServices& shell, const TFieldEdit& edit);
  ~TCommit();
  TCommit(const TCommit&) = delete;
  TCommit& operator=(const TCommit&) = delete;

  data::Program& Program() const { return p_; }
  // Where the edit's messages, questions and wait notices go.
  ui::ShellServices& Services() const { return shell_; }
  const TFieldEdit& Edit() const { return edit_; }
  // The edited field's text before the write, known to the events the write sets off.
  const std::string& OldValue() const { return old_; }
  void SetOldValue(std::string before) { old_ = std::move(before); }
  // The route edit's state; an inner commit shares the outer one's.
  data::TRouteEdit& Route() const { return route_.State(); }

 private:
  data::Program& p_;
  ui::ShellServices& shell_;
  tables::Session::ActionScope action_;
  data::TRouteEditScope route_;
  TFieldEdit edit_;
  const TCommit* previous_;
  std::string old_;
};

// The commit under way, and its edit; null when none is.
const TCommit* CommitUnderWay(data::Program& p);
const TFieldEdit* EditUnderWay(data::Program& p);
// The shell an edit event reports to: the commit's under way, else `started`, the one the edit
// road was installed with.
ui::ShellServices& ReportingShell(data::Program& p, ui::ShellServices& started);

}  // namespace edit
