/*
 * Reacts to edits, inserts and deletes in the object, borehole and layer tables: it refuses
 * forbidden ones, ties the row to the route, moves the focus to the next column and redraws the
 * views. The cursor events are set once by Attach, the field handlers at each opening of a cursor.
 * A field handler returns while BusyFlag is set; otherwise it holds the flag during its own writes
 * and clears it before the views are drawn. What must last from one event to the next, the name of
 * the last point, is kept in the program's CarryOver.
 */
#include "edit/ObjectEvents.h"

#include <cmath>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "compute/ObjectAnchoring.h"
#include "compute/OneOf.h"
#include "data/AuxCursorSet.h"
#include "data/ControlNames.h"
#include "data/DrawingConfig.h"
#include "data/MainCursorSet.h"
#include "data/NumberText.h"
#include "data/Program.h"
#include "data/RowFields.h"
#include "edit/DrawingViews.h"
#include "edit/Commit.h"
#include "edit/TableEventSupport.h"
#include "platform/tables/Errors.h"
#include "platform/text/CodePage.h"
#include "platform/ui/ShellServices.h"

namespace edit {

using namespace data;

namespace {

using tables::Cursor;
using tables::Field;

constexpr std::string_view kObjectsSheet = "FormObiekty";

// Rows with these two IDs are closed to the user: ObjectBeforeEdit and ObjectBeforeDelete both
// refuse them.
bool IsCrossing(Cursor& c) {
  const std::string id = c.Fields(field::ID).AsString();
  return id == "sk" || id == "ski";
}

bool IsUtility(Cursor& c) { return c.Fields(field::ID).AsString() == "uzbr"; }

using compute::OneOf;

// The comparison is exact, so "Auto" becomes empty while "AUTO" or "auto" stays as typed.
void EmptyAuto(Field& dw) {
  if (dw.AsString() == "Auto") dw.SetString("");
}

// The column maps of the three grids: n -> m.
int MapColumn(int n, std::initializer_list<std::pair<int, int>> map) {
  for (const auto& [from, to] : map)
    if (from == n) return to;
  return -1;
}

// The setting has to be exactly 1; any other number leaves the focus where it is.
bool ColumnAdvanceOn(Program& p, ui::ControlId movedDown, std::string_view setting) {
  return !AskHook(p.Hooks.DemoRunning, false) && !p.Controls.Checked(movedDown) && ConfigInt(p, setting) == 1;
}

// One instance serves all three cursors. It holds only references, so the cursor set, the program
// and the shell must outlive it.
class ObjectEvents {
 public:
  ObjectEvents(TDM& dm, Program& p, ui::ShellServices& shell) : dm_(dm), p_(p), started_(shell) {}

  void Attach() {
    Cursor& o = dm_.Obiekty;
    // The name is read before the insert because the new row has none yet. ObjectMbChange writes
    // it into that row when the user types only a distance.
    o.BeforeInsert = [this](Cursor& c) {
      if (!p_.BusyFlag) p_.CarryOver.LastObjectAnchor = c.Fields(field::Pkt).AsString();
    };
    o.AfterInsert = [this](Cursor&) { ObjectAfterInsert(); };
    o.BeforeEdit = [this](Cursor& c) { ObjectBeforeEdit(c); };
    o.AfterCancel = [this](Cursor&) {
      if (!p_.Controls.Checked(ctl::FormObiekty.Showing)) return;
      CallHook(p_.Hooks.FocusObjectGrid);
      p_.Controls.SetVisible(ctl::FormObiekty.EditXY, false);
    };
    o.BeforeDelete = [this](Cursor& c) { ObjectBeforeDelete(c); };
    o.OnFilterRecord = [this](Cursor& c) { return ObjectFilterRecord(c); };
    for (Cursor* c : {&dm_.Obiekty, &dm_.Odwierty, &dm_.Warstwy})
      c->AfterDelete = [this](Cursor&) { AfterDelete(); };
    // The handlers sit on the cursor's fields, so they are assigned whenever it opens.
    // AttachTableEvents calls this same event for a cursor that was open beforehand.
    o.AfterOpen = [this](Cursor& c) { AttachObjectFields(c); };

    dm_.Odwierty.AfterInsert = [this](Cursor& c) { FocusPointName(c, ctl::FormGeologia.Showing); };
    dm_.Warstwy.AfterInsert = [this](Cursor& c) { FocusPointName(c, ctl::FormGeologia.Showing); };
    dm_.Odwierty.AfterOpen = [this](Cursor& c) { AttachGeologyFields(c, true); };
    dm_.Warstwy.AfterOpen = [this](Cursor& c) { AttachGeologyFields(c, false); };
    // The data sources DSOdwierty and DSWarstwy: the current row moved or changed.
    dm_.Odwierty.AddListener([this](Cursor&, tables::CursorEvent) {
      if (!p_.BusyFlag) ShowBoreholeDetails(p_);
    });
    // Any event of the cursor fills the boxes again, not only a move to another row; the flag
    // keeps out the events that a running handler causes.
    dm_.Warstwy.AddListener([this](Cursor&, tables::CursorEvent) {
      if (!p_.BusyFlag) ShowLayerDetails(p_);
    });
  }

