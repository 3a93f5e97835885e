#include "view/qt/SheetImageCache.h"

#include <QPainter>

#include <cmath>
#include <utility>

#include "view/DxfMapPainter.h"
#include "view/SheetGrid.h"
#include "view/qt/PainterCanvas.h"

namespace view::qt {

QColor SheetBackground(TBackground b) {
  switch (b) {
    case TBackground::Grey: return QColor(0xC0, 0xC0, 0xC0);
    case TBackground::Black: return QColor(Qt::black);
    default: return QColor(Qt::white);
  }
}

namespace {

// The same drawing at the same scale: only the pans or the zoom may differ.
bool SameSheet(const TSheetTransform& a, const TSheetTransform& b) {
  return a.Plan == b.Plan && a.SheetXMin == b.SheetXMin && a.SheetXMax == b.SheetXMax && a.SheetYMin == b.SheetYMin &&
         a.SheetYMax == b.SheetYMax && a.HorzScale == b.HorzScale && a.VertScale == b.VertScale &&
         a.BaseHorzScale == b.BaseHorzScale && a.OriginX == b.OriginX && a.OriginY == b.OriginY;
}

bool Whole(double v) { return std::isfinite(v) && v == std::floor(v); }

// The cut of straight parts stays where it is on the drawing between the two pans.
bool SameCut(double pan1, double pan2, double size) {
  double a[2], b[2];
  TDisplayPainter::ClipRange(pan1, size, true, a);
  TDisplayPainter::ClipRange(pan2, size, true, b);
  const double p1 = std::floor(pan1), p2 = std::floor(pan2);
  return a[0] - p1 == b[0] - p2 && a[1] - p1 == b[1] - p2;
}

// A canvas that paints nothing: the painter's boxes and pixel reach need no surface.
class NoCanvas : public TCanvas {
 public:
  void SetPen(const TPen&) override {}
  void Lines(std::span<const TPixelSegment>) override {}
  void Polyline(std::span<const TPixelPoint>) override {}
  void Ellipse(int, int, int, int) override {}
  void Arc(int, int, int, int, TPixelPoint, TPixelPoint) override {}
  void Rectangle(int, int, int, int) override {}
  void Text(const TTextRun&) override {}
};

bool Empty(const std::array<double, 4>& b) { return !(b[0] <= b[2] && b[1] <= b[3]); }

}  // namespace

void SheetImageCache::PaintRect(const TSheetTransform& t, const TPaintSettings& s, const Drawing& d, const QRect& r,
                                bool whole) {
  QPainter painter(&image_);
  if (!whole) painter.setClipRect(r);
  painter.fillRect(r, SheetBackground(s.Background));
  if (underlay_) underlay_(painter, t);
  if (!d.List) return;
  PainterCanvas canvas(painter, font_);
  // Strips painted after pans must meet what was painted before them, dashes included.
  canvas.LayDashes();
  TDisplayPainter p(t, s, canvas, t.PanY);
  p.SetBlocks(d.Blocks);
  p.SetDrawnBoxes(&boxes_);
  p.FindEveryBox();
  p.CutOnTheDrawing();
  if (!whole) p.ClipTo(r.x(), r.y(), r.width(), r.height());
  if (t.Plan && s.ShowMap && !d.MapLayers.empty() && !d.List->empty()) {
    p.SetBlocks(d.MapBlocks);
    PaintDxfMap(p, t, (*d.List)[0], d.MapLayers, d.MapBlocks, s.MapFilters ? &s.MapKindShown : nullptr,
                d.MapTileReach, OnlyMapLayer(s));
    p.SetBlocks(d.Blocks);
  }
  p.PaintList(*d.List);
  p.Flush();
  PaintGridAndFrame(t, s, d.List, image_.width(), image_.height(), t.PanY, canvas);
}

void SheetImageCache::PaintWhole(const TSheetTransform& t, const TPaintSettings& s, const Drawing& d, QSize size) {
  if (image_.size() != size) image_ = QImage(size, QImage::Format_RGB32);
  boxes_.Follow(d.Generation, d.LaidOut, d.Changed, t, s);
  PaintRect(t, s, d, image_.rect(), true);
  painted_[0] = image_.rect();
  paintedCount_ = 1;
  at_ = t;
  settings_ = s;
  generation_ = d.Generation;
  valid_ = true;
  provisional_ = false;
}

bool SheetImageCache::Patch(const TSheetTransform& t, const TPaintSettings& s, const Drawing& d) {
  if (!d.List || d.LaidOut > generation_ || !(t.Zoom > 0) || !std::isfinite(t.Zoom)) return false;
  NoCanvas none;
  TDisplayPainter p(t, s, none, t.PanY);
  p.SetBlocks(d.Blocks);
  QRect dirty;
  const auto reach = [&](const std::array<double, 4>& box) {
    if (Empty(box)) return;
    int r[4];
    p.PixelReach(box, r);
    dirty |= QRect(QPoint(r[0], r[1]), QPoint(r[2], r[3]));
  };
  // Old boxes first: an entry changed twice must not lose where it lay.
  for (const auto& c : d.Changed) {
    if (c.Generation <= generation_) continue;
    // The map and an entry 0 are not culled by their boxes; an entry outside the list is unknown.
    if ((t.Plan && c.Group == 0) || c.Entry <= 0 || c.Group < 0 || size_t(c.Group) >= d.List->size()) return false;
    // An entry without a box was not painted (every painted entry's box is kept).
    if (const TDrawnBoxes::TEntry* old = boxes_.Find(c.Group, c.Entry)) reach(old->Box);
    boxes_.Forget(c.Group, c.Entry);
  }
  boxes_.Advance(d.Generation);
  for (const auto& c : d.Changed) {
    if (c.Generation <= generation_) continue;
    const auto& g = (*d.List)[size_t(c.Group)];
    if (size_t(c.Entry) > g.HighestEntry || size_t(c.Entry) >= g.Entries.size()) continue;  // not painted now
    if (const TDrawnBoxes::TEntry* now = boxes_.Find(c.Group, c.Entry)) {
      reach(now->Box);
    } else {
      TDrawnBoxes::TEntry found;
      p.EntryBox(g.Entries[size_t(c.Entry)], c.Group, found);
      reach(boxes_.Store(c.Group, c.Entry, std::move(found))->Box);
    }
  }
  generation_ = d.Generation;
  dirty &= image_.rect();
  paintedCount_ = 0;
  if (!dirty.isEmpty()) {
    PaintRect(t, s, d, dirty, false);
    painted_[paintedCount_++] = dirty;
  }
  return true;
}

SheetImageCache::Frame SheetImageCache::Follow(const TSheetTransform& t, const TPaintSettings& s, const Drawing& d,
                                               QSize size, bool scaleZoom) {
  // The picture shows this sheet with these settings at this size (of some drawing, some view).
  const bool ofThisSheet = valid_ && image_.size() == size && SameSheet(t, at_) && s == settings_;
  const bool same = ofThisSheet && !provisional_ && generation_ == d.Generation;
  if (ofThisSheet && !provisional_ && generation_ != d.Generation && !size.isEmpty() && t.Zoom == at_.Zoom &&
      t.PanX == at_.PanX && t.PanY == at_.PanY && t.Pane2PanY == at_.Pane2PanY && Patch(t, s, d))
    return Frame::Patched;
  if (!same || size.isEmpty()) {
    // A provisional (scaled) picture may be scaled again while the zoom keeps moving.
    const bool rescale = scaleZoom && ofThisSheet && generation_ == d.Generation && t.Zoom != at_.Zoom &&
                         t.Zoom > 0 && at_.Zoom > 0;
    if (!rescale) {
      PaintWhole(t, s, d, size);
      return Frame::Painted;
    }
  }
  paintedCount_ = 0;
  if (t.Zoom == at_.Zoom && t.PanX == at_.PanX && t.PanY == at_.PanY) return Frame::Kept;
  const double dx = t.PanX - at_.PanX, dy = t.PanY - at_.PanY;
  // A whole-pixel pan moves every painted position by exactly the pan only when the list's units
  // map to sheet mm by one scale in both directions (always so on the profile).
  const bool exact = !t.Plan || (t.HorzScale == t.BaseHorzScale && t.VertScale == t.BaseHorzScale);
  const int w = size.width(), h = size.height();
  if (t.Zoom == at_.Zoom && !provisional_ && exact && Whole(dx) && Whole(dy) && std::fabs(dx) < w &&
      std::fabs(dy) < h && SameCut(at_.PanX, t.PanX, w) && SameCut(at_.PanY, t.PanY, h)) {
    const int ix = int(dx), iy = int(dy);
    if (spare_.size() != size) spare_ = QImage(size, QImage::Format_RGB32);
    {
      QPainter blit(&spare_);
      blit.setCompositionMode(QPainter::CompositionMode_Source);
      blit.drawImage(ix, iy, image_);
    }
    std::swap(image_, spare_);
    at_ = t;
    // The columns uncovered, then the rows uncovered beside them.
    const QRect columns = ix > 0 ? QRect(0, 0, ix, h) : QRect(w + ix, 0, -ix, h);
    const int x0 = ix > 0 ? ix : 0, x1 = ix > 0 ? w : w + ix;
    const QRect rows = iy > 0 ? QRect(x0, 0, x1 - x0, iy) : QRect(x0, h + iy, x1 - x0, -iy);
    for (const QRect& r : {columns, rows}) {
      if (r.isEmpty()) continue;
      PaintRect(t, s, d, r, false);
      painted_[paintedCount_++] = r;
    }
    return Frame::Shifted;
  }
  if (scaleZoom && t.Zoom != at_.Zoom && t.Zoom > 0 && at_.Zoom > 0 && std::isfinite(t.Zoom)) {
    // Old pixel p shows the sheet point that now lies at pan + (p - old pan) x new zoom / old zoom.
    const double k = t.Zoom / at_.Zoom;
    if (spare_.size() != size) spare_ = QImage(size, QImage::Format_RGB32);
    spare_.fill(SheetBackground(s.Background));
    {
      QPainter scaled(&spare_);
      scaled.translate(t.PanX - at_.PanX * k, t.PanY - at_.PanY * k);
      scaled.scale(k, k);
      scaled.drawImage(0, 0, image_);
    }
    std::swap(image_, spare_);
    at_ = t;
    provisional_ = true;
    return Frame::Scaled;
  }
  PaintWhole(t, s, d, size);
  return Frame::Painted;
}

}  // namespace view::qt
