// The main and auxiliary cursor sets over the work tables: which rows each cursor shows as its
// masters move, the reset of the work tables from the templates (whole or not at all), posting,
// the route-edit snapshot and the synchronisation of the auxiliary set with the main one.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "DataModulesFixture.h"
#include "data/ControlNames.h"
#include "data/CrossingCursors.h"
#include "data/StatementCursors.h"
#include "data/CursorTable.h"
#include "data/ProfileReaders.h"
#include "data/TableLayouts.h"
#include "data/TemplateCopies.h"
#include "data/RouteEditState.h"
#include "platform/files/FileServices.h"
#include "platform/tables/Database.h"
#include "platform/tables/Errors.h"
#include "platform/tables/Table.h"
#include "platform/text/CodePage.h"
#include "platform/text/DecimalMark.h"
#include "platform/ui/MessageLog.h"

namespace {

namespace fs = std::filesystem;
using datatest::DataModulesFixture;
using tables::Cursor;
using tables::DataSetState;
using V = std::vector<std::string>;

class DataModulesTest : public DataModulesFixture {
 protected:
  void SetUp() override {
    DataModulesFixture::SetUp();
    AddFixtureProjects();
  }

  Cursor& CursorOf(const std::string& module, const std::string& name) {
    Cursor* c = module == "DM" ? P().DM->CursorNamed(name) : P().DP->CursorNamed(name);
    if (!c) throw std::logic_error("no cursor " + module + "." + name);
    return *c;
  }

  // The message boxes shown so far.
  std::vector<ui::ShellCall> Boxes() const {
    std::vector<ui::ShellCall> out;
    for (const auto& c : shell.Calls())
      if (c.kind == ui::ShellCall::Kind::MessageBox) out.push_back(c);
    return out;
  }

