#pragma once
// The profile benchmarks' project: a user's profile of 400 points, 200 typed nodes (mostly "Typowy"
// and "Pref." wells, with gullies, valves and hydrants among them) and 200 terrain points, computed
// by the real route computation, so that the drawing finds each well's derived levels and
// construction, and fittings along the route (one every four nodes, of mixed kinds, with level
// markers and bubbles); on request two projects of 150 and 300 profiles of 100 points for the whole
// project's drawing. The program's hooks are installed (the route computation and the drawing) and
// the profile sheet over the two views, the profile view shown.
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "BenchProgram.h"
#include "DrawingBenchProject.h"
#include "compute/ComparisonLevel.h"
#include "compute/LabelDictionary.h"
#include "compute/RouteGeometry.h"
#include "compute/RouteLevels.h"
#include "compute/TerrainLevels.h"
#include "data/ControlNames.h"
#include "data/DrawingConfig.h"
#include "data/NumberText.h"
#include "data/ProfileReaders.h"
#include "data/RowFields.h"
#include "edit/Install.h"
#include "platform/tables/Cursor.h"
#include "platform/tables/Database.h"
#include "platform/ui/ShellServices.h"
#include "view/FormView.h"

namespace bench::profile {

using tables::Cursor;
using tables::Value;

// Project 1: one profile of 400 points. Projects 2 and 3 (with dxfProjects): 150 and 300 profiles of
// 100 points.
class Project : public bench::DrawingProject {
 public:
  explicit Project(const char* folderName, bool dxfProjects) : DrawingProject(folderName) {
    data::Program& p = *program_;
    edit::Install(p, ui::Shell());
    bench::StartModules(p);
    p.DMC->Config.Open();
    p.DMT->Wymiary.Open();
    {
      p.BusyFlag = true;
      tables::Session::ActionScope action(p.Session);
      Cursor route("route");
      route.SetTable(p.WorkDb(), "Baza3.db");
      route.Open();
      AddUsersProject(p, route);
      if (dxfProjects) {
        AddProject(p, route, 2, 150, 100);
        AddProject(p, route, 3, 300, 100);
      }
      route.Close();
      p.BusyFlag = false;
    }
    // Project 1 computed as the program leaves it after an edit.
    Select(1, 0);
    {
      data::BusyScope busy(p);
      tables::Session::ActionScope action(p.Session);
      compute::LoadLabelDictionary(p);
      compute::LinkRouteSegments(p);
      p.DP->TerenSpr.Refresh();
      compute::UpdateRouteTerrainLevels(p, ui::Shell(), p.DP->TerenSpr.RecordCount(), true);
      compute::UpdateComparisonLevel(p);
      compute::RecalculateRouteLevels(p, ui::Shell(), 9);
      AddFittings(p);
    }
    // The project's drawing configuration, the sewer kind's defaults as a new project copies them:
    // selecting a profile loads the project's rows.
    data::LoadDefaultDrawingConfig(1);
    {
      tables::Session::ActionScope action(p.Session);
      data::WriteDrawingConfigRows(p.DP->CfgDwgPom, 1, *p.DrawingConfig);
    }
    data::LoadProjectDrawingConfig();
    InstallSheet();
    profileView_.SetGroupCount(0);
    p.Controls.SetChecked(ctl::ProfileView.Showing, true);
  }

  // The main and auxiliary sets on the first profile of the project; the profile view's scope.
  void Select(int project, int scope, int detail = 2) {
    data::Program& p = *program_;
    p.DM->FirstAllProjectTables();
    p.DP->RefreshAuxTables();
    p.DP->SelectProject(project);
    p.DP->LocateProject(project);
    p.DP->LocateProfile(1, 0, 0);
    data::SelectProfile(1, 0, 0);
    p.Controls.SetItemIndex(ctl::ProfileView.RGTrasa, scope);
    p.Controls.SetItemIndex(ctl::ProfileView.CmBoxRysunek, detail);
  }
  // Nodes of project 1 whose well construction was computed (a derived floor below the bottom),
  // and its nodes in all.
  std::pair<int, int> ComputedWells() {
    namespace f = data::field;
    namespace d = data::derived;
    Cursor& route = program_->DP->TrasaPom;
    int wells = 0, nodes = 0;
    for (route.First(); !route.Eof(); route.Next(), ++nodes)
      if (!route.Fields(f::Stat).AsString().empty() && route.Fields(d::Typ).AsString() == "STUDNIA" &&
          route.Fields(d::RC3).AsFloat() < route.Fields(d::RC2).AsFloat() && route.FieldByName("SK16").AsFloat() > 0)
        ++wells;
    return {wells, nodes};
  }
  // The fitting rows of project 1's profile.
  int Fittings() {
    Cursor& objects = program_->DP->ObiektyPom;
    int n = 0;
    for (objects.First(); !objects.Eof(); objects.Next()) n += objects.Fields(data::field::ID).AsString() == "arm";
    return n;
  }
  std::filesystem::path Drawing() const { return folder_ / "RYSUNEK" / "Rysunek.dxf"; }
  // The profile's preview sheet, the texts it holds and the drawing configuration.
  const view::TFormView& ProfileView() const { return profileView_; }
  double PreviewTexts() const {
    double n = 0;
    for (const auto& g : profileView_.DisplayList)
      for (const auto& e : g.Entries)
        for (const auto& l : e.Layers) n += l.TextCount;
    return n;
  }
  const data::TDrawingConfig& Config() const { return *program_->DrawingConfig; }
  // The records the preview holds: lines, polylines, arcs and texts.
  double PreviewRecords() const {
    double n = 0;
    for (const auto& g : profileView_.DisplayList)
      for (const auto& e : g.Entries)
        for (const auto& l : e.Layers) n += l.LineCount + l.PolylineCount + l.ArcCount + l.TextCount;
    return n;
  }

