// The vertical descriptions list's rules: the utilities' collision with the pipe's band (its wall
// and the strict enclosing case differ from the objects sheet's), the type cell's colours, the
// kind filter and the column "Opis1" by dictionary mode.
#include <gtest/gtest.h>

#include <string>

#include "sheets/DescriptionsList.h"

namespace {

using sheets::DescriptionBand;

TEST(DescriptionsListRules, AUtilityCollidesWhenItsTopOrBottomIsInsideTheBandOrItEnclosesIt) {
  // Pipe 0.625 at 100, clearance 0.125 (values exact in binary, so the edges are exact).
  // Invert levels: band from 99.84375 to 100.78125; axis levels: from 99.53125 to 100.46875.
  const DescriptionBand invert{0.625, 100.0, false, 0.125};
  const DescriptionBand axis{0.625, 100.0, true, 0.125};
  struct Case {
    const char* what;
    DescriptionBand band;
    double rc1, dw;
    bool hit;
  } cases[] = {
      {"top inside", invert, 99.5, 1.0, true},
      {"bottom inside", invert, 101.0, 1.0, true},
      {"wholly above", invert, 102.0, 1.0, false},
      {"wholly below", invert, 98.0, 1.0, false},
      {"top on the upper edge, bottom below", invert, 100.0, 1.5625, false},
      {"top above, bottom below", invert, 100.0, 1.625, true},
      {"top on the lower edge", invert, 99.34375, 1.0, false},
      {"bottom on the upper edge", invert, 101.28125, 1.0, false},
      {"axis levels: the band lies lower", axis, 101.0, 1.0, false},
      {"axis levels: top inside", axis, 99.25, 1.0, true},
      {"invert levels: the same top is below", invert, 99.25, 1.0, false},
  };
  for (const Case& c : cases) EXPECT_EQ(sheets::DescriptionCollides(c.band, c.rc1, c.dw), c.hit) << c.what;
}

TEST(DescriptionsListRules, TheWallIsATwentiethOfThePipeWithoutTheOuterSize) {
  // Pipe 1.00 at 100.00 without clearance: Hi = 101.05, Lo = 99.95.
  const DescriptionBand b{1.0, 100.0, false, 0};
  EXPECT_TRUE(sheets::DescriptionCollides(b, 101.1, 0.2));   // B 101.00 inside
  EXPECT_FALSE(sheets::DescriptionCollides(b, 101.2, 0.2));  // B 101.10 above Hi
  EXPECT_TRUE(sheets::DescriptionCollides(b, 99.9, 0.2));    // T 100.00 inside
  EXPECT_FALSE(sheets::DescriptionCollides(b, 99.8, 0.2));   // T 99.90 below Lo
}

TEST(DescriptionsListRules, TheClearanceComesFromTheProfileUnlessItIsEmpty) {
  EXPECT_DOUBLE_EQ(sheets::DescriptionClearance(false, 300, 500), 0.3);
  EXPECT_DOUBLE_EQ(sheets::DescriptionClearance(false, 0, 500), 0.0);  // a profile's 0 is a value
  EXPECT_DOUBLE_EQ(sheets::DescriptionClearance(true, 0, 500), 0.5);
}

TEST(DescriptionsListRules, OnlyUtilitiesAndCrossingsGetTheBandColours) {
  for (const char* k : {"uzbr", "sk", "ski"}) EXPECT_TRUE(sheets::BandPaintedKind(k)) << k;
  for (const char* k : {"droga", "teren", "arm", "opis", "w0", "w1", "w4", "", "UZBR"})
    EXPECT_FALSE(sheets::BandPaintedKind(k)) << k;

  namespace c = sheets::colour;
  struct Case {
    bool focused, active, hit;
    sheets::DescriptionTypeCell look;
  } cases[] = {
      {false, true, false, {c::Yellow, c::Black}}, {false, true, true, {c::Red, c::Yellow}},
      {false, false, true, {c::Red, c::Yellow}},   {true, true, true, {c::Navy, c::White}},
      {true, false, false, {c::Gray, c::White}},
  };
  for (const Case& k : cases)
    EXPECT_EQ(sheets::PaintDescriptionTypeCell(k.focused, k.active, k.hit), k.look)
        << k.focused << k.active << k.hit;
}

TEST(DescriptionsListRules, TheFilterOfEachItemAndTheTextColumnOfEachDictionaryMode) {
  EXPECT_EQ(sheets::DescriptionFilterText(0), "");
  EXPECT_EQ(sheets::DescriptionFilterText(1), "(N9 = 'uzbr') or (N9 = 'droga') or (N9 = 'teren')");
  EXPECT_EQ(sheets::DescriptionFilterText(2), "N9 = 'arm'");
  EXPECT_EQ(sheets::DescriptionFilterText(4), "(N9 = 'sk') or (N9 = 'ski')");
  for (const char* kind : {"'w0'", "'w1'", "'w2'", "'w3'", "'w4'"})
    EXPECT_NE(std::string(sheets::DescriptionFilterText(3)).find(kind), std::string::npos) << kind;
  EXPECT_EQ(sheets::DescriptionFilterText(5), "");
  EXPECT_EQ(sheets::DescriptionFilterText(-1), "");

  struct Case {
    int bits;
    const char* field;
  } cases[] = {{0, "N88"}, {2, "N88"}, {1, "N90"}, {5, "N90"}, {3, "N92"}, {15, "N92"}};
  for (const Case& c : cases) {
    const auto columns = sheets::DescriptionColumns(c.bits);
    EXPECT_STREQ(columns[sheets::kDescriptionTextColumn].Field, c.field) << c.bits;
    EXPECT_STREQ(columns[sheets::kDescriptionTextColumn].Title, "Opis1");
    EXPECT_STREQ(columns[sheets::kDescriptionTypeColumn].Field, "N32");
  }
}

}  // namespace
