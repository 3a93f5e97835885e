// Type words as users type them, the kinds and construction systems they lead to, and node sizes
// and plan widths from types, kinds and size texts.
#include <gtest/gtest.h>

#include <cmath>
#include <array>
#include <numbers>
#include <string>
#include <vector>

#include "compute/NodeTypes.h"

namespace {

using compute::ComputeNodeSize;
using compute::ExpandNodeType;
using compute::NodeDimensionInput;
using compute::NodeDimensions;
using compute::NormaliseTypeAndKind;

// Words are matched from their start, and some need more than others: "stu" is enough for STUDNIA
// and "plik" gives PLIK, yet "pliki" comes back as typed. With "Bs-1000" the rest of the entry
// survives, giving "BS-1000". A word that matches nothing is returned unchanged, its case
// included, so callers can pass free text through.
TEST(ExpandNodeTypeTest, AbbreviationsAndMisspellings) {
  const struct {
    // Entries hold Polish letters as UTF-8, so one letter can take two bytes. "Rów" and "Łuk"
    // check that such letters are folded in both cases, while "ąę" checks that an unknown word
    // made of them is not damaged.
    const char* entry;
    const char* type;
  } cases[] = {
      {"-", "-"},
      {"", ""},
      {"bs", "BS"},
      {"Bs-1000", "BS-1000"},
      {"bewa2", "BEWA2"},
      {"wavin", "WAVIN"},
      {"Wav", "WAV"},
      {"stu", "STUDNIA"},
      {"Stud.", "STUDNIA"},
      {"studnia", "STUDNIA"},
      {"studzienka", "STUDZIENKA"},  // before the three-letter test for "STU"
      {"Studz", "STUDZIENKA"},
      {"kom", "KOMORA"},
      {"Zbiornik", "ZBIORNIK"},
      {"osa", "OSADNIK"},
      {"wpust", "WPUST"},
      {"arm", "ARMATURA"},
      {"wylot", "WYLOT"},
      {"wlot", "WLOT"},
      {"Rów", "ROW"},
      {"rów", "ROW"},
      {"Row", "Row"},  // only with the Polish letter
      {"bud", "BUDYNEK"},
      {"rynna", "RYNNA"},
      {"Łuk", "LUK"},
      {"luk", "LUK"},
      {"Trójnik", "TROJNIK"},
      {"tr", "TROJNIK"},
      {"Złączka", "ZLACZKA"},
      {"Zaślepka", "ZASLEPKA"},
      {"obejma", "OBEJMA"},
      {"hyd", "HYDRANT"},
      {"skrz", "SKRZYNKA"},
      {"red", "REDUKCJA"},
      {"pod", "PODPORA"},
      {"znak", "ZNACZNIK"},
      {"Słupek", "SLUPEK"},
      {"kol", "KOLUMNA"},
      {"granica", "GRANICA"},
      {"lift", "LIFT"},
      {"plik", "PLIK"},
      {"Plik", "PLIK"},
      {"pliki", "pliki"},
      {"nieznany", "nieznany"},  // unknown words stay as typed
      {"ąę", "ąę"},
      {"x", "x"},
      {"AUTO", "AUTO"},
  };
  // EXPECT_EQ carries on after a mismatch, so one run reports each wrong row, and the streamed
  // entry tells which one it was.
  for (const auto& c : cases) EXPECT_EQ(ExpandNodeType(c.entry), c.type) << c.entry;
}

// Raw type words go in here, so the function must expand the type before it picks a kind: "stu"
// has to become STUDNIA first. The same kind text then depends on the type, as "pod" gives
// PODZIEMNY for a ZBIORNIK but "x" stays "x" for a LIFT.
TEST(NormaliseTypeAndKindTest, KindsAndSystems) {
  const struct {
    const char* type;
    const char* kind;
    // The flag replaces the system "Typowy" with "Pref." and leaves other systems alone. The last
    // row sets it with an empty type, where the system must stay empty.
    bool prefabricated;
    const char* fullType;
    // An empty kind takes a default for OSADNIK (PIONOWY), WPUST (ULICZNY) and PODPORA (STALA),
    // but stays empty for STUDNIA and SKRZYNKA. An unknown kind of a STUDNIA is kept as typed,
    // whereas an unknown one of a SKRZYNKA becomes "PRZY BUD.".
    const char* normalisedKind;
    // The system follows from the type and sometimes the kind as well: a WPUST is "Typowy" when
    // ULICZNY and has no system as KORYTO or ACO, and the kind KAMIONKOWA moves a STUDNIA to
    // "Kamionka".
    const char* system;
  } cases[] = {
      {"bs", "d2", false, "BS", "D2", "BS"},
      {"BEWA", "a", false, "BEWA", "A", "BEWA"},
      {"wav", "x", false, "WAV", "X", "WAVIN"},
      {"stu", "", false, "STUDNIA", "", "Typowy"},
      {"stu", "", true, "STUDNIA", "", "Pref."},
      {"studnia", "typ", false, "STUDNIA", "TYPOWA", "Typowy"},
      {"studnia", "spad", false, "STUDNIA", "SPADOWA", "Typowy"},
      {"studnia", "przel", false, "STUDNIA", "PRZELEWOWA", "Typowy"},
      {"studnia", "kas", false, "STUDNIA", "KASKADOWA", "Typowy"},
      {"studnia", "z rurą", false, "STUDNIA", "KASKADOWA-W", "Typowy"},
      {"studnia", "pom", false, "STUDNIA", "POMIAROWA", "Typowy"},
      {"studnia", "wod", false, "STUDNIA", "WODOMIERZOWA", "Typowy"},
      {"studnia", "start", false, "STUDNIA", "STARTOWA", "Typowy"},
      {"studnia", "kam", false, "STUDNIA", "KAMIONKOWA", "Kamionka"},
      {"studnia", "kam", true, "STUDNIA", "KAMIONKOWA", "Kamionka"},  // only "Typowy" turns precast
      {"studnia", "inna", false, "STUDNIA", "inna", "Typowy"},
      {"studzienka", "x", false, "STUDZIENKA", "x", "PVC"},
      {"komora", "zas", false, "KOMORA", "ZASUW", "Typowy"},
      {"komora", "pompowa", false, "KOMORA", "POMP", "Typowy"},
      {"komora", "C.O", false, "KOMORA", "C.O.", "Typowy"},
      {"zbiornik", "pod", false, "ZBIORNIK", "PODZIEMNY", "Typowy"},
      {"osadnik", "", false, "OSADNIK", "PIONOWY", "Typowy"},
      {"osadnik", "poz", false, "OSADNIK", "POZIOMY", "Typowy"},
      {"wpust", "", false, "WPUST", "ULICZNY", "Typowy"},
      {"wpust", "uli", false, "WPUST", "ULICZNY", "Typowy"},
      {"wpust", "kor", false, "WPUST", "KORYTO", ""},
      {"wpust", "aco", false, "WPUST", "ACO", ""},
      {"wpust", "żłobek", false, "WPUST", "ŻŁOBEK", ""},  // upper-cased with the Polish letters
      {"arm", "pompa", false, "ARMATURA", "POMPA", ""},
      {"arm", "zasuwa", false, "ARMATURA", "ZASUWA", ""},
      {"arm", "zawór", false, "ARMATURA", "ZAWOR", ""},
      {"arm", "odw", false, "ARMATURA", "ODWADN.", ""},
      {"arm", "odp", false, "ARMATURA", "ODPOW.", ""},
      {"bud", "lewy", false, "BUDYNEK", "LEWY", ""},
      {"wylot", "prawy", false, "WYLOT", "PRAWY", ""},
      {"bud", "Ściana", false, "BUDYNEK", "SCIANA", ""},  // characters, not bytes
      {"Rów", "ins", false, "ROW", "INSTAL-I", ""},
      {"złączka", "prost", false, "ZLACZKA", "PROSTKA", ""},
      {"złączka", "komp", false, "ZLACZKA", "KOMPENS.", ""},
      {"złączka", "kołnierz", false, "ZLACZKA", "KOLNIERZ", ""},
      {"złączka", "kie", false, "ZLACZKA", "KIELICH", ""},
      {"obejma", "z nawiertką", false, "OBEJMA", "NAWIERTKA", ""},
      {"hydrant", "nad", false, "HYDRANT", "NADZIEMNY", ""},
      {"hydrant", "bez", false, "HYDRANT", "BEZ ZASUWY", ""},
      {"hydrant", "z zasuwą", false, "HYDRANT", "ZASUWA", ""},
      {"rynna", "przy", false, "RYNNA", "PRZY BUD.", ""},
      {"skrzynka", "uli", false, "SKRZYNKA", "ULICZNA", ""},
      {"skrzynka", "wol", false, "SKRZYNKA", "WOLNOST", ""},
      {"skrzynka", "cokolwiek", false, "SKRZYNKA", "PRZY BUD.", ""},
      {"skrzynka", "", false, "SKRZYNKA", "", ""},
      {"podpora", "", false, "PODPORA", "STALA", ""},
      {"podpora", "przes", false, "PODPORA", "PRZESUWNA", ""},
      {"kolumna", "wyd", false, "KOLUMNA", "WYDMUCHOWA", ""},
      {"znacznik", "Słupek", false, "ZNACZNIK", "SLUPEK", ""},
      {"lift", "x", false, "LIFT", "x", ""},
      {"-", "x", false, "-", "x", ""},
      {"", "", true, "", "", ""},
  };
  for (const auto& c : cases) {
    // One call returns the three words together, since the system can be settled only after the
    // type and the kind are known.
    const auto w = NormaliseTypeAndKind(c.type, c.kind, c.prefabricated);
    EXPECT_EQ(w.Type, c.fullType) << c.type << "/" << c.kind;
    EXPECT_EQ(w.Kind, c.normalisedKind) << c.type << "/" << c.kind;
    EXPECT_EQ(w.System, c.system) << c.type << "/" << c.kind;
  }
}

// A node inside its profile (key 50 of last 80) with a 0.3 m pipe and no drop.
NodeDimensionInput Node(const char* type, const char* kind, const char* sizeText, const char* system = "") {
  NodeDimensionInput in;
  // A key above 0 and below LastNodeKey keeps the node out of the special cases for the first and
  // last node. Tests that want those cases overwrite Key with 0 or with LastNodeKey after calling
  // this helper.
  in.Key = 5000;
  in.LastNodeKey = 8000;
  // Type and kind are given in their normalised form, such as "STUDNIA" and "ZASUW", because the
  // size tests start where NormaliseTypeAndKind ends.
  in.Type = type;
  in.Kind = kind;
  in.SizeText = sizeText;
  in.System = system;
  // Many expected widths below are simply this 0.3, the fallback where the type has no width of
  // its own. Changing it would shift those rows and the trap widths.
  in.D = 0.3;
  in.Level = 97.0;
  return in;
}

// Size texts are read as millimetres when large, so "800" gives 0.8 m and "15000" gives 15 m.
// Without a text each type has its own default: 1.2 for a STUDNIA, 3.0 for a KOMORA, 0.425 for a
// PVC well, or the pipe's 0.3 for a LUK.
TEST(ComputeNodeSizeTest, DefaultsAndSizeTexts) {
  const struct {
    NodeDimensionInput in;
    // Width equals the size for wells and chambers unless the text has a second number:
    // "1000/1500" gives size 1.0 and width 1.5. A trap letter widens a gully by multiples of the
    // pipe: U gives 0.6 + 0.105 + 3.183 = 3.888, and Z gives 0.5 + 2.5464 = 3.0464. The
    // rectangular width is non-zero just for the chamber whose kind is neither ZASUW nor C.O. nor
    // empty.
    double size, width, rect;
    // Undersized is expected in the rows where the system is "Typowy" and the size falls below 1
    // m: 0.8 and 0.6 are flagged, 1.0 is not. The PVC well of 0.425 and the gully of 0.5 without a
    // system are not flagged either. The second flag is set for BS and WAVIN, whose size comes
    // from the system and not from the text.
    bool undersized, cleared;
    // Index repeats the size text that was used, so it is empty where the text is cleared: BS with
    // "1500" ends with size 1.0 and no index.
    const char* index;
    const char* what;
  } cases[] = {
      {Node("", "", ""), 0, 0.3, 0, false, false, "", "no type: size 0, width the pipe"},
      {Node("-", "", ""), 0, 0.3, 0, false, false, "", "type '-'"},
      {Node("STUDNIA", "", "", "Typowy"), 1.2, 1.2, 0, false, false, "", "well without a size"},
      {Node("STUDNIA", "", "800", "Typowy"), 0.8, 0.8, 0, true, false, "800", "too small a standard well"},
      {Node("STUDNIA", "", "1000", "Typowy"), 1.0, 1.0, 0, false, false, "1000", "a 1 m well keeps its system"},
      {Node("STUDNIA", "", "1000/1500", "Typowy"), 1.0, 1.5, 0, false, false, "1000/1500", "plan width after /"},
      {Node("STUDNIA", "", "1200", "Kamionka"), 1.2, 1.2, 0, false, false, "1200", "stoneware"},
      {Node("STUDZIENKA", "", "", "PVC"), 0.425, 0.425, 0, false, false, "", "PVC well"},
      {Node("BS", "A", "1500", "BS"), 1.0, 1.0, 0, false, true, "", "BS loses its size text"},
      {Node("BS", "D2", "", "BS"), 1.2, 1.2, 0, false, true, "", "BS kind D"},
      {Node("BS", "E", "", "BS"), 1.5, 1.5, 0, false, true, "", "BS kind E"},
      {Node("WAVIN", "", "600", "WAVIN"), 0.425, 0.3, 0, false, true, "", "Wavin"},
      {Node("KOMORA", "ZASUW", "B1500", "Typowy"), 1.5, 1.5, 0, false, false, "B1500", "valve chamber"},
      {Node("KOMORA", "C.O.", "B1500", "Typowy"), 1.5, 1.5, 0, false, false, "B1500", "heating chamber"},
      {Node("KOMORA", "INNA", "B1500", "Typowy"), 1.5, 1.5, 1.5, false, false, "B1500", "rectangular chamber"},
      {Node("KOMORA", "", "", "Typowy"), 3.0, 3.0, 0, false, false, "", "chamber without a size"},
      {Node("WPUST", "ULICZNY", "", "Typowy"), 0.6, 0.6, 0, true, false, "", "gully"},
      {Node("WPUST", "ULICZNY", "U", "Typowy"), 0.6, 0.6 + 0.35 * 0.3 + 5 * 2.122 * 0.3, 0, true, false, "U",
       "gully with a U trap"},
      {Node("WPUST", "ŻŁOBEK", "Z500"), 0.5, 0.5 + 2 * 4.244 * 0.3, 0, false, false, "Z500", "gully with a Z trap"},
      {Node("WPUST", "ACO", ""), 0.45, 0, 0, false, false, "", "channel drain inside the profile"},
      {Node("ZNACZNIK", "", ""), 0.2, 0.3, 0, false, false, "", "marker"},
      {Node("KOLUMNA", "", ""), 0.3, 0.3, 0, false, false, "", "column"},
      {Node("ROW", "", ""), 0, 0.3, 0, false, false, "", "ditch"},
      {Node("WYLOT", "", ""), 0.3, 0.3, 0, false, false, "", "outlet"},
      {Node("BUDYNEK", "", ""), 0.3, 0.5, 0, false, false, "", "building"},
      {Node("BUDYNEK", "", "10000/8000"), 10, 8, 0, false, false, "10000/8000", "building with both sizes"},
      {Node("PLIK", "", ""), 1.0, 1.0, 0, false, false, "", "file symbol"},
      {Node("GRANICA", "", ""), 0, 0.3, 0, false, false, "", "border"},
      {Node("ARMATURA", "ODWADN.", ""), 0, 0.3, 0, false, false, "", "drain fitting"},
      {Node("ARMATURA", "ZASUWA", ""), 0.3, 0.3, 0, false, false, "", "other fitting: the pipe"},
      {Node("HYDRANT", "NADZIEMNY", ""), 0, 0.3, 0, false, false, "", "hydrant inside the profile"},
      {Node("SKRZYNKA", "ULICZNA", ""), 0.3, 0.3, 0, false, false, "", "street box: the pipe"},
      {Node("TROJNIK", "", ""), 0.6, 0.3, 0, false, false, "", "tee inside"},
      {Node("LUK", "", ""), 0.3, 0.3, 0, false, false, "", "bend inside"},
      {Node("MUFA", "", "15000"), 15, 0.3, 0, false, false, "15000", "over 10 m after the mm rule"},
  };
  for (const auto& c : cases) {
    const NodeDimensions d = ComputeNodeSize(c.in);
    // The comparison uses a tolerance because several expected values are sums and products of
    // decimals that have no exact binary form.
    EXPECT_NEAR(d.Size, c.size, 1e-9) << c.what;
    EXPECT_NEAR(d.Width, c.width, 1e-9) << c.what;
    EXPECT_NEAR(d.RectWidth, c.rect, 1e-9) << c.what;
    EXPECT_EQ(d.Undersized, c.undersized) << c.what;
    EXPECT_EQ(d.ClearSizeText, c.cleared) << c.what;
    EXPECT_EQ(d.Index, c.index) << c.what;
  }
}

// A letter as the catalogue size is a class, not a measure, and the well is then sized from its
// pipes. The larger of the two diameters decides, which is why each unequal pair appears in both
// orders: 0.45 with 0.3 gives 1.5 either way. The pair 0.44 and 0.44 holds the limit from below
// and stays at 1.2.
TEST(ComputeNodeSizeTest, WellSizeFromCatalogueClassAndPipes) {
  const struct {
    double d, din;
    double size;
  } cases[] = {{0.3, 0.3, 1.2}, {0.45, 0.3, 1.5}, {0.3, 0.45, 1.5}, {0.8, 0.3, 2.0}, {0.3, 0.8, 2.0}, {0.44, 0.44, 1.2}};
  for (const auto& c : cases) {
    NodeDimensionInput in = Node("STUDNIA", "", "", "Typowy");
    // Lower case is used on purpose as the class must be recognised in either case; the comment
    // further down calls it "A".
    in.CatalogueSize = "a";
    in.D = c.d;
    in.D0 = c.din;
    EXPECT_NEAR(ComputeNodeSize(in).Size, c.size, 1e-9) << c.d << " " << c.din;
    // The project's default size of the default type does not stand in for "A".
    in.DefaultType = "STUDNIA";
    // None of the expected sizes is 1.0, so this text would show at once if the project default
    // were taken in place of the class.
    in.ProjectSizeText = "1000";
    EXPECT_NEAR(ComputeNodeSize(in).Size, c.size, 1e-9) << c.d << " " << c.din << " with a default";
  }
}

// The input is changed step by step and earlier sources stay filled in. Each check therefore
// proves a priority, not just that a source is read: own text over catalogue, catalogue over
// project default.
TEST(ComputeNodeSizeTest, SizeTextFallsBackToCatalogueThenProjectDefault) {
  NodeDimensionInput in = Node("STUDNIA", "", "", "Typowy");
  // The project size counts here because the node's type equals the default type. Without it the
  // same well would be 1.2, as in the table of defaults.
  in.DefaultType = "STUDNIA";
  in.ProjectSizeText = "1500";
  EXPECT_NEAR(ComputeNodeSize(in).Size, 1.5, 1e-9);
  // Index names the text that was finally used, even when it came from the project and the node's
  // own text is empty.
  EXPECT_EQ(ComputeNodeSize(in).Index, "1500");
  in.CatalogueSize = "2000";
  EXPECT_NEAR(ComputeNodeSize(in).Size, 2.0, 1e-9);
  in.SizeText = "1200";  // an own size wins
  EXPECT_NEAR(ComputeNodeSize(in).Size, 1.2, 1e-9);
  in = Node("KOMORA", "", "", "Typowy");
  in.DefaultType = "STUDNIA";
  in.ProjectSizeText = "1500";
  // A chamber falls back to its own 3.0 and ignores the 1500 meant for wells.
  EXPECT_NEAR(ComputeNodeSize(in).Size, 3.0, 1e-9);  // the default only serves the default type
}

TEST(ComputeNodeSizeTest, LiftAddsTheIncomingPipe) {
  // Four spellings of half a metre: centimetres in either case, plain millimetres and plain
  // metres. Each must give 0.5 + 0.3 = 0.8.
  for (const char* text : {"50cm", "50CM", "500", "0.5"}) {
    NodeDimensionInput in = Node("LIFT", "", text);
    in.D0 = 0.3;
    EXPECT_NEAR(ComputeNodeSize(in).Size, 0.8, 1e-9) << text;
  }
}

TEST(ComputeNodeSizeTest, LastNodeSymbols) {
  NodeDimensionInput in = Node("HYDRANT", "NADZIEMNY", "");
  // Some symbols are drawn differently at the end of a profile, and equality with LastNodeKey
  // selects that. This hydrant has size 0 inside the profile and 1.35 here.
  in.Key = in.LastNodeKey;
  EXPECT_NEAR(ComputeNodeSize(in).Size, 9 * 0.15, 1e-9);
  // The same input goes on as a gutter, so it is still the last node, and only the fields set
  // below differ from the hydrant.
  in.Type = "RYNNA";
  in.Kind = "";
  in.D = 0.1;
  EXPECT_NEAR(ComputeNodeSize(in).Size, 0.3, 1e-9);
  in.Kind = "PRZY BUD.";
  // At 99.0 the pipe is under the bottom entry of 99.5 and the size becomes 0.9. Raising the level
  // to 100.0 further down puts the pipe above that entry, and the size drops back to the 0.3 of a
  // gutter without a kind.
  in.Level = 99.0;
  in.Terrain = 100.0;
  in.BottomEntry = "99.5";  // the pipe lies below the gutter's bottom
  EXPECT_NEAR(ComputeNodeSize(in).Size, 0.9, 1e-9);
  in.Level = 100.0;
  EXPECT_NEAR(ComputeNodeSize(in).Size, 0.3, 1e-9);
  in = Node("WPUST", "ACO", "");
  // Node() has just reset the key to the middle of the profile, so it must be set again. Without
  // this line the width would be 0, as in the table row for a channel drain.
  in.Key = in.LastNodeKey;
  EXPECT_NEAR(ComputeNodeSize(in).Width, 7.5 * 0.3, 1e-9);
  in.Kind = "KORYTO";
  EXPECT_NEAR(ComputeNodeSize(in).Width, 0.9, 1e-9);
}

// The size of this fitting is the length of the connection. It is built from the drop between the
// pipe axes, the bend radius and the angle, so the expected values are worked out here by the same
// geometry instead of being written as bare numbers.
TEST(ComputeNodeSizeTest, BranchConnectionFittingAtTheFirstNode) {
  // First node of a branch: the pipe comes in 0.2 m, leaves 0.3 m, levels 1 m apart.
  auto first = [](const char* sizeText) {
    NodeDimensionInput in = Node("TROJNIK", "", sizeText);
    // Key 0 marks the first node, and together with ConnectedBranch it selects the connection
    // rule. The same type inside a profile has the fixed row value of 0.6.
    in.Key = 0;
    in.ConnectedBranch = true;
    in.D = 0.3;
    in.D0 = 0.2;
    in.RW0 = 98.0;
    in.Level = 97.0;
    return in;
  };
  // Levels are those of the pipe inverts, so half the difference in diameter has to be added: the
  // axes lie at 98.1 and 97.15, which makes 0.95 and not 1.0.
  const double drop = 1.0 + (0.2 - 0.3) / 2;  // axis to axis
  // The radius is one and a half incoming diameters, here 0.3. Using the outgoing pipe would give
  // 0.45 and fail the checks.
  const double R = 1.5 * 0.2;
  const double a = 30 * std::numbers::pi / 180;
  // The bend itself takes up part of the drop, R - R cos a = 0.0402 at 30°, and the straight
  // sloping part covers the remaining 0.9098.
  const double d = drop - (R - R * std::cos(a));
  // Along the profile the slope takes 0.9098 / tan 30° = 1.5758 and the bend R sin a = 0.15.
  // Doubled, this gives about 3.4517.
  const double expected30 = 2 * (d / std::tan(a) + R * std::sin(a));

  NodeDimensions k30 = ComputeNodeSize(first("K30"));
  EXPECT_NEAR(k30.Size, expected30, 1e-9);
  // "K30" carries the angle, so it is kept as text and index, unlike the plain number tested next.
  EXPECT_FALSE(k30.ClearSizeText);
  EXPECT_EQ(k30.Index, "K30");

  NodeDimensions plain = ComputeNodeSize(first("300"));
  EXPECT_TRUE(plain.ClearSizeText);  // a size text means nothing at a branch connection
  EXPECT_NEAR(plain.Size, 3 * 0.2, 1e-9);  // 90°: no bend, three incoming diameters

  // An empty text on a heating network means 45°, whereas outside heating the plain case above is
  // taken as 90°.
  NodeDimensionInput heating = first("");
  heating.HeatingNetwork = true;
  const double a45 = std::numbers::pi / 4;
  const double d45 = drop - (R - R * std::cos(a45));
  // At 45° the slope part is 0.8621 and the bend part 0.2121, doubled 2.1485. The heating
  // correction of 1.6 outgoing diameters, 0.48, is subtracted and leaves about 1.6685.
  const double expected45 = 2 * (d45 / std::tan(a45) + R * std::sin(a45)) - 1.6 * 0.3;
  EXPECT_NEAR(ComputeNodeSize(heating).Size, expected45, 1e-9);
  // Both values must change together: equal diameters and equal levels bring the axis drop to
  // exactly 0. The bend formula no longer applies then, as it would add about 0.373 to the result,
  // and the correction alone remains.
  heating.D0 = 0.3;  // the same pipe at the same level: no drop, the heating correction adds
  heating.RW0 = 97.0;
  EXPECT_NEAR(ComputeNodeSize(heating).Size, 1.6 * 0.3, 1e-9);
}

}  // namespace

