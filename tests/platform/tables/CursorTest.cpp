#include <gtest/gtest.h>

#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "EngineFixture.h"
#include "platform/tables/ParadoxFile.h"
#include "platform/tables/FieldCodec.h"

namespace tables_test {

// ---------------------------------------------------------------- key order and key violation

TEST_F(EngineTest, RowsComeInKeyOrderAndDuplicateKeysAreRefused) {
  db->CreateTable("Route.db", RouteSchema());
  Cursor c("Trasa");
  c.SetTable(*db, "route.DB");  // names are found without regard to case
  c.Open();
  for (int pz : {500, -20, 300, 0, 100000, 250}) AddRoute(c, {1, 1, 0, 0, 0, 1, pz, 0}, pz / 100.0, "PZ");
  EXPECT_EQ(Keys(c), (std::vector<int>{-20, 0, 250, 300, 500, 100000}));

  c.Last();
  c.Append();
  for (int i = 0; i < 8; ++i) c.Fields(i).SetInteger(std::vector<int>{1, 1, 0, 0, 0, 1, 300, 0}[i]);
  c.FieldByName("N9").SetString("duplikat");
  try {
    c.Post();
    FAIL() << "a duplicate key was posted";
  } catch (const DatabaseError& e) {
    EXPECT_EQ(e.Kind(), DbErrorKind::KeyViolation);
  }
  EXPECT_EQ(c.State(), DataSetState::Insert);  // the user can correct the value or cancel
  c.Cancel();
  EXPECT_EQ(c.RecordCount(), 6);

  // Changing a key through an edit moves the row and keeps the cursor on it.
  ASSERT_TRUE(c.FindKey({int64_t(1), int64_t(1), int64_t(0), int64_t(0), int64_t(0), int64_t(1), int64_t(-20)}));
  c.Edit();
  c.FieldByName("N6").SetInteger(400);
  c.Post();
  EXPECT_EQ(c.FieldByName("N6").AsInteger(), 400);
  EXPECT_EQ(c.FieldByName("N8").AsFloat(), -0.2);
  EXPECT_EQ(Keys(c), (std::vector<int>{0, 250, 300, 400, 500, 100000}));

  // A key changed up or down but still between the same neighbours: the row keeps its place, the
  // editing cursor stays on it, another cursor stays on its own row.
  Cursor other("Inny");
  other.SetTable(*db, "Route.db");
  other.Open();
  ASSERT_TRUE(other.FindKey({int64_t(1), int64_t(1), int64_t(0), int64_t(0), int64_t(0), int64_t(1), int64_t(500)}));
  const auto key = [](int pz) {
    return std::vector<Value>{int64_t(1), int64_t(1), int64_t(0), int64_t(0), int64_t(0), int64_t(1), int64_t(pz)};
  };
  struct Shift {
    int from, to;
    std::vector<int> keys;
  };
  for (const Shift& s : {Shift{300, 350, {0, 250, 350, 400, 500, 100000}}, Shift{350, 260, {0, 250, 260, 400, 500, 100000}},
                         Shift{260, 300, {0, 250, 300, 400, 500, 100000}}}) {
    SCOPED_TRACE(s.to);
    ASSERT_TRUE(c.FindKey(key(s.from)));
    c.Edit();
    c.FieldByName("N6").SetInteger(s.to);
    c.Post();
    EXPECT_EQ(c.FieldByName("N6").AsInteger(), s.to);
    EXPECT_EQ(c.RecNo(), 3);
    EXPECT_EQ(other.FieldByName("N6").AsInteger(), 500);
    EXPECT_EQ(Keys(c), s.keys);
    EXPECT_FALSE(c.FindKey(key(s.from)));
    EXPECT_TRUE(c.FindKey(key(s.to)));
  }

  // An edit onto another row's key is a key violation and changes nothing.
  ASSERT_TRUE(c.FindKey({int64_t(1), int64_t(1), int64_t(0), int64_t(0), int64_t(0), int64_t(1), int64_t(0)}));
  c.Edit();
  c.FieldByName("N6").SetInteger(500);
  EXPECT_THROW(c.Post(), DatabaseError);
  c.Cancel();
  EXPECT_EQ(Keys(c), (std::vector<int>{0, 250, 300, 400, 500, 100000}));
}

// ---------------------------------------------------------------- key seeks with 1 to 8 values

TEST_F(EngineTest, FindKeyTakesOneToEightLeadingValues) {
  db->CreateTable("Route.db", RouteSchema());
  Cursor c("Trasa");
  c.SetTable(*db, "Route.db");
  c.Open();
  // Two projects, two collectors, two branches; three points each.
  for (int p = 1; p <= 2; ++p)
    for (int k = 1; k <= 2; ++k)
      for (int b = 0; b <= 1; ++b)
        for (int pz : {0, 1000, 2000})
          AddRoute(c, {p, k, b, 0, 0, pz == 0 ? 0 : 1, pz, pz == 0 ? 0 : pz - 1000}, pz / 100.0, "PZ",
                   "P" + std::to_string(p * 1000 + k * 100 + b * 10 + pz / 1000));

  struct Case {
    std::vector<Value> key;
    bool found;
    std::string pkt;  // the first row of the match
  };
  const std::vector<Case> cases = {
      {{int64_t(2)}, true, "P2100"},
      {{int64_t(2), int64_t(2)}, true, "P2200"},
      {{int64_t(2), int64_t(2), int64_t(1)}, true, "P2210"},
      {{int64_t(2), int64_t(2), int64_t(1), int64_t(0)}, true, "P2210"},
      {{int64_t(2), int64_t(2), int64_t(1), int64_t(0), int64_t(0)}, true, "P2210"},
      {{int64_t(2), int64_t(2), int64_t(1), int64_t(0), int64_t(0), int64_t(1)}, true, "P2211"},
      {{int64_t(2), int64_t(2), int64_t(1), int64_t(0), int64_t(0), int64_t(1), int64_t(2000)}, true, "P2212"},
      {{int64_t(2), int64_t(2), int64_t(1), int64_t(0), int64_t(0), int64_t(1), int64_t(2000), int64_t(1000)},
       true, "P2212"},
      {{int64_t(2), int64_t(2), int64_t(1), int64_t(0), int64_t(0), int64_t(1), int64_t(2000), int64_t(999)},
       false, ""},
      {{int64_t(3)}, false, ""},
      {{1.0, 2.0}, true, "P1200"},  // numbers given for integer keys
  };
  for (const auto& cs : cases) {
    SCOPED_TRACE(cs.key.size());
    c.First();
    c.Next();  // somewhere else first: a failed seek must not move
    std::string before = c.FieldByName("N11").AsString();
    EXPECT_EQ(c.FindKey(cs.key), cs.found);
    EXPECT_EQ(c.FieldByName("N11").AsString(), cs.found ? cs.pkt : before);
  }
  // Nearest: the first row at or after the values.
  c.FindNearest({int64_t(1), int64_t(2), int64_t(0), int64_t(0), int64_t(0), int64_t(1), int64_t(1500)});
  EXPECT_EQ(c.FieldByName("N11").AsString(), "P1202");
  EXPECT_THROW(c.FindKey({}), DatabaseError);
}

// ---------------------------------------------------------------- master links

TEST_F(EngineTest, MasterLinkFollowsTheMasterAndCanBeChangedAtRunTime) {
  db->CreateTable("Prof.db", ProfileSchema());
  db->CreateTable("Route.db", RouteSchema());
  Cursor prof("Profile"), route("Trasa");
  prof.SetTable(*db, "Prof.db");
  route.SetTable(*db, "Route.db");
  prof.Open();
  route.Open();
  for (auto [k, b] : std::vector<std::pair<int, int>>{{1, 0}, {1, 1}, {2, 0}}) {
    prof.AppendRecord({int64_t(1), int64_t(k), int64_t(b), int64_t(0)});
    for (int pz = 0; pz < 3 + k + b; ++pz) AddRoute(route, {1, k, b, 0, 0, pz ? 1 : 0, pz * 100, 0}, pz, "PZ");
  }
  route.SetMaster(&prof, {"N0", "N1", "N2", "N3"});
  int scrolls = 0;
  route.AfterScroll = [&](Cursor&) { ++scrolls; };
  std::vector<int> counts;
  for (prof.First(); !prof.Eof(); prof.Next()) counts.push_back(route.RecordCount());
  EXPECT_EQ(counts, (std::vector<int>{4, 5, 5}));
  EXPECT_GE(scrolls, 3);  // each master move puts the detail on its first row
  // Whoever hears of a master move finds the detail on the new master's rows already (a project
  // applied on its move reads its own drawing rows, not the previous project's).
  std::vector<int> heard;
  const int id = prof.AddListener([&](Cursor&, CursorEvent e) {
    if (e == CursorEvent::Scrolled && !prof.Eof()) heard.push_back(route.RecordCount());
  });
  for (prof.First(); !prof.Eof(); prof.Next()) {
  }
  prof.RemoveListener(id);
  EXPECT_EQ(heard, counts);

  // A new detail row takes the master's link values.
  prof.First();
  route.Last();
  route.Append();
  route.FieldByName("N5").SetInteger(1);
  route.FieldByName("N6").SetInteger(9999);
  route.Post();
  EXPECT_EQ(route.FieldByName("N1").AsInteger(), 1);
  EXPECT_EQ(route.FieldByName("N2").AsInteger(), 0);
  EXPECT_EQ(route.RecordCount(), 5);

  // Changed at run time: now the detail shows every row of the master's collector.
  route.SetMaster(&prof, {"N0", "N1"});
  prof.First();
  EXPECT_EQ(route.RecordCount(), 10);
  prof.Last();
  EXPECT_EQ(route.RecordCount(), 5);
  // A link on fields that are not a key prefix still selects the right rows.
  route.SetMaster(&prof, {"N2"});
  prof.First();  // branch 0
  EXPECT_EQ(route.RecordCount(), 10);
  // Removed: every row.
  route.SetMaster(nullptr, {});
  EXPECT_EQ(route.RecordCount(), 15);
}

// ---------------------------------------------------------------- filters

TEST_F(EngineTest, FilterExpressionsAndCallbacksSelectRows) {
  db->CreateTable("Route.db", RouteSchema());
  Cursor c("Trasa");
  c.SetTable(*db, "Route.db");
  c.Open();
  AddRoute(c, {1, 3, 0, 0, 0, 0, 0, 0}, 0, "PZ");
  AddRoute(c, {1, 3, 0, 0, 0, 1, 50, 0}, 0.5, "punkt");
  AddRoute(c, {1, 3, 0, 0, 0, 1, 100, 0}, 1, "PW");
  AddRoute(c, {1, 3, 1, 0, 0, 0, 0, 0}, -2, "PZ");
  AddRoute(c, {1, 4, 0, 0, 0, 0, 0, 0}, 3, "pz");  // case counts
  c.Append();                                        // a row with a blank N8 and N9
  c.FieldByName("N0").SetInteger(2);
  c.Post();

  struct Case {
    const char* expr;
    int count;
  };
  const std::vector<Case> cases = {
      {"(N9 = 'PZ') or (N9 = 'PW')", 3},
      {"N8 > 0", 3},
      {"(N1 = 3) and (N2 = 0)", 3},
      {"N9 = 'punkt'", 1},
      {"not (N9 = 'PZ')", 4},
      {"N8 >= 0", 4},  // a blank number satisfies no comparison
      {"N8 <> 0", 4},
      {"N9 = ''", 1},  // a blank text is the empty text
      {"N8 = null", 1},
      {"N9 = null", 1},
      {"N9 <> null", 5},
      {"(N1 = 3) and ((N9 = 'PZ') or (N9 = 'PW')) and N8 > 0.5", 1},
  };
  c.SetFiltered(true);
  for (const auto& cs : cases) {
    SCOPED_TRACE(cs.expr);
    c.SetFilter(cs.expr);
    EXPECT_EQ(c.RecordCount(), cs.count);
    int n = 0;
    for (c.First(); !c.Eof(); c.Next()) ++n;
    EXPECT_EQ(n, cs.count);
  }
  for (const char* bad : {"N8 >", "(N9 = 'PZ'", "Nope = 1", "N9 = 'x", "N8 = 'abc'", "N9 'PZ'"})
    EXPECT_THROW(c.SetFilter(bad), DatabaseError) << bad;

  // A callback together with an expression; both must pass.
  c.SetFilter("N1 = 3");
  c.OnFilterRecord = [](Cursor& cur) { return cur.FieldByName("N6").AsInteger() >= 50; };
  EXPECT_EQ(c.RecordCount(), 2);
  c.SetFilter("");
  EXPECT_EQ(c.RecordCount(), 2);  // 50 and 100; the collector 4 row has PZ 0
  // Switched off, everything shows again.
  c.SetFiltered(false);
  EXPECT_EQ(c.RecordCount(), 6);
}

// ---------------------------------------------------------------- events

TEST_F(EngineTest, EventsComeInOrderAndSilentAbortLeavesTheTableAsItWas) {
  db->CreateTable("Prof.db", ProfileSchema());
  Cursor c("Profile");
  c.SetTable(*db, "Prof.db");
  c.Open();
  c.AppendRecord({int64_t(1), int64_t(1), int64_t(0), int64_t(0), 10.0, std::string("A")});
  c.AppendRecord({int64_t(1), int64_t(2), int64_t(0), int64_t(0), 20.0, std::string("B")});

  std::vector<std::string> log;
  auto rec = [&](const char* n) { return [&log, n](Cursor&) { log.push_back(n); }; };
  c.BeforeInsert = rec("BeforeInsert");
  c.OnNewRecord = rec("OnNewRecord");
  c.AfterInsert = rec("AfterInsert");
  c.BeforeEdit = rec("BeforeEdit");
  c.AfterEdit = rec("AfterEdit");
  c.BeforePost = rec("BeforePost");
  c.AfterPost = rec("AfterPost");
  c.BeforeCancel = rec("BeforeCancel");
  c.AfterCancel = rec("AfterCancel");
  c.BeforeDelete = rec("BeforeDelete");
  c.AfterDelete = rec("AfterDelete");
  c.BeforeScroll = rec("BeforeScroll");
  c.AfterScroll = rec("AfterScroll");

  c.Insert();
  c.FieldByName("N1").SetInteger(3);
  c.Post();
  EXPECT_EQ(log, (std::vector<std::string>{"BeforeInsert", "BeforeScroll", "OnNewRecord", "AfterInsert",
                                           "AfterScroll", "BeforePost", "AfterPost"}));
  log.clear();
  c.Edit();
  c.FieldByName("N9").SetString("C");
  c.Cancel();
  c.Delete();
  EXPECT_EQ(log, (std::vector<std::string>{"BeforeEdit", "AfterEdit", "BeforeCancel", "AfterCancel",
                                           "BeforeDelete", "BeforeScroll", "AfterDelete", "AfterScroll"}));

  // A guard that refuses: the table stays as it was and no box is involved.
  auto snapshot = [&] {
    std::vector<std::string> s;
    Cursor r("reader");
    r.SetTable(*db, "Prof.db");
    r.Open();
    for (r.First(); !r.Eof(); r.Next())
      s.push_back(r.FieldByName("N1").AsString() + ":" + r.FieldByName("N8").AsString() + ":" +
                  r.FieldByName("N9").AsString());
    return s;
  };
  const auto before = snapshot();
  c.BeforePost = [](Cursor&) { throw SilentAbort(); };
  c.First();
  c.Edit();
  c.FieldByName("N8").SetFloat(99);
  EXPECT_THROW(c.Post(), SilentAbort);
  EXPECT_EQ(c.State(), DataSetState::Edit);
  c.Cancel();
  c.Insert();
  c.FieldByName("N1").SetInteger(7);
  EXPECT_THROW(c.Post(), SilentAbort);
  c.Cancel();
  c.BeforeDelete = [](Cursor&) { throw SilentAbort(); };
  EXPECT_THROW(c.Delete(), SilentAbort);
  c.BeforeInsert = [](Cursor&) { throw SilentAbort(); };
  EXPECT_THROW(c.Append(), SilentAbort);
  EXPECT_EQ(c.State(), DataSetState::Browse);
  c.BeforeEdit = [](Cursor&) { throw SilentAbort(); };
  EXPECT_THROW(c.Edit(), SilentAbort);
  EXPECT_EQ(c.State(), DataSetState::Browse);
  EXPECT_EQ(snapshot(), before);
}

TEST_F(EngineTest, FieldChangeEventFiresOnEveryCodeAssignment) {
  db->CreateTable("Prof.db", ProfileSchema());
  Cursor c("Profile");
  c.SetTable(*db, "Prof.db");
  c.Open();
  c.AppendRecord({int64_t(1), int64_t(1), int64_t(0), int64_t(0), 10.0});
  std::vector<double> seen;
  c.FieldByName("N8").OnChange = [&](Field& f) { seen.push_back(f.AsFloat()); };
  c.Edit();
  c.FieldByName("N8").SetFloat(12.5);
  c.FieldByName("N8").SetFloat(12.5);  // the same value still fires
  c.Fields(4).SetString("7");          // by position and as text
  EXPECT_EQ(seen, (std::vector<double>{12.5, 12.5, 7}));

  // A handler that refuses a value leaves the old one in the buffer.
  c.FieldByName("N8").OnChange = [](Field& f) {
    if (f.AsFloat() < 0) throw SilentAbort();
  };
  EXPECT_THROW(c.FieldByName("N8").SetFloat(-1), SilentAbort);
  EXPECT_EQ(c.FieldByName("N8").AsFloat(), 7);
  c.Post();
  EXPECT_EQ(c.FieldByName("N8").AsFloat(), 7);
  // Writing outside the edit state is an error, not a silent change.
  EXPECT_THROW(c.FieldByName("N8").SetFloat(1), DatabaseError);
}

// An assignment "if different" stores exactly what the plain assignment stores, and is left out
// (no OnChange, no notice) only where those bytes are in the buffer already: null is not 0 nor
// -0, a text is compared as it is stored (cut to the width, in the table's page).
TEST_F(EngineTest, AssignmentsOfTheBytesHeldAreLeftOutAndOthersStoreAsThePlainOnes) {
  db->CreateTable("Prof.db", ProfileSchema());
  enum class Call { Text, Number, Whole, Null };
  const std::string fifteen(15, 'x'), twenty(20, 'x');
  const struct Case {
    const char* what;
    int field;             // 4 N8 number, 5 N9 text(15), 6 N10 whole number
    Value held;            // monostate: null
    Call call;
    std::string text;
    double number = 0;
    int32_t whole = 0;
    bool assigned;
  } cases[] = {
      {"the same number", 4, 12.5, Call::Number, "", 12.5, 0, false},
      {"another number", 4, 12.5, Call::Number, "", 12.25, 0, true},
      {"0 over null", 4, std::monostate{}, Call::Number, "", 0.0, 0, true},
      {"-0 over 0", 4, 0.0, Call::Number, "", -0.0, 0, true},
      {"null over 0", 4, 0.0, Call::Null, "", 0, 0, true},
      {"null over null", 4, std::monostate{}, Call::Null, "", 0, 0, false},
      {"a number's text, the number held", 4, 7.0, Call::Text, "7", 0, 0, false},
      {"the same text", 5, std::string("abc"), Call::Text, "abc", 0, 0, false},
      {"another text", 5, std::string("abc"), Call::Text, "abd", 0, 0, true},
      {"a text cut to what is held", 5, fifteen, Call::Text, twenty, 0, 0, false},
      {"an empty text over null", 5, std::monostate{}, Call::Text, "", 0, 0, false},
      {"an empty text over a text", 5, std::string("abc"), Call::Text, "", 0, 0, true},
      {"the same Polish letters", 5, std::string("żółw Ćma"), Call::Text, "żółw Ćma", 0, 0, false},
      {"another Polish letter", 5, std::string("żółw"), Call::Text, "żółć", 0, 0, true},
      {"the same whole number", 6, int64_t(7), Call::Whole, "", 0, 7, false},
      {"another whole number", 6, int64_t(7), Call::Whole, "", 0, 8, true},
      {"0 over null, whole", 6, std::monostate{}, Call::Whole, "", 0, 0, true},
      {"a whole number into a text", 5, std::string("42"), Call::Whole, "", 0, 42, false},
  };
  Cursor c("Profile");
  c.SetTable(*db, "Prof.db");
  c.Open();
  Table& t = *c.GetTable();
  int64_t key = 0;
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    // Two rows holding the same value: the first takes the "if different" call, the second the
    // plain one.
    size_t rows[2];
    for (size_t& row : rows) {
      c.AppendRecord({++key, int64_t(1), int64_t(0), int64_t(0)});
      c.Edit();
      c.Fields(k.field).SetValue(k.held);
      c.Post();
      row = c.RowIndex();
    }
    int told = 0;
    c.Fields(k.field).OnChange = [&](Field&) { ++told; };
    c.GotoRowIndex(rows[0]);
    c.Edit();
    Field& f = c.Fields(k.field);
    bool assigned = false;
    switch (k.call) {
      case Call::Text: assigned = f.SetStringIfDifferent(k.text); break;
      case Call::Number: assigned = f.SetFloatIfDifferent(k.number); break;
      case Call::Whole: assigned = f.SetIntegerIfDifferent(k.whole); break;
      case Call::Null: assigned = f.ClearIfDifferent(); break;
    }
    EXPECT_EQ(assigned, k.assigned);
    EXPECT_EQ(told, k.assigned ? 1 : 0);
    EXPECT_EQ(c.Modified(), k.assigned);
    c.Post();
    c.GotoRowIndex(rows[1]);
    c.Edit();
    switch (k.call) {
      case Call::Text: f.SetString(k.text); break;
      case Call::Number: f.SetFloat(k.number); break;
      case Call::Whole: f.SetInteger(k.whole); break;
      case Call::Null: f.Clear(); break;
    }
    c.Post();
    c.Fields(k.field).OnChange = nullptr;
    const uint32_t at = t.Offsets()[static_cast<size_t>(k.field)];
    const uint16_t size = t.Schema().fields[static_cast<size_t>(k.field)].size;
    EXPECT_EQ(std::vector<uint8_t>(t.Row(rows[0]) + at, t.Row(rows[0]) + at + size),
              std::vector<uint8_t>(t.Row(rows[1]) + at, t.Row(rows[1]) + at + size));
  }

