// The open file across runs of the program, as a user meets it. The data folder lies where a
// user's does (~/.local/share/wodoliniarz), so its projects folder is longer than the 50
// characters a project file keeps for its folder. A file saved under a name or opened with F3 is
// the open file again after a restart, with its name, state and lock, and F2 saves to it; an edit
// shows the unsaved state; a run that was killed asks at the next start whether its work stays,
// holds its file from the start (a second program is refused) and asks before it closes. Programs
// on different data folders run side by side. The file dialog names project files in Polish. F2
// on a full disk or an unwritable work folder tells why and the program runs on.
#include <gtest/gtest.h>

#include <QAbstractItemModel>
#include <QAction>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QProcess>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <QTreeView>

#include <cerrno>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <thread>

#include "../MainFormFixture.h"
#include "QtTestSupport.h"
#include "data/LockFile.h"
#include "data/Program.h"
#include "data/ProjectFile.h"
#include "data/SettingsResources.h"
#include "platform/files/FileServices.h"
#include "platform/files/StepProbe.h"
#include "platform/qt/CursorTableModel.h"
#include "platform/qt/TwinGridView.h"
#include "platform/tables/Cursor.h"
#include "platform/tables/Database.h"
#include "platform/tables/FieldCodec.h"
#include "platform/tables/ParadoxFile.h"
#include "platform/text/CodePage.h"
#include "sheets/qt/NetworkSheetWindow.h"
#include "shell/SingleInstance.h"
#include "shell/StartupPaths.h"
#include "shell/ToolMenus.h"
#include "shell/WindowGroups.h"
#include "shell/qt/InstanceChannel.h"
#include "shell/qt/MainWindow.h"
#include "shell/qt/Startup.h"
#include "shell/qt/ToolMenus.h"

