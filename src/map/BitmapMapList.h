#pragma once
// The plan's list of bitmap background maps: where each file lies, how its cells take typed
// values, which map stays selected when one is deleted, the scale from two picked points, where
// the selected map lies on the pane, and the plan origin typed as text. Rules only: the window
// (and its tests) hold the list, the controls and the picture.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "data/Program.h"

namespace view {

// Metres per pixel of a map that was not calibrated.
inline constexpr long double kDefaultMapScale = 0.0424L;
inline constexpr std::string_view kProjectsFolderKey = "dirprj", kMapsFolderKey = "dirmap";
// Cells of a map row: columns 2, 3 and 4 of the grid.
enum TMapCell : int { kCalibrationX = 0, kCalibrationY = 1, kScale = 2 };

struct TMapFolders {
  std::filesystem::path Projects, Maps;
};

struct TResolvedMap {
  std::filesystem::path Path;  // empty: no file
  std::string Note;            // said when the stored folder was not where the file was found
};
// The file of a stored map (or the DXF map): its own folder, the projects folder for "dirprj",
// the maps folder for "dirmap". A folder of a Windows system ("C:\MAPY") does not exist here: the
// bare name is then looked up in the projects and maps folders, ignoring case, and Note says so.
// Only a bare file name is taken (a stored name with a folder part keeps its last part).
TResolvedMap ResolveMapPath(std::string_view folder, std::string_view fileName, const TMapFolders& folders);
// The drawing a block reference of a DXF map names, beside the map (ignoring case); empty when
// there is none. A name is a file name only: one with a folder part, a control character or a
// ".." names no file, so that a map cannot reach outside its folder.
std::filesystem::path FindReferencedDxf(const std::filesystem::path& mapFolder, std::string_view fileName);

// The stored folder of a chosen file: a key for the projects and maps folders, else the folder.
std::string MapFolderKey(const std::filesystem::path& folder, const TMapFolders& folders);
// A new map of a chosen file: not calibrated, the default scale.
data::TRecordMapa NewMapEntry(const std::filesystem::path& file, const TMapFolders& folders);

// The text a grid cell shows: column 1 the file (its folder shown unless it is a key's), columns
// 2 to 4 the typed text (empty: the value is shown with 3 decimals on a hatched cell).
std::string MapFileCellText(const data::TRecordMapa& m);

struct TCellEdit {
  bool Accepted = true;
  bool FileChanged = false;  // the map's file changed: its picture must be read again
  std::string Refusal;       // the second line of the box "Uwaga!" (the first is the typed text)
};
// A typed cell (grid column 1 to 4) taken into map n (1-based). Column 1 beyond the list extends
// it to n maps first. A file name must name an existing file (a bare name is looked up in the
// projects, then the maps folder); calibration values other than 0 are kept as typed; a scale
// must be above 0, else the default. A text that is no number refuses the edit and keeps the cell.
TCellEdit ApplyMapCellEdit(std::vector<data::TRecordMapa>& list, int n, int column, std::string_view text,
                           const TMapFolders& folders);

// The selected map number after map `deleted` (1-based) of a list that now holds `remaining`
// maps was deleted: the selected map stays selected under its new number; when it was the one
// deleted, the one before it (or the new first map) is shown.
int SelectionAfterDelete(int selected, int deleted, int remaining);
// The selected map number as the spin edit takes it: 0 .. the list's length.
int ClampMapNumber(int n, int count);

// "x, y" as the calibration labels show a point: the part before the first "," and (at most 15
// characters of) the part after it; without a comma y is 0. Empty when a part is no number.
std::optional<std::pair<double, double>> ParseXYPair(std::string_view text);
// The scale after calibration: `scale` divided by measured / true; empty when either distance is
// 0 or no number, or the result is not a positive finite number.
std::optional<long double> CalibratedScale(long double scale, double measured, double trueDistance);

// Where the selected map lies on the pane, in pixels, for the view's pan and zoom.
struct TMapPlacementInput {
  double PanX = 0, PanY = 0, Pane2PanY = 0, Zoom = 1, SheetXMin = 0, SheetYMax = 0, BaseHorzScale = 1;
  double OriginX = 0, OriginY = 0;
  long double CalibrationX = 0, CalibrationY = 0, Scale = kDefaultMapScale;
  int64_t WidthPx = 0, HeightPx = 0;  // the picture's size in the file's pixels
};
struct TMapPlacement {
  double Left = 0, Top = 0, Top2 = 0, Width = 0, Height = 0;
  bool Shown = false;  // within the limits of a picture control at this zoom
};
// The map's lower-left corner at its calibration, taken as absolute when that lies nearer the
// origin than the value read as relative to it (0 and small values are relative); shown only when every bound lies within 32-bit pixels on both sides and the width is at most
// 32,768 pixels.
TMapPlacement PlaceMap(const TMapPlacementInput& in);
inline constexpr std::string_view kMapNotShownHint = "W tym powiększeniu mapa:  nie może być wyświetlona";

// An origin edit's text as whole metres: the trimmed text read loosely and rounded (halves to
// even); an empty text is 0. A text that is no number is refused (Valid false); a number beyond
// the 32-bit range is clamped and says so.
struct TOriginValue {
  int32_t Value = 0;
  bool Valid = true, Clamped = false;
};
TOriginValue ParseOrigin(std::string_view text);

}  // namespace view
