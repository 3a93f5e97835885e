#pragma once
// The selected bitmap map under the plan: its picture, read on a worker thread and installed whole
// on the window's thread, and its painting into the pane's picture before the drawing. A read that
// fails or is cancelled leaves the picture shown before and reports why.
#include <QImage>
#include <QObject>
#include <QTimer>

#include <atomic>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "map/BitmapMapList.h"
#include "map/MapPicture.h"
#include "view/SheetTransform.h"

class QPainter;

namespace view::qt {

class MapPictureLayer : public QObject {
 public:
  MapPictureLayer();
  ~MapPictureLayer() override;

  // Reads `path` for map `number`; `done` runs on this object's thread with the reason when the
  // read failed (empty when the picture was installed). A read under way is cancelled.
  void Load(int number, const std::filesystem::path& path, std::function<void(const std::string& error)> done);
  // Stops a read under way (its result is dropped).
  void Cancel();
  // A read is under way or its picture not yet installed.
  bool Loading() const { return loading_; }
  // The picture released: nothing is painted.
  void Clear();
  bool HasPicture() const { return !picture_.isNull(); }
  int Number() const { return number_; }
  int64_t SourceWidth() const { return sourceWidth_; }
  int64_t SourceHeight() const { return sourceHeight_; }
  const QImage& Picture() const { return picture_; }

  // Where the map lies: the calibration and origin filled by the window; false: nothing to paint.
  std::function<bool(TMapPlacementInput&)> Where;
  // Percent read while a read takes longer than half a second; -1 when it ended.
  std::function<void(int percent)> Progress;
  // The map's frame drawn around it (the list window is open).
  bool Framed = false;

  // The placement for the pane's view `t` (panY: pane 1's or pane 2's).
  TMapPlacement Place(const TSheetTransform& t) const;
  // Paints the picture into the pane's image for view `t`; the caller's clip holds.
  void Paint(QPainter& painter, const TSheetTransform& t) const;

 private:
  void Finished(uint64_t ticket);
  void Join();

  QImage picture_;
  int number_ = 0;
  int64_t sourceWidth_ = 0, sourceHeight_ = 0;
  std::thread worker_;
  std::atomic<bool> cancel_{false};
  std::atomic<int> percent_{0};
  std::atomic<bool> finished_{true};
  uint64_t ticket_ = 0;
  bool loading_ = false;
  std::unique_ptr<TMapRead> result_;  // written by the worker, taken on this thread
  std::function<void(const std::string&)> done_;
  int pendingNumber_ = 0;
  QTimer progress_;
  int progressTicks_ = 0;
};

}  // namespace view::qt
