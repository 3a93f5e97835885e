/*
 * Turns edits of the profile table into recalculated networks and redrawn views, and steers the
 * insertion and deletion of profiles. Field handlers run through Edit, which makes each one a
 * single action under BusyFlag; most post the row first, refresh the auxiliary cursors, recompute
 * what the field affects and redraw last. A deletion is spread over BeforeDelete and AfterDelete,
 * joined by an action scope and by the profile keys saved before the row goes. The functions at
 * the end move the focus in the network sheet and copy the main profile's values to its project.
 */
#include "edit/ProfileEvents.h"

#include <cmath>
#include <initializer_list>
#include <memory>
#include <numbers>
#include <string>
#include <utility>
#include <vector>

#include "compute/BranchConnections.h"
#include "compute/ComparisonLevel.h"
#include "compute/NetworkStructure.h"
#include "compute/NewProfiles.h"
#include "compute/ProfileIndex.h"
#include "compute/ProfileTracing.h"
#include "data/AuxCursorSet.h"
#include "data/ControlNames.h"
#include "data/MainCursorSet.h"
#include "data/ProfileReaders.h"
#include "data/Program.h"
#include "data/RouteEditState.h"
#include "data/RowFields.h"
#include "edit/DrawingViews.h"
#include "edit/Commit.h"
#include "edit/ProfileRecalculation.h"
#include "edit/SegmentEvents.h"
#include "edit/TableEventSupport.h"
#include "platform/tables/Errors.h"
#include "platform/text/CodePage.h"
#include "platform/ui/ShellServices.h"

namespace edit {

using namespace data;

namespace {

using tables::Cursor;
using tables::Field;

// Only Kolektor and Profil are tested; Trasa plays no part in the choice.
bool IsMainProfile(Cursor& c) {
  return c.Fields(field::Kolektor).AsInteger() == 1 && c.Fields(field::Profil).AsInteger() == 0;
}

// "AUTO" in any case stands for the automatic choice, stored as an empty text.
std::string WithoutAuto(const std::string& s) { return text::PolishUpper(s) == "AUTO" ? std::string() : s; }

// Apart from references to the set, the program and the shell it holds one piece of state, the
// action scope of a deletion under way. All other carried values are in the program.
class ProfileEvents {
 public:
  ProfileEvents(TDM& dm, Program& p, ui::ShellServices& shell) : dm_(dm), p_(p), started_(shell) {}

  void Attach() {
    Cursor& c = dm_.Profile;
    c.BeforeInsert = [this](Cursor& c) { BeforeInsert(c); };
    c.AfterInsert = [this](Cursor&) { AfterInsert(); };
    c.BeforeEdit = [this](Cursor& c) { BeforeEdit(c); };
    c.BeforePost = [this](Cursor& c) { BeforePost(c); };
    c.BeforeDelete = [this](Cursor& c) { BeforeDelete(c); };
    c.AfterDelete = [this](Cursor&) { AfterDelete(); };
    c.AfterOpen = [this](Cursor& c) { AttachFields(c); };
    // The data source DSProfile: the current profile moved.
    c.AddListener([this](Cursor&, tables::CursorEvent e) {
      // Posts and field changes are ignored here; only a move to another row can bring another
      // project with it.
      if (e == tables::CursorEvent::Scrolled) DataChange();
    });
  }

 private:
  using Handler = void (ProfileEvents::*)();

  void AttachFields(Cursor& c) {
    // The helper itself lives only during this call and may capture by reference, but the handler
    // it stores outlives the call and so takes its method pointer by value.
    auto on = [&](int n, Handler h) { c.Fields(n).OnChange = [this, h](Field&) { (this->*h)(); }; };
    for (int n : {int(field::Mb), int(field::Odl), int(field::RN1), int(field::RN2), int(field::RN3), int(field::K2),
                  int(field::Opis1)})
      on(n, &ProfileEvents::MbChange);
    on(field::ID, &ProfileEvents::IDChange);
    on(field::Pkt, &ProfileEvents::PktChange);
    on(field::RTi, &ProfileEvents::RTiChange);
    on(field::RN4, &ProfileEvents::RN4Change);
    for (int n : {int(field::K1), int(field::RC1), int(field::RC2), int(field::RC3), int(field::RC4)})
      on(n, &ProfileEvents::RC1Change);
    on(field::K3, &ProfileEvents::K3Change);
    on(field::K4, &ProfileEvents::K4Change);
    on(field::Typ, &ProfileEvents::TypChange);
    on(field::Rodz, &ProfileEvents::RodzChange);
    on(field::Dn, &ProfileEvents::DnChange);
    on(field::Dw, &ProfileEvents::DwChange);
    on(field::Ozn1, &ProfileEvents::Ozn1Change);
    on(field::Opis2, &ProfileEvents::Opis2Change);
  }