namespace {

namespace fs = std::filesystem;
using qttest::OnNextModal;
using qttest::Press;
using qttest::SeenBox;
using qttest::WaitUntil;
using shell::qt::ProgramRun;

class FileSessionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(home.path.empty());
    data = home.path / "jkowalski" / ".local" / "share" / "wodoliniarz";  // as /home/jkowalski/...
    shelltest::CopyTemplates(data);
    projects = data / "PROJEKTY";
    ASSERT_GT(projects.string().size(), 50u);
    fs::permissions(instance.path, fs::perms::owner_all);
  }
  void TearDown() override {
    // A question the test did not expect is left the Escape way, so that the run can end.
    qttest::UnansweredBoxes guard(500);
    if (run && run->Main() && run->Main()->isVisible()) run->Main()->close();
    run.reset();
    for (auto& p : processes)
      if (p->state() != QProcess::NotRunning) {
        p->kill();
        p->waitForFinished(5000);
      }
  }

  // ---- the program in this process
  ProgramRun::Outcome StartRun(const fs::path& on, std::optional<fs::path> file = std::nullopt) {
    run = std::make_unique<ProgramRun>();
    return run->Start(on, instance.path, std::move(file));
  }
  // Starts the program on the user's data folder and waits until its start has run.
  void Start() {
    ASSERT_EQ(StartRun(data), ProgramRun::Outcome::Started);
    ASSERT_TRUE(WaitUntil([&] { return Main().StartFinished(); }, 20000));
  }
  shell::qt::MainWindow& Main() { return *run->Main(); }
  std::string FileLabel() { return Main().findChild<QLabel*>("LabelPlik")->text().toStdString(); }
  std::string StateLabel() { return Main().findChild<QLabel*>("LabelStan")->text().toStdString(); }
  // The main window's caption, which begins with the file's name and state.
  std::string Caption() { return Main().windowTitle().toStdString(); }
  void ActivateMain() {
    Main().activateWindow();
    ASSERT_TRUE(WaitUntil([&] { return QApplication::activeWindow() == &Main(); }, 3000));
  }
  void Key(const char* key) {
    ASSERT_NO_FATAL_FAILURE(ActivateMain());
    ASSERT_TRUE(qttest::PressKey(QString::fromLatin1(key))) << key;
  }
  // Alt+F4, as the user ends the program; the run is over once the window has gone.
  void CloseWithAltF4() {
    Key("Alt+F4");
    ASSERT_TRUE(WaitUntil([&] { return !Main().isVisible(); }, 10000));
    run.reset();
  }
  // "Pliki" on the tool bar, then an item of its popup, clicked with the mouse.
  void FileMenuItem(const char* item) {
    ASSERT_NO_FATAL_FAILURE(ActivateMain());
    Main().findChild<QPushButton*>("SBTemat")->click();
    QMenu* menu = Main().MenusOnScreen().Menu(shell::ToolMenu::Files);
    ASSERT_TRUE(WaitUntil([&] { return menu->isVisible(); }));
    auto* action = menu->findChild<QAction*>(item);
    ASSERT_NE(action, nullptr) << item;
    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(action).center());
  }

  // ---- the file dialog, answered as a user: a name typed into its name field, then Enter
  // A proposed existing file is selected only once the dialog has read its folder, and would then
  // replace a name typed before: `proposesFile` waits for that selection, as a user's eye would.
  static std::function<void(QWidget*)> TypeName(const QString& name, QString* proposed = nullptr,
                                                 QString* title = nullptr, bool proposesFile = false) {
    return [name, proposed, title, proposesFile](QWidget* w) {
      auto* edit = w->findChild<QLineEdit*>("fileNameEdit");
      if (!qobject_cast<QFileDialog*>(w) || !edit) {
        ADD_FAILURE() << "no file dialog: " << w->windowTitle().toStdString();
        w->close();
        return;
      }
      if (proposesFile) {
        auto* list = w->findChild<QListView*>("listView");
        EXPECT_TRUE(WaitUntil([&] { return list && list->selectionModel() && list->selectionModel()->hasSelection(); },
                              5000));
      }
      if (proposed) *proposed = edit->text();
      if (title) *title = w->windowTitle();
      // The name field has the keyboard, as under a user's typing (the dialog's selection then
      // follows the typed name).
      w->activateWindow();
      edit->setFocus();
      EXPECT_TRUE(WaitUntil([&] { return edit->hasFocus(); }, 3000));
      if (!name.isEmpty()) {
        QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(edit, name);
      }
      QTest::keyClick(edit, Qt::Key_Return);
    };
  }
  void SaveAsFromMenu(const QString& name) {
    QString title;
    // A named file's dialog proposes that file: it is selected once the folder has been read.
    OnNextModal(TypeName(name, nullptr, &title, FileLabel() != "Plik: Bez nazwy"));
    ASSERT_NO_FATAL_FAILURE(FileMenuItem("Zapiszjako1"));
    ASSERT_TRUE(WaitUntil([&] { return FileLabel() == "Plik: " + name.toStdString(); }, 10000)) << FileLabel();
    EXPECT_EQ(title, "Zapisanie tematu");
  }

  // ---- an edit as the user makes it: SIEĆ (Alt+S), the first profile's ID typed anew
  void TypeProfileId(const QString& id) {
    Key("Alt+S");
    QWidget& group = Main().CreateGroupWindow(shell::LayoutNumberOfGroup(shell::kGroupNetwork));
    ASSERT_TRUE(WaitUntil([&] { return group.isVisible(); }));
    auto* sheet = group.findChild<sheets::network::NetworkSheetWindow*>();
    ASSERT_NE(sheet, nullptr);
    ASSERT_TRUE(WaitUntil([&] { return sheet->Sheet().ShowAutoValues(); }));
    group.activateWindow();
    WaitUntil([&] { return QApplication::activeWindow() == &group; }, 2000);
    const auto page = sheets::network::NetworkPage::Structure;
    qtgrid::CursorGridView& grid = sheet->Grids(page).Editable();
    const QModelIndex cell = sheet->Model().index(0, sheet->ColumnOf(page, "ID"));
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, grid.visualRect(cell).center());
    // Typing opens the cell in place of its text (F2 is the program's save key in every window).
    QTest::keyClicks(&grid, id.left(1));
    QApplication::processEvents();
    auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    ASSERT_NE(editor, nullptr);
    QTest::keyClicks(editor, id.mid(1));
    QTest::keyClick(editor, Qt::Key_Return);
    QApplication::processEvents();
  }

  // ---- the built program as a separate process, on the user's data folder or another one (each
  // made from the templates beforehand)
  std::unique_ptr<QProcess>& Launch(const QStringList& args = {}, const fs::path& dataFolder = {}) {
    if (!fs::exists(program / "wodoliniarz")) {
      fs::create_directories(program);
      std::error_code ec;
      fs::create_hard_link(PROGRAM_PATH, program / "wodoliniarz", ec);
      if (ec) fs::copy_file(PROGRAM_PATH, program / "wodoliniarz");
    }
    auto p = std::make_unique<QProcess>();
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("XDG_RUNTIME_DIR", QString::fromStdString(instance.path.string()));
    env.insert(QString::fromStdString(std::string(shell::kUserDataFolderVariable)),
               QString::fromStdString((dataFolder.empty() ? data : dataFolder).string()));
    p->setProcessEnvironment(env);
    p->setArguments(args);
    p->setProgram(QString::fromStdString((program / "wodoliniarz").string()));
    p->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    p->start();
    processes.push_back(std::move(p));
    return processes.back();
  }
  bool SocketUp(const fs::path& on) {
    return WaitUntil([&] { return fs::exists(shell::InstanceSocketPath(instance.path, on)); }, 20000);
  }
  // Closes the copy running on `on` through its channel (message 16) and waits for its clean end.
  void EndRunningCopy(QProcess& p, const fs::path& on) {
    bool sent = false;
    const fs::path socket = shell::InstanceSocketPath(instance.path, on);
    std::thread t([&] { sent = shell::qt::SendInstanceMessage(socket, shell::kInstanceBringToFrontAndClose, 15000); });
    t.join();
    ASSERT_TRUE(sent);
    ASSERT_TRUE(p.waitForFinished(15000));
    EXPECT_EQ(p.exitCode(), 0);
  }

  // ---- files
  fs::path File(const std::string& title) const { return projects / (title + ".db"); }
  // Whether some program holds the lock of the project file (this process's programs too).
  bool Locked(const std::string& title) const {
    return files::AdvisoryLock::IsLockedByOther(data::LockPathFor(projects, title));
  }
  bool LockedSoon(const std::string& title) const {
    return WaitUntil([&] { return Locked(title); }, 20000);
  }
  fs::path WorkCopy() const { return data / std::string(data::kWorkFolderName) / data::kWorkCopyName; }
  // The work copy's in-use marker as the next start will read it (with the tables' journal),
  // from a copy of the work folder, so that a running program is not disturbed; -1 when unread.
  int WorkCopyInUse() {
    const fs::path scratch = home.path / "kopia-bazy";
    std::error_code ec;
    fs::remove_all(scratch, ec);
    fs::copy(data / std::string(data::kWorkFolderName), scratch, fs::copy_options::recursive, ec);
    if (ec) return -1;
    try {
      tables::Session session;
      tables::Cursor header("header");
      header.SetTable(session.Open(scratch), data::kWorkCopyName);
      header.Open();
      header.First();
      const int inUse = header.IsEmpty() ? -1 : header.Fields(data::FileField(data::headerrow::InUse)).AsInteger();
      header.Close();
      return inUse;
    } catch (const std::exception&) {
      return -1;
    }
  }
  // The archive folder's files with their sizes and times.
  std::set<std::string> ArchiveFolderListing() const {
    std::set<std::string> out;
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(projects / "ARCHIWUM", ec))
      out.insert(e.path().filename().string() + " " + std::to_string(e.file_size(ec)) + " " +
                 std::to_string(e.last_write_time(ec).time_since_epoch().count()));
    return out;
  }
  // The profile IDs (field N9 of the rows tagged "2") a project file holds.
  static std::set<std::string> ProfileIds(const fs::path& file) {
    const tables::ParadoxData rows = tables::ReadParadoxFile(file);
    const auto offsets = rows.schema.Offsets();
    auto text = [&](const tables::RecordPtr& r, size_t n) {
      return text::Cp1250ToUtf8(tables::DecodeAlphaRaw(r.get() + offsets[n], rows.schema.fields[n].size));
    };
    std::set<std::string> ids;
    for (const auto& r : rows.records)
      if (text(r, 0) == "2") ids.insert(text(r, 10));
    return ids;
  }

  qttest::ShortFolder home, instance;
  fs::path data, projects, program = home.path / "program";
  std::unique_ptr<ProgramRun> run;
  std::vector<std::unique_ptr<QProcess>> processes;
};

