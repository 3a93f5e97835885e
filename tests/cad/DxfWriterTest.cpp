// The DXF writer byte by byte: the frame of both versions, handles, the tables that depend on the
// drawing configuration, the entity record of every primitive, the constant OBJECTS section, and
// write errors.
#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <functional>
#include <cstring>
#include <random>

#include "CadFixture.h"
#include "DxfTestSupport.h"
#include "cad/DrawingTarget.h"
#include "cad/DxfFormat.h"
#include "cad/DxfSections.h"
#include "data/NumberText.h"
#include "platform/ui/ShellServices.h"

namespace cadtest {
namespace {

using cad::TOutputFormat;
using cad::TOutputVariant;
// The variants are told apart by the header they give: A writes $ACADVER AC1015, B writes AC1009.
constexpr TOutputVariant k2000 = TOutputVariant::A;
constexpr TOutputVariant kR12 = TOutputVariant::B;

// Base of the file tests: a drawing is written through the real output, read back from disk and
// compared as groups, so a test sees what a reader of the file would see. Configuration and plan
// projects have to be set before Write, because the definitions are written inside it.
class DxfFile : public CadFixture {
 protected:
  // Writes a DXF file of the variant: the definitions of `kind`, then `draw` in file mode.
  std::vector<Group> Write(TOutputVariant variant, int kind, const std::function<void()>& draw,
                           const std::string& name = "") {
    UseFormat(TOutputFormat::Dxf, variant);
    // The running test's name is the default file name, and the variant is added to it, so one
    // test can write both versions side by side. A test that writes several drawings of one
    // version passes names of its own to keep the files apart.
    const std::string file = (name.empty() ? std::string(::testing::UnitTest::GetInstance()->current_test_info()->name())
                                           : name) +
                             (variant == k2000 ? "-2000" : "-r12") + ".dxf";
    const fs::path path = CadOutputFolder("dxf") / file;
    WriteDrawing(path, kind, draw);
    // The raw lines are kept besides the groups, since Groups drops an unpaired last line. They
    // belong to the latest Write, so a check on them has to come before the next call.
    lines = ReadCrlfLines(path);
    return Groups(lines);
  }
  std::vector<std::string> lines;
};

TEST_F(DxfFile, FramesOfBothVersions) {
  // An empty draw leaves just the frame and the definitions, so the head and the tail of the file
  // can be compared as literal lines.
  const auto a = Write(k2000, 2, [] {});
  const std::vector<std::string> head2000 = {"  0", "SECTION", "  2", "HEADER", "  9", "$ACADVER", "  1", "AC1015",
                                             "  9", "$ACADMAINTVER", " 70", "    20", "  9", "$DWGCODEPAGE", "  3",
                                             "ANSI_1250", "  9", "$INSBASE"};
  // The length of the expected list sets how far the comparison goes: the first 18 lines, up to
  // the name $INSBASE. Its value is not compared here.
  EXPECT_TRUE(std::equal(head2000.begin(), head2000.end(), lines.begin()));
  const std::vector<std::string> tail2000 = {"  3", "", "  0", "ENDSEC", "  0", "EOF"};
  // Reverse iterators line the two lists up at their last lines. The empty group 3 before ENDSEC
  // is the end of the OBJECTS section, which version 2000 puts last.
  EXPECT_TRUE(std::equal(tail2000.rbegin(), tail2000.rend(), lines.rbegin()));
  EXPECT_FALSE(Section(a, "CLASSES").empty());
  EXPECT_FALSE(Section(a, "OBJECTS").empty());

  const auto b = Write(kR12, 2, [] {});
  // R12 declares the code page too: without it readers take its Polish letters for another page's.
  const std::vector<std::string> headR12 = {"  0", "SECTION", "  2", "HEADER", "  9", "$ACADVER", "  1", "AC1009",
                                            "  9", "$DWGCODEPAGE", "  3", "ANSI_1250", "  9", "$INSBASE"};
  EXPECT_TRUE(std::equal(headR12.begin(), headR12.end(), lines.begin()));
  const std::vector<std::string> tailR12 = {"  0", "SECTION", "  2", "ENTITIES", "  0", "ENDSEC", "  0", "EOF"};
  // In R12 the file ends with ENTITIES, and with nothing drawn its ENDSEC follows the section's
  // name at once.
  EXPECT_TRUE(std::equal(tailR12.rbegin(), tailR12.rend(), lines.rbegin()));
  // Section gives an empty list for a section that is absent and also for one without groups. The
  // tail compared above settles that no OBJECTS section stands after ENTITIES.
  EXPECT_TRUE(Section(b, "CLASSES").empty());
  EXPECT_TRUE(Section(b, "OBJECTS").empty());
  EXPECT_TRUE(Table(Section(b, "TABLES"), "BLOCK_RECORD").empty());
  // Group 2 is collected over the whole section, so this also states that the two spaces are the
  // only blocks and that R12 spells them with a dollar sign.
  EXPECT_EQ(ValuesOf(Section(b, "BLOCKS"), "  2"), (std::vector<std::string>{"$MODEL_SPACE", "$PAPER_SPACE"}));

  for (const auto* groups : {&a, &b}) {
    // $CLAYER must name a layer of the LAYER table. Layer "0" is the one present in every scope,
    // the bare frame included (see LayerTablePerScope).
    const auto header = Section(*groups, "HEADER");
    const auto at = std::find(header.begin(), header.end(), Group{"  9", "$CLAYER"});
    ASSERT_NE(at, header.end());
    EXPECT_EQ(*(at + 1), (Group{"  8", "0"})) << "the current layer is one the file defines";
  }
}

// Four digits are the least, not the most: 1001 is 3E9 and gets a leading zero, 65535 just fills
// the width, and 65536 grows to five digits instead of being cut.
TEST_F(DxfFile, HandlesInHexadecimalOfFourDigitsAtLeast) {
  const struct {
    int64_t handle;
    const char* text;
  } cases[] = {{1, "0001"}, {1001, "03E9"}, {2136, "0858"}, {20001, "4E21"}, {65535, "FFFF"}, {65536, "10000"},
               {0x123456789AB, "123456789AB"}};
  for (const auto& c : cases) EXPECT_EQ(cad::DxfHandle(c.handle), c.text);
  // The second argument is the least number of digits. With 1 there is no padding, and 1F still
  // keeps both of its digits.
  EXPECT_EQ(cad::DxfHandle(0x1F, 1), "1F");

  // The first table of a file takes the first table handle; R12 tables have none.
  const auto a = Write(k2000, 2, [] {});
  // The records start with the TABLE group and the table's name, so index 2 is the handle. 03E9 is
  // 1001, the first table handle; the size check keeps the index in range.
  const auto vport = Table(Section(a, "TABLES"), "VPORT");
  ASSERT_GT(vport.size(), 2u);
  EXPECT_EQ(vport[2], (Group{"  5", "03E9"}));
}

// Entity handles start at 20001 (4E21) whatever the tables have used, although R12 tables take no
// handles at all. The expected records further down rely on this fixed start.
TEST_F(DxfFile, FirstEntityHandleIsTheSameInBothVersions) {
  for (const auto variant : {k2000, kR12}) {
    const auto groups = Write(variant, 2, [&] {
      // Two identical lines show that the counter goes up by one per entity. At a thickness of
      // 0.005 they are plain LINE records; a wide line in R12 would take further handles for its
      // vertices and its end.
      cad::Output().SelectLayer(1, 15);
      profileView.DrawLine(1, 0, 1, 0, 0, 10, 0, 0.005, 0);
      profileView.DrawLine(1, 0, 1, 0, 0, 10, 0, 0.005, 0);
    });
    EXPECT_EQ(ValuesOf(Section(groups, "ENTITIES"), "  5"), (std::vector<std::string>{"4E21", "4E22"}));
  }
}

// In version 2000 the table side carries handles (5, and 105 for dimension styles), owners (330)
// and subclass markers (100). R12 must have none of these, so every group of the section is looked
// at, not just the first record.
TEST_F(DxfFile, R12TableRecordsCarryNoHandles) {
  const auto groups = Write(kR12, 2, [] {});
  const auto tables = Section(groups, "TABLES");
  ASSERT_FALSE(tables.empty());
  for (const auto& g : tables) {
    EXPECT_TRUE(g.first != "105" && g.first != "330" && g.first != "100") << g.first << " " << g.second;
    if (g.first == "  5") {
      EXPECT_EQ(g.second, "") << "group 5 of an R12 dimension style is its (empty) block";
    }
  }
  // The two ENDBLK records are the only table-side records with a handle.
  EXPECT_EQ(ValuesOf(Section(groups, "BLOCKS"), "  5"), (std::vector<std::string>{"07D1", "07D2"}));
}

// The scope decides which layers are defined: kind 2 has layer "0" and the 28 configured ones,
// kind 0 adds one per plan project, and kind 3 has layer "0" alone. Hence 1 + 28 = 29, and 29 + 3
// projects = 32.
TEST_F(DxfFile, LayerTablePerScope) {
  const struct {
    int kind;
    std::vector<cad::TPlanProject> projects;
    // The count line is four blanks and then the number, not a number aligned to a width: "    1"
    // and "    29" both start with four blanks.
    const char* countLine;
    std::vector<std::string> lastNames;
  } cases[] = {
      {2, {{1, 34}, {2, 0}}, "    29", {"ODNOSNIKI_TEKST", "WYMIARY", "LINIE_ODNOSZACE"}},
      {0, {{1, 34}, {2, 0}, {7, 5}}, "    32", {"LINIE_ODNOSZACE", "1", "2", "7"}},
      {0, {}, "    29", {"LINIE_ODNOSZACE"}},
      {3, {{1, 34}}, "    1", {"0"}},
  };
  for (const auto variant : {k2000, kR12}) {
    for (const auto& c : cases) {
      // The projects are set for kinds 2 and 3 as well, to show that they add no layers there.
      output.PlanProjects = c.projects;
      const auto groups = Write(variant, c.kind, [] {}, "LayerTablePerScope-" + std::to_string(c.kind));
      const auto layers = Table(Section(groups, "TABLES"), "LAYER");
      const auto count = std::find_if(layers.begin(), layers.end(), [](const Group& g) { return g.first == " 70"; });
      ASSERT_NE(count, layers.end());
      EXPECT_EQ(count->second, c.countLine) << c.kind;
      const auto names = ValuesOf(layers, "  2");
      // Group 2 occurs once for the table itself and once per layer, hence the 1 added. The count
      // is parsed from its padded text; it has to match because readers may rely on it.
      ASSERT_EQ(names.size(), 1 + std::stoul(c.countLine)) << "the count is the number of layers: " << c.kind;
      EXPECT_EQ(names[1], "0");
      // The lists are compared from their ends, since project layers come after the configured
      // ones, in the order of PlanProjects and named by their numbers.
      EXPECT_TRUE(std::equal(c.lastNames.rbegin(), c.lastNames.rend(), names.rbegin())) << c.kind;
    }
  }
  // Project layers are grey; a configured colour stays, none set gives white.
  Config().LayerTable[27].Colour = 12;
  Config().LayerTable[28].Colour = -1;
  output.PlanProjects = {{4, 34}};
  const auto groups = Write(k2000, 0, [] {}, "LayerColours");
  const auto colours = ValuesOf(Table(Section(groups, "TABLES"), "LAYER"), " 62");
  // The table head has no group 62, so index 0 is layer "0", indexes 1 to 28 are the configured
  // layers with the same numbers, and 29 is the project's layer: 30 in all.
  ASSERT_EQ(colours.size(), 30u);
  EXPECT_EQ(colours[0], "     7");
  EXPECT_EQ(colours[27], "     12");
  EXPECT_EQ(colours[28], "     7");
  // The project was given as {4, 34}, yet its layer has colour 8: the second number of the pair
  // does not become the layer's colour.
  EXPECT_EQ(colours[29], "     8");
}

// The table and the entities must spell a layer with the same bytes. If one of them missed the
// capitals or the code page, the entity would name a layer that the file does not define.
TEST_F(DxfFile, PolishLayerNamesInCapitalsOfCodePage1250) {
  Config().LayerTable[5].Name = "rzędne";
  for (const auto variant : {k2000, kR12}) {
    const auto groups = Write(variant, 2, [&] {
      cad::Output().SelectLayer(1, 5);
      profileView.DrawCircle(1, 0, 1, 10, 10, 0, 1, 0);
    });
    // The literal is split because a hexadecimal escape takes every hex digit that follows it:
    // unsplit, the D of "DNE" would be read as part of the escape.
    const std::string capital = "RZ\xCA" "DNE";  // Ę is 0xCA in code page 1250
    EXPECT_EQ(CountOf(Table(Section(groups, "TABLES"), "LAYER"), {"  2", capital}), 1u);
    EXPECT_EQ(ValuesOf(Section(groups, "ENTITIES"), "  8"), std::vector<std::string>{capital});
  }
}

// Style fields are the name, the font, the height and the width factor. Five styles are replaced
// so that each shows one rule: an explicit extension, a missing one, a TrueType font and an empty
// name.
TEST_F(DxfFile, TextStylesFontsAndWidths) {
  auto& st = Config().TextStyles;
  st[1] = {"Opis", "romans.shx", 2.5, 0.75};
  st[2] = {"Bez", "isocp", 2.0, 1.0};
  st[3] = {"Ariel", "Arial", 3.0, 0.8};
  st[4] = {"Times", "times.ttf", 3.5, 1.0};
  st[5] = {"", "txt.shx", 2.0, 1.0};
  for (const auto variant : {k2000, kR12}) {
    const auto groups = Write(variant, 2, [] {});
    const auto styles = Table(Section(groups, "TABLES"), "STYLE");
    // The style without a name has no record of its own (its texts take STANDARD).
    EXPECT_EQ(ValuesOf(styles, " 70")[0], "    30");
    const auto names = ValuesOf(styles, "  2");
    // The 30 records are the three fixed styles plus the 28 of the profile, less the nameless
    // style 5; the table's own name makes 31 values.
    ASSERT_EQ(names.size(), 1u + 30);
    // Index 0 is the table's name, then come the three fixed styles, then the configured ones in
    // order. Style 5 has no record, so style 6 directly follows TIMES.
    EXPECT_EQ(std::vector<std::string>(names.begin() + 1, names.begin() + 9),
              (std::vector<std::string>{"STANDARD", "ANNOTATIVE", "OPISOWY", "OPIS", "BEZ", "ARIEL", "TIMES",
                                        text::Utf8ToCp1250(text::PolishUpper(st[6].Name))}));
    const auto fonts = ValuesOf(styles, "  3");
    // Group 3 has no entry for the table head, so the configured fonts start at index 3, after the
    // fixed styles. Fonts are written in capitals, and one without an extension gets it: isocp
    // becomes ISOCP.SHX and Arial becomes ARIAL.TTF.
    EXPECT_EQ(std::vector<std::string>(fonts.begin() + 3, fonts.begin() + 7),
              (std::vector<std::string>{"ROMANS.SHX", "ISOCP.SHX", "ARIAL.TTF", "TIMES.TTF"}));
    EXPECT_EQ(ValuesOf(styles, " 41")[3], "0.8") << "width factor 0.75 with one decimal";
    EXPECT_EQ(ValuesOf(styles, " 42")[3], "2.5");
    // TrueType fonts carry their face name in version 2000.
    const auto faces = ValuesOf(styles, "1000");
    if (variant == k2000) {
      // The face name keeps the configured letter case and loses the extension, unlike the file
      // name in group 3: "times.ttf" gives TIMES.TTF there and "times" here.
      EXPECT_EQ(faces, (std::vector<std::string>{"Arial", "times"}));
      EXPECT_EQ(ValuesOf(styles, "1071"), (std::vector<std::string>{"       34", "       34"}));
    } else {
      EXPECT_TRUE(faces.empty());
    }
  }
  // The bare frame holds the three fixed styles only.
  const auto bare = Table(Section(Write(k2000, 3, [] {}, "BareStyles"), "TABLES"), "STYLE");
  EXPECT_EQ(ValuesOf(bare, " 70")[0], "     3");
  EXPECT_EQ(ValuesOf(bare, "  2").size(), 1u + 3);
}

// Names that are distinct in the configuration can become equal in the file, where a reader finds
// records by name. The test ties three things together: records are unique, the counts match them,
// and each entity names the record that its own layer or style got.
TEST_F(DxfFile, EmptyAndClashingNamesGetOneRecordEach) {
  const auto layers = ClashingLayerNames();
  const auto styles = ClashingStyleNames();
  for (const auto& c : layers) Config().LayerTable[c.Index].Name = c.Configured;
  for (const auto& c : styles) Config().TextStyles[c.Index].Name = c.Configured;
  // Project 1 comes twice and must give one layer. Project 5 meets the configured layer "5" and
  // becomes "5_2"; project 0 becomes "0_3", because layer 10, also named "0", already took "0_2".
  output.PlanProjects = {{1, 34}, {5, 0}, {1, 3}, {0, 0}};
  const auto file = [](const std::string& utf8) { return text::Utf8ToCp1250(utf8); };

  for (const auto variant : {k2000, kR12}) {
    for (const int kind : {2, 0}) {
      SCOPED_TRACE((variant == k2000 ? "2000, kind " : "R12, kind ") + std::to_string(kind));
      // The expected lists are filled inside the draw callback, in step with the calls, so they
      // are in drawing order. They are declared per pass because both loops write a new file.
      std::vector<std::pair<std::string, std::string>> wantLayers;
      std::vector<std::string> wantStyles;
      const auto groups = Write(variant, kind, [&] {
        for (const auto& c : layers) {
          cad::Output().SelectLayer(1, c.Index);
          profileView.DrawLine(1, 0, 1, 0, 0, 10, 0, 0.005, 0);
          // A layer without a record of its own sends its entities to "0". The thin width keeps
          // them LINE records, so the record type can be expected too.
          wantLayers.emplace_back("LINE", file(c.Record.empty() ? "0" : c.Record));
        }
        // Projects: on the plan their own layers; one the table lacks (7), and any in a profile, on "0".
        for (const auto& [number, plan] : std::vector<std::pair<int, std::string>>{{1, "1"}, {5, "5_2"}, {7, "0"}}) {
          // A negative number selects a project's layer. Project 0 is not drawn here, as its
          // negated number would still be 0.
          cad::Output().SelectLayer(1, -number);
          profileView.DrawLine(1, 0, 1, 0, 0, 10, 0, 0.005, 0);
          wantLayers.emplace_back("LINE", kind == 0 ? plan : "0");
        }
        for (const auto& c : styles) {
          // No layer is selected for the texts, so they stay on the last one chosen, project 7.
          // The table lacks that project, and the texts are therefore expected on "0" for both
          // kinds.
          profileView.DrawText(1, 0, 1, 0, "x", 0, 0, 2, 0, 0, 0, c.Index);
          wantLayers.emplace_back("TEXT", "0");
          // Styles up to 28 are defined for a profile and those from 29 on for the plan. A text
          // whose style is outside the file's scope falls back to STANDARD, just like one whose
          // style has an empty name.
          const bool inScope = kind == 0 ? c.Index >= 29 : c.Index <= 28;
          wantStyles.push_back(inScope && !c.Record.empty() ? file(c.Record) : "STANDARD");
        }
      }, "ClashingNames-" + std::to_string(kind));

      const auto tables = Section(groups, "TABLES");
      for (const char* table : {"LAYER", "STYLE"}) {
        const auto records = Table(tables, table);
        auto names = ValuesOf(records, "  2");
        names.erase(names.begin());  // the table's own name
        EXPECT_EQ(std::stoul(ValuesOf(records, " 70").at(0)), names.size()) << table;
        std::vector<std::string> keys;
        for (const auto& n : names) {
          EXPECT_FALSE(n.empty()) << table;
          // The keys are in capitals because names that differ only in letter case count as the
          // same record.
          keys.push_back(NameKey(n));
        }
        // adjacent_find sees only neighbours that are equal, so the keys must be sorted first.
        std::sort(keys.begin(), keys.end());
        EXPECT_EQ(std::adjacent_find(keys.begin(), keys.end()), keys.end()) << table << " holds a name twice";
      }
      const auto layerTable = Table(tables, "LAYER");
      for (const auto& c : layers) {
        if (!c.Record.empty()) {
          EXPECT_EQ(CountOf(layerTable, G("  2", c.Record)), 1u) << c.Record;
        }
      }
      EXPECT_EQ(CountOf(layerTable, {"  2", ""}), 0u);
      const auto layerNames = ValuesOf(layerTable, "  2");
      std::vector<std::string> projects;
      for (const auto& p : ClashingProjectLayers()) projects.push_back(p.second);
      if (kind == 0) {
        EXPECT_TRUE(std::equal(projects.begin(), projects.end(), layerNames.end() - 3)) << "in table order, one per number";
      } else {
        // That is 28 values: the table's name, layer "0" and the 28 configured layers, less the
        // two whose names are empty or blank.
        EXPECT_EQ(layerNames.size(), 1u + 1 + 28 - 2) << "no project layers; layers 3 and 11 have none of their own";
      }
      const auto styleTable = Table(tables, "STYLE");
      for (const auto& c : styles) {
        const bool inScope = kind == 0 ? c.Index >= 29 : c.Index <= 28;
        if (!c.Record.empty()) {
          // The check works both ways: a style in scope has exactly one record, and one out of
          // scope has none, which is why its texts had to fall back to STANDARD.
          EXPECT_EQ(CountOf(styleTable, G("  2", c.Record)), inScope ? 1u : 0u) << c.Record;
        }
      }
      EXPECT_EQ(CountOf(styleTable, {"  2", "Standard"}), 0u);

      const auto entities = Section(groups, "ENTITIES");
      // Whole lists are compared, so an entity that is missing, added or out of order fails as
      // well as one on the wrong layer: 15 layers, 3 projects and 8 texts make 26 entries.
      EXPECT_EQ(EntityLayers(entities), wantLayers);
      EXPECT_EQ(TextStyles(entities), wantStyles);
    }
  }
}

// Version 2000 has two more line types than R12 and starts with ByBlock; both end with ZIGZAG.
TEST_F(DxfFile, LineTypeTables) {
  const struct {
    TOutputVariant variant;
    const char* count;
    size_t records;
    const char* first;
  } cases[] = {{k2000, "    62", 62, "ByBlock"}, {kR12, "    60", 60, "CONTINUOUS"}};
  for (const auto& c : cases) {
    const auto ltypes = Table(Section(Write(c.variant, 2, [] {}), "TABLES"), "LTYPE");
    const auto names = ValuesOf(ltypes, "  2");
    EXPECT_EQ(ValuesOf(ltypes, " 70")[0], c.count);
    ASSERT_EQ(names.size(), 1 + c.records);
    EXPECT_EQ(names[1], c.first);
    EXPECT_EQ(names.back(), "ZIGZAG");
    // ACAD_ISO15W100: ten elements, the count after five blanks.
    const auto iso15 = std::find(ltypes.begin(), ltypes.end(), Group{"  2", "ACAD_ISO15W100"});
    ASSERT_NE(iso15, ltypes.end());
    const auto count = std::find_if(iso15, ltypes.end(), [](const Group& g) { return g.first == " 73"; });
    EXPECT_EQ(count->second, "     10");
    // The elements are counted from this record's group 73 up to the next LTYPE record. Without
    // that bound the elements of later line types would be counted too. The announced number and
    // the real one must agree.
    EXPECT_EQ(std::count_if(count, std::find(count, ltypes.end(), Group{"  0", "LTYPE"}),
                            [](const Group& g) { return g.first == " 49"; }),
              10);
    // Comparing the two truth values checks both directions: R12 must have no group 74, and
    // version 2000 must have at least one.
    EXPECT_EQ(ValuesOf(ltypes, " 74").empty(), c.variant == kR12);
    // Polish descriptions in code page 1250, nothing outside it.
    EXPECT_EQ(CountOf(ltypes, G("  3", " linia długa kreska kropka ____ . ____ . ____ . ____ . _")), 1u);
    // The byte 0x81 stands for no character in code page 1250, so its presence would mean that
    // text went into the file unconverted.
    for (const auto& g : ltypes) EXPECT_EQ(g.second.find('\x81'), std::string::npos);
  }
}

TEST_F(DxfFile, EntityRecordOfEveryPrimitive) {
  view::TFormView flatView{view::kProfileViewMode};
  flatView.BindOutput(&output);
  // These scales stretch circles across, where the fixture's profile view stretches them upwards,
  // so the two together cover both directions of an ellipse's major axis.
  flatView.HorzScale = 0.1;
  flatView.VertScale = 1;
  const std::string L15 = "TABELA_LINIE", L16 = "TABELA_WARTOSCI", L5 = "KAN_STUDNIE";
  const std::vector<Group> head2000 = {{"330", "1F"}, {"100", "AcDbEntity"}};
  // The head of the first entity: type, handle 4E21, (owner,) layer, (subclass).
  const auto head = [&](TOutputVariant v, const char* type, const std::string& layer, const char* subclass) {
    // Each case writes a file of its own with a single drawing call, so its entity always has the
    // first handle, 4E21. A case that drew something before the expected entity would shift it.
    std::vector<Group> g = {{"  0", type}, {"  5", "4E21"}};
    if (v == k2000) g.insert(g.end(), head2000.begin(), head2000.end());
    g.push_back({"  8", layer});
    if (v == k2000) g.push_back({"100", subclass});
    return g;
  };
  // The first list is taken by value and extended, so shared parts such as ellipseTail are left as
  // they are and can be used again.
  const auto cat = [](std::vector<Group> a, const std::vector<Group>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
  };
  // A version 2000 TEXT closes with a second AcDbText marker, after its alignment groups; R12 has
  // no subclass markers.
  const auto textEnd = [](TOutputVariant v) { return v == k2000 ? std::vector<Group>{{"100", "AcDbText"}} : std::vector<Group>{}; };
  // Every R12 vertex is a record with its own handle and repeats the layer of its polyline.
  const auto r12Vertex = [](const char* handle, const std::string& layer, const char* x, const char* y) {
    return std::vector<Group>{{"  0", "VERTEX"}, {"  5", handle}, {"  8", layer}, {" 10", x}, {" 20", y}, {" 30", "0.0"}};
  };

  struct Case {
    const char* name;
    TOutputVariant variant;
    std::function<void()> draw;
    std::vector<Group> expected;
    int kind = 2;  // the tables written first: 2 the profile, 0 the plan
  };
  std::vector<Case> cases;
  // The expected groups are built here at once, but the draw functions run after this loop has
  // ended. They capture by reference, so they must not use v.
  for (const auto v : {k2000, kR12}) {
    cases.push_back({"thin line", v,
                     [&] {
                       cad::Output().SelectLayer(1, 15);
                       profileView.DrawLine(1, 0, 1, 10, 20.5, 110.25, 20.5, 0.005, 0);
                     },
                     cat(head(v, "LINE", L15, "AcDbLine"), {{" 10", "10.000"}, {" 20", "20.500"}, {" 30", "0.0"},
                                                            {" 11", "110.250"}, {" 21", "20.500"}, {" 31", "0.0"}})});
    // With 10 as the last argument the radius 0.6 comes out as 6.000 and the shape stays a CIRCLE;
    // with 5, further down, the same radius gives an ellipse.
    cases.push_back({"circle in level units", v,
                     [&] {
                       cad::Output().SelectLayer(1, 5);
                       profileView.DrawCircle(1, 0, 1, 100, 200, 0, 0.6, 10);
                     },
                     cat(head(v, "CIRCLE", L5, "AcDbCircle"),
                         {{" 10", "100.000"}, {" 20", "200.000"}, {" 30", "0.0"}, {" 40", "6.000"}})});
    // The height argument 0 comes out as 2.00, while the 3 of the next case is kept. Without an
    // angle or an alignment, groups 50, 72 and the second point are left out. The sign ¤ becomes
    // the diameter code %%C in version 2000 and is dropped in R12.
    cases.push_back({"left text, no angle", v,
                     [&] {
                       cad::Output().SelectLayer(1, 16);
                       profileView.DrawText(1, 0, 1, 1, "Rzędna dna ¤200", 40, 30, 0, 0, 0, 0, 2);
                     },
                     cat(cat(head(v, "TEXT", L16, "AcDbText"),
                             {{" 10", "40.000"}, {" 20", "30.000"}, {" 30", "0.0"}, {" 40", "2.00"},
                              G("  1", v == k2000 ? "Rzędna dna %%C200" : "Rzędna dna 200"), {" 41", "0.80"},
                              {"  7", "P_WART"}}),
                         textEnd(v))});
    // For an aligned text readers place it by the second point (11, 21), so the position is
    // repeated there. The angle stands between the text and the width factor.
    cases.push_back({"centred text at an angle", v,
                     [&] {
                       cad::Output().SelectLayer(1, 16);
                       profileView.DrawText(1, 0, 1, 0, "Kąt; 45°", 120, 30, 3, 0, 30, 1, 2);
                     },
                     cat(cat(head(v, "TEXT", L16, "AcDbText"),
                             {{" 10", "120.000"}, {" 20", "30.000"}, {" 30", "0.0"}, {" 40", "3.00"}, G("  1", "Kąt; 45°"),
                              {" 50", "30.0"}, {" 41", "0.80"}, {"  7", "P_WART"}, {" 72", "     1"},
                              {" 11", "120.000"}, {" 21", "30.000"}, {" 31", "0.0"}}),
                         textEnd(v))});
    // Alignment 5 fits the text between two points, which also give its slope, so no angle is
    // written. In this record the text comes after the alignment, not before the width factor as
    // in the other texts.
    cases.push_back({"fitted text", v,
                     [&] {
                       cad::Output().SelectLayer(1, 16);
                       profileView.DrawFittedText(1, 0, 1, 1, "i=2,5‰", 40, 20, 140, 20.25, 0, 4);
                     },
                     cat(cat(head(v, "TEXT", L16, "AcDbText"),
                             {{" 10", "40.000"}, {" 20", "20.000"}, {" 30", "0.0"}, {" 40", "2.00"}, {" 41", "0.80"},
                              {"  7", "P_SPAD"}, {" 72", "     5"}, G("  1", "i=2,5‰"), {" 11", "140.000"},
                              {" 21", "20.250"}, {" 31", "0.0"}}),
                         textEnd(v))});
  }
  // Version 2000: light-weight polylines and ellipses with the major axis along the longer side.
  cases.push_back({"wide line", k2000,
                   [&] {
                     cad::Output().SelectLayer(1, 15);
                     profileView.DrawLine(1, 0, 1, 10, 20.5, 110.25, 20.5, 0.5, 0);
                   },
                   cat(head(k2000, "LWPOLYLINE", L15, "AcDbPolyline"),
                       {{" 90", "       2"}, {" 43", "0.5"}, {" 10", "10.000"}, {" 20", "20.500"}, {" 10", "110.250"},
                        {" 20", "20.500"}})});
  // The negative width makes an outline: half of 0.4 on either side of x 150 gives 149.800 and
  // 150.200, as a closed polyline of four points. The 0.5 in group 43 is the width of the
  // outline's own line, not the 0.4.
  cases.push_back({"thick vertical line as its outline", k2000,
                   [&] {
                     cad::Output().SelectLayer(1, 8);
                     profileView.DrawLine(1, 0, 1, 150, 92, 150, 60, -0.4, 0);
                   },
                   cat(head(k2000, "LWPOLYLINE", "KAN_KANALY", "AcDbPolyline"),
                       {{" 90", "       4"}, {" 70", "     1"}, {" 43", "0.5"}, {" 10", "149.800"}, {" 20", "92.000"},
                        {" 10", "149.800"}, {" 20", "60.000"}, {" 10", "150.200"}, {" 20", "60.000"},
                        {" 10", "150.200"}, {" 20", "92.000"}})});
  // Shared by both ellipses. Group 40 is the ratio of the minor to the major axis, 0.6 / 6 = 0.1,
  // and the parameters from 0 to two pi make the ellipse complete.
  const std::vector<Group> ellipseTail = {{" 31", "0.0"}, {"210", "0.0"}, {"220", "0.0"}, {"230", "1.0"},
                                          {" 40", "0.100"}, {" 41", "0.0"}, {" 42", "6.283185307179586"}};
  cases.push_back({"ellipse taller than wide", k2000,
                   [&] {
                     cad::Output().SelectLayer(1, 5);
                     profileView.DrawCircle(1, 0, 1, 130, 200, 0, 0.6, 5);
                   },
                   cat(cat(head(k2000, "ELLIPSE", L5, "AcDbEllipse"),
                           {{" 10", "130.000"}, {" 20", "200.000"}, {" 30", "0.0"}, {" 11", "0.000"}, {" 21", "-6.000"}}),
                       ellipseTail)});
  // The view's scales turn the radius 0.6 into 6 across and 0.6 upwards, so the major axis is (6,
  // 0). The profile view gives the reverse, and its axis points down: (0, -6).
  cases.push_back({"ellipse wider than tall", k2000,
                   [&] {
                     cad::Output().SelectLayer(1, 5);
                     flatView.DrawCircle(1, 0, 1, 130, 200, 0, 0.6, 5);
                   },
                   cat(cat(head(k2000, "ELLIPSE", L5, "AcDbEllipse"),
                           {{" 10", "130.000"}, {" 20", "200.000"}, {" 30", "0.0"}, {" 11", "6.000"}, {" 21", "0.000"}}),
                       ellipseTail)});
  // The height 3 comes out as 1.50 at the fixture's drawing scale. The tables are those of a
  // profile (kind 2 by default), where style 47 is out of scope, so the text takes STANDARD.
  cases.push_back({"plan text height follows the drawing scale", k2000,
                   [&] {
                     cad::Output().SelectLayer(1, 9);
                     planView.DrawText(1, 1, 1, 0, "x", 5000, 6000, 3, 0, 0, 0, 47);
                   },
                   cat(cat(head(k2000, "TEXT", "UZBR_PODZ", "AcDbText"),
                           {{" 10", "5000.000"}, {" 20", "6000.000"}, {" 30", "0.0"}, {" 40", "1.50"}, {"  1", "x"},
                            {" 41", "0.80"}, {"  7", "STANDARD"}}),
                       textEnd(k2000))});
  // The closing 0 picks the plan's tables, without which there would be no layer for project 2.
  // The width -0.3 gives a polyline 0.3 wide here, and the two levels at the end of the call do
  // not reach the record.
  cases.push_back({"route line on its project's layer", k2000,
                   [&] {
                     cad::Output().SelectLayer(1, -2);
                     planView.DrawRouteLine(1, 2, 1, 5000, 6000, 5040, 6010, -0.3, 0, 101.25, 100.85);
                   },
                   cat(head(k2000, "LWPOLYLINE", "2", "AcDbPolyline"),
                       {{" 90", "       2"}, {" 43", "0.3"}, {" 10", "5000.000"}, {" 20", "6000.000"},
                        {" 10", "5040.000"}, {" 20", "6010.000"}}),
                   0});
  // R12: POLYLINE, VERTEX and SEQEND, widths only when there is one.
  cases.push_back({"wide line", kR12,
                   [&] {
                     // One wide line takes four handles in R12: the POLYLINE, its two vertices and
                     // the SEQEND. Group 66 announces the vertices, and 40 and 41 are the widths
                     // at the start and at the end.
                     cad::Output().SelectLayer(1, 15);
                     profileView.DrawLine(1, 0, 1, 10, 20.5, 110.25, 20.5, 0.5, 0);
                   },
                   cat(cat(cat({{"  0", "POLYLINE"}, {"  5", "4E21"}, {"  8", L15}, {" 66", "     1"}, {" 40", "0.5"},
                                {" 41", "0.5"}, {" 10", "10.000"}, {" 20", "20.500"}, {" 30", "0.0"}},
                               r12Vertex("4E22", L15, "10.000", "20.500")),
                           r12Vertex("4E23", L15, "110.250", "20.500")),
                       {{"  0", "SEQEND"}, {"  5", "4E24"}, {"  8", L15}})});
  cases.push_back({"section of a layer without weight", kR12,
                   [&] {
                     // The weight is changed when the case is drawn, not when the list is built,
                     // so the cases before it still see the configured one. Without a weight,
                     // groups 40 and 41 are missing from the record.
                     Config().LayerTable[12].Weight = 0;
                     cad::Output().SelectLayer(1, 12);
                     profileView.DrawSectionRectangle(1, 0, 1, 7, 1, 200, 60, 230, 66);
                   },
                   cat(cat(cat(cat(cat({{"  0", "POLYLINE"}, {"  5", "4E21"}, {"  8", "PODSYPKI"}, {" 66", "     1"},
                                        {" 70", "     1"}, {" 10", "200.000"}, {" 20", "60.000"}, {" 30", "0.0"}},
                                       r12Vertex("4E22", "PODSYPKI", "200.000", "60.000")),
                                   r12Vertex("4E23", "PODSYPKI", "230.000", "60.000")),
                               r12Vertex("4E24", "PODSYPKI", "230.000", "66.000")),
                           r12Vertex("4E25", "PODSYPKI", "200.000", "66.000")),
                       {{"  0", "SEQEND"}, {"  5", "4E26"}, {"  8", "PODSYPKI"}})});

  int n = 0;
  for (const auto& c : cases) {
    output.RebuildStyleTexts();
    const auto entities = Section(Write(c.variant, c.kind, c.draw, "entity-" + std::to_string(n++)), "ENTITIES");
    // The whole section is compared, so groups in another order or an entity too many also fail.
    EXPECT_EQ(entities, c.expected) << c.name << (c.variant == k2000 ? " (2000)" : " (R12)");
  }

  // R12 has no ellipse: 20 vertices around the centre, the first at the right end.
  const auto r12 = Section(Write(kR12, 2, [&] {
                             cad::Output().SelectLayer(1, 5);
                             profileView.DrawCircle(1, 0, 1, 130, 200, 0, 0.6, 5);
                           }, "r12-ellipse"),
                           "ENTITIES");
  EXPECT_EQ(CountOf(r12, {"  0", "VERTEX"}), 20u);
  EXPECT_EQ(CountOf(r12, {" 70", "     1"}), 1u);
  const auto xs = ValuesOf(r12, " 10");
  const auto ys = ValuesOf(r12, " 20");
  // The POLYLINE record has a point of its own, so index 0 is not a vertex and the 20 vertices are
  // 1 to 20.
  ASSERT_EQ(xs.size(), 21u);
  EXPECT_EQ(xs[1] + " " + ys[1], "130.600 200.000");
  // The step is 360 / 20 = 18 degrees, so vertex 6 is five steps on, at 90 degrees: the top of the
  // ellipse, 6 above the centre, while vertex 1 is 0.6 to the right of it.
  EXPECT_EQ(xs[6] + " " + ys[6], "130.000 206.000");
}

// Two rules are checked on one file: calls with a preview colour leave no entity, and calls with
// zero scales or a negative width still leave valid numbers.
TEST_F(DxfFile, PreviewOnlyAndDegenerateCallsKeepTheFileSound) {
  view::TFormView zeroScales{view::kProfileViewMode};
  zeroScales.BindOutput(&output);
  zeroScales.HorzScale = 0;
  zeroScales.VertScale = 0;
  zeroScales.DetailLevel = 3;
  for (const auto variant : {k2000, kR12}) {
    const auto groups = Write(variant, 2, [&] {
      cad::Output().SelectLayer(1, 5);
      // Negative colours belong to the preview.
      profileView.DrawLine(1, 0, 1, 0, 0, 10, 10, 0, -8);
      profileView.DrawLine(1, 0, 1, 0, 0, 10, 10, -0.5, -1);
      const TTaggedPoint v[3] = {{0, 0, 0, 0}, {1, 1, 0, 0}, {2, 0, 0, 0}};
      profileView.DrawPolyline(1, 0, 1, 0, 0, v, 2, -1, 0);
      profileView.DrawArc(1, 0, 1, 0, 0, 0, 5, 0, 0, 1, -1, 0, 0);
      profileView.DrawText(1, 0, 1, 0, "podgląd", 0, 0, 2, -8, 0, 0, 2);
      // Zero scales: circles and outlines stay finite.
      zeroScales.DrawCircle(1, 0, 1, 10, 10, 0, 2, 5);
      // In the profile view the 5 and the 10 give different shapes. With zero scales there is no
      // ratio to form an ellipse from, and both calls are expected as a CIRCLE.
      zeroScales.DrawCircle(1, 0, 1, 10, 10, 0, 2, 10);
      zeroScales.DrawLine(1, 0, 1, 0, 0, 10, 10, -0.5, 0);
      // An arc of a negative width is drawn with no width.
      profileView.DrawArc(1, 0, 1, 0, 0, 0, 5, 0, 0, 1, 0, -0.5, 0);
    });
    const auto entities = Section(groups, "ENTITIES");
    // Nine calls give four entities: the two circles, the outline of the thick line and the arc.
    // The five preview calls before them must leave nothing.
    const std::vector<std::string> expectedTypes = {"CIRCLE", "CIRCLE", variant == k2000 ? "LWPOLYLINE" : "POLYLINE",
                                                    variant == k2000 ? "LWPOLYLINE" : "POLYLINE"};
    std::vector<std::string> types;
    for (const auto& g : entities) {
      if (g.first == "  0" && g.second != "VERTEX" && g.second != "SEQEND") types.push_back(g.second);
      const int code = std::stoi(g.first);
      // Codes 10 to 59 hold real numbers in DXF. Allowing just digits, a point and a minus sign
      // catches "nan" and "inf", which a division by a zero scale would print.
      if (code >= 10 && code <= 59) {
        EXPECT_EQ(g.second.find_first_not_of("-.0123456789"), std::string::npos) << g.first << " " << g.second;
      }
    }
    EXPECT_EQ(types, expectedTypes);
    if (variant == k2000) {
      // The arc is drawn last, so the last width is its own: -0.5 has become 0.0.
      EXPECT_EQ(ValuesOf(entities, " 43").back(), "0.0");
    } else {
      EXPECT_EQ(ValuesOf(entities, " 40").size(), 3u) << "radii and the outline's width only";
    }
  }
}

// The section must depend neither on the kind of drawing nor on what is drawn, so a full profile
// is compared with a plan holding one route line.
TEST_F(DxfFile, ObjectsAreTheSameInEveryDrawing) {
  output.PlanProjects = {{1, 34}, {2, 0}, {3, 0}};
  const auto profile = Section(Write(k2000, 2, [&] { DrawSampleDrawing(profileView, planView, 1); }, "objects-profile"),
                               "OBJECTS");
  const auto plan = Section(Write(k2000, 0, [&] {
                              cad::Output().SelectLayer(1, -1);
                              planView.DrawRouteLine(1, 1, 1, 0, 0, 10, 10, 0, 0, 0, 0);
                            }, "objects-plan"),
                            "OBJECTS");
  ASSERT_FALSE(profile.empty());
  EXPECT_EQ(profile, plan);
  const std::vector<Group> start = {{"  0", "DICTIONARY"}, {"  5", "C"}, {"330", "0"}, {"100", "AcDbDictionary"},
                                    {"281", "     1"}, {"  3", "ACAD_COLOR"}, {"350", "6B"}};
  EXPECT_TRUE(std::equal(start.begin(), start.end(), profile.begin()));
  // This empty group is also what the expected tail in FramesOfBothVersions shows before the last
  // ENDSEC.
  EXPECT_EQ(profile.back(), (Group{"  3", ""}));
  EXPECT_EQ(CountOf(profile, {"  0", "LAYOUT"}), 3u);
  EXPECT_EQ(CountOf(profile, {"  0", "SCALE"}), 33u);
  EXPECT_EQ(CountOf(profile, {"  0", "VISUALSTYLE"}), 16u);
  // The total covers the object types that are not counted by name: 3 layouts, 33 scales and 16
  // visual styles leave 55 others.
  EXPECT_EQ(std::count_if(profile.begin(), profile.end(), [](const Group& g) { return g.first == "  0"; }), 107);
}

TEST_F(DxfFile, HandleSeedIsAboveEveryHandle) {
  // One sample drawing leaves the header in the file's buffer to the end; a hundred take the file past the
  // buffer, so the seed goes into a header already on disk.
  for (const auto& [variant, samples] : {std::pair{k2000, 1}, {kR12, 1}, {k2000, 100}, {kR12, 100}}) {
    const std::string name = "HandleSeed-" + std::to_string(samples);
    // The count is copied into the lambda under another name, because a structured binding cannot
    // be captured directly before C++20.
    const auto groups = Write(variant, 2, [&, n = samples] {
      for (int i = 0; i < n; ++i) DrawSampleDrawing(profileView, planView, 1);
    }, name);
    if (samples > 1) {
      // This guards the premise of the large case: if the samples ever became too small, the
      // header might never leave the buffer and the case would repeat the small one unnoticed.
      EXPECT_GT(fs::file_size(CadOutputFolder("dxf") / (name + (variant == k2000 ? "-2000" : "-r12") + ".dxf")),
                uintmax_t{1} << 20);
    }
    const auto header = Section(groups, "HEADER");
    const auto at = std::find(header.begin(), header.end(), Group{"  9", "$HANDSEED"});
    ASSERT_NE(at, header.end());
    const int64_t seed = std::stoll((at + 1)->second, nullptr, 16);
    int64_t highest = 0;
    for (const auto& g : groups) {
      // Dimension styles have their handle in group 105. Empty values are the block names of R12
      // dimension styles, and a value of 16 hexadecimal digits or more could exceed the signed
      // 64-bit range and make stoll throw.
      if ((g.first == "  5" || g.first == "105") && !g.second.empty() && g.second.size() < 16) {
        highest = std::max<int64_t>(highest, std::stoll(g.second, nullptr, 16));
      }
    }
    // A highest handle above the first entity's shows that entities were really scanned; otherwise
    // the comparison below could pass on table handles alone.
    EXPECT_GT(highest, 0x4E21);
    EXPECT_EQ(seed, highest + 1);
  }
}

// On Linux every write to /dev/full fails for lack of space. The file is opened directly and not
// through Write, which would read the path back.
TEST_F(DxfFile, WriteErrorsRaiseOnceAndCloseQuietly) {
  UseFormat(TOutputFormat::Dxf, k2000);
  const struct {
    const char* name;
    // With one sample the error can surface as late as the flush on closing; with 400 it comes up
    // while drawing. Both must reach the caller as a DrawingIoError.
    int profiles;  // samples drawn: one stays in the buffer, many overflow it
  } cases[] = {{"small drawing", 1}, {"large drawing", 400}};
  for (const auto& c : cases) {
    bool raised = false;
    try {
      output.OpenDrawingFile(ui::Shell(), "/dev/full");
      output.WriteDrawingDefinitions(2);
      for (int i = 0; i < c.profiles; ++i) DrawSampleDrawing(profileView, planView, 1);
      // Closing belongs inside the try block, since for the small drawing this is the call that
      // has to raise.
      output.CloseDrawingFile();
    } catch (const cad::DrawingIoError&) {
      raised = true;
    }
    EXPECT_TRUE(raised) << c.name;
    // Once the error has been reported, a further close must be quiet and leave the output closed,
    // so that clean-up code can call it without a second exception.
    EXPECT_NO_THROW(output.CloseDrawingFile()) << c.name;
    EXPECT_FALSE(output.IsOpen()) << c.name;
  }
}

// The header's extents, limits and paper limits and the VPORT's view are written when the drawing is
// complete: over what was drawn, also when the header went to disk long before (a hundred samples
// take the file past its buffer), and over the template's sheet when nothing was drawn.
TEST_F(DxfFile, ViewValuesFollowTheDrawing) {
  // Gives x and y from the two groups after the variable's name. An ASSERT cannot be used in a
  // lambda that returns a value, so a missing variable yields NAN, which fails the later
  // comparisons instead of reading past the end.
  const auto point = [](const std::vector<Group>& header, const char* name) {
    const auto at = std::find(header.begin(), header.end(), Group{"  9", name});
    EXPECT_NE(at, header.end()) << name;
    if (at == header.end() || header.end() - at < 3) return std::pair<double, double>{NAN, NAN};
    return std::pair<double, double>{std::stod((at + 1)->second), std::stod((at + 2)->second)};
  };
  // Groups 12 and 22 are the centre of the view and 40 is its height. A missing group makes at()
  // throw, which fails the test.
  const auto view = [](const std::vector<Group>& tables) {
    const auto vport = Table(tables, "VPORT");
    return std::tuple<double, double, double>{std::stod(ValuesOf(vport, " 12").at(0)),
                                              std::stod(ValuesOf(vport, " 22").at(0)),
                                              std::stod(ValuesOf(vport, " 40").at(0))};
  };
  // The width of the view divided by its height; the width itself is not stored among the values
  // read above.
  const double aspect = 1.839565741857659;
  for (const auto variant : {k2000, kR12}) {
    for (const int samples : {0, 1, 100}) {
      SCOPED_TRACE(std::to_string(samples) + (variant == k2000 ? " 2000" : " R12"));
      const auto groups = Write(variant, 2, [&, n = samples] {
        for (int i = 0; i < n; ++i) DrawSampleDrawing(profileView, planView, 1);
      }, "View-" + std::to_string(samples));
      const auto header = Section(groups, "HEADER");
      const auto [x0, y0] = point(header, "$EXTMIN");
      const auto [x1, y1] = point(header, "$EXTMAX");
      const auto [lx0, ly0] = point(header, "$LIMMIN");
      const auto [lx1, ly1] = point(header, "$LIMMAX");
      const auto [px0, py0] = point(header, "$PLIMMIN");
      const auto [px1, py1] = point(header, "$PLIMMAX");
      const auto [cx, cy, height] = view(Section(groups, "TABLES"));
      // Nothing drawn: the extents are all zero and the limits are the 420 by 297 sheet. Its
      // centre is (210, 148.5), and the height stays 297, because the width needs only 420 / 1.84,
      // about 228.
      if (samples == 0) {
        EXPECT_EQ(std::vector<double>({x0, y0, x1, y1}), std::vector<double>({0, 0, 0, 0}));
        EXPECT_EQ(std::vector<double>({lx0, ly0, lx1, ly1}), std::vector<double>({0, 0, 420, 297}));
        EXPECT_EQ(std::vector<double>({cx, cy, height}), std::vector<double>({210, 148.5, 297}));
      } else {
        // The sample's table rule starts at x 20 and its route line reaches y 6010.5.
        EXPECT_LE(x0, 20);
        EXPECT_GE(y1, 6010.5);
        EXPECT_LT(x0, x1);
        EXPECT_LT(y0, y1);
        EXPECT_TRUE(lx0 < x0 && ly0 < y0 && lx1 > x1 && ly1 > y1) << "the limits hold the extents with a margin";
        EXPECT_NEAR(cx, (lx0 + lx1) / 2, 1e-6);
        EXPECT_NEAR(cy, (ly0 + ly1) / 2, 1e-6);
        // The view must hold the limits both ways, so its height is the larger of their height and
        // the height at which their width just fits.
        EXPECT_NEAR(height, std::max(ly1 - ly0, (lx1 - lx0) / aspect), 1e-6);
      }
      // The paper limits start at the origin and take over the size of the limits, not their
      // position.
      EXPECT_EQ(std::vector<double>({px0, py0, px1, py1}), std::vector<double>({0, 0, lx1 - lx0, ly1 - ly0}))
          << "the paper is the limits' size";
    }
  }
}

TEST(DxfNumbers, PaddedRealsKeepTheirWidthAndValue) {
  // The values run from everyday coordinates to ones too long for plain decimals, and to both
  // infinities. The text must have the same length for all of them, so that a value written later
  // can take the exact place of an earlier one.
  for (const double v : {0.0, 1.5, -1.5, 420.0, 5570120.123456, -6540300.25, 1e15, -9.87654321e15, 3e16, -4.5e200,
                         HUGE_VAL, -HUGE_VAL}) {
    const std::string s = cad::PaddedDxfReal(v);
    EXPECT_EQ(s.size(), size_t(cad::kDxfViewDigits)) << s;
    // DXF has no infinity, so it is expected as the largest double of the same sign.
    const double expected = std::isfinite(v) ? v : std::copysign(DBL_MAX, v);
    // The tolerance has two parts: 5e-7 is half a unit of the sixth decimal and governs ordinary
    // coordinates, while the relative part governs the huge values. stod would throw if the text
    // had been rounded up beyond the range of a double.
    EXPECT_NEAR(std::stod(s), expected, std::fabs(expected) * 1e-15 + 5e-7) << s;
    EXPECT_EQ(s.find_first_not_of("-0123456789.E+"), std::string::npos) << s;
  }
}

TEST(DxfNumbers, FastFixedFormatMatchesFormatFixedDot) {
  // A fixed seed repeats the same values on every run with the same library, so a failure can be
  // reproduced.
  std::mt19937_64 rng(20240611);
  std::uniform_int_distribution<int> decimals(0, 6);
  std::uniform_int_distribution<int> exponent(-8, 13);
  std::uniform_real_distribution<double> mantissa(-10, 10);
  std::uniform_int_distribution<uint64_t> bits;
  // ASSERT_EQ leaves just this lambda, so the loops go on after a mismatch. The value is printed
  // in hexadecimal because decimal digits could hide the last bits that decide the rounding.
  const auto check = [](double v, int d) {
    std::string fast;
    cad::AppendFixedDot(fast, v, d);
    ASSERT_EQ(fast, FormatFixedDot(v, d)) << std::hexfloat << v << " with " << d << " decimals";
  };
  for (int i = 0; i < 200000; ++i) {
    const int d = decimals(rng);
    check(mantissa(rng) * std::pow(10.0, exponent(rng)), d);
    // Halves and near-halves at the rounding digit, where a multiplication would round wrongly.
    const double half = (static_cast<double>(static_cast<int64_t>(bits(rng) % 2000000) - 1000000) + 0.5) / std::pow(10.0, d);
    // With two decimals, for example, 1234.5 / 100 gives 12.345, which a double can hold only
    // slightly off. The rounding has to follow the stored value, whereas multiplying by 100 again
    // may land on an exact half.
    check(half, d);
    check(std::nextafter(half, 0.0), d);
    check(std::nextafter(half, 1e300), d);
    // Any bit pattern: non-finite values, subnormals and huge numbers take the slow road.
    double raw;
    const uint64_t b = bits(rng);
    // The bits are copied with memcpy, as reading the integer through a double pointer would break
    // the aliasing rules.
    std::memcpy(&raw, &b, sizeof raw);
    check(raw, d);
  }
  // Chosen values at up to 12 decimals, beyond the 6 of the random part: both zeros, ties, and
  // carries that run through all digits, such as 999999999.9996, which at three decimals becomes
  // 1000000000.000.
  for (const double v : {0.0, -0.0, 0.0005, -0.0005, 0.0015, 2.675, 1e12, 999999999.9996, -999999999.9996, 0.35})
    for (int d = 0; d <= 12; ++d) check(v, d);
}

}  // namespace
}  // namespace cadtest
