// The profile sheet pane (1600 x 900, offscreen) repainted whole over the preview of a user's
// 400-point profile with its texts, table and labels (ProfileBenchProject.h), through the pane's
// kept picture as the pane paints it:
//   - BM_ProfileRepaint/working: working 0: the whole sheet fitted in the pane; 1: at one pixel per
//     sheet millimetre from its left edge. Counters: the canvas's calls, lines and texts, the zoom
//     (pixels per mm), the preview's records (texts among them).
//   - BM_PeerBlit: the peer of the same run, a blit of a picture of the same size.
#include <benchmark/benchmark.h>

#include <stdlib.h>

#include <QImage>
#include <QPainter>

#include <filesystem>
#include <fstream>

#include "OffscreenBenchMain.h"
#include "../ProfileBenchProject.h"
#include "BenchPane.h"
#include "data/Program.h"
#include "drawing/ProfileDriver.h"
#include "edit/DrawingViews.h"
#include "platform/ui/ShellServices.h"
#include "shell/qt/Startup.h"

namespace fs = std::filesystem;

namespace {

using bench::qt::CountingCanvas;
using bench::qt::kPaneHeight;
using bench::qt::kPaneWidth;
using bench::qt::Pane;

// The project with the profile's preview drawn at the detail level the view shows by default.
struct Drawn : bench::profile::Project {
  Drawn() : Project("profile_repaint_bench", false) {
    Select(1, 0);
    edit::RegenerateProfileView(data::App(), ui::Shell());
  }
};
bench::profile::Project& TheProject() {
  static Drawn project;
  return project;
}

void BM_ProfileRepaint(benchmark::State& state) {
  Pane pane(TheProject().ProfileView());
  pane.SettleAsTheWindow(TheProject().Config());
  if (state.range(0) == 1) pane.OnePixelPerMm();
  else pane.Fit();
  for (auto _ : state) pane.Paint();
  CountingCanvas::Report(state, pane);
  state.counters["records"] = TheProject().PreviewRecords();
  if (TheProject().PreviewTexts() == 0) state.SkipWithError("the profile's preview has no texts");
}
BENCHMARK(BM_ProfileRepaint)->Arg(0)->Arg(1)->ArgName("working")->Unit(benchmark::kMillisecond);

void BM_PeerBlit(benchmark::State& state) { bench::PeerBlit(state, kPaneWidth, kPaneHeight); }
BENCHMARK(BM_PeerBlit)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return bench::RunQtBenchmarks(argc, argv, "profile_repaint_bench", 1600); }