namespace {

using compute::FittingLevelInput;
using compute::NodeDescriptionInput;
using compute::NodeDescriptions;

// The code depends on whether the node lies on the route: "128" for a route node and "256" for a
// fitting. The type stays "stu" throughout, so the change of code comes from RouteNode alone.
TEST(ComputeNodeTypeTest, CodesAndFittingSymbolValues) {
  compute::NodeTypeInput in;
  in.Type = "stu";
  in.Prefabricated = true;
  // A value is filled in so that the later check of Dx against 0 shows it is ignored, and not
  // merely absent.
  in.RC3 = "0.5";  // a route node has no symbol values
  compute::NodeTypeValues v = compute::ComputeNodeType(in);
  EXPECT_EQ(v.Words.Type, "STUDNIA");
  EXPECT_EQ(v.Words.System, "Pref.");
  EXPECT_EQ(v.Code, "128");
  EXPECT_EQ(v.Dx, 0);

  const struct {
    // Dx is read from rc3 and Dy from rc4. Empty texts give the defaults -0.05 and 0.1, but a text
    // without a number gives 0, so "" and "-" are not the same. A decimal comma is accepted, and
    // reading stops at the first character that does not fit: "1e" is 1.
    const char *rc3, *rc4;
    double dx, dy;
  } cases[] = {{"", "", -0.05, 0.1}, {"0.5", "2", 0.5, 2}, {"abc", "-", 0, 0}, {"-0,3", "1e", -0.3, 1}};
  for (const auto& c : cases) {
    in.RouteNode = false;
    in.RC3 = c.rc3;
    in.RC4 = c.rc4;
    v = compute::ComputeNodeType(in);
    EXPECT_EQ(v.Code, "256");
    EXPECT_NEAR(v.Dx, c.dx, 1e-12) << c.rc3;
    EXPECT_NEAR(v.Dy, c.dy, 1e-12) << c.rc4;
  }
}

// Terrain 100, a 0.2 m pipe at 97.0 (invert levels: axis 97.1).
FittingLevelInput Fitting(const char* type, const char* kind, const char* top = "", const char* bottom = "") {
  FittingLevelInput in;
  in.Type = type;
  in.Kind = kind;
  in.Terrain = 100;
  // With the level at the invert, the 0.2 m pipe has its axis at 97.1 and its crown at 97.2, the
  // numbers expected for "oś" and "STROP" below.
  in.D = 0.2;
  in.Level = 97;
  in.TopEntry = top;
  in.BottomEntry = bottom;
  return in;
}

// A top entry is counted from the terrain and a bottom entry mostly from the pipe's invert, so "5"
// gives 105 at the top and 102 at the bottom. A marker's bottom is counted from the terrain:
// "@-0.5" gives 99.5. Texts without a usable number fall back to the default of the type.
TEST(FittingLevelsTest, TopAndBottomByTypeAndEntries) {
  // These helpers take the input by value and return the changed copy, so they can be nested
  // inside a row, as axisPlacement(axis(...)) does.
  auto axis = [](FittingLevelInput in) {
    in.AxisLevels = true;
    return in;
  };
  auto axisPlacement = [](FittingLevelInput in) {
    // The fraction says how high within the pipe the given level lies. At 0.5 the invert is 97 -
    // 0.5 * 0.2 = 96.9, and asking for the axis gives 97 again. As a float 0.5 is exact, so it
    // does not disturb the 1e-9 tolerance.
    in.LevelAxisFraction = 0.5f;
    return in;
  };
  // Catalogue entries use the same notation as own entries, and each is replaced separately when
  // the node has its own: "99" and "dno" win over "@1" and "strop".
  auto catalogue = [](FittingLevelInput in, const char* top, const char* bottom) {
    in.CatalogueTop = top;
    in.CatalogueBottom = bottom;
    return in;
  };
  auto relativeOnlyWithAt = [](FittingLevelInput in) {
    // Without this flag a number up to 10 is an offset even with no mark. With it, a plain "5" is
    // the level 5, and offsets need "@".
    in.RelativeLevelsOnlyWithAt = true;
    return in;
  };
  const struct {
    FittingLevelInput in;
    // Default bottoms differ by type: 97 - 2 = 95 for the settling tank, 97 - 0.8 = 96.2 for the
    // gully, and 100 - 1.5 * 0.2 = 99.7 for the channel.
    double top, bottom;
    const char* what;
  } cases[] = {
      {Fitting("ZNACZNIK", ""), 100.5, 99.7, "marker"},
      {Fitting("KOLUMNA", ""), 102, 100.5, "column"},
      {Fitting("OSADNIK", "PIONOWY"), 100, 95, "settling tank: 2 m under the invert"},
      {Fitting("WPUST", "KORYTO"), 100, 99.7, "channel: 1.5 pipes under the terrain"},
      {Fitting("WPUST", "ULICZNY"), 100, 96.2, "gully: 0.8 m under the invert"},
      {Fitting("PODPORA", "STALA"), 100, 97, "support"},
      {Fitting("BUDYNEK", ""), 100, 99, "building"},
      {Fitting("BUDYNEK", "SCIANA"), 102, 99, "wall: a metre under the lower of top and terrain"},
      {Fitting("RYNNA", ""), 102, 97, "gutter"},
      {Fitting("RYNNA", "PRZY BUD."), 100, 99, "gutter by a building"},
      {Fitting("ARMATURA", "ZASUWA", "", "dno"), 100, 97, "a fitting's bottom entry does not count"},
      {Fitting("HYDRANT", "NADZIEMNY"), 101, 97, "hydrant above ground"},
      {Fitting("HYDRANT", "", "", "dno"), 100, 97, "invert"},
      {Fitting("HYDRANT", "", "", "oś"), 100, 97.1, "axis, in any case"},
      {Fitting("HYDRANT", "", "", "STROP"), 100, 97.2, "crown"},
      {Fitting("HYDRANT", "", "", "#98.5"), 100, 98.5, "absolute"},
      {Fitting("HYDRANT", "", "", "@-1"), 100, 96, "relative to the pipe level"},
      {Fitting("HYDRANT", "", "", "~0.5"), 100, 97.5, "small numbers are relative"},
      {Fitting("HYDRANT", "", "L101.5"), 101.5, 97, "a side letter first"},
      {Fitting("ZNACZNIK", "", "", "@-0.5"), 100.5, 99.5, "a marker's bottom from the terrain"},
      {Fitting("PODPORA", "", "", "@0.1"), 100, 97.1, "a support's from the invert"},
      {Fitting("HYDRANT", "", "ąę", "ąę"), 100, 97, "texts without a number"},
      {Fitting("HYDRANT", "", "-", "-"), 100, 97, "dashes"},
      {Fitting("HYDRANT", "", "L", "P"), 100, 97, "a side letter alone"},
      {axis(Fitting("HYDRANT", "")), 100, 97.1, "axis levels: the default bottom is the axis"},
      {axisPlacement(Fitting("HYDRANT", "", "", "dno")), 100, 96.9, "levels at the axis: the invert below"},
      {axisPlacement(axis(Fitting("HYDRANT", ""))), 100, 97, "the axis at the level"},
      {catalogue(Fitting("HYDRANT", ""), "P@1", "strop"), 101, 97.2, "the catalogue's entries"},
      {catalogue(Fitting("HYDRANT", "", "99", "dno"), "@1", "strop"), 99, 97, "own entries first"},
      {Fitting("HYDRANT", "", "5", "5"), 105, 102, "up to 10: relative"},
      {relativeOnlyWithAt(Fitting("HYDRANT", "", "5", "5")), 5, 5, "relative only with @"},
  };
  for (const auto& c : cases) {
    const compute::FittingLevels l = compute::FittingLevelsOf(c.in);
    EXPECT_NEAR(l.Top, c.top, 1e-9) << c.what;
    EXPECT_NEAR(l.Bottom, c.bottom, 1e-9) << c.what;
  }
}

// A well of 1.2 m as typed, with a dictionary that knows "studnia" and "nowa".
class NodeDescriptionsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The three columns match the three texts of a description: the word as typed and its two
    // translations. Other words in these tests are missing here on purpose, to show how unknown
    // words come out.
    compute::AddDictionaryEntry(dictionary_, {"studnia", "manhole", "Schacht"});
    compute::AddDictionaryEntry(dictionary_, {"nowa", "new", "neu"});
    // The count is set by hand to the two entries above, so keep it in step when adding a word.
    dictionary_.CategoryCounts[compute::kDictionaryCategory] = 2;
  }
  static NodeDescriptionInput Well() {
    NodeDescriptionInput in;
    in.TypeEntry = "studnia";
    in.SizeEntry = "1200";
    // TypeEntry is what the user typed and is shown in the text, while Type is the normalised word
    // that decides which parts appear. Rows that switch to another type therefore usually set
    // both.
    in.Type = "STUDNIA";
    in.Size = 1.2;
    in.WidthLabel = {"szer.=", "szer.=", "W="};
    in.BottomLabel = {"Rz.d.=", "Rz.dna=", "IL="};
    return in;
  }
  NodeDescriptions Compose(const NodeDescriptionInput& in) {
    // The translator holds a pointer to the fixture's dictionary, which must outlive the call.
    // GoogleTest builds a new fixture for each test, so words do not carry over between tests.
    compute::TTranslator t{&dictionary_, true, true};
    return compute::ComposeNodeDescriptions(in, t);
  }
  compute::TLabelDictionary dictionary_;
};

