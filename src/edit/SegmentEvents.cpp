#include "edit/SegmentEvents.h"

#include <cmath>
#include <functional>
#include <memory>
#include <numbers>
#include <string>
#include <unordered_map>

#include "compute/TrenchRow.h"
#include "data/AuxCursorSet.h"
#include "data/ControlNames.h"
#include "data/MainCursorSet.h"
#include "data/Program.h"
#include "data/RowFields.h"
#include "data/RouteEditState.h"
#include "edit/DrawingViews.h"
#include "edit/EditDispatcher.h"
#include "edit/EnteredValues.h"
#include "edit/FieldEdit.h"
#include "edit/TableEventSupport.h"
#include "platform/tables/Errors.h"
#include "platform/ui/ShellServices.h"

namespace edit {

using namespace data;

namespace {

using tables::Cursor;
using tables::Field;

constexpr double kVertical = 90;
constexpr int kOK1 = field::OtherEnd(field::K1);  // 58
constexpr int kOK2 = field::OtherEnd(field::K2);  // 59
constexpr int kODn = field::OtherEnd(field::Dn);  // 69
constexpr int kODw = derived::OtherEnd(derived::Dw);  // _ODw, the width in force

class SegmentEvents {
 public:
  SegmentEvents(TDM& dm, Program& p, ui::ShellServices& shell) : dm_(dm), p_(p), started_(shell) {}

  void Attach() {
    Cursor& w = dm_.Wykopy;
    w.BeforeInsert = [this](Cursor&) {
      if (p_.BusyFlag) return;
      Services().ShowHintStrip(ui::kHintAdvice,
                            "Nieodpowiednie miejsce polecenia. Dostawienie odcinka możliwe jest w grupie TRASA.");
      throw tables::SilentAbort();
    };
    w.BeforeDelete = [this](Cursor&) {
      if (p_.BusyFlag) return;
      Services().ShowHintStrip(ui::kHintAdvice,
                            "Nieodpowiednie miejsce polecenia. Skasowanie odcinka możliwe jest w grupie TRASA.");
      throw tables::SilentAbort();
    };
    w.BeforeEdit = [this](Cursor&) { GuardEdit(nullptr); };
    w.OnCalcFields = [this](Cursor& c) { CalcFields(c); };
    w.AfterOpen = [this](Cursor& c) { AttachFields(c); };
  }

  // A commit's write of the current row: its guards and its fields' changes, with the commit.
  void WriteRow(TCommit& commit, const std::function<void(Cursor&)>& write) {
    Cursor& w = dm_.Wykopy;
    Cursor::OwnEditEvents own(w, [&](Cursor&) { GuardEdit(&commit); }, [&](Field& f) {
      if (auto h = byField_.find(f.Index()); h != byField_.end()) (this->*h->second)(&commit, f);
    });
    w.Edit();
    write(w);
  }

 private:
  void AttachFields(Cursor& c) {
    auto on = [&](int n, FieldHandler handler) {
      byField_[n] = handler;
      c.Fields(n).OnChange = [this, handler](Field& f) { (this->*handler)(nullptr, f); };
    };
    for (int n : {int(field::K1), int(field::K2), 67, 68, 70, 72, 73}) on(n, &SegmentEvents::K1Change);
    on(field::K3, &SegmentEvents::K3Change);
    on(field::K4, &SegmentEvents::K4Change);
    on(field::RC3, &SegmentEvents::RC3Change);
    on(field::RC4, &SegmentEvents::RC3Change);
    on(field::Mat, &SegmentEvents::MatChange);
    for (int n : {int(field::Ozn2), 62, 63, 64, 65, kODn, 71}) on(n, &SegmentEvents::ORC1Change);
    on(kOK1, &SegmentEvents::OK1Change);
    on(kOK2, &SegmentEvents::OK1Change);
  }

