#include "edit/RouteEvents.h"

#include <initializer_list>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "compute/ComparisonLevel.h"
#include "compute/ItemMover.h"
#include "compute/LabelDictionary.h"
#include "compute/OneOf.h"
#include "compute/ProfileTracing.h"
#include "compute/RouteChangeReport.h"
#include "compute/RouteGeometry.h"
#include "compute/RouteLengthChange.h"
#include "compute/RouteLevels.h"
#include "compute/SegmentValues.h"
#include "compute/TerrainLevels.h"
#include "data/AuxCursorSet.h"
#include "data/ControlNames.h"
#include "data/MainCursorSet.h"
#include "data/NumberText.h"
#include "data/Program.h"
#include "data/RouteEditState.h"
#include "data/RowFields.h"
#include "edit/DrawingViews.h"
#include "edit/EditDispatcher.h"
#include "edit/EnteredValues.h"
#include "edit/FieldEdit.h"
#include "edit/TableEventSupport.h"
#include "platform/tables/Errors.h"
#include "platform/text/CodePage.h"
#include "platform/ui/ShellServices.h"

namespace edit {

using namespace data;

namespace {

using tables::Cursor;
using tables::Field;

constexpr std::string_view kRouteSheet = "FormTrasa";

using compute::OneOf;

[[noreturn]] void Refuse() { throw tables::SilentAbort(); }

// The well-dimension texts SK1..SK10 in the route grid's field numbering.
constexpr int kSK1 = 139, kSK10 = 148;
// Fields whose change only needs the row posted and the profile drawn again: Dw, the on-sheet
// editor's marker while it writes OK3, OOpis1, OOpis2.
constexpr int kEditorAngleMarker = 61;

class RouteEvents {
 public:
  RouteEvents(TDM& dm, Program& p, ui::ShellServices& shell) : dm_(dm), p_(p), started_(shell) {}

  void Attach() {
    Cursor& t = dm_.Trasa;
    t.BeforeInsert = [this](Cursor&) { BeforeInsert(); };
    t.AfterInsert = [this](Cursor&) { AfterInsert(); };
    t.BeforeEdit = [this](Cursor&) { GuardEdit(nullptr); };
    t.AfterCancel = [this](Cursor&) { AfterCancel(); };
    t.BeforeDelete = [this](Cursor&) { BeforeDelete(); };
    t.AfterDelete = [this](Cursor&) { AfterDelete(); };
    t.OnCalcFields = [this](Cursor& c) { CalcFields(c); };
    t.AfterOpen = [this](Cursor& c) { AttachFields(c); };
    // The data sources DSTrasa and DSWykopy: the current route or segment row moved.
    for (Cursor* c : {&dm_.Trasa, &dm_.Wykopy})
      c->AddListener([this](Cursor&, tables::CursorEvent e) {
        if (e == tables::CursorEvent::Scrolled) DataChange();
      });
  }

 private:
  void AttachFields(Cursor& c) {
    std::vector<int> fields{field::Pkt, field::Odl, field::Kt, field::Az, field::X, field::Y};
    for (int n = field::RC1; n <= field::Opis2; ++n) fields.push_back(n);
    for (int n : {41, 49, 52, 53, 60, 62, 63, 64, 65, 66, 69, 71, 72, 73, 74, 75}) fields.push_back(n);
    for (int n : fields) c.Fields(n).OnChange = [this](Field& f) { PktChange(nullptr, f); };
    for (int i = 1; i <= 10; ++i)
      if (Field* f = c.FindField("SK" + std::to_string(i))) f->OnChange = [this](Field& fld) { PktChange(nullptr, fld); };
  }

 public:
  // A commit's write of the current row: its guards and its fields' changes, with the commit.
  void WriteRow(TCommit& commit, const std::function<void(Cursor&)>& write) {
    Cursor& t = dm_.Trasa;
    Cursor::OwnEditEvents own(t, [&](Cursor&) { GuardEdit(&commit); }, [&](Field& f) { PktChange(&commit, f); });
    t.Edit();
    write(t);
  }

 private:
  // ---- the entry of every route edit

