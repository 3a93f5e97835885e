// Pipe sizes as users type them, read into the segment's pipe dimensions with and without the
// project's pipe catalogue, and the segment's pipe description in its three variants.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <limits>
#include <string>

#include "LabelsFixture.h"
#include "compute/LabelDictionary.h"
#include "compute/PipeSizes.h"
#include "data/NumberText.h"
#include "data/AuxCursorSet.h"
#include "data/Program.h"

namespace computetest {
namespace {

// ---- Reading size texts -----------------------------------------------------------------------

TEST(PipeSizeTextTest, NumbersUnitsAndLabels) {
  // A bare number above 10 is read as millimetres and one up to and including 10 as metres, so
  // "10" gives 10 m but "10.5" gives 0.0105 m. A written unit overrides that limit. The label puts
  // ¤ before a bare unsigned number and leaves the other texts here as typed.
  const struct {
    const char* text;
    double metres;
    const char* label;
  } cases[] = {
      {"200", 0.2, "¤200"},
      {"0.2", 0.2, "¤0.2"},
      {"8", 8, "¤8"},
      {"10", 10, "¤10"},
      {"10.5", 0.0105, "¤10.5"},
      {"200mm", 0.2, "200mm"},
      {"2M", 2, "2M"},
      {"2m", 2, "2m"},
      // The unit is read without regard to case.
      {"200MM", 0.2, "200MM"},
      {"200Mm", 0.2, "200Mm"},
      {"0,2 m", 0.2, "0,2 m"},
      {"-200", 0.2, "-200"},
      {"", 0, ""},
      {"AUTO", 0, "AUTO"},
      {"auto", 0, "auto"},
      {"-", 0, "-"},
      {".", 0, "."},
      {"-.", 0, "-."},
      {"-5-3", 0.053, "-5-3"},
      {"abc", 0, "abc"},
      {"ąęś", 0, "ąęś"},
      {"Ø200", 0.2, "Ø200"},
      {"x.", 0, "x."},
  };
  // The size is read from what NumberStart leaves, the label from the whole text. So "-200" still
  // gives 0.2 m while its label keeps the sign, and "-5-3" becomes "5-3", then 53, which is above
  // 10 and therefore 0.053 m.
  for (const auto& c : cases) {
    EXPECT_NEAR(compute::NominalPipeSize(compute::NumberStart(c.text)), c.metres, 1e-12) << c.text;
    EXPECT_EQ(compute::PipeSizeLabel(c.text), c.label) << c.text;
  }
}

TEST(PipeSizeTextTest, NumberStartSkipsAShortPrefixAndNeverRaises) {
  // NumberStart stops at the first digit or after four characters, whichever comes first: "GRP
  // 1000" loses exactly four, and "abcdefgh", which has no digit, also loses four and leaves
  // "efgh". A shorter text without a digit leaves an empty string.
  const struct {
    const char* text;
    const char* start;
  } cases[] = {
      {"200", "200"}, {"PP 200", "200"}, {"GRP 1000", "1000"}, {"DN200", "200"}, {"abcdefgh", "efgh"},
      {"", ""},       {".", ""},         {"x.y.z", "z"},       {"Ø 200", "200"}, {"-5-3", "5-3"},
  };
  for (const auto& c : cases) EXPECT_EQ(compute::NumberStart(c.text), c.start) << c.text;
  // LeadingNumber handles the sign itself, unlike the reading through NumberStart: a minus after a
  // digit makes the result 0, while a doubled leading minus counts once, a comma is a decimal mark
  // and trailing letters are dropped.
  EXPECT_EQ(compute::LeadingNumber("-5-3"), 0);
  EXPECT_EQ(compute::LeadingNumber("--3,5abc"), -3.5);
}

// ---- The pipe of a segment ---------------------------------------------------------------------

compute::PipeDimensionInput Entry(const char* entry) {
  compute::PipeDimensionInput in;
  in.Entry = entry;
  // A key other than 0 places the node past the first one, where an empty entry may take
  // DefaultSize.
  in.NodeKey = 5000;
  return in;
}

TEST(ComputePipeDimensionsTest, EntriesWithoutCatalogue) {
  // Without a catalogue row the wall is a twentieth of the pipe and the outside is the pipe plus
  // two walls: 0.2 / 20 = 0.01 and 0.2 + 0.02 = 0.22. Outer equals the outside and Crossing the
  // pipe until the entry has a slash; then both take the second size, but at least the pipe, so
  // "200/100" and even "200/" give 0.2.
  const struct {
    const char* entry;
    double orc1, orc2, orc3, orc4, odn;
    int32_t m10;
    const char* description;
  } cases[] = {
      {"200", 0.22, 0.01, 0.22, 0.2, 0.2, 200, "¤200"},
      {"0.2", 0.22, 0.01, 0.22, 0.2, 0.2, 200, "¤0.2"},
      {"8", 8.8, 0.4, 8.8, 8, 8, 8000, "¤8"},  // a plain number up to 10 is metres
      {"200mm", 0.22, 0.01, 0.22, 0.2, 0.2, 200, "200mm"},
      {"200MM", 0.22, 0.01, 0.22, 0.2, 0.2, 200, "200MM"},  // not 200 metres
      {"2M", 2.2, 0.1, 2.2, 2, 2, 2000, "2M"},
      {"200/315", 0.22, 0.01, 0.315, 0.315, 0.2, 200, "¤200/315"},
      {"200/100", 0.22, 0.01, 0.2, 0.2, 0.2, 200, "¤200/100"},  // an outer size below the pipe is raised
      {"200/0.3", 0.22, 0.01, 0.3, 0.3, 0.2, 200, "¤200/0.3"},
      {"#200", 0.22, 0.01, 0.22, 0.2, 0.2, 200, "¤200"},
      {"PP 200", 0.22, 0.01, 0.22, 0.2, 0.2, 200, "PP 200"},
      {"-200", 0.22, 0.01, 0.22, 0.2, 0.2, 200, "-200"},
      {"AUTO", 0, 0, 0, 0, 0, 0, "AUTO"},
      {"-", 0, 0, 0, 0, 0, 0, "-"},
      {".", 0, 0, 0, 0, 0, 0, "."},
      {"ąęśćżź", 0, 0, 0, 0, 0, 0, "ąęśćżź"},
      {"200/", 0.22, 0.01, 0.2, 0.2, 0.2, 200, "¤200/"},
      {"200/abc", 0.22, 0.01, 0.2, 0.2, 0.2, 200, "¤200/abc"},
  };
  for (const auto& c : cases) {
    // The translator gets no dictionary, so the three description variants must come out alike,
    // which the last check of the loop relies on.
    compute::TTranslator t;
    const compute::PipeDimensions d = compute::ComputePipeDimensions(Entry(c.entry), t);
    // An unreadable entry such as "AUTO" still ends as explicit zeros with neither flag set.
    EXPECT_FALSE(d.ClearSizes || d.KeepSizes) << c.entry;
    EXPECT_NEAR(d.Outside, c.orc1, 1e-9) << c.entry;
    EXPECT_NEAR(d.Wall, c.orc2, 1e-9) << c.entry;
    EXPECT_NEAR(d.Outer, c.orc3, 1e-9) << c.entry;
    EXPECT_NEAR(d.Crossing, c.orc4, 1e-9) << c.entry;
    EXPECT_NEAR(d.Pipe, c.odn, 1e-9) << c.entry;
    // Dy is optional and dereferencing an empty one is undefined, so the test stops here instead
    // of reading it.
    ASSERT_TRUE(d.Dy) << c.entry;
    EXPECT_NEAR(*d.Dy, c.odn, 1e-9) << c.entry;
    EXPECT_EQ(d.NominalMm, c.m10) << c.entry;
    EXPECT_EQ(d.Descriptions, (std::array<std::string, 3>{c.description, c.description, c.description})) << c.entry;
  }
}

TEST(ComputePipeDimensionsTest, WallsOfPressurePipesAndTheOutsideForCrossings) {
  // The pressure flag halves the wall to a fortieth of the pipe: 0.2 / 40 = 0.005, which makes the
  // outside 0.21. The outside flag moves just Crossing, from the pipe to the outside, whichever
  // wall applies.
  const struct {
    bool pressure, outside;
    double orc1, orc2, orc4;
  } cases[] = {
      {false, false, 0.22, 0.01, 0.2},
      {false, true, 0.22, 0.01, 0.22},
      {true, false, 0.21, 0.005, 0.2},
      {true, true, 0.21, 0.005, 0.21},
  };
  for (const auto& c : cases) {
    compute::PipeDimensionInput in = Entry("200");
    in.PressureNetwork = c.pressure;
    in.OutsideForCrossings = c.outside;
    compute::TTranslator t;
    const compute::PipeDimensions d = compute::ComputePipeDimensions(in, t);
    EXPECT_NEAR(d.Outside, c.orc1, 1e-9) << c.pressure << c.outside;
    EXPECT_NEAR(d.Wall, c.orc2, 1e-9) << c.pressure << c.outside;
    EXPECT_NEAR(d.Crossing, c.orc4, 1e-9) << c.pressure << c.outside;
    EXPECT_NEAR(d.Pipe, 0.2, 1e-9);
  }
}

TEST(ComputePipeDimensionsTest, CatalogueRowsBeforeTheEntry) {
  compute::TTranslator t;
  compute::PipeDimensionInput in = Entry("200");
  in.Catalogue.RC1 = "225";  // no wall: a tenth of the outside over 2.2
  compute::PipeDimensions d = compute::ComputePipeDimensions(in, t);
  // These are the proportions of a computed pipe solved from the outside: if the outside is 1.1
  // times the pipe and the wall a twentieth of it, the wall is the outside over 22. For 0.225 m
  // that is about 0.01023 m, leaving a pipe of about 0.20455 m.
  const double wall = 0.225 / 22;
  EXPECT_NEAR(d.Outside, 0.225, 1e-9);
  EXPECT_NEAR(d.Wall, wall, 1e-9);
  EXPECT_NEAR(d.Outer, 0.225, 1e-9);
  EXPECT_NEAR(d.Crossing, 0.225, 1e-9);
  EXPECT_NEAR(d.Pipe, 0.225 - 2 * wall, 1e-9);
  EXPECT_EQ(d.NominalMm, 200) << "the nominal size stays the entry's";
  EXPECT_EQ(d.Descriptions[0], "¤200") << "a row without description gives the size label";

  // The first three texts are the outside, the wall and the outer size in millimetres, the last is
  // the description. The pipe is what the walls leave, 200 - 2 * 12 = 176 mm, although the entry
  // says 200.
  in.Catalogue = {"200", "12", "250", "", "", "", "PP SN8"};
  in.OutsideForCrossings = true;
  d = compute::ComputePipeDimensions(in, t);
  EXPECT_NEAR(d.Wall, 0.012, 1e-9);
  EXPECT_NEAR(d.Outer, 0.25, 1e-9);
  EXPECT_NEAR(d.Crossing, 0.25, 1e-9) << "the catalogue's outer size, whatever the option";
  EXPECT_NEAR(d.Pipe, 0.176, 1e-9);
  EXPECT_EQ(d.Descriptions[2], "PP SN8");

  in.Catalogue = {"-5", "x", "", "", "", "", ""};  // odd catalogue texts count as none given
  // A row with unusable texts still goes before the entry: the result is zero, not the 0.22 m
  // outside that "200" would give by itself.
  d = compute::ComputePipeDimensions(in, t);
  EXPECT_EQ(d.Outside, 0);
  EXPECT_EQ(d.Wall, 0);
  EXPECT_EQ(d.Pipe, 0);
}

TEST(ComputePipeDimensionsTest, FirstPointAndDefaultSize) {
  compute::TTranslator t;
  // One input is changed step by step from here on, so each stage inherits the settings before it:
  // DefaultSize stays "300", and NodeKey stays 0 once set. Moving a stage changes what it tests.
  compute::PipeDimensionInput in = Entry("");
  in.DefaultSize = "300";
  compute::PipeDimensions d = compute::ComputePipeDimensions(in, t);
  EXPECT_NEAR(d.Pipe, 0.3, 1e-9) << "past the first node an empty entry takes the default size";
  EXPECT_EQ(d.Descriptions[0], "¤300");

  in.NodeKey = 0;  // the first node: no default size
  d = compute::ComputePipeDimensions(in, t);
  EXPECT_EQ(d.Pipe, 0);
  EXPECT_EQ(d.NominalMm, 0);

  // On a first point without an entry the sizes are not computed; ClearSizes and KeepSizes say
  // whether the row's size fields are emptied or left alone. The stored 0.25 has no effect until
  // ConnectedBranch is set.
  in.FirstPoint = true;
  in.StoredPipe = 0.25;
  d = compute::ComputePipeDimensions(in, t);
  EXPECT_TRUE(d.ClearSizes);
  EXPECT_FALSE(d.KeepSizes);
  EXPECT_FALSE(d.Dy) << "a collector's first point has no pipe";

  in.ConnectedBranch = true;
  d = compute::ComputePipeDimensions(in, t);
  EXPECT_FALSE(d.ClearSizes);
  EXPECT_TRUE(d.KeepSizes);
  ASSERT_TRUE(d.Dy);
  EXPECT_EQ(*d.Dy, 0.25) << "a branch's first point keeps the size its connection gave it";
  // With no stored size the branch has nothing to keep, so Dy is empty rather than 0.
  in.StoredPipe.reset();
  EXPECT_FALSE(compute::ComputePipeDimensions(in, t).Dy);

  in.Entry = "400";  // an entered size on the first point is read as on any other
  d = compute::ComputePipeDimensions(in, t);
  EXPECT_FALSE(d.ClearSizes || d.KeepSizes);
  EXPECT_NEAR(d.Pipe, 0.4, 1e-9);
}

TEST(ComputePipeDimensionsTest, HugeEntriesStayInRange) {
  // Each text is more than 2147483647 mm, the largest int32_t; "9999999999m" is about 1e13 mm.
  // NominalMm has to stop at that limit, because converting an out-of-range double to an integer
  // is undefined.
  for (const char* entry : {"99999999999999999999", "999999999999999", "9999999999m"}) {
    compute::TTranslator t;
    const compute::PipeDimensions d = compute::ComputePipeDimensions(Entry(entry), t);
    EXPECT_EQ(d.NominalMm, std::numeric_limits<int32_t>::max()) << entry;
    EXPECT_TRUE(std::isfinite(d.Outside) && std::isfinite(d.Pipe)) << entry;
  }
  compute::TTranslator t;
  // The limit applies to the nominal size; the pipe keeps its full value in metres.
  EXPECT_NEAR(compute::ComputePipeDimensions(Entry("9999999999m"), t).Pipe, 9999999999.0, 1);
}

TEST(SegmentDescriptionTest, EntryCatalogueAndSizeLabel) {
  compute::TLabelDictionary dictionary;
  compute::AddDictionaryEntry(dictionary, {"rura", "rura", "pipe"});
  compute::AddDictionaryEntry(dictionary, {"stalowa", "stalowa", "steel"});
  // Set by hand to match the two entries just added, since this dictionary is not loaded from
  // rows.
  dictionary.CategoryCounts[compute::kDictionaryCategory] = 2;
  // An empty entry takes the catalogue text, or the size label if there is none. "+" appends its
  // rest after a blank, so a lone "+" leaves a trailing blank; "-" gives an empty text; an own
  // text replaces the catalogue's. A mark of ',' turns the label's comma into a point, while with
  // '.' the comma stays.
  const struct {
    const char* entry;
    const char* catalogue;
    bool capitals;
    char mark;
    const char* v0;
    const char* v2;
    bool translated;
  } cases[] = {
      {"", "", false, '.', "¤0,2", "¤0,2", false},   // the label as given
      {"", "", false, ',', "¤0.2", "¤0.2", false},   // the decimal mark becomes a point
      {"", "z katalogu", false, ',', "z katalogu", "z katalogu", false},
      {"AUTO", "z katalogu", false, '.', "z katalogu", "z katalogu", false},
      {"+rura stalowa", "z katalogu", false, '.', "z katalogu rura stalowa", "z katalogu pipe steel", true},
      {"+", "", false, ',', "¤0.2 ", "¤0.2 ", false},
      {"rura stalowa", "z katalogu", false, '.', "rura stalowa", "pipe steel", true},
      {"rura stalowa", "", true, '.', "RURA STALOWA", "PIPE STEEL", true},
      {"-", "z katalogu", true, '.', "", "", false},
      {"Żeliwo", "", true, '.', "ŻELIWO", "ŻELIWO", false},
  };
  for (const auto& c : cases) {
    const compute::SegmentDescriptionInput in{c.entry, "¤0,2", c.catalogue, c.capitals, c.mark};
    compute::TTranslator t{&dictionary, true};
    // Variant 0 has to go first because both calls share one translator: after variant 2 has
    // replaced a word, Replaced is set and could no longer show that variant 0 left the text
    // alone.
    EXPECT_EQ(compute::BuildSegmentDescription(in, 0, t), c.v0) << c.entry;
    EXPECT_FALSE(t.Replaced) << "variant 0 is never translated: " << c.entry;
    // The dictionary has no entry for the phrase "rura stalowa", so "pipe steel" comes from
    // looking up each word. Capitals are applied after the translation, otherwise the replacements
    // would stay in small letters.
    EXPECT_EQ(compute::BuildSegmentDescription(in, 2, t), c.v2) << c.entry;
    EXPECT_EQ(t.Replaced, c.translated) << c.entry;
  }
}

TEST(SegmentDescriptionTest, OwnEntriesEmptyTheCatalogueDescription) {
  // Entries that build on the catalogue text keep it: an empty one, "AUTO" in capitals or small
  // letters, and a leading "+". The others empty it, including a single blank, which does not
  // count as an empty entry, and "-x", which is an own text and not the lone "-".
  const struct {
    const char* entry;
    bool clears;
  } cases[] = {{"", false},     {"AUTO", false}, {"auto", false}, {"+", false}, {"+dopisek", false},
               {"-", true},     {"własny", true}, {"x", true},     {" ", true}, {"-x", true}};
  for (const auto& c : cases) {
    compute::PipeDimensionInput in = Entry("200");
    in.Description = c.entry;
    in.Catalogue.Opis1 = "z katalogu";
    compute::TTranslator t;
    EXPECT_EQ(compute::ComputePipeDimensions(in, t).ClearCatalogueDescription, c.clears) << c.entry;
  }
}

// ---- ResolvePipeDimensions: the reader and the writer over route rows ---------------------------

struct Dimensions {
  // NAN fails EXPECT_NEAR against every number, so an empty field cannot pass for a size of 0.
  double orc1 = NAN, orc2 = NAN, orc3 = NAN, orc4 = NAN, odn = NAN, dy = NAN;  // NAN: empty
  int32_t m10 = 0;
  // Variants 0, 1 and 2 of the description, in this order.
  std::string text, ozn, opis;
};

// Tests set up rows with MakeProject; Resolve then types entries into a node, resolves and posts
// the row, and returns what Read finds. Read takes the current row, so the cursor must already
// stand on the node.
class PipeSizesTest : public ComputeRowsFixture {
 protected:
  // Project 1 (sewer unless told) with profile 1 of three nodes at 0, 50 and 80 m.
  void MakeProject(const Values& project = {}, const Values& profile = {}) {
    AddProject(1, project);
    AddProfile(1, 1, 0, 0, profile);
    AddRoute(1, 1, 0, 0, {{0}, {50}, {80}});
  }

