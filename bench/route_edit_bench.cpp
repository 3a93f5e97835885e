// A user's route edit with the whole recomputation it starts, driven through the main route
// cursor as the route sheet posts it (the row put in edit, the cell's value set, the field's
// change event handing it to the edit dispatcher, which recomputes the profile and posts the
// rows it changes; one action per edit, committed to the journal). The project has 300 profiles
// and 30,000 route rows: seven measured profiles each of 100, 400 and 1,600 rows and 279 others of
// 54 or 55 rows. A profile's rows are nodes and terrain points (every fourth row), with names,
// entered terrain, well types and sizes, pipe sizes and slope entries on some segments, in a
// work folder built from the program's templates with the real computation installed. The
// drawing sheets are installed as the started program installs them.
//   - BM_MiddleNodeDistanceEdit/size/views: the distance (Odl) of a node in the middle third of a
//     profile made a metre longer, so that every edit moves the rest of the profile. Each
//     repetition edits another profile of the size, not edited before it in the process, at a node
//     no edit took before (RouteBenchProject.h, FreshEdits); the figure is the median repetition.
//     views: 0 no preview window shown (the recomputation alone), 1 the profile's, 2 the plan's,
//     3 both; each preview regenerated as its shown window asks.
//   - BM_AppendedPoint: a node appended after the last one (the grid's Down key on the last row,
//     then its distance entered); the row is removed again outside the timing. Each repetition on
//     another profile, as above. No view shown.
//   - BM_PeerReadRouteTable: the peer of the same run, a plain read of the route table's bytes.
// Counters per edit: posts (inserts and updates of the work tables, those that change nothing
// included), journal_bytes (what the action's commit wrote; a post that changes nothing writes
// nothing).
#include <benchmark/benchmark.h>

#include <chrono>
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
  project.WarmUp(size);
  const int collector = Fresh().NextCollector(size);
  project.SelectCollector(collector);
  data::Program& p = project.P();
  Cursor& route = p.DM->Trasa;
  const int row = Fresh().PickRow(collector, QuietMiddleNodeRows(route));
  if (row < 0) return state.SkipWithError("no node of the profile is left to edit");
  auto place = [&] {
    route.First();
    route.MoveBy(row);
  };
  route.Last();
  const double length = route.Fields(f::Mb).AsFloat();
  place();
  const std::string name = route.Fields(f::Pkt).AsString();
  const double odl = route.Fields(f::Odl).AsFloat();
  Tally tally(project);
  for (auto _ : state) {
    tally.Before();
    const auto t0 = std::chrono::steady_clock::now();
    Enter(p, f::Odl, odl + 1);
    state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
    tally.After();
  }
  // The edit took: the profile is a metre longer.
  route.Last();
  const double now = route.Fields(f::Mb).AsFloat();
  place();
  if (route.Fields(f::Pkt).AsString() != name || std::fabs(now - length - 1) > 1e-6 || p.BusyFlag)
    state.SkipWithError("the edit did not move the profile's end");
  else if (((views & 1) && project.Entities(false) == 0) || ((views & 2) && project.Entities(true) == 0))
    state.SkipWithError("a shown preview was not drawn");
  tally.Report(state);
  state.counters["nodes"] = route.RecordCount();
  state.counters["rows_after"] = route.RecordCount() - row - 1;
  project.ShowViews(false, false);
}
BENCHMARK(BM_MiddleNodeDistanceEdit)
    ->ArgsProduct({{100, 400, 1600}, {0, 1, 2, 3}})
    ->ArgNames({"size", "views"})
    ->Apply([](benchmark::internal::Benchmark* b) { OneEditPerRepetition(b, 5); });

void BM_AppendedPoint(benchmark::State& state) {
  const int size = static_cast<int>(state.range(0));
  Project& project = TheProject();
  project.WarmUp(size);
  project.SelectCollector(Fresh().NextCollector(size));
  data::Program& p = project.P();
  Cursor& route = p.DM->Trasa;
  const int rows = route.RecordCount();  // the grid shows the nodes
  Tally tally(project);
  bool appended = true;
  for (auto _ : state) {
    tally.Before();
    const auto t0 = std::chrono::steady_clock::now();
    route.Last();
    p.Controls.SetChecked(ctl::FormTrasa.MovedDown, true);  // the Down key on the last row
    route.Append();
    Enter(p, f::Odl, 30.0);
    state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
    tally.After();
    appended = route.RecordCount() == rows + 1 && !p.BusyFlag;
    tables::Session::ActionScope action(p.Session);
    data::BusyScope busy(p);
    route.Last();
    route.Delete();
  }
  if (!appended) state.SkipWithError("the point was not appended");
  tally.Report(state);
  state.counters["nodes"] = rows;
}
BENCHMARK(BM_AppendedPoint)->Arg(100)->Arg(400)->Arg(1600)->Apply([](benchmark::internal::Benchmark* b) {
  OneEditPerRepetition(b, 5);
});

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