  Cursor& Profile() { return dm_.Profile; }
  TDP& DP() { return *p_.DP; }
  int32_t Project() { return dm_.Projekty.Fields(field::Projekt).AsInteger(); }
  // The switches stand for updating the crossings, fitting across and fitting in height, in that
  // order; with none given the view is redrawn without any of them.
  void RegenerateProfile(bool a = false, bool b = false, bool c = false) {
    edit::RegenerateProfileView(p_, Services(), {.UpdateCrossings = a, .FitX = b, .FitY = c});
  }
  void RefreshAux() {
    RefreshWhenOpen(DP().ProfilePom);
    RefreshWhenOpen(DP().ProfileSpr);
  }
  void Advance() { AdvanceNetworkColumn(p_, NetworkSheetSelectedField(p_)); }
  void RepaintSheets() {
    if (p_.Controls.Checked(ctl::FormSiec.Showing)) p_.Controls.Repaint(ctl::FormSiec.Window);
    if (p_.Controls.Checked(ctl::FormTrasa.Showing)) p_.Controls.Repaint(ctl::FormTrasa.Window);
  }
  // A profile without a route gets its first point.
  void EnsureFirstRoutePoint() {
    Cursor& c = Profile();
    // Tests the route shown for the current profile, so the handlers that call this may do so
    // after every edit: once a point exists nothing is added.
    if (!dm_.Trasa.IsEmpty()) return;
    compute::AddFirstRoutePoint(p_, Services(), c.Fields(field::Projekt).AsInteger(),
                                c.Fields(field::Kolektor).AsInteger(), c.Fields(field::Profil).AsInteger(),
                                c.Fields(field::Trasa).AsInteger());
    BusyAgain();
  }
  // The profile selectors give BusyFlag back clear; the handler still holds it.
  void BusyAgain() { p_.BusyFlag = true; }

  // ---- rows

  // The limit is the user's: a file the program reads in may hold more profiles, and refusing one
  // of them halfway would leave the file half read.
  void BeforeInsert(Cursor& c) {
    if (p_.BusyFlag) return;
    // A scope still held here comes from a delete that never reached AfterDelete. Dropping it ends
    // that action before the new edit begins.
    EndStaleDeletion();
    // The count is taken before the new row exists, so the row that fills the last place is
    // accepted and the next one refused.
    if (c.RecordCount() >= kMaxProfilesPerProject) {
      Services().ShowHintStrip(ui::kHintMessage, "Liczba profili w jednym projekcie została ograniczona do 2000");
      throw tables::SilentAbort();
    }
  }

  // A new top-level profile is numbered after the project's last one.
  void BeforePost(Cursor& c) {
    // A row that already has its number is posted as it is, which covers ordinary edits and
    // branches.
    if (!c.Fields(field::Kolektor).IsNull()) return;
    TDP& dp = DP();
    const int32_t project = c.Fields(field::Projekt).AsInteger();
    // The list read below follows the auxiliary project cursor, so that cursor has to stand on
    // this row's project first.
    if (dp.ProjektyPom.Fields(field::Projekt).AsInteger() != project) dp.LocateProject(project);
    dp.SetProfileListScope(0, 0, false);
    Cursor& list = dp.ProfileSpr;
    list.Refresh();
    list.Last();
    const bool none = list.IsEmpty();
    // Both numbers continue from the last row of the list: after Kolektor 4 and Wersja 7 come 5
    // and 8, and an empty project starts with 1 and 1. Gaps left by deleted profiles are not
    // filled.
    c.Fields(field::Kolektor).SetInteger(none ? 1 : list.Fields(field::Kolektor).AsInteger() + 1);
    c.Fields(field::Profil).SetInteger(0);
    c.Fields(field::Trasa).SetInteger(0);
    c.Fields(field::Wersja).SetInteger(none ? 1 : list.Fields(field::Wersja).AsInteger() + 1);
  }