  std::string MessageLog() const {
    std::ifstream in(folder / std::string(ui::kMessageLogName), std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return bytes;
  }

  // Rows of a work table as the file on disk holds them (the table is loaded anew).
  int RowsOnDisk(const char* table) {
    P().Session.Checkpoint();  // the program's journal folded into the files first
    tables::Session s;
    Cursor c("disk");
    c.SetTable(s.Open(P().WorkFolder), table);
    c.Open();
    const int n = c.RecordCount();
    c.Close();
    return n;
  }
};

// ---------------------------------------------------------------- cursors, links and filters

struct WalkCase {
  const char* module;
  const char* cursor;
  int project, k, b, t;  // where the cursor's set is put first
  V tags;
};

TEST_F(DataModulesTest, EachCursorShowsTheRowsOfItsLinkAndFilter) {
  const V project1Texts = {"txt1-0-1", "txt1-0-2", "txt1-0-3", "txt1-1-1", "txt1-1-2",
                           "txt1-2-1", "txt1-3-1", "txt1-3-2", "txt1-3-3", "txt1-3-4"};
  const V objects11 = {"o-uzbr1", "o-uzbr2", "o-empty", "o-arm", "o-odw", "o-war1", "o-war2"};
  const V notes = {"d-uzbr", "d-arm", "d-w0", "d-sk", "d-teren"};
  V drawing1, drawing2, switchedOn1, page2of2;
  for (int r = 0; r <= 28; ++r) {
    drawing1.push_back("dwg1-" + std::to_string(r));
    drawing2.push_back("dwg2-" + std::to_string(r));
    if (r > 0 && r % 3 == 0) switchedOn1.push_back("dwg1-" + std::to_string(r));
    if (r >= 15) page2of2.push_back("dwg2-" + std::to_string(r));
  }
  const std::vector<WalkCase> cases = {
      {"DM", "Projekty", 1, 1, 0, 0, {"prj1", "prj2"}},
      {"DM", "Profile", 1, 1, 0, 0, {"1:1", "1:1.1", "1:1.1.2", "1:2"}},
      {"DM", "Profile", 2, 1, 0, 0, {"2:1"}},
      {"DM", "Trasa", 1, 1, 0, 0, {"W1", "W2", "W3"}},
      {"DM", "Trasa", 1, 1, 1, 0, {"A1", "A2"}},
      {"DM", "Trasa", 1, 1, 1, 2, {"B1", "B2"}},
      {"DM", "Trasa", 2, 1, 0, 0, {"D1", "D2", "D3"}},
      {"DM", "Wykopy", 1, 1, 0, 0, {"W1", "t1", "W2", "t2", "W3"}},
      {"DM", "Wykopy", 2, 1, 0, 0, {"D1", "D2", "d1", "D3"}},
      {"DM", "Obiekty", 1, 1, 0, 0, objects11},
      {"DM", "Obiekty", 1, 2, 0, 0, {}},
      {"DM", "Obiekty", 2, 1, 0, 0, {"o2-uzbr"}},
      {"DM", "Warstwy", 1, 1, 0, 0, {"o-war1", "o-war2"}},
      {"DM", "Odwierty", 1, 1, 0, 0, {"o-odw"}},
      {"DM", "Opisy", 2, 1, 0, 0, notes},
      {"DM", "CfgTxt", 1, 1, 0, 0, project1Texts},
      {"DM", "CfgTxt", 2, 1, 0, 0, {"txt2-0-1"}},
      {"DM", "CfgDwgAll", 2, 1, 0, 0, drawing2},
      {"DM", "CfgDwg1", 1, 1, 0, 0, switchedOn1},
      {"DM", "CfgDwg2", 2, 1, 0, 0, page2of2},
      {"DP", "ProjektyPom", 1, 1, 0, 0, {"prj1", "prj2"}},
      {"DP", "ProfilePom", 2, 1, 0, 0, {"2:1"}},
      {"DP", "ProfileSpr", 1, 1, 0, 0, {"1:1", "1:1.1", "1:1.1.2", "1:2"}},
      {"DP", "TrasaPom", 1, 1, 1, 0, {"A1", "A2"}},
      {"DP", "TrasaSpr", 1, 1, 0, 0, {"W1", "W2", "W3"}},
      {"DP", "TrasaAll", 1, 1, 0, 0, {"W1", "t1", "W2", "t2", "W3", "t3"}},
      {"DP", "TrasaPlan2", 1, 2, 0, 0, {"W1", "W2", "W3", "A1", "A2", "B1", "B2", "C1", "C2"}},
      {"DP", "TrasaPlan2", 2, 1, 0, 0, {"D1", "D2", "D3"}},
      {"DP", "TerenSpr", 2, 1, 0, 0, {"D1", "D2", "d1", "D3", "d2"}},
      {"DP", "TerenOdl", 1, 1, 0, 0, {"t1", "t2", "t3"}},
      {"DP", "TerenPom", 1, 1, 1, 0, {"a1"}},
      {"DP", "WykopyPom", 1, 1, 0, 0, {"W1", "t1", "W2", "t2", "W3"}},
      {"DP", "WykopyAll", 1, 1, 0, 0, {"t1", "W2", "t2", "W3"}},
      {"DP", "WykopyAll", 2, 1, 0, 0, {"D2", "d1", "D3"}},
      {"DP", "ObiektyPom", 1, 1, 0, 0, objects11},
      {"DP", "ObiektyOdl", 2, 1, 0, 0, {"o2-uzbr"}},
      {"DP", "WarstwyPom", 1, 1, 0, 0, {"o-war1", "o-war2"}},
      {"DP", "OdwiertyPom", 1, 1, 0, 0, {"o-odw"}},
      {"DP", "OpisyPom", 1, 1, 0, 0, notes},
      {"DP", "CfgDwgPom", 1, 1, 0, 0, drawing1},
      {"DP", "CfgTxtPom", 2, 1, 0, 0, {"txt2-0-1"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.module) + "." + c.cursor + " at " + std::to_string(c.project) + ":" +
                 std::to_string(c.k) + "." + std::to_string(c.b) + "." + std::to_string(c.t));
    if (std::string(c.module) == "DM") SelectMain(c.project, c.k, c.b, c.t);
    else LocateAux(c.project, c.k, c.b, c.t);
    Cursor& cursor = CursorOf(c.module, c.cursor);
    EXPECT_EQ(Tags(cursor), c.tags);
    EXPECT_EQ(cursor.RecordCount(), static_cast<int>(c.tags.size()));
  }
  EXPECT_TRUE(Boxes().empty());
}

// Meaning names reach the same column as the stored names, on every cursor of both sets.
TEST_F(DataModulesTest, MeaningNamesAndStoredNamesAreOneField) {
  SelectMain(1, 1, 1, 2);
  LocateAux(1, 1, 1, 2);
  for (const char* module : {"DM", "DP"})
    for (const auto& def : data::AllCursors()) {
      if (def.module != module || def.name == "TableDest" || def.name == "Table32" || def.name == "TableVer")
        continue;
      SCOPED_TRACE(def.module + "." + def.name);
      Cursor& c = CursorOf(def.module, def.name);
      ASSERT_TRUE(c.Active());
      const data::TableLayout& l = data::TableLayoutOf(def.table);
      for (size_t i = 0; i < l.meaningNames.size(); ++i)
        EXPECT_EQ(&c.FieldByName(l.meaningNames[i]), &c.Fields(static_cast<int>(i))) << l.meaningNames[i];
    }
  EXPECT_EQ(P().DM->Profile.FieldByName("Kolektor").AsInteger(), 1);
  EXPECT_EQ(P().DM->Profile.FieldByName("Trasa").AsInteger(), 2);
  // The route cursors' calculated fields follow the stored ones.
  EXPECT_TRUE(P().DM->Trasa.FieldByName("__Zgo").Calculated());
  EXPECT_TRUE(P().DM->Wykopy.FieldByName("__Mbo").Calculated());
}

TEST_F(DataModulesTest, DrawingConfigurationGridShowsItsPagesWhileTheWindowShowsItsTabs) {
  SelectMain(1, 1, 0, 0);
  P().Controls.SetChecked(ctl::FormDwg.exists, true);
  V page1;
  for (int r = 1; r <= 14; ++r) page1.push_back("dwg1-" + std::to_string(r));
  EXPECT_EQ(Tags(P().DM->CfgDwg1), page1);
  // Tabs hidden: the switched-on rows of the table under the profile again.
  P().Controls.SetVisible(ctl::FormDwg.TabControl1, false);
  EXPECT_EQ(Tags(P().DM->CfgDwg1), (V{"dwg1-3", "dwg1-6", "dwg1-9", "dwg1-12", "dwg1-15", "dwg1-18", "dwg1-21",
                                      "dwg1-24", "dwg1-27"}));
}

TEST_F(DataModulesTest, DefaultDrawingRowsComeFromTheConfigurationFolder) {
  Cursor& adm = P().DP->CfgDwgAdm;
  ASSERT_TRUE(adm.Active());
  EXPECT_EQ(fs::weakly_canonical(adm.GetTable()->Db()->Folder()), fs::weakly_canonical(P().ConfigFolder));
  adm.SetFilter("N0 = 2");
  adm.SetFiltered(true);
  int rows = 0;
  for (adm.First(); !adm.Eof(); adm.Next()) {
    EXPECT_EQ(adm.Fields(0).AsInteger(), 2);
    ++rows;
  }
  EXPECT_GT(rows, 0);
}

// ---------------------------------------------------------------- the segment filter

TEST_F(DataModulesTest, SegmentFilterMovesNoCursorAndHoldsWhileDetached) {
  data::TDP& dp = *P().DP;
  LocateAux(1, 1, 0, 0);
  ASSERT_TRUE(MoveToTag(dp.TrasaPom, "W2"));
  // A pending edit of the route cursor is not posted by a look at the segments.
  dp.TrasaPom.Edit();
  dp.TrasaPom.FieldByName("Opis2").SetString("pending");
  EXPECT_EQ(dp.WykopyPom.RecordCount(), 5);
  EXPECT_EQ(dp.WykopyAll.RecordCount(), 4);
  EXPECT_EQ(dp.TrasaPom.State(), DataSetState::Edit);
  dp.TrasaPom.Cancel();
  EXPECT_EQ(dp.TrasaPom.FieldByName("N39").AsString(), "W2");

  // Detached, the route cursor sees every node of the table; the segments keep their profile's end.
  dp.DetachAuxiliaryCursors();
  EXPECT_EQ(dp.TrasaPom.RecordCount(), 12);
  EXPECT_EQ(Tags(dp.WykopyPom), (V{"W1", "t1", "W2", "t2", "W3"}));
  dp.ReattachAuxiliaryCursors();
  LocateAux(2, 1, 0, 0);
  EXPECT_EQ(Tags(dp.TrasaPom), (V{"D1", "D2", "D3"}));
  EXPECT_FALSE(dp.TrasaPom.ControlsDisabled());
}

TEST_F(DataModulesTest, SegmentFilterFollowsTheLastNodeAsTheRouteChanges) {
  data::TDP& dp = *P().DP;
  LocateAux(1, 1, 0, 0);
  // A node beyond the last terrain point brings that point into the segments.
  Put(dp.TrasaPom, {{"N4", int64_t(0)}, {"N5", int64_t(1)}, {"N6", int64_t(5500)}, {"N7", int64_t(4500)},
                    {"N8", 55.0}, {"N9", std::string("PZ")}, {"N39", std::string("W4")}});
  EXPECT_EQ(Tags(dp.WykopyPom), (V{"W1", "t1", "W2", "t2", "W3", "t3", "W4"}));

  // A profile without nodes shows only what lies at its start.
  Put(dp.ProfilePom, {{"N0", int64_t(1)}, {"N1", int64_t(3)}, {"N2", int64_t(0)}, {"N3", int64_t(0)},
                      {"N39", std::string("1:3")}});
  LocateAux(1, 3, 0, 0);
  ASSERT_EQ(dp.ProfilePom.FieldByName("N39").AsString(), "1:3");
  for (double mb : {0.0, 5.0})
    Put(dp.TrasaAll, {{"N4", int64_t(0)}, {"N5", int64_t(1)}, {"N6", int64_t(mb * 100)}, {"N8", mb},
                      {"N9", std::string("punkt")}, {"N39", "e" + std::to_string(int(mb))}});
  EXPECT_EQ(Tags(dp.WykopyPom), (V{"e0"}));
  SelectMain(2, 1, 0, 0);
  EXPECT_EQ(Tags(P().DM->Wykopy), (V{"D1", "D2", "d1", "D3"}));
}

// ---------------------------------------------------------------- reset

TEST_F(DataModulesTest, ResetLeavesEveryWorkTableEmptyAndEveryCursorOpen) {
  SelectMain(1, 1, 0, 0);
  P().DM->ResetWorkDatabase();
  EXPECT_TRUE(Boxes().empty());
  EXPECT_FALSE(P().FatalCloseArmed);
  for (const auto& def : data::AllCursors()) {
    if ((def.module != "DM" && def.module != "DP") || def.name == "TableDest" || def.name == "Table32" ||
        def.name == "TableVer")
      continue;
    SCOPED_TRACE(def.module + "." + def.name);
    Cursor& c = CursorOf(def.module, def.name);
    EXPECT_TRUE(c.Active());
    if (def.name != "CfgDwgAdm") {
      EXPECT_EQ(c.RecordCount(), 0);
    }
  }
  for (const char* t : {"Baza1.db", "Baza2.db", "Baza3.db", "Baza4.db", "BAZA5.DB", "Baza11.db", "Baza12.db"})
    EXPECT_EQ(RowsOnDisk(t), 0) << t;
  // The tables work again: a project row goes in.
  Put(P().DP->ProjektyPom, {{"N0", int64_t(1)}});
  P().DM->Projekty.First();
  EXPECT_EQ(P().DM->Projekty.RecordCount(), 1);
}

// The sheets' pages reset first, only while the settings table is open; every cursor on the work
// tables, the crossing search's too, closed before the copies (an open one stops them) and opened
// again after them, except while the program closes.
TEST_F(DataModulesTest, ResetClosesAndReopensTheNeighboursAroundTheCopies) {
  std::vector<std::string> calls;
  struct Sheets : data::TProgramListener {
    data::Program& p;
    std::vector<std::string>& calls;
    Sheets(data::Program& program, std::vector<std::string>& out) : p(program), calls(out) { p.AddListener(this); }
    ~Sheets() override { p.RemoveListener(this); }
    void WorkTablesReplaced() override { calls.push_back("WorkTablesReplaced"); }
  } pages(P(), calls);
  data::TDTK& crossing = *P().DTK;
  const std::vector<Cursor*> crossingCursors = {&crossing.ProjektyPlan, &crossing.ProfilePlan, &crossing.TrasaPlan};
  for (Cursor* c : crossingCursors) ASSERT_TRUE(c->Active()) << c->Name();
  data::TDZ& statements = *P().DZ;
  ASSERT_TRUE(statements.SetStatementTablesFolder());
  statements.OpenStatementTables();
  const std::vector<Cursor*> statementCursors = {&statements.Roboty, &statements.RobotyPom, &statements.Raport,
                                                 &statements.RaportPom, &statements.Elementy,
                                                 &statements.ElementyPom, &statements.Wykaz};
  ASSERT_TRUE(P().DMC->Config.Active());
  P().DM->ResetWorkDatabase();
  EXPECT_EQ(calls, V{"WorkTablesReplaced"});
  EXPECT_TRUE(Boxes().empty());
  EXPECT_EQ(RowsOnDisk("Baza1.db"), 0);
  // The statement templates go into the statements folder. The template set has its own
  // Zestaw1.DB beside the test's zestaw1.db: one of the two is copied, found in any case.
  for (const char* t : {"zestaw1.db", "ZESTAW3.DB", "ZESTAW5.DB", "ZESTAW6.DB"})
    EXPECT_TRUE(files::FindCaseInsensitive(P().StatementsFolder, t).has_value()) << t;
  for (Cursor* c : crossingCursors) EXPECT_TRUE(c->Active()) << c->Name();
  for (Cursor* c : statementCursors) EXPECT_TRUE(c->Active()) << c->Name();
  // The crossing cursors are on the new tables.
  Put(P().DP->ProjektyPom, {{"N0", int64_t(1)}});
  crossing.ProjektyPlan.Refresh();
  EXPECT_EQ(crossing.ProjektyPlan.RecordCount(), 1);

  // Without the settings table open the sheets are left alone; while closing nothing reopens.
  calls.clear();
  P().DMC->Config.Close();
  P().Closing = true;
  P().DM->ResetWorkDatabase();
  EXPECT_TRUE(calls.empty());
  EXPECT_TRUE(Boxes().empty());
  EXPECT_FALSE(P().DM->Projekty.Active());
  EXPECT_FALSE(P().DP->ProjektyPom.Active());
  for (Cursor* c : crossingCursors) EXPECT_FALSE(c->Active()) << c->Name();
  for (Cursor* c : statementCursors) EXPECT_FALSE(c->Active()) << c->Name();
  EXPECT_EQ(RowsOnDisk("Baza1.db"), 0);
}

// The statements are copied first: a file where their folder should be stops the reset before
// the work tables are touched.
TEST_F(DataModulesTest, StatementsFolderThatCannotBeMadeStopsTheReset) {
  fs::remove_all(P().StatementsFolder);
  std::ofstream(P().StatementsFolder) << "not a folder";
  P().DM->ResetWorkDatabase();
  const auto boxes = Boxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].caption, "Problem zewnętrzny!");
  EXPECT_EQ(boxes[0].line1, "Niemożliwe przygotowanie bazy na przyjęcie zestawień");
  EXPECT_TRUE(P().FatalCloseArmed);
  EXPECT_FALSE(P().DM->Projekty.Active());
  EXPECT_FALSE(P().DTK->ProjektyPlan.Active());
  EXPECT_EQ(RowsOnDisk("Baza1.db"), 2);
}