 private:
  // Project 1: one profile of 200 nodes along a gentle curve, each followed by a terrain point keyed
  // by the node that ends its segment; entered terrain, node types and sizes, pipe sizes.
  static void AddUsersProject(data::Program& p, Cursor& route) {
    namespace f = data::field;
    p.DP->ProjektyPom.AppendRecord({int64_t(1)});
    Cursor projects("projects");
    projects.SetTable(p.WorkDb(), "Baza1.db");
    projects.Open();
    projects.FindKey({int64_t(1)});
    projects.Edit();
    projects.Fields(f::X).SetFloat(1000);
    projects.Fields(f::Y).SetFloat(100);
    projects.Fields(f::RC1).SetString("0.3");  // the slope limits
    projects.Fields(f::RC3).SetString("1.2");
    projects.Fields(f::RC4).SetString("4");
    projects.Fields(f::Typ).SetString("stu");  // the default node: a well of 1.2 m, pipes of 300 mm
    projects.Fields(f::Dn).SetString("300mm");
    projects.Fields(f::Dw).SetString("1200");
    projects.Post();
    std::vector<Value> pr(f::RTp + 1);
    pr[f::Projekt] = int64_t(1);
    pr[f::Kolektor] = int64_t(1);
    pr[f::Profil] = int64_t(0);
    pr[f::Trasa] = int64_t(0);
    pr[f::Wersja] = int64_t(1);
    pr[f::RTp] = 95.0;
    p.DP->ProfilePom.AppendRecord(pr);

    // Of every 50 nodes: 36 "Typowy" wells, 5 "Pref." wells, 5 gullies, 3 valves, a hydrant.
    struct Kind {
      const char *stat, *typ, *rodz, *dn;
    };
    auto kindOf = [](int node) -> Kind {
      const int n = node % 50;
      if (n == 25) return {"", "hydrant", "nadziemny", ""};
      if (n % 10 == 3) return {"", "wpust", "", ""};
      if (n % 10 == 7 && n < 30) return {"", "armatura", "zasuwa", ""};
      if (n % 8 == 5) return {"Pref.", "studnia", "", "1000"};
      return {"Typowy", "studnia", "", n % 4 == 1 ? "1500" : "1200"};
    };
    constexpr int kORTi = f::OtherEnd(f::RTi), kORTp = f::OtherEnd(f::RTp);
    double x = 0, y = 0, mb = 0;
    int32_t previousKey = 0;
    std::vector<Value> pending;
    for (int node = 0; node < 200; ++node) {
      const double odl = node == 0 ? 0 : 20 + 15 * (1 + std::sin(node * 0.7));
      const double az = std::fmod(2.0 * node, 360.0);
      x += std::cos(az * M_PI / 180) * odl;
      y += std::sin(az * M_PI / 180) * odl;
      mb += odl;
      const double terrain = 100 + 2 * std::sin(node * 0.1);
      const int32_t key = static_cast<int32_t>(std::llround(mb * 100));
      if (!pending.empty()) {
        pending[f::PZ] = int64_t(key);
        route.AppendRecord(pending);
        pending.clear();
      }
      const Kind k = kindOf(node);
      std::vector<Value> v(f::OtherEnd(f::Opis2) + 1);
      v[f::Projekt] = int64_t(1);
      v[f::Kolektor] = int64_t(1);
      v[f::Profil] = int64_t(0);
      v[f::Trasa] = int64_t(0);
      v[f::Wersja] = int64_t(node == 0 ? 0 : 1);
      v[f::Obiekt] = int64_t(node == 0 ? 0 : 1);
      v[f::PZ] = int64_t(key);
      v[f::ODC] = int64_t(previousKey);
      v[f::Mb] = mb;
      v[f::ID] = std::string("PZ");
      v[f::Pkt] = "S" + std::to_string(node + 1);
      v[f::Odl] = odl;
      v[f::Kt] = node > 1 ? 2.0 : 0.0;
      v[f::Az] = az;
      v[f::X] = x;
      v[f::Y] = y;
      if (*k.stat) v[f::Stat] = std::string(k.stat);
      v[f::Typ] = std::string(k.typ);
      if (*k.rodz) v[f::Rodz] = std::string(k.rodz);
      if (*k.dn) v[f::Dn] = std::string(k.dn);
      v[kORTi] = FormatFixedDot(terrain, 2);
      // A designed terrain over a stretch of every ten nodes.
      if (node % 10 >= 3 && node % 10 <= 6) v[kORTp] = FormatFixedDot(terrain + 0.3, 2);
      if (node > 0) v[f::OtherEnd(f::Dn)] = std::string(node % 3 == 0 ? "0.4" : "0.3");
      route.AppendRecord(v);
      previousKey = key;
      if (node + 1 < 200) {
        // The terrain point halfway along the next segment.
        std::vector<Value> t(kORTi + 1);
        t[f::Projekt] = int64_t(1);
        t[f::Kolektor] = int64_t(1);
        t[f::Profil] = int64_t(0);
        t[f::Trasa] = int64_t(0);
        t[f::Wersja] = int64_t(1);
        t[f::Obiekt] = int64_t(1);
        t[f::ODC] = int64_t(key);
        t[f::Mb] = mb + 10;
        t[f::ID] = std::string("punkt");
        t[f::Pkt] = "t" + std::to_string(node + 1);
        t[f::Odl] = 10.0;
        t[kORTi] = FormatFixedDot(terrain + 0.2 * std::cos(node * 0.3), 2);
        pending = std::move(t);
      }
    }
  }

