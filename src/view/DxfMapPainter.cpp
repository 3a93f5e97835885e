#include "view/DxfMapPainter.h"

#include <algorithm>
#include <cstdlib>

namespace view {

namespace {

template <class T>
const T* At(const std::vector<T>& list, int32_t count, int32_t index) {
  const int32_t n = std::min<int64_t>(std::max(count, 0), static_cast<int64_t>(list.size()));
  return index >= 0 && index < n ? &list[index] : nullptr;
}

// The map's negative colours mark its dashed line types while it is painted.
struct DashMarks {
  explicit DashMarks(TDisplayPainter& p) : p_(p) { p_.SetDashMarks(true); }
  ~DashMarks() { p_.SetDashMarks(false); }
  TDisplayPainter& p_;
};

}  // namespace

void PaintDxfMap(TDisplayPainter& p, const TSheetTransform& t, const cad::TDisplayGroup& tiles,
                 std::span<const cad::WarstwaEntycji> lists, std::span<const cad::TDxfBlock> blocks,
                 const std::array<bool, 16>* kindShown, std::span<const TMapTileReach> reach,
                 std::optional<int> onlyLayer) {
  if (onlyLayer && *onlyLayer < 0) return;
  p.SetBlocks(blocks);
  const DashMarks marks(p);
  const TSheetWindow& w = p.Window();
  const double left = std::min(w.Left, w.Right), right = std::max(w.Left, w.Right);
  const double bottom = std::min(w.Top, w.Bottom), top = std::max(w.Top, w.Bottom);
  const size_t n = std::min<size_t>(tiles.HighestEntry, tiles.Entries.empty() ? 0 : tiles.Entries.size() - 1);
  // The reach is in map units, which the plan turns into sheet mm by one scale both ways (texts by
  // the base scale): with scales that differ, tiles are culled by their extents alone.
  const bool reached = reach.size() == tiles.Entries.size() && t.Plan && t.HorzScale > 0 &&
                       t.HorzScale == t.VertScale && t.HorzScale == t.BaseHorzScale;
  const TSheetWindow& cw = p.CullWindow();
  // A record is passed over when its size is below size culling's limit by more than the rounding
  // of the painter's own measure.
  const double limit = reached ? p.SizeCullMm(0) * t.HorzScale : 0;
  auto tiny = [limit](float size) { return double(size) * (1 + 1e-6) + 1e-5 <= limit; };
  for (size_t i = 0; i <= n && i < tiles.Entries.size(); ++i) {
    const cad::EntycjeProfilu& e = tiles.Entries[i];
    if (e.Layers.empty()) continue;
    const TMapTileReach* tile = reached ? &reach[i] : nullptr;
    if (tile) {
      // Nothing of the tile is painted when all it holds is too small or out of reach of the window.
      const TMapTileReach& a = *tile;
      if (tiny(a.MaxSize) || !(a.XMin <= a.XMax && a.YMin <= a.YMax)) continue;
      if (p.Culling()) {
        const double pad = a.PenPad;
        if (t.ListToSheetX(a.XMax) + pad < cw.Left || t.ListToSheetX(a.XMin) - pad > cw.Right ||
            t.ListToSheetY(a.YMax) + pad < cw.Bottom || t.ListToSheetY(a.YMin) - pad > cw.Top)
          continue;
      }
    } else if (i > 0 && p.Culling()) {
      const double x1 = t.ListToSheetX(double(e.XMin)), x2 = t.ListToSheetX(double(e.XMax));
      const double y1 = t.ListToSheetY(double(e.YMin)), y2 = t.ListToSheetY(double(e.YMax));
      if (std::max(x1, x2) < left || std::min(x1, x2) > right || std::max(y1, y2) < bottom ||
          std::min(y1, y2) > top)
        continue;
    }
    const cad::WarstwaEntycji& order = e.Layers[0];
    const size_t m = std::min<size_t>(order.Order.size(), static_cast<size_t>(std::max(order.OrderCount, 0)));
    const float* sizes = tile && tile->Sizes.size() >= m ? tile->Sizes.data() : nullptr;
    for (size_t k = 0; k < m; ++k) {
      if (sizes && tiny(sizes[k])) continue;
      const cad::TDrawOrderEntry& o = order.Order[k];
      if (o.Entry < 0 || static_cast<size_t>(o.Entry) >= lists.size()) continue;
      if (kindShown && (o.Kind >= kindShown->size() || !(*kindShown)[o.Kind])) continue;
      if (onlyLayer && o.Entry != *onlyLayer) continue;
      const cad::WarstwaEntycji& L = lists[o.Entry];
      const int layer = o.Entry;
      switch (o.Kind) {
        case cad::kLine:
        case cad::kSectionRect:
          if (auto* r = At(L.Lines, L.LineCount, o.Index)) p.PaintLine(*r, 0, layer);
          break;
        case cad::kPolyline:
        case cad::kSpline:
        case cad::kFace3D:
          if (auto* r = At(L.Polylines, L.PolylineCount, o.Index)) p.PaintPolyline(*r, 0, layer);
          break;
        case cad::kCircle:
        case cad::kArc:
        case cad::kPoint:
          if (auto* r = At(L.Arcs, L.ArcCount, o.Index)) p.PaintCircle(*r, 0, layer);
          break;
        case cad::kText:
        case cad::kAttribute:
        case cad::kMText:
          if (auto* r = At(L.Texts, L.TextCount, o.Index)) p.PaintText(*r, 0, layer);
          break;
        case cad::kInsert:
          if (auto* r = At(L.Inserts, L.InsertCount, o.Index)) p.PaintInsert(*r, 0, layer);
          break;
        default: break;
      }
    }
  }
  p.Flush();
}

std::optional<int> OnlyMapLayer(const TPaintSettings& s) {
  if (!s.CurrentLayerOnly) return std::nullopt;
  return AcceptMapLayer(s.ImportLayer, s.MapLayerCount);
}

}  // namespace view
