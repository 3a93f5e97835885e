/*
 * Copies a field's value to neighbouring rows and flips a sheet's switch in the configuration row.
 * CopyValueOnKey wraps CopyValueAlong in one session action and then leaves by exception, so a
 * caller's code after it never runs. Pending edits are posted before a value is read or the cursor
 * moves.
 */
#include "sheets/SheetCommands.h"

#include <string>

#include "data/SettingsModules.h"
#include "data/Program.h"
#include "edit/TableEventSupport.h"
#include "platform/tables/Cursor.h"
#include "platform/tables/Errors.h"
#include "platform/ui/ShellServices.h"

namespace sheets {

bool ConfirmCopyUp() {
  return ui::Shell().AskYesNo("Uwaga !", "Kopiowanie w górę (do końca poprzedniej wartości).", "Kontynuować ?") ==
         ui::TModalAnswer::Yes;
}

bool ConfirmCopyDown() {
  return ui::Shell().AskYesNo("Uwaga !", "Kopiowanie w dół (do końca następnej wartości).", "Kontynuować ?") ==
         ui::TModalAnswer::Yes;
}

int ToggledSidewaysSwitch(int value) { return value == 0 ? 1 : 0; }

void ToggleSidewaysCursor(data::Program& p, int group) {
  if (group < 2 || group > 6 || !p.DMC) return;
  tables::Cursor& c = p.DMC->Config;
  if (!c.Active() || c.IsEmpty()) return;
  {
    tables::Session::ActionScope action(p.Session);
    // The data modules' handlers stay quiet while the program writes its own settings.
    data::BusyScope busy(p);
    if (c.State() == tables::DataSetState::Browse) c.Edit();
    // The group number forms the field name, so group 3 flips K3; the range check above keeps this
    // to K2 to K6.
    tables::Field& f = c.FieldByName("K" + std::to_string(group));
    f.SetInteger(ToggledSidewaysSwitch(f.AsInteger()));
    c.Post();
  }
  // Announced after the block, when the action and the busy mark have both ended.
  p.Changed({.Captions = true});
}

void CopyValueAlong(tables::Cursor& c, const std::function<tables::Field&()>& field, bool down, bool overRun,
                    const std::function<bool()>& ask) {
  edit::PostWhenEditing(c);
  const std::string value = field().AsString();
  auto write = [&] {
    if (c.State() == tables::DataSetState::Browse) c.Edit();
    field().SetString(value);
    edit::PostWhenEditing(c);
  };
  auto step = [&] {
    if (down)
      c.Next();
    else
      c.Prior();
    return down ? !c.Eof() : !c.Bof();
  };
  if (!c.IsEmpty()) {
    if (!overRun) {
      if (step()) write();
    } else if (ask && ask() && step()) {
      // The next row's value names the run that takes the copied one.
      const std::string run = field().AsString();
      // The run's value is read before the first write replaces it. Going down from A over B, B,
      // C: run is B, both B rows become A, and the cursor stops on C unwritten. The table's end
      // also stops the loop.
      do {
        write();
      } while (step() && field().AsString() == run);
    }
  }
  c.Refresh();
}

void CopyValueOnKey(data::Program& p, tables::Cursor& c, const std::function<tables::Field&()>& field, TCopyKey key,
                    const std::function<bool()>& askUp, const std::function<bool()>& askDown) {
  {
    tables::Session::ActionScope action(p.Session);
    if (key.Copy) {
      CopyValueAlong(c, field, key.Down, key.OverRun, key.Down ? askDown : askUp);
    } else {
      edit::PostWhenEditing(c);
      c.Refresh();
    }
  }
  // Thrown outside the block, so the action scope has already closed normally.
  throw tables::SilentAbort();
}

}  // namespace sheets
