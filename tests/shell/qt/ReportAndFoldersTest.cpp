// The route-change report and the folder settings in the running program: the report opened by the
// program's hook at its place, each profile choice showing its own entry, emptied by the next
// edit's reset and made anew after it was closed; the folder window toggled from the main window,
// a chosen folder shown in its row, one of the program's folders refused with a box; and
// screenshots of both.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QLineEdit>
#include <QTreeView>
#include <QLabel>
#include <QRadioButton>
#include <QScreen>

#include <stdlib.h>

#include "../MainFormFixture.h"
#include "QtTestSupport.h"
#include "compute/RouteChangeReport.h"
#include "shell/qt/FolderSettingsWindow.h"
#include "shell/qt/GeneratorPanel.h"
#include "shell/qt/MainWindow.h"
#include "shell/qt/RouteChangeReportWindow.h"
#include "shell/qt/Startup.h"

namespace {

namespace fs = std::filesystem;
using qttest::OnNextModal;
using qttest::SeenBox;
using qttest::WaitUntil;
using shell::qt::ProgramRun;

using qttest::ShortFolder;

class ReportAndFoldersTest : public ::testing::Test {
 protected:
  void SetUp() override {
    folder = shelltest::FreshFolder("qt");
    data = folder / "dane";
    shelltest::CopyTemplates(data);
    shelltest::SetConfig(data, {{"Path1", projects.path.string()}});
    run = std::make_unique<ProgramRun>();
    ASSERT_EQ(run->Start(data, instance.path, std::nullopt), ProgramRun::Outcome::Started);
    ASSERT_TRUE(WaitUntil([&] { return run->Main()->StartFinished(); }));
  }
  void TearDown() override {
    if (run && run->Main() && run->Main()->isVisible()) run->Main()->close();
    run.reset();
  }
  shell::qt::MainWindow& Main() { return *run->Main(); }
  data::Program& P() { return *run->Program(); }
  template <class W = QWidget>
  W* Find(const char* name) {
    return Main().findChild<W*>(name);
  }

