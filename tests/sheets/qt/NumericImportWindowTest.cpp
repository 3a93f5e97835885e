// The numeric import window inside the started program, over the small sample network: a route
// written and read back through the window's controls (refused where its names are taken, read
// into a profile of another project), a malformed file that changes nothing and names its line,
// the wait notice, and the text page's work sheet.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "NumericImportWindowFixture.h"
#include "platform/text/DecimalMark.h"

namespace {

namespace fs = std::filesystem;
namespace field = data::field;
using qttest::WaitUntil;

class NumericImportWindowTest : public numericqt::NumericImportWindowFixture {};

TEST_F(NumericImportWindowTest, RouteWrittenAndReadBackIntoAnotherProfile) {
  ShowPage(1);
  EXPECT_EQ(window->windowTitle(), "Format danych pliku tekstowego trasy numerycznej");
  EXPECT_EQ(Child<QLabel>("LabelDirPlan")->toolTip().toStdString(), routes.string());
  // Collector 2: C1 - c1 - C2.
  SetLevels(2);
  data::SelectProfile(2, 0, 0);
  const std::vector<std::string> source = RouteOf(2);
  ASSERT_EQ(source.size(), 3u);

  SetExport(true);
  EXPECT_EQ(Child<QPushButton>("BBWykonaj")->text(), "Zapis danych do pliku");
  EXPECT_FALSE(Child<QWidget>("PanelWiersz")->isVisible());
  EXPECT_FALSE(Child<QPushButton>("SBAllinone")->isEnabled());
  // The nodes go to the route file, the terrain point to the terrain file.
  TypeRouteName("kopia");
  TypeName("Edit2", "kopia");
  Execute();
  ASSERT_TRUE(fs::exists(routes / "kopia.xyz"));
  ASSERT_TRUE(fs::exists(routes / "kopia.txt"));

  // Not into collector 3 of the same project: its names are taken there.
  data::SelectProfile(3, 0, 0);
  SetExport(false);
  EXPECT_EQ(Child<QPushButton>("BBWykonaj")->text(), "Odczyt danych z pliku");
  TypeName("Edit2", "");
  const std::vector<std::string> before = RouteTable();
  {
    ui::HeadlessShell recorder;
    ui::ScopedShell scoped(recorder);
    Execute();
    const ui::ShellCall* box = LastBox(recorder);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->line2, "Wiersz nr 1: punkt C1 jest już określony w profilu: 2");
  }
  EXPECT_EQ(RouteTable(), before);
  TypeName("Edit2", "kopia");

  // Into a profile of another project, which holds its first point only; the wait notice counts
  // the rows.
  AddSecondProject();
  SelectIn(2, 1);
  ui::HeadlessShell recorder;
  {
    ui::ScopedShell scoped(recorder);
    Execute();
  }
  EXPECT_TRUE(Child<QLabel>("LabelInfo")->text().startsWith("Odczytano: " + QString::fromStdString(routes.string())));
  bool notice = false;
  for (const ui::ShellCall& c : recorder.Calls())
    notice |= c.kind == ui::ShellCall::Kind::ShowWaitNotice && c.line2.starts_with("wiersz nr ");
  EXPECT_TRUE(notice);
  EXPECT_EQ(RouteIn(2, 1), source);

  // Written again from there: the same bytes.
  SetExport(true);
  TypeRouteName("kopia2");
  TypeName("Edit2", "kopia2");
  Execute();
  EXPECT_EQ(ReadFile(routes / "kopia2.xyz"), ReadFile(routes / "kopia.xyz"));
  EXPECT_EQ(ReadFile(routes / "kopia2.txt"), ReadFile(routes / "kopia.txt"));
}

