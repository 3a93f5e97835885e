#pragma once
// What computation and drawing tell the user, and ask, while they run. They reach no window of
// their own: the command that runs them passes a Reporter in (the shell is one), and a message that
// can wait is kept as a value and handed over when the work gets to it.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ui {

// The answer of the last box. Ok counts as Yes.
enum class TModalAnswer : uint8_t { Yes = 1, No = 2, Cancel = 3 };

// Hint kinds; each shows only while its setting (P1 to P4) is on.
inline constexpr int kHintTip = 1;      // " Podpowiedź:"
inline constexpr int kHintAdvice = 2;   // " Wskazówka:"
inline constexpr int kHintMessage = 3;  // " Komunikat:"
inline constexpr int kHintWarning = 4;  // " Ostrzeżenie:"

// A box with "&Ok", a hint strip or an entry of the message log alone, as the work found it.
struct Message {
  enum class Kind : uint8_t { Box, Hint, Log };
  Kind What = Kind::Box;
  int HintKind = 0;     // hint strips: 1 to 4
  bool Logged = false;  // boxes: appended to the message log first
  std::string Caption;  // boxes and log entries
  std::string Line1;    // hint strips: the text
  std::string Line2;

  static Message Box(std::string_view caption, std::string_view line1, std::string_view line2, bool logged) {
    return {Kind::Box, 0, logged, std::string(caption), std::string(line1), std::string(line2)};
  }
  static Message Hint(int kind, std::string_view text) { return {Kind::Hint, kind, false, {}, std::string(text), {}}; }
  static Message Log(std::string_view caption, std::string_view line1, std::string_view line2) {
    return {Kind::Log, 0, true, std::string(caption), std::string(line1), std::string(line2)};
  }
  bool operator==(const Message&) const = default;
};
using Messages = std::vector<Message>;

class Reporter {
 public:
  virtual ~Reporter() = default;

  // The three-line wait notice: shown or updated at once, it stays until HideWaitNotice. "-" keeps
  // a line, "" empties it.
  virtual void ShowWaitNotice(std::string_view line1, std::string_view line2, std::string_view line3) = 0;
  virtual void HideWaitNotice() = 0;
  virtual void HideHintStrip() = 0;
  // A box waits for the user; a hint strip shows when its kind is switched on; a log entry is
  // appended to the message log.
  virtual void Show(const Message& message) = 0;
  void Show(const Messages& messages) {
    for (const Message& m : messages) Show(m);
  }
  // A question the work needs answered before it goes on.
  virtual TModalAnswer AskYesNo(std::string_view caption, std::string_view line1, std::string_view line2) = 0;
  // The save dialog; nullopt: cancelled. `filter` is "description|pattern".
  virtual std::optional<std::filesystem::path> AskSaveFile(std::string_view title, std::string_view filter,
                                                           const std::filesystem::path& folder,
                                                           std::string_view proposedName) = 0;
  // The folder of the message log; empty when nothing is logged.
  virtual std::filesystem::path MessageLogFolder() const = 0;
};

// The box that says a network routine ran without the program-wide busy flag, and sets the flag;
// nothing when it is set.
std::optional<Message> CallConditionsBox(std::string_view routineName, bool& busyFlag);

}  // namespace ui
