// Counting, numbering and finding rows without walking the table: the visible rows a cursor keeps
// between calls, the table's index on a field, and posts that change nothing. Every answer is
// checked against a walk with First and Next, and the walk (both ways) against the range and the
// filter asked row by row.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "EngineFixture.h"
#include "platform/tables/FieldCodec.h"
#include "platform/tables/RowSet.h"

namespace tables_test {

namespace {

// The rows that show through the cursor's range and filter, asked row by row.
std::vector<size_t> Shown(Cursor& c) {
  std::vector<size_t> rows;
  for (size_t i = 0; i < c.GetTable()->RowCount(); ++i)
    if (c.RowVisible(i)) rows.push_back(i);
  return rows;
}

// The rows a walk visits, by table index; the walk back from the last row and the list of visible
// rows give them too.
std::vector<size_t> Walk(Cursor& c) {
  const std::vector<size_t> shown = Shown(c);
  const std::vector<uint32_t> listed = c.VisibleRowIndexes();
  EXPECT_EQ(std::vector<size_t>(listed.begin(), listed.end()), shown) << "VisibleRowIndexes";
  std::vector<size_t> back;
  for (c.Last(); !c.Bof(); c.Prior()) back.push_back(c.RowIndex());
  std::reverse(back.begin(), back.end());
  EXPECT_EQ(back, shown) << "Last and Prior";
  EXPECT_EQ(c.IsEmpty(), shown.empty());
  std::vector<size_t> rows;
  for (c.First(); !c.Eof(); c.Next()) rows.push_back(c.RowIndex());
  EXPECT_EQ(rows, shown) << "First and Next";
  return rows;
}

// RecordCount and RecNo where the cursor stands agree with a walk; so does SetRecNo for every
// number, with RecNo reading it back. Leaves the cursor on the walk's last row.
void ExpectAgreesWithWalk(Cursor& c) {
  const size_t at = c.RowIndex();
  const int recNo = c.RecNo();
  const int count = c.RecordCount();
  const std::vector<size_t> walked = Walk(c);
  ASSERT_EQ(count, static_cast<int>(walked.size()));
  auto it = std::find(walked.begin(), walked.end(), at);
  EXPECT_EQ(recNo, it == walked.end() ? 0 : static_cast<int>(it - walked.begin()) + 1);
  for (int k = 1; k <= count; ++k) {
    c.SetRecNo(k);
    ASSERT_EQ(c.RowIndex(), walked[static_cast<size_t>(k) - 1]) << "SetRecNo(" << k << ")";
    EXPECT_EQ(c.RecNo(), k);
    EXPECT_FALSE(c.Eof() || c.Bof());
  }
  if (count > 0) {
    const size_t last = c.RowIndex();
    c.SetRecNo(count + 1);  // out of range: no move
    EXPECT_EQ(c.RowIndex(), last);
    c.SetRecNo(0);
    EXPECT_EQ(c.RowIndex(), last);
  }
}

int32_t LongAt(const Table& t, size_t row, int field) { return DecodeLong(t.Row(row) + t.Offsets()[field]); }
double NumberAt(const Table& t, size_t row, int field) { return DecodeNumber(t.Row(row) + t.Offsets()[field]); }
std::string_view TextAt(const Table& t, size_t row, int field) {
  return DecodeAlphaRaw(t.Row(row) + t.Offsets()[field], t.Schema().fields[field].size);
}

// A filter handler that reads other rows of its table, as the route filter of the excavations does:
// a row passes when its N8 is not beyond the last node (PZ or PW) of its collector.
bool UpToLastNode(Cursor& c) {
  const Table& t = *c.GetTable();
  const int32_t collector = c.FieldByName("N1").AsInteger();
  double last = -1;
  for (size_t i = 0; i < t.RowCount(); ++i)
    if (LongAt(t, i, 1) == collector && (TextAt(t, i, 9) == "PZ" || TextAt(t, i, 9) == "PW"))
      last = std::max(last, NumberAt(t, i, 8));
  return c.FieldByName("N8").AsFloat() <= last;
}

}  // namespace

// Two profiles of twelve route rows each (N8 = 0..11; every third row a terrain point, the last two
// past the last node); a profile cursor as the master; `c`, the cursor under test, set up as a case
// says; `o`, a second cursor on the same table, through which most changes are made.
class VisibleRowsTest : public EngineTest {
 public:  // the cases below reach the fixture from lambdas
  void Build(const std::string& table) {
    db->CreateTable("Prof.db", ProfileSchema());
    db->CreateTable(table, RouteSchema());
    db->AddCascade("Prof.db", {"N0", "N1", "N2", "N3"}, table, {"N0", "N1", "N2", "N3"});
    prof.SetTable(*db, "Prof.db");
    prof.Open();
    for (int k = 1; k <= 2; ++k)
      prof.AppendRecord({int64_t(1), int64_t(k), int64_t(0), int64_t(0), 0.0, std::string("PZ")});
    prof.First();
    o.SetTable(*db, table);
    o.Open();
    for (int k = 1; k <= 2; ++k)
      for (int i = 0; i < 12; ++i)
        AddRoute(o, {1, k, 0, 0, 0, i ? 1 : 0, i * 10, 0}, i, i % 3 == 2 || i >= 10 ? "punkt" : "PZ");
    c.SetTable(*db, table);
  }
  // Moves `o` onto the row of collector k with this PZ key.
  void OnRow(int k, int pz) {
    ASSERT_TRUE(o.FindKey({int64_t(1), int64_t(k), int64_t(0), int64_t(0), int64_t(0), int64_t(pz ? 1 : 0),
                           int64_t(pz)}));
  }
  void SetId(int k, int pz, const char* id) {
    OnRow(k, pz);
    o.Edit();
    o.FieldByName("N9").SetString(id);
    o.Post();
  }

