// The tables that the checks after a file's read and a typed edit leave behind, byte for byte as
// recorded in tests/fixtures/checking-passes/tables.txt: a project whose nodes carry every kind of
// node type, kind, size, level and construction entry the node rules tell apart, with the shipped
// catalogues and dictionary. A change of speed in these passes must leave every stored byte as it
// was; UPDATE_GOLDEN=1 rewrites the record (review the change before committing it).
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "../compute/LabelsFixture.h"
#include "../support/RecordedLines.h"
#include "compute/LabelDictionary.h"
#include "data/AuxCursorSet.h"
#include "data/MainCursorSet.h"
#include "data/ProfileReaders.h"
#include "data/RowFields.h"
#include "edit/EditDispatcher.h"
#include "platform/tables/Table.h"
#include "shell/CompleteFileOpen.h"

namespace {

namespace fs = std::filesystem;
namespace field = data::field;
using computetest::RouteRow;
using computetest::Values;
using tables::Value;

constexpr const char* kTables[] = {"Baza1.db", "Baza2.db", "Baza3.db", "Baza4.db", "BAZA5.DB", "Baza11.db"};

// The entries a node cycles through, each list of another length so that their combinations vary.
const char* const kTypes[] = {"Studnia", "stu", "Komora", "BS", "BS", "Wavin", "Studzienka", "Wpust", "Zbiornik",
                              "Osadnik", "Rynna", "Hydrant", "Skrzynka", "Złączka", "Trójnik", "Wylot", "-", "",
                              "AUTO", "Budynek", "Armatura"};
const char* const kKinds[] = {"typowa", "", "Spadowa", "A", "D3", "kaskadowa", "ZASUW", "uliczny", "ACO",
                              "nadziemny", "przy bud.", "E2", "Kamionkowa", "lewy", "B", "pod"};
const char* const kSizes[] = {"", "1000", "1,2", "1200mm", "B1,5", "K", "A", "0,8", "AUTO", "1500", "B2"};
const char* const kMaterials[] = {"", "2", "beton", "0,5", "PVC", "1"};
const char* const kOwnTexts[] = {"", "-", "+dodatek", "własny opis", "AUTO", "", "STUDNIA"};
const char* const kTops[] = {"", "@0,5", "P102,5", "$101", "", "0,3", "L"};
const char* const kBottoms[] = {"", "~97,5", "^1,8", "#96", "L2", "", "@-2", "P"};
const char* const kPipes[] = {"200", "0,3", "#250", "", "315/300", "400", "1000", "0,15"};
const char* const kPipeTexts[] = {"", "-", "+rura", "kanał", ""};
const char* const kConstruction[] = {"", "0,6", "!0,5", "", "1", "0,25", "", "2"};

template <size_t N>
const char* Pick(const char* const (&list)[N], size_t i) {
  return list[i % N];
}

class CheckingPassTablesTest : public computetest::ComputeRowsFixture {
 protected:
  // Project 1 a sewer in invert levels, project 2 a heating network in axis levels with its own
  // node type; each a collector of many nodes and a branch connected at one of them.
  void Build() {
    AddProject(1, {{"N34", std::string("0,3")}, {"N35", std::string("1,2")}});
    AddProject(2, {{"N7", int64_t(2)}, {"N13", 1.0}, {"N32", std::string("Studnia")}, {"N34", std::string("200")}});
    for (int project : {1, 2}) {
      CopyShippedDictionary(project);
      CopyShippedSet(project, "Config32.db", "+Ogólny");
      CopyShippedPipes(project);
      CopyShippedSet(project, "Config36.db", "+Kanalizacja");
      AddProfile(project, 1, 0, 0);
      AddProfile(project, 1, 1, 0, {{"N11", std::string("S4")}});
      AddRoute(project, 1, 0, 0, Nodes(project * 100, 34));
      AddRoute(project, 1, 1, 0, Nodes(project * 100 + 50, 6));
    }
  }