  // A handler that refuses a different value leaves the old one, as with the plain assignment.
  c.First();
  c.Edit();
  c.Fields(4).OnChange = [](Field& f) {
    if (f.AsFloat() < 0) throw SilentAbort();
  };
  c.Fields(4).SetFloat(3);
  EXPECT_THROW(c.Fields(4).SetFloatIfDifferent(-1), SilentAbort);
  EXPECT_EQ(c.Fields(4).AsFloat(), 3);
  c.Cancel();
  // Outside the edit state it is an error, as the plain assignment is, even for the value held.
  EXPECT_THROW(c.Fields(4).SetFloatIfDifferent(c.Fields(4).AsFloat()), DatabaseError);
}

// ---------------------------------------------------------------- ends of the table

TEST_F(EngineTest, EofAndBofAtBothEnds) {
  db->CreateTable("Prof.db", ProfileSchema());
  Cursor c("Profile");
  c.SetTable(*db, "Prof.db");
  c.Open();
  EXPECT_TRUE(c.Eof());
  EXPECT_TRUE(c.Bof());
  EXPECT_TRUE(c.IsEmpty());
  for (int k = 1; k <= 3; ++k) c.AppendRecord({int64_t(1), int64_t(k), int64_t(0), int64_t(0)});

  c.First();
  EXPECT_TRUE(c.Bof());
  EXPECT_FALSE(c.Eof());
  c.Prior();  // at the first row: stays, Bof set
  EXPECT_TRUE(c.Bof());
  EXPECT_EQ(c.FieldByName("N1").AsInteger(), 1);
  c.Next();
  EXPECT_FALSE(c.Bof());
  c.Next();
  EXPECT_FALSE(c.Eof());  // on the last row, not past it
  EXPECT_EQ(c.FieldByName("N1").AsInteger(), 3);
  c.Next();  // past the last row: stays on it with Eof set
  EXPECT_TRUE(c.Eof());
  EXPECT_EQ(c.FieldByName("N1").AsInteger(), 3);
  c.Last();
  EXPECT_TRUE(c.Eof());
  c.Prior();
  EXPECT_FALSE(c.Eof());
  EXPECT_EQ(c.FieldByName("N1").AsInteger(), 2);
  EXPECT_EQ(c.RecNo(), 2);
  EXPECT_EQ(c.MoveBy(5), 1);
  EXPECT_TRUE(c.Eof());

  // Deleting every row in the usual loop ends on an empty table.
  for (c.First(); !c.Eof();) c.Delete();
  EXPECT_TRUE(c.IsEmpty());
  EXPECT_TRUE(c.Bof());
}

