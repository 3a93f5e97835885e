// What a grid needs of a cursor: notices naming the table rows a change touched, reading a row
// where it lies, and one user's move to a table row.
#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "EngineFixture.h"
#include "platform/tables/FieldCodec.h"
#include "platform/tables/ParadoxFile.h"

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


// ---- a listener that destroys cursors

// Cursors on the heap, by name, so that a listener can destroy them: "victim" (its listeners
// destroy it and "bystander", opened after it), "writer", and "witness", opened last, which
// records every row notice it hears. Rows 10..60 as in RowNoticeTest; with `foreign` the table is
// another program's in code page 852, recoded by its first change.
class DestroyedByAListenerTest : public EngineTest {
 public:
  void Build(bool foreign = false) {
    if (foreign) {
      const TableSchema s = ProjectSchema();
      const auto off = s.Offsets();
      std::vector<std::vector<uint8_t>> rows;
      for (int k = 1; k <= 6; ++k) {
        std::vector<uint8_t> r(s.RecordSize(), 0);
        EncodeField(s.fields[0], r.data() + off[0], int64_t(10 * k));
        EncodeField(s.fields[1], r.data() + off[1], int64_t(k));
        EncodeField(s.fields[3], r.data() + off[3], std::string(k % 2 ? "ćma" : "łąka"), 852);
        rows.push_back(std::move(r));
      }
      std::vector<const uint8_t*> pointers;
      for (const auto& r : rows) pointers.push_back(r.data());
      ParadoxWriteOptions o;
      o.codePage = o.recordCodePage = 852;
      WriteParadoxFile(folder / "Proj.db", s, pointers, o);
    } else {
      db->CreateTable("Proj.db", ProjectSchema());
    }
    for (const char* name : {"victim", "bystander", "writer", "witness"}) {
      auto c = std::make_unique<Cursor>(name);
      c->SetTable(*db, "Proj.db");
      c->Open();
      cursors[name] = std::move(c);
    }
    if (!foreign)
      for (int k = 1; k <= 6; ++k)
        At("writer").AppendRecord({int64_t(10 * k), int64_t(k), double(k), std::string(k % 2 ? "b" : "a")});
    At("witness").AddRowListener([this](Cursor&, const Cursor::RowNotice& n) { witnessed.push_back(n.kind); });
  }
  Cursor& At(const std::string& name) { return *cursors.at(name); }
  bool Alive(const std::string& name) const { return cursors.count(name) > 0; }
  // The victim's row listener destroys it and the bystander on the first notice of this kind; a
  // second row listener and its event listeners would read it after.
  void DestroyOn(Kind kind) {
    At("victim").AddRowListener([this, kind](Cursor& c, const Cursor::RowNotice& n) {
      if (n.kind != kind) return;
      EXPECT_EQ(c.Name(), "victim");
      cursors.erase("victim");
      cursors.erase("bystander");
    });
    At("victim").AddRowListener([](Cursor& c, const Cursor::RowNotice&) { EXPECT_EQ(c.Name(), "victim"); });
    At("victim").AddListener([](Cursor& c, CursorEvent) { EXPECT_EQ(c.Name(), "victim"); });
  }
  void Seek(Cursor& c, int key) { ASSERT_TRUE(c.FindKey({int64_t(key)})); }
  // The keys of the table's rows, read through the witness.
  std::vector<int> Keys() {
    std::vector<int> keys;
    Cursor& w = At("witness");
    for (w.First(); !w.Eof(); w.Next()) keys.push_back(w["N0"].AsInteger());
    return keys;
  }

  std::map<std::string, std::unique_ptr<Cursor>> cursors;
  std::vector<Kind> witnessed;
};

