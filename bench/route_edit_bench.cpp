// A user's route edit with the whole recomputation it starts, driven through the main route
// cursor as the route sheet posts it (the row put in edit, the cell's value set, the field's
// change event handing it to the edit dispatcher, which recomputes the profile and posts the
// rows it changes; one action per edit, committed to the journal). The project has 300 profiles
// and 30,000 route rows: three measured profiles of 100, 400 and 1,600 rows and 297 others of
// 93 or 94 rows. A profile's rows are nodes and terrain points (every fourth row), with names,
// entered terrain, well types and sizes, pipe sizes and slope entries on some segments, in a
// work folder built from the program's templates with the real computation installed. The
// drawing sheets are installed as the started program installs them.
//   - BM_MiddleNodeDistanceEdit/size/views: the distance (Odl) of the profile's middle node, in
//     turn a metre longer and shorter, so that every edit moves the following half of the
//     profile. views: 0 no preview window shown (the recomputation alone), 1 the profile's,
//     2 the plan's, 3 both; each preview regenerated as its shown window asks.
//   - BM_AppendedPoint: a node appended after the last one (the grid's Down key on the last row,
//     then its distance entered); the row is removed again outside the timing. No view shown.
//   - BM_PeerReadRouteTable: the peer of the same run, a plain read of the route table's bytes.
// Counters per edit: posts (inserts and updates of the work tables, those that change nothing
// included), journal_bytes (what the action's commit wrote; a post that changes nothing writes
// nothing).
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "BenchProgram.h"
#include "compute/ComparisonLevel.h"
#include "edit/Install.h"
#include "compute/RouteGeometry.h"
#include "compute/RouteLevels.h"
#include "compute/TerrainLevels.h"
#include "data/AuxCursorSet.h"
#include "data/ControlNames.h"
#include "data/MainCursorSet.h"
#include "data/ProfileReaders.h"
#include "data/Program.h"
#include "data/RowFields.h"
#include "data/SettingsModules.h"
#include "data/SettingsResources.h"
#include "platform/tables/Cursor.h"
#include "platform/tables/Database.h"
#include "platform/tables/Errors.h"
#include "platform/tables/Table.h"
#include "platform/ui/HeadlessShell.h"
#include "platform/ui/ShellServices.h"
#include "shell/DrawingSheets.h"

namespace fs = std::filesystem;

namespace {

using tables::Cursor;
using tables::Value;
namespace f = data::field;

constexpr int kSizes[] = {100, 400, 1600};
constexpr int kProfiles = 300;
constexpr int kRouteRows = 30000;
// Entered terrain levels (existing, design) and the node entries of the levels.
constexpr int kORTi = f::OtherEnd(f::RTi), kORTp = f::OtherEnd(f::RTp);
constexpr int kORC3 = f::OtherEnd(f::RC3);

class Project {
 public:
  Project() : scoped_(shell_) {
    // Questions are answered "Tak" (terrain points and objects keep their distance from the node).
    shell_.SetRecording(false);
    shell_.SetDefaultExit(ui::BoxExit::Button1);
    folder_ = fs::temp_directory_path() / "route_edit_bench";
    fs::remove_all(folder_);
    bench::WriteTemplates(folder_, bench::Templates::Shipped);
    shell_.SetDataFolder(folder_);
    program_ = std::make_unique<data::Program>(folder_);
    data::Program& p = *program_;
    edit::Install(p);
    bench::StartModules(p);
    p.DMC->Config.Open();
    p.DMT->Wymiary.Open();
    Fill();
    // The measured profiles computed once, as the program leaves them after an edit.
    for (int size : kSizes) {
      Select(size);
      data::BusyScope busy(p);
      tables::Session::ActionScope action(p.Session);
      compute::LinkRouteSegments();
      p.DP->TerenSpr.Refresh();
      compute::UpdateRouteTerrainLevels(p.DP->TerenSpr.RecordCount(), true);
      compute::UpdateComparisonLevel();
      compute::RecalculateRouteLevels(9);
    }
    p.Session.Checkpoint();
    sheets_ = std::make_unique<shell::TDrawingSheets>(p);
    // The route sheet shown on its first page, its distance column selected.
    ui::Controls& ui = p.Controls;
    ui.SetText(ctl::Screen.ActiveForm, "FormTrasa");
    ui.SetChecked(ctl::FormTrasa.Showing, true);
    ui.SetItemIndex(ctl::FormTrasa.PageControl1, 0);
    ui.SetItemIndex(ctl::FormTrasa.DBGrid1, f::Odl);
    ui.SetItemIndex(ctl::FormTrasa.DBGrid21, f::Odl);
  }

