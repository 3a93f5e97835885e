#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../platform/tables/EngineFixture.h"
#include "compute/RowWrite.h"

namespace tables_test {

// A computed text is written only where the row does not hold it already: the comparison is made
// after the cut to the field's width (N11: eight characters), letter for letter in UTF-8, and an
// empty text is the null it stores as.
TEST_F(EngineTest, AComputedTextIsWrittenOnlyWhereTheRowHoldsAnother) {
  db->CreateTable("Route.db", RouteSchema());
  Cursor c("Trasa");
  c.SetTable(*db, "Route.db");
  c.Open();
  struct Case {
    std::string held, written;
    bool writes;
    std::string after;
  };
  const std::vector<Case> cases = {
      {"abcdefgh", "abcdefgh", false, "abcdefgh"},
      {"abcdefgh", "abcdefghij", false, "abcdefgh"},  // the same once cut
      {"abcdefgh", "abcdefgX", true, "abcdefgX"},
      {"abcdefg", "abcdefgh", true, "abcdefgh"},     // the held text is a prefix of the new one
      {"abcdefgh", "abcdefg", true, "abcdefg"},      // and the other way round
      {"ŻÓŁTAGĘŚ", "ŻÓŁTAGĘŚLA", false, "ŻÓŁTAGĘŚ"},  // 8 letters, 16 bytes
      {"ŻÓŁTAGĘŚ", "ŻÓŁTAGĘS", true, "ŻÓŁTAGĘS"},    // a letter without its mark
      {"ZOLTAGES", "ŻÓŁTAGĘŚ", true, "ŻÓŁTAGĘŚ"},
      {"", "", false, ""},
      {"", "x", true, "x"},
      {"x", "", true, ""},
  };
  int pz = 0;
  for (const Case& cs : cases) {
    SCOPED_TRACE(cs.held + " <- " + cs.written);
    AddRoute(c, {1, 1, 0, 0, 0, 1, pz++, 0}, 1.5, "PZ", cs.held);
    const uint64_t version = c.GetTable()->DataVersion();
    EXPECT_EQ(compute::WriteRow(c, {{c.FieldByName("N11").Index(), cs.written}, {c.FieldByName("N8").Index(), 1.5}}),
              cs.writes);
    EXPECT_EQ(c.GetTable()->DataVersion() != version, cs.writes);  // a held value posts nothing
    EXPECT_EQ(c.FieldByName("N11").AsString(), cs.after);
    EXPECT_EQ(c.FieldByName("N11").IsNull(), cs.after.empty());
  }
}

}  // namespace tables_test
