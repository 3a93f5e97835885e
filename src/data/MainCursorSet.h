#pragma once
// Unit DataDBF.
// The main data module: the cursors over the work tables that follow the user's current project,
// profile and row, and that the sheets are bound to.
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "platform/tables/Cursor.h"

namespace data {

class Program;
struct TRouteEditOrigin;

class TDM {
  // Declared before the cursors, so that it goes after them: their handlers call these objects.
  std::vector<std::shared_ptr<void>> handlers_;

 public:
  explicit TDM(Program& program);
  ~TDM();

  tables::Cursor Projekty{"Projekty"}, Profile{"Profile"}, Trasa{"Trasa"}, Wykopy{"Wykopy"},
      Obiekty{"Obiekty"}, Warstwy{"Warstwy"}, Odwierty{"Odwierty"}, Opisy{"Opisy"}, CfgTxt{"CfgTxt"},
      CfgDwg1{"CfgDwg1"}, CfgDwg2{"CfgDwg2"}, CfgDwgAll{"CfgDwgAll"}, TableDest{"TableDest"},
      Table32{"Table32"}, TableVer{"TableVer"};

  // Creation: column alignments, display formats and the decimal mark.
  void DMCreate();
  // The work folder under the data folder (created when missing); every cursor gets it.
  void SetWorkFolder();
  void OpenProjectTables();
  void CloseProjectTables();
  // Replaces the work tables by empty ones and reopens everything.
  void ResetWorkDatabase();
  void PostProjectTables();
  void FirstAllProjectTables();
  void RefreshProjectTables();
  // Copies the auxiliary route cursor's current row into RouteSlots[slot].
  void SnapshotRoutePoint(int slot);
  // The edited node as RouteSlots slot 1 holds it, with the edited field, into the edit's origin.
  void SaveRouteEditOrigin(TRouteEditOrigin& origin, int32_t changedField);

  // Builds the display patterns of the route cursor's Mb and Odl with this many decimals
  // (the route sheet's precision switch).
  void SetRoutePrecision(int decimals);
  int RoutePrecision() const { return routeDecimals_; }

  // The cursor of this module with that name; nullptr when there is none.
  tables::Cursor* CursorNamed(std::string_view name);

  // Keeps an object whose operations the cursors' event handlers call for as long as the module.
  void KeepHandlers(std::shared_ptr<void> handlers) { handlers_.push_back(std::move(handlers)); }
  // Set once the edit layer attached the tables' events.
  bool EventsAttached = false;

 private:
  // Display decimals and alignments of DMCreate, put on the field objects once they exist (after
  // the cursors open) and again whenever the tables are reopened.
  void ApplyDisplayFormats();
  bool CfgDwg1FilterRecord(tables::Cursor& c);
  bool CfgDwg2FilterRecord(tables::Cursor& c);

  Program& p_;
  bool cursorsSetUp_ = false;
  bool displayFormats_ = false;
  int routeDecimals_ = 2;
};

}  // namespace data
