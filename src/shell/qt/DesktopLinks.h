#pragma once
// The desktop's corner beside the version label: the program's logo, which opens the maker's site,
// and the label "EX-TAV", which writes the current project's exchange file for the water-network
// program.
#include <QWidget>

class QPushButton;

namespace shell {
class TFormMain;
class TFormMenu;
class TMainCommands;
}  // namespace shell

namespace shell::qt {

class DesktopLinks : public QWidget {
 public:
  DesktopLinks(TFormMain& form, TMainCommands& commands, TFormMenu& menus, QWidget* parent);

 private:
  // A user's command: any error goes to the program's handler.
  void Run(void (DesktopLinks::*command)());
  void LogoClick();
  void ExportClick();

  TFormMain& form_;
  TMainCommands& commands_;
  TFormMenu& menus_;
  QPushButton* logo_;
  QPushButton* export_;
};

}  // namespace shell::qt
