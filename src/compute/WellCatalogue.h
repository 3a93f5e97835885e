#pragma once
// The fixed catalogue of precast concrete elements for circular wells of 1000, 1200 and 1500 mm.
// It belongs to the program, not to a project: it is a constant table in the source (see
// WellCatalogue.cpp), cannot be edited and cannot fail to load.
#include <array>
#include <cstdint>
#include <string_view>

namespace compute {

// One precast element. Lengths in millimetres, mass in kilograms.
struct TPrecastElement {
  uint16_t ClassMask = 0;  // the well classes it fits: 1 = 1000 mm, 2 = 1200 mm, 4 = 1500 mm
  std::string_view Code;   // written to the route row's element codes (at most 10 characters)
  int32_t OuterDiameter = 0;
  int32_t InnerDiameter = 0;    // at the bottom of the element
  int32_t OpeningDiameter = 0;  // of the opening at its top
  int32_t Height = 0;           // building height
  std::string_view Label;       // dimension label (at most 15 characters)
  int32_t Mass = 0;

  // Metres, as the well construction uses them.
  float HeightM() const { return static_cast<float>(Height) / 1000.0f; }
  float OuterDiameterM() const { return static_cast<float>(OuterDiameter) / 1000.0f; }
};

// Up to four elements; slots from Count on are not valid.
struct TPrecastGroup {
  uint16_t Count = 0;
  std::array<TPrecastElement, 4> Slots{};
};

enum class PrecastTable : uint8_t {
  CoverSlabs,     // flat tops with the 625 mm manhole opening
  Cones,          // tops narrowing to the 625 mm opening
  ReducingSlabs,  // reduce a 1200 or 1500 mm shaft to a 1000 mm opening
  UpperRings,     // 1000 mm rings above a reducing slab (the chimney)
  ShaftRings,     // rings of the well's own diameter
  Bases,          // base units with the well bottom
};
inline constexpr int kPrecastTableCount = 6;

// Six tables, each indexed by well class 1 (1000 mm), 2 (1200 mm) and 3 (1500 mm) at 0, 1, 2.
struct TPrecastCatalogue {
  std::array<std::array<TPrecastGroup, 3>, kPrecastTableCount> Tables{};

  // The group of a table for well class 1 to 3; an empty group for any other class.
  const TPrecastGroup& Group(PrecastTable table, int wellClass) const;
};

// Writes the catalogue's content into `catalogue` (every call writes the same content).
void FillPrecastWellCatalogue(TPrecastCatalogue& catalogue);
// The program's catalogue, filled on first use and constant afterwards.
const TPrecastCatalogue& PrecastCatalogue();

// The first valid element of the group whose height equals `heightM` x 1000 rounded to whole
// millimetres (halves to even); nullptr when none does, for an empty group, a class outside 1 to 3
// or a height that is no finite millimetre count.
const TPrecastElement* FindPrecastElement(PrecastTable table, int wellClass, float heightM);

// Element in slot `slot` (1-based) of a group; nullptr when the slot is not valid.
const TPrecastElement* PrecastSlot(PrecastTable table, int wellClass, int slot);

// Every distinct element of the catalogue, in the order of its listing (for checks and statements).
std::array<TPrecastElement, 28> PrecastElementList();

}  // namespace compute
