#pragma once
// The DXF background map of the plan as a value: its layers, the entities of each layer, its
// blocks, what was skipped and why, the counts per kind and the area it covers. ReadDxfMap builds
// it from a file's bytes (or streams it from disk) without touching anything else, so that it can
// run on a worker thread and be installed whole once it succeeded.
#include <array>
#include <atomic>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "cad/DisplayList.h"
#include "cad/PreviewSheet.h"
#include "view/DxfMapLayer.h"

namespace view {

// The first seven distinct names met with their counts, then "i inne" for every further name;
// slot 0 holds the total of slots 1 to 8 once the reading ended.
struct TSkipSlot {
  std::string Name;
  int32_t Count = 0;
  bool operator==(const TSkipSlot&) const = default;
};
using TSkipTally = std::array<TSkipSlot, 9>;
void CountSkippedEntity(std::string_view name, TSkipTally& tally);

// The categories of skipped entities.
enum TSkipKind { kSkipUnsupported = 0, kSkipLayerOff = 1, kSkipOutside = 2, kSkipRejected = 3 };
using TSkipTallies = std::array<TSkipTally, 4>;

// The twelve filter kinds, in the order of the filter boxes.
enum TMapFilter {
  kFilterLine = 0,
  kFilterPolyline,
  kFilterSpline,
  kFilterArc,
  kFilterCircle,
  kFilterEllipse,  // counts nothing
  kFilterPoint,
  kFilterFace,
  kFilterInsert,
  kFilterAttribute,
  kFilterText,
  kFilterMText,
  kFilterCount
};

// What happened to the entities of one name in the ENTITIES section (attributes included).
struct TEntityCensus {
  int64_t Met = 0, Stored = 0;
  bool operator==(const TEntityCensus&) const = default;
};

// A message of the reading that does not stop it (a referenced drawing that could not be read).
struct TDxfMapNote {
  std::string Caption;
  std::vector<std::string> Lines;
  bool operator==(const TDxfMapNote&) const = default;
};

struct TDxfMap {
  std::vector<TMapLayerRecord> Layers;
  // By layer, up to the last layer an entity lies on (a map of a million layers holds lists only
  // where it draws): the entities, counters equal to the lists' sizes; the order lists stay empty.
  std::vector<cad::WarstwaEntycji> LayerLists;
  std::vector<cad::TDxfBlock> Blocks;
  TSkipTallies SkippedInBlocks{}, SkippedInEntities{};
  std::array<int32_t, kFilterCount> Counts{};
  int64_t EntityTotal = 0;  // entities met outside blocks, each attribute counted
  // At most 256 names: the further names of a file of made-up ones count under "i inne".
  std::map<std::string, TEntityCensus, std::less<>> Census;
  bool PolyFaceMeshFound = false;
  double InsBaseX = 0, InsBaseY = 0;
  // The extents of the points the stored entities are placed by (inserts aside: a line's ends, the
  // vertices, an arc's ends, a circle's centre, a text's point); empty: xmin > xmax.
  double XMin = 1e9, YMin = 1e9, XMax = -1e9, YMax = -1e9;
  // The area an entity had to lie in (the bulk of the entities, widened).
  double AreaXMin = 0, AreaYMin = 0, AreaXMax = 0, AreaYMax = 0;
  // Estimated bytes held.
  uint64_t Bytes = 0;
  // The referenced drawings read into the map, and those that could not be.
  std::vector<std::filesystem::path> References;
  std::vector<TDxfMapNote> ReferenceFailures;

  int32_t Read() const;  // the sum of the twelve counts
  bool Empty() const { return !(XMax >= XMin && YMax >= YMin); }
};

// Outcome of a reading.
enum class TDxfMapStatus { Ok, Cancelled, CannotOpen, TooLarge, Damaged };

struct TDxfMapReadOptions {
  // Held for the map's records and vertices; above it the reading stops with its message.
  uint64_t MemoryBudget = uint64_t(3) << 30;
  // Called now and then with the bytes read and the file's size.
  std::function<void(uint64_t done, uint64_t total)> Progress;
  // Set from another thread to stop the reading.
  const std::atomic<bool>* Cancel = nullptr;
  // The file an INSERT of a block reference names (its block name + ".dxf" beside the map), or an
  // empty path when there is none. Without it no reference is followed.
  std::function<std::filesystem::path(std::string_view fileName)> FindReference;
};

struct TDxfMapResult {
  TDxfMapStatus Status = TDxfMapStatus::Ok;
  TDxfMap Map;
  // The message box for a failure: its caption and lines (empty when Ok or Cancelled).
  std::string Caption;
  std::vector<std::string> Lines;
};

// Reads a DXF map from bytes; `path` names it in messages.
TDxfMapResult ReadDxfMap(std::string_view bytes, std::string_view path, const TDxfMapReadOptions& options = {});
// Streams a DXF map from a file.
TDxfMapResult ReadDxfMapFile(const std::filesystem::path& file, const TDxfMapReadOptions& options = {});

// The margin (metres) around the bulk of the entities within which an entity belongs to the map.
inline constexpr double kMapAreaMargin = 10000;

}  // namespace view