TEST_F(NumericImportWindowTest, MalformedFileChangesNothingAndNamesItsLine) {
  ShowPage(1);
  data::SelectProfile(2, 0, 0);
  SetExport(true);
  TypeRouteName("dobry");
  Execute();
  // Line 2 with letters in its numbers.
  std::string bytes = ReadFile(routes / "dobry.xyz");
  const size_t second = bytes.find("\r\n") + 2;
  const size_t end = bytes.find("\r\n", second);
  for (size_t i = second; i < end; ++i)
    if (bytes[i] >= '0' && bytes[i] <= '9') bytes[i] = 'x';
  std::ofstream(routes / "zly.xyz", std::ios::binary) << bytes;

  data::SelectProfile(3, 0, 0);
  const std::vector<std::string> before = RouteTable();
  SetExport(false);
  TypeRouteName("zly");
  ui::HeadlessShell recorder;
  {
    ui::ScopedShell scoped(recorder);
    Execute();
  }
  EXPECT_EQ(RouteTable(), before);
  const ui::ShellCall* box = nullptr;
  for (const ui::ShellCall& c : recorder.Calls())
    if (c.kind == ui::ShellCall::Kind::MessageBox) box = &c;
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(box->line1, "Nieodpowiedni format danych:");
  EXPECT_TRUE(box->line2.starts_with("Wiersz nr 2, ")) << box->line2;
  EXPECT_EQ(Child<QLabel>("LabelInfo")->text(), "");
}

TEST_F(NumericImportWindowTest, PastedTextFillsTheWorkSheet) {
  ShowPage(0);
  EXPECT_EQ(window->windowTitle(), "Import trasy numerycznej z danych tekstowych");
  data::SelectProfile(2, 0, 0);
  auto* grid = Child<QTableWidget>("SGrid");
  auto* check = Child<QPushButton>("BBSprawdz");
  auto* insert = Child<QPushButton>("BBWstaw");
  EXPECT_FALSE(check->isEnabled());
  EXPECT_FALSE(insert->isEnabled());

  ui::HeadlessShell recorder;
  {
    ui::ScopedShell scoped(recorder);
    // Pasted as the user pastes.
    QApplication::clipboard()->setText("X=112 Y=10 Z=101,5\nX=120\nX=0 Y=0 PZ=C9\n");
    QTest::keyClick(Child<QPlainTextEdit>("Memo1"), Qt::Key_V, Qt::ControlModifier);
  }
  // The route continues after C2; the line without Y is left out and named.
  ASSERT_EQ(grid->rowCount(), 2);
  const char* want[2][4] = {{"C3", "112.000", "10.000", "101.50"}, {"C9", "0.000", "0.000", ""}};
  for (int r = 0; r < 2; ++r)
    for (int c = 0; c < 4; ++c) {
      // The program's decimal mark.
      std::string w = want[r][c];
      std::replace(w.begin(), w.end(), '.', text::DecimalSeparator);
      EXPECT_EQ(grid->item(r, c)->text().toStdString(), w) << r << "," << c;
    }
  bool named = false;
  for (const ui::ShellCall& c : recorder.Calls())
    named |= c.kind == ui::ShellCall::Kind::ShowHintStrip && c.line1.find("Wiersz nr 2") != std::string::npos;
  EXPECT_TRUE(named);
  EXPECT_TRUE(check->isEnabled());
  EXPECT_FALSE(insert->isEnabled());

  // A name the profile holds already is marked; corrected, the names pass.
  grid->item(1, 0)->setText("C1");
  {
    ui::ScopedShell scoped(recorder);
    QTest::mouseClick(check, Qt::LeftButton);
  }
  EXPECT_EQ(grid->item(1, 0)->text(), "???");
  EXPECT_EQ(grid->item(0, 0)->text(), "C3");
  EXPECT_FALSE(insert->isEnabled());
  grid->item(1, 0)->setText("C9");
  {
    ui::ScopedShell scoped(recorder);
    QTest::mouseClick(check, Qt::LeftButton);
  }
  EXPECT_EQ(grid->item(1, 0)->text(), "C9");
  EXPECT_TRUE(insert->isEnabled());
  EXPECT_FALSE(check->isEnabled());

  // Terrain points need no name check: the panel covers the names.
  QTest::mouseClick(Radio("RTi"), Qt::LeftButton, {}, QPoint(6, 6));
  EXPECT_TRUE(insert->isEnabled());
  EXPECT_FALSE(check->isEnabled());
  EXPECT_TRUE(Child<QWidget>("PanelPZ")->isVisible());
  QTest::mouseClick(Radio("Trasa"), Qt::LeftButton, {}, QPoint(6, 6));
  EXPECT_FALSE(Child<QWidget>("PanelPZ")->isVisible());
  qttest::Screenshot(*window, "numeric-import.png");

  ShowPage(1);
  qttest::Screenshot(*window, "numeric-import-file.png");

  ShowPage(0);
  QTest::mouseClick(Child<QPushButton>("BBKasuj"), Qt::LeftButton);
  EXPECT_EQ(Child<QPlainTextEdit>("Memo1")->toPlainText(), "");
  EXPECT_EQ(grid->rowCount(), 1);
  EXPECT_EQ(grid->item(0, 0), nullptr);
}

