// The file commands driven as the user drives them: scripted dialogs and questions for new, open,
// append, save, save as, archive and export copies and the last file; cancelled and refused
// commands that must change nothing; version-3.0 files; renumbering of read projects.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "../data/DataModulesFixture.h"
#include "data/ControlNames.h"
#include "platform/ui/WindowHooks.h"
#include "data/ProjectFile.h"
#include "data/RowFields.h"
#include "data/NumberText.h"
#include "shell/FileCommands.h"
#include "data/LockFile.h"
#include "data/TableLayouts.h"
#include "platform/files/FileServices.h"
#include "platform/files/StepProbe.h"
#include "platform/tables/FieldCodec.h"
#include "platform/tables/ParadoxFile.h"
#include "platform/tables/Table.h"
#include "platform/text/CodePage.h"
#include "platform/text/DecimalMark.h"

namespace datatest {
namespace {

using ui::ShellCall;
using ui::TModalAnswer;
using Kind = ui::ShellCall::Kind;

constexpr const char* kTables[] = {"Baza1.db", "Baza2.db", "Baza3.db", "Baza4.db", "BAZA5.DB", "Baza11.db",
                                   "Baza12.db"};

class FileCommandsTest : public DataModulesFixture {
 protected:
  void SetUp() override {
    DataModulesFixture::SetUp();
    AddFixtureProjects();
    UseUserFolders();
    data::Program& p = P();
    shell::InstallFileCommandHooks(p);

    p.Hooks.SuspendAutosave = [this] {
      ++suspends;
      autosaveStopped = true;
    };
    p.Hooks.ResumeAutosave = [this] {
      ++resumes;
      autosaveStopped = false;
    };
    p.Hooks.EnableMainCommands = [this](bool on) { commandsEnabled = on; };
    ui::WindowHooks& fh = data::App().Hooks;
    fh.CloseGroupWindows = [this](int group) { events.push_back("close" + std::to_string(group)); };
    fh.ReopenGroupWindows = [this] { events.push_back("reopen"); };
    // Every route straight along x from the origin, so that a first segment's length from its
    // coordinates is its chainage; the last nodes' terrain entered but computed by nobody yet.
    PlaceRoutes(0);
    EnterUncomputedTerrain(104);
  }

  // Each route row's plan point at its chainage along x (plus `error`), its segment starting at
  // the origin.
  void PlaceRoutes(double error) {
    namespace f = data::field;
    Busy busy(P());
    tables::Cursor c("fxPlace");
    c.SetTable(P().WorkDb(), "Baza3.db");
    c.Open();
    for (c.First(); !c.Eof(); c.Next()) {
      c.Edit();
      c.Fields(f::X).SetFloat(c.Fields(f::Mb).AsFloat() + error);
      c.Fields(f::Y).SetFloat(0);
      c.Fields(f::OtherEnd(f::X)).SetFloat(0);
      c.Fields(f::OtherEnd(f::Y)).SetFloat(0);
      c.Post();
    }
  }
  // A terrain level entered at the last node of each project's first collector (W3, D3) without
  // its recomputation, as a file may hold it.
  void EnterUncomputedTerrain(double level, int project = 0) {
    namespace f = data::field;
    Busy busy(P());
    tables::Cursor c("fxTerrain");
    c.SetTable(P().WorkDb(), "Baza3.db");
    c.Open();
    for (c.First(); !c.Eof(); c.Next()) {
      const std::string name = c.Fields(f::Pkt).AsString();
      if ((name != "W3" && name != "D3") || (project && c.Fields(f::Projekt).AsInteger() != project)) continue;
      c.Edit();
      c.Fields(f::OtherEnd(f::RTi)).SetFloat(level);
      c.Post();
    }
    for (tables::Cursor* r : {&P().DM->Trasa, &P().DP->TrasaPom}) if (r->Active()) r->Refresh();
  }
  // The projects (by name) whose entered terrain level is their node's computed one: those that
  // were recalculated since it was entered.
  std::vector<std::string> Recalculated() {
    namespace f = data::field;
    std::map<int64_t, std::string> names;
    tables::Cursor projects("fxNames"), c("fxLevels");
    projects.SetTable(P().WorkDb(), "Baza1.db");
    projects.Open();
    for (projects.First(); !projects.Eof(); projects.Next())
      names[projects.Fields(f::Projekt).AsInteger()] = projects.Fields(9).AsString();
    c.SetTable(P().WorkDb(), "Baza3.db");
    c.Open();
    std::vector<std::string> out;
    for (c.First(); !c.Eof(); c.Next()) {
      const std::string name = c.Fields(f::Pkt).AsString();
      if (name != "W3" && name != "D3") continue;
      const tables::Field& level = c.Fields(f::RTi);
      if (!level.IsNull() && level.AsFloat() == c.Fields(f::OtherEnd(f::RTi)).AsFloat())
        out.push_back(names[c.Fields(f::Projekt).AsInteger()]);
    }
    return out;
  }


  // The work tables written to a file in the projects folder (project 0: all).
  fs::path SaveTo(const std::string& name, int32_t project = 0) {
    const fs::path target = P().ProjectsFolder / name;
    EXPECT_TRUE(data::SaveWorkCopyToFile(target, "Zapis pliku", project));
    shell.ClearCalls();
    return target;
  }

  // The row counts of the work tables and the projects' tags.
  std::vector<std::string> State() {
    std::vector<std::string> s;
    for (const char* t : kTables) s.push_back(t + std::string(":") + std::to_string(P().WorkDb().OpenTable(t).RowCount()));
    for (const std::string& tag : Tags(P().DM->Projekty)) s.push_back(tag);
    return s;
  }

  std::vector<int> ProjectNumbers() {
    std::vector<int> out;
    tables::Cursor& c = P().DM->Projekty;
    for (c.First(); !c.Eof(); c.Next()) out.push_back(c.Fields(0).AsInteger());
    return out;
  }

  // Distinct project numbers of a work table's rows.
  std::vector<int> NumbersIn(const char* table) {
    tables::Table& t = P().WorkDb().OpenTable(table);
    std::vector<int> out;
    for (size_t i = 0; i < t.RowCount(); ++i) {
      const int n = tables::DecodeLong(t.Row(i) + t.Offsets()[0]);
      if (std::find(out.begin(), out.end(), n) == out.end()) out.push_back(n);
    }
    std::sort(out.begin(), out.end());
    return out;
  }

  const ShellCall* Find(Kind kind, const std::string& caption = {}) const {
    for (const auto& c : shell.Calls())
      if (c.kind == kind && (caption.empty() || c.caption == caption)) return &c;
    return nullptr;
  }
  int Count(Kind kind) const {
    return static_cast<int>(std::count_if(shell.Calls().begin(), shell.Calls().end(),
                                          [&](const ShellCall& c) { return c.kind == kind; }));
  }

  bool HoldsLockOf(const fs::path& file) {
    const fs::path lock = data::LockPathFor(file.parent_path(), file.stem().string());
    return P().LockFileHandle && P().HeldLockPath == lock && files::AdvisoryLock::IsLockedByOther(lock);
  }

  // Opens a file the way the user does, and checks that it went through.
  void Open(const fs::path& file) {
    shell.QueueFileAnswer(file);
    ASSERT_TRUE(shell::OpenProjectFile(0));
    shell.ClearCalls();
    events.clear();
  }

  // Moves every row of a project to another (free) number.
  void MoveProject(int from, int to) {
    Busy busy(P());
    for (const char* t : {"Baza12.db", "Baza11.db", "Baza2.db", "Baza1.db"}) {
      tables::Cursor c("move");
      c.SetTable(P().WorkDb(), t);
      c.Open();
      for (;;) {
        c.FindNearest({int64_t(from)});
        if (c.Eof() || c.Fields(0).AsInteger() != from) break;
        c.Edit();
        c.Fields(0).SetInteger(to);
        c.Post();
      }
    }
    P().DM->RefreshProjectTables();
    P().DP->RefreshAuxTables();
  }

