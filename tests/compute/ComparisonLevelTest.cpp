#include <gtest/gtest.h>

#include <map>
#include <string>

#include "compute/ComparisonLevel.h"
#include "../data/DataModulesFixture.h"

namespace {

// Profile 1:1 of the fixture: rows at 0 (W1), 10 (t1), 20 (W2), 30 (t2), 45 (W3), 50 (t3), each
// with its own comparison level.
class ComparisonLevelTest : public datatest::DataModulesFixture {
 protected:
  void SetUp() override {
    DataModulesFixture::SetUp();
    AddFixtureProjects();
    const std::map<std::string, int> levels = {{"W1", 90}, {"t1", 91}, {"W2", 92},
                                               {"t2", 93}, {"W3", 94}, {"t3", 95}};
    tables::Cursor route("levels");
    route.SetTable(P().WorkDb(), "Baza3.db");
    route.Open();
    datatest::Busy busy(P());
    for (route.First(); !route.Eof(); route.Next()) {
      if (route["N0"].AsInteger() != 1 || route["N1"].AsInteger() != 1 || route["N2"].AsInteger() != 0) continue;
      route.Edit();
      route["N42"].SetInteger(levels.at(route["N39"].AsString()));
      route.Post();
    }
    route.Close();
    LocateAux(1, 1, 0, 0);
  }
};

TEST_F(ComparisonLevelTest, LevelInForceAtAChainage) {
  struct Case {
    double chainage;
    int level;
    double rowMb;  // where the cursor is left
  };
  const Case cases[] = {
      {-5.0, 90, 0.0},     // before the first row
      {0.0, 90, 0.0},      // at the first row
      {9.9998, 90, 0.0},   // just short of a row
      {9.99995, 91, 10.0}, // within 0.0001 of a row counts as at it
      {10.0, 91, 10.0},    // exactly at a row
      {15.0, 91, 10.0},    // between rows
      {44.9999, 94, 45.0},
      {50.0, 95, 50.0},    // at the last row
      {1000.0, 95, 50.0},  // beyond the last row
  };
  for (const auto& c : cases) {
    EXPECT_EQ(compute::ComparisonLevelAt(c.chainage), c.level) << c.chainage;
    EXPECT_DOUBLE_EQ(P().DP->TerenSpr["Mb"].AsFloat(), c.rowMb) << c.chainage;
  }
}

TEST_F(ComparisonLevelTest, ProfileWithoutRows) {
  tables::Cursor& t = P().DP->TerenSpr;
  t.SetFilter("N8 > 1000");
  t.SetFiltered(true);
  EXPECT_EQ(compute::ComparisonLevelAt(t, 10.0), 0);
  t.SetFiltered(false);
  EXPECT_EQ(compute::ComparisonLevelAt(t, 10.0), 91);
}

}  // namespace
