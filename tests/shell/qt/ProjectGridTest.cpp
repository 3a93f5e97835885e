// The project list of the desktop on a started program: its buttons add, copy and delete projects
// (the projects after a deleted one move up), its navigators and a click on a row change the
// current project, and the status text and scope switches show their controls.
#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "../MainFormFixture.h"
#include "QtTestSupport.h"
#include "data/ControlNames.h"
#include "data/MainCursorSet.h"
#include "data/Program.h"
#include "data/RowFields.h"
#include "platform/tables/Cursor.h"
#include "shell/qt/MainWindow.h"
#include "shell/qt/Startup.h"

namespace {

namespace fs = std::filesystem;
namespace field = data::field;
using qttest::WaitUntil;
using shell::qt::ProgramRun;

class ProjectGridQtTest : public ::testing::Test {
 protected:
  void SetUp() override {
    folder = shelltest::FreshFolder("qt-projects");
    data = folder / "dane";
    shelltest::CopyTemplates(data);
    instance = shortFolder.path;
    ASSERT_FALSE(instance.empty());
    shelltest::SetConfig(data, {{"Path1", instance.string()}, {"T1", int64_t{1}}, {"F7", int64_t{0}}});
    run = std::make_unique<ProgramRun>();
    ASSERT_EQ(run->Start(data, instance, std::nullopt), ProgramRun::Outcome::Started);
    ASSERT_TRUE(WaitUntil([&] { return Main().StartFinished(); }));
  }
  void TearDown() override {
    // Closing must not stop at the question about unsaved changes.
    if (run && run->Program()) run->Program()->SetDataModified(false);
    if (run && run->Main() && run->Main()->isVisible()) run->Main()->close();
    run.reset();
  }
  shell::qt::MainWindow& Main() { return *run->Main(); }
  data::Program& P() { return *run->Program(); }
  template <typename W = QPushButton>
  W& Child(const char* name) {
    W* w = Main().findChild<W*>(name);
    EXPECT_NE(w, nullptr) << name;
    return *w;
  }
  QAbstractItemView& Grid() { return Child<QAbstractItemView>("DBGrid1"); }
  void Click(const char* button) {
    Child(button).click();
    QApplication::processEvents();
  }
  // Clicks a navigator's button ("First", "Prior", "Next", "Last").
  void Navigate(const char* navigator, const char* button) {
    auto* b = Child<QWidget>(navigator).findChild<QPushButton*>(button);
    ASSERT_NE(b, nullptr);
    b->click();
    QApplication::processEvents();
  }
  // The projects table: number and identifier of each row.
  std::vector<std::pair<int, std::string>> Projects() {
    std::vector<std::pair<int, std::string>> out;
    tables::Cursor c("probeProjects");
    c.SetTable(P().WorkDb(), "Baza1.db");
    c.Open();
    for (c.First(); !c.Eof(); c.Next())
      out.emplace_back(c.Fields(field::Projekt).AsInteger(), c.Fields(field::ID).AsString());
    return out;
  }
  std::map<int, int> ProfilesPerProject() {
    std::map<int, int> out;
    tables::Cursor c("probeProfiles");
    c.SetTable(P().WorkDb(), "Baza2.db");
    c.Open();
    for (c.First(); !c.Eof(); c.Next()) ++out[c.Fields(field::Projekt).AsInteger()];
    return out;
  }
  void Name(int project, const std::string& id) {
    tables::Cursor c("nameProject");
    c.SetTable(P().WorkDb(), "Baza1.db");
    c.Open();
    ASSERT_TRUE(c.FindKey({int64_t(project)}));
    data::BusyScope busy(P());
    c.Edit();
    c.Fields(field::ID).SetString(id);
    c.Post();
  }
  // The grid's text of a cell.
  std::string Cell(int row, int column) {
    return Grid().model()->index(row, column).data().toString().toStdString();
  }
  int CurrentProject() { return P().DM->Projekty.Fields(field::Projekt).AsInteger(); }

