// libFuzzer target: arbitrary bytes read as a DXF background map of the plan, its tile grid built.
// A bad file must end in a clear status with a message and no map, never in a crash, a hang or an
// allocation sized by a number in the file; what a good reading gives must be safe to tile and paint:
// counters within their lists, finite coordinates, every entity in exactly one tile. A block
// reference in the bytes names a drawing made of the same bytes, which joins the map.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include <unistd.h>

#include "view/DxfMap.h"
#include "view/DxfMapTiles.h"

#define Check(ok)                                            \
  do {                                                       \
    if (!(ok)) {                                             \
      std::fprintf(stderr, "dxf_map_fuzz: %s fails\n", #ok); \
      std::abort();                                          \
    }                                                        \
  } while (false)

namespace {

template <class T>
bool Fits(int32_t count, const std::vector<T>& list) {
  return count >= 0 && static_cast<size_t>(count) == list.size();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  view::TDxfMapReadOptions options;
  options.MemoryBudget = 256u << 20;
  if (bytes.find("BlockReference") != std::string_view::npos) {
    // The copy goes with the process; fuzz/run.sh removes what a crashed worker left.
    static const struct Copy {
      std::filesystem::path Path =
          std::filesystem::temp_directory_path() / ("dxf_map_fuzz_" + std::to_string(::getpid()));
      ~Copy() {
        std::error_code ec;
        std::filesystem::remove(Path, ec);
      }
    } copyFile;
    static const std::filesystem::path& copy = copyFile.Path;
    std::ofstream(copy, std::ios::binary | std::ios::trunc).write(bytes.data(), std::streamsize(bytes.size()));
    options.FindReference = [](std::string_view) { return copy; };
  }
  const auto r = view::ReadDxfMap(bytes, "fuzz.dxf", options);
  if (r.Status != view::TDxfMapStatus::Ok) {
    Check(!r.Lines.empty());
    Check(r.Map.LayerLists.empty() && r.Map.Blocks.empty());
    return 0;
  }
  const view::TDxfMap& m = r.Map;
  Check(!m.Layers.empty() && m.Layers.size() == m.LayerLists.size());
  size_t records = 0;
  for (const auto& L : m.LayerLists) {
    Check(Fits(L.LineCount, L.Lines) && Fits(L.PolylineCount, L.Polylines) && Fits(L.ArcCount, L.Arcs) &&
          Fits(L.TextCount, L.Texts) && Fits(L.InsertCount, L.Inserts) && L.OrderCount == 0);
    for (const auto& l : L.Lines) Check(std::isfinite(l.X1) && std::isfinite(l.Y1) && std::isfinite(l.X2) && std::isfinite(l.Y2));
    for (const auto& p : L.Polylines) {
      Check(p.Vertices.size() >= 2);
      for (const auto& v : p.Vertices) Check(std::isfinite(v.X) && std::isfinite(v.Y) && std::isfinite(v.Bulge));
    }
    for (const auto& a : L.Arcs) Check(std::isfinite(a.X) && std::isfinite(a.Y) && std::isfinite(a.Radius) && a.Radius >= 0);
    for (const auto& t : L.Texts) Check(std::isfinite(t.X) && std::isfinite(t.X2) && std::isfinite(t.Y2) && !t.Text.empty());
    for (const auto& i : L.Inserts) Check(i.BlockIndex >= 0 && static_cast<size_t>(i.BlockIndex) < m.Blocks.size());
    records += L.Lines.size() + L.Polylines.size() + L.Arcs.size() + L.Texts.size() + L.Inserts.size();
  }
  for (const auto& slot : m.Counts) Check(slot >= 0);
  const view::TMapTiles t = view::BuildMapTiles(m);
  if (t.Result != view::TMapTiles::Ok) {
    Check(!t.Lines.empty());
    return 0;
  }
  Check(t.N >= 1 && t.N <= view::kMaxMapTiles && t.Group.Entries.size() == static_cast<size_t>(t.N) + 1);
  size_t placed = 0;
  // Every tile's reach has a size per order record, none of them below 0 or not a number.
  Check(t.Reach.size() == t.Group.Entries.size());
  for (size_t i = 0; i < t.Group.Entries.size(); ++i) {
    const auto& e = t.Group.Entries[i];
    Check(e.Layers.size() <= 1);
    Check(t.Reach[i].Sizes.size() == (e.Layers.empty() ? 0 : e.Layers[0].Order.size()));
    for (float size : t.Reach[i].Sizes) Check(size >= 0 && size <= t.Reach[i].MaxSize);
    for (const auto& L : e.Layers)
      for (const auto& o : L.Order) {
        Check(o.Entry >= 0 && static_cast<size_t>(o.Entry) < m.LayerLists.size() && o.Index >= 0);
        ++placed;
      }
  }
  Check(placed == records);
  return 0;
}
