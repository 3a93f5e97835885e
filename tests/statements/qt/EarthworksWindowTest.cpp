// The earthworks window inside the started program over the sample network: "Zestawienia" /
// "Roboty ziemne" opens it with the statement computed, the scope controls write their settings
// and recompute it, the wall-kind and terrain choices, the exact list and its profile list box,
// the statement following the current profile, and a screenshot to look at.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>

#include <string>
#include <vector>

#include "StatementWindowRun.h"
#include "../EarthworksSample.h"
#include "data/AuxCursorSet.h"
#include "data/MainCursorSet.h"
#include "data/ProfileReaders.h"
#include "data/Program.h"
#include "data/RowFields.h"
#include "data/SettingsModules.h"
#include "data/StatementCursors.h"
#include "edit/CurrentProfile.h"
#include "edit/ProfileRecalculation.h"
#include "platform/qt/CursorTableModel.h"
#include "platform/qt/TwinGridView.h"
#include "shell/qt/ToolMenus.h"
#include "statements/StatementDriver.h"
#include "statements/StatementScope.h"
#include "statements/qt/EarthworksWindow.h"
#include "statements/qt/ScopeControls.h"
#include "platform/ui/ShellServices.h"

namespace {

using qttest::WaitUntil;
using statements::qt::EarthworksWindow;

class EarthworksWindowTest : public statementstest::StatementWindowRun<EarthworksWindow> {
 protected:
  EarthworksWindowTest() : StatementWindowRun("qt-earthworks", "Roboty", &shell::qt::MainWindow::Earthworks, false) {}

  // The statement's profiles, as the grid shows its rows, each once in order.
  std::vector<std::string> Profiles() {
    std::vector<std::string> out;
    qtgrid::CursorTableModel& m = Main().Earthworks()->Model();
    for (int r = 0; r < m.rowCount(); ++r) {
      const std::string lp = m.RowAt(r).Text(0);
      if (out.empty() || out.back() != lp) out.push_back(lp);
    }
    return out;
  }