TEST_F(NodeDescriptionsTest, WordsSizesLevelsAndOwnTexts) {
  using Edit = void (*)(NodeDescriptionInput&);
  const struct {
    const char* what;
    // A plain function pointer is enough as the lambdas capture nothing; each one changes just the
    // fields its row is about.
    Edit edit;
    // Unknown words stay as typed in the first two texts, and in the third they are put in square
    // brackets with the kind ahead of the type. The size has three decimals below 1 m, one from 1
    // m, and turns into whole millimetres above 10: 10.5 becomes 10500.
    std::array<std::string, 3> texts;
    // One known word is enough for translated, as "studnia spad" shows. The second flag is set
    // when an own text replaces the words, "-" included, but not for "+nowa", which is appended,
    // nor for "auto".
    bool translated, clears;
  } cases[] = {
      {"the typed words, the size", [](NodeDescriptionInput&) {},
       {"studnia ¤1.2m", "manhole ¤1.2m", "Schacht ¤1.2m"}, true, false},
      {"capitals", [](NodeDescriptionInput& in) { in.Capitals = true; },
       {"STUDNIA ¤1.2m", "MANHOLE ¤1.2m", "SCHACHT ¤1.2m"}, true, false},
      {"variant 2 puts the kind first and marks unknown words",
       [](NodeDescriptionInput& in) { in.KindEntry = "Spad"; },
       {"studnia spad ¤1.2m", "manhole spad ¤1.2m", "[Spad] Schacht ¤1.2m"}, true, false},
      {"below a metre three decimals", [](NodeDescriptionInput& in) { in.Size = 0.999; },
       {"studnia ¤0.999m", "manhole ¤0.999m", "Schacht ¤0.999m"}, true, false},
      {"a metre: one", [](NodeDescriptionInput& in) { in.Size = 1.0; },
       {"studnia ¤1.0m", "manhole ¤1.0m", "Schacht ¤1.0m"}, true, false},
      {"above 10: millimetres", [](NodeDescriptionInput& in) { in.Size = 10.5; },
       {"studnia ¤10500", "manhole ¤10500", "Schacht ¤10500"}, true, false},
      {"a chamber shows its width",
       [](NodeDescriptionInput& in) {
         // For this type the size is introduced by the width label of each variant in place of the
         // "¤" sign.
         in.Type = "KOMORA";
         in.TypeEntry = "komora";
         in.Size = 2.5;
       },
       {"komora szer.=2.5m", "komora szer.=2.5m", "[komora] W=2.5m"}, false, false},
      {"no size without a size entry, a type, or with a trap letter",
       [](NodeDescriptionInput& in) { in.SizeEntry = "u"; }, {"studnia", "manhole", "Schacht"}, true, false},
      {"a gully's trap",
       [](NodeDescriptionInput& in) {
         in.Type = "WPUST";
         in.TypeEntry = "wpust";
         // A trap letter followed by a number shows both the trap word and the size, whereas the
         // bare "u" of the row before hides the size.
         in.SizeEntry = "Z500";
         in.Size = 0.5;
       },
       {"wpust zasyfonowany ¤0.500m", "wpust zasyfonowany ¤0.500m", "[zasyfonowany] [wpust] ¤0.500m"}, false,
       false},
      {"dashes for words",
       [](NodeDescriptionInput& in) {
         in.TypeEntry = "-";
         in.KindEntry = "-";
       },
       {"¤1.2m", "¤1.2m", "¤1.2m"}, false, false},
      {"a fitting's type word is not shown, nor a building's side",
       [](NodeDescriptionInput& in) {
         in.Type = "ARMATURA";
         in.TypeEntry = "arm";
         in.KindEntry = "nowa";
         // Size is still 1.2 from Well(), but an empty size entry is enough to leave it out of the
         // text.
         in.SizeEntry = "";
       },
       {"nowa", "new", "neu"}, true, false},
      {"a building's side",
       [](NodeDescriptionInput& in) {
         in.Type = "BUDYNEK";
         // It is the normalised side in Kind that suppresses the typed word "lewy".
         in.Kind = "LEWY";
         in.TypeEntry = "bud";
         in.KindEntry = "lewy";
         in.SizeEntry = "";
       },
       {"bud", "bud", "[bud]"}, false, false},
      {"no description", [](NodeDescriptionInput& in) { in.OwnText = "-"; }, {"", "", ""}, false, true},
      {"an own text", [](NodeDescriptionInput& in) { in.OwnText = "Studnia nowa"; },
       {"Studnia nowa", "manhole new", "Schacht neu"}, true, true},
      {"marks before an own text", [](NodeDescriptionInput& in) { in.OwnText = "^&inna"; },
       {"inna", "inna", "inna"}, false, true},
      {"the words and a text", [](NodeDescriptionInput& in) { in.OwnText = "+nowa"; },
       {"studnia nowa", "manhole new", "Schacht neu"}, true, false},
      {"AUTO is no text", [](NodeDescriptionInput& in) { in.OwnText = "auto"; },
       {"studnia ¤1.2m", "manhole ¤1.2m", "Schacht ¤1.2m"}, true, false},
      {"the catalogue's description in place of the words",
       [](NodeDescriptionInput& in) { in.CatalogueText = "Studnia rewizyjna"; },
       {"Studnia rewizyjna ¤1.2m", "Studnia rewizyjna ¤1.2m", "Studnia rewizyjna ¤1.2m"}, false, false},
      {"the bottom level of a well whose entry carries a mark",
       [](NodeDescriptionInput& in) {
         in.BottomEntry = "~96.5";
         // The printed number comes from this field, with two decimals, and the entry supplies
         // just the mark in front. That is why "~96.5" is shown as "~96.50".
         in.BottomLevel = 96.5;
       },
       {"studnia ¤1.2m, Rz.d.=~96.50", "manhole ¤1.2m, Rz.dna=~96.50", "Schacht ¤1.2m, IL=~96.50"}, true, false},
      {"an entry without a mark",
       [](NodeDescriptionInput& in) {
         in.BottomEntry = "96.5";
         in.BottomLevel = 96.5;
       },
       {"studnia ¤1.2m, Rz.d.=96.50", "manhole ¤1.2m, Rz.dna=96.50", "Schacht ¤1.2m, IL=96.50"}, true, false},
      {"the catalogue's mark",
       [](NodeDescriptionInput& in) {
         // With no bottom entry of its own, the node takes the mark from the catalogue text,
         // although "dno" holds no number. The level 96.456 is rounded to 96.46.
         in.CatalogueBottom = "^dno";
         in.BottomLevel = 96.456;
         in.SizeEntry = "";
       },
       {"studnia, Rz.d.=^96.46", "manhole, Rz.dna=^96.46", "Schacht, IL=^96.46"}, true, false},
      {"the mark '#' hides the level",
       [](NodeDescriptionInput& in) {
         in.SizeEntry = "";
         in.BottomEntry = "#96";
         in.BottomLevel = 96;
       },
       {"studnia", "manhole", "Schacht"}, true, false},
      {"a level alone",
       [](NodeDescriptionInput& in) {
         in.TypeEntry = "";
         in.SizeEntry = "";
         // A mark without a number is enough to bring up the level. As there are no words or size
         // before it, the separating comma is left out too.
         in.BottomEntry = "~";
         in.BottomLevel = -1.25;
       },
       {"Rz.d.=~-1.25", "Rz.dna=~-1.25", "IL=~-1.25"}, false, false},
      {"no level for other types",
       [](NodeDescriptionInput& in) {
         // A bend shows neither the level nor the size, even though the size entry and Size from
         // Well() are still set.
         in.Type = "LUK";
         in.BottomEntry = "~96.5";
       },
       {"studnia", "manhole", "Schacht"}, true, false},
  };
  for (const auto& c : cases) {
    // Each row starts from a fresh well, so an edit cannot leak into the next one.
    NodeDescriptionInput in = Well();
    c.edit(in);
    const NodeDescriptions d = Compose(in);
    EXPECT_EQ(d.First, c.texts) << c.what;
    EXPECT_EQ(d.FirstTranslated, c.translated) << c.what;
    EXPECT_EQ(d.ClearCatalogueDescription, c.clears) << c.what;
    // No row sets SecondText, so the second description has to stay empty in all three variants.
    EXPECT_EQ(d.Second, (std::array<std::string, 3>{})) << c.what;
  }
}