  void AfterInsert() {
    if (p_.BusyFlag) return;
    // The keys are saved even when the sheet is hidden, because IDChange and PktChange compare the
    // new entry with them.
    SaveProfileKeys();
    if (!p_.Controls.Checked(ctl::FormSiec.Showing)) return;
    p_.Controls.SetItemIndex(ctl::FormSiec.PageControl1, 0);
    CallHook(p_.Hooks.FocusNetworkGrid);
  }

  void BeforeEdit(Cursor& c) {
    if (p_.BusyFlag) return;
    EndStaleDeletion();
    // Keeps the values from before the edit for the later comparisons. A row without a number has
    // no keys to keep.
    if (!c.Fields(field::Kolektor).IsNull()) SaveProfileKeys();
  }

  void DataChange() {
    // Moving the project cursor is held off while a row is being edited, and during the program's
    // own work.
    if (p_.BusyFlag || Profile().State() == tables::DataSetState::Edit) return;
    TDP& dp = DP();
    if (dp.ProjektyPom.Active() && dp.ProjektyPom.Fields(field::Projekt).AsInteger() != Project())
      dp.LocateProject(Project());
  }

  // ---- deleting a profile
  //
  // A user's deletion is one action from the first question to the views drawn again: it spans
  // the engine's delete between the two handlers. The rows of the route, object and description
  // tables go with the profile row by the tables' cascade, for the user's deletions and the
  // program's alike.

  void EndStaleDeletion() { deletion_.reset(); }

  void BeforeDelete(Cursor& c) {
    if (p_.BusyFlag) return;
    EndStaleDeletion();
    // Kept in a member and not on the stack, so that the action stays open while the engine
    // deletes the row after this handler returns.
    deletion_ = std::make_unique<tables::Session::ActionScope>(p_.Session);
    try {
      AskAndDeleteBranches(c);
    } catch (...) {
      // A refusal or an error ends both the busy state and the action here; the rethrow is what
      // stops the engine from deleting the row.
      p_.BusyFlag = false;
      deletion_.reset();
      throw;
    }
  }

  void AskAndDeleteBranches(Cursor& c) {
    ui::ShellServices& sh = Services();
    TDP& dp = DP();
    p_.BusyFlag = true;
    // The identifier, the number and the keys are read before any question, since the checks and
    // the branch deletions below move the cursors.
    const std::string id = dp.CurrentProfileId();
    const int32_t nr = c.Fields(field::Nr).AsInteger();
    const int32_t k = c.Fields(field::Kolektor).AsInteger(), b = c.Fields(field::Profil).AsInteger(),
                  t = c.Fields(field::Trasa).AsInteger();
    if (sh.AskYesNo("Potwierdzenie usunięcia profilu!", "Usunięte zostaną wszystkie dane dotyczące profilu nr: " + id,
                    "Nie jest możliwe odzyskanie skasowanego profilu.") != ui::TModalAnswer::Yes)
      throw tables::SilentAbort();

    // A branch's first row is its parent's point; a collector's first point can carry branches.
    const bool fromFirst = c.Fields(field::Pkt).AsString().empty();
    // Goes to the first route row that counts for this profile. It is called again before the
    // second check because the first one may have moved the route cursor.
    auto toStart = [&] {
      dp.LocateProfile(k, b, t);
      Cursor& route = dp.TrasaPom;
      route.First();
      if (!fromFirst && !route.Eof()) route.Next();
    };
    toStart();
    bool connected = !dp.TrasaPom.Eof() && compute::HasConnectedProfiles(p_, false);
    if (!connected) {
      toStart();
      connected = !dp.TrasaPom.Eof() && compute::HasConnectedProfiles(p_, true);
    }
    if (connected) {
      const ui::TModalAnswer answer =
          sh.AskYesNoCancel("Potwierdzenie usunięcia przyłączy!", "Czy mają być usunięte wszystkie przyłącza do profilu: " + id,
                            "Nie jest możliwe odzyskanie skasowanych profili.");
      // Cancel gives up the whole deletion. Yes removes the attached profiles first, and No
      // removes this profile alone and keeps them.
      if (answer == ui::TModalAnswer::Cancel) throw tables::SilentAbort();
      if (answer == ui::TModalAnswer::Yes) DeleteBranches(k, b, t, fromFirst, nr);
    }
    // Saved once the branches are gone and the cursor is back on this profile: AfterDelete needs
    // these keys to clear the connection at the parent's point, when the row itself can no longer
    // be read.
    SaveProfileKeys();
    sh.HideWaitNotice();
    // Has to be clear before the engine deletes the row, as AfterDelete stops early under the flag
    // and would neither recalculate nor end the action.
    p_.BusyFlag = false;
  }

