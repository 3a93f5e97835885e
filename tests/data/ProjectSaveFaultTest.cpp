// The Save command (F2) failing at any one of its file steps: the project file read afresh is the
// whole old or the whole new file, the dated archive copy and the backup copy are whole or absent,
// the work tables opened afresh hold every change, the work copy opened afresh (as the next start
// opens it) is whole with the header of the old or the new file, and the next save completes.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "DataModulesFixture.h"
#include "data/ProjectFile.h"
#include "shell/FileCommands.h"
#include "platform/files/FileServices.h"
#include "platform/files/StepProbe.h"
#include "platform/tables/Database.h"
#include "platform/tables/ParadoxFile.h"
#include "platform/tables/Table.h"
#include "platform/text/CodePage.h"

namespace datatest {
namespace {

using files::Step;

// A file's rows as stored (nullopt: no file); a cut or mixed file fails to read.
std::optional<std::string> StoredRows(const fs::path& file) {
  std::error_code ec;
  if (!fs::exists(file, ec)) return std::nullopt;
  const tables::ParadoxData d = tables::ReadParadoxFile(file);
  std::string rows;
  for (const auto& r : d.records) rows.append(reinterpret_cast<const char*>(r.get()), d.schema.RecordSize());
  return rows;
}

std::string Rows(const tables::Table& t) {
  std::string rows;
  for (size_t i = 0; i < t.RowCount(); ++i) rows.append(reinterpret_cast<const char*>(t.Row(i)), t.RecordSize());
  return rows;
}

// The work folder as a fresh process finds it (its journal replayed when it opens), copied so that
// opening it changes nothing of the running program's.
fs::path ReopenedWorkFolder(data::Program& p) {
  const fs::path folder = p.WorkDb().Folder();
  const fs::path copy = folder.string() + "-reopened";
  fs::remove_all(copy);
  fs::create_directories(copy);
  for (const auto& e : fs::directory_iterator(folder)) fs::copy_file(e.path(), copy / e.path().filename());
  return copy;
}

// The work tables (the work copy aside, which every save rebuilds) that differ between the
// program's memory and what a fresh process finds in the work folder.
std::vector<std::string> WorkTablesLost(data::Program& p) {
  const fs::path copy = ReopenedWorkFolder(p);
  std::vector<std::string> lost;
  tables::Session fresh;
  tables::Database& d = fresh.Open(copy);
  for (const auto& e : fs::directory_iterator(copy)) {
    const std::string name = e.path().filename().string();
    if (!name.ends_with(".db") && !name.ends_with(".DB")) continue;
    if (text::EqualsIgnoreCase(name, data::kWorkCopyName)) continue;
    if (Rows(d.OpenTable(name)) != Rows(p.WorkDb().OpenTable(name))) lost.push_back(name);
  }
  return lost;
}

// The rows of the work copy as the next start finds them.
std::string WorkCopyAtNextStart(data::Program& p) {
  const fs::path copy = ReopenedWorkFolder(p);
  tables::Session fresh;
  return Rows(fresh.Open(copy).OpenTable(data::kWorkCopyName));
}

std::vector<std::string> TempFiles(const fs::path& folder) {
  std::vector<std::string> out;
  std::error_code ec;
  for (const auto& e : fs::recursive_directory_iterator(folder, ec))
    if (files::IsAtomicTempName(e.path().filename().string())) out.push_back(e.path().string());
  return out;
}

// The renames of a step trace whose file was written after its last flush (or never flushed under
// the name it is renamed from), as "<from> -> <to>".
std::vector<std::string> RenamedBeforeFlushed(const std::vector<std::string>& trace) {
  std::set<std::string> flushed;
  std::vector<std::string> out;
  for (const std::string& t : trace) {
    const size_t space = t.find(' ');
    const std::string kind = t.substr(0, space), what = t.substr(space + 1);
    if (kind == "flush") {
      flushed.insert(what);
    } else if (kind == "write" || kind == "create") {
      flushed.erase(what);
    } else if (kind == "rename") {
      const size_t arrow = what.find(" -> ");
      const std::string from = what.substr(0, arrow), to = what.substr(arrow + 4);
      if (!flushed.erase(from)) out.push_back(what);
      flushed.insert(to);
    }
  }
  return out;
}

class ProjectSaveFault : public DataModulesFixture {
 protected:
  // A fresh program with the fixture projects, saved to a named file that is the open file, with
  // backup copies on; then an edit in three tables, which the save is to write.
  void Prepare() {
    TearDown();
    SetUp();
    AddFixtureProjects();
    UseUserFolders();
    data::Program& p = P();
    target = p.ProjectsFolder / "osiedle.db";
    ASSERT_TRUE(data::SaveWorkCopyToFile(target, "Zapis pliku", 0));
    p.File.FileFolder = p.ProjectsFolder;
    p.File.FileTitle = "osiedle";
    p.File.FilePath = target.string();
    p.File.FileState = data::kStateCurrent;
    tables::Cursor& cfg = p.DMC->Config;
    cfg.First();
    cfg.Edit();
    cfg.FieldByName("W4").SetInteger(1);
    cfg.Post();
    oldRows = *StoredRows(target);

    Busy busy(p);
    tables::Cursor& projects = p.DM->Projekty;
    projects.First();
    projects.Edit();
    projects.Fields(9).SetString("zmieniony");
    projects.Post();
    tables::Cursor route("saveRoute"), objects("saveObjects");
    route.SetTable(p.WorkDb(), "Baza3.db");
    objects.SetTable(p.WorkDb(), "Baza4.db");
    route.Open();
    objects.Open();
    PutRoute(route, 2, 1, 0, 0, {{"D4", 80, true}, {"d3", 90, false}});
    ASSERT_TRUE(MoveToTag(objects, "o-war2"));
    objects.Delete();
    route.Close();
    objects.Close();
    p.SetDataModified(true);
    shell.ClearCalls();
  }

