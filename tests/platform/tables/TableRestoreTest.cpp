// Holds of a table's rows kept side by side, rows put back from a hold as journalled changes of
// their own, and the record of a table file as the program left it.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "EngineFixture.h"
#include "platform/tables/RowStore.h"

namespace tables_test {
namespace {

// ---- several holds at once -------------------------------------------------------------------

RecordPtr Row(uint8_t value) {
  RecordPtr r(new uint8_t[4]);
  std::memset(r.get(), value, 4);
  return r;
}

std::string Bytes(const std::vector<const uint8_t*>& rows) {
  std::string s;
  for (const uint8_t* r : rows) s.push_back(static_cast<char>(r[0]));
  return s;
}

std::string Bytes(const RowStore& store) {
  std::string s;
  for (size_t i = 0; i < store.size(); ++i) s.push_back(static_cast<char>(store[i][0]));
  return s;
}

// Holds taken between changes each keep the rows as they stood, whichever ends first; rows the
// store changes in place are only those no live hold sees.
TEST(RowHolds, EachHoldKeepsItsRowsWhicheverEndsFirst) {
  const std::vector<std::vector<int>> endOrders = {{0, 1, 2}, {2, 1, 0}, {1, 0, 2}, {1, 2, 0}};
  for (const std::vector<int>& order : endOrders) {
    SCOPED_TRACE(::testing::PrintToString(order));
    RowStore store;
    store.SetRowSize(4);
    for (uint8_t v : {'a', 'b', 'c'}) store.Insert(store.size(), Row(v));
    std::vector<RowHold> holds;
    std::vector<std::string> want;
    holds.push_back(store.Hold());
    want.push_back("abc");
    // Changed under the first hold: a copy takes the row's place.
    const uint8_t* b = store[1];
    store.Writable(1)[0] = 'B';
    EXPECT_NE(store[1], b);
    store.Insert(3, Row('d'));
    holds.push_back(store.Hold());
    want.push_back("aBcd");
    // The row made under the first hold is seen by the second: copied again, not changed in place.
    const uint8_t* bb = store[1];
    store.Writable(1)[0] = 'X';
    EXPECT_NE(store[1], bb);
    store.Erase(0);
    store.Insert(0, Row('e'));
    holds.push_back(store.Hold());
    want.push_back("eXcd");
    store.Clear();
    store.Insert(0, Row('f'));
    // Made after every hold: the store's own, changed in place.
    const uint8_t* f = store[0];
    store.Writable(0)[0] = 'g';
    EXPECT_EQ(store[0], f);
    for (size_t k = 0; k < holds.size(); ++k) EXPECT_EQ(Bytes(holds[k].Rows()), want[k]);
    for (int k : order) {
      holds[k] = RowHold();
      for (size_t other = 0; other < holds.size(); ++other)
        if (holds[other]) EXPECT_EQ(Bytes(holds[other].Rows()), want[other]);
    }
    EXPECT_EQ(Bytes(store), "g");
    EXPECT_FALSE(store.IsHeld());
  }
}

// ---- rows put back from a hold ---------------------------------------------------------------

class TableRestoreTest : public EngineTest {
 protected:
  // Every row's bytes and the counter.
  static std::string Contents(Table& t) {
    std::string s = std::to_string(t.AutoIncValue()) + ":";
    for (size_t i = 0; i < t.RowCount(); ++i) s.append(reinterpret_cast<const char*>(t.Row(i)), t.RecordSize());
    return s;
  }
  // The folder as a process killed now would leave it, opened afresh.
  std::string Reopened(const std::string& table) {
    const fs::path copy = folder.string() + "-crash";
    CopyFolder(folder, copy);
    Session fresh;
    return Contents(fresh.Open(copy).OpenTable(table));
  }
  Table& Route(Cursor& c, int rows) {
    Table& t = db->CreateTable("trasa.db", RouteSchema());
    c.SetTable(*db, "trasa.db");
    c.Open();
    for (int i = 0; i < rows; ++i) AddRoute(c, {1, 1, 0, 0, 0, 1, 10 * (i + 1), 0}, i, "w" + std::to_string(i));
    db->Checkpoint();
    return t;
  }
};

// Changes of every kind after a hold, then the hold put back: the table is the hold's, its cursors
// told as by a replacement, and a process killed right after the commit reopens it so; the journal
// grew by the rows changed, not by the table.
TEST_F(TableRestoreTest, ChangedRowsAloneAreJournalledAndAReopenGivesThePoint) {
  Cursor c("route");
  Table& t = Route(c, 400);
  const Table::HeldRows point = t.HoldRows();
  const std::string atPoint = Contents(t);
  std::mt19937 rng(5);
  {
    Session::ActionScope action(*session);
    for (int k = 0; k < 12; ++k) {
      c.SetRecNo(1 + static_cast<int>(rng() % static_cast<unsigned>(c.RecordCount())));
      switch (k % 3) {
        case 0:  // a value
          c.Edit();
          c.FieldByName("N8").SetFloat(1000 + k);
          c.Post();
          break;
        case 1:  // a key: the row moves
          c.Edit();
          c.FieldByName("N6").SetInteger(100000 + k);
          c.Post();
          break;
        case 2:
          c.Delete();
          break;
      }
    }
  }
  db->Checkpoint();
  const uint64_t journal = db->JournalSize();
  ASSERT_NE(Contents(t), atPoint);
  c.SetRecNo(3);
  {
    Session::ActionScope action(*session);
    ASSERT_TRUE(t.Restore(point));
    db->Commit();
    EXPECT_EQ(Contents(t), atPoint);
    EXPECT_EQ(Reopened("trasa.db"), atPoint);
  }
  EXPECT_LT(db->JournalSize() - journal, 40u * t.RecordSize());
  EXPECT_EQ(Keys(c).size(), 400u);
  // A hold of the table as it stands puts nothing in the journal.
  const uint64_t after = db->JournalSize();
  {
    Session::ActionScope action(*session);
    ASSERT_TRUE(t.Restore(t.HoldRows()));
  }
  EXPECT_EQ(db->JournalSize(), after);
}

// Rows added since the hold raised the counter: the journal cannot lower it, so the table is
// rewritten by the checkpoint that commits the action, and a reopen finds the hold's counter.
TEST_F(TableRestoreTest, ACounterTheJournalCannotBringBackIsWrittenWithTheTable) {
  Cursor c("route");
  Table& t = Route(c, 5);
  const Table::HeldRows point = t.HoldRows();
  const std::string atPoint = Contents(t);
  AddRoute(c, {1, 1, 0, 0, 0, 1, 999, 0}, 1, "nowy");
  ASSERT_GT(t.AutoIncValue(), point.autoInc);
  {
    Session::ActionScope action(*session);
    ASSERT_TRUE(t.Restore(point));
    db->Commit();
  }
  EXPECT_EQ(Contents(t), atPoint);
  EXPECT_EQ(Reopened("trasa.db"), atPoint);
}

// A table without a key takes a hold of as many rows, row by row; of another number it is refused
// and stays as it was.
TEST_F(TableRestoreTest, ATableWithoutAKeyTakesAHoldOfAsManyRowsOnly) {
  Table& t = db->CreateTable("log.db", LogSchema());
  Cursor c("log");
  c.SetTable(*db, "log.db");
  c.Open();
  for (int i = 0; i < 3; ++i) {
    c.Append();
    c.FieldByName("N0").SetInteger(i);
    c.Post();
  }
  const Table::HeldRows point = t.HoldRows();
  const std::string atPoint = Contents(t);
  c.First();
  c.Edit();
  c.FieldByName("N0").SetInteger(77);
  c.Post();
  ASSERT_TRUE(t.Restore(point));
  EXPECT_EQ(Contents(t), atPoint);
  EXPECT_EQ(Reopened("log.db"), atPoint);
  c.Append();
  c.FieldByName("N0").SetInteger(5);
  c.Post();
  const std::string four = Contents(t);
  EXPECT_FALSE(t.Restore(point));
  EXPECT_EQ(Contents(t), four);
}

// ---- a table file as the program left it -----------------------------------------------------

bool Overwrite(const fs::path& file, uint64_t at, const std::string& bytes) {
  const int fd = ::open(file.c_str(), O_WRONLY);
  if (fd < 0) return false;
  const bool ok = ::pwrite(fd, bytes.data(), bytes.size(), static_cast<off_t>(at)) == static_cast<ssize_t>(bytes.size());
  return ::close(fd) == 0 && ok;
}

TEST_F(TableRestoreTest, AFileWrittenByAnotherProgramIsNoLongerAsLeft) {
  const struct {
    const char* what;
    std::function<bool(const fs::path&)> change;
  } cases[] = {
      {"a byte written in place, the size kept", [](const fs::path& f) { return Overwrite(f, 100, "\x5a"); }},
      {"the same bytes written again", [](const fs::path& f) {
         std::ifstream in(f, std::ios::binary);
         const std::string bytes((std::istreambuf_iterator<char>(in)), {});
         return Overwrite(f, 0, bytes);
       }},
      {"another file renamed over it", [](const fs::path& f) {
         fs::copy_file(f, f.string() + ".x");
         fs::rename(f.string() + ".x", f);
         return true;
       }},
      {"removed", [](const fs::path& f) { return fs::remove(f); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Cursor route("route");
    Route(route, 3);
    // Written by the checkpoint just now: the change comes in the same tick of the clock.
    EXPECT_TRUE(db->FileAsLeft("trasa.db"));
    ASSERT_TRUE(c.change(db->PathOf("trasa.db")));
    EXPECT_FALSE(db->FileAsLeft("trasa.db"));
    route.Close();
  }
  EXPECT_FALSE(db->FileAsLeft("nieznana.db"));
}

}  // namespace
}  // namespace tables_test
