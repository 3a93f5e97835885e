#pragma once
// What the sample network (tests/sheets/qt/SampleNetwork.h, with EarthworksSample.h's lengths and
// levels) needs for a material balance and a node list to count: the nodes' entered types, kinds
// and sizes and the segments' sizes before the profiles are computed; collector 2 without an
// outlet point (its first node is its own); and after the computation, which gives every well the
// project's typical system, the systems of the nodes and segments, the segments' descriptions,
// the inlet of the connection 1.1.2 (which the sample's computation leaves alone) and objects on
// collector 1: two fittings, a protective pipe, a cable in a casing and a road.
//
//   1      W1 (outlet point: the parent's)  W2 "Typowy" Studnia bet. 1000 | W3 "Pref." Studnia bet. 1000
//          segments 200 "Typowy" (W1-W2 20 m, "PVC"), 200 "Typowy" (W2-W3 18.03 m, "PVC")
//   1.1    A2 Wpust uliczny, size from its outside diameter; segment of no size (the project's 0.3)
//   1.1.2  B2 "BS" Wpust uliczny 500, slope 2 %; segment 160 (8 m, "PE")
//   2      C1 "Typowy" Studnia bet. 1200 (no outlet point)  C2 "" of no type (the project's "Studnia")
//          segment 200 "Pref." (12 m, "PVC")
#include <string>
#include <utility>
#include <vector>

#include "../sheets/qt/SampleNetwork.h"
#include "data/MainCursorSet.h"
#include "data/Program.h"
#include "data/RowFields.h"
#include "platform/tables/Cursor.h"