  void GuardEdit(const TCommit* commit) {
    if (p_.BusyFlag) return;
    // A row opened for edit by code, with no commit, is no edit: what the guard notes is dropped.
    data::TRouteEdit own;
    data::TRouteEdit& route = commit ? commit->Route() : own;
    Cursor& w = dm_.Wykopy;
    p_.CarryOver.AppendAtEnd = 0;
    route.EditedIsLast = 0;
    ui::Controls& ui = p_.Controls;
    // The segments sheet's guards, for a cell committed on its first page.
    const TFieldEdit* fieldEdit = commit ? &commit->Edit() : nullptr;
    if (fieldEdit && fieldEdit->Page == 0 && w.Fields(field::Obiekt).AsInteger() == 0) {
      const int n = fieldEdit->Field;
      Cursor& profile = dm_.Profile;
      if (!profile.Fields(field::Pkt).AsString().empty() && profile.Fields(field::Profil).AsInteger() != 0) {
        // A branch's first point is its parent's: only its outlet level, and only on request.
        if (n != 65 || !ui.Checked(ctl::FormOdcinki.CBEdycja)) throw tables::SilentAbort();
      }
      if (n == 62 || n == 63 || n == 64) throw tables::SilentAbort();
    }
    KeepRoutePointBeforeEdit(p_, route, dm_, w, IsNode(w), fieldEdit ? fieldEdit->Field : 0);
  }

  // The field the user edited: the one the sheet committed, else the one written.
  static int EditedField(const TCommit* commit, Field& f) { return commit ? commit->Edit().Field : f.Index(); }

  void CalcFields(Cursor& c) {
    if (!p_.BusyFlag) FillRouteRowCalcFields(c);
  }

  // The derived trench values of the edited row, through WykopyPom on that row.
  void UpdateTrench() {
    TDP& dp = *p_.DP;
    dp.WykopyPom.Refresh();
    dp.SyncAuxCursor(dp.WykopyPom, dm_.Wykopy);
    compute::UpdateTrenchRow(p_);
    p_.BusyFlag = true;  // the trench update may leave it to its caller; this handler clears it
  }

  // A segment entry that changes levels, slopes or the pipe: the route engine's road.
  void ORC1Change(const TCommit* commit, Field& f) {
    if (p_.BusyFlag) return;
    RefuseAbsurdRouteEntry(Services(commit), f);
    Cursor& w = dm_.Wykopy;
    if (!IsNode(w)) return;
    tables::Session::ActionScope action(p_.Session);
    p_.BusyFlag = true;
    BusyClearedOnThrow guard(p_);
    const int n = EditedField(commit, f);
    PostWhenEditing(w);
    CopyTrenchValuesToProfile(p_, n);
    ui::Controls& ui = p_.Controls;
    if (ui.Checked(ctl::FormMain.RBProfileLokal)) ui.SetText(ctl::FormMain.STxtObliczenia, "oczekiwane");
    AdvanceSegmentColumn(p_, n);
    dm_.Trasa.Refresh();
    TDP& dp = *p_.DP;
    dp.TrasaPom.Refresh();
    dm_.Trasa.GotoCurrent(w);
    dp.LocateProject(dm_.Projekty.Fields(field::Projekt).AsInteger());
    dp.LocateProfile(0, 0, 0);
    p_.BusyFlag = false;
    // A field written by code, with no commit, is an edit of its own.
    data::TRouteEdit own;
    RecomputeAfterNodeEdit(p_, commit ? commit->Route() : own, Services(commit), n, "Odcinki", false);
    AdvanceSegmentColumn(p_, n);
  }

  void K1Change(const TCommit* commit, Field& f) {
    if (p_.BusyFlag) return;
    tables::Session::ActionScope action(p_.Session);
    p_.BusyFlag = true;
    BusyClearedOnThrow guard(p_);
    const int n = EditedField(commit, f);
    PostWhenEditing(dm_.Wykopy);
    CopyTrenchValuesToProfile(p_, n);
    UpdateTrench();
    dm_.Wykopy.Refresh();
    AdvanceSegmentColumn(p_, n);
    dm_.Trasa.Refresh();
    p_.BusyFlag = false;
    Regenerate(commit);
  }

