/*
 * Reacts to changes in the project row: normalises or checks the entered value, posts the row,
 * re-reads the auxiliary copy, recalculates where the setting needs it and redraws the plan or
 * profile view. A change arrives either from the cursor's own field event, without a commit, or
 * through WriteProjectRow, which hands the commit to the same handlers. BusyFlag is the state they
 * share: it is set while a handler works, so the fields that handler writes do not start another
 * one, and it is cleared before the redraw. AttachProjectEvents has to run before Projekty opens,
 * because the field handlers are installed by its AfterOpen event.
 */
#include "edit/ProjectEvents.h"

#include <cmath>
#include <algorithm>
#include <filesystem>
#include <functional>
#include <memory>
#include <numbers>
#include <string>
#include <unordered_map>

#include "compute/ComparisonLevel.h"
#include "compute/TerrainLevels.h"
#include "data/AuxCursorSet.h"
#include "data/MainCursorSet.h"
#include "data/NumberText.h"
#include "data/Program.h"
#include "data/RowFields.h"
#include "edit/Commit.h"
#include "edit/CurrentProfile.h"
#include "edit/DrawingViews.h"
#include "edit/ProfileRecalculation.h"
#include "edit/TableEventSupport.h"
#include "platform/files/FileServices.h"
#include "platform/tables/Errors.h"
#include "platform/text/CodePage.h"
#include "platform/ui/ShellServices.h"

namespace edit {

using namespace data;

namespace {

using tables::Cursor;
using tables::Field;

// The wall functions compare with this exact value to tell a vertical wall, so a clamped angle
// must be assigned from it and not computed.
constexpr double kVertical = 90;

double Degrees(double radians) { return radians * 180 / std::numbers::pi; }
double Radians(double degrees) { return degrees * std::numbers::pi / 180; }

int32_t CurrentProject(Program& p) { return p.DM->Projekty.Fields(field::Projekt).AsInteger(); }

// A title block or block name from project data names a file in the blocks folder only when it
// is a bare file name.
bool BareFileName(std::string_view name) {
  return !name.empty() && name != "." && name != ".." && name.find_first_of("/\\") == std::string_view::npos;
}

class ProjectEvents {
 public:
  ProjectEvents(TDM& dm, Program& p, ui::ShellServices& shell) : dm_(dm), p_(p), started_(shell) {}

  void Attach() {
    // Throwing from a Before event stops the insert or delete. The program's own routines get
    // through by setting BusyFlag first.
    auto refuse = [this](Cursor&) {
      if (!p_.BusyFlag) throw tables::SilentAbort();
    };
    for (Cursor* c : {&dm_.Projekty, &dm_.CfgDwg1, &dm_.CfgDwg2}) {
      c->BeforeInsert = refuse;
      c->BeforeDelete = refuse;
    }
    auto modified = [this](Cursor&) { p_.SetDataModified(true); };
    for (Cursor* c : {&dm_.Projekty, &dm_.Profile, &dm_.Trasa, &dm_.Obiekty, &dm_.CfgDwgAll, &dm_.Warstwy,
                      &dm_.Odwierty, &dm_.Wykopy})
      c->AfterPost = modified;
    dm_.Wykopy.AfterDelete = modified;

    // The data source's change event: the user moved to another project. Writes of other cursors
    // into the table, which the engine reports to every cursor, are none of its business.
    dm_.Projekty.AddListener([this](Cursor&, tables::CursorEvent e) {
      if (e == tables::CursorEvent::Scrolled) DataChange();
    });
    dm_.Projekty.AfterOpen = [this](Cursor& c) { AttachFields(c); };
  }

  // A commit's write of the current row: its fields' changes, with the commit (the project row
  // has no edit guards).
  void WriteRow(TCommit& commit, const std::function<void(Cursor&)>& write) {
    // Only the row's edit is opened here and there is no Post: the field handlers post the row
    // themselves. A written field without an entry in byField_ changes with no further action.
    Cursor& c = dm_.Projekty;
    Cursor::OwnEditEvents own(c, [](Cursor&) {}, [&](Field& f) {
      if (auto h = byField_.find(f.Index()); h != byField_.end()) (this->*h->second)(&commit, f);
    });
    c.Edit();
    write(c);
  }

