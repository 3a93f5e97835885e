#include "platform/ui/ShellServices.h"

#include "platform/ui/HeadlessShell.h"
#include "platform/ui/MessageLog.h"

namespace ui {

std::string_view HintCaption(int kind) {
  switch (kind) {
    case kHintTip:
      return " Podpowiedź:";
    case kHintAdvice:
      return " Wskazówka:";
    case kHintMessage:
      return " Komunikat:";
    case kHintWarning:
      return " Ostrzeżenie:";
    default:
      return {};
  }
}

// For YesNo everything but Button1 is a No, so Closed and a stray Button3 both refuse. For
// YesNoCancel, Closed and Button3 both give Cancel.
TModalAnswer AnswerFor(BoxKind kind, BoxExit exit) {
  switch (kind) {
    case BoxKind::Message:
      return TModalAnswer::Yes;
    case BoxKind::YesNo:
      return exit == BoxExit::Button1 ? TModalAnswer::Yes : TModalAnswer::No;
    case BoxKind::YesNoCancel:
      if (exit == BoxExit::Button1) return TModalAnswer::Yes;
      if (exit == BoxExit::Button2) return TModalAnswer::No;
      return TModalAnswer::Cancel;
  }
  // Reached only by a value outside the enum, since each kind returns above.
  return TModalAnswer::Yes;
}

// On a fresh notice, Apply("-", "", "Zapis") leaves "Uwaga", an empty line and "Zapis".
void WaitNoticeText::Apply(std::string_view line1, std::string_view line2, std::string_view line3) {
  const std::string_view given[3] = {line1, line2, line3};
  for (size_t i = 0; i < 3; ++i)
    if (given[i] != "-") Lines[i] = std::string(given[i]);
}

void ShellServices::ShowHintStrip(int kind, std::string_view text) {
  if (HintKindEnabled(kind))
    PresentHintStrip(kind, HintCaption(kind), text);
  else
    HintStripSuppressed(kind, text);
}

void ShellServices::SetHintKindEnabled(int kind, bool on) {
  if (kind >= 1 && kind <= 4) hintEnabled_[static_cast<size_t>(kind - 1)] = on;
}

bool ShellServices::HintKindEnabled(int kind) const {
  // The range test must come first: it guards the index, where kind 4 is element 3. A kind outside
  // the range reads as switched off.
  return kind >= 1 && kind <= 4 && hintEnabled_[static_cast<size_t>(kind - 1)];
}

TModalAnswer ShellServices::RunBox(const BoxRequest& request) {
  // A box opens answering 1; how it is left decides the rest.
  modalAnswer_ = TModalAnswer::Yes;
  // The request holds views of the caller's strings, so RunModalBox may use them only until it
  // returns.
  modalAnswer_ = AnswerFor(request.Kind, RunModalBox(request));
  return modalAnswer_;
}

void ShellServices::ShowMessageBox(std::string_view caption, std::string_view line1, std::string_view line2,
                                   bool log) {
  // The entry is written before the box shows, so it is there however the box is left.
  if (log) AppendMessageLog(dataFolder_, caption, line1, line2);
  RunBox({BoxKind::Message, caption, line1, line2, log});
}

bool ShellServices::RunInBackground(std::string_view, std::string_view,
                                    const std::function<void(BackgroundProgress&)>& work) {
  // Only `work` is handed this object, so the result is false only when AskStop was called through
  // it.
  BackgroundProgress progress;
  work(progress);
  return !progress.StopAsked();
}

// Goes with CanHandBack() returning false; a shell that overrides one has to override the other.
bool ShellServices::HandBack(std::function<void()>) { return false; }

TModalAnswer ShellServices::AskYesNo(std::string_view caption, std::string_view line1, std::string_view line2) {
  return RunBox({BoxKind::YesNo, caption, line1, line2, false});
}

TModalAnswer ShellServices::AskYesNoCancel(std::string_view caption, std::string_view line1,
                                           std::string_view line2) {
  return RunBox({BoxKind::YesNoCancel, caption, line1, line2, false});
}

void ShellServices::CheckCallConditions(std::string_view routineName, bool& busyFlag) {
  // The flag is already set when the box opens, so a routine entered while it is up raises no
  // second box.
  if (const std::optional<Message> box = CallConditionsBox(routineName, busyFlag)) Show(*box);
}

void ShellServices::Show(const Message& m) {
  switch (m.What) {
    case Message::Kind::Box:
      ShowMessageBox(m.Caption, m.Line1, m.Line2, m.Logged);
      break;
    case Message::Kind::Hint:
      ShowHintStrip(m.HintKind, m.Line1);
      break;
    case Message::Kind::Log:
      // Opens no box, so ModalAnswer() keeps the answer of the last one.
      AppendMessageLog(dataFolder_, m.Caption, m.Line1, m.Line2);
      break;
  }
}

std::filesystem::path WithDefaultExtension(const std::filesystem::path& chosen, std::string_view extension) {
  // With "db", "baza" becomes "baza.db", while "baza.txt" and a path ending in a slash come back
  // unchanged.
  if (chosen.empty() || extension.empty() || chosen.has_extension() || !chosen.has_filename()) return chosen;
  std::filesystem::path out = chosen;
  out += "." + std::string(extension);
  return out;
}

std::optional<std::filesystem::path> AskFileToWrite(ShellServices& shell, std::string_view title, std::string_view filter,
                                                    const std::filesystem::path& folder, std::string_view proposedName,
                                                    std::string_view extension) {
  const std::optional<std::filesystem::path> chosen = shell.AskSaveFile(title, filter, folder, proposedName);
  if (!chosen || chosen->empty()) return std::nullopt;
  // The extension is added before the existence test, so the question concerns the file that will
  // be written: typing "baza" checks for "baza.db".
  const std::filesystem::path target = WithDefaultExtension(*chosen, extension);
  std::error_code ec;
  if (std::filesystem::exists(target, ec) &&
      shell.AskYesNo("Uwaga !", "Plik " + target.string() + " istnieje.", "Kontynuować ?") != TModalAnswer::Yes)
    return std::nullopt;
  return target;
}

namespace {

// A static inside a function is set up on first use, so the pointer is ready even for code run
// during static initialization. The reference returned lets SetShell assign through it.
ShellServices*& CurrentShell() {
  static ShellServices* current = nullptr;
  return current;
}

// The initializer of `quiet` runs once, so recording is switched off on the first call only.
ShellServices& StandIn() {
  static HeadlessShell standIn;
  // It may serve a whole run before the real shell is set: keep no record.
  static const bool quiet = (standIn.SetRecording(false), true);
  (void)quiet;
  return standIn;
}

}  // namespace

ShellServices& Shell() {
  ShellServices* current = CurrentShell();
  return current != nullptr ? *current : StandIn();
}

// Only the pointer is kept: the caller owns the shell and must keep it alive while it is set.
void SetShell(ShellServices* shell) { CurrentShell() = shell; }

// The old pointer is saved in the initializer list, before the body replaces it. Nested scopes
// have to end in reverse order, or an outer shell's pointer is put back too late.
ScopedShell::ScopedShell(ShellServices& shell) : previous_(CurrentShell()) { SetShell(&shell); }

ScopedShell::~ScopedShell() { SetShell(previous_); }

}  // namespace ui