  std::string List() { return P().DM->Projekty.Fields(data::field::Ozn1).AsString(); }
};

TEST_F(EarthworksWindowTest, OpensFromTheReportsMenuWithTheStatementOfTheScope) {
  EarthworksWindow& w = Open();
  EXPECT_EQ(Caption(), "BILANS ROBÓT ZIEMNYCH,   Projekt: 1  Osiedle   Wszystkie profile");
  EXPECT_EQ(Profiles(), (std::vector<std::string>{"1", "1.1", "1.1.2", "2"}));
  EXPECT_EQ(w.Tabs().currentIndex(), 2);
  EXPECT_EQ(w.Tabs().tabText(2), "OBJĘTOŚĆ");
  EXPECT_EQ(w.Model().rowCount(), P().DZ->Roboty.RecordCount());
  // The volumes' tab: the four columns every tab has, then the volumes.
  EXPECT_EQ(w.Grid(2).ShownColumns(), (std::vector<int>{0, 1, 2, 3, 12, 13, 14, 15, 16, 17, 18, 19}));
  EXPECT_EQ(w.Model().headerData(12, Qt::Horizontal).toString(), "Vodc");
  EXPECT_EQ(w.Model().headerData(5, Qt::Horizontal).toString(), "Nach. [ ° ]");
  QApplication::processEvents();
  qttest::Screenshot(w, "earthworks-window.png");
  w.Tabs().setCurrentIndex(1);
  QApplication::processEvents();
  qttest::Screenshot(w, "earthworks-window-dimensions.png");

  // Closing hides it; the next show computes it afresh.
  w.close();
  EXPECT_FALSE(w.isVisible());
  SetConfig("D8", 3);
  EXPECT_EQ(&Open(), &w);
  EXPECT_EQ(Profiles(), std::vector<std::string>{"1"});
  EXPECT_EQ(Caption(), "BILANS ROBÓT ZIEMNYCH,   Projekt: 1  Osiedle   Bieżący profil nr: 1");
}

TEST_F(EarthworksWindowTest, ScopeControlsWriteTheSettingsAndRecompute) {
  Open();
  Click("RGZakres23");  // "profil bieżący"
  EXPECT_EQ(Config("D8"), 3);
  EXPECT_EQ(Profiles(), std::vector<std::string>{"1"});
  EXPECT_FALSE(Child<QCheckBox>("CBLpProfil2")->isEnabled());

  // The statement follows the current profile while its scope does.
  data::SelectProfile(1, 1, 2);
  edit::ApplyCurrentProfile(P(), ui::Shell());
  QApplication::processEvents();
  EXPECT_EQ(Profiles(), std::vector<std::string>{"1.1.2"});
  Click("RGZakres22");  // "odgałęzienie"
  EXPECT_EQ(Profiles(), (std::vector<std::string>{"1.1", "1.1.2"}));
  Click("RGZakres21");  // "sieć"
  EXPECT_EQ(Profiles(), (std::vector<std::string>{"1", "1.1", "1.1.2"}));
  EXPECT_EQ(Caption(), "BILANS ROBÓT ZIEMNYCH,   Projekt: 1  Osiedle   Bieżący kolektor nr: 1 + odgałęzienia + przyłącza");

  // The exact list: typed, then in force while "Dokładnie:" is ticked; the scope is then the list's.
  auto* exact = Child<QCheckBox>("CBLpProfil2");
  auto* text = Child<QLineEdit>("DBEdit2");
  EXPECT_TRUE(exact->isEnabled());
  EXPECT_FALSE(text->isEnabled());
  exact->click();
  QApplication::processEvents();
  EXPECT_EQ(Config("D9"), 1);
  EXPECT_TRUE(text->isEnabled());
  EXPECT_FALSE(Child<QRadioButton>("RGZakres20")->isEnabled());
  text->setText("4,2-3");
  emit text->editingFinished();
  QApplication::processEvents();
  EXPECT_EQ(List(), "4,2-3");
  EXPECT_EQ(Profiles(), (std::vector<std::string>{"2", "1.1", "1.1.2"}));
  EXPECT_EQ(Caption(), "BILANS ROBÓT ZIEMNYCH,   Projekt: 1  Osiedle   Profile: 4, 2-3");

  // A list without a single entry: the hint and an empty statement.
  text->setText(", ,");
  emit text->editingFinished();
  QApplication::processEvents();
  EXPECT_EQ(quiet.HintStripText(), statements::kNoProfilesHint);
  EXPECT_TRUE(Profiles().empty());

  // The list box adds the clicked profile's running number; a number on the list is refused.
  text->setText("1-");
  emit text->editingFinished();
  auto* button = Child<QToolButton>("SBLBox2");
  button->click();
  QApplication::processEvents();
  QListWidget* list = Child<QListWidget>("LBoxProfil");
  ASSERT_TRUE(list->isVisible());
  ASSERT_EQ(list->count(), 3);  // the collector's profiles
  EXPECT_EQ(list->item(2)->text().toStdString(), "3       P1");
  emit list->itemClicked(list->item(2));
  QApplication::processEvents();
  EXPECT_EQ(List(), "1-3");
  EXPECT_EQ(Profiles(), (std::vector<std::string>{"1", "1.1", "1.1.2"}));
  quiet.ClearCalls();
  emit list->itemClicked(list->item(2));
  QApplication::processEvents();
  EXPECT_EQ(List(), "1-3");
  ASSERT_FALSE(quiet.Calls().empty());
  EXPECT_EQ(quiet.Calls().back().line1, "Wybrany numer: 3");

  // Unticked: the scope is the radio group's again.
  exact->click();
  QApplication::processEvents();
  EXPECT_EQ(Config("D9"), 0);
  EXPECT_FALSE(list->isVisible());
  EXPECT_EQ(Profiles(), (std::vector<std::string>{"1", "1.1", "1.1.2"}));
}

// Every trench of the sample has sloped walls: "pionowe" lists only the connection without a trench,
// "trapezowe" every row; the sample's design terrain is its existing one.
TEST_F(EarthworksWindowTest, WallKindAndTerrainChoices) {
  EarthworksWindow& w = Open();
  const int all = w.Model().rowCount();
  const double total = P().DZ->Roboty.RecordCount() ? statements::StatementState(P()).TrenchVolume : 0;
  ASSERT_GT(all, 0);
  Click("RGZakres1");
  EXPECT_EQ(w.Model().rowCount(), 1);
  EXPECT_EQ(w.Model().RowAt(0).Text(0), "1.1.2");
  EXPECT_EQ(statements::StatementState(P()).TrenchVolume, 0);
  Click("RGZakres2");
  EXPECT_EQ(w.Model().rowCount(), all);
  Click("RGTeren1");
  EXPECT_EQ(w.Model().rowCount(), all);
  EXPECT_NEAR(static_cast<double>(statements::StatementState(P()).TrenchVolume), total, 1e-9);
  Click("RGZakres0");
  Click("RGTeren0");
}

}  // namespace
