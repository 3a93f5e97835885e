// Type words as users type them, the kinds and construction systems they lead to, and node sizes
// and plan widths from types, kinds and size texts.
#include <gtest/gtest.h>

#include <cmath>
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

TEST(ExpandNodeTypeTest, AbbreviationsAndMisspellings) {
  const struct {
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
  for (const auto& c : cases) EXPECT_EQ(ExpandNodeType(c.entry), c.type) << c.entry;
}

TEST(NormaliseTypeAndKindTest, KindsAndSystems) {
  const struct {
    const char* type;
    const char* kind;
    bool prefabricated;
    const char* fullType;
    const char* normalisedKind;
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
    const auto w = NormaliseTypeAndKind(c.type, c.kind, c.prefabricated);
    EXPECT_EQ(w.Type, c.fullType) << c.type << "/" << c.kind;
    EXPECT_EQ(w.Kind, c.normalisedKind) << c.type << "/" << c.kind;
    EXPECT_EQ(w.System, c.system) << c.type << "/" << c.kind;
  }
}

// A node inside its profile (key 50 of last 80) with a 0.3 m pipe and no drop.
NodeDimensionInput Node(const char* type, const char* kind, const char* sizeText, const char* system = "") {
  NodeDimensionInput in;
  in.Key = 5000;
  in.LastNodeKey = 8000;
  in.Type = type;
  in.Kind = kind;
  in.SizeText = sizeText;
  in.System = system;
  in.D = 0.3;
  in.Level = 97.0;
  return in;
}

TEST(ComputeNodeSizeTest, DefaultsAndSizeTexts) {
  const struct {
    NodeDimensionInput in;
    double size, width, rect;
    bool undersized, cleared;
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
    EXPECT_NEAR(d.Size, c.size, 1e-9) << c.what;
    EXPECT_NEAR(d.Width, c.width, 1e-9) << c.what;
    EXPECT_NEAR(d.RectWidth, c.rect, 1e-9) << c.what;
    EXPECT_EQ(d.Undersized, c.undersized) << c.what;
    EXPECT_EQ(d.ClearSizeText, c.cleared) << c.what;
    EXPECT_EQ(d.Index, c.index) << c.what;
  }
}

TEST(ComputeNodeSizeTest, WellSizeFromCatalogueClassAndPipes) {
  const struct {
    double d, din;
    double size;
  } cases[] = {{0.3, 0.3, 1.2}, {0.45, 0.3, 1.5}, {0.3, 0.45, 1.5}, {0.8, 0.3, 2.0}, {0.3, 0.8, 2.0}, {0.44, 0.44, 1.2}};
  for (const auto& c : cases) {
    NodeDimensionInput in = Node("STUDNIA", "", "", "Typowy");
    in.CatalogueSize = "a";
    in.D = c.d;
    in.D0 = c.din;
    EXPECT_NEAR(ComputeNodeSize(in).Size, c.size, 1e-9) << c.d << " " << c.din;
  }
}

TEST(ComputeNodeSizeTest, SizeTextFallsBackToCatalogueThenProjectDefault) {
  NodeDimensionInput in = Node("STUDNIA", "", "", "Typowy");
  in.DefaultType = "STUDNIA";
  in.ProjectSizeText = "1500";
  EXPECT_NEAR(ComputeNodeSize(in).Size, 1.5, 1e-9);
  EXPECT_EQ(ComputeNodeSize(in).Index, "1500");
  in.CatalogueSize = "2000";
  EXPECT_NEAR(ComputeNodeSize(in).Size, 2.0, 1e-9);
  in.SizeText = "1200";  // an own size wins
  EXPECT_NEAR(ComputeNodeSize(in).Size, 1.2, 1e-9);
  in = Node("KOMORA", "", "", "Typowy");
  in.DefaultType = "STUDNIA";
  in.ProjectSizeText = "1500";
  EXPECT_NEAR(ComputeNodeSize(in).Size, 3.0, 1e-9);  // the default only serves the default type
}

TEST(ComputeNodeSizeTest, LiftAddsTheIncomingPipe) {
  for (const char* text : {"50cm", "50CM", "500", "0.5"}) {
    NodeDimensionInput in = Node("LIFT", "", text);
    in.D0 = 0.3;
    EXPECT_NEAR(ComputeNodeSize(in).Size, 0.8, 1e-9) << text;
  }
}

TEST(ComputeNodeSizeTest, LastNodeSymbols) {
  NodeDimensionInput in = Node("HYDRANT", "NADZIEMNY", "");
  in.Key = in.LastNodeKey;
  EXPECT_NEAR(ComputeNodeSize(in).Size, 9 * 0.15, 1e-9);
  in.Type = "RYNNA";
  in.Kind = "";
  in.D = 0.1;
  EXPECT_NEAR(ComputeNodeSize(in).Size, 0.3, 1e-9);
  in.Kind = "PRZY BUD.";
  in.Level = 99.0;
  in.Terrain = 100.0;
  in.BottomEntry = "99.5";  // the pipe lies below the gutter's bottom
  EXPECT_NEAR(ComputeNodeSize(in).Size, 0.9, 1e-9);
  in.Level = 100.0;
  EXPECT_NEAR(ComputeNodeSize(in).Size, 0.3, 1e-9);
  in = Node("WPUST", "ACO", "");
  in.Key = in.LastNodeKey;
  EXPECT_NEAR(ComputeNodeSize(in).Width, 7.5 * 0.3, 1e-9);
  in.Kind = "KORYTO";
  EXPECT_NEAR(ComputeNodeSize(in).Width, 0.9, 1e-9);
}

TEST(ComputeNodeSizeTest, BranchConnectionFittingAtTheFirstNode) {
  // First node of a branch: the pipe comes in 0.2 m, leaves 0.3 m, levels 1 m apart.
  auto first = [](const char* sizeText) {
    NodeDimensionInput in = Node("TROJNIK", "", sizeText);
    in.Key = 0;
    in.ConnectedBranch = true;
    in.D = 0.3;
    in.D0 = 0.2;
    in.RW0 = 98.0;
    in.Level = 97.0;
    return in;
  };
  const double drop = 1.0 + (0.2 - 0.3) / 2;  // axis to axis
  const double R = 1.5 * 0.2;
  const double a = 30 * std::numbers::pi / 180;
  const double d = drop - (R - R * std::cos(a));
  const double expected30 = 2 * (d / std::tan(a) + R * std::sin(a));

  NodeDimensions k30 = ComputeNodeSize(first("K30"));
  EXPECT_NEAR(k30.Size, expected30, 1e-9);
  EXPECT_FALSE(k30.ClearSizeText);
  EXPECT_EQ(k30.Index, "K30");

  NodeDimensions plain = ComputeNodeSize(first("300"));
  EXPECT_TRUE(plain.ClearSizeText);  // a size text means nothing at a branch connection
  EXPECT_NEAR(plain.Size, 3 * 0.2, 1e-9);  // 90°: no bend, three incoming diameters

  NodeDimensionInput heating = first("");
  heating.HeatingNetwork = true;
  const double a45 = std::numbers::pi / 4;
  const double d45 = drop - (R - R * std::cos(a45));
  const double expected45 = 2 * (d45 / std::tan(a45) + R * std::sin(a45)) - 1.6 * 0.3;
  EXPECT_NEAR(ComputeNodeSize(heating).Size, expected45, 1e-9);
  heating.D0 = 0.3;  // the same pipe at the same level: no drop, the heating correction adds
  heating.RW0 = 97.0;
  EXPECT_NEAR(ComputeNodeSize(heating).Size, 1.6 * 0.3, 1e-9);
}

}  // namespace
