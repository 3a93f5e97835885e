// Restore points on the benchmark project (300 profiles, 30,000 route rows), driven through the
// commands as the keys run them, with both preview windows shown. Each repetition edits another
// profile of the size (100, 400 or 1,600 rows), not edited before it in the process, at a node no
// edit took before (RouteBenchProject.h, FreshEdits); the figure is the median repetition.
//   - BM_SaveRestorePoint/size: a node's distance edited (outside the timing), then Ctrl+Tab: the
//     edit's tables checkpointed and copied into the point's folder.
//     Counter copied_bytes: bytes of the point's files.
//   - BM_UndoRedo/size: a point saved, a node's distance edited and a point saved (outside the
//     timing), then Alt+Backspace to the point before the edit and Shift+Alt+Backspace back, each
//     with the tables read back, the rows found again and both previews regenerated; the time is
//     per step, the counters undo_ms and redo_ms each step's.
//   - BM_PeerCopyTables: the peer of the same run, a plain copy of the same table files, flushed.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <stdexcept>
#include <string>

#include "RouteBenchProject.h"
#include "data/RestorePoints.h"
#include "platform/files/FileIo.h"
#include "platform/files/FileServices.h"
#include "shell/RestorePointCommands.h"

namespace {

using namespace bench::route;

using Clock = std::chrono::steady_clock;
double Seconds(Clock::time_point from) { return std::chrono::duration<double>(Clock::now() - from).count(); }

Project& TheProject() {
  static bool ready = false;
  Project& project = SharedProject("restore_point_bench");
  if (!ready) {
    ready = true;
    project.ShowViews(true, true);
  }
  return project;
}

// Another profile of the size selected, with the history emptied (as opening the project empties
// it); its collector.
int SelectFresh(Project& project, int size) {
  const int collector = Fresh().NextCollector(size);
  project.SelectCollector(collector);
  shell::ResetRestorePoints(project.P());
  return collector;
}

// A node of the selected profile no edit took before a metre longer, as the grid enters it. False
// when no node is left.
bool EditFreshNode(data::Program& p, int collector) {
  tables::Cursor& route = p.DM->Trasa;
  const int row = Fresh().PickRow(collector, QuietMiddleNodeRows(route));
  if (row < 0) return false;
  route.First();
  route.MoveBy(row);
  const double odl = route.Fields(f::Odl).AsFloat();
  tables::Session::ActionScope action(p.Session);
  Enter(p, f::Odl, odl + 1.0);
  return true;
}

uintmax_t CopiedBytes(const data::Program& p, int32_t point) {
  uintmax_t copied = 0;
  for (const auto& e : fs::directory_iterator(data::RestoreSlotFolder(p, data::RestorePointSlot(point)))) {
    std::error_code ec;
    const uintmax_t size = fs::file_size(e.path(), ec);
    if (!ec) copied += size;
  }
  return copied;
}

void BM_SaveRestorePoint(benchmark::State& state) {
  Project& project = TheProject();
  data::Program& p = project.P();
  if (!EditFreshNode(p, SelectFresh(project, int(state.range(0))))) return state.SkipWithError("no node is left to edit");
  if (!p.Restore.SaveEnabled) p.SetDataModified(true);
  for (auto _ : state) {
    const auto t0 = Clock::now();
    if (!shell::SaveRestorePoint(p)) state.SkipWithError("no point saved");
    state.SetIterationTime(Seconds(t0));
  }
  state.counters["copied_bytes"] = static_cast<double>(CopiedBytes(p, p.Restore.Position));
}
BENCHMARK(BM_SaveRestorePoint)->Arg(100)->Arg(400)->Arg(1600)->ArgName("size")->Apply([](benchmark::internal::Benchmark* b) {
  OneEditPerRepetition(b, 5);
});

void BM_UndoRedo(benchmark::State& state) {
  Project& project = TheProject();
  data::Program& p = project.P();
  // Point n before an edit and point n + 1 after it.
  const int collector = SelectFresh(project, int(state.range(0)));
  if (!p.Restore.SaveEnabled) p.SetDataModified(true);
  shell::SaveRestorePoint(p);
  if (!EditFreshNode(p, collector)) return state.SkipWithError("no node is left to edit");
  shell::SaveRestorePoint(p);
  double undo = 0, redo = 0;
  for (auto _ : state) {
    const auto t0 = Clock::now();
    if (!shell::UndoRestorePoint(p)) state.SkipWithError("nothing undone");
    undo = Seconds(t0);
    const auto t1 = Clock::now();
    if (!shell::RedoRestorePoint(p)) state.SkipWithError("nothing redone");
    redo = Seconds(t1);
    state.SetIterationTime((undo + redo) / 2);
  }
  state.counters["undo_ms"] = undo * 1000;
  state.counters["redo_ms"] = redo * 1000;
  state.counters["entities"] = project.Entities(false) + project.Entities(true);
}
BENCHMARK(BM_UndoRedo)->Arg(100)->Arg(400)->Arg(1600)->ArgName("size")->Apply([](benchmark::internal::Benchmark* b) {
  OneEditPerRepetition(b, 5);
});

void BM_PeerCopyTables(benchmark::State& state) {
  Project& project = TheProject();
  data::Program& p = project.P();
  p.WorkDb().Checkpoint();
  const fs::path to = fs::temp_directory_path() / "restore_point_bench_peer";
  for (auto _ : state) {
    fs::remove_all(to);
    fs::create_directories(to);
    for (const std::string& name : data::RestorePointTables()) {
      const auto from = files::FindCaseInsensitive(p.WorkFolder, name);
      if (!from) continue;
      fs::copy_file(*from, to / from->filename());
      const int fd = ::open((to / from->filename()).c_str(), O_RDONLY);
      if (fd < 0 || files::Sync(fd) != 0) state.SkipWithError("copy not flushed");
      if (fd >= 0) ::close(fd);
    }
  }
  fs::remove_all(to);
}
BENCHMARK(BM_PeerCopyTables)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

}  // namespace

BENCHMARK_MAIN();
