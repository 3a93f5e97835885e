/*
 * Carries out what the user does on the boreholes and layers sheet. Keys, joined fields and window
 * switching are decided by rule functions, and the methods here apply the outcome to the cursor of
 * the grid concerned, then redraw the profile view where a drawing input changed. BusyFlag is
 * shared with the rest of the program: handlers that react to controls return at once while it is
 * set, and BusyScope sets it around the sheet's own writes. The row clipboard lives in the sheet,
 * so a row can be copied on one page and pasted on the other.
 */
#include "edit/DrawingViews.h"
#include "sheets/SheetCommands.h"
#include "sheets/GeologySheet.h"

#include <cmath>
#include <utility>

#include "data/ControlNames.h"
#include "data/DrawingConfig.h"
#include "data/MainCursorSet.h"
#include "edit/ObjectEvents.h"
#include "data/OptionWords.h"
#include "data/Program.h"
#include "data/RowFields.h"
#include "edit/TableEventSupport.h"
#include "platform/tables/Errors.h"
#include "platform/ui/ShellServices.h"

namespace sheets::geology {

namespace {

using tables::Cursor;
namespace field = data::field;

// The program's own writes, ended however the handler ends.
class BusyScope {
 public:
  explicit BusyScope(data::Program& p) : p_(p) { p_.BusyFlag = true; }
  // The flag is cleared, not put back to its earlier value, so these scopes must not be nested:
  // the inner one's end would clear it for the outer one too.
  ~BusyScope() { p_.BusyFlag = false; }
  BusyScope(const BusyScope&) = delete;
  BusyScope& operator=(const BusyScope&) = delete;