  // The edited field is the commit's (an editor's marker included), else the one written.
  void PktChange(const TCommit* commit, Field& f) {
    if (p_.BusyFlag) return;
    ui::ShellServices& shell = ReportingShell(commit, started_);
    RefuseAbsurdRouteEntry(shell, f);
    tables::Session::ActionScope action(p_.Session);
    p_.BusyFlag = true;
    BusyClearedOnThrow guard(p_);
    Cursor& t = dm_.Trasa;
    const TFieldEdit* fieldEdit = commit ? &commit->Edit() : nullptr;
    const int n = fieldEdit ? fieldEdit->Field : f.Index();
    if (OneOf(n, {field::Dw, kEditorAngleMarker, 74, 75})) {
      Field& dw = t.Fields(field::Dw);
      if (text::PolishUpper(dw.AsString()) == "AUTO") dw.SetString("");
      if (n == kEditorAngleMarker) RefreshLabelAngle(t);
      PostWhenEditing(t);
      p_.BusyFlag = false;
      edit::RegenerateProfileView(p_, shell);
    } else {
      if (n == field::Rodz && text::PolishUpper(t.Fields(field::Typ).AsString()) == "PLIK")
        CheckBlockFile(p_, shell, t.Fields(field::Rodz).AsString());
      // A field written by code, with no commit, is an edit of its own.
      data::TRouteEdit own;
      RouteFieldChanged(p_, commit ? commit->Route() : own, shell, n, fieldEdit ? fieldEdit->PointKind : TFieldEdit().PointKind);
    }
    p_.BusyFlag = false;
    AdvanceRouteColumn(p_, n);
  }

  // The on-sheet editor writes a node's entered label angle OK3 under the marker 61 (the field
  // number of OK4): the angle in force follows the entry at once.
  static void RefreshLabelAngle(Cursor& t) {
    Field& entered = t.Fields(field::OtherEnd(field::K3));
    if (entered.IsNull()) return;
    t.Fields(field::OtherEnd(field::K4)).SetFloat(entered.AsFloat());
  }

  // ---- guards

  void GuardEdit(const TCommit* commit) {
    if (p_.BusyFlag) return;
    // A row opened for edit by code, with no commit, is no edit: what the guard notes is dropped.
    data::TRouteEdit own;
    data::TRouteEdit& route = commit ? commit->Route() : own;
    ui::Controls& ui = p_.Controls;
    Cursor& t = dm_.Trasa;
    p_.CarryOver.AppendAtEnd = 0;
    route.EditedIsLast = 0;
    const bool node = IsNode(t);
    // The route sheet's guards, for a cell committed on one of its pages.
    const TFieldEdit* fieldEdit = commit ? &commit->Edit() : nullptr;
    if (fieldEdit && fieldEdit->Page >= 0) {
      const bool first = t.Fields(field::Obiekt).AsInteger() == 0;
      const bool terrain = t.Fields(field::ID).AsString() == "punkt";
      const std::string type = t.Fields(derived::Typ).AsString();
      const int page = fieldEdit->Page;
      const int n = fieldEdit->Field;
      if (page <= 0) {
        if (n == field::Az) Refuse();
        if (first) {
          if (!dm_.Profile.Fields(field::Pkt).AsString().empty() && dm_.Profile.Fields(field::Profil).AsInteger() != 0)
            Refuse();
          if (OneOf(n, {field::Odl, field::Kt, 41})) Refuse();
        }
        if (terrain && OneOf(n, {field::Kt, field::Az, field::X, field::Y, field::RC1, field::RC2, 41})) Refuse();
        if (node && n >= field::Odl && n <= field::Y) ui.SetEnabled(ctl::FormTrasa.CBProjektPZ, false);
      } else if (page == 1) {
        if (n == field::Stat) Refuse();
        if (first && dm_.Profile.Fields(field::Profil).AsInteger() > 0) {
          if (n != field::Dn) Refuse();
          if (!OneOf(type, {"ZLACZKA", "LIFT", "TROJNIK", "OBEJMA"})) Refuse();
        }
        if (terrain && !OneOf(n, {field::Dw, 60, 49})) Refuse();
        if (n == field::Mat && !OneOf(type, {"STUDNIA", "KOMORA", "OSADNIK", "ZBIORNIK", "WPUST"})) Refuse();
      } else if (page == 2) {
        if ((first && dm_.Profile.Fields(field::Profil).AsInteger() != 0) || terrain) Refuse();
        const std::string stat = t.Fields(field::Stat).AsString();
        const bool wellText = n >= kSK1 && n <= kSK10;
        if (stat != "Typowy" && stat != "Pref." && wellText) Refuse();
        if (stat == "BS") {
          const std::string kind = t.Fields(derived::Rodz).AsString();
          const char letter = kind.empty() ? '\0' : kind[0];
          if ((letter == 'A' || letter == 'B' || letter == 'C') && OneOf(n, {141, 142, 143, 146})) Refuse();
          if ((letter == 'D' || letter == 'E') && OneOf(n, {141, 146})) Refuse();
        }
        if (type == "WAVIN" && (n == kSK1 || (n >= 143 && n <= kSK10))) Refuse();
      }
    }
    KeepRoutePointBeforeEdit(p_, route, dm_, t, node, fieldEdit ? fieldEdit->Field : 0);
  }