 private:
  void AttachObjectFields(Cursor& c) {
    // A field has one OnChange, so if two of the groups below name the same field, the later
    // assignment holds.
    for (int n : {int(field::Mb), int(field::Pkt), int(field::Odl)})
      c.Fields(n).OnChange = [this](Field&) { ObjectMbChange(); };
    c.Fields(field::RC1).OnChange = [this](Field&) { ObjectLevelChange(field::RC1, field::RC2); };
    c.Fields(field::RC2).OnChange = [this](Field&) { ObjectLevelChange(field::RC2, field::RC1); };
    auto typ = [this](Field&) { ObjectTypChange(); };
    // The loop goes by field number: a number added between RC3 and Opis2 gets this handler too.
    for (int n = field::RC3; n <= field::Opis2; ++n) c.Fields(n).OnChange = typ;
    c.Fields(field::OtherEnd(field::Mb)).OnChange = typ;
    for (int n = field::OtherEnd(field::RN1); n <= field::OtherEnd(field::RN4); ++n) c.Fields(n).OnChange = typ;
    // Entries about the other end are posted and the description renewed, without the anchoring
    // that the first end's entries may need.
    auto otherEnd = [this](Field&) { ObjectOtherEndChange(); };
    c.Fields(field::OtherEnd(field::Odl)).OnChange = otherEnd;
    for (int n = field::OtherEnd(field::K1); n <= field::OtherEnd(field::Opis2); ++n) c.Fields(n).OnChange = otherEnd;
  }

  void AttachGeologyFields(Cursor& c, bool boreholes) {
    // The flag is captured by value, since the handler is called long after this method has
    // returned.
    for (int n : {int(field::Mb), int(field::Pkt), int(field::Odl)})
      c.Fields(n).OnChange = [this, boreholes](Field&) { GeologyMbChange(boreholes); };
    const std::vector<int> levels =
        boreholes ? std::vector<int>{field::RC1, field::Mat} : std::vector<int>{field::RC1, field::RC2, field::Typ};
    for (int n : levels) c.Fields(n).OnChange = [this, boreholes](Field&) { GeologyLevelChange(boreholes); };
  }

  int32_t Project() { return dm_.Projekty.Fields(field::Projekt).AsInteger(); }
  int TerrainRows() { return p_.DP->TerenSpr.RecordCount(); }

  void RegenerateViews() {
    // The field handlers clear BusyFlag before they come here, so the drawing runs with the edit's
    // own writes finished.
    edit::RegeneratePlanView(p_, Services(), Project(), false);
    edit::RegenerateProfileView(p_, Services());
  }

  // ---- the objects list

  bool ObjectFilterRecord(Cursor& c) {
    ui::Controls& ui = p_.Controls;
    // With the box unchecked every object is listed. With it checked, the active sheet decides: on
    // the route sheet a row with PZ 12 passes only while the current route row has PZ 12, and on
    // the segment sheet the same key is compared with ODC. If neither sheet is active, all rows
    // pass.
    if (!ui.Checked(ctl::FormObiekty.CBTrasa)) return true;
    const int32_t key = c.Fields(field::PZ).AsInteger();
    if (ui.Checked(ctl::FormTrasa.Showing) && FormActive(p_, "FormTrasa"))
      return key == dm_.Trasa.Fields(field::PZ).AsInteger();
    if (ui.Checked(ctl::FormOdcinki.Showing) && FormActive(p_, "FormOdcinki"))
      return key == dm_.Wykopy.Fields(field::ODC).AsInteger();
    return true;
  }

