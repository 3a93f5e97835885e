// The material balance's window inside the started program over the sample network:
// "Zestawienia" / "Bilans ilościowy" opens it with the balance computed, each tab shows the rows of
// its kind with its own columns, the part of the routes recomputes it, the scope controls recompute
// it, and screenshots to look at.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTest>

#include <string>
#include <vector>

#include "StatementWindowRun.h"
#include "../EarthworksSample.h"
#include "../StatementsSample.h"
#include "data/Program.h"
#include "data/ProfileReaders.h"
#include "data/SettingsModules.h"
#include "data/StatementCursors.h"
#include "platform/qt/CursorTableModel.h"
#include "platform/qt/TwinGridView.h"
#include "shell/qt/ToolMenus.h"
#include "statements/MaterialBalance.h"
#include "statements/StatementDriver.h"
#include "statements/qt/MaterialBalanceWindow.h"
#include "statements/qt/ScopeControls.h"

namespace {

using qttest::WaitUntil;
using statements::qt::MaterialBalanceWindow;

class MaterialBalanceWindowTest : public statementstest::StatementWindowRun<MaterialBalanceWindow> {
 protected:
  MaterialBalanceWindowTest() : StatementWindowRun("qt-balance", "Bilans", &shell::qt::MainWindow::MaterialBalance) {}
};

TEST_F(MaterialBalanceWindowTest, OpensFromTheReportsMenuWithATabPerKind) {
  MaterialBalanceWindow& w = Open();
  EXPECT_EQ(Caption(), "ZESTAWIENIE ILOŚCIOWE,   Projekt: 1  Osiedle   Wszystkie profile");
  EXPECT_EQ(w.Tabs().currentIndex(), 0);
  // The balance's rows by kind, as Zestaw1 holds them: each tab shows those of its kind, in order.
  std::vector<std::vector<std::string>> byKind(5);
  tables::Cursor& all = P().DZ->RaportPom;
  for (all.First(); !all.Eof(); all.Next()) {
    std::string key = all.FieldByName("N34").AsString() + " " + all.FieldByName("Li").AsString();
    byKind[static_cast<size_t>(all.FieldByName("N1").AsInteger())].push_back(key);
  }
  struct Tab {
    const char* title;
    std::vector<std::string> columns;
    size_t sizeColumn, countColumn;
  };
  const Tab tabs[] = {
      {"Węzły, Armatura", {"System", "Typ", "Rodzaj", "Wymiar", "szt."}, 3, 4},
      {"Odcinki", {"System", "Wymiar", "szt.", "Dług. całk.", "Opis"}, 1, 2},
      {"Rury ochronne", {"Wymiar", "szt.", "Dług. całk.", "Typ", "Rodzaj", "Ozn", "Opis"}, 0, 1},
      {"Uzbrojenie", {"Stat", "Typ", "Rodzaj", "Wymiar", "szt."}, 3, 4},
  };
  for (int i = 0; i < 4; ++i) {
    SCOPED_TRACE(tabs[i].title);
    w.Tabs().setCurrentIndex(i);
    QApplication::processEvents();
    EXPECT_EQ(w.Tabs().tabText(i).toStdString(), tabs[i].title);
    EXPECT_EQ(Titles(w.Grid(i)), tabs[i].columns);
    std::vector<std::string> keys;
    for (const std::vector<std::string>& cells : Shown(w.Grid(w.Tabs().currentIndex())))
      keys.push_back(cells[tabs[i].sizeColumn] + " " + cells[tabs[i].countColumn]);
    EXPECT_EQ(keys, byKind[static_cast<size_t>(i + 1)]);
    EXPECT_FALSE(keys.empty());
  }
  // A few rows as the sample makes them (see StatementsSample.h).
  w.Tabs().setCurrentIndex(1);
  QApplication::processEvents();
  ASSERT_FALSE(Shown(w.Grid(w.Tabs().currentIndex())).empty());
  EXPECT_EQ(Shown(w.Grid(w.Tabs().currentIndex()))[0], (std::vector<std::string>{"--", "200", "3", "50.03", "PVC"}));
  w.Tabs().setCurrentIndex(2);
  QApplication::processEvents();
  EXPECT_EQ(Shown(w.Grid(w.Tabs().currentIndex())), (std::vector<std::vector<std::string>>{
                          {"400", "1", "6.00", "Rura ochronna", "", "stal", "pod rowem"},
                          {"160", "1", "4.00", "Rura osłonowa", "", "PE", "osłona kabla"}}));

  w.Tabs().setCurrentIndex(0);
  QApplication::processEvents();
  qttest::Screenshot(w, "balance-window.png");
  w.Tabs().setCurrentIndex(1);
  QApplication::processEvents();
  qttest::Screenshot(w, "balance-window-segments.png");

  // Closing hides it; the next show computes it afresh, on the tab it was left at.
  w.close();
  EXPECT_FALSE(w.isVisible());
  SetConfig("D8", 3);
  EXPECT_EQ(&Open(), &w);
  EXPECT_EQ(Caption(), "ZESTAWIENIE ILOŚCIOWE,   Projekt: 1  Osiedle   Bieżący profil nr: 1");
  EXPECT_EQ(w.Tabs().currentIndex(), 1);
  ASSERT_EQ(Shown(w.Grid(w.Tabs().currentIndex())).size(), 1u);
  EXPECT_EQ(Shown(w.Grid(w.Tabs().currentIndex()))[0], (std::vector<std::string>{"--", "200", "2", "38.03", "PVC"}));
}

// No route of the sample has a boundary point: "do gr.dz." counts everything, "od gr. dz." no
// node and only the objects from the last node on (the road at 30 m is before W3 at 38.03 m).
TEST_F(MaterialBalanceWindowTest, PartOfTheRoutesAndTheScopeRecompute) {
  MaterialBalanceWindow& w = Open();
  tables::Cursor& all = P().DZ->RaportPom;
  const int whole = all.RecordCount();
  ASSERT_GT(whole, 0);
  Click("RGZakresBilans1");
  EXPECT_EQ(statements::BalanceState(P()).Part, statements::TBalancePart::ToBoundary);
  EXPECT_EQ(all.RecordCount(), whole);
  Click("RGZakresBilans2");
  EXPECT_EQ(all.RecordCount(), 0);
  EXPECT_EQ(w.Model().rowCount(), 0);
  EXPECT_EQ(Caption(), "ZESTAWIENIE ILOŚCIOWE,   Projekt: 1  Osiedle   Wszystkie profile");
  Click("RGZakresBilans0");
  EXPECT_EQ(all.RecordCount(), whole);

  // The scope controls the window borrows recompute it: collector 2 alone.
  auto* scope = w.findChild<QRadioButton*>("RGZakres23");  // "profil bieżący"
  ASSERT_NE(scope, nullptr);
  data::SelectProfile(2, 0, 0);
  QTest::mouseClick(scope, Qt::LeftButton, {}, QPoint(8, scope->height() / 2));
  QApplication::processEvents();
  EXPECT_EQ(P().DMC->Config.FieldByName("D8").AsInteger(), 3);
  EXPECT_EQ(Caption(), "ZESTAWIENIE ILOŚCIOWE,   Projekt: 1  Osiedle   Bieżący profil nr: 2");
  // C1 (no outlet point) and C2, and their segment.
  EXPECT_EQ(all.RecordCount(), 3);
  EXPECT_EQ(w.Model().rowCount(), 2);
}

}  // namespace
