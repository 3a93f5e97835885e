#pragma once
// The layout of a project file: one Paradox table whose rows are a tag column "Tabela" and the
// common row's fields, a header row first, then tagged groups of rows; where each setting and map
// cell sits, and the file states. Readers of older formats need it without the reading itself.
#include <cstdint>

#include "data/RowFields.h"

namespace data {

inline constexpr const char* kWorkCopyName = "Baza31.DB";
inline constexpr int kProjectFileFieldCount = 42;  // Tabela, N0..N40

// Project numbers a file may carry; anything outside is a damaged file.
inline constexpr int32_t kMaxProjectNumber = 99999;

// A row of the file: the tag "Tabela", then the common row, whose field k is FileField(k).
inline constexpr int kTagField = 0;
constexpr int FileField(int k) { return k + 1; }
static_assert(kTagField == 0 && FileField(field::kCommonRowCount) == kProjectFileFieldCount);

// The header row (tagged with the version text) keeps the file's settings in the common row's
// fields, each with a meaning of its own.
namespace headerrow {
inline constexpr int CurrentProject = field::Projekt;
inline constexpr int OriginX = field::Kolektor;   // the plan sheet's origin, whole metres
inline constexpr int OriginY = field::Profil;
inline constexpr int PlanScale = field::Trasa;    // the plan's scale choice; null: the fourth
inline constexpr int InUse = field::Wersja;       // 1 from a write until a clean close
inline constexpr int Collisions = field::Obiekt;  // bit 0: crossings shown, bit 1: inner ones too
inline constexpr int GeoXY = field::PZ;           // above 0: geographic coordinates
inline constexpr int MapNumber = field::ODC;
inline constexpr int DrawingScale = field::ID;    // the drawing scale choice, as text
inline constexpr int MapSet = field::Nr;
inline constexpr int DetailLevel = field::Pkt;    // the detail level choice, as text
inline constexpr int FirstMapLayer = field::RTp;  // the map layer choices, kMapLayers in a row
inline constexpr int kMapLayers = 5;
inline constexpr int PlanPanX = field::K1;
inline constexpr int PlanPanY = field::K2;
inline constexpr int PlanWidth = field::K4;
inline constexpr int ProfilePanX = field::RC1;    // the profile sheet's values are texts
inline constexpr int ProfilePanY = field::RC2;
inline constexpr int ProfileWidth = field::RC4;
inline constexpr int ProgramId = field::Typ;      // the program that wrote the file
inline constexpr int State = field::Mat;          // the file state
inline constexpr int Folder = field::Opis1;       // the file's folder (older files: its state)
inline constexpr int Title = field::Opis2;        // the file's bare name
}  // namespace headerrow

// A map row (tag "0"): the DXF map (index 0) or a bitmap map (index 1, 2, ...) with the values and
// texts of its three cells (calibration X, calibration Y, scale).
namespace maprow {
inline constexpr int Index = field::Projekt;
inline constexpr int Folder = field::Opis1;
inline constexpr int FileName = field::Opis2;
inline constexpr int CellValue[3] = {field::K1, field::K2, field::K4};
inline constexpr int CellText[3] = {field::RC1, field::RC2, field::RC4};
}  // namespace maprow

// An import-kind row (tag "7"): its index and key; the kind's texts sit in their own fields
// (field::Stat, Typ, Rodz, Dn, Mat).
namespace kindrow {
inline constexpr int Index = field::Projekt;
inline constexpr int Key = field::Nr;
}  // namespace kindrow

// Where the file keeps each setting is fixed by files already written.
static_assert(headerrow::CurrentProject == 0 && headerrow::OriginX == 1 && headerrow::OriginY == 2 &&
              headerrow::PlanScale == 3 && headerrow::InUse == 4 && headerrow::Collisions == 5 &&
              headerrow::GeoXY == 6 && headerrow::MapNumber == 7 && headerrow::DrawingScale == 9 &&
              headerrow::MapSet == 10 && headerrow::DetailLevel == 11);
static_assert(headerrow::FirstMapLayer == 18 && headerrow::FirstMapLayer + headerrow::kMapLayers - 1 == 22);
static_assert(headerrow::PlanPanX == 23 && headerrow::PlanPanY == 24 && headerrow::PlanWidth == 26 &&
              headerrow::ProfilePanX == 27 && headerrow::ProfilePanY == 28 && headerrow::ProfileWidth == 30);
static_assert(headerrow::ProgramId == 32 && headerrow::State == 36 && headerrow::Folder == 39 &&
              headerrow::Title == 40);
static_assert(maprow::Index == 0 && maprow::Folder == 39 && maprow::FileName == 40);
static_assert(maprow::CellValue[0] == 23 && maprow::CellValue[1] == 24 && maprow::CellValue[2] == 26 &&
              maprow::CellText[0] == 27 && maprow::CellText[1] == 28 && maprow::CellText[2] == 30);
static_assert(kindrow::Index == 0 && kindrow::Key == 10 && field::Stat == 31 && field::Typ == 32 &&
              field::Rodz == 33 && field::Dn == 34 && field::Mat == 36);

// File states (FileState).
inline constexpr const char* kStateCurrent = "Aktualny";
inline constexpr const char* kStateUnsaved = "Nie zapisany";
inline constexpr const char* kStateRecovered = "Odzyskany";
inline constexpr const char* kStateInterrupted = "Przerwany";
inline constexpr const char* kStateNew = "Nowy";
inline constexpr const char* kStateReadOnly = "Tylko do odczytu";
// "wersja 3.0" and "wersja 3.0 do odczytu": DataImport30.h.
inline constexpr const char* kStateEmpty = "Pusty";

// The bare name of the autosave copy and of the demonstration file.
inline constexpr const char* kAutosaveTitle = "$$$";
inline constexpr const char* kDemoTitle = "demo";

}  // namespace data
