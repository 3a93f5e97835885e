#pragma once
// When a segment's length changes, every node after it moves along the route: its chainage and
// keys follow, in the linear route model its coordinates follow the edited node, the levels are
// computed again, terrain points and objects on the changed stretch move with it, and the
// route-change report gets the two segments around the node. The shifts re-key the following rows
// in an order that never lets two rows share a key (growing: from the last row back; shrinking:
// the edited row first, then forward).
#include <cstdint>

#include "platform/ui/Reporter.h"

namespace data {
class Program;
struct TRouteEdit;
}

namespace compute {

// ---- rules ------------------------------------------------------------------------------------

// A chainage's key: metres x 100 to the nearest integer, halves to even, of the decimal value:
// a product within binary noise of a half centimetre counts as that half, so that a segment's
// start key from the node's chainage less its length (78.805 as 89.29 - 10.485) is the key of the
// node before it (78.805 as stored).
int32_t ChainageKeyOf(long double mb);
// A difference below 1 m in magnitude, to 0.00001 m (halves to even); a larger one as it is.
long double RoundSmallDifference(long double difference);

// What a length change did around the edited node B: A before it, C after it (chainages in m).
struct LengthChangeLengths {
  long double Old1, Old2, New1, New2;  // A-B and B-C before and after
};
LengthChangeLengths ReportLengths(long double prev, long double old, long double now, long double next,
                                  long double difference);

// ---- on the auxiliary cursors -----------------------------------------------------------------

// At TrasaPom's node, on ProfilePom's profile. Mode 0 after an edit of the node's distance, angle
// or coordinates, 1 after a route row was deleted; editedKey and lastKey are the PZ keys of the
// edited node and of the profile's last node before the change; (dx, dy) the edited node's move in
// the plan (0, 0 in mode 1). The items it moves count in the edit's state (see
// MoveItemsAfterLengthChange). RouteChangeInProgress is set while it runs; an error other than a
// silent abort leaves it set for the exception hook.
void ApplyRouteLengthChange(data::Program& p, data::TRouteEdit& edit, ui::Reporter& report, int mode, int32_t editedKey,
                            int32_t lastKey, double dx, double dy);

// Shift every node from the last back to the first whose Mb is at least `fromChainage` (growing),
// or every node from TrasaPom's current one to the last (shrinking), by `difference`; in the
// linear model their coordinates move by (dx, dy). A shift that visits more than `limit` rows stops
// with a logged box; both return whether they ran to their end.
bool ShiftRouteTailFromEnd(data::Program& p, ui::Reporter& report, int limit, long double fromChainage, long double dx, long double dy,
                           long double difference);
bool ShiftRouteTailFromStart(data::Program& p, ui::Reporter& report, int limit, long double fromChainage, long double dx, long double dy,
                             long double difference);

// After a node was deleted, the node at TrasaPom (the one that followed it, which now ends the
// merged segment) takes the deleted node's entered drop ORC1 and start level ORC2 from RouteSlots
// slot 1 where it has none of its own, also when it is the profile's last node.
void InheritDeletedNodeEntries(data::Program& p);

}  // namespace compute