  Cursor prof{"prof"}, o{"other"}, c{"c"};
  int unusedNumber = 100;
};

TEST_F(VisibleRowsTest, CountsAndNumbersFollowEveryKindOfChange) {
  struct Setup {
    const char* name;
    std::function<void(VisibleRowsTest&)> apply;
  };
  const Setup setups[] = {
      {"expression", [](VisibleRowsTest& t) { t.c.SetFilter("(N9 = 'PZ') or (N9 = 'PW')"); t.c.SetFiltered(true); }},
      {"key range and expression",
       [](VisibleRowsTest& t) {
         t.c.SetMaster(&t.prof, {"N0", "N1", "N2", "N3"});
         t.c.SetFilter("(N9 = 'PZ') or (N9 = 'PW')");
         t.c.SetFiltered(true);
       }},
      {"link off the key", [](VisibleRowsTest& t) { t.c.SetMaster(&t.prof, {"N9"}); }},
      {"handler reading the table",
       [](VisibleRowsTest& t) {
         t.c.OnFilterRecord = UpToLastNode;
         t.c.FilterRecordReadsTableOnly = true;
         t.c.SetFiltered(true);
       }},
      {"handler of unknown reach",
       [](VisibleRowsTest& t) {
         t.c.SetMaster(&t.prof, {"N0", "N1", "N2", "N3"});
         t.c.OnFilterRecord = UpToLastNode;
         t.c.SetFiltered(true);
       }},
  };
  struct Change {
    const char* name;
    std::function<void(VisibleRowsTest&)> apply;
  };
  const Change changes[] = {
      {"node inserted before c's row", [](VisibleRowsTest& t) { AddRoute(t.o, {1, 1, 0, 0, 0, 1, 5, 0}, 0.5, "PZ"); }},
      {"point inserted", [](VisibleRowsTest& t) { AddRoute(t.o, {1, 1, 0, 0, 0, 1, 15, 0}, 1.5, "punkt"); }},
      {"node beyond the last lets points in",
       [](VisibleRowsTest& t) { AddRoute(t.o, {1, 1, 0, 0, 0, 1, 200, 0}, 20, "PW"); }},
      {"point turned into a node", [](VisibleRowsTest& t) { t.SetId(1, 20, "PW"); }},
      {"node turned into a point", [](VisibleRowsTest& t) { t.SetId(1, 10, "punkt"); }},
      {"last node turned into a point", [](VisibleRowsTest& t) { t.SetId(1, 90, "punkt"); }},
      {"row's key changed (it moves)",
       [](VisibleRowsTest& t) {
         t.OnRow(1, 10);
         t.o.Edit();
         t.o.FieldByName("N6").SetInteger(85);
         t.o.Post();
       }},
      {"row moved to the other profile",
       [](VisibleRowsTest& t) {
         t.OnRow(2, 30);
         t.o.Edit();
         t.o.FieldByName("N1").SetInteger(1);
         t.o.FieldByName("N6").SetInteger(35);
         t.o.Post();
       }},
      // Prof.db is made anew for each case but keeps the cascades to the earlier cases' tables: a
      // number is used once.
      {"profile renumbered after the others (its rows move as one block)",
       [](VisibleRowsTest& t) {
         t.prof.First();
         t.prof.Edit();
         t.prof.FieldByName("N1").SetInteger(t.unusedNumber++);
         t.prof.Post();
       }},
      {"profile renumbered before the others",
       [](VisibleRowsTest& t) {
         t.prof.Last();
         t.prof.Edit();
         t.prof.FieldByName("N1").SetInteger(-t.unusedNumber++);
         t.prof.Post();
       }},
      {"row deleted before c's row",
       [](VisibleRowsTest& t) {
         t.OnRow(1, 10);
         t.o.Delete();
       }},
      {"c's own row deleted elsewhere",
       [](VisibleRowsTest& t) {
         t.o.GotoCurrent(t.c);
         if (!t.o.Eof()) t.o.Delete();
       }},
      {"post that changes nothing",
       [](VisibleRowsTest& t) {
         t.OnRow(1, 30);
         t.o.Edit();
         t.o.FieldByName("N9").SetString("PZ");
         t.o.Post();
       }},
      {"c posts its own row out of view",
       [](VisibleRowsTest& t) {
         t.c.Edit();
         t.c.FieldByName("N9").SetString("punkt");
         t.c.FieldByName("N8").SetFloat(50);
         t.c.Post();
       }},
      {"c inserts a row", [](VisibleRowsTest& t) { AddRoute(t.c, {1, 1, 0, 0, 0, 1, 1, 0}, 0.1, "PZ"); }},
      {"profile deleted with its rows",
       [](VisibleRowsTest& t) {
         t.prof.Last();
         t.prof.Delete();
         t.prof.First();
       }},
      {"table emptied and refilled",
       [](VisibleRowsTest& t) {
         t.o.EmptyTable();
         AddRoute(t.o, {1, 1, 0, 0, 0, 0, 0, 0}, 0, "PZ");
         AddRoute(t.o, {1, 1, 0, 0, 0, 1, 10, 0}, 1, "punkt");
       }},
      {"journal replay of an edit (no notification)",
       [](VisibleRowsTest& t) {
         t.OnRow(1, 20);
         Table& table = *t.o.GetTable();
         const size_t i = t.o.RowIndex();
         std::vector<uint8_t> rec(table.Row(i), table.Row(i) + table.RecordSize());
         EncodeAlphaRaw(rec.data() + table.Offsets()[9], 15, "PZ");
         table.ReplayUpdate(rec.data(), i, rec.data());
       }},
      {"replayed edit, then a row inserted (one notification for two changes)",
       [](VisibleRowsTest& t) {
         t.OnRow(1, 50);
         Table& table = *t.o.GetTable();
         const size_t i = t.o.RowIndex();
         std::vector<uint8_t> rec(table.Row(i), table.Row(i) + table.RecordSize());
         EncodeAlphaRaw(rec.data() + table.Offsets()[9], 15, "PW");
         table.ReplayUpdate(rec.data(), i, rec.data());
         AddRoute(t.o, {1, 1, 0, 0, 0, 1, 55, 0}, 5.5, "punkt");
       }},
      {"replayed edit, then a post that changes nothing",
       [](VisibleRowsTest& t) {
         t.OnRow(1, 50);
         Table& table = *t.o.GetTable();
         const size_t i = t.o.RowIndex();
         std::vector<uint8_t> rec(table.Row(i), table.Row(i) + table.RecordSize());
         EncodeAlphaRaw(rec.data() + table.Offsets()[9], 15, "PW");
         table.ReplayUpdate(rec.data(), i, rec.data());
         t.OnRow(1, 30);
         t.o.Edit();
         t.o.FieldByName("N9").SetString("PZ");
         t.o.Post();
       }},
  };
  int n = 0;
  for (const Setup& s : setups)
    for (const Change& ch : changes) {
      SCOPED_TRACE(std::string(s.name) + " / " + ch.name);
      const std::string table = "R" + std::to_string(n++) + ".db";
      Build(table);
      s.apply(*this);
      c.Open();
      // The rows are counted and numbered once, then c moves to a row of the middle and the table
      // changes: what c keeps must follow.
      c.RecordCount();
      c.SetRecNo(std::max(1, c.RecordCount() / 2 + 1));
      c.RecNo();
      ch.apply(*this);
      ExpectAgreesWithWalk(c);
      c.Close();
      o.Close();
      prof.Close();
      c.SetMaster(nullptr, {});
      c.OnFilterRecord = nullptr;
      c.FilterRecordReadsTableOnly = false;
      c.SetFiltered(false);
      c.SetFilter("");
    }
}

// A renumbered profile takes its rows along as one block: they keep their order, every cursor
// keeps its row, and a crash after the change recovers the same table.
TEST_F(VisibleRowsTest, ARenumberedProfileTakesItsRowsAlong) {
  Build("Route.db");
  for (const int k : {3, 6}) {
    prof.AppendRecord({int64_t(1), int64_t(k), int64_t(0), int64_t(0), 0.0, std::string("PZ")});
    for (int i = 0; i < 12; ++i) AddRoute(o, {1, k, 0, 0, 0, i ? 1 : 0, i * 10, 0}, i, "PZ");
  }
  c.Open();
  auto rows = [](Cursor& r) {
    std::vector<std::string> out;
    for (r.First(); !r.Eof(); r.Next())
      out.push_back(std::to_string(r.Fields(1).AsInteger()) + ":" + std::to_string(r.Fields(6).AsInteger()));
    return out;
  };
  // After the others, before them, between two.
  for (const auto& [from, to] : {std::pair{3, 9}, std::pair{9, 0}, std::pair{0, 4}}) {
    SCOPED_TRACE(to);
    std::vector<std::string> expected;
    for (const std::string& r : rows(c)) {
      const int k = std::stoi(r.substr(0, r.find(':')));
      expected.push_back((k == from ? std::to_string(to) : std::to_string(k)) + r.substr(r.find(':')));
    }
    std::sort(expected.begin(), expected.end(), [](const std::string& a, const std::string& b) {
      const int ka = std::stoi(a), kb = std::stoi(b);
      return ka != kb ? ka < kb : std::stoi(a.substr(a.find(':') + 1)) < std::stoi(b.substr(b.find(':') + 1));
    });
    OnRow(from, 50);  // o on a moving row, c on one that stays
    ASSERT_TRUE(c.FindKey({int64_t(1), int64_t(1), int64_t(0), int64_t(0), int64_t(0), int64_t(1), int64_t(30)}));
    {
      Session::ActionScope action(*session);
      ASSERT_TRUE(prof.FindKey({int64_t(1), int64_t(from), int64_t(0), int64_t(0)}));
      prof.Edit();
      prof.FieldByName("N1").SetInteger(to);
      prof.Post();
    }
    EXPECT_EQ(o.Fields(1).AsInteger(), to);
    EXPECT_EQ(o.Fields(6).AsInteger(), 50);
    EXPECT_EQ(c.Fields(1).AsInteger(), 1);
    EXPECT_EQ(c.Fields(6).AsInteger(), 30);
    EXPECT_EQ(rows(c), expected);
    ExpectAgreesWithWalk(o);

    const fs::path copy = folder.string() + "-crash";
    CopyFolder(folder, copy);
    Session after;
    Cursor recovered("recovered");
    recovered.SetTable(after.Open(copy), "Route.db");
    recovered.Open();
    EXPECT_EQ(rows(recovered), expected);
  }
}

TEST_F(VisibleRowsTest, RangeLinkAndFilterChangesAreFollowed) {
  Build("Route.db");
  c.SetMaster(&prof, {"N0", "N1", "N2", "N3"});
  c.SetFilter("(N9 = 'PZ') or (N9 = 'PW')");
  c.SetFiltered(true);
  c.Open();
  struct Step {
    const char* name;
    std::function<void()> apply;
    int count;
  };
  const Step steps[] = {
      {"first profile's nodes", [] {}, 7},
      {"master moved", [&] { prof.Next(); }, 7},
      {"master row deleted with its rows: the first profile again", [&] { prof.Delete(); prof.First(); }, 7},
      {"filter text changed", [&] { c.SetFilter("N9 = 'punkt'"); }, 5},
      {"filter switched off", [&] { c.SetFiltered(false); }, 12},
      {"filter switched on", [&] { c.SetFiltered(true); }, 5},
      {"link taken off the key", [&] { c.SetMaster(&prof, {"N9"}); }, 0},  // the profile's N9 is PZ
      {"master's linked value edited",
       [&] {
         prof.Edit();
         prof.FieldByName("N9").SetString("punkt");
         prof.Post();
       },
       5},
      {"link removed", [&] { c.SetMaster(nullptr, {}); }, 5},
      {"handler added while filtered",
       [&] { c.OnFilterRecord = [](Cursor& r) { return r.FieldByName("N8").AsFloat() > 5; }; }, 3},
      {"closed and reopened", [&] { c.Close(); c.OnFilterRecord = nullptr; c.Open(); }, 5},
      {"refreshed", [&] { c.Refresh(); }, 5},
      {"a row leaves the filter after a refresh",
       [&] {
         c.Refresh();
         c.First();
         c.Edit();
         c.FieldByName("N9").SetString("PZ");
         c.Post();
       },
       4},
      {"a row is added after a refresh",
       [&] {
         c.Refresh();
         AddRoute(o, {1, c.FieldByName("N1").AsInteger(), 0, 0, 0, 1, 990, 0}, 99, "punkt");
       },
       5},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.name);
    s.apply();
    EXPECT_EQ(c.RecordCount(), s.count);
    ExpectAgreesWithWalk(c);
  }
}

