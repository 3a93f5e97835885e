#include "view/qt/SheetPane.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QResizeEvent>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "view/DxfMapPainter.h"
#include "view/SheetPrint.h"
#include "view/qt/PainterCanvas.h"
#include "view/qt/SecondSheetPane.h"

namespace view::qt {

SheetPane::SheetPane(TFormView& sheet, std::function<void(TPaintSettings&)> settings,
                     std::function<void(const std::string&)> status, QWidget* parent)
    : QWidget(parent), sheet_(sheet), settings_(std::move(settings)), status_(std::move(status)) {
  setObjectName("PB01");
  setFocusPolicy(Qt::StrongFocus);
  setMouseTracking(true);
  setAttribute(Qt::WA_OpaquePaintEvent);
  sheet_.AddListener(this);
}

SheetPane::~SheetPane() { sheet_.RemoveListener(this); }

void SheetPane::SheetChanged() {
  // A regeneration runs inside one event: the pane looks at the drawing when it is over.
  if (!following_ || checkQueued_) return;
  checkQueued_ = true;
  QTimer::singleShot(0, this, [this] {
    checkQueued_ = false;
    CheckGeneration();
  });
}

TPaneSizes SheetPane::Panes() const {
  TPaneSizes p;
  p.Width1 = width();
  p.Height1 = height();
  p.Height2 = height();
  p.ViewHeight = height();
  p.CoveredLeft = coveredLeft_;
  if (split_ && second_) {
    p.Split = true;
    p.Height2 = second_->height();
    p.ViewHeight = height() + second_->height();
  }
  return p;
}

void SheetPane::TakeSheet(bool whole) {
  sheet_.TakeSheetInto(t_);
  if (sheet_.ViewTaken != sheet_.ViewSerial && width() > 0 && height() > 0) TakeStoredView();
  if (held_ && width() > 0 && height() > 0) ApplyHeldView();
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

void SheetPane::TakeStoredView() {
  sheet_.ViewTaken = sheet_.ViewSerial;
  held_.reset();
  if (sheet_.ViewReset) {
    // The neutral view: the whole drawing, as a new drawing shows.
    fitted_ = false;
    userMoved_ = false;
    return;
  }
  // Held until the user moves the view: the drawings that follow a file's reading bring the
  // extents the stored width was measured on.
  held_ = sheet_.StoredView;
}

void SheetPane::ApplyHeldView() {
  const TPaneView v = PaneViewOf(*held_, width(), height(), t_.SheetXMin, t_.SheetXMax, t_.SheetYMin, t_.SheetYMax);
  const TSheetTransform before = t_;
  t_.PanX = v.PanX;
  t_.PanY = v.PanY;
  t_.Pane2PanY = v.Pane2PanY;
  t_.DrawingWidthPx = v.DrawingWidthPx;
  t_.DrawingHeightPx = v.DrawingHeightPx;
  t_.ApplyZoom();
  if (!ShowsDrawing() && !PartRects(t_.PanY).empty()) {
    // A view kept for another drawing, window or map shows none of this one: the whole drawing,
    // as a new drawing shows.
    t_ = before;
    held_.reset();
    fitted_ = false;
    userMoved_ = false;
    return;
  }
  // The user's view: kept over the drawings that follow.
  fitted_ = true;
  userMoved_ = true;
}

std::vector<QRectF> SheetPane::PartRects(double panY) const {
  if (partsOf_ != sheet_.Generation) {
    parts_ = DrawingParts(sheet_.DisplayList, t_.Plan);
    partsOf_ = sheet_.Generation;
  }
  std::vector<QRectF> out;
  if (!(t_.Zoom > 0)) return out;
  for (const auto& b : parts_) {
    const double x1 = t_.SheetToPixelX(t_.ListToSheetX(b[0])), x2 = t_.SheetToPixelX(t_.ListToSheetX(b[2]));
    const double y1 = t_.SheetToPixelY(t_.ListToSheetY(b[3]), panY), y2 = t_.SheetToPixelY(t_.ListToSheetY(b[1]), panY);
    if (std::isfinite(x1) && std::isfinite(x2) && std::isfinite(y1) && std::isfinite(y2))
      out.push_back(QRectF(QPointF(std::min(x1, x2), std::min(y1, y2)), QPointF(std::max(x1, x2), std::max(y1, y2))));
  }
  return out;
}

bool SheetPane::ShowsDrawing() const {
  // Near the pane is near enough: the pane may not have its last size yet, and a view the user left
  // just beside the drawing is still the user's.
  const double w = std::max(width(), 800), h = std::max(height(), 600);
  for (const QRectF& r : PartRects(t_.PanY))
    if (r.right() >= -w && r.left() <= 2 * w && r.bottom() >= -h && r.top() <= 2 * h &&
        std::max(r.width(), r.height()) >= 2)
      return true;
  return false;
}

void SheetPane::ZoomAll() {
  held_.reset();
  fitted_ = false;
  userMoved_ = false;
  TakeSheet();
}

void SheetPane::UserMoved() {
  userMoved_ = true;
  held_.reset();
  // The cached picture follows: moved for a pan, scaled for a zoom, painted whole otherwise.
  Keep();
  update();
}

void SheetPane::Moved() {
  Keep();
  dirty_ = true;
  update();
}

void SheetPane::Repaint() {
  dirty_ = true;
  update();
  if (second_) second_->Repaint();
}

void SheetPane::WindowRepaint() {
  if (sheet_.Generation != painted_ && following_) {
    update();
    return;
  }
  Repaint();
}

void SheetPane::PaintNewDrawingNow() {
  if (!following_ || !isVisible() || sheet_.Generation == painted_ || paintedNow_) return;
  paintedNow_ = true;
  QTimer::singleShot(0, this, [this] { paintedNow_ = false; });
  // The check marks what the new drawing changes; the repaint paints it, and the update waiting
  // finds nothing left.
  CheckGeneration();
  repaint();
}

void SheetPane::SetUnderlay(std::function<void(QPainter&, const TSheetTransform&)> underlay) {
  underlay_ = std::move(underlay);
  cache_.SetUnderlay(underlay_);
  if (second_) second_->SetUnderlay(underlay_);
  Repaint();
}

void SheetPane::SetSecondPane(SecondSheetPane* pane) {
  second_ = pane;
  if (second_) second_->SetUnderlay(underlay_);
}

void SheetPane::Keep() {
  sheet_.PanX = t_.PanX;
  sheet_.PanY = t_.PanY;
  sheet_.Pane2PanY = t_.Pane2PanY;
  sheet_.Zoom = t_.Zoom;
  sheet_.DrawingWidthPx = t_.DrawingWidthPx;
  sheet_.SheetXMin = t_.SheetXMin;
  sheet_.SheetXMax = t_.SheetXMax;
  sheet_.SheetYMin = t_.SheetYMin;
  sheet_.SheetYMax = t_.SheetYMax;
  sheet_.WorldXMin = t_.WorldXMin;
  sheet_.WorldYMax = t_.WorldYMax;
  if (second_) second_->Invalidate();
}

void SheetPane::CheckGeneration() {
  const bool restored = sheet_.ViewTaken != sheet_.ViewSerial && isVisible();
  if (sheet_.Generation == painted_ && !restored) return;
  painted_ = sheet_.Generation;
  if (restored) {
    TakeSheet();
    return;
  }
  // A new drawing is shown whole until the user moves the view.
  if (!userMoved_) fitted_ = false;
  // Entries drawn again alone are painted again where they lay and lie, when the view stays.
  TakeSheet(false);
}

void SheetPane::showEvent(QShowEvent* e) {
  QWidget::showEvent(e);
  following_ = true;
  painted_ = sheet_.Generation;
  TakeSheet();
}

void SheetPane::resizeEvent(QResizeEvent* e) {
  QWidget::resizeEvent(e);
  // Pane 2 continuing the sheet right below pane 1 goes on continuing it when pane 1's height
  // changes: the split's layout landing after the switch, the window resized. An offset of its
  // own stays.
  const int before = e->oldSize().height();
  if (split_ && before >= 0 && std::abs(t_.PanY - t_.Pane2PanY - before) < 0.5) t_.Pane2PanY = t_.PanY - height();
  // Until the user moves the view, it shows the whole drawing in whatever size the pane takes.
  if (!userMoved_) fitted_ = false;
  TakeSheet();
}

void SheetPane::paintEvent(QPaintEvent*) {
  CheckGeneration();
  TPaintSettings s;
  FillSettings(s);
  s.PaintWidth = width();
  s.PaintHeight = height();
  cache_.SetFont(font());
  const SheetImageCache::Drawing drawing{&sheet_.DisplayList, sheet_.Blocks,        sheet_.Generation,
                                         sheet_.ChangedEntries, sheet_.LaidOut,       sheet_.MapLayerLists,
                                         sheet_.MapBlocks,      sheet_.MapTileReach};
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
  DrawOverlays(screen, 1);
}

void SheetPane::PaintPage(QPainter& painter, QSize size, double z, bool mono) const {
  if (!(z > 0) || !(t_.Zoom > 0)) return;
  TPaintSettings s;
  if (settings_) settings_(s);
  s.Printing = true;
  s.MonoPrint = mono;
  s.Background = TBackground::White;
  s.Grid = false;
  s.MarkVertices = false;
  s.PaintWidth = size.width();
  s.PaintHeight = size.height();
  const TSheetTransform t = PrintTransform(t_, z);
  painter.fillRect(QRect(QPoint(0, 0), size), Qt::white);
  PainterCanvas canvas(painter, font());
  canvas.FlatCaps();
  TDisplayPainter p(t, s, canvas, t.PanY);
  if (t.Plan && s.ShowMap && !sheet_.MapLayerLists.empty() && !sheet_.DisplayList.empty()) {
    p.SetBlocks(sheet_.MapBlocks);
    PaintDxfMap(p, t, sheet_.DisplayList[0], sheet_.MapLayerLists, sheet_.MapBlocks,
                s.MapFilters ? &s.MapKindShown : nullptr, sheet_.MapTileReach, OnlyMapLayer(s));
  }
  p.SetBlocks(sheet_.Blocks);
  p.PaintList(sheet_.DisplayList);
}

void SheetPane::MoveView(const std::function<void(TSheetTransform&)>& move) {
  move(t_);
  userMoved_ = true;
  held_.reset();
  fitted_ = true;
  Moved();
  if (second_) second_->Repaint();
}

std::string SheetPane::ReadOut(int px, int py) const {
  TReadOutInput in;
  in.Plan = t_.Plan;
  in.GeoAxes = hooks_.GeoAxes && hooks_.GeoAxes();
  in.Cursor = t_.PixelToWorld(px, py, t_.PanX, t_.PanY);
  return StatusTexts(in).Main;
}

void SheetPane::FillSettings(TPaintSettings& s) const {
  if (settings_) settings_(s);
  // The profile's grid spans what its frame values make of the sheet.
  if (!t_.Plan) s.ProfileGridRange = sheet_.ProfileGridRange;
}

// ---- Keys, wheel and pointer.

namespace {
TShiftState ShiftOf(Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers) {
  TShiftState s;
  s.Shift = (modifiers & Qt::ShiftModifier) != 0;
  s.Ctrl = (modifiers & Qt::ControlModifier) != 0;
  s.Alt = (modifiers & Qt::AltModifier) != 0;
  s.Left = (buttons & Qt::LeftButton) != 0;
  s.Right = (buttons & Qt::RightButton) != 0;
  s.Middle = (buttons & Qt::MiddleButton) != 0;
  return s;
}
}  // namespace

void SheetPane::Zoomed() {
  ZoomDone(ptr_);
  SyncZoomSwitch();
  UserMoved();
}

void SheetPane::SyncZoomSwitch() {
  if (hooks_.ZoomSwitch) hooks_.ZoomSwitch(ptr_.ZoomChecked, ptr_.ZoomEnabled);
}

void SheetPane::SetZoomSwitch(bool on) {
  if (on) {
    ptr_.ZoomChecked = true;
  } else {
    // Off: a rectangle half drawn goes, the switch is free again and the next drag pans.
    ZoomDone(ptr_);
    UpdatePanes();
  }
  SyncZoomSwitch();
}

void SheetPane::MeasuringChanged() {
  // The switch repaints the pane: what it drew goes, and the next move draws it again. The status
  // line follows at once: a distance left there would outlive the measuring.
  anchorShown_ = false;
  UpdatePanes();
  ShowStatus();
}

void SheetPane::SetViewActive(bool on) { ptr_.ViewActive = on; }

void SheetPane::UpdatePanes() {
  update();
  if (second_) second_->update();
}

void SheetPane::LeftEdge() {
  const TPaneSizes panes = Panes();
  if (t_.ZoomAt(1, ToPixel(panes.Width1 / 2 + t_.PanX), panes.Height1 / 2, 1.0, panes)) Zoomed();
}

void SheetPane::RightEdge() {
  const TPaneSizes panes = Panes();
  if (t_.ZoomAt(1, ToPixel(t_.PanX + t_.DrawingWidthPx - panes.Width1 / 2), panes.Height1 / 2, 1.0, panes))
    Zoomed();
}

void SheetPane::Whole() {
  ZoomAll();
  ZoomDone(ptr_);
  SyncZoomSwitch();
}

void SheetPane::SetCoveredLeft(int px) {
  px = std::max(0, px);
  if (px == coveredLeft_) return;
  coveredLeft_ = px;
  if (userMoved_) return;
  fitted_ = false;
  TakeSheet();
}

void SheetPane::StepZoom(int n) {
  if (t_.ZoomStep(n, Panes(), ptr_.LastMouseX, ptr_.LastMouseY)) Zoomed();
}

void SheetPane::keyPressEvent(QKeyEvent* e) {
  // Every key the pane takes is one of the view's: off, they go to whoever wants them.
  if (!shortcuts_) {
    QWidget::keyPressEvent(e);
    return;
  }
  const bool ctrl = (e->modifiers() & Qt::ControlModifier) != 0;
  int dx = 0, dy = 0;
  if (ArrowDirection(e->key(), dx, dy)) {
    // Ctrl moves by a fifth of the step.
    if (t_.PanStep(false, dx, dy, ctrl ? 5 : 1)) UserMoved();
    return;
  }
  switch (e->key()) {
    case Qt::Key_PageUp: StepZoom(ctrl ? -50 : -1); return;
    case Qt::Key_PageDown: StepZoom(ctrl ? 50 : 1); return;
    case Qt::Key_Home: LeftEdge(); return;
    case Qt::Key_End: RightEdge(); return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
      // Shift+Ctrl+Enter: "Całość", the whole drawing centred and fitted.
      if (ctrl && (e->modifiers() & Qt::ShiftModifier)) {
        Whole();
        return;
      }
      QWidget::keyPressEvent(e);
      return;
    default: QWidget::keyPressEvent(e); return;
  }
}

bool ArrowDirection(int key, int& dx, int& dy) {
  dx = dy = 0;
  switch (key) {
    case Qt::Key_Left: dx = -1; return true;
    case Qt::Key_Right: dx = 1; return true;
    case Qt::Key_Up: dy = 1; return true;
    case Qt::Key_Down: dy = -1; return true;
    default: return false;
  }
}

void SheetPane::wheelEvent(QWheelEvent* e) { PaneWheel(e); }

void SheetPane::PaneWheel(QWheelEvent* e) {
  const QPoint at = e->position().toPoint();
  ptr_.LastMouseX = at.x();
  ptr_.LastMouseY = at.y();
  const int delta = e->angleDelta().y();
  if (delta == 0) return;
  if (t_.ZoomStep(delta > 0 ? -3 : 4, Panes(), ptr_.LastMouseX, ptr_.LastMouseY)) Zoomed();
  e->accept();
}

void SheetPane::mousePressEvent(QMouseEvent* e) { PaneMouseDown(1, e); }
void SheetPane::mouseMoveEvent(QMouseEvent* e) { PaneMouseMove(1, e); }
void SheetPane::mouseReleaseEvent(QMouseEvent* e) { PaneMouseUp(1, e); }
void SheetPane::mouseDoubleClickEvent(QMouseEvent* e) { PaneDoubleClick(1, e); }

TPanePointer SheetPane::PointerOf(int pane, QMouseEvent* e) const {
  TPanePointer m;
  const QPoint at = e->position().toPoint();
  m.Pane = pane;
  m.Shift = ShiftOf(e->buttons(), e->modifiers());
  m.X = at.x();
  m.Y = at.y();
  m.PaneWidth = pane == 2 && second_ ? second_->width() : width();
  m.At = t_.PixelToWorld(at.x(), at.y(), t_.PanX, pane == 2 ? t_.Pane2PanY : t_.PanY);
  return m;
}

void SheetPane::PaneMouseUp(int pane, QMouseEvent* e) {
  if (EditorOn() && editor_.Up) editor_.Up(PointerOf(pane, e));
}

void SheetPane::PaneDoubleClick(int pane, QMouseEvent* e) {
  if (EditorOn() && editor_.DoubleClick) {
    TakeProfile();
    editor_.DoubleClick(PointerOf(pane, e));
  }
}

void SheetPane::TakeProfile() {
  if (!t_.Plan && hooks_.Profile) hooks_.Profile(t_);
}

void SheetPane::PaneMouseDown(int pane, QMouseEvent* e) {
  setFocus();
  const QPoint at = e->position().toPoint();
  const bool measuring = hooks_.Measuring && hooks_.Measuring();
  const int paneWidth = pane == 2 && second_ ? second_->width() : width();
  TClickResult r;
  if (EditorOn() && editor_.Down) {
    // The editor takes the press, or gives back the pointer's own click (zoom window, pan).
    TakeProfile();
    bool taken = false;
    r = editor_.Down(PointerOf(pane, e), ptr_, taken);
    if (taken) {
      UpdatePanes();
      return;
    }
  } else {
    r = PointerDown(ptr_, ShiftOf(e->buttons(), e->modifiers()), at.x(), at.y(), pane, paneWidth, measuring);
  }
  if (r.Zoom) {
    t_.ZoomAt(r.Pane, r.Cx, r.Cy, r.Factor, Panes());
    Zoomed();
  }
  if (r.Consumed) {
    SyncZoomSwitch();
    UpdatePanes();
    // The pointer is read again where it is, as if it moved there without a button.
    QMouseEvent still(QEvent::MouseMove, e->position(), e->globalPosition(), Qt::NoButton, Qt::NoButton,
                      Qt::NoModifier);
    PaneMouseMove(pane, &still);
    return;
  }
  if (r.SetBase) {
    TakeProfile();
    const TSheetPoint p = t_.PixelToWorld(at.x(), at.y(), t_.PanX, pane == 2 ? t_.Pane2PanY : t_.PanY);
    TSheetPoints& points = Points();
    points.Cursor = points.Route = points.Anchor = points.Terrain = points.Object = p;
    anchorShown_ = true;
    ShowStatus();
  }
  SyncZoomSwitch();
  UpdatePanes();
}

void SheetPane::PaneMouseMove(int pane, QMouseEvent* e) {
  const QPoint at = e->position().toPoint();
  if (hooks_.Hovered) hooks_.Hovered();
  TakeProfile();
  Points().Cursor = t_.PixelToWorld(at.x(), at.y(), t_.PanX, pane == 2 ? t_.Pane2PanY : t_.PanY);
  const bool editing = EditorOn() && editor_.Move;
  const TMoveResult m = editing ? editor_.Move(PointerOf(pane, e), ptr_)
                                : PointerMove(ptr_, ShiftOf(e->buttons(), e->modifiers()), at.x(), at.y(), pane);
  if (m.What == TMoveResult::Rubber) UpdatePanes();
  if (m.Panned) {
    DragPan(t_, pane == 2, m.Dx, m.Dy, m.Divisor);
    UserMoved();
  }
  if (m.What == TMoveResult::Hover && !editing) {
    // Measuring, a move of the active window draws the anchor cross; one drawn stays while
    // measuring goes on.
    const bool measuring = hooks_.Measuring && hooks_.Measuring();
    const bool shown = measuring && (anchorShown_ || ptr_.ViewActive);
    if (shown != anchorShown_) {
      anchorShown_ = shown;
      UpdatePanes();
    }
  }
  if (editing) UpdatePanes();
  ShowStatus();
  // The pointer over pane 1 of the screen's active window: the window is active for the next move.
  if (pane == 1 && isActiveWindow()) ptr_.ViewActive = true;
}

void SheetPane::ShowStatus() {
  TReadOutInput in;
  in.Plan = t_.Plan;
  in.Measuring = hooks_.Measuring && hooks_.Measuring();
  in.GeoAxes = hooks_.GeoAxes && hooks_.GeoAxes();
  in.ImportOn = hooks_.ImportOn && hooks_.ImportOn();
  if (hooks_.ImportLayer) in.ImportLayer = hooks_.ImportLayer();
  in.HorzScale = t_.HorzScale;
  const TSheetPoints& points = Points();
  in.Cursor = points.Cursor;
  in.Base = points.Route;
  in.ReferenceAzimuth = points.ReferenceAzimuth;
  const TStatusTexts texts = StatusTexts(in);
  if (hooks_.Status) hooks_.Status(texts);
  else if (status_) status_(StatusLine(texts));
  if (hooks_.Caption) hooks_.Caption();
}

// ---- Marks over the picture: drawn on the screen only, from the saved state, never into the
// cached picture, so that a repaint shows exactly what the state holds.

void SheetPane::DrawOverlays(QPainter& painter, int pane) const {
  const bool rect = ptr_.Rect.Shown && ptr_.Rect.Pane == pane;
  if (EditorOn() && editor_.Paint) editor_.Paint(painter, pane);
  if (t_.Plan) {
    // A part of the plan too small to see at this scale (a map far from the routes makes the whole
    // drawing thousands of kilometres wide) is marked where it lies, so that the whole drawing
    // never shows as an empty sheet.
    painter.save();
    painter.setPen(QPen(QColor::fromRgb(kSmallPartColour), 2));
    painter.setBrush(Qt::NoBrush);
    for (const QRectF& r : PartRects(pane == 2 ? t_.Pane2PanY : t_.PanY)) {
      if (std::max(r.width(), r.height()) >= kSmallPart) continue;
      QPointF c = r.center();
      if (!(std::fabs(c.x()) < kPixelLimit && std::fabs(c.y()) < kPixelLimit)) continue;
      // A part on the pane's edge (the whole drawing puts its outer parts there) is marked whole
      // inside it.
      const double w = pane == 2 && second_ ? second_->width() : width();
      const double h = pane == 2 && second_ ? second_->height() : height();
      if (c.x() > -8 && c.x() < w + 8 && c.y() > -8 && c.y() < h + 8 && w > 16 && h > 16)
        c = QPointF(std::clamp(c.x(), 7.0, w - 8), std::clamp(c.y(), 7.0, h - 8));
      painter.drawRect(QRectF(c.x() - 6, c.y() - 6, 12, 12));
      painter.drawLine(QPointF(c.x() - 2, c.y()), QPointF(c.x() + 2, c.y()));
      painter.drawLine(QPointF(c.x(), c.y() - 2), QPointF(c.x(), c.y() + 2));
    }
    painter.restore();
  }
  if (!rect && !anchorShown_) return;
  painter.save();
  // Inverted dots: visible on every background and on the drawing's own colours.
  painter.setCompositionMode(QPainter::RasterOp_NotDestination);
  QPen pen(Qt::white, 0, Qt::DotLine);
  painter.setPen(pen);
  painter.setBrush(Qt::NoBrush);
  if (rect) {
    const TZoomRect& r = ptr_.Rect;
    painter.drawRect(QRect(QPoint(std::min(r.StartX, r.EndX), std::min(r.StartY, r.EndY)),
                           QPoint(std::max(r.StartX, r.EndX), std::max(r.StartY, r.EndY))));
  }
  if (anchorShown_ && t_.Zoom > 0) {
    const TSheetPoint& a = sheet_.Points ? sheet_.Points->Anchor : ownPoints_.Anchor;
    // The plan places it by its world point (the scale may have changed since), the profile by
    // its sheet point (its world depends on the current profile).
    const double sx = t_.Plan ? t_.ListToSheetX(a.WorldX) : a.SheetX;
    const double sy = t_.Plan ? t_.ListToSheetY(a.WorldY) : a.SheetY;
    const int x = ToPixel(t_.SheetToPixelX(sx)), y = ToPixel(t_.SheetToPixelY(sy, pane == 2 ? t_.Pane2PanY : t_.PanY));
    const int c = AnchorCrossHalfSize(t_.Zoom);
    if (std::abs(x) < kPixelLimit && std::abs(y) < kPixelLimit) {
      painter.drawLine(x - c, y - c, x + c, y + c);
      painter.drawLine(x - c, y + c, x + c, y - c);
    }
  }
  painter.restore();
}

// ---- The split view.

void SheetPane::SplitChanged(bool on, bool first) {
  split_ = on && second_;
  if (split_ && first) t_.Pane2PanY = t_.PanY - height();
  Moved();
}

void SheetPane::SplitterMoved() {
  if (!split_) return;
  t_.Pane2PanY = t_.PanY - height();
  Moved();
}

}  // namespace view::qt