  // ---- guards

  void ObjectBeforeEdit(Cursor& c) {
    // The program's own writes may open a crossing row, so the flag is tested before the crossing
    // guard.
    if (p_.BusyFlag) return;
    if (IsCrossing(c)) throw tables::SilentAbort();
    // Replaces the name kept by the last insert, so the carried name is that of the row touched
    // last.
    p_.CarryOver.LastObjectAnchor = c.Fields(field::Pkt).AsString();
  }

  void ObjectBeforeDelete(Cursor& c) {
    // BusyFlag is not asked here: a delete of a crossing made by code through this cursor is
    // refused as well.
    if (IsCrossing(c)) {
      Hint(ui::kHintAdvice,
           "Nieodpowiednie polecenie. Skrzyżowanie wyznaczane jest automatycznie i nie może być skasowane.");
      throw tables::SilentAbort();
    }
    // The tabs above 0 are other grids of the objects sheet. The refusal holds only while that
    // sheet is the active one; a delete started elsewhere goes through.
    if (FormActive(p_, kObjectsSheet) && p_.Controls.ItemIndex(ctl::FormObiekty.TabControl1) > 0) {
      Hint(ui::kHintAdvice, "Nieodpowiednie miejsce polecenia. Skasowanie obiektu możliwe jest w tabeli: OBIEKT");
      throw tables::SilentAbort();
    }
  }

  void ObjectAfterInsert() {
    ui::Controls& ui = p_.Controls;
    if (p_.BusyFlag || !ui.Checked(ctl::FormObiekty.Showing)) return;
    if (ui.ItemIndex(ctl::FormObiekty.TabControl1) > 0) {
      // The tab is switched before the hooks run, so that layout and focus both apply to the first
      // grid.
      ui.SetItemIndex(ctl::FormObiekty.TabControl1, 0);
      CallHook(p_.Hooks.LayoutObjectTab);
      CallHook(p_.Hooks.FocusObjectGrid);
    }
    // In continuation mode the focus skips the point name and starts at the distance, because
    // ObjectMbChange supplies the name from the previous row.
    if (dm_.Obiekty.RecordCount() > 0)
      CallHook(p_.Hooks.FocusField, "Obiekty", ui.Checked(ctl::FormObiekty.CBKontynuacja) ? field::Odl : field::Pkt);
  }

  void FocusPointName(Cursor& c, ui::ControlId showing) {
    if (p_.BusyFlag || !p_.Controls.Checked(showing)) return;
    if (c.RecordCount() > 0) CallHook(p_.Hooks.FocusField, c.Name(), field::Pkt);
  }

  void AfterDelete() {
    if (p_.BusyFlag) return;
    // A deletion made under BusyFlag has returned above: marking the data and redrawing are then
    // left to the code that deletes.
    p_.SetDataModified(true);
    edit::RegenerateProfileView(p_, Services());
    edit::RegeneratePlanView(p_, Services(), Project(), false);
  }

  // ---- an object's position

  // ObiektyPom on the edited row, its description recomputed, and Obiekty showing the result.
  void RefreshObjectRow(bool place) {
    TDP& dp = *p_.DP;
    // The order counts: the auxiliary cursor has to read the posted row and stand on it before the
    // placing and the description work on it, and Obiekty is refreshed last to pick up what they
    // stored. Only a changed position asks for placing.
    dp.ObiektyPom.Refresh();
    dp.SyncAuxCursor(dp.ObiektyPom, dm_.Obiekty);
    const int rows = TerrainRows();
    if (place) compute::PlaceItemOnRoute(p_, rows, dp.ObiektyPom, ' ');
    compute::UpdateObjectDescription(p_, rows);
    dm_.Obiekty.Refresh();
  }

