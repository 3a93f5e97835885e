#include "view/qt/SheetPane.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>

#include <cstdio>

#include "view/qt/PainterCanvas.h"

namespace view::qt {

SheetPane::SheetPane(TFormView& sheet, std::function<void(TPaintSettings&)> settings,
                     std::function<void(const std::string&)> status, QWidget* parent)
    : QWidget(parent), sheet_(sheet), settings_(std::move(settings)), status_(std::move(status)) {
  setObjectName("PB01");
  setFocusPolicy(Qt::StrongFocus);
  setMouseTracking(true);
  setAttribute(Qt::WA_OpaquePaintEvent);
  // A regeneration runs inside one event; the pane looks for a new drawing between events.
  watch_.setInterval(40);
  connect(&watch_, &QTimer::timeout, this, [this] { CheckGeneration(); });
}

TPaneSizes SheetPane::Panes() const {
  TPaneSizes p;
  p.Width1 = width();
  p.Height1 = height();
  p.Height2 = height();
  p.ViewHeight = height();
  return p;
}

void SheetPane::TakeSheet(bool whole) {
  sheet_.TakeSheetInto(t_);
  if (!fitted_ && width() > 0 && height() > 0) {
    fitted_ = true;
    // The first zoom spreads the drawing over the pane's width; the fit then brings all of it in.
    if (t_.Zoom <= 0) {
      t_.DrawingWidthPx = width();
      t_.ApplyZoom();
    }
    t_.ZoomAll(Panes());
  }
  if (whole) {
    Moved();
  } else {
    Keep();
    update();
  }
}

void SheetPane::ZoomAll() {
  fitted_ = false;
  userMoved_ = false;
  TakeSheet();
}

void SheetPane::UserMoved() {
  userMoved_ = true;
  // The cached picture follows: moved for a pan, scaled for a zoom, painted whole otherwise.
  Keep();
  update();
}

void SheetPane::Moved() {
  Keep();
  dirty_ = true;
  update();
}

void SheetPane::Keep() {
  sheet_.PanX = t_.PanX;
  sheet_.PanY = t_.PanY;
  sheet_.Pane2PanY = t_.Pane2PanY;
  sheet_.Zoom = t_.Zoom;
  sheet_.SheetXMin = t_.SheetXMin;
  sheet_.SheetXMax = t_.SheetXMax;
  sheet_.SheetYMin = t_.SheetYMin;
  sheet_.SheetYMax = t_.SheetYMax;
  sheet_.WorldXMin = t_.WorldXMin;
  sheet_.WorldYMax = t_.WorldYMax;
}

void SheetPane::CheckGeneration() {
  if (sheet_.Generation == painted_) return;
  painted_ = sheet_.Generation;
  // A new drawing is shown whole until the user moves the view.
  if (!userMoved_) fitted_ = false;
  // Entries drawn again alone are painted again where they lay and lie, when the view stays.
  TakeSheet(false);
}

void SheetPane::showEvent(QShowEvent* e) {
  QWidget::showEvent(e);
  watch_.start();
  painted_ = sheet_.Generation;
  TakeSheet();
}

void SheetPane::resizeEvent(QResizeEvent* e) {
  QWidget::resizeEvent(e);
  // Until the user moves the view, it shows the whole drawing in whatever size the pane takes.
  if (!userMoved_) fitted_ = false;
  TakeSheet();
}

void SheetPane::paintEvent(QPaintEvent*) {
  CheckGeneration();
  TPaintSettings s;
  if (settings_) settings_(s);
  s.PaintWidth = width();
  s.PaintHeight = height();
  cache_.SetFont(font());
  const SheetImageCache::Drawing drawing{&sheet_.DisplayList, sheet_.Blocks, sheet_.Generation,
                                         sheet_.ChangedEntries, sheet_.LaidOut};
  SheetImageCache::Frame frame = SheetImageCache::Frame::Painted;
  if (dirty_) cache_.PaintWhole(t_, s, drawing, size());
  else frame = cache_.Follow(t_, s, drawing, size(), true);
  dirty_ = false;
  if (frame == SheetImageCache::Frame::Painted) ++paintings_;
  if (frame == SheetImageCache::Frame::Shifted) ++shifts_;
  // The scaled picture shows at once; the sharp one follows on the next turn of the event loop.
  if (frame == SheetImageCache::Frame::Scaled) QTimer::singleShot(0, this, [this] { update(); });
  QPainter screen(this);
  screen.drawImage(0, 0, cache_.Image());
}

std::string SheetPane::ReadOut(int px, int py) const {
  const TSheetPoint w = t_.PixelToWorld(px, py, t_.PanX, t_.PanY);
  char buf[96];
  if (t_.Plan) std::snprintf(buf, sizeof buf, "X: %.2f  Y: %.2f", w.WorldX, w.WorldY);
  else std::snprintf(buf, sizeof buf, "Km: %.2f  H: %.2f", w.WorldX, w.WorldY);
  return buf;
}

void SheetPane::keyPressEvent(QKeyEvent* e) {
  const bool ctrl = (e->modifiers() & Qt::ControlModifier) != 0;
  const TPaneSizes panes = Panes();
  int dx = 0, dy = 0;
  switch (e->key()) {
    case Qt::Key_Left: dx = -1; break;
    case Qt::Key_Right: dx = 1; break;
    case Qt::Key_Up: dy = 1; break;
    case Qt::Key_Down: dy = -1; break;
    case Qt::Key_PageUp:
      if (t_.ZoomStep(ctrl ? -50 : -1, panes, lastMouseX_, lastMouseY_)) UserMoved();
      return;
    case Qt::Key_PageDown:
      if (t_.ZoomStep(ctrl ? 50 : 1, panes, lastMouseX_, lastMouseY_)) UserMoved();
      return;
    case Qt::Key_Home:
      // The drawing's left edge to the pane's left edge, the scale kept.
      if (t_.ZoomAt(1, ToPixel(panes.Width1 / 2 + t_.PanX), panes.Height1 / 2, 1.0, panes)) UserMoved();
      return;
    case Qt::Key_End:
      if (t_.ZoomAt(1, ToPixel(t_.PanX + t_.DrawingWidthPx - panes.Width1 / 2), panes.Height1 / 2, 1.0, panes))
        UserMoved();
      return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
      // Shift+Ctrl+Enter: "Całość", the whole drawing centred and fitted.
      if (ctrl && (e->modifiers() & Qt::ShiftModifier)) {
        ZoomAll();
        return;
      }
      QWidget::keyPressEvent(e);
      return;
    default: QWidget::keyPressEvent(e); return;
  }
  // Ctrl moves by a fifth of the step.
  if (t_.PanStep(false, dx, dy, ctrl ? 5 : 1)) UserMoved();
}

void SheetPane::wheelEvent(QWheelEvent* e) {
  const QPoint at = e->position().toPoint();
  lastMouseX_ = at.x();
  lastMouseY_ = at.y();
  const int delta = e->angleDelta().y();
  if (delta == 0) return;
  if (t_.ZoomStep(delta > 0 ? -3 : 4, Panes(), lastMouseX_, lastMouseY_)) UserMoved();
  e->accept();
}

void SheetPane::mousePressEvent(QMouseEvent* e) {
  setFocus();
  // Only the left button alone drags the sheet.
  if (e->button() == Qt::LeftButton && e->modifiers() == Qt::NoModifier) {
    dragging_ = true;
    dragFrom_ = e->position().toPoint();
  }
}

void SheetPane::mouseMoveEvent(QMouseEvent* e) {
  const QPoint at = e->position().toPoint();
  lastMouseX_ = at.x();
  lastMouseY_ = at.y();
  if (dragging_) {
    const QPoint d = at - dragFrom_;
    dragFrom_ = at;
    t_.PanX += d.x();
    t_.PanY += d.y();
    t_.Pane2PanY += d.y();
    UserMoved();
  }
  if (status_) status_(ReadOut(at.x(), at.y()));
}

void SheetPane::mouseReleaseEvent(QMouseEvent* e) {
  if (e->button() == Qt::LeftButton) dragging_ = false;
}

}  // namespace view::qt
