#pragma once
// The rules by which the data sheets and the two views open, stand and close under the main
// window: their tops (one upper slot that any number of windows may share, a cascade of lower
// windows 20 pixels apart), the form-access mode that closes sheets when another opens, the
// reopening after a file read, the refocus after a close, the group buttons' hints and the window
// captions. Functions of their inputs; the Qt main window calls them.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace data {
class Program;
}

namespace shell {

// A window's group number, which is also its placement index.
inline constexpr int kGroupDesktop = 1;
inline constexpr int kGroupNetwork = 2;
inline constexpr int kGroupRoute = 3;
inline constexpr int kGroupSegments = 4;
inline constexpr int kGroupObjects = 5;
inline constexpr int kGroupBoreholes = 6;
inline constexpr int kGroupPlan = 9;
inline constexpr int kGroupProfile = 10;
// The sheets and views in the order windows are reopened and closed.
inline constexpr std::array<int, 7> kGroupWindows{kGroupNetwork, kGroupRoute,  kGroupSegments, kGroupObjects,
                                                  kGroupBoreholes, kGroupPlan, kGroupProfile};

// A window is known by three numbers: its group (2..6, 9 plan, 10 profile), its number in the
// layout store (2..8: 7 plan, 8 profile) and its bit in the mask of windows closed by the program
// (2 network ... 32 boreholes, 64 plan, 128 profile). Each returns 0 for a number that names none.
int LayoutNumberOfGroup(int group);
int GroupOfLayoutNumber(int layoutNumber);
int ClosedBitOfGroup(int group);
bool IsGroupView(int group);

// CONFIG T2..T8: where a window opens.
enum class PlacementMode { Auto = 0, Upper = 1, Lower = 2 };
// The CONFIG field holding the mode of a group ("T2".."T6", "T7" plan, "T8" profile), or "".
const char* PlacementModeField(int group);
// A stored mode value; anything but 1 and 2 is "Auto".
PlacementMode PlacementModeOf(int stored);

// "Rozwiń" and "Zwiń" of a sheet or view: expanded, the window whose frame stands at `top` reaches
// down to `bottom` (the first line under the screen's free area) with its frame's `border` (title
// bar and edges), yet never gets lower than 250; collapsed, it takes the standard height (the
// placement's lower offset).
inline constexpr int kLeastExpandedHeight = 250;
int ExpandedHeight(int top, int bottom, int border);

// The height a data sheet opens with (CONFIG F8): 1 "pełny" reaches from its top to the screen's
// bottom, anything else keeps the standard height (as does a top too low for more).
int SheetOpeningHeight(int storedF8, int standardHeight, int top, int screenBottom);

// The placement table of the whole run.
class WindowPlacement {
 public:
  // `upperTop`: the first screen line under the collapsed main window; `screenHeight` chooses the
  // lower offset (332 above 700 pixels, else 250), which is also a sheet's collapsed height.
  WindowPlacement(int upperTop = 0, int screenHeight = 0);
  static int LowerOffsetFor(int screenHeight);

  // The top of a window being shown; records it.
  int Place(int group, PlacementMode mode);
  // A window closed: frees the upper slot when no other window stands there, else lets the next
  // lower window reuse a freed lower position.
  void Release(int group);

  int UpperTop() const { return upperTop_; }
  int LowerOffset() const { return lowerOffset_; }
  int NextTop() const { return nextTop_; }
  bool TopSlotTaken() const { return topSlotTaken_; }
  // 0 while the window holds no position.
  int GroupTop(int group) const;

  static constexpr int kCascadeStep = 20;
  static constexpr int kMaxGroup = 10;