  void EditMore() {
    Busy busy(P());
    tables::Cursor& projects = P().DM->Projekty;
    projects.Last();
    projects.Edit();
    projects.Fields(9).SetString("dalej");
    projects.Post();
  }

  // Runs F2; false when it failed, whether by its answer or by an exception.
  static bool Save() {
    try {
      return shell::SaveCurrentFile();
    } catch (const std::exception&) {
      return false;
    }
  }

  fs::path Archive() const { return data::DatedArchivePath(data::SaveDateText()); }
  fs::path Backup() const { return data::BackupCopyPath(data::SaveDateText()); }

  // Which rows the work copy holds as the next start finds it: "old" or "new" (a whole file's
  // rows), "new header" (the header, map and attribute rows of the new file, which lead its rows),
  // or "other" (none of these, or unreadable).
  std::string WhichWorkCopy() {
    try {
      const std::string rows = WorkCopyAtNextStart(P());
      const size_t size = P().WorkDb().OpenTable(data::kWorkCopyName).RecordSize();
      if (rows == oldRows) return "old";
      if (rows == newRows) return "new";
      if (rows == HeaderRows(oldRows, size)) return "old header";
      if (rows == HeaderRows(newRows, size)) return "new header";
    } catch (const std::exception&) {
    }
    return "other";
  }

  // The rows of a file before its first project row: the header, map and attribute rows.
  static std::string HeaderRows(const std::string& rows, size_t recordSize) {
    size_t at = 0;
    while (at + recordSize <= rows.size() && !(rows[at] >= '1' && rows[at] <= '6')) at += recordSize;
    return rows.substr(0, at);
  }

  // Which content a file holds: "old", "new", "later" (new and EditMore), "none", or "other" (none
  // of these, or unreadable).
  std::string Which(const fs::path& file) const {
    try {
      const std::optional<std::string> rows = StoredRows(file);
      if (!rows) return "none";
      if (*rows == oldRows) return "old";
      if (*rows == newRows) return "new";
      if (*rows == laterRows) return "later";
    } catch (const std::exception&) {
    }
    return "other";
  }

