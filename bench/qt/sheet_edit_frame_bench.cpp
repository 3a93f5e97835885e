// The sheet panes after a route edit, on the edit benchmarks' project (RouteBenchProject.h: 300
// profiles, 30,000 route rows, the drawing sheets installed as the started program installs them),
// painted through the QPainter canvas into 1600 x 900 pictures (offscreen) as the panes paint them.
//   - BM_ProfileRepaint/working: the profile sheet of the 400-row profile painted whole; working 0:
//     fitted whole; 1: at one pixel per sheet millimetre from its left edge. Counters: the canvas's
//     calls, lines and texts, the zoom (pixels per mm).
//   - BM_EditToBothWindows/part: the distance of a node of a 400-row profile a metre longer (as
//     route_edit_bench: each repetition another profile, not edited before it in the process, at a
//     node no edit took before; the figure is the median repetition, its time from the edit until
//     both pictures are new). part 0: no preview shown (the computation);
//     1: both previews shown and regenerated (computation and display lists); 2: as 1, then both
//     panes' pictures brought to the new drawings as the panes bring them (fitted whole again; the
//     plan's painted again only where its entries drawn again lay and lie when that is all that
//     changed); 3: as 2 with the plan's view where it was (as after the user moved it) rather than
//     fitted again; 4: as 3, each edit after 100 ms in which the process waits (outside the timing),
//     as a user's edit comes after a pause with caches gone cold, where parts 0-3 edit right after
//     the profile was selected and its panes painted. Counters of parts 2-4, per edit: edit_ms (the
//     edit with its previews), plan_paint_ms and profile_paint_ms, plan_patched (the share of plan
//     frames painted in part).
//     Every part also counts journal_kb: the journal's growth per edit.
//   - BM_EditorConfirmedMove: the on-sheet editor's confirmed move of such a node on the profile
//     (a metre further, the following points moving with it; each repetition another profile and
//     node, as above), written as the editor writes it (one action, the profile recomputed, both
//     previews regenerated), then the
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
#include <optional>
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

