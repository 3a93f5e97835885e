// The node list's window inside the started program over the sample network: "Zestawienia" /
// "Zestawienie węzłów" opens it with the list computed, the choice of wells or inlets retitles it
// and swaps the first page's grid, the coordinate titles follow the geodetic axes, the print field
// boxes keep their settings, the legends show on demand, and screenshots to look at.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QMenu>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>

#include <string>
#include <vector>

#include "StatementWindowRun.h"
#include "../EarthworksSample.h"
#include "../StatementsSample.h"
#include "data/ControlNames.h"
#include "data/DrawingConfig.h"
#include "data/Program.h"
#include "data/SettingsModules.h"
#include "data/StatementCursors.h"
#include "platform/qt/CursorTableModel.h"
#include "platform/qt/TwinGridView.h"
#include "platform/ui/Controls.h"
#include "shell/qt/ToolMenus.h"
#include "statements/NodeList.h"
#include "statements/StatementDriver.h"
#include "statements/qt/NodeListWindow.h"

namespace {

using qttest::WaitUntil;
using statements::qt::NodeListWindow;

// Drives the node list's window through its menu item and its boxes, then compares captions,
// titles and cells with hand-written values. The base fixture's SetUp enters and computes the
// sample and sets D8 and D9 to 0, so a test starts on all profiles unless it changes the setting
// before Open(). Titles() and Column() read the window's single model through the shown columns of
// the grid passed in, so their indexes count shown columns from zero, not model columns.
class NodeListWindowTest : public statementstest::StatementWindowRun<NodeListWindow> {
 protected:
  NodeListWindowTest() : StatementWindowRun("qt-node-list", "Wykaz", &shell::qt::MainWindow::NodeList) {}

