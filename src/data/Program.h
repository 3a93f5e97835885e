#pragma once
// The program-wide values and the data modules of one run. Start-up creates one Program over the
// data folder; tests create a fresh one over a fresh folder. Code reaches the current one by App().
#include <array>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include "data/RestorePoints.h"
#include "data/ProgramListener.h"
#include "platform/ui/WindowHooks.h"
#include "platform/tables/Database.h"
#include "platform/ui/Controls.h"

namespace files {
class AdvisoryLock;
}

namespace data {

class BackgroundWrite;
class TDM;
class TDP;
class TDMC;
class TDMT;
class TDTK;
class TDZ;
struct TDrawingConfig;

// A copy of one route node of the auxiliary route cursor, taken before an edit is applied.
struct TRouteSlot {
  int32_t PZ = 0, ODC = 0;
  long double Mb = 0;
  std::string Pkt, OID;
  long double Odl = 0;
  int32_t Nr = 0;
  long double RTi = 0, Kt = 0, Az = 0, X = 0, Y = 0, OX = 0, OY = 0;
  std::string Typ;
  std::array<std::string, 4> ORC;  // ORC1..ORC4
  std::string ODn, Ozn2;
};

// The state of a route edit before it is applied, for the route-change report's undo.
struct TRouteEditOrigin {
  uint8_t RouteModel = 0;
  int32_t ChangedField = 0;
  int32_t Kolektor = 0, Profil = 0, Trasa = 0;
  double Mb = 0;
  std::string Pkt;
  double Odl = 0, Kt = 0, Az = 0;
  long double X = 0, Y = 0;
};

// The keys of the profile being edited, as they were before the edit.
struct TSavedProfileKeys {
  int32_t Projekt = 0, Kolektor = 0, Profil = 0, Trasa = 0;
  int32_t ParentProfil = 0, ParentTrasa = 0;
  std::string ID, Pkt, Stat;
};

// What an edit leaves for a later command. Each field says which later command reads it; what
// lives for one edit only is held by the edit (data::RouteEdit).
struct TEditCarryOver {
  // The route model in force: the main window's choice or the route sheet's "Stałe wsp. PZ",
  // switched by some edits for their own length and set back from the main window after them.
  uint8_t RouteModelSpatial = 0;
  // An inserted route row waiting for its first value: BeforeInsert decides whether it is appended
  // after the last node and copies its neighbours into the slots (0 the point before, 1 the point
  // at its place); the command that types its distance or position reads them. A node edit takes
  // slot 1 again when it begins.
  uint8_t AppendAtEnd = 0;
  std::array<TRouteSlot, 2> RouteSlots;
  // From the route cursor's BeforeDelete to its AfterDelete: the grid deletes a row with no
  // commit around the two events.
  uint8_t NodeDeletePending = 0;
  // Set while a length change re-keys a profile's rows: a key violation then is the computation's
  // fault, not the user's. The exception hook reads and clears it when an error ended the
  // change, after the edit has unwound.
  bool RouteChangeInProgress = false;
  // The point name of the object row that was current when the last object edit or insert began:
  // a distance typed into a new row, in a later command, is measured from it.
  std::string LastObjectAnchor;
  // The keys of the profile row whose edit began, read when the row is posted (a later command of
  // the network sheet).
  TSavedProfileKeys SavedProfileKeys;
};

// Background maps of the plan and attributes of imported map entities, stored in project files.
struct TRecordDXF {
  std::string Folder;    // a folder, or the key "dirprj" (projects folder) or "dirmap" (maps folder)
  std::string FileName;  // bare file name
};
struct TPoleMap {
  std::string Text;
  long double Value = 0;
};
struct TRecordMapa {
  std::string Folder, FileName;
  std::array<TPoleMap, 3> Cells;  // calibration X, calibration Y, scale
};
struct TImportKindEntry {
  int64_t Key = 0;
  std::string Stat, Typ, Rodz, Mat, Dn;
};
struct TPlanMaps {
  TRecordDXF DxfMapRef;
  std::vector<TRecordMapa> BitmapMapList;
  std::array<int32_t, 5> MapLayerChoice{};
  std::vector<TImportKindEntry> ImportKindList;
  int32_t OriginX = 0, OriginY = 0;  // the plan sheet's coordinate origin, whole metres
};

// The open project file and the program's file settings.
struct TFileValues {
  static constexpr const char* kUntitled = "Bez nazwy";
  std::string FilePath = kUntitled;   // full path of the open file
  std::string FileTitle = kUntitled;  // its bare name (no folder, no extension)
  std::filesystem::path FileFolder;   // its folder (the projects folder while untitled)
  std::string FileState = "Pusty";    // "Aktualny", "Nie zapisany", "Odzyskany", ...
  std::string LoadedVersion = "5.0";  // version text of the file read last ("3.0": version 3.0)
  std::string LoadedProgramId;        // program identification of the file read last
  bool DataModified = false;          // the work tables changed since the last save
  bool RestartRequired = false;       // a fatal error asked for a save and a restart
};

class Program {
 public:
  // Sets the folders under the data folder (nothing is created or opened) and becomes App().
  explicit Program(std::filesystem::path dataFolder);
  ~Program();
  Program(const Program&) = delete;
  Program& operator=(const Program&) = delete;

  // Folders.
  std::filesystem::path DataFolder, TemplateFolder, ConfigFolder, WorkFolder, StatementsFolder;

