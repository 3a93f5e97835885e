// The drawing range's lists: read from the auxiliary cursors, limited by the other list.
#include "shell/sheetwindow/DrawingRangeLists.h"

#include <algorithm>

#include "data/AuxCursorSet.h"
#include "data/MainCursorSet.h"
#include "data/Program.h"
#include "data/RowFields.h"

namespace shell {

// Cuts the list at the first entry equal to `other` and leaves that entry out on both sides: of A,
// B, C with B named, the start list gets A and the end list C. An empty or unlisted text leaves
// the list whole.
std::vector<std::string> RangeChoices(const std::vector<std::string>& all, bool startList, std::string_view other) {
  const auto at = other.empty() ? all.end() : std::find(all.begin(), all.end(), other);
  if (startList) return {all.begin(), at};
  return {at == all.end() ? all.begin() : at + 1, all.end()};
}

bool IsConnectedTo(const TProfileKeys& c, const TProfileKeys& r) {
  if (r.Kolektor != c.Kolektor) return false;
  // For a branch with Profil 2 and Trasa 1, a row with Profil 2, Trasa 3, N6 2 and N7 1 counts; a
  // row with Trasa 1 or lower does not.
  if (c.Profil != 0) return r.Profil == c.Profil && r.Trasa > c.Trasa && r.N6 == c.Profil && r.N7 == c.Trasa;
  return r.Profil > 0 && r.N6 == c.Profil && r.N7 == c.Trasa;
}

std::vector<std::string> ReadRangeList(data::Program& p, int scope, bool startList, std::string_view other) {
  namespace f = data::field;
  std::vector<std::string> all;
  if (!p.DP || !p.DM || !p.DM->Profile.Active() || p.DM->Profile.IsEmpty()) return {};
  data::TDP& dp = *p.DP;
  dp.LocateProfile(0, 0, 0);
  if (scope <= 0) {
    tables::Cursor& route = dp.TrasaPom;
    for (route.First(); !route.Eof(); route.Next()) {
      const std::string kind = route.Fields(f::ID).AsString();
      if (kind == "PZ" || kind == "PW") all.push_back(route.Fields(f::Pkt).AsString());
    }
    route.First();
  } else {
    auto keys = [](tables::Cursor& c) {
      return TProfileKeys{int32_t(c.Fields(f::Kolektor).AsInteger()), int32_t(c.Fields(f::Profil).AsInteger()),
                          int32_t(c.Fields(f::Trasa).AsInteger()), int32_t(c.Fields(6).AsInteger()),
                          int32_t(c.Fields(7).AsInteger())};
    };
    tables::Cursor& profiles = dp.ProfilePom;
    // Copied before the loop, since First() moves this same cursor off the current profile and
    // each row is compared with these keys.
    const TProfileKeys current = keys(profiles);
    for (profiles.First(); !profiles.Eof(); profiles.Next())
      if (scope >= 2 || IsConnectedTo(current, keys(profiles)))
        all.push_back(std::to_string(profiles.Fields(f::Wersja).AsInteger()));
    // The loop leaves the cursor past the last row, so it is located again as before the reading.
    dp.LocateProfile(0, 0, 0);
  }
  return RangeChoices(all, startList, other);
}

}  // namespace shell
