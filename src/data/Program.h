#pragma once
// The program-wide values and the data modules of one run. Start-up creates one Program over the
// data folder; tests create a fresh one over a fresh folder. Code reaches the current one by App().
#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "platform/tables/Database.h"
#include "shell/Controls.h"

namespace data {

class TDM;
class TDP;
class TDMC;
class TDMT;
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

// Operations of other subsystems that the data modules call. Each has a working default (file
// copies) or does nothing until its subsystem sets it.
struct NeighbourHooks {
  // Shell: copies of template tables. They return false after reporting a failure (the box, the
  // fatal-close timer); the caller then stops silently. The cursors on the target folder's tables
  // must be closed; the defaults unload those tables from the session and replace the files all
  // together or not at all.
  std::function<bool(const std::filesystem::path& from, const std::filesystem::path& to)> CopyReportTemplates;
  std::function<bool(const std::filesystem::path& from, const std::filesystem::path& to)> CopyProjectTableFiles;
  std::function<bool(const std::filesystem::path& from, const std::filesystem::path& to)> CopyConfigTemplates;
  std::function<void()> ResetSheetPages;
  std::function<void()> LoadProjectDrawingConfig;
  std::function<void()> ShowMainFormOptions, ShowGeologyOptions, ShowSegmentOptions, ShowPlanViewOptions,
      ShowProjectOptions, ShowDictionaryOptions, UpdateOptionControlStates;
  std::function<std::string(std::string_view group)> FormatGroupCaption;
  // Statements and crossing detection open their own cursors around a reset of the work tables.
  std::function<void()> OpenStatementTables, CloseStatementTables;
  std::function<void()> OpenCrossingTables, CloseCrossingTables;
  // The plan sheet's scale (drawing units per metre of plan) that plan text heights are divided by.
  std::function<double()> PlanScale;
  // Previews.
  std::function<void(bool updateCrossings, bool extentsA, bool extentsB)> RegenerateProfileView;
  std::function<void(int project, bool force)> RegeneratePlanView;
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

  // Route edit state.
  int32_t ChangedField = 0;
  uint8_t AppendAtEnd = 0, EditedIsLast = 0, RouteModelSpatial = 0;
  int32_t RouteLastKey = 0, EditedNodeKey = 0;
  uint8_t NodeDeletePending = 0;
  int32_t RelocatedTerrainCount = 0, RelocatedObjectCount = 0;
  std::array<TRouteSlot, 2> RouteSlots;
  TRouteEditOrigin RouteEditOrigin;
  TSavedProfileKeys SavedProfileKeys;

  // Declared before the modules: their cursors close before the tables go.
  tables::Session Session;
  shell::Controls Controls;
  NeighbourHooks Hooks;
  std::unique_ptr<TDrawingConfig> DrawingConfig;

  std::unique_ptr<TDM> DM;
  std::unique_ptr<TDMT> DMT;
  std::unique_ptr<TDMC> DMC;
  std::unique_ptr<TDP> DP;

  // The work and configuration folders as table folders of the session.
  tables::Database& WorkDb();
  tables::Database& ConfigDb();

  // The main window's caption while no project exists; the shell may set its own.
  std::string ProgramTitle = "Profile i plany sieci";

  // Registers once per run that route, object and description rows follow their profile; both
  // cursor sets call it before opening the work tables (the tables must exist).
  void EnsureProfileCascades();

 private:
  tables::Database* cascadesOn_ = nullptr;
  Program* previous_ = nullptr;  // the program that was App() before this one
};

// The current program; raises std::logic_error when none exists.
Program& App();
bool HasApp();

}  // namespace data
