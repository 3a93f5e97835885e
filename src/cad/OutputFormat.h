#pragma once
// The CAD output formats, their variants and the generator settings a drawing run reads.
#include <filesystem>
#include <string>
#include <string_view>

namespace cad {

// Item index of the generator's "Format pliku:" (CONFIG R1).
enum class TOutputFormat : int { Scr1 = 0, Scr2 = 1, Scr3 = 2, Mst = 3, Dxf = 4, Cdl = 5 };
// Item index of "Wersja" (CONFIG R2): MST A ".mst" / B ".skm"; DXF A version 2000 / B R12.
enum class TOutputVariant : int { A = 0, B = 1 };
// "Przekroje" (CONFIG R4): how closed sections are drawn.
enum class TSectionMode : int { Empty = 0, Filled = 1, Hatched = 2 };  // "puste", "wypełnione", "kreskowane"
// "Skala rysunku" of the plan output.
enum class TPlanDrawingScale : int { Scale1000 = 0, Scale1 = 1, AsScreen = 2 };  // "1 : 1000", "1 : 1", "wg ustawień"

inline bool IsScr(TOutputFormat f) { return f == TOutputFormat::Scr1 || f == TOutputFormat::Scr2 || f == TOutputFormat::Scr3; }

// The generator panel's settings as a drawing run reads them. The panel and CONFIG.DB own them;
// the generation command copies them in before it opens the file.
struct TGeneratorSettings {
  TOutputFormat Format = TOutputFormat::Dxf;            // R1
  TOutputVariant Variant = TOutputVariant::A;           // R2
  TSectionMode SectionMode = TSectionMode::Filled;      // R4
  bool HatchOnLayerZero = false;                        // R5: "Warstwa kresk." = layer "0"
  int HatchDensity = 0;                                 // R6: 0 "mała", 1 "średnia", 2 "duża"
  bool OneColour = false;                               // C8 "Jeden kolor"
  bool NoPolishLetters = false;                         // C9 "Brak polskich liter"
  bool EraseAll = true;                                 // G5 "_erase _all"
  bool UcsWorld = true;                                 // G6 "_UCS _World"
  int LtScale = 200;                                    // G7: line-type scale x 100
  std::string OsModeText = "16383";                     // the OSMODE edit as typed
  bool PolishLineTypes = false;                         // G9 "2011, 2012PL"
  std::string FileName;                                 // Txt4; empty = "Rysunek"
  TPlanDrawingScale PlanScale = TPlanDrawingScale::Scale1000;  // RGSkala
  bool PlanUtilities = false;                           // "dołącz uzbrojenie terenu"
  bool Route3D = false;                                 // "Trasa sieci w 3D"

  bool Scr() const { return IsScr(Format); }
  bool DxfR12() const { return Format == TOutputFormat::Dxf && Variant == TOutputVariant::B; }
  bool MstA() const { return Format == TOutputFormat::Mst && Variant == TOutputVariant::A; }
  bool MstB() const { return Format == TOutputFormat::Mst && Variant == TOutputVariant::B; }
};

// ".scr", ".mst"/".skm", ".dxf", ".cdl".
std::string_view DrawingFileExtension(TOutputFormat format, TOutputVariant variant);
// Block files: ".dwg" (SCR), "" (MST), ".dxf" (DXF), ".prt" (CDL).
std::string_view BlockFileExtension(TOutputFormat format);
// The wait-notice tail: " w formacie SCR", " w formacie SKM", " w formacie MST", ...
std::string_view FormatNoticeSuffix(TOutputFormat format, TOutputVariant variant);
// The CAD program the panel names for a format and variant ("AutoCAD", "DXF R12", ...).
std::string_view CadProgramLabel(TOutputFormat format, TOutputVariant variant);

// The file name, without folder and extension, of a run's drawing: the profile's is the name of
// the settings (Txt4; "Rysunek" when empty), the plan's that name with "_plan" after it, so that
// Ctrl+F4 never writes over the profile F4 wrote.
std::string DrawingBaseName(std::string_view settingsName, bool plan);

// Whether a drawing's file name (Txt4) is a bare name that stays inside the output folder on
// every system the file may be opened on: not empty, no folder part or drive, no dot or blank at
// either end (so not "." or ".."), no control characters and none of \ / : * ? " < > |, no device name
// (CON, NUL, COM1 ...), and short enough for its extension.
bool IsBareDrawingFileName(std::string_view name);

}  // namespace cad
