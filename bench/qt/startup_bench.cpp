// Start of the program to an idle main window (splash, data modules, windows, the timed start
// sequence with the previous session's work tables kept) over a work database of 250 profiles and
// 50,000 route rows, on the offscreen platform. The closing shutdown is not timed.
#include <benchmark/benchmark.h>

#include <stdlib.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>

#include "data/SettingsModules.h"
#include "data/MainCursorSet.h"
#include "data/AuxCursorSet.h"
#include "shell/FileCommands.h"
#include "compute/NewProfiles.h"
#include "data/Program.h"
#include "data/SettingsResources.h"
#include "data/TableLayouts.h"
#include "platform/tables/FieldCodec.h"
#include "platform/tables/ParadoxFile.h"
#include "platform/ui/HeadlessShell.h"
#include "shell/qt/MainWindow.h"
#include "shell/qt/Startup.h"

namespace fs = std::filesystem;

namespace {

constexpr int kProfiles = 250;
constexpr int kRoutePerProfile = 200;

fs::path MakeDataFolder() {
  const fs::path data = fs::temp_directory_path() / "startup_bench" / "dane";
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
    for (int k = 2; k <= kProfiles; ++k) compute::AddProfile(1, k, 0, 0);
  }

  // Their route rows, written straight into the route table in key order.
  const fs::path route = data / std::string(data::kWorkFolderName) / "Baza3.db";
  tables::ParadoxData table = tables::ReadParadoxFile(route);
  const tables::TableSchema& s = table.schema;
  const auto off = s.Offsets();
  const uint32_t size = off.back();
  int32_t nr = 100000;
  for (int k = 1; k <= kProfiles; ++k)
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
  return data;
}

void BM_StartToIdleMainWindow(benchmark::State& state) {
  static const fs::path data = MakeDataFolder();
  const fs::path instance = data.parent_path() / "instance";
  for (auto _ : state) {
    shell::qt::ProgramRun run;
    if (run.Start(data, instance, std::nullopt) != shell::qt::ProgramRun::Outcome::Started) {
      state.SkipWithError("the program did not start");
      return;
    }
    while (!run.Main()->StartFinished()) QApplication::processEvents(QEventLoop::AllEvents, 5);
    state.PauseTiming();
    run.Main()->close();
    state.ResumeTiming();
  }
  state.counters["route_rows"] = kProfiles * kRoutePerProfile;
}
BENCHMARK(BM_StartToIdleMainWindow)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
  // One 1280 x 1024 screen: below 1000 pixels the start stops at a warning box.
  const fs::path screen = fs::temp_directory_path() / "startup_bench-screen.json";
  std::ofstream(screen) << R"({"screens": [{"name": "s1", "x": 0, "y": 0, "width": 1280, "height": 1024}]})";
  setenv("QT_QPA_PLATFORM", ("offscreen:configfile=" + screen.string()).c_str(), 0);
  shell::qt::Application app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