  fs::path folder, data;
  ShortFolder projects, instance;
  std::unique_ptr<ProgramRun> run;
};

// The edited profile and, moved records of it only, the profile connected as third.
void FillReport(compute::RouteChangeReport& r) {
  r = compute::RouteChangeReport{};
  r.Entries[0] = compute::MakeRouteChangeEntry("1", "Kolektor Łąkowy", "S1", "S2", "S3", 42.5L, 37.25L, 45, 34.75L);
  r.Entries[0].MovedInSegment1[1] = 3;
  r.Entries[0].MovedInSegment2[2] = 1;
  r.Entries[3] = compute::MakeRouteChangeEntry("1.3", "", "", "S2", "P7", 0, 18, 0, 15.5L);
  r.Entries[3].MovedInSegment2[4] = 2;
  r.Choices = {"Kolektor Łąkowy", "Profil nr 1.3"};
  r.ChoiceEntries = {0, 3};
  r.NewLengthCaption = "Nowa długość";
}

QString Text(QWidget* root, const char* name) {
  auto* l = root->findChild<QLabel*>(name);
  EXPECT_NE(l, nullptr) << name;
  return l ? l->text() : QString();
}

TEST_F(ReportAndFoldersTest, TheReportShowsEachChoicesOwnProfile) {
  FillReport(compute::TheRouteChangeReport(P()));
  P().Changed({.ShowRouteReport = true});
  auto* w = Find<shell::qt::RouteChangeReportWindow>("FormAlert");
  ASSERT_NE(w, nullptr);
  ASSERT_TRUE(WaitUntil([&] { return w->isVisible(); }));
  EXPECT_EQ(w->windowTitle(), "Raport skutków wprowadzonej zmiany trasy");
  const QRect screen = w->screen()->geometry();
  EXPECT_EQ(w->pos(), QPoint(screen.right() + 1 - 400, 105));

  EXPECT_EQ(Text(w, "LabelProfil"), "Kolektor Łąkowy");
  EXPECT_EQ(Text(w, "Odc1"), "S1 - S2");
  EXPECT_EQ(Text(w, "DL1p"), "42.50");
  EXPECT_EQ(Text(w, "DL2n"), "34.75");
  EXPECT_EQ(Text(w, "Dlugosc2"), "Nowa długość");
  EXPECT_EQ(Text(w, "Label1"), "3");
  EXPECT_EQ(Text(w, "Label12"), "1");
  EXPECT_EQ(Text(w, "Label14"), "");
  EXPECT_TRUE(w->findChild<QLabel*>("Odc1")->isVisible());
  auto* first = w->findChild<QRadioButton*>("RGProfilNr0");
  auto* second = w->findChild<QRadioButton*>("RGProfilNr1");
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  EXPECT_TRUE(first->isChecked());
  EXPECT_EQ(w->findChild<QRadioButton*>("RGProfilNr2"), nullptr);
  qttest::Screenshot(*w, "route-change-report.png");

  // The second choice is the third connected profile's entry, with its first segment hidden.
  second->click();
  EXPECT_EQ(Text(w, "LabelProfil"), "Profil nr 1.3");
  EXPECT_EQ(Text(w, "Odc2"), "S2 - P7");
  EXPECT_EQ(Text(w, "DL2p"), "18.00");
  EXPECT_EQ(Text(w, "DL2n"), "15.50");
  EXPECT_EQ(Text(w, "Label14"), "2");
  EXPECT_EQ(Text(w, "Label1"), "");
  EXPECT_FALSE(w->findChild<QLabel*>("Odc1")->isVisible());
  EXPECT_FALSE(w->findChild<QLabel*>("DL1n")->isVisible());

  // The next edit's reset empties the window on screen.
  compute::ResetRouteChangeReport(P());
  P().Changed({.RouteReport = true});
  EXPECT_EQ(w->findChild<QRadioButton*>("RGProfilNr0"), nullptr);
  EXPECT_EQ(Text(w, "LabelProfil"), "");
  EXPECT_EQ(Text(w, "Dlugosc2"), "Nowa długość:");

  // "&Ok" closes and frees it; the next report makes a new one at its first choice.
  w->findChild<QAbstractButton*>("BBOK")->click();
  EXPECT_FALSE(w->isVisible());
  FillReport(compute::TheRouteChangeReport(P()));
  P().Changed({.ShowRouteReport = true});
  auto* again = Find<shell::qt::RouteChangeReportWindow>("FormAlert");
  ASSERT_NE(again, nullptr);
  EXPECT_NE(again, w);
  EXPECT_TRUE(again->isVisible());
  EXPECT_EQ(Text(again, "LabelProfil"), "Kolektor Łąkowy");

  // Closing the group windows (as a file command does) closes the report too.
  P().Hooks.CloseGroupWindows(0);
  EXPECT_FALSE(again->isVisible());
  EXPECT_EQ(Find<shell::qt::RouteChangeReportWindow>("FormAlert"), nullptr);
}

// Answers the folder chooser's dialog with a file in `chosen`.
std::function<void(QWidget*)> ChooseIn(const fs::path& chosen) {
  return [chosen](QWidget* w) {
    auto* d = qobject_cast<QFileDialog*>(w);
    ASSERT_NE(d, nullptr);
    d->selectFile(QString::fromStdString(chosen.string()));
    QMetaObject::invokeMethod(d, "accept");
  };
}

TEST_F(ReportAndFoldersTest, TheFolderWindowChoosesAndRefusesFolders) {
  // The generator panel's "Lokalizacja" opens it.
  Main().GeneratorPanelWindow().ShowUndocked();
  Main().GeneratorPanelWindow().findChild<QAbstractButton*>("SBPath")->click();
  auto* w = Find<shell::qt::FolderSettingsWindow>("FormDir");
  ASSERT_NE(w, nullptr);
  ASSERT_TRUE(WaitUntil([&] { return w->isVisible(); }));
  EXPECT_EQ(Text(w, "DBTxtProjekty"), QString::fromStdString(projects.path.string()));
  EXPECT_EQ(w->findChild<QLabel*>("DBTxtProjekty")->toolTip(), QString::fromStdString(P().ProjectsFolder.string()));
  const fs::path cwd = fs::current_path();

  // The data folder itself is no place for projects: a box, and the folder stays.
  SeenBox seen;
  OnNextModal([&](QWidget* d) {
    OnNextModal(qttest::Press("B1"), &seen);
    ChooseIn(data / "projekt.db")(d);
  });
  w->findChild<QAbstractButton*>("SBProjekty")->click();
  EXPECT_TRUE(seen.line1.contains("należy do programu")) << seen.line1.toStdString();
  EXPECT_EQ(P().ProjectsFolder, projects.path);
  EXPECT_EQ(Text(w, "DBTxtProjekty"), QString::fromStdString(projects.path.string()));

  // A folder of the user's is taken, shown and kept in the settings.
  const fs::path mine = projects.path / "nowe tematy";
  fs::create_directories(mine);
  OnNextModal(ChooseIn(mine / "projekt.db"));
  w->findChild<QAbstractButton*>("SBProjekty")->click();
  EXPECT_EQ(P().ProjectsFolder, mine);
  EXPECT_EQ(Text(w, "DBTxtProjekty"), QString::fromStdString(mine.string()));
  EXPECT_EQ(fs::current_path(), cwd);
  qttest::Screenshot(*w, "folder-settings.png");

  // The drawings' folder: the generator panel shows it once the window is closed.
  OnNextModal(ChooseIn(mine / "rysunek.scr"));
  w->findChild<QAbstractButton*>("SBSCR")->click();
  EXPECT_EQ(Text(w, "DBTxtSCR"), QString::fromStdString(mine.string()));

  // The same command closes it.
  Main().ToggleFolderSettings();
  EXPECT_FALSE(w->isVisible());
  EXPECT_EQ(Text(&Main(), "LblPath"), QString::fromStdString(mine.string()));
  Main().ToggleFolderSettings();
  auto* again = Find<shell::qt::FolderSettingsWindow>("FormDir");
  ASSERT_NE(again, nullptr);
  EXPECT_TRUE(again->isVisible());
  EXPECT_EQ(Text(again, "DBTxtProjekty"), QString::fromStdString(mine.string()));
}

TEST(FolderChooserTest, OkLeavesTheBrowsedFolderAnulujTheStartingOne) {
  const fs::path root = shelltest::FreshFolder("qt");
  fs::create_directories(root / "start");
  fs::create_directories(root / "inny");
  const struct {
    const char* button;
    fs::path result;
  } cases[] = {{"B1", root / "inny"}, {"B3", root / "start"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.button);
    QString shown;
    OnNextModal([&](QWidget* d) {
      auto* list = d->findChild<QTreeView*>("DirectoryListBox1");
      ASSERT_NE(list, nullptr);
      auto* model = static_cast<QFileSystemModel*>(list->model());
      list->setCurrentIndex(model->index(QString::fromStdString((root / "inny").string())));
      shown = d->findChild<QLineEdit*>("ED")->text();
      if (c.button == std::string("B1")) qttest::Screenshot(*d, "folder-chooser.png");
      qttest::Press(c.button)(d);
    });
    EXPECT_EQ(shell::qt::ChooseFolderModal(nullptr, root / "start"), c.result);
    EXPECT_EQ(shown, QString::fromStdString((root / "inny").string()));
  }
}

}  // namespace
