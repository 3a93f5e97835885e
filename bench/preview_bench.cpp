// The preview side of a regeneration: a large profile sheet's records written into a display list
// whose storage is kept from the run before (counters reset, records overwritten), and the DXF
// copy of a large block read into a block list.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "cad/DrawingOutput.h"
#include "cad/DrawingTarget.h"
#include "data/DrawingConfig.h"
#include "view/BlockDxfReader.h"
#include "view/FormView.h"

namespace {

constexpr int kProfiles = 20;

struct Sheet {
  data::TDrawingConfig config;
  cad::TDrawingOutput output;
  std::unique_ptr<cad::ScopedOutput> scoped;
  view::TFormView view{view::kProfileViewMode};
  std::vector<TTaggedPoint> terrain;

  Sheet() {
    for (int i = 1; i <= 56; ++i) config.TextStyles[i] = {"S", "txt", 2.0, 0.8};
    for (auto& l : config.LayerTable) l.Weight = 0.25f;
    output.SetConfig(&config);
    scoped = std::make_unique<cad::ScopedOutput>(output);
    view.BindOutput(&output);
    for (int i = 0; i < 200; ++i) terrain.push_back({i * 2.0, 100 + 5 * std::sin(i * 0.1), i, 0});
  }

  // One regeneration: per profile 500 lines (table rules, pipes), 10 terrain chains of 200
  // vertices, 100 wells and arcs, 300 texts.
  void Regenerate() {
    view.SetGroupCount(0);
    view.EnsureEntryCount(0, kProfiles);
    view.ResetEntityCounters(0, -1);
    for (int col = 1; col <= kProfiles; ++col) {
      view.EnsureLayerCount(0, col, 28);
      cad::Output().SelectLayer(0, 15);
      for (int i = 0; i < 500; ++i) view.DrawLine(0, 0, col, i, 10, i, 200, i % 3 ? 0 : -0.5, 0);
      cad::Output().SelectLayer(0, 1);
      for (int i = 0; i < 10; ++i) view.DrawPolyline(0, 0, col, 0, 0, terrain, 199, 0, 0);
      cad::Output().SelectLayer(0, 5);
      for (int i = 0; i < 100; ++i) {
        view.DrawCircle(0, 0, col, i * 4.0, 50, 0, 0.6, 5);
        view.DrawArc(0, 0, col, i * 4.0, 60, 0, 1, 0, 0, M_PI / 2, 0, 0, 0);
      }
      cad::Output().SelectLayer(0, 16);
      for (int i = 0; i < 300; ++i) view.DrawText(0, 0, col, 1, "Rzędna %%c200 1,25", i * 1.5, 30, 0, 0, 0, i % 3, 2);
      view.SetProfileEntry(0, col, 0, 0, 1000, 300, 1, col, 0, 0, 0);
    }
  }
};

void BM_PreviewRegeneration(benchmark::State& state) {
  Sheet sheet;
  sheet.Regenerate();  // the first run sizes the lists; the ones measured reuse them
  for (auto _ : state) {
    sheet.Regenerate();
    benchmark::DoNotOptimize(sheet.view.DisplayList.data());
  }
  state.SetItemsProcessed(state.iterations() * kProfiles * (500 + 10 + 200 + 300));
}
BENCHMARK(BM_PreviewRegeneration)->Unit(benchmark::kMillisecond);

// About `bytes` of a block drawing: lines, circles, polylines and texts.
std::string BlockDxf(size_t bytes) {
  std::string s = "  0\r\nSECTION\r\n  2\r\nENTITIES\r\n";
  for (int i = 0; s.size() < bytes; ++i) {
    const std::string x = std::to_string(i % 500) + ".125", y = std::to_string(i / 500) + ".5";
    s += "  0\r\nLINE\r\n  8\r\n0\r\n 10\r\n" + x + "\r\n 20\r\n" + y + "\r\n 11\r\n" + y + "\r\n 21\r\n" + x + "\r\n";
    s += "  0\r\nCIRCLE\r\n  8\r\n0\r\n 10\r\n" + x + "\r\n 20\r\n" + y + "\r\n 40\r\n0.75\r\n";
    s += "  0\r\nLWPOLYLINE\r\n 90\r\n        3\r\n 70\r\n     1\r\n 10\r\n0\r\n 20\r\n0\r\n 10\r\n" + x +
         "\r\n 20\r\n0\r\n 10\r\n" + x + "\r\n 20\r\n" + y + "\r\n";
    s += "  0\r\nTEXT\r\n 10\r\n" + x + "\r\n 20\r\n" + y + "\r\n 40\r\n2.5\r\n  1\r\nZasuwa %%c150\r\n";
  }
  return s + "  0\r\nENDSEC\r\n  0\r\nEOF\r\n";
}

void BM_ReadBlockDxf(benchmark::State& state) {
  const std::string bytes = BlockDxf(static_cast<size_t>(state.range(0)) << 20);
  cad::WarstwaEntycji out;
  ui::Messages found;
  for (auto _ : state) {
    if (!view::ReadBlockDxf(bytes, out, found)) state.SkipWithError("not read");
    benchmark::DoNotOptimize(out.LineCount);
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(bytes.size()));
}
BENCHMARK(BM_ReadBlockDxf)->Arg(1)->Arg(16)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
