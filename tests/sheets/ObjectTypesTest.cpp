// The object-type catalogue: its shape (row 0 empty, the rows whose slot 0 holds a variant, sizes
// only where a row has one), the words other code relies on, and every word stored in a real
// table in code page 1250 and read back unchanged.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../data/DataFixture.h"
#include "data/RowFields.h"
#include "platform/tables/Cursor.h"
#include "platform/text/CodePage.h"
#include "sheets/ObjectTypes.h"

namespace {

using datatest::Busy;
using datatest::DataFixture;
using sheets::ObjectTypeKind;
using sheets::ObjectTypeRow;
using sheets::TypeFamily;

// AllWords walks this list, so a family reaches the round-trip test below only if it stands here.
constexpr TypeFamily kFamilies[] = {TypeFamily::Utility, TypeFamily::Node, TypeFamily::Element};

// Counts every byte except the UTF-8 continuation bytes, whose top two bits are 10. "Rów" takes
// four bytes but counts as 3.
size_t Characters(std::string_view utf8) {
  size_t n = 0;
  for (unsigned char ch : utf8) n += (ch & 0xC0) != 0x80;
  return n;
}

TEST(ObjectTypeCatalogueTest, ShapeOfTheThreeTables) {
  struct Case {
    TypeFamily family;
    int rows, slots;
  } cases[] = {{TypeFamily::Utility, 18, 8}, {TypeFamily::Node, 32, 10}, {TypeFamily::Element, 11, 8}};
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.family));
    EXPECT_EQ(sheets::ObjectTypeRowCount(c.family), c.rows);
    EXPECT_EQ(sheets::ObjectTypeKindSlots(c.family), c.slots);
    // Row 0 and rows outside the table are empty; so is a slot outside the row.
    for (int row : {0, -1, c.rows + 1}) {
      // Rows are numbered from 1, so c.rows is still a valid row and c.rows + 1 is the first one
      // outside.
      EXPECT_EQ(ObjectTypeRow(c.family, row).Typ, "");
      EXPECT_EQ(ObjectTypeKind(c.family, row, 1), "");
    }
    // Row 1 exists, so only the slot is out of range here: c.slots is one past the last, -1 one
    // before the first.
    EXPECT_EQ(ObjectTypeKind(c.family, 1, c.slots), "");
    EXPECT_EQ(ObjectTypeKind(c.family, 1, -1), "");
    for (int row = 1; row <= c.rows; ++row) {
      SCOPED_TRACE(row);
      const sheets::TObjectTypeRow& r = ObjectTypeRow(c.family, row);
      EXPECT_FALSE(r.Typ.empty());
      // The limits count characters, not bytes: "Złączka" is 7 characters long but takes 9 bytes
      // in UTF-8.
      EXPECT_LE(Characters(r.Typ), 15u);
      EXPECT_LE(Characters(r.Dn), 10u);
      // Only node rows 21 to 27 carry a variant in slot 0, and only 24 to 27 a size.
      const bool variants = c.family == TypeFamily::Node && row >= 21 && row <= 27;
      // Comparing two booleans checks both directions: a row in the range without a variant fails,
      // and so does a row outside it that has one.
      EXPECT_EQ(!r.Kinds[0].empty(), variants);
      EXPECT_EQ(!r.Dn.empty(), c.family == TypeFamily::Node && row >= 24 && row <= 27);
      // Reads Kinds directly, because ObjectTypeKind answers "" for a slot past c.slots and would
      // hide a stray word there. For nodes c.slots is 10 and the loop does not run.
      for (int k = c.slots; k < 10; ++k) EXPECT_EQ(r.Kinds[static_cast<size_t>(k)], "");
      for (int k = 0; k < c.slots; ++k) EXPECT_LE(Characters(ObjectTypeKind(c.family, row, k)), 15u);
    }
  }
}

