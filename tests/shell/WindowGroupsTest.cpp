// The rules of the sheet and view windows under the main window: their tops, the form-access
// mode, reopening, refocus, the group buttons' hints and the captions.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "MainFormFixture.h"
#include "compute/NewProfiles.h"
#include "platform/ui/ShellServices.h"
#include "shell/WindowGroups.h"
#include "data/ControlNames.h"

namespace {

using namespace shell;
using M = PlacementMode;

constexpr int kUpper = 80;     // the line under a collapsed main window
constexpr int kScreen = 1024;  // a screen above 700 pixels: lower offset 332
// With these numbers the first lower window is expected at 80 + 332 = 412, and later ones follow
// at 432, 452 and so on.
constexpr int kLower = kUpper + 332;

// One step of a run: a window opened in a mode (its expected top) or closed (top ignored).
struct Step {
  // When false, only the group is used: the step releases it, and mode and top are not read.
  bool open;
  int group;
  M mode;
  int top;
};
Step Open(int g, M m, int top) { return {true, g, m, top}; }
Step Close(int g) { return {false, g, M::Auto, 0}; }

// A run starts from an empty placement. Its steps carry their own expected tops, and nextTop and
// slotTaken are compared once, after the last step.
struct Scenario {
  const char* name;
  std::vector<Step> steps;
  // The top the next lower window would get. After three Auto windows at 80, 412 and 432 it is
  // 452.
  int nextTop;
  bool slotTaken;
};

// Plays each run through one WindowPlacement, so every expected top depends on the steps before
// it. A freed top can lead back to one still in use: with lower windows at 412, 432 and 452,
// closing the one at 432 puts the next there, and NextTop() then returns 452, where group 5 still
// stands. In the same way, freeing the upper slot restarts the cascade at 412 although group 3 has
// not been closed.
TEST(WindowPlacementTest, WindowsStandWhereTheRulesPutThem) {
  const Scenario runs[] = {
      {"all Auto: the first takes the upper slot, then the cascade 20 px apart",
       {Open(2, M::Auto, kUpper), Open(3, M::Auto, kLower), Open(4, M::Auto, kLower + 20)},
       kLower + 40,
       true},
      {"the only upper window closed frees the slot; the next Auto takes it and the cascade restarts",
       {Open(2, M::Auto, kUpper), Open(3, M::Auto, kLower), Open(4, M::Auto, kLower + 20), Close(2),
        Open(5, M::Auto, kUpper), Open(6, M::Auto, kLower)},
       kLower + 20,
       true},
      {"two Góra windows share the upper slot; closing one keeps it taken",
       {Open(2, M::Upper, kUpper), Open(3, M::Upper, kUpper), Close(2), Open(4, M::Auto, kLower)},
       kLower + 20,
       true},
      {"both Góra windows closed: the slot is free again",
       {Open(2, M::Upper, kUpper), Open(3, M::Upper, kUpper), Close(2), Close(3), Open(4, M::Auto, kUpper)},
       kLower,
       true},
      {"Góra never moves the cascade",
       {Open(2, M::Lower, kLower), Open(3, M::Upper, kUpper), Open(4, M::Lower, kLower + 20)},
       kLower + 40,
       true},
      {"Auto while the slot is taken goes lower; Dół goes lower even with the slot free",
       {Open(9, M::Lower, kLower), Open(10, M::Auto, kUpper), Open(2, M::Auto, kLower)},
       kLower + 20,
       true},
      {"a closed lower window between the slot and the next top gives its top to the next lower one",
       {Open(2, M::Auto, kUpper), Open(3, M::Auto, kLower), Open(4, M::Auto, kLower + 20),
        Open(5, M::Auto, kLower + 40), Close(4), Open(6, M::Auto, kLower + 20)},
       kLower + 40,
       true},
      {"the last lower window closed: its own top comes back",
       {Open(2, M::Auto, kUpper), Open(3, M::Auto, kLower), Close(3), Open(4, M::Auto, kLower)},
       kLower + 20,
       true},
      {"closing a lower window never frees the upper slot",
       {Open(2, M::Auto, kUpper), Open(3, M::Auto, kLower), Close(3)},
       kLower,
       true},
      {"a window that holds no position changes nothing when released",
       {Open(2, M::Auto, kUpper), Close(5), Open(3, M::Auto, kLower)},
       kLower + 20,
       true},
  };
  for (const Scenario& r : runs) {
    SCOPED_TRACE(r.name);
    // A new object for each run, because the slot and the cascade are state that would otherwise
    // leak from one run into the next.
    WindowPlacement p(kUpper, kScreen);
    for (const Step& s : r.steps) {
      if (s.open) {
        EXPECT_EQ(p.Place(s.group, s.mode), s.top) << "group " << s.group;
        // Place() both returns the top and records it under the group, and the two must agree.
        EXPECT_EQ(p.GroupTop(s.group), s.top);
      } else {
        p.Release(s.group);
        // Zero stands for a group that holds no position. It is also expected when the group was
        // never placed, as with Close(5) in the last run.
        EXPECT_EQ(p.GroupTop(s.group), 0);
      }
    }
    // Checked only at the end of the run, so a step that wrongly moves the cascade shows up here
    // even if no later window opens.
    EXPECT_EQ(p.NextTop(), r.nextTop);
    EXPECT_EQ(p.TopSlotTaken(), r.slotTaken);
  }
}

// The screen height has to be strictly above 700 for the larger offset: 701 gives 332 while 700
// still gives 250.
TEST(WindowPlacementTest, LowerOffsetFollowsTheScreenHeight) {
  const struct {
    int screen, offset;
  } cases[] = {{1080, 332}, {701, 332}, {700, 250}, {600, 250}};
  for (const auto& c : cases) {
    WindowPlacement p(55, c.screen);
    EXPECT_EQ(p.LowerOffset(), c.offset) << c.screen;
    // The upper line is 55 here instead of 80, which shows that the next top is counted from the
    // constructor's first argument: 55 + 332 = 387.
    EXPECT_EQ(p.NextTop(), 55 + c.offset);
    EXPECT_FALSE(p.TopSlotTaken());
  }
}

// "Rozwiń" takes the window down to the bottom of the screen's free area with its frame, never
// lower than 250 pixels (a window standing low on a small screen); "Zwiń" gives the lower offset.
TEST(WindowPlacementTest, ExpandedWindowsReachTheBottomAndCollapsedOnesTheStandardHeight) {
  // The expanded height is the screen height less top and border, with 250 as the floor. For 768,
  // 200 and 25 it is 543; for 600, 400 and 25 only 175 would remain, so 250 is expected.
  const struct {
    int screen, top, border;
    int expanded, collapsed;
  } cases[] = {{768, 200, 25, 543, 332}, {700, 200, 25, 475, 250}, {600, 400, 25, 250, 250},
               {1080, 0, 25, 1055, 332}, {1024, 87, 0, 937, 332},   {768, 700, 30, 250, 332}};
  for (const auto& c : cases) {
    // The function takes the top before the screen height, while the table lists the screen first.
    // All are plain integers, so a swap would still compile.
    EXPECT_EQ(shell::ExpandedHeight(c.top, c.screen, c.border), c.expanded) << c.screen << " " << c.top;
    EXPECT_EQ(WindowPlacement(55, c.screen).LowerOffset(), c.collapsed) << c.screen;
  }
}

TEST(WindowPlacementTest, FullHeightSheetsReachTheScreenBottom) {
  // The full height is bottom less top, used only when f8 is 1 and never below the standard 332. A
  // top of 100 gives 1024 - 100 = 924; a top of 900 leaves 124, so 332 stays.
  const struct {
    int f8, top, bottom, height;
  } cases[] = {
      {0, 100, 1024, 332},  // "1/2": the standard height
      {1, 100, 1024, 924},  // "pełny": down to the bottom
      {1, 900, 1024, 332},  // too low for more: never shorter than standard
      {2, 100, 1024, 332},  // an unknown value counts as "1/2"
  };
  for (const auto& c : cases)
    EXPECT_EQ(shell::SheetOpeningHeight(c.f8, 332, c.top, c.bottom), c.height) << c.f8 << " " << c.top;
}

// Ties three numberings together. The closed bit is 1 shifted left by the layout number less one,
// so layout 7 gives 64, and the mode field is "T" followed by the layout number. Groups 9 and 10
// take layouts 7 and 8, which is why a group number must not be used in place of a layout number.
TEST(WindowNumberingTest, GroupLayoutAndClosedBitAgree) {
  const struct {
    int group, layout, bit;
    const char* modeField;
  } cases[] = {{2, 2, 2, "T2"},    {3, 3, 4, "T3"},    {4, 4, 8, "T4"},     {5, 5, 16, "T5"},
               {6, 6, 32, "T6"},   {9, 7, 64, "T7"},   {10, 8, 128, "T8"},  {1, 0, 0, ""},
               {7, 0, 0, ""},      {8, 0, 0, ""},      {11, 0, 0, ""},      {0, 0, 0, ""}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.group);
    EXPECT_EQ(LayoutNumberOfGroup(c.group), c.layout);
    EXPECT_EQ(ClosedBitOfGroup(c.group), c.bit);
    EXPECT_STREQ(PlacementModeField(c.group), c.modeField);
    // Zero is shared by all groups that have no layout number, so it cannot be turned back into a
    // group and the reverse lookup is skipped.
    if (c.layout) {
      EXPECT_EQ(GroupOfLayoutNumber(c.layout), c.group);
    }
  }
  // Layout numbers 7 and 8 are the views, never groups 7 and 8.
  EXPECT_EQ(GroupOfLayoutNumber(9), 0);
  EXPECT_EQ(GroupOfLayoutNumber(1), 0);
  // Values 0, 1 and 2 name the three modes; an unknown one, here 7, falls back to Auto.
  EXPECT_EQ(PlacementModeOf(0), M::Auto);
  EXPECT_EQ(PlacementModeOf(1), M::Upper);
  EXPECT_EQ(PlacementModeOf(2), M::Lower);
  EXPECT_EQ(PlacementModeOf(7), M::Auto);
}

