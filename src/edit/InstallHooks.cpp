/*
 * Connects a program to its edit handlers and fills the hooks through which other code calls the
 * crossing tables and asks for the plan scale. Install does both, the events first. The events
 * belong to the cursor set and attach once, while the hooks are plain assignments that a repeated
 * call simply writes again.
 */
#include "edit/InstallHooks.h"

#include "compute/BranchConnections.h"
#include "compute/CrossingDetection.h"
#include "compute/CrossingObjects.h"
#include "compute/ElementObjects.h"
#include "compute/InsertedRoutePoints.h"
#include "compute/ItemMover.h"
#include "compute/ObjectAnchoring.h"
#include "compute/PipeSizes.h"
#include "compute/ProfileIndex.h"
#include "compute/ProfileTracing.h"
#include "compute/RouteChangeReport.h"
#include "compute/RouteGeometry.h"
#include "compute/RouteLengthChange.h"
#include "compute/SegmentValues.h"
#include "compute/TerrainLevels.h"
#include "compute/TrenchRow.h"
#include "data/DrawingConfig.h"
#include "data/MainCursorSet.h"
#include "data/Program.h"
#include "data/ProgramHooks.h"
#include "drawing/GenerateDrawing.h"
#include "drawing/PlanDriver.h"
#include "drawing/ProfileDriver.h"
#include "edit/ConfigEvents.h"
#include "edit/EditDispatcher.h"
#include "edit/ObjectEvents.h"
#include "edit/ProfileEvents.h"
#include "edit/ProfileRecalculation.h"
#include "edit/ProjectEvents.h"
#include "edit/RouteEvents.h"
#include "edit/SegmentEvents.h"
#include "platform/tables/Cursor.h"
#include "profile/ProfileSheet.h"

namespace edit {

using namespace compute;

void Install(data::Program& program) {
  AttachTableEvents(program);
  InstallHooks(program.Hooks);
}

void AttachTableEvents(data::Program& p) {
  data::TDM& dm = *p.DM;
  // The flag lives in the cursor set, not in the program, so a set that already has its events is
  // left alone.
  if (dm.EventsAttached) return;
  dm.EventsAttached = true;
  AttachProjectEvents(dm, p);
  AttachRouteEvents(dm, p);
  AttachSegmentEvents(dm, p);
  AttachObjectEvents(dm, p);
  AttachProfileEvents(dm, p);
  // Last of the groups, because the loop after it calls AfterOpen, which stays unset until a group
  // has assigned it.
  AttachConfigEvents(dm, p);
  // The field handlers come with a cursor's opening: one open already gets them now.
  for (tables::Cursor* c : {&dm.Projekty, &dm.Profile, &dm.Trasa, &dm.Wykopy, &dm.Obiekty, &dm.Odwierty, &dm.Warstwy,
                            &dm.CfgTxt, &dm.CfgDwg1, &dm.CfgDwg2})
    if (c->Active() && c->AfterOpen) c->AfterOpen(*c);
}

void InstallHooks(data::ProgramHooks& h) {
  // The scale hook further down asks for the sheet at each call, so it follows a sheet opened
  // later and gives 1.0 while there is none.
  h.OpenCrossingTables = OpenCrossingTables;
  h.CloseCrossingTables = CloseCrossingTables;
  // The drawings.
  h.PlanScale = [] { return profile::HasSheet() ? profile::Sheet().PlanView.PlanScale : 1.0; };
}

}  // namespace edit
