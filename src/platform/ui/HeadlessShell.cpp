/*
 * Plays the shell without windows: it keeps the wait notice and hint strip as plain members,
 * answers boxes and file dialogs from scripted queues, and passes a description of each request to
 * Record. State changes and scripted answers do not depend on whether recording is on. Work passed
 * to HandBack waits in a queue guarded by a mutex until RunHandedBack executes it on the thread
 * that calls it.
 */
#include "platform/ui/HeadlessShell.h"

#include <chrono>

namespace ui {

// With recording_ off the call is dropped.
void HeadlessShell::Record(ShellCall call) {
  if (recording_) calls_.push_back(std::move(call));
}

void HeadlessShell::ShowWaitNotice(std::string_view line1, std::string_view line2, std::string_view line3) {
  // Like the wait window: created with its starting lines when none is showing.
  if (!waitShown_) wait_ = WaitNoticeText{};
  waitShown_ = true;
  wait_.Apply(line1, line2, line3);
  ShellCall call;
  call.kind = ShellCall::Kind::ShowWaitNotice;
  call.line1 = line1;
  call.line2 = line2;
  call.line3 = line3;
  Record(std::move(call));
}

void HeadlessShell::HideWaitNotice() {
  waitShown_ = false;
  wait_ = WaitNoticeText{};
  ShellCall call;
  call.kind = ShellCall::Kind::HideWaitNotice;
  Record(std::move(call));
}

void HeadlessShell::PresentHintStrip(int kind, std::string_view caption, std::string_view text) {
  hintShown_ = true;
  hintLonger_ = false;
  hintKind_ = kind;
  hintCaption_ = caption;
  hintText_ = text;
  ShellCall call;
  call.kind = ShellCall::Kind::ShowHintStrip;
  call.caption = caption;
  call.line1 = text;
  call.hintKind = kind;
  Record(std::move(call));
}

// Logged under the same kind as a presented strip, told apart by `shown` being false; the hint
// members keep describing whatever strip is up.
void HeadlessShell::HintStripSuppressed(int kind, std::string_view text) {
  ShellCall call;
  call.kind = ShellCall::Kind::ShowHintStrip;
  call.caption = HintCaption(kind);
  call.line1 = text;
  call.hintKind = kind;
  call.shown = false;
  Record(std::move(call));
}

void HeadlessShell::RetitleHintStrip(std::string_view title) {
  // With no strip up the title is logged but not kept, and the record's `shown` is false.
  if (hintShown_) {
    hintCaption_ = title;
    hintLonger_ = true;
  }
  ShellCall call;
  call.kind = ShellCall::Kind::RetitleHintStrip;
  call.caption = title;
  call.shown = hintShown_;
  Record(std::move(call));
}

void HeadlessShell::HideHintStrip() {
  hintShown_ = false;
  hintLonger_ = false;
  hintKind_ = 0;
  hintCaption_.clear();
  hintText_.clear();
  ShellCall call;
  call.kind = ShellCall::Kind::HideHintStrip;
  Record(std::move(call));
}

// On false the task has been neither queued nor run.
bool HeadlessShell::HandBack(std::function<void()> task) {
  if (!handingBack_) return false;
  {
    std::lock_guard<std::mutex> lock(handedMutex_);
    handed_.push_back(std::move(task));
  }
  // Notified after the lock is released, so a woken thread need not wait for the mutex.
  handedCame_.notify_all();
  return true;
}

size_t HeadlessShell::RunHandedBack(int waitMs) {
  std::deque<std::function<void()>> tasks;
  {
    std::unique_lock<std::mutex> lock(handedMutex_);
    // The predicate makes this return at once when tasks are already queued and ignores spurious
    // wake-ups. After a timeout with nothing queued, the swap takes an empty deque and the result
    // is 0.
    handedCame_.wait_for(lock, std::chrono::milliseconds(waitMs), [this] { return !handed_.empty(); });
    // Taking the whole queue lets the tasks run without the lock, so a task may call HandBack
    // itself; what it adds waits for the next RunHandedBack.
    tasks.swap(handed_);
  }
  for (auto& task : tasks) task();
  return tasks.size();
}

// Does not sleep; the requested length is just recorded.
void HeadlessShell::Pause(int ms) {
  ShellCall call;
  call.kind = ShellCall::Kind::Pause;
  call.pauseMs = ms;
  Record(std::move(call));
}

BoxExit HeadlessShell::RunModalBox(const BoxRequest& request) {
  BoxExit exit = BoxExit::Button1;
  ShellCall call;
  switch (request.Kind) {
    case BoxKind::Message:
      call.kind = ShellCall::Kind::MessageBox;
      break;
    case BoxKind::YesNo:
      call.kind = ShellCall::Kind::AskYesNo;
      break;
    case BoxKind::YesNoCancel:
      call.kind = ShellCall::Kind::AskYesNoCancel;
      break;
  }
  // A Message box exits with Button1 and leaves the script alone. With one scripted exit, a
  // Message and then two YesNo boxes give Button1, the scripted exit and defaultExit_.
  if (request.Kind != BoxKind::Message) {
    exit = defaultExit_;
    if (!script_.empty()) {
      exit = script_.front();
      script_.pop_front();
    }
  }
  call.caption = request.Caption;
  call.line1 = request.Line1;
  call.line2 = request.Line2;
  call.logged = request.Logged;
  call.exit = exit;
  call.answer = AnswerFor(request.Kind, exit);
  Record(std::move(call));
  return exit;
}

// Shared end of both file dialogs: the caller fills in the request, and this adds the answer and
// records it. An exhausted script acts as a cancelled dialog, giving an empty result.
std::optional<std::filesystem::path> HeadlessShell::RunFileDialog(ShellCall call) {
  std::optional<std::filesystem::path> answer;
  if (!fileScript_.empty()) {
    answer = std::move(fileScript_.front());
    fileScript_.pop_front();
  }
  if (answer) call.chosen = answer->string();
  call.answer = answer ? TModalAnswer::Yes : TModalAnswer::Cancel;
  Record(std::move(call));
  return answer;
}

std::optional<std::filesystem::path> HeadlessShell::AskOpenFile(std::string_view title, std::string_view filter,
                                                                const std::filesystem::path& folder) {
  ShellCall call;
  call.kind = ShellCall::Kind::OpenFileDialog;
  call.caption = title;
  call.line1 = filter;
  call.line2 = folder.string();
  return RunFileDialog(std::move(call));
}

std::optional<std::filesystem::path> HeadlessShell::AskSaveFile(std::string_view title, std::string_view filter,
                                                                const std::filesystem::path& folder,
                                                                std::string_view proposedName) {
  ShellCall call;
  call.kind = ShellCall::Kind::SaveFileDialog;
  call.caption = title;
  call.line1 = filter;
  call.line2 = folder.string();
  call.line3 = proposedName;
  return RunFileDialog(std::move(call));
}

}  // namespace ui