// A detail cursor whose filter shows none of its master's many rows stays without a row while the
// master tells it of the same values again and again (as every edit of a route does); a change
// anywhere in the table that brings a row into view is found at the next such notice, which then
// scrolls it onto the row once; a change that brings none leaves it without a row and quiet.
TEST_F(VisibleRowsTest, ADetailShowingNothingFindsTheRowAChangeBringsIntoView) {
  struct Case {
    const char* name;
    std::function<void(VisibleRowsTest&)> change;
    int pz;  // the row the cursor then stands on (collector 1); -1: none
  };
  const Case cases[] = {
      {"a node of the other profile made a PW", [](VisibleRowsTest& t) { t.SetId(2, 60, "PW"); }, -1},
      {"a node of its profile made a point", [](VisibleRowsTest& t) { t.SetId(1, 60, "punkt"); }, -1},
      {"a point far down its profile made a PW", [](VisibleRowsTest& t) { t.SetId(1, 1500, "PW"); }, 1500},
      {"a node near the top made a PW", [](VisibleRowsTest& t) { t.SetId(1, 30, "PW"); }, 30},
      {"a PW inserted at the end", [](VisibleRowsTest& t) { AddRoute(t.o, {1, 1, 0, 0, 0, 1, 5000, 0}, 500, "PW"); }, 5000},
      {"a PW inserted at the top", [](VisibleRowsTest& t) { AddRoute(t.o, {1, 1, 0, 0, 0, 0, 1, 0}, 0.1, "PW"); }, 1},
      {"a PW moved in from the other profile",
       [](VisibleRowsTest& t) {
         t.SetId(2, 90, "PW");
         t.o.Edit();
         t.o.FieldByName("N1").SetInteger(1);
         t.o.FieldByName("N6").SetInteger(95);
         t.o.Post();
       },
       95},
      {"a point deleted", [](VisibleRowsTest& t) { t.OnRow(1, 1000); t.o.Delete(); }, -1},
  };
  int n = 0;
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    Build("D" + std::to_string(n++) + ".db");
    // Far more rows than a search asks one by one before it keeps the visible rows.
    for (int pz = 200; pz <= 2000; pz += 10) AddRoute(o, {1, 1, 0, 0, 0, 1, pz, 0}, pz / 10.0, "punkt");
    c.SetMaster(&prof, {"N0", "N1", "N2", "N3"});
    c.SetFilter("N9 = 'PW'");
    c.SetFiltered(true);
    c.Open();
    int scrolls = 0;
    c.AfterScroll = [&](Cursor&) { ++scrolls; };
    for (int i = 0; i < 3; ++i) prof.First();  // the same master values, told again
    EXPECT_TRUE(c.Eof());
    EXPECT_EQ(c.RowIndex(), Table::npos);
    k.change(*this);
    prof.First();
    prof.First();
    if (k.pz < 0) {
      EXPECT_EQ(c.RowIndex(), Table::npos);
      EXPECT_EQ(scrolls, 0);
    } else {
      ASSERT_NE(c.RowIndex(), Table::npos);
      EXPECT_EQ(c.FieldByName("N1").AsInteger(), 1);
      EXPECT_EQ(c.FieldByName("N6").AsInteger(), k.pz);
      EXPECT_EQ(scrolls, 1);
    }
    ExpectAgreesWithWalk(c);
    c.AfterScroll = nullptr;
    c.Close();
    o.Close();
    prof.Close();
    c.SetMaster(nullptr, {});
    c.SetFiltered(false);
    c.SetFilter("");
  }
}

