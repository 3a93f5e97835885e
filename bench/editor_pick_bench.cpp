// A pointer move of the on-sheet editor over a large profile: the picks of one move (the route row
// or segment under the pointer, and the terrain point or object of the chosen table) over the plain
// rows the reader took once, for a profile of 2,000 route rows (1,000 nodes and 1,000 terrain
// points) with 600 objects, the plan benchmark project's profile lengthened. Goal: at most 2 ms per
// move, so that the pointer never lags. Each move goes to the next of 1,024 positions along the
// route.
//   - BM_PlanMove/case:0..3: the plan's moves: 0 changing nodes (the nearest node), 1 adding nodes
//     (the segments from the start), 2 terrain points and 3 utilities (a segment, then the nearest
//     record).
//   - BM_ProfileLevelMove: the profile's level operation (the segments by chainage).
//   - BM_PlanMoveWithMainCursor: changing nodes with the main route cursor moved onto the pick, as
//     the data sheets then follow it.
//   - BM_DispatcherMove/case:0..2: the whole hover through the editor's mode dispatcher (the
//     pointer's move, the picks, the placement with its grid and prompt): 0 adding route nodes on
//     the plan, 1 adding utilities on the plan, 2 the profile's level operation.
//   - BM_ReadSnapshot: the reader, run once after each regeneration.
//   - BM_PeerCopySnapshot: the peer of the same run, a plain copy of the rows a move walks.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "PlanBenchProject.h"
#include "data/AuxCursorSet.h"
#include "data/MainCursorSet.h"
#include "data/Program.h"
#include "data/RowFields.h"
#include "editor/EditorConfirm.h"
#include "editor/EditorModes.h"
#include "editor/EditorState.h"
#include "editor/PickCursors.h"
#include "editor/PickSnapshot.h"
#include "editor/Picks.h"
#include "platform/tables/Cursor.h"

