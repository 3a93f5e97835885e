#include "sheets/SheetCommands.h"

#include <string>

#include "data/SettingsModules.h"
#include "data/Program.h"
#include "data/TableEventSupport.h"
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
    tables::Field& f = c.FieldByName("K" + std::to_string(group));
    f.SetInteger(ToggledSidewaysSwitch(f.AsInteger()));
    c.Post();
  }
  data::CallHook(p.Hooks.RefreshWindowCaptions);
}

}  // namespace sheets