TEST_F(EngineTest, RecordCountRespectsRangeAndFilter) {
  db->CreateTable("Prof.db", ProfileSchema());
  db->CreateTable("Route.db", RouteSchema());
  Cursor prof("Profile"), route("Trasa");
  prof.SetTable(*db, "Prof.db");
  route.SetTable(*db, "Route.db");
  prof.Open();
  route.Open();
  prof.AppendRecord({int64_t(1), int64_t(1), int64_t(0), int64_t(0)});
  prof.AppendRecord({int64_t(1), int64_t(2), int64_t(0), int64_t(0)});
  for (int k = 1; k <= 2; ++k)
    for (int i = 0; i < 10; ++i)
      AddRoute(route, {1, k, 0, 0, 0, i ? 1 : 0, i * 10, 0}, i, i % 3 == 0 ? "punkt" : "PZ");
  route.SetMaster(&prof, {"N0", "N1", "N2", "N3"});
  route.SetFilter("(N9 = 'PZ') or (N9 = 'PW')");
  prof.First();
  EXPECT_EQ(route.RecordCount(), 10);
  route.SetFiltered(true);
  EXPECT_EQ(route.RecordCount(), 6);
  prof.Next();
  EXPECT_EQ(route.RecordCount(), 6);
  route.SetMaster(nullptr, {});
  EXPECT_EQ(route.RecordCount(), 12);
}

