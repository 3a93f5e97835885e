// The well element bill's window inside the started program over the sample network:
// "Zestawienia" / "Elementy studni" opens it with the bill computed, the system and card choices
// filter its rows and rename the cards, and a screenshot to look at.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QGroupBox>
#include <QRadioButton>

#include <algorithm>
#include <string>
#include <vector>

#include "StatementWindowRun.h"
#include "data/StatementCursors.h"
#include "platform/tables/Cursor.h"
#include "statements/qt/WellElementsWindow.h"

namespace {

using statements::qt::WellElementsWindow;

class WellElementsWindowTest : public statementstest::StatementWindowRun<WellElementsWindow> {
 protected:
  WellElementsWindowTest()
      : StatementWindowRun("qt-well-elements", "Elementy_studni1", &shell::qt::MainWindow::WellElements) {}

  // The shown rows' system and name columns.
  std::vector<std::string> Rows() {
    std::vector<std::string> out;
    for (const auto& row : Shown(Window()->Grid())) out.push_back(row.at(0) + " " + row.at(2) + " " + row.at(3));
    return out;
  }
  // The rows of ZESTAW5 of a system (N4), -2 for all.
  size_t Stored(int system = -2) {
    tables::Cursor& c = P().DZ->ElementyPom;
    c.Refresh();
    size_t n = 0;
    for (c.First(); !c.Eof(); c.Next()) n += system == -2 || c.FieldByName("N4").AsInteger() == system;
    return n;
  }
};

TEST_F(WellElementsWindowTest, OpensFromTheReportsMenuAndFiltersBySystemAndCard) {
  WellElementsWindow& w = Open();
  EXPECT_EQ(Caption(), "Zestawienie,   Projekt: 1  Osiedle   Wszystkie profile");
  EXPECT_EQ(w.Tabs().tabText(0).toStdString(), "Elementy studni");
  EXPECT_EQ(Titles(w.Grid()), (std::vector<std::string>{"System", "Symbol", "Typ", "Rodz", "Wymiar", "szt."}));
  // The started program's wells: W2 and C1 "Typowy", W3 "Pref.", the inlet B2 "BS" whole.
  EXPECT_EQ(Rows().size(), Stored());
  EXPECT_EQ(Rows().front(), "Typowy Pokrywa żeliwna");
  EXPECT_EQ(Column(w.Grid(), 5).front(), "2");  // the two wells' covers
  const std::vector<std::string> all = Rows();
  EXPECT_EQ(std::count(all.begin(), all.end(), "BS Wpust uliczny"), 1);
  // Without "Selekcja systemu" every row shows and the choices wait.
  EXPECT_FALSE(Child<QGroupBox>("RGRadioSystemProfil")->isEnabled());
  EXPECT_FALSE(Child<QCheckBox>("CBElementy")->isEnabled());
  EXPECT_FALSE(Child<QGroupBox>("RGKartaElementy")->isEnabled());
  qttest::Screenshot(w, "well-elements-window.png");
  // The same scope chosen again computes the same bill, and the grid still shows it.
  const std::vector<std::string> before = Rows();
  Click("RGZakres20");
  EXPECT_EQ(Rows(), before);
  EXPECT_EQ(w.Model().data(w.Model().index(0, 2)).toString().toStdString(), "Pokrywa");

  // The individual system: the "Typowy" parts; whole wells of other systems never pass.
  Click("CBSelekcja");
  EXPECT_TRUE(Child<QGroupBox>("RGRadioSystemProfil")->isEnabled());
  const std::vector<std::string> typical = Rows();
  EXPECT_EQ(typical.size(), Stored(0));
  EXPECT_GT(typical.size(), 4u);
  for (const std::string& r : typical) EXPECT_EQ(r.rfind("Typowy ", 0), 0u) << r;
  // The precast system renames the cards.
  Click("RGRadioSystemProfil1");
  EXPECT_EQ(Rows().size(), Stored(1));
  EXPECT_GT(Rows().size(), 3u);
  EXPECT_EQ(Child<QRadioButton>("RGKartaElementy5")->text().toStdString(), "Dno studz.");
  EXPECT_EQ(Child<QRadioButton>("RGKartaElementy2")->text().toStdString(), "Zwężki betonowe");
  // One card.
  Click("CBElementy");
  EXPECT_TRUE(Child<QGroupBox>("RGKartaElementy")->isEnabled());
  Click("RGKartaElementy5");
  EXPECT_EQ(Rows(), std::vector<std::string>{"Pref. Dno studni"});
  qttest::Screenshot(w, "well-elements-window-card.png");
  // Back to every row.
  Click("CBSelekcja");
  EXPECT_FALSE(Child<QGroupBox>("RGKartaElementy")->isEnabled());
  const size_t whole = Stored();
  EXPECT_EQ(Rows().size(), whole);

  // Closing hides it; the next show computes the bill afresh for the scope.
  w.close();
  SetConfig("D8", 3);
  EXPECT_EQ(&Open(), &w);
  EXPECT_LT(Rows().size(), whole);
  EXPECT_EQ(Rows().size(), Stored());
  for (const std::string& r : Rows()) EXPECT_EQ(r.find("Wpust"), std::string::npos) << r;
  EXPECT_EQ(Caption(), "Zestawienie,   Projekt: 1  Osiedle   Bieżący profil nr: 1");
}

}  // namespace