  // One pass over the profile's points, each named point losing the profiles hung on it (a point
  // that is not marked "PW" in a damaged file included), so that no branch is left behind.
  void DeleteBranches(int32_t k, int32_t b, int32_t t, bool fromFirst, int32_t nr) {
    TDP& dp = DP();
    Cursor& route = dp.TrasaPom;
    dp.LocateProfile(k, b, t);
    // The point numbers are collected before anything is deleted, because the deleting loop moves
    // the same route cursor.
    std::vector<int32_t> points;
    route.First();
    if (!fromFirst && !route.Eof()) route.Next();
    for (; !route.Eof(); route.Next())
      if (!route.Fields(field::Pkt).AsString().empty()) points.push_back(route.Fields(field::Nr).AsInteger());
    for (int32_t point : points) {
      // Profile and point are located anew for each number, as the previous deletion may have left
      // the cursors elsewhere.
      dp.LocateProfile(k, b, t);
      dp.LocateTrasaPomByNr(point);
      // A point that is no longer found is passed over, so a neighbouring row's branches are not
      // deleted in its place.
      if (route.Eof() || route.Fields(field::Nr).AsInteger() != point) continue;
      Services().ShowWaitNotice("-", "Profil nr " + dp.AuxProfileId(), "-");
      compute::DeleteBranchesAtPoint(p_, Services());
    }
    // The deletions went past this cursor, so it is reread and then put back on the profile by its
    // record number.
    Profile().Refresh();
    compute::SelectProfileByRecordNumber(*p_.DP, nr);
    BusyAgain();
    // The engine deletes the row the cursor stands on: it must be this profile still.
    if (Profile().IsEmpty() || Profile().Fields(field::Nr).AsInteger() != nr) throw tables::SilentAbort();
  }