// Rows re-keyed where they stand (a run of chainages shifted in order) leave every other cursor's
// rows as they were; one whose key leaves its master's range or a filter's key range without
// moving (the last of one profile taking a key before the first of the next) leaves those rows.
TEST_F(EngineTest, RowsReKeyedWhereTheyStandKeepOrLeaveEachCursorsRange) {
  db->CreateTable("Prof.db", ProfileSchema());
  db->CreateTable("Route.db", RouteSchema());
  Cursor prof("Profile"), route("Trasa"), second("Drugi"), editor("Edycja");
  prof.SetTable(*db, "Prof.db");
  for (Cursor* c : {&route, &second, &editor}) c->SetTable(*db, "Route.db");
  prof.Open();
  for (Cursor* c : {&route, &second, &editor}) c->Open();
  for (int k = 1; k <= 2; ++k) {
    prof.AppendRecord({int64_t(1), int64_t(k), int64_t(0), int64_t(0)});
    for (int pz = 0; pz < 5; ++pz) AddRoute(route, {1, k, 0, 0, 0, 0, pz * 100, 0}, pz, "PZ");
  }
  route.SetMaster(&prof, {"N0", "N1", "N2", "N3"});
  second.SetFilter("(N0 = 1) and (N1 = 2)");  // a key range found from the filter
  second.SetFiltered(true);
  prof.First();
  ASSERT_EQ(Keys(route), (std::vector<int>{0, 100, 200, 300, 400}));
  ASSERT_EQ(Keys(second), (std::vector<int>{0, 100, 200, 300, 400}));

  // The first profile's chainages shifted from its end: every row keeps its place.
  editor.First();
  for (int i = 0; i < 4; ++i) editor.Next();
  for (int i = 0; i < 5; ++i, editor.Prior()) {
    editor.Edit();
    editor.FieldByName("N6").SetInteger(editor.FieldByName("N6").AsInteger() + 50);
    editor.Post();
    ASSERT_EQ(route.RecordCount(), 5);
    ASSERT_EQ(second.RecordCount(), 5);
  }
  EXPECT_EQ(Keys(route), (std::vector<int>{50, 150, 250, 350, 450}));
  EXPECT_EQ(Keys(second), (std::vector<int>{0, 100, 200, 300, 400}));

  // Its last row taken into the second profile ahead of its rows: it stays where it stands.
  editor.First();
  for (int i = 0; i < 4; ++i) editor.Next();
  const size_t stands = editor.RecNo();
  editor.Edit();
  editor.FieldByName("N1").SetInteger(2);
  editor.FieldByName("N5").SetInteger(-1);
  editor.Post();
  ASSERT_EQ(editor.RecNo(), stands);
  EXPECT_EQ(Keys(route), (std::vector<int>{50, 150, 250, 350}));
  EXPECT_EQ(Keys(second), (std::vector<int>{450, 0, 100, 200, 300, 400}));
  // And back: the range widens again.
  editor.Edit();
  editor.FieldByName("N1").SetInteger(1);
  editor.FieldByName("N5").SetInteger(0);
  editor.Post();
  EXPECT_EQ(Keys(route), (std::vector<int>{50, 150, 250, 350, 450}));
  EXPECT_EQ(Keys(second), (std::vector<int>{0, 100, 200, 300, 400}));
  prof.Last();
  EXPECT_EQ(Keys(route), (std::vector<int>{0, 100, 200, 300, 400}));
}