  // Enters a size and a description on the node at mb and resolves its pipe.
  Dimensions Resolve(double mb, const std::string& entry, const std::string& description = "") {
    Position(1);
    // Loaded on each call and not in MakeProject, because tests add dictionary and catalogue rows
    // after the project is made.
    compute::LoadLabelDictionary(P());
    // EXPECT and not ASSERT, because ASSERT returns without a value and does not compile in a
    // function that returns one.
    EXPECT_TRUE(NodeAt(mb));
    datatest::Busy busy(P());
    Nodes().Edit();
    Nodes().FieldByName("ODn").SetString(entry);
    // Written even when no description is given, so that one left by an earlier call on the same
    // node is blanked.
    Nodes().FieldByName("Ozn2").SetString(description);
    compute::ResolvePipeDimensions(P());
    Nodes().Post();
    return Read();
  }

  Dimensions Read() {
    // A null field becomes NAN, which lets the tests tell a cleared size from a size of 0.
    auto value = [&](const char* f) {
      tables::Field& x = Nodes().FieldByName(f);
      return x.IsNull() ? NAN : x.AsFloat();
    };
    Dimensions d;
    d.orc1 = value("_ORC1");
    d.orc2 = value("_ORC2");
    d.orc3 = value("_ORC3");
    d.orc4 = value("_ORC4");
    d.odn = value("_ODn");
    d.dy = value("_Dy");
    d.m10 = Nodes().FieldByName("M10").AsInteger();
    d.text = Nodes().FieldByName("_Text2").AsString();
    d.ozn = Nodes().FieldByName("_Ozn2").AsString();
    d.opis = Nodes().FieldByName("_Opis2").AsString();
    return d;
  }
};

// _Dy has no parameter of its own: it must equal the pipe size, so it is checked against odn.
void ExpectSizes(const Dimensions& d, double orc1, double orc2, double orc3, double orc4, double odn,
                 const std::string& what) {
  EXPECT_NEAR(d.orc1, orc1, 1e-9) << what << " _ORC1";
  EXPECT_NEAR(d.orc2, orc2, 1e-9) << what << " _ORC2";
  EXPECT_NEAR(d.orc3, orc3, 1e-9) << what << " _ORC3";
  EXPECT_NEAR(d.orc4, orc4, 1e-9) << what << " _ORC4";
  EXPECT_NEAR(d.odn, odn, 1e-9) << what << " _ODn";
  EXPECT_NEAR(d.dy, odn, 1e-9) << what << " _Dy";
}

// The writer: every value in its field, the row left in edit state for the caller to post.
TEST_F(PipeSizesTest, EveryValueReachesItsField) {
  MakeProject();
  Position(1);
  compute::LoadLabelDictionary(P());
  ASSERT_TRUE(NodeAt(50));
  datatest::Busy busy(P());
  Nodes().Edit();
  // The slash makes the outer size 0.315 differ from the outside 0.22, so values swapped between
  // _ORC1 and _ORC3 would show.
  Nodes().FieldByName("ODn").SetString("200/315");
  // Filled beforehand so that the last check proves the call empties it.
  Nodes().FieldByName("OStat").SetString("x");
  compute::ResolvePipeDimensions(P());
  EXPECT_EQ(Nodes().State(), tables::DataSetState::Edit);
  Nodes().Post();
  const Dimensions d = Read();
  ExpectSizes(d, 0.22, 0.01, 0.315, 0.315, 0.2, "200/315");
  EXPECT_EQ(d.m10, 200);
  EXPECT_EQ(d.text, "¤200/315");
  EXPECT_EQ(d.ozn, "¤200/315");
  EXPECT_EQ(d.opis, "¤200/315");
  EXPECT_EQ(Nodes().FieldByName("OStat").AsString(), "");
}

TEST_F(PipeSizesTest, WallOptionAndPressureNetworks) {
  MakeProject({{"N8", 1.0}});  // water main: thinner walls
  Dimensions d = Resolve(50, "200");
  ExpectSizes(d, 0.21, 0.005, 0.21, 0.2, 0.2, "pressure");
  // The option changes _ORC4 alone, from the pipe's 0.2 to the outside 0.21.
  SetOption(21, 2, true);  // "Grubość ścianki przewodu (5%)": crossings see the outside too
  d = Resolve(50, "200");
  ExpectSizes(d, 0.21, 0.005, 0.21, 0.21, 0.2, "pressure with wall option");
}

TEST_F(PipeSizesTest, EmptyEntryTakesTheProfileOrProjectSize) {
  MakeProject({{"N34", Str("300")}});
  ExpectSizes(Resolve(50, ""), 0.33, 0.015, 0.33, 0.3, 0.3, "project's size");
  EXPECT_EQ(Read().text, "¤300");

  P().DM->FirstAllProjectTables();
  {
    datatest::Busy busy(P());
    Cursor& profile = P().DP->ProfilePom;
    Position(1);
    profile.Edit();
    // The project still holds 300, so a result of 0.25 shows that the profile's size goes first.
    // Its wall is 0.25 / 20 = 0.0125 and its outside 0.275.
    profile.FieldByName("Dn").SetString("250mm");
    profile.Post();
  }
  ExpectSizes(Resolve(50, ""), 0.275, 0.0125, 0.275, 0.25, 0.25, "profile's size");
  EXPECT_EQ(Read().text, "250mm");
}

TEST_F(PipeSizesTest, FirstPointOfACollectorHasNoPipe) {
  MakeProject({{"N34", Str("300")}});
  Position(1);
  ASSERT_TRUE(NodeAt(0));
  {
    datatest::Busy busy(P());
    Nodes().Edit();
    // Old sizes are put in first; without them, empty fields afterwards would not prove that the
    // call cleared anything.
    for (const char* f : {"_ORC1", "_ORC2", "_ORC3", "_ORC4", "_ODn"}) Nodes().FieldByName(f).SetFloat(0.5);
    Nodes().Post();
  }
  // The project's size of 300 must not be taken here, although the same empty entry takes it at 50
  // m.
  const Dimensions d = Resolve(0, "");
  EXPECT_TRUE(std::isnan(d.orc1) && std::isnan(d.orc2) && std::isnan(d.orc3) && std::isnan(d.orc4));
  EXPECT_TRUE(std::isnan(d.odn));
  EXPECT_TRUE(std::isnan(d.dy));
  EXPECT_EQ(d.m10, 0);
  // An entered size on the first point is read as on any other.
  ExpectSizes(Resolve(0, "400"), 0.44, 0.02, 0.44, 0.4, 0.4, "entered on the first point");
}

TEST_F(PipeSizesTest, FirstPointOfAConnectedBranchKeepsItsSizes) {
  AddProject(1);
  AddProfile(1, 1, 0, 0);
  AddProfile(1, 1, 1, 0, {{"N11", Str("W2")}, {"N31", Str("pierwszy")}});
  AddRoute(1, 1, 1, 0, {{0, "PZ", {{"N96", 0.33}, {"N97", 0.015}, {"N98", 0.33}, {"N99", 0.3}, {"N103", 0.3}}}, {20}});
  // The steps of Resolve are spelled out because Resolve positions with Position(1) alone, and
  // this branch has keys of its own.
  Position(1, 1, 1, 0);
  compute::LoadLabelDictionary(P());
  ASSERT_TRUE(NodeAt(0));
  datatest::Busy busy(P());
  // No size is entered; the sizes expected below are those the route row was created with, and the
  // call must leave them as they are.
  Nodes().Edit();
  compute::ResolvePipeDimensions(P());
  Nodes().Post();
  const Dimensions d = Read();
  ExpectSizes(d, 0.33, 0.015, 0.33, 0.3, 0.3, "branch start");
  // The nominal size comes from the entry, so it is 0 here even though the kept pipe is 0.3 m.
  EXPECT_EQ(d.m10, 0);
}

TEST_F(PipeSizesTest, CatalogueRowsGiveTheDimensions) {
  MakeProject();
  CopyShippedPipes(1);
  Dimensions d = Resolve(50, "200");
  // The row's 200 is the outside, so the pipe is 0.2 - 2 * 0.0059 = 0.1882 m, while M10 keeps the
  // entered 200.
  ExpectSizes(d, 0.2, 0.0059, 0.2, 0.2, 0.2 - 2 * 0.0059, "PVC 200");
  EXPECT_EQ(d.m10, 200);
  EXPECT_EQ(d.text, "PVC-U ¤200x5.9 SN8");
  EXPECT_EQ(d.opis, "PVC-U ¤200x5.9 SN8");

  d = Resolve(50, "pp 200");  // keys are compared in capitals
  ExpectSizes(d, 0.2, 0.012, 0.2, 0.2, 0.176, "PP 200");
  EXPECT_EQ(d.m10, 200);
  EXPECT_EQ(d.text, "PP SN8 ¤200/176");

  d = Resolve(50, "200MM");  // no such row: computed
  // The catalogue is searched by the entry's text and not by its size: "200MM" means the same 0.2
  // m as "200" but misses that row, so the wall is 0.01 instead of 0.0059.
  ExpectSizes(d, 0.22, 0.01, 0.22, 0.2, 0.2, "200MM");
}

// ---- Descriptions -----------------------------------------------------------------------------

TEST_F(PipeSizesTest, DescriptionEntries) {
  MakeProject({{"N4", int64_t(0x11)}});  // dictionary, word by word
  CopyShippedDictionary(1);
  CopyShippedPipes(1);
  // A word found in the dictionary takes the dictionary's spelling, so variant 1 turns "Rura" into
  // "rura"; a word not found stays, which gives "pipe stalowa". In "+ nowa" the typed blank is
  // kept beside the joining one, hence two blanks. Size 210 has no catalogue row and falls back to
  // the size label.
  const struct {
    const char* size;
    const char* entry;
    const char* v0;
    const char* v1;
    const char* v2;
    bool translated;
  } cases[] = {
      {"200", "", "PVC-U ¤200x5.9 SN8", "PVC-U ¤200x5.9 SN8", "PVC-U ¤200x5.9 SN8", false},
      {"200", "AUTO", "PVC-U ¤200x5.9 SN8", "PVC-U ¤200x5.9 SN8", "PVC-U ¤200x5.9 SN8", false},
      {"200", "auto", "PVC-U ¤200x5.9 SN8", "PVC-U ¤200x5.9 SN8", "PVC-U ¤200x5.9 SN8", false},
      {"200", "-", "", "", "", false},
      {"200", "Odcinek próbny", "Odcinek próbny", "Odcinek próbny", "Odcinek próbny", false},
      {"200", "Rura stalowa", "Rura stalowa", "rura stalowa", "pipe stalowa", true},
      {"200", "Studnia Typowa", "Studnia Typowa", "studnia typowa", "manhole standard", true},
      {"200", "+Łuk", "PVC-U ¤200x5.9 SN8 Łuk", "PVC-U ¤200x5.9 SN8 łuk", "PVC-U ¤200x5.9 SN8 bend", true},
      {"210", "+ nowa", "¤210  nowa", "¤210  nowa", "¤210  nowa", false},
      {"210", "+", "¤210 ", "¤210 ", "¤210 ", false},
      {"0.21", "", "¤0.21", "¤0.21", "¤0.21", false},
  };
  for (const auto& c : cases) {
    // Reset before each case, so that a true value must come from this case and not from an
    // earlier one.
    compute::LabelDictionary(P()).SegmentTextTranslated = false;
    const Dimensions d = Resolve(50, c.size, c.entry);
    EXPECT_EQ(d.text, c.v0) << c.entry;
    EXPECT_EQ(d.ozn, c.v1) << c.entry;
    EXPECT_EQ(d.opis, c.v2) << c.entry;
    EXPECT_EQ(compute::LabelDictionary(P()).SegmentTextTranslated, c.translated) << c.entry;
  }

  SetOption(27, 3, true);  // capital letters for segment texts
  // "żeliwo" has no translation and is just put in capitals, Polish letters included, while "Łuk"
  // is translated first and then becomes "BEND".
  const Dimensions d = Resolve(50, "210", "żeliwo Łuk");
  EXPECT_EQ(d.text, "ŻELIWO ŁUK");
  EXPECT_EQ(d.opis, "ŻELIWO BEND");
  EXPECT_EQ(Resolve(50, "210", "").text, "¤210");
  EXPECT_EQ(Resolve(50, "210", "-").text, "");
}

TEST_F(PipeSizesTest, DecimalCommaBecomesAPointInDescriptions) {
  MakeProject();
  const char saved = DecimalSeparator;
  DecimalSeparator = ',';
  const Dimensions d = Resolve(50, "0,2");
  // The separator is global, so it is put back right after the call and before the checks, to keep
  // later tests on the usual mark.
  DecimalSeparator = saved;
  EXPECT_NEAR(d.odn, 0.2, 1e-12);
  EXPECT_EQ(d.text, "¤0.2");
  EXPECT_EQ(d.opis, "¤0.2");
}

TEST_F(PipeSizesTest, OwnEntryEmptiesTheCatalogueDescription) {
  MakeProject();
  AddTextRow(1, compute::kSegmentCategory, "200", {{"N27", Str("225")}, {"N39", Str("z katalogu")}});
  const struct {
    const char* entry;
    const char* text;
    const char* catalogueAfter;
  } cases[] = {
      {"", "z katalogu", "z katalogu"},
      {"+dopisek", "z katalogu dopisek", "z katalogu"},
      {"własny", "własny", ""},
      {"-", "", ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Resolve(50, "200", c.entry).text, c.text) << c.entry;
    // The description is also held in the program's dictionary state, apart from the row's text.
    // An appended text leaves it there, while an own text or "-" must empty it as well.
    EXPECT_EQ(compute::LabelDictionary(P()).SegmentCatalogueValues.Opis1, c.catalogueAfter) << c.entry;
  }
}

}  // namespace
}  // namespace computetest
