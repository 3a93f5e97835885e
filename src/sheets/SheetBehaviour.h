#pragma once
// What every data sheet does the same way when it is shown, refreshed, activated, left or closed,
// and when its page changes. Each sheet passes what differs (its group, caption word, tip and its
// own steps); the shell passes what the main window does around a sheet. Without Qt: the sheet's Qt window calls these handlers from its events.
#include <functional>
#include <string>
#include <string_view>

#include "sheets/SheetCommands.h"

namespace sheets {

inline constexpr const char* kExpandCaption = "Rozwiń";
inline constexpr const char* kCollapseCaption = "Zwiń";
inline constexpr const char* kPageKeysTip = "Przechodzenie do sąsiednich kart umożliwiają klawisze: <Ctrl + strzałka>";

// What the main window does for a sheet; the shell fills one set and gives it to every sheet. Each
// empty function does nothing (or answers 0 / false). Where a sheet stands, its height, its group
// button and the active group are the main window's (shell/WindowGroups*), which opens, places,
// activates and closes the window around it.
struct SheetShellLink {
  std::function<void(bool on)> SetDeferRecalc;
  // The main window's one automatic-values switch, which every sheet paints by (empty: on).
  std::function<void(bool on)> SetShowAutoValues;
  std::function<bool()> ShowAutoValues;
  std::function<std::string(std::string_view word)> FormatGroupCaption;
  // The project desktop open, collapsed; the help callouts shown.
  std::function<bool()> DesktopOpen;
  std::function<void()> CollapseDesktop;
  std::function<bool()> HelpCalloutsOpen;
  std::function<void(int exceptGroup)> CloseConfigWindows;
  // RepaintGroupGrids: the editable grids of every visible sheet repainted.
  std::function<void()> CloseSettingsPanels, RepaintGroupGrids;
};

// The size every data sheet keeps: its width and least height (groups 2 network, 3 route,
// 4 segments, 5 objects, 6 boreholes); {0, 0} for any other window.
struct SheetSize {
  int Width = 0, MinHeight = 0;
};
SheetSize SheetSizeOfGroup(int group);

// What differs between the sheets.
struct SheetTraits {
  int Group = 0;                 // 2 network ... 6 boreholes
  std::string CaptionWord;       // "TRASA"
  int TipAfterChanges = 50;      // the tip comes with the change after this many
  std::string PageTip = kPageKeysTip;
};

// The sheet's own steps inside the shared ones; each empty one is skipped.
struct SheetSteps {
  std::function<void()> OnShow;        // after the caption, before the page counter is reset
  std::function<void()> OnRefresh;     // after the grids were repainted
  std::function<void()> Focus;         // the page's grid takes the focus (FocusRouteGrid, ...)
  std::function<void()> SetHelpSheet;   // by the page now shown
  std::function<void()> CancelPendingEdit;    // deactivation: edit or insert, without a message
  std::function<void()> CancelPendingInsert;  // page change
  std::function<void()> OnClose;              // after the page counter is reset
  std::function<void()> StartRefreshTimer;    // one shot, 10 ms
  std::function<void()> TakeFocus;            // the window itself, after the page tip
  std::function<void(const std::string& caption)> SetCaption;
};

struct SheetGeometry {
  int Left = 0, Top = 0, Width = 0, Height = 0;
};

class SheetBehaviour {
 public:
  SheetBehaviour(SheetTraits traits, SheetShellLink& shell, SheetSteps steps);

  void Show();
  void RefreshTimer();
  void Activate();
  void Deactivate();
  void Close();
  // The page control shows another page.
  void PageChanged();
  // A click that switches the page itself counts as no change (the description edits of the route
  // sheet).
  void ResetPageChanges() { pageChanges_ = 0; }

  // Where the window stands (its pickers pop up beside it); the window tells it.
  const SheetGeometry& Geometry() const { return geometry_; }
  void SetGeometry(const SheetGeometry& g) { geometry_ = g; }
  int PageChanges() const { return pageChanges_; }
  const std::string& Caption() const { return caption_; }
  const SheetTraits& Traits() const { return traits_; }

 private:
  void RebuildCaption();

  SheetTraits traits_;
  SheetShellLink& shell_;
  SheetSteps steps_;
  SheetGeometry geometry_;
  std::string caption_;
  int pageChanges_ = 0;
};

}  // namespace sheets
