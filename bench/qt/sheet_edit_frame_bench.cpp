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
//     fitted again; 4: as 3, each edit after 100 ms in which the process waits (outside the timing),
//     as a user's edit comes after a pause with caches gone cold, where parts 0-3 run edits back to
//     back. Counters of parts 2-4, per edit: edit_ms (the edit with its previews), plan_paint_ms and
//     profile_paint_ms, plan_patched (the share of plan frames painted in part).
//     Every part also counts journal_kb: the journal's growth per edit.
//   - BM_EditorConfirmedMove: the on-sheet editor's confirmed move of the same middle node on the
//     profile (in turn a metre further and back, the following points moving with it), written as
//     the editor writes it (one action, the profile recomputed, both previews regenerated), then the
//     editor's rows read again for the next pointer move and both panes brought to the new drawings
//     (the plan where the user left it, the profile fitted). Counters per confirmation: confirm_ms,
//     rows_ms, plan_paint_ms, profile_paint_ms. Its peer in the run: BM_EditToBothWindows/part:3.
//   - BM_PeerBlit: a blit of a picture of the same size.
#include <benchmark/benchmark.h>

#include <stdlib.h>

#include <QFont>
#include <QImage>
#include <QPainter>

#include <chrono>
#include <thread>
#include <filesystem>
#include <fstream>

#include "OffscreenBenchMain.h"
#include "editor/EntryWrites.h"
#include "editor/PickSnapshot.h"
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
    middle_ = MiddleNodeRow(route);
    Place();
    const double now = route.Fields(f::Odl).AsFloat();
    odl_ = EditBase(route.Fields(f::Pkt).AsString(), now);
    longer_ = std::fabs(now - (odl_ + 1)) > 1e-9;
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
    if (part == 4) {
      state.PauseTiming();
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
      state.ResumeTiming();
    }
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
BENCHMARK(BM_EditToBothWindows)->DenseRange(0, 4)->ArgName("part")->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_EditorConfirmedMove(benchmark::State& state) {
  Project& project = TheProject();
  project.ShowViews(true, true);
  project.Select(kSize);
  data::Program& p = project.P();
  MiddleNode node(p);
  node.Edit();
  node.Edit();
  // The middle node as the editor's pick leaves it.
  int32_t nr = 0;
  {
    Cursor& route = p.DM->Trasa;
    route.First();
    route.MoveBy(MiddleNodeRow(route));
    nr = int32_t(route.Fields(f::Nr).AsInteger());
  }
  editor::TEditorState e;
  e.Plan = false;
  e.On = true;
  e.Table = editor::TEditTable::Route;
  e.Adding = false;
  e.Operation = editor::TEditOperation::Location;
  editor::TEntryContext ctx;
  ctx.MoveFollowing = true;
  Pane plan(project.View(true)), profile(project.View(false));
  plan.Fit();
  profile.Fit();
  plan.Paint();
  profile.Paint();
  using Clock = std::chrono::steady_clock;
  double confirmMs = 0, rowsMs = 0, planMs = 0, profileMs = 0;
  int confirmed = 0, written = 0;
  size_t rows = 0;
  for (auto _ : state) {
    editor::TPicks picks;
    picks.PickedRouteNr = nr;
    editor::TRouteGrid grid;
    grid.Values[1] = confirmed % 2 ? "-1" : "1";  // the chainage difference the pointer placed
    const auto t0 = Clock::now();
    const editor::TRouteEntryResult r = editor::ConfirmRouteEntry(p, e, picks, grid, "", ctx);
    const auto t1 = Clock::now();
    const editor::TPickSnapshot snapshot = editor::ReadPickSnapshot(p);
    const auto t2 = Clock::now();
    plan.Keep();
    plan.Follow();
    const auto t3 = Clock::now();
    profile.Fit();
    profile.Follow();
    const auto t4 = Clock::now();
    written += r.Written;
    rows = snapshot.Rows.size();
    confirmMs += std::chrono::duration<double, std::milli>(t1 - t0).count();
    rowsMs += std::chrono::duration<double, std::milli>(t2 - t1).count();
    planMs += std::chrono::duration<double, std::milli>(t3 - t2).count();
    profileMs += std::chrono::duration<double, std::milli>(t4 - t3).count();
    ++confirmed;
  }
  if (written != confirmed) state.SkipWithError("a confirmation wrote nothing");
  if (project.Entities(true) == 0 || project.Entities(false) == 0) state.SkipWithError("a shown preview was not drawn");
  const double n = confirmed ? confirmed : 1;
  state.counters["confirm_ms"] = confirmMs / n;
  state.counters["rows_ms"] = rowsMs / n;
  state.counters["plan_paint_ms"] = planMs / n;
  state.counters["profile_paint_ms"] = profileMs / n;
  state.counters["rows"] = double(rows);
  project.ShowViews(false, false);
}
BENCHMARK(BM_EditorConfirmedMove)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_PeerBlit(benchmark::State& state) { bench::PeerBlit(state, kPaneWidth, kPaneHeight); }
BENCHMARK(BM_PeerBlit)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return bench::RunQtBenchmarks(argc, argv, "sheet_edit_frame_bench", 1600); }
