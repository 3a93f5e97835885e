// The manhole sections of a 400-node profile drawn into the preview's display list at each detail
// level: the share of a profile regeneration that the wells take.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "BenchProgram.h"
#include "cad/DrawingOutput.h"
#include "compute/Wells.h"
#include "data/DrawingConfig.h"
#include "data/Program.h"
#include "edit/Install.h"
#include "profile/ManholeSections.h"
#include "profile/ProfileSheet.h"
#include "view/FormView.h"
#include "platform/ui/ShellServices.h"

namespace {

namespace fs = std::filesystem;

constexpr int kNodes = 400;

// The folder path is fixed, so two instances must not exist at once: each constructor and
// destructor deletes that folder whole. Draw takes its output and sheet from cad::Output() and
// profile::Sheet(), not from the members here.
struct Wells {
  fs::path folder = fs::temp_directory_path() / "manhole_bench";
  std::unique_ptr<data::Program> program;
  data::TDrawingConfig config;
  cad::TDrawingOutput output;
  std::unique_ptr<cad::ScopedOutput> scopedOutput;
  view::TFormView view{view::kProfileViewMode}, plan{view::kPlanViewMode};
  std::unique_ptr<profile::TProfileSheet> sheet;
  std::unique_ptr<profile::ScopedSheet> scopedSheet;
  std::vector<compute::TWellDrawRecord> records;

  Wells() {
    fs::remove_all(folder);
    bench::WriteTemplates(folder, bench::Templates::Empty);
    program = std::make_unique<data::Program>(folder);
    edit::AttachTableEvents(*program, ui::Shell());
    for (auto& l : config.LayerTable) l.Weight = 0.25f;
    output.SetConfig(&config);
    scopedOutput = std::make_unique<cad::ScopedOutput>(output);
    view.BindOutput(&output);
    plan.BindOutput(&output);
    // The scales must be set before the records are filled, because the lambda that fills them
    // divides by VertScale.
    view.HorzScale = 0.5;
    view.VertScale = 0.05;
    sheet = std::make_unique<profile::TProfileSheet>(*program, view, plan);
    scopedSheet = std::make_unique<profile::ScopedSheet>(*sheet);
    const char* systems[] = {"Typowy", "Pref.", "BS", "Typowy"};
    for (int i = 0; i < kNodes; ++i) {
      compute::TWellDrawRecord r;
      r.Stat = systems[i % 4];
      r.Mat = "B";
      r.Obiekt = 1;
      // Field n lands in Values[n - 11], with metres turned into drawing units: set(12, 0.6)
      // stores 0.6 / 0.05 = 12 in Values[1].
      auto set = [&](int n, double metres) { r.Values[static_cast<size_t>(n - 11)] = float(metres / view.VertScale); };
      set(11, 0.1), set(12, 0.6), set(16, 1.0), set(18, 0.15), set(19, 0.1), set(20, 0.1), set(21, 0.17),
          set(27, 0.8);
      // Stored as it stands, without the division by VertScale that set applies.
      r.Values[17 - 11] = 2.5f;
      // Tells the two "Typowy" entries apart: records 3, 7, 11 and so on, 100 of the 400, also
      // carry fields 14, 15 and 25.
      if (i % 4 == 3) set(14, 1.0), set(25, 0.2), r.Values[15 - 11] = 1.5f;
      records.push_back(r);
    }
  }
  // Released in reverse order of construction, since the sheet was built on the program. Left to
  // the implicit member destruction, the program would outlive the removal of its folder.
  ~Wells() {
    scopedSheet.reset();
    sheet.reset();
    program.reset();
    fs::remove_all(folder);
  }

  void Draw(int detail) {
    view.DetailLevel = detail;
    view.SetGroupCount(0);
    view.EnsureEntryCount(0, 1);
    view.ResetEntityCounters(0, -1);
    view.EnsureLayerCount(0, 1, 28);
    cad::Output().SelectLayer(0, 5);
    // Drawing units per metre of height: 1 / 0.05 = 20, so 4.5 * v puts that level 90 units above
    // base.
    const double v = 1 / view.VertScale;
    for (int i = 0; i < kNodes; ++i) {
      // Wells stand 25 units apart, from 10 to 9985, and base cycles through 100 to 106.
      const double x = 10 + 25.0 * i, base = 100 + (i % 7);
      profile::DrawManholeSection(profile::Sheet(), 0, 0, 1, records[static_cast<size_t>(i)], x, base + 4.5 * v, 0,
                                  base + 0.2 * v, base, base + 0.24 * v, base + 0.25 * v, 0.3 * v, base + 0.22 * v,
                                  base + 0.21 * v, 0.3 * v, 1.2 / view.HorzScale, false, i % 10 == 0 ? 1 : 0,
                                  static_cast<uint8_t>(detail), 0);
    }
  }
};

void BM_ManholeSectionsPreview(benchmark::State& state) {
  Wells wells;
  const int detail = static_cast<int>(state.range(0));
  wells.Draw(detail);  // sizes the lists; the runs measured reuse them
  for (auto _ : state) {
    wells.Draw(detail);
    benchmark::DoNotOptimize(wells.view.DisplayList.data());
  }
  // Counts wells, not passes, so the reported rate is sections per second.
  state.SetItemsProcessed(state.iterations() * kNodes);
}
BENCHMARK(BM_ManholeSectionsPreview)->DenseRange(0, 3)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
