// Start of the program to an idle main window over a work database of 5,000, 20,000 and 50,000
// route rows (200 per profile, the previous session's work kept), beside a minimal Qt window
// started the same way. Each start execs the built program as run.sh does (WODOLINIARZ_DANE names
// a copy of the prepared data folder, GLIBC_TUNABLES as run.sh sets it), so the program's own
// loading, the template comparison of the data folder, the splash, the windows and the start
// sequence are all in the figure. The program writes a line on the pipe it is handed
// (WODOLINIARZ_READY_FD) when the start sequence has run and its event loop first waits; the bench
// then kills it (the closing is not what a start costs).
// It runs on the display it is given; with none it falls back to an offscreen 1280 x 1024 screen
// (label: the platform). As a user's desktop has it:
//   xvfb-run -a -s "-screen 0 1280x1024x24" build/startup_bench
// Another build of the program (a copy with its lokalizacja.txt beside it) with --program=PATH.
//   - BM_StartTheProgram/rows: from the exec to the idle main window.
//   - BM_PeerStartAMinimalWindow: the same for a program that only shows a window.
//   - BM_PeerReadWorkTables/rows: the work tables' bytes read once, as plainly as it gets.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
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
#include <string>
#include <string_view>
#include <vector>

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

std::string& ProgramPath() {
  static std::string path = PROGRAM_PATH;
  return path;
}

// The environment run.sh gives the program, with the data folder and the ready pipe.
std::vector<std::string> StartEnvironment(const fs::path& data, int readyFd) {
  std::vector<std::string> env;
  std::string tunables;
  for (char** e = environ; *e; ++e) {
    const std::string_view v(*e);
    if (v.starts_with("WODOLINIARZ_DANE=") || v.starts_with("WODOLINIARZ_READY_FD=")) continue;
    if (v.starts_with("GLIBC_TUNABLES=")) {
      tunables = std::string(v.substr(15)) + ":";
      continue;
    }
    env.emplace_back(v);
  }
  env.push_back("WODOLINIARZ_DANE=" + data.string());
  env.push_back("GLIBC_TUNABLES=" + tunables + "glibc.malloc.hugetlb=1");
  env.push_back("WODOLINIARZ_READY_FD=" + std::to_string(readyFd));
  return env;
}

// One start of `program`; the seconds from the exec to its line on the ready pipe, or a negative
// number when it did not come within a minute.
double StartOnce(const std::string& program, const fs::path& data) {
  int ends[2];
  if (pipe2(ends, O_CLOEXEC) != 0) return -1;
  // The write end stays open across the exec; the read end does not.
  const int childEnd = fcntl(ends[1], F_DUPFD, 10);
  close(ends[1]);
  std::vector<std::string> env = StartEnvironment(data, childEnd);
  std::vector<char*> envp;
  for (std::string& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);
  std::string name = program;
  char* argv[] = {name.data(), nullptr};
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  pid_t child = -1;
  const auto begin = std::chrono::steady_clock::now();
  const int spawned = posix_spawn(&child, program.c_str(), &actions, nullptr, argv, envp.data());
  posix_spawn_file_actions_destroy(&actions);
  close(childEnd);
  double seconds = -1;
  if (spawned == 0) {
    pollfd p{ends[0], POLLIN, 0};
    char line[16];
    if (poll(&p, 1, 60000) == 1 && read(ends[0], line, sizeof line) > 0)
      seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
    kill(child, SIGKILL);
    int status = 0;
    waitpid(child, &status, 0);
  }
  close(ends[0]);
  return seconds;
}

// Each start on a fresh copy of the same closed session (a killed start leaves its work marked
// as in use); the copy is not timed.
void StartFromCopies(benchmark::State& state, const std::string& program, const fs::path& pristine) {
  const fs::path run = pristine.parent_path().parent_path() / (pristine.parent_path().filename().string() + "-run");
  for (auto _ : state) {
    state.PauseTiming();
    fs::remove_all(run);
    fs::copy(pristine.parent_path(), run, fs::copy_options::recursive);
    state.ResumeTiming();
    const double seconds = StartOnce(program, run / pristine.filename());
    if (seconds < 0) return state.SkipWithError("the program did not tell it was ready within a minute");
    state.SetIterationTime(seconds);
  }
  fs::remove_all(run);
  const char* platform = std::getenv("QT_QPA_PLATFORM");
  state.SetLabel(platform ? std::string(platform).substr(0, std::string(platform).find(':')) : "display");
}

void BM_StartTheProgram(benchmark::State& state) {
  const int rows = static_cast<int>(state.range(0));
  StartFromCopies(state, ProgramPath(), DataFolder(rows));
  state.counters["route_rows"] = rows / kRoutePerProfile * (kRoutePerProfile - 1);
}
BENCHMARK(BM_StartTheProgram)
    ->Arg(5000)
    ->Arg(20000)
    ->Arg(50000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(7)
    ->UseManualTime();

void BM_PeerStartAMinimalWindow(benchmark::State& state) {
  // Its data folder is the smallest project's, which it never reads.
  StartFromCopies(state, PEER_PROGRAM_PATH, DataFolder(5000));
}
BENCHMARK(BM_PeerStartAMinimalWindow)->Unit(benchmark::kMillisecond)->Iterations(7)->UseManualTime();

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
BENCHMARK(BM_PeerReadWorkTables)->Arg(5000)->Arg(20000)->Arg(50000)->Unit(benchmark::kMillisecond)->MinTime(2)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
  // --program=PATH: another build of the program (with its lokalizacja.txt beside it).
  int kept = 1;
  for (int i = 1; i < argc; ++i) {
    const std::string_view a(argv[i]);
    if (a.starts_with("--program=")) ProgramPath() = std::string(a.substr(10));
    else argv[kept++] = argv[i];
  }
  argc = kept;
  // Without a display, one 1280 x 1024 offscreen screen: below 1000 pixels the start stops at a
  // warning box.
  const char* display = std::getenv("DISPLAY");
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  if ((!display || !*display) && (!wayland || !*wayland)) bench::UseOffscreenScreen("startup_bench", 1280);
  // No Qt object in this process: the programs it starts make their own.
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
