/*
 * Creates the rows a new project or profile starts with, then brings the profile's derived values
 * up to date. The calls nest: CreateProjectFromConfigSet adds profile 1.0.0 through AddProfile,
 * which in turn calls AddFirstRoutePoint. Rows are appended through the main cursors (p.DM) but
 * located, read back and recomputed through the auxiliary ones (p.DP), so the auxiliary route must
 * be refreshed between the two.
 */
#include "compute/NewProfiles.h"

#include <array>
#include <cmath>
#include <string>
#include <string_view>
#include <vector>

#include "compute/ComparisonLevel.h"
#include "compute/NodeTypes.h"
#include "compute/RouteLevels.h"
#include "data/AuxCursorSet.h"
#include "data/MainCursorSet.h"
#include "data/NewProject.h"
#include "data/Program.h"
#include "data/RowFields.h"
#include "platform/tables/Cursor.h"
#include "platform/tables/Database.h"

namespace compute {

namespace field = data::field;
namespace derived = data::derived;
using tables::Cursor;
using tables::Value;

namespace {

// Fittings that a branch starts with; only then is its first point (the parent's point) described.
constexpr std::array<std::string_view, 4> kStartFittings = {"ZLACZKA", "LIFT", "TROJNIK", "OBEJMA"};

int32_t RoundedInt(double v) {
  const double r = std::nearbyint(v);
  // NaN and magnitudes of 2.0e9 or more give 0. The negated comparison is what catches NaN, and
  // the limit keeps the cast inside int32.
  if (!(std::fabs(r) < 2.0e9)) return 0;
  return static_cast<int32_t>(r);
}

}  // namespace

void CreateProjectFromConfigSet(data::Program& p, ui::Reporter& report, int32_t projectNumber) {
  data::BusyRun busy(p);
  tables::Session::ActionScope action(p.Session);
  data::AppendProjectFromConfigSet(projectNumber);
  AddProfile(p, report, projectNumber, 1, 0, 0);
}

void AddProfile(data::Program& p, ui::Reporter& report, int32_t projectNumber, int32_t collector, int32_t branch,
                int32_t connection) {
  tables::Session::ActionScope action(p.Session);
  std::vector<Value> v(field::ODC + 1);
  v[field::Projekt] = int64_t(projectNumber);
  v[field::Kolektor] = int64_t(collector);
  v[field::Profil] = int64_t(branch);
  v[field::Trasa] = int64_t(connection);
  v[field::Wersja] = int64_t(1);
  v[field::Obiekt] = int64_t(0);
  v[field::PZ] = int64_t(0);
  v[field::ODC] = int64_t(0);
  // The profile row must go in before its node: AddFirstRoutePoint looks the profile up and
  // returns without appending anything when it is not found.
  p.DM->Profile.AppendRecord(v);
  AddFirstRoutePoint(p, report, projectNumber, collector, branch, connection);
}

void AddFirstRoutePoint(data::Program& p, ui::Reporter& report, int32_t projectNumber, int32_t collector,
                        int32_t branch, int32_t connection) {
  data::TDP& dp = *p.DP;
  // The profile in the auxiliary set, by its numbers: the main set may stand on another project.
  // A route row never goes in without its profile.
  dp.LocateProject(projectNumber);
  dp.LocateProfile(collector, branch, connection);
  Cursor& profile = dp.ProfilePom;
  // All four numbers are compared after locating, so the node is appended only when the cursor
  // really stands on the wanted profile.
  if (profile.IsEmpty() || profile.Fields(field::Projekt).AsInteger() != projectNumber ||
      profile.Fields(field::Kolektor).AsInteger() != collector || profile.Fields(field::Profil).AsInteger() != branch ||
      profile.Fields(field::Trasa).AsInteger() != connection)
    return;
  // Sewers start with a well unless the project names a node type.
  Cursor& projectRow = dp.ProjektyPom;
  std::string type;
  // An Mb of 0.4 rounds to 0 and counts as 0. When type stays empty the node's Typ is not written,
  // and UpdateNodeDescription falls back to the project's type.
  if (RoundedInt(projectRow.Fields(field::Mb).AsFloat()) == 0 && projectRow.Fields(field::Typ).AsString().empty())
    type = "Studnia";

  data::BusyScope busy(p);
  tables::Session::ActionScope action(p.Session);
  std::vector<Value> v(field::kCommonRowCount);
  v[field::Projekt] = int64_t(projectNumber);
  v[field::Kolektor] = int64_t(collector);
  v[field::Profil] = int64_t(branch);
  v[field::Trasa] = int64_t(connection);
  v[field::PZ] = int64_t(0);
  v[field::ODC] = int64_t(0);
  v[field::Mb] = 0.0;
  v[field::ID] = std::string("PZ");
  v[field::Pkt] = std::string("S1");
  if (!type.empty()) v[field::Typ] = type;
  p.DM->Trasa.AppendRecord(v);

  Cursor& route = dp.TrasaPom;
  // The row was appended through the main cursor; the refresh comes before the last key is read
  // and the nodes are walked.
  route.Refresh();
  route.Last();
  const int32_t lastKey = route.IsEmpty() ? 0 : route.Fields(field::PZ).AsInteger();
  route.First();
  if (!route.IsEmpty() && branch > 0) {
    const std::string firstType = route.Fields(derived::Typ).AsString();
    bool fitting = false;
    for (std::string_view f : kStartFittings) fitting = fitting || firstType == f;
    if (!fitting) route.Next();
  }
  // The last key is passed along because the size rules treat the last node differently. The two
  // profile-wide steps follow once the nodes are done.
  for (; !route.Eof(); route.Next()) UpdateNodeDescription(p, lastKey);
  UpdateComparisonLevel(p);
  RecalculateRouteLevels(p, report, 12);
}

}  // namespace compute
