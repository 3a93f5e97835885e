// A route with one coordinate typed with extra digits: the preview of a profile whose last node
// lies 5,000 km away beside the same profile as it should be (100 points 12.5 m apart, terrain
// and designed terrain, network levels), at the shipped drawing configuration, and both written
// as DXF by the generation command. The drawing is bounded by the sheet, not by the route, so the
// far profile must preview in about the time and records of the near one. Counters: the
// preview's records (lines, polylines, circles and arcs, texts, inserts) and the file's bytes.
#include <benchmark/benchmark.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "BenchProgram.h"
#include "DrawingBenchProject.h"
#include "data/ControlNames.h"
#include "data/DrawingConfig.h"
#include "data/NumberText.h"
#include "data/ProfileReaders.h"
#include "data/Program.h"
#include "data/RowFields.h"
#include "data/ShownWindows.h"
#include "drawing/GenerateDrawing.h"
#include "drawing/ProfileDriver.h"
#include "edit/DrawingViews.h"
#include "platform/tables/Cursor.h"
#include "platform/tables/Database.h"
#include "platform/ui/ShellServices.h"

namespace fs = std::filesystem;

namespace {

using tables::Cursor;
using tables::Value;

constexpr int kPoints = 100;
constexpr double kStep = 12.5;
constexpr double kFarX = 5'000'000;  // the last node's X as typed: 5,000 km

// Project 1: the profile as it should be. Project 2: the same, its last node's X mistyped.
class Project : public bench::DrawingProject {
 public:
  Project() : DrawingProject("far_route_bench") {
    data::Program& p = *program_;
    bench::StartModules(p);
    p.DMC->Config.Open();
    p.DMT->Wymiary.Open();
    {
      p.BusyFlag = true;
      tables::Session::ActionScope action(p.Session);
      Cursor route("route");
      route.SetTable(p.WorkDb(), "Baza3.db");
      route.Open();
      AddProject(p, route, 1, false);
      AddProject(p, route, 2, true);
      route.Close();
      p.BusyFlag = false;
    }
    // Both projects drawn with the configuration a new sewer project gets, in the file as well.
    data::LoadDefaultDrawingConfig(1);
    for (int project : {1, 2}) data::WriteDrawingConfigRows(p.DP->CfgDwgPom, project, *p.DrawingConfig);
    InstallSheet();
    profileView_.SetGroupCount(0);
    p.Controls.SetChecked(ctl::ProfileView.Showing, true);
  }

  void Select(int project) {
    data::Program& p = *program_;
    p.DM->FirstAllProjectTables();
    p.DP->RefreshAuxTables();
    p.DP->SelectProject(project);
    p.DP->LocateProject(project);
    p.DP->LocateProfile(1, 0, 0);
    data::SelectProfile(1, 0, 0);
    p.Controls.SetItemIndex(ctl::ProfileView.RGTrasa, 0);
    p.Controls.SetItemIndex(ctl::ProfileView.CmBoxRysunek, 2);
  }
  double PreviewRecords() const {
    double n = 0;
    for (const auto& g : profileView_.DisplayList)
      for (const auto& e : g.Entries)
        for (const auto& l : e.Layers)
          n += l.TrCount + l.LineCount + l.PolylineCount + l.ArcCount + l.TextCount + l.InsertCount;
    return n;
  }
  fs::path Drawing() const { return folder_ / "RYSUNEK" / "Rysunek.dxf"; }

 private:
  static void AddProject(data::Program& p, Cursor& route, int project, bool far) {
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
    std::vector<Value> pr(f::RTp + 1);
    pr[f::Projekt] = int64_t(project);
    pr[f::Kolektor] = int64_t(1);
    pr[f::Profil] = int64_t(0);
    pr[f::Trasa] = int64_t(0);
    pr[f::Wersja] = int64_t(1);
    pr[f::RTp] = 95.0;
    p.DP->ProfilePom.AppendRecord(pr);
    double previous = 0;
    for (int i = 0; i < kPoints; ++i) {
      // The chainage follows the coordinates, as the route computation derives it.
      const double x = far && i == kPoints - 1 ? kFarX : i * kStep;
      const double mb = x;
      std::vector<Value> v(f::OtherEnd(f::RTp) + 1);
      v[f::Projekt] = int64_t(project);
      v[f::Kolektor] = int64_t(1);
      v[f::Profil] = int64_t(0);
      v[f::Trasa] = int64_t(0);
      v[f::Wersja] = int64_t(i == 0 ? 0 : 1);
      v[f::Obiekt] = int64_t(i == 0 ? 0 : 1);
      v[f::PZ] = std::llround(mb * 100);
      v[f::ODC] = i == 0 ? int64_t(0) : std::llround(previous * 100);
      v[f::Mb] = mb;
      const bool point = i % 2 == 1 && i != kPoints - 1;
      v[f::ID] = std::string(point ? "punkt" : "PZ");
      v[f::Pkt] = "S" + std::to_string(i);
      v[f::Odl] = mb - previous;
      v[f::X] = x;
      v[f::Y] = 0.0;
      const double terrain = 100 + 2 * std::sin(i * 0.05);
      v[f::RTi] = v[f::RTp] = terrain;
      if (point) v[f::OtherEnd(f::RTi)] = FormatFixedDot(terrain, 2);
      if (i % 10 >= 3 && i % 10 <= 6) {
        v[f::RTp] = terrain + 0.5;
        v[f::OtherEnd(f::RTp)] = FormatFixedDot(terrain + 0.5, 2);
      }
      v[f::RN4] = 97.0 - i * 0.01;
      route.AppendRecord(v);
      previous = mb;
    }
  }
};

Project& TheProject() {
  static Project project;
  return project;
}

// Argument: 1 the profile as it should be, 2 with its last node 5,000 km away.
void BM_ProfilePreview(benchmark::State& state) {
  Project& project = TheProject();
  project.Select(static_cast<int>(state.range(0)));
  for (auto _ : state) edit::RegenerateProfileView(data::App(), ui::Shell());
  state.counters["records"] = project.PreviewRecords();
}
BENCHMARK(BM_ProfilePreview)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

void BM_ProfileAsDxf(benchmark::State& state) {
  Project& project = TheProject();
  project.Select(static_cast<int>(state.range(0)));
  for (auto _ : state) drawing::GenerateDrawing(ui::Shell(), data::App(), cad::Output(), profile::Sheet(), data::ReadShownWindows(data::App().Controls), 2);
  state.counters["bytes"] = static_cast<double>(fs::file_size(project.Drawing()));
}
BENCHMARK(BM_ProfileAsDxf)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
