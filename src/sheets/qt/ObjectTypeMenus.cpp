// The pickers' popups of the hidden menu form (TFormMenu).
#include "sheets/qt/ObjectTypeMenus.h"

#include <QAction>
#include <QString>

#include <optional>
#include <vector>

#include "data/Program.h"
#include "data/RowFields.h"
#include "edit/FieldEdit.h"
#include "sheets/ObjectTypePickers.h"
#include "sheets/RouteSheetKeys.h"
#include "platform/ui/ShellServices.h"

namespace sheets::qt {

namespace {

QString Text(std::string_view s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }

// Every level of the menu adds to the same nodeOnlyActions list, so the caller gets one flat list
// however deep the submenus go.
void AddItems(QMenu& menu, sheets::TypeFamily family, const std::vector<sheets::TPickerMenuItem>& items,
              bool nodeOnly, std::vector<QAction*>& nodeOnlyActions, const std::function<void()>& afterPick) {
  for (const sheets::TPickerMenuItem& item : items) {
    if (item.Hidden) continue;
    if (item.Separator) {
      menu.addSeparator();
      continue;
    }
    QAction* action = nullptr;
    // An item with children, or with row 0, becomes a submenu and has no pick of its own. Its
    // menuAction stands in for it below, so the object name and the node-only rule work on
    // submenus too.
    if (!item.Items.empty() || item.Row == 0) {
      QMenu* sub = menu.addMenu(Text(item.Caption));
      AddItems(*sub, family, item.Items, false, nodeOnlyActions, afterPick);
      action = sub->menuAction();
    } else {
      action = menu.addAction(Text(item.Caption));
      // The lambda runs long after this loop, so it takes copies of the numbers and not a
      // reference to the item.
      const int row = item.Row, kind = item.Kind;
      QObject::connect(action, &QAction::triggered, &menu, [family, row, kind, afterPick] {
        data::Program& p = data::App();
        tables::Session::ActionScope action(p.Session);
        // A node type chosen for the route sheet is an edit of its type column on the nodes page.
        std::optional<edit::TCommit> typeEdit;
        // The commit is built before ChooseType, which gets it by pointer. For another family or
        // another picker context the pointer is null.
        if (family == sheets::TypeFamily::Node && sheets::Pickers().PickerContext == "Trasa")
          typeEdit.emplace(p, ui::Shell(), edit::TFieldEdit{data::field::Typ, static_cast<int>(sheets::RoutePage::Nodes), 1});
        sheets::ChooseType(family, row, kind, typeEdit ? &*typeEdit : nullptr);
        if (afterPick) afterPick();
      });
    }
    if (!item.Component.empty()) action->setObjectName(Text(item.Component));
    if (nodeOnly || item.NodeOnly) nodeOnlyActions.push_back(action);
  }
}

}  // namespace

QMenu* BuildObjectTypeMenu(sheets::TypeFamily family, QWidget* parent, std::function<void()> afterPick) {
  auto* menu = new QMenu(parent);
  menu->setObjectName(Text(sheets::PickerMenuName(family)));
  std::vector<QAction*> nodeOnly;
  AddItems(*menu, family, sheets::PickerMenu(family), false, nodeOnly, afterPick);
  // The list is captured by value, because the local vector is gone when the menu opens. The
  // actions it points to belong to this menu or its submenus, so they live as long as the
  // connection.
  QObject::connect(menu, &QMenu::aboutToShow, menu, [nodeOnly] {
    const bool on = sheets::Pickers().NodeOnlyItemsEnabled;
    for (QAction* a : nodeOnly) a->setEnabled(on);
  });
  return menu;
}

}  // namespace sheets::qt
