/*
 * Shows the first pane's sheet a second time, through an image cache of its own. Each paint reads
 * settings, transform and drawing afresh from the first pane, brings the cached image to them and
 * lets that pane draw its marks on top. Pointer and wheel events go back to the first pane, which
 * holds the view.
 */
#include "view/qt/SecondSheetPane.h"

#include <QMouseEvent>
#include <QPainter>
#include <QTimer>
#include <QWheelEvent>

#include "view/DisplayPainter.h"
#include "view/FormView.h"
#include "view/qt/SheetPane.h"

namespace view::qt {

SecondSheetPane::SecondSheetPane(SheetPane& first, QWidget* parent) : QWidget(parent), first_(first) {
  setObjectName("PB02");
  setMouseTracking(true);
  setAttribute(Qt::WA_OpaquePaintEvent);
  setMinimumHeight(100);
}

// The cache stays valid, so the next paint can still shift or scale the old image.
void SecondSheetPane::Invalidate() { update(); }

void SecondSheetPane::Repaint() {
  cache_.Invalidate();
  update();
}

void SecondSheetPane::SetUnderlay(std::function<void(QPainter&, const TSheetTransform&)> underlay) {
  cache_.SetUnderlay(std::move(underlay));
  update();
}

// The picture follows pane 1's view as pane 1's does: moved on a pan, scaled then painted on a
// zoom, painted whole for a new drawing or new settings.
void SecondSheetPane::paintEvent(QPaintEvent*) {
  TPaintSettings s;
  first_.FillSettings(s);
  s.PaintWidth = width();
  s.PaintHeight = height();
  TSheetTransform t = first_.Transform();
  // The cache places the drawing by PanY, so this copy carries pane 2's offset there.
  t.PanY = t.Pane2PanY;
  const TFormView& sheet = first_.Sheet();
  // With LaidOut at its maximum the cache declines to patch, so a new generation paints the whole
  // image.
  const SheetImageCache::Drawing drawing{&sheet.DisplayList, sheet.Blocks, sheet.Generation, {}, ~0ull,
                                         sheet.MapLayerLists, sheet.MapBlocks, sheet.MapTileReach};
  cache_.SetFont(font());
  const SheetImageCache::Frame frame = cache_.Follow(t, s, drawing, size(), true);
  if (frame == SheetImageCache::Frame::Painted) ++paintings_;
  // A scaled image is provisional: at an unchanged zoom the next Follow paints it whole.
  if (frame == SheetImageCache::Frame::Scaled) QTimer::singleShot(0, this, [this] { update(); });
  QPainter screen(this);
  screen.drawImage(0, 0, cache_.Image());
  first_.DrawOverlays(screen, 2);
}

void SecondSheetPane::mousePressEvent(QMouseEvent* e) { first_.PaneMouseDown(2, e); }
void SecondSheetPane::mouseMoveEvent(QMouseEvent* e) { first_.PaneMouseMove(2, e); }
void SecondSheetPane::mouseReleaseEvent(QMouseEvent* e) { first_.PaneMouseUp(2, e); }
void SecondSheetPane::wheelEvent(QWheelEvent* e) { first_.PaneWheel(e); }

}  // namespace view::qt