 private:
  void AttachFields(Cursor& c) {
    // Each handler is registered twice: in byField_ for WriteRow, which supplies a commit, and as
    // OnChange for other writes, which pass a null commit. The inner lambda copies the handler
    // because it outlives this call.
    auto on = [&](int n, FieldHandler handler) {
      byField_[n] = handler;
      c.Fields(n).OnChange = [this, handler](Field& f) { (this->*handler)(nullptr, f); };
    };
    on(field::ID, &ProjectEvents::IDChange);
    on(field::Pkt, &ProjectEvents::PktChange);
    on(field::X, &ProjectEvents::XChange);
    on(field::Y, &ProjectEvents::YChange);
    // The loop relies on RN1 to RN4 having consecutive field numbers; the fields listed singly
    // below do not need that.
    for (int n = field::RN1; n <= field::RN4; ++n) on(n, &ProjectEvents::RN1Change);
    for (int n : {int(field::K1), int(field::K2), int(field::RC1), int(field::RC2), int(field::RC3), int(field::RC4)})
      on(n, &ProjectEvents::RC1Change);
    on(field::K3, &ProjectEvents::K3Change);
    on(field::K4, &ProjectEvents::K4Change);
    on(field::Stat, &ProjectEvents::StatChange);
    for (int n : {int(field::Typ), int(field::Dn), int(field::Dw)}) on(n, &ProjectEvents::TypChange);
    on(field::Rodz, &ProjectEvents::RodzChange);
  }

  void DataChange() {
    // A scroll during a handler's work, or while the row is still being edited, must not switch
    // the project under it.
    if (p_.BusyFlag || dm_.Projekty.State() == tables::DataSetState::Edit) return;
    const int32_t project = CurrentProject(p_);
    // The auxiliary cursor is moved only when it stands on another project, and before
    // ApplyCurrentProject runs.
    if (p_.DP->ProjektyPom.Active() && p_.DP->ProjektyPom.Fields(field::Projekt).AsInteger() != project)
      p_.DP->LocateProject(project);
    ApplyCurrentProject(p_, Services());
  }

  // The common frame of the simple field handlers: BusyFlag set, `before` (values written before
  // the post), the row posted, the auxiliary project row re-read, `after`, BusyFlag cleared; the
  // caller regenerates. False when BusyFlag was set (the change is the program's own).
  template <class Before, class After>
  bool Simple(Before before, After after) {
    // A nested change ends here, before anything is posted. That is what lets `before` write
    // further fields of the row without starting their handlers.
    if (p_.BusyFlag) return false;
    p_.BusyFlag = true;
    // Covers the exits by exception, such as a refused post. A BusyFlag left set would make the
    // handlers ignore later changes; the normal path clears it below.
    BusyClearedOnThrow guard(p_);
    before();
    // The post comes before the refresh, so that the auxiliary row is re-read with the new values,
    // and `after` can then calculate from them.
    PostWhenEditing(dm_.Projekty);
    p_.DP->ProjektyPom.Refresh();
    after();
    p_.BusyFlag = false;
    return true;
  }
  bool Simple() {
    return Simple([] {}, [] {});
  }

  void IDChange(const TCommit* commit, Field&) {
    tables::Session::ActionScope action(p_.Session);
    // The plan view is redrawn here, not the profile, and only when the change was not the
    // program's own.
    if (Simple()) edit::RegeneratePlanView(p_, Services(commit), CurrentProject(p_), true);
  }
  void XChange(const TCommit* commit, Field&) {
    tables::Session::ActionScope action(p_.Session);
    if (Simple()) RegenerateProfile(commit, false, true);
  }
  void RN1Change(const TCommit* commit, Field&) {
    tables::Session::ActionScope action(p_.Session);
    if (Simple()) RegenerateProfile(commit, false, true);
  }
  void StatChange(const TCommit* commit, Field&) {
    tables::Session::ActionScope action(p_.Session);
    // The result is dropped because nothing is redrawn for this field.
    Simple();
  }