  qttest::ShortFolder shortFolder;
  fs::path folder, data, instance;
  std::unique_ptr<ProgramRun> run;
};

TEST_F(ProjectGridQtTest, ProjectsAreAddedCopiedDeletedAndRenumberedThroughTheGrid) {
  ASSERT_EQ(Grid().model()->rowCount(), 1);
  EXPECT_EQ(Child("SBDodaj").toolTip(), "Utworzenie nowego projektu");
  EXPECT_EQ(Child("SBUsun").text(), "Usuń");
  EXPECT_EQ(Child<QWidget>("DBNavigator2").toolTip(), "Zmiana profilu");

  Click("SBDodaj");
  Click("SBDodaj");
  EXPECT_EQ(Grid().model()->rowCount(), 3);
  EXPECT_EQ(CurrentProject(), 3);
  EXPECT_EQ(Grid().currentIndex().row(), 2) << "the grid stands on the new project";
  for (int n = 1; n <= 3; ++n) Name(n, std::string(1, char('A' + n - 1)));
  QApplication::processEvents();
  EXPECT_EQ(Cell(1, 1), "B");

  // The copy of "A" goes after the last project.
  Navigate("DBNavigator1", "First");
  EXPECT_EQ(CurrentProject(), 1);
  EXPECT_EQ(P().CurrentProject, 1);
  Click("SBKopiuj");
  EXPECT_EQ(Projects(), (std::vector<std::pair<int, std::string>>{{1, "A"}, {2, "B"}, {3, "C"}, {4, "A (1)"}}));
  EXPECT_EQ(Grid().currentIndex().row(), 3);
  EXPECT_EQ(Cell(3, 0), "4");

  // A row clicked makes its project current; "Usuń" asks, then the later projects move up.
  Grid().setCurrentIndex(Grid().model()->index(1, 1));
  QApplication::processEvents();
  ASSERT_EQ(CurrentProject(), 2);
  EXPECT_EQ(P().CurrentProject, 2);
  qttest::SeenBox seen;
  qttest::OnNextModal(qttest::Press("B1"), &seen);
  Click("SBUsun");
  EXPECT_EQ(seen.title, "Uwaga !");
  EXPECT_EQ(seen.line2, "Usunąć projekt nr: 2  B?");
  EXPECT_EQ(Projects(), (std::vector<std::pair<int, std::string>>{{1, "A"}, {2, "C"}, {3, "A (1)"}}));
  EXPECT_EQ(ProfilesPerProject(), (std::map<int, int>{{1, 1}, {2, 1}, {3, 1}}));
  EXPECT_EQ(Grid().model()->rowCount(), 3);
  EXPECT_EQ(Cell(1, 0), "2");
  EXPECT_EQ(Cell(1, 1), "C");
  EXPECT_EQ(CurrentProject(), 2);

  // Declined: nothing goes.
  qttest::OnNextModal(qttest::Press("B2"));
  Click("SBUsun");
  EXPECT_EQ(Projects().size(), 3u);
  EXPECT_TRUE(P().File.DataModified);

  // The status text and the scope switches show their controls.
  EXPECT_EQ(Child("STxtObliczenia").text().toStdString(), P().Controls.Text(ctl::FormMain.STxtObliczenia));
  P().Controls.SetText(ctl::FormMain.STxtObliczenia, "oczekiwane");
  EXPECT_EQ(Child("STxtObliczenia").text(), "oczekiwane");
  Click("STxtObliczenia");
  EXPECT_EQ(Child("STxtObliczenia").text(), "wykonane");
  Child<QRadioButton>("RBProfileLokal").click();
  EXPECT_TRUE(P().Controls.Checked(ctl::FormMain.RBProfileLokal));
  EXPECT_FALSE(P().Controls.Checked(ctl::FormMain.RBProfileAll));
  P().Controls.SetChecked(ctl::FormMain.RBProfileLokal, false);
  P().Controls.SetChecked(ctl::FormMain.RBProfileAll, true);
  EXPECT_TRUE(Child<QRadioButton>("RBProfileAll").isChecked());
  EXPECT_FALSE(Child<QRadioButton>("RBProfileLokal").isChecked());

  QApplication::processEvents();
  qttest::Screenshot(Main(), "desktop-projects.png");
}

}  // namespace