  // False means the row could not be tied to the route; each caller then stops without moving the
  // focus or redrawing.
  bool Anchor(int selected) {
    return compute::AnchorObjectToRoute(p_, Services(), selected, p_.Controls.ItemIndex(ctl::FormObiekty.RGZakres));
  }

  void ObjectMbChange() {
    if (p_.BusyFlag) return;
    tables::Session::ActionScope action(p_.Session);
    // The flag stops the handler's own writes, such as the point name set below, from coming back
    // as new edits. Each normal way out has to clear it.
    p_.BusyFlag = true;
    BusyClearedOnThrow guard(p_);
    Cursor& o = dm_.Obiekty;
    // Read before AdvanceObjectColumn moves the focus, since both the anchoring and the advance
    // depend on the column the user typed in.
    const int selected = ObjectSheetSelectedField(p_);
    // A distance typed into a new row is measured from the previous row's point.
    if (o.Fields(field::Pkt).AsString().empty() && selected == field::Odl)
      o.Fields(field::Pkt).SetString(p_.CarryOver.LastObjectAnchor);
    if (Anchor(selected)) {
      AdvanceObjectColumn(p_, selected);
      RefreshObjectRow(true);
      p_.BusyFlag = false;
      RegenerateViews();
    }
    // Needed for the case where anchoring failed; after a success the flag is already clear.
    p_.BusyFlag = false;
  }

  // RC1 and RC2: a utility has either a level or a depth, unless it is a casing or a foundation.
  void ObjectLevelChange(int entered, int other) {
    if (p_.BusyFlag) return;
    tables::Session::ActionScope action(p_.Session);
    p_.BusyFlag = true;
    BusyClearedOnThrow guard(p_);
    Cursor& o = dm_.Obiekty;
    const std::string derivedType = o.Fields(derived::Typ).AsString();
    // The newer entry wins: with "102.50" in RC1, typing "1.20" in RC2 empties RC1. Clearing an
    // entry never touches the other one.
    if (IsUtility(o) && derivedType != "OBUDOWA" && derivedType != "FUNDAMENT" && !o.Fields(entered).AsString().empty() &&
        !o.Fields(other).AsString().empty())
      o.Fields(other).SetString("");
    ApplyObjectValueChange();
  }

  // Runs inside the busy span that ObjectLevelChange opened and ends it on both ways out. A row
  // with Mb set is already on the route and is only posted; one without it must be anchored first.
  void ApplyObjectValueChange() {
    Cursor& o = dm_.Obiekty;
    EmptyAuto(o.Fields(field::Dw));
    const int selected = ObjectSheetSelectedField(p_);
    if (!o.Fields(field::Mb).IsNull()) {
      // The post may rewrite the entry's text; the user's text stays.
      const std::string rc1 = o.Fields(field::RC1).AsString();
      o.Post();
      o.Edit();
      o.Fields(field::RC1).SetString(rc1);
      PostWhenEditing(o);
    } else if (!Anchor(selected)) {
      p_.BusyFlag = false;
      return;
    }
    AdvanceObjectColumn(p_, selected);
    RefreshObjectRow(false);
    // Comes after the refresh because the hints read the row's derived type and its terrain
    // levels.
    TerrainHints(o);
    p_.BusyFlag = false;
    p_.Changed({.ObjectPanel = true});
    RegenerateViews();
  }

