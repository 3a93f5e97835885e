// The pickers' popups of the hidden menu form (TFormMenu).
#include "shell/qt/ObjectTypeMenus.h"

#include <QAction>
#include <QString>

#include <optional>
#include <vector>

#include "data/ObjectTypePickers.h"
#include "data/Program.h"
#include "data/RowFields.h"
#include "edit/FieldEdit.h"
#include "sheets/RouteSheetKeys.h"

namespace shell::qt {

namespace {

// Turns the core's item tree into nested QMenus whose leaves call ChooseType(). AddItems()
// recurses and gathers the actions meant for nodes, which BuildObjectTypeMenu() then enables or
// greys on each aboutToShow. The menu is built once, while the picker's state and PickerContext
// are read when it opens or is clicked.
QString Text(std::string_view s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }

// A Row of 0 makes a submenu even without children. Children start with nodeOnly false, since
// greying the submenu's own entry already blocks them.
void AddItems(QMenu& menu, data::TypeFamily family, const std::vector<data::TPickerMenuItem>& items,
              bool nodeOnly, std::vector<QAction*>& nodeOnlyActions) {
  for (const data::TPickerMenuItem& item : items) {
    if (item.Hidden) continue;
    if (item.Separator) {
      menu.addSeparator();
      continue;
    }
    QAction* action = nullptr;
    if (!item.Items.empty() || item.Row == 0) {
      QMenu* sub = menu.addMenu(Text(item.Caption));
      AddItems(*sub, family, item.Items, false, nodeOnlyActions);
      action = sub->menuAction();
    } else {
      action = menu.addAction(Text(item.Caption));
      const int row = item.Row, kind = item.Kind;
      // The values are copied, so a later click does not depend on item. typeEdit is declared
      // after the ActionScope, so it is destroyed first, inside the action.
      QObject::connect(action, &QAction::triggered, &menu, [family, row, kind] {
        data::Program& p = data::App();
        tables::Session::ActionScope action(p.Session);
        // A node type chosen for the route sheet is an edit of its type column on the nodes page.
        std::optional<edit::TFieldEditScope> typeEdit;
        if (family == data::TypeFamily::Node && data::Pickers().PickerContext == "Trasa")
          typeEdit.emplace(p, edit::TFieldEdit{data::field::Typ, static_cast<int>(sheets::RoutePage::Nodes), 1});
        data::ChooseType(family, row, kind);
      });
    }
    if (!item.Component.empty()) action->setObjectName(Text(item.Component));
    if (nodeOnly || item.NodeOnly) nodeOnlyActions.push_back(action);
  }
}

}  // namespace

QMenu* BuildObjectTypeMenu(data::TypeFamily family, QWidget* parent) {
  auto* menu = new QMenu(parent);
  menu->setObjectName(Text(data::PickerMenuName(family)));
  std::vector<QAction*> nodeOnly;
  AddItems(*menu, family, data::PickerMenu(family), false, nodeOnly);
  // Captured by value: the local vector is gone once the menu is returned.
  QObject::connect(menu, &QMenu::aboutToShow, menu, [nodeOnly] {
    const bool on = data::Pickers().NodeOnlyItemsEnabled;
    for (QAction* a : nodeOnly) a->setEnabled(on);
  });
  return menu;
}

}  // namespace shell::qt