TEST_F(VisibleRowsTest, AHandlerOfUnknownReachIsAskedEveryTimeAndOneReadingTheTableOnRefresh) {
  Build("Route.db");
  double limit = 5;
  c.OnFilterRecord = [&](Cursor& r) { return r.FieldByName("N8").AsFloat() < limit; };
  c.SetFiltered(true);
  c.Open();
  EXPECT_EQ(c.RecordCount(), 10);  // N8 0..4 of both profiles
  limit = 2;                       // no table change, no call on the cursor
  EXPECT_EQ(c.RecordCount(), 4);
  c.Last();
  EXPECT_EQ(c.RecNo(), 4);

  // Declared to read the table alone, its answers are kept until the table changes or a Refresh.
  c.FilterRecordReadsTableOnly = true;
  EXPECT_EQ(c.RecordCount(), 4);
  limit = 3;
  EXPECT_EQ(c.RecordCount(), 4);
  c.Refresh();
  EXPECT_EQ(c.RecordCount(), 6);
  limit = 4;
  SetId(1, 50, "PW");  // any change to the table
  EXPECT_EQ(c.RecordCount(), 8);
}

TEST_F(VisibleRowsTest, CursorsListenersAndEventsSeeAPostThatChangesNothing) {
  Build("Route.db");
  c.Open();
  // Shared with the listener, which hears the table go after this body ends.
  const auto changes = std::make_shared<int>(0);
  c.AddListener([changes](Cursor&, CursorEvent e) { *changes += e == CursorEvent::RecordChanged; });
  int afterPost = 0;
  o.AfterPost = [&](Cursor&) { ++afterPost; };
  session->Checkpoint();
  Table& t = *o.GetTable();
  const uint64_t journal = db->JournalSize();
  OnRow(1, 30);
  c.GotoCurrent(o);
  o.Edit();
  o.FieldByName("N8").SetFloat(3);  // its value already
  o.Post();
  EXPECT_EQ(afterPost, 1);
  EXPECT_EQ(*changes, 1);  // the other cursor on the row hears of the post as before
  EXPECT_EQ(db->JournalSize(), journal);
  EXPECT_FALSE(db->HasPending());
  EXPECT_FALSE(t.Dirty());  // nothing to write back at the next checkpoint
  // A real change is journalled.
  o.Edit();
  o.FieldByName("N8").SetFloat(3.25);
  o.Post();
  EXPECT_GT(db->JournalSize(), journal);
  EXPECT_TRUE(t.Dirty());
}

