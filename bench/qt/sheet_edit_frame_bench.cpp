// The sheet panes after a route edit, on the edit benchmarks' project (RouteBenchProject.h: 300
// profiles, 30,000 route rows, the drawing sheets installed as the started program installs them),
// painted through the QPainter canvas into 1600 x 900 pictures (offscreen) as the panes paint them.
//   - BM_ProfileRepaint/working: the profile sheet of the 400-row profile painted whole; working 0:
//     fitted whole; 1: at one pixel per sheet millimetre from its left edge. Counters: the canvas's
//     calls, lines and texts, the zoom (pixels per mm).
//   - BM_EditToBothWindows/part: the distance of the 400-row profile's middle node, in turn a
//     metre longer and shorter (as route_edit_bench). part 0: no preview shown (the computation);
//     1: both previews shown and regenerated (computation and display lists); 2: as 1, then both
//     panes' pictures brought to the new drawings as the panes bring them (fitted whole again; the
//     plan's painted again only where its entries drawn again lay and lie when that is all that
//     changed); 3: as 2 with the plan's view where it was (as after the user moved it) rather than
//     fitted again. Counters of parts 2 and 3, per edit: edit_ms (the edit with its previews), plan_paint_ms
//     and profile_paint_ms, plan_patched (the share of plan frames painted in part).
//     Every part also counts journal_kb: the journal's growth per edit.
//   - BM_PeerBlit: a blit of a picture of the same size.
#include <benchmark/benchmark.h>

#include <stdlib.h>

#include <QFont>
#include <QImage>
#include <QPainter>

#include <chrono>
#include <filesystem>
#include <fstream>

#include "OffscreenBenchMain.h"
#include "../RouteBenchProject.h"
#include "BenchPane.h"
#include "shell/qt/Startup.h"
#include "view/DisplayPainter.h"
#include "view/SheetTransform.h"
#include "view/qt/PainterCanvas.h"
#include "view/qt/SheetImageCache.h"

namespace fs = std::filesystem;

namespace {

using namespace bench::route;
using bench::qt::CountingCanvas;
using bench::qt::kPaneHeight;
using bench::qt::kPaneWidth;
using bench::qt::Pane;

constexpr int kSize = 400;

Project& TheProject() { return SharedProject("sheet_edit_frame_bench"); }

// The middle node of the selected profile, and an edit of its distance.
struct MiddleNode {
  explicit MiddleNode(data::Program& p) : p_(p) {
    Cursor& route = p.DM->Trasa;
    int nodes = 0, at = 0;
    for (route.First(); !route.Eof(); route.Next(), ++at)
      if (route.Fields(f::ID).AsString() == "PZ" && nodes++ == route.RecordCount() / 2) middle_ = at;
    Place();
    odl_ = route.Fields(f::Odl).AsFloat();
  }
  void Edit() {
    Place();
    Enter(p_, f::Odl, longer_ ? odl_ + 1 : odl_);
    longer_ = !longer_;
  }

 private:
  void Place() {
    p_.DM->Trasa.First();
    p_.DM->Trasa.MoveBy(middle_);
  }
  data::Program& p_;
  int middle_ = 0;
  double odl_ = 0;
  bool longer_ = true;
};

void BM_ProfileRepaint(benchmark::State& state) {
  Project& project = TheProject();
  project.ShowViews(true, false);
  project.Select(kSize);
  MiddleNode node(project.P());
  node.Edit();  // the profile's preview drawn as the shown window asks
  Pane pane(project.View(false));
  pane.Fit();
  if (state.range(0) == 1) pane.OnePixelPerMm();
  for (auto _ : state) pane.Paint();
  CountingCanvas::Report(state, pane);
  project.ShowViews(false, false);
}
BENCHMARK(BM_ProfileRepaint)->Arg(0)->Arg(1)->ArgName("working")->Unit(benchmark::kMillisecond);

void BM_EditToBothWindows(benchmark::State& state) {
  const int part = int(state.range(0));
  Project& project = TheProject();
  project.ShowViews(part > 0, part > 0);
  project.Select(kSize);
  MiddleNode node(project.P());
  // Two edits first, so that every measured one starts from a recomputed profile and drawn previews.
  node.Edit();
  node.Edit();
  Pane plan(project.View(true)), profile(project.View(false));
  plan.Fit();
  profile.Fit();
  if (part >= 2) {
    plan.Paint();
    profile.Paint();
  }
  using Clock = std::chrono::steady_clock;
  double editMs = 0, planMs = 0, profileMs = 0;
  int edits = 0, patched = 0;
  double journalBytes = 0;
  tables::Database& work = project.P().WorkDb();
  for (auto _ : state) {
    const uint64_t journal = work.JournalSize();
    const auto t0 = Clock::now();
    node.Edit();
    const auto t1 = Clock::now();
    // A checkpoint empties the journal: such an edit is not counted.
    if (work.JournalSize() >= journal) journalBytes += double(work.JournalSize() - journal);
    if (part >= 2) {
      if (part == 2) plan.Fit();
      else plan.Keep();
      patched += plan.Follow() == view::qt::SheetImageCache::Frame::Patched;
    }
    const auto t2 = Clock::now();
    if (part >= 2) {
      profile.Fit();
      profile.Follow();
    }
    const auto t3 = Clock::now();
    editMs += std::chrono::duration<double, std::milli>(t1 - t0).count();
    planMs += std::chrono::duration<double, std::milli>(t2 - t1).count();
    profileMs += std::chrono::duration<double, std::milli>(t3 - t2).count();
    ++edits;
  }
  if (part > 0 && (project.Entities(true) == 0 || project.Entities(false) == 0))
    state.SkipWithError("a shown preview was not drawn");
  state.counters["edit_ms"] = edits ? editMs / edits : 0;
  state.counters["journal_kb"] = edits ? journalBytes / edits / 1024 : 0;
  if (part >= 2) {
    state.counters["plan_paint_ms"] = edits ? planMs / edits : 0;
    state.counters["profile_paint_ms"] = edits ? profileMs / edits : 0;
    state.counters["plan_patched"] = edits ? double(patched) / edits : 0;
  }
  project.ShowViews(false, false);
}
BENCHMARK(BM_EditToBothWindows)->Arg(0)->Arg(1)->Arg(2)->Arg(3)->ArgName("part")->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_PeerBlit(benchmark::State& state) { bench::PeerBlit(state, kPaneWidth, kPaneHeight); }
BENCHMARK(BM_PeerBlit)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return bench::RunQtBenchmarks(argc, argv, "sheet_edit_frame_bench", 1600); }
