// Restore points: the history's rules, and undo and redo over the real work tables checked against
// a model of the points; a crash in the middle of a restore; a disk that fails at any step of an
// undo; a point on another disk; other programs writing into a point's or a work table's file;
// the command's failures and guards; the files of the points the history drops; points on a small
// disk.
#include "shell/RestorePointCommands.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <functional>
#include <map>
#include <optional>
#include <random>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "../data/DataModulesFixture.h"
#include "../support/OutsideWriters.h"
#include "data/ControlNames.h"
#include "data/RestorePoints.h"
#include "data/RowFields.h"
#include "platform/files/FileServices.h"
#include "platform/files/StepProbe.h"
#include "platform/tables/Cursor.h"
#include "platform/tables/Database.h"
#include "platform/tables/Table.h"
#include "platform/text/CodePage.h"

namespace {

namespace fs = std::filesystem;
using data::TRestoreHistory;
using tables::Cursor;

// ---- the history's rules ---------------------------------------------------------------------

struct HistoryState {
  int n, t;
  bool undo, redo, save;
  const char* historyText;
  const char* depthText;
};

// Runs a script of S (save point), C (change), U (undo), R (redo) on the rules alone.
TRestoreHistory RunScript(const std::string& script, std::vector<data::TRestoreStep>* steps = nullptr) {
  TRestoreHistory h;
  data::ResetHistory(h);
  for (char op : script) {
    data::TRestoreStep step;
    switch (op) {
      case 'S':
        if (h.SaveEnabled) data::NoteSavePoint(h);
        break;
      case 'C': data::NoteDataChange(h); break;
      case 'U':
        if (h.UndoEnabled) step = data::PlanUndo(h);
        break;
      case 'R':
        if (h.RedoEnabled) step = data::PlanRedo(h);
        break;
    }
    if (steps) steps->push_back(step);
  }
  return h;
}

TEST(RestoreHistoryRules, ScriptsEndInTheirStates) {
  struct Case {
    const char* script;
    HistoryState want;
  } cases[] = {
      {"", {0, 0, false, false, true, "0/0", "0/0"}},
      // A change before the first point arms nothing.
      {"C", {0, 0, false, false, true, "0/0", "0/0"}},
      {"S", {1, 1, false, false, false, "1/1", "1/1"}},
      // Save point, change, undo: the change became point 2, the tables hold point 1.
      {"SCU", {1, 2, false, true, false, "1/2", "1/2"}},
      {"SCUR", {2, 2, true, false, false, "2/2", "2/2"}},
      {"SCURU", {1, 2, false, true, false, "1/2", "1/2"}},
      // Ctrl+Tab without a change saves nothing.
      {"SS", {1, 1, false, false, false, "1/1", "1/1"}},
      // Ten points: eight undo steps reach point 2, the ninth is refused.
      {"SCSCSCSCSCSCSCSCSCS", {10, 10, true, false, false, "10/10", "8/8"}},
      {"SCSCSCSCSCSCSCSCSCSU", {9, 10, true, true, false, "9/10", "7/8"}},
      {"SCSCSCSCSCSCSCSCSCSUUUUUUUU", {2, 10, false, true, false, "2/10", "0/8"}},
      {"SCSCSCSCSCSCSCSCSCSUUUUUUUUU", {2, 10, false, true, false, "2/10", "0/8"}},
      // A change after two undo steps drops the points ahead; the next point is n + 1.
      {"SCSCSCSUU", {2, 4, true, true, false, "2/4", "2/4"}},
      {"SCSCSCSUUC", {2, 2, true, false, true, "2/2", "2/2"}},
      {"SCSCSCSUUCS", {3, 3, true, false, false, "3/3", "3/3"}},
      // Undo with unsaved changes at the newest point keeps them as the next point.
      {"SCSCU", {2, 3, true, true, false, "2/3", "2/3"}},
      {"SCSCUR", {3, 3, true, false, false, "3/3", "3/3"}},
      // At the first point, after going back to it, there is nothing older.
      {"SCUU", {1, 2, false, true, false, "1/2", "1/2"}},
      {"SCURR", {2, 2, true, false, false, "2/2", "2/2"}},
  };
  for (const Case& c : cases) {
    const TRestoreHistory h = RunScript(c.script);
    const HistoryState got{h.Position, h.Top, h.UndoEnabled, h.RedoEnabled, h.SaveEnabled, "", ""};
    EXPECT_EQ(got.n, c.want.n) << c.script;
    EXPECT_EQ(got.t, c.want.t) << c.script;
    EXPECT_EQ(got.undo, c.want.undo) << c.script;
    EXPECT_EQ(got.redo, c.want.redo) << c.script;
    EXPECT_EQ(got.save, c.want.save) << c.script;
    EXPECT_EQ(data::HistoryText(h), c.want.historyText) << c.script;
    EXPECT_EQ(data::UndoDepthText(h), c.want.depthText) << c.script;
  }
}

TEST(RestoreHistoryRules, StepsNameThePointsRestoredAndSaved) {
  std::vector<data::TRestoreStep> steps;
  RunScript("SCSCUUR", &steps);
  // The unsaved change becomes point 3 while point 2 is restored; then point 1; redo brings 2.
  EXPECT_EQ(steps[4].restore, 2);
  EXPECT_EQ(steps[4].saveAs, 3);
  EXPECT_EQ(steps[5].restore, 1);
  EXPECT_EQ(steps[5].saveAs, 0);
  EXPECT_EQ(steps[6].restore, 2);
  EXPECT_EQ(steps[6].saveAs, 0);
}

TEST(RestoreHistoryRules, PointsUseNineSlotsAsARing) {
  const std::pair<int, int> cases[] = {{-3, 0}, {0, 0}, {1, 1}, {9, 9}, {10, 1}, {18, 9}, {19, 1}, {100, 1}};
  for (const auto& [n, slot] : cases) EXPECT_EQ(data::RestorePointSlot(n), slot) << n;
}

// ---- the work tables -------------------------------------------------------------------------

// Every table of a point: its rows' bytes and its counter.
using Snapshot = std::map<std::string, std::string>;

Snapshot Capture(tables::Database& db) {
  Snapshot s;
  for (const std::string& name : data::RestorePointTables()) {
    if (!db.Exists(name)) continue;
    tables::Table& t = db.OpenTable(name);
    std::string bytes = "autoinc " + std::to_string(t.AutoIncValue()) + "\n";
    for (size_t i = 0; i < t.RowCount(); ++i) bytes.append(reinterpret_cast<const char*>(t.Row(i)), t.RecordSize());
    s[name] = std::move(bytes);
  }
  return s;
}

// "" when the two hold the same tables, else the first table that differs.
std::string Difference(const Snapshot& got, const Snapshot& want) {
  for (const auto& [name, bytes] : want) {
    auto it = got.find(name);
    if (it == got.end() || it->second != bytes) return name;
  }
  return got.size() == want.size() ? "" : "other tables";
}

class RestorePointsTest : public datatest::DataModulesFixture {
 protected:
  void SetUp() override {
    DataModulesFixture::SetUp();
    AddFixtureProjects();
    shell::ResetRestorePoints(P());
  }

