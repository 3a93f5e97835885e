#pragma once
// One user edit, from the command that starts it to the notice that ends it. The place that
// dispatches the command (a grid's committed cell, an editor's confirmation, a key command) opens
// it; it holds the journal action, so everything the edit computes is one undo step and is told
// to the windows once, when the action ends (data::Program::Changed). The cursor events the edit
// sets off find it through the program, as the cursor, not the commit's owner, calls them.
#include <optional>
#include <string>

#include "platform/tables/Database.h"

namespace data {
class Program;
struct TChanges;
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
  TCommit(data::Program& p, const TFieldEdit& edit);
  ~TCommit();
  TCommit(const TCommit&) = delete;
  TCommit& operator=(const TCommit&) = delete;

  data::Program& Program() const { return p_; }
  const TFieldEdit& Edit() const { return edit_; }
  // The edited field's text before the write (known to the events the write sets off) and after
  // it (once the write is done).
  const std::string& OldValue() const { return old_; }
  const std::string& NewValue() const { return new_; }
  void SetOldValue(std::string before) { old_ = std::move(before); }
  void SetNewValue(std::string after) { new_ = std::move(after); }
  // What the edit changed for the windows, told when the action ends.
  void Changed(const data::TChanges& changes);

 private:
  data::Program& p_;
  tables::Session::ActionScope action_;
  TFieldEdit edit_;
  const TCommit* previous_;
  std::string old_, new_;
};

// The commit under way, and its edit; null when none is.
const TCommit* CommitUnderWay(data::Program& p);
const TFieldEdit* EditUnderWay(data::Program& p);

}  // namespace edit
