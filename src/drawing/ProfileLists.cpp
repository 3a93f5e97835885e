/*
 * Walks the profile list while the drawing it calls may move the list's cursor. Each part of an
 * explicit list becomes a pair of profile numbers, the rows between them are drawn, and the cursor
 * is reseated after each so that Next goes on from the right row.
 */
#include "drawing/ProfileLists.h"

#include <utility>

#include "data/AuxCursorSet.h"
#include "data/RowFields.h"
#include "drawing/ProfileDriver.h"
#include "platform/tables/Cursor.h"

namespace drawing {

namespace f = data::field;

int ProfileCount(tables::Cursor& profiles) { return profiles.Active() ? profiles.RecordCount() : 0; }

TProfileNumber ProfileNumberAt(tables::Cursor& c) {
  return {static_cast<int32_t>(c.Fields(f::Kolektor).AsInteger()), static_cast<int32_t>(c.Fields(f::Profil).AsInteger()),
          static_cast<int32_t>(c.Fields(f::Trasa).AsInteger())};
}

void ReseatProfile(tables::Cursor& c, const TProfileNumber& n) {
  // Eof is tested first, as there is no row to compare past the end.
  if (!c.Eof() && ProfileNumberAt(c) == n) return;
  for (c.First(); !c.Eof(); c.Next())
    if (ProfileNumberAt(c) == n) return;
}

void ForEachListedProfile(data::TDP& dp, const std::array<std::string, 20>& parts, const std::function<void()>& draw) {
  tables::Cursor& profiles = dp.ProfilePom;
  const int total = ProfileCount(profiles);
  for (const std::string& part : parts) {
    if (part.empty()) continue;
    const auto ends = ExplicitListEnds(part, total);
    TProfileNumber from = ParseProfileNumber(dp, ends[0], 0), to = ParseProfileNumber(dp, ends[1], 0);
    if (to < from) std::swap(from, to);
    for (profiles.First(); !profiles.Eof(); profiles.Next()) {
      const TProfileNumber n = ProfileNumberAt(profiles);
      // Stopping here relies on the rows being in ascending number order.
      if (n > to) break;
      if (n < from) continue;
      draw();
      ReseatProfile(profiles, n);
    }
  }
}

}  // namespace drawing