  tables::Database& Work() { return P().WorkDb(); }

  std::vector<std::string> Boxes() const {
    std::vector<std::string> out;
    for (const auto& c : shell.Calls())
      if (c.kind == ui::ShellCall::Kind::MessageBox) out.push_back(c.caption + "|" + c.line1 + "|" + c.line2);
    return out;
  }
  static bool RowNamed(Cursor& c, std::string_view name) {
    for (c.First(); !c.Eof(); c.Next())
      if (c.Fields(data::field::Pkt).AsString() == name) return true;
    return false;
  }

  // The work folder as the next process would find it: its files copied and opened afresh.
  Snapshot OnDisk() {
    const fs::path copy = folder / "on-disk";
    fs::remove_all(copy);
    fs::create_directories(copy);
    for (const auto& e : fs::directory_iterator(P().WorkFolder))
      if (e.is_regular_file()) fs::copy_file(e.path(), copy / e.path().filename());
    tables::Session fresh;
    return Capture(fresh.Open(copy));
  }

  // Where every open cursor of both data modules stands: its row and whether it is at an end.
  std::vector<std::string> CursorPlaces() {
    data::Program& p = P();
    std::vector<Cursor*> cursors;
    for (const char* name : {"Projekty", "Profile", "Trasa", "Wykopy", "Obiekty", "Warstwy", "Odwierty", "Opisy",
                             "CfgTxt", "CfgDwg1", "CfgDwg2", "CfgDwgAll", "TableDest", "Table32", "TableVer"})
      cursors.push_back(p.DM->CursorNamed(name));
    for (const char* name : {"ProjektyPom", "ProfilePom", "ProfileSpr", "TrasaPom", "TrasaSpr", "TrasaAll",
                             "TrasaPlan2", "TerenSpr", "TerenOdl", "TerenPom", "WykopyPom", "WykopyAll", "ObiektyPom",
                             "ObiektyOdl", "WarstwyPom", "OdwiertyPom", "OpisyPom", "CfgDwgPom", "CfgTxtPom"})
      cursors.push_back(p.DP->CursorNamed(name));
    std::vector<std::string> out;
    for (Cursor* c : cursors) {
      if (!c || !c->Active()) continue;
      const size_t row = c->RowIndex();
      out.push_back(c->Name() + " " + (row == tables::Table::npos ? "-" : std::to_string(row)) +
                    (c->Bof() ? " bof" : "") + (c->Eof() ? " eof" : ""));
    }
    return out;
  }

  // The user's place: a route node of the main set, the last node of a branch in the auxiliary
  // set, the objects run past their end.
  void PlaceCursors() {
    data::Program& p = P();
    datatest::Busy busy(p);
    SelectMain(1, 1, 0, 0);
    ASSERT_TRUE(MoveToTag(p.DM->Trasa, "W3"));
    LocateAux(1, 1, 1, 0);
    ASSERT_TRUE(MoveToTag(p.DP->TrasaPom, "A2"));
    p.DM->Obiekty.Last();
    p.DM->Obiekty.Next();
    ASSERT_TRUE(p.DM->Obiekty.Eof());
  }

  // Unsaved changes in two tables, as one action: a node moved and an object added.
  void ChangeData(int i) {
    data::Program& p = P();
    {
      tables::Session::ActionScope action(p.Session);
      datatest::Busy busy(p);
      Cursor route("changeRoute"), objects("changeObjects");
      route.SetTable(Work(), "Baza3.db");
      objects.SetTable(Work(), "Baza4.db");
      route.Open();
      objects.Open();
      ASSERT_TRUE(MoveToTag(route, "t2"));
      route.Edit();
      route.Fields(data::field::Mb).SetFloat(30 + i / 1000.0);
      route.Post();
      Put(objects, {{"N0", int64_t(1)}, {"N1", int64_t(1)}, {"N2", int64_t(0)}, {"N3", int64_t(0)}, {"N4", int64_t(0)},
                    {"N5", int64_t(1)}, {"N6", int64_t(5000 + i)}, {"N8", 1.0 + i}, {"N9", std::string("uzbr")},
                    {"N39", "o-new" + std::to_string(i)}});
    }
    p.SetDataModified(true);
  }

  // Terrain points appended to the first profile's collector as one action, until the route table's
  // rows take `bytes` more; their keys.
  std::vector<int64_t> AddTerrainRows(uint64_t bytes) {
    data::Program& p = P();
    std::vector<int64_t> keys;
    {
      tables::Session::ActionScope action(p.Session);
      datatest::Busy busy(p);
      Cursor c("terrain");
      c.SetTable(Work(), "Baza3.db");
      c.Open();
      const uint64_t row = Work().OpenTable("Baza3.db").RecordSize();
      for (int64_t key = 200000; keys.size() * row < bytes; ++key) {
        Put(c, {{"N0", int64_t(1)}, {"N1", int64_t(1)}, {"N2", int64_t(0)}, {"N3", int64_t(0)}, {"N4", int64_t(0)},
                {"N5", int64_t(1)}, {"N6", key}, {"N8", key / 100.0}, {"N9", std::string("punkt")},
                {"N39", std::string("teren")}});
        keys.push_back(key);
      }
    }
    p.SetDataModified(true);
    return keys;
  }
  void DeleteTerrainRows(const std::vector<int64_t>& keys) {
    data::Program& p = P();
    {
      tables::Session::ActionScope action(p.Session);
      datatest::Busy busy(p);
      Cursor c("terrain");
      c.SetTable(Work(), "Baza3.db");
      c.Open();
      for (const int64_t key : keys)
        if (c.FindKey({int64_t(1), int64_t(1), int64_t(0), int64_t(0), int64_t(0), int64_t(1), key})) c.Delete();
    }
    p.SetDataModified(true);
  }
  // The bytes of the point tables' files in the work folder.
  uint64_t WorkTableFileBytes() {
    uint64_t bytes = 0;
    for (const std::string& name : data::RestorePointTables())
      if (const auto file = files::FindCaseInsensitive(P().WorkFolder, name)) bytes += fs::file_size(*file);
    return bytes;
  }

