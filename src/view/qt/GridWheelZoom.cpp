#include "view/qt/GridWheelZoom.h"

#include <QAbstractScrollArea>
#include <QPointer>
#include <QWheelEvent>

#include "view/qt/SheetPane.h"

namespace view::qt {

namespace {

class WheelZoom : public QObject {
 public:
  WheelZoom(QAbstractScrollArea& grid, SheetPane& pane, TGridWheel how) : QObject(&grid), pane_(&pane), how_(how) {}

  bool eventFilter(QObject* watched, QEvent* e) override {
    if (e->type() != QEvent::Wheel || !pane_) return QObject::eventFilter(watched, e);
    auto* w = static_cast<QWheelEvent*>(e);
    if (how_ == TGridWheel::ShiftZoomOnly && w->modifiers() != Qt::ShiftModifier) return false;
    // Shift may turn the wheel sideways on its way here.
    const int delta = w->angleDelta().y() != 0 ? w->angleDelta().y() : w->angleDelta().x();
    if (delta != 0) pane_->StepZoom(delta < 0 ? 4 : -3);
    return how_ != TGridWheel::ZoomAndScroll;
  }

 private:
  QPointer<SheetPane> pane_;
  TGridWheel how_;
};

}  // namespace

void ZoomSheetByWheel(QAbstractScrollArea* grid, SheetPane& pane, TGridWheel how) {
  if (!grid) return;
  // Over the cells: a wheel the viewport leaves goes on to the grid and its parents, which must
  // not zoom a second time.
  grid->viewport()->installEventFilter(new WheelZoom(*grid, pane, how));
}

}  // namespace view::qt
