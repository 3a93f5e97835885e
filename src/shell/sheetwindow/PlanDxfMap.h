#pragma once
// The plan's DXF background map: the file the project names, read away from the windows and put
// under the plan whole. A failed, refused or stopped reading leaves the map shown before and says
// why.
#include <filesystem>
#include <string>

#include "data/Program.h"
#include "map/BitmapMapList.h"
#include "map/DxfMap.h"
#include "map/DxfMapReport.h"
#include "view/SheetPointer.h"

namespace data {
class Program;
}
namespace ui {
class ShellServices;
}
namespace view {
class TFormView;
}

namespace shell {

struct TDxfMapLoad {
  enum Outcome { NotFound, Installed, Failed, Stopped, Refused };
  Outcome Result = NotFound;
  // The reading's counts, tallies and area (its entities went to the plan).
  view::TDxfMap Reading;
  // The filter boxes as the reading leaves them.
  view::TDxfFilterBoxes Boxes = view::ResetDxfFilterCaptions();
};

// Reads the map of p.PlanMaps.DxfMapRef into `plan`, looked for in the project's folder and in
// `mapsFolder`; the plan's origin edits take the map's corner when the plan has no origin yet.
// Nothing is read for a missing file or one that is not ".dxf". With `planShown` false (the map
// read with a project while no plan window is open) the reading's hints about the plan stay
// unsaid; its boxes are still shown. The reading runs through `shell`, which shows what it says.
TDxfMapLoad LoadPlanDxfMap(data::Program& p, ui::ShellServices& shell, view::TFormView& plan,
                           const std::filesystem::path& mapsFolder, bool planShown = true);

// The status line while the pointer is over "Plik" in the DXF mode: the file the plan's map was
// read from and "---"; "---" twice while the plan has no DXF map (`loaded` false or none named).
view::TStatusTexts DxfMapFileStatus(const data::TRecordDXF& ref, bool loaded, const view::TMapFolders& folders);

}  // namespace shell