namespace statementstest {

// The entered fields of the nodes and segments, before the profiles are computed.
inline void AddStatementsEntries(data::Program& p) {
  namespace f = data::field;
  data::BusyScope busy(p);
  tables::Cursor project("fxStatementsProject");
  project.SetTable(p.WorkDb(), "Baza1.db");
  project.Open();
  project.First();
  project.Edit();
  project.Fields(f::Typ).SetString("Studnia");
  project.Post();
  tables::Cursor profiles("fxStatementsProfiles");
  profiles.SetTable(p.WorkDb(), "Baza2.db");
  profiles.Open();
  for (profiles.First(); !profiles.Eof(); profiles.Next())
    if (profiles.Fields(f::Kolektor).AsInteger() == 2) {
      profiles.Edit();
      profiles.Fields(f::Pkt).SetString("");
      profiles.Post();
    }
  struct Entry {
    const char* name;
    const char *typ, *rodz, *dn;  // the node
    const char* odn;              // the segment ending at it
  };
  const Entry entries[] = {
      {"W1", "Studnia", "bet.", "1000", ""}, {"W2", "Studnia", "bet.", "1000", "200"},
      {"W3", "Studnia", "bet.", "1000", "200"}, {"A2", "Wpust", "uliczny", "", ""},
      {"B2", "Wpust", "uliczny", "500", "160"}, {"C1", "Studnia", "bet.", "1200", ""},
      {"C2", "", "", "", "200"},
  };
  tables::Cursor route("fxStatementsRoute");
  route.SetTable(p.WorkDb(), "Baza3.db");
  route.Open();
  for (route.First(); !route.Eof(); route.Next()) {
    const std::string name = route.Fields(f::Pkt).AsString();
    for (const Entry& e : entries) {
      if (name != e.name) continue;
      route.Edit();
      const std::pair<int, const char*> values[] = {
          {f::Typ, e.typ}, {f::Rodz, e.rodz}, {f::Dn, e.dn}, {f::OtherEnd(f::Dn), e.odn}};
      for (const auto& [n, v] : values) route.Fields(n).SetString(v);
      route.Post();
    }
  }
}

// After the computation: the systems, the segments' descriptions (the project's bits 0: _Text2 of
// the node ending each), the connection's inlet and the objects of collector 1.
inline void AddStatementsAfterComputation(data::Program& p) {
  namespace f = data::field;
  namespace d = data::derived;
  data::BusyScope busy(p);
  tables::Cursor route("fxStatementsTexts");
  route.SetTable(p.WorkDb(), "Baza3.db");
  route.Open();
  struct After {
    const char* name;
    int branch;  // the profile's branch number: W2 starts branch 1.1 too
    const char *stat, *ostat, *text2;
  };
  const After after[] = {{"W2", 0, "Typowy", "Typowy", "PVC"}, {"W3", 0, "Pref.", "Typowy", "PVC"},
                         {"A2", 1, "", "", nullptr},           {"B2", 1, "BS", "", "PE"},
                         {"C2", 0, "", "Pref.", "PVC"}};
  for (route.First(); !route.Eof(); route.Next()) {
    const std::string name = route.Fields(f::Pkt).AsString();
    for (const After& a : after) {
      if (name != a.name || route.Fields(f::Profil).AsInteger() != a.branch) continue;
      route.Edit();
      route.Fields(f::Stat).SetString(a.stat);
      route.Fields(f::OtherEnd(f::Stat)).SetString(a.ostat);
      if (a.text2) route.Fields(d::Text2).SetString(a.text2);
      if (name == "B2") {
        route.Fields(d::Typ).SetString("WPUST");
        route.Fields(f::RN3).SetFloat(-0.02);
      }
      route.Post();
    }
  }
  tables::Cursor objects("fxStatementsObjects");
  objects.SetTable(p.WorkDb(), "Baza4.db");
  objects.Open();
  struct Object {
    const char* kind;
    double mb;
    const char *stat, *typ, *rodz, *mat, *oid;
    double dw, dn, rc4;
    const char *derivedType, *text1;
    const char *otyp, *omat, *oderivedType, *otext1;
    double odn, orc4;
  };
  const Object list[] = {
      {"arm", 5, "", "Zasuwa", "kołnierzowa", "", "", 0.2, 0, 0, "ZASUWA", "", "", "", "", "", 0, 0},
      // A fitting of a well's description adds to the wells' row of another system.
      {"arm", 25, "", "Studnia", "bet.", "", "", 1.0, 0, 0, "STUDNIA", "", "", "", "", "", 0, 0},
      {"elem", 12, "", "Rura ochronna", "", "stal", "", 0, 0.4, 6, "RURA", "pod rowem", "", "", "", "", 0, 0},
      {"uzbr", 15, "istn.", "Kabel", "energ.", "", "", 0, 0.1, 0, "KABEL", "", "Rura osłonowa", "PE", "RURA",
       "osłona kabla", 0.16, 4},
      {"uzbr", 30, "", "Droga", "asfalt", "", "droga", 0, 7, 0, "DROGA", "", "", "", "", "", 0, 0},
  };
  for (const Object& o : list) {
    sheetstest::PutRow(objects, {{f::Projekt, int64_t(1)},
                                 {f::Kolektor, int64_t(1)},
                                 {f::Profil, int64_t(0)},
                                 {f::Trasa, int64_t(0)},
                                 {f::Mb, o.mb},
                                 {f::ID, std::string(o.kind)},
                                 {f::Stat, std::string(o.stat)},
                                 {f::Typ, std::string(o.typ)},
                                 {f::Rodz, std::string(o.rodz)},
                                 {f::Mat, std::string(o.mat)},
                                 {f::OtherEnd(f::ID), std::string(o.oid)},
                                 {d::Dw, o.dw},
                                 {d::Dn, o.dn},
                                 {d::RC4, o.rc4},
                                 {d::Typ, std::string(o.derivedType)},
                                 {d::Text1, std::string(o.text1)},
                                 {f::OtherEnd(f::Typ), std::string(o.otyp)},
                                 {f::OtherEnd(f::Mat), std::string(o.omat)},
                                 {d::OtherEnd(d::Typ), std::string(o.oderivedType)},
                                 {d::OtherEnd(d::Text1), std::string(o.otext1)},
                                 {d::OtherEnd(d::Dn), o.odn},
                                 {d::OtherEnd(d::RC4), o.orc4}});
  }
  p.DP->RefreshAuxTables();
}

}  // namespace statementstest
