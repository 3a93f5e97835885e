// Crossing objects: type and kind words, sizes and class, levels from entries, codes and the
// automatic rules, descriptions in three variants; a row described on the route, a segment of
// another project named as what is crossed.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "RouteFixture.h"
#include "compute/CrossingDetection.h"
#include "compute/CrossingObjects.h"
#include "compute/ObjectAnchoring.h"
#include "compute/RouteLevels.h"
#include "data/AuxCursorSet.h"
#include "data/NumberText.h"
#include "data/Program.h"

namespace computetest {
namespace {

using compute::CrossingClassInput;
using compute::CrossingLevelInput;
using compute::CrossingTextInput;

// ---- Rules ----------------------------------------------------------------------------------

TEST(CrossingObjectRulesTest, TypesExpandFromTheirAbbreviations) {
  // The type is found from the start of the entry or a word in it, whatever the letter case and
  // with or without Polish letters, so "rów" and "ROW" both give ROW. An entry that no rule
  // matches comes back exactly as typed: "Słup" keeps its capital and its ł, and an empty entry
  // stays empty.
  const struct {
    const char *entry, *type;
  } cases[] = {
      {"kan", "KAN."},         {"Kanał", "KAN."},       {"rur", "RUR."},        {"s.c.", "S.CIEPLNA"},
      {"obudowa", "OBUDOWA"},  {"wod", "WOD."},         {"gaz", "GAZ."},        {"kabel", "KABEL"},
      {"linia", "LINIA"},      {"droga", "DROGA"},      {"chodnik", "CHODNIK"}, {"tory", "TORY"},
      {"trawnik", "TRAWKA"},   {"nasyp", "NASYP"},      {"ogrodzenie", "OGRODZENIE"},
      {"fundament", "FUNDAMENT"}, {"włączenie", "WLACZENIE"}, {"przyłącze", "PRZYLACZE"},
      {"rów", "ROW"},          {"ROW", "ROW"},          {"plik", "PLIK"},       {"Słup", "Słup"},
      {"", ""},
      // The first rule that holds wins.
      {"kancze", "KAN."},      {"przczep", "WLACZENIE"}, {"funcze", "FUNDAMENT"}, {"trawa", "TRAWKA"},
  };
  for (const auto& c : cases) EXPECT_EQ(compute::ExpandCrossingType(c.entry), c.type) << c.entry;
}

// The kind is read in the light of the expanded type, not of the raw entry. An unmatched kind is
// treated in two ways: under KAN. "ogólnospławny" comes back as typed, while WOD. and INNE turn
// theirs into capitals, "żeliwo" to "ŻELIWO", Polish letters included.
TEST(CrossingObjectRulesTest, KindsByTheirType) {
  const struct {
    const char *type, *kind, *derived;
  } cases[] = {
      {"KAN.", "sanitarny", "SAN."},     {"KAN.", "deszczowy", "DESZCZ."}, {"KAN.", "og", "OG."},
      {"KAN.", "ogólnospławny", "ogólnospławny"}, {"KAN.", "drenaż", "DREN."}, {"KAN.", "tele", "TELET."},
      {"OBUDOWA", "prostokątna", "PROST."}, {"OBUDOWA", "okrągła", "OKR."}, {"ROW", "trapez", "TRAPEZOWY"},
      {"ROW", "trójkątny", "TROJKATNY"}, {"WLACZENIE", "kanału", "KAN."}, {"WLACZENIE", "przewodu", "PRZEW."},
      {"WLACZENIE", "przykanalika", "PRZYK."}, {"WLACZENIE", "przył", "PRZYŁ."}, {"WLACZENIE", "odg", "ODGAŁ."},
      {"PRZYLACZE", "kan", "KAN."},      {"PRZYLACZE", "wod", "WOD."},     {"PRZYLACZE", "ciepło", "CIEP."},
      {"PRZYLACZE", "gaz", "GAZ."},      {"PRZYLACZE", "elektr", "ELEKTR."}, {"KABEL", "sn", "SN"},
      {"WOD.", "żeliwo", "ŻELIWO"},      {"INNE", "A1-A2", "A1-A2"},       {"KAN.", "", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(compute::CrossingKind(c.type, c.kind), c.derived) << c.type << " " << c.kind;
}

// A number counts only after a short prefix. "PE110", "PE 110" and "PVC160" have two or three
// characters before the digits and give their number; a bare "110" gives 0, and so does "Stal 50",
// where five characters come first.
TEST(CrossingObjectRulesTest, NumbersAfterAPrefix) {
  const struct {
    const char* text;
    double number;
  } cases[] = {{"", 0}, {"110", 0}, {"PE110", 110}, {"PE 110", 110}, {"Stal 50", 0}, {"PVC160", 160}, {"x", 0}};
  for (const auto& c : cases) EXPECT_DOUBLE_EQ(compute::NumberAfterPrefix(c.text), c.number) << c.text;
}

TEST(CrossingObjectRulesTest, SizesClassAndSurface) {
  // Only the fields that drive the classification are set. The pipe's own size matters just to the
  // inlet rows, so it comes last and defaults to 0.3.
  auto in = [](const char* type, const char* kind, const char* size, const char* material = "", double pipe = 0.3) {
    CrossingClassInput c;
    c.TypeEntry = type;
    c.KindEntry = kind;
    c.SizeEntry = size;
    c.Material = material;
    c.PipeSize = pipe;
    return c;
  };
  // With no size entered, the catalogue's 63 is taken as millimetres and gives 0.063, ahead of any
  // default for gas.
  CrossingClassInput catalogue = in("gaz", "", "");
  catalogue.CatalogueDn = "63";
  // The flag decides here: the type becomes INNE and the code 64, while size and height stay 0, as
  // they have to be read from the other project's segment.
  CrossingClassInput other = in("!W", "A1-A2", "");
  other.OtherProject = true;
  // The size is the extent along the route and the vertical is the height, both in metres. Pipes
  // and cables have the two equal, roads and ditches have no height, and a fence puts its entry of
  // 1.5 into the height alone. An entry of 300 or z160 is read as millimetres, 0.5 as metres, and
  // a road's 6 as metres.
  const struct {
    const char* what;
    CrossingClassInput in;
    const char *type, *kind;
    double size, vertical;
    // One bit for a class, so that settings can combine them: 1 sewers, 2 water, 4 heating, 8 gas,
    // 16 cables, 32 surfaces and fences, 64 another project's segment. Types outside these
    // classes, such as casings, inlets and foundations, have 0.
    int code;
    const char* surface;
    // How far past the object's position its terrain is read: half the width for objects placed by
    // their near edge, so a road of 6 gives 3 and a foundation of 5 gives 2.5. Tracks are the
    // exception, with a width of 2 and an offset of 0.
    double offset;
  } cases[] = {
      {"a rain sewer of 300", in("kan", "des", "300"), "KAN.", "DESZCZ.", 0.3, 0.3, 1, "uzbr", 0},
      {"a water main by default", in("wod", "", ""), "WOD.", "", 0.09, 0.09, 2, "uzbr", 0},
      {"two letters and 110 in the material", in("wod", "", "", "PE110"), "WOD.", "", 0.11, 0.11, 2, "uzbr", 0},
      {"a material that is a number", in("wod", "", "", "110"), "WOD.", "", 0.09, 0.09, 2, "uzbr", 0},
      {"the catalogue's size", catalogue, "GAZ.", "", 0.063, 0.063, 8, "uzbr", 0},
      {"a size with z", in("kab", "nn", "z160"), "KABEL", "NN", 0.16, 0.16, 16, "uzbr", 0},
      {"a size in metres", in("rur", "", "0.5"), "RUR.", "", 0.5, 0.5, 0, "uzbr", 0},
      {"a road of 6 m", in("dro", "", "6"), "DROGA", "", 6, 0, 32, "droga", 3},
      {"a road by default", in("dro", "", ""), "DROGA", "", 5, 0, 32, "droga", 2.5},
      {"a pavement", in("cho", "", ""), "CHODNIK", "", 2, 0, 32, "droga", 1},
      {"tracks", in("tor", "", ""), "TORY", "", 2, 0, 32, "teren", 0},
      {"a ditch", in("rów", "trapez", "3"), "ROW", "TRAPEZOWY", 3, 0, 32, "teren", 1.5},
      {"a fence", in("ogr", "", "1.5"), "OGRODZENIE", "", 0, 1.5, 32, "uzbr", 0},
      {"a foundation", in("fun", "", ""), "FUNDAMENT", "", 5, 0.5, 0, "uzbr", 2.5},
      {"a grass strip", in("tra", "", "4"), "TRAWKA", "", 4, 0, 32, "uzbr", 2},
      {"a casing", in("obu", "okr", ""), "OBUDOWA", "OKR.", 0.6, 0.6, 0, "uzbr", 0},
      {"an inlet of a small sewer", in("wlaczenie", "kan", "", "", 0.2), "WLACZENIE", "KAN.", 0.2, 0.2, 0, "uzbr", 0},
      {"an inlet of a large sewer", in("wlaczenie", "kan", "", "", 0.4), "WLACZENIE", "KAN.", 0.2, 0.2, 0, "uzbr", 0},
      {"another inlet", in("wlaczenie", "przew", "", "", 0.12), "WLACZENIE", "PRZEW.", 0.12, 0.12, 0, "uzbr", 0},
      {"a heating main", in("s.c", "", ""), "S.CIEPLNA", "", 0.2, 0.2, 4, "uzbr", 0},
      {"anything else", in("słup", "", ""), "słup", "", 0.05, 0.05, 0, "uzbr", 0},
      {"INNE alone is nothing", in("inne", "x", ""), "", "X", 0, 0, 0, "uzbr", 0},
      {"another project's segment", other, "INNE", "A1-A2", 0, 0, 64, "uzbr", 0},
  };
  // The two sewer inlets show a limit: a pipe of 0.2 gives 0.2, but one of 0.4 gives 0.2 as well.
  // The other inlet simply takes the pipe's size, 0.12.
  for (const auto& c : cases) {
    const compute::CrossingClass k = compute::ClassifyCrossing(c.in);
    EXPECT_EQ(k.Type, c.type) << c.what;
    EXPECT_EQ(k.Kind, c.kind) << c.what;
    EXPECT_NEAR(k.Size, c.size, 1e-12) << c.what;
    EXPECT_NEAR(k.Vertical, c.vertical, 1e-12) << c.what;
    EXPECT_EQ(k.Code, c.code) << c.what;
    EXPECT_EQ(k.SurfaceClass, c.surface) << c.what;
    EXPECT_NEAR(k.TerrainOffset, c.offset, 1e-12) << c.what;
  }
}

// The span lies along the route, not in height: the last argument is the position of the near
// edge, and the width is added to it. A road of 6 at 100 ends at 106 and gets a margin of 1.5 on
// both sides, 98.5 to 107.5. A pavement's margin is 0.5 and a ditch has none. Tracks ignore their
// width and take 1.5 either way from 100.
TEST(CrossingObjectRulesTest, SurfaceEdgesAndOtherSegments) {
  const struct {
    const char* type;
    double size, low, high;
  } spans[] = {{"DROGA", 6, 98.5, 107.5}, {"TORY", 2, 98.5, 101.5}, {"ROW", 2, 100, 102}, {"CHODNIK", 2, 99.5, 102.5}};
  for (const auto& s : spans) {
    const compute::SurfaceSpan span = compute::SurfaceSpanOf(s.type, s.size, 100);
    EXPECT_NEAR(span.Low, s.low, 1e-12) << s.type;
    EXPECT_NEAR(span.High, s.high, 1e-12) << s.type;
  }
  // Arguments: distance along the segment, start level, slope, length, end level. 10 m at -0.01
  // from 98 gives 98 - 0.1 = 97.9. Past the length of 40 the slope is no longer followed and the
  // end level is returned.
  EXPECT_NEAR(compute::OtherSegmentLevel(10, 98, -0.01, 40, 97.6), 97.9, 1e-12);
  EXPECT_NEAR(compute::OtherSegmentLevel(50, 98, -0.01, 40, 97.6), 97.6, 1e-12);  // beyond: the end
  EXPECT_NEAR(compute::OtherSegmentLevel(0, 98, -0.01, 40, 97.6), 98, 1e-12);
}

// Each row fixes one way of finding a level: an entered number, a code tied to the pipe, or an
// automatic rule measured mostly from the terrain. The expected axis, bottom and top must agree
// with the height, which is why all four are checked.
TEST(CrossingObjectRulesTest, LevelsFromEntriesCodesAndRules) {
  // The pipe: stored level 100 at its invert, 0.3: invert 100, axis 100.15, crown 100.3; terrain 102.
  auto in = [](const char* type, const char* kind, double r, const char* rc1 = "", const char* rc2 = "") {
    CrossingLevelInput c;
    c.Type = type;
    c.Kind = kind;
    c.Vertical = r;
    // RC1 is the entry for the axis and RC2 the one for the bottom. When both are numbers, the
    // height is twice their difference and replaces the given one: 100.40 and 100.20 give 2 * 0.20
    // = 0.4 instead of 0.1, and the top follows at 100.6.
    c.RC1 = rc1;
    c.RC2 = rc2;
    // The automatic rules subtract their cover from this level. A sewer's bottom lies 1.1 below,
    // 102 - 1.1 = 100.9, so with a height of 0.3 its axis is 101.05; a water main's axis lies 1.5
    // below, at 100.5. A small entry such as -1.2 is also counted from here and gives 100.8.
    c.Terrain = 102;
    // The codes place the object against this pipe. For a height of 0.1: DNO puts its bottom on
    // the invert (axis 100.05), OŚ its axis on the pipe's axis (100.15), STROP its top at the
    // crown (100.25), SPAD its bottom on the crown (100.35).
    c.PipeLevel = 100;
    c.PipeSize = 0.3;
    return c;
  };
  // Takes the input by value and returns the changed copy, so a row can add a state or material to
  // what `in` built.
  auto with = [](CrossingLevelInput c, const char* state, const char* material = "") {
    c.State = state;
    c.Material = material;
    return c;
  };
  // A road has no height of its own. Its bottom and top are the terrain levels at its two edges,
  // 101.8 and 102.2, and its axis is the terrain level, 102.
  CrossingLevelInput road = in("DROGA", "", 0);
  road.Size = 6;
  road.SurfaceLow = 101.8;
  road.SurfaceHigh = 102.2;
  // Only the axis is worked out for a ditch, 0.6 below the terrain; bottom and top stay 0, so they
  // must not be read as levels.
  CrossingLevelInput ditch = in("ROW", "", 0);
  ditch.Size = 3;
  // The catalogue's level takes the place of the rule for gas, yet the marker stays "#", because
  // the user did not enter it.
  CrossingLevelInput catalogue = in("GAZ.", "", 0.063);
  catalogue.CatalogueRC1 = "101";
  // The same pipe stored by its axis: with a fraction of 0.5 the invert is 100.15 - 0.5 * 0.3 =
  // 100. The result must therefore equal the OŚ row, whose pipe is stored by its invert.
  CrossingLevelInput axisLevels = in("KABEL", "", 0.1, "oś");
  axisLevels.PipeLevel = 100.15;
  axisLevels.LevelAxisFraction = 0.5;
  // The kind is Ro when the level is held by the axis and Rd when by the bottom. The marker is
  // empty for an entered level and "#" for an automatic one, also when the entry starts with L, P
  // or #; "~" is carried over from the entry.
  const struct {
    const char* what;
    CrossingLevelInput in;
    const char *kind, *marker;
    double vertical, axis, bottom, top;
  } cases[] = {
      {"a sewer: automatic, by its bottom", in("KAN.", "DESZCZ.", 0.3), "Rd", "#", 0.3, 101.05, 100.9, 101.2},
      {"L before a level: automatic", in("WOD.", "", 0.1, "L100.5"), "Ro", "#", 0.1, 100.5, 100.45, 100.55},
      {"two levels of a water main give its height", in("WOD.", "", 0.1, "100.40", "100.20"), "Ro", "", 0.4, 100.4,
       100.2, 100.6},
      {"two levels of a sewer: by its bottom", in("KAN.", "", 0.3, "100.80", "100.20"), "Rd", "", 1.2, 100.8, 100.2,
       101.4},
      {"only a bottom", in("GAZ.", "", 0.1, "", "99"), "Rd", "", 0.1, 99.05, 99, 99.1},
      {"DNO, by its axis", in("KABEL", "", 0.1, "dno"), "Ro", "", 0.1, 100.05, 100, 100.1},
      {"DNO, by its bottom", in("KABEL", "", 0.1, "", "dno"), "Rd", "", 0.1, 100.05, 100, 100.1},
      {"OŚ", in("KABEL", "", 0.1, "oś"), "Ro", "", 0.1, 100.15, 100.1, 100.2},
      {"OŚ by its bottom", in("KABEL", "", 0.1, "", "OŚ"), "Rd", "", 0.1, 100.15, 100.1, 100.2},
      {"STROP", in("KABEL", "", 0.1, "strop"), "Ro", "", 0.1, 100.25, 100.2, 100.3},
      {"STROP by its bottom", in("KABEL", "", 0.1, "", "strop"), "Rd", "", 0.1, 100.25, 100.2, 100.3},
      {"SPAD", in("KABEL", "", 0.1, "spad"), "Ro", "", 0.1, 100.35, 100.3, 100.4},
      {"SPAD by its bottom", in("KABEL", "", 0.1, "", "spad"), "Rd", "", 0.1, 100.35, 100.3, 100.4},
      {"P before a code", in("KABEL", "", 0.1, "pdno"), "Ro", "#", 0.1, 100.05, 100, 100.1},
      {"# before a level", in("KABEL", "", 0.1, "#101"), "Ro", "#", 0.1, 101, 100.95, 101.05},
      {"~ before a level", in("KABEL", "", 0.1, "~101"), "Ro", "~", 0.1, 101, 100.95, 101.05},
      {"a small level is below the terrain", in("KABEL", "", 0.1, "-1.2"), "Ro", "", 0.1, 100.8, 100.75, 100.85},
      {"an outlet's automatic level: DNO", with(in("RUR.", "", 0.2), "Wylot"), "Ro", "#", 0.2, 100.1, 100, 100.2},
      {"a connection's: OŚ", with(in("RUR.", "", 0.2), "Poł."), "Ro", "#", 0.2, 100.15, 100.05, 100.25},
      {"an inlet of a sewer", in("WLACZENIE", "KAN.", 0.2), "Rd", "#", 0.2, 100.1, 100, 100.2},
      {"another inlet", in("WLACZENIE", "PRZEW.", 0.1), "Ro", "#", 0.1, 100.15, 100.1, 100.2},
      {"a pressure pipe", in("RUR.", "", 0.2), "Ro", "#", 0.2, 101.1, 101, 101.2},
      {"a round casing", in("OBUDOWA", "OKR.", 0.6), "Ro", "#", 0.6, 100.9, 100.6, 101.2},
      {"a square casing", in("OBUDOWA", "PROST.", 0.6), "Rd", "#", 0.6, 100.9, 100.6, 101.2},
      {"a water connection", in("PRZYLACZE", "WOD.", 0.04), "Ro", "#", 0.04, 100.5, 100.48, 100.52},
      {"a gas main", in("GAZ.", "", 0.1), "Ro", "#", 0.1, 100.9, 100.85, 100.95},
      {"a gas main from the catalogue", catalogue, "Ro", "#", 0.063, 101, 101 - 0.0315, 101 + 0.0315},
      {"a low-voltage cable", in("KABEL", "NN", 0.05), "Ro", "#", 0.05, 101.4, 101.375, 101.425},
      {"a medium-voltage cable", in("KABEL", "SN", 0.05), "Ro", "#", 0.05, 101.3, 101.275, 101.325},
      {"a high-voltage cable", in("KABEL", "WN", 0.05), "Ro", "#", 0.05, 101.2, 101.175, 101.225},
      {"the voltage from the material", with(in("KABEL", "ZIEMNY", 0.05), "", "sn"), "Ro", "#", 0.05, 101.3,
       101.275, 101.325},
      {"the kind before the material", with(in("KABEL", "NN", 0.05), "", "SN"), "Ro", "#", 0.05, 101.4, 101.375,
       101.425},
      {"an electric connection", in("PRZYLACZE", "ELEKTR.", 0.05), "Ro", "#", 0.05, 101.2, 101.175, 101.225},
      {"an overhead line", in("LINIA", "", 0.05), "Ro", "#", 0.05, 105, 104.975, 105.025},
      {"a fence", in("OGRODZENIE", "", 1.5), "Rd", "#", 1.5, 102.75, 102, 103.5},
      {"a road: its edges' terrain", road, "Ro", "#", 0, 102, 101.8, 102.2},
      {"a ditch below the terrain", ditch, "Ro", "#", 0, 101.4, 0, 0},
      {"a grass strip is always automatic", in("TRAWKA", "", 0, "101"), "Ro", "#", 0, 101, 101, 101},
      {"axis levels", axisLevels, "Ro", "", 0.1, 100.15, 100.1, 100.2},
  };
  for (const auto& c : cases) {
    const compute::CrossingLevels l = compute::ResolveCrossingLevels(c.in);
    EXPECT_EQ(l.LevelKind, c.kind) << c.what;
    EXPECT_EQ(l.Marker, c.marker) << c.what;
    // Checked as well as the levels, since two entered levels replace the height that was passed
    // in.
    EXPECT_NEAR(l.Vertical, c.vertical, 1e-9) << c.what;
    EXPECT_NEAR(l.Axis, c.axis, 1e-9) << c.what;
    EXPECT_NEAR(l.Bottom, c.bottom, 1e-9) << c.what;
    EXPECT_NEAR(l.Top, c.top, 1e-9) << c.what;
  }
  // The state word is matched whatever its letter case.
  EXPECT_TRUE(compute::RefersToExistingTerrain("istn."));
  EXPECT_TRUE(compute::RefersToExistingTerrain("LIKW."));
  EXPECT_TRUE(compute::RefersToExistingTerrain("Niecz."));
  EXPECT_FALSE(compute::RefersToExistingTerrain("PROJ."));
}

// The three texts of a label stand in the order Polish, English, German, the order of the
// description variants too. The axis label goes with kind Ro, the invert label with Rd.
compute::TLabelTexts Labels() {
  compute::TLabelTexts l;
  l.AxisLevelLabel = {"Rz.o.=", "Axis=", "Achse="};
  l.InvertLevelLabel = {"Rz.d.=", "Invert=", "Sohle="};
  l.WidthLabel = {"szer.=", "width=", "Breite="};
  l.LengthLabel = {"L=", "L=", "L="};
  return l;
}

// "dro", "ogr" and "tel" have no entry on purpose of the rows below: a type or kind word without a
// translation stays as it is in English and is put in square brackets in German, as in "[dro]".
compute::TLabelDictionary Dictionary() {
  compute::TLabelDictionary d;
  compute::AddDictionaryEntry(d, {"kan", "sewer", "Kanal"});
  compute::AddDictionaryEntry(d, {"des", "storm", "Regen"});
  compute::AddDictionaryEntry(d, {"istn.", "existing", "vorhanden"});
  compute::AddDictionaryEntry(d, {"skrzyżowanie z", "crossing with", "Kreuzung mit"});
  // Must equal the number of entries added above; change the two together.
  d.CategoryCounts[compute::kDictionaryCategory] = 4;
  return d;
}

// Takes the raw entries and the derived words side by side because both are used: the description
// repeats the entries in small letters, while the class code comes from the derived type.
CrossingTextInput Text(const char* type, const char* kind, const char* derivedType, const char* derivedKind) {
  CrossingTextInput in;
  in.TypeEntry = type;
  in.KindEntry = kind;
  in.Type = derivedType;
  in.Kind = derivedKind;
  in.Code = compute::CrossingClassCode(derivedType);
  in.LevelKind = "Ro";
  return in;
}

// The inputs are built as copies of one another, so their order matters: a field set on `sewer` or
// `level` after a copy is taken does not reach that copy. The German variant puts the kind before
// the type, "Regen Kanal" against "kan des".
TEST(CrossingObjectRulesTest, DescriptionsInThreeVariants) {
  const compute::TLabelDictionary dictionary = Dictionary();
  CrossingTextInput sewer = Text("kan", "des", "KAN.", "DESZCZ.");
  sewer.SizeEntry = "300";
  sewer.Vertical = 0.3;
  sewer.LevelKind = "Rd";
  // A level marked "#" is automatic and is left out of the text.
  sewer.Marker = "#";
  CrossingTextInput level = sewer;
  // An empty marker means an entered level, which is printed. As the kind is Rd, the number comes
  // from the bottom, 100.9, with two decimals. The state goes in front, with only its first letter
  // a capital.
  level.Marker = "";
  level.Bottom = 100.9;
  level.State = "ISTN.";
  CrossingTextInput marked = level;
  // Unlike "#", this marker keeps the level in the text and stands right before the number.
  marked.Marker = "~";
  CrossingTextInput capitals = level;
  // A mask of class codes. Capitals reach the state, type and kind, but not the level's label.
  capitals.CapitalsWord = 1;  // sewers
  CrossingTextInput noLevel = level;
  // Also a mask of class codes: it holds the sewer's bit, so the level is dropped although it was
  // entered. In the next input only bit 2 is set and the sewer keeps its level.
  noLevel.NoLevelWord = 1 | 2;
  CrossingTextInput otherClass = level;
  otherClass.NoLevelWord = 2;  // water mains only
  CrossingTextInput road = Text("dro", "", "DROGA", "");
  road.SizeEntry = "6";
  // The text prints this number with one decimal, not the entry. At 6 the label is the width; at
  // 12, in the next input, it becomes the length.
  road.Size = 6;
  CrossingTextInput longRoad = road;
  longRoad.Size = 12;
  CrossingTextInput fence = Text("ogr", "", "OGRODZENIE", "");
  fence.SizeEntry = "1.5";
  fence.Vertical = 1.5;
  // With both levels entered the duct is described by width and height, 0.5 and 0.3, instead of
  // ¤500. "wys.=" is the same in all three variants, as the label texts hold nothing for it.
  CrossingTextInput duct = Text("kan", "tel", "KAN.", "TELET.");
  duct.SizeEntry = "500";
  duct.Size = 0.5;
  duct.Vertical = 0.3;
  duct.BothLevelEntries = true;
  duct.Marker = "#";
  CrossingTextInput withMaterial = sewer;
  // A material takes the place of the size, so ¤300 disappears.
  withMaterial.Material = "PVC";
  CrossingTextInput own = sewer;
  // An own text replaces the whole automatic one, size included, and its leading marks are
  // removed. It is looked up as a whole, so "kan des" stays untranslated although both of its
  // words are in the dictionary.
  own.Ozn1 = "^&kan des";
  own.Ozn2 = "des";
  CrossingTextInput none = level;
  // A lone dash empties the text, even the level and state that `level` would otherwise show.
  none.Ozn1 = "-";
  CrossingTextInput plus = sewer;
  // The plus keeps the automatic type and kind and adds the translated text after them; the size
  // is not printed.
  plus.Ozn1 = "+des";
  CrossingTextInput catalogue = sewer;
  // Replaces only the type and kind words: the size still follows, and the text is the same in all
  // three variants.
  catalogue.CatalogueOpis1 = "z katalogu";
  CrossingTextInput other = Text("!W", "A1-A2", "INNE", "A1-A2");
  // With the plus, the text follows the words for a crossing instead of replacing them. The
  // material of 10 is not printed, since for such a segment it holds the distance along it.
  other.Opis1 = "+Wodociąg rura";
  other.Material = "10";
  other.Marker = "#";
  CrossingTextInput grass = Text("trawnik", "", "TRAWKA", "");
  grass.SizeEntry = "4";
  grass.Marker = "#";
  const struct {
    const char* what;
    CrossingTextInput in;
    std::array<std::string, 3> first;
  } cases[] = {
      {"a sewer: entries in small letters and its size", sewer, {"kan des ¤300", "sewer storm ¤300", "Regen Kanal ¤300"}},
      {"with its level and state", level,
       {"Istn. kan des ¤300, Rz.d.=100.90", "Existing sewer storm ¤300, Invert=100.90",
        "Vorhanden Regen Kanal ¤300, Sohle=100.90"}},
      {"the level's marker", marked, {"Istn. kan des ¤300, Rz.d.=~100.90", "Existing sewer storm ¤300, Invert=~100.90",
                                      "Vorhanden Regen Kanal ¤300, Sohle=~100.90"}},
      {"capitals for sewers", capitals,
       {"ISTN. KAN DES ¤300, Rz.d.=100.90", "EXISTING SEWER STORM ¤300, Invert=100.90",
        "VORHANDEN REGEN KANAL ¤300, Sohle=100.90"}},
      {"no level for sewers", noLevel, {"Istn. kan des ¤300", "Existing sewer storm ¤300", "Vorhanden Regen Kanal ¤300"}},
      {"no level for another class only", otherClass,
       {"Istn. kan des ¤300, Rz.d.=100.90", "Existing sewer storm ¤300, Invert=100.90",
        "Vorhanden Regen Kanal ¤300, Sohle=100.90"}},
      {"a road: its width, no level", road, {"dro szer.=6.0m", "dro width=6.0m", "[dro] Breite=6.0m"}},
      {"a long road: its length", longRoad, {"dro L=12.0m", "dro L=12.0m", "[dro] L=12.0m"}},
      {"a fence: its height", fence, {"ogr h=1.5m", "ogr h=1.5m", "[ogr] h=1.5m"}},
      {"a duct: width and height", duct,
       {"kan tel szer.=0.5m, wys.=0.3m", "sewer tel width=0.5m, wys.=0.3m", "[tel] Kanal Breite=0.5m, wys.=0.3m"}},
      {"a material: no size", withMaterial, {"kan des PVC", "sewer storm PVC", "Regen Kanal PVC"}},
      {"an own text, marks removed", own, {"kan des", "kan des", "kan des"}},
      {"no text, no level", none, {"", "", ""}},
      {"+ after the automatic text", plus, {"kan des des", "sewer storm storm", "Regen Kanal Regen"}},
      {"the catalogue's text", catalogue, {"z katalogu ¤300", "z katalogu ¤300", "z katalogu ¤300"}},
      {"another project's segment", other,
       {"skrzyżowanie z Wodociąg rura", "crossing with Wodociąg rura", "Kreuzung mit Wodociąg rura"}},
      {"a grass strip: nothing of type or size", grass, {"", "", ""}},
  };
  for (const auto& c : cases) {
    compute::TTranslator tr{&dictionary};
    const compute::CrossingTexts t = compute::BuildCrossingTexts(c.in, Labels(), tr);
    EXPECT_EQ(t.First, c.first) << c.what;
  }

  compute::TTranslator tr{&dictionary};
  compute::CrossingTexts t = compute::BuildCrossingTexts(own, Labels(), tr);
  EXPECT_EQ(t.Second, (std::array<std::string, 3>{"des", "storm", "Regen"}));
  EXPECT_FALSE(t.FirstTranslated);  // "kan des" is no term of its own
  EXPECT_TRUE(t.SecondTranslated);
  // The default offset of the text, used while RC3 and RC4 are empty; entered values replace it
  // below.
  EXPECT_NEAR(t.Dx, -0.05, 1e-12);
  EXPECT_NEAR(t.Dy, 0.1, 1e-12);
  CrossingTextInput leader = own;
  leader.RC3 = "2";
  leader.RC4 = "-1";
  leader.Opis2 = "kan";  // the second source before Ozn2
  t = compute::BuildCrossingTexts(leader, Labels(), tr);
  // "sewer" comes from "kan" in Opis2; had Ozn2 won, this would be "storm".
  EXPECT_EQ(t.Second[1], "sewer");
  EXPECT_NEAR(t.Dx, 2, 1e-12);
  EXPECT_NEAR(t.Dy, -1, 1e-12);
  // The flag is raised only when a catalogue description exists and an own text has taken its
  // place. Here the catalogue's text is itself the one in use, so it must stay.
  t = compute::BuildCrossingTexts(catalogue, Labels(), tr);
  EXPECT_FALSE(t.ClearCatalogueDescription);
  t = compute::BuildCrossingTexts(none, Labels(), tr);
  EXPECT_FALSE(t.ClearCatalogueDescription);  // nothing to clear
  CrossingTextInput replaced = own;
  replaced.CatalogueOpis1 = "z katalogu";
  EXPECT_TRUE(compute::BuildCrossingTexts(replaced, Labels(), tr).ClearCatalogueDescription);
}

// ---- On the cursors -----------------------------------------------------------------------------

class CrossingObjectsTest : public RouteFixture {
 protected:
  // Project 1: P1 (0, 0) - P2 (100, 0), terrain rising from 100/100.5 to 110/110.5, the pipe from
  // 98 to 97, 0.3 in 0.4. Project 2 ("W", axis levels): W1 (50, -20) - W2 (50, 20) from 96 rising 1 %.
  // Project 3 ("K", invert levels): K1 (80, -20) - K2 (80, 20) from 95 rising 1 %.
  void SetUp() override {
    // The base fixture has to be set up before any rows are added. N9 is the project's short name,
    // which objects quote after "!" in any letter case; N40 is the name that appears in the
    // descriptions; N13 set to 1 makes project 2 keep axis levels.
    RouteFixture::SetUp();
    AddProject(1);
    AddProject(2, {{"N9", Str("W")}, {"N13", 1.0}, {"N40", Str("Wodociąg")}});
    AddProject(3, {{"N9", Str("K")}, {"N40", Str("Kanał")}});
    AddProfile(1, 1, 0, 0);
    AddProfile(2, 1, 0, 0);
    AddProfile(3, 1, 0, 0);
    // N20, N21 and N22 of the second point are the segment's start level, slope and end level and
    // must agree: 95 + 0.01 * 40 = 95.4. N89 is the pipe's description, which is quoted where
    // another project crosses it.
    AddRouteAt(3, 1, 0, 0,
               {{"K1", 80, -20, "PZ", {{"N22", 95.0}}},
                {"K2", 80, 20, "PZ",
                 {{"N20", 95.0}, {"N21", 0.01}, {"N22", 95.4}, {"N103", 0.3}, {"N89", Str("kanał ¤300")}}}});
    AddRouteAt(2, 1, 0, 0,
               {{"W1", 50, -20, "PZ", {{"N22", 96.0}}},
                {"W2", 50, 20, "PZ",
                 {{"N20", 96.0}, {"N21", 0.01}, {"N22", 96.4}, {"N103", 0.15}, {"N89", Str("rura ¤150")}}}});
    // Each object has a tag, kept in N39, and a position along the route. N32 is the type entry,
    // N33 the kind, N34 the size. For a segment of another project N33 names the segment and N36
    // is the distance along it; "lost" names one that does not exist and "unnamed" names none.
    AddRouteAt(1, 1, 0, 0,
               {{"P1", 0, 0, "PZ", {{"N17", 100.0}, {"N18", 100.5}, {"N22", 98.0}}},
                {"P2", 100, 0, "PZ",
                 {{"N17", 110.0}, {"N18", 110.5}, {"N20", 98.0}, {"N21", -0.01}, {"N22", 97.0}, {"N103", 0.3},
                  {"N99", 0.4}}}},
               {{"sewer", 20, "uzbr", {{"N32", Str("kan")}, {"N33", Str("des")}, {"N34", Str("300")}}},
                {"footing", 40, "uzbr", {{"N32", Str("fun")}}},
                {"segment", 50, "uzbr", {{"N32", Str("!w")}, {"N33", Str("W1-W2")}, {"N36", Str("10")}}},
                {"lost", 60, "uzbr", {{"N32", Str("!w")}, {"N33", Str("W2-W3")}}},
                {"unnamed", 70, "uzbr", {{"N32", Str("!w")}}},
                {"invert segment", 80, "uzbr", {{"N32", Str("!k")}, {"N33", Str("K1-K2")}, {"N36", Str("10")}}}});
    // Project 1 is selected after all rows are in place, and the fractions and dictionary are
    // loaded for it.
    Select(1);
    compute::SetLevelFractions(P(), false);
    compute::LoadLabelDictionary(P());
  }
  int TerrainRows() { return DP().TerenSpr.RecordCount(); }
  // Places and describes the object tagged `tag`; returns the row (the description empties the tag).
  std::unique_ptr<RowView> Describe(const std::string& tag) {
    tables::Cursor& c = DP().ObiektyPom;
    c.Refresh();
    int32_t nr = 0;
    for (c.First(); !c.Eof(); c.Next())
      if (c.FieldByName("N39").AsString() == tag) break;
    // The number is taken now, because it is the only way to find the row again once the tag is
    // gone.
    nr = static_cast<int32_t>(c.FieldByName("Nr").AsInteger());
    {
      // Held only while the row is changed; the block ends before the result is read. Placement
      // comes first, as the description builds on the position and terrain it stores, and corrects
      // the terrain where an object is read at its middle.
      datatest::Busy busy(P());
      compute::PlaceItemOnRoute(P(), TerrainRows(), c, ' ');
      compute::UpdateObjectDescription(P(), TerrainRows());
    }
    // The result is read through a separate cursor opened after the update, so the tests see what
    // was written to the table. The aliases let them use the meaning names, such as _Typ or RTp,
    // next to the plain field names; empty names and those equal to the field's own are skipped.
    auto v = std::make_unique<RowView>();
    v->c.SetTable(P().WorkDb(), "Baza4.db");
    const data::TableLayout& layout = data::TableLayoutOf("Baza4.db");
    for (size_t i = 0; i < layout.meaningNames.size(); ++i)
      if (!layout.meaningNames[i].empty() && layout.meaningNames[i] != layout.schema.fields[i].name)
        v->c.AddFieldAlias(layout.meaningNames[i], static_cast<int>(i));
    v->c.Open();
    for (v->c.First(); !v->c.Eof(); v->c.Next())
      if (v->c.FieldByName("N10").AsInteger() == nr) return v;
    // This failure does not stop the test: the caller still gets the view, standing past the last
    // row.
    ADD_FAILURE() << tag;
    return v;
  }
  static double Num(RowView& r, const char* name) { return r.c.FieldByName(name).AsFloat(); }
  static std::string Str_(RowView& r, const char* name) { return r.c.FieldByName(name).AsString(); }
};

TEST_F(CrossingObjectsTest, ARainSewerOnTheRoute) {
  auto r = Describe("sewer");
  EXPECT_EQ(Str_(*r, "_Typ"), "KAN.");
  EXPECT_EQ(Str_(*r, "_Rodz"), "DESZCZ.");
  EXPECT_EQ(Str_(*r, "_Stat"), "1");
  EXPECT_NEAR(Num(*r, "_Dn"), 0.3, 1e-12);
  // The design terrain rises 0.1 per metre: 100.5 + 20 * 0.1 = 102.5.
  EXPECT_NEAR(Num(*r, "RTp"), 102.5, 1e-9);
  EXPECT_NEAR(Num(*r, "_RC2"), 102.5 - 1.1, 1e-9);  // automatic, by its bottom
  EXPECT_EQ(Str_(*r, "_Text1"), "kan des ¤300");   // no level: automatic
  EXPECT_EQ(Str_(*r, "OID"), "uzbr");
  EXPECT_EQ(r->c.FieldByName("ONr").AsInteger(), 0);
  EXPECT_NEAR(Num(*r, "RN1"), -1.1, 1e-9);  // its bottom below the design terrain
  EXPECT_NEAR(Num(*r, "_Dx"), -0.05, 1e-12);
}

TEST_F(CrossingObjectsTest, AFoundationTakesItsTerrainAtItsMiddle) {
  auto r = Describe("footing");
  // 5 m wide from 40: the terrain at 42.5, not at 40 where the placement took it.
  EXPECT_NEAR(Num(*r, "RTi"), 104.25, 1e-9);
  // 100.5 + 42.5 * 0.1 = 104.75; at 40 it would be 104.5. The automatic bottom lies 1.3 below this
  // corrected level.
  EXPECT_NEAR(Num(*r, "RTp"), 104.75, 1e-9);
  EXPECT_NEAR(Num(*r, "_RC2"), 104.75 - 1.3, 1e-9);
}

TEST_F(CrossingObjectsTest, ASegmentOfAnotherProject) {
  auto r = Describe("segment");
  EXPECT_EQ(Str_(*r, "_Typ"), "INNE");
  EXPECT_EQ(Str_(*r, "_Stat"), "64");
  // 10 m along W1-W2 in an axis-level project: its level goes to RC1.
  EXPECT_EQ(Str_(*r, "RC1"), FormatFixed8(96.1, 2));
  // Just one of the two entries is filled, which one depending on how the other project keeps its
  // levels.
  EXPECT_EQ(Str_(*r, "RC2"), "");
  EXPECT_NEAR(Num(*r, "_Dn"), 0.15, 1e-12);
  // Made of the other project's name and the description of its pipe. The leading plus is what
  // makes the text follow "skrzyżowanie z". The level is printed after it because it was written
  // as an entry and so is not automatic.
  EXPECT_EQ(Str_(*r, "Opis1"), "+Wodociąg rura ¤150");
  EXPECT_EQ(Str_(*r, "_Text1"), "skrzyżowanie z Wodociąg rura ¤150, Rz.o.=96.10");
  // The same 10 m along a segment of an invert-level project: its level goes to RC2.
  r = Describe("invert segment");
  EXPECT_EQ(Str_(*r, "RC1"), "");
  EXPECT_EQ(Str_(*r, "RC2"), FormatFixed8(95.1, 2));
  EXPECT_EQ(Str_(*r, "Opis1"), "+Kanał kanał ¤300");

  // A segment that cannot be found is reported in the second description, so the message shows up
  // in the object's text as well.
  r = Describe("lost");
  EXPECT_EQ(Str_(*r, "Opis2"), "nie odnaleziony odcinek: W2-W3");
  EXPECT_EQ(Str_(*r, "_Text2"), "nie odnaleziony odcinek: W2-W3");
  r = Describe("unnamed");
  EXPECT_EQ(Str_(*r, "Opis2"), "projekt: w brak nazwy odcinka");
}

// The catalogue row is matched by type: N27 is its level, N34 its size and N39 its description.
// The two objects differ only in N37, their own text. Both are added after SetUp, so the project
// is selected and the dictionary loaded again.
TEST_F(CrossingObjectsTest, TheUtilityCatalogueFillsWhatIsNotEnteredAndMarksIt) {
  AddTextRow(1, compute::kUtilityCategory, "GAZ",
             {{"N27", Str("101")}, {"N34", Str("63")}, {"N39", Str("gazociąg z katalogu")}});
  for (const auto& [tag, own] : {std::pair<const char*, const char*>{"gas", ""}, {"gas-own", "gaz własny"}})
    Append("Baza4.db", {{"N0", int64_t(1)}, {"N1", int64_t(1)}, {"N2", int64_t(0)}, {"N3", int64_t(0)},
                        {"N8", 30.0}, {"N9", Str("uzbr")}, {"N32", Str("gaz")}, {"N37", Str(own)}, {"N39", Str(tag)}});
  Select(1);
  compute::LoadLabelDictionary(P());
  auto r = Describe("gas");
  EXPECT_NEAR(Num(*r, "_Dn"), 0.063, 1e-12);
  // The catalogue's level goes before the automatic rule, which would give 103.5 - 1.1 = 102.4 at
  // 30 m.
  EXPECT_NEAR(Num(*r, "_RC1"), 101, 1e-12);
  EXPECT_EQ(Str_(*r, "_Text1"), "gazociąg z katalogu");  // no size entered; the catalogue's level is automatic
  // ONr records, one bit each, which values came from the catalogue. Bit 8 stands for the
  // description: it is missing for the second object, whose own text is used, while the size and
  // level still come from the catalogue.
  EXPECT_EQ(r->c.FieldByName("ONr").AsInteger(), 1 | 4 | 8);
  r = Describe("gas-own");
  EXPECT_EQ(Str_(*r, "_Text1"), "gaz własny");
  EXPECT_EQ(r->c.FieldByName("ONr").AsInteger(), 1 | 4);  // its own text took the description's place
}

}  // namespace
}  // namespace computetest
