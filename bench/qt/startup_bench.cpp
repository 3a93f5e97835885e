// Start of the program to an idle main window (splash, data modules, windows, the timed start
// sequence with the previous session's work tables kept) over a work database of 3,125, 12,500
// and 50,000 route rows (200 per profile), on the offscreen platform. Each start runs in a fresh
// process, as a user's does: a child forked before any Qt object exists starts the program and
// tells the parent through a pipe when its main window is idle; the closing is not timed.
// Run it as ./run.sh starts the program: GLIBC_TUNABLES=glibc.malloc.hugetlb=1 ./build/startup_bench
//   - BM_StartInAFreshProcess/rows: from the fork to the idle main window.
//   - BM_PeerReadWorkTables/rows: the peer of the same run, the work tables' bytes read once.
#include <benchmark/benchmark.h>

#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <map>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>

#include "OffscreenBenchMain.h"
#include "data/SettingsModules.h"
#include "data/MainCursorSet.h"
#include "data/AuxCursorSet.h"
#include "shell/FileCommands.h"
#include "compute/NewProfiles.h"
#include "data/Program.h"
#include "data/ProjectFile.h"
#include "data/SettingsResources.h"
#include "data/TableLayouts.h"
#include "platform/tables/Cursor.h"
#include "platform/tables/Database.h"
#include "platform/tables/FieldCodec.h"
#include "platform/tables/ParadoxFile.h"
#include "platform/ui/HeadlessShell.h"
#include "shell/qt/MainWindow.h"
#include "shell/qt/Startup.h"

namespace fs = std::filesystem;