  void BeforeInsert() {
    if (p_.BusyFlag) return;
    ui::Controls& ui = p_.Controls;
    Cursor& t = dm_.Trasa;
    const bool onSheet = FormActive(p_, kRouteSheet);
    if (onSheet && ui.ItemIndex(ctl::FormTrasa.PageControl1) > 0) {
      Hint(ui::kHintAdvice, "Nieodpowiednie miejsce polecenia. Dostawienie węzła możliwe jest w tabeli: PRZEBIEG TRASY");
      Refuse();
    }
    const bool node = IsNode(t);
    if (ScaledRoundKey(t.Fields(field::Odl).AsFloat() * 100) <= 1 && t.Fields(field::Obiekt).AsInteger() > 0) {
      const std::string reason =
          node ? "Brak odległości przy PZ = " + t.Fields(field::Pkt).AsString() : "Brak odległości przy dodatkowym punkcie terenu";
      Hint(ui::kHintAdvice, "Dostawienie rekordu niedostępne: " + reason);
      CallHook(p_.Hooks.FocusField, "Trasa", int(field::Odl));
      Refuse();
    }
    if (node && t.Fields(field::Pkt).AsString().empty()) {
      Hint(ui::kHintAdvice, "Dostawienie rekordu niedostępne: Brak nazwy bieżącego PZ");
      CallHook(p_.Hooks.FocusField, "Trasa", int(field::Pkt));
      Refuse();
    }
    // The insert comes with no commit: what it notes for an edit is dropped.
    data::TRouteEdit none;
    TDP& dp = *p_.DP;
    dp.LocateProject(0);
    dp.LocateProfile(0, 0, 0);
    dp.TrasaPom.Last();
    none.RouteLastKey = dp.TrasaPom.Fields(field::PZ).AsInteger();
    dp.SeekTrasaPomAtChainage(t.Fields(field::Mb).AsFloat());
    dm_.SnapshotRoutePoint(1);
    dp.TrasaPom.Prior();
    if (dp.TrasaPom.Bof())
      p_.CarryOver.RouteSlots[0] = p_.CarryOver.RouteSlots[1];
    else
      dm_.SnapshotRoutePoint(0);

    p_.CarryOver.AppendAtEnd = 0;
    none.EditedIsLast = 0;
    if (onSheet && ui.Checked(ctl::FormTrasa.MovedDown) && !t.IsEmpty()) {
      Cursor& probe = ui.Checked(ctl::FormTrasa.CBTeren) ? dp.TrasaAll : dp.TrasaPom;
      dp.SyncAuxCursor(probe, t);
      probe.Next();
      if (probe.Eof()) p_.CarryOver.AppendAtEnd = 1;
    }
    ui.SetChecked(ctl::FormTrasa.MovedDown, false);
  }

