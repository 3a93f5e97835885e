/*
 * Turns the route sheet's keys, clicks, ticks and pasted coordinates into edits of the Trasa
 * cursor and into control states. A key is first described as plain facts, PlanRouteKey answers
 * with a plan, and the plan is carried out here by the copy, naming and automatic-value commands.
 * Their cell writes meet in CommitKeyCell, which hands them to edit::EditRouteCell; the commands
 * then post, refresh the row, and cancel the pending edit when a SilentAbort stops them. The
 * choices behind all this (page, layout, point kind, ticks) are kept in the shared control
 * registry rather than in members. BusyFlag mutes handlers while the code itself changes things,
 * and the auxiliary cursors of DP answer questions about neighbouring rows without moving Trasa.
 */
#include "sheets/RouteSheet.h"

#include <algorithm>
#include <iterator>
#include <optional>

#include "edit/EditDispatcher.h"
#include "edit/FieldEdit.h"
#include "compute/NodeTypes.h"
#include "compute/TerrainLevels.h"
#include "edit/ProfileRecalculation.h"
#include "edit/TerrainPointEdits.h"
#include "data/AuxCursorSet.h"
#include "data/ControlNames.h"
#include "data/DrawingConfig.h"
#include "data/MainCursorSet.h"
#include "data/NumberText.h"
#include "data/PlaneGeometry.h"
#include "data/Program.h"
#include "sheets/ObjectTypePickers.h"
#include "drawing/ProfileDriver.h"
#include "platform/tables/Cursor.h"
#include "platform/tables/Errors.h"
#include "platform/ui/ShellServices.h"
#include "sheets/CoordinatePaste.h"
#include "sheets/ObjectsSheetRules.h"
#include "sheets/RouteSheetColumns.h"
#include "sheets/RouteSheetFields.h"
#include "sheets/RouteSheetPaint.h"
#include "sheets/RouteSheetRows.h"
#include "sheets/TypeShortcuts.h"
#include "view/FormView.h"

