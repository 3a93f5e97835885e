/*
 * Turns window events into fixed sequences of optional callbacks, in which the sheet's own steps
 * interleave with the main window's and an empty callback is skipped. Show and Close reset the
 * page counter that PageChanged counts up, and the caption is rebuilt both on showing and on a
 * page change. The shell link is held by reference, so it must outlive the object, while traits
 * and steps are owned.
 */
#include "sheets/SheetBehaviour.h"

#include "platform/ui/ShellServices.h"

namespace sheets {

namespace {

template <class F, class... A>
void Call(const F& f, A&&... a) {
  if (f) f(std::forward<A>(a)...);
}

template <class R, class... A>
R Ask(const std::function<R(A...)>& f, R otherwise, A... a) {
  return f ? f(a...) : otherwise;
}

}  // namespace

SheetSize SheetSizeOfGroup(int group) {
  switch (group) {
    case 2:
    case 3:
    case 4: return {800, 120};
    case 5: return {800, 165};
    case 6: return {800, 250};
    default: return {};
  }
}

SheetBehaviour::SheetBehaviour(SheetTraits traits, SheetShellLink& shell, SheetSteps steps)
    : traits_(std::move(traits)), shell_(shell), steps_(std::move(steps)) {}

void SheetBehaviour::RebuildCaption() {
  caption_ = shell_.FormatGroupCaption ? shell_.FormatGroupCaption(traits_.CaptionWord) : traits_.CaptionWord;
  Call(steps_.SetCaption, caption_);
}

void SheetBehaviour::Show() {
  Call(shell_.SetDeferRecalc, false);
  RebuildCaption();
  Call(steps_.OnShow);
  pageChanges_ = 0;
  Call(steps_.StartRefreshTimer);
}

void SheetBehaviour::RefreshTimer() {
  Call(shell_.SetShowAutoValues, true);
  Call(shell_.RepaintGroupGrids);
  Call(steps_.OnRefresh);
}

void SheetBehaviour::Activate() {
  if (Ask(shell_.DesktopOpen, false)) Call(shell_.CollapseDesktop);
  if (Ask(shell_.HelpCalloutsOpen, false)) Call(shell_.CloseConfigWindows, 0);
  Call(shell_.CloseSettingsPanels);
  Call(steps_.Focus);
  Call(steps_.SetHelpSheet);
}

void SheetBehaviour::Deactivate() { Call(steps_.CancelPendingEdit); }

void SheetBehaviour::Close() {
  pageChanges_ = 0;
  Call(steps_.OnClose);
}

void SheetBehaviour::PageChanged() {
  Call(steps_.SetHelpSheet);
  RebuildCaption();
  Call(steps_.CancelPendingInsert);
  Call(steps_.Focus);
  ui::Shell().HideHintStrip();
  // The counter rises before the test: with TipAfterChanges at 50, changes 1 to 50 stay quiet, the
  // 51st shows the tip and counting restarts from 0.
  if (++pageChanges_ > traits_.TipAfterChanges) {
    pageChanges_ = 0;
    ui::Shell().ShowHintStrip(ui::kHintAdvice, traits_.PageTip);
    Call(steps_.TakeFocus);
  }
}

}  // namespace sheets
