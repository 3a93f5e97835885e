#pragma once
// One user edit, from the command that starts it to the notice that ends it. The place that
// dispatches the command (a grid's committed cell, an editor's confirmation, a key command) opens
// it; it holds the journal action, so everything the edit computes is one undo step and is told
// to the windows once, when the action ends (data::Program::Changed), the route edit's state
// (data::TRouteEdit), which lives as long as the edit and which the handlers hand on to every step
// that reads or writes it, and the shell the edit reports to, given by its opener. Its writes
// (WriteInCommit) hand it to the table's edit handlers, which take it as a parameter.
#include <functional>
#include <string>

#include "data/RouteEditState.h"
#include "platform/tables/Database.h"


namespace tables {
class Cursor;
class Field;
}  // namespace tables
namespace ui {
class ShellServices;
}  // namespace ui

namespace edit {

struct TFieldEdit {
  int Field = -1;     // N-number of the edited field (an editor's marker number included)
  int Page = -1;      // the page of the sheet whose grid holds the cell; -1: no sheet's guards
  int PointKind = 1;  // the route sheet's choice for a new row: 0 "---", 1 a node, 2 a terrain point
};

// Commits nest: an inner one (a cell's write inside a key command's commit) is opened on the outer
// one and joins its action, its shell and its route edit state.
class TCommit {
 public:
  // A commit of its own: it holds the route edit's state.
  TCommit(data::Program& p, ui::ShellServices& shell, const TFieldEdit& edit);
  // An inner commit: it works on `outer`'s route edit state.
  TCommit(TCommit& outer, const TFieldEdit& edit);
  TCommit(const TCommit&) = delete;
  TCommit& operator=(const TCommit&) = delete;

  data::Program& Program() const { return p_; }
  // Where the edit's messages, questions and wait notices go.
  ui::ShellServices& Services() const { return shell_; }
  const TFieldEdit& Edit() const { return edit_; }
  // The edited field's text before the write, known to the handlers the write calls.
  const std::string& OldValue() const { return old_; }
  void SetOldValue(std::string before) { old_ = std::move(before); }
  // The route edit's state; an inner commit shares the outer one's.
  data::TRouteEdit& Route() const { return route_; }

 private:
  data::Program& p_;
  ui::ShellServices& shell_;
  tables::Session::ActionScope action_;
  data::TRouteEdit own_;  // unused by an inner commit
  data::TRouteEdit& route_;
  TFieldEdit edit_;
  std::string old_;
};

// A write of the current row of `c` as part of `commit`: the row opened for edit (its guards run
// with the commit when it was browsing) and `write` assigns; each assigned field is handed with the
// commit to the table's handlers (route, segments, projects), which recompute what it touches. A
// guard's refusal throws tables::SilentAbort and undoes the assignment. Another cursor is written
// as it is.
void WriteInCommit(TCommit& commit, tables::Cursor& c, const std::function<void(tables::Cursor&)>& write);

// The shell an edit handler reports to: its commit's, else `installed`, the one the edit road was
// installed with (a write that came with no commit).
inline ui::ShellServices& ReportingShell(const TCommit* commit, ui::ShellServices& installed) {
  return commit ? commit->Services() : installed;
}

}  // namespace edit
