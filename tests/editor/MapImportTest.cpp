// The import of points from a map layer: the filters that thin the grid's rows, the grid's rows
// (existing records, repeated levels, the attributes remembered per map entity and their keys, the
// columns each kind writes), and on a real profile the import as one action that a restore point
// takes back under its wait notices, a refused level that writes nothing, the deletion of the
// imported rows only, after the user agreed, and plot boundaries as utility rows without a type.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "../compute/RouteFixture.h"
#include "data/AuxCursorSet.h"
#include "data/ControlNames.h"
#include "data/Program.h"
#include "data/RowFields.h"
#include "editor/EntryWrites.h"
#include "editor/MapImport.h"
#include "editor/PlacementGrid.h"
#include "platform/tables/Cursor.h"
#include "platform/tables/Database.h"
#include "platform/ui/HeadlessShell.h"
#include "shell/RestorePointCommands.h"

namespace {

using editor::TImportKind;
using editor::TImportRow;

// A terrain grid row: key, chainage, start node, level in column 6 (existing) or 7 (design).
TImportRow Terrain(const char* key, const char* mb, const char* node, const char* level, int column = 6) {
  TImportRow r;
  r[1] = key;
  r[2] = mb;
  r[3] = node;
  r[size_t(column)] = level;
  return r;
}

std::vector<std::string> Chainages(const std::vector<TImportRow>& rows, const std::vector<size_t>& chosen) {
  std::vector<std::string> out;
  for (size_t i : chosen) out.push_back(rows[i][2]);
  return out;
}

TEST(MapImportFilters, ThinTheRowsAsTheirSwitchesSay) {
  struct Case {
    const char* name;
    TImportKind kind;
    editor::TImportFilters filters;
    std::vector<TImportRow> rows;
    std::vector<std::string> want;
  };
  const std::vector<TImportRow> spaced = {Terrain("0", "0.00", "P1", "100.00"), Terrain("0", "3.20", "P1", "100.10"),
                                          Terrain("0", "5.10", "P1", "100.20"), Terrain("0", "9.80", "P1", "100.30")};
  const std::vector<TImportRow> flat = {Terrain("0", "1.00", "P1", "100.00"), Terrain("0", "2.00", "P1", "100.05"),
                                        Terrain("0", "3.00", "P1", "100.08"), Terrain("0", "4.00", "P1", "100.50"),
                                        Terrain("0", "5.00", "P1", "100.52")};
  const std::vector<TImportRow> segments = {
      Terrain("0", "1.00", "P1", "1"), Terrain("0", "2.00", "P1", "1"), Terrain("0", "3.00", "P1", "1"),
      Terrain("1", "11.00", "P2", "1"), Terrain("1", "12.00", "P2", "1"), Terrain("2", "21.00", "P3", "1")};
  const std::vector<TImportRow> unlevelled = {Terrain("0", "1.00", "P1", ""), Terrain("", "2.00", "P1", "100.00"),
                                              Terrain("0", "3.00", "P1", "100.00", 7)};
  TImportRow typed, untyped, existing;
  typed[1] = "0", typed[2] = "1.00", typed[6] = "Gaz";
  untyped[1] = "0", untyped[2] = "2.00";
  existing[2] = "3.00", existing[6] = "Wod";
  const std::vector<Case> cases = {
      {"spacing 500 cm", TImportKind::Existing, {.Spacing = true, .SpacingCm = 500}, spaced, {"0.00", "5.10"}},
      {"spacing off", TImportKind::Existing, {.SpacingCm = 500}, spaced, {"0.00", "3.20", "5.10", "9.80"}},
      // 2.00 lies within 10 cm of 1.00 and of 3.00; 3.00 comes before the jump to 100.50; 5.00 is last.
      {"jump 10 cm", TImportKind::Existing, {.Jump = true, .JumpCm = 10}, flat, {"1.00", "3.00", "4.00", "5.00"}},
      {"construction points", TImportKind::Existing, {.Construction = true}, segments,
       {"1.00", "3.00", "11.00", "12.00", "21.00"}},
      {"construction ignores the spacing", TImportKind::Existing,
       {.Construction = true, .Spacing = true, .SpacingCm = 100000}, segments, {"1.00", "3.00", "11.00", "12.00", "21.00"}},
      {"rows without a level or a key", TImportKind::Existing, {}, unlevelled, {"3.00"}},
      {"every row found", TImportKind::Existing, {.All = true}, unlevelled, {"1.00", "3.00"}},
      {"design levels thin by their own column", TImportKind::Design, {.Jump = true, .JumpCm = 10},
       {Terrain("0", "1.00", "P1", "5.00", 7), Terrain("0", "2.00", "P1", "5.01", 7), Terrain("0", "3.00", "P1", "5.02", 7)},
       {"1.00", "3.00"}},
      {"utilities need a type", TImportKind::Utilities, {}, {typed, untyped, existing}, {"1.00"}},
      {"utilities, every row found", TImportKind::Utilities, {.All = true}, {typed, untyped, existing}, {"1.00", "2.00"}},
      // Boundaries carry no type: without "wszystkie znalezione obiekty" nothing goes.
      {"plot boundaries need every row found", TImportKind::PlotBoundaries, {}, {untyped, existing}, {}},
      {"plot boundaries, every row found", TImportKind::PlotBoundaries, {.All = true}, {untyped, existing}, {"2.00"}},
      {"plot boundaries ignore the terrain filters", TImportKind::PlotBoundaries,
       {.All = true, .Construction = true, .Spacing = true, .SpacingCm = 100000}, {typed, untyped}, {"1.00", "2.00"}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Chainages(c.rows, editor::RowsToImport(c.rows, c.kind, c.filters)), c.want) << c.name;
}

TEST(MapImportKinds, AreKeyedOnTheLowHalfOfTheHandleAndNoHandleHasNone) {
  std::vector<data::TImportKindEntry> kinds;
  EXPECT_FALSE(editor::FindOrAddImportKind(kinds, 0));
  EXPECT_FALSE(editor::FindOrAddImportKind(kinds, int64_t(1) << 32)) << "its low half is 0";
  EXPECT_TRUE(kinds.empty());
  EXPECT_EQ(editor::FindOrAddImportKind(kinds, 0x2A), 0u);
  EXPECT_EQ(editor::FindOrAddImportKind(kinds, 0x3B), 1u);
  EXPECT_EQ(editor::FindOrAddImportKind(kinds, (int64_t(7) << 32) | 0x2A), 0u) << "the file keeps the low half";
  // A key read back from a file is widened with its sign.
  kinds.push_back({-1, "Proj.", "Gaz", "", "", ""});
  EXPECT_EQ(editor::FindOrAddImportKind(kinds, 0xFFFFFFFF), 2u);
  EXPECT_EQ(kinds.size(), 3u);
}

editor::TImportCrossing Crossing(double mb, const char* node, const char* level, int64_t handle, bool exists = false) {
  editor::TImportCrossing c;
  c.Odc = 1234;
  c.Mb = mb;
  c.Odl = mb - 10;
  c.Pkt = node;
  c.Level1 = level;
  c.Handle = handle;
  c.Exists = exists;
  return c;
}

// Which columns of the grid each kind writes, for a crossing to import and for one where a record
// stands ('x' a filled cell): terrain its levels, utilities the remembered or the object's texts,
// plot boundaries nothing past the distance.
TEST(MapImportGrid, EachKindWritesItsOwnColumns) {
  editor::TImportCrossing fresh = Crossing(12, "P1", "100.00", 7), existing = Crossing(15, "P2", "101.00", 9, true);
  existing.Stat = "Istn.", existing.Typ = "Gaz", existing.Rodz = "Ś/C", existing.Mat = "PE", existing.Dn = "110";
  existing.Level2 = "99.00";
  const struct {
    TImportKind kind;
    const char *fresh, *existing;
  } cases[] = {
      {TImportKind::Existing, "xxxxx.x.....", "x.xxx.xx...."},
      {TImportKind::Design, "xxxxx.x.....", "x.xxx.xx...."},
      {TImportKind::Utilities, "xxxxxxxxxx.x", "x.xxxxxxxxxx"},
      {TImportKind::PlotBoundaries, "xxxxx.......", "x.xxx......."},
  };
  for (const auto& c : cases) {
    std::vector<data::TImportKindEntry> kinds = {{7, "Proj.", "Wod", "Ciśn", "PE", "160"}};
    const auto rows = editor::ImportGridRows({fresh, existing}, c.kind, kinds, true, "", "");
    ASSERT_EQ(rows.size(), 2u);
    std::string filled[2];
    for (size_t r = 0; r < 2; ++r)
      for (const std::string& cell : rows[r]) filled[r] += cell.empty() ? '.' : 'x';
    EXPECT_EQ(filled[0], c.fresh) << int(c.kind);
    EXPECT_EQ(filled[1], c.existing) << int(c.kind);
    EXPECT_EQ(kinds.size(), 1u) << "only utilities remember entities, and entity 7 is known";
  }
}

TEST(MapImportGridKeys, StatusWordsAndRowStepsAsTheCtrlKeysSay) {
  const struct {
    int key;
    const char* word;
  } words[] = {{'I', "Istn."}, {'P', "Proj."}, {'W', "Włącz."}, {'L', "Likw."}, {'Y', "Wylot"}, {'N', "Niecz."},
               {'O', ""},      {'X', ""}};
  for (const auto& w : words) EXPECT_EQ(editor::StatusKeyWord(w.key), w.word) << char(w.key);

  auto rows = [] {
    std::vector<TImportRow> r(3);
    for (size_t i = 0; i < r.size(); ++i) {
      r[i][5] = "s" + std::to_string(i);
      r[i][6] = "t" + std::to_string(i);
      r[i][7] = "k" + std::to_string(i);
    }
    return r;
  };
  const struct {
    size_t row;
    int column;
    bool down;
    std::optional<size_t> to;
    std::vector<std::string> after;  // column 5, 6, 7 of each row
  } steps[] = {
      {0, 5, true, 1, {"s0 t0 k0", "s0 t1 k1", "s2 t2 k2"}},
      // The type takes its kind along.
      {1, 6, true, 2, {"s0 t0 k0", "s1 t1 k1", "s2 t1 k1"}},
      {2, 7, false, 1, {"s0 t0 k0", "s1 t1 k2", "s2 t2 k2"}},
      // Not past the last row, nor above the first.
      {2, 5, true, std::nullopt, {"s0 t0 k0", "s1 t1 k1", "s2 t2 k2"}},
      {0, 6, false, std::nullopt, {"s0 t0 k0", "s1 t1 k1", "s2 t2 k2"}},
  };
  for (const auto& s : steps) {
    SCOPED_TRACE(std::to_string(s.row) + "/" + std::to_string(s.column) + (s.down ? " down" : " up"));
    std::vector<TImportRow> r = rows();
    EXPECT_EQ(editor::StepImportGridRow(r, s.row, s.column, s.down), s.to);
    std::vector<std::string> after;
    for (const TImportRow& row : r) after.push_back(row[5] + " " + row[6] + " " + row[7]);
    EXPECT_EQ(after, s.after);
  }
}

TEST(MapImportGrid, RowsShowRepeatedLevelsOnceAndUtilitiesTheirRememberedTexts) {
  std::vector<data::TImportKindEntry> kinds = {{7, "Proj.", "Gaz", "Ś/C", "PE", "110"}};
  // Terrain: the node's two rows with one level show it once; an existing point has no key.
  const std::vector<editor::TImportCrossing> terrain = {Crossing(12, "P1", "100.00", 1),
                                                        Crossing(12, "P2", "100.00", 1),
                                                        Crossing(15, "P2", "101.00", 2, true)};
  auto rows = editor::ImportGridRows(terrain, TImportKind::Existing, kinds, true, "", "");
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(rows[0][0], "1");
  EXPECT_EQ(rows[0][1], "1234");
  EXPECT_EQ(rows[0][6], "100.00");
  EXPECT_EQ(rows[1][6], "") << "the same chainage and level again";
  EXPECT_EQ(rows[2][1], "") << "an existing point is not imported again";
  EXPECT_EQ(rows[2][6], "101.00");
  EXPECT_EQ(kinds.size(), 1u) << "terrain rows remember nothing";

  // Utilities: a row to import takes its entity's texts (a new entity adds an entry, one without a
  // handle none); an existing object's row shows the object and, asked to, the texts from before.
  editor::TImportCrossing object = Crossing(20, "P2", "3.50", 9, true);
  object.Stat = "Istn.";
  object.Rodz = "Kan";
  const std::vector<editor::TImportCrossing> utilities = {Crossing(12, "P1", "", 7), Crossing(13, "P1", "", 8),
                                                          Crossing(14, "P1", "", 0), object};
  rows = editor::ImportGridRows(utilities, TImportKind::Utilities, kinds, false, "Wod", "Ciśn");
  ASSERT_EQ(rows.size(), 4u);
  EXPECT_EQ((std::vector<std::string>{rows[0][5], rows[0][6], rows[0][7], rows[0][8], rows[0][11]}),
            (std::vector<std::string>{"Proj.", "Gaz", "Ś/C", "PE", "110"}));
  EXPECT_EQ(rows[1][6], "");
  EXPECT_EQ(kinds.size(), 2u) << "handle 8 met first, handle 0 none";
  EXPECT_EQ(kinds[1].Key, 8);
  EXPECT_EQ(rows[3][1], "");
  EXPECT_EQ(rows[3][5], "Istn.");
  EXPECT_EQ(rows[3][6], "Wod") << "an empty type shows the text from before";
  EXPECT_EQ(rows[3][7], "Kan");
  EXPECT_EQ(rows[3][9], "3.50");
}

// P1 (0, 0) - P2 (100, 0) - P3 (100, 100): chainages 0, 100, 200; a terrain point t1 at 30 and a
// utility at 150 entered by hand.
class MapImportWritesTest : public computetest::RouteFixture {
 protected:
  void SetUp() override {
    RouteFixture::SetUp();
    AddProject(1);
    AddProfile(1, 1, 0, 0);
    AddRouteAt(1, 1, 0, 0,
               {{"P1", 0, 0, "PZ", {{"N17", 100.0}, {"N52", 100.0}}},
                {"P2", 100, 0, "PZ", {{"N17", 101.0}, {"N52", 101.0}}},
                {"P3", 100, 100, "PZ", {{"N17", 102.0}, {"N52", 102.0}}}},
               {{"t1", 30, "punkt", {{"N52", 100.3}, {"N17", 100.3}}}, {"u1", 150, "uzbr", {{"N32", "Wod"}}}});
    Select(1);
    EndTestAction();
    shell.ClearCalls();
  }
  std::vector<std::string> Rows(const char* table, const char* kind) {
    tables::Cursor c("fxImportRows");
    c.SetTable(P().WorkDb(), table);
    c.Open();
    std::vector<std::string> out;
    for (c.First(); !c.Eof(); c.Next()) {
      if (c.Fields(data::field::ID).AsString() != kind) continue;
      const auto& lvl = c.Fields(data::field::OtherEnd(data::field::RTi));
      out.push_back(std::to_string(std::llround(c.Fields(data::field::Mb).AsFloat() * 100)) + " " +
                    (lvl.IsNull() ? std::string("-") : std::to_string(std::llround(lvl.AsFloat() * 100))) + " " +
                    c.Fields(data::field::Typ).AsString());
    }
    return out;
  }
  uint64_t Commits() { return P().WorkDb().Commits(); }
  // The middle lines of the wait notices shown since the calls were cleared.
  std::vector<std::string> Notices() {
    std::vector<std::string> out;
    for (const ui::ShellCall& c : shell.Calls())
      if (c.kind == ui::ShellCall::Kind::ShowWaitNotice) out.push_back(c.line2);
    return out;
  }
  static bool Has(const std::vector<std::string>& lines, const char* line) {
    return std::find(lines.begin(), lines.end(), line) != lines.end();
  }
  // The crossings at 40 and 60 m (segment 0) and 150 m (segment 10000) as the grid lists them.
  std::vector<editor::TImportCrossing> Found(TImportKind kind) {
    std::vector<view::TMapCrossing> found;
    for (auto [mb, odc, node] : {std::tuple{40.0, 0, "P1"}, std::tuple{60.0, 0, "P1"}, std::tuple{150.0, 10000, "P2"}}) {
      view::TMapCrossing c;
      c.Mb = mb;
      c.Odc = odc;
      c.Odl = odc ? mb - 100 : mb;
      c.Pkt = node;
      c.Level1 = "99.50";
      c.Handle = int64_t(mb);
      found.push_back(c);
    }
    P().DP->LocateProject(0);
    P().DP->LocateProfile(0, 0, 0);
    return editor::MarkImportCrossings(found, kind, editor::ReadImportRoute(P()));
  }
  std::vector<TImportRow> Grid(TImportKind kind) {
    std::vector<data::TImportKindEntry> kinds;
    return editor::ImportGridRows(Found(kind), kind, kinds, true, "", "");
  }
};

TEST_F(MapImportWritesTest, TheImportIsOneActionThatARestorePointTakesBack) {
  const std::vector<std::string> before = Rows("Baza3.db", "punkt");
  ASSERT_EQ(before, (std::vector<std::string>{"3000 10030 "}));
  ASSERT_TRUE(shell::SaveRestorePoint(P()));
  const uint64_t commits = Commits();
  shell.ClearCalls();
  const auto r = editor::ImportMapRows(P(), TImportKind::Existing, Grid(TImportKind::Existing), {});
  ASSERT_TRUE(r.Written) << r.Hint;
  EXPECT_EQ(r.Count, 3);
  EXPECT_EQ(Commits(), commits + 1) << "one action";
  // The wait notices: the import, then the views brought up to date; none stays.
  const std::vector<std::string> notices = Notices();
  ASSERT_TRUE(Has(notices, "Import punktów terenu")) << ::testing::PrintToString(notices);
  ASSERT_TRUE(Has(notices, "Aktualizacja danych"));
  EXPECT_LT(std::find(notices.begin(), notices.end(), "Import punktów terenu") - notices.begin(),
            std::find(notices.begin(), notices.end(), "Aktualizacja danych") - notices.begin());
  EXPECT_FALSE(shell.WaitNoticeShown());
  EXPECT_EQ(Rows("Baza3.db", "punkt"),
            (std::vector<std::string>{"3000 10030 ", "4000 9950 ", "6000 9950 ", "15000 9950 "}));
  // The points were placed on their segments.
  EXPECT_NEAR(Row("P1")->Num("N8"), 0, 1e-9);
  P().SetDataModified(true);
  ASSERT_TRUE(shell::UndoRestorePoint(P()));
  EXPECT_EQ(Rows("Baza3.db", "punkt"), before);
  P().SetDataModified(false);
}

TEST_F(MapImportWritesTest, ALevelThatIsNoNumberRefusesTheWholeImport) {
  std::vector<TImportRow> rows = Grid(TImportKind::Existing);
  ASSERT_EQ(rows.size(), 3u);
  rows[2][6] = "12a";
  const uint64_t commits = Commits();
  const auto r = editor::ImportMapRows(P(), TImportKind::Existing, rows, {});
  EXPECT_FALSE(r.Written);
  EXPECT_EQ(r.Count, 0);
  EXPECT_FALSE(r.Hint.empty());
  EXPECT_EQ(Commits(), commits);
  EXPECT_EQ(Rows("Baza3.db", "punkt"), (std::vector<std::string>{"3000 10030 "}));
  // Nothing with a level: the hint says what the command needs.
  for (TImportRow& row : rows) row[6].clear();
  const auto none = editor::ImportMapRows(P(), TImportKind::Existing, rows, {});
  EXPECT_FALSE(none.Written);
  EXPECT_EQ(none.Hint,
            "Polecenie obejmuje tylko obiekty z wypełnionym polem rzędna terenu (jeszcze nie wstawione do arkusza "
            "danych).");
}

TEST_F(MapImportWritesTest, UtilitiesAreImportedAndOnlyTheImportedOnesDeletedAfterTheQuestion) {
  std::vector<TImportRow> rows = Grid(TImportKind::Utilities);
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(rows[2][1], "") << "the utility entered by hand stands at 150";
  rows[0][6] = "Gaz";
  rows[1][6] = "Tel";
  shell.ClearCalls();
  const auto r = editor::ImportMapRows(P(), TImportKind::Utilities, rows, {});
  ASSERT_TRUE(r.Written) << r.Hint;
  EXPECT_EQ(r.Count, 2);
  EXPECT_FALSE(Has(Notices(), "Import punktów terenu")) << "no terrain points";
  EXPECT_TRUE(Has(Notices(), "Aktualizacja danych"));
  EXPECT_FALSE(shell.WaitNoticeShown());
  EXPECT_EQ(Rows("Baza4.db", "uzbr"), (std::vector<std::string>{"4000 - Gaz", "6000 - Tel", "15000 - Wod"}));

  // The user says no: nothing goes.
  const std::vector<editor::TImportCrossing> found = Found(TImportKind::Utilities);
  shell.QueueAnswer(ui::TModalAnswer::No);
  const uint64_t commits = Commits();
  auto d = editor::DeleteImportedRows(P(), TImportKind::Utilities, found, "Skasowanie uzbrojenia w bieżącym profilu");
  EXPECT_FALSE(d.Written);
  EXPECT_EQ(Commits(), commits);
  ASSERT_FALSE(shell.Calls().empty());
  EXPECT_EQ(shell.Calls().back().caption, "Skasowanie uzbrojenia w bieżącym profilu");
  EXPECT_EQ(shell.Calls().back().line1, "Uzbrojenie do skasowania: 3");
  // Yes: the records at the layer's crossings go in one action, the rest of the profile stays.
  shell.QueueAnswer(ui::TModalAnswer::Yes);
  d = editor::DeleteImportedRows(P(), TImportKind::Utilities, found, "Skasowanie uzbrojenia w bieżącym profilu");
  EXPECT_TRUE(d.Written);
  EXPECT_EQ(d.Count, 3);
  EXPECT_EQ(Commits(), commits + 1);
  EXPECT_TRUE(Rows("Baza4.db", "uzbr").empty());
  EXPECT_EQ(Rows("Baza3.db", "punkt"), (std::vector<std::string>{"3000 10030 "}));
}

// Plot boundaries come in as utility rows without a type, only with "wszystkie znalezione
// obiekty", as one action. A boundary where an object stands is not written, nor, listed again,
// one written before; their button refreshes and deletes nothing.
TEST_F(MapImportWritesTest, PlotBoundariesComeInAsUtilityRowsWithoutATypeOnlyWithEveryFoundObject) {
  std::vector<TImportRow> rows = Grid(TImportKind::PlotBoundaries);
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(rows[2][1], "") << "the utility entered by hand stands at 150";
  const uint64_t commits = Commits();
  auto r = editor::ImportMapRows(P(), TImportKind::PlotBoundaries, rows, {});
  EXPECT_FALSE(r.Written);
  EXPECT_EQ(r.Hint,
            "Polecenie obejmuje tylko obiekty z wypełnionym polem Typ (jeszcze nie wstawione do arkusza danych).");
  EXPECT_EQ(Commits(), commits);
  EXPECT_EQ(Rows("Baza4.db", "uzbr"), (std::vector<std::string>{"15000 - Wod"}));

  r = editor::ImportMapRows(P(), TImportKind::PlotBoundaries, rows, {.All = true});
  ASSERT_TRUE(r.Written) << r.Hint;
  EXPECT_EQ(r.Count, 2);
  EXPECT_EQ(Commits(), commits + 1) << "one action";
  EXPECT_EQ(Rows("Baza4.db", "uzbr"), (std::vector<std::string>{"4000 - ", "6000 - ", "15000 - Wod"}));
  EXPECT_TRUE(P().Controls.Checked(ctl::PlanView.CBoxObiekt1)) << "the plan shows the objects";

  rows = Grid(TImportKind::PlotBoundaries);
  for (const TImportRow& row : rows) EXPECT_EQ(row[1], "") << "written before: " << row[2];
  EXPECT_FALSE(editor::ImportMapRows(P(), TImportKind::PlotBoundaries, rows, {.All = true}).Written);
  EXPECT_EQ(Rows("Baza4.db", "uzbr").size(), 3u);

  shell.ClearCalls();
  EXPECT_TRUE(editor::RefreshPlotBoundaries(P()).Written);
  EXPECT_FALSE(editor::DeleteImportedRows(P(), TImportKind::PlotBoundaries, Found(TImportKind::PlotBoundaries),
                                          "Odświeżenie informacji o granicach działek")
                   .Written);
  EXPECT_EQ(Rows("Baza4.db", "uzbr"), (std::vector<std::string>{"4000 - ", "6000 - ", "15000 - Wod"}));
  for (const ui::ShellCall& c : shell.Calls()) EXPECT_NE(c.kind, ui::ShellCall::Kind::AskYesNo) << c.line1;
}

TEST_F(MapImportWritesTest, DeletingDesignLevelsKeepsPointsWithAnExistingLevel) {
  // Design levels imported at 40 and 60; the point at 60 has an existing level as well.
  std::vector<TImportRow> rows = Grid(TImportKind::Design);
  rows.pop_back();
  for (TImportRow& row : rows) row[7] = "98.00", row[6].clear();
  rows[1][6] = "99.00";
  ASSERT_TRUE(editor::ImportMapRows(P(), TImportKind::Design, rows, {}).Written);
  EXPECT_EQ(Rows("Baza3.db", "punkt"), (std::vector<std::string>{"3000 10030 ", "4000 - ", "6000 9900 "}));
  shell.QueueAnswer(ui::TModalAnswer::Yes);
  const auto d = editor::DeleteImportedRows(P(), TImportKind::Design, Found(TImportKind::Design), "Skasowanie");
  EXPECT_TRUE(d.Written) << d.Hint;
  EXPECT_EQ(Rows("Baza3.db", "punkt"), (std::vector<std::string>{"3000 10030 ", "6000 9900 "}));
  EXPECT_TRUE(Row("t1")->found);
}

}  // namespace

namespace {

// The status line names the layer an import kind chose, with its index, only when the map has it.
TEST(MapImportLayerStatus, NamesTheChosenLayerOnlyWhenTheMapHasIt) {
  std::vector<view::TMapLayerRecord> layers(3);
  layers[0].Name = "0";
  layers[1].Name = "SIEĆ WOD";
  layers[2].Name = "";
  const struct {
    int64_t index;
    std::optional<std::string> status;
  } cases[] = {
      {0, "Bieżąca warstwa: 0 (0)"},
      {1, "Bieżąca warstwa: SIEĆ WOD (1)"},
      {2, "Bieżąca warstwa:  (2)"},
      {3, std::nullopt},
      {-1, std::nullopt},
      {int64_t(1) << 32 | 1, std::nullopt},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(editor::CurrentLayerStatus(layers, c.index), c.status) << c.index;
    EXPECT_EQ(editor::ChosenLayerName(layers, c.index).has_value(), c.status.has_value()) << c.index;
  }
  EXPECT_EQ(editor::CurrentLayerStatus({}, 0), std::nullopt) << "no map";
}

}  // namespace
