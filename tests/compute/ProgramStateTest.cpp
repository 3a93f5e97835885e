// What the computation keeps for a run belongs to the program: a program made after another, or
// inside another, starts with values of its own.
#include <gtest/gtest.h>

#include "../data/DataFixture.h"
#include "compute/LabelDictionary.h"
#include "compute/RouteLevels.h"
#include "data/Program.h"

namespace {

// The first program is filled with values and destroyed before the second is made. Both use the
// same folder, so a value that turned up in the second would have outlived its program.
TEST(ComputationStateTest, AFreshProgramBringsFreshValues) {
  const auto folder = datatest::FreshTestFolder("compute-state");
  {
    data::Program first(folder);
    first.OfficeName = "MIRVAL Sp. z o.o.";
    first.DefaultNodeType = "STUDNIA";
    compute::SetLevelFractions(first, true);
    compute::TLabelDictionary& labels = compute::LabelDictionary(first);
    labels.FittingCatalogueValues.Dn = "A";
    labels.CategoryCounts[compute::kDictionaryCategory] = 1;
    compute::AddDictionaryEntry(labels, {"studnia", "manhole", "Schacht"});
    labels.NodeTextTranslated = true;
    // The entry's three texts are variants 0, 1 and 2, so variant 1 of "studnia" is "manhole".
    EXPECT_EQ(compute::TranslateLabel(first, "studnia", 1, false), "manhole");
    EXPECT_EQ(&compute::LabelDictionary(first), &labels) << "one dictionary for the whole run";
  }
  data::Program second(folder);
  EXPECT_EQ(second.OfficeName, "");
  EXPECT_EQ(second.DefaultNodeType, "");
  EXPECT_EQ(compute::RouteLevelState(second).LevelAxisFraction, 0.0f);
  const compute::TLabelDictionary& labels = compute::LabelDictionary(second);
  EXPECT_EQ(labels.FittingCatalogueValues.Dn, "");
  EXPECT_FALSE(labels.NodeTextTranslated);
  EXPECT_EQ(labels.UsedBuckets.count(), 0u);
  // With an empty dictionary the label comes back unchanged; "manhole" here would mean the first
  // program's entry had survived.
  EXPECT_EQ(compute::TranslateLabel(second, "studnia", 1, false), "studnia");
}

// Both programs are alive at once here. The inner one must start empty despite the outer's value,
// and neither its write nor its destruction may change what the outer one holds.
TEST(ComputationStateTest, NestedProgramsKeepTheirOwnDictionaries) {
  const auto folder = datatest::FreshTestFolder("compute-state-nested");
  data::Program outer(folder);
  compute::LabelDictionary(outer).WellCatalogueValues.Dn = "outer";
  {
    data::Program inner(folder);
    EXPECT_EQ(compute::LabelDictionary(inner).WellCatalogueValues.Dn, "");
    compute::LabelDictionary(inner).WellCatalogueValues.Dn = "inner";
  }
  EXPECT_EQ(compute::LabelDictionary(outer).WellCatalogueValues.Dn, "outer");
}

}  // namespace
