// Unit of the window TFormRaport: the project check.
#include "statements/ProjectCheck.h"

#include <cmath>
#include <string_view>
#include <unordered_map>
#include <utility>

#include "data/NumberText.h"
#include "data/Program.h"
#include "data/RowFields.h"
#include "platform/tables/Cursor.h"
#include "platform/tables/Database.h"
#include "platform/ui/ShellServices.h"

namespace statements {

namespace field = data::field;
namespace derived = data::derived;

namespace {

// One number serves two scales: a slope is compared as a ratio, where it equals 0.01 in the texts
// multiplied by 100, while a depth is compared and shown in the same unit.
constexpr double kTolerance = 0.0001;

std::string TwoDecimals(double v) { return FormatFixed12(v, 2); }

// The slope corridor of a segment and the texts of its limits; the slope is out when it lies
// beyond a limit by more than the tolerance.
void CheckSlope(TCheckEntry& e, const compute::SlopeLimits& limits, bool gravity, const TCheckNode& node) {
  // Leaves every slope text empty, so a node with an unusable slope or diameter gives no slope
  // finding.
  if (!std::isfinite(node.Slope) || !std::isfinite(node.PipeDiameter)) return;
  const compute::SlopeCorridor corridor = compute::SlopeCorridorFor(limits, gravity, node.PipeDiameter);
  if (!corridor.HasLow && !corridor.HasHigh) {
    e.MinSlopeText = "-";
    return;
  }
  // Limits are ratios and are shown times 100: a low limit of 0.005 reads as 0.5 with two
  // decimals.
  e.MinSlopeText = corridor.HasLow ? TwoDecimals(corridor.Low * 100) : "-";
  e.MaxSlopeText = corridor.HasHigh ? TwoDecimals(corridor.High * 100) : "-";
  // A filled SlopeText is itself the finding: FormatCheckReport lists exactly the entries where it
  // isn't empty. The limit texts alone don't produce a row.
  if (!compute::InsideSlopeCorridor(corridor, node.Slope, kTolerance)) e.SlopeText = TwoDecimals(node.Slope * 100);
}

// Compares terrain minus level with the cover and depth limits and fills DepthText only when one
// is broken. With a minimum of 1.20, terrain 101.00 and level 99.90 the depth is 1.10, short by
// 0.10, so it is reported.
void CheckDepth(TCheckEntry& e, const compute::SlopeLimits& limits, const TCheckNode& node) {
  const double min = limits.MinCover, max = limits.MaxDepth;
  // A limit counts only when above zero; the negated form makes a NaN limit count as unset too.
  if (!(min > 0) && !(max > 0)) {
    e.MinDepthText = "-";
    return;
  }
  e.MinDepthText = min > 0 ? TwoDecimals(min) : "-";
  e.MaxDepthText = max > 0 ? TwoDecimals(max) : "-";
  const double h = node.Terrain - node.Level;
  // The limit texts are already set here, but without a usable depth no finding is made.
  if (!std::isfinite(h)) return;
  if ((min > 0 && min - h > kTolerance) || (max > 0 && h - max > kTolerance)) e.DepthText = TwoDecimals(h);
}

}  // namespace

// Gives one entry per listed node, in the input's order. That order is part of the result, because
// First is an index into the returned vector.
std::vector<TCheckEntry> AnalyseEntries(const TCheckInput& in) {
  std::vector<TCheckEntry> out;
  size_t total = 0;
  for (const TCheckProject& project : in.Projects)
    for (const TCheckProfile& profile : project.Profiles) total += profile.Nodes.size();
  // An upper bound: a profile with an outlet name leaves out its first node.
  out.reserve(total);
  // A name's first entry and its count so far: the same answer as comparing with every earlier
  // entry, in one look-up.
  struct Seen {
    // Index of the name's first entry in the result, not a point number.
    int32_t First;
    int32_t Count;
  };
  // The keys are views of the names inside the input, which stays unchanged for the whole call.
  // Views of an entry's own Name could dangle, since entries are moved into the result.
  std::unordered_map<std::string_view, Seen> names;
  names.reserve(total);

  for (const TCheckProject& project : in.Projects)
    for (const TCheckProfile& profile : project.Profiles) {
      // Worked out once per profile from its own limit texts and the project's; all its nodes
      // share them.
      const compute::SlopeLimits limits = compute::SlopeLimitsOf(profile.Limits, project.Limits);
      // A profile that leaves from a parent's node does not list that node again.
      const bool branch = !profile.OutletName.empty();
      // The skipped node still counts as point 1, so the first node listed for a branch is point
      // 2.
      int32_t point = branch ? 2 : 1;
      std::string previous;
      for (size_t i = branch ? 1 : 0; i < profile.Nodes.size(); ++i, ++point) {
        const TCheckNode& node = profile.Nodes[i];
        TCheckEntry e;
        // An unnamed node keeps this 1 and never enters the map, so empty names aren't reported as
        // repeated.
        e.Count = 1;
        if (!node.Name.empty()) {
          // The entry is appended only at the end of the pass, so the current size is the index it
          // will get. For the names A, B, A the third entry finds First 0 and gets Count 2.
          auto [it, fresh] = names.try_emplace(node.Name, Seen{static_cast<int32_t>(out.size()), 0});
          e.Count = ++it->second.Count;
          if (!fresh) {
            // This reference into the result is used up before the push_back below, which could
            // otherwise invalidate it.
            const TCheckEntry& first = out[static_cast<size_t>(it->second.First)];
            e.First = it->second.First;
            e.FirstProject = first.Project;
            e.FirstProfile = first.Profile;
            e.FirstPoint = first.Point;
          }
        }
        e.Project = project.Number;
        e.ProjectId = project.Id;
        e.Profile = profile.Wersja;
        e.Point = point;
        e.Name = node.Name;
        e.Segment = previous + " - " + node.Name;
        // Locates the node by its stored numbers. Nr comes from the route row, while Point is a
        // running count of the nodes kept, so the two may differ.
        e.At = {project.Number, profile.Kolektor, profile.Profil, profile.Trasa, node.Nr};
        // A node after the first ends a segment.
        if (point > 1) CheckSlope(e, limits, project.Gravity, node);
        CheckDepth(e, limits, node);
        previous = node.Name;
        out.push_back(std::move(e));
      }
    }
  return out;
}

// The order has to follow CheckGrid, since FormatCheckReport pairs layout g with grid g. The names
// grid uses three columns, and its last two widths and headings are fillers.
const std::array<TCheckGridLayout, 3>& CheckGridLayouts() {
  static const std::array<TCheckGridLayout, 3> layouts = {{
      {3, {64, 350, 330, 0, 0}, {" Punkt", " Pierwsze wystąpienie nazwy punktu:", " Powtórzenie nazwy punktu:", "", ""},
       "Nazwy punktów trasy nie powtarzają się"},
      {5, {64, 429, 89, 83, 83}, {" Punkt", " Przekroczony spadek min/max:", " spadek", " min", " max"},
       "Spadki sieci mieszczą się w ustalonym korytarzu"},
      {5, {64, 429, 90, 82, 83}, {" Punkt", " Przekroczone zagłębienie min/max:", " Zagł.", " min", " max"},
       "Zagłębienie sieci mieści się w ustalonym korytarzu"},
  }};
  return layouts;
}

// Needs the whole vector in the order AnalyseEntries made it, because First is followed as an
// index into it. One entry can give a row in each of the three grids.
TCheckReport FormatCheckReport(const std::vector<TCheckEntry>& entries) {
  TCheckReport report;
  auto head = [](int32_t number, const std::string& id) { return "Projekt nr " + std::to_string(number) + " (" + id + ")"; };
  auto location = [&](int32_t number, const std::string& id, int32_t profile, int32_t point) {
    return head(number, id) + "    Profil nr " + std::to_string(profile) + "     Punkt nr " + std::to_string(point);
  };
  auto& names = report.Grids[static_cast<int>(CheckGrid::Names)];
  auto& slopes = report.Grids[static_cast<int>(CheckGrid::Slopes)];
  auto& depths = report.Grids[static_cast<int>(CheckGrid::Depths)];
  // A first pass only sizes the grids; its conditions mirror those of the filling loop below.
  size_t counts[3] = {0, 0, 0};
  for (const TCheckEntry& e : entries) {
    counts[0] += e.Count > 1 && e.First >= 0;
    counts[1] += !e.SlopeText.empty();
    counts[2] += !e.DepthText.empty();
  }
  for (size_t g = 0; g < 3; ++g) report.Grids[g].reserve(counts[g]);
  for (const TCheckEntry& e : entries) {
    // Each repetition gives a row against the first occurrence, so a name used three times gives
    // two rows.
    if (e.Count > 1 && e.First >= 0) {
      // The entry holds the first occurrence's numbers but not its project identifier or position,
      // so these are fetched from that entry.
      const TCheckEntry& first = entries[static_cast<size_t>(e.First)];
      TCheckRow row;
      row.Cells = {" " + e.Name, location(e.FirstProject, first.ProjectId, e.FirstProfile, e.FirstPoint),
                   location(e.Project, e.ProjectId, e.Profile, e.Point), "", ""};
      row.At = e.At;
      row.First = first.At;
      names.push_back(std::move(row));
    }
    if (!e.SlopeText.empty()) {
      TCheckRow row;
      row.Cells = {" " + e.Name,
                   head(e.Project, e.ProjectId) + "     Profil nr " + std::to_string(e.Profile) + "     odcinek " + e.Segment,
                   e.SlopeText, e.MinSlopeText, e.MaxSlopeText};
      row.At = e.At;
      slopes.push_back(std::move(row));
    }
    if (!e.DepthText.empty()) {
      TCheckRow row;
      row.Cells = {" " + e.Name,
                   head(e.Project, e.ProjectId) + "     Profil nr " + std::to_string(e.Profile) + "     punkt nr " +
                       std::to_string(e.Point) + " (" + e.Name + ")",
                   e.DepthText, e.MinDepthText, e.MaxDepthText};
      row.At = e.At;
      depths.push_back(std::move(row));
    }
  }
  const auto& layouts = CheckGridLayouts();
  for (size_t g = 0; g < report.Grids.size(); ++g)
    if (report.Grids[g].empty()) {
      TCheckRow row;
      // The sentence goes into the third cell, and the row's positions are left at their defaults
      // because it refers to no node.
      row.Cells[2] = layouts[g].NoFinding;
      report.Grids[g].push_back(std::move(row));
    }
  return report;
}

// Loads everything the check needs through cursors of its own, so the positions of the program's
// other cursors aren't moved.
TCheckInput ReadCheckInput(data::Program& p) {
  TCheckInput in;
  ui::ShellServices& sh = ui::Shell();
  // Hides the notice from a destructor, so it also goes away when opening or reading a table
  // raises.
  struct HideNotice {
    ui::ShellServices& sh;
    ~HideNotice() { sh.HideWaitNotice(); }
  } hide{sh};
  tables::Database& db = p.WorkDb();
  tables::Cursor projects("checkProjects"), profiles("checkProfiles"), route("checkRoute");
  projects.SetTable(db, "Baza1.db");
  profiles.SetTable(db, "Baza2.db");
  route.SetTable(db, "Baza3.db");
  projects.Open();
  profiles.Open();
  route.Open();
  // Serves both the project and the profile cursor, as the limit texts are read from the same
  // field positions in each.
  auto limits = [](tables::Cursor& c) {
    return compute::LimitTexts{c.Fields(field::RC1).AsString(), c.Fields(field::RC2).AsString(),
                               c.Fields(field::RC3).AsString(), c.Fields(field::RC4).AsString()};
  };
  // Every project row that exists, whatever numbers are missing between them.
  for (projects.First(); !projects.Eof(); projects.Next()) {
    TCheckProject project;
    project.Number = projects.Fields(field::Projekt).AsInteger();
    project.Id = projects.Fields(field::ID).AsString();
    project.Gravity = projects.Fields(field::ODC).AsInteger() < 1;
    project.Limits = limits(projects);
    sh.ShowWaitNotice("", "Analiza projektu: " + project.Id, "");
    const int64_t number = project.Number;
    // The search lands on the first row at or after the project's number, and the loop ends as
    // soon as that number changes. A project without profiles therefore stops at once and is kept
    // with an empty list.
    for (profiles.FindNearest({number}); !profiles.Eof() && profiles.Fields(field::Projekt).AsInteger() == number;
         profiles.Next()) {
      TCheckProfile profile;
      profile.Kolektor = profiles.Fields(field::Kolektor).AsInteger();
      profile.Profil = profiles.Fields(field::Profil).AsInteger();
      profile.Trasa = profiles.Fields(field::Trasa).AsInteger();
      profile.Wersja = profiles.Fields(field::Wersja).AsInteger();
      profile.OutletName = profiles.Fields(field::Pkt).AsString();
      profile.Limits = limits(profiles);
      const int32_t key[] = {project.Number, profile.Kolektor, profile.Profil, profile.Trasa};
      // Fetched once per profile, before the loop; they are read again for each row the cursor
      // reaches.
      tables::Field &projekt = route.Fields(field::Projekt), &kolektor = route.Fields(field::Kolektor),
                    &profil = route.Fields(field::Profil), &trasa = route.Fields(field::Trasa),
                    &kind = route.Fields(field::ID);
      // The same pattern with a four-part key: all four numbers are compared on every row,
      // otherwise nodes of the next route would run into this profile.
      for (route.FindNearest({int64_t(key[0]), int64_t(key[1]), int64_t(key[2]), int64_t(key[3])});
           !route.Eof() && projekt.AsInteger() == key[0] && kolektor.AsInteger() == key[1] &&
           profil.AsInteger() == key[2] && trasa.AsInteger() == key[3];
           route.Next()) {
        const std::string k = kind.AsString();
        // Other row kinds are skipped here, so a node's place in Nodes isn't its row number; Nr is
        // kept for that.
        if (k != "PZ" && k != "PW") continue;
        TCheckNode node;
        node.Name = route.Fields(field::Pkt).AsString();
        node.Nr = route.Fields(field::Nr).AsInteger();
        node.Slope = route.Fields(field::RN3).AsFloat();
        node.Terrain = route.Fields(field::RTp).AsFloat();
        node.Level = route.Fields(field::RN4).AsFloat();
        node.PipeDiameter = route.Fields(derived::OtherEnd(derived::Dn)).AsFloat();
        profile.Nodes.push_back(std::move(node));
      }
      project.Profiles.push_back(std::move(profile));
    }
    in.Projects.push_back(std::move(project));
  }
  return in;
}

TCheckReport AnalyseProject(data::Program& p) { return FormatCheckReport(AnalyseEntries(ReadCheckInput(p))); }

// Runs the check only when one is pending and returns true only when a new report was made. The
// flag is cleared after the analysis, so if that raises, the next activation tries again.
bool TFormRaport::FormActivate() {
  if (!pending_) return false;
  report_ = AnalyseProject(p_);
  pending_ = false;
  return true;
}

}  // namespace statements
