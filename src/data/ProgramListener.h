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
  bool Modified = false;       // the data were changed or saved: the shown file state, the check report
  bool LayerColours = false;   // the drawing configuration's layer colours
  bool DictionarySwitches = false;  // the project's dictionary switches
  // Why the action's changes could not be saved (its journal commit failed); empty when they were.
  std::string NotSaved;

  TChanges& operator|=(const TChanges& o) {
    Captions |= o.Captions;
    FileState |= o.FileState;
    NodePanels |= o.NodePanels;
    ObjectPanel |= o.ObjectPanel;
    RouteReport |= o.RouteReport;
    ShowRouteReport |= o.ShowRouteReport;
    Modified |= o.Modified;
    LayerColours |= o.LayerColours;
    DictionarySwitches |= o.DictionarySwitches;
    if (NotSaved.empty()) NotSaved = o.NotSaved;
    return *this;
  }
  bool Any() const {
    return Captions || FileState || NodePanels || ObjectPanel || RouteReport || ShowRouteReport || Modified ||
           LayerColours || DictionarySwitches || !NotSaved.empty();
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
  // The current project was applied: the windows showing its configuration fill themselves again.
  virtual void CurrentProjectApplied() {}
  // The project summary was shown again (counts and options, the program busy): a window showing
  // the project's options on its pages shows them again before the command reads them.
  virtual void ProjectSummaryShown() {}
  // The work tables were emptied or replaced by a file's: the sheets go back to their first pages.
  virtual void WorkTablesReplaced() {}
  // The plan's background maps, which live with its sheet whether its window exists or not:
  // dropped before a file's are read or a new file starts, emptied for a new file, read from the
  // open file (before the plan is drawn), and the chosen map shown again once an open is over.
  virtual void PlanMapsDropped() {}
  virtual void PlanMapsEmptied() {}
  virtual void PlanMapsRead() {}
  virtual void ChosenPlanMapReopened() {}
};

}  // namespace data
