#pragma once
// A started program with a small network for the segments sheet: a project of its own (kProject)
// with collector 1 (nodes S1 0, S2 50, S3 100, S4 150, S5 200, a terrain point t1 at 70; pipe sizes
// S2 0.4, S3 and S4 0.2, S5 0.3) and the branch 1.1 joined at S2 (nodes K1 0, K2 30, K3 60).
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "../../shell/MainFormFixture.h"
#include "data/AuxCursorSet.h"
#include "data/MainCursorSet.h"
#include "data/ProfileReaders.h"
#include "data/Program.h"
#include "data/RowFields.h"
#include "platform/tables/Cursor.h"
#include "shell/qt/MainWindow.h"
#include "shell/qt/QtTestSupport.h"
#include "shell/qt/Startup.h"

namespace segqt {

namespace fs = std::filesystem;
using Values = std::vector<std::pair<std::string, tables::Value>>;

class SegmentsSheetFixture : public ::testing::Test {
 protected:
  // Beside whatever project the fresh data folder starts with.
  static constexpr int kProject = 9;
  void SetUp() override {
    folder = shelltest::FreshFolder("qt-segments");
    dataFolder = folder / "dane";
    shelltest::CopyTemplates(dataFolder);
    ASSERT_FALSE(shortFolder.path.empty());
    shelltest::SetConfig(dataFolder, {{"Path1", shortFolder.path.string()}, {"T1", int64_t{1}}});
    run = std::make_unique<shell::qt::ProgramRun>();
    ASSERT_EQ(run->Start(dataFolder, shortFolder.path, std::nullopt), shell::qt::ProgramRun::Outcome::Started);
    ASSERT_TRUE(qttest::WaitUntil([&] { return Main().StartFinished(); }));
    FillNetwork();
  }
  void TearDown() override {
    if (run && run->Main() && run->Main()->isVisible()) run->Main()->close();
    run.reset();
  }

  data::Program& P() { return *run->Program(); }
  shell::qt::MainWindow& Main() { return *run->Main(); }

  void Append(const char* table, const Values& values) {
    tables::Cursor c("fxAppend");
    c.SetTable(P().WorkDb(), table);
    c.Open();
    const bool was = std::exchange(P().BusyFlag, true);
    c.Append();
    for (const auto& [name, v] : values) c.FieldByName(name).SetValue(v);
    c.Post();
    c.Close();
    P().BusyFlag = was;
  }
  // Nodes keyed by their chainage and the previous node's; a terrain point by its segment's end.
  void AddRoute(int k, int b, const std::vector<std::tuple<double, const char*, const char*, const char*>>& rows) {
    std::vector<int64_t> nodes;
    for (const auto& [mb, kind, name, dn] : rows)
      if (std::string(kind) != "punkt") nodes.push_back(std::llround(mb * 100));
    for (const auto& [mb, kind, name, dn] : rows) {
      const int64_t key = std::llround(mb * 100);
      const bool node = std::string(kind) != "punkt";
      int64_t pz = key, odc = 0;
      if (!node)
        for (int64_t n : nodes)
          if (n >= key) {
            pz = n;
            break;
          }
      for (int64_t n : nodes)
        if (n < pz) odc = n;
      const bool first = node && key == nodes.front();
      Values v{{"N0", int64_t(kProject)}, {"N1", int64_t(k)}, {"N2", int64_t(b)}, {"N3", int64_t(0)},
               {"N4", int64_t(first ? 0 : 1)}, {"N5", int64_t(first ? 0 : 1)}, {"N6", pz}, {"N7", odc},
               {"N8", mb}, {"N9", std::string(kind)}, {"N11", std::string(name)},
               {"N12", first ? 0.0 : mb - odc / 100.0}};
      if (*dn) v.push_back({"N69", std::string(dn)});
      Append("Baza3.db", v);
    }
  }
  void FillNetwork() {
    Append("Baza1.db", {{"N0", int64_t(kProject)}, {"N9", std::string("P9")}});
    Append("Baza2.db", {{"N0", int64_t(kProject)}, {"N1", int64_t(1)}, {"N2", int64_t(0)}, {"N3", int64_t(0)}});
    Append("Baza2.db", {{"N0", int64_t(kProject)}, {"N1", int64_t(1)}, {"N2", int64_t(1)}, {"N3", int64_t(0)},
                        {"N11", std::string("S2")}});
    AddRoute(1, 0, {{0, "PZ", "S1", ""}, {50, "PZ", "S2", "0.4"}, {70, "punkt", "t1", ""}, {100, "PZ", "S3", "0.2"},
                    {150, "PZ", "S4", "0.2"}, {200, "PZ", "S5", "0.3"}});
    AddRoute(1, 1, {{0, "PZ", "K1", ""}, {30, "PZ", "K2", ""}, {60, "PZ", "K3", ""}});
    P().DM->FirstAllProjectTables();
    P().DP->RefreshAuxTables();
    P().DP->SelectProject(kProject);
    data::SelectProfile(1, 0, 0);
    P().DP->LocateProject(kProject);
    P().DP->LocateProfile(1, 0, 0);
  }