TEST_F(NodeDescriptionsTest, FittingObjectsShowSystemAndMaterialAndTranslateTheirSecondText) {
  NodeDescriptionInput in;
  // This flag selects the composition for fitting objects, where system and material join the
  // words, and size and bottom level stay out although both are filled in below.
  in.Fitting = true;
  in.TypeEntry = "hyd";
  in.KindEntry = "nad";
  in.Type = "HYDRANT";
  in.System = "TYPOWY";
  // The leading "^" is dropped from the text, and the material is not bracketed in the third
  // variant even though the dictionary does not know it.
  in.Material = "^żeliwo";
  in.SizeEntry = "80";
  in.Size = 0.08;
  in.BottomEntry = "~96";  // no level for fitting objects
  in.SecondText = "nowa studnia";
  NodeDescriptions d = Compose(in);
  EXPECT_EQ(d.First, (std::array<std::string, 3>{"Typowy hyd nad żeliwo", "Typowy hyd nad żeliwo",
                                                 "[typowy] [nad] [hyd] żeliwo"}));
  EXPECT_FALSE(d.FirstTranslated);
  // The second text is translated word by word in its own order, so "nowa studnia" becomes "new
  // manhole" with no regrouping.
  EXPECT_EQ(d.Second, (std::array<std::string, 3>{"nowa studnia", "new manhole", "neu Schacht"}));
  EXPECT_TRUE(d.SecondTranslated);

  in.Material = "jt";  // not shown, and the size is
  in.SecondText = "inna";
  d = Compose(in);
  EXPECT_EQ(d.First[0], "Typowy hyd nad");
  // Unknown words of a second text stay plain in the third variant as well, unlike the bracketed
  // words of the first description.
  EXPECT_EQ(d.Second, (std::array<std::string, 3>{"inna", "inna", "inna"}));
  EXPECT_FALSE(d.SecondTranslated);
}