// Every kind of change that the table tells its cursors, made by another cursor or by the victim
// itself (its own post, delete, emptying): the listener that destroys the victim and another
// cursor ends nothing else; the change is made whole, the cursors left hear of it, and the table
// goes on working.
TEST_F(DestroyedByAListenerTest, EveryKindOfChangeGoesOnWithoutTheCursorsItDestroyed) {
  struct Case {
    const char* what;
    Kind kind;
    bool foreign;
    // Made through the cursor of this name, which may not outlive a step.
    std::function<void(DestroyedByAListenerTest&, const std::string&)> act;
    std::vector<int> keys;  // after the change
  };
  const std::vector<int> all = {10, 20, 30, 40, 50, 60};
  const std::vector<Case> cases = {
      {"a value changed", Kind::Changed, false,
       [](DestroyedByAListenerTest& t, const std::string& by) {
         t.Seek(t.At(by), 30);
         t.At(by).Edit();
         t.At(by)["N8"].SetFloat(9);
         t.At(by).Post();
       },
       all},
      {"a row inserted", Kind::Inserted, false,
       [](DestroyedByAListenerTest& t, const std::string& by) {
         t.At(by).AppendRecord({int64_t(25), int64_t(0), 0.0, std::string("a")});
       },
       {10, 20, 25, 30, 40, 50, 60}},
      {"a row deleted", Kind::Deleted, false,
       [](DestroyedByAListenerTest& t, const std::string& by) {
         t.Seek(t.At(by), 40);
         t.At(by).Delete();
       },
       {10, 20, 30, 50, 60}},
      {"a key changed: the row moved", Kind::Moved, false,
       [](DestroyedByAListenerTest& t, const std::string& by) {
         t.Seek(t.At(by), 20);
         t.At(by).Edit();
         t.At(by)["N0"].SetInteger(55);
         t.At(by).Post();
       },
       {10, 30, 40, 50, 55, 60}},
      {"the table emptied", Kind::Emptied, false,
       [](DestroyedByAListenerTest& t, const std::string& by) { t.At(by).EmptyTable(); }, {}},
      {"another program's table recoded by its first change", Kind::Reset, true,
       [](DestroyedByAListenerTest& t, const std::string& by) {
         t.Seek(t.At(by), 30);
         t.At(by).Edit();  // recodes the table first
         if (!t.Alive(by)) return;
         t.At(by)["N9"].SetString("żuraw");
         t.At(by).Post();
       },
       all},
  };
  for (const Case& k : cases) {
    for (const std::string by : {"writer", "victim"}) {
      SCOPED_TRACE(std::string(k.what) + ", by the " + by);
      cursors.clear();
      TearDown();
      SetUp();
      Build(k.foreign);
      DestroyOn(k.kind);
      witnessed.clear();
      k.act(*this, by);
      EXPECT_FALSE(Alive("victim"));
      EXPECT_FALSE(Alive("bystander"));
      EXPECT_NE(std::find(witnessed.begin(), witnessed.end(), k.kind), witnessed.end()) << "the witness was not told";
      EXPECT_EQ(Keys(), k.keys);
      At("writer").AppendRecord({int64_t(70), int64_t(7), 7.0, std::string("z")});
      EXPECT_EQ(At("writer")["N0"].AsInteger(), 70);
      EXPECT_EQ(Keys().back(), 70);
    }
  }
  cursors.clear();
}

// The table's folder closed under its cursors: each hears that its table is gone, but for the
// ones a listener destroyed before their turn.
TEST_F(DestroyedByAListenerTest, AClosedFolderTellsOnlyTheCursorsLeft) {
  Build();
  DestroyOn(Kind::Reset);
  witnessed.clear();
  session.reset();
  EXPECT_FALSE(Alive("victim"));
  EXPECT_FALSE(Alive("bystander"));
  EXPECT_EQ(witnessed, std::vector<Kind>{Kind::Reset});
  EXPECT_FALSE(At("writer").Active());
  EXPECT_FALSE(At("witness").Active());
  EXPECT_EQ(At("witness").GetTable(), nullptr);
  cursors.clear();
}

