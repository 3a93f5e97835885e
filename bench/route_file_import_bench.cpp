// Reading a numeric route file of 1,875, 7,500 and 30,000 points into a profile holding its first
// point, as the numeric import window starts it: the whole file checked, every point appended to the route table
// with its direction and deflection, the profile recomputed once, all in one action committed to
// the journal. The project holds 200 other profiles of 100 rows each, so the route table is not
// empty around the imported profile. Each repetition reads into a fresh profile of its own (so
// the measured import is always the same), with the real computation installed.
// Counters: points (appended per import), notices (updates of the wait notice; the throttle lets
// at most one through every 100 ms, so notices stays near the import's time in tenths of a
// second), ms_per_notice (the time between updates, never below 100).
// BM_PeerReadRouteFile/points: the peer of the same run, the file's bytes read once.
// Run: build/route_file_import_bench
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <iterator>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "BenchProgram.h"
#include "edit/Install.h"
#include "data/AuxCursorSet.h"
#include "data/MainCursorSet.h"
#include "data/ProfileReaders.h"
#include "data/Program.h"
#include "data/RowFields.h"
#include "data/SettingsModules.h"
#include "platform/files/FileServices.h"
#include "platform/tables/Cursor.h"
#include "platform/tables/Database.h"
#include "platform/ui/HeadlessShell.h"
#include "platform/ui/ShellServices.h"
#include "sheets/NumericRouteFiles.h"

namespace fs = std::filesystem;

namespace {

using tables::Value;
namespace f = data::field;

constexpr int kSizes[] = {1875, 7500, 30000};
constexpr int kRepetitions = 3;
constexpr int kOtherProfiles = 200;
constexpr int kOtherRows = 100;
constexpr int kImportProfiles = 12;  // collectors 1..12 take the imports; others follow

// The quiet shell, counting the import's wait notices as the window's notice would show them.
class CountingShell : public ui::HeadlessShell {
 public:
  void ShowWaitNotice(std::string_view line1, std::string_view line2, std::string_view line3) override {
    ++Notices;
    HeadlessShell::ShowWaitNotice(line1, line2, line3);
  }
  int64_t Notices = 0;
};

class Project {
 public:
  Project() : scoped_(shell_) {
    shell_.SetRecording(false);
    shell_.SetDefaultExit(ui::BoxExit::Button1);
    folder_ = fs::temp_directory_path() / "route_file_import_bench";
    fs::remove_all(folder_);
    bench::WriteTemplates(folder_, bench::Templates::Shipped);
    shell_.SetDataFolder(folder_);
    program_ = std::make_unique<data::Program>(folder_);
    data::Program& p = *program_;
    edit::Install(p, ui::Shell());
    bench::StartModules(p);
    p.DMC->Config.Open();
    p.DMT->Wymiary.Open();
    Fill();
    p.Session.Checkpoint();
    WriteRouteFile();
  }
  ~Project() {
    program_.reset();
    std::error_code ec;
    fs::remove_all(folder_, ec);
  }

  data::Program& P() { return *program_; }
  fs::path Routes() const { return folder_ / "TRASY"; }

  void Select(int collector) {
    data::Program& p = P();
    p.DM->FirstAllProjectTables();
    p.DP->RefreshAuxTables();
    p.DP->SelectProject(1);
    data::SelectProfile(collector, 0, 0);
  }
  int64_t Notices() const { return shell_.Notices; }

 private:
  void Fill() {
    data::Program& p = P();
    data::BusyScope busy(p);
    tables::Session::ActionScope action(p.Session);
    tables::Cursor projects("bProjects"), profiles("bProfiles"), route("bRoute");
    projects.SetTable(p.WorkDb(), "Baza1.db");
    profiles.SetTable(p.WorkDb(), "Baza2.db");
    route.SetTable(p.WorkDb(), "Baza3.db");
    for (tables::Cursor* c : {&projects, &profiles, &route}) c->Open();
    projects.Append();
    projects.FieldByName("N0").SetInteger(1);
    projects.FieldByName("N9").SetString("P1");
    projects.Post();
    for (int k = 1; k <= kImportProfiles + kOtherProfiles; ++k) {
      profiles.Append();
      profiles.FieldByName("N0").SetInteger(1);
      profiles.FieldByName("N1").SetInteger(k);
      profiles.FieldByName("N2").SetInteger(0);
      profiles.FieldByName("N3").SetInteger(0);
      profiles.Post();
      const int rows = k <= kImportProfiles ? 1 : kOtherRows;
      for (int i = 0; i < rows; ++i) {
        std::vector<Value> v(static_cast<size_t>(route.FieldCount()));
        v[f::Projekt] = int64_t(1);
        v[f::Kolektor] = int64_t(k);
        v[f::Profil] = int64_t(0);
        v[f::Trasa] = int64_t(0);
        v[f::Wersja] = int64_t(i == 0 ? 0 : 1);
        v[f::Obiekt] = int64_t(i == 0 ? 0 : 1);
        v[f::PZ] = int64_t(i * 1000);
        v[f::ODC] = int64_t(i == 0 ? 0 : (i - 1) * 1000);
        v[f::Mb] = double(i * 10);
        v[f::ID] = std::string("PZ");
        v[f::Pkt] = std::string("S") + std::to_string(i + 1);
        v[f::X] = 1000.0 + i * 10;
        v[f::Y] = 2000.0;
        v[f::OtherEnd(f::X)] = 1000.0 + (i == 0 ? 0 : (i - 1) * 10);
        v[f::OtherEnd(f::Y)] = 2000.0;
        v[f::Odl] = i == 0 ? 0.0 : 10.0;
        route.AppendRecord(v);
      }
    }
  }