 private:
  data::Program& p_;
};

const std::array<ui::ControlId, 7>& EditsOf(JoinedGroup group) {
  const auto& f = ctl::FormGeologia;
  switch (group) {
    case JoinedGroup::ZO: return f.ZO;
    case JoinedGroup::OO: return f.OO;
    case JoinedGroup::OP: return f.OP;
    case JoinedGroup::RP: return f.RP;
    // LP leaves the switch and shares the final return, which also gives the function a result for
    // a value outside the enum.
    case JoinedGroup::LP: break;
  }
  return f.LP;
}

std::optional<double> TerrainLevel(Cursor& c) {
  const tables::Field& rti = c.Fields(field::RTi);
  // A missing terrain level stays distinct from a level of 0.
  if (rti.IsNull()) return std::nullopt;
  return rti.AsFloat();
}

void RegenerateProfileView(data::Program& p) { edit::RegenerateProfileView(p, ui::Shell()); }

}  // namespace

int GeologyHelpSheet(GeologyGrid page) { return page == GeologyGrid::Boreholes ? 18 : 19; }

// The delegated constructor only binds a reference to ownShell_, which is filled in afterwards.
// Both that reference and the lambdas point into this object, so it must stay at its address.
GeologySheet::GeologySheet(data::Program& p) : GeologySheet(p, ownShell_) {
  ownShell_.ShowAutoValues = [this] { return ownAutoValues_; };
  ownShell_.SetShowAutoValues = [this](bool on) { ownAutoValues_ = on; };
}

GeologySheet::GeologySheet(data::Program& p, SheetShellLink& shell) : p_(p), shell_(shell) {}

// A shell without this entry counts as switched on; the sheet's own switch starts off.
bool GeologySheet::ShowAutoValues() const { return shell_.ShowAutoValues ? shell_.ShowAutoValues() : true; }

void GeologySheet::RefreshTimer() {
  if (shell_.SetShowAutoValues) shell_.SetShowAutoValues(true);
}

GeologyGrid GeologySheet::Page() {
  // Any index other than 1, including no selection, counts as the boreholes page.
  return p_.Controls.ItemIndex(ctl::FormGeologia.PageControl1) == 1 ? GeologyGrid::Layers : GeologyGrid::Boreholes;
}

Cursor& GeologySheet::CursorOf(GeologyGrid grid) {
  return grid == GeologyGrid::Boreholes ? p_.DM->Odwierty : p_.DM->Warstwy;
}

int GeologySheet::SelectedField(GeologyGrid grid) {
  return p_.Controls.ItemIndex(grid == GeologyGrid::Boreholes ? ctl::FormGeologia.DBGrid1 : ctl::FormGeologia.DBGrid2);
}

void GeologySheet::Shown() {
  edit::ShowLayerDetails(p_);
  edit::ShowBoreholeDetails(p_);
  boreholeClicks_.Reset();
  layerClicks_.Reset();
}

void GeologySheet::Deactivated() {
  // A cursor in Browse has nothing pending and is left alone.
  for (Cursor* c : {&p_.DM->Warstwy, &p_.DM->Odwierty})
    if (c->State() != tables::DataSetState::Browse) c->Cancel();
}

GeologyKeyOutcome GeologySheet::GridKeyDown(GeologyGrid grid, GeologyKey key, KeyModifiers mods) {
  const int f = SelectedField(grid);
  const GeologyKeyOutcome out = GeologyGridKeyRule(grid, key, mods, f);
  // The data module skips its sideways advance after an entry while this is set.
  p_.Controls.SetChecked(ctl::FormGeologia.MovedDown, out.lastKeyWasDown);
  switch (out.action) {
    case GeologyKeyAction::None: break;
    case GeologyKeyAction::ToggleAutoValue: ToggleAutoValue(grid, f); break;
    case GeologyKeyAction::CopyValue: CopyValue(grid, f, key); break;
    case GeologyKeyAction::ToggleSidewaysCursor:
      if (Links.ToggleSidewaysCursor) Links.ToggleSidewaysCursor(GeologySheetIdentity::Group);
      break;
  }
  return out;
}

void GeologySheet::ToggleAutoValue(GeologyGrid grid, int f) {
  Cursor& c = CursorOf(grid);
  if (c.IsEmpty()) return;
  tables::Session::ActionScope action(p_.Session);
  // A row already being edited or inserted keeps its pending values; only a browsing cursor has to
  // enter editing.
  if (c.State() == tables::DataSetState::Browse) c.Edit();
  tables::Field& level = c.Fields(f);
  if (!level.AsString().empty()) {
    level.Clear();
  } else if (const auto text = AutoLevelText(TerrainLevel(c))) {
    level.SetString(*text);
  }
  // The field's change handler may have posted already.
  edit::PostWhenEditing(c);
}

void GeologySheet::CopyValue(GeologyGrid grid, int f, GeologyKey key) {
  Cursor& c = CursorOf(grid);
  // The field is handed over as a lambda, so it is looked up on the cursor at each use and no
  // reference is held while rows change.
  CopyValueOnKey(p_, c, [&]() -> tables::Field& { return c.Fields(f); }, CopyKeyOf(key), Links.ConfirmCopyUp,
                 Links.ConfirmCopyDown);
}

GeologyCellInput GeologySheet::CellInputOfCurrentRow(GeologyGrid grid, int f, bool selected, bool focused,
                                                     bool sheetActive) {
  Cursor& c = CursorOf(grid);
  GeologyCellInput in;
  in.grid = grid;
  in.field = f;
  in.ownValueEmpty = c.Fields(f).AsString().empty();
  in.rti = TerrainLevel(c);
  in.showAutoValues = ShowAutoValues();
  in.selected = selected;
  in.focused = focused;
  in.sheetActive = sheetActive;
  return in;
}

void GeologySheet::JoinedFieldChanged(JoinedGroup group) {
  if (p_.BusyFlag) return;
  const JoinedFieldSpec& spec = JoinedField(group);
  Cursor& c = CursorOf(spec.grid);
  if (c.IsEmpty()) return;
  Pieces pieces;
  const auto& edits = EditsOf(group);
  for (size_t i = 0; i < pieces.size(); ++i) pieces[i] = p_.Controls.Text(edits[i]);
  const JoinedEntry entry = JoinedFieldEntry(group, pieces);
  {
    // The inner block ends the busy state before the profile view is redrawn. While it lasts, a
    // change event raised by the store cannot re-enter this handler.
    tables::Session::ActionScope action(p_.Session);
    BusyScope busy(p_);
    if (c.State() == tables::DataSetState::Browse) c.Edit();
    c.Fields(spec.field).SetString(entry.stored);
    c.Post();
  }
  RegenerateProfileView(p_);
  // The text has been stored and drawn by now; the warning does not hold back the entry.
  if (entry.warn) ui::Shell().ShowHintStrip(ui::kHintWarning, kLayerNamesTooLong);
}

void GeologySheet::PanelClick(GeologyPanel panel) {
  ui::ShellServices& sh = ui::Shell();
  sh.HideHintStrip();
  PanelClickCount& count = panel == GeologyPanel::Borehole ? boreholeClicks_ : layerClicks_;
  // Click is true only when the tip is due; other clicks just hide the strip and count.
  if (!count.Click()) return;
  sh.ShowHintStrip(ui::kHintAdvice, kPanelNavigationTip);
  const auto& then = panel == GeologyPanel::Borehole ? Links.BringToFront : Links.FocusSheet;
  if (then) then();
}

void GeologySheet::PanelExit(GeologyPanel panel) {
  (panel == GeologyPanel::Borehole ? boreholeClicks_ : layerClicks_).Reset();
  ui::Shell().HideHintStrip();
}

int GeologySheet::ClickCount(GeologyPanel panel) const {
  return (panel == GeologyPanel::Borehole ? boreholeClicks_ : layerClicks_).Count();
}

void GeologySheet::CopyRow() {
  Cursor& c = CursorOf(Page());
  if (c.IsEmpty()) return;
  auto text = [&](int f) { return c.Fields(f).AsString(); };
  GeologyRowClipboard r;
  // A null position is kept as 0, because the clipboard holds a plain number.
  r.Mb = c.Fields(field::Mb).IsNull() ? 0 : c.Fields(field::Mb).AsFloat();
  r.ID = text(field::ID);
  r.Stat = text(field::Stat);
  r.Typ = text(field::Typ);
  r.Rodz = text(field::Rodz);
  r.Mat = text(field::Mat);
  r.Dn = text(field::Dn);
  r.RC1 = text(field::RC1);
  r.RC2 = text(field::RC2);
  r.Ozn1 = text(field::Ozn1);
  r.Ozn2 = text(field::Ozn2);
  r.Opis1 = text(field::Opis1);
  r.Opis2 = text(field::Opis2);
  clipboard_ = r;
  // Until a row worth pasting has been copied, PasteRow and the popup hint do nothing.
  if (RowWorthPasting(r)) pasteEnabled_ = true;
}

void GeologySheet::PopupOpened() {
  if (pasteEnabled_) ui::Shell().ShowHintStrip(ui::kHintMessage, ClipboardHint(clipboard_));
}

void GeologySheet::PasteRow() {
  if (!pasteEnabled_) return;
  const GeologyGrid page = Page();
  Cursor& c = CursorOf(page);
  const GeologyRowClipboard& r = clipboard_;
  tables::Session::ActionScope action(p_.Session);
  {
    BusyScope busy(p_);
    // Pending changes of the current row are posted first, so they are settled before the insert
    // begins.
    edit::PostWhenEditing(c);
    c.Insert();
    const std::pair<int, const std::string*> texts[] = {
        {field::ID, &r.ID},     {field::Stat, &r.Stat}, {field::Typ, &r.Typ},   {field::Rodz, &r.Rodz},
        {field::Mat, &r.Mat},   {field::Dn, &r.Dn},     {field::RC1, &r.RC1},   {field::RC2, &r.RC2},
        {field::Ozn1, &r.Ozn1}, {field::Ozn2, &r.Ozn2}, {field::Opis1, &r.Opis1}, {field::Opis2, &r.Opis2}};
    for (const auto& [f, s] : texts) c.Fields(f).SetString(*s);
  }
  // The position written last, in the Mb column: the data module's handler places the row.
  p_.Controls.SetItemIndex(page == GeologyGrid::Boreholes ? ctl::FormGeologia.DBGrid1 : ctl::FormGeologia.DBGrid2,
                           field::Mb);
  // Written after BusyScope has ended, because handlers that check BusyFlag would ignore it inside
  // the block. The texts are already in the row by then.
  c.Fields(field::Mb).SetFloat(r.Mb);
}

void GeologySheet::OptionBoxClicked() {
  if (p_.BusyFlag) return;
  // The option is stored before the redraw, so the view is regenerated with the new choice; the
  // other option handlers keep the same order.
  data::StoreOptionGroup(p_, 17);
  RegenerateProfileView(p_);
}

void GeologySheet::ReferenceModeClicked() {
  if (p_.BusyFlag) return;
  data::StoreOptionGroup(p_, 16);
  RegenerateProfileView(p_);
}

void GeologySheet::CornerChanged(int group, int itemIndex) {
  if (p_.BusyFlag) return;
  // StoreOptionFloat is given only the group, so the chosen index has to be in the registry before
  // that call.
  p_.Controls.SetItemIndex(group == 2 ? ctl::FormGeologia.ComboBox2 : ctl::FormGeologia.ComboBox3, itemIndex);
  data::StoreOptionFloat(p_, group);
  RegenerateProfileView(p_);
}

void GeologySheet::SwitchWindow(bool backwards) {
  // The namespace is spelled out because the plain name would find this method instead of the rule
  // function.
  const WindowSwitch s = geology::SwitchWindow(backwards, Links.WindowVisible);
  if (s.focus) {
    // When another window takes the focus, this sheet stays open; it closes only when the rule
    // names none.
    if (Links.FocusWindow) Links.FocusWindow(*s.focus);
    return;
  }
  if (Links.CloseSheet) Links.CloseSheet();
  if (s.openObjects && Links.OpenObjectsGroup) Links.OpenObjectsGroup();
}

}  // namespace sheets::geology
