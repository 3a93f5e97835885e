#include "shell/qt/Startup.h"

#include <QDir>
#include <QMessageBox>
#include <QStandardPaths>

#include <cstdio>
#include <unistd.h>

#include "data/Program.h"
#include "platform/tables/Errors.h"
#include "shell/MainForm.h"
#include "platform/ui/ShellServices.h"
#include "shell/SingleInstance.h"
#include "shell/StartupPaths.h"
#include "shell/qt/InstanceChannel.h"
#include "shell/qt/MainWindow.h"
#include "shell/qt/QtShell.h"
#include "shell/qt/Splash.h"

namespace shell::qt {

namespace fs = std::filesystem;

// ---------------------------------------------------------------- application

Application::Application(int& argc, char** argv) : QApplication(argc, argv) {
  setApplicationName("wodoliniarz");
  setQuitOnLastWindowClosed(false);
}

bool Application::notify(QObject* receiver, QEvent* event) {
  bool handled = false;
  try {
    handled = QApplication::notify(receiver, event);
  } catch (const tables::SilentAbort&) {
    // The operation told the user already, or needs no word.
  } catch (...) {
    if (TFormMain* form = FormMain()) {
      form->AppException(std::current_exception());
    } else {
      std::fprintf(stderr, "wodoliniarz: %s\n", ExceptionMessage(std::current_exception()).c_str());
    }
  }
  if (TFormMain* form = FormMain()) form->CheckFatalClose();
  return handled;
}

// ---------------------------------------------------------------- start

std::optional<fs::path> CheckDataFolder(const fs::path& programFolder) {
  const DataFolderChoice choice = ResolveDataFolder(programFolder);
  if (choice.Warning) QMessageBox::warning(nullptr, "Uwaga!", QString::fromStdString(*choice.Warning));
  if (!FormatFolderExists(choice.Folder)) {
    QMessageBox box(QMessageBox::Critical, "Sprawdź lokalizację programu.", "Brak folderu bazy danych.",
                    QMessageBox::Ok);
    box.exec();
    return std::nullopt;
  }
  return choice.Folder;
}

fs::path InstanceFolder() {
  QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
  if (folder.isEmpty()) folder = QDir::tempPath() + "/wodoliniarz-" + QString::number(::getuid());
  return fs::path(folder.toStdString());
}

ProgramRun::ProgramRun() = default;

ProgramRun::~ProgramRun() {
  main_.reset();
  program_.reset();
  scopedShell_.reset();
  shell_.reset();
  server_.reset();
  claim_.reset();
}

ProgramRun::Outcome ProgramRun::Start(const fs::path& programFolder, const fs::path& instanceFolder,
                                      std::optional<fs::path> commandLineFile) {
  commandLineFile_ = std::move(commandLineFile);
  // The claim comes first and is atomic: of two copies started together exactly one holds it.
  claim_ = std::make_unique<InstanceClaim>();
  const bool first = claim_->Claim(instanceFolder);
  const auto folder = CheckDataFolder(programFolder);
  if (!folder) return Outcome::NoDataFolder;
  if (!first) {
    SendInstanceMessage(InstanceSocketPath(instanceFolder), kInstanceBringToFront);
    return Outcome::HandedOver;
  }
  dataFolder_ = *folder;
  server_ = std::make_unique<InstanceServer>();
  server_->Listen(InstanceSocketPath(instanceFolder));
  QObject::connect(server_.get(), &InstanceServer::MessageReceived, [this](int message) {
    if (main_) main_->HandleInstanceMessage(message);
    else pendingMessage_ = message;
  });

  auto* splash = new SplashWindow("Wodoliniarz");
  splash->show();
  splash->repaint();
  try {
    CreateMainForms(*splash);
  } catch (...) {
    splash->close();
    throw;
  }
  restoreFolders_ = CreateRestorePointFolders(dataFolder_);
  splash->close();
  main_->show();
  if (pendingMessage_ != 0) main_->HandleInstanceMessage(pendingMessage_);
  return Outcome::Started;
}

void ProgramRun::CreateMainForms(SplashWindow& splash) {
  auto step = [&](int n) {
    splash.Step(n);
    if (OnSplashStep) OnSplashStep(splash, n);
  };
  step(1);
  shell_ = std::make_unique<QtShell>();
  shell_->SetDataFolder(dataFolder_);
  scopedShell_ = std::make_unique<ui::ScopedShell>(*shell_);
  // The four data modules come with the program's values, in their order.
  program_ = std::make_unique<data::Program>(dataFolder_);
  step(2);
  for (int n = 3; n <= 7; ++n) step(n);
  main_ = std::make_unique<MainWindow>(*program_, *shell_);
  main_->Form().CommandLineFile = commandLineFile_;
  QObject::connect(main_.get(), &MainWindow::Closed, qApp, [] { QApplication::quit(); }, Qt::QueuedConnection);
  step(8);
  step(9);  // the instance channel listens already
  splash.ShowVersion(QString::fromStdString(main_->Form().VersionNumber));
  step(10);
  for (int n = kFirstLayoutWindow; n <= kLastLayoutWindow; ++n) {
    main_->CreateGroupWindow(n);
    step(9 + n);
  }
  step(18);
  step(19);
}

int ProgramRun::Exec() { return QApplication::exec(); }

int RunProgram(int argc, char** argv) {
  Application app(argc, argv);
  std::optional<fs::path> file;
  const QStringList args = QApplication::arguments();
  if (args.size() > 1) file = fs::path(args[1].toStdString());
  ProgramRun run;
  try {
    switch (run.Start(QApplication::applicationDirPath().toStdString(), InstanceFolder(), file)) {
      case ProgramRun::Outcome::Started:
        break;
      case ProgramRun::Outcome::HandedOver:
        return 0;
      case ProgramRun::Outcome::NoDataFolder:
      case ProgramRun::Outcome::NotStarted:
        return 1;
    }
  } catch (const std::exception& e) {
    std::fprintf(stderr, "wodoliniarz: %s\n", e.what());
    return 1;
  }
  return run.Exec();
}

}  // namespace shell::qt