namespace sheets {

namespace {

using tables::Cursor;
using tables::DataSetState;
const auto& T = ctl::FormTrasa;

// An unset callback is skipped, so the sheet works with hooks the shell or the link leaves empty.
template <class F, class... A>
void Call(const F& f, A&&... a) {
  if (f) f(std::forward<A>(a)...);
}

// An insertion counts as editing too; code that must tell the two apart tests State() itself.
bool Editing(Cursor& c) { return c.State() == DataSetState::Edit || c.State() == DataSetState::Insert; }
// Does nothing while the cursor is browsing, so it can stand before a move or after a write
// without a test.
void PostPending(Cursor& c) {
  if (Editing(c)) c.Post();
}
// Whatever row has another ID is handled as a node of the route.
bool IsTerrain(Cursor& c) { return c.Fields(rf::ID).AsString() == "punkt"; }

using data::BusyScope;

// The Course page has two grids, the spatial one and DBGrid21, and `spatial` picks between them;
// the other pages ignore it. The return after the switch covers a value outside the enum.
ui::ControlId GridOf(RoutePage page, bool spatial) {
  switch (page) {
    case RoutePage::Course: return spatial ? T.DBGrid1 : T.DBGrid21;
    case RoutePage::Nodes: return T.DBGrid2;
    case RoutePage::Dimensions: return T.DBGrid3;
    case RoutePage::Connections: return T.DBGrid4;
    case RoutePage::Notes: return T.DBGrid5;
  }
  return T.DBGrid1;
}

SheetTraits RouteTraits() {
  SheetTraits t;
  t.Group = 3;
  t.CaptionWord = "TRASA";
  return t;
}

}  // namespace

// Steps() hands behaviour_ lambdas that hold `this`, so the sheet has to stay at its address for
// as long as behaviour_ may call them.
RouteSheet::RouteSheet(data::Program& p, SheetShellLink& shell, RouteSheetLink link, SheetHost* host)
    : p_(p), shell_(shell), link_(std::move(link)), host_(host), behaviour_(RouteTraits(), shell_, Steps()) {
  p_.Controls.SetChecked(T.CBProjektPZ, true);
  p_.Controls.SetEnabled(T.CBEditXY, false);
  // An index below 0 means nothing is chosen yet; a choice already made is kept.
  if (p_.Controls.ItemIndex(T.RGPunkt) < 0) p_.Controls.SetItemIndex(T.RGPunkt, 1);
  if (p_.Controls.ItemIndex(T.RGDec) < 0) p_.Controls.SetItemIndex(T.RGDec, 0);
  // The bindings start as they are for plain axes and a Wersja of 0. UpdateXYColumns and
  // BindDescriptionFields compare against them, so the first rebinding is announced only when the
  // real settings differ.
  const CoordinateBinding b = RouteCoordinateFields(false);
  titledX_ = b.TitledX;
  titledY_ = b.TitledY;
  descriptions_ = RouteDescriptionFields(0);
}

SheetSteps RouteSheet::Steps() {
  SheetSteps steps;
  steps.OnShow = [this] {
    UpdateXYColumns();
    p_.Controls.SetEnabled(ctl::FormObiekty.CBTrasa, true);
    // The busy scope opens before CBTeren is unticked, so handlers that test BusyFlag ignore the
    // change.
    BusyScope busy(p_);
    BindDescriptionFields();
    if (p_.DM->Trasa.RecordCount() == 1) p_.Controls.SetChecked(T.CBTeren, false);
  };
  steps.OnRefresh = [this] { LayoutClick(); };
  steps.OnClose = [this] {
    // While the FormOdcinki window is showing, the CBTrasa tick of the objects sheet is left as it
    // is.
    if (p_.Controls.Checked(ctl::FormOdcinki.Showing)) return;
    p_.Controls.SetChecked(ctl::FormObiekty.CBTrasa, false);
    p_.Controls.SetEnabled(ctl::FormObiekty.CBTrasa, false);
  };
  steps.Focus = [this] { FocusGrid(); };
  steps.SetHelpSheet = [this] { SetHelpSheet(); };
  // Drops an edit as well as an insertion, whereas the next step drops an insertion and leaves an
  // edit pending.
  steps.CancelPendingEdit = [this] {
    if (Editing(p_.DM->Trasa)) p_.DM->Trasa.Cancel();
  };
  steps.CancelPendingInsert = [this] {
    if (p_.DM->Trasa.State() == DataSetState::Insert) p_.DM->Trasa.Cancel();
  };
  return steps;
}

// An index outside the pages, such as -1 for no tab, reads as Course, so callers can switch on the
// result without a check.
RoutePage RouteSheet::Page() const {
  const int i = p_.Controls.ItemIndex(T.PageControl1);
  return i >= 0 && i < kRoutePageCount ? RoutePage(i) : RoutePage::Course;
}

// The index is stored before PageChanged runs, so that whatever it calls already sees the new page
// through Page().
void RouteSheet::SetPage(RoutePage page) {
  p_.Controls.SetItemIndex(T.PageControl1, static_cast<int>(page));
  behaviour_.PageChanged();
}

// A grid's item index serves as the field number of its selected column; a negative one means no
// column, which KeyDown tests before it opens an edit.
int RouteSheet::SelectedField() const {
  return p_.Controls.ItemIndex(GridOf(Page(), p_.Controls.Checked(T.CBPlanXY)));
}

void RouteSheet::SelectField(int field) {
  p_.Controls.SetItemIndex(GridOf(Page(), p_.Controls.Checked(T.CBPlanXY)), field);
}

bool RouteSheet::LastKeyWasDown() const { return p_.Controls.Checked(T.MovedDown); }

// RGDec at 1 gives 3 decimals, any other choice 2.
int RouteSheet::Decimals() const { return 2 + (p_.Controls.ItemIndex(T.RGDec) == 1 ? 1 : 0); }

// Returns true when the key is used up and the grid must not handle it. The order matters: the
// refusals at the first and last row come before anything is written, then the type shortcut, then
// the page change, and last the planned action.
bool RouteSheet::KeyDown(GridKey key, KeyModifiers mods, int keyCode) {
  data::TDM& dm = *p_.DM;
  data::TDP& dp = *p_.DP;
  Cursor& route = dm.Trasa;
  PostPending(dm.Profile);

  RouteKeyInput in;
  in.Key = key;
  in.Mods = mods;
  in.Page = Page();
  in.SpatialLayout = p_.Controls.Checked(T.CBPlanXY);
  in.GeodeticAxes = p_.Controls.Checked(ctl::FormMain.CBGeoXY);
  in.Field = SelectedField();
  in.TerrainRow = !route.IsEmpty() && IsTerrain(route);
  in.RouteHasRows = !route.IsEmpty();
  in.Editing = Editing(route);
  in.TerrainPreview = p_.Controls.Checked(T.CBTeren);
  const RouteKeyPlan plan = PlanRouteKey(in);

  if (plan.RefuseInsertAtFirst) {
    // The auxiliary cursor is put on the current row's chainage and stepped back once. Bof then
    // means there is no row before this one, and Trasa itself has not moved.
    dp.SeekTrasaPomAtChainage(route.Fields(rf::Mb).AsFloat());
    dp.TrasaPom.Prior();
    if (dp.TrasaPom.Bof()) return true;
  }
  // Stored before the last-row test, so the flag is right even when that test swallows the key.
  p_.Controls.SetChecked(T.MovedDown, plan.LastKeyWasDown);
  if (plan.StopAtLastRow) {
    dp.LocateTrasaAllByNr(route.Fields(rf::Nr).AsInteger());
    // Eof after one step means the current row is the last, and the key is swallowed.
    dp.TrasaAll.Next();
    if (dp.TrasaAll.Eof()) return true;
  }
  // What the key's commands write is an edit of the selected column.
  std::optional<edit::TCommit> keyEdit;
  // Lives until KeyDown returns, so everything the key writes shares one commit. Without a
  // selected column it stays empty, and the commands get a null pointer and commit on their own.
  if (in.Field >= 0) keyEdit.emplace(p_, ui::Shell(), CellEdit(in.Field));
  if (in.Page == RoutePage::Nodes) Pickers().PickerContext = "Trasa";
  if (plan.TypeShortcut && keyCode != 0) {
    const uint8_t shift = (mods.Ctrl ? kCtrlState : 0) | (mods.Alt ? kAltState : 0) |
                          (mods.Shift ? kShiftState : 0);
    if (NodeTypeShortcut(in.Field, true, route.Fields(data::derived::Typ).AsString(), shift, keyCode,
                         keyEdit ? &*keyEdit : nullptr))
      return true;
  }
  if (plan.RefreshEditPanel) RefreshEditPanel();
  // A negative GoToPage means the key does not change the page.
  if (plan.GoToPage >= 0) {
    SetPage(RoutePage(plan.GoToPage));
    FocusGrid();
    ShowHelpSheet();
    return true;
  }
  // Actions start with deferral off, so a single-cell command is not held back; a confirmed run in
  // CopyRouteValue turns it on for itself.
  Call(shell_.SetDeferRecalc, false);
  switch (plan.Action) {
    case RouteKeyAction::StepNameBack: StepRoutePointName(false, keyEdit ? &*keyEdit : nullptr); return true;
    case RouteKeyAction::StepNameForward: StepRoutePointName(true, keyEdit ? &*keyEdit : nullptr); return true;
    case RouteKeyAction::ToggleAutoValue: ToggleRouteAutoValue(in.Field, keyEdit ? &*keyEdit : nullptr); return true;
    case RouteKeyAction::CopyValue: CopyRouteValue(in.Field, key, keyEdit ? &*keyEdit : nullptr); return true;
    case RouteKeyAction::ToggleSideways: Call(link_.ToggleSidewaysCursor, 3); return true;
    case RouteKeyAction::None: break;
  }
  return false;
}

void RouteSheet::Escape() {
  Cursor& route = p_.DM->Trasa;
  if (Editing(route)) route.Cancel();
  p_.Controls.SetVisible(T.EditXY, false);
}

// With a key edit the write joins that key's commit; with a null pointer EditRouteCell makes an
// edit of its own for this cell.
void RouteSheet::CommitKeyCell(edit::TCommit* keyEdit, int p, const std::function<void(Cursor&)>& write) {
  if (keyEdit)
    edit::EditRouteCell(*keyEdit, CellEdit(p), write);
  else
    edit::EditRouteCell(p_, ui::Shell(), CellEdit(p), write);
}

void RouteSheet::WriteRouteField(edit::TCommit* keyEdit, int p, const std::string& stat, const std::string& rodz,
                                 const std::string& value) {
  Cursor& route = p_.DM->Trasa;
  CommitKeyCell(keyEdit, p, [&](Cursor& row) {
    // A type is copied together with its Stat and Rodz. These two are set first and under the busy
    // flag; the scope closes before the type itself is written, so that write runs with the flag
    // as the caller had it.
    if (p == rf::Typ) {
      BusyScope busy(p_);
      row.Fields(rf::Stat).SetString(stat);
      row.Fields(rf::Rodz).SetString(rodz);
    }
    row.Fields(p).SetString(value);
  });
  PostPending(route);
}

// True when the row's ODC is 0 or less and the current profile has both a non-empty Pkt and a
// non-zero Profil. Upward copies stop here.
bool RouteSheet::InFirstSegmentOfConnectedBranch() {
  Cursor& route = p_.DM->Trasa;
  Cursor& profile = p_.DM->Profile;
  return route.Fields(rf::ODC).AsInteger() <= 0 && !profile.Fields(rf::Pkt).AsString().empty() &&
         profile.Fields(rf::Profil).AsInteger() != 0;
}

// Down and Up move one row and write the starting row's value there; PageDown and PageUp, once
// confirmed, hand over to CopyRun. The source texts are read before the cursor moves, because
// afterwards the fields belong to the target row.
void RouteSheet::CopyRouteValue(int p, GridKey key, edit::TCommit* keyEdit) {
  data::TDM& dm = *p_.DM;
  Cursor& route = dm.Trasa;
  tables::Session::ActionScope action(p_.Session);
  // Remembered now because the run below switches the scope to the local profile; this value
  // decides how the recalculation at the end is done.
  const bool scopeAll = p_.Controls.Checked(ctl::FormMain.RBProfileAll);
  PostPending(route);
  const bool terrain = IsTerrain(route);
  // On a terrain row just ORTi, ORTp and Dw hold values to copy. From any other column an empty
  // text is copied, which empties the target cell.
  const bool ownValue = !terrain || p == rf::ORTi || p == rf::ORTp || p == rf::Dw;
  const std::string value = ownValue ? route.Fields(p).AsString() : "";
  const std::string stat = ownValue ? route.Fields(rf::Stat).AsString() : "";
  const std::string typ = ownValue ? route.Fields(rf::Typ).AsString() : "";
  const std::string rodz = ownValue ? route.Fields(rf::Rodz).AsString() : "";
  try {
    if (key == GridKey::Down || key == GridKey::Up) {
      if (key == GridKey::Up && InFirstSegmentOfConnectedBranch()) {
        route.Refresh();
        return;
      }
      if (key == GridKey::Down) route.Next();
      else route.Prior();
      const bool moved = key == GridKey::Down ? !route.Eof() : !route.Bof();
      // Past either end nothing is written. A Rodz is copied only to a row of the same Typ as the
      // source.
      if (moved && (p != rf::Rodz || route.Fields(rf::Typ).AsString() == typ)) WriteRouteField(keyEdit, p, stat, rodz, value);
    } else if (key == GridKey::PageDown || key == GridKey::PageUp) {
      const bool down = key == GridKey::PageDown;
      // A run upwards is also refused for OPZ when the starting row's ODC is 0 or less.
      if (!down && (InFirstSegmentOfConnectedBranch() || (p == rf::OPZ && route.Fields(rf::ODC).AsInteger() <= 0))) {
        route.Refresh();
        return;
      }
      if (down ? ConfirmCopyDown() : ConfirmCopyUp()) {
        p_.Controls.SetText(ctl::FormMain.STxtObliczenia, std::string(compute::kStatusPending));
        p_.Controls.SetChecked(ctl::FormMain.RBProfileAll, false);
        // The scope is narrowed to the local profile for the length of the run, so the row writes
        // are made in that scope; the wider one is chosen again after the run if it was on.
        p_.Controls.SetChecked(ctl::FormMain.RBProfileLokal, true);
        Call(shell_.SetDeferRecalc, true);
        // Ends the deferral even when an exception leaves the block. The explicit call after the
        // run ends it earlier, before the recalculations that follow.
        struct Undefer {
          SheetShellLink& s;
          ~Undefer() { Call(s.SetDeferRecalc, false); }
        } undefer{shell_};
        CopyRun(p, down, typ, keyEdit);
        p_.CarryOver.RouteModelSpatial = 0;
        Call(shell_.SetDeferRecalc, false);
        // Copied terrain levels are carried on once for the whole run, before the profile is
        // recalculated from them.
        if (p == rf::ORTi || p == rf::ORTp) {
          BusyScope busy(p_);
          compute::UpdateRouteTerrainLevels(p_, ui::Shell(), p_.DP->TerenSpr.RecordCount(), true);
        }
        // "wszystkie" chosen again carries the run into the connected profiles, inside the key
        // command's edit when there is one.
        if (scopeAll && keyEdit) {
          edit::SelectAllProfilesScope(p_, keyEdit->Route(), ui::Shell());
        } else if (scopeAll) {
          edit::SelectAllProfilesScope(p_, ui::Shell());
        } else {
          edit::RecalculateCurrentProfileAndRedraw(p_, ui::Shell());
        }
      }
    }
  } catch (const tables::SilentAbort&) {
    if (Editing(route)) route.Cancel();
  }
  route.Refresh();
}

// Overwrites the unbroken run of rows whose text equals that of the first row reached. With a
// source of 0.30 followed by 0.20, 0.20 and 0.25, both 0.20 rows become 0.30 and the 0.25 ends the
// run, so later rows keep their values even if they are 0.20 again.
void RouteSheet::CopyRun(int p, bool down, const std::string& sourceTyp, edit::TCommit* keyEdit) {
  Cursor& route = p_.DM->Trasa;
  const bool terrainToo = p == rf::ORTi || p == rf::ORTp;
  // Moves to the next row the column applies to and tells whether there is one. Terrain rows are
  // stepped over, except for ORTi and ORTp, which they take as well.
  auto step = [&] {
    do {
      if (down) route.Next();
      else route.Prior();
    } while (!(down ? route.Eof() : route.Bof()) && !terrainToo && IsTerrain(route));
    return !(down ? route.Eof() : route.Bof()) && (terrainToo || !IsTerrain(route));
  };
  const std::string source = route.Fields(p).AsString();
  const std::string sourceStat = route.Fields(rf::Stat).AsString();
  const std::string sourceRodz = route.Fields(rf::Rodz).AsString();
  if (!step()) return;
  // Read before the first write; afterwards this row holds the source value and could no longer
  // show what the run consists of.
  const std::string next = route.Fields(p).AsString();
  const std::string nextRodz = route.Fields(rf::Rodz).AsString();
  for (;;) {
    if (route.Fields(p).AsString() != next) break;
    // A Rodz stays within rows of the source's Typ, and a Typ within rows that share the first
    // target's Rodz.
    if (p == rf::Rodz && route.Fields(rf::Typ).AsString() != sourceTyp) break;
    if (p == rf::Typ && route.Fields(rf::Rodz).AsString() != nextRodz) break;
    try {
      WriteRouteField(keyEdit, p, sourceStat, sourceRodz, source);
    } catch (const tables::SilentAbort&) {
      // A row whose guard refuses the column (a fitting's well dimensions) keeps its value; the run
      // goes on, and the recalculation at its end still comes.
      if (Editing(route)) route.Cancel();
    }
    // Tested after the write, so an upward run still fills the first row it meets with an ODC of 0
    // or less, then stops there for a connected branch or for OPZ.
    if (!down) {
      const bool firstSegment = route.Fields(rf::ODC).AsInteger() <= 0;
      if (firstSegment && (InFirstSegmentOfConnectedBranch() || p == rf::OPZ)) break;
    }
    if (!step()) break;
  }
}

// Reads the name of the current row, moves one row and writes the following or preceding label
// there. At the end of the route nothing is written. The name must be taken before the move.
void RouteSheet::StepRoutePointName(bool forward, edit::TCommit* keyEdit) {
  Cursor& route = p_.DM->Trasa;
  tables::Session::ActionScope action(p_.Session);
  try {
    PostPending(route);
    const std::string name = route.Fields(rf::Pkt).AsString();
    if (forward) route.Next();
    else route.Prior();
    if (forward ? !route.Eof() : !route.Bof()) {
      CommitKeyCell(keyEdit, rf::Pkt, [&](Cursor& row) { row.Fields(rf::Pkt).SetString(::StepLabel(name, 9, forward)); });
      PostPending(route);
    }
  } catch (const tables::SilentAbort&) {
    if (Editing(route)) route.Cancel();
  }
  route.Refresh();
}

// Collects what a cell's look and automatic value depend on besides the row itself. A missing
// callback counts as true, and a closed or empty project or profile leaves the defaults of
// RouteCellFacts. The caller still has to set Field.
RouteCellFacts RouteSheet::CellContext(RoutePage page) const {
  auto ask = [](const auto& f, auto otherwise, auto... a) { return f ? f(a...) : otherwise; };
  RouteCellFacts c;
  c.Page = page;
  c.SheetActive = ask(link_.SheetActive, true);
  c.ShowAutoValues = ask(shell_.ShowAutoValues, true);
  // Holds the extra decimals, 0 or 1, not the total of 2 or 3.
  c.Precision = Decimals() - 2;
  c.PointKind = p_.Controls.ItemIndex(T.RGPunkt);
  Cursor& project = p_.DM->Projekty;
  if (project.Active() && !project.IsEmpty()) {
    c.ProjectWersja = project.Fields(rf::Wersja).AsInteger();
    c.ProjectTyp = project.Fields(rf::Typ).AsString();
    // The cast cuts the fraction off, so a Kt of 0.9 becomes 0.
    c.ProjectKt = static_cast<int32_t>(project.Fields(rf::Kt).AsFloat());
  }
  Cursor& profile = p_.DM->Profile;
  if (profile.Active() && !profile.IsEmpty()) c.ProfileBranch = profile.Fields(rf::Profil).AsInteger();
  // The drawing settings as the views would set them up: the configuration in memory, the
  // profile's horizontal scale from the project's and the profile's stretch, the plan's from its
  // screen scale.
  if (const data::TDrawingConfig* dc = p_.DrawingConfig.get()) {
    c.ProfileTextHeight3 = dc->TextStyles[3].Height;
    c.PlanTextHeightNodes = dc->TextStyles[data::TDrawingConfig::kPlanStyleOffset + 16].Height;
    c.PlanTextHeightTerrain = dc->TextStyles[data::TDrawingConfig::kPlanStyleOffset + 9].Height;
    // Takes 8 words from index 3, that is words 3 to 10, so OptionWords must hold at least 11.
    c.OptionWordsHitMask1 = objects::MaskHitsOptionWords(std::span<const int32_t>(dc->OptionWords).subspan(3, 8), 1);
  }
  // The scale for a stretch of 0, 0 stands in when there is no project row to read X and Y from.
  double base = view::ProfileScalesFor(0, 0).BaseHorzScale;
  if (project.Active() && !project.IsEmpty())
    base = view::ProfileScalesFor(project.Fields(rf::X).AsFloat(), project.Fields(rf::Y).AsFloat()).BaseHorzScale;
  c.ProfileHorzScale = drawing::ProfileHorzScale(
      profile.Active() && !profile.IsEmpty() ? profile.Fields(rf::RN3).AsFloat() : 0.0, base);
  c.PlanDrawingKind = p_.Controls.ItemIndex(ctl::PlanView.CmBoxRysunek);
  c.PlanBaseHorzScale = view::PlanScalesFor(p_.Controls.ItemIndex(ctl::PlanView.CmBoxSkalaX), false,
                                            cad::TPlanDrawingScale::AsScreen).BaseHorzScale;
  return c;
}

// A filled cell is emptied and an empty one receives the automatic value. That value is worked out
// before the edit begins, from the row as it stands; a column without one returns before anything
// is opened.
void RouteSheet::ToggleRouteAutoValue(int p, edit::TCommit* keyEdit) {
  Cursor& route = p_.DM->Trasa;
  Cursor& project = p_.DM->Projekty;
  std::string autoText;
  bool known = true;
  // A null field gives an empty text rather than a zero. The scale serves Dn: 0.315 times 1000
  // with no decimals gives "315".
  auto num = [&](int f, int decimals, double scale = 1) {
    tables::Field& fld = route.Fields(f);
    return fld.IsNull() ? std::string() : ::FormatFixedDot(fld.AsFloat() * scale, decimals);
  };
  if (p == rf::RC1) autoText = num(data::derived::RC1, 2);
  else if (p == rf::RC2) autoText = num(data::derived::RC2, 2);
  else if (p == rf::Typ) autoText = project.Fields(rf::Typ).AsString();
  else if (p == rf::Rodz) autoText = "";
  else if (p == rf::Dn) autoText = num(data::derived::Dn, 0, 1000);
  else if (p == rf::ORTi) autoText = num(rf::RTi, 2);
  else if (p == rf::ORTp) autoText = num(rf::RTp, 2);
  else if (p == rf::OK3) autoText = num(rf::OK4, 2);
  else if (p == rf::Dw || p == rf::OAz) {
    // As the cell shows it, except that a terrain point near its node writes "NIE" and a matching
    // option word "TAK".
    RouteCellFacts cell = CellContext(Page());
    cell.Field = p;
    autoText = RouteAutoValue(ReadRouteRow(route), cell);
    if (p == rf::Dw && IsTerrain(route)) autoText = autoText == "Auto" ? "TAK" : "NIE";
  }
  else if (p == rf::Ozn1) {
    const int32_t w = project.Fields(rf::Wersja).AsInteger();
    // Bit 1 of Wersja counts only together with bit 0: 3 takes Opis1, 1 takes Ozn1, while 0 and 2
    // take Text1.
    const int f = (w & 1) ? ((w & 2) ? data::derived::Opis1 : data::derived::Ozn1) : data::derived::Text1;
    autoText = route.Fields(f).AsString();
    // Keeps the part before the first comma. Without a comma find returns npos and the whole text
    // stays.
    autoText = autoText.substr(0, autoText.find(','));
  } else known = false;
  if (!known) return;
  tables::Session::ActionScope action(p_.Session);
  try {
    CommitKeyCell(keyEdit, p, [&](Cursor& row) {
      tables::Field& target = row.Fields(p);
      // These columns are set as numbers. When there is no automatic value the cell stays empty,
      // since parsing an empty text would not give an empty cell.
      const bool floatField = p == rf::OAz || p == rf::ORTi || p == rf::ORTp || p == rf::OK3;
      if (!target.IsNull() && !target.AsString().empty()) target.Clear();
      else if (floatField) {
        if (!autoText.empty()) target.SetFloat(::ParseLeadingFloat(autoText));
      } else {
        target.SetString(autoText);
      }
    });
    PostPending(route);
  } catch (const tables::SilentAbort&) {
    if (Editing(route)) route.Cancel();
  }
  route.Refresh();
}

// Brings the controls around the grid in line with the page: the library button belongs to Nodes,
// and the edit panel is read again. No input focus is moved here.
void RouteSheet::FocusGrid() {
  ui::Controls& ui = p_.Controls;
  ui.SetVisible(T.SBBiblioteka, Page() == RoutePage::Nodes);
  RefreshEditPanel();
}

void RouteSheet::RefreshEditPanel() {
  Cursor& route = p_.DM->Trasa;
  if (!route.Active()) return;
  p_.Controls.SetText(T.LabelSystem, route.Fields(rf::Stat).AsString());
}

// Returns true when the columns were rebound. The grids are told just on a real change, so calling
// this at every show costs nothing more than the comparison.
bool RouteSheet::UpdateXYColumns() {
  const CoordinateBinding b = RouteCoordinateFields(p_.Controls.Checked(ctl::FormMain.CBGeoXY));
  if (b.TitledX == titledX_ && b.TitledY == titledY_) return false;
  titledX_ = b.TitledX;
  titledY_ = b.TitledY;
  Call(link_.ColumnsRebound);
  return true;
}

bool RouteSheet::BindDescriptionFields() {
  Cursor& project = p_.DM->Projekty;
  // A closed or empty project counts as a Wersja of 0.
  const int32_t wersja = project.Active() && !project.IsEmpty() ? project.Fields(rf::Wersja).AsInteger() : 0;
  const DescriptionBinding b = RouteDescriptionFields(wersja);
  if (b == descriptions_) return false;
  descriptions_ = b;
  Call(link_.ColumnsRebound);
  RefreshEditPanel();
  return true;
}

// The help sheets of the pages PRZEBIEG .. WŁĄCZENIA.
constexpr int kHelpSheets[] = {8, 9, 10, 11};

// Page index 0 gives sheet 8 and index 3 gives 11. A page past the table leaves the host's number
// as it was, and the bound also keeps the lookup inside the array.
void RouteSheet::SetHelpSheet() {
  const int page = static_cast<int>(Page());
  if (host_ && page < 4) host_->SetHelpSheet(kHelpSheets[page]);
}

// Shows the sheet again only when the host's number is one of this sheet's own, so help opened for
// something else is not replaced.
void RouteSheet::ShowHelpSheet() {
  if (host_ && std::ranges::find(kHelpSheets, host_->HelpSheet()) != std::end(kHelpSheets)) host_->ShowHelpSheet();
}

// Exactly one of the two Course grids is visible and enabled afterwards. Pasting coordinates
// belongs to the spatial layout, so leaving it also unticks CBEditXY.
void RouteSheet::LayoutClick() {
  ui::Controls& ui = p_.Controls;
  const bool spatial = ui.Checked(T.CBPlanXY);
  ui.SetVisible(T.DBGrid1, spatial);
  ui.SetEnabled(T.DBGrid1, spatial);
  ui.SetVisible(T.DBGrid21, !spatial);
  ui.SetEnabled(T.DBGrid21, !spatial);
  if (!spatial) ui.SetChecked(T.CBEditXY, false);
  ui.SetEnabled(T.CBEditXY, spatial);
  FocusGrid();
  ShowHelpSheet();
}

void RouteSheet::TerrainPreviewClick() {
  data::TDP& dp = *p_.DP;
  Cursor& route = p_.DM->Trasa;
  ui::Controls& ui = p_.Controls;
  // Read before the filter changes, because the change can move the cursor to another row.
  const double mb = route.Fields(rf::Mb).AsFloat();
  // More rows in TrasaAll than in TrasaPom means there are points to reveal. Otherwise the tick is
  // taken back and a hint explains why.
  if (dp.TrasaAll.RecordCount() > dp.TrasaPom.RecordCount()) {
    route.SetFiltered(!ui.Checked(T.CBTeren));
    FocusGrid();
    ShowHelpSheet();
    if (!route.IsEmpty()) {
      // TrasaPom finds the remembered chainage and Trasa then follows it, so the user stays at the
      // same place on the route.
      dp.SeekTrasaPomAtChainage(mb);
      route.GotoCurrent(dp.TrasaPom);
    }
  } else {
    ui.SetChecked(T.CBTeren, false);
    ui::Shell().ShowHintStrip(ui::kHintMessage, kNoTerrainPointsHint);
  }
}

void RouteSheet::PrecisionClick() {
  p_.DM->SetRoutePrecision(Decimals());
  Call(link_.RepaintGrids);
}

void RouteSheet::PointKindClick() {
  // Changes made while the sheet is hidden or the program is busy are not the user's and are
  // ignored.
  if (!p_.Controls.Checked(T.Showing) || p_.BusyFlag) return;
  if (p_.Controls.Checked(T.CBEditXY)) p_.Controls.SetChecked(T.CBTeren, true);
  FocusGrid();
  Call(link_.RepaintGrids);
}

void RouteSheet::FixedCoordinatesClick() {
  p_.CarryOver.RouteModelSpatial = p_.Controls.Checked(T.CBProjektPZ) ? 1 : 0;
  FocusGrid();
}

// Runs after CBEditXY has changed. Ticked, it shows the paste hint and, for point kind 2, turns
// the terrain preview on; unticked, it gives up a pending insertion.
void RouteSheet::PasteFieldClick() {
  ui::Controls& ui = p_.Controls;
  if (ui.Checked(T.CBEditXY)) {
    if (ui.ItemIndex(T.RGPunkt) == 2) ui.SetChecked(T.CBTeren, true);
    ui::Shell().ShowHintStrip(ui::kHintTip, kPasteFieldHint);
  } else if (p_.DM->Trasa.State() == DataSetState::Insert) {
    p_.DM->Trasa.Cancel();
  }
}

// Works in two presses: the first ticks CBEditXY, the next opens the EditXY field. The field opens
// for RGModel 1 or point kind 2; otherwise a hint appears instead. Outside the spatial layout the
// key does nothing.
void RouteSheet::PasteFieldKey() {
  ui::Controls& ui = p_.Controls;
  if (!ui.Checked(T.CBPlanXY)) return;
  if (ui.Checked(T.CBEditXY)) {
    ui::Shell().HideHintStrip();
    if (ui.ItemIndex(ctl::FormMain.RGModel) == 1 || ui.ItemIndex(T.RGPunkt) == 2) ui.SetVisible(T.EditXY, true);
    else ui::Shell().ShowHintStrip(ui::kHintTip, kPasteSpatialOnlyHint);
  } else {
    ui.SetChecked(T.CBEditXY, true);
    PasteFieldClick();
  }
}

void RouteSheet::PasteChanged(std::string_view text) {
  // While coordinates are being applied the busy scope below is held, so a change reported when
  // close() empties the field returns here and is not taken for another paste.
  if (p_.BusyFlag) return;
  ui::Controls& ui = p_.Controls;
  auto close = [&] {
    FocusGrid();
    ui.SetVisible(T.EditXY, false);
    ui.SetText(T.EditXY, "");
  };
  const PastedCoordinates xy = ParsePastedCoordinates(text);
  if (!xy.Complete()) {
    ui::Shell().ShowHintStrip(ui::kHintMessage, xy.Problem);
    close();
    return;
  }
  data::TDM& dm = *p_.DM;
  data::TDP& dp = *p_.DP;
  Cursor& route = dm.Trasa;
  tables::Session::ActionScope action(p_.Session);
  BusyScope busy(p_);
  try {
    const bool inserting = route.State() == DataSetState::Insert;
    // The pasted coordinates come with no commit: the insertion and the placement are edits of
    // their own.
    if (ui.ItemIndex(T.RGPunkt) == 1) {
      // A pending insertion is completed first as an edit of its own, so that the placement then
      // edits an existing row.
      if (inserting) {
        data::TRouteEdit insertion;
        edit::RecomputeAfterNodeEdit(p_, insertion, ui::Shell(), rf::X, "Trasa", true);
      }
      dp.SyncAuxCursor(dp.TrasaPom, route);
      dm.SnapshotRoutePoint(1);
      data::TRouteEdit placing;
      // The origin must be saved before the row is edited, while the fields still hold the values
      // from before the paste.
      dm.SaveRouteEditOrigin(placing.Origin, rf::X);
      route.Edit();
      route.Fields(rf::X).SetFloat(*xy.X);
      route.Fields(rf::Y).SetFloat(*xy.Y);
      route.Post();
      edit::RecomputeAfterNodeEdit(p_, placing, ui::Shell(), rf::Y, "Trasa", true);
    } else {
      if (inserting) {
        data::TRouteEdit insertion;
        edit::RecomputeAfterTerrainPointEdit(p_, insertion, ui::Shell(), rf::Mb);
      }
      route.Edit();
      route.Fields(rf::X).SetFloat(*xy.X);
      // Odl becomes the distance between the point in slot 0 and the pasted point; the
      // recomputation below is then told that Odl was the edited field.
      const data::TRouteSlot& from = p_.CarryOver.RouteSlots[0];
      route.Fields(rf::Odl).SetFloat(::PointDistance(*xy.X, *xy.Y, double(from.X), double(from.Y)));
      route.Post();
      close();
      data::TRouteEdit placing;
      edit::RecomputeAfterTerrainPointEdit(p_, placing, ui::Shell(), rf::Odl);
    }
  } catch (const tables::SilentAbort&) {
    if (Editing(route)) route.Cancel();
  }
  close();
}

// Once a key has moved the selection, an insertion on the Course page survives only in a column
// KeepsInsert accepts. When nothing is being edited, the excavation cursor and the edit panel
// follow the row.
void RouteSheet::KeyUp() {
  Cursor& route = p_.DM->Trasa;
  if (Page() == RoutePage::Course && route.State() == DataSetState::Insert && !KeepsInsert(SelectedField())) {
    route.Cancel();
    return;
  }
  if (Editing(route) || !route.Active() || route.IsEmpty()) return;
  BusyScope busy(p_);
  p_.DP->SeekWykopyPomAtChainage(route.Fields(rf::Mb).AsFloat());
  RefreshEditPanel();
}

// Bits 0x10 and 8 colour the description, and bit 4 colours the size independently of them. Bits
// 0x14 with Wersja 1 give a teal description and an olive size; bits 0x18 with Wersja 0 fall back
// to olive for the description.
EditPanelColours RouteEditPanelColours(int32_t bits, int32_t wersja) {
  EditPanelColours c{colour::Yellow, colour::Black, colour::Yellow, colour::Black};
  // A dictionary replacement (shown only while the dictionary is on) outranks a catalogue value.
  if ((bits & 0x10) && (wersja & 1)) {
    c.DescriptionBack = colour::Teal, c.DescriptionFont = colour::Yellow;
  } else if (bits & 8) {
    c.DescriptionBack = colour::Olive, c.DescriptionFont = colour::Yellow;
  }
  if (bits & 4) c.SizeBack = colour::Olive, c.SizeFont = colour::Yellow;
  return c;
}

void RouteSheet::LibraryClick() {
  Pickers().NodeOnlyItemsEnabled = true;
  // The context is set before the picker is opened, so that the picker starts out working for the
  // route.
  Pickers().PickerContext = "Trasa";
  const SheetGeometry& g = behaviour_.Geometry();
  if (host_) host_->PopNodePicker(g.Left + 10, g.Top + 45);
  FocusGrid();
}

// Takes the user from the panel to the matching column on Nodes. The page has to be set before
// SelectField, which looks up the grid of the current page.
void RouteSheet::EditPanelClick(int field) {
  p_.Controls.SetItemIndex(T.PageControl1, static_cast<int>(RoutePage::Nodes));
  behaviour_.ResetPageChanges();
  behaviour_.PageChanged();
  FocusGrid();
  SelectField(field);
  Call(link_.FocusColumn, field);
}

// The handler is called directly after the index is set, as the Toggle methods below do after
// flipping their tick.
void RouteSheet::PointKindKey(int kind) {
  if (p_.BusyFlag) return;
  p_.Controls.SetItemIndex(T.RGPunkt, kind);
  PointKindClick();
}

void RouteSheet::ToggleLayout() {
  p_.Controls.SetChecked(T.CBPlanXY, !p_.Controls.Checked(T.CBPlanXY));
  LayoutClick();
}

void RouteSheet::ToggleTerrainPreview() {
  p_.Controls.SetChecked(T.CBTeren, !p_.Controls.Checked(T.CBTeren));
  TerrainPreviewClick();
}

void RouteSheet::ToggleFixedCoordinates() {
  p_.Controls.SetChecked(T.CBProjektPZ, !p_.Controls.Checked(T.CBProjektPZ));
  FixedCoordinatesClick();
}

bool RouteSheet::DefaultsKeyDown(GridKey key, KeyModifiers mods, int keyCode) {
  // The grid shows the one project row.
  if (key == GridKey::Up || key == GridKey::Down) return true;
  if (!mods.CtrlAlone() || keyCode == 0 || p_.Controls.ItemIndex(T.DBGridTyp) != rf::Typ) return false;
  Pickers().PickerContext = "Projekt";
  // The shortcut is given the expanded form of the project's type, not the text as stored.
  const std::string type = compute::ExpandNodeType(p_.DM->Projekty.Fields(rf::Typ).AsString());
  NodeTypeShortcut(rf::Typ, true, type, kCtrlState, keyCode);
  return true;
}

// Odl always keeps an insertion alive; X and Y do so only while a point is being appended at the
// end.
bool RouteSheet::KeepsInsert(int p) const {
  return p == rf::Odl || ((p == rf::X || p == rf::Y) && p_.CarryOver.AppendAtEnd != 0);
}

// The mouse counterpart of KeyUp, split by page: on Course a click can only cancel an insertion,
// on the other pages it brings the excavation cursor and the panel to the row.
void RouteSheet::CellClick(int p) {
  Cursor& route = p_.DM->Trasa;
  if (Page() == RoutePage::Course) {
    if (route.State() == DataSetState::Insert && !KeepsInsert(p)) {
      route.Cancel();
      return;
    }
  } else if (route.Active() && !route.IsEmpty()) {
    BusyScope busy(p_);
    p_.DP->SeekWykopyPomAtChainage(route.Fields(rf::Mb).AsFloat());
    RefreshEditPanel();
  }
}

// Stamps the edit with the page and point kind as they are now, so it has to be built when the
// edit starts.
edit::TFieldEdit RouteSheet::CellEdit(int field) const {
  return {field, static_cast<int>(Page()), p_.Controls.ItemIndex(T.RGPunkt)};
}

// The page comes from the caller and replaces the one CellEdit read from the tabs, so a cell is
// committed under its own page even if another is selected.
void RouteSheet::CommitCell(RoutePage page, int field, const std::string& text) {
  edit::TFieldEdit e = CellEdit(field);
  e.Page = static_cast<int>(page);
  edit::EditRouteCell(p_, ui::Shell(), e, [&](Cursor& row) { row.Fields(field).SetString(text); });
}

}  // namespace sheets