 private:
  int upperTop_, lowerOffset_, nextTop_;
  bool topSlotTaken_ = false;
  std::array<int, kMaxGroup + 1> tops_{};
};

// The sheets and views CloseGroupWindows closes: `except` 0 closes all of them; 3..6 is the sheet
// being opened under form-access mode `f7` (0 none, 1 network + 1, 2 network + route + 1). The
// network sheet and the views close only with `except` 0. In closing order.
std::vector<int> GroupsToClose(int except, int f7);
// Whether opening `group` runs CloseGroupWindows first (form-access mode above 0, sheets 3..6).
bool OpeningClosesOthers(int group, int f7);
// The mask of the windows closed that were visible.
int ClosedWindowsMask(const std::vector<int>& closedVisibleGroups);
// The windows a mask reopens, in reopening order.
std::vector<int> GroupsToReopen(int mask);

// What a group button does.
enum class GroupButtonAction { Open, Close, Focus };
// The window that has the keyboard when a group button or its key is pressed: the button's own
// window, the main window (or none), another window of the program.
enum class ActiveWindow { Own, Main, Other };
// A click on the tool bar's button, or its key.
enum class GroupPress { Button, Key };
// `visible`: the button's window is open. An open window closes when it has the keyboard, or when
// its button is clicked on the main window (the user sees it standing over the main window);
// otherwise it is only brought forward, so a key pressed in the main window or another window
// goes to the open window and a second press closes it.
GroupButtonAction GroupButtonPressed(bool visible, ActiveWindow active, GroupPress how);

// The window focused after a group window closed, given the active and previous groups and which
// windows are visible (bit 1 << group, groups 1..16): the active group's window when visible; 0
// (focus stays) when it is not and the active group equals the previous one; else the first
// visible of profile, plan, boreholes, objects, segments, route, network; else 1 (the main window).
int RefocusTarget(int activeGroup, int previousGroup, uint32_t visibleGroups);

// The group buttons' hints. Sheets: opening and closing with their keys. Views: `Initial` with
// the key, `Open` while the view is shown, `Closed` after it was closed.
enum class HintState { Initial, Open, Closed };
std::string GroupButtonHint(int group, HintState state);
// The desktop button's hint, which says what its next press (or F12) does: fold the open desktop,
// or bring it back.
inline constexpr const char* kDesktopCloseHint = "Zamknięcie pulpitu <F12>";
inline constexpr const char* kDesktopReturnHint = "Powrót do pulpitu <F12>";
// The key of a group button ("Alt+S" ... "F10"), as a key sequence text.
const char* GroupKey(int group);
// The group's caption name ("SIEĆ" ... "PROFIL").
const char* GroupName(int group);

// What the captions are made of: the open file and the current project and profile, with the
// counts the tables keep (never found by walking a table).
struct CaptionFacts {
  bool ProjectsOpen = true;
  std::string FileTitle, FileState;
  int ProjectCount = 0;
  int ProjectNumber = 0;
  std::string ProjectId;
  int Flow = 0;  // ODC: 0 gravity
  std::string ProfileVersion, ProfileId;
  std::string ProfileNumber;  // "k", "k.b" or "k.b.c"
  int DictionaryBits = 0;  // bit 0 on, bit 1 translated, bits 2/3 two languages
  int OptionWord11 = 0;    // bit 8: computed slopes
  int ProfileCount = 0;
  int RouteNodes = 0, RouteExtraRows = 0;
  bool TrenchPage = false;
  int TrenchRows = 0;
  int ObjectRows = 0, Boreholes = 0, DescriptionRows = 0;
  // CONFIG K2..K6 (index 2..6): the sideways cursor of each sheet.
  std::array<int, 7> Sideways{};
};

// title + ",   Projekt: " + number + "  " + ID.
std::string FormatProjectCaption(std::string_view title, const CaptionFacts& f);
// "PULPIT" for the main window, a group or "OPISY PIONOWE" for the others; "" while the projects
// table is closed. The pad before "Profil:" counts characters, so a Polish ID pads as it shows.
std::string FormatGroupCaption(std::string_view name, const CaptionFacts& f);
// The facts of the open file's current project and profile, from the cursors' record counts and
// current rows and CONFIG K2..K6.
CaptionFacts GatherCaptionFacts(data::Program& p);

}  // namespace shell
