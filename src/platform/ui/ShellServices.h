#pragma once
// What the core asks of the shell's windows: the wait notice, the hint strip, the message box and
// the two question boxes. The rules that do not depend on a window system live here (which hints
// show, what a box answers, the message log); an implementation supplies only the windows: the Qt
// shell on screen, HeadlessShell in tests and tools.
#include <array>
#include <atomic>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "platform/ui/Reporter.h"

namespace ui {

// The strip's title for a kind; empty outside 1 to 4.
std::string_view HintCaption(int kind);

enum class BoxKind : uint8_t {
  Message,      // "&Ok"
  YesNo,        // "&Tak", "&Nie"
  YesNoCancel,  // "&Tak", "&Nie", "&Anuluj"
};

// How the user left a box: by a button (numbered from the left), or without one (Escape, the
// title bar's close button, Alt+F4).
enum class BoxExit : uint8_t { Closed = 0, Button1 = 1, Button2 = 2, Button3 = 3 };

// Buttons answer their own number. Leaving without a button answers what the box's Escape button
// answers ("&Ok", "&Nie", "&Anuluj"), so closing a question never says yes by accident. A button
// the box does not have counts as leaving without one.
TModalAnswer AnswerFor(BoxKind kind, BoxExit exit);

struct BoxRequest {
  BoxKind Kind = BoxKind::Message;
  std::string_view Caption;
  std::string_view Line1;
  std::string_view Line2;
  bool Logged = false;  // message boxes: the entry went to the message log first (or was tried)
};

// The three lines of a wait notice. A fresh wait window shows the lines below until told
// otherwise (an in-window panel starts empty: assign {} to Lines).
struct WaitNoticeText {
  std::array<std::string, 3> Lines{"Uwaga", "Komunikat", "Proszę czekać..."};
  // "-" keeps a line as it is; any other argument, the empty one included, replaces it.
  void Apply(std::string_view line1, std::string_view line2, std::string_view line3);
};

// What work run away from the windows reports and is told: the part of it done (0 to 1) and
// whether the user asked it to stop. Read and written from two threads.
class BackgroundProgress {
 public:
  void SetDone(double fraction) { done_ = fraction > 0 ? (fraction < 1 ? fraction : 1.0) : 0.0; }
  double Done() const { return done_; }
  void AskStop() { stop_ = true; }
  bool StopAsked() const { return stop_; }

 private:
  std::atomic<double> done_{0};
  std::atomic<bool> stop_{false};
};

class ShellServices : public Reporter {
 public:
  // Runs `work` while the windows stay live; a long run shows `line1` and `line2` with its
  // progress and a button that asks it to stop. The work must read and compute only: it touches
  // no table, cursor or window (its result is installed by the caller afterwards). True when the
  // work ran to its end, false when the user asked it to stop; an exception of the work comes
  // out of this call. Without windows the work runs at once on the calling thread.
  virtual bool RunInBackground(std::string_view line1, std::string_view line2,
                               const std::function<void(BackgroundProgress&)>& work);

  // Whether HandBack runs tasks: a shell with windows has a thread of its own to hand work back to.
  virtual bool CanHandBack() const { return false; }
  // From any thread: `task` runs on the windows' thread at the loop's next turn (false, and nothing
  // runs, where the shell cannot hand back). For work started away from the windows that must end
  // where the tables and windows live.
  virtual bool HandBack(std::function<void()> task);

  // The wait notice (ShowWaitNotice, HideWaitNotice) is the Reporter's; hiding it when none is
  // shown does nothing.

  // Shows the strip of that kind with the text for seven seconds when the kind is switched on;
  // returns at once. A later call replaces the text and restarts the time.
  void ShowHintStrip(int kind, std::string_view text);
  // HideHintStrip (the Reporter's) removes the strip at once.
  // While a strip is shown: its title line becomes `title`, and the strip stays one period more
  // (a report that rewrote the title is read longer). Without a strip nothing happens.
  virtual void RetitleHintStrip(std::string_view title) = 0;
  // A wait the program makes so that a hint can be read (1.5 s, 2 s); the screen stays live.
  virtual void Pause(int ms) = 0;
  // The four switches (CONFIG P1 to P4 = 1), kinds 1 to 4; all on until the owner sets them.
  void SetHintKindEnabled(int kind, bool on);
  bool HintKindEnabled(int kind) const;

