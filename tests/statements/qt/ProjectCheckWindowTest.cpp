// The project check and the exchange file in the started program over the small sample network,
// given a terrain, 200 mm pipes and three faults: C2 renamed W3 (a name of profile 1), the slope
// 0.2 % entered on W2-W3 (below 1/D), and a maximum depth of 1 m on collector 2 under the
// project's minimum cover of 1.2 m; the sample's connection 1.1.2 is left without levels, which
// the check finds too. "Kontrola tematu" from the "Zestawienia" menu shows them; a click on a finding
// takes the user to its row in the route or segments sheet; a change of the data makes the next
// opening analyse again; the window goes with the group windows. "Eksport do programu HYLO" from
// "Pliki" writes the sample's ".pro" file.
#include <gtest/gtest.h>

#include <QAction>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>

#include <string>
#include <tuple>
#include <vector>

#include "compute/RouteGeometry.h"
#include "data/AuxCursorSet.h"
#include "data/MainCursorSet.h"
#include "data/RowFields.h"
#include "platform/files/FileServices.h"
#include "platform/text/CodePage.h"
#include "shell/WindowGroups.h"
#include "shell/qt/ToolMenus.h"
#include "statements/qt/ProjectCheckWindow.h"
#include "view/qt/SampleNetworkRun.h"
#include "platform/ui/ShellServices.h"

namespace {

using qttest::WaitUntil;
using statements::CheckGrid;
namespace fs = std::filesystem;
namespace field = data::field;

class ProjectCheckWindowTest : public qttest::SampleNetworkRun {
 protected:
  ProjectCheckWindowTest() : SampleNetworkRun("qt-project-check") {}
  void SetUp() override {
    SampleNetworkRun::SetUp();
    if (HasFatalFailure()) return;
    data::Program& p = P();
    {
      data::BusyScope busy(p);
      tables::Cursor profiles("faultProfiles"), route("faultRoute");
      profiles.SetTable(p.WorkDb(), "Baza2.db");
      route.SetTable(p.WorkDb(), "Baza3.db");
      profiles.Open();
      route.Open();
      for (profiles.First(); !profiles.Eof(); profiles.Next()) {
        if (profiles.Fields(field::Profil).AsInteger() != 0) continue;
        profiles.Edit();
        // A collector leaves from no other profile's node.
        profiles.Fields(field::Pkt).SetString("");
        if (profiles.Fields(field::Kolektor).AsInteger() == 2) profiles.Fields(field::RC4).SetString("1");
        profiles.Post();
      }
      double previousMb = 0;
      for (route.First(); !route.Eof(); route.Next()) {
        const std::string kind = route.Fields(field::ID).AsString(), name = route.Fields(field::Pkt).AsString();
        const double mb = route.Fields(field::Mb).AsFloat();
        route.Edit();
        // Terrain falling a metre every 40 m, entered on every row.
        for (int f : {int(field::RTi), field::OtherEnd(field::RTi)}) route.Fields(f).SetFloat(100.5 - mb / 40);
        if (kind != "PZ" && kind != "PW") {
          route.Post();
          continue;
        }
        // The distance from the previous node, as the route sheet takes it.
        if (mb == 0) previousMb = 0;
        route.Fields(field::Odl).SetFloat(mb - previousMb);
        previousMb = mb;
        route.Fields(field::OtherEnd(field::Dn)).SetString("0.2");
        if (name == "W3") route.Fields(field::OtherEnd(field::RC3)).SetString("0.2");
        if (name == "C2") route.Fields(field::Pkt).SetString("W3");
        route.Post();
      }
    }
    p.DM->FirstAllProjectTables();
    p.DP->RefreshAuxTables();
    // The segments linked as the route's edits leave them, then everything computed.
    for (const auto& [k, b, t] : {std::tuple{1, 0, 0}, std::tuple{1, 1, 0}, std::tuple{1, 1, 2}, std::tuple{2, 0, 0}}) {
      data::BusyScope busy(p);
      p.DP->LocateProject(1);
      p.DP->LocateProfile(k, b, t);
      compute::LinkRouteSegments(P());
    }
    edit::RecalculateAllProfiles(p, ui::Shell(), 0);
  }
  QAction* Item(shell::ToolMenu menu, const char* name) {
    Main().MenusOnScreen().Refresh();
    return Main().MenusOnScreen().Menu(menu)->findChild<QAction*>(name);
  }
  // "Zestawienia" pressed, "Kontrola tematu" clicked in its popup.
  statements::qt::ProjectCheckWindow* OpenCheck() {
    auto* button = Main().findChild<QPushButton*>("SBZestawienia");
    QMenu* menu = Main().MenusOnScreen().Menu(shell::ToolMenu::Reports);
    if (!button || !menu) return nullptr;
    QTest::mouseClick(button, Qt::LeftButton);
    if (!WaitUntil([&] { return menu->isVisible(); }, 3000)) return nullptr;
    QAction* item = menu->findChild<QAction*>("Raport1");
    if (!item || !item->isEnabled()) return nullptr;
    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(item).center());
    statements::qt::ProjectCheckWindow* w = Main().ProjectCheck();
    return w && WaitUntil([&] { return w->isVisible(); }) ? w : nullptr;
  }
  // A grid's rows as "cell|cell|...".
  static std::vector<std::string> Rows(QTableWidget* grid) {
    std::vector<std::string> out;
    for (int r = 0; r < grid->rowCount(); ++r) {
      std::string s;
      for (int c = 0; c < grid->columnCount(); ++c) s += (c ? "|" : "") + grid->item(r, c)->text().toStdString();
      out.push_back(s);
    }
    return out;
  }
  // A click on a cell of a grid, its page shown first.
  static void Click(statements::qt::ProjectCheckWindow& w, CheckGrid g, int row, int column) {
    w.Pages()->setCurrentIndex(static_cast<int>(g));
    QTableWidget* grid = w.Grid(g);
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualItemRect(grid->item(row, column)).center());
  }
  shell::qt::GroupWindow& Sheet(int group) { return Main().CreateGroupWindow(shell::LayoutNumberOfGroup(group)); }
  std::string Current(tables::Cursor& c) {
    return P().DM->Profile.Fields(field::Opis1).AsString() + ":" + c.Fields(field::Pkt).AsString();
  }
};