// ---------------------------------------------------------------- values

// Every change of a stored row is heard with the row before and after; a post that changes
// nothing is not a change; a listening handle that outlives its session does nothing.
TEST_F(EngineTest, RowListenersHearEveryChangeOfAStoredRow) {
  db->CreateTable("Route.db", RouteSchema());
  Cursor c("Trasa");
  c.SetTable(*db, "Route.db");
  c.Open();
  std::vector<std::string> heard;
  auto listening = std::make_unique<Session::RowListening>(
      session->ListenToRows([&](const Table& t, const uint8_t* before, const uint8_t* after) {
        heard.push_back(t.FileName() + (before ? " before" : "") + (after ? " after" : ""));
      }));
  AddRoute(c, {1, 1, 0, 0, 0, 0, 0, 0}, 0, "PZ");
  c.Edit();
  c.FieldByName("N8").SetFloat(5);
  c.Post();
  c.Edit();
  c.FieldByName("N8").SetFloat(5);
  c.Post();  // nothing changes
  c.Delete();
  AddRoute(c, {1, 1, 0, 0, 0, 0, 0, 0}, 0, "PZ");
  db->EmptyTable("Route.db");
  EXPECT_EQ(heard, (std::vector<std::string>{"Route.db after", "Route.db before after", "Route.db before",
                                             "Route.db after", "Route.db"}));
  listening.reset();
  AddRoute(c, {1, 2, 0, 0, 0, 0, 0, 0}, 0, "PZ");
  EXPECT_EQ(heard.size(), 5u);
  // A handle kept past its session.
  Session::RowListening late = session->ListenToRows([](const Table&, const uint8_t*, const uint8_t*) {});
  c.Close();
  session.reset();
}

// A whole number reads the same as an integer, a number and a text, at both ends of its range;
// null reads as 0 but stays null.
TEST_F(EngineTest, WholeNumbersReadAlikeEveryWay) {
  db->CreateTable("Prof.db", ProfileSchema());
  Cursor c("Profile");
  c.SetTable(*db, "Prof.db");
  c.Open();
  const std::vector<std::optional<int32_t>> values = {std::nullopt, 0, 1, -1, 123456,
                                                      std::numeric_limits<int32_t>::max(),
                                                      std::numeric_limits<int32_t>::min() + 1};
  for (size_t i = 0; i < values.size(); ++i) {
    std::vector<Value> row{int64_t(1), int64_t(i), int64_t(0), int64_t(0), std::monostate{}, std::string(""),
                           std::monostate{}};
    if (values[i]) row[6] = int64_t(*values[i]);
    c.AppendRecord(row);
  }
  c.First();
  for (const std::optional<int32_t>& v : values) {
    SCOPED_TRACE(v ? std::to_string(*v) : "null");
    const Field& f = c.FieldByName("N10");
    EXPECT_EQ(f.IsNull(), !v);
    EXPECT_EQ(f.AsInteger(), v.value_or(0));
    EXPECT_EQ(f.AsFloat(), double(v.value_or(0)));
    EXPECT_EQ(f.AsString(), v ? std::to_string(*v) : "");
    c.Next();
  }
}

// A text reads back as written at every length around the eight-byte steps of the scan, with a
// Polish letter (two UTF-8 bytes, one stored byte) anywhere in it, filling the field or not.
TEST_F(EngineTest, TextsReadBackAtEveryLengthAndLetter) {
  db->CreateTable("Route.db", RouteSchema());
  Cursor c("Trasa");
  c.SetTable(*db, "Route.db");
  c.Open();
  std::vector<std::string> texts;
  for (size_t n = 0; n <= 15; ++n) {
    const std::string plain = std::string("ABCDEFGHIJKLMNO").substr(0, n);
    texts.push_back(plain);
    for (size_t at = 0; at < n; ++at) texts.push_back(plain.substr(0, at) + "ż" + plain.substr(at + 1));
  }
  for (size_t i = 0; i < texts.size(); ++i) {
    c.Append();
    c.FieldByName("N0").SetInteger(int32_t(i));
    c.FieldByName("N9").SetString(texts[i]);
    c.FieldByName("N11").SetString(texts[i]);
    c.Post();
  }
  c.First();
  for (const std::string& t : texts) {
    SCOPED_TRACE(t);
    EXPECT_EQ(c.FieldByName("N9").AsString(), t);
    // Cut to the eight characters of the narrower field; a full one has no closing zero.
    std::string cut;
    for (size_t i = 0, chars = 0; i < t.size() && chars < 8; ++chars) {
      const size_t len = static_cast<unsigned char>(t[i]) >= 0x80 ? 2 : 1;
      cut += t.substr(i, len);
      i += len;
    }
    EXPECT_EQ(c.FieldByName("N11").AsString(), cut);
    // The comparison without the string reads the same text, and no text beside it.
    EXPECT_TRUE(c.FieldByName("N9").TextEquals(t));
    EXPECT_FALSE(c.FieldByName("N9").TextEquals(t + "A"));
    if (!t.empty()) EXPECT_FALSE(c.FieldByName("N9").TextEquals(t.substr(1)));
    EXPECT_TRUE(c.FieldByName("N11").TextEquals(cut));
    EXPECT_EQ(c.FieldByName("N11").TextEquals(t), cut == t);
    EXPECT_TRUE(c.FieldByName("N0").TextEquals(c.FieldByName("N0").AsString()));
    c.Next();
  }
}

// The one-pass scan of a stored text against the plain reading: its end at the first zero byte
// and its letters all below 0x80, whatever lies after the end.
TEST(FieldCodec, TextScanFindsTheEndAndTheLettersBeforeIt) {
  const std::string cases[] = {
      {""}, {std::string(1, '\0')}, {"a"}, {"abcdefg"}, {"abcdefgh"}, {"abcdefghi"},
      {std::string("abc\0\xff\xfe\x80", 7)}, {std::string("abcdefgh\0\xff", 10)},
      {std::string("abcdefg\0\x01\x01", 10)}, {std::string("\x01\0", 2)},
      {"abcdefg\xbf"}, {"\xb3" "bcdefghijklmno"}, {"abcdefgh\xb3jk"}, {std::string("ab\xb3\0efgh", 8)},
      {std::string(16, 'x')}, {std::string(15, 'x') + "\x80"}, {std::string(8, '\x01') + std::string(1, '\0')},
      {std::string("abc\0\xff\xfe\x80\x81", 8)}, {std::string("\0\x80\x80\x80\x80\x80\x80\x80", 8)},
      {std::string("abcdefghij\0\xff\xff\xff\xff\xff", 16)}, {std::string("abcdefg\0\x80", 9)},
  };
  for (const std::string& bytes : cases) {
    for (size_t size = 0; size <= bytes.size(); ++size) {
      SCOPED_TRACE(testing::PrintToString(bytes) + " in " + std::to_string(size));
      const auto* p = reinterpret_cast<const uint8_t*>(bytes.data());
      const std::string_view plain = DecodeAlphaRaw(p, uint16_t(size));
      bool ascii = true;
      for (char ch : plain) ascii = ascii && static_cast<unsigned char>(ch) < 0x80;
      const AlphaBytes scanned = ScanAlpha(p, uint16_t(size));
      EXPECT_EQ(scanned.Bytes, plain);
      EXPECT_EQ(scanned.Bytes.data(), plain.data());
      EXPECT_EQ(scanned.Ascii, ascii);
    }
  }
}

