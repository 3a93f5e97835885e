#include "shell/qt/Startup.h"

#include <QAbstractEventDispatcher>
#include <QDir>
#include <QLibraryInfo>
#include <QLocale>
#include <QMessageBox>
#include <QStandardPaths>
#include <QTranslator>

#include <cstdio>
#include <cstdlib>
#include <utility>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "data/Program.h"
#include "data/SettingsResources.h"
#include "platform/qt/CursorTableModel.h"
#include "platform/tables/Errors.h"
#include "shell/MainForm.h"
#include "platform/ui/ShellServices.h"
#include "shell/SingleInstance.h"
#include "shell/StartupPaths.h"
#include "shell/qt/InstanceChannel.h"
#include "shell/qt/MainWindow.h"
#include "shell/qt/QtShell.h"
#include "shell/qt/ScreenFit.h"
#include "shell/qt/Splash.h"

namespace shell::qt {

namespace fs = std::filesystem;

// ---------------------------------------------------------------- application

Application::Application(int& argc, char** argv) : QApplication(argc, argv) {
  setApplicationName("wodoliniarz");
  setQuitOnLastWindowClosed(false);
  InstallScreenFit(*this);
  if (!LoadPolishQtTranslations(*this))
    std::fprintf(stderr, "wodoliniarz: brak polskich tłumaczeń Qt (pakiet qt6-translations-l10n)\n");
}

bool LoadPolishQtTranslations(QApplication& app) {
  // Every text of the program is Polish; Qt's dialogs follow it, not the user's locale.
  auto* translator = new QTranslator(&app);
  if (!translator->load(QLocale(QLocale::Polish, QLocale::Poland), "qtbase", "_",
                        QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
    delete translator;
    return false;
  }
  return QApplication::installTranslator(translator);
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

std::optional<fs::path> CheckDataFolder(const fs::path& programFolder, const std::optional<fs::path>& userDataFolder) {
  const DataFolderChoice choice = ResolveDataFolder(programFolder);
  if (choice.Warning) QMessageBox::warning(nullptr, "Uwaga!", QString::fromStdString(*choice.Warning));
  fs::path folder = choice.Folder;
  if (userDataFolder) {
    folder = *userDataFolder;
    if (const auto error = PrepareUserDataFolder(folder, choice.Folder / std::string(data::kTemplateFolderName)))
      QMessageBox::warning(nullptr, "Uwaga!", QString::fromStdString(*error));
  }
  if (!FormatFolderExists(folder)) {
    QMessageBox box(QMessageBox::Critical, "Sprawdź lokalizację programu.", "Brak folderu bazy danych.",
                    QMessageBox::Ok);
    box.exec();
    return std::nullopt;
  }
  return folder;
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
                                      std::optional<fs::path> commandLineFile,
                                      const std::optional<fs::path>& userDataFolder) {
  commandLineFile_ = std::move(commandLineFile);
  const auto folder = CheckDataFolder(programFolder, userDataFolder);
  if (!folder) return Outcome::NoDataFolder;
  // The channel belongs to the data folder: a copy on another folder runs beside this one. The
  // claim is atomic: of two copies started together on one folder exactly one holds it.
  claim_ = std::make_unique<InstanceClaim>();
  if (!claim_->Claim(instanceFolder, *folder)) {
    // The running copy opens the file this start was given.
    SendInstanceMessage(InstanceSocketPath(instanceFolder, *folder),
                        InstanceMessage{kInstanceBringToFront, commandLineFile_});
    return Outcome::HandedOver;
  }
  dataFolder_ = *folder;
  server_ = std::make_unique<InstanceServer>();
  server_->Listen(InstanceSocketPath(instanceFolder, dataFolder_));
  QObject::connect(server_.get(), &InstanceServer::MessageReceived, [this](int message, const QByteArray& file) {
    std::optional<fs::path> path;
    if (!file.isEmpty()) path = fs::path(file.toStdString());
    if (main_) main_->HandleInstanceMessage(message, path);
    else pendingMessages_.emplace_back(message, path);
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
  for (const auto& [message, file] : std::exchange(pendingMessages_, {})) main_->HandleInstanceMessage(message, file);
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
  // An error that ends an edit in a grid gets the program's box, as any other error does.
  qtgrid::CursorTableModel::SetErrorHandler([](const std::exception_ptr& e) {
    if (TFormMain* form = FormMain()) form->AppException(e);
    else ui::Shell().ShowMessageBox("Błąd", ExceptionMessage(e), "", false);
  });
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

namespace {

// The pipe named by kReadyDescriptorVariable, taken before the program opens any file of its own:
// a descriptor that is not an inherited pipe then is ignored, so the line never lands in a file.
std::optional<int> InheritedReadyPipe() {
  const char* named = std::getenv(std::string(kReadyDescriptorVariable).c_str());
  const std::optional<int> fd = named ? ReadyDescriptor(named) : std::nullopt;
  struct stat st {};
  if (!fd || ::fstat(*fd, &st) != 0 || !S_ISFIFO(st.st_mode)) return std::nullopt;
  ::fcntl(*fd, F_SETFD, FD_CLOEXEC);  // not handed on to programs this one starts
  return fd;
}

// One line on `fd` when the loop first waits after the start sequence: the window is shown and
// the user can work.
void TellReadyWhenIdle(MainWindow& main, int fd) {
  QObject::connect(&main, &MainWindow::StartSequenceEnded, &main, [fd] {
    QObject::connect(QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::aboutToBlock, qApp, [fd] {
      const char line[] = "ready\n";
      [[maybe_unused]] const ssize_t written = ::write(fd, line, sizeof line - 1);  // a reader gone needs no word
      ::close(fd);
    }, Qt::SingleShotConnection);
  }, Qt::SingleShotConnection);
}

}  // namespace

int RunProgram(int argc, char** argv) {
  // The folder the user started in, before anything moves the program elsewhere.
  std::error_code ec;
  const fs::path startFolder = fs::current_path(ec);
  const std::optional<int> readyPipe = InheritedReadyPipe();
  Application app(argc, argv);
  std::optional<fs::path> file;
  // The name's own bytes: the file system's names need not be valid text.
  if (argc > 1) file = CommandLineFilePath(argv[1], startFolder);
  std::optional<fs::path> userData;
  if (const char* named = std::getenv(std::string(kUserDataFolderVariable).c_str()); named && *named)
    userData = CommandLineFilePath(named, startFolder);
  ProgramRun run;
  try {
    switch (run.Start(QApplication::applicationDirPath().toStdString(), InstanceFolder(), file, userData)) {
      case ProgramRun::Outcome::Started:
        if (readyPipe) TellReadyWhenIdle(*run.Main(), *readyPipe);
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