  void AfterDelete() {
    // Done for the program's deletions too, before the flag is tested: the cascade has removed
    // rows under all these cursors.
    TDP& dp = DP();
    for (Cursor* c : {&dp.TrasaPom, &dp.TrasaSpr, &dp.TerenPom, &dp.TerenSpr, &dp.WykopyPom, &dm_.Trasa, &dm_.Wykopy,
                      &dm_.Obiekty, &dm_.Odwierty, &dp.OdwiertyPom, &dm_.Warstwy, &dp.WarstwyPom})
      RefreshWhenOpen(*c);
    if (p_.BusyFlag) return;
    // The user's action, when BeforeDelete opened it, ends with this handler.
    std::unique_ptr<tables::Session::ActionScope> action = std::move(deletion_);
    if (!action) action = std::make_unique<tables::Session::ActionScope>(p_.Session);
    p_.SetDataModified(true);
    p_.BusyFlag = true;
    BusyClearedOnThrow guard(p_);
    // A copy, because it is used again further down when an empty project gets a new profile.
    const TSavedProfileKeys saved = p_.CarryOver.SavedProfileKeys;
    // An empty name means the deleted profile hung on no point, so there is no connection to
    // clear.
    if (!saved.Pkt.empty())
      compute::ClearConnectionAtPoint(p_, saved.Kolektor, saved.ParentProfil, saved.ParentTrasa, saved.Pkt, saved.Stat);
    RefreshAux();
    Cursor& c = Profile();
    // The row the cursor came to rest on after the delete. The analysis and the recalculation move
    // the cursors, and this number brings the selection back; 0 stands for an empty table.
    const int32_t nr = c.IsEmpty() ? 0 : c.Fields(field::Nr).AsInteger();
    // A profile's delete is no route edit: the analysis has a state of its own.
    data::TRouteEdit analysis;
    compute::AnalyseNetworkStructure(p_, analysis, Services(), true);
    BusyAgain();
    RefreshAux();
    c.Refresh();
    // The project is never left without a profile.
    const bool none = c.IsEmpty();
    if (none) {
      // The new profile takes the lowest keys, 1, 0, 0, in the deleted profile's project. Without
      // a saved project number the current project is used.
      compute::AddProfile(p_, Services(), saved.Projekt ? saved.Projekt : Project(), 1, 0, 0);
      c.Refresh();
      RefreshAux();
    }
    dp.LocateProfile(0, 0, 0);
    RecalculateAllProfiles(p_, Services(), 0);
    // The route is reread after the recalculation and before the route model is applied, so that
    // the model takes the new values.
    dm_.Trasa.Refresh();
    ApplyRouteModel();
    compute::SelectProfileByRecordNumber(*p_.DP, nr);
    BusyAgain();
    Services().HideWaitNotice();
    dm_.Trasa.Refresh();
    if (none)
      Services().ShowHintStrip(ui::kHintMessage,
                                "Usunięcie pierwszego profilu powoduje automatyczne wykonanie polecenia: Dodaj profil.");
    // Cleared before the views are drawn, in line with the field handlers.
    p_.BusyFlag = false;
    RegenerateProfile(false, true, true);
    edit::RegeneratePlanView(p_, Services(), 0, true);
  }

  // ---- field changes
  //
  // Each handler is one user edit: it returns at once while BusyFlag is set (the program's own
  // writes), otherwise holds it until its closing regeneration.

  template <class Body>
  void Edit(Body body) {
    if (p_.BusyFlag) return;
    // The scope lives until the body returns, so the redrawing at the end of a body still belongs
    // to the user's action.
    tables::Session::ActionScope action(p_.Session);
    p_.BusyFlag = true;
    // Covers the way out by exception; on the normal way every body clears the flag itself before
    // it returns.
    BusyClearedOnThrow guard(p_);
    body();
  }

  void MbChange() {
    Edit([this] {
      // The post comes first so that the auxiliary cursors, which read the same rows, find the new
      // value when they are refreshed.
      PostWhenEditing(Profile());
      Advance();
      RefreshAux();
      EnsureFirstRoutePoint();
      p_.BusyFlag = false;
      RegenerateProfile();
    });
  }

  void IDChange() {
    Edit([this] {
      Cursor& c = Profile();
      PostWhenEditing(c);
      Advance();
      EnsureFirstRoutePoint();
      // Compared with the ID saved when the edit began: a changed one recalculates all profiles,
      // while the same one retyped is only posted and redrawn.
      if (c.Fields(field::ID).AsString() != p_.CarryOver.SavedProfileKeys.ID) {
        TDP& dp = DP();
        dm_.Trasa.First();
        for (Cursor* r : {&dm_.Trasa, &dp.TrasaPom, &dp.TrasaSpr}) RefreshWhenOpen(*r);
        RefreshAux();
        dp.LocateProfile(0, 0, 0);
        RecalculateAllProfiles(p_, Services(), 0);
        dm_.Trasa.Refresh();
        RepaintSheets();
        // Applied after the recalculation and the reread of the route, whose values it builds on.
        ApplyRouteModel();
        Services().HideWaitNotice();
      }
      p_.BusyFlag = false;
      RegenerateProfile();
    });
  }