// A listener of a cursor's events destroys it while the cursor moves, changes state, writes under
// its own edit events or hears of another's post: what was left to tell it is not told, and what
// was left to do to it is not done.
TEST_F(DestroyedByAListenerTest, ACursorDestroyedByItsEventListenerIsLeftAlone) {
  struct Case {
    const char* what;
    std::function<void(Cursor&)> prepare;  // before the listener listens
    CursorEvent event;                     // the one that destroys the cursor
    std::function<void(DestroyedByAListenerTest&)> act;
    size_t rows;  // after
  };
  const auto none = [](Cursor&) {};
  const auto editing = [](Cursor& c) {
    c.Edit();
    c["N8"].SetFloat(5);
  };
  const std::vector<Case> cases = {
      {"scrolled", none, CursorEvent::Scrolled, [](DestroyedByAListenerTest& t) { t.At("victim").Next(); }, 6},
      {"into its edit state", none, CursorEvent::StateChanged,
       [](DestroyedByAListenerTest& t) { t.At("victim").Edit(); }, 6},
      {"a field assigned", [](Cursor& c) { c.Edit(); }, CursorEvent::RecordChanged,
       [](DestroyedByAListenerTest& t) { t.At("victim")["N8"].SetFloat(5); }, 6},
      {"its own post under its own edit events", editing, CursorEvent::StateChanged,
       [](DestroyedByAListenerTest& t) {
         Cursor::OwnEditEvents own(t.At("victim"), [](Cursor&) {}, [](Field&) {});
         t.At("victim").Post();
       },
       6},
      {"its edit cancelled", editing, CursorEvent::StateChanged,
       [](DestroyedByAListenerTest& t) { t.At("victim").Cancel(); }, 6},
      {"another cursor's post", none, CursorEvent::DataSetChanged,
       [](DestroyedByAListenerTest& t) {
         t.At("writer").AppendRecord({int64_t(5), int64_t(0), 0.0, std::string("a")});
       },
       7},
      {"a refresh", none, CursorEvent::DataSetChanged, [](DestroyedByAListenerTest& t) { t.At("victim").Refresh(); }, 6},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    cursors.clear();
    TearDown();
    SetUp();
    Build();
    Cursor& v = At("victim");
    v.First();
    k.prepare(v);
    v.AddListener([this, event = k.event](Cursor&, CursorEvent e) {
      if (e == event) cursors.erase("victim");
    });
    v.AddListener([](Cursor& c, CursorEvent) { EXPECT_EQ(c.Name(), "victim"); });
    v.AddRowListener([](Cursor& c, const Cursor::RowNotice&) { EXPECT_EQ(c.Name(), "victim"); });
    k.act(*this);
    EXPECT_FALSE(Alive("victim"));
    EXPECT_EQ(Keys().size(), k.rows);
  }
  cursors.clear();
}

// A master's move tells its details; a detail's listener destroys that detail, another detail
// or the master itself, and the rest of the notice leaves them alone.
TEST_F(DestroyedByAListenerTest, ADetailsNoticeGoesOnWithoutTheCursorsItsListenersDestroyed) {
  for (const std::string destroyed : {"first detail", "second detail", "master"}) {
    SCOPED_TRACE(destroyed);
    cursors.clear();
    TearDown();
    SetUp();
    db->CreateTable("Proj.db", ProjectSchema());
    db->CreateTable("Prof.db", ProfileSchema());
    for (const std::string name : {"master", "first detail", "second detail", "third detail"}) {
      auto c = std::make_unique<Cursor>(name);
      c->SetTable(*db, name == "master" ? "Proj.db" : "Prof.db");
      c->Open();
      cursors[name] = std::move(c);
    }
    for (int k = 1; k <= 3; ++k) {
      At("master").AppendRecord({int64_t(k), int64_t(0), 0.0, std::string("p")});
      for (int n = 1; n <= 2; ++n)
        At("third detail").AppendRecord({int64_t(k), int64_t(n), int64_t(0), int64_t(0), 0.0, std::string("d"), int64_t(0)});
    }
    for (const char* d : {"first detail", "second detail", "third detail"}) At(d).SetMaster(&At("master"), {"N0"});
    At("master").First();
    At("first detail").AddRowListener([this, destroyed](Cursor&, const Cursor::RowNotice& n) {
      if (n.kind != Kind::Reset) return;
      cursors.erase("first detail");
      cursors.erase(destroyed);
    });
    for (const std::string d : {"first detail", "second detail"}) {
      At(d).AddRowListener([d](Cursor& c, const Cursor::RowNotice&) { EXPECT_EQ(c.Name(), d); });
      At(d).AddListener([d](Cursor& c, CursorEvent) { EXPECT_EQ(c.Name(), d); });
    }
    At("master").AddListener([](Cursor& c, CursorEvent) { EXPECT_EQ(c.Name(), "master"); });
    At("master").Next();
    EXPECT_FALSE(Alive("first detail"));
    EXPECT_FALSE(Alive(destroyed));
    Cursor& last = At("third detail");
    if (destroyed == "master") {
      EXPECT_EQ(last.Master(), nullptr);
    } else {
      EXPECT_EQ(last["N0"].AsInteger(), 2) << "the last detail did not follow its master";
      EXPECT_EQ(last.RecordCount(), 2);
      At("master").Next();
      EXPECT_EQ(last["N0"].AsInteger(), 3);
    }
  }
  cursors.clear();
}

}  // namespace
}  // namespace tables_test