  // A version-3.0 file: project "A" with profile 1 and nodes S1 and S2.
  fs::path WriteVersion3File(const std::string& name) {
    const tables::TableSchema& schema = data::TableLayoutOf("BAZA32.DB").schema;
    const auto off = schema.Offsets();
    struct Old {
      std::string table;
      std::vector<std::pair<int, tables::Value>> cols;
    };
    const std::vector<Old> rows = {
        {"Temat", {{1, std::string("stary temat")}}},
        {"Projekty", {{1, std::string("A")}, {13, int64_t(1)}}},
        {"Profile", {{1, std::string("A")}, {2, int64_t(1)}, {30, std::string("Kolektor")}}},
        {"Trasa", {{1, std::string("A")}, {2, int64_t(1)}, {3, 0.0}, {5, std::string("S1")}}},
        {"Trasa",
         {{1, std::string("A")}, {2, int64_t(1)}, {3, 50.0}, {4, std::string("S1")}, {5, std::string("S2")},
          {6, 50.0}}},
    };
    std::vector<std::vector<uint8_t>> recs;
    for (const Old& o : rows) {
      std::vector<uint8_t> rec(schema.RecordSize(), 0);
      tables::EncodeField(schema.fields[0], rec.data() + off[0], tables::Value(o.table));
      for (const auto& [k, v] : o.cols) tables::EncodeField(schema.fields[k], rec.data() + off[k], v);
      recs.push_back(std::move(rec));
    }
    std::vector<const uint8_t*> ptrs;
    for (const auto& r : recs) ptrs.push_back(r.data());
    const fs::path path = P().ProjectsFolder / name;
    tables::WriteParadoxFile(path, schema, ptrs, {});
    return path;
  }

  static std::string FirstTabela(const fs::path& file) {
    const tables::ParadoxData d = tables::ReadParadoxFile(file);
    const auto off = d.schema.Offsets();
    return text::Cp1250ToUtf8(tables::DecodeAlphaRaw(d.records.at(0).get() + off[0], d.schema.fields[0].size));
  }