  // The wall angle and slope rules run only on a trench that has a width.
  template <class Rule>
  void WallChange(const TCommit* commit, Field& f, Rule rule) {
    if (p_.BusyFlag) return;
    tables::Session::ActionScope action(p_.Session);
    p_.BusyFlag = true;
    BusyClearedOnThrow guard(p_);
    Cursor& w = dm_.Wykopy;
    // The edited row's own width in force (the route engine keeps it on every row).
    if (w.Fields(kODw).AsFloat() != 0) {
      const TrenchWall wall = rule(NullableFloat(f));
      StoreNullable(w.Fields(field::K3), wall.Angle);
      StoreNullable(w.Fields(field::K4), wall.Slope);
    } else {
      w.Fields(field::K3).Clear();
      w.Fields(field::K4).Clear();
      Services(commit).ShowHintStrip(ui::kHintAdvice, "Obliczenia nie są wykonywane jeżeli szerokość wykopu wynosi zero.");
    }
    if (w.State() == tables::DataSetState::Edit) w.Post();
    const int n = EditedField(commit, f);
    CopyTrenchValuesToProfile(p_, n);
    UpdateTrench();
    w.Refresh();
    AdvanceSegmentColumn(p_, n);
    p_.BusyFlag = false;
  }
  void K3Change(const TCommit* commit, Field& f) { WallChange(commit, f, TrenchWallFromAngle); }
  void K4Change(const TCommit* commit, Field& f) { WallChange(commit, f, TrenchWallFromSlope); }

  // The entry posted, the column advanced and the auxiliary segments refreshed; with
  // `copyToProfile` a first segment's value becomes the profile's default too. False while
  // BusyFlag is set (nothing done).
  bool PostSegmentValue(const TCommit* commit, Field& f, bool copyToProfile) {
    if (p_.BusyFlag) return false;
    tables::Session::ActionScope action(p_.Session);
    p_.BusyFlag = true;
    BusyClearedOnThrow guard(p_);
    const int n = EditedField(commit, f);
    PostWhenEditing(dm_.Wykopy);
    if (copyToProfile) CopyTrenchValuesToProfile(p_, n);
    AdvanceSegmentColumn(p_, n);
    p_.DP->WykopyPom.Refresh();
    p_.BusyFlag = false;
    return true;
  }

  void MatChange(const TCommit* commit, Field& f) {
    if (PostSegmentValue(commit, f, false)) Regenerate(commit);
  }

  void OK1Change(const TCommit* commit, Field& f) {
    if (PostSegmentValue(commit, f, true)) Regenerate(commit);
  }

  // A pipe's plan labels: only the plan is drawn again.
  void RC3Change(const TCommit* commit, Field& f) {
    if (PostSegmentValue(commit, f, false))
      edit::RegeneratePlanView(p_, Services(commit), dm_.Projekty.Fields(field::Projekt).AsInteger(), false);
  }

  // Where the events report: a field change's commit, else (and for the events that come with
  // no commit) the shell installed with.
  ui::ShellServices& Services(const TCommit* commit = nullptr) { return ReportingShell(commit, started_); }
  void Regenerate(const TCommit* commit) { edit::RegenerateProfileView(p_, Services(commit)); }

  using FieldHandler = void (SegmentEvents::*)(const TCommit*, Field&);
  std::unordered_map<int, FieldHandler> byField_;  // the handlers AttachFields gave each field

