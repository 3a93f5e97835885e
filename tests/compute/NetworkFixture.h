#pragma once
// Networks of profiles over real tables: profiles whose routes are given by plan coordinates, a
// branch starting at a named point of its parent (its first route row a copy of that point), and
// readers of the rows that the network operations write. The whole-project recalculation that the
// windows' commands will offer is composed here from the computation's own steps.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <map>
#include <random>
#include <string>
#include <tuple>
#include <vector>

#include "RouteFixture.h"
#include "compute/LabelDictionary.h"
#include "compute/ComparisonLevel.h"
#include "compute/BranchConnections.h"
#include "compute/NetworkStructure.h"
#include "compute/ProfileTracing.h"
#include "compute/RouteLevels.h"
#include "compute/TerrainLevels.h"
#include "data/ControlNames.h"
#include "data/MainCursorSet.h"

namespace computetest {

// A random network of 2 to 40 profiles: collectors far apart, branches hanging at a random point
// of an earlier profile (up to six at one point, often at the busiest one), the points that carry
// branches marked "PW".
struct RandomNet {
  struct RNode {
    std::string name;
    double x, y;
    std::string kind = "PZ";
  };
  struct Prof {
    std::vector<RNode> nodes;
    int parent = -1, at = 0;
  };
  std::vector<Prof> profiles;
};

inline RandomNet MakeRandomNet(unsigned seed) {
  std::mt19937 rng(seed);
  RandomNet net;
  const int n = 2 + int(rng() % 39);
  std::map<std::pair<int, int>, int> hanging;
  for (int i = 0; i < n; ++i) {
    RandomNet::Prof p;
    const int nodes = 2 + int(rng() % 5);
    double x = 0, y = 0;
    bool collector = i == 0 || rng() % 8 == 0;
    if (!collector) {
      // Often the busiest point again, so that six branches meet at one point.
      int parent = int(rng() % size_t(i)), at = 0;
      for (int tries = 0; tries < 20; ++tries) {
        parent = int(rng() % size_t(i));
        const int size = int(net.profiles[size_t(parent)].nodes.size());
        const int from = net.profiles[size_t(parent)].parent >= 0 ? 1 : 0;
        at = from + int(rng() % size_t(size - from));
        if (hanging[{parent, at}] < 6) break;
      }
      if (hanging[{parent, at}] >= 6) collector = true;
      else {
        ++hanging[{parent, at}];
        p.parent = parent;
        p.at = at;
        const auto& from = net.profiles[size_t(parent)].nodes[size_t(at)];
        x = from.x;
        y = from.y;
        p.nodes.push_back({from.name, x, y});
      }
    }
    if (collector) {
      x = double(i) * 1000;
      y = 0;
      p.nodes.push_back({"P" + std::to_string(i) + "_0", x, y});
    }
    for (int j = 1; j < nodes; ++j) {
      x += 10 + double(rng() % 40);
      y += double(int(rng() % 41) - 20);
      p.nodes.push_back({"P" + std::to_string(i) + "_" + std::to_string(j), x, y});
    }
    net.profiles.push_back(p);
  }
  for (auto& [where, count] : hanging)
    if (count > 0) net.profiles[size_t(where.first)].nodes[size_t(where.second)].kind = "PW";
  return net;
}

class NetworkFixture : public RouteFixture {
 protected:
  using Key = std::tuple<int, int, int>;

  // A profile of project 1 hanging at `pkt` (empty: a collector) of the profile whose Profil and
  // Trasa are (pz, odc); its nodes carry terrain 100 and the sewer defaults of the project.
  void AddNet(int k, int b, int c, const std::vector<Node>& nodes, const std::string& pkt = "", int pz = 0, int odc = 0,
              const std::vector<Item>& items = {}) {
    AddProfile(1, k, b, c, {{"N11", Str(pkt)}, {"N6", int64_t(pz)}, {"N7", int64_t(odc)}, {"N9", Str(Id(k, b, c))}});
    std::vector<Node> withTerrain = nodes;
    // A node's own extras come last: they may overwrite the terrain.
    for (Node& n : withTerrain) n.extra.insert(n.extra.begin(), {"N52", Str("100")});
    AddRouteAt(1, k, b, c, withTerrain, items);
  }
  static std::string Id(int k, int b, int c) {
    std::string s = std::to_string(k);
    if (b > 0) s += "." + std::to_string(b);
    if (c > 0) s += "." + std::to_string(c);
    return s;
  }

  void MakeProject() { AddProject(1, {{"N10", Str("200")}}); }

  // A random network in project 1: collectors numbered 100 + i, branches by their index (the
  // structure analysis gives the final numbers).
  void AddRandomNet(const RandomNet& net) {
    for (size_t i = 0; i < net.profiles.size(); ++i) {
      const auto& p = net.profiles[i];
      std::vector<Node> nodes;
      for (const auto& n : p.nodes) nodes.push_back({n.name, n.x, n.y, n.kind});
      if (p.parent < 0) AddNet(100 + int(i), 0, 0, nodes);
      else AddNet(1, int(i), 0, nodes, p.nodes.front().name);
    }
  }

  // The scope buttons of the main window.
  void WholeNetwork(bool on) {
    P().Controls.SetChecked(ctl::FormMain.RBProfileAll, on);
    P().Controls.SetChecked(ctl::FormMain.RBProfileLokal, !on);
  }

  // ---- reading the tables

