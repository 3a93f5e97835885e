// The network on a large project: 300 profiles with 30,000 route nodes. Collector 1 carries eight
// branches at its node 50 (about 800 nodes below it); the other profiles are collectors with nine
// branches each. Each iteration is one action:
// - a distance edit of node 50 of collector 1 in the whole-network scope: the collector moves and
//   every branch at the node is traced, re-seated and recalculated; once without and once with
//   crossing detection (both crossing switches of the profile sheet ticked: the profile's
//   regeneration finds its crossings with every other route again);
// - a type edit of a node of collector 1 in the local scope;
// - the structure analysis of the whole project.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "cad/DrawingOutput.h"
#include "BenchProgram.h"
#include "edit/EditDispatcher.h"
#include "edit/Install.h"
#include "compute/LabelDictionary.h"
#include "compute/NetworkStructure.h"
#include "compute/ProfileTracing.h"
#include "compute/RouteLevels.h"
#include "compute/TerrainLevels.h"
#include "compute/ComparisonLevel.h"
#include "compute/CrossingDetection.h"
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
#include "platform/ui/ShellServices.h"
#include "profile/ProfileSheet.h"
#include "view/FormView.h"

namespace fs = std::filesystem;

namespace {

using tables::Cursor;
using tables::Value;
namespace field = data::field;

constexpr int kProfiles = 300, kNodes = 100, kEditedNode = 50;

class Network {
 public:
  Network() {
    folder_ = fs::temp_directory_path() / "network_bench";
    fs::remove_all(folder_);
    bench::WriteTemplates(folder_, bench::Templates::Shipped);
    program_ = std::make_unique<data::Program>(folder_);
    data::Program& p = *program_;
    edit::Install(p, ui::Shell());
    bench::StartModules(p);
    p.DMC->Config.Open();

    data::BusyScope busy(p);
    {
      tables::Session::ActionScope action(p.Session);
      Cursor rows("rows");
      auto open = [&](const char* table) {
        rows.Close();
        rows.SetTable(p.WorkDb(), table);
        rows.Open();
      };
      auto append = [&](const std::vector<std::pair<int, Value>>& values) {
        rows.Append();
        for (const auto& [f, v] : values) rows.Fields(f).SetValue(v);
        rows.Post();
      };
      open("Baza1.db");
      append({{0, int64_t(1)}, {9, std::string("P1")}, {16, 100.0}, {34, std::string("300mm")}});
      // Profile i: collector 1 + i / 10 (profile 0 and its eight branches make collector 1);
      // a branch hangs at node 10 x its place among the branches of its collector.
      struct Prof {
        int k, b;
        double x0, y0;
        std::string pkt;
      };
      std::vector<Prof> profs;
      for (int i = 0; i < kProfiles; ++i) {
        Prof pr;
        if (i < 9) {
          pr.k = 1;
          pr.b = i;
        } else {
          pr.k = 2 + (i - 9) / 10;
          pr.b = (i - 9) % 10;
        }
        if (pr.b == 0) {
          pr.x0 = 0;
          pr.y0 = pr.k * 10000.0;
        } else {
          const int at = pr.k == 1 ? kEditedNode : 10 * pr.b;
          pr.x0 = at * 20.0;
          pr.y0 = pr.k * 10000.0;
          pr.pkt = "P" + std::to_string(pr.k) + "_" + std::to_string(at);
        }
        profs.push_back(pr);
      }
      open("Baza2.db");
      for (const Prof& pr : profs)
        append({{0, int64_t(1)}, {1, int64_t(pr.k)}, {2, int64_t(pr.b)}, {3, int64_t(0)}, {11, pr.pkt}});
      open("Baza3.db");
      for (const Prof& pr : profs) {
        double mb = 0, x = pr.x0, y = pr.y0;
        int32_t previousKey = 0;
        for (int j = 0; j < kNodes; ++j) {
          double ox = x, oy = y, odl = 0;
          if (j > 0) {
            if (pr.b == 0) x += 20;
            else y += pr.b % 2 ? 15 : -15;
            odl = 20 * (pr.b == 0) + 15 * (pr.b != 0);
            mb += odl;
          }
          const int32_t key = static_cast<int32_t>(mb * 100 + 0.5);
          std::string name = "P" + std::to_string(pr.k) + "_" + std::to_string(j);
          if (pr.b != 0) name = j == 0 ? pr.pkt : "B" + std::to_string(pr.k) + "_" + std::to_string(pr.b) + "_" + std::to_string(j);
          const bool branchPoint = pr.b == 0 && ((pr.k == 1 && j == kEditedNode) || (pr.k != 1 && j % 10 == 0 && j > 0));
          append({{0, int64_t(1)}, {1, int64_t(pr.k)}, {2, int64_t(pr.b)}, {3, int64_t(0)}, {4, int64_t(j == 0 ? 0 : 1)},
                  {5, int64_t(j == 0 ? 0 : 1)}, {6, int64_t(key)}, {7, int64_t(previousKey)}, {8, mb},
                  {9, std::string(branchPoint ? "PW" : "PZ")}, {11, name}, {12, odl}, {15, x}, {16, y},
                  {50, ox}, {51, oy}, {52, 100.0 - j * 0.01}});
          previousKey = key;
        }
      }
    }
    Select();
    tables::Session::ActionScope action(p.Session);
    data::TRouteEdit edit;
    compute::AnalyseNetworkStructure(p, edit, ui::Shell(), true);
    compute::LoadLabelDictionary(p);
    // A first full computation of collector 1 and its branches.
    p.DP->LocateProfile(1, 0, 0);
    int terrain = p.DP->TerenSpr.RecordCount();
    compute::UpdateRouteTerrainLevels(p, ui::Shell(), terrain, true);
    compute::UpdateComparisonLevel(p);
    compute::RecalculateRouteLevels(p, ui::Shell(), 3);
    p.DP->TrasaPom.First();
    compute::TraceProfileRun(p, edit, ui::Shell(), true, false);
  }
  ~Network() {
    program_.reset();
    std::error_code ec;
    fs::remove_all(folder_, ec);
  }

