// Element objects and the second part of object rows: types, kinds, sizes and lengths, levels
// against the pipe, the descriptions in three variants, leader directions and the value-source mask.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "RouteFixture.h"
#include "compute/ElementObjects.h"
#include "compute/ObjectAnchoring.h"
#include "compute/RouteLevels.h"
#include "data/AuxCursorSet.h"
#include "data/DrawingConfig.h"
#include "data/Program.h"

namespace computetest {
namespace {

using compute::ElementLevelInput;
using compute::ElementSizeInput;
using compute::ElementTextInput;

// ---- Rules ----------------------------------------------------------------------------------

TEST(ElementRulesTest, TypesExpandFromTheirAbbreviations) {
  // The rows show how the rules overlap. "rurczek" holds both "rur" and "czek" and becomes RURA,
  // so the pipe rule is tried before the SACZEK one; "funczeń" becomes TLUCZEN, so that rule comes
  // before the foundation's. "pliki" comes back unchanged, which shows that PLIK must match the
  // whole entry, though in either case of letters. An entry that no rule knows, "Inne" or an empty
  // one, is returned as typed.
  const struct {
    const char *entry, *type;
  } cases[] = {
      {"rur", "RURA"},        {"Rura stalowa", "RURA"}, {"sączek", "SACZEK"},   {"SACZEK", "SACZEK"},
      {"pod", "PODSYPKA"},    {"obs", "OBSYPKA"},       {"tłuczeń", "TLUCZEN"}, {"TLUCZEN", "TLUCZEN"},
      {"fun", "FUNDAMENT"},   {"wek", "WEKTOR"},        {"tekst", "TEKST"},     {"wym", "WYMIAR"},
      {"odn", "ODNOSNIK"},    {"blok", "BLOK"},         {"plik", "PLIK"},       {"Plik", "PLIK"},
      {"pliki", "pliki"},     {"Inne", "Inne"},         {"", ""},
      // The first rule that holds wins.
      {"rurczek", "RURA"},    {"poczek", "SACZEK"},    {"włączenie", "TLUCZEN"}, {"funczeń", "TLUCZEN"},
  };
  for (const auto& c : cases) EXPECT_EQ(compute::ExpandPipeObjectType(c.entry), c.type) << c.entry;
}

// A pipe's kind is rewritten to one of a few fixed names, and an unknown entry such as "xyz" or an
// empty one falls back to plain RURA. For other types the entry passes through untouched: the "s"
// of a PODSYPKA stays "s" and isn't read as steel.
TEST(ElementRulesTest, APipesKindComesFromItsEntryOtherTypesKeepTheirs) {
  const struct {
    const char *type, *kind, *derived;
  } cases[] = {
      {"RURA", "stalowa", "RURA-S"}, {"RURA", "Stal", "RURA-S"}, {"RURA", "odwodnienie", "RURA-W"},
      {"RURA", "ochronna", "RURA"},  {"RURA", "OCH", "RURA"},    {"RURA", "arot", "AROT"},
      {"RURA", "", "RURA"},          {"RURA", "xyz", "RURA"},    {"WYMIAR", "poziomy", "poziomy"},
      {"PODSYPKA", "s", "s"},
  };
  for (const auto& c : cases) EXPECT_EQ(compute::PipeObjectKind(c.type, c.kind), c.derived) << c.type << c.kind;
}

// A size comes from the typed entry first, then from the catalogue, then from a default that
// depends on the type and, for the second part, on the own part it belongs to. Most typed and
// catalogue sizes are millimetres, but files and vectors have exceptions, shown in the rows below.
TEST(ElementRulesTest, SizesAndLengthsFromEntriesCatalogueOrDefaults) {
  // Input for the own part of a row. The pipe size of 0.3 and the three text heights are fixed
  // here because the defaults draw on them: the heights serve text (2.5), dimension (2.0) and
  // leader (1.8) in that order.
  auto own = [](const char* type, const char* kind, const char* size, const char* length) {
    ElementSizeInput in;
    in.TypeEntry = type;
    in.KindEntry = kind;
    in.SizeEntry = size;
    in.LengthEntry = length;
    in.PipeSize = 0.3;
    in.TextHeights = {2.5, 2.0, 1.8};
    return in;
  };
  // Input for the second part, with size and length entries left empty so that the result has to
  // come from the own part's type, size and length. Around an own pipe of 0.3 and 6 m, a second
  // pipe gets 0.45 (1.5 times) and 5.4 m (0.9 times).
  auto second = [&](const char* type, const char* kind, const char* ownType, double ownSize, double ownLength) {
    ElementSizeInput in = own(type, kind, "", "");
    in.Part = 1;
    in.OwnType = ownType;
    in.OwnSize = ownSize;
    in.OwnLength = ownLength;
    return in;
  };
  // With both entries empty the catalogue's strings are used: "200" is read as millimetres and
  // gives 0.2, and "4" is a length in metres, taken unscaled.
  ElementSizeInput catalogue = own("rur", "", "", "");
  catalogue.CatalogueDn = "200";
  catalogue.CatalogueRC2 = "4";
  // A file's catalogue size is divided by 1000, so "500" gives 0.5, while a typed "3" stays 3. The
  // two sources of the same value are in different units.
  ElementSizeInput plikCatalogue = own("plik", "", "", "");
  plikCatalogue.CatalogueDn = "500";
  // A vector's catalogue size isn't scaled either: "45" gives 45, not 0.045.
  ElementSizeInput wektorCatalogue = own("wek", "", "", "");
  wektorCatalogue.CatalogueDn = "45";
  // A text has no length entry here, so the number at the start of its first description is used:
  // "12 m" gives 12. Without a description the length is 0.
  ElementSizeInput textLength = own("tekst", "", "", "");
  textLength.FirstDescription = "12 m";
  // The second part of a row takes its length from the first description too, here 4 for a leader,
  // even though the own part is a KABEL and has no length.
  ElementSizeInput secondText = second("odn", "", "KABEL", 0.1, 0);
  secondText.FirstDescription = "4";
  // The second size repeats the size for types with a body, such as pipes, beddings, blocks and
  // files. It is 0 for texts, dimensions, leaders, vectors and an empty type. The level rules use
  // this value for the bottom and top, so a 0 there makes the three levels coincide.
  const struct {
    const char* what;
    ElementSizeInput in;
    const char *type, *kind;
    double size, secondSize, length;
  } cases[] = {
      {"a pipe of 300 mm and 6 m", own("Rur", "xyz", "300", "6"), "RURA", "RURA", 0.3, 0.3, 6},
      {"a bedding by the pipe", own("POD", "", "", ""), "PODSYPKA", "", 0.6, 0.6, 3},
      {"a text by its style", own("tekst", "", "", ""), "TEKST", "", 2.5, 0, 0},
      {"a text's length from its description", textLength, "TEKST", "", 2.5, 0, 12},
      {"a dimension", own("wym", "", "", ""), "WYMIAR", "", 2.0, 0, 0},
      {"a leader", own("odn", "", "", ""), "ODNOSNIK", "", 1.8, 0, 0},
      {"a vector", own("wek", "", "", ""), "WEKTOR", "", 90, 0, 2},
      {"a vector's size as typed", own("wek", "", "5", ""), "WEKTOR", "", 5, 0, 2},
      {"a vector's catalogue size as stored", wektorCatalogue, "WEKTOR", "", 45, 0, 2},
      {"a file's size as typed", own("plik", "", "3", ""), "PLIK", "", 3, 3, 3},
      {"a file's catalogue size in millimetres", plikCatalogue, "PLIK", "", 0.5, 0.5, 3},
      {"a file without size", own("plik", "", "", ""), "PLIK", "", 1, 1, 3},
      {"a pipe from the catalogue", catalogue, "RURA", "RURA", 0.2, 0.2, 4},
      {"a half-shell casing", own("rur", "arot", "", ""), "RURA", "AROT", 0.11, 0.11, 3},
      {"no type: no kind", own("", "stalowa", "", ""), "", "", 0.6, 0, 3},
      {"a pipe around a pipe", second("rur", "", "RURA", 0.3, 6), "RURA", "RURA", 0.45, 0.45, 5.4},
      {"a half-shell around a pipe", second("rur", "arot", "RURA", 0.3, 6), "RURA", "AROT", 0.6, 0.6, 5.4},
      {"a half-shell around a thin pipe", second("rur", "arot", "RURA", 0.05, 6), "RURA", "AROT", 0.11, 0.11, 5.4},
      {"a casing under a road", second("rur", "", "DROGA", 6, 0), "RURA", "RURA", 0.6, 0.6, 6.6},
      {"a second leader", secondText, "ODNOSNIK", "", 1.8, 0, 4},
      {"a second element elsewhere", second("blok", "", "KABEL", 0.1, 0), "BLOK", "", 0.6, 0.6, 2},
  };
  for (const auto& c : cases) {
    const compute::ElementSizes s = compute::ElementSizesOf(c.in);
    EXPECT_EQ(s.Type, c.type) << c.what;
    EXPECT_EQ(s.Kind, c.kind) << c.what;
    EXPECT_NEAR(s.Size, c.size, 1e-9) << c.what;
    EXPECT_NEAR(s.SecondSize, c.secondSize, 1e-9) << c.what;
    EXPECT_NEAR(s.Length, c.length, 1e-9) << c.what;
    // The request to clear the kind entry depends on the type entry alone: a kind without a type,
    // like "stalowa" in the row with no type, has nothing to qualify.
    EXPECT_EQ(s.ClearKindEntry, c.in.TypeEntry.empty()) << c.what;
  }
}

// A level code picks a reference on the pipe or its envelope, and the element is then set against
// it. The bottom and top lie half the second size below and above the level: a size of 0.2 at
// level 100.05 spans 99.95 to 100.15.
TEST(ElementRulesTest, LevelsAgainstThePipeEnvelope) {
  // A pipe of 0.3 in an outer size of 0.4, stored at its invert 100: axis 100.15, envelope
  // 99.95 .. 100.35; slope 0.02; design terrain 102.
  auto at = [](const char* type, const char* kind, const char* code, double size, double secondSize) {
    // Size and second size are passed apart because a text has a height but no extent: the PP row
    // passes 2.5 and 0, and its level, bottom and top are all 95. The design terrain (102) and the
    // terrain at the offset (103) differ so that a result shows which one was used.
    ElementLevelInput in;
    in.Type = type;
    in.Kind = kind;
    in.Code = code;
    in.Size = size;
    in.SecondSize = secondSize;
    in.PipeLevel = 100;
    in.PipeSize = 0.3;
    in.OuterSize = 0.4;
    in.Slope = 0.02;
    in.DesignTerrain = 102;
    in.ComparisonLevel = 95;
    in.TerrainAtOffset = 103;
    return in;
  };
  // The own level of 100.7 lies off the pipe's levels on purpose of the half-shell row, whose
  // expected level is exactly 100.7. The other second parts are reckoned from the pipe and ignore
  // it.
  auto second = [&](const char* type, const char* kind, const char* code, double size, double length) {
    ElementLevelInput in = at(type, kind, code, size, size);
    in.Part = 1;
    in.Length = length;
    in.OwnType = "RURA";
    in.OwnSize = 0.3;
    in.OwnLength = 6;
    in.OwnLevel = 100.7;
    return in;
  };
  // With the code entry empty, the catalogue's "dno" takes its place, so the result equals that of
  // a typed DNO, 100.05, instead of the pipe default at the axis, 100.15.
  ElementLevelInput catalogue = at("RURA", "RURA", "", 0.2, 0.2);
  catalogue.CatalogueRC1 = "dno";
  // "os" without the accent must be understood like "oś". As the stored 100 is now the axis, no
  // half of the pipe size is added and the level is 100, not 100.15.
  ElementLevelInput axisLevels = at("RURA", "RURA", "os", 0.2, 0.2);
  axisLevels.LevelAxisFraction = 0.5;  // the stored level is the axis
  // The second size has to be reset because the helper copies the size into it; left at 1.8 it
  // would spread the leader's bottom and top by 0.9 each way.
  ElementLevelInput leaderTerrain = second("ODNOSNIK", "", "teren", 1.8, 0);
  leaderTerrain.Offset = 2;
  leaderTerrain.SecondSize = 0;
  // The offset adds slope times offset: 100.15 + 0.02 × 2 = 100.19. The shift from differing
  // lengths has the opposite sign and is subtracted, as in the rows of the second pipes.
  ElementLevelInput leaderAxis = leaderTerrain;
  leaderAxis.Code = "oś";
  ElementLevelInput ownLeaderTerrain = at("ODNOSNIK", "", "TEREN", 1.8, 0);
  ownLeaderTerrain.Offset = 2;  // the own part has no offset
  // Normally a small number such as "5" counts from the axis and gives 105.15. With this switch a
  // number without "@" is taken as an absolute level, so the result is 5.
  ElementLevelInput relative = at("RURA", "RURA", "5", 0.2, 0.2);
  relative.RelativeOnlyWithAt = true;
  // An own horizontal dimension shifts a second pipe just as an own pipe does. With lengths 4 and
  // 3 the shift is 2 - 1.5 = 0.5, which lowers the axis by 0.02 × 0.5 to 100.14.
  ElementLevelInput dimension = second("RURA", "RURA", "", 0.45, 4);
  dimension.OwnType = "WYMIAR";
  dimension.OwnKind = "POZIOMY";
  dimension.OwnLength = 3;
  const struct {
    const char* what;
    ElementLevelInput in;
    double level, bottom, top;
  } cases[] = {
      {"DNO on a pipe: its axis half its size above the envelope", at("RURA", "RURA", "dno", 0.2, 0.2), 100.05, 99.95,
       100.15},
      {"STROP on a pipe: half its size below the envelope's top", at("RURA", "RURA", "Strop", 0.2, 0.2), 100.25,
       100.15, 100.35},
      {"DNO on a bedding: the envelope's bottom", at("PODSYPKA", "", "DNO", 0.6, 0.6), 99.95, 99.65, 100.25},
      {"OŚ: the pipe's axis", at("RURA", "RURA", "oś", 0.2, 0.2), 100.15, 100.05, 100.25},
      {"O alone: the axis", at("BLOK", "", "o", 0.2, 0.2), 100.15, 100.05, 100.25},
      {"PP: the datum", at("TEKST", "", "pp", 2.5, 0), 95, 95, 95},
      {"TEREN: the design terrain", at("RURA", "RURA", "teren", 0.2, 0.2), 102, 101.9, 102.1},
      {"a level as typed", at("RURA", "RURA", "101.5", 0.2, 0.2), 101.5, 101.4, 101.6},
      {"a level above the axis", at("RURA", "RURA", "@0.5", 0.2, 0.2), 100.65, 100.55, 100.75},
      {"a small number is relative", at("RURA", "RURA", "5", 0.2, 0.2), 105.15, 105.05, 105.25},
      {"unless relative levels need @", relative, 5, 4.9, 5.1},
      {"the catalogue's code", catalogue, 100.05, 99.95, 100.15},
      {"axis levels", axisLevels, 100, 99.9, 100.1},
      {"no code, a bedding: the bottom", at("PODSYPKA", "", "", 0.6, 0.6), 99.95, 99.65, 100.25},
      {"no code, a foundation: the bottom", at("FUNDAMENT", "", "", 0.6, 0.6), 99.95, 99.65, 100.25},
      {"no code, a surround: the top", at("OBSYPKA", "", "", 0.6, 0.6), 100.35, 100.05, 100.65},
      {"no code, a pipe: the axis", at("RURA", "RURA", "", 0.2, 0.2), 100.15, 100.05, 100.25},
      {"no code, a half-shell: above the envelope", at("RURA", "AROT", "", 0.11, 0.11), 100.35 + 0.055 + 0.5,
       100.35 + 0.5, 100.35 + 0.11 + 0.5},
      {"a second half-shell: the own level", second("RURA", "AROT", "", 0.6, 5.4), 100.7, 100.4, 101.0},
      // Half the second length less half the own: 2.7 - 3 = -0.3, so the reference rises 0.006.
      {"a pipe around a pipe: shifted along the slope", second("RURA", "RURA", "", 0.45, 5.4), 100.156, 99.931,
       100.381},
      {"a second pipe's DNO, shifted", second("RURA", "RURA", "dno", 0.45, 5.4), 99.956 + 0.225, 99.956,
       99.956 + 0.45},
      // Half the second length less half the dimension's: 2 - 1.5.
      {"a pipe beside a horizontal dimension", dimension, 100.14, 100.14 - 0.225, 100.14 + 0.225},
      {"a second leader at an offset: the terrain there", leaderTerrain, 103, 103, 103},
      {"a second leader at an offset: the axis along the slope", leaderAxis, 100.19, 100.19, 100.19},
      {"the own part takes no offset", ownLeaderTerrain, 102, 102, 102},
  };
  // Level, bottom and top are compared separately, so that a wrong second size shows up even when
  // the level itself is right.
  for (const auto& c : cases) {
    const compute::ElementLevels l = compute::ElementLevelsOf(c.in);
    EXPECT_NEAR(l.Level, c.level, 1e-9) << c.what;
    EXPECT_NEAR(l.Bottom, c.bottom, 1e-9) << c.what;
    EXPECT_NEAR(l.Top, c.top, 1e-9) << c.what;
  }
}

// A dictionary that knows a few terms.
compute::TLabelDictionary Dictionary() {
  // Terms outside this small dictionary matter as much as those in it. For "PROJ." and "POD" the
  // second variant repeats the first, while the third puts the term in square brackets.
  compute::TLabelDictionary d;
  compute::AddDictionaryEntry(d, {"rura", "pipe", "Rohr"});
  compute::AddDictionaryEntry(d, {"ochronna", "protective", "Schutz"});
  compute::AddDictionaryEntry(d, {"opis indywidualny", "own text", "eigener Text"});
  compute::AddDictionaryEntry(d, {"poziomy", "horizontal", "waagerecht"});
  compute::AddDictionaryEntry(d, {"beton", "concrete", "Beton"});
  // The count has to match the number of entries added above; change both together.
  d.CategoryCounts[compute::kDictionaryCategory] = 5;
  return d;
}

// Both the entry and the derived type are needed: the type selects the rules, while the words of
// the description come from the entry, as "pod" from "POD". The row counts as an element row by
// default, which matters for the second part's leaders.
ElementTextInput Texts(const char* typeEntry, const char* kindEntry, const char* type, const char* kind) {
  ElementTextInput in;
  in.TypeEntry = typeEntry;
  in.KindEntry = kindEntry;
  in.Type = type;
  in.Kind = kind;
  in.ElemRow = true;
  return in;
}

// The first text names the object and the second gives its measures, each in three language
// variants. An own description replaces the automatic text, "-" empties it, and a leading "+"
// appends to it, with the added word translated as well.
TEST(ElementRulesTest, DescriptionsInThreeVariants) {
  const compute::TLabelDictionary dictionary = Dictionary();
  // Sizes are written in whole millimetres and lengths in metres with one decimal, so 0.3 and 6
  // become "¤300, L=6.0m".
  ElementTextInput pipe = Texts("rura", "", "RURA", "RURA");
  pipe.Size = 0.3;
  pipe.Length = 6;
  ElementTextInput protective = Texts("rura", "s", "RURA", "RURA-S");
  protective.Size = 0.45;
  protective.Length = 5.4;
  protective.State = "PROJ.";
  protective.Material = "PE";
  ElementTextInput bedding = Texts("POD", "", "PODSYPKA", "");
  bedding.Size = 0.6;
  bedding.Length = 3;
  ElementTextInput text = Texts("tekst", "", "TEKST", "");
  ElementTextInput plus = pipe;
  plus.Description1 = "+beton";
  plus.Description2 = "+beton";
  ElementTextInput own = pipe;
  own.Description1 = "rura";
  own.Description2 = "-";
  // A catalogue text takes the place of the automatic name, and the diameter then drops out of the
  // second text, leaving "L=6.0m". The text is used unchanged in the three variants, without
  // brackets in the third.
  ElementTextInput catalogue = pipe;
  catalogue.CatalogueOpis1 = "Rura z katalogu";
  ElementTextInput ozn = pipe;
  ozn.CatalogueOpis1 = "=ozn";
  ozn.Material = "PVC";
  // Capitals change the first text, including the bracketed "[PROJ.]", but leave the units in the
  // second one as they are: "L=5.4m" keeps its small m.
  ElementTextInput capitals = protective;
  capitals.Capitals = true;
  ElementTextInput dimension = Texts("wymiar", "poziomy", "WYMIAR", "poziomy");
  dimension.Description1 = "opis indywidualny";
  const struct {
    const char* what;
    ElementTextInput in;
    std::array<std::string, 3> first, second;
  } cases[] = {
      {"a pipe", pipe, {"rura", "pipe", "Rohr"}, {"¤300, L=6.0m", "¤300, L=6.0m", "¤300, L=6.0m"}},
      {"a protective pipe: state, kind word, material; v2 kind first",
       protective,
       {"Proj. rura ochronna PE", "Proj. pipe protective PE", "[proj.] Schutz Rohr PE"},
       {"¤450, L=5.4m", "¤450, L=5.4m", "¤450, L=5.4m"}},
      {"capitals", capitals, {"PROJ. RURA OCHRONNA PE", "PROJ. PIPE PROTECTIVE PE", "[PROJ.] SCHUTZ ROHR PE"},
       {"¤450, L=5.4m", "¤450, L=5.4m", "¤450, L=5.4m"}},
      {"a bedding: height in millimetres", bedding, {"pod", "pod", "[POD]"},
       {"h=600mm, L=3.0m", "h=600mm, L=3.0m", "h=600mm, L=3.0m"}},
      {"a text without entries", text, {"opis indywidualny", "own text", "eigener Text"}, {"", "", ""}},
      {"a dimension with its kind", dimension, {"opis indywidualny", "own text", "eigener Text"},
       {"", "horizontal", "waagerecht"}},
      {"+ appends to the automatic text", plus, {"rura beton", "pipe concrete", "Rohr Beton"},
       {"¤300, L=6.0m beton", "¤300, L=6.0m concrete", "¤300, L=6.0m Beton"}},
      {"an own text and none", own, {"rura", "pipe", "Rohr"}, {"", "", ""}},
      {"the catalogue's text and the length alone", catalogue,
       {"Rura z katalogu", "Rura z katalogu", "Rura z katalogu"}, {"L=6.0m", "L=6.0m", "L=6.0m"}},
      {"=OZN: the material", ozn, {"PVC", "PVC", "PVC"}, {"L=6.0m", "L=6.0m", "L=6.0m"}},
  };
  for (const auto& c : cases) {
    // A new translator for each case keeps the outcome of one lookup from reaching the next.
    compute::TTranslator tr{&dictionary};
    const compute::ElementTexts t = compute::ElementTextsOf(c.in, tr);
    EXPECT_EQ(t.First, c.first) << c.what;
    EXPECT_EQ(t.Second, c.second) << c.what;
  }
}

TEST(ElementRulesTest, TranslationFlagsFollowTheLastVariant) {
  const compute::TLabelDictionary dictionary = Dictionary();
  // One translator serves the calls below, so a flag carried over from an earlier lookup would
  // show: the first text sets its flag, yet the second text, which has no word to look up, must
  // still report false.
  compute::TTranslator tr{&dictionary};
  ElementTextInput pipe = Texts("rura", "", "RURA", "RURA");
  EXPECT_TRUE(compute::ElementTextsOf(pipe, tr).FirstTranslated);
  EXPECT_FALSE(compute::ElementTextsOf(pipe, tr).SecondTranslated);
  pipe.CatalogueOpis1 = "z katalogu";  // the catalogue's text needs no dictionary
  EXPECT_FALSE(compute::ElementTextsOf(pipe, tr).FirstTranslated);
  // An own description goes through the dictionary, unlike the catalogue's text, and "beton" is
  // one of its terms.
  pipe.Description2 = "beton";
  EXPECT_TRUE(compute::ElementTextsOf(pipe, tr).SecondTranslated);
}

TEST(ElementRulesTest, LeaderDirections) {
  const compute::TLabelDictionary dictionary = Dictionary();
  // The text option is set opposite to the leader option. The cases therefore also show that the
  // leaders follow their own option and not the one for texts.
  auto with = [](ElementTextInput in, const char* x, const char* y, bool leadersVertical, bool down) {
    in.LeaderX = x;
    in.LeaderY = y;
    in.LeadersVertical = leadersVertical;
    in.TextsVertical = !leadersVertical;
    in.Downwards = down;
    return in;
  };
  const ElementTextInput pipe = Texts("rura", "", "RURA", "RURA");
  // An element row's second leader gets 2 on one axis so that it doesn't fall on the first one:
  // (1, 2) when horizontal, (2, 1) when vertical. In the horizontal case it stays at 2 even with
  // the downwards option set.
  ElementTextInput second = pipe;
  second.Part = 1;
  // In a row of another sort the second part has no element leader to avoid and keeps the ordinary
  // step of 1, so downwards applies again and gives (1, -1).
  ElementTextInput secondOther = second;
  secondOther.ElemRow = false;
  const ElementTextInput text = Texts("tekst", "", "TEKST", "");
  // A dimension moves along a single axis. Without a kind the option decides, giving (0, -1) for
  // horizontal downwards and (1, 0) for vertical; the kinds in the next two inputs override both
  // the option and a bar entry.
  const ElementTextInput dim = Texts("wym", "", "WYMIAR", "");
  const ElementTextInput dimVertical = Texts("wym", "pionowy", "WYMIAR", "pionowy");
  const ElementTextInput dimHorizontal = Texts("wym", "poz", "WYMIAR", "poz");
  const struct {
    const char* what;
    ElementTextInput in;
    double dx, dy;
  } cases[] = {
      {"horizontal", with(pipe, "", "", false, false), 1, 1},
      {"horizontal, downwards", with(pipe, "", "", false, true), 1, -1},
      {"vertical by option", with(pipe, "", "", true, false), 1, 1},
      {"vertical downwards", with(pipe, "", "", true, true), 1, -1},
      {"a bar asks for vertical, its number follows", with(pipe, "|2.5", "", false, true), 2.5, -1},
      {"entries win", with(pipe, "-3", "4", false, false), -3, 4},
      {"a text: none", with(text, "", "", false, false), 0, 0},
      {"a dimension, horizontal", with(dim, "", "", false, true), 0, -1},
      {"a dimension, vertical", with(dim, "", "", true, true), 1, 0},
      {"kind PIO wins over the option", with(dimVertical, "", "", false, false), 1, 0},
      {"kind POZ wins over a bar", with(dimHorizontal, "|", "", false, false), 0, 1},
      {"second part of an element row, horizontal", with(second, "", "", false, true), 1, 2},
      {"second part of another row, horizontal", with(secondOther, "", "", false, true), 1, -1},
      {"second part of an element row, vertical", with(second, "|", "", false, false), 2, 1},
      {"second part of another row, vertical", with(secondOther, "|", "7", false, false), 1, 7},
  };
  for (const auto& c : cases) {
    compute::TTranslator tr{&dictionary};
    const compute::ElementTexts t = compute::ElementTextsOf(c.in, tr);
    EXPECT_NEAR(t.Dx, c.dx, 1e-12) << c.what;
    EXPECT_NEAR(t.Dy, c.dy, 1e-12) << c.what;
  }
}

// Bits 1 to 32 belong to the own part and 64 to 2048 to the second part; an empty catalogue value
// sets none. The second part's bits aren't the own ones moved up by six: the values b and d with
// the first flag give 64 | 512 | 2048, where a plain shift would give 128 | 512 | 1024.
TEST(ElementRulesTest, SourceBitsOfEachPart) {
  const compute::TElementCatalogueValues all{"a", "b", "c", "d"}, some{"", "b", "", "d"};
  EXPECT_EQ(compute::ElementSourceBits(0, all, true, true), 63);
  EXPECT_EQ(compute::ElementSourceBits(0, some, false, true), 2 | 8 | 32);
  EXPECT_EQ(compute::ElementSourceBits(1, all, true, true), 64 | 128 | 256 | 512 | 1024 | 2048);
  EXPECT_EQ(compute::ElementSourceBits(1, some, true, false), 64 | 512 | 2048);
  EXPECT_EQ(compute::ElementSourceBits(1, {}, false, false), 0);
}

// ---- On the cursors -----------------------------------------------------------------------------

class ElementObjectsTest : public RouteFixture {
 protected:
  // P1 (0, 0) - P2 (100, 0): terrain 100 to 102, the pipe from 98 to 97 (slope -0.01), 0.3 in 0.4.
  void SetUp() override {
    RouteFixture::SetUp();
    AddProject(1);
    AddProfile(1, 1, 0, 0);
    // P2's row describes the pipe leading to it: 98 at the start and 97 at the end over 100 m
    // agree with the slope of -0.01. The object "plain" is stored with leftovers of a second part
    // and with the twelve lowest source bits set, so that clearing them can be seen.
    AddRouteAt(1, 1, 0, 0,
               {{"P1", 0, 0, "PZ", {{"N17", 100.0}, {"N18", 100.0}, {"N22", 98.0}}},
                {"P2", 100, 0, "PZ",
                 {{"N17", 102.0}, {"N18", 102.0}, {"N20", 98.0}, {"N21", -0.01}, {"N22", 97.0}, {"N103", 0.3},
                  {"N99", 0.4}}}},
               {{"pipe", 50, "elem", {{"N32", Str("rur")}, {"N34", Str("300")}, {"N28", Str("6")},
                                      {"N27", Str("dno")}, {"N67", Str("rur")}, {"N68", Str("xx")}}},
                {"plain", 20, "elem", {{"N32", Str("pod")}, {"N68", Str("left over")}, {"N102", Str("RURA")},
                                       {"N96", 5.0}, {"N106", Str("old")}, {"N45", int64_t(0xFFF)}}}});
    Select(1);
    // The expected levels below read the stored 98 and 97 as inverts: at 50 m the invert is 97.5
    // and the axis 97.65.
    compute::SetLevelFractions(P(), false);
  }
  int TerrainRows() { return DP().TerenSpr.RecordCount(); }
  // Brings one object through placing and describing, as the tests below need it. The tag must
  // name an object of the set-up, since the loop otherwise ends past the last row with nothing to
  // describe.
  void Describe(const std::string& tag) {
    tables::Cursor& c = DP().ObiektyPom;
    c.Refresh();
    for (c.First(); !c.Eof(); c.Next())
      if (c.FieldByName("N39").AsString() == tag) break;
    // Holds the busy state until the method returns, so that it covers both calls.
    datatest::Busy busy(P());
    // Placing comes before describing because the levels depend on where the object sits along the
    // falling pipe.
    compute::PlaceItemOnRoute(P(), TerrainRows(), c, ' ');
    compute::UpdateObjectDescription(P(), TerrainRows());
  }
};

TEST_F(ElementObjectsTest, APipeInsideACasingOnTheRoute) {
  Describe("pipe");
  auto o = Object("pipe");
  EXPECT_EQ(o->Text("_Typ"), "RURA");
  EXPECT_NEAR(o->Num("_Dn"), 0.3, 1e-12);
  EXPECT_NEAR(o->Num("_RC4"), 6, 1e-12);
  // The pipe at 50 m: invert 97.5, envelope 97.45 .. 97.85; DNO puts the axis 0.15 above its bottom.
  EXPECT_NEAR(o->Num("_RC1"), 97.6, 1e-9);
  EXPECT_EQ(o->Text("_Text2"), "¤300, L=6.0m");
  // The casing: 0.45 over 5.4 m, its reference 0.3 m further along the falling pipe.
  EXPECT_EQ(o->Text("_OTyp"), "RURA");
  // The casing has no size entry, so it is derived from the own pipe: 1.5 × 0.3. Its unknown kind
  // "xx" leaves it a plain pipe.
  EXPECT_NEAR(o->Num("_ODn"), 0.45, 1e-12);
  EXPECT_NEAR(o->Num("_ORC4"), 5.4, 1e-12);
  // Without a code the casing sits on the pipe's axis. Half of 5.4 less half of 6 is -0.3, so the
  // level is 97.65 - 0.003 = 97.647.
  EXPECT_NEAR(o->Num("_ORC1"), 97.65 - (-0.01) * (2.7 - 3), 1e-9);
  EXPECT_EQ(o->Text("_OText2"), "¤450, L=5.4m");
  EXPECT_NEAR(o->Num("_ODy"), 2, 1e-12);  // an element row's second leader
  EXPECT_EQ(o->Int("ONr"), 0);            // nothing from catalogues or the dictionary
  // The update must post its own edit; a cursor left in edit state would carry the pending row
  // into the next operation.
  EXPECT_EQ(DP().ObiektyPom.State(), tables::DataSetState::Browse);
}

TEST_F(ElementObjectsTest, WithoutASecondTypeTheSecondPartIsCleared) {
  Describe("plain");
  auto o = Object("plain");
  EXPECT_EQ(o->Text("_Typ"), "PODSYPKA");
  EXPECT_NEAR(o->Num("_Dn"), 0.6, 1e-12);
  // The invert at 20 m is 97.8 and the axis 97.95; half the outer size of 0.4 below it gives
  // 97.75.
  EXPECT_NEAR(o->Num("_RC1"), 97.95 - 0.2, 1e-9);  // no code: the envelope's bottom at 20 m
  EXPECT_EQ(o->Text("_Text2"), "h=600mm, L=3.0m");
  EXPECT_EQ(o->Text("ORodz"), "");
  EXPECT_EQ(o->Text("_ORodz"), "");
  EXPECT_EQ(o->Text("_OTyp"), "");
  // The levels of the missing second part read as 0, and the 5.0 stored beforehand must not
  // survive.
  for (const char* level : {"_ORC1", "_ORC2", "_ORC3"}) EXPECT_EQ(o->Num(level), 0) << level;
  for (const char* text : {"_OText1", "_OOzn1", "_OOpis1", "_OText2", "_OOzn2", "_OOpis2"})
    EXPECT_EQ(o->Text(text), "") << text;
  // The mask is worked out anew for both parts: the row started with 0xFFF, and neither a
  // catalogue value nor a dictionary term is used here, so the own part's bits go as well.
  EXPECT_EQ(o->Int("ONr"), 0);  // the old second-part bits are gone
}

}  // namespace
}  // namespace computetest
