// Node descriptions in their three variants, the derived values of route nodes and fitting
// objects as the recalculation writes them, and entries from outside that must not upset it.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "LabelsFixture.h"
#include "compute/LabelDictionary.h"
#include "compute/NodeTypes.h"
#include "compute/RouteLevels.h"
#include "compute/Wells.h"
#include "data/NumberText.h"
#include "data/AuxCursorSet.h"
#include "data/Program.h"

namespace computetest {
namespace {

// The texts of one node's first description in the three variants, copied out of the row as plain
// strings, so that they stay comparable after a later update has rewritten the row.
struct NodeTexts {
  std::string v0, v1, v2;
};

// Puts one small project into the tables and runs the recalculation on a single node of it. A row
// keeps what earlier calls of Update entered: a call writes the pipe size and the fields it is
// given, and nothing else. A test that wants an earlier entry gone therefore has to pass it as an
// empty text, as many calls do with Rodz and Dn.
class NodeTypesRowTest : public ComputeRowsFixture {
 protected:
  // Project 1 with the dictionary switched on and read word by word; profile 1 with nodes at 0,
  // 50 and 80 m on a 300 mm pipe, terrain 100, pipe 97.
  void MakeProject(const Values& project = {}, const Values& profile = {}) {
    Values p{{"N4", int64_t(0x11)}};
    p.insert(p.end(), project.begin(), project.end());
    AddProject(1, p);
    AddProfile(1, 1, 0, 0, profile);
    const Values node{{"N18", 100.0}, {"N22", 97.0}, {"N69", Str("300")}};
    AddRoute(1, 1, 0, 0, {{0, "PZ", node}, {50, "PZ", node}, {80, "PZ", node}});
    AddTerm(1, "studnia", "manhole", "Schacht");
    AddTerm(1, "nowa", "new", "neu");
  }

  // Enters values on the node at mb and runs the node's recalculation as a profile pass does.
  void Update(double mb, const Values& entries) {
    // The order matters: the cursors are set on the project and its dictionary is loaded before
    // the node is looked up, and the row must be the current one before Edit. The busy guard is
    // held until after Post.
    Position(1);
    compute::LoadLabelDictionary(P());
    ASSERT_TRUE(NodeAt(mb));
    datatest::Busy busy(P());
    Nodes().Edit();
    // The pipe size goes in before the entries, so a test that passes ODn itself has the last
    // word.
    Nodes().FieldByName("ODn").SetString("300");
    for (const auto& [name, v] : entries) Nodes().FieldByName(name).SetValue(v);
    // The second argument is the key of the profile's last node, its distance in metres times 100:
    // the last node at 80 m gives 8000, and the node at 50 m has the key 5000.
    compute::UpdateNodeDescription(P(), 8000);
    EXPECT_EQ(Nodes().State(), tables::DataSetState::Edit);  // the caller posts
    Nodes().Post();
  }

