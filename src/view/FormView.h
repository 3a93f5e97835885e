#pragma once
// The drawing sheet window's core: the plan (mode 9) or the profile (mode 10), its scales and
// positions, the generator controls the drivers read, its display list and its list of blocks read
// from DXF files, and the drawing primitives, which write the CAD file in file mode and fill this
// window's display list in preview mode. The Qt window paints what this holds.
#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "cad/DisplayList.h"
#include "data/PlaneGeometry.h"

namespace view {

inline constexpr int kPlanViewMode = 9;
inline constexpr int kProfileViewMode = 10;

// The most groups, entries of a group, or layers of an entry a display list holds.
inline constexpr int kMaxDisplayCount = 65536;
// The largest DXF copy of a block that LoadBlockDxf reads.
inline constexpr uintmax_t kMaxBlockDxfBytes = 16u << 20;

// A block drawing read from a DXF file, for the preview of inserts.
struct TDxfBlock {
  std::string Name;
  cad::WarstwaEntycji Entities;
};

class TFormView {
 public:
  explicit TFormView(int viewMode) : ViewMode(viewMode) {}

  int ViewMode;  // 9 plan, 10 profile

  // Scales and positions: metres per sheet millimetre (horizontal of the profile being drawn,
  // vertical, the project's base), sheet millimetres per metre of the plan's screen scale.
  double HorzScale = 1, VertScale = 0.1, BaseHorzScale = 1, PlanScale = 1;
  double RefLineY = 0, SheetCursorX = 0, ProfileStartX = 0, ProfileOriginX = 0;
  double OriginX = 0, OriginY = 0;
  // The detail level shown in the window (CmBoxRysunek): 0 "Schematowy" .. 3 "Rzeczywisty".
  int DetailLevel = 2;
  bool RegenPending = false, EnterPending = false;

  cad::TDisplayList DisplayList;
  std::vector<TDxfBlock> Blocks;

  // ---- Display list maintenance (false after the hint-strip warning when a size cannot be had).
  // Groups, entries and layers are held to kMaxDisplayCount each: indices come from project data
  // (project numbers, profile places), and HighestEntry counts entries in 16 bits.
  bool SetGroupCount(int n);
  bool EnsureEntryCount(int group, int n);
  bool EnsureLayerCount(int group, int column, int n);
  void SetProfileEntry(int group, int column, long double xMin, long double yMin, long double xMax, long double yMax,
                       int32_t kolektor, int32_t profil, int32_t trasa, int32_t pz, int32_t odc);
  void ResetEntityCounters(int group, int column);
  // The layer record of `CurrentLayer` in entry (group, column), or nullptr when the list holds no
  // such entry or layer (nothing is then recorded).
  cad::WarstwaEntycji* LayerRecord(int group, int column, int layer);

  // ---- The growth family: appends one zeroed record to a list of the layer record (the list
  // grows by kDisplayListGrowth records when it is full) and returns it. The counter is raised
  // only together with the record, so it never stands above the records stored; nullptr after the
  // hint-strip warning when the list cannot grow (the record is dropped).
  static cad::TDrawOrderEntry* GrowOrderList(cad::WarstwaEntycji& layer);
  static cad::EntycjaTr* GrowTrList(cad::WarstwaEntycji& layer);
  static cad::TLineEntity* GrowLineList(cad::WarstwaEntycji& layer);
  static cad::Entycja2* GrowPolylineList(cad::WarstwaEntycji& layer);
  static cad::TArcEntity* GrowArcList(cad::WarstwaEntycji& layer);
  static cad::Entycja5* GrowTextList(cad::WarstwaEntycji& layer);
  static cad::TInsertEntity* GrowInsertList(cad::WarstwaEntycji& layer);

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
  void AddInsertEntity(uint8_t mode, int group, int column, int blockIndex, double x, double y, double xs, double ys,
                       double rotation);

  // ---- Blocks: reads BlocksFolder/name.dxf and appends it to Blocks; false when nothing usable
  // was read (the list is then unchanged). The index of a block by name (any case, as the file
  // lookup), -1 when not read yet.
  bool LoadBlockDxf(std::string_view name);
  int FindBlock(std::string_view name) const;
};

}  // namespace view
