// The node content of a profile preview: every node of a profile of 400 nodes (each with three
// terrain points after it) drawn into the display list with its values, names, table values
// and reference line, the display list's storage kept from the run before.
#include <benchmark/benchmark.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "BenchProgram.h"
#include "cad/DrawingOutput.h"
#include "data/DrawingConfig.h"
#include "data/RowFields.h"
#include "edit/Install.h"
#include "platform/tables/Cursor.h"
#include "profile/ProfileSheet.h"
#include "profile/RouteNodes.h"
#include "view/FormView.h"
#include "platform/ui/ShellServices.h"

namespace fs = std::filesystem;

namespace {

// Four rows per node make 1600 route rows, but the benchmark counts only the 400 nodes as items.
constexpr int kNodes = 400;  // each with three terrain points after it

// The sheet state is set by hand here, so it has to agree with the rows appended to the route
// table; both take the end of the profile from length.
struct NodeSheet {
  fs::path folder = fs::temp_directory_path() / "node_loop_bench";
  std::unique_ptr<data::Program> program;
  cad::TDrawingOutput output;
  std::unique_ptr<cad::ScopedOutput> scoped;
  view::TFormView profileView{view::kProfileViewMode}, planView{view::kPlanViewMode};
  std::unique_ptr<profile::TProfileSheet> sheet;
  std::unique_ptr<profile::ScopedSheet> scopedSheet;
  double length = 0;

  NodeSheet() {
    // The folder name is fixed, so what an interrupted run left behind is cleared before the
    // templates are written.
    fs::remove_all(folder);
    bench::WriteTemplates(folder, bench::Templates::Shipped);
    program = std::make_unique<data::Program>(folder);
    edit::AttachTableEvents(*program, ui::Shell());
    data::Program& p = *program;
    bench::StartModules(p);
    data::LoadDefaultDrawingConfig(1);
    output.SetConfig(p.DrawingConfig.get());
    output.AuxProjectNumber = [] { return 1; };
    scoped = std::make_unique<cad::ScopedOutput>(output);
    profileView.BindOutput(&output);
    planView.BindOutput(&output);

    p.BusyFlag = true;
    {
      // The action scope and the route cursor both end at this block's closing brace, before
      // BusyFlag is lowered.
      tables::Session::ActionScope action(p.Session);
      p.DP->ProjektyPom.AppendRecord({int64_t(1)});
      p.DP->ProfilePom.AppendRecord({int64_t(1), int64_t(1), int64_t(0), int64_t(0)});
      tables::Cursor route("route");
      route.SetTable(p.WorkDb(), "Baza3.db");
      route.Open();
      namespace f = data::field;
      double mb = 0;
      int32_t lastKey = 0;
      for (int i = 0; i < 4 * kNodes; ++i) {
        const bool node = i % 4 == 0;
        std::vector<tables::Value> v(f::kCommonRowCount);
        v[f::Projekt] = int64_t(1);
        v[f::Kolektor] = int64_t(1);
        v[f::Profil] = int64_t(0);
        v[f::Trasa] = int64_t(0);
        v[f::Wersja] = int64_t(0);
        // A terrain point carries the number of the node that closes its stretch: rows 1 to 3 and
        // the node in row 4 all get 1, rows 5 to 7 get 2.
        v[f::Obiekt] = int64_t(i == 0 ? 0 : i / 4 + (node ? 0 : 1));
        if (i > 0) mb += 5;
        const int32_t key = static_cast<int32_t>(std::lround(mb * 100));
        // lastKey moves on only after a node's row is appended, so a node's ODC is the key of the
        // node before it. The node in row 4 has mb 20, PZ 2000 and ODC 0; the point in row 5 has
        // mb 25 and 2000 in both.
        v[f::PZ] = int64_t(node ? key : lastKey);
        v[f::ODC] = int64_t(lastKey);
        v[f::Mb] = mb;
        v[f::ID] = std::string(node ? "PZ" : "punkt");
        v[f::Pkt] = std::string(node ? "S" + std::to_string(i / 4) : "");
        v[f::Odl] = node && i > 0 ? 20.0 : 5.0;
        v[f::RTi] = v[f::RTp] = 100 + std::sin(i * 0.05);
        // RN4 falls at the rate stored in RN3, from 98 at the first row to 82.01 at the last.
        v[f::RN4] = 98 - mb * 0.002;
        v[f::RN3] = 0.002;
        route.AppendRecord(v);
        if (node) lastKey = key;
      }
      length = mb;
    }
    p.BusyFlag = false;
    p.DP->ProjektyPom.FindKey({int64_t(1)});
    p.DP->ProfilePom.FindKey({int64_t(1), int64_t(1), int64_t(0), int64_t(0)});

    for (auto* v : {&profileView, &planView}) {
      v->HorzScale = 0.5;
      v->VertScale = 0.1;
      v->BaseHorzScale = 0.5;
      v->DetailLevel = 2;
    }
    sheet = std::make_unique<profile::TProfileSheet>(p, profileView, planView);
    scopedSheet = std::make_unique<profile::ScopedSheet>(*sheet);
    auto& s = sheet->State;
    // The last of the 1600 rows lies at 1599 * 5 = 7995. EndPZ is in hundredths like the PZ keys,
    // so it becomes 799500.
    s.EndMb = s.ProfileLength = length;
    s.EndPZ = length * 100;
    s.SheetStartX = 50;
    s.ProfileDatum = s.CurrentDatum = 90;
    s.FrameBottomY = 20;
    profileView.RefLineY = 100;
    // The 50 repeats SheetStartX, and the length is divided by the scale: 50 + 7995 / 0.5 = 16040.
    profileView.SheetCursorX = 50 + length / profileView.HorzScale;
    for (int r = 0; r <= 28; ++r) sheet->RowBottom[static_cast<size_t>(r)] = 100 - 5.0 * r;
  }
  // Members are destroyed only after this body has run, so they are released by hand, dependents
  // first, to have the program gone before its folder is deleted. The error_code overload keeps a
  // failed delete from throwing out of the destructor.
  ~NodeSheet() {
    scopedSheet.reset();
    sheet.reset();
    scoped.reset();
    program.reset();
    std::error_code ec;
    fs::remove_all(folder, ec);
  }

  // The group count and entity counters are reset before each drawing, so a run overwrites the
  // records of the one before instead of adding to them.
  void Regenerate() {
    profileView.SetGroupCount(0);
    profileView.EnsureEntryCount(0, 1);
    profileView.ResetEntityCounters(0, -1);
    profileView.EnsureLayerCount(0, 1, 28);
    double top = 0;
    profile::DrawNodes(profile::Sheet(), 0, 0, 1, top);
  }
};

void BM_NodeLoopPreview(benchmark::State& state) {
  NodeSheet sheet;
  // This untimed run grows the display list, so the timed ones measure drawing into storage that
  // already exists.
  sheet.Regenerate();
  for (auto _ : state) {
    sheet.Regenerate();
    benchmark::DoNotOptimize(sheet.profileView.DisplayList.data());
  }
  state.SetItemsProcessed(state.iterations() * kNodes);
}
BENCHMARK(BM_NodeLoopPreview)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
