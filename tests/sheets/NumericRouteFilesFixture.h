#pragma once
// The data modules over the sample projects, with two profiles of project 1 holding their first
// point only (3: "S1", 4: "R1") and one of project 2 (3: "Q1"), a routes folder and the shipped
// column widths: where the numeric route file commands run in the tests.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <sstream>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "../data/DataModulesFixture.h"
#include "data/AuxCursorSet.h"
#include "data/MainCursorSet.h"
#include "data/NumberText.h"
#include "data/RowFields.h"
#include "data/SettingsModules.h"
#include "platform/text/CodePage.h"
#include "sheets/NumericRouteFiles.h"

namespace numerictest {

namespace field = data::field;
using Widths = std::array<int64_t, sheets::numeric::kColumnCount>;

inline std::string Cp(std::string_view utf8) { return text::Utf8ToCp1250(utf8); }

// Polish users write decimal commas: the files carry the program's mark.
struct CommaMark {
  char was = DecimalSeparator;
  CommaMark() { DecimalSeparator = ','; }
  ~CommaMark() { DecimalSeparator = was; }
};

class NumericRouteFilesFixture : public datatest::DataModulesFixture {
 protected:
  void SetUp() override {
    DataModulesFixture::SetUp();
    AddFixtureProjects();
    {
      datatest::Busy busy(P());
      tables::Cursor profiles("fxProf"), route("fxRt");
      profiles.SetTable(P().WorkDb(), "Baza2.db");
      route.SetTable(P().WorkDb(), "Baza3.db");
      profiles.Open();
      route.Open();
      // Profiles holding a first point only, two in project 1 and one in project 2.
      for (const auto& [project, k, name] : {std::tuple{1, 3, "S1"}, {1, 4, "R1"}, {2, 3, "Q1"}}) {
        Put(profiles, {{"N0", int64_t(project)}, {"N1", int64_t(k)}, {"N2", int64_t(0)}, {"N3", int64_t(0)},
                       {"N39", std::to_string(project) + ":" + std::to_string(k)}});
        PutRoute(route, project, k, 0, 0, {{name, 0, true}});
      }
    }
    P().DM->FirstAllProjectTables();
    P().DP->RefreshAuxTables();
    routes = folder / "TRASY";
    std::filesystem::create_directories(routes);
    request.RoutesFolder = routes;
    SetWidths({5, 10, 14, 14, 9, 9, 4, 4, 0, 0, 0, 0});
  }

  void SetWidths(const Widths& w) {
    static const char* names[] = {"X1", "X2", "X3", "X4", "X5", "X6", "X7", "X8", "X9", "X10", "G1", "G2"};
    tables::Cursor& c = P().DMC->Config;
    c.Edit();
    for (size_t i = 0; i < w.size(); ++i) c.FieldByName(names[i]).SetFloat(double(w[i]));
    c.Post();
  }
  void WriteFile(const std::string& name, const std::string& bytes) {
    std::ofstream(routes / name, std::ios::binary) << bytes;
  }
  std::string ReadFile(const std::string& name) {
    std::ifstream in(routes / name, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  void Select(int k, int b = 0, int t = 0, int project = 1) {
    SelectMain(project, k, b, t);
    P().DM->Trasa.First();
  }
  // Every row of the route table, every field: a file the program refused must leave them so.
  std::vector<std::string> RouteTable() {
    std::vector<std::string> rows;
    tables::Cursor c("fxSnap");
    c.SetTable(P().WorkDb(), "Baza3.db");
    c.Open();
    for (c.First(); !c.Eof(); c.Next()) {
      std::string r;
      for (int i = 0; i < c.FieldCount(); ++i) r += (c.Fields(i).IsNull() ? "<>" : c.Fields(i).AsString()) + "|";
      rows.push_back(r);
    }
    return rows;
  }
  // The current profile's rows as the files carry them, in order.
  std::vector<std::string> ProfileRows(int k, int project = 1) {
    std::vector<std::string> rows;
    LocateAux(project, k, 0, 0);
    tables::Cursor& c = P().DP->TrasaAll;
    c.Refresh();
    for (c.First(); !c.Eof(); c.Next()) {
      std::string r;
      for (int f : std::initializer_list<int>{field::ID, field::Pkt, field::Mb, field::Odl, field::X, field::Y, field::RTi, field::RTp,
                    field::Typ, field::Rodz, field::OtherEnd(field::RTi), field::OtherEnd(field::RTp),
                    field::OtherEnd(field::Pkt)})
        r += (c.Fields(f).IsNull() ? "<>" : c.Fields(f).AsString()) + "|";
      rows.push_back(r);
    }
    return rows;
  }
  const ui::ShellCall* LastBox() {
    const ui::ShellCall* last = nullptr;
    for (const auto& c : shell.Calls())
      if (c.kind == ui::ShellCall::Kind::MessageBox || c.kind == ui::ShellCall::Kind::AskYesNo) last = &c;
    return last;
  }

  CommaMark comma;
  std::filesystem::path routes;
  sheets::numeric::FileRequest request;
  sheets::numeric::FileLinks links;
};

// A line of the shipped layout (widths 5, 10, 14, 14, 9, 9, 4, 4).
inline std::string DefaultLine(const std::string& id, const std::string& name, const std::string& x,
                               const std::string& y, const std::string& l1, const std::string& l2,
                               const std::string& typ = "", const std::string& rodz = "") {
  auto pad = [](const std::string& s, size_t w) { return std::string(w - s.size(), ' ') + s; };
  return pad(id, 5) + pad(Cp(name), 10) + pad(x, 14) + pad(y, 14) + pad(l1, 9) + pad(l2, 9) + pad(typ, 4) +
         pad(rodz, 4) + "\r\n";
}

}  // namespace numerictest
