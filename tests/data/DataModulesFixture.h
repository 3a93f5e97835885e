#pragma once
// The started data modules of DataFixture with a small set of projects in the work tables:
//
//   project 1 "P1": profiles 1 (collector), 1.1 (branch at W2), 1.1.2 (connection), 2
//   project 2 "P2": profile 1
//
// Every row carries a tag in Opis1 (N39) by which the tests tell rows apart: projects "prj1",
// "prj2"; profiles "1:1", "1:1.1", "1:1.1.2", "1:2", "2:1"; route nodes and terrain points their
// point names (nodes upper case, terrain points lower case; "t3" and "d2" lie beyond their
// profile's last node); objects "o-..."; descriptions "d-..."; drawing rows "dwg<project>-<row>";
// text rows "txt<project>-<category>-<n>".
#include <gtest/gtest.h>

#include <filesystem>
#include <initializer_list>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "DataFixture.h"
#include "data/ProfileReaders.h"
#include "platform/tables/Cursor.h"
#include "platform/tables/FieldCodec.h"

namespace datatest {

using tables::Value;

class DataModulesFixture : public DataFixture {
 protected:
  struct Point {
    const char* name;
    double mb;
    bool node;
    const char* kind = nullptr;  // "PZ" (default for nodes), "PW" or "punkt"
  };

  // Appends a row; values by field name (stored or meaning name).
  static void Put(tables::Cursor& c, std::initializer_list<std::pair<const char*, Value>> values) {
    c.Append();
    for (const auto& [name, v] : values) c.FieldByName(name).SetValue(v);
    c.Post();
  }

  // The route rows of a profile: nodes keyed by their chainage, terrain points by the node that
  // ends their segment (or by their own chainage beyond the last node).
  static void PutRoute(tables::Cursor& route, int project, int k, int b, int t, const std::vector<Point>& points) {
    std::vector<int> nodeKeys;
    for (const auto& p : points)
      if (p.node) nodeKeys.push_back(static_cast<int>(p.mb * 100 + 0.5));
    for (const auto& p : points) {
      const int key = static_cast<int>(p.mb * 100 + 0.5);
      int pz = key, odc = 0;
      if (!p.node) {
        pz = key;
        for (int n : nodeKeys)
          if (n >= key) {
            pz = n;
            break;
          }
      }
      for (int n : nodeKeys)
        if (n < pz) odc = n;
      const bool first = p.node && key == nodeKeys.front();
      const char* kind = p.kind ? p.kind : p.node ? "PZ" : "punkt";
      Put(route, {{"N0", int64_t(project)},
                  {"N1", int64_t(k)},
                  {"N2", int64_t(b)},
                  {"N3", int64_t(t)},
                  {"N4", int64_t(0)},
                  {"N5", int64_t(first ? 0 : 1)},
                  {"N6", int64_t(pz)},
                  {"N7", int64_t(odc)},
                  {"N8", p.mb},
                  {"N9", std::string(kind)},
                  {"N11", std::string(p.name)},
                  {"N39", std::string(p.name)}});
    }
  }

  // The user's folders under the test's own, the projects folder the one a file dialog starts in.
  void UseUserFolders() {
    data::Program& p = P();
    p.ProjectsFolder = folder / "PROJEKTY";
    p.ArchiveFolder = folder / "ARCHIWUM";
    p.BackupFolder = folder / "KOPIE";
    std::filesystem::create_directories(p.ProjectsFolder);
    p.File.FileFolder = p.ProjectsFolder;
  }

