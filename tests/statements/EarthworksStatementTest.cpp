// The earthworks statement over the sample network in the data modules: the driver's walk over the
// profiles of each scope through the auxiliary cursors, the statement written into ZESTAW3 and as
// a text file to look at, its totals, the description texts of the project's bits, a failed run
// that leaves the last statement, and values that are not finite kept out of the table.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <iomanip>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include "StatementsFixture.h"
#include "../sheets/qt/SampleNetwork.h"
#include "EarthworksSample.h"
#include "data/AuxCursorSet.h"
#include "data/MainCursorSet.h"
#include "data/ProfileReaders.h"
#include "data/RowFields.h"
#include "data/SettingsModules.h"
#include "data/StatementCursors.h"
#include "edit/ProfileRecalculation.h"
#include "platform/tables/Cursor.h"
#include "platform/tables/Errors.h"
#include "platform/tables/Table.h"
#include "statements/Earthworks.h"
#include "statements/StatementDriver.h"
#include "statements/StatementScope.h"

namespace {

namespace fs = std::filesystem;
namespace f = data::field;
using statements::TStatementKind;
using tables::Cursor;
using tables::Value;

// The sample network (collector 1 with branch 1.1 and its connection 1.1.2, collector 2) with
// entered terrain, the project's bedding 0.1 m, cover 0.3 m and walls of slope 1 (45°), every
// profile computed.
class EarthworksStatementTest : public statementstest::StatementsFixture {
 protected:
  EarthworksStatementTest() : StatementsFixture(false) {}


  void SetList(const std::string& list) {
    data::Program& p = P();
    Cursor& projects = p.DM->Projekty;
    datatest::Busy busy(p);
    projects.Edit();
    projects.Fields(f::Ozn1).SetString(list);
    projects.Post();
    p.DP->ProjektyPom.Refresh();
  }
  void Current(int k, int b, int t) {
    data::SelectProfile(k, b, t);
    P().DP->LocateProfile(0, 0, 0);
  }

