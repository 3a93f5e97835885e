// Crossing detection on a file of three projects with 300 profiles of 100 nodes (30,000 route
// points) over a 2 km square: each route wanders from its own start in 25 m steps, so most
// profiles overlap a few dozen others.
//   - one edited profile against the whole file (both crossing switches on): the "sk" rows
//     deleted, every project and profile walked, the overlapping routes read and searched, the
//     crossings written; one action per run;
//   - the whole file: the same for every profile in turn.
// Each reports the crossings written per run. For comparison, the search alone (no cursors) with
// the grid and with every pair of segments, on the edited profile's inputs.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <random>
#include <span>
#include <string>
#include <vector>

#include "BenchProgram.h"
#include "compute/CrossingDetection.h"
#include "edit/Install.h"
#include "data/AuxCursorSet.h"
#include "data/ControlNames.h"
#include "data/MainCursorSet.h"
#include "data/PlaneGeometry.h"
#include "data/Program.h"
#include "data/RowFields.h"
#include "data/SettingsModules.h"
#include "data/SettingsResources.h"
#include "data/TableLayouts.h"
#include "platform/tables/Cursor.h"
#include "platform/tables/Database.h"
#include "platform/tables/ParadoxFile.h"
#include "platform/ui/ShellServices.h"

namespace fs = std::filesystem;

namespace {

using tables::Cursor;
using tables::Value;
namespace f = data::field;
namespace d = data::derived;

// Builds a file of wandering routes once, then times crossing detection on it through the database
// and, separately, as a bare search in memory. Both ways start from the same generated routes:
// File writes them as profile and route rows, while Search turns them straight into segments. The
// database benchmarks share one File, so a run starts from the rows the previous run left. A
// profile must be selected before an update, because the update gets no key and works from where
// the cursors stand.
constexpr int kProjects = 3;
constexpr int kProfilesPerProject = 100;
constexpr int kNodes = 100;

using Route = std::vector<std::pair<double, double>>;

// The routes of the file, project by project: each wanders from its own start in 25 m steps.
const std::vector<Route>& Routes() {
  // The fixed seed and the order of the draws decide every route. The position in this list is
  // also the identity of a profile: project 2, profile 50 is index 149, which Search relies on.
  static const std::vector<Route> routes = [] {
    std::vector<Route> out;
    std::mt19937 rng(300);
    std::uniform_real_distribution<double> start(0, 2000), turn(-25, 25);
    for (int i = 0; i < kProjects * kProfilesPerProject; ++i) {
      Route r{{start(rng), start(rng)}};
      // 25 * 14.4 is 360, so the first heading can point in any direction, while later turns stay
      // within 25 degrees.
      double az = turn(rng) * 14.4;
      for (int n = 1; n < kNodes; ++n) {
        // Adding 360 before the remainder wraps the heading: 350 with a turn of 20 gives 730, then
        // 10.
        az = std::fmod(az + turn(rng) + 360, 360.0);
        r.push_back({r.back().first + std::cos(az * M_PI / 180) * 25, r.back().second + std::sin(az * M_PI / 180) * 25});
      }
      out.push_back(std::move(r));
    }
    return out;
  }();
  return routes;
}

// Owns the temporary work folder and the program running on it, from creation to removal.
class File {
 public:
  File() {
    folder_ = fs::temp_directory_path() / "crossing_bench";
    // Leftovers of an interrupted run would otherwise mix with the new tables.
    fs::remove_all(folder_);
    bench::WriteTemplates(folder_, bench::Templates::Empty);
    program_ = std::make_unique<data::Program>(folder_);
    data::Program& p = *program_;
    edit::Install(p, ui::Shell());
    bench::StartModules(p);

    // The flag stays up for the whole load and is lowered before the crossing switches are set.
    p.BusyFlag = true;
    tables::Session::ActionScope action(p.Session);
    Cursor projects("projects"), profiles("profiles"), route("route");
    projects.SetTable(p.WorkDb(), "Baza1.db");
    profiles.SetTable(p.WorkDb(), "Baza2.db");
    route.SetTable(p.WorkDb(), "Baza3.db");
    for (Cursor* c : {&projects, &profiles, &route}) c->Open();
    for (int project = 1; project <= kProjects; ++project) {
      std::vector<Value> v(f::Opis2 + 1);
      v[f::Projekt] = int64_t(project);
      v[f::ID] = "P" + std::to_string(project);
      v[f::Kt] = double(project == 3 ? 1 : 0);
      projects.AppendRecord(v);
      for (int k = 1; k <= kProfilesPerProject; ++k)
        AddProfile(profiles, route, project, k, Routes()[size_t((project - 1) * kProfilesPerProject + k - 1)]);
    }
    p.BusyFlag = false;
    p.Controls.SetChecked(ctl::ProfileView.CBKolizje, true);
    p.Controls.SetChecked(ctl::ProfileView.CBKolizjeWewn, true);
  }

  ~File() {
    // The program has to go before the folder, since it works on the tables in it; as a member it
    // would be destroyed only after this body.
    program_.reset();
    std::error_code ec;
    // The overload with an error code keeps a failed removal from throwing out of the destructor.
    fs::remove_all(folder_, ec);
  }

