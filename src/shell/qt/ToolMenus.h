#pragma once
// The tool bar's command popups on screen: one QMenu per menu of the item table, each item an
// action named as its item. The keys the items show are only shown here; the main window binds
// them once, so a key never fires twice.
#include <QObject>

#include <map>

#include "shell/ToolMenus.h"

class QMenu;
class QWidget;
class QAction;

namespace shell::qt {

class ToolMenus : public QObject {
 public:
  ToolMenus(TFormMenu& logic, QWidget* owner);
  QMenu* Menu(ToolMenu menu) const { return menus_.at(menu); }
  // Captions and enabled states as they are now (the last file, the commands' state).
  void Refresh();
  // Refreshes and pops the menu up under `button`.
  void PopupUnder(ToolMenu menu, QWidget* button);

 private:
  TFormMenu& logic_;
  std::map<ToolMenu, QMenu*> menus_;
  std::map<const MenuItem*, QAction*> actions_;
};

}  // namespace shell::qt
