/*
 * Reads single settings from the Config cursor with fallbacks, and tests which window is active.
 */
#include "data/TableEventSupport.h"

#include "data/ControlNames.h"
#include "data/SettingsModules.h"

namespace data {

namespace {

// Null when the module does not exist, the cursor is closed or empty, or the field is unknown;
// ConfigInt then gives 0, just as for a stored 0.
tables::Field* ConfigField(Program& p, std::string_view name) {
  if (!p.DMC) return nullptr;
  tables::Cursor& c = p.DMC->Config;
  if (!c.Active() || c.IsEmpty()) return nullptr;
  return c.FindField(name);
}

}  // namespace

int32_t ConfigInt(Program& p, std::string_view name) {
  tables::Field* f = ConfigField(p, name);
  return f ? f->AsInteger() : 0;
}

std::string ConfigText(Program& p, std::string_view name) {
  tables::Field* f = ConfigField(p, name);
  return f ? f->AsString() : std::string();
}

bool FormActive(Program& p, std::string_view form) { return p.Controls.Text(ctl::Screen.ActiveForm) == form; }

}  // namespace data
