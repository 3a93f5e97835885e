/*
 * Runs the text-settings window: each tab pairs a filtered view of the project's texts (CfgTxt)
 * with a table of named sets (Zestaw) and their rows (Dane), and rows are copied either way. Tab,
 * direction and the default-sets tick live in the ui controls; TabChange opens the tab's tables,
 * RGStronaClick writes the captions and ApplyGridMode sets filter and grid mode. Tab changes,
 * transfers and option clicks return while BusyFlag is set, so the busy scope must end before a
 * follow-up that changes tabs. Transfers that changed the project end in a recalculation or
 * catalogue pass and a redraw.
 */
#include "shell/TextConfigWindow.h"

#include <string>
#include <vector>

#include "data/AuxCursorSet.h"
#include "data/ControlNames.h"
#include "data/MainCursorSet.h"
#include "data/Program.h"
#include "data/RowFields.h"
#include "data/SettingsModules.h"
#include "edit/ConfigEvents.h"
#include "edit/DrawingViews.h"
#include "edit/FieldEdit.h"
#include "edit/ProfileRecalculation.h"
#include "platform/tables/Cursor.h"
#include "platform/ui/ShellServices.h"
#include "sheets/ObjectTypePickers.h"
#include "shell/TextValueCopy.h"
#include "shell/WindowGroups.h"

