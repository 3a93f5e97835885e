#pragma once
// The workstation panels on screen. So far: the main window's busy panel made clickable, its click
// going to the core, which refuses it while a write is under way.
#include <QWidget>

namespace data {
class Program;
}

namespace shell {
class TFormMain;
}

namespace shell::qt {

// A click (button release) on `busyPanel` runs shell::BusyPanelClick.
void BindBusyPanelClick(QWidget* busyPanel, data::Program& p, TFormMain& main);

}  // namespace shell::qt
