#pragma once
// The DXF section writers, version 2000 (DxfVersion 0) and R12 (1): HEADER, CLASSES, TABLES,
// BLOCKS, the frame of ENTITIES and the OBJECTS of version 2000. Each writes to the output's
// drawing file and moves the output's DXF counters; the drawing writer (DxfTarget) calls them in
// file order, and so can an export that writes its own DXF frame.
#include <array>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "cad/DrawingOutput.h"

namespace cad {

// Handles the tables and the OBJECTS section share in version 2000. The objects refer to these
// records, so the records take these handles rather than counter values: every version 2000 file
// then holds the same OBJECTS section whatever the drawing.
namespace dxfh {
inline constexpr int64_t kLayerTable = 0x10;         // owns the layer-reconciliation dictionary
inline constexpr int64_t kStandardStyle = 0x11;      // text style of the multileader styles
inline constexpr int64_t kByBlockLinetype = 0x14;    // line type of the multileader styles
inline constexpr int64_t kModelSpaceRecord = 0x1F;   // owner of every entity
inline constexpr int64_t kPaperSpaceRecord = 0xD2;   // layout "Arkusz1"
inline constexpr int64_t kPaperSpace0Record = 0xD6;  // layout "Arkusz2"
inline constexpr int64_t kActiveViewport = 0xEA;     // last active viewport of "Model"
inline constexpr int64_t kModelLayout = 0x22;
inline constexpr int64_t kPaperLayout = 0xD3;
inline constexpr int64_t kPaper0Layout = 0xD7;
inline constexpr int64_t kPlotStyleNormal = 0xF;
inline constexpr int64_t kLayerDictionary = 0x13C;
inline constexpr int64_t kModelSpaceR12Record = 0x4AEC;  // "$MODEL_SPACE"
inline constexpr int64_t kPaperSpaceR12Record = 0x4AEE;  // "$PAPER_SPACE"
// No fixed handle lies above this one; the entities start above it.
inline constexpr int64_t kHighestFixed = kPaperSpaceR12Record;
}  // namespace dxfh

// HEADER. Returns the file offset of the $HANDSEED value, a placeholder of kHandseedDigits digits
// that PatchDxfHandseed fills in when every handle of the file is known. The extents and limits
// ($EXTMIN, $EXTMAX, $LIMMIN, $LIMMAX, $PLIMMIN, $PLIMMAX) are placeholders as well, and so are the
// centre and height of the VPORT table's view: PatchDxfView fills them in with what was drawn.
uint64_t WriteDxfHeader(TDrawingOutput& out);
inline constexpr int kHandseedDigits = 16;
void PatchDxfHandseed(uint64_t offset, TDrawingOutput& out);

// What the entities of a file cover: the smallest box that holds every point written.
struct DxfExtents {
  double MinX = 0, MinY = 0, MaxX = 0, MaxY = 0;
  bool Empty = true;
  void Hold(double x, double y) {
    if (Empty) {
      MinX = MaxX = x;
      MinY = MaxY = y;
      Empty = false;
      return;
    }
    MinX = x < MinX ? x : MinX;
    MaxX = x > MaxX ? x : MaxX;
    MinY = y < MinY ? y : MinY;
    MaxY = y > MaxY ? y : MaxY;
  }
};
// Places in the file of the values PatchDxfView fills in (0: not written).
struct DxfViewSlots {
  // x and y of $EXTMIN, $EXTMAX, $LIMMIN, $LIMMAX, $PLIMMIN and $PLIMMAX, in that order.
  std::array<uint64_t, 12> Header{};
  // The VPORT's view centre (12, 22) and view height (40).
  std::array<uint64_t, 3> View{};
};
// The width of each placeholder: a real of up to 16 digits before its 6 decimals.
inline constexpr int kDxfViewDigits = 24;
// A real in exactly kDxfViewDigits characters: zeros after the sign pad it, which every reader of
// numbers takes as they are. A value out of range is written as the largest finite one.
std::string PaddedDxfReal(double value);
// The extents as drawn (a zero box at the origin when nothing was), limits and paper limits that
// hold them with a margin (the template's sheet when nothing was drawn), and a view on the limits.
void PatchDxfView(const DxfExtents& drawn, TDrawingOutput& out);
// CLASSES (version 2000 only; nothing for R12).
void WriteDxfClasses(TDrawingOutput& out);
// TABLES. Scope 0 the plan (28 layers, the projects' layers, plan styles), 2 the profile (28
// layers, profile styles), any other the bare frame (layer "0" and the three fixed styles). Sets
// the output's DxfTableScope and DxfNames, which the entities then follow.
void WriteDxfTables(int scope, TDrawingOutput& out);
void WriteDxfBlocks(TDrawingOutput& out);
void WriteDxfEntitiesStart(TDrawingOutput& out);
// After the start of ENTITIES: the entity handles continue above the tables' handles.
void MoveDxfEntityHandleToEntities(TDrawingOutput& out);
void WriteDxfEndSection(TDrawingOutput& out);
// OBJECTS (version 2000 only): the same template in every file.
void WriteDxfObjects(TDrawingOutput& out);

// The names of the LAYER and STYLE records a file holds, and the record each layer, style and
// project of the drawing goes to. Made once by WriteDxfTables, so that the tables and the entities
// agree. A configured name is escaped and upper-cased (Polish capitals included); an empty one has
// no record of its own: its entities go to layer "0", its texts to STANDARD, as the script writers
// leave them. Readers compare table names without regard to case, so a name that an earlier record
// of its table already holds in that sense takes the first free "_2", "_3", ...
struct DxfTableNames {
  // Record names of configured layers 1..28; empty: no record (no name, or out of the scope).
  std::array<std::string, 29> Layers{};
  // Record names of configured styles 1..56; empty as above.
  std::array<std::string, 57> Styles{};
  // The plan's project layers in table order: project number and record name, one per number.
  std::vector<std::pair<int32_t, std::string>> Projects;

  // The layer an entity of configured layer `layer` names; "0" for one without a record.
  const std::string& EntityLayer(int layer) const;
  // The layer an entity of project `number` names; "0" when the table holds no layer for it.
  const std::string& ProjectLayer(int64_t number) const;
  // The style a text of configured style `style` names; STANDARD for one without a record.
  const std::string& EntityStyle(int style) const;
};

// The names of the tables written for `scope` (see WriteDxfTables).
DxfTableNames MakeDxfTableNames(const TDrawingOutput& out, int scope);

}  // namespace cad