TEST(FormAccessModeTest, ClosesTheSheetsItsModeAllows) {
  // The group being opened is in except and never appears in the list. With f7 equal to 1 the
  // others among 3 to 6 close; with 2 the route, group 3, is spared too, so opening 5 closes only
  // 4 and 6. With except 0 no group is spared and f7 has no effect. The vectors are compared
  // element by element, so the closing order counts as well: 2, 9 and 10 come before 3 to 6.
  const struct {
    int except, f7;
    std::vector<int> closed;
  } cases[] = {
      {0, 0, {2, 9, 10, 3, 4, 5, 6}},
      {0, 2, {2, 9, 10, 3, 4, 5, 6}},
      // "Sieć + 1": opening objects closes route and segments (and boreholes), never the network.
      {5, 1, {3, 4, 6}},
      // "Sieć + Trasa + 1": the route stays.
      {5, 2, {4, 6}},
      {3, 1, {4, 5, 6}},
      {3, 2, {4, 5, 6}},
      {4, 1, {3, 5, 6}},
      {6, 2, {4, 5}},
      // No limit: nothing closes.
      {5, 0, {}},
  };
  for (const auto& c : cases) EXPECT_EQ(GroupsToClose(c.except, c.f7), c.closed) << c.except << "/" << c.f7;

  // A zero f7 switches the closing off, and groups 2, 9 and 10 close nothing even when it is set.
  const struct {
    int group, f7;
    bool closes;
  } opening[] = {{2, 1, false}, {2, 2, false}, {9, 1, false}, {10, 2, false}, {3, 0, false},
                 {6, 0, false}, {3, 1, true},   {5, 2, true},   {6, 1, true}};
  for (const auto& o : opening) EXPECT_EQ(OpeningClosesOthers(o.group, o.f7), o.closes) << o.group << "/" << o.f7;
}

