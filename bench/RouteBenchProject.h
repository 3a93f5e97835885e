#pragma once
// The benchmark project of the edit and history benchmarks: 300 profiles and 30,000 route rows,
// seven measured profiles each of 100, 400 and 1,600 rows (collectors 1 to 21, the sizes in turn;
// the first three, one of each size, are the ones a benchmark selects by its size) and 279 others
// of 54 or 55 rows. An edit benchmark edits each of its profiles once, at a node chosen by a fixed
// seed (FreshEdits): the program has then computed nothing of that profile since it last left it,
// and remembers nothing of it for the edit (a description pass keeps what it saw of the current
// profile only). A profile's
// rows are nodes and terrain points (every fourth row), with names, entered terrain, well types
// and sizes, pipe sizes and slope entries on some segments, in a work folder built from the
// program's templates with the real computation installed. The drawing sheets are installed as
// the started program installs them.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <algorithm>
#include <map>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "BenchProgram.h"
#include "compute/ComparisonLevel.h"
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
#include "edit/Install.h"
#include "platform/tables/Cursor.h"
#include "platform/tables/Database.h"
#include "platform/tables/Errors.h"
#include "platform/tables/Table.h"
#include "platform/ui/HeadlessShell.h"
#include "platform/ui/ShellServices.h"
#include "shell/sheetwindow/DrawingSheets.h"

