#pragma once
// The picture of a sheet pane kept as an image between frames. A frame after a pan by whole pixels
// moves the image and paints only the strips it uncovers; a frame after a zoom shows the image
// scaled at once, and the caller paints it whole on the next turn of the event loop; anything else
// paints the whole image. Painting is QPainter on the image, antialiasing off.
#include <QColor>
#include <QFont>
#include <QImage>
#include <QRect>

class QPainter;

#include <cstdint>
#include <functional>
#include <span>

#include "cad/DisplayList.h"
#include "cad/PreviewSheet.h"
#include "view/DisplayPainter.h"
#include "view/DxfMapReach.h"
#include "view/SheetTransform.h"

namespace view::qt {

class SheetImageCache {
 public:
  // What a frame did to the image.
  enum class Frame { Kept, Shifted, Scaled, Patched, Painted };

  struct Drawing {
    const cad::TDisplayList* List = nullptr;
    std::span<const cad::TDxfBlock> Blocks;
    uint64_t Generation = 0;
    // The entries drawn again one by one since the list was laid out at generation LaidOut
    // (TPreviewSheet::ChangedEntries); by default the list is taken as laid out anew.
    std::span<const cad::TPreviewSheet::TChangedEntry> Changed;
    uint64_t LaidOut = ~0ull;
    // The plan's DXF map: its entities by map layer and its blocks, painted from the tiles of
    // group 0 under the drawing while "Mapa" is on.
    std::span<const cad::WarstwaEntycji> MapLayers;
    std::span<const cad::TDxfBlock> MapBlocks;
    // What each tile of group 0 paints (TFormView::MapTileReach).
    std::span<const TMapTileReach> MapTileReach;
  };

  // The image brought to the view `t` (pane 1, panY = t.PanY) of `size`: moved and its uncovered
  // strips painted when only the pan moved by whole pixels; scaled when only the zoom changed and
  // `scaleZoom` (the result is provisional: the next frame paints it whole); painted again where
  // the entries drawn again lay and lie when only they changed; else painted whole.
  Frame Follow(const TSheetTransform& t, const TPaintSettings& s, const Drawing& d, QSize size, bool scaleZoom);
  // The whole image painted again, whatever it held.
  void PaintWhole(const TSheetTransform& t, const TPaintSettings& s, const Drawing& d, QSize size);
  // Forgets the picture: the next frame paints the whole image.
  void Invalidate() { valid_ = false; }

  void SetFont(const QFont& font) { font_ = font; }
  // Painted over the background and under the drawing (the plan's bitmap map), in the same clip.
  void SetUnderlay(std::function<void(QPainter&, const TSheetTransform&)> underlay) {
    underlay_ = std::move(underlay);
    valid_ = false;
  }
  const QImage& Image() const { return image_; }
  // Rectangles of the image painted by the last frame (the strips, or the whole image).
  std::span<const QRect> LastPainted() const { return {painted_, paintedCount_}; }

 private:
  // The display list painted into `r` of the image (the rest of the image untouched).
  void PaintRect(const TSheetTransform& t, const TPaintSettings& s, const Drawing& d, const QRect& r, bool whole);
  // The places of the entries drawn again since the image's generation painted again; false when
  // the image must be painted whole.
  bool Patch(const TSheetTransform& t, const TPaintSettings& s, const Drawing& d);

  QImage image_, spare_;
  QFont font_;
  TSheetTransform at_;  // the view the image shows
  uint64_t generation_ = 0;
  bool valid_ = false;
  bool provisional_ = false;
  TDrawnBoxes boxes_;
  QRect painted_[2];
  size_t paintedCount_ = 0;
  TPaintSettings settings_;
  std::function<void(QPainter&, const TSheetTransform&)> underlay_;
};

// The sheet's background: white, silver (on which colour 9 turns black) or black.
QColor SheetBackground(TBackground b);

}  // namespace view::qt
