// Restore points on the benchmark project (300 profiles, 30,000 route rows), driven through the
// commands as the keys run them, with both preview windows shown:
//   - BM_SaveRestorePoint: a node's distance edited (outside the timing), then Ctrl+Tab: the
//     edit's tables checkpointed and copied into the point's folder.
//     Counter copied_bytes: bytes of the point's files.
//   - BM_UndoRedo: Alt+Backspace to the point before the edit and Shift+Alt+Backspace back, each
//     with the tables read back, the rows found again and both previews regenerated; the time
//     is per step.
//   - BM_PeerCopyTables: the peer of the same run, a plain copy of the same table files, flushed.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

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

Project& TheProject() {
  static bool ready = false;
  Project& project = SharedProject("restore_point_bench");
  if (!ready) {
    ready = true;
    project.ShowViews(true, true);
    project.Select(kSizes[1]);
    shell::ResetRestorePoints(project.P());
  }
  return project;
}

// The middle node of the selected 400-row profile a metre longer or shorter, as the grid enters it.
void EditMiddleNode(data::Program& p, bool longer) {
  tables::Cursor& route = p.DM->Trasa;
  const int middle = route.RecordCount() / 2;
  route.First();
  route.MoveBy(middle);
  const double odl = route.Fields(f::Odl).AsFloat();
  tables::Session::ActionScope action(p.Session);
  Enter(p, f::Odl, odl + (longer ? 1.0 : -1.0));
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
  bool longer = true;
  uintmax_t copied = 0;
  int saves = 0;
  for (auto _ : state) {
    state.PauseTiming();
    EditMiddleNode(p, longer);
    longer = !longer;
    if (!p.Restore.SaveEnabled) p.SetDataModified(true);
    state.ResumeTiming();
    if (!shell::SaveRestorePoint(p)) state.SkipWithError("no point saved");
    state.PauseTiming();
    copied += CopiedBytes(p, p.Restore.Position);
    ++saves;
    state.ResumeTiming();
  }
  state.counters["copied_bytes"] = saves ? static_cast<double>(copied) / saves : 0;
}
BENCHMARK(BM_SaveRestorePoint)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

void BM_UndoRedo(benchmark::State& state) {
  Project& project = TheProject();
  data::Program& p = project.P();
  // Point n before an edit and point n + 1 after it.
  if (!p.Restore.SaveEnabled) p.SetDataModified(true);
  shell::SaveRestorePoint(p);
  EditMiddleNode(p, true);
  shell::SaveRestorePoint(p);
  int steps = 0;
  for (auto _ : state) {
    if (!shell::UndoRestorePoint(p)) state.SkipWithError("nothing undone");
    if (!shell::RedoRestorePoint(p)) state.SkipWithError("nothing redone");
    steps += 2;
  }
  state.counters["entities"] = project.Entities(false) + project.Entities(true);
  state.SetItemsProcessed(steps);
}
BENCHMARK(BM_UndoRedo)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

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