  data::Program& P() { return *program_; }

  void Select() {
    data::Program& p = *program_;
    p.DM->FirstAllProjectTables();
    p.DP->RefreshAuxTables();
    p.DP->SelectProject(1);
    p.DP->LocateProject(1);
    data::SelectProfile(1, 0, 0);
    p.DP->LocateProfile(1, 0, 0);
  }

  // The project alone, whatever its profiles are numbered.
  void SelectProject() {
    data::Program& p = *program_;
    p.DM->FirstAllProjectTables();
    p.DP->RefreshAuxTables();
    p.DP->SelectProject(1);
    p.DP->LocateProject(1);
  }

  // An edit of node `node` of collector 1 as the route sheet hands it over.
  void Edit(int node, int n, const Value& v, bool wholeNetwork) {
    data::Program& p = *program_;
    p.Controls.SetChecked(ctl::FormMain.RBProfileAll, wholeNetwork);
    p.Controls.SetChecked(ctl::FormMain.RBProfileLokal, !wholeNetwork);
    Select();
    Cursor& route = p.DM->Trasa;
    route.First();
    route.MoveBy(node);
    p.DP->SyncAuxCursor(p.DP->TrasaPom, route);
    p.DM->SnapshotRoutePoint(1);
    p.BusyFlag = true;
    route.Edit();
    route.Fields(n).SetValue(v);
    data::TRouteEdit routeEdit;
    edit::RecomputeAfterNodeEdit(p, routeEdit, ui::Shell(), n, "Trasa", false);
  }