  void PktChange() {
    Edit([this] {
      Cursor& c = Profile();
      TDP& dp = DP();
      // The outlet's name is no route edit: the attachment has a state of its own.
      data::TRouteEdit attaching;
      compute::AttachProfileToOutlet(p_, attaching, Services());
      // The attachment can select other profiles and give the flag back clear; the steps below
      // still write and must not start new edits.
      BusyAgain();
      Advance();
      dm_.Trasa.First();
      for (Cursor* r : {&dm_.Trasa, &dp.TrasaPom, &dp.TrasaSpr, &c, &dp.ProfileSpr}) RefreshWhenOpen(*r);
      RepaintSheets();
      RefreshAux();
      // A profile still without a number is not recalculated; only the closing steps run.
      if (!c.Fields(field::Kolektor).IsNull()) {
        dp.LocateProfile(0, 0, 0);
        const std::string pkt = c.Fields(field::Pkt).AsString();
        Cursor& route = dp.TrasaPom;
        route.First();
        // With an outlet named, the first route row is the parent's point, so the check for
        // branches starts at the second.
        if (!pkt.empty() && !route.Eof()) route.Next();
        // All profiles are recalculated when the name equals the saved one or when branches hang
        // on this profile. Otherwise the current profile is enough.
        if (p_.CarryOver.SavedProfileKeys.Pkt == pkt || compute::HasConnectedProfiles(p_, false))
          RecalculateAllProfiles(p_, Services(), 0);
        else
          RecalculateCurrentProfileAndRedraw(p_, Services());
        BusyAgain();
        dm_.Trasa.Refresh();
        RepaintSheets();
        edit::RegeneratePlanView(p_, Services(), 0, true);
      }
      ApplyRouteModel();
      p_.Changed({.Captions = true});
      Services().HideWaitNotice();
      p_.BusyFlag = false;
    });
  }

  void RTiChange() {
    Edit([this] {
      Cursor& c = Profile();
      TDP& dp = DP();
      PostWhenEditing(c);
      dp.ProfilePom.Refresh();
      Advance();
      // Puts the auxiliary cursor on the edited profile: the loop for the main profile runs from
      // there to the end and does not go back to the first row.
      dp.LocateProfile(0, 0, 0);
      // The main profile's comparison level is the network's: every profile after it follows.
      if (IsMainProfile(c)) {
        for (Cursor& pom = dp.ProfilePom; !pom.Eof(); pom.Next()) compute::UpdateComparisonLevel(p_);
      } else {
        compute::UpdateComparisonLevel(p_);
      }
      dm_.Trasa.Refresh();
      c.Refresh();
      p_.BusyFlag = false;
      RegenerateProfile(false, false, true);
    });
  }

  void RN4Change() {
    Edit([this] {
      PostWhenEditing(Profile());
      // The number 22 makes the copy take RN4 alone. For any profile but the main one the call
      // does nothing.
      CopyMainProfileValuesToProject(p_, 22);
      Advance();
      RefreshAux();
      p_.BusyFlag = false;
      RegenerateProfile();
      edit::RegeneratePlanView(p_, Services(), Project(), false);
    });
  }

  void RC1Change() {
    Edit([this] {
      PostWhenEditing(Profile());
      // The number 27 selects RC1 to RC4. K1 shares this handler, and a change of it copies the
      // same four values again.
      CopyMainProfileValuesToProject(p_, 27);
      Advance();
      RefreshAux();
      // Runs on refreshed auxiliary cursors, hence after the post and RefreshAux.
      RecalculateProfileAfterChange(p_, Services());
      BusyAgain();
      Services().HideWaitNotice();
      p_.BusyFlag = false;
      RegenerateProfile();
    });
  }

  // The common end of both wall entries. It clears the flag and redraws, so nothing may be written
  // to the row after it.
  void WallTail() {
    PostWhenEditing(Profile());
    Advance();
    RefreshAux();
    p_.BusyFlag = false;
    RegenerateProfile();
  }

  void K3Change() {
    Edit([this] {
      Cursor& c = Profile();
      // Angle and slope describe the same wall, so an entry in one rewrites both. Writing K4 does
      // not start K4Change, because the flag is held.
      const TrenchWall w = TrenchWallFromAngle(NullableFloat(c.Fields(field::K3)));
      StoreNullable(c.Fields(field::K3), w.Angle);
      StoreNullable(c.Fields(field::K4), w.Slope);
      WallTail();
    });
  }

  void K4Change() {
    Edit([this] {
      Cursor& c = Profile();
      // The mirror of K3Change: the slope is the entry and the angle follows from it.
      const TrenchWall w = TrenchWallFromSlope(NullableFloat(c.Fields(field::K4)));
      StoreNullable(c.Fields(field::K4), w.Slope);
      StoreNullable(c.Fields(field::K3), w.Angle);
      WallTail();
    });
  }

