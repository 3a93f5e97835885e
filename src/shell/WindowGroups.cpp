/*
 * Decides where the sheets and views stand, which of them close or reopen together, and what their
 * buttons, hints and captions say. The functions work on plain values, except GatherCaptionFacts,
 * which reads the program's cursors and controls. Only WindowPlacement keeps state between calls:
 * Release relies on the top that Place recorded for the same group. Groups pass through their
 * layout number into mask bits, so GroupsToReopen can undo ClosedWindowsMask. Captions take two
 * steps, with GatherCaptionFacts filling a CaptionFacts that the formatters then turn into text.
 */
#include "shell/WindowGroups.h"

#include "data/DrawingConfig.h"
#include "sheets/SegmentsSheetLayout.h"

#include <algorithm>
#include <cstdlib>

#include "data/AuxCursorSet.h"
#include "data/ControlNames.h"
#include "shell/FileCommands.h"
#include "data/MainCursorSet.h"
#include "data/Program.h"
#include "data/RowFields.h"
#include "data/SettingsModules.h"
#include "platform/tables/Cursor.h"
#include "platform/text/CodePage.h"

namespace shell {

namespace {

bool IsGroupWindow(int group) {
  return std::find(kGroupWindows.begin(), kGroupWindows.end(), group) != kGroupWindows.end();
}

struct GroupText {
  int group;
  const char* name;
  const char* key;
  const char* opening;
  const char* closing;
  // Null for the sheets; GroupButtonHint then falls back to `opening`.
  const char* closed;
};

// Views: `opening` is the first hint, `closing` the one while open, `closed` the one after.
const GroupText kTexts[] = {
    {kGroupNetwork, "SIEĆ", "Alt+S", "Otwarcie grupy SIEĆ <Alt + S>", "Zamknięcie grupy SIEĆ <Alt + S>", nullptr},
    {kGroupRoute, "TRASA", "Alt+T", "Otwarcie grupy TRASA <Alt + T>", "Zamknięcie grupy TRASA <Alt + T>", nullptr},
    {kGroupSegments, "ODCINKI", "Alt+D", "Otwarcie grupy ODCINKI <Alt + D>", "Zamknięcie grupy ODCINKI <Alt + D>",
     nullptr},
    {kGroupObjects, "OBIEKTY", "Alt+O", "Otwarcie grupy OBIEKTY <Alt + O>", "Zamknięcie grupy OBIEKTY <Alt + O>",
     nullptr},
    {kGroupBoreholes, "GEOLOGIA", "Alt+G", "Otwarcie grupy GEOLOGIA <Alt + G>", "Zamknięcie grupy GEOLOGIA <Alt + G>",
     nullptr},
    {kGroupPlan, "PLAN", "F9", "Podgląd Planu sytuacyjnego <F9>", "Zamknięcie podglądu Planu sytuacyjnego",
     "Podgląd Planu sytuacyjnego"},
    {kGroupProfile, "PROFIL", "F10", "Podgląd Profilu podłużnego <F10>", "Zamknięcie podglądu Profilu podłużnego",
     "Podgląd Profilu podłużnego"},
};

// Null for the desktop and for any number not in the table; callers turn that into an empty text.
const GroupText* TextOf(int group) {
  for (const GroupText& t : kTexts)
    if (t.group == group) return &t;
  return nullptr;
}

std::string Num(int n) { return std::to_string(n); }

}  // namespace

int LayoutNumberOfGroup(int group) {
  // The sheets have the same number in both schemes. Only the views differ: 9 becomes 7 and 10
  // becomes 8.
  if (group >= kGroupNetwork && group <= kGroupBoreholes) return group;
  if (group == kGroupPlan) return 7;
  if (group == kGroupProfile) return 8;
  return 0;
}

int GroupOfLayoutNumber(int layoutNumber) {
  if (layoutNumber >= kGroupNetwork && layoutNumber <= kGroupBoreholes) return layoutNumber;
  if (layoutNumber == 7) return kGroupPlan;
  if (layoutNumber == 8) return kGroupProfile;
  return 0;
}

int ClosedBitOfGroup(int group) {
  const int layout = LayoutNumberOfGroup(group);
  // Network has layout number 2 and gives 1 << 1 = 2; plan has 7 and gives 1 << 6 = 64. The test
  // for 0 also keeps the shift count from becoming -1.
  return layout ? 1 << (layout - 1) : 0;
}

bool IsGroupView(int group) { return group == kGroupPlan || group == kGroupProfile; }

const char* PlacementModeField(int group) {
  static const char* fields[] = {"T2", "T3", "T4", "T5", "T6", "T7", "T8"};
  const int layout = LayoutNumberOfGroup(group);
  // The first layout number is 2, hence the offset: network reads fields[0], "T2", and profile
  // reads fields[6], "T8".
  return layout ? fields[layout - 2] : "";
}

PlacementMode PlacementModeOf(int stored) {
  if (stored == 1) return PlacementMode::Upper;
  if (stored == 2) return PlacementMode::Lower;
  return PlacementMode::Auto;
}

// ---------------------------------------------------------------- placement

int WindowPlacement::LowerOffsetFor(int screenHeight) { return screenHeight > 700 ? 332 : 250; }

// nextTop_ is computed from the two members before it, which works because the class declares them
// in this order. With upperTop 100 and screenHeight 768 the lower windows start at 100 + 332 =
// 432.
WindowPlacement::WindowPlacement(int upperTop, int screenHeight)
    : upperTop_(upperTop), lowerOffset_(LowerOffsetFor(screenHeight)), nextTop_(upperTop + lowerOffset_) {}

int WindowPlacement::GroupTop(int group) const {
  return group >= 1 && group <= kMaxGroup ? tops_[static_cast<size_t>(group)] : 0;
}

// With an upper top of 100 and an offset of 332, three Auto windows opened in turn get 100, 432
// and 452. A Lower window takes the next cascade position even while the upper slot is free.
int WindowPlacement::Place(int group, PlacementMode mode) {
  int top;
  if (mode == PlacementMode::Upper) {
    top = upperTop_;
  } else if (mode == PlacementMode::Auto && !topSlotTaken_) {
    top = upperTop_;
    // Taking the free upper slot in Auto mode starts the cascade again at its first lower
    // position. An explicit Upper leaves nextTop_ where it is.
    nextTop_ = upperTop_ + lowerOffset_;
  } else {
    top = nextTop_;
  }
  // Other group numbers still get a top, but nothing is recorded that Release could free.
  if (group >= 1 && group <= kMaxGroup) tops_[static_cast<size_t>(group)] = top;
  // Only a window placed in the lower cascade moves nextTop_ on, so windows sharing the upper slot
  // use up no lower positions.
  if (top == upperTop_) topSlotTaken_ = true;
  else nextTop_ += kCascadeStep;
  return top;
}

// With lower windows at 432 and 452 nextTop_ is 472; releasing the one at 452 brings it back to
// 452, where the next lower window opens.
void WindowPlacement::Release(int group) {
  if (group < 1 || group > kMaxGroup) return;
  int& own = tops_[static_cast<size_t>(group)];
  if (own == upperTop_) {
    bool other = false;
    // The upper slot may be shared, so it becomes free only when no other recorded window has that
    // top.
    for (int g = 1; g <= kMaxGroup; ++g)
      if (g != group && tops_[static_cast<size_t>(g)] == upperTop_) other = true;
    if (!other) topSlotTaken_ = false;
  } else if (own > upperTop_ && own < nextTop_) {
    // nextTop_ only moves up the screen here. A position at or below it, left from before the
    // cascade started again, changes nothing.
    nextTop_ = own;
  }
  // Cleared last, because the tests above still need the old top. From here on GroupTop returns 0
  // for the group.
  own = 0;
}

// ---------------------------------------------------------------- closing and reopening

std::vector<int> GroupsToClose(int except, int f7) {
  // Opening the segments sheet (`except` 4) in mode 1 closes route, objects and boreholes; in mode
  // 2 the route sheet stays and only objects and boreholes close. With a sheet given and mode 0
  // the list is empty.
  std::vector<int> out;
  if (except == 0) out = {kGroupNetwork, kGroupPlan, kGroupProfile};
  if ((except == 0 || f7 == 1) && except != kGroupRoute) out.push_back(kGroupRoute);
  for (int g : {kGroupSegments, kGroupObjects, kGroupBoreholes})
    if ((except == 0 || f7 > 0) && except != g) out.push_back(g);
  return out;
}

bool OpeningClosesOthers(int group, int f7) { return f7 > 0 && group >= kGroupRoute && group <= kGroupBoreholes; }

int ClosedWindowsMask(const std::vector<int>& closedVisibleGroups) {
  int mask = 0;
  // A group that names no window adds 0, and a repeated group sets the same bit again, so neither
  // disturbs the mask.
  for (int g : closedVisibleGroups) mask |= ClosedBitOfGroup(g);
  return mask;
}

// The order comes from kGroupWindows and not from the order in which the windows were closed. A
// mask of 66 (2 + 64) gives network, then plan.
std::vector<int> GroupsToReopen(int mask) {
  std::vector<int> out;
  for (int g : kGroupWindows)
    if (mask & ClosedBitOfGroup(g)) out.push_back(g);
  return out;
}

GroupButtonAction GroupButtonPressed(bool visible, ActiveWindow active, GroupPress how) {
  if (!visible) return GroupButtonAction::Open;
  if (active == ActiveWindow::Own || (active == ActiveWindow::Main && how == GroupPress::Button))
    return GroupButtonAction::Close;
  return GroupButtonAction::Focus;
}

int RefocusTarget(int activeGroup, int previousGroup, uint32_t visibleGroups) {
  // The range test comes first, so that the shift count stays within the width of the mask.
  auto visible = [&](int g) { return g >= 1 && g <= 16 && (visibleGroups & (1u << g)) != 0; };
  // The desktop never counts as a hit here. When it is the active group and differs from the
  // previous one, the search below still looks for an open window.
  if (activeGroup != kGroupDesktop && visible(activeGroup)) return activeGroup;
  if (activeGroup == previousGroup) return 0;
  // Views come before sheets: with plan and objects visible (512 + 32), active group 3 and
  // previous group 4, the answer is plan.
  for (int g : {kGroupProfile, kGroupPlan, kGroupBoreholes, kGroupObjects, kGroupSegments, kGroupRoute, kGroupNetwork})
    if (visible(g)) return g;
  return kGroupDesktop;
}

std::string GroupButtonHint(int group, HintState state) {
  const GroupText* t = TextOf(group);
  if (!t) return {};
  if (state == HintState::Open) return t->closing;
  // Sheets have no `closed` text and show the opening hint again.
  if (state == HintState::Closed && t->closed) return t->closed;
  return t->opening;
}

const char* GroupKey(int group) {
  const GroupText* t = TextOf(group);
  return t ? t->key : "";
}

const char* GroupName(int group) {
  const GroupText* t = TextOf(group);
  return t ? t->name : "";
}

// ---------------------------------------------------------------- captions

std::string FormatProjectCaption(std::string_view title, const CaptionFacts& f) {
  return std::string(title) + ",   Projekt: " + Num(f.ProjectNumber) + "  " + f.ProjectId;
}

std::string FormatGroupCaption(std::string_view name, const CaptionFacts& f) {
  if (!f.ProjectsOpen) return {};
  if (name == "PULPIT") {
    std::string s = f.FileTitle + " (" + f.FileState + ")";
    const int n = f.ProjectCount;
    // The count picks the Polish noun form; a count of 0 adds nothing.
    if (n == 1) s += ", 1 projekt";
    else if (n >= 2 && n <= 4) s += ", " + Num(n) + "  projekty";
    else if (n > 4) s += ", " + Num(n) + " projektów";
    // An unnamed project is called "Bez nazwy" only when there are several to tell apart; a single
    // unnamed one adds no text.
    if (n >= 2) s += ", bieżący: " + (f.ProjectId.empty() ? std::string("Bez nazwy") : f.ProjectId);
    else if (n == 1 && !f.ProjectId.empty()) s += ": " + f.ProjectId;
    s += f.Flow == 0 ? ", grawitacyjny" : ", ciśnieniowy";
    return s;
  }
  const size_t idChars = text::Utf8Length(f.ProjectId);
  // Fills the ID up to 17 characters but with at most 10 blanks: 12 characters get 5, 5 characters
  // get 10, 17 or more get none. The comparison comes first because the subtraction is unsigned
  // and would wrap.
  const size_t pad = idChars >= 17 ? 0 : std::min<size_t>(17 - idChars, 10);
  std::string s = std::string(name) + ",   Projekt: " + Num(f.ProjectNumber) + "  " + f.ProjectId + "," +
                  std::string(pad, ' ') + "Profil: " + f.ProfileVersion + "  (" +
                  f.ProfileNumber + ")";
  if (!f.ProfileId.empty()) s += "   " + f.ProfileId;
  int sideways = 0;
  if (name == "PROFIL") {
    // Bit 0 switches the whole remark on, so the other bits are ignored without it. A value of 5
    // (bits 0 and 2) gives "Opisy znaczeniowe - dwujęzyczne".
    if (f.DictionaryBits & 1) {
      s += (f.DictionaryBits & 2) ? "   Opisy tłumaczone" : "   Opisy znaczeniowe";
      if (f.DictionaryBits & 12) s += " - dwujęzyczne";
    }
    s += (f.OptionWord11 & 0x100) ? ",   spadki wyliczone (+ rzeczywiste) lub ręczne (+ wyliczone)"
                                  : ",   spadki rzeczywiste lub ręczne (+ wyliczone)";
  } else if (name == "SIEĆ") {
    s += "   Liczba profili: " + Num(f.ProfileCount);
    sideways = f.Sideways[kGroupNetwork];
  } else if (name == "TRASA") {
    s += "   Liczba węzłów: " + Num(f.RouteNodes);
    if (f.RouteExtraRows > 0) s += " (+" + Num(f.RouteExtraRows) + ")";
    sideways = f.Sideways[kGroupRoute];
  } else if (name == "ODCINKI") {
    // Segments lie between neighbouring nodes, so 9 nodes make 8 segments. The lower limit keeps
    // an empty route at 0 instead of -1. On the trench page the table's own rows are counted.
    s += "   Liczba odcinków: " + Num(f.TrenchPage ? f.TrenchRows : std::max(f.RouteNodes - 1, 0));
    sideways = f.Sideways[kGroupSegments];
  } else if (name == "OBIEKTY") {
    s += "   Liczba rekordów: " + Num(f.ObjectRows);
    sideways = f.Sideways[kGroupObjects];
  } else if (name == "GEOLOGIA") {
    s += "   Liczba odwiertów: " + Num(f.Boreholes);
    sideways = f.Sideways[kGroupBoreholes];
  } else if (name == "OPISY PIONOWE") {
    s += "   Liczba rekordów: " + Num(f.DescriptionRows);
  }
  // Only the sheet branches set `sideways`, so a view or "OPISY PIONOWE" never gets this remark.
  if (sideways > 0) s += "     przesuwanie kursora w bok";
  return s;
}

// Reads counts and current rows without moving a cursor, so it can run without disturbing the row
// the user is on.
CaptionFacts GatherCaptionFacts(data::Program& p) {
  namespace field = data::field;
  CaptionFacts f;
  f.FileTitle = p.File.FileTitle;
  f.FileState = shell::ShownFileState(p.File);
  tables::Cursor& projects = p.DM->Projekty;
  f.ProjectsOpen = projects.Active();
  // With the projects table closed only the file's title and state are filled; FormatGroupCaption
  // returns an empty text for such facts.
  if (!f.ProjectsOpen) return f;
  // A closed cursor counts as empty, which also keeps the field reads below from touching a table
  // that has no current row.
  auto count = [](tables::Cursor& c) { return c.Active() ? c.RecordCount() : 0; };
  f.ProjectCount = count(projects);
  if (f.ProjectCount > 0) {
    f.ProjectNumber = projects.Fields(field::Projekt).AsInteger();
    f.ProjectId = projects.Fields(field::ID).AsString();
    f.Flow = projects.Fields(field::ODC).AsInteger();
    // The same column name serves two purposes: in a project row it holds the description bits, in
    // a profile row the version number shown in the caption.
    f.DictionaryBits = projects.Fields(field::Wersja).AsInteger();
  }
  if (p.DrawingConfig) f.OptionWord11 = p.DrawingConfig->OptionWords[11];
  tables::Cursor& profile = p.DM->Profile;
  f.ProfileCount = count(profile);
  if (f.ProfileCount > 0) {
    f.ProfileVersion = std::to_string(profile.Fields(field::Wersja).AsInteger());
    f.ProfileId = profile.Fields(field::ID).AsString();
    f.ProfileNumber = data::TDP::ProfileIdOfRow(profile);
  }
  // The profile's route as it is now (an append or a delete changes it between profile changes):
  // its nodes, and every other row of it (terrain points).
  f.RouteNodes = count(p.DP->TrasaPom);
  // TrasaAll with 12 rows and 9 nodes gives 3 further rows. The limit at 0 matters when TrasaAll
  // is closed and counts as 0 while TrasaPom is open.
  f.RouteExtraRows = std::max(count(p.DP->TrasaAll) - f.RouteNodes, 0);
  f.TrenchRows = count(p.DM->Wykopy);
  f.TrenchPage = p.Controls.ItemIndex(ctl::FormOdcinki.PageControl1) == static_cast<int>(sheets::TSegmentPage::Trench);
  f.ObjectRows = count(p.DM->Obiekty);
  f.Boreholes = count(p.DM->Odwierty);
  f.DescriptionRows = count(p.DM->Opisy);
  tables::Cursor& config = p.DMC->Config;
  // Without a row, or without the field for a sheet, its sideways value stays 0 and the caption
  // omits the remark.
  if (config.Active() && !config.IsEmpty())
    for (int k = kGroupNetwork; k <= kGroupBoreholes; ++k)
      if (tables::Field* sw = config.FindField("K" + std::to_string(k))) f.Sideways[static_cast<size_t>(k)] = sw->AsInteger();
  return f;
}

int ExpandedHeight(int top, int bottom, int border) {
  // A top of 432, bottom of 1040 and border of 40 give 568. With a top of 900 only 100 would be
  // left, so the result is 250.
  return std::max(kLeastExpandedHeight, bottom - top - border);
}

int SheetOpeningHeight(int storedF8, int standardHeight, int top, int screenBottom) {
  if (storedF8 != 1) return standardHeight;
  // With a standard height of 332 and a screen bottom of 1040, a top of 432 gives 608, while a top
  // of 800 leaves 240 and so keeps 332.
  return std::max(standardHeight, screenBottom - top);
}

}  // namespace shell