  ~Project() {
    sheets_.reset();
    program_.reset();
    std::error_code ec;
    fs::remove_all(folder_, ec);
  }

  data::Program& P() { return *program_; }

  // The preview windows shown (their scales as a shown window sets them), or hidden.
  void ShowViews(bool profile, bool plan) {
    ui::Controls& ui = program_->Controls;
    for (view::TFormView* v : {&sheets_->ProfileView, &sheets_->PlanView}) {
      v->HorzScale = 1.0;
      v->VertScale = 0.1;
      v->BaseHorzScale = 1.0;
      v->DetailLevel = 2;
    }
    ui.SetVisible(ctl::ProfileView.PanelAll, true);
    ui.SetChecked(ctl::ProfileView.Showing, profile);
    ui.SetChecked(ctl::PlanView.Showing, plan);
  }
  // Entities each preview holds, to see that a shown one was drawn.
  int Entities(bool plan) const {
    const view::TFormView& v = plan ? sheets_->PlanView : sheets_->ProfileView;
    int n = 0;
    for (const auto& g : v.DisplayList)
      for (const auto& e : g.Entries)
        for (const auto& l : e.Layers) n += l.LineCount + l.PolylineCount + l.TextCount;
    return n;
  }

  // Both cursor sets on the measured profile of this size, as the user selects it.
  void Select(int size) {
    data::Program& p = *program_;
    int collector = 1;
    for (int s : kSizes) {
      if (s == size) break;
      ++collector;
    }
    p.DM->FirstAllProjectTables();
    p.DP->RefreshAuxTables();
    p.DP->SelectProject(1);
    data::SelectProfile(collector, 0, 0);
    p.DP->LocateProject(1);
    p.DP->LocateProfile(collector, 0, 0);
  }

  // Inserts and updates of the work tables so far, those that change nothing included.
  uint64_t Posts() {
    uint64_t n = 0;
    for (const char* t : {"Baza1.db", "Baza2.db", "Baza3.db", "Baza4.db", "BAZA5.DB"})
      if (tables::Table* table = program_->WorkDb().Loaded(t)) n += table->DataVersion();
    return n;
  }

 private:
  void Fill() {
    data::Program& p = *program_;
    data::BusyScope busy(p);
    tables::Session::ActionScope action(p.Session);
    Cursor rows("rows");
    auto open = [&](const char* table) {
      rows.Close();
      rows.SetTable(p.WorkDb(), table);
      rows.Open();
    };
    open("Baza1.db");
    std::vector<Value> project(f::Opis2 + 1);
    project[f::Projekt] = int64_t(1);
    project[f::ID] = std::string("P1");
    project[f::Az] = 1.0;
    project[f::Y] = 100.0;
    project[f::RC1] = std::string("0.3");  // the slope limits
    project[f::RC3] = std::string("1.2");
    project[f::RC4] = std::string("4");
    project[f::Typ] = std::string("stu");  // the default node: a well of 1.2 m, pipes of 300 mm
    project[f::Dn] = std::string("300mm");
    project[f::Dw] = std::string("1200");
    rows.AppendRecord(project);
    open("Baza2.db");
    for (int k = 1; k <= kProfiles; ++k) rows.AppendRecord({int64_t(1), int64_t(k), int64_t(0), int64_t(0)});
    open("Baza3.db");
    const int measured = kSizes[0] + kSizes[1] + kSizes[2];
    const int others = kProfiles - 3;
    for (int k = 1; k <= kProfiles; ++k) {
      int size;
      if (k <= 3) {
        size = kSizes[k - 1];
      } else {
        const int i = k - 4;
        size = (kRouteRows - measured) / others + (i < (kRouteRows - measured) % others ? 1 : 0);
      }
      AddProfile(rows, k, size);
    }
  }

