#include "data/ModuleCursors.h"

#include <stdexcept>

#include "data/TableLayouts.h"
#include "platform/tables/Filter.h"
#include "platform/text/CodePage.h"

namespace data {

void SetupCursor(tables::Cursor& cursor, const CursorDef& def, tables::Database& folder,
                 tables::Cursor* master) {
  if (cursor.Active())
    throw std::logic_error("SetupCursor: " + def.module + "." + def.name + " is open");
  if (!def.master.empty() && !master)
    throw std::logic_error("SetupCursor: " + def.module + "." + def.name + " needs its master " + def.master);

  const TableLayout* layout = FindTableLayout(def.table);
  const std::string& expr = def.filter.expression;
  if (!expr.empty() && cursor.FilterText() != expr) {
    // A mistake in the cursor table shows here rather than at the first open.
    if (layout) tables::FilterExpr::Parse(expr, layout->schema);
    // Given before the folder, the text is kept and parsed when the cursor opens: the table file
    // need not exist yet (the work tables are copied from the templates later).
    cursor.SetFilter(expr);
  }
  cursor.SetTable(folder, def.table);

  for (const auto& calc : def.calculated) cursor.AddCalcField(calc);
  if (layout) {
    for (size_t i = 0; i < layout->meaningNames.size(); ++i) {
      const std::string& meaning = layout->meaningNames[i];
      if (!meaning.empty() && !text::EqualsIgnoreCase(meaning, layout->schema.fields[i].name))
        cursor.AddFieldAlias(meaning, static_cast<int>(i));
    }
  }

  if (def.master.empty()) cursor.SetMaster(nullptr, {});
  else cursor.SetMaster(master, def.masterFields);
  if (!expr.empty()) cursor.SetFiltered(true);
}

}  // namespace data
