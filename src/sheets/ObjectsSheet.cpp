/*
 * Turns keys, clicks and menu choices on the object sheet into edits of the object table's current
 * row, and keeps the filter, titles and tab layout in step with the chosen page and kind. The
 * decisions come from rule functions such as ObjectKeyRule and LayoutFor; the methods here gather
 * their inputs and carry out the answers. Window state is read from the control registry, so a
 * choice has to be stored there before the steps that depend on it run. Actions that need a real
 * window go through the hooks in Links. Key actions that change a row end by throwing SilentAbort,
 * which skips the rest of the key handling.
 */
#include "sheets/ObjectsSheet.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "compute/CrossingDetection.h"
#include "compute/CrossingObjects.h"
#include "compute/ElementObjects.h"
#include "compute/LabelDictionary.h"
#include "compute/NodeTypes.h"
#include "compute/ObjectAnchoring.h"
#include "data/AuxCursorSet.h"
#include "data/ControlNames.h"
#include "data/DrawingConfig.h"
#include "data/MainCursorSet.h"
#include "data/NumberText.h"
#include "edit/DrawingViews.h"
#include "edit/ObjectEvents.h"
#include "data/Program.h"
#include "data/RowFields.h"
#include "edit/TableEventSupport.h"
#include "sheets/ObjectTypePickers.h"
#include "plan/PlanObjects.h"
#include "platform/tables/Cursor.h"
#include "platform/tables/Errors.h"
#include "platform/text/PolishOrder.h"
#include "platform/ui/ShellServices.h"
#include "sheets/CoordinatePaste.h"
#include "sheets/TypeShortcuts.h"