  // Modal box with "&Ok"; with `log` the message is first appended to the message log in the data
  // folder (skipped when it cannot be written). ModalAnswer() is Yes afterwards.
  void ShowMessageBox(std::string_view caption, std::string_view line1, std::string_view line2, bool log);
  // Modal questions; the answer is returned and also left in ModalAnswer(), which callers may read
  // right after the call.
  TModalAnswer AskYesNo(std::string_view caption, std::string_view line1, std::string_view line2) override;
  TModalAnswer AskYesNoCancel(std::string_view caption, std::string_view line1, std::string_view line2);
  TModalAnswer ModalAnswer() const { return modalAnswer_; }

  // The open and save dialogs of project files. `filter` is "description|pattern" (e.g.
  // "Pliki baz danych (*.db)|*.db"); the dialog starts in `folder` (the save dialog with
  // `proposedName` filled in). nullopt: the user cancelled. The path comes back as chosen; callers
  // add the default extension with WithDefaultExtension.
  virtual std::optional<std::filesystem::path> AskOpenFile(std::string_view title, std::string_view filter,
                                                           const std::filesystem::path& folder) = 0;
  // AskSaveFile is the Reporter's.
  // A box or a hint strip kept as a value, shown as ShowMessageBox and ShowHintStrip show it.
  void Show(const Message& message) override;
  using Reporter::Show;
  std::filesystem::path MessageLogFolder() const override { return dataFolder_; }

  // Start of every network routine: when `busyFlag` is clear, a logged service box says that the
  // routine was called without it, and the flag is set; when it is set, nothing. The flag is the
  // program-wide BusyFlag, passed by whoever owns it. Callers go on in both cases.
  void CheckCallConditions(std::string_view routineName, bool& busyFlag);

  // The folder of the message log; empty turns logging off.
  void SetDataFolder(std::filesystem::path folder) { dataFolder_ = std::move(folder); }
  const std::filesystem::path& DataFolder() const { return dataFolder_; }

 protected:
  // Puts the strip on screen (the kind is switched on and in 1 to 4).
  virtual void PresentHintStrip(int kind, std::string_view caption, std::string_view text) = 0;
  // A hint that its switch (or a kind outside 1 to 4) kept off the screen.
  virtual void HintStripSuppressed(int kind, std::string_view text) {}
  // Shows the box modally and reports how the user left it.
  virtual BoxExit RunModalBox(const BoxRequest& request) = 0;

 private:
  TModalAnswer RunBox(const BoxRequest& request);

  std::array<bool, 4> hintEnabled_{true, true, true, true};
  TModalAnswer modalAnswer_ = TModalAnswer::Yes;
  std::filesystem::path dataFolder_;
};

// A chosen file name without an extension gets `extension` (without the dot), as a file dialog's
// default extension does; a name that has one keeps it.
std::filesystem::path WithDefaultExtension(const std::filesystem::path& chosen, std::string_view extension);

// The save dialog for a file the program writes: the name typed gets `extension` when it has none,
// and a file that exists is written over only when the user confirms it (as the project save asks).
// nullopt: cancelled, or the user would not write over the file.
std::optional<std::filesystem::path> AskFileToWrite(ShellServices& shell, std::string_view title, std::string_view filter,
                                                    const std::filesystem::path& folder, std::string_view proposedName,
                                                    std::string_view extension);

// The shell that core code talks to. Until one is set (and after SetShell(nullptr)) a quiet
// headless stand-in answers: it records, answers every question as Escape would, logs nothing.
ShellServices& Shell();
void SetShell(ShellServices* shell);

// Sets a shell for the lifetime of the object and puts the previous one back.
class ScopedShell {
 public:
  explicit ScopedShell(ShellServices& shell);
  ~ScopedShell();
  ScopedShell(const ScopedShell&) = delete;
  ScopedShell& operator=(const ScopedShell&) = delete;

 private:
  ShellServices* previous_;
};

}  // namespace ui
