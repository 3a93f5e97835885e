// The well element bill: the parts of a "Typowy" and a "Pref." well slot by slot (case tables
// against hand-made stacks), the ring rest after a half ring, equal parts counted together, whole
// wells of other systems, the window's filter; and the bill of the sample network written into
// ZESTAW5 and as a text file to look at.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "StatementsFixture.h"
#include "../sheets/qt/SampleNetwork.h"
#include "EarthworksSample.h"
#include "StatementsSample.h"
#include "data/MainCursorSet.h"
#include "data/Program.h"
#include "data/SettingsModules.h"
#include "data/StatementCursors.h"
#include "platform/tables/Cursor.h"
#include "statements/StatementDriver.h"
#include "statements/WellElements.h"

namespace {

namespace fs = std::filesystem;
using statements::TWellElementRow;
using statements::TWellElements;
using statements::TWellNode;

// A row as one line: N4 N5 | Symbol | Typ | Rodz | Dn | Dv | Ozn | Li.
std::string Line(const TWellElementRow& r) {
  return std::to_string(r.System) + " " + std::to_string(r.Card) + " | " + r.Symbol + " | " + r.Typ + " | " + r.Rodz +
         " | " + r.Dn + " | " + r.Dv + " | " + r.Ozn + " | " + std::to_string(r.Count);
}
std::vector<std::string> Lines(const std::vector<TWellElementRow>& rows) {
  std::vector<std::string> out;
  for (const TWellElementRow& r : rows) out.push_back(Line(r));
  return out;
}

// A 1 m well with a cover, a cover slab, chimney and chamber rings and a foundation.
TWellNode Well(const char* system) {
  TWellNode n;
  n.Obiekt = 1;
  n.Stat = system;
  n.Typ = "Studnia";
  n.Rodz = "bet.";
  n.Dw = 1.0;
  for (int k = 1; k <= 10; ++k) {
    n.W[static_cast<size_t>(k - 1)] = "W" + std::to_string(k);
    n.Sm[static_cast<size_t>(k - 1)] = "S" + std::to_string(k);
  }
  n.SK(11) = 0.125;  // cover height
  n.SK(12) = 0.2;    // cover slab
  n.SK(32) = 1.5;    // its diameter
  n.SK(33) = 1.2;    // the relief ring's diameter
  n.SK(14) = 0.25;   // chimney ring height
  n.SK(16) = 0.5;    // chamber ring height
  n.SK(17) = 2;
  n.SK(18) = 0.15;
  n.SK(27) = 0.6;  // the bottom
  return n;
}

TEST(WellElementsRule, ChimneyRingsSplitIntoWholeHalfAndCutRings) {
  struct Case {
    double count;
    std::vector<std::string> chimney;  // the chimney rings' lines
  } cases[] = {
      // 2.7 rings of 0.25 m: two whole, a half ring and one cut to 0.2 of a ring.
      {2.7,
       {"0 4 |  | Krąg | komin | 1000 | 250 | W4 | 2", "0 4 |  | Krąg | komin | 1000 | 125 | 1200/1000/125 | 1",
        "0 4 |  | Krąg | komin | 1000 | 50 | 1200/1000/50 | 1"}},
      // Exactly a half: no cut ring, and the whole rings' row counts none.
      {0.5, {"0 4 |  | Krąg | komin | 1000 | 250 | W4 | 0", "0 4 |  | Krąg | komin | 1000 | 125 | 1200/1000/125 | 1"}},
      // Below a half: only the cut ring.
      {2.3, {"0 4 |  | Krąg | komin | 1000 | 250 | W4 | 2", "0 4 |  | Krąg | komin | 1000 | 75 | 1200/1000/75 | 1"}},
      {3, {"0 4 |  | Krąg | komin | 1000 | 250 | W4 | 3"}},
      // No chimney: no rings and no intermediate slab.
      {0, {}},
  };
  for (const Case& c : cases) {
    TWellNode n = Well("Typowy");
    n.SK(15) = c.count;
    std::vector<std::string> chimney;
    bool slab = false;
    for (const TWellElementRow& r : statements::WellParts(n)) {
      if (r.Rodz == "komin") chimney.push_back(Line(r));
      if (r.Rodz == "pośrednia") slab = true;
    }
    EXPECT_EQ(chimney, c.chimney) << c.count;
    EXPECT_EQ(slab, c.count > 0) << c.count;
  }
}

TEST(WellElementsRule, TypicalAndPrecastWellsInSlotOrder) {
  TWellNode typical = Well("Typowy");
  typical.SK(15) = 1.5;
  typical.SK(17) = 2.25;
  typical.SK(19) = 0.1;
  EXPECT_EQ(Lines(statements::WellParts(typical)),
            (std::vector<std::string>{
                "0 0 |  | Pokrywa | żeliwna | 600 | 125 | W1 | 1",
                "0 1 |  | Płyta | pokrywowa | 1500 | 200 | W2 | 1",
                "0 4 |  | Krąg | komin | 1000 | 250 | W4 | 1",
                "0 4 |  | Krąg | komin | 1000 | 125 | 1200/1000/125 | 1",
                "0 3 |  | Płyta | pośrednia | 1000 | 260 | W10 | 1",
                "0 4 |  | Krąg | komora | 1000 | 500 | W6 | 2",
                // The cut chamber ring is marked by the outer size, the size and its height.
                "0 4 |  | Krąg | komora | 1000 | 125 | 1200/1000/125 | 1",
                "0 6 |  | Fundament | B15 | 1000 | 150 | W8 | 1",
                "0 6 |  | Fundament | B10 | 1000 | 100 | W9 | 1",
            }));

  // Precast: a slab of up to 0.3 m is a cover slab, a higher one a reducer; the bottom always.
  TWellNode precast = Well("Pref.");
  precast.SK(17) = 0;
  precast.SK(19) = 0.1;
  EXPECT_EQ(Lines(statements::WellParts(precast)),
            (std::vector<std::string>{
                "1 0 |  | Pokrywa | żeliwna | 600 | 125 | W1 | 1",
                "1 1 | S2 | Płyta | pokrywowa | 1500 | 200 | W2 | 1",
                "1 5 | S8 | Dno | studni | 1000 | 600 | W8 | 1",
                "1 6 | S9 | Fundament | betonowy | 1000 | 100 | W9 | 1",
            }));
  precast.SK(12) = 0.6;
  EXPECT_EQ(Line(statements::WellParts(precast).at(1)), "1 2 | S3 | Zwężka | betonowa | 1000 | 600 | W3 | 1");
  // A relief ring takes the reducer's place and keeps its symbol.
  precast.SK(13) = 0.1;
  const auto parts = statements::WellParts(precast);
  EXPECT_EQ(Line(parts.at(1)), "1 2 | S3 | Pierscień | odciążający | 1200 | 100 | W3 | 1");
  EXPECT_EQ(parts.size(), 4u);
}

TEST(WellElementsRule, EqualPartsAddUpAndOtherSystemsCountWholeWells) {
  TWellNode typical = Well("Typowy");
  TWellElements bill;
  bill.AddWell(typical);
  bill.AddWell(typical);
  // Two equal wells share every row.
  for (const TWellElementRow& r : bill.Rows()) EXPECT_EQ(r.Count, r.Rodz == "komora" ? 4 : 2) << Line(r);
  const size_t rows = bill.Rows().size();
  // The same cover in a precast well is a row of its own: the system differs.
  bill.AddWell(Well("Pref."));
  EXPECT_EQ(bill.Rows()[rows].Typ, "Pokrywa");
  EXPECT_EQ(bill.Rows()[rows].SystemText, "Pref.");

  // A "BS" well adds to the first row of its name and kind, even a part's; a new name is a row of
  // its own; a well without a name adds nothing.
  TWellNode bs;
  bs.Stat = "BS";
  bs.Typ = "Krąg";
  bs.Rodz = "komora";
  const size_t before = bill.Rows().size();
  bill.AddWell(bs);
  EXPECT_EQ(bill.Rows().size(), before);
  bs.Typ = "Studnia";
  bs.Rodz = "BS 1000";
  bill.AddWell(bs);
  bill.AddWell(bs);
  ASSERT_EQ(bill.Rows().size(), before + 1);
  EXPECT_EQ(Line(bill.Rows().back()), "2 -1 | obiekt | Studnia | BS 1000 | 0 | 0 |  | 2");
  bs.Typ = "";
  bill.AddWell(bs);
  EXPECT_EQ(bill.Rows().size(), before + 1);
  // Any other system counts as -1.
  EXPECT_EQ(statements::WellSystemCode("Kamionka"), -1);
  EXPECT_EQ(statements::WellSystemCode("BEWA"), 3);
}

TEST(WellElementsRule, AProfileSkipsItsParentsNodeAndNodesWithoutASystem) {
  statements::TWellElementsProfile profile;
  profile.HasOutlet = true;
  TWellNode parents = Well("Typowy");
  parents.Obiekt = 0;
  TWellNode none = Well("");
  TWellNode own = Well("Pref.");
  profile.Nodes = {parents, none, own};
  TWellElements bill;
  bill.AddProfile(profile);
  for (const TWellElementRow& r : bill.Rows()) EXPECT_EQ(r.SystemText, "Pref.") << Line(r);
  // Without an outlet point the first node is the profile's own.
  profile.HasOutlet = false;
  TWellElements all;
  all.AddProfile(profile);
  EXPECT_EQ(all.Rows().front().SystemText, "Typowy");
}

TEST(WellElementsRule, TheWindowsFilter) {
  struct Case {
    statements::TWellElementsFilter filter;
    const char* text;
  } cases[] = {
      {{false, 1, true, 3}, ""},
      {{true, 0, false, 3}, "(N4 = 0)"},
      {{true, 1, true, 4}, "(N4 = 1) and ((N5 = 4) or (N5 < 0))"},
  };
  for (const Case& c : cases) EXPECT_EQ(statements::WellElementsFilterText(c.filter), c.text);
  EXPECT_STREQ(statements::WellCardCaptions(1)[2], "Zwężki betonowe");
  EXPECT_STREQ(statements::WellCardCaptions(0)[5], "Kinety");
}

class WellElementsStatementTest : public statementstest::StatementsFixture {
 protected:
  // The rows of ZESTAW5: N0 N4 N5 | Symbol | Typ | Rodz | Dn | Dv | System | Ozn | Li.
  std::vector<std::string> Table() {
    tables::Cursor& c = P().DZ->ElementyPom;
    c.Refresh();
    std::vector<std::string> out;
    for (c.First(); !c.Eof(); c.Next()) {
      std::string line = std::to_string(c.FieldByName("N0").AsInteger()) + " " +
                         std::to_string(c.FieldByName("N4").AsInteger()) + " " +
                         std::to_string(c.FieldByName("N5").AsInteger());
      for (const char* n : {"Symbol", "Typ", "Rodz", "Dn", "Dv", "System", "Ozn"})
        line += " | " + c.FieldByName(n).AsString();
      out.push_back(line + " | " + std::to_string(c.FieldByName("Li").AsInteger()));
    }
    return out;
  }
};

TEST_F(WellElementsStatementTest, SampleBillAsText) {
  data::Program& p = P();
  statements::RefreshWellElements(p);
  const std::vector<std::string> lines = Table();
  const fs::path out = fs::path(TEST_OUTPUT_DIR) / "statements" / "well-elements-sample.txt";
  fs::create_directories(out.parent_path());
  std::ofstream file(out);
  file << "Elementy studni: sieć przykładowa, wszystkie profile\n";
  file << "N0 N4 N5 | Symbol | Typ | Rodz | Dn | Dv | System | Ozn | Li\n";
  for (const std::string& l : lines) file << l << '\n';
  file.close();
  // Checked by hand against the sample's well stacks. Collector 1 has an outlet point, so W1 is its
  // parent's and not counted; W2 ("Typowy") and C1 ("Typowy", 1.2 m) share the cover; W3 is "Pref."
  // (its bottom from SK27, its symbols empty); B2 ("BS") counts whole; A2 and C2 have no system.
  // C1's 1.5 chamber rings give one whole ring and a half ring marked 1440/1200/250.
  EXPECT_EQ(lines, (std::vector<std::string>{
                       "1 0 0 |  | Pokrywa | żeliwna | 600 | 150 | Typowy | 600 | 2",
                       "1 0 1 |  | Płyta | pokrywowa | 1200 | 120 | Typowy | 1200/600/120 | 1",
                       "1 0 6 |  | Fundament | B15 | 1000 | 200 | Typowy | 1440(1000)/200 | 1",
                       "1 0 6 |  | Fundament | B10 | 1000 | 100 | Typowy | 1440(1000)/100 | 1",
                       "1 1 0 |  | Pokrywa | żeliwna | 600 | 150 | Pref. | 600 | 1",
                       "1 1 1 |  | Płyta | pokrywowa | 1200 | 120 | Pref. | 1200/600/120 | 1",
                       "1 1 5 |  | Dno | studni | 1000 | 382 | Pref. | 1440(1000)/200 | 1",
                       "1 1 6 |  | Fundament | betonowy | 1000 | 100 | Pref. | 1440(1000)/100 | 1",
                       "1 2 -1 | obiekt | Wpust | uliczny | 0 | 0 | BS |  | 1",
                       "1 0 1 |  | Płyta | pokrywowa | 1440 | 120 | Typowy | 1440/600/120 | 1",
                       "1 0 4 |  | Krąg | komora | 1200 | 500 | Typowy | 1440/1200/500 | 1",
                       "1 0 4 |  | Krąg | komora | 1200 | 250 | Typowy | 1440/1200/250 | 1",
                       "1 0 6 |  | Fundament | B15 | 1200 | 200 | Typowy | 1728(1200)/200 | 1",
                       "1 0 6 |  | Fundament | B10 | 1200 | 100 | Typowy | 1728(1200)/100 | 1",
                   }));
}

// The scope decides which profiles' wells count, and a list that names no profile empties the
// bill rather than keeping rows of another scope.
TEST_F(WellElementsStatementTest, TheScopeChoosesTheWells) {
  data::Program& p = P();
  statements::RefreshWellElements(p);
  const size_t whole = Table().size();
  SetConfig("D8", 3);  // the current profile: collector 1
  statements::RefreshWellElements(p);
  // Profile 1 alone: W2 and W3, without C1's cover and rings and the inlet of 1.1.2.
  EXPECT_LT(Table().size(), whole);
  EXPECT_EQ(Table(), (std::vector<std::string>{
                         "1 0 0 |  | Pokrywa | żeliwna | 600 | 150 | Typowy | 600 | 1",
                         "1 0 1 |  | Płyta | pokrywowa | 1200 | 120 | Typowy | 1200/600/120 | 1",
                         "1 0 6 |  | Fundament | B15 | 1000 | 200 | Typowy | 1440(1000)/200 | 1",
                         "1 0 6 |  | Fundament | B10 | 1000 | 100 | Typowy | 1440(1000)/100 | 1",
                         "1 1 0 |  | Pokrywa | żeliwna | 600 | 150 | Pref. | 600 | 1",
                         "1 1 1 |  | Płyta | pokrywowa | 1200 | 120 | Pref. | 1200/600/120 | 1",
                         "1 1 5 |  | Dno | studni | 1000 | 382 | Pref. | 1440(1000)/200 | 1",
                         "1 1 6 |  | Fundament | betonowy | 1000 | 100 | Pref. | 1440(1000)/100 | 1",
                     }));
}

}  // namespace