  // One user edit of a random kind, as one action, marking the data modified.
  void RandomEdit(std::mt19937& rng) {
    data::Program& p = P();
    tables::Session::ActionScope action(p.Session);
    datatest::Busy busy(p);
    auto pick = [&](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
    Cursor c("edit");
    switch (pick(7)) {
      case 0: {  // a route row's chainage and name
        c.SetTable(Work(), "Baza3.db");
        c.Open();
        if (c.RecordCount() == 0) break;
        c.SetRecNo(1 + pick(c.RecordCount()));
        c.Edit();
        c.Fields(data::field::Mb).SetFloat(pick(10000) / 10.0);
        c.FieldByName("N39").SetString("r" + std::to_string(pick(1000)));
        c.Post();
        break;
      }
      case 1: {  // a terrain point added to the first project's collector
        c.SetTable(Work(), "Baza3.db");
        c.Open();
        const int key = 100000 + pick(900000);
        if (c.FindKey({int64_t(1), int64_t(1), int64_t(0), int64_t(0), int64_t(0), int64_t(1), int64_t(key)})) break;
        Put(c, {{"N0", int64_t(1)}, {"N1", int64_t(1)}, {"N2", int64_t(0)}, {"N3", int64_t(0)}, {"N4", int64_t(0)},
                {"N5", int64_t(1)}, {"N6", int64_t(key)}, {"N8", key / 100.0}, {"N9", std::string("punkt")},
                {"N39", std::string("new")}});
        break;
      }
      case 2: {  // a route row deleted
        c.SetTable(Work(), "Baza3.db");
        c.Open();
        if (c.RecordCount() < 3) break;
        c.SetRecNo(1 + pick(c.RecordCount()));
        c.Delete();
        break;
      }
      case 3: {  // an object added
        c.SetTable(Work(), "Baza4.db");
        c.Open();
        const int key = 100000 + pick(900000);
        Put(c, {{"N0", int64_t(1)}, {"N1", int64_t(1)}, {"N2", int64_t(0)}, {"N3", int64_t(0)}, {"N4", int64_t(0)},
                {"N5", int64_t(1)}, {"N6", int64_t(key)}, {"N8", key / 100.0}, {"N9", std::string("uzbr")},
                {"N39", std::string("obj")}});
        break;
      }
      case 4: {  // a drawing-configuration row
        c.SetTable(Work(), "Baza11.db");
        c.Open();
        if (c.RecordCount() == 0) break;
        c.SetRecNo(1 + pick(c.RecordCount()));
        c.Edit();
        c.FieldByName("N39").SetString("cfg" + std::to_string(pick(1000)));
        c.Post();
        break;
      }
      case 5: {  // a project added with a profile, a route point and a text row
        c.SetTable(Work(), "Baza1.db");
        c.Open();
        c.Last();
        const int64_t next = c.IsEmpty() ? 1 : c.Fields(0).AsInteger() + 1;
        Put(c, {{"N0", next}, {"N9", "P" + std::to_string(next)}});
        Cursor profiles("profiles"), route("route"), texts("texts");
        profiles.SetTable(Work(), "Baza2.db");
        route.SetTable(Work(), "Baza3.db");
        texts.SetTable(Work(), "Baza12.db");
        for (Cursor* t : {&profiles, &route, &texts}) t->Open();
        Put(profiles, {{"N0", next}, {"N1", int64_t(1)}, {"N2", int64_t(0)}, {"N3", int64_t(0)}});
        PutRoute(route, static_cast<int>(next), 1, 0, 0, {{"N1", 0, true}});
        Put(texts, {{"N0", next}, {"N1", int64_t(0)}, {"N9", std::string("ID")}});
        break;
      }
      case 6: {  // the last project deleted, when more than one is left
        c.SetTable(Work(), "Baza1.db");
        c.Open();
        if (c.RecordCount() < 2) break;
        c.Last();
        const int64_t last = c.Fields(0).AsInteger();
        for (const char* table : {"Baza12.db", "Baza11.db", "Baza2.db"}) {
          Cursor rows("rows");
          rows.SetTable(Work(), table);
          rows.Open();
          for (;;) {
            rows.FindNearest({last});
            if (rows.Eof() || rows.IsEmpty() || rows.Fields(0).AsInteger() != last) break;
            rows.Delete();
          }
        }
        c.Delete();
        break;
      }
    }
    p.SetDataModified(true);
  }
};

// The model: the points saved so far by number, n and t, and what the tables hold now.
struct PointModel {
  int n = 0, t = 0;
  bool changed = false;
  bool undo = false, redo = false, save = true;
  std::map<int, Snapshot> points;
};

TEST_F(RestorePointsTest, UndoAndRedoBringBackExactlyTheSavedPoints) {
  data::Program& p = P();
  std::mt19937 rng(20261214);
  PointModel m;
  int undos = 0, redos = 0, saves = 0;
  for (int step = 0; step < 260; ++step) {
    const unsigned roll = rng() % 100;
    const std::string where = "step " + std::to_string(step);
    if (roll < 40) {
      RandomEdit(rng);
      if (m.n > 0) {
        m.changed = true;
        m.t = m.n;
        m.undo = true;
        m.redo = false;
        m.save = true;
      }
    } else if (roll < 62) {
      const bool saved = shell::SaveRestorePoint(p);
      ASSERT_EQ(saved, m.save) << where;
      if (saved) {
        ++saves;
        m.points[++m.n] = Capture(Work());
        m.t = m.n;
        m.changed = false;
        m.save = false;
      }
    } else if (roll < 85) {
      const Snapshot now = Capture(Work());
      const bool restored = shell::UndoRestorePoint(p);
      bool want = false;
      if (m.undo) {
        if (m.changed && m.n == m.t) {
          m.points[++m.t] = now;
          want = true;
        } else if (m.n > 1 && m.n > m.t - 8) {
          --m.n;
          want = true;
        }
        if (want) {
          m.changed = false;
          m.redo = true;
          m.save = false;
        }
        if (m.n < 2 || m.t - 8 >= m.n) m.undo = false;
      }
      ASSERT_EQ(restored, want) << where;
      if (restored) ++undos;
      ASSERT_TRUE(restored ? Capture(Work()) == m.points[m.n] : Capture(Work()) == now) << where;
    } else {
      const Snapshot now = Capture(Work());
      const bool restored = shell::RedoRestorePoint(p);
      bool want = false;
      if (m.redo) {
        if (m.n < m.t) {
          ++m.n;
          want = true;
          m.undo = true;
        }
        if (m.n == m.t) m.redo = false;
        m.changed = false;
      }
      ASSERT_EQ(restored, want) << where;
      if (restored) ++redos;
      ASSERT_TRUE(restored ? Capture(Work()) == m.points[m.n] : Capture(Work()) == now) << where;
    }
    ASSERT_EQ(p.Restore.Position, m.n) << where;
    ASSERT_EQ(p.Restore.Top, m.t) << where;
    ASSERT_EQ(p.Restore.UndoEnabled, m.undo) << where;
    ASSERT_EQ(p.Restore.RedoEnabled, m.redo) << where;
  }
  // The walk went round the ring of nine slots and used every command.
  EXPECT_GT(m.t, 9);
  EXPECT_GT(saves, 9);
  EXPECT_GT(undos, 5);
  EXPECT_GT(redos, 3);
  p.SetDataModified(false);
}

TEST_F(RestorePointsTest, TheCommandsStateReachesTheMenuAndBothViews) {
  data::Program& p = P();
  ui::Controls& ui = p.Controls;
  ASSERT_TRUE(shell::SaveRestorePoint(p));
  EXPECT_FALSE(ui.Enabled(ctl::FormMenu.Zapiszpunktprzywracania1));
  p.SetDataModified(true);
  for (const ctl::SheetViewControls* v : {&ctl::PlanView, &ctl::ProfileView}) {
    EXPECT_TRUE(ui.Enabled(v->SBCofnij));
    EXPECT_FALSE(ui.Enabled(v->SBDalej));
    EXPECT_TRUE(ui.Enabled(v->SBPunktPrzywr));
    EXPECT_EQ(ui.Text(v->LabelHistoria), "1/1");
  }
  ASSERT_TRUE(shell::UndoRestorePoint(p));
  EXPECT_TRUE(ui.Enabled(ctl::FormMenu.Dalej1));
  EXPECT_FALSE(ui.Enabled(ctl::FormMenu.Cofnij1));
  EXPECT_EQ(ui.Text(ctl::ProfileView.LabelHistoria), "1/2");
  shell::ResetRestorePoints(p);
  EXPECT_EQ(ui.Text(ctl::PlanView.LabelCofnij), "0/0");
  EXPECT_TRUE(ui.Enabled(ctl::FormMenu.Zapiszpunktprzywracania1));
  EXPECT_FALSE(ui.Enabled(ctl::FormMenu.Cofnij1));
  p.SetDataModified(false);
}

TEST_F(RestorePointsTest, AnUndoMarksTheDataModifiedAndKeepsTheOpenFile) {
  data::Program& p = P();
  p.File.FilePath = "/projekty/nowa-nazwa.db";
  p.File.FileTitle = "nowa-nazwa";
  ASSERT_TRUE(shell::SaveRestorePoint(p));
  std::mt19937 rng(7);
  RandomEdit(rng);
  // A save of the file in between: nothing unsaved remains.
  p.SetDataModified(false);
  ASSERT_TRUE(shell::UndoRestorePoint(p));
  EXPECT_TRUE(p.File.DataModified);
  EXPECT_EQ(p.File.FilePath, "/projekty/nowa-nazwa.db");
  EXPECT_EQ(p.File.FileTitle, "nowa-nazwa");
  // The restore changed no point: redo is still there.
  EXPECT_TRUE(p.Restore.RedoEnabled);
  p.SetDataModified(false);
}

TEST_F(RestorePointsTest, UndoingAnAddedProjectFallsBackToTheFirstProject) {
  data::Program& p = P();
  ASSERT_TRUE(shell::SaveRestorePoint(p));
  {
    tables::Session::ActionScope action(p.Session);
    datatest::Busy busy(p);
    Cursor c("add");
    c.SetTable(Work(), "Baza1.db");
    c.Open();
    Put(c, {{"N0", int64_t(3)}, {"N9", std::string("P3")}});
  }
  p.SetDataModified(true);
  {
    datatest::Busy busy(p);
    p.DM->Projekty.Refresh();
    ASSERT_TRUE(p.DM->Projekty.FindKey({int64_t(3)}));
  }
  ASSERT_TRUE(shell::UndoRestorePoint(p));
  EXPECT_EQ(p.DM->Projekty.Fields(data::field::Projekt).AsInteger(), 1);
  EXPECT_EQ(p.CurrentProject, 1);
  for (const std::string& box : Boxes()) EXPECT_EQ(box.find("Błąd wewnętrzny"), std::string::npos) << box;
  p.SetDataModified(false);
}

TEST_F(RestorePointsTest, TheCurrentRowsAreTheSameRecordsAfterAnUndo) {
  data::Program& p = P();
  SelectMain(1, 1, 0, 0);
  Cursor& route = p.DM->Trasa;
  ASSERT_TRUE(RowNamed(route, "W3"));
  const int32_t nr = route.Fields(data::field::Nr).AsInteger();
  ASSERT_TRUE(shell::SaveRestorePoint(p));
  std::mt19937 rng(3);
  RandomEdit(rng);
  ASSERT_TRUE(shell::UndoRestorePoint(p));
  ASSERT_FALSE(route.Eof());
  EXPECT_EQ(route.Fields(data::field::Nr).AsInteger(), nr);
  p.SetDataModified(false);
}

TEST_F(RestorePointsTest, AFailedRestoreKeepsTheTablesAndTheHistory) {
  data::Program& p = P();
  ASSERT_TRUE(shell::SaveRestorePoint(p));
  std::mt19937 rng(11);
  RandomEdit(rng);
  ASSERT_TRUE(shell::SaveRestorePoint(p));
  RandomEdit(rng);
  ASSERT_TRUE(shell::SaveRestorePoint(p));
  const TRestoreHistory before = p.Restore;
  const Snapshot now = Capture(Work());
  // Point 2 lost a table (a cleaner, a full disk in the middle of a copy).
  fs::remove(data::RestoreSlotFolder(p, 2) / "Baza3.db");
  shell.ClearCalls();
  EXPECT_FALSE(shell::UndoRestorePoint(p));
  EXPECT_EQ(p.Restore.Position, before.Position);
  EXPECT_EQ(p.Restore.Top, before.Top);
  EXPECT_EQ(p.Restore.UndoEnabled, before.UndoEnabled);
  EXPECT_TRUE(Capture(Work()) == now);
  ASSERT_EQ(Boxes().size(), 1u);
  EXPECT_NE(Boxes()[0].find("Nie można odtworzyć punktu przywracania nr 2"), std::string::npos);
  EXPECT_FALSE(p.BusyFlag);
  p.SetDataModified(false);
}

// A disk that fails at any one step of an undo with unsaved changes (keeping them as the newest
// point, restoring the point, writing the tables): the undo is refused and changes nothing, in
// memory, in the cursors, in the history or on disk; the retry goes back to the point and redo
// brings the user's changes back.
TEST_F(RestorePointsTest, AnUndoFailingAtAnyStepChangesNothingAndTheRetryKeepsTheChanges) {
  data::Program& p = P();
  ASSERT_TRUE(shell::SaveRestorePoint(p));
  Snapshot point = Capture(Work());
  int edits = 0, failures = 0;
  for (int k = 0; k < files::kStepKinds; ++k) {
    const files::Step kind = static_cast<files::Step>(k);
    const int err = kind == files::Step::Write || kind == files::Step::Create ? ENOSPC : EIO;
    bool fired = true;
    for (uint64_t n = 1; fired; ++n) {
      ASSERT_LT(n, 1000u);
      SCOPED_TRACE(std::string(files::StepName(kind)) + " " + std::to_string(n));
      ChangeData(++edits);
      PlaceCursors();
      const Snapshot now = Capture(Work());
      ASSERT_NE(Difference(now, point), "");
      const TRestoreHistory before = p.Restore;
      const std::vector<std::string> places = CursorPlaces();
      const std::string counter = p.Controls.Text(ctl::PlanView.LabelHistoria);
      shell.ClearCalls();
      bool undone = false;
      std::string failedStep;
      {
        files::StepProbe probe;
        probe.FailAt(kind, n, err);
        undone = shell::UndoRestorePoint(p);
        fired = probe.Fired();
        failedStep = probe.FiredStep();
      }
      SCOPED_TRACE(failedStep);
      if (!undone) {
        ASSERT_TRUE(fired);
        ++failures;
        EXPECT_EQ(Difference(Capture(Work()), now), "");
        EXPECT_EQ(CursorPlaces(), places);
        EXPECT_EQ(p.Restore.Position, before.Position);
        EXPECT_EQ(p.Restore.Top, before.Top);
        EXPECT_TRUE(p.Restore.ChangedSincePoint);
        EXPECT_TRUE(p.Restore.UndoEnabled);
        EXPECT_FALSE(p.Restore.RedoEnabled);
        EXPECT_TRUE(p.Restore.SaveEnabled);
        EXPECT_EQ(p.Controls.Text(ctl::PlanView.LabelHistoria), counter);
        EXPECT_EQ(Difference(OnDisk(), now), "");
        const std::vector<std::string> boxes = Boxes();
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_NE(boxes[0].find("|Nie można odtworzyć punktu przywracania nr " + std::to_string(before.Position) + "|"),
                  std::string::npos)
            << boxes[0];
        EXPECT_NE(boxes[0].find("pozostały bez zmian"), std::string::npos) << boxes[0];
        EXPECT_FALSE(p.BusyFlag);
        // The user tries again.
        ASSERT_TRUE(shell::UndoRestorePoint(p));
      }
      EXPECT_EQ(Difference(Capture(Work()), point), "");
      ASSERT_TRUE(shell::RedoRestorePoint(p));
      EXPECT_EQ(Difference(Capture(Work()), now), "");
      EXPECT_EQ(Difference(OnDisk(), now), "");
      point = now;
    }
  }
  // Every kind of step failed somewhere, and most failures refused the undo.
  EXPECT_GT(failures, 20);
  p.SetDataModified(false);
}

// A point folder on another disk: a point is written there after a check that it fits, so that a
// full disk refuses the point before anything is written rather than halfway.
TEST_F(RestorePointsTest, APointOnAnotherDiskIsWrittenWhenItFitsAndRefusedBeforeWritingWhenNot) {
  data::Program& p = P();
  const fs::path other = fs::path("/dev/shm") / ("restore-point-test-" + std::to_string(::getpid()));
  struct stat work {}, shm {};
  if (::stat(p.WorkFolder.c_str(), &work) != 0 || ::stat("/dev/shm", &shm) != 0 || work.st_dev == shm.st_dev)
    GTEST_SKIP() << "no second file system at /dev/shm";
  const fs::path slot = data::RestoreSlotFolder(p, 1);
  // A map table larger than the other disk's free room by half: sparse, so it takes no room here.
  const fs::path map = p.WorkFolder / "Baza42.db";
  struct Cleanup {
    std::vector<fs::path> paths;
    ~Cleanup() {
      std::error_code ec;
      for (const fs::path& path : paths) fs::remove_all(path, ec);
    }
  } cleanup{{slot, other, map}};
  fs::remove_all(other);
  fs::create_directories(other);
  fs::remove_all(slot);
  fs::create_directory_symlink(other, slot);
  Work().Checkpoint();

  const uintmax_t room = fs::space(other).available;
  { std::ofstream(map, std::ios::binary).put('\0'); }
  fs::resize_file(map, room + room / 2);
  shell.ClearCalls();
  {
    // Were anything written, the point's first file would be refused at once.
    files::StepProbe probe;
    probe.FailAt(files::Step::Create, 1, ENOSPC);
    EXPECT_FALSE(shell::SaveRestorePoint(p));
    for (const std::string& step : probe.Trace()) EXPECT_EQ(step.find(slot.string()), std::string::npos) << step;
  }
  ASSERT_EQ(Boxes().size(), 1u);
  EXPECT_NE(Boxes()[0].find("|Brak miejsca na dysku na punkt przywracania w folderze "), std::string::npos)
      << Boxes()[0];
  EXPECT_TRUE(fs::is_empty(other));
  EXPECT_EQ(p.Restore.Position, 0);

  // With room the point is written, and an undo brings it back.
  fs::remove(map);
  ASSERT_TRUE(shell::SaveRestorePoint(p));
  EXPECT_EQ(fs::hard_link_count(other / "Baza3.db"), 1u);
  const Snapshot saved = Capture(Work());
  ChangeData(1);
  ASSERT_TRUE(shell::UndoRestorePoint(p));
  EXPECT_EQ(Difference(Capture(Work()), saved), "");
  p.SetDataModified(false);
}

TEST_F(RestorePointsTest, CommandsAreRefusedWhileTheProgramIsBusy) {
  data::Program& p = P();
  ASSERT_TRUE(shell::SaveRestorePoint(p));
  p.SetDataModified(true);
  const TRestoreHistory before = p.Restore;
  {
    datatest::Busy busy(p);
    EXPECT_FALSE(shell::UndoRestorePoint(p));
    EXPECT_FALSE(shell::SaveRestorePoint(p));
  }
  EXPECT_EQ(p.Restore.Position, before.Position);
  EXPECT_EQ(p.Restore.Top, before.Top);
  EXPECT_TRUE(p.Restore.UndoEnabled);
  p.SetDataModified(false);
}

std::string FileBytes(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// A point's files are its own copies: another program writing into a work table's file after a
// point was taken reaches neither the point nor the rows, and
// one writing into a point's file (in place, as through a link to it; an older copy put over it
// with cp) reaches neither the work tables nor, unseen, an undo: the point is refused with a
// message and nothing changes.
TEST_F(RestorePointsTest, WritesIntoAPointOrAWorkTableReachNeitherTheOtherNorTheRows) {
  data::Program& p = P();
  const fs::path work = *files::FindCaseInsensitive(p.WorkFolder, "Baza3.db");
  const auto pointFile = [&](int slot) { return data::RestoreSlotFolder(p, slot) / work.filename(); };
  int edits = 0;
  const struct {
    const char* what;
    bool intoPoint;
    std::function<bool(const fs::path& file, const std::string& older)> change;
  } cases[] = {
      {"junk written into the point's file", true,
       [](const fs::path& f, const std::string&) { return outside::WriteJunk(f, fs::file_size(f) / 2); }},
      {"an older point's file put over the point's with cp", true,
       [](const fs::path& f, const std::string& older) { return outside::CopyOver(f, older); }},
      {"junk written into the work table's file", false,
       [](const fs::path& f, const std::string&) { return outside::WriteJunk(f, fs::file_size(f) / 2); }},
      {"an older point's file put over the work table's with cp", false,
       [](const fs::path& f, const std::string& older) { return outside::CopyOver(f, older); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    shell::ResetRestorePoints(p);
    ASSERT_TRUE(shell::SaveRestorePoint(p));
    const std::string older = FileBytes(pointFile(1));
    ChangeData(++edits);
    ASSERT_TRUE(shell::SaveRestorePoint(p));
    const Snapshot atPoint = Capture(Work());
    struct stat a {}, b {};
    ASSERT_EQ(::stat(pointFile(2).c_str(), &a), 0);
    ASSERT_EQ(::stat(work.c_str(), &b), 0);
    EXPECT_EQ(a.st_nlink, 1u);
    EXPECT_NE(a.st_ino, b.st_ino);
    const std::string workBytes = FileBytes(work), pointBytes = FileBytes(pointFile(2));

    ASSERT_TRUE(c.change(c.intoPoint ? pointFile(2) : work, older));
    EXPECT_EQ(Difference(Capture(Work()), atPoint), "");
    if (c.intoPoint)
      EXPECT_TRUE(FileBytes(work) == workBytes);
    else
      EXPECT_TRUE(FileBytes(pointFile(2)) == pointBytes);

    // Unsaved changes, then an undo: they become point 3 and point 2 is read back.
    ChangeData(++edits);
    const Snapshot now = Capture(Work());
    const TRestoreHistory before = p.Restore;
    shell.ClearCalls();
    if (c.intoPoint) {
      EXPECT_FALSE(shell::UndoRestorePoint(p));
      EXPECT_EQ(Difference(Capture(Work()), now), "");
      EXPECT_EQ(p.Restore.Position, before.Position);
      EXPECT_EQ(p.Restore.Top, before.Top);
      const std::vector<std::string> boxes = Boxes();
      ASSERT_EQ(boxes.size(), 1u);
      EXPECT_NE(boxes[0].find("|Nie można odtworzyć punktu przywracania nr 2|"), std::string::npos) << boxes[0];
      EXPECT_NE(boxes[0].find(pointFile(2).string() + " został zmieniony po zapisaniu punktu przywracania"),
                std::string::npos)
          << boxes[0];
    } else {
      EXPECT_TRUE(shell::UndoRestorePoint(p));
      EXPECT_EQ(Difference(Capture(Work()), atPoint), "");
      EXPECT_EQ(Difference(OnDisk(), atPoint), "");
      EXPECT_TRUE(Boxes().empty());
    }
  }
  p.SetDataModified(false);
}

// A restore leaves a table that still holds a point's rows as it is: each way a table can stop
// holding them without the history hearing of it (a write by code with no action, a restore of the
// table in between, another program writing into the work table's file) has it read back, so that
// undo and redo still bring back exactly the points, in memory and on disk.
TEST_F(RestorePointsTest, ATableChangedUnseenSinceAPointIsReadBack) {
  data::Program& p = P();
  const auto config = [&] { return *files::FindCaseInsensitive(p.WorkFolder, "Baza11.db"); };
  // A drawing-configuration row written straight through a cursor: no action, no data change told.
  const auto writeConfig = [&](const std::string& text) {
    Cursor c("unseen");
    c.SetTable(Work(), "Baza11.db");
    c.Open();
    ASSERT_GT(c.RecordCount(), 0);
    c.Edit();
    c.FieldByName("N39").SetString(text);
    c.Post();
  };
  const struct {
    const char* what;
    std::function<void()> unseen;
  } cases[] = {
      {"a row written by code", [&] { writeConfig("poza-historia"); }},
      {"a row written by code, the points restored both ways, a row written again",
       [&] {
         writeConfig("poza-historia-2");
         ASSERT_TRUE(shell::RedoRestorePoint(p));
         ASSERT_TRUE(shell::UndoRestorePoint(p));
         writeConfig("poza-historia-3");
       }},
      {"junk written into the work table's file",
       [&] { ASSERT_TRUE(outside::WriteJunk(config(), fs::file_size(config()) / 2)); }},
      {"another table's file put over the work table's with cp",
       [&] { ASSERT_TRUE(outside::CopyOver(config(), FileBytes(*files::FindCaseInsensitive(data::RestoreSlotFolder(p, 1), "Baza3.db")))); }},
  };
  int edits = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    shell::ResetRestorePoints(p);
    ASSERT_TRUE(shell::SaveRestorePoint(p));
    const Snapshot first = Capture(Work());
    // Only the route and the objects change between the points: the configuration is kept.
    ChangeData(++edits);
    ASSERT_TRUE(shell::SaveRestorePoint(p));
    const Snapshot second = Capture(Work());
    ASSERT_TRUE(shell::UndoRestorePoint(p));
    ASSERT_EQ(Difference(Capture(Work()), first), "");
    c.unseen();
    ASSERT_TRUE(shell::RedoRestorePoint(p));
    EXPECT_EQ(Difference(Capture(Work()), second), "");
    EXPECT_EQ(Difference(OnDisk(), second), "");
    ASSERT_TRUE(shell::UndoRestorePoint(p));
    EXPECT_EQ(Difference(Capture(Work()), first), "");
    EXPECT_EQ(Difference(OnDisk(), first), "");
  }
  p.SetDataModified(false);
}

// A crash at any stage of a restore leaves the work folder holding either the state before it or
// the whole point, never a mixture: the folder as a crash would leave it is copied at each stage
// and opened in a session of its own.
TEST_F(RestorePointsTest, ACrashDuringARestoreLeavesOneWholeState) {
  data::Program& p = P();
  ASSERT_TRUE(shell::SaveRestorePoint(p));
  const Snapshot point = Capture(Work());
  std::mt19937 rng(9);
  for (int i = 0; i < 6; ++i) RandomEdit(rng);
  // Project 3 exists only after the point: the route and project tables both differ from it.
  RandomEdit(rng);
  Work().Checkpoint();
  const Snapshot before = Capture(Work());
  ASSERT_FALSE(before == point);

  static std::vector<fs::path>* crashes = nullptr;
  static fs::path base;
  std::vector<fs::path> taken;
  crashes = &taken;
  base = folder / "crash";
  tables::Database::CheckpointStageHook = [](const fs::path& work, int stage) {
    const fs::path to = base / ("stage" + std::to_string(stage));
    fs::create_directories(to);
    for (const auto& e : fs::directory_iterator(work))
      if (e.is_regular_file()) fs::copy_file(e.path(), to / e.path().filename(), fs::copy_options::overwrite_existing);
    crashes->push_back(to);
  };
  const bool restored = shell::UndoRestorePoint(p);
  tables::Database::CheckpointStageHook = nullptr;
  ASSERT_TRUE(restored);
  ASSERT_TRUE(Capture(Work()) == point);
  ASSERT_EQ(taken.size(), 3u);
  for (const fs::path& crashed : taken) {
    tables::Session s;
    const Snapshot after = Capture(s.Open(crashed));
    EXPECT_TRUE(after == before || after == point) << crashed;
  }
  // Before the checkpoint is recorded a crash keeps the old state; after it, the point.
  {
    tables::Session s;
    EXPECT_TRUE(Capture(s.Open(taken[0])) == before);
  }
  {
    tables::Session s;
    EXPECT_TRUE(Capture(s.Open(taken[1])) == point);
  }
  p.SetDataModified(false);
}

// ---- the files of the points the history drops -----------------------------------------------

// The names of the point tables' files a folder holds.
std::set<std::string> PointFilesIn(const fs::path& folder) {
  std::set<std::string> out;
  std::error_code ec;
  for (const auto& e : fs::directory_iterator(folder, ec))
    for (const std::string& name : data::RestorePointTables())
      if (e.is_regular_file() && text::EqualsIgnoreCase(e.path().filename().string(), name))
        out.insert(e.path().filename().string());
  return out;
}

// A point keeps its files for as long as the history reaches it. A change after an undo drops the
// points ahead, a point taken into a slot replaces the one there, an emptied history (a file opened
// or made) drops every point, an undo refused after it kept the changes as a point drops that
// point: their files go, and their rows are let go; the points the history still reaches keep
// their files whole.
TEST_F(RestorePointsTest, OnlyThePointsTheHistoryReachesKeepFiles) {
  data::Program& p = P();
  size_t tables = 0;
  for (const std::string& name : data::RestorePointTables()) tables += Work().Exists(name);
  const struct {
    // S a point saved, C a change, U undo, R redo, O the history emptied as a file is opened, K a
    // cleaner removes the route table's file of the current point.
    const char* script;
    std::set<int> slots;  // the slots that hold a point's files at the end
  } cases[] = {
      {"SCSCSUUC", {1}},
      {"SCSCUC", {1, 2}},
      {"SCSCUR", {1, 2, 3}},
      {"SCSCSO", {}},
      {"SCSCSCSCSCSCSCSCSCS", {1, 2, 3, 4, 5, 6, 7, 8, 9}},
      {"SCSCSCSCSCSCSCSCSCSUUC", {2, 3, 4, 5, 6, 7, 8}},
      {"SCSCKU", {1, 2}},
  };
  int edits = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.script);
    shell::ResetRestorePoints(p);
    for (int slot = 1; slot <= data::kRestoreSlots; ++slot) fs::remove_all(data::RestoreSlotFolder(p, slot));
    int damaged = 0;
    for (const char* op = c.script; *op; ++op) {
      switch (*op) {
        case 'S': ASSERT_TRUE(shell::SaveRestorePoint(p)); break;
        case 'C': ChangeData(++edits); break;
        case 'U': shell::UndoRestorePoint(p); break;
        case 'R': ASSERT_TRUE(shell::RedoRestorePoint(p)); break;
        case 'O': shell::ResetRestorePoints(p); break;
        case 'K':
          damaged = data::RestorePointSlot(p.Restore.Position);
          ASSERT_TRUE(fs::remove(*files::FindCaseInsensitive(data::RestoreSlotFolder(p, damaged), "Baza3.db")));
          break;
      }
    }
    for (int slot = 1; slot <= data::kRestoreSlots; ++slot) {
      SCOPED_TRACE("slot " + std::to_string(slot));
      const std::set<std::string> held = PointFilesIn(data::RestoreSlotFolder(p, slot));
      if (!c.slots.count(slot)) {
        EXPECT_TRUE(held.empty()) << *held.begin();
        EXPECT_TRUE(p.Restore.Files[static_cast<size_t>(slot - 1)].empty()) << "the dropped point's rows are held";
      } else {
        EXPECT_EQ(held.size(), slot == damaged ? tables - 1 : tables);
      }
    }
  }
  p.SetDataModified(false);
}

// ---- points on a small disk ------------------------------------------------------------------

// Mounts a file system of `megabytes` at `at` that this process alone sees: a tmpfs in a mount
// namespace of its own (and a user namespace of its own where the user is not root). For a child
// process, which has one thread; false when the system allows neither.
bool MountSmallDisk(const fs::path& at, int megabytes) {
  const uid_t uid = ::getuid();
  const gid_t gid = ::getgid();
  if (uid != 0) {
    if (::unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0) return false;
    const auto put = [](const char* file, const std::string& text) {
      const int fd = ::open(file, O_WRONLY | O_CLOEXEC);
      if (fd < 0) return false;
      const bool ok = ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
      return ::close(fd) == 0 && ok;
    };
    if (!put("/proc/self/setgroups", "deny") || !put("/proc/self/uid_map", "0 " + std::to_string(uid) + " 1") ||
        !put("/proc/self/gid_map", "0 " + std::to_string(gid) + " 1"))
      return false;
  } else if (::unshare(CLONE_NEWNS) != 0) {
    return false;
  }
  if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) return false;
  const std::string size = "size=" + std::to_string(megabytes) + "m";
  return ::mount("tmpfs", at.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, size.c_str()) == 0;
}

// What a check run in a child process found: one line per check that failed.
struct ChildReport {
  std::string failed;
  void Check(bool ok, const std::string& what) {
    if (!ok) failed += what + "\n";
  }
};

// Runs `checks` in a child process that sees a disk of `megabytes` at `at`: what failed ("" when
// every check held), or nullopt when no such disk can be made here.
std::optional<std::string> OnASmallDisk(const fs::path& at, int megabytes, const std::function<void(ChildReport&)>& checks) {
  int fds[2];
  if (::pipe(fds) != 0) return "no pipe";
  const pid_t pid = ::fork();
  if (pid < 0) return "no child process";
  if (pid == 0) {
    ::close(fds[0]);
    std::string out;
    if (!MountSmallDisk(at, megabytes)) {
      out = "-";
    } else {
      ChildReport report;
      try {
        checks(report);
      } catch (const std::exception& e) {
        report.Check(false, std::string("raised: ") + e.what());
      }
      out = "+" + report.failed;
    }
    const char* at = out.data();
    for (size_t left = out.size(); left > 0;) {
      const ssize_t n = ::write(fds[1], at, left);
      if (n <= 0) break;
      at += n;
      left -= static_cast<size_t>(n);
    }
    ::_exit(0);
  }
  ::close(fds[1]);
  std::string in;
  char buffer[4096];
  for (ssize_t n; (n = ::read(fds[0], buffer, sizeof buffer)) != 0;) {
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) break;
    in.append(buffer, static_cast<size_t>(n));
  }
  ::close(fds[0]);
  int status = 0;
  ::waitpid(pid, &status, 0);
  if (!WIFEXITED(status)) return "the child died of " + std::string(::strsignal(WTERMSIG(status)));
  if (in == "-") return std::nullopt;
  if (in.empty() || in[0] != '+') return "the child told nothing";
  return in.substr(1);
}

