/*
 * Fills the work tables with a synthetic project, selects its first profile and installs the
 * drawing sheet, so that a benchmark can draw the plan and read back how much the view holds. The
 * base class has already made the data folder and the program when the constructor here runs. Rows
 * are written first, then the cursor sets are positioned on them, and the sheet is installed over
 * the loaded drawing configuration last.
 */
#pragma once
// The plan benchmark project: 300 profiles of 100 route rows (every other row a terrain point with
// its level), side by side on the plan, and a crossing utility, a fitting and a borehole on every
// profile, with the program's hooks installed. Shared by the plan preview and plan painting
// benchmarks.
#include <cmath>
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
#include "data/RowFields.h"
#include "edit/Install.h"
#include "platform/tables/Cursor.h"
#include "platform/tables/Database.h"
#include "profile/ProfileSheet.h"
#include "view/FormView.h"
#include "platform/ui/ShellServices.h"

namespace bench {

class PlanProject : public bench::DrawingProject {
 public:
  // `profiles` profiles of `points` route rows each (the shared project: 300 of 100).
  explicit PlanProject(const char* name, int profiles = 300, int points = 100) : DrawingProject(name) {
    data::Program& p = *program_;
    edit::Install(p, ui::Shell());
    bench::StartModules(p);
    p.DMC->Config.Open();
    p.DMT->Wymiary.Open();
    data::LoadDefaultDrawingConfig(1);
    {
      // The flag is raised and lowered by hand, so an early exit added between the two must lower
      // it as well. The action scope ends after that, at the closing brace.
      p.BusyFlag = true;
      tables::Session::ActionScope action(p.Session);
      AddProject(p, 1, profiles, points);
      // Stores the configuration loaded just above as the rows of project 1.
      data::WriteDrawingConfigRows(p.DP->CfgDwgPom, 1, *p.DrawingConfig);
      p.BusyFlag = false;
    }
    // The rows went in through other cursors, so both cursor sets are rewound and refreshed before
    // they are placed. The key 1, 0, 0 is the Kolektor, Profil and Trasa that AddProject gives its
    // first profile.
    p.DM->FirstAllProjectTables();
    p.DP->RefreshAuxTables();
    p.DP->SelectProject(1);
    p.DP->LocateProject(1);
    p.DP->LocateProfile(1, 0, 0);
    data::SelectProfile(1, 0, 0);
    InstallSheet();
    planView_.SetGroupCount(0);
    p.Controls.SetChecked(ctl::PlanView.Showing, true);
    p.Controls.SetItemIndex(ctl::PlanView.CmBoxSkalaX, 4);
  }

  // Entries stored in the project's group, and the records they hold.
  int Entries() const { return planView_.DisplayList.size() > 1 ? planView_.DisplayList[1].HighestEntry : 0; }
  // Sums over every group of the plan, whereas Entries looks at group 1 alone.
  double Records() const {
    double n = 0;
    for (const auto& g : planView_.DisplayList)
      for (const auto& e : g.Entries)
        for (const auto& l : e.Layers)
          n += l.TrCount + l.LineCount + l.PolylineCount + l.ArcCount + l.TextCount + l.InsertCount;
    return n;
  }

  const view::TFormView& PlanView() const { return planView_; }
  data::Program& Program() { return *program_; }

