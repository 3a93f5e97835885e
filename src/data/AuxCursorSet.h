#pragma once
// Unit Data_DBF.
// The auxiliary cursor set: the same work tables as the main set, positioned freely by
// computations, drawing and printing; its locators and interpolations along a route; the readers
// of the current auxiliary profile.
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/tables/Cursor.h"

namespace ui {
class Controls;
}

namespace data {

class Program;

class TDP {
 public:
  explicit TDP(Program& program);
  ~TDP();

  tables::Cursor ProjektyPom{"ProjektyPom"}, ProfilePom{"ProfilePom"}, ProfileSpr{"ProfileSpr"},
      TrasaPom{"TrasaPom"}, TrasaSpr{"TrasaSpr"}, TrasaAll{"TrasaAll"}, TrasaPlan2{"TrasaPlan2"},
      TerenSpr{"TerenSpr"}, TerenOdl{"TerenOdl"}, TerenPom{"TerenPom"}, WykopyPom{"WykopyPom"},
      WykopyAll{"WykopyAll"}, ObiektyPom{"ObiektyPom"}, ObiektyOdl{"ObiektyOdl"}, WarstwyPom{"WarstwyPom"},
      OdwiertyPom{"OdwiertyPom"}, OpisyPom{"OpisyPom"}, CfgDwgPom{"CfgDwgPom"}, CfgTxtPom{"CfgTxtPom"},
      CfgDwgAdm{"CfgDwgAdm"};

  // --- the set
  void SetAuxTableFolder();
  void OpenAuxTables();
  void CloseAuxTables();
  void RefreshAuxTables();
  void DetachAuxiliaryCursors();
  void ReattachAuxiliaryCursors();

  // --- positioning
  void SelectProject(int32_t project);  // the main set's Projekty
  void LocateProject(int32_t project);  // 0 = the main set's current project
  void LocateProfile(int32_t collector, int32_t branch, int32_t connection);  // all 0 = the main set's
  void SetProfileListScope(int32_t collector, int32_t branch, bool apply);
  // Brings the auxiliary set onto the main set's project, profile and row.
  void SyncAuxCursor(tables::Cursor& aux, tables::Cursor& main);

  // --- structural numbers and inherited values
  static std::string ProfileIdOfRow(tables::Cursor& c);  // "k", "k.b", "k.b.c"
  std::string CurrentProfileId();
  std::string AuxProfileId();
  std::string ListedProfileId();
  std::string ListedProfileFullId();
  std::string AuxProfileOrProjectText(int profileField, int projectField);
  double AuxProfileOrProjectValue(int field);
  std::string AuxProfileCalcDirection();
  std::string AuxProfileDrawDirection();
  std::string NetworkLevelReferenceCode();
  void RefreshProfileSummary();
  void RefreshProjectSummary();

  // --- record filters of WykopyPom and WykopyAll (WykopyAll's "N8 > 0" is its fixed expression)
  bool WykopyPomFilterRecord(tables::Cursor& c);
  bool WykopyAllFilterRecord(tables::Cursor& c);

  // The cursor of this module with that name; nullptr when there is none.
  tables::Cursor* CursorNamed(std::string_view name);

  // --- locators by key or record number
  void LocateTrasaPomRow(int32_t collector, int32_t branch, int32_t connection, int32_t version,
                         int32_t object, int32_t pz, int32_t odc, int32_t recordNumber);
  void LocateTrasaPomByNr(int32_t recordNumber);
  void LocateTrasaAllByNr(int32_t recordNumber);
  void LocateTerenPomByNr(int32_t recordNumber);
  void LocateObiektyPomByNr(int32_t recordNumber);
  // --- locators by chainage and name
  void SeekTrasaPomAtChainage(double x);
  void SeekWykopyPomAtChainage(double x);
  void SeekTrasaSprAtOrBefore(int32_t p);
  void SeekTrasaSprAfter(int32_t p);
  void SeekTrasaPomAtOrBefore(int32_t p);
  bool LocateRoutePointByName(std::string name, bool report);
  // --- levels
  double InterpolateTerrainLevel(int& terrainRows, std::string_view kind, double x);
  double InterpolateNetworkLevel(double x);
  bool HasDatumLevelChanges();

 private:
  bool WykopyFilterRecord(tables::Cursor& c);
  Program& p_;
  bool cursorsSetUp_ = false;
};

// Whether the candidate row of a cursor over the route table lies within its profile's route: its
// Mb is not above the Mb of the profile's last route node (0 when the profile has no node). The
// last node is found in the table by the row's own profile numbers, so the test moves no cursor
// and holds while cursors are detached from their masters.
bool RowWithinRoute(tables::Cursor& c);

// The segments sheet's start and end level columns named by the main profile's calculation
// direction (they swap their meaning when it runs from the end).
void ShowSegmentDirectionLabels(ui::Controls& ui);

}  // namespace data