// The room a refusal named, in megabytes: what the point needs and what is free, or nullopt when
// the message is not the refusal for lack of room in `folder`; `reserve` is set when it says
// that the work tables' room is counted.
struct RoomTold {
  double needed = 0, free = 0;
  bool reserve = false;
};
std::optional<RoomTold> ReadRoomMessage(const std::string& box, const fs::path& folder) {
  const std::string head = "Punkt przywracania|Nie można zapisać punktu przywracania nr ";
  if (box.rfind(head, 0) != 0) return std::nullopt;
  const std::string words = "Brak miejsca na dysku na punkt przywracania w folderze " + folder.string() + ": potrzeba ";
  const size_t at = box.find(words);
  if (at == std::string::npos) return std::nullopt;
  static const std::regex room(
      R"(^([0-9]+)[.,]([0-9]{2}) MB( \(punkt [0-9]+[.,][0-9]{2} MB i tyle samo na zapis tabel roboczych\))?, wolne ([0-9]+)[.,]([0-9]{2}) MB\.$)");
  std::smatch m;
  const std::string rest = box.substr(at + words.size());
  if (!std::regex_match(rest, m, room)) return std::nullopt;
  RoomTold told;
  told.needed = std::stod(m[1].str()) + std::stod(m[2].str()) / 100;
  told.reserve = m[3].matched;
  told.free = std::stod(m[4].str()) + std::stod(m[5].str()) / 100;
  return told;
}

