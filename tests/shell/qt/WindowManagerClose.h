#pragma once
// A window's close asked the way the window manager asks it when its close button is clicked.
class QWidget;

namespace qttest {

// Sends WM_DELETE_WINDOW to `w`'s window through the X server: the program reads it in its own
// time, as user input, like a close from the window's frame. False off X11 or when nothing went.
bool CloseThroughWindowManager(QWidget& w);

}  // namespace qttest
