#pragma once
// The pickers' popups (UzbrMenu, WezlyMenu, ElementyMenu) as Qt menus built from the core's item
// lists. A triggered item is one user edit: it picks through the core inside one journal action.
#include <QMenu>

#include <functional>

#include "sheets/ObjectTypes.h"

namespace sheets::qt {

// A menu of the family's items; hidden items are left out. The node-only items follow the
// pickers' state each time the menu is about to show. `afterPick` runs in the pick's action, after
// the core wrote the choice (a window posting the row or refreshing its grids).
QMenu* BuildObjectTypeMenu(sheets::TypeFamily family, QWidget* parent, std::function<void()> afterPick = {});

}  // namespace sheets::qt