// Random sets, clears, positions coming, going and moving (across word boundaries too); after each,
// rank and select agree with a plain vector.
TEST(RowSet, RankAndSelectAgreeWithAPlainVectorThroughEveryChange) {
  std::mt19937 rng(7);
  for (size_t start : {0u, 1u, 63u, 64u, 65u, 300u, 1500u}) {
    RowSet set;
    set.Reset(start);
    std::vector<bool> ref(start, false);
    for (int step = 0; step < 2000; ++step) {
      const int op = static_cast<int>(rng() % 10);
      const bool on = rng() % 2;
      if (op >= 8 && !ref.empty()) {
        // A move, near (a key written anew) or across most of the set.
        const size_t from = rng() % ref.size();
        const size_t to = op == 8 ? std::min(ref.size() - 1, from + rng() % 70) - rng() % std::min<size_t>(from + 1, 70)
                                  : rng() % ref.size();
        set.Move(from, to, on);
        ref.erase(ref.begin() + static_cast<std::ptrdiff_t>(from));
        ref.insert(ref.begin() + static_cast<std::ptrdiff_t>(to), on);
      } else if (op < 3 && !ref.empty()) {
        const size_t i = rng() % ref.size();
        set.Set(i, on);
        ref[i] = on;
      } else if (op < 6) {
        const size_t i = rng() % (ref.size() + 1);
        set.InsertAt(i, on);
        ref.insert(ref.begin() + static_cast<std::ptrdiff_t>(i), on);
      } else if (!ref.empty()) {
        const size_t i = rng() % ref.size();
        set.EraseAt(i);
        ref.erase(ref.begin() + static_cast<std::ptrdiff_t>(i));
      }
      ASSERT_EQ(set.Size(), ref.size());
      // Query now and then, so the tree is both kept (Set) and made again (after shifts).
      if (step % 7 != 0 && step < 1990) continue;
      size_t members = 0;
      for (size_t i = 0; i < ref.size(); ++i) {
        ASSERT_EQ(set.Test(i), ref[i]) << "start " << start << ", step " << step << ", position " << i;
        ASSERT_EQ(set.Rank(i), members) << "start " << start << ", step " << step << ", position " << i;
        if (ref[i]) {
          ASSERT_EQ(set.Select(members++), i) << "start " << start << ", step " << step;
        }
      }
      ASSERT_EQ(set.Count(), members);
      ASSERT_EQ(set.Rank(ref.size()), members);
    }
  }
}

