#pragma once
// The picks' last step: the main cursors onto the rows the pointer picked, so that the data sheets,
// the entry panel and the next click refer to the record under the pointer. The auxiliary cursors
// are found by record number; the main ones follow them.
#include "editor/Picks.h"

namespace data {
class Program;
}

namespace editor {

// The route row PickedRouteNr names, when the pick asks for it: the main route cursor on it and
// the trench cursor on its segment.
void MoveToRoutePick(data::Program& p, const TRoutePick& pick);
// The terrain point picked, when there is one: the main route cursor on it, unless that cursor
// shows only the route nodes of a profile that has terrain points too.
void MoveToTerrainPick(data::Program& p, const TPicks& picks);
// The object picked, when there is one: the main object cursor on it.
void MoveToObjectPick(data::Program& p, const TPicks& picks);

// The main object cursor's _Rodz reads "POZIOMY" (any case), for TPickInput.
bool MainObjectHorizontal(data::Program& p);

}  // namespace editor