  void AfterInsert() {
    ui::Controls& ui = p_.Controls;
    if (p_.BusyFlag || !ui.Checked(ctl::FormTrasa.Showing) || ui.ItemIndex(ctl::FormTrasa.PageControl1) > 0) return;
    const bool planXY = ui.Checked(ctl::FormTrasa.CBPlanXY);
    int focus = field::Odl;
    if (planXY && p_.CarryOver.AppendAtEnd) {
      // The column the grid's insert key was pressed in.
      const int column = ui.ItemIndex(ctl::FormTrasa.DBGrid1);
      if (column == field::X) focus = field::X;
      if (column == field::Y) focus = field::Y;
    }
    CallHook(p_.Hooks.FocusField, "Trasa", focus);
    ui.SetChecked(ctl::FormTrasa.CBProjektPZ, true);
    ui.SetEnabled(ctl::FormTrasa.CBProjektPZ, false);
    if (planXY && ui.Checked(ctl::FormTrasa.CBEditXY)) {
      if (ui.ItemIndex(ctl::FormMain.RGModel) == 1 || ui.ItemIndex(ctl::FormTrasa.RGPunkt) == 2) {
        ui.SetVisible(ctl::FormTrasa.EditXY, true);
        ui.Repaint(ctl::FormTrasa.Window);
      } else {
        Hint(ui::kHintTip, "Pole importu X, Y dostępne jest wyłącznie w modelu przestrzennym.");
      }
    }
  }

  void BeforeDelete() {
    if (p_.BusyFlag) return;
    Cursor& t = dm_.Trasa;
    p_.CarryOver.NodeDeletePending = 0;
    if (FormActive(p_, kRouteSheet) && p_.Controls.ItemIndex(ctl::FormTrasa.PageControl1) > 0) {
      Hint(ui::kHintAdvice, "Nieodpowiednie miejsce polecenia. Skasowanie węzła możliwe jest w tabeli: PRZEBIEG TRASY");
      Refuse();
    }
    const std::string id = t.Fields(field::ID).AsString();
    const bool node = id == "PZ" || id == "PW";
    if (node && t.Fields(field::Obiekt).AsInteger() == 0) {
      if (t.RecordCount() == 1) {
        // The only point stays as the profile's start, without its position.
        BusyScope busy(p_);
        t.Edit();
        t.Fields(field::OtherEnd(field::Pkt)).SetString("");
        t.Fields(field::X).SetFloat(0);
        t.Fields(field::Y).SetFloat(0);
        t.Post();
      } else {
        Hint(ui::kHintAdvice, "Niedozwolone polecenie: Pierwszy punkt nie może być usunięty.");
      }
      Refuse();
    }
    if (id == "PW") {
      Services().ShowMessageBox("Niedozwolone polecenie:", "Do tego punktu są włączone inne profile,",
                                 "należy rozłączyć profile lub zmienić ich wyloty.", false);
      Refuse();
    }
    if (id == "PZ") {
      const std::string name = t.Fields(field::Pkt).AsString();
      const std::string line1 = "Usunięty zostanie punkt: " + name + " wyznaczający odcinek: " +
                                t.Fields(field::OtherEnd(field::Pkt)).AsString() + "-" + name;
      if (Services().AskYesNo("Potwierdzenie usunięcia punktu trasy!", line1,
                               "Nowy odcinek utworzony zostanie z punktów sąsiednich.") == ui::TModalAnswer::No)
        Refuse();
      p_.CarryOver.NodeDeletePending = 1;
      p_.DP->SyncAuxCursor(p_.DP->TrasaPom, t);
      // Slot 1 keeps the deleted node with its entered drop and start level.
      dm_.SnapshotRoutePoint(1);
    }
    p_.Controls.Repaint(ctl::FormTrasa.Window);
  }

  // ---- after a delete