// A template missing halfway through the set: the box, the fatal close, and every work table
// still as it was (none from the templates beside others from the project).
TEST_F(DataModulesTest, FailedTemplateCopyLeavesTheWorkTablesAsTheyWere) {
  fs::remove(P().TemplateFolder / "BAZA5.DB");
  P().BusyFlag = true;
  P().DM->ResetWorkDatabase();

  const auto boxes = Boxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].caption, "Problem zewnętrzny!");
  EXPECT_EQ(boxes[0].line1, "Niemożliwe przekazanie danych do bazy tymczasowej");
  EXPECT_EQ(boxes[0].line2, "Program należy uruchomić ponownie.");
  EXPECT_TRUE(boxes[0].logged);
  EXPECT_NE(MessageLog().find("Niemożliwe przekazanie danych do bazy tymczasowej"), std::string::npos);
  EXPECT_TRUE(P().FatalCloseArmed);
  EXPECT_FALSE(P().BusyFlag);
  // The remaining steps did not run.
  EXPECT_FALSE(P().DM->Projekty.Active());

  EXPECT_EQ(RowsOnDisk("Baza1.db"), 2);
  EXPECT_EQ(RowsOnDisk("Baza2.db"), 5);
  EXPECT_EQ(RowsOnDisk("Baza3.db"), 19);
  EXPECT_EQ(RowsOnDisk("BAZA5.DB"), 5);
  for (const auto& e : fs::directory_iterator(P().WorkFolder))
    EXPECT_FALSE(files::IsAtomicTempName(e.path().filename().string())) << e.path();
}

