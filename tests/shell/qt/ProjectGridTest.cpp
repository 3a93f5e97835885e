// The project list of the desktop on a started program: its buttons add, copy and delete projects
// (the projects after a deleted one move up), its navigators and a click on a row change the
// current project, and the status text and scope switches show their controls. A project's name
// and kind are typed into the list: the name is one action that the saved file keeps, the kind's
// terrain-shift command asks before it moves levels, and an amount it would misread is refused.
#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QTest>

#include <fstream>
#include <sstream>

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
#include "platform/tables/Database.h"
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
  void ActivateMain() {
    Main().activateWindow();
    ASSERT_TRUE(WaitUntil([&] { return QApplication::activeWindow() == &Main(); }, 3000));
  }
  // A cell of the list typed as the user types it.
  void TypeIntoCell(int row, int column, const QString& text) {
    ASSERT_NO_FATAL_FAILURE(ActivateMain());
    ASSERT_TRUE(qttest::TypeIntoCell(Grid(), Grid().model()->index(row, column), text)) << "the cell takes no typing";
  }
  // The file dialog answered as a user: the name typed into its name field, then Enter.
  static std::function<void(QWidget*)> TypeFileName(const QString& name) {
    return [name](QWidget* w) {
      auto* edit = w->findChild<QLineEdit*>("fileNameEdit");
      if (!qobject_cast<QFileDialog*>(w) || !edit) {
        ADD_FAILURE() << "no file dialog: " << w->windowTitle().toStdString();
        w->close();
        return;
      }
      w->activateWindow();
      edit->setFocus();
      QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
      QTest::keyClicks(edit, name);
      QTest::keyClick(edit, Qt::Key_Return);
    };
  }
  void Key(const char* key) {
    ASSERT_NO_FATAL_FAILURE(ActivateMain());
    ASSERT_TRUE(qttest::PressKey(QString::fromLatin1(key))) << key;
  }
  std::string FileLabel() { return Main().findChild<QLabel*>("LabelPlik")->text().toStdString(); }
  // "-1024x768" when the screen is not the usual 1280 x 1024.
  static std::string ScreenSuffix() {
    const QSize s = QGuiApplication::primaryScreen()->size();
    return s == QSize(1280, 1024) ? "" : "-" + std::to_string(s.width()) + "x" + std::to_string(s.height());
  }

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