TEST(FormAccessModeTest, ClosedMaskReopensInItsOrder) {
  EXPECT_EQ(ClosedWindowsMask({}), 0);
  // Groups 10, 2 and 5 have layout numbers 8, 2 and 5, which give 128 + 2 + 16 = 146. The order of
  // the input leaves no trace in the mask.
  EXPECT_EQ(ClosedWindowsMask({10, 2, 5}), 128 | 2 | 16);
  // The added 64 is layout 7, that is group 9. Reopening runs in ascending group order, whatever
  // order the windows were closed in.
  EXPECT_EQ(GroupsToReopen(128 | 2 | 16 | 64), (std::vector<int>{2, 5, 9, 10}));
  EXPECT_EQ(GroupsToReopen(ClosedWindowsMask({2, 3, 4, 5, 6, 9, 10})), (std::vector<int>{2, 3, 4, 5, 6, 9, 10}));
  // Bit 1 and bits past the profile name no window.
  EXPECT_TRUE(GroupsToReopen(1 | 256).empty());
}

// A hidden window opens whatever is active. A visible one closes when it is itself active, or when
// its button is pressed from the main window; in the remaining cases it only gets the focus.
TEST(GroupButtonTest, OpensClosesOrOnlyFocuses) {
  using A = ActiveWindow;
  using P = GroupPress;
  const struct {
    bool visible;
    ActiveWindow active;
    GroupPress how;
    GroupButtonAction action;
  } cases[] = {
      {false, A::Own, P::Key, GroupButtonAction::Open},       {false, A::Main, P::Button, GroupButtonAction::Open},
      {false, A::Other, P::Key, GroupButtonAction::Open},     {true, A::Own, P::Key, GroupButtonAction::Close},
      {true, A::Own, P::Button, GroupButtonAction::Close},    {true, A::Main, P::Button, GroupButtonAction::Close},
      // A key pressed in the main window brings the open window forward; it never closes it unseen.
      {true, A::Main, P::Key, GroupButtonAction::Focus},      {true, A::Other, P::Key, GroupButtonAction::Focus},
      {true, A::Other, P::Button, GroupButtonAction::Focus},
  };
  for (const auto& c : cases)
    EXPECT_EQ(GroupButtonPressed(c.visible, c.active, c.how), c.action)
        << c.visible << " " << static_cast<int>(c.active) << " " << static_cast<int>(c.how);
}

