#pragma once
// The folder settings on screen ("Ścieżki dostępu"): ten rows, each a button that chooses the
// folder and the folder as CONFIG.DB holds it, its hint the folder in use. Each button goes to
// shell::TFormDir; the rows are then set again from what it decided.
#include <QWidget>

#include <array>
#include <functional>

#include "shell/FolderSettings.h"

class QLabel;

namespace data {
class Program;
}

namespace shell::qt {

class FolderSettingsWindow : public QWidget {
  Q_OBJECT

 public:
  // Freed when closed.
  FolderSettingsWindow(data::Program& p, TFormMain& main, QWidget* parent = nullptr);

  shell::TFormDir& Logic() { return logic_; }
  // Shown centred on the main window (`mainFrame`), just under its collapsed height.
  void ShowUnder(const QRect& mainFrame, int upperTop);
  // Sets every row from the settings.
  void Sync();

  // After the window closed (the generator panel's folder label, the main window to the front).
  std::function<void()> OnClosed;

 protected:
  void closeEvent(QCloseEvent* e) override;

 private:
  shell::TFormDir logic_;
  std::array<QLabel*, 10> texts_{};
};

// The modal folder window ("Wybierz katalog") started at `start`: the folder chosen with "&Ok", the
// starting folder after "&Anuluj" or closing it.
std::filesystem::path ChooseFolderModal(QWidget* parent, const std::filesystem::path& start);

// Opens the manuals folder on the desktop when it is a folder; false when there is none.
bool OpenManualsFolder(const std::filesystem::path& dataFolder);

}  // namespace shell::qt