TEST_F(ProjectCheckWindowTest, TheFindingsOfTheSampleAndAClickTakesTheUserToTheRow) {
  statements::qt::ProjectCheckWindow* w = OpenCheck();
  ASSERT_TRUE(w);
  EXPECT_EQ(w->windowTitle().toStdString(), "Kontrola tematu");
  // Just under the main window, at its left.
  EXPECT_EQ(w->pos().x(), Main().frameGeometry().left());
  EXPECT_GE(w->pos().y(), Main().geometry().top() + shell::qt::MainWindow::kToolBarHeight);
  EXPECT_EQ(w->Pages()->tabText(2).toStdString(), "Zagłębienie");
  EXPECT_EQ(w->Grid(CheckGrid::Slopes)->horizontalHeaderItem(1)->text().toStdString(), " Przekroczony spadek min/max:");
  EXPECT_EQ(Rows(w->Grid(CheckGrid::Names)),
            std::vector<std::string>{" W3|Projekt nr 1 (Osiedle)    Profil nr 1     Punkt nr 3|"
                                     "Projekt nr 1 (Osiedle)    Profil nr 4     Punkt nr 2"});
  EXPECT_EQ(Rows(w->Grid(CheckGrid::Slopes)),
            std::vector<std::string>{" W3|Projekt nr 1 (Osiedle)     Profil nr 1     odcinek W2 - W3|0.20|0.50|15.00"});
  EXPECT_EQ(Rows(w->Grid(CheckGrid::Depths)),
            (std::vector<std::string>{" B2|Projekt nr 1 (Osiedle)     Profil nr 3     punkt nr 2 (B2)|0.00|1.20|6.00",
                                      " C1|Projekt nr 1 (Osiedle)     Profil nr 4     punkt nr 1 (C1)|1.56|1.20|1.00",
                                      " W3|Projekt nr 1 (Osiedle)     Profil nr 4     punkt nr 2 (W3)|1.20|1.20|1.00"}));
  for (int g = 0; g < 3; ++g) {
    w->Pages()->setCurrentIndex(g);
    QApplication::processEvents();
    qttest::Screenshot(*w, "project-check-" + std::to_string(g + 1) + ".png");
  }
  EXPECT_FALSE(Sheet(shell::kGroupRoute).isVisible());

  // The repeated name: the route sheet on collector 2's W3; its first column: profile 1's W3.
  Click(*w, CheckGrid::Names, 0, 2);
  ASSERT_TRUE(WaitUntil([&] { return Sheet(shell::kGroupRoute).isVisible(); }));
  EXPECT_EQ(Current(P().DM->Trasa), "2:W3");
  EXPECT_EQ(P().DM->Projekty.Fields(field::Projekt).AsInteger(), 1);
  Click(*w, CheckGrid::Names, 0, 1);
  EXPECT_EQ(Current(P().DM->Trasa), "1:W3");
  EXPECT_TRUE(Sheet(shell::kGroupRoute).isVisible());

  // A slope and a depth: the segments sheet on the segment's end node.
  Click(*w, CheckGrid::Slopes, 0, 0);
  ASSERT_TRUE(WaitUntil([&] { return Sheet(shell::kGroupSegments).isVisible(); }));
  EXPECT_EQ(Current(P().DM->Wykopy), "1:W3");
  Click(*w, CheckGrid::Depths, 1, 3);
  EXPECT_EQ(Current(P().DM->Wykopy), "2:C1");
  EXPECT_EQ(P().DM->Profile.Fields(field::Kolektor).AsInteger(), 2);
  qttest::Screenshot(Sheet(shell::kGroupSegments), "project-check-to-segments.png");
}