// A table still in use cannot be replaced: the reset says so and replaces nothing.
TEST_F(DataModulesTest, TableInUseStopsTheResetBeforeAnyCopy) {
  Cursor& dest = P().DM->TableDest;
  dest.Open();
  P().DM->ResetWorkDatabase();
  const auto boxes = Boxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].line1, "Niemożliwe przygotowanie bazy na przyjęcie danych");
  EXPECT_TRUE(P().FatalCloseArmed);
  dest.Close();
  EXPECT_EQ(RowsOnDisk("Baza1.db"), 2);
}

TEST_F(DataModulesTest, ReadOnlyTargetsAndTemplatesGiveWritableWorkTables) {
  const fs::path target = P().WorkFolder / "Baza1.db";
  const fs::path tmpl = P().TemplateFolder / "Baza2.db";
  P().DM->CloseProjectTables();
  P().DP->CloseAuxTables();
  P().DTK->CloseCrossingTables();
  P().WorkDb().UnloadAll();
  files::SetReadOnly(target, true);
  files::SetReadOnly(tmpl, true);
  P().DM->ResetWorkDatabase();
  EXPECT_TRUE(Boxes().empty());
  EXPECT_FALSE(files::IsReadOnly(target));
  EXPECT_FALSE(files::IsReadOnly(P().WorkFolder / "Baza2.db"));
  EXPECT_EQ(RowsOnDisk("Baza1.db"), 0);
}

