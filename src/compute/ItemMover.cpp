/*
 * Moves the terrain points and objects of a profile after the chainage of a route node has
 * changed. MoveItemsAfterLengthChange packs the change into one ItemMove and runs it over the
 * terrain points, then over the objects. Each run sorts the rows into a changed stretch and the
 * stretch behind it, remembers their record numbers, and then finds and moves them one at a time.
 * The decisions are plain functions of the ItemMove and the item's chainage; the cursor code
 * carries them out, asks the user where needed and updates the counters in the edit state. The
 * refresh functions place items again without moving them.
 */
#include "compute/ItemMover.h"

#include <algorithm>
#include <string>
#include <vector>

#include "compute/ObjectAnchoring.h"
#include "compute/RouteChangeReport.h"
#include "data/AuxCursorSet.h"
#include "data/NumberText.h"
#include "data/Program.h"
#include "data/RouteEditState.h"
#include "data/RowFields.h"
#include "platform/tables/Cursor.h"
#include "platform/ui/Reporter.h"

namespace compute {

namespace f = data::field;
namespace d = data::derived;

using tables::Cursor;

// ---- rules ------------------------------------------------------------------------------------

ItemMove MakeItemMove(int count, int mode, int entry, long double difference, long double prev, long double old,
                      long double now, long double next) {
  // With prev 10, old 30 and now 25 in mode 1, the ratio is 15 / 20 = 0.75. An old stretch of a
  // millimetre or less keeps ratio 1, which avoids dividing by zero or by a tiny length.
  ItemMove m;
  m.Count = count;
  m.Mode = mode;
  m.Entry = entry;
  m.Difference = difference;
  m.Prev = prev;
  m.Old = old;
  m.New = now;
  m.Next = next;
  if (mode == 1) {
    m.Ratio = old - prev > 0.001L ? (now - prev) / (old - prev) : 1;
    // A deleted row: the stretch that changed ends at the edited node's old place.
    m.Next = old;
  }
  return m;
}

// An item's number is its position in the table, so the order of the entries must stay. The search
// starts at 1, which makes an empty ID give 0 like an unknown one.
int ObjectKindIndex(std::string_view id) {
  static constexpr std::string_view kKinds[] = {"", "punkt", "uzbr", "arm", "elem", "bloki", "odwiert", "warstwa"};
  for (int k = 1; k < 8; ++k)
    if (id == kKinds[k]) return k;
  return 0;
}

// A change that is zero in both respects counts as not growing.
bool RouteGrows(const ItemMove& m) { return m.Difference != 0 ? m.Difference > 0 : m.Old < m.New; }

// The test for Behind comes first, so an item exactly at Next is shifted. With Prev 10 and Next
// 50, an item at 10 is Untouched, one at 10.01 Changed and one at 50 Behind. With Prev 0, an item
// at 0 is Changed when a node edit makes the route grow.
ItemStretch StretchOf(const ItemMove& m, long double mb) {
  if (mb >= m.Next) return ItemStretch::Behind;
  if (RouteGrows(m) && m.Mode == 0) {
    // Collected from the end back to the first item at or before the previous node.
    return m.Prev == 0 || mb > m.Prev ? ItemStretch::Changed : ItemStretch::Untouched;
  }
  // Collected forward from the first item beyond the previous node; all of them when the edited
  // node was at 0.
  if (mb > m.Prev) return ItemStretch::Changed;
  return m.Old == 0 && m.Prev <= 0 ? ItemStretch::Changed : ItemStretch::Untouched;
}

// At most one of Mb and Proposed is set; with neither, the item keeps its chainage. With Prev 10,
// Old 30 and ratio 0.75, an item at 20 goes to 10 + 10 * 0.75 = 17.5 in mode 1.
ItemStep PlanItemStep(const ItemMove& m, long double p, long double o, bool movesWithoutDifference) {
  ItemStep step;
  const long double start = p - o;
  if (p < m.Old) {
    step.BeforeEdited = true;
    if (m.Mode == 1) {
      step.Mb = m.Prev + (p - m.Prev) * m.Ratio;
      step.Proportional = true;
      if (m.Ratio != 1) step.Prefix = '~';
    }
    // Mode 0: the item's segment ends at the edited node, whose chainage gives its new length; a
    // node kept in place (only the next segment changed, in the spatial model) leaves it as it was.
    return step;
  }
  // When the edited node itself stayed, the difference is applied without asking. When it moved,
  // the new place is only proposed: Old 30, New 32 and an item at 35 give 37, which keeps its
  // distance from the node.
  if (m.Difference != 0 || movesWithoutDifference) {
    if (m.New == m.Old)
      step.Mb = start + m.Difference + o;
    else
      step.Proposed = start + o + m.New - m.Old;
  }
  return step;
}

// Both segments include their start and exclude their end. With Prev 10 and New 25, an item kept
// at 27 gives 1, and so does one at exactly 25. An entry outside the report gives 0, which also
// keeps MoveItem from indexing past the report's entries.
int DoubtfulSegment(const ItemMove& m, bool beforeEdited, long double mb) {
  if (m.Entry < 0 || m.Entry >= kRouteChangeEntries) return 0;
  if (beforeEdited) return mb < m.Prev || mb >= m.New ? 1 : 0;
  return mb < m.New || mb >= m.Next + m.Difference ? 2 : 0;
}

// ---- the mover --------------------------------------------------------------------------------

namespace {

// Tells the cursors apart by address; whatever is not TerenPom is searched for in ObiektyPom.
void Locate(data::Program& p, Cursor& c, int32_t nr) {
  if (&c == &p.DP->TerenPom)
    p.DP->LocateTerenPomByNr(nr);
  else
    p.DP->LocateObiektyPomByNr(nr);
}

std::string TwoDecimals(long double v) { return FormatFixed8(static_cast<double>(v), 2); }

// One item of the changed stretch at the cursor's current row.
void MoveItem(data::Program& p, data::TRouteEdit& edit, ui::Reporter& report, Cursor& c, ItemMove& m, bool object) {
  // Both values are read before anything is written, because the plan and the question refer to
  // the place before the move.
  const long double mb = c.Fields(f::Mb).AsFloat();
  const long double odl = c.Fields(f::Odl).AsFloat();
  const bool joining = object && c.Fields(d::Typ).AsString() == "WLACZENIE" && odl == 0;
  const ItemStep step = PlanItemStep(m, mb, odl, joining);

  long double placed = mb;
  if (step.Mb) placed = *step.Mb;
  if (step.Proposed) {
    const std::string what =
        object ? "Czy przesunąć obiekt: " + c.Fields(f::Typ).AsString()
               : "Czy przesunąć punkt terenu " + TwoDecimals(c.Fields(f::RTp).AsFloat());
    const ui::TModalAnswer answer = report.AskYesNo(
        "Zmiana długości profilu nr " + p.DP->AuxProfileId(), what + " (utrzymanie odl. = " + TwoDecimals(odl) + "m)",
        "Dotychczasowy mb = " + TwoDecimals(mb) + "   proponowany = " + TwoDecimals(*step.Proposed));
    // Any answer but Yes keeps the old chainage, which still goes through the doubt check below
    // and may earn the item a "?".
    if (answer == ui::TModalAnswer::Yes) placed = *step.Proposed;
  }

  char prefix = step.Prefix;
  // Items moved by the ratio are only counted as relocated and skip the doubt check, so their "~"
  // is not replaced by "?".
  if (step.Proportional) {
    ++(object ? edit.RelocatedObjectCount : edit.RelocatedTerrainCount);
  } else if (const int segment = DoubtfulSegment(m, step.BeforeEdited, placed)) {
    prefix = '?';
    CountDoubtfulItem(p, m.Entry, segment == 2,
                      object ? ObjectKindIndex(c.Fields(f::ID).AsString()) : kTerrainPointKind);
    edit.Recalc.ReportEntryRelocated[static_cast<size_t>(m.Entry)] = 1;
  }

  // An unchanged chainage is not written, but the item is placed again all the same, since the
  // nodes around it may have moved.
  if (placed != mb) {
    c.Edit();
    c.Fields(f::Mb).SetFloat(static_cast<double>(placed));
  }
  // TrasaSpr sees the nodes' new places without a refresh: the engine's cursors follow every post.
  PlaceItemOnRoute(p, m.Count, c, prefix);
  if (object) UpdateObjectDescription(p, m.Count);
}

// A difference of 0 still places the item again and rebuilds an object's description.
void Shift(data::Program& p, Cursor& c, int count, long double difference, bool object) {
  if (difference != 0) {
    c.Edit();
    c.Fields(f::Mb).SetFloat(static_cast<double>(c.Fields(f::Mb).AsFloat() + difference));
  }
  PlaceItemOnRoute(p, count, c, ' ');
  if (object) UpdateObjectDescription(p, count);
}

// The two passes over one kind of item: the stretch behind the change and the changed stretch,
// in the order of the walks that collect them (growing: from the end back; otherwise forward).
void MoveItems(data::Program& p, data::TRouteEdit& edit, ui::Reporter& report, Cursor& c, ItemMove& m, bool object) {
  // A deleted row is walked forward even when the route grows. The ratio is then capped at 1, so
  // 1.2 becomes 1 and the items of the stretch stay where they are. The cap is written to the
  // shared ItemMove and so also holds for a later run with it.
  const bool back = RouteGrows(m) && m.Mode == 0;
  if (!back) m.Ratio = std::min<long double>(m.Ratio, 1);
  std::vector<int32_t> changed, behind;
  auto take = [&] {
    switch (StretchOf(m, c.Fields(f::Mb).AsFloat())) {
      case ItemStretch::Changed: changed.push_back(c.Fields(f::Nr).AsInteger()); break;
      case ItemStretch::Behind: behind.push_back(c.Fields(f::Nr).AsInteger()); break;
      case ItemStretch::Untouched: break;
    }
  };
  if (back)
    for (c.Last(); !c.Bof(); c.Prior()) take();
  else
    for (c.First(); !c.Eof(); c.Next()) take();

  auto shiftBehind = [&] {
    for (int32_t nr : behind) {
      Locate(p, c, nr);
      Shift(p, c, m.Count, m.Difference, object);
    }
  };
  auto moveChanged = [&] {
    for (int32_t nr : changed) {
      Locate(p, c, nr);
      MoveItem(p, edit, report, c, m, object);
    }
  };
  // The order keeps shifted items from overtaking one another. For items at 50 and 51 shifted by
  // 2, moving 51 to 53 first leaves room for 50 to go to 52; the other order would put it past 51
  // for a while.
  if (back) {
    shiftBehind();
    moveChanged();
  } else {
    moveChanged();
    shiftBehind();
  }
}

void ReportMismatchedFirstSegment(data::Program& p, ui::Reporter& report) {
  data::TDP& dp = *p.DP;
  report.Show(ui::Message::Box("Kontrolowane przerwanie obliczeń !",
                               "Projekt " + std::to_string(dp.ProfilePom.Fields(f::Projekt).AsInteger()) +
                                   ": korekta błędu w profilu nr " + dp.AuxProfileId(),
                               "Mb pierwszego odcinka nie pokrywał się z długością.", true));
}

// Record numbers of a cursor's rows from the last to the first (those `keep` lets through).
template <class Keep>
std::vector<int32_t> NumbersFromLast(Cursor& c, Keep keep) {
  std::vector<int32_t> out;
  for (c.Last(); !c.Bof(); c.Prior())
    if (keep(c)) out.push_back(c.Fields(f::Nr).AsInteger());
  return out;
}

// Walks ObiektyOdl for the record numbers and edits through ObiektyPom. The default limit of -1
// lets through all chainages from 0 up.
void RefreshObjects(data::Program& p, int count, bool flaggedOnly, double fromMb = -1) {
  data::TDP& dp = *p.DP;
  Cursor& objects = dp.ObiektyPom;
  if (objects.IsEmpty()) return;
  dp.ObiektyOdl.Refresh();
  const std::vector<int32_t> numbers = NumbersFromLast(dp.ObiektyOdl, [&](Cursor& c) {
    return (!flaggedOnly || c.Fields(f::Typ).AsString().starts_with('!')) && c.Fields(f::Mb).AsFloat() >= fromMb;
  });
  for (int32_t nr : numbers) {
    dp.LocateObiektyPomByNr(nr);
    PlaceItemOnRoute(p, count, objects, ' ');
    UpdateObjectDescription(p, count);
  }
}

}  // namespace

void MoveItemsAfterLengthChange(data::Program& p, data::TRouteEdit& edit, ui::Reporter& report, int count, int mode,
                                int entry, long double difference, long double prev, long double old, long double now,
                                long double next) {
  // The flag is cleared after one report, so the next length change moves the items normally; this
  // one only places them again where they are.
  if (edit.FirstSegmentMismatch) {
    ReportMismatchedFirstSegment(p, report);
    edit.FirstSegmentMismatch = 0;
    RefreshPointDescriptions(p);
    return;
  }
  ItemMove m = MakeItemMove(count, mode, entry, difference, prev, old, now, next);
  MoveTerrainPoints(p, edit, report, m);
  MoveObjects(p, edit, report, m);
}

void MoveTerrainPoints(data::Program& p, data::TRouteEdit& edit, ui::Reporter& report, ItemMove& m) {
  if (m.Count <= 0) return;
  MoveItems(p, edit, report, p.DP->TerenPom, m, false);
}

void MoveObjects(data::Program& p, data::TRouteEdit& edit, ui::Reporter& report, ItemMove& m) {
  Cursor& objects = p.DP->ObiektyPom;
  if (objects.IsEmpty()) return;
  MoveItems(p, edit, report, objects, m, true);
}

// Acts on the row the caller has selected, without asking StretchOf whether it lies on the changed
// stretch and without the cap on the ratio.
void MoveTerrainPoint(data::Program& p, data::TRouteEdit& edit, ui::Reporter& report, ItemMove& m) {
  MoveItem(p, edit, report, p.DP->TerenPom, m, false);
}
void MoveObject(data::Program& p, data::TRouteEdit& edit, ui::Reporter& report, ItemMove& m) {
  MoveItem(p, edit, report, p.DP->ObiektyPom, m, true);
}

void ShiftTerrainPoint(data::Program& p, int count, long double difference) {
  Shift(p, p.DP->TerenPom, count, difference, false);
}
void ShiftObject(data::Program& p, int count, long double difference) {
  Shift(p, p.DP->ObiektyPom, count, difference, true);
}

void RefreshPointDescriptions(data::Program& p) { RefreshPointDescriptionsFrom(p, -1); }

void RefreshPointDescriptionsFrom(data::Program& p, double fromMb) {
  data::TDP& dp = *p.DP;
  dp.ObiektyPom.Refresh();
  dp.TerenPom.Refresh();
  // With no route rows the terrain points are skipped, but the objects are still placed, with a
  // count of 0.
  const int count = dp.TerenSpr.RecordCount();
  if (count > 0) {
    dp.TerenOdl.Refresh();
    for (int32_t nr : NumbersFromLast(dp.TerenOdl, [&](Cursor& c) { return c.Fields(f::Mb).AsFloat() >= fromMb; })) {
      dp.LocateTerenPomByNr(nr);
      PlaceItemOnRoute(p, count, dp.TerenPom, ' ');
    }
  }
  RefreshObjects(p, count, false, fromMb);
}

// Terrain points are only refreshed here, not placed again.
void RefreshFlaggedObjects(data::Program& p) {
  data::TDP& dp = *p.DP;
  dp.TerenPom.Refresh();
  const int count = dp.TerenSpr.RecordCount();
  dp.ObiektyPom.Refresh();
  RefreshObjects(p, count, true);
}

}  // namespace compute
