// The project desktop's commands on a large project: 300 profiles with 30,000 route nodes (a
// collector with eight branches at its node 50, then collectors with nine branches each), beside
// a small project of one profile.
// - "Usuń" with the renumbering after it: the small project deleted in front of the large one
//   (the large one's rows all take the new number), and the large one deleted in front of the
//   small one (its 30,000 rows deleted). The tables are built again, untimed, before each run.
// - "wszystkie": every profile of the large project computed again (each collector as a whole,
//   then every branch through its connection).
// - The peer: the large project's route rows read once through a cursor.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "BenchProgram.h"
#include "HeadlessMainWindowHost.h"
#include "compute/LabelDictionary.h"
#include "compute/NetworkStructure.h"
#include "compute/NewProfiles.h"
#include "data/AuxCursorSet.h"
#include "data/ControlNames.h"
#include "data/MainCursorSet.h"
#include "data/ProfileReaders.h"
#include "data/Program.h"
#include "data/RouteEditState.h"
#include "data/RowFields.h"
#include "edit/Install.h"
#include "edit/ProfileRecalculation.h"
#include "platform/tables/Cursor.h"
#include "platform/tables/Database.h"
#include "platform/ui/HeadlessShell.h"
#include "shell/MainForm.h"
#include "shell/ProjectCommands.h"
#include "platform/ui/ShellServices.h"

namespace fs = std::filesystem;

namespace {

using tables::Cursor;
using tables::Value;
namespace field = data::field;

constexpr int kProfiles = 300, kNodes = 100, kBranchNode = 50;

using bench::QuietHost;

class Projects {
 public:
  Projects() {
    folder_ = fs::temp_directory_path() / "project_grid_bench";
    fs::remove_all(folder_);
    bench::WriteTemplates(folder_, bench::Templates::Shipped);
    shell_.SetRecording(false);
    shell_.SetDefaultExit(ui::BoxExit::Button1);  // every question answered "&Tak"
    scoped_ = std::make_unique<ui::ScopedShell>(shell_);
    program_ = std::make_unique<data::Program>(folder_);
    data::Program& p = *program_;
    edit::Install(p, ui::Shell());
    bench::StartModules(p);
    p.DMC->Config.Open();
    form_ = std::make_unique<shell::TFormMain>(p, host_);
  }
  ~Projects() {
    form_.reset();
    program_.reset();
    scoped_.reset();
    std::error_code ec;
    fs::remove_all(folder_, ec);
  }

  data::Program& P() { return *program_; }
  shell::TFormMain& Form() { return *form_; }

  // Empty work tables, then the large project as number `large` and the small one as `small`.
  void Build(int large, int small) {
    data::Program& p = *program_;
    p.DM->ResetWorkDatabase();
    p.DMC->Config.Open();
    {
      data::BusyScope busy(p);
      tables::Session::ActionScope action(p.Session);
      compute::CreateProjectFromConfigSet(p, ui::Shell(), small);
      compute::CreateProjectFromConfigSet(p, ui::Shell(), large);
      // The large project's own profiles replace the one it was made with.
      Cursor rows("rows");
      auto open = [&](const char* table) {
        rows.Close();
        rows.SetTable(p.WorkDb(), table);
        rows.Open();
      };
      open("Baza2.db");
      rows.FindKey({int64_t(large), int64_t(1), int64_t(0), int64_t(0)});
      rows.Delete();
      auto append = [&](const std::vector<std::pair<int, Value>>& values) {
        rows.Append();
        for (const auto& [f, v] : values) rows.Fields(f).SetValue(v);
        rows.Post();
      };
      struct Prof {
        int k, b;
        double x0, y0;
        std::string pkt;
      };
      std::vector<Prof> profs;
      for (int i = 0; i < kProfiles; ++i) {
        Prof pr;
        pr.k = i < 9 ? 1 : 2 + (i - 9) / 10;
        pr.b = i < 9 ? i : (i - 9) % 10;
        const int at = pr.k == 1 ? kBranchNode : 10 * pr.b;
        pr.x0 = pr.b == 0 ? 0 : at * 20.0;
        pr.y0 = pr.k * 10000.0;
        if (pr.b != 0) pr.pkt = "P" + std::to_string(pr.k) + "_" + std::to_string(at);
        profs.push_back(pr);
      }
      for (const Prof& pr : profs)
        append({{0, int64_t(large)}, {1, int64_t(pr.k)}, {2, int64_t(pr.b)}, {3, int64_t(0)}, {11, pr.pkt}});
      open("Baza3.db");
      for (const Prof& pr : profs) {
        double mb = 0, x = pr.x0, y = pr.y0;
        int32_t previousKey = 0;
        for (int j = 0; j < kNodes; ++j) {
          double ox = x, oy = y, odl = 0;
          if (j > 0) {
            if (pr.b == 0) x += 20;
            else y += pr.b % 2 ? 15 : -15;
            odl = pr.b == 0 ? 20 : 15;
            mb += odl;
          }
          const int32_t key = static_cast<int32_t>(mb * 100 + 0.5);
          std::string name = "P" + std::to_string(pr.k) + "_" + std::to_string(j);
          if (pr.b != 0) name = j == 0 ? pr.pkt : "B" + std::to_string(pr.k) + "_" + std::to_string(pr.b) + "_" + std::to_string(j);
          const bool branchPoint = pr.b == 0 && ((pr.k == 1 && j == kBranchNode) || (pr.k != 1 && j % 10 == 0 && j > 0));
          append({{0, int64_t(large)}, {1, int64_t(pr.k)}, {2, int64_t(pr.b)}, {3, int64_t(0)},
                  {4, int64_t(j == 0 ? 0 : 1)}, {5, int64_t(j == 0 ? 0 : 1)}, {6, int64_t(key)},
                  {7, int64_t(previousKey)}, {8, mb}, {9, std::string(branchPoint ? "PW" : "PZ")}, {11, name},
                  {12, odl}, {15, x}, {16, y}, {50, ox}, {51, oy}, {52, 100.0 - j * 0.01}});
          previousKey = key;
        }
      }
      rows.Close();
    }
    tables::Session::ActionScope action(p.Session);
    SelectProject(large);
    data::TRouteEdit edit;
    compute::AnalyseNetworkStructure(p, edit, ui::Shell(), true);
    compute::LoadLabelDictionary(p);
  }