// ---------------------------------------------------------------- the index on a field

// Random inserts, edits (of the field, of the key, of both), deletes, journal replays and bulk
// loads; after each, the rows holding every value are those a scan finds.
TEST_F(EngineTest, AFieldIndexStaysTheSameAsAScanThroughEveryChange) {
  TableSchema s;
  s.fields = {Long("K"), Long("V"), Alpha("T", 4)};
  s.keyFieldCount = 1;
  Table& t = db->CreateTable("Idx.db", s);
  Session::ActionScope action(*session);  // one flush at the end rather than one per change
  std::mt19937 rng(42);
  auto record = [&](int32_t k, int32_t v) {
    std::vector<uint8_t> r(t.RecordSize(), 0);
    EncodeLong(r.data(), k);
    EncodeLong(r.data() + t.Offsets()[1], v);
    return r;
  };
  auto value = [](int32_t v) {
    std::vector<uint8_t> b(4);
    EncodeLong(b.data(), v);
    return b;
  };
  auto expectAsScan = [&](int step) {
    for (int32_t v = 0; v < 6; ++v) {
      std::vector<size_t> scan;
      for (size_t i = 0; i < t.RowCount(); ++i)
        if (std::memcmp(t.Row(i) + t.Offsets()[1], value(v).data(), 4) == 0) scan.push_back(i);
      ASSERT_EQ(t.RowsWithValue(1, value(v).data()), scan) << "step " << step << ", value " << v;
    }
    std::vector<uint8_t> null(4, 0);  // null is a value of its own
    size_t nulls = 0;
    for (size_t i = 0; i < t.RowCount(); ++i) nulls += IsNullField(t.Row(i) + t.Offsets()[1], 4);
    ASSERT_EQ(t.RowsWithValue(1, null.data()).size(), nulls) << "step " << step;
  };
  expectAsScan(-1);  // the index is made on an empty table and kept from then on
  for (int step = 0; step < 3000; ++step) {
    const int op = static_cast<int>(rng() % 10);
    const int32_t k = static_cast<int32_t>(rng() % 60), v = static_cast<int32_t>(rng() % 6);
    const size_t at = t.RowCount() ? rng() % t.RowCount() : 0;
    auto rec = record(k, v);
    if (op <= 2) {
      if (t.FindKey(rec.data()) == Table::npos) t.Insert(rec.data());
    } else if (op <= 5 && t.RowCount()) {
      std::vector<uint8_t> r(t.Row(at), t.Row(at) + t.RecordSize());
      if (op != 4) EncodeLong(r.data() + t.Offsets()[1], v);
      if (op >= 4 && t.FindKey(rec.data()) == Table::npos) EncodeLong(r.data(), k);
      if (op == 3 && rng() % 4 == 0) ClearField(r.data() + t.Offsets()[1], 4);
      t.Update(at, r.data());
    } else if (op == 6 && t.RowCount()) {
      t.Delete(at);
    } else if (op == 7) {
      t.ReplayInsert(rec.data(), 0);  // an existing key is overwritten
    } else if (op == 8 && t.RowCount()) {
      std::vector<uint8_t> old(t.Row(at), t.Row(at) + t.KeySize());
      t.ReplayUpdate(old.data(), at, rec.data());  // may land on another row's key
    } else if (op == 9 && t.RowCount()) {
      if (rng() % 20 == 0) {
        std::vector<RecordPtr> rows;
        for (size_t i = 0; i < t.RowCount(); i += 2) {
          rows.emplace_back(new uint8_t[t.RecordSize()]);
          std::memcpy(rows.back().get(), t.Row(i), t.RecordSize());
        }
        t.Load(std::move(rows), 0);
      } else {
        t.ReplayDelete(t.Row(at), at);
      }
    }
    expectAsScan(step);
  }
  t.Empty();
  expectAsScan(3000);
}