// A node of the selected profile: the middle one, or one of a fresh profile that no edit took
// before (FreshEdits); an edit of its distance, a metre longer then back.
struct EditedNode {
  explicit EditedNode(data::Program& p) : EditedNode(p, MiddleNodeRow(p.DM->Trasa)) {}
  EditedNode(data::Program& p, int row) : p_(p), row_(row) {
    Cursor& route = p.DM->Trasa;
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
  // The node's number, as the editor's pick holds it.
  int32_t Nr() {
    Place();
    return int32_t(p_.DM->Trasa.Fields(f::Nr).AsInteger());
  }

 private:
  void Place() {
    p_.DM->Trasa.First();
    p_.DM->Trasa.MoveBy(row_);
  }
  data::Program& p_;
  int row_ = 0;
  double odl_ = 0;
  bool longer_ = true;
};

// Another 400-row profile selected, after a warm-up edit once per process, and a node of it no edit
// took before; false when none is left.
std::optional<EditedNode> FreshNode(Project& project) {
  project.WarmUp(kSize);
  const int collector = Fresh().NextCollector(kSize);
  project.SelectCollector(collector);
  const int row = Fresh().PickRow(collector, QuietMiddleNodeRows(project.P().DM->Trasa));
  if (row < 0) return std::nullopt;
  return EditedNode(project.P(), row);
}

double Ms(std::chrono::steady_clock::time_point a, std::chrono::steady_clock::time_point b) {
  return std::chrono::duration<double, std::milli>(b - a).count();
}

void BM_ProfileRepaint(benchmark::State& state) {
  Project& project = TheProject();
  project.ShowViews(true, false);
  project.Select(kSize);
  EditedNode node(project.P());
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
  std::optional<EditedNode> node = FreshNode(project);
  if (!node) return state.SkipWithError("no node is left to edit");
  Pane plan(project.View(true)), profile(project.View(false));
  plan.Fit();
  profile.Fit();
  if (part >= 2) {
    plan.Paint();
    profile.Paint();
  }
  using Clock = std::chrono::steady_clock;
  double editMs = 0, planMs = 0, profileMs = 0, journalBytes = 0;
  bool patched = false;
  tables::Database& work = project.P().WorkDb();
  for (auto _ : state) {
    if (part == 4) std::this_thread::sleep_for(std::chrono::milliseconds(100));
    const uint64_t journal = work.JournalSize();
    const auto t0 = Clock::now();
    node->Edit();
    const auto t1 = Clock::now();
    if (part >= 2) {
      if (part == 2) plan.Fit();
      else plan.Keep();
      patched = plan.Follow() == view::qt::SheetImageCache::Frame::Patched;
    }
    const auto t2 = Clock::now();
    if (part >= 2) {
      profile.Fit();
      profile.Follow();
    }
    const auto t3 = Clock::now();
    state.SetIterationTime(Ms(t0, t3) / 1000);
    // A checkpoint empties the journal: such an edit counts no bytes.
    if (work.JournalSize() >= journal) journalBytes = double(work.JournalSize() - journal);
    editMs = Ms(t0, t1);
    planMs = Ms(t1, t2);
    profileMs = Ms(t2, t3);
  }
  if (part > 0 && (project.Entities(true) == 0 || project.Entities(false) == 0))
    state.SkipWithError("a shown preview was not drawn");
  state.counters["edit_ms"] = editMs;
  state.counters["journal_kb"] = journalBytes / 1024;
  if (part >= 2) {
    state.counters["plan_paint_ms"] = planMs;
    state.counters["profile_paint_ms"] = profileMs;
    state.counters["plan_patched"] = patched;
  }
  project.ShowViews(false, false);
}
BENCHMARK(BM_EditToBothWindows)->DenseRange(0, 4)->ArgName("part")->Apply([](benchmark::internal::Benchmark* b) {
  OneEditPerRepetition(b, 5);
});

void BM_EditorConfirmedMove(benchmark::State& state) {
  Project& project = TheProject();
  project.ShowViews(true, true);
  data::Program& p = project.P();
  std::optional<EditedNode> node = FreshNode(project);
  if (!node) return state.SkipWithError("no node is left to edit");
  // The node as the editor's pick leaves it.
  const int32_t nr = node->Nr();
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
  bool written = false;
  size_t rows = 0;
  for (auto _ : state) {
    editor::TPicks picks;
    picks.PickedRouteNr = nr;
    editor::TRouteGrid grid;
    grid.Values[1] = "1";  // the chainage difference the pointer placed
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
    state.SetIterationTime(Ms(t0, t4) / 1000);
    written = r.Written;
    rows = snapshot.Rows.size();
    confirmMs = Ms(t0, t1);
    rowsMs = Ms(t1, t2);
    planMs = Ms(t2, t3);
    profileMs = Ms(t3, t4);
  }
  if (!written) state.SkipWithError("the confirmation wrote nothing");
  if (project.Entities(true) == 0 || project.Entities(false) == 0) state.SkipWithError("a shown preview was not drawn");
  state.counters["confirm_ms"] = confirmMs;
  state.counters["rows_ms"] = rowsMs;
  state.counters["plan_paint_ms"] = planMs;
  state.counters["profile_paint_ms"] = profileMs;
  state.counters["rows"] = double(rows);
  project.ShowViews(false, false);
}
BENCHMARK(BM_EditorConfirmedMove)->Apply([](benchmark::internal::Benchmark* b) { OneEditPerRepetition(b, 5); });

void BM_PeerBlit(benchmark::State& state) { bench::PeerBlit(state, kPaneWidth, kPaneHeight); }
BENCHMARK(BM_PeerBlit)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return bench::RunQtBenchmarks(argc, argv, "sheet_edit_frame_bench", 1600); }