  // The project's drawing settings (option words, numbers) as those of the project the fresh data
  // folder starts with, in force as for a project the user made.
  void CopyDrawingSettingsOfTheFirstProject() {
    tables::Cursor c("fxSettings");
    c.SetTable(P().WorkDb(), "Baza11.db");
    c.Open();
    ASSERT_FALSE(c.IsEmpty());
    const int64_t from = c.Fields(0).AsInteger();
    ASSERT_NE(from, kProject);
    std::vector<std::vector<tables::Value>> rows;
    for (c.First(); !c.Eof() && c.Fields(0).AsInteger() == from; c.Next()) {
      std::vector<tables::Value> row;
      for (int n = 0; n < c.FieldCount(); ++n) row.push_back(c.Fields(n).AsValue());
      rows.push_back(std::move(row));
    }
    {
      data::BusyScope busy(P());
      for (std::vector<tables::Value>& row : rows) {
        row[0] = tables::Value(int64_t(kProject));
        c.Append();
        for (int n = 0; n < c.FieldCount(); ++n) c.Fields(n).SetValue(row[size_t(n)]);
        c.Post();
      }
    }
    P().DM->RefreshProjectTables();
    P().DP->RefreshAuxTables();
    P().DP->LocateProject(kProject);
    P().DP->RefreshProjectSummary();
  }

  // Values of a route row found by its point name, read from the table itself.
  std::string RouteText(const std::string& name, int n) {
    tables::Cursor c("fxProbe");
    c.SetTable(P().WorkDb(), "Baza3.db");
    c.Open();
    for (c.First(); !c.Eof(); c.Next())
      if (c.Fields(n).Index() >= 0 && c.FieldByName("N11").AsString() == name) return c.Fields(n).AsString();
    ADD_FAILURE() << "no route row " << name;
    return {};
  }

  // A route row's field written as a value entered earlier, without its recomputation.
  void WriteUncomputed(const std::string& name, int n, const tables::Value& value) {
    tables::Cursor c("fxEntry");
    c.SetTable(P().WorkDb(), "Baza3.db");
    c.Open();
    data::BusyScope busy(P());
    bool found = false;
    for (c.First(); !c.Eof(); c.Next())
      if (c.Fields(data::field::Projekt).AsInteger() == kProject && c.Fields(data::field::Pkt).AsString() == name) {
        c.Edit();
        c.Fields(n).SetValue(value);
        c.Post();
        found = true;
      }
    ASSERT_TRUE(found) << name;
    for (tables::Cursor* r : {&P().DM->Trasa, &P().DM->Wykopy, &P().DP->TrasaPom}) r->Refresh();
  }
  double RouteFloat(const std::string& name, int n) {
    tables::Cursor c("fxProbe");
    c.SetTable(P().WorkDb(), "Baza3.db");
    c.Open();
    for (c.First(); !c.Eof(); c.Next())
      if (c.Fields(data::field::Projekt).AsInteger() == kProject && c.FieldByName("N11").AsString() == name)
        return c.Fields(n).AsFloat();
    ADD_FAILURE() << "no route row " << name;
    return 0;
  }

  qttest::ShortFolder shortFolder;
  fs::path folder, dataFolder;
  std::unique_ptr<shell::qt::ProgramRun> run;
};

}  // namespace segqt
