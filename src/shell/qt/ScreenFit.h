#pragma once
// Every window of the program inside the free area of the screen it stands on: a window being
// shown, or moved or resized by the program while shown, is moved in, and shrunk when larger than the area (never below
// its smallest size), whoever placed it (the placement rules, a layout stored on a larger screen,
// a window's own design size). A window fitted before the window system framed it is fitted again
// once its frame is known.
#include <vector>

#include "shell/WindowLayout.h"

class QApplication;
class QWidget;

namespace shell::qt {

// The screens, the primary first: whole, or the parts windows may take (without the desktop's
// panels).
std::vector<WindowRect> ScreenAreas(bool available);

// Fits the window's frame into the screens' available areas now.
void FitFrameOnScreen(QWidget& w);

// Fits every window and dialog of the application as it is shown, moved or resized (menus, tool tips
// and the splash are left where Qt puts them; maximised and full-screen windows to the window
// system).
void InstallScreenFit(QApplication& app);

}  // namespace shell::qt
