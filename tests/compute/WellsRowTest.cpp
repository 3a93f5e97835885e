// The well construction on a route row of the auxiliary set, and the drawing's read of it.
#include <gtest/gtest.h>

#include <string>

#include "compute/LabelDictionary.h"
#include "compute/RouteLevels.h"
#include "compute/Wells.h"
#include "../data/DataModulesFixture.h"
#include "data/DrawingConfig.h"

namespace {

class WellRowTest : public datatest::DataModulesFixture {
 protected:
  void SetUp() override {
    DataModulesFixture::SetUp();
    AddFixtureProjects();
    LocateAux(1, 1, 0, 0);
    ASSERT_TRUE(MoveToTag(Route(), "W2"));
  }

  tables::Cursor& Route() { return P().DP->TrasaPom; }

  // A node inside its profile: terrain 100, outgoing pipe 97.0 of 0.3 m at the invert.
  void SetNode(const char* system, const char* type, const char* kind, double size) {
    datatest::Busy busy(P());
    auto& r = Route();
    r.Edit();
    r["Stat"].SetString(system);
    r["_Typ"].SetString(type);
    r["_Rodz"].SetString(kind);
    r["_Dn"].SetFloat(size);
    r["RTp"].SetFloat(100.0);
    r["RN4"].SetFloat(97.0);
    r["_ODn"].SetFloat(0.3);
    r.Post();
  }
  void Build() {
    datatest::Busy busy(P());
    compute::BuildWellConstruction(P(), false);
    EXPECT_EQ(Route().State(), tables::DataSetState::Edit);  // the caller posts
    Route().Post();
  }
  double F(const char* name) { return Route()[name].AsFloat(); }
  std::string S(const std::string& name) { return Route()[name].AsString(); }
};

TEST_F(WellRowTest, WritesLevelsAndConstructionIntoTheRow) {
  SetNode("BS", "BS", "D2", 1.2);
  Build();
  EXPECT_NEAR(F("_RC1"), 100.0, 1e-9);
  EXPECT_NEAR(F("_RC2"), 97.0, 1e-9);
  EXPECT_NEAR(F("_RC3"), 96.9, 1e-9);
  EXPECT_NEAR(F("_RC4"), 3.0, 1e-9);
  EXPECT_NEAR(F("SK17"), 3.0, 1e-6);
  EXPECT_NEAR(F("SK21"), 0.24, 1e-6);
  EXPECT_NEAR(F("SK27"), 1.0, 1e-6);  // the precast base height itself
  EXPECT_EQ(S("Sm2"), "KP-02");
  EXPECT_EQ(S("Sm8"), "D2");
  EXPECT_EQ(S("W6"), "1200 x 500");

  // The cast well stores its base relative to the bottom level.
  SetNode("Typowy", "STUDNIA", "", 1.2);
  Build();
  EXPECT_NEAR(F("SK27"), 0.57, 1e-6);
  EXPECT_EQ(S("Sm2"), "");  // the precast codes of the previous run are gone
  EXPECT_EQ(S("W8"), "1728(1200)/200");
}

// A node whose type needs no well loses its construction on the next run; its own entries stay.
TEST_F(WellRowTest, NodeWithoutSystemClearsItsConstruction) {
  SetNode("BS", "BS", "D2", 1.2);
  {
    datatest::Busy busy(P());
    Route().Edit();
    Route()["SK1"].SetString("150");
    Route()["SK7"].SetString("2");
    Route().Post();
  }
  Build();
  ASSERT_NE(F("SK26"), 0);
  SetNode("", "LUK", "", 0.15);
  Build();
  for (int n = 11; n <= 40; ++n) EXPECT_EQ(F(("SK" + std::to_string(n)).c_str()), 0) << "SK" << n;
  for (int n = 1; n <= 10; ++n) {
    EXPECT_EQ(S("W" + std::to_string(n)), "") << n;
    EXPECT_EQ(S("Sm" + std::to_string(n)), "") << n;
  }
  EXPECT_EQ(S("SK1"), "150");
  EXPECT_EQ(S("SK7"), "2");
  EXPECT_NEAR(F("_RC1"), 100.0, 1e-9);
  EXPECT_NEAR(F("_RC2"), 97.0, 1e-9);
}

// Entries the precast catalogue does not list leave the row; the catalogue of wells stands in for
// empty entries.
TEST_F(WellRowTest, RejectedEntriesLeaveTheRowAndCatalogueValuesStandIn) {
  SetNode("BS", "BS", "A", 1.0);
  {
    datatest::Busy busy(P());
    Route().Edit();
    Route()["SK2"].SetString("300");
    Route()["SK4"].SetString("250");
    Route()["SK6"].SetString("500");
    Route().Post();
  }
  Build();
  EXPECT_EQ(S("SK2"), "");
  EXPECT_EQ(S("SK4"), "");
  EXPECT_EQ(S("SK6"), "500");
  EXPECT_EQ(S("Sm2"), "KP-01");
  EXPECT_EQ(S("Sm6"), "SR-02");

  compute::LabelDictionary(P()).WellCatalogueValues.RC2 = "620";
  Build();
  EXPECT_EQ(S("Sm2"), "K-01");
  EXPECT_NEAR(F("SK12"), 0.62, 1e-6);
  EXPECT_EQ(S("SK2"), "");  // the row's own entry stays empty
}

TEST_F(WellRowTest, AxisLevelsFromTheLevelComputation) {
  SetNode("", "LUK", "", 0.15);
  compute::SetLevelFractions(P(), true);
  {
    datatest::Busy busy(P());
    compute::BuildWellConstruction(P(), true);
    Route().Post();
  }
  EXPECT_NEAR(F("_RC2"), 97.0, 1e-9);   // the axis
  EXPECT_NEAR(F("_RC3"), 96.75, 1e-9);  // under the invert 96.85
}

TEST_F(WellRowTest, DrawRecordScalesHeightsButNotCounts) {
  SetNode("Typowy", "STUDNIA", "", 1.2);
  Build();
  {
    datatest::Busy busy(P());
    Route().Edit();
    Route()["SK40"].Clear();
    Route().Post();
  }
  const compute::TWellDrawRecord w = compute::LoadWellRecord(Route(), 0.01);
  EXPECT_EQ(w.Pkt, "W2");
  EXPECT_EQ(w.Stat, "Typowy");
  EXPECT_NEAR(w.RC2Level, 97.0, 1e-9);
  EXPECT_FLOAT_EQ(w.Sk(17), 3.5f);         // count as stored
  EXPECT_FLOAT_EQ(w.Sk(16), 60.0f);        // 0.6 m over 0.01 m per sheet millimetre
  EXPECT_FLOAT_EQ(w.Sk(27), 67.0f);        // the base height 0.67 m, not the stored 0.57
  EXPECT_FLOAT_EQ(w.Sk(30), 800.0f);       // the step count is scaled as well
  EXPECT_EQ(w.Sk(40), 0.0f);               // null
  EXPECT_EQ(w.W[6], "1440/1200/300");

  SetNode("BS", "BS", "D2", 1.2);
  Build();
  const compute::TWellDrawRecord b = compute::LoadWellRecord(Route(), 0.01);
  EXPECT_FLOAT_EQ(b.Sk(27), 100.0f);  // stored as the height itself
  EXPECT_FLOAT_EQ(b.Sk(17), 3.0f);

  // A missing scale leaves metres rather than dividing by zero.
  const compute::TWellDrawRecord z = compute::LoadWellRecord(Route(), 0.0);
  EXPECT_FLOAT_EQ(z.Sk(27), 1.0f);
}

// Every member of the draw record comes from its own field, also when the record is read from
// cursors in turn (the fields are found once per cursor, not once for all).
TEST_F(WellRowTest, DrawRecordTakesEachMemberFromItsField) {
  using R = compute::TWellDrawRecord;
  struct Text {
    const char* field;
    std::string R::*member;
  };
  struct Number {
    const char* field;
    double R::*member;
  };
  const Text texts[] = {
      {"Pkt", &R::Pkt},        {"RC1", &R::RC1},           {"RC2", &R::RC2},       {"Stat", &R::Stat},
      {"Typ", &R::Typ},        {"Rodz", &R::Rodz},         {"Dn", &R::Dn},         {"Mat", &R::Mat},
      {"Ozn1", &R::Ozn1},      {"Ozn2", &R::Ozn2},         {"ORTi", &R::ORTi},     {"ORTp", &R::ORTp},
      {"ORC4", &R::ORC4},      {"ODn", &R::ODn},           {"_Text2", &R::Text2},  {"_Ozn2", &R::Ozn2Derived},
      {"_Opis2", &R::Opis2},   {"_Stat", &R::StatDerived}, {"_Typ", &R::TypDerived}, {"_Rodz", &R::RodzDerived},
      {"_Mat", &R::MatDerived}, {"_Text1", &R::Text1D},    {"_Text2", &R::Text2D}, {"_Ozn1", &R::Ozn1D},
      {"_Ozn2", &R::Ozn2D},    {"_Opis1", &R::Opis1D},     {"_Opis2", &R::Opis2D},
  };
  const Number numbers[] = {
      {"Mb", &R::Mb},         {"Az", &R::Az},         {"RTi", &R::RTi},       {"RTp", &R::RTp},
      {"RN3", &R::RN3},       {"RN4", &R::RN4},       {"ORN3", &R::ORN3},     {"_ODn", &R::ODnValue},
      {"_ODn", &R::ODnOther}, {"_Dx", &R::Dx},        {"_Dy", &R::Dy},        {"_RC1", &R::RC1Level},
      {"_RC2", &R::RC2Level}, {"_RC3", &R::RC3Level}, {"_RC4", &R::RC4Level}, {"_Dn", &R::DnValue},
      {"_Dw", &R::DwValue},   {"_ORC1", &R::ORC1},    {"_ORC2", &R::ORC2},    {"_ORC3", &R::ORC3},
      {"_ORC4", &R::ORC4Level},
  };
  tables::Cursor& other = P().DP->TrasaAll;
  {
    datatest::Busy busy(P());
    auto& r = Route();
    r.Edit();
    int i = 0;
    // Numeric texts, which the number fields among them (ORTi, ORTp) take too.
    for (const Text& t : texts) r[t.field].SetString(std::to_string(100 + ++i));
    for (const Number& n : numbers) r[n.field].SetFloat(1000 + ++i);
    for (int n = 1; n <= 10; ++n) {
      r["SK" + std::to_string(n)].SetString("k" + std::to_string(n));
      r["W" + std::to_string(n)].SetString("w" + std::to_string(n));
      r["Sm" + std::to_string(n)].SetString("m" + std::to_string(n));
    }
    for (int n = 11; n <= 40; ++n) r["SK" + std::to_string(n)].SetFloat(n);
    r["X"].SetFloat(5001);
    r["Y"].SetFloat(5002);
    r["ONr"].SetInteger(77);
    r.Post();
  }
  ASSERT_TRUE(MoveToTag(Route(), "W1"));
  other.GotoCurrent(Route());
  ASSERT_TRUE(MoveToTag(Route(), "W2"));

  for (int round = 0; round < 2; ++round) {
    const R w = compute::LoadWellRecord(Route(), 1.0);
    // A record of another row from another cursor in between.
    const R between = compute::LoadWellRecord(other, 1.0);
    EXPECT_EQ(between.Pkt, other["Pkt"].AsString());
    for (const Text& t : texts) EXPECT_EQ(w.*t.member, S(t.field)) << t.field;
    for (const Number& n : numbers) EXPECT_EQ(w.*n.member, F(n.field)) << n.field;
    EXPECT_EQ(w.Profil, Route()["Profil"].AsInteger());
    EXPECT_EQ(w.Obiekt, Route()["Obiekt"].AsInteger());
    EXPECT_EQ(w.PZ, Route()["PZ"].AsInteger());
    EXPECT_EQ(w.ONr, 77);
    EXPECT_EQ(static_cast<double>(w.X), 5001);
    EXPECT_EQ(static_cast<double>(w.Y), 5002);
    for (size_t n = 1; n <= 10; ++n) {
      EXPECT_EQ(w.SK[n - 1], "k" + std::to_string(n));
      EXPECT_EQ(w.W[n - 1], "w" + std::to_string(n));
      EXPECT_EQ(w.Sm[n - 1], "m" + std::to_string(n));
    }
    // SK27 of a cast system is turned back into the base height: bottom + value - floor.
    for (int n = 11; n <= 40; ++n)
      if (n != 27) EXPECT_FLOAT_EQ(w.Sk(n), static_cast<float>(n)) << "SK" << n;
    EXPECT_FLOAT_EQ(w.Sk(27), static_cast<float>(F("_RC2") + 27 - F("_RC3")));
  }
}

}  // namespace
