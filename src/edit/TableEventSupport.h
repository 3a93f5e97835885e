#pragma once
// Small helpers the main set's event handlers share: posting a cursor that is being edited,
// calling a hook that may be empty, the settings and window state the handlers consult, and the
// guard that gives BusyFlag back however a handler ends.
#include <cstdint>
#include <exception>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "data/Program.h"
#include "data/RouteEditState.h"
#include "platform/tables/Cursor.h"

namespace ui {
class ShellServices;
}

namespace edit {

inline void PostWhenEditing(tables::Cursor& c) {
  if (c.Active() && (c.State() == tables::DataSetState::Edit || c.State() == tables::DataSetState::Insert)) c.Post();
}

inline void RefreshWhenOpen(tables::Cursor& c) {
  if (c.Active()) c.Refresh();
}

// A number field that may be empty: read as none, and emptied by none.
inline std::optional<double> NullableFloat(tables::Field& f) {
  if (f.IsNull()) return std::nullopt;
  return f.AsFloat();
}
inline void StoreNullable(tables::Field& f, std::optional<double> v) {
  if (v)
    f.SetFloat(*v);
  else
    f.Clear();
}

// Whether the route row under the cursor is a node ("PZ", "PW"), not a point of the terrain.
bool IsNode(tables::Cursor& route);

// Before a route or trench row is edited: a node's point is kept as it was, with the field the
// edit starts from (`editedField`, 0: none known), the auxiliary route cursor on it; for a
// terrain point the edited profile is found again. Either way the last route key of that profile
// is recorded in the edit's state, and a node's point and field as its origin.
void KeepRoutePointBeforeEdit(data::Program& p, data::TRouteEdit& routeEdit, data::TDM& dm, tables::Cursor& row, bool node,
                              int editedField);

template <class... Args, class... Given>
void CallHook(const std::function<void(Args...)>& hook, Given&&... args) {
  if (hook) hook(std::forward<Given>(args)...);
}

template <class R, class... Args, class... Given>
R AskHook(const std::function<R(Args...)>& hook, R otherwise, Given&&... args) {
  return hook ? hook(std::forward<Given>(args)...) : otherwise;
}

// A whole number of CONFIG.DB (0 while it is closed or empty).
int32_t ConfigInt(data::Program& p, std::string_view name);
std::string ConfigText(data::Program& p, std::string_view name);

// A block named by a row whose type is "PLIK": the hint strip is hidden when the block's drawing
// is in the blocks folder (CONFIG Path6), else a message hint names the file looked for.
void CheckBlockFile(data::Program& p, ui::ShellServices& shell, std::string_view name);

// The calculated fields of a route row (chainage before, depth, the edit panel's labels), for the
// route and the trench tables alike.
void FillRouteRowCalcFields(tables::Cursor& c);

// Whether the named window is the active one.
bool FormActive(data::Program& p, std::string_view form);

// Clears BusyFlag when the handler leaves by an exception (a guard's silent abort included); the
// handler clears it itself on its ordinary ways out.
class BusyClearedOnThrow {
 public:
  explicit BusyClearedOnThrow(data::Program& p) : p_(p), exceptions_(std::uncaught_exceptions()) {}
  ~BusyClearedOnThrow() {
    if (std::uncaught_exceptions() > exceptions_) p_.BusyFlag = false;
  }
  BusyClearedOnThrow(const BusyClearedOnThrow&) = delete;
  BusyClearedOnThrow& operator=(const BusyClearedOnThrow&) = delete;

 private:
  data::Program& p_;
  int exceptions_;
};

}  // namespace edit
