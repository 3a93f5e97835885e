/*
 * Keeps the precast elements as compile-time constants and answers lookups by table, well class
 * and either height or slot. The constants are joined into groups, the groups into one table, and
 * the first request copies that table into a static catalogue that lives until the program ends.
 * Both finders go through Group, which yields an empty group for an unknown class, and hand out
 * pointers into the static catalogue, so callers neither own nor free them.
 */
#include "compute/WellCatalogue.h"

#include <cmath>

namespace compute {

// The catalogue lives here as a table rather than as a resource file: it is part of the program,
// never edited by users nor stored per project, so a file would only add a start-up step that can
// fail. The table reads like the manufacturer's sheet, and the tests check every ring's mass
// against its concrete volume so a mistyped dimension shows.
namespace {

//                               mask  code     outer  inner  opening height  label            mass
constexpr TPrecastElement KP01{1, "KP-01", 1240, 1000, 625, 230, "1000/625 x 230", 608};
constexpr TPrecastElement KP02{2, "KP-02", 1470, 1200, 625, 210, "1200/625 x 210", 859};
constexpr TPrecastElement AP03{2, "AP-03", 1470, 1200, 625, 180, "1200/625 x 180", 740};
constexpr TPrecastElement KP03{4, "KP-03", 1800, 1500, 625, 210, "1500/625 x 210", 1299};
constexpr TPrecastElement AP04{4, "AP-04", 1800, 1500, 625, 180, "1500/625 x 180", 960};
// Mask 7 is 1 + 2 + 4, and the cone accordingly appears in the cone groups of all three classes.
constexpr TPrecastElement K01{7, "K-01", 1240, 1000, 625, 620, "1000/625 x 620", 506};
constexpr TPrecastElement K03{7, "K-03", 1240, 1000, 625, 320, "1000/625 x 320", 410};
constexpr TPrecastElement K02{2, "K-02", 1470, 1200, 625, 620, "1200/625 x 620", 640};
constexpr TPrecastElement UP03{2, "UP-03", 1470, 1200, 1000, 260, "1200/1000 x 260", 660};
constexpr TPrecastElement UP04{4, "UP-04", 1800, 1500, 1000, 260, "1500/1000 x 260", 925};
constexpr TPrecastElement SR01{7, "SR-01", 1240, 1000, 1000, 250, "1000 x 250", 253};
constexpr TPrecastElement SR02{7, "SR-02", 1240, 1000, 1000, 500, "1000 x 500", 506};
// Worked mass: 1.24 m outside, 1.00 m inside and 1 m high make about 0.422 cubic metres, and 1013
// kg then means 2400 kg per cubic metre.
constexpr TPrecastElement SR03{7, "SR-03", 1240, 1000, 1000, 1000, "1000 x 1000", 1013};
constexpr TPrecastElement SR04{2, "SR-04", 1470, 1200, 1200, 250, "1200 x 250", 340};
constexpr TPrecastElement SR05{2, "SR-05", 1470, 1200, 1200, 500, "1200 x 500", 680};
constexpr TPrecastElement SR06{4, "SR-06", 1800, 1500, 1500, 250, "1500 x 250", 466};
constexpr TPrecastElement SR07{4, "SR-07", 1800, 1500, 1500, 500, "1500 x 500", 933};
// BaseSlot in Wells.cpp picks a base by its position in the group, so A, B, C, then D1 to D4 and
// E1 to E4 must keep this order.
constexpr TPrecastElement BA{1, "A", 1300, 1000, 1000, 650, "1000 x 650", 1323};
constexpr TPrecastElement BB{1, "B", 1300, 1000, 1000, 750, "1000 x 750", 1453};
constexpr TPrecastElement BC{1, "C", 1300, 1000, 1000, 950, "1000 x 950", 1713};
constexpr TPrecastElement BD1{2, "D1", 1500, 1200, 1200, 800, "1200 x 800", 1851};
constexpr TPrecastElement BD2{2, "D2", 1500, 1200, 1200, 1000, "1200 x 1000", 2162};
constexpr TPrecastElement BD3{2, "D3", 1500, 1200, 1200, 1200, "1200 x 1200", 2467};
constexpr TPrecastElement BD4{2, "D4", 1500, 1200, 1200, 1300, "1200 x 1300", 2620};
constexpr TPrecastElement BE1{4, "E1", 1800, 1500, 1500, 1000, "1500 x 1000", 2781};
constexpr TPrecastElement BE2{4, "E2", 1800, 1500, 1500, 1200, "1500 x 1200", 3154};
constexpr TPrecastElement BE3{4, "E3", 1800, 1500, 1500, 1400, "1500 x 1400", 3527};
constexpr TPrecastElement BE4{4, "E4", 1800, 1500, 1500, 1500, "1500 x 1500", 3713};

// Group returns a reference to this object, so it needs static storage; a temporary would dangle.
constexpr TPrecastGroup kEmpty{};
// The argument order is the slot order. The well construction takes cover slab 1 as its default,
// and shaft ring 3 in class 1 or ring 2 in the others, so reordering a group changes those
// defaults.
constexpr TPrecastGroup G(TPrecastElement a) { return {1, {a, {}, {}, {}}}; }
constexpr TPrecastGroup G(TPrecastElement a, TPrecastElement b) { return {2, {a, b, {}, {}}}; }
constexpr TPrecastGroup G(TPrecastElement a, TPrecastElement b, TPrecastElement c) { return {3, {a, b, c, {}}}; }
constexpr TPrecastGroup G(TPrecastElement a, TPrecastElement b, TPrecastElement c, TPrecastElement d) {
  return {4, {a, b, c, d}};
}

// Rows: tables in PrecastTable order; columns: class 1, 2, 3.
constexpr std::array<std::array<TPrecastGroup, 3>, kPrecastTableCount> kTables = {{
    /* CoverSlabs    */ {G(KP01), G(KP02, AP03), G(KP03, AP04)},
    /* Cones         */ {G(K01, K03), G(K01, K03, K02), G(K01, K03)},
    /* ReducingSlabs */ {kEmpty, G(UP03), G(UP04)},
    /* UpperRings    */ {kEmpty, G(SR01, SR02, SR03), G(SR01, SR02, SR03)},
    /* ShaftRings    */ {G(SR01, SR02, SR03), G(SR04, SR05), G(SR06, SR07)},
    /* Bases         */ {G(BA, BB, BC), G(BD1, BD2, BD3, BD4), G(BE1, BE2, BE3, BE4)},
}};

}  // namespace

const TPrecastGroup& TPrecastCatalogue::Group(PrecastTable table, int wellClass) const {
  if (wellClass < 1 || wellClass > 3) return kEmpty;
  // The enumerator is the row index, so kTables must list its rows in the order of PrecastTable.
  return Tables[static_cast<size_t>(table)][static_cast<size_t>(wellClass - 1)];
}

void FillPrecastWellCatalogue(TPrecastCatalogue& catalogue) { catalogue.Tables = kTables; }

const TPrecastCatalogue& PrecastCatalogue() {
  // The language runs this initialiser once, even when several threads make the first call
  // together.
  static const TPrecastCatalogue catalogue = [] {
    TPrecastCatalogue c;
    FillPrecastWellCatalogue(c);
    return c;
  }();
  return catalogue;
}

const TPrecastElement* FindPrecastElement(PrecastTable table, int wellClass, float heightM) {
  // Rounding absorbs the float error: 0.62f is not exactly 0.62, yet it becomes 620 and matches
  // K-01.
  const double mm = std::nearbyint(static_cast<double>(heightM) * 1000.0);  // halves to even
  // The limit keeps the cast to int32_t below in range.
  if (!std::isfinite(mm) || std::fabs(mm) > 1e9) return nullptr;
  const TPrecastGroup& g = PrecastCatalogue().Group(table, wellClass);
  // Slots past Count have height 0, so without this bound a requested height of 0 would match one
  // of them.
  for (int i = 0; i < g.Count && i < 4; ++i)
    if (g.Slots[static_cast<size_t>(i)].Height == static_cast<int32_t>(mm)) return &g.Slots[static_cast<size_t>(i)];
  return nullptr;
}

const TPrecastElement* PrecastSlot(PrecastTable table, int wellClass, int slot) {
  const TPrecastGroup& g = PrecastCatalogue().Group(table, wellClass);
  if (slot < 1 || slot > g.Count || slot > 4) return nullptr;
  return &g.Slots[static_cast<size_t>(slot - 1)];
}

std::array<TPrecastElement, 28> PrecastElementList() {
  // Listed by hand, so a new element has to be added here as well as to kTables, and the array
  // size raised with it.
  return {KP01, KP02, AP03, KP03, AP04, K01,  K03,  K02,  UP03, UP04, SR01, SR02, SR03, SR04,
          SR05, SR06, SR07, BA,   BB,   BC,   BD1,  BD2,  BD3,  BD4,  BE1,  BE2,  BE3,  BE4};
}

}  // namespace compute