// Builds the mask with bit g for group g, so {2, 3} gives 4 + 8 = 12. This differs from the
// closed-windows mask, whose bits follow the layout numbers.
uint32_t Visible(std::initializer_list<int> groups) {
  uint32_t m = 0;
  for (int g : groups) m |= 1u << g;
  return m;
}

// The checks apply in order: active equal to previous gives 0, a visible active window keeps the
// focus, and otherwise the visible window with the highest group number is expected. That is why
// {2, 3, 9, 10} yields 10 and {6, 5} yields 6. With nothing visible the target is 1, the main
// window.
TEST(RefocusTest, ActiveWindowThenTheLowestVisibleThenTheMainWindow) {
  const struct {
    int active, previous;
    uint32_t visible;
    // Zero means that the focus is not moved, as distinct from 1, which names the main window.
    int target;
  } cases[] = {
      {3, 2, Visible({2, 3}), 3},
      {12, 2, Visible({2, 12}), 12},       // a configuration window
      {4, 2, Visible({2, 3}), 3},          // the active one closed: route before network
      {4, 2, Visible({2, 3, 9, 10}), 10},  // the profile view first
      {4, 2, Visible({2, 9}), 9},
      {4, 2, Visible({6, 5}), 6},
      {4, 4, Visible({2, 3}), 0},          // active equals previous: the focus stays
      {4, 2, Visible({}), 1},
      {1, 3, Visible({3}), 3},             // the desktop is not a window of its own
  };
  for (const auto& c : cases)
    EXPECT_EQ(RefocusTarget(c.active, c.previous, c.visible), c.target) << c.active << "/" << c.previous;
}

