#pragma once
// What the sample network (tests/sheets/qt/SampleNetwork.h) needs for trenches to dig: the
// project's bedding 0.1 m, cover 0.3 m, walls of slope 1 (45°) and 0.3 m pipes, and an entered
// terrain (existing and design alike) that falls 1 m in 20 m along each route (103 - Mb / 20 -
// collector), and the pipes' entered levels and slopes: collector 1 from 100.6 at 0.5 % down, so
// that its last length comes out of the ground, collector 2 from 99.5 at 1 % down, branch 1.1 at
// 0.5 % down from its connection. ComputeSampleProfiles then computes every profile.
#include "compute/RouteGeometry.h"
#include <string>

#include "data/AuxCursorSet.h"
#include "data/MainCursorSet.h"
#include "data/ProfileReaders.h"
#include "data/Program.h"
#include "data/RowFields.h"
#include "edit/ProfileRecalculation.h"
#include "platform/tables/Cursor.h"
#include "platform/ui/ShellServices.h"

namespace statementstest {

inline void AddEarthworksData(data::Program& p) {
  namespace f = data::field;
  data::BusyScope busy(p);
  tables::Cursor project("fxEarthworksProject");
  project.SetTable(p.WorkDb(), "Baza1.db");
  project.Open();
  project.First();
  project.Edit();
  project.Fields(f::K1).SetFloat(0.1);
  project.Fields(f::K2).SetFloat(0.3);
  project.Fields(f::K4).SetFloat(1);
  project.Fields(f::Dn).SetString("0.3");
  project.Post();
  tables::Cursor route("fxEarthworksTerrain");
  route.SetTable(p.WorkDb(), "Baza3.db");
  route.Open();
  // Rows come profile by profile in chainage order: a node's distance is its segment's length, a
  // terrain point's its distance from the segment's start.
  std::string profile;
  double segmentStart = 0;
  for (route.First(); !route.Eof(); route.Next()) {
    const double mb = route.Fields(f::Mb).AsFloat();
    const double terrain = 103 - mb / 20 - route.Fields(f::Kolektor).AsInteger();
    const std::string id = data::TDP::ProfileIdOfRow(route);
    if (id != profile) {
      profile = id;
      segmentStart = mb;
    }
    route.Edit();
    route.Fields(f::Odl).SetFloat(mb - segmentStart);
    if (route.Fields(f::ID).AsString() != "punkt") segmentStart = mb;
    route.Fields(f::OtherEnd(f::RTi)).SetFloat(terrain);
    route.Fields(f::OtherEnd(f::RTp)).SetFloat(terrain);
    const std::string name = route.Fields(f::Pkt).AsString();
    if (name == "W1") route.Fields(f::OtherEnd(f::RC4)).SetString("100.6");
    if (name == "C1") route.Fields(f::OtherEnd(f::RC4)).SetString("99.5");
    if (name == "W2" || name == "W3" || name == "A2" || name == "C2")
      route.Fields(f::OtherEnd(f::RC3)).SetString(name == "C2" ? "-1" : "-0.5");
    route.Post();
  }
}

// Every profile of project 1 as the program leaves it: each route linked (segment lengths and
// names), then the whole network computed (terrain, levels and slopes, the branches' connections,
// the terrain points placed on the pipe).
inline void ComputeSampleProfiles(data::Program& p) {
  const int profiles[][3] = {{1, 0, 0}, {1, 1, 0}, {1, 1, 2}, {2, 0, 0}};
  p.DM->FirstAllProjectTables();
  p.DP->RefreshAuxTables();
  p.DP->SelectProject(1);
  tables::Session::ActionScope action(p.Session);
  for (const auto& k : profiles) {
    data::SelectProfile(k[0], k[1], k[2]);
    p.DP->LocateProject(1);
    p.DP->LocateProfile(k[0], k[1], k[2]);
    data::BusyScope busy(p);
    compute::LinkRouteSegments(p);
  }
  data::SelectProfile(1, 0, 0);
  p.DP->LocateProfile(0, 0, 0);
  edit::RecalculateAllProfiles(p, ui::Shell(), 0);
}

}  // namespace statementstest
