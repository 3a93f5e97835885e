// The vertical descriptions list: which objects and nodes give rows, their kinds, the surface
// shift to the middle of a road, the fitting's level by the project's level reference, the angle
// notes and the connections; the table emptied whole before each rebuild.
#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "RouteFixture.h"
#include "compute/DescriptionList.h"
#include "compute/LabelDictionary.h"
#include "platform/tables/Table.h"

namespace computetest {
namespace {

TEST(DescriptionListRules, KindOfAnObjectRow) {
  struct Case {
    const char *id, *type, *kind;
  } cases[] = {
      {"uzbr", "DROGA", "droga"}, {"sk", "CHODNIK", "droga"}, {"uzbr", "TORY", "droga"},
      {"uzbr", "ROW", "teren"},   {"ski", "NASYP", "teren"},  {"uzbr", "KAN.", "uzbr"},
      {"sk", "Kolizja", "sk"},    {"uzbr", "droga", "uzbr"},  // the computed type is compared exactly
  };
  for (const Case& c : cases) EXPECT_EQ(compute::DescriptionKind(c.id, c.type), c.kind) << c.id << " " << c.type;
  for (const char* t : {"FUNDAMENT", "TRAWKA", "DROGA", "CHODNIK", "ROW", "NASYP"})
    EXPECT_TRUE(compute::ShiftedToSurfaceMiddle(t)) << t;
  for (const char* t : {"TORY", "KAN.", "OGRODZENIE", ""}) EXPECT_FALSE(compute::ShiftedToSurfaceMiddle(t)) << t;
}

TEST(DescriptionListRules, AngleNoteOfANode) {
  struct Case {
    int32_t obiekt;
    double angle;
    int32_t word12;
    std::optional<std::string> text;
  } cases[] = {
      {2, 12.34, 0x480, "167.7°"},  // "Kąt": the angle between the segments
      {2, 12.34, 0x80, "12.3°"},    // "Zał.": the deflection with its sign
      {2, -12.34, 0x80, "-12.3°"},
      {2, 12.34, 0x4080, "12°"},    // rounded
      {2, 12.34, 0x4480, "168°"},
      {2, 0.1, 0x80, "0.1°"},
      {2, 0.05, 0x80, std::nullopt},   // too small
      {2, 179.6, 0x80, std::nullopt},  // straight on
      {2, -180, 0x80, std::nullopt},
      {2, 12.34, 0x400, std::nullopt},  // no angle notes
      {0, 12.34, 0x80, std::nullopt},   // the profile's first node
  };
  for (const Case& c : cases) EXPECT_EQ(compute::NodeAngleText(c.obiekt, c.angle, c.word12), c.text) << c.angle;

  const std::string prefixes[3] = {"Kąt = ", "K2 ", "K3 "};
  const compute::TNodeTexts joined = compute::JoinAngleNote({"S1", "", "T3"}, prefixes, "167.7°");
  EXPECT_EQ(joined.T1, "S1, Kąt = 167.7°");
  EXPECT_EQ(joined.T2, "K2 167.7°");
  EXPECT_EQ(joined.T3, "T3, K3 167.7°");
}

namespace f = data::field;
namespace d = data::derived;

class DescriptionListTest : public RouteFixture {
 protected:
  // Project 1 (Kt as given): a collector with nodes at 0, 100 and 150 m, and its objects.
  void Build(double kt) {
    AddProject(1, {{"N13", kt}});
    AddProfile(1, 1, 0, 0);
    AddRouteAt(1, 1, 0, 0,
               {{"A", 0, 0},
                {"B", 100, 0, "PZ", {{"N88", Str("S1")}, {"N48", 12.34}}},
                {"C", 150, 0, "PZ", {{"N90", Str("only meaning")}}},
                {"D", 200, 0, "PZ", {{"N115", 98.0}, {"N120", 0.2}, {"N128", Str("inlet 3")}}},
                {"E", 250, 0, "PZ", {{"N48", 0.05}}}});
    Obj("arm", 50, {{"N22", 100.0}, {"N20", 0.3}, {"N83", Str("ZASUWA")}, {"N88", Str("valve")}});
    Obj("uzbr", 120, {{"N83", Str("DROGA")}, {"N85", 8.0}, {"N88", Str("road")}});
    Obj("uzbr", 130, {{"N83", Str("TORY")}, {"N85", 8.0}});
    Obj("uzbr", 60, {{"N83", Str("KAN.")}, {"N78", 98.123456}, {"N79", 97.9}, {"N80", 98.3}, {"N82", Str("1")}});
    Obj("punkt", 70, {});  // not a description
    Position(1, 1);
  }
  void Obj(const char* id, double mb, Values extra) {
    Values v{{"N0", int64_t(1)}, {"N1", int64_t(1)}, {"N2", int64_t(0)}, {"N3", int64_t(0)}, {"N8", mb},
             {"N9", Str(id)}, {"N6", int64_t(std::llround(mb * 100))}, {"N7", int64_t(0)}, {"N12", 1.0}};
    v.insert(v.end(), extra.begin(), extra.end());
    Append("Baza4.db", v);
  }
  struct Out {
    std::string id, cls, typ, text1;
    double mb, odl, rc1, rc2;
    int64_t pz, odc;
    bool rc1Null;
  };
  std::vector<Out> Rebuild(int32_t word12 = 0) {
    P().DrawingConfig->OptionWords[12] = word12;
    compute::RebuildDescriptionList(P());
    std::vector<Out> out;
    tables::Cursor& c = DP().OpisyPom;
    for (c.First(); !c.Eof(); c.Next())
      out.push_back({c.FieldByName("N9").AsString(), c.FieldByName("N82").AsString(),
                     c.FieldByName("N83").AsString(), c.FieldByName("N88").AsString(), c.FieldByName("N8").AsFloat(),
                     c.FieldByName("N12").AsFloat(), c.FieldByName("N78").AsFloat(), c.FieldByName("N79").AsFloat(),
                     c.FieldByName("N6").AsInteger(), c.FieldByName("N7").AsInteger(),
                     c.FieldByName("N78").IsNull()});
    return out;
  }
  static const Out* Find(const std::vector<Out>& rows, const std::string& id, const std::string& text1 = "") {
    for (const Out& o : rows)
      if (o.id == id && (text1.empty() || o.text1 == text1)) return &o;
    return nullptr;
  }
};

TEST_F(DescriptionListTest, ObjectRowsTheirKindsAndTheRoadShift) {
  Build(0);
  const auto rows = Rebuild();
  ASSERT_TRUE(Find(rows, "arm"));
  EXPECT_NEAR(Find(rows, "arm")->rc1, 100.15, 1e-9);  // invert levels: the fitting's axis
  EXPECT_EQ(Find(rows, "arm")->typ, "Armatura");

  // The road at 120 with width 8 is described at its middle, 124, after node B (100).
  const Out* road = Find(rows, "droga", "road");
  ASSERT_TRUE(road);
  EXPECT_NEAR(road->mb, 124, 1e-9);
  EXPECT_EQ(road->pz, 10000);
  EXPECT_EQ(road->odc, 10000);
  EXPECT_NEAR(road->odl, 24, 1e-9);
  // Tracks are roads too, but stay where they are.
  int tracks = 0;
  for (const Out& o : rows)
    if (o.id == "droga" && o.mb == 130) ++tracks;
  EXPECT_EQ(tracks, 1);
  const Out* sewer = Find(rows, "uzbr");
  ASSERT_TRUE(sewer);
  EXPECT_NEAR(sewer->rc1, 98.1235, 1e-12);  // to 4 decimals
  EXPECT_EQ(sewer->cls, "1");               // the object's own class
}

TEST_F(DescriptionListTest, AFittingOnAxisLevelsStaysAtItsLevel) {
  Build(1);
  EXPECT_NEAR(Find(Rebuild(), "arm")->rc1, 100.0, 1e-9);
}

TEST_F(DescriptionListTest, NodeTextsAngleNotesAndConnections) {
  Build(0);
  // Notes on, "Kąt": the angle joins the name of B; C's lone meaning and E's tiny angle give nothing.
  auto rows = Rebuild(0x480);
  std::vector<std::string> notes;
  for (const Out& o : rows)
    if (o.id == "opis") notes.push_back(o.cls + ":" + o.text1);
  EXPECT_EQ(notes, (std::vector<std::string>{"128:S1, Kąt = 167.7°"}));
  const Out* note = Find(rows, "opis");
  EXPECT_TRUE(note->rc1Null);  // node notes carry no axis level
  EXPECT_EQ(note->typ, "Opis");

  // "Zał." rounded; then the note on a line of its own.
  rows = Rebuild(0x4080);
  EXPECT_TRUE(Find(rows, "opis", "S1, Zał.= 12°"));
  rows = Rebuild(0x580);
  EXPECT_TRUE(Find(rows, "opis", "S1"));
  ASSERT_TRUE(Find(rows, "opis", "Kąt = 167.7°"));
  EXPECT_EQ(Find(rows, "opis", "Kąt = 167.7°")->cls, "256");

  // Connection 3 at D: invert levels, so its axis is half its size above the entered level.
  const Out* w3 = Find(rows, "w3");
  ASSERT_TRUE(w3);
  EXPECT_EQ(w3->text1, "inlet 3");
  EXPECT_EQ(w3->cls, "512");
  EXPECT_NEAR(w3->rc1, 98.1, 1e-9);
  EXPECT_NEAR(w3->rc2, 98.0, 1e-9);
  EXPECT_FALSE(Find(rows, "w0"));  // a collector without an own connection
}

TEST_F(DescriptionListTest, ABranchHasItsOwnConnectionAtTheFirstNode) {
  AddProject(1);
  AddProfile(1, 1, 2, 0, {{"N41", 97.0}, {"N49", Str("to the main")}});  // _RW1, _Opis; no _D1
  AddRouteAt(1, 1, 2, 0, {{"A", 0, 0}, {"B", 50, 0}});
  Position(1, 1, 2, 0);
  const auto rows = Rebuild();
  const Out* w0 = Find(rows, "w0");
  ASSERT_TRUE(w0);
  EXPECT_EQ(w0->text1, "to the main");
  EXPECT_EQ(w0->mb, 0);
  EXPECT_NEAR(w0->rc2, 97.0, 1e-9);
}

TEST_F(DescriptionListTest, EveryRebuildReplacesTheWholeTable) {
  Build(0);
  const size_t once = Rebuild().size();
  EXPECT_EQ(Rebuild().size(), once);  // nothing is added twice
  // Rows of another profile are gone after a rebuild on this one.
  {
    datatest::Busy busy(P());
    Append("BAZA5.DB", {{"N0", int64_t(1)}, {"N1", int64_t(7)}, {"N9", Str("uzbr")}});
  }
  DP().OpisyPom.Refresh();
  EXPECT_EQ(Rebuild().size(), once);
}

// A rebuild with nothing changed since the last one leaves the table as it is; any change to
// what it reads (an object, a node, the project, the settings) is in the next one.
TEST_F(DescriptionListTest, ARebuildFollowsEveryChangeOfWhatItReads) {
  Build(0);
  const auto first = Rebuild();
  const uint64_t written = DP().OpisyPom.GetTable()->ChangeCount();
  EXPECT_EQ(Rebuild().size(), first.size());
  EXPECT_EQ(DP().OpisyPom.GetTable()->ChangeCount(), written) << "nothing changed, nothing written";

  Obj("uzbr", 140, {{"N83", Str("KAN.")}, {"N88", Str("new sewer")}});
  EXPECT_TRUE(Find(Rebuild(), "uzbr", "new sewer")) << "an object added";

  tables::Cursor& route = DP().TrasaPom;
  for (route.First(); !route.Eof() && route.FieldByName("N11").AsString() != "C";) route.Next();
  ASSERT_FALSE(route.Eof());
  {
    datatest::Busy busy(P());
    route.Edit();
    route.FieldByName("N88").SetString("node text");
    route.Post();
  }
  bool node = false;
  for (const Out& o : Rebuild()) node = node || o.text1 == "node text";
  EXPECT_TRUE(node) << "a node's text changed";

  // The sewer's level by the project's level reference, and the angle notes by option word 12.
  const double invert = Find(Rebuild(), "arm")->rc1;
  tables::Cursor& project = DP().ProjektyPom;
  {
    datatest::Busy busy(P());
    project.Edit();
    project.FieldByName("N13").SetFloat(1);
    project.Post();
  }
  EXPECT_NE(Find(Rebuild(), "arm")->rc1, invert) << "the project's level reference changed";
  EXPECT_NE(Rebuild(0x400).size(), 0u);
}

}  // namespace
}  // namespace computetest