// A point whose files the disk of its folder has no room for is refused before a byte is written,
// with the folder, the room the point needs and the room there is; the tables and the history
// stay, and once the point fits it is taken. What it needs is what its files take as written: the
// rows added since the last checkpoint are in memory and in the journal, not in the table's file.
TEST_F(RestorePointsTest, APointTooLargeForItsDiskIsRefusedBeforeAnyWriteSayingWhatItNeeds) {
  data::Program& p = P();
  const fs::path disk = folder / "maly-dysk";
  fs::create_directories(disk);
  const fs::path slot = data::RestoreSlotFolder(p, 1);
  fs::remove_all(slot);
  fs::create_directory_symlink(disk, slot);
  const auto failed = OnASmallDisk(disk, 2, [&](ChildReport& r) {
    Work().Checkpoint();
    const uint64_t files = WorkTableFileBytes();
    const std::vector<int64_t> keys = AddTerrainRows(3000000);
    r.Check(WorkTableFileBytes() == files && files < 1000000, "the rows reached the table files");
    const Snapshot before = Capture(Work());
    shell.ClearCalls();
    bool saved = true;
    std::vector<std::string> steps;
    {
      files::StepProbe probe;
      saved = shell::SaveRestorePoint(p);
      steps = probe.Trace();
    }
    r.Check(!saved, "the point was taken");
    for (const std::string& step : steps)
      r.Check(step.find(slot.string()) == std::string::npos && step.find(disk.string()) == std::string::npos,
              "written into the point's folder: " + step);
    const std::vector<std::string> boxes = Boxes();
    r.Check(boxes.size() == 1, "not one box");
    const std::optional<RoomTold> told = boxes.empty() ? std::nullopt : ReadRoomMessage(boxes[0], slot);
    r.Check(told.has_value(), "the box: " + (boxes.empty() ? std::string() : boxes[0]));
    if (told) {
      r.Check(told->needed >= 3.0 && told->free <= 2.2 && told->free >= 1.5, "the room told: " + boxes[0]);
      r.Check(!told->reserve, "the work tables' room counted on another disk: " + boxes[0]);
    }
    r.Check(fs::is_empty(disk), "the small disk holds files");
    r.Check(Difference(Capture(Work()), before).empty(), "the tables changed");
    r.Check(p.Restore.Position == 0 && p.Restore.SaveEnabled && !p.Restore.UndoEnabled, "the history changed");
    // Without the rows the point fits, and is taken there.
    DeleteTerrainRows(keys);
    const Snapshot fits = Capture(Work());
    r.Check(shell::SaveRestorePoint(p), "the point that fits was refused");
    size_t tables = 0;
    for (const std::string& name : data::RestorePointTables()) tables += Work().Exists(name);
    r.Check(PointFilesIn(disk).size() == tables, "the point's files are not on the small disk");
    ChangeData(1);
    r.Check(shell::UndoRestorePoint(p) && Difference(Capture(Work()), fits).empty(), "no undo to the point");
  });
  if (!failed) GTEST_SKIP() << "no file system of the test's own can be mounted here";
  EXPECT_EQ(*failed, "");
  p.SetDataModified(false);
}