TEST_F(DataModulesTest, ConfigurationTemplatesAreCopiedWhole) {
  const fs::path target = folder / "KONFIG2";
  ASSERT_TRUE(data::CopyConfigTemplates(P(), P().TemplateFolder, target));
  for (const char* t : {"CONFIG.DB", "CONFIG1.DB", "Config2.DB", "Config3.DB", "CONFIG4.DB", "Config21.db",
                        "Config36.db"})
    EXPECT_TRUE(fs::exists(target / t)) << t;
  EXPECT_FALSE(fs::exists(target / "Baza1.db"));
}

// ---------------------------------------------------------------- posting, snapshot, sync

TEST_F(DataModulesTest, PostStoresTheRouteInsertAndLeavesTheSegmentEdit) {
  data::TDM& dm = *P().DM;
  SelectMain(1, 1, 0, 0);
  ASSERT_TRUE(MoveToTag(dm.Wykopy, "t2"));
  dm.Wykopy.Edit();
  dm.Wykopy.FieldByName("Opis2").SetString("wykop");
  {
    datatest::Busy busy(P());  // a row the program fills: no route edit starts
    dm.Trasa.Insert();
    for (const auto& [f, v] : std::vector<std::pair<const char*, tables::Value>>{
             {"N4", int64_t(0)}, {"N5", int64_t(1)}, {"N6", int64_t(4000)}, {"N7", int64_t(2000)},
             {"N8", 40.0}, {"N9", std::string("PZ")}, {"N39", std::string("W9")}})
      dm.Trasa.FieldByName(f).SetValue(v);
  }
  dm.PostProjectTables();
  EXPECT_EQ(dm.Trasa.State(), DataSetState::Browse);
  EXPECT_EQ(dm.Wykopy.State(), DataSetState::Edit);
  EXPECT_EQ(Tags(dm.Trasa), (V{"W1", "W2", "W9", "W3"}));
  dm.Wykopy.Cancel();
}