  data::Program& P() { return *program_; }

  // Goes from the outside in: the project is located before the profile inside it. The two zeros
  // match the Profil and Trasa values that AddProfile writes.
  void Select(int project, int k) {
    data::Program& p = *program_;
    p.DM->FirstAllProjectTables();
    p.DP->RefreshAuxTables();
    p.DP->LocateProject(project);
    p.DP->LocateProfile(k, 0, 0);
  }
  // Counts by walking the cursor to its end, so it moves ObiektyPom. Summing the result per
  // profile, as BM_WholeFile does, relies on the cursor showing the selected profile's rows.
  int Crossings() {
    Cursor& o = program_->DP->ObiektyPom;
    int n = 0;
    for (o.First(); !o.Eof(); o.Next()) n += o.Fields(f::ID).AsString() == "sk";
    return n;
  }

 private:
  // Collects the route rows first, because the profile row carries the extent of the route and is
  // appended ahead of them.
  static void AddProfile(Cursor& profiles, Cursor& route, int project, int k, const Route& points) {
    // Starting levels run from 90 to 99 by the last digit of k, so profiles that cross in plan
    // often lie at different heights.
    double rn = 90 + (k % 10), mb = 0, az = 0;
    const double slope = -0.002;
    std::vector<std::vector<Value>> rows;
    double minX = points[0].first, minY = points[0].second, maxX = minX, maxY = minY;
    int32_t previousKey = 0;
    std::string previousName;
    for (int i = 0; i < kNodes; ++i) {
      const double x = points[size_t(i)].first, y = points[size_t(i)].second;
      // The first node is its own other end, which makes its length 0 and leaves its heading at 0.
      const double ox = i == 0 ? x : points[size_t(i - 1)].first, oy = i == 0 ? y : points[size_t(i - 1)].second;
      const double odl = std::hypot(x - ox, y - oy);
      // atan2 gives -180 to 180; the shift and remainder turn -90 into 270.
      if (i > 0) az = std::fmod(std::atan2(y - oy, x - ox) * 180 / M_PI + 360, 360.0);
      mb += odl;
      minX = std::min(minX, x);
      minY = std::min(minY, y);
      maxX = std::max(maxX, x);
      maxY = std::max(maxY, y);
      // The key is the chainage in hundredths. Rounding matters because summed lengths may come
      // out a hair under 75 m, and truncation would then give 7499 instead of 7500.
      const int32_t key = static_cast<int32_t>(std::nearbyint(mb * 100));
      const std::string name = "N" + std::to_string(k) + "_" + std::to_string(i);
      std::vector<Value> v(d::OtherEnd(d::Dn) + 1);
      v[f::Projekt] = int64_t(project);
      v[f::Kolektor] = int64_t(k);
      v[f::Profil] = int64_t(0);
      v[f::Trasa] = int64_t(0);
      v[f::Wersja] = int64_t(i == 0 ? 0 : 1);
      v[f::Obiekt] = int64_t(i == 0 ? 0 : 1);
      v[f::PZ] = int64_t(key);
      v[f::ODC] = int64_t(previousKey);
      v[f::Mb] = mb;
      v[f::ID] = std::string("PZ");
      v[f::Pkt] = name;
      v[f::Odl] = odl;
      v[f::Az] = az;
      v[f::X] = x;
      v[f::Y] = y;
      v[f::RTi] = 102.0;
      v[f::RTp] = 102.5;
      v[f::RN2] = rn;
      v[f::RN3] = slope;
      // Uses rn before the next line lowers it, so each row starts at the level where the last one
      // ended: with k = 10 and 25 m steps, row 1 goes from 90 to 89.95 and row 2 starts at 89.95.
      v[f::RN4] = rn + slope * odl;
      rn += slope * odl;
      v[f::OtherEnd(f::Pkt)] = previousName;
      v[f::OtherEnd(f::X)] = ox;
      v[f::OtherEnd(f::Y)] = oy;
      v[d::Text2] = std::string("Kan. ¤300");
      v[d::OtherEnd(d::RC1)] = 0.35;
      v[d::OtherEnd(d::RC3)] = 0.4;
      v[d::OtherEnd(d::RC4)] = 0.4;
      v[d::OtherEnd(d::Dn)] = 0.3;
      rows.push_back(std::move(v));
      // Updated only after the row is complete, so the next row's ODC and other-end name refer to
      // this node.
      previousKey = key;
      previousName = name;
    }
    std::vector<Value> pr(f::Y + 1);
    pr[f::Projekt] = int64_t(project);
    pr[f::Kolektor] = int64_t(k);
    pr[f::Profil] = int64_t(0);
    pr[f::Trasa] = int64_t(0);
    pr[f::Wersja] = int64_t(k);
    // In the profile row these four fields hold the extent: the lowest x and y, then the highest x
    // and y.
    pr[f::Kt] = minX;
    pr[f::Az] = minY;
    pr[f::X] = maxX;
    pr[f::Y] = maxY;
    profiles.AppendRecord(pr);
    for (const auto& v : rows) route.AppendRecord(v);
  }

