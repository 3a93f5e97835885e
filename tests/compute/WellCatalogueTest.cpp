#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "compute/WellCatalogue.h"

namespace {

using compute::FindPrecastElement;
using compute::PrecastTable;

std::string CodeOf(const compute::TPrecastElement* e) { return e ? std::string(e->Code) : "none"; }

// Look-ups by height, including the cases where two slots share a height and the empty groups.
TEST(WellCatalogue, FindsTheFirstElementOfTheHeightInSlotOrder) {
  struct Case {
    PrecastTable table;
    int wellClass;
    float height;
    const char* code;
  };
  const std::vector<Case> cases = {
      {PrecastTable::Cones, 2, 0.62f, "K-01"},  // K-02 has the same height in slot 3
      {PrecastTable::Cones, 1, 0.32f, "K-03"},
      {PrecastTable::Cones, 2, 0.32f, "K-03"},
      {PrecastTable::Cones, 3, 0.32f, "K-03"},
      {PrecastTable::ReducingSlabs, 1, 0.26f, "none"},
      {PrecastTable::UpperRings, 1, 0.5f, "none"},
      {PrecastTable::ReducingSlabs, 2, 0.26f, "UP-03"},
      {PrecastTable::ReducingSlabs, 3, 0.26f, "UP-04"},
      {PrecastTable::ShaftRings, 1, 0.5f, "SR-02"},
      {PrecastTable::ShaftRings, 2, 0.5f, "SR-05"},
      {PrecastTable::ShaftRings, 3, 0.5f, "SR-07"},
      {PrecastTable::ShaftRings, 1, 1.0f, "SR-03"},
      {PrecastTable::ShaftRings, 2, 1.0f, "none"},
      {PrecastTable::ShaftRings, 3, 1.0f, "none"},
      {PrecastTable::CoverSlabs, 1, 0.23f, "KP-01"},
      {PrecastTable::CoverSlabs, 1, 0.2f, "none"},
      {PrecastTable::CoverSlabs, 2, 0.18f, "AP-03"},
      {PrecastTable::CoverSlabs, 3, 0.18f, "AP-04"},
      {PrecastTable::UpperRings, 3, 0.25f, "SR-01"},
      {PrecastTable::Bases, 2, 1.3f, "D4"},
      // Rounded to whole millimetres: 0.2304 m is 230 mm, 0.2306 m is 231 mm.
      {PrecastTable::CoverSlabs, 1, 0.2304f, "KP-01"},
      {PrecastTable::CoverSlabs, 1, 0.2306f, "none"},
      // Classes outside 1..3 and heights that are no millimetre count find nothing.
      {PrecastTable::ShaftRings, 0, 0.5f, "none"},
      {PrecastTable::ShaftRings, 4, 0.5f, "none"},
      {PrecastTable::ShaftRings, 1, std::nanf(""), "none"},
      {PrecastTable::ShaftRings, 1, 1e30f, "none"},
      {PrecastTable::ShaftRings, 1, -0.5f, "none"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(CodeOf(FindPrecastElement(c.table, c.wellClass, c.height)), c.code)
        << "table " << int(c.table) << " class " << c.wellClass << " height " << c.height;
}

// Each element sits only in groups of classes its mask names, and its inside diameter is the
// one its table promises for that class.
TEST(WellCatalogue, ElementsFitTheClassesOfTheirGroups) {
  const auto& cat = compute::PrecastCatalogue();
  const int classDiameter[4] = {0, 1000, 1200, 1500};
  for (int t = 0; t < compute::kPrecastTableCount; ++t)
    for (int wc = 1; wc <= 3; ++wc) {
      const auto& g = cat.Group(static_cast<PrecastTable>(t), wc);
      ASSERT_LE(g.Count, 4);
      for (int i = 0; i < g.Count; ++i) {
        const auto& e = g.Slots[i];
        SCOPED_TRACE(std::string(e.Code));
        EXPECT_NE(e.ClassMask & (1 << (wc - 1)), 0);
        EXPECT_GT(e.OuterDiameter, e.InnerDiameter);
        EXPECT_LE(e.OpeningDiameter, e.InnerDiameter);
        const auto table = static_cast<PrecastTable>(t);
        if (table == PrecastTable::UpperRings) {
          EXPECT_EQ(e.InnerDiameter, 1000);
        } else if (table != PrecastTable::Cones) {
          EXPECT_EQ(e.InnerDiameter, classDiameter[wc]);
        }
        if (table == PrecastTable::CoverSlabs || table == PrecastTable::Cones) {
          EXPECT_EQ(e.OpeningDiameter, 625);
        }
        if (table == PrecastTable::ReducingSlabs) {
          EXPECT_EQ(e.OpeningDiameter, 1000);
        }
        // The codes and labels fit the route row's fields.
        EXPECT_LE(e.Code.size(), 10u);
        EXPECT_LE(e.Label.size(), 15u);
      }
      for (int i = g.Count; i < 4; ++i) EXPECT_TRUE(g.Slots[i].Code.empty());
    }
  EXPECT_EQ(cat.Group(PrecastTable::ReducingSlabs, 1).Count, 0);
  EXPECT_EQ(cat.Group(PrecastTable::UpperRings, 1).Count, 0);
  EXPECT_EQ(cat.Group(PrecastTable::Bases, 2).Count, 4);
}

// The label restates the dimensions ("inner x height" or "inner/opening x height"): a digit typed
// wrong in either shows as a mismatch.
TEST(WellCatalogue, LabelsAgreeWithTheDimensions) {
  for (const auto& e : compute::PrecastElementList()) {
    const std::string expected =
        e.OpeningDiameter == e.InnerDiameter
            ? std::to_string(e.InnerDiameter) + " x " + std::to_string(e.Height)
            : std::to_string(e.InnerDiameter) + "/" + std::to_string(e.OpeningDiameter) + " x " +
                  std::to_string(e.Height);
    EXPECT_EQ(e.Label, expected) << e.Code;
  }
}

// A ring is a concrete tube: its mass is its volume times 2.4 t/m3, to the kilogram.
TEST(WellCatalogue, RingMassesMatchTheirConcreteVolume) {
  int rings = 0;
  for (const auto& e : compute::PrecastElementList()) {
    if (!e.Code.starts_with("SR-")) continue;
    ++rings;
    const double outer = e.OuterDiameter / 1000.0, inner = e.InnerDiameter / 1000.0, h = e.Height / 1000.0;
    const double volume = std::numbers::pi / 4 * (outer * outer - inner * inner) * h;
    EXPECT_NEAR(e.Mass, volume * 2400.0, 1.0) << e.Code;
  }
  EXPECT_EQ(rings, 7);
}

TEST(WellCatalogue, FillingWritesTheSameContentEachTime) {
  compute::TPrecastCatalogue a, b;
  compute::FillPrecastWellCatalogue(a);
  compute::FillPrecastWellCatalogue(b);
  compute::FillPrecastWellCatalogue(b);
  for (int t = 0; t < compute::kPrecastTableCount; ++t)
    for (int wc = 1; wc <= 3; ++wc) {
      const auto& ga = a.Group(static_cast<PrecastTable>(t), wc);
      const auto& gb = b.Group(static_cast<PrecastTable>(t), wc);
      ASSERT_EQ(ga.Count, gb.Count);
      for (int i = 0; i < ga.Count; ++i) EXPECT_EQ(ga.Slots[i].Code, gb.Slots[i].Code);
    }
  // Positional reads used for defaults.
  EXPECT_EQ(CodeOf(compute::PrecastSlot(PrecastTable::CoverSlabs, 2, 1)), "KP-02");
  EXPECT_EQ(CodeOf(compute::PrecastSlot(PrecastTable::Bases, 3, 4)), "E4");
  EXPECT_EQ(CodeOf(compute::PrecastSlot(PrecastTable::ShaftRings, 2, 3)), "none");
  EXPECT_EQ(CodeOf(compute::PrecastSlot(PrecastTable::ReducingSlabs, 1, 1)), "none");
}

}  // namespace