TEST_F(DataModulesTest, SnapshotOfTheFirstNodeHasNoIncomingSegment) {
  data::TDP& dp = *P().DP;
  LocateAux(1, 1, 0, 0);
  auto fill = [&](const char* tag) {
    ASSERT_TRUE(MoveToTag(dp.TrasaPom, tag));
    dp.TrasaPom.Edit();
    dp.TrasaPom.FieldByName("ODn").SetString("200");
    dp.TrasaPom.FieldByName("Ozn2").SetString("K-1");
    dp.TrasaPom.FieldByName("OID").SetString("abc");
    dp.TrasaPom.FieldByName("Odl").SetFloat(20);
    dp.TrasaPom.FieldByName("Kt").SetFloat(12.5);
    dp.TrasaPom.FieldByName("Az").SetFloat(90);
    dp.TrasaPom.FieldByName("X").SetFloat(5000100.25);
    dp.TrasaPom.FieldByName("Y").SetFloat(6000200.5);
    dp.TrasaPom.FieldByName("OX").SetFloat(1.5);
    dp.TrasaPom.FieldByName("OY").SetFloat(2.5);
    dp.TrasaPom.FieldByName("RTi").SetFloat(101.3);
    dp.TrasaPom.FieldByName("Typ").SetString("S1");
    for (int i = 1; i <= 4; ++i)
      dp.TrasaPom.FieldByName("ORC" + std::to_string(i)).SetString("r" + std::to_string(i));
    dp.TrasaPom.Post();
  };
  fill("W1");
  fill("W2");

  ASSERT_TRUE(MoveToTag(dp.TrasaPom, "W1"));
  P().DM->SnapshotRoutePoint(0);
  ASSERT_TRUE(MoveToTag(dp.TrasaPom, "W2"));
  P().DM->SnapshotRoutePoint(1);
  EXPECT_EQ(dp.TrasaPom.FieldByName("N39").AsString(), "W2");  // the snapshot does not move

  const data::TRouteSlot& first = P().CarryOver.RouteSlots[0];
  EXPECT_EQ(first.PZ, 0);
  EXPECT_EQ(first.Pkt, "W1");
  EXPECT_EQ(first.ODn, "");
  EXPECT_EQ(first.Ozn2, "");
  EXPECT_EQ(first.Typ, "S1");  // the other values are copied as for any node

  const data::TRouteSlot& s = P().CarryOver.RouteSlots[1];
  EXPECT_EQ(s.PZ, 2000);
  EXPECT_EQ(s.ODC, 0);
  EXPECT_EQ(s.Mb, 20.0L);
  EXPECT_EQ(s.Pkt, "W2");
  EXPECT_EQ(s.OID, "abc");
  EXPECT_EQ(s.Odl, 20.0L);
  EXPECT_EQ(s.Nr, dp.TrasaPom.FieldByName("Nr").AsInteger());
  EXPECT_EQ(s.RTi, static_cast<long double>(101.3));
  EXPECT_EQ(s.Kt, 12.5L);
  EXPECT_EQ(s.Az, 90.0L);
  EXPECT_EQ(s.X, 5000100.25L);
  EXPECT_EQ(s.Y, 6000200.5L);
  EXPECT_EQ(s.OX, 1.5L);
  EXPECT_EQ(s.OY, 2.5L);
  EXPECT_EQ(s.Typ, "S1");
  EXPECT_EQ(s.ORC, (std::array<std::string, 4>{"r1", "r2", "r3", "r4"}));
  EXPECT_EQ(s.ODn, "200");
  EXPECT_EQ(s.Ozn2, "K-1");

  P().CarryOver.RouteModelSpatial = 1;
  data::TRouteEditOrigin o;
  P().DM->SaveRouteEditOrigin(o, 13);
  EXPECT_EQ(o.RouteModel, 1);
  EXPECT_EQ(o.ChangedField, 13);
  EXPECT_EQ(o.Kolektor, 1);
  EXPECT_EQ(o.Profil, 0);
  EXPECT_EQ(o.Trasa, 0);
  EXPECT_EQ(o.Mb, 20.0);
  EXPECT_EQ(o.Pkt, "W2");
  EXPECT_EQ(o.Odl, 20.0);
  EXPECT_EQ(o.Kt, 12.5);
  EXPECT_EQ(o.Az, 90.0);
  EXPECT_EQ(o.X, 5000100.25L);
  EXPECT_EQ(o.Y, 6000200.5L);
}