 private:
  static void AddProject(data::Program& p, int project, int profiles, int points) {
    namespace f = data::field;
    // The project is appended with its number only, then found by that number in Baza1.db to
    // receive its other fields.
    p.DP->ProjektyPom.AppendRecord({int64_t(project)});
    tables::Cursor projects("projects");
    projects.SetTable(p.WorkDb(), "Baza1.db");
    projects.Open();
    projects.FindKey({int64_t(project)});
    projects.Edit();
    projects.Fields(f::X).SetFloat(1000);
    projects.Fields(f::Y).SetFloat(100);
    projects.Fields(f::Nr).SetInteger(3);
    projects.Post();
    tables::Cursor route("route"), objects("objects");
    route.SetTable(p.WorkDb(), "Baza3.db");
    route.Open();
    objects.SetTable(p.WorkDb(), "Baza4.db");
    objects.Open();
    for (int k = 1; k <= profiles; ++k) {
      // Profiles 30 m apart northwards, each running east with a gentle wave; beyond 300 profiles
      // further columns of 300, 1,500 m apart eastwards.
      const double y0 = ((k - 1) % 300 + 1) * 30.0, length = (points - 1) * 12.5;
      // The division is between integers and must stay so: profile 300 gives 0 and profile 301
      // gives 1, hence 1,500 m. With 100 points a profile is 1,237.5 m long and ends short of the
      // next column; from 121 points on it would reach it.
      const double x0 = (k - 1) / 300 * 1500.0;
      std::vector<tables::Value> pr(f::RTp + 1);
      pr[f::Projekt] = int64_t(project);
      pr[f::Kolektor] = int64_t(k);
      pr[f::Profil] = int64_t(0);
      pr[f::Trasa] = int64_t(0);
      pr[f::Wersja] = int64_t(k);
      pr[f::ID] = std::to_string(k);
      // These four fields hold the profile's bounds: least x, least y, greatest x, greatest y. The
      // margin of 5 m matches the amplitude of the wave, so profile 1 gets 0, 25, 1237.5 and 35.
      pr[f::Kt] = x0;
      pr[f::Az] = y0 - 5;
      pr[f::X] = x0 + length;
      pr[f::Y] = y0 + 5;
      pr[f::RTp] = 95.0;
      p.DP->ProfilePom.AppendRecord(pr);
      for (int i = 0; i < points; ++i) {
        // Indexing does not grow the vector, so a field added below must lie within this size.
        std::vector<tables::Value> v(f::OtherEnd(f::RTp) + 1);
        const double mb = i * 12.5;
        // The key is the chainage in centimetres: row 1, at 12.5 m, gets 1250.
        const int64_t key = std::llround(mb * 100);
        const bool point = i % 2 == 1;
        v[f::Projekt] = int64_t(project);
        v[f::Kolektor] = int64_t(k);
        v[f::Profil] = int64_t(0);
        v[f::Trasa] = int64_t(0);
        v[f::Wersja] = int64_t(i == 0 ? 0 : 1);
        v[f::Obiekt] = int64_t(i == 0 ? 0 : 1);
        v[f::PZ] = key;
        // Computed the same way as the previous row's key, so the two match exactly: row 2 refers
        // to 1250. The first row refers to itself with 0.
        v[f::ODC] = i == 0 ? int64_t(0) : std::llround((i - 1) * 12.5 * 100);
        v[f::Mb] = mb;
        v[f::ID] = std::string(point ? "punkt" : "PZ");
        v[f::Pkt] = "S" + std::to_string(i);
        v[f::Odl] = i == 0 ? 0.0 : 12.5;
        v[f::Az] = 0.0;
        v[f::X] = x0 + mb;
        v[f::Y] = y0 + 5 * std::sin(i * 0.1);
        // The segment's start, the previous row, as the route geometry leaves it.
        v[f::OtherEnd(f::X)] = x0 + (i == 0 ? 0 : mb - 12.5);
        v[f::OtherEnd(f::Y)] = y0 + 5 * std::sin((i == 0 ? 0 : i - 1) * 0.1);
        const double terrain = 100 + 2 * std::sin(i * 0.05);
        v[f::RTi] = v[f::RTp] = terrain;
        v[f::RN3] = 0.005;
        // Only terrain points carry the level as text too, to two decimals: row 1 gets 100.10.
        if (point) v[f::OtherEnd(f::RTi)] = FormatFixedDot(terrain, 2);
        // Falls 1 cm a row from 97, while the terrain wave never drops below 98, so this level
        // stays under the ground.
        v[f::RN4] = 97.0 - i * 0.01;
        route.AppendRecord(v);
      }
      const char* kinds[] = {"uzbr", "arm", "odwiert"};
      for (int j = 0; j < 3; ++j) {
        std::vector<tables::Value> o(f::OtherEnd(f::Opis2) + 1);
        // Chainages 100, 300 and 500 m fall on route rows 8, 24 and 40, which are even and so
        // nodes; the keys below equal those rows' keys. A profile needs at least 41 points to
        // reach the last one.
        const double mb = 100 + j * 200.0;
        o[f::Projekt] = int64_t(project);
        o[f::Kolektor] = int64_t(k);
        o[f::Profil] = int64_t(0);
        o[f::Trasa] = int64_t(0);
        o[f::Wersja] = int64_t(1);
        o[f::Obiekt] = int64_t(1);
        o[f::PZ] = std::llround(mb * 100);
        o[f::ODC] = std::llround(mb * 100);
        o[f::Mb] = mb;
        o[f::ID] = std::string(kinds[j]);
        o[f::Pkt] = "o" + std::to_string(j);
        o[f::X] = x0 + mb;
        o[f::Y] = y0 + 3;
        o[f::Typ] = std::string("gaz");
        objects.AppendRecord(o);
      }
    }
  }

};

}  // namespace bench
