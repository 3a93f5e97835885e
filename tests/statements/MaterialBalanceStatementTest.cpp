// The material balance over the sample network in the data modules: the balance of every profile
// written into Zestaw1 and as a text file to look at, the scope's caption, the segments' totals
// rounded once when the table configuration asks, the descriptions of the project's bits, and a
// failed run that leaves the last balance.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <iomanip>
#include <string>
#include <vector>

#include "StatementsFixture.h"
#include "../sheets/qt/SampleNetwork.h"
#include "EarthworksSample.h"
#include "StatementsSample.h"
#include "data/AuxCursorSet.h"
#include "data/DrawingConfig.h"
#include "data/MainCursorSet.h"
#include "data/ProfileReaders.h"
#include "data/RowFields.h"
#include "data/SettingsModules.h"
#include "data/StatementCursors.h"
#include "platform/tables/Cursor.h"
#include "statements/MaterialBalance.h"
#include "statements/StatementDriver.h"
#include "statements/StatementScope.h"

namespace {

namespace fs = std::filesystem;
namespace f = data::field;
using statements::TStatementKind;
using tables::Cursor;

class MaterialBalanceStatementTest : public statementstest::StatementsFixture {
 protected:
  void SetList(const std::string& list) {
    data::Program& p = P();
    Cursor& projects = p.DM->Projekty;
    datatest::Busy busy(p);
    projects.Edit();
    projects.Fields(f::Ozn1).SetString(list);
    projects.Post();
    p.DP->ProjektyPom.Refresh();
  }
  void SetProjectBits(int bits) {
    data::Program& p = P();
    datatest::Busy busy(p);
    Cursor project("fxBits");
    project.SetTable(p.WorkDb(), "Baza1.db");
    project.Open();
    project.First();
    project.Edit();
    project.Fields(f::Wersja).SetInteger(bits);
    project.Post();
  }