// Save As from the file popup, Alt+F4, a new start: the same file with its name, state and lock;
// an edit shows the unsaved state, F2 saves to the file without a dialog; a file opened with F3
// is likewise the open file at the next start.
TEST_F(FileSessionTest, SavedOrOpenedFileIsTheOpenFileAgainAfterARestart) {
  ASSERT_NO_FATAL_FAILURE(Start());
  EXPECT_EQ(FileLabel(), "Plik: Bez nazwy");
  ASSERT_NO_FATAL_FAILURE(SaveAsFromMenu("kanal2"));
  ASSERT_NO_FATAL_FAILURE(SaveAsFromMenu("kanal1"));
  EXPECT_EQ(StateLabel(), "Stan: Aktualny");
  EXPECT_TRUE(Locked("kanal1"));
  EXPECT_FALSE(Locked("kanal2"));
  ASSERT_NO_FATAL_FAILURE(CloseWithAltF4());
  EXPECT_FALSE(Locked("kanal1"));

  ASSERT_NO_FATAL_FAILURE(Start());
  EXPECT_EQ(FileLabel(), "Plik: kanal1");
  EXPECT_EQ(StateLabel(), "Stan: Aktualny");
  EXPECT_EQ(Caption().rfind("kanal1 (Aktualny)", 0), 0u) << Caption();
  EXPECT_TRUE(Locked("kanal1"));

  // An edit: the state and the caption say what closing would ask about.
  ASSERT_NO_FATAL_FAILURE(TypeProfileId("K7"));
  ASSERT_TRUE(WaitUntil([&] { return StateLabel() == "Stan: Nie zapisany"; }, 3000)) << StateLabel();
  EXPECT_EQ(Caption().rfind("kanal1 (Nie zapisany)", 0), 0u) << Caption();
  qttest::Screenshot(Main(), "file-session-after-edit.png");

  // F2 writes the open file itself: no dialog, no question.
  {
    qttest::UnansweredBoxes guard(1000);
    const auto before = fs::last_write_time(File("kanal1"));
    ASSERT_NO_FATAL_FAILURE(Key("F2"));
    ASSERT_TRUE(WaitUntil([&] { return StateLabel() == "Stan: Aktualny"; }, 5000)) << StateLabel();
    EXPECT_TRUE(guard.Left().isEmpty()) << guard.Left().join("; ").toStdString();
    EXPECT_NE(fs::last_write_time(File("kanal1")), before);
  }
  EXPECT_EQ(ProfileIds(File("kanal1")), std::set<std::string>{"K7"});
  EXPECT_EQ(Caption().rfind("kanal1 (Aktualny)", 0), 0u) << Caption();

  // F3: the open dialog names the project files' type in Polish; kanal2 is chosen.
  QString type1, type2, title;
  OnNextModal([&](QWidget* w) {
    title = w->windowTitle();
    auto* view = w->findChild<QTreeView*>("treeView");
    if (auto* detail = w->findChild<QToolButton*>("detailModeButton")) detail->click();
    auto typeOf = [view](const QString& name) {
      QAbstractItemModel* m = view->model();
      for (int r = 0; r < m->rowCount(view->rootIndex()); ++r)
        if (m->index(r, 0, view->rootIndex()).data().toString() == name)
          return m->index(r, 2, view->rootIndex()).data().toString();
      return QString();
    };
    if (view) {
      WaitUntil([&] { return typeOf("kanal1.db") == "Temat (plik bazy danych)"; }, 5000);
      type1 = typeOf("kanal1.db");
      type2 = typeOf("kanal2.db");
    }
    w->resize(760, 420);
    qttest::Screenshot(*w, "file-dialog-project-type.png");
    TypeName("kanal2.db")(w);
  });
  ASSERT_NO_FATAL_FAILURE(Key("F3"));
  ASSERT_TRUE(WaitUntil([&] { return FileLabel() == "Plik: kanal2"; }, 10000)) << FileLabel();
  EXPECT_EQ(title, "Otwarcie tematu");
  EXPECT_EQ(type1, "Temat (plik bazy danych)");
  EXPECT_EQ(type2, "Temat (plik bazy danych)");
  EXPECT_TRUE(Locked("kanal2"));
  EXPECT_FALSE(Locked("kanal1"));
  ASSERT_NO_FATAL_FAILURE(CloseWithAltF4());

  ASSERT_NO_FATAL_FAILURE(Start());
  EXPECT_EQ(FileLabel(), "Plik: kanal2");
  EXPECT_EQ(StateLabel(), "Stan: Aktualny");
  EXPECT_EQ(Caption().rfind("kanal2 (Aktualny)", 0), 0u) << Caption();
  EXPECT_TRUE(Locked("kanal2"));
}