TEST_F(NumericImportWindowTest, CtrlDownAndPgDnRenumberTheWorkSheet) {
  ShowPage(0);
  data::SelectProfile(3, 0, 0);
  Paste("X=0 Y=0\nX=1 Y=1\nX=2 Y=2\nX=3 Y=3\n");
  auto* grid = Child<QTableWidget>("SGrid");
  ASSERT_EQ(Names(), (std::vector<std::string>{"D1", "D2", "D3", "D4"}));
  grid->item(0, 0)->setText("E1");
  grid->item(1, 0)->setText("x");
  grid->item(2, 0)->setText("x");
  grid->item(3, 0)->setText("x");
  struct Case {
    int row, column;
    Qt::Key key;
    std::vector<std::string> names;
    int cursorRow;
  } cases[] = {
      // The next row only, the cursor with it.
      {0, 0, Qt::Key_Down, {"E1", "E2", "x", "x"}, 1},
      // Every row to the last, each after the one above.
      {1, 0, Qt::Key_PageDown, {"E1", "E2", "E3", "E4"}, 3},
      // Not from the last row, not outside the name column.
      {0, 1, Qt::Key_PageDown, {"E1", "E2", "E3", "E4"}, 0},
  };
  for (const Case& c : cases) {
    if (c.row == 0 && c.column == 1) grid->item(1, 0)->setText("B7");
    grid->setCurrentCell(c.row, c.column);
    QTest::keyClick(grid, c.key, Qt::ControlModifier);
    std::vector<std::string> want = c.names;
    if (c.column == 1) want[1] = "B7";
    EXPECT_EQ(Names(), want) << c.row << "," << c.column;
    if (c.column == 0) {
      EXPECT_EQ(grid->currentRow(), c.cursorRow);
    }
  }
  grid->setCurrentCell(3, 0);
  QTest::keyClick(grid, Qt::Key_Down, Qt::ControlModifier);
  EXPECT_EQ(Names(), (std::vector<std::string>{"E1", "B7", "E3", "E4"}));

  // Terrain points have no names: the cursor goes on to X and the names stay.
  QTest::mouseClick(Radio("RTi"), Qt::LeftButton, {}, QPoint(6, 6));
  grid->setCurrentCell(0, 0);
  QTest::keyClick(grid, Qt::Key_PageDown, Qt::ControlModifier);
  EXPECT_EQ(grid->currentColumn(), 1);
  EXPECT_EQ(Names(), (std::vector<std::string>{"E1", "B7", "E3", "E4"}));

  // A letter typed in a name brings the tip.
  QTest::mouseClick(Radio("Trasa"), Qt::LeftButton, {}, QPoint(6, 6));
  grid->setCurrentCell(0, 0);
  ui::HeadlessShell recorder;
  {
    ui::ScopedShell scoped(recorder);
    QTest::keyClick(grid, Qt::Key_A);
    QTest::keyClick(grid->focusWidget() ? grid->focusWidget() : grid, Qt::Key_Escape);
  }
  bool tip = false;
  for (const ui::ShellCall& c : recorder.Calls())
    tip |= c.kind == ui::ShellCall::Kind::ShowHintStrip && c.line1.find("<Ctrl + Down> i <Ctrl + PgDn>") != std::string::npos;
  EXPECT_TRUE(tip);
}

