// Ctrl+PgDn on the route sheet over a profile of up to 30,000 nodes holding one size (with a
// terrain point on every third segment, which the run passes over, or nodes only): the question
// answered yes, every following row written through the route cursor (its field change handing
// each to the edit dispatcher, which only posts it while the recalculation is deferred), and one
// recalculation of the profile at the end. The profile's size alternates between two values from
// one run to the next, so every run writes all rows after the first. The work folder is built from
// the program's templates with the real computation installed; the run's time includes the final
// recalculation of the profile, as the user waits for it.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "BenchProgram.h"
#include "edit/Install.h"
#include "data/AuxCursorSet.h"
#include "data/ControlNames.h"
#include "data/MainCursorSet.h"
#include "data/ProfileReaders.h"
#include "data/Program.h"
#include "data/RowFields.h"
#include "data/SettingsModules.h"
#include "platform/tables/Cursor.h"
#include "platform/tables/Database.h"
#include "platform/ui/HeadlessShell.h"
#include "platform/ui/ShellServices.h"
#include "sheets/RouteSheet.h"

namespace fs = std::filesystem;

namespace {

using tables::Cursor;
using tables::Value;
namespace f = data::field;

void RunCopy(benchmark::State& state) {
  const int nodes = static_cast<int>(state.range(0));
  const bool terrainPoints = state.range(1) != 0;
  ui::HeadlessShell shell;
  ui::ScopedShell scoped(shell);
  shell.SetRecording(false);
  shell.SetDefaultExit(ui::BoxExit::Button1);  // "Tak"
  const fs::path folder = fs::temp_directory_path() / "route_copy_bench";
  fs::remove_all(folder);
  bench::WriteTemplates(folder, bench::Templates::Shipped);
  shell.SetDataFolder(folder);
  {
    data::Program p(folder);
    edit::Install(p, ui::Shell());
    bench::StartModules(p);
    p.DMC->Config.Open();
    p.DMT->Wymiary.Open();
    {
      data::BusyScope busy(p);
      tables::Session::ActionScope action(p.Session);
      Cursor rows("rows");
      rows.SetTable(p.WorkDb(), "Baza1.db");
      rows.Open();
      std::vector<Value> project(f::Opis2 + 1);
      project[f::Projekt] = int64_t(1);
      project[f::ID] = std::string("P1");
      rows.AppendRecord(project);
      rows.Close();
      rows.SetTable(p.WorkDb(), "Baza2.db");
      rows.Open();
      rows.AppendRecord({int64_t(1), int64_t(1), int64_t(0), int64_t(0)});
      rows.Close();
      rows.SetTable(p.WorkDb(), "Baza3.db");
      rows.Open();
      for (int n = 0; n < nodes; ++n) {
        if (terrainPoints && n % 3 == 1) {
          // A terrain point halfway along the segment that this node ends.
          std::vector<Value> t(f::Opis2 + 1);
          t[f::Projekt] = int64_t(1);
          t[f::Kolektor] = int64_t(1);
          t[f::Profil] = int64_t(0);
          t[f::Trasa] = int64_t(0);
          t[f::Wersja] = int64_t(1);
          t[f::Obiekt] = int64_t(1);
          t[f::PZ] = int64_t(n * 2000);
          t[f::ODC] = int64_t((n - 1) * 2000);
          t[f::Mb] = 20.0 * n - 10;
          t[f::ID] = std::string("punkt");
          t[f::Pkt] = "t" + std::to_string(n);
          t[f::Odl] = 10.0;
          rows.AppendRecord(t);
        }
        std::vector<Value> v(f::Opis2 + 1);
        v[f::Projekt] = int64_t(1);
        v[f::Kolektor] = int64_t(1);
        v[f::Profil] = int64_t(0);
        v[f::Trasa] = int64_t(0);
        v[f::Wersja] = int64_t(n == 0 ? 0 : 1);
        v[f::Obiekt] = int64_t(n == 0 ? 0 : 1);
        v[f::PZ] = int64_t(n * 2000);
        v[f::ODC] = int64_t(n == 0 ? 0 : (n - 1) * 2000);
        v[f::Mb] = 20.0 * n;
        v[f::ID] = std::string("PZ");
        v[f::Pkt] = "S" + std::to_string(n + 1);
        v[f::Odl] = n == 0 ? 0.0 : 20.0;
        v[f::X] = 20.0 * n;
        v[f::Y] = 0.0;
        v[f::Dn] = std::string("0.8");
        rows.AppendRecord(v);
      }
    }
    p.Session.Checkpoint();
    p.DM->FirstAllProjectTables();
    p.DP->RefreshAuxTables();
    p.DP->SelectProject(1);
    data::SelectProfile(1, 0, 0);
    p.DP->LocateProject(1);
    p.DP->LocateProfile(1, 0, 0);
    ui::Controls& ui = p.Controls;
    ui.SetText(ctl::Screen.ActiveForm, "FormTrasa");
    ui.SetChecked(ctl::FormTrasa.Showing, true);

    bool defer = false;
    p.Hooks.DeferRecalc = [&] { return defer; };
    sheets::SheetShellLink link;
    link.SetDeferRecalc = [&](bool on) { defer = on; };
    sheets::RouteSheet sheet(p, link);
    ui.SetItemIndex(ctl::FormTrasa.PageControl1, static_cast<int>(sheets::RoutePage::Nodes));
    sheet.SelectField(f::Dn);
    Cursor& route = p.DM->Trasa;
    int run = 0;
    for (auto _ : state) {
      state.PauseTiming();
      // The first row takes the value the others will receive; they hold the other one.
      route.First();
      {
        data::BusyScope busy(p);
        route.Edit();
        route.Fields(f::Dn).SetString(run % 2 == 0 ? "1.0" : "0.8");
        route.Post();
      }
      ++run;
      state.ResumeTiming();
      sheet.KeyDown(sheets::GridKey::PageDown, {true, false, false});
    }
    route.Last();
    if (route.Fields(f::Dn).AsString() != (run % 2 == 1 ? "1.0" : "0.8")) state.SkipWithError("the run stopped early");
  }
  fs::remove_all(folder);
}

}  // namespace

// Second argument 1: terrain points on every third segment. 0: nodes only, where the filtered
// auxiliary cursors of terrain points show no row at all (a search for their first row must not
// walk the profile on every row written).
BENCHMARK(RunCopy)
    ->Name("BM_CtrlPageDownOverAllRows")
    ->Args({3000, 1})
    ->Args({6000, 1})
    ->Args({30000, 1})
    ->Args({3000, 0})
    ->Args({6000, 0})
    ->Args({30000, 0})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

BENCHMARK_MAIN();
