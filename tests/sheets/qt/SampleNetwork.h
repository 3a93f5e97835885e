#pragma once
// A small network in a started program's work tables, for the sheets' window tests and their
// screenshots. Project 1 "Osiedle":
//
//   1      collector  W1 (0,0) - t1 - W2 (20,0) PW - t2 - W3 (35,10)
//   1.1    branch at W2:       A1 (20,0) - a1 - A2 (20,15) PW
//   1.1.2  connection at A2:   B1 (20,15) - B2 (12,15)
//   2      collector  C1 (100,0) - c1 - C2 (112,0)
//
// Plan coordinates in metres; nodes upper case, terrain points lower case. Each profile's comment
// (Opis1) is its id, by which tests find its row.
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "data/AuxCursorSet.h"
#include "data/MainCursorSet.h"
#include "data/ProfileReaders.h"
#include "data/Program.h"
#include "data/RowFields.h"
#include "platform/tables/Cursor.h"

namespace sheetstest {

struct SamplePoint {
  const char* name;
  double mb, x, y;
  bool node = true;
  const char* kind = nullptr;  // "PZ" for nodes unless given, "punkt" for terrain points
};

// Appends a row; values by field position (data::field).
inline void PutRow(tables::Cursor& c, std::initializer_list<std::pair<int, tables::Value>> values) {
  c.Append();
  for (const auto& [n, v] : values) c.Fields(n).SetValue(v);
  c.Post();
}

// The route rows of one profile: a node is keyed by its chainage in centimetres, a terrain point
// by the node that ends its segment.
inline void PutSampleRoute(tables::Cursor& route, int k, int b, int t, const std::vector<SamplePoint>& points) {
  std::vector<int> nodes;
  for (const SamplePoint& p : points)
    if (p.node) nodes.push_back(static_cast<int>(p.mb * 100 + 0.5));
  for (const SamplePoint& p : points) {
    const int key = static_cast<int>(p.mb * 100 + 0.5);
    int pz = key, odc = 0;
    if (!p.node)
      for (int n : nodes)
        if (n >= key) {
          pz = n;
          break;
        }
    for (int n : nodes)
      if (n < pz) odc = n;
    const bool first = p.node && key == nodes.front();
    namespace f = data::field;
    PutRow(route, {{f::Projekt, int64_t(1)}, {f::Kolektor, int64_t(k)}, {f::Profil, int64_t(b)},
                   {f::Trasa, int64_t(t)}, {f::Wersja, int64_t(0)}, {f::Obiekt, int64_t(first ? 0 : 1)},
                   {f::PZ, int64_t(pz)}, {f::ODC, int64_t(odc)}, {f::Mb, p.mb},
                   {f::ID, std::string(p.kind ? p.kind : p.node ? "PZ" : "punkt")}, {f::Pkt, std::string(p.name)},
                   {f::X, p.x}, {f::Y, p.y}});
  }
}

// Replaces the work tables' projects, profiles and route with the sample and puts the main set on
// profile 1.
inline void FillSampleNetwork(data::Program& p) {
  namespace f = data::field;
  tables::Database& db = p.WorkDb();
  tables::Cursor projects("sampleProjects"), profiles("sampleProfiles"), route("sampleRoute");
  projects.SetTable(db, "Baza1.db");
  profiles.SetTable(db, "Baza2.db");
  route.SetTable(db, "Baza3.db");
  {
    data::BusyScope busy(p);
    for (tables::Cursor* c : {&route, &profiles, &projects}) {
      c->Open();
      for (c->First(); !c->IsEmpty();) c->Delete();
    }
    PutRow(projects, {{f::Projekt, int64_t(1)}, {f::ID, std::string("Osiedle")}, {f::X, 500.0},
                      {f::RC1, std::string("0")}, {f::RC2, std::string("15")}, {f::RC3, std::string("1.2")},
                      {f::RC4, std::string("6")}, {f::RN4, 200.0}});
    struct Profile {
      int k, b, t, pz, odc;
      const char* pkt;
      const char* id;
      const char* comment;
    };
    const Profile list[] = {{1, 0, 0, 0, 0, "W1", "K1", "1"},
                            {1, 1, 0, 0, 0, "W2", "O1", "1.1"},
                            {1, 1, 2, 1, 0, "A2", "P1", "1.1.2"},
                            {2, 0, 0, 0, 0, "C1", "K2", "2"}};
    int lp = 0;
    for (const Profile& r : list)
      PutRow(profiles, {{f::Projekt, int64_t(1)}, {f::Kolektor, int64_t(r.k)}, {f::Profil, int64_t(r.b)},
                        {f::Trasa, int64_t(r.t)}, {f::PZ, int64_t(r.pz)}, {f::ODC, int64_t(r.odc)},
                        {f::Pkt, std::string(r.pkt)}, {f::ID, std::string(r.id)}, {f::Opis1, std::string(r.comment)},
                        {f::Wersja, int64_t(++lp)}, {f::RTp, 100.0 + lp}});
    PutSampleRoute(route, 1, 0, 0,
                   {{"W1", 0, 0, 0}, {"t1", 10, 10, 0, false}, {"W2", 20, 20, 0, true, "PW"},
                    {"t2", 30, 29, 6, false}, {"W3", 38.03, 35, 10}});
    PutSampleRoute(route, 1, 1, 0, {{"A1", 0, 20, 0}, {"a1", 5, 20, 5, false}, {"A2", 15, 20, 15, true, "PW"}});
    PutSampleRoute(route, 1, 1, 2, {{"B1", 0, 20, 15}, {"B2", 8, 12, 15}});
    PutSampleRoute(route, 2, 0, 0, {{"C1", 0, 100, 0}, {"c1", 6, 106, 0, false}, {"C2", 12, 112, 0}});
  }
  p.DM->FirstAllProjectTables();
  p.DP->RefreshAuxTables();
  p.DP->SelectProject(1);
  data::SelectProfile(1, 0, 0);
}

}  // namespace sheetstest
