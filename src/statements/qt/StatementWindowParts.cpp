/*
 * Gives statement windows their row of output buttons and their first position as free functions,
 * so a window needs no common base class. Both take what they need from the link: the buttons its
 * commands, the placement the main window's frame. Neither keeps any state, and FirstPlacement
 * only returns a rectangle, which the caller has to apply.
 */
#include "statements/qt/StatementWindowParts.h"

#include <QBoxLayout>
#include <QGuiApplication>
#include <QPushButton>
#include <QScreen>
#include <QWidget>

#include <algorithm>
#include <utility>

namespace statements::qt {

namespace {

// Shown as the tool tip of a button whose output mode has no command.
constexpr const char* kPrintLaterHint =
    "Wydruki zestawień (drukarka, pliki GDR i TXT) będą dostępne w kolejnej wersji programu.";

}  // namespace

void AddOutputButtons(QWidget& window, QBoxLayout& row, const StatementWindowLink& link) {
  const std::pair<const char*, const char*> buttons[] = {{"BBDrukuj", "Drukowanie"}, {"BBTXT", "TXT"}, {"BBGDR", "GDR"}};
  const int modes[] = {0, 2, 1};
  for (int i = 0; i < 3; ++i) {
    auto* b = new QPushButton(buttons[i].second, &window);
    b->setObjectName(buttons[i].first);
    const int mode = modes[i];
    const bool available = link.Print && link.PrintAvailable && link.PrintAvailable(mode);
    b->setEnabled(available);
    b->setToolTip(available ? QString("Shift + Ctrl + P lub T") : QString::fromUtf8(kPrintLaterHint));
    b->setFocusPolicy(Qt::NoFocus);
    // The handler keeps its own copy of the command, so the link need not outlive this call.
    QObject::connect(b, &QPushButton::clicked, &window, [print = link.Print, mode] {
      if (print) print(mode);
    });
    row.addWidget(b);
  }
}

QRect FirstPlacement(const QWidget& window, const StatementWindowLink& link, int headerHeight, int rows,
                     bool atMainLeft) {
  const QScreen* screen = window.screen() ? window.screen() : QGuiApplication::primaryScreen();
  const QRect avail = screen ? screen->availableGeometry() : QRect(0, 0, 1280, 1024);
  // Without a main window frame the usable screen area stands in for it.
  const QRect main = link.MainWindowFrame ? link.MainWindowFrame() : avail;
  const int standard = avail.height() < 701 ? 250 : 332;
  const int top = main.top() + 55 + 30;
  int height = headerHeight + 23 * rows + 80;
  height = std::max(height, standard);
  // With `top` at 85 and the screen's bottom at 1023, 50 rows under a 150 header ask for 1380 and
  // get 938.
  height = std::min(height, std::max(standard, avail.bottom() - top));
  const int width = window.width();
  int left = main.left() + (main.width() - width) / 2;
  if (atMainLeft) {
    left = main.left();
    if (left + width > avail.right()) left = avail.right() - width;
  }
  return QRect(left, top, width, height);
}

}  // namespace statements::qt
