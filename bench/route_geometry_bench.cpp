// The route geometry's share of two edits, on profiles of 100, 400 and 1,600 rows (a node and a
// terrain point per segment, an object every tenth segment) in one project of a work folder
// built through the data modules:
//   - the distance of the middle node changed by a metre (in turn longer and shorter): the
//     linking pass, the length check, the node move with the re-keying of the following nodes,
//     the items moved and placed again, the report entry; one action per edit;
//   - a node appended after the last one: its keys, place and name (a look-up over the project's
//     nodes), the linking pass; the row is removed again outside the timing.
// Each reports the rows posted and the journal bytes per edit (a post that changes nothing
// writes nothing). The levels, terrain and descriptions of the dispatcher are not included.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "BenchProgram.h"
#include "compute/InsertedRoutePoints.h"
#include "compute/RouteGeometry.h"
#include "data/AuxCursorSet.h"
#include "data/MainCursorSet.h"
#include "data/ProfileReaders.h"
#include "data/Program.h"
#include "data/RouteEditState.h"
#include "data/RowFields.h"
#include "data/SettingsModules.h"
#include "data/SettingsResources.h"
#include "data/TableLayouts.h"
#include "edit/Install.h"
#include "platform/tables/Cursor.h"
#include "platform/tables/Database.h"
#include "platform/tables/Errors.h"
#include "platform/tables/ParadoxFile.h"
#include "platform/ui/ShellServices.h"

namespace fs = std::filesystem;

namespace {

using tables::Cursor;
using tables::Value;
namespace f = data::field;

constexpr int kSizes[] = {100, 400, 1600};
// Other profiles of the project, for the name look-up of an appended node.
constexpr int kOtherProfiles = 50;
constexpr int kOtherRows = 100;

class Project {
 public:
  Project() {
    folder_ = fs::temp_directory_path() / "route_geometry_bench";
    fs::remove_all(folder_);
    bench::WriteTemplates(folder_, bench::Templates::Empty);
    program_ = std::make_unique<data::Program>(folder_);
    edit::AttachTableEvents(*program_, ui::Shell());
    data::Program& p = *program_;
    bench::StartModules(p);

    p.BusyFlag = true;
    tables::Session::ActionScope action(p.Session);
    Cursor projects("projects"), profiles("profiles"), route("route"), objects("objects");
    projects.SetTable(p.WorkDb(), "Baza1.db");
    profiles.SetTable(p.WorkDb(), "Baza2.db");
    route.SetTable(p.WorkDb(), "Baza3.db");
    objects.SetTable(p.WorkDb(), "Baza4.db");
    for (Cursor* c : {&projects, &profiles, &route, &objects}) c->Open();
    projects.AppendRecord({int64_t(1)});
    int collector = 0;
    for (int size : kSizes) AddProfile(profiles, route, objects, ++collector, size);
    for (int i = 0; i < kOtherProfiles; ++i) AddProfile(profiles, route, objects, ++collector, kOtherRows);
    p.BusyFlag = false;
  }

  ~Project() {
    program_.reset();
    std::error_code ec;
    fs::remove_all(folder_, ec);
  }

  data::Program& P() { return *program_; }

  // Both sets on the profile of this size.
  void Select(int size) {
    data::Program& p = *program_;
    int collector = 1;
    for (int s : kSizes) {
      if (s == size) break;
      ++collector;
    }
    p.DM->Projekty.First();
    data::SelectProfile(collector, 0, 0);
    p.DP->LocateProject(1);
    p.DP->LocateProfile(collector, 0, 0);
  }

 private:
  // A straight route along a gentle curve: nodes 10 m apart with a terrain point between them.
  static void AddProfile(Cursor& profiles, Cursor& route, Cursor& objects, int collector, int rows) {
    profiles.AppendRecord({int64_t(1), int64_t(collector), int64_t(0), int64_t(0)});
    const int nodes = rows / 2;
    double x = 0, y = 0, az = 0, mb = 0;
    int32_t previousKey = 0;
    std::string previousName;
    for (int i = 0; i < nodes; ++i) {
      const double ox = x, oy = y;
      const double odl = i == 0 ? 0 : 10;
      if (i > 0) {
        az = std::fmod(3.0 * i, 360.0);
        x += std::cos(az * M_PI / 180) * odl;
        y += std::sin(az * M_PI / 180) * odl;
        mb += odl;
      }
      const int32_t key = static_cast<int32_t>(std::nearbyint(mb * 100));
      const std::string name = "N" + std::to_string(collector) + "_" + std::to_string(i);
      std::vector<Value> v(f::OtherEnd(f::Y) + 1);
      v[f::Projekt] = int64_t(1);
      v[f::Kolektor] = int64_t(collector);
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
      v[f::Kt] = i > 1 ? 3.0 : 0.0;
      v[f::Az] = az;
      v[f::X] = x;
      v[f::Y] = y;
      v[f::OtherEnd(f::ODC)] = int64_t(100);
      v[f::OtherEnd(f::X)] = ox;
      v[f::OtherEnd(f::Y)] = oy;
      route.AppendRecord(v);
      if (i + 1 < nodes) {
        std::vector<Value> t(f::Odl + 1);
        for (int k = f::Projekt; k <= f::Trasa; ++k) t[k] = v[k];
        t[f::Wersja] = int64_t(1);
        t[f::Obiekt] = int64_t(1);
        t[f::PZ] = int64_t(key);
        t[f::ODC] = int64_t(key);
        t[f::Mb] = mb + 5;
        t[f::ID] = std::string("punkt");
        t[f::Pkt] = "t" + std::to_string(i);
        t[f::Odl] = 5.0;
        route.AppendRecord(t);
        if (i % 10 == 5) {
          t[f::ID] = std::string("uzbr");
          t[f::Mb] = mb + 3;
          t[f::Odl] = 3.0;
          objects.AppendRecord(t);
        }
      }
      previousKey = key;
      previousName = name;
    }
  }

