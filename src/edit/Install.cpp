/*
 * Hooks the table events of one program to its main cursor set, so that edits reach their
 * handlers. Install only passes on to AttachTableEvents, which runs once per set.
 */
#include "edit/Install.h"

#include "data/MainCursorSet.h"
#include "data/Program.h"
#include "edit/ConfigEvents.h"
#include "edit/EditDispatcher.h"
#include "edit/ObjectEvents.h"
#include "edit/ProfileEvents.h"
#include "edit/ProfileRecalculation.h"
#include "edit/ProjectEvents.h"
#include "edit/RouteEvents.h"
#include "edit/SegmentEvents.h"
#include "platform/tables/Cursor.h"

namespace edit {

void Install(data::Program& program, ui::ShellServices& shell) {
  AttachTableEvents(program, shell);
}

void AttachTableEvents(data::Program& p, ui::ShellServices& shell) {
  data::TDM& dm = *p.DM;
  if (dm.EventsAttached) return;
  // Set before the groups attach, so a second call returns above and no listener is added twice.
  dm.EventsAttached = true;
  AttachProjectEvents(dm, p, shell);
  AttachRouteEvents(dm, p, shell);
  AttachSegmentEvents(dm, p, shell);
  AttachObjectEvents(dm, p, shell);
  AttachProfileEvents(dm, p, shell);
  // Must come before the loop below, which runs the AfterOpen handlers that these calls assign.
  AttachConfigEvents(dm, p, shell);
  // The field handlers come with a cursor's opening: one open already gets them now.
  for (tables::Cursor* c : {&dm.Projekty, &dm.Profile, &dm.Trasa, &dm.Wykopy, &dm.Obiekty, &dm.Odwierty, &dm.Warstwy,
                            &dm.CfgTxt, &dm.CfgDwg1, &dm.CfgDwg2})
    if (c->Active() && c->AfterOpen) c->AfterOpen(*c);
}

}  // namespace edit
