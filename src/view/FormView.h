#pragma once
// The drawing sheet window's core: the plan (mode 9) or the profile (mode 10), its scales and
// positions, the generator controls the drivers read, its display list and its list of blocks read
// from DXF files, and the drawing primitives, which write the CAD file in file mode and fill this
// window's display list in preview mode. The Qt window paints what this holds.
#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "cad/DrawingTarget.h"
#include "cad/OutputFormat.h"
#include "cad/PreviewSheet.h"
#include "cad/SheetScales.h"
#include "data/PlaneGeometry.h"
#include "view/DxfMapLayer.h"
#include "view/DxfMapReach.h"
#include "view/SheetPointer.h"
#include "view/SheetTransform.h"
#include "view/ViewState.h"

namespace view {

inline constexpr int kPlanViewMode = cad::kPlanViewMode;
inline constexpr int kProfileViewMode = cad::kProfileViewMode;
using cad::kMaxDisplayCount;
using cad::TDxfBlock;

// The sheet scales SetupScale sets, from their inputs.
struct TViewScales {
  double BaseHorzScale = 1;  // metres per sheet millimetre
  double Second = 1;         // plan: PlanScale (sheet millimetres per metre); profile: VertScale
};
// The plan's screen scale "1 : 100" .. "1 : 10000" (CmBoxSkalaX items 0..7): its denominator; any
// other item 1000.
int PlanScreenDenominator(int item);
// Plan: BaseHorzScale from the screen scale, or for output from "Skala rysunku" ("1 : 1000" 1,
// "1 : 1" 0.001, "wg ustawień" the screen's); PlanScale from the screen scale, divided by 1000 for
// output at "1 : 1".
TViewScales PlanScalesFor(int screenItem, bool output, cad::TPlanDrawingScale outputScale);
// Profile: the project's horizontal and vertical scale denominators / 1000; 0.1 for a
// denominator below 1 (not set).
TViewScales ProfileScalesFor(double horizontalDenominator, double verticalDenominator);

// The largest DXF copy of a block that LoadBlockDxf reads.
inline constexpr uintmax_t kMaxBlockDxfBytes = 16u << 20;

// The sheet's scales and detail level (what the writers read) and its preview display list come
// from cad; the window's own positions and the drawing primitives are here.
class TFormView : public cad::TSheetScales, public cad::TPreviewSheet {
 public:
  explicit TFormView(int viewMode) { ViewMode = viewMode; }

  // Sheet millimetres per metre of the plan's screen scale.
  double PlanScale = 1;
  double RefLineY = 0, SheetCursorX = 0, ProfileStartX = 0, ProfileOriginX = 0;
  // The profile's grid range (left, bottom, right, top in sheet mm) by the frame values of its last
  // preview; none while they give none, and the grid spans the extents.
  std::optional<std::array<double, 4>> ProfileGridRange;
  double OriginX = 0, OriginY = 0;
  bool RegenPending = false, EnterPending = false;
  // The drawing's extents (sheet millimetres) and its left and top in display-list units, and the
  // window's pans (pixels) and zoom (pixels per sheet millimetre; -1 until the window computes it).
  double SheetXMin = 0, SheetXMax = 0, SheetYMin = 0, SheetYMax = 0, WorldXMin = 0, WorldYMax = 0;
  double PanX = 0, PanY = 0, Pane2PanY = 0, Zoom = -1;
  double DrawingWidthPx = 0;
  // The view a project file gave (RestoreView), or with ViewReset the window's neutral view: taken
  // by the window the next time it takes the sheet; until then it is the view a file keeps.
  TStoredView StoredView;
  bool ViewReset = false;
  uint64_t ViewSerial = 0, ViewTaken = 0;
  void RestoreView(const TStoredView& v, bool reset) {
    StoredView = reset ? TStoredView{} : v;
    ViewReset = reset;
    ++ViewSerial;
    TellListeners();
  }
  // The view as a project file keeps it: the pending one, else the window's.
  TStoredView KeptView() const {
    return ViewTaken != ViewSerial ? StoredView : ClampStoredView(PanX, PanY, DrawingWidthPx);
  }
  // The pointer's points, shared by both sheet windows of a program (null: the window keeps its
  // own).
  TSheetPoints* Points = nullptr;
  // The extents recomputed from the display list in the chosen directions: on the plan the project
  // groups' entries that hold route lines and the background map; at least 300 x 200 m on the
  // plan, 100 x 50 mm on the profile.
  void ComputeDrawingExtents(bool horizontal, bool vertical);
  // The sheet's kind, scales and origin taken into a window's transform, and the extents of its
  // display list as ComputeDrawingExtents finds them; the transform's pan and zoom stay.
  void TakeSheetInto(TSheetTransform& t) const;

