// The vertical descriptions list of one profile rebuilt: 400 route nodes (every tenth with a name
// and an angle, every twentieth with a connection) and n objects (utilities, a road in every
// five, which is described at its middle after a seek of the node before it, and fittings).
// The table is emptied whole and refilled after an edit of the route (a list built from unchanged
// tables is kept); the time per rebuild should grow linearly with n (Complexity reports the fit).
#include <benchmark/benchmark.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "BenchProgram.h"
#include "compute/DescriptionList.h"
#include "edit/Install.h"
#include "data/DrawingConfig.h"
#include "data/RowFields.h"
#include "platform/tables/Cursor.h"
#include "platform/ui/ShellServices.h"

namespace fs = std::filesystem;

namespace {

using tables::Cursor;
using tables::Value;
namespace f = data::field;
namespace d = data::derived;

constexpr int kNodes = 400;

class File {
 public:
  explicit File(int objects) {
    folder_ = fs::temp_directory_path() / "description_list_bench";
    fs::remove_all(folder_);
    bench::WriteTemplates(folder_, bench::Templates::Empty);
    program_ = std::make_unique<data::Program>(folder_);
    data::Program& p = *program_;
    edit::Install(p, ui::Shell());
    bench::StartModules(p);
    if (p.DrawingConfig) p.DrawingConfig->OptionWords[12] = 0x480;

    p.BusyFlag = true;
    {
      tables::Session::ActionScope action(p.Session);
      Cursor projects("projects"), profiles("profiles"), route("route"), objectsTable("objects");
      projects.SetTable(p.WorkDb(), "Baza1.db");
      profiles.SetTable(p.WorkDb(), "Baza2.db");
      route.SetTable(p.WorkDb(), "Baza3.db");
      objectsTable.SetTable(p.WorkDb(), "Baza4.db");
      for (Cursor* c : {&projects, &profiles, &route, &objectsTable}) c->Open();
      std::vector<Value> pj(f::Opis2 + 1);
      pj[f::Projekt] = int64_t(1);
      projects.AppendRecord(pj);
      std::vector<Value> pr(f::Opis2 + 1);
      pr[f::Projekt] = int64_t(1);
      pr[f::Kolektor] = int64_t(1);
      pr[f::Profil] = pr[f::Trasa] = int64_t(0);
      profiles.AppendRecord(pr);
      const Value key[] = {int64_t(1), int64_t(1), int64_t(0), int64_t(0)};
      for (int i = 0; i < kNodes; ++i) {
        std::vector<Value> v(route.FieldCount());
        for (int k = 0; k < 4; ++k) v[size_t(k)] = key[k];
        v[f::Wersja] = v[f::Obiekt] = int64_t(i == 0 ? 0 : 1);
        v[f::PZ] = int64_t(i * 2500);
        v[f::ODC] = int64_t(i == 0 ? 0 : (i - 1) * 2500);
        v[f::Mb] = i * 25.0;
        v[f::ID] = std::string("PZ");
        v[f::Pkt] = "N" + std::to_string(i);
        v[f::RN4] = 100.0 - i * 0.05;
        if (i % 10 == 0) {
          v[d::Text1] = "S" + std::to_string(i);
          v[f::OtherEnd(f::Kt)] = 12.5;
        }
        if (i % 20 == 0) {
          v[114] = 98.0;  // _RW2: connection 2's level
          v[119] = 0.2;   // _D2: its size
          v[127] = std::string("przykanalik");  // OpisW2
        }
        route.AppendRecord(v);
      }
      for (int j = 0; j < objects; ++j) {
        std::vector<Value> v(objectsTable.FieldCount());
        for (int k = 0; k < 4; ++k) v[size_t(k)] = key[k];
        const double mb = 5 + (kNodes - 1) * 25.0 * j / objects;
        v[f::Mb] = mb;
        v[f::PZ] = v[f::ODC] = int64_t(std::floor(mb / 25) * 2500);
        v[f::ID] = std::string(j % 7 == 0 ? "arm" : "uzbr");
        v[d::Typ] = std::string(j % 5 == 0 ? "DROGA" : j % 7 == 0 ? "ZASUWA" : "KAN.");
        v[d::Dn] = 0.4;
        v[d::Dw] = 0.4;
        v[d::RC1] = 98.5;
        v[d::Text1] = "uzbrojenie " + std::to_string(j);
        objectsTable.AppendRecord(v);
      }
    }
    p.BusyFlag = false;
    p.DM->FirstAllProjectTables();
    p.DP->RefreshAuxTables();
    p.DP->LocateProject(1);
    p.DP->LocateProfile(1, 0, 0);
  }
  ~File() {
    program_.reset();
    std::error_code ec;
    fs::remove_all(folder_, ec);
  }
  data::Program& P() { return *program_; }

 private:
  fs::path folder_;
  std::unique_ptr<data::Program> program_;
};

void BM_RebuildDescriptionList(benchmark::State& state) {
  File file(static_cast<int>(state.range(0)));
  data::Program& p = file.P();
  int rows = 0;
  Cursor& route = p.DP->TrasaPom;
  double shift = 0;
  for (auto _ : state) {
    tables::Session::ActionScope action(p.Session);
    // An edit of the route, as before every rebuild in the program: a list built from the same
    // tables is kept as it is.
    state.PauseTiming();
    route.First();
    route.Edit();
    route.Fields(f::RTi).SetFloat(100 + (shift = 0.01 - shift));
    route.Post();
    state.ResumeTiming();
    compute::RebuildDescriptionList(p);
    rows = p.DP->OpisyPom.RecordCount();
  }
  state.counters["rows"] = rows;
  state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_RebuildDescriptionList)->Arg(250)->Arg(1000)->Arg(4000)->Arg(16000)->Unit(benchmark::kMillisecond)->Complexity();

}  // namespace

BENCHMARK_MAIN();
