#pragma once
// What the DXF map reader promises for any bytes, checked by the fuzz target on every input and by
// the map tests on the seeds and the hostile files: a bad file ends in a clear status with a message
// and no map; a good reading is safe to tile and paint: counters within their lists, every stored
// value finite (coordinates, sizes, angles, scales, the extents and the map's area), each stored
// entity counted once, every record in exactly one tile, and the tiles' refusal said in words.
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "map/DxfMap.h"
#include "map/DxfMapTiles.h"

namespace dxfmapcheck {

#define DXF_MAP_CHECK(ok) \
  if (!(ok)) return #ok

template <class T>
bool Fits(int32_t count, const std::vector<T>& list) {
  return count >= 0 && static_cast<size_t>(count) == list.size();
}

inline bool Finite(std::initializer_list<double> values) {
  for (double v : values)
    if (!std::isfinite(v)) return false;
  return true;
}

// The entities of one list, wherever they lie (the map's layers, a block).
inline const char* ListFault(const cad::WarstwaEntycji& L, size_t blocks) {
  DXF_MAP_CHECK(Fits(L.LineCount, L.Lines) && Fits(L.PolylineCount, L.Polylines) && Fits(L.ArcCount, L.Arcs) &&
                Fits(L.TextCount, L.Texts) && Fits(L.InsertCount, L.Inserts) && L.OrderCount == 0);
  for (const auto& l : L.Lines) DXF_MAP_CHECK(Finite({l.X1, l.Y1, l.Z1, l.X2, l.Y2, l.Z2, l.Width}));
  for (const auto& p : L.Polylines) {
    DXF_MAP_CHECK(p.Vertices.size() >= 2 && std::isfinite(p.Width));
    for (const auto& v : p.Vertices) DXF_MAP_CHECK(Finite({v.X, v.Y, v.Z, v.Bulge}));
  }
  for (const auto& a : L.Arcs)
    DXF_MAP_CHECK(Finite({a.X, a.Y, a.Z, a.Radius, a.StartAngle, a.EndAngle}) && a.Radius >= 0);
  for (const auto& t : L.Texts)
    DXF_MAP_CHECK(Finite({t.X, t.Y, t.X2, t.Y2, t.Height, t.WidthFactor, t.Angle}) && !t.Text.empty());
  for (const auto& i : L.Inserts) {
    DXF_MAP_CHECK(Finite({i.X, i.Y, i.Z, i.XScale, i.YScale, i.Rotation}));
    DXF_MAP_CHECK(i.BlockIndex >= 0 && static_cast<size_t>(i.BlockIndex) < blocks);
  }
  return nullptr;
}

// nullptr when the promise holds; else the check that fails.
inline const char* Fault(const view::TDxfMapResult& r) {
  if (r.Status != view::TDxfMapStatus::Ok) {
    DXF_MAP_CHECK(r.Status == view::TDxfMapStatus::Cancelled || !r.Lines.empty());
    DXF_MAP_CHECK(r.Map.LayerLists.empty() && r.Map.Blocks.empty() && r.Map.Layers.empty());
    return nullptr;
  }
  const view::TDxfMap& m = r.Map;
  // Lists are made only up to the last layer an entity lies on.
  DXF_MAP_CHECK(!m.Layers.empty() && m.LayerLists.size() <= m.Layers.size());
  size_t records = 0;
  for (const auto& L : m.LayerLists) {
    if (const char* f = ListFault(L, m.Blocks.size())) return f;
    records += L.Lines.size() + L.Polylines.size() + L.Arcs.size() + L.Texts.size() + L.Inserts.size();
  }
  for (const auto& b : m.Blocks)
    if (const char* f = ListFault(b.Entities, m.Blocks.size())) return f;
  for (int32_t slot : m.Counts) DXF_MAP_CHECK(slot >= 0);
  int64_t stored = 0;
  for (const auto& [name, c] : m.Census) {
    DXF_MAP_CHECK(c.Met >= 0 && c.Stored >= 0 && c.Stored <= c.Met);
    stored += c.Stored;
  }
  DXF_MAP_CHECK(stored <= m.EntityTotal);
  DXF_MAP_CHECK(m.Empty() || Finite({m.XMin, m.YMin, m.XMax, m.YMax}));
  DXF_MAP_CHECK(Finite({m.AreaXMin, m.AreaYMin, m.AreaXMax, m.AreaYMax}));
  const view::TMapTiles t = view::BuildMapTiles(m);
  if (t.Result != view::TMapTiles::Ok) {
    DXF_MAP_CHECK(t.Lines.size() == 2);
    // The refusal's figure is a whole number of hectares, never a saturated one.
    DXF_MAP_CHECK(t.Lines[0].find("9223372036854775807") == std::string::npos);
    return nullptr;
  }
  DXF_MAP_CHECK(t.N >= 1 && t.N <= view::kMaxMapTiles && t.Group.Entries.size() == static_cast<size_t>(t.N) + 1);
  // Every tile's reach has a size per order record, none of them below 0 or not a number.
  DXF_MAP_CHECK(t.Reach.size() == t.Group.Entries.size());
  size_t placed = 0;
  for (size_t i = 0; i < t.Group.Entries.size(); ++i) {
    const auto& e = t.Group.Entries[i];
    DXF_MAP_CHECK(e.Layers.size() <= 1);
    DXF_MAP_CHECK(t.Reach[i].Sizes.size() == (e.Layers.empty() ? 0 : e.Layers[0].Order.size()));
    for (float size : t.Reach[i].Sizes) DXF_MAP_CHECK(size >= 0 && size <= t.Reach[i].MaxSize);
    for (const auto& L : e.Layers)
      for (const auto& o : L.Order) {
        DXF_MAP_CHECK(o.Entry >= 0 && static_cast<size_t>(o.Entry) < m.LayerLists.size() && o.Index >= 0);
        ++placed;
      }
  }
  DXF_MAP_CHECK(placed == records);
  return nullptr;
}

#undef DXF_MAP_CHECK

}  // namespace dxfmapcheck
