// The pipe segments and trenches of a profile as the driver draws them: the preview of the current
// 400-point profile regenerated with and without the two (their share of the sheet), and the whole
// project written as DXF for 150 and 300 profiles of 100 points, so that twice the data can be
// compared with the time it takes. Every other row is a well with its pipe, bedding, cover,
// drainage and trench description; the rows between are intermediate points.
#include <benchmark/benchmark.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "BenchProgram.h"
#include "DrawingBenchProject.h"
#include "cad/DrawingOutput.h"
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
#include "profile/ProfileSheet.h"
#include "view/FormView.h"

namespace fs = std::filesystem;

namespace {

using tables::Cursor;
using tables::Value;

// Project 1: one profile of 400 points. Projects 2 and 3: 150 and 300 profiles of 100 points.
class Project : public bench::DrawingProject {
 public:
  Project() : DrawingProject("pipes_trenches_bench") {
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
      AddProject(p, route, 1, 1, 400);
      AddProject(p, route, 2, 150, 100);
      AddProject(p, route, 3, 300, 100);
      route.Close();
      p.BusyFlag = false;
    }
    data::LoadDefaultDrawingConfig(1);
    InstallSheet();
    profileView_.SetGroupCount(0);
    p.Controls.SetChecked(ctl::ProfileView.Showing, true);
  }

  // The main and auxiliary sets on the first profile of the project; the profile view's scope.
  void Select(int project, int scope) {
    data::Program& p = *program_;
    p.DM->FirstAllProjectTables();
    p.DP->RefreshAuxTables();
    p.DP->SelectProject(project);
    p.DP->LocateProject(project);
    p.DP->LocateProfile(1, 0, 0);
    data::SelectProfile(1, 0, 0);
    p.Controls.SetItemIndex(ctl::ProfileView.RGTrasa, scope);
  }
  // The two contents drawn or left out.
  void Content(bool on) {
    content_.reset();
    if (!on) {
      auto none = [](uint8_t, int, int) {};
      content_ = std::make_unique<drawing::ScopedProfileContent>(data::App(), drawing::TProfileContent{.PipeSegments = none, .Trenches = none});
    }
  }
  fs::path Drawing() const { return folder_ / "RYSUNEK" / "Rysunek.dxf"; }
  // The records the preview holds: lines, polylines, arcs and texts.
  double PreviewRecords() const {
    double n = 0;
    for (const auto& g : profileView_.DisplayList)
      for (const auto& e : g.Entries)
        for (const auto& l : e.Layers) n += l.LineCount + l.PolylineCount + l.ArcCount + l.TextCount;
    return n;
  }

 private:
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
        namespace dv = data::derived;
        std::vector<Value> v(dv::OtherEnd(dv::Opis2) + 1);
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
        v[f::RN2] = 97.0 - (i - 1) * 0.01;
        v[f::RN3] = 0.0008;
        v[f::OtherEnd(f::RN4)] = 0.0008;
        v[f::OtherEnd(f::Odl)] = v[f::Odl];
        v[f::OtherEnd(f::Mb)] = v[f::Odl];
        v[f::K1] = 0.1 + 0.05 * (i / 40 % 2);
        v[f::K2] = 0.3;
        v[f::OtherEnd(f::K1)] = 0.2;
        v[f::OtherEnd(f::K2)] = 0.0;
        if (!point) {
          v[dv::Typ] = std::string("STUDNIA");
          v[dv::Dn] = 1.0;
          v[dv::Dw] = 1.2;
          v[dv::Dx] = 1.2;
          v[dv::RC2] = 96.5 - i * 0.01;
        }
        v[dv::OtherEnd(dv::Dn)] = 0.3;
        v[dv::OtherEnd(dv::RC2)] = 0.02;
        v[dv::OtherEnd(dv::RC3)] = 0.34;
        v[dv::OtherEnd(dv::RC4)] = 0.34;
        v[dv::Text2] = std::string(i / 50 % 2 ? "PVC 300" : "PE 315");
        v[dv::OtherEnd(dv::Text1)] = std::string(i / 30 % 2 ? "wykop umocniony" : "wykop");
        route.AppendRecord(v);
      }
    }
  }

  std::unique_ptr<drawing::ScopedProfileContent> content_;
};

Project& TheProject() {
  static Project project;
  return project;
}

// Arg 0: the driver alone; 1: with the pipe segments and trenches.
void BM_PreviewOfA400PointProfile(benchmark::State& state) {
  Project& project = TheProject();
  project.Content(state.range(0) == 1);
  project.Select(1, 0);
  for (auto _ : state) edit::RegenerateProfileView(data::App(), ui::Shell());
  state.counters["records"] = project.PreviewRecords();
}
BENCHMARK(BM_PreviewOfA400PointProfile)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// Args: profiles, and 0 the driver alone or 1 with the pipe segments and trenches.
void BM_WholeProjectAsDxf(benchmark::State& state) {
  Project& project = TheProject();
  project.Content(state.range(1) == 1);
  project.Select(state.range(0) == 150 ? 2 : 3, 2);
  for (auto _ : state) drawing::GenerateDrawing(ui::Shell(), data::App(), cad::Output(), profile::Sheet(), data::ReadShownWindows(data::App().Controls), 2);
  state.counters["bytes"] = static_cast<double>(fs::file_size(project.Drawing()));
}
BENCHMARK(BM_WholeProjectAsDxf)->Args({150, 0})->Args({300, 0})->Args({150, 1})->Args({300, 1})->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
