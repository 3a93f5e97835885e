#pragma once
// Pane 2 of a sheet window, under the splitter of the split view: the drawing of pane 1 at the
// same zoom and horizontal offset, with its own vertical offset. The pointer over it takes the
// same road as over pane 1 with that offset; its picture is cached like pane 1's.
#include <QImage>
#include <QWidget>

#include "view/qt/SheetImageCache.h"

namespace view::qt {

class SheetPane;

class SecondSheetPane : public QWidget {
  Q_OBJECT

 public:
  SecondSheetPane(SheetPane& first, QWidget* parent = nullptr);
  // The view moved or the drawing changed: its picture follows when next shown.
  void Invalidate();
  int Paintings() const { return paintings_; }
  const QImage& CachedImage() const { return cache_.Image(); }

 protected:
  void paintEvent(QPaintEvent* e) override;
  void mousePressEvent(QMouseEvent* e) override;
  void mouseMoveEvent(QMouseEvent* e) override;
  void wheelEvent(QWheelEvent* e) override;

 private:
  SheetPane& first_;
  SheetImageCache cache_;
  int paintings_ = 0;
};

}  // namespace view::qt