  // Typ and Rodz: the entry posted, then the stored value ("AUTO" stored empty) written through
  // the auxiliary profile and read back.
  void StoreDirection(int n) {
    Cursor& c = Profile();
    TDP& dp = DP();
    // Taken before the post, while the row still holds what the user typed.
    const std::string value = WithoutAuto(c.Fields(n).AsString());
    PostWhenEditing(c);
    Advance();
    RefreshAux();
    dp.LocateProfile(0, 0, 0);
    Cursor& pom = dp.ProfilePom;
    // With "auto" typed, the posted row holds "auto" and the wanted value is empty, so the row is
    // written again. Any other text normally matches already and costs no second write. An empty
    // auxiliary cursor is left alone.
    if (!pom.IsEmpty() && pom.Fields(n).AsString() != value) {
      pom.Edit();
      pom.Fields(n).SetString(value);
      pom.Post();
    }
    // The correction went through the other cursor, so the edited one has to be reread to show it.
    c.Refresh();
  }

  void TypChange() {
    Edit([this] {
      StoreDirection(field::Typ);
      // The labels are renewed after the direction is stored and before the recalculation.
      ShowSegmentDirectionLabels(p_.Controls);
      RecalculateProfileAfterChange(p_, Services());
      BusyAgain();
      Services().HideWaitNotice();
      p_.BusyFlag = false;
      RegenerateProfile();
    });
  }

  void RodzChange() {
    Edit([this] {
      StoreDirection(field::Rodz);
      // Unlike Typ, this entry changes the drawing only, and no recalculation is started.
      p_.BusyFlag = false;
      RegenerateProfile();
    });
  }

  void DnChange() {
    Edit([this] {
      PostWhenEditing(Profile());
      Advance();
      RefreshAux();
      // A new diameter field value leads to the catalogue cards being applied again before the
      // profile is drawn.
      ReapplyCatalogueCards(p_, Services());
      BusyAgain();
      Services().HideWaitNotice();
      p_.BusyFlag = false;
      RegenerateProfile();
    });
  }

  void DwChange() {
    Edit([this] {
      PostWhenEditing(Profile());
      Advance();
      RefreshAux();
      p_.BusyFlag = false;
      // Only the plan is drawn again; the profile view is left as it stands.
      edit::RegeneratePlanView(p_, Services(), Project(), false);
    });
  }

  void Ozn1Change() {
    Edit([this] {
      PostWhenEditing(Profile());
      RefreshAux();
      // The branch data is updated through the auxiliary cursors, which must be refreshed and
      // placed on this profile first.
      DP().LocateProfile(0, 0, 0);
      compute::UpdateBranchConnectionData(p_);
      Profile().Refresh();
      p_.BusyFlag = false;
      RegenerateProfile();
    });
  }

  void Opis2Change() {
    Edit([this] {
      PostWhenEditing(Profile());
      RefreshAux();
      DP().LocateProfile(0, 0, 0);
      // Works on the auxiliary cursors set just above, and the profile is reread afterwards to
      // show what was stored.
      RecalculateAfterSettingChange(p_, Services());
      BusyAgain();
      Profile().Refresh();
      p_.BusyFlag = false;
      RegenerateProfile();
    });
  }

  // Where the events report: the shell installed with (no commit writes this table).
  ui::ShellServices& Services() { return started_; }