  struct ProfileRow {
    Key key;
    int nr, wersja, obiekt, pz, odc;
    std::string pkt, stat, ozn2, id;
  };
  std::vector<ProfileRow> Profiles() {
    Cursor c("fxProfiles");
    c.SetTable(P().WorkDb(), "Baza2.db");
    c.Open();
    std::vector<ProfileRow> out;
    for (c.First(); !c.Eof(); c.Next())
      out.push_back({{int(c.Fields(1).AsInteger()), int(c.Fields(2).AsInteger()), int(c.Fields(3).AsInteger())},
                     int(c.Fields(10).AsInteger()), int(c.Fields(4).AsInteger()), int(c.Fields(5).AsInteger()),
                     int(c.Fields(6).AsInteger()), int(c.Fields(7).AsInteger()), c.Fields(11).AsString(),
                     c.Fields(31).AsString(), c.Fields(38).AsString(), c.Fields(9).AsString()});
    return out;
  }
  ProfileRow ProfileNamed(const std::string& id) {
    for (const ProfileRow& r : Profiles())
      if (r.id == id) return r;
    ADD_FAILURE() << "no profile " << id;
    return {};
  }

  struct PointRow {
    Key key;
    int nr;
    std::string name, kind;
    double mb, x, y, rn4;
    std::array<double, 4> slotLevel;
    std::array<std::string, 4> slotText;
    bool first;
  };
  // The route nodes of the whole project in key order.
  std::vector<PointRow> Points() {
    Cursor c("fxPoints");
    c.SetTable(P().WorkDb(), "Baza3.db");
    c.Open();
    std::vector<PointRow> out;
    for (c.First(); !c.Eof(); c.Next()) {
      const std::string kind = c.Fields(9).AsString();
      if (kind != "PZ" && kind != "PW") continue;
      PointRow r{{int(c.Fields(1).AsInteger()), int(c.Fields(2).AsInteger()), int(c.Fields(3).AsInteger())},
                 int(c.Fields(10).AsInteger()), c.Fields(11).AsString(), kind, c.Fields(8).AsFloat(),
                 c.Fields(15).AsFloat(), c.Fields(16).AsFloat(), c.Fields(22).AsFloat(), {}, {},
                 c.Fields(5).AsInteger() == 0};
      for (int i = 0; i < 4; ++i) {
        // _RW1.._RW4 are N113..N116, OpisW1..OpisW4 N126..N129.
        r.slotLevel[size_t(i)] = c.Fields(113 + i).AsFloat();
        r.slotText[size_t(i)] = c.Fields(126 + i).AsString();
      }
      out.push_back(r);
    }
    return out;
  }
  std::vector<PointRow> PointsOf(const Key& key) {
    std::vector<PointRow> out;
    for (const PointRow& r : Points())
      if (r.key == key) out.push_back(r);
    return out;
  }
  int RowsOf(const char* table, const Key& key) {
    Cursor c("fxRows");
    c.SetTable(P().WorkDb(), table);
    c.Open();
    int n = 0;
    for (c.First(); !c.Eof(); c.Next())
      if (Key{int(c.Fields(1).AsInteger()), int(c.Fields(2).AsInteger()), int(c.Fields(3).AsInteger())} == key) ++n;
    return n;
  }

  // The main route cursor on the row named `name`.
  static bool RowNamed(Cursor& c, const std::string& name) {
    for (c.First(); !c.Eof(); c.Next())
      if (c.Fields(data::field::Pkt).AsString() == name) return true;
    return false;
  }

  // ---- driving the computation

  // Both sets on profile (k, b, c), TrasaPom on its first node.
  void On(int k, int b = 0, int c = 0) {
    Select(1, k, b, c);
    DP().LocateProfile(k, b, c);
    DP().TrasaPom.First();
  }

  void Analyse(bool allPoints = true) {
    datatest::Busy busy(P());
    Position(1);
    compute::AnalyseNetworkStructure(P(), Edit(), shell, allPoints);
  }

  // The whole project from scratch: every collector's terrain and levels, then everything
  // connected below it traced with all its points.
  void RecalculateWholeNetwork() {
    datatest::Busy busy(P());
    Position(1);
    compute::LoadLabelDictionary(P());
    std::vector<Key> collectors;
    for (const ProfileRow& r : Profiles()) {
      if (r.pkt.empty()) collectors.push_back(r.key);
      // Every profile's terrain first: a branch's levels start from its own terrain.
      DP().LocateProfile(std::get<0>(r.key), std::get<1>(r.key), std::get<2>(r.key));
      DP().TerenSpr.Refresh();
      int terrain = DP().TerenSpr.RecordCount();
      compute::UpdateRouteTerrainLevels(P(), shell, terrain, true);
    }
    for (const auto& [k, b, c] : collectors) {
      DP().LocateProfile(k, b, c);
      DP().TerenSpr.Refresh();
      int terrain = DP().TerenSpr.RecordCount();
      compute::UpdateRouteTerrainLevels(P(), shell, terrain, true);
      compute::UpdateComparisonLevel(P());
      compute::RecalculateRouteLevels(P(), shell, 3);
      compute::UpdateBranchConnectionData(P());
      DP().LocateProfile(k, b, c);
      DP().TrasaPom.First();
      compute::TraceProfileRun(P(), Edit(), shell, true, false);
    }
  }

  // The work tables and settings of a worked network, for a person to look at.
  void KeepTables(const std::string& name) {
    namespace fs = std::filesystem;
    P().Session.Checkpoint();
    const fs::path out = fs::path(TEST_OUTPUT_DIR) / "compute" / name;
    std::error_code ec;
    fs::remove_all(out, ec);
    for (const fs::path& from : {P().WorkFolder, P().ConfigFolder}) {
      fs::create_directories(out / from.filename(), ec);
      fs::copy(from, out / from.filename(), fs::copy_options::recursive | fs::copy_options::overwrite_existing, ec);
    }
  }
};

}  // namespace computetest
