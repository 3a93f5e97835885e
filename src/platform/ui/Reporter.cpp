/*
 * Turns a clear busy flag into a message value that the caller shows; repeated calls return
 * nothing until the flag is cleared.
 */
#include "platform/ui/Reporter.h"

namespace ui {

std::optional<Message> CallConditionsBox(std::string_view routineName, bool& busyFlag) {
  if (busyFlag) return std::nullopt;
  busyFlag = true;
  return Message::Box("Wewnętrzny komunikat serwisowy:", "Kontrolowana korekta obliczeń",
                      "Nieprawidłowe warunki wywołania: " + std::string(routineName), true);
}

}  // namespace ui