  fs::path folder_;
  std::unique_ptr<data::Program> program_;
};

File& TheFile() {
  // Built by whichever benchmark asks first, before its timed loop; the folder is removed at
  // program exit.
  static File file;
  return file;
}

void BM_EditedProfileAgainstTheFile(benchmark::State& state) {
  File& file = TheFile();
  data::Program& p = file.P();
  file.Select(2, 50);
  int crossings = 0;
  for (auto _ : state) {
    // The scopes open and close within each pass, so the cost of ending the action is part of the
    // time.
    tables::Session::ActionScope action(p.Session);
    data::BusyScope busy(p);
    compute::UpdateCrossings(p, ui::Shell(), true);
  }
  crossings = file.Crossings();
  state.counters["crossings"] = crossings;
}
BENCHMARK(BM_EditedProfileAgainstTheFile)->Unit(benchmark::kMillisecond);

void BM_WholeFile(benchmark::State& state) {
  File& file = TheFile();
  data::Program& p = file.P();
  int64_t crossings = 0;
  for (auto _ : state) {
    // Reset per pass, so the counter reports one walk through the file and not the sum of both.
    crossings = 0;
    for (int project = 1; project <= kProjects; ++project)
      for (int k = 1; k <= kProfilesPerProject; ++k) {
        file.Select(project, k);
        tables::Session::ActionScope action(p.Session);
        data::BusyScope busy(p);
        compute::UpdateCrossings(p, ui::Shell(), true);
        // Counting is kept out of the time, but the action is still open here and ends after
        // timing resumes.
        state.PauseTiming();
        crossings += file.Crossings();
        state.ResumeTiming();
      }
  }
  state.counters["crossings"] = double(crossings);
}
// The fixed count replaces the library's own choice of iterations: two passes already make 600
// updates.
BENCHMARK(BM_WholeFile)->Unit(benchmark::kMillisecond)->Iterations(2);

// The search alone on the edited profile's inputs: the other routes whose extent meets its own.
std::vector<compute::CrossingSegment> Segments(const Route& r) {
  std::vector<compute::CrossingSegment> out;
  double mb = 0;
  // Starts at the second node, so 100 nodes give 99 segments and a route with fewer than two nodes
  // gives none.
  for (size_t i = 1; i < r.size(); ++i) {
    compute::CrossingSegment s;
    s.OX = r[i - 1].first;
    s.OY = r[i - 1].second;
    s.X = r[i].first;
    s.Y = r[i].second;
    s.Odl = std::hypot(s.X - s.OX, s.Y - s.OY);
    mb += s.Odl;
    s.Mb = mb;
    s.Az = std::atan2(s.Y - s.OY, s.X - s.OX) * 180 / M_PI;
    s.Pkt = "N" + std::to_string(i);
    // The same sizes that AddProfile writes to the table rows, 0.3 and 0.4.
    s.PipeSize = 0.3;
    s.ORC4 = s.ORC3 = 0.4;
    out.push_back(std::move(s));
  }
  return out;
}
void Search(benchmark::State& state, bool allPairs) {
  // Index 149, the profile that BM_EditedProfileAgainstTheFile selects as project 2, profile 50.
  const size_t edited = kProfilesPerProject + 49;
  // The segment type serves as a rectangle here, with the lowest corner in X1, Y1 and the highest
  // in X2, Y2.
  auto box = [](const Route& r) {
    TSegment2D b{r[0].first, r[0].second, r[0].first, r[0].second};
    for (const auto& [x, y] : r) {
      b.X1 = std::min(b.X1, x);
      b.Y1 = std::min(b.Y1, y);
      b.X2 = std::max(b.X2, x);
      b.Y2 = std::max(b.Y2, y);
    }
    return b;
  };
  const std::vector<compute::CrossingSegment> current = Segments(Routes()[edited]);
  std::vector<compute::CrossingProject> projects(kProjects);
  for (size_t i = 0; i < Routes().size(); ++i) {
    // Leaves out the edited route itself and those whose extent misses it, before any segments are
    // built.
    if (i == edited || !SegmentBoxesOverlap(box(Routes()[edited]), box(Routes()[i]))) continue;
    compute::CrossingProject& p = projects[i / kProfilesPerProject];
    // Integer division gives the project: 149 / 100 is 1, so routes 100 to 199 belong to the
    // current one.
    p.Current = i / kProfilesPerProject == edited / kProfilesPerProject;
    compute::CrossingProfile profile;
    profile.Segments = Segments(Routes()[i]);
    p.Profiles.push_back(std::move(profile));
  }
  size_t hits = 0;
  // Only the search is timed; both variants get identical input, so their counters can be compared
  // directly.
  for (auto _ : state) hits = compute::FindCrossings(current, projects, {}, allPairs).size();
  state.counters["crossings"] = double(hits);
}
void BM_SearchWithTheGrid(benchmark::State& state) { Search(state, false); }
void BM_SearchEveryPair(benchmark::State& state) { Search(state, true); }
BENCHMARK(BM_SearchWithTheGrid)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SearchEveryPair)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