// A run killed while kanal1 was open: the next start holds kanal1 from its first moment (a second
// program, on its own data folder, is refused the file) and asks whether the work stays; the kept
// work is kanal1's, interrupted, and closing asks to save it, into kanal1 itself.
TEST_F(FileSessionTest, KilledRunComesBackToItsFileWithTheQuestionAndTheLock) {
  ASSERT_NO_FATAL_FAILURE(Start());
  ASSERT_NO_FATAL_FAILURE(SaveAsFromMenu("kanal1"));
  ASSERT_NO_FATAL_FAILURE(CloseWithAltF4());

  // The program as a process: kanal1 is its open file; it is killed.
  QProcess& killed = *Launch();
  ASSERT_TRUE(LockedSoon("kanal1"));
  ASSERT_TRUE(WaitUntil([&] { return WorkCopyInUse() == 1; }, 20000)) << "its start has run";
  killed.kill();
  ASSERT_TRUE(killed.waitForFinished(10000));

  // Started again, it holds kanal1 while its question waits.
  QProcess& asking = *Launch();
  ASSERT_TRUE(LockedSoon("kanal1"));

  // A second program, on another data folder beside it, is refused the file.
  qttest::ShortFolder otherHome;
  const fs::path other = otherHome.path / "dane";
  shelltest::CopyTemplates(other);
  SeenBox refused;
  OnNextModal(Press("B1"), &refused);
  ASSERT_EQ(StartRun(other, File("kanal1")), ProgramRun::Outcome::Started);
  ASSERT_TRUE(WaitUntil([&] { return Main().StartFinished(); }, 20000));
  EXPECT_EQ(refused.title, "Uwaga !");
  EXPECT_EQ(refused.line1, "Dostęp do tego tematu jest zablokowany plikiem: kanal1.blk");
  EXPECT_NE(FileLabel(), "Plik: kanal1");
  Main().close();
  run.reset();
  asking.kill();
  ASSERT_TRUE(asking.waitForFinished(10000));

  // In this process now: the question, the lock while it waits; "Nie" and the open dialog
  // cancelled keep the work as it is.
  SeenBox question;
  bool lockedWhileAsked = false;
  OnNextModal(
      [&](QWidget* box) {
        lockedWhileAsked = Locked("kanal1");
        OnNextModal([](QWidget* dialog) { qobject_cast<QDialog*>(dialog)->reject(); });
        Press("B2")(box);
      },
      &question);
  ASSERT_NO_FATAL_FAILURE(Start());
  EXPECT_EQ(question.title, "Zawartość tematu!");
  EXPECT_EQ(question.line1, "Sesja tego tematu została przerwana z nieustalonej przyczyny.");
  EXPECT_EQ(question.line2, "Dane mogą być niekompletne. Czy mają pozostać w tej formie?");
  EXPECT_TRUE(lockedWhileAsked);
  EXPECT_EQ(FileLabel(), "Plik: kanal1");
  EXPECT_EQ(StateLabel(), "Stan: Przerwany");
  EXPECT_EQ(Caption().rfind("kanal1 (Przerwany)", 0), 0u) << Caption();
  EXPECT_TRUE(Locked("kanal1"));

  // Closing asks; "Tak" writes kanal1 itself.
  SeenBox closing;
  OnNextModal(Press("B1"), &closing);
  const auto before = fs::last_write_time(File("kanal1"));
  ASSERT_NO_FATAL_FAILURE(CloseWithAltF4());
  EXPECT_EQ(closing.title, "Zakończenie pracy!");
  EXPECT_EQ(closing.line1, "Czy zachować zmiany ?");
  EXPECT_NE(fs::last_write_time(File("kanal1")), before);
  EXPECT_FALSE(Locked("kanal1"));
  EXPECT_EQ(shelltest::HeaderRow(WorkCopy()).Text(36), "Aktualny");
}