struct SyncCase {
  int mainProject, k, b, t;
  const char* mainTag;  // the main route row, or "" to leave the main cursor on its first row
  int auxProject, ak, ab, at;
  const char* auxProfileTag;
  const char* auxRowTag;
};

TEST_F(DataModulesTest, SyncBringsTheAuxiliarySetOntoTheMainProjectProfileAndRow) {
  const std::vector<SyncCase> cases = {
      {2, 1, 0, 0, "D2", 1, 1, 1, 0, "2:1", "D2"},       // another project
      {1, 1, 1, 2, "B2", 1, 1, 0, 0, "1:1.1.2", "B2"},   // another profile of the project
      {1, 1, 0, 0, "W3", 1, 1, 0, 0, "1:1", "W3"},       // the same profile, another row
      {1, 2, 0, 0, "C2", 2, 1, 0, 0, "1:2", "C2"},
  };
  data::TDP& dp = *P().DP;
  data::TDM& dm = *P().DM;
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.mainTag) + " from " + c.auxProfileTag);
    SelectMain(c.mainProject, c.k, c.b, c.t);
    ASSERT_TRUE(MoveToTag(dm.Trasa, c.mainTag));
    LocateAux(c.auxProject, c.ak, c.ab, c.at);
    dp.SyncAuxCursor(dp.TrasaPom, dm.Trasa);
    EXPECT_EQ(dp.ProjektyPom.Fields(0).AsInteger(), c.mainProject);
    EXPECT_EQ(dp.ProfilePom.FieldByName("N39").AsString(), c.auxProfileTag);
    EXPECT_EQ(dp.TrasaPom.FieldByName("N39").AsString(), c.auxRowTag);
    EXPECT_EQ(dp.TrasaPom.FieldByName("Nr").AsInteger(), dm.Trasa.FieldByName("Nr").AsInteger());
  }
  // A main cursor without rows leaves the auxiliary one on the profile's first row.
  SelectMain(1, 2, 0, 0);
  LocateAux(1, 1, 0, 0);
  dp.SyncAuxCursor(dp.ObiektyPom, dm.Obiekty);
  EXPECT_EQ(dp.ProfilePom.FieldByName("N39").AsString(), "1:2");
  EXPECT_TRUE(dp.ObiektyPom.IsEmpty());
  EXPECT_TRUE(Boxes().empty());
}