// On the work tables' own disk a point leaves them the room of writing them anew, which their
// next checkpoint takes: a point is taken while that room is left beside it, the next is refused
// saying so, and the work goes on: an edit is committed and the tables are written.
TEST_F(RestorePointsTest, PointsOnTheWorkTablesDiskLeaveThemRoomToBeWritten) {
  const fs::path disk = folder / "maly-dysk";
  fs::create_directories(disk);
  const auto failed = OnASmallDisk(disk, 64, [&](ChildReport& r) {
    // The program started afresh over a data folder on the small disk (the first program's tables
    // are left as they are: they are not this process's to write).
    (void)program.release();
    folder = disk / "dane";
    datatest::CopyTemplates(folder);
    shell.SetDataFolder(folder);
    program = std::make_unique<data::Program>(folder);
    edit::Install(*program, shell);
    StartUp();
    AddFixtureProjects();
    data::Program& p = P();
    shell::ResetRestorePoints(p);
    AddTerrainRows(3000000);
    Work().Checkpoint();
    // A point's files are its tables' files now: the disk filled but for two and a half of them.
    const uint64_t point = WorkTableFileBytes();
    const uint64_t room = files::FreeSpace(disk);
    if (room <= point * 3) return r.Check(false, "the disk is too small for the test");
    {
      std::ofstream ballast(disk / "balast", std::ios::binary);
      const std::string block(1 << 20, 'b');
      for (uint64_t left = room - point * 5 / 2; left > 0;) {
        const uint64_t n = std::min<uint64_t>(left, block.size());
        ballast.write(block.data(), static_cast<std::streamsize>(n));
        left -= n;
      }
    }
    r.Check(shell::SaveRestorePoint(p), "the first point was refused");
    ChangeData(1);
    const Snapshot now = Capture(Work());
    shell.ClearCalls();
    r.Check(!shell::SaveRestorePoint(p), "the second point took the room the work tables need");
    const std::vector<std::string> boxes = Boxes();
    r.Check(boxes.size() == 1, "not one box");
    const std::optional<RoomTold> told =
        boxes.empty() ? std::nullopt : ReadRoomMessage(boxes[0], data::RestoreSlotFolder(p, 2));
    r.Check(told && told->reserve && told->needed > told->free, "the box: " + (boxes.empty() ? std::string() : boxes[0]));
    r.Check(PointFilesIn(data::RestoreSlotFolder(p, 2)).empty(), "the refused point left files");
    r.Check(p.Restore.Position == 1, "the history changed");
    r.Check(Difference(Capture(Work()), now).empty(), "the tables changed");
    // The work goes on: another edit, and every changed table written into its folder.
    ChangeData(2);
    try {
      Work().Checkpoint();
    } catch (const std::exception& e) {
      r.Check(false, std::string("the work tables could not be written: ") + e.what());
    }
  });
  if (!failed) GTEST_SKIP() << "no file system of the test's own can be mounted here";
  EXPECT_EQ(*failed, "");
  P().SetDataModified(false);
}

}  // namespace