// The sheets show the same text initially and after closing. The two views name their key only in
// the initial hint, so the closed hint cannot stand in for it.
TEST(GroupButtonTest, HintsNameTheirKeys) {
  const struct {
    int group;
    const char* initial;
    const char* open;
    const char* closed;
    const char* key;
  } cases[] = {
      {2, "Otwarcie grupy SIEĆ <Alt + S>", "Zamknięcie grupy SIEĆ <Alt + S>", "Otwarcie grupy SIEĆ <Alt + S>", "Alt+S"},
      {3, "Otwarcie grupy TRASA <Alt + T>", "Zamknięcie grupy TRASA <Alt + T>", "Otwarcie grupy TRASA <Alt + T>",
       "Alt+T"},
      {4, "Otwarcie grupy ODCINKI <Alt + D>", "Zamknięcie grupy ODCINKI <Alt + D>", "Otwarcie grupy ODCINKI <Alt + D>",
       "Alt+D"},
      {5, "Otwarcie grupy OBIEKTY <Alt + O>", "Zamknięcie grupy OBIEKTY <Alt + O>", "Otwarcie grupy OBIEKTY <Alt + O>",
       "Alt+O"},
      {6, "Otwarcie grupy GEOLOGIA <Alt + G>", "Zamknięcie grupy GEOLOGIA <Alt + G>",
       "Otwarcie grupy GEOLOGIA <Alt + G>", "Alt+G"},
      {9, "Podgląd Planu sytuacyjnego <F9>", "Zamknięcie podglądu Planu sytuacyjnego", "Podgląd Planu sytuacyjnego",
       "F9"},
      {10, "Podgląd Profilu podłużnego <F10>", "Zamknięcie podglądu Profilu podłużnego", "Podgląd Profilu podłużnego",
       "F10"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.group);
    EXPECT_EQ(GroupButtonHint(c.group, HintState::Initial), c.initial);
    EXPECT_EQ(GroupButtonHint(c.group, HintState::Open), c.open);
    EXPECT_EQ(GroupButtonHint(c.group, HintState::Closed), c.closed);
    EXPECT_STREQ(GroupKey(c.group), c.key);
  }
  // A group without a hint gives an empty string.
  EXPECT_EQ(GroupButtonHint(1, HintState::Initial), "");
}

// ---- captions

CaptionFacts Facts() {
  CaptionFacts f;
  f.FileTitle = "Osiedle";
  f.FileState = "Zapisany";
  f.ProjectCount = 1;
  f.ProjectNumber = 3;
  f.ProjectId = "Kanał";
  // The version is printed after "Profil:" and the number in brackets, so these two values read
  // "Profil: 1  (2)".
  f.ProfileVersion = "1";
  f.ProfileNumber = "2";
  return f;
}