  void AddFixtureProjects() {
    data::Program& p = P();
    tables::Database& db = p.WorkDb();
    tables::Cursor projects("fxProjects"), profiles("fxProfiles"), route("fxRoute"), objects("fxObjects"),
        notes("fxNotes"), drawing("fxDrawing"), texts("fxTexts");
    const std::pair<tables::Cursor*, const char*> tables_[] = {
        {&projects, "Baza1.db"}, {&profiles, "Baza2.db"}, {&route, "Baza3.db"}, {&objects, "Baza4.db"},
        {&notes, "BAZA5.DB"},    {&drawing, "Baza11.db"}, {&texts, "Baza12.db"}};
    for (auto& [c, t] : tables_) {
      c->SetTable(db, t);
      c->Open();
    }
    {
      Busy busy(p);
      Put(projects, {{"N0", int64_t(1)},
                     {"N9", std::string("P1")},
                     {"N19", 0.5},
                     {"N20", 0.25},
                     {"N23", 0.1},
                     {"N24", 0.2},
                     {"N25", 45.0},
                     {"N26", 0.75},
                     {"N27", std::string("/")},
                     {"N28", std::string("5")},
                     {"N34", std::string("200mm")},
                     {"N39", std::string("prj1")}});
      Put(projects, {{"N0", int64_t(2)}, {"N9", std::string("P2")}, {"N39", std::string("prj2")}});

      Put(profiles, {{"N0", int64_t(1)}, {"N1", int64_t(1)}, {"N2", int64_t(0)}, {"N3", int64_t(0)},
                     {"N9", std::string("Kolektor A")}, {"N39", std::string("1:1")}});
      Put(profiles, {{"N0", int64_t(1)}, {"N1", int64_t(1)}, {"N2", int64_t(1)}, {"N3", int64_t(0)},
                     {"N6", int64_t(0)}, {"N7", int64_t(0)}, {"N11", std::string("W2")},
                     {"N31", std::string("pierwszy")}, {"N39", std::string("1:1.1")}});
      Put(profiles, {{"N0", int64_t(1)}, {"N1", int64_t(1)}, {"N2", int64_t(1)}, {"N3", int64_t(2)},
                     {"N6", int64_t(1)}, {"N7", int64_t(0)}, {"N11", std::string("A2")},
                     {"N31", std::string("pierwszy")}, {"N39", std::string("1:1.1.2")}});
      Put(profiles, {{"N0", int64_t(1)}, {"N1", int64_t(2)}, {"N2", int64_t(0)}, {"N3", int64_t(0)},
                     {"N39", std::string("1:2")}});
      Put(profiles, {{"N0", int64_t(2)}, {"N1", int64_t(1)}, {"N2", int64_t(0)}, {"N3", int64_t(0)},
                     {"N39", std::string("2:1")}});

      PutRoute(route, 1, 1, 0, 0,
               {{"W1", 0, true}, {"t1", 10, false}, {"W2", 20, true, "PW"}, {"t2", 30, false},
                {"W3", 45, true}, {"t3", 50, false}});
      PutRoute(route, 1, 1, 1, 0, {{"A1", 0, true}, {"a1", 5, false}, {"A2", 15, true, "PW"}});
      PutRoute(route, 1, 1, 1, 2, {{"B1", 0, true}, {"B2", 8, true}});
      PutRoute(route, 1, 2, 0, 0, {{"C1", 0, true}, {"c1", 6, false}, {"C2", 12, true}});
      PutRoute(route, 2, 1, 0, 0,
               {{"D1", 0, true}, {"D2", 25, true, "PW"}, {"d1", 30, false}, {"D3", 40, true}, {"d2", 60, false}});

      int objectKey = 0;
      auto object = [&](int project, const char* kind, const char* otyp, const char* tag) {
        Put(objects, {{"N0", int64_t(project)},
                      {"N1", int64_t(1)},
                      {"N2", int64_t(0)},
                      {"N3", int64_t(0)},
                      {"N4", int64_t(0)},
                      {"N5", int64_t(1)},
                      {"N6", int64_t(100 * ++objectKey)},
                      {"N8", double(objectKey)},
                      {"N9", std::string(kind)},
                      {"N67", std::string(otyp)},
                      {"N39", std::string(tag)}});
      };
      object(1, "uzbr", "kabel", "o-uzbr1");
      object(1, "uzbr", "", "o-uzbr2");
      object(1, "", "", "o-empty");
      object(1, "arm", "zasuwa", "o-arm");
      object(1, "odwiert", "", "o-odw");
      object(1, "warstwa", "", "o-war1");
      object(1, "warstwa", "", "o-war2");
      object(2, "uzbr", "", "o2-uzbr");

      int noteKey = 0;
      for (const auto& [project, kind] : std::vector<std::pair<int, const char*>>{
               {1, "uzbr"}, {1, "arm"}, {1, "w0"}, {1, "sk"}, {2, "teren"}})
        Put(notes, {{"N0", int64_t(project)},
                    {"N1", int64_t(1)},
                    {"N6", int64_t(100 * ++noteKey)},
                    {"N9", std::string(kind)},
                    {"N39", std::string("d-") + kind}});

      for (int project : {1, 2})
        for (int r = 0; r <= 28; ++r)
          Put(drawing, {{"N0", int64_t(project)},
                        {"N1", int64_t(r)},
                        {"N2", int64_t(r == 0 ? 0 : r <= 14 ? -1 : -2)},
                        {"N6", int64_t(r > 0 && r % 3 == 0 ? 1 : 0)},
                        {"N39", "dwg" + std::to_string(project) + "-" + std::to_string(r)}});

      for (const auto& [project, category, count] :
           std::vector<std::tuple<int, int, int>>{{1, 0, 3}, {1, 1, 2}, {1, 2, 1}, {1, 3, 4}, {2, 0, 1}})
        for (int n = 1; n <= count; ++n)
          Put(texts, {{"N0", int64_t(project)},
                      {"N1", int64_t(category)},
                      {"N9", "ID" + std::to_string(n)},
                      {"N39", "txt" + std::to_string(project) + "-" + std::to_string(category) + "-" +
                                  std::to_string(n)}});
    }
    for (auto& [c, t] : tables_) c->Close();
    p.DM->FirstAllProjectTables();
    p.DP->RefreshAuxTables();
    p.DP->ProjektyPom.First();
  }

  // The tags of the rows a cursor shows, in its order (the cursor ends after its last row).
  static std::vector<std::string> Tags(tables::Cursor& c) {
    std::vector<std::string> out;
    for (c.First(); !c.Eof(); c.Next()) out.push_back(c.FieldByName("N39").AsString());
    return out;
  }

  // The main set on a project and profile, as the user selects them.
  void SelectMain(int project, int k, int b, int t) {
    P().DP->SelectProject(project);
    data::SelectProfile(k, b, t);
  }
  // The auxiliary set on a project and profile.
  void LocateAux(int project, int k, int b, int t) {
    P().DP->LocateProject(project);
    P().DP->LocateProfile(k, b, t);
  }
  // The route row of a cursor whose tag is given.
  static bool MoveToTag(tables::Cursor& c, const std::string& tag) {
    for (c.First(); !c.Eof(); c.Next())
      if (c.FieldByName("N39").AsString() == tag) return true;
    return false;
  }
};

}  // namespace datatest