// Each source that holds a value adds its own bit, so a result can be read back source by source.
// Expected values are written as sums of bits to keep that visible.
TEST(SourceMaskTest, CatalogueValuesAndTranslations) {
  compute::TFittingCatalogueValues f;
  EXPECT_EQ(compute::FittingSourceMask(f, false, false), 0);
  f.RC1 = "x";
  EXPECT_EQ(compute::FittingSourceMask(f, false, false), 1);
  // The values are assigned in the order of declaration with RC1 left empty, so bit 1 is missing.
  // Three texts and two flags give 2 + 4 + 8 + 16 + 32 = 62.
  f = {"", "x", "x", "x"};
  EXPECT_EQ(compute::FittingSourceMask(f, true, true), 2 | 4 | 8 | 16 | 32);

  compute::TLabelDictionary l;
  EXPECT_EQ(compute::NodeSourceMask(l), 0);
  l.FittingCatalogueValues.Dn = "A";
  l.SegmentTextTranslated = true;
  l.SegmentCatalogueValues.RC4 = "1";
  EXPECT_EQ(compute::NodeSourceMask(l), 4 | 32 | 64);
  // Clearing the dictionary first keeps the bits 4, 32 and 64 of the previous check out of the
  // next result.
  l = {};
  l.SegmentCatalogueValues.Opis1 = "x";
  l.WellCatalogueValues.RC1 = "1";
  l.WellCatalogueValues.Dw = "1";
  l.WellCatalogueValues.Mat = "1";  // not part of the mask
  EXPECT_EQ(compute::NodeSourceMask(l), 128 | 256 | 32768);
}

