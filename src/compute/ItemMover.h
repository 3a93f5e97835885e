#pragma once
// Terrain points (route rows "punkt") and objects (crossings, fittings, elements, blocks,
// boreholes, layers) lie on a profile's route at a chainage Mb, also held as a distance Odl from
// their segment's start. When a segment's length changes, the items behind the change shift by
// the difference; the items on the changed stretch scale with it (after a deleted row), keep their
// place, or move after a question; an item that no longer lies within its segment is marked "?"
// and counted in the route-change report. Every item is placed on the route again afterwards.
//
// The items are the rows of TerenPom and ObiektyPom (the current auxiliary profile). Each pass
// first collects the record numbers of the items it moves and then moves them one by one, so the
// re-keying that placing an item causes never changes which items a pass takes. Every item of the
// stretch is moved, however many there are.
#include <cstdint>
#include <optional>
#include <string_view>

#include "platform/ui/Reporter.h"

namespace data {
class Program;
struct TRouteEdit;
}

namespace compute {

// The parameters of one move, chainages in metres (computed by the length change).
struct ItemMove {
  int Count = 0;  // rows of TerenSpr, passed on to the placement
  int Mode = 0;   // 0 after a node edit, 1 after a route row was deleted
  int Entry = 0;  // the route-change report entry that counts doubtful items (5 and above: none)
  long double Ratio = 1;  // mode 1: the proportion of the changed stretch
  long double Next = 0;   // chainage of the node after the edited one (mode 1: the old chainage)
  long double New = 0;    // the edited node's chainage after the change
  long double Old = 0;    // and before
  long double Prev = 0;   // chainage of the node before the edited one
  long double Difference = 0;  // change of the chainages behind the edited segment
};

// ---- rules ------------------------------------------------------------------------------------

// The move's parameters as the length change gives them: the ratio of mode 1, and mode 1's next
// chainage, which is the old one.
ItemMove MakeItemMove(int count, int mode, int entry, long double difference, long double prev, long double old,
                      long double now, long double next);

// The report's kind of an item: a terrain point 1; objects by ID: "uzbr" 2, "arm" 3, "elem" 4,
// "bloki" 5, "odwiert" 6, "warstwa" 7, any other 0.
int ObjectKindIndex(std::string_view id);

// The stretch a pass takes an item into, by its chainage before the move.
enum class ItemStretch {
  Untouched,  // before the changed stretch
  Changed,    // on it: moved one by one (by the ratio, kept, or after a question)
  Behind,     // behind it: shifted by the difference
};
// Whether the route grows: the difference, or the node's move when there is none.
bool RouteGrows(const ItemMove& m);
ItemStretch StretchOf(const ItemMove& m, long double mb);

// What becomes of one item of the changed stretch at chainage p, distance o from its segment start.
struct ItemStep {
  bool BeforeEdited = false;             // p < old
  bool Proportional = false;             // moved by the ratio (mode 1)
  std::optional<long double> Mb;         // a chainage decided without asking
  std::optional<long double> Proposed;   // a chainage to ask the user about
  char Prefix = ' ';
};
// `movesWithoutDifference`: an object that joins the pipe ("WLACZENIE" at distance 0) behind the
// edited node moves even when the chainages behind do not change.
ItemStep PlanItemStep(const ItemMove& m, long double p, long double o, bool movesWithoutDifference);
// After the move: 0 the item is fine, 1 doubtful in the first segment (before the edited node),
// 2 doubtful in the second.
int DoubtfulSegment(const ItemMove& m, bool beforeEdited, long double mb);

// ---- the mover --------------------------------------------------------------------------------

// Entry point of the length change and of the re-seating of branches. The edit's state: a
// mismatched first segment leaves the items where they are (and is cleared); the items moved by the
// ratio are counted and the report entries with doubtful items marked in it.
void MoveItemsAfterLengthChange(data::Program& p, data::TRouteEdit& edit, ui::Reporter& report, int count, int mode,
                                int entry, long double difference, long double prev, long double old, long double now,
                                long double next);
// The two drivers.
void MoveTerrainPoints(data::Program& p, data::TRouteEdit& edit, ui::Reporter& report, ItemMove& m);
void MoveObjects(data::Program& p, data::TRouteEdit& edit, ui::Reporter& report, ItemMove& m);
// One item at the current row of TerenPom / ObiektyPom.
void MoveTerrainPoint(data::Program& p, data::TRouteEdit& edit, ui::Reporter& report, ItemMove& m);
void MoveObject(data::Program& p, data::TRouteEdit& edit, ui::Reporter& report, ItemMove& m);
// The current item shifted by the difference and placed again.
void ShiftTerrainPoint(data::Program& p, int count, long double difference);
void ShiftObject(data::Program& p, int count, long double difference);

// Every terrain point and object of the auxiliary profile placed again, the objects' descriptions
// rebuilt.
void RefreshPointDescriptions(data::Program& p);
// The same for the items at or beyond a chainage: those on the segments whose levels changed.
void RefreshPointDescriptionsFrom(data::Program& p, double fromMb);
// The same for the objects whose Typ begins with "!".
void RefreshFlaggedObjects(data::Program& p);

}  // namespace compute