  int suspends = 0, resumes = 0;
  bool autosaveStopped = false;
  bool commandsEnabled = true;
  std::vector<std::string> events;
};

// ---- Save and Save As --------------------------------------------------------------------------

// F2 on an untitled file: the Save As dialog in the projects folder with "*.db"; the chosen name
// gets the default extension, becomes the open file with its lock, and the dated archive copy
// follows.
TEST_F(FileCommandsTest, SavingAnUntitledFileAsksForANameAndLocksIt) {
  data::Program& p = P();
  p.SetDataModified(true);
  shell.QueueFileAnswer(p.ProjectsFolder / "osiedle");
  EXPECT_TRUE(shell::SaveCurrentFile());

  const ShellCall* dialog = Find(Kind::SaveFileDialog);
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(dialog->caption, "Zapisanie tematu");
  EXPECT_EQ(dialog->line1, "Pliki baz danych (*.db)|*.db");
  EXPECT_EQ(dialog->line2, p.ProjectsFolder.string());
  EXPECT_EQ(dialog->line3, "*.db");

  const fs::path file = p.ProjectsFolder / "osiedle.db";
  EXPECT_EQ(p.File.FilePath, file.string());
  EXPECT_EQ(p.File.FileTitle, "osiedle");
  EXPECT_EQ(p.File.FileFolder, p.ProjectsFolder);
  EXPECT_EQ(p.File.FileState, "Aktualny");
  EXPECT_FALSE(p.File.DataModified);
  EXPECT_EQ(FirstTabela(file), p.VersionText);
  EXPECT_TRUE(HoldsLockOf(file));
  EXPECT_TRUE(fs::exists(data::DatedArchivePath(data::SaveDateText())));
  EXPECT_EQ(suspends, resumes);
  EXPECT_FALSE(autosaveStopped);
}

// F2's dated archive copy is the file just saved, byte for byte; a change committed after the
// file's save is in the archive copy, which is then built again.
TEST_F(FileCommandsTest, DatedArchiveCopyIsTheSavedFileUnlessSomethingChangedSince) {
  data::Program& p = P();
  const fs::path file = SaveTo("budowa.db");
  Open(file);
  auto rename = [&](const std::string& name) {
    Busy busy(p);
    p.DM->Projekty.First();
    p.DM->Projekty.Edit();
    p.DM->Projekty.Fields(9).SetString(name);
    p.DM->Projekty.Post();
  };
  rename("zmieniony");
  p.SetDataModified(true);
  ASSERT_TRUE(shell::SaveCurrentFile());
  const fs::path archive = data::DatedArchivePath(data::SaveDateText());
  const std::string saved = files::ReadFile(file);
  EXPECT_NE(saved.find("zmieniony"), std::string::npos);
  EXPECT_EQ(files::ReadFile(archive), saved);

  shell::BuiltWorkCopy built;
  ASSERT_TRUE(shell::SaveOpenFile(built));
  EXPECT_EQ(built.file, file);
  rename("po zapisie");
  ASSERT_TRUE(shell::SaveDatedArchiveCopy(built));
  EXPECT_EQ(files::ReadFile(file).find("po zapisie"), std::string::npos);
  EXPECT_NE(files::ReadFile(archive).find("po zapisie"), std::string::npos);
}

// A named file is saved in place without a dialog; a failed save would leave the state alone.
TEST_F(FileCommandsTest, SavingANamedFileWritesItWithoutADialog) {
  data::Program& p = P();
  const fs::path file = SaveTo("budowa.db");
  Open(file);
  {
    Busy busy(p);
    p.DM->Projekty.First();
    p.DM->Projekty.Edit();
    p.DM->Projekty.Fields(9).SetString("zmieniony");
    p.DM->Projekty.Post();
  }
  p.SetDataModified(true);
  EXPECT_TRUE(shell::SaveProjectFile(0));
  EXPECT_EQ(Find(Kind::SaveFileDialog), nullptr);
  EXPECT_EQ(p.File.FileState, "Aktualny");
  EXPECT_FALSE(p.File.DataModified);
  EXPECT_TRUE(HoldsLockOf(file));
  Open(file);
  EXPECT_EQ(p.DM->Projekty.Fields(9).AsString(), "zmieniony");
}

// Every Save As dialog that is cancelled leaves the state "Nie zapisany" and writes nothing; the
// dialog titles and proposals per type.
TEST_F(FileCommandsTest, SaveAsDialogsTitlesProposalsAndCancel) {
  data::Program& p = P();
  const fs::path file = SaveTo("osiedle.db");
  Open(file);
  SelectMain(2, 1, 0, 0);
  struct Case {
    int type;
    std::string title;
    fs::path proposed;
  };
  const Case cases[] = {
      {0, "Zapisanie tematu", file},
      {1, "Zapisanie tematu w Archiwum", p.ArchiveFolder / "osiedle (tymczasowy).db"},
      {5, "Eksport projektu P2 (nr 2)", p.ProjectsFolder / "osiedle (P2).db"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    shell.ClearCalls();
    p.File.FileState = "Aktualny";
    EXPECT_FALSE(shell::SaveProjectFileAs(c.type));
    const ShellCall* dialog = Find(Kind::SaveFileDialog);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->caption, c.title);
    EXPECT_EQ(fs::path(dialog->line2) / dialog->line3, c.proposed);
    EXPECT_EQ(p.File.FileState, "Nie zapisany");
    EXPECT_EQ(p.File.FilePath, file.string());
    EXPECT_TRUE(HoldsLockOf(file));
  }
  EXPECT_FALSE(fs::exists(p.ArchiveFolder / "osiedle (tymczasowy).db"));
  EXPECT_FALSE(fs::exists(p.ProjectsFolder / "osiedle (P2).db"));
  EXPECT_EQ(suspends, resumes);
}

// Save As of a file opened from the archive proposes the projects folder.
TEST_F(FileCommandsTest, SaveAsOfAnArchivedFileProposesTheProjectsFolder) {
  data::Program& p = P();
  fs::create_directories(p.ArchiveFolder);
  const fs::path archived = p.ArchiveFolder / "stara.db";
  fs::copy_file(SaveTo("stara.db"), archived);
  Open(archived);
  shell::SaveProjectFileAs(0);
  const ShellCall* dialog = Find(Kind::SaveFileDialog);
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(fs::path(dialog->line2) / dialog->line3, p.ProjectsFolder / "stara.db");
}

// An existing target is written only after "Kontynuować ?"; the new name takes the lock.
TEST_F(FileCommandsTest, SaveAsOverAnExistingFileAsksFirst) {
  data::Program& p = P();
  const fs::path file = SaveTo("pierwszy.db");
  Open(file);
  const fs::path other = p.ProjectsFolder / "drugi.db";
  files::AtomicWriteFile(other, "stary");

  shell.QueueFileAnswer(other);
  shell.QueueAnswer(TModalAnswer::No);
  EXPECT_FALSE(shell::SaveProjectFileAs(0));
  const ShellCall* q = Find(Kind::AskYesNo, "Uwaga !");
  ASSERT_NE(q, nullptr);
  EXPECT_EQ(q->line1, "Plik " + other.string() + " istnieje.");
  EXPECT_EQ(q->line2, "Kontynuować ?");
  EXPECT_EQ(files::ReadFile(other), "stary");
  EXPECT_EQ(p.File.FilePath, file.string());
  EXPECT_TRUE(HoldsLockOf(file));
  EXPECT_FALSE(p.BusyFlag);
  EXPECT_EQ(suspends, resumes);

  shell.QueueFileAnswer(other);
  shell.QueueAnswer(TModalAnswer::Yes);
  EXPECT_TRUE(shell::SaveProjectFileAs(0));
  EXPECT_EQ(FirstTabela(other), p.VersionText);
  EXPECT_EQ(p.File.FilePath, other.string());
  EXPECT_EQ(p.File.FileTitle, "drugi");
  EXPECT_EQ(p.File.FileState, "Aktualny");
  EXPECT_TRUE(HoldsLockOf(other));
  EXPECT_FALSE(fs::exists(data::LockPathFor(p.ProjectsFolder, "pierwszy")));
}

// A file that another program holds open is not written over by Save As.
TEST_F(FileCommandsTest, SaveAsRefusesAFileOpenElsewhere) {
  data::Program& p = P();
  const fs::path file = SaveTo("moj.db");
  const fs::path theirs = SaveTo("cudzy.db");
  Open(file);
  files::AdvisoryLock foreign;
  ASSERT_TRUE(foreign.TryLock(data::LockPathFor(p.ProjectsFolder, "cudzy")));
  const auto before = fs::last_write_time(theirs);
  shell.QueueFileAnswer(theirs);
  shell.QueueAnswer(TModalAnswer::Yes);
  EXPECT_FALSE(shell::SaveProjectFileAs(0));
  EXPECT_EQ(fs::last_write_time(theirs), before);
  EXPECT_EQ(p.File.FilePath, file.string());
  EXPECT_TRUE(HoldsLockOf(file));
}

// With CONFIG W4 = 1 each save first copies the previous file to the backup folder; a backup that
// cannot be made gives its box and the save goes on.
TEST_F(FileCommandsTest, SaveMakesTheBackupCopyFirst) {
  data::Program& p = P();
  const fs::path file = SaveTo("kopia.db");
  Open(file);
  tables::Cursor& cfg = p.DMC->Config;
  cfg.First();
  cfg.Edit();
  cfg.FieldByName("W4").SetInteger(1);
  cfg.Post();
  const std::string previous = files::ReadFile(file);

  EXPECT_TRUE(shell::SaveProjectFile(0));
  const fs::path backup = data::BackupCopyPath(data::SaveDateText());
  EXPECT_EQ(backup.parent_path(), p.BackupFolder);
  ASSERT_TRUE(fs::exists(backup));
  EXPECT_EQ(files::ReadFile(backup), previous);

  fs::remove_all(p.BackupFolder);
  files::AtomicWriteFile(p.BackupFolder, "to nie katalog");
  shell.ClearCalls();
  p.SetDataModified(true);
  EXPECT_TRUE(shell::SaveProjectFile(0));
  const ShellCall* box = Find(Kind::MessageBox, "Uwaga !");
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(box->line1, "Niemożliwe utworzenie kopii poprzedniej wersji");
  EXPECT_EQ(box->line2, "Nazwa pliku: " + file.string());
  EXPECT_FALSE(p.File.DataModified);
}

// A Save As that could not write its file leaves the open file, its state, its lock and the
// modified switch as they were.
TEST_F(FileCommandsTest, FailedSaveAsKeepsTheOpenFile) {
  data::Program& p = P();
  const fs::path file = SaveTo("zostaje.db");
  Open(file);
  p.SetDataModified(true);
  const fs::path notAFolder = p.ProjectsFolder / "plik";
  files::AtomicWriteFile(notAFolder, "x");
  shell.QueueFileAnswer(notAFolder / "nowy.db");
  EXPECT_FALSE(shell::SaveProjectFileAs(0));
  EXPECT_EQ(p.File.FilePath, file.string());
  EXPECT_EQ(p.File.FileTitle, "zostaje");
  EXPECT_EQ(p.File.FileFolder, p.ProjectsFolder);
  EXPECT_EQ(p.File.FileState, "Aktualny");
  EXPECT_TRUE(p.File.DataModified);
  EXPECT_TRUE(HoldsLockOf(file));
  EXPECT_EQ(suspends, resumes);
  // Neither the copy nor the emergency write reached the file: the user is told, and the log too.
  const ShellCall* box = Find(Kind::MessageBox);
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(box->caption, "Błąd zapisu pliku!");
  EXPECT_EQ(box->line1, "Dane nie zostały zapisane do pliku: " + (notAFolder / "nowy.db").string());
  EXPECT_EQ(box->line2, "Przyczyna: w ścieżce jest plik tam, gdzie powinien być folder.");
  EXPECT_TRUE(box->logged);
}

// The archive copies and the export: the open file stays the open file; the export holds only
// the current project.
TEST_F(FileCommandsTest, ArchiveCopiesAndExportLeaveTheOpenFile) {
  data::Program& p = P();
  const fs::path file = SaveTo("osiedle.db");
  Open(file);

  EXPECT_TRUE(shell::SaveProjectFile(1));
  EXPECT_EQ(Find(Kind::SaveFileDialog), nullptr);
  EXPECT_TRUE(fs::exists(p.ArchiveFolder / "osiedle (tymczasowy).db"));

  const fs::path chosen = p.ArchiveFolder / "wybrana kopia.db";
  shell.QueueFileAnswer(chosen);
  EXPECT_TRUE(shell::SaveProjectFileAs(1));
  EXPECT_TRUE(fs::exists(chosen));

  SelectMain(2, 1, 0, 0);
  shell.QueueFileAnswer(p.ProjectsFolder / "osiedle (P2)");
  EXPECT_TRUE(shell::SaveProjectFileAs(5));
  const tables::ParadoxData exported = tables::ReadParadoxFile(p.ProjectsFolder / "osiedle (P2).db");
  const auto off = exported.schema.Offsets();
  ASSERT_GT(exported.records.size(), 1u);
  for (size_t i = 1; i < exported.records.size(); ++i)
    EXPECT_EQ(tables::DecodeLong(exported.records[i].get() + off[1]), 2) << "row " << i;

  EXPECT_EQ(p.File.FilePath, file.string());
  EXPECT_EQ(p.File.FileTitle, "osiedle");
  EXPECT_TRUE(HoldsLockOf(file));
  EXPECT_EQ(suspends, resumes);
}

// ---- Open --------------------------------------------------------------------------------------

// An open through the dialog: the question about unsaved changes, the windows closed and reopened,
// every project recalculated, the autosave stopped for the command, the file locked and unchanged
// data.
TEST_F(FileCommandsTest, OpenAsksAboutChangesAndCompletesTheFile) {
  data::Program& p = P();
  const fs::path file = SaveTo("osiedle.db");
  p.SetDataModified(true);
  shell.QueueAnswer(TModalAnswer::No);
  shell.QueueFileAnswer(p.ProjectsFolder / "osiedle");
  ASSERT_TRUE(shell::OpenProjectFile(0));

  const ShellCall* question = Find(Kind::AskYesNoCancel);
  ASSERT_NE(question, nullptr);
  EXPECT_EQ(question->caption, "Otwarcie nowego pliku !");
  EXPECT_EQ(question->line1, "Czy zachować zmiany ?");
  const ShellCall* dialog = Find(Kind::OpenFileDialog);
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(dialog->caption, "Otwarcie tematu");
  EXPECT_EQ(dialog->line1, "Pliki baz danych (*.db)|*.db");

  EXPECT_EQ(p.File.FilePath, file.string());
  EXPECT_EQ(p.File.FileTitle, "osiedle");
  EXPECT_EQ(p.File.FileState, "Aktualny");
  EXPECT_FALSE(p.File.DataModified);
  EXPECT_TRUE(HoldsLockOf(file));
  EXPECT_EQ(Tags(p.DM->Projekty), (std::vector<std::string>{"prj1", "prj2"}));
  EXPECT_EQ(Recalculated(), (std::vector<std::string>{"P1", "P2"}));
  EXPECT_EQ(events, (std::vector<std::string>{"close0", "reopen"}));
  EXPECT_TRUE(commandsEnabled);
  EXPECT_TRUE(p.Controls.Enabled(ctl::FormMain.GroupBox0));
  EXPECT_GE(resumes, suspends);
  EXPECT_FALSE(autosaveStopped);
  EXPECT_FALSE(p.BusyFlag);
  // Consistent first segments give no box.
  EXPECT_EQ(Count(Kind::MessageBox), 0);
}

// Work kept from an earlier run that never reached a file is unsaved although nothing changed
// since: New and Open ask before they replace it, and a cancel keeps it.
TEST_F(FileCommandsTest, KeptUnsavedWorkIsAskedAboutBeforeNewAndOpen) {
  data::Program& p = P();
  const fs::path file = SaveTo("osiedle.db");
  for (const char* state : {data::kStateUnsaved, data::kStateInterrupted}) {
    SCOPED_TRACE(state);
    p.File.FileState = state;
    p.SetDataModified(false);
    shell.ClearCalls();
    shell.QueueAnswer(TModalAnswer::Cancel);
    EXPECT_FALSE(shell::NewProjectFile());
    ASSERT_NE(Find(Kind::AskYesNoCancel), nullptr);
    EXPECT_EQ(p.File.FileState, state);
    EXPECT_EQ(Tags(p.DM->Projekty), (std::vector<std::string>{"prj1", "prj2"}));

    shell.ClearCalls();
    shell.QueueAnswer(TModalAnswer::Cancel);
    EXPECT_FALSE(shell::OpenProjectFile(0, file));
    ASSERT_NE(Find(Kind::AskYesNoCancel), nullptr);
    EXPECT_EQ(p.File.FileState, state);
  }
  // A file read in full is saved work: no question.
  p.File.FileState = data::kStateCurrent;
  shell.ClearCalls();
  ASSERT_TRUE(shell::OpenProjectFile(0, file));
  EXPECT_EQ(Find(Kind::AskYesNoCancel), nullptr);
}

// Ways an open ends without reading: the question cancelled, the dialog cancelled, a file that
// another program holds, a damaged file. The work tables, the open file and its lock stay.
TEST_F(FileCommandsTest, OpensThatEndEarlyChangeNothing) {
  data::Program& p = P();
  const fs::path file = SaveTo("otwarty.db");
  const fs::path held = SaveTo("zajety.db");
  const fs::path damaged = p.ProjectsFolder / "zly.db";
  files::AtomicWriteFile(damaged, std::string(3000, 'x'));
  Open(file);
  {
    Busy busy(p);
    p.DM->Projekty.Last();
    p.DM->Projekty.Delete();
    p.DM->RefreshProjectTables();
  }
  const auto before = State();
  files::AdvisoryLock foreign;
  ASSERT_TRUE(foreign.TryLock(data::LockPathFor(p.ProjectsFolder, "zajety")));

  struct Case {
    const char* name;
    bool modified;
    std::optional<TModalAnswer> question;
    std::optional<fs::path> dialog;
    const char* box;  // the caption of the box shown, or nullptr
  };
  const Case cases[] = {
      {"question cancelled", true, TModalAnswer::Cancel, std::nullopt, nullptr},
      {"dialog cancelled", false, std::nullopt, std::nullopt, nullptr},
      {"held elsewhere", false, std::nullopt, held, "Uwaga !"},
      {"damaged", false, std::nullopt, damaged, "Niemożliwe odczytanie pliku"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    shell.ClearCalls();
    p.SetDataModified(c.modified);
    if (c.question) shell.QueueAnswer(*c.question);
    if (c.dialog) shell.QueueFileAnswer(*c.dialog);
    EXPECT_FALSE(shell::OpenProjectFile(0));
    EXPECT_EQ(State(), before);
    EXPECT_EQ(p.File.FilePath, file.string());
    EXPECT_EQ(p.File.FileState, "Aktualny");
    EXPECT_EQ(p.File.DataModified, c.modified);
    EXPECT_TRUE(HoldsLockOf(file));
    EXPECT_TRUE(commandsEnabled);
    EXPECT_FALSE(autosaveStopped);
    EXPECT_EQ(Find(Kind::OpenFileDialog) != nullptr, !c.question);
    if (c.box) {
      EXPECT_NE(Find(Kind::MessageBox, c.box), nullptr);
    } else {
      EXPECT_EQ(Find(Kind::MessageBox), nullptr);
    }
  }
  EXPECT_EQ(shell.PendingFileAnswers(), 0u);
}

// "Nie" to the question before an open marks the work tables unsaved, also when the dialog is then
// cancelled, so that their data are known not to be in the file.
TEST_F(FileCommandsTest, DiscardingChangesMarksTheWorkTablesUnsaved) {
  data::Program& p = P();
  Open(SaveTo("otwarty.db"));
  p.SetDataModified(true);
  shell.QueueAnswer(TModalAnswer::No);
  EXPECT_FALSE(shell::OpenProjectFile(0));
  EXPECT_EQ(p.File.FileState, "Nie zapisany");
  EXPECT_FALSE(p.File.DataModified);
  tables::Table& copy = p.WorkDb().OpenTable("Baza31.DB");
  ASSERT_GT(copy.RowCount(), 0u);
  EXPECT_EQ(text::Cp1250ToUtf8(tables::DecodeAlphaRaw(copy.Row(0) + copy.Offsets()[37], copy.Schema().fields[37].size)),
            "Nie zapisany");
  // A later F2 goes to Save As, as for an untitled file.
  shell.ClearCalls();
  EXPECT_FALSE(shell::SaveProjectFile(0));
  EXPECT_NE(Find(Kind::SaveFileDialog), nullptr);
}

// "Tak" to the question on an untitled file sends the user to Save As; a cancelled Save As keeps
// the data and ends the open, and a save that went through lets the open go on.
TEST_F(FileCommandsTest, KeepingChangesSavesBeforeTheOpen) {
  data::Program& p = P();
  const fs::path file = SaveTo("cel.db");
  {
    Busy busy(p);
    p.DM->Projekty.Last();
    p.DM->Projekty.Delete();
    p.DM->RefreshProjectTables();
  }
  p.SetDataModified(true);
  shell.QueueAnswer(TModalAnswer::Yes);
  EXPECT_FALSE(shell::OpenProjectFile(0));  // the Save As dialog is cancelled
  EXPECT_TRUE(p.File.DataModified);
  EXPECT_EQ(Find(Kind::OpenFileDialog), nullptr);
  EXPECT_EQ(Tags(p.DM->Projekty), (std::vector<std::string>{"prj1"}));

  shell.ClearCalls();
  shell.QueueAnswer(TModalAnswer::Yes);
  shell.QueueFileAnswer(p.ProjectsFolder / "zachowany.db");
  shell.QueueFileAnswer(file);
  ASSERT_TRUE(shell::OpenProjectFile(0));
  EXPECT_EQ(Tags(p.DM->Projekty), (std::vector<std::string>{"prj1", "prj2"}));
  EXPECT_EQ(p.File.FilePath, file.string());
  // The kept data are in the file named in the Save As dialog, the lock went with the open.
  const tables::ParadoxData kept = tables::ReadParadoxFile(p.ProjectsFolder / "zachowany.db");
  EXPECT_GT(kept.records.size(), 1u);
  EXPECT_FALSE(fs::exists(data::LockPathFor(p.ProjectsFolder, "zachowany")));
  EXPECT_TRUE(HoldsLockOf(file));
}

// A file named on the command line (or the last file) asks the same question as any open.
TEST_F(FileCommandsTest, AGivenFileAsksAboutUnsavedChangesToo) {
  data::Program& p = P();
  const fs::path file = SaveTo("z linii.db");
  p.SetDataModified(true);
  shell.QueueAnswer(TModalAnswer::Cancel);
  EXPECT_FALSE(shell::OpenProjectFile(0, file));
  EXPECT_NE(Find(Kind::AskYesNoCancel, "Otwarcie nowego pliku !"), nullptr);
  EXPECT_EQ(p.File.FilePath, "Bez nazwy");
  EXPECT_TRUE(p.File.DataModified);

  shell.QueueAnswer(TModalAnswer::No);
  EXPECT_TRUE(shell::OpenProjectFile(0, file));
  EXPECT_EQ(Find(Kind::OpenFileDialog), nullptr);
  EXPECT_EQ(p.File.FilePath, file.string());
}

// The last file of the settings opens without a dialog; a missing one does nothing.
// The settings keep a folder of at most 50 characters: the test folders are too long for that.
TEST_F(FileCommandsTest, LastFileOpensWhenItExists) {
  data::Program& p = P();
  p.ProjectsFolder = fs::temp_directory_path() / ("fc" + std::to_string(::getpid()) + "-ostatni");
  fs::create_directories(p.ProjectsFolder);
  struct Cleanup {
    fs::path dir;
    ~Cleanup() { fs::remove_all(dir); }
  } cleanup{p.ProjectsFolder};
  const fs::path file = SaveTo("ostatni.db");
  Open(file);
  ASSERT_TRUE(shell::LastFilePath().has_value());
  EXPECT_EQ(*shell::LastFilePath(), file);
  ASSERT_TRUE(shell::NewProjectFile());
  EXPECT_FALSE(shell::LastFilePath().has_value());  // the untitled file is the last file now
  tables::Cursor& cfg = p.DMC->Config;
  cfg.First();
  cfg.Edit();
  cfg.FieldByName("Txt2").SetString(p.ProjectsFolder.string());
  cfg.FieldByName("Txt3").SetString("ostatni");
  cfg.Post();
  shell.ClearCalls();
  EXPECT_TRUE(shell::OpenLastFile());
  EXPECT_EQ(Find(Kind::OpenFileDialog), nullptr);
  EXPECT_EQ(p.File.FilePath, file.string());

  cfg.First();
  cfg.Edit();
  cfg.FieldByName("Txt3").SetString("nie ma");
  cfg.Post();
  EXPECT_FALSE(shell::OpenLastFile());
  EXPECT_EQ(p.File.FilePath, file.string());
}

// A file in a folder longer than 50 characters opens with the warning hint.
TEST_F(FileCommandsTest, LongFolderOpensWithAWarning) {
  data::Program& p = P();
  const fs::path file = SaveTo("daleko.db");
  // The test folders are long already: short folders under the system's temporary folder.
  const std::string base = (fs::temp_directory_path() / ("fc" + std::to_string(::getpid()) + "-")).string();
  ASSERT_LT(base.size(), 50u);
  for (size_t length : {size_t(50), size_t(51)}) {
    SCOPED_TRACE(length);
    const fs::path dir(base + std::string(length - base.size(), 'k'));
    fs::create_directories(dir);
    fs::copy_file(file, dir / "daleko.db", fs::copy_options::overwrite_existing);
    shell.ClearCalls();
    ASSERT_TRUE(shell::OpenProjectFile(0, dir / "daleko.db"));
    bool warned = false;
    for (const auto& c : shell.Calls())
      warned = warned || (c.kind == Kind::ShowHintStrip && c.hintKind == 4 &&
                          c.line1 == "Ten plik należy zapisać w katalogu nie przekraczającym 50 znaków.");
    EXPECT_EQ(warned, length == 51);
    EXPECT_EQ(p.File.FileFolder, dir);
    ASSERT_TRUE(shell::NewProjectFile());  // lets the lock go
    fs::remove_all(dir);
  }
}

// One project numbered 7 is read as project 1, with every row that hangs on it.
TEST_F(FileCommandsTest, OneProjectNumberedSevenBecomesOne) {
  data::Program& p = P();
  MoveProject(2, 7);
  const fs::path file = SaveTo("siodemka.db", 7);
  ASSERT_TRUE(shell::OpenProjectFile(0, file));
  EXPECT_EQ(ProjectNumbers(), (std::vector<int>{1}));
  EXPECT_EQ(Tags(p.DM->Projekty), (std::vector<std::string>{"prj2"}));
  // Descriptions are not kept in project files.
  for (const char* t : kTables) {
    if (std::string(t) == "BAZA5.DB") continue;
    EXPECT_EQ(NumbersIn(t), (std::vector<int>{1})) << t;
  }
  EXPECT_EQ(p.WorkDb().OpenTable("Baza11.db").RowCount(), 29u);
  EXPECT_EQ(p.CurrentProject, 1);
  EXPECT_EQ(p.DM->Profile.FieldByName("N39").AsString(), "2:1");
  EXPECT_EQ(Count(Kind::MessageBox), 0);
}

// Two projects keep their numbers, gaps included.
TEST_F(FileCommandsTest, SeveralProjectsKeepTheirNumbers) {
  MoveProject(2, 5);
  const fs::path file = SaveTo("dwa.db");
  ASSERT_TRUE(shell::OpenProjectFile(0, file));
  EXPECT_EQ(ProjectNumbers(), (std::vector<int>{1, 5}));
}

// ---- Append ------------------------------------------------------------------------------------

// Appending keeps the open file, its name, state and lock, numbers the appended projects after the
// present ones, and diagnoses and recalculates only those.
TEST_F(FileCommandsTest, AppendKeepsTheOpenFileAndRecalculatesOnlyTheAppended) {
  data::Program& p = P();
  const fs::path open = SaveTo("glowny.db");
  {
    Busy busy(p);
    for (p.DM->Projekty.First(); !p.DM->Projekty.Eof();) {
      p.DM->Projekty.Edit();
      p.DM->Projekty.Fields(9).SetString("B" + p.DM->Projekty.Fields(9).AsString());
      p.DM->Projekty.Post();
      p.DM->Projekty.Next();
    }
    p.DM->Projekty.First();
  }
  const fs::path appended = SaveTo("dolaczany.db");
  p.SetDataModified(false);  // the renaming only made the file to append
  Open(open);
  MoveProject(2, 4);  // a gap in the open file's numbering
  EnterUncomputedTerrain(105);  // the open file's projects: their entries wait for a recalculation
  p.SetDataModified(true);

  shell.QueueFileAnswer(appended);
  ASSERT_TRUE(shell::AppendProjectFile());
  EXPECT_EQ(Find(Kind::AskYesNoCancel), nullptr);
  const ShellCall* dialog = Find(Kind::OpenFileDialog);
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(dialog->caption, "Dołączenie tematu");

  EXPECT_EQ(ProjectNumbers(), (std::vector<int>{1, 2, 3, 4}));
  std::vector<std::string> names;
  for (p.DM->Projekty.First(); !p.DM->Projekty.Eof(); p.DM->Projekty.Next())
    names.push_back(p.DM->Projekty.Fields(9).AsString());
  EXPECT_EQ(names, (std::vector<std::string>{"P1", "P2", "BP1", "BP2"}));
  EXPECT_EQ(Recalculated(), (std::vector<std::string>{"BP1", "BP2"}));
  EXPECT_EQ(NumbersIn("Baza3.db"), (std::vector<int>{1, 2, 3, 4}));
  EXPECT_EQ(p.File.FilePath, open.string());
  EXPECT_EQ(p.File.FileTitle, "glowny");
  EXPECT_EQ(p.File.FileState, "Aktualny");
  EXPECT_TRUE(HoldsLockOf(open));
  EXPECT_FALSE(fs::exists(data::LockPathFor(p.ProjectsFolder, "dolaczany")));
}

// ---- Version 3.0 -------------------------------------------------------------------------------

TEST_F(FileCommandsTest, Version3FileOpensAndSavingAsksForTheConversion) {
  data::Program& p = P();
  const fs::path old = WriteVersion3File("STARY.DB");
  const std::string oldBytes = files::ReadFile(old);
  ASSERT_TRUE(shell::OpenProjectFile(0, old));
  EXPECT_EQ(p.File.FileState, "wersja 3.0");
  EXPECT_EQ(p.File.FileTitle, "STARY");
  EXPECT_EQ(ProjectNumbers(), (std::vector<int>{1}));
  EXPECT_TRUE(HoldsLockOf(old));

  // Cancel: nothing is written.
  shell.ClearCalls();
  shell.QueueAnswer(TModalAnswer::Cancel);
  EXPECT_FALSE(shell::SaveProjectFile(0));
  const ShellCall* q = Find(Kind::AskYesNoCancel);
  ASSERT_NE(q, nullptr);
  EXPECT_EQ(q->caption, "Zapis pliku z poprzedniej wersji !");
  EXPECT_EQ(q->line1, "Czy zamienić plik: STARY na wersję 5.0 ?");
  EXPECT_EQ(files::ReadFile(old), oldBytes);
  EXPECT_EQ(p.File.FileState, "wersja 3.0");

  // No: Save As under another name.
  shell.ClearCalls();
  shell.QueueAnswer(TModalAnswer::No);
  EXPECT_FALSE(shell::SaveProjectFile(0));
  EXPECT_NE(Find(Kind::SaveFileDialog), nullptr);
  EXPECT_EQ(files::ReadFile(old), oldBytes);

  // Yes: the file itself becomes a current file.
  p.File.FileState = "wersja 3.0";
  shell.ClearCalls();
  shell.QueueAnswer(TModalAnswer::Yes);
  EXPECT_TRUE(shell::SaveProjectFile(0));
  EXPECT_EQ(p.File.FileState, "Aktualny");
  EXPECT_EQ(FirstTabela(old), p.VersionText);
  ASSERT_TRUE(shell::OpenProjectFile(0, old));
  EXPECT_EQ(p.File.FileState, "Aktualny");
}

// Appends that end without reading: a version-3.0 file, a damaged file, a cancelled dialog. The
// open file's projects, name and lock stay.
TEST_F(FileCommandsTest, AppendsThatEndEarlyChangeNothing) {
  data::Program& p = P();
  const fs::path file = SaveTo("glowny.db");
  Open(file);
  const auto before = State();
  const fs::path old = WriteVersion3File("STARY.DB");
  const fs::path damaged = p.ProjectsFolder / "zly.db";
  files::AtomicWriteFile(damaged, std::string(5000, 'z'));
  const struct {
    const char* name;
    std::optional<fs::path> chosen;
    const char* caption;
    const char* line1;
  } cases[] = {
      {"version 3.0", old, "Uwaga !", "Bezpośrednie dołączenie pliku z wersji 3.0 nie jest możliwe"},
      {"damaged", damaged, "Niemożliwe odczytanie pliku", nullptr},
      {"cancelled", std::nullopt, nullptr, nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    shell.ClearCalls();
    shell.QueueFileAnswer(c.chosen);
    EXPECT_FALSE(shell::AppendProjectFile());
    if (c.caption) {
      const ShellCall* box = Find(Kind::MessageBox, c.caption);
      ASSERT_NE(box, nullptr);
      if (c.line1) {
        EXPECT_EQ(box->line1, c.line1);
        EXPECT_EQ(box->line2, "Taki plik można po otwarciu zapisać w wersji 5.0");
      }
    } else {
      EXPECT_EQ(Find(Kind::MessageBox), nullptr);
    }
    EXPECT_EQ(State(), before);
    EXPECT_EQ(p.File.FilePath, file.string());
    EXPECT_EQ(p.File.FileState, "Aktualny");
    EXPECT_TRUE(HoldsLockOf(file));
    EXPECT_TRUE(commandsEnabled);
    EXPECT_TRUE(p.Controls.Enabled(ctl::FormMain.GroupBox0));
    EXPECT_FALSE(autosaveStopped);
  }
}

// ---- New ---------------------------------------------------------------------------------------

TEST_F(FileCommandsTest, NewFileStartsUntitledWithOneProject) {
  data::Program& p = P();
  const fs::path file = SaveTo("stary.db");
  Open(file);
  p.SetDataModified(true);

  shell.QueueAnswer(TModalAnswer::Cancel);
  EXPECT_FALSE(shell::NewProjectFile());
  EXPECT_NE(Find(Kind::AskYesNoCancel, "Utworzenie nowego pliku !"), nullptr);
  EXPECT_EQ(p.File.FilePath, file.string());
  EXPECT_EQ(ProjectNumbers(), (std::vector<int>{1, 2}));

  shell.QueueAnswer(TModalAnswer::No);
  ASSERT_TRUE(shell::NewProjectFile());
  EXPECT_EQ(p.File.FilePath, "Bez nazwy");
  EXPECT_EQ(p.File.FileTitle, "Bez nazwy");
  EXPECT_EQ(p.File.FileFolder, p.ProjectsFolder);
  EXPECT_EQ(p.File.FileState, "Nowy");
  EXPECT_EQ(p.File.LoadedVersion, p.VersionText);
  EXPECT_FALSE(p.File.DataModified);
  EXPECT_EQ(ProjectNumbers(), (std::vector<int>{1}));
  EXPECT_EQ(p.WorkDb().OpenTable("Baza11.db").RowCount(), 29u);
  EXPECT_EQ(p.WorkDb().OpenTable("Baza2.db").RowCount(), 1u);
  EXPECT_FALSE(p.LockFileHandle);
  EXPECT_FALSE(fs::exists(data::LockPathFor(p.ProjectsFolder, "stary")));
  EXPECT_EQ(suspends, resumes);
  EXPECT_FALSE(p.BusyFlag);
}

// ---- Completion --------------------------------------------------------------------------------

// A project with 28 drawing rows gets the defaults of its kind; one with 29 keeps its rows.
TEST_F(FileCommandsTest, MissingDrawingConfigurationIsRebuilt) {
  data::Program& p = P();
  {
    Busy busy(p);
    tables::Cursor c("drop");
    c.SetTable(p.WorkDb(), "Baza11.db");
    c.Open();
    c.FindKey({int64_t(2), int64_t(28)});
    c.Delete();
  }
  const fs::path file = SaveTo("braki.db");
  ASSERT_TRUE(shell::OpenProjectFile(0, file));
  const ShellCall* box = Find(Kind::MessageBox, "Uwaga !");
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(box->line1, "Brak danych konfiguracyjnych dla projektu nr: 2");
  EXPECT_EQ(box->line2, "Przywrócone zostaną wartości domyślne.");
  EXPECT_TRUE(box->logged);
  EXPECT_EQ(Count(Kind::MessageBox), 1);
  tables::Cursor c("check");
  c.SetTable(p.WorkDb(), "Baza11.db");
  c.Open();
  int project1 = 0, project2 = 0, kept = 0;
  for (c.First(); !c.Eof(); c.Next()) {
    const int n = c.Fields(0).AsInteger();
    (n == 1 ? project1 : project2)++;
    if (c.FieldByName("N39").AsString().rfind("dwg", 0) == 0) ++kept;
  }
  EXPECT_EQ(project1, 29);
  EXPECT_EQ(project2, 29);
  EXPECT_EQ(kept, 29);  // project 1's rows as they were
}

// A second node whose chainage disagrees with its length gives the box; data stay.
TEST_F(FileCommandsTest, FirstSegmentMismatchIsReported) {
  data::Program& p = P();
  PlaceRoutes(0.01);
  const fs::path file = SaveTo("odcinek.db");
  ASSERT_TRUE(shell::OpenProjectFile(0, file));
  std::vector<std::string> lines;
  for (const auto& c : shell.Calls())
    if (c.kind == Kind::MessageBox && c.caption == "Uwaga !") lines.push_back(c.line1 + " / " + c.line2);
  // Every profile of more than one node: 1, 1.1, 1.1.2, 2 of project 1 and 1 of project 2.
  ASSERT_EQ(lines.size(), 5u);
  EXPECT_EQ(lines[0],
            "1,  błąd w profilu nr 1:   Mb = 20" + std::string(1, text::DecimalSeparator) +
                "00 nie pokrywa się z DL. / Należy wpisać wartość: 20.01+/-0.001 w punkcie W2");

  // A profile of a single route row has no first segment to disagree.
  shell.QueueAnswer(TModalAnswer::No);
  ASSERT_TRUE(shell::NewProjectFile());
  ASSERT_EQ(p.WorkDb().OpenTable("Baza3.db").RowCount(), 1u);
  const fs::path single = SaveTo("jeden.db");
  ASSERT_TRUE(shell::OpenProjectFile(0, single));
  EXPECT_EQ(Find(Kind::MessageBox, "Uwaga !"), nullptr);
}

// Route texts SK1..SK10 come back from Opis1 and Opis2 where the row has a Stat.
TEST_F(FileCommandsTest, RouteTextsAreRebuiltFromTheDescriptions) {
  data::Program& p = P();
  // The texts are restored for nodes with a well system (Stat, set from the node's type); the
  // well construction that reads them afterwards has tests of its own.
  {
    Busy busy(p);
    tables::Cursor c("texts");
    c.SetTable(p.WorkDb(), "Baza3.db");
    c.Open();
    for (c.First(); !c.Eof(); c.Next()) {
      const std::string tag = c.FieldByName("N39").AsString();
      if (tag != "W2" && tag != "W3") continue;
      c.Edit();
      c.Fields(32).SetString(tag == "W2" ? "Studnia" : "");
      c.Fields(31).SetString(tag == "W2" ? "Typowy" : "");
      c.Fields(39).SetString("a|b||d");
      c.Fields(40).SetString("x|y");
      c.Post();
    }
  }
  const fs::path file = SaveTo("teksty.db");
  ASSERT_TRUE(shell::OpenProjectFile(0, file));
  tables::Cursor c("check");
  c.SetTable(p.WorkDb(), "Baza3.db");
  c.Open();
  std::map<std::string, std::vector<std::string>> sk;
  for (c.First(); !c.Eof(); c.Next()) {
    const std::string id = c.FieldByName("N11").AsString();
    // The collector's own rows (a branch starting at W2 holds a row of that name too).
    if ((id != "W2" && id != "W3") || c.FieldByName("N2").AsInteger() != 0) continue;
    for (int i = 1; i <= 10; ++i) sk[id].push_back(c.FieldByName("SK" + std::to_string(i)).AsString());
  }
  EXPECT_EQ(sk["W2"], (std::vector<std::string>{"a", "b", "", "d", "", "x", "y", "", "", ""}));
  EXPECT_EQ(sk["W3"], std::vector<std::string>(10, ""));
}

// The remembered profile (project Trasa = the profile's Wersja) is selected after the open; none
// remembered, or one that is gone, leaves the first profile.
TEST_F(FileCommandsTest, RememberedProfileIsSelected) {
  data::Program& p = P();
  {
    Busy busy(p);
    tables::Cursor profiles("wersja");
    profiles.SetTable(p.WorkDb(), "Baza2.db");
    profiles.Open();
    ASSERT_TRUE(profiles.FindKey({int64_t(1), int64_t(2), int64_t(0), int64_t(0)}));
    profiles.Edit();
    profiles.Fields(4).SetInteger(5);
    profiles.Post();
  }
  const struct {
    int remembered;
    const char* selected;
  } cases[] = {{5, "1:2"}, {0, "1:1"}, {9, "1:1"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.remembered);
    {
      Busy busy(p);
      tables::Cursor projects("trasa");
      projects.SetTable(p.WorkDb(), "Baza1.db");
      projects.Open();
      ASSERT_TRUE(projects.FindKey({int64_t(1)}));
      projects.Edit();
      projects.Fields(3).SetInteger(c.remembered);
      projects.Post();
    }
    p.DM->RefreshProjectTables();
    p.DM->Projekty.First();
    const fs::path file = SaveTo("pamiec.db");
    ASSERT_TRUE(shell::OpenProjectFile(0, file));
    EXPECT_EQ(p.DM->Projekty.Fields(0).AsInteger(), 1);
    EXPECT_EQ(p.DM->Profile.FieldByName("N39").AsString(), c.selected);
  }
}

// The autosave copy is offered for Save As at once, proposing the file it was made from.
TEST_F(FileCommandsTest, AutosaveCopyIsOfferedForSaveAs) {
  data::Program& p = P();
  p.File.FileFolder = p.ProjectsFolder;
  p.File.FileTitle = "budowa";
  ASSERT_TRUE(data::SaveWorkCopyToFile(data::AutosavePath(), "Automatyczny zapis", 0));
  p.File.FileTitle = "inny";
  shell.ClearCalls();
  ASSERT_TRUE(shell::OpenProjectFile(0, data::AutosavePath()));
  const ShellCall* dialog = Find(Kind::SaveFileDialog);
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(fs::path(dialog->line2) / dialog->line3, p.ProjectsFolder / "budowa.db");
  EXPECT_EQ(p.File.FileState, "Nie zapisany");  // the dialog was cancelled
  EXPECT_FALSE(fs::exists(data::LockPathFor(p.ProjectsFolder, "$$$")));
}


// ---- the autosave written away from the window --------------------------------------------------

// The rows of every work table, by table, as the program holds them.
std::map<std::string, std::vector<std::string>> Rows(tables::Database& db) {
  std::map<std::string, std::vector<std::string>> out;
  for (const char* name : kTables) {
    tables::Table& t = db.OpenTable(name);
    for (size_t i = 0; i < t.RowCount(); ++i) out[name].emplace_back(reinterpret_cast<const char*>(t.Row(i)), t.RecordSize());
  }
  return out;
}

std::string Diff(const std::map<std::string, std::vector<std::string>>& a, const std::map<std::string, std::vector<std::string>>& b) {
  for (const auto& [name, rows] : b) {
    const auto& other = a.at(name);
    if (other.size() != rows.size()) return name + " rows " + std::to_string(other.size()) + " vs " + std::to_string(rows.size());
    for (size_t i = 0; i < rows.size(); ++i)
      if (other[i] != rows[i]) {
        size_t k = 0;
        while (other[i][k] == rows[i][k]) ++k;
        return name + " row " + std::to_string(i) + " byte " + std::to_string(k);
      }
  }
  return "";
}

// What a start after a kill finds in the work folder: a copy of it opened by a fresh session.
std::map<std::string, std::vector<std::string>> AfterAKill(const fs::path& work) {
  const fs::path copy = work.parent_path() / (work.filename().string() + "-killed");
  fs::remove_all(copy);
  fs::create_directories(copy);
  for (const auto& e : fs::directory_iterator(work))
    if (e.is_regular_file()) fs::copy_file(e.path(), copy / e.path().filename());
  tables::Session fresh;
  return Rows(fresh.Open(copy));
}

class BackgroundAutosaveTest : public FileCommandsTest {
 protected:
  void SetUp() override {
    FileCommandsTest::SetUp();
    shell.SetHandingBack(true);
    shell.SetRecording(true);
    P().Hooks.SuspendAutosave = [this] {
      ++suspends;
      writeRunningAtSuspend = data::BackgroundWriteRunning();
    };
  }
  void TearDown() override {
    data::WaitForBackgroundWrite();
    shell.SetHandingBack(false);
    FileCommandsTest::TearDown();
  }
  // The window's loop: the tasks handed back run until the write has ended.
  bool RunUntilWritten() {
    for (int i = 0; i < 500 && data::BackgroundWriteRunning(); ++i) shell.RunHandedBack(20);
    return !data::BackgroundWriteRunning();
  }
  // Every route row of project 1 moved a metre, one action.
  void EditRoute(double by) {
    namespace f = data::field;
    tables::Session::ActionScope action(P().Session);
    tables::Cursor c("fxEdit");
    c.SetTable(P().WorkDb(), "Baza3.db");
    c.Open();
    for (c.First(); !c.Eof(); c.Next()) {
      if (c.Fields(f::Projekt).AsInteger() != 1) continue;
      c.Edit();
      c.Fields(f::X).SetFloat(c.Fields(f::X).AsFloat() + by);
      c.Post();
    }
  }
  // The plan x of every route row of project 1, in table order.
  std::vector<double> RouteX() {
    namespace f = data::field;
    std::vector<double> out;
    tables::Cursor c("fxX");
    c.SetTable(P().WorkDb(), "Baza3.db");
    c.Open();
    for (c.First(); !c.Eof(); c.Next())
      if (c.Fields(f::Projekt).AsInteger() == 1) out.push_back(c.Fields(f::X).AsFloat());
    return out;
  }
  size_t Boxes(const std::string& caption) {
    size_t n = 0;
    for (const ShellCall& call : shell.Calls()) n += call.kind == Kind::MessageBox && call.caption == caption;
    return n;
  }
  bool writeRunningAtSuspend = true;
};

// The tick commits the header and holds the rows; the copy and the work tables' files are written
// while the program goes on changing the rows. The copy holds the rows of the tick, the work folder
// every change, the ones made during the write too.
TEST_F(BackgroundAutosaveTest, EditsDuringTheWriteAreKeptAndTheCopyHoldsTheRowsOfTheTick) {
  data::Program& p = P();
  EditRoute(1);
  // What the tick's copy is to hold: the same save made at once, while the window waits.
  const fs::path sameSave = p.ProjectsFolder / "zapis.db";
  ASSERT_TRUE(data::SaveWorkCopyToFile(sameSave, "Automatyczny zapis", 0));
  ASSERT_TRUE(data::StartAutosave(data::AutosavePath()));
  EXPECT_TRUE(data::BackgroundWriteRunning());
  EXPECT_FALSE(data::StartAutosave(data::AutosavePath())) << "a second write while one is under way";
  EditRoute(2);
  shell.RunHandedBack(50);
  EditRoute(3);
  ASSERT_TRUE(RunUntilWritten());
  EditRoute(4);
  EXPECT_EQ(Boxes("Błąd zapisu pliku!"), 0u);
  const std::vector<double> now = RouteX();
  EXPECT_EQ(Diff(AfterAKill(p.WorkDb().Folder()), Rows(p.WorkDb())), "");

  // The copy opened: the rows as they stood at the tick, as the save made then holds them.
  shell.SetDefaultExit(ui::BoxExit::Button2);  // the changes are not kept
  shell.QueueFileAnswer(std::nullopt);  // the copy's name is asked for at once; cancelled
  ASSERT_TRUE(shell::OpenProjectFile(0, data::AutosavePath()));
  const std::vector<double> copy = RouteX();
  ASSERT_TRUE(shell::OpenProjectFile(0, sameSave));
  EXPECT_EQ(copy, RouteX());
  ASSERT_EQ(copy.size(), now.size());
  EXPECT_EQ(copy.front() + 9, now.front());
}

// A command that replaces or writes the work tables or the files ends the write under way before
// anything else (before it suspends the timer), whatever part the write is in.
TEST_F(BackgroundAutosaveTest, CommandsThatNeedTheFilesWaitForTheWriteFirst) {
  data::Program& p = P();
  const fs::path file = SaveTo("budowa.db");
  struct Command {
    const char* name;
    std::function<bool()> run;
  };
  const std::vector<Command> commands = {
      {"save", [] { return shell::SaveProjectFile(0); }},
      {"save as", [&] {
         shell.QueueFileAnswer(p.ProjectsFolder / "kopia.db");
         return shell::SaveProjectFileAs(0);
       }},
      {"open", [&] { return shell::OpenProjectFile(0, file); }},
  };
  for (int handedBack : {0, 1, 2}) {
    for (const Command& c : commands) {
      SCOPED_TRACE(std::string(c.name) + ", tasks handed back before it: " + std::to_string(handedBack));
      p.File.FilePath = file.string();
      p.File.FileTitle = "budowa";
      EditRoute(1);
      std::error_code ec;
      fs::remove(data::AutosavePath(), ec);
      ASSERT_TRUE(data::StartAutosave(data::AutosavePath()));
      for (int i = 0; i < handedBack; ++i) shell.RunHandedBack(2000);
      writeRunningAtSuspend = true;
      shell.QueueAnswer(TModalAnswer::Yes);
      EXPECT_TRUE(c.run());
      EXPECT_FALSE(writeRunningAtSuspend);
      EXPECT_FALSE(data::BackgroundWriteRunning());
      EXPECT_TRUE(fs::exists(data::AutosavePath()));
      EXPECT_FALSE(p.WorkDb().BackgroundCheckpointRunning());
      // The tasks the writer handed back meanwhile find the write ended.
      shell.RunHandedBack(100);
      EXPECT_EQ(Boxes("Błąd zapisu pliku!"), 0u);
      EXPECT_TRUE(AfterAKill(p.WorkDb().Folder()) == Rows(p.WorkDb()));
    }
  }
}

// A file step that fails in the write away (a full disk, a broken one) is told, not swallowed, and
// costs nothing: the work folder keeps every change, and the next tick writes the copy.
TEST_F(BackgroundAutosaveTest, AFailedWriteIsToldAndKeepsEveryChange) {
  data::Program& p = P();
  // The renames of a tick: the copy's, then the work tables' beside them and into place.
  // The second tick's count: the first writes every table the fixture changed.
  uint64_t renames = 0;
  for (int tick = 0; tick < 2; ++tick) {
    EditRoute(1);
    files::StepProbe probe;
    ASSERT_TRUE(data::StartAutosave(data::AutosavePath()));
    ASSERT_TRUE(RunUntilWritten());
    renames = probe.Count(files::Step::Rename);
  }
  ASSERT_GE(renames, 5u);
  struct Case {
    const char* name;
    files::Step kind;
    uint64_t n;
    int err;
    bool tablesTold;  // else the copy's failure, written again the emergency way
  };
  for (const Case c : {Case{"the copy's file", files::Step::Create, 1, ENOSPC, false},
                       Case{"a table's file beside it", files::Step::Rename, 2, EIO, true},
                       Case{"the last table into place", files::Step::Rename, renames, EIO, true}}) {
    SCOPED_TRACE(c.name);
    EditRoute(1);
    shell.ClearCalls();
    {
      files::StepProbe probe;
      probe.FailAt(c.kind, c.n, c.err);
      ASSERT_TRUE(data::StartAutosave(data::AutosavePath()));
      ASSERT_TRUE(RunUntilWritten());
      EXPECT_TRUE(probe.Fired());
    }
    EXPECT_EQ(Boxes("Błąd zapisu pliku!"), c.tablesTold ? 1u : 0u);
    if (!c.tablesTold) {
      bool emergency = false;
      for (const ShellCall& call : shell.Calls())
        emergency = emergency || (call.kind == Kind::ShowHintStrip && call.line1.find("awaryjną") != std::string::npos);
      EXPECT_TRUE(emergency);
    }
    EditRoute(2);
    EXPECT_TRUE(AfterAKill(p.WorkDb().Folder()) == Rows(p.WorkDb()));
    shell.ClearCalls();
    ASSERT_TRUE(data::StartAutosave(data::AutosavePath()));
    ASSERT_TRUE(RunUntilWritten());
    EXPECT_EQ(Boxes("Błąd zapisu pliku!"), 0u);
    EXPECT_TRUE(AfterAKill(p.WorkDb().Folder()) == Rows(p.WorkDb()));
  }
}

// The checkpoint the work tables' journal asks for when an edit's commit takes it past its limit
// (made small here) is written by the autosave's writer while the user goes on editing: every
// edit reaches the folder a start after a kill finds, a failed step is told once and keeps every
// change, and without a window loop to hand back to, the commit checkpoints at once as before.
TEST_F(BackgroundAutosaveTest, TheCheckpointAnEditForcesIsWrittenAwayFromTheWindow) {
  data::Program& p = P();
  tables::Database& work = p.WorkDb();
  work.Checkpoint();
  EditRoute(1);
  const uint64_t edit = work.JournalSize();
  ASSERT_GT(edit, 0u);
  // Past it with the fourth edit; twice it, where the commit checkpoints at once, not before the
  // eighth.
  work.SetAutoCheckpointBytes(edit * 7 / 2);
  // The renames of the write: the work tables' files beside them, then into place; counted by the
  // first case.
  uint64_t renames = 0;
  constexpr uint64_t kLast = ~uint64_t{0};
  struct Case {
    const char* name;
    bool handingBack;
    uint64_t failingRename;  // 0: none
  };
  for (const Case c : {Case{"away", true, 0}, Case{"a file beside its table fails", true, 1},
                       Case{"the last file into place fails", true, kLast}, Case{"no window loop", false, 0}}) {
    SCOPED_TRACE(c.name);
    shell.SetHandingBack(c.handingBack);
    shell.ClearCalls();
    work.Checkpoint();
    for (int i = 0; i < 3; ++i) EditRoute(1);
    ASSERT_FALSE(data::BackgroundWriteRunning());
    std::optional<files::StepProbe> probe;
    probe.emplace();
    if (c.failingRename) probe->FailAt(files::Step::Rename, c.failingRename == kLast ? renames : c.failingRename, EIO);
    EditRoute(2);  // past the limit
    if (!c.handingBack) {
      EXPECT_FALSE(data::BackgroundWriteRunning());
      EXPECT_EQ(work.JournalSize(), 0u);
      EXPECT_TRUE(AfterAKill(work.Folder()) == Rows(work));
      continue;
    }
    EXPECT_TRUE(data::BackgroundWriteRunning());
    EXPECT_TRUE(work.BackgroundCheckpointRunning());
    EXPECT_GT(work.JournalSize(), 0u);
    EXPECT_FALSE(data::StartAutosave(data::AutosavePath())) << "the tick waits for the write under way";
    EditRoute(3);
    shell.RunHandedBack(50);
    EditRoute(4);
    ASSERT_TRUE(RunUntilWritten());
    if (c.failingRename) EXPECT_TRUE(probe->Fired());
    else renames = probe->Count(files::Step::Rename);
    probe.reset();
    EXPECT_EQ(Boxes("Błąd zapisu pliku!"), c.failingRename ? 1u : 0u);
    EXPECT_FALSE(work.BackgroundCheckpointRunning());
    EXPECT_TRUE(AfterAKill(work.Folder()) == Rows(work));
    // The next edit goes on as ever; a save writes every table, those the failure left too.
    EditRoute(5);
    EXPECT_TRUE(AfterAKill(work.Folder()) == Rows(work));
    data::WaitForBackgroundWrite();
    work.Checkpoint();
    EXPECT_EQ(work.JournalSize(), 0u);
    EXPECT_TRUE(AfterAKill(work.Folder()) == Rows(work));
  }
}

}  // namespace
}  // namespace datatest
