// Taking an action back from the log of its row changes: keyed and unkeyed tables, rows changed
// more than once, keys changed, rows deleted and appended; what a kept log leaves alone.
#include "platform/tables/RowChangeLog.h"

#include <algorithm>
#include <string>
#include <vector>

#include "EngineFixture.h"

namespace tables_test {
namespace {

class RowChangeLogTest : public EngineTest {
 public:
  void SetUp() override {
    EngineTest::SetUp();
    db->CreateTable("Proj.db", ProjectSchema());
    db->CreateTable("Log.db", LogSchema());
    proj.SetTable(*db, "Proj.db");
    proj.Open();
    log.SetTable(*db, "Log.db");
    log.Open();
    for (int k = 1; k <= 4; ++k) proj.AppendRecord({int64_t(10 * k), int64_t(k), double(k), std::string("p")});
    for (int k = 1; k <= 3; ++k) log.AppendRecord({std::string("t"), int64_t(k), double(k), std::string("l")});
  }

  static std::vector<std::string> Rows(Cursor& c) {
    std::vector<std::string> out;
    for (c.First(); !c.Eof(); c.Next()) {
      std::string row;
      for (int i = 0; i < c.FieldCount(); ++i) row += c.Fields(i).AsString() + "|";
      out.push_back(row);
    }
    return out;
  }

  // Inserts, updates (a key among them), deletes in both tables, a row changed twice.
  void Mess() {
    ASSERT_TRUE(proj.FindKey({int64_t(20)}));
    proj.Edit();
    proj["N8"].SetFloat(99);
    proj.Post();
    proj.Edit();
    proj["N0"].SetInteger(25);  // the key moves the row
    proj.Post();
    ASSERT_TRUE(proj.FindKey({int64_t(30)}));
    proj.Delete();
    proj.AppendRecord({int64_t(50), int64_t(5), 5.0, std::string("new")});
    log.First();
    log.Next();
    log.Delete();
    log.AppendRecord({std::string("t"), int64_t(9), 9.0, std::string("new")});
    log.First();
    log.Edit();
    log["N9"].SetString("changed");
    log.Post();
  }

  Cursor proj{"Proj"}, log{"Log"};
};

TEST_F(RowChangeLogTest, UndoPutsEveryTableBack) {
  const std::vector<std::string> projBefore = Rows(proj), logBefore = Rows(log);
  tables::RowChangeLog changes(*session);
  Mess();
  ASSERT_NE(Rows(proj), projBefore);
  EXPECT_EQ(changes.Size(), 7u);
  // The unkeyed table's deleted row comes back, at the end: the undo says it was not exact.
  EXPECT_FALSE(changes.Undo());
  proj.Refresh();
  log.Refresh();
  EXPECT_EQ(Rows(proj), projBefore);
  std::vector<std::string> logRows = Rows(log), logWanted = logBefore;
  std::sort(logRows.begin(), logRows.end());
  std::sort(logWanted.begin(), logWanted.end());
  EXPECT_EQ(logRows, logWanted);
  // The undo itself is not heard again: a second undo does nothing.
  EXPECT_EQ(changes.Size(), 0u);
  EXPECT_TRUE(changes.Undo());
  EXPECT_EQ(Rows(proj), projBefore);
}

TEST_F(RowChangeLogTest, AKeptLogLeavesTheActionStanding) {
  tables::RowChangeLog changes(*session);
  Mess();
  const std::vector<std::string> after = Rows(proj);
  changes.Keep();
  proj.AppendRecord({int64_t(60), int64_t(6), 6.0, std::string("later")});
  EXPECT_EQ(changes.Size(), 0u);
  EXPECT_TRUE(changes.Undo());
  std::vector<std::string> expected = after;
  expected.push_back(Rows(proj).back());
  EXPECT_EQ(Rows(proj), expected);
}

TEST_F(RowChangeLogTest, ATableEmptiedWholeIsReportedAsNotUndone) {
  tables::RowChangeLog changes(*session);
  proj.AppendRecord({int64_t(70), int64_t(7), 7.0, std::string("x")});
  db->EmptyTable("Log.db");
  EXPECT_FALSE(changes.Undo());
  proj.Refresh();
  EXPECT_FALSE(proj.FindKey({int64_t(70)}));
}

}  // namespace
}  // namespace tables_test
