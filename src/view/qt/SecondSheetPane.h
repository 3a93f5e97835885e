#pragma once
// Pane 2 of a sheet window, under the splitter of the split view: the drawing of pane 1 with the
// maps under it, at the same zoom and horizontal offset, with its own vertical offset. The pointer
// over it takes the same road as over pane 1 with that offset; its picture is cached like pane 1's.
#include <QImage>
#include <QWidget>

#include <functional>

#include "view/qt/SheetImageCache.h"

namespace view::qt {

class SheetPane;

class SecondSheetPane : public QWidget {
  Q_OBJECT

 public:
  SecondSheetPane(SheetPane& first, QWidget* parent = nullptr);
  // The view moved or the drawing changed: its picture follows when next shown.
  void Invalidate();
  // Painted again whole when next shown (a switch or the map under the drawing changed).
  void Repaint();
  // What is painted under the drawing (pane 1's, here with this pane's vertical offset).
  void SetUnderlay(std::function<void(QPainter&, const TSheetTransform&)> underlay);
  int Paintings() const { return paintings_; }
  const QImage& CachedImage() const { return cache_.Image(); }

 protected:
  void paintEvent(QPaintEvent* e) override;
  void mousePressEvent(QMouseEvent* e) override;
  void mouseMoveEvent(QMouseEvent* e) override;
  void mouseReleaseEvent(QMouseEvent* e) override;
  void wheelEvent(QWheelEvent* e) override;

 private:
  SheetPane& first_;
  SheetImageCache cache_;
  int paintings_ = 0;
};

}  // namespace view::qt