  // The rows of Zestaw1 as one line each: N1 | N31 | N32 | N33 | N34 | N38 | Li | Dl.
  std::vector<std::string> Lines() {
    Cursor& c = P().DZ->RaportPom;
    c.Refresh();
    std::vector<std::string> out;
    for (c.First(); !c.Eof(); c.Next()) {
      std::string line = std::to_string(c.FieldByName("N1").AsInteger());
      for (const char* n : {"N31", "N32", "N33", "N34", "N38"}) line += " | " + c.FieldByName(n).AsString();
      line += " | " + std::to_string(c.FieldByName("Li").AsInteger()) + " | ";
      if (!c.FieldByName("Dl").IsNull()) {
        char buf[32];
        std::snprintf(buf, sizeof buf, "%.2f", c.FieldByName("Dl").AsFloat());
        line += buf;
      }
      out.push_back(line);
    }
    return out;
  }
};

// The balance of the whole sample network, written as text for a person to read and checked by hand.
TEST_F(MaterialBalanceStatementTest, SampleBalanceAsText) {
  data::Program& p = P();
  statements::RefreshBalance(p);
  const std::vector<std::string> lines = Lines();
  const fs::path out = fs::path(TEST_OUTPUT_DIR) / "statements" / "balance-sample.txt";
  fs::create_directories(out.parent_path());
  std::ofstream file(out);
  file << "Bilans ilościowy: sieć przykładowa, wszystkie profile\n";
  file << "N1 | N31 | N32 | N33 | N34 | N38 | Li | Dl\n";
  for (const std::string& l : lines) file << l << '\n';
  file.close();
  // Checked by hand. Collector 1 has an outlet point, so W1 is its parent's and not counted: W2
  // ("Typowy") and the fitting of a well's description at 25 m make the first row; W3 is "Pref.".
  // The three 200 "PVC" segments W1-W2 (20 m), W2-W3 (18.03 m) and C1-C2 (12 m, "Pref.") make one
  // row of the first segment's system. Branch 1.1's first node is W2 again (not counted); its A2
  // has no size, so its outside diameter 0.6 m gives 600, and its segment of no size takes the
  // project's 0.3 (described by the computation). Collector 2 has no outlet point: C1 counts; C2
  // has no type (the project's "Studnia"), kind or size (1.2 m: 1200). The road's size is whole
  // metres, the cable's millimetres; the cable's casing is a protective pipe after the element's.
  const std::vector<std::string> expected = {
      "1 | -- | Studnia | bet. | 1000 |  | 2 | 0.00",
      "2 | -- |  |  | 200 | PVC | 3 | 50.03",
      "1 | Pref. | Studnia | bet. | 1000 |  | 1 | 0.00",
      "4 | istn. | Kabel | energ. | 100 |  | 1 | 0.00",
      "4 |  | Droga | asfalt | 7 |  | 1 | 0.00",
      "1 |  | Zasuwa | kołnierzowa | 200 |  | 1 | 0.00",
      "3 | stal | Rura ochronna |  | 400 | pod rowem | 1 | 6.00",
      "3 | PE | Rura osłonowa |  | 160 | osłona kabla | 1 | 4.00",
      "1 |  | Wpust | uliczny | 600 |  | 1 | 0.00",
      "2 |  |  |  | 0.3 | ¤0.3 | 1 | 15.00",
      "1 | BS | Wpust | uliczny | 500 |  | 1 | 0.00",
      "2 |  |  |  | 160 | PE | 1 | 8.00",
      "1 | -- | Studnia | bet. | 1200 |  | 1 | 0.00",
      "1 |  | Studnia |  | 1200 |  | 1 | 0.00",
  };
  EXPECT_EQ(lines, expected);
  // Every row belongs to the project, N2 and N3 are 1, N37 is empty.
  Cursor& c = p.DZ->RaportPom;
  for (c.First(); !c.Eof(); c.Next()) {
    EXPECT_EQ(c.FieldByName("N0").AsInteger(), 1);
    EXPECT_EQ(c.FieldByName("N2").AsInteger(), 1);
    EXPECT_EQ(c.FieldByName("N3").AsInteger(), 1);
    EXPECT_TRUE(c.FieldByName("N37").IsNull());
  }
}

TEST_F(MaterialBalanceStatementTest, ScopeCaptionAndTheShownKind) {
  data::Program& p = P();
  statements::TStatementWindow& w = statements::StatementState(p).Window(TStatementKind::Balance);
  std::vector<std::string> captions;
  w.Exists = true;
  w.SetCaption = [&](const std::string& s) { captions.push_back(s); };
  SetConfig("D8", 3);
  data::SelectProfile(1, 1, 2);
  p.DP->LocateProfile(0, 0, 0);
  // The window's cursor keeps to the kind of its tab through a refresh.
  Cursor& shown = p.DZ->Raport;
  shown.SetFilter("(N1 = 2)");
  shown.SetFiltered(true);
  statements::RefreshBalance(p);
  ASSERT_EQ(captions.size(), 2u);
  EXPECT_EQ(captions[0], "BILANS,   Projekt: 1  Osiedle     przeliczenie danych...");
  EXPECT_EQ(captions[1], "ZESTAWIENIE ILOŚCIOWE,   Projekt: 1  Osiedle   Bieżący profil nr: 1.1.2");
  EXPECT_EQ(Lines(), (std::vector<std::string>{"1 | BS | Wpust | uliczny | 500 |  | 1 | 0.00",
                                               "2 |  |  |  | 160 | PE | 1 | 8.00"}));
  EXPECT_EQ(shown.RecordCount(), 1);
  EXPECT_EQ(shown.FieldByName("N34").AsString(), "160");
  EXPECT_FALSE(shell.WaitNoticeShown());

  // The part of the routes counts while the window exists: no route has a boundary, so "od gr. dz."
  // counts no node, only the objects from the last node on (none on 1.1.2).
  statements::BalanceState(p).Part = statements::TBalancePart::FromBoundary;
  statements::RefreshBalance(p);
  EXPECT_TRUE(Lines().empty());
  w.Exists = false;
  w.SetCaption = nullptr;
  statements::RefreshBalance(p);
  EXPECT_EQ(Lines().size(), 2u);

  // A list without a single entry: the hint and an empty balance.
  SetConfig("D8", 0);
  SetConfig("D9", 1);
  SetList(",");
  statements::RefreshBalance(p);
  EXPECT_EQ(shell.HintStripText(), statements::kNoProfilesHint);
  EXPECT_TRUE(Lines().empty());
}

// With the table configuration's rounding of distances, the segments' totals are rounded once:
// at a step of 1 m the "PVC" segments' 50.03 m become 50, 15 m and 8 m stay.
TEST_F(MaterialBalanceStatementTest, SegmentTotalsRoundedOnceWhenTheTableRoundsDistances) {
  data::Program& p = P();
  p.DrawingConfig->OptionWords[1] |= 0x8;
  p.DrawingConfig->OptionFloats[11] = 6;
  SetConfig("D9", 1);
  SetList("1,4");  // collectors 1 and 2
  statements::RefreshBalance(p);
  std::vector<std::string> segments;
  for (const std::string& l : Lines())
    if (l.front() == '2') segments.push_back(l);
  EXPECT_EQ(segments, std::vector<std::string>{"2 | -- |  |  | 200 | PVC | 3 | 50.00"});
  // A step of 0.05 m; then the rounding switched off.
  p.DrawingConfig->OptionFloats[11] = 1;
  statements::RefreshBalance(p);
  EXPECT_EQ(Lines().at(1), "2 | -- |  |  | 200 | PVC | 3 | 50.05");
  p.DrawingConfig->OptionWords[1] &= ~0x8;
  statements::RefreshBalance(p);
  EXPECT_EQ(Lines().at(1), "2 | -- |  |  | 200 | PVC | 3 | 50.03");
}

TEST_F(MaterialBalanceStatementTest, SegmentDescriptionsFollowTheProjectsBits) {
  data::Program& p = P();
  {
    datatest::Busy busy(p);
    Cursor route("fxTexts");
    route.SetTable(p.WorkDb(), "Baza3.db");
    route.Open();
    for (route.First(); !route.Eof(); route.Next())
      if (route.Fields(f::Pkt).AsString() == "C2") {
        route.Edit();
        route.Fields(data::derived::Ozn2).SetString("ozn 2");
        route.Fields(data::derived::Opis2).SetString("opis 2");
        route.Post();
      }
  }
  SetConfig("D9", 1);
  SetList("4");
  struct Case {
    int bits;
    const char* description;
  };
  for (const Case c : {Case{0, "PVC"}, Case{1, "ozn 2"}, Case{3, "opis 2"}, Case{2, "PVC"}}) {
    SCOPED_TRACE(c.bits);
    SetProjectBits(c.bits);
    statements::RefreshBalance(p);
    const std::vector<std::string> lines = Lines();
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[2], std::string("2 | Pref. |  |  | 200 | ") + c.description + " | 1 | 12.00");
  }
}

