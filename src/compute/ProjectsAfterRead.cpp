/*
 * Walks the project rows in order, setting or clearing the dictionary switch from the number of
 * matching texts, and on request runs the network analysis for the same project. The loop relies
 * on the cursor standing on one row until the final Next; a program that is closing stops it
 * between projects.
 */
#include "compute/ProjectsAfterRead.h"

#include "compute/NetworkStructure.h"
#include "data/AuxCursorSet.h"
#include "data/ControlNames.h"
#include "data/MainCursorSet.h"
#include "data/Program.h"
#include "data/RouteEditState.h"
#include "platform/ui/WindowHooks.h"
#include "data/RowFields.h"
#include "platform/tables/Cursor.h"
#include "platform/tables/Database.h"

namespace compute {

namespace field = data::field;
using tables::Cursor;

namespace {

}  // namespace

void UpdateProjectsAfterRead(data::Program& p, ui::Reporter& report, bool analyse, int skip) {
  data::BusyRun busy(p);
  tables::Session::ActionScope action(p.Session);
  Cursor& projects = p.DM->Projekty;
  Cursor& texts = p.DM->CfgTxt;
  p.DM->CfgDwgAll.Refresh();
  projects.Refresh();
  projects.First();
  // A skip of 2 starts at the third row.
  if (skip > 0) projects.MoveBy(skip);
  p.Controls.Repaint(ctl::FormMain.Window);
  while (!p.Closing && !projects.IsEmpty() && !projects.Eof()) {
    p.Changed({.Captions = true});
    if (texts.FilterText() != "(N1 = 0)") texts.SetFilter("(N1 = 0)");
    if (!texts.Filtered()) texts.SetFiltered(true);
    const bool hasDictionary = texts.RecordCount() > 0;
    projects.Edit();
    tables::Field& version = projects.Fields(field::Wersja);
    // With texts only bit 0 is raised, so 6 becomes 7; without them the whole value becomes 0, not
    // just the bit.
    version.SetInteger(hasDictionary ? (version.AsInteger() | 1) : 0);
    projects.Post();
    p.DP->ProjektyPom.Refresh();
    if (analyse) {
      p.DP->LocateProject(projects.Fields(field::Projekt).AsInteger());
      // A file read is no edit: the analysis has a state of its own.
      data::TRouteEdit analysis;
      AnalyseNetworkStructure(p, analysis, report, true);
    }
    projects.Next();
  }
  p.DM->Profile.Refresh();
  projects.First();
}

}  // namespace compute
