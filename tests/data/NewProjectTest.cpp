// New projects' rows from the shipped configuration sets of the four network kinds, the reverse
// store into a set and the drawing-configuration row writer.
#include "data/ControlNames.h"
#include "data/NewProject.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <ostream>
#include <memory>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "DataFixture.h"
#include "data/DrawingConfig.h"
#include "platform/tables/Cursor.h"
#include "platform/tables/Errors.h"

namespace {

using datatest::Busy;
using tables::Cursor;
using tables::Value;

using datatest::Row;
using datatest::RowsOf;

using datatest::IsNull;
using datatest::Num;
using datatest::Str;


// Common ground for the tests: pick a network kind in the combo box, call the function under test,
// then read the tables back with RowsOf and compare single fields. Projects' rows live in the
// working database and the configuration sets in the settings database. A Row is indexed by field
// position, so prj[6] is field N6.
class NewProjectTest : public datatest::DataFixture {
 protected:
  // Sets only the zero-based item index. The rows of CONFIG1.DB carry the kind one higher in their
  // first field, so index 1 belongs to the rows with key 2.
  void ChooseKind(int index) { P().Controls.SetItemIndex(ctl::FormMain.CmBoxConfig, index); }
  tables::Database& Work() { return P().WorkDb(); }
  tables::Database& Settings() { return P().ConfigDb(); }