TEST_F(EngineTest, LocateFindsTheFirstVisibleRowHoldingAValue) {
  db->CreateTable("Prof.db", ProfileSchema());
  db->CreateTable("Route.db", RouteSchema());
  Cursor prof("prof"), c("c"), log("log");
  prof.SetTable(*db, "Prof.db");
  c.SetTable(*db, "Route.db");
  prof.Open();
  c.Open();
  for (int k = 1; k <= 2; ++k) prof.AppendRecord({int64_t(1), int64_t(k), int64_t(0), int64_t(0)});
  // N11 carries a name that repeats: "A" at PZ 10 and 30 of each profile, the second a point.
  for (int k = 1; k <= 2; ++k)
    for (int i = 0; i < 5; ++i)
      AddRoute(c, {1, k, 0, 0, 0, 1, i * 10, 0}, i, i == 3 ? "punkt" : "PZ", i % 2 ? "A" : "B" + std::to_string(i));
  c.SetMaster(&prof, {"N0", "N1", "N2", "N3"});
  prof.Last();
  int scrolls = 0;
  c.AfterScroll = [&](Cursor&) { ++scrolls; };
  c.Last();
  scrolls = 0;

  ASSERT_TRUE(c.Locate("N11", std::string("A")));  // the first in the cursor's order, in its range
  EXPECT_EQ(c.FieldByName("N1").AsInteger(), 2);
  EXPECT_EQ(c.FieldByName("N6").AsInteger(), 10);
  EXPECT_FALSE(c.Eof() || c.Bof());
  EXPECT_EQ(scrolls, 1);

  c.SetFilter("N9 = 'punkt'");
  c.SetFiltered(true);
  ASSERT_TRUE(c.Locate("n11", std::string("A")));  // the filter hides the first one
  EXPECT_EQ(c.FieldByName("N6").AsInteger(), 30);
  c.SetFiltered(false);

  struct Miss {
    const char* field;
    Value value;
  };
  const Miss misses[] = {
      {"N11", std::string("C")},
      {"N11", std::string("a")},  // stored text compares exactly
      {"N12", 0.0},               // null is not 0
      {"N10", int64_t(1)},        // Nr 1 is the first profile's, out of range
  };
  for (const Miss& m : misses) {
    c.Last();
    scrolls = 0;
    EXPECT_FALSE(c.Locate(m.field, m.value)) << m.field;
    EXPECT_EQ(scrolls, 0) << m.field;
    EXPECT_EQ(c.FieldByName("N6").AsInteger(), 40) << m.field;  // stays put, Eof as it was
    EXPECT_TRUE(c.Eof()) << m.field;
  }
  ASSERT_TRUE(c.Locate("N6", 10.4));  // numbers are converted as an assignment would: 10
  EXPECT_EQ(c.FieldByName("N6").AsInteger(), 10);
  // By Nr, after the number changed through another cursor on the table.
  Cursor o("o");
  o.SetTable(*db, "Route.db");
  o.Open();
  o.Last();
  o.Edit();
  o.FieldByName("N10").SetInteger(777);
  o.Post();
  ASSERT_TRUE(c.Locate("N10", int64_t(777)));
  EXPECT_EQ(c.FieldByName("N6").AsInteger(), 40);
  EXPECT_FALSE(c.Locate("N10", int64_t(10)));  // the number it had

  // Unkeyed tables scan; calculated fields are not in the table.
  db->CreateTable("Log.db", LogSchema());
  log.SetTable(*db, "Log.db");
  log.AddCalcField(Long("Calc"));
  log.Open();
  for (const char* tag : {"x", "y", "x"}) log.AppendRecord({std::string(tag)});
  log.Last();
  ASSERT_TRUE(log.Locate("Tabela", std::string("x")));
  EXPECT_EQ(log.RowIndex(), 0u);
  EXPECT_THROW(log.Locate("Calc", int64_t(0)), DatabaseError);
  EXPECT_THROW(log.Locate("Nope", int64_t(0)), DatabaseError);
}

}  // namespace tables_test