// A word alone cannot identify a row: "Redukcja" is kind 2 of node row 9 and also the type of node
// row 19, and node rows 22 and 23 both have the type "BS".
TEST(ObjectTypeCatalogueTest, RowsAreChosenByNumberNotByWord) {
  struct Case {
    TypeFamily family;
    int row, kind;
    const char* typ;
    const char* word;
  } cases[] = {
      {TypeFamily::Utility, 3, 0, "S.Cieplna", ""},       {TypeFamily::Utility, 7, 2, "Kabel", "NN"},
      {TypeFamily::Utility, 13, 0, "Rów", ""},             {TypeFamily::Utility, 15, 0, "Fundament", ""},
      {TypeFamily::Utility, 6, 2, "Gaz.", "ŚR/PR"},        {TypeFamily::Utility, 5, 6, "Wod.", "Wiejski"},
      {TypeFamily::Node, 9, 2, "Złączka", "Redukcja"},      {TypeFamily::Node, 19, 0, "Redukcja", ""},
      {TypeFamily::Node, 31, 1, "Rów", "Lewy"},             {TypeFamily::Node, 32, 2, "Wlot", "Prawy"},
      {TypeFamily::Node, 28, 1, "Wylot", "Lewy"},           {TypeFamily::Node, 30, 2, "Lift", "30 cm"},
      {TypeFamily::Node, 22, 0, "BS", "D1"},                {TypeFamily::Node, 23, 3, "BS", "E4"},
      {TypeFamily::Node, 26, 1, "Wavin", "Klasa B,C/PP"},   {TypeFamily::Node, 13, 4, "Hydrant", "Z zasuwą"},
      {TypeFamily::Node, 1, 8, "Studnia", "Kamionkowa"},    {TypeFamily::Element, 6, 1, "Fundament", "Betonowy"},
      {TypeFamily::Element, 1, 6, "Rura", "AROT"},          {TypeFamily::Element, 5, 1, "Tłuczeń", "Ceglany"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.typ) + " " + c.word);
    EXPECT_EQ(ObjectTypeRow(c.family, c.row).Typ, c.typ);
    EXPECT_EQ(ObjectTypeKind(c.family, c.row, c.kind), c.word);
  }
  EXPECT_EQ(ObjectTypeRow(TypeFamily::Node, 24).Dn, "315");
  EXPECT_EQ(ObjectTypeRow(TypeFamily::Node, 27).Dn, "425");
  // The inlet is filled like every row, with the outlet's kinds.
  EXPECT_EQ(ObjectTypeRow(TypeFamily::Node, 32).Kinds, ObjectTypeRow(TypeFamily::Node, 28).Kinds);
}

// Every word of the catalogue, each once per field it can reach.
struct Word {
  std::string text;
  int field;
};
// Blank fields are skipped but repeats stay: "BS" enters once for node row 22 and again for row
// 23. Each entry becomes a record of its own in the table test.
std::vector<Word> AllWords() {
  std::vector<Word> words;
  for (TypeFamily f : kFamilies)
    for (int row = 1; row <= sheets::ObjectTypeRowCount(f); ++row) {
      const sheets::TObjectTypeRow& r = ObjectTypeRow(f, row);
      words.push_back({std::string(r.Typ), data::field::Typ});
      if (!r.Dn.empty()) words.push_back({std::string(r.Dn), data::field::Dn});
      for (int k = 0; k < sheets::ObjectTypeKindSlots(f); ++k)
        if (!ObjectTypeKind(f, row, k).empty()) words.push_back({std::string(ObjectTypeKind(f, row, k)), data::field::Rodz});
    }
  return words;
}

class ObjectTypeWordsTest : public DataFixture {};

TEST_F(ObjectTypeWordsTest, EveryWordSurvivesCodePage1250InARealTable) {
  const std::vector<Word> words = AllWords();
  // Without this floor the loops below would pass on an empty list.
  ASSERT_GT(words.size(), 200u);
  for (const Word& w : words) {
    const std::string bytes = text::Utf8ToCp1250(w.text);
    EXPECT_EQ(bytes.size(), Characters(w.text)) << w.text;  // one byte per character: no letter is lost
    EXPECT_EQ(text::Cp1250ToUtf8(bytes), w.text);
  }
  {
    // The inner block ends the lives of the Busy object and of the writing cursor before the
    // checkpoint and the second session.
    tables::Cursor c("words");
    c.SetTable(P().WorkDb(), "Baza4.db");
    c.Open();
    Busy busy(P());
    for (size_t i = 0; i < words.size(); ++i) {
      c.Append();
      c.FieldByName("N0").SetInteger(1);
      c.FieldByName("N1").SetInteger(1);
      c.FieldByName("N8").SetFloat(static_cast<double>(i));
      c.FieldByName("N9").SetString("uzbr");
      // The word's index travels with the record, "w17" for word 17, so reading back does not
      // depend on the order of the records.
      c.FieldByName("N11").SetString("w" + std::to_string(i));
      c.Fields(words[i].field).SetString(words[i].text);
      c.Post();
    }
    c.Close();
  }
  P().Session.Checkpoint();
  // A session of its own reads the file from disk.
  tables::Session s;
  tables::Cursor back("back");
  back.SetTable(s.Open(P().WorkFolder), "Baza4.db");
  back.Open();
  // Works together with the seen check at the end: with as many records as words and every index
  // met, no index can occur twice.
  ASSERT_EQ(back.RecordCount(), static_cast<int>(words.size()));
  std::vector<bool> seen(words.size());
  for (back.First(); !back.Eof(); back.Next()) {
    // Drops the leading "w" and parses the rest, so "w17" gives 17. The range check that follows
    // must come before the index is used on seen and words.
    const size_t i = std::stoul(back.FieldByName("N11").AsString().substr(1));
    ASSERT_LT(i, words.size());
    seen[i] = true;
    EXPECT_EQ(back.Fields(words[i].field).AsString(), words[i].text);
  }
  for (size_t i = 0; i < words.size(); ++i) EXPECT_TRUE(seen[i]) << words[i].text;
  back.Close();
}

}  // namespace