// The first non-empty source wins and is upper-cased. The project size is used under two more
// conditions: a type was given, and it equals the default type.
TEST(WellCatalogueKeyTest, OwnSizeThenCatalogueThenProjectDefault) {
  const struct {
    const char *size, *catalogue;
    // When this is false the project size is ignored even though the two type words match, and the
    // key is empty.
    bool typeGiven;
    // Two empty type words count as equal, so the row with "" and "" still takes "1200" from the
    // project.
    const char *type, *defaultType, *projectSize, *key;
  } cases[] = {
      {"1500a", "2000", true, "STUDNIA", "STUDNIA", "1200", "1500A"},
      {"", "a", true, "STUDNIA", "STUDNIA", "1200", "A"},
      {"", "", true, "STUDNIA", "STUDNIA", "1200b", "1200B"},
      {"", "", false, "STUDNIA", "STUDNIA", "1200", ""},  // no type named anywhere
      {"", "", true, "KOMORA", "STUDNIA", "1200", ""},   // not the project's type
      {"", "", true, "", "", "1200", "1200"},
      {"", "", true, "STUDNIA", "STUDNIA", "", ""},
      {"ąb", "", true, "", "", "", "ąB"},  // ASCII letters only
  };
  for (const auto& c : cases)
    EXPECT_EQ(compute::WellCatalogueKey(c.size, c.catalogue, c.typeGiven, c.type, c.defaultType, c.projectSize),
              c.key)
        << c.size << "/" << c.catalogue << "/" << c.type;
}

}  // namespace
