#pragma once
// The program's entry: the data folder and its template folder, the single-instance rule, the
// splash while the data modules and windows are created in their order, the restore-point folders,
// and the message loop. Tests and benchmarks run the same steps in their own process.
#include <QApplication>

#include <array>
#include <functional>
#include <filesystem>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace data {
class Program;
}

namespace shell {
class InstanceClaim;
}  // namespace shell
namespace ui {
class ScopedShell;
}  // namespace ui

namespace shell::qt {

class MainWindow;
class QtShell;
class InstanceServer;
class SplashWindow;

// The application: every exception that reaches the event loop goes to the main window's
// exception hook; a guard's silent abort ends quietly.
class Application : public QApplication {
 public:
  Application(int& argc, char** argv);
  bool notify(QObject* receiver, QEvent* event) override;
};

// Loads Qt's own Polish texts (file dialogs, standard buttons) whatever the locale; false when
// they are not installed (Debian qt6-translations-l10n).
bool LoadPolishQtTranslations(QApplication& app);

// The data folder for a program in `programFolder`, with the platform's boxes of the start: the
// warning about a location file naming a missing folder, and the missing "FORMAT" folder (then
// nullopt: the program must end). A user's data folder (kUserDataFolderVariable) is used instead
// of the program's, prepared from the program's templates.
std::optional<std::filesystem::path> CheckDataFolder(
    const std::filesystem::path& programFolder,
    const std::optional<std::filesystem::path>& userDataFolder = std::nullopt);

// The user's runtime folder for the single-instance lock and socket.
std::filesystem::path InstanceFolder();

class ProgramRun {
 public:
  ProgramRun();
  ~ProgramRun();
  ProgramRun(const ProgramRun&) = delete;
  ProgramRun& operator=(const ProgramRun&) = delete;

  enum class Outcome { Started, HandedOver, NoDataFolder, NotStarted };
  // Everything up to the shown main window: data folder, instance claim (a copy that finds another
  // one hands it message 6 and stops here), splash, creation, restore folders.
  // A copy that hands over passes its command-line file on. `commandLineFile` is a full path.
  Outcome Start(const std::filesystem::path& programFolder, const std::filesystem::path& instanceFolder,
                std::optional<std::filesystem::path> commandLineFile,
                const std::optional<std::filesystem::path>& userDataFolder = std::nullopt);
  // Runs the message loop until the main window has closed; the process's exit code.
  int Exec();

  data::Program* Program() const { return program_.get(); }
  MainWindow* Main() const { return main_.get(); }
  QtShell* Shell() const { return shell_.get(); }
  const std::array<std::filesystem::path, 9>& RestoreFolders() const { return restoreFolders_; }
  // Told after every step of the splash (tests take its picture).
  std::function<void(SplashWindow& splash, int step)> OnSplashStep;

 private:
  void CreateMainForms(SplashWindow& splash);

  std::unique_ptr<InstanceClaim> claim_;
  std::unique_ptr<InstanceServer> server_;
  std::unique_ptr<QtShell> shell_;
  std::unique_ptr<ui::ScopedShell> scopedShell_;
  std::unique_ptr<data::Program> program_;
  std::unique_ptr<MainWindow> main_;
  std::array<std::filesystem::path, 9> restoreFolders_;
  std::filesystem::path dataFolder_;
  std::optional<std::filesystem::path> commandLineFile_;
  // Messages of other copies that came before the main window existed.
  std::vector<std::pair<int, std::optional<std::filesystem::path>>> pendingMessages_;
};

// main(): the whole program.
int RunProgram(int argc, char** argv);

}  // namespace shell::qt
