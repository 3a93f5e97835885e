// The company title block on a started program: its name is typed into the options window's
// one-row grid over the project; a name with no drawing in the blocks folder is refused with its
// box, a found one is stored as one action, and the profile sheet draws the block by it, on the
// profile window and in the drawing file F4 writes. The arrows never move the grid to another
// project.
#include <gtest/gtest.h>

#include <QApplication>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include <fstream>
#include <functional>
#include <memory>
#include <set>
#include <sstream>
#include <string>

#include "../MainFormFixture.h"
#include "QtTestSupport.h"
#include "WindowManagerClose.h"
#include "data/MainCursorSet.h"
#include "data/Program.h"
#include "data/RowFields.h"
#include "platform/qt/TwinGridView.h"
#include "platform/tables/Database.h"
#include "shell/MainCommands.h"
#include "shell/WindowGroups.h"
#include "shell/qt/ConfigWindowKinds.h"
#include "shell/qt/ConfigWindows.h"
#include "shell/qt/MainWindow.h"
#include "shell/qt/QtShell.h"
#include "shell/qt/Startup.h"
#include "view/qt/SheetPane.h"

namespace {

namespace fs = std::filesystem;
namespace field = data::field;
using qttest::WaitUntil;
using shell::qt::ProgramRun;

class TitleBlockQtTest : public ::testing::Test {
 protected:
  void SetUp() override {
    folder = shelltest::FreshFolder("qt-title-block");
    data = folder / "dane";
    shelltest::CopyTemplates(data);
    blocks = folder / "BLOKI";
    fs::create_directories(blocks);
    std::ofstream(blocks / "Firma.dwg") << "tabelka";
    ASSERT_FALSE(shortFolder.path.empty());
    // Drawings as AutoCAD scripts, which insert the block by its name.
    shelltest::SetConfig(data, {{"Path1", shortFolder.path.string()},
                                {"Path6", blocks.string()},
                                {"R1", int64_t{0}},
                                {"T1", int64_t{1}}});
    run = std::make_unique<ProgramRun>();
    ASSERT_EQ(run->Start(data, shortFolder.path, std::nullopt), ProgramRun::Outcome::Started);
    ASSERT_TRUE(WaitUntil([&] { return Main().StartFinished(); }));
  }
  void TearDown() override {
    if (run && run->Program()) run->Program()->SetDataModified(false);
    if (run && run->Main() && run->Main()->isVisible()) run->Main()->close();
    run.reset();
  }
  shell::qt::MainWindow& Main() { return *run->Main(); }
  data::Program& P() { return *run->Program(); }
  void Activate(QWidget& w) {
    w.activateWindow();
    ASSERT_TRUE(WaitUntil([&] { return QApplication::activeWindow() == &w; }, 3000));
  }
  std::string Pkt(int project) {
    tables::Cursor c("probeProjects");
    c.SetTable(P().WorkDb(), "Baza1.db");
    c.Open();
    EXPECT_TRUE(c.FindKey({int64_t(project)}));
    return c.Fields(field::Pkt).AsString();
  }
  // The grid's one cell typed as the user types it.
  void TypeInto(qtgrid::CursorGridView& grid, const QString& text) {
    ASSERT_NO_FATAL_FAILURE(Activate(*grid.window()));
    ASSERT_TRUE(qttest::TypeIntoCell(grid, grid.currentIndex(), text)) << "the cell takes no typing";
  }
  // The texts of the profile window's drawing.
  static std::set<std::string> Texts(const view::qt::SheetPane& pane) {
    std::set<std::string> out;
    for (const auto& group : pane.Sheet().DisplayList)
      for (const auto& entry : group.Entries)
        for (const auto& layer : entry.Layers)
          for (int i = 0; i < layer.TextCount && i < int(layer.Texts.size()); ++i) out.insert(layer.Texts[i].Text);
    return out;
  }
  // F4: the profile's drawing file written, as text.
  std::string DrawProfile() {
    const fs::path drawings = P().DataFolder / "RYSUNEK";
    std::error_code ec;
    for (const auto& e : fs::recursive_directory_iterator(drawings, ec))
      if (e.path().extension() == ".scr") fs::remove(e.path(), ec);
    EXPECT_NO_FATAL_FAILURE(Activate(Main()));
    EXPECT_TRUE(qttest::PressKey("F4"));
    fs::path script;
    EXPECT_TRUE(WaitUntil([&] {
      for (const auto& e : fs::recursive_directory_iterator(drawings, ec))
        if (e.path().extension() == ".scr") script = e.path();
      return !script.empty() && !P().BusyFlag;
    }, 20000));
    std::ifstream in(script, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }
  static std::string ScreenSuffix() {
    const QSize s = QGuiApplication::primaryScreen()->size();
    return s == QSize(1280, 1024) ? "" : "-" + std::to_string(s.width()) + "x" + std::to_string(s.height());
  }

  // The close that reaches the program while it waits for the found title block's hint to be
  // read: the close waits for the edit, which ends first, and F4 in the main window then writes the
  // drawing. Closed during the wait, the window and its grid went under the commit still running in
  // them and the program crashed.
  void CloseWhileTheFoundBlockIsShown(const std::function<bool(QWidget&)>& closeWindow) {
    qttest::UnansweredBoxes guard(4000);
    // The desktop: a project added, its name typed and left by Esc, then deleted again.
    QAbstractItemView& projects = *Main().findChild<QAbstractItemView*>("DBGrid1");
    Main().findChild<QPushButton*>("SBDodaj")->click();
    Main().findChild<QPushButton*>("SBDodaj")->click();
    QApplication::processEvents();
    ASSERT_EQ(P().DM->Projekty.Fields(field::Projekt).AsInteger(), 3);
    ASSERT_NO_FATAL_FAILURE(Activate(Main()));
    const QModelIndex name = projects.model()->index(2, 1);
    QTest::mouseClick(projects.viewport(), Qt::LeftButton, {}, projects.visualRect(name).center());
    qttest::TypeText(&projects, "N");
    auto* nameEditor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    ASSERT_NE(nameEditor, nullptr);
    qttest::TypeText(nameEditor, "owy");
    QTest::keyClick(nameEditor, Qt::Key_Escape);
    qttest::OnNextModal(qttest::Press("B1"));
    Main().findChild<QPushButton*>("SBUsun")->click();
    ASSERT_TRUE(WaitUntil([&] { return projects.model()->rowCount() == 2; }, 5000));
    ASSERT_EQ(P().DM->Projekty.Fields(field::Projekt).AsInteger(), 2);

    shell::qt::ConfigWindows& config = Main().Config();
    auto openOptions = [&]() -> qtgrid::CursorGridView* {
      EXPECT_NO_FATAL_FAILURE(Activate(Main()));
      EXPECT_TRUE(qttest::PressKey("Ctrl+F10"));
      EXPECT_TRUE(WaitUntil([&] { return config.Options() && config.Options()->isVisible() && !P().BusyFlag; }));
      QTest::qWait(50);  // the window's controls are filled just after it shows
      return config.Options() ? config.Options()->findChild<qtgrid::CursorGridView*>("DBGridPkt") : nullptr;
    };
    // Project 2: the name stored, the window closed by its key after the hint's wait.
    qtgrid::CursorGridView* grid = openOptions();
    ASSERT_NE(grid, nullptr);
    ASSERT_NO_FATAL_FAILURE(TypeInto(*grid, "Firma"));
    EXPECT_EQ(Pkt(2), "Firma");
    ASSERT_TRUE(qttest::PressKey("Ctrl+F10"));
    ASSERT_TRUE(WaitUntil([&] { return !config.Options(); }, 5000));

    // Project 1 (Ctrl+F5): the same name, Tab, and the window closed while the hint is read.
    ASSERT_NO_FATAL_FAILURE(Activate(Main()));
    ASSERT_TRUE(qttest::PressKey("Ctrl+F5"));
    ASSERT_EQ(P().DM->Projekty.Fields(field::Projekt).AsInteger(), 1);
    grid = openOptions();
    ASSERT_NE(grid, nullptr);
    QPointer<QWidget> options = config.Options();
    bool closeSent = false, goneWhileBusy = false;
    QTimer during;
    // Bound to the timer: a window that outlives the test writes into no ended frame.
    QObject::connect(options.data(), &QObject::destroyed, &during, [&] { goneWhileBusy = P().BusyFlag; });
    QObject::connect(&during, &QTimer::timeout, [&] {
      QWidget* strip = run->Shell()->HintStrip();
      if (!P().BusyFlag || !strip || !strip->isVisible() || !options) return;
      during.stop();
      closeSent = closeWindow(*options);
    });
    during.start(10);
    ASSERT_NO_FATAL_FAILURE(Activate(*options));
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(grid->currentIndex()).center());
    qttest::TypeText(grid, "F");
    auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    ASSERT_NE(editor, nullptr);
    qttest::TypeText(editor, "irma");
    QTest::keyClick(editor, Qt::Key_Tab);
    ASSERT_TRUE(closeSent) << "the hint's wait came and went without the close";
    EXPECT_EQ(Pkt(1), "Firma");
    EXPECT_FALSE(goneWhileBusy) << "the window went while its edit ran";
    // The close held back by the pause is done once the pause is over, with no further input.
    ASSERT_TRUE(WaitUntil([&] { return !options; }, 5000)) << "the close was lost";
    EXPECT_FALSE(goneWhileBusy) << "the window went while its edit ran";

    // A click on the main window and F4: the drawing inserts the block.
    QTest::mouseClick(&Main(), Qt::LeftButton, {}, QPoint(Main().width() - 20, Main().height() / 2));
    EXPECT_NE(DrawProfile().find("_-insert \"" + (blocks / "Firma").string() + "\""), std::string::npos);
    qttest::Screenshot(Main(), "title-block-closed-during-hint" + ScreenSuffix() + ".png");
    EXPECT_TRUE(guard.Left().isEmpty()) << guard.Left().join("; ").toStdString();
  }

