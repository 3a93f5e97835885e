// Construction elements on the profile: the label kind, orientation, centring and texts of an
// element by its row; a protective pipe given to a crossing, the two elements of one row, free
// texts by their size and orientation, a pipe skipped on a stoneware segment, and the frame top.
// A route of two nodes (0 and 100 m) on flat terrain at 100 m; datum 100 at y = 100.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "GeoFixture.h"
#include "cad/DrawingOutput.h"
#include "profile/ElementsOnProfile.h"

namespace profiletest {
namespace {

using computetest::Str;
using computetest::Values;

TEST(ProfileElementRulesTest, LabelKindAndOrientation) {
  EXPECT_EQ(profile::ElementLabelKind("tekst"), "TEKST");
  EXPECT_EQ(profile::ElementLabelKind("WYMIAR"), "WYMIAR");
  EXPECT_EQ(profile::ElementLabelKind("RURA"), "ODNOSNIK");
  EXPECT_EQ(profile::ElementLabelKind(""), "ODNOSNIK");
  struct Case {
    const char *kind, *mark, *label;
    int32_t word22;
    const char* want;
  };
  const Case cases[] = {
      {"pionowy", "", "TEKST", 0, "PIONOWY"},
      {"POZ", "|", "TEKST", 3, "POZIOMY"},
      {"", "|", "ODNOSNIK", 0, "PIONOWY"},
      {"", "", "TEKST", 0x2, "PIONOWY"},
      {"", "", "TEKST", 0x1, "POZIOMY"},
      {"", "", "ODNOSNIK", 0x1, "PIONOWY"},
      {"", "", "WYMIAR", 0x2, "POZIOMY"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(profile::ElementOrientation(c.kind, c.mark, c.label, c.word22), c.want)
        << c.kind << " " << c.mark << " " << c.label << " " << c.word22;
}

TEST(ProfileElementRulesTest, CentringOnTheOwnObject) {
  struct Case {
    const char *type, *kind;
    bool centred;
  };
  const Case cases[] = {{"RURA", "", true},      {"rura", "AROT", false}, {"FUNDAMENT", "", true},
                        {"PODSYPKA", "", true},  {"OBSYPKA", "", true},   {"SACZEK", "", true},
                        {"XXCZEKAJ", "", true},  {"XXXCZE", "", true},    {"TEKST", "", false},
                        {"BLOK", "", false},     {"CZEK", "", false}};
  for (const Case& c : cases) EXPECT_EQ(profile::CentresOnOwnObject(c.type, c.kind), c.centred) << c.type;
  EXPECT_EQ(profile::OwnObjectSpan("DROGA", "", 7, 3), 7);
  EXPECT_EQ(profile::OwnObjectSpan("nasyp", "", 7, 3), 7);
  EXPECT_EQ(profile::OwnObjectSpan("BLOK", "", 7, 3), 3);
  EXPECT_EQ(profile::OwnObjectSpan("WYMIAR", "poziomy", 7, 3), 3);
  EXPECT_EQ(profile::OwnObjectSpan("WYMIAR", "PIONOWY", 7, 3), 0);
  EXPECT_EQ(profile::OwnObjectSpan("WOD", "", 7, 3), 0);
}

TEST(ProfileElementRulesTest, DescriptionTextsByTheProjectVariant) {
  const profile::TElementTextFields f{"t1", "t2", "z1", "z2", "o1", "o2"};
  struct Case {
    int32_t wersja;
    profile::TElementTexts want;
  };
  const Case cases[] = {
      {0, {"t1", "", "t2", ""}},   {0xC, {"t1", "", "t2", ""}}, {0x1, {"z1", "", "z2", ""}},
      {0x3, {"o1", "", "o2", ""}}, {0x5, {"z1", "o1", "z2", ""}}, {0xF, {"o1", "z1", "o2", "z2"}},
  };
  for (const Case& c : cases) {
    const auto t = profile::ElementTexts(f, c.wersja);
    EXPECT_EQ(t.Line1, c.want.Line1) << c.wersja;
    EXPECT_EQ(t.Extra1, c.want.Extra1) << c.wersja;
    EXPECT_EQ(t.Line2, c.want.Line2) << c.wersja;
    EXPECT_EQ(t.Extra2, c.want.Extra2) << c.wersja;
  }
  EXPECT_NEAR(profile::EstimatedLabelWidth("abcd|efghij", "abc", 2, 0.5), 4 * 2 * 0.5 * 0.8, 1e-12);
}

class ElementsTest : public GeoFixture {
 protected:
  void Route(const Values& endExtra = {}) {
    AddProject(1);
    AddProfile(1, 1, 0, 0);
    Values end{{"N17", 100.0}, {"N18", 100.0}, {"N42", int64_t(100)}, {"N12", 100.0}, {"N21", 95.0}, {"N22", 95.0}};
    end.insert(end.end(), endExtra.begin(), endExtra.end());
    AddRoute(1, 1, 0, 0, {{0, "PZ", {{"N17", 100.0}, {"N18", 100.0}, {"N42", int64_t(100)}}}, {100, "PZ", end}});
  }
  void Place() {
    Position(1);
    PlaceProfile(0, 100, 50, 100, 1);
    Record(1);
  }
  // The x range of the lines and bands drawn on a layer.
  std::pair<double, double> XRange(int layer) const {
    double lo = 1e9, hi = -1e9;
    for (const auto& [l, a] : OnLayers<cad::rec::Line3D>())
      if (l == layer) lo = std::min({lo, a.X1, a.X2}), hi = std::max({hi, a.X1, a.X2});
    for (const auto& [l, a] : OnLayers<cad::rec::SlantedBand>())
      if (l == layer) lo = std::min({lo, a.X1, a.X2}), hi = std::max({hi, a.X1, a.X2});
    return {lo, hi};
  }
  double frameTop = 0;
};

TEST_F(ElementsTest, ProtectivePipeOfACrossingIsCentredOnIt) {
  Route();
  // A water pipe crossing at 50 m with a protective pipe of 4 m, 0.3 m, axis at 98 m.
  AddObject("uzbr", 50, {{"N83", Str("WOD")}, {"N67", Str("RURA")}, {"N101", Str("RURA")}, {"N99", 4.0},
                         {"N96", 98.0}, {"N103", 0.3}, {"N106", Str("rura ochronna")}});
  Place();
  profile::DrawElements(*sheet, 1, 0, 0, frameTop);
  const auto [lo, hi] = XRange(11);
  EXPECT_NEAR(lo, 98, 1e-9);
  EXPECT_NEAR(hi, 102, 1e-9);
  // Only the protective pipe's label: the crossing itself is not drawn here.
  std::vector<std::string> texts;
  for (const auto& t : Recorded<cad::rec::Text>()) texts.push_back(t.Value);
  EXPECT_EQ(texts, std::vector<std::string>{"rura ochronna"});
  EXPECT_NEAR(frameTop, Y(98), 1e-9);
}

TEST_F(ElementsTest, OneRowTwoElementsTheOwnFirst) {
  Route();
  // A bedding of 10 m, 0.2 m thick, under a fill attached to it (0.5 m) from 40 m.
  AddObject("elem", 40, {{"N83", Str("PODSYPKA")}, {"N81", 10.0}, {"N78", 97.0}, {"N85", 0.2}, {"N67", Str("OBS")},
                         {"N101", Str("OBSYPKA")}, {"N99", 10.0}, {"N96", 97.0}, {"N103", 0.5}});
  Place();
  profile::DrawElements(*sheet, 1, 0, 0, frameTop);
  const auto bands = OnLayers<cad::rec::SlantedBand>();
  ASSERT_EQ(bands.size(), 2u);
  EXPECT_EQ(bands[0].first, 12);
  EXPECT_NEAR(bands[0].second.Width, -2, 1e-9);  // downwards
  EXPECT_NEAR(bands[1].second.Width, 5, 1e-9);   // upwards
  // Same length, the attached centred on the own (10 m): the same place.
  EXPECT_NEAR(bands[0].second.X1, 90, 1e-9);
  EXPECT_NEAR(bands[1].second.X1, 90, 1e-9);
  EXPECT_NEAR(bands[1].second.X2, 100, 1e-9);
}

TEST_F(ElementsTest, FreeTextHeightAndOrientation) {
  Route();
  AddObject("elem", 30, {{"N83", Str("TEKST")}, {"N34", Str("3.5")}, {"N85", 3.5}, {"N78", 99.0}, {"N88", Str("A")}});
  AddObject("elem", 60, {{"N83", Str("TEKST")}, {"N84", Str("POZ")}, {"N78", 99.0}, {"N88", Str("B")}});
  AddObject("elem", 70, {{"N83", Str("TEKST")}, {"N78", 99.0}, {"N88", Str("C")}, {"N35", Str("nie")}});
  SetOption(22, 1, true);
  Place();
  profile::DrawElements(*sheet, 1, 0, 0, frameTop);
  const auto texts = TextsOn(26);
  ASSERT_EQ(texts.size(), 3u);
  EXPECT_EQ(texts[0].Value, "A");
  EXPECT_NEAR(texts[0].Height, 3.5, 1e-9);
  EXPECT_EQ(texts[0].Angle, 90);
  EXPECT_EQ(texts[1].Value, "B");
  EXPECT_EQ(texts[1].Angle, 0);
  EXPECT_NEAR(texts[1].Height, Config().TextStyles[26].Height, 1e-6);
  EXPECT_EQ(texts[2].Angle, 90);
}

TEST_F(ElementsTest, ProtectivePipeOnStonewareIsSkippedWithAHint) {
  Route({{"N66", Str("plonat")}});
  AddObject("elem", 30, {{"N83", Str("RURA")}, {"N81", 4.0}, {"N78", 97.0}, {"N85", 0.4}, {"N88", Str("rura")}});
  AddObject("elem", 60, {{"N83", Str("BLOK")}, {"N81", 1.0}, {"N78", 97.0}, {"N85", 0.4}});
  Place();
  shell.ClearCalls();
  cad::Output().Found.clear();
  profile::DrawElements(*sheet, 1, 0, 0, frameTop);
  // The drawing shows no window of its own: the hint is kept for the driver that runs it.
  EXPECT_TRUE(shell.Calls().empty());
  EXPECT_EQ(cad::Output().Found,
            ui::Messages{ui::Message::Hint(ui::kHintAdvice, "Rury ochronne na kanałach kamionkowych są pomijane.")});
  EXPECT_TRUE(Recorded<cad::rec::Text>().empty());
  EXPECT_TRUE(LinesOn(11).empty());
  // The block on the same segment is drawn.
  EXPECT_EQ(Recorded<cad::rec::SlantedBand>().size(), 1u);
}

TEST_F(ElementsTest, TableValuesByTheElementsSwitch) {
  // The existing terrain row of the table takes protective pipes (0x20).
  Config().OptionWords[4] |= 0x20;
  Config().TableRows[2].On = 1;
  struct Case {
    const char* dw;
    const char* type;
    size_t values;
  };
  const Case cases[] = {
      {"tak", "BLOK", 1},  // forced, whatever the category
      {"TAK", "RURA", 1},
      {"nie", "RURA", 0},  // the test is upper-cased
      {"Nie", "BLOK", 0},
      {"", "BLOK", 0},     // category -32: only when forced
  };
  bool first = true;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.dw) + " " + c.type);
    if (!first) {
      TearDown();
      SetUp();
      Config().OptionWords[4] |= 0x20;
      Config().TableRows[2].On = 1;
    }
    first = false;
    Route();
    AddObject("elem", 30, {{"N83", Str(c.type)}, {"N81", 1.0}, {"N78", 97.0}, {"N85", 0.4}, {"N35", Str(c.dw)},
                           {"N17", 100.25}});
    Place();
    profile::DrawElements(*sheet, 1, 0, 0, frameTop);
    std::vector<std::string> values;
    for (const auto& t : Recorded<cad::rec::Text>())
      if (t.Style == 3 && t.Angle == 90) values.push_back(t.Value);
    ASSERT_EQ(values.size(), c.values);
    if (c.values) EXPECT_EQ(values[0], "100.25");
  }
}

TEST_F(ElementsTest, FromTheProfilesEndTheBandRunsLeftwards) {
  Route();
  AddObject("elem", 30, {{"N83", Str("FUNDAMENT")}, {"N81", 10.0}, {"N78", 97.0}, {"N85", 0.4}});
  Position(1);
  PlaceProfile(0, 100, 50, 100, -1);
  Record(1);
  profile::DrawElements(*sheet, 1, 0, 0, frameTop);
  const auto bands = Recorded<cad::rec::SlantedBand>();
  ASSERT_EQ(bands.size(), 1u);
  EXPECT_NEAR(bands[0].X1, 120, 1e-9);
  EXPECT_NEAR(bands[0].X2, 110, 1e-9);
  // The table writer's reference: the profile's far end.
  EXPECT_EQ(sheet->LastTableValueX, profileView.SheetCursorX);
}

TEST_F(ElementsTest, OutsideTheDrawnWindowNothing) {
  Route();
  AddObject("elem", 30, {{"N83", Str("BLOK")}, {"N81", 1.0}, {"N78", 97.0}, {"N85", 0.4}});
  Place();
  State().StartFound = true;
  State().StartMb = 40;
  profile::DrawElements(*sheet, 1, 0, 0, frameTop);
  EXPECT_TRUE(Recorded<cad::rec::SlantedBand>().empty());
}

}  // namespace
}  // namespace profiletest