TEST_F(NumericImportWindowTest, PastedRoutePointsGoInAsOneActionRecomputedOnce) {
  ShowPage(0);
  data::SelectProfile(3, 0, 0);
  // The first point at 0, 0 is a point like any other; the third has no level.
  Paste("X=0 Y=0 Z=100\nX=30 Y=40 Z=99,5\nX=30 Y=100\n");
  auto* grid = Child<QTableWidget>("SGrid");
  ASSERT_EQ(grid->rowCount(), 3);
  grid->item(0, 0)->setText("E1");
  grid->setCurrentCell(0, 0);
  QTest::keyClick(grid, Qt::Key_PageDown, Qt::ControlModifier);
  ui::HeadlessShell recorder;
  {
    ui::ScopedShell scoped(recorder);
    QTest::mouseClick(Child<QPushButton>("BBSprawdz"), Qt::LeftButton);
  }
  auto* insert = Child<QPushButton>("BBWstaw");
  ASSERT_TRUE(insert->isEnabled());

  const uint64_t commits = P().WorkDb().Commits();
  {
    ui::ScopedShell scoped(recorder);
    QTest::mouseClick(insert, Qt::LeftButton);
  }
  EXPECT_EQ(P().WorkDb().Commits(), commits + 1);
  const std::vector<std::string> route = RouteOf(3);
  ASSERT_EQ(route.size(), 3u);
  // The last point came without a level: its terrain is the computation's, not a 0.
  const char* want[] = {"PZ|E1|0|0|0|100|100|", "PZ|E2|50|30|40|99.5|99.5|", "PZ|E3|110|30|100|"};
  for (size_t i = 0; i < 3; ++i) {
    std::string w = want[i];
    std::replace(w.begin(), w.end(), '.', text::DecimalSeparator);
    EXPECT_TRUE(route[i].starts_with(w)) << route[i];
  }
  EXPECT_FALSE(route[2].starts_with("PZ|E3|110|30|100|0|")) << route[2];
  EXPECT_TRUE(Child<QLabel>("LabelInfo")->text().startsWith("Odczytano: "));
  // The window is emptied.
  EXPECT_EQ(Child<QPlainTextEdit>("Memo1")->toPlainText(), "");
  EXPECT_EQ(grid->rowCount(), 1);

  // Into a route of several points only after the question; the names go on from its last.
  Paste("X=30 Y=130 Z=98\nX=30 Y=160\n");
  ASSERT_EQ(Names(), (std::vector<std::string>{"E4", "E5"}));
  {
    ui::ScopedShell scoped(recorder);
    QTest::mouseClick(Child<QPushButton>("BBSprawdz"), Qt::LeftButton);
  }
  ASSERT_TRUE(insert->isEnabled());
  const std::vector<std::string> before = RouteTable();
  recorder.QueueAnswer(ui::TModalAnswer::No);
  {
    ui::ScopedShell scoped(recorder);
    QTest::mouseClick(insert, Qt::LeftButton);
  }
  EXPECT_EQ(RouteTable(), before);
  EXPECT_EQ(grid->rowCount(), 2);
  recorder.QueueAnswer(ui::TModalAnswer::Yes);
  {
    ui::ScopedShell scoped(recorder);
    QTest::mouseClick(insert, Qt::LeftButton);
  }
  const std::vector<std::string> longer = RouteOf(3);
  ASSERT_EQ(longer.size(), 5u);
  std::string w = "PZ|E4|140|30|130|98|98|";
  EXPECT_EQ(longer[3], w);
}