namespace {

using editor::TEditOperation;
using editor::TEditorState;
using editor::TEditTable;

constexpr int kRows = 2000;
constexpr int kObjects = 600;
constexpr double kRouteLength = (kRows - 1) * 12.5;

// The plan project with two profiles of 2,000 rows, and objects along the first.
class PickProject : public bench::PlanProject {
 public:
  PickProject() : PlanProject("editor_pick_bench", 2, kRows) {
    namespace f = data::field;
    data::Program& p = *program_;
    tables::Cursor objects("objects");
    objects.SetTable(p.WorkDb(), "Baza4.db");
    objects.Open();
    p.BusyFlag = true;
    {
      tables::Session::ActionScope action(p.Session);
      const char* kinds[] = {"uzbr", "arm", "elem"};
      for (int i = 0; i < kObjects; ++i) {
        std::vector<tables::Value> o(f::OtherEnd(f::Opis2) + 1);
        const double mb = 5 + i * 40.0;
        o[f::Projekt] = int64_t(1);
        o[f::Kolektor] = int64_t(1);
        o[f::Profil] = int64_t(0);
        o[f::Trasa] = int64_t(0);
        o[f::Wersja] = int64_t(1);
        o[f::Obiekt] = int64_t(1);
        o[f::PZ] = std::llround(mb * 100);
        o[f::ODC] = std::llround(mb * 100);
        o[f::Mb] = mb;
        o[f::ID] = std::string(kinds[i % 3]);
        o[f::X] = mb;
        o[f::Y] = 33.0;
        objects.AppendRecord(o);
      }
    }
    p.BusyFlag = false;
    p.DP->ObiektyPom.Refresh();
  }
  data::Program& P() { return *program_; }
};

PickProject& TheProject() {
  static PickProject project;
  return project;
}

const editor::TPickSnapshot& Rows() {
  static const editor::TPickSnapshot rows = editor::ReadPickSnapshot(TheProject().P());
  return rows;
}

bool Complete(benchmark::State& state, const editor::TPickSnapshot& rows) {
  if (rows.Nodes.size() == kRows / 2 && rows.Rows.size() == kRows && rows.Terrain.size() == kRows / 2 &&
      rows.Objects.size() >= kObjects)
    return true;
  state.SkipWithError("the profile's rows were not all read");
  return false;
}

// Positions along the route, beside it by a little: on the plan the route runs east from (0, 30)
// with a wave of 5 m; in the profile by chainage.
std::vector<view::TSheetPoint> PlanPositions(const editor::TPickSheet& sheet) {
  std::vector<view::TSheetPoint> out;
  for (int i = 0; i < 1024; ++i) {
    const double mb = std::fmod(i * 24.37, kRouteLength);
    out.push_back(sheet.PlanPoint(mb + 1.0, 30 + 5 * std::sin(mb / 12.5 * 0.1) + 0.1));
  }
  return out;
}

editor::TPickSheet PlanSheet() {
  view::TSheetTransform t;
  t.Plan = true;
  t.HorzScale = t.VertScale = 1;
  return editor::PickSheetOf(TheProject().PlanView(), t);
}

TEditorState Editor(bool plan, TEditTable table, bool adding, TEditOperation op) {
  TEditorState e;
  e.Plan = plan;
  e.On = true;
  e.Table = table;
  e.Adding = adding;
  e.Operation = op;
  return e;
}

// What the pointer road runs for the editor's table on one move; `found` counts the moves that
// found a record (a route row within the route, a terrain point, an object).
editor::TPicks Move(const editor::TPickInput& in, editor::TPicks picks, int& found) {
  const editor::TRoutePick route = editor::HitTestRoute(in, picks);
  picks = route.Picks;
  if (in.Editor.Table == TEditTable::Terrain) {
    picks = editor::PickTerrainPoint(in, picks);
    found += picks.TerrainPointNr >= 0;
  } else if (in.Editor.TableIndex() >= 2) {
    picks = editor::PickObject(in, picks, false);
    found += picks.ObjectPointNr >= 0;
  } else {
    found += route.MoveMain && !picks.PickAfterLastRow;
  }
  return picks;
}

void BM_PlanMove(benchmark::State& state) {
  const editor::TPickSnapshot& rows = Rows();
  if (!Complete(state, rows)) return;
  const editor::TPickSheet sheet = PlanSheet();
  const std::vector<view::TSheetPoint> at = PlanPositions(sheet);
  TEditorState e;
  switch (state.range(0)) {
    case 0: e = Editor(true, TEditTable::Route, false, TEditOperation::Location); break;
    case 1: e = Editor(true, TEditTable::Route, true, TEditOperation::None); break;
    case 2: e = Editor(true, TEditTable::Terrain, false, TEditOperation::Location); break;
    default: e = Editor(true, TEditTable::Utilities, false, TEditOperation::Location); break;
  }
  const editor::TPickInput in{rows, sheet, e};
  editor::TPicks picks;
  size_t i = 0;
  int found = 0;
  for (auto _ : state) {
    picks.Points.Cursor = at[i++ & 1023];
    picks = Move(in, picks, found);
    benchmark::DoNotOptimize(picks);
  }
  state.counters["rows"] = double(rows.Rows.size());
  state.counters["found"] = double(found) / double(std::max<size_t>(i, 1));
}
BENCHMARK(BM_PlanMove)->ArgName("case")->DenseRange(0, 3)->Unit(benchmark::kMicrosecond);

void BM_ProfileLevelMove(benchmark::State& state) {
  const editor::TPickSnapshot& rows = Rows();
  if (!Complete(state, rows)) return;
  view::TSheetTransform t;
  t.Plan = false;
  t.HorzScale = 1;
  t.VertScale = 0.1;
  t.ChainageOriginX = 50;
  t.RefLineY = 100;
  t.Profile.Datum = 95;
  const editor::TPickSheet sheet = editor::PickSheetOf(TheProject().PlanView(), t);
  const TEditorState e = Editor(false, TEditTable::Route, false, TEditOperation::Level);
  const editor::TPickInput in{rows, sheet, e};
  std::vector<view::TSheetPoint> at;
  for (int i = 0; i < 1024; ++i) {
    const double mb = std::fmod(i * 24.37, kRouteLength);
    at.push_back({sheet.SheetX(mb), sheet.SheetY(97), mb, 97});
  }
  editor::TPicks picks;
  size_t i = 0;
  int found = 0;
  for (auto _ : state) {
    picks.Points.Cursor = at[i++ & 1023];
    picks = Move(in, picks, found);
    benchmark::DoNotOptimize(picks);
  }
  state.counters["rows"] = double(rows.Rows.size());
  state.counters["found"] = double(found) / double(std::max<size_t>(i, 1));
}
BENCHMARK(BM_ProfileLevelMove)->Unit(benchmark::kMicrosecond);

void BM_PlanMoveWithMainCursor(benchmark::State& state) {
  const editor::TPickSnapshot& rows = Rows();
  if (!Complete(state, rows)) return;
  data::Program& p = TheProject().P();
  const editor::TPickSheet sheet = PlanSheet();
  const std::vector<view::TSheetPoint> at = PlanPositions(sheet);
  const TEditorState e = Editor(true, TEditTable::Route, false, TEditOperation::Location);
  const editor::TPickInput in{rows, sheet, e};
  editor::TPicks picks;
  size_t i = 0;
  for (auto _ : state) {
    picks.Points.Cursor = at[i++ & 1023];
    const editor::TRoutePick r = editor::HitTestRoute(in, picks);
    editor::MoveToRoutePick(p, r);
    picks = r.Picks;
  }
  if (p.DM->Trasa.Fields(data::field::Nr).AsInteger() != picks.PickedRouteNr)
    state.SkipWithError("the main cursor is not on the picked node");
  state.counters["rows"] = double(rows.Rows.size());
}
BENCHMARK(BM_PlanMoveWithMainCursor)->Unit(benchmark::kMicrosecond);

// A confirmation never runs on a hover.
class NoConfirm : public editor::TConfirmSink {
 public:
  editor::TConfirmResult ConfirmRoute(const TEditorState&, const editor::TPicks&, const editor::TRouteGrid&,
                                      std::string_view) override {
    return {};
  }
  editor::TConfirmResult ConfirmItem(const TEditorState&, const editor::TPicks&, const editor::TItemGrid&,
                                     std::string_view) override {
    return {};
  }
};

void BM_DispatcherMove(benchmark::State& state) {
  const editor::TPickSnapshot& rows = Rows();
  if (!Complete(state, rows)) return;
  const bool plan = state.range(0) < 2;
  view::TSheetTransform t;
  t.Plan = plan;
  t.HorzScale = t.VertScale = t.BaseHorzScale = 1;
  if (!plan) {
    t.VertScale = 0.1;
    t.ChainageOriginX = 50;
    t.RefLineY = 100;
    t.Profile.Datum = 95;
  }
  const editor::TPickSheet sheet = editor::PickSheetOf(TheProject().PlanView(), t);
  NoConfirm sink;
  editor::TEditorDispatcher d(sink);
  switch (state.range(0)) {
    case 0: d.Editor = Editor(true, TEditTable::Route, true, TEditOperation::None); break;
    case 1: d.Editor = Editor(true, TEditTable::Utilities, true, TEditOperation::None); break;
    default: d.Editor = Editor(false, TEditTable::Route, false, TEditOperation::Level); break;
  }
  d.Placement.ItemGrid.Values[4] = "GAZ";
  std::vector<view::TSheetPoint> at = plan ? PlanPositions(sheet) : std::vector<view::TSheetPoint>{};
  for (int i = 0; !plan && i < 1024; ++i) {
    const double mb = std::fmod(i * 24.37, kRouteLength);
    at.push_back({sheet.SheetX(mb), sheet.SheetY(97), mb, 97});
  }
  editor::TEditorInput in{rows, sheet};
  in.ViewActive = true;
  view::TPointerState pointer;
  pointer.LastMouseX = pointer.LastMouseY = 1;
  editor::TPicks picks;
  editor::TPointerEvent e;
  size_t i = 0;
  int placed = 0;
  for (auto _ : state) {
    e.At = at[i & 1023];
    e.X = 2 + static_cast<int>(i & 1);  // a new pixel every move
    ++i;
    const editor::TMoveOutcome m = d.MouseMove(in, picks, pointer, e);
    placed += m.Editor.Accepted;
    benchmark::DoNotOptimize(m);
  }
  state.counters["rows"] = double(rows.Rows.size());
  state.counters["placed"] = double(placed) / double(std::max<size_t>(i, 1));
}
BENCHMARK(BM_DispatcherMove)->ArgName("case")->DenseRange(0, 2)->Unit(benchmark::kMicrosecond);

void BM_ReadSnapshot(benchmark::State& state) {
  data::Program& p = TheProject().P();
  size_t n = 0;
  for (auto _ : state) {
    const editor::TPickSnapshot rows = editor::ReadPickSnapshot(p);
    n = rows.Rows.size();
    benchmark::DoNotOptimize(n);
  }
  state.counters["rows"] = double(n);
}
BENCHMARK(BM_ReadSnapshot)->Unit(benchmark::kMicrosecond);

void BM_PeerCopySnapshot(benchmark::State& state) {
  const editor::TPickSnapshot& rows = Rows();
  if (!Complete(state, rows)) return;
  for (auto _ : state) {
    editor::TPickSnapshot copy = rows;
    benchmark::DoNotOptimize(copy.Nodes.data());
  }
  state.counters["rows"] = double(rows.Rows.size());
}
BENCHMARK(BM_PeerCopySnapshot)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
