#include "shell/RestorePointCommands.h"

#include <algorithm>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <memory>
#include <string>

#include "data/AuxCursorSet.h"
#include "data/BackgroundWrite.h"
#include "data/MainCursorSet.h"
#include "data/Program.h"
#include "data/RestorePoints.h"
#include "data/RowFields.h"
#include "edit/CurrentProfile.h"
#include "edit/DrawingViews.h"
#include "platform/tables/Cursor.h"
#include "platform/ui/ShellServices.h"
#include "profile/ProfileSheet.h"
#include "shell/FileCommands.h"

namespace shell {

using data::Program;

namespace {

std::filesystem::path FolderOfPoint(const Program& p, int32_t n) {
  return data::RestoreSlotFolder(p, data::RestorePointSlot(n));
}

// What the files of point n were written as.
data::TPointFiles& FilesOfPoint(Program& p, int32_t n) { return p.Restore.Files[data::RestorePointSlot(n) - 1]; }

// Whether two records are of one point: the same rows held.
bool SamePoint(const data::TPointFiles& a, const data::TPointFiles& b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](const data::TPointFile& x, const data::TPointFile& y) {
           return x.Rows == y.Rows;
         });
}

void SavePoint(Program& p, int32_t n) {
  p.PointWrites->Wait();
  FilesOfPoint(p, n) = data::SaveRestorePointFiles(p, FolderOfPoint(p, n));
}

// Point n saved with its files written away from the window's thread: an undo that keeps the
// unsaved changes as the newest point waits for no disk. Its rows are held at once; its files'
// record joins the history when they are written (a restore waits for them). Written here, and
// raising here, where the shell cannot hand work back. A write that fails away leaves the point
// in memory alone.
void SavePointAway(Program& p, int32_t n) {
  p.PointWrites->Wait();
  struct Job {
    std::filesystem::path folder;
    data::TPointFiles files;
    std::exception_ptr failure;
    bool ended = false;
  };
  auto job = std::make_shared<Job>();
  job->folder = FolderOfPoint(p, n);
  job->files = data::HoldRestorePoint(p, job->folder);
  FilesOfPoint(p, n) = job->files;
  data::BackgroundWrite::Parts parts;
  parts.away = [job] {
    try {
      data::WriteRestorePointFiles(job->folder, job->files);
    } catch (...) {
      job->failure = std::current_exception();
    }
  };
  parts.back = [job, &p, n] {
    job->ended = true;
    // The history may have moved on meanwhile (emptied, the slot taken by another point).
    data::TPointFiles& now = FilesOfPoint(p, n);
    const bool same = SamePoint(now, job->files);
    if (same && !job->failure) now = job->files;
    // A point the history dropped meanwhile leaves no files.
    if (!same) data::RemovePointFilesAway(job->folder, job->files);
    if (job->failure && ui::Shell().CanHandBack()) {
      try {
        std::rethrow_exception(job->failure);
      } catch (const std::exception& e) {
        std::fprintf(stderr, "Restore point %d: %s\n", n, e.what());
      }
    }
    return false;
  };
  p.PointWrites->Start(ui::Shell(), std::move(parts));
  if (job->ended && job->failure) std::rethrow_exception(job->failure);
}

// The notice shown while a point is written or read; hidden however the work ends.
class PointNotice {
 public:
  explicit PointNotice(const std::string& line) { ui::Shell().ShowWaitNotice("", line, ""); }
  ~PointNotice() { ui::Shell().HideWaitNotice(); }
  PointNotice(const PointNotice&) = delete;
  PointNotice& operator=(const PointNotice&) = delete;
};

void ReportFailure(const std::string& what, const std::string& why) {
  ui::Shell().ShowMessageBox("Punkt przywracania", what, why, true);
}

constexpr const char* kNothingChanged = "Dane projektu i historia punktów przywracania pozostały bez zmian.";

// A reason followed by another sentence ends with its full stop.
std::string Sentence(std::string text) {
  if (!text.empty() && text.back() != '.') text += '.';
  return text;
}