namespace {

constexpr int kRoutePerProfile = 200;

fs::path MakeDataFolder(int routeRows) {
  const int profiles = routeRows / kRoutePerProfile;
  const fs::path data = fs::temp_directory_path() / ("startup_bench-" + std::to_string(routeRows)) / "dane";
  fs::remove_all(data.parent_path());
  fs::create_directories(data / "FORMAT");
  for (const auto& e : fs::directory_iterator(TEMPLATE_DIR))
    if (e.is_regular_file() && e.path().filename() != ".stamp")
      fs::copy_file(e.path(), data / "FORMAT" / e.path().filename());

  // The previous session: one project of many profiles, made through the data modules.
  {
    ui::HeadlessShell quiet;
    quiet.SetRecording(false);
    ui::ScopedShell scoped(quiet);
    data::Program p(data);
    p.DMC->SetConfigTableFolder();
    p.DMT->SetDefaultSetTableFolder();
    p.DM->SetWorkFolder();
    p.DP->SetAuxTableFolder();
    p.DM->ResetWorkDatabase();
    p.DMC->Config.Open();
    shell::NewProjectFile();
    for (int k = 2; k <= profiles; ++k) compute::AddProfile(p, ui::Shell(), 1, k, 0, 0);
  }

  // Their route rows, written straight into the route table in key order.
  const fs::path route = data / std::string(data::kWorkFolderName) / "Baza3.db";
  tables::ParadoxData table = tables::ReadParadoxFile(route);
  const tables::TableSchema& s = table.schema;
  const auto off = s.Offsets();
  const uint32_t size = off.back();
  int32_t nr = 100000;
  for (int k = 1; k <= profiles; ++k)
    for (int point = 1; point < kRoutePerProfile; ++point) {
      tables::RecordPtr r(new uint8_t[size]);
      std::memset(r.get(), 0, size);
      const int32_t key[8] = {1, k, 0, 0, 0, 1, point * 2500, (point - 1) * 2500};
      for (int f = 0; f < 8; ++f) tables::EncodeLong(r.get() + off[static_cast<size_t>(f)], key[f]);
      tables::EncodeNumber(r.get() + off[8], point * 25.0);
      tables::EncodeAlphaRaw(r.get() + off[9], s.fields[9].size, "PZ");
      tables::EncodeLong(r.get() + off[10], nr++);
      tables::EncodeAlphaRaw(r.get() + off[11], s.fields[11].size, "S" + std::to_string(point + 1));
      for (int f = 12; f <= 26; ++f) tables::EncodeNumber(r.get() + off[static_cast<size_t>(f)], 100.0 + point * 0.01);
      table.records.push_back(std::move(r));
    }
  const uint32_t keyBytes = off[11];
  std::sort(table.records.begin(), table.records.end(), [&](const tables::RecordPtr& a, const tables::RecordPtr& b) {
    return std::memcmp(a.get(), b.get(), keyBytes) < 0;
  });
  std::vector<const uint8_t*> rows;
  for (const auto& r : table.records) rows.push_back(r.get());
  tables::WriteParadoxFile(route, s, rows, {});

  // The previous session ended as a closed program ends it: its work copy is no longer in use,
  // so the start keeps the work without asking about an interrupted session.
  {
    tables::Session session;
    tables::Cursor header("header");
    header.SetTable(session.Open(data / std::string(data::kWorkFolderName)), data::kWorkCopyName);
    header.Open();
    header.First();
    if (!header.IsEmpty()) {
      header.Edit();
      header.Fields(data::FileField(data::headerrow::InUse)).SetInteger(0);
      header.Post();
    }
    header.Close();
    session.Close();
  }
  return data;
}

// The data folder of each size, made once per run.
const fs::path& DataFolder(int routeRows) {
  static std::map<int, fs::path> folders;
  auto it = folders.find(routeRows);
  if (it == folders.end()) it = folders.emplace(routeRows, MakeDataFolder(routeRows)).first;
  return it->second;
}

// One start in a fresh process; the seconds to the idle main window, or a negative number when
// the program did not start.
double StartInAFreshProcess(const fs::path& data) {
  int pipeEnds[2];
  if (pipe(pipeEnds) != 0) return -1;
  const auto begin = std::chrono::steady_clock::now();
  const pid_t child = fork();
  if (child == 0) {
    close(pipeEnds[0]);
    int argc = 1;
    char name[] = "startup_bench";
    char* argv[] = {name, nullptr};
    shell::qt::Application app(argc, argv);
    shell::qt::ProgramRun run;
    char started = 0;
    if (run.Start(data, data.parent_path() / "instance", std::nullopt) == shell::qt::ProgramRun::Outcome::Started) {
      while (!run.Main()->StartFinished()) QApplication::processEvents(QEventLoop::AllEvents, 5);
      started = 1;
    }
    if (write(pipeEnds[1], &started, 1) != 1) _exit(2);
    _exit(0);  // the closing is not what a start costs
  }
  close(pipeEnds[1]);
  if (child < 0) {
    close(pipeEnds[0]);
    return -1;
  }
  char started = 0;
  const bool heard = read(pipeEnds[0], &started, 1) == 1;
  const auto end = std::chrono::steady_clock::now();
  close(pipeEnds[0]);
  int status = 0;
  waitpid(child, &status, 0);
  if (!heard || !started || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return -1;
  return std::chrono::duration<double>(end - begin).count();
}

void BM_StartInAFreshProcess(benchmark::State& state) {
  const int rows = static_cast<int>(state.range(0));
  const fs::path& pristine = DataFolder(rows);
  // Each start on a copy of the same closed session (a start that is not closed leaves its work
  // marked as in use).
  const fs::path run = pristine.parent_path().parent_path() / ("startup_bench-run-" + std::to_string(rows));
  for (auto _ : state) {
    state.PauseTiming();
    fs::remove_all(run);
    fs::copy(pristine.parent_path(), run, fs::copy_options::recursive);
    state.ResumeTiming();
    const double seconds = StartInAFreshProcess(run / pristine.filename());
    if (seconds < 0) {
      state.SkipWithError("the program did not start");
      return;
    }
    state.SetIterationTime(seconds);
  }
  state.counters["route_rows"] = rows / kRoutePerProfile * (kRoutePerProfile - 1);
}
BENCHMARK(BM_StartInAFreshProcess)
    ->Arg(3125)
    ->Arg(12500)
    ->Arg(50000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5)
    ->UseManualTime();

// The peer: every work table's bytes read once, as plainly as it gets.
void BM_PeerReadWorkTables(benchmark::State& state) {
  const int rows = static_cast<int>(state.range(0));
  const fs::path work = DataFolder(rows) / std::string(data::kWorkFolderName);
  std::vector<char> bytes;
  double total = 0;
  for (auto _ : state) {
    total = 0;
    for (const auto& e : fs::directory_iterator(work)) {
      if (!e.is_regular_file()) continue;
      std::ifstream in(e.path(), std::ios::binary);
      bytes.resize(static_cast<size_t>(e.file_size()));
      in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
      benchmark::DoNotOptimize(bytes.data());
      total += static_cast<double>(bytes.size());
    }
  }
  state.counters["bytes"] = total;
}
BENCHMARK(BM_PeerReadWorkTables)->Arg(3125)->Arg(12500)->Arg(50000)->Unit(benchmark::kMillisecond)->MinTime(2)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
  // One 1280 x 1024 screen: below 1000 pixels the start stops at a warning box.
  bench::UseOffscreenScreen("startup_bench", 1280);
  // No Qt object in this process: each start forks a child that makes its own.
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
