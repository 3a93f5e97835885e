#pragma once
// Pane 1 of a sheet window: paints the sheet's display list into a cached image and shows it,
// pans with the arrow keys (Ctrl: a fifth of the step) and by dragging, zooms with PgUp/PgDn
// (Ctrl: fine steps) and the wheel about the pointer, goes to the drawing's left and right edges
// (Home, End) and fits it whole (Shift+Ctrl+Enter), and reports the world position under the
// pointer. The list is painted again when the sheet's
// drawing changed (its generation moved) or the view moved.
#include <QImage>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <string>

#include "view/DisplayPainter.h"
#include "view/FormView.h"
#include "view/SheetTransform.h"
#include "view/qt/SheetImageCache.h"

namespace view::qt {

class SheetPane : public QWidget {
  Q_OBJECT

 public:
  // `settings` fills what the painter reads of the program (layers, background, detail level) for
  // each painting; `status` gets the read-out of the pointer's position.
  SheetPane(TFormView& sheet, std::function<void(TPaintSettings&)> settings,
            std::function<void(const std::string&)> status, QWidget* parent = nullptr);

  // The drawing's extents taken again from the sheet, and the whole drawing fitted into the pane.
  void ZoomAll();
  const TSheetTransform& Transform() const { return t_; }
  // Painted again from the display list (a switch changed what the picture shows).
  void Repaint() {
    dirty_ = true;
    update();
  }
  // Paintings of the display list so far (not the blits of the cached image).
  int Paintings() const { return paintings_; }
  // Frames that moved the cached image and painted only the strips a pan uncovered.
  int Shifts() const { return shifts_; }
  // The picture as the pane shows it.
  const QImage& Picture() const { return cache_.Image(); }
  // The read-out of a pane pixel: plan "X: … Y: …", profile "Km: … H: …".
  std::string ReadOut(int px, int py) const;

 protected:
  void paintEvent(QPaintEvent* e) override;
  void resizeEvent(QResizeEvent* e) override;
  void keyPressEvent(QKeyEvent* e) override;
  void wheelEvent(QWheelEvent* e) override;
  void mousePressEvent(QMouseEvent* e) override;
  void mouseMoveEvent(QMouseEvent* e) override;
  void mouseReleaseEvent(QMouseEvent* e) override;
  void showEvent(QShowEvent* e) override;

 private:
  TPaneSizes Panes() const;
  // The sheet's scales and extents into the transform; the first time, the drawing fitted.
  // The view taken from the sheet; `whole`: the picture painted whole, else it follows the view.
  void TakeSheet(bool whole = true);
  // The view moved: painted again, the sheet keeps the pan and the zoom.
  void Moved();
  void UserMoved();
  // The transform's pans, zoom and extents kept in the sheet.
  void Keep();
  void CheckGeneration();

  TFormView& sheet_;
  std::function<void(TPaintSettings&)> settings_;
  std::function<void(const std::string&)> status_;
  TSheetTransform t_;
  SheetImageCache cache_;
  bool dirty_ = true;
  bool fitted_ = false;
  bool userMoved_ = false;
  uint64_t painted_ = ~0ull;
  int paintings_ = 0;
  int shifts_ = 0;
  QTimer watch_;
  bool dragging_ = false;
  QPoint dragFrom_;
  int lastMouseX_ = 0, lastMouseY_ = 0;
};

}  // namespace view::qt
