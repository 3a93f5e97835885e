/*
 * Paints the logo at run time and sets it above an export button styled as a link, both aligned to
 * the right. Each click goes through Run, which calls the chosen member and hands anything it
 * throws to the main form's AppException. The logo's command asks the command set for an address
 * and opens it through the menus, while the export goes to the command set alone. The form,
 * commands and menus are held by reference and must outlive the widget.
 */
#include "shell/qt/DesktopLinks.h"

#include <exception>

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QPushButton>
#include <QVBoxLayout>

#include "data/Program.h"
#include "shell/MainCommands.h"
#include "shell/MainForm.h"
#include "shell/ToolMenus.h"

namespace shell::qt {

namespace {

// The logo: a pipe's longitudinal profile under terrain, with the program's name.
QPixmap LogoPicture(const QString& title) {
  QPixmap picture(132, 44);
  // A new pixmap holds undefined pixels, so it is cleared first; otherwise the corners outside the
  // rounded rectangle could show rubbish.
  picture.fill(Qt::transparent);
  QPainter p(&picture);
  p.setRenderHint(QPainter::Antialiasing);
  QLinearGradient sky(0, 0, 0, 44);
  sky.setColorAt(0, QColor(0, 64, 128));
  sky.setColorAt(1, QColor(0, 128, 160));
  p.setBrush(sky);
  p.setPen(Qt::NoPen);
  p.drawRoundedRect(QRectF(0.5, 0.5, 131, 43), 6, 6);
  QPainterPath terrain;
  terrain.moveTo(6, 30);
  terrain.cubicTo(30, 24, 60, 34, 126, 27);
  p.setPen(QPen(QColor(170, 220, 120), 2));
  p.setBrush(Qt::NoBrush);
  p.drawPath(terrain);
  p.setPen(QPen(Qt::white, 3, Qt::SolidLine, Qt::RoundCap));
  p.drawLine(QPointF(8, 35), QPointF(124, 40));
  // Each upright ends 2 pixels below the centre of the sloping line, which falls 5 pixels over
  // 116. At x = 66 the line is at 35 + 2.5 = 37.5 and the upright ends at 37 + 58 * 5 / 116 =
  // 39.5.
  for (const double x : {30.0, 66.0, 102.0}) p.drawLine(QPointF(x, 30), QPointF(x, 37 + (x - 8) * 5 / 116));
  QFont f = p.font();
  f.setBold(true);
  f.setPixelSize(15);
  p.setFont(f);
  p.setPen(Qt::white);
  p.drawText(QRectF(0, 2, 132, 22), Qt::AlignCenter, title);
  return picture;
}

}  // namespace

DesktopLinks::DesktopLinks(TFormMain& form, TMainCommands& commands, TFormMenu& menus, QWidget* parent)
    : QWidget(parent), form_(form), commands_(commands), menus_(menus) {
  setObjectName("DesktopLinks");
  auto* v = new QVBoxLayout(this);
  v->setContentsMargins(0, 0, 0, 0);
  v->setSpacing(2);

  logo_ = new QPushButton(this);
  logo_->setObjectName("LogoImage");
  logo_->setFlat(true);
  logo_->setStyleSheet("QPushButton { border: none; padding: 0; }");
  const QPixmap picture = LogoPicture(QString::fromStdString(form_.ProgramTitle));
  logo_->setIcon(picture);
  logo_->setIconSize(picture.size());
  // Button and icon both take the picture's size, so a change of the pixmap's dimensions carries
  // over by itself.
  logo_->setFixedSize(picture.size());
  logo_->setCursor(Qt::PointingHandCursor);
  connect(logo_, &QPushButton::clicked, this, [this] { Run(&DesktopLinks::LogoClick); });
  v->addWidget(logo_, 0, Qt::AlignRight);

  export_ = new QPushButton("EX-TAV", this);
  export_->setObjectName("LabelEXTAV");
  export_->setFlat(true);
  export_->setToolTip("Eksport danych projektu");
  export_->setCursor(Qt::PointingHandCursor);
  export_->setStyleSheet("QPushButton { border: none; padding: 0 2px; color: navy; text-decoration: underline; }");
  connect(export_, &QPushButton::clicked, this, [this] { Run(&DesktopLinks::ExportClick); });
  v->addWidget(export_, 0, Qt::AlignRight);
  v->addStretch();
}

// The catch takes every exception type, because none may travel out of a slot into Qt's event
// loop.
void DesktopLinks::Run(void (DesktopLinks::*command)()) {
  try {
    (this->*command)();
  } catch (...) {
    form_.AppException(std::current_exception());
  }
}

void DesktopLinks::LogoClick() {
  // Nothing while no valid host is set.
  if (const auto site = commands_.MakerSite()) menus_.OpenWebPage(*site);
}

void DesktopLinks::ExportClick() { commands_.ExportWaterNetworkClick(); }

}  // namespace shell::qt
