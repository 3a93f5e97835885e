#pragma once
// The shell without windows: it keeps the notice and strip state a screen would show, records
// every call, and answers question boxes from a script. Tests read what the core showed; tools
// that run the core without a display use it as a quiet shell.
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/ui/ShellServices.h"

namespace ui {

struct ShellCall {
  enum class Kind {
    ShowWaitNotice,
    HideWaitNotice,
    ShowHintStrip,
    RetitleHintStrip,
    HideHintStrip,
    MessageBox,
    AskYesNo,
    AskYesNoCancel,
    OpenFileDialog,
    SaveFileDialog,
    Pause,
  };
  Kind kind = Kind::MessageBox;
  // Boxes: the caption. Hint strips: the kind's caption (empty for a kind outside 1 to 4); a
  // retitled strip: its new title (shown false when no strip was shown).
  std::string caption;
  // Boxes: the two lines. Wait notices: the three arguments as passed. Hint strips: the text in
  // line1. File dialogs: the title in caption, the filter in line1, the folder in line2, the
  // proposed name (save dialog) in line3, the answer in chosen (empty: cancelled).
  std::string line1;
  std::string line2;
  std::string line3;
  int hintKind = 0;
  bool shown = true;   // hint strips: false when the kind's switch kept it off the screen
  bool logged = false;  // message boxes: shown with the log flag
  std::string chosen;   // file dialogs: the path answered, empty when cancelled
  int pauseMs = 0;      // pauses: how long the program asked to wait
  BoxExit exit = BoxExit::Button1;  // boxes: how the script left it
  TModalAnswer answer = TModalAnswer::Yes;  // boxes: what it answered
};

class HeadlessShell : public ShellServices {
 public:
  HeadlessShell() = default;

  const std::vector<ShellCall>& Calls() const { return calls_; }
  void ClearCalls() { calls_.clear(); }
  // Off: nothing is recorded (for long runs without a display).
  void SetRecording(bool on) { recording_ = on; }

  // The ways out of the next question boxes, first in first out. An empty script leaves each box
  // the default way, which is Closed (the Escape answer: "&Nie" or "&Anuluj") until set.
  // Message boxes are always left by "&Ok" and take nothing from the script.
  void QueueExit(BoxExit exit) { script_.push_back(exit); }
  void QueueAnswer(TModalAnswer answer) { script_.push_back(static_cast<BoxExit>(answer)); }
  void SetDefaultExit(BoxExit exit) { defaultExit_ = exit; }
  size_t PendingExits() const { return script_.size(); }

  // The answers of the next file dialogs (open and save alike), first in first out; nullopt and
  // an empty script cancel the dialog.
  void QueueFileAnswer(std::optional<std::filesystem::path> answer) { fileScript_.push_back(std::move(answer)); }
  size_t PendingFileAnswers() const { return fileScript_.size(); }

  bool WaitNoticeShown() const { return waitShown_; }
  // What the wait window shows (its starting lines while none was set).
  const std::array<std::string, 3>& WaitNoticeLines() const { return wait_.Lines; }

  bool HintStripShown() const { return hintShown_; }
  int HintStripKind() const { return hintKind_; }
  const std::string& HintStripCaption() const { return hintCaption_; }
  const std::string& HintStripText() const { return hintText_; }

  void ShowWaitNotice(std::string_view line1, std::string_view line2, std::string_view line3) override;
  void HideWaitNotice() override;
  void HideHintStrip() override;
  void RetitleHintStrip(std::string_view title) override;
  // Asked for by the last retitle of the strip shown (cleared when a strip is shown or hidden).
  bool HintStripStaysLonger() const { return hintLonger_; }
  // Recorded; returns at once.
  void Pause(int ms) override;

  // Tasks handed back are kept (once SetHandingBack(true)) until RunHandedBack runs them on the
  // caller's thread, as a window loop would at its next turn; tasks queued meanwhile wait for the
  // next call. Without it, nothing is handed back: the work runs whole where it starts.
  void SetHandingBack(bool on) { handingBack_ = on; }
  bool CanHandBack() const override { return handingBack_; }
  bool HandBack(std::function<void()> task) override;
  // Runs the tasks handed back so far; waits up to `waitMs` for the first one. The tasks run.
  size_t RunHandedBack(int waitMs = 0);

  std::optional<std::filesystem::path> AskOpenFile(std::string_view title, std::string_view filter,
                                                   const std::filesystem::path& folder) override;
  std::optional<std::filesystem::path> AskSaveFile(std::string_view title, std::string_view filter,
                                                   const std::filesystem::path& folder,
                                                   std::string_view proposedName) override;

 protected:
  void PresentHintStrip(int kind, std::string_view caption, std::string_view text) override;
  void HintStripSuppressed(int kind, std::string_view text) override;
  BoxExit RunModalBox(const BoxRequest& request) override;

 private:
  void Record(ShellCall call);
  std::optional<std::filesystem::path> RunFileDialog(ShellCall call);

  std::vector<ShellCall> calls_;
  bool recording_ = true;
  bool handingBack_ = false;
  std::mutex handedMutex_;
  std::condition_variable handedCame_;
  std::deque<std::function<void()>> handed_;
  std::deque<BoxExit> script_;
  BoxExit defaultExit_ = BoxExit::Closed;
  std::deque<std::optional<std::filesystem::path>> fileScript_;

  bool waitShown_ = false;
  WaitNoticeText wait_;

  bool hintShown_ = false;
  int hintKind_ = 0;
  std::string hintCaption_;
  std::string hintText_;
  bool hintLonger_ = false;
};

}  // namespace ui
