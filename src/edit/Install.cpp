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

void Install(data::Program& program) {
  AttachTableEvents(program);
}

void AttachTableEvents(data::Program& p) {
  data::TDM& dm = *p.DM;
  if (dm.EventsAttached) return;
  dm.EventsAttached = true;
  AttachProjectEvents(dm, p);
  AttachRouteEvents(dm, p);
  AttachSegmentEvents(dm, p);
  AttachObjectEvents(dm, p);
  AttachProfileEvents(dm, p);
  AttachConfigEvents(dm, p);
  // The field handlers come with a cursor's opening: one open already gets them now.
  for (tables::Cursor* c : {&dm.Projekty, &dm.Profile, &dm.Trasa, &dm.Wykopy, &dm.Obiekty, &dm.Odwierty, &dm.Warstwy,
                            &dm.CfgTxt, &dm.CfgDwg1, &dm.CfgDwg2})
    if (c->Active() && c->AfterOpen) c->AfterOpen(*c);
}

}  // namespace edit