  void TerrainHints(Cursor& o) {
    // Only shows advice and changes no data, so its place among the recomputing steps affects
    // nothing but the values it reads.
    if (!IsUtility(o)) return;
    const std::string type = o.Fields(derived::Typ).AsString();
    const std::string drawingOnly =
        "Zmiana ukształtowania terenu ma charakter wyłącznie rysunkowy. Obliczenia oparte są o tabelę \"TRASA\"";
    if (OneOf(type, {"DROGA", "CHODNIK", "TORY"})) {
      // A program without a drawing configuration counts as having the option off and gets the
      // advice to switch it on.
      const bool levelling = p_.DrawingConfig && p_.DrawingConfig->Option(13, 3);
      if (levelling)
        Hint(ui::kHintWarning, drawingOnly);
      else
        Hint(ui::kHintAdvice, "Włącz opcję \"Poziomowanie dróg i chodników\"  lub zmień ukształtowanie terenu");
    } else if (OneOf(type, {"ROW", "NASYP"})) {
      Hint(ui::kHintWarning, drawingOnly);
    } else if (o.Fields(field::RTi).AsFloat() != o.Fields(field::RTp).AsFloat()) {
      // A depth entry (below 10 in magnitude) depends on which terrain it is measured from.
      auto depth = [&](int n) {
        // The text is judged by its leading number: "1.20" and "-1.5" are depths, "102.50" is a
        // level, and an empty entry is neither.
        const std::string text = o.Fields(n).AsString();
        return !text.empty() && std::fabs(ParseLeadingFloat(text)) < 10;
      };
      // RC1 decides whenever it is filled; RC2 is looked at only if RC1 is empty. With "102.50"
      // and "1.20" no hint appears.
      const bool rc1 = !o.Fields(field::RC1).AsString().empty();
      if (rc1 ? depth(field::RC1) : depth(field::RC2))
        Hint(ui::kHintAdvice,
             "Zagłębienie zależy od statusu uzbrojenia: Istn. - liczone od terenu istn., pozostałe - od terenu proj.");
    }
  }

  // ---- an object's other entries

  void ObjectTypChange() {
    if (p_.BusyFlag) return;
    tables::Session::ActionScope action(p_.Session);
    p_.BusyFlag = true;
    BusyClearedOnThrow guard(p_);
    Cursor& o = dm_.Obiekty;
    // The kind is taken as a block file to check only when the type reads PLIK, in any case of
    // letters.
    const std::string kind = o.Fields(field::Rodz).AsString();
    if (!kind.empty() && text::PolishUpper(o.Fields(field::Typ).AsString()) == "PLIK")
      CheckBlockFile(p_, Services(), kind);
    // Stat and Dw are set aside, Dw with "Auto" already emptied, because the row is posted and
    // opened again below; both are then written back and posted once more.
    const std::string stat = o.Fields(field::Stat).AsString();
    EmptyAuto(o.Fields(field::Dw));
    const std::string dw = o.Fields(field::Dw).AsString();

    const std::string type = text::PolishUpper(o.Fields(field::Typ).AsString());
    // Here neither level is the newer entry, so the type chooses: with "102.50" in RC1 and "1.20"
    // in RC2, a type beginning with KAN keeps the 1.20, any other keeps the 102.50. Types
    // beginning with OBU or FUND keep both.
    if (IsUtility(o) && !type.starts_with("OBU") && !type.starts_with("FUND") &&
        !o.Fields(field::RC1).AsString().empty() && !o.Fields(field::RC2).AsString().empty())
      o.Fields(type.starts_with("KAN") ? field::RC1 : field::RC2).SetString("");

    const int selected = ObjectSheetSelectedField(p_);
    if (!o.Fields(field::Mb).IsNull()) {
      o.Post();
      o.Edit();
      o.Fields(field::Stat).SetString(stat);
      o.Fields(field::Dw).SetString(dw);
      PostWhenEditing(o);
    } else if (!Anchor(selected)) {
      p_.BusyFlag = false;
      return;
    }
    AdvanceObjectColumn(p_, selected);
    RefreshObjectRow(false);
    // Read after the refresh, since type and width are derived values. The limit itself passes: 10
    // gives no warning, 10.5 does.
    if (IsUtility(o) && OneOf(o.Fields(derived::Typ).AsString(), {"ROW", "NASYP"}) &&
        o.Fields(derived::Dn).AsFloat() > 10)
      Hint(ui::kHintWarning, "Rowy i nasypy o szerokości powyżej 10m nie są rysowane. Należy zmienić ukształtowanie terenu.");
    p_.BusyFlag = false;
    p_.Changed({.ObjectPanel = true});
    RegenerateViews();
  }

  void ObjectOtherEndChange() {
    if (p_.BusyFlag) return;
    tables::Session::ActionScope action(p_.Session);
    p_.BusyFlag = true;
    BusyClearedOnThrow guard(p_);
    Cursor& o = dm_.Obiekty;
    // Posted before the refresh, which reads the row through another cursor and would otherwise
    // miss the entry.
    PostWhenEditing(o);
    AdvanceObjectColumn(p_, ObjectSheetSelectedField(p_));
    RefreshObjectRow(false);
    p_.BusyFlag = false;
    RegenerateViews();
  }