  // Reads the setting from the configuration cursor at each call, so it reflects what the boxes
  // have written since the last look.
  int A9() { return P().DMC->Config.FieldByName("A9").AsInteger(); }
};

TEST_F(NodeListWindowTest, OpensFromTheReportsMenuAndChoosesWellsOrInlets) {
  NodeListWindow& w = Open();
  EXPECT_EQ(Caption(), "ZESTAWIENIE PUNKTÓW WĘZŁOWYCH,   Projekt: 1  Osiedle   Wszystkie profile");
  EXPECT_EQ(w.Tabs().tabText(0).toStdString(), "WĘZŁY");
  EXPECT_EQ(w.Tabs().tabText(1).toStdString(), "Włączenia");
  EXPECT_EQ(w.Tabs().tabText(2).toStdString(), "Uwagi");
  EXPECT_EQ(Titles(w.Grid(0)), (std::vector<std::string>{"Profil", "Mb", "PZ", "X", "Y", "RTi", "RTp", "Typ", "Rodz", "Dn",
                                                    "Rz. 1", "Rz. 2", "Gł.", "H1", "L1", "H2", "L2", "Hs", "st."}));
  EXPECT_EQ(Titles(w.Grid(2)), (std::vector<std::string>{"Profil", "Mb", "PZ", "RD1", "D1", "K0", "RD2", "D2", "K1", "RW1",
                                                    "DW1", "K2", "RW2", "DW2", "K3", "RW3", "DW3", "K4", "RW4",
                                                    "DW4"}));
  EXPECT_EQ(Titles(w.Grid(3)), (std::vector<std::string>{"Profil", "Mb", "PZ", "RTi", "RTp", "Typ", "Rodz", "Dn",
                                                    "Informacja 1", "Informacja 2"}));
  // Shown column 2 is "PZ" and column 0 is "Profil"; the two lists pair up row by row, so A2
  // stands under O1 and B2 under P1.
  EXPECT_EQ(Column(w.Grid(0), 2), (std::vector<std::string>{"W2", "W3", "A2", "B2", "C1", "C2"}));
  EXPECT_EQ(Column(w.Grid(0), 0), (std::vector<std::string>{"K1", "K1", "O1", "P1", "K2", "K2"}));
  EXPECT_TRUE(w.Grid(0).isVisible());
  EXPECT_FALSE(Child<QWidget>("PanelWpusty")->isVisible());
  qttest::Screenshot(w, "node-list-window.png");

  // The choice of wells drops A2 and C2 from the six nodes above and keeps the order of the rest.
  Click("RGZakresWykaz1");
  EXPECT_EQ(Caption(), "ZESTAWIENIE STUDNI,   Projekt: 1  Osiedle   Wszystkie profile");
  EXPECT_EQ(w.Tabs().tabText(0).toStdString(), "STUDNIE");
  EXPECT_EQ(Column(w.Grid(0), 2), (std::vector<std::string>{"W2", "W3", "B2", "C1"}));

  Click("RGZakresWykaz2");
  EXPECT_EQ(Caption(), "ZESTAWIENIE WPUSTÓW,   Projekt: 1  Osiedle   Wszystkie profile");
  EXPECT_EQ(w.Tabs().tabText(0).toStdString(), "WPUSTY");
  // Both grids belong to the first page, which must be current here: Qt's isVisible() is false for
  // a widget on a page that is not shown.
  EXPECT_FALSE(w.Grid(0).isVisible());
  EXPECT_TRUE(w.Grid(1).isVisible());
  // The slope of 2 % in the unit of the drawing's option (per mille in the program's settings).
  const bool perMille = P().DrawingConfig->OptionWords[1] & 0x1;
  EXPECT_EQ(Titles(w.Grid(1)), (std::vector<std::string>{"Profil", "Mb", "PZ", "Rz. kr.", "Typ", "Rodz", "Rz. 1", "Rz. 2",
                                                    "Dł.", perMille ? "Spadek" : "Spadek [%]", "Nr studni"}));
  EXPECT_EQ(Column(w.Grid(1), 2), (std::vector<std::string>{"A2", "B2"}));
  // Counting from zero, index 9 is the slope. B2's 2 % reads "20" per mille or "2" in percent,
  // while A2's row carries the text "WPUST" in that column.
  EXPECT_EQ(Column(w.Grid(1), 9), (std::vector<std::string>{"WPUST", perMille ? "20" : "2"}));
  qttest::Screenshot(w, "node-list-window-inlets.png");

  w.Tabs().setCurrentIndex(1);
  Child<QToolButton>("SBKomentarz2")->click();
  QApplication::processEvents();
  EXPECT_TRUE(Child<QWidget>("PanelK2")->isVisible());
  EXPECT_TRUE(Child<QPlainTextEdit>("Memo2")->toPlainText().startsWith("RD1, D1"));
  qttest::Screenshot(w, "node-list-window-connections.png");
  // The first page has to be current again before Grid(0) can report itself visible.
  w.Tabs().setCurrentIndex(0);
  Click("RGZakresWykaz0");
  EXPECT_EQ(w.Tabs().tabText(0).toStdString(), "WĘZŁY");
  EXPECT_TRUE(w.Grid(0).isVisible());

  // Closing hides it; the next show computes it afresh, for the current profile's scope.
  w.close();
  // The scope is set while the window is hidden, so the Open() below has to pick it up. Collector
  // 1, branch 1, connection 0 gives the "1.1" of the caption.
  SetConfig("D8", 3);
  data::SelectProfile(1, 1, 0);
  // Comparing addresses shows that the closed window was kept and not built again.
  EXPECT_EQ(&Open(), &w);
  EXPECT_EQ(Caption(), "ZESTAWIENIE PUNKTÓW WĘZŁOWYCH,   Projekt: 1  Osiedle   Bieżący profil nr: 1.1");
  EXPECT_EQ(Column(w.Grid(0), 2), (std::vector<std::string>{"W2", "A2"}));
}

// The column positions stay fixed and only their titles trade places, in a window that is already
// open and is not reopened.
TEST_F(NodeListWindowTest, CoordinateTitlesFollowTheGeodeticAxes) {
  NodeListWindow& w = Open();
  P().Controls.SetChecked(ctl::FormMain.CBGeoXY, true);
  QApplication::processEvents();
  EXPECT_EQ(w.Model().headerData(NodeListWindow::kColumnX, Qt::Horizontal).toString(), "Y");
  EXPECT_EQ(w.Model().headerData(NodeListWindow::kColumnY, Qt::Horizontal).toString(), "X");
  P().Controls.SetChecked(ctl::FormMain.CBGeoXY, false);
  QApplication::processEvents();
  EXPECT_EQ(w.Model().headerData(NodeListWindow::kColumnX, Qt::Horizontal).toString(), "X");
  EXPECT_EQ(w.Model().headerData(NodeListWindow::kColumnY, Qt::Horizontal).toString(), "Y");
}

// As the checks show, A9 is a set of bits: 1 for CBPrintCB, 2 for CBMb, 4 for CBPZ, 8 for CBXY and
// 16 for CBRTi.
TEST_F(NodeListWindowTest, PrintFieldBoxesKeepTheSetting) {
  // Written before Open(), because the boxes take their state from the setting when the window is
  // shown. The value is 19, without the bits 4 and 8.
  SetConfig("A9", 1 | 2 | 16);
  Open();
  // These pointers are used again after the window is closed and reopened, which relies on the
  // window and its boxes being kept.
  auto* all = Child<QCheckBox>("CBPrintCB");
  auto* mb = Child<QCheckBox>("CBMb");
  auto* xy = Child<QCheckBox>("CBXY");
  auto* rti = Child<QCheckBox>("CBRTi");
  // Loading the boxes writes nothing.
  EXPECT_EQ(A9(), 1 | 2 | 16);
  EXPECT_TRUE(all->isChecked());
  EXPECT_TRUE(mb->isChecked());
  EXPECT_FALSE(xy->isChecked());
  EXPECT_TRUE(rti->isChecked());
  EXPECT_TRUE(xy->isEnabled());
  // Ticking CBXY adds its 8 to 19, giving 27, and leaves the other bits alone.
  xy->click();
  EXPECT_EQ(A9(), 1 | 2 | 8 | 16);
  // The field boxes are enabled only while "Drukowanie wybranych pól" is ticked.
  all->click();
  // Only bit 1 goes, 27 becoming 26: the choice of fields survives while their boxes are disabled.
  EXPECT_EQ(A9(), 2 | 8 | 16);
  EXPECT_FALSE(mb->isEnabled());
  EXPECT_FALSE(xy->isEnabled());
  // Shown again, the boxes come from the setting.
  Main().NodeList()->close();
  // The new value 5 differs from the 26 left by the clicks in the bits for CBPrintCB, CBMb and
  // CBPZ, so boxes with stale states would fail the checks below.
  SetConfig("A9", 1 | 4);
  Open();
  EXPECT_TRUE(all->isChecked());
  EXPECT_FALSE(mb->isChecked());
  EXPECT_TRUE(Child<QCheckBox>("CBPZ")->isChecked());
  EXPECT_TRUE(mb->isEnabled());
  // Reloading changed several boxes, yet the setting is still 5, so setting them from code did not
  // write back.
  EXPECT_EQ(A9(), 1 | 4);
}

}  // namespace