  // The short readers take the row the node cursor stands on. After Update that is still the node
  // just posted, so no new search is needed.
  std::string S(const char* field) { return Nodes().FieldByName(field).AsString(); }
  double F(const char* field) { return Nodes().FieldByName(field).AsFloat(); }
  NodeTexts Descriptions() { return {S("_Text1"), S("_Ozn1"), S("_Opis1")}; }
};

void ExpectTexts(const NodeTexts& t, const std::string& v0, const std::string& v1, const std::string& v2,
                 const std::string& what) {
  // Expectations rather than assertions: if one variant is wrong, the other two are still compared
  // and reported, with the case named in the message.
  EXPECT_EQ(t.v0, v0) << what;
  EXPECT_EQ(t.v1, v1) << what;
  EXPECT_EQ(t.v2, v2) << what;
}

TEST_F(NodeTypesRowTest, ThreeVariantsWithTheDictionary) {
  MakeProject();
  // The size text is in millimetres and the derived sizes are in metres, so 1200 becomes 1.2. The
  // short words are normalised for _Typ and _Rodz, while the descriptions keep the words as
  // entered.
  Update(50, {{"Typ", Str("studnia")}, {"Rodz", Str("spad")}, {"Dn", Str("1200")}});
  EXPECT_EQ(S("_Typ"), "STUDNIA");
  EXPECT_EQ(S("_Rodz"), "SPADOWA");
  EXPECT_EQ(S("Stat"), "Typowy");
  EXPECT_EQ(S("_Stat"), "128");
  EXPECT_NEAR(F("_Dn"), 1.2, 1e-9);
  EXPECT_NEAR(F("_Dw"), 1.2, 1e-9);
  EXPECT_EQ(S("Index"), "1200");
  // The entered words are shown, lower-cased; variant 2 puts the kind first and marks a word
  // without a dictionary entry.
  ExpectTexts(Descriptions(), "studnia spad ¤1.2m", "manhole spad ¤1.2m", "[spad] Schacht ¤1.2m", "words");
  // Bit 16 tells that the dictionary replaced something in the first description. One word is
  // enough: studnia became manhole and Schacht, though spad has no entry. With stu further down
  // nothing is found, and the bit is clear again.
  EXPECT_EQ(Nodes().FieldByName("ONr").AsInteger() & 16, 16);

  SetOption(27, 0, true);  // capital letters in node descriptions
  // No entries are passed, so the words and the size of the previous call are still in the row and
  // the option alone makes the difference. Capitals reach the words and the bracketed kind, but
  // not the unit after the size.
  Update(50, {});
  ExpectTexts(Descriptions(), "STUDNIA SPAD ¤1.2m", "MANHOLE SPAD ¤1.2m", "[SPAD] SCHACHT ¤1.2m", "capitals");

  SetOption(27, 0, false);
  // The kind is emptied explicitly, or spad would remain from before. 800 mm gives 0.8 m, and a
  // size below one metre is written with three decimals, 0.800, where 1.2 had one.
  Update(50, {{"Typ", Str("stu")}, {"Rodz", Str("")}, {"Dn", Str("800")}});
  EXPECT_EQ(S("Stat"), "???");  // too small for a standard well
  ExpectTexts(Descriptions(), "stu ¤0.800m", "stu ¤0.800m", "[stu] ¤0.800m", "abbreviation shown as typed");
  EXPECT_EQ(Nodes().FieldByName("ONr").AsInteger() & 16, 0);
}

// While a pass is open the shown words of a type and kind are remembered: a node whose entries
// or options differ from the one before in a single value still gets its own texts and mask.
TEST_F(NodeTypesRowTest, DescriptionsInAPassFollowEveryEntry) {
  MakeProject();
  const Values base{{"Typ", Str("studnia")}, {"Rodz", Str("spad")}, {"Dn", Str("1200")}};
  // Each case departs from the base row in one value: the type word, the kind word, a missing kind
  // or the capitals option. A remembered text that ignored that value would show up as the base
  // row's text.
  const struct {
    const char* name;
    Values entries;
    bool capitals;
  } cases[] = {
      {"type", {{"Typ", Str("nowa")}, {"Rodz", Str("spad")}, {"Dn", Str("1200")}}, false},
      {"kind", {{"Typ", Str("studnia")}, {"Rodz", Str("nowa")}, {"Dn", Str("1200")}}, false},
      {"no kind", {{"Typ", Str("studnia")}, {"Rodz", Str("")}, {"Dn", Str("1200")}}, false},
      {"capitals", base, true},
  };
  // Sets the option on every call, not only for capitals, because it outlasts the call and would
  // otherwise leak from one row into the next. The result is the three texts and the mask of the
  // same recalculation.
  auto describe = [&](const Values& entries, bool capitals) {
    SetOption(27, 0, capitals);
    Update(50, entries);
    return std::pair{Descriptions(), Nodes().FieldByName("ONr").AsInteger()};
  };
  for (const auto& c : cases) {
    // The expected result is taken before the pass is opened, so it comes from a recalculation
    // without remembered words. Inside the pass the base row goes first to fill the memory, and
    // then the case's row has to give the same texts and mask as it did alone.
    const auto [expected, mask] = describe(c.entries, c.capitals);
    compute::NodeDescriptionPass pass(P());
    const auto [before, beforeMask] = describe(base, false);
    // Guards the test itself: if the base row and the case had equal texts, a stale text could not
    // be told from a right one and the comparison below would pass for nothing.
    ASSERT_NE(before.v0 + before.v1 + before.v2, expected.v0 + expected.v1 + expected.v2) << c.name;
    const auto [got, gotMask] = describe(c.entries, c.capitals);
    ExpectTexts(got, expected.v0, expected.v1, expected.v2, c.name);
    EXPECT_EQ(gotMask, mask) << c.name;
  }
}

TEST_F(NodeTypesRowTest, OwnDescriptions) {
  MakeProject();
  const Values well{{"Typ", Str("studnia")}, {"Rodz", Str("")}, {"Dn", Str("1000")}, {"RC2", Str("96.5")}};
  Update(50, well);
  // The bottom level is read back from a first run instead of being written out, so the expected
  // texts follow the level rule. Own descriptions change the wording only, so this one value
  // serves all cases.
  const double bottom = F("_RC2");
  const compute::TLabelTexts& l = compute::LabelTexts(P());
  auto level = [&](int v) { return l.InvertLevelLabel[static_cast<size_t>(v)] + FormatFixedDot(bottom, 2); };

  // What the entry does: "-" suppresses everything, the level included. Empty and "AUTO" in either
  // case give the automatic text. A leading "+" keeps the type word and puts the own words where
  // the size stood. Plain text replaces type and size but not the level; variant 0 keeps its
  // capital letter, and the dictionary still finds "Studnia" under studnia. With "^&" the prefix
  // is dropped and the three variants get the same word, without brackets in variant 2.
  const struct {
    const char* own;
    std::string v0, v1, v2;
  } cases[] = {
      {"-", "", "", ""},
      {"", "studnia ¤1.0m, " + level(0), "manhole ¤1.0m, " + level(1), "Schacht ¤1.0m, " + level(2)},
      {"AUTO", "studnia ¤1.0m, " + level(0), "manhole ¤1.0m, " + level(1), "Schacht ¤1.0m, " + level(2)},
      {"auto", "studnia ¤1.0m, " + level(0), "manhole ¤1.0m, " + level(1), "Schacht ¤1.0m, " + level(2)},
      {"+nowa", "studnia nowa, " + level(0), "manhole new, " + level(1), "Schacht neu, " + level(2)},
      {"Studnia nowa", "Studnia nowa, " + level(0), "manhole new, " + level(1), "Schacht neu, " + level(2)},
      {"^&inna", "inna, " + level(0), "inna, " + level(1), "inna, " + level(2)},
  };
  for (const auto& c : cases) {
    // Every case starts from a fresh copy of the well's entries with its own Ozn1, which
    // overwrites the one left in the row by the case before.
    Values v = well;
    v.push_back({"Ozn1", Str(c.own)});
    Update(50, v);
    ExpectTexts(Descriptions(), c.v0, c.v1, c.v2, c.own);
  }
}

TEST_F(NodeTypesRowTest, GullyWithATrap) {
  MakeProject();
  // Rodz is left empty, and _Rodz is filled by the rule all the same. Neither word has a
  // dictionary entry, so variants 0 and 1 agree and variant 2 brackets both, the kind first.
  Update(50, {{"Typ", Str("wpust")}, {"Rodz", Str("")}, {"Dn", Str("U")}});
  EXPECT_EQ(S("_Rodz"), "ULICZNY");
  // The kind word gets the trap; a bare "U" shows no size.
  ExpectTexts(Descriptions(), "wpust zasyfonowany", "wpust zasyfonowany", "[zasyfonowany] [wpust]", "U");
  // Typ is still wpust from the call before. The digits after the letter are millimetres: U500
  // gives 0.5 m, which is then shown as 0.500.
  Update(50, {{"Dn", Str("U500")}});
  EXPECT_NEAR(F("_Dn"), 0.5, 1e-9);
  EXPECT_EQ(Descriptions().v0, "wpust zasyfonowany ¤0.500m");
}

TEST_F(NodeTypesRowTest, DefaultTypeAndSizeOfTheProject) {
  MakeProject({{"N32", Str("stu")}, {"N35", Str("1500")}});
  Update(50, {{"Typ", Str("")}});
  // The project's abbreviation is kept in the program in its normalised form. The size rule
  // receives it from there, which lets it tell whether a node has the default type and may take
  // the project's 1500.
  EXPECT_EQ(P().DefaultNodeType, "STUDNIA");
  EXPECT_EQ(S("_Typ"), "STUDNIA");
  EXPECT_EQ(S("Stat"), "Typowy");
  EXPECT_NEAR(F("_Dn"), 1.5, 1e-9);
  EXPECT_EQ(S("Index"), "1500");
  EXPECT_EQ(S("Dn"), "");  // the project's size is used, not written into the node
  Update(50, {{"Typ", Str("komora")}});
  EXPECT_NEAR(F("_Dn"), 3.0, 1e-9);  // another type does not take the default size
}

TEST_F(NodeTypesRowTest, PrecastSystemLosesItsSizeText) {
  MakeProject();
  // The kind decides the size of this system: the entered 1500 is dropped and d2 gives 1.2 m. The
  // size text and the index must end as null, not just as empty texts, hence the checks with
  // IsNull.
  Update(50, {{"Typ", Str("bs")}, {"Rodz", Str("d2")}, {"Dn", Str("1500")}});
  EXPECT_EQ(S("Stat"), "BS");
  EXPECT_EQ(S("_Rodz"), "D2");
  EXPECT_TRUE(Nodes().FieldByName("Dn").IsNull());
  EXPECT_TRUE(Nodes().FieldByName("Index").IsNull());
  EXPECT_NEAR(F("_Dn"), 1.2, 1e-9);
}

TEST_F(NodeTypesRowTest, TypeWithoutWellClearsTheConstruction) {
  MakeProject();
  Update(50, {{"Typ", Str("studnia")}, {"Dn", Str("1200")}});
  // Looks through the whole construction of the well: the numbers SK11 to SK40 and the ten pairs
  // of texts W and Sm. One value left over anywhere makes it true, so a partial clearing is
  // noticed.
  auto constructionSet = [&] {
    bool any = false;
    for (int i = 11; i <= 40; ++i) any = any || F(("SK" + std::to_string(i)).c_str()) != 0;
    for (int i = 1; i <= 10; ++i) {
      any = any || !S(("W" + std::to_string(i)).c_str()).empty();
      any = any || !S(("Sm" + std::to_string(i)).c_str()).empty();
    }
    return any;
  };
  // Without this check the later one could pass on a row that had no construction to clear.
  ASSERT_TRUE(constructionSet());
  // The size has to be emptied too, or the 1200 of the well would still be in the row. The type
  // loses its Polish letter when normalised, rów to ROW. With no well the size is 0, and the width
  // falls back to the pipe: 300 mm, 0.3 m.
  Update(50, {{"Typ", Str("rów")}, {"Dn", Str("")}});
  EXPECT_EQ(S("_Typ"), "ROW");
  EXPECT_EQ(S("Stat"), "");
  EXPECT_FALSE(constructionSet());
  EXPECT_NEAR(F("_Dn"), 0, 1e-12);
  EXPECT_NEAR(F("_Dw"), 0.3, 1e-9);
}

TEST_F(NodeTypesRowTest, CatalogueValuesAndTheValueSourceMask) {
  MakeProject();
  AddTextRow(1, compute::kFittingCategory, "STUDNIA", {{"N34", Str("A")}, {"N39", Str("Studnia rewizyjna")}});
  AddTextRow(1, compute::kWellCategory, "1500", {{"N32", Str("X")}, {"N35", Str("2000")}});
  Update(50, {{"Typ", Str("studnia")}, {"ODn", Str("300")}});
  // The catalogue's size class "A" sizes the well by its pipes; its description is used as it is.
  EXPECT_NEAR(F("_Dn"), 1.2, 1e-9);
  ExpectTexts(Descriptions(), "Studnia rewizyjna", "Studnia rewizyjna", "Studnia rewizyjna", "catalogue");
  // The mask 0xFF0F leaves out the bits 16 to 128, among them the dictionary's bit 16, so the
  // comparison covers the catalogue's bits alone. Bit 8 goes with the catalogue's description and
  // disappears below when an own description takes its place; bit 4 stays.
  EXPECT_EQ(Nodes().FieldByName("ONr").AsInteger() & 0xFF0F, 4 | 8);

  Update(50, {{"Ozn1", Str("Inna")}});  // an own description replaces the catalogue's
  EXPECT_EQ(Descriptions().v0, "Inna");
  EXPECT_EQ(Nodes().FieldByName("ONr").AsInteger() & 0xFF0F, 4);

  // Ozn1 is emptied to bring the catalogue's description and its bit 8 back. The text 1500 is the
  // key of the well row added above, which brings 4096 and 32768: together with 4 and 8 the mask
  // is 36876.
  Update(50, {{"Ozn1", Str("")}, {"Dn", Str("1500")}});  // the size text finds the well catalogue's row
  EXPECT_EQ(Nodes().FieldByName("ONr").AsInteger() & 0xFF0F, 4 | 8 | 4096 | 32768);
  EXPECT_EQ(Descriptions().v0, "Studnia rewizyjna ¤1.5m");  // an own size is shown after it
}

// The reader and writer of a fitting's levels: the normalised type and kind, the row's and the
// catalogue's entries, the project's level reference and the level placement reach the rule, and
// both levels reach the row.
TEST_F(NodeTypesRowTest, FittingLevels) {
  MakeProject();
  AddTextRow(1, compute::kFittingCategory, "HYDRANT", {{"N27", Str("P@1.5")}, {"N28", Str("strop")}});
  Append("Baza4.db", {{"N0", int64_t(1)}, {"N1", int64_t(1)}, {"N2", int64_t(0)}, {"N3", int64_t(0)},
                      {"N8", 25.0}, {"N9", Str("arm")}, {"N18", 100.0}, {"N20", 0.2}, {"N22", 97.0}});
  Position(1);
  compute::LoadLabelDictionary(P());
  Cursor& o = P().DP->ObiektyPom;
  // Writes all four entries every time, empty ones included, so no case inherits an entry from the
  // one before. The table holds a single fitting, so the first row is the right one, and the
  // lambda posts what the recalculation leaves in edit state.
  auto update = [&](const char* type, const char* kind, const char* top, const char* bottom) {
    o.First();
    datatest::Busy busy(P());
    o.Edit();
    o.FieldByName("Typ").SetString(type);
    o.FieldByName("Rodz").SetString(kind);
    o.FieldByName("RC1").SetString(top);
    o.FieldByName("RC2").SetString(bottom);
    compute::UpdateFittingDescription(P());
    o.Post();
  };
  // Terrain 100, a 0.2 m pipe at 97.0 (invert levels: axis 97.1).
  const struct {
    const char *type, *kind, *top, *bottom;
    double topLevel, bottomLevel;
  } cases[] = {
      {"znak", "", "", "", 100.5, 99.7},          // the type as normalised
      {"bud", "ściana", "", "", 102, 99},         // the kind too
      {"hyd", "", "L101.5", "@-1", 101.5, 96},    // the row's entries
      {"hydrant", "", "", "", 101.5, 97.2},       // the catalogue's, found by the type as typed
  };
  for (const auto& c : cases) {
    update(c.type, c.kind, c.top, c.bottom);
    const std::string what = std::string(c.type) + "/" + c.kind + "/" + c.top + "/" + c.bottom;
    EXPECT_NEAR(o.FieldByName("_RC1").AsFloat(), c.topLevel, 1e-9) << what;
    EXPECT_NEAR(o.FieldByName("_RC2").AsFloat(), c.bottomLevel, 1e-9) << what;
  }

  compute::SetLevelFractions(P(), true);  // levels at the axis: the invert 0.1 below
  update("kol", "", "", "dno");
  EXPECT_NEAR(o.FieldByName("_RC2").AsFloat(), 96.9, 1e-9);
  {
    // Kt has to be posted before the next update, which reads it from the project's row. The
    // bottom of the valve is then the axis itself, 97.0, and not the invert at 96.9.
    datatest::Busy busy(P());
    Cursor& projects = P().DM->Projekty;
    projects.Edit();
    projects.FieldByName("Kt").SetFloat(1);  // the project's levels refer to the axis
    projects.Post();
  }
  update("arm", "zasuwa", "", "");
  EXPECT_NEAR(o.FieldByName("_RC2").AsFloat(), 97.0, 1e-9);
}

// The readers: the row's entries ("AUTO" is none) and what the rules need of the profile, the
// project, the program, the drawing options and the catalogues.
TEST_F(NodeTypesRowTest, ReadersTakeTheRowAndItsContext) {
  MakeProject({{"N32", Str("kom")}, {"N35", Str("1500")}, {"N8", 2.0}});  // a heating network
  AddTextRow(1, compute::kFittingCategory, "STUDNIA",
             {{"N27", Str("@1")}, {"N28", Str("~dno")}, {"N34", Str("A")}, {"N39", Str("z katalogu")}});
  Append("Baza4.db", {{"N0", int64_t(1)}, {"N1", int64_t(1)}, {"N2", int64_t(0)}, {"N3", int64_t(0)},
                      {"N8", 25.004}, {"N9", Str("arm")}, {"N18", 100.0}, {"N20", 0.2}, {"N21", 0.01},
                      {"N22", 97.0}, {"N27", Str("L1")}, {"N28", Str("dno")}, {"N29", Str("0.3")},
                      {"N31", Str("Typowy")}, {"N32", Str("hyd")}, {"N33", Str("AUTO")}, {"N36", Str("^PE")},
                      {"N38", Str("nowa")}});
  Position(1);
  compute::LoadLabelDictionary(P());
  // The readers take the catalogue's values from what this lookup leaves in the shared label
  // dictionary, so it has to run before them. The default type is then set by hand, because no
  // recalculation runs in this test to derive it.
  compute::LookUpFittingCatalogue(P(), "studnia", "");
  P().DefaultNodeType = "KOMORA";
  compute::SetLevelFractions(P(), true);
  SetOption(27, 0, true);  // capitals in node descriptions
  SetOption(11, 1, true);  // relative levels only with "@"
  ASSERT_TRUE(NodeAt(50));
  {
    datatest::Busy busy(P());
    Nodes().Edit();
    // Derived fields are entered along with the user's own, since the readers for size and
    // description expect the earlier steps to have filled them. _Typ deliberately disagrees with
    // the empty Typ, which shows which of the two a reader takes.
    const Values entries{{"Typ", Str("")},    {"Rodz", Str("AUTO")}, {"Dn", Str("1200")},   {"Mat", Str("5")},
                         {"Ozn1", Str("^x")}, {"RC2", Str("~96")},   {"RN3", 0.01},         {"ORN3", -0.02},
                         {"_D0", 0.25},       {"Stat", Str("Typowy")}, {"_Typ", Str("STUDNIA")}, {"_ODn", 0.3},
                         {"_Dn", 1.2},        {"_RC2", 96.0}};
    for (const auto& [name, v] : entries) Nodes().FieldByName(name).SetValue(v);
    // Left null on purpose, next to a filled _D0, to cover both states of such a field.
    Nodes().FieldByName("_RW0").Clear();
    Nodes().Post();
  }

  const compute::NodeTypeInput type = compute::ReadNodeTypeInput(P(), compute::kRouteSource);
  EXPECT_TRUE(type.RouteNode);
  EXPECT_EQ(type.Type, "kom") << "the project's type for a node without one";
  EXPECT_EQ(type.Kind, "");
  EXPECT_TRUE(type.Prefabricated);

  // Unlike the type reader, this one takes the derived type STUDNIA and not the project's "kom".
  // The two slopes come from different fields, RN3 for the outgoing and ORN3 for the incoming one,
  // and the fraction 0.5 follows from the levels set to the axis above.
  const compute::NodeDimensionInput size = compute::ReadNodeDimensionInput(P(), compute::kRouteSource, 8000);
  EXPECT_EQ(size.Key, 5000);
  EXPECT_EQ(size.LastNodeKey, 8000);
  EXPECT_EQ(size.System, "Typowy");
  EXPECT_EQ(size.Type, "STUDNIA");
  EXPECT_EQ(size.SizeText, "1200");
  EXPECT_DOUBLE_EQ(size.D, 0.3);
  EXPECT_DOUBLE_EQ(size.Level, 97);
  EXPECT_DOUBLE_EQ(size.SlopeOut, 0.01);
  EXPECT_DOUBLE_EQ(size.SlopeIn, -0.02);
  EXPECT_EQ(size.D0, 0.25);
  EXPECT_FALSE(size.RW0);
  EXPECT_EQ(size.LevelAxisFraction, 0.5f);
  EXPECT_FALSE(size.ConnectedBranch);
  EXPECT_TRUE(size.HeatingNetwork);
  EXPECT_EQ(size.DefaultType, "KOMORA");
  EXPECT_EQ(size.ProjectSizeText, "1500");
  EXPECT_EQ(size.CatalogueSize, "A");
  EXPECT_EQ(size.BottomEntry, "~96");
  EXPECT_DOUBLE_EQ(size.Terrain, 100);
  EXPECT_TRUE(size.RelativeLevelsOnlyWithAt);

  // The entries are passed on as typed: an empty type stays empty here and is not replaced by the
  // project's type, and "AUTO" as the kind becomes empty. The markers "^" and "~" are kept for the
  // rule to interpret.
  const compute::NodeDescriptionInput text = compute::ReadNodeDescriptionInput(P(), compute::kRouteSource);
  EXPECT_FALSE(text.Fitting);
  EXPECT_TRUE(text.Capitals);
  EXPECT_EQ(text.OwnText, "^x");
  EXPECT_EQ(text.TypeEntry, "");
  EXPECT_EQ(text.KindEntry, "");
  EXPECT_EQ(text.SizeEntry, "1200");
  EXPECT_EQ(text.Type, "STUDNIA");
  EXPECT_DOUBLE_EQ(text.Size, 1.2);
  EXPECT_DOUBLE_EQ(text.BottomLevel, 96);
  EXPECT_EQ(text.BottomEntry, "~96");
  EXPECT_EQ(text.CatalogueText, "z katalogu");
  EXPECT_EQ(text.CatalogueBottom, "~dno");
  EXPECT_EQ(text.WidthLabel, compute::LabelTexts(P()).WidthLabel);
  EXPECT_EQ(text.BottomLabel, compute::LabelTexts(P()).InvertLevelLabel);

  Cursor& o = P().DP->ObiektyPom;
  o.First();
  ASSERT_FALSE(o.Eof());
  const compute::NodeTypeInput fittingType = compute::ReadNodeTypeInput(P(), compute::kFittingSource);
  EXPECT_FALSE(fittingType.RouteNode);
  EXPECT_EQ(fittingType.Type, "hyd");
  EXPECT_TRUE(fittingType.Prefabricated) << "the route node's material, as the sheets expect";
  EXPECT_EQ(fittingType.RC3, "0.3");
  EXPECT_EQ(fittingType.RC4, "");

  // For a fitting the key comes from its own distance, 25.004 m giving 2500, and the last node's
  // key is 0 although 8000 is passed. One slope, 0.01, serves both directions, and the row's
  // "Typowy" is not handed over as a system here, though the description reader below does return
  // it.
  const compute::NodeDimensionInput fittingSize = compute::ReadNodeDimensionInput(P(), compute::kFittingSource, 8000);
  EXPECT_EQ(fittingSize.Key, 2500) << "Mb x 100";
  EXPECT_EQ(fittingSize.LastNodeKey, 0);
  EXPECT_EQ(fittingSize.System, "");
  EXPECT_DOUBLE_EQ(fittingSize.D, 0.2);
  EXPECT_DOUBLE_EQ(fittingSize.SlopeOut, 0.01);
  EXPECT_DOUBLE_EQ(fittingSize.SlopeIn, 0.01);
  EXPECT_FALSE(fittingSize.D0);

  // The row's entries and the catalogue's are both handed over unchanged; choosing between them is
  // left to the level rule.
  const compute::FittingLevelInput levels = compute::ReadFittingLevelInput(P());
  EXPECT_DOUBLE_EQ(levels.Terrain, 100);
  EXPECT_DOUBLE_EQ(levels.D, 0.2);
  EXPECT_DOUBLE_EQ(levels.Level, 97);
  EXPECT_EQ(levels.LevelAxisFraction, 0.5f);
  EXPECT_FALSE(levels.AxisLevels);
  EXPECT_TRUE(levels.RelativeLevelsOnlyWithAt);
  EXPECT_EQ(levels.TopEntry, "L1");
  EXPECT_EQ(levels.BottomEntry, "dno");
  EXPECT_EQ(levels.CatalogueTop, "@1");
  EXPECT_EQ(levels.CatalogueBottom, "~dno");

  const compute::NodeDescriptionInput fittingText = compute::ReadNodeDescriptionInput(P(), compute::kFittingSource);
  EXPECT_TRUE(fittingText.Fitting);
  EXPECT_FALSE(fittingText.Capitals) << "fitting objects have an option bit of their own";
  EXPECT_EQ(fittingText.TypeEntry, "hyd");
  EXPECT_EQ(fittingText.KindEntry, "");
  EXPECT_EQ(fittingText.System, "Typowy");
  EXPECT_EQ(fittingText.Material, "^PE");
  EXPECT_EQ(fittingText.SecondText, "nowa");
}

// The writers: values into their fields, the row in edit state and not posted; the label
// dictionary's flags and the catalogue's description as the descriptions leave them.
TEST_F(NodeTypesRowTest, WritersPutTheValuesIntoTheRow) {
  MakeProject();
  Position(1);
  compute::LoadLabelDictionary(P());
  ASSERT_TRUE(NodeAt(50));
  datatest::Busy busy(P());
  // The values are made up and the writers are called directly, so the row shows what each writer
  // does without the rules. The writer puts the row into edit state itself; no Edit is called
  // before it.
  compute::NodeTypeValues type;
  type.Words = {"STUDNIA", "TYPOWA", "Typowy"};
  type.Code = compute::kRouteNodeCode;
  type.Dx = 9;  // a fitting's value: not for a node
  compute::WriteNodeType(P(), compute::kRouteSource, type);
  EXPECT_EQ(Nodes().State(), tables::DataSetState::Edit);
  compute::NodeDimensions size;
  size.Size = 0.8;
  size.Width = 1.1;
  size.RectWidth = 0.7;
  size.ClearSizeText = true;
  size.Undersized = true;
  compute::WriteNodeDimensions(P(), compute::kRouteSource, size);
  // A reference to the program's shared dictionary, so the flags read further down are those the
  // writer has set. The catalogue description is filled first to make its clearing visible.
  compute::TLabelDictionary& labels = compute::LabelDictionary(P());
  labels.FittingCatalogueValues.Opis1 = "z katalogu";
  compute::NodeDescriptions texts;
  texts.First = {"a", "b", "c"};
  texts.FirstTranslated = true;
  texts.Second = {"d", "e", "f"};  // a fitting's: not for a node
  texts.ClearCatalogueDescription = true;
  compute::WriteNodeDescriptions(P(), compute::kRouteSource, texts);
  EXPECT_EQ(Nodes().State(), tables::DataSetState::Edit);
  Nodes().Post();
  EXPECT_EQ(S("_Typ"), "STUDNIA");
  EXPECT_EQ(S("_Rodz"), "TYPOWA");
  EXPECT_EQ(S("_Stat"), "128");
  EXPECT_EQ(F("_Dx"), 0.7);
  EXPECT_EQ(S("Stat"), "???") << "undersized";
  EXPECT_TRUE(Nodes().FieldByName("Dn").IsNull());
  EXPECT_TRUE(Nodes().FieldByName("Index").IsNull()) << "an empty index is null";
  EXPECT_DOUBLE_EQ(F("_Dn"), 0.8);
  EXPECT_DOUBLE_EQ(F("_Dw"), 1.1);
  EXPECT_EQ(Descriptions().v0, "a");
  EXPECT_EQ(Descriptions().v2, "c");
  EXPECT_EQ(S("_Text2"), "");
  EXPECT_TRUE(labels.NodeTextTranslated);
  EXPECT_TRUE(labels.DictionaryReplaced);
  EXPECT_FALSE(labels.SegmentTextTranslated);
  EXPECT_EQ(labels.FittingCatalogueValues.Opis1, "");

  Append("Baza4.db", {{"N0", int64_t(1)}, {"N1", int64_t(1)}, {"N2", int64_t(0)}, {"N3", int64_t(0)},
                      {"N8", 25.0}, {"N9", Str("arm")}});
  // The cursors are positioned again after the fitting was appended, before its row is looked for.
  // The same value structures are then reused with the fitting's code, and now Dx and Dy count:
  // _Dx stays 9 although the size written later still carries the width 0.7.
  Position(1);
  Cursor& o = P().DP->ObiektyPom;
  o.First();
  type.Code = compute::kFittingObjectCode;
  type.Dy = 0.4;
  compute::WriteNodeType(P(), compute::kFittingSource, type);
  compute::WriteFittingLevels(P(), {101, 96.5});
  compute::WriteNodeDimensions(P(), compute::kFittingSource, size);
  // The two flags are swapped against the node's run, so a writer that mixed up the first and
  // second description would be caught. The common replaced flag follows the description written
  // last.
  texts.FirstTranslated = false;
  texts.SecondTranslated = true;
  compute::WriteNodeDescriptions(P(), compute::kFittingSource, texts);
  EXPECT_EQ(o.State(), tables::DataSetState::Edit);
  o.Post();
  EXPECT_EQ(o.FieldByName("_Stat").AsString(), "256");
  EXPECT_EQ(o.FieldByName("Stat").AsString(), "") << "a fitting's system is its own entry";
  EXPECT_DOUBLE_EQ(o.FieldByName("_Dx").AsFloat(), 9);
  EXPECT_DOUBLE_EQ(o.FieldByName("_Dy").AsFloat(), 0.4);
  EXPECT_DOUBLE_EQ(o.FieldByName("_RC1").AsFloat(), 101);
  EXPECT_DOUBLE_EQ(o.FieldByName("_RC2").AsFloat(), 96.5);
  EXPECT_DOUBLE_EQ(o.FieldByName("_Dn").AsFloat(), 0.8);
  EXPECT_EQ(o.FieldByName("_Text1").AsString(), "a");
  EXPECT_EQ(o.FieldByName("_Opis2").AsString(), "f");
  EXPECT_TRUE(labels.SegmentTextTranslated);
  EXPECT_TRUE(labels.DictionaryReplaced) << "as the second description left it";
}

TEST_F(NodeTypesRowTest, FirstRowOfAConnectedBranchKeepsItsTexts) {
  MakeProject();
  // N11 names the node of the parent profile that this branch is connected to. Its first row
  // stands for that node, which is why its texts are not derived anew.
  AddProfile(1, 1, 1, 0, {{"N11", Str("W2")}});
  const Values node{{"N18", 100.0}, {"N22", 97.0}, {"N32", Str("studnia")}};
  AddRoute(1, 1, 1, 0, {{0, "PZ", node}, {30, "PZ", node}});
  Position(1, 1, 1, 0);
  compute::LoadLabelDictionary(P());
  Nodes().First();
  {
    datatest::Busy busy(P());
    Nodes().Edit();
    // The text and the mask 7 are markers that a recalculation of the descriptions would
    // overwrite. Type and size are still derived for the row: 1000 mm gives 1.0 m. The last node
    // lies at 30 m, hence the key 3000.
    Nodes().FieldByName("_Text1").SetString("z profilu nadrzędnego");
    Nodes().FieldByName("ONr").SetInteger(7);
    Nodes().FieldByName("Dn").SetString("1000");
    compute::UpdateNodeDescription(P(), 3000);
    Nodes().Post();
  }
  EXPECT_EQ(S("_Typ"), "STUDNIA");
  EXPECT_NEAR(F("_Dn"), 1.0, 1e-9);
  EXPECT_EQ(S("_Text1"), "z profilu nadrzędnego");
  EXPECT_EQ(Nodes().FieldByName("ONr").AsInteger(), 7);
}

TEST_F(NodeTypesRowTest, OutsideTextNeverUpsetsTheNode) {
  MakeProject();
  const std::vector<std::string> texts = {"", "AUTO", "auto", "AuTo", "-", std::string(60, 'x'), "12,5,6", "--",
                                          "-5-3", ".", "K", "K-5-3", "K99999", "B", "B-", "U/", "/", "ąęśćżźńół",
                                          "ŁÓDŹ/Ż", "999999999999999", "B999999999", "Z.", "1e308", "-200"};
  const std::vector<std::string> types = {"studnia", "komora", "wpust", "trójnik", "lift", "budynek", "bs",
                                          "hydrant", "skrzynka", "plik"};
  // Start, middle and end of the profile are tried with every pair of type and text: 3 x 10 x 24 =
  // 720 combinations, each with two updates. Sizes must stay finite numbers whatever the text
  // looks like.
  for (double mb : {0.0, 50.0, 80.0})
    for (const std::string& type : types)
      for (const std::string& t : texts) {
        const std::string what = type + " at " + std::to_string(mb) + " with '" + t + "'";
        // A known type with an odd kind and size must still leave something to show, so the text
        // is checked as well. In the second update the odd text is the type too and may be empty,
        // so only the size is checked there.
        Update(mb, {{"Typ", Str(type)}, {"Rodz", Str(t)}, {"Dn", Str(t)}, {"Ozn1", Str("")}});
        EXPECT_TRUE(std::isfinite(F("_Dn"))) << what;
        EXPECT_TRUE(std::isfinite(F("_Dw"))) << what;
        EXPECT_FALSE(S("_Text1").empty()) << what;
        Update(mb, {{"Typ", Str(t)}, {"Rodz", Str(t)}, {"Dn", Str("")}});
        EXPECT_TRUE(std::isfinite(F("_Dn"))) << what;
      }
  // "AUTO" in any case is no entry: the automatic value applies.
  Update(50, {{"Typ", Str("studnia")}, {"Rodz", Str("Auto")}, {"Dn", Str("aUTO")}});
  EXPECT_EQ(S("_Rodz"), "");
  EXPECT_NEAR(F("_Dn"), 1.2, 1e-9);
  EXPECT_EQ(S("Stat"), "Typowy");
  // The automatic size of 1.2 m is not shown: a size appears in the text when it was entered.
  EXPECT_EQ(Descriptions().v0, "studnia");
  Update(50, {{"Typ", Str("AUTO")}, {"Rodz", Str("")}, {"Dn", Str("")}});
  EXPECT_EQ(S("_Typ"), "");
  // An over-long entry is kept to the field's width, and a type with Polish letters stays as typed.
  Update(50, {{"Typ", Str("ąęśćżźńółąęśćżźńół")}, {"Dn", Str("")}});
  // Eighteen letters are cut to fifteen. The width counts characters and not bytes, so no Polish
  // letter is split.
  EXPECT_EQ(S("_Typ"), "ąęśćżźńółąęśćżź");
  EXPECT_NEAR(F("_Dw"), 0.3, 1e-9);
}

TEST_F(NodeTypesRowTest, FittingObject) {
  MakeProject();
  Append("Baza4.db", {{"N0", int64_t(1)},
                      {"N1", int64_t(1)},
                      {"N2", int64_t(0)},
                      {"N3", int64_t(0)},
                      {"N8", 25.0},
                      {"N9", Str("arm")},
                      {"N18", 100.0},
                      {"N20", 0.2},
                      {"N22", 97.0},
                      {"N32", Str("hyd")},
                      {"N33", Str("nad")},
                      {"N38", Str("nowa studnia")}});
  Position(1);
  compute::LoadLabelDictionary(P());
  Cursor& o = P().DP->ObiektyPom;
  o.First();
  ASSERT_FALSE(o.Eof());
  {
    datatest::Busy busy(P());
    // The row is not put into edit state here: the recalculation does that itself and leaves the
    // posting to the caller.
    compute::UpdateFittingDescription(P());
    o.Post();
  }
  EXPECT_EQ(o.FieldByName("_Typ").AsString(), "HYDRANT");
  EXPECT_EQ(o.FieldByName("_Rodz").AsString(), "NADZIEMNY");
  EXPECT_EQ(o.FieldByName("_Stat").AsString(), "256");
  EXPECT_NEAR(o.FieldByName("_Dx").AsFloat(), -0.05, 1e-12);
  EXPECT_NEAR(o.FieldByName("_Dy").AsFloat(), 0.1, 1e-12);
  EXPECT_NEAR(o.FieldByName("_RC1").AsFloat(), 101.0, 1e-9);
  EXPECT_NEAR(o.FieldByName("_RC2").AsFloat(), 97.0, 1e-9);  // invert levels: the pipe's level
  EXPECT_NEAR(o.FieldByName("_Dn").AsFloat(), 0, 1e-12);  // a hydrant's symbol is drawn at a profile's end only
  EXPECT_NEAR(o.FieldByName("_Dw").AsFloat(), 0.2, 1e-9);
  EXPECT_EQ(o.FieldByName("_Text1").AsString(), "hyd nad");
  EXPECT_EQ(o.FieldByName("_Text2").AsString(), "nowa studnia");
  EXPECT_EQ(o.FieldByName("_Ozn2").AsString(), "new manhole");
  EXPECT_EQ(o.FieldByName("_Opis2").AsString(), "neu Schacht");
  // Bit 32 is the second description's counterpart of bit 16. The second text was translated word
  // by word, nowa studnia to new manhole, while hyd and nad have no dictionary entries, so bit 16
  // stays clear.
  EXPECT_EQ(o.FieldByName("ONr").AsInteger(), 32);
}

}  // namespace
}  // namespace computetest