  // `count` nodes 20 m apart falling from level 100, with terrain points between some of them.
  static std::vector<RouteRow> Nodes(size_t seed, size_t count) {
    std::vector<RouteRow> rows;
    for (size_t n = 0; n < count; ++n) {
      const size_t i = seed + n * 7;
      const double mb = 20.0 * static_cast<double>(n);
      const double terrain = 103.0 + static_cast<double>((i * 37) % 23) / 10.0;
      Values v{{"N11", "S" + std::to_string(n)},
               {"N18", terrain},
               {"N53", terrain},
               {"N22", 100.0 - 0.015 * mb},
               {"N21", 0.005 + static_cast<double>(i % 4) * 0.002},
               {"N27", std::string(Pick(kTops, i))},
               {"N28", std::string(Pick(kBottoms, i / 2))},
               {"N32", std::string(Pick(kTypes, i))},
               {"N33", std::string(Pick(kKinds, i / 3))},
               {"N34", std::string(Pick(kSizes, i / 2 + 1))},
               {"N36", std::string(Pick(kMaterials, i))},
               {"N37", std::string(Pick(kOwnTexts, i / 4))},
               {"N38", std::string(Pick(kPipeTexts, i))},
               {"N39", "S" + std::to_string(n)},
               {"N69", std::string(Pick(kPipes, i / 3))}};
      for (int k = 1; k <= 10; ++k)
        v.push_back({"SK" + std::to_string(k), std::string(Pick(kConstruction, i + static_cast<size_t>(k) * 3))});
      rows.push_back({mb, n % 5 == 3 ? "PW" : "PZ", v});
      if (n % 3 == 1) rows.push_back({mb + 8.0, "punkt", {{"N18", terrain + 0.4}, {"N39", "t" + std::to_string(n)}}});
    }
    return rows;
  }

  // Each table's rows as "stage table row digest" lines.
  std::string Record(const std::string& stage) {
    P().Session.Checkpoint();
    std::ostringstream out;
    for (const char* name : kTables) {
      tables::Table& t = P().WorkDb().OpenTable(name);
      for (size_t i = 0; i < t.RowCount(); ++i)
        out << stage << ' ' << name << ' ' << i << ' ' << std::hex << testsupport::RowDigest(t.Row(i), t.RecordSize()) << std::dec
            << '\n';
    }
    return out.str();
  }

  // A value typed into a field of a node in the middle of project 1's collector.
  void Type(const std::string& node, int n, const Value& value) {
    Position(1);
    data::SelectProfile(1, 0, 0);
    tables::Cursor& route = P().DM->Trasa;
    bool found = false;
    for (route.First(); !route.Eof() && !found; route.Next())
      found = route.Fields(field::Pkt).AsString() == node;
    ASSERT_TRUE(found) << node;
    route.Prior();
    tables::Session::ActionScope action(P().Session);
    P().BusyFlag = true;
    route.Edit();
    route.Fields(n).SetValue(value);
    route.Post();
    P().BusyFlag = true;
    data::TRouteEdit routeEdit;
    edit::RecomputeAfterNodeEdit(P(), routeEdit, ui::Shell(), n, "Trasa", true);
    P().BusyFlag = false;
  }
};

TEST_F(CheckingPassTablesTest, OpenChecksAndATypedEditLeaveTheRecordedBytes) {
  Build();
  Position(1);
  shell::RunFileDiagnostics(0);
  std::string got = Record("open");
  shell::RunFileDiagnostics(0);
  got += Record("again");
  // A start level entered at one node, a node type at another: the levels and descriptions of the
  // nodes after them follow.
  Type("S12", field::OtherEnd(field::RC2), Value(std::string("96,5")));
  got += Record("edit");
  Type("S20", field::Typ, Value(std::string("Komora")));
  got += Record("edit2");

  testsupport::ExpectRecordedLines(got, fs::path(FIXTURES_DIR) / "checking-passes" / "tables.txt");
}

}  // namespace