 private:
  fs::path folder_;
  std::unique_ptr<data::Program> program_;
};

Network& TheNetwork() {
  static Network n;
  return n;
}

void BM_DistanceEditWholeNetwork(benchmark::State& state) {
  Network& net = TheNetwork();
  data::Program& p = net.P();
  tables::Database& db = p.WorkDb();
  bool odd = false;
  double journalled = 0;
  int counted = 0;
  for (auto _ : state) {
    const uint64_t before = db.JournalSize();
    {
      tables::Session::ActionScope action(p.Session);
      odd = !odd;
      net.Edit(kEditedNode, field::Odl, odd ? 21.0 : 20.0, true);
    }
    // An action that took the journal past its limit was checkpointed: it does not count.
    if (db.JournalSize() >= before) {
      journalled += static_cast<double>(db.JournalSize() - before);
      ++counted;
    }
  }
  state.counters["journal_bytes"] = counted ? journalled / counted : 0;
  state.counters["profiles"] = kProfiles;
  state.counters["nodes_below"] = 8 * kNodes;
}
BENCHMARK(BM_DistanceEditWholeNetwork)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_DistanceEditWholeNetworkWithCrossings(benchmark::State& state) {
  Network& net = TheNetwork();
  data::Program& p = net.P();
  ui::Controls& ui = p.Controls;
  ui.SetChecked(ctl::ProfileView.CBKolizje, true);
  ui.SetChecked(ctl::ProfileView.CBKolizjeWewn, true);
  // The profile sheet's regeneration with its window hidden and the objects sheet shown: as far as
  // the crossings go.
  view::TFormView profileView{view::kProfileViewMode}, planView{view::kPlanViewMode};
  profileView.BindOutput(&cad::Output());
  planView.BindOutput(&cad::Output());
  profile::TProfileSheet sheet(p, profileView, planView);
  profile::ScopedSheet installed(sheet);
  ui.SetChecked(ctl::ProfileView.Showing, false);
  ui.SetChecked(ctl::PlanView.Showing, false);
  ui.SetChecked(ctl::FormObiekty.Showing, true);
  bool odd = false;
  for (auto _ : state) {
    tables::Session::ActionScope action(p.Session);
    odd = !odd;
    net.Edit(kEditedNode, field::Odl, odd ? 21.0 : 20.0, true);
  }
  ui.SetChecked(ctl::FormObiekty.Showing, false);
  ui.SetChecked(ctl::ProfileView.CBKolizje, false);
  ui.SetChecked(ctl::ProfileView.CBKolizjeWewn, false);
  state.counters["profiles"] = kProfiles;
}
BENCHMARK(BM_DistanceEditWholeNetworkWithCrossings)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_TypeEditLocal(benchmark::State& state) {
  Network& net = TheNetwork();
  data::Program& p = net.P();
  bool odd = false;
  for (auto _ : state) {
    tables::Session::ActionScope action(p.Session);
    odd = !odd;
    net.Edit(30, field::Typ, std::string(odd ? "STUDNIA" : "KOMORA"), false);
  }
}
BENCHMARK(BM_TypeEditLocal)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_AnalyseNetworkStructure(benchmark::State& state) {
  Network& net = TheNetwork();
  data::Program& p = net.P();
  data::BusyScope busy(p);
  for (auto _ : state) {
    tables::Session::ActionScope action(p.Session);
    net.Select();
    data::TRouteEdit edit;
    compute::AnalyseNetworkStructure(p, edit, ui::Shell(), true);
  }
  state.counters["profiles"] = kProfiles;
}
BENCHMARK(BM_AnalyseNetworkStructure)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same after every collector was renumbered behind its back (collector k became 1000 + k,
// outside the time), so that every profile and its route rows move to their numbers again.
void BM_AnalyseNetworkStructureRenumbering(benchmark::State& state) {
  Network& net = TheNetwork();
  data::Program& p = net.P();
  data::BusyScope busy(p);
  for (auto _ : state) {
    state.PauseTiming();
    {
      tables::Session::ActionScope action(p.Session);
      Cursor profiles("renumber");
      profiles.SetTable(p.WorkDb(), "Baza2.db");
      profiles.Open();
      std::vector<std::vector<Value>> keys;
      for (profiles.First(); !profiles.Eof(); profiles.Next())
        keys.push_back({int64_t(1), int64_t(profiles.Fields(field::Kolektor).AsInteger()),
                        int64_t(profiles.Fields(field::Profil).AsInteger()), int64_t(profiles.Fields(field::Trasa).AsInteger())});
      for (auto it = keys.rbegin(); it != keys.rend(); ++it) {
        if (!profiles.FindKey(*it)) continue;
        profiles.Edit();
        profiles.Fields(field::Kolektor).SetInteger(1000 + int32_t(std::get<int64_t>((*it)[1])));
        profiles.Post();
      }
    }
    state.ResumeTiming();
    tables::Session::ActionScope action(p.Session);
    net.SelectProject();
    data::TRouteEdit edit;
    compute::AnalyseNetworkStructure(p, edit, ui::Shell(), true);
  }
  state.counters["profiles"] = kProfiles;
}
BENCHMARK(BM_AnalyseNetworkStructureRenumbering)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