  void YChange(const TCommit* commit, Field&) {
    tables::Session::ActionScope action(p_.Session);
    // The vertical scale moves every profile's comparison level.
    const bool done = Simple([] {},
                             [&] {
                               TDP& dp = *p_.DP;
                               // UpdateComparisonLevel is given no profile, so the walk over
                               // ProfilePom sets the one it works on. The main Profile cursor is
                               // refreshed once all levels are written.
                               dp.LocateProject(CurrentProject(p_));
                               for (dp.ProfilePom.First(); !dp.ProfilePom.Eof(); dp.ProfilePom.Next())
                                 compute::UpdateComparisonLevel(p_);
                               dm_.Profile.Refresh();
                               // The loop leaves ProfilePom past its last row; this puts the
                               // auxiliary set back on the edited profile before the redraw.
                               dp.LocateProfile(0, 0, 0);
                             });
    if (done) RegenerateProfile(commit, false, true);
  }

  void RC1Change(const TCommit* commit, Field&) {
    tables::Session::ActionScope action(p_.Session);
    // The recalculation runs inside Simple, with BusyFlag still set and the row already posted;
    // the drawing follows once the flag is cleared. The view keeps its extents.
    if (Simple([] {}, [&] { RecalculateAfterSetting(commit); })) RegenerateProfile(commit, false, false);
  }

  void K3Change(const TCommit* commit, Field& f) {
    tables::Session::ActionScope action(p_.Session);
    Simple(
        [&] {
          // The corrected angle replaces the entry and K4 follows it: 45 stores a slope of 1,
          // while 120 stores 90 and empties K4. Writing K4 does not come back through K4Change,
          // because BusyFlag is set.
          const TrenchWall w = ProjectWallFromAngle(NullableFloat(f));
          StoreNullable(f, w.Angle);
          StoreNullable(dm_.Projekty.Fields(field::K4), w.Slope);
        },
        [] {});
  }
  void K4Change(const TCommit* commit, Field& f) {
    tables::Session::ActionScope action(p_.Session);
    Simple(
        [&] {
          // Mirror of K3Change: a slope of 1 stores 45 in K3, and -1 empties K4 and stores 90.
          const TrenchWall w = ProjectWallFromSlope(NullableFloat(f));
          StoreNullable(f, w.Slope);
          StoreNullable(dm_.Projekty.Fields(field::K3), w.Angle);
        },
        [] {});
  }

  void TypChange(const TCommit* commit, Field&) {
    if (p_.BusyFlag) return;
    tables::Session::ActionScope action(p_.Session);
    // The hint and its pause of 1.5 seconds come before BusyFlag is set and the row is posted.
    Services(commit).ShowHintStrip(ui::kHintTip, "Parametry projektu można zapisać jako domyślne dla nowych projektów.");
    Services(commit).Pause(1500);
    p_.BusyFlag = true;
    BusyClearedOnThrow guard(p_);
    PostWhenEditing(dm_.Projekty);
    p_.DP->ProjektyPom.Refresh();
    // Set after the post, so a post that throws does not mark the defaults as changed.
    p_.ProjectDefaultsChanged = true;
    RecalculateAfterSetting(commit);
    p_.BusyFlag = false;
    RegenerateProfile(commit, false, false);
  }

  void PktChange(const TCommit* commit, Field& f) {
    if (p_.BusyFlag) return;
    tables::Session::ActionScope action(p_.Session);
    p_.BusyFlag = true;
    BusyClearedOnThrow guard(p_);
    const std::string folder = ConfigText(p_, "Path6");
    const std::string name = f.AsString();
    const std::string shown = folder + "/" + name + ".dwg";
    // A name with a path separator counts as not found without looking at the disk, and so does
    // any name while no folder is configured.
    const bool exists = BareFileName(name) && !folder.empty() &&
                        files::FindCaseInsensitive(std::filesystem::path(folder), name + ".dwg").has_value();
    // An empty name is no error: it goes on to the post and simply shows no "found" hint.
    if (!exists && !name.empty()) {
      Services(commit).ShowMessageBox("Nieodpowiednia wartość!", "Nie znaleziono pliku tabelki: " + name + ".dwg",
                                 "Aktualny katalog bloków: " + folder, true);
      // Cancel gives up the row's pending edit, so nothing is posted on this path. BusyFlag is
      // still set while it runs.
      dm_.Projekty.Cancel();
      p_.BusyFlag = false;
      RegenerateProfile(commit, false, false);
      return;
    }
    PostWhenEditing(dm_.Projekty);
    p_.DP->ProjektyPom.Refresh();
    if (exists) {
      Services(commit).ShowHintStrip(ui::kHintMessage, "Odnaleziono plik tabelki:  " + shown);
      Services(commit).Pause(2000);
    }
    p_.BusyFlag = false;
    RegenerateProfile(commit, false, false);
  }