  void AfterDelete() {
    if (p_.BusyFlag) return;
    tables::Session::ActionScope action(p_.Session);
    // The grid deletes the row with no commit around it: the delete is a route edit of its own.
    data::TRouteEdit edit;
    p_.BusyFlag = true;
    BusyClearedOnThrow guard(p_);
    TDP& dp = *p_.DP;
    Cursor& t = dm_.Trasa;
    p_.SetDataModified(true);
    edit.RelocatedTerrainCount = 0;
    edit.RelocatedObjectCount = 0;
    // The auxiliary set on the edited profile: a terrain point's delete took no snapshot.
    dp.LocateProject(0);
    dp.LocateProfile(0, 0, 0);

    if (t.RecordCount() >= 2) {
      Services().ShowWaitNotice("", "Aktualizacja przebiegu terenu", "");
      if (p_.CarryOver.NodeDeletePending)
        while (!t.Eof() && !IsNode(t)) t.Next();
      edit.EditedNodeKey = t.Fields(field::PZ).AsInteger();
      const int32_t nr = t.Fields(field::Nr).AsInteger();
      // The row the cursor came to follows the deleted node, unless that node was the last.
      const bool following = edit.EditedNodeKey > p_.CarryOver.RouteSlots[1].PZ;

      dp.LocateProfile(0, 0, 0);
      compute::LinkRouteSegments(p_);
      for (Cursor* c : {&dp.TerenSpr, &dp.TrasaPom, &dp.TrasaSpr}) c->Refresh();
      t.Refresh();
      dm_.Wykopy.Refresh();

      if (p_.CarryOver.NodeDeletePending) {
        compute::LoadLabelDictionary(p_);
        compute::ResetRouteChangeReport(p_);
        p_.Changed({.RouteReport = true});
        dp.TrasaPom.Last();
        edit.RouteLastKey = dp.TrasaPom.Fields(field::PZ).AsInteger();
        dp.LocateTrasaPomByNr(nr);
        compute::ComputeSegmentFromCoordinates(dp);
        compute::ApplyRouteLengthChange(p_, edit, Services(), 1, edit.EditedNodeKey, edit.RouteLastKey, 0.0, 0.0);

        t.Refresh();
        dp.ProfilePom.Refresh();
        dp.ProfileSpr.Refresh();
        dp.LocateProfile(0, 0, 0);
        dp.LocateTrasaPomByNr(nr);
        if (compute::HasConnectedProfiles(p_, false)) {
          dp.LocateTrasaPomByNr(nr);
          compute::TraceProfileRun(p_, edit, Services(), false, false);
        }
        dp.LocateProfile(0, 0, 0);
        dp.LocateTrasaPomByNr(nr);
        t.Refresh();
        // The node that now ends the merged segment keeps what the deleted one had entered.
        if (IsNode(t) && following) {
          compute::InheritDeletedNodeEntries(p_);
          t.Refresh();
          dp.LocateTrasaPomByNr(nr);
        }
      }
    } else {
      compute::RefreshPointDescriptions(p_);
    }

    compute::LinkRouteSegments(p_);
    compute::UpdateSegmentDerivedValues(p_);
    dp.TerenSpr.Refresh();
    int count = dp.TerenSpr.RecordCount();
    compute::UpdateRouteTerrainLevels(p_, Services(), count, false);
    compute::UpdateComparisonLevel(p_);
    p_.BusyFlag = true;
    compute::RecalculateRouteLevels(p_, Services(), 2);
    // The items were placed by the length change, before the terrain and the levels followed the
    // merged segment: their terrain and pipe levels are taken again, as after any node edit.
    if (p_.CarryOver.NodeDeletePending && t.RecordCount() >= 2) compute::RefreshPointDescriptions(p_);
    dp.TrasaPlan2.Refresh();
    dm_.Profile.Refresh();
    t.Refresh();
    dm_.Wykopy.Refresh();

    if (edit.RelocatedTerrainCount > 0 || edit.RelocatedObjectCount > 0)
      Hint(ui::kHintWarning, RelocationHint(edit.RelocatedTerrainCount, edit.RelocatedObjectCount));

    p_.BusyFlag = false;
    edit::RegenerateProfileView(p_, Services(), {.UpdateCrossings = true, .FitY = true});
    edit::RegeneratePlanView(p_, Services(), dm_.Projekty.Fields(field::Projekt).AsInteger(), true);
    Services().HideWaitNotice();
    p_.BusyFlag = false;
  }

