// The program as a user starts it, in this process (on the offscreen screen) and as separate
// processes: the checks of the data folder, the splash and the main window with an untitled
// project, autosave, the version check against a server on this machine, the single-instance
// rule and the file a second start hands over, the hints, a file named from the user's folder,
// the lock of the kept file, a layout from a larger screen, and the user's own data folder.
#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QAbstractButton>
#include <QAction>
#include <QElapsedTimer>
#include <QLocalServer>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QShortcut>
#include <QTcpServer>
#include <QTcpSocket>

#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <thread>

#include "../MainFormFixture.h"
#include "QtTestSupport.h"
#include "platform/ui/ShellServices.h"
#include "shell/FileCommands.h"
#include "data/LockFile.h"
#include "compute/NewProfiles.h"
#include "platform/files/FileServices.h"
#include "platform/files/StepProbe.h"
#include "platform/tables/Cursor.h"
#include "data/ProjectFile.h"
#include "shell/StartupPaths.h"
#include "shell/SingleInstance.h"
#include "shell/qt/InstanceChannel.h"
#include "shell/qt/MainWindow.h"
#include "shell/qt/QtShell.h"
#include "shell/qt/Splash.h"
#include "shell/qt/Startup.h"

namespace {

namespace fs = std::filesystem;
using qttest::OnNextModal;
using qttest::WaitUntil;
using shell::qt::ProgramRun;
using shelltest::HeaderRow;

using qttest::ShortFolder;

class ProgramStartTest : public ::testing::Test {
 protected:
  void SetUp() override {
    folder = shelltest::FreshFolder("qt");
    data = folder / "dane";
    shelltest::CopyTemplates(data);
    config["Path1"] = projects.path.string();
  }

  // Starts the program on the data folder (the program's folder is the data folder itself).
  ProgramRun::Outcome StartRun() {
    shelltest::SetConfig(data, config);
    run = std::make_unique<ProgramRun>();
    return run->Start(data, instance.path, std::nullopt);
  }
  shell::qt::MainWindow& Main() { return *run->Main(); }
  // Writes a project file with `profiles` profiles, as a run of the program over a folder of its
  // own saves it (no program may be running in this process).
  void WriteProject(const fs::path& file, int profiles) {
    const fs::path scratch = folder / ("zapis" + std::to_string(++written));
    shelltest::CopyTemplates(scratch);
    ui::HeadlessShell quiet;
    ui::ScopedShell scoped(quiet);
    shelltest::HeadlessHost host;
    data::Program p(scratch);
    shell::TFormMain form(p, host);
    form.FormCreate();
    form.FormShow(12, 1000);
    form.OnStartTick();
    for (int n = 2; n <= profiles; ++n) compute::AddProfile(p, ui::Shell(), 1, n, 0, 0);
    quiet.QueueFileAnswer(file);
    EXPECT_TRUE(shell::SaveProjectFileAs(0));
    EXPECT_TRUE(form.FormClose());
  }
  bool StartFinished() {
    return WaitUntil([&] { return Main().StartFinished(); });
  }
  void TearDown() override {
    if (run && run->Main() && run->Main()->isVisible()) run->Main()->close();
    run.reset();
  }