// F2 when the work tables cannot be written into their folder, as its save first does: the disk is
// full, or the folder may not be written (no right, a read-only medium). The box tells that cause
// and that folder, the command ends there (no archive copy after it, no call to restart), the
// program runs on with the edit unsaved, and F2 saves it once the fault is gone. Save As likewise
// keeps the open file's name and lock.
TEST_F(FileSessionTest, SaveThatCannotWriteTheWorkTablesTellsWhyAndTheProgramRunsOn) {
  struct Case {
    files::Step step;
    int error;
    const char* reason;
    const char* shot;
  };
  const Case cases[] = {
      {files::Step::Write, ENOSPC, "brak miejsca na dysku", "save-work-tables-disk-full"},
      {files::Step::Create, EACCES, "brak uprawnień do zapisu", "save-work-tables-no-right"},
      {files::Step::Create, EROFS, "nośnik tylko do odczytu", "save-work-tables-read-only"},
  };
  ASSERT_NO_FATAL_FAILURE(Start());
  ASSERT_NO_FATAL_FAILURE(SaveAsFromMenu("kanal1"));
  const fs::path work = data / std::string(data::kWorkFolderName);
  // Which create and which write of F2 are the first of the checkpoint's table files (the backup
  // copy of the file comes before them), learned from an F2 that succeeds.
  std::map<files::Step, uint64_t> firstOfCheckpoint;
  {
    ASSERT_NO_FATAL_FAILURE(TypeProfileId("K0"));
    files::StepProbe probe;
    ASSERT_NO_FATAL_FAILURE(Key("F2"));
    ASSERT_TRUE(WaitUntil([&] { return StateLabel() == "Stan: Aktualny"; }, 5000)) << StateLabel();
    std::map<files::Step, uint64_t> count;
    for (const std::string& line : probe.Trace())
      for (files::Step kind : {files::Step::Create, files::Step::Write}) {
        if (line.rfind(std::string(files::StepName(kind)) + " ", 0) != 0) continue;
        ++count[kind];
        if (!firstOfCheckpoint.count(kind) && line.find(work.string() + "/.") != std::string::npos &&
            line.find(".ckpt.") != std::string::npos)
          firstOfCheckpoint[kind] = count[kind];
      }
  }
  ASSERT_EQ(firstOfCheckpoint.size(), 2u);
  int edit = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.shot);
    const std::string id = "K" + std::to_string(++edit);
    ASSERT_NO_FATAL_FAILURE(TypeProfileId(QString::fromStdString(id)));
    ASSERT_TRUE(WaitUntil([&] { return StateLabel() == "Stan: Nie zapisany"; }, 3000)) << StateLabel();
    const std::set<std::string> savedIds = ProfileIds(File("kanal1"));
    ASSERT_NE(savedIds, std::set<std::string>{id});
    const std::set<std::string> archives = ArchiveFolderListing();
    {
      files::StepProbe probe;
      probe.FailAt(c.step, firstOfCheckpoint[c.step], c.error);
      SeenBox seen;
      OnNextModal(
          [&](QWidget* box) {
            qttest::Screenshot(*box, std::string(c.shot) + qttest::ScreenSuffix() + ".png");
            auto* ok = box->findChild<QPushButton*>("B1");
            ASSERT_NE(ok, nullptr);
            QTest::mouseClick(ok, Qt::LeftButton, {}, ok->rect().center());
          },
          &seen);
      qttest::UnansweredBoxes others(1000);
      ASSERT_NO_FATAL_FAILURE(Key("F2"));
      ASSERT_TRUE(WaitUntil([&] { return !seen.title.isEmpty(); }, 5000));
      EXPECT_TRUE(probe.Fired());
      EXPECT_NE(probe.FiredStep().find(".ckpt."), std::string::npos) << probe.FiredStep();
      EXPECT_EQ(seen.title.toStdString(), "Błąd zapisu pliku!");
      EXPECT_EQ(seen.line1.toStdString(), "Dane nie zostały zapisane do pliku: " + File("kanal1").string());
      EXPECT_EQ(seen.line2.toStdString(), "Przyczyna: " + std::string(c.reason) + " (folder " + work.string() + ").");
      QApplication::processEvents();
      EXPECT_TRUE(others.Left().isEmpty()) << others.Left().join("; ").toStdString();
    }
    // Running on, the edit kept and still unsaved; neither the file nor its archive written.
    EXPECT_TRUE(Main().isVisible());
    EXPECT_FALSE(run->Program()->File.RestartRequired);
    EXPECT_FALSE(run->Program()->Closing);
    EXPECT_EQ(StateLabel(), "Stan: Nie zapisany");
    EXPECT_EQ(ProfileIds(File("kanal1")), savedIds);
    EXPECT_EQ(ArchiveFolderListing(), archives);
    qttest::Screenshot(Main(), std::string(c.shot) + "-after" + qttest::ScreenSuffix() + ".png");

    // The fault gone, F2 saves the edit.
    qttest::UnansweredBoxes none(1000);
    ASSERT_NO_FATAL_FAILURE(Key("F2"));
    ASSERT_TRUE(WaitUntil([&] { return StateLabel() == "Stan: Aktualny"; }, 5000)) << StateLabel();
    EXPECT_TRUE(none.Left().isEmpty()) << none.Left().join("; ").toStdString();
    EXPECT_EQ(ProfileIds(File("kanal1")), std::set<std::string>{id});
  }

  // Save As meets the same: told alike, and the open file stays kanal1 with its lock.
  ASSERT_NO_FATAL_FAILURE(TypeProfileId("K9"));
  ASSERT_TRUE(WaitUntil([&] { return StateLabel() == "Stan: Nie zapisany"; }, 3000)) << StateLabel();
  {
    files::StepProbe probe;
    probe.FailAt(files::Step::Create, 1, EACCES);
    SeenBox seen;
    OnNextModal([&](QWidget* dialog) {
      TypeName("kanal3", nullptr, nullptr, true)(dialog);
      // The box comes once the dialog has gone.
      OnNextModal(
          [](QWidget* box) {
            auto* ok = box->findChild<QPushButton*>("B1");
            ASSERT_NE(ok, nullptr);
            QTest::mouseClick(ok, Qt::LeftButton, {}, ok->rect().center());
          },
          &seen);
    });
    ASSERT_NO_FATAL_FAILURE(FileMenuItem("Zapiszjako1"));
    ASSERT_TRUE(WaitUntil([&] { return !seen.title.isEmpty(); }, 10000));
    EXPECT_NE(probe.FiredStep().find(".ckpt."), std::string::npos) << probe.FiredStep();
    EXPECT_EQ(seen.title.toStdString(), "Błąd zapisu pliku!");
    EXPECT_EQ(seen.line1.toStdString(), "Dane nie zostały zapisane do pliku: " + File("kanal3").string());
  }
  EXPECT_EQ(FileLabel(), "Plik: kanal1");
  EXPECT_TRUE(Locked("kanal1"));
  EXPECT_FALSE(fs::exists(File("kanal3")));
  EXPECT_FALSE(run->Program()->File.RestartRequired);
  ASSERT_NO_FATAL_FAILURE(SaveAsFromMenu("kanal3"));
  EXPECT_EQ(ProfileIds(File("kanal3")), std::set<std::string>{"K9"});
}

// Each data folder has its own running copy: a start on another folder runs beside the first; a
// second start on the first folder hands over to it and ends.
TEST_F(FileSessionTest, ProgramsOnDifferentDataFoldersRunSideBySide) {
  qttest::ShortFolder otherHome;
  const fs::path other = otherHome.path / "dane";
  shelltest::CopyTemplates(other);
  QProcess& first = *Launch();
  ASSERT_TRUE(SocketUp(data));
  QProcess& beside = *Launch({}, other);
  ASSERT_TRUE(SocketUp(other));
  QProcess& again = *Launch();
  ASSERT_TRUE(again.waitForFinished(15000));
  EXPECT_EQ(again.exitCode(), 0);
  EXPECT_EQ(first.state(), QProcess::Running);
  EXPECT_EQ(beside.state(), QProcess::Running);
  ASSERT_NO_FATAL_FAILURE(EndRunningCopy(first, data));
  EXPECT_EQ(beside.state(), QProcess::Running);
  ASSERT_NO_FATAL_FAILURE(EndRunningCopy(beside, other));
}

}  // namespace