  // The rows of ZESTAW3 as the window's cursor shows them.
  std::vector<std::vector<Value>> TableRows() {
    Cursor& c = P().DZ->Roboty;
    std::vector<std::vector<Value>> out;
    for (c.First(); !c.Eof(); c.Next()) {
      std::vector<Value> r;
      for (int i = 0; i < c.FieldCount(); ++i) r.push_back(c.Fields(i).AsValue());
      out.push_back(std::move(r));
    }
    return out;
  }
};

TEST_F(EarthworksStatementTest, DriverWalksTheScope) {
  data::Program& p = P();
  struct Case {
    const char* name;
    int scope;
    bool exact;
    const char* list;
    int k, b, t;  // current profile
    std::vector<std::string> visited;
  };
  const Case cases[] = {
      {"whole project", 0, false, "", 1, 1, 2, {"1", "1.1", "1.1.2", "2"}},
      {"collector", 1, false, "", 1, 1, 2, {"1", "1.1", "1.1.2"}},
      {"branch", 2, false, "", 1, 1, 2, {"1.1", "1.1.2"}},
      {"branch scope on a collector", 2, false, "", 1, 0, 0, {"1", "1.1", "1.1.2"}},
      {"current profile", 3, false, "", 1, 1, 2, {"1.1.2"}},
      {"list 3-1", 0, true, "3-1", 2, 0, 0, {"1", "1.1", "1.1.2"}},
      {"list 4-, 1", 1, true, "4-,1", 2, 0, 0, {"2", "1"}},
      {"list 1-3,2: named twice, computed twice", 2, true, "1-3,2", 2, 0, 0, {"1", "1.1", "1.1.2", "1.1"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetConfig("D8", c.scope);
    SetConfig("D9", c.exact ? 1 : 0);
    SetList(c.list);
    Current(c.k, c.b, c.t);
    std::vector<std::string> visited;
    EXPECT_TRUE(statements::ComputeStatements(p, TStatementKind::Earthworks,
                                              [&] { visited.push_back(p.DP->AuxProfileId()); }));
    EXPECT_EQ(visited, c.visited);
    // The auxiliary set is back on the current profile.
    EXPECT_EQ(p.DP->AuxProfileId(), p.DP->CurrentProfileId());
  }
}

TEST_F(EarthworksStatementTest, ScopeTextAndTheHintOfAnEmptyList) {
  data::Program& p = P();
  statements::TStatementWindow& w = statements::StatementState(p).Window(TStatementKind::Earthworks);
  std::vector<std::string> captions;
  w.Exists = true;
  w.SetCaption = [&](const std::string& s) { captions.push_back(s); };
  SetConfig("D8", 2);
  Current(1, 0, 0);
  statements::RefreshEarthworks(p);
  EXPECT_EQ(w.ScopeHeader, "Bieżące odgałęzienie nr: 1.0 + przyłącza");
  ASSERT_EQ(captions.size(), 2u);
  EXPECT_EQ(captions[0], "ROBOTY ZIEMNE,   Projekt: 1  Osiedle     przeliczenie danych...");
  EXPECT_EQ(captions[1], "BILANS ROBÓT ZIEMNYCH,   Projekt: 1  Osiedle   Bieżące odgałęzienie nr: 1.0 + przyłącza");
  EXPECT_FALSE(TableRows().empty());
  EXPECT_FALSE(shell.WaitNoticeShown());

  // A list without a single entry: the hint, an empty statement, the scope text kept.
  SetConfig("D9", 1);
  SetList(" , ");
  shell.ClearCalls();
  statements::RefreshEarthworks(p);
  EXPECT_EQ(shell.HintStripText(), statements::kNoProfilesHint);
  EXPECT_TRUE(TableRows().empty());
  EXPECT_EQ(w.ScopeHeader, "Bieżące odgałęzienie nr: 1.0 + przyłącza");
  EXPECT_EQ(statements::StatementState(p).TrenchVolume, 0);

  // Without the window the wait notice stands in for the caption while it runs.
  w.Exists = false;
  w.SetCaption = nullptr;
  SetList("1-2");
  shell.ClearCalls();
  statements::RefreshEarthworks(p);
  bool noticed = false;
  for (const auto& call : shell.Calls())
    if (call.kind == ui::ShellCall::Kind::ShowWaitNotice && call.line2 == statements::kEarthworksWaitText) noticed = true;
  EXPECT_TRUE(noticed);
  EXPECT_FALSE(shell.WaitNoticeShown());
}

// The statement of the whole sample network, written as text for a person to read, with a few of
// its values checked by hand.
TEST_F(EarthworksStatementTest, SampleStatementAsText) {
  data::Program& p = P();
  SetConfig("D8", 0);
  statements::RefreshEarthworks(p);
  Cursor& c = p.DZ->Roboty;
  const fs::path out = fs::path(TEST_OUTPUT_DIR) / "statements" / "earthworks-sample.txt";
  fs::create_directories(out.parent_path());
  std::ofstream file(out);
  file << "Zestawienie robót ziemnych: sieć przykładowa, wszystkie profile\n";
  for (int i = 0; i < c.FieldCount(); ++i) file << std::setw(i == 0 ? 6 : 9) << c.Fields(i).Name();
  file << '\n';
  int rows = 0;
  double vr = 0, vk = 0, vp = 0;
  for (c.First(); !c.Eof(); c.Next(), ++rows) {
    for (int i = 0; i < c.FieldCount(); ++i) {
      const tables::Field& fld = c.Fields(i);
      std::string t = fld.DisplayText();
      if (t.size() > 8 && fld.Type() == tables::FieldType::Alpha) t = t.substr(0, 8);
      file << std::setw(i == 0 ? 6 : 9) << t;
    }
    file << '\n';
    vr += c.FieldByName("Vr").AsFloat();
    vk += c.FieldByName("Vk").AsFloat();
    vp += c.FieldByName("Vp").AsFloat();
  }
  file << "Razem: Vr " << vr << "  Vk " << vk << "  Vp " << vp << '\n';
  file.close();
  ASSERT_EQ(rows, 9);
  // Checked by hand. The first length, W1 - t1 (0.7 m wide, walls at 45°, pipe levels 100.6 at W1
  // and 100.55 at t1, bottom 0.1 m of bedding under a 0.3 m pipe, terrain 102 and 101.5): depths
  // 1.5 and 1.05, top widths 3.7 and 2.8; middle section at 5 m: terrain 101.75, bottom 100.475,
  // depth 1.275; V = 10 / 6 x (3.3 + 4 x 2.518 + 1.8375) = 25.35 m³.
  auto at = [&](int row, const char* name) {
    c.First();
    c.MoveBy(row);
    return c.FieldByName(name).AsFloat();
  };
  EXPECT_NEAR(at(0, "Z1"), 1.5, 1e-9);
  EXPECT_NEAR(at(0, "Z2"), 1.05, 1e-9);
  EXPECT_NEAR(at(0, "S1"), 3.7, 1e-9);
  EXPECT_NEAR(at(0, "S2"), 2.8, 1e-9);
  EXPECT_NEAR(at(0, "Vr"), 25.35, 0.005);
  EXPECT_NEAR(at(0, "Vp"), (0.7 + 0.7) * 0.7 * 10, 1e-9);  // bedding, pipe and cover 0.7 m high
  // The last length of collector 1, t2 - W3, comes out of the ground (depths 0.15 and -0.21): only
  // its first 3.35 m are dug (down to 0 at 8.03 x 0.15 / 0.36), V = 3.35 / 6 x (0.1275 + 4 x 0.0579) = 0.20 m³.
  EXPECT_NEAR(at(3, "Z1"), 0.15, 1e-9);
  EXPECT_NEAR(at(3, "Z2"), 100.0985 - (100.40985 - 0.1), 1e-9);
  EXPECT_NEAR(at(3, "Vr"), 0.20, 0.005);
  // The connection 1.1.2 has no trench computed: one row "brak wykopu" with nothing after Obs.
  c.First();
  c.MoveBy(6);
  EXPECT_EQ(c.FieldByName("Lp").AsString(), "1.1.2");
  EXPECT_EQ(c.FieldByName("Typ").AsString(), "brak");
  EXPECT_EQ(c.FieldByName("Rodz").AsString(), "wykopu");
  EXPECT_TRUE(c.FieldByName("Vr").IsNull());
  EXPECT_TRUE(c.FieldByName("Vc").IsNull());
  // The totals of the last row are the sums over every row of every profile.
  c.Last();
  EXPECT_NEAR(c.FieldByName("Vc").AsFloat(), vr, 1e-9);
  EXPECT_NEAR(c.FieldByName("Vck").AsFloat(), vk, 1e-9);
  EXPECT_NEAR(c.FieldByName("Vcp").AsFloat(), vp, 1e-9);
  const statements::TStatementState& state = statements::StatementState(p);
  EXPECT_NEAR(static_cast<double>(state.TrenchVolume), vr, 1e-9);
  EXPECT_NEAR(static_cast<double>(state.PipeVolume), vk, 1e-9);
  EXPECT_NEAR(static_cast<double>(state.BeddingVolume), vp, 1e-9);
}

}  // namespace

namespace {

// The trench description fields of every row of profile 2 (collector C1 - C2).
void SetDescriptions(data::Program& p) {
  namespace d = data::derived;
  datatest::Busy busy(p);
  Cursor route("fxDescriptions");
  route.SetTable(p.WorkDb(), "Baza3.db");
  route.Open();
  for (route.First(); !route.Eof(); route.Next()) {
    if (route.Fields(f::Kolektor).AsInteger() != 2) continue;
    route.Edit();
    const std::pair<int, const char*> texts[] = {{d::OtherEnd(d::Text1), "tekst 1"}, {d::OtherEnd(d::Text2), "tekst 2"},
                                                 {d::OtherEnd(d::Ozn1), "ozn 1"},    {d::OtherEnd(d::Ozn2), "ozn 2"},
                                                 {d::OtherEnd(d::Opis1), "opis 1"},  {d::OtherEnd(d::Opis2), "opis 2"}};
    for (const auto& [n, t] : texts) route.Fields(n).SetString(t);
    route.Post();
  }
}

void SetProjectField(data::Program& p, int n, const Value& v) {
  datatest::Busy busy(p);
  Cursor project("fxProjectField");
  project.SetTable(p.WorkDb(), "Baza1.db");
  project.Open();
  project.First();
  project.Edit();
  project.Fields(n).SetValue(v);
  project.Post();
}

}  // namespace

TEST_F(EarthworksStatementTest, DescriptionTextsFollowTheProjectsBits) {
  data::Program& p = P();
  SetDescriptions(p);
  SetConfig("D9", 1);
  SetList("4");  // collector 2
  struct Case {
    int bits;
    const char *first, *second;
  };
  for (const Case c : {Case{0, "tekst 1", "tekst 2"}, Case{1, "ozn 1", "ozn 2"}, Case{3, "opis 1", "opis 2"},
                       Case{2, "tekst 1", "tekst 2"}}) {
    SCOPED_TRACE(c.bits);
    SetProjectField(p, f::Wersja, int64_t(c.bits));
    statements::RefreshEarthworks(p);
    Cursor& rows = p.DZ->Roboty;
    ASSERT_GT(rows.RecordCount(), 0);
    for (rows.First(); !rows.Eof(); rows.Next()) {
      EXPECT_EQ(rows.FieldByName("Lp").AsString(), "2");
      EXPECT_EQ(rows.FieldByName("Opis1").AsString(), c.first);
      EXPECT_EQ(rows.FieldByName("Opis2").AsString(), c.second);
    }
  }
}

// The level reference of the project: axis levels put the trench bottom half the inside diameter
// lower than invert levels do.
TEST_F(EarthworksStatementTest, AxisLevelsDigDeeperByHalfTheInsideDiameter) {
  data::Program& p = P();
  statements::RefreshEarthworks(p);
  const std::vector<std::vector<Value>> inverts = TableRows();
  SetProjectField(p, f::Kt, 1.0);
  statements::RefreshEarthworks(p);
  Cursor& rows = p.DZ->Roboty;
  ASSERT_EQ(static_cast<size_t>(rows.RecordCount()), inverts.size());
  const int z1 = rows.GetTable()->Schema().FieldIndex("Z1"), z2 = rows.GetTable()->Schema().FieldIndex("Z2");
  size_t i = 0;
  for (rows.First(); !rows.Eof(); rows.Next(), ++i) {
    if (rows.FieldByName("Typ").AsString() == "brak") continue;
    EXPECT_NEAR(rows.Fields(z1).AsFloat() - std::get<double>(inverts[i][z1]), 0.15, 1e-9) << i;
    EXPECT_NEAR(rows.Fields(z2).AsFloat() - std::get<double>(inverts[i][z2]), 0.15, 1e-9) << i;
  }
}

// A run that fails half-way leaves the last statement and its totals.
TEST_F(EarthworksStatementTest, AFailedRunLeavesTheLastStatement) {
  data::Program& p = P();
  statements::RefreshEarthworks(p);
  const std::vector<std::vector<Value>> before = TableRows();
  const long double total = statements::StatementState(p).TrenchVolume;
  ASSERT_FALSE(before.empty());
  p.DP->TerenSpr.Close();
  EXPECT_THROW(statements::RefreshEarthworks(p), std::exception);
  p.DP->TerenSpr.Open();
  EXPECT_EQ(TableRows(), before);
  EXPECT_EQ(statements::StatementState(p).TrenchVolume, total);
  EXPECT_EQ(p.DP->AuxProfileId(), p.DP->CurrentProfileId());
}

// A pipe level at node C2 that is not finite or lies beyond the program's range (a damaged row)
// empties what it is used for and nothing else: length c1 - C2 shows no depths, top widths or
// trench volume while its pipe and bedding stand; C1 - c1, of the same segment, keeps its volume
// (19.39 m³); every other row is as before, and the totals go on without the damaged length.
TEST_F(EarthworksStatementTest, ADamagedPipeLevelEmptiesOnlyTheLengthItEnds) {
  data::Program& p = P();
  statements::RefreshEarthworks(p);
  const std::vector<std::vector<Value>> sound = TableRows();
  const long double soundTotal = statements::StatementState(p).TrenchVolume;
  const tables::TableSchema& schema = p.DZ->Roboty.GetTable()->Schema();
  auto at = [&](const char* name) { return static_cast<size_t>(schema.FieldIndex(name)); };
  // Collector 2 comes last: C1 - c1, then c1 - C2.
  ASSERT_GE(sound.size(), 2u);
  const size_t damaged = sound.size() - 1, neighbour = damaged - 1;
  ASSERT_EQ(std::get<std::string>(sound[damaged][at("Lp")]), "2");
  ASSERT_EQ(std::get<std::string>(sound[neighbour][at("Lp")]), "2");
  EXPECT_NEAR(std::get<double>(sound[neighbour][at("Vr")]), 19.39, 0.005);
  const double damagedVolume = std::get<double>(sound[damaged][at("Vr")]);
  ASSERT_GT(damagedVolume, 0);

  // A finite level beyond the program's range is damage as much as a NaN is.
  for (const double level : {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(),
                             -std::numeric_limits<double>::infinity(), 1e300, -1e300, 10000.0}) {
    SCOPED_TRACE(level);
    {
      datatest::Busy busy(p);
      Cursor route("fxDamaged");
      route.SetTable(p.WorkDb(), "Baza3.db");
      route.Open();
      for (route.First(); !route.Eof(); route.Next())
        if (route.Fields(f::Pkt).AsString() == "C2") {
          route.Edit();
          route.Fields(f::RN4).SetFloat(level);
          route.Post();
        }
    }
    statements::RefreshEarthworks(p);
    const std::vector<std::vector<Value>> rows = TableRows();
    ASSERT_EQ(rows.size(), sound.size());
    for (size_t i = 0; i < damaged; ++i) EXPECT_EQ(rows[i], sound[i]) << "row " << i;
    for (size_t k = 0; k < schema.fields.size(); ++k) {
      const std::string& name = schema.fields[k].name;
      SCOPED_TRACE(name);
      const Value& v = rows[damaged][k];
      if (name == "Vr" || name == "Z1" || name == "Z2" || name == "S1" || name == "S2")
        EXPECT_TRUE(std::holds_alternative<std::monostate>(v));
      else if (name == "Vc")
        EXPECT_EQ(v, sound[neighbour][k]);
      else
        EXPECT_EQ(v, sound[damaged][k]);
    }
    EXPECT_NEAR(static_cast<double>(statements::StatementState(p).TrenchVolume),
                static_cast<double>(soundTotal) - damagedVolume, 1e-9);
  }
}
