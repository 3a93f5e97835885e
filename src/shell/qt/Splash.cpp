/*
 * Draws a start-up window at fixed pixel positions, with most parts created hidden and revealed as
 * the caller reports its steps. Each step also lengthens the progress bar and paints at once,
 * because the creation work runs without returning to the event loop.
 */
#include "shell/qt/Splash.h"

#include <QApplication>
#include <QFrame>
#include <QLabel>
#include <QPainter>
#include <QScreen>

namespace shell::qt {

namespace {

QLabel* MakeLabel(QWidget* parent, int left, int top, int width, int height, int pixelSize, QColor colour,
                  const QString& text, Qt::Alignment align = Qt::AlignLeft | Qt::AlignVCenter) {
  auto* l = new QLabel(text, parent);
  l->setGeometry(left, top, width, height);
  QFont f = l->font();
  f.setPixelSize(pixelSize);
  l->setFont(f);
  QPalette pal = l->palette();
  pal.setColor(QPalette::WindowText, colour);
  l->setPalette(pal);
  l->setAlignment(align);
  return l;
}

QFrame* MakeBevel(QWidget* parent, int left, int top, int width, int height) {
  auto* b = new QFrame(parent);
  b->setGeometry(left, top, width, height);
  b->setFrameStyle(QFrame::Panel | QFrame::Raised);
  b->setLineWidth(2);
  return b;
}

}  // namespace

ProgressBox::ProgressBox(QWidget* parent) : QWidget(parent) { setObjectName("PBox"); }

// Nineteen steps fill 209 of the 217 pixels the splash gives the bar; a twentieth would reach 220
// and is cut to the width.
void ProgressBox::Step(QColor colour) {
  colour_ = colour;
  x_ = std::min(x_ + 11, width());
  repaint();
}

// The whole filled stretch is drawn in the latest colour, so a new colour also recolours the
// earlier steps. Before the first step the width is 0 and nothing shows.
void ProgressBox::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.fillRect(0, 0, x_, 3, colour_);
}

SplashWindow::SplashWindow(const QString& programName) : programName_(programName) {
  setObjectName("FormLoad");
  setWindowFlags(Qt::SplashScreen | Qt::FramelessWindowHint);
  setFixedSize(632, 169);
  setCursor(Qt::WaitCursor);
  // Closing frees the window, so it must be created with new and not touched after close().
  setAttribute(Qt::WA_DeleteOnClose);
  auto* panel = new QFrame(this);
  panel->setGeometry(0, 0, 632, 169);
  panel->setFrameStyle(QFrame::Panel | QFrame::Raised);
  panel->setLineWidth(2);

  // Created before the three labels that lie on it, since later siblings are stacked on top.
  bevel1_ = MakeBevel(panel, 14, 15, 194, 97);
  bevel1_->hide();
  title_ = MakeLabel(panel, 26, 21, 180, 29, 23, Qt::black, "Wodoliniarz");
  title_->hide();
  name_ = MakeLabel(panel, 26, 50, 180, 20, 16, Qt::black, programName);
  name_->hide();
  version_ = MakeLabel(panel, 26, 76, 180, 20, 16, QColor(128, 0, 0), QString());
  version_->hide();
  MakeBevel(panel, 463, 10, 160, 83);
  const char* lines[3] = {"Parametryczny Vodura", "Sieci Sanitarnych", "z generatorem CAD"};
  const int tops[3] = {21, 41, 65};
  for (int i = 0; i < 3; ++i)
    MakeLabel(panel, 468, tops[i], 150, 18, 13, QColor(0, 0, 128), lines[i], Qt::AlignCenter);
  bar_ = MakeLabel(panel, 16, 132, 220, 18, 13, Qt::black, "Trwa uruchamianie programu ...");
  bar_->hide();
  progress_ = new ProgressBox(panel);
  progress_->setGeometry(242, 138, 217, 3);

  // Centred in the free area: with 1920 by 1040 at the origin, the corner lands at 644, 435.
  if (QScreen* s = QApplication::primaryScreen()) {
    const QRect r = s->availableGeometry();
    move(r.left() + (r.width() - width()) / 2, r.top() + (r.height() - height()) / 2);
  }
}

void SplashWindow::Step(int step) {
  switch (step) {
    case 1:
      bevel1_->show();
      break;
    case 3:
      bar_->show();
      break;
    case 4:
      title_->show();
      break;
    case 6:
      name_->show();
      break;
    // Other steps reveal nothing and only advance the bar.
    default:
      break;
  }
  progress_->Step(QColor(0xA6, 0xCA, 0xF0));
  repaint();
  // Clicks and keys wait, but timers and sockets are still served, so their handlers can run in
  // the middle of the creation.
  QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void SplashWindow::ShowVersion(const QString& versionNumber) {
  version_->setText("{" + versionNumber + "}");
  version_->show();
  // Built from the stored name, so a repeated call does not add the suffix twice. The label itself
  // becomes visible only at step 6.
  name_->setText(programName_ + " 7");
  QPalette pal = name_->palette();
  pal.setColor(QPalette::WindowText, QColor(0, 128, 128));
  name_->setPalette(pal);
  repaint();
}

}  // namespace shell::qt