  // Changes fields of a network kind's first CONFIG1.DB row (kind 1..4).
  void EditDefaults(int kindPlusOne, const std::function<void(Cursor&)>& change) {
    // The fatal assertion below leaves only this helper: if the row is not found the failure is
    // recorded, but the calling test goes on with unchanged defaults.
    Cursor c("defaults");
    c.SetTable(Settings(), "CONFIG1.DB");
    c.Open();
    ASSERT_TRUE(c.FindKey({int64_t(kindPlusOne), int64_t(0)}));
    c.Edit();
    change(c);
    c.Post();
  }
  // A project without a row gives an empty Row, which must not be indexed; the main test asserts
  // that the row exists before it reads fields.
  Row ProjectRow(int project) {
    auto rows = RowsOf(Work(), "Baza1.db", project);
    return rows.empty() ? Row{} : rows.front();
  }
};

// ---------------------------------------------------------------- new project per network kind

struct KindCase {
  int kind;  // CmBoxConfig item index
  double scaleX;
  int routeColour;
  const char* minSlope;   // RC1
  const char* pipeSize;   // Dn
  const char* nodeType;   // the project's Typ
  int flow;               // ODC
  double levelReference;  // Kt
};

// GoogleTest finds this overload by argument-dependent lookup, so it has to stay in the namespace
// of KindCase. Without it a failing case would be shown as raw bytes.
void PrintTo(const KindCase& k, std::ostream* os) { *os << "kind " << k.kind; }

// Joins the helpers of the plain fixture with GetParam(), so the parametrised test and the TEST_F
// tests share the same setup.
class NewProjectKinds : public NewProjectTest, public ::testing::WithParamInterface<KindCase> {};

TEST_P(NewProjectKinds, ProjectDrawingAndTextRowsComeFromTheSet) {
  const KindCase& k = GetParam();
  ChooseKind(k.kind);
  data::AppendProjectFromConfigSet(1);
  EXPECT_FALSE(P().BusyFlag);

  // The project row.
  const Row prj = ProjectRow(1);
  // Fatal because the fields are indexed right after it.
  ASSERT_FALSE(prj.empty());
  for (int f : {1, 2, 3, 5}) EXPECT_EQ(Num(prj[f]), 0) << "N" << f;
  EXPECT_EQ(Num(prj[6]), 1) << "spatial route model";
  EXPECT_EQ(Num(prj[7]), k.flow);
  EXPECT_EQ(Num(prj[8]), k.kind);
  EXPECT_EQ(Num(prj[10]), k.routeColour);
  EXPECT_EQ(Num(prj[13]), k.levelReference);
  EXPECT_EQ(Num(prj[15]), k.scaleX);
  EXPECT_EQ(Num(prj[16]), 100);
  EXPECT_EQ(Str(prj[27]), k.minSlope);
  EXPECT_EQ(Str(prj[32]), k.nodeType);
  EXPECT_EQ(Str(prj[34]), k.pipeSize);
  EXPECT_TRUE(IsNull(prj[14])) << "Az is not taken from the set";
  EXPECT_TRUE(IsNull(prj[39])) << "Opis1 is not taken from the set";
  // Field 4 follows from the text rows: it is 1 here because the dictionary pair has a default
  // set. PairWithoutDefaultSetGivesNoRowsAndNoDictionaryNoSwitch covers the opposite case.
  EXPECT_EQ(Num(prj[4]), 1) << "the project has dictionary rows";

  // 29 drawing rows: the kind's default rows with their page markers.
  const auto dwg = RowsOf(Work(), "Baza11.db", 1);
  ASSERT_EQ(dwg.size(), 29u);
  std::vector<Row> defaults;
  // defaults[r] is taken to be row r of the kind, so the comparison below relies on RowsOf
  // returning the set in row order.
  for (const Row& r : RowsOf(Settings(), "CONFIG1.DB"))
    if (Num(r[0]) == k.kind + 1) defaults.push_back(r);
  ASSERT_EQ(defaults.size(), 29u);
  for (int r = 0; r <= 28; ++r) {
    SCOPED_TRACE("row " + std::to_string(r));
    EXPECT_EQ(Num(dwg[r][1]), r);
    // The marker is 0 for row 0, -1 for rows 1 to 14 and -2 for rows 15 to 28.
    EXPECT_EQ(Num(dwg[r][2]), r == 0 ? 0 : r < 15 ? -1 : -2);
    EXPECT_EQ(Str(dwg[r][39]), Str(defaults[r][39]));
    EXPECT_EQ(Str(dwg[r][40]), Str(defaults[r][40]));
    // Row 0 shares only fields 39 and 40 with this comparison. Its other fields are not copied one
    // to one: its field 6, for instance, comes from field 7 of the set, as checked after the loop.
    if (r == 0) continue;
    // These fields are compared in their text form, the next group as numbers with the small
    // tolerance of EXPECT_DOUBLE_EQ.
    for (int f : {6, 7, 9, 10, 11, 32, 33, 34, 35, 36}) EXPECT_EQ(Str(dwg[r][f]), Str(defaults[r][f])) << "N" << f;
    for (int f : {8, 12, 17, 18, 19, 20, 21, 22, 23, 24})
      EXPECT_DOUBLE_EQ(Num(dwg[r][f]), Num(defaults[r][f])) << "N" << f;
  }
  // Row 0: the comparison-level switch of the set (its ODC) and no plan style.
  EXPECT_EQ(Num(dwg[0][6]), Num(defaults[0][7]));
  EXPECT_TRUE(IsNull(dwg[0][35]));
  EXPECT_TRUE(IsNull(dwg[0][36]));

  // Text rows: the default set of each of the six pairs, by category.
  struct Source {
    const char* table;
    const char* set;
    int category;
  };
  // The leading "+" marks the default set of a pair. The list holds for all four kinds: the text
  // rows do not depend on the combo box, only the project and drawing rows do.
  const Source sources[] = {{"Config3.DB", "+Ogólny", 0},      {"Config31.db", "+Ogólny", 1},
                            {"Config32.db", "+Ogólny", 2},     {"Config33.db", "+Kanalizacja", 3},
                            {"Config35.db", "+Ogólny", 4},     {"Config36.db", "+Kanalizacja", 5}};
  // A category without rows gets no entry in either map, so comparing the whole maps also catches
  // a category that should not be there.
  std::map<int, int> expected, got;
  for (const Source& s : sources) {
    Cursor c("setRows");
    c.SetTable(Settings(), s.table);
    c.Open();
    for (c.First(); !c.Eof(); c.Next())
      if (c.FieldByName("NrZest").AsString() == s.set) ++expected[s.category];
  }
  const auto texts = RowsOf(Work(), "Baza12.db", 1);
  for (const Row& r : texts) ++got[static_cast<int>(Num(r[1]))];
  EXPECT_EQ(got, expected);
  // The checks in the loop run only for matching rows. The two flags make the test fail when a
  // sample row is absent instead of passing without having looked at it.
  bool sawExisting = false, sawPipe = false;
  for (const Row& r : texts) {
    EXPECT_FALSE(IsNull(r[10])) << "text rows are numbered";
    if (Str(r[9]) == "Istn." && Num(r[1]) == 0) {
      sawExisting = true;
      EXPECT_EQ(Str(r[39]), "istniejący");
      EXPECT_EQ(Str(r[40]), "existing");
      EXPECT_EQ(Num(r[2]), 8);
    }
    // The short name alone does not identify a row, so the category is tested with it.
    if (Str(r[9]) == "160" && Num(r[1]) == 3) {
      sawPipe = true;
      EXPECT_EQ(Str(r[27]), "160");
      EXPECT_EQ(Str(r[28]), "4.7");
      EXPECT_EQ(Str(r[39]), "PVC-U ¤160x4.7 SN8");
    }
  }
  EXPECT_TRUE(sawExisting);
  EXPECT_TRUE(sawPipe);

  // The profiles are left to the caller.
  EXPECT_TRUE(RowsOf(Work(), "Baza2.db", 1).empty());
  EXPECT_TRUE(RowsOf(Work(), "Baza3.db", 1).empty());
}

// The generator gives the names Kind0 to Kind3. GoogleTest needs these to be unique within the
// suite, so a second case for the same kind would need a different suffix.
INSTANTIATE_TEST_SUITE_P(
    Kinds, NewProjectKinds,
    ::testing::Values(KindCase{0, 500, 34, "/", "200", "Studnia", 0, 0.0},
                      KindCase{1, 1000, 5, "0.1", "110", "", 1, 1.0},
                      KindCase{2, 500, 200, "0.2", "100/200", "", 1, 1.0},
                      KindCase{3, 500, 42, "/", "63", "", 1, 1.0}),
    [](const auto& info) { return "Kind" + std::to_string(info.param.kind); });

// Index -1 must behave like index 0: the stored kind is 0, not -1, and the route colour is the 34
// that the first KindCase expects.
TEST_F(NewProjectTest, NoSelectionTakesTheSewerSet) {
  ChooseKind(-1);
  data::AppendProjectFromConfigSet(1);
  const Row prj = ProjectRow(1);
  EXPECT_EQ(Num(prj[8]), 0);
  EXPECT_EQ(Num(prj[10]), 34);
}

// Both sets are given values that contradict their kind, so a plain copy of the defaults would
// fail. Flow and levels must follow the chosen kind, while the route model becomes 1 whatever the
// set says.
TEST_F(NewProjectTest, FlowLevelsAndRouteModelOverrideTheDefaults) {
  // Water defaults that say gravity, invert levels and the linear model.
  EditDefaults(2, [](Cursor& c) {
    c.Fields(6).SetInteger(0);
    c.Fields(7).SetInteger(0);
    c.Fields(13).SetFloat(0);
  });
  // Sewer defaults that say pressure and axis levels.
  EditDefaults(1, [](Cursor& c) {
    c.Fields(6).SetInteger(0);
    c.Fields(7).SetInteger(1);
    c.Fields(13).SetFloat(1);
  });
  ChooseKind(1);
  data::AppendProjectFromConfigSet(1);
  ChooseKind(0);
  data::AppendProjectFromConfigSet(2);
  // Each entry holds the project number, then fields 6, 7 and 13. Project 1 is kind 1 and turns
  // the stored 0, 0, 0 into 1, 1, 1; project 2 is kind 0 and turns 0, 1, 1 into 1, 0, 0.
  const std::vector<std::tuple<int, double, double, double>> expected = {{1, 1, 1, 1}, {2, 1, 0, 0}};
  for (const auto& [project, model, flow, levels] : expected) {
    const Row prj = ProjectRow(project);
    EXPECT_EQ(Num(prj[6]), model) << project;
    EXPECT_EQ(Num(prj[7]), flow) << project;
    EXPECT_EQ(Num(prj[13]), levels) << project;
  }
}

// A zero and an empty scale are both tried, since both must end in the fallback: 500 for field 15
// and 100 for field 16. A trench line value above 10 is dropped to empty, so 12 disappears and 10
// stays.
TEST_F(NewProjectTest, ZeroScalesAndOversizedTrenchLinesAreReplaced) {
  EditDefaults(1, [](Cursor& c) {
    c.Fields(15).SetFloat(0);
    c.Fields(16).Clear();
    c.Fields(19).SetFloat(12);
    c.Fields(20).SetFloat(10);  // not above 10: kept
    c.Fields(32).Clear();       // no node type
  });
  ChooseKind(0);
  data::AppendProjectFromConfigSet(1);
  const Row prj = ProjectRow(1);
  EXPECT_EQ(Num(prj[15]), 500);
  EXPECT_EQ(Num(prj[16]), 100);
  EXPECT_TRUE(IsNull(prj[19]));
  EXPECT_EQ(Num(prj[20]), 10);
  EXPECT_TRUE(IsNull(prj[32]));
}

// The outcome for an empty default depends on how the field is carried over: a float field is
// stored as 0, a field taken as text stays empty.
TEST_F(NewProjectTest, EmptyDefaultsStayEmptyWhileIntegersAndFloatsBecomeZero) {
  EditDefaults(3, [](Cursor& c) {
    c.Fields(6).Clear();   // PZ: integer, then forced to 1
    c.Fields(12).Clear();  // Odl: float
    c.Fields(17).Clear();  // RTi: text form
    c.Fields(27).Clear();  // RC1: text
    c.Fields(11).SetString("ramka");
  });
  ChooseKind(2);
  data::AppendProjectFromConfigSet(1);
  const Row prj = ProjectRow(1);
  EXPECT_EQ(Num(prj[12]), 0);
  // Asked separately, because the rule is a stored 0 and not an empty field.
  EXPECT_FALSE(IsNull(prj[12]));
  EXPECT_TRUE(IsNull(prj[17]));
  EXPECT_TRUE(IsNull(prj[27]));
  EXPECT_EQ(Str(prj[11]), "ramka");
}

// With no rows in CONFIG1.DB there is nothing to load, so the drawing rows come from the
// configuration already in memory. The project row still gets its kind, its flow and the fallback
// scales, while its text fields stay empty.
TEST_F(NewProjectTest, KindWithoutSetRowsKeepsItsKindAndTheDrawingConfigurationInMemory) {
  {
    Cursor c("defaults");
    c.SetTable(Settings(), "CONFIG1.DB");
    c.Open();
    c.SetFilter("N0 = 4");
    c.SetFiltered(true);
    // A deleted row leaves the filtered view, so the loop always takes the first remaining one and
    // ends when the view is empty.
    while (!c.IsEmpty()) {
      c.First();
      c.Delete();
    }
  }
  // The configuration may not exist yet at this point, and the test needs an object to plant
  // recognisable values in.
  if (!P().DrawingConfig) P().DrawingConfig = std::make_unique<data::TDrawingConfig>();
  // Entry 5 of the layer table is written to drawing row 5, the name to field 9 and the colour to
  // field 10, where the last two checks look for them.
  P().DrawingConfig->LayerTable[5].Name = "Z_PAMIECI";
  P().DrawingConfig->LayerTable[5].Colour = 7;
  ChooseKind(3);
  data::AppendProjectFromConfigSet(1);
  const Row prj = ProjectRow(1);
  EXPECT_EQ(Num(prj[8]), 3);
  EXPECT_EQ(Num(prj[7]), 1);
  EXPECT_EQ(Num(prj[15]), 500);
  EXPECT_EQ(Num(prj[16]), 100);
  EXPECT_TRUE(IsNull(prj[27]));
  EXPECT_TRUE(IsNull(prj[34]));
  const auto dwg = RowsOf(Work(), "Baza11.db", 1);
  ASSERT_EQ(dwg.size(), 29u);
  EXPECT_EQ(Str(dwg[5][9]), "Z_PAMIECI");
  EXPECT_EQ(Num(dwg[5][10]), 7);
}

TEST_F(NewProjectTest, PairWithoutDefaultSetGivesNoRowsAndNoDictionaryNoSwitch) {
  // Neither the dictionary pair nor the utilities pair has a "+" set any more.
  for (const char* table : {"Config2.DB", "Config21.db"}) {
    Cursor c("sets");
    c.SetTable(Settings(), table);
    c.Open();
    for (c.First(); !c.Eof(); c.Next()) {
      std::string name = c.Fields(0).AsString();
      if (name.starts_with('+')) {
        Busy busy(P());
        c.Edit();
        // "+Ogólny" becomes "Ogólny": the set and its rows remain, only the mark of the default is
        // gone.
        c.Fields(0).SetString(name.substr(1));
        c.Post();
      }
    }
  }
  data::AppendProjectFromConfigSet(1);
  std::map<int, int> got;
  for (const Row& r : RowsOf(Work(), "Baza12.db", 1)) ++got[static_cast<int>(Num(r[1]))];
  // count() is used because operator[] would insert the key it is asked for.
  EXPECT_EQ(got.count(0), 0u);
  EXPECT_EQ(got.count(1), 0u);
  EXPECT_GT(got[3], 0);
  // Either an empty field or a 0 counts as off.
  EXPECT_NE(Num(ProjectRow(1)[4]), 1) << "no dictionary rows: the switch stays off";
}

// Field 10 of the text rows numbers them across the whole table, not per project, so the second
// project must continue with unused numbers.
TEST_F(NewProjectTest, FurtherProjectsGetTheirOwnRowsAndFreshNumbers) {
  data::AppendProjectFromConfigSet(1);
  // The auxiliary set stands on project 1, as the add command leaves it.
  P().DP->LocateProject(1);
  ChooseKind(1);
  data::AppendProjectFromConfigSet(2);
  EXPECT_EQ(RowsOf(Work(), "Baza11.db", 2).size(), 29u);
  EXPECT_EQ(RowsOf(Work(), "Baza12.db", 2).size(), RowsOf(Work(), "Baza12.db", 1).size());
  EXPECT_EQ(Num(ProjectRow(2)[4]), 1);
  std::set<double> numbers;
  const auto rows = RowsOf(Work(), "Baza12.db");
  for (const Row& r : rows) numbers.insert(Num(r[10]));
  // A set drops duplicates, so equal sizes mean that no number occurs twice among the rows of both
  // projects.
  EXPECT_EQ(numbers.size(), rows.size());
}

// The second call repeats project number 1, which is already taken, and has to raise. Afterwards
// the tables must hold exactly the rows of the first call, and the project cursor must be out of
// its insert or edit state so that the next operation can start.
TEST_F(NewProjectTest, DatabaseErrorClearsTheBusyFlagAndLeavesNoHalfProject) {
  data::AppendProjectFromConfigSet(1);
  EXPECT_THROW(data::AppendProjectFromConfigSet(1), tables::DatabaseError);
  EXPECT_FALSE(P().BusyFlag);
  EXPECT_EQ(RowsOf(Work(), "Baza1.db").size(), 1u);
  EXPECT_EQ(RowsOf(Work(), "Baza11.db").size(), 29u);
  EXPECT_EQ(P().DM->Projekty.State(), tables::DataSetState::Browse);
}

// ---------------------------------------------------------------- reverse store

TEST_F(NewProjectTest, StoredParametersBecomeTheDefaultsOfTheChosenKind) {
  ChooseKind(1);
  P().Controls.SetText(ctl::FormMain.CmBoxConfig, "Wodociąg");
  data::AppendProjectFromConfigSet(1);
  Cursor& prj = P().DM->Projekty;
  {
    // The block ends the guard before the store runs, so the BusyFlag check after the call shows
    // what the call itself left behind.
    Busy busy(P());
    prj.Edit();
    prj.Fields(6).SetInteger(0);
    prj.Fields(10).SetInteger(99);  // Nr is not stored
    prj.Fields(11).SetString("RAMKA");
    prj.Fields(15).SetFloat(250);
    prj.Fields(19).Clear();  // stored as a float: 0
    prj.Fields(27).SetString("0.3");
    prj.Fields(28).Clear();  // stored as text: empty
    prj.Fields(32).SetString("Hydrant");
    prj.Fields(14).SetFloat(45);       // Az is not exchanged
    prj.Fields(39).SetString("opis");  // nor Opis1
    prj.Post();
  }
  data::StoreProjectDefaultsInConfigSet();
  EXPECT_FALSE(P().BusyFlag);
  Row stored;
  // The first row of kind index 1 has the key 2, 0.
  for (const Row& r : RowsOf(Settings(), "CONFIG1.DB"))
    if (Num(r[0]) == 2 && Num(r[1]) == 0) stored = r;
  ASSERT_FALSE(stored.empty());
  EXPECT_EQ(Num(stored[6]), 0);
  // The set keeps its own colour 5 although the project was given 99.
  EXPECT_EQ(Num(stored[10]), 5);
  EXPECT_EQ(Str(stored[11]), "RAMKA");
  EXPECT_EQ(Num(stored[15]), 250);
  EXPECT_FALSE(IsNull(stored[19]));
  EXPECT_EQ(Num(stored[19]), 0);
  EXPECT_EQ(Str(stored[27]), "0.3");
  EXPECT_TRUE(IsNull(stored[28]));
  EXPECT_EQ(Str(stored[32]), "Hydrant");
  EXPECT_TRUE(IsNull(stored[14]));
  // Still the caption of the set's own row 0; the project's "opis" has not replaced it.
  EXPECT_EQ(Str(stored[39]), "Poziom porównawczy");
  EXPECT_EQ(shell.HintStripKind(), 3);
  EXPECT_EQ(shell.HintStripText(),
            "Parametry bieżącego projektu zostały zapisane w zestawie konfiguracyjnym:  Wodociąg");
  // The sewer set is untouched, and the next water project starts from the stored values.
  for (const Row& r : RowsOf(Settings(), "CONFIG1.DB"))
    if (Num(r[0]) == 1 && Num(r[1]) == 0) {
      EXPECT_EQ(Num(r[15]), 500);
    }
  data::AppendProjectFromConfigSet(2);
  const Row next = ProjectRow(2);
  EXPECT_EQ(Num(next[15]), 250);
  EXPECT_EQ(Str(next[32]), "Hydrant");
  EXPECT_EQ(Str(next[27]), "0.3");
  // The store wrote 0 into field 6, yet a new project gets 1, because appending forces the route
  // model.
  EXPECT_EQ(Num(next[6]), 1);
}

// When the kind has no rows, the store has to insert one, and its second key field must be 0
// because that is the row read as the defaults of new projects.
TEST_F(NewProjectTest, StoringForAKindWithoutSetRowsMakesItsFirstRow) {
  data::AppendProjectFromConfigSet(1);
  {
    Cursor c("defaults");
    c.SetTable(Settings(), "CONFIG1.DB");
    c.Open();
    c.SetFilter("N0 = 3");
    c.SetFiltered(true);
    while (!c.IsEmpty()) {
      c.First();
      c.Delete();
    }
  }
  // Chosen only after the project was made: the combo box at the time of the store decides which
  // set is written.
  ChooseKind(2);
  data::StoreProjectDefaultsInConfigSet();
  std::vector<Row> rows;
  for (const Row& r : RowsOf(Settings(), "CONFIG1.DB"))
    if (Num(r[0]) == 3) rows.push_back(r);
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(Num(rows[0][1]), 0);
  EXPECT_EQ(Num(rows[0][15]), 500);
  EXPECT_EQ(shell.HintStripText(),
            "Parametry bieżącego projektu zostały zapisane w zestawie konfiguracyjnym:  Sieć cieplna");
}

// ---------------------------------------------------------------- drawing row writer

TEST_F(NewProjectTest, RowWriterIsTheInverseOfTheLoaderAndAgreesWithTheWholeWriter) {
  data::LoadDefaultDrawingConfig(3);
  // A copy, so the later comparisons do not depend on what happens to the shared object.
  data::TDrawingConfig original = *P().DrawingConfig;
  // AppendDrawingConfigRow writes from the configuration in memory, one row for each call, and the
  // caller supplies the page marker.
  for (int r = 0; r <= 28; ++r) data::AppendDrawingConfigRow(7, r, r == 0 ? 0 : r < 15 ? -1 : -2);
  const auto single = RowsOf(Work(), "Baza11.db", 7);
  ASSERT_EQ(single.size(), 29u);

  data::WriteDrawingConfigRows(P().DP->CfgDwgPom, 8, original);
  const auto whole = RowsOf(Work(), "Baza11.db", 8);
  ASSERT_EQ(whole.size(), 29u);
  // Starts at field 1 because field 0 holds the project number, 7 in one set and 8 in the other.
  // The cells are compared as stored values.
  for (int r = 0; r <= 28; ++r)
    for (int f = 1; f <= 40; ++f) EXPECT_EQ(single[r][f], whole[r][f]) << "row " << r << " N" << f;

  // Read back, the rows give the configuration they were written from.
  Cursor rows("rows");
  rows.SetTable(Work(), "Baza11.db");
  rows.Open();
  // The loader reads from the cursor's position, so the cursor must stand on row 0 of project 7.
  ASSERT_TRUE(rows.FindKey({int64_t(7), int64_t(0)}));
  data::TDrawingConfig back;
  data::LoadDrawingConfigFrom(rows, back, 1);
  for (int i = 1; i <= 28; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(back.LayerTable[i].Name, original.LayerTable[i].Name);
    EXPECT_EQ(back.LayerTable[i].Colour, original.LayerTable[i].Colour);
    EXPECT_FLOAT_EQ(back.LayerTable[i].Weight, original.LayerTable[i].Weight);
    EXPECT_EQ(back.TextStyles[i].Name, original.TextStyles[i].Name);
    EXPECT_DOUBLE_EQ(back.TextStyles[i].Height, original.TextStyles[i].Height);
    // TextStyles holds two runs of 28 entries: row i feeds entry i and entry 28 + i, so row 1
    // gives styles 1 and 29.
    EXPECT_EQ(back.TextStyles[28 + i].Font, original.TextStyles[28 + i].Font);
    EXPECT_DOUBLE_EQ(back.TextStyles[28 + i].Height, original.TextStyles[28 + i].Height);
    EXPECT_EQ(back.HatchTable[i].Pattern, original.HatchTable[i].Pattern);
    EXPECT_FLOAT_EQ(back.TableRows[i].Height, original.TableRows[i].Height);
    EXPECT_EQ(back.TableRows[i].Caption1, original.TableRows[i].Caption1);
    EXPECT_EQ(back.OptionWords[i], original.OptionWords[i]);
    EXPECT_FLOAT_EQ(back.FrameValues[i], original.FrameValues[i]);
    EXPECT_FLOAT_EQ(back.OptionFloats[i], original.OptionFloats[i]);
  }
  // Weights as they were stored, not their single-precision neighbours.
  EXPECT_EQ(Num(single[1][18]), 0.35);
}

// By the usual rule row 4 would carry -1. Asking for -2 shows that the marker comes from the
// argument and is not worked out from the row number.
TEST_F(NewProjectTest, RowWriterTakesTheGivenPageMarker) {
  data::LoadDefaultDrawingConfig(1);
  data::AppendDrawingConfigRow(3, 4, -2);
  const auto rows = RowsOf(Work(), "Baza11.db", 3);
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(Num(rows[0][1]), 4);
  EXPECT_EQ(Num(rows[0][2]), -2);
}

}  // namespace