// A name typed into "Nazwa projektu" is one action of the journal; F2 saves it into the file, a
// new file forgets it, and F3 brings it back in the list. The list takes no new or deleted rows.
TEST_F(ProjectGridQtTest, ANameTypedIntoTheListIsOneActionAndComesBackWithTheFile) {
  qttest::UnansweredBoxes guard;
  const QString name = QString::fromUtf8("Osiedle Żółte");
  const uint64_t commits = P().WorkDb().Commits();
  ASSERT_NO_FATAL_FAILURE(TypeIntoCell(0, 1, name));
  EXPECT_EQ(P().WorkDb().Commits() - commits, 1u) << "one edit, one action";
  EXPECT_EQ(Projects(), (std::vector<std::pair<int, std::string>>{{1, name.toStdString()}}));
  EXPECT_EQ(Cell(0, 1), name.toStdString());
  EXPECT_TRUE(P().File.DataModified);
  EXPECT_EQ(P().DM->Projekty.State(), tables::DataSetState::Browse);
  EXPECT_TRUE(Main().windowTitle().endsWith(": " + name + ", grawitacyjny")) << Main().windowTitle().toStdString();
  EXPECT_EQ(Child<QAbstractItemView>("DBGrid11").model()->index(0, 0).data().toString(), "1");
  qttest::Screenshot(Main(), "desktop-project-named" + ScreenSuffix() + ".png");

  // Esc leaves a cell's editor and what was typed there.
  {
    ASSERT_NO_FATAL_FAILURE(ActivateMain());
    QAbstractItemView& grid = Grid();
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, grid.visualRect(grid.model()->index(0, 1)).center());
    qttest::TypeText(&grid, "I");
    auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    ASSERT_NE(editor, nullptr);
    qttest::TypeText(editor, "nna");
    QTest::keyClick(editor, Qt::Key_Escape);
    QApplication::processEvents();
    EXPECT_FALSE(qobject_cast<QLineEdit*>(QApplication::focusWidget())) << "the editor stays open";
    EXPECT_EQ(Cell(0, 1), name.toStdString());
    EXPECT_EQ(P().DM->Projekty.Fields(field::ID).AsString(), name.toStdString());
  }

  // The list's keys for a new row and a deleted one do nothing: projects come from "Dodaj" only.
  ASSERT_NO_FATAL_FAILURE(ActivateMain());
  Grid().setFocus();
  QTest::keyClick(&Grid(), Qt::Key_Insert);
  QTest::keyClick(&Grid(), Qt::Key_Delete, Qt::ControlModifier);
  QTest::keyClick(&Grid(), Qt::Key_Down);
  QApplication::processEvents();
  EXPECT_EQ(Projects().size(), 1u);
  EXPECT_EQ(Grid().model()->rowCount(), 1);
  EXPECT_TRUE(guard.Left().isEmpty()) << guard.Left().join("; ").toStdString();

  // F2 on an untitled file asks for its name.
  qttest::OnNextModal(TypeFileName("osiedle"));
  ASSERT_NO_FATAL_FAILURE(Key("F2"));
  ASSERT_TRUE(WaitUntil([&] { return FileLabel() == "Plik: osiedle"; }, 10000)) << FileLabel();
  EXPECT_FALSE(P().File.DataModified);
  // A new file has a project of no name; the saved one has it back.
  ASSERT_NO_FATAL_FAILURE(Key("Ctrl+F3"));
  ASSERT_TRUE(WaitUntil([&] { return FileLabel() == "Plik: Bez nazwy"; }, 10000)) << FileLabel();
  EXPECT_EQ(Cell(0, 1), "");
  qttest::OnNextModal(TypeFileName("osiedle.db"));
  ASSERT_NO_FATAL_FAILURE(Key("F3"));
  ASSERT_TRUE(WaitUntil([&] { return FileLabel() == "Plik: osiedle"; }, 10000)) << FileLabel();
  EXPECT_EQ(Cell(0, 1), name.toStdString());
  EXPECT_EQ(P().DM->Projekty.Fields(field::ID).AsString(), name.toStdString());
  EXPECT_TRUE(guard.Left().isEmpty()) << guard.Left().join("; ").toStdString();

  // "EX-TAV" writes the project's exchange file under its name.
  const fs::path exchange = Main().Form().TextFolder / (name.toStdString() + ".pro");
  std::error_code ec;
  fs::remove(exchange, ec);
  auto& extav = Child("LabelEXTAV");
  EXPECT_EQ(extav.toolTip(), "Eksport danych projektu");
  QTest::mouseClick(&extav, Qt::LeftButton, {}, extav.rect().center());
  ASSERT_TRUE(fs::is_regular_file(exchange)) << exchange;
  std::ifstream in(exchange, std::ios::binary);
  std::stringstream bytes;
  bytes << in.rdbuf();
  EXPECT_NE(bytes.str().find("*\r\n"), std::string::npos) << "the separator line of the exchange file";
}