TEST_F(ProjectCheckWindowTest, AChangeOfTheDataIsAnalysedAtTheNextOpeningAndTheWindowGoesWithTheGroups) {
  statements::qt::ProjectCheckWindow* w = OpenCheck();
  ASSERT_TRUE(w);
  ASSERT_EQ(w->Grid(CheckGrid::Names)->rowCount(), 1);
  EXPECT_FALSE(w->Logic().Pending());
  {
    data::BusyScope busy(P());
    tables::Cursor route("rename");
    route.SetTable(P().WorkDb(), "Baza3.db");
    route.Open();
    ASSERT_TRUE(route.Locate(route.Fields(field::Pkt).Name(), tables::Value(std::string("W1"))));
    route.Edit();
    route.Fields(field::Pkt).SetString("W2");
    route.Post();
  }
  P().SetDataModified(true);
  EXPECT_TRUE(w->Logic().Pending());
  // The menu item again brings the window forward, analysed anew.
  ASSERT_EQ(OpenCheck(), w);
  EXPECT_EQ(Rows(w->Grid(CheckGrid::Names)).size(), 2u);
  EXPECT_NE(Rows(w->Grid(CheckGrid::Names))[0].find(" W2|"), std::string::npos);

  P().Hooks.CloseGroupWindows(0);
  EXPECT_TRUE(WaitUntil([&] { return !w->isVisible(); }));
  EXPECT_EQ(Main().ProjectCheck(), w) << "kept for the next opening";
}

