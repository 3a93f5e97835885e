#pragma once
// What the preview target draws into: a sheet window's display list and the block drawings its
// inserts show. The sheet window's core is one; it reads the blocks, this keeps and sizes the lists.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "cad/DisplayList.h"
#include "cad/DrawingTarget.h"
#include "platform/ui/Reporter.h"

namespace cad {

class TDrawingOutput;

// The most groups, entries of a group, or layers of an entry a display list holds.
inline constexpr int kMaxDisplayCount = 65536;

// A block drawing read from a DXF file, for the preview of inserts.
struct TDxfBlock {
  std::string Name;
  WarstwaEntycji Entities;
};

// ---- The growth family: appends one zeroed record to a list of the layer record (the list grows
// by kDisplayListGrowth records when it is full) and returns it. The counter is raised only
// together with the record, so it never stands above the records stored; nullptr after the
// hint-strip warning (added to `found`) when the list cannot grow (the record is dropped).
TDrawOrderEntry* GrowOrderList(WarstwaEntycji& layer, ui::Messages& found);
EntycjaTr* GrowTrList(WarstwaEntycji& layer, ui::Messages& found);
TLineEntity* GrowLineList(WarstwaEntycji& layer, ui::Messages& found);
Entycja2* GrowPolylineList(WarstwaEntycji& layer, ui::Messages& found);
TArcEntity* GrowArcList(WarstwaEntycji& layer, ui::Messages& found);
Entycja5* GrowTextList(WarstwaEntycji& layer, ui::Messages& found);
TInsertEntity* GrowInsertList(WarstwaEntycji& layer, ui::Messages& found);

// A window that shows a sheet: told when the sheet's drawing moved on or a view waits to be taken.
// It looks at the sheet when the event that changed it is over, as a drawing is built within one.
class TSheetListener {
 public:
  virtual ~TSheetListener() = default;
  virtual void SheetChanged() {}
};

class TPreviewSheet {
 public:
  TPreviewSheet() = default;
  // The windows listening belong to this sheet alone.
  TPreviewSheet(const TPreviewSheet&) = delete;
  TPreviewSheet& operator=(const TPreviewSheet&) = delete;
  virtual ~TPreviewSheet() = default;

  // The output the sheet is drawn for (its configuration, settings, current layer and what the
  // drawing found), bound by whoever installs the sheet or runs a drawing on it; std::logic_error
  // when none is bound.
  void BindOutput(TDrawingOutput* out) { output_ = out; }
  TDrawingOutput* BoundOutput() const { return output_; }
  TDrawingOutput& Out() const;
  // The context the drawing targets get for entry (group, column) of this sheet at `scales`.
  DrawCtx Ctx(const TSheetScales& scales, int group, int column) {
    return DrawCtx{Out(), scales, this, group, column};
  }

  void AddListener(TSheetListener* l);
  void RemoveListener(TSheetListener* l);
  // Every listening window told once.
  void TellListeners();

  TDisplayList DisplayList;
  std::vector<TDxfBlock> Blocks;
  // Moves whenever the list is laid out or an entry is emptied for drawing again: a window that
  // shows the list paints it again when this differs from what it painted.
  uint64_t Generation = 0;
  // The entries emptied one by one for drawing again (ResetEntityCounters of one entry) since the
  // list was last laid out or emptied whole at generation `LaidOut`, each with the generation it
  // moved to: a window that painted the list at a generation from `LaidOut` on needs to paint again
  // only where these entries lay and lie.
  struct TChangedEntry {
    uint64_t Generation = 0;
    int Group = 0, Entry = 0;
  };
  std::vector<TChangedEntry> ChangedEntries;
  uint64_t LaidOut = 0;

  // ---- Display list maintenance (false after the hint-strip warning when a size cannot be had).
  // Groups, entries and layers are held to kMaxDisplayCount each: indices come from project data
  // (project numbers, profile places), and HighestEntry counts entries in 16 bits.
  bool SetGroupCount(int n);
  bool EnsureEntryCount(int group, int n);
  bool EnsureLayerCount(int group, int column, int n);
  void SetProfileEntry(int group, int column, long double xMin, long double yMin, long double xMax, long double yMax,
                       int32_t kolektor, int32_t profil, int32_t trasa, int32_t pz, int32_t odc);
  void ResetEntityCounters(int group, int column);
  // The list laid out anew: a window paints it whole.
  void LayOut();
  // The layer record of `CurrentLayer` in entry (group, column), or nullptr when the list holds no
  // such entry or layer (nothing is then recorded).
  WarstwaEntycji* LayerRecord(int group, int column, int layer);

  // An insert of block `blockIndex` on the current layer of entry (group, column); nothing for an
  // index outside Blocks.
  void AddInsertEntity(uint8_t mode, int group, int column, int blockIndex, double x, double y, double xs, double ys,
                       double rotation);

  // ---- Blocks: the index of a block by name (any case, as the file lookup), -1 when not read yet.
  int FindBlock(std::string_view name) const;
  // Reads the block's drawing and appends it to Blocks; false when nothing usable was read (the
  // list is then unchanged). The sheet window supplies the reader.
  virtual bool LoadBlockDxf(std::string_view name) { return false; }
  // The index of the block, read on first use; -1 when it gives nothing to draw.
  int BlockIndex(std::string_view name);

 private:
  void Advance();
  void Warn(const char* text);
  std::vector<TSheetListener*> listeners_;
  TDrawingOutput* output_ = nullptr;
};

// A drawing run binds the sheets it draws on to its output for the run, and puts back what they
// were bound to when it ends.
class ScopedSheetOutput {
 public:
  ScopedSheetOutput(TPreviewSheet& sheet, TDrawingOutput& out) : sheet_(sheet), previous_(sheet.BoundOutput()) {
    sheet.BindOutput(&out);
  }
  ~ScopedSheetOutput() { sheet_.BindOutput(previous_); }
  ScopedSheetOutput(const ScopedSheetOutput&) = delete;
  ScopedSheetOutput& operator=(const ScopedSheetOutput&) = delete;

 private:
  TPreviewSheet& sheet_;
  TDrawingOutput* previous_;
};

}  // namespace cad