  // Points with the shipped widths (running number, name, X, Y, two levels), one file for each
  // importing collector, of the size that collector's turn measures: node names are unique in a
  // project, so each file names its points with a letter of its own ("duza3.xyz": C1 to C1875).
  void WriteRouteFile() {
    fs::create_directories(Routes());
    for (int k = 1; k <= kImportProfiles; ++k) {
      std::ofstream out(Routes() / ("duza" + std::to_string(k) + ".xyz"), std::ios::binary);
      char line[128];
      const int points = kSizes[((k - 1) / kRepetitions) % std::size(kSizes)];
      for (int i = 1; i <= points; ++i) {
        const double x = 5500000 + i * 7.25, y = 7400000 + (i % 50) * 1.5;
        const std::string name = std::string(1, char('A' + k - 1)) + std::to_string(i);
        std::snprintf(line, sizeof line, "%5d%10s%14.4f%14.4f%9.2f%9.2f\r\n", i, name.c_str(), x, y,
                      100 + (i % 100) * 0.1, 99.5 + (i % 100) * 0.1);
        out << line;
      }
    }
  }

  CountingShell shell_;
  ui::ScopedShell scoped_;
  fs::path folder_;
  std::unique_ptr<data::Program> program_;
};

Project& TheProject() {
  static Project project;
  return project;
}

void BM_RouteFileImport(benchmark::State& state) {
  Project& project = TheProject();
  data::Program& p = project.P();
  static int next = 1;
  sheets::numeric::FileRequest request;
  request.RoutesFolder = project.Routes();
  int64_t notices = 0;
  int64_t points = 0;
  double seconds = 0;
  for (auto _ : state) {
    state.PauseTiming();
    if (next > kImportProfiles || state.range(0) != kSizes[((next - 1) / kRepetitions) % std::size(kSizes)]) {
      state.SkipWithError("no fresh profile of this size left: run the sizes in their order");
      break;
    }
    request.RouteName = "duza" + std::to_string(next);
    project.Select(next++);
    sheets::numeric::FileLinks links;
    const int64_t noticesBefore = project.Notices();
    state.ResumeTiming();
    const auto start = std::chrono::steady_clock::now();
    sheets::numeric::RunFileCommand(p, request, false, links);
    seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    state.PauseTiming();
    notices += project.Notices() - noticesBefore;
    p.DP->TrasaAll.Refresh();
    points += p.DP->TrasaAll.RecordCount();
    state.ResumeTiming();
  }
  state.counters["points"] = benchmark::Counter(double(points), benchmark::Counter::kAvgIterations);
  state.counters["notices"] = benchmark::Counter(double(notices), benchmark::Counter::kAvgIterations);
  state.counters["ms_per_notice"] = notices ? seconds * 1000 / notices : 0;
}

// The peer: the same file's bytes read once.
void BM_PeerReadRouteFile(benchmark::State& state) {
  Project& project = TheProject();
  int k = 1;
  while (kSizes[((k - 1) / kRepetitions) % std::size(kSizes)] != state.range(0)) ++k;
  const fs::path file = project.Routes() / ("duza" + std::to_string(k) + ".xyz");
  for (auto _ : state) benchmark::DoNotOptimize(files::ReadFile(file));
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(fs::file_size(file)));
}

// Size by size: each import takes the next fresh profile, whose file is of that size.
void Register() {
  for (int points : kSizes) {
    benchmark::RegisterBenchmark("BM_RouteFileImport", BM_RouteFileImport)
        ->Arg(points)
        ->Unit(benchmark::kMillisecond)
        ->Iterations(1)
        ->Repetitions(kRepetitions);
    benchmark::RegisterBenchmark("BM_PeerReadRouteFile", BM_PeerReadRouteFile)
        ->Arg(points)
        ->Unit(benchmark::kMillisecond)
        ->MinTime(0.5)
        ->UseRealTime();
  }
}

}  // namespace

int main(int argc, char** argv) {
  Register();
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