TEST(CaptionTest, DesktopCaptionCountsProjectsInPolish) {
  // A single project is named after a colon, or left unnamed if its id is empty; from two on the
  // caption adds "bieżący:" and writes "Bez nazwy" for an empty id. Counts 2 to 4 take "projekty"
  // after two blanks, while 5 and more, 22 included, take "projektów" after one. A count of 0
  // drops the project part. Any nonzero flow in the table reads "ciśnieniowy".
  const struct {
    int projects;
    const char* id;
    int flow;
    const char* caption;
  } cases[] = {
      {1, "", 0, "Osiedle (Zapisany), 1 projekt, grawitacyjny"},
      {1, "Kanał", 1, "Osiedle (Zapisany), 1 projekt: Kanał, ciśnieniowy"},
      {2, "Kanał", 0, "Osiedle (Zapisany), 2  projekty, bieżący: Kanał, grawitacyjny"},
      {3, "", 0, "Osiedle (Zapisany), 3  projekty, bieżący: Bez nazwy, grawitacyjny"},
      {4, "Ź", 0, "Osiedle (Zapisany), 4  projekty, bieżący: Ź, grawitacyjny"},
      {5, "Kanał", 0, "Osiedle (Zapisany), 5 projektów, bieżący: Kanał, grawitacyjny"},
      {22, "Kanał", 2, "Osiedle (Zapisany), 22 projektów, bieżący: Kanał, ciśnieniowy"},
      {0, "Kanał", 0, "Osiedle (Zapisany), grawitacyjny"},
  };
  for (const auto& c : cases) {
    CaptionFacts f = Facts();
    f.ProjectCount = c.projects;
    f.ProjectId = c.id;
    f.Flow = c.flow;
    EXPECT_EQ(FormatGroupCaption("PULPIT", f), c.caption) << c.projects;
  }
  CaptionFacts closed = Facts();
  // With the projects closed the caption is empty for the desktop and for a sheet alike, although
  // the other facts are still filled in.
  closed.ProjectsOpen = false;
  EXPECT_EQ(FormatGroupCaption("PULPIT", closed), "");
  EXPECT_EQ(FormatGroupCaption("SIEĆ", closed), "");
}

TEST(CaptionTest, PadBeforeTheProfileCountsCharacters) {
  // The pad is 17 less the number of characters, held between 0 and 10. Nine characters give 8
  // blanks and 17 give none. Counting bytes would go wrong on Polish letters: 16 characters in 32
  // bytes would get no blank instead of one.
  const struct {
    const char* id;
    int pad;
  } cases[] = {
      {"", 10},
      {"Kanał", 10},                // 5 characters, 6 bytes: 12 blanks capped at 10
      {"Łódź-Żółć", 8},             // 9 characters, 14 bytes
      {"Ściek Źródłowy", 3},        // 14 characters
      {"Ąąąąąąąąąąąąąąąą", 1},      // 16 characters, 32 bytes
      {"ŚŚŚŚŚŚŚŚŚŚŚŚŚŚŚŚŚ", 0},     // 17 characters
      {"ŚŚŚŚŚŚŚŚŚŚŚŚŚŚŚŚŚŚŚŚ", 0},  // longer
  };
  for (const auto& c : cases) {
    CaptionFacts f = Facts();
    f.ProjectId = c.id;
    f.ProfileCount = 4;
    EXPECT_EQ(FormatGroupCaption("SIEĆ", f), std::string("SIEĆ,   Projekt: 3  ") + c.id + "," + std::string(c.pad, ' ') +
                                                 "Profil: 1  (2)   Liczba profili: 4")
        << c.id;
  }
}

