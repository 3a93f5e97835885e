#pragma once
#include <string>

namespace data {

// What a command changed that windows show besides their tables, gathered over one action (one
// journal commit) and told once when it ends; told at once when no action is open.
struct TChanges {
  bool Captions = false;       // project, profile and file names in window captions and labels
  bool FileState = false;      // the file's name and what the work modes allow with it
  bool NodePanels = false;     // the route and segment sheets' edit panels follow the edited node
  bool ObjectPanel = false;    // the objects sheet's edit panel follows its row
  bool RouteReport = false;    // the route-change report was emptied or filled
  bool ShowRouteReport = false;  // the route-change report has entries the user must see
  // Why the action's changes could not be saved (its journal commit failed); empty when they were.
  std::string NotSaved;

  TChanges& operator|=(const TChanges& o) {
    Captions |= o.Captions;
    FileState |= o.FileState;
    NodePanels |= o.NodePanels;
    ObjectPanel |= o.ObjectPanel;
    RouteReport |= o.RouteReport;
    ShowRouteReport |= o.ShowRouteReport;
    if (NotSaved.empty()) NotSaved = o.NotSaved;
    return *this;
  }
  bool Any() const {
    return Captions || FileState || NodePanels || ObjectPanel || RouteReport || ShowRouteReport || !NotSaved.empty();
  }
};

// A window that follows what the program's commands did to the project, listening while it lives.
// Each notice has an empty default: a window answers those that concern it, and a command tells
// whoever listens without asking which windows exist.
class TProgramListener {
 public:
  virtual ~TProgramListener() = default;
  // The current project's options were shown in the controls (a project read, made or chosen).
  virtual void ProjectOptionsShown() {}
  // A file's opening or appending is over, whatever came of it.
  virtual void FileOpenEnded() {}
  // An action ended (or a change was made outside one) that changed what `changes` names.
  virtual void ProgramChanged(const TChanges& /*changes*/) {}
  // The current profile was applied: another one chosen, or the same one shown again.
  virtual void CurrentProfileApplied() {}
};

}  // namespace data
