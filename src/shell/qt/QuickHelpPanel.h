#pragma once
// Unit Help: the quick-help panel (Ctrl+F1), a borderless guide over the main window's desktop:
// jump buttons that open the window and page where a kind of data is entered or configured, and a
// keyboard reference of four pages. Made on first use, freed when closed.
#include <QWidget>

#include <functional>

#include "shell/MainCommands.h"

class QPushButton;
class QTabWidget;

namespace shell::qt {

class MainWindow;

class QuickHelpPanel : public QWidget {
 public:
  explicit QuickHelpPanel(MainWindow& main);
  // Shown centred on the main window just under its tool bar; the configuration windows close.
  void ShowUnder();
  // "Wykorzystanie klawiatury": the keyboard reference shown over the jump buttons, or hidden.
  void ToggleKeys();
  bool KeysShown() const;
  QTabWidget* Keys() const { return keys_; }
  // A configuration window's command has opened it: its page or tab `page` is chosen (the
  // configuration windows provide it; unset, the window stays on the page it opened with).
  std::function<void(MainCommand, int page)> SelectConfigPage;

 protected:
  void closeEvent(QCloseEvent* e) override;

 private:
  QPushButton* Jump(QWidget* parent, const char* name, const char* caption, const char* hint);
  void DesktopStep();
  QWidget* SheetStep(int group, int page);
  bool RequireRoute();
  void ObjectsJump(const char* kindButton, int tab);
  void ConfigJump(MainCommand command, int page);
  QWidget* KeyboardPage();
  QWidget* EditingPage();
  QWidget* SignsPage();
  QWidget* CommandsPage();

  MainWindow& main_;
  QTabWidget* keys_;
  QPushButton* sbKey_;
};

}  // namespace shell::qt