  // Fittings of project 1 placed as the object computation places them (the segment's pipe size
  // and slope, the pipe level and designed terrain at the chainage): one every four nodes, of mixed
  // kinds, a third with a level marker and a third raised in bubbles, and at every twentieth node
  // three bubbles 2 m apart that stack.
  static void AddFittings(data::Program& p) {
    namespace f = data::field;
    namespace d = data::derived;
    struct Kind {
      const char *typ, *rodz;
      double dn, dw, upper, lower;  // upper above the terrain, lower above the pipe
      const char *mat, *rc1, *rc2;
    };
    static const Kind kinds[] = {
        {"ARMATURA", "ZASUWA", 0.4, 0, -0.3, 0, "zasuwa 300", "P", ""},
        {"ZLACZKA", "", 0.4, 0, 0, 0, "|złączka", "", ""},
        {"HYDRANT", "NADZIEMNY", 1.0, 0, 0.8, 0, "^hydrant", "", ""},
        {"REDUKCJA", "", 0.5, 0, 0, 0, "redukcja", "", "xL2"},
        {"ARMATURA", "POMPA", 1.0, 0, -0.3, 0, "^pompa", "L", ""},
        {"RYNNA", "", 0.5, 0, 0, -0.2, "|rynna", "", ""},
        {"SLUPEK", "SLUPEK", 0.3, 0, 1.2, 1.5, "^słupek", "p", ""},
        {"OBEJMA", "", 0.6, 0, 0, 0, "obejma", "", ""},
        {"BUDYNEK", "PRAWY", 1.0, 0.6, 3.0, -0.3, "|budynek", "P2", "l"},
        {"KOLUMNA", "", 0.5, 0, 1.0, 1.2, ".", "", "P"},
        {"SKRZYNKA", "ULICZNA", 0.3, 0, -0.1, 0, "|skrzynka", "", ""},
        {"ARMATURA", "ZAWOR", 0.4, 0, -0.3, 0, "^zawór", "", ""},
    };
    data::TDP& dp = *p.DP;
    Cursor& route = dp.TrasaSpr;
    std::vector<std::pair<double, int64_t>> nodes;
    for (route.First(); !route.Eof(); route.Next())
      if (route.Fields(f::ID).AsString() == "PZ") nodes.emplace_back(route.Fields(f::Mb).AsFloat(), route.Fields(f::PZ).AsInteger());
    Cursor objects("objects");
    objects.SetTable(p.WorkDb(), "Baza4.db");
    objects.Open();
    int rows = dp.TerenSpr.RecordCount();
    auto add = [&](double mb, int64_t start, const Kind& k) {
      dp.SeekTrasaSprAfter(static_cast<int32_t>(std::llround(mb * 100)));
      const double size = route.Fields(d::OtherEnd(d::Dn)).AsFloat(), slope = route.Fields(f::RN3).AsFloat();
      const double pipe = dp.InterpolateNetworkLevel(mb), terrain = dp.InterpolateTerrainLevel(rows, "TP", mb);
      std::vector<Value> v(d::Dw + 1);
      v[f::Projekt] = int64_t(1);
      v[f::Kolektor] = int64_t(1);
      v[f::Profil] = int64_t(0);
      v[f::Trasa] = int64_t(0);
      v[f::Wersja] = int64_t(1);
      v[f::Obiekt] = int64_t(1);
      v[f::PZ] = start;
      v[f::ODC] = start;
      v[f::Mb] = mb;
      v[f::ID] = std::string("arm");
      v[f::Odl] = mb - start / 100.0;
      v[f::RTi] = v[f::RTp] = terrain;
      v[f::RN2] = size;
      v[f::RN3] = slope;
      v[f::RN4] = pipe;
      v[f::RC1] = std::string(k.rc1);
      v[f::RC2] = std::string(k.rc2);
      v[f::Mat] = std::string(k.mat);
      v[d::RC1] = terrain + k.upper;
      v[d::RC2] = pipe + k.lower;
      v[d::Typ] = std::string(k.typ);
      v[d::Rodz] = std::string(k.rodz);
      v[d::Dn] = k.dn;
      v[d::Dw] = k.dw;
      objects.AppendRecord(v);
    };
    int n = 0;
    for (size_t i = 2; i + 1 < nodes.size(); i += 4) {
      const auto [mb, key] = nodes[i];
      add(mb + 5, key, kinds[n++ % std::size(kinds)]);
      if (i % 20 == 2)
        for (int j = 0; j < 3; ++j) add(mb + 10 + 2 * j, key, kinds[2 + 2 * j]);
    }
  }