TEST_F(NumericImportWindowTest, MalformedWorkSheetRowIsRefusedByNumberAndChangesNothing) {
  ShowPage(0);
  data::SelectProfile(2, 0, 0);
  struct Case {
    int item, row, column;
    const char* text;
    const char* line2;
  } cases[] = {
      {1, 1, 1, "12a", "Wiersz nr 2, błędna liczba w polu \"X\": \"12a\"."},
      {2, 0, 2, "", "Wiersz nr 1, brak wartości w polu \"Y\"."},
      {1, 2, 3, "1000000", "Wiersz nr 3, liczba poza zakresem w polu \"Z\": \"1000000\"."},
  };
  for (const Case& c : cases) {
    Paste("X=101 Y=0 Z=5\nX=103 Y=0 Z=7\nX=105 Y=0 Z=8\n");
    QTest::mouseClick(Radio(c.item == 1 ? "RTi" : "RTp"), Qt::LeftButton, {}, QPoint(6, 6));
    auto* grid = Child<QTableWidget>("SGrid");
    grid->item(c.row, c.column)->setText(c.text);
    const std::vector<std::string> before = RouteTable();
    const uint64_t commits = P().WorkDb().Commits();
    ui::HeadlessShell recorder;
    {
      ui::ScopedShell scoped(recorder);
      QTest::mouseClick(Child<QPushButton>("BBWstaw"), Qt::LeftButton);
    }
    const ui::ShellCall* box = LastBox(recorder);
    ASSERT_NE(box, nullptr) << c.line2;
    EXPECT_EQ(box->line1, "Nieodpowiedni format danych:");
    EXPECT_EQ(box->line2, c.line2);
    EXPECT_EQ(RouteTable(), before);
    EXPECT_EQ(P().WorkDb().Commits(), commits);
    // The sheet stays for the correction.
    EXPECT_EQ(grid->rowCount(), 3);
  }
}

TEST_F(NumericImportWindowTest, PastedTerrainPointsSkipTheNodes) {
  ShowPage(0);
  data::SelectProfile(2, 0, 0);
  LinkSegments(2);
  const std::vector<std::string> before = RouteOf(2);
  // C1 at 100, 0 and C2 at 112, 0: the first and last points lie on them.
  Paste("X=100 Y=0 Z=5\nX=103 Y=0 Z=7,25\nX=112 Y=0 Z=8\n");
  QTest::mouseClick(Radio("RTp"), Qt::LeftButton, {}, QPoint(6, 6));
  ui::HeadlessShell recorder;
  {
    ui::ScopedShell scoped(recorder);
    QTest::mouseClick(Child<QPushButton>("BBWstaw"), Qt::LeftButton);
  }
  const std::vector<std::string> after = RouteOf(2);
  ASSERT_EQ(after.size(), before.size() + 1);
  std::string want = "punkt||3|103|0|7.25|7.25|";
  std::replace(want.begin(), want.end(), '.', text::DecimalSeparator);
  EXPECT_EQ(after[1], want);
  // The profile computed again: its nodes' terrain follows the one level it has.
  std::string node = "PZ|C2|12|112|0|7.25|7.25|";
  std::replace(node.begin(), node.end(), '.', text::DecimalSeparator);
  EXPECT_EQ(after.back(), node);
  // The level's text goes with the design level.
  tables::Cursor c("fxImportTerrain");
  c.SetTable(P().WorkDb(), "Baza3.db");
  c.Open();
  bool found = false;
  for (c.First(); !c.Eof(); c.Next()) {
    if (c.Fields(field::Kolektor).AsInteger() != 2 || std::fabs(c.Fields(field::X).AsFloat() - 103) > 1e-9) continue;
    found = true;
    EXPECT_EQ(c.Fields(field::OtherEnd(field::RTi)).AsString(), "");
    EXPECT_NE(c.Fields(field::OtherEnd(field::RTp)).AsString(), "");
  }
  EXPECT_TRUE(found);
}