// The sheets share the head and differ in the count that follows it. Segments are one fewer than
// the route nodes, 7 - 1 = 6, unless the trench page is shown, when the 3 trench rows are counted
// instead.
TEST(CaptionTest, SheetCaptionsCarryTheirCounts) {
  CaptionFacts f = Facts();
  f.ProjectId = "Kanał Żerań";  // 11 characters: 6 blanks
  f.ProfileId = "Ul. Wąska";
  f.ProfileNumber = "2.1.4";
  f.ProfileCount = 12;
  f.RouteNodes = 7;
  f.TrenchRows = 3;
  f.ObjectRows = 15;
  f.Boreholes = 2;
  f.DescriptionRows = 9;
  const std::string head = ",   Projekt: 3  Kanał Żerań,      Profil: 1  (2.1.4)   Ul. Wąska";
  const struct {
    const char* name;
    int extraRows;
    bool trenchPage;
    int sideways;
    const char* tail;
  } cases[] = {
      {"SIEĆ", 0, false, 0, "   Liczba profili: 12"},
      {"SIEĆ", 0, false, 1, "   Liczba profili: 12     przesuwanie kursora w bok"},
      {"TRASA", 0, false, 0, "   Liczba węzłów: 7"},
      {"TRASA", 40, false, 2, "   Liczba węzłów: 7 (+40)     przesuwanie kursora w bok"},
      {"ODCINKI", 0, false, 0, "   Liczba odcinków: 6"},
      {"ODCINKI", 0, true, 0, "   Liczba odcinków: 3"},
      {"OBIEKTY", 0, false, 1, "   Liczba rekordów: 15     przesuwanie kursora w bok"},
      {"GEOLOGIA", 0, false, 0, "   Liczba odwiertów: 2"},
      {"OPISY PIONOWE", 0, false, 1, "   Liczba rekordów: 9"},
      {"PLAN", 0, false, 1, ""},
  };
  // Runs parallel to the cases above by position: a case added or moved there needs the same
  // change here. Zero marks the two names that have no sideways switch of their own.
  const int groupOf[] = {2, 2, 3, 3, 4, 4, 5, 6, 0, 0};
  int i = 0;
  for (const auto& c : cases) {
    // A copy for each case, so that the switches set below do not carry over into the next one.
    CaptionFacts g = f;
    g.RouteExtraRows = c.extraRows;
    g.TrenchPage = c.trenchPage;
    // Only the case's own switch is set, and any nonzero value, 1 or 2, must bring up the cursor
    // text.
    if (groupOf[i]) g.Sideways[static_cast<size_t>(groupOf[i])] = c.sideways;
    else g.Sideways.fill(c.sideways);  // a switch of another sheet never shows here
    // Keeps the index in step with the loop over the cases.
    ++i;
    EXPECT_EQ(FormatGroupCaption(c.name, g), c.name + head + c.tail) << c.name;
  }
  // A switch of another sheet does not reach this one.
  CaptionFacts other = f;
  other.Sideways[kGroupRoute] = 1;
  EXPECT_EQ(FormatGroupCaption("SIEĆ", other), "SIEĆ" + head + "   Liczba profili: 12");
  // A profile without nodes has no segments.
  CaptionFacts empty = f;
  // Nodes less one would be -1 here; the count has to stop at 0.
  empty.RouteNodes = 0;
  EXPECT_EQ(FormatGroupCaption("ODCINKI", empty), "ODCINKI" + head + "   Liczba odcinków: 0");
}

TEST(CaptionTest, ProfileCaptionNamesDescriptionsAndSlopes) {
  // Bit 0 of the dictionary value turns the descriptions part on, and bit 1 chooses "tłumaczone"
  // over "znaczeniowe". The bilingual suffix appears for 5, which has bit 2, and for 11, which has
  // bit 3. In the options only bit 8 changes the slope text: 0x100 does, 0xff with all the lower
  // bits set does not.
  const struct {
    int dictionary, options;
    const char* tail;
  } cases[] = {
      {0, 0, ",   spadki rzeczywiste lub ręczne (+ wyliczone)"},
      {2, 0, ",   spadki rzeczywiste lub ręczne (+ wyliczone)"},  // bit 0 off: nothing of it
      {1, 0, "   Opisy znaczeniowe,   spadki rzeczywiste lub ręczne (+ wyliczone)"},
      {3, 0, "   Opisy tłumaczone,   spadki rzeczywiste lub ręczne (+ wyliczone)"},
      {5, 0x100, "   Opisy znaczeniowe - dwujęzyczne,   spadki wyliczone (+ rzeczywiste) lub ręczne (+ wyliczone)"},
      {11, 0xff, "   Opisy tłumaczone - dwujęzyczne,   spadki rzeczywiste lub ręczne (+ wyliczone)"},
  };
  for (const auto& c : cases) {
    CaptionFacts f = Facts();
    f.DictionaryBits = c.dictionary;
    f.OptionWord11 = c.options;
    // The five characters of "Kanał" give the full pad of 10 blanks before the profile.
    EXPECT_EQ(FormatGroupCaption("PROFIL", f), std::string("PROFIL,   Projekt: 3  Kanał,          Profil: 1  (2)") + c.tail)
        << c.dictionary << "/" << c.options;
  }
}

