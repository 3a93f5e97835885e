// Tables that another program wrote in another code page, used through the engine: text, key
// seeks and filters work on the recoded text, and a table that is changed is saved in 1250.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "EngineFixture.h"
#include "platform/tables/FieldCodec.h"
#include "platform/tables/ParadoxFile.h"

namespace tables_test {
namespace {

std::string FileBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

TableSchema NamesSchema() {
  TableSchema s;
  s.fields = {Alpha("Nazwa", 15), Long("Nr"), Alpha("Opis", 20)};
  s.keyFieldCount = 1;
  return s;
}

// Writes a keyed table as a DOS program would: in code page 852, rows in the order of its bytes.
void Write852Table(const fs::path& path, const std::vector<std::string>& names) {
  const TableSchema s = NamesSchema();
  const auto offsets = s.Offsets();
  std::vector<std::vector<uint8_t>> rows;
  for (size_t i = 0; i < names.size(); ++i) {
    std::vector<uint8_t> r(s.RecordSize(), 0);
    EncodeField(s.fields[0], r.data() + offsets[0], names[i]);
    EncodeField(s.fields[1], r.data() + offsets[1], int64_t(i + 1));
    EncodeField(s.fields[2], r.data() + offsets[2], std::string("opis ") + names[i]);
    rows.push_back(std::move(r));
  }
  std::vector<const uint8_t*> pointers;
  for (const auto& r : rows) pointers.push_back(r.data());
  ParadoxWriteOptions o;
  o.codePage = 852;
  WriteParadoxFile(path, s, pointers, o);
}

std::vector<std::string> Names(Cursor& c) {
  std::vector<std::string> r;
  for (c.First(); !c.Eof(); c.Next()) r.push_back(c.FieldByName("Nazwa").AsString());
  return r;
}

}  // namespace

TEST_F(EngineTest, ATableInAnotherCodePageIsSearchedFilteredAndSavedIn1250) {
  // 852 orders ć ł ś ż, 1250 ś ł ż ć.
  Write852Table(folder / "Obce.db", {"ćma", "łąka", "śruba", "żuraw"});
  Write852Table(folder / "Tylko.db", {"ćma", "łąka"});
  const std::string untouched = FileBytes(folder / "Tylko.db");

  Cursor c("Obce");
  c.SetTable(*db, "Obce.db");
  c.Open();
  EXPECT_EQ(Names(c), (std::vector<std::string>{"śruba", "łąka", "żuraw", "ćma"}));
  ASSERT_TRUE(c.FindKey({std::string("łąka")}));
  EXPECT_EQ(c.FieldByName("Nr").AsInteger(), 2);
  EXPECT_EQ(c.FieldByName("Opis").AsString(), "opis łąka");
  EXPECT_FALSE(c.FindKey({std::string("laka")}));

  c.SetFiltered(true);
  for (const auto& [expr, count] : {std::pair{"Nazwa = 'ćma'", 1}, std::pair{"Opis = 'opis żuraw'", 1},
                                    std::pair{"(Nazwa = 'śruba') or (Nazwa = 'ćma')", 2}}) {
    c.SetFilter(expr);
    EXPECT_EQ(c.RecordCount(), count) << expr;
  }
  c.SetFiltered(false);

  // A change, and a row whose key sorts among the others.
  ASSERT_TRUE(c.FindKey({std::string("żuraw")}));
  c.Edit();
  c.FieldByName("Opis").SetString("gęś");
  c.Post();
  c.AppendRecord({std::string("ąb"), int64_t(5), std::string("nowy")});
  EXPECT_EQ(Names(c), (std::vector<std::string>{"śruba", "łąka", "ąb", "żuraw", "ćma"}));

  Cursor other("Tylko");
  other.SetTable(*db, "Tylko.db");
  other.Open();
  EXPECT_EQ(Names(other), (std::vector<std::string>{"łąka", "ćma"}));
  other.Close();
  c.Close();
  session->Close();

  // The changed table is in 1250 now, with the same text; the one only read is as it was.
  const ParadoxData saved = ReadParadoxFile(folder / "Obce.db");
  EXPECT_EQ(saved.info.codePage, 1250);
  EXPECT_EQ(uint8_t(FileBytes(folder / "Obce.db")[0x29]), 94);  // "Pdox ANSI Polish"
  const auto& f = saved.schema.fields;
  const auto offsets = saved.schema.Offsets();
  std::vector<std::string> rows;
  for (const auto& r : saved.records)
    rows.push_back(std::get<std::string>(DecodeField(f[0], r.get() + offsets[0])) + "|" +
                   std::get<std::string>(DecodeField(f[2], r.get() + offsets[2])));
  EXPECT_EQ(rows, (std::vector<std::string>{"śruba|opis śruba", "łąka|opis łąka", "ąb|nowy", "żuraw|gęś",
                                            "ćma|opis ćma"}));
  EXPECT_EQ(FileBytes(folder / "Tylko.db"), untouched);
}

}  // namespace tables_test
