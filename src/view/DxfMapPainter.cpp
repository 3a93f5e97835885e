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

// The map keeps a dashed line type as a negative colour; the painter takes colours above 0.
template <class T>
void Paint(TDisplayPainter& p, const T& r, int layer, void (TDisplayPainter::*paint)(const T&, int, int)) {
  if (r.Colour >= 0) return (p.*paint)(r, 0, layer);
  T copy = r;
  copy.Colour = -copy.Colour;
  (p.*paint)(copy, 0, layer);
}

}  // namespace

void PaintDxfMap(TDisplayPainter& p, const TSheetTransform& t, const cad::TDisplayGroup& tiles,
                 std::span<const cad::WarstwaEntycji> lists, std::span<const cad::TDxfBlock> blocks,
                 const std::array<bool, 16>* kindShown) {
  p.SetBlocks(blocks);
  const TSheetWindow& w = p.Window();
  const double left = std::min(w.Left, w.Right), right = std::max(w.Left, w.Right);
  const double bottom = std::min(w.Top, w.Bottom), top = std::max(w.Top, w.Bottom);
  const size_t n = std::min<size_t>(tiles.HighestEntry, tiles.Entries.empty() ? 0 : tiles.Entries.size() - 1);
  for (size_t i = 0; i <= n && i < tiles.Entries.size(); ++i) {
    const cad::EntycjeProfilu& e = tiles.Entries[i];
    if (e.Layers.empty()) continue;
    if (i > 0 && p.Culling()) {
      const double x1 = t.ListToSheetX(double(e.XMin)), x2 = t.ListToSheetX(double(e.XMax));
      const double y1 = t.ListToSheetY(double(e.YMin)), y2 = t.ListToSheetY(double(e.YMax));
      if (std::max(x1, x2) < left || std::min(x1, x2) > right || std::max(y1, y2) < bottom ||
          std::min(y1, y2) > top)
        continue;
    }
    const cad::WarstwaEntycji& order = e.Layers[0];
    const size_t m = std::min<size_t>(order.Order.size(), static_cast<size_t>(std::max(order.OrderCount, 0)));
    for (size_t k = 0; k < m; ++k) {
      const cad::TDrawOrderEntry& o = order.Order[k];
      if (o.Entry < 0 || static_cast<size_t>(o.Entry) >= lists.size()) continue;
      if (kindShown && (o.Kind >= kindShown->size() || !(*kindShown)[o.Kind])) continue;
      const cad::WarstwaEntycji& L = lists[o.Entry];
      const int layer = o.Entry;
      switch (o.Kind) {
        case cad::kLine:
        case cad::kSectionRect:
          if (auto* r = At(L.Lines, L.LineCount, o.Index)) Paint(p, *r, layer, &TDisplayPainter::PaintLine);
          break;
        case cad::kPolyline:
        case cad::kSpline:
        case cad::kFace3D:
          if (auto* r = At(L.Polylines, L.PolylineCount, o.Index)) Paint(p, *r, layer, &TDisplayPainter::PaintPolyline);
          break;
        case cad::kCircle:
        case cad::kArc:
        case cad::kPoint:
          if (auto* r = At(L.Arcs, L.ArcCount, o.Index)) Paint(p, *r, layer, &TDisplayPainter::PaintCircle);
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

}  // namespace view