  // A route along a gentle curve; every fourth row a terrain point halfway along its segment.
  // The last row is a node.
  static void AddProfile(Cursor& route, int collector, int rows) {
    std::mt19937 rng(static_cast<unsigned>(collector));
    std::uniform_real_distribution<double> gap(20, 50), rise(-0.4, 0.6);
    std::uniform_int_distribution<int> pick(0, 99);
    double x = 1000.0 * collector, y = 0, az = 0, mb = 0, terrain = 100;
    int32_t previousKey = 0;
    int node = 0;
    std::vector<Value> pending;
    for (int row = 0; row < rows; ++row) {
      const bool point = row % 4 == 2 && row + 1 < rows;
      if (point) {
        // Keyed by the node that ends its segment, which comes next.
        std::vector<Value> t(kORTi + 1);
        t[f::Projekt] = int64_t(1);
        t[f::Kolektor] = int64_t(collector);
        t[f::Profil] = int64_t(0);
        t[f::Trasa] = int64_t(0);
        t[f::Wersja] = int64_t(1);
        t[f::Obiekt] = int64_t(1);
        const double odl = 10;
        t[f::ODC] = int64_t(previousKey);
        t[f::Mb] = mb + odl;
        t[f::ID] = std::string("punkt");
        t[f::Pkt] = "t" + std::to_string(row);
        t[f::Odl] = odl;
        t[kORTi] = terrain + rise(rng);
        pending = std::move(t);
        continue;
      }
      const double odl = node == 0 ? 0 : gap(rng);
      if (node > 0) {
        az = std::fmod(2.0 * node, 360.0);
        x += std::cos(az * M_PI / 180) * odl;
        y += std::sin(az * M_PI / 180) * odl;
      }
      mb += odl;
      terrain += rise(rng);
      const int32_t key = static_cast<int32_t>(std::llround(mb * 100));
      if (!pending.empty()) {
        pending[f::PZ] = int64_t(key);
        route.AppendRecord(pending);
        pending.clear();
      }
      std::vector<Value> v(f::OtherEnd(f::Opis2) + 1);
      v[f::Projekt] = int64_t(1);
      v[f::Kolektor] = int64_t(collector);
      v[f::Profil] = int64_t(0);
      v[f::Trasa] = int64_t(0);
      v[f::Wersja] = int64_t(node == 0 ? 0 : 1);
      v[f::Obiekt] = int64_t(node == 0 ? 0 : 1);
      v[f::PZ] = int64_t(key);
      v[f::ODC] = int64_t(previousKey);
      v[f::Mb] = mb;
      v[f::ID] = std::string("PZ");
      v[f::Pkt] = std::to_string(collector) + "/" + std::to_string(node + 1);
      v[f::Odl] = odl;
      v[f::Kt] = node > 1 ? 2.0 : 0.0;
      v[f::Az] = az;
      v[f::X] = x;
      v[f::Y] = y;
      v[f::Stat] = std::string("Typowy");
      v[f::Typ] = std::string("studnia");
      v[f::Dn] = std::string(pick(rng) < 80 ? "1200" : "1500");
      if (pick(rng) < 10) v[f::Rodz] = std::string("spad");
      v[kORTi] = terrain;
      if (pick(rng) < 30) v[kORTp] = terrain + 0.3;
      if (node > 0 && pick(rng) < 10) v[kORC3] = std::string("0.8");  // an entered slope
      if (node > 0) v[f::OtherEnd(f::Dn)] = std::string(pick(rng) < 70 ? "0.3" : "0.4");
      route.AppendRecord(v);
      previousKey = key;
      ++node;
    }
  }

  ui::HeadlessShell shell_;
  ui::ScopedShell scoped_;
  fs::path folder_;
  std::unique_ptr<data::Program> program_;
  std::unique_ptr<shell::TDrawingSheets> sheets_;
};

Project& TheProject() {
  static Project project;
  return project;
}

// What the route grid does with an entry in the cell of field n: the row in edit (or the new row),
// the value set (its change event runs the edit), the row posted if still in edit.
void Enter(data::Program& p, int n, const Value& v) {
  Cursor& route = p.DM->Trasa;
  try {
    route.Edit();
    route.Fields(n).SetValue(v);
    route.Post();
  } catch (const tables::SilentAbort&) {
    if (route.State() != tables::DataSetState::Browse) route.Cancel();
  }
}

// Journal bytes and posts per edit; an edit whose commit checkpointed (the journal emptied) does
// not count towards the bytes.
struct Tally {
  explicit Tally(Project& project) : project_(project) {}
  void Before() {
    journal_ = project_.P().WorkDb().JournalSize();
    posts_ = project_.Posts();
  }
  void After() {
    const uint64_t journal = project_.P().WorkDb().JournalSize();
    if (journal >= journal_) {
      bytes += static_cast<double>(journal - journal_);
      ++journalled;
    }
    posts += static_cast<double>(project_.Posts() - posts_);
    ++edits;
  }
  void Report(benchmark::State& state) const {
    state.counters["posts"] = edits ? posts / edits : 0;
    state.counters["journal_bytes"] = journalled ? bytes / journalled : 0;
  }
  double bytes = 0, posts = 0;
  int edits = 0, journalled = 0;

