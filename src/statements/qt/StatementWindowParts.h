#pragma once
// What the balance and node list windows share: the main window's link (output commands, frame),
// the row of output buttons, and the first placement under the main window's tool bar.
#include <QRect>

#include <functional>

class QBoxLayout;
class QWidget;

namespace statements::qt {

struct StatementWindowLink {
  // The main window's output commands: 0 printer, 1 CAD file, 2 text file; whether a mode's
  // command exists yet. A button without its command is shown disabled.
  std::function<void(int mode)> Print;
  std::function<bool(int mode)> PrintAvailable;
  // The main window's frame, for the first placement.
  std::function<QRect()> MainWindowFrame;
};

// "Drukowanie", "TXT" and "GDR" (BBDrukuj, BBTXT, BBGDR) into `row`, each running its command.
void AddOutputButtons(QWidget& window, QBoxLayout& row, const StatementWindowLink& link);

// Where a statement window goes at its first show: as tall as its scope (`headerHeight`) and its
// rows need (23 pixels a row, 80 more) within the standard sheet height and the screen, under the
// main window's tool bar; centred on the main window, or at its left edge (`atMainLeft`) moved in
// from the screen's right edge.
QRect FirstPlacement(const QWidget& window, const StatementWindowLink& link, int headerHeight, int rows,
                     bool atMainLeft);

}  // namespace statements::qt