  // ---- boreholes and layers

  void GeologyMbChange(bool boreholes) {
    if (p_.BusyFlag) return;
    tables::Session::ActionScope action(p_.Session);
    p_.BusyFlag = true;
    BusyClearedOnThrow guard(p_);
    // The column comes from the grid of the table being edited, and is read before the advance
    // moves it.
    const int selected = boreholes ? BoreholeSheetSelectedField(p_) : LayerSheetSelectedField(p_);
    if (AnchorGeology(boreholes, selected)) {
      TDP& dp = *p_.DP;
      Cursor& aux = boreholes ? dp.OdwiertyPom : dp.WarstwyPom;
      if (boreholes)
        AdvanceBoreholeColumn(p_, selected);
      else
        AdvanceLayerColumn(p_, selected);
      // Same order as for objects: reread, move to the edited row, place it on the route, then
      // refresh the main cursor so it shows the result.
      aux.Refresh();
      dp.SyncAuxCursor(aux, boreholes ? dm_.Odwierty : dm_.Warstwy);
      compute::PlaceItemOnRoute(p_, TerrainRows(), aux, ' ');
      (boreholes ? dm_.Odwierty : dm_.Warstwy).Refresh();
      p_.BusyFlag = false;
      RegenerateViews();
    }
    p_.BusyFlag = false;
  }

  void GeologyLevelChange(bool boreholes) {
    if (p_.BusyFlag) return;
    tables::Session::ActionScope action(p_.Session);
    p_.BusyFlag = true;
    BusyClearedOnThrow guard(p_);
    Cursor& c = boreholes ? dm_.Odwierty : dm_.Warstwy;
    const int selected = boreholes ? BoreholeSheetSelectedField(p_) : LayerSheetSelectedField(p_);
    // A row that already has its Mb is only posted. Without one it is anchored first, and a
    // failure ends the edit with nothing redrawn.
    if (!c.Fields(field::Mb).IsNull()) {
      PostWhenEditing(c);
    } else if (!AnchorGeology(boreholes, selected)) {
      p_.BusyFlag = false;
      return;
    }
    if (boreholes)
      AdvanceBoreholeColumn(p_, selected);
    else
      AdvanceLayerColumn(p_, selected);
    p_.BusyFlag = false;
    // Only the profile is drawn again here, while GeologyMbChange, which places the row on the
    // route, redraws both views.
    edit::RegenerateProfileView(p_, Services());
  }

  bool AnchorGeology(bool boreholes, int selected) {
    return boreholes ? compute::AnchorBoreholeToRoute(p_, Services(), selected)
                     : compute::AnchorLayerToRoute(p_, Services(), selected);
  }

  // Where the events report: the shell installed with (no commit writes this table).
  ui::ShellServices& Services() { return started_; }
  void Hint(int kind, std::string_view text) { Services().ShowHintStrip(kind, text); }