  fs::path folder, data;
  ShortFolder projects, instance;
  std::map<std::string, tables::Value> config;
  std::unique_ptr<ProgramRun> run;
  int written = 0;
};

TEST_F(ProgramStartTest, SplashThenTheMainWindowWithAnUntitledProject) {
  int lastStep = 0, filled = 0;
  std::unique_ptr<ProgramRun> local = std::make_unique<ProgramRun>();
  shelltest::SetConfig(data, config);
  local->OnSplashStep = [&](shell::qt::SplashWindow& splash, int step) {
    lastStep = step;
    filled = splash.Progress()->Filled();
    if (step == shell::qt::SplashWindow::kSteps) qttest::Screenshot(splash, "splash.png");
  };
  run = std::move(local);
  ASSERT_EQ(run->Start(data, instance.path, std::nullopt), ProgramRun::Outcome::Started);
  EXPECT_EQ(lastStep, 19);
  EXPECT_EQ(filled, 209);  // 19 steps of 11 pixels, 8 short of the bar's end
  ASSERT_TRUE(StartFinished());

  data::Program& p = *run->Program();
  EXPECT_EQ(p.File.FileTitle, "Bez nazwy");
  EXPECT_EQ(Main().findChild<QLabel*>("LabelPlik")->text(), "Plik: Bez nazwy");
  EXPECT_EQ(Main().findChild<QLabel*>("LabelStan")->text(), "Stan: Nowy");
  EXPECT_EQ(Main().findChild<QAbstractItemView*>("DBGrid1")->model()->rowCount(), 1);
  EXPECT_TRUE(Main().windowTitle().contains("Bez nazwy"));
  for (int i = 1; i <= 9; ++i) EXPECT_TRUE(fs::is_directory(data / ("PUNKT" + std::to_string(i))));
  qttest::Screenshot(Main(), "main-window.png");

  Main().close();
  EXPECT_FALSE(Main().isVisible());
  run.reset();
  EXPECT_EQ(shelltest::HeaderRow(data / "BAZA" / "Baza31.DB").Long(4), 0);
}

TEST_F(ProgramStartTest, AutosaveWritesTheRecoveredCopyOnItsPeriod) {
  ASSERT_EQ(StartRun(), ProgramRun::Outcome::Started);
  Main().Form().AutosaveIntervalOverrideMs = 150;
  ASSERT_TRUE(StartFinished());
  compute::AddProfile(*run->Program(), ui::Shell(), 1, 2, 0, 0);  // something worth saving
  const fs::path autosave = projects.path / "$$$.db";
  ASSERT_TRUE(WaitUntil([&] { return fs::exists(autosave); }, 5000));
  EXPECT_EQ(shelltest::HeaderRow(autosave).Text(36), "Odzyskany");
  const auto first = fs::last_write_time(autosave);
  EXPECT_TRUE(WaitUntil([&] { return fs::last_write_time(autosave) != first; }, 5000));  // again a period later
  run->Program()->SetDataModified(false);  // the close at the end has nothing to ask
}

// A command's question box left open for several autosave periods: the ticks that come inside it
// write nothing of the command's action (a run killed while the box is up finds the rows as they
// were before the command), and the autosave is written once the command has ended.
TEST_F(ProgramStartTest, AutosaveWaitsForTheEndOfACommandWhoseQuestionIsOpen) {
  ASSERT_EQ(StartRun(), ProgramRun::Outcome::Started);
  Main().Form().AutosaveIntervalOverrideMs = 150;
  ASSERT_TRUE(StartFinished());
  data::Program& p = *run->Program();
  compute::AddProfile(p, ui::Shell(), 1, 2, 0, 0);  // something worth saving
  const fs::path autosave = projects.path / "$$$.db";
  const fs::path work = data / std::string(data::kWorkFolderName), copy = folder / "zabity";
  ASSERT_TRUE(WaitUntil([&] { return fs::exists(autosave) && !data::BackgroundWriteRunning(); }, 5000));
  fs::remove(autosave);
  const auto before = shelltest::WorkRowsAfterAKill(work, copy);

  std::map<std::string, std::vector<std::string>> whileAsked;
  bool writtenWhileAsked = true;
  OnNextModal([&](QWidget* box) {
    QElapsedTimer open;
    open.start();
    WaitUntil([&] { return open.elapsed() > 1000; }, 2000);  // six periods and more
    WaitUntil([&] { return !data::BackgroundWriteRunning(); });
    writtenWhileAsked = fs::exists(autosave);
    whileAsked = shelltest::WorkRowsAfterAKill(work, copy);
    if (auto* yes = box->findChild<QPushButton*>("B1")) yes->click();
  });
  {
    // As a command's dispatch opens it; the question as a length change asks it.
    tables::Session::ActionScope command(p.Session);
    for (const char* table : {"Baza3.db", "Baza1.db"}) {
      tables::Cursor t("t");
      t.SetTable(p.WorkDb(), table);
      t.Open();
      t.First();
      t.Edit();
      t.FieldByName("N39").SetString("w akcji");
      t.Post();
    }
    ui::Shell().AskYesNo("Potwierdzenie", "Czy przesunąć punkt terenu ?", "");
  }
  EXPECT_FALSE(writtenWhileAsked);
  EXPECT_EQ(whileAsked, before);
  ASSERT_TRUE(WaitUntil([&] { return fs::exists(autosave) && !data::BackgroundWriteRunning(); }, 5000));
  EXPECT_NE(shelltest::WorkRowsAfterAKill(work, copy), before);
  p.SetDataModified(false);  // the close at the end has nothing to ask
}

// A small HTTP server on this machine: it answers the version files, or never answers at all.
class VersionServer : public QTcpServer {
 public:
  explicit VersionServer(bool silent) : silent_(silent) {
    connect(this, &QTcpServer::newConnection, this, [this] {
      while (QTcpSocket* s = nextPendingConnection()) {
        sockets_.push_back(s);
        if (silent_) continue;
        connect(s, &QTcpSocket::readyRead, s, [s] {
          const QByteArray request = s->readAll();
          const QByteArray body = request.contains("wersja733") ? "8.00\r\n" : "7.40\r\n";
          s->write("HTTP/1.0 200 OK\r\nContent-Type: text/plain\r\nContent-Length: " +
                   QByteArray::number(body.size()) + "\r\n\r\n" + body);
          s->disconnectFromHost();
        });
      }
    });
    listen(QHostAddress::LocalHost, 0);
  }
  std::string Host() const { return "127.0.0.1:" + std::to_string(serverPort()); }
  size_t Connections() const { return sockets_.size(); }