  // The node that followed the deleted one now starts its segment where the deleted one's began:
  // it takes the deleted node's entered drop and start level where it has none of its own. The
  // profile's last node takes them too (they describe the merged segment's start, not its end).
  void AfterCancel() {
    ui::Controls& ui = p_.Controls;
    if (!ui.Checked(ctl::FormTrasa.Showing)) return;
    CallHook(p_.Hooks.FocusRouteGrid);
    ApplyRouteModel();
    ui.SetVisible(ctl::FormTrasa.EditXY, false);
  }

  void CalcFields(Cursor& c) {
    if (!p_.BusyFlag) FillRouteRowCalcFields(c);
  }

  // The objects sheet, while it follows the route, shows the objects of the new route row.
  void DataChange() {
    if (!p_.Controls.Checked(ctl::FormObiekty.CBTrasa)) return;
    Cursor& objects = dm_.Obiekty;
    if (!objects.Active()) return;
    PostWhenEditing(objects);
    objects.SetFiltered(true);
    objects.Refresh();
    objects.First();
  }

  // Where the events that come with no commit report: the shell installed with.
  ui::ShellServices& Services() { return started_; }
  void Hint(int kind, std::string_view text) { Services().ShowHintStrip(kind, text); }

  TDM& dm_;
  Program& p_;
  ui::ShellServices& started_;
};

// The route's events, for the commits that write the route (the module keeps the object).
struct TRouteEventsKept {
  RouteEvents* Events = nullptr;
};

}  // namespace

int NextRouteColumn(int n, bool planXY, bool geodeticXY) {
  switch (n) {
    case field::Mb: return field::Pkt;
    case field::Pkt: return field::Odl;
    case field::Odl: return 52;
    case 52: return 53;
    case 53: return 41;
    case 41: return planXY ? int(field::Kt) : -1;
    case field::Kt: return planXY ? int(field::Az) : -1;
    case field::Az: return planXY ? int(field::X) : -1;
    case field::X: return planXY && !geodeticXY ? int(field::Y) : -1;
    case field::Y: return planXY && geodeticXY ? int(field::X) : -1;
    case field::Stat: return field::Typ;
    case field::Typ: return field::Rodz;
    case field::Rodz: return field::RC1;
    case field::RC1: return field::RC2;
    case field::RC2: return field::Dn;
    case field::Dw: return field::Ozn1;
    default: return -1;
  }
}

void AdvanceRouteColumn(Program& p, int n) {
  ui::Controls& ui = p.Controls;
  if (AskHook(p.Hooks.DemoRunning, false) || ui.Checked(ctl::FormTrasa.MovedDown) || ConfigInt(p, "K3") != 1) return;
  const int next = NextRouteColumn(n, ui.Checked(ctl::FormTrasa.CBPlanXY), ui.Checked(ctl::FormMain.CBGeoXY));
  if (next >= 0) CallHook(p.Hooks.FocusField, "Trasa", next);
}

std::string RelocationHint(int32_t terrainPoints, int32_t objects) {
  std::string a, b, c;
  if (terrainPoints == 1)
    a = "jednego punktu terenu";
  else if (terrainPoints > 1)
    a = FormatInt(terrainPoints) + " punktów terenu";
  if (!a.empty()) b = objects > 0 ? " i " : ".";
  if (objects == 1)
    c = "jednego obiektu.";
  else if (objects > 1)
    c = FormatInt(objects) + " obiektów.";
  return "Niezbędna jest korekta lokalizacji " + a + b + c + "   (zaznaczone znakiem: ~ )";
}

void AttachRouteEvents(TDM& dm, Program& p, ui::ShellServices& shell) {
  auto events = std::make_shared<RouteEvents>(dm, p, shell);
  events->Attach();
  p.LayerState<TRouteEventsKept>().Events = events.get();
  dm.KeepHandlers(std::move(events));
}

bool WriteRouteRow(TCommit& commit, const std::function<void(Cursor&)>& write) {
  RouteEvents* attached = commit.Program().LayerState<TRouteEventsKept>().Events;
  if (!attached) return false;
  RouteEvents& events = *attached;
  events.WriteRow(commit, write);
  return true;
}

}  // namespace edit
