// The node list over the sample network in the data modules: the nodes of each scope written into
// ZESTAW6 and as a text file to look at, the connection node left to the parent profile outside
// the current profile's scope, each listed row a copy of its route row with the listed fields
// replaced, the choice of wells or inlets while the window exists, the caption, the print field
// settings, and a failed run that leaves the last list.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <limits>
#include <iomanip>
#include <map>
#include <string>
#include <vector>

#include "StatementsFixture.h"
#include "../sheets/qt/SampleNetwork.h"
#include "EarthworksSample.h"
#include "StatementsSample.h"
#include "data/AuxCursorSet.h"
#include "data/MainCursorSet.h"
#include "data/ProfileReaders.h"
#include "data/RowFields.h"
#include "data/SettingsModules.h"
#include "data/StatementCursors.h"
#include "platform/tables/Cursor.h"
#include "platform/tables/FieldCodec.h"
#include "platform/tables/Table.h"
#include "statements/NodeList.h"
#include "statements/StatementDriver.h"
#include "statements/StatementScope.h"

namespace {

namespace fs = std::filesystem;
namespace f = data::field;
namespace d = data::derived;
using statements::SkField;
using statements::TNodeListScope;
using statements::TStatementKind;
using tables::Cursor;
using tables::Value;

class NodeListStatementTest : public statementstest::StatementsFixture {
 protected:
  void Current(int k, int b, int t) {
    data::SelectProfile(k, b, t);
    P().DP->LocateProfile(0, 0, 0);
  }
  statements::TStatementWindow& Window() {
    return statements::StatementState(P()).Window(TStatementKind::NodeList);
  }
  // The listed nodes as "profile:point".
  std::vector<std::string> Listed() {
    Cursor& c = P().DZ->Wykaz;
    std::vector<std::string> out;
    for (c.First(); !c.Eof(); c.Next())
      out.push_back(c.FieldByName("N9").AsString() + ":" + c.FieldByName("N11").AsString());
    return out;
  }
  // The route rows of the sample's nodes by profile number and point name.
  std::map<std::string, std::vector<Value>> RouteRows() {
    std::map<std::string, std::vector<Value>> out;
    Cursor route("fxRouteRows");
    route.SetTable(P().WorkDb(), "Baza3.db");
    route.Open();
    for (route.First(); !route.Eof(); route.Next()) {
      if (route.Fields(f::ID).AsString() == "punkt") continue;
      std::vector<Value> values;
      for (int i = 0; i < statements::kNodeListFields; ++i) values.push_back(route.Fields(i).AsValue());
      out[data::TDP::ProfileIdOfRow(route) + ":" + route.Fields(f::Pkt).AsString()] = std::move(values);
    }
    return out;
  }
};

TEST_F(NodeListStatementTest, ScopesAndTheConnectionNode) {
  data::Program& p = P();
  struct Case {
    const char* name;
    int scope;
    int k, b, t;
    std::vector<std::string> listed;
  };
  // Profiles K1 (1), O1 (1.1), P1 (1.1.2), K2 (2); collector 2 has no outlet point.
  const Case cases[] = {
      {"whole project: each connection node once, by its parent", 0, 1, 0, 0,
       {"K1:W2", "K1:W3", "O1:A2", "P1:B2", "K2:C1", "K2:C2"}},
      {"branch with its connections", 2, 1, 1, 0, {"O1:A2", "P1:B2"}},
      {"the current profile lists its connection node", 3, 1, 1, 0, {"O1:W2", "O1:A2"}},
      {"the current connection likewise", 3, 1, 1, 2, {"P1:B1", "P1:B2"}},
      {"the current collector without an outlet point", 3, 2, 0, 0, {"K2:C1", "K2:C2"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetConfig("D8", c.scope);
    Current(c.k, c.b, c.t);
    statements::RefreshNodeList(p);
    EXPECT_EQ(Listed(), c.listed);
  }
}

// Each listed row is its route row, value for value, but for the fields the list replaces; the
// list written as text for a person to read.
TEST_F(NodeListStatementTest, SampleListAsTextAndCopiedValues) {
  data::Program& p = P();
  statements::RefreshNodeList(p);
  Cursor& c = p.DZ->Wykaz;
  const std::map<std::string, std::vector<Value>> source = RouteRows();
  const std::vector<std::string> names = {"N9", "N8", "N11", "N15", "N16", "N17", "N18", "N31", "N32", "N33",
                                          "N48", "N83", "N86", "N78", "N79", "N81", "SK15", "SK17", "SK24",
                                          "SK26", "SK27", "SK30"};
  const fs::path out = fs::path(TEST_OUTPUT_DIR) / "statements" / "node-list-sample.txt";
  fs::create_directories(out.parent_path());
  std::ofstream file(out);
  file << "Zestawienie punktów węzłowych: sieć przykładowa, wszystkie profile\n";
  file << std::setw(4) << "N10";
  for (const std::string& n : names) file << std::setw(9) << n;
  file << '\n';
  // The profile's structural number of each identifier, to find the route row.
  const std::map<std::string, std::string> profiles = {{"K1", "1"}, {"O1", "1.1"}, {"P1", "1.1.2"}, {"K2", "2"}};
  int number = 0;
  for (c.First(); !c.Eof(); c.Next()) {
    file << std::setw(4) << c.FieldByName("N10").AsString();
    for (const std::string& n : names) {
      std::string t = c.FieldByName(n).DisplayText();
      if (t.size() > 8) t = t.substr(0, 8);
      file << std::setw(9) << t;
    }
    file << '\n';
    const std::string key = profiles.at(c.FieldByName("N9").AsString()) + ":" + c.FieldByName("N11").AsString();
    SCOPED_TRACE(key);
    ASSERT_TRUE(source.count(key));
    const std::vector<Value>& row = source.at(key);
    EXPECT_EQ(c.FieldByName("N10").AsInteger(), ++number);  // numbered by the table
    const std::string stat = std::get<std::string>(row[f::Stat].index() ? row[f::Stat] : Value(std::string()));
    for (int i = 0; i < statements::kNodeListFields; ++i) {
      const Value got = c.Fields(i).AsValue();
      if (i == f::ID || i == f::Nr) continue;
      if (i == f::Typ && std::holds_alternative<std::monostate>(row[i])) {
        EXPECT_EQ(got, Value(std::string("Studnia")));  // the project's type
      } else if (i == f::OtherEnd(f::Kt)) {
        const double okt = std::holds_alternative<double>(row[i]) ? std::get<double>(row[i]) : 0;
        EXPECT_EQ(got, Value(180 - okt));
      } else if (i >= 122 && i <= 125 && !std::holds_alternative<std::monostate>(row[i])) {
        EXPECT_EQ(got, Value(180 - std::get<double>(row[i]))) << i;
      } else if ((i == SkField(15) || i == SkField(17) || i == SkField(27)) && stat != "Typowy" && stat != "Pref." &&
                 stat != "BS" && stat != "BEWA") {
        EXPECT_EQ(got, Value{}) << i;
      } else if ((i == SkField(24) || i == SkField(26) || i == SkField(30)) && stat != "Typowy") {
        EXPECT_EQ(got, Value{}) << i;
      } else {
        EXPECT_EQ(got, row[i]) << c.Fields(i).Name();
      }
    }
  }
  file.close();
  ASSERT_EQ(number, 6);
  // Checked by hand: W3 ("Pref.") keeps L1, L2 and Hs but not H1, H2 and st.; its outlet angle 0
  // reads K0 = 180; C2 without a type takes the project's "Studnia"; K1 is its identifier.
  c.First();
  c.MoveBy(1);
  EXPECT_EQ(c.FieldByName("N11").AsString(), "W3");
  EXPECT_EQ(c.FieldByName("N9").AsString(), "K1");
  EXPECT_EQ(c.FieldByName("N31").AsString(), "Pref.");
  EXPECT_FALSE(c.FieldByName("SK15").IsNull());
  EXPECT_TRUE(c.FieldByName("SK30").IsNull());
  EXPECT_EQ(c.FieldByName("N48").AsFloat(), 180);
  c.Last();
  EXPECT_EQ(c.FieldByName("N11").AsString(), "C2");
  EXPECT_EQ(c.FieldByName("N32").AsString(), "Studnia");
}

TEST_F(NodeListStatementTest, WellsAndInletsWhileTheWindowExists) {
  data::Program& p = P();
  statements::TStatementWindow& w = Window();
  std::vector<std::string> captions;
  w.Exists = true;
  w.SetCaption = [&](const std::string& s) { captions.push_back(s); };
  struct Case {
    TNodeListScope scope;
    std::vector<std::string> listed;
    const char* title;
  };
  const Case cases[] = {
      {TNodeListScope::Wells, {"K1:W2", "K1:W3", "P1:B2", "K2:C1"}, "ZESTAWIENIE STUDNI"},
      {TNodeListScope::Inlets, {"O1:A2", "P1:B2"}, "ZESTAWIENIE WPUSTÓW"},
      {TNodeListScope::All, {"K1:W2", "K1:W3", "O1:A2", "P1:B2", "K2:C1", "K2:C2"}, "ZESTAWIENIE PUNKTÓW WĘZŁOWYCH"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title);
    statements::NodeListState(p).Scope = c.scope;
    captions.clear();
    statements::RefreshNodeList(p);
    EXPECT_EQ(Listed(), c.listed);
    ASSERT_EQ(captions.size(), 2u);
    EXPECT_EQ(captions[0], "ZESTAWIENIA,   Projekt: 1  Osiedle     przeliczenie danych...");
    EXPECT_EQ(captions[1], std::string(c.title) + ",   Projekt: 1  Osiedle   Wszystkie profile");
  }
  // The inlet with a well system shows its slope (2 %) where the other shows its type.
  statements::NodeListState(p).Scope = TNodeListScope::Inlets;
  statements::RefreshNodeList(p);
  Cursor& rows = p.DZ->Wykaz;
  rows.First();
  EXPECT_EQ(rows.FieldByName("N83").AsString(), "WPUST");
  rows.Next();
  EXPECT_EQ(rows.FieldByName("N83").AsString(), "2");
  // Without the window every node is listed, whatever the choice.
  w.Exists = false;
  w.SetCaption = nullptr;
  statements::RefreshNodeList(p);
  EXPECT_EQ(Listed().size(), 6u);
  statements::NodeListState(p).Scope = TNodeListScope::All;
}

// A run that fails half-way leaves the last list; a list that names no profile empties it.
TEST_F(NodeListStatementTest, AFailedRunLeavesTheLastList) {
  data::Program& p = P();
  statements::RefreshNodeList(p);
  const std::vector<std::string> before = Listed();
  ASSERT_EQ(before.size(), 6u);
  p.DP->TrasaPom.Close();
  EXPECT_THROW(statements::RefreshNodeList(p), std::exception);
  p.DP->TrasaPom.Open();
  EXPECT_EQ(Listed(), before);
  EXPECT_FALSE(shell.WaitNoticeShown());

  SetConfig("D9", 1);
  {
    datatest::Busy busy(p);
    Cursor& projects = p.DM->Projekty;
    projects.Edit();
    projects.Fields(f::Ozn1).SetString(",,");
    projects.Post();
    p.DP->ProjektyPom.Refresh();
  }
  statements::RefreshNodeList(p);
  EXPECT_EQ(shell.HintStripText(), statements::kNoProfilesHint);
  EXPECT_TRUE(Listed().empty());
}

// A damaged route row's value that is not finite stays out of the list; a row stored in another
// code page is copied by its values.
TEST_F(NodeListStatementTest, ValuesThatAreNotFiniteAndRowsOfAnotherCodePage) {
  data::Program& p = P();
  {
    datatest::Busy busy(p);
    Cursor route("fxDamaged");
    route.SetTable(p.WorkDb(), "Baza3.db");
    route.Open();
    for (route.First(); !route.Eof(); route.Next())
      if (route.Fields(f::Pkt).AsString() == "C2") {
        route.Edit();
        route.Fields(f::RN4).SetFloat(std::numeric_limits<double>::infinity());
        route.Fields(f::X).SetFloat(std::numeric_limits<double>::quiet_NaN());
        route.Post();
      }
  }
  statements::RefreshNodeList(p);
  Cursor& c = p.DZ->Wykaz;
  c.Last();
  ASSERT_EQ(c.FieldByName("N11").AsString(), "C2");
  EXPECT_TRUE(c.Fields(f::RN4).IsNull());
  EXPECT_TRUE(c.Fields(f::X).IsNull());
  EXPECT_EQ(c.Fields(f::Y).AsFloat(), 0);

  // A row of a table read from another program's file, its text in code page 852.
  statements::TRouteLayout layout = statements::ReadRouteLayout(p);
  layout.CodePage = 852;
  const tables::Table& wykaz = *c.GetTable();
  statements::TNodeListRow row;
  row.Row.Bytes.reset(new uint8_t[layout.Offsets.back() + 4096]);
  std::memset(row.Row.Bytes.get(), 0, layout.Offsets.back() + 4096);
  tables::EncodeField(layout.Schema.fields[f::Pkt], row.Row.Bytes.get() + layout.Offsets[f::Pkt],
                      std::string("Łódź"), 852);
  tables::EncodeField(layout.Schema.fields[f::Mb], row.Row.Bytes.get() + layout.Offsets[f::Mb], 12.5);
  row.Profile = "K9";
  row.CatalogueParts = row.TypicalParts = true;
  std::vector<statements::TNodeListRow> rows;
  rows.push_back(std::move(row));
  statements::WriteNodeListRows(p, std::move(rows), layout);
  ASSERT_EQ(wykaz.RowCount(), 1u);
  c.First();
  EXPECT_EQ(c.FieldByName("N11").AsString(), "Łódź");
  EXPECT_EQ(c.FieldByName("N8").AsFloat(), 12.5);
  EXPECT_EQ(c.FieldByName("N9").AsString(), "K9");
  EXPECT_EQ(c.FieldByName("N10").AsInteger(), 1);
  EXPECT_TRUE(c.FieldByName("N48").IsNull());  // the list's own fields as the row gives them
}

TEST_F(NodeListStatementTest, PrintFieldsKeepTheirBits) {
  data::Program& p = P();
  statements::TNodeListPrintFields fields{};
  fields[0] = fields[3] = fields[9] = true;
  statements::SaveNodeListPrintFields(p, fields);
  EXPECT_EQ(p.DMC->Config.FieldByName("A9").AsInteger(), 1 | 8 | 512);
  EXPECT_EQ(statements::LoadNodeListPrintFields(p), fields);
  // Nothing is written while the program is busy (the boxes being loaded).
  {
    datatest::Busy busy(p);
    statements::SaveNodeListPrintFields(p, statements::TNodeListPrintFields{});
  }
  EXPECT_EQ(p.DMC->Config.FieldByName("A9").AsInteger(), 1 | 8 | 512);
}

}  // namespace