  fs::path target;
  std::string oldRows, newRows, laterRows;
};

TEST_F(ProjectSaveFault, EveryFailedStepLeavesTheOldOrTheNewFile) {
  uint64_t counts[files::kStepKinds] = {};
  {
    ASSERT_NO_FATAL_FAILURE(Prepare());
    files::StepProbe probe;
    ASSERT_TRUE(Save());
    for (int k = 0; k < files::kStepKinds; ++k) counts[k] = probe.Count(static_cast<Step>(k));
    // Nothing is renamed over a file before its bytes are on the disk: a power cut after a later
    // flush of the journal could otherwise leave the rename with the file's bytes lost.
    EXPECT_EQ(RenamedBeforeFlushed(probe.Trace()), std::vector<std::string>{});
    newRows = *StoredRows(target);
    ASSERT_NE(newRows, oldRows);
    EXPECT_EQ(Which(Archive()), "new");
    EXPECT_EQ(files::ReadFile(Archive()), files::ReadFile(target));
    // A start after a crash now replays the header rows of the save onto the work copy.
    EXPECT_EQ(WhichWorkCopy(), "new header");
    // The backup keeps the version the save replaced; the archive copy that follows leaves it.
    EXPECT_EQ(Which(Backup()), "old");
    EditMore();
    ASSERT_TRUE(Save());
    laterRows = *StoredRows(target);
    ASSERT_NE(laterRows, newRows);
  }
  std::string report;
  uint64_t total = 0;
  for (int k = 0; k < files::kStepKinds; ++k) {
    report += std::string(k ? ", " : "") + files::StepName(static_cast<Step>(k)) + " " + std::to_string(counts[k]);
    total += counts[k];
  }
  std::printf("[   steps  ] save with backup and archive copies: %s (%llu in all)\n", report.c_str(),
              static_cast<unsigned long long>(total));

  for (int k = 0; k < files::kStepKinds; ++k) {
    const Step kind = static_cast<Step>(k);
    for (uint64_t n = 1; n <= counts[k]; ++n) {
      SCOPED_TRACE(std::string(files::StepName(kind)) + " " + std::to_string(n));
      ASSERT_NO_FATAL_FAILURE(Prepare());
      bool saved = false;
      {
        files::StepProbe probe;
        probe.FailAt(kind, n, kind == Step::Write || kind == Step::Create ? ENOSPC : EIO);
        saved = Save();
        ASSERT_TRUE(probe.Fired());
        SCOPED_TRACE(probe.FiredStep());

        const std::string now = Which(target);
        EXPECT_TRUE(now == "old" || now == "new") << "the project file is " << now;
        if (saved) {
          EXPECT_EQ(now, "new");
        }
        const std::string workCopy = WhichWorkCopy();
        EXPECT_NE(workCopy, "other") << "the work copy is neither file nor the header of one";
        const std::string archive = Which(Archive()), backup = Which(Backup());
        EXPECT_TRUE(archive == "none" || archive == "new") << "the archive copy is " << archive;
        EXPECT_TRUE(backup != "other") << "the backup copy is neither file";
        EXPECT_EQ(WorkTablesLost(P()), std::vector<std::string>{});
        EXPECT_EQ(TempFiles(folder), std::vector<std::string>{});

        // The user goes on editing: that edit too reaches the disk.
        EXPECT_NO_THROW(EditMore());
        EXPECT_EQ(WorkTablesLost(P()), std::vector<std::string>{});
      }
      // The next save, with the disk well again, writes the file with the later edit.
      EXPECT_TRUE(Save());
      EXPECT_EQ(Which(target), "later");
      EXPECT_EQ(Which(Archive()), "later");
      EXPECT_EQ(WorkTablesLost(P()), std::vector<std::string>{});
    }
  }
}

}  // namespace
}  // namespace datatest
