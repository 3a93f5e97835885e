// The comparison level in force at a chainage, as drawing and lists ask for it along a profile:
// the cost of one call should not grow with the profile. Profiles of 1,000, 10,000 and 100,000
// rows (a node and three terrain points per segment, each row with its own comparison level) in a
// work folder built through the data modules; each iteration asks at 64 chainages spread over the
// profile.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <random>
#include <span>
#include <string>
#include <vector>

#include "BenchProgram.h"
#include "compute/ComparisonLevel.h"
#include "data/AuxCursorSet.h"
#include "data/MainCursorSet.h"
#include "data/Program.h"
#include "data/RowFields.h"
#include "data/SettingsModules.h"
#include "data/SettingsResources.h"
#include "data/TableLayouts.h"
#include "edit/Install.h"
#include "platform/tables/Cursor.h"
#include "platform/tables/Database.h"
#include "platform/tables/ParadoxFile.h"
#include "platform/ui/ShellServices.h"

namespace fs = std::filesystem;

namespace {

using tables::Cursor;
using tables::Value;

constexpr int kSizes[] = {1000, 10000, 100000};
constexpr int kQueries = 64;

// A data folder with empty templates, the modules started on it, and one profile per size
// (collector = its index + 1).
class Profiles {
 public:
  Profiles() {
    folder_ = fs::temp_directory_path() / "comparison_level_bench";
    fs::remove_all(folder_);
    bench::WriteTemplates(folder_, bench::Templates::Empty);
    program_ = std::make_unique<data::Program>(folder_);
    edit::AttachTableEvents(*program_, ui::Shell());
    data::Program& p = *program_;
    bench::StartModules(p);

    p.BusyFlag = true;
    tables::Session::ActionScope action(p.Session);
    p.DP->ProjektyPom.AppendRecord({int64_t(1)});
    Cursor route("route");
    route.SetTable(p.WorkDb(), "Baza3.db");
    route.Open();
    std::mt19937 rng(7);
    std::uniform_real_distribution<double> gap(5, 40);
    std::uniform_int_distribution<int> datum(80, 120);
    namespace f = data::field;
    for (size_t s = 0; s < std::size(kSizes); ++s) {
      const int collector = static_cast<int>(s) + 1;
      p.DP->ProfilePom.AppendRecord({int64_t(1), int64_t(collector), int64_t(0), int64_t(0)});
      double mb = 0;
      int32_t lastKey = 0;
      for (int i = 0; i < kSizes[s]; ++i) {
        const bool node = i % 4 == 0;
        std::vector<Value> v(f::OtherEnd(f::ODC) + 1);
        v[f::Projekt] = int64_t(1);
        v[f::Kolektor] = int64_t(collector);
        v[f::Profil] = int64_t(0);
        v[f::Trasa] = int64_t(0);
        v[f::Wersja] = int64_t(0);
        v[f::Obiekt] = int64_t(i == 0 ? 0 : 1);
        if (i > 0) mb = std::round((mb + gap(rng) / 4) * 100) / 100;
        const int32_t key = static_cast<int32_t>(std::nearbyint(mb * 100));
        v[f::PZ] = int64_t(node ? key : lastKey);
        v[f::ODC] = int64_t(lastKey);
        v[f::Mb] = mb;
        v[f::ID] = std::string(node ? "PZ" : "punkt");
        v[f::OtherEnd(f::ODC)] = int64_t(datum(rng));
        route.AppendRecord(v);
        if (node) lastKey = key;
      }
      lengths_[kSizes[s]] = mb;
    }
    route.Close();
    p.BusyFlag = false;
  }

  ~Profiles() {
    program_.reset();
    std::error_code ec;
    fs::remove_all(folder_, ec);
  }

  // The auxiliary set on the profile of this size; the chainages to ask at, spread over it.
  std::vector<double> Select(int size) {
    data::TDP& dp = *program_->DP;
    dp.ProjektyPom.FindKey({int64_t(1)});
    for (size_t s = 0; s < std::size(kSizes); ++s)
      if (kSizes[s] == size) dp.ProfilePom.FindKey({int64_t(1), int64_t(s + 1), int64_t(0), int64_t(0)});
    std::vector<double> at;
    std::mt19937 rng(3);
    std::uniform_real_distribution<double> jitter(-2, 2);
    for (int q = 0; q < kQueries; ++q) at.push_back(lengths_[size] * (q + 0.5) / kQueries + jitter(rng));
    return at;
  }
  int Rows() { return program_->DP->TerenSpr.RecordCount(); }
  data::TDP& DP() { return *program_->DP; }

 private:
  fs::path folder_;
  std::unique_ptr<data::Program> program_;
  std::map<int, double> lengths_;
};

Profiles& TheProfiles() {
  static Profiles profiles;
  return profiles;
}

void BM_ComparisonLevelAt(benchmark::State& state) {
  const int size = static_cast<int>(state.range(0));
  Profiles& p = TheProfiles();
  const std::vector<double> at = p.Select(size);
  data::TDP& dp = p.DP();
  for (auto _ : state)
    for (double x : at) benchmark::DoNotOptimize(compute::ComparisonLevelAt(dp, x));
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * at.size()));
  state.counters["rows"] = p.Rows();
  state.counters["per_call"] = benchmark::Counter(static_cast<double>(at.size()),
                                                  benchmark::Counter::kIsIterationInvariantRate |
                                                      benchmark::Counter::kInvert);
}
BENCHMARK(BM_ComparisonLevelAt)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