  void SelectProject(int project) {
    data::Program& p = *program_;
    data::BusyScope busy(p);
    p.DM->FirstAllProjectTables();
    p.DP->RefreshAuxTables();
    p.DP->SelectProject(project);
    p.DP->LocateProject(project);
    data::SelectProfile(1, 0, 0);
    p.DP->LocateProfile(1, 0, 0);
  }

  int RouteRowsOf(int project) {
    Cursor c("count");
    c.SetTable(program_->WorkDb(), "Baza3.db");
    c.Open();
    int n = 0;
    for (c.FindNearest({int64_t(project)}); !c.Eof() && c.Fields(field::Projekt).AsInteger() == project; c.Next()) ++n;
    return n;
  }

 private:
  fs::path folder_;
  ui::HeadlessShell shell_;
  std::unique_ptr<ui::ScopedShell> scoped_;
  QuietHost host_;
  std::unique_ptr<data::Program> program_;
  std::unique_ptr<shell::TFormMain> form_;
};

Projects& TheProjects() {
  static Projects projects;
  return projects;
}

// Arg 0: the small project (1) in front of the large one (2) deleted; 1: the large one (1) in
// front of the small one (2).
void BM_DeleteProjectWithRenumbering(benchmark::State& state) {
  Projects& pr = TheProjects();
  const bool large = state.range(0) == 1;
  for (auto _ : state) {
    state.PauseTiming();
    pr.Build(large ? 1 : 2, large ? 2 : 1);
    pr.SelectProject(1);
    state.ResumeTiming();
    shell::DeleteProjectClick(pr.Form());
    state.PauseTiming();
    const int left = pr.RouteRowsOf(1), gone = pr.RouteRowsOf(2);
    if (gone != 0 || (large ? left > 10 : left < kProfiles * kNodes))
      state.SkipWithError("the project was not deleted and renumbered");
    state.ResumeTiming();
  }
}
BENCHMARK(BM_DeleteProjectWithRenumbering)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_RecalculateAllProfiles(benchmark::State& state) {
  Projects& pr = TheProjects();
  pr.Build(1, 2);
  for (auto _ : state) {
    state.PauseTiming();
    pr.SelectProject(1);
    state.ResumeTiming();
    tables::Session::ActionScope action(pr.P().Session);
    edit::RecalculateAllProfiles(pr.P(), ui::Shell(), 0);
  }
  if (pr.P().Controls.Text(ctl::FormMain.STxtObliczenia) != "wykonane") state.SkipWithError("not computed");
}
BENCHMARK(BM_RecalculateAllProfiles)->Unit(benchmark::kMillisecond)->Iterations(3);

// The peer: every route row of the large project read once (chainage, coordinates, kind).
void BM_ReadRouteRowsOnce(benchmark::State& state) {
  Projects& pr = TheProjects();
  pr.Build(1, 2);
  double sum = 0;
  for (auto _ : state) {
    Cursor c("read");
    c.SetTable(pr.P().WorkDb(), "Baza3.db");
    c.Open();
    for (c.First(); !c.Eof(); c.Next())
      sum += c.Fields(field::Mb).AsFloat() + c.Fields(field::X).AsFloat() + c.Fields(field::Y).AsFloat() +
             static_cast<double>(c.Fields(field::ID).AsString().size());
  }
  benchmark::DoNotOptimize(sum);
}
BENCHMARK(BM_ReadRouteRowsOnce)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
