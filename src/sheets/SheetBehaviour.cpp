#include "sheets/SheetBehaviour.h"

#include <algorithm>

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

void SheetBehaviour::ApplyGeometry(const SheetGeometry& g) {
  geometry_ = g;
  Call(GeometryChanged, geometry_);
}

void SheetBehaviour::Show() {
  Call(shell_.SetDeferRecalc, false);
  Call(shell_.SetGroupButton, traits_.Group, true);
  RebuildCaption();
  if (shell_.PlaceGroupWindow) {
    SheetGeometry g = geometry_;
    g.Top = shell_.PlaceGroupWindow(traits_.Group);
    ApplyGeometry(g);
  }
  Call(steps_.OnShow);
  pageChanges_ = 0;
  if (Ask(shell_.PlacementSynchronised, false)) {
    SheetGeometry g = geometry_;
    g.Left = Ask(shell_.MainWindowLeft, 0);
    g.Top = Ask(shell_.GroupTop, 0, traits_.Group);
    ApplyGeometry(g);
    // The stored size is reached through the button: set it to the other state and press it.
    collapseCaption_ = Ask(shell_.SheetSizeSetting, 0) == 1 ? kExpandCaption : kCollapseCaption;
    ToggleCollapse();
  }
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
  if (shell_.ActiveGroup) {
    if (*shell_.ActiveGroup != traits_.Group && shell_.PreviousGroup) *shell_.PreviousGroup = *shell_.ActiveGroup;
    *shell_.ActiveGroup = traits_.Group;
  }
  Call(steps_.SetHelpSheet);
}

void SheetBehaviour::Deactivate() { Call(steps_.CancelPendingEdit); }

void SheetBehaviour::Close() {
  Call(shell_.SetGroupButton, traits_.Group, false);
  Call(shell_.ReleaseGroupSlot, traits_.Group);
  pageChanges_ = 0;
  Call(steps_.OnClose);
  if (shell_.ActiveGroup && *shell_.ActiveGroup == traits_.Group && shell_.PreviousGroup)
    *shell_.ActiveGroup = *shell_.PreviousGroup;
  Call(shell_.RefocusAfterGroupClose);
}

void SheetBehaviour::Resize(const SheetGeometry& g) {
  SheetGeometry kept = g;
  if (traits_.ForcedWidth > 0) kept.Width = traits_.ForcedWidth;
  kept.Height = std::max(kept.Height, traits_.MinHeight);
  ApplyGeometry(kept);
  Call(steps_.ResizeGrids);
}

void SheetBehaviour::ToggleCollapse() {
  SheetGeometry g = geometry_;
  if (collapseCaption_ == kExpandCaption) {
    collapseCaption_ = kCollapseCaption;
    g.Height = std::max(250, Ask(shell_.ScreenHeight, 0) - g.Top - 25);
  } else {
    collapseCaption_ = kExpandCaption;
    g.Height = Ask(shell_.LowerOffset, 0);
  }
  ApplyGeometry(g);
  Call(steps_.ResizeGrids);
}

void SheetBehaviour::PageChanged() {
  Call(steps_.SetHelpSheet);
  RebuildCaption();
  Call(steps_.CancelPendingInsert);
  Call(steps_.Focus);
  ui::Shell().HideHintStrip();
  if (++pageChanges_ > traits_.TipAfterChanges) {
    pageChanges_ = 0;
    ui::Shell().ShowHintStrip(ui::kHintAdvice, traits_.PageTip);
    Call(steps_.TakeFocus);
  }
}

}  // namespace sheets