TEST(CaptionTest, ProjectCaption) {
  // This caption stops after the project's id, with neither pad nor profile.
  EXPECT_EQ(FormatProjectCaption("Konfiguracja rysunku", Facts()), "Konfiguracja rysunku,   Projekt: 3  Kanał");
}

// The facts come from the open file's tables: the project, its profiles, the current profile's
// route nodes and further route rows.
class CaptionFactsTest : public shelltest::MainFormFixture {};

// Runs against a started program instead of hand-filled facts. The facts are a snapshot, so they
// are gathered again after each change to the tables or controls.
TEST_F(CaptionFactsTest, ComeFromTheOpenFilesTables) {
  Start();
  // Adds profiles 2 and 3 to project 1. With the one present after Start() that makes the three
  // expected below, and the last one added is the current one.
  for (int k = 2; k <= 3; ++k) compute::AddProfile(P(), ui::Shell(), 1, k, 0, 0);
  const CaptionFacts f = GatherCaptionFacts(P());
  EXPECT_TRUE(f.ProjectsOpen);
  EXPECT_EQ(f.FileTitle, "Bez nazwy");
  EXPECT_EQ(f.ProjectCount, 1);
  EXPECT_EQ(f.ProjectNumber, 1);
  EXPECT_EQ(f.ProfileCount, 3);
  // A new profile stands current with its outlet node.
  EXPECT_EQ(f.RouteNodes, 1);
  EXPECT_EQ(f.RouteExtraRows, 0);
  EXPECT_EQ(f.ProfileNumber, "3");
  // The profiles added are in no file yet: the caption says so.
  EXPECT_EQ(FormatGroupCaption("PULPIT", f), "Bez nazwy (Nie zapisany), 1 projekt, grawitacyjny");
  // The hook takes only the name and gathers the facts itself, so it must give the same text as
  // the direct call above.
  EXPECT_EQ(P().Hooks.FormatGroupCaption("PULPIT"), "Bez nazwy (Nie zapisany), 1 projekt, grawitacyjny");
  // Compared with the table's own count, so the test does not depend on how many description rows
  // a new file holds.
  EXPECT_EQ(f.DescriptionRows, P().DM->Opisy.RecordCount());
  EXPECT_FALSE(f.TrenchPage);
  P().Controls.SetItemIndex(ctl::FormOdcinki.PageControl1, 2);  // WYKOPY
  EXPECT_TRUE(GatherCaptionFacts(P()).TrenchPage) << "the segments count then counts the trench rows";

  // The project's dictionary bits reach the profile's caption.
  tables::Cursor& projects = P().DM->Projekty;
  // A field can be set only while the row is in edit mode, and the change is stored by Post(), so
  // the facts are gathered after it.
  projects.Edit();
  // The value 3 sets bits 0 and 1, which gives the translated descriptions looked for below.
  projects.Fields(data::field::Wersja).SetInteger(3);
  projects.Post();
  const CaptionFacts g = GatherCaptionFacts(P());
  EXPECT_EQ(g.DictionaryBits, 3);
  EXPECT_NE(FormatGroupCaption("PROFIL", g).find("   Opisy tłumaczone"), std::string::npos) << FormatGroupCaption("PROFIL", g);
}

}  // namespace