 private:
  Project& project_;
  uint64_t journal_ = 0, posts_ = 0;
};

void BM_MiddleNodeDistanceEdit(benchmark::State& state) {
  const int size = static_cast<int>(state.range(0));
  const int views = static_cast<int>(state.range(1));
  Project& project = TheProject();
  project.ShowViews(views & 1, views & 2);
  project.Select(size);
  data::Program& p = project.P();
  Cursor& route = p.DM->Trasa;
  // The middle node's place in the grid.
  int middle = 0;
  {
    int nodes = 0, at = 0;
    for (route.First(); !route.Eof(); route.Next(), ++at)
      if (route.Fields(f::ID).AsString() == "PZ" && nodes++ == route.RecordCount() / 2) middle = at;
  }
  auto place = [&] {
    route.First();
    route.MoveBy(middle);
  };
  place();
  const double odl = route.Fields(f::Odl).AsFloat();
  const std::string name = route.Fields(f::Pkt).AsString();
  route.Last();
  const double length = route.Fields(f::Mb).AsFloat();
  // Two edits first, so that every measured one starts from a recomputed profile.
  for (double d : {odl + 1, odl}) {
    place();
    Enter(p, f::Odl, d);
  }
  Tally tally(project);
  bool longer = true;
  for (auto _ : state) {
    state.PauseTiming();
    place();
    tally.Before();
    state.ResumeTiming();
    Enter(p, f::Odl, longer ? odl + 1 : odl);
    state.PauseTiming();
    tally.After();
    longer = !longer;
    state.ResumeTiming();
  }
  // The edit took: the profile is as long as before, or a metre longer.
  route.Last();
  const double now = route.Fields(f::Mb).AsFloat();
  place();
  if (route.Fields(f::Pkt).AsString() != name ||
      (std::fabs(now - length) > 1e-6 && std::fabs(now - length - 1) > 1e-6) || p.BusyFlag)
    state.SkipWithError("the edit did not move the profile's end");
  else if (((views & 1) && project.Entities(false) == 0) || ((views & 2) && project.Entities(true) == 0))
    state.SkipWithError("a shown preview was not drawn");
  tally.Report(state);
  state.counters["nodes"] = route.RecordCount();
  project.ShowViews(false, false);
}
BENCHMARK(BM_MiddleNodeDistanceEdit)
    ->ArgsProduct({{100, 400, 1600}, {0, 1, 2, 3}})
    ->ArgNames({"size", "views"})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

void BM_AppendedPoint(benchmark::State& state) {
  const int size = static_cast<int>(state.range(0));
  Project& project = TheProject();
  project.Select(size);
  data::Program& p = project.P();
  Cursor& route = p.DM->Trasa;
  const int rows = route.RecordCount();  // the grid shows the nodes
  auto append = [&] {
    route.Last();
    p.Controls.SetChecked(ctl::FormTrasa.MovedDown, true);  // the Down key on the last row
    route.Append();
    Enter(p, f::Odl, 30.0);
  };
  auto remove = [&] {
    tables::Session::ActionScope action(p.Session);
    data::BusyScope busy(p);
    route.Last();
    route.Delete();
  };
  append();
  remove();
  Tally tally(project);
  bool appended = true;
  for (auto _ : state) {
    state.PauseTiming();
    tally.Before();
    state.ResumeTiming();
    append();
    state.PauseTiming();
    tally.After();
    appended = appended && route.RecordCount() == rows + 1 && !p.BusyFlag;
    remove();
    state.ResumeTiming();
  }
  if (!appended) state.SkipWithError("the point was not appended");
  tally.Report(state);
  state.counters["nodes"] = rows;
}
BENCHMARK(BM_AppendedPoint)->Arg(100)->Arg(400)->Arg(1600)->Unit(benchmark::kMillisecond)->UseRealTime();

// The peer: the route table's bytes read once from the file, as plainly as it gets.
void BM_PeerReadRouteTable(benchmark::State& state) {
  Project& project = TheProject();
  const fs::path file = project.P().WorkFolder / "Baza3.db";
  std::vector<char> bytes;
  for (auto _ : state) {
    std::ifstream in(file, std::ios::binary);
    bytes.resize(static_cast<size_t>(fs::file_size(file)));
    in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!in) bytes.clear();
    benchmark::DoNotOptimize(bytes.data());
  }
  if (bytes.empty()) state.SkipWithError("no route table in the work folder");
  state.counters["bytes"] = static_cast<double>(bytes.size());
}
BENCHMARK(BM_PeerReadRouteTable)->Unit(benchmark::kMillisecond)->MinTime(2)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