TEST_F(ProjectCheckWindowTest, TheNoFindingLineIsShownWholeOnEveryPage) {
  {
    data::BusyScope busy(P());
    tables::Cursor route("empty");
    route.SetTable(P().WorkDb(), "Baza3.db");
    route.Open();
    route.First();
    while (!route.Eof()) route.Delete();
  }
  P().SetDataModified(true);
  statements::qt::ProjectCheckWindow* w = OpenCheck();
  ASSERT_TRUE(w);
  const char* const lines[] = {"Nazwy punktów trasy nie powtarzają się", "Spadki sieci mieszczą się w ustalonym korytarzu",
                               "Zagłębienie sieci mieści się w ustalonym korytarzu"};
  for (int g = 0; g < 3; ++g) {
    SCOPED_TRACE(lines[g]);
    w->Pages()->setCurrentIndex(g);
    QApplication::processEvents();
    QTableWidget* grid = w->Grid(static_cast<CheckGrid>(g));
    ASSERT_EQ(grid->rowCount(), 1);
    // The line is the one text of its row, in a cell wide enough for it (the slopes' and depths'
    // value column alone is 89 pixels, where it read "Spadki siec…").
    const QModelIndex shown = grid->indexAt(QPoint(grid->columnViewportPosition(2) + 4, grid->rowViewportPosition(0) + 4));
    ASSERT_TRUE(shown.isValid());
    EXPECT_EQ(shown.data().toString().toStdString(), lines[g]);
    EXPECT_GE(grid->visualRect(shown).width(), grid->fontMetrics().horizontalAdvance(shown.data().toString()) + 8);
    qttest::Screenshot(*w, "project-check-no-finding-" + std::to_string(g + 1) + ".png");
  }
}

// The sample's file, kept under build/test-output/statements/ to look at: W1 (0,0), W2 (20,0),
// W3 (35,10) on collector 1; the branch from W2 to A2 (20,15); the connection from A2 to B2
// (12,15); C1 (100,0) and C2 renamed W3 (112,0) on collector 2; all 200 mm.
TEST_F(ProjectCheckWindowTest, TheExportCommandWritesTheSamplesFile) {
  const fs::path out = fs::path(TEST_OUTPUT_DIR) / "statements";
  fs::create_directories(out);
  fs::remove(out / "Osiedle.pro");
  Main().Form().TextFolder = out;
  QAction* item = Item(shell::ToolMenu::Files, "EksportdoprogramuHYLO1");
  ASSERT_TRUE(item);
  ASSERT_TRUE(item->isEnabled());
  item->trigger();
  ASSERT_TRUE(fs::is_regular_file(out / "Osiedle.pro"));
  EXPECT_EQ(quiet.HintStripText(), "Plik dla programu HYLO:   " + (out / "Osiedle.pro").string());
  const std::string text = text::Cp1250ToUtf8(files::ReadFile(out / "Osiedle.pro"));
  std::vector<std::string> lines;
  for (size_t at = 0, end; (end = text.find("\r\n", at)) != std::string::npos; at = end + 2)
    lines.push_back(text.substr(at, end - at));
  // Five segments (B1-B2 of the connection the sample leaves uncomputed has no pipe), "*", one size.
  ASSERT_EQ(lines.size(), 7u) << text;
  // By hand: 20 m from (0,0) to (20,0) under terrain 100.5 - Mb/40.
  EXPECT_EQ(lines[0], "   1             W1-W2       W1       W2      20.00  200          0.0000          0.0000     100.50"
                      "         20.0000          0.0000     100.00");
  EXPECT_EQ(lines[1].substr(0, 56), "   2             W2-W3       W2       W3      18.03  200");
  EXPECT_EQ(lines[1].substr(lines[1].size() - 42), "        35.0000         10.0000      99.55");
  EXPECT_EQ(lines[3].substr(0, 56), "   1             B1-B2       B1       B2       8.00    0");
  EXPECT_EQ(lines[4].substr(0, 23), "   1             C1-W3 ");
  EXPECT_EQ(lines[5], "*");
  EXPECT_EQ(lines[6].substr(0, 4), "200 ");
}

}  // namespace