namespace bench::route {

namespace fs = std::filesystem;
using tables::Cursor;
using tables::Value;
namespace f = data::field;


inline constexpr int kSizes[] = {100, 400, 1600};
// Profiles of each measured size.
inline constexpr int kCopies = 7;
inline constexpr int kMeasured = 3 * kCopies;
inline constexpr int kProfiles = 300;
inline constexpr int kRouteRows = 30000;
// Entered terrain levels (existing, design) and the node entries of the levels.
inline constexpr int kORTi = f::OtherEnd(f::RTi), kORTp = f::OtherEnd(f::RTp);
inline constexpr int kORC3 = f::OtherEnd(f::RC3);

// A route along a gentle curve; every fourth row a terrain point halfway along its segment.
// The last row is a node.
inline void AddProfile(Cursor& route, int64_t projekt, int collector, int rows) {
  std::mt19937 rng(static_cast<unsigned>(collector));
  std::uniform_real_distribution<double> gap(20, 50), rise(-0.4, 0.6);
  std::uniform_int_distribution<int> pick(0, 99);
  double x = 1000.0 * collector, y = 0, az = 0, mb = 0, terrain = 100, previousX = x, previousY = y;
  int32_t previousKey = 0;
  int node = 0;
  std::vector<Value> pending;
  for (int row = 0; row < rows; ++row) {
    const bool point = row % 4 == 2 && row + 1 < rows;
    if (point) {
      // Keyed by the node that ends its segment, which comes next.
      std::vector<Value> t(kORTi + 1);
      t[f::Projekt] = projekt;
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
    v[f::Projekt] = projekt;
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
    // The segment's start, the previous node, as the route geometry leaves it.
    v[f::OtherEnd(f::X)] = previousX;
    v[f::OtherEnd(f::Y)] = previousY;
    previousX = x;
    previousY = y;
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

// The project's rows appended to the work tables of `p` under project number `projekt`;
// `extraRows`: `extraProfiles` more profiles (the last, collectors kProfiles + 1 on) of that many rows.
inline void FillProject(data::Program& p, int64_t projekt, int extraRows, int extraProfiles = 1) {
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
  project[f::Projekt] = projekt;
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
  const int extra = extraRows > 0 ? extraProfiles : 0;
  open("Baza2.db");
  // Numbered in their order, as the program numbers a project's profiles.
  for (int k = 1; k <= kProfiles + extra; ++k)
    rows.AppendRecord({projekt, int64_t(k), int64_t(0), int64_t(0), int64_t(k)});
  open("Baza3.db");
  const int measured = kCopies * (kSizes[0] + kSizes[1] + kSizes[2]);
  const int others = kProfiles - kMeasured;
  for (int k = 1; k <= kProfiles; ++k) {
    int size;
    if (k <= kMeasured) {
      size = kSizes[(k - 1) % 3];
    } else {
      const int i = k - kMeasured - 1;
      size = (kRouteRows - measured) / others + (i < (kRouteRows - measured) % others ? 1 : 0);
    }
    AddProfile(rows, projekt, k, size);
  }
  for (int k = 1; k <= extra; ++k) AddProfile(rows, projekt, kProfiles + k, extraRows);
}

// The collector of the measured profile of this many rows.
inline int CollectorOfSize(int size) {
  int collector = 1;
  for (int s : kSizes) {
    if (s == size) break;
    ++collector;
  }
  return collector;
}

// Both cursor sets of `p` on a profile of project `projekt`, as the user selects it.
inline void SelectCollector(data::Program& p, int64_t projekt, int collector) {
  p.DM->FirstAllProjectTables();
  p.DP->RefreshAuxTables();
  p.DP->SelectProject(projekt);
  data::SelectProfile(collector, 0, 0);
  p.DP->LocateProject(projekt);
  p.DP->LocateProfile(collector, 0, 0);
}

// The measured profiles (and the extra ones) computed once, as the program leaves them after an
// edit; then one of the others, so that no measured profile is the one a description pass saw last.
inline void ComputeMeasured(data::Program& p, int64_t projekt, int extraProfiles) {
  std::vector<int> measured;
  for (int c = 1; c <= kMeasured; ++c) measured.push_back(c);
  for (int k = 1; k <= extraProfiles; ++k) measured.push_back(kProfiles + k);
  measured.push_back(kMeasured + 1);
  for (int collector : measured) {
    SelectCollector(p, projekt, collector);
    data::BusyScope busy(p);
    tables::Session::ActionScope action(p.Session);
    compute::LinkRouteSegments(p);
    p.DP->TerenSpr.Refresh();
    compute::UpdateRouteTerrainLevels(p, ui::Shell(), p.DP->TerenSpr.RecordCount(), true);
    compute::UpdateComparisonLevel(p);
    compute::RecalculateRouteLevels(p, ui::Shell(), 9);
  }
  p.Session.Checkpoint();
}

inline std::vector<int> QuietMiddleNodeRows(Cursor& route);
inline void Enter(data::Program& p, int n, const Value& v);

class Project {
 public:
  // `extraRows`: one more profile (the last, collector kProfiles + 1) of that many rows.
  explicit Project(const char* folderName, int extraRows = 0) : scoped_(shell_), extraRows_(extraRows) {
    // Questions are answered "Tak" (terrain points and objects keep their distance from the node).
    shell_.SetRecording(false);
    shell_.SetDefaultExit(ui::BoxExit::Button1);
    folder_ = fs::temp_directory_path() / folderName;
    fs::remove_all(folder_);
    bench::WriteTemplates(folder_, bench::Templates::Shipped);
    shell_.SetDataFolder(folder_);
    program_ = std::make_unique<data::Program>(folder_);
    data::Program& p = *program_;
    edit::Install(p, ui::Shell());
    bench::StartModules(p);
    p.DMC->Config.Open();
    p.DMT->Wymiary.Open();
    FillProject(p, 1, extraRows_);
    ComputeMeasured(p, 1, extraRows_ > 0 ? 1 : 0);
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
  // The preview sheet of the plan or of the profile.
  const view::TFormView& View(bool plan) const { return plan ? sheets_->PlanView : sheets_->ProfileView; }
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
  void Select(int size) { SelectCollector(CollectorOfSize(size)); }
  // The extra profile of the constructor.
  void SelectExtra() { SelectCollector(kProfiles + 1); }
  void SelectCollector(int collector) { route::SelectCollector(*program_, 1, collector); }

  // A distance edit on the size's first profile, once per process for each size (a first edit pays
  // for what the process sets up once); FreshEdits never hands out that profile.
  void WarmUp(int size) {
    if (!warm_.insert(size).second) return;
    Select(size);
    Cursor& route = program_->DM->Trasa;
    const std::vector<int> rows = QuietMiddleNodeRows(route);
    if (rows.empty()) return;
    route.First();
    route.MoveBy(rows.front());
    Enter(*program_, f::Odl, route.Fields(f::Odl).AsFloat() + 1);
  }

  // Inserts and updates of the work tables so far, those that change nothing included.
  uint64_t Posts() {
    uint64_t n = 0;
    for (const char* t : {"Baza1.db", "Baza2.db", "Baza3.db", "Baza4.db", "BAZA5.DB"})
      if (tables::Table* table = program_->WorkDb().Loaded(t)) n += table->DataVersion();
    return n;
  }

 private:
  ui::HeadlessShell shell_;
  ui::ScopedShell scoped_;
  int extraRows_ = 0;
  std::set<int> warm_;
  fs::path folder_;
  std::unique_ptr<data::Program> program_;
  std::unique_ptr<shell::TDrawingSheets> sheets_;
};

// Built once per process, in a folder of this name under the temporary folder.
inline Project& SharedProject(const char* folderName) {
  static Project project(folderName);
  return project;
}

// The row, in the selected profile's grid, of its middle node (the middle of its nodes, not of its
// rows: a quarter of the rows are intermediate points).
inline int MiddleNodeRow(Cursor& route) {
  std::vector<int> nodes;
  int at = 0;
  for (route.First(); !route.Eof(); route.Next(), ++at)
    if (route.Fields(f::ID).AsString() == "PZ") nodes.push_back(at);
  return nodes.empty() ? 0 : nodes[nodes.size() / 2];
}

// The chainages of the rows of the profile `route` shows that are not nodes (terrain points):
// the route grid shows the nodes alone unless its terrain preview is on, so the profile's rows are
// read from its table.
inline std::vector<double> PointChainages(Cursor& route) {
  std::vector<double> out;
  tables::Table* table = route.GetTable();
  if (!table || !table->Db() || route.IsEmpty()) return out;
  route.First();
  std::vector<Value> profile;
  for (int k : {f::Projekt, f::Kolektor, f::Profil, f::Trasa}) profile.push_back(int64_t{route.Fields(k).AsInteger()});
  Cursor rows("points");
  rows.SetTable(*table->Db(), table->FileName());
  rows.Open();
  for (rows.FindNearest(profile); !rows.Eof(); rows.Next()) {
    bool same = true;
    for (size_t k = 0; k < profile.size(); ++k) same = same && int64_t{rows.Fields(int(k)).AsInteger()} == std::get<int64_t>(profile[k]);
    if (!same) break;
    const std::string id = rows.Fields(f::ID).AsString();
    if (id != "PZ" && id != "PW") out.push_back(rows.Fields(f::Mb).AsFloat());
  }
  return out;
}

// The rows, in the selected profile's grid, of the nodes in the middle third of its nodes whose
// edits ask nothing: nodes lie right before and after them in the grid, and no terrain point lies
// on the segment that follows them (an edit of a node's distance or place asks, point by point,
// whether to move the terrain points of that segment).
inline std::vector<int> QuietMiddleNodeRows(Cursor& route) {
  std::vector<bool> node;
  std::vector<double> chainage;
  for (route.First(); !route.Eof(); route.Next()) {
    node.push_back(route.Fields(f::ID).AsString() == "PZ");
    chainage.push_back(route.Fields(f::Mb).AsFloat());
  }
  const std::vector<double> points = PointChainages(route);
  auto pointAfter = [&](size_t r) {
    return std::any_of(points.begin(), points.end(), [&](double mb) { return mb >= chainage[r] && mb <= chainage[r + 1]; });
  };
  std::vector<int> nodes;
  for (size_t r = 0; r < node.size(); ++r)
    if (node[r]) nodes.push_back(static_cast<int>(r));
  std::vector<int> rows;
  for (size_t i = nodes.size() / 3; i < nodes.size() * 2 / 3; ++i) {
    const size_t r = static_cast<size_t>(nodes[i]);
    if (r > 0 && r + 1 < node.size() && node[r - 1] && node[r + 1] && !pointAfter(r)) rows.push_back(nodes[i]);
  }
  return rows;
}

// Where the edit benchmarks of a process edit: each size's profiles in turn (never one twice in a
// row, so the one edited is never the one edited last), and in each a node that no edit of the
// process took before, chosen by a fixed seed. The first profile of each size (CollectorOfSize) is
// left out: a benchmark warms up on it.
class FreshEdits {
 public:
  FreshEdits() {
    for (size_t s = 0; s < std::size(kSizes); ++s)
      for (int copy = 1; copy < kCopies; ++copy) pools_[kSizes[s]].push_back(static_cast<int>(s) + 1 + 3 * copy);
  }
  // The profiles of another size (the extra ones of a project).
  void Pool(int size, std::vector<int> collectors) { pools_[size] = std::move(collectors); }
  int Profiles(int size) { return static_cast<int>(pools_[size].size()); }
  // The next profile of this size, 0 when the size has none.
  int NextCollector(int size) {
    const std::vector<int>& pool = pools_[size];
    if (pool.empty()) return 0;
    return pool[turns_[size]++ % pool.size()];
  }
  // One of `rows` (rows of `collector`'s nodes) that no edit took before, chosen by the seed; -1
  // when every one was taken.
  int PickRow(int collector, const std::vector<int>& rows) {
    std::set<int>& taken = taken_[collector];
    std::vector<int> open;
    for (int r : rows)
      if (!taken.count(r)) open.push_back(r);
    if (open.empty()) return -1;
    auto [it, fresh] = seeds_.try_emplace(collector, kSeed + static_cast<unsigned>(collector));
    const int row = open[std::uniform_int_distribution<size_t>(0, open.size() - 1)(it->second)];
    taken.insert(row);
    return row;
  }

 private:
  static constexpr unsigned kSeed = 20240917;
  std::map<int, std::vector<int>> pools_;
  std::map<int, size_t> turns_;
  std::map<int, std::set<int>> taken_;
  std::map<int, std::mt19937> seeds_;
};
inline FreshEdits& Fresh() {
  static FreshEdits fresh;
  return fresh;
}

// Each repetition one edit, on a profile and node of its own, timed by the benchmark (manual
// time): the figure is the median aggregate of the repetitions (its counters too); min and max give
// the spread. `edits` repetitions (an explicit count, which the command line does not change).
inline void OneEditPerRepetition(benchmark::internal::Benchmark* b, int edits) {
  b->Iterations(1)
      ->Repetitions(edits)
      ->ReportAggregatesOnly(true)
      ->UseManualTime()
      ->ComputeStatistics("min",
                          [](const std::vector<double>& v) { return v.empty() ? 0 : *std::min_element(v.begin(), v.end()); })
      ->ComputeStatistics("max",
                          [](const std::vector<double>& v) { return v.empty() ? 0 : *std::max_element(v.begin(), v.end()); })
      ->Unit(benchmark::kMillisecond);
}

// The distance a benchmark's edits of a node alternate around: the node's distance when the process
// first edited it, to the centimetre, as the user types it into the grid. Every run then edits the
// same values as the others and as the typed edit: the levels computed, and so the work, differ
// from one distance to another (a run that ended a metre longer would move the next one's edits).
inline double EditBase(const std::string& node, double now) {
  static std::map<std::string, double> bases;
  return bases.try_emplace(node, std::round(now * 100) / 100).first->second;
}

// What the route grid does with an entry in the cell of field n: the row in edit (or the new row),
// the value set (its change event runs the edit), the row posted if still in edit.
inline void Enter(data::Program& p, int n, const Value& v) {
  Cursor& route = p.DM->Trasa;
  try {
    route.Edit();
    route.Fields(n).SetValue(v);
    route.Post();
  } catch (const tables::SilentAbort&) {
    if (route.State() != tables::DataSetState::Browse) route.Cancel();
  }
}

}  // namespace bench::route
