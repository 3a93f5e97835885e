#pragma once
// A window's close asked the way the window manager asks it when its close button is clicked.
class QWidget;

namespace qttest {

// Sends WM_DELETE_WINDOW to `w`'s window through the X server: the program reads it in its own
// time, as user input, like a close from the window's frame. False off X11 or when nothing went.
bool CloseThroughWindowManager(QWidget& w);
// Moves the pointer to the middle of `w` through the X server, as the user's hand does: input the
// program held back is read with it. False off X11.
bool MovePointerThroughX(QWidget& w);

}  // namespace qttest
