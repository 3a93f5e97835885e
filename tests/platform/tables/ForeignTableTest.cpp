// Tables that another program wrote in another code page, used through the engine: read, searched
// and filtered in their own page; recoded to 1250 before their first change, so that what is
// journalled and saved is 1250; only read, never rewritten.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "EngineFixture.h"
#include "platform/tables/FieldCodec.h"
#include "platform/tables/ParadoxFile.h"
#include "platform/text/CodePage.h"

namespace tables_test {
namespace {

std::string FileBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

TableSchema NamesSchema(bool keyed = true) {
  TableSchema s;
  s.fields = {Alpha("Nazwa", 15), Long("Nr"), Alpha("Opis", 20)};
  s.keyFieldCount = keyed ? 1 : 0;
  return s;
}

// A table as another program writes it in code page `cp`: rows numbered from 1 in the order
// given, described as "opis <name>", a keyed table's rows in the order of its bytes in that page.
void WriteForeignTable(const fs::path& path, uint16_t cp, const std::vector<std::string>& names, bool keyed = true) {
  const TableSchema s = NamesSchema(keyed);
  const auto offsets = s.Offsets();
  std::vector<std::vector<uint8_t>> rows;
  for (size_t i = 0; i < names.size(); ++i) {
    std::vector<uint8_t> r(s.RecordSize(), 0);
    EncodeField(s.fields[0], r.data() + offsets[0], names[i], cp);
    EncodeField(s.fields[1], r.data() + offsets[1], int64_t(i + 1));
    EncodeField(s.fields[2], r.data() + offsets[2], "opis " + names[i], cp);
    rows.push_back(std::move(r));
  }
  if (keyed)
    std::sort(rows.begin(), rows.end(),
              [&](const auto& a, const auto& b) { return std::memcmp(a.data(), b.data(), 15) < 0; });
  std::vector<const uint8_t*> pointers;
  for (const auto& r : rows) pointers.push_back(r.data());
  ParadoxWriteOptions o;
  o.codePage = o.recordCodePage = cp;
  WriteParadoxFile(path, s, pointers, o);
}

std::vector<std::string> Column(Cursor& c, const char* field = "Nazwa") {
  std::vector<std::string> r;
  for (c.First(); !c.Eof(); c.Next()) r.push_back(c.FieldByName(field).AsString());
  return r;
}

// The names in the order of their bytes in a page.
std::vector<std::string> InByteOrder(uint16_t cp, std::vector<std::string> names) {
  std::sort(names.begin(), names.end(), [cp](const std::string& a, const std::string& b) {
    return text::Utf8ToCodePage(cp, a) < text::Utf8ToCodePage(cp, b);
  });
  return names;
}

// The rows of a table file as "name|description", decoded in the file's page.
std::vector<std::string> FileRows(const fs::path& path, uint16_t* codePage = nullptr) {
  const ParadoxData d = ReadParadoxFile(path);
  if (codePage) *codePage = d.info.codePage;
  const auto offsets = d.schema.Offsets();
  const auto cp = static_cast<uint16_t>(text::TextCodePage(d.info.codePage));
  auto text = [&](const uint8_t* r, int f) {
    const Value v = DecodeField(d.schema.fields[f], r + offsets[f], cp);
    return std::holds_alternative<std::string>(v) ? std::get<std::string>(v) : std::string();
  };
  std::vector<std::string> rows;
  for (const auto& r : d.records) rows.push_back(text(r.get(), 0) + "|" + text(r.get(), 2));
  return rows;
}

struct PageCase {
  uint16_t codePage;
  std::vector<std::string> names;  // each page's own letters, some of which 1250 lacks
};

const PageCase kPages[] = {
    {852, {"ćma", "łąka", "śruba", "żuraw", "Ńysa"}},
    {1252, {"Trois-Rivières", "Montréal", "Québec", "Zürich", "Señora"}},
    {850, {"Ærø", "Øster", "Ålborg", "Málaga", "Ìsola"}},
    {437, {"Müller", "Señor", "Ça va", "Åre", "Ñandú"}},
};

}  // namespace

// Read only, a table keeps its page: its rows come in the order of its own bytes, key seeks,
// filters and look-ups find rows by text in its letters, and its file is never rewritten.
TEST_F(EngineTest, ATableInAnotherCodePageIsSearchedAndFilteredInItsOwnLetters) {
  for (const PageCase& page : kPages) {
    SCOPED_TRACE(page.codePage);
    const std::string file = "Obce" + std::to_string(page.codePage) + ".db";
    WriteForeignTable(folder / file, page.codePage, page.names);
    const std::string before = FileBytes(folder / file);

    Cursor c("Obce");
    c.SetTable(*db, file);
    c.Open();
    EXPECT_EQ(c.GetTable()->CodePage(), page.codePage);
    EXPECT_EQ(Column(c), InByteOrder(page.codePage, page.names));
    for (size_t i = 0; i < page.names.size(); ++i) {
      const std::string& name = page.names[i];
      SCOPED_TRACE(name);
      ASSERT_TRUE(c.FindKey({name}));
      EXPECT_EQ(c.FieldByName("Nr").AsInteger(), int(i + 1));
      EXPECT_EQ(c.FieldByName("Opis").AsString(), "opis " + name);
      c.SetFilter("Nazwa = '" + name + "'");
      c.SetFiltered(true);
      ASSERT_EQ(c.RecordCount(), 1);
      EXPECT_EQ(c.FieldByName("Nr").AsInteger(), int(i + 1));
      c.SetFilter("(Opis = 'opis " + name + "') or (Nr = 0)");
      EXPECT_EQ(c.RecordCount(), 1);
      c.SetFiltered(false);
      c.First();
      ASSERT_TRUE(c.Locate("Opis", "opis " + name));
      EXPECT_EQ(c.FieldByName("Nr").AsInteger(), int(i + 1));
    }
    // Text its page lacks is no key of it.
    EXPECT_FALSE(c.FindKey({std::string("żółw ∑")}));
    c.Close();
    session->Checkpoint();
    EXPECT_EQ(FileBytes(folder / file), before);
  }
}

// A header that names no code page (0) or one not known here is read as 1250, the program's own.
TEST_F(EngineTest, TablesNamingNoOrAnUnknownCodePageAreReadAs1250) {
  const std::vector<std::string> names = {"ćma", "łąka", "śruba", "żuraw"};
  for (const uint16_t cp : {uint16_t(0), uint16_t(936), uint16_t(1251)}) {
    SCOPED_TRACE(cp);
    const std::string file = "Strona" + std::to_string(cp) + ".db";
    WriteForeignTable(folder / file, cp, names);
    Cursor c("c");
    c.SetTable(*db, file);
    c.Open();
    EXPECT_EQ(c.GetTable()->CodePage(), 1250);
    EXPECT_EQ(Column(c), InByteOrder(1250, names));
    ASSERT_TRUE(c.FindKey({std::string("łąka")}));
    EXPECT_EQ(c.FieldByName("Opis").AsString(), "opis łąka");
    c.Close();
  }
}

// Before its first change (a cursor starting an edit) a table is recoded to 1250: its text keeps
// the letters 1250 has ('?' for the others, counted), its rows take the order of their 1250 bytes,
// other cursors keep their rows and filters, what is typed keeps every letter of 1250, and the
// table is saved in 1250 ("Pdox ANSI Polish").
TEST_F(EngineTest, AChangedForeignTableIsRecodedTo1250AndSavedSo) {
  for (const PageCase& page : kPages) {
    SCOPED_TRACE(page.codePage);
    const std::string file = "Obce" + std::to_string(page.codePage) + ".db";
    WriteForeignTable(folder / file, page.codePage, page.names);
    auto in1250 = [](const std::string& s) { return text::Cp1250ToUtf8(text::Utf8ToCp1250(s)); };

    Cursor c("Obce"), kept("kept"), filtered("filtered");
    for (Cursor* k : {&c, &kept, &filtered}) {
      k->SetTable(*db, file);
      k->Open();
    }
    const std::string last = page.names.back();  // kept there
    ASSERT_TRUE(kept.FindKey({last}));
    filtered.SetFilter("Nazwa = '" + page.names[1] + "'");
    filtered.SetFiltered(true);
    ASSERT_EQ(filtered.RecordCount(), 1);

    ASSERT_TRUE(c.FindKey({page.names[0]}));
    c.Edit();
    Table& t = *c.GetTable();
    EXPECT_EQ(t.CodePage(), 1250);
    EXPECT_EQ(c.FieldByName("Nazwa").AsString(), in1250(page.names[0]));
    c.FieldByName("Opis").SetString("gęś " + page.names[0]);
    c.Post();
    EXPECT_EQ(c.FieldByName("Opis").AsString(), "gęś " + in1250(page.names[0]));

    std::vector<std::string> names1250;
    for (const auto& n : page.names) names1250.push_back(in1250(n));
    EXPECT_EQ(Column(c), InByteOrder(1250, names1250));
    uint32_t lost = 0;
    for (const auto& n : page.names) {
      const std::string back = in1250(n);
      lost += 2 * static_cast<uint32_t>(std::count(back.begin(), back.end(), '?'));  // name and description
    }
    EXPECT_EQ(t.LostCharacters(), lost);
    EXPECT_EQ(t.LossNote().empty(), lost == 0) << t.LossNote();

    EXPECT_EQ(kept.FieldByName("Nazwa").AsString(), in1250(last));
    EXPECT_EQ(filtered.RecordCount(), 1);
    filtered.First();
    EXPECT_EQ(filtered.FieldByName("Nazwa").AsString(), in1250(page.names[1]));
    kept.Edit();
    kept.FieldByName("Opis").SetString("zmiana " + last);
    kept.Post();
    EXPECT_EQ(kept.FieldByName("Nazwa").AsString(), in1250(last));

    // A new row takes its place among the others by its 1250 bytes.
    c.AppendRecord({std::string("ąb"), int64_t(9), std::string("nowy")});
    names1250.push_back("ąb");
    EXPECT_EQ(Column(c), InByteOrder(1250, names1250));
    for (Cursor* k : {&c, &kept, &filtered}) k->Close();
    session->Checkpoint();

    uint16_t cp = 0;
    std::vector<std::string> expected;
    for (const auto& n : InByteOrder(1250, names1250)) {
      const std::string description = n == "ąb"                   ? "nowy"
                                      : n == in1250(page.names[0]) ? "gęś " + n
                                      : n == in1250(last)          ? in1250("zmiana " + last)
                                                                   : "opis " + n;
      expected.push_back(n + "|" + description);
    }
    EXPECT_EQ(FileRows(folder / file, &cp), expected);
    EXPECT_EQ(cp, 1250);
    EXPECT_EQ(uint8_t(FileBytes(folder / file)[0x29]), 94);  // "Pdox ANSI Polish"
  }
}

// Rows of a table in another code page that belong to a master row follow its change and its
// deletion: they are recoded before the master's bytes are compared with theirs.
TEST_F(EngineTest, DetailRowsInAnotherCodePageFollowTheirMaster) {
  TableSchema m;
  m.fields = {Alpha("Nazwa", 15), Long("Nr")};
  m.keyFieldCount = 1;
  db->CreateTable("Glowna.db", m);
  WriteForeignTable(folder / "Obce.db", 852, {"ćma", "łąka", "śruba"});
  db->AddCascade("Glowna.db", {"Nazwa"}, "Obce.db", {"Nazwa"});
  Cursor master("master"), detail("detail");
  master.SetTable(*db, "Glowna.db");
  master.Open();
  for (const char* name : {"ćma", "łąka"}) master.AppendRecord({std::string(name), int64_t(1)});
  ASSERT_TRUE(master.FindKey({std::string("łąka")}));
  master.Edit();
  master.FieldByName("Nazwa").SetString("łączka");
  master.Post();
  ASSERT_TRUE(master.FindKey({std::string("ćma")}));
  master.Delete();
  detail.SetTable(*db, "Obce.db");
  detail.Open();
  EXPECT_EQ(detail.GetTable()->CodePage(), 1250);
  std::vector<std::string> rows;
  for (detail.First(); !detail.Eof(); detail.Next())
    rows.push_back(detail.FieldByName("Nazwa").AsString() + "|" + detail.FieldByName("Opis").AsString());
  EXPECT_EQ(rows, (std::vector<std::string>{"śruba|opis śruba", "łączka|opis łąka"}));
}

// Keys that differ only in letters 1250 lacks would become one: such a table cannot be recoded,
// so no edit starts on it and no copy replaces it (it stays readable in its page, its file as it
// was); emptied, it needs no recoding and is saved as an empty 1250 table.
TEST_F(EngineTest, AForeignTableWhoseKeysWouldMeetIsNotChanged) {
  WriteForeignTable(folder / "Wyspy.db", 1252, {"Ærø", "Øræ", "Bornholm"});
  const std::string before = FileBytes(folder / "Wyspy.db");
  Cursor c("Wyspy");
  c.SetTable(*db, "Wyspy.db");
  c.Open();
  ASSERT_TRUE(c.FindKey({std::string("Bornholm")}));
  for (const auto& [what, change] : std::vector<std::pair<const char*, std::function<void()>>>{
           {"edit", [&] { c.Edit(); }},
           {"append", [&] { c.AppendRecord({std::string("Fanø"), int64_t(4)}); }},
           {"delete", [&] { c.Delete(); }},
           {"table insert", [&] {
              std::vector<uint8_t> r(c.GetTable()->RecordSize(), 0);
              EncodeField(c.GetTable()->Schema().fields[0], r.data(), std::string("Fanø"), 1252);
              c.GetTable()->Insert(r.data());
            }},
           {"rows replaced", [&] {
              // Two rows of the table as a copy of it holds them, their keys meeting in 1250.
              Table& t = *c.GetTable();
              std::vector<RecordPtr> rows;
              for (size_t i = 1; i < 3; ++i) {
                rows.emplace_back(new uint8_t[t.RecordSize()]);
                std::memcpy(rows.back().get(), t.Row(i), t.RecordSize());
              }
              t.ReplaceContents(std::move(rows), 9, 1252);
            }}}) {
    SCOPED_TRACE(what);
    try {
      change();
      ADD_FAILURE() << "changed";
    } catch (const DatabaseError& e) {
      EXPECT_EQ(e.Kind(), DbErrorKind::UnsupportedTable);
      EXPECT_NE(std::string(e.what()).find("Wyspy.db"), std::string::npos) << e.what();
    }
    EXPECT_EQ(c.State(), DataSetState::Browse);
    EXPECT_EQ(c.FieldByName("Nazwa").AsString(), "Bornholm");
  }
  EXPECT_EQ(c.GetTable()->CodePage(), 1252);
  EXPECT_EQ(Column(c), InByteOrder(1252, {"Ærø", "Øræ", "Bornholm"}));
  EXPECT_EQ(Column(c, "Opis"), InByteOrder(1252, {"opis Ærø", "opis Øræ", "opis Bornholm"}));
  session->Checkpoint();
  EXPECT_EQ(FileBytes(folder / "Wyspy.db"), before);

  c.EmptyTable();
  EXPECT_EQ(c.GetTable()->CodePage(), 1250);
  c.AppendRecord({std::string("Fanø"), int64_t(4)});
  c.Close();
  session->Checkpoint();
  uint16_t cp = 0;
  EXPECT_EQ(FileRows(folder / "Wyspy.db", &cp), std::vector<std::string>{"Fan?|"});
  EXPECT_EQ(cp, 1250);
}

// A crash while a foreign table is being changed leaves its old state or its new one: the journal
// holds 1250 records, and recovery recodes the file it replays them onto as the change did. A
// keyed table (rows found by key; its order changes) and an unkeyed one (rows found by position).
TEST_F(EngineTest, ACrashWhileAForeignTableChangesLeavesItsOldOrNewState) {
  const std::vector<std::string> names = {"ćma", "łąka", "śruba", "żuraw"};
  WriteForeignTable(folder / "Klucze.db", 852, names);
  WriteForeignTable(folder / "Lista.db", 852, names, false);
  const std::string keyedBefore = FileBytes(folder / "Klucze.db");
  const std::string listBefore = FileBytes(folder / "Lista.db");
  const std::vector<std::string> oldKeyed = {"ćma|opis ćma", "łąka|opis łąka", "śruba|opis śruba",
                                             "żuraw|opis żuraw"};
  const std::vector<std::string> newKeyed = {"śruba|opis śruba", "źdźbło|opis łąka", "ąb|nowy", "żuraw|gęś",
                                             "ćma|opis ćma"};
  const std::vector<std::string> oldList = oldKeyed;
  const std::vector<std::string> newList = {"łąka|opis łąka", "śruba|gęś", "żuraw|opis żuraw", "ąb|nowy"};

  const fs::path base = folder.parent_path() / (folder.filename().string() + "-copy");
  static fs::path hookBase;
  hookBase = base;
  {
    Cursor keyed("keyed"), list("list");
    keyed.SetTable(*db, "Klucze.db");
    list.SetTable(*db, "Lista.db");
    keyed.Open();
    list.Open();
    {
      Session::ActionScope act(*session);
      ASSERT_TRUE(keyed.FindKey({std::string("łąka")}));
      keyed.Edit();
      keyed.FieldByName("Nazwa").SetString("źdźbło");  // a key change
      keyed.Post();
      ASSERT_TRUE(keyed.FindKey({std::string("żuraw")}));
      keyed.Edit();
      keyed.FieldByName("Opis").SetString("gęś");
      keyed.Post();
      keyed.AppendRecord({std::string("ąb"), int64_t(5), std::string("nowy")});
      list.First();
      list.Delete();  // ćma
      list.Next();    // śruba
      list.Edit();
      list.FieldByName("Opis").SetString("gęś");
      list.Post();
      list.AppendRecord({std::string("ąb"), int64_t(5), std::string("nowy")});
      CopyFolder(folder, base.string() + "-inside");  // the action has not ended
    }
    CopyFolder(folder, base.string() + "-committed");
    Database::CheckpointStageHook = [](const fs::path& f, int stage) {
      CopyFolder(f, hookBase.string() + "-stage" + std::to_string(stage));
    };
    session->Checkpoint();
    Database::CheckpointStageHook = nullptr;
  }

  const struct {
    const char* copy;
    bool changed;
  } crashes[] = {{"-inside", false}, {"-committed", true}, {"-stage1", true}, {"-stage2", true}, {"-stage3", true}};
  for (const auto& crash : crashes) {
    SCOPED_TRACE(crash.copy);
    const fs::path copy = base.string() + crash.copy;
    {
      Session after;
      Database& d = after.Open(copy);
      for (const char* table : {"Klucze.db", "Lista.db"}) {
        SCOPED_TRACE(table);
        Cursor c("c");
        c.SetTable(d, table);
        c.Open();
        std::vector<std::string> rows;
        for (c.First(); !c.Eof(); c.Next())
          rows.push_back(c.FieldByName("Nazwa").AsString() + "|" + c.FieldByName("Opis").AsString());
        const bool keyed = std::string(table) == "Klucze.db";
        EXPECT_EQ(rows, crash.changed ? (keyed ? newKeyed : newList) : (keyed ? oldKeyed : oldList));
        EXPECT_EQ(c.GetTable()->CodePage(), crash.changed ? 1250 : 852);
      }
    }
    // Old: the files as they were; new: the files in 1250.
    uint16_t cp = 0;
    EXPECT_EQ(FileRows(copy / "Klucze.db", &cp), crash.changed ? newKeyed : oldKeyed);
    EXPECT_EQ(cp, crash.changed ? 1250 : 852);
    EXPECT_EQ(FileRows(copy / "Lista.db", &cp), crash.changed ? newList : oldList);
    if (!crash.changed) {
      EXPECT_EQ(FileBytes(copy / "Klucze.db"), keyedBefore);
      EXPECT_EQ(FileBytes(copy / "Lista.db"), listBefore);
    }
  }
}

}  // namespace tables_test