  void RodzChange(const TCommit* commit, Field& f) {
    if (p_.BusyFlag) return;
    tables::Session::ActionScope action(p_.Session);
    p_.BusyFlag = true;
    BusyClearedOnThrow guard(p_);
    const std::string rodz = f.AsString();
    // Three outcomes follow: a refused command cancels the edit, a text without a command is
    // posted and redrawn, and a valid command is posted and then put to the user.
    const std::optional<TerrainShiftCommand> command = ParseTerrainShiftCommand(rodz);
    if (command && command->Refusal) {
      Services(commit).ShowMessageBox("Nieodpowiednia wartość!", command->Refusal->Line1, command->Refusal->Line2, false);
      dm_.Projekty.Cancel();
      p_.BusyFlag = false;
      return;
    }
    PostWhenEditing(dm_.Projekty);
    TDP& dp = *p_.DP;
    dp.ProjektyPom.Refresh();
    if (!command) {
      p_.BusyFlag = false;
      RegenerateProfile(commit, false, false);
      return;
    }
    // The text is already posted when the question appears, so answering No keeps it in the row
    // and only leaves the terrain levels as they were. The recalculation and redraw below run for
    // either answer.
    const ui::TModalAnswer answer =
        Services(commit).AskYesNo("Edycja", std::string("Zmiana terenu ") + (command->Design ? "projektowanego" : "istniejącego"),
                             std::string(command->Raise ? "Podwyższenie" : "Obniżenie") + " rzędnych o " + command->Amount);
    if (answer == ui::TModalAnswer::Yes) ShiftTerrain(commit, *command);
    dp.LocateProfile(0, 0, 0);
    RecalculateAfterSetting(commit);
    p_.BusyFlag = false;
    RegenerateProfile(commit, false, false);
  }

  // The recalculation after a setting, inside the commit's edit; a field written by code, with no
  // commit, is an edit of its own.
  void RecalculateAfterSetting(const TCommit* commit) {
    // Must live until the call returns, since it stands in for the commit's route edit.
    data::TRouteEdit own;
    RecalculateAfterSettingChange(p_, commit ? commit->Route() : own, Services(commit));
  }

  void ShiftTerrain(const TCommit* commit, const TerrainShiftCommand& command) {
    TDP& dp = *p_.DP;
    // The pair holds the entered level (the other end) and the level in force. Both receive the
    // shifted value, so they stay equal.
    const int entry = command.Design ? field::OtherEnd(field::RTp) : field::OtherEnd(field::RTi);
    const int level = command.Design ? field::RTp : field::RTi;
    dp.LocateProject(CurrentProject(p_));
    Cursor& rows = dp.TrasaAll;
    for (dp.ProfilePom.First(); !dp.ProfilePom.Eof(); dp.ProfilePom.Next()) {
      for (rows.First(); !rows.Eof(); rows.Next()) {
        // Only entered levels are shifted. With "RTp-0.5" an entry of 101.20 becomes 100.70, and a
        // row without one is skipped.
        if (rows.Fields(entry).IsNull()) continue;
        rows.Edit();
        const double shifted = rows.Fields(entry).AsFloat() + command.Delta;
        rows.Fields(entry).SetFloat(shifted);
        rows.Fields(level).SetFloat(shifted);
        rows.Post();
      }
      int count = dp.TerenSpr.RecordCount();
      // Runs once for each profile, after its rows are posted and while ProfilePom still stands on
      // it.
      compute::UpdateRouteTerrainLevels(p_, Services(commit), count, true);
    }
  }

  // Where the events report: a field change's commit, else (and for the events that come with
  // no commit) the shell installed with.
  ui::ShellServices& Services(const TCommit* commit = nullptr) { return ReportingShell(commit, started_); }
  // One flag, `extents`, fits both axes together.
  void RegenerateProfile(const TCommit* commit, bool crossings, bool extents) {
    edit::RegenerateProfileView(p_, Services(commit), {.UpdateCrossings = crossings, .FitX = extents, .FitY = extents});
  }