namespace shell {

namespace {

using tables::Cursor;
using tables::DataSetState;
namespace field = data::field;

constexpr std::array<const char*, 5> kNoTitles{"", "", "", "", ""};

// The position in this array is the tab number, which is not the N1 value the filter selects:
// ELEMENTY is tab 3 with N1 = 4, and ODCINKI is tab 4 with N1 = 3. GridKey, the help sheets and
// the stored tab count by position.
const std::array<TTextTabLayout, kTextTabCount> kTabs{{
    {"SŁOWNIK", 0, "(N1 = 0)", "Config2.DB", "Config3.DB", TextGrid::Dictionary, true, {true, true, true}, "", false,
     kNoTitles},
    {"UZBROJENIE", 1, "(N1 = 1)", "Config21.db", "Config31.db", TextGrid::Objects, true, {true, false, false}, "",
     false, {"Typ lub Rodz", "Rz. osi", "Rz. dna", "Wymiar", "Opis 1"}},
    {"ARMATURA", 2, "(N1 = 2)", "Config22.db", "Config32.db", TextGrid::Objects, true, {false, true, false}, "", false,
     {"Typ lub Rodz", "Rz. górna", "Rz. dolna", "Szer. (dł.)", "Opis 1"}},
    {"ELEMENTY", 4, "(N1 = 4)", "Config25.db", "Config35.db", TextGrid::Objects, true, {false, false, true}, "", false,
     {"Typ lub Rodz", "Rzędna", "Długość", "Wymiar", "Opis 1"}},
    {"ODCINKI", 3, "(N1 = 3)", "Config23.db", "Config33.db", TextGrid::Pipes, false, {false, false, false},
     "KATALOG ODCINKÓW", true, kNoTitles},
    {"STUDNIE", 5, "(N1 = 5)", "Config26.db", "Config36.db", TextGrid::Wells, false, {false, false, false},
     "KATALOG STUDNI", false, kNoTitles},
}};

// The fields a transfer carries between a set row and a project row (besides the set's name).
constexpr int kCarried[] = {1, 2, 9, 27, 28, 29, 30, 32, 33, 34, 35, 39, 40};

// State is asked only of an open cursor. Insert counts as editing, so a freshly appended row is
// posted by PostWhenEditing as well.
bool Editing(Cursor& c) {
  return c.Active() && (c.State() == DataSetState::Edit || c.State() == DataSetState::Insert);
}
void PostWhenEditing(Cursor& c) {
  if (Editing(c)) c.Post();
}

// A set table names its columns after the project's field numbers, so 27 becomes "N27". That is
// why the one list kCarried can serve both sides of a transfer.
std::string SetField(int n) { return "N" + std::to_string(n); }

// Ctrl+Up and Ctrl+Down copy only the values and texts.
bool CopiedField(int n) { return (n >= 27 && n <= 30) || (n >= 32 && n <= 35) || n == 39 || n == 40; }

}  // namespace

// A number outside the tabs, such as -1, gives the layout of the first tab instead of reading past
// the array.
const TTextTabLayout& TextTabLayout(int tab) { return kTabs[tab >= 0 && tab < kTextTabCount ? tab : 0]; }

// Without the default-sets tick the direction makes no difference. With it, each direction has its
// own colour and flags, so the mode must be worked out again whenever either control changes.
TTextGridMode TextGridMode(bool defaultSets, int direction) {
  if (!defaultSets) return {false, kWhite, false};
  if (direction == kFromProjectToSet) return {false, kInfoBk, true};
  return {true, kSilver, false};
}

// Wersja is a set of bits: 1 on, 2 method, 4 basic, 8 second, 16 extra, 32 advanced. For example
// 39 = 1 + 2 + 4 + 32 means on, method 1, basic and advanced. When bit 1 is clear the others are
// not looked at, and the result keeps its initial values.
TDictionaryOptions DictionaryOptionsOf(int32_t wersja) {
  TDictionaryOptions o;
  o.On = (wersja & 1) != 0;
  if (!o.On) {
    o.GroupCaption = "Słownik wyłączony";
    return o;
  }
  o.GroupCaption = "Zastąpienie nazw wewnętrznych i skrótów";
  o.Method = (wersja >> 1) & 1;
  o.Basic = (wersja & 4) != 0;
  o.Second = (wersja & 8) != 0;
  o.Extra = (wersja & 16) != 0;
  o.Advanced = (wersja & 32) != 0;
  o.AdvancedShown = true;
  o.DetailShown = o.Advanced;
  o.DetailEnabled = o.Advanced;
  o.DescriptionsCaption =
      o.Method == 1 ? "Dwuwierszowo: tłumaczenie/znaczenie" : "Dwuwierszowo: znaczenie/tłumaczenie";
  return o;
}

// The counterpart of DictionaryOptionsOf: on, method 1, basic and advanced give 1 + 2 + 4 + 32 =
// 39. Without the advanced tick the method, basic and second ticks are dropped, and extra survives
// only when it was the box clicked. On with extra ticked therefore gives 17 for that click and 1
// for another.
int32_t WersjaOfTicks(const TDictionaryTicks& t, bool extraClick) {
  const int32_t on = t.On ? 1 : 0;
  if (t.Advanced)
    return on + 2 * (t.Method == 1 ? 1 : 0) + 4 * t.Basic + 8 * t.Second + 16 * t.Extra + 32;
  return extraClick ? on + 16 * t.Extra : on;
}

// ---------------------------------------------------------------- the window

TFormTxt::TFormTxt(data::Program& program) : p_(program) {
  // The tab control stays hidden until FormShow. ProjectSummaryShown tests both the exists mark
  // and that visibility, so it leaves a window not yet shown alone.
  ui::Controls& ui = p_.Controls;
  ui.SetChecked(ctl::FormTxt.exists, true);
  ui.SetChecked(ctl::FormTxt.CBZestaw, false);
  ui.SetItemIndex(ctl::FormTxt.RGStrona, kFromSetToProject);
  ui.SetItemIndex(ctl::FormTxt.TabControl1, 0);
  ui.SetVisible(ctl::FormTxt.TabControl1, false);
  // The program holds this object's address from here on, so the object must stay in place until
  // the destructor takes the listener off.
  p_.AddListener(this);
}

TFormTxt::~TFormTxt() {
  if (!closed_) FormClose();
  p_.RemoveListener(this);
}

int TFormTxt::Tab() const { return p_.Controls.ItemIndex(ctl::FormTxt.TabControl1); }
bool TFormTxt::DefaultSets() const { return p_.Controls.Checked(ctl::FormTxt.CBZestaw); }
int TFormTxt::Direction() const { return p_.Controls.ItemIndex(ctl::FormTxt.RGStrona); }

// The choice rests on Mode, which only ApplyGridMode updates. After a change of tick or direction,
// that must run before this is asked.
Cursor& TFormTxt::Shown() { return Mode.SetRows ? p_.DMT->Dane : p_.DM->CfgTxt; }

void TFormTxt::Notify() {
  if (Links.Changed) Links.Changed();
}

std::string TFormTxt::SetName() {
  Cursor& sets = p_.DMT->Zestaw;
  return sets.Active() && !sets.IsEmpty() ? sets.FieldByName("NrZest").AsString() : std::string();
}

bool TFormTxt::SetListEmpty() {
  Cursor& sets = p_.DMT->Zestaw;
  return !sets.Active() || sets.IsEmpty();
}

void TFormTxt::FormShow() {
  ui::Controls& ui = p_.Controls;
  // The tick is set before TabChange, which clears it again for every tab but the wells one.
  if (Links.HelpSheet && *Links.HelpSheet == kFirstTextHelpSheet + kWellsTab)
    ui.SetChecked(ctl::FormTxt.CBZestaw, true);
  const int tab = Links.DescriptionsWindowTab ? *Links.DescriptionsWindowTab : 0;
  ui.SetItemIndex(ctl::FormTxt.TabControl1, tab >= 0 && tab < kTextTabCount ? tab : 0);
  ui.SetVisible(ctl::FormTxt.TabControl1, true);
  TabChange(Tab());
  RGStronaClick(Direction());
  // CONFIG F10: 0 opens the window collapsed, 1 expanded.
  Cursor& config = p_.DMC->Config;
  // An F10 other than 0 or 1, or a missing field, leaves Collapsed as it was.
  if (config.Active() && !config.IsEmpty()) {
    if (tables::Field* f10 = config.FindField("F10")) {
      if (f10->AsInteger() == 0 && !Collapsed) Collapsed = true;
      else if (f10->AsInteger() == 1 && Collapsed) Collapsed = false;
    }
  }
  {
    data::BusyScope busy(p_);
    ShowDictionaryOptions();
  }
  Notify();
}

void TFormTxt::FormActivate() {
  if (Links.CloseConfigWindows) Links.CloseConfigWindows(kTextConfigGroup);
  if (Links.ActiveGroup && Links.PreviousGroup) {
    *Links.PreviousGroup = *Links.ActiveGroup;
    *Links.ActiveGroup = kTextConfigGroup;
  }
}

// Open edits are posted before anything is recalculated. Only the first flag found set, in the
// order catalogue, objects, dictionary, chooses the work that follows. After FormClose nothing
// happens, since the set cursors are already closed.
void TFormTxt::FormDeactivate() {
  if (closed_) return;
  tables::Session::ActionScope action(p_.Session);
  PostWhenEditing(p_.DM->CfgTxt);
  PostWhenEditing(p_.DMT->Dane);
  if (p_.CatalogueTextsChanged) {
    edit::ReapplyCatalogueCards(p_, ui::Shell());
    edit::RegenerateProfileView(p_, ui::Shell());
  } else if (p_.ObjectTextsChanged) {
    edit::RecalculateAllProfiles(p_, ui::Shell(), 0);
    edit::RegenerateProfileView(p_, ui::Shell());
  } else if (p_.DictionaryChanged) {
    edit::RecalculateAllProfiles(p_, ui::Shell(), 0);
    edit::RegenerateProfileView(p_, ui::Shell(), {.UpdateCrossings = true});
  }
}

// The closed_ mark lets both the window and the destructor call this, with the second call doing
// nothing. CfgTxt is left open; only the two set cursors are closed.
void TFormTxt::FormClose() {
  if (closed_) return;
  closed_ = true;
  p_.DMT->Zestaw.Close();
  p_.DMT->Dane.Close();
  if (Links.DescriptionsWindowTab) *Links.DescriptionsWindowTab = Tab();
  if (Links.EnableViewShortcuts) Links.EnableViewShortcuts();
  p_.Controls.SetChecked(ctl::FormTxt.exists, false);
  p_.Controls.SetVisible(ctl::FormTxt.TabControl1, false);
}

// Both cursors are closed before they are pointed at other tables, and they stay closed on return.
// Opening them is left to TabChange.
void TFormTxt::ReopenSetCursors(int tab) {
  data::TDMT& dmt = *p_.DMT;
  dmt.Dane.Close();
  dmt.Zestaw.Close();
  const TTextTabLayout& t = TextTabLayout(tab);
  dmt.Zestaw.SetTable(p_.ConfigDb(), t.SetTable);
  dmt.Dane.SetTable(p_.ConfigDb(), t.RowTable);
}

void TFormTxt::TabChange(int tab) {
  if (p_.BusyFlag) return;
  if (tab < 0 || tab >= kTextTabCount) return;
  {
    data::BusyScope busy(p_);
    p_.Controls.SetItemIndex(ctl::FormTxt.TabControl1, tab);
    if (Links.HelpSheet) *Links.HelpSheet = kFirstTextHelpSheet + tab;
    const bool wellsSheet = Links.HelpSheet && *Links.HelpSheet == kFirstTextHelpSheet + kWellsTab;
    // Other tabs start in the direction from set to project with the default-sets tick off; the
    // wells tab keeps both. Without a HelpSheet link the wells tab is treated like the others.
    if (!wellsSheet) {
      p_.Controls.SetItemIndex(ctl::FormTxt.RGStrona, kFromSetToProject);
      if (DefaultSets()) CBZestawClick(false);
    }
    ReopenSetCursors(tab);
    p_.DMT->Zestaw.Open();
    p_.DMT->Dane.Open();
  }
  ApplyGridMode();
  // The captions contain the name of the current set, so they are written only after the new set
  // table has been opened.
  RGStronaClick(Direction());
}

// The control is set here too, so a call from code, as in TabChange, has the same effect as the
// user's click.
void TFormTxt::CBZestawClick(bool ticked) {
  p_.Controls.SetChecked(ctl::FormTxt.CBZestaw, ticked);
  RGStronaClick(Direction());
}

// An item other than kFromProjectToSet, including -1 for no choice, becomes kFromSetToProject. The
// control is corrected first because Direction() reads it back below.
void TFormTxt::RGStronaClick(int item) {
  ui::Controls& ui = p_.Controls;
  ui.SetItemIndex(ctl::FormTxt.RGStrona, item == kFromProjectToSet ? kFromProjectToSet : kFromSetToProject);
  Cursor& project = p_.DM->Projekty;
  const bool haveProject = project.Active() && !project.IsEmpty();
  const std::string number = haveProject ? std::to_string(project.Fields(field::Projekt).AsInteger()) : "";
  const std::string id = haveProject ? project.Fields(field::ID).AsString() : "";
  const bool setRows = DefaultSets() && Direction() == kFromSetToProject;
  DictionaryGridHeight = DefaultSets() ? 382 : 298;
  if (!setRows) {
    Caption = FormatProjectCaption(kTextConfigTitle, GatherCaptionFacts(p_));
    ui.SetText(ctl::FormTxt.LabelInfo, "Projekt nr: " + number + "   " + id);
    ui.SetText(ctl::FormTxt.LabelOdb, "Zestaw: ");
    ui.SetText(ctl::FormTxt.LabelOdbiorca, SetName());
  } else {
    Caption = kDefaultSetsTitle;
    ui.SetText(ctl::FormTxt.LabelInfo, "Zestaw: " + SetName());
    ui.SetText(ctl::FormTxt.LabelOdb, "Projekt: ");
    // The project's ID is shown when it has one, otherwise its number; without a project both are
    // empty.
    ui.SetText(ctl::FormTxt.LabelOdbiorca, id.empty() ? number : id);
  }
  ApplyGridMode();
}

void TFormTxt::ApplyGridMode() {
  {
    data::BusyScope busy(p_);
    Mode = TextGridMode(DefaultSets(), Direction());
    Cursor& texts = p_.DM->CfgTxt;
    if (texts.Active()) {
      // A pending edit is posted before the filter changes, because the new filter can exclude the
      // row being edited.
      PostWhenEditing(texts);
      texts.SetFilter(TextTabLayout(Tab()).Filter);
      texts.SetFiltered(true);
      texts.First();
    }
  }
  Notify();
}

// ---- the dictionary switches

void TFormTxt::ShowDictionaryOptions() {
  Cursor& project = p_.DM->Projekty;
  // Without a project the value 0 is used, which decodes as a dictionary switched off.
  Options = DictionaryOptionsOf(project.Active() && !project.IsEmpty() ? project.Fields(field::Wersja).AsInteger() : 0);
  Notify();
}

void TFormTxt::EnableProjectDictionary() { edit::SwitchProjectDictionaryOn(p_); }

void TFormTxt::ProgramChanged(const data::TChanges& changes) {
  if (changes.DictionarySwitches) ShowDictionaryOptions();
}

void TFormTxt::ProjectSummaryShown() {
  ui::Controls& ui = p_.Controls;
  if (ui.Checked(ctl::FormTxt.exists) && ui.Visible(ctl::FormTxt.TabControl1)) ShowDictionaryOptions();
}

void TFormTxt::OptionClick(const TDictionaryTicks& ticks, bool extraClick) {
  if (p_.BusyFlag) return;
  Cursor& project = p_.DM->Projekty;
  if (!project.Active() || project.IsEmpty()) return;
  tables::Session::ActionScope action(p_.Session);
  {
    data::BusyScope busy(p_);
    if (!Editing(project)) project.Edit();
    // Wersja is replaced as a whole by the value built from the ticks, not merged with what was
    // stored before.
    project.Fields(field::Wersja).SetInteger(WersjaOfTicks(ticks, extraClick));
    project.Post();
    if (p_.DP->ProjektyPom.Active()) p_.DP->ProjektyPom.Refresh();
    // The options are decoded again from the stored value, so ticks that WersjaOfTicks dropped
    // vanish from the window too.
    ShowDictionaryOptions();
  }
  // Only a click on the extra box needs every profile recalculated; for the others a redraw with
  // updated crossings is enough.
  if (extraClick) edit::RecalculateAllProfiles(p_, ui::Shell(), 0);
  edit::RegenerateProfileView(p_, ui::Shell(), {.UpdateCrossings = true});
}

// ---- transfers

bool TFormTxt::CopySetRowToProject(bool ask) {
  // Copies the current set row. A row with the same ID among those the tab's filter shows is
  // deleted first, so the copy replaces it and does not stand beside it. Refusing leaves the
  // project's row untouched and returns false, which counts as 0 in the callers' sums.
  Cursor& set = p_.DMT->Dane;
  Cursor& texts = p_.DM->CfgTxt;
  Cursor& project = p_.DM->Projekty;
  const std::string id = set.FieldByName("N9").AsString();
  for (texts.First(); !texts.Eof(); texts.Next()) {
    if (texts.Fields(field::ID).AsString() != id) continue;
    if (ask && ui::Shell().AskYesNo("Uwaga !", "Czy słowo  " + id + "  ma zastąpić",
                                    "słowo już przypisane do projektu:  " + project.Fields(field::ID).AsString()) !=
                   ui::TModalAnswer::Yes)
      return false;
    texts.Delete();
    // The walk stops at the deletion: at most one row is replaced, and the cursor has lost the row
    // it stood on.
    break;
  }
  std::vector<tables::Value> values;
  for (int n : kCarried) values.push_back(set.FieldByName(SetField(n)).AsValue());
  const std::string setName = SetName();
  texts.Append();
  texts.Fields(field::Projekt).SetInteger(project.Fields(field::Projekt).AsInteger());
  // N1 is among the carried fields, so the new row brings along the value that the tab's filter
  // tests.
  for (size_t i = 0; i < values.size(); ++i) texts.Fields(kCarried[i]).SetValue(values[i]);
  texts.Fields(field::Stat).SetString(setName);
  texts.Post();
  return true;
}

// The reverse of CopySetRowToProject. It moves only the set cursor, so the project row being
// copied stays current and a caller can walk CfgTxt around it.
bool TFormTxt::CopyProjectRowToSet(bool ask) {
  Cursor& set = p_.DMT->Dane;
  Cursor& texts = p_.DM->CfgTxt;
  const std::string id = texts.Fields(field::ID).AsString();
  const std::string setName = SetName();
  for (set.First(); !set.Eof(); set.Next()) {
    if (set.FieldByName("N9").AsString() != id) continue;
    if (ask && ui::Shell().AskYesNo("Uwaga !", "Czy słowo  " + id + "  ma zastąpić",
                                    "słowo już występujące w zestawie:  " + setName) != ui::TModalAnswer::Yes)
      return false;
    set.Delete();
    break;
  }
  set.Append();
  // NrZest ties the new row to the set. It is not in kCarried, so it has to be written separately.
  set.FieldByName("NrZest").SetString(setName);
  for (int n : kCarried) set.FieldByName(SetField(n)).SetValue(texts.Fields(n).AsValue());
  set.Post();
  return true;
}

int TFormTxt::AddSetToProject() {
  Cursor& set = p_.DMT->Dane;
  PostWhenEditing(p_.DMT->Zestaw);
  PostWhenEditing(set);
  if (!set.Active() || set.IsEmpty()) return 0;
  return CopyInScope(set, [this] { return CopySetRowToProject(true); });
}

// Returns the number of rows copied: three rows with one refused give 2. copyRow must leave the
// cursor `from` where it is, because the walk continues from there. In single-row scope the cursor
// moves on even after a refusal, so repeated clicks step through the source.
int TFormTxt::CopyInScope(Cursor& from, const std::function<int()>& copyRow) {
  int copied = 0;
  if (Scope == kScopeAll) {
    // A copy moves nothing in the source, and a refused row does not stop the walk.
    for (from.First(); !from.Eof(); from.Next()) copied += copyRow();
    from.First();
  } else if (!from.Eof()) {
    // "wiersz": the current row, and the next one becomes current.
    copied += copyRow();
    from.Next();
  }
  return copied;
}

int TFormTxt::AddProjectToSet() {
  Cursor& texts = p_.DM->CfgTxt;
  PostWhenEditing(texts);
  // Without a set there is no name to put into NrZest, so the copied rows would belong to nothing.
  if (SetListEmpty()) {
    ui::Shell().ShowMessageBox("Polecenie wydane w nieodpowiedni sposób!", "Dane nie mogą być przekazane",
                               "Brak zestawu po stronie odbiorczej.", false);
    return 0;
  }
  if (texts.IsEmpty()) return 0;
  return CopyInScope(texts, [this] { return CopyProjectRowToSet(true); });
}

// One question covers the whole replacement, so rows are then copied with ask = false. If the set
// holds the same ID twice, the later row replaces the earlier one.
int TFormTxt::ReplaceProjectFromSet() {
  Cursor& set = p_.DMT->Dane;
  Cursor& texts = p_.DM->CfgTxt;
  PostWhenEditing(p_.DMT->Zestaw);
  PostWhenEditing(set);
  const std::string number = std::to_string(p_.DM->Projekty.Fields(field::Projekt).AsInteger());
  if (ui::Shell().AskYesNo("Uwaga !", "Czy zestaw  " + SetName() + "  ma zastąpić",
                           "wartości przypisane do projektu:  " + number) != ui::TModalAnswer::Yes)
    return 0;
  int changed = 0;
  PostWhenEditing(texts);
  // Each pass returns to the first row and deletes it until none is left, so no row is skipped
  // when the cursor shifts after a deletion. CfgTxt is filtered, so other tabs' texts remain.
  for (texts.First(); !texts.IsEmpty(); texts.First()) {
    texts.Delete();
    // Deletions count as changes: 4 rows replaced by 3 give 7. Replacing with an empty set still
    // gives 4, so AfterTransferIntoProject does not take it for a transfer that did nothing.
    ++changed;
  }
  if (set.Active())
    for (set.First(); !set.Eof(); set.Next()) changed += CopySetRowToProject(false);
  return changed;
}

int TFormTxt::ReplaceSetFromProject() {
  Cursor& set = p_.DMT->Dane;
  Cursor& texts = p_.DM->CfgTxt;
  PostWhenEditing(texts);
  if (SetListEmpty()) {
    ui::Shell().ShowMessageBox("Polecenie wydane w nieodpowiedni sposób!", "Dane nie mogą być przekazane",
                               "Brak zestawu po stronie odbiorczej.", false);
    return 0;
  }
  const std::string number = std::to_string(p_.DM->Projekty.Fields(field::Projekt).AsInteger());
  if (ui::Shell().AskYesNo("Uwaga !", "Czy zestaw z projektu  " + number + "  ma zastąpić",
                           "wartości zapisane w zestawie:  " + SetName()) != ui::TModalAnswer::Yes)
    return 0;
  int changed = 0;
  PostWhenEditing(set);
  // As in ReplaceProjectFromSet, the first row is deleted until none remains. Pending edits of
  // both cursors have been posted by then.
  for (set.First(); !set.IsEmpty(); set.First()) {
    set.Delete();
    ++changed;
  }
  for (texts.First(); !texts.Eof(); texts.Next()) changed += CopyProjectRowToSet(false);
  texts.First();
  return changed;
}

// Only a transfer that changed the project's rows is followed by the recalculation; the dictionary
// is switched on only by rows that reached its own tab.
void TFormTxt::AfterTransferIntoProject(int copied) {
  if (copied == 0) return;
  p_.SetDataModified(true);
  if (Tab() == 0) {
    // A replacement by an empty set can leave no words at all, and then the dictionary's switch is
    // left as it was.
    if (!p_.DM->CfgTxt.IsEmpty()) EnableProjectDictionary();
    edit::RecalculateAllProfiles(p_, ui::Shell(), 0);
  } else {
    edit::ReapplyCatalogueCards(p_, ui::Shell());
  }
  edit::RegenerateProfileView(p_, ui::Shell(), {.UpdateCrossings = true, .FitY = true});
}

// After a single row only the window is notified, so the source cursor keeps the next row that
// CopyInScope chose. A whole transfer or a replacement turns the direction back to set-to-project,
// or reopens the tab when it already is.
void TFormTxt::AfterTransfer(bool wholeOrReplace) {
  if (Links.FocusGrid) Links.FocusGrid();
  if (!wholeOrReplace) {
    Notify();
    return;
  }
  if (Direction() == kFromProjectToSet) RGStronaClick(kFromSetToProject);
  else TabChange(Tab());
}

void TFormTxt::AddClick() {
  if (p_.BusyFlag) return;
  tables::Session::ActionScope action(p_.Session);
  const bool toProject = Direction() == kFromSetToProject;
  int copied = 0;
  {
    data::BusyScope busy(p_);
    copied = toProject ? AddSetToProject() : AddProjectToSet();
  }
  // The follow-up stands outside the busy block on purpose: TabChange, called from AfterTransfer,
  // returns at once while the program is busy.
  if (toProject) AfterTransferIntoProject(copied);
  AfterTransfer(Scope == kScopeAll);
}

void TFormTxt::ReplaceClick() {
  if (p_.BusyFlag) return;
  tables::Session::ActionScope action(p_.Session);
  const bool toProject = Direction() == kFromSetToProject;
  int changed = 0;
  {
    data::BusyScope busy(p_);
    changed = toProject ? ReplaceProjectFromSet() : ReplaceSetFromProject();
  }
  if (toProject) AfterTransferIntoProject(changed);
  // The view is rebuilt whatever Scope says, and also when the user declined and nothing changed.
  AfterTransfer(true);
}

// ---- the library buttons and the grid keys

void TFormTxt::LibraryClick(sheets::TypeFamily family) {
  if (p_.BusyFlag) return;
  tables::Session::ActionScope action(p_.Session);
  Cursor& c = DefaultSets() ? p_.DMT->Dane : p_.DM->CfgTxt;
  bool added = false;
  // A row is appended only when no edit is open, so a pick made during an edit goes into the row
  // being edited. `added` remembers that this call made the row, and only such a row is cancelled
  // below.
  if (PickMode == kPickAdd && c.Active() && !Editing(c)) {
    c.Append();
    added = true;
  }
  sheets::Pickers().PickerContext = "Slownik";
  const bool picked = Links.PopupPicker && Links.PopupPicker(family);
  // A dismissed picker leaves no empty row behind.
  if (added && !picked && c.State() == DataSetState::Insert) c.Cancel();
  // The mode falls back to adding after each call, so another mode lasts for one pick only.
  PickMode = kPickAdd;
  Notify();
}

// True means the key was used up, false leaves it to the grid. Ctrl+Right leaves tab 0 from field
// 40 and tabs 1 to 3 from field 39; Ctrl+Left goes back from field 9 on tabs 1 to 4. So field 39
// on tab 2 leads to tab 3, while on tab 4 it does nothing.
bool TFormTxt::GridKey(TextGridKey key, int fieldNo) {
  const int tab = Tab();
  if (key == TextGridKey::CtrlRight || key == TextGridKey::CtrlLeft) {
    if (Editing(p_.DM->CfgTxt)) return false;
    int to = -1;
    if (key == TextGridKey::CtrlRight) {
      if (fieldNo == 40 && tab == 0) to = 1;
      else if (fieldNo == 39 && tab >= 1 && tab <= 3) to = tab + 1;
    } else if (fieldNo == 9 && tab >= 1 && tab <= 4) {
      to = tab - 1;
    }
    if (to < 0) return false;
    TabChange(to);
    return true;
  }
  // Field 9 identifies the word, so Ctrl+Up and Ctrl+Down do not carry it to a neighbour.
  if (fieldNo == 9) return false;
  Cursor& c = Shown();
  if (!c.Active() || c.IsEmpty()) return true;
  tables::Session::ActionScope action(p_.Session);
  // The open edit is posted before the value is read and the cursor moves, so the copied value is
  // the stored one.
  PostWhenEditing(c);
  const tables::Value value = c.Fields(fieldNo).AsValue();
  const size_t from = c.RowIndex();
  // The neighbour is the row the user sees next to it.
  if (Links.StepShownRow) Links.StepShownRow(key == TextGridKey::CtrlDown);
  else if (key == TextGridKey::CtrlDown) c.Next();
  else c.Prior();
  // On the first or last row the cursor may not move; then nothing is written, and the row is not
  // copied onto itself.
  const bool moved = c.RowIndex() != from;
  if (moved && CopiedField(fieldNo) && !Mode.ReadOnly) {
    c.Edit();
    c.Fields(fieldNo).SetValue(value);
    PostWhenEditing(c);
    c.Refresh();
  }
  return true;
}

namespace {

// A page is read only from a sheet that is showing. For the others the struct keeps its initial
// values.
TOpenSheets OpenSheets(ui::Controls& c) {
  TOpenSheets o;
  if (c.Checked(ctl::FormSiec.Showing)) o.NetworkPage = c.ItemIndex(ctl::FormSiec.PageControl1);
  if (c.Checked(ctl::FormTrasa.Showing)) o.RoutePage = c.ItemIndex(ctl::FormTrasa.PageControl1);
  if (c.Checked(ctl::FormOdcinki.Showing)) o.SegmentsPage = c.ItemIndex(ctl::FormOdcinki.PageControl1);
  if (c.Checked(ctl::FormObiekty.Showing)) {
    o.ObjectsTab = c.ItemIndex(ctl::FormObiekty.TabControl1);
    o.ObjectsRange = c.ItemIndex(ctl::FormObiekty.RGZakres);
  }
  return o;
}

}  // namespace

// False means the click is not handled here. True covers a finished copy as well as a refusal with
// its message and a missing source or target row.
bool TFormTxt::CopyValueToSheet(int fieldNo) {
  if (DefaultSets()) return false;
  const TTextCopyTarget t = TextCopyTarget(Tab(), fieldNo, OpenSheets(p_.Controls));
  if (t.Refused()) {
    ui::Shell().ShowMessageBox(kTextCopyCaption, t.Line1, t.Line2, false);
    return true;
  }
  if (t.Sheet == TextCopySheet::None) return false;
  Cursor& from = p_.DM->CfgTxt;
  Cursor& to = t.Sheet == TextCopySheet::Network ? p_.DM->Profile
               : t.Sheet == TextCopySheet::Route  ? p_.DM->Trasa
               : t.Sheet == TextCopySheet::Segments ? p_.DM->Wykopy
                                                   : p_.DM->Obiekty;
  // Nothing to copy, or no row to take it: the window stays.
  if (!from.Active() || from.IsEmpty() || !to.Active() || (to.IsEmpty() && !Editing(to))) return true;
  {
    tables::Session::ActionScope action(p_.Session);
    PostWhenEditing(from);
    const std::string value = from.Fields(fieldNo).AsString();
    // Noted before the write, because afterwards an edit opened here looks the same as one the
    // user had begun. Only an edit opened here is cancelled on failure.
    const bool wasBrowsing = !Editing(to);
    const auto write = [&](Cursor& row) { row.Fields(t.Field).SetString(value); };
    try {
      // The route and segment rows take the value as a cell of the target page, with its guards.
      if (t.Field < 0) {
        // A field the target does not take: the row is only posted.
      } else if (t.Sheet == TextCopySheet::Route) {
        edit::EditRouteCell(p_, ui::Shell(), {t.Field, t.Page, p_.Controls.ItemIndex(ctl::FormTrasa.RGPunkt)}, write);
      } else if (t.Sheet == TextCopySheet::Segments) {
        edit::EditSegmentCell(p_, ui::Shell(), {t.Field, t.Page, 1}, write);
      } else {
        if (wasBrowsing) to.Edit();
        write(to);
      }
      PostWhenEditing(to);
    } catch (...) {
      // A refused value leaves the sheet's row as it was.
      if (wasBrowsing && to.State() == DataSetState::Edit) to.Cancel();
      // Passing the exception on also skips the Close below, so the window stays open after a
      // refused value.
      throw;
    }
  }
  if (Links.Close) Links.Close();
  return true;
}

// The new state is not stored here, and the next FormShow sets it from F10 again when that is 0 or
// 1.
void TFormTxt::SBTopClick() {
  Collapsed = !Collapsed;
  Notify();
}

}  // namespace shell
