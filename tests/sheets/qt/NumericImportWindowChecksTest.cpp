// The numeric import window's checks of what comes in, driven as a user drives them: pasted
// numbers with an exponent, the name check (the profile's own first point, names repeated or cut
// into one, names of the project), terrain points on the nodes of a bent route, and the pipe
// sizes of a written route file.
#include <gtest/gtest.h>

#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>

#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

#include "NumericImportWindowFixture.h"
#include "data/SettingsModules.h"
#include "platform/text/DecimalMark.h"
#include "sheets/NumericRouteFiles.h"

namespace {

namespace field = data::field;

class NumericImportWindowChecksTest : public numericqt::NumericImportWindowFixture {
 protected:
  // The grid's cells, "." for the program's decimal mark.
  std::vector<std::vector<std::string>> Grid() {
    auto* grid = Child<QTableWidget>("SGrid");
    std::vector<std::vector<std::string>> out;
    for (int r = 0; r < grid->rowCount(); ++r) {
      std::vector<std::string> row;
      for (int c = 0; c < 4; ++c) {
        std::string t = grid->item(r, c) ? grid->item(r, c)->text().toStdString() : "";
        std::replace(t.begin(), t.end(), text::DecimalSeparator, '.');
        row.push_back(t);
      }
      out.push_back(row);
    }
    return out;
  }
  void SetWidths(const std::array<int, sheets::numeric::kColumnCount>& w) {
    static const char* names[] = {"X1", "X2", "X3", "X4", "X5", "X6", "X7", "X8", "X9", "X10", "G1", "G2"};
    tables::Cursor& c = P().DMC->Config;
    c.Edit();
    for (size_t i = 0; i < w.size(); ++i) c.FieldByName(names[i]).SetFloat(double(w[i]));
    c.Post();
  }
  // The level text ("ORTi") of each node of a collector, by name.
  std::vector<std::string> NodeLevels(int collector) {
    tables::Cursor c("fxNodeLevels");
    c.SetTable(P().WorkDb(), "Baza3.db");
    c.Open();
    std::vector<std::string> out;
    for (c.First(); !c.Eof(); c.Next())
      if (c.Fields(field::Projekt).AsInteger() == 1 && c.Fields(field::Kolektor).AsInteger() == collector &&
          c.Fields(field::Profil).AsInteger() == 0 && c.Fields(field::ID).AsString() != "punkt")
        out.push_back(c.Fields(field::Pkt).AsString() + "=" + c.Fields(field::OtherEnd(field::RTi)).AsString());
    return out;
  }
};

TEST_F(NumericImportWindowChecksTest, PastedNumbersWithAnExponentAreThoseNumbers) {
  ShowPage(0);
  data::SelectProfile(3, 0, 0);
  ui::HeadlessShell recorder;
  {
    ui::ScopedShell scoped(recorder);
    Paste("X=2.5E+3 Y=1e3 Z=1,5e2\nX=1e999 Y=1\nX=nan Y=1\nX=2e1x Y=1\nX=-1.5E-2 Y=4E0\n");
  }
  EXPECT_EQ(Grid(), (std::vector<std::vector<std::string>>{{"D1", "2500.000", "1000.000", "150.00"},
                                                           {"D2", "-0.015", "4.000", ""}}));
  // The refused lines are named, the first with its reason.
  bool named = false;
  for (const ui::ShellCall& c : recorder.Calls())
    named |= c.kind == ui::ShellCall::Kind::ShowHintStrip &&
             c.line1.find("Wiersz nr 2, liczba poza zakresem w polu \"X\": \"1e999\". (i 2 dalsze)") !=
                 std::string::npos;
  EXPECT_TRUE(named);
}

TEST_F(NumericImportWindowChecksTest, NameCheckPassesTheFirstPointAndMarksNamesTakenOrRepeated) {
  ShowPage(0);
  // Collector 3 holds its first point D1 only: the first row is that point.
  data::SelectProfile(3, 0, 0);
  Paste("X=0 Y=0\nX=10 Y=0\nX=20 Y=0\n");
  ASSERT_EQ(Grid()[0][0], "D1");
  auto* check = Child<QPushButton>("BBSprawdz");
  auto* insert = Child<QPushButton>("BBWstaw");
  ui::HeadlessShell recorder;
  {
    ui::ScopedShell scoped(recorder);
    QTest::mouseClick(check, Qt::LeftButton);
  }
  EXPECT_EQ(LastBox(recorder), nullptr);
  std::vector<std::string> names;
  for (const auto& row : Grid()) names.push_back(row[0]);
  EXPECT_EQ(names, (std::vector<std::string>{"D1", "D2", "D3"}));
  EXPECT_TRUE(insert->isEnabled());

  // Long names meet once cut to 8 characters; C2 is a node of collector 2; W2 the connection
  // point of branch 1.1.
  Paste("X=0 Y=0 PZ=D1\nX=10 Y=0 PZ=Studnia-01\nX=20 Y=0 PZ=Studnia-02\nX=30 Y=0 PZ=C2\nX=40 Y=0 PZ=W2\n");
  ASSERT_TRUE(check->isEnabled());
  recorder.ClearCalls();
  {
    ui::ScopedShell scoped(recorder);
    QTest::mouseClick(check, Qt::LeftButton);
  }
  names.clear();
  for (const auto& row : Grid()) names.push_back(row[0]);
  EXPECT_EQ(names, (std::vector<std::string>{"D1", "Studnia-", "???", "???", "???"}));
  const ui::ShellCall* box = LastBox(recorder);
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(box->line1, "Powtórzenie nazwy punktu węzłowego w ramach jednego projektu");
  EXPECT_EQ(box->line2, "Wiersz nr 3: punkt Studnia- powtarza nazwę z wiersza nr 2.");
  EXPECT_FALSE(insert->isEnabled());
  qttest::Screenshot(*window, "numeric-import-name-check.png");

  // Corrected, the names pass and go in as checked.
  auto* grid = Child<QTableWidget>("SGrid");
  grid->item(2, 0)->setText("D3");
  grid->item(3, 0)->setText("D4");
  grid->item(4, 0)->setText("D5");
  {
    ui::ScopedShell scoped(recorder);
    QTest::mouseClick(check, Qt::LeftButton);
  }
  ASSERT_TRUE(insert->isEnabled());
  {
    ui::ScopedShell scoped(recorder);
    QTest::mouseClick(insert, Qt::LeftButton);
  }
  std::vector<std::string> route;
  for (const std::string& r : RouteOf(3)) route.push_back(r.substr(0, r.find('|', 3)));
  EXPECT_EQ(route, (std::vector<std::string>{"PZ|D1", "PZ|Studnia-", "PZ|D3", "PZ|D4", "PZ|D5"}));
}

TEST_F(NumericImportWindowChecksTest, TerrainPointOnTheLastNodeAfterABendGivesItItsLevels) {
  // Collector 1: W1 (0, 0) - W2 (20, 0) - W3 (35, 10), a bend at W2. A point half way along
  // W2 - W3, then one on W3.
  LinkSegments(1);
  SetWidths({5, 10, 14, 14, 9, 9, 0, 0, 0, 0, 0, 0});
  {
    std::ofstream txt(routes / "teren.txt", std::ios::binary);
    txt << "    1         .       27.5000        5.0000    98.25    98.25\r\n"
           "    1         .       35.0000       10.0000    97.50    97.50\r\n";
  }
  ShowPage(1);
  data::SelectProfile(1, 0, 0);
  const std::vector<std::string> before = NodeLevels(1);
  TypeName("Edit2", "teren");
  {
    ui::HeadlessShell recorder;
    ui::ScopedShell scoped(recorder);
    Execute();
  }
  std::vector<std::string> want = before;
  std::string level = "97.5";
  std::replace(level.begin(), level.end(), '.', text::DecimalSeparator);
  want.back() = "W3=" + level;
  EXPECT_EQ(NodeLevels(1), want);
  // The old terrain points are gone; the first point is one of its own, the second none.
  int terrain = 0;
  for (const std::string& r : RouteOf(1)) terrain += r.starts_with("punkt");
  EXPECT_EQ(terrain, 1);
}

TEST_F(NumericImportWindowChecksTest, WrittenPipeSizesKeepTheirDecimals) {
  SetWidths({5, 10, 14, 14, 9, 9, 4, 4, 6, 6, 0, 0});
  data::SelectProfile(2, 0, 0);
  {
    tables::Cursor c("fxSizes");
    c.SetTable(P().WorkDb(), "Baza3.db");
    c.Open();
    data::BusyScope busy(P());
    for (c.First(); !c.Eof(); c.Next()) {
      if (c.Fields(field::Kolektor).AsInteger() != 2 || c.Fields(field::ID).AsString() == "punkt") continue;
      c.Edit();
      c.Fields(data::derived::Dn).SetFloat(1.2);                         // _Dn
      c.Fields(data::derived::OtherEnd(data::derived::Dn)).SetFloat(0.3);  // _ODn
      c.Post();
    }
  }
  ShowPage(1);
  SetExport(true);
  TypeRouteName("rury");
  TypeName("Edit2", "");
  Execute();
  const std::string file = ReadFile(routes / "rury.xyz");
  std::string sizes = " 1.200 0.300\r\n";
  std::replace(sizes.begin(), sizes.end(), '.', text::DecimalSeparator);
  const size_t first = file.find("\r\n");
  ASSERT_NE(first, std::string::npos);
  EXPECT_EQ(file.substr(first + 2 - sizes.size(), sizes.size()), sizes) << file;
}

}  // namespace