// Two pipes of one size whose descriptions part only after their 50th character ("klasa S" and
// "klasa N") are two rows, each with its whole description; collector 2's "PVC" pipe, counted
// with them before, is a row of its own, after the branches'.
TEST_F(MaterialBalanceStatementTest, PipesWhoseDescriptionsPartLateAreTwoRows) {
  data::Program& p = P();
  const std::string stem = "Rura PVC-U lita SN8 kanalizacyjna zewnętrzna, kielichowa, ";
  {
    datatest::Busy busy(p);
    Cursor route("fxLongTexts");
    route.SetTable(p.WorkDb(), "Baza3.db");
    route.Open();
    for (route.First(); !route.Eof(); route.Next()) {
      const std::string name = route.Fields(f::Pkt).AsString();
      if (data::TDP::ProfileIdOfRow(route) != "1" || (name != "W2" && name != "W3")) continue;
      route.Edit();
      route.Fields(data::derived::Text2).SetString(stem + (name == "W2" ? "klasa S" : "klasa N"));
      route.Post();
    }
  }
  statements::RefreshBalance(p);
  std::vector<std::string> segments;
  for (const std::string& l : Lines())
    if (l.front() == '2') segments.push_back(l);
  EXPECT_EQ(segments, (std::vector<std::string>{"2 | -- |  |  | 200 | " + stem + "klasa S | 1 | 20.00",
                                                "2 | -- |  |  | 200 | " + stem + "klasa N | 1 | 18.03",
                                                "2 |  |  |  | 0.3 | ¤0.3 | 1 | 15.00",
                                                "2 |  |  |  | 160 | PE | 1 | 8.00",
                                                "2 | Pref. |  |  | 200 | PVC | 1 | 12.00"}));
}

// A run that fails half-way leaves the last balance.
TEST_F(MaterialBalanceStatementTest, AFailedRunLeavesTheLastBalance) {
  data::Program& p = P();
  statements::RefreshBalance(p);
  const std::vector<std::string> before = Lines();
  ASSERT_FALSE(before.empty());
  SetConfig("D8", 0);
  p.DP->ObiektyPom.Close();
  EXPECT_THROW(statements::RefreshBalance(p), std::exception);
  p.DP->ObiektyPom.Open();
  EXPECT_EQ(Lines(), before);
  EXPECT_FALSE(shell.WaitNoticeShown());
  EXPECT_EQ(p.DP->AuxProfileId(), p.DP->CurrentProfileId());
}

}  // namespace
