/*
 * Builds one popup per tool button from the item table and keeps it in step with the form's menu
 * logic. The constructor makes the menus, submenus and actions once; a triggered action hands its
 * table row to the logic's Run. Refresh rereads caption, visibility and enabled state, and
 * PopupUnder calls it before opening.
 */
#include "shell/qt/ToolMenus.h"

#include <QAction>
#include <QMenu>
#include <QWidget>

namespace shell::qt {

namespace {

QString TextOf(const TFormMenu& logic, const MenuItem& item) {
  QString text = QString::fromStdString(logic.Caption(item));
  // "\t" shows the key at the right without binding it.
  if (*item.Key) text += "\t" + QString::fromLatin1(item.Key);
  return text;
}

}  // namespace

ToolMenus::ToolMenus(TFormMenu& logic, QWidget* owner) : QObject(owner), logic_(logic) {
  for (const MenuButton& b : ToolMenuButtons()) {
    auto* menu = new QMenu(owner);
    menu->setObjectName(QString::fromLatin1(b.Name) + "Menu");
    menus_[b.Menu] = menu;
  }
  std::map<std::pair<ToolMenu, std::string>, QMenu*> submenus;
  for (const MenuItem& item : ToolMenuItems()) {
    QMenu* menu = menus_.at(item.Menu);
    if (*item.Submenu) {
      // A reference into the map, so assigning sub stores the new menu. The key holds the menu
      // too, so equal submenu names under two menus stay apart.
      QMenu*& sub = submenus[{item.Menu, item.Submenu}];
      if (!sub) {
        if (item.SeparatorBefore) menu->addSeparator();
        sub = menu->addMenu(QString::fromUtf8(item.Submenu));
        sub->setObjectName(QString::fromUtf8(item.Submenu));
        // A submenu of hidden items only is hidden too.
        sub->menuAction()->setVisible(!item.Hidden);
      }
      menu = sub;
    } else if (item.SeparatorBefore) {
      menu->addSeparator();
    }
    QAction* a = menu->addAction(TextOf(logic_, item));
    a->setObjectName(QString::fromLatin1(item.Name));
    a->setVisible(logic_.Shown(item));
    // The lambda and actions_ keep this pointer, so the rows of ToolMenuItems() have to outlive
    // the menus.
    const MenuItem* it = &item;
    connect(a, &QAction::triggered, this, [this, it] { logic_.Run(*it); });
    actions_[it] = a;
  }
  Refresh();
}

void ToolMenus::Refresh() {
  for (auto& [item, action] : actions_) {
    action->setText(TextOf(logic_, *item));
    action->setVisible(logic_.Shown(*item));
    action->setEnabled(logic_.Enabled(*item));
  }
}

void ToolMenus::PopupUnder(ToolMenu menu, QWidget* button) {
  Refresh();
  menus_.at(menu)->popup(button->mapToGlobal(QPoint(0, button->height())));
}

}  // namespace shell::qt
