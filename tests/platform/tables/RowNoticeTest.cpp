// What a grid needs of a cursor: notices naming the table rows a change touched, reading a row
// where it lies, and one user's move to a table row.
#include <string>
#include <vector>

#include "EngineFixture.h"

namespace tables_test {
namespace {

using Kind = Cursor::RowNotice::Kind;

struct Seen {
  Kind kind;
  size_t at, to;
  bool operator==(const Seen&) const = default;
};

class RowNoticeTest : public EngineTest {
 public:
  void SetUp() override {
    EngineTest::SetUp();
    db->CreateTable("Proj.db", ProjectSchema());
    c.SetTable(*db, "Proj.db");
    c.Open();
    other.SetTable(*db, "Proj.db");
    other.Open();
    for (int k = 1; k <= 6; ++k) other.AppendRecord({int64_t(10 * k), int64_t(k), double(k), std::string(k % 2 ? "b" : "a")});
    c.First();
    c.AddRowListener([this](Cursor& cur, const Cursor::RowNotice& n) {
      seen.push_back({n.kind, n.at, n.to});
      writing.push_back(cur.Writing());
    });
    c.AfterScroll = [this](Cursor&) { ++scrolls; };
  }
  void Seek(Cursor& cur, int key) { ASSERT_TRUE(cur.FindKey({int64_t(key)})); }

  Cursor c{"Grid"}, other{"Other"};
  std::vector<Seen> seen;
  std::vector<bool> writing;
  int scrolls = 0;
};

TEST_F(RowNoticeTest, EveryChangeNamesItsRows) {
  struct Case {
    const char* what;
    std::function<void(RowNoticeTest&)> act;
    std::vector<Seen> expected;
  };
  const std::vector<Case> cases = {
      {"a value posted elsewhere",
       [](RowNoticeTest& t) {
         t.Seek(t.other, 30);
         t.other.Edit();
         t.other["N8"].SetFloat(9);
         t.other.Post();
       },
       {{Kind::Changed, 2, 0}}},
      {"a row appended elsewhere", [](RowNoticeTest& t) { t.other.AppendRecord({int64_t(25), int64_t(0), 0.0, std::string("a")}); },
       {{Kind::Inserted, 2, 0}}},
      {"a row deleted elsewhere",
       [](RowNoticeTest& t) {
         t.Seek(t.other, 10);
         t.other.Delete();
       },
       {{Kind::Deleted, 0, 0}}},
      {"a key changed: the row moves",
       [](RowNoticeTest& t) {
         t.Seek(t.other, 20);
         t.other.Edit();
         t.other["N0"].SetInteger(55);
         t.other.Post();
       },
       {{Kind::Moved, 0, 4}}},
      {"this cursor's own post",
       [](RowNoticeTest& t) {
         t.Seek(t.c, 40);
         t.c.Edit();
         t.c["N9"].SetString("z");
         t.c.Post();
       },
       {{Kind::Changed, 2, 0}}},
      {"a new filter", [](RowNoticeTest& t) {
         t.c.SetFilter("N9 = 'b'");
         t.c.SetFiltered(true);
       },
       {{Kind::Reset, 0, 0}}},
      {"changes while controls are disabled come as one reset",
       [](RowNoticeTest& t) {
         t.c.DisableControls();
         t.other.AppendRecord({int64_t(5), int64_t(0), 0.0, std::string("b")});
         t.Seek(t.other, 60);
         t.other.Delete();
         t.c.EnableControls();
       },
       {{Kind::Reset, 0, 0}}},
      {"the table emptied", [](RowNoticeTest& t) { t.other.EmptyTable(); }, {{Kind::Emptied, 0, 0}}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    seen.clear();
    writing.clear();
    k.act(*this);
    EXPECT_EQ(seen, k.expected);
  }
}

TEST_F(RowNoticeTest, OwnPostIsToldWhileWriting) {
  Seek(c, 20);
  c.Insert();
  c["N0"].SetInteger(15);
  seen.clear();
  c.Post();
  ASSERT_EQ(seen, (std::vector<Seen>{{Kind::Inserted, 1, 0}}));
  EXPECT_EQ(writing, std::vector<bool>{true});
  EXPECT_FALSE(c.Writing());
  // Only rows that show through the filter are visible.
  c.SetFilter("N9 = 'a'");
  c.SetFiltered(true);
  std::vector<bool> visible;
  for (size_t i = 0; i < c.GetTable()->RowCount(); ++i) visible.push_back(c.RowVisible(i));
  EXPECT_EQ(visible, (std::vector<bool>{false, false, true, false, true, false, true}));
  EXPECT_FALSE(c.RowVisible(99));
}

TEST_F(RowNoticeTest, RowReadReadsInPlace) {
  c.Close();
  c.AddCalcField(Number("__Twice"));
  c.OnCalcFields = [](Cursor& cur) { cur["__Twice"].SetFloat(2 * cur["N8"].AsFloat()); };
  c.Open();
  Seek(c, 20);
  const int before = scrolls;
  {
    Cursor::RowRead at(c, 4);
    EXPECT_EQ(c["N0"].AsInteger(), 50);
    EXPECT_TRUE(c["__Twice"].IsNull()) << "no calculation for a row read in place";
    {
      Cursor::RowRead nested(c, 5);
      EXPECT_EQ(c["N0"].AsInteger(), 60);
    }
    EXPECT_EQ(c["N0"].AsInteger(), 50);
  }
  EXPECT_EQ(c["N0"].AsInteger(), 20);
  EXPECT_DOUBLE_EQ(c["__Twice"].AsFloat(), 4);
  EXPECT_EQ(c.RowIndex(), 1u);
  EXPECT_EQ(scrolls, before);
  // Under edit a row read shows the table, the cursor's fields the buffer again afterwards.
  c.Edit();
  c["N8"].SetFloat(99);
  {
    Cursor::RowRead at(c, 1);
    EXPECT_DOUBLE_EQ(c["N8"].AsFloat(), 2);
  }
  EXPECT_DOUBLE_EQ(c["N8"].AsFloat(), 99);
  c.Cancel();
}

TEST_F(RowNoticeTest, GotoRowIndexIsOneUserMove) {
  Seek(c, 20);
  c.Edit();
  c["N9"].SetString("q");
  const int before = scrolls;
  c.GotoRowIndex(4);
  EXPECT_EQ(scrolls, before + 1);
  EXPECT_EQ(c["N0"].AsInteger(), 50);
  Seek(other, 20);
  EXPECT_EQ(other["N9"].AsString(), "q") << "the pending edit was posted first";
  c.SetFilter("N9 = 'a'");
  c.SetFiltered(true);
  EXPECT_THROW(c.GotoRowIndex(0), DatabaseError);
  EXPECT_THROW(c.GotoRowIndex(99), DatabaseError);
}

}  // namespace
}  // namespace tables_test