  TDM& dm_;
  Program& p_;
  ui::ShellServices& started_;
};

// Reads parts 0 to 6, so it relies on the split giving at least seven. "a|b" puts a in the first
// box and b in the second.
void FillBoxes(Program& p, const std::array<ui::ControlId, 7>& boxes, std::string_view joined) {
  const auto parts = SplitText20(joined, U'|');
  for (size_t i = 0; i < boxes.size(); ++i) p.Controls.SetText(boxes[i], parts[i]);
}

}  // namespace

int ObjectSheetSelectedField(Program& p) {
  ui::Controls& ui = p.Controls;
  switch (ui.ItemIndex(ctl::FormObiekty.TabControl1)) {
    case 0: return ui.ItemIndex(ctl::FormObiekty.DBGrid1);
    case 1: return ui.ItemIndex(ctl::FormObiekty.DBGrid2);
    case 2: return ui.ItemIndex(ctl::FormObiekty.DBGrid3);
    // Column 0 has no successor in NextObjectColumn, so on an unknown tab the focus stays put.
    default: return 0;
  }
}

int BoreholeSheetSelectedField(Program& p) { return p.Controls.ItemIndex(ctl::FormGeologia.DBGrid1); }
int LayerSheetSelectedField(Program& p) { return p.Controls.ItemIndex(ctl::FormGeologia.DBGrid2); }

// The pairs form three separate runs: 8, 11, 12, 31, 32, 33, 36, 27, 28, 34; then 35, 37, 38, 43,
// 29, 30; then 67, 68, 71, 62, 63, 69, 72, 73, 47, 64, 65. The last number of each run starts no
// pair, so the advance ends there.
int NextObjectColumn(int n) {
  return MapColumn(n, {{8, 11},  {11, 12}, {12, 31}, {31, 32}, {32, 33}, {33, 36}, {36, 27}, {27, 28},
                       {28, 34}, {35, 37}, {37, 38}, {38, 43}, {43, 29}, {29, 30}, {67, 68}, {68, 71},
                       {71, 62}, {62, 63}, {63, 69}, {69, 72}, {72, 73}, {73, 47}, {47, 64}, {64, 65}});
}
// Boreholes and layers go the same way from 8 to 27 and part there: boreholes on to 36, layers to
// 28 and then 32.
int NextBoreholeColumn(int n) { return MapColumn(n, {{8, 11}, {11, 12}, {12, 17}, {17, 27}, {27, 36}}); }
int NextLayerColumn(int n) { return MapColumn(n, {{8, 11}, {11, 12}, {12, 17}, {17, 27}, {27, 28}, {28, 32}}); }

void AdvanceObjectColumn(Program& p, int n) {
  if (!ColumnAdvanceOn(p, ctl::FormObiekty.MovedDown, "K5")) return;
  if (const int next = NextObjectColumn(n); next >= 0) CallHook(p.Hooks.FocusField, "Obiekty", next);
}
// Boreholes and layers share one setting and one MovedDown flag, though each has its own grid and
// order of columns.
void AdvanceBoreholeColumn(Program& p, int n) {
  if (!ColumnAdvanceOn(p, ctl::FormGeologia.MovedDown, "K6")) return;
  if (const int next = NextBoreholeColumn(n); next >= 0) CallHook(p.Hooks.FocusField, "Odwierty", next);
}
void AdvanceLayerColumn(Program& p, int n) {
  if (!ColumnAdvanceOn(p, ctl::FormGeologia.MovedDown, "K6")) return;
  if (const int next = NextLayerColumn(n); next >= 0) CallHook(p.Hooks.FocusField, "Warstwy", next);
}

void ShowBoreholeDetails(Program& p) {
  BusyScope busy(p);
  Cursor& c = p.DM->Odwierty;
  // With the cursor closed the boxes keep their last contents; they are not emptied.
  if (!c.Active()) return;
  const std::string name = c.Fields(field::Mat).AsString();
  // A borehole without a name shows the general caption instead of an empty label.
  p.Controls.SetText(ctl::FormGeologia.LabelOdwiert, name.empty() ? "Ozn" : name);
  FillBoxes(p, ctl::FormGeologia.ZO, c.Fields(field::Opis1).AsString());
  FillBoxes(p, ctl::FormGeologia.OO, c.Fields(field::Opis2).AsString());
}

void ShowLayerDetails(Program& p) {
  BusyScope busy(p);
  Cursor& c = p.DM->Warstwy;
  // The fields are read only from an open cursor, since a listener may call this at any of its
  // events.
  if (!c.Active()) return;
  FillBoxes(p, ctl::FormGeologia.OP, c.Fields(field::Ozn2).AsString());
  FillBoxes(p, ctl::FormGeologia.RP, c.Fields(field::Opis1).AsString());
  FillBoxes(p, ctl::FormGeologia.LP, c.Fields(field::Opis2).AsString());
}

void AttachObjectEvents(TDM& dm, Program& p, ui::ShellServices& shell) {
  // The events capture a bare pointer to this object. Handing it to the cursor set keeps it alive
  // after this function returns; without that the handlers would point at a destroyed object.
  auto events = std::make_shared<ObjectEvents>(dm, p, shell);
  events->Attach();
  dm.KeepHandlers(std::move(events));
}

}  // namespace edit