  static void AddProject(data::Program& p, Cursor& route, int project, int profiles, int points) {
    namespace f = data::field;
    p.DP->ProjektyPom.AppendRecord({int64_t(project)});
    Cursor projects("projects");
    projects.SetTable(p.WorkDb(), "Baza1.db");
    projects.Open();
    projects.FindKey({int64_t(project)});
    projects.Edit();
    projects.Fields(f::X).SetFloat(1000);
    projects.Fields(f::Y).SetFloat(100);
    projects.Post();
    for (int k = 1; k <= profiles; ++k) {
      std::vector<Value> pr(f::RTp + 1);
      pr[f::Projekt] = int64_t(project);
      pr[f::Kolektor] = int64_t(k);
      pr[f::Profil] = int64_t(0);
      pr[f::Trasa] = int64_t(0);
      pr[f::Wersja] = int64_t(k);
      pr[f::RTp] = 95.0;
      p.DP->ProfilePom.AppendRecord(pr);
      for (int i = 0; i < points; ++i) {
        std::vector<Value> v(f::OtherEnd(f::RTp) + 1);
        const double mb = i * 12.5;
        const int64_t key = std::llround(mb * 100);
        v[f::Projekt] = int64_t(project);
        v[f::Kolektor] = int64_t(k);
        v[f::Profil] = int64_t(0);
        v[f::Trasa] = int64_t(0);
        v[f::Wersja] = int64_t(i == 0 ? 0 : 1);
        v[f::Obiekt] = int64_t(i == 0 ? 0 : 1);
        v[f::PZ] = key;
        v[f::ODC] = i == 0 ? int64_t(0) : std::llround((i - 1) * 12.5 * 100);
        v[f::Mb] = mb;
        // Every other row a terrain point with its entered level, which the table writes.
        const bool point = i % 2 == 1;
        v[f::ID] = std::string(point ? "punkt" : "PZ");
        v[f::Pkt] = "S" + std::to_string(i);
        v[f::Odl] = i == 0 ? 0.0 : 12.5;
        v[f::X] = mb;
        v[f::Y] = 0.0;
        const double terrain = 100 + 2 * std::sin(i * 0.05);
        v[f::RTi] = v[f::RTp] = terrain;
        if (point) v[f::OtherEnd(f::RTi)] = FormatFixedDot(terrain, 2);
        // A designed terrain over a stretch of every ten rows.
        if (i % 10 >= 3 && i % 10 <= 6) {
          v[f::RTp] = terrain + 0.5;
          v[f::OtherEnd(f::RTp)] = FormatFixedDot(terrain + 0.5, 2);
        }
        v[f::RN4] = 97.0 - i * 0.01;
        route.AppendRecord(v);
      }
    }
  }

};

}  // namespace bench::profile
