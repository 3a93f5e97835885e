/*
 * Runs at most one map read at a time on a worker thread and hands its result back through the
 * event queue of this object's thread. Load cancels and joins the previous read, takes a new
 * ticket and starts the worker; the worker posts Finished, which swaps the picture in only while
 * its ticket is current. Of the members, the worker uses just the atomics and result_, and result_
 * is touched here only after a join, so it needs no lock. Place and Paint work from the installed
 * picture and its source size.
 */
#include "map/qt/MapPictureLayer.h"

#include <QMetaObject>
#include <QPainter>

#include <cmath>
#include <cstring>

namespace view::qt {

MapPictureLayer::MapPictureLayer() {
  progress_.setInterval(250);
  connect(&progress_, &QTimer::timeout, this, [this] {
    // Shown from the third tick on: a short read shows nothing.
    if (++progressTicks_ >= 2 && Progress) Progress(percent_.load());
  });
}

MapPictureLayer::~MapPictureLayer() {
  cancel_ = true;
  Join();
}

void MapPictureLayer::Join() {
  if (worker_.joinable()) worker_.join();
}

void MapPictureLayer::Cancel() {
  // The flag goes up before the join, so the wait ends once the reader sees it. The new ticket
  // makes a Finished already in the queue return at once, so the done_ of a dropped read is not
  // called.
  cancel_ = true;
  Join();
  ++ticket_;
  loading_ = false;
  if (progress_.isActive()) {
    progress_.stop();
    if (Progress) Progress(-1);
  }
}

void MapPictureLayer::Load(int number, const std::filesystem::path& path,
                           std::function<void(const std::string& error)> done) {
  Cancel();
  // Lowered only after Cancel has joined the old worker, which could otherwise miss the flag and
  // read on.
  cancel_ = false;
  percent_ = 0;
  finished_ = false;
  result_.reset();
  done_ = std::move(done);
  pendingNumber_ = number;
  const uint64_t ticket = ++ticket_;
  loading_ = true;
  progressTicks_ = 0;
  progress_.start();
  worker_ = std::thread([this, ticket, path] {
    TMapReadControl c;
    c.Cancel = &cancel_;
    c.Progress = &percent_;
    auto r = std::make_unique<TMapRead>(ReadMapPictureFile(path, c));
    result_ = std::move(r);
    finished_ = true;
    // The result is taken on the window's thread; the destructor joins before this object goes.
    QMetaObject::invokeMethod(this, [this, ticket] { Finished(ticket); }, Qt::QueuedConnection);
  });
}

void MapPictureLayer::Finished(uint64_t ticket) {
  if (ticket != ticket_) return;  // cancelled or replaced
  Join();
  loading_ = false;
  progress_.stop();
  if (Progress && progressTicks_ >= 2) Progress(-1);
  std::unique_ptr<TMapRead> r = std::move(result_);
  // Moved out before it is called, so that done may itself call Load, which sets done_ anew.
  auto done = std::move(done_);
  done_ = nullptr;
  if (!r || !r->Ok()) {
    if (done) done(r ? r->Error : std::string("Wczytywanie mapy przerwano."));
    return;
  }
  TMapPicture& p = r->Picture;
  QImage image(p.Width, p.Height, QImage::Format_RGB32);
  for (int y = 0; y < p.Height; ++y)
    std::memcpy(image.scanLine(y), p.Pixels.data() + size_t(y) * size_t(p.Width), size_t(p.Width) * 4);
  picture_ = std::move(image);
  number_ = pendingNumber_;
  sourceWidth_ = p.SourceWidth;
  sourceHeight_ = p.SourceHeight;
  if (done) done({});
}

void MapPictureLayer::Clear() {
  Cancel();
  picture_ = QImage();
  number_ = 0;
  sourceWidth_ = sourceHeight_ = 0;
}

TMapPlacement MapPictureLayer::Place(const TSheetTransform& t) const {
  TMapPlacementInput in;
  if (picture_.isNull() || !Where || !Where(in)) return {};
  // The origin the view was laid out with: a new origin moves the map with the drawing.
  in.OriginX = t.OriginX;
  in.OriginY = t.OriginY;
  in.PanX = t.PanX;
  in.PanY = t.PanY;
  in.Pane2PanY = t.Pane2PanY;
  in.Zoom = t.Zoom;
  in.SheetXMin = t.SheetXMin;
  in.SheetYMax = t.SheetYMax;
  in.BaseHorzScale = t.BaseHorzScale;
  // The file's size, not the held one: a file 8000 pixels wide held as 4000 must cover the same
  // ground, and drawImage stretches it to the target.
  in.WidthPx = sourceWidth_;
  in.HeightPx = sourceHeight_;
  return PlaceMap(in);
}

void MapPictureLayer::Paint(QPainter& painter, const TSheetTransform& t) const {
  const TMapPlacement p = Place(t);
  if (!p.Shown) return;
  const QRectF target(std::nearbyint(p.Left), std::nearbyint(p.Top), std::nearbyint(p.Width), std::nearbyint(p.Height));
  if (!target.intersects(QRectF(painter.clipBoundingRect().isEmpty() ? QRectF(painter.viewport())
                                                                      : painter.clipBoundingRect())))
    return;
  painter.drawImage(target, picture_);
  if (Framed) {
    painter.save();
    painter.setPen(QPen(Qt::black, 0, Qt::DashLine));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(target.adjusted(-1, -1, 1, 1));
    painter.restore();
  }
}

}  // namespace view::qt
