// A user's route edit with the whole recomputation it starts, driven through the main route
// cursor as the route sheet posts it (the row put in edit, the cell's value set, the field's
// change event handing it to the edit dispatcher, which recomputes the profile and posts the
// rows it changes; one action per edit, committed to the journal). The project has 300 profiles
// and 30,000 route rows: three measured profiles of 100, 400 and 1,600 rows and 297 others of
// 93 or 94 rows. A profile's rows are nodes and terrain points (every fourth row), with names,
// entered terrain, well types and sizes, pipe sizes and slope entries on some segments, in a
// work folder built from the program's templates with the real computation installed. The
// drawing sheets are installed as the started program installs them.
//   - BM_MiddleNodeDistanceEdit/size/views: the distance (Odl) of the profile's middle node, in
//     turn a metre longer and shorter, so that every edit moves the following half of the
//     profile. views: 0 no preview window shown (the recomputation alone), 1 the profile's,
//     2 the plan's, 3 both; each preview regenerated as its shown window asks.
//   - BM_AppendedPoint: a node appended after the last one (the grid's Down key on the last row,
//     then its distance entered); the row is removed again outside the timing. No view shown.
//   - BM_PeerReadRouteTable: the peer of the same run, a plain read of the route table's bytes.
// Counters per edit: posts (inserts and updates of the work tables, those that change nothing
// included), journal_bytes (what the action's commit wrote; a post that changes nothing writes
// nothing).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "RouteBenchProject.h"

namespace {

using namespace bench::route;

Project& TheProject() { return SharedProject("route_edit_bench"); }

// Journal bytes and posts per edit; an edit whose commit checkpointed (the journal emptied) does
// not count towards the bytes.
struct Tally {
  explicit Tally(Project& project) : project_(project) {}
  void Before() {
    journal_ = project_.P().WorkDb().JournalSize();
    posts_ = project_.Posts();
  }
  void After() {
    const uint64_t journal = project_.P().WorkDb().JournalSize();
    if (journal >= journal_) {
      bytes += static_cast<double>(journal - journal_);
      ++journalled;
    }
    posts += static_cast<double>(project_.Posts() - posts_);
    ++edits;
  }
  void Report(benchmark::State& state) const {
    state.counters["posts"] = edits ? posts / edits : 0;
    state.counters["journal_bytes"] = journalled ? bytes / journalled : 0;
  }
  double bytes = 0, posts = 0;
  int edits = 0, journalled = 0;

 private:
  Project& project_;
  uint64_t journal_ = 0, posts_ = 0;
};

void BM_MiddleNodeDistanceEdit(benchmark::State& state) {
  const int size = static_cast<int>(state.range(0));
  const int views = static_cast<int>(state.range(1));
  Project& project = TheProject();
  project.ShowViews(views & 1, views & 2);
  project.Select(size);
  data::Program& p = project.P();
  Cursor& route = p.DM->Trasa;
  // The middle node's place in the grid.
  const int middle = MiddleNodeRow(route);
  auto place = [&] {
    route.First();
    route.MoveBy(middle);
  };
  place();
  const std::string name = route.Fields(f::Pkt).AsString();
  const double odl = EditBase(name, route.Fields(f::Odl).AsFloat());
  // Two edits first, so that every measured one starts from a recomputed profile.
  for (double d : {odl + 1, odl}) {
    place();
    Enter(p, f::Odl, d);
  }
  route.Last();
  const double length = route.Fields(f::Mb).AsFloat();
  Tally tally(project);
  bool longer = true;
  for (auto _ : state) {
    state.PauseTiming();
    place();
    tally.Before();
    state.ResumeTiming();
    Enter(p, f::Odl, longer ? odl + 1 : odl);
    state.PauseTiming();
    tally.After();
    longer = !longer;
    state.ResumeTiming();
  }
  // The edit took: the profile is as long as before, or a metre longer.
  route.Last();
  const double now = route.Fields(f::Mb).AsFloat();
  place();
  if (route.Fields(f::Pkt).AsString() != name ||
      (std::fabs(now - length) > 1e-6 && std::fabs(now - length - 1) > 1e-6) || p.BusyFlag)
    state.SkipWithError("the edit did not move the profile's end");
  else if (((views & 1) && project.Entities(false) == 0) || ((views & 2) && project.Entities(true) == 0))
    state.SkipWithError("a shown preview was not drawn");
  tally.Report(state);
  state.counters["nodes"] = route.RecordCount();
  project.ShowViews(false, false);
}
BENCHMARK(BM_MiddleNodeDistanceEdit)
    ->ArgsProduct({{100, 400, 1600}, {0, 1, 2, 3}})
    ->ArgNames({"size", "views"})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

void BM_AppendedPoint(benchmark::State& state) {
  const int size = static_cast<int>(state.range(0));
  Project& project = TheProject();
  project.Select(size);
  data::Program& p = project.P();
  Cursor& route = p.DM->Trasa;
  const int rows = route.RecordCount();  // the grid shows the nodes
  auto append = [&] {
    route.Last();
    p.Controls.SetChecked(ctl::FormTrasa.MovedDown, true);  // the Down key on the last row
    route.Append();
    Enter(p, f::Odl, 30.0);
  };
  auto remove = [&] {
    tables::Session::ActionScope action(p.Session);
    data::BusyScope busy(p);
    route.Last();
    route.Delete();
  };
  append();
  remove();
  Tally tally(project);
  bool appended = true;
  for (auto _ : state) {
    state.PauseTiming();
    tally.Before();
    state.ResumeTiming();
    append();
    state.PauseTiming();
    tally.After();
    appended = appended && route.RecordCount() == rows + 1 && !p.BusyFlag;
    remove();
    state.ResumeTiming();
  }
  if (!appended) state.SkipWithError("the point was not appended");
  tally.Report(state);
  state.counters["nodes"] = rows;
}
BENCHMARK(BM_AppendedPoint)->Arg(100)->Arg(400)->Arg(1600)->Unit(benchmark::kMillisecond)->UseRealTime();

// The peer: the route table's bytes read once from the file, as plainly as it gets.
void BM_PeerReadRouteTable(benchmark::State& state) {
  Project& project = TheProject();
  const fs::path file = project.P().WorkFolder / "Baza3.db";
  std::vector<char> bytes;
  for (auto _ : state) {
    std::ifstream in(file, std::ios::binary);
    bytes.resize(static_cast<size_t>(fs::file_size(file)));
    in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!in) bytes.clear();
    benchmark::DoNotOptimize(bytes.data());
  }
  if (bytes.empty()) state.SkipWithError("no route table in the work folder");
  state.counters["bytes"] = static_cast<double>(bytes.size());
}
BENCHMARK(BM_PeerReadRouteTable)->Unit(benchmark::kMillisecond)->MinTime(2)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