// ---------------------------------------------------------------- the program

TEST_F(DataModulesTest, ProgramIsCurrentUntilDestroyedAndLeavesItsTablesOnDisk) {
  EXPECT_EQ(&data::App(), program.get());
  {
    data::Program other(folder / "other");
    EXPECT_EQ(&data::App(), &other);
    EXPECT_EQ(other.WorkFolder, folder / "other" / "BAZA");
    EXPECT_EQ(other.ConfigFolder, folder / "other" / "KONFIG");
    EXPECT_EQ(other.StatementsFolder, folder / "other" / "ZESTAW");
    EXPECT_EQ(other.TemplateFolder, folder / "other" / "FORMAT");
  }
  EXPECT_EQ(&data::App(), program.get());

  const fs::path work = P().WorkFolder;
  SelectMain(1, 1, 0, 0);
  P().DM->Projekty.Edit();
  P().DM->Projekty.FieldByName("Opis1").SetString("Zmieniony");  // a field no change event posts
  program.reset();
  EXPECT_FALSE(data::HasApp());
  EXPECT_THROW(data::App(), std::logic_error);

  // Closed cleanly: the tables hold everything and no journal waits to be replayed.
  std::error_code ec;
  EXPECT_EQ(fs::exists(work / "tables.journal", ec) ? fs::file_size(work / "tables.journal") : 0u, 0u);
  tables::Session s;
  Cursor c("check");
  c.SetTable(s.Open(work), "Baza1.db");
  c.Open();
  EXPECT_EQ(c.RecordCount(), 2);
  EXPECT_EQ(c.FieldByName("N39").AsString(), "prj1");  // a pending edit is not stored by closing
  c.Close();
}

TEST_F(DataModulesTest, RenumberedProfileCarriesItsRowsAfterRepeatedResets) {
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    if (round > 0) {
      P().DM->ResetWorkDatabase();
      AddFixtureProjects();
    }
    data::TDM& dm = *P().DM;
    SelectMain(1, 2, 0, 0);
    dm.Profile.Edit();
    dm.Profile.FieldByName("Kolektor").SetInteger(7);
    dm.Profile.Post();
    SelectMain(1, 7, 0, 0);
    EXPECT_EQ(Tags(dm.Trasa), (V{"C1", "C2"}));
    // The program's own deletion (a user's asks first).
    datatest::Busy busy(P());
    dm.Profile.Delete();
    EXPECT_EQ(RowsOnDisk("Baza3.db"), 19 - 3);
  }
}

TEST_F(DataModulesTest, CreationTakesTheDecimalMarkFromTheLocale) {
  const char saved = text::DecimalSeparator;
  text::DecimalSeparator = '#';
  data::Program other(folder / "other");
  EXPECT_EQ(text::DecimalSeparator, text::LocaleDecimalSeparator());
  text::DecimalSeparator = saved;
}

}  // namespace