  using FieldHandler = void (ProjectEvents::*)(const TCommit*, Field&);
  // Empty until Projekty has been opened.
  std::unordered_map<int, FieldHandler> byField_;  // the handlers AttachFields gave each field

  TDM& dm_;
  Program& p_;
  ui::ShellServices& started_;
};

// The project's events, for the commits that write the project row (the module keeps the object).
struct TProjectEventsKept {
  // Not an owner, and null until AttachProjectEvents has run.
  ProjectEvents* Events = nullptr;
};

}  // namespace

TrenchWall ProjectWallFromAngle(std::optional<double> angle) {
  double a = angle.value_or(0);
  // Written as a negated comparison so that NaN becomes vertical too, along with 0 and negative
  // angles.
  if (!(a > 0) || a > kVertical) a = kVertical;
  TrenchWall w;
  w.Angle = a;
  // In floating point the tangent of 90 degrees is a huge finite number, about 1.6e16, so the
  // slope of a vertical wall is left empty instead. An angle of 60 gives about 1.732.
  if (a != kVertical) w.Slope = std::tan(Radians(a));
  return w;
}

TrenchWall ProjectWallFromSlope(std::optional<double> slope) {
  TrenchWall w;
  // A negative slope is emptied before both results are taken, so it ends as a vertical wall. A
  // slope of 2 stays and gives about 63.43 degrees.
  if (slope && *slope < 0) slope.reset();
  w.Slope = slope;
  // A slope of 0 is a vertical wall, as an empty one is: its arc tangent (0) is no wall angle.
  w.Angle = slope && *slope != 0 ? Degrees(std::atan(*slope)) : kVertical;
  return w;
}

std::optional<TerrainShiftCommand> ParseTerrainShiftCommand(std::string_view rodz) {
  size_t at = std::string_view::npos;
  // npos is the largest size_t, so the minimum keeps the earliest command found and stays npos
  // when there is none. The search is case-sensitive.
  for (std::string_view c : {"RTi+", "RTi-", "RTp+", "RTp-"}) at = std::min(at, rodz.find(c));
  if (at == std::string_view::npos) return std::nullopt;
  TerrainShiftCommand command;
  // The offsets count from the command's start: in "x RTp-0.5" it stands at 2, so index 4 holds
  // 'p', index 5 the sign, and the amount starts at 6.
  command.Design = rodz[at + 2] == 'p';
  command.Raise = rodz[at + 3] == '+';
  // Whatever follows the number within the ten characters belongs to the amount: "RTp-0.5 abc"
  // sends "0.5 abc" to the check.
  command.Amount = text::Utf8Truncate(rodz.substr(at + 4), 10);
  const bool blank = command.Amount.find_first_not_of(" \t") == std::string::npos;
  // A blank amount has no number to read, so NAN is checked in its place to obtain the refusal.
  command.Refusal = blank ? CheckEnteredNumber(EntryRule::Level, NAN) : CheckEnteredText(EntryRule::Level, command.Amount);
  if (command.Refusal) {
    command.Refusal->Line1 = "Podano niewłaściwą zmianę rzędnych: " + command.Amount;
    // A refused command is still returned, with Delta at 0, so callers must look at Refusal before
    // using it; nullopt means only that the text holds no command.
    return command;
  }
  command.Delta = ParseLeadingFloat(command.Amount);
  if (!command.Raise) command.Delta = -command.Delta;
  return command;
}

void AttachProjectEvents(TDM& dm, Program& p, ui::ShellServices& shell) {
  auto events = std::make_shared<ProjectEvents>(dm, p, shell);
  events->Attach();
  // The raw pointer is taken before the move below, which leaves `events` empty.
  p.LayerState<TProjectEventsKept>().Events = events.get();
  // The cursors' handlers call the object: it lives as long as the module.
  dm.KeepHandlers(std::move(events));
}

bool WriteProjectRow(TCommit& commit, const std::function<void(Cursor&)>& write) {
  ProjectEvents* attached = commit.Program().LayerState<TProjectEventsKept>().Events;
  // True tells that the write went through the handlers, not that the value was kept: a handler
  // may have corrected it or cancelled the edit.
  if (!attached) return false;
  ProjectEvents& events = *attached;
  events.WriteRow(commit, write);
  return true;
}

}  // namespace edit