TEST_F(NumericImportWindowTest, BatchTemplateAppendsProfiles) {
  ShowPage(1);
  data::SelectProfile(2, 0, 0);
  SetExport(false);
  // Three points in the shipped widths; K4 takes rows 1 and 2, K5 starts at N2 (its connection
  // point) with rows 2 and 3.
  {
    std::ofstream xyz(routes / "szab.xyz", std::ios::binary);
    char line[200];
    for (int i = 1; i <= 3; ++i) {
      std::snprintf(line, sizeof line, "%5d%10s%14s%14s%9s%9s\r\n", i, ("N" + std::to_string(i)).c_str(),
                    (std::to_string(200 + 10 * i) + ".0000").c_str(), "0.0000", "", "");
      xyz << line;
    }
    std::ofstream str(routes / "szab.str", std::ios::binary);
    str << "Szablon\r\n";
    std::snprintf(line, sizeof line, "%-8s%-16s%22d%22d%22d%22d\r\n", "", "K4", 1, 2, 0, 0);
    str << line;
    std::snprintf(line, sizeof line, "%-8s%-16s%22d%22d%22d%22d\r\n", "N2", "K5", 2, 3, 0, 0);
    str << line;
  }
  TypeRouteName("szab");
  ui::HeadlessShell recorder;
  {
    ui::ScopedShell scoped(recorder);
    QTest::mouseClick(Child<QPushButton>("SBAllinone"), Qt::LeftButton);
  }
  EXPECT_EQ(LastBox(recorder), nullptr) << LastBox(recorder)->line2;
  // The new profiles by their identifiers: K4 a collector, K5 its branch at N2.
  std::map<std::string, std::array<int, 3>> keys;
  tables::Cursor profiles("fxTemplateProfiles");
  profiles.SetTable(P().WorkDb(), "Baza2.db");
  profiles.Open();
  for (profiles.First(); !profiles.Eof(); profiles.Next())
    keys[profiles.Fields(field::ID).AsString()] = {profiles.Fields(field::Kolektor).AsInteger(),
                                                   profiles.Fields(field::Profil).AsInteger(),
                                                   profiles.Fields(field::Trasa).AsInteger()};
  ASSERT_TRUE(keys.count("K4"));
  ASSERT_TRUE(keys.count("K5"));
  const auto [k4, b4, t4] = keys["K4"];
  const auto [k5, b5, t5] = keys["K5"];
  EXPECT_EQ(b4, 0);
  EXPECT_EQ(k5, k4);
  EXPECT_GT(b5, 0);
  // Kind, name, chainage and place; the levels are the computation's.
  auto heads = [](const std::vector<std::string>& rows) {
    std::vector<std::string> out;
    for (const std::string& row : rows) {
      size_t at = 0;
      for (int i = 0; i < 5 && at != std::string::npos; ++i) at = row.find('|', at) + 1;
      out.push_back(row.substr(0, at));
    }
    return out;
  };
  // N2 becomes the branch's outlet ("PW"); the branch starts there and goes on to N3 alone.
  EXPECT_EQ(heads(RouteIn(1, k4)), (std::vector<std::string>{"PZ|N1|0|210|0|", "PW|N2|10|220|0|"}));
  const std::vector<std::string> branch = heads(RouteIn(1, k5, b5, t5));
  ASSERT_EQ(branch.size(), 2u);
  EXPECT_EQ(branch[0].substr(branch[0].find('|', 3)), "|0|220|0|");
  EXPECT_EQ(branch[1], "PZ|N3|10|230|0|");
  EXPECT_TRUE(Child<QLabel>("LabelInfo")->text().startsWith("Odczytano: "));
}

}  // namespace