TEST_F(EngineTest, NullIsNotZeroAndSurvivesTheFile) {
  db->CreateTable("Prof.db", ProfileSchema());
  {
    Cursor c("Profile");
    c.SetTable(*db, "Prof.db");
    c.Open();
    c.AppendRecord({int64_t(1), int64_t(1), int64_t(0), int64_t(0), 0.0, std::string(""), int64_t(0)});
    c.AppendRecord({int64_t(1), int64_t(2)});  // the rest left null
    c.First();
    EXPECT_FALSE(c.FieldByName("N8").IsNull());
    EXPECT_FALSE(c.FieldByName("N10").IsNull());
    c.Next();
    EXPECT_TRUE(c.FieldByName("N8").IsNull());
    EXPECT_EQ(c.FieldByName("N8").AsFloat(), 0);  // null reads as 0 ...
    EXPECT_EQ(c.FieldByName("N8").AsString(), "");
    c.SetFilter("N8 = 0");
    c.SetFiltered(true);
    EXPECT_EQ(c.RecordCount(), 1);  // ... but is not 0
    c.SetFiltered(false);
    c.First();
    c.Edit();
    c.FieldByName("N8").SetString("");  // an empty entry clears a number
    c.Post();
    EXPECT_TRUE(c.FieldByName("N8").IsNull());
  }
  session->Checkpoint();
  ParadoxData d = ReadParadoxFile(folder / "Prof.db");
  ASSERT_EQ(d.records.size(), 2u);
  const auto off = d.schema.Offsets();
  EXPECT_TRUE(IsNullField(d.records[0].get() + off[4], 8));
  EXPECT_FALSE(IsNullField(d.records[0].get() + off[6], 4));  // N10 = 0 stays 0
  EXPECT_EQ(DecodeLong(d.records[0].get() + off[6]), 0);
  EXPECT_TRUE(IsNullField(d.records[1].get() + off[6], 4));
}

TEST_F(EngineTest, TextIsCutToTheFieldWidthInCharacters) {
  db->CreateTable("Route.db", RouteSchema());
  Cursor c("Trasa");
  c.SetTable(*db, "Route.db");
  c.Open();
  struct Case {
    std::string in, out;
  };
  const std::vector<Case> cases = {
      {"ŻÓŁTAGĘŚLA", "ŻÓŁTAGĘŚ"},  // 8 characters, 16 bytes of UTF-8
      {"abcdefghij", "abcdefgh"},
      {"źdź", "źdź"},
      {"", ""},
  };
  int pz = 0;
  for (const auto& cs : cases) {
    c.Append();
    c.FieldByName("N6").SetInteger(pz++);
    c.FieldByName("N11").SetString(cs.in);
    EXPECT_EQ(c.FieldByName("N11").AsString(), cs.out);
    c.Post();
    EXPECT_EQ(c.FieldByName("N11").AsString(), cs.out);
  }
}

TEST_F(EngineTest, AutoIncrementNumbersAppendedRowsAcrossReopening) {
  db->CreateTable("Route.db", RouteSchema());
  {
    Cursor c("Trasa");
    c.SetTable(*db, "Route.db");
    c.Open();
    for (int i = 0; i < 3; ++i) AddRoute(c, {1, 1, 0, 0, 0, 1, i, 0}, i, "PZ");
    EXPECT_EQ(Keys(c, "N10"), (std::vector<int>{1, 2, 3}));
    // A refused row does not use up a number.
    c.Append();
    for (int i = 0; i < 8; ++i) c.Fields(i).SetInteger(std::vector<int>{1, 1, 0, 0, 0, 1, 1, 0}[i]);
    EXPECT_THROW(c.Post(), DatabaseError);
    c.Cancel();
  }
  session.reset();
  session = std::make_unique<Session>();
  db = &session->Open(folder);
  Cursor c("Trasa");
  c.SetTable(*db, "Route.db");
  c.Open();
  AddRoute(c, {1, 1, 0, 0, 0, 1, 10, 0}, 0.1, "PZ");
  EXPECT_EQ(c.FieldByName("N10").AsInteger(), 4);
}

// A file's counter below a number its rows hold (a damaged header) gives the next row the number
// after the largest held; one above them goes on from itself. Alike for a folder read by copying
// and one read in place.
TEST_F(EngineTest, AutoIncrementGoesOnFromTheLargerOfTheFileCounterAndItsRows) {
  db->CreateTable("Route.db", RouteSchema());
  {
    Cursor c("Trasa");
    c.SetTable(*db, "Route.db");
    c.Open();
    for (int i : {5, 9, 7}) {
      c.Append();
      for (int f = 0; f < 8; ++f) c.Fields(f).SetInteger(f == 6 ? i : f == 0 ? 1 : 0);
      c.FieldByName("N10").SetInteger(i);
      c.Post();
    }
  }
  session.reset();
  const ParadoxData written = ReadParadoxFile(folder / "Route.db");
  std::vector<const uint8_t*> rows;
  for (const RecordPtr& r : written.records) rows.push_back(r.get());
  const struct {
    int32_t header;
    FolderFiles files;
    int next;
  } cases[] = {
      {3, FolderFiles::Anyone, 10},
      {3, FolderFiles::ThisProgramOnly, 10},
      {20, FolderFiles::Anyone, 21},
      {20, FolderFiles::ThisProgramOnly, 21},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.header);
    SCOPED_TRACE(k.files == FolderFiles::Anyone ? "copied" : "in place");
    ParadoxWriteOptions o;
    o.autoIncValue = k.header;
    WriteParadoxFile(folder / "Route.db", written.schema, rows, o);
    Session s;
    Cursor c("Trasa");
    c.SetTable(s.Open(folder, k.files), "Route.db");
    c.Open();
    AddRoute(c, {1, 1, 0, 0, 0, 1, 100, 0}, 0.1, "PZ");
    EXPECT_EQ(c.FieldByName("N10").AsInteger(), k.next);
    c.Close();
    s.Close();
    WriteParadoxFile(folder / "Route.db", written.schema, rows, o);  // the appended row gone again
  }
}

