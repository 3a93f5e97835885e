// Node descriptions in their three variants, the derived values of route nodes and fitting
// objects as the recalculation writes them, and entries from outside that must not upset it.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "LabelsFixture.h"
#include "compute/LabelDictionary.h"
#include "compute/NodeTypes.h"
#include "compute/Wells.h"
#include "compute/InstallHooks.h"
#include "data/ProgramHooks.h"
#include "data/NumberText.h"
#include "data/AuxCursorSet.h"
#include "data/Program.h"

namespace computetest {
namespace {

struct NodeTexts {
  std::string v0, v1, v2;
};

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
    Position(1);
    compute::LoadLabelDictionary();
    ASSERT_TRUE(NodeAt(mb));
    datatest::Busy busy(P());
    Nodes().Edit();
    Nodes().FieldByName("ODn").SetString("300");
    for (const auto& [name, v] : entries) Nodes().FieldByName(name).SetValue(v);
    compute::UpdateNodeDescription(8000);
    EXPECT_EQ(Nodes().State(), tables::DataSetState::Edit);  // the caller posts
    Nodes().Post();
  }

  std::string S(const char* field) { return Nodes().FieldByName(field).AsString(); }
  double F(const char* field) { return Nodes().FieldByName(field).AsFloat(); }
  NodeTexts Descriptions() { return {S("_Text1"), S("_Ozn1"), S("_Opis1")}; }
};

void ExpectTexts(const NodeTexts& t, const std::string& v0, const std::string& v1, const std::string& v2,
                 const std::string& what) {
  EXPECT_EQ(t.v0, v0) << what;
  EXPECT_EQ(t.v1, v1) << what;
  EXPECT_EQ(t.v2, v2) << what;
}

TEST_F(NodeTypesRowTest, ThreeVariantsWithTheDictionary) {
  MakeProject();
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
  EXPECT_EQ(Nodes().FieldByName("ONr").AsInteger() & 16, 16);

  SetOption(27, 0, true);  // capital letters in node descriptions
  Update(50, {});
  ExpectTexts(Descriptions(), "STUDNIA SPAD ¤1.2m", "MANHOLE SPAD ¤1.2m", "[SPAD] SCHACHT ¤1.2m", "capitals");

  SetOption(27, 0, false);
  Update(50, {{"Typ", Str("stu")}, {"Rodz", Str("")}, {"Dn", Str("800")}});
  EXPECT_EQ(S("Stat"), "???");  // too small for a standard well
  ExpectTexts(Descriptions(), "stu ¤0.800m", "stu ¤0.800m", "[stu] ¤0.800m", "abbreviation shown as typed");
  EXPECT_EQ(Nodes().FieldByName("ONr").AsInteger() & 16, 0);
}

TEST_F(NodeTypesRowTest, OwnDescriptions) {
  MakeProject();
  const Values well{{"Typ", Str("studnia")}, {"Rodz", Str("")}, {"Dn", Str("1000")}, {"RC2", Str("96.5")}};
  Update(50, well);
  const double bottom = F("_RC2");
  const compute::TLabelTexts& l = compute::LabelTexts();
  auto level = [&](int v) { return l.InvertLevelLabel[static_cast<size_t>(v)] + FormatFixedDot(bottom, 2); };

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
    Values v = well;
    v.push_back({"Ozn1", Str(c.own)});
    Update(50, v);
    ExpectTexts(Descriptions(), c.v0, c.v1, c.v2, c.own);
  }
}

TEST_F(NodeTypesRowTest, GullyWithATrap) {
  MakeProject();
  Update(50, {{"Typ", Str("wpust")}, {"Rodz", Str("")}, {"Dn", Str("U")}});
  EXPECT_EQ(S("_Rodz"), "ULICZNY");
  // The kind word gets the trap; a bare "U" shows no size.
  ExpectTexts(Descriptions(), "wpust zasyfonowany", "wpust zasyfonowany", "[zasyfonowany] [wpust]", "U");
  Update(50, {{"Dn", Str("U500")}});
  EXPECT_NEAR(F("_Dn"), 0.5, 1e-9);
  EXPECT_EQ(Descriptions().v0, "wpust zasyfonowany ¤0.500m");
}

TEST_F(NodeTypesRowTest, DefaultTypeAndSizeOfTheProject) {
  MakeProject({{"N32", Str("stu")}, {"N35", Str("1500")}});
  Update(50, {{"Typ", Str("")}});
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
  auto constructionSet = [&] {
    bool any = false;
    for (int i = 11; i <= 40; ++i) any = any || F(("SK" + std::to_string(i)).c_str()) != 0;
    for (int i = 1; i <= 10; ++i) {
      any = any || !S(("W" + std::to_string(i)).c_str()).empty();
      any = any || !S(("Sm" + std::to_string(i)).c_str()).empty();
    }
    return any;
  };
  ASSERT_TRUE(constructionSet());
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
  EXPECT_EQ(Nodes().FieldByName("ONr").AsInteger() & 0xFF0F, 4 | 8);

  Update(50, {{"Ozn1", Str("Inna")}});  // an own description replaces the catalogue's
  EXPECT_EQ(Descriptions().v0, "Inna");
  EXPECT_EQ(Nodes().FieldByName("ONr").AsInteger() & 0xFF0F, 4);

  Update(50, {{"Ozn1", Str("")}, {"Dn", Str("1500")}});  // the size text finds the well catalogue's row
  EXPECT_EQ(Nodes().FieldByName("ONr").AsInteger() & 0xFF0F, 4 | 8 | 4096 | 32768);
  EXPECT_EQ(Descriptions().v0, "Studnia rewizyjna ¤1.5m");  // an own size is shown after it
}