  TDM& dm_;
  Program& p_;
  ui::ShellServices& started_;
  // Held from BeforeDelete until AfterDelete takes it over, and empty at other times unless the
  // engine gave up a delete in between.
  std::unique_ptr<tables::Session::ActionScope> deletion_;
};

}  // namespace

int NetworkSheetSelectedField(Program& p) {
  ui::Controls& ui = p.Controls;
  switch (ui.ItemIndex(ctl::FormSiec.PageControl1)) {
    case 0: return ui.ItemIndex(ctl::FormSiec.DBGrid1);
    case 1: return ui.ItemIndex(ctl::FormSiec.DBGrid2);
    case 2: return ui.ItemIndex(ctl::FormSiec.DBGrid3);
    default: return 0;
  }
}

// The pairs give three runs: Mb to Odl, RTi, RN3, Dn, K1, K2, K3, K4, RN1 and RN2; Pkt to ID and
// Opis1; Dw to Typ, Rodz, RC1 to RC4 and RN4. RN2, Opis1 and RN4 lead nowhere and give -1.
int NextNetworkColumn(int n) {
  static constexpr std::pair<int, int> kNext[] = {
      {field::Mb, field::Odl},   {field::Odl, field::RTi}, {field::RTi, field::RN3}, {field::RN3, field::Dn},
      {field::Dn, field::K1},    {field::K1, field::K2},   {field::K2, field::K3},   {field::K3, field::K4},
      {field::K4, field::RN1},   {field::RN1, field::RN2}, {field::Pkt, field::ID},  {field::ID, field::Opis1},
      {field::Dw, field::Typ},   {field::Typ, field::Rodz}, {field::Rodz, field::RC1}, {field::RC1, field::RC2},
      {field::RC2, field::RC3},  {field::RC3, field::RC4}, {field::RC4, field::RN4}};
  for (const auto& [from, to] : kNext)
    if (from == n) return to;
  return -1;
}

void AdvanceNetworkColumn(Program& p, int n) {
  // The setting K2 has to be exactly 1 for the advance to work.
  if (AskHook(p.Hooks.DemoRunning, false) || p.Controls.Checked(ctl::FormSiec.MovedDown) || ConfigInt(p, "K2") != 1)
    return;
  const int next = NextNetworkColumn(n);
  if (next >= 0) CallHook(p.Hooks.FocusField, "Profile", next);
}

// The kind picks the fields: 22 copies RN4 and 27 copies RC1 to RC4. Another number would post the
// project row with no value changed.
void CopyMainProfileValuesToProject(Program& p, int kind) {
  Cursor& profile = p.DM->Profile;
  if (!IsMainProfile(profile)) return;
  TDP& dp = *p.DP;
  Cursor& defaults = dp.CfgDwgAdm;
  const bool haveDefaults = defaults.Active();
  if (haveDefaults) {
    defaults.SetFiltered(true);
    defaults.First();
  }
  // An empty value of the profile is replaced by the one in the first row of the filtered
  // defaults. If that table is closed or has no row, the result stays empty.
  auto orDefault = [&](int n) {
    std::string v = profile.Fields(n).AsString();
    if (v.empty() && haveDefaults && !defaults.Eof()) v = defaults.Fields(n).AsString();
    return v;
  };
  Cursor& project = dp.ProjektyPom;
  const int32_t projectNo = profile.Fields(field::Projekt).AsInteger();
  // The auxiliary cursor may stand on another project, and writing without this step would change
  // the wrong row.
  if (project.IsEmpty() || project.Fields(field::Projekt).AsInteger() != projectNo) dp.LocateProject(projectNo);
  if (project.IsEmpty()) return;
  // A row already in edit or insert state is used as it is, and the post below then stores its
  // earlier changes as well.
  if (project.State() == tables::DataSetState::Browse) project.Edit();
  if (kind == 22) {
    project.Fields(field::RN4).SetValue(profile.Fields(field::RN4).AsValue());
  } else if (kind == 27) {
    project.Fields(field::RC1).SetString(profile.Fields(field::RC1).AsString());
    project.Fields(field::RC2).SetString(profile.Fields(field::RC2).AsString());
    // These two fall back to the defaults, whereas RC1 and RC2 above are copied even when empty.
    project.Fields(field::RC3).SetString(orDefault(field::RC3));
    project.Fields(field::RC4).SetString(orDefault(field::RC4));
  }
  project.Post();
  // The write went through the auxiliary cursor, so the main project cursor is reread to show it.
  p.DM->Projekty.Refresh();
}

void AttachProfileEvents(TDM& dm, Program& p, ui::ShellServices& shell) {
  auto events = std::make_shared<ProfileEvents>(dm, p, shell);
  events->Attach();
  // The cursor set becomes the owner, since the stored handlers refer to this object by a bare
  // pointer.
  dm.KeepHandlers(std::move(events));
}

}  // namespace edit