// A row that carries the largest number (a damaged file) leaves none to give: the next row that
// wants one is refused with an error, not numbered past the field's range.
TEST_F(EngineTest, AutoIncrementPastTheLargestNumberIsRefused) {
  db->CreateTable("Route.db", RouteSchema());
  Cursor c("Trasa");
  c.SetTable(*db, "Route.db");
  c.Open();
  c.Append();
  for (int i = 0; i < 8; ++i) c.Fields(i).SetInteger(i == 6 ? 1 : 0);
  c.FieldByName("N10").SetInteger(std::numeric_limits<int32_t>::max());
  c.Post();
  c.Append();
  for (int i = 0; i < 8; ++i) c.Fields(i).SetInteger(i == 6 ? 2 : 0);
  try {
    c.Post();
    ADD_FAILURE() << "numbered past the largest number";
  } catch (const DatabaseError& e) {
    EXPECT_EQ(e.Kind(), DbErrorKind::ConversionError);
  }
  c.Cancel();
  EXPECT_EQ(c.RecordCount(), 1);
  EXPECT_EQ(c.GetTable()->AutoIncValue(), std::numeric_limits<int32_t>::max());
}

// ---------------------------------------------------------------- sharing and notifications

TEST_F(EngineTest, CursorsShareTheTableAndListenersHearOfChanges) {
  db->CreateTable("Prof.db", ProfileSchema());
  Cursor a("Profile"), b("ProfilePom");
  a.SetTable(*db, "Prof.db");
  b.SetTable(session->Open(folder / "."), "PROF.DB");  // same folder, other spelling
  a.Open();
  b.Open();
  EXPECT_EQ(a.GetTable(), b.GetTable());

  std::vector<CursorEvent> events;
  int id = a.AddListener([&](Cursor&, CursorEvent e) { events.push_back(e); });
  a.AppendRecord({int64_t(1), int64_t(1), int64_t(0), int64_t(0)});
  a.AppendRecord({int64_t(1), int64_t(2), int64_t(0), int64_t(0)});
  auto has = [&](CursorEvent e) { return std::find(events.begin(), events.end(), e) != events.end(); };
  EXPECT_TRUE(has(CursorEvent::StateChanged));
  EXPECT_TRUE(has(CursorEvent::DataSetChanged));
  events.clear();
  a.First();
  a.Next();
  EXPECT_TRUE(has(CursorEvent::Scrolled));

  // The other cursor sees the rows at once, and its own listener hears of a post through the first.
  EXPECT_EQ(b.RecordCount(), 2);
  std::vector<CursorEvent> bEvents;
  b.AddListener([&](Cursor&, CursorEvent e) { bEvents.push_back(e); });
  a.Edit();
  a.FieldByName("N9").SetString("nowy");
  a.Post();
  EXPECT_FALSE(bEvents.empty());
  b.GotoCurrent(a);
  EXPECT_EQ(b.FieldByName("N9").AsString(), "nowy");

  // Suspended display updates arrive as one change at the end.
  events.clear();
  a.DisableControls();
  for (a.First(); !a.Eof(); a.Next()) {
  }
  EXPECT_TRUE(events.empty());
  a.EnableControls();
  EXPECT_EQ(events, (std::vector<CursorEvent>{CursorEvent::DataSetChanged}));
  a.RemoveListener(id);
  events.clear();
  a.First();
  EXPECT_TRUE(events.empty());

  // A row deleted through one cursor moves the other to its neighbour.
  b.First();
  a.First();
  a.Delete();
  EXPECT_EQ(b.FieldByName("N1").AsInteger(), 2);
  EXPECT_EQ(b.RecordCount(), 1);
}

// A notice goes to the listeners there were when it began: one added while it runs hears from the
// next notice on, one removed while it runs (itself too) still hears this one, and a notice raised
// by a listener goes to the listeners as they stand then.
TEST_F(EngineTest, ListenersChangedDuringANoticeTakeEffectFromTheNextOne) {
  db->CreateTable("Prof.db", ProfileSchema());
  Cursor c("Profile");
  c.SetTable(*db, "Prof.db");
  c.Open();
  for (int64_t n = 1; n <= 3; ++n) c.AppendRecord({int64_t(1), n, int64_t(0), int64_t(0)});
  c.First();

  std::vector<std::string> heard;
  int second = 0;
  bool changed = false;
  c.AddListener([&](Cursor& x, CursorEvent e) {
    if (e != CursorEvent::Scrolled) return;
    heard.push_back("first");
    if (changed) return;
    changed = true;
    x.RemoveListener(second);
    x.AddListener([&](Cursor&, CursorEvent e) {
      if (e == CursorEvent::Scrolled) heard.push_back("third");
    });
    x.Next();  // a notice within this one
  });
  second = c.AddListener([&](Cursor&, CursorEvent e) {
    if (e == CursorEvent::Scrolled) heard.push_back("second");
  });
  c.Next();
  EXPECT_EQ(heard, (std::vector<std::string>{"first", "first", "third", "second"}));
  heard.clear();
  c.Prior();
  EXPECT_EQ(heard, (std::vector<std::string>{"first", "third"}));

  // The row listeners alike; one that takes itself off still holds what it captured until it returns.
  std::vector<std::string> rows;
  int once = 0;
  once = c.AddRowListener([&](Cursor& x, const Cursor::RowNotice& n) {
    if (n.kind != Cursor::RowNotice::Kind::Inserted) return;
    x.RemoveRowListener(once);
    rows.push_back("once");
    x.AddRowListener([&](Cursor&, const Cursor::RowNotice& n) {
      if (n.kind == Cursor::RowNotice::Kind::Inserted) rows.push_back("added");
    });
  });
  c.AddRowListener([&](Cursor&, const Cursor::RowNotice& n) {
    if (n.kind == Cursor::RowNotice::Kind::Inserted) rows.push_back("kept");
  });
  c.AppendRecord({int64_t(1), int64_t(4), int64_t(0), int64_t(0)});
  EXPECT_EQ(rows, (std::vector<std::string>{"once", "kept"}));
  rows.clear();
  c.AppendRecord({int64_t(1), int64_t(5), int64_t(0), int64_t(0)});
  EXPECT_EQ(rows, (std::vector<std::string>{"kept", "added"}));
}

// A cursor closed or destroyed by another cursor's listener while the table tells its cursors of a
// change is not told of it. The destroyed one is followed at once by a new cursor in the same place,
// not on the table: telling the old one would tell the new.
TEST_F(EngineTest, ACursorClosedOrDestroyedDuringATableNoticeIsNotTold) {
  db->CreateTable("Prof.db", ProfileSchema());
  int64_t key = 0;
  for (const bool destroy : {false, true}) {
    SCOPED_TRACE(destroy ? "destroyed" : "closed");
    Cursor hearer("Profile");
    std::optional<Cursor> gone;
    gone.emplace("ProfilePom");
    Cursor writer("ProfileSpr");
    for (Cursor* c : {&hearer, &*gone, &writer}) {  // told in this order
      c->SetTable(*db, "Prof.db");
      c->Open();
    }
    bool done = false;
    std::vector<CursorEvent> heardAfter;
    auto listen = [&](Cursor& c) {
      c.AddListener([&](Cursor&, CursorEvent e) {
        if (done) heardAfter.push_back(e);
      });
      c.AddRowListener([&](Cursor&, const Cursor::RowNotice&) {
        if (done) heardAfter.push_back(CursorEvent::DataSetChanged);
      });
    };
    listen(*gone);
    hearer.AddListener([&](Cursor&, CursorEvent e) {
      if (e != CursorEvent::DataSetChanged || done) return;
      if (destroy) {
        gone.reset();
        gone.emplace("ProfilePom");
        listen(*gone);
      } else {
        gone->Close();
      }
      done = true;
    });
    writer.AppendRecord({int64_t(1), ++key, int64_t(0), int64_t(0)});
    EXPECT_TRUE(done);
    EXPECT_TRUE(heardAfter.empty());
    EXPECT_EQ(hearer.RecordCount(), key);
  }
}

