#pragma once
// Sets a module's cursor up from the cursor table: its table in a folder, its calculated fields,
// its meaning names as field aliases, its master link and its fixed filter expression.
#include <string_view>

#include "data/CursorTable.h"
#include "platform/tables/Cursor.h"
#include "platform/tables/Database.h"

namespace data {

// `master` is the module's cursor named by the definition (nullptr when it has none). The cursor
// must be closed. A fixed expression is set and switched on; routine filters are the module's.
// Once per cursor: calculated fields and aliases are added, not replaced (a cursor that moves to
// another folder afterwards only needs SetTable).
void SetupCursor(tables::Cursor& cursor, const CursorDef& def, tables::Database& folder,
                 tables::Cursor* master);

}  // namespace data