  // Program-wide flags.
  bool BusyFlag = false;  // set while code fills tables or computes; change handlers return at once
  bool Closing = false;
  bool FatalCloseArmed = false;  // a fatal error asked the shell to end the program by a timer

  // What a route edit leaves for a later command (what lives for one edit only is the commit's:
  // data::RouteEdit).
  TEditCarryOver CarryOver;
  // Set while the text-configuration window is open, consumed when it is left: the dictionary,
  // the utility/fitting/element texts, the pipe or well catalogues changed.
  uint8_t DictionaryChanged = 0, ObjectTextsChanged = 0, CatalogueTextsChanged = 0;
  // The project's default node data (Typ, Dn, Dw) changed: the next recalculation after a setting
  // change applies the catalogues again.
  bool ProjectDefaultsChanged = false;

  // Declared before the modules: their cursors close before the tables go.
  tables::Session Session;
  ui::Controls Controls;
  ui::WindowHooks Hooks;
  std::unique_ptr<TDrawingConfig> DrawingConfig;

  std::unique_ptr<TDM> DM;
  std::unique_ptr<TDMT> DMT;
  std::unique_ptr<TDZ> DZ;  // the statement tables
  std::unique_ptr<TDMC> DMC;
  std::unique_ptr<TDP> DP;
  std::unique_ptr<TDTK> DTK;  // the crossing search's cursors

  // Project files.
  TFileValues File;
  TPlanMaps PlanMaps;
  // The main window's current project number (from the header of the file read last).
  int32_t CurrentProject = 1;
  // The lock file of the open file: its path while this program holds it.
  std::filesystem::path LockFilePath, HeldLockPath;
  std::unique_ptr<files::AdvisoryLock> LockFileHandle;
  // Records whether the project data changed since the last save (and tells the shell); a change
  // also drops the restore points ahead of the current one, and their files.
  void SetDataModified(bool modified);
  // Undo and redo over restore points.
  TRestoreHistory Restore;
  // Writes a point's files away from the window's thread (the point an undo keeps the unsaved
  // changes as): one at a time, waited for before a point is saved or restored.
  std::unique_ptr<BackgroundWrite> PointWrites;
  // Publishes the restore-point commands' state and counters through the control registry.
  void ShowRestorePointState();
  // The windows listening, told in the order they came.
  void AddListener(TProgramListener* l);
  void RemoveListener(TProgramListener* l);
  void Tell(void (TProgramListener::*notice)());
  // What a command changed for the windows: gathered while an action is open and told once when
  // the outermost one ends (ProgramChanged), told at once outside an action.
  void Changed(const TChanges& changes);

  // The work and configuration folders as table folders of the session.
  tables::Database& WorkDb();
  tables::Database& ConfigDb();
  tables::Database& StatementsDb();

  // The main window's caption while no project exists; the shell may set its own.
  std::string ProgramTitle = "Profile i plany sieci";
  // Written into every project file: the version text and this program's identification.
  std::string VersionText = "{7.33c}";
  std::string ProgramId = "ProfilePlanyLx";  // at most 15 characters
  std::filesystem::path ProjectsFolder, ArchiveFolder, BackupFolder;

  // Registers once per run that route, object and description rows follow their profile; both
  // cursor sets call it before opening the work tables (the tables must exist).
  void EnsureProfileCascades();

  // The user's office name, a program-wide text of the shell that drawings and lists show too.
  std::string OfficeName;
  // The current project's node type, expanded; set by every node update of the computation.
  std::string DefaultNodeType;

  // What a layer above this one keeps for one run (the computation's label dictionary and
  // catalogue values): made on first use, gone with the program.
  template <class T>
  T& LayerState();

 private:
  tables::Database* cascadesOn_ = nullptr;
  Program* previous_ = nullptr;  // the program that was App() before this one
  std::vector<TProgramListener*> listeners_;
  TChanges pending_;
  void TellChanges();
  struct LayerStateSlot {
    std::type_index type;
    std::shared_ptr<void> value;
  };
  std::vector<LayerStateSlot> layerStates_;
};

template <class T>
T& Program::LayerState() {
  const std::type_index type(typeid(T));
  for (const LayerStateSlot& s : layerStates_)
    if (s.type == type) return *static_cast<T*>(s.value.get());
  layerStates_.push_back({type, std::make_shared<T>()});
  return *static_cast<T*>(layerStates_.back().value.get());
}

// Sets BusyFlag for a stretch of work and gives it back the state it found, however the work ends.
class BusyScope {
 public:
  explicit BusyScope(Program& p) : p_(p), was_(p.BusyFlag) { p_.BusyFlag = true; }
  ~BusyScope() { p_.BusyFlag = was_; }
  BusyScope(const BusyScope&) = delete;
  BusyScope& operator=(const BusyScope&) = delete;

 private:
  Program& p_;
  bool was_;
};

// Sets BusyFlag and clears it at the end, also when an error ends the run early (a run that
// starts busy ends idle, unlike BusyScope).
class BusyRun {
 public:
  explicit BusyRun(Program& p) : p_(p) { p_.BusyFlag = true; }
  ~BusyRun() { p_.BusyFlag = false; }
  BusyRun(const BusyRun&) = delete;
  BusyRun& operator=(const BusyRun&) = delete;

 private:
  Program& p_;
};

// The current program; raises std::logic_error when none exists.
Program& App();
bool HasApp();

}  // namespace data