TEST_F(NodeTypesRowTest, FittingLevels) {
  MakeProject();
  Append("Baza4.db", {{"N0", int64_t(1)}, {"N1", int64_t(1)}, {"N2", int64_t(0)}, {"N3", int64_t(0)},
                      {"N8", 25.0}, {"N9", Str("arm")}, {"N18", 100.0}, {"N20", 0.2}, {"N22", 97.0}});
  Position(1);
  compute::LoadLabelDictionary();
  Cursor& o = P().DP->ObiektyPom;
  // Terrain 100, a 0.2 m pipe at 97.0 (invert levels: axis 97.1).
  const struct {
    const char *type, *kind, *top, *bottom;
    double topLevel, bottomLevel;
  } cases[] = {
      {"znacznik", "", "", "", 100.5, 99.7},     {"kolumna", "", "", "", 102, 100.5},
      {"osadnik", "", "", "", 100, 95},          {"wpust", "kor", "", "", 100, 99.7},
      {"wpust", "", "", "", 100, 96.2},          {"podpora", "", "", "", 100, 97},
      {"budynek", "", "", "", 100, 99},          {"budynek", "ściana", "", "", 102, 99}, 
      {"rynna", "", "", "", 102, 97},            {"rynna", "przy", "", "", 100, 99},
      {"arm", "zasuwa", "", "dno", 100, 97},     {"hydrant", "", "", "dno", 100, 97},
      {"hydrant", "", "", "oś", 100, 97.1},      {"hydrant", "", "", "STROP", 100, 97.2},
      {"hydrant", "", "", "#98.5", 100, 98.5},   {"hydrant", "", "", "@-1", 100, 96},
      {"hydrant", "", "L101.5", "", 101.5, 97},  {"znacznik", "", "", "@-0.5", 100.5, 99.5},
      {"hydrant", "", "ąę", "ąę", 100, 97},      {"hydrant", "", "-", "-", 100, 97},
  };
  for (const auto& c : cases) {
    o.First();
    datatest::Busy busy(P());
    o.Edit();
    o.FieldByName("Typ").SetString(c.type);
    o.FieldByName("Rodz").SetString(c.kind);
    o.FieldByName("RC1").SetString(c.top);
    o.FieldByName("RC2").SetString(c.bottom);
    compute::UpdateFittingDescription();
    o.Post();
    const std::string what = std::string(c.type) + "/" + c.kind + "/" + c.top + "/" + c.bottom;
    EXPECT_NEAR(o.FieldByName("_RC1").AsFloat(), c.topLevel, 1e-9) << what;
    EXPECT_NEAR(o.FieldByName("_RC2").AsFloat(), c.bottomLevel, 1e-9) << what;
  }
}

TEST_F(NodeTypesRowTest, ProjectCreationReachesTheNodeUpdateThroughItsHook) {
  MakeProject();
  Position(1);
  compute::LoadLabelDictionary();
  ASSERT_TRUE(NodeAt(50));
  data::ProgramHooks hooks;
  compute::InstallHooks(hooks);
  ASSERT_TRUE(static_cast<bool>(hooks.UpdateNodeDescription));
  datatest::Busy busy(P());
  Nodes().Edit();
  Nodes().FieldByName("Typ").SetString("kom");
  hooks.UpdateNodeDescription(8000);
  Nodes().Post();
  EXPECT_EQ(S("_Typ"), "KOMORA");
  EXPECT_EQ(S("_Text1"), "kom");
}

TEST_F(NodeTypesRowTest, FirstRowOfAConnectedBranchKeepsItsTexts) {
  MakeProject();
  AddProfile(1, 1, 1, 0, {{"N11", Str("W2")}});
  const Values node{{"N18", 100.0}, {"N22", 97.0}, {"N32", Str("studnia")}};
  AddRoute(1, 1, 1, 0, {{0, "PZ", node}, {30, "PZ", node}});
  Position(1, 1, 1, 0);
  compute::LoadLabelDictionary();
  Nodes().First();
  {
    datatest::Busy busy(P());
    Nodes().Edit();
    Nodes().FieldByName("_Text1").SetString("z profilu nadrzędnego");
    Nodes().FieldByName("ONr").SetInteger(7);
    Nodes().FieldByName("Dn").SetString("1000");
    compute::UpdateNodeDescription(3000);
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
  for (double mb : {0.0, 50.0, 80.0})
    for (const std::string& type : types)
      for (const std::string& t : texts) {
        const std::string what = type + " at " + std::to_string(mb) + " with '" + t + "'";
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
  EXPECT_EQ(Descriptions().v0, "studnia");
  Update(50, {{"Typ", Str("AUTO")}, {"Rodz", Str("")}, {"Dn", Str("")}});
  EXPECT_EQ(S("_Typ"), "");
  // An over-long entry is kept to the field's width, and a type with Polish letters stays as typed.
  Update(50, {{"Typ", Str("ąęśćżźńółąęśćżźńół")}, {"Dn", Str("")}});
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
  compute::LoadLabelDictionary();
  Cursor& o = P().DP->ObiektyPom;
  o.First();
  ASSERT_FALSE(o.Eof());
  {
    datatest::Busy busy(P());
    compute::UpdateFittingDescription();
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
  EXPECT_EQ(o.FieldByName("ONr").AsInteger(), 32);
}

}  // namespace
}  // namespace computetest
