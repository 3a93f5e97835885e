#include "compute/RouteLengthChange.h"

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "compute/ItemMover.h"
#include "compute/RouteChangeReport.h"
#include "compute/RouteGeometry.h"
#include "compute/RouteLevels.h"
#include "compute/RowWrite.h"
#include "data/AuxCursorSet.h"
#include "data/Program.h"
#include "data/RouteEditState.h"
#include "data/RowFields.h"
#include "platform/tables/Cursor.h"
#include "platform/tables/Errors.h"
#include "platform/ui/Reporter.h"

namespace compute {

namespace f = data::field;

using tables::Cursor;

// ---- rules ------------------------------------------------------------------------------------

int32_t ChainageKeyOf(long double mb) {
  const long double k = std::nearbyintl(std::nearbyintl(mb * 100.0L * 1e6L) / 1e6L);
  if (!(k == k)) return 0;
  if (k >= static_cast<long double>(std::numeric_limits<int32_t>::max())) return std::numeric_limits<int32_t>::max();
  if (k <= static_cast<long double>(std::numeric_limits<int32_t>::min())) return std::numeric_limits<int32_t>::min();
  return static_cast<int32_t>(k);
}

long double RoundSmallDifference(long double difference) {
  if (std::fabs(difference) < 1) return std::nearbyintl(difference * 100000.0L) / 100000.0L;
  return difference;
}

LengthChangeLengths ReportLengths(long double prev, long double old, long double now, long double next,
                                  long double difference) {
  return {old - prev, next - old, now - prev, next + difference - now};
}

// ---- on the auxiliary cursors -----------------------------------------------------------------

namespace {

long double Chainage(Cursor& c) { return c.Fields(f::Mb).AsFloat(); }

// The row's chainage and the keys that follow from it and its length.
void Rekey(Cursor& c, long double mb) {
  const double stored = static_cast<double>(mb);
  const double length = c.Fields(f::Odl).AsFloat();
  WriteRow(c, {{f::Mb, stored},
               {f::PZ, int64_t(ChainageKeyOf(stored))},
               {f::ODC, int64_t(ChainageKeyOf(static_cast<long double>(stored) - length))}});
}

void ReportRunawayShift(data::TDP& dp, ui::Reporter& report) {
  report.Show(ui::Message::Box("Kontrolowane przerwanie obliczeń !",
                               "Projekt " + std::to_string(dp.ProfilePom.Fields(f::Projekt).AsInteger()) +
                                   ": nieprawidłowe przeliczenie profilu nr " + dp.AuxProfileId(),
                               "Wartości Mb przebiegu trasy wymagają odtworzenia.", true));
}

// Shifts TrasaPom's current node; false once more rows were shifted than the profile has.
bool ShiftRow(data::Program& p, ui::Reporter& report, long double from, long double dx, long double dy,
              long double difference, int& count, int limit) {
  data::TDP& dp = *p.DP;
  Cursor& c = dp.TrasaPom;
  const long double mb = Chainage(c);
  std::vector<FieldValue> values;
  PlanPoint at{c.Fields(f::X).AsFloat(), c.Fields(f::Y).AsFloat()};
  PlanPoint start{c.Fields(f::OtherEnd(f::X)).AsFloat(), c.Fields(f::OtherEnd(f::Y)).AsFloat()};
  if (!p.CarryOver.RouteModelSpatial) {
    at = {static_cast<double>(at.X + dx), static_cast<double>(at.Y + dy)};
    Add(values, f::X, at.X);
    Add(values, f::Y, at.Y);
    // The first shifted node starts at the edited node, whose new position the caller wrote.
    if (mb > from) {
      start = {static_cast<double>(start.X + dx), static_cast<double>(start.Y + dy)};
      Add(values, f::OtherEnd(f::X), start.X);
      Add(values, f::OtherEnd(f::Y), start.Y);
    }
  }
  const double shifted = static_cast<double>(mb + difference);
  Add(values, f::Mb, shifted);
  Add(values, f::PZ, int64_t(ChainageKeyOf(shifted)));
  Add(values, f::ODC, int64_t(ChainageKeyOf(static_cast<long double>(shifted) - c.Fields(f::Odl).AsFloat())));
  // The direction and deflection with the move, in the same post: a post per row is what a long
  // tail costs.
  const NodeDirection direction = DirectionOfNodeAt(dp, at, start);
  Add(values, f::Az, direction.Az);
  Add(values, f::Kt, direction.Kt);
  WriteRow(c, values);
  if (++count > limit) {
    ReportRunawayShift(dp, report);
    return false;
  }
  return true;
}

}  // namespace

bool ShiftRouteTailFromEnd(data::Program& p, ui::Reporter& report, int limit, long double fromChainage, long double dx,
                           long double dy, long double difference) {
  Cursor& c = p.DP->TrasaPom;
  int count = 0;
  for (c.Last(); !c.Bof() && Chainage(c) >= fromChainage; c.Prior())
    if (!ShiftRow(p, report, fromChainage, dx, dy, difference, count, limit)) return false;
  return true;
}

bool ShiftRouteTailFromStart(data::Program& p, ui::Reporter& report, int limit, long double fromChainage,
                             long double dx, long double dy, long double difference) {
  Cursor& c = p.DP->TrasaPom;
  int count = 0;
  for (; !c.Eof(); c.Next())
    if (!ShiftRow(p, report, fromChainage, dx, dy, difference, count, limit)) return false;
  return true;
}

namespace {

void ChangeRouteLength(data::Program& p, data::TRouteEdit& edit, ui::Reporter& report, int mode, int32_t editedKey, int32_t lastKey,
                       long double dx, long double dy) {
  data::TDP& dp = *p.DP;
  Cursor& c = dp.TrasaPom;
  const int rows = c.RecordCount();
  if (rows <= 1) return;

  long double prev = 0, old = 0, now = 0, next = 0, difference = 0;
  std::string prevName, editedName, nextName;
  const int32_t editedNr = c.Fields(f::Nr).AsInteger();
  const bool last = editedKey == lastKey;

  c.Prior();
  const bool first = c.Bof();
  if (!first) {
    prev = Chainage(c);
    prevName = c.Fields(f::Pkt).AsString();
    c.Next();
  }
  if (last) {
    // The report names the two nodes of the segment that changed.
    if (!first) editedName = c.Fields(f::Pkt).AsString();
    old = next = Chainage(c);
    now = prev + c.Fields(f::Odl).AsFloat();
    Rekey(c, now);
    dp.TrasaSpr.Refresh();
    difference = RoundSmallDifference(now - old);
  } else {
    if (!first) {
      old = Chainage(c);
      editedName = c.Fields(f::Pkt).AsString();
      now = prev + c.Fields(f::Odl).AsFloat();
    }
    c.Next();
    const int32_t nextNr = c.Fields(f::Nr).AsInteger();
    next = Chainage(c);
    nextName = c.Fields(f::Pkt).AsString();
    if (p.CarryOver.RouteModelSpatial && mode == 0) {
      // The nodes keep their places: the next segment takes up the change.
      ComputeSegmentFromCoordinates(dp);
      difference = now + c.Fields(f::Odl).AsFloat() - next;
    } else {
      difference = now - old;
    }
    difference = RoundSmallDifference(difference);
    if (difference > 0) {
      ShiftRouteTailFromEnd(p, report, rows, next, dx, dy, difference);
      dp.LocateTrasaPomByNr(editedNr);
      Rekey(c, now);
    } else {
      dp.LocateTrasaPomByNr(editedNr);
      Rekey(c, now);
      dp.LocateTrasaPomByNr(nextNr);
      ShiftRouteTailFromStart(p, report, rows, next, dx, dy, difference);
    }
  }

  if (!p.CarryOver.AppendAtEnd) {
    // Where the edit's profile run recomputes the levels and places every item again afterwards,
    // a recalculation here would only be overwritten.
    const TRouteLevelState& levels = RouteLevelState(p);
    if (levels.RecalculatedAgain == 0 || levels.RecalculateBeforeItemMoves) RecalculateRouteLevels(p, report, 8);
    if ((mode == 0 && last) || (mode == 1 && difference == 0)) {
      if (mode == 1) report.ShowWaitNotice("", "Aktualizacja położenia obiektów", "");
      // Nothing moves with an edited last node, but an item it passed now lies in another
      // segment: re-keyed here, it is in its place for the terrain line and the links that follow,
      // which read the rows in key order.
      RefreshPointDescriptions(p);
    } else {
      dp.TerenPom.Refresh();
      MoveItemsAfterLengthChange(p, edit, report, dp.TerenSpr.RecordCount(), mode, 0, difference, prev, old, now, next);
    }
    const LengthChangeLengths l = ReportLengths(prev, old, now, next, difference);
    AddRouteChangeEntry(p, 0, prevName, editedName, nextName, l.Old1, l.Old2, l.New1, l.New2);
  }
  p.Changed({.Captions = true});
  // The callers go on from the edited node.
  dp.LocateTrasaPomByNr(editedNr);
}

}  // namespace

void ApplyRouteLengthChange(data::Program& p, data::TRouteEdit& edit, ui::Reporter& report, int mode, int32_t editedKey,
                            int32_t lastKey, double dx, double dy) {
  p.CarryOver.RouteChangeInProgress = true;
  try {
    ChangeRouteLength(p, edit, report, mode, editedKey, lastKey, dx, dy);
  } catch (const tables::SilentAbort&) {
    // A refusal that has told the user is no fault of the computation.
    p.CarryOver.RouteChangeInProgress = false;
    throw;
  }
  p.CarryOver.RouteChangeInProgress = false;
}

void InheritDeletedNodeEntries(data::Program& p) {
  Cursor& c = p.DP->TrasaPom;
  if (c.IsEmpty()) return;
  const data::TRouteSlot& deleted = p.CarryOver.RouteSlots[1];
  std::vector<FieldValue> values;
  for (int i = 0; i < 2; ++i) {
    const int field = f::OtherEnd(f::RC1) + i;
    const std::string& entry = deleted.ORC[static_cast<size_t>(i)];
    if (c.Fields(field).AsString().empty() && !entry.empty()) Add(values, field, entry);
  }
  if (!values.empty()) WriteRow(c, values);
}

}  // namespace compute
