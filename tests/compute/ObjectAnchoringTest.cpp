// Objects, boreholes, layers and terrain points tied to the route: the point they belong to, their
// keys and the values that follow from their place (segment, name, direction, position, terrain
// and pipe levels); the depth and clearance of objects.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "RouteFixture.h"
#include "compute/ObjectAnchoring.h"
#include "data/AuxCursorSet.h"
#include "data/MainCursorSet.h"
#include "data/Program.h"
#include "platform/ui/HeadlessShell.h"

namespace computetest {
namespace {

namespace f = data::field;

// ---- Rules ----------------------------------------------------------------------------------

TEST(AnchoringRulesTest, ObjectsCountFromThePointsKeyOthersFromItsChainage) {
  EXPECT_NEAR(compute::AnchoredChainage(true, 45.678, 4568, 3), 48.68, 1e-12);
  EXPECT_NEAR(compute::AnchoredChainage(false, 45.678, 4568, 3), 48.678, 1e-12);
  EXPECT_NEAR(compute::AnchoredChainage(true, 45.678, 4568, -1), 44.68, 1e-12);
}

TEST(AnchoringRulesTest, SurfaceCrossingsTakeTheirLevelsInTheirMiddle) {
  const struct {
    const char *id, *surface, *type, *size;
    double b;
  } cases[] = {
      {"uzbr", "droga", "ULICA", "", 102.5}, {"uzbr", "droga", "ULICA", "8", 104},
      {"uzbr", "teren", "TRAWNIK", "", 101}, {"uzbr", "droga", "TORY", "", 100},
      {"uzbr", "droga", "tory", "8", 100},   {"uzbr", "rura", "KAN.", "2", 100},
      {"arm", "droga", "ZASUWA", "", 100},   {"uzbr", "teren", "", "3,5 m", 101.75},
  };
  for (const auto& c : cases)
    EXPECT_DOUBLE_EQ(compute::ReferenceChainage(c.id, c.surface, c.type, c.size, 100), c.b)
        << c.id << " " << c.surface << " " << c.type << " " << c.size;
}

TEST(AnchoringRulesTest, NamesKeepOrTakeTheirMarker) {
  const struct {
    const char* what;
    bool terrain;
    const char *own, *start, *node;
    bool onSegment;
    char prefix;
    const char* name;
  } cases[] = {
      {"terrain point, own name", true, "T1", "A", "B", true, ' ', "T1"},
      {"its marker stays with a blank prefix", true, "~T1", "A", "B", true, ' ', "~T1"},
      {"a given prefix replaces it", true, "~T1", "A", "B", true, '?', "?T1"},
      {"moved by proportion", true, "T1", "A", "B", false, '~', "~T1"},
      {"object on a segment: its start", false, "x", "A", "B", true, ' ', "A"},
      {"object at or beyond a node: the node", false, "x", "A", "B", false, ' ', "B"},
      {"object's own marker stays", false, "?x", "A", "B", true, ' ', "?A"},
      {"a marked node name loses it", false, "", "~A", "B", true, ' ', "A"},
      {"ten characters at most", true, "~ABCDEFGHIJKL", "", "", true, '?', "?ABCDEFGHIJ"},
      {"an empty name", false, "", "", "", true, '?', "?"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(compute::PlacedItemName(c.terrain, c.own, c.start, c.node, c.onSegment, c.prefix), c.name) << c.what;
}

TEST(AnchoringRulesTest, ARecordBelongsToTheSegmentThatStartsAtOrBeforeIt) {
  compute::SegmentEnd e;  // a segment from (0, 0) at chainage 10 to chainage 30, running north
  e.PZ = 3000;
  e.ODC = 1000;
  e.Az = 90;
  e.OX = 0;
  e.OY = 0;
  e.X = 0;
  e.Y = 20;
  e.RN3 = -0.02;
  const struct {
    double mb;
    bool onSegment;
    int32_t key;
    double odl, y, rn3;
  } cases[] = {
      {15, true, 1000, 5, 5, -0.02},
      {10, true, 1000, 0, 0, -0.02},      // at its start: the segment that starts there
      {29.994, true, 1000, 19.994, 19.994, -0.02},
      {29.996, false, 3000, -0.004, 19.996, 0},  // keyed at 3000: at the end node
      {35, false, 3000, 5, 25, 0},        // beyond the last node, along its direction
  };
  for (const auto& c : cases) {
    const compute::RoutePlacement p = compute::PlaceOnRoute(e, c.mb);
    EXPECT_EQ(p.OnSegment, c.onSegment) << c.mb;
    EXPECT_EQ(p.Key, c.key) << c.mb;
    EXPECT_NEAR(p.Odl, c.odl, 1e-9) << c.mb;
    EXPECT_NEAR(p.X, 0, 1e-9) << c.mb;
    EXPECT_NEAR(p.Y, c.y, 1e-9) << c.mb;
    EXPECT_DOUBLE_EQ(p.RN3, c.rn3) << c.mb;
  }
}

TEST(AnchoringRulesTest, DepthAndClearanceAgainstThePipe) {
  // A pipe of 0.3 m in a 0.5 m casing, invert at 100: top 100.4, axis 100.15, bottom 99.9.
  auto object = [](const char* id, const char* type, const char* kind, double axis, double bottom, double height) {
    compute::ObjectLevelsInput in;
    in.Id = id;
    in.Type = type;
    in.Kind = kind;
    in.Axis = axis;
    in.Bottom = bottom;
    in.Height = height;
    in.DesignTerrain = 102;
    in.PipeSize = 0.3;
    in.PipeLevel = 100;
    in.OuterSize = 0.5;
    return in;
  };
  struct Case {
    const char* what;
    compute::ObjectLevelsInput in;
    double depth, clearance;
  };
  compute::ObjectLevelsInput skEntered = object("sk", "", "", 101, 100.8, 0.2);
  skEntered.BottomEntry = true;
  compute::ObjectLevelsInput onAxis = object("uzbr", "KABEL", "", 100.15, 100.1, 0.1);
  compute::ObjectLevelsInput byAxis = object("uzbr", "KABEL", "", 101, 100.9, 0.2);
  byAxis.AxisFraction = 0.5;  // levels at the axis: top 100.25 (0.15 + 0.1 margin), axis 100, bottom 99.75
  byAxis.TopFraction = 0.5;
  const Case cases[] = {
      {"a cable above: its bottom over the pipe's top", object("uzbr", "KABEL", "", 101, 100.9, 0.2), -1, 0.5},
      {"a cable below: the pipe's bottom over its top", object("uzbr", "KABEL", "", 99, 98.9, 0.2), -3,
       99.9 - (98.9 + 0.2)},
      {"exactly at the axis: below", onAxis, 100.15 - 102, 99.9 - (100.1 + 0.1)},
      {"a sewer: depth of its bottom", object("uzbr", "KAN.", "", 101, 100.8, 0.4), 100.8 - 102, 100.8 - 100.4},
      {"a foundation: depth of its bottom", object("uzbr", "FUNDAMENT", "", 101, 100.8, 0.4), -1.2, 0.4},
      {"a casing: its bottom", object("uzbr", "OBUDOWA", "", 101, 100.8, 0.4), -1.2, 0.4},
      {"a round casing: its axis", object("uzbr", "OBUDOWA", "OKR.", 101, 100.8, 0.4), -1, 0.4},
      {"a road: its axis", object("uzbr", "DROGA", "", 101.8, 101.5, 0.3), -0.2, 1.1},
      {"a crossing with an entered bottom", skEntered, -1.2, 0.4},
      {"a crossing without", object("sk", "", "", 101, 100.8, 0.2), -1, 0.4},
      {"a fitting: to the pipe's level", object("arm", "ZASUWA", "", 101, 100.2, 0.5), -1, 0.2},
      {"an element: its axis to the pipe's axis", object("elem", "", "", 101, 100.5, 0.5), -1, 101 - 100.15},
      {"levels at the axis", byAxis, -1, 100.9 - 100.25},
  };
  for (const Case& c : cases) {
    const compute::ObjectLevels l = compute::ComputeObjectLevels(c.in);
    EXPECT_NEAR(l.Depth, c.depth, 1e-9) << c.what;
    EXPECT_NEAR(l.Clearance, c.clearance, 1e-9) << c.what;
  }
}

// ---- On the cursors -----------------------------------------------------------------------------

class ObjectAnchoringTest : public RouteFixture {
 protected:
  // P1 (0, 0) at 0 - P2 (45.678, 0) - P3 (100, 0); terrain from 100/100.5 at P1 to 102/102.5 at
  // P3; the pipe of P2-P3 from 96.9 to 96, size 0.3 in 0.35.
  void SetUp() override {
    RouteFixture::SetUp();
    AddProject(1, {{"N23", 0.9}});
    AddProfile(1, 1, 0, 0, {{"N23", 0.8}});
    AddRouteAt(1, 1, 0, 0,
               {{"P1", 0, 0, "PZ", {{"N17", 100.0}, {"N18", 100.5}, {"N22", 98.0}}},
                {"P2", 45.678, 0, "PZ",
                 {{"N17", 101.0}, {"N18", 101.5}, {"N20", 98.0}, {"N22", 97.0}, {"N21", -0.02}}},
                {"P3", 100, 0, "PZ",
                 {{"N17", 102.0}, {"N18", 102.5}, {"N20", 96.9}, {"N22", 96.0}, {"N21", -0.0166},
                  {"N23", 1.5}, {"N103", 0.3}, {"N99", 0.35}}}},
               {{"o-road", 50, "uzbr", {{"N44", Str("droga")}}},
                {"o-arm", 10, "arm"},
                {"o-end", 110, "elem"},
                {"w-1", 0, "warstwa"},
                {"b-1", 0, "odwiert"},
                {"t-1", 20, "punkt", {{"N11", Str("~T1")}}}});
    Select(1);
  }

  int TerrainRows() { return DP().TerenSpr.RecordCount(); }
  // The row of an auxiliary cursor tagged `tag`.
  tables::Cursor& On(tables::Cursor& c, const std::string& tag) {
    c.Refresh();
    for (c.First(); !c.Eof(); c.Next())
      if (TagOf(c) == tag) return c;
    ADD_FAILURE() << tag;
    return c;
  }
  // The main cursor's row tagged `tag`, in edit state with `values` typed.
  tables::Cursor& Typed(tables::Cursor& c, const std::string& tag, const Values& values) {
    for (c.First(); !c.Eof(); c.Next())
      if (TagOf(c) == tag) break;
    datatest::Busy busy(P());
    c.Edit();
    for (const auto& [name, v] : values) c.FieldByName(name).SetValue(v);
    return c;
  }
  std::vector<ui::ShellCall> Boxes() const {
    std::vector<ui::ShellCall> out;
    for (const auto& c : shell.Calls())
      if (c.kind == ui::ShellCall::Kind::MessageBox) out.push_back(c);
    return out;
  }
};

TEST_F(ObjectAnchoringTest, ByPointAndDistanceObjectsCountFromTheKeyBoreholesFromTheChainage) {
  Typed(P().DM->Obiekty, "o-arm", {{"N11", Str("P2")}, {"N12", 3.0}, {"N9", Str("")}});
  EXPECT_TRUE(compute::AnchorObjectToRoute(P(), shell, f::Pkt, 0));
  auto o = Object("o-arm");
  EXPECT_NEAR(o->Num("Mb"), 48.68, 1e-9);
  EXPECT_EQ(o->Int("PZ"), 4568);
  EXPECT_EQ(o->Int("ODC"), 4568);
  EXPECT_EQ(o->Text("Pkt"), "P2");
  EXPECT_EQ(o->Int("Wersja"), 1);
  EXPECT_EQ(o->Int("Obiekt"), 1);
  EXPECT_EQ(o->Text("ID"), "uzbr");  // written when empty, by the kind choice

  Typed(P().DM->Odwierty, "b-1", {{"N11", Str("~P2")}, {"N12", 3.0}});
  EXPECT_TRUE(compute::AnchorBoreholeToRoute(P(), shell, f::Odl));
  EXPECT_NEAR(Object("b-1")->Num("Mb"), 48.678, 1e-9);
  EXPECT_EQ(Object("b-1")->Text("Pkt"), "P2");
  EXPECT_EQ(Object("b-1")->Text("ID"), "odwiert");

  Typed(P().DM->Warstwy, "w-1", {{"N8", 60.0}});
  EXPECT_TRUE(compute::AnchorLayerToRoute(P(), shell, f::Mb));
  auto w = Object("w-1");
  EXPECT_NEAR(w->Num("Mb"), 60, 1e-12);  // the chainage as entered
  EXPECT_EQ(w->Int("PZ"), 4568);
  EXPECT_EQ(w->Text("Pkt"), "P2");
  EXPECT_TRUE(Boxes().empty());
}

TEST_F(ObjectAnchoringTest, AChainageBeforeTheFirstPointTakesTheFirstAndKindsWrittenOnlyWhenEmpty) {
  Typed(P().DM->Obiekty, "o-end", {{"N8", -5.0}});
  EXPECT_TRUE(compute::AnchorObjectToRoute(P(), shell, f::Mb, 1));
  auto o = Object("o-end");
  EXPECT_EQ(o->Text("Pkt"), "P1");
  EXPECT_EQ(o->Int("PZ"), 0);
  EXPECT_EQ(o->Text("ID"), "elem");  // it had a kind
  Typed(P().DM->Obiekty, "o-end", {{"N8", 70.0}, {"N9", Str("")}});
  EXPECT_TRUE(compute::AnchorObjectToRoute(P(), shell, f::Mb, 3));  // blocks: no kind written
  EXPECT_EQ(Object("o-end")->Text("ID"), "");
  EXPECT_EQ(Object("o-end")->Text("Pkt"), "P2");
}

TEST_F(ObjectAnchoringTest, AnUnknownOrEmptyPointIsReportedAndTheEditCancelled) {
  const struct {
    const char* name;
    const char* line2;
  } cases[] = {{"P9", "Podany punkt nie jest określony w trasie."},
               {"", "Wymagany jest mb lub nazwa punktu z bieżącej trasy."},
               {"~", "Wymagany jest mb lub nazwa punktu z bieżącej trasy."}};
  for (const auto& c : cases) {
    shell.ClearCalls();
    tables::Cursor& objects = Typed(P().DM->Obiekty, "o-arm", {{"N11", Str(c.name)}, {"N12", 3.0}});
    EXPECT_FALSE(compute::AnchorObjectToRoute(P(), shell, f::Pkt, 1)) << c.name;
    EXPECT_EQ(objects.State(), tables::DataSetState::Browse) << c.name;
    const auto boxes = Boxes();
    ASSERT_EQ(boxes.size(), 1u) << c.name;
    EXPECT_EQ(boxes[0].caption, "Nieodpowiednia wartość!");
    EXPECT_EQ(boxes[0].line1, "Brak danych o lokalizacji");
    EXPECT_EQ(boxes[0].line2, c.line2);
    auto o = Object("o-arm");
    EXPECT_EQ(o->Text("Pkt"), "o-arm") << c.name;  // the previous values stay
    EXPECT_NEAR(o->Num("Mb"), 10, 1e-12) << c.name;
  }
}

TEST_F(ObjectAnchoringTest, PlacingAnObjectDerivesPositionTerrainPipeAndLimits) {
  tables::Cursor& o = On(DP().ObiektyPom, "o-road");
  compute::PlaceItemOnRoute(P(), TerrainRows(), o, ' ');
  auto r = Object("o-road");
  const double seg = 100 - 45.678;
  const double b = 52.5;  // a road's middle, 5 m wide
  EXPECT_EQ(r->Text("Pkt"), "P2");
  EXPECT_EQ(r->Int("PZ"), 4568);
  EXPECT_EQ(r->Int("ODC"), 4568);
  EXPECT_NEAR(r->Num("Odl"), 50 - 45.68, 1e-9);
  EXPECT_NEAR(r->Num("X"), 45.678 + (50 - 45.68), 1e-9);  // from the segment's start
  EXPECT_NEAR(r->Num("Y"), 0, 1e-9);
  EXPECT_NEAR(r->Num("Az"), 0, 1e-12);
  EXPECT_NEAR(r->Num("RTi"), 101 + (b - 45.678) / seg, 1e-9);
  EXPECT_NEAR(r->Num("RTp"), 101.5 + (b - 45.678) / seg, 1e-9);
  EXPECT_NEAR(r->Num("RN4"), 96.9 - 0.9 * (b - 45.678) / seg, 1e-9);
  EXPECT_DOUBLE_EQ(r->Num("RN3"), -0.0166);
  EXPECT_DOUBLE_EQ(r->Num("RN2"), 0.3);
  EXPECT_DOUBLE_EQ(r->Num("K1"), 1.5);
  EXPECT_DOUBLE_EQ(r->Num("K4"), 0.35);
  // Placed again, nothing changes and nothing is posted.
  int posts = 0;
  DP().ObiektyPom.AfterPost = [&](tables::Cursor&) { ++posts; };
  compute::PlaceItemOnRoute(P(), TerrainRows(), On(DP().ObiektyPom, "o-road"), ' ');
  DP().ObiektyPom.AfterPost = nullptr;
  EXPECT_EQ(posts, 0);
}

TEST_F(ObjectAnchoringTest, AtANodeBeyondTheRouteAndTheInheritedLimit) {
  compute::PlaceItemOnRoute(P(), TerrainRows(), On(DP().ObiektyPom, "o-end"), ' ');
  auto end = Object("o-end");
  EXPECT_EQ(end->Text("Pkt"), "P3");
  EXPECT_EQ(end->Int("PZ"), 10000);
  EXPECT_NEAR(end->Num("Odl"), 10, 1e-9);
  EXPECT_NEAR(end->Num("X"), 110, 1e-9);
  EXPECT_DOUBLE_EQ(end->Num("RN3"), 0);
  EXPECT_NEAR(end->Num("RTi"), 102, 1e-12);  // the last row's level beyond the route
  EXPECT_NEAR(end->Num("RN4"), 96, 1e-12);

  // On P1-P2, whose end node has no limit: the profile's, else the project's.
  compute::PlaceItemOnRoute(P(), TerrainRows(), On(DP().ObiektyPom, "o-arm"), ' ');
  EXPECT_DOUBLE_EQ(Object("o-arm")->Num("K1"), 0.8);
  EXPECT_EQ(Object("o-arm")->Text("Pkt"), "P1");
  {
    datatest::Busy busy(P());
    DP().ProfilePom.Edit();
    DP().ProfilePom.FieldByName("N23").Clear();
    DP().ProfilePom.Post();
  }
  compute::PlaceItemOnRoute(P(), TerrainRows(), On(DP().ObiektyPom, "o-arm"), ' ');
  EXPECT_DOUBLE_EQ(Object("o-arm")->Num("K1"), 0.9);

  // Exactly at P2: the segment that starts there, distance 0, P2's name.
  {
    datatest::Busy busy(P());
    tables::Cursor& o = On(DP().ObiektyPom, "o-arm");
    o.Edit();
    o.FieldByName("N8").SetFloat(45.68);
    o.Post();
  }
  compute::PlaceItemOnRoute(P(), TerrainRows(), On(DP().ObiektyPom, "o-arm"), ' ');
  EXPECT_EQ(Object("o-arm")->Text("Pkt"), "P2");
  EXPECT_NEAR(Object("o-arm")->Num("Odl"), 0, 1e-12);
}

TEST_F(ObjectAnchoringTest, TerrainPointsKeepTheirNameAndTakeNoTerrainLevels) {
  compute::PlaceItemOnRoute(P(), TerrainRows(), On(DP().TerenPom, "t-1"), ' ');
  auto t = Row("t-1");
  EXPECT_EQ(t->Text("Pkt"), "~T1");
  EXPECT_EQ(t->Int("PZ"), 0);
  EXPECT_TRUE(std::isnan(t->Num("RTi")));
  EXPECT_NEAR(t->Num("RN4"), 98 - 1 * 20 / 45.678, 1e-9);
  compute::PlaceItemOnRoute(P(), TerrainRows(), On(DP().TerenPom, "t-1"), '?');
  EXPECT_EQ(Row("t-1")->Text("Pkt"), "?T1");
}

// A cable at 99.5 crossing above a second part (a pipe) and below the route's pipe of 0.3 in 0.5
// at 100: the crossing's and the second part's builders describe it, then the depth and the
// clearance follow from what they wrote.
TEST_F(ObjectAnchoringTest, TheDescriptionRunsTheBuildersAndDerivesDepthAndClearance) {
  const int rows = TerrainRows();
  {
    datatest::Busy busy(P());
    tables::Cursor& o = On(DP().ObiektyPom, "o-road");
    o.Edit();
    for (const auto& [name, v] : Values{{"Typ", Str("KABEL")}, {"RC1", Str("99.5")}, {"RN2", 0.3}, {"RN4", 100.0},
                                        {"K4", 0.5}, {"OTyp", Str("RURA")}})
      o.FieldByName(name).SetValue(v);
    o.Post();
  }
  compute::UpdateObjectDescription(P(), rows);
  EXPECT_EQ(DP().ObiektyPom.State(), tables::DataSetState::Browse);
  auto r = Object("o-road");
  // The crossing's builder: its type, levels (a cable of 0.05) and text.
  EXPECT_EQ(r->Text("_Typ"), "KABEL");
  EXPECT_NEAR(r->Num("_RC1"), 99.5, 1e-9);
  EXPECT_NEAR(r->Num("_RC2"), 99.475, 1e-9);
  EXPECT_EQ(r->Text("_Text1"), "kabel, 99.50");
  // The second part's builder: the pipe's type and its levels on the route's pipe axis.
  EXPECT_EQ(r->Text("_OTyp"), "RURA");
  EXPECT_EQ(r->Text("_OText1"), "rura");
  EXPECT_NEAR(r->Num("_ORC1"), 100.15, 1e-9);
  // Depth from the axis below the design terrain; clearance from the cable's top (99.525) to the
  // pipe's bottom less the half of 0.5 - 0.3 (99.9).
  EXPECT_NEAR(r->Num("RN1"), 99.5 - r->Num("RTp"), 1e-9);
  EXPECT_NEAR(r->Num("RTp"), 101.5 + 4.322 / 54.322, 1e-9);
  EXPECT_NEAR(r->Num("K3"), 0.375, 1e-9);

  // Placed again, a second part's levels follow the route's pipe where the object now lies
  // (96.9 at P2 to 96 at P3) in the same post.
  compute::PlaceItemOnRoute(P(), rows, On(DP().ObiektyPom, "o-road"), ' ');
  r = Object("o-road");
  EXPECT_NEAR(r->Num("RN4"), 96.9 - 0.9 * 4.322 / 54.322, 1e-9);
  // A pipe laid along the route's pipe starts where the object does: its reference moves up the
  // slope by half its length.
  EXPECT_NEAR(r->Num("_ORC1"), r->Num("RN4") + 0.15 - r->Num("RN3") * r->Num("_ORC4") / 2, 1e-9);
  EXPECT_LT(r->Num("RN3"), 0);
  EXPECT_EQ(DP().ObiektyPom.State(), tables::DataSetState::Browse);

  // An element of the table: its own builder.
  {
    datatest::Busy busy(P());
    tables::Cursor& o = On(DP().ObiektyPom, "o-end");
    o.Edit();
    o.FieldByName("Typ").SetValue(Str("ZASUWA"));
    o.Post();
  }
  EXPECT_EQ(Object("o-end")->Text("_Typ"), "");
  On(DP().ObiektyPom, "o-end");
  compute::UpdateObjectDescription(P(), rows);
  EXPECT_EQ(Object("o-end")->Text("_Typ"), "ZASUWA");
}

}  // namespace
}  // namespace computetest
