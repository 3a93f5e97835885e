/*
 * Creates the callouts as hidden widgets without a parent and moves them together from window to
 * window. Attach comes first, because LayOut works out each callout's geometry from the target's
 * width. Qt deletes children along with their parent, so Attach also watches the target's
 * destruction to take them back.
 */
#include "shell/qt/HelpCalloutSet.h"

#include <QFrame>
#include <QLabel>

#include <vector>

namespace shell::qt {

namespace {

// The caller owns the result, which has no parent. The Window colour shows only because
// autoFillBackground is on.
QFrame* Flat(const QColor& colour, int w, int h) {
  auto* f = new QFrame();
  f->setFrameStyle(QFrame::NoFrame);
  f->setAutoFillBackground(true);
  QPalette pal = f->palette();
  pal.setColor(QPalette::Window, colour);
  f->setPalette(pal);
  f->resize(w, h);
  f->hide();
  return f;
}

}  // namespace

HelpCalloutSet::HelpCalloutSet() {
  QFont font("Arial");
  font.setPixelSize(15);
  for (int i = 0; i < kCallouts; ++i) {
    auto* t = new QLabel();
    t->setObjectName(QString("PomocStxt%1").arg(i + 1));
    t->setFrameStyle(QFrame::Box | QFrame::Plain);
    t->setAutoFillBackground(true);
    QPalette pal = t->palette();
    pal.setColor(QPalette::Window, Qt::cyan);
    pal.setColor(QPalette::WindowText, Qt::black);
    t->setPalette(pal);
    t->setFont(font);
    t->hide();
    texts_[i] = t;
    markers_[i] = Flat(Qt::red, kMarkerSize, kMarkerSize);
    markers_[i]->setObjectName(QString("PomocShape%1").arg(i + 1));
    lines_[i] = Flat(QColor(0, 0, 128), kLeaderWidth, 100);
    lines_[i]->setObjectName(QString("PomocLinia%1").arg(i + 1));
  }
}

HelpCalloutSet::~HelpCalloutSet() {
  // Detaching first ends the watch and leaves widgets that no window owns, so each is deleted
  // once.
  Attach(nullptr);
  for (int i = 0; i < kCallouts; ++i) {
    delete texts_[i];
    delete markers_[i];
    delete lines_[i];
  }
}

void HelpCalloutSet::Attach(QWidget* target) {
  // target_ turns null by itself when its window dies, so null equal to null doesn't prove the
  // callouts were detached; the first text's parent does.
  if (target == target_ && (target || !texts_[0]->parent())) return;
  // Otherwise the old window's later destruction would pull the callouts off the new one.
  disconnect(watch_);
  target_ = target;
  std::vector<QWidget*> order(lines_.begin(), lines_.end());
  order.insert(order.end(), texts_.begin(), texts_.end());
  order.insert(order.end(), markers_.begin(), markers_.end());
  for (QWidget* w : order) {
    w->hide();
    w->setParent(target);
  }
  // A window emits this before it deletes its children: the callouts are taken back in time.
  if (target) watch_ = connect(target, &QObject::destroyed, this, [this] { Attach(nullptr); });
}

QSize HelpCalloutSet::SizeOf(int i, const std::string& text) {
  texts_[i]->setText(QString::fromStdString(text));
  texts_[i]->adjustSize();
  // QSize() measures -1 by -1, so an empty text can't raise a maximum taken over the heights.
  return text.empty() ? QSize() : texts_[i]->size();
}

void HelpCalloutSet::LayOut(const THelpCallouts& h, bool numbered) {
  for (int i = 0; i < kCallouts; ++i) {
    texts_[i]->setText(numbered ? QString::fromStdString(h.Texts[i]) : QString());
    texts_[i]->adjustSize();
  }
  const int width = target_ ? target_->width() : 0;
  std::array<CalloutGeometry, kCallouts> g;
  for (int i = 0; i < kCallouts; ++i) {
    const bool has = target_ && !texts_[i]->text().isEmpty();
    g[i] = LayOutCallout(has, h.AnchorX[i], h.MarkerY[i], h.TextY[i], texts_[i]->width(), texts_[i]->height(), width);
  }
  auto place = [](QWidget* w, const CalloutBox& b) {
    if (!b.Shown) {
      w->hide();
      return;
    }
    w->setGeometry(b.Left, b.Top, b.Width, b.Height);
    w->show();
    w->raise();
  };
  // place raises each widget, so one loop per kind keeps the layers whole; a single loop would put
  // the second marker over the first text.
  for (int i = 0; i < kCallouts; ++i) place(markers_[i], g[i].Marker);
  for (int i = 0; i < kCallouts; ++i) place(texts_[i], g[i].Text);
  for (int i = 0; i < kCallouts; ++i) place(lines_[i], g[i].Line);
}

}  // namespace shell::qt