// After the tables were replaced: the project that was current (the first when it is gone, as
// after undoing the addition of a project), its profile and the rows that were current, then
// everything shown drawn again.
void ShowRestoredState(Program& p, const data::TRememberedRows& rows) {
  data::TDM& dm = *p.DM;
  data::TDP& dp = *p.DP;
  {
    data::BusyScope busy(p);
    dm.RefreshProjectTables();
    dp.RefreshAuxTables();
    if (dm.Projekty.Active() && !dm.Projekty.IsEmpty() && !dm.Projekty.FindKey({int64_t(rows.Project)}))
      dm.Projekty.First();
    dp.LocateProject(0);
  }
  // Every project's state comes from the restored rows: applied as a project that was not current.
  // The plan is drawn once, below, with the rows in place.
  p.CurrentProject = 0;
  edit::ApplyCurrentProject(p, ui::Shell(), false);
  {
    data::BusyScope busy(p);
    data::RelocateRememberedRows(p, rows);
    dp.LocateProfile(0, 0, 0);
  }
  dp.RefreshProjectSummary();
  // The restore told each row it put back (a table it replaced whole, the whole table): the plan
  // draws again the entries of the profiles those rows belong to.
  edit::RegeneratePlanViewOfChanges(p, ui::Shell(), 0, false);
  edit::RegenerateProfileView(p, ui::Shell(), {.UpdateCrossings = true, .FitX = true, .FitY = true});
}

// The restored tables differ from the open file: closing asks, and F2 writes them to the file the
// data were last saved as. The history itself is not touched by this.
void MarkRestoredDataModified(Program& p) {
  p.File.DataModified = true;
  p.Changed({.Modified = true});
}

// Restores point `step.restore`, first saving the current state as point `step.saveAs` when set.
bool RunRestore(Program& p, const data::TRestoreHistory& before, const data::TRestoreStep& step) {
  AutosaveSuspended autosave;
  data::TRememberedRows rows;
  try {
    PointNotice notice("Odtworzenie punktu przywracania nr " + std::to_string(step.restore));
    data::BusyScope busy(p);
    rows = data::RememberRows(p);
    // The files of the point restored are all written.
    p.PointWrites->Wait();
    if (step.saveAs > 0) SavePointAway(p, step.saveAs);
    data::RestoreRestorePointFiles(p, FolderOfPoint(p, step.restore), FilesOfPoint(p, step.restore));
  } catch (const std::exception& e) {
    // The restore is all or nothing: the tables, their cursors and the history are as before. The
    // point the unsaved changes were kept as goes, with the files written of it (a write still
    // under way removes its own when it ends, finding its point gone).
    if (step.saveAs > 0) {
      data::TPointFiles kept = FilesOfPoint(p, step.saveAs);
      if (!SamePoint(kept, before.Files[static_cast<size_t>(data::RestorePointSlot(step.saveAs) - 1)]))
        data::RemovePointFilesAway(FolderOfPoint(p, step.saveAs), kept);
    }
    p.Restore = before;
    p.ShowRestorePointState();
    ReportFailure("Nie można odtworzyć punktu przywracania nr " + std::to_string(step.restore),
                  Sentence(e.what()) + " " + kNothingChanged);
    return false;
  }
  p.ShowRestorePointState();
  MarkRestoredDataModified(p);
  ShowRestoredState(p, rows);
  return true;
}

}  // namespace

void ResetRestorePoints(Program& p) {
  // No point outlives the history: a write under way ends first, then every point file goes.
  p.PointWrites->Wait();
  data::RemoveAllRestorePointFiles(p);
  data::ResetHistory(p.Restore);
  p.ShowRestorePointState();
}

bool SaveRestorePoint(Program& p) {
  if (p.BusyFlag || !p.Restore.SaveEnabled) return false;
  AutosaveSuspended autosave;
  const data::TRestoreHistory before = p.Restore;
  const int32_t n = data::NoteSavePoint(p.Restore);
  p.ShowRestorePointState();
  try {
    PointNotice notice("Zapis punktu przywracania");
    data::BusyScope busy(p);
    SavePoint(p, n);
  } catch (const std::exception& e) {
    p.Restore = before;
    p.ShowRestorePointState();
    ReportFailure("Nie można zapisać punktu przywracania nr " + std::to_string(n), e.what());
    return false;
  }
  return true;
}

namespace {
// An undo or redo step: planned on the history, then carried out unless there is nothing to do.
bool RunStep(Program& p, bool enabled, data::TRestoreStep (*plan)(data::TRestoreHistory&)) {
  if (p.BusyFlag || !enabled) return false;
  const data::TRestoreHistory before = p.Restore;
  const data::TRestoreStep step = plan(p.Restore);
  if (step.restore == 0) {
    p.ShowRestorePointState();
    return false;
  }
  return RunRestore(p, before, step);
}
}  // namespace

bool UndoRestorePoint(Program& p) { return RunStep(p, p.Restore.UndoEnabled, data::PlanUndo); }
bool RedoRestorePoint(Program& p) { return RunStep(p, p.Restore.RedoEnabled, data::PlanRedo); }

}  // namespace shell
