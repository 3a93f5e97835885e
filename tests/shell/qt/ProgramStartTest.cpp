// The program as a user starts it, in this process (on the offscreen screen) and as separate
// processes: the checks of the data folder, the splash and the main window with an untitled
// project, autosave, the version check against a server on this machine, and the single-instance
// rule.
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QLocalServer>
#include <QMessageBox>
#include <QProcess>
#include <QTcpServer>
#include <QTableWidget>
#include <QTcpSocket>

#include <stdlib.h>

#include <fstream>
#include <thread>

#include "../MainFormFixture.h"
#include "QtTestSupport.h"
#include "data/NewProject.h"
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

// A short folder under /tmp (socket paths and project folders must stay short), removed at the end.
struct ShortFolder {
  fs::path path;
  ShortFolder() {
    char name[] = "/tmp/wdl-XXXXXX";
    if (::mkdtemp(name)) path = name;
  }
  ~ShortFolder() {
    std::error_code ec;
    fs::remove_all(path, ec);
  }
};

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
  EXPECT_EQ(Main().findChild<QTableWidget*>("DBGrid1")->rowCount(), 1);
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
  data::AddProfile(1, 2, 0, 0);  // something worth saving
  const fs::path autosave = projects.path / "$$$.db";
  ASSERT_TRUE(WaitUntil([&] { return fs::exists(autosave); }, 5000));
  EXPECT_EQ(shelltest::HeaderRow(autosave).Text(36), "Odzyskany");
  const auto first = fs::last_write_time(autosave);
  EXPECT_TRUE(WaitUntil([&] { return fs::last_write_time(autosave) != first; }, 5000));  // again a period later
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
  std::thread other([&] { sent = shell::qt::SendInstanceMessage(shell::InstanceSocketPath(instance.path), 6); });
  EXPECT_TRUE(WaitUntil([&] { return !Main().isMinimized(); }, 5000));
  while (!sent && WaitUntil([&] { return sent; }, 100)) {
  }
  other.join();
  EXPECT_TRUE(sent);
  EXPECT_TRUE(Main().isVisible());
}

// ---- separate processes -----------------------------------------------------------------------

class ProgramProcessTest : public ProgramStartTest {
 protected:
  void SetUp() override {
    ProgramStartTest::SetUp();
    program = folder / "program";
    fs::create_directories(program);
    std::error_code ec;
    fs::create_hard_link(PROGRAM_PATH, program / "wodoliniarz", ec);
    if (ec) fs::copy_file(PROGRAM_PATH, program / "wodoliniarz");
    std::ofstream(program / "lokalizacja.txt") << data.string() << "\n";
    shelltest::SetConfig(data, config);
    fs::permissions(instance.path, fs::perms::owner_all);
  }
  std::unique_ptr<QProcess> Launch() {
    auto p = std::make_unique<QProcess>();
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("XDG_RUNTIME_DIR", QString::fromStdString(instance.path.string()));
    p->setProcessEnvironment(env);
    p->setProgram(QString::fromStdString((program / "wodoliniarz").string()));
    p->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    p->start();
    return p;
  }
  bool Running(QProcess& p) { return p.state() != QProcess::NotRunning; }
  // Closes a running copy the way another program may: message 16.
  bool CloseRunningCopy() {
    bool sent = false;
    std::thread t([&] { sent = shell::qt::SendInstanceMessage(shell::InstanceSocketPath(instance.path), 16, 15000); });
    t.join();
    return sent;
  }
  fs::path program;
};

TEST_F(ProgramProcessTest, SecondCopyHandsOverAndTwoStartedTogetherLeaveOne) {
  // One running, a second one started later: it brings the first forward and ends.
  auto first = Launch();
  ASSERT_TRUE(first->waitForStarted(10000));
  ASSERT_TRUE(WaitUntil([&] { return fs::exists(shell::InstanceSocketPath(instance.path)); }, 15000));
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