  qttest::ShortFolder shortFolder;
  fs::path folder, data, blocks;
  std::unique_ptr<ProgramRun> run;
};

TEST_F(TitleBlockQtTest, ANameTypedIntoTheOptionsGridIsCheckedStoredAndDrawn) {
  qttest::UnansweredBoxes guard(4000);
  // Two projects: the second, just added, is the current one.
  Main().findChild<QPushButton*>("SBDodaj")->click();
  QApplication::processEvents();
  ASSERT_EQ(P().DM->Projekty.Fields(field::Projekt).AsInteger(), 2);
  // The profile window open, then Ctrl+F10.
  Main().findChild<QPushButton*>("SBProfil")->click();
  QWidget& profile = Main().CreateGroupWindow(shell::LayoutNumberOfGroup(shell::kGroupProfile));
  ASSERT_TRUE(WaitUntil([&] { return profile.isVisible(); }, 5000));
  auto* pane = profile.findChild<view::qt::SheetPane*>("PB01");
  ASSERT_NE(pane, nullptr);
  ASSERT_TRUE(WaitUntil([&] { return pane->Paintings() > 0; }, 5000));
  // A drawing without a title block first: the view draws with the generator's settings of the
  // last drawing written (the format, the blocks folder).
  EXPECT_EQ(DrawProfile().find("Firma"), std::string::npos);
  ASSERT_NO_FATAL_FAILURE(Activate(Main()));
  ASSERT_TRUE(qttest::PressKey("Ctrl+F10"));
  shell::qt::ConfigWindows& config = Main().Config();
  ASSERT_TRUE(WaitUntil([&] { return config.Options() && config.Options()->isVisible() && !P().BusyFlag; }));
  QTest::qWait(50);  // the window's controls are filled just after it shows
  shell::qt::OptionsWindow& options = *config.Options();
  auto* grid = options.findChild<qtgrid::CursorGridView*>("DBGridPkt");
  ASSERT_NE(grid, nullptr);
  ASSERT_TRUE(grid->isVisible());
  EXPECT_EQ(grid->model()->rowCount(), 2);
  EXPECT_EQ(grid->currentIndex().row(), 1) << "the grid stands on the current project";

  // The arrows never take it to another project.
  grid->setFocus();
  QTest::keyClick(grid, Qt::Key_Up);
  QApplication::processEvents();
  EXPECT_EQ(grid->currentIndex().row(), 1);
  EXPECT_EQ(P().DM->Projekty.Fields(field::Projekt).AsInteger(), 2);

  // A name longer than the field holds: refused with a box, not cut short to another name.
  {
    qttest::SeenBox tooLong;
    qttest::OnNextModal([](QWidget* w) { qttest::Press("B1")(w); }, &tooLong);
    const uint64_t before = P().WorkDb().Commits();
    ASSERT_NO_FATAL_FAILURE(TypeInto(*grid, "Tabelka Polna"));
    EXPECT_EQ(tooLong.title, QString::fromUtf8("Nieodpowiednia wartość!"));
    EXPECT_EQ(tooLong.line1, QString::fromUtf8("Tekst jest dłuższy niż pole"));
    EXPECT_EQ(Pkt(2), "");
    EXPECT_EQ(P().WorkDb().Commits(), before);
  }

  // No such drawing in the blocks folder: the logged box, nothing stored.
  qttest::SeenBox refused;
  qttest::OnNextModal([](QWidget* w) { qttest::Press("B1")(w); }, &refused);
  const uint64_t before = P().WorkDb().Commits();
  ASSERT_NO_FATAL_FAILURE(TypeInto(*grid, "Brak"));
  EXPECT_EQ(refused.title, QString::fromUtf8("Nieodpowiednia wartość!"));
  EXPECT_EQ(refused.line1, "Nie znaleziono pliku tabelki: Brak.dwg");
  EXPECT_EQ(refused.line2, QString::fromUtf8("Aktualny katalog bloków: ") + QString::fromStdString(blocks.string()));
  EXPECT_EQ(Pkt(2), "");
  EXPECT_EQ(grid->currentIndex().data().toString(), "");
  EXPECT_EQ(P().WorkDb().Commits(), before);

  // Found: stored on the current project alone, as one action.
  ASSERT_NO_FATAL_FAILURE(TypeInto(*grid, "Firma"));
  EXPECT_EQ(Pkt(2), "Firma");
  EXPECT_EQ(Pkt(1), "");
  EXPECT_EQ(P().WorkDb().Commits() - before, 1u);
  EXPECT_EQ(P().DM->Projekty.State(), tables::DataSetState::Browse);
  qttest::Screenshot(options, "options-title-block" + ScreenSuffix() + ".png");

  // The profile sheet draws the block by the typed name, on the profile window and in the drawing
  // file F4 writes, which inserts it from the blocks folder.
  const std::string label = "Tabelka projektu: " + (blocks / "Firma.dwg").string();
  const std::string insert = "_-insert \"" + (blocks / "Firma").string() + "\"";
  EXPECT_TRUE(WaitUntil([&] { return Texts(*pane).count(label) > 0; }, 5000)) << label << " among: " << [&] {
    std::string all;
    for (const std::string& t : Texts(*pane)) all += "[" + t + "] ";
    return all;
  }();
  EXPECT_NE(DrawProfile().find(insert), std::string::npos);
  // F4 was pressed in the main window: the options window gave way to it.
  ASSERT_TRUE(WaitUntil([&] { return !config.Options(); }));
  auto& window = static_cast<shell::qt::GroupWindow&>(profile);
  if (!window.Expanded()) window.ClickTop();
  QApplication::processEvents();
  pane->Whole();
  QApplication::processEvents();
  qttest::Screenshot(profile, "profile-title-block" + ScreenSuffix() + ".png");
  EXPECT_TRUE(guard.Left().isEmpty()) << guard.Left().join("; ").toStdString();
}

// The window system's own close (what its plugin does when the window manager asks), on any
// platform.
TEST_F(TitleBlockQtTest, TheWindowClosedWhileTheFoundBlockIsShownClosesAfterTheEdit) {
  CloseWhileTheFoundBlockIsShown([](QWidget& w) {
    if (!w.windowHandle()) return false;
    w.windowHandle()->close();  // refused while the program waits: false is no failure
    return true;
  });
}

// The window manager's close (its close button), through the X server.
TEST_F(TitleBlockQtTest, TheWindowClosedByTheWindowManagerWhileTheFoundBlockIsShownClosesAfterTheEdit) {
  if (QGuiApplication::platformName() != "xcb")
    GTEST_SKIP() << "the close comes from the window manager through the X server";
  CloseWhileTheFoundBlockIsShown([](QWidget& w) { return qttest::CloseThroughWindowManager(w); });
}

}  // namespace
