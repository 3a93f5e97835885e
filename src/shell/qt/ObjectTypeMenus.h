#pragma once
// The pickers' popups (UzbrMenu, WezlyMenu, ElementyMenu) as Qt menus built from the core's item
// lists. A triggered item is one user edit: it picks through the core inside one journal action.
#include <QMenu>

#include "sheets/ObjectTypes.h"

namespace shell::qt {

// A menu of the family's items; hidden items are left out. The node-only items follow the
// pickers' state each time the menu is about to show.
QMenu* BuildObjectTypeMenu(sheets::TypeFamily family, QWidget* parent);

}  // namespace shell::qt