TEST_F(EngineTest, CalculatedFieldsAreComputedPerRowAndNotStored) {
  db->CreateTable("Prof.db", ProfileSchema());
  Cursor c("Profile");
  c.SetTable(*db, "Prof.db");
  c.AddCalcField(Alpha("__LB1", 20));
  c.AddCalcField(Number("__Zgo"));
  int calls = 0;
  c.OnCalcFields = [&](Cursor& cur) {
    ++calls;
    cur.FieldByName("__LB1").SetString("k" + cur.FieldByName("N1").AsString());
    cur.FieldByName("__Zgo").SetFloat(cur.FieldByName("N8").AsFloat() * 2);
  };
  c.Open();
  c.AppendRecord({int64_t(1), int64_t(1), int64_t(0), int64_t(0), 1.5});
  c.AppendRecord({int64_t(1), int64_t(2), int64_t(0), int64_t(0), 4.0});
  c.First();
  EXPECT_EQ(c.FieldByName("__LB1").AsString(), "k1");
  EXPECT_EQ(c.FieldByName("__Zgo").AsFloat(), 3.0);
  EXPECT_EQ(c.Fields(8).Name(), "__Zgo");  // calculated fields follow the row
  c.Next();
  EXPECT_EQ(c.FieldByName("__Zgo").AsFloat(), 8.0);
  int n = calls;
  (void)c.FieldByName("__LB1").AsString();
  EXPECT_EQ(calls, n);  // not recomputed for the same row
  c.Edit();
  c.FieldByName("N8").SetFloat(5);
  EXPECT_EQ(c.FieldByName("__Zgo").AsFloat(), 10.0);  // follows the edit buffer
  EXPECT_THROW(c.FieldByName("__Zgo").SetFloat(1), DatabaseError);
  c.Cancel();
  EXPECT_EQ(db->OpenTable("Prof.db").Schema().fields.size(), 7u);
}

TEST_F(EngineTest, FieldsByNameAndPositionAreTheSameColumn) {
  db->CreateTable("Route.db", RouteSchema());
  Cursor c("Trasa");
  c.SetTable(*db, "Route.db");
  c.AddFieldAlias("Mb", 8);
  c.Open();
  c.AddFieldAlias("Pkt", 11);
  AddRoute(c, {1, 1, 0, 0, 0, 0, 0, 0}, 12.25, "PZ", "A1");
  EXPECT_EQ(&c.FieldByName("N8"), &c.Fields(8));
  EXPECT_EQ(&c.FieldByName("mb"), &c.Fields(8));
  EXPECT_EQ(&c["Pkt"], &c[11]);
  EXPECT_EQ(c["Mb"].AsFloat(), 12.25);
  EXPECT_EQ(c.FindField("N99"), nullptr);
  EXPECT_THROW(c.FieldByName("N99"), DatabaseError);
  for (int outside : {-1, c.FieldCount(), 200}) EXPECT_THROW(c.Fields(outside), DatabaseError) << outside;
}

TEST_F(EngineTest, ConversionsBetweenTextAndNumbers) {
  db->CreateTable("Prof.db", ProfileSchema());
  Cursor c("Profile");
  c.SetTable(*db, "Prof.db");
  c.Open();
  c.Append();
  struct Case {
    const char* field;
    Value in;
    std::string out;
  };
  const std::vector<Case> cases = {
      {"N8", std::string("12.5"), "12.5"},
      {"N8", 2.5, "2.5"},
      {"N8", 1e20, "1E20"},
      {"N8", -0.0001, "-0.0001"},
      {"N1", 2.5, "2"},  // halves go to even
      {"N1", 3.5, "4"},
      {"N1", std::string(" 42 "), "42"},
      {"N9", 3.25, "3.25"},
  };
  for (const auto& cs : cases) {
    c.FieldByName(cs.field).SetValue(cs.in);
    EXPECT_EQ(c.FieldByName(cs.field).AsString(), cs.out) << cs.field;
  }
  EXPECT_THROW(c.FieldByName("N8").SetString("abc"), DatabaseError);
  EXPECT_THROW(c.FieldByName("N1").SetString("1.5x"), DatabaseError);
  EXPECT_THROW(c.FieldByName("N1").SetFloat(1e12), DatabaseError);
  // Texts the conversion would take but no table may hold; the field keeps its value.
  c.FieldByName("N8").SetString("7.5");
  for (const char* text : {"nan", "NaN", "inf", "-inf", "infinity", "1e400", "-1e999"}) {
    EXPECT_THROW(c.FieldByName("N8").SetString(text), DatabaseError) << text;
    EXPECT_EQ(c.FieldByName("N8").AsFloat(), 7.5) << text;
  }
  c.FieldByName("N8").SetString("1e9");
  EXPECT_EQ(c.FieldByName("N8").AsFloat(), 1e9) << "an exponent is read as one";
  c.Cancel();
}

TEST_F(EngineTest, UnkeyedTablesKeepStoredOrder) {
  db->CreateTable("Baza31.DB", LogSchema());
  Cursor c("TableDest");
  c.SetTable(*db, "baza31.db");
  c.Open();
  for (const char* tag : {"0", "3", "3.", "1", "4", "4."}) c.AppendRecord({std::string(tag)});
  EXPECT_EQ(c.RecordCount(), 6);
  std::string order;
  for (c.First(); !c.Eof(); c.Next()) order += c.FieldByName("Tabela").AsString() + " ";
  EXPECT_EQ(order, "0 3 3. 1 4 4. ");
  EXPECT_THROW(c.FindKey({std::string("3")}), DatabaseError);
  c.EmptyTable();
  EXPECT_TRUE(c.IsEmpty());
}

// A grid places a pending row where the cursor says when the row is announced: an append at the
// end, an insert before the current row, already in OnNewRecord and the state notice.
TEST_F(EngineTest, APendingRowIsPlacedWhereItWillStandFromItsFirstNotice) {
  db->CreateTable("Prof.db", ProfileSchema());
  Cursor c("Profile");
  c.SetTable(*db, "Prof.db");
  c.Open();
  for (int64_t k = 1; k <= 3; ++k) c.AppendRecord({int64_t(1), k, int64_t(0), int64_t(0)});
  std::vector<size_t> seen;
  c.OnNewRecord = [&](Cursor& x) { seen.push_back(x.PendingInsertRow()); };
  c.AddListener([&](Cursor& x, CursorEvent e) {
    if (e == CursorEvent::StateChanged && x.State() == tables::DataSetState::Insert) seen.push_back(x.PendingInsertRow());
  });
  const size_t end = static_cast<size_t>(-1);
  const struct {
    bool append;
    std::vector<size_t> where;
  } cases[] = {{true, {end, end}}, {false, {1, 1}}};
  for (const auto& k : cases) {
    SCOPED_TRACE(k.append ? "append" : "insert");
    c.First();
    c.Next();
    seen.clear();
    if (k.append) c.Append();
    else c.Insert();
    EXPECT_EQ(seen, k.where);
    c.Cancel();
  }
}

}  // namespace tables_test
