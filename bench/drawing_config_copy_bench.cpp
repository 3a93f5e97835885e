// Ctrl+PgDn in the drawing-configuration window's first grid on WARSTWY, with the profile view
// showing a user's 400-point profile (ProfileBenchProject.h): the question "Kopiowanie w dół"
// answered "Tak" through the program's question interface (a preset answer, as a user's click), the
// current row's value written into every following row of the grid, each row posted through the
// data module, the configuration loaded and the views drawn once, the journal committed once. The
// run is the whole command the grid's key hands over (TFormDwg::CopyCell inside the user action the
// grid opens), from row 1, so it writes rows 2..14.
//   - BM_CtrlPageDown/field: 10 the colour column (strips recoloured, views repainted), 18 the line
//     weight (plan and profile regenerated). Counters: rows written, redraws per key press (repaints
//     of the profile and plan views), the profile preview's records.
//   - BM_PeerGridRowsReadOnce: the peer, the grid's 14 rows read once.
//   - BM_PeerProfileRegeneration: the profile view regenerated once, what one redraw costs.
#include <benchmark/benchmark.h>

#include <string_view>

#include "ProfileBenchProject.h"
#include "data/ControlNames.h"
#include "data/DrawingConfig.h"
#include "data/MainCursorSet.h"
#include "data/Program.h"
#include "drawing/ProfileDriver.h"
#include "edit/DrawingViews.h"
#include "platform/ui/HeadlessShell.h"
#include "shell/DrawingConfigWindow.h"

namespace {

namespace row = data::drawingrow;
using bench::profile::Project;

struct WithWindow : Project {
  WithWindow() : Project("drawing_config_copy_bench", false) {
    Select(1, 0);
    edit::RegenerateProfileView(data::App(), ui::Shell());
    data::Program& p = *program_;
    p.Controls.SetChecked(ctl::FormDwg.exists, true);
    p.Controls.SetVisible(ctl::FormDwg.TabControl1, true);
    window.FormShow();
  }
  data::Program& P() { return *program_; }
  shell::TFormDwg window{*program_};
};
WithWindow& TheProject() {
  static WithWindow project;
  return project;
}

void BM_CtrlPageDown(benchmark::State& state) {
  WithWindow& pr = TheProject();
  data::Program& p = pr.P();
  const int field = static_cast<int>(state.range(0));
  ui::HeadlessShell shell;
  shell.SetRecording(false);
  shell.SetDefaultExit(ui::BoxExit::Button1);  // "Tak"
  ui::ScopedShell scoped(shell);
  int redraws = 0;
  const auto listener = p.Controls.AddListener({ctl::ProfileView.Window, ctl::PlanView.Window}, [&](std::string_view window, std::string_view control) {
    if (control.empty() && (window == ctl::ProfileView.Name || window == ctl::PlanView.Name)) ++redraws;
  });
  tables::Cursor& grid = p.DM->CfgDwg1;
  int written = 0;
  int64_t value = 0;
  for (auto _ : state) {
    state.PauseTiming();
    // Row 1 gets a value of its own each time, so that every press changes the rows below it.
    {
      data::BusyScope busy(p);
      grid.First();
      grid.Edit();
      if (field == row::Colour) grid.Fields(field).SetInteger(1 + value++ % 200);
      else grid.Fields(field).SetFloat(0.1 + 0.05 * double(value++ % 10));
      grid.Post();
    }
    redraws = 0;
    state.ResumeTiming();
    {
      // One user action, opened where the grid dispatches its key; its end commits the journal.
      tables::Session::ActionScope action(p.Session);
      written = pr.window.CopyCell(grid, field, shell::TCopyDirection::AllDown);
    }
    state.PauseTiming();
    if (written != grid.RecordCount() - 1 || redraws != 1) {
      state.SkipWithError(redraws != 1 ? "not one redraw per key press" : "the rows were not written");
      break;
    }
    state.ResumeTiming();
  }
  p.Controls.RemoveListener(listener);
  state.counters["rows"] = written;
  state.counters["redraws"] = redraws;
  state.counters["records"] = pr.PreviewRecords();
  state.SetLabel(field == row::Colour ? "colour" : "line weight");
}
BENCHMARK(BM_CtrlPageDown)->Arg(row::Colour)->Arg(row::Weight)->ArgName("field")->Unit(benchmark::kMillisecond);

void BM_PeerGridRowsReadOnce(benchmark::State& state) {
  tables::Cursor& grid = TheProject().P().DM->CfgDwg1;
  double sum = 0;
  for (auto _ : state) {
    for (grid.First(); !grid.Eof(); grid.Next())
      sum += grid.Fields(row::Colour).AsFloat() + grid.Fields(row::Weight).AsFloat();
  }
  benchmark::DoNotOptimize(sum);
  state.counters["rows"] = grid.RecordCount();
}
BENCHMARK(BM_PeerGridRowsReadOnce)->Unit(benchmark::kMicrosecond);

void BM_PeerProfileRegeneration(benchmark::State& state) {
  TheProject();
  for (auto _ : state) edit::RegenerateProfileView(data::App(), ui::Shell());
}
BENCHMARK(BM_PeerProfileRegeneration)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
