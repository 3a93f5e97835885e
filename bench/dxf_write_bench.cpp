// Writing a DXF drawing of 1,000,000 entities through the drawing primitives, version 2000 and
// R12: a mix as a large plan or a long profile holds it (lines, open chains and closed sections,
// texts with Polish letters, circles), with bytes and entities per second. bench/ezdxf_write.py
// writes the same mix with ezdxf for comparison. The number formatting the writer uses is
// measured on its own against FormatFixedDot.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "cad/DrawingOutput.h"
#include "cad/DrawingTarget.h"
#include "cad/DxfFormat.h"
#include "data/NumberText.h"
#include "data/DrawingConfig.h"
#include "view/FormView.h"
#include "platform/ui/ShellServices.h"

namespace {

namespace fs = std::filesystem;

constexpr int64_t kEntities = 1'000'000;

data::TDrawingConfig BenchConfig() {
  data::TDrawingConfig c;
  for (int i = 1; i <= 28; ++i) {
    // Odd layers draw hairlines (LINE records), even ones pens of 0.35 mm (polylines).
    c.LayerTable[i] = {1, "WARSTWA_" + std::to_string(i) + (i % 3 ? "" : "_RZĘDNE"), i % 4 ? "CONTINUOUS" : "DASHED",
                       i % 255, i % 2 ? 0.0f : 0.35f};
  }
  for (int i = 1; i <= 56; ++i) c.TextStyles[i] = {"STYL_" + std::to_string(i), "romans.shx", 2.5, 0.8};
  return c;
}

const char* const kTexts[] = {"Rzędna dna 123.45", "Kąt 45° - łuk", "¤200 PVC", "S12", "L=45,20 m", "i=2,5‰",
                              "Przyłącze wodociągowe", "ZAŁAMANIE"};

// The mix, per 20 entities: 8 lines, 3 open chains of 6 vertices, 1 closed section, 5 texts,
// 3 circles. Coordinates are sheet millimetres with fractions, as the drawing code produces them.
void DrawMix(view::TFormView& v, int64_t count) {
  std::mt19937_64 rng(42);
  std::uniform_real_distribution<double> x(0, 5000), y(0, 800), d(-30, 30);
  TTaggedPoint chain[6];
  for (int64_t i = 0; i < count;) {
    const int slot = static_cast<int>(i % 20);
    if (slot == 0) cad::Output().SelectLayer(1, 1 + static_cast<int>((i / 20) % 28));
    const double x0 = x(rng), y0 = y(rng);
    if (slot < 8) {
      v.DrawLine(1, 0, 1, x0, y0, x0 + d(rng), y0 + d(rng), 0.005, 0);
    } else if (slot < 11) {
      for (int k = 0; k < 6; ++k) chain[k] = {x0 + k * 7.25, y0 + d(rng) / 10, 0, 0};
      v.DrawPolyline(1, 0, 1, 0, 0, chain, 5, 0, 0.35);
    } else if (slot < 12) {
      v.DrawSectionRectangle(1, 0, 1, 0, 1, x0, y0, x0 + 12.5, y0 + 3.75);
    } else if (slot < 17) {
      v.DrawText(1, 0, 1, 1, kTexts[i % std::size(kTexts)], x0, y0, 0, 0, slot == 13 ? 90 : 0, slot % 3, 2);
    } else {
      v.DrawCircle(1, 0, 1, x0, y0, 0, 0.6, 10);
    }
    ++i;
  }
}

void BM_DxfWrite(benchmark::State& state) {
  const data::TDrawingConfig config = BenchConfig();
  cad::TDrawingOutput out;
  out.SetConfig(&config);
  cad::ScopedOutput scoped(out);
  out.Settings.Format = cad::TOutputFormat::Dxf;
  out.Settings.Variant = state.range(0) == 0 ? cad::TOutputVariant::A : cad::TOutputVariant::B;
  view::TFormView view(view::kProfileViewMode);
  view.BindOutput(&out);
  view.HorzScale = 1;
  view.VertScale = 0.1;
  const fs::path path = fs::temp_directory_path() / "dxf_write_bench.dxf";
  int64_t bytes = 0;
  for (auto _ : state) {
    out.OpenDrawingFile(ui::Shell(), path);
    out.WriteDrawingDefinitions(2);
    DrawMix(view, kEntities);
    out.CloseDrawingFile();
    bytes += static_cast<int64_t>(fs::file_size(path));
  }
  state.SetBytesProcessed(bytes);
  state.SetItemsProcessed(state.iterations() * kEntities);
  state.counters["file_MB"] = static_cast<double>(bytes) / static_cast<double>(state.iterations()) / 1e6;
  fs::remove(path);
}
BENCHMARK(BM_DxfWrite)->Arg(0)->Arg(1)->ArgName("r12")->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3);

std::vector<double> Coordinates() {
  std::mt19937_64 rng(7);
  std::uniform_real_distribution<double> x(-1000, 6000);
  std::vector<double> v(100000);
  for (auto& c : v) c = x(rng);
  return v;
}

void BM_FormatFixedDot(benchmark::State& state) {
  const auto values = Coordinates();
  for (auto _ : state) {
    for (const double v : values) benchmark::DoNotOptimize(FormatFixedDot(v, 3));
  }
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(values.size()));
}
BENCHMARK(BM_FormatFixedDot);

void BM_AppendFixedDot(benchmark::State& state) {
  const auto values = Coordinates();
  std::string s;
  for (auto _ : state) {
    for (const double v : values) {
      s.clear();
      cad::AppendFixedDot(s, v, 3);
      benchmark::DoNotOptimize(s.data());
    }
  }
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(values.size()));
}
BENCHMARK(BM_AppendFixedDot);

}  // namespace

BENCHMARK_MAIN();