// "Rodzaj" holds the terrain-shift command: typed, it asks before it moves any level, and an
// amount it would read as another number is refused with its box, the kind kept as it was.
TEST_F(ProjectGridQtTest, ATerrainShiftTypedIntoTheKindAsksAndAMisreadAmountIsRefused) {
  qttest::UnansweredBoxes guard;
  qttest::SeenBox asked;
  qttest::OnNextModal(qttest::Press("B2"), &asked);
  ASSERT_NO_FATAL_FAILURE(TypeIntoCell(0, 2, "RTp-0.5"));
  EXPECT_EQ(asked.title, "Edycja");
  EXPECT_EQ(asked.line1, "Zmiana terenu projektowanego");
  EXPECT_EQ(asked.line2, QString::fromUtf8("Obniżenie rzędnych o 0.5"));
  EXPECT_EQ(P().DM->Projekty.Fields(field::Rodz).AsString(), "RTp-0.5") << "the command stays in the kind";
  EXPECT_EQ(Cell(0, 2), "RTp-0.5");

  qttest::SeenBox refused;
  qttest::OnNextModal([](QWidget* w) { qttest::Screenshot(*w, "desktop-kind-refused.png"); qttest::Press("B1")(w); },
                      &refused);
  const uint64_t commits = P().WorkDb().Commits();
  ASSERT_NO_FATAL_FAILURE(TypeIntoCell(0, 2, "RTi+1e3"));
  EXPECT_EQ(refused.title, QString::fromUtf8("Nieodpowiednia wartość!"));
  EXPECT_EQ(refused.line1, QString::fromUtf8("Podano niewłaściwą zmianę rzędnych: 1e3"));
  EXPECT_EQ(refused.line2, QString::fromUtf8("Wartość należy podać liczbą dziesiętną bez wykładnika, np. 123.45"));
  EXPECT_EQ(P().DM->Projekty.Fields(field::Rodz).AsString(), "RTp-0.5");
  EXPECT_EQ(Cell(0, 2), "RTp-0.5");
  EXPECT_EQ(P().WorkDb().Commits(), commits) << "a refused value writes nothing";
  EXPECT_EQ(P().DM->Projekty.State(), tables::DataSetState::Browse);
  EXPECT_FALSE(P().BusyFlag);
  EXPECT_TRUE(guard.Left().isEmpty()) << guard.Left().join("; ").toStdString();
}

}  // namespace


namespace {

// Keys typed where the keyboard is, as the user types them: the first key opens the cell's
// editor, the rest go into it.
void TypeWhereTheKeyboardIs(const QString& text) {
  for (const QChar ch : text) {
    QWidget* w = QApplication::focusWidget();
    ASSERT_NE(w, nullptr) << "no widget has the keyboard";
    qttest::TypeText(w, QString(ch));
    QApplication::processEvents();
  }
}

}  // namespace

// "Dodaj" clicked, then the name typed: at once, or after a click on the new project's name, and
// after the buttons' other commands (a navigator's step back, "Kopiuj"); the list keeps the
// keyboard, so the name lands in the project the grid stands on.
TEST_F(ProjectGridQtTest, TheNewProjectsNameIsTypedRightAfterDodaj) {
  qttest::UnansweredBoxes guard;
  ASSERT_NO_FATAL_FAILURE(ActivateMain());
  const struct {
    const char* button;    // clicked with the mouse
    bool clickName;        // the new row's name clicked before typing
    const char* typed;
    int project;           // the project named
  } cases[] = {
      {"SBDodaj", false, "Nowy od razu", 2},
      {"SBDodaj", true, "Nowy po kliku", 3},
      {"SBKopiuj", false, "Kopia od razu", 4},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    QTest::mouseClick(&Child(c.button), Qt::LeftButton);
    QApplication::processEvents();
    ASSERT_EQ(CurrentProject(), c.project);
    if (c.clickName)
      QTest::mouseClick(Grid().viewport(), Qt::LeftButton, {},
                        Grid().visualRect(Grid().model()->index(c.project - 1, 1)).center());
    EXPECT_EQ(QApplication::focusWidget(), &Grid()) << "the list has the keyboard";
    ASSERT_NO_FATAL_FAILURE(TypeWhereTheKeyboardIs(QString::fromUtf8(c.typed)));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_EQ(Projects().at(size_t(c.project - 1)), (std::pair<int, std::string>{c.project, c.typed}));
  }
  // A navigator's step leaves the keyboard in the list as well.
  auto* first = Child<QWidget>("DBNavigator1").findChild<QPushButton*>("First");
  ASSERT_NE(first, nullptr);
  QTest::mouseClick(first, Qt::LeftButton);
  QApplication::processEvents();
  EXPECT_EQ(CurrentProject(), 1);
  EXPECT_EQ(QApplication::focusWidget(), &Grid());
  EXPECT_TRUE(guard.Left().isEmpty()) << guard.Left().join("; ").toStdString();
  qttest::Screenshot(Main(), "desktop-named-after-dodaj" + ScreenSuffix() + ".png");
}