  TDM& dm_;
  Program& p_;
  ui::ShellServices& started_;
};

// The segments' events, for the commits that write the segments (the module keeps the object).
struct TSegmentEventsKept {
  SegmentEvents* Events = nullptr;
};

}  // namespace

TrenchWall TrenchWallFromAngle(std::optional<double> angle) {
  TrenchWall w;
  if (!angle) return w;  // both empty
  double a = *angle;
  if (!(a > 0) || a > kVertical) a = kVertical;
  w.Angle = a;
  w.Slope = a != kVertical ? std::tan(a * std::numbers::pi / 180) : 0.0;
  return w;
}

TrenchWall TrenchWallFromSlope(std::optional<double> slope) {
  TrenchWall w;
  if (!slope) return w;
  const double s = *slope < 0 ? 0.0 : *slope;
  w.Slope = s;
  w.Angle = s != 0 ? std::atan(s) * 180 / std::numbers::pi : kVertical;
  return w;
}

int NextSegmentColumn(int n) {
  switch (n) {
    case field::K1: return field::K2;
    case field::K2: return field::K3;
    case field::K3: return field::K4;
    case field::K4: return kOK1;
    case kOK1: return kOK2;
    case kOK2: return 72;
    case 72: return 73;
    case 70: return field::K1;
    case kODn: return 62;
    case 62: return 63;
    case 63: return 64;
    case 64: return 65;
    default: return -1;
  }
}

void AdvanceSegmentColumn(Program& p, int n) {
  if (AskHook(p.Hooks.DemoRunning, false) || p.Controls.Checked(ctl::FormOdcinki.MovedDown) ||
      ConfigInt(p, "K4") != 1)
    return;
  const int next = NextSegmentColumn(n);
  if (next >= 0) CallHook(p.Hooks.FocusField, "Wykopy", next);
}

void CopyTrenchValuesToProfile(Program& p, int n) {
  Cursor& w = p.DM->Wykopy;
  if (w.Fields(field::ODC).AsInteger() != 0 || w.Fields(field::Obiekt).AsInteger() <= 0) return;
  TDP& dp = *p.DP;
  dp.LocateProject(0);
  dp.LocateProfile(0, 0, 0);
  auto copy = [&](Cursor& target, int to, int from) { target.Fields(to).SetValue(w.Fields(from).AsValue()); };
  if (w.Fields(field::Kolektor).AsInteger() == 1 && w.Fields(field::Profil).AsInteger() == 0) {
    Cursor& project = dp.ProjektyPom;
    project.Edit();
    switch (n) {
      case field::K1: copy(project, field::K1, field::K1); break;
      case field::K2: copy(project, field::K2, field::K2); break;
      case field::K3:
      case field::K4:
        copy(project, field::K3, field::K3);
        copy(project, field::K4, field::K4);
        break;
      case kOK1: copy(project, field::RN1, kOK1); break;
      case kOK2: copy(project, field::RN2, kOK2); break;
      default: break;
    }
    project.Post();
    if (n == field::K1 || n == field::K2 || n == field::K3 || n == field::K4 || n == kOK1 || n == kOK2)
      p.DM->Projekty.Refresh();
  }
  Cursor& profile = dp.ProfilePom;
  profile.Edit();
  switch (n) {
    case field::K1: copy(profile, field::K1, field::K1); break;
    case field::K2: copy(profile, field::K2, field::K2); break;
    case field::K3: copy(profile, field::K3, field::K3); break;
    case field::K4: copy(profile, field::K4, field::K4); break;
    case kOK1: copy(profile, field::RN1, kOK1); break;
    case kOK2: copy(profile, field::RN2, kOK2); break;
    case kODn: copy(profile, field::Dn, kODn); break;
    default: break;
  }
  profile.Post();
  p.DM->Profile.Refresh();
}

void SeekWykopyRow(Program& p, int32_t key) {
  Cursor& w = p.DM->Wykopy;
  if (key < 0) {
    w.First();
    return;
  }
  if (key == 0) {
    w.First();
    w.Next();
    return;
  }
  while (key < w.Fields(field::ODC).AsInteger()) {
    w.Prior();
    if (w.Bof()) break;
  }
  if (key < w.Fields(field::PZ).AsInteger()) return;
  while (key >= w.Fields(field::PZ).AsInteger()) {
    w.Next();
    if (w.Eof()) break;
  }
}

void AttachSegmentEvents(TDM& dm, Program& p, ui::ShellServices& shell) {
  auto events = std::make_shared<SegmentEvents>(dm, p, shell);
  events->Attach();
  p.LayerState<TSegmentEventsKept>().Events = events.get();
  dm.KeepHandlers(std::move(events));
}

bool WriteSegmentRow(TCommit& commit, const std::function<void(Cursor&)>& write) {
  SegmentEvents* attached = commit.Program().LayerState<TSegmentEventsKept>().Events;
  if (!attached) return false;
  SegmentEvents& events = *attached;
  events.WriteRow(commit, write);
  return true;
}

}  // namespace edit