  fs::path folder_;
  std::unique_ptr<data::Program> program_;
};

Project& TheProject() {
  static Project project;
  return project;
}

// Posts on the cursors the geometry writes through.
struct PostCounter {
  explicit PostCounter(data::Program& p) {
    for (Cursor* c : {&p.DP->TrasaPom, &p.DP->TrasaAll, &p.DP->TerenPom, &p.DP->ObiektyPom, &p.DP->ProfilePom,
                      &p.DM->Trasa})
      c->AfterPost = [this](Cursor&) { ++posts; };
  }
  int64_t posts = 0;
};

void BM_MiddleNodeDistanceEdit(benchmark::State& state) {
  const int size = static_cast<int>(state.range(0));
  Project& project = TheProject();
  project.Select(size);
  data::Program& p = project.P();
  data::TDP& dp = *p.DP;
  Cursor& nodes = dp.TrasaPom;
  PostCounter counter(p);
  const int middle = nodes.RecordCount() / 2;
  int64_t edits = 0, journalled = 0;
  uint64_t journal = 0;
  for (auto _ : state) {
    const uint64_t before = p.WorkDb().JournalSize();
    {
      tables::Session::ActionScope action(p.Session);
      data::TRouteEdit edit;
      p.BusyFlag = true;
      nodes.First();
      nodes.MoveBy(middle);
      p.DM->SnapshotRoutePoint(1);
      const double odl = nodes.Fields(f::Odl).AsFloat() + (edits % 2 == 0 ? 1 : -1);
      nodes.Edit();
      nodes.Fields(f::Odl).SetFloat(odl);
      nodes.Post();
      p.DM->Trasa.GotoCurrent(nodes);
      const int32_t nr = nodes.Fields(f::Nr).AsInteger();
      compute::LinkRouteSegments(p);
      nodes.Last();
      edit.RouteLastKey = nodes.Fields(f::PZ).AsInteger();
      dp.LocateTrasaPomByNr(nr);
      edit.EditedNodeKey = nodes.Fields(f::PZ).AsInteger();
      edit.EditedIsLast = 0;
      compute::CheckSegmentLengthEdit(p, edit, ui::Shell());
      compute::PropagateNodeMove(p, edit, ui::Shell());
      compute::LinkRouteSegments(p);
      p.BusyFlag = false;
    }
    ++edits;
    // A commit that checkpoints empties the journal: that edit is not counted.
    const uint64_t after = p.WorkDb().JournalSize();
    if (after > before) {
      journal += after - before;
      ++journalled;
    }
  }
  state.counters["rows"] = dp.TrasaAll.RecordCount();
  state.counters["posts/edit"] = static_cast<double>(counter.posts) / static_cast<double>(edits);
  state.counters["journal_bytes/edit"] = journalled ? static_cast<double>(journal) / static_cast<double>(journalled) : 0;
}
BENCHMARK(BM_MiddleNodeDistanceEdit)->Arg(100)->Arg(400)->Arg(1600)->Unit(benchmark::kMillisecond);

void BM_AppendNode(benchmark::State& state) {
  const int size = static_cast<int>(state.range(0));
  Project& project = TheProject();
  project.Select(size);
  data::Program& p = project.P();
  data::TDP& dp = *p.DP;
  Cursor& nodes = dp.TrasaPom;
  Cursor& route = p.DM->Trasa;
  PostCounter counter(p);
  int64_t edits = 0, journalled = 0;
  uint64_t journal = 0;
  for (auto _ : state) {
    const uint64_t before = p.WorkDb().JournalSize();
    {
      tables::Session::ActionScope action(p.Session);
      data::TRouteEdit edit;
      p.BusyFlag = true;
      nodes.Last();
      p.DM->SnapshotRoutePoint(1);
      nodes.Prior();
      p.DM->SnapshotRoutePoint(0);
      nodes.Last();
      edit.RouteLastKey = nodes.Fields(f::PZ).AsInteger();
      p.CarryOver.AppendAtEnd = 1;
      route.Last();
      route.Append();
      int field = f::Typ;
      compute::InitInsertedRoutePoint(p, edit, ui::Shell(), "PZ", field);
      compute::LinkRouteSegments(p);
      data::ApplyRouteModel(edit);
      p.BusyFlag = false;
    }
    const uint64_t after = p.WorkDb().JournalSize();
    if (after > before) {
      journal += after - before;
      ++journalled;
    }
    ++edits;
    state.PauseTiming();
    {
      tables::Session::ActionScope action(p.Session);
      p.BusyFlag = true;
      route.Last();
      route.Delete();
      p.BusyFlag = false;
    }
    state.ResumeTiming();
  }
  state.counters["rows"] = dp.TrasaAll.RecordCount();
  state.counters["posts/edit"] = static_cast<double>(counter.posts) / static_cast<double>(edits);
  state.counters["journal_bytes/edit"] = journalled ? static_cast<double>(journal) / static_cast<double>(journalled) : 0;
}
BENCHMARK(BM_AppendNode)->Arg(100)->Arg(400)->Arg(1600)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