 private:
  bool silent_;
  std::vector<QTcpSocket*> sockets_;
};

TEST_F(ProgramStartTest, VersionCheckReportsANewerVersion) {
  VersionServer server(false);
  config["Txt9"] = server.Host();
  qttest::SeenBox seen;
  OnNextModal(qttest::Press("B1"), &seen);
  ASSERT_EQ(StartRun(), ProgramRun::Outcome::Started);
  ASSERT_TRUE(StartFinished());
  ASSERT_TRUE(WaitUntil([&] { return !seen.title.isEmpty(); }, 10000));
  EXPECT_EQ(seen.title, "Informacja");
  EXPECT_EQ(seen.line1, "Aktualna wersja programu powinna mieć numer: 7.40");
  EXPECT_EQ(server.Connections(), 2u);
}

TEST_F(ProgramStartTest, ServerThatNeverAnswersDoesNotHoldUpTheStart) {
  VersionServer server(true);
  config["Txt9"] = server.Host();
  QElapsedTimer t;
  t.start();
  ASSERT_EQ(StartRun(), ProgramRun::Outcome::Started);
  Main().Form().VersionCheckTimeoutMs = 60000;
  ASSERT_TRUE(StartFinished());
  const qint64 started = t.elapsed();
  EXPECT_LT(started, 5000);
  EXPECT_TRUE(WaitUntil([&] { return server.Connections() == 2; }, 5000));  // the requests are out, unanswered
  EXPECT_EQ(run->Program()->File.FileTitle, "Bez nazwy");
  EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

TEST_F(ProgramStartTest, DataFolderChecksShowTheirBoxes) {
  const fs::path empty = folder / "bez-format";
  fs::create_directories(empty);
  QString title, text;
  auto read = [&](QWidget* w) {
    title = w->windowTitle();
    if (auto* box = qobject_cast<QMessageBox*>(w)) text = box->text();
    w->close();
  };
  OnNextModal(read);
  EXPECT_FALSE(shell::qt::CheckDataFolder(empty));
  EXPECT_EQ(title, "Sprawdź lokalizację programu.");
  EXPECT_EQ(text, "Brak folderu bazy danych.");

  std::ofstream(data / "lokalizacja.txt") << "/nie/ma/takiego/folderu\n";
  OnNextModal(read);
  EXPECT_EQ(shell::qt::CheckDataFolder(data), data);  // the program's own folder then
  EXPECT_EQ(title, "Uwaga!");
  EXPECT_EQ(text, "Folder nie istnieje: /nie/ma/takiego/folderu");
}

TEST_F(ProgramStartTest, MessageOfAnotherCopyBringsTheWindowBack) {
  ASSERT_EQ(StartRun(), ProgramRun::Outcome::Started);
  ASSERT_TRUE(StartFinished());
  Main().showMinimized();
  bool sent = false;
  std::thread other([&] { sent = shell::qt::SendInstanceMessage(shell::InstanceSocketPath(instance.path, data), 6); });
  EXPECT_TRUE(WaitUntil([&] { return !Main().isMinimized(); }, 5000));
  while (!sent && WaitUntil([&] { return sent; }, 100)) {
  }
  other.join();
  EXPECT_TRUE(sent);
  EXPECT_TRUE(Main().isVisible());
}

// Messages that come while the start runs arrive in any order: a close asked for is carried out
// once the start has run, even when a later message only brings the window forward.
TEST_F(ProgramStartTest, CloseAskedForDuringTheStartIsNotLostToALaterMessage) {
  ASSERT_EQ(StartRun(), ProgramRun::Outcome::Started);
  ASSERT_FALSE(Main().StartFinished());
  Main().HandleInstanceMessage(shell::kInstanceBringToFrontAndClose);
  Main().HandleInstanceMessage(shell::kInstanceBringToFront);
  EXPECT_TRUE(WaitUntil([&] { return Main().StartFinished() && !Main().isVisible(); }, 10000));
}

// A crash left committed edits in the journal of the work tables, and the journal is read-only
// (the system refuses to open it for writing, as it does to a user who is not root): the program
// tells the file and the cause, closes by itself and leaves the work folder as it was.
TEST_F(ProgramStartTest, AJournalTheStartCannotWriteIsToldAndTheProgramCloses) {
  const fs::path work = data / "BAZA", journal = work / "tables.journal", kept = folder / "BAZA-crashed";
  {
    shelltest::SetConfig(data, config);
    ui::HeadlessShell quiet;
    ui::ScopedShell scoped(quiet);
    shelltest::HeadlessHost host;
    data::Program p(data);
    shell::TFormMain form(p, host);
    form.FormCreate();
    form.FormShow(12, 1000);
    form.OnStartTick();
    compute::AddProfile(p, ui::Shell(), 1, 2, 0, 0);
    compute::AddProfile(p, ui::Shell(), 1, 3, 0, 0);
    fs::copy(work, kept, fs::copy_options::recursive);  // what a kill leaves
  }
  fs::remove_all(work);
  fs::copy(kept, work, fs::copy_options::recursive);
  ASSERT_GT(fs::file_size(journal), 0u);
  fs::permissions(journal, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  auto contents = [&] {
    std::map<std::string, std::string> out;
    for (const auto& e : fs::directory_iterator(work)) out[e.path().filename().string()] = files::ReadFile(e.path());
    return out;
  };
  const auto before = contents();

  files::StepProbe probe;
  probe.FailWhere(files::Step::Create, "/BAZA/tables.journal", EACCES);
  qttest::SeenBox seen;
  OnNextModal(qttest::Press("B1"), &seen);
  ASSERT_EQ(StartRun(), ProgramRun::Outcome::Started);
  ASSERT_TRUE(WaitUntil([&] { return !seen.title.isEmpty(); }, 10000)) << "no box";
  EXPECT_EQ(seen.title, "Odtworzenie danych po awarii");
  EXPECT_EQ(seen.line1.toStdString(), "Nie można zapisać pliku " + journal.string() + ": brak uprawnień do zapisu.");
  EXPECT_TRUE(WaitUntil([&] { return !Main().isVisible(); }, 10000)) << "the program goes on without its tables";
  run.reset();
  EXPECT_EQ(contents(), before);
}

// A file handed over by a second start is opened as a command-line file: a name that is no file
// is said, unsaved data are asked about first.
TEST_F(ProgramStartTest, HandedOverFileIsOpenedAfterTheUsualQuestion) {
  ShortFolder elsewhere;
  const fs::path file = elsewhere.path / "plik.db";
  WriteProject(file, 3);
  ASSERT_EQ(StartRun(), ProgramRun::Outcome::Started);
  ASSERT_TRUE(StartFinished());
  data::Program& p = *run->Program();
  p.SetDataModified(true);
  auto handOver = [&](const fs::path& name) {
    bool sent = false;
    std::thread other([&] {
      sent = shell::qt::SendInstanceMessage(shell::InstanceSocketPath(instance.path, data),
                                            shell::InstanceMessage{shell::kInstanceBringToFront, name});
    });
    while (!sent && WaitUntil([&] { return sent; }, 100)) {
    }
    other.join();
    return sent;
  };

  qttest::SeenBox seen;
  OnNextModal(qttest::Press("B1"), &seen);
  ASSERT_TRUE(handOver(elsewhere.path / "brak.db"));
  ASSERT_TRUE(WaitUntil([&] { return !seen.title.isEmpty(); }, 5000));
  EXPECT_EQ(seen.title, "Otwarcie tematu");
  EXPECT_EQ(seen.line1, QString::fromStdString("Nie ma takiego pliku: " + (elsewhere.path / "brak.db").string()));
  EXPECT_EQ(p.File.FileTitle, "Bez nazwy");

  seen = {};
  OnNextModal(qttest::Press("B2"), &seen);  // "&Nie": the changes go, the file is opened
  ASSERT_TRUE(handOver(file));
  ASSERT_TRUE(WaitUntil([&] { return p.File.FileTitle == "plik"; }, 10000));
  EXPECT_EQ(seen.title, "Otwarcie nowego pliku !");
  EXPECT_EQ(seen.line1, "Czy zachować zmiany ?");
  EXPECT_EQ(p.File.FileFolder, elsewhere.path);
  EXPECT_EQ(p.DM->Profile.RecordCount(), 3);
  EXPECT_TRUE(files::AdvisoryLock::IsLockedByOther(data::LockPathFor(elsewhere.path, "plik")));
}

// A hint names a key only where pressing that key does what the hint says.
TEST_F(ProgramStartTest, TooltipsNameOnlyKeysThatWork) {
  ASSERT_EQ(StartRun(), ProgramRun::Outcome::Started);
  ASSERT_TRUE(StartFinished());
  std::vector<QWidget*> windows{&Main()};
  for (int n = shell::kFirstLayoutWindow; n <= shell::kLastLayoutWindow; ++n) windows.push_back(&Main().CreateGroupWindow(n));
  const QRegularExpression named("<([^<>]+)>");
  int hints = 0;
  // The main window's program-wide keys work in every window.
  std::vector<QKeySequence> everywhere;
  for (QShortcut* s : Main().findChildren<QShortcut*>())
    if (s->isEnabled() && s->context() == Qt::ApplicationShortcut) everywhere.push_back(s->key());
  for (QWidget* window : windows) {
    std::vector<QKeySequence> bound = everywhere;
    // A disabled key fires nothing, so a hint may not name it.
    for (QShortcut* s : window->findChildren<QShortcut*>())
      if (s->isEnabled()) bound.push_back(s->key());
    for (QAction* a : window->findChildren<QAction*>()) bound.push_back(a->shortcut());
    for (QAbstractButton* b : window->findChildren<QAbstractButton*>()) bound.push_back(b->shortcut());
    for (QWidget* w : window->findChildren<QWidget*>()) {
      if (w->toolTip().isEmpty()) continue;
      ++hints;
      for (auto m = named.globalMatch(w->toolTip()); m.hasNext();) {
        // The hints write Backspace short, as "Bksp".
        const QKeySequence key(m.next().captured(1).remove(' ').replace("Bksp", "Backspace"));
        EXPECT_TRUE(std::find(bound.begin(), bound.end(), key) != bound.end())
            << qPrintable(w->objectName()) << ": " << qPrintable(w->toolTip());
      }
    }
  }
  EXPECT_GE(hints, 12);
  EXPECT_EQ(Main().findChild<QPushButton*>("SBSiec")->toolTip(), "Otwarcie grupy SIEĆ <Alt + S>");
}

// ---- separate processes -----------------------------------------------------------------------

class ProgramProcessTest : public ProgramStartTest {
 protected:
  void SetUp() override {
    ProgramStartTest::SetUp();
    program = folder / "program";
    InstallProgram();
    shelltest::SetConfig(data, config);
    fs::permissions(instance.path, fs::perms::owner_all);
  }
  // Starts the program as a user does from the folder `from` (the test's own when empty), with
  // the arguments and the environment's additions.
  std::unique_ptr<QProcess> Launch(const QStringList& args = {}, const fs::path& from = {},
                                   const std::map<QString, QString>& extra = {}) {
    auto p = std::make_unique<QProcess>();
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("XDG_RUNTIME_DIR", QString::fromStdString(instance.path.string()));
    env.remove(QString::fromStdString(std::string(shell::kUserDataFolderVariable)));
    for (const auto& [name, value] : extra) env.insert(name, value);
    p->setProcessEnvironment(env);
    if (!from.empty()) p->setWorkingDirectory(QString::fromStdString(from.string()));
    p->setArguments(args);
    p->setProgram(QString::fromStdString((program / "wodoliniarz").string()));
    p->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    p->start();
    return p;
  }
  bool Running(QProcess& p) { return p.state() != QProcess::NotRunning; }
  // Closes a running copy (the one on `on`, the test's data folder when empty) the way another
  // program may: message 16.
  bool CloseRunningCopy(const fs::path& on = {}) {
    bool sent = false;
    const fs::path socket = shell::InstanceSocketPath(instance.path, on.empty() ? data : on);
    std::thread t([&] { sent = shell::qt::SendInstanceMessage(socket, 16, 15000); });
    t.join();
    return sent;
  }
  // Puts the program in `program`, finding its data folder through the file beside it.
  void InstallProgram() {
    fs::create_directories(program);
    std::error_code ec;
    fs::create_hard_link(PROGRAM_PATH, program / "wodoliniarz", ec);
    if (ec) fs::copy_file(PROGRAM_PATH, program / "wodoliniarz");
    std::ofstream(program / "lokalizacja.txt") << data.string() << "\n";
  }
  // Waits until the running copy holds the lock of `file`.
  bool Locked(const fs::path& file, int timeoutMs = 15000) {
    return WaitUntil([&] { return files::AdvisoryLock::IsLockedByOther(data::LockPathFor(file.parent_path(), file.stem().string())); },
                     timeoutMs);
  }
  bool SocketUp(const fs::path& on = {}) {
    return WaitUntil([&] { return fs::exists(shell::InstanceSocketPath(instance.path, on.empty() ? data : on)); }, 15000);
  }
  // Closes the running copy and waits for its clean end.
  void EndRunningCopy(QProcess& p, const fs::path& on = {}) {
    ASSERT_TRUE(CloseRunningCopy(on));
    ASSERT_TRUE(p.waitForFinished(15000));
    EXPECT_EQ(p.exitCode(), 0);
  }
  fs::path program;
};

TEST_F(ProgramProcessTest, SecondCopyHandsOverAndTwoStartedTogetherLeaveOne) {
  // One running, a second one started later: it brings the first forward and ends.
  auto first = Launch();
  ASSERT_TRUE(first->waitForStarted(10000));
  ASSERT_TRUE(WaitUntil([&] { return fs::exists(shell::InstanceSocketPath(instance.path, data)); }, 15000));
  auto second = Launch();
  ASSERT_TRUE(second->waitForFinished(15000));
  EXPECT_EQ(second->exitCode(), 0);
  EXPECT_TRUE(Running(*first));
  ASSERT_TRUE(CloseRunningCopy());
  ASSERT_TRUE(first->waitForFinished(15000));
  EXPECT_EQ(first->exitCode(), 0);
  EXPECT_EQ(shelltest::HeaderRow(data / "BAZA" / "Baza31.DB").Long(4), 0);  // a clean end

  // Two at the same moment: exactly one keeps running.
  auto a = Launch();
  auto b = Launch();
  ASSERT_TRUE(WaitUntil([&] { return !Running(*a) || !Running(*b); }, 15000));
  QProcess& ended = Running(*a) ? *b : *a;
  QProcess& kept = Running(*a) ? *a : *b;
  EXPECT_EQ(ended.exitCode(), 0);
  WaitUntil([] { return false; }, 500);
  EXPECT_TRUE(Running(kept));
  ASSERT_TRUE(CloseRunningCopy());
  EXPECT_TRUE(kept.waitForFinished(15000));
}

}  // namespace

namespace {

// "./run.sh plik.db" from a folder of the user's: the name is that folder's file, never a
// namesake in the projects folder.
TEST_F(ProgramProcessTest, RelativeNameOpensTheFileOfTheFolderTheUserStartedIn) {
  ShortFolder home;
  WriteProject(home.path / "plik.db", 3);
  WriteProject(projects.path / "plik.db", 2);  // the namesake
  auto p = Launch({"plik.db"}, home.path);
  ASSERT_TRUE(Locked(home.path / "plik.db"));
  EXPECT_FALSE(fs::exists(data::LockPathFor(projects.path, "plik")));
  EndRunningCopy(*p);
  const HeaderRow header(data / "BAZA" / "Baza31.DB");
  EXPECT_EQ(header.Text(39), home.path.string());
  EXPECT_EQ(header.Text(40), "plik");
}

// A second start with a file: it ends at once, and the running copy opens the file, named from
// the second start's folder.
TEST_F(ProgramProcessTest, SecondStartWithAFileHandsItToTheRunningCopy) {
  ShortFolder home;
  WriteProject(home.path / "plik.db", 3);
  auto first = Launch();
  ASSERT_TRUE(first->waitForStarted(10000));
  ASSERT_TRUE(SocketUp());
  auto second = Launch({"plik.db"}, home.path);
  ASSERT_TRUE(second->waitForFinished(15000));
  EXPECT_EQ(second->exitCode(), 0);
  ASSERT_TRUE(Locked(home.path / "plik.db"));
  EndRunningCopy(*first);
  EXPECT_EQ(HeaderRow(data / "BAZA" / "Baza31.DB").Text(40), "plik");
}

// The file kept from the previous run is locked as soon as the program has started, so that a
// second program (another user's, with its own data) is refused with the usual box.
TEST_F(ProgramProcessTest, KeptFileIsLockedAtTheStartAndASecondProgramIsRefused) {
  ShortFolder home, otherInstance, otherProjects;
  const fs::path file = home.path / "plik.db";
  WriteProject(file, 2);
  auto p = Launch({file.string().c_str()});
  ASSERT_TRUE(Locked(file));
  EndRunningCopy(*p);
  ASSERT_FALSE(fs::exists(data::LockPathFor(home.path, "plik")));

  p = Launch();  // no file named: the previous one is kept
  ASSERT_TRUE(Locked(file));

  const fs::path otherData = folder / "inne-dane";
  shelltest::CopyTemplates(otherData);
  shelltest::SetConfig(otherData, {{"Path1", otherProjects.path.string()}});
  qttest::SeenBox seen;
  OnNextModal(qttest::Press("B1"), &seen);
  run = std::make_unique<ProgramRun>();
  ASSERT_EQ(run->Start(otherData, otherInstance.path, file), ProgramRun::Outcome::Started);
  ASSERT_TRUE(StartFinished());
  EXPECT_EQ(seen.title, "Uwaga !");
  EXPECT_EQ(seen.line1, "Dostęp do tego tematu jest zablokowany plikiem: plik.blk");
  EXPECT_NE(run->Program()->File.FileTitle, "plik");
  Main().close();
  run.reset();

  EXPECT_TRUE(files::AdvisoryLock::IsLockedByOther(data::LockPathFor(home.path, "plik")));
  EndRunningCopy(*p);
}

// A layout stored on a 1280-pixel screen, the main window at x = 1200 and a sheet beside it: on a
// 1024 x 768 screen both start inside it.
TEST_F(ProgramProcessTest, WindowsStoredOnALargerScreenStartInsideASmallerOne) {
  const fs::path screen = folder / "ekran-1024.json";
  std::ofstream(screen) << R"({"screens": [{"name": "s1", "x": 0, "y": 0, "width": 1024, "height": 768,)"
                        << R"( "logicalDpiX": 96, "logicalDpiY": 96}]})";
  shelltest::SetConfig(data, {{"T1", int64_t{0}}, {"T10", int64_t{1}}, {"W5", int64_t{2}}});
  shelltest::SetLayout(data, {{"TF11", 1200}, {"TF13", 1000}, {"TF14", 535}, {"TF31", 1200}, {"TF32", 700},
                              {"TF33", 1000}, {"TF34", 332}, {"TF35", 1}});
  auto p = Launch({}, {}, {{"QT_QPA_PLATFORM", QString::fromStdString("offscreen:configfile=" + screen.string())}});
  ASSERT_TRUE(SocketUp());
  EndRunningCopy(*p);
  const int left = shelltest::LayoutField(data, "TF11"), width = shelltest::LayoutField(data, "TF13");
  EXPECT_GE(left, 0);
  EXPECT_LE(left + width, 1024);
  EXPECT_EQ(shelltest::LayoutField(data, "TF35"), 1);  // the sheet was open
  const int sheetLeft = shelltest::LayoutField(data, "TF31"), sheetTop = shelltest::LayoutField(data, "TF32");
  EXPECT_GE(sheetLeft, 0);
  EXPECT_LE(sheetLeft + shelltest::LayoutField(data, "TF33"), 1024);
  EXPECT_GE(sheetTop, 0);
  EXPECT_LE(sheetTop + shelltest::LayoutField(data, "TF34"), 768);
}

// The user's data folder lies outside the program's: made from its templates at the first start,
// it keeps the work when the program's folder (the build) is removed and made again.
TEST_F(ProgramProcessTest, UserDataFolderKeepsTheWorkWhenTheBuildIsRemoved) {
  ShortFolder home;
  const fs::path user = home.path / "wodoliniarz";
  const std::map<QString, QString> env{{QString::fromStdString(std::string(shell::kUserDataFolderVariable)),
                                        QString::fromStdString(user.string())}};
  auto p = Launch({}, {}, env);
  ASSERT_TRUE(SocketUp(user));
  EndRunningCopy(*p, user);
  EXPECT_TRUE(shell::FormatFolderExists(user));
  EXPECT_TRUE(fs::is_directory(user / "PROJEKTY"));
  EXPECT_TRUE(fs::exists(user / "BAZA" / "Baza31.DB"));
  EXPECT_FALSE(fs::exists(data / "BAZA"));  // the program's own folder was not used

  const fs::path file = user / "PROJEKTY" / "osiedle.db";
  WriteProject(file, 2);  // the user's saved work
  p = Launch({"osiedle.db"}, user / "PROJEKTY", env);
  ASSERT_TRUE(Locked(file));
  EndRunningCopy(*p, user);

  // rm -rf build, and a new build.
  fs::remove_all(program);
  fs::remove_all(data);
  shelltest::CopyTemplates(data);
  InstallProgram();
  p = Launch({}, {}, env);
  ASSERT_TRUE(Locked(file));  // the work of before is the open file again
  EndRunningCopy(*p, user);
  EXPECT_EQ(HeaderRow(user / "BAZA" / "Baza31.DB").Text(40), "osiedle");
  EXPECT_TRUE(fs::exists(file));
}

// A start benchmark hands the program a pipe (WODOLINIARZ_READY_FD) and hears one line once the
// start sequence has run (the file named to it is locked by then); a descriptor that is not an
// inherited pipe (here an open file) is left alone, so the line never lands in a file.
TEST_F(ProgramProcessTest, ReadyPipeHearsOneLineAfterTheStartAndAFileIsNeverWritten) {
  const QString variable = QString::fromStdString(std::string(shell::kReadyDescriptorVariable));
  ShortFolder home;
  const fs::path project = home.path / "plik.db";
  WriteProject(project, 2);
  const auto locked = [&] { return files::AdvisoryLock::IsLockedByOther(data::LockPathFor(home.path, "plik")); };
  int ends[2];
  ASSERT_EQ(pipe2(ends, O_CLOEXEC), 0);
  const int childEnd = fcntl(ends[1], F_DUPFD, 10);  // inherited: no close-on-exec
  close(ends[1]);
  auto p = Launch({project.string().c_str()}, {}, {{variable, QString::number(childEnd)}});
  close(childEnd);
  std::string heard;
  char buffer[64];
  pollfd wait{ends[0], POLLIN, 0};
  while (heard.find('\n') == std::string::npos && poll(&wait, 1, 30000) == 1) {
    const ssize_t n = read(ends[0], buffer, sizeof buffer);
    if (n <= 0) break;
    heard.append(buffer, size_t(n));
  }
  EXPECT_TRUE(locked());  // the start sequence had run
  EXPECT_EQ(heard, "ready\n");
  EndRunningCopy(*p);
  EXPECT_EQ(read(ends[0], buffer, sizeof buffer), 0);  // nothing more, and the pipe closed
  close(ends[0]);

  const fs::path file = folder / "deskryptor.txt";
  const int fd = open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  ASSERT_GE(fd, 0);
  p = Launch({project.string().c_str()}, {}, {{variable, QString::number(fd)}});
  ASSERT_TRUE(WaitUntil(locked, 15000));
  WaitUntil([] { return false; }, 500);  // the loop has gone idle
  EndRunningCopy(*p);
  close(fd);
  EXPECT_EQ(fs::file_size(file), 0u);
}

}  // namespace