namespace tables_test {

// A filter that asks the key fields after the range's to hold whole numbers narrows the rows a
// cursor walks to their key range. Whatever the filter and the link, the rows a cursor shows are
// exactly those a test of every row of the table picks, in both directions and after changes
// that move rows into, out of and within the narrowed range.
TEST_F(EngineTest, FiltersOnLeadingKeyFieldsShowExactlyTheRowsTheyAsk) {
  struct Case {
    const char* filter;
    bool linked;  // a master link on N0..N1
    std::function<bool(const std::vector<int32_t>& key, std::string_view id)> passes;
  };
  using K = const std::vector<int32_t>&;
  const Case cases[] = {
      {"N0 = 1", false, [](K k, auto) { return k[0] == 1; }},
      {"(N0 = 1) and (N1 = 2)", false, [](K k, auto) { return k[0] == 1 && k[1] == 2; }},
      {"(N1 = 2) and (N0 = 1) and (N2 = 0)", false, [](K k, auto) { return k[1] == 2 && k[0] == 1 && k[2] == 0; }},
      {"N1 = 2", false, [](K k, auto) { return k[1] == 2; }},  // not leading: no narrowing
      {"(N0 = 1) or (N1 = 2)", false, [](K k, auto) { return k[0] == 1 || k[1] == 2; }},
      {"not (N0 = 1)", false, [](K k, auto) { return k[0] != 1; }},
      {"(N0 = 1) and (N9 = 'PZ')", false, [](K k, std::string_view id) { return k[0] == 1 && id == "PZ"; }},
      {"(N0 = 1) and (N0 = 2)", false, [](K, auto) { return false; }},
      {"N0 = 1.5", false, [](K, auto) { return false; }},
      {"N0 = 99999999999", false, [](K, auto) { return false; }},
      {"(N2 = 0) and (N3 = 1)", true, [](K k, auto) { return k[0] == 1 && k[1] == 2 && k[2] == 0 && k[3] == 1; }},
      {"(N3 = 1) and (N2 = 0)", true, [](K k, auto) { return k[0] == 1 && k[1] == 2 && k[2] == 0 && k[3] == 1; }},
      {"N3 = 1", true, [](K k, auto) { return k[0] == 1 && k[1] == 2 && k[3] == 1; }},
      {"(N2 = 0) or (N3 = 1)", true, [](K k, auto) { return k[0] == 1 && k[1] == 2 && (k[2] == 0 || k[3] == 1); }},
  };
  db->CreateTable("Prof.db", ProfileSchema());
  Cursor prof("prof"), o("o"), c("c");
  prof.SetTable(*db, "Prof.db");
  prof.Open();
  prof.AppendRecord({int64_t(1), int64_t(2), int64_t(0), int64_t(0), 0.0, std::string("PZ")});
  int n = 0;
  for (const Case& cs : cases) {
    SCOPED_TRACE(cs.filter);
    const std::string name = "F" + std::to_string(n++) + ".db";
    db->CreateTable(name, RouteSchema());
    o.SetTable(*db, name);
    o.Open();
    for (int a = 0; a <= 2; ++a)
      for (int b = 1; b <= 3; ++b)
        for (int d = 0; d <= 2; ++d) AddRoute(o, {a, b, d % 2, d, 0, 0, 10 * d, 0}, d, d == 1 ? "PZ" : "x");
    if (cs.linked) c.SetMaster(&prof, {"N0", "N1"});
    c.SetTable(*db, name);
    c.SetFilter(cs.filter);
    c.SetFiltered(true);
    c.Open();
    const Table& t = *c.GetTable();
    auto expected = [&] {
      std::vector<size_t> rows;
      for (size_t i = 0; i < t.RowCount(); ++i) {
        std::vector<int32_t> key;
        for (int f = 0; f <= 7; ++f) key.push_back(LongAt(t, i, f));
        if (cs.passes(key, TextAt(t, i, 9))) rows.push_back(i);
      }
      return rows;
    };
    auto check = [&] {
      const std::vector<size_t> want = expected();
      EXPECT_EQ(Walk(c), want);
      std::vector<size_t> back;
      for (c.Last(); !c.Bof(); c.Prior()) back.push_back(c.RowIndex());
      std::reverse(back.begin(), back.end());
      if (!want.empty()) {
        EXPECT_EQ(back, want);
      }
      EXPECT_EQ(c.RecordCount(), static_cast<int>(want.size()));
      EXPECT_EQ(c.IsEmpty(), want.empty());
    };
    check();
    // Into the range (a new row of project 1, collector 2), out of it (a key moved to project 7),
    // and gone (a delete), made through another cursor of the table.
    AddRoute(o, {1, 2, 0, 1, 1, 0, 5, 0}, 0.5, "PZ");
    check();
    ASSERT_TRUE(o.FindKey({int64_t(1), int64_t(2), int64_t(1), int64_t(1)}));
    o.Edit();
    o.Fields(0).SetInteger(7);
    o.Post();
    check();
    ASSERT_TRUE(o.FindKey({int64_t(1), int64_t(3)}));
    o.Delete();
    check();
    c.Close();
    o.Close();
    c.SetMaster(nullptr, {});
    c.SetFiltered(false);
    c.SetFilter("");
  }
}

}  // namespace tables_test
