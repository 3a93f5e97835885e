#include "data/Program.h"

#include <algorithm>
#include <cstdio>
#include <stdexcept>
#include <string>

#include "data/ControlNames.h"
#include "data/SettingsModules.h"
#include "data/MainCursorSet.h"
#include "data/AuxCursorSet.h"
#include "data/BackgroundWrite.h"
#include "data/CrossingCursors.h"
#include "data/DrawingConfig.h"
#include "data/ProjectFile.h"
#include "data/SettingsResources.h"
#include "data/StatementCursors.h"
#include "data/TableLayouts.h"
#include "platform/files/FileServices.h"

namespace data {

namespace fs = std::filesystem;

namespace {

Program* g_current = nullptr;

}  // namespace

Program::Program(fs::path dataFolder)
    : DataFolder(std::move(dataFolder)), PointWrites(std::make_unique<BackgroundWrite>()) {
  TemplateFolder = DataFolder / std::string(kTemplateFolderName);
  ConfigFolder = DataFolder / std::string(kConfigFolderName);
  WorkFolder = DataFolder / std::string(kWorkFolderName);
  StatementsFolder = DataFolder / std::string(kStatementFolderName);
  // The shell puts its own choices here at start-up.
  ProjectsFolder = DataFolder / "PROJEKTY";
  ArchiveFolder = DataFolder / "ARCHIWUM";
  BackupFolder = DataFolder / "KOPIE";
  File.FileFolder = ProjectsFolder;

  previous_ = g_current;
  g_current = this;
  DrawingConfig = std::make_unique<TDrawingConfig>();
  // The vertical descriptions and the statements are rebuilt from the route and object tables
  // before every use.
  for (const char* derived : {"BAZA5.DB", "Zestaw1.DB", "ZESTAW3.DB", "ZESTAW5.DB", "ZESTAW6.DB"})
    Session.SetDerivedTable(derived);
  // A work copy file damaged by a power cut is written anew before the journal is replayed onto it.
  Session.SetTableRebuilder([this](const fs::path& file) { return RebuildWorkCopyFile(WorkFolder, file); });
  // A journal grown past its limit is checkpointed away from the window's thread.
  Session.SetCheckpointStarter([this](tables::Database& db) { return StartCheckpointAway(*this, db); });
  Session.SetCheckpointFailed([](tables::Database& db, const std::exception_ptr& error) { TellCheckpointFailed(db, error); });
  Session.SetActionEnded([this](const std::string& failure) {
    if (!failure.empty()) pending_ |= TChanges{.NotSaved = failure};
    TellChanges();
  });
  // Creation order of the modules: the main set first, the statement tables third, the auxiliary
  // set and the crossing cursors last.
  DM = std::make_unique<TDM>(*this);
  DM->DMCreate();
  DMT = std::make_unique<TDMT>(*this);
  DZ = std::make_unique<TDZ>(*this);
  DMC = std::make_unique<TDMC>(*this);
  DP = std::make_unique<TDP>(*this);
  DTK = std::make_unique<TDTK>(*this);
}

Program::~Program() {
  // Cursors first, so that every table is free when the session writes and closes its folders.
  auto quietly = [](auto&& f) {
    try {
      f();
    } catch (const std::exception& e) {
      std::fprintf(stderr, "Closing the data modules: %s\n", e.what());
    }
  };
  if (DTK) quietly([&] { DTK->CloseCrossingTables(); });
  if (DZ) quietly([&] { DZ->CloseStatementTables(); });
  if (DP) quietly([&] { DP->CloseAuxTables(); });
  if (DM) {
    quietly([&] { DM->CloseProjectTables(); });
    quietly([&] {
      DM->TableDest.Close();
      DM->Table32.Close();
      DM->TableVer.Close();
    });
  }
  if (DMC) quietly([&] { DMC->Config.Close(); });
  if (DMT) quietly([&] {
      DMT->Dane.Close();
      DMT->Zestaw.Close();
      DMT->Wymiary.Close();
    });
  quietly([&] { Session.Close(); });
  LockFileHandle.reset();
  if (g_current == this) g_current = previous_;
}

void Program::AddListener(TProgramListener* l) {
  if (std::find(listeners_.begin(), listeners_.end(), l) == listeners_.end()) listeners_.push_back(l);
}

void Program::RemoveListener(TProgramListener* l) { std::erase(listeners_, l); }

void Program::Tell(void (TProgramListener::*notice)()) {
  // A copy: a window told may close another, which then is not told.
  const std::vector<TProgramListener*> told = listeners_;
  for (TProgramListener* l : told)
    if (std::find(listeners_.begin(), listeners_.end(), l) != listeners_.end()) (l->*notice)();
}

void Program::Changed(const TChanges& changes) {
  pending_ |= changes;
  if (Session.ActionDepth() == 0) TellChanges();
}

void Program::TellChanges() {
  if (!pending_.Any()) return;
  const TChanges changes = pending_;
  pending_ = {};
  const std::vector<TProgramListener*> told = listeners_;
  for (TProgramListener* l : told)
    if (std::find(listeners_.begin(), listeners_.end(), l) != listeners_.end()) l->ProgramChanged(changes);
}

void Program::SetDataModified(bool modified) {
  File.DataModified = modified;
  if (modified && Restore.Position > 0) {
    const int32_t top = Restore.Top;
    NoteDataChange(Restore);
    // The points ahead are gone for good: their files go now, not with the history.
    if (Restore.Top < top) DropRestorePoints(*this, Restore.Top + 1, top);
    ShowRestorePointState();
  }
  Changed({.Modified = true});
}

void Program::ShowRestorePointState() {
  const TRestoreHistory& h = Restore;
  Controls.SetEnabled(ctl::FormMenu.Zapiszpunktprzywracania1, h.SaveEnabled);
  Controls.SetEnabled(ctl::FormMenu.Cofnij1, h.UndoEnabled);
  Controls.SetEnabled(ctl::FormMenu.Dalej1, h.RedoEnabled);
  for (const ctl::SheetViewControls* v : {&ctl::PlanView, &ctl::ProfileView}) {
    Controls.SetEnabled(v->SBPunktPrzywr, h.SaveEnabled);
    Controls.SetEnabled(v->SBCofnij, h.UndoEnabled);
    Controls.SetEnabled(v->SBDalej, h.RedoEnabled);
    Controls.SetText(v->LabelHistoria, HistoryText(h));
    Controls.SetText(v->LabelCofnij, UndoDepthText(h));
  }
}

// The work tables are this program's alone, replaced only by rename: its large ones are read in place.
tables::Database& Program::WorkDb() { return Session.Open(WorkFolder, tables::FolderFiles::ThisProgramOnly); }
tables::Database& Program::ConfigDb() { return Session.Open(ConfigFolder); }
tables::Database& Program::StatementsDb() { return Session.Open(StatementsFolder); }

void Program::EnsureProfileCascades() {
  tables::Database& work = WorkDb();
  if (cascadesOn_ == &work) return;
  AddProfileCascades(work);
  cascadesOn_ = &work;
}

Program& App() {
  if (!g_current) throw std::logic_error("No program is running");
  return *g_current;
}

bool HasApp() { return g_current != nullptr; }

}  // namespace data