  // The scales for the screen, or with `output` for a drawing run: the plan's from its screen scale
  // (CmBoxSkalaX) and the generator's "Skala rysunku" (RGSkala), the profile's from the project at
  // the auxiliary project cursor (X and Y).
  void SetupScale(bool output);

  // The context the drawing targets get for entry (group, column) of this sheet.
  cad::DrawCtx Ctx(int group, int column) { return TPreviewSheet::Ctx(*this, group, column); }

  // SelectDrawingLayer on the output the sheet is bound to.
  void SelectLayer(uint8_t mode, int n);

  // ---- Drawing primitives. Mode non-zero writes the CAD file; 0 fills this window's list.
  void DrawLine3D(uint8_t mode, int group, int column, double x1, double y1, double z1, double x2, double y2,
                  double z2, double width, int colour);
  void DrawLine(uint8_t mode, int group, int column, double x1, double y1, double x2, double y2, double width,
                int colour);
  void DrawRouteLine(uint8_t mode, int group, int column, double x1, double y1, double x2, double y2, double width,
                     int colour, long double z1, long double z2);
  // Vertices 0..n; nothing below two vertices.
  void DrawPolyline(uint8_t mode, int group, int column, int hatch, int closed, std::span<const TTaggedPoint> vertices,
                    int n, int colour, double width);
  void WritePolyline(uint8_t mode, int group, int column, int hatch, int closed, std::span<const TTaggedPoint> vertices,
                     int n, int minX, int minY, int maxX, int maxY, int colour, double width);
  void DrawSectionRectangle(uint8_t mode, int group, int column, int hatch, int kind, double x1, double y1, double x2,
                            double y2);
  void DrawBar(uint8_t mode, int group, int column, int hatch, int kind, double x1, double y1, double x2, double y2,
               double thickness, double step);
  void DrawSlantedBand(uint8_t mode, int group, int column, int hatch, int kind, double x1, double y1, double x2,
                       double y2, double width);
  void DrawCircle(uint8_t mode, int group, int column, double x, double y, double z, double radius, int scaleMode);
  void DrawArc(uint8_t mode, int group, int column, double x, double y, double z, double radius, double reserved,
               double startAngle, double endAngle, int colour, double width, uint8_t scaleMode);
  void DrawScaledArc(uint8_t mode, int group, int column, double startAngle, double x, double y, double radius,
                     double step, double divisorX, double divisorY, int sign);
  void DrawStepArc(uint8_t mode, int group, int column, double startAngle, double x, double y, double radius,
                   double limit, double step, double enable, double divisorX, double divisorY, int sign);
  void DrawText(uint8_t mode, int group, int column, uint8_t convert, std::string_view text, double x, double y,
                double height, int colour, int angle, int justification, int style);
  void DrawFittedText(uint8_t mode, int group, int column, int convert, std::string_view text, double x1, double y1,
                      double x2, double y2, double height, int style);
  void DrawUtilitySymbol(std::string_view kind, uint8_t mode, int group, int column, int convert,
                         std::string_view text, double x, double y, double angle, double lengthAfter,
                         double lengthBefore, int justification, int style);
  void InsertBlockFile(uint8_t mode, int group, int column, int scaleKind, std::string_view name, double x, double y,
                       double sx, double sy);
  void InsertProjectTitleBlock(uint8_t mode, int group, int column, std::string_view name, double x, double y);

  // The plan's DXF background map (InstallDxfMap): its layers, one entity list per layer, its
  // blocks (apart from Blocks, which the drawings' inserts index) and, in group 0 of the display
  // list, its tiles.
  std::vector<TMapLayerRecord> MapLayers;
  int32_t MapLayerCount = 0;
  std::vector<cad::WarstwaEntycji> MapLayerLists;
  std::vector<cad::TDxfBlock> MapBlocks;
  // By entry of group 0: where its records paint and how small they are.
  std::vector<TMapTileReach> MapTileReach;

  // Reads BlocksFolder/name.dxf and appends it to Blocks; false when nothing usable was read (the
  // list is then unchanged).
  bool LoadBlockDxf(std::string_view name) override;
};

}  // namespace view