namespace sheets::objects {

namespace {

namespace field = data::field;
namespace derived = data::derived;
using data::field::OtherEnd;
using tables::Cursor;

// The same fields in the row's second half, which describes the addition shown on the third tab.
constexpr int kOTyp = OtherEnd(field::Typ), kORodz = OtherEnd(field::Rodz), kOK1 = OtherEnd(field::K1),
              kOK3 = OtherEnd(field::K3), kOK4 = OtherEnd(field::K4);
constexpr int kGroup = 5;
constexpr auto& ui_ = ctl::FormObiekty;

bool Browsing(Cursor& c) { return c.State() == tables::DataSetState::Browse; }

// Does nothing in browse state, so it may follow a write that has already been posted.
void PostPending(Cursor& c) {
  if (!Browsing(c)) c.Post();
}

// A row that is being edited or inserted stays in that state, so several writes gather in one
// record.
void IntoEdit(Cursor& c) {
  if (Browsing(c)) c.Edit();
}

double Float(Cursor& c, int f) { return c.Fields(f).AsFloat(); }
std::string Text(Cursor& c, int f) { return c.Fields(f).AsString(); }

// The route's point at a place (within a millimetre) on the object row's profile; empty when none.
std::string RoutePointAt(data::Program& p, Cursor& row, std::pair<double, double> at) {
  // Moves the helper profile cursor, and the loop below moves the route cursor; a caller can't
  // rely on either position afterwards.
  p.DP->LocateProfile(static_cast<int32_t>(row.Fields(field::Kolektor).AsInteger()),
                      static_cast<int32_t>(row.Fields(field::Profil).AsInteger()),
                      static_cast<int32_t>(row.Fields(field::Trasa).AsInteger()));
  Cursor& c = p.DP->TrasaSpr;
  // The first point within reach wins, in the cursor's order; points without X are passed over.
  for (c.First(); !c.Eof(); c.Next())
    if (!c.Fields(field::X).IsNull() &&
        std::hypot(c.Fields(field::X).AsFloat() - at.first, c.Fields(field::Y).AsFloat() - at.second) < 0.001)
      return c.Fields(field::Pkt).AsString();
  return {};
}

}  // namespace

// Without a window's link the sheet keeps the automatic-value switch itself. shell_ refers to
// ownShell_, whose functions are filled in once the delegated constructor is done; they capture
// this, so the sheet has to stay at its address.
ObjectsSheet::ObjectsSheet(data::Program& p) : ObjectsSheet(p, ownShell_) {
  ownShell_.ShowAutoValues = [this] { return ownAutoValues_; };
  ownShell_.SetShowAutoValues = [this](bool on) { ownAutoValues_ = on; };
}

ObjectsSheet::ObjectsSheet(data::Program& p, SheetShellLink& shell) : p_(p), shell_(shell) {
  ui::Controls& ui = p_.Controls;
  // Defaults are set only where the registry has no selection yet, so a choice made earlier
  // survives a new sheet object.
  if (ui.ItemIndex(ui_.RGZakres) < 0) ui.SetItemIndex(ui_.RGZakres, 0);
  if (ui.ItemIndex(ui_.TabControl1) < 0) ui.SetItemIndex(ui_.TabControl1, 0);
  if (ui.ItemIndex(ui_.RGView) < 0) ui.SetItemIndex(ui_.RGView, static_cast<int>(PlacementView::Profile));
  ui.SetChecked(ui_.CBObiektyAll, true);
  // Nothing has been copied yet; CopyObjectRecord enables pasting.
  ui.SetEnabled(ui_.Wklej1, false);
  Links.UpdateCrossings = [this] { compute::UpdateCrossings(p_, ui::Shell(), false); };
  Links.ObjectBasePoint = [this] { return AnchorPoint(); };
}

// A link without this function counts as showing automatic values.
bool ObjectsSheet::ShowAutoValues() const { return shell_.ShowAutoValues ? shell_.ShowAutoValues() : true; }

// Where the row's distance starts: its placement less the distance along its direction; a row not
// placed yet measures from the route point the data module noted as it went into edit.
std::optional<std::pair<double, double>> ObjectsSheet::AnchorPoint() {
  Cursor& o = Objects();
  if (!o.Fields(field::X).IsNull() && !o.Fields(field::Y).IsNull() && !o.Fields(field::Az).IsNull()) {
    // Az is in degrees, and the base point is found by walking back along it. With X 100, Y 200,
    // Az 90 and Odl 5 the cosine is 0 and the sine 1, which gives the base 100, 195.
    const double az = o.Fields(field::Az).AsFloat() * std::numbers::pi / 180, odl = o.Fields(field::Odl).AsFloat();
    return std::pair{o.Fields(field::X).AsFloat() - odl * std::cos(az), o.Fields(field::Y).AsFloat() - odl * std::sin(az)};
  }
  const std::string& name = p_.CarryOver.LastObjectAnchor;
  // Without a noted point there is nothing to measure from, and CoordinatesTyped then writes no
  // distance.
  if (name.empty()) return std::nullopt;
  // The route cursor follows the helper profile cursor, which other computations move.
  p_.DP->LocateProfile(static_cast<int32_t>(o.Fields(field::Kolektor).AsInteger()),
                       static_cast<int32_t>(o.Fields(field::Profil).AsInteger()),
                       static_cast<int32_t>(o.Fields(field::Trasa).AsInteger()));
  if (!p_.DP->LocateRoutePointByName(name, false)) return std::nullopt;
  Cursor& c = p_.DP->TrasaSpr;
  // A route point may exist without coordinates; it can't serve as a base.
  if (c.Fields(field::X).IsNull() || c.Fields(field::Y).IsNull()) return std::nullopt;
  return std::pair{c.Fields(field::X).AsFloat(), c.Fields(field::Y).AsFloat()};
}

Cursor& ObjectsSheet::Objects() { return p_.DM->Obiekty; }

ObjectPage ObjectsSheet::Page() {
  const int i = p_.Controls.ItemIndex(ui_.TabControl1);
  // Any other index, including -1 for no selection, counts as the object page.
  return i == 1 ? ObjectPage::Description : i == 2 ? ObjectPage::Addition : ObjectPage::Object;
}

KindChoice ObjectsSheet::Choice() {
  const int i = p_.Controls.ItemIndex(ui_.RGZakres);
  // The index is checked before the cast, so the enum never gets a value outside 0 to 3.
  return i >= 0 && i <= 3 ? static_cast<KindChoice>(i) : KindChoice::Utilities;
}

PlacementView ObjectsSheet::View() {
  return p_.Controls.ItemIndex(ui_.RGView) == 0 ? PlacementView::Plan : PlacementView::Profile;
}

int ObjectsSheet::SelectedField() { return edit::ObjectSheetSelectedField(p_); }

// The data module reads the selected column from the registry; the window moves its own focus.
void ObjectsSheet::FocusColumn(int f) {
  const int page = p_.Controls.ItemIndex(ui_.TabControl1);
  // Each page has its own grid, and the column is stored as that grid's item index, so the page
  // has to be right before this call.
  p_.Controls.SetItemIndex(page == 1 ? ui_.DBGrid2 : page == 2 ? ui_.DBGrid3 : ui_.DBGrid1, f);
  edit::CallHook(Links.FocusColumn, f);
}

// The flag lives in the registry as a checked state; KeyDown sets or clears it on each key.
void ObjectsSheet::SetDownKeyFlag(bool on) { p_.Controls.SetChecked(ui_.MovedDown, on); }

void ObjectsSheet::RefreshObjects() {
  Cursor& o = Objects();
  // An open edit is posted before the rows are read again, so that the entry is stored first.
  PostPending(o);
  o.Refresh();
}

// ---- steps inside the shared behaviour

void ObjectsSheet::Shown(bool routeSheetVisible, bool segmentsSheetVisible) {
  // The box makes KindChanged move the focus to the route or segments sheet, so it is offered only
  // while one of them is visible.
  p_.Controls.SetEnabled(ui_.CBTrasa, routeSheetVisible || segmentsSheetVisible);
  ApplyObjectKindFilter();
}

void ObjectsSheet::RefreshTimer() {
  if (shell_.SetShowAutoValues) shell_.SetShowAutoValues(true);
  // Without a hook the answer is false, and the sheet does the update itself.
  const bool viewDoesIt = edit::AskHook(Links.ProfileViewVisible, false);
  // The crossings are computed here only if neither the FormOpisy form nor a visible profile view
  // is there.
  if (!p_.Controls.Checked(ctl::FormOpisy.exists) && !viewDoesIt) {
    edit::CallHook(Links.UpdateCrossings);
    Objects().Refresh();
  }
  ui::Shell().HideWaitNotice();
  // The row the user last touched, searched forward from where the cursor stands.
  Cursor& o = Objects();
  // ObjectRowNr is set by CellClicked; 0 or less means no row to return to.
  if (ObjectRowNr > 0 && o.Fields(field::Nr).AsInteger() != ObjectRowNr) {
    while (!o.Eof() && o.Fields(field::Nr).AsInteger() != ObjectRowNr) o.Next();
    // The number is compared again because the loop also stops at the end of the table; without a
    // match the sheet goes to its first row.
    if (o.Fields(field::Nr).AsInteger() != ObjectRowNr) o.First();
  }
}

void ObjectsSheet::Activated() {
  FocusObjectGrid();
  edit::CallHook(Links.SetHelpSheet, ObjectsHelpSheet(Page()));
}

void ObjectsSheet::Deactivated() {
  Cursor& o = Objects();
  // Leaving the sheet drops an entry that has not been posted.
  if (o.Active() && !Browsing(o)) o.Cancel();
}

// ---- choices

void ObjectsSheet::KindChanged() {
  // The focus moves before the filter is applied; ApplyObjectKindFilter then asks for the focus on
  // the object grid itself.
  if (p_.Controls.Checked(ui_.CBTrasa)) edit::CallHook(Links.FocusRouteOrSegmentsSheet);
  ApplyObjectKindFilter();
  ViewChanged();
  p_.Changed({.Captions = true});
  // The copied record belongs to the kind shown before, so pasting waits for a new copy. The
  // clipboard's contents stay.
  p_.Controls.SetEnabled(ui_.Wklej1, false);
}

void ObjectsSheet::ChooseKind(KindChoice k) {
  // Stored first, because the steps in KindChanged read it back through Choice.
  p_.Controls.SetItemIndex(ui_.RGZakres, static_cast<int>(k));
  KindChanged();
}

// Returns true when the key was a command of this menu and has been carried out, false when the
// caller should go on with it.
bool ObjectsSheet::MenuKey(int key, uint8_t shift) {
  ui::Controls& ui = p_.Controls;
  switch (ObjectMenuShortcut(key, shift)) {
    case ObjectMenuCommand::Utilities: ChooseKind(KindChoice::Utilities); return true;
    case ObjectMenuCommand::Fittings: ChooseKind(KindChoice::Fittings); return true;
    case ObjectMenuCommand::Elements: ChooseKind(KindChoice::Elements); return true;
    case ObjectMenuCommand::ToggleContinuation:
      ui.SetChecked(ui_.CBKontynuacja, !ui.Checked(ui_.CBKontynuacja));
      FocusObjectGrid();
      return true;
    case ObjectMenuCommand::ToggleFilter:
      ui.SetChecked(ui_.CBObiektyAll, !ui.Checked(ui_.CBObiektyAll));
      FilterToggled();
      return true;
    case ObjectMenuCommand::CoordinateEntry: CoordinateEntry(); return true;
    default: return false;
  }
}

void ObjectsSheet::FilterToggled() {
  ApplyObjectKindFilter();
  p_.Changed({.Captions = true});
}

void ObjectsSheet::ViewChanged() { p_.Controls.Repaint(ui_.Window); }

void ObjectsSheet::TabChanged() {
  edit::CallHook(Links.SetHelpSheet, ObjectsHelpSheet(Page()));
  UpdateLibraryButton();
  UpdateObjectColumnTitles();
  // The layout comes before the focus, because FocusObjectGrid picks the grid that the layout left
  // visible.
  LayoutObjectTab();
  FocusObjectGrid();
  ui::Shell().HideHintStrip();
}

void ObjectsSheet::ApplyObjectKindFilter() {
  UpdateLibraryButton();
  Cursor& o = Objects();
  // When the rule gives no text, the filter set earlier stays, and the next line still switches it
  // on.
  if (auto text = ObjectKindFilter(p_.Controls.Checked(ui_.CBObiektyAll), Choice())) o.SetFilter(*text);
  o.SetFiltered(true);
  LayoutObjectTab();
  FocusObjectGrid();
  ui::Shell().HideHintStrip();
  // The titles may depend on the current row's kind, so they are set once the filter has settled
  // which row that is.
  UpdateObjectColumnTitles();
}

void ObjectsSheet::UpdateLibraryButton() {
  ui::Controls& ui = p_.Controls;
  const KindChoice k = Choice();
  // No caption from the rule means the button keeps its present one.
  if (auto caption = LibraryCaption(Page(), k)) ui.SetText(ui_.SBBiblioteka, *caption);
  // The three buttons mirror the single choice, so at most one of them is down.
  ui.SetChecked(ui_.SBUzbrojenie, k == KindChoice::Utilities);
  ui.SetChecked(ui_.SBArmatura, k == KindChoice::Fittings);
  ui.SetChecked(ui_.SBElementy, k == KindChoice::Elements);
}

void ObjectsSheet::UpdateObjectColumnTitles() {
  Cursor& o = Objects();
  // A closed table has no row to read; an empty kind stands in for it.
  const std::string kind = o.Active() ? Text(o, field::ID) : std::string();
  // When the rule has no answer, the last titles are kept and written again, so the labels never
  // go blank for that reason.
  if (auto t = LevelTitlesFor(Page(), p_.Controls.Checked(ui_.CBObiektyAll), Choice(), kind)) lastTitles_ = *t;
  ui::Controls& ui = p_.Controls;
  ui.SetText(ui_.Label1, lastTitles_.Label1);
  ui.SetText(ui_.Label2, lastTitles_.Label2);
  ui.SetText(ui_.Label3, lastTitles_.Label3);
  ui.SetText(ui_.ColumnRC2, lastTitles_.RC2Title);
  ui.SetText(ui_.ColumnDn, lastTitles_.DnTitle);
}

void ObjectsSheet::LayoutObjectTab() {
  const TabLayout l = LayoutFor(Page());
  ui::Controls& ui = p_.Controls;
  ui.SetVisible(ui_.CBKontynuacja, l.Continuation);
  ui.SetVisible(ui_.DBGrid1, l.Grid1);
  ui.SetVisible(ui_.DBGrid11, l.FixedGrids);
  ui.SetVisible(ui_.DBGrid12, l.FixedGrids);
  ui.SetVisible(ui_.DBGrid2, l.Grid2);
  ui.SetVisible(ui_.DBGrid3, l.Grid3);
  for (ui::ControlId label : {ui_.Label1, ui_.Label2, ui_.Label3}) ui.SetVisible(label, l.Labels);
  ui.SetVisible(ui_.LabelLokal, l.LabelLokal);
  for (ui::ControlId c : {ui_.LabelFormat, ui_.LabelOdl, ui_.RGView}) ui.SetVisible(c, l.PlacementLabels);
  // The texts are set only while the labels show; on other pages they keep their old words unseen.
  if (l.PlacementLabels) {
    ui.SetText(ui_.LabelFormat, l.LabelFormat);
    ui.SetText(ui_.LabelOdl, l.LabelOdl);
  }
  RefreshObjectEditPanel();
}

void ObjectsSheet::FocusObjectGrid() {
  ui::Controls& ui = p_.Controls;
  // The first visible grid takes the focus and ends the search. If none is visible, the focus
  // stays where it is.
  for (auto [control, name] : {std::pair{ui_.DBGrid1, "DBGrid1"}, std::pair{ui_.DBGrid2, "DBGrid2"},
                               std::pair{ui_.DBGrid3, "DBGrid3"}})
    if (ui.Visible(control)) return edit::CallHook(Links.FocusControl, std::string_view(name));
}

EditPanelLook ObjectsSheet::EditPanel() {
  Cursor& o = Objects();
  // The panel is also drawn while the table is closed, so neutral values are passed instead of
  // field reads.
  if (!o.Active()) return EditPanelFor(Page(), 0, "", false, 0, 0);
  // Only the lowest bit of Wersja counts here: 3 switches the dictionary on, 2 does not.
  const bool dictionary = p_.DM->Projekty.Fields(field::Wersja).AsInteger() & 1;
  return EditPanelFor(Page(), o.Fields(OtherEnd(field::Nr)).AsInteger(), Text(o, field::ID), dictionary,
                      Float(o, field::K3), Float(o, field::RN1));
}

void ObjectsSheet::RefreshObjectEditPanel() {
  p_.Controls.SetText(ui_.Label4, EditPanel().Label4);
  p_.Controls.Repaint(ui_.Window);
}

// ---- grids

void ObjectsSheet::CellClicked() {
  RefreshObjectEditPanel();
  // Remembered so that RefreshTimer can come back to this row after a refresh.
  ObjectRowNr = Objects().Fields(field::Nr).AsInteger();
}

void ObjectsSheet::KeyUp() {
  // While an edit is open, neither the panel nor the remembered row changes.
  if (!Browsing(Objects())) return;
  CellClicked();
  UpdateObjectColumnTitles();
}

void ObjectsSheet::KeyDown(int key, uint8_t shift) {
  tables::Session::ActionScope action(p_.Session);
  Cursor& o = Objects();
  const int f = SelectedField();
  // The rule decides everything from the state before the key acts; the steps below only carry out
  // its plan, in this order.
  const ObjectKeyPlan plan = ObjectKeyRule({key, shift, Page(), f, Browsing(o), Choice()});
  SetDownKeyFlag(plan.DownFlag);
  // The helper cursor is put on the same row and moved one on, which shows whether this is the
  // last row without moving the sheet's own cursor. On the last row the key ends here. An empty
  // table skips the test.
  if (plan.GuardDown && o.RecordCount() > 0) {
    Cursor& aux = p_.DP->ObiektyPom;
    p_.DP->SyncAuxCursor(aux, o);
    aux.Next();
    if (aux.Eof()) throw tables::SilentAbort();
  }
  if (plan.RefreshPanel) {
    RefreshObjectEditPanel();
    UpdateObjectColumnTitles();
    if (plan.SwitchTo) {
      // The page is stored first, since the button and the layout read it back through Page; the
      // focus comes last, when the new grid is visible.
      p_.Controls.SetItemIndex(ui_.TabControl1, static_cast<int>(*plan.SwitchTo));
      UpdateLibraryButton();
      LayoutObjectTab();
      FocusObjectGrid();
    }
  }
  if (plan.Shortcut != TypeShortcutKind::None) {
    // The shortcuts write into the target named here, so the context has to be set before they
    // run.
    Pickers().PickerContext = std::string(plan.PickerContext);
    // The computed type is used, not the text stored in the row's own type field.
    const std::string rowType = Text(o, derived::Typ);
    switch (plan.Shortcut) {
      case TypeShortcutKind::UtilityOfRow: UtilityTypeShortcut(f, rowType, key, shift); break;
      case TypeShortcutKind::NodeOfRow: NodeTypeShortcut(f, false, rowType, shift, key); break;
      case TypeShortcutKind::ElementOfRow: ElementTypeShortcut(f, rowType, key, shift); break;
      case TypeShortcutKind::ElementOfAddition:
        ElementTypeShortcut(f, Text(o, derived::OtherEnd(derived::Typ)), key, shift);
        break;
      default: break;
    }
  }
  // Each of the four actions ends by throwing, so the sideways toggle below is reached only when
  // the plan holds no action.
  switch (plan.Action) {
    case ObjectKeyAction::AcceptAutoValue: AcceptObjectAutoValue(f); break;
    case ObjectKeyAction::SetStatus: SetObjectStatus(plan.Word); break;
    case ObjectKeyAction::SetLevelReference: SetObjectLevelReference(f, plan.Word); break;
    case ObjectKeyAction::CopyValue: CopyObjectValue(f, key); break;
    default: break;
  }
  if (plan.ToggleSideways) edit::CallHook(Links.ToggleSidewaysCursor, kGroup);
}

void ObjectsSheet::AcceptObjectAutoValue(int f) {
  Cursor& o = Objects();
  const std::optional<std::string> value =
      AcceptedAutoValue(f, ReadObjectRow(CursorRowReader(o)), ReadEnv(Text(o, field::ID), Text(o, derived::Typ)));
  // Without an automatic value for this column the row is only refreshed.
  if (value) {
    IntoEdit(o);
    tables::Field& cell = o.Fields(f);
    // The key works as a switch: a filled cell is emptied, an empty one takes the automatic value
    // as its own.
    if (!cell.AsString().empty())
      cell.Clear();  // the automatic value applies again
    else if (f == kOK1 || f == kOK3 || f == kOK4)
      cell.SetFloat(::ParseLeadingFloat(*value));
    else
      cell.SetString(*value);
  }
  RefreshObjects();
  throw tables::SilentAbort();
}

void ObjectsSheet::SetObjectStatus(std::string_view word) {
  Cursor& o = Objects();
  {
    // The busy scope spans the whole change, from the edit to the refresh, and closes before the
    // profile view is drawn again.
    data::BusyScope busy(p_);
    IntoEdit(o);
    o.Fields(field::Stat).SetString(word);
    o.Post();
    data::TDP& dp = *p_.DP;
    // UpdateObjectDescription is not told which row to work on, so the helper cursor is first
    // moved to the row just posted.
    dp.SyncAuxCursor(dp.ObiektyPom, o);
    compute::UpdateObjectDescription(p_, dp.TerenSpr.RecordCount());
    o.Refresh();
  }
  edit::RegenerateProfileView(p_, ui::Shell());
  throw tables::SilentAbort();
}

void ObjectsSheet::SetObjectLevelReference(int f, std::string_view word) {
  Cursor& o = Objects();
  IntoEdit(o);
  o.Fields(f).SetString(word);
  // Elements are posted at once; for other kinds the row stays in edit.
  if (Choice() == KindChoice::Elements) PostPending(o);
  throw tables::SilentAbort();
}

void ObjectsSheet::WriteObjectField(int f, const std::string& kind, const std::string& subtype,
                                    const std::string& value) {
  Cursor& o = Objects();
  IntoEdit(o);
  // A type never goes in alone: its kind goes with it, and for the main type also the ID. These
  // companion fields are written under the busy scope, and the type itself after it, when they are
  // already in place.
  if (f == field::Typ || f == kOTyp) {
    data::BusyScope busy(p_);
    if (f == field::Typ) {
      o.Fields(field::ID).SetString(kind);
      o.Fields(field::Rodz).SetString(subtype);
    } else {
      o.Fields(kORodz).SetString(subtype);
    }
  }
  o.Fields(f).SetString(value);
  PostPending(o);  // the field's change handler may have posted already
}

// Copies the current cell into neighbouring rows. Down and Up fill one row; the other keys fill a
// run of rows after a question.
void ObjectsSheet::CopyObjectValue(int f, int key) {
  Cursor& o = Objects();
  PostPending(o);
  const bool addition = Page() == ObjectPage::Addition;
  const int typeField = addition ? kOTyp : field::Typ;
  const int kindField = addition ? kORodz : field::Rodz;
  // All the source values are read before the cursor moves, because it is the same cursor that
  // then walks the target rows.
  const std::string v = Text(o, f), kind = Text(o, field::ID), t = Text(o, typeField), r = Text(o, kindField);
  const bool down = key == kKeyDown || key == kKeyPgDn;
  auto step = [&] { down ? o.Next() : o.Prior(); };
  auto pastEnd = [&] { return down ? o.Eof() : o.Bof(); };
  // A kind is copied only onto a row of the same type.
  auto kindFits = [&] { return (f != field::Rodz && f != kORodz) || Text(o, typeField) == t; };

  if (key == kKeyDown || key == kKeyUp) {
    step();
    // At the first or last row there is no neighbour, and nothing is written.
    if (!pastEnd() && kindFits()) WriteObjectField(f, kind, r, v);
  } else {
    // Without a hook the answer is no, so a run is never overwritten unasked.
    const bool yes = edit::AskHook(down ? Links.ConfirmCopyDown : Links.ConfirmCopyUp, false);
    if (!yes) throw tables::SilentAbort();
    step();
    // The neighbour's old value marks the run to replace. With A copied down over B, B, C, the two
    // B rows become A and the C row stops the loop.
    const std::string u = Text(o, f);
    // For a type column the old kind has to match as well, so a run of one type ends where its
    // kind changes.
    const int pairedField = f == field::Typ ? field::Rodz : f == kOTyp ? kORodz : -1;
    const std::string q = pairedField >= 0 ? Text(o, pairedField) : std::string();
    while (!pastEnd() && Text(o, f) == u) {
      // When a kind is copied, the run also ends at the first row of another type.
      if (!kindFits()) break;
      if (pairedField >= 0 && Text(o, pairedField) != q) break;
      WriteObjectField(f, kind, r, v);
      step();
    }
  }
  o.Refresh();
  throw tables::SilentAbort();
}

// ---- record clipboard

void ObjectsSheet::CopyObjectRecord() {
  Cursor& o = Objects();
  // The values are listed in the order of ObjectClipboard's members; a change there has to be
  // repeated here.
  Clipboard = {Float(o, field::Mb),   Text(o, field::ID),  Text(o, field::RC1), Text(o, field::RC2),
               Text(o, field::Stat),  Text(o, field::Typ), Text(o, field::Rodz), Text(o, field::Dn),
               Text(o, field::Mat),   Text(o, field::Ozn1), Text(o, field::Ozn2)};
  const ObjectClipboard& c = Clipboard;
  // A record with neither status, type, kind nor material is not worth pasting, even if it has a
  // chainage.
  p_.Controls.SetEnabled(ui_.Wklej1, !c.Stat.empty() || !c.Typ.empty() || !c.Rodz.empty() || !c.Mat.empty());
}

bool ObjectsSheet::PasteEnabled() { return p_.Controls.Enabled(ui_.Wklej1); }

void ObjectsSheet::PasteObjectRecord() {
  if (!PasteEnabled()) return;
  tables::Session::ActionScope action(p_.Session);
  Cursor& o = Objects();
  const ObjectClipboard& c = Clipboard;
  {
    // The copied fields go in under the busy scope, and the scope closes before the chainage is
    // written.
    data::BusyScope busy(p_);
    o.Insert();
    for (auto [f, text] : {std::pair{int(field::ID), &c.ID}, {field::Stat, &c.Stat}, {field::Typ, &c.Typ},
                           {field::Rodz, &c.Rodz}, {field::Mat, &c.Mat}, {field::Dn, &c.Dn}, {field::RC1, &c.RC1},
                           {field::RC2, &c.RC2}, {field::Ozn1, &c.Ozn1}, {field::Ozn2, &c.Ozn2}})
      o.Fields(f).SetString(*text);
  }
  // The chainage last, so that the data module's chainage handling places the new object.
  FocusColumn(field::Mb);
  // Written outside the busy scope and after the column is selected, because the data module looks
  // up the selected column.
  o.Fields(field::Mb).SetFloat(c.Mb);
}

void ObjectsSheet::ClipboardPopup() {
  // The enabled state of the paste item, not the clipboard itself, tells whether there is a record
  // to show.
  if (!PasteEnabled()) return;
  const ObjectClipboard& c = Clipboard;
  ui::Shell().ShowHintStrip(ui::kHintMessage, "Aktualna zawartość schowka: Mb = " + ::FormatFixed8(c.Mb, 2) + " " +
                                                  c.Stat + " " + c.Typ + " " + c.Rodz + " " + c.Mat);
}

// ---- library, description edits, coordinates

void ObjectsSheet::Library() {
  Cursor& o = Objects();
  PostPending(o);
  FocusObjectGrid();
  // An object needs a chainage before it can get a type; without one the user gets a hint and no
  // menu opens.
  if (o.Fields(field::Mb).IsNull()) {
    ui::Shell().ShowHintStrip(ui::kHintTip, "Polecenie wydane w nieodpowiedni sposób: brak lokalizacji obiektu");
    return;
  }
  TPickerState& pickers = Pickers();
  switch (Page()) {
    case ObjectPage::Addition:
      FocusColumn(kOTyp);
      // The context has to be in place before the popup, because a pick writes where it points.
      pickers.PickerContext = "Elementy";
      edit::CallHook(Links.PopupPicker, std::string_view("ElementyMenu"));
      return;
    case ObjectPage::Description:
      edit::CallHook(Links.ShowAbbreviationList, AbbreviationItems());
      return;
    case ObjectPage::Object:
      FocusColumn(field::Typ);
      // The element menu serves two targets: with this context a pick goes to the object, with the
      // one used on the addition page to its addition.
      pickers.PickerContext = "Obiekty";
      switch (Choice()) {
        case KindChoice::Utilities: edit::CallHook(Links.PopupPicker, std::string_view("UzbrMenu")); break;
        case KindChoice::Fittings:
          // Wells, chambers and the like are not objects; the route sheet's library enables them again.
          pickers.NodeOnlyItemsEnabled = false;
          edit::CallHook(Links.PopupPicker, std::string_view("WezlyMenu"));
          break;
        case KindChoice::Elements: edit::CallHook(Links.PopupPicker, std::string_view("ElementyMenu")); break;
        default: break;
      }
  }
}

std::vector<std::string> ObjectsSheet::AbbreviationItems() {
  std::vector<std::string> items;
  for (const auto& bucket : compute::LabelDictionary(p_).Buckets)
    for (const compute::TD_RekordCfgTxt& entry : bucket) {
      const std::string& id = entry.ID;
      // A word counts as a type abbreviation if at least one of the three expanders turns it into
      // something else.
      const bool typeAbbreviation = compute::ExpandCrossingType(id) != id || compute::ExpandNodeType(id) != id ||
                                    compute::ExpandPipeObjectType(id) != id;
      if (AbbreviationOffered(id, typeAbbreviation)) items.push_back(id);
    }
  // Read in the alphabet's order: the buckets put every word with a Polish first letter after Z.
  std::stable_sort(items.begin(), items.end(), [](const std::string& a, const std::string& b) { return text::PolishLess(a, b); });
  return items;
}

void ObjectsSheet::AbbreviationChosen(const std::string& item) {
  tables::Session::ActionScope action(p_.Session);
  Cursor& o = Objects();
  IntoEdit(o);
  // The chosen word replaces the whole of Ozn1; it is not added to what stood there.
  o.Fields(field::Ozn1).SetString(item);
  PostPending(o);
}

void ObjectsSheet::DescriptionEditClicked(int f) {
  // Only the object page switches over; a click on the addition page stays there.
  if (Page() == ObjectPage::Object)
    p_.Controls.SetItemIndex(ui_.TabControl1, static_cast<int>(ObjectPage::Description));
  TabChanged();
  FocusObjectGrid();
  // Comes last, since FocusColumn stores the column for the grid of the page now selected.
  FocusColumn(f);
}

void ObjectsSheet::CoordinateEntry() {
  ui::Shell().HideHintStrip();
  p_.Controls.SetVisible(ui_.EditXY, true);
  // With no edit open, the entry box takes the focus and waits for typing. With one open, the
  // coordinates come straight from the clipboard.
  if (Browsing(Objects())) {
    edit::CallHook(Links.FocusControl, std::string_view("EditXY"));
    return;
  }
  FocusColumn(field::Odl);
  // Without a clipboard hook the text is empty, as if nothing had been typed.
  CoordinatesTyped(edit::AskHook(Links.ClipboardText, std::string()));
}

void ObjectsSheet::CoordinatesTyped(std::string_view text) {
  // Keeps the entry from running again while another change is in progress.
  if (p_.BusyFlag) return;
  // The route sheet's readout parser unless the window brings its own; a 0 is a coordinate.
  std::optional<std::pair<double, double>> xy;
  if (Links.ParsePastedCoordinates) {
    xy = Links.ParsePastedCoordinates(text);
  } else if (const PastedCoordinates c = ParsePastedCoordinates(text); c.Complete()) {
    xy = std::pair{*c.X, *c.Y};
  }
  // Text that gives no pair of coordinates leaves the row alone; only the entry box is closed.
  if (xy) {
    Cursor& o = Objects();
    IntoEdit(o);
    // Without a base point no distance can be written, though the row is already in edit.
    if (const auto base = edit::AskHook(Links.ObjectBasePoint, std::optional<std::pair<double, double>>()))
    {
      // A distance is anchored by the row's point name, which a placement between nodes may have
      // left empty: the route point at the base point names it.
      if (o.Fields(field::Pkt).AsString().empty()) {
        const std::string name = RoutePointAt(p_, o, *base);
        // Naming the point is a side step, so it runs under the busy scope. The distance is
        // written after the scope has closed.
        data::BusyScope quiet(p_);
        o.Fields(field::Pkt).SetString(name);
        // AnchorPoint uses this name while the row has no placement of its own.
        p_.CarryOver.LastObjectAnchor = name;
      }
      // The distance is the straight line from the base: base 100, 200 and typed 103, 204 give 5.
      o.Fields(field::Odl).SetFloat(std::hypot(xy->first - base->first, xy->second - base->second));
    }
  }
  FocusObjectGrid();
  p_.Controls.SetVisible(ui_.EditXY, false);
  p_.Controls.SetText(ui_.EditXY, "");
  p_.BusyFlag = false;
}

// ---- inputs of the rules

ObjectRowReader CursorRowReader(Cursor& c) {
  // The functions hold the cursor by reference and read whatever row it stands on when called, so
  // the cursor has to outlive the reader and stay put during a read.
  return {[&c](int f) { return c.Fields(f).AsString(); }, [&c](int f) { return c.Fields(f).AsFloat(); },
          [&c](int f) { return c.Fields(f).IsNull(); }};
}

FixedRowValues ReadFixedRow(const ObjectRowReader& row) {
  constexpr int kORodz2 = OtherEnd(field::Rodz);
  // Filled by position, so the order has to match the members of FixedRowValues.
  return {row.Text(field::ID),  row.Text(field::Stat),  row.Text(kOTyp),       row.Text(kORodz2),
          row.Float(field::RTp), row.Float(field::RTi), row.Float(field::RN4), row.Float(field::RN2),
          row.Float(field::K3)};
}

ObjectRowValues ReadObjectRow(const ObjectRowReader& row) {
  auto d = [&](int f) { return row.Float(f); };
  auto s = [&](int f) { return row.Text(f); };
  // Maps a computed field to its counterpart for the addition; the members with a leading O are
  // filled through it.
  auto o = [](int f) { return derived::OtherEnd(f); };
  ObjectRowValues r;
  r.Kind = s(field::ID);
  r.MbEmpty = row.IsNull(field::Mb);
  r.Odl = d(field::Odl);
  r.Az = d(field::Az);
  // The second half's Nr holds a set of bits, not a row number; the reader has no integer access,
  // so it is read as a float and cut back.
  r.ValueBits = static_cast<int32_t>(row.Float(OtherEnd(field::Nr)));
  r.Typ = s(derived::Typ);
  r.Stat = s(derived::Stat);
  r.RC1 = d(derived::RC1);
  r.RC2 = d(derived::RC2);
  r.RC4 = d(derived::RC4);
  r.Dn = d(derived::Dn);
  r.Dw = d(derived::Dw);
  // Dx and Dy stay text, so that an empty value can be told from 0.
  r.DxText = s(derived::Dx);
  r.DyText = s(derived::Dy);
  r.Opis1 = s(derived::Opis1);
  r.Opis2 = s(derived::Opis2);
  r.Ozn1 = s(derived::Ozn1);
  r.Ozn2 = s(derived::Ozn2);
  r.Text1 = s(derived::Text1);
  r.Text2 = s(derived::Text2);
  r.OTyp = s(o(derived::Typ));
  r.ORC1 = d(o(derived::RC1));
  r.ORC4 = d(o(derived::RC4));
  r.ODn = d(o(derived::Dn));
  r.ODw = d(o(derived::Dw));
  r.ODxText = s(o(derived::Dx));
  r.ODyText = s(o(derived::Dy));
  r.OOpis1 = s(o(derived::Opis1));
  r.OOpis2 = s(o(derived::Opis2));
  r.OOzn1 = s(o(derived::Ozn1));
  r.OOzn2 = s(o(derived::Ozn2));
  r.OText1 = s(o(derived::Text1));
  r.OText2 = s(o(derived::Text2));
  // The last three come from the stored fields, not the computed ones.
  r.RN2 = d(field::RN2);
  r.RN4 = d(field::RN4);
  r.K4 = d(field::K4);
  return r;
}

ObjectEnv ObjectsSheet::ReadEnv(std::string_view kind, std::string_view computedType) {
  ObjectEnv env;
  Cursor& project = p_.DM->Projekty;
  env.DictionaryBits = project.Fields(field::Wersja).AsInteger();
  env.LevelsAtAxis = project.Fields(field::Kt).AsFloat() > 0;
  tables::Field& clearance = p_.DM->Profile.Fields(field::RN4);
  // The profile's own clearance goes before the project's; a 0 entered there counts, only an empty
  // field falls back.
  env.ClearanceMm = clearance.IsNull() ? project.Fields(field::RN4).AsFloat() : clearance.AsFloat();
  env.HorzScale = edit::AskHook(Links.ProfileHorzScale, 1.0);
  // Without a drawing configuration the option words and heights keep the defaults of ObjectEnv.
  if (const data::TDrawingConfig* dc = p_.DrawingConfig.get()) {
    // The array starts at word 3: word 3 goes to place 0 and word 10 to place 7.
    for (int w = 3; w <= 10; ++w) env.OptionWords3To10[w - 3] = dc->OptionWords[w];
    env.ProfileStyle3Height = dc->TextStyles[3].Height;
    env.Style48Height = dc->TextStyles[48].Height;
    const int style = plan::GetObjectTextStyle(kind, computedType);
    // A style number of 0 or less, or past the end of the list, leaves the default height.
    if (style > 0 && style < static_cast<int>(dc->TextStyles.size())) env.RowPlanStyleHeight = dc->TextStyles[style].Height;
  }
  return env;
}

}  // namespace sheets::objects
