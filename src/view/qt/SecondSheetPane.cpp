#include "view/qt/SecondSheetPane.h"

#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>

#include "view/DisplayPainter.h"
#include "view/FormView.h"
#include "view/qt/PainterCanvas.h"
#include "view/qt/SheetPane.h"

namespace view::qt {

SecondSheetPane::SecondSheetPane(SheetPane& first, QWidget* parent) : QWidget(parent), first_(first) {
  setObjectName("PB02");
  setMouseTracking(true);
  setAttribute(Qt::WA_OpaquePaintEvent);
  setMinimumHeight(100);
}

void SecondSheetPane::Invalidate() {
  dirty_ = true;
  update();
}

void SecondSheetPane::paintEvent(QPaintEvent*) {
  if (dirty_ || cache_.size() != size()) {
    TPaintSettings s;
    first_.FillSettings(s);
    s.PaintWidth = width();
    s.PaintHeight = height();
    cache_ = QImage(size(), QImage::Format_RGB32);
    switch (s.Background) {
      case TBackground::Grey: cache_.fill(QColor(0xC0, 0xC0, 0xC0)); break;
      case TBackground::Black: cache_.fill(Qt::black); break;
      default: cache_.fill(Qt::white);
    }
    QPainter painter(&cache_);
    PainterCanvas canvas(painter, font());
    const TSheetTransform& t = first_.Transform();
    {
      TDisplayPainter p(t, s, canvas, t.Pane2PanY);
      p.SetBlocks(first_.Sheet().Blocks);
      p.PaintList(first_.Sheet().DisplayList);
    }
    dirty_ = false;
    ++paintings_;
  }
  QPainter screen(this);
  screen.drawImage(0, 0, cache_);
  first_.DrawOverlays(screen, 2);
}

void SecondSheetPane::mousePressEvent(QMouseEvent* e) { first_.PaneMouseDown(2, e); }
void SecondSheetPane::mouseMoveEvent(QMouseEvent* e) { first_.PaneMouseMove(2, e); }
void SecondSheetPane::wheelEvent(QWheelEvent* e) { first_.PaneWheel(e); }

}  // namespace view::qt
